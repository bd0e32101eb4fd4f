#pragma once
// What the program meets the outside world through, in one place: main fills it with the real
// ones, a test with its own, and the flow hands each screen what it needs when it makes it. Nothing
// of it is set globally. What is left empty, the flow takes the real one for (a clock-seeded card
// source of its own, the sound module's players, Qt's boxes, the end of the process, the desktop's
// opener).
#include "core/card.h"
#include "sound/audio.h"
#include "toolkit/toolkit.h"

namespace kk {

struct Platform {
    Random* random = nullptr;       // the cards
    SoundOut* sound = nullptr;      // the sound effects
    MusicPlayer* music = nullptr;   // the background music
    tk::Dialogs* dialogs = nullptr; // the message and input boxes
    tk::EndHandler end = {};        // the program's end
    tk::UrlOpener urlOpener = {};   // the web page and the mail link
    QString appFolder = {};         // pictures, sounds, help text, score files (empty: the program's)

    // This platform with the cards, the effects and the music that were left empty filled: the
    // cards from `ownRandom`, the sound from the sound module. Boxes, end, opener and folder stay
    // as they are: the seams fill those.
    Platform completed(Random& ownRandom) const;
};

// The program's name, as desktops know it; window titles stay exactly as the screens give them.
void nameApplication();

} // namespace kk
