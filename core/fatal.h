// The one fatal stop of the whole program.
//
// winFatal formats its message into `fataltext` (1024 bytes at most), shows
// it in a box titled "Fatal Error" (headless: on standard error) and ends
// the program in order through the window's destroy message:
// - on any thread but the game thread it returns to its caller once the box
//   is closed and the window has its destroy message;
// - on the game thread it releases the display while the box shows (from a
//   thread of its own), sets the status to quitting, sends the destroy
//   message and ends the game thread by unwinding to its entry routine
//   (it throws FatalUnwind, which winGameThread catches);
// - before any window exists the message goes to standard error and the
//   process ends (exit code 1).
#pragma once

#include <functional>
#include <string_view>

void winFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The formatted text of the last fatal stop.
const char* fataltext();

// Thrown by winFatal on the game thread; only winGameThread catches it.
struct FatalUnwind {};

// Tests: a handler that replaces the whole stop (it receives the formatted
// text; winFatal returns after it unless it throws). Returns the previous one.
using FatalHandler = std::function<void(std::string_view text)>;
FatalHandler FATAL_sethandler(FatalHandler handler);
