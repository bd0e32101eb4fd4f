#pragma once
// The card model: a suit 1 to 4 with its letter and a value 1 to 13, drawn from two uniform
// fractions; only the value is compared. There is no deck: every draw stands on its own.
#include <QString>
#include <cstdint>
#include <functional>
#include <random>

namespace kk {

struct Card {
    int KleurNummer = 0;  // 1 to 4
    QString KleurLetter;  // "S", "H", "K", "R"
    int WaardeNummer = 0; // 1 (lowest) to 13 (highest)
    QString WaardeTekst;  // "1" to "13", no leading zero
};

// The card for two fractions r1 (suit) and r2 (value), each 0 <= r < 1 at single precision.
// Products and sums are formed in double precision: in single precision the largest fraction
// below 1 would round r * 4 + 1 up to 5, a suit without a letter.
Card cardFromFractions(float r1, float r2);

// "K12.gif", "H10.gif", "S1.gif".
QString faceFileName(const Card& card);
// What a seeing player sees, as a screen reader says it: the suit and the value in Dutch, lower
// case ("harten vrouw", "klaveren 7"); a card that lies face down is kFaceDownName.
QString cardName(const Card& card);
inline const QString kFaceDownName = QStringLiteral("dichte kaart");
// The sentence a screen reader adds to the outcome: "De nieuwe kaart is harten vrouw."
QString newCardSentence(const Card& card);

inline const QString kBackFile = QStringLiteral("speelkaartA.gif");
inline const QString kJokerFile = QStringLiteral("joker.gif");
inline const QString kJokerName = QStringLiteral("joker");

// The source of uniform fractions. Reseeding mixes the time of day into the generator's state
// rather than replacing it, so that two draws within one clock tick still differ.
class Random {
public:
    virtual ~Random() = default;
    virtual void Randomize() = 0;
    virtual float Rnd() = 0;
};

class ClockRandom : public Random {
public:
    using Clock = std::function<std::uint64_t()>;
    // Seeded from the clock; a test may give the seed and the clock.
    ClockRandom();
    explicit ClockRandom(std::uint64_t seed, Clock clock = {});
    void Randomize() override;
    float Rnd() override;

private:
    std::mt19937_64 m_engine;
    Clock m_clock;
};

// A card drawn from a source: the suit's fraction first, then the value's, each after a reseed.
Card TrekKaart(Random& r);

// The largest single-precision fraction below 1.
constexpr float kLargestFraction = 1.0f - 1.0f / 16777216.0f;

} // namespace kk
