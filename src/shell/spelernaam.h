#pragma once
// The player's name: one value for the whole program. The game screens write it when they ask
// the name; the goodbye screen greets the player with it; the top-10 tables list it.
#include <QString>

namespace kk {
QString& SpelerNaam();
// The name a player plays under: the name typed, or "vriendje" for none. An accent that came as a
// separate mark after its letter (as some input methods send "e" + U+0301) is joined to it, so
// that the name holds the one letter "é": the score file's code page has that letter, but no
// separate accent, and every screen shows it the same way.
QString spelerNaamOf(const QString& typed);
} // namespace kk
