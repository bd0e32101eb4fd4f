/*
 * Feeds kk::playableWav whole, damaged and foreign sound images held in memory and checks what it
 * hands back. Each row of playable_data pairs an image with the number of sample bytes that must
 * survive, or -1 where the result must be empty. playable then compares the result with the input
 * and hands it in a second time. The rows change raw bytes at fixed places and so rely on a
 * 44-byte header: format chunk at 12, data chunk at 36, samples from 44.
 */
#include "core/wavimage.h"
#include "sound/soundfiles.h"

#include <QTest>

using namespace kktest;

namespace {
// The sizes written in an image must agree with its length, so that nothing reads past it.
void verifyConsistent(const QByteArray& out)
{
    QVERIFY(out.startsWith("RIFF"));
    // A length leaves out the 8 bytes of id and length before it, hence the 8 taken off here and
    // below.
    QCOMPARE(qFromLittleEndian<quint32>(out.constData() + 4), quint32(out.size() - 8));
    const qsizetype data = out.lastIndexOf("data");
    QVERIFY(data > 0);
    QCOMPARE(qFromLittleEndian<quint32>(out.constData() + data + 4), quint32(out.size() - data - 8));
}

QByteArray withChunkBeforeData(const QByteArray& wav, const QByteArray& id, const QByteArray& body)
{
    QByteArray chunk = id;
    putU32(chunk, quint32(body.size()));
    chunk.append(body);
    // An odd body is followed by a padding byte that the length does not count: "abc" takes 4 + 4
    // + 3 + 1 = 12 bytes and moves the data chunk from 36 to 48.
    if (body.size() % 2)
        chunk.append('\0');
    QByteArray out = wav;
    out.insert(36, chunk);
    qToLittleEndian<quint32>(quint32(out.size() - 8), out.data() + 4);
    return out;
}
} // namespace

class TstWavImage : public QObject {
    Q_OBJECT
private slots:
    void playable_data()
    {
        QTest::addColumn<QByteArray>("image");
        // Sample bytes expected in the result, counted from the start of the data: -1 for none.
        QTest::addColumn<int>("dataBytes");

        const QByteArray stereo = sineWav(8000, 2, 16, 0.1); // 800 frames of 4 bytes
        QTest::newRow("whole 16-bit stereo") << stereo << 3200;
        QTest::newRow("whole 8-bit mono") << sineWav(8000, 1, 8, 0.1) << 800;
        QTest::newRow("data longer than held") << sineWav(8000, 2, 16, 0.1, 8000) << 3200;
        // 3197 sample bytes are left; rounded down to frames of 4 that is 3196.
        QTest::newRow("cut inside a frame") << stereo.left(stereo.size() - 3) << 3196;
        QByteArray riffTooLong = stereo;
        qToLittleEndian<quint32>(0x7FFFFFF0u, riffTooLong.data() + 4);
        QTest::newRow("riff size too large") << riffTooLong << 3200;
        QByteArray riffTooShort = stereo;
        // Puts the end at 8 + 436 = 444, so 400 bytes count after the samples' start at 44,
        // although 3200 are there.
        qToLittleEndian<quint32>(36 + 400, riffTooShort.data() + 4);
        QTest::newRow("riff size shorter than file") << riffTooShort << 400;
        QTest::newRow("odd chunk before data") << withChunkBeforeData(stereo, "LIST", "abc") << 3200;
        QTest::newRow("trailing bytes after data") << stereo + QByteArray("junk") << 3200;

        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("header only") << stereo.left(44) << -1;
        QTest::newRow("less than one frame") << stereo.left(47) << -1;
        QTest::newRow("cut inside fmt") << stereo.left(30) << -1;
        QTest::newRow("eleven bytes") << stereo.left(11) << -1;
        QTest::newRow("midi") << midiTune(4, 480, 0) << -1;
        QTest::newRow("garbage") << QByteArray(5000, '\x5A') << -1;
        QByteArray avi = stereo;
        avi.replace(8, 4, "AVI ");
        QTest::newRow("riff but not wave") << avi << -1;
        QByteArray noFmt = stereo;
        noFmt.replace(12, 4, "fmX ");
        QTest::newRow("no format chunk") << noFmt << -1;
        QByteArray noData = stereo;
        noData.replace(36, 4, "dat_");
        QTest::newRow("no data chunk") << noData << -1;
        QByteArray zeroBlock = stereo;
        qToLittleEndian<quint16>(0, zeroBlock.data() + 32);
        QTest::newRow("block size 0") << zeroBlock << -1;
        QByteArray zeroChannels = stereo;
        qToLittleEndian<quint16>(0, zeroChannels.data() + 22);
        QTest::newRow("no channels") << zeroChannels << -1;
        QTest::newRow("chunk before data runs past the end")
            << withChunkBeforeData(stereo, "LIST", "abcd").left(46) << -1;
        QByteArray hugeChunk = withChunkBeforeData(stereo, "LIST", "abcd");
        // 36 + 8 + 0xFFFFFFFF wraps to 43 in 32 bits, back inside the file, so positions must be
        // added up in a wider type.
        qToLittleEndian<quint32>(0xFFFFFFFFu, hugeChunk.data() + 40);
        QTest::newRow("chunk length 4 GB") << hugeChunk << -1;
    }

    void playable()
    {
        QFETCH(QByteArray, image);
        QFETCH(int, dataBytes);
        const QByteArray out = kk::playableWav(image);
        // Must return before the offsets below: some of these images have no data chunk to find.
        if (dataBytes < 0) {
            QVERIFY(out.isEmpty());
            return;
        }
        verifyConsistent(out);
        const qsizetype inData = image.lastIndexOf("data") + 8;
        const qsizetype outData = out.lastIndexOf("data") + 8;
        QCOMPARE(out.size() - outData, qsizetype(dataBytes));
        QCOMPARE(out.mid(outData), image.mid(inData, dataBytes));
        // Everything before the samples (format and other chunks) is kept as it was, sizes aside.
        QCOMPARE(out.mid(8, outData - 12), image.mid(8, inData - 12));
        // Checking the result again changes nothing.
        QCOMPARE(kk::playableWav(out), out);
    }
};

QTEST_GUILESS_MAIN(TstWavImage)
#include "tst_wavimage.moc"
