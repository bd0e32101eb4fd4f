// Starting a thread that the system refuses: the starter is told, nothing throws and nothing ends the
// program. Refused by the tests' switch, and by a real limit on the address space, under which a new
// thread's stack cannot be mapped.
#include "core/threads.h"
#include "support/threadswitch.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sys/resource.h>

namespace {
using Answer = bool (*)();
constexpr char kUnderALimit[] = "--start-a-thread-under-a-limit";

// The process's mapped size, in bytes, from /proc/self/status; 0 when it cannot be read.
unsigned long long mappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toULongLong() * 1024;
    return 0;
}

// Run in a process of its own, which has started no thread yet (so the system keeps no stack of an
// ended thread to give the new one): the address space is limited to what is mapped now and less
// than a thread's stack more, and one thread is started. Exit status 0: refused and told, 1: it
// started after all, 2: the limit could not be set up; a throw would end it by SIGABRT.
int startUnderALimit()
{
    pthread_attr_t attr;
    size_t stack = 0;
    if (pthread_getattr_default_np(&attr) != 0 || pthread_attr_getstacksize(&attr, &stack) != 0)
        return 2;
    pthread_attr_destroy(&attr);
    const unsigned long long mapped = mappedBytes();
    if (mapped == 0 || stack < 2 * 1024 * 1024)
        return 2;
    const rlimit limit{rlim_t(mapped + stack / 4), rlim_t(mapped + stack / 4)};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    std::thread thread;
    const bool started = tk::startThread(thread, [] {});
    if (thread.joinable())
        thread.join();
    return started ? 1 : 0;
}
} // namespace

class TstThreads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { kktest::setThreadStartsFail(false); }
    void cleanup() { kktest::setThreadStartsFail(false); }

    // A thread that starts runs its work; with the switch on, none starts and the work never runs.
    void switchRefusesEveryStart_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("switch off: the thread runs") << false;
        QTest::newRow("switch on: refused") << true;
    }
    void switchRefusesEveryStart()
    {
        QFETCH(bool, refused);
        kktest::setThreadStartsFail(refused);
        std::atomic<bool> ran{false};
        std::thread thread;
        QCOMPARE(tk::startThread(thread, [&ran] { ran = true; }), !refused);
        QCOMPARE(thread.joinable(), !refused);
        if (thread.joinable())
            thread.join();
        QCOMPARE(ran.load(), !refused);
    }

    // A starter that hands in its own answer (the audio module hands in the program's) is refused
    // by that answer alone: the switch, on here, is not asked.
    void aHandedInAnswerDecides_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no answer: the thread runs") << Answer(nullptr) << false;
        QTest::newRow("answer no: the thread runs") << +[] { return false; } << false;
        QTest::newRow("answer yes: refused") << +[] { return true; } << true;
    }
    void aHandedInAnswerDecides()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, refused);
        kktest::setThreadStartsFail(true);
        std::atomic<bool> ran{false};
        std::thread thread;
        QCOMPARE(tk::startThread(
                     thread, [&ran] { ran = true; }, answer),
                 !refused);
        QCOMPARE(thread.joinable(), !refused);
        if (thread.joinable())
            thread.join();
        QCOMPARE(ran.load(), !refused);
    }

    // The switch is reached from code only: a variable in the environment (as the released program
    // once read one) refuses nothing.
    void environmentRefusesNothing()
    {
        qputenv("KK_THREAD_STARTS_FAIL", "1");
        std::thread thread;
        const bool started = tk::startThread(thread, [] {});
        qunsetenv("KK_THREAD_STARTS_FAIL");
        if (thread.joinable())
            thread.join();
        QVERIFY(started);
    }

    // A real refusal by the system, where std::thread throws.
    void addressSpaceLimitIsTold()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("the sanitizers map far more address space than any limit this test could set");
#endif
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kUnderALimit)});
        QVERIFY2(child.waitForFinished(60000), "the child did not end");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() != 2, "the child could not set up the limit");
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kUnderALimit) == 0)
        return startUnderALimit();
    QCoreApplication app(argc, argv);
    TstThreads test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_threads.moc"
