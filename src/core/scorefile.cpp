#include "core/scorefile.h"

#include "core/codepage.h"
#include "core/folders.h"
#include "core/logging.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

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

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// A folder that accounts other than its owner may write to (a shared "Data" of a family or a
// school). A link there may have been put by anyone.
bool othersMayWrite(const struct stat& folder)
{
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Where a table (or its Data folder) is made new, it gets what the folder it lies in gives its
// files, not what the account that happened to play first gives them: made by root in a folder that
// belongs to another account, it belongs to that account (an administrator who plays once in a
// child's copy must not take the table from the child); in a folder whose group may write (a class
// folder), it is the folder's group's and writable by it whatever the player's umask. Elsewhere the
// umask decides, as for any new file.
void shareLikeItsFolder(int fd, const QByteArray& folder)
{
    struct stat dir {};
    struct stat own {};
    if (::stat(folder.constData(), &dir) != 0 || ::fstat(fd, &own) != 0)
        return;
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    if (::geteuid() == 0 && dir.st_uid != 0 && own.st_uid != dir.st_uid) {
        uid = dir.st_uid;
        gid = dir.st_gid;
    }
    const bool groupWrites = (dir.st_mode & S_IWGRP) != 0;
    if (groupWrites)
        gid = dir.st_gid;
    if ((uid != uid_t(-1) || (gid != gid_t(-1) && gid != own.st_gid)) && ::fchown(fd, uid, gid) != 0)
        return; // not a member of the folder's group: the file stays the player's own
    if (groupWrites) {
        const mode_t group = S_ISDIR(own.st_mode) ? (S_IRGRP | S_IWGRP | S_IXGRP) : (S_IRGRP | S_IWGRP);
        ::fchmod(fd, (own.st_mode & 07777) | group);
    }
}

void shareFolderLikeItsFolder(const QByteArray& path, const QByteArray& folder)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    shareLikeItsFolder(fd, folder);
    ::close(fd);
}

// Whether an account may steer the player's writes: the player's own, or root's.
bool trusted(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// Where a table's path leads, found the way the kernel follows it: link by link, each relative
// link taken from the real folder it lies in, so ".." in a link means the folder above that real
// folder. A link is followed only when it and the folder that holds it belong to the player (or
// to root): whoever owns either could point it anywhere, and nobody may steer our writes into a
// file of the player's through a link of their own (root playing in a child's copy follows none of
// the child's links). The folders of the path as written are made when missing, never a folder
// that a link leads to. The last name need not exist yet.
struct Resolved {
    QByteArray path;      // the real file's path; empty when refused
    const char* why = ""; // why it was refused, for the log
};

Resolved resolveTable(const QString& path)
{
    constexpr int MaxLinks = 40; // as the kernel allows
    QByteArray start = QFile::encodeName(path);
    if (!start.startsWith('/'))
        start = QFile::encodeName(QDir::currentPath()) + '/' + start;
    tk::NamesToWalk todo(start);
    QByteArray current = "/";
    int links = 0;
    while (!todo.isEmpty()) {
        const auto [name, fromLink] = todo.take();
        if (name == "..") {
            current = parentOf(current);
            continue;
        }
        const QByteArray next = joined(current, name);
        struct stat st {};
        if (::lstat(next.constData(), &st) != 0) {
            if (errno != ENOENT)
                return {{}, "its path cannot be followed"};
            if (todo.isEmpty())
                return {next};
            if (fromLink)
                return {{}, "a link leads to a folder that does not exist"};
            if (::mkdir(next.constData(), 0777) != 0) {
                if (errno != EEXIST)
                    return {{}, "its folder cannot be made"};
            } else {
                shareFolderLikeItsFolder(next, current);
            }
            current = next;
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat folder {};
            if (::stat(current.constData(), &folder) != 0)
                return {{}, "its path cannot be followed"};
            if (!trusted(st.st_uid))
                return {{},
                        othersMayWrite(folder) ? "a link in a folder that others may write belongs to another account"
                                               : "a link on its path belongs to another account"};
            if (!trusted(folder.st_uid))
                return {{}, "a link on its path lies in a folder of another account"};
            if (++links > MaxLinks)
                return {{}, "its links lead round in a circle"};
            QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : PATH_MAX), Qt::Uninitialized);
            const ssize_t n = ::readlink(next.constData(), target.data(), size_t(target.size()));
            if (n <= 0 || n >= target.size() + (st.st_size > 0 ? 1 : 0))
                return {{}, "its path cannot be followed"};
            target.truncate(n);
            if (target.startsWith('/'))
                current = "/";
            todo.putInFront(target, true);
            continue;
        }
        if (!todo.isEmpty() && !S_ISDIR(st.st_mode))
            return {{}, "its folder is not a folder"};
        current = next;
    }
    return {current};
}

bool writeAllAt(int fd, const QByteArray& bytes, off_t at)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), at + off_t(done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool readAllAt(int fd, QByteArray& bytes, off_t at)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), at + off_t(done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

// Writes the table over the file it replaces, for where it cannot be replaced by a rename: under
// the lock, so no other copy of the program writes or reads it for an update meanwhile. A failure
// leaves the table as it was. A longer table first makes the file its new length with the blocks
// reserved, so that a full disk or a quota stops the update before any byte of the table changes
// (the length is then cut back). The new records then go over the start of the old file in one
// write and are synced; a write that still fails on the way (an I/O error) gets the old bytes,
// read under the lock, put back. Only then is a shorter table's file cut to its length. A copy that
// ends in between leaves the new ten records followed by old bytes (or reserved zeros), which the
// reader never reaches (it takes the first ten records). Only a power cut during that one write
// can leave a table of old and new records.
bool writeInPlace(const QByteArray& target, const struct stat& old, const QByteArray& bytes, const char** why)
{
    *why = "it could not be written in place";
    const int fd = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat now {};
    // Still the file we looked at (nobody put another in its place meanwhile).
    bool ok = ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == old.st_dev && now.st_ino == old.st_ino;
    const off_t oldSize = ok ? now.st_size : 0;
    const off_t newSize = off_t(bytes.size());
    // The bytes the new records go over, to put back should the write fail.
    QByteArray before(qsizetype(ok ? std::min(oldSize, newSize) : 0), Qt::Uninitialized);
    ok = ok && readAllAt(fd, before, 0);
    if (ok && newSize > oldSize) {
        const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
        if (error != 0) {
            // A partial reservation may have made the file longer: back to its old length.
            [[maybe_unused]] const int ignored = ::ftruncate(fd, oldSize);
            *why = "there is no room to write it in place";
            ok = false;
        }
    }
    if (ok && !(writeAllAt(fd, bytes, 0) && tk::synced(fd))) {
        ok = false;
        if (writeAllAt(fd, before, 0) && ::ftruncate(fd, oldSize) == 0 && tk::synced(fd))
            *why = "it could not be written in place (the table was put back as it was)";
        else
            *why = "it could not be written in place, nor put back as it was";
    }
    // The ten new records are on the disk; what follows them of a longer old table is never read,
    // so it is cut off only once they are there.
    if (ok && newSize < oldSize && ::ftruncate(fd, newSize) == 0)
        tk::synced(fd);
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// A new file of the program's own beside the target (see temporaryPrefix), made here and now, for
// writing: its descriptor and name, or -1.
int openTemporary(const QByteArray& target, QByteArray& tempName)
{
    const QString fileName = QFile::decodeName(target.mid(target.lastIndexOf('/') + 1));
    const QByteArray prefix = joined(parentOf(target), QFile::encodeName(temporaryPrefix(fileName)));
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempName = prefix + QFile::encodeName(randomChars());
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Puts the bytes in place of the file in one step: written to a new file beside it, flushed to the
// disk, then renamed over it, and the folder flushed so that the rename survives a power cut. A
// failure on the way (the disk full) removes the new file and leaves the old one as it was. The
// old file's owner, group and mode carry over, so that everyone who could write the table before
// still can; where the owner cannot be given (an ordinary player), the group is.
bool replaceFile(const QByteArray& target, const QByteArray& bytes, const char** why)
{
    struct stat old {};
    const bool hadFile = ::lstat(target.constData(), &old) == 0;
    // A table without any write bit is read-only on purpose, for root too; a file we may not write
    // is not replaced either, even though the folder would let us.
    if (hadFile && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0)) {
        *why = "it is read-only";
        return false;
    }

    const QByteArray folder = parentOf(target);
    QByteArray tempName;
    const int fd = openTemporary(target, tempName);
    *why = "it could not be written";
    if (fd < 0)
        return false;
    bool ok = true;
    if (hadFile) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) [[maybe_unused]]
            const int ignored = ::fchown(fd, uid_t(-1), old.st_gid);
        ok = ::fchmod(fd, old.st_mode & 0777) == 0;
    } else {
        shareLikeItsFolder(fd, folder);
    }
    ok = ok && tk::writeAll(fd, bytes) && tk::synced(fd);
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    if (::rename(tempName.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(tempName.constData());
        // In a folder with the sticky bit only a file's owner may replace it, even where the file
        // itself lets everyone write (a family's table in a folder like /tmp). The table is
        // then written where it lies.
        return hadFile && (error == EPERM || error == EACCES) && writeInPlace(target, old, bytes, why);
    }
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Lets one copy of the program at a time update a table: an flock() on a hidden file of the
// program's own beside the real table (".kaartenklim-lock-scores1.dat"), so that every path that
// leads to one table meets at one lock. The kernel lets go of an flock() when its holder ends in
// any way, killed included, so a lock never outlives its holder and no age or process id has to be
// judged. The file is opened without following a link and only as a plain file. It is readable by
// all, which is all an flock() needs, so every account that may write the table can take it. The
// holder removes the file before it lets go when it is its own, so that none stays behind; a copy
// that got the lock on a file no longer at that name (removed in between) tries again on the one
// that is. Only another holder is waited for: a lock that cannot be made for any other reason (a
// link or another account's private file at its name, a path too long) is reported at once, and
// the update is skipped rather than run without it, since it could lose another copy's entries.
class TableLock {
public:
    enum class State {
        Held,
        Busy,        // another copy held it for the whole wait
        Failed,      // it cannot be made; error() says why
        Unavailable, // the folder takes no files, so the table cannot be replaced either
    };
    TableLock(const QByteArray& table, int timeoutMs);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    State state() const { return m_state; }
    // Why it failed (an errno value).
    int error() const { return m_error; }

private:
    int open();
    QByteArray m_name;
    int m_fd = -1;
    bool m_created = false;
    int m_error = 0;
    State m_state = State::Unavailable;
};

// How often a waiting update looks whether the lock is free again.
constexpr int LockPollMs = 1;

// The lock file opened (made when missing), or -1 with errno set.
int TableLock::open()
{
    m_created = false;
    int fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) {
        m_created = true;
        ::fchmod(fd, 0644); // whatever the umask: others take it by reading it
        return fd;
    }
    if (errno != EEXIST)
        return -1;
    fd = ::open(m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) // its holder removed it in between: make it anew
        return open();
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

QByteArray lockName(const QByteArray& table)
{
    return joined(parentOf(table), ".kaartenklim-lock-" + table.mid(table.lastIndexOf('/') + 1));
}

TableLock::TableLock(const QByteArray& table, int timeoutMs) : m_name(lockName(table))
{
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    for (;;) {
        const int fd = open();
        if (fd < 0) {
            m_error = errno;
            // A folder we may not write to: nothing can be replaced in it, lock or no lock.
            if (m_error == EROFS ||
                ((m_error == EACCES || m_error == EPERM) && ::access(parentOf(m_name).constData(), W_OK) != 0))
                return;
            m_state = State::Failed;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) == 0 && ::lstat(m_name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                m_fd = fd;
                m_state = State::Held;
                // Ours to remove: made now, or left empty by a copy of ours that was killed.
                m_created = m_created || (named.st_uid == ::geteuid() && named.st_size == 0);
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK) {
            m_error = error;
            m_state = State::Failed;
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
    struct stat held {};
    struct stat named {};
    if (m_created && ::fstat(m_fd, &held) == 0 && ::lstat(m_name.constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        ::unlink(m_name.constData());
    ::close(m_fd);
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
    // Only a plain file, and only as much as a folder's name can take: a pipe or a huge file at
    // that name is not a marker. Editors and other tools leave CR LF, spaces or an empty line at
    // the end.
    constexpr qsizetype MaxMarkerBytes = 4096;
    const QByteArray named =
        tk::readPlainFile(tk::joinPath(appFolder, {QString::fromLatin1(InstalledMarker)}), MaxMarkerBytes)
            .bytes.trimmed();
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
} // namespace

bool ScoreFiles::portableScores(const QString& dataFolder)
{
    if (m_readOnly)
        return false;
    auto it = m_decisions.constFind(dataFolder);
    if (it != m_decisions.constEnd())
        return *it;
    const QFileInfo fi(dataFolder);
    bool portable = true;
    if (installedIn(m_appFolder))
        portable = false;
    else if (fi.isDir())
        portable = takesFiles(dataFolder);
    else if (!fi.exists())
        portable = takesFiles(fi.absolutePath());
    m_decisions.insert(dataFolder, portable);
    return portable;
}

namespace {

// The user's own table, made from the shipped one: only its first ten records, read as an update
// reads a table (a plain file, at most MaxReadBytes) and written as the writer writes one, so that
// a huge shipped file (a damaged disk, a copy gone wrong) is neither copied whole nor read again at
// every guess. A file's holes and zero-filled blocks read as NUL bytes, which no typed name holds:
// they leave the names, and a name keeps at most MaxSeedNameChars, so that the table stays small
// whatever the shipped file's first megabytes hold. Made beside it under a name of our own and put
// in place only where no table is yet: another copy of the program may have made one and played.
void seedUserTable(const QString& shipped, const QString& own)
{
    const tk::FileStart file = tk::readPlainFile(shipped, MaxReadBytes);
    if (file.error != 0)
        return;
    TopTable table;
    readTopTable(tk::decodeCp1252(file.bytes), table);
    for (QString& naam : table.TopNaam) {
        naam.remove(QChar(u'\0'));
        if (naam.size() > MaxSeedNameChars)
            naam.truncate(naam[MaxSeedNameChars - 1].isHighSurrogate() ? MaxSeedNameChars - 1 : MaxSeedNameChars);
    }
    const QByteArray bytes = tk::encodeCp1252(writeTopTable(table));
    const QByteArray target = QFile::encodeName(own);
    QByteArray tempName;
    const int fd = openTemporary(target, tempName);
    if (fd < 0)
        return;
    // The shipped file may carry the installer's read-only bits; the copy is the user's own.
    bool ok = ::fchmod(fd, 0644) == 0 && tk::writeAll(fd, bytes) && tk::synced(fd);
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat2(AT_FDCWD, tempName.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return;
    // A file system without that rename: a second name, which is never made over a file either.
    if (ok && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) [[maybe_unused]]
        const int linked = ::link(tempName.constData(), target.constData());
    ::unlink(tempName.constData());
}
} // namespace

ScoreFiles::ScoreFiles(QString appFolder) : m_appFolder(std::move(appFolder))
{
}

QString ScoreFiles::scoreFile(int variant)
{
    const QString name = variant == 2 ? QStringLiteral("scores2.dat") : QStringLiteral("scores1.dat");
    const QString dataFolder = tk::joinPath(m_appFolder, {QStringLiteral("Data")});
    const QString shipped = tk::joinPath(dataFolder, {name});
    if (portableScores(dataFolder))
        return shipped;

    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString own = tk::joinPath(userFolder, {name});
    if (!QFileInfo::exists(own) && QFileInfo(shipped).isFile()) {
        QDir().mkpath(userFolder);
        seedUserTable(shipped, own);
    }
    return own;
}

void ScoreFiles::treatAppFolderAsReadOnly(bool on)
{
    m_readOnly = on;
    m_decisions.clear();
}

bool ScoreFiles::firstKeptOf(const QString& table)
{
    if (m_toldKept.contains(table))
        return false;
    m_toldKept.insert(table);
    return true;
}

namespace {
// Reads a table file: only a plain file, opened without waiting (a pipe in its place is not
// waited on), and only as much as a table can hold. With noFollow a link at the name is not
// followed (the update reads the real file it resolved). Gives false when something is there but
// cannot be read as a table file.
bool readTableFile(const QByteArray& name, TopTable& table, bool noFollow)
{
    // Opened once, and a missing file told by the open's own answer: a look before the open can
    // miss the file in the moment another copy of the program puts a new table in its place.
    const tk::FileStart file = tk::readPlainFile(QFile::decodeName(name), MaxReadBytes, noFollow);
    if (file.error != 0)
        return file.error == ENOENT || file.error == ENOTDIR;
    readTopTable(tk::decodeCp1252(file.bytes), table);
    return true;
}

// The whole update with any number of totals, merged in order. Logs nothing: `why` says why the
// table was not written.
UpdateResult updateWith(const QString& path, TopTable& table, const QList<ScoreEntry>& entries, int lockTimeoutMs,
                        QString& why)
{
    const auto mergeAll = [&entries](TopTable& into) {
        for (const ScoreEntry& e : entries)
            mergeScore(into, e.spelerNaam, e.punten, e.beurten);
    };
    // The merge starts from the file as it is now, never from a table read earlier: a table that
    // was emptied or removed since (by a parent, or another copy of the game) stays so, but for
    // these entries.
    TopTable now;
    // One table, one file: every step below works on the real file the path leads to, so that two
    // copies reaching it through different paths still take turns on it.
    const Resolved real = resolveTable(path);
    if (real.path.isEmpty()) {
        // Not ours to write: the merge still reaches the table in memory.
        mergeAll(now);
        table = now;
        why = QString::fromLatin1(real.why);
        return UpdateResult::NotWritten;
    }
    const TableLock lock(real.path, lockTimeoutMs);
    if (lock.state() == TableLock::State::Busy) {
        why = QStringLiteral("its lock was not free in time (another copy of the program holds it)");
        return UpdateResult::Busy;
    }
    if (lock.state() == TableLock::State::Failed) {
        why = QStringLiteral("its lock %1 cannot be taken: %2")
                  .arg(QFile::decodeName(lockName(real.path)), QString::fromLocal8Bit(std::strerror(lock.error())));
        return UpdateResult::NoLock;
    }
    if (lock.state() == TableLock::State::Held)
        removeLeftovers(QFile::decodeName(real.path));
    // When the folder takes no files at all (read-only), there is no lock and nothing can be
    // replaced; the merge still reaches the table in memory.

    // A file that is there but could not be read is left alone: a table merged without its
    // records would take their place. The game still sees the merge in memory.
    const bool read = readTableFile(real.path, now, true);
    mergeAll(now);
    table = now;
    if (!read) {
        why = QStringLiteral("it could not be read");
        return UpdateResult::NotWritten;
    }
    const char* failed = "";
    if (!replaceFile(real.path, tk::encodeCp1252(writeTopTable(now)), &failed)) {
        why = QString::fromLatin1(failed);
        return UpdateResult::NotWritten;
    }
    TopTable written;
    if (readTableFile(real.path, written, true))
        table = written;
    return UpdateResult::Written;
}

// Keeps the best `max` entries, in their order: the lowest goes first, and of equal ones the
// latest, which a merge would put below the others.
void keepBest(QList<ScoreEntry>& entries, qsizetype max)
{
    while (entries.size() > max) {
        qsizetype worst = 0;
        for (qsizetype i = 1; i < entries.size(); ++i)
            if (entries[i].punten <= entries[worst].punten)
                worst = i;
        entries.removeAt(worst);
    }
}
} // namespace

QString tableLockFile(const QString& realTable)
{
    return QFile::decodeName(lockName(QFile::encodeName(realTable)));
}

bool LeesScores(const QString& path, TopTable& table)
{
    return readTableFile(QFile::encodeName(path), table, false);
}

UpdateResult updateTopTenFile(const QString& path, TopTable& table, const QString& spelerNaam, double punten,
                              double beurten, int lockTimeoutMs)
{
    QString why;
    const UpdateResult result = updateWith(path, table, {{spelerNaam, punten, beurten}}, lockTimeoutMs, why);
    if (result != UpdateResult::Written)
        qCWarning(lcKaartenklim, "top-10 table %s not updated: %s", qUtf8Printable(path), qUtf8Printable(why));
    return result;
}

TopTenUpdates::TopTenUpdates(ScoreFiles& files, int variant) : m_files(&files), m_variant(variant)
{
}

TopTenUpdates::TopTenUpdates(ScoreFiles& files, const QString& path, int lockTimeoutMs)
    : m_files(&files), m_path(path), m_lockTimeoutMs(lockTimeoutMs)
{
}

UpdateResult TopTenUpdates::update(TopTable& table, const QString& spelerNaam, double punten, double beurten)
{
    QList<ScoreEntry> entries = m_kept;
    entries.append({spelerNaam, punten, beurten});
    return run(table, std::move(entries));
}

UpdateResult TopTenUpdates::retry(TopTable& table)
{
    if (m_kept.isEmpty())
        return UpdateResult::Written;
    return run(table, m_kept);
}

UpdateResult TopTenUpdates::run(TopTable& table, QList<ScoreEntry> entries)
{
    const QString path = m_variant != 0 ? m_files->scoreFile(m_variant) : m_path;
    QString why;
    const UpdateResult result = updateWith(path, table, entries, m_lockTimeoutMs, why);
    if (result == UpdateResult::Written) {
        m_kept.clear();
        return result;
    }
    keepBest(entries, MaxKept);
    m_kept = std::move(entries);
    if (m_files->firstKeptOf(path)) {
        qCWarning(lcKaartenklim,
                  "top-10 table %s not updated: %s; what could not be written is kept for the next update that "
                  "gets through",
                  qUtf8Printable(path), qUtf8Printable(why));
    }
    return result;
}

UpdateResult updateTopTen(ScoreFiles& files, int variant, TopTable& table, const QString& spelerNaam, double punten,
                          double beurten)
{
    return updateTopTenFile(files.scoreFile(variant), table, spelerNaam, punten, beurten);
}

} // namespace kk
