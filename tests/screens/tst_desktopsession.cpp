// What a desktop does to the program from outside: window close requests, held keys, and help
// screens closed in an order the game did not expect.
#include "gamefixture.h"
#include "screens/eindescreen.h"
#include "screens/gebruikscreen.h"
#include "screens/helpscreen.h"
#include "screens/scoresscreen.h"
#include "sound/muziek.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

using namespace kktest;

namespace {
// A close request as the window manager sends it (title bar close, Alt+F4): through the window
// when there is one, else to the widget.
void requestClose(QWidget* w)
{
    if (QWindow* win = w->windowHandle())
        win->close();
    else
        w->close();
}

bool shown(const QString& name)
{
    tk::Screen* s = kktest::screenNamed(name);
    return s && s->isVisible();
}

bool anyWindowShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

void key(QWidget* target, int k, bool autoRepeat)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &press);
}
} // namespace

class TstDesktopSession : public QObject {
    Q_OBJECT
private slots:
    // Every screen that can be on the desktop, closed from outside: the program either takes the
    // screen's own way out or refuses, and never runs on with no window of its own.
    void closeRequest_data()
    {
        QTest::addColumn<QString>("closed");  // the screen the request goes to
        QTest::addColumn<QString>("answer");  // the answer to the top-10 question, if asked
        QTest::addColumn<QString>("showing"); // the screen shown afterwards
        QTest::addColumn<bool>("closedGone"); // whether the closed screen has been unloaded
        QTest::addColumn<int>("questions");   // how many top-10 questions were asked

        QTest::newRow("6-card game, No") << "frmKaartenklim"
                                         << "No"
                                         << "frmEinde" << true << 1;
        QTest::newRow("10-card game, Yes") << "frmKaartenklim2"
                                           << "Yes"
                                           << "frmScores2" << true << 1;
        QTest::newRow("variant choice") << "frmKiezen" << QString() << "frmEinde" << true << 0;
        QTest::newRow("info screen") << "frmGebruik" << QString() << "frmKaartenklim" << true << 0;
        QTest::newRow("top-10 viewer") << "frmScores1" << QString() << "frmEinde" << true << 0;
        QTest::newRow("help screen") << "frmHelp" << QString() << "frmKaartenklim" << true << 0;
        QTest::newRow("splash") << "frmIntro" << QString() << "frmIntro" << false << 0;
        QTest::newRow("goodbye") << "frmEinde" << QString() << "frmEinde" << false << 0;
        QTest::newRow("music host") << "frmMuziek" << QString() << "frmKaartenklim" << false << 0;
    }
    void closeRequest()
    {
        QFETCH(QString, closed);
        QFETCH(QString, answer);
        QFETCH(QString, showing);
        QFETCH(bool, closedGone);
        QFETCH(int, questions);

        const int code = closed == QStringLiteral("frmKaartenklim2") ? 2 : 1;
        Game g(code);
        tk::Screen* target = nullptr;
        if (closed.startsWith(QStringLiteral("frmKaartenklim"))) {
            g.open();
            target = g.screen;
        } else if (closed == QStringLiteral("frmGebruik")) {
            g.open();
            emit g.screen->ui().imgInfo->clicked();
            target = kktest::screenNamed(closed);
        } else if (closed == QStringLiteral("frmScores1")) {
            g.open();
            g.env.dialogs.answers << QVariant(int(tk::vbYes));
            emit g.screen->ui().imgSluiten->clicked();
            target = kktest::screenNamed(closed);
        } else if (closed == QStringLiteral("frmHelp")) {
            g.open();
            emit g.screen->ui().imgHelp->clicked();
            target = kktest::screenNamed(closed);
        } else if (closed == QStringLiteral("frmMuziek")) {
            g.open();
            target = kktest::makeScreen(g.flow, closed);
            target->Load();
        } else {
            target = kktest::makeScreen(g.flow, closed);
            target->Show();
        }
        QVERIFY(target);
        const QList<DialogCall> before = g.env.dialogs.messages();
        const bool countdownBefore = g.screen->ui().tmrTijd->isEnabled();

        if (answer == QStringLiteral("Yes"))
            g.env.dialogs.answers << QVariant(int(tk::vbYes));
        else if (answer == QStringLiteral("No"))
            g.env.dialogs.answers << QVariant(int(tk::vbNo));
        // A second request while the question is open does nothing more.
        g.env.dialogs.onCall = [&](const DialogCall&) { requestClose(target); };
        requestClose(target);
        g.env.dialogs.onCall = nullptr;

        const QList<DialogCall> asked = g.env.dialogs.messages().mid(before.size());
        QCOMPARE(asked.size(), questions);
        for (const DialogCall& c : asked)
            QCOMPARE(c.prompt, QStringLiteral("Wil je de 10 hoogste scores zien ?"));
        QVERIFY2(shown(showing), qPrintable(showing));
        QCOMPARE(!kktest::screensNamed(closed).contains(target), closedGone);
        QVERIFY(anyWindowShown());
        QCOMPARE(g.env.endCodes.size(), 0); // only the goodbye screen's own timer ends the program

        if (closed == QStringLiteral("frmGebruik"))
            QVERIFY(g.screen->ui().tmrTijd->isEnabled()); // back to the game with the countdown on
        if (closed == QStringLiteral("frmHelp")) {
            // The help stopped the countdown; with the last help screen gone it runs again.
            QVERIFY(!countdownBefore);
            QVERIFY(g.screen->ui().tmrTijd->isEnabled());
        }
        if (closed == QStringLiteral("frmKiezen")) {
            auto* einde = kktest::screenNamed<kk::EindeScreen>(QStringLiteral("frmEinde"));
            QCOMPARE(einde->ui().lblNaam->caption(), QStringLiteral("vriendje"));
        }
    }

    // Help opened, then the info screen, then help's own button: the hidden game's countdown
    // stays off until the info screen's agreement button brings the game back.
    void countdownStaysOffBehindTheInfoScreen_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("6 cards") << 1;
        QTest::newRow("10 cards") << 2;
    }
    void countdownStaysOffBehindTheInfoScreen()
    {
        QFETCH(int, code);
        Game g(code);
        g.open();
        emit g.screen->ui().imgHelp->clicked();
        auto* help = kktest::screenNamed<kk::HelpScreen>(QStringLiteral("frmHelp"));
        QVERIFY(help);
        emit g.screen->ui().imgInfo->clicked();
        QVERIFY(!g.screen->isVisible());
        QVERIFY(!g.screen->ui().tmrTijd->isEnabled());

        help->ui().cmdEinde->click();
        QVERIFY(!g.screen->ui().tmrTijd->isEnabled());
        QVERIFY(!g.screen->ui().tmrTijd->isRunning());

        kktest::screenNamed<kk::GebruikScreen>(QStringLiteral("frmGebruik"))->ui().cmdSluit->click();
        QVERIFY(g.screen->isVisible());
        QVERIFY(g.screen->ui().tmrTijd->isEnabled());
    }

    // A held key acts once; the repeats the keyboard sends while it is down do nothing. Keys go
    // to the screen and to a control that has the focus alike.
    void heldKeysActOnce_data()
    {
        QTest::addColumn<bool>("toControl");
        QTest::newRow("to the screen") << false;
        QTest::newRow("to a control") << true;
    }
    void heldKeysActOnce()
    {
        QFETCH(bool, toControl);
        Game g(1);
        g.rng.card('S', 7);
        g.open();
        QWidget* target = toControl ? static_cast<QWidget*>(g.screen->ui().cmdInzet[2]) : g.screen;

        // F1 held down: one help screen, not one per repeat.
        key(target, Qt::Key_F1, false);
        for (int i = 0; i < 5; ++i)
            key(target, Qt::Key_F1, true);
        QCOMPARE(kktest::screensNamed(QStringLiteral("frmHelp")).size(), 1);

        // "1" still held after the guess: its repeats do not stake the next card.
        g.rng.card('H', 2);
        key(target, Qt::Key_1, false);
        QVERIFY(!g.screen->ui().cmdInzet[0]->isEnabled());
        key(target, Qt::Key_L, false);
        QCOMPARE(g.env.dialogs.messages().size(), 1); // the outcome
        QVERIFY(g.screen->ui().cmdInzet[0]->isEnabled());
        key(target, Qt::Key_1, true);
        QVERIFY(g.screen->ui().cmdInzet[0]->isEnabled());
        QVERIFY(!g.screen->ui().cmdLager->isVisible());

        // "L" still held after the next stake: its repeats do not guess.
        key(target, Qt::Key_2, false);
        QVERIFY(g.screen->ui().cmdLager->isVisible());
        key(target, Qt::Key_L, true);
        QCOMPARE(g.env.dialogs.messages().size(), 1);
        QCOMPARE(g.screen->model().turn().kaartPositie(), qint16(2));
    }

    // The music options are one group of option buttons: none selected at start, one at a time
    // after, and announced as option buttons.
    void musicOptionsAreOneGroup()
    {
        Game g(1);
        g.open();
        emit g.screen->ui().imgMuziek2->clicked();
        for (QRadioButton* o : g.screen->ui().optMuziek) {
            QVERIFY(!o->isChecked());
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
            QVERIFY(a);
            QCOMPARE(a->role(), QAccessible::RadioButton);
        }
        for (int pick : {2, 5, 0}) {
            g.screen->ui().optMuziek[pick]->click();
            for (int i = 0; i < g.screen->ui().optMuziek.size(); ++i)
                QCOMPARE(g.screen->ui().optMuziek[i]->isChecked(), i == pick);
            QCOMPARE(g.flow.muziek().keuze(), g.screen->ui().optMuziekTune[pick]);
        }
    }
};

QTEST_MAIN(TstDesktopSession)
#include "tst_desktopsession.moc"
