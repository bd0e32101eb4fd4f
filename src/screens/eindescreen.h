#pragma once
// The goodbye screen: thanks the player by name and ends the program 3.5 seconds after it loads.
#include "toolkit/pictures.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <QTimer>

namespace kk {

struct EindeControls {
    tk::Image* imgEinde = nullptr;
    tk::Label* Label2 = nullptr;
    tk::Label* lblNaam = nullptr;
    tk::Label* Label1 = nullptr;
    QTimer* Timer1 = nullptr; // runs from the load on
};

class EindeScreen : public tk::Screen {
    Q_OBJECT
public:
    // Its picture's failure and the program's end go through `seams`.
    explicit EindeScreen(tk::Seams& seams);
    // Its pictures, for the worker to make while the player is asked whether to see the scores.
    static QList<tk::PictureWork> picturesAhead(const QString& appFolder, qreal scale);
    // The name it thanks ("vriendje" until it is told one); shown when the screen loads.
    void setSpelerNaam(const QString& naam) { m_spelerNaam = naam; }

    // What the screen's tests look at.
    const EindeControls& ui() const { return m_ui; }
    // Its greeting with the name, as read aloud once it is shown.
    QString spokenText() const;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void showWindow() override;
    void paintEvent(QPaintEvent*) override;

private:
    tk::Seams& m_seams;
    void Timer1_Timer();

    EindeControls m_ui;
    QString m_spelerNaam;
};

} // namespace kk
