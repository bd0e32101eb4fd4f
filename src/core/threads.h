#pragma once
// Starting a thread without the risk of ending the program: std::thread's constructor throws when
// the system has no room for another thread (an address-space limit, too many threads), and a throw
// there would end the program. Every thread of ours is work that can be done elsewhere or left
// undone, so its starter is told instead and decides which.
#include <functional>
#include <thread>

namespace tk {

// Starts `body` on a new thread held in `thread`, which must hold none. False when the system
// cannot start one, or when threadStartsRefused says no; `thread` then stays empty.
bool startThread(std::thread& thread, std::function<void()> body);
// The same, asking `refused` instead of threadStartsRefused (the audio module, which carries a
// copy of this code of its own, asks the program's).
bool startThread(std::thread& thread, std::function<void()> body, bool (*refused)());

// Whether every start is to be refused as when the system refuses one. The library's own, in a
// file of its own, says no; a program that defines its own (the tests, and the program built for
// them that refuses every thread) has its own linked instead, since the linker takes a member of
// the static core only for what nothing before it defines. Nothing from outside the program, not
// its environment, reaches it.
bool threadStartsRefused();

} // namespace tk
