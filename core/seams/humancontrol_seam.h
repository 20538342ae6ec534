// Stand-in: what the human control of the players and the switching rules
// need of parts not built yet: the play's designated runner word, the practice-end option
// and the formation order of a team's current play. Each call is recorded as text ("NAME arg") for tests; the values
// are what a test sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


struct FieldPlayer;

// The match camera (its yaw, the peer's yaw, the preset) is the camera
// module's: match/camera.h, match/camerapresets.h.

// ---- Front end, line-up and practice --------------------------------------------
extern std::int32_t designatedrunner;  // the play's designated runner word (negative: none)
extern std::uint8_t practiceend;       // practice: a dive ends the play

// ---- Tests ---------------------------------------------------------------------------------
std::vector<std::string> HCSEAM_takecalls();
void HCSEAM_reset();
