#include "flow.h"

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
#include "toolkit/logging.h"
#include "toolkit/pictures.h"
#include "toolkit/toolkit.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>

// The pictures and texts built into the program live in a static library: they must be
// initialised by name, and from the global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(kaartenklim);
}

namespace kk {

namespace {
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

int slotOf(int code)
{
    return code == 2 ? 1 : 0;
}

template <class T> bool alive(const QPointer<T>& screen)
{
    return screen && !screen->isUnloaded();
}

// How long the pointer or the focus rests on an icon before its screen is made ahead: passing over
// it on the way elsewhere makes nothing.
constexpr int RestMs = 50;
// How long a screen made ahead is kept once the pointer and the focus have left its icon: a hand
// that wavers on the icon's edge does not make it again and again. Then its memory goes back.
constexpr int KeepMs = 2000;

// Runs a step once the pointer or the focus has rested on an icon, while it still rests there
// (`still`), and only once the icon's screen has been out for a while: a screen shown again under
// a resting pointer shows its first frame before anything is made.
void afterRest(QObject* context, const QPointer<QWidget>& screen, const std::function<bool()>& still,
               const std::function<void()>& step, bool seenOut = false)
{
    QTimer::singleShot(RestMs, context, [=] {
        if (!screen || !still())
            return;
        const bool out = screen->isVisible() && screen->windowHandle() && screen->windowHandle()->isExposed();
        if (out && seenOut)
            step();
        else
            afterRest(context, screen, still, step, out);
    });
}
} // namespace

Flow::Flow()
{
    initResources();
    // The switch "Voorlezen" on the choice says what reading aloud says of it.
    connect(&m_readAloud, &ReadAloud::availabilityChanged, this, [this](bool available, const QString& why) {
        if (m_kiezen)
            m_kiezen->setVoorlezenAvailable(available, why);
    });
    // The music steps back while the voice speaks, so that the voice is heard above it.
    connect(&m_readAloud, &ReadAloud::speakingChanged, this, [](bool speaking) { musicPlayer().setDucked(speaking); });
}

Flow::~Flow()
{
    delete m_spareHelp.data();
    for (auto& help : m_help)
        delete help.data();
    delete m_intro.data();
    delete m_kiezen.data();
    for (auto& game : m_game)
        delete game.data();
    delete m_info.data();
    for (auto& scores : m_scores)
        delete scores.data();
    delete m_einde.data();
    delete m_muziek.data();
}

void Flow::nameApplication()
{
    // No display name: the toolkit would append one to every window title (" — Kaartenklim"),
    // so the title marquee and the message boxes would not read as they should. Desktops find
    // the program by its name and its menu entry.
    QGuiApplication::setApplicationName(QStringLiteral("kaartenklim"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kaartenklim"));
}

// --- The road through the screens ----------------------------------------------------------------
// Every way from one screen to the next is here; the screens only say what happened.

// The splash: after its three seconds, the music starts and the variant choice replaces it.
void Flow::connectScreen(IntroScreen* intro)
{
    connect(intro, &IntroScreen::finished, this, [this, intro] {
        Muziek::startAtStartup(muziek());
        KiezenScreen* choice = kiezen();
        choice->Show();
        choice->setVoorlezen(m_readAloud.wanted());
        m_readAloud.switchShown();
        m_readAloud.screenOpened(choice->spokenText());
        intro->Unload();
    });
}

// The variant choice: to the game of the chosen variant (which asks the name and deals before it
// appears, while the choice stays on screen), or, closed from the desktop, to the goodbye.
void Flow::connectScreen(KiezenScreen* kiezen)
{
    // The 6-card game's pictures were made while the splash stood; the 10-card game's once picked.
    connect(kiezen, &KiezenScreen::tenCardsPicked, this,
            [kiezen] { tk::preparePictures(GameScreen::picturesAhead(2, kiezen->devicePixelRatioF())); });
    connect(kiezen, &KiezenScreen::chosen, this, [this, choice = QPointer<KiezenScreen>(kiezen)](int variant) {
        GameScreen* chosen = game(variant);
        chosen->askName();
        chosen->Show();
        if (choice)
            choice->Unload();
    });
    connect(kiezen, &KiezenScreen::closed, this, [this, kiezen] {
        showEinde();
        kiezen->Unload();
    });
    connect(kiezen, &KiezenScreen::voorlezenToggled, this,
            [this, kiezen](bool on) { m_readAloud.setSwitch(on, kiezen->spokenText()); });
}

// The game: to the info screen (the game hides behind it), to help screens beside it (a click on
// the game's free surface closes them all), and on leaving to the top 10 or the goodbye.
void Flow::connectScreen(GameScreen* game)
{
    const int code = game->variantCode();
    connect(game, &GameScreen::infoAsked, this, [this, code] {
        GebruikScreen* screen = info();
        screen->Show();
        screen->setKeuze(code);
        m_readAloud.screenOpened(screen->spokenText());
    });
    connect(game, &GameScreen::helpAsked, this, [this, code] { openHelp(code); });
    connect(game, &GameScreen::helpDismissed, this, &Flow::closeHelp);
    connect(game, &GameScreen::infoNear, this, [this, game](bool near) { infoNear(game, near); });
    connect(game, &GameScreen::helpNear, this, [this, game](bool near) { helpNear(game, near); });
    // Either answer ends at the goodbye: its picture and window are made ready, with the player's
    // name, while the player reads the question.
    connect(game, &GameScreen::leaving, this, [this, game] {
        tk::preparePictures(EindeScreen::picturesAhead(game->devicePixelRatioF()));
        EindeScreen* goodbye = einde();
        goodbye->setSpelerNaam(game->model().spelerNaam());
        prepareMaximizedScreenSoon(goodbye);
        makeViewerAhead(game);
    });
    connect(game, &GameScreen::answered, this, [this, code, left = QPointer<GameScreen>(game)](bool seeScores) {
        const QString naam = left ? left->model().spelerNaam() : QString();
        if (seeScores)
            scores(code)->Show();
        else
            showEinde();
        closeHelp();
        if (seeScores)
            m_readAloud.screenOpened(scores(code)->spokenText(naam));
        if (left)
            left->Unload();
    });
}

// The info screen: its agreement button (or a close from the desktop) gives back the game that
// opened it, where it stood.
void Flow::connectScreen(GebruikScreen* info)
{
    connect(info, &GebruikScreen::agreed, this, [this, info] {
        if (GameScreen* game = liveGame(info->keuze()))
            game->backFromInfo();
    });
}

// A help screen: once the last one of a game has gone, however it went, the game's countdown runs
// again, unless the info screen is shown (the game is hidden behind it and only the agreement
// button switches it on). A clock that never ran again would make a game without end.
void Flow::connectScreen(HelpScreen* help, int code)
{
    connect(help, &HelpScreen::closed, this, [this, code, help] {
        m_help.removeIf([help](const QPointer<HelpScreen>& h) { return h.isNull() || h == help; });
        const bool helpLeft = std::any_of(m_help.cbegin(), m_help.cend(), [](const QPointer<HelpScreen>& h) {
            return h->isLoaded() && !h->isUnloaded();
        });
        if (helpLeft)
            return;
        m_readAloud.helpClosed();
        GameScreen* game = liveGame(code);
        const bool infoShown = m_info && m_info->isLoaded() && m_info->isVisible();
        if (game && !infoShown)
            game->resumeCountdown();
    });
}

// The top 10: on to the goodbye, which ends the program.
void Flow::connectScreen(ScoresScreen* scores)
{
    connect(scores, &ScoresScreen::closed, this, [this, scores] {
        showEinde();
        scores->Unload();
    });
}

// --- Made ahead ---------------------------------------------------------------------------------
// A screen whose window is made before the click that shows it appears at once: the window's
// memory is what a new screen costs most to begin with (tens of milliseconds for a full-screen
// one). The game leaves little room beside it on a large screen, so the info screen and a help
// screen are made only while the child's pointer or focus rests on their icon, and given back when
// it has gone.

void Flow::infoNear(GameScreen* game, bool near)
{
    m_infoNear = near;
    if (near) {
        afterRest(
            this, game, [this] { return m_infoNear; }, [this] { prepareMaximizedScreen(info()); });
        return;
    }
    QTimer::singleShot(KeepMs, this, [this] {
        if (!m_infoNear && m_info && !m_info->isLoaded() && !m_info->isUnloaded())
            delete m_info.data();
    });
}

void Flow::helpNear(GameScreen* game, bool near)
{
    m_helpNear = near;
    if (near) {
        afterRest(
            this, game, [this] { return m_helpNear; }, [this] { makeSpareHelp(); });
        return;
    }
    QTimer::singleShot(KeepMs, this, [this] {
        if (!m_helpNear)
            dropSpareHelp();
    });
}

void Flow::makeSpareHelp()
{
    if (m_spareHelp)
        return;
    m_spareHelp = new HelpScreen;
    prepareScreen(m_spareHelp);
}

void Flow::dropSpareHelp()
{
    delete m_spareHelp.data();
}

// The top 10 that "Ja" shows, made while the question stands (once the box is out). It reads the
// table from its file when it is shown, so it shows the file as it is then.
void Flow::makeViewerAhead(GameScreen* game)
{
    QTimer::singleShot(AfterBoxMs, this, [this, code = game->variantCode(), asking = QPointer<GameScreen>(game)] {
        if (alive(asking))
            prepareScreen(scores(code));
    });
}

// --- Making the screens ----------------------------------------------------------------------------

IntroScreen* Flow::intro()
{
    if (!m_intro) {
        m_intro = new IntroScreen;
        connectScreen(m_intro);
    }
    return m_intro;
}

KiezenScreen* Flow::kiezen()
{
    if (!m_kiezen) {
        m_kiezen = new KiezenScreen;
        connectScreen(m_kiezen);
    }
    return m_kiezen;
}

GameScreen* Flow::game(int code)
{
    QPointer<GameScreen>& game = m_game[slotOf(code)];
    if (!game) {
        game = new GameScreen(code == 2 ? 2 : 1, muziek());
        connectScreen(game);
        // At each new series the voice asks what the screen asks.
        m_readAloud.follow(game->model(), game->spokenText());
    }
    return game;
}

GebruikScreen* Flow::info()
{
    // One that has just been left may still wait for its deletion: a new one comes in its place.
    if (!alive(m_info)) {
        m_info = new GebruikScreen;
        connectScreen(m_info);
    }
    return m_info;
}

HelpScreen* Flow::openHelp(int code)
{
    m_help.removeIf([](const QPointer<HelpScreen>& h) { return h.isNull(); });
    HelpScreen* help = m_spareHelp ? m_spareHelp.data() : new HelpScreen;
    m_spareHelp = nullptr;
    m_help.append(help);
    connectScreen(help, code);
    help->Show();
    help->setKeuze(code);
    m_readAloud.helpOpened(help->spokenText());
    // Each click opens a new one: while the pointer or the focus stays on the icon, the next spare
    // is made once this screen is out.
    if (m_helpNear)
        help->installEventFilter(new FirstFrameWatch(help, [this] {
            if (m_helpNear)
                makeSpareHelp();
        }));
    return help;
}

ScoresScreen* Flow::scores(int variant)
{
    QPointer<ScoresScreen>& scores = m_scores[slotOf(variant)];
    if (!scores) {
        scores = new ScoresScreen(variant);
        connectScreen(scores);
    }
    return scores;
}

EindeScreen* Flow::einde()
{
    if (!m_einde)
        m_einde = new EindeScreen;
    return m_einde;
}

MuziekHost& Flow::muziek()
{
    if (!m_muziek)
        m_muziek = new MuziekHost;
    return *m_muziek;
}

GameScreen* Flow::liveGame(int code) const
{
    const QPointer<GameScreen>& game = m_game[slotOf(code)];
    return alive(game) ? game.data() : nullptr;
}

void Flow::closeHelp()
{
    dropSpareHelp();
    const QList<QPointer<HelpScreen>> open = m_help;
    for (const QPointer<HelpScreen>& help : open)
        if (help)
            help->Unload();
    m_readAloud.helpClosed();
}

void Flow::showEinde()
{
    EindeScreen* goodbye = einde();
    goodbye->Show();
    m_readAloud.screenOpened(goodbye->spokenText());
}

// --- The start -------------------------------------------------------------------------------------

void Flow::start()
{
    IntroScreen* splash = intro();
    // While the splash stands still, once its first frame is on the screen (so that none of it
    // delays the splash): the sound layer is opened, well before its first tune, and a worker
    // thread makes the backdrop and the pictures of the choice and of the game screen, so that
    // they appear at once. Should no frame come, it starts a little later anyway. The watch is
    // set before the splash is shown: Qt paints a splash window's first frame before show() returns.
    m_backgroundStarted = false;
    auto* firstFrame = new FirstFrameWatch(splash, [this] { startBackground(); });
    splash->installEventFilter(firstFrame);
    splash->Show();
    QTimer::singleShot(500, splash, [this] { startBackground(); });
}

void Flow::startBackground()
{
    if (m_backgroundStarted)
        return;
    m_backgroundStarted = true;
    preloadAudio();
    m_readAloud.start();
    const qreal scale = qApp->devicePixelRatio();
    QList<tk::PictureWork> work{backdropAhead(scale)};
    work += KiezenScreen::picturesAhead(scale);
    // The choice offers 6 cards first; the other game's pictures are made when it is chosen.
    work += GameScreen::picturesAhead(1, scale);
    tk::preparePictures(work);
}

} // namespace kk
