// The real program, stopped by a signal once its sound layer runs (as a desktop stops it at logout,
// or Ctrl+C in a terminal): it ends at once, by that signal. The sound layer starts SDL a few
// seconds after the splash; SDL must not take the signals for itself. And a program whose UI thread
// is stuck still ends on a second signal.
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {
// The child's state and all it printed, for a failure message.
QString describe(QProcess& proc)
{
    return QStringLiteral("state %1, exit status %2, code %3; output:\n%4")
        .arg(proc.state())
        .arg(proc.exitStatus())
        .arg(proc.exitCode())
        .arg(QString::fromLocal8Bit(proc.readAll()));
}

// Starts the program as a desktop starts it, whatever the test runner left ignored or blocked:
// the end signals at their default, but for one ignored from the start (as under nohup).
void startAsFromADesktop(QProcess& proc, const QString& program, int ignoredAtStart = 0)
{
    proc.setChildProcessModifier([ignoredAtStart] {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGTERM, SIGINT, SIGHUP}) {
            std::signal(s, s == ignoredAtStart ? SIG_IGN : SIG_DFL);
            sigaddset(&set, s);
        }
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
    });
    proc.start(program, {});
}

// Kills the program at the end of the test, if it still runs.
auto killedAtTheEnd(QProcess& proc)
{
    return qScopeGuard([&proc] {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(10000);
        }
    });
}
} // namespace

class TstEndBySignal : public QObject {
    Q_OBJECT
private slots:
    void endsOnceTheSoundLayerRuns_data()
    {
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<int>("ignoredAtStart"); // 0: none
        QTest::addColumn<int>("status");         // the signal that ended it
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM} << 0 << int(SIGTERM);
        QTest::newRow("SIGINT") << QList<int>{SIGINT} << 0 << int(SIGINT);
        QTest::newRow("SIGHUP") << QList<int>{SIGHUP} << 0 << int(SIGHUP);
        // Started under nohup: the hang-up passes by, the SIGTERM after it ends the program.
        QTest::newRow("SIGHUP ignored from the start, then SIGTERM")
            << QList<int>{SIGHUP, SIGTERM} << int(SIGHUP) << int(SIGTERM);
    }

    void endsOnceTheSoundLayerRuns()
    {
        QFETCH(QList<int>, sent);
        QFETCH(int, ignoredAtStart);
        QFETCH(int, status);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // SDL's disk driver writes the mixed output to this file from the moment audio is open.
        const QString output = dir.filePath(QStringLiteral("mixed.raw"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), output);

        QProcess proc;
        proc.setProcessEnvironment(env);
        // The program's folder is the working folder, as `make run` starts it: the music plays.
        proc.setWorkingDirectory(QFileInfo(QStringLiteral(KK_PROGRAM)).absolutePath());
        proc.setProcessChannelMode(QProcess::MergedChannels);
        startAsFromADesktop(proc, QStringLiteral(KK_PROGRAM), ignoredAtStart);
        auto stop = killedAtTheEnd(proc);
        QVERIFY2(proc.waitForStarted(30000), qPrintable(proc.errorString()));

        // The splash stays 3 s; then the music starts and, with it, SDL and the audio device.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(output).size() > 0 || proc.state() == QProcess::NotRunning, 60000);
        QVERIFY2(proc.state() == QProcess::Running, qPrintable(describe(proc)));

        for (int s : sent)
            QCOMPARE(::kill(pid_t(proc.processId()), s), 0);
        // Generous, for a busy machine: the program itself ends within milliseconds.
        QVERIFY2(proc.waitForFinished(20000), qPrintable(describe(proc)));
        // Ended by the signal itself, as a shell must see it ("killed by SIGINT"), not by a normal
        // exit that only looks like one.
        QVERIFY2(proc.exitStatus() == QProcess::CrashExit, qPrintable(describe(proc)));
        QCOMPARE(proc.exitCode(), status);
    }

    // The first signal waits for the UI thread, which never comes back to its event loop; the
    // second ends the program at once, by that second signal.
    void secondSignalEndsAStuckProgram_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("SIGTERM twice") << int(SIGTERM) << int(SIGTERM);
        QTest::newRow("Ctrl+C, then SIGTERM") << int(SIGINT) << int(SIGTERM);
        QTest::newRow("SIGHUP, then Ctrl+C") << int(SIGHUP) << int(SIGINT);
    }
    void secondSignalEndsAStuckProgram()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QProcess proc;
        proc.setProcessChannelMode(QProcess::MergedChannels);
        startAsFromADesktop(proc, QStringLiteral(KK_STUCK));
        auto stop = killedAtTheEnd(proc);
        QByteArray said;
        while (!said.contains("stuck\n") && proc.waitForReadyRead(30000))
            said += proc.readAll();
        QVERIFY2(said.contains("stuck\n"), said.constData());

        QCOMPARE(::kill(pid_t(proc.processId()), first), 0);
        // Stuck: the first signal cannot end it, however long we wait.
        QVERIFY(!proc.waitForFinished(500));
        QCOMPARE(::kill(pid_t(proc.processId()), second), 0);
        QVERIFY2(proc.waitForFinished(20000), qPrintable(describe(proc)));
        QVERIFY2(proc.exitStatus() == QProcess::CrashExit, qPrintable(describe(proc)));
        QCOMPARE(proc.exitCode(), second);
    }
};

QTEST_GUILESS_MAIN(TstEndBySignal)
#include "tst_endbysignal.moc"
