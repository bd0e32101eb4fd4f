// Playing without a mouse: every key goes to the control that has the focus, as a keyboard sends
// it, and Tab is the only way from one control to the next.
#include "app/flow.h"
#include "gamefixture.h"
#include "screens/eindescreen.h"
#include "screens/gebruikscreen.h"
#include "screens/kiezenscreen.h"
#include "screens/scoresscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

using namespace kktest;

namespace {
QWidget* focused()
{
    return QApplication::focusWidget();
}

QString focusedName()
{
    return focused() ? focused()->objectName() : QStringLiteral("(nothing)");
}

// A key pressed and released where the focus is.
void press(Qt::Key key)
{
    QWidget* target = focused();
    QVERIFY2(target, "no control has the focus");
    QTest::keyClick(target, key);
}

// Tab until the named control has the focus; fails after a whole round without it.
bool tabTo(const QString& name, int most = 40)
{
    for (int i = 0; i < most && focusedName() != name; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    return focusedName() == name;
}

// The names Tab visits from the focused control until it comes back to it.
QStringList tabRound()
{
    QStringList seen{focusedName()};
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        if (focusedName() == seen.first())
            break;
        seen << focusedName();
    }
    return seen;
}

bool activate(QWidget* w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

const QStringList kIcons{QStringLiteral("imgInfo"), QStringLiteral("imgMuziek"),    QStringLiteral("imgMuziek2"),
                         QStringLiteral("imgHelp"), QStringLiteral("imgInstellen"), QStringLiteral("imgSluiten")};
} // namespace

class TstKeyboard : public QObject {
    Q_OBJECT
private slots:
    // Tab goes round the stake buttons, the guess buttons while they are offered, then the six
    // icons in their row; the icon with the focus shows the frame, and a mouse press hides it.
    void tabReachesEveryIconAfterTheButtons()
    {
        Game g(1);
        g.rng.card('S', 7);
        g.open();
        QVERIFY(activate(g.screen));
        QVERIFY(tabTo(QStringLiteral("cmdInzet_0")));

        const QStringList staking = tabRound();
        QCOMPARE(staking,
                 QStringList({QStringLiteral("cmdInzet_0"), QStringLiteral("cmdInzet_1"), QStringLiteral("cmdInzet_2"),
                              QStringLiteral("cmdInzet_3"), QStringLiteral("cmdInzet_4")}) +
                     kIcons);

        press(Qt::Key_Space); // on "Inzet 1": the guess buttons come, the focus goes to Lager
        QCOMPARE(g.screen->model().turn().inzet(), qint16(1));
        QCOMPARE(focusedName(), QStringLiteral("cmdLager"));
        QCOMPARE(tabRound(), QStringList({QStringLiteral("cmdLager"), QStringLiteral("cmdHoger")}) + kIcons);

        // The frame: drawn with the keyboard focus, not at rest, not after a mouse press.
        tk::IconButton* icon = g.screen->ui().imgHelp;
        const QImage atRest = icon->grab().toImage();
        QVERIFY(tabTo(QStringLiteral("imgHelp")));
        QVERIFY(tk::hasKeyboardFocus(icon));
        const QImage framed = icon->grab().toImage();
        QVERIFY(framed != atRest);
        QCOMPARE(framed.pixelColor(0, framed.height() / 2), QColor(Qt::black));
        QTest::mouseClick(g.screen, Qt::LeftButton, {}, QPoint(g.screen->width() - 5, 5));
        QVERIFY(!tk::hasKeyboardFocus(icon));
        QCOMPARE(icon->grab().toImage(), atRest);
    }

    // A whole round by keys alone: stake, guess, the outcome closed, the panels opened and closed,
    // and the game left through the close icon.
    void aRoundByKeysAlone()
    {
        Game g(1);
        g.rng.card('S', 7);
        g.open();
        kk::GameScreen* s = g.screen;
        QVERIFY(activate(s));
        QVERIFY(tabTo(QStringLiteral("cmdInzet_2")));
        press(Qt::Key_Space);
        QCOMPARE(s->model().turn().inzet(), qint16(3));
        QCOMPARE(focusedName(), QStringLiteral("cmdLager"));
        g.rng.card('H', 12);
        QVERIFY(tabTo(QStringLiteral("cmdHoger")));
        press(Qt::Key_Return);
        QCOMPARE(g.env.dialogs.messages().size(), 1);
        QCOMPARE(g.env.dialogs.messages()[0].title, QStringLiteral("PRIMA !"));
        QCOMPARE(g.env.dialogs.messages()[0].description, QStringLiteral("De nieuwe kaart is harten vrouw."));
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("3"));
        // Back to staking, with the focus on the first stake button.
        QCOMPARE(focusedName(), QStringLiteral("cmdInzet_0"));
        // A stake by its digit key hands the focus to Lager as well; the guess by its letter.
        press(Qt::Key_2);
        QCOMPARE(s->model().turn().inzet(), qint16(2));
        QCOMPARE(focusedName(), QStringLiteral("cmdLager"));
        g.rng.card('R', 5);
        press(Qt::Key_L);
        QCOMPARE(g.env.dialogs.messages().last().title, QStringLiteral("PRIMA !"));
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("5"));
        QCOMPARE(focusedName(), QStringLiteral("cmdInzet_0"));

        // The music panel: opened by its icon, its options and O.K. reached by Tab, Escape closes it.
        QVERIFY(tabTo(QStringLiteral("imgMuziek2")));
        press(Qt::Key_Enter);
        QVERIFY(s->ui().fraMuziek->isVisible());
        QVERIFY(s->ui().fraMuziek->isAncestorOf(focused()));
        QVERIFY(tabTo(QStringLiteral("cmdMuziekKeuze"), 10));
        press(Qt::Key_Escape);
        QVERIFY(!s->ui().fraMuziek->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("imgMuziek2"));

        // The settings panel: the check box by Space, Sluiten by Tab; Escape closes it as Sluiten
        // does, which starts the game again with the name prompt.
        QVERIFY(tabTo(QStringLiteral("imgInstellen")));
        press(Qt::Key_Space);
        QVERIFY(s->ui().fraInstellen3->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("chkGeluid"));
        press(Qt::Key_Space);
        QVERIFY(!s->ui().chkGeluid->isChecked());
        QVERIFY(tabTo(QStringLiteral("cmdInstellen"), 5));
        g.env.dialogs.answers << QVariant(QStringLiteral("Bas"));
        g.rng.card('K', 2);
        press(Qt::Key_Escape);
        QVERIFY(!s->ui().fraInstellen3->isVisible());
        QCOMPARE(g.env.dialogs.inputs().size(), 2);
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("5"));
        QCOMPARE(s->ui().imgKaart[0]->accessibleName(), QStringLiteral("klaveren 2"));

        // Leaving: the close icon by Enter, the question answered No, the goodbye.
        QVERIFY(tabTo(QStringLiteral("imgSluiten")));
        g.env.dialogs.answers << QVariant(int(tk::vbNo));
        press(Qt::Key_Return);
        QCOMPARE(g.env.dialogs.messages().last().title, QStringLiteral("EINDE VAN 'KAARTENKLIM'."));
        QVERIFY(s->isUnloaded());
        QVERIFY(tk::Screens::find<kk::EindeScreen>());
    }

    // The screens around the game: the variant choice, the info screen's links and agreement, the
    // top-10 viewer, all by keys.
    void theOtherScreensByKeys()
    {
        TestEnv env;
        kk::Flow flow(env.platform());
        QList<QUrl> opened;
        env.urlOpener = [&opened](const QUrl& u) {
            opened << u;
            return true;
        };

        auto* kiezen = flow.kiezen();
        kiezen->Show();
        QVERIFY(activate(kiezen));
        QVERIFY(tabTo(QStringLiteral("opt1")));
        press(Qt::Key_Down); // the other option
        QCOMPARE(focusedName(), QStringLiteral("opt2"));
        QVERIFY(kiezen->findChild<QRadioButton*>(QStringLiteral("opt2"))->isChecked());
        QVERIFY(tabTo(QStringLiteral("cmdEinde")));
        env.dialogs.answers << QVariant(QStringLiteral("Anna"));
        press(Qt::Key_Return);
        kk::GameScreen* game = kktest::screenNamed<kk::GameScreen>(QStringLiteral("frmKaartenklim2"));
        QVERIFY(game);
        QVERIFY(game->isVisible());

        QVERIFY(activate(game));
        QVERIFY(tabTo(QStringLiteral("imgInfo")));
        press(Qt::Key_Space);
        auto* info = tk::Screens::find<kk::GebruikScreen>();
        QVERIFY(info);
        QVERIFY(activate(info));
        // It opens on the agreement: Enter, which closes the game's boxes, starts no mail program.
        QCOMPARE(focusedName(), QStringLiteral("Text2"));
        press(Qt::Key_Return);
        QVERIFY(opened.isEmpty());
        QVERIFY(!info->isUnloaded());
        QVERIFY(tabTo(QStringLiteral("lblMail")));
        press(Qt::Key_Return);
        QVERIFY(tabTo(QStringLiteral("lblURL")));
        press(Qt::Key_Enter);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0], kk::GebruikScreen::mailUrl());
        QCOMPARE(opened[1], kk::GebruikScreen::webUrl());
        QVERIFY(tabTo(QStringLiteral("cmdSluit")));
        press(Qt::Key_Return);
        QVERIFY(info->isUnloaded());
        QVERIFY(game->isVisible());
        QVERIFY(game->ui().tmrTijd->isEnabled());

        QVERIFY(activate(game));
        QVERIFY(tabTo(QStringLiteral("imgSluiten")));
        env.dialogs.answers << QVariant(int(tk::vbYes));
        press(Qt::Key_Space);
        auto* viewer = kktest::screenNamed<kk::ScoresScreen>(QStringLiteral("frmScores2"));
        QVERIFY(viewer);
        QVERIFY(activate(viewer));
        QCOMPARE(focusedName(), QStringLiteral("cmdSluiten"));
        press(Qt::Key_Space);
        QVERIFY(viewer->isUnloaded());
        QVERIFY(tk::Screens::find<kk::EindeScreen>());
    }
};

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
