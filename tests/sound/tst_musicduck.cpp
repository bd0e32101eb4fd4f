// The music steps back while the voice speaks, heard through SDL's disk driver in the real audio
// module: its level drops by the chosen amount, is back within a second of output after, and the
// sound effects keep their level meanwhile. Times here are positions in the mixed output, not the
// clock's: where the output file ended when the music was asked to step back, and how far beyond
// that the driver has mixed.
#include "core/musiclevel.h"
#include "diskoutput.h"
#include "sound/audio.h"
#include "soundfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kktest;

namespace {
// The ocarina holds its note at one level (within 0.2 dB over any 300 ms) for as long as it is
// held, and is close to a pure tone: a minute of one note.
constexpr int Ocarina = 79;
QByteArray heldNote()
{
    return midiTune(1, 960 * 60, 0, Ocarina);
}

// The largest difference between neighbouring samples of one channel: a step in the music's level
// that is not glided shows as a jump far larger than a pure tone's own.
int largestJump(const QByteArray& out)
{
    int jump = 0;
    for (qsizetype i = 4; i + 1 < out.size(); i += 2)
        jump = std::max(jump, std::abs(int(qFromLittleEndian<qint16>(out.constData() + i)) -
                                       int(qFromLittleEndian<qint16>(out.constData() + i - 4))));
    return jump;
}
} // namespace

class TstMusicDuck : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_output;
    QString m_organ;

    qint64 outputSize() const { return QFileInfo(m_output).size() / 4 * 4; }

    // The level of the output from startMs to endMs after byte `from`, once it has been mixed.
    double levelBetween(qint64 from, int startMs, int endMs)
    {
        return levelDb(diskOutputAfter(m_output, from, endMs).mid(bytesFor(startMs)));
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
        // One output file for the whole run: the device stays open.
        kk::setAudioIdleClose(3600 * 1000);
        m_organ = writeTune(m_dir, QStringLiteral("orgel.mid"), heldNote());
    }

    void cleanup()
    {
        kk::realMusicPlayer().setDucked(false);
        kk::realMusicPlayer().halt();
    }

    // Stepped back while the tune plays, or before it starts (the tune then starts stepped back):
    // either way 15 dB down, and back at the full level within a second of output.
    void musicStepsBackAndComesBack_data()
    {
        QTest::addColumn<bool>("beforeTheTune");
        QTest::newRow("while the tune plays") << false;
        QTest::newRow("before the tune starts") << true;
    }

    void musicStepsBackAndComesBack()
    {
        QFETCH(bool, beforeTheTune);
        kk::MusicPlayer& player = kk::realMusicPlayer();
        if (beforeTheTune)
            player.setDucked(true);
        startTune(m_organ, 1);
        // Past the note's attack.
        diskOutputAfter(m_output, outputSize(), 500);
        double full = 0;
        int fullJump = 0;
        const qint64 downFrom = outputSize();
        if (!beforeTheTune) {
            const QByteArray before = diskOutputAfter(m_output, downFrom, 500);
            full = levelDb(before);
            fullJump = largestJump(before);
            player.setDucked(true);
        }
        // The ramp down and the passes already mixed are over well within half a second.
        const double ducked = levelBetween(outputSize(), 500, 1000);
        const int downJump = largestJump(diskOutputAfter(m_output, downFrom, 1000));

        const qint64 backFrom = outputSize();
        player.setDucked(false);
        const double back = levelBetween(backFrom, 700, 1000);
        const QByteArray after = diskOutputAfter(m_output, backFrom, 2000);
        const double later = levelDb(after.mid(bytesFor(1500)));
        const int upJump = largestJump(after);
        if (beforeTheTune)
            fullJump = largestJump(after.mid(bytesFor(1500)));
        if (beforeTheTune)
            full = later;
        const QString levels = QStringLiteral("full %1 dB, stepped back %2 dB, 0.7 s after %3 dB, 1.5 s after %4 dB")
                                   .arg(full)
                                   .arg(ducked)
                                   .arg(back)
                                   .arg(later);
        QVERIFY2(full > -40, qPrintable(levels));
        QVERIFY2(std::abs(ducked - full - kk::MusicLevel::DuckedDb) < 1.0, qPrintable(levels));
        QVERIFY2(std::abs(back - full) < 0.5, qPrintable(levels));
        QVERIFY2(std::abs(later - full) < 0.5, qPrintable(levels));
        // No click on the way down or up: no jump beyond the tone's own at its full level.
        const QString jumps =
            QStringLiteral("largest jump at full level %1, down %2, up %3").arg(fullJump).arg(downJump).arg(upJump);
        QVERIFY2(downJump <= fullJump * 11 / 10 && upJump <= fullJump * 11 / 10, qPrintable(jumps));
        qDebug("%s; %s", qPrintable(levels), qPrintable(jumps));
    }

    // A sound effect while the music is stepped back is as loud as ever (half of full scale), over
    // the music and on its own.
    void effectsKeepTheirLevel_data()
    {
        QTest::addColumn<bool>("music");
        QTest::newRow("over the music") << true;
        QTest::newRow("on its own") << false;
    }

    void effectsKeepTheirLevel()
    {
        QFETCH(bool, music);
        kk::realMusicPlayer().setDucked(true);
        if (music)
            startTune(m_organ, 1);
        // The music stepped back, whatever was mixed before the request left behind.
        diskOutputAfter(m_output, outputSize(), 500);
        const qint64 from = outputSize();
        kk::realSoundOut().playMemory(sineWav(44100, 2, 16, 0.3));
        const QByteArray out = diskOutputAfter(m_output, from, 600);
        QVERIFY2(peak(out) >= 16384 * 97 / 100, qPrintable(QStringLiteral("peak %1").arg(peak(out))));
    }
};

QTEST_MAIN(TstMusicDuck)
#include "tst_musicduck.moc"
