#include "core/seams/fieldplayer_seam.h"

#include "sim/fieldplayer.h"

namespace {
bool linemanbox[2][11] = {};

bool valid(int team, int slot) { return (team == 0 || team == 1) && slot >= 0 && slot <= 10; }
}  // namespace

void COLL_setlinemanbox(FieldPlayer* player) {
  if (player && valid(player->team, player->slot)) linemanbox[player->team][player->slot] = true;
}

bool FIELDSEAM_linemanbox(int team, int slot) { return valid(team, slot) && linemanbox[team][slot]; }

void FIELDSEAM_reset() {
  for (auto& t : linemanbox)
    for (bool& b : t) b = false;
}
