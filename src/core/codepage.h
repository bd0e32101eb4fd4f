#pragma once
// Windows-1252, the code page of a Dutch desktop, in which the program's text files (the help text,
// the score tables) are written: decoded and encoded through the library codec.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tk {

// The text as Unicode, through Qt's ICU codec, or, where Qt has no such codec, through the C
// library's (decodeCp1252ByIconv; bytes the code page leaves undefined become U+FFFD).
QString decodeCp1252(QByteArrayView bytes);
QString decodeCp1252ByIconv(QByteArrayView bytes);

// The text in the code page; characters it cannot hold are encoded as '?'.
QByteArray encodeCp1252(QStringView text);

} // namespace tk
