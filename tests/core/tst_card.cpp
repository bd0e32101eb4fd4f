#include "core/card.h"
#include "core/marquee.h"

#include <QTest>
#include <cmath>

class TstCard : public QObject {
    Q_OBJECT
private slots:
    void cardFromFractions_data()
    {
        QTest::addColumn<float>("r1");
        QTest::addColumn<float>("r2");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("file");
        QTest::newRow("both zero") << 0.0f << 0.0f << "S"
                                   << "1"
                                   << "S1.gif";
        QTest::newRow("both largest below one") << kk::kLargestFraction << kk::kLargestFraction << "R"
                                                << "13"
                                                << "R13.gif";
        QTest::newRow("hearts ten") << 0.25f << 9.0f / 13.0f + 0.001f << "H"
                                    << "10"
                                    << "H10.gif";
        QTest::newRow("clubs twelve") << 0.5f << 11.0f / 13.0f + 0.001f << "K"
                                      << "12"
                                      << "K12.gif";
        QTest::newRow("just below clubs") << std::nextafter(0.5f, 0.0f) << 8.0f / 13.0f << "H"
                                          << "9"
                                          << "H9.gif";
    }
    void cardFromFractions()
    {
        QFETCH(float, r1);
        QFETCH(float, r2);
        QFETCH(QString, letter);
        QFETCH(QString, value);
        QFETCH(QString, file);
        const kk::Card c = kk::cardFromFractions(r1, r2);
        QCOMPARE(c.KleurLetter, letter);
        QCOMPARE(c.WaardeTekst, value);
        QCOMPARE(c.WaardeNummer, value.toInt());
        QCOMPARE(kk::faceFileName(c), file);
    }

    // The name a screen reader gives a card: the suit's word by its letter, then the value's.
    void cardName_data()
    {
        QTest::addColumn<int>("suit");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("S1") << 1 << 1 << "schoppen aas";
        QTest::newRow("H2") << 2 << 2 << "harten 2";
        QTest::newRow("K10") << 3 << 10 << "klaveren 10";
        QTest::newRow("R11") << 4 << 11 << "ruiten boer";
        QTest::newRow("H12") << 2 << 12 << "harten vrouw";
        QTest::newRow("S13") << 1 << 13 << "schoppen heer";
        QTest::newRow("K7") << 3 << 7 << "klaveren 7";
    }
    void cardName()
    {
        QFETCH(int, suit);
        QFETCH(int, value);
        QFETCH(QString, name);
        // Made the way a draw makes it, so the letter and the number agree as in the game.
        const kk::Card c = kk::cardFromFractions((suit - 1) / 4.0f + 0.01f, (value - 1) / 13.0f + 0.001f);
        QCOMPARE(c.KleurNummer, suit);
        QCOMPARE(c.WaardeNummer, value);
        QCOMPARE(kk::cardName(c), name);
        QCOMPARE(kk::newCardSentence(c), QStringLiteral("De nieuwe kaart is ") + name + u'.');
    }

    void singlePrecisionWouldOverflowTheSuit()
    {
        // The reason the sums are formed in double precision.
        const float single = kk::kLargestFraction * 4.0f + 1.0f;
        QCOMPARE(single, 5.0f);
        QCOMPARE(kk::cardFromFractions(kk::kLargestFraction, 0).KleurNummer, 4);
    }

    // 52,000 draws through the real generator, reseeded before each fraction as the game does.
    // Chi-square over the 52 cards with 51 degrees of freedom: the 0.9999 quantile is about 99.6,
    // so a sound generator fails this less than once in ten thousand runs; a generator whose
    // fractions follow the clock (equal fractions within one tick) is far beyond it.
    void drawsAreUniform_data()
    {
        QTest::addColumn<bool>("frozenClock");
        QTest::newRow("real clock") << false;
        QTest::newRow("clock that never moves") << true;
    }
    void drawsAreUniform()
    {
        QFETCH(bool, frozenClock);
        kk::ClockRandom rng(20261217u, frozenClock ? kk::ClockRandom::Clock([] { return std::uint64_t(42); })
                                                   : kk::ClockRandom::Clock());
        int counts[4][13] = {};
        const int draws = 52000;
        for (int i = 0; i < draws; ++i) {
            rng.Randomize();
            const float a = rng.Rnd();
            rng.Randomize();
            const float b = rng.Rnd();
            QVERIFY(a >= 0.0f && a < 1.0f && b >= 0.0f && b < 1.0f);
            const kk::Card c = kk::cardFromFractions(a, b);
            ++counts[c.KleurNummer - 1][c.WaardeNummer - 1];
        }
        const double expected = draws / 52.0;
        double chi2 = 0;
        for (auto& suit : counts)
            for (int n : suit)
                chi2 += (n - expected) * (n - expected) / expected;
        QVERIFY2(chi2 < 99.6, qPrintable(QStringLiteral("chi-square %1").arg(chi2)));
    }

    void marquee()
    {
        const QString title = QStringLiteral("  KAARTENKLIM  -  6  KAARTEN");
        QString t = kk::marqueeText(title);
        QCOMPARE(t.size(), 30 + title.size());
        t = kk::rotateLeft(t);
        QCOMPARE(t, QString(29, u' ') + title + u' ');
        QString full = kk::marqueeText(title);
        for (int i = 0; i < full.size(); ++i)
            t = kk::rotateLeft(t);
        QCOMPARE(kk::rotateLeft(QString()), QString());
        // After as many further ticks as the text has characters it is the one-tick text again.
        QCOMPARE(t, QString(29, u' ') + title + u' ');
    }
};

QTEST_GUILESS_MAIN(TstCard)
#include "tst_card.moc"
