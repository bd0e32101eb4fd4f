#pragma once
// The game screen's controls: where each one stands, how it looks, and the code that makes them.
// What a control does when it is used is the game screen's business (gamescreen.cpp).
#include "core/variant.h"
#include "toolkit/controls.h"
#include "toolkit/pictures.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace kk {

// The controls, by their names on the screen.
struct GameControls {
    QList<tk::Image*> imgKaart; // imgKaart[0] is imgKaart1
    tk::Label *lblVraag3, *lblVraag2, *lblInzet, *lblKiezen;
    QList<tk::Button*> cmdInzet;
    tk::Button *cmdLager, *cmdHoger;
    tk::Image *img01, *imgControle;
    tk::Label *lbl1, *lblScore, *lbl2, *lblBeurt, *Label2, *lblTijd;
    QWidget *shp1, *Line1, *Line2;
    tk::IconButton *imgInfo, *imgMuziek, *imgMuziek2, *imgHelp, *imgInstellen, *imgSluiten;
    QGroupBox* fraMuziek;
    QList<QRadioButton*> optMuziek;
    QList<int> optMuziekTune; // the tune each option chooses: its number, not its index
    tk::Button* cmdMuziekKeuze;
    QGroupBox* fraInstellen3;
    QCheckBox* chkGeluid;
    tk::Button* cmdInstellen;
    tk::Image *imgFout, *imgGoed;
    tk::Timer *tmrTijd = nullptr, *tmrTitel = nullptr; // made by the screen, which owns its timers
};

// Makes every control of a variant's game screen on `screen`, in the order the keyboard focus
// moves through them; the panels start hidden.
void buildGameControls(GameControls& ui, QWidget* screen, const Variant& v);

// The built-in pictures of the icon bar and the held pictures, at the size each is shown at on a
// screen of that scale, for the picture worker to make ahead.
QList<tk::PictureWork> builtInControlPictures(qreal scale);

} // namespace kk
