#pragma once
// Opening a game screen in a test through the program's flow (so that leaving reaches the real
// viewer and goodbye), with a scripted card source.
#include "flow.h"
#include "game/card.h"
#include "game/gamescreen.h"
#include "sound/audio.h"
#include "support/scriptedrandom.h"
#include "support/testenv.h"

#include <QList>

namespace kktest {

class RecordingSound : public kk::SoundOut {
public:
    QList<QByteArray> played;
    void playMemory(const QByteArray& wav) override { played << wav; }
};

// A game of either variant, opened with a scripted name and scripted cards.
struct Game {
    explicit Game(int code, const QString& name = QStringLiteral("Anna"), bool copyData = true) : env(copyData)
    {
        env.dialogs.answers << QVariant(name);
        screen = flow.game(code);
    }
    void open() { screen->Show(); }
    // Stakes and guesses one card: 'L' for Lager, 'H' for Hoger.
    void play(int stakeIndex, char button, char suit, int value)
    {
        rng.card(suit, value);
        screen->ui().cmdInzet[stakeIndex]->click();
        if (button == 'L')
            screen->ui().cmdLager->click();
        else
            screen->ui().cmdHoger->click();
    }

    TestEnv env;
    // Made before the sources it is handed, which it only points at.
    kk::Flow flow{env.platform({.random = &rng, .sound = &sound})};
    ScriptedRandom rng;
    RecordingSound sound;
    kk::GameScreen* screen = nullptr;
};

} // namespace kktest
