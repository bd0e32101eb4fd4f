#include "screens/gebruikscreen.h"

#include "screens/backdrop.h"
#include "screens/pointer.h"
#include "screens/settings.h"
#include "toolkit/toolkit.h"

#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QUrlQuery>

namespace kk {

namespace {
const QString mailSubject = QStringLiteral("Een bedenking, een vraagje, ... voor TAVIRO.");

tk::Label* blueLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width)
{
    auto* l = new tk::Label(parent, name, caption, tk::twipsRect(left, top, width, 375), tk::arial(12, true), 0x0000FF,
                            false);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A link label is at least as wide as its address, so the whole address shows and can be clicked.
void fitWidth(tk::Label* l)
{
    const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 2;
    if (l->width() < needed)
        l->resize(needed, l->height());
}

QString readAgreement()
{
    QFile f(QStringLiteral(":/text/overeenkomst.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString wrapCaption(const QString& caption, const QFontMetrics& fm, int width)
{
    const auto advance = [&fm](QString s) { return fm.horizontalAdvance(s.remove(u'&')); };
    const QStringList words = caption.split(u' ');
    QStringList lines;
    QString line;
    for (const QString& w : words) {
        const QString candidate = line.isEmpty() ? w : line + u' ' + w;
        if (!line.isEmpty() && advance(candidate) > width) {
            lines << line;
            line = w;
        } else {
            line = candidate;
        }
    }
    lines << line;
    return lines.join(u'\n');
}

GebruikScreen::GebruikScreen(tk::Seams& seams) : tk::Screen(QStringLiteral("frmGebruik")), m_seams(seams)
{
    // Left only through the agreement button: no buttons in the title bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("   TAVIRO - Uw partner in educatieve software"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, tk::rgb(0xE0E0E0));
    setPalette(pal);
    setAutoFillBackground(true);

    m_ui.imgTaviro = new tk::Image(this, QStringLiteral("imgTaviro"), true);
    tk::placeTwips(m_ui.imgTaviro, 360, 240, 3240, 2220);
    m_ui.imgTaviro->setPicture(tk::resourcePicture(QStringLiteral("logo.png")));
    m_ui.imgTaviro->setAccessibleName(QStringLiteral("TAVIRO"));

    m_ui.lblEmail = blueLabel(this, QStringLiteral("lblEmail"), QStringLiteral("E-mail : "), 3840, 240, 1095);
    m_ui.lblMail = blueLabel(this, QStringLiteral("lblMail"), settings::MailAdres, 5760, 240, 3255);
    m_ui.lblWebsite = blueLabel(this, QStringLiteral("lblWebsite"), QStringLiteral("Website : "), 3840, 1680, 1455);
    QString web = settings::WebAdres;
    while (web.endsWith(u'/'))
        web.chop(1);
    m_ui.lblURL = blueLabel(this, QStringLiteral("lblURL"), web, 5760, 1680, 2655);
    fitWidth(m_ui.lblMail);
    fitWidth(m_ui.lblURL);
    m_ui.lblMail->installEventFilter(this);
    m_ui.lblURL->installEventFilter(this);
    // The links are reached by Tab and opened with Enter, as with a click.
    for (tk::Label* link : {m_ui.lblMail, m_ui.lblURL})
        link->setLink(true);
    connect(m_ui.lblMail, &tk::Label::activated, this, &GebruikScreen::lblMail_Click);
    connect(m_ui.lblURL, &tk::Label::activated, this, &GebruikScreen::lblURL_Click);

    m_ui.lblGebruik = new tk::Label(this, QStringLiteral("lblGebruik"), QStringLiteral("GEBRUIKSOVEREENKOMST"),
                                    tk::twipsRect(360, 2760, 4455, 495), tk::arial(14.25, true, true), 0xFF0000, false);
    m_ui.lblGebruik->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_ui.Text2 = new QPlainTextEdit(this);
    m_ui.Text2->setObjectName(QStringLiteral("Text2"));
    tk::placeTwips(m_ui.Text2, 360, 3360, 11535, 3735);
    m_ui.Text2->setReadOnly(true);
    m_ui.Text2->setTabChangesFocus(true); // Tab goes on to the agreement button
    m_ui.Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.Text2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette textPal = m_ui.Text2->palette();
    textPal.setColor(QPalette::Base, tk::rgb(0xFFFFC0));
    textPal.setColor(QPalette::Text, tk::rgb(0x000000));
    m_ui.Text2->setPalette(textPal);
    m_ui.Text2->setPlainText(readAgreement());

    const QString sluit = QStringLiteral("Ik heb de overeenkomst gelezen en ga &akkoord");
    const QRect sluitRect = tk::twipsRect(4680, 7440, 3375, 615);
    const QFont sluitFont = tk::arial(9.75, true);
    // The caption is wider than the button: it goes on two lines.
    m_ui.cmdSluit =
        new tk::Button(this, QStringLiteral("cmdSluit"),
                       wrapCaption(sluit, QFontMetrics(sluitFont), sluitRect.width() - 12), sluitRect, sluitFont);
    connect(m_ui.cmdSluit, &QPushButton::clicked, this, &GebruikScreen::cmdSluit_Click);
    tk::setSpokenName(m_ui.cmdSluit, QStringLiteral("terug naar het spel"));
    // The screen opens on the agreement, not on the first link: Enter, which closes every box of
    // the game, must not start a mail program here. Tab goes on to the agreement button.
    m_ui.Text2->setFocus();
}

void GebruikScreen::setKeuze(int keuze)
{
    m_keuze = keuze;
}

void GebruikScreen::Form_Load()
{
    const QCursor hand = handCursor();
    m_ui.lblMail->setCursor(hand);
    m_ui.lblURL->setCursor(hand);
}

void GebruikScreen::showWindow()
{
    showMaximizedScreen(this);
}

bool GebruikScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* label = static_cast<QWidget*>(watched);
        if (label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            if (watched == m_ui.lblMail)
                lblMail_Click();
            else if (watched == m_ui.lblURL)
                lblURL_Click();
        }
    }
    return tk::Screen::eventFilter(watched, event);
}

QUrl GebruikScreen::mailUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(settings::MailAdres);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), mailSubject);
    url.setQuery(query);
    return url;
}

QUrl GebruikScreen::webUrl()
{
    QString web = settings::WebAdres;
    while (web.endsWith(u'/'))
        web.chop(1);
    return QUrl(web + u'/');
}

void GebruikScreen::lblMail_Click()
{
    m_seams.openUrl(mailUrl());
}

void GebruikScreen::lblURL_Click()
{
    m_seams.openUrl(webUrl());
}

// Closing the window from the desktop goes back to the game, as the agreement button does.
void GebruikScreen::closeRequested()
{
    cmdSluit_Click();
}

void GebruikScreen::cmdSluit_Click()
{
    // The game screen was only hidden; it goes on where it stood, with its countdown on.
    emit agreed();
    Unload();
}

QString GebruikScreen::spokenText() const
{
    return windowTitle() + QStringLiteral("\n\n") + m_ui.lblGebruik->caption() +
           QStringLiteral("\n\nDruk op de knop onderaan om terug te gaan naar het spel.");
}

} // namespace kk
