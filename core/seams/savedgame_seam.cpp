#include "core/seams/savedgame_seam.h"

#include <span>

#include "core/save/bram.h"
#include "core/seams/cteam_seam.h"
#include "league/matchteam.h"

namespace {
std::uint8_t snapshot[SVGM_BYTES] = {};
std::vector<FieldMessage> messages;
}  // namespace

std::uint16_t stadiumscene[7] = {};

std::uint8_t* SVGM_record() { return snapshot; }

void SVGM_read(int slot) {
  if (BRAM_chunksize("SVGM", slot) != SVGM_BYTES || BRAM_readchunk("SVGM", snapshot, slot) != BRAM_FOUND)
    snapshot[0] = 0;
}

void SVGM_savecurrent(int slot) {
  snapshot[0] = 1;
  for (int t = 0; t < 2; t++)
    MATCHTEAM_write(matchteams[t], MatchTeamBytes(snapshot + SVGM_TEAMAT[t], MATCHTEAM_BYTES));
  if (BRAM_chunksize("SVGM", slot) == SVGM_BYTES) BRAM_writechunk("SVGM", snapshot, slot);
}

int SVGM_validate() {
  if (snapshot[0] != 1) return -1;
  for (std::size_t at : SVGM_TEAMAT) {
    const int team = snapshot[at];
    if (CTEAM_iscustom(team) && !CTEAM_get(team)) return 0;
  }
  return 1;
}

int RPLY_moved() { return 0; }

void FTXT_queuemessage(const FieldMessage& message) { messages.push_back(message); }

std::vector<FieldMessage> FTXTSEAM_take() {
  std::vector<FieldMessage> out;
  out.swap(messages);
  return out;
}

void SVGMSEAM_reset() {
  for (std::uint8_t& b : snapshot) b = 0;
  messages.clear();
  for (std::uint16_t& v : stadiumscene) v = 0;
}
