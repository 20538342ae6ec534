// What every game program's main does after it has set its build kind:
// reads the options, chooses the window back end and the clock, loads the
// input script, opens the run log, and runs the window shell.
#pragma once

// Returns the program's exit code: 0 after a normal end, 1 after a fatal
// error, 2 for bad options or an unreadable input script.
int SHELL_main(int argc, char** argv);
