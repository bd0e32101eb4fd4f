#pragma once
// Screens and the registry that owns them. Every screen kind exists at most once, so that
// showing, hiding or unloading a screen by its name acts on that one screen; help screens are the
// one kind that may exist many times.
#include "toolkit/controls.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace tk {

class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(const QString& name);
    ~Screen() override;

    // Runs the load step once, before the screen is first shown; then its enabled timers start.
    void Load();
    // Loads if needed and shows the screen; returns at once, never modal.
    void Show();
    // Invisible; controls, state and timers are kept.
    void Hide();
    // Runs the unload step, stops the timers and removes the screen. A handler may unload its
    // own screen and finish: the object itself goes only when control is back in the event loop.
    // A screen that is not loaded is left alone.
    void Unload();

    bool isLoaded() const { return m_loaded; }
    bool isUnloaded() const { return m_unloaded; }

    // Timers of this screen, by name.
    Timer* timer(const QString& name) const;

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload() {}
    Timer* addTimer(const QString& name, int intervalMs, bool enabled);
    // Holds or releases every timer of the screen, e.g. while a set-up waits for a modal prompt.
    void holdTimers();
    void releaseTimers();
    // How the window is shown: maximised screens override this.
    virtual void showWindow();
    // A request to close the window from outside the program (the window manager's close
    // button, Alt+F4, a compositor). The window itself never closes on such a request: a hidden
    // window would leave the program running with nothing on screen. A screen that has a way out
    // takes it here; by default the request is refused.
    virtual void closeRequested() {}
    void closeEvent(QCloseEvent* e) override;

private:
    QList<Timer*> m_timers;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_unloaded = false;
};

// The registry of screens by name. A kind is registered with a factory; get() creates the screen
// on first use. Names of several-at-once kinds give a new screen on each create().
class Screens {
public:
    using Factory = std::function<Screen*()>;
    static void registerKind(const QString& name, Factory factory, bool many = false);
    // A kind served by its own class T (made with T's default constructor), which from then on
    // fetches it by type: get<T>(), find<T>(), create<T>(), all<T>(). A class that serves several
    // kinds registers each by name and is fetched by name.
    template <class T> static void registerKind(const QString& name, bool many = false)
    {
        registerKind(
            name, [] { return new T; }, many);
        kindOf<T>() = name;
    }
    template <class T> static T* get() { return get<T>(kindOf<T>()); }
    template <class T> static T* find() { return find<T>(kindOf<T>()); }
    template <class T> static T* create() { return qobject_cast<T*>(create(kindOf<T>())); }
    template <class T> static QList<Screen*> all() { return all(kindOf<T>()); }

    // The screen of that kind, created (not loaded) when there is none.
    static Screen* get(const QString& name);
    template <class T> static T* get(const QString& name) { return qobject_cast<T*>(get(name)); }
    // The screen of that kind when it exists, else nullptr.
    static Screen* find(const QString& name);
    template <class T> static T* find(const QString& name) { return qobject_cast<T*>(find(name)); }
    // A new screen of a several-at-once kind.
    static Screen* create(const QString& name);
    // Every screen of a kind that exists now.
    static QList<Screen*> all(const QString& name);

    // Forgets every screen and deletes it (tests start each case from nothing).
    static void reset();
    // Forgets the factories too.
    static void clearKinds();

private:
    friend class Screen;
    static void forget(Screen* s);
    template <class T> static QString& kindOf()
    {
        static QString name;
        return name;
    }
};

} // namespace tk
