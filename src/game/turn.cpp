/*
 * Judges a guess, words its outcome and moves the series along. Turn::guess compares the new card
 * with the stored old value; the outcome then picks the box's texts and, through settle, changes
 * the total. VolgendeKaart has to follow the guess, because it makes the guessed card the one to
 * compare with next. The free functions keep no state.
 */
#include "game/turn.h"

#include "scores/toptable.h"

namespace kk {

namespace {
const QString CRLF = QStringLiteral("\r\n");
}

std::optional<Outcome> VergelijkKaarten(Keuze keuze, double oudeWaarde, double nieuweWaarde)
{
    if (keuze == Keuze::Lager) {
        if (oudeWaarde > nieuweWaarde)
            return Outcome::GoedLager;
        // The outcome is named after where the new card lies, not after the choice: choosing Lager
        // on a 5 followed by a 9 gives FoutHoger.
        if (oudeWaarde < nieuweWaarde)
            return Outcome::FoutHoger;
        return Outcome::KaartGelijk;
    }
    if (keuze == Keuze::Hoger) {
        if (oudeWaarde < nieuweWaarde)
            return Outcome::GoedHoger;
        if (oudeWaarde > nieuweWaarde)
            return Outcome::FoutLager;
        return Outcome::KaartGelijk;
    }
    return std::nullopt;
}

bool isGoed(Outcome o)
{
    // KaartGelijk is not good, so a tie costs the stake just as a wrong guess does.
    return o == Outcome::GoedLager || o == Outcome::GoedHoger;
}

QString outcomeTitle(Outcome o)
{
    return isGoed(o) ? QStringLiteral("PRIMA !") : QStringLiteral("OEPS !");
}

QString outcomeMessage(Outcome o, qint16 inzet)
{
    QString card;
    switch (o) {
    case Outcome::GoedLager:
    case Outcome::FoutLager:
        card = QStringLiteral("Deze kaart is LAGER dan de vorige.");
        break;
    case Outcome::GoedHoger:
    case Outcome::FoutHoger:
        card = QStringLiteral("Deze kaart is HOGER dan de vorige.");
        break;
    case Outcome::KaartGelijk:
        card = QStringLiteral("Deze kaart is GELIJK aan de vorige.");
        break;
    }
    const bool goed = isGoed(o);
    return (goed ? QStringLiteral("Je keuze is GOED !") : QStringLiteral("Je keuze is FOUT !")) + CRLF + CRLF + card +
           CRLF + CRLF +
           (goed ? QStringLiteral("Je totaal wordt verhoogd met ") : QStringLiteral("Je totaal wordt verlaagd met ")) +
           QString::number(inzet) + QStringLiteral(" punten.") + CRLF + CRLF +
           QStringLiteral("Probeer de volgende kaart eens.");
}

double scoreAfter(std::optional<double> score, Outcome o, qint16 inzet)
{
    const double before = score.value_or(0.0);
    if (isGoed(o))
        return before + inzet;
    const double after = before - inzet;
    // A total of 30 with a stake of 50 would become -20, so it ends at 0.
    return after < 0 ? 0 : after;
}

QString endOfSeriesMessage(double score)
{
    return QStringLiteral("Deze reeks kaarten is ten einde.") + CRLF + QStringLiteral("Je hebt in totaal ") +
           formatNumber(score) + QStringLiteral(" punten behaald.") + CRLF + CRLF +
           QStringLiteral("Probeer de volgende reeks eens !");
}

void Turn::NieuweReeks(int firstValue)
{
    m_beurt = static_cast<qint16>(m_beurt + 1);
    m_oudeWaarde = firstValue;
    m_kaartPositie = 1;
}

std::optional<Outcome> Turn::guess(Keuze keuze, int newValue)
{
    m_keuze = keuze;
    // Kept for VolgendeKaart, even when Geen yields no outcome.
    m_nieuweWaarde = static_cast<qint16>(newValue);
    return VergelijkKaarten(keuze, m_oudeWaarde, newValue);
}

bool Turn::VolgendeKaart()
{
    // The new card's box is emptied: without a guess in between, the next card compares with 0.
    m_oudeWaarde = m_nieuweWaarde.value_or(0);
    m_nieuweWaarde.reset();
    m_kaartPositie = static_cast<qint16>(m_kaartPositie + 1);
    // With 6 cards the position starts at 1, so the fifth call makes it 6 and ends the series.
    return m_kaartPositie >= m_cards;
}

} // namespace kk
