// Stand-in: the parts of the simulation and of the match that the play
// scripts, the team set-up, the quarterback, the receivers and the route
// legs call but that are not built yet: the formations of the play
// calling and the match-flow words
// these read (the snap itself is match/snap.h). Each
// call is recorded as text ("NAME arg arg") so that tests see what was
// asked for; the answers are values a test may set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct FieldPlayer;
struct AiCommand;

// ---- The play calling ------------------------------------------------
// A formation of the team's playbook side as the play calling keeps it:
// first byte (its base), info byte 2 (bits 0-2 the front's kind, bit 4 bump
// coverage allowed) and info byte 4 (shift number 1-3, 0 none).
struct FormationInfo {
  std::uint8_t base = 0, info2 = 0, shift = 0;
};
int PCALL_formationcount(int team);
FormationInfo PCALL_formationinfo(int team, int formation);
int PCALL_currentformation(int team);
// Makes the formation current and loads its play data.
void PCALL_setformation(int team, int formation);
// The offense's play-call word (-1 none; bit 13 a flipped play).
extern std::int32_t offenseplayword;
// The match flow's quick-snap flag, the practice option word of the front
// end.
extern std::uint16_t quicksnap;
extern std::uint16_t practiceoption;

// The play's receiver list is the line-up's (sim/lineup.h), the pass
// target the human control's (sim/humancontrol.h).

// ---- Tests ------------------------------------------------------------------------------------
struct SnapSeamAnswers {
  // Per team: formations and the current one.
  std::vector<FormationInfo> formations[2];
  int currentformation[2] = {0, 0};
};
SnapSeamAnswers& SNAPSEAM_answers();
std::vector<std::string> SNAPSEAM_takecalls();
void SNAPSEAM_reset();
