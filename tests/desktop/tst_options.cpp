// The real program's command line: a bad --scale value, an unknown option or an argument ends it
// with one line on stderr and status 2 before anything starts (no display is even looked for);
// --help prints the options and --version the program's name and version.
#include <QProcess>
#include <QTest>

// Runs the built program once per table row in a child process of its own and compares exit
// status, stderr and stdout with that row. commandLine_data fills the table, and Qt Test calls
// commandLine for each row, which fetches the columns by the names given there. No state passes
// from one row to the next.
class TstOptions : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stdoutStart");
        QTest::addColumn<QString>("stderrText");
        // The messages are compared whole, so a change to the program's wording or its 0.25 to 8
        // range has to be made here too.
        const QString bad = QStringLiteral("kaartenklim: bad --scale value '%1': use fit or a factor from 0.25 to 8\n");
        QTest::newRow("word") << QStringList{"--scale", "big"} << 2 << QString() << bad.arg(QStringLiteral("big"));
        QTest::newRow("zero") << QStringList{"--scale=0"} << 2 << QString() << bad.arg(QStringLiteral("0"));
        QTest::newRow("no value") << QStringList{"--scale"} << 2 << QString()
                                  << QStringLiteral(
                                         "kaartenklim: --scale needs a value: fit or a factor such as 1.5\n");
        // The 2 is accepted and the x still refused: a good value does not end the checking.
        QTest::newRow("bad value after a good one")
            << QStringList{"--scale", "2", "--scale", "x"} << 2 << QString() << bad.arg(QStringLiteral("x"));
        QTest::newRow("--help") << QStringList{"--help"} << 0
                                << QStringLiteral("Usage: kaartenklim [--scale fit|FACTOR]") << QString();
        QTest::newRow("--help with a factor")
            << QStringList{"--scale", "1.5", "-h"} << 0 << QStringLiteral("Usage: kaartenklim") << QString();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("kaartenklim 1.0\n") << QString();
        QTest::newRow("unknown option") << QStringList{"--foo"} << 2 << QString()
                                        << QStringLiteral(
                                               "kaartenklim: unknown option '--foo' (see kaartenklim --help)\n");
        // Qt's option is passed over together with its value, so the complaint names -x and not
        // offscreen.
        QTest::newRow("unknown option after Qt's own")
            << QStringList{"-platform", "offscreen", "-x"} << 2 << QString()
            << QStringLiteral("kaartenklim: unknown option '-x' (see kaartenklim --help)\n");
        QTest::newRow("an argument")
            << QStringList{"scores1.dat"} << 2 << QString()
            << QStringLiteral("kaartenklim: unexpected argument 'scores1.dat' (see kaartenklim --help)\n");
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, stdoutStart);
        QFETCH(QString, stderrText);
        QProcess proc;
        // No display and no platform: had the program started Qt, it would abort instead.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        proc.setProcessEnvironment(env);
        proc.start(QStringLiteral(KK_PROGRAM), arguments);
        // Also false if the program could not be started. The status and output below are complete
        // only once it has finished.
        QVERIFY(proc.waitForFinished(60000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proc.exitCode(), status);
        const QString out = QString::fromLocal8Bit(proc.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(proc.readAllStandardError());
        QCOMPARE(err, stderrText);
        // An empty expectation needs its own branch, since startsWith would accept any output for
        // it.
        if (stdoutStart.isEmpty())
            QVERIFY(out.isEmpty());
        else if (stdoutStart.endsWith(u'\n'))
            QCOMPARE(out, stdoutStart); // one whole line
        else
            QVERIFY2(out.startsWith(stdoutStart), qPrintable(out));
    }
};

// Without a GUI application the test itself needs no display either.
QTEST_GUILESS_MAIN(TstOptions)
#include "tst_options.moc"
