#pragma once
// A named pipe where the program expects a file, for tests that show it is never waited on. Whoever
// opens a pipe to read it waits in `open` until a writer comes; the program must not. Should a
// reader still be held once `boundMs` has passed, the pipe lets it go (a writer opens and leaves at
// once, so the reader reads an empty pipe) and counts as waited on: a test fails instead of hanging.
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kktest {

class NamedPipe {
public:
    // The bound is only for a program that hangs: one that works never comes near it.
    explicit NamedPipe(const QString& path, int boundMs = 20000)
        : m_path(QFile::encodeName(path)), m_made(::mkfifo(m_path.constData(), 0644) == 0)
    {
        if (m_made)
            m_watch = std::thread([this, boundMs] { watch(boundMs); });
    }
    ~NamedPipe() { stop(); }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool made() const { return m_made; }
    // True when a reader was still held after the bound.
    bool waitedOn() const { return m_waitedOn.load(); }
    // Stops watching; after this, waitedOn() stays as it is.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_watch.joinable())
            m_watch.join();
    }

private:
    void watch(int boundMs)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return m_stop; }))
            return;
        // Past the bound: any reader found now is held, and is let go, as often as one comes.
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_waitedOn = true;
                ::close(fd);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
        }
    }

    const QByteArray m_path;
    const bool m_made;
    std::atomic<bool> m_waitedOn{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_watch;
};

// Puts something that is not a plain file at `path`: for "pipe" a named pipe (kept in `pipe`, which
// watches it while it lives), for "device" a link to /dev/zero, for "folder" a folder. False for any
// other kind, or when it could not be made.
inline bool putOddFile(const QString& kind, const QString& path, std::unique_ptr<NamedPipe>& pipe)
{
    if (kind == QLatin1String("pipe")) {
        pipe = std::make_unique<NamedPipe>(path);
        return pipe->made();
    }
    if (kind == QLatin1String("device"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    return false;
}

} // namespace kktest
