#pragma once
// The splash screen shown first: the maker's logo, the title, the version and a word about the
// program; three seconds later it starts the music, opens the variant choice and goes.
#include "toolkit/screen.h"

class QFrame;

namespace kk {

class IntroScreen : public tk::Screen {
    Q_OBJECT
public:
    IntroScreen();

    QFrame* FrameIntro;
    tk::Image* imgTaviro;
    // The title, one label per line, set within its band beside the logo.
    QList<tk::Label*> lblTitel;
    tk::Label* lblVersion;
    tk::Label* lblIntro2;
    tk::Label* lblIntro3;
    tk::Label* lblDank;
    tk::Timer* Timer1;

public slots:
    void Timer1_Timer();

protected:
    void showWindow() override;
};

} // namespace kk
