#include "game/variant.h"

namespace kk {

namespace {
const Variant kSix{
    1,
    6,
    "frmKaartenklim",
    "  KAARTENKLIM  -  6  KAARTEN",
    "frmScores1",
    "scores1.dat",
    240,
    1920,
    240,
    1785,
    2520,
    false,
    2880,
    3480,
    4440,
    5280,
    5880,
    6480,
    {7320, 2880, 3255, 3585},
    6360,
    6360,
    7440,
    6600,
    9240,
    6360,
    8040,
    7200,
    9240,
    6960,
    7920,
    7800,
    9240,
    7560,
};

// The question, stakes and choice buttons sit 960 twips higher; the score panel moves to a row
// under the choice buttons.
const Variant kTen{
    2,
    10,
    "frmKaartenklim2",
    "  KAARTENKLIM  -  10  KAARTEN",
    "frmScores2",
    "scores2.dat",
    120,
    1200,
    240,
    1065,
    1440,
    true,
    1920,
    2520,
    3480,
    4320,
    4920,
    5520,
    {6720, 1800, 5175, 6465},
    720,
    5520,
    360,
    6720,
    2160,
    6480,
    3240,
    6720,
    4440,
    6480,
    5520,
    6720,
    5520,
    7080,
};
} // namespace

const Variant& variant(int code)
{
    // Every code other than 2 gives the six-card table, so the code in the result can differ from
    // the one asked for: variant(7).code is 1.
    return code == 2 ? kTen : kSix;
}

} // namespace kk
