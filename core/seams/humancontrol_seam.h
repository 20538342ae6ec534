// Stand-in: what the human control of the players and the switching rules
// need of parts not built yet: the match camera (its heading, the heading
// last exchanged with the network peer, the preset in use, the player
// camera option and the locked player's slot), the play editor's front-end
// mode word, the play's designated runner word, the practice-end option,
// the one-button controller map, the formation order of a team's current
// play, the pass cursor's receiver and the kick steer routine of the kick
// aiming. Each call is recorded as text ("NAME arg") for tests; the values
// are what a test sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FieldPlayer;

// ---- The match camera ----------------------------------------------------------------
extern std::int16_t cameraheading;     // 0-4095, added to the pad headings
extern std::int16_t netcameraheading;  // the peer's camera heading, for a network player's slot
extern std::uint8_t playercamera;      // the player camera option (follows one locked player)
// The preset in use (0-10; 5 follows the controlled player).
int CAM_getpreset();

// ---- Front end, line-up and practice --------------------------------------------
extern std::uint8_t editormode;        // the front-end mode word the play editor sets (1 editing)
extern std::int32_t designatedrunner;  // the play's designated runner word (negative: none)
extern std::uint8_t practiceend;       // practice: a dive ends the play

// ---- The control overlay's one-button map ---------------------------------------
// The option byte of a controller slot among the match controllers (1 =
// one-button), or null when the slot plays no part. The stand-in keeps one
// byte per list position in `onebuttonmap`.
extern std::uint8_t onebuttonmap[8];
const std::uint8_t* UCTL_findcontroller(int slot);

// ---- Assignment, icons and kick aiming ------------------------------------------------
// The formation slot at a position (0-10) of the formation order of a
// team's current play; the stand-in's order is `formationorder` (slot =
// position until a test sets it).
extern std::uint8_t formationorder[2][11];
int UCTL_formationslotat(int team, int position);
// The pass cursor's receiver becomes the player of this formation slot.
void UCTL_setcursorreceiver(int slot);
// The steer routine of the kickers (behaviours 32, 33, 35).
int UCTL_steerkick(FieldPlayer* player);

// ---- Tests ---------------------------------------------------------------------------------
struct HumanSeamAnswers {
  int preset = 0;
};
HumanSeamAnswers& HCSEAM_answers();
std::vector<std::string> HCSEAM_takecalls();
void HCSEAM_reset();
