#pragma once
#include <QString>

namespace kk {
// The player's name: one value for the whole program, written by the game screens' set-up,
// shown by the goodbye screen, and the name under which scores are filed.
QString& SpelerNaam();
} // namespace kk
