/*
 * Walks the chunks of a WAV image once, front to back, and builds the trimmed copy on reaching the
 * samples. The block size found in the format chunk decides where the samples are cut, so that
 * chunk must come first. The small readers check no bounds; the walk does so before calling them.
 */
#include "core/wavimage.h"

#include <QtEndian>
#include <cstring>

namespace kk {

namespace {
quint32 u32At(const QByteArray& b, qsizetype pos)
{
    return qFromLittleEndian<quint32>(b.constData() + pos);
}
quint16 u16At(const QByteArray& b, qsizetype pos)
{
    return qFromLittleEndian<quint16>(b.constData() + pos);
}
bool idAt(const QByteArray& b, qsizetype pos, const char* id)
{
    return std::memcmp(b.constData() + pos, id, 4) == 0;
}
} // namespace

QByteArray playableWav(const QByteArray& image)
{
    if (image.size() < 12 || !idAt(image, 0, "RIFF") || !idAt(image, 8, "WAVE"))
        return QByteArray();
    // The RIFF size may claim more than is held; only the bytes held count.
    const qsizetype end = std::min<qint64>(image.size(), qint64(u32At(image, 4)) + 8);
    quint16 blockAlign = 0;
    qsizetype pos = 12;
    while (pos + 8 <= end) {
        // Held in 64 bits, so that adding a length near 4 GiB below cannot wrap round.
        const qint64 length = u32At(image, pos + 4);
        const qsizetype body = pos + 8;
        if (idAt(image, pos, "data")) {
            if (blockAlign == 0)
                return QByteArray();
            // With 1000 bytes claimed, 403 held and blocks of 4, 400 are kept.
            qint64 held = std::min<qint64>(length, end - body);
            held -= held % blockAlign;
            if (held <= 0)
                return QByteArray();
            QByteArray out;
            out.reserve(body + held);
            out.append(image.constData(), body);
            out.append(image.constData() + body, held);
            qToLittleEndian<quint32>(quint32(out.size() - 8), out.data() + 4);
            // The bytes before the samples are copied unchanged, so `pos` finds the same size
            // field in the copy.
            qToLittleEndian<quint32>(quint32(held), out.data() + pos + 4);
            return out;
        }
        // Every chunk before the samples must be complete.
        if (body + length > end)
            return QByteArray();
        if (idAt(image, pos, "fmt ")) {
            if (length < 16)
                return QByteArray();
            const quint16 channels = u16At(image, body + 2);
            const quint32 rate = u32At(image, body + 4);
            blockAlign = u16At(image, body + 12);
            const quint16 bits = u16At(image, body + 14);
            if (channels == 0 || rate == 0 || bits == 0 || blockAlign == 0)
                return QByteArray();
        }
        // Chunks start at even offsets: a body at 20 of length 3 puts the next chunk at 24.
        pos = body + length + (length & 1);
    }
    return QByteArray();
}

} // namespace kk
