#pragma once

namespace tk {
// Registers every screen kind with the registry, so that screens can open each other by name.
void registerScreens();
// What the program does at start: the first screen, and the sound layer opened in the background.
void startProgram();
} // namespace tk
