/*
 * Finds the program's folder, which setAppPath can override, and builds cleaned paths below it,
 * appFile being joinPath on that folder.
 */
#include "toolkit/folders.h"

#include <QCoreApplication>
#include <QDir>

namespace tk {

namespace {
QString& overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString appPath()
{
    QString path = overridePath();
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath();
    // No trailing separator, except for a root folder, which has no other form.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

void setAppPath(const QString& path)
{
    // An empty path drops the override, so appPath falls back to the executable's folder.
    overridePath() = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString curDir()
{
    return QDir::cleanPath(QDir::currentPath());
}

QString joinPath(const QString& base, std::initializer_list<QString> parts)
{
    QString path = base;
    for (const QString& p : parts) {
        // A base such as "/" gets no second slash: "/" and "a" give "/a".
        if (!path.endsWith(u'/'))
            path += u'/';
        path += p;
    }
    return QDir::cleanPath(path);
}

QString appFile(std::initializer_list<QString> parts)
{
    return joinPath(appPath(), parts);
}

} // namespace tk
