#pragma once
// The program's flow: the one place that knows which screen comes after which. It makes every
// screen, holds each by its type, listens to what the screens say happened and shows the next one;
// what a child can reach next is made ahead by ScreensAhead. No screen opens another.
#include "core/scorefile.h"
#include "platform.h"
#include "screensahead.h"
#include "voice/readaloud.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace kk {

class IntroScreen;
class KiezenScreen;
class GameScreen;
class GebruikScreen;
class HelpScreen;
class ScoresScreen;
class EindeScreen;
class MuziekHost;

class Flow : public QObject {
    Q_OBJECT
public:
    // The screens meet the outside world through `platform`, whose parts outlive the flow; what it
    // leaves empty is the real one.
    explicit Flow(const Platform& platform = {});
    // Deletes the screens that are still there.
    ~Flow() override;
    Flow(const Flow&) = delete;
    Flow& operator=(const Flow&) = delete;

    // What the program does at start: the splash, and the background work once its first frame is
    // out.
    void start();
    // Whether that work (the sound layer opened, the pictures made ahead) has begun.
    bool backgroundStarted() const { return m_ahead.backgroundStarted(); }

    // Each screen, made (not loaded) when there is none, connected to the flow. A test or a demo
    // may start anywhere on the road through them.
    IntroScreen* intro();
    KiezenScreen* kiezen();
    // The game of a variant (1: 6 cards, 2: 10 cards).
    GameScreen* game(int code);
    GebruikScreen* info();
    // A new help screen beside the game of that variant, shown and told the game.
    HelpScreen* openHelp(int code);
    // The top 10 of a variant.
    ScoresScreen* scores(int variant);
    EindeScreen* einde();
    MuziekHost& muziek();
    // Unloads every open help screen, and drops the spare, as a click on the game's free surface or
    // leaving does.
    void closeHelp();

    // Reading aloud: the flow hands it each screen's moments; the program and tests give it its
    // voice.
    ReadAloud& readAloud() { return m_readAloud; }
    // The boxes, the end and the opener the screens are handed (a test makes a screen of its own
    // with them).
    tk::Seams& seams() { return m_seams; }
    // The top-10 tables of this run.
    ScoreFiles& scoreFiles() { return m_scoreFiles; }

private:
    void connectScreen(IntroScreen* intro);
    void connectScreen(KiezenScreen* kiezen);
    void connectScreen(GameScreen* game);
    void connectScreen(GebruikScreen* info);
    void connectScreen(HelpScreen* help, int code);
    void connectScreen(ScoresScreen* scores);

    void showEinde();
    // The game of a variant when it is there and not unloaded, else nullptr.
    GameScreen* liveGame(int code) const;

    QPointer<IntroScreen> m_intro;
    QPointer<KiezenScreen> m_kiezen;
    QPointer<GameScreen> m_game[2];
    QPointer<GebruikScreen> m_info;
    QList<QPointer<HelpScreen>> m_help;
    QPointer<ScoresScreen> m_scores[2];
    QPointer<EindeScreen> m_einde;
    QPointer<MuziekHost> m_muziek;

    ClockRandom m_ownRandom;
    Platform m_platform;
    tk::Seams m_seams;
    ScoreFiles m_scoreFiles;
    ReadAloud m_readAloud;
    ScreensAhead m_ahead;
};

} // namespace kk
