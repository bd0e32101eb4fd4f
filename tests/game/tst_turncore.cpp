// The rules of a turn without a screen: the outcome of a choice, the texts of its box, the total
// with its floor at 0, and where a series ends.
#include "game/turn.h"
#include "game/variant.h"

#include <QTest>

using kk::Keuze;
using kk::Outcome;
using kk::Turn;

// Makes these types known to Qt's meta-type system, so that they can be columns of a data table
// and be read back with QFETCH.
Q_DECLARE_METATYPE(kk::Keuze)
Q_DECLARE_METATYPE(kk::Outcome)
Q_DECLARE_METATYPE(std::optional<double>)

class TstTurnCore : public QObject {
    Q_OBJECT
private slots:
    // An outcome's name joins the verdict to where the card went, not to what was chosen: 4, then
    // 5 with Lager is FoutHoger, and its text says HOGER. Equal cards lose whichever way was
    // guessed.
    void outcomes_data()
    {
        QTest::addColumn<int>("oldValue");
        QTest::addColumn<Keuze>("keuze");
        QTest::addColumn<int>("newValue");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("goed");
        QTest::addColumn<QString>("line3");
        const QString lager = QStringLiteral("Deze kaart is LAGER dan de vorige.");
        const QString hoger = QStringLiteral("Deze kaart is HOGER dan de vorige.");
        const QString gelijk = QStringLiteral("Deze kaart is GELIJK aan de vorige.");
        QTest::newRow("GoedLager") << 9 << Keuze::Lager << 4 << Outcome::GoedLager << true << lager;
        QTest::newRow("GoedHoger") << 4 << Keuze::Hoger << 13 << Outcome::GoedHoger << true << hoger;
        QTest::newRow("FoutHoger") << 4 << Keuze::Lager << 5 << Outcome::FoutHoger << false << hoger;
        QTest::newRow("FoutLager") << 9 << Keuze::Hoger << 1 << Outcome::FoutLager << false << lager;
        QTest::newRow("KaartGelijk after Lager") << 7 << Keuze::Lager << 7 << Outcome::KaartGelijk << false << gelijk;
        QTest::newRow("KaartGelijk after Hoger") << 7 << Keuze::Hoger << 7 << Outcome::KaartGelijk << false << gelijk;
        QTest::newRow("lowest against highest") << 1 << Keuze::Lager << 13 << Outcome::FoutHoger << false << hoger;
        QTest::newRow("highest against lowest") << 13 << Keuze::Hoger << 1 << Outcome::FoutLager << false << lager;
    }
    // Takes one guess through the whole order of a turn: start a series, stake, guess, settle,
    // move to the next card. Guessing only yields the outcome; the total changes when it is
    // settled.
    void outcomes()
    {
        QFETCH(int, oldValue);
        QFETCH(Keuze, keuze);
        QFETCH(int, newValue);
        QFETCH(Outcome, outcome);
        QFETCH(bool, goed);
        QFETCH(QString, line3);

        Turn t(6);
        t.NieuweReeks(oldValue);
        t.stake(4);
        // The result is optional because a guess may have no outcome; it is checked before being
        // dereferenced.
        const std::optional<Outcome> o = t.guess(keuze, newValue);
        QVERIFY(o);
        QCOMPARE(*o, outcome);
        QCOMPARE(kk::isGoed(*o), goed);
        QCOMPARE(kk::outcomeTitle(*o), goed ? QStringLiteral("PRIMA !") : QStringLiteral("OEPS !"));
        const QStringList expected = {
            goed ? QStringLiteral("Je keuze is GOED !") : QStringLiteral("Je keuze is FOUT !"),
            QString(),
            line3,
            QString(),
            (goed ? QStringLiteral("Je totaal wordt verhoogd met ") : QStringLiteral("Je totaal wordt verlaagd met ")) +
                QStringLiteral("4 punten."),
            QString(),
            QStringLiteral("Probeer de volgende kaart eens."),
        };
        // Splitting on CR LF keeps the blank lines, so the seven entries also fix the spacing of
        // the box.
        QCOMPARE(kk::outcomeMessage(*o, t.Inzet()).split(QStringLiteral("\r\n")), expected);

        // Starting from 10 with a stake of 4, a win gives 14 and a loss 6, so the floor at 0 plays
        // no part here.
        t.setScore(10);
        t.settle(*o);
        QCOMPARE(t.Score(), std::optional<double>(goed ? 14 : 6));
        // The new card is the base of the next guess, in the next slot.
        QVERIFY(!t.VolgendeKaart());
        QCOMPARE(t.OudeWaarde(), double(newValue));
        QCOMPARE(t.KaartPositie(), qint16(2));
        QVERIFY(!t.NieuweWaarde());
    }

    void noChoiceHasNoOutcome()
    {
        // Tried with the values both ways round, so neither a rise nor a fall is taken for a guess
        // when nothing was chosen.
        QVERIFY(!kk::VergelijkKaarten(Keuze::Geen, 3, 9));
        QVERIFY(!kk::VergelijkKaarten(Keuze::Geen, 9, 3));
    }

    // An empty total counts as 0: a win of 3 gives 3, a loss of 5 stays at 0. Equal cards are a
    // loss here too, so 5 less 5 gives 0.
    void scoreNeverGoesBelowZero_data()
    {
        QTest::addColumn<std::optional<double>>("before");
        QTest::addColumn<int>("inzet");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<double>("after");
        QTest::addColumn<QString>("line5");
        QTest::newRow("first win from the empty total")
            << std::optional<double>() << 3 << Outcome::GoedHoger << 3.0 << "Je totaal wordt verhoogd met 3 punten.";
        QTest::newRow("first loss from the empty total")
            << std::optional<double>() << 5 << Outcome::FoutHoger << 0.0 << "Je totaal wordt verlaagd met 5 punten.";
        QTest::newRow("loss from 0") << std::optional<double>(0.0) << 1 << Outcome::FoutHoger << 0.0
                                     << "Je totaal wordt verlaagd met 1 punten.";
        // The text names the full stake even when less can be taken off: 2 less 5 stops at 0, yet
        // the line says 5.
        QTest::newRow("loss larger than the total")
            << std::optional<double>(2.0) << 5 << Outcome::FoutHoger << 0.0 << "Je totaal wordt verlaagd met 5 punten.";
        QTest::newRow("loss equal to the total") << std::optional<double>(5.0) << 5 << Outcome::KaartGelijk << 0.0
                                                 << "Je totaal wordt verlaagd met 5 punten.";
        QTest::newRow("loss smaller than the total")
            << std::optional<double>(7.0) << 5 << Outcome::FoutLager << 2.0 << "Je totaal wordt verlaagd met 5 punten.";
    }
    void scoreNeverGoesBelowZero()
    {
        QFETCH(std::optional<double>, before);
        QFETCH(int, inzet);
        QFETCH(Outcome, outcome);
        QFETCH(double, after);
        QFETCH(QString, line5);
        QCOMPARE(kk::scoreAfter(before, outcome, qint16(inzet)), after);
        // Index 4 is the line about the total, after the verdict, a blank, the comparison and
        // another blank.
        QCOMPARE(kk::outcomeMessage(outcome, qint16(inzet)).split(QStringLiteral("\r\n"))[4], line5);
    }

    // The first card is only the base, so a series of n cards has n - 1 guesses: 5 for 6 cards, 9
    // for 10.
    void seriesEndsOnItsLastGuessOnly_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("6 cards: the fifth guess") << 1;
        QTest::newRow("10 cards: the ninth guess") << 2;
    }
    void seriesEndsOnItsLastGuessOnly()
    {
        QFETCH(int, code);
        const int cards = kk::variant(code).cards;
        Turn t(cards);
        // Starting a series raises its number, so the restart comes first to make this one number
        // 1.
        t.restart();
        t.NieuweReeks(1);
        QCOMPARE(t.Beurt(), qint16(1));
        QCOMPARE(t.KaartPositie(), qint16(1));
        // The base starts at 1 and each new card is one higher, so Hoger wins every time. With 10
        // cards the last value is 10, still within a suit.
        for (int i = 1; i <= cards - 1; ++i) {
            t.stake(2);
            const std::optional<Outcome> o = t.guess(Keuze::Hoger, 1 + i);
            QCOMPARE(o, std::optional<Outcome>(Outcome::GoedHoger));
            t.settle(*o);
            // This call does more than report the end: it makes the new card the base for the next
            // guess, so it must run exactly once per turn. For 6 cards it is true only at i = 5.
            QCOMPARE(t.VolgendeKaart(), i == cards - 1);
        }
        // Two points per guess make 10 for 6 cards and 18 for 10. The total is a double, but the
        // message must show it without decimals.
        QCOMPARE(t.scoreOrZero(), 2.0 * (cards - 1));
        QCOMPARE(kk::endOfSeriesMessage(t.scoreOrZero()),
                 QStringLiteral("Deze reeks kaarten is ten einde.\r\nJe hebt in totaal %1 punten behaald.\r\n\r\n"
                                "Probeer de volgende reeks eens !")
                     .arg(2 * (cards - 1)));
        // The next series: its number goes up, its first card is the new base, the total runs on.
        t.NieuweReeks(9);
        QCOMPARE(t.Beurt(), qint16(2));
        QCOMPARE(t.KaartPositie(), qint16(1));
        QCOMPARE(t.OudeWaarde(), 9.0);
        QCOMPARE(t.scoreOrZero(), 2.0 * (cards - 1));
        // A new game (the settings closed) numbers the series from 1 again and keeps the total.
        t.restart();
        t.NieuweReeks(4);
        QCOMPARE(t.Beurt(), qint16(1));
        QCOMPARE(t.scoreOrZero(), 2.0 * (cards - 1));
    }

    // Without a guess in between, the next card is compared with 0: the box of the new card's
    // value was emptied.
    void nextCardWithoutAGuessComparesWithZero()
    {
        Turn t(6);
        t.NieuweReeks(8);
        // The position still moves from 1 to 2; only the base is lost, as there was no new value
        // to take over.
        QVERIFY(!t.VolgendeKaart());
        QCOMPARE(t.OudeWaarde(), 0.0);
        QCOMPARE(t.KaartPositie(), qint16(2));
    }
};

// These rules need no window, so the test runs on a plain core application and needs no display.
QTEST_GUILESS_MAIN(TstTurnCore)
#include "tst_turncore.moc"
