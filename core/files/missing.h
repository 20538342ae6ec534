// A data file the game can go without, found missing: standard error says
// so once per run (a person starting the game sees what is lacking without
// --log); the caller notes it in the log with what goes without it.
#pragma once

void FILE_warnmissing(const char* name, const char* without);
