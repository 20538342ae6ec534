/*
 * Holds four plain globals and a reset that restores their load values.
 */
#include "core/seams/moves_seam.h"

std::uint8_t flowflags2 = 0;
std::int16_t presnapcadence = 0;
std::uint8_t matchflag = 0;
std::int16_t storedfieldx = 51;

void MOVESEAM_reset() {
  flowflags2 = 0;
  presnapcadence = 0;
  matchflag = 0;
  storedfieldx = 51;
}
