/*
 * Converts between Windows-1252 bytes and Unicode text. Decoding goes through Qt's codec and turns
 * to iconv where Qt has none. Encoding tries the whole text first and goes character by character
 * only after an error.
 */
#include "core/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <iconv.h>

namespace tk {

namespace {
constexpr char Codec[] = "windows-1252";
}

QString decodeCp1252(QByteArrayView bytes)
{
    QStringDecoder decoder(Codec);
    if (decoder.isValid())
        return decoder.decode(bytes);
    return decodeCp1252ByIconv(bytes);
}

QString decodeCp1252ByIconv(QByteArrayView bytes)
{
    // UTF-16LE names its byte order, so iconv writes no byte order mark, and the units can be read
    // as char16_t on a little-endian machine.
    iconv_t cd = iconv_open("UTF-16LE", "CP1252");
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    QByteArray in = bytes.toByteArray();
    char* src = in.data();
    size_t left = size_t(in.size());
    char16_t buf[512];
    while (left > 0) {
        char* dst = reinterpret_cast<char*>(buf);
        size_t room = sizeof buf;
        // iconv moves src and left on itself, so a full buf only means another round: 1300 plain
        // bytes take three, of 512, 512 and 276 units.
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(QStringView(buf, (sizeof buf - room) / sizeof(char16_t)));
        // Any error but a full buffer leaves src at the byte that failed. Stepping over it makes
        // left fall, without which the loop would never end.
        if (r == size_t(-1) && errno != E2BIG) {
            out.append(QChar::ReplacementCharacter);
            ++src;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

QByteArray encodeCp1252(QStringView text)
{
    {
        QStringEncoder encoder(Codec);
        if (!encoder.isValid())
            return text.toLatin1();
        QByteArray whole = encoder.encode(text);
        if (!encoder.hasError())
            return whole;
    }
    // Some character has no place in the code page: encode one character at a time, so that each
    // one that fails becomes a single '?'.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            len = 2;
        const QStringView ch = text.sliced(i, len);
        // The loop's own ++i takes the other step, so a surrogate pair is passed as one character
        // and gives one '?'.
        i += len - 1;
        if (ch.size() == 1 && ch[0].unicode() < 0x80) {
            out += static_cast<char>(ch[0].unicode());
            continue;
        }
        // A new encoder for each character, so that an earlier character's error does not count
        // against this one.
        QStringEncoder encoder(Codec);
        const QByteArray b = encoder.encode(ch);
        if (encoder.hasError() || b.size() != 1)
            out += '?';
        else
            out += b;
    }
    return out;
}

} // namespace tk
