/*
 * Holds the one copy of the play state as plain globals, with no locking, and a routine that puts
 * them back to their starting values.
 */
#include "core/playstate.h"

std::uint32_t playflags = 0;
std::uint16_t offenseteam = 0;
std::uint16_t defenseteam = 1;
std::int16_t playover = 0;
std::int16_t whistle = 0;
std::uint16_t period = 1;
std::uint16_t clockseconds = 0;
std::int16_t down = 1;
std::int32_t scrimmagex = 0;
std::int32_t scrimmagey = 0;
std::int32_t possessionticks = 0;
std::uint16_t carrierhits = 0;
std::int16_t endzoneflag = 0;
std::int16_t securityticks = 0;
std::uint16_t gainstate = 0;
Vector landingspot = {0x7FFFFFFF, 0};
std::uint8_t teamlinestate[2] = {2, 2};
FieldPlayer* ballholder = nullptr;

// Repeats the initial values of the definitions above, so a new variable or a changed start value
// has to be entered in both places.
void SIM_resetplaystate() {
  playflags = 0;
  offenseteam = 0;
  defenseteam = 1;
  playover = 0;
  whistle = 0;
  period = 1;
  clockseconds = 0;
  down = 1;
  scrimmagex = scrimmagey = 0;
  possessionticks = 0;
  carrierhits = 0;
  endzoneflag = 0;
  securityticks = 0;
  gainstate = 0;
  landingspot = {0x7FFFFFFF, 0};
  teamlinestate[0] = teamlinestate[1] = 2;
  ballholder = nullptr;
}
