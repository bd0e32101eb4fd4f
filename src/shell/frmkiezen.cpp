#include "shell/frmkiezen.h"

#include "game/gamescreen.h"
#include "shell/backdrop.h"
#include "shell/frmeinde.h"
#include "toolkit/folders.h"

#include <QApplication>

namespace kk {

namespace {
const QRect jokerBox = tk::twipsRect(2400, 480, 2775, 3015);
const QString jokerFile = QStringLiteral("joker.gif");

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

    Frame1 = new QGroupBox(QStringLiteral("Met hoeveel kaarten wil je spelen ? "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(tk::arial(14.25, true));
    QPalette pal = Frame1->palette();
    pal.setColor(QPalette::WindowText, tk::rgb(0x0000C0));
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    Frame1->setPalette(pal);
    Frame1->setAutoFillBackground(true);
    tk::placeTwips(Frame1, 120, 120, 5295, 3615);

    opt1 = option(Frame1, QStringLiteral("opt1"), QStringLiteral("6 kaarten"), 600);
    opt2 = option(Frame1, QStringLiteral("opt2"), QStringLiteral("10 kaarten"), 1080);
    opt1->setChecked(true);
    // The 10-card game's pictures are made ahead once it is chosen (the 6-card game's were made
    // while the splash stood).
    connect(opt2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            tk::preparePictures(GameScreen::picturesAhead(2, devicePixelRatioF()));
    });

    cmdEinde = new tk::Button(Frame1, QStringLiteral("cmdEinde"), QStringLiteral("Sluiten"),
                              tk::twipsRect(720, 1800, 1215, 495), tk::arial(15.75), 0x00FFFF);
    connect(cmdEinde, &QPushButton::clicked, this, &KiezenScreen::cmdEinde_Click);

    imgEinde = new tk::Image(Frame1, QStringLiteral("imgEinde"), true);
    imgEinde->setGeometry(jokerBox);
}

void KiezenScreen::Form_Load()
{
    imgEinde->setPicture(tk::LoadPicture(tk::appFile({QStringLiteral("Beeld"), jokerFile})));
    imgEinde->setAccessibleName(QStringLiteral("joker"));
}

QList<tk::PictureWork> KiezenScreen::picturesAhead(qreal scale)
{
    return {{tk::appFile({QStringLiteral("Beeld"), jokerFile}), jokerBox.size(), scale, {}, {}}};
}

void KiezenScreen::paintEvent(QPaintEvent*)
{
    paintBackdrop(this);
}

// Closing the window before a game has started says goodbye and ends the program.
void KiezenScreen::closeRequested()
{
    tk::Screens::get<EindeScreen>()->Show();
    Unload();
}

void KiezenScreen::cmdEinde_Click()
{
    // The game screen asks the name and deals in its load step, before it appears; this screen
    // stays on screen meanwhile.
    gameScreen(opt1->isChecked() ? 1 : 2)->Show();
    Unload();
}

} // namespace kk
