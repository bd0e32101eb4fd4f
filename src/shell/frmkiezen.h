#pragma once
// The variant choice: 6 or 10 cards; "Sluiten" opens the game screen of the chosen variant.
#include "toolkit/pictures.h"
#include "toolkit/screen.h"

namespace kk {

class KiezenScreen : public tk::Screen {
    Q_OBJECT
public:
    KiezenScreen();
    // Its pictures, for the worker to make while the splash stands.
    static QList<tk::PictureWork> picturesAhead(qreal scale);

    QGroupBox* Frame1;
    QRadioButton* opt1;
    QRadioButton* opt2;
    tk::Button* cmdEinde;
    tk::Image* imgEinde;

public slots:
    void cmdEinde_Click();

protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent*) override;
    void closeRequested() override;
};

} // namespace kk
