// Signals that ask the program to end: SIGINT (Ctrl-C in the terminal),
// SIGTERM (kill, a service manager) and SIGHUP (the terminal went away).
//
// The handler itself only counts the signal and writes its number into a
// pipe; a watcher thread reads it and calls the program's routine, which
// may do anything an ordinary thread may (the game turns it into a close
// request that it honours in order). A second signal while the first is
// being honoured ends the process at once with status 128 + the signal,
// for a user who does not want to wait.
//
// Child processes are not affected: no signal is blocked, and the handlers
// go back to the default in a program that a child starts with exec.
#pragma once

namespace plat {

using EndRequest = void (*)(int signal);

// Installs the handlers and starts the watcher; `request` is called once,
// on the watcher thread, with the number of the first signal. False when
// the pipe or the thread cannot be made (the signals then keep their
// default action).
bool signals_install(EndRequest request);
// Puts the default actions back and ends the watcher (tests).
void signals_uninstall();
// How many of these signals have arrived since the install (0 once
// uninstalled).
int signals_received();

}  // namespace plat
