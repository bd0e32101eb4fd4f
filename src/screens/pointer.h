#pragma once
#include <QByteArray>
#include <QCursor>
#include <QPoint>
#include <QSize>

namespace kk {

// The hot spot written in a pointer's "hotspot" text ("x y"); the centre of the picture when the
// text does not hold two whole numbers inside it.
QPoint parseHotSpot(const QByteArray& text, QSize pictureSize);

// The hand pointer of the program (hand.png with the hot spot from hand.hotspot).
QCursor handCursor();

} // namespace kk
