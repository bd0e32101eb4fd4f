#include "core/scale.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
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
// Qt reads its own options from the same command line, once the application object is made; they
// pass untouched. The program reads its options before that, so they are named here: those with a
// value of their own (after them or joined by '=') and the flags.
const QStringList& qtOptionsWithValue()
{
    static const QStringList names = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("qmljsdebugger"),   QStringLiteral("dialogs"),
        QStringLiteral("fontengine"),
    };
    return names;
}
const QStringList& qtFlags()
{
    static const QStringList names = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
    return names;
}

// An option's name as typed: without its dashes and without a value joined by '='.
QString nameOf(const QString& argument)
{
    return argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1).section(u'=', 0, 0);
}

// The first option as typed that is named `name`, or that, with `joinedValue`, also carries a
// value joined by '='.
QString typedAs(const QStringList& arguments, const QStringList& names, bool joinedValue = false)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a.size() > 1 && a.startsWith(u'-') && names.contains(nameOf(a)) && (!joinedValue || a.contains(u'=')))
            return a;
    }
    return QString();
}
} // namespace

StartOptions parseStartOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    // One dash or two: Qt's options come as "-platform xcb" as often as "--platform=xcb".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption scale(QStringLiteral("scale"), QString(), QStringLiteral("fit|FACTOR"));
    const QCommandLineOption voorlezen(QStringLiteral("voorlezen"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({scale, voorlezen, help, version});
    const QStringList ownNames = scale.names() + voorlezen.names() + help.names() + version.names();
    QStringList flags = voorlezen.names() + help.names() + version.names();
    for (const QString& name : qtOptionsWithValue())
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const QString& name : qtFlags())
        parser.addOption(QCommandLineOption(name));
    flags += qtFlags();
    const bool parsed = parser.parse(arguments);
    StartOptions o;
    const auto unknown = [&o](const QString& typed) {
        o.error = QStringLiteral("kaartenklim: unknown option '%1' (see kaartenklim --help)").arg(typed);
        return o;
    };
    if (!parser.unknownOptionNames().isEmpty())
        return unknown(typedAs(arguments, {parser.unknownOptionNames().constFirst()}));
    // The parser takes one dash or two for any name, and "--" as the end of the options; the
    // program's own are spelt only as they always were (-h, -v, and the words with two dashes),
    // and "--" is no option of ours. An argument given as an option's value is a value.
    QStringList values;
    for (const QString& name : parser.optionNames())
        values += parser.values(name);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        const QString name = nameOf(a);
        const bool ours = a.startsWith(u'-') && ownNames.contains(name);
        const bool spelt = a.startsWith(QStringLiteral("--")) == (name.size() > 1);
        if ((a == QStringLiteral("--") || (ours && !spelt)) && !values.contains(a))
            return unknown(a);
    }
    if (!parser.positionalArguments().isEmpty()) {
        o.error = QStringLiteral("kaartenklim: unexpected argument '%1' (see kaartenklim --help)")
                      .arg(parser.positionalArguments().constFirst());
        return o;
    }
    o.help = parser.isSet(help);
    o.version = parser.isSet(version);
    o.voorlezen = parser.isSet(voorlezen);
    // Every value is checked; the last one counts.
    for (const QString& value : parser.values(scale)) {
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
    if (parsed)
        return o;
    // What else the parser refuses: an option without its value, which can only be the last
    // argument (whatever follows an option is taken as its value), or a flag given a value.
    if (nameOf(arguments.constLast()) == scale.names().constFirst()) {
        o.error = QStringLiteral("kaartenklim: --scale needs a value: fit or a factor such as 1.5");
    } else if (const QString flag = typedAs(arguments, flags, true); !flag.isEmpty()) {
        return unknown(flag);
    }
    // Left: one of Qt's own at the end without its value, which passes to Qt as it stands.
    return o;
}

QString versionText()
{
    return QStringLiteral("kaartenklim " KK_VERSION "\n");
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
