// The runtime files the program ships: every name the game asks for exists and is what its role
// needs, so that a broken regeneration of the pictures, sounds, tunes or texts fails here.
#include "app/flow.h"
#include "toolkit/controls.h"

#include <QFile>
#include <QFontMetrics>
#include <QImageReader>
#include <QStringDecoder>
#include <QTest>
#include <QtEndian>
#include <map>
#include <memory>

namespace {
// Root of the files read from disk; paths that begin with ":/" come from Qt's resources instead.
const QString data = QStringLiteral(KK_DATA_DIR);

// A file that cannot be opened gives the same empty array as an empty file, so callers check the
// content: a missing picture fails on its signature, a missing tune on its length of -1.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Length in seconds of a Standard MIDI File, following its tempo changes; -1 when it does not parse.
double midiSeconds(const QByteArray& b)
{
    auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(b.constData() + at); };
    auto u16 = [&](qsizetype at) { return qFromBigEndian<quint16>(b.constData() + at); };
    // The size is tested first because u32 and u16 check no bounds themselves.
    if (b.size() < 14 || !b.startsWith("MThd") || u32(4) != 6)
        return -1;
    const int tracks = u16(10);
    const int division = u16(12);
    // The top bit would mean ticks counted in time-code frames, which no tempo changes; 0 would be
    // divided by below.
    if (division & 0x8000 || division == 0)
        return -1;
    // Microseconds per quarter note by absolute tick, shared by all tracks, since a tempo set in
    // one holds for the others. The entry at 0 is the MIDI default of 120 per minute; a tempo
    // event at tick 0 replaces it. The map's order lets the sum below run through time.
    std::map<quint64, quint32> tempo{{0, 500000}};
    quint64 lastTick = 0;
    qsizetype pos = 14;
    for (int t = 0; t < tracks; ++t) {
        if (pos + 8 > b.size() || b.mid(pos, 4) != "MTrk")
            return -1;
        const qsizetype end = pos + 8 + u32(pos + 4);
        if (end > b.size())
            return -1;
        pos += 8;
        quint64 tick = 0;
        quint8 status = 0;
        // Seven bits a byte, highest first, the top bit saying that another follows: 81 48 is 1 *
        // 128 + 72 = 200. Moves pos past the number.
        auto varLen = [&]() {
            quint32 v = 0;
            for (int i = 0; i < 4 && pos < end; ++i) {
                const quint8 c = quint8(b[pos++]);
                v = (v << 7) | (c & 0x7F);
                if (!(c & 0x80))
                    break;
            }
            return v;
        };
        bool endOfTrack = false;
        while (pos < end && !endOfTrack) {
            tick += varLen();
            quint8 c = quint8(b[pos]);
            // A byte without the top bit is already the first data byte of another message with
            // the last status. pos then stays on it, so that the skip below counts it.
            if (c & 0x80) {
                status = c;
                ++pos;
            } else if (status < 0x80) {
                return -1; // running status without a status
            }
            if (status == 0xFF) {
                const quint8 type = quint8(b[pos++]);
                const quint32 len = varLen();
                // Three bytes, highest first: 07 A1 20 is 500000.
                if (type == 0x51 && len == 3)
                    tempo[tick] =
                        (quint32(quint8(b[pos])) << 16) | (quint32(quint8(b[pos + 1])) << 8) | quint8(b[pos + 2]);
                if (type == 0x2F)
                    endOfTrack = true;
                pos += len;
                // Running status does not reach across a meta event: the next event must bring its
                // own status byte or the file is refused.
                status = 0;
            } else if (status == 0xF0 || status == 0xF7) {
                // varLen moves pos itself. Since C++17 the right side of += is evaluated first, so
                // the length is added to the position after the length bytes.
                pos += varLen();
                status = 0;
            } else {
                // Program change and channel pressure carry one data byte, the other channel
                // messages two.
                const int hi = status & 0xF0;
                pos += (hi == 0xC0 || hi == 0xD0) ? 1 : 2;
            }
        }
        if (!endOfTrack)
            return -1;
        lastTick = std::max(lastTick, tick);
        pos = end;
    }
    double seconds = 0;
    quint64 at = 0;
    quint32 usPerQuarter = 500000;
    // Each stretch is counted at the tempo that held before the change. With 96 ticks to the
    // quarter, a change to 250000 at tick 96 and the end at 192: 0.5 s + 0.25 s = 0.75 s.
    for (const auto& [tick, us] : tempo) {
        if (tick >= lastTick)
            break;
        seconds += double(tick - at) * usPerQuarter / division / 1e6;
        at = tick;
        usPerQuarter = us;
    }
    seconds += double(lastTick - at) * usPerQuarter / division / 1e6;
    return seconds;
}
} // namespace

class TstData : public QObject {
    Q_OBJECT
    std::unique_ptr<kk::Flow> flow;
private slots:
    // Qt Test calls this once, before the first test.
    void initTestCase() { flow = std::make_unique<kk::Flow>(); }

    void cardPictures()
    {
        QStringList names;
        for (const char* suit : {"S", "H", "K", "R"})
            for (int v = 1; v <= 13; ++v)
                names << QString::fromLatin1(suit) + QString::number(v);
        names << QStringLiteral("speelkaartA");
        for (const QString& n : names) {
            for (const auto& [suffix, size] :
                 {std::pair{QString(), QSize(71, 96)}, std::pair{QStringLiteral("@4x"), QSize(284, 384)}}) {
                const QString path = data + QStringLiteral("/Beeld/") + n + suffix + QStringLiteral(".gif");
                // The reader reports "gif" for GIF87a as well, so the version is checked in the
                // bytes.
                QVERIFY2(readAll(path).startsWith("GIF89a"), qPrintable(path));
                QImageReader r(path);
                QCOMPARE(r.format(), QByteArray("gif"));
                const QImage img = r.read();
                QVERIFY2(!img.isNull(), qPrintable(path));
                QCOMPARE(img.size(), size);
            }
        }
        QCOMPARE(QImage(data + QStringLiteral("/Beeld/joker.gif")).size(), QSize(217, 239));
        QCOMPARE(QImage(data + QStringLiteral("/Beeld/joker@4x.gif")).size(), QSize(868, 956));
    }

    void builtInPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("background") << "background.png" << QSize(850, 580);
        QTest::newRow("window icon") << "icon32.png" << QSize(32, 32);
        for (const char* icon : {"info", "muziek", "muziek2", "help", "instellen", "sluiten"})
            QTest::newRow(icon) << QString::fromLatin1(icon) + QStringLiteral(".png") << QSize(42, 42);
        QTest::newRow("good mark") << "goed.png" << QSize(32, 32);
        QTest::newRow("wrong mark") << "fout.png" << QSize(32, 32);
        QTest::newRow("hand") << "hand.png" << QSize(32, 32);
    }
    void builtInPictures()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // A picture that is missing or does not load has size 0 x 0, which no row expects.
        QCOMPARE(QImage(QStringLiteral(":/pictures/") + name).size(), size);
    }

    void soundEffects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("right") << "goed.wav";
        QTest::newRow("wrong") << "fout.wav";
    }
    void soundEffects()
    {
        QFETCH(QString, name);
        const QByteArray b = readAll(data + QStringLiteral("/Geluid/") + name);
        QVERIFY(b.startsWith("RIFF") && b.mid(8, 4) == "WAVE");
        QCOMPARE(qFromLittleEndian<quint32>(b.constData() + 4), quint32(b.size() - 8));
        QVERIFY(!b.endsWith(' ')); // the loader trims bytes of value 32 from the end
        quint32 rate = 0, bytesPerSecond = 0, dataBytes = 0;
        quint16 format = 0;
        // Goes from chunk to chunk, as others may stand before or between the two wanted; an odd
        // length is followed by a padding byte.
        for (qsizetype pos = 12; pos + 8 <= b.size();) {
            const QByteArray id = b.mid(pos, 4);
            const quint32 len = qFromLittleEndian<quint32>(b.constData() + pos + 4);
            if (id == "fmt ") {
                format = qFromLittleEndian<quint16>(b.constData() + pos + 8);
                rate = qFromLittleEndian<quint32>(b.constData() + pos + 12);
                bytesPerSecond = qFromLittleEndian<quint32>(b.constData() + pos + 16);
            } else if (id == "data") {
                dataBytes = len;
                QVERIFY(quint64(pos) + 8 + len <= quint64(b.size()));
            }
            pos += 8 + len + (len & 1);
        }
        // These values stay 0 when their chunk is absent, so a missing format or data chunk fails
        // here.
        QCOMPARE(format, quint16(1)); // plain PCM
        QVERIFY(rate > 0 && bytesPerSecond > 0 && dataBytes > 0);
        const double seconds = double(dataBytes) / bytesPerSecond;
        QVERIFY2(seconds > 0.1 && seconds <= 1.0, qPrintable(QString::number(seconds)));
    }

    void tunes_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* n : {"wilucome.mid", "ballet.mid", "highreel.mid", "furelise2.mid", "duits.mid",
                              "singingrain.mid", "pipeswed.mid", "cooleys.mid"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void tunes()
    {
        QFETCH(QString, name);
        const double seconds = midiSeconds(readAll(data + QStringLiteral("/Geluid/") + name));
        // Also fails on the -1 of a missing or broken file.
        QVERIFY2(seconds >= 30.0, qPrintable(QStringLiteral("%1 s").arg(seconds)));
    }

    void midiLengthReaderCatchesShortAndBrokenFiles()
    {
        // One quarter note at 120 per minute: half a second; a truncated file does not parse.
        const QByteArray tune = QByteArray::fromHex("4d546864000000060000000100604d54726b0000000c00903c40"
                                                    "60803c4000ff2f00");
        // 0x60 ticks to the quarter and a note of 0x60 ticks: 96 * 500000 / 96 / 1e6 = 0.5. Cut by
        // 3 bytes, the track claims to end at 34 in a file of 31.
        QCOMPARE(midiSeconds(tune), 0.5);
        QCOMPARE(midiSeconds(tune.left(tune.size() - 3)), -1.0);
    }

    void helpText()
    {
        const QByteArray b = readAll(data + QStringLiteral("/Data/Help.txt"));
        QVERIFY(b.endsWith("\r\n"));
        // Equal counts mean that no carriage return or line feed stands alone.
        QCOMPARE(b.count('\r'), b.count("\r\n"));
        QCOMPARE(b.count('\n'), b.count("\r\n"));
        for (char undefined : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
            QVERIFY(!b.contains(undefined));
        QStringDecoder cp1252("windows-1252");
        QVERIFY(cp1252.isValid());
        const QStringList lines = QString(cp1252(b)).split(QStringLiteral("\r\n"));
        // Splitting "a\r\nb\r\n" gives a, b and an empty third item, which is not a line.
        const int count = lines.size() - 1; // after the last line end
        QVERIFY2(count >= 40 && count <= 120, qPrintable(QString::number(count)));
        const QFontMetrics fm(tk::arial(12, true));
        for (const QString& line : lines)
            QVERIFY2(fm.horizontalAdvance(line) <= 557, qPrintable(line));
    }

    void scoreFilesShipEmpty()
    {
        for (const char* f : {"/Data/scores1.dat", "/Data/scores2.dat"}) {
            QFile file(data + QLatin1String(f));
            // Needed beside the size, which QFile also gives as 0 for a file that does not exist.
            QVERIFY(file.exists());
            QCOMPARE(file.size(), 0);
        }
    }

    void usageAgreement()
    {
        const QString text = QString::fromUtf8(readAll(QStringLiteral(":/text/overeenkomst.txt")));
        // Counts decoded characters, not UTF-8 bytes.
        QVERIFY2(text.size() >= 4800 && text.size() <= 5600, qPrintable(QString::number(text.size())));
        QVERIFY(text.contains(QStringLiteral("freeware"), Qt::CaseInsensitive));
        QVERIFY(text.contains(QStringLiteral("Nederlands")));
    }
};

// Not the guiless main: QFontMetrics needs a GUI application object.
QTEST_MAIN(TstData)
#include "tst_data.moc"
