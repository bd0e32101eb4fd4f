#pragma once
// The help screen's arithmetic and its text file, free of any window: reading "Help.txt", the
// line positions and colours of the scrolling text, the background gradient and the moment the
// text starts again.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kk::help {

// The line store holds this many lines; the rest of a longer file is ignored.
constexpr int MaxLines = 3000;
// The buffer's font size as the line formula uses it (points taken as pixels).
constexpr int FontSize = 12;

// Decodes Windows-1252 text and cuts it into lines. A line ends at CR, CR LF or LF (files saved
// by Unix editors end their lines with LF alone); none of these becomes part of a line. The last
// line needs no line end. At most MaxLines lines are kept.
QStringList splitLines(const QByteArray& bytes);

// The most of a help file that is read: some 3000 lines of 40 characters. Each scroll step lays
// out the lines on show, so beyond this a single endless line would make the scrolling stutter.
constexpr qsizetype MaxBytes = 128 * 1024;

// The lines of a help file (its first MaxBytes, with a warning in the log when there is more), or
// nothing when it cannot be opened or read, or is not a plain file.
std::optional<QStringList> readLines(const QString& path);

// The top of line i (from 1) in the text buffer, in pixels.
constexpr qint64 lineTop(int i, qint64 tekstTop)
{
    return qint64(FontSize) * i + 6 * qint64(i) + tekstTop;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of a line whose top lies at y: white low in the box, fading through light blue to
// black near the top.
Rgb lineColour(qint64 y);

// Whether printing line i (of count) with its top at y starts the text again: the last line has
// left the top of the box.
constexpr bool restarts(qint64 y, int i, int count)
{
    return y <= 30 && y < -25 && i == count;
}

// One band of the background gradient, corners included, in the box's own unit.
struct Band {
    int left, top, right, bottom;
    int blue;
};

// The bands that TekenVerloop paints, in order, for a box of inner size w × h in its own unit
// (each rounded to a whole number): every 5 units from the top while y <= h, a band from
// (-1, y - 1) to (w, y + 5) whose blue falls by 1275 / h per band from 255, kept in single
// precision as it runs and rounded half to even.
QList<Band> gradientBands(double w, double h);

// Rounds half to even, as every rounding of the help screen does.
int roundEven(double v);

} // namespace kk::help
