#pragma once
// The sound loader: reads a sound effect from the application folder's Geluid into memory.
#include <QByteArray>
#include <QString>

namespace kk {

// The complete file "Geluid/<fileName>" under the application folder, with bytes of value 32
// removed from its start and its end (not from inside). Only a plain file of at most 8 MiB is
// read, and never waited on; any failure gives empty data, without a message.
QByteArray LaadGeluid(const QString& appFolder, const QString& fileName);

// The trimming on its own: bytes of value 32 removed from both ends.
QByteArray trimSpaces(const QByteArray& data);

} // namespace kk
