#include "toolkit/displayscale.h"

#include "core/scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/private/qhighdpiscaling_p.h>

namespace tk {

double desktopFactor()
{
    // Qt reads the variable the same way, once, when the application object is made.
    bool ok = false;
    const double f = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && f > 0 ? f : 1.0;
}

void setScale(double factor)
{
    // Qt keeps one global factor: the desktop's is replaced by the product, never lost. The
    // screens' geometry, logical DPI and every window made afterwards follow it.
    QHighDpiScaling::setGlobalFactor(desktopFactor() * factor);
}

double applyScale(std::optional<double> requested)
{
    double factor = 1.0;
    if (requested) {
        factor = *requested;
    } else if (const QScreen* s = QGuiApplication::primaryScreen()) {
        // Logical pixels of the desktop: with a desktop factor of 2 a 4K screen counts as 1920 x 1080.
        factor = fitFactor(s->availableGeometry().size());
    }
    setScale(factor);
    return factor;
}

} // namespace tk
