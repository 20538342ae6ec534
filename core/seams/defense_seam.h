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
// The spot word of a slot in the team's current line-up spot table (bits
// 0-11 x offset from the ball spot, bits 12-23 y offset from the line,
// signed 12-bit whole units).
std::uint32_t LINEUP_spotword(int team, int slot);
// Play time accumulated per team in the match (game-clock units).
extern std::uint32_t playtimeperteam[2];
// The offense's eligible receivers of the play: count and formation slots.
struct EligibleReceivers {
  std::uint16_t count = 0;
  std::uint8_t slots[5] = {};
};
extern EligibleReceivers eligiblereceivers;

// ---- The quarterback ------------------------
// The offense player a throwing passer throws to, and how many ticks the
// throw has run (null when he is not throwing to a player).
FieldPlayer* QB_throwtarget(const FieldPlayer* passer, int* ticks);

// ---- Tests -------------------------------------------------------------------------------
struct DefenseSeamAnswers {
  std::uint32_t lineupspots[11] = {};
  FieldPlayer* throwtarget = nullptr;
  int throwticks = 0;
};
DefenseSeamAnswers& DEFSEAM_answers();
// A spot word from whole-unit offsets.
std::uint32_t DEFSEAM_spotword(int x, int y);
void DEFSEAM_reset();
