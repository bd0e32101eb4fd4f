#pragma once
// The switch "Voorlezen", remembered for each user in the user's own configuration folder
// ($XDG_CONFIG_HOME/kaartenklim/, else ~/.config/kaartenklim/), never beside the program.
#include <QString>

namespace kk::voorlezen {

// The file it is kept in.
QString settingFile();
// As last saved; off when never saved or unreadable.
bool load();
// Saves it; false (and one log line) when the file cannot be written: the switch then holds for
// this run only.
bool save(bool on);

} // namespace kk::voorlezen
