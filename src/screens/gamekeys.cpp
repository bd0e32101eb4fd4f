/*
 * Gives the game its keyboard control and reports when the pointer or focus is at the information
 * or help icon. It does so as an event filter on the screen and the widgets below it. A key press
 * is offered first to an open panel and then, outside the panels, to the game; a key that is taken
 * goes no further. Enter, leave and focus events are only observed.
 */
#include "screens/gamekeys.h"

#include <QGroupBox>
#include <QKeyEvent>

namespace kk {

// Construct it after buildGameControls: only widgets that exist by now get the filter, and the
// handlers use the pointers in ui unchecked.
GameKeys::GameKeys(QWidget* screen, const GameControls& ui) : m_screen(screen), m_ui(ui)
{
    screen->installEventFilter(this);
    watch(screen);
}

void GameKeys::watch(QObject* parent)
{
    for (QObject* child : parent->children()) {
        // Skips children such as timers and the button group; the recursion reaches the controls
        // inside the panels.
        if (child->isWidgetType()) {
            child->installEventFilter(this);
            watch(child);
        }
    }
}

bool GameKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Comes before the key handling and takes nothing, so the icons still receive these events
    // themselves.
    watchNear(watched, event->type());
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (closePanelKey(key))
            return true;
        // Without this test an arrow pressed on a music option would click Lager or Hoger before
        // the option received it.
        const bool inPanel = m_ui.fraMuziek->isAncestorOf(w) || m_ui.fraInstellen3->isAncestorOf(w);
        if (!inPanel && playKey(key))
            return true;
    }
    return false;
}

bool GameKeys::playKey(const QKeyEvent* e)
{
    // A held key acts once: the repeats the keyboard sends while it is down are taken and dropped.
    const bool act = !e->isAutoRepeat();
    // Reports the key as taken even if the button cannot be pressed. Visibility is tested here
    // because click() itself refuses only a disabled button.
    auto press = [act](QAbstractButton* b) {
        if (act && b->isVisible() && b->isEnabled())
            b->click();
        return true;
    };
    switch (e->key()) {
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5:
        // Whoever stakes by a key plays by the keyboard: the focus follows the game from here.
        if (act)
            m_screen->setAttribute(Qt::WA_KeyboardFocusChange);
        // The key codes 1 to 5 are consecutive, so key 3 gives index 2, the button that reads "3".
        return press(m_ui.cmdInzet[e->key() - Qt::Key_1]);
    case Qt::Key_L:
    case Qt::Key_Left:
    case Qt::Key_Down:
        return press(m_ui.cmdLager);
    case Qt::Key_H:
    case Qt::Key_Right:
    case Qt::Key_Up:
        return press(m_ui.cmdHoger);
    case Qt::Key_F1:
        if (act && m_ui.imgHelp->isVisible() && m_ui.imgHelp->isEnabled())
            emit helpPressed();
        return true;
    default:
        return false;
    }
}

bool GameKeys::closePanelKey(const QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape)
        return false;
    // The panel that holds the focus, else the one on top (the music panel).
    const QWidget* focus = m_screen->focusWidget();
    QAbstractButton* close = nullptr;
    // With both panels open, the settings panel is chosen only if it holds the focus; with no
    // focus widget the test is false and the music panel is chosen.
    if (m_ui.fraInstellen3->isVisible() && (!m_ui.fraMuziek->isVisible() || m_ui.fraInstellen3->isAncestorOf(focus)))
        close = m_ui.cmdInstellen;
    else if (m_ui.fraMuziek->isVisible())
        close = m_ui.cmdMuziekKeuze;
    if (!close)
        return false;
    // Repeats are taken but not acted on, so a held Escape does not go on to close the second
    // panel.
    if (!e->isAutoRepeat())
        close->click();
    return true;
}

// Merges pointer and focus into one state per icon and signals only when that changes. If the
// pointer enters, focus arrives, the pointer leaves and focus goes, only the first and last steps
// emit.
void GameKeys::watchNear(QObject* watched, QEvent::Type type)
{
    const int icon = watched == m_ui.imgInfo ? 0 : watched == m_ui.imgHelp ? 1 : -1;
    if (icon < 0)
        return;
    Near& n = m_near[icon];
    const bool before = n.pointer || n.focus;
    switch (type) {
    case QEvent::Enter:
        n.pointer = true;
        break;
    case QEvent::Leave:
        n.pointer = false;
        break;
    case QEvent::FocusIn:
        n.focus = true;
        break;
    case QEvent::FocusOut:
        n.focus = false;
        break;
    default:
        return;
    }
    const bool now = n.pointer || n.focus;
    if (now == before)
        return;
    if (icon == 0)
        emit infoNear(now);
    else
        emit helpNear(now);
}

} // namespace kk
