/*
 * Gives the custom-team list a device whose three routines share cteamdev: open resets it and
 * counts the files, load fetches the nth file's image through the store, and close ends the use.
 */
#include "frontend/cteamdevice.h"

#include "core/save/bram.h"
#include "core/save/storeslots.h"
#include "frontend/pak.h"
#include "league/cteam.h"

namespace {

SaveDevice cteamdev{};

int cteamdevopen() {
  cteamdev = SaveDevice{};
  PAK_open(&cteamdev, 0);
  return PAK_countkind(&cteamdev, SAVE_CUSTOMTEAM);
}

bool cteamdevload(int n, CustomImage out) {
  const int index = PAK_findkind(&cteamdev, SAVE_CUSTOMTEAM, n);
  if (index < 0 || PAK_load(&cteamdev, index) != PAK_DONE) return false;
  const int slot = storeslots[STORE_CUSTOMTEAM];
  // A chunk of any other length is refused before it can reach out.
  if (slot == STORE_NONE || BRAM_chunksize("CTEM", slot) != CUSTOMTEAM_BYTES) return false;
  return BRAM_readchunk("CTEM", out.data(), slot) == BRAM_FOUND;
}

void cteamdevclose() { PAK_close(&cteamdev); }

const CteamDevice kCteamFiles = {cteamdevopen, cteamdevload, cteamdevclose};

}  // namespace

void FE_installcteamdevice() { CTEAM_setdevice(&kCteamFiles); }
