#pragma once
// Helpers shared by the benchmark programs that run the game's screens: a copy of the application
// folder, and the event loop run until something holds or for a while.
#include "benchutil.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QTimer>
#include <functional>

namespace kkbench {

inline bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + QLatin1Char('/') + QDir(from).relativeFilePath(src);
        if (!QDir().mkpath(QFileInfo(dst).path()) || !QFile::copy(src, dst))
            return false;
    }
    return true;
}

// Runs the event loop until the condition holds or the time runs out, looking every pollMs. The
// loop sleeps between events, as the program's own does, so that waiting costs no processor time
// of its own.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs, int pollMs = 5)
{
    QEventLoop loop;
    QTimer poll;
    const double start = monoMs();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || monoMs() - start > timeoutMs)
            loop.quit();
    });
    poll.start(pollMs);
    if (!done())
        loop.exec();
    return done();
}

inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A timer's tick, delivered now, as when its interval is over.
inline void tickNow(QTimer* timer)
{
    static const QMetaMethod timeout = QMetaMethod::fromSignal(&QTimer::timeout);
    timeout.invoke(timer, Qt::DirectConnection);
}

} // namespace kkbench
