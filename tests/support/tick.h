#pragma once
// A timer's tick, delivered now: its timeout reaches whatever it is connected to, as when its
// interval is over, so that a test never waits for real time.
#include <QMetaMethod>
#include <QTimer>

namespace kktest {

inline void tick(QTimer* timer)
{
    // The timeout signal is the timer's own to emit; its meta-call is what a due timer runs.
    static const QMetaMethod timeout = QMetaMethod::fromSignal(&QTimer::timeout);
    timeout.invoke(timer, Qt::DirectConnection);
}

} // namespace kktest
