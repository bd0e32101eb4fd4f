// The real sound layer when no thread of ours can be started (the tests' switch stands for a system
// that refuses them, as under an address-space limit): the module is opened at the first sound
// instead of ahead, effects play on a device that then stays open, the music is off and reports
// stopped; each with one line in the log, and nothing ends the program or waits for a thread that
// never ran. Heard through SDL's disk driver.
#include "diskoutput.h"
#include "sound/audio.h"
#include "soundfiles.h"
#include "support/threadswitch.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kktest;

class TstNoThreads : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_output;

    qint64 outputSize() const { return QFileInfo(m_output).size(); }

    // The output the driver writes over the next `ms`.
    QByteArray nextOutput(qint64 ms) { return diskOutputAfter(m_output, outputSize(), ms); }

    // One warning matching `what` is expected; any other about threads fails the test.
    static void expectOneLine(const char* what)
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString::fromLatin1(what)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("thread")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Off before anything runs, so that turning it on only changes its value.
        kktest::setThreadStartsFail(false);
        m_output = m_dir.filePath(QStringLiteral("mixed.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
        kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
        kktest::setThreadStartsFail(true);
    }
    void cleanupTestCase() { kktest::setThreadStartsFail(false); }

    // No thread to open the module ahead: it is opened by the first one who needs it.
    void moduleIsOpenedAtTheFirstSound()
    {
        expectOneLine("sound module is opened at the first sound");
        kk::preloadAudio();
        QVERIFY(kk::audioModuleLoaded());
    }

    // No thread to close the device when silent: it stays open, and every effect plays on it.
    void effectsPlayOnADeviceThatStaysOpen()
    {
        expectOneLine("audio device stays open");
        for (int round = 0; round < 2; ++round) {
            const qint64 before = outputSize();
            kk::realSoundOut().playMemory(sineWav(44100, 2, 16, 0.3));
            QFile f(m_output);
            QVERIFY(f.open(QIODevice::ReadOnly) && f.seek(before));
            QVERIFY2(peak(f.readAll()) > 1000, "the effect was not heard");
        }
    }

    // No thread for an effect that does not wait: it plays to its end inside the call, which then
    // says so.
    void anEffectThatDoesNotWaitPlaysInTheCall()
    {
        const qint64 before = outputSize();
        QObject asker;
        bool ended = false;
        kk::realSoundOut().startMemory(sineWav(44100, 2, 16, 0.3), &asker, [&] { ended = true; });
        QVERIFY(ended);
        QFile f(m_output);
        QVERIFY(f.open(QIODevice::ReadOnly) && f.seek(before));
        QVERIFY2(peak(f.readAll()) > 1000, "the effect was not heard");
    }

    // No thread for the music: each request is over at once and the player reports stopped (the
    // log says so once, however often the music is asked for); once a thread can be started
    // again, the next request plays.
    void musicIsOffAndTheNextRequestTriesAgain()
    {
        expectOneLine("no music");
        kk::MusicPlayer& player = kk::realMusicPlayer();
        player.setFileName(writeTune(m_dir, QStringLiteral("long.mid"), midiTune(40, 240, 0)));
        for (int request = 0; request < 3; ++request) {
            player.play();
            QCOMPARE(player.playState(), 0);
        }
        // Past what the driver had mixed of the last effect but not yet written.
        QCOMPARE(peak(nextOutput(800).mid(bytesFor(300))), 0);

        kktest::setThreadStartsFail(false);
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 2, 10000);
        QVERIFY(peak(nextOutput(600)) > 1000);
        player.halt();
        QCOMPARE(player.playState(), 0);
    }
};

QTEST_MAIN(TstNoThreads)
#include "tst_nothreads.moc"
