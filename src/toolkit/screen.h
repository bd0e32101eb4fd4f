#pragma once
// Screens: windows with a load and an unload step and timers of their own; and the list of the
// screens alive.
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

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload() {}
    Timer* addTimer(const QString& name, int intervalMs, bool enabled);
    // Holds or releases every timer of the screen, e.g. while a set-up waits for a modal prompt.
    void holdTimers();
    void releaseTimers();
    // How the window is shown: maximised and centred screens override this.
    virtual void showWindow();
    // Shows the window in the middle of the free area of its screen.
    void showCentred();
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

// The screens alive now, in creation order: each screen joins when it is made and leaves when it
// is unloaded or deleted. The program never looks a screen up here (its flow holds every screen by
// its type); tests do, to see which screens exist, and start each case from nothing.
class Screens {
public:
    static QList<Screen*> alive();
    // The first live screen of class T, or nullptr.
    template <class T> static T* find()
    {
        for (Screen* s : alive())
            if (auto* t = qobject_cast<T*>(s))
                return t;
        return nullptr;
    }
    // Every live screen of class T.
    template <class T> static QList<T*> all()
    {
        QList<T*> out;
        for (Screen* s : alive())
            if (auto* t = qobject_cast<T*>(s))
                out.append(t);
        return out;
    }
    // Deletes every live screen.
    static void reset();

private:
    friend class Screen;
    static void add(Screen* s);
    static void forget(Screen* s);
};

// Runs `then` once `widget` has painted its next frame, after that frame has gone out; nothing if
// the widget goes first.
void afterFirstFrame(QWidget* widget, std::function<void()> then);

} // namespace tk
