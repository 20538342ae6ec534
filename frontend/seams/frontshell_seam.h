// Stand-in: what the front-end shell (FE_main, MAINmenu, GAMEsetup, the
// loading screen) needs of subsystems not built yet:
// the play editor's state and the custom teams' files.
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



// Tests: the calls noted since the last reset, and back to the start.
std::vector<std::string> FSSEAM_calls();
void FSSEAM_reset();
