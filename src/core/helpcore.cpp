/*
 * Turns the help file into lines and works out the colours of the text and its background.
 * readLines takes the bytes through the plain-file reader and splitLines decodes them before
 * cutting. The colour functions depend on their arguments alone.
 */
#include "core/helpcore.h"
#include "core/codepage.h"
#include "core/folders.h"
#include "core/logging.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kk::help {

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. This holds as long as nothing
// changes the thread's rounding mode.
int roundEven(double v)
{
    // The default floating-point rounding mode rounds half to even.
    return static_cast<int>(std::nearbyint(v));
}

QStringList splitLines(const QByteArray& bytes)
{
    const QString text = tk::decodeCp1252(bytes);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && lines.size() < MaxLines; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // The LF of a CR LF pair is skipped here, or it would add an empty line after each line.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // The last line without a line end.
    if (start < n && lines.size() < MaxLines)
        lines.append(text.mid(start));
    return lines;
}

std::optional<QStringList> readLines(const QString& path)
{
    const tk::FileStart file = tk::readPlainFile(path, MaxBytes);
    if (file.error != 0)
        return std::nullopt;
    // A cut file still gives its lines, the last of them perhaps broken off.
    if (file.cut)
        qCWarning(lcKaartenklim, "help text %s cut after its first %lld bytes", qUtf8Printable(path),
                  static_cast<long long>(MaxBytes));
    return splitLines(file.bytes);
}

Rgb lineColour(qint64 y)
{
    if (y >= 245)
        return {255, 255, 255};
    if (y > 30) {
        // At y = 100 this is 108.5..., so 109; from y = 235 on it reaches 255, and min holds it
        // there.
        const int k = std::min(255, roundEven(255.0 * double(y) / 235.0));
        return {k, k, 255};
    }
    return {0, 0, 0};
}

QList<Band> gradientBands(double w, double h)
{
    const int W = roundEven(w);
    const int H = roundEven(h);
    QList<Band> bands;
    if (H <= 0)
        return bands;
    float blue = 255.0f;
    // The full 255 is spread over H in bands of 5 units, hence 5 * 255 = 1275. For H = 100 the
    // step is -12.75, and the 21 bands run from 255 to 0.
    const float step = -1275.0f / float(H);
    bands.reserve(H / 5 + 1);
    for (int y = 0; y <= H; y += 5) {
        // Single-precision drift may take the last band a hair below 0.
        const int b = std::clamp(roundEven(double(blue)), 0, 255);
        bands.append(Band{-1, y - 1, W, y + 5, b});
        blue = blue + step;
    }
    return bands;
}

} // namespace kk::help
