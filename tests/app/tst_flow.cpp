// The program's flow: the whole road through the screens as a child takes it, and which screens
// exist and show at each step; and each way out of a screen that the flow leads.
#include "app/flow.h"
#include "core/toptable.h"
#include "screens/eindescreen.h"
#include "screens/gamescreen.h"
#include "screens/gebruikscreen.h"
#include "screens/helpscreen.h"
#include "screens/introscreen.h"
#include "screens/kiezenscreen.h"
#include "screens/scoresscreen.h"
#include "screens/shellfixture.h"
#include "sound/muziek.h"
#include "support/tick.h"

#include <QBackingStore>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kktest;
using namespace shelltest;

namespace {
// The design names of the screens alive and of those visible, each in creation order.
QStringList alive()
{
    QStringList out;
    for (tk::Screen* s : tk::Screens::alive())
        out << s->objectName();
    return out;
}

QStringList visible()
{
    QStringList out;
    for (tk::Screen* s : tk::Screens::alive())
        if (s->isVisible())
            out << s->objectName();
    return out;
}

// The pointer comes onto a control or leaves it, as the window system has Qt deliver it.
void pointerOn(QWidget* control, bool on)
{
    if (on) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(control, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
    }
}

// A hidden screen whose window and the memory it is drawn into are made, at its size.
bool madeAhead(const tk::Screen* s)
{
    return s && !s->isVisible() && !s->isLoaded() && s->testAttribute(Qt::WA_WState_Created) && s->backingStore() &&
           s->backingStore()->size() == s->size();
}

// The pointer rests for a while before anything is made, and what was made goes a while after it
// has left.
constexpr int RestTimeoutMs = 5000;
constexpr int KeepTimeoutMs = 15000;
} // namespace

class TstFlow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<kk::Flow> flow;
    RecordingPlayer player;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>(true);
        player = RecordingPlayer();
        flow = std::make_unique<kk::Flow>(env->platform({.music = &player}));
    }
    void cleanup()
    {
        flow.reset();
        env.reset();
    }

    // Splash, choice of 10 cards, the game, the info screen and back, a help screen closed by
    // the close icon's question, "Ja", the top 10 and the goodbye.
    void theWholeRoad()
    {
        flow->start();
        QCOMPARE(alive(), QStringList{"frmIntro"});
        QCOMPARE(visible(), QStringList{"frmIntro"});

        // The splash's three seconds: the music host (hidden, loaded) and the choice; the splash gone.
        kktest::tick(flow->intro()->ui().Timer1);
        QCOMPARE(alive(), (QStringList{"frmMuziek", "frmKiezen"}));
        QCOMPARE(visible(), QStringList{"frmKiezen"});
        QVERIFY(flow->muziek().isLoaded());
        QCOMPARE(player.state, int(kk::MusicPlayer::Playing));

        // 10 cards, Sluiten: the game asks the name while the choice still shows.
        kk::KiezenScreen* kiezen = flow->kiezen();
        QTest::mouseClick(kiezen->ui().opt2, Qt::LeftButton);
        QStringList visibleAtName;
        env->dialogs.onCall = [&](const DialogCall&) { visibleAtName = visible(); };
        env->dialogs.answers << QStringLiteral("Jan");
        QTest::mouseClick(kiezen->ui().cmdEinde, Qt::LeftButton);
        env->dialogs.onCall = nullptr;
        QCOMPARE(visibleAtName, QStringList{"frmKiezen"});
        QCOMPARE(alive(), (QStringList{"frmMuziek", "frmKaartenklim2"}));
        QCOMPARE(visible(), QStringList{"frmKaartenklim2"});
        kk::GameScreen* game = flow->game(2);
        QCOMPARE(game->model().spelerNaam(), QStringLiteral("Jan"));
        QVERIFY(game->ui().tmrTijd->isEnabled());

        // Info: the game hides behind it, its countdown off; the agreement gives it back.
        emit game->ui().imgInfo->clicked();
        QCOMPARE(alive(), (QStringList{"frmMuziek", "frmKaartenklim2", "frmGebruik"}));
        QCOMPARE(visible(), QStringList{"frmGebruik"});
        QCOMPARE(flow->info()->keuze(), 2);
        QVERIFY(!game->ui().tmrTijd->isEnabled());
        flow->info()->ui().cmdSluit->click();
        QCOMPARE(alive(), (QStringList{"frmMuziek", "frmKaartenklim2"}));
        QCOMPARE(visible(), QStringList{"frmKaartenklim2"});
        QVERIFY(game->ui().tmrTijd->isEnabled());

        // Help: a help screen beside the game, its countdown off.
        emit game->ui().imgHelp->clicked();
        QCOMPARE(alive(), (QStringList{"frmMuziek", "frmKaartenklim2", "frmHelp"}));
        QCOMPARE(visible(), (QStringList{"frmKaartenklim2", "frmHelp"}));
        QCOMPARE(tk::Screens::find<kk::HelpScreen>()->keuze(), 2);
        QVERIFY(!game->ui().tmrTijd->isEnabled());

        // The close icon: while the question is open the goodbye is made (not shown) with the
        // player's name; "Ja" shows the 10-card top 10, closes the help screen and the game.
        QStringList aliveAtQuestion, visibleAtQuestion;
        env->dialogs.onCall = [&](const DialogCall&) {
            aliveAtQuestion = alive();
            visibleAtQuestion = visible();
        };
        env->dialogs.answers << QVariant(int(tk::vbYes));
        QPointer<kk::GameScreen> left(game);
        emit game->ui().imgSluiten->clicked();
        env->dialogs.onCall = nullptr;
        QCOMPARE(aliveAtQuestion, (QStringList{"frmMuziek", "frmKaartenklim2", "frmHelp", "frmEinde"}));
        QCOMPARE(visibleAtQuestion, (QStringList{"frmKaartenklim2", "frmHelp"}));
        QCOMPARE(alive(), (QStringList{"frmMuziek", "frmEinde", "frmScores2"}));
        QCOMPARE(visible(), QStringList{"frmScores2"});
        QVERIFY(left->isUnloaded());

        // Sluiten on the top 10: the goodbye thanks the player by name; its tick ends the program.
        flow->scores(2)->ui().cmdSluiten->click();
        QCOMPARE(alive(), (QStringList{"frmMuziek", "frmEinde"}));
        QCOMPARE(visible(), QStringList{"frmEinde"});
        QCOMPARE(flow->einde()->ui().lblNaam->caption(), QStringLiteral("Jan"));
        QVERIFY(env->endCodes.isEmpty());
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, kktest::tick(flow->einde()->ui().Timer1));
        QCOMPARE(env->endCodes, QList<int>{0});
    }

    // While the pointer or the focus rests on the info or the help icon, that screen is made ahead,
    // and the click shows the one made; when it has gone without a click, what was made goes.
    void infoAndHelpMadeWhileTheirIconIsNear()
    {
        env->dialogs.answers << QStringLiteral("Els");
        kk::GameScreen* game = flow->game(1);
        game->askName();
        game->Show();
        QCOMPARE(alive(), (QStringList{"frmMuziek", "frmKaartenklim"}));

        // Info, by the pointer: made, not shown; the click shows that one.
        pointerOn(game->ui().imgInfo, true);
        QTRY_VERIFY_WITH_TIMEOUT(madeAhead(tk::Screens::find<kk::GebruikScreen>()), RestTimeoutMs);
        QPointer<kk::GebruikScreen> info = tk::Screens::find<kk::GebruikScreen>();
        emit game->ui().imgInfo->clicked();
        QCOMPARE(flow->info(), info.data());
        QVERIFY(info->isVisible());
        QCOMPARE(info->keuze(), 1);
        pointerOn(game->ui().imgInfo, false);
        info->ui().cmdSluit->click();
        QVERIFY(game->isVisible());
        QVERIFY(game->ui().tmrTijd->isEnabled());

        // Info, by the focus, which then leaves without a click: the screen made goes again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(info.isNull());
        game->ui().imgInfo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(madeAhead(tk::Screens::find<kk::GebruikScreen>()), RestTimeoutMs);
        game->ui().imgInstellen->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(!tk::Screens::find<kk::GebruikScreen>(), KeepTimeoutMs);

        // Help: a spare made; each click shows the spare, and while the pointer stays the next
        // spare is made once the shown one is out.
        pointerOn(game->ui().imgHelp, true);
        QTRY_VERIFY_WITH_TIMEOUT(madeAhead(tk::Screens::find<kk::HelpScreen>()), RestTimeoutMs);
        QPointer<kk::HelpScreen> spare = tk::Screens::find<kk::HelpScreen>();
        emit game->ui().imgHelp->clicked();
        QVERIFY(spare->isVisible());
        QCOMPARE(spare->keuze(), 1);
        QVERIFY(!game->ui().tmrTijd->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(tk::Screens::all<kk::HelpScreen>().size() == 2 &&
                                     madeAhead(tk::Screens::all<kk::HelpScreen>().at(1)),
                                 RestTimeoutMs);
        QPointer<kk::HelpScreen> next = tk::Screens::all<kk::HelpScreen>().at(1);
        emit game->ui().imgHelp->clicked();
        QVERIFY(next->isVisible());
        QCOMPARE(visible(), (QStringList{"frmKaartenklim", "frmHelp", "frmHelp"}));

        // The pointer leaves for the free surface: the help screens go, and with them a spare
        // made meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(tk::Screens::all<kk::HelpScreen>().size() == 3, RestTimeoutMs);
        pointerOn(game->ui().imgHelp, false);
        const QPoint beside(game->width() - 2, game->height() - 2);
        QTest::mouseClick(game, Qt::LeftButton, {}, beside);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(spare.isNull() && next.isNull());
        QCOMPARE(alive(), (QStringList{"frmMuziek", "frmKaartenklim"}));
        QVERIFY(game->ui().tmrTijd->isEnabled());
    }

    // The countdown runs again once no help screen is left, however the last one went: closed from
    // the desktop, by its own button while the info screen is only made ahead (the pointer rests
    // on its icon), or with another help screen still open until that one goes too. Only the info
    // screen really shown keeps it stopped.
    void clockBackAfterHelp()
    {
        env->dialogs.answers << QStringLiteral("Els");
        kk::GameScreen* game = flow->game(1);
        game->askName();
        game->Show();
        tk::Timer* clock = game->ui().tmrTijd;
        QVERIFY(clock->isEnabled());

        // Closed from the desktop (its title bar, Alt+F4).
        emit game->ui().imgHelp->clicked();
        QPointer<kk::HelpScreen> help = tk::Screens::find<kk::HelpScreen>();
        QVERIFY(help && help->isVisible());
        QVERIFY(!clock->isEnabled());
        help->close();
        QVERIFY(help.isNull() || help->isUnloaded());
        QVERIFY(clock->isEnabled());

        // Two help screens: the first one closed leaves the clock stopped, the second starts it.
        emit game->ui().imgHelp->clicked();
        emit game->ui().imgHelp->clicked();
        const QList<kk::HelpScreen*> two = tk::Screens::all<kk::HelpScreen>();
        QCOMPARE(two.size(), 2);
        two.at(0)->close();
        QVERIFY(!clock->isEnabled());
        two.at(1)->ui().cmdEinde->click();
        QVERIFY(clock->isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Its own button while the pointer rests on the info icon: the info screen is made, not shown.
        pointerOn(game->ui().imgInfo, true);
        QTRY_VERIFY_WITH_TIMEOUT(madeAhead(tk::Screens::find<kk::GebruikScreen>()), RestTimeoutMs);
        emit game->ui().imgHelp->clicked();
        help = tk::Screens::find<kk::HelpScreen>();
        QVERIFY(!clock->isEnabled());
        help->ui().cmdEinde->click();
        QVERIFY(clock->isEnabled());

        // A help screen closed while the info screen is shown: the clock waits for the agreement.
        emit game->ui().imgHelp->clicked();
        emit game->ui().imgInfo->clicked();
        kk::GebruikScreen* info = flow->info();
        QVERIFY(info->isVisible());
        const QList<kk::HelpScreen*> open = tk::Screens::all<kk::HelpScreen>();
        QVERIFY(!open.isEmpty());
        for (kk::HelpScreen* h : open)
            h->close();
        QVERIFY(!clock->isEnabled());
        pointerOn(game->ui().imgInfo, false);
        info->ui().cmdSluit->click();
        QVERIFY(clock->isEnabled());
    }

    // The top 10 is made while the question stands; it shows the table as it is on disk when it
    // opens, not as it was when it was made.
    void viewerMadeWhileTheQuestionStands()
    {
        env->dialogs.answers << QStringLiteral("Els");
        kk::GameScreen* game = flow->game(2);
        game->askName();
        game->Show();
        bool madeDuringQuestion = false;
        QPointer<kk::ScoresScreen> made;
        env->dialogs.onCall = [&](const DialogCall&) {
            madeDuringQuestion = QTest::qWaitFor(
                [] {
                    auto* v = kktest::screenNamed<kk::ScoresScreen>(QStringLiteral("frmScores2"));
                    return madeAhead(v) && madeAhead(kktest::screenNamed(QStringLiteral("frmEinde")));
                },
                RestTimeoutMs);
            made = kktest::screenNamed<kk::ScoresScreen>(QStringLiteral("frmScores2"));
            // A top-10 update of another game, written while the question stands.
            env->writeFile(QStringLiteral("Data/scores2.dat"), "\"Nina\",42,7\r\n");
        };
        env->dialogs.answers << QVariant(int(tk::vbYes));
        emit game->ui().imgSluiten->clicked();
        env->dialogs.onCall = nullptr;
        QVERIFY(madeDuringQuestion);
        QVERIFY(made);
        QCOMPARE(flow->scores(2), made.data());
        QVERIFY(made->isVisible());
        QCOMPARE(made->ui().lstScores->item(0)->text(), kk::scoreLine(1, QStringLiteral("Nina"), 42, 7));
    }

    // The other ways on: each screen's own way out, and where the flow takes it.
    void waysOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("aliveAfter");
        QTest::addColumn<QStringList>("visibleAfter");

        QTest::newRow("choice closed from the desktop")
            << "kiezen closed" << QStringList{"frmEinde"} << QStringList{"frmEinde"};
        QTest::newRow("6 cards chosen") << "kiezen 6" << QStringList{"frmMuziek", "frmKaartenklim"}
                                        << QStringList{"frmKaartenklim"};
        QTest::newRow("game left, Nee") << "game Nee" << QStringList{"frmMuziek", "frmEinde"}
                                        << QStringList{"frmEinde"};
        QTest::newRow("free surface clicked")
            << "game surface" << QStringList{"frmMuziek", "frmKaartenklim"} << QStringList{"frmKaartenklim"};
        QTest::newRow("top 10 closed from the desktop")
            << "scores closed" << QStringList{"frmEinde"} << QStringList{"frmEinde"};
    }
    void waysOut()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, aliveAfter);
        QFETCH(QStringList, visibleAfter);
        env->dialogs.answers << QStringLiteral("Els");
        if (way.startsWith(QStringLiteral("kiezen"))) {
            kk::KiezenScreen* kiezen = flow->kiezen();
            kiezen->Show();
            if (way == QStringLiteral("kiezen closed"))
                QVERIFY(!kiezen->close());
            else
                kiezen->ui().cmdEinde->click();
        } else if (way.startsWith(QStringLiteral("game"))) {
            kk::GameScreen* game = flow->game(1);
            game->askName();
            game->Show();
            // Two help screens, both gone by either way.
            emit game->ui().imgHelp->clicked();
            emit game->ui().imgHelp->clicked();
            QCOMPARE(tk::Screens::all<kk::HelpScreen>().size(), 2);
            if (way == QStringLiteral("game Nee")) {
                env->dialogs.answers << QVariant(int(tk::vbNo));
                emit game->ui().imgSluiten->clicked();
                QCOMPARE(flow->einde()->ui().lblNaam->caption(), QStringLiteral("Els"));
            } else {
                const QPoint beside(game->width() - 2, game->height() - 2);
                QVERIFY(!game->childAt(beside));
                QTest::mouseClick(game, Qt::LeftButton, {}, beside);
                QVERIFY(game->ui().tmrTijd->isEnabled());
            }
        } else {
            kk::ScoresScreen* scores = flow->scores(1);
            scores->Show();
            QVERIFY(!scores->close());
        }
        QCOMPARE(alive(), aliveAfter);
        QCOMPARE(visible(), visibleAfter);
    }
};

QTEST_MAIN(TstFlow)
#include "tst_flow.moc"
