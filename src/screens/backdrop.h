#pragma once
#include "toolkit/pictures.h"

#include <QImage>

class QWidget;

namespace kk {
// Paints the window grey #E0E0E0 with the background picture at its designed size in the top-left corner,
// as the game, choice and goodbye screens have it. Call from the screen's paintEvent.
void paintBackdrop(QWidget* screen);
// The background picture for a screen of that scale: 850 x 580 logical pixels, with every device
// pixel drawn from the sharpest picture needed (@2x, @3x, @4x), scaled down, never up.
QImage backgroundPicture(qreal scale);
// The backdrop as the screens draw it at that scale, made once (by the worker, given this work
// ahead, or by the first screen that paints).
QImage backdrop(qreal scale);
tk::PictureWork backdropAhead(qreal scale);
// Opens a screen maximised; where no window manager maximises it, it fills the desktop anyway.
void showMaximizedScreen(QWidget* screen);
// Makes a hidden screen's window, and the memory it is drawn into at the size it will be shown at,
// and touches that memory once, so that when the screen is shown its first frame only paints. A
// fresh window's memory costs more to touch the first time than to paint (on some machines tens
// of milliseconds for a full-screen window): this moves that cost to a moment the player waits
// anyway. Call it some time before the screen is shown.
void prepareMaximizedScreen(QWidget* screen);
// How long a box opened just now takes to show its first frame; far shorter than anyone takes to
// answer it. What is made while a box stands waits this long, so that the box comes first.
inline constexpr int AfterBoxMs = 150;
// The same a little later (once a box that has just opened is on the screen).
void prepareMaximizedScreenSoon(QWidget* screen);
// The same for a hidden screen of a fixed size (a help screen, a top-10 viewer), at the size it has:
// where it will stand does not matter, the memory it is drawn into is the same.
void prepareScreen(QWidget* screen);
} // namespace kk
