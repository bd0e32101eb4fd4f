#pragma once
// The program's two ways of making sound, behind small interfaces so that tests can record what
// would be played: sound effects played from a WAV image in memory, and the background music player.
#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace kk {

// Plays a complete WAV file image held in memory and returns when the sound has finished.
// Empty, truncated or malformed data, or no usable audio device, returns at once in silence.
class SoundOut {
public:
    virtual ~SoundOut() = default;
    virtual void playMemory(const QByteArray& wav) = 0;
    // The same sound without waiting for it: `ended` runs on the thread that asked, from its event
    // loop, once the sound has finished (or, when it cannot be played apart, inside this call after
    // it), and not at all when `context` has gone by then. By default: playMemory, then `ended`.
    virtual void startMemory(const QByteArray& wav, const QObject* context, std::function<void()> ended)
    {
        (void)context;
        playMemory(wav);
        ended();
    }
};

// The background music player: one current tune at a time, played in the background.
class MusicPlayer {
public:
    enum State : int { Stopped = 0, Playing = 2 };
    virtual ~MusicPlayer() = default;
    // Makes that file the current tune.
    virtual void setFileName(const QString& path) = 0;
    // How many times in a row the current tune is played.
    virtual void setPlayCount(int count) = 0;
    // 2 while playing, 0 when stopped (nothing started, halted, all repetitions played);
    // any other value while busy.
    virtual int playState() = 0;
    virtual void play() = 0;
    virtual void halt() = 0;
    // Steps the music back (quieter, by MusicLevel::DuckedDb) while on, so that the voice is heard
    // above it, and brings it back afterwards; in short ramps, never waiting for them. What plays
    // and what is started meanwhile plays at the level this asks for; sound effects keep theirs.
    virtual void setDucked(bool ducked) = 0;
};

// The real ones, which main hands to the flow (tests hand in their own): they pass every call on
// to the audio module's players, or to silence without it. They live until the program ends.
SoundOut& realSoundOut();
MusicPlayer& realMusicPlayer();

// The real ones live in the audio module beside the program (kaartenklim-audio.so), which is
// opened at run time: SDL2_mixer and the many libraries it needs are not loaded at start-up. A
// module that is missing or cannot be opened leaves the program silent, as without a sound card.
// Starts opening the module on a thread of its own; the program calls it once its first window
// is up, so that the first sound or tune does not wait for the module.
void preloadAudio();
// Waits until the module has been opened (opening it now if nobody started to), and tells whether
// the real sound layer is in use (false: silence).
bool audioModuleLoaded();
// For tests: the module file to open instead of the one beside the program. Takes effect only
// while no module is in use: before the first sound, or after a failed attempt.
void setAudioModulePath(const QString& path);
// For tests: how long the real audio device stays open after the last sound has ended (by default
// a few seconds), in milliseconds. Opens the module if nobody has; nothing without it.
void setAudioIdleClose(int ms);

} // namespace kk
