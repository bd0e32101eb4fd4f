#include "support/testenv.h"
#include "toolkit/screen.h"

#include <QSignalSpy>
#include <QTest>

using namespace kktest;

namespace {
struct Log {
    QStringList events;
};
Log* g_log = nullptr;

class Probe : public tk::Screen {
    Q_OBJECT
public:
    explicit Probe(const QString& name) : tk::Screen(name)
    {
        tick = addTimer(QStringLiteral("Timer1"), 20, true);
        idle = addTimer(QStringLiteral("Timer2"), 20, false);
    }
    tk::Timer* tick;
    tk::Timer* idle;
    int state = 0;

protected:
    void Form_Load() override
    {
        g_log->events << objectName() + QStringLiteral(" load visible=") + (isVisible() ? "1" : "0");
    }
    void Form_Unload() override { g_log->events << objectName() + QStringLiteral(" unload"); }
};
} // namespace

class TstScreens : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        g_log = new Log;
        tk::Screens::registerKind(QStringLiteral("frmA"), [] { return new Probe(QStringLiteral("frmA")); });
        tk::Screens::registerKind(
            QStringLiteral("frmHelp"), [] { return new Probe(QStringLiteral("frmHelp")); }, true);
    }
    void cleanup()
    {
        tk::Screens::reset();
        tk::Screens::clearKinds();
        delete g_log;
    }

    void oneScreenPerKind()
    {
        auto* a = tk::Screens::get<Probe>(QStringLiteral("frmA"));
        QVERIFY(a);
        QCOMPARE(tk::Screens::get<Probe>(QStringLiteral("frmA")), a);
        QCOMPARE(tk::Screens::create(QStringLiteral("frmA")), a);
        QVERIFY(!a->isLoaded()); // created, not yet loaded
    }

    void loadRunsOnceBeforeFirstShow()
    {
        auto* a = tk::Screens::get<Probe>(QStringLiteral("frmA"));
        a->Show();
        QVERIFY(a->isVisible());
        a->Hide();
        a->Show();
        QCOMPARE(g_log->events, QStringList{QStringLiteral("frmA load visible=0")});
    }

    void hideKeepsStateAndTimers()
    {
        auto* a = tk::Screens::get<Probe>(QStringLiteral("frmA"));
        a->Show();
        a->state = 42;
        a->Hide();
        QVERIFY(!a->isVisible());
        QCOMPARE(tk::Screens::find<Probe>(QStringLiteral("frmA"))->state, 42);
        QVERIFY(a->tick->isRunning());
    }

    void unloadRunsHandlerThenTheScreenIsGone()
    {
        auto* a = tk::Screens::get<Probe>(QStringLiteral("frmA"));
        a->Show();
        QPointer<Probe> guard(a);
        a->Unload();
        QVERIFY(!a->tick->isRunning());
        QVERIFY(!tk::Screens::find(QStringLiteral("frmA")));
        a->Unload(); // a second unload does nothing
        QCOMPARE(g_log->events.count(QStringLiteral("frmA unload")), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        // A new screen of the kind starts afresh.
        auto* b = tk::Screens::get<Probe>(QStringLiteral("frmA"));
        QCOMPARE(b->state, 0);
    }

    void unloadOfAScreenNotLoadedIsLeftAlone()
    {
        auto* a = tk::Screens::get<Probe>(QStringLiteral("frmA"));
        a->Unload();
        QVERIFY(g_log->events.isEmpty());
        QCOMPARE(tk::Screens::find(QStringLiteral("frmA")), a);
    }

    void helpScreensMayBeMany()
    {
        auto* h1 = tk::Screens::create(QStringLiteral("frmHelp"));
        auto* h2 = tk::Screens::create(QStringLiteral("frmHelp"));
        QVERIFY(h1 != h2);
        QCOMPARE(tk::Screens::all(QStringLiteral("frmHelp")).size(), 2);
        h1->Show();
        h1->Unload();
        QCOMPARE(tk::Screens::all(QStringLiteral("frmHelp")), QList<tk::Screen*>{h2});
    }

    void timersTickOnlyWhileEnabledAndLoaded()
    {
        auto* a = tk::Screens::get<Probe>(QStringLiteral("frmA"));
        QVERIFY(!a->tick->isRunning()); // not loaded yet
        a->Load();
        QVERIFY(a->tick->isRunning());
        QVERIFY(!a->idle->isRunning());
        QSignalSpy spy(a->tick, &tk::Timer::tick);
        QVERIFY(spy.wait(5000));

        a->idle->setEnabled(true);
        QVERIFY(a->idle->isRunning());
        a->tick->setEnabled(false);
        QVERIFY(!a->tick->isRunning());
        a->Hide();
        QVERIFY(a->idle->isRunning()); // hidden screens keep their timers
        a->Unload();
        QVERIFY(!a->idle->isRunning());
        a->idle->setEnabled(true);
        QVERIFY(!a->idle->isRunning()); // gone screens never tick again
    }

    void heldTimersWaitForTheRelease()
    {
        auto* a = tk::Screens::get<Probe>(QStringLiteral("frmA"));
        a->Load();
        a->tick->hold();
        QVERIFY(!a->tick->isRunning());
        a->tick->release();
        QVERIFY(a->tick->isRunning());
    }
};

QTEST_MAIN(TstScreens)
#include "tst_screens.moc"
