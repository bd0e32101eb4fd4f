// The real program, stopped by a signal once its sound layer runs (as a desktop stops it at logout,
// or Ctrl+C in a terminal): it ends at once, with 128 + the signal's number. The sound layer starts
// SDL a few seconds after the splash; SDL must not take the signals for itself.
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
} // namespace

class TstEndBySignal : public QObject {
    Q_OBJECT
private slots:
    void endsOnceTheSoundLayerRuns_data()
    {
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<int>("ignoredAtStart"); // 0: none
        QTest::addColumn<int>("status");
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM} << 0 << 128 + SIGTERM;
        QTest::newRow("SIGINT") << QList<int>{SIGINT} << 0 << 128 + SIGINT;
        QTest::newRow("SIGHUP") << QList<int>{SIGHUP} << 0 << 128 + SIGHUP;
        // Started under nohup: the hang-up passes by, the SIGTERM after it ends the program.
        QTest::newRow("SIGHUP ignored from the start, then SIGTERM")
            << QList<int>{SIGHUP, SIGTERM} << int(SIGHUP) << 128 + SIGTERM;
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
        // Whatever the test runner left ignored or blocked, the program starts as from a desktop.
        proc.setChildProcessModifier([ignoredAtStart] {
            sigset_t set;
            sigemptyset(&set);
            for (int s : {SIGTERM, SIGINT, SIGHUP}) {
                std::signal(s, s == ignoredAtStart ? SIG_IGN : SIG_DFL);
                sigaddset(&set, s);
            }
            sigprocmask(SIG_UNBLOCK, &set, nullptr);
        });
        proc.start(QStringLiteral(KK_PROGRAM), {});
        auto stop = qScopeGuard([&proc] {
            if (proc.state() != QProcess::NotRunning) {
                proc.kill();
                proc.waitForFinished(10000);
            }
        });
        QVERIFY2(proc.waitForStarted(30000), qPrintable(proc.errorString()));

        // The splash stays 3 s; then the music starts and, with it, SDL and the audio device.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(output).size() > 0 || proc.state() == QProcess::NotRunning, 60000);
        QVERIFY2(proc.state() == QProcess::Running, qPrintable(describe(proc)));

        for (int s : sent)
            QCOMPARE(::kill(pid_t(proc.processId()), s), 0);
        // Generous, for a busy machine: the program itself ends within milliseconds.
        QVERIFY2(proc.waitForFinished(20000), qPrintable(describe(proc)));
        QVERIFY2(proc.exitStatus() == QProcess::NormalExit, qPrintable(describe(proc)));
        QCOMPARE(proc.exitCode(), status);
    }
};

QTEST_GUILESS_MAIN(TstEndBySignal)
#include "tst_endbysignal.moc"
