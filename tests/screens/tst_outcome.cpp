// The outcome of a guess on the real window: its sound plays while the window paints, and its box
// opens once the sound has ended. Meanwhile, and under the box, what the child does reaches nothing
// of the game, as it never did (the sound held the program, the box was modal); once the box has
// closed the same input acts.
#include "gamefixture.h"
#include "sound/recordingplayer.h"
#include "support/touch.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QGroupBox>
#include <QSignalSpy>

using namespace kktest;

namespace {

// Counts the paint events a widget gets.
class PaintCount : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// A left click at a point of a window, through the window system as the desktop sends it.
void clickIn(QWidget* top, QPoint at, ulong ms)
{
    QWindow* window = top->windowHandle();
    const QPointF local = QPointF(at) * window->devicePixelRatio();
    const QPointF global = local + QPointF(window->handle()->geometry().topLeft());
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, ms, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, ms + 40, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// A game on screen with the real boxes, a held sound and recorded music, a stake placed.
struct ShownGame {
    tk::QtDialogs realDialogs;
    RecordingPlayer player;
    Game g{1, QStringLiteral("Anna"), true, &player};
    HeldSound sound;
    ShownGame()
    {
        g.open();
        // From here on: the sound held, the music recorded, the real boxes.
        g.sound.instead = &sound;
        player.calls.clear();
        g.env.dialogs.instead = &realDialogs;
    }
    ~ShownGame()
    {
        g.env.dialogs.instead = nullptr;
        g.sound.instead = nullptr;
    }
    // Stakes 2 and guesses Hoger on a king of hearts: the sound of a right guess starts.
    void guess()
    {
        g.rng.card('H', 13);
        g.screen->ui().cmdInzet[1]->click();
        g.screen->ui().cmdHoger->click();
    }
};

// What the child's input can lead to on the game screen, from the moment it is made.
struct Effects {
    const ShownGame& t;
    QSignalSpy stakes{&t.g.screen->model(), &kk::GameModel::stakeSet};
    QSignalSpy outcomes{&t.g.screen->model(), &kk::GameModel::outcome};
    QSignalSpy infos{t.g.screen, &kk::GameScreen::infoAsked};
    QSignalSpy helps{t.g.screen, &kk::GameScreen::helpAsked};
    QSignalSpy dismissed{t.g.screen, &kk::GameScreen::helpDismissed};
    QSignalSpy leaving{t.g.screen, &kk::GameScreen::leaving};
    // Whether any came about: a stake, a guess, the info or help asked, help put away, the question,
    // the settings panel, the music.
    bool any() const
    {
        return stakes.count() > 0 || outcomes.count() > 0 || infos.count() > 0 || helps.count() > 0 ||
               dismissed.count() > 0 || leaving.count() > 0 || t.g.screen->ui().fraInstellen3->isVisible() ||
               !t.player.calls.isEmpty();
    }
};

// One input of the child on the game screen, by its name in the table below, as the desktop gives
// it: a click or a key through the window system, a screen reader's press.
void give(const QString& input, kk::GameScreen* s, TouchClock& clock)
{
    const kk::GameControls& ui = s->ui();
    const QString what = input.section(u' ', 1);
    if (input == QStringLiteral("click free surface")) {
        clock.now += 5000;
        clickIn(s, QPoint(tk::twips(11000), tk::twips(8000)), clock.now);
        clock.now += 40;
    } else if (input.startsWith(QStringLiteral("click "))) {
        const QMap<QString, QWidget*> controls{{"Inzet 1", ui.cmdInzet[0]},   {"Hoger", ui.cmdHoger},
                                               {"info icon", ui.imgInfo},     {"help icon", ui.imgHelp},
                                               {"close icon", ui.imgSluiten}, {"settings icon", ui.imgInstellen},
                                               {"music icon", ui.imgMuziek}};
        clock.clickAt(controls.value(what), clock.now + 5000);
    } else if (input == QStringLiteral("key 1")) {
        QTest::keyClick(s->windowHandle(), Qt::Key_1);
    } else if (input == QStringLiteral("key F1")) {
        QTest::keyClick(s->windowHandle(), Qt::Key_F1);
    } else {
        QAccessible::queryAccessibleInterface(ui.imgHelp)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
    }
    QCoreApplication::processEvents();
}

} // namespace

class TstOutcome : public QObject {
    Q_OBJECT
private slots:
    // The window paints while the sound plays: the new card is drawn before the sound ends, and
    // the mark and the box come after it.
    void theWindowPaintsWhileTheSoundPlays()
    {
        ShownGame t;
        kk::GameScreen* s = t.g.screen;
        QVERIFY(QTest::qWaitForWindowExposed(s));
        PaintCount screenPaints, cardPaints;
        s->installEventFilter(&screenPaints);
        s->ui().imgKaart[1]->installEventFilter(&cardPaints);
        t.guess();
        QVERIFY(t.sound.playing());
        QCOMPARE(t.sound.played, QList<QByteArray>{s->geluid(true)});
        QCOMPARE(s->ui().imgKaart[1]->accessibleName(), QStringLiteral("harten heer"));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(s->ui().imgControle->isHidden());

        QCoreApplication::processEvents();
        QVERIFY(cardPaints.count > 0);
        const int before = screenPaints.count;
        s->update();
        QCoreApplication::processEvents();
        QVERIFY(screenPaints.count > before);
        QVERIFY(t.sound.playing());
        QVERIFY(s->model().judging());

        t.sound.end();
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("PRIMA !"));
        QVERIFY(s->ui().imgControle->isVisible());
        boxButton(box, QDialogButtonBox::Ok)->click();
        QCOMPARE(s->model().phase(), kk::GameModel::Phase::Playing);
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("2"));
    }

    // With the real boxes, each opens when the one before has closed: the outcome, the series'
    // end, and, when the time ran out under them, the question after the next deal.
    void theBoxesOfASeriesEndComeInTurn()
    {
        ShownGame t;
        kk::GameScreen* s = t.g.screen;
        const kk::GameControls& ui = s->ui();
        QSignalSpy answered(s, &kk::GameScreen::answered);
        for (int i = 0; i < kk::GameModel::StartTijd - 1; ++i)
            emit ui.tmrTijd->tick();
        auto closeBox = [](const QString& title) {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box->windowTitle() != title)
                return false;
            boxButton(box, QDialogButtonBox::Ok)->click();
            return true;
        };
        // Five right guesses up the hearts: the last card of the series.
        for (int value = 2; value <= 6; ++value) {
            t.g.rng.card('H', value);
            if (value == 6)
                t.g.rng.card('K', 7); // the first card of series 2
            ui.cmdInzet[0]->click();
            ui.cmdHoger->click();
            t.sound.end();
            if (value < 6)
                QVERIFY(closeBox(QStringLiteral("PRIMA !")));
        }
        // The time runs out under the outcome's box: nothing else opens yet.
        emit ui.tmrTijd->tick();
        QVERIFY(!ui.tmrTijd->isEnabled());
        QCOMPARE(QApplication::activeModalWidget()->windowTitle(), QStringLiteral("PRIMA !"));
        QVERIFY(closeBox(QStringLiteral("PRIMA !")));
        QCOMPARE(ui.lblBeurt->caption(), QStringLiteral("1"));
        QVERIFY(closeBox(QStringLiteral("EINDE !")));
        QCOMPARE(ui.lblBeurt->caption(), QStringLiteral("2"));
        QCOMPARE(ui.imgKaart[0]->accessibleName(), QStringLiteral("klaveren 7"));
        auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(question);
        QCOMPARE(question->windowTitle(), QStringLiteral("EINDE VAN 'KAARTENKLIM'."));
        QCOMPARE(answered.count(), 0);
        question->reject();
        QCOMPARE(answered.count(), 1);
        QCOMPARE(answered.first().first().toBool(), false);
    }

    // A click, a key or a screen reader's press on the game while the sound plays or under the
    // box: nothing happens; after the box the same input acts.
    void inputDuringTheOutcomeReachesNothing_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("underTheBox");
        const QStringList inputs{"click Inzet 1",   "click Hoger",      "click free surface",  "click info icon",
                                 "click help icon", "click close icon", "click settings icon", "click music icon",
                                 "key 1",           "key F1",           "press help icon"};
        for (const QString& input : inputs) {
            QTest::newRow(qPrintable(input + QStringLiteral(", while the sound plays"))) << input << false;
            QTest::newRow(qPrintable(input + QStringLiteral(", under the box"))) << input << true;
        }
    }
    void inputDuringTheOutcomeReachesNothing()
    {
        QFETCH(QString, input);
        QFETCH(bool, underTheBox);
        ShownGame t;
        kk::GameScreen* s = t.g.screen;
        QVERIFY(QTest::qWaitForWindowExposed(s));
        TouchClock clock;
        t.guess();
        QVERIFY(t.sound.playing());
        Effects effects{t};
        if (underTheBox) {
            t.sound.end();
            QVERIFY(QApplication::activeModalWidget());
        }
        give(input, s, clock);
        QVERIFY(!effects.any());
        QVERIFY(s->model().judging());
        QVERIFY(s->isVisible());
        if (!underTheBox) {
            QVERIFY(!QApplication::activeModalWidget());
            t.sound.end();
        }
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("PRIMA !"));
        boxButton(box, QDialogButtonBox::Ok)->click();
        QCoreApplication::processEvents();
        QVERIFY(!effects.any());
        QCOMPARE(s->model().phase(), kk::GameModel::Phase::Playing);
        QCOMPARE(s->ui().lblScore->caption(), QStringLiteral("2"));

        // The same input with nothing open acts (a guess needs its stake first).
        if (input == QStringLiteral("click Hoger")) {
            t.g.rng.card('S', 2);
            s->ui().cmdInzet[2]->click();
            effects.stakes.clear();
        }
        give(input, s, clock);
        QVERIFY(effects.any());
        // The close icon's question is left as No would.
        if (auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            question->reject();
    }
};

QTEST_MAIN(TstOutcome)
#include "tst_outcome.moc"
