#include "app.h"

#include "game/gamescreen.h"
#include "help/frmhelp.h"
#include "scores/scoresscreen.h"
#include "shell/backdrop.h"
#include "shell/frmeinde.h"
#include "shell/frmgebruik.h"
#include "shell/frmintro.h"
#include "shell/frmkiezen.h"
#include "sound/audio.h"
#include "sound/muziek.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QTimer>
#include <functional>

// The pictures and texts built into the program live in a static library: they must be
// initialised by name, and from the global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(kaartenklim);
}

namespace tk {

namespace {
bool g_backgroundStarted = false;

// Runs a step once a widget has painted its first frame (after the frame has gone out).
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* widget, std::function<void()> then) : QObject(widget), m_then(std::move(then)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && m_then) {
            QTimer::singleShot(0, parent(), std::move(m_then));
            m_then = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};
} // namespace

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
    auto* intro = Screens::get<kk::IntroScreen>();
    // While the splash stands still, once its first frame is on the screen (so that none of it
    // delays the splash): the sound layer is opened, well before its first tune, and a worker
    // thread makes the backdrop and the pictures of the choice and of the game screen, so that
    // they appear at once. Should no frame come, it starts a little later anyway. The watch is
    // set before the splash is shown: Qt paints a splash window's first frame before show() returns.
    g_backgroundStarted = false;
    auto startBackground = [] {
        if (g_backgroundStarted)
            return;
        g_backgroundStarted = true;
        kk::preloadAudio();
        const qreal scale = qApp->devicePixelRatio();
        QList<tk::PictureWork> work{kk::backdropAhead(scale)};
        work += kk::KiezenScreen::picturesAhead(scale);
        // The choice offers 6 cards first; the other game's pictures are made when it is chosen.
        work += kk::GameScreen::picturesAhead(1, scale);
        tk::preparePictures(work);
    };
    auto* firstFrame = new FirstFrameWatch(intro, startBackground);
    intro->installEventFilter(firstFrame);
    intro->Show();
    QTimer::singleShot(500, intro, startBackground);
}

bool backgroundStarted()
{
    return g_backgroundStarted;
}

} // namespace tk
