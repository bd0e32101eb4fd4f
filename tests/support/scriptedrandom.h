#pragma once
// The random source as a test scripts it: fractions handed out in the order they were queued;
// Randomize does nothing, so a test decides every card. Pointed at another source, it hands that
// one's fractions out instead (a seeded deal for a game that was made with this one).
#include "core/card.h"

#include <QByteArray>
#include <QList>

namespace kktest {

class ScriptedRandom : public kk::Random {
public:
    QList<float> fractions;
    kk::Random* instead = nullptr;
    void Randomize() override
    {
        if (instead)
            instead->Randomize();
    }
    float Rnd() override
    {
        if (instead)
            return instead->Rnd();
        return fractions.isEmpty() ? 0.0f : fractions.takeFirst();
    }
    // Queues the two fractions that draw this card: suit letter (S, H, K, R) and value 1 to 13.
    void card(char suit, int value)
    {
        const int s = QByteArray("SHKR").indexOf(suit);
        fractions << (float(s) + 0.5f) / 4.0f << (float(value) - 0.5f) / 13.0f;
    }
};

} // namespace kktest
