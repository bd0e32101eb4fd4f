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

// For tests: while on, every start fails as when the system refuses one. Kept in the environment
// (KK_THREAD_STARTS_FAIL=1), so that the audio module, which carries a copy of this code of its own,
// and a program a test starts see it as well; set it to off before any thread runs, so that turning
// it on later only replaces its value.
void setThreadStartsFail(bool fail);

} // namespace tk
