// The real SDL2_mixer path, in the audio module, heard through SDL's disk driver: it writes the
// mixed output (16-bit stereo at 44100 Hz) to a file that these tests read back.
#include "app/flow.h"
#include "core/folders.h"
#include "diskoutput.h"
#include "sound/audio.h"
#include "sound/muziek.h"
#include "soundfiles.h"
#include "support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/stat.h>

using namespace kktest;

class TstSdlAudio : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_output;

    qint64 outputSize() const { return QFileInfo(m_output).size(); }

    // Waits until the driver has written `ms` of output beyond `from`, and gives that output.
    QByteArray outputAfter(qint64 from, qint64 ms) { return diskOutputAfter(m_output, from, ms); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_output = m_dir.filePath(QStringLiteral("mixed.raw"));
        // What a program finds when nobody has handled these signals, so that a handler SDL
        // installed when it opened audio would show.
        for (const int number : {SIGTERM, SIGINT})
            QVERIFY(std::signal(number, SIG_DFL) != SIG_ERR);
        // Before the first use of the sound layer, which opens audio once per process.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
        // Everything below goes through the audio module, opened as the program opens it.
        kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
        QVERIFY(kk::audioModuleLoaded());
        // These tests read one output file, which the driver starts afresh whenever it opens the
        // device: the device stays open throughout (tst_audioidle tests the closing).
        kk::setAudioIdleClose(3600 * 1000);
    }

    void soundPlaysAndBlocksForItsLength_data()
    {
        QTest::addColumn<QByteArray>("wav");
        QTest::addColumn<double>("seconds");
        QTest::newRow("8-bit mono") << sineWav(22050, 1, 8, 0.3) << 0.3;
        QTest::newRow("16-bit stereo") << sineWav(44100, 2, 16, 0.3) << 0.3;
        QTest::newRow("header claims more than held") << sineWav(44100, 2, 16, 0.15, 44100 * 3) << 0.15;
    }

    void soundPlaysAndBlocksForItsLength()
    {
        QFETCH(QByteArray, wav);
        QFETCH(double, seconds);
        const qint64 before = outputSize();
        QElapsedTimer clock;
        clock.start();
        kk::realSoundOut().playMemory(wav);
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms >= seconds * 800, qPrintable(QStringLiteral("returned after %1 ms").arg(ms)));
        // Never waits for what the header claims beyond the bytes held.
        QVERIFY2(ms < seconds * 1000 + 1000, qPrintable(QStringLiteral("returned after %1 ms").arg(ms)));

        const QByteArray out = outputAfter(before, ms + 300);
        QVERIFY(peak(out) > 8000); // the bursts are at half of full scale
        const double span = loudSpan(out, 2000);
        QVERIFY2(qAbs(span - seconds) < 0.03, qPrintable(QStringLiteral("loud for %1 s").arg(span)));
    }

    // The same sound without waiting: the call returns while it plays, and its end comes through
    // the event loop once it has been played; not at all to an asker that has gone.
    void soundStartsAndReportsItsEnd()
    {
        const qint64 before = outputSize();
        QObject asker;
        qint64 endedAfter = -1;
        QElapsedTimer clock;
        clock.start();
        kk::realSoundOut().startMemory(sineWav(44100, 2, 16, 0.3), &asker, [&] { endedAfter = clock.elapsed(); });
        const qint64 returnedAfter = clock.elapsed();
        QVERIFY2(returnedAfter < 240, qPrintable(QStringLiteral("returned after %1 ms").arg(returnedAfter)));
        QCOMPARE(endedAfter, qint64(-1));
        QVERIFY(QTest::qWaitFor([&] { return endedAfter >= 0; }, 5000));
        QVERIFY2(endedAfter >= 240, qPrintable(QStringLiteral("ended after %1 ms").arg(endedAfter)));
        QVERIFY(peak(outputAfter(before, endedAfter + 300)) > 8000);

        auto gone = std::make_unique<QObject>();
        bool told = false;
        const qint64 next = outputSize();
        clock.restart();
        kk::realSoundOut().startMemory(sineWav(44100, 2, 16, 0.1), gone.get(), [&] { told = true; });
        gone.reset();
        QVERIFY(peak(outputAfter(next, 400)) > 8000);
        QTest::qWait(100);
        QVERIFY(!told);
    }

    // SDL leaves the process's signals alone: a handler of its own would turn SIGTERM and SIGINT
    // into quit events that nobody reads, and the program could no longer be ended from outside.
    void openAudioLeavesSignalsAlone_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void openAudioLeavesSignalsAlone()
    {
        QFETCH(int, number);
        // Audio is open: a sound is heard. Waiting for the output after it keeps the sound out of
        // the next test's output.
        const qint64 before = outputSize();
        QElapsedTimer clock;
        clock.start();
        kk::realSoundOut().playMemory(sineWav(44100, 2, 16, 0.1));
        QVERIFY(peak(outputAfter(before, clock.elapsed() + 300)) > 8000);
        struct sigaction action {};
        QCOMPARE(::sigaction(number, nullptr, &action), 0);
        QVERIFY(action.sa_handler == SIG_DFL);
    }

    void unplayableDataReturnsAtOnceInSilence_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray wav = sineWav(44100, 2, 16, 1.0);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut inside the header") << wav.left(30);
        QTest::newRow("header without samples") << wav.left(44);
        QTest::newRow("garbage") << QByteArray(100000, '\x7F');
        QTest::newRow("midi") << midiTune(8, 480, 0); // 4 s if it were played
        QByteArray notWave = wav;
        notWave.replace(8, 4, "AVI ");
        QTest::newRow("riff but not wave") << notWave;
    }

    void unplayableDataReturnsAtOnceInSilence()
    {
        QFETCH(QByteArray, data);
        const qint64 before = outputSize();
        QElapsedTimer clock;
        clock.start();
        kk::realSoundOut().playMemory(data);
        QVERIFY2(clock.elapsed() < 200, qPrintable(QStringLiteral("returned after %1 ms").arg(clock.elapsed())));
        QCOMPARE(peak(outputAfter(before, 400)), 0);
    }

    void tunePlaysAndHalts()
    {
        kk::MusicPlayer& player = kk::realMusicPlayer();
        QCOMPARE(player.playState(), 0); // nothing started yet
        player.setFileName(writeTune(m_dir, QStringLiteral("long.mid"), midiTune(40, 240, 0)));
        player.play();
        QCOMPARE(player.playState(), 1); // busy while the tune is opened
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 2, 10000);
        QVERIFY(peak(outputAfter(outputSize(), 600)) > 1000);

        // A sound effect plays over the music and still holds the caller for its length.
        QElapsedTimer clock;
        clock.start();
        kk::realSoundOut().playMemory(sineWav(44100, 2, 16, 0.3));
        QVERIFY(clock.elapsed() >= 240);
        QCOMPARE(player.playState(), 2);

        player.halt();
        QCOMPARE(player.playState(), 0);
        // Allow for what the driver had mixed but not yet written when the tune was halted.
        const QByteArray after = outputAfter(outputSize(), 600);
        QCOMPARE(peak(after.mid(bytesFor(200))), 0);
        QCOMPARE(player.playState(), 0);
    }

    // Playing a halted tune again starts it from the top.
    void playAfterHaltStartsOver()
    {
        kk::MusicPlayer& player = kk::realMusicPlayer();
        // One note of half a second, then two seconds of rest.
        startTune(writeTune(m_dir, QStringLiteral("note.mid"), midiTune(1, 480, 1920)), 1);
        QTest::qWait(1200);
        player.halt();
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 2, 10000);
        QVERIFY(peak(outputAfter(outputSize(), 300)) > 1000);
        player.halt();
    }

    void playCountRepeatsTheTune_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("once") << 1;
        QTest::newRow("twice") << 2;
    }

    void playCountRepeatsTheTune()
    {
        QFETCH(int, count);
        kk::MusicPlayer& player = kk::realMusicPlayer();
        // The last buffer the previous test's tune was mixed into may reach the file only after
        // its halt (on a busy machine the audio thread writes it late): let it land first, so
        // that only this tune's rounds are counted.
        outputAfter(outputSize(), 100);
        const qint64 before = outputSize();
        // A quarter-second note, then three quarters of a second of rest: one second a round.
        startTune(writeTune(m_dir, QStringLiteral("short.mid"), midiTune(1, 240, 720)), count);
        // The FluidSynth back end reports playing for about 3 s after the last round has sounded.
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 0, 20000);
        QFile f(m_output);
        QVERIFY(f.open(QIODevice::ReadOnly) && f.seek(before));
        QCOMPARE(bursts(f.readAll(), 1000, 300), count);
    }

    void missingTunePlaysNothing()
    {
        kk::MusicPlayer& player = kk::realMusicPlayer();
        startTune(writeTune(m_dir, QStringLiteral("long.mid"), midiTune(40, 240, 0)), 1);
        // The missing file becomes the current tune: what played before stops.
        player.setFileName(m_dir.filePath(QStringLiteral("bestaatniet.mid")));
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 0, 10000);
        const QByteArray after = outputAfter(outputSize(), 600);
        QCOMPARE(peak(after.mid(bytesFor(200))), 0);
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 0, 10000);
    }

    // A named pipe in place of a tune (in the working folder's Geluid anyone may have put it):
    // nothing waits for a writer, the player reports stopped, and the next good tune plays.
    void tuneThatIsAPipeHoldsNothing()
    {
        kk::MusicPlayer& player = kk::realMusicPlayer();
        const QString pipe = m_dir.filePath(QStringLiteral("pijp.mid"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        player.setFileName(pipe);
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 0, 10000);
        // Had the music thread been held by the pipe, this tune would never start.
        startTune(writeTune(m_dir, QStringLiteral("na.mid"), midiTune(40, 240, 0)), 1);
        QVERIFY(peak(outputAfter(outputSize(), 600)) > 0);
    }

    // Start-up: the host's load step, then StartMuziek and two toggles once more. The player
    // reports busy until the UI thread has seen the tune start, so none of the four toggles acts
    // and the start tune plays; afterwards the music icon switches it off and on.
    void startUpPlaysTheStartTune()
    {
        const QString before = QDir::currentPath();
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("Geluid")));
        QFile tune(work.path() + QStringLiteral("/Geluid/cooleys.mid"));
        QVERIFY(tune.open(QIODevice::WriteOnly));
        tune.write(midiTune(40, 240, 0));
        tune.close();
        QVERIFY(QDir::setCurrent(work.path()));
        TestEnv env(false);
        kk::Flow flow(env.platform());

        kk::MusicPlayer& player = kk::realMusicPlayer();
        kk::Muziek::startAtStartup(flow.muziek());
        QCOMPARE(player.playState(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 2, 10000);
        QVERIFY(peak(outputAfter(outputSize(), 600)) > 1000);

        kk::Muziek::WisselMuziek(player);
        QCOMPARE(player.playState(), 0);
        kk::Muziek::WisselMuziek(player);
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 2, 10000);
        QVERIFY(peak(outputAfter(outputSize(), 600)) > 1000);

        player.halt();
        QDir::setCurrent(before);
    }
};

QTEST_MAIN(TstSdlAudio)
#include "tst_sdlaudio.moc"
