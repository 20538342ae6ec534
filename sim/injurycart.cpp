#include "sim/injurycart.h"

#include "net/netgame.h"
#include "sim/fieldplayer.h"

std::int32_t cartstate = 8;
std::int32_t injurymarked = 0;
std::int32_t cartoffset = 0;
std::int32_t carttimer = 0;

namespace {
FieldPlayer* injuredplayer = nullptr;
}

int FLOW_startinjurycart(int kind, FieldPlayer* player) {
  if (NETG_connectedplayer()) return 0;
  if (kind != 1 || !player) return 1;
  injuredplayer = player;
  cartstate = 0;
  carttimer = 0;
  cartoffset = 0;
  return 1;
}

void FLOW_markinjury() { injurymarked = 1; }
int FLOW_injurycartidle() { return cartstate == 8 ? 1 : 0; }
FieldPlayer* FLOW_injuredplayer() { return injuredplayer; }

void FLOW_resetcart() {
  cartstate = 8;
  injurymarked = 0;
  cartoffset = 0;
  carttimer = 0;
  injuredplayer = nullptr;
}
