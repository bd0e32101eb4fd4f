#pragma once
// What differs between the 6-card and the 10-card game. Everything else is shared code.
#include <QString>

namespace kk {

struct TwipsRect {
    int left, top, width, height;
};

struct Variant {
    int code;              // 1 or 2: handed to the help and info screens, picks the score file
    int cards;             // N: slots in a series
    const char* screen;    // "frmKaartenklim" or "frmKaartenklim2"
    const char* caption;   // the window title, also the text of the marquee
    const char* viewer;    // top-10 viewer opened on leaving
    const char* scoreFile; // under the application folder's Data
    // Layout, in twips.
    int slotLeft, slotStep, slotTop, slotWidth, slotHeight;
    bool firstSlotTakesPictureSize;
    int vraag3Top, vraag2Top, inzetTop, lblInzetTop, kiezenTop, keuzeTop;
    TwipsRect img01;
    int controleLeft, controleTop;
    int lbl1Left, lbl1Top, scoreLeft, scoreTop, lbl2Left, lbl2Top, beurtLeft, beurtTop;
    int label2Left, label2Top, tijdLeft, tijdTop;
};

const Variant& variant(int code);

} // namespace kk
