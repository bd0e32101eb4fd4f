#include "screens/pointer.h"

#include "toolkit/controls.h"
#include "toolkit/pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QList>

namespace kk {

QPoint parseHotSpot(const QByteArray& text, QSize pictureSize)
{
    const QPoint centre(pictureSize.width() / 2, pictureSize.height() / 2);
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() != 2)
        return centre;
    bool okX = false;
    bool okY = false;
    const int x = parts[0].toInt(&okX);
    const int y = parts[1].toInt(&okY);
    if (!okX || !okY || x < 0 || y < 0 || x >= pictureSize.width() || y >= pictureSize.height())
        return centre;
    return QPoint(x, y);
}

QCursor handCursor()
{
    const tk::Picture picture = tk::resourcePicture(QStringLiteral("hand.png"));
    QFile f(QStringLiteral(":/pictures/hand.hotspot"));
    const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const QPoint hot = parseHotSpot(text, picture.size());
    QPixmap sharp;
    if (qApp->devicePixelRatio() > 1.0 && !picture.largePath.isEmpty())
        sharp = QPixmap::fromImage(tk::decodedPicture(picture.largePath));
    if (sharp.isNull())
        return QCursor(picture.natural(), hot.x(), hot.y());
    // On a scaled screen the sharper picture, marked with its own scale so the pointer keeps its
    // size; the hot spot stays in the plain picture's units.
    sharp.setDevicePixelRatio(qreal(sharp.width()) / picture.size().width());
    return QCursor(sharp, hot.x(), hot.y());
}

} // namespace kk
