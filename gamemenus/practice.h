// Practice mode's rules: the side the user controls and the DEFENSE
// switch that goes with it, the rating rows RATEplayer shows by position
// and the conversion between a rating byte and the 0-100 value shown.
//
// Settled here:
// - A shown value v is stored as v x 255 / 100, plus 1 unless v is 100,
//   so 100 keeps the top byte 255 and every other value reads back as
//   itself (50 is stored 128 and shows 50).
// - A position code above 22 takes the WR rows.
#pragma once

#include <cstdint>
#include <span>

// The practice sides (the option "CONTROL").
enum PracticeSide : int { PRAC_DEFENSE = 0, PRAC_OFFENSE = 1, PRAC_KICKRETURN = 2, PRAC_KICKOFF = 3 };

// Whether the DEFENSE item shows for the side (only for OFFENSE); when it
// does not, the setting is forced to ON (0).
bool PRAC_defenseitemshown(int side);
std::uint8_t PRAC_defensesetting(int side, std::uint8_t setting);
// The scrimmage flag for sides 0-1, the kicking flag for sides 2-3.
bool PRAC_scrimmageside(int side);

// A rating byte as shown (0-100) and a shown value as stored.
int PRAC_ratingshown(std::uint8_t stored);
std::uint8_t PRAC_ratingstored(int shown);

// A rating row of RATEplayer: its label and the player record column.
enum PracticeColumn : std::uint8_t {
  PCOL_AGI, PCOL_SPD, PCOL_AWR, PCOL_THP, PCOL_THA, PCOL_CTH, PCOL_CAR, PCOL_BTK, PCOL_RBK, PCOL_PBK, PCOL_TAK,
  PCOL_KPW, PCOL_KAC,
};
struct PracticeRatingRow {
  const char* label;
  PracticeColumn column;
};
// The rows of a position code (0-22 in the order of the 23 position names).
std::span<const PracticeRatingRow> PRAC_ratingrows(int position);
// The next slot of the formation (0-10) a step of +1 or -1 away, wrapping.
int PRAC_stepslot(int slot, int step);
