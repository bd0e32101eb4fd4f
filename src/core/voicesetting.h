#pragma once
// The switch "Voorlezen", remembered for each user in the user's own configuration folder, never
// beside the program: $XDG_CONFIG_HOME/kaartenklim/kaartenklim.conf when XDG_CONFIG_HOME is an
// absolute path (a relative one is ignored, as the XDG base directories want), else
// $HOME/.config/kaartenklim/kaartenklim.conf. Without a home folder (HOME unset, empty or not
// absolute: cron, env -i) it is not remembered at all: the switch holds for the run only.
//
// The file is in the INI form QSettings writes ("[General]", "voorlezen=true"), so files of earlier
// versions read the same. It is read only as a plain file of a few KiB, opened without waiting; a
// pipe, a device, a folder or a larger file reads as off and is never replaced. It is written whole
// to a new file beside it and renamed into place, never through a link. Links on the way are
// followed only in folders of the player's own (or root's): in another account's folder (root
// playing with a child's environment, sudo -E) a link is refused, since it may lead to any file.
#include <QString>

namespace kk::voorlezen {

// The file it is kept in, as its path is written (links not resolved); empty without a home folder.
QString settingFile();
// As last saved; off when never saved or unreadable. Whatever keeps it from being read (no home
// folder, something other than a small plain file, a link that is not followed) leaves one log line.
bool load();
// Saves it; false when the file cannot be written: the switch then holds for this run only. Each
// refusal leaves one log line, but for a missing home folder, which load() has told once already.
bool save(bool on);

} // namespace kk::voorlezen
