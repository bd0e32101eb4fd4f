#include "app/flow.h"
#include "core/folders.h"
#include "core/geluid.h"
#include "recordingplayer.h"
#include "sound/muziek.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kktest;

class TstMuziek : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<kk::Flow> m_flow;

    // The host as the program has it: made by the flow, loaded on first use.
    kk::MuziekHost* host()
    {
        kk::MuziekHost& h = m_flow->muziek();
        h.Load();
        return &h;
    }
    RecordingPlayer m_player;
    QString m_startDir;
    QTemporaryDir m_workDir;

    QString tunePath(const QString& file) const { return m_workDir.path() + QStringLiteral("/Geluid/") + file; }

private slots:
    void initTestCase()
    {
        m_startDir = QDir::currentPath();
        QVERIFY(m_workDir.isValid());
        QVERIFY(QDir(m_workDir.path()).mkdir(QStringLiteral("Geluid")));
    }
    void cleanupTestCase() { QDir::setCurrent(m_startDir); }

    void init()
    {
        // The program is started from a working folder of its own, away from the application folder.
        QVERIFY(QDir::setCurrent(m_workDir.path()));
        m_env = std::make_unique<TestEnv>(false);
        m_player = RecordingPlayer();
        m_flow = std::make_unique<kk::Flow>(m_env->platform({.music = &m_player}));
    }
    void cleanup()
    {
        m_env.reset();
        m_flow.reset();
        QDir::setCurrent(m_startDir);
    }

    void hostStartsWithTuneSeven()
    {
        m_player.afterPlay = 1;
        kk::MuziekHost* host = this->host();
        QVERIFY(host && host->isLoaded());
        QCOMPARE(host->keuze(), 7);
        QCOMPARE(host->windowTitle(), QStringLiteral("MUZIEK"));
        QVERIFY(!host->isVisible());
    }

    // The option clicks set the host's choice; "O.K." calls KiesMuziek with it.
    void kiesMuziek_data()
    {
        QTest::addColumn<QList<int>>("picked");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("opened");

        QTest::newRow("no option clicked") << QList<int>() << 0 << "pipeswed.mid";
        QTest::newRow("even dansen ?") << QList<int>{5} << 0 << "duits.mid";
        QTest::newRow("several clicks, the last counts") << QList<int>{5, 2, 6} << 0 << "singingrain.mid";
        QTest::newRow("while playing") << QList<int>{3} << 2 << "highreel.mid";
        QTest::newRow("while busy") << QList<int>{4} << 1 << "furelise2.mid";
        const char* files[] = {"wilucome.mid", "ballet.mid",      "highreel.mid", "furelise2.mid",
                               "duits.mid",    "singingrain.mid", "pipeswed.mid", "cooleys.mid"};
        for (int k = 1; k <= 8; ++k)
            QTest::addRow("tune %d", k) << QList<int>{k} << 0 << files[k - 1];
        QTest::newRow("no such tune: current stays") << QList<int>{9} << 0 << QString();
        QTest::newRow("zero: current stays") << QList<int>{0} << 0 << QString();
    }

    void kiesMuziek()
    {
        QFETCH(QList<int>, picked);
        QFETCH(int, state);
        QFETCH(QString, opened);
        kk::MuziekHost* host = this->host();
        for (int tune : picked)
            host->setKeuze(tune);
        m_player.calls.clear();
        m_player.state = state;

        kk::Muziek::KiesMuziek(m_player, host->keuze());

        QStringList expected{QStringLiteral("halt")};
        if (!opened.isEmpty())
            expected << QStringLiteral("file ") + tk::joinPath(tk::curDir(), {QStringLiteral("Geluid"), opened});
        expected << QStringLiteral("count 20") << QStringLiteral("play");
        QCOMPARE(m_player.calls, expected);
    }

    void wisselMuziek_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("playing: halt") << 2 << QStringList{"halt"};
        QTest::newRow("stopped: play") << 0 << QStringList{"play"};
        QTest::newRow("busy: nothing") << 1 << QStringList();
        QTest::newRow("other: nothing") << 3 << QStringList();
        QTest::newRow("negative: nothing") << -1 << QStringList();
    }

    void wisselMuziek()
    {
        QFETCH(int, state);
        QFETCH(QStringList, calls);
        m_player.state = state;
        kk::Muziek::WisselMuziek(m_player);
        QCOMPARE(m_player.calls, calls);
    }

    // The music icon is an on/off switch: the halt leaves the player reporting stopped.
    void toggleTwiceRestartsTheTune()
    {
        m_player.state = 2;
        m_player.afterPlay = 2;
        kk::Muziek::WisselMuziek(m_player);
        QCOMPARE(m_player.state, 0);
        kk::Muziek::WisselMuziek(m_player);
        QCOMPARE(m_player.calls, (QStringList{"halt", "play"}));
        QCOMPARE(m_player.state, 2);
    }

    // Start-up: the host's load step, a start and two toggles, once. The real player reports busy
    // from a play request until the UI thread has seen the tune start, so both toggles do nothing
    // and the start tune is left playing.
    void startUpEndsWithTheStartTunePlaying_data()
    {
        QTest::addColumn<int>("afterPlay");
        QTest::addColumn<QStringList>("calls");
        const QString start = QStringLiteral("file ") + tunePath(QStringLiteral("cooleys.mid"));
        const QString count = QStringLiteral("count 20");
        QTest::newRow("busy while opening") << 1 << QStringList{start, count, "play"};
        // Were it to report playing at once, the first toggle halts and the second plays again.
        QTest::newRow("playing at once") << 2 << QStringList{start, count, "play", "halt", "play"};
    }

    void startUpEndsWithTheStartTunePlaying()
    {
        QFETCH(int, afterPlay);
        QFETCH(QStringList, calls);
        m_player.afterPlay = afterPlay;
        kk::Muziek::startAtStartup(m_flow->muziek());
        // The paths compare canonically: the temporary folder may lie behind a link.
        QCOMPARE(m_player.calls.size(), calls.size());
        for (int i = 0; i < calls.size(); ++i) {
            if (calls[i].startsWith(QStringLiteral("file "))) {
                QVERIFY(m_player.calls[i].startsWith(QStringLiteral("file ")));
                QCOMPARE(QFileInfo(m_player.calls[i].mid(5)).absoluteDir().canonicalPath(),
                         QDir(m_workDir.path() + QStringLiteral("/Geluid")).canonicalPath());
                QCOMPARE(QFileInfo(m_player.calls[i].mid(5)).fileName(), QStringLiteral("cooleys.mid"));
            } else {
                QCOMPARE(m_player.calls[i], calls[i]);
            }
        }
        QCOMPARE(m_player.calls.last(), QStringLiteral("play"));
        QCOMPARE(QFileInfo(m_player.fileName).fileName(), QStringLiteral("cooleys.mid"));
    }

    // The start tune is opened with as many plays as a chosen tune, the count set before the play
    // request, so that the music does not fall silent after one round.
    void startTuneOpensWithTwentyPlays()
    {
        kk::Muziek::StartMuziek(m_player);
        QCOMPARE(m_player.calls.size(), 3);
        QVERIFY(m_player.calls[0].startsWith(QStringLiteral("file ")));
        QCOMPARE(QFileInfo(m_player.fileName).fileName(), QStringLiteral("cooleys.mid"));
        QCOMPARE(m_player.calls.mid(1), (QStringList{"count 20", "play"}));
    }

    void unloadHaltsOnlyAPlayingTune_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("playing") << 2 << QStringList{"halt"};
        QTest::newRow("stopped") << 0 << QStringList();
        QTest::newRow("busy") << 1 << QStringList();
    }

    void unloadHaltsOnlyAPlayingTune()
    {
        QFETCH(int, state);
        QFETCH(QStringList, calls);
        kk::MuziekHost* host = this->host();
        m_player.calls.clear();
        m_player.state = state;
        host->Unload();
        QCOMPARE(m_player.calls, calls);
    }

    // Music comes from the working folder; the sound effects from the application folder.
    void musicFromTheWorkingFolder()
    {
        m_env->writeFile(QStringLiteral("Geluid/goed.wav"), "RIFF-app");
        QFile decoy(tunePath(QStringLiteral("goed.wav")));
        QVERIFY(decoy.open(QIODevice::WriteOnly));
        decoy.write("RIFF-cwd");
        decoy.close();
        QVERIFY(QDir(m_env->appPath()).canonicalPath() != QDir(m_workDir.path()).canonicalPath());

        kk::Muziek::StartMuziek(m_player);
        kk::Muziek::KiesMuziek(m_player, 1);
        const QStringList files = m_player.calls.filter(QRegularExpression(QStringLiteral("^file ")));
        QVERIFY(!files.isEmpty());
        const QString musicDir = QDir(m_workDir.path() + QStringLiteral("/Geluid")).canonicalPath();
        for (const QString& f : files)
            QCOMPARE(QFileInfo(f.mid(5)).absoluteDir().canonicalPath(), musicDir);
        QCOMPARE(QFileInfo(files.last().mid(5)).fileName(), QStringLiteral("wilucome.mid"));

        QCOMPARE(kk::LaadGeluid(m_flow->seams().appPath(), QStringLiteral("goed.wav")), QByteArray("RIFF-app"));
    }
};

QTEST_MAIN(TstMuziek)
#include "tst_muziek.moc"
