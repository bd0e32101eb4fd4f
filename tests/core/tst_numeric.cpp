/*
 * Checks how doubles become text and text becomes doubles, and how file paths are put together.
 * For the two conversions Qt Test runs the _data method first and then the method of the same name
 * once per row, with the columns fetched by name. The path checks compare whole strings and need
 * no table.
 */
#include "core/folders.h"
#include "core/numeric.h"

#include <QTest>
#include <limits>

class TstNumeric : public QObject {
    Q_OBJECT
private slots:
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0";
        // Negative zero equals zero but keeps its sign bit, which plain formatting can print.
        QTest::newRow("-0") << -0.0 << "0";
        QTest::newRow("3") << 3.0 << "3";
        QTest::newRow("120") << 120.0 << "120";
        QTest::newRow("1e21 as digits") << 1e21 << "1000000000000000000000";
        QTest::newRow("2.5") << 2.5 << "2.5";
        QTest::newRow("0.1 shortest") << 0.1 << "0.1";
        QTest::newRow("negative") << -7.0 << "-7";
        QTest::newRow("largest") << std::numeric_limits<double>::max()
                                 << QString::number(std::numeric_limits<double>::max(), 'f', 0);
        // Infinity has no digits to write, so it shares the text of the largest double.
        QTest::newRow("infinity clamps") << std::numeric_limits<double>::infinity()
                                         << QString::number(std::numeric_limits<double>::max(), 'f', 0);
        QTest::newRow("NaN is 0") << std::numeric_limits<double>::quiet_NaN() << "0";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(tk::formatNumber(value), text);
    }

    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("one digit") << "3" << 3.0;
        QTest::newRow("two digits") << "13" << 13.0;
        QTest::newRow("number then letters") << "12abc" << 12.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("lone minus") << "-" << 0.0;
        QTest::newRow("leading space is not a number") << " 7" << 0.0;
        QTest::newRow("negative") << "-4" << -4.0;
        QTest::newRow("fraction") << "2.5 punten" << 2.5;
        QTest::newRow("trailing point") << "12." << 12.0;
        QTest::newRow("leading zeros") << "007" << 7.0;
        QTest::newRow("digits after space ignored") << "1 2" << 1.0;
        QTest::newRow("comma is not a decimal point") << "3,5" << 3.0;
        // Below the smallest double: 0, never the saturation of a number too large.
        QTest::newRow("too small for a double") << QStringLiteral("0.") + QString(400, u'0') + u'1' << 0.0;
        // No digit stands between the minus and the point. A result of -0.0 would pass too, as it
        // equals 0.0.
        QTest::newRow("too small, negative") << QStringLiteral("-.") + QString(400, u'0') + u'7' << 0.0;
        // This is 10 to the power -321, below the smallest normal double (about 2.2e-308) but
        // still representable, so it must not become 0.
        QTest::newRow("subnormal") << QStringLiteral("0.") + QString(320, u'0') + u'1' << 1e-321;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(tk::Val(text), value);
    }

    void hugeNumbersSaturate()
    {
        // 400 nines exceed the largest double, about 1.8e308. The negative end is lowest(),
        // because min() is the smallest positive normal double.
        const QString huge = QString(400, u'9');
        QCOMPARE(tk::Val(huge), std::numeric_limits<double>::max());
        QCOMPARE(tk::Val(u'-' + huge), std::numeric_limits<double>::lowest());
    }

    void programFolderHasNoTrailingSeparator()
    {
        QCOMPARE(tk::programFolder(), QCoreApplication::applicationDirPath());
        QVERIFY(!tk::programFolder().endsWith(u'/'));
        // The base already ends in a slash, and the join must not double it.
        QCOMPARE(
            tk::joinPath(QStringLiteral("/tmp/kk-test/"), {QStringLiteral("Beeld"), QStringLiteral("speelkaartA.gif")}),
            QStringLiteral("/tmp/kk-test/Beeld/speelkaartA.gif"));
    }

    void joinKeepsCase()
    {
        QCOMPARE(tk::joinPath(QStringLiteral("/a/"), {QStringLiteral("Geluid"), QStringLiteral("Cooleys.MID")}),
                 QStringLiteral("/a/Geluid/Cooleys.MID"));
    }
};

// This main creates a QCoreApplication, which applicationDirPath() needs, and no GUI.
QTEST_GUILESS_MAIN(TstNumeric)
#include "tst_numeric.moc"
