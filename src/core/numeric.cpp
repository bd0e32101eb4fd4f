#include "core/numeric.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tk {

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
    const qsizetype intEnd = i;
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
        // toDouble refuses numbers outside the range of a double. With no exponent, a number
        // whose whole part is zero can only be too small: it is 0. Any other is too large: keep
        // the sign and saturate.
        const bool negative = text[0] == u'-';
        const bool wholeIsZero =
            std::all_of(text.begin() + intStart, text.begin() + intEnd, [](QChar c) { return c == u'0'; });
        if (wholeIsZero)
            return negative ? -0.0 : 0.0;
        return negative ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    }
    if (std::isinf(v))
        return v < 0 ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    return v;
}

namespace {
// Keeps numbers finite, so that nothing downstream meets an infinity or NaN.
double finite(double v)
{
    if (std::isnan(v))
        return 0.0;
    if (std::isinf(v))
        return v < 0 ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    return v;
}

} // namespace

QString formatNumber(double value)
{
    value = finite(value);
    if (value == 0.0) // also -0
        return QStringLiteral("0");
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace tk
