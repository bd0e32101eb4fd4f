#pragma once
// Applies the program-wide scale factor through Qt's own high-DPI scaling, so that every window,
// control, font, line, picture and pointer is drawn at it and text is laid out at the device's
// resolution. Qt reads its factor (QT_SCALE_FACTOR) once, as the application object is made: a
// ScaleChoice is made before the application object, and told once it exists.
#include <QByteArray>
#include <optional>

struct xcb_connection_t;

namespace tk {

// The desktop's own factor as the program was started with it (QT_SCALE_FACTOR), 1 when none.
double desktopFactor();

class ScaleChoice {
public:
    // Chooses the program's factor (the fit for the primary screen's available area when
    // `requested` is empty) and sets the product with the desktop's factor for the application
    // object to come. The screen is measured by a short-lived application of the same arguments
    // (-platform, -display ...), so it is the screen the program starts on.
    ScaleChoice(std::optional<double> requested, int argc, char** argv);
    // The factor as given, with nothing measured: for tests and tools that pick their own.
    explicit ScaleChoice(double factor);
    ~ScaleChoice();
    ScaleChoice(const ScaleChoice&) = delete;
    ScaleChoice& operator=(const ScaleChoice&) = delete;

    // The program's own factor, on top of the desktop's.
    double factor() const { return m_factor; }
    // Once the application object exists: QT_SCALE_FACTOR as the desktop gave it, so that the
    // programs this one starts (the speech service, a browser) are not scaled by the game's factor;
    // and the X display no longer held (see the measuring).
    void applicationMade();

private:
    void set(double factor);
    void letDisplayGo();
    xcb_connection_t* m_display = nullptr;
    double m_factor = 1.0;
    bool m_desktopSet = false;
    QByteArray m_desktopValue;
};

} // namespace tk
