// The program's flow: the whole road through the screens as a child takes it, and which screens
// exist and show at each step; and each way out of a screen that the flow leads.
#include "flow.h"
#include "game/gamescreen.h"
#include "help/frmhelp.h"
#include "scores/scoresscreen.h"
#include "shell/frmeinde.h"
#include "shell/frmgebruik.h"
#include "shell/frmintro.h"
#include "shell/frmkiezen.h"
#include "shellfixture.h"
#include "sound/muziek.h"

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
        kk::setMusicPlayer(&player);
        flow = std::make_unique<kk::Flow>();
    }
    void cleanup()
    {
        flow.reset();
        env.reset();
        kk::setMusicPlayer(nullptr);
    }

    // Splash, choice of 10 cards, the game, the info screen and back, a help screen closed by
    // the close icon's question, "Ja", the top 10 and the goodbye.
    void theWholeRoad()
    {
        flow->start();
        QCOMPARE(alive(), QStringList{"frmIntro"});
        QCOMPARE(visible(), QStringList{"frmIntro"});

        // The splash's three seconds: the music host (hidden, loaded) and the choice; the splash gone.
        emit flow->intro()->ui().Timer1->tick();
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
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, emit flow->einde()->ui().Timer1->tick());
        QCOMPARE(env->endCodes, QList<int>{0});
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
