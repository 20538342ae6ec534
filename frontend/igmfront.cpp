#include "frontend/igmfront.h"

#include "core/gamemode.h"
#include "league/franchise.h"
#include "league/season.h"
#include "frontend/lobby.h"
#include "frontend/pak.h"
#include "gamemenus/pause.h"

namespace {

void igmfrontdisconnect() { LOBBY_disconnect(); }

// Only the goodbye of halftime has a sender of its own; the other
// sub-types of the menu message are the lobby's answers.
void igmfronttellpeer(int subtype, int) {
  if (subtype == 3) LOBBY_sendbye();
}

}  // namespace

int FE_igmsave() {
  const std::uint8_t* rec = leaguerec();
  const int franchise = rec ? (rec[2] < 128 ? 1 : 0) : -1;
  const int kind = IGM_savekind(FE_gamemode, franchise, SEAS_inseason() != 0, SEAS_intourney() != 0,
                                SEAS_infantasy() != 0);
  SaveDevice device{};
  PAK_open(&device, 1);
  const int result = PAK_save(&device, 0, nullptr, kind);
  PAK_release(&device);
  return result;
}

void FE_installgamemenus() {
  IGM_install();
  igmfront = IgmFrontRoutines{FE_igmsave, igmfrontdisconnect, igmfronttellpeer};
}
