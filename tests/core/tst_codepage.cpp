// Windows-1252 both ways: every byte read alike by Qt's codec and the C library's, and what the
// code page cannot hold written as '?'.
#include "core/codepage.h"

#include <QTest>

class TstCodePage : public QObject {
    Q_OBJECT
private slots:
    // The C library's converter stands in when Qt has no codec; both must read the same text.
    void bothCodecsAgree()
    {
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all += char(b);
        const QString qt = tk::decodeCp1252(all);
        const QString c = tk::decodeCp1252ByIconv(all);
        QCOMPARE(qt.size(), 255);
        QCOMPARE(c.size(), 255);
        const QList<int> undefined{0x81, 0x8D, 0x8F, 0x90, 0x9D};
        for (int b = 1; b < 256; ++b) {
            if (undefined.contains(b))
                continue;
            QCOMPARE(c.at(b - 1), qt.at(b - 1));
        }
        QCOMPARE(qt.at(0x80 - 1), QChar(0x20AC));
        QCOMPARE(qt.at(0xE9 - 1), QChar(0xE9));
        QCOMPARE(qt.at(0x9F - 1), QChar(0x178)); // Ÿ
    }

    void codePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("decoded"); // what the bytes read back as
        QTest::newRow("ascii") << QStringLiteral("Piet") << QByteArray("Piet") << QStringLiteral("Piet");
        QTest::newRow("accents and euro") << QStringLiteral("Zo\u00eb \u20ac \u0160") << QByteArray("Zo\xeb \x80 \x8a")
                                          << QStringLiteral("Zo\u00eb \u20ac \u0160");
        QTest::newRow("outside the code page")
            << QStringLiteral("a\u4e2db\U0001F600c") << QByteArray("a?b?c") << QStringLiteral("a?b?c");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'x' << QByteArray("?x") << QStringLiteral("?x");
    }
    void codePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);
        QCOMPARE(tk::encodeCp1252(text), bytes);
        QCOMPARE(tk::decodeCp1252(bytes), decoded);
    }
};

QTEST_GUILESS_MAIN(TstCodePage)
#include "tst_codepage.moc"
