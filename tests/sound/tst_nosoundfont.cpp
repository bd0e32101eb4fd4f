// No General MIDI sound font to be found: the music stays silent and reports stopped, and the
// sound effects still play.
#include "sound/audio.h"
#include "soundfiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kktest;

class TstNoSoundFont : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Before the first use of the sound layer. SDL_mixer takes these over the font the program
        // chooses; the MIDI fallback without a font (Timidity) gets a configuration that is not there.
        qputenv("SDL_FORCE_SOUNDFONTS", "1");
        qputenv("SDL_SOUNDFONTS", QFile::encodeName(m_dir.filePath(QStringLiteral("geen.sf2"))));
        qputenv("TIMIDITY_CFG", QFile::encodeName(m_dir.filePath(QStringLiteral("geen.cfg"))));
        kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
        QVERIFY(kk::audioModuleLoaded());
    }

    void musicIsSilentAndSoundsStillPlay()
    {
        QFile tune(m_dir.filePath(QStringLiteral("cooleys.mid")));
        QVERIFY(tune.open(QIODevice::WriteOnly));
        tune.write(midiTune(40, 240, 0));
        tune.close();

        kk::MusicPlayer& player = kk::realMusicPlayer();
        player.setFileName(tune.fileName());
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.playState() != 1, 10000);
        QCOMPARE(player.playState(), 0);

        QElapsedTimer clock;
        clock.start();
        kk::realSoundOut().playMemory(sineWav(44100, 2, 16, 0.3));
        QVERIFY2(clock.elapsed() >= 240, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));

        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.playState() != 1, 10000);
        QCOMPARE(player.playState(), 0);
    }
};

QTEST_MAIN(TstNoSoundFont)
#include "tst_nosoundfont.moc"
