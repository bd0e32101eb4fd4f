// The numeric value of a text on arbitrary text: always finite, and equal to the C library's
// correctly rounded reading of the number at the start of the text (sign, digits, optional
// fraction; too large saturates to the largest finite value).
#include "core/numeric.h"

#include <QString>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
void check(bool ok, const char* what, const QString& text)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_numeric: %s for \"%s\"\n", what, qPrintable(text.left(200)));
        std::abort();
    }
}

bool digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number at the start of the text as strtod reads it, or 0.
double reference(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const qsizetype intStart = i;
    while (i < n && digit(text[i]))
        ++i;
    bool any = i > intStart;
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        while (j < n && digit(text[j]))
            ++j;
        any = any || j > i + 1;
        i = j;
    }
    if (!any)
        return 0.0;
    const std::string number = text.first(i).toStdString();
    errno = 0;
    const double v = std::strtod(number.c_str(), nullptr);
    if (std::isinf(v))
        return v < 0 ? -DBL_MAX : DBL_MAX;
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two readings of the same bytes: as Latin-1, where every byte is one character (digit-rich
    // inputs stay digit-rich), and as UTF-8, which brings any Unicode character.
    const auto* chars = reinterpret_cast<const char*>(data);
    for (const QString& text :
         {QString::fromLatin1(chars, qsizetype(size)), QString::fromUtf8(chars, qsizetype(size))}) {
        const double v = tk::Val(text);
        check(std::isfinite(v), "not finite", text);
        check(v == reference(text), "differs from strtod", text);
    }
    return 0;
}
