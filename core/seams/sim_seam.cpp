#include "core/seams/sim_seam.h"

#include "sim/vocab.h"

std::uint8_t matchcontrollers[17] = {0xFF};
std::uint8_t controllerteam[16] = {};

void UCTL_sethumansides() {
  bool offense = false, defense = false;
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const std::uint8_t s = matchcontrollers[i];
    if (s >= 16) continue;
    offense = offense || controllerteam[s] == offenseteam;
    defense = defense || controllerteam[s] == defenseteam;
  }
  playflags = (playflags & ~(PF_HUMANOFFENSE | PF_HUMANDEFENSE)) | (offense ? PF_HUMANOFFENSE : 0) |
              (defense ? PF_HUMANDEFENSE : 0);
}
