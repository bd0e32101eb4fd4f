#include "screens/backdrop.h"

#include "toolkit/controls.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace kk {

QImage backgroundPicture(qreal scale)
{
    // The sharpest picture needed is the smallest one that covers the scale; it is scaled down
    // to the exact size once, so the screen never shows the small picture enlarged.
    const QString plain = QStringLiteral(":/pictures/background.png");
    const tk::SharperVariant sharper = scale > 1.0 ? tk::sharperVariant(plain, scale) : tk::SharperVariant{};
    QImage picture = tk::readPicture(sharper.path.isEmpty() ? plain : sharper.path);
    const QSize designed(850, 580);
    const QSize device = (QSizeF(designed) * scale).toSize();
    if (picture.size() != device)
        picture = picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The picture is opaque and kept for the whole run: three bytes a pixel keep a quarter less
    // memory, but every full frame of a screen then converts the whole picture to the window's
    // four. On large screens that costs tens of milliseconds a frame (40 ms at 3840 x 2160), so
    // from 4 million pixels on (a screen larger than 2560 x 1440) it is kept in the window's format.
    const bool large = qint64(picture.width()) * picture.height() >= 4'000'000;
    picture = std::move(picture).convertToFormat(large ? QImage::Format_RGB32 : QImage::Format_RGB888);
    picture.setDevicePixelRatio(scale);
    return picture;
}

namespace {
QString backdropKey(qreal scale)
{
    return QStringLiteral("backdrop@") + tk::ratioKey(scale);
}
} // namespace

QImage backdrop(qreal scale)
{
    // An image, not a pixmap: it is made in the worker, and it may outlive the application object
    // at the program's end.
    return tk::keptPicture(backdropKey(scale), [scale] { return backgroundPicture(scale); });
}

tk::PictureWork backdropAhead(qreal scale)
{
    return {{}, {}, scale, backdropKey(scale), [scale] { return backgroundPicture(scale); }};
}

void paintBackdrop(QWidget* screen)
{
    const QImage picture = backdrop(screen->devicePixelRatioF());
    QPainter p(screen);
    // Grey only where the picture does not come (it is opaque): at 3840 x 2160 that spares
    // filling 7 million pixels the picture then covers again. The grey starts on the whole
    // logical pixel the picture ends in, so no seam is left between them.
    const QSize covered = (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize().boundedTo(screen->size());
    const QRect all = screen->rect();
    const QColor grey = tk::rgb(0xE0E0E0);
    if (picture.isNull() || picture.hasAlphaChannel()) {
        p.fillRect(all, grey);
    } else {
        const int right = std::max(0, covered.width() - 1), bottom = std::max(0, covered.height() - 1);
        p.fillRect(QRect(QPoint(right, 0), QPoint(all.right(), all.bottom())), grey);
        p.fillRect(QRect(QPoint(0, bottom), QPoint(right, all.bottom())), grey);
    }
    p.drawImage(0, 0, picture);
}

void prepareMaximizedScreen(QWidget* screen)
{
    if (screen->isVisible())
        return;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen->setGeometry(s->availableGeometry());
    prepareScreen(screen);
}

void prepareScreen(QWidget* screen)
{
    if (screen->isVisible())
        return;
    screen->winId();
    QBackingStore* store = screen->backingStore();
    if (!store)
        return;
    const QRect all(QPoint(0, 0), screen->size());
    // Made already (ahead, or shown before): its memory has been touched.
    if (store->size() == all.size())
        return;
    store->resize(all.size());
    store->beginPaint(all);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter p(device);
        p.fillRect(all, tk::rgb(0xE0E0E0));
    }
    store->endPaint();
}

void prepareMaximizedScreenSoon(QWidget* screen)
{
    QTimer::singleShot(AfterBoxMs, screen, [screen] { prepareMaximizedScreen(screen); });
}

void showMaximizedScreen(QWidget* screen)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen->setGeometry(s->availableGeometry());
    screen->showMaximized();
}

} // namespace kk
