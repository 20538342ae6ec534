// The local date and time as the standard date text, "Sat Dec 12 15:59:00
// 1998" in the C library's layout (weekday, month, day, time, year; mixed
// case as the library gives it, no final line break), for what the game
// names after the moment it was made (a saved replay's title). A headless
// run takes the day from local_date() (the input script's "date" line or
// the fixed date) at noon, so that its output repeats; a run with a window
// asks the system.
#pragma once

#include <string>

namespace plat {

std::string local_datetext();

// Tests: a text every call returns until cleared.
void set_local_datetext(const std::string& text);
void clear_local_datetext();

}  // namespace plat
