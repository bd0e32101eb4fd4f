#pragma once
// Starting a thread without the risk of ending the program: std::thread's constructor throws when
// the system has no room for another thread (an address-space limit, too many threads), and a throw
// there would end the program. Every thread of ours is work that can be done elsewhere or left
// undone, so its starter is told instead and decides which.
#include <functional>
#include <thread>

namespace tk {

// Starts `body` on a new thread held in `thread`, which must hold none. False when the system
// cannot start one; `thread` then stays empty.
bool startThread(std::thread& thread, std::function<void()> body);

// For tests: while on, every start fails as when the system refuses one. Only code calls it (the
// tests, and the program built for them that refuses every thread): nothing from outside the
// released program, not its environment, reaches it.
void setThreadStartsFail(bool fail);
bool threadStartsFail();
// The audio module carries a copy of this code of its own; the program hands it its own switch
// (threadStartsFail above), which that copy then follows.
void followThreadStartsFail(bool (*programSwitch)());

} // namespace tk
