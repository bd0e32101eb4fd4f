#include "core/geluid.h"

#include "core/folders.h"

namespace kk {

QByteArray trimSpaces(const QByteArray& data)
{
    qsizetype begin = 0;
    qsizetype end = data.size();
    while (begin < end && data[begin] == ' ')
        ++begin;
    while (end > begin && data[end - 1] == ' ')
        --end;
    return data.mid(begin, end - begin);
}

QByteArray LaadGeluid(const QString& appFolder, const QString& fileName)
{
    // Read without waiting on a pipe or a device in its place, and only up to 8 MiB: our effects
    // have 75 KB at most (8 MiB is some 47 s of CD-quality sound), and a larger file is refused
    // as a missing one is.
    constexpr qsizetype kMaxSoundBytes = 8 * 1024 * 1024;
    const tk::FileStart file =
        tk::readPlainFile(tk::joinPath(appFolder, {QStringLiteral("Geluid"), fileName}), kMaxSoundBytes);
    if (file.error != 0 || file.cut)
        return QByteArray();
    return trimSpaces(file.bytes);
}

} // namespace kk
