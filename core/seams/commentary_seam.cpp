/*
 * Answers every status query from one shared byte, whichever player is passed.
 */
#include "core/seams/commentary_seam.h"

std::uint8_t cueseamstatus = 0;
std::int16_t tallypasslength = 0;
std::uint8_t throwquality = 0;

int PLYR_statusbyte(const FieldPlayer*) { return cueseamstatus; }

void CUESEAM_reset() {
  cueseamstatus = 0;
  tallypasslength = 0;
  throwquality = 0;
}
