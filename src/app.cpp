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
    Screens::registerKind<kk::IntroScreen>(QStringLiteral("frmIntro"));
    Screens::registerKind<kk::KiezenScreen>(QStringLiteral("frmKiezen"));
    Screens::registerKind<kk::EindeScreen>(QStringLiteral("frmEinde"));
    Screens::registerKind<kk::GebruikScreen>(QStringLiteral("frmGebruik"));
    Screens::registerKind<kk::MuziekHost>(QStringLiteral("frmMuziek"));
    // One class, two screens: the variant table names them.
    for (int code : {1, 2})
        Screens::registerKind(QString::fromLatin1(kk::variant(code).screen),
                              [code] { return new kk::GameScreen(code); });
    kk::registerScoreScreens();
    kk::registerHelpScreen();
}

void startProgram()
{
    Screens::get<kk::IntroScreen>()->Show();
    // The sound layer is opened while the splash is up, well before its first tune.
    kk::preloadAudio();
}

} // namespace tk
