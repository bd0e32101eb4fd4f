/*
 * Pads the marquee title and rotates it; a full round restores the text.
 */
#include "core/marquee.h"

namespace kk {

QString marqueeText(const QString& title)
{
    return QString(30, u' ') + title;
}

QString rotateLeft(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.mid(1) + text.front();
}

} // namespace kk
