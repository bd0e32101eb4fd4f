#include "shell/numeric.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tk {

// Spaces are not skipped and exponents not read: " 5" gives 0, "1e5" gives 1 and "-.5x" gives
// -0.5.
double Val(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };

    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const qsizetype intStart = i;
    while (isDigit(i))
        ++i;
    bool digits = i > intStart;
    if (i < n && text[i] == u'.') {
        const qsizetype fracStart = i + 1;
        qsizetype j = fracStart;
        while (isDigit(j))
            ++j;
        if (j > fracStart) {
            digits = true;
            i = j;
        } else if (digits) {
            i = fracStart; // "12." is 12
        }
    }
    if (!digits)
        return 0.0;

    bool ok = false;
    double v = text.first(i).toString().toDouble(&ok);
    if (!ok || std::isnan(v)) {
        // toDouble refuses values that overflow; keep the sign and saturate instead.
        const bool negative = text[0] == u'-';
        return negative ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    }
    if (std::isinf(v))
        return v < 0 ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    return v;
}

int ValInt(QStringView text, int lo, int hi)
{
    const double v = Val(text);
    // Both limits are tested before the cast, because converting a double outside the range of int
    // is undefined. The cast drops the fraction: "7.9" between 1 and 10 gives 7.
    if (v <= lo)
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int>(v);
}

} // namespace tk
