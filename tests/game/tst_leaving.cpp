/*
 * Drives a game screen to its end and checks which screens remain and what the player was asked on
 * the way. Each test opens a game through the fixture, calls the timer and click handlers
 * directly, and reads the scripted dialogs' record. The answer decides the route: Yes leads to the
 * score viewer, No or no scripted answer to the goodbye screen. After leaving, screens are looked
 * up by name, because the game screen itself can no longer be found.
 */
#include "gamefixture.h"

#include <QTest>

using namespace kktest;

namespace {
const QString kQuestion = QStringLiteral("Wil je de 10 hoogste scores zien ?");
const QString kTitle = QStringLiteral("EINDE VAN 'KAARTENKLIM'.");

bool shown(const QString& name)
{
    // A screen that was never made and one that exists but is hidden both give false, so tests
    // that need it gone altogether check find() instead.
    tk::Screen* s = tk::Screens::find(name);
    return s && s->isVisible();
}
} // namespace

class TstLeaving : public QObject {
    Q_OBJECT
private slots:
    // The clock starts at 300: after 299 ticks the label reads 1, and one more brings it to 0 and
    // raises the question.
    void timeRunsOutOnTheThreeHundredthTick()
    {
        Game g(1);
        g.open();
        for (int i = 0; i < 299; ++i)
            g.screen->tmrTijd_Timer();
        QCOMPARE(g.screen->lblTijd->caption(), QStringLiteral("1"));
        QVERIFY(g.env.dialogs.messages().isEmpty());

        QString timeShown;
        // Runs while the question is open, the moment to read the label, since the game screen is
        // gone once the final tick returns.
        g.env.dialogs.onCall = [&](const DialogCall&) {
            timeShown = g.screen->lblTijd->caption();
            // Ticks that still arrive while the question is open ask nothing more.
            g.screen->tmrTijd_Timer();
            g.screen->tmrTijd_Timer();
        };
        g.screen->tmrTijd_Timer();
        QCOMPARE(timeShown, QStringLiteral("0"));
        const auto msgs = g.env.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs[0].prompt, QStringLiteral("De tijd is om.\r\n\r\n") + kQuestion);
        QCOMPARE(msgs[0].title, kTitle);
        QCOMPARE(msgs[0].style, 68);
        QVERIFY(shown(QStringLiteral("frmEinde"))); // no answer counts as No
        QVERIFY(!tk::Screens::find(QStringLiteral("frmKaartenklim")));
    }

    void closeIconAsksTheQuestionAlone()
    {
        Game g(2);
        g.open();
        g.env.dialogs.answers << QVariant(int(tk::vbNo));
        g.screen->imgSluiten_Click();
        const auto msgs = g.env.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs[0].prompt, kQuestion);
        QCOMPARE(msgs[0].title, kTitle);
        QCOMPARE(msgs[0].style, 68);
        QVERIFY(shown(QStringLiteral("frmEinde")));
        QVERIFY(!shown(QStringLiteral("frmScores2")));
        QVERIFY(!tk::Screens::find(QStringLiteral("frmKaartenklim2")));
    }

    void yesOpensTheViewerOfTheOwnVariant_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("other");
        QTest::newRow("6 cards") << 1 << "frmScores1" << "frmScores2";
        QTest::newRow("10 cards") << 2 << "frmScores2" << "frmScores1";
    }
    void yesOpensTheViewerOfTheOwnVariant()
    {
        QFETCH(int, code);
        QFETCH(QString, viewer);
        QFETCH(QString, other);
        Game g(code);
        g.open();
        g.env.dialogs.answers << QVariant(int(tk::vbYes));
        g.screen->imgSluiten_Click();
        QVERIFY(shown(viewer));
        QVERIFY(!tk::Screens::find(other));
        QVERIFY(!shown(QStringLiteral("frmEinde")));
        QVERIFY(!tk::Screens::find(QString::fromLatin1(kk::variant(code).screen)));
    }

    // Two clicks on help open two separate screens, so leaving has to close both and not just the
    // first one found.
    void leavingClosesEveryHelpScreen()
    {
        Game g(1);
        g.open();
        g.screen->imgHelp_Click();
        g.screen->imgHelp_Click();
        QCOMPARE(tk::Screens::all(QStringLiteral("frmHelp")).size(), 2);
        g.screen->imgSluiten_Click();
        QVERIFY(tk::Screens::all(QStringLiteral("frmHelp")).isEmpty());
    }

    void helpAndInfoStopTheClock()
    {
        Game g(1);
        g.open();
        g.screen->imgHelp_Click();
        QVERIFY(!g.screen->tmrTijd->isEnabled());
        QVERIFY(g.screen->isVisible()); // the game stays usable beside help
        // Clicking the game itself closes help and starts the clock again.
        g.screen->Form_Click();
        QVERIFY(g.screen->tmrTijd->isEnabled());
        QVERIFY(tk::Screens::all(QStringLiteral("frmHelp")).isEmpty());

        g.screen->imgInfo_Click();
        QVERIFY(!g.screen->tmrTijd->isEnabled());
        QVERIFY(!g.screen->isVisible());
        QVERIFY(shown(QStringLiteral("frmGebruik")));
        QVERIFY(g.screen->tmrTitel->isRunning()); // the marquee runs on while hidden
    }

    void timeRunningOutDuringAnOutcomeAsksAfterTheTurn()
    {
        Game g(1);
        g.rng.card('S', 2);
        g.open();
        // One second left, so the single tick sent from inside the outcome box is the one that
        // ends the time.
        g.screen->Tijd = 1;
        QStringList order;
        g.env.dialogs.onCall = [&](const DialogCall& c) {
            order << c.title;
            // The handler also runs for the closing question; the title check keeps the tick to
            // the outcome box.
            if (c.title == QStringLiteral("PRIMA !"))
                g.screen->tmrTijd_Timer(); // the last tick comes while the outcome is on view
        };
        g.play(0, 'H', 'S', 9);
        QCOMPARE(order, (QStringList{QStringLiteral("PRIMA !"), kTitle}));
        // The win still counts: S2 to S9 with Hoger at the first stake button gives 1 point,
        // although time ran out before the box closed.
        QCOMPARE(g.screen->lblScore->caption(), QStringLiteral("1"));
        QVERIFY(shown(QStringLiteral("frmEinde")));
    }
};

QTEST_MAIN(TstLeaving)
#include "tst_leaving.moc"
