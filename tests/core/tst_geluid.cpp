/*
 * Tests how a sound is loaded by name from the folder Geluid under a given application folder. The
 * bytes come back as they are except for spaces at either end, and a name that yields no usable
 * file gives an empty array. The tests share one temporary application folder, so initTestCase
 * must make Geluid in it before writeSound can put a file there.
 */
#include "core/folders.h"
#include "core/geluid.h"
#include "support/namedpipe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TstGeluid : public QObject {
    Q_OBJECT
    QTemporaryDir m_app;

    // A failed check leaves only this helper, and the calling test runs on. WriteOnly empties a
    // file that exists, so the rows of loads can share one name; f closes on return, before the
    // caller reads.
    void writeSound(const QString& name, const QByteArray& bytes)
    {
        QFile f(m_app.path() + QStringLiteral("/Geluid/") + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Bytes 0..255 over and over, starting at `first`: no run of spaces at either end unless asked.
    static QByteArray pattern(int size, int first = 65)
    {
        QByteArray b(size, '\0');
        for (int i = 0; i < size; ++i)
            b[i] = char((first + i) % 256);
        return b;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.isValid());
        QVERIFY(QDir(m_app.path()).mkdir(QStringLiteral("Geluid")));
    }

    void loads_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray big = pattern(1500);
        // The last byte is (65 + 1499) % 256 = 28. Were it a space (32), trimming would shorten
        // the data and the row would fail.
        QVERIFY(big.back() != ' ');
        QTest::newRow("1500 bytes, whole") << big << big;
        QTest::newRow("under one chunk") << pattern(700) << pattern(700);
        QTest::newRow("exactly two chunks") << pattern(2048) << pattern(2048);
        QByteArray inner = pattern(1500);
        // Two spaces side by side in the middle must stay when those at the ends go.
        inner[600] = inner[601] = ' ';
        QTest::newRow("ends in three spaces") << inner + "   " << inner;
        QTest::newRow("spaces at the start") << "  " + inner << inner;
        // With chunks of 1024 bytes, as in the row of two chunks above, 1200 spaces run on into a
        // second one.
        QTest::newRow("only spaces") << QByteArray(1200, ' ') << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void loads()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, expected);
        writeSound(QStringLiteral("goed.wav"), file);
        const QByteArray data = kk::LaadGeluid(m_app.path(), QStringLiteral("goed.wav"));
        QCOMPARE(data.size(), expected.size());
        QCOMPARE(data, expected);
    }

    void missingFileGivesNothing()
    {
        QVERIFY(kk::LaadGeluid(m_app.path(), QStringLiteral("bestaatniet.wav")).isEmpty());
        // A folder under the sound's name cannot be read as a file.
        QVERIFY(QDir(m_app.path() + QStringLiteral("/Geluid")).mkdir(QStringLiteral("map.wav")));
        QVERIFY(kk::LaadGeluid(m_app.path(), QStringLiteral("map.wav")).isEmpty());
    }

    // Only a plain file of at most 8 MiB is a sound; anything else is no sound at all, and a pipe
    // is never waited on. A file of exactly 8 MiB is still read whole.
    void onlyAPlainFileOfSensibleSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("expectedSize");
        QTest::newRow("a named pipe") << "pipe" << 0;
        QTest::newRow("a device (a link to /dev/zero)") << "device" << 0;
        QTest::newRow("a folder") << "folder" << 0;
        QTest::newRow("8 MiB and one byte") << "over" << 0;
        QTest::newRow("exactly 8 MiB") << "at" << 8 * 1024 * 1024;
    }
    void onlyAPlainFileOfSensibleSize()
    {
        QFETCH(QString, kind);
        QFETCH(int, expectedSize);
        // The folder is shared by all rows, so each kind gets a name of its own.
        const QString name = QStringLiteral("vreemd-%1.wav").arg(kind);
        const QString path = m_app.path() + QStringLiteral("/Geluid/") + name;
        std::unique_ptr<kktest::NamedPipe> pipe;
        if (kind != QLatin1String("over") && kind != QLatin1String("at")) {
            QVERIFY(kktest::putOddFile(kind, path, pipe));
        } else {
            // The pattern ends in byte 64 at exactly 8 MiB and 65 one byte further, never a space,
            // so trimming cannot alter either size.
            writeSound(name, pattern(kind == QLatin1String("over") ? 8 * 1024 * 1024 + 1 : 8 * 1024 * 1024));
        }
        const QByteArray data = kk::LaadGeluid(m_app.path(), name);
        QCOMPARE(data.size(), expectedSize);
        if (pipe) {
            pipe->stop();
            QVERIFY2(!pipe->waitedOn(), "the pipe was waited on");
        }
    }

    void readsFromTheApplicationFolder()
    {
        writeSound(QStringLiteral("fout.wav"), "RIFF-app");
        QTemporaryDir elsewhere;
        QVERIFY(QDir(elsewhere.path()).mkdir(QStringLiteral("Geluid")));
        QFile other(elsewhere.path() + QStringLiteral("/Geluid/fout.wav"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("RIFF-cwd");
        other.close();
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        const QByteArray data = kk::LaadGeluid(m_app.path(), QStringLiteral("fout.wav"));
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave later tests in a folder that is removed with elsewhere.
        QDir::setCurrent(before);
        QCOMPARE(data, QByteArray("RIFF-app"));
    }
};

QTEST_GUILESS_MAIN(TstGeluid)
#include "tst_geluid.moc"
