#pragma once
// The program's only two settings: the maker's contact addresses on the info screen.
#include <QString>

namespace kk::settings {

inline const QString MailAdres = QStringLiteral("info@taviro.example");
// Without a trailing slash; the info screen adds it when it opens the site.
inline const QString WebAdres = QStringLiteral("https://www.taviro.example");

} // namespace kk::settings
