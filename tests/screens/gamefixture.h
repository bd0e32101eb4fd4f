#pragma once
// Opening a game screen in a test through the program's flow (so that leaving reaches the real
// viewer and goodbye), with a scripted card source.
#include "app/flow.h"
#include "core/card.h"
#include "screens/gamescreen.h"
#include "sound/audio.h"
#include "support/scriptedrandom.h"
#include "support/testenv.h"

#include <QList>

#include <functional>
#include <utility>

namespace kktest {

class RecordingSound : public kk::SoundOut {
public:
    QList<QByteArray> played;
    // When set, the sounds go there instead, unrecorded (for a test that holds a sound).
    kk::SoundOut* instead = nullptr;
    void playMemory(const QByteArray& wav) override
    {
        if (instead)
            instead->playMemory(wav);
        else
            played << wav;
    }
    void startMemory(const QByteArray& wav, const QObject* context, std::function<void()> then) override
    {
        if (instead)
            instead->startMemory(wav, context, std::move(then));
        else
            kk::SoundOut::startMemory(wav, context, std::move(then));
    }
};

// A sound that plays until the test ends it: what the game does meanwhile can be looked at.
class HeldSound : public kk::SoundOut {
public:
    QList<QByteArray> played;
    std::function<void()> ended;
    void playMemory(const QByteArray& wav) override { played << wav; }
    void startMemory(const QByteArray& wav, const QObject*, std::function<void()> then) override
    {
        played << wav;
        ended = std::move(then);
    }
    bool playing() const { return bool(ended); }
    void end() { std::exchange(ended, nullptr)(); }
};

// A game of either variant, opened with a scripted name and scripted cards; the music goes to
// `musicPlayer` when one is given, else to the real player.
struct Game {
    explicit Game(int code, const QString& name = QStringLiteral("Anna"), bool copyData = true,
                  kk::MusicPlayer* musicPlayer = nullptr)
        : env(copyData), music(musicPlayer)
    {
        env.dialogs.answers << QVariant(name);
        screen = flow.game(code);
    }
    // As the flow opens it: the name asked, then the screen shown.
    void open()
    {
        screen->askName();
        screen->Show();
    }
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
    kk::MusicPlayer* music = nullptr;
    // Made before the sources it is handed, which it only points at.
    kk::Flow flow{env.platform({.random = &rng, .sound = &sound, .music = music})};
    ScriptedRandom rng;
    RecordingSound sound;
    kk::GameScreen* screen = nullptr;
};

} // namespace kktest
