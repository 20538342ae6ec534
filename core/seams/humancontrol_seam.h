// Stand-in: what the human control of the players and the switching rules
// need of parts not built yet: the match camera (its heading, the heading
// last exchanged with the network peer, the preset in use, the player
// camera option and the locked player's slot), the play editor's front-end
// mode word, the play's designated runner word, the practice-end option
// and the formation order of a team's current play. Each call is recorded as text ("NAME arg") for tests; the values
// are what a test sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FieldPlayer;

// ---- The match camera ----------------------------------------------------------------
extern std::int16_t cameraheading;     // 0-4095, added to the pad headings
extern std::int16_t netcameraheading;  // the peer's camera heading, for a network player's slot
// The preset in use (0-10; 5 follows the controlled player).
int CAM_getpreset();

// ---- Front end, line-up and practice --------------------------------------------
extern std::uint8_t editormode;        // the front-end mode word the play editor sets (1 editing)
extern std::int32_t designatedrunner;  // the play's designated runner word (negative: none)
extern std::uint8_t practiceend;       // practice: a dive ends the play

// ---- Tests ---------------------------------------------------------------------------------
struct HumanSeamAnswers {
  int preset = 0;
};
HumanSeamAnswers& HCSEAM_answers();
std::vector<std::string> HCSEAM_takecalls();
void HCSEAM_reset();
