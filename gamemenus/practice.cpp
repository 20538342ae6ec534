/*
 * Holds practice mode's rules as plain functions of their arguments, with no state: which side
 * settings go together, which rating rows a position shows, how ratings convert between byte and
 * percentage, and how a formation slot wraps.
 */
#include "gamemenus/practice.h"

namespace {

constexpr int kPracSlots = 11;

constexpr PracticeRatingRow kPracQB[] = {
    {"AGILITY", PCOL_AGI}, {"SPEED", PCOL_SPD}, {"AWARENESS", PCOL_AWR}, {"THROW PWR", PCOL_THP}, {"THROW ACC", PCOL_THA}};
constexpr PracticeRatingRow kPracHB[] = {
    {"AGILITY", PCOL_AGI}, {"SPEED", PCOL_SPD}, {"CATCH", PCOL_CTH}, {"CARRY", PCOL_CAR}, {"BREAK TCK", PCOL_BTK}};
constexpr PracticeRatingRow kPracFB[] = {
    {"AGILITY", PCOL_AGI}, {"SPEED", PCOL_SPD}, {"CARRY", PCOL_CAR}, {"BREAK TCK", PCOL_BTK}, {"RUN BLOCK", PCOL_RBK}};
constexpr PracticeRatingRow kPracWR[] = {
    {"AGILITY", PCOL_AGI}, {"SPEED", PCOL_SPD}, {"AWARENESS", PCOL_AWR}, {"CATCH", PCOL_CTH}, {"CARRY", PCOL_CAR}};
constexpr PracticeRatingRow kPracTE[] = {
    {"AGILITY", PCOL_AGI}, {"SPEED", PCOL_SPD}, {"AWARENESS", PCOL_AWR}, {"CATCH", PCOL_CTH}, {"RUN BLOCK", PCOL_RBK}};
constexpr PracticeRatingRow kPracOL[] = {
    {"AGILITY", PCOL_AGI}, {"SPEED", PCOL_SPD}, {"AWARENESS", PCOL_AWR}, {"PASS BLK", PCOL_PBK}, {"RUN BLOCK", PCOL_RBK}};
// Row counts differ by position (four here, three for kickers and punters), so callers must go by
// the span's size.
constexpr PracticeRatingRow kPracDL[] = {
    {"AGILITY", PCOL_AGI}, {"SPEED", PCOL_SPD}, {"AWARENESS", PCOL_AWR}, {"TACKLE", PCOL_TAK}};
constexpr PracticeRatingRow kPracLBDB[] = {
    {"AGILITY", PCOL_AGI}, {"SPEED", PCOL_SPD}, {"AWARENESS", PCOL_AWR}, {"CATCH", PCOL_CTH}, {"TACKLE", PCOL_TAK}};
constexpr PracticeRatingRow kPracK[] = {{"AWARENESS", PCOL_AWR}, {"KICK PWR", PCOL_KPW}, {"KICK ACC", PCOL_KAC}};
// Punters use the same two columns as kickers; only the labels differ.
constexpr PracticeRatingRow kPracP[] = {{"AWARENESS", PCOL_AWR}, {"PUNT PWR", PCOL_KPW}, {"PUNT ACC", PCOL_KAC}};

}  // namespace

bool PRAC_defenseitemshown(int side) { return side == PRAC_OFFENSE; }

std::uint8_t PRAC_defensesetting(int side, std::uint8_t setting) {
  return PRAC_defenseitemshown(side) ? setting : 0;
}

bool PRAC_scrimmageside(int side) { return side == PRAC_DEFENSE || side == PRAC_OFFENSE; }

// The division rounds down, so only 255 shows as 100: 254 gives 25400 / 255 = 99.
int PRAC_ratingshown(std::uint8_t stored) { return stored * 100 / 255; }

std::uint8_t PRAC_ratingstored(int shown) {
  if (shown < 0) shown = 0;
  if (shown > 100) shown = 100;
  // The added 1 makes up for rounding down twice. A shown 1 gives 255 / 100 = 2, which would read
  // back as 0; stored as 3 it reads back as 1. At 100 the result is already 255, and one more
  // would wrap the byte to 0.
  return static_cast<std::uint8_t>(shown * 255 / 100 + (shown == 100 ? 0 : 1));
}

std::span<const PracticeRatingRow> PRAC_ratingrows(int position) {
  switch (position) {
    case 0: return kPracQB;
    case 1: return kPracHB;
    case 2: return kPracFB;
    case 4: return kPracTE;
    case 5: case 6: case 7: case 8: case 9: return kPracOL;
    case 10: case 11: case 12: return kPracDL;
    case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20: return kPracLBDB;
    case 21: return kPracK;
    case 22: return kPracP;
    // Position 3 lands here, as does a negative code.
    default: return kPracWR;
  }
}

int PRAC_stepslot(int slot, int step) {
  // The remainder of a negative number is negative in C++, so 11 is added before the second
  // remainder: slot 0 with step -1 gives -1, then 10. Slot 10 with step +1 gives 0.
  const int s = ((slot + step) % kPracSlots + kPracSlots) % kPracSlots;
  return s;
}
