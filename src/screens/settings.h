#pragma once
// The program's only two settings: the maker's contact addresses on the info screen.
#include <QString>

namespace kk::settings {

inline const QString MailAdres = QStringLiteral("info@taviro.example");
// The info screen shows it without a trailing slash and opens it with one, whichever is written here.
inline const QString WebAdres = QStringLiteral("https://www.taviro.example");

} // namespace kk::settings
