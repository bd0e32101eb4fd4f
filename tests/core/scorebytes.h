#pragma once
// Reading and writing whole files in the score tests, the table a previous game saved, and an
// application folder of the test's own.
#include "core/codepage.h"
#include "core/folders.h"
#include "core/scorefile.h"
#include "core/toptable.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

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

// Writes the table as the game writes a score file.
inline bool writeTable(const QString& path, const kk::TopTable& table)
{
    return writeBytes(path, tk::encodeCp1252(kk::writeTopTable(table)));
}

// A temporary folder as the application folder, with the score files of a run in it: they go to
// its Data.
class AppFolder {
public:
    AppFolder() : files(m_dir.path()) {}
    AppFolder(const AppFolder&) = delete;
    AppFolder& operator=(const AppFolder&) = delete;
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;

public:
    kk::ScoreFiles files;
};
