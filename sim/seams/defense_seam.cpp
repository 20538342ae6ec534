/*
 * Holds the play time of both teams and zeroes it.
 */
#include "sim/seams/defense_seam.h"

#include "sim/fieldplayer.h"

std::uint32_t playtimeperteam[2] = {0, 0};

void DEFSEAM_reset() {
  playtimeperteam[0] = playtimeperteam[1] = 0;
}
