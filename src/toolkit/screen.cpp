#include "toolkit/screen.h"

#include <QCloseEvent>
#include <QHash>
#include <QMap>

namespace tk {

namespace {
struct Kind {
    Screens::Factory factory;
    bool many = false;
};
QMap<QString, Kind>& kinds()
{
    static QMap<QString, Kind> k;
    return k;
}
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
}

Screen::~Screen()
{
    Screens::forget(this);
}

void Screen::Load()
{
    if (m_loaded || m_loading || m_unloaded)
        return;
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

Timer* Screen::timer(const QString& name) const
{
    for (Timer* t : m_timers)
        if (t->objectName() == name)
            return t;
    return nullptr;
}

Timer* Screen::addTimer(const QString& name, int intervalMs, bool enabled)
{
    auto* t = new Timer(this, name, intervalMs, enabled);
    m_timers.append(t);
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

void Screens::registerKind(const QString& name, Factory factory, bool many)
{
    kinds().insert(name, Kind{std::move(factory), many});
}

Screen* Screens::find(const QString& name)
{
    for (const QPointer<Screen>& s : live())
        if (s && s->objectName() == name)
            return s;
    return nullptr;
}

Screen* Screens::get(const QString& name)
{
    if (Screen* s = find(name))
        return s;
    return create(name);
}

Screen* Screens::create(const QString& name)
{
    const auto it = kinds().constFind(name);
    Q_ASSERT_X(it != kinds().constEnd(), "Screens::create", qPrintable(name));
    if (it == kinds().constEnd())
        return nullptr;
    if (!it->many) {
        if (Screen* s = find(name))
            return s;
    }
    Screen* s = it->factory();
    s->setObjectName(name);
    live().append(s);
    return s;
}

QList<Screen*> Screens::all(const QString& name)
{
    QList<Screen*> out;
    for (const QPointer<Screen>& s : live())
        if (s && s->objectName() == name)
            out.append(s);
    return out;
}

void Screens::forget(Screen* s)
{
    live().removeIf([s](const QPointer<Screen>& p) { return p.isNull() || p == s; });
}

void Screens::reset()
{
    const QList<QPointer<Screen>> screens = live();
    live().clear();
    for (const QPointer<Screen>& s : screens)
        delete s.data();
}

void Screens::clearKinds()
{
    kinds().clear();
}

} // namespace tk
