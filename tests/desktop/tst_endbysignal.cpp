// The real program, stopped by a signal once its sound layer runs (as a desktop stops it at logout,
// or Ctrl+C in a terminal): it ends at once, by that signal. The sound layer starts SDL a few
// seconds after the splash; SDL must not take the signals for itself. A program whose UI thread is
// stuck still ends on a second signal. And output into a pipe that nobody reads ends nothing.
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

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
// the end signals and SIGPIPE at their default, but for one ignored from the start (as under
// nohup). With `closedPipe`, its stdout and stderr go into a pipe whose read end is closed, as in
// `kaartenklim 2>&1 | true`: whatever it writes there meets no reader.
void startAsFromADesktop(QProcess& proc, const QString& program, int ignoredAtStart = 0, bool closedPipe = false)
{
    proc.setChildProcessModifier([ignoredAtStart, closedPipe] {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
            std::signal(s, s == ignoredAtStart ? SIG_IGN : SIG_DFL);
            sigaddset(&set, s);
        }
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        if (closedPipe) {
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0 || ::dup2(ends[1], STDERR_FILENO) < 0)
                ::_exit(120);
            ::close(ends[0]);
            ::close(ends[1]);
        }
    });
    proc.start(program, {});
}

// The environment of a program whose sound layer plays into the file `output` (SDL's disk driver
// writes the mixed output there from the moment audio is open), in the program's own folder.
void playIntoAFile(QProcess& proc, const QString& output, const QStringList& unset = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        env.remove(name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), output);
    proc.setProcessEnvironment(env);
    // The program's folder is the working folder, as `make run` starts it: the music plays.
    proc.setWorkingDirectory(QFileInfo(QStringLiteral(KK_PROGRAM)).absolutePath());
    proc.setProcessChannelMode(QProcess::MergedChannels);
}

// Waits until the splash has been shown and gone: the splash stays 3 s, then the music starts and,
// with it, SDL and the audio device. Generous, for a busy machine.
bool musicStarts(QProcess& proc, const QString& output)
{
    QDeadlineTimer deadline(60000);
    while (QFileInfo(output).size() == 0 && proc.state() != QProcess::NotRunning && !deadline.hasExpired())
        proc.waitForFinished(100);
    return QFileInfo(output).size() > 0 && proc.state() == QProcess::Running;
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
        const QString output = dir.filePath(QStringLiteral("mixed.raw"));
        QProcess proc;
        playIntoAFile(proc, output);
        startAsFromADesktop(proc, QStringLiteral(KK_PROGRAM), ignoredAtStart);
        auto stop = killedAtTheEnd(proc);
        QVERIFY2(proc.waitForStarted(30000), qPrintable(proc.errorString()));
        QVERIFY2(musicStarts(proc, output), qPrintable(describe(proc)));

        for (int s : sent)
            QCOMPARE(::kill(pid_t(proc.processId()), s), 0);
        // Generous, for a busy machine: the program itself ends within milliseconds.
        QVERIFY2(proc.waitForFinished(20000), qPrintable(describe(proc)));
        // Ended by the signal itself, as a shell must see it ("killed by SIGINT"), not by a normal
        // exit that only looks like one.
        QVERIFY2(proc.exitStatus() == QProcess::CrashExit, qPrintable(describe(proc)));
        QCOMPARE(proc.exitCode(), status);
    }

    // Started with its output into a pipe that nobody reads (`kaartenklim 2>&1 | true`, a service
    // whose log reader has gone) and without XDG_RUNTIME_DIR (under su, from a service), the
    // program is told of it by Qt's warning at start-up, before its first window, and later by
    // its own log lines. Such a line is lost; the program plays on past its splash and still ends
    // by SIGTERM when asked, as ever.
    void outputIntoAClosedPipe()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList unset{QStringLiteral("XDG_RUNTIME_DIR")};

        // The same start with its output read: it does write to stderr before the music starts.
        {
            const QString output = dir.filePath(QStringLiteral("read.raw"));
            QProcess proc;
            playIntoAFile(proc, output, unset);
            startAsFromADesktop(proc, QStringLiteral(KK_PROGRAM));
            auto stop = killedAtTheEnd(proc);
            QVERIFY2(proc.waitForStarted(30000), qPrintable(proc.errorString()));
            const bool started = musicStarts(proc, output);
            const QByteArray said = proc.readAll(); // first: describe() would empty the buffer
            QVERIFY2(started, said.constData());
            QVERIFY2(said.contains("XDG_RUNTIME_DIR"), said.constData());
        }

        const QString output = dir.filePath(QStringLiteral("closed.raw"));
        QProcess proc;
        playIntoAFile(proc, output, unset);
        startAsFromADesktop(proc, QStringLiteral(KK_PROGRAM), 0, true);
        auto stop = killedAtTheEnd(proc);
        QVERIFY2(proc.waitForStarted(30000), qPrintable(proc.errorString()));
        QVERIFY2(musicStarts(proc, output), qPrintable(describe(proc)));

        QCOMPARE(::kill(pid_t(proc.processId()), SIGTERM), 0);
        QVERIFY2(proc.waitForFinished(20000), qPrintable(describe(proc)));
        QVERIFY2(proc.exitStatus() == QProcess::CrashExit, qPrintable(describe(proc)));
        QCOMPARE(proc.exitCode(), int(SIGTERM));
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
