#pragma once
// The splash screen shown first: the maker's logo, the title, the version and a word about the
// program; three seconds later it says it has finished.
#include "toolkit/screen.h"

#include <QTimer>

class QFrame;

namespace kk {

struct IntroControls {
    QFrame* FrameIntro = nullptr;
    tk::Image* imgTaviro = nullptr;
    // The title, one label per line, set within its band beside the logo.
    QList<tk::Label*> lblTitel;
    tk::Label* lblVersion = nullptr;
    tk::Label* lblIntro2 = nullptr;
    tk::Label* lblIntro3 = nullptr;
    tk::Label* lblDank = nullptr;
    QTimer* Timer1 = nullptr; // runs from the load on
};

class IntroScreen : public tk::Screen {
    Q_OBJECT
public:
    IntroScreen();

    // What the screen's tests look at.
    const IntroControls& ui() const { return m_ui; }

signals:
    // The three seconds are over: the music and the variant choice come next.
    void finished();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void showWindow() override;

private:
    void Timer1_Timer();

    IntroControls m_ui;
};

} // namespace kk
