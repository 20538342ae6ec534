/*
 * Finds which sides have a human player by comparing the team of each listed controller slot with
 * the offense and defense teams.
 */
#include "core/input/ctrlteam.h"

#include "core/playstate.h"

std::uint8_t matchcontrollers[17] = {0xFF};
std::uint8_t controllerteam[16] = {};

void UCTL_sethumansides() {
  bool offense = false, defense = false;
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const int s = matchcontrollers[i];
    if (s >= 16) continue;  // not a controller slot
    offense = offense || controllerteam[s] == offenseteam;
    defense = defense || controllerteam[s] == defenseteam;
  }
  // Both bits are cleared first, so a side without controllers loses its flag.
  playflags = (playflags & ~(PF_HUMANOFFENSE | PF_HUMANDEFENSE)) | (offense ? PF_HUMANOFFENSE : 0) |
              (defense ? PF_HUMANDEFENSE : 0);
}
