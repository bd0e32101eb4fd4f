#pragma once
// Ending the program from outside: a desktop that logs out sends SIGTERM (and kills whatever is
// still running about 90 s later), a terminal sends SIGINT on Ctrl+C and SIGHUP when it closes.

namespace tk {

// From now on SIGTERM, SIGINT and SIGHUP end the program. The end comes from the UI thread's event
// loop, never from inside the signal handler, so that work under way on the UI thread (writing a
// top-10 file) finishes first; the program then ends by the signal itself (its default action),
// so a shell sees it killed by that signal. With `end` set, `end` is called instead, with 128 +
// the signal's number. A second of these signals while the first still waits for the UI thread
// ends the program at once, by that signal: a stuck program can always be stopped. A signal that
// was ignored when the program started (under nohup) stays ignored. Needs the application object;
// installs the handlers once, a later call only changes `end`.
void endOnSignals(void (*end)(int code) = nullptr);

} // namespace tk
