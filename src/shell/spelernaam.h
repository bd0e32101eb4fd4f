#pragma once
// The player's name: one value for the whole program. The game screens write it when they ask
// the name; the goodbye screen greets the player with it; the top-10 tables list it.
#include <QString>

namespace kk {
QString& SpelerNaam();
// The name a player plays under: the name typed, or "vriendje" for none.
QString spelerNaamOf(const QString& typed);
} // namespace kk
