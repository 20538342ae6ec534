// Stand-in: what the defense's play reading, alignment, coverage and
// pursuit need of parts not built yet: the line-up's spot table, the
// called play's kind, the eligible-receiver list, the
// quarterback's throw. Each stand-in answers
// from values a test sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/ai.h"

struct FieldPlayer;

// ---- Formations and the line-up -----------------------------------------------------
// Play time accumulated per team in the match (game-clock units).
extern std::uint32_t playtimeperteam[2];
// The offense's eligible receivers of the play: count and formation slots.
struct EligibleReceivers {
  std::uint16_t count = 0;
  std::uint8_t slots[5] = {};
};
extern EligibleReceivers eligiblereceivers;

// ---- Tests -------------------------------------------------------------------------------
void DEFSEAM_reset();
