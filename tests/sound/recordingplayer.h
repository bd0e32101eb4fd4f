#pragma once
// A music player that records what it is asked and reports the states a test gives it.
#include "sound/audio.h"

#include <QStringList>

namespace kktest {

class RecordingPlayer : public kk::MusicPlayer {
public:
    QStringList calls;
    QString fileName;
    int state = Stopped;
    // What the player reports right after a play request and after a halt.
    int afterPlay = 1;
    int afterHalt = Stopped;

    void setFileName(const QString& path) override
    {
        calls << QStringLiteral("file ") + path;
        fileName = path;
    }
    void setPlayCount(int count) override { calls << QStringLiteral("count %1").arg(count); }
    int playState() override { return state; }
    void play() override
    {
        calls << QStringLiteral("play");
        state = afterPlay;
    }
    void halt() override
    {
        calls << QStringLiteral("halt");
        state = afterHalt;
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

} // namespace kktest
