#pragma once
// What the shell screen tests share: the joker picture in the test's application folder and a music
// player that records what it is asked to do.
#include "sound/audio.h"
#include "support/testenv.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QFile>
#include <QStringList>

namespace shelltest {

inline void putJoker(const kktest::TestEnv& env)
{
    QFile f(QStringLiteral(KK_TESTS_DIR "/fixtures/card.gif"));
    if (f.open(QIODevice::ReadOnly))
        env.writeFile(QStringLiteral("Beeld/joker.gif"), f.readAll());
}

class RecordingPlayer : public kk::MusicPlayer {
public:
    QStringList calls;
    QString fileName;
    int state = Stopped;
    // Whether the variant choice existed when the music was first started.
    bool kiezenAtFirstPlay = true;
    bool played = false;

    void setFileName(const QString& path) override
    {
        calls << QStringLiteral("setFileName");
        fileName = path;
    }
    void setPlayCount(int count) override { calls << QStringLiteral("setPlayCount %1").arg(count); }
    int playState() override { return state; }
    void play() override
    {
        calls << QStringLiteral("play");
        if (!played)
            kiezenAtFirstPlay = kktest::screenNamed(QStringLiteral("frmKiezen")) != nullptr;
        played = true;
        state = Playing;
    }
    void halt() override
    {
        calls << QStringLiteral("halt");
        state = Stopped;
    }
    // Whether the music is stepped back now, and every change asked for, in order.
    bool ducked = false;
    QList<bool> ducks;
    void setDucked(bool on) override
    {
        ducked = on;
        ducks << on;
    }
};

} // namespace shelltest
