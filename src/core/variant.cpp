/*
 * Holds the two forms of the game as constant records and picks one by its code. Both fill the
 * same structure, so code that reads the layout needs no branch for the number of cards. variant()
 * returns a reference to the record itself, not a copy, and it stays valid until the program ends.
 */
#include "core/variant.h"

namespace kk {

namespace {
// The slots follow from the first one and the step: slot 6 starts at 240 + 5 * 1920 = 9840 and,
// being 1785 wide, ends at 11625. In kTen slot 10 starts at 120 + 9 * 1200 = 10920. A changed
// width or step has to keep the step larger than the width, or the cards overlap.
const Variant kSix{
    .code = 1,
    .cards = 6,
    .screen = "frmKaartenklim",
    .caption = "  KAARTENKLIM  -  6  KAARTEN",
    .scoreFile = "scores1.dat",
    .layout =
        {
            .imgKaart1 = {240, 240, 1785, 2520},
            .slotStep = 1920,
            .firstSlotTakesPictureSize = false,
            .lblVraag3 = {240, 2880, 6315, 435},
            .lblVraag2 = {480, 3480, 5040, 1035},
            .cmdInzet1 = {480, 4440, 855, 690},
            .inzetStep = 1200,
            .lblInzet = {840, 5280, 4140, 435},
            .lblKiezen = {360, 5880, 5655, 435},
            .cmdLager = {1680, 6480, 1455, 735},
            .cmdHoger = {3480, 6480, 1455, 735},
            .img01 = {7320, 2880, 3255, 3585},
            .imgControle = {6360, 6360, 735, 735},
            .lbl1 = {7440, 6600, 1695, 375},
            .lblScore = {9240, 6360, 315, 660},
            .lbl2 = {8040, 7200, 990, 360},
            .lblBeurt = {9240, 6960, 315, 660},
            .Label2 = {7920, 7800, 1110, 360},
            .lblTijd = {9240, 7560, 945, 660},
        },
};

// The question, stakes and choice buttons sit 960 twips higher; the score panel moves to a row
// under the choice buttons.
const Variant kTen{
    .code = 2,
    .cards = 10,
    .screen = "frmKaartenklim2",
    .caption = "  KAARTENKLIM  -  10  KAARTEN",
    .scoreFile = "scores2.dat",
    .layout =
        {
            .imgKaart1 = {120, 240, 1065, 1440},
            .slotStep = 1200,
            .firstSlotTakesPictureSize = true,
            .lblVraag3 = {240, 1920, 6315, 435},
            .lblVraag2 = {480, 2520, 5040, 1035},
            .cmdInzet1 = {480, 3480, 855, 690},
            .inzetStep = 1200,
            .lblInzet = {840, 4320, 4140, 435},
            .lblKiezen = {360, 4920, 5655, 435},
            .cmdLager = {1680, 5520, 1455, 735},
            .cmdHoger = {3480, 5520, 1455, 735},
            .img01 = {6720, 1800, 5175, 6465},
            .imgControle = {720, 5520, 735, 735},
            .lbl1 = {360, 6720, 1695, 375},
            .lblScore = {2160, 6480, 315, 660},
            .lbl2 = {3240, 6720, 990, 360},
            .lblBeurt = {4440, 6480, 315, 660},
            .Label2 = {5520, 6720, 1110, 360},
            .lblTijd = {5520, 7080, 945, 660},
        },
};
} // namespace

const Variant& variant(int code)
{
    // Every code but 2 gives the six-card game, so an unknown code such as 0 still gets a usable
    // record.
    return code == 2 ? kTen : kSix;
}

} // namespace kk
