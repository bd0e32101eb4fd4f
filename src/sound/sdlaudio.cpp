// The real sound layer on SDL2_mixer: sound effects from WAV images in memory, and the background
// music rendered from MIDI through a General MIDI sound font. The only file that talks to SDL; it is
// built as the audio module that the program opens at run time (see audiomodule.h).
//
// Audio is opened on first use and closed again after a few seconds of silence. The music's work that takes time
// (opening the device, and loading a tune, which with the FluidSynth back end reads the whole sound font every time)
// runs on a worker thread, so that neither the splash screen nor a click waits for it.
#include "core/logging.h"
#include "core/musiclevel.h"
#include "core/threads.h"
#include "core/wavimage.h"
#include "sound/audio.h"
#include "sound/audiomodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace kk {

namespace {

// A tune's file for the mixer, or nothing when it is not a plain file that can be read. Opened
// without waiting, so that a pipe or a device in its place never holds the music thread.
SDL_RWops* openTuneFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    FILE* fp = nullptr;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        fp = ::fdopen(fd, "rb");
    if (!fp) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE);
    if (!rw)
        std::fclose(fp);
    return rw;
}

struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicFree {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicFree>;

// The small TimGM6mb font loads in a fraction of a second; the large ones take seconds and
// hundreds of MB, so another font is only a fallback, the smallest first.
QByteArray soundFont()
{
    const QDir dir(QStringLiteral("/usr/share/sounds/sf2"));
    const QFileInfo preferred(dir.filePath(QStringLiteral("TimGM6mb.sf2")));
    if (preferred.isReadable())
        return QFile::encodeName(preferred.absoluteFilePath());
    const QFileInfoList others =
        dir.entryInfoList({QStringLiteral("*.sf2")}, QDir::Files | QDir::Readable, QDir::Size | QDir::Reversed);
    return others.isEmpty() ? QByteArray() : QFile::encodeName(others.first().absoluteFilePath());
}

// How long the device stays open after the last sound has ended. An open device mixes silence
// every 23 ms, some 2.6 ms of processor time a second, which keeps a core from sleeping; opening it
// again costs about a millisecond of processor time, and the next effect's first sample comes a
// few milliseconds after the click (bench_game pause). So the delay is not set by processor time but
// by the rhythm of play: an effect lasts under a second and a child guesses every few seconds, and
// five seconds keeps the device open through a game in progress (a sound server is not asked for a
// new stream at every click) and closes it soon after the game falls silent.
constexpr int IdleCloseMs = 5000;

// The audio device: opened on first use from whichever thread needs it, closed again by a thread of
// its own once nothing has sounded for a while, and opened again by the next sound or tune.
// Whoever plays holds a Use, which keeps the device open; a playing tune keeps it open too. The
// current tune belongs to the device, so that it is freed before the device closes (SDL_mixer
// wants no tune left when its device goes). The music's level, stepped back while the voice speaks,
// is the device's too: its audio thread ramps the mixer's music volume.
class Device {
public:
    // Keeps the device open while it lives; test with open().
    class Use {
    public:
        explicit Use(Device& device) : m_device(device), m_open(device.acquire()) {}
        ~Use()
        {
            if (m_open)
                m_device.release();
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        bool open() const { return m_open; }

    private:
        Device& m_device;
        const bool m_open;
    };

    // `refused`: the program's answer to whether a thread may start, asked by the closing thread's.
    explicit Device(bool (*refused)()) : m_threadStartsRefused(refused) {}

    ~Device()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_closer.joinable())
            m_closer.join();
        std::lock_guard lock(m_mutex);
        close();
    }

    // Milliseconds of output that a chunk of this many bytes lasts.
    Uint32 durationMs(Uint32 bytes) const
    {
        const Uint32 frameBytes = std::max<Uint32>(1, Uint32(SDL_AUDIO_BITSIZE(m_format) / 8) * m_channels);
        return Uint32(Uint64(bytes / frameBytes) * 1000 / Uint64(std::max(1, m_frequency)));
    }

    // Makes `tune` the current tune and plays it; the tune it replaces is handed back, to be freed
    // by the caller outside the lock. Without `tune`, or when it cannot be played, the music halts.
    // Needs a Use.
    MusicPtr playTune(MusicPtr tune, int playCount)
    {
        std::lock_guard lock(m_mutex);
        if (tune && Mix_PlayMusic(tune.get(), playCount) == 0) {
            std::swap(m_tune, tune);
            return tune;
        }
        Mix_HaltMusic();
        return tune;
    }

    void haltMusic()
    {
        std::lock_guard lock(m_mutex);
        if (m_state == Open)
            Mix_HaltMusic();
    }

    bool musicPlaying()
    {
        std::lock_guard lock(m_mutex);
        return m_state == Open && Mix_PlayingMusic();
    }

    // Steps the music back, or brings it back; the audio thread takes it up at its next pass.
    void setDucked(bool ducked) { m_ducked.store(ducked); }

    void setIdleCloseMs(int ms)
    {
        {
            std::lock_guard lock(m_mutex);
            // Not below a few mixing passes: the closing thread looks again every period while a
            // tune plays.
            m_idleClose = std::chrono::milliseconds(std::max(50, ms));
        }
        m_wake.notify_all();
    }

private:
    enum State { Closed, Open, Failed };
    using Clock = std::chrono::steady_clock;

    static Clock::rep now() { return Clock::now().time_since_epoch().count(); }

    // True when audio is open; a device that failed to open is not tried again.
    bool acquire()
    {
        std::lock_guard lock(m_mutex);
        if (m_state == Closed) {
            m_state = tryOpen() ? Open : Failed;
            const auto work = [this] {
                closeWhenIdle();
                SDL_TLSCleanup();
            };
            if (m_state == Open && !m_closer.joinable() && !m_closerRefused &&
                !tk::startThread(m_closer, work, m_threadStartsRefused)) {
                // Nobody waits for the closing thread: the device simply stays open to the end.
                m_closerRefused = true;
                qCWarning(lcKaartenklim,
                          "the audio device stays open: no thread could be started to close it when silent");
            }
        }
        if (m_state != Open)
            return false;
        ++m_users;
        return true;
    }

    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            --m_users;
            m_lastSound.store(now());
        }
        m_wake.notify_all();
    }

    // Under m_mutex.
    bool tryOpen()
    {
        // SDL would otherwise catch SIGINT and SIGTERM and turn them into quit events that nobody
        // reads, so that the program could no longer be ended from outside; the program handles
        // those signals itself.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        const QByteArray font = soundFont();
        if (!font.isEmpty())
            Mix_SetSoundFonts(font.constData());
        // Exactly this format, converted by SDL if the device differs; 1024 frames (23 ms) keeps a
        // sound effect prompt without starving the MIDI synthesiser on a busy machine.
        if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_QuerySpec(&m_frequency, &m_format, &m_channels);
        // Nothing sounds yet: the music's level is where it is asked to be, at once. From here on
        // the audio thread moves it, after each pass it mixes (an effect on the finished mix that
        // changes nothing in it); the music's volume is the mixer's and leaves the channels alone.
        m_level = MusicLevel(m_ducked.load());
        m_volume = m_level.volume();
        Mix_VolumeMusic(m_volume);
        // The same pass notes whether anything sounded in it: the end of a tune (its last round, or
        // a halt) starts the idle time.
        Mix_RegisterEffect(MIX_CHANNEL_POST, stepMusicLevel, nullptr, this);
        m_lastSound.store(now());
        return true;
    }

    // Under m_mutex. Closing the subsystem as well ends every thread the audio driver runs.
    void close()
    {
        if (m_state != Open)
            return;
        Mix_UnregisterEffect(MIX_CHANNEL_POST, stepMusicLevel);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        m_tune.reset();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_state = Closed;
        // The synthesiser and its sound font are gone: their memory goes back to the system.
        malloc_trim(0);
    }

    // On the audio thread, after each pass it has mixed, under the audio lock (which is recursive:
    // the mixer's calls from here that take it again do not wait): the music's level moves on by the
    // length of the pass. The new volume is heard from the next pass on; with the FluidSynth back
    // end it is the synthesiser's gain, which the synthesiser itself glides to within a few
    // milliseconds, so a step is never a click. While a tune or an effect plays, the pass is the
    // latest sound.
    static void SDLCALL stepMusicLevel(int, void*, int len, void* data)
    {
        auto* device = static_cast<Device*>(data);
        if (Mix_PlayingMusic() || Mix_Playing(-1) > 0)
            device->m_lastSound.store(now());
        const int frameBytes = std::max(1, int(SDL_AUDIO_BITSIZE(device->m_format) / 8) * device->m_channels);
        const double ms = 1000.0 * (len / frameBytes) / std::max(1, device->m_frequency);
        device->m_level.advance(device->m_ducked.load(std::memory_order_relaxed), ms);
        const int volume = device->m_level.volume();
        if (volume != device->m_volume) {
            device->m_volume = volume;
            Mix_VolumeMusic(volume);
        }
    }

    // Under m_mutex: something sounds, or is about to.
    bool sounding() const { return m_users > 0 || Mix_PlayingMusic() || Mix_Playing(-1) > 0; }

    // The closing thread: sleeps while the device is closed, looks again every idle period while
    // something sounds (the end of a tune is only noted, by SDL_mixer's audio thread), and closes the
    // device once nothing has sounded for a whole period.
    void closeWhenIdle()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (m_state != Open) {
                m_wake.wait(lock);
                continue;
            }
            if (sounding()) {
                m_wake.wait_for(lock, m_idleClose);
                continue;
            }
            const Clock::time_point due = Clock::time_point(Clock::duration(m_lastSound.load())) + m_idleClose;
            if (Clock::now() < due) {
                m_wake.wait_until(lock, due);
                continue;
            }
            close();
        }
    }

    bool (*const m_threadStartsRefused)();
    // When the last sound ended; written by SDL_mixer's audio thread too, which must not wait for
    // m_mutex (closing the device waits for that thread under m_mutex).
    std::atomic<Clock::rep> m_lastSound{now()};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    State m_state = Closed;
    int m_users = 0;
    bool m_stop = false;
    std::chrono::milliseconds m_idleClose{IdleCloseMs};
    MusicPtr m_tune;
    std::thread m_closer;
    bool m_closerRefused = false;
    int m_frequency = 44100;
    Uint16 m_format = AUDIO_S16SYS;
    int m_channels = 2;
    // Asked for by the user-interface thread; the level and the volume set from it belong to the
    // audio thread while the device is open.
    std::atomic<bool> m_ducked{false};
    MusicLevel m_level;
    int m_volume = MusicLevel::BaseVolume;
};

class SdlSound : public SoundOut {
public:
    explicit SdlSound(Device& device) : m_device(device) {}

    void playMemory(const QByteArray& wav) override
    {
        const QByteArray image = playableWav(wav);
        if (image.isEmpty() || image.size() > INT_MAX)
            return;
        const Device::Use use(m_device);
        if (!use.open())
            return;
        SDL_RWops* rw = SDL_RWFromConstMem(image.constData(), int(image.size()));
        if (!rw)
            return;
        const ChunkPtr chunk(Mix_LoadWAV_RW(rw, 1));
        // A chunk without samples loads but never plays.
        if (!chunk || chunk->alen == 0)
            return;
        const int channel = Mix_PlayChannel(-1, chunk.get(), 0);
        if (channel < 0)
            return;
        // Blocks the caller until the sound has ended (the program plays an effect on a thread of
        // its own and hears of its end from there); the bound keeps a stalled device from hanging
        // the program.
        const Uint64 limit = m_device.durationMs(chunk->alen) + 1000;
        const Uint64 start = SDL_GetTicks64();
        while (Mix_Playing(channel)) {
            if (SDL_GetTicks64() - start > limit) {
                Mix_HaltChannel(channel);
                break;
            }
            SDL_Delay(2);
        }
    }

private:
    Device& m_device;
};

// The music player. Requests are numbered; play() hands the request to the worker and the player
// reports busy (1) until the worker has finished it AND the UI thread has taken note of that in its
// event loop. So within one handler (such as the start-up calls) the state never changes under
// the caller's feet, and a toggle right after a play request does nothing.
// The file name is only remembered; play() opens it. A play count below 1 plays once. A tune that
// cannot be opened leaves the player stopped (0), and whatever played before is halted. With the
// FluidSynth back end the player still reports playing for about 3 s after the last round has
// sounded, while the synthesiser's voices die away.
class SdlMusic : public QObject, public MusicPlayer {
public:
    // `refused`: the program's answer to whether a thread may start, asked by the worker's.
    SdlMusic(Device& device, bool (*refused)()) : m_device(device), m_threadStartsRefused(refused)
    {
        // The module may be opened on a loading thread; the worker's reports are taken in by the
        // UI thread's event loop.
        if (const QCoreApplication* app = QCoreApplication::instance())
            moveToThread(app->thread());
    }

    ~SdlMusic() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_worker.joinable())
            m_worker.join();
    }

    void setFileName(const QString& path) override { m_fileName = path; }
    void setPlayCount(int count) override { m_playCount = std::max(1, count); }

    int playState() override
    {
        if (m_settled < m_requested)
            return Busy;
        return m_device.musicPlaying() ? Playing : Stopped;
    }

    void play() override
    {
        if (m_fileName.isEmpty())
            return;
        std::lock_guard lock(m_mutex);
        m_requested = ++m_latest;
        const auto work = [this] {
            run();
            // SDL keeps data of its own for each thread that calls it (its last error message)
            // and frees it by itself only for the threads it made.
            SDL_TLSCleanup();
        };
        if (!m_worker.joinable() && !tk::startThread(m_worker, work, m_threadStartsRefused)) {
            // No music without its thread: the request is done at once, and the player reports
            // stopped. The next request tries again; the music procedures ask again and again
            // for a tune that has stopped, so the log says it once.
            m_settled = m_requested;
            if (!std::exchange(m_refusalLogged, true))
                qCWarning(lcKaartenklim, "no music: no thread could be started to play it");
            return;
        }
        m_pending = Request{QFile::encodeName(m_fileName), m_playCount, m_latest};
        m_wake.notify_one();
    }

    void halt() override
    {
        std::lock_guard lock(m_mutex);
        // Cancels a request still on its way, and leaves the player reporting stopped at once.
        m_requested = m_settled = ++m_latest;
        m_pending.reset();
        m_device.haltMusic();
    }

    void setDucked(bool ducked) override { m_device.setDucked(ducked); }

private:
    static constexpr int Busy = 1;

    struct Request {
        QByteArray path;
        int playCount;
        quint64 number;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_pending; });
            if (m_stop)
                return;
            const Request request = *m_pending;
            m_pending.reset();
            lock.unlock();

            // A tune that played before is reopened: playing a halted tune again would resume it
            // mid-tune. The file is opened before the device, and only when it is a plain file.
            SDL_RWops* file = openTuneFile(request.path);
            const Device::Use use(m_device);
            MusicPtr music;
            if (file && use.open() && stillWanted(request))
                music.reset(Mix_LoadMUS_RW(std::exchange(file, nullptr), 1)); // closes the file when done
            if (file)
                SDL_RWclose(file);

            lock.lock();
            if (request.number == m_latest && use.open())
                music = m_device.playTune(std::move(music), request.playCount);
            lock.unlock();
            music.reset(); // the previous tune, or one that was not wanted any more
            // FluidSynth reads the whole sound font for every tune it opens, and most of what the
            // reading took is freed afterwards, in many small blocks that malloc keeps (in this
            // thread's arena) unless asked to give them back.
            malloc_trim(0);
            QMetaObject::invokeMethod(
                this, [this, n = request.number] { m_settled = std::max(m_settled, n); }, Qt::QueuedConnection);
            lock.lock();
        }
    }

    bool stillWanted(const Request& request)
    {
        std::lock_guard lock(m_mutex);
        return request.number == m_latest && !m_stop;
    }

    Device& m_device;
    bool (*const m_threadStartsRefused)();
    // Used on the UI thread only.
    QString m_fileName;
    int m_playCount = 1;
    quint64 m_settled = 0;
    // Shared with the worker, under m_mutex (m_requested is written under it too).
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Request> m_pending;
    quint64 m_latest = 0;
    quint64 m_requested = 0;
    bool m_stop = false;
    bool m_refusalLogged = false;
    std::thread m_worker;
};

// One owner, so that the players go before the device closes. `refused` is the program's answer
// to whether a thread may start, which the module's threads ask instead of its copy of the core's.
struct Backend {
    explicit Backend(bool (*refused)()) : device(refused), music(device, refused) {}
    Device device;
    SdlSound sound{device};
    SdlMusic music;
};

} // namespace

} // namespace kk

extern "C" __attribute__((visibility("default"))) bool kk_audio_module(int abi, kk::AudioModule* out)
{
    if (abi != kk::AudioModuleAbi || !out)
        return false;
    // The players live until the process ends; the first call makes them, with the program's
    // answer, which is the same at every call.
    static kk::Backend backend(out->threadStartsRefused);
    out->sound = &backend.sound;
    out->music = &backend.music;
    out->setIdleCloseMs = [](int ms) { backend.device.setIdleCloseMs(ms); };
    return true;
}
static_assert(std::is_same_v<decltype(&kk_audio_module), KkAudioEntry>);
