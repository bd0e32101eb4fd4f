#pragma once

namespace tk {
// The program's name, as desktops know it; window titles stay exactly as the screens give them.
void nameApplication();
// Registers every screen kind with the registry, so that screens can open each other by name.
void registerScreens();
// What the program does at start: the first screen, and the sound layer opened in the background.
void startProgram();
} // namespace tk
