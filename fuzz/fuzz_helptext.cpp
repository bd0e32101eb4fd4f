// The "Help.txt" reader on arbitrary bytes: never more than MaxLines lines, no line holds a line
// end, the lines with their line ends give back the decoded text (when none were dropped), the
// file reader agrees with the reader of bytes, and the two code page decoders agree wherever the
// code page defines the byte.
#include "core/codepage.h"
#include "core/helpcore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_helptext: %s\n", what);
        std::abort();
    }
}

QString g_file;

// The five bytes that Windows-1252 leaves undefined; the two decoders may differ on them.
bool undefinedIn1252(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString dir = QDir(shm).exists() ? shm : QDir::tempPath();
    g_file = dir + QStringLiteral("/kk-fuzz-help-%1.txt").arg(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = kk::help::splitLines(bytes);
    check(lines.size() <= kk::help::MaxLines, "more than MaxLines lines");
    qsizetype chars = 0;
    for (const QString& line : lines) {
        check(!line.contains(u'\r') && !line.contains(u'\n'), "line end inside a line");
        chars += line.size();
    }

    const QString text = tk::decodeCp1252(bytes);
    check(text.size() == bytes.size(), "decoded text is not one character per byte");
    const qsizetype ends = text.count(u'\r') + text.count(u'\n') - text.count(QStringLiteral("\r\n"));
    if (ends < kk::help::MaxLines) {
        // Every line end but a final one opens a line; the characters add up.
        const qsizetype lineEndChars = text.count(u'\r') + text.count(u'\n');
        check(chars + lineEndChars == text.size(), "characters lost or gained");
        const bool endsWithLineEnd = text.endsWith(u'\r') || text.endsWith(u'\n');
        check(lines.size() == ends + (text.isEmpty() || endsWithLineEnd ? 0 : 1), "wrong number of lines");
    } else {
        check(lines.size() == kk::help::MaxLines, "a long text does not fill the line store");
    }

    const QString byIconv = tk::decodeCp1252ByIconv(bytes);
    check(byIconv.size() == text.size(), "decoders disagree on the length");
    for (qsizetype i = 0; i < text.size(); ++i)
        check(undefinedIn1252(bytes[i]) || byIconv[i] == text[i], "decoders disagree on a defined byte");

    QFile f(g_file);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(), "cannot write");
    f.close();
    const std::optional<QStringList> read = kk::help::readLines(g_file);
    check(read.has_value() && *read == lines, "file reader differs");
    return 0;
}
