#pragma once
// Reading and writing whole files in the score tests, and the table a previous game saved.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// The file's bytes, or nothing when it cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes, creating folders; false when that fails.
inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Ten records, best first, as a previous game saved them.
inline QByteArray savedTable()
{
    QByteArray out;
    for (int i = 1; i <= 10; ++i)
        out += QStringLiteral("\"Speler %1\",%2,%3\r\n").arg(i).arg(110 - 10 * i).arg(i).toLatin1();
    return out;
}
