#pragma once
#include <QString>

namespace kk {
// The marquee text: 30 spaces, then the title.
QString marqueeText(const QString& title);
// One step of the marquee: the first character moves to the end. An empty text stays empty.
QString rotateLeft(const QString& text);
} // namespace kk
