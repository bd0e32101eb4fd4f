/*
 * Checks the life of a screen, from creation through load, show, hide and unload to deletion,
 * together with its timers and the list that tk::Screens keeps. Probe screens write their load and
 * unload handlers into a log shared through g_log, and the tests compare that log with what they
 * did to the screen. The tests make screens with new and mostly leave them to tk::Screens::reset,
 * which cleanup calls after each test. The log must exist before a Probe is loaded and outlive the
 * last one.
 */
#include "support/testenv.h"
#include "toolkit/screen.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace kktest;

namespace {
struct Log {
    QStringList events;
};
// Replaced by init before each test, so events of one test are not counted in the next.
Log* g_log = nullptr;

class Probe : public tk::Screen {
    Q_OBJECT
public:
    explicit Probe(const QString& name) : tk::Screen(name)
    {
        // The two timers differ in the last argument: tick starts enabled and runs as soon as the
        // screen is loaded, idle waits for setEnabled(true).
        tick = addTimer(QStringLiteral("Timer1"), 20, true);
        idle = addTimer(QStringLiteral("Timer2"), 20, false);
    }
    tk::Timer* tick;
    tk::Timer* idle;
    int state = 0;

protected:
    void Form_Load() override
    {
        // Noting the visibility shows the order: "visible=0" proves that the handler ran before
        // the screen appeared.
        g_log->events << objectName() + QStringLiteral(" load visible=") + (isVisible() ? "1" : "0");
    }
    void Form_Unload() override { g_log->events << objectName() + QStringLiteral(" unload"); }
};

// Another class of screen, for the typed look-ups.
class OtherProbe : public tk::Screen {
    Q_OBJECT
public:
    OtherProbe() : tk::Screen(QStringLiteral("frmB")) {}
};
} // namespace

class TstScreens : public QObject {
    Q_OBJECT
private slots:
    void init() { g_log = new Log; }
    void cleanup()
    {
        // The screens go before the log, because a Probe's handlers write through g_log.
        tk::Screens::reset();
        delete g_log;
    }

    // Every screen is listed from the moment it is made, found by its class, in creation order.
    void liveScreensAreFoundByClass()
    {
        QVERIFY(!tk::Screens::find<Probe>());
        // Made first on purpose: find<Probe> has to pass over it, and the lists must keep it ahead
        // of frmA.
        auto* other = new OtherProbe;
        auto* a = new Probe(QStringLiteral("frmA"));
        QCOMPARE(tk::Screens::find<Probe>(), a);
        QCOMPARE(tk::Screens::find<OtherProbe>(), other);
        QCOMPARE(tk::Screens::all<tk::Screen>(), (QList<tk::Screen*>{other, a}));
        QCOMPARE(tk::Screens::alive(), (QList<tk::Screen*>{other, a}));
        QVERIFY(!a->isLoaded()); // made, not yet loaded
        delete other;            // a screen deleted outright leaves the list too
        QCOMPARE(tk::Screens::alive(), QList<tk::Screen*>{a});
    }

    void resetDeletesEveryScreen()
    {
        // A QPointer turns null when its object is deleted, which is how the test sees the
        // deletion. One screen is shown and the other never loaded, and reset must take both.
        QPointer<Probe> a = new Probe(QStringLiteral("frmA"));
        QPointer<OtherProbe> b = new OtherProbe;
        a->Show();
        tk::Screens::reset();
        QVERIFY(a.isNull());
        QVERIFY(b.isNull());
        QVERIFY(tk::Screens::alive().isEmpty());
    }

    void loadRunsOnceBeforeFirstShow()
    {
        auto* a = new Probe(QStringLiteral("frmA"));
        a->Show();
        QVERIFY(a->isVisible());
        a->Hide();
        a->Show();
        // Two calls of Show, with a Hide between them, leave one load entry.
        QCOMPARE(g_log->events, QStringList{QStringLiteral("frmA load visible=0")});
    }

    void hideKeepsStateAndTimers()
    {
        auto* a = new Probe(QStringLiteral("frmA"));
        a->Show();
        a->state = 42;
        a->Hide();
        QVERIFY(!a->isVisible());
        QCOMPARE(kktest::screenNamed<Probe>(QStringLiteral("frmA"))->state, 42);
        QVERIFY(a->tick->isRunning());
    }

    void unloadRunsHandlerThenTheScreenIsGone()
    {
        auto* a = new Probe(QStringLiteral("frmA"));
        a->Show();
        QPointer<Probe> guard(a);
        a->Unload();
        QVERIFY(!a->tick->isRunning());
        // The look-up stops finding the screen at once, while the object itself lives on until its
        // deferred deletion. That is why a may still be used for the second Unload.
        QVERIFY(!kktest::screenNamed(QStringLiteral("frmA")));
        a->Unload(); // a second unload does nothing
        QCOMPARE(g_log->events.count(QStringLiteral("frmA unload")), 1);
        // Deferred deletions wait for the event loop, which does not run here, so they are carried
        // out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QVERIFY(!tk::Screens::find<Probe>());
    }

    void unloadOfAScreenNotLoadedIsLeftAlone()
    {
        auto* a = new Probe(QStringLiteral("frmA"));
        // Without a Load before it, Unload neither calls the handler nor removes the screen from
        // the list.
        a->Unload();
        QVERIFY(g_log->events.isEmpty());
        QCOMPARE(kktest::screenNamed(QStringLiteral("frmA")), a);
    }

    void screensOfAClassMayBeMany()
    {
        auto* h1 = new Probe(QStringLiteral("frmHelp"));
        auto* h2 = new Probe(QStringLiteral("frmHelp"));
        QVERIFY(h1 != h2);
        QCOMPARE(tk::Screens::all<Probe>().size(), 2);
        QCOMPARE(kktest::screensNamed(QStringLiteral("frmHelp")).size(), 2);
        h1->Show();
        h1->Unload();
        // Two screens may share both class and name. Unloading one must take out that object
        // alone, not all that match.
        QCOMPARE(tk::Screens::all<Probe>(), QList<Probe*>{h2});
        QCOMPARE(kktest::screensNamed(QStringLiteral("frmHelp")), QList<tk::Screen*>{h2});
    }

    void timersTickOnlyWhileEnabledAndLoaded()
    {
        auto* a = new Probe(QStringLiteral("frmA"));
        QVERIFY(!a->tick->isRunning()); // not loaded yet
        a->Load();
        QVERIFY(a->tick->isRunning());
        QVERIFY(!a->idle->isRunning());
        QSignalSpy spy(a->tick, &tk::Timer::tick);
        // The wait ends at the first tick; the 5000 ms are just the limit for a slow machine.
        QVERIFY(spy.wait(5000));

        a->idle->setEnabled(true);
        QVERIFY(a->idle->isRunning());
        a->tick->setEnabled(false);
        QVERIFY(!a->tick->isRunning());
        a->Hide();
        QVERIFY(a->idle->isRunning()); // hidden screens keep their timers
        a->Unload();
        QVERIFY(!a->idle->isRunning());
        // The timer still exists here, as the screen's deferred deletion has not been carried out
        // yet.
        a->idle->setEnabled(true);
        QVERIFY(!a->idle->isRunning()); // gone screens never tick again
    }

    void heldTimersWaitForTheRelease()
    {
        auto* a = new Probe(QStringLiteral("frmA"));
        a->Load();
        a->tick->hold();
        QVERIFY(!a->tick->isRunning());
        // The timer was never disabled, so release alone sets it running again, with no
        // setEnabled.
        a->tick->release();
        QVERIFY(a->tick->isRunning());
    }
};

QTEST_MAIN(TstScreens)
#include "tst_screens.moc"
