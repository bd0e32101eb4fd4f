#include "scores/scorefile.h"

#include "toolkit/folders.h"
#include "toolkit/logging.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kk {

namespace {
// A score file holds ten short lines; what lies beyond this is never part of the table and is
// not read, so a huge stray file cannot eat the memory.
constexpr qint64 MaxReadBytes = 4 * 1024 * 1024;
// The new table is written beside the score file under a name of the program's own, and renamed
// over the score file once complete. The name is hidden and says whose it is and for which table
// (".kaartenklim-new-scores1.dat-" and eight random letters or digits), so that no one else's file
// ever looks like one of ours.
QString temporaryPrefix(const QString& fileName)
{
    return QStringLiteral(".kaartenklim-new-") + fileName + u'-';
}
constexpr int TemporaryRandomChars = 8;

bool isOwnTemporary(const QString& name, const QString& fileName)
{
    const QString prefix = temporaryPrefix(fileName);
    if (name.size() != prefix.size() + TemporaryRandomChars || !name.startsWith(prefix))
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

QString randomChars()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < TemporaryRandomChars; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return out;
}

// A copy of the program that died while writing leaves its unfinished new table beside the score
// file. Only the holder of the lock writes this table, so while we hold it any such file is a
// leftover. Files of every other name stay, whoever put them there.
void removeLeftovers(const QString& path)
{
    const QFileInfo fi(path);
    QDir dir = fi.absoluteDir();
    const QStringList found = dir.entryList({temporaryPrefix(fi.fileName()) + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString& name : found) {
        if (isOwnTemporary(name, fi.fileName()))
            dir.remove(name);
    }
}

// The file a table is written to: a link at the score file's name is followed to the file it
// names, so that a table kept elsewhere through a link stays there.
QString followLinks(const QString& path)
{
    QFileInfo fi(path);
    for (int depth = 0; depth < 40 && fi.isSymLink(); ++depth)
        fi.setFile(fi.symLinkTarget());
    return fi.isSymLink() ? path : fi.absoluteFilePath();
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

// Puts the bytes in place of the file in one step: written to a new file beside it, flushed to the
// disk, then renamed over it. A failure on the way (the disk full) removes the new file and leaves
// the old one as it was. The old file's permissions carry over.
bool replaceFile(const QString& target, const QByteArray& bytes)
{
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool hadFile = ::stat(targetName.constData(), &old) == 0;
    // A file we may not write is not replaced either, even though the folder would let us.
    if (hadFile && ::access(targetName.constData(), W_OK) != 0)
        return false;

    const QFileInfo fi(target);
    const QString prefix = fi.absolutePath() + u'/' + temporaryPrefix(fi.fileName());
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tempName = QFile::encodeName(prefix + randomChars());
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = !hadFile || ::fchmod(fd, old.st_mode & 0777) == 0;
    // A file system that cannot sync says EINVAL; anything else means the bytes may not be on disk.
    ok = ok && writeAll(fd, bytes) && (::fsync(fd) == 0 || errno == EINVAL);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tempName.constData(), targetName.constData()) == 0;
    if (!ok)
        ::unlink(tempName.constData());
    return ok;
}

// Lets one copy of the program at a time update a table: an flock() on the file "<table>.lock"
// beside it. The kernel lets go of an flock() when its holder ends in any way, killed included, so
// a lock never outlives its holder and no age or process id has to be judged. The holder deletes
// the file before it lets go, so that none stays behind; a copy that got the lock on a file no
// longer at that name (deleted in between) tries again on the one that is.
class TableLock {
public:
    enum class State {
        Held,
        Busy,        // another copy held it for the whole wait
        Unavailable, // no lock file can be made or locked here (a read-only folder)
    };
    TableLock(const QString& path, int timeoutMs);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    State state() const { return m_state; }

private:
    const QByteArray m_name;
    int m_fd = -1;
    State m_state = State::Unavailable;
};

// How often a waiting update looks whether the lock is free again.
constexpr int LockPollMs = 1;

TableLock::TableLock(const QString& path, int timeoutMs) : m_name(QFile::encodeName(path + QStringLiteral(".lock")))
{
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    for (;;) {
        int fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) // a folder we may not write to can still hold a lock file from someone else
            fd = ::open(m_name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) == 0 && ::stat(m_name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                m_fd = fd;
                m_state = State::Held;
                return;
            }
            ::close(fd);
        } else {
            const int error = errno;
            ::close(fd);
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK)
                return;
        }
        if (deadline.hasExpired()) {
            m_state = State::Busy;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(LockPollMs, deadline.remainingTime())));
    }
}

TableLock::~TableLock()
{
    if (m_fd < 0)
        return;
    ::unlink(m_name.constData());
    ::close(m_fd);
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

// Whether the program runs as installed: the install step leaves a file "installed" beside the
// program that holds the folder it was installed into. A copy of that folder elsewhere carries the
// file along, but there it names another folder and does not count.
bool installedIn(const QString& appFolder)
{
    QFile marker(tk::joinPath(appFolder, {QString::fromLatin1(InstalledMarker)}));
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    QByteArray named = marker.read(4096);
    if (named.endsWith('\n'))
        named.chop(1);
    if (named.isEmpty())
        return false;
    const QString installedFolder = QFileInfo(QFile::decodeName(named)).canonicalFilePath();
    return !installedFolder.isEmpty() && installedFolder == QFileInfo(appFolder).canonicalFilePath();
}

// Whether the score files stay in the application folder's Data. An installed program never keeps
// them there, whoever runs it: a system-wide install belongs to the package, even where root could
// write to it. Otherwise they do when Data takes files, or, when there is no Data yet, when the
// application folder does (Data is then made at the first write). Anything else in Data's place
// is left to the writer, which reports it as not written.
bool portableScores(const QString& appFolder, const QString& dataFolder)
{
    if (forcedReadOnly())
        return false;
    auto it = decisions().constFind(dataFolder);
    if (it != decisions().constEnd())
        return *it;
    const QFileInfo fi(dataFolder);
    bool portable = true;
    if (installedIn(appFolder))
        portable = false;
    else if (fi.isDir())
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
    const QString appFolder = tk::appPath();
    const QString dataFolder = tk::joinPath(appFolder, {QStringLiteral("Data")});
    const QString shipped = tk::joinPath(dataFolder, {name});
    if (portableScores(appFolder, dataFolder))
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
    const QString target = followLinks(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    return replaceFile(target, encodeCp1252(writeTopTable(table)));
}

UpdateResult updateTopTenFile(const QString& path, TopTable& table, QString& spelerNaam, double punten, double beurten,
                              int lockTimeoutMs)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const TableLock lock(path, lockTimeoutMs);
    if (lock.state() == TableLock::State::Busy) {
        qCWarning(lcKaartenklim, "top-10 table %s not updated: another copy of the program held it too long",
                  qUtf8Printable(path));
        return UpdateResult::Busy;
    }
    if (lock.state() == TableLock::State::Held)
        removeLeftovers(followLinks(path));
    // When no lock can be had at all (a read-only folder), the update goes on without it: the file
    // cannot be written there either, and the merge still reaches the table in memory.

    // A file that is there but could not be read is left alone: a table merged without its
    // records would take their place. The game still sees the merge in memory.
    const bool read = LeesScores(path, table);
    mergeScore(table, spelerNaam, punten, beurten);
    if (!read || !SchrijfScores(path, table)) {
        qCWarning(lcKaartenklim, "top-10 table %s not updated: it could not be %s", qUtf8Printable(path),
                  read ? "written" : "read");
        return UpdateResult::NotWritten;
    }
    LeesScores(path, table);
    return UpdateResult::Written;
}

UpdateResult updateTopTen(int variant, TopTable& table, QString& spelerNaam, double punten, double beurten)
{
    return updateTopTenFile(scoreFile(variant), table, spelerNaam, punten, beurten);
}

} // namespace kk
