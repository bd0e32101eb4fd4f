// The start of the program: the splash screen, its one tick, and the variant choice.
#include "app/flow.h"
#include "core/folders.h"
#include "screens/gamescreen.h"
#include "screens/introscreen.h"
#include "screens/kiezenscreen.h"
#include "shellfixture.h"
#include "support/tick.h"
#include "toolkit/pictures.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace kktest;
using namespace shelltest;

class TstIntroScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    RecordingPlayer player;
    std::unique_ptr<kk::Flow> flow;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>(false);
        putJoker(*env);
        player = RecordingPlayer();
        flow = std::make_unique<kk::Flow>(env->platform({.music = &player}));
    }
    void cleanup()
    {
        env.reset();
        flow.reset();
    }

    void programStartsWithTheSplashAlone()
    {
        flow->start();
        auto* intro = kktest::screenNamed<kk::IntroScreen>(QStringLiteral("frmIntro"));
        QVERIFY(intro);
        QVERIFY(intro->isVisible());
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmKiezen")));
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmMuziek"))); // the music waits for the tick
        QVERIFY(player.calls.isEmpty());
        // No title bar, not in the taskbar, centred, of its own size.
        QVERIFY(intro->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(intro->windowType(), Qt::SplashScreen);
        QCOMPARE(intro->size(), QSize(417, 359));
        QCOMPARE(intro->frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        QVERIFY(!intro->windowIcon().isNull());
        QCOMPARE(intro->ui().Timer1->interval(), 3000);
        QVERIFY(intro->ui().Timer1->isActive());
    }

    void backgroundWorkStartsOnceTheSplashIsUp()
    {
        flow->start();
        QVERIFY(!flow->backgroundStarted()); // not before the splash is on the screen
        // The splash's first frame is painted while it is shown; the work starts as soon as the
        // event loop runs, not only at the fallback half a second later.
        QCoreApplication::processEvents();
        QVERIFY(flow->backgroundStarted());
        tk::waitForPreparedPictures();
    }

    void theTickStartsMusicOpensTheChoiceAndClosesTheSplashOnce()
    {
        flow->start();
        QPointer<kk::IntroScreen> intro = kktest::screenNamed<kk::IntroScreen>(QStringLiteral("frmIntro"));
        kktest::tick(intro->ui().Timer1);

        // The music host is loaded, hidden, and the start tune plays; it started before the choice.
        tk::Screen* host = kktest::screenNamed(QStringLiteral("frmMuziek"));
        QVERIFY(host && host->isLoaded());
        QVERIFY(!host->isVisible());
        QCOMPARE(player.state, int(kk::MusicPlayer::Playing));
        QVERIFY(player.fileName.endsWith(QStringLiteral("/Geluid/cooleys.mid")));
        QVERIFY(!player.kiezenAtFirstPlay);

        auto* kiezen = kktest::screenNamed<kk::KiezenScreen>(QStringLiteral("frmKiezen"));
        QVERIFY(kiezen && kiezen->isVisible());
        QCOMPARE(kktest::screensNamed(QStringLiteral("frmKiezen")).size(), 1);

        // The splash is gone with its timer: no second tick can come.
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmIntro")));
        QVERIFY(intro->isUnloaded());
        QVERIFY(!intro->ui().Timer1->isActive());
        QVERIFY(!intro->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(intro.isNull());
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmKaartenklim")));
    }

    void choiceShowsTheJoker()
    {
        auto* kiezen = flow->kiezen();
        kiezen->Show();
        QVERIFY(!kiezen->ui().imgEinde->picture().isNull());
        QCOMPARE(kiezen->ui().imgEinde->picture().path,
                 env->seams.appFile({QStringLiteral("Beeld"), QStringLiteral("joker.gif")}));
        QVERIFY(kiezen->ui().opt1->isChecked());
        QVERIFY(!kiezen->ui().opt2->isChecked());
        // No close, minimise or maximise button.
        QVERIFY(kiezen->windowFlags().testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!kiezen->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!kiezen->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    }

    void sluitenOpensTheChosenGame_data()
    {
        QTest::addColumn<bool>("pickTen");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("notOpened");
        QTest::newRow("no change: 6 cards") << false << "frmKaartenklim"
                                            << "frmKaartenklim2";
        QTest::newRow("opt2: 10 cards") << true << "frmKaartenklim2"
                                        << "frmKaartenklim";
    }
    void sluitenOpensTheChosenGame()
    {
        QFETCH(bool, pickTen);
        QFETCH(QString, opened);
        QFETCH(QString, notOpened);
        // The real game screen, which deals from the pictures of a whole application folder.
        flow.reset();
        env.reset();
        env = std::make_unique<TestEnv>(true);
        flow = std::make_unique<kk::Flow>(env->platform({.music = &player}));
        auto* kiezen = flow->kiezen();
        kiezen->Show();
        bool gameVisibleAtPrompt = true;
        bool kiezenVisibleAtPrompt = false;
        env->dialogs.onCall = [&](const DialogCall&) {
            const tk::Screen* game = kktest::screenNamed(opened);
            gameVisibleAtPrompt = game && game->isVisible();
            kiezenVisibleAtPrompt = kiezen->isVisible();
        };
        env->dialogs.answers << QStringLiteral("Jan");
        if (pickTen)
            QTest::mouseClick(kiezen->ui().opt2, Qt::LeftButton);
        QCOMPARE(kiezen->ui().opt2->isChecked(), pickTen);
        QPointer<kk::KiezenScreen> guard(kiezen);
        QTest::mouseClick(kiezen->ui().cmdEinde, Qt::LeftButton);

        auto* game = kktest::screenNamed<kk::GameScreen>(opened);
        QVERIFY(game);
        QVERIFY(game->isVisible());
        QVERIFY(!kktest::screenNamed(notOpened));
        // The name was asked once, in the game's load step: before the game appeared, with the
        // choice still on screen.
        QCOMPARE(env->dialogs.inputs().size(), 1);
        QVERIFY(!gameVisibleAtPrompt);
        QVERIFY(kiezenVisibleAtPrompt);
        // The choice is gone.
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmKiezen")));
        QVERIFY(!guard->isVisible());
    }

    void missingJokerEndsTheProgram()
    {
        env->removeFile(QStringLiteral("Beeld/joker.gif"));
        auto* kiezen = flow->kiezen();
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, kiezen->Show());
        QCOMPARE(env->endCodes, QList<int>{1});
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.messages().first().prompt.contains(QStringLiteral("joker.gif")));
        QVERIFY(!kiezen->isVisible());
    }
};

QTEST_MAIN(TstIntroScreen)
#include "tst_introscreen.moc"
