#pragma once
// The program-wide scale factor: what the command line asks for, and the factor that makes the
// designed play area fill the screen. Plain arithmetic; applying the factor is in displayscale.h.
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace tk {

// The game screen's play area as designed: 12000 x 8400 twips.
inline constexpr QSize designArea{800, 560};
// Room kept for the window's frame when fitting (its side borders across, its title bar and
// bottom border down), in the desktop's logical pixels. The frame is the window manager's and is
// known only once a window is up; the factor is chosen before.
inline constexpr QSize frameAllowance{8, 40};

// What the command line asks for.
struct StartOptions {
    bool help = false;
    bool version = false;
    // Empty: fit the screen. Otherwise the factor given with --scale.
    std::optional<double> scale;
    // --voorlezen: the game reads itself aloud for this run.
    bool voorlezen = false;
    // Set when an argument cannot be used: one line, naming it.
    QString error;
};

// Reads "--scale fit", "--scale <factor>", "--scale=<...>", "--voorlezen", "--help"/"-h" and "--version"/"-v"
// from the program's arguments (the program's own name first) with Qt's command-line parser, before
// any application object exists. Qt's own options (-platform xcb, -style=fusion, -reverse …) pass
// to Qt; any other argument is an error naming it.
StartOptions parseStartOptions(const QStringList& arguments);

// A factor as typed after --scale; empty when it is not a number from 0.25 to 8.
std::optional<double> parseScaleFactor(const QString& text);

// The largest factor, in hundredths, at which the design area fits in `available` once the
// frame allowance is taken off; never below 1.
double fitFactor(QSize available);

// The text --help prints.
QString usageText();
// What --version prints: the program's name and version, one line.
QString versionText();

} // namespace tk
