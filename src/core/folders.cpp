/*
 * Finds the program's folders, joins paths, and reads, writes and syncs files through POSIX calls.
 * A read reports failure as an errno value in its result, while writing and syncing give only a
 * bool. NamesToWalk keeps the names of a path as a stack for a caller that follows it step by
 * step.
 */
#include "core/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

QString programFolder()
{
    QString path = QCoreApplication::applicationDirPath();
    // No trailing separator, except for a root folder, which has no other form.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString curDir()
{
    return QDir::cleanPath(QDir::currentPath());
}

QString joinPath(const QString& base, std::initializer_list<QString> parts)
{
    QString path = base;
    for (const QString& p : parts) {
        if (!path.endsWith(u'/'))
            path += u'/';
        path += p;
    }
    // cleanPath works on the text alone: a ".." removes the name before it without looking at the
    // disk, so links are not considered.
    return QDir::cleanPath(path);
}

FileStart readPlainFile(const QString& path, qsizetype maxBytes, bool noFollow)
{
    return readPlainFileIn(AT_FDCWD, path, maxBytes, noFollow);
}

FileStart readPlainFileIn(int folder, const QString& name, qsizetype maxBytes, bool noFollow)
{
    FileStart out;
    const int fd = ::openat(folder, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        out.error = errno;
        return out;
    }
    // The type is asked of the open descriptor, not of the path, so a rename after the open cannot
    // put another file in place of the one checked.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        out.error = errno;
    else if (!S_ISREG(st.st_mode))
        out.error = EINVAL;
    // One byte past the limit tells whether there was more.
    while (out.error == 0 && !out.cut) {
        char buffer[16384];
        // With maxBytes 100 and 100 bytes held, room is 0 and one byte is asked for: if it comes,
        // cut is set and the byte dropped; at the end of the file cut stays false.
        const ssize_t n = ::read(fd, buffer, std::min<size_t>(sizeof buffer, size_t(maxBytes - out.bytes.size()) + 1));
        if (n > 0) {
            const qsizetype room = maxBytes - out.bytes.size();
            out.bytes.append(buffer, std::min<qsizetype>(n, room));
            out.cut = n > room;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            out.error = errno;
        }
    }
    ::close(fd);
    // A read that fails midway hands out no partial bytes.
    if (out.error != 0)
        out.bytes.clear();
    return out;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so each round goes on from done.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool synced(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL;
}

void NamesToWalk::putInFront(const QByteArray& path, bool fromLink)
{
    // Appended in reverse, because take() removes from the end: "a/b" is stored as b, a and comes
    // out as a, b, ahead of the names already waiting. A leading '/' gives only an empty name,
    // which is dropped, so the caller must notice an absolute path itself.
    const QList<QByteArray> parts = path.split('/');
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        if (!it->isEmpty() && *it != ".")
            m_names.append({*it, fromLink});
}

} // namespace tk
