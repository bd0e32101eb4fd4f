#pragma once
// Ending the program from outside: a desktop that logs out sends SIGTERM (and kills whatever is
// still running about 90 s later), a terminal sends SIGINT on Ctrl+C and SIGHUP when it closes.

namespace tk {

class Seams;

// From now on SIGTERM, SIGINT and SIGHUP end the program. The end comes from the UI thread's event
// loop, never from inside the signal handler, so that work under way on the UI thread (writing a
// top-10 file) finishes first; the steps at the end (tk::AtEnd) run, and the program then ends by
// the signal itself (its default action),
// so a shell sees it killed by that signal. With `end` set, `end` is called instead, with 128 +
// the signal's number. A second of these signals while the first still waits for the UI thread
// ends the program at once, by that signal: a stuck program can always be stopped. A signal that
// was ignored when the program started (under nohup) stays ignored. Needs the application object;
// installs the handlers once, a later call only changes `seams` and `end`. The steps at the end
// are those of `seams`, which tells the signals when it goes.
void endOnSignals(Seams& seams, void (*end)(int code) = nullptr);
// Seams that go are no longer the signals' own.
void forgetSignalSeams(const Seams* seams);

// From now on a write to a pipe or socket whose reader has gone fails with EPIPE instead of ending
// the program by SIGPIPE. The writes that meet this are the log lines on stderr (the program started
// as `kaartenklim 2>&1 | less` and the pager quit, or from a service whose log reader stopped): such
// a line is lost and the game plays on. Called first thing in main, before the application object,
// so that Qt's own warnings at start-up are covered too. Programs started from here (the browser,
// the mail program) get SIGPIPE at its default again: Qt resets it in every child it starts.
void ignoreBrokenPipes();

} // namespace tk
