/*
 * Serves line-up spots and the throw from one set of answers, ignoring which team or quarterback
 * is asked about. Slots outside 0 to 10 give 0.
 */
#include "core/seams/defense_seam.h"

#include "sim/fieldplayer.h"

std::uint32_t playtimeperteam[2] = {0, 0};
EligibleReceivers eligiblereceivers;

namespace {

DefenseSeamAnswers answers;

}  // namespace

std::uint32_t LINEUP_spotword(int, int slot) { return slot >= 0 && slot < 11 ? answers.lineupspots[slot] : 0; }

FieldPlayer* QB_throwtarget(const FieldPlayer*, int* ticks) {
  if (ticks) *ticks = answers.throwticks;
  return answers.throwtarget;
}

DefenseSeamAnswers& DEFSEAM_answers() { return answers; }

std::uint32_t DEFSEAM_spotword(int x, int y) {
  // Twelve bits each, x lowest; the masks keep a negative x out of y's bits: (-1, 2) gives 0x2FFF.
  return (static_cast<std::uint32_t>(x) & 0xFFF) | ((static_cast<std::uint32_t>(y) & 0xFFF) << 12);
}

void DEFSEAM_reset() {
  answers = DefenseSeamAnswers{};
  playtimeperteam[0] = playtimeperteam[1] = 0;
  eligiblereceivers = EligibleReceivers{};
}
