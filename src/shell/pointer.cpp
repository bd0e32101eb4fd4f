/*
 * Makes the hand-shaped mouse pointer from a picture and a small text resource that holds its hot
 * spot as "x y".
 */
#include "shell/pointer.h"

#include "shell/controls.h"

#include <QFile>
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
    // Valid positions end one short of the size: in a 32 x 32 picture "31 0" is kept, while "32 0"
    // gives the centre, (16, 16).
    if (!okX || !okY || x < 0 || y < 0 || x >= pictureSize.width() || y >= pictureSize.height())
        return centre;
    return QPoint(x, y);
}

QCursor handCursor()
{
    const QPixmap hand = tk::resourcePicture(QStringLiteral("hand.png")).natural;
    QFile f(QStringLiteral(":/pictures/hand.hotspot"));
    const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const QPoint hot = parseHotSpot(text, hand.size());
    return QCursor(hand, hot.x(), hot.y());
}

} // namespace kk
