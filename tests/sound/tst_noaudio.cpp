// Without a usable audio device the sound layer is silent: nothing hangs, nothing fails loudly.
#include "sound/audio.h"
#include "soundfiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Names an SDL driver that does not exist, loads the real module, then checks that effects return
// early and a tune ends up stopped.
class TstNoAudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Before the first use: no such driver, so audio cannot be opened.
        qputenv("SDL_AUDIODRIVER", "geen-geluidskaart");
        kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
        // The module itself must load, so that the silence below comes from the missing device and
        // not from a missing module.
        QVERIFY(kk::audioModuleLoaded());
    }

    void soundReturnsAtOnce()
    {
        QElapsedTimer clock;
        clock.start();
        kk::realSoundOut().playMemory(kktest::sineWav(44100, 2, 16, 2.0));
        kk::realSoundOut().playMemory(kktest::sineWav(44100, 2, 16, 2.0));
        // Played out, the two effects of 2.0 s would take about 4 s, so staying under 1 s shows
        // that neither was waited for.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
    }

    void musicReportsStopped()
    {
        QTemporaryDir dir;
        QFile tune(dir.filePath(QStringLiteral("cooleys.mid")));
        QVERIFY(tune.open(QIODevice::WriteOnly));
        tune.write(kktest::midiTune(8, 480, 0));
        tune.close();
        kk::MusicPlayer& player = kk::realMusicPlayer();
        player.setFileName(tune.fileName());
        player.play();
        // Polled, since the player may report busy (1) before it gives up.
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 0, 10000);
        player.halt();
        QCOMPARE(player.playState(), 0);
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 0, 10000);
    }
};

QTEST_MAIN(TstNoAudio)
#include "tst_noaudio.moc"
