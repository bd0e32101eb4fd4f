#include "platform.h"

#include <QGuiApplication>

namespace kk {

Platform Platform::completed(Random& ownRandom) const
{
    Platform filled = *this;
    if (!filled.random)
        filled.random = &ownRandom;
    if (!filled.sound)
        filled.sound = &realSoundOut();
    if (!filled.music)
        filled.music = &realMusicPlayer();
    return filled;
}

void nameApplication()
{
    // No display name: the toolkit would append one to every window title (" — Kaartenklim"),
    // so the title marquee and the message boxes would not read as they should. Desktops find
    // the program by its name and its menu entry.
    QGuiApplication::setApplicationName(QStringLiteral("kaartenklim"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kaartenklim"));
}

} // namespace kk
