#include "toolkit/scale.h"

#include <algorithm>
#include <cmath>

namespace tk {

std::optional<double> parseScaleFactor(const QString& text)
{
    bool ok = false;
    const double f = text.trimmed().toDouble(&ok);
    // A desktop is never scaled below a quarter or beyond eight times; NaN fails both tests.
    if (!ok || !(f >= 0.25 && f <= 8.0))
        return std::nullopt;
    return f;
}

StartOptions parseStartOptions(const QStringList& arguments)
{
    StartOptions o;
    const QString option = QStringLiteral("--scale");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            o.help = true;
            continue;
        }
        QString value;
        if (a == option) {
            if (i + 1 >= arguments.size()) {
                o.error = QStringLiteral("kaartenklim: --scale needs a value: fit or a factor such as 1.5");
                return o;
            }
            value = arguments.at(++i);
        } else if (a.startsWith(option + u'=')) {
            value = a.mid(option.size() + 1);
        } else {
            continue;
        }
        if (value == QStringLiteral("fit")) {
            o.scale.reset();
        } else if (const std::optional<double> f = parseScaleFactor(value)) {
            o.scale = f;
        } else {
            o.error =
                QStringLiteral("kaartenklim: bad --scale value '%1': use fit or a factor from 0.25 to 8").arg(value);
            return o;
        }
    }
    return o;
}

double fitFactor(QSize available)
{
    const double byWidth = double(available.width() - frameAllowance.width()) / designArea.width();
    const double byHeight = double(available.height() - frameAllowance.height()) / designArea.height();
    // Hundredths, rounded down: a printable factor that never overshoots the screen.
    const double f = std::floor(std::min(byWidth, byHeight) * 100.0 + 1e-9) / 100.0;
    return std::max(1.0, f);
}

QString usageText()
{
    return QStringLiteral("Usage: kaartenklim [--scale fit|FACTOR]\n"
                          "A Dutch-language card game for children.\n"
                          "\n"
                          "  --scale fit     draw the game as large as the screen allows (the default)\n"
                          "  --scale FACTOR  draw everything at this factor of the designed size, e.g. 1 or 1.5\n"
                          "  -h, --help      show this text and end\n"
                          "\n"
                          "The factor combines with the desktop's own scale (QT_SCALE_FACTOR).\n");
}

} // namespace tk
