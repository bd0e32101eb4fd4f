/*
 * Plays the guessing game through its real buttons and keys and checks what the player sees
 * against the model behind it. A typical test builds a Game, queues cards, calls open(), then
 * stakes and guesses, either with play() or by clicking a stake button and then cmdLager or
 * cmdHoger. Message boxes and sounds are recorded, so a test can read them after the guess, or
 * look at the screen during an open box through onCall. Order matters: a card queued before open()
 * lies face up at the start, and later ones answer guesses or start the next series.
 */
#include "gamefixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace kktest;

// Qt Test runs the private slots as tests. A slot with the suffix _data first fills the rows for
// its namesake, which then runs once per row. Each test body makes its own Game, and the class
// itself keeps no state between them.
class TstTurn : public QObject {
    Q_OBJECT
private slots:
    // Stake buttons count from 0 and points from 1, so cmdInzet[2] stakes 3. A stake locks the
    // stake buttons but leaves them visible, and brings up both guess buttons with their prompt.
    void stakeShowsTheChoice()
    {
        Game g(1);
        g.open();
        g.screen->ui().cmdInzet[2]->click();
        kk::GameScreen* s = g.screen;
        QCOMPARE(s->model().turn().inzet(), qint16(3));
        QCOMPARE(s->ui().lblInzet->caption(), QStringLiteral("Je hebt nu 3 punten ingezet."));
        for (tk::Button* b : s->ui().cmdInzet)
            QVERIFY(b->isVisible() && !b->isEnabled());
        QVERIFY(s->ui().lblInzet->isVisible() && s->ui().lblKiezen->isVisible());
        QCOMPARE(s->ui().lblKiezen->caption(), QStringLiteral("Kies nu tussen 'lager' of 'hoger'.."));
        QVERIFY(s->ui().cmdLager->isVisible() && s->ui().cmdLager->isEnabled());
        QVERIFY(s->ui().cmdHoger->isVisible() && s->ui().cmdHoger->isEnabled());
        // The guess has to be finished before a second stake is possible, because the stake
        // buttons stay disabled until then. The card is queued first, since the click on cmdHoger
        // draws it.
        g.rng.card('H', 13);
        s->ui().cmdHoger->click();
        g.screen->ui().cmdInzet[0]->click();
        QCOMPARE(s->ui().lblInzet->caption(), QStringLiteral("Je hebt nu 1 punten ingezet."));
    }

    // Three rows for each of the two variants. The stake is not a column: the test body always
    // stakes 4 points.
    void outcomes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("oldValue");
        QTest::addColumn<char>("button");
        QTest::addColumn<char>("newSuit");
        QTest::addColumn<int>("newValue");
        QTest::addColumn<bool>("goed");
        QTest::addColumn<QString>("line3");
        for (int code : {1, 2}) {
            // The suffix keeps the row names apart, as both variants use the same three base
            // names.
            const QByteArray v = code == 1 ? " (6)" : " (10)";
            const QString lager = QStringLiteral("Deze kaart is LAGER dan de vorige.");
            const QString gelijk = QStringLiteral("Deze kaart is GELIJK aan de vorige.");
            // The outcomes' rules are in the core's tests; here each button and each kind of box once.
            QTest::newRow("GoedLager" + v) << code << 9 << 'L' << 'H' << 4 << true << lager;
            // line3 tells how the new card compares, not which button was pressed: 1 after 9 is
            // LAGER, and so the guess Hoger is wrong.
            QTest::newRow("FoutLager" + v) << code << 9 << 'H' << 'K' << 1 << false << lager;
            // An equal card loses: 7 after 7 costs the stake.
            QTest::newRow("KaartGelijk after Hoger" + v) << code << 7 << 'H' << 'R' << 7 << false << gelijk;
        }
    }
    // Starts from 10 points so that both a win (14) and a loss (6) of 4 points stay clear of the
    // floor at 0.
    void outcomes()
    {
        QFETCH(int, code);
        QFETCH(int, oldValue);
        QFETCH(char, button);
        QFETCH(char, newSuit);
        QFETCH(int, newValue);
        QFETCH(bool, goed);
        QFETCH(QString, line3);

        Game g(code);
        g.rng.card('S', oldValue); // a different suit from most new cards: only values count
        g.open();
        kk::GameScreen* s = g.screen;
        s->setScore(10);
        // The caption is set along with the model's score because the callback below reads the
        // label while the box is open.
        s->ui().lblScore->setCaption(QStringLiteral("10"));

        // The mark is noted during the box, since it is hidden again by the time play() returns.
        bool markShown = false, markIsGoed = false;
        // Runs while the message box is open. A failing QCOMPARE in here only returns from the
        // lambda by default: the test is marked as failed, but its body runs on.
        g.env.dialogs.onCall = [&](const DialogCall&) {
            markShown = s->ui().imgControle->isVisible();
            markIsGoed = s->ui().imgControle->picture().path == s->ui().imgGoed->picture().path;
            // The score changes only after the box is closed.
            QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("10"));
        };
        // Button index 3 is a stake of 4 points.
        g.play(3, button, newSuit, newValue);

        const auto msgs = g.env.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs[0].style, 64);
        QCOMPARE(msgs[0].title, goed ? QStringLiteral("PRIMA !") : QStringLiteral("OEPS !"));
        const QStringList lines = msgs[0].prompt.split(QStringLiteral("\r\n"));
        // split() keeps empty parts, so the blank lines appear as empty strings. Comparing the
        // whole list also catches a line too many or too few.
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
        QCOMPARE(lines, expected);
        QVERIFY(markShown);
        QCOMPARE(markIsGoed, goed);
        QCOMPARE(g.sound.played.size(), 1);
        QCOMPARE(g.sound.played[0], goed ? s->geluid(true) : s->geluid(false));
        QCOMPARE(s->ui().lblScore->caption(), goed ? QStringLiteral("14") : QStringLiteral("6"));
        // The new card lies in the second slot and is the base of the next guess.
        QCOMPARE(s->ui().imgKaart[1]->picture().path.section(u'/', -1),
                 QString(QChar::fromLatin1(newSuit)) + QString::number(newValue) + QStringLiteral(".gif"));
        QCOMPARE(s->model().turn().oudeWaarde(), double(newValue));
        QCOMPARE(s->model().turn().oudeWaarde(), double(newValue));
        // kaartPositie counts from 1 and imgKaart from 0, so position 2 is the card in
        // imgKaart[1].
        QCOMPARE(s->model().turn().kaartPositie(), qint16(2));
        // Back to staking.
        QVERIFY(!s->ui().imgControle->isVisible());
        for (tk::Button* b : s->ui().cmdInzet)
            QVERIFY(b->isEnabled());
        QVERIFY(!s->ui().cmdLager->isVisible() && !s->ui().cmdHoger->isVisible());
        // Hidden, yet enabled again: the button that was not pressed is disabled during the box,
        // and would stay dead in the next round if it were not restored.
        QVERIFY(s->ui().cmdLager->isEnabled() && s->ui().cmdHoger->isEnabled());
        QVERIFY(!s->ui().lblInzet->isVisible() && !s->ui().lblKiezen->isVisible());
    }

    void scoreNeverGoesBelowZero_data()
    {
        // An invalid QVariant means that no score is set at all, which a plain number could not
        // tell apart from a score of 0.
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<int>("stakeIndex");
        QTest::addColumn<char>("button");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("line5");
        // The floor's rules are in the core's tests; here the total's caption and the box.
        QTest::newRow("first win from the empty total") << QVariant() << 2 << 'H' << "3"
                                                        << "Je totaal wordt verhoogd met 3 punten.";
        // 2 - 5 stops at 0, while the box still names the full stake of 5 and not the 2 points
        // really lost.
        QTest::newRow("loss larger than the total") << QVariant(2.0) << 4 << 'L' << "0"
                                                    << "Je totaal wordt verlaagd met 5 punten.";
    }
    void scoreNeverGoesBelowZero()
    {
        QFETCH(QVariant, before);
        QFETCH(int, stakeIndex);
        QFETCH(char, button);
        QFETCH(QString, after);
        QFETCH(QString, line5);
        Game g(1);
        g.rng.card('H', 6);
        g.open();
        // Skipped for the first row, so that the win is added to the total as open() leaves it.
        if (before.isValid())
            g.screen->setScore(before.toDouble());
        g.play(stakeIndex, button, 'S', 10); // higher: Hoger wins, Lager loses
        QCOMPARE(g.screen->ui().lblScore->caption(), after);
        // Part 4 of the prompt is the line with the points, after the verdict, a blank, the card's
        // line and another blank.
        QCOMPARE(g.env.dialogs.messages()[0].prompt.split(QStringLiteral("\r\n"))[4], line5);
    }

    // While the outcome is shown, the pressed button stays enabled and visible and the other one
    // is disabled.
    void buttonsWhileTheOutcomeIsOpen()
    {
        Game g(1);
        g.rng.card('S', 8);
        g.open();
        // Each flag starts at the opposite of what is expected, so the test also fails if the
        // callback never runs.
        bool lagerEnabled = false, hogerEnabled = true, lagerVisible = false;
        g.env.dialogs.onCall = [&](const DialogCall&) {
            lagerEnabled = g.screen->ui().cmdLager->isEnabled();
            lagerVisible = g.screen->ui().cmdLager->isVisible();
            hogerEnabled = g.screen->ui().cmdHoger->isEnabled();
        };
        g.play(0, 'L', 'H', 3);
        QVERIFY(lagerEnabled && lagerVisible);
        QVERIFY(!hogerEnabled);
    }

    void seriesEndsOnItsLastGuessOnly_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("6 cards: the fifth guess") << 1;
        QTest::newRow("10 cards: the ninth guess") << 2;
    }
    // Plays one whole series with right guesses and then a second with wrong ones, to check where
    // a series ends, what the new one starts with and that the total carries over.
    void seriesEndsOnItsLastGuessOnly()
    {
        QFETCH(int, code);
        // The first card is given, so there is one guess fewer than there are cards: 5 for 6
        // cards, 9 for 10.
        const int guesses = kk::variant(code).cards - 1;
        Game g(code);
        g.rng.card('S', 1);
        g.open();
        // Always a right guess of 2 points: value climbs 2, 3, 4, ...
        for (int i = 1; i <= guesses; ++i) {
            // Guess i gets value 1 + i after a card of value i, so Hoger is right each time. On
            // the last guess the next series' first card must already be queued behind it, because
            // the same click draws both.
            g.rng.card('K', 1 + i);
            if (i == guesses)
                g.rng.card('H', 9); // the first card of the next series
            g.screen->ui().cmdInzet[1]->click();
            g.screen->ui().cmdHoger->click();
            const auto msgs = g.env.dialogs.messages();
            // The last message is looked at because the ending has its own box, after the one with
            // the outcome.
            const bool ended = msgs.last().title == QStringLiteral("EINDE !");
            QCOMPARE(ended, i == guesses);
            // On the last guess the new series has already been laid out when the click returns,
            // so this slot shows speelkaartA.gif again instead of the card just guessed.
            QCOMPARE(g.screen->ui().imgKaart[i]->picture().path.section(u'/', -1),
                     i == guesses ? QStringLiteral("speelkaartA.gif") : QStringLiteral("K%1.gif").arg(1 + i));
        }
        const auto last = g.env.dialogs.messages().last();
        QCOMPARE(last.style, 64);
        // Each right guess brought 2 points: 10 after five guesses, 18 after nine.
        QCOMPARE(last.prompt,
                 QStringLiteral("Deze reeks kaarten is ten einde.\r\nJe hebt in totaal %1 punten behaald.\r\n\r\n"
                                "Probeer de volgende reeks eens !")
                     .arg(2 * guesses));
        QCOMPARE(g.screen->ui().lblBeurt->caption(), QStringLiteral("2"));
        QCOMPARE(g.screen->model().turn().kaartPositie(), qint16(1));
        QCOMPARE(g.screen->ui().imgKaart[0]->picture().path.section(u'/', -1), QStringLiteral("H9.gif"));
        QCOMPARE(g.screen->model().turn().oudeWaarde(), 9.0);

        // The total runs on: "EINDE !" of the next series shows the whole game's total.
        for (int i = 1; i <= guesses; ++i)
            g.play(0, 'L', 'S', 13); // always wrong (or equal): -1 each
        // The first guess goes from 9 to 13 with Lager, the later ones from 13 to 13, and all lose
        // 1 point. That leaves 2 * guesses - guesses: 10 - 5 = 5, or 18 - 9 = 9.
        QVERIFY(g.env.dialogs.messages().last().prompt.contains(
            QStringLiteral("Je hebt in totaal %1 punten behaald.").arg(guesses)));
        QCOMPARE(g.screen->ui().lblBeurt->caption(), QStringLiteral("3"));
    }

    // A long game on a seeded deal, staking and choosing by a fixed pattern: after it, the table's
    // bytes are the ones this game wrote when its turn was first built (recorded then).
    void longSeededGameWritesTheRecordedTable_data()
    {
        // A record holds the name, the total after a guess and the number of the series. Totals
        // run downwards, and equal ones stand in the order in which they were reached.
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("recorded");
        QTest::newRow("6 cards") << 1
                                 << QByteArray("\"Ruben\",30,15\r\n"
                                               "\"Ruben\",29,15\r\n"
                                               "\"Ruben\",28,15\r\n"
                                               "\"Ruben\",26,14\r\n"
                                               "\"Ruben\",25,14\r\n"
                                               "\"Ruben\",25,15\r\n"
                                               "\"Ruben\",24,6\r\n"
                                               "\"Ruben\",24,14\r\n"
                                               "\"Ruben\",23,6\r\n"
                                               "\"Ruben\",23,14\r\n");
        QTest::newRow("10 cards") << 2
                                  << QByteArray("\"Ruben\",16,7\r\n"
                                                "\"Ruben\",16,8\r\n"
                                                "\"Ruben\",15,6\r\n"
                                                "\"Ruben\",15,12\r\n"
                                                "\"Ruben\",14,6\r\n"
                                                "\"Ruben\",13,6\r\n"
                                                "\"Ruben\",13,7\r\n"
                                                "\"Ruben\",13,8\r\n"
                                                "\"Ruben\",12,6\r\n"
                                                "\"Ruben\",12,7\r\n");
    }
    void longSeededGameWritesTheRecordedTable()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, recorded);
        Game g(code, QStringLiteral("Ruben"));
        // The seed is fixed and the clock function returns 0 at each call, so the deal is the same
        // on every run. It is put in place before open(), so that the first card comes from it
        // too.
        kk::ClockRandom deal(20261217, [] { return std::uint64_t{0}; });
        g.rng.instead = &deal;
        g.open();
        // Stakes run 1 to 5 and every third guess is Lager, so the pattern repeats after 15
        // guesses. Changing it, or the number of guesses, makes the recorded bytes useless.
        for (int i = 0; i < 150; ++i) {
            g.screen->ui().cmdInzet[i % 5]->click();
            (i % 3 == 0 ? g.screen->ui().cmdLager : g.screen->ui().cmdHoger)->click();
        }
        QFile f(g.env.file(QStringLiteral("Data/scores%1.dat").arg(code)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes, recorded);
    }

    // One series of five guesses with the totals 3, 0, 1, 2 and 3, reading the file back between
    // them.
    void topTenFileIsWrittenAfterEveryGuess()
    {
        Game g(1, QStringLiteral("Ruben"));
        g.rng.card('S', 1);
        g.open();
        const QString file = g.env.file(QStringLiteral("Data/scores1.dat"));
        // Opens the file anew at each call, so it sees what is on disk at that moment.
        // SkipEmptyParts drops the empty piece after the final line end.
        auto records = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        };
        QVERIFY(records().isEmpty()); // the shipped file is empty
        g.play(2, 'H', 'H', 5);       // +3
        QStringList r = records();
        // A table is written with ten records, the unused places filled with an empty name and
        // zeros.
        QCOMPARE(r.size(), 10);
        QCOMPARE(r[0], QStringLiteral("\"Ruben\",3,1"));
        QCOMPARE(r[1], QStringLiteral("\"\",0,0"));

        // A loss that leaves the total at 0 does not enter, but the file is rewritten all the same.
        g.env.writeFile(QStringLiteral("Data/scores1.dat"), "\"Ruben\",3,1\r\n"); // one record: valid
        g.play(4, 'H', 'S', 2);                                                   // 3 - 5 -> 0
        QCOMPARE(records().size(), 10); // ten records again: the file was rewritten
        QCOMPARE(records()[1], QStringLiteral("\"\",0,0"));

        // The last guess of a series records the number of the series that has just begun.
        g.play(0, 'H', 'S', 3); // 1
        g.play(0, 'H', 'S', 4); // 2
        // Both cards are queued before the click: 5 answers the fifth guess, and 7 is drawn in the
        // same click to open series 2.
        g.rng.card('S', 5);
        g.rng.card('K', 7); // the first card of series 2
        g.screen->ui().cmdInzet[0]->click();
        g.screen->ui().cmdHoger->click(); // 3, fifth guess: the series ends
        QCOMPARE(g.screen->ui().lblBeurt->caption(), QStringLiteral("2"));
        r = records();
        QCOMPARE(r[0], QStringLiteral("\"Ruben\",3,1"));
        QCOMPARE(r[1], QStringLiteral("\"Ruben\",3,2")); // equal scores: the newer one below the older
        QCOMPARE(r[2], QStringLiteral("\"Ruben\",2,1"));
        QCOMPARE(r[3], QStringLiteral("\"Ruben\",1,1"));
        // The 10-card game never touches the 6-card file, nor the other way round.
        QCOMPARE(QFileInfo(g.env.file(QStringLiteral("Data/scores2.dat"))).size(), 0);
    }

    // A parent empties or removes the table while a child plays: the next guess merges into the
    // table as it is on disk then, so no earlier entry (the others' nor the child's own) comes back.
    void tableEmptiedOrRemovedDuringAGame_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("emptied") << false;
        QTest::newRow("removed") << true;
    }
    void tableEmptiedOrRemovedDuringAGame()
    {
        QFETCH(bool, removed);
        Game g(1, QStringLiteral("Ruben"));
        const QString name = QStringLiteral("Data/scores1.dat");
        g.env.writeFile(name, "\"Oma\",40,2\r\n\"Opa\",30,1\r\n");
        g.rng.card('S', 1);
        g.open();
        g.play(2, 'H', 'H', 5); // 3
        const QString file = g.env.file(name);
        // A file that cannot be opened gives an empty array, so a missing table shows up as a
        // failed comparison.
        auto bytes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QVERIFY(bytes().startsWith("\"Oma\",40,2\r\n\"Opa\",30,1\r\n\"Ruben\",3,1\r\n"));

        if (removed)
            QVERIFY(QFile::remove(file));
        else
            g.env.writeFile(name, QByteArray());
        // 9 after 5 with a stake of 2 brings the total from 3 to 5.
        g.play(1, 'H', 'H', 9); // 5
        // The child's earlier entry of 3 points must be gone as well, which is why the whole file
        // is compared and not just its first record.
        QCOMPARE(bytes(), QByteArray("\"Ruben\",5,1\r\n") + QByteArray("\"\",0,0\r\n").repeated(9));
        // The table in memory follows the one on disk: the second name is blank once more.
        QCOMPARE(g.screen->model().top().TopNaam[1], QString());
    }

    // Only the sound is left out; the box still appears and the point is still added.
    void noSoundWhenSwitchedOff()
    {
        Game g(1);
        g.rng.card('S', 5);
        g.open();
        emit g.screen->ui().imgInstellen->clicked();
        QVERIFY(g.screen->ui().fraInstellen3->isVisible());
        // The settings are not closed with cmdInstellen before the guess, so unticking the box has
        // to work at once.
        g.screen->ui().chkGeluid->setChecked(false);
        g.play(0, 'H', 'S', 9);
        QVERIFY(g.sound.played.isEmpty());
        QCOMPARE(g.env.dialogs.messages().size(), 1);
        QCOMPARE(g.screen->ui().lblScore->caption(), QStringLiteral("1"));
    }

    void keysPressTheButtonsTheyStandFor()
    {
        Game g(1);
        g.rng.card('S', 7);
        g.open();
        kk::GameScreen* s = g.screen;
        // While staking the guess keys do nothing: their buttons are hidden.
        QTest::keyClick(s, Qt::Key_H);
        // Sent to a stake button instead of the screen, since arrow keys are also what Qt uses to
        // move the focus between buttons.
        QTest::keyClick(s->ui().cmdInzet[0], Qt::Key_Left);
        QVERIFY(g.env.dialogs.messages().isEmpty());
        QCOMPARE(s->model().turn().kaartPositie(), qint16(1));

        QTest::keyClick(s->ui().cmdInzet[1], Qt::Key_4); // the key reaches the game from a focused button
        QCOMPARE(s->model().turn().inzet(), qint16(4));
        QVERIFY(s->ui().cmdLager->isVisible());
        // While guessing the stake keys do nothing: their buttons are disabled.
        QTest::keyClick(s, Qt::Key_2);
        QCOMPARE(s->model().turn().inzet(), qint16(4));

        // 3 after 7 makes Lager right, for 4 points. The following guess, 13 after 3 with the Up
        // key, adds 1 and gives 5.
        g.rng.card('H', 3);
        QTest::keyClick(s, Qt::Key_L);
        QCOMPARE(g.env.dialogs.messages().size(), 1);
        QCOMPARE(g.env.dialogs.messages()[0].title, QStringLiteral("PRIMA !"));
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("4"));

        QTest::keyClick(s, Qt::Key_1);
        g.rng.card('R', 13);
        QTest::keyClick(s, Qt::Key_Up);
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("5"));

        // Opening the help must also stop the game's clock.
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(kktest::screensNamed(QStringLiteral("frmHelp")).size(), 1);
        QVERIFY(!s->ui().tmrTijd->isEnabled());
    }

    // Leaves traces of a game in progress (points, elapsed time, an open stake), then closes the
    // settings. The points and the sound choice must survive; cards, series number, clock and
    // stake start afresh.
    void closingTheSettingsRestartsTheGameButKeepsThePoints()
    {
        Game g(1);
        g.rng.card('S', 5);
        g.open();
        g.play(4, 'H', 'S', 9); // 5 points
        // Ticks are emitted by hand to avoid waiting; each takes 1 off the 300 the clock starts
        // with.
        for (int i = 0; i < 5; ++i)
            emit g.screen->ui().tmrTijd->tick();
        QCOMPARE(g.screen->ui().lblTijd->caption(), QStringLiteral("295"));
        g.screen->ui().cmdInzet[1]->click(); // staked but never played
        emit g.screen->ui().imgInstellen->clicked();
        emit g.screen->ui().imgInstellen->clicked(); // a second click changes nothing
        g.screen->ui().chkGeluid->setChecked(false);
        // The restart asks for the name again, so its answer has to be ready before cmdInstellen
        // is clicked.
        g.env.dialogs.answers << QVariant(QStringLiteral("Bram"));
        g.rng.card('R', 2);
        g.screen->ui().cmdInstellen->click();

        kk::GameScreen* s = g.screen;
        QVERIFY(!s->ui().fraInstellen3->isVisible());
        // One question from open() and one from the restart. The second click on imgInstellen
        // asked nothing.
        QCOMPARE(g.env.dialogs.inputs().size(), 2);
        for (tk::Button* b : s->ui().cmdInzet)
            QVERIFY(b->isEnabled());
        QVERIFY(!s->ui().cmdLager->isVisible() && !s->ui().cmdHoger->isVisible());
        QVERIFY(!s->ui().lblInzet->isVisible() && !s->ui().lblKiezen->isVisible());
        QCOMPARE(s->ui().lblBeurt->caption(), QStringLiteral("1"));
        QCOMPARE(s->ui().lblTijd->caption(), QStringLiteral("300"));
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("5"));
        QCOMPARE(s->ui().imgKaart[0]->picture().path.section(u'/', -1), QStringLiteral("R2.gif"));
        QVERIFY(!s->ui().chkGeluid->isChecked());
        // Three restarts in a row: the marquee still starts with one gap of 30 blanks.
        for (int i = 0; i < 3; ++i) {
            // A tick between restarts moves the title, so each restart has a shifted marquee to
            // reset.
            emit g.screen->ui().tmrTitel->tick();
            g.screen->ui().cmdInstellen->click();
        }
        emit g.screen->ui().tmrTitel->tick();
        // One tick takes one of the 30 blanks away, leaving 29. A gap added at each restart would
        // leave far more.
        QCOMPARE(s->windowTitle(), QString(29, u' ') + QStringLiteral("  KAARTENKLIM  -  6  KAARTEN "));
    }
};

// QTEST_MAIN supplies main(). The .moc file is included below it because a class with Q_OBJECT
// that is defined in a .cpp needs its generated code in the same source file.
QTEST_MAIN(TstTurn)
#include "tst_turn.moc"
