#pragma once
// What differs between the 6-card and the 10-card game. Everything else is shared code.
#include <QString>

namespace kk {

struct TwipsRect {
    int left, top, width, height;
};

// Where a variant's own controls stand, in twips. The controls both variants place alike (the
// icon bar, the panels, the play area's edges) are in the game screen's tables.
struct GameLayout {
    TwipsRect imgKaart1; // the first card slot; slot n stands slotStep * (n - 1) further right
    int slotStep;
    bool firstSlotTakesPictureSize; // the first slot shows its card at the picture's own size
    TwipsRect lblVraag3, lblVraag2;
    TwipsRect cmdInzet1; // stake button 1; button n stands inzetStep * (n - 1) further right
    int inzetStep;
    TwipsRect lblInzet, lblKiezen, cmdLager, cmdHoger;
    TwipsRect img01, imgControle;
    TwipsRect lbl1, lblScore, lbl2, lblBeurt, Label2, lblTijd;
};

struct Variant {
    int code;              // 1 or 2: handed to the help and info screens, picks the score file
    int cards;             // N: slots in a series
    const char* screen;    // "frmKaartenklim" or "frmKaartenklim2"
    const char* caption;   // the window title, also the text of the marquee
    const char* scoreFile; // under the application folder's Data
    GameLayout layout;
};

const Variant& variant(int code);

} // namespace kk
