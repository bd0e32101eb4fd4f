#pragma once
#include <QImage>

class QWidget;

namespace kk {
// Paints the window grey #E0E0E0 with the background picture at its designed size in the top-left corner,
// as the game, choice and goodbye screens have it. Call from the screen's paintEvent.
void paintBackdrop(QWidget* screen);
// The background picture for a screen of that scale: 850 x 580 logical pixels, with every device
// pixel drawn from the sharpest picture needed (@2x, @3x, @4x), scaled down, never up.
QImage backgroundPicture(qreal scale);
// Opens a screen maximised; where no window manager maximises it, it fills the desktop anyway.
void showMaximizedScreen(QWidget* screen);
} // namespace kk
