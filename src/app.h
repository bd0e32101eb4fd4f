#pragma once

namespace tk {
// The program's name, as desktops know it; window titles stay exactly as the screens give them.
void nameApplication();
// Registers every screen kind with the registry, so that screens can open each other by name.
void registerScreens();
// What the program does at start: the first screen, and the sound layer opened in the background.
void startProgram();
// Whether the work that starts once the splash's first frame is out (the sound layer opened, the
// pictures made ahead) has begun.
bool backgroundStarted();
} // namespace tk
