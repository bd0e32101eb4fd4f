#include "scores/scorefile.h"

#include "shell/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kk {

namespace {
// A score file holds ten short lines; what lies beyond this is never part of the table and is
// not read, so a huge stray file cannot eat the memory.
constexpr qint64 MaxReadBytes = 4 * 1024 * 1024;
constexpr int StaleLockMs = 2000;
// A copy of the program that died while writing can leave its unfinished temporary file (the
// file's name followed by a dot and six characters) beside the score file. Only the holder of the
// lock writes, so while we hold it any such file is a leftover.
void removeLeftovers(const QString& path)
{
    const QFileInfo fi(path);
    QDir dir = fi.absoluteDir();
    const QStringList found = dir.entryList({fi.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString& name : found) {
        if (name != fi.fileName() + QStringLiteral(".lock"))
            dir.remove(name);
    }
}
bool& forcedReadOnly()
{
    static bool on = false;
    return on;
}

QHash<QString, bool>& decisions()
{
    static QHash<QString, bool> known;
    return known;
}

// Whether a file can be made in the folder. The permission bits alone do not tell (root ignores
// them, a read-only mount ignores them the other way), so a short-lived file is tried as well.
bool takesFiles(const QString& folder)
{
    const QFileInfo fi(folder);
    if (!fi.isDir() || !fi.isWritable())
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.kaartenklim-XXXXXX"));
    return probe.open();
}

// Whether the score files stay in the application folder's Data. They do when Data takes files,
// or, when there is no Data yet, when the application folder does (Data is then made at the first
// write). Anything else in Data's place is left to the writer, which reports it as not written.
bool portableScores(const QString& dataFolder)
{
    if (forcedReadOnly())
        return false;
    auto it = decisions().constFind(dataFolder);
    if (it != decisions().constEnd())
        return *it;
    const QFileInfo fi(dataFolder);
    bool portable = true;
    if (fi.isDir())
        portable = takesFiles(dataFolder);
    else if (!fi.exists())
        portable = takesFiles(fi.absolutePath());
    decisions().insert(dataFolder, portable);
    return portable;
}
} // namespace

QString scoreFile(int variant)
{
    const QString name = variant == 2 ? QStringLiteral("scores2.dat") : QStringLiteral("scores1.dat");
    const QString dataFolder = tk::appFile({QStringLiteral("Data")});
    const QString shipped = tk::joinPath(dataFolder, {name});
    if (portableScores(dataFolder))
        return shipped;

    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString own = tk::joinPath(userFolder, {name});
    if (!QFileInfo::exists(own) && QFileInfo(shipped).isFile()) {
        // The shipped file may carry the installer's read-only bits; the copy is the user's own.
        QDir().mkpath(userFolder);
        if (QFile::copy(shipped, own))
            QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return own;
}

void treatAppFolderAsReadOnly(bool on)
{
    forcedReadOnly() = on;
    decisions().clear();
}

bool LeesScores(const QString& path, TopTable& table)
{
    // Opened once, and a missing file told by the open's own answer: a look before the open can
    // miss the file in the moment another copy of the program puts a new table in its place.
    // Without blocking, so that a pipe in the file's place is not waited on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR;
    QByteArray bytes;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    while (ok && bytes.size() < MaxReadBytes) {
        char buffer[16384];
        const ssize_t n = ::read(fd, buffer, size_t(std::min<qint64>(sizeof buffer, MaxReadBytes - bytes.size())));
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0)
            break;
        else if (errno != EINTR)
            ok = false;
    }
    ::close(fd);
    if (!ok)
        return false;
    readTopTable(decodeCp1252(bytes), table);
    return true;
}

bool SchrijfScores(const QString& path, const TopTable& table)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Unbuffered, so that a short write (the disk full) shows in what write() returns. Through
    // the buffer it would only come out at commit(), which then still puts the cut-off file in
    // place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = encodeCp1252(writeTopTable(table));
    // commit() ignores a failing sync; an error that only shows there must keep the old file too.
    if (file.write(bytes) != bytes.size() || (::fsync(file.handle()) != 0 && errno != EINVAL)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

UpdateResult updateTopTenFile(const QString& path, TopTable& table, QString& spelerNaam, const QString& lblScoreCaption,
                              const QString& lblBeurtCaption, int lockTimeoutMs)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    // An update holds the lock for milliseconds. A lock this old was left by a copy that died
    // (possibly before it could even write its process id into the lock file) and is taken over.
    lock.setStaleLockTime(StaleLockMs);
    const bool locked = lock.tryLock(lockTimeoutMs);
    if (!locked && lock.error() == QLockFile::LockFailedError)
        return UpdateResult::Busy;
    if (locked)
        removeLeftovers(path);
    // When the lock file cannot even be made (a read-only folder), the update goes on without it:
    // the file cannot be written there either, and the merge still reaches the table in memory.

    // A file that is there but could not be read is left alone: a table merged without its
    // records would take their place. The game still sees the merge in memory.
    const bool read = LeesScores(path, table);
    VerwerkScore(table, spelerNaam, lblScoreCaption, lblBeurtCaption);
    if (!read || !SchrijfScores(path, table))
        return UpdateResult::NotWritten;
    LeesScores(path, table);
    return UpdateResult::Written;
}

UpdateResult updateTopTen(int variant, TopTable& table, QString& spelerNaam, const QString& lblScoreCaption,
                          const QString& lblBeurtCaption)
{
    return updateTopTenFile(scoreFile(variant), table, spelerNaam, lblScoreCaption, lblBeurtCaption);
}

} // namespace kk
