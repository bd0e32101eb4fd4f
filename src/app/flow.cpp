#include "flow.h"

#include "screens/eindescreen.h"
#include "screens/gamescreen.h"
#include "screens/gebruikscreen.h"
#include "screens/helpscreen.h"
#include "screens/introscreen.h"
#include "screens/kiezenscreen.h"
#include "screens/scoresscreen.h"
#include "sound/audio.h"
#include "sound/muziek.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QTimer>
#include <algorithm>

// The pictures and texts built into the program live in a static library: they must be
// initialised by name, and from the global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(kaartenklim);
}

namespace kk {

namespace {
int slotOf(int code)
{
    return code == 2 ? 1 : 0;
}

template <class T> bool alive(const QPointer<T>& screen)
{
    return screen && !screen->isUnloaded();
}

// Deletes each in turn; one that an earlier one took with it is null by then.
template <class... Screen> void deleteEach(const QPointer<Screen>&... screens)
{
    (delete screens.data(), ...);
}
} // namespace

Flow::Flow(const Platform& platform)
    : m_platform(platform.completed(m_ownRandom)), m_seams({.dialogs = platform.dialogs,
                                                            .end = platform.end,
                                                            .urlOpener = platform.urlOpener,
                                                            .appFolder = platform.appFolder}),
      m_scoreFiles(m_seams.appPath()), m_readAloud(m_seams),
      m_ahead({[this] { return info(); }, [this](int variant) { return scores(variant); }, [this] { return einde(); },
               [this] { return new HelpScreen(m_seams); }, m_seams.appPath()})
{
    initResources();
    // The switch "Voorlezen" on the choice says what reading aloud says of it.
    connect(&m_readAloud, &ReadAloud::availabilityChanged, this, [this](bool available, const QString& why) {
        if (m_kiezen)
            m_kiezen->setVoorlezenAvailable(available, why);
    });
    // The music steps back while the voice speaks, so that the voice is heard above it.
    connect(&m_readAloud, &ReadAloud::speakingChanged, this,
            [this](bool speaking) { m_platform.music->setDucked(speaking); });
}

Flow::~Flow()
{
    m_ahead.dropSpareHelp();
    for (const QPointer<HelpScreen>& help : m_help)
        delete help.data();
    deleteEach(m_intro, m_kiezen, m_game[0], m_game[1], m_info, m_scores[0], m_scores[1], m_einde, m_muziek);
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
    connect(kiezen, &KiezenScreen::tenCardsPicked, this, [this, kiezen] { m_ahead.tenCardsPicked(kiezen); });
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
    connect(game, &GameScreen::infoNear, this, [this, game](bool near) { m_ahead.infoNear(game, near); });
    connect(game, &GameScreen::helpNear, this, [this, game](bool near) { m_ahead.helpNear(game, near); });
    // Either answer ends at the goodbye, made ready while the player reads the question.
    connect(game, &GameScreen::leaving, this, [this, game] { m_ahead.leaving(game); });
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
        m_kiezen = new KiezenScreen(m_seams);
        connectScreen(m_kiezen);
    }
    return m_kiezen;
}

GameScreen* Flow::game(int code)
{
    QPointer<GameScreen>& game = m_game[slotOf(code)];
    if (!game) {
        game =
            new GameScreen(code == 2 ? 2 : 1, muziek(), *m_platform.random, *m_platform.sound, m_seams, m_scoreFiles);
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
        m_info = new GebruikScreen(m_seams);
        connectScreen(m_info);
    }
    return m_info;
}

HelpScreen* Flow::openHelp(int code)
{
    m_help.removeIf([](const QPointer<HelpScreen>& h) { return h.isNull(); });
    HelpScreen* help = m_ahead.takeHelp();
    m_help.append(help);
    connectScreen(help, code);
    help->Show();
    help->setKeuze(code);
    m_readAloud.helpOpened(help->spokenText());
    m_ahead.helpShown(help);
    return help;
}

ScoresScreen* Flow::scores(int variant)
{
    QPointer<ScoresScreen>& scores = m_scores[slotOf(variant)];
    if (!scores) {
        scores = new ScoresScreen(variant, m_scoreFiles);
        connectScreen(scores);
    }
    return scores;
}

EindeScreen* Flow::einde()
{
    if (!m_einde)
        m_einde = new EindeScreen(m_seams);
    return m_einde;
}

MuziekHost& Flow::muziek()
{
    if (!m_muziek)
        m_muziek = new MuziekHost(*m_platform.music);
    return *m_muziek;
}

GameScreen* Flow::liveGame(int code) const
{
    const QPointer<GameScreen>& game = m_game[slotOf(code)];
    return alive(game) ? game.data() : nullptr;
}

void Flow::closeHelp()
{
    m_ahead.dropSpareHelp();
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
    // The background work starts while the splash stands still, once its first frame is on the
    // screen (so that none of it delays the splash); should no frame come, a little later anyway.
    // The watch is set before the splash is shown: Qt paints a splash window's first frame before
    // show() returns.
    tk::afterFirstFrame(splash, [this] { m_ahead.startBackground(m_readAloud); });
    splash->Show();
    QTimer::singleShot(500, splash, [this] { m_ahead.startBackground(m_readAloud); });
}

} // namespace kk
