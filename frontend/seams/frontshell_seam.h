// Stand-in: what the front-end shell (FE_main, MAINmenu, GAMEsetup, the
// loading screen) needs of subsystems not built yet: the match's period and
// the play editor's state, the custom teams' files, and the screens
// of later work that the front end opens (placeholders that show their
// caption; BACK returns).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "league/records.h"
#include "ui/screen.h"

// The match's period when it returns is the match's own (period,
// core/playstate.h). The play editor's state is the practice sub-mode
// (practicemode, gamemenus/pedrules.h).


// Custom teams: read from the current storage device; usable for a match
// (at least 22 players).



// Screens of later work, as placeholders.
extern ScreenDesc PLAYBOOKselect, ROSTERedit;

// Tests: the calls noted since the last reset, and back to the start.
std::vector<std::string> FSSEAM_calls();
void FSSEAM_reset();
