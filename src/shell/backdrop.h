#pragma once
class QWidget;

namespace kk {
// Paints the window grey #E0E0E0 with the background picture unscaled in the top-left corner,
// as the game, choice and goodbye screens have it. Call from the screen's paintEvent.
void paintBackdrop(QWidget* screen);
// Opens a screen maximised; where no window manager maximises it, it fills the desktop anyway.
void showMaximizedScreen(QWidget* screen);
} // namespace kk
