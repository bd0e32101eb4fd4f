#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <initializer_list>
#include <utility>

namespace tk {

// The folder of the program file, without a trailing separator: the application folder unless
// another is handed in (tests hand in a folder of their own). Pictures, sound effects, the help text
// and the score files are found under the application folder.
QString programFolder();

// The current working folder, without a trailing separator. The background music is found under it.
QString curDir();

// Joins parts under a base folder with the platform's separator rules: joinPath(appFolder,
// {"Beeld", "joker.gif"}). Names keep their exact case.
QString joinPath(const QString& base, std::initializer_list<QString> parts);

// The start of a small file the program reads whole: its bytes, whether the file held more than
// was read, and why it could not be read (an errno value; 0 when it was read).
struct FileStart {
    QByteArray bytes;
    bool cut = false;
    int error = 0;
};

// Reads at most maxBytes of a plain file. It is opened without waiting, so that a pipe or a device
// in its place never holds the caller, and, with noFollow, without following a link at its name.
// Anything but a plain file gives EINVAL.
FileStart readPlainFile(const QString& path, qsizetype maxBytes, bool noFollow = false);
// The same, for a name in a folder the caller holds open (a descriptor, O_PATH is enough), so that
// what is read is the file in that very folder, whatever has been renamed on the way to it since.
FileStart readPlainFileIn(int folder, const QString& name, qsizetype maxBytes, bool noFollow = false);

// The names of a path still to be walked one by one, as the kernel follows a path: the next one
// first, each with whether a link's text named it. A link's target is put in front of the rest;
// empty names and "." are left out, ".." stays for the walker to take.
class NamesToWalk {
public:
    explicit NamesToWalk(const QByteArray& path) { putInFront(path, false); }
    void putInFront(const QByteArray& path, bool fromLink);
    bool isEmpty() const { return m_names.isEmpty(); }
    // The next name and whether a link named it; not on an empty walk.
    std::pair<QByteArray, bool> take() { return m_names.takeLast(); }

private:
    QList<std::pair<QByteArray, bool>> m_names; // the next one last
};

// Writes all the bytes at the file's offset, going on after an interruption; false on any failure.
bool writeAll(int fd, const QByteArray& bytes);
// Syncs the file to disk. A file system that cannot sync says EINVAL, which counts as synced;
// anything else means the bytes may not be on disk.
bool synced(int fd);

} // namespace tk
