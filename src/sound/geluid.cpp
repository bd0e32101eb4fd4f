/*
 * Reads a sound file whole from the application's "Geluid" folder and strips the spaces at both
 * ends of its bytes.
 */
#include "sound/geluid.h"

#include "toolkit/folders.h"

#include <QFile>

namespace kk {

QByteArray trimSpaces(const QByteArray& data)
{
    qsizetype begin = 0;
    qsizetype end = data.size();
    while (begin < end && data[begin] == ' ')
        ++begin;
    while (end > begin && data[end - 1] == ' ')
        --end;
    // For data of nothing but spaces, begin has reached end, so this gives an empty array.
    return data.mid(begin, end - begin);
}

QByteArray LaadGeluid(const QString& fileName)
{
    QByteArray data;
    QFile file(tk::appFile({QStringLiteral("Geluid"), fileName}));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    char chunk[1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        // A failed read drops the chunks already gathered, so half a sound is never returned.
        if (n < 0)
            return QByteArray();
        if (n == 0)
            break;
        data.append(chunk, n);
    }
    return trimSpaces(data);
}

} // namespace kk
