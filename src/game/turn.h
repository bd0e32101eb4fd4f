#pragma once
// The rules of a turn, without a window: the stake, the comparison of the old and the new card
// against the choice, the outcome and its texts, the score with its floor at 0, the position in
// the series and the series' end. The game screen holds one Turn, draws what it says, and plays
// the sounds and opens the boxes in between.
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

// The state of the game between boxes, as the screen shows it.
class Turn {
public:
    explicit Turn(int cards) : m_cards(cards) {}

    // A new game: no series played yet; the total is kept (it runs on through restarts).
    void restart() { m_beurt = 0; }
    // A new series whose first card has this value: the series' number goes up, the next card
    // goes to slot 2.
    void NieuweReeks(int firstValue);
    void stake(qint16 inzet) { m_inzet = inzet; }
    // The guess: the choice and the new card's value; the outcome, if the choice is one.
    std::optional<Outcome> guess(Keuze keuze, int newValue);
    // The total after the outcome of the last guess.
    void settle(Outcome o) { m_score = scoreAfter(m_score, o, m_inzet); }
    // The new card becomes the old one and the position moves on. Returns whether the series has
    // ended (its last slot was just filled); the caller then begins the next one.
    bool VolgendeKaart();

    // Whether the guess being judged fills the series' last slot, so that a new series follows it.
    bool endsSeries() const { return m_kaartPositie + 1 >= m_cards; }
    // The series' number once the guess being judged is done: the next one's when it ends this one.
    qint16 BeurtAfterGuess() const { return endsSeries() ? static_cast<qint16>(m_beurt + 1) : m_beurt; }

    int cards() const { return m_cards; }
    qint16 Beurt() const { return m_beurt; }
    // The slot (counted from 0) that the next new card goes to: 1 at the start of a series.
    qint16 KaartPositie() const { return m_kaartPositie; }
    // The value the next card is compared with.
    double OudeWaarde() const { return m_oudeWaarde; }
    // The value of the new card while its guess is judged; empty before a guess and after it.
    std::optional<qint16> NieuweWaarde() const { return m_nieuweWaarde; }
    Keuze keuze() const { return m_keuze; }
    qint16 Inzet() const { return m_inzet; }
    std::optional<double> Score() const { return m_score; }
    double scoreOrZero() const { return m_score.value_or(0.0); }
    // For tests and restarts that set a total.
    void setScore(std::optional<double> score) { m_score = score; }

private:
    int m_cards;
    qint16 m_beurt = 0;
    qint16 m_kaartPositie = 0;
    double m_oudeWaarde = 0;
    std::optional<qint16> m_nieuweWaarde;
    Keuze m_keuze = Keuze::Geen;
    qint16 m_inzet = 0;
    std::optional<double> m_score; // empty until the first outcome; counts as 0
};

} // namespace kk
