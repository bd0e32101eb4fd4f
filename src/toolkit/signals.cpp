#include "toolkit/signals.h"
#include "toolkit/toolkit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace tk {

namespace {
// The handler writes the signal's number into this pipe; the UI thread reads it. Writing to a
// pipe is one of the few things a signal handler may safely do, and it may interrupt any thread.
int g_pipe[2] = {-1, -1};
// Set by the first signal. A second one while the first waits for the UI thread means that thread
// is not coming (stuck, or held by something that never returns): it ends the program at once.
volatile std::sig_atomic_t g_pending = 0;

// Ends the process by the signal itself, as if no handler had been installed, so that whoever
// started us (a shell script after Ctrl+C) sees it killed by that signal.
void dieBy(int number)
{
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(number, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(number);
}

extern "C" void onEndSignal(int number)
{
    if (g_pending) {
        dieBy(number);
        return;
    }
    g_pending = 1;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Non-blocking: with the pipe full, earlier signals are already on their way to end us.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// Hears the pipe on the UI thread and holds what the end from a signal runs: whose steps at the end,
// and the end handed in instead of the signal's own. The application owns it.
class EndNotifier : public QSocketNotifier {
public:
    explicit EndNotifier(int fd) : QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance())
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("kk-end-on-signals"); }
    // The one the application holds, if any.
    static EndNotifier* find()
    {
        QCoreApplication* app = QCoreApplication::instance();
        return app ? static_cast<EndNotifier*>(app->findChild<QSocketNotifier*>(name(), Qt::FindDirectChildrenOnly))
                   : nullptr;
    }

    Seams* seams = nullptr;
    void (*end)(int code) = nullptr;
};

void endFromSignal(const EndNotifier& held)
{
    unsigned char number = 0;
    if (::read(g_pipe[0], &number, 1) != 1)
        return;
    const int code = 128 + number;
    if (held.seams)
        held.seams->runEndSteps();
    if (held.end) {
        held.end(code);
        g_pending = 0; // handled: the next signal is a first one again
        return;
    }
    // The clean end first (what Seams::End does), then the signal's own.
    flushOwnOutput();
    dieBy(number);
    std::_Exit(code);
}
} // namespace

void ignoreBrokenPipes()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void forgetSignalSeams(const Seams* seams)
{
    if (EndNotifier* held = EndNotifier::find(); held && held->seams == seams)
        held->seams = nullptr;
}

void endOnSignals(Seams& seams, void (*end)(int code))
{
    if (EndNotifier* held = EndNotifier::find()) {
        held->seams = &seams;
        held->end = end;
        return;
    }
    // Without the pipe the signals keep their default action, which ends the program at once.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new EndNotifier(g_pipe[0]);
    notifier->seams = &seams;
    notifier->end = end;
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] { endFromSignal(*notifier); });

    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        // A system call that the signal interrupts, on whichever thread, goes on instead of failing.
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace tk
