#pragma once
// The player's name: one value for the whole program. The game screens write it when they ask
// the name; the goodbye screen greets the player with it.
#include <QString>

namespace kk {
QString& SpelerNaam();
} // namespace kk
