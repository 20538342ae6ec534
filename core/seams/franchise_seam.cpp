/*
 * Holds one small franchise record and a flag that decides whether callers may see it. Saving and
 * loading copy the record to and from the FRAN chunk of the store whose slot is in the store-slot
 * table, so the container must be opened first. The options and the contract counter live apart
 * from the record and are not saved.
 */
#include "core/seams/franchise_seam.h"

#include "core/save/bram.h"
#include "frontend/pak.h"

namespace {
bool active = false;
bool deadline = false;
bool salarycap = false;
int contracts = 0;
std::uint8_t franchiserecord[FRAN_RECORDBYTES] = {};
}  // namespace

const void* FRAN_activerec() { return active ? franchiserecord : nullptr; }
std::uint8_t* leaguerec() { return active ? franchiserecord : nullptr; }

void FRAN_opencontainer() {
  // The old store is closed first, since its slot number is overwritten below.
  BRAM_close(storeslots[STORE_FRANCHISE]);
  const int slot = BRAM_create(&storelayout_franchise);
  // A failed create becomes STORE_NONE, so -1 is never stored as a slot.
  storeslots[STORE_FRANCHISE] = static_cast<std::uint16_t>(slot < 0 ? STORE_NONE : slot);
}

void FRAN_close() {
  // The record's bytes stay, but both accessors return null from here on.
  active = false;
  BRAM_close(storeslots[STORE_FRANCHISE]);
  storeslots[STORE_FRANCHISE] = STORE_NONE;
}

void FRAN_save() {
  auto* body = static_cast<std::uint8_t*>(BRAM_findchunk("FRAN", storeslots[STORE_FRANCHISE]));
  if (!body || !active) return;
  for (int i = 0; i < FRAN_RECORDBYTES; i++) body[i] = franchiserecord[i];
  BRAM_touchchunk("FRAN", storeslots[STORE_FRANCHISE]);
}

void FRAN_load() {
  const auto* body = static_cast<const std::uint8_t*>(BRAM_findchunk("FRAN", storeslots[STORE_FRANCHISE]));
  // Without a chunk, the record and the active flag stay as they were.
  if (!body) return;
  for (int i = 0; i < FRAN_RECORDBYTES; i++) franchiserecord[i] = body[i];
  active = true;
}

void genplayer(PlayerId id, PlayerRecord* out) {
  if (!out) return;
  *out = PlayerRecord{};
  REC_settext(out->name, "PROSPECT");
  out->position = static_cast<std::uint8_t>(id % POS_OWNCOUNT);
  out->jersey = 1;
  out->age = 21;
  // Ratings run from 100 to 149, the same for the whole player: id 1660 gives 110.
  for (std::uint8_t& c : out->ratings) c = static_cast<std::uint8_t>(100 + id % 50);
}

void FRAN_contractinfo(int, int, PlayerRecord* record) {
  // Counted even when the record is null.
  contracts++;
  if (record) record->contractyears = 3;
}

int FRAN_tradedeadlineoption() { return deadline ? 1 : 0; }
void FRAN_settradedeadline(int on) { deadline = on != 0; }
int FRAN_salarycapoption() { return salarycap ? 1 : 0; }
void FRAN_setsalarycap(int on) { salarycap = on != 0; }

void FRANSEAM_pretend(bool a, bool d) {
  active = a;
  for (std::uint8_t& b : franchiserecord) b = 0;
  deadline = d;
  salarycap = false;
  contracts = 0;
}
int FRANSEAM_contractcalls() { return contracts; }
