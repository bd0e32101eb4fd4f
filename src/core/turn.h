#pragma once
// The rules of a turn, without a window: the stake, the comparison of the old and the new card
// against the choice, the outcome and its texts, the score with its floor at 0, the position in
// the series and the series' end. The game screen holds one Turn, draws what it says, and plays
// the sounds and opens the boxes in between.
#include "core/card.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace kk {

// The player's choice: Keuze.
enum class Keuze : qint16 { Geen = 0, Lager = 1, Hoger = 2 };

// The five outcomes of a guess, named after the procedures that announce them.
enum class Outcome { GoedLager, GoedHoger, FoutHoger, FoutLager, KaartGelijk };

// The outcome of a choice between the old and the new card's values; none for no choice.
std::optional<Outcome> VergelijkKaarten(Keuze keuze, double oudeWaarde, double nieuweWaarde);

bool isGoed(Outcome o);
// The box that announces an outcome of a stake: its title and its text (lines joined by CR LF).
QString outcomeTitle(Outcome o);
QString outcomeMessage(Outcome o, qint16 inzet);
// The total after an outcome: raised by the stake, or lowered by it but never below 0. An empty
// total (no outcome yet) counts as 0.
double scoreAfter(std::optional<double> score, Outcome o, qint16 inzet);
// The box at the end of a series.
QString endOfSeriesMessage(double score);
// What the screen says once a stake is set.
QString stakeSentence(qint16 inzet);

// What one guess led to: everything the screen shows and the top-10 update writes after it.
struct GuessResult {
    Card card; // the new card
    int slot;  // the slot (counted from 0) the new card lies in
    Outcome outcome;
    qint16 inzet;      // the stake it was played for
    double total;      // the running total after it
    bool seriesEnded;  // the card filled the series' last slot: a new series follows
    qint16 beurtAfter; // the series' number after it: the next series' when this one ended
};

// The state of the game: the series, the position in it, the stake and the running total. The
// screen shows what it says and never decides an outcome itself.
class Turn {
public:
    // Its cards are drawn from `random`, which outlives it.
    Turn(int cards, Random& random) : m_cards(cards), m_random(&random) {}

    // A new game: no series played yet; the total is kept (it runs on through restarts).
    void restart() { m_beurt = 0; }
    // A new series: its first card is drawn from the turn's random source (or given); the
    // series' number goes up and the next card goes to slot 2. Returns the first card.
    Card NieuweReeks();
    Card NieuweReeks(const Card& first);
    void stake(qint16 inzet) { m_inzet = inzet; }
    // The guess: draws the new card (or takes the given one), judges it against the old one, sets
    // the total and moves on to the next slot. No choice (Keuze::Geen) is no guess.
    std::optional<GuessResult> guess(Keuze keuze);
    std::optional<GuessResult> guess(Keuze keuze, const Card& drawn);

    int cards() const { return m_cards; }
    qint16 beurt() const { return m_beurt; }
    // The slot (counted from 0) that the next new card goes to: 1 at the start of a series.
    qint16 kaartPositie() const { return m_kaartPositie; }
    // The value the next card is compared with.
    double oudeWaarde() const { return m_oudeWaarde; }
    qint16 inzet() const { return m_inzet; }
    std::optional<double> score() const { return m_score; }
    double scoreOrZero() const { return m_score.value_or(0.0); }
    // For tests and restarts that set a total.
    void setScore(std::optional<double> score) { m_score = score; }

private:
    int m_cards;
    Random* m_random;
    qint16 m_beurt = 0;
    qint16 m_kaartPositie = 0;
    double m_oudeWaarde = 0;
    qint16 m_inzet = 0;
    std::optional<double> m_score; // empty until the first outcome; counts as 0
};

} // namespace kk
