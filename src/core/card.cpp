/*
 * Turns two random fractions into a playing card, and a card into its picture file name or its
 * spoken Dutch name. A draw reseeds the source before each fraction and keeps no record of earlier
 * draws, so the same card can come twice in a row.
 */
#include "core/card.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kk {

Card cardFromFractions(float r1, float r2)
{
    static const char* const letters[] = {"S", "H", "K", "R"};
    Card c;
    // Fractions 0.5 and 0.9 give floor(3.0) = 3 and floor(12.7) = 12, so letter "K" and picture
    // K12.gif.
    c.KleurNummer = static_cast<int>(std::floor(static_cast<double>(r1) * 4.0 + 1.0));
    c.WaardeNummer = static_cast<int>(std::floor(static_cast<double>(r2) * 13.0 + 1.0));
    // Fractions come from Rnd, which keeps them in [0, 1); a fault elsewhere must still never
    // give a card without a picture.
    c.KleurNummer = std::clamp(c.KleurNummer, 1, 4);
    c.WaardeNummer = std::clamp(c.WaardeNummer, 1, 13);
    c.KleurLetter = QString::fromLatin1(letters[c.KleurNummer - 1]);
    c.WaardeTekst = QString::number(c.WaardeNummer);
    return c;
}

QString faceFileName(const Card& card)
{
    return card.KleurLetter + card.WaardeTekst + QStringLiteral(".gif");
}

QString cardName(const Card& card)
{
    static const char* const suits[] = {"schoppen", "harten", "klaveren", "ruiten"};
    static const char* const faces[] = {"boer", "vrouw", "heer"};
    // A default card, with 0 for both numbers, reads as "schoppen aas" instead of indexing before
    // the tables.
    const int suit = std::clamp(card.KleurNummer, 1, 4);
    const int value = std::clamp(card.WaardeNummer, 1, 13);
    const QString valueName = value == 1   ? QStringLiteral("aas")
                              : value > 10 ? QString::fromLatin1(faces[value - 11])
                                           : QString::number(value);
    return QString::fromLatin1(suits[suit - 1]) + u' ' + valueName;
}

QString newCardSentence(const Card& card)
{
    return QStringLiteral("De nieuwe kaart is ") + cardName(card) + u'.';
}

namespace {
std::uint64_t clockReading()
{
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
} // namespace

// A fixed seed repeats a run only with a fixed clock too, since each reseed mixes in the clock's
// reading.
ClockRandom::ClockRandom(std::uint64_t seed, Clock clock)
    : m_engine(seed), m_clock(clock ? std::move(clock) : Clock(clockReading))
{
}

ClockRandom::ClockRandom() : ClockRandom(std::random_device{}() ^ clockReading())
{
}

void ClockRandom::Randomize()
{
    // Mixed into the running state: the next fraction never depends on the clock alone.
    const std::uint64_t now = m_clock();
    // Both engine outputs are taken before the reseed; they carry the old state into the new one.
    std::seed_seq seq{static_cast<std::uint32_t>(m_engine()), static_cast<std::uint32_t>(m_engine() >> 32),
                      static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
    m_engine.seed(seq);
}

float ClockRandom::Rnd()
{
    // 24 random bits: every single-precision fraction k / 2^24 in [0, 1) equally likely.
    return static_cast<float>(m_engine() >> 40) * (1.0f / 16777216.0f);
}

Card TrekKaart(Random& r)
{
    r.Randomize();
    // Separate statements fix the order; as call arguments the two draws could run either way
    // round.
    const float suit = r.Rnd();
    r.Randomize();
    const float value = r.Rnd();
    return cardFromFractions(suit, value);
}

} // namespace kk
