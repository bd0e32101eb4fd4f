#include "sound/audio.h"
#include "core/logging.h"
#include "core/threads.h"
#include "sound/audiomodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace kk {

namespace {
// What plays when the audio module cannot be had: nothing, at once.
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
    void setDucked(bool) override {}
};

// Opens the module once: in the background after preloadAudio(), or else on first use. Whoever
// needs the players while the module is being opened waits for it.
class Loader {
public:
    ~Loader()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void preload()
    {
        std::lock_guard lock(m_mutex);
        if (m_state != Idle)
            return;
        m_state = Loading;
        // A thread left from an attempt that failed has finished.
        if (m_thread.joinable())
            m_thread.join();
        if (tk::startThread(m_thread, [this, path = modulePath()] { settle(open(path)); }))
            return;
        // Then the first sound or tune opens it.
        m_state = Idle;
        qCWarning(lcKaartenklim,
                  "the sound module is opened at the first sound: no thread could be started to open it ahead");
    }

    AudioModule players()
    {
        std::unique_lock lock(m_mutex);
        if (m_state == Idle) {
            m_state = Loading;
            const QString path = modulePath();
            lock.unlock();
            settle(open(path));
            lock.lock();
        }
        m_settled.wait(lock, [this] { return m_state == Loaded; });
        return m_players;
    }

    bool isReal()
    {
        players();
        std::lock_guard lock(m_mutex);
        return m_real;
    }

    void setPath(const QString& path)
    {
        std::unique_lock lock(m_mutex);
        m_settled.wait(lock, [this] { return m_state != Loading; });
        m_path = path;
        // Players handed out stay valid for good, so only a failed attempt is forgotten.
        if (m_state == Loaded && !m_real)
            m_state = Idle;
    }

private:
    enum State { Idle, Loading, Loaded };

    // Under m_mutex, on the thread that asks.
    QString modulePath() const
    {
        if (!m_path.isEmpty())
            return m_path;
        if (!QCoreApplication::instance())
            return QString();
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kaartenklim-audio.so"));
    }

    // The module's players, or none. The module is never closed: its players live until the end.
    static AudioModule open(const QString& path)
    {
        if (path.isEmpty())
            return {};
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            qCWarning(lcKaartenklim, "no sound: the sound module cannot be opened: %s", dlerror());
            return {};
        }
        AudioModule players;
        players.threadStartsRefused = &tk::threadStartsRefused;
        const auto entry = reinterpret_cast<KkAudioEntry>(dlsym(handle, KK_AUDIO_ENTRY));
        if (entry && entry(AudioModuleAbi, &players) && players.sound && players.music)
            return players;
        qCWarning(lcKaartenklim, "no sound: %s is not a sound module of this version of the program",
                  qUtf8Printable(path));
        dlclose(handle);
        return {};
    }

    void settle(const AudioModule& found)
    {
        {
            std::lock_guard lock(m_mutex);
            m_real = found.sound && found.music;
            m_players = m_real ? found : AudioModule{&m_silentSound, &m_silentMusic, nullptr};
            m_state = Loaded;
        }
        m_settled.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_settled;
    State m_state = Idle;
    QString m_path;
    bool m_real = false;
    AudioModule m_players;
    SilentSound m_silentSound;
    SilentMusic m_silentMusic;
    std::thread m_thread;
};

Loader& loader()
{
    static Loader l;
    return l;
}

// The players in use by default: they hand every call to the module's players, or to silence.
// A call made while the module is still being opened waits for it; the program starts opening it
// seconds before its first tune, so in practice nothing waits. The music player's own rule is
// kept as it is: from a play request it reports busy until the UI thread has seen it settled.
class SoundProxy : public SoundOut {
public:
    // The loader outlives the proxy: an effect still playing at the end is waited for first.
    SoundProxy() { loader(); }
    ~SoundProxy() override
    {
        if (m_effect.joinable())
            m_effect.join();
        delete m_relay;
    }

    void playMemory(const QByteArray& wav) override { loader().players().sound->playMemory(wav); }

    // The effect plays on a thread of its own, to its end as playMemory plays it; its end is handed
    // back through an object of the asking thread, which lives as long as this proxy.
    void startMemory(const QByteArray& wav, const QObject* context, std::function<void()> ended) override
    {
        // The effect before has ended: its end has been reported, or is on its way.
        if (m_effect.joinable())
            m_effect.join();
        if (!m_relay)
            m_relay = new QObject;
        auto report = [guard = QPointer<const QObject>(context), ended] {
            if (guard)
                ended();
        };
        const bool started = tk::startThread(m_effect, [wav, relay = m_relay, report = std::move(report)]() mutable {
            loader().players().sound->playMemory(wav);
            QMetaObject::invokeMethod(relay, std::move(report), Qt::QueuedConnection);
        });
        if (!started)
            SoundOut::startMemory(wav, context, std::move(ended));
    }

private:
    std::thread m_effect;
    QObject* m_relay = nullptr;
};

class MusicProxy : public MusicPlayer {
public:
    void setFileName(const QString& path) override { player().setFileName(path); }
    void setPlayCount(int count) override { player().setPlayCount(count); }
    int playState() override { return player().playState(); }
    void play() override { player().play(); }
    void halt() override { player().halt(); }
    void setDucked(bool ducked) override { player().setDucked(ducked); }

private:
    static MusicPlayer& player() { return *loader().players().music; }
};

} // namespace

SoundOut& realSoundOut()
{
    static SoundProxy proxy;
    return proxy;
}

MusicPlayer& realMusicPlayer()
{
    static MusicProxy proxy;
    return proxy;
}

void preloadAudio()
{
    loader().preload();
}
bool audioModuleLoaded()
{
    return loader().isReal();
}
void setAudioIdleClose(int ms)
{
    const AudioModule players = loader().players();
    if (players.setIdleCloseMs)
        players.setIdleCloseMs(ms);
}
void setAudioModulePath(const QString& path)
{
    loader().setPath(path);
}

} // namespace kk
