#pragma once
// The game of one game screen as one model, without a window: the player's name (SpelerNaam), the
// series, position and score (the turn), the stake that waits for a guess, where the game stands
// between the player and the screen, and the countdown (Tijd). The screen passes the child's input
// and the clock's ticks on, and shows what the model announces; whatever else wants to follow the
// game (a voice, a test) connects to the same signals.
//
// What the model announces, and in which order:
// - start(name): tijdChanged(300), then a deal: seriesDealt.
// - stake(inzet), while playing with no stake waiting: stakeSet.
// - guess(keuze), while a stake waits: cardTurned; the top-10 update of the guess (written before
//   its outcome is shown, so that an end of the program while a box is open loses nothing);
//   outcome. The game then shows the outcome (ShowingOutcome) until the screen says shown().
// - shown() after the outcome: at the series' last card seriesEnded, shown until the next shown(),
//   and then the next deal (seriesDealt); then play goes on, or, when the time ran out meanwhile,
//   the game asks to leave (leaveAsked(true)).
// - tick(), every 6 seconds of playing time, also while an outcome is shown: tijdChanged; at 0 the
//   clock stops (clockSwitched(false), clockStopped) and the game asks to leave
//   (leaveAsked(true)), once what is being shown is done.
// - pauseClock() and resumeClock(): the countdown is switched off and on (clockSwitched); a clock
//   that ran out stays off.
// - leave(): leaveAsked(false), unless the question was asked already or an outcome is shown.
// - start() while an outcome is shown changes nothing.
// - saveKeptTotals() (the game goes) and the model's end: the totals that could not be written at
//   their guess are tried once more; nothing is announced.
// No call waits for a box: what the screen shows meanwhile, it shows between the calls.
#include "core/scorefile.h"
#include "core/toptable.h"
#include "core/turn.h"

#include <QObject>
#include <QString>

namespace kk {

// The name a player plays under: the name typed with its accents joined to their letters (an input
// method may send "e" + U+0301 for "é", which the score file's code page only has as one letter),
// or "vriendje" for none. The one place that name is chosen.
QString spelerNaamOf(const QString& typed);

class GameModel : public QObject {
    Q_OBJECT
public:
    // Where the game stands between the player and the screen.
    enum class Phase {
        Playing,          // waiting for a stake or a guess
        ShowingOutcome,   // a guess was judged: its sound and its box are shown
        ShowingSeriesEnd, // the series has ended: its box is shown, the next deal comes after it
        Asking,           // the top-10 question was asked: asked once, the game goes after it
    };
    // Playing time at the start, in ticks of 6 seconds.
    static constexpr qint16 StartTijd = 300;

    // The game of a variant: 1 (6 cards, scores1.dat) or 2 (10 cards, scores2.dat), its cards drawn
    // from `random`, its top 10 among `files`.
    GameModel(int variantCode, Random& random, ScoreFiles& files, QObject* parent = nullptr);
    // Tries once more to write what could not be written (saveKeptTotals).
    ~GameModel() override;
    GameModel(const GameModel&) = delete;
    GameModel& operator=(const GameModel&) = delete;

    // A new game under the name typed (the set-up, again after the settings panel closes): the
    // clock back to its start, the series counted from 1 again; the total runs on.
    void start(const QString& naam);
    // Deals a new series: its first card face up, the others face down.
    void NieuweReeks();
    // The stake of the next guess (1 to 5).
    void stake(qint16 inzet);
    // The guess, while a stake waits: the next card is drawn and judged.
    void guess(Keuze keuze);
    // The screen has shown what the model announced last (the outcome, the series' end): the game
    // goes on.
    void shown();
    // The clock's tick.
    void tick();
    // The countdown stops (a screen over the game) and goes on.
    void pauseClock();
    void resumeClock();
    // The player wants to leave (the close icon, the desktop closing the window).
    void leave();
    // The game goes: the totals whose top-10 update could not be written when they were scored
    // (another copy of the program held the table, a write failed) are tried once more, so that
    // the viewer and the next player find them. Whether none is left over.
    bool saveKeptTotals();

    const QString& spelerNaam() const { return m_spelerNaam; }
    const Turn& turn() const { return m_turn; }
    Phase phase() const { return m_phase; }
    qint16 tijd() const { return m_tijd; }
    bool stakePending() const { return m_stakePending; }
    // Whether the countdown runs: the screen's timer ticks then.
    bool clockRunning() const { return m_clockRunning; }
    // Whether a guess's outcome is being shown (its boxes may be open): no new game, deal or
    // question then.
    bool judging() const { return m_phase == Phase::ShowingOutcome || m_phase == Phase::ShowingSeriesEnd; }
    // Whether a guess would be taken now: playing, with a stake that waits for it.
    bool canGuess() const { return m_phase == Phase::Playing && m_stakePending; }
    // The variant's top-10 table as the last update left it.
    const TopTable& top() const { return m_top; }
    // For tests that start from a total an earlier part of the game would have left.
    void setScore(std::optional<double> score) { m_turn.setScore(score); }

signals:
    void seriesDealt(const kk::Card& first, qint16 beurt);
    void stakeSet(qint16 inzet);
    void cardTurned(const kk::GuessResult& r);
    void outcome(const kk::GuessResult& r);
    void seriesEnded(double score);
    void tijdChanged(qint16 tijd);
    // The countdown is switched off or on (also when it already was): the screen's timer follows.
    void clockSwitched(bool running);
    // The time ran out: no tick asks again.
    void clockStopped();
    // The top-10 question is to be asked, once: after the time ran out, or asked by the player.
    void leaveAsked(bool timeUp);

private:
    void setClockRunning(bool running);
    // What is shown is done: play goes on, or the question comes.
    void playOn();

    int m_code;
    Turn m_turn;
    QString m_spelerNaam = spelerNaamOf(QString());
    Phase m_phase = Phase::Playing;
    qint16 m_tijd = 0;
    bool m_stakePending = false;
    bool m_clockRunning = true;
    // The time ran out: the clock stays off, and an outcome being shown asks when it is done.
    bool m_timeUp = false;
    // Whether the guess being shown ended its series.
    bool m_seriesEnds = false;
    TopTable m_top;
    // The top-10 updates, with the totals they could not write yet.
    TopTenUpdates m_updates;
};

} // namespace kk
