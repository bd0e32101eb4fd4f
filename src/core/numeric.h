#pragma once
#include <QString>
#include <QStringView>

namespace tk {

// The numeric value of a text: the decimal number written at its very start (an optional sign,
// digits, an optional fraction), 0 when the text does not start with a number. The score table's
// fields are read through this, so "12abc" is 12 and "abc" or " 7" is 0.
// Never infinite or NaN: a number too large for a double gives the largest finite value.
double Val(QStringView text);

// A number as the score file, the viewer and the game's labels show it: whole numbers as plain
// digits, fractions with '.'; never infinite or NaN (infinities clamp to the largest finite value,
// NaN is 0).
QString formatNumber(double value);

} // namespace tk
