#pragma once
// Taps on the real windows, as a touch screen gives them: the program sees touch events, which Qt
// turns into mouse presses for controls that take no touch of their own. Modal boxes are the real
// ones too, answered by taps once they are open.
#include "modalbox.h"

#include <QApplication>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

namespace kktest {

inline QPointingDevice* touchScreen()
{
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

// Where the middle of a control is, in its window, moved by `beside` logical pixels.
inline QPoint middleInWindow(const QWidget* control, QPoint beside = {})
{
    return control->mapTo(control->window(), control->rect().center() + beside);
}

// One tap (a finger down and up) in the middle of a control, through QTest's touch events on the
// control's window.
inline void tap(QWidget* control, QPoint beside = {})
{
    QWidget* top = control->window();
    const QPoint at = middleInWindow(control, beside);
    QTest::touchEvent(top, touchScreen()).press(0, at);
    QTest::touchEvent(top, touchScreen()).release(0, at);
}

// Taps whose time the test decides: the finger goes down at `ms` on the touch screen's clock and
// up 40 ms later, so that "a moment later" and "seconds later" do not depend on how fast the
// machine runs. The test's clock starts far beyond the real one and only goes on, from one test
// case to the next, as Qt's own memory of the last press does.
class TouchClock {
public:
    ulong& now = clock();

    void tapAt(QWidget* control, ulong ms, QPoint beside = {})
    {
        QWidget* top = control->window();
        QWindow* window = top->windowHandle();
        const QPointF native = QPointF(window->handle()->geometry().topLeft()) +
                               QPointF(middleInWindow(control, beside)) * window->devicePixelRatio();
        QWindowSystemInterface::TouchPoint point;
        point.id = 1;
        point.pressure = 1;
        point.area = QRectF(native - QPointF(4, 4), QSizeF(8, 8));
        point.state = QEventPoint::State::Pressed;
        QWindowSystemInterface::handleTouchEvent<QWindowSystemInterface::SynchronousDelivery>(window, ms, touchScreen(),
                                                                                              {point});
        point.state = QEventPoint::State::Released;
        QWindowSystemInterface::handleTouchEvent<QWindowSystemInterface::SynchronousDelivery>(window, ms + 40,
                                                                                              touchScreen(), {point});
        now = ms + 40;
    }
    // A tap `after` ms after the last finger went up.
    void tap(QWidget* control, ulong after = 5000, QPoint beside = {}) { tapAt(control, now + after, beside); }

    // The same with the mouse: a left click pressed at `ms`, let go 40 ms later.
    void clickAt(QWidget* control, ulong ms)
    {
        QWindow* window = control->window()->windowHandle();
        const QPointF local = QPointF(middleInWindow(control)) * window->devicePixelRatio();
        const QPointF global = local + QPointF(window->handle()->geometry().topLeft());
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, ms, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, ms + 40, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        now = ms + 40;
    }

private:
    static ulong& clock()
    {
        static ulong ms = 100'000'000;
        return ms;
    }
};

} // namespace kktest
