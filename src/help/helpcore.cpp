/*
 * Turns the bytes of a help file into lines of text and works out the colours of the scrolling
 * text and its background. Reading runs one way: a size-limited read, decoding from Windows-1252,
 * then cutting into lines, with the C library's converter as fallback decoder. The colour
 * functions depend on their arguments alone and keep no state between calls.
 */
#include "help/helpcore.h"
#include "toolkit/folders.h"
#include "toolkit/logging.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kk::help {

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int roundEven(double v)
{
    // The default floating-point rounding mode rounds half to even.
    return static_cast<int>(std::nearbyint(v));
}

QString fromCp1252ByIconv(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP1252");
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    QByteArray in = bytes;
    char* src = in.data();
    size_t left = size_t(in.size());
    char16_t buf[512];
    while (left > 0) {
        char* dst = reinterpret_cast<char*>(buf);
        size_t room = sizeof buf;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(QStringView(buf, (sizeof buf - room) / sizeof(char16_t)));
        // E2BIG only means buf is full, so the loop goes on with an empty one. Any other error is
        // a byte without a character; the code page has one byte per character, so skipping one
        // keeps the rest in step.
        if (r == size_t(-1) && errno != E2BIG) {
            out.append(QChar::ReplacementCharacter);
            ++src;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

QString fromCp1252(const QByteArray& bytes)
{
    // The system code page of a Dutch desktop; Qt reaches it through ICU.
    QStringDecoder decode("windows-1252");
    if (decode.isValid())
        return decode(bytes);
    return fromCp1252ByIconv(bytes);
}

QStringList splitLines(const QByteArray& bytes)
{
    const QString text = fromCp1252(bytes);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && lines.size() < MaxLines; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one end; otherwise each such pair would add an empty line.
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
    // An empty file is no failure: it gives an empty list, not nullopt.
    if (file.error != 0)
        return std::nullopt;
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
        // From y = 235 the quotient reaches 255, and at 244 it would be 265, hence the cap. At 31
        // it gives 34.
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
    // With H = 100 the step is -12.75, and the 21st band, at y = 100, arrives at 0.
    const float step = -1275.0f / float(H);
    bands.reserve(H / 5 + 1);
    for (int y = 0; y <= H; y += 5) {
        // Single-precision drift may take the last band a hair below 0.
        const int b = std::clamp(roundEven(double(blue)), 0, 255);
        // Neighbouring bands overlap by two units, so the order of painting decides which blue
        // shows there.
        bands.append(Band{-1, y - 1, W, y + 5, b});
        blue = blue + step;
    }
    return bands;
}

} // namespace kk::help
