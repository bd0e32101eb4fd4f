/*
 * Drives the game screen through its ways out and its pauses: the clock reaching zero, the close
 * icon, the help and info screens, and the way back from them. Each test builds its own fixture,
 * opens the game, and emits timer ticks or icon clicks directly instead of waiting for real time.
 * Answers to message boxes are queued before the action that opens the box, and a callback set on
 * the dialogs runs while a box is being asked, which lets a test act in the middle of a question.
 * Results are read from the screens that exist afterwards, the captions, the recorded messages
 * and, for the top 10, the bytes of the score file.
 */
#include "core/scorefile.h"
#include "gamefixture.h"
#include "screens/gebruikscreen.h"
#include "screens/helpscreen.h"
#include "screens/scoresscreen.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace kktest;

namespace {
// The whole prompt when the close icon asks; when the time runs out, the same text follows a line
// saying so.
const QString kQuestion = QStringLiteral("Wil je de 10 hoogste scores zien ?");
const QString kTitle = QStringLiteral("EINDE VAN 'KAARTENKLIM'.");

// False both for a screen that does not exist and for one that exists but is hidden. Tests that
// need a screen to be gone altogether check screenNamed() itself instead.
bool shown(const QString& name)
{
    tk::Screen* s = kktest::screenNamed(name);
    return s && s->isVisible();
}
} // namespace

// A test that queues no answer relies on the question then counting as No, which leads to
// frmEinde.
class TstLeaving : public QObject {
    Q_OBJECT
private slots:
    void timeRunsOutOnTheThreeHundredthTick()
    {
        Game g(1);
        g.open();
        // The clock starts at 300, so 299 ticks leave 1 and must not yet bring up the question.
        for (int i = 0; i < 299; ++i)
            emit g.screen->ui().tmrTijd->tick();
        QCOMPARE(g.screen->ui().lblTijd->caption(), QStringLiteral("1"));
        QVERIFY(g.env.dialogs.messages().isEmpty());

        QString timeShown;
        // Set before the last tick, because the question is asked inside that tick. The caption is
        // read at that moment to prove that 0 is shown before the box opens.
        g.env.dialogs.onCall = [&](const DialogCall&) {
            timeShown = g.screen->ui().lblTijd->caption();
            // Ticks that still arrive while the question is open ask nothing more.
            emit g.screen->ui().tmrTijd->tick();
            emit g.screen->ui().tmrTijd->tick();
        };
        emit g.screen->ui().tmrTijd->tick();
        QCOMPARE(timeShown, QStringLiteral("0"));
        const auto msgs = g.env.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs[0].prompt, QStringLiteral("De tijd is om.\r\n\r\n") + kQuestion);
        QCOMPARE(msgs[0].title, kTitle);
        QCOMPARE(msgs[0].style, 68);
        QVERIFY(shown(QStringLiteral("frmEinde"))); // no answer counts as No
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmKaartenklim")));
    }

    void closeIconAsksTheQuestionAlone()
    {
        Game g(2);
        g.open();
        g.env.dialogs.answers << QVariant(int(tk::vbNo));
        emit g.screen->ui().imgSluiten->clicked();
        const auto msgs = g.env.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs[0].prompt, kQuestion);
        QCOMPARE(msgs[0].title, kTitle);
        QCOMPARE(msgs[0].style, 68);
        QVERIFY(shown(QStringLiteral("frmEinde")));
        QVERIFY(!shown(QStringLiteral("frmScores2")));
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmKaartenklim2")));
    }

    void yesOpensTheViewerOfTheOwnVariant_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("other");
        QTest::newRow("6 cards") << 1 << "frmScores1"
                                 << "frmScores2";
        QTest::newRow("10 cards") << 2 << "frmScores2"
                                  << "frmScores1";
    }
    void yesOpensTheViewerOfTheOwnVariant()
    {
        QFETCH(int, code);
        QFETCH(QString, viewer);
        QFETCH(QString, other);
        Game g(code);
        g.open();
        g.env.dialogs.answers << QVariant(int(tk::vbYes));
        emit g.screen->ui().imgSluiten->clicked();
        QVERIFY(shown(viewer));
        QVERIFY(!kktest::screenNamed(other));
        QVERIFY(!shown(QStringLiteral("frmEinde")));
        // The game that asked is gone as well, not merely hidden behind its viewer.
        QVERIFY(!kktest::screenNamed(QString::fromLatin1(kk::variant(code).screen)));
    }

    void leavingClosesEveryHelpScreen()
    {
        Game g(1);
        g.open();
        // Each click opens another help screen instead of reusing the first, so leaving has more
        // than one to close.
        emit g.screen->ui().imgHelp->clicked();
        emit g.screen->ui().imgHelp->clicked();
        QCOMPARE(kktest::screensNamed(QStringLiteral("frmHelp")).size(), 2);
        emit g.screen->ui().imgSluiten->clicked();
        QVERIFY(kktest::screensNamed(QStringLiteral("frmHelp")).isEmpty());
    }

    void helpAndInfoStopTheClock()
    {
        Game g(1);
        g.open();
        emit g.screen->ui().imgHelp->clicked();
        QVERIFY(!g.screen->ui().tmrTijd->isEnabled());
        QVERIFY(g.screen->isVisible()); // the game stays usable beside help
        // A click on the screen itself, beside every control.
        const QPoint beside(g.screen->width() - 2, g.screen->height() - 2);
        // Guards the click below: if a control lay at this point, it would take the click and the
        // test would prove nothing about the bare screen.
        QVERIFY(!g.screen->childAt(beside));
        QTest::mouseClick(g.screen, Qt::LeftButton, {}, beside);
        QVERIFY(g.screen->ui().tmrTijd->isEnabled());
        QVERIFY(kktest::screensNamed(QStringLiteral("frmHelp")).isEmpty());

        emit g.screen->ui().imgInfo->clicked();
        QVERIFY(!g.screen->ui().tmrTijd->isEnabled());
        QVERIFY(!g.screen->isVisible());
        QVERIFY(shown(QStringLiteral("frmGebruik")));
        QVERIFY(g.screen->ui().tmrTitel->isRunning()); // the marquee runs on while hidden
    }

    void returningFromInfoGivesBackTheSameGame_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("6 cards") << 1;
        QTest::newRow("10 cards") << 2;
    }
    void returningFromInfoGivesBackTheSameGame()
    {
        QFETCH(int, code);
        // Both games exist, so that the agreement button can only be right by choosing.
        Game other(code == 1 ? 2 : 1);
        other.open();
        other.screen->ui().tmrTijd->setEnabled(false);
        Game g(code);
        // Set before open(), which deals it as the first card; the guess of higher with an 11 is
        // right only against this 4.
        g.rng.card('H', 4);
        g.open();
        kk::GameScreen* s = g.screen;
        g.play(2, 'H', 'R', 11); // +3
        // Seven ticks take the clock from 300 to 293, the value expected again after the return.
        for (int i = 0; i < 7; ++i)
            emit s->ui().tmrTijd->tick();
        s->ui().cmdInzet[4]->click(); // a stake chosen, not yet played
        // The picture paths of all the cards, taken before the info screen opens, so that a new
        // deal on the way back would show up as a difference.
        const QStringList cards = [&] {
            QStringList c;
            for (tk::Image* img : s->ui().imgKaart)
                c << img->picture().path;
            return c;
        }();
        // Starting a game again asks for the name, so an unchanged number of prompts, summed over
        // both games, shows that neither was restarted.
        const int promptsBefore = g.env.dialogs.inputs().size() + other.env.dialogs.inputs().size();

        emit s->ui().imgInfo->clicked();
        auto* info = kktest::screenNamed<kk::GebruikScreen>(QStringLiteral("frmGebruik"));
        QVERIFY(info && info->isVisible());
        // The info screen carries the code of the game that opened it, which is how its button can
        // tell the two open games apart.
        QCOMPARE(info->keuze(), code);
        QVERIFY(!s->isVisible());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!s->ui().tmrTijd->isRunning()); // time with the info screen open does not count

        info->ui().cmdSluit->click();
        QVERIFY(s->isVisible());
        QVERIFY(s->ui().tmrTijd->isEnabled() && s->ui().tmrTijd->isRunning());
        QVERIFY(!other.screen->ui().tmrTijd->isEnabled());
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmGebruik")));
        QCOMPARE(g.env.dialogs.inputs().size() + other.env.dialogs.inputs().size(), promptsBefore);
        QStringList now;
        for (tk::Image* img : s->ui().imgKaart)
            now << img->picture().path;
        QCOMPARE(now, cards);
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("3"));
        QCOMPARE(s->ui().lblBeurt->caption(), QStringLiteral("1"));
        QCOMPARE(s->ui().lblTijd->caption(), QStringLiteral("293"));
        QCOMPARE(s->model().turn().inzet(), qint16(5));
        QVERIFY(s->ui().cmdHoger->isVisible() && s->ui().cmdHoger->isEnabled());
    }

    void helpClosedWithItsButtonRestartsTheOpenersClock()
    {
        Game six(1);
        six.open();
        Game ten(2);
        ten.open();
        // Stopped by hand, so that closing the help of the other game would be caught if it
        // started this clock too.
        six.screen->ui().tmrTijd->setEnabled(false);
        emit ten.screen->ui().imgHelp->clicked();
        QVERIFY(!ten.screen->ui().tmrTijd->isEnabled());
        auto* help = kktest::screensNamed(QStringLiteral("frmHelp")).value(0);
        QVERIFY(help);
        qobject_cast<kk::HelpScreen*>(help)->ui().cmdEinde->click();
        QVERIFY(ten.screen->ui().tmrTijd->isEnabled());
        QVERIFY(!six.screen->ui().tmrTijd->isEnabled());
    }

    // Another copy of the program held the table's lock through the whole game, and is done while
    // the question stands: the totals the game could not write land as it goes, before the top 10
    // shows them.
    void keptTotalsLandBeforeTheTopTenShows()
    {
        Game g(1, QStringLiteral("Pim"));
        g.env.writeFile(QStringLiteral("Data/scores1.dat"), QByteArray());
        const QString table = g.env.file(QStringLiteral("Data/scores1.dat"));
        // flock() locks belong to the open file description, so this separate descriptor shuts out
        // the program's own attempt even within one process. O_CREAT covers a lock file that does
        // not exist yet.
        int other = ::open(QFile::encodeName(kk::tableLockFile(table)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(other >= 0);
        // Closing the descriptor also drops the lock, even when a failed check returns from the
        // test early.
        const auto letGo = qScopeGuard([&] { ::close(other); });
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        // Registered before play, since the warning comes when a total cannot be written; the test
        // also fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not updated: its lock was not free")));
        g.rng.card('S', 4);
        g.open();
        // Index 4 is a stake of 5. King over 4 is higher, giving 5; 2 under king is lower, giving
        // 10; 9 over 2 makes the guess of lower wrong, giving 5 again.
        g.play(4, 'H', 'H', 13); // 5
        g.play(4, 'L', 'K', 2);  // 10
        g.play(4, 'L', 'R', 9);  // 5
        QCOMPARE(g.screen->ui().lblScore->caption(), QStringLiteral("5"));
        // Reads the file afresh at each call. A file that cannot be opened gives a text that is
        // not empty, so it cannot pass for the empty table expected next.
        const auto bytes = [&table] {
            QFile f(table);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(not read)");
        };
        QCOMPARE(bytes(), QByteArray());

        // The lock is let go only once the question is up, so the kept totals have to be written
        // between the question and the viewer.
        g.env.dialogs.onCall = [&](const DialogCall& c) {
            if (c.title == kTitle)
                QCOMPARE(::flock(other, LOCK_UN), 0);
        };
        g.env.dialogs.answers << QVariant(int(tk::vbYes));
        emit g.screen->ui().imgSluiten->clicked();
        auto* viewer = kktest::screenNamed<kk::ScoresScreen>(QStringLiteral("frmScores1"));
        QVERIFY(viewer && viewer->isVisible());
        // The totals came as 5, 10, 5 and are ranked 10, 5, 5. Both the viewer's table and the
        // file are checked, as either could be right without the other.
        QCOMPARE(kk::scoreLine(viewer->table(), 1), kk::scoreLine(1, QStringLiteral("Pim"), 10, 1));
        QCOMPARE(kk::scoreLine(viewer->table(), 2), kk::scoreLine(2, QStringLiteral("Pim"), 5, 1));
        QCOMPARE(kk::scoreLine(viewer->table(), 3), kk::scoreLine(3, QStringLiteral("Pim"), 5, 1));
        QVERIFY(bytes().startsWith("\"Pim\",10,1\r\n\"Pim\",5,1\r\n\"Pim\",5,1\r\n\"\",0,0\r\n"));
    }

    void timeRunningOutDuringAnOutcomeAsksAfterTheTurn()
    {
        Game g(1);
        g.rng.card('S', 2);
        g.open();
        for (int i = 0; i < 299; ++i) // one second left
            emit g.screen->ui().tmrTijd->tick();
        QCOMPARE(g.screen->model().tijd(), qint16(1));
        QStringList order;
        // The callback notes each box in order and makes the clock hit zero inside the outcome's
        // box. The question must wait for that box, so the turn still scores its stake of 1.
        g.env.dialogs.onCall = [&](const DialogCall& c) {
            order << c.title;
            if (c.title == QStringLiteral("PRIMA !"))
                emit g.screen->ui().tmrTijd->tick(); // the last tick comes while the outcome is on view
        };
        g.play(0, 'H', 'S', 9);
        QCOMPARE(order, (QStringList{QStringLiteral("PRIMA !"), kTitle}));
        QCOMPARE(g.screen->ui().lblScore->caption(), QStringLiteral("1"));
        QVERIFY(shown(QStringLiteral("frmEinde")));
    }
};

QTEST_MAIN(TstLeaving)
#include "tst_leaving.moc"
