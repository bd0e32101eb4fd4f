// The start of the program: the splash screen, its one tick, and the variant choice.
#include "app.h"
#include "game/gamescreen.h"
#include "shell/frmintro.h"
#include "shell/frmkiezen.h"
#include "shellfixture.h"
#include "toolkit/folders.h"
#include "toolkit/pictures.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace kktest;
using namespace shelltest;

class TstIntro : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    RecordingPlayer player;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>(false);
        putJoker(*env);
        player = RecordingPlayer();
        kk::setMusicPlayer(&player);
        tk::registerScreens();
    }
    void cleanup()
    {
        env.reset();
        tk::Screens::clearKinds();
        kk::setMusicPlayer(nullptr);
    }

    void programStartsWithTheSplashAlone()
    {
        tk::startProgram();
        auto* intro = tk::Screens::find<kk::IntroScreen>(QStringLiteral("frmIntro"));
        QVERIFY(intro);
        QVERIFY(intro->isVisible());
        QVERIFY(!tk::Screens::find(QStringLiteral("frmKiezen")));
        QVERIFY(!tk::Screens::find(QStringLiteral("frmMuziek"))); // the music waits for the tick
        QVERIFY(player.calls.isEmpty());
        // No title bar, not in the taskbar, centred, of its own size.
        QVERIFY(intro->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(intro->windowType(), Qt::SplashScreen);
        QCOMPARE(intro->size(), QSize(417, 359));
        QCOMPARE(intro->frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        QVERIFY(!intro->windowIcon().isNull());
        QCOMPARE(intro->Timer1->interval(), 3000);
        QVERIFY(intro->Timer1->isRunning());
    }

    void backgroundWorkStartsOnceTheSplashIsUp()
    {
        tk::startProgram();
        QVERIFY(!tk::backgroundStarted()); // not before the splash is on the screen
        // The splash's first frame is painted while it is shown; the work starts as soon as the
        // event loop runs, not only at the fallback half a second later.
        QCoreApplication::processEvents();
        QVERIFY(tk::backgroundStarted());
        tk::waitForPreparedPictures();
    }

    void theTickStartsMusicOpensTheChoiceAndClosesTheSplashOnce()
    {
        tk::startProgram();
        QPointer<kk::IntroScreen> intro = tk::Screens::find<kk::IntroScreen>(QStringLiteral("frmIntro"));
        emit intro->Timer1->tick();

        // The music host is loaded, hidden, and the start tune plays; it started before the choice.
        tk::Screen* host = tk::Screens::find(QStringLiteral("frmMuziek"));
        QVERIFY(host && host->isLoaded());
        QVERIFY(!host->isVisible());
        QCOMPARE(player.state, int(kk::MusicPlayer::Playing));
        QVERIFY(player.fileName.endsWith(QStringLiteral("/Geluid/cooleys.mid")));
        QVERIFY(!player.kiezenAtFirstPlay);

        auto* kiezen = tk::Screens::find<kk::KiezenScreen>(QStringLiteral("frmKiezen"));
        QVERIFY(kiezen && kiezen->isVisible());
        QCOMPARE(tk::Screens::all(QStringLiteral("frmKiezen")).size(), 1);

        // The splash is gone with its timer: no second tick can come.
        QVERIFY(!tk::Screens::find(QStringLiteral("frmIntro")));
        QVERIFY(intro->isUnloaded());
        QVERIFY(!intro->Timer1->isRunning());
        QVERIFY(!intro->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(intro.isNull());
        QVERIFY(!tk::Screens::find(QStringLiteral("frmKaartenklim")));
    }

    void choiceShowsTheJoker()
    {
        auto* kiezen = tk::Screens::get<kk::KiezenScreen>(QStringLiteral("frmKiezen"));
        kiezen->Show();
        QVERIFY(!kiezen->imgEinde->picture().isNull());
        QCOMPARE(kiezen->imgEinde->picture().path, tk::appFile({QStringLiteral("Beeld"), QStringLiteral("joker.gif")}));
        QVERIFY(kiezen->opt1->isChecked());
        QVERIFY(!kiezen->opt2->isChecked());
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
        env.reset();
        env = std::make_unique<TestEnv>(true);
        auto* kiezen = tk::Screens::get<kk::KiezenScreen>(QStringLiteral("frmKiezen"));
        kiezen->Show();
        bool gameVisibleAtPrompt = true;
        bool kiezenVisibleAtPrompt = false;
        env->dialogs.onCall = [&](const DialogCall&) {
            const tk::Screen* game = tk::Screens::find(opened);
            gameVisibleAtPrompt = game && game->isVisible();
            kiezenVisibleAtPrompt = kiezen->isVisible();
        };
        env->dialogs.answers << QStringLiteral("Jan");
        if (pickTen)
            QTest::mouseClick(kiezen->opt2, Qt::LeftButton);
        QCOMPARE(kiezen->opt2->isChecked(), pickTen);
        QPointer<kk::KiezenScreen> guard(kiezen);
        QTest::mouseClick(kiezen->cmdEinde, Qt::LeftButton);

        auto* game = tk::Screens::find<kk::GameScreen>(opened);
        QVERIFY(game);
        QVERIFY(game->isVisible());
        QVERIFY(!tk::Screens::find(notOpened));
        // The name was asked once, in the game's load step: before the game appeared, with the
        // choice still on screen.
        QCOMPARE(env->dialogs.inputs().size(), 1);
        QVERIFY(!gameVisibleAtPrompt);
        QVERIFY(kiezenVisibleAtPrompt);
        // The choice is gone.
        QVERIFY(!tk::Screens::find(QStringLiteral("frmKiezen")));
        QVERIFY(!guard->isVisible());
    }

    void missingJokerEndsTheProgram()
    {
        env->removeFile(QStringLiteral("Beeld/joker.gif"));
        auto* kiezen = tk::Screens::get<kk::KiezenScreen>(QStringLiteral("frmKiezen"));
        QVERIFY_THROWS_EXCEPTION(tk::ProgramEnded, kiezen->Show());
        QCOMPARE(env->endCodes, QList<int>{1});
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.messages().first().prompt.contains(QStringLiteral("joker.gif")));
        QVERIFY(!kiezen->isVisible());
    }
};

QTEST_MAIN(TstIntro)
#include "tst_intro.moc"
