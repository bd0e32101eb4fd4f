// The audio device closes once nothing has sounded for a while, and opens again for the next sound
// or tune, heard through SDL's disk driver. That driver writes the mixed output to a file in real
// time while the device is open, and starts the file afresh each time the device opens; SDL mixes
// on a thread of its own ("SDLAudioP<n>") that lives as long as the device is open.
#include "diskoutput.h"
#include "sound/audio.h"
#include "soundfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace kktest;

namespace {
// Short, so that the tests wait little; the closing does not depend on its length.
constexpr int IdleCloseMs = 400;

// SDL's mixing threads in this process.
int audioThreads()
{
    int count = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("SDLAudio"))
            ++count;
    }
    return count;
}

enum Sound { Effect, TuneHalted, TuneToTheEnd };
} // namespace

class TstAudioIdle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_output;

    qint64 outputSize() const { return QFileInfo(m_output).size(); }

    QByteArray output() const
    {
        QFile f(m_output);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Waits until the device has closed: its thread has ended, and the output stays as it is. The
    // driver's last buffered bytes reach the file as it closes, just after the thread has ended.
    void waitUntilClosed()
    {
        QTRY_COMPARE_WITH_TIMEOUT(audioThreads(), 0, 30000);
        qint64 size = -1;
        QDeadlineTimer deadline(30000);
        while (outputSize() != size && !deadline.hasExpired()) {
            size = outputSize();
            QTest::qWait(300);
        }
        QVERIFY(size > 0);
        QTest::qWait(1000); // an open device would have written 176 kB meanwhile
        QCOMPARE(outputSize(), size);
        QCOMPARE(audioThreads(), 0);
        QCOMPARE(kk::realMusicPlayer().playState(), 0);
    }

    void play(Sound sound)
    {
        kk::MusicPlayer& player = kk::realMusicPlayer();
        switch (sound) {
        case Effect:
            kk::realSoundOut().playMemory(sineWav(44100, 2, 16, 0.3));
            break;
        case TuneHalted:
            startTune(writeTune(m_dir, QStringLiteral("long.mid"), midiTune(40, 240, 0)), 1);
            QTest::qWait(500);
            player.halt();
            break;
        case TuneToTheEnd:
            // One quarter-second note; FluidSynth reports playing for about 3 s more.
            startTune(writeTune(m_dir, QStringLiteral("short.mid"), midiTune(1, 240, 0)), 1);
            QTRY_COMPARE_WITH_TIMEOUT(player.playState(), 0, 20000);
            break;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_output = m_dir.filePath(QStringLiteral("mixed.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
        kk::setAudioModulePath(QStringLiteral(KK_AUDIO_MODULE));
        QVERIFY(kk::audioModuleLoaded());
        kk::setAudioIdleClose(IdleCloseMs);
        QCOMPARE(audioThreads(), 0); // audio opens on first use
    }

    // After a sound, the device closes; the next sound opens it again and is heard from its first
    // sample to its last.
    void closesAfterThePauseAndOpensForTheNextSound_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("next");
        QTest::newRow("effect, then an effect") << int(Effect) << int(Effect);
        QTest::newRow("tune halted mid-tune, then an effect") << int(TuneHalted) << int(Effect);
        QTest::newRow("tune played to its end, then an effect") << int(TuneToTheEnd) << int(Effect);
        QTest::newRow("effect, then a tune") << int(Effect) << int(TuneToTheEnd);
    }

    void closesAfterThePauseAndOpensForTheNextSound()
    {
        QFETCH(int, before);
        QFETCH(int, next);
        play(Sound(before));
        waitUntilClosed();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(peak(output()) > 1000); // heard before the device closed

        play(Sound(next));
        // The device closes again after this sound, and the output written since it opened holds
        // this sound alone.
        waitUntilClosed();
        if (QTest::currentTestFailed())
            return;
        const QByteArray out = output();
        if (next == Effect) {
            QVERIFY(peak(out) > 8000); // the burst is at half of full scale
            const double span = loudSpan(out, 2000);
            QVERIFY2(qAbs(span - 0.3) < 0.03, qPrintable(QStringLiteral("loud for %1 s").arg(span)));
        } else {
            QCOMPARE(bursts(out, 1000, 300), 1);
        }
    }

    // The pause is counted from the end of a tune, not from its start: the device stays open for a
    // whole pause after the tune has fallen silent. Setting the pause again wakes the closing
    // thread, which then decides at once; the tune started longer than a pause before.
    void thePauseCountsFromTheEndOfATune_data()
    {
        QTest::addColumn<int>("sound");
        QTest::newRow("tune halted mid-tune") << int(TuneHalted);
        QTest::newRow("tune played to its end") << int(TuneToTheEnd);
    }
    void thePauseCountsFromTheEndOfATune()
    {
        QFETCH(int, sound);
        constexpr int pauseMs = 1500;
        kk::setAudioIdleClose(pauseMs);
        const auto restore = qScopeGuard([] { kk::setAudioIdleClose(IdleCloseMs); });
        if (sound == TuneHalted) {
            startTune(writeTune(m_dir, QStringLiteral("long.mid"), midiTune(40, 240, 0)), 1);
            QTest::qWait(pauseMs + 500);
            kk::realMusicPlayer().halt();
        } else {
            play(TuneToTheEnd);
        }
        QElapsedTimer silent;
        silent.start();
        kk::setAudioIdleClose(pauseMs);
        QTRY_COMPARE_WITH_TIMEOUT(audioThreads(), 0, 30000);
        // Well under a pause: the audio thread may have mixed its last pass a little before.
        QVERIFY2(silent.elapsed() > pauseMs / 2,
                 qPrintable(QStringLiteral("closed after %1 ms").arg(silent.elapsed())));
        waitUntilClosed();
    }

    // A tune keeps the device open for as long as it plays, however long the pause after the last
    // sound effect.
    void playingTuneKeepsTheDeviceOpen()
    {
        kk::MusicPlayer& player = kk::realMusicPlayer();
        startTune(writeTune(m_dir, QStringLiteral("long.mid"), midiTune(40, 240, 0)), 1);
        QTest::qWait(4 * IdleCloseMs);
        QCOMPARE(player.playState(), 2);
        QCOMPARE(audioThreads(), 1);
        const qint64 size = outputSize();
        QTRY_VERIFY_WITH_TIMEOUT(outputSize() > size + bytesFor(200), 10000);
        player.halt();
        waitUntilClosed();
    }
};

QTEST_MAIN(TstAudioIdle)
#include "tst_audioidle.moc"
