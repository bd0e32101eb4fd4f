// What the voice is given and when, without a window: the texts as they are said, the game's own
// sentences, and the switch, the screen reader and the end of a box or the help stopping it.
#include "core/folders.h"
#include "core/gamemodel.h"
#include "core/speakable.h"
#include "core/turn.h"
#include "core/voorlezer.h"
#include "support/scriptedrandom.h"
#include "voice/recordingvoice.h"

#include <QTemporaryDir>
#include <QTest>

using kk::Voorlezer;
using kktest::RecordingVoice;

namespace {
// A sentence as the voice is given it.
QString heard(const QString& text)
{
    return kk::speakable(text);
}

// The boxes of a guess and of a series' end, opened and closed as the game screen does, which then
// says that they were shown.
void openBoxesAsTheScreen(kk::GameModel& game, Voorlezer& v)
{
    QObject::connect(&game, &kk::GameModel::outcome, &v, [&v, &game](const kk::GuessResult& r) {
        v.boxOpened(kk::outcomeTitle(r.outcome), kk::outcomeMessage(r.outcome, r.inzet), kk::newCardSentence(r.card));
        v.boxClosed();
        game.shown();
    });
    QObject::connect(&game, &kk::GameModel::seriesEnded, &v, [&v, &game](double score) {
        v.boxOpened(QStringLiteral("EINDE !"), kk::endOfSeriesMessage(score), QString());
        v.boxClosed();
        game.shown();
    });
}
} // namespace

class TstVoorlezer : public QObject {
    Q_OBJECT
private slots:
    void spoken_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("said");
        QTest::newRow("a box: its card, title and lines, paragraphs in order")
            << QStringList{"De nieuwe kaart is harten 9.", "PRIMA !",
                           "Je keuze is GOED !\r\n\r\nDeze kaart is HOGER dan de vorige.\r\n\r\nJe totaal wordt "
                           "verhoogd met 3 punten.\r\n\r\nProbeer de volgende kaart eens."}
            << "De nieuwe kaart is harten 9. PRIMA ! Je keuze is GOED ! Deze kaart is HOGER dan de vorige. Je "
               "totaal wordt verhoogd met 3 punten. Probeer de volgende kaart eens.";
        QTest::newRow("no description: nothing before the title")
            << QStringList{"", "EINDE !", "Deze reeks kaarten is ten einde."}
            << "EINDE ! Deze reeks kaarten is ten einde.";
        QTest::newRow("lines of one paragraph run on; a heading gets its pause")
            << QStringList{"KAARTENKLIM\r\n\r\nBij dit spel raad je steeds of de volgende\r\nkaart lager of hoger is."}
            << "KAARTENKLIM. Bij dit spel raad je steeds of de volgende kaart lager of hoger is.";
        QTest::newRow("a title without a mark, then the child's line")
            << QStringList{"  KAARTENKLIM  (6  KAARTEN)  -  DE  TOP  10", "1. Anna                      3    1"}
            << "KAARTENKLIM (6 KAARTEN) - DE TOP 10. 1. Anna 3 1.";
        QTest::newRow("ends that need no stop: ) ? ... and an ellipsis")
            << QStringList{"JE NAAM IS ...", "Vul even je naam in. (maximum 15 tekens a.u.b.)", "Zien ?", "Jos\u2026"}
            << "JE NAAM IS ... Vul even je naam in. (maximum 15 tekens a.u.b.) Zien ? Jos\u2026";
        QTest::newRow("nothing to say") << QStringList{"", "\r\n\r\n", "   "} << "";
    }
    void spoken()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, said);
        QCOMPARE(Voorlezer::spoken(parts), said);
    }

    // Every moment of a series where a child must act, with what is said then: the deal (its first
    // card, the question, the time left), a stake (and which button is which), a guess's box (the
    // verdict first, then the card), the box closed (the new total and the next step), the end of
    // the series and the next deal, and the last minutes.
    void momentsOfASeries()
    {
        QTemporaryDir dir;
        kk::ScoreFiles files(dir.path());
        kktest::ScriptedRandom cards;
        RecordingVoice voice;
        Voorlezer v;
        v.setVoice(&voice);
        v.setOn(true);
        kk::GameModel game(1, cards, files);
        v.follow(game, QStringLiteral("Is de volgende kaart lager of hoger ? Hoeveel punten zet je in ? Klik op een "
                                      "groene knop."));
        openBoxesAsTheScreen(game, v);
        const QString question =
            QStringLiteral("Is de volgende kaart lager of hoger ? Hoeveel punten zet je in ? Klik op een groene knop.");
        const QString stakeNext =
            QStringLiteral("Hoeveel punten zet je in op de volgende kaart? Klik op een groene knop.");
        const QString whichButton =
            QStringLiteral("Is de volgende kaart lager of hoger? Lager is de gele knop links. Hoger is de blauwe knop "
                           "rechts.");

        cards.card('S', 4);
        game.start(QStringLiteral("Anna"));
        QCOMPARE(voice.said.takeFirst(), heard(QStringLiteral("De eerste kaart is schoppen 4. ") + question +
                                               QStringLiteral(" Je hebt nog 30 minuten.")));

        game.stake(3);
        game.stake(4); // refused by the model: a stake waits already
        QCOMPARE(voice.said.takeFirst(), heard(QStringLiteral("Je hebt nu 3 punten ingezet. ") + whichButton));
        QVERIFY(voice.said.isEmpty());

        cards.card('R', 9);
        game.guess(kk::Keuze::Hoger);
        QCOMPARE(
            voice.said.takeFirst(),
            heard(QStringLiteral("PRIMA ! Je keuze is GOED ! De nieuwe kaart is ruiten 9. Deze kaart is HOGER dan de "
                                 "vorige. Je totaal wordt verhoogd met 3 punten. Probeer de volgende kaart eens.")));
        QCOMPARE(voice.said.takeFirst(), heard(QStringLiteral("Je hebt nu 3 punten. ") + stakeNext));

        game.stake(1);
        voice.said.clear();
        cards.card('H', 2);
        game.guess(kk::Keuze::Hoger);
        QVERIFY(voice.said.takeFirst().startsWith(
            heard(QStringLiteral("OEPS ! Je keuze is FOUT ! De nieuwe kaart is harten 2."))));
        QCOMPARE(voice.said.takeFirst(), heard(QStringLiteral("Je hebt nu 2 punten. ") + stakeNext));

        // The last cards of the series: after the last box the series' end, then the next deal.
        for (int value : {5, 6}) {
            game.stake(1);
            cards.card('K', value);
            game.guess(kk::Keuze::Hoger);
        }
        game.stake(1);
        voice.said.clear();
        cards.card('K', 7);
        cards.card('S', 10);
        game.guess(kk::Keuze::Hoger);
        QVERIFY2(voice.said.size() == 4, qPrintable(voice.said.join(u'|')));
        QVERIFY(voice.said.at(0).startsWith(heard(QStringLiteral("PRIMA !"))));
        QCOMPARE(voice.said.at(1), heard(QStringLiteral("Je hebt nu 5 punten.")));
        QCOMPARE(voice.said.at(2),
                 heard(QStringLiteral("EINDE ! Deze reeks kaarten is ten einde. Je hebt in totaal 5 punten "
                                      "behaald. Probeer de volgende reeks eens !")));
        QCOMPARE(voice.said.at(3), heard(QStringLiteral("De eerste kaart is schoppen 10. ") + question +
                                         QStringLiteral(" Je hebt nog 30 minuten.")));

        // The time: said at 5 and at 1 minute left, between guesses at once; while a guess is
        // judged (its box open) after the box.
        voice.said.clear();
        for (int t = 300; t > 51; --t)
            game.tick();
        QVERIFY(voice.said.isEmpty());
        game.tick();
        QCOMPARE(voice.said, QStringList{heard(QStringLiteral("Je hebt nog 5 minuten."))});
        voice.said.clear();
        game.stake(2);
        voice.said.clear();
        QObject::connect(&game, &kk::GameModel::cardTurned, &v, [&game] {
            for (int t = 50; t > 10; --t)
                game.tick();
        });
        cards.card('H', 13);
        game.guess(kk::Keuze::Hoger);
        QCOMPARE(voice.said.size(), 2);
        QVERIFY(voice.said.at(0).startsWith(heard(QStringLiteral("PRIMA !"))));
        QCOMPARE(voice.said.at(1),
                 heard(QStringLiteral("Je hebt nu 7 punten. ") + stakeNext + QStringLiteral(" Je hebt nog 1 minuut.")));
    }

    // Off, without a voice, or with the screen reader running, nothing is said; switching off in
    // the middle of a sentence stops it at once. A screen reader that starts lets it finish and is
    // never stopped: the service's stop silences every program's speech.
    void saysNothingUnlessItShould()
    {
        RecordingVoice voice;
        Voorlezer v;
        v.boxOpened(QStringLiteral("PRIMA !"), QStringLiteral("Goed"), QString()); // no voice yet
        v.setVoice(&voice);
        v.boxOpened(QStringLiteral("PRIMA !"), QStringLiteral("Goed"), QString()); // off
        v.controlNamed(QStringLiteral("Hoger"));
        QVERIFY(voice.events.isEmpty());

        v.setOn(true);
        v.controlNamed(QStringLiteral("Hoger"));
        QCOMPARE(voice.speaking, heard(QStringLiteral("Hoger")));
        v.setScreenReaderRunning(true);
        QVERIFY(!v.speaks());
        v.boxOpened(QStringLiteral("OEPS !"), QStringLiteral("Fout"), QString());
        v.helpOpened(QStringLiteral("KAARTENKLIM"));
        v.controlNamed(QStringLiteral("Lager"));
        v.boxClosed();
        v.helpClosed();
        v.setOn(false);
        v.setOn(true);
        QCOMPARE(voice.said, QStringList{heard(QStringLiteral("Hoger"))});
        QVERIFY(!voice.events.contains(QStringLiteral("stop")));

        v.setScreenReaderRunning(false);
        v.controlNamed(QStringLiteral("Lager"));
        QCOMPARE(voice.speaking, heard(QStringLiteral("Lager")));
        v.setOn(false);
        QVERIFY(voice.speaking.isEmpty());
        v.controlNamed(QStringLiteral("Inzet 1"));
        QCOMPARE(voice.said, (QStringList{heard(QStringLiteral("Hoger")), heard(QStringLiteral("Lager"))}));
    }

    // While the screen reader is being asked about, the latest sentence is kept: said once it is
    // known that no screen reader runs; not said when one does, nor when its own box closed first,
    // nor once switched off.
    void keptWhileTheScreenReaderIsAsked_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("none runs: the latest is said")
            << QStringList{"control Hoger", "control Lager"} << false << QStringList{"Lager"};
        QTest::newRow("one runs: nothing is said") << QStringList{"control Hoger"} << true << QStringList{};
        QTest::newRow("its box closed first") << QStringList{"box", "box closed"} << false << QStringList{};
        QTest::newRow("another's end stops nothing kept")
            << QStringList{"box", "help closed"} << false << QStringList{"PRIMA ! Goed."};
        QTest::newRow("switched off meanwhile") << QStringList{"control Hoger", "off"} << false << QStringList{};
    }
    void keptWhileTheScreenReaderIsAsked()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, screenReader);
        QFETCH(QStringList, said);
        RecordingVoice voice;
        Voorlezer v;
        v.setVoice(&voice);
        v.setOn(true);
        v.awaitScreenReader();
        QVERIFY(!v.speaks());
        for (const QString& step : steps) {
            if (step.startsWith(QLatin1String("control ")))
                v.controlNamed(step.mid(8));
            else if (step == QLatin1String("box"))
                v.boxOpened(QStringLiteral("PRIMA !"), QStringLiteral("Goed"), QString());
            else if (step == QLatin1String("box closed"))
                v.boxClosed();
            else if (step == QLatin1String("help closed"))
                v.helpClosed();
            else if (step == QLatin1String("off"))
                v.setOn(false);
        }
        QVERIFY(voice.events.isEmpty());
        v.setScreenReaderRunning(screenReader);
        for (QString& sentence : said)
            sentence = heard(sentence);
        QCOMPARE(voice.said, said);
    }

    // The switch says itself: on, that reading aloud is on; off, that it is off, and that last
    // sentence is let finish (nothing stops it); then nothing more is said.
    void switchSaysItself()
    {
        RecordingVoice voice;
        Voorlezer v;
        v.setVoice(&voice);
        v.switchedOn();
        QVERIFY(v.isOn());
        v.controlNamed(QStringLiteral("Hoger"));
        v.switchedOff();
        QVERIFY(!v.isOn());
        v.controlNamed(QStringLiteral("Lager"));
        v.switchedOff();
        QCOMPARE(voice.events,
                 (QStringList{"say: " + heard(Voorlezer::onText()), "say: " + heard(QStringLiteral("Hoger")),
                              "say: " + heard(Voorlezer::offText())}));
        QCOMPARE(voice.speaking, heard(Voorlezer::offText()));
    }

    // A sentence goes to the voice as it comes, cutting off the one before (nothing waits in a
    // queue); the end of a box or of the help stops only what that box or help was saying.
    void endsStopOnlyTheirOwnSentence()
    {
        RecordingVoice voice;
        Voorlezer v;
        v.setVoice(&voice);
        v.setOn(true);

        v.boxOpened(QStringLiteral("PRIMA !"), QStringLiteral("Je keuze is GOED !"), QString());
        v.controlNamed(QStringLiteral("OK"));
        QCOMPARE(voice.speaking, heard(QStringLiteral("OK")));
        v.boxClosed(); // the box's sentence was cut off already: "OK" is not stopped
        QCOMPARE(voice.speaking, heard(QStringLiteral("OK")));

        v.boxOpened(QStringLiteral("EINDE !"), QStringLiteral("Deze reeks kaarten is ten einde."), QString());
        v.helpClosed(); // no help was being read
        QCOMPARE(voice.speaking, heard(QStringLiteral("EINDE ! Deze reeks kaarten is ten einde.")));
        v.boxClosed();
        QVERIFY(voice.speaking.isEmpty());

        // The help in its paragraphs: the heading, then after a pause the next.
        v.helpOpened(QStringLiteral("KAARTENKLIM\r\n\r\nWelkom bij Kaartenklim!"));
        QCOMPARE(voice.speaking, heard(QStringLiteral("KAARTENKLIM.")));
        voice.finish();
        v.helpPauseElapsed();
        QCOMPARE(voice.speaking, heard(QStringLiteral("Welkom bij Kaartenklim!")));
        voice.finish();
        v.helpPauseElapsed();
        QCOMPARE(voice.speaking, heard(QStringLiteral("Klik op het spel om verder te spelen.")));
        v.boxClosed();
        QCOMPARE(voice.speaking, heard(QStringLiteral("Klik op het spel om verder te spelen.")));
        v.helpClosed();
        QVERIFY(voice.speaking.isEmpty());
        QCOMPARE(voice.events.count(QStringLiteral("stop")), 2);
    }
};

QTEST_GUILESS_MAIN(TstVoorlezer)
#include "tst_voorlezer.moc"
