/*
 * Builds the window where the player picks a game of 6 or 10 cards and reports the outcome through
 * signals, opening no game itself. The constructor lays out and wires the controls; Form_Load
 * fills in the joker picture. The button emits chosen with the variant, closing the window emits
 * closed, and picking 10 cards emits tenCardsPicked before the choice is confirmed.
 */
#include "shell/frmkiezen.h"

#include "shell/backdrop.h"
#include "toolkit/folders.h"

#include <QApplication>

namespace kk {

namespace {
const QRect jokerBox = tk::twipsRect(2400, 480, 2775, 3015);
const QString jokerFile = QStringLiteral("joker.gif");

// Both options need the same parent: Qt's radio buttons exclude each other only among siblings,
// and cmdEinde_Click looks at opt1 alone.
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, int top)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setFont(tk::arial(15.75, true));
    QPalette pal = o->palette();
    pal.setColor(QPalette::WindowText, tk::rgb(0xC00000));
    pal.setColor(QPalette::ButtonText, tk::rgb(0xC00000));
    o->setPalette(pal);
    tk::placeTwips(o, 240, top, 1935, 495);
    return o;
}
} // namespace

KiezenScreen::KiezenScreen() : tk::Screen(QStringLiteral("frmKiezen"))
{
    // A sizable window whose title bar has no buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("  KAARTENKLIM"));
    resize(tk::twips(5595), tk::twips(3900));

    m_ui.Frame1 = new QGroupBox(QStringLiteral("Met hoeveel kaarten wil je spelen ? "), this);
    m_ui.Frame1->setObjectName(QStringLiteral("Frame1"));
    m_ui.Frame1->setFont(tk::arial(14.25, true));
    QPalette pal = m_ui.Frame1->palette();
    pal.setColor(QPalette::WindowText, tk::rgb(0x0000C0));
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    m_ui.Frame1->setPalette(pal);
    // Without its own fill the frame would let the backdrop from paintEvent show through behind
    // the options.
    m_ui.Frame1->setAutoFillBackground(true);
    tk::placeTwips(m_ui.Frame1, 120, 120, 5295, 3615);

    m_ui.opt1 = option(m_ui.Frame1, QStringLiteral("opt1"), QStringLiteral("6 kaarten"), 600);
    m_ui.opt2 = option(m_ui.Frame1, QStringLiteral("opt2"), QStringLiteral("10 kaarten"), 1080);
    m_ui.opt1->setChecked(true);
    // The 10-card game's pictures can be made ahead once it is picked.
    connect(m_ui.opt2, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires when the player goes back to 6 cards, and picking 10 again emits the
        // signal again.
        if (on)
            emit tenCardsPicked();
    });

    m_ui.cmdEinde = new tk::Button(m_ui.Frame1, QStringLiteral("cmdEinde"), QStringLiteral("Sluiten"),
                                   tk::twipsRect(720, 1800, 1215, 495), tk::arial(15.75), 0x00FFFF);
    connect(m_ui.cmdEinde, &QPushButton::clicked, this, &KiezenScreen::cmdEinde_Click);

    m_ui.imgEinde = new tk::Image(m_ui.Frame1, QStringLiteral("imgEinde"), true);
    m_ui.imgEinde->setGeometry(jokerBox);
}

void KiezenScreen::Form_Load()
{
    m_ui.imgEinde->setPicture(tk::LoadPicture(tk::appFile({QStringLiteral("Beeld"), jokerFile})));
    m_ui.imgEinde->setAccessibleName(QStringLiteral("joker"));
}

QList<tk::PictureWork> KiezenScreen::picturesAhead(qreal scale)
{
    // File and size come from the constants that the shown picture uses too, so the two cannot
    // drift apart.
    return {{tk::appFile({QStringLiteral("Beeld"), jokerFile}), jokerBox.size(), scale, {}, {}}};
}

void KiezenScreen::paintEvent(QPaintEvent*)
{
    paintBackdrop(this);
}

// Closing the window before a game has started says goodbye and ends the program.
void KiezenScreen::closeRequested()
{
    emit closed();
}

void KiezenScreen::cmdEinde_Click()
{
    // opt1 starts checked, so a click without picking gives variant 1.
    emit chosen(m_ui.opt1->isChecked() ? 1 : 2);
}

} // namespace kk
