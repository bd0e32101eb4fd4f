#pragma once
// Applies the program-wide scale factor through Qt's own high-DPI scaling, so that every window,
// control, font, line, picture and pointer is drawn at it and text is laid out at the device's
// resolution. Call after the application object exists and before the first window.
#include <optional>

namespace tk {

// The desktop's own factor as Qt was started with it (QT_SCALE_FACTOR), 1 when none.
double desktopFactor();

// Chooses the factor (the fit for the primary screen's available area when `requested` is empty)
// and applies it on top of the desktop's factor. Returns the program's own factor.
double applyScale(std::optional<double> requested);

// Sets the program's factor on top of the desktop's; for tests, which pick their factor.
void setScale(double factor);

} // namespace tk
