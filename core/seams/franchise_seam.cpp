#include "core/seams/franchise_seam.h"

namespace {
bool active = false;
bool deadline = false;
int contracts = 0;
const int franchiserecord = 0;
}  // namespace

const void* FRAN_activerec() { return active ? &franchiserecord : nullptr; }

void genplayer(PlayerId id, PlayerRecord* out) {
  if (!out) return;
  *out = PlayerRecord{};
  REC_settext(out->name, "PROSPECT");
  out->position = static_cast<std::uint8_t>(id % POS_OWNCOUNT);
  out->jersey = 1;
  out->age = 21;
  for (std::uint8_t& c : out->ratings) c = static_cast<std::uint8_t>(100 + id % 50);
}

void FRAN_contractinfo(int, int, PlayerRecord* record) {
  contracts++;
  if (record) record->contractyears = 3;
}

int FRAN_tradedeadlineoption() { return deadline ? 1 : 0; }

void FRANSEAM_pretend(bool a, bool d) {
  active = a;
  deadline = d;
  contracts = 0;
}
int FRANSEAM_contractcalls() { return contracts; }
