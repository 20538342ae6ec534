// The one fatal stop of the whole program.
//
// winFatal formats its message into `fataltext`, shows it in the "Fatal
// Error" box and ends the program in order. Until the window shell is up it
// writes the message to standard error and ends the process.
#pragma once

#include <functional>
#include <string_view>

void winFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The formatted text of the last fatal stop (1024 bytes at most).
const char* fataltext();

// Where a fatal stop goes. The window shell installs its handler; tests
// install one that records the message and throws. Returns the previous one.
using FatalHandler = std::function<void(std::string_view text)>;
FatalHandler FATAL_sethandler(FatalHandler handler);
