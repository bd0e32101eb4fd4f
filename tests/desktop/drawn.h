#pragma once
// Where a control is drawn on the screen, found from the window's own pixels rather than from
// the scale factor: the window is rendered with and without the control, and the device pixels
// that differ are the control's. Clicks are then delivered at device pixels, as the platform
// delivers them.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

namespace kktest {

// The window as it is drawn, at the device's resolution.
inline QImage drawnWindow(QWidget* top)
{
    return top->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box, in device pixels of the window, of the pixels where two renderings differ.
inline QRect differingPixels(const QImage& a, const QImage& b)
{
    QRect box;
    if (a.size() != b.size())
        return box;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (la[x] != lb[x])
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Where the control is drawn, in device pixels of its window; empty when it draws nothing.
inline QRect drawnRect(QWidget* control)
{
    QWidget* top = control->window();
    // Without focus anywhere, hiding the control moves no focus frame onto another one.
    if (QWidget* focused = top->focusWidget())
        focused->clearFocus();
    const QImage with = drawnWindow(top);
    control->hide();
    const QImage without = drawnWindow(top);
    control->show();
    return differingPixels(with, without);
}

// A left click at a device pixel of the window, delivered through the platform's event queue
// with native coordinates, as a real mouse gives it.
inline void clickAtDevicePixel(QWidget* top, QPointF device)
{
    QWindow* w = top->windowHandle();
    const QPointF global = device + QPointF(w->handle()->geometry().topLeft());
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        w, device, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        w, device, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// A click in the middle of where the control is drawn.
inline QRect clickWhereDrawn(QWidget* control)
{
    const QRect r = drawnRect(control);
    if (!r.isEmpty())
        clickAtDevicePixel(control->window(), QRectF(r).center());
    return r;
}

} // namespace kktest
