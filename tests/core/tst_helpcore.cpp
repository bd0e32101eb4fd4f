/*
 * Tests the arithmetic and the reading behind a help text that scrolls upward over a blue
 * gradient. The geometry tests cover the colour of a line by its height, the 18-unit pitch between
 * lines, the bands of the background and the tick at which the text starts again. The text tests
 * turn bytes into lines, first from memory with splitLines and then from disk with readLines, up
 * to the limits on lines and bytes. No test leans on another: each makes its own input, and files
 * live in a temporary folder of that test.
 */
#include "core/helpcore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace kk::help;

class TstHelpCore : public QObject {
    Q_OBJECT
private slots:
    void lineColour_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("k"); // red and green; -1 white, -2 black
        QTest::newRow("far below") << 400 << -1;
        QTest::newRow("245") << 245 << -1;
        QTest::newRow("244 capped") << 244 << -1;
        QTest::newRow("235 exactly 255") << 235 << -1;
        // From 31 up, red and green are 255 * y / 235, rounded and capped at 255: y = 234 gives
        // 253.9, so 254, and y = 31 gives 33.6, so 34. At 30 the line does not fade further but
        // turns black at once, blue included.
        QTest::newRow("234") << 234 << 254;
        QTest::newRow("117") << 117 << 127;
        QTest::newRow("47 exact 51") << 47 << 51;
        QTest::newRow("31") << 31 << 34;
        QTest::newRow("30") << 30 << -2;
        QTest::newRow("0") << 0 << -2;
        QTest::newRow("above the box") << -500 << -2;
    }
    void lineColour()
    {
        QFETCH(int, y);
        QFETCH(int, k);
        const Rgb expected = k == -1 ? Rgb{255, 255, 255} : k == -2 ? Rgb{0, 0, 0} : Rgb{k, k, 255};
        // Written in full because inside the class the plain name means this test method.
        const Rgb got = kk::help::lineColour(y);
        QCOMPARE(got.r, expected.r);
        QCOMPARE(got.g, expected.g);
        QCOMPARE(got.b, expected.b);
    }

    void lineTopHasPitch18()
    {
        QCOMPARE(lineTop(1, 277), qint64(295));
        // The last of 3000 lines stands at -54026 + 18 * 3000 = -26, the height at which
        // restartTick below expects the restart.
        QCOMPARE(lineTop(3000, -54026), qint64(-26));
        QCOMPARE(lineTop(2, 0) - lineTop(1, 0), qint64(18));
    }

    void gradientBands_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("indices");
        QTest::addColumn<QList<int>>("blues");
        // Pixels of the inner box: 5-pixel bands, blue 255 - k * 1275 / 277.
        QTest::newRow("pixels 557x277") << 557 << 277 << 56 << QList<int>{0, 1, 2, 3, 27, 55}
                                        << QList<int>{255, 250, 246, 241, 131, 2};
        // The background box keeps twips: 832 bands of a third of a pixel, down to black.
        QTest::newRow("twips 8355x4155") << 8355 << 4155 << 832 << QList<int>{0, 1, 2, 27, 55, 831}
                                         << QList<int>{255, 255, 254, 247, 238, 0};
        // Steps of 25.5: 229.5 goes up to 230 and 178.5 down to 178, both to the even neighbour.
        QTest::newRow("halves to even") << 100 << 50 << 11 << QList<int>{1, 2, 3, 10} << QList<int>{230, 204, 178, 0};
    }
    void gradientBands()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, count);
        QFETCH(QList<int>, indices);
        QFETCH(QList<int>, blues);
        const QList<Band> bands = kk::help::gradientBands(w, h);
        QCOMPARE(bands.size(), count);
        for (int n = 0; n < indices.size(); ++n) {
            const Band& b = bands.at(indices[n]);
            QCOMPARE(b.blue, blues[n]);
            // A band is 6 units high on a step of 5: band 1 runs from 4 to 10 and band 0 ends at
            // 5, so neighbours overlap and leave no gap.
            const int y = 5 * indices[n];
            QCOMPARE(b.left, -1);
            QCOMPARE(b.right, w);
            QCOMPARE(b.top, y - 1);
            QCOMPARE(b.bottom, y + 5);
        }
        // Falling all the way, never rising, and every unit of the height covered.
        QCOMPARE(bands.first().blue, 255);
        // Not 0, since a height that is no multiple of 5 ends just short of black, as 277 does.
        QVERIFY(bands.last().blue <= 2);
        for (int n = 1; n < bands.size(); ++n) {
            QVERIFY(bands[n].blue <= bands[n - 1].blue);
            QVERIFY(bands[n].top <= bands[n - 1].bottom);
        }
        QVERIFY(bands.last().bottom >= h);
    }

    void gradientOfNothing()
    {
        QVERIFY(kk::help::gradientBands(557, 0).isEmpty());
        // Sizes are rounded first: 4.4 gives the band at y = 0 only, 4.6 the bands at 0 and 5.
        QCOMPARE(kk::help::gradientBands(557.4, 4.4).size(), 1);
        QCOMPARE(kk::help::gradientBands(557.4, 4.6).size(), 2);
        QCOMPARE(kk::help::gradientBands(557.4, 4.6).first().right, 557);
    }

    // The tick in which the restart comes, found by running the offset down as the ticks do.
    void restartTick_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("h");
        QTest::newRow("1 line, 277") << 1 << 277;
        QTest::newRow("2 lines, 277") << 2 << 277;
        QTest::newRow("40 lines, 277") << 40 << 277;
        QTest::newRow("3000 lines, 277") << 3000 << 277;
        QTest::newRow("7 lines, 100") << 7 << 100;
    }
    void restartTick()
    {
        QFETCH(int, n);
        QFETCH(int, h);
        int restartTick = -1;
        // The bound lies 74 ticks past the expected restart, so a restart that never comes ends
        // the loop with -1 and fails the comparison below.
        for (int tick = 0; tick < 18 * n + h + 100 && restartTick < 0; ++tick) {
            const qint64 tekstTop = h - tick;
            for (int i = 1; i <= n; ++i) {
                // Every line is asked, not just the last: with 40 lines the first passes -26 long
                // before the end, and that must not restart the text.
                if (restarts(lineTop(i, tekstTop), i, n)) {
                    QCOMPARE(i, n); // only the last line starts the text again
                    QCOMPARE(tekstTop, -(18 * n + 26));
                    restartTick = tick;
                }
            }
        }
        // The text starts at h and rises one unit a tick until line n stands at -26: for 1 line
        // and 277 that is 18 + 277 + 26 = 321.
        QCOMPARE(restartTick, 18 * n + h + 26);
    }

    void splitLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("CR LF") << QByteArray("een\r\ntwee\r\n") << QStringList{"een", "twee"};
        QTest::newRow("CR only") << QByteArray("een\rtwee\r") << QStringList{"een", "twee"};
        QTest::newRow("LF only") << QByteArray("een\ntwee\n") << QStringList{"een", "twee"};
        QTest::newRow("mixed") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("no final line end") << QByteArray("een\r\ntwee") << QStringList{"een", "twee"};
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\r\nb\r\n") << QStringList{"a", "", "", "b"};
        QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
        // The first CR has no LF right after it and ends a line alone; the second pairs with its
        // LF. That leaves one empty line between a and b.
        QTest::newRow("CR CR LF is two ends") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("nothing trimmed") << QByteArray("  ruimte \t ") << QStringList{"  ruimte \t "};
        // The literal is broken after \xe1 because a hex escape takes every hex digit that
        // follows, and the a of "art" is one.
        QTest::newRow("cp1252") << QByteArray("\xe9\xe9n \x80 5, \x93k\xe1"
                                              "art\x94 \xeb") // één € 5, “káart” ë
                                << QStringList{QStringLiteral(u"één € 5, “káart” ë")};
    }
    void splitLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(kk::help::splitLines(bytes), lines);
    }

    void keepsTheFirst3000Lines_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("finalEnd");
        QTest::newRow("3000 with end") << 3000 << true;
        QTest::newRow("3000 without end") << 3000 << false;
        QTest::newRow("3001") << 3001 << true;
        QTest::newRow("3001 without end") << 3001 << false;
        QTest::newRow("5000") << 5000 << true;
    }
    void keepsTheFirst3000Lines()
    {
        QFETCH(int, written);
        QFETCH(bool, finalEnd);
        QByteArray bytes;
        for (int i = 1; i <= written; ++i) {
            bytes += "regel " + QByteArray::number(i);
            if (i < written || finalEnd)
                bytes += "\r\n";
        }
        const QStringList lines = kk::help::splitLines(bytes);
        QCOMPARE(lines.size(), 3000);
        QCOMPARE(lines.first(), QStringLiteral("regel 1"));
        QCOMPARE(lines.last(), QStringLiteral("regel 3000"));
    }

    void readLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Help.txt");
        QVERIFY(!kk::help::readLines(path).has_value()); // missing
        QVERIFY(QDir(dir.path()).mkdir("Help.txt"));
        QVERIFY(!kk::help::readLines(path).has_value()); // a folder, not a file
        // The folder must go first, or the file below could not be opened under the same name.
        QVERIFY(QDir(dir.path()).rmdir("Help.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Uitleg\r\nbij het spel\xa0!");
        f.close();
        const auto lines = kk::help::readLines(path);
        QVERIFY(lines.has_value());
        QCOMPARE(*lines, (QStringList{"Uitleg", QStringLiteral(u"bij het spel\u00a0!")}));
    }

    // A pipe in the file's place is not a help text and is not waited on; a huge file is read only
    // as far as the scrolling can show smoothly, and the log says it was cut.
    void readLinesOfOddFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Help.txt");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        ::alarm(60); // a read that waits for a writer ends the test instead of hanging it
        QVERIFY(!kk::help::readLines(path).has_value());
        ::alarm(0);
        // The pipe has to make way, so that the open below creates a plain file.
        QVERIFY(QFile::remove(path));

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray line(20 * 1024 * 1024, 'x'); // 20 MB without a line end
        QCOMPARE(f.write(line), line.size());
        f.close();
        // Must be set before the read. The test also fails if this warning does not come, so the
        // cut cannot pass unlogged.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^help text .*Help\\.txt cut after its first 131072 bytes$"));
        const auto lines = kk::help::readLines(path);
        QVERIFY(lines.has_value());
        QCOMPARE(lines->size(), 1);
        // One byte of Windows-1252 is one character, so the cut text has as many characters as the
        // bytes that were kept.
        QCOMPARE(lines->first().size(), kk::help::MaxBytes);
    }
};

QTEST_GUILESS_MAIN(TstHelpCore)
#include "tst_helpcore.moc"
