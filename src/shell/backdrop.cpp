#include "shell/backdrop.h"

#include "toolkit/controls.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScreen>

namespace kk {

QImage backgroundPicture(qreal scale)
{
    // The sharpest picture needed is the smallest one that covers the scale; it is scaled down
    // to the exact size once, so the screen never shows the small picture enlarged.
    const QString base = QStringLiteral(":/pictures/background");
    QString path = base + QStringLiteral(".png");
    for (int s : {2, 3, 4}) {
        if (scale <= 1.0)
            break;
        path = base + QStringLiteral("@%1x.png").arg(s);
        if (s >= scale)
            break;
    }
    QImage picture = QImageReader(path).read();
    const QSize designed(850, 580);
    const QSize device = (QSizeF(designed) * scale).toSize();
    if (picture.size() != device)
        picture = picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Three bytes a pixel: the picture is opaque, and it is kept for the whole run (6 MiB at
    // 1920 x 1080 in four bytes a pixel).
    picture = std::move(picture).convertToFormat(QImage::Format_RGB888);
    picture.setDevicePixelRatio(scale);
    return picture;
}

void paintBackdrop(QWidget* screen)
{
    // An image, not a pixmap: it may outlive the application object at the program's end. It is
    // made again only when a screen of another scale paints.
    static QImage picture;
    const qreal scale = screen->devicePixelRatioF();
    if (picture.isNull() || !qFuzzyCompare(picture.devicePixelRatio(), scale))
        picture = backgroundPicture(scale);
    QPainter p(screen);
    p.fillRect(screen->rect(), tk::rgb(0xE0E0E0));
    p.drawImage(0, 0, picture);
}

void showMaximizedScreen(QWidget* screen)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen->setGeometry(s->availableGeometry());
    screen->showMaximized();
}

} // namespace kk
