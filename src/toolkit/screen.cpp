/*
 * Takes a screen through load, show, hide and unload, with flags guarding the steps, and keeps the
 * list of live screens. Load and Unload switch the screen's timers on and off; the constructor
 * joins the list, and Unload or the destructor leaves it. A separate event filter runs a step
 * after a widget's paint.
 */
#include "toolkit/screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace tk {

namespace {
// Runs a step once a widget has painted its first frame (after the frame has gone out).
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* widget, std::function<void()> then) : QObject(widget), m_then(std::move(then)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && m_then) {
            // The filter sees the paint event before the widget handles it, so the step waits for
            // the event loop. With the widget as context, the step is dropped if the widget goes
            // first.
            QTimer::singleShot(0, parent(), std::move(m_then));
            m_then = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

// Live screens in creation order.
QList<QPointer<Screen>>& live()
{
    static QList<QPointer<Screen>> l;
    return l;
}
} // namespace

Screen::Screen(const QString& name) : QWidget(nullptr)
{
    installAccessibleControls();
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    Screens::add(this);
}

Screen::~Screen()
{
    Screens::forget(this);
}

void Screen::Load()
{
    if (m_loaded || m_loading || m_unloaded)
        return;
    // Makes a Load or Show called from within Form_Load skip the load step instead of running it
    // again.
    m_loading = true;
    Form_Load();
    m_loading = false;
    if (m_unloaded) // the load step may end in its own unload
        return;
    m_loaded = true;
    for (Timer* t : m_timers)
        t->setLoaded(true);
}

void Screen::Show()
{
    if (m_unloaded)
        return;
    Load();
    if (m_unloaded)
        return;
    showWindow();
}

void Screen::showWindow()
{
    show();
}

void Screen::showCentred()
{
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    show();
}

void Screen::Hide()
{
    Load();
    hide();
}

void Screen::Unload()
{
    if (!m_loaded || m_unloaded)
        return;
    Form_Unload();
    m_unloaded = true;
    m_loaded = false;
    for (Timer* t : m_timers)
        t->setLoaded(false);
    hide();
    Screens::forget(this);
    deleteLater();
}

void Screen::closeEvent(QCloseEvent* e)
{
    e->ignore();
    if (m_loaded && isVisible())
        closeRequested();
}

Timer* Screen::addTimer(const QString& name, int intervalMs, bool enabled)
{
    auto* t = new Timer(this, name, intervalMs, enabled);
    m_timers.append(t);
    // A timer added during Form_Load is still unloaded here and is switched on by Load's loop; one
    // added later counts as loaded at once.
    t->setLoaded(m_loaded);
    return t;
}

void Screen::holdTimers()
{
    for (Timer* t : m_timers)
        t->hold();
}

void Screen::releaseTimers()
{
    for (Timer* t : m_timers)
        t->release();
}

QList<Screen*> Screens::alive()
{
    QList<Screen*> out;
    for (const QPointer<Screen>& s : live())
        if (s)
            out.append(s);
    return out;
}

void Screens::add(Screen* s)
{
    live().append(s);
}

void Screens::forget(Screen* s)
{
    live().removeIf([s](const QPointer<Screen>& p) { return p.isNull() || p == s; });
}

void Screens::reset()
{
    // Walks a copy, because each destructor calls forget, which changes the live list. A screen
    // deleted along with an earlier one reads as null here, and deleting null does nothing.
    const QList<QPointer<Screen>> screens = live();
    live().clear();
    for (const QPointer<Screen>& s : screens)
        delete s.data();
}

void afterFirstFrame(QWidget* widget, std::function<void()> then)
{
    widget->installEventFilter(new FirstFrameWatch(widget, std::move(then)));
}

} // namespace tk
