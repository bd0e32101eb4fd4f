// Placeholder until the SDL2_mixer back end lands: silent players with the same contract.
#include "sound/audio.h"

namespace kk {

namespace {
class SilentSound : public SoundOut {
public:
    void playMemory(const QByteArray&) override {}
};
class SilentMusic : public MusicPlayer {
public:
    void setFileName(const QString&) override {}
    void setPlayCount(int) override {}
    int playState() override { return Stopped; }
    void play() override {}
    void halt() override {}
};
} // namespace

SoundOut& defaultSoundOut()
{
    static SilentSound s;
    return s;
}

MusicPlayer& defaultMusicPlayer()
{
    static SilentMusic m;
    return m;
}

} // namespace kk
