#include "core/voicesetting.h"

#include "core/folders.h"
#include "core/logging.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kk::voorlezen {

namespace {

// The file holds one short line under its heading; anything larger is not ours and is not read.
constexpr qsizetype MaxBytes = 4096;
constexpr int MaxLinks = 40; // as the kernel allows
const QByteArray FileName = "kaartenklim.conf";

// An open descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The setting file's path from the environment; empty without a home folder. A relative
// XDG_CONFIG_HOME would put the file wherever the program was started: it counts as unset.
QByteArray settingPath()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.startsWith('/'))
        return {};
    QByteArray folder = qgetenv("XDG_CONFIG_HOME");
    if (!folder.startsWith('/'))
        folder = home + "/.config";
    return folder + "/kaartenklim/" + FileName;
}

void tellNotRead(const QByteArray& path, const char* why)
{
    qCWarning(lcKaartenklim, "the switch Voorlezen is off: %s cannot be read: %s", path.constData(), why);
}

void tellNotSaved(const QByteArray& path, const char* why)
{
    qCWarning(lcKaartenklim, "the switch Voorlezen holds for this run only: %s cannot be written: %s", path.constData(),
              why);
}

// Whether a link in this folder may be followed. In a folder of the player's own or of root's it
// may, unless others may write there and the link is neither the player's nor root's (someone
// else's link in a folder like /tmp). In a folder of another account (root playing with a child's
// environment) no link is followed: that account could point it at any of root's files.
bool mayFollow(const struct stat& folder, const struct stat& link)
{
    const uid_t me = ::geteuid();
    if (folder.st_uid != me && folder.st_uid != 0)
        return false;
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    return link.st_uid == me || link.st_uid == 0;
}

// What root makes in another account's folder is that account's, as the score tables have it: an
// administrator who plays once with a child's environment leaves the child's configuration the
// child's. Elsewhere the maker keeps it.
void giveToFolderOwner(int fd, int folder)
{
    struct stat dir {};
    struct stat own {};
    if (::geteuid() != 0 || ::fstat(folder, &dir) != 0 || dir.st_uid == 0 || ::fstat(fd, &own) != 0 ||
        own.st_uid == dir.st_uid)
        return;
    if (::fchown(fd, dir.st_uid, dir.st_gid) != 0)
        qCWarning(lcKaartenklim, "a new file or folder for the switch Voorlezen stays root's: %s",
                  std::strerror(errno));
}

// A folder of the setting's path as the path names it (never where a link points), private as the
// XDG base directories want, opened without following a link to give it to its folder's owner.
bool makeFolder(int at, const QByteArray& name)
{
    if (::mkdirat(at, name.constData(), 0700) != 0)
        return errno == EEXIST;
    const Fd made(::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.valid())
        giveToFolderOwner(made.get(), at);
    return true;
}

// Where the setting file lies: its real folder, held open, and the file's name in it (which is not
// a link). Found as the kernel follows the path, link by link, each relative link taken from the
// real folder it lies in, so ".." in a link means the folder above that one; but each part is
// opened without following a link, and a link is followed only where mayFollow() allows it.
struct Place {
    Fd folder;
    QByteArray name;
    const char* why = nullptr; // why the way there is refused
    bool missing = false;      // a folder on the way is not there (and was not to be made)
};

Place refused(const char* why)
{
    Place place;
    place.why = why;
    return place;
}

Place findPlace(const QByteArray& path, bool makeFolders)
{
    Fd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!at.valid())
        return refused("its path cannot be followed");
    tk::NamesToWalk todo(path);
    int links = 0;
    int made = 0;
    while (!todo.isEmpty()) {
        const auto [name, fromLink] = todo.take();
        const bool last = todo.isEmpty();
        if (name == "..") {
            Fd up(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!up.valid())
                return refused("its path cannot be followed");
            at = std::move(up);
            continue;
        }
        struct stat st {};
        if (::fstatat(at.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return refused("its path cannot be followed");
            if (last) {
                Place place;
                place.folder = std::move(at);
                place.name = name;
                return place;
            }
            if (!makeFolders) {
                Place place;
                place.missing = true;
                return place;
            }
            if (fromLink)
                return refused("a link leads to a folder that does not exist");
            // A folder removed as soon as it is made, over and over, is someone's game: give up.
            if (++made > 16 || !makeFolder(at.get(), name))
                return refused("its folder cannot be made");
            todo.putInFront(name, fromLink);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat folder {};
            if (::fstat(at.get(), &folder) != 0)
                return refused("its path cannot be followed");
            if (!mayFollow(folder, st))
                return refused("a link in a folder of another account is not followed");
            if (++links > MaxLinks)
                return refused("its links lead round in a circle");
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlinkat(at.get(), name.constData(), target.data(), size_t(target.size()));
            if (n <= 0 || n >= target.size())
                return refused("its path cannot be followed");
            target.truncate(n);
            if (target.startsWith('/')) {
                at.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!at.valid())
                    return refused("its path cannot be followed");
            }
            todo.putInFront(target, true);
            continue;
        }
        if (last) {
            Place place;
            place.folder = std::move(at);
            place.name = name;
            return place;
        }
        if (!S_ISDIR(st.st_mode))
            return refused("its folder is not a folder");
        Fd next(::openat(at.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid())
            return refused("its path cannot be followed");
        at = std::move(next);
    }
    // The path (through a link) ends in a folder.
    return refused("it is not a plain file");
}

// Whether the file's text says the switch is on, read as QSettings reads its own INI form: the key
// "voorlezen" in the [General] section (in any case, or before any section), the last one counting;
// lines starting with ';' or '#' are comments, as is the rest of a value from a ';'; a value in
// double quotes is what lies between them; on unless empty, "0" or "false" (in any case), as
// QVariant turns text into a bool.
bool readsOn(QByteArray text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    bool general = true;
    bool on = false;
    for (QByteArray line : text.replace('\r', '\n').split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            general = line.mid(1, end < 0 ? -1 : end - 1).compare("general", Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!general || equals < 0 || line.left(equals).trimmed() != "voorlezen")
            continue;
        QByteArray value = line.mid(equals + 1).trimmed();
        if (value.startsWith('"')) {
            const qsizetype end = value.indexOf('"', 1);
            value = value.mid(1, end < 0 ? -1 : end - 1);
        } else {
            const qsizetype comment = value.indexOf(';');
            value = value.left(comment < 0 ? value.size() : comment).trimmed();
        }
        value = value.toLower();
        on = !(value.isEmpty() || value == "0" || value == "false");
    }
    return on;
}

QByteArray randomChars()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray out;
    for (int i = 0; i < 8; ++i)
        out += alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)];
    return out;
}

// Puts the bytes in place of the file in one step: written to a new file of the program's own name
// beside it (".kaartenklim-new-kaartenklim.conf-" and eight letters or digits), synced, renamed
// over it, and the folder synced. The old file's owner, group and mode carry over; a new file gets
// what its folder gives (see giveToFolderOwner). A failure on the way leaves the old file as it was.
const char* replaceFile(int folder, const QByteArray& name, const struct stat* old, const QByteArray& bytes)
{
    QByteArray temporary;
    Fd fd;
    for (int attempt = 0; attempt < 16 && !fd.valid(); ++attempt) {
        temporary = ".kaartenklim-new-" + name + '-' + randomChars();
        fd.reset(::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.valid() && errno != EEXIST)
            break;
    }
    if (!fd.valid())
        return std::strerror(errno);
    if (old) {
        // The owner can be given only by root, the group also by a member of it; neither is needed
        // to write.
        [[maybe_unused]] const bool given =
            ::fchown(fd.get(), old->st_uid, old->st_gid) == 0 || ::fchown(fd.get(), uid_t(-1), old->st_gid) == 0;
    } else {
        giveToFolderOwner(fd.get(), folder);
    }
    int error = 0;
    errno = 0;
    if ((old && ::fchmod(fd.get(), old->st_mode & 0777) != 0) || !tk::writeAll(fd.get(), bytes) ||
        !tk::synced(fd.get()))
        error = errno != 0 ? errno : EIO;
    if (::close(fd.release()) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::renameat(folder, temporary.constData(), folder, name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(folder, temporary.constData(), 0);
        return std::strerror(error);
    }
    const Fd sync(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (sync.valid())
        ::fsync(sync.get());
    return nullptr;
}

} // namespace

QString settingFile()
{
    return QFile::decodeName(settingPath());
}

bool load()
{
    const QByteArray path = settingPath();
    if (path.isEmpty()) {
        qCWarning(lcKaartenklim, "the switch Voorlezen holds for this run only: there is no home folder (HOME is "
                                 "not set or not an absolute path), so it is not remembered");
        return false;
    }
    const Place place = findPlace(path, false);
    if (place.why) {
        tellNotRead(path, place.why);
        return false;
    }
    if (place.missing)
        return false;
    // Only a plain file is opened at all: a device is not even opened.
    struct stat st {};
    if (::fstatat(place.folder.get(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            tellNotRead(path, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        tellNotRead(path, "it is not a plain file");
        return false;
    }
    const tk::FileStart start = tk::readPlainFileIn(place.folder.get(), QFile::decodeName(place.name), MaxBytes, true);
    if (start.error != 0) {
        tellNotRead(path, start.error == EINVAL ? "it is not a plain file" : std::strerror(start.error));
        return false;
    }
    if (start.cut) {
        tellNotRead(path, "it is larger than a setting file can be");
        return false;
    }
    return readsOn(start.bytes);
}

bool save(bool on)
{
    const QByteArray path = settingPath();
    if (path.isEmpty())
        return false; // told by load(), once for the run
    const Place place = findPlace(path, true);
    if (place.why) {
        tellNotSaved(path, place.why);
        return false;
    }
    struct stat old {};
    const bool hadFile = ::fstatat(place.folder.get(), place.name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!hadFile && errno != ENOENT) {
        tellNotSaved(path, std::strerror(errno));
        return false;
    }
    // Whatever stands there that is not a small plain file is someone's, not ours: it stays.
    const char* why = nullptr;
    if (hadFile && !S_ISREG(old.st_mode))
        why = "it is not a plain file";
    else if (hadFile && old.st_size > MaxBytes)
        why = "it is larger than a setting file can be";
    else if (hadFile && ((old.st_mode & 0222) == 0 ||
                         ::faccessat(place.folder.get(), place.name.constData(), W_OK, AT_EACCESS) != 0))
        why = "it is read-only";
    else
        why = replaceFile(place.folder.get(), place.name, hadFile ? &old : nullptr,
                          QByteArray("[General]\nvoorlezen=") + (on ? "true" : "false") + '\n');
    if (why) {
        tellNotSaved(path, why);
        return false;
    }
    return true;
}

} // namespace kk::voorlezen
