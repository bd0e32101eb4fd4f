#include "voice/talkingcontrols.h"

#include "core/voorlezer.h"
#include "toolkit/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>

namespace kk {

TalkingControls::TalkingControls(Voorlezer& voorlezer, QObject* parent)
    : QObject(parent), m_voorlezer(voorlezer), m_stillAt(QCursor::pos())
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(RestMs);
    connect(&m_rest, &QTimer::timeout, this, &TalkingControls::restElapsed);
    m_hold.setSingleShot(true);
    m_hold.setInterval(RestMs);
    connect(&m_hold, &QTimer::timeout, this, &TalkingControls::holdElapsed);
    qApp->installEventFilter(this);
}

TalkingControls::~TalkingControls()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QString TalkingControls::spokenName(const QWidget* control)
{
    if (!control)
        return {};
    if (const QString child = tk::spokenNameOf(control); !child.isEmpty())
        return child;
    const QString name = control->accessibleName();
    if (!name.isEmpty())
        return name;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        QString caption = button->text();
        // "&Ja" shows as "Ja" with an underlined J: say what shows.
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        return caption.trimmed();
    }
    return {};
}

QWidget* TalkingControls::resting() const
{
    return m_rest.isActive() ? m_resting.data() : nullptr;
}

void TalkingControls::restElapsed()
{
    m_rest.stop();
    QWidget* control = m_resting.data();
    m_resting.clear();
    if (control && control->isVisible() && control->underMouse())
        m_voorlezer.controlNamed(spokenName(control));
}

void TalkingControls::cancelRest()
{
    m_rest.stop();
    m_resting.clear();
}

QWidget* TalkingControls::held() const
{
    return m_hold.isActive() ? m_held.data() : nullptr;
}

void TalkingControls::holdElapsed()
{
    m_hold.stop();
    QWidget* control = m_held.data();
    m_held.clear();
    if (!control || !control->isVisible())
        return;
    m_voorlezer.controlNamed(spokenName(control));
    m_spokeUnderFinger = control;
    // The button shows as pressed no longer: lifting the finger will not press it.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setDown(false);
}

void TalkingControls::cancelHold()
{
    m_hold.stop();
    m_held.clear();
}

// A finger comes down on a control that has a name to say: its half second starts. The control
// takes the press as always, so that a plain tap acts at the lift.
bool TalkingControls::touchPress(QObject* watched, const QMouseEvent* e)
{
    const QPointingDevice* device = e->pointingDevice();
    if (!device || device->type() != QInputDevice::DeviceType::TouchScreen || e->button() != Qt::LeftButton ||
        !watched->isWidgetType() || !m_voorlezer.speaks())
        return false;
    auto* control = static_cast<QWidget*>(watched);
    if (spokenName(control).isEmpty() || !control->isEnabled())
        return false;
    m_held = control;
    m_spokeUnderFinger.clear();
    m_hold.start();
    return true;
}

bool TalkingControls::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // Only where the child brought the pointer: a screen or a control that appears under a
        // pointer that has not moved since the last press (or since reading aloud began) is not
        // named, so that it does not cut off what that screen says (the goodbye under the "Nee"
        // just pressed, the game under a pointer left in the middle of the screen).
        if (QCursor::pos() == m_stillAt)
            break;
        m_stillAt = QPoint(-1, -1);
        if (watched->isWidgetType() && m_voorlezer.speaks()) {
            auto* control = static_cast<QWidget*>(watched);
            if (!spokenName(control).isEmpty()) {
                m_resting = control;
                m_rest.start();
            }
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        if (watched == m_resting.data())
            cancelRest();
        if (watched == m_held.data())
            cancelHold();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        cancelRest();
        m_keyMovesFocus = false;
        m_stillAt = QCursor::pos();
        if (!touchPress(watched, static_cast<QMouseEvent*>(event)))
            cancelHold();
        // Pressing any control ends the reading of the help.
        if (watched->isWidgetType() && !spokenName(static_cast<QWidget*>(watched)).isEmpty())
            m_voorlezer.controlPressed();
        break;
    case QEvent::TouchBegin:
        cancelRest();
        m_keyMovesFocus = false;
        m_stillAt = QCursor::pos();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_held.data())
            cancelHold(); // a plain tap: the control acts now
        if (watched == m_spokeUnderFinger.data()) {
            m_spokeUnderFinger.clear();
            return true; // its name was said instead
        }
        break;
    case QEvent::KeyPress: {
        cancelRest();
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_keyMovesFocus = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right ||
                          key == Qt::Key_Up || key == Qt::Key_Down;
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
            m_voorlezer.controlPressed();
        break;
    }
    case QEvent::KeyRelease:
        m_keyMovesFocus = false;
        break;
    case QEvent::FocusIn:
        // Only where the child moved the focus by a key: not where the program hands it on (a
        // disabled button passes it to the next), nor a box that opens with its button focused
        // (the box reads its own text).
        if (m_keyMovesFocus && watched->isWidgetType() && m_voorlezer.speaks()) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason) {
                cancelRest();
                m_voorlezer.controlNamed(spokenName(static_cast<QWidget*>(watched)));
            }
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace kk
