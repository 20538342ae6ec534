/*
 * Holds the league mode markers and moves them between memory and the first four bytes of the SEAS
 * chunk. A mode is in progress while its marker equals its magic word. Saving writes one mode,
 * tried in the order season, tournament, fantasy; loading clears all three markers and then sets
 * at most one. The season's own marker and week are shared with stats_seam.
 */
#include "core/seams/season_seam.h"

#include <set>

#include "core/save/bram.h"
#include "core/seams/stats_seam.h"

std::uint16_t tourneymagic = 0;
std::uint16_t fantasymagic = 0;
std::uint8_t seasoncustom = 0;
std::uint8_t fantasyweek = 0;
std::uint8_t tournround = 0;
std::uint8_t TOURN_resumeflags[2] = {0, 0};

namespace {
int saves = 0;
int loads = 0;
std::set<int> namessaid;
}  // namespace

bool SEAS_namesaid(int sample) { return namessaid.count(sample) != 0; }
void SEAS_marknamesaid(int sample) { namessaid.insert(sample); }
void SEAS_clearnamessaid() { namessaid.clear(); }

int SEAS_inseason() { return seasonmagic == SEAS_SEASONMAGIC ? 1 : 0; }
int SEAS_intourney() { return tourneymagic == SEAS_TOURNEYMAGIC ? 1 : 0; }
int SEAS_infantasy() { return fantasymagic == SEAS_FANTASYMAGIC ? 1 : 0; }
int SEAS_inleaguemode() { return SEAS_inseason() || SEAS_intourney() || SEAS_infantasy(); }

void SEAS_clearmarkers() {
  seasonmagic = 0;
  tourneymagic = 0;
  fantasymagic = 0;
}

void SEAS_save(int slot) {
  saves++;
  auto* body = static_cast<std::uint8_t*>(BRAM_findchunk("SEAS", slot));
  // A missing chunk or one under four bytes is left untouched, though the call has already been
  // counted.
  if (!body || BRAM_chunksize("SEAS", slot) < 4) return;
  std::uint16_t magic = 0;
  std::uint8_t b2 = 0, b3 = 0;
  if (SEAS_inseason()) {
    magic = seasonmagic;
    b2 = seasonweek;
    b3 = seasoncustom;
  } else if (SEAS_intourney()) {
    magic = tourneymagic;
    b2 = tournround;
  } else if (SEAS_infantasy()) {
    magic = fantasymagic;
    b3 = fantasyweek;
  }
  // Low byte first: 0xA55A is stored as 5A A5, which SEAS_load joins again as 0x5A | 0xA5 << 8.
  // With no mode in progress four zero bytes are written.
  body[0] = static_cast<std::uint8_t>(magic);
  body[1] = static_cast<std::uint8_t>(magic >> 8);
  body[2] = b2;
  body[3] = b3;
  BRAM_touchchunk("SEAS", slot);
}

void SEAS_load(int slot) {
  loads++;
  std::uint8_t head[4] = {};
  auto* body = static_cast<const std::uint8_t*>(BRAM_findchunk("SEAS", slot));
  if (!body || BRAM_chunksize("SEAS", slot) < 4) return;
  for (int i = 0; i < 4; i++) head[i] = body[i];
  const std::uint16_t magic = static_cast<std::uint16_t>(head[0] | head[1] << 8);
  // Clearing comes after the chunk checks, so a missing chunk leaves the current mode alone, while
  // an unknown magic word ends with no mode in progress.
  SEAS_clearmarkers();
  if (magic == SEAS_SEASONMAGIC) {
    seasonmagic = magic;
    seasonweek = head[2];
    seasoncustom = head[3];
  } else if (magic == SEAS_TOURNEYMAGIC) {
    tourneymagic = magic;
    tournround = head[2];
  } else if (magic == SEAS_FANTASYMAGIC) {
    fantasymagic = magic;
    fantasyweek = head[3];
  }
}

int TOURN_round() { return tournround; }

void SEASSEAM_reset() {
  SEAS_clearmarkers();
  seasoncustom = 0;
  fantasyweek = 0;
  tournround = 0;
  TOURN_resumeflags[0] = TOURN_resumeflags[1] = 0;
  saves = loads = 0;
  namessaid.clear();
}
int SEASSEAM_saves() { return saves; }
int SEASSEAM_loads() { return loads; }
