#include "app.h"

#include "game/gamescreen.h"
#include "help/frmhelp.h"
#include "scores/scoresscreen.h"
#include "shell/frmeinde.h"
#include "shell/frmgebruik.h"
#include "shell/frmintro.h"
#include "shell/frmkiezen.h"
#include "sound/audio.h"
#include "sound/muziek.h"
#include "toolkit/screen.h"

#include <QGuiApplication>

// The pictures and texts built into the program live in a static library: they must be
// initialised by name, and from the global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(kaartenklim);
}

namespace tk {

void nameApplication()
{
    // No display name: the toolkit would append one to every window title (" — Kaartenklim"),
    // so the title marquee and the message boxes would not read as they should. Desktops find
    // the program by its name and its menu entry.
    QGuiApplication::setApplicationName(QStringLiteral("kaartenklim"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kaartenklim"));
}

void registerScreens()
{
    initResources();
    Screens::registerKind(QStringLiteral("frmIntro"), [] { return new kk::IntroScreen; });
    Screens::registerKind(QStringLiteral("frmKiezen"), [] { return new kk::KiezenScreen; });
    Screens::registerKind(QStringLiteral("frmEinde"), [] { return new kk::EindeScreen; });
    Screens::registerKind(QStringLiteral("frmGebruik"), [] { return new kk::GebruikScreen; });
    Screens::registerKind(QStringLiteral("frmMuziek"), [] { return new kk::MuziekHost; });
    Screens::registerKind(QStringLiteral("frmKaartenklim"), [] { return new kk::GameScreen(1); });
    Screens::registerKind(QStringLiteral("frmKaartenklim2"), [] { return new kk::GameScreen(2); });
    kk::registerScoreScreens();
    kk::registerHelpScreen();
}

void startProgram()
{
    Screens::get(QStringLiteral("frmIntro"))->Show();
    // The sound layer is opened while the splash is up, well before its first tune.
    kk::preloadAudio();
}

} // namespace tk
