/*
 * Turns the program's arguments into start options and works out the factor that fits the design
 * area to a screen. The parser walks the arguments once from left to right, steps over those meant
 * for Qt, and puts the value of either spelling of --scale through the same range check. The first
 * argument it cannot use ends the walk with an error text, so later arguments are not read while
 * fields already set keep their values.
 */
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

namespace {
// The options Qt reads for itself from the same command line (with one dash or two), with a
// value of their own after them or joined by '='; they pass untouched.
bool isQtOption(const QString& arg, bool* takesValue)
{
    static const QStringList withValue = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("qmljsdebugger"),   QStringLiteral("dialogs"),
        QStringLiteral("fontengine"),
    };
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
    QString name = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1);
    // A joined value needs no further argument: "-style=fusion" is looked up as "style" and
    // takesValue stays false. A flag with a value, such as "-reverse=1", is not recognised.
    const qsizetype eq = name.indexOf(u'=');
    if (eq >= 0) {
        *takesValue = false;
        return withValue.contains(name.left(eq));
    }
    *takesValue = withValue.contains(name);
    return *takesValue || flags.contains(name);
}
} // namespace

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
        if (a == QStringLiteral("--version") || a == QStringLiteral("-v")) {
            o.version = true;
            continue;
        }
        if (a == QStringLiteral("--voorlezen")) {
            o.voorlezen = true;
            continue;
        }
        QString value;
        if (a == option) {
            if (i + 1 >= arguments.size()) {
                o.error = QStringLiteral("kaartenklim: --scale needs a value: fit or a factor such as 1.5");
                return o;
            }
            // The next argument is the value whatever it looks like: "--scale --help" ends as a
            // bad value, not as a request for help.
            value = arguments.at(++i);
        } else if (a.startsWith(option + u'=')) {
            // "--scale=" gives an empty value, which fails as a number and is refused below.
            value = a.mid(option.size() + 1);
        } else {
            bool takesValue = false;
            if (a.size() > 1 && a.startsWith(u'-') && isQtOption(a, &takesValue)) {
                // Skips the value too, or the "xcb" of "-platform xcb" would be reported as
                // unexpected. With the value missing at the end, the index passes the size and the
                // loop ends.
                i += takesValue ? 1 : 0;
                continue;
            }
            o.error = a.startsWith(u'-') && a.size() > 1
                          ? QStringLiteral("kaartenklim: unknown option '%1' (see kaartenklim --help)").arg(a)
                          : QStringLiteral("kaartenklim: unexpected argument '%1' (see kaartenklim --help)").arg(a);
            return o;
        }
        if (value == QStringLiteral("fit")) {
            // The last --scale wins: "--scale 2 --scale fit" must clear the 2 again.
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

QString versionText()
{
    return QStringLiteral("kaartenklim " KK_VERSION "\n");
}

double fitFactor(QSize available)
{
    // The tighter direction decides. For 1920 x 1080, 1912 / 800 = 2.39 and 1040 / 560 = 1.857, so
    // the result is 1.85. The tiny addend before rounding down guards exact hundredths: 920 / 800
    // = 1.15 times 100 can come out just under 115 and would drop to 1.14.
    const double byWidth = double(available.width() - frameAllowance.width()) / designArea.width();
    const double byHeight = double(available.height() - frameAllowance.height()) / designArea.height();
    // Hundredths, rounded down: a printable factor that never overshoots the screen.
    const double f = std::floor(std::min(byWidth, byHeight) * 100.0 + 1e-9) / 100.0;
    // An 800 x 600 screen gives 0.99 and still gets 1, so there the window with its frame may be
    // larger than the screen.
    return std::max(1.0, f);
}

QString usageText()
{
    return QStringLiteral("Usage: kaartenklim [--scale fit|FACTOR] [--voorlezen]\n"
                          "A Dutch-language card game for children.\n"
                          "\n"
                          "  --scale fit     draw the game as large as the screen allows (the default)\n"
                          "  --scale FACTOR  draw everything at this factor of the designed size, e.g. 1 or 1.5\n"
                          "  --voorlezen     read the game aloud in Dutch for this run (as the box \"Voorlezen\")\n"
                          "  -h, --help      show this text and end\n"
                          "  -v, --version   show the program's name and version and end\n"
                          "\n"
                          "The factor combines with the desktop's own scale (QT_SCALE_FACTOR).\n");
}

} // namespace tk
