/*
 * Judges guesses in a series of cards and keeps the running total. Turn::guess hands the
 * remembered card value and the new card to VergelijkKaarten, feeds the outcome to scoreAfter,
 * then stores the total, the new value and the next slot. NieuweReeks has to come before a series'
 * first guess, because it sets the value and the slot that guess starts from. The free functions
 * keep no state between calls.
 */
#include "core/turn.h"

#include "core/numeric.h"

namespace kk {

namespace {
const QString CRLF = QStringLiteral("\r\n");
}

std::optional<Outcome> VergelijkKaarten(Keuze keuze, double oudeWaarde, double nieuweWaarde)
{
    if (keuze == Keuze::Lager) {
        if (oudeWaarde > nieuweWaarde)
            return Outcome::GoedLager;
        // The second half of an outcome's name tells what the card did, not what was chosen: Lager
        // with 9 and then 12 gives FoutHoger.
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
    // KaartGelijk is not good, so an equal card costs the stake whichever way the player chose.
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
    // With a total of 30 and a stake of 50 this gives -20, which becomes 0.
    const double after = before - inzet;
    return after < 0 ? 0 : after;
}

QString endOfSeriesMessage(double score)
{
    return QStringLiteral("Deze reeks kaarten is ten einde.") + CRLF + QStringLiteral("Je hebt in totaal ") +
           tk::formatNumber(score) + QStringLiteral(" punten behaald.") + CRLF + CRLF +
           QStringLiteral("Probeer de volgende reeks eens !");
}

QString stakeSentence(qint16 inzet)
{
    return QStringLiteral("Je hebt nu ") + QString::number(inzet) + QStringLiteral(" punten ingezet.");
}

Card Turn::NieuweReeks()
{
    return NieuweReeks(TrekKaart(*m_random));
}

Card Turn::NieuweReeks(const Card& first)
{
    m_beurt = static_cast<qint16>(m_beurt + 1);
    m_oudeWaarde = first.WaardeNummer;
    // The first card lies in slot 0, so the first guess fills slot 1.
    m_kaartPositie = 1;
    return first;
}

std::optional<GuessResult> Turn::guess(Keuze keuze)
{
    // Tested before drawing, so that no choice takes no card from the random source.
    if (keuze == Keuze::Geen)
        return std::nullopt;
    return guess(keuze, TrekKaart(*m_random));
}

std::optional<GuessResult> Turn::guess(Keuze keuze, const Card& drawn)
{
    const std::optional<Outcome> o = VergelijkKaarten(keuze, m_oudeWaarde, drawn.WaardeNummer);
    // Leaves before any member changes, so the same turn can be guessed again.
    if (!o)
        return std::nullopt;
    // With 6 cards the guess into slot 5 ends the series (5 + 1 >= 6), so a series has five
    // guesses.
    GuessResult r{.card = drawn,
                  .slot = m_kaartPositie,
                  .outcome = *o,
                  .inzet = m_inzet,
                  .total = scoreAfter(m_score, *o, m_inzet),
                  .seriesEnded = m_kaartPositie + 1 >= m_cards,
                  .beurtAfter = m_beurt};
    // Only the result carries the next number; m_beurt itself goes up in NieuweReeks, and raising
    // it here too would count the series twice.
    if (r.seriesEnded)
        r.beurtAfter = static_cast<qint16>(m_beurt + 1);
    // The new card becomes the one the next guess is compared with, in the next slot.
    m_score = r.total;
    m_oudeWaarde = drawn.WaardeNummer;
    m_kaartPositie = static_cast<qint16>(m_kaartPositie + 1);
    return r;
}

} // namespace kk
