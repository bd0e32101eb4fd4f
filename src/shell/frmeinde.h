#pragma once
// The goodbye screen: thanks the player by name and ends the program 3.5 seconds after it loads.
#include "toolkit/pictures.h"
#include "toolkit/screen.h"

namespace kk {

class EindeScreen : public tk::Screen {
    Q_OBJECT
public:
    EindeScreen();
    // Its pictures, for the worker to make while the player is asked whether to see the scores.
    static QList<tk::PictureWork> picturesAhead(qreal scale);
    // The name it thanks ("vriendje" until it is told one); shown when the screen loads.
    void setSpelerNaam(const QString& naam) { m_spelerNaam = naam; }

    tk::Image* imgEinde;
    tk::Label* Label2;
    tk::Label* lblNaam;
    tk::Label* Label1;
    tk::Timer* Timer1;

public slots:
    void Timer1_Timer();

protected:
    void Form_Load() override;
    void showWindow() override;
    void paintEvent(QPaintEvent*) override;

private:
    QString m_spelerNaam;
};

} // namespace kk
