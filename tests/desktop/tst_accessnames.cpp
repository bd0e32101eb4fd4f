// Every control that a click reaches has a name for screen readers: its tooltip or its caption.
// Cards are pictures named as a seeing player reads them, the icons are buttons a screen reader
// can press, and the info screen's addresses are links.
#include "app/flow.h"
#include "screens/gamefixture.h"
#include "screens/gebruikscreen.h"
#include "support/modalbox.h"
#include "support/testenv.h"
#include "toolkit/controls.h"
#include "toolkit/screen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

QString accessibleName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString caption(QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else
        text = w->windowTitle();
    return text.remove(u'&').simplified();
}

// The controls of a screen that a click reaches: every button, icon, option button and check box;
// every control that shows the hand pointer (the links).
QList<QWidget*> clickable(tk::Screen* screen)
{
    QList<QWidget*> found;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        const bool hand = w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::BitmapCursor;
        if (qobject_cast<QAbstractButton*>(w) || hand)
            found << w;
    }
    return found;
}

QAccessibleInterface* iface(QObject* o)
{
    return QAccessible::queryAccessibleInterface(o);
}

} // namespace

class TstAccessNames : public QObject {
    Q_OBJECT
    std::unique_ptr<kk::Flow> flow;
private slots:
    void init() { flow = std::make_unique<kk::Flow>(); }
    void cleanup() { tk::Screens::reset(); }

    void everyClickableControlHasAName_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("atLeast"); // so that a screen that built nothing cannot pass
        QTest::newRow("frmKiezen") << QStringLiteral("frmKiezen") << 3;
        QTest::newRow("frmKaartenklim") << QStringLiteral("frmKaartenklim") << 13;
        QTest::newRow("frmKaartenklim2") << QStringLiteral("frmKaartenklim2") << 13;
        QTest::newRow("frmGebruik") << QStringLiteral("frmGebruik") << 3;
        QTest::newRow("frmHelp") << QStringLiteral("frmHelp") << 1;
        QTest::newRow("frmScores1") << QStringLiteral("frmScores1") << 1;
        QTest::newRow("frmScores2") << QStringLiteral("frmScores2") << 1;
    }

    void everyClickableControlHasAName()
    {
        QFETCH(QString, screen);
        QFETCH(int, atLeast);
        kktest::TestEnv env;
        flow = std::make_unique<kk::Flow>(env.platform());
        tk::Screen* s = kktest::makeScreen(*flow, screen);
        QVERIFY(s);
        s->Load(); // pointers and some captions are set when the screen loads

        const QList<QWidget*> controls = clickable(s);
        QVERIFY2(controls.size() >= atLeast,
                 qPrintable(QStringLiteral("only %1 clickable controls").arg(controls.size())));
        QStringList wrong;
        for (QWidget* w : controls) {
            const QString name = accessibleName(w).simplified();
            const QString expected = w->toolTip().isEmpty() ? caption(w) : w->toolTip();
            if (name.isEmpty() || expected.isEmpty() || !name.contains(expected))
                wrong << QStringLiteral("%1 (name \"%2\", tooltip or caption \"%3\")")
                             .arg(w->objectName(), name, expected);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // The card places say which card lies open, and say it again when a card turns or a new
    // series is dealt (the event that tells a screen reader so is seen by atspi_round, on the
    // real accessibility bus).
    void cardPlacesAreNamedPictures()
    {
        kktest::Game g(1);
        g.rng.card('H', 12);
        g.open();
        const QList<tk::Image*>& places = g.screen->ui().imgKaart;
        QStringList names;
        for (tk::Image* slot : places) {
            QCOMPARE(iface(slot)->role(), QAccessible::Graphic);
            names << iface(slot)->text(QAccessible::Name);
        }
        QCOMPARE(names, QStringList({"harten vrouw", "dichte kaart", "dichte kaart", "dichte kaart", "dichte kaart",
                                     "dichte kaart"}));
        QCOMPARE(iface(g.screen->ui().img01)->text(QAccessible::Name), QStringLiteral("joker"));

        g.play(0, 'L', 'K', 7);
        QCOMPARE(iface(places[1])->text(QAccessible::Name), QStringLiteral("klaveren 7"));
        QCOMPARE(g.env.dialogs.messages().last().description, QStringLiteral("De nieuwe kaart is klaveren 7."));
        for (const auto& [suit, value] : {std::pair{'S', 1}, {'R', 11}, {'H', 13}})
            g.play(0, 'H', suit, value);
        QCOMPARE(iface(places[4])->text(QAccessible::Name), QStringLiteral("harten heer"));
        // The last guess fills the row: a new series is dealt (its first card the ace of spades),
        // the rest face down again.
        g.rng.card('K', 10);
        g.rng.card('S', 1);
        g.screen->ui().cmdInzet[0]->click();
        g.screen->ui().cmdLager->click();
        QCOMPARE(g.screen->model().turn().beurt(), qint16(2));
        QCOMPARE(iface(places[0])->text(QAccessible::Name), QStringLiteral("schoppen aas"));
        for (int n = 1; n < places.size(); ++n)
            QCOMPARE(iface(places[n])->text(QAccessible::Name), QStringLiteral("dichte kaart"));
    }

    // The six icons are push buttons with their tooltip as name, pressed by the press action.
    void iconsArePushButtons()
    {
        kktest::Game g(1);
        g.open();
        const kk::GameControls& ui = g.screen->ui();
        for (tk::IconButton* icon :
             {ui.imgInfo, ui.imgMuziek, ui.imgMuziek2, ui.imgHelp, ui.imgInstellen, ui.imgSluiten}) {
            QAccessibleInterface* a = iface(icon);
            QCOMPARE(a->role(), QAccessible::Button);
            QCOMPARE(a->text(QAccessible::Name), icon->toolTip());
            QVERIFY(a->state().focusable);
            QVERIFY(a->actionInterface());
            QVERIFY(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
        QVERIFY(!ui.fraInstellen3->isVisible());
        // Pressed from the event loop, so that the screen reader gets its answer first.
        iface(ui.imgInstellen)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!ui.fraInstellen3->isVisible());
        QTRY_VERIFY(ui.fraInstellen3->isVisible());
        iface(ui.imgMuziek2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(ui.fraMuziek->isVisible());
        QVERIFY(!ui.imgMuziek2->isEnabled());
        // A disabled icon is not pressed.
        ui.fraMuziek->hide();
        iface(ui.imgMuziek2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QVERIFY(!ui.fraMuziek->isVisible());
    }

    // Under an open outcome box, a screen reader's press reaches no control of the game: not the
    // close icon (which would ask the top-10 question over the box and free the game inside the
    // box's loop), not the settings panel's "Sluiten" (a new name prompt and deal under the box),
    // not a stake button. Once the box is closed, the game goes on as before.
    void noPressUnderOpenBox()
    {
        kktest::Game g(1);
        g.open();
        const kk::GameControls& ui = g.screen->ui();
        ui.imgInstellen->click();
        QVERIFY(ui.fraInstellen3->isVisible());
        // The real boxes from here on: the outcome box is a modal window over the game.
        tk::QtDialogs realBoxes;
        g.env.dialogs.instead = &realBoxes;
        const auto scripted = qScopeGuard([&g] { g.env.dialogs.instead = nullptr; });
        QWidget* outcomeBox = nullptr;
        QStringList otherBoxes;
        bool stillJudging = false;
        kktest::whenModalOpen([&](QWidget* box) {
            outcomeBox = box;
            // Any box that opens over this one is recorded and answered, so a fault cannot hang.
            auto* watch = new QTimer(box);
            QObject::connect(watch, &QTimer::timeout, box, [&otherBoxes, box] {
                QWidget* top = QApplication::activeModalWidget();
                if (top && top != box) {
                    otherBoxes << top->windowTitle();
                    if (auto* dialog = qobject_cast<QDialog*>(top))
                        dialog->reject();
                }
            });
            watch->start(5);
            for (QWidget* control : QList<QWidget*>{ui.imgSluiten, ui.cmdInstellen, ui.cmdInzet[0], ui.imgHelp})
                iface(control)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTest::qWait(300);
            stillJudging = g.screen->model().judging() && QApplication::activeModalWidget() == box;
            kktest::boxButton(box, QDialogButtonBox::Ok)->click();
        });
        g.rng.card('S', 4);
        ui.cmdInzet[1]->click();
        ui.cmdHoger->click();
        // The box does not wait: it is answered from the event loop.
        QVERIFY(QTest::qWaitFor([&] { return outcomeBox && !QApplication::activeModalWidget(); }));
        QVERIFY(outcomeBox);
        QVERIFY(stillJudging);
        QCOMPARE(otherBoxes, QStringList());
        QCOMPARE(g.screen->model().phase(), kk::GameModel::Phase::Playing);
        QVERIFY(!g.screen->isUnloaded());
        // The panel stayed open and no new game was set up: the name was asked once.
        QVERIFY(ui.fraInstellen3->isVisible());
        QCOMPARE(g.env.dialogs.inputs().size(), 1);
        QVERIFY(kktest::screensNamed(QStringLiteral("frmHelp")).isEmpty());
        // With no box open, the same press acts again (and the name is asked anew).
        g.env.dialogs.instead = nullptr;
        iface(ui.cmdInstellen)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!ui.fraInstellen3->isVisible());
        QCOMPARE(g.env.dialogs.inputs().size(), 2);
    }

    // The info screen's addresses are links, opened by the press action.
    void infoLinksArePressable()
    {
        kktest::TestEnv env(false);
        flow = std::make_unique<kk::Flow>(env.platform());
        QList<QUrl> opened;
        env.urlOpener = [&opened](const QUrl& u) {
            opened << u;
            return true;
        };
        auto* info = flow->info();
        info->Show();
        for (tk::Label* link : {info->ui().lblMail, info->ui().lblURL}) {
            QAccessibleInterface* a = iface(link);
            QCOMPARE(a->role(), QAccessible::Link);
            QCOMPARE(a->text(QAccessible::Name), link->text());
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTRY_COMPARE(opened.size(), 2);
        QCOMPARE(opened, QList<QUrl>({kk::GebruikScreen::mailUrl(), kk::GebruikScreen::webUrl()}));
    }
};

QTEST_MAIN(TstAccessNames)
#include "tst_accessnames.moc"
