// The rules of a turn without a screen: the outcome of a choice, the texts of its box, the total
// with its floor at 0, and where a series ends.
#include "core/turn.h"
#include "core/variant.h"
#include "support/scriptedrandom.h"

#include <QTest>

using kk::GuessResult;
using kk::Keuze;
using kk::Outcome;
using kk::Turn;

// Qt Test keeps row values as QVariant, so types used as columns have to be known to the meta-type
// system.
Q_DECLARE_METATYPE(kk::Keuze)
Q_DECLARE_METATYPE(kk::Outcome)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// A card of the given value (the suit does not count).
kk::Card card(int value)
{
    // Aims at the middle of one of 13 equal slices, so that float rounding cannot tip the card
    // into a neighbouring value: 7 gives 6.5 / 13 = 0.5.
    return kk::cardFromFractions(0.1f, (float(value) - 0.5f) / 13.0f);
}

} // namespace

// Plays turns by calling the rules directly. A series starts with NieuweReeks, which lays the base
// card; then each guess follows a stake and returns one result holding all that changed. Most
// tests hand in their cards, so the random source stays unused; the last one scripts the draws to
// check their order and number.
class TstTurnCore : public QObject {
    Q_OBJECT
private slots:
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
        // The second half of the outcome's name tells where the new card lies, not what was
        // chosen: the choice was Lager, the 5 is higher than the 4, so it is FoutHoger.
        QTest::newRow("FoutHoger") << 4 << Keuze::Lager << 5 << Outcome::FoutHoger << false << hoger;
        QTest::newRow("FoutLager") << 9 << Keuze::Hoger << 1 << Outcome::FoutLager << false << lager;
        // Equal cards lose whichever way the choice went, hence a row for each.
        QTest::newRow("KaartGelijk after Lager") << 7 << Keuze::Lager << 7 << Outcome::KaartGelijk << false << gelijk;
        QTest::newRow("KaartGelijk after Hoger") << 7 << Keuze::Hoger << 7 << Outcome::KaartGelijk << false << gelijk;
        QTest::newRow("lowest against highest") << 1 << Keuze::Lager << 13 << Outcome::FoutHoger << false << hoger;
        QTest::newRow("highest against lowest") << 13 << Keuze::Hoger << 1 << Outcome::FoutLager << false << lager;
    }
    void outcomes()
    {
        QFETCH(int, oldValue);
        QFETCH(Keuze, keuze);
        QFETCH(int, newValue);
        QFETCH(Outcome, outcome);
        QFETCH(bool, goed);
        QFETCH(QString, line3);

        kktest::ScriptedRandom noDraws; // every card is given
        Turn t(6, noDraws);
        // The base card must be there before the guess, as it is what the new card is compared
        // with. A total of 10 and a stake of 4 keep a loss clear of the floor: 14 when right, 6
        // when wrong.
        t.NieuweReeks(card(oldValue));
        t.stake(4);
        t.setScore(10);
        const std::optional<GuessResult> r = t.guess(keuze, card(newValue));
        // The result is optional, as a guess without a choice gives none, so it is checked before
        // it is used.
        QVERIFY(r);
        const std::optional<Outcome> o = r->outcome;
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
        // Splitting on CR LF checks the line ends and the blank lines along with the words.
        QCOMPARE(kk::outcomeMessage(*o, r->inzet).split(QStringLiteral("\r\n")), expected);

        // One result says it all: the card, its slot, the stake, the new total, the series.
        QCOMPARE(r->card.WaardeNummer, newValue);
        // The base card takes no slot number here: the first guessed card goes in slot 1, and the
        // position then moves on to 2.
        QCOMPARE(r->slot, 1);
        QCOMPARE(r->inzet, qint16(4));
        QCOMPARE(r->total, goed ? 14.0 : 6.0);
        QVERIFY(!r->seriesEnded);
        QCOMPARE(r->beurtAfter, qint16(1));
        QCOMPARE(t.score(), std::optional<double>(goed ? 14 : 6));
        // The new card is the base of the next guess, in the next slot.
        QCOMPARE(t.oudeWaarde(), double(newValue));
        QCOMPARE(t.kaartPositie(), qint16(2));
    }

    void noChoiceHasNoOutcome()
    {
        // Tried with the new card higher and lower, so the empty result cannot depend on the
        // cards.
        QVERIFY(!kk::VergelijkKaarten(Keuze::Geen, 3, 9));
        QVERIFY(!kk::VergelijkKaarten(Keuze::Geen, 9, 3));
    }

    void scoreNeverGoesBelowZero_data()
    {
        // An empty optional is the total before anything was scored. It counts as 0: a win of 3
        // makes 3, and a loss of 5 makes 0.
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
        QTest::newRow("loss larger than the total")
            << std::optional<double>(2.0) << 5 << Outcome::FoutHoger << 0.0 << "Je totaal wordt verlaagd met 5 punten.";
        // An equal card costs the stake like any other wrong guess, here exactly down to 0.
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
        // Index 4 is the line about the total. It names the full stake even when the floor takes
        // less: from 2 points with a stake of 5 only 2 are lost, yet the text says 5.
        QCOMPARE(kk::outcomeMessage(outcome, qint16(inzet)).split(QStringLiteral("\r\n"))[4], line5);
    }

    void seriesEndsOnItsLastGuessOnly_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("6 cards: the fifth guess") << 1;
        QTest::newRow("10 cards: the ninth guess") << 2;
    }
    void seriesEndsOnItsLastGuessOnly()
    {
        QFETCH(int, code);
        // The first card is given, so a series has one guess fewer than it has cards: 6 cards make
        // 5 guesses, 10 make 9.
        const int cards = kk::variant(code).cards;
        kktest::ScriptedRandom noDraws; // every card is given
        Turn t(cards, noDraws);
        t.restart();
        t.NieuweReeks(card(1));
        QCOMPARE(t.beurt(), qint16(1));
        QCOMPARE(t.kaartPositie(), qint16(1));
        // Each card is one higher than the last, starting from 1, so Hoger wins throughout. The
        // longest series ends at 10, within the 13 values.
        for (int i = 1; i <= cards - 1; ++i) {
            t.stake(2);
            const std::optional<GuessResult> r = t.guess(Keuze::Hoger, card(1 + i));
            QVERIFY(r);
            QCOMPARE(r->outcome, Outcome::GoedHoger);
            QCOMPARE(r->slot, i);
            QCOMPARE(r->seriesEnded, i == cards - 1);
            // The guess that ends a series is written with the next series' number.
            QCOMPARE(r->beurtAfter, qint16(i == cards - 1 ? 2 : 1));
            // Even after the last guess the turn still reports series 1. Only the result carries
            // the 2; the turn's own number goes up when NieuweReeks lays the next first card.
            QCOMPARE(t.beurt(), qint16(1));
        }
        // Each win adds the stake of 2, so the total is 10 for 6 cards and 18 for 10.
        QCOMPARE(t.scoreOrZero(), 2.0 * (cards - 1));
        QCOMPARE(kk::endOfSeriesMessage(t.scoreOrZero()),
                 QStringLiteral("Deze reeks kaarten is ten einde.\r\nJe hebt in totaal %1 punten behaald.\r\n\r\n"
                                "Probeer de volgende reeks eens !")
                     .arg(2 * (cards - 1)));
        // The next series: its number goes up, its first card is the new base, the total runs on.
        t.NieuweReeks(card(9));
        QCOMPARE(t.beurt(), qint16(2));
        QCOMPARE(t.kaartPositie(), qint16(1));
        QCOMPARE(t.oudeWaarde(), 9.0);
        QCOMPARE(t.scoreOrZero(), 2.0 * (cards - 1));
        // A new game (the settings closed) numbers the series from 1 again and keeps the total.
        t.restart();
        // After a restart the number is 1 only once a new series has begun, so NieuweReeks comes
        // before the check.
        t.NieuweReeks(card(4));
        QCOMPARE(t.beurt(), qint16(1));
        QCOMPARE(t.scoreOrZero(), 2.0 * (cards - 1));
    }

    // The turn draws its cards from the source it was handed, suit first, then value; no choice
    // draws nothing and changes nothing.
    void cardsComeFromTheTurnsSource()
    {
        kktest::ScriptedRandom source;
        // Two fractions make a card. For the 8 the value fraction is 7.5 / 13, the middle of its
        // slice, as in card() above.
        source.fractions << 0.3f << (8 - 0.5f) / 13.0f;  // harten 8
        source.fractions << 0.9f << (12 - 0.5f) / 13.0f; // ruiten 12
        Turn t(6, source);
        // Without a card as argument NieuweReeks draws one itself, which uses up the first two
        // fractions.
        const kk::Card first = t.NieuweReeks();
        QCOMPARE(first.KleurLetter, QStringLiteral("H"));
        QCOMPARE(first.WaardeNummer, 8);
        QCOMPARE(t.oudeWaarde(), 8.0);
        t.stake(3);
        QVERIFY(!t.guess(Keuze::Geen));
        // The two fractions for the second card are still there, so the refused guess drew
        // nothing. The stake stays in force for the real guess below.
        QCOMPARE(source.fractions.size(), 2);
        QCOMPARE(t.kaartPositie(), qint16(1));
        const std::optional<GuessResult> r = t.guess(Keuze::Hoger);
        QVERIFY(r);
        QCOMPARE(r->card.KleurLetter, QStringLiteral("R"));
        QCOMPARE(r->card.WaardeNummer, 12);
        QCOMPARE(r->outcome, Outcome::GoedHoger);
        // No total was set, so the win counts from 0: 0 + 3.
        QCOMPARE(r->total, 3.0);
        // An empty list shows that the two cards took exactly four draws.
        QVERIFY(source.fractions.isEmpty());
    }
};

// The rules need no window, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TstTurnCore)
#include "tst_turncore.moc"
