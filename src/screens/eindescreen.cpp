#include "screens/eindescreen.h"

#include "core/folders.h"
#include "core/gamemodel.h"
#include "screens/backdrop.h"
#include "toolkit/toolkit.h"

#include <QGuiApplication>
#include <QScreen>

namespace kk {

namespace {
// lblNaam keeps the centre it has in the layout, so a short name stands centred where "vriendje"
// stood; a name wider than that box grows to the right only, never over "Bedankt,".
const QRect naamBox = tk::twipsRect(5880, 5760, 1590, 480);
const QRect jokerBox = tk::twipsRect(3360, 120, 5295, 5535);
const QString jokerFile = QStringLiteral("joker.gif");
} // namespace

EindeScreen::EindeScreen(tk::Seams& seams)
    : tk::Screen(QStringLiteral("frmEinde")), m_seams(seams), m_spelerNaam(spelerNaamOf(QString()))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("  KAARTENKLIM"));

    m_ui.imgEinde = new tk::Image(this, QStringLiteral("imgEinde"), true);
    m_ui.imgEinde->setGeometry(jokerBox);

    m_ui.Label2 = new tk::Label(this, QStringLiteral("Label2"), QStringLiteral("Bedankt,"),
                                tk::twipsRect(3960, 5760, 1815, 495), tk::arial(20.25, true), 0x0000C0, false);

    m_ui.Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_ui.lblNaam =
        new tk::Label(this, QStringLiteral("lblNaam"), m_spelerNaam, naamBox, tk::arial(20.25, true), 0xC00000, true);
    m_ui.lblNaam->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // The runs of spaces push each sentence onto a line of its own.
    m_ui.Label1 = new tk::Label(this, QStringLiteral("Label1"),
                                QStringLiteral("Vond je het de moeite waard ?") + QString(18, u' ') +
                                    QStringLiteral("Fijn zo !") + QString(16, u' ') +
                                    QStringLiteral("Bedankt voor je moeite en ...") + QString(10, u' ') +
                                    QStringLiteral("tot een volgende keer !"),
                                tk::twipsRect(3960, 6360, 4815, 1455), tk::arial(15.75, true), 0x0000C0, false);
    m_ui.Label1->setBreakAtSpaceRuns(true);
    m_ui.Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Four lines of this font need a pixel or two more than the box; nothing lies below it, so it
    // grows rather than cut the descenders of its last line.
    m_ui.Label1->resize(m_ui.Label1->width(), std::max(m_ui.Label1->height(), m_ui.Label1->neededHeight()));

    m_ui.Timer1 = new QTimer(this);
    m_ui.Timer1->setObjectName(QStringLiteral("Timer1"));
    m_ui.Timer1->setInterval(3500);
    connect(m_ui.Timer1, &QTimer::timeout, this, &EindeScreen::Timer1_Timer);
}

void EindeScreen::Form_Load()
{
    m_ui.lblNaam->setCaption(m_spelerNaam);
    const int width = m_ui.lblNaam->width();
    m_ui.lblNaam->move(std::max(naamBox.left(), naamBox.center().x() - width / 2), naamBox.top());
    m_ui.imgEinde->setPicture(tk::LoadPicture(m_seams.appFile({QStringLiteral("Beeld"), jokerFile}), m_seams));
    m_ui.imgEinde->setAccessibleName(QStringLiteral("joker"));
    m_ui.Timer1->start();
}

void EindeScreen::Form_Unload()
{
    m_ui.Timer1->stop();
}

QList<tk::PictureWork> EindeScreen::picturesAhead(const QString& appFolder, qreal scale)
{
    return {{tk::joinPath(appFolder, {QStringLiteral("Beeld"), jokerFile}), jokerBox.size(), scale, {}, {}}};
}

void EindeScreen::showWindow()
{
    showMaximizedScreen(this);
}

void EindeScreen::paintEvent(QPaintEvent*)
{
    paintBackdrop(this);
}

void EindeScreen::Timer1_Timer()
{
    // The one way the program ends; the music stops with it.
    m_seams.End(0);
}

QString EindeScreen::spokenText() const
{
    // The whole goodbye: its greeting with the name, then its lines (runs of spaces break them).
    return m_ui.Label2->caption() + u' ' + m_ui.lblNaam->caption() + QStringLiteral("\n\n") +
           tk::breakAtSpaceRuns(m_ui.Label1->caption());
}

} // namespace kk
