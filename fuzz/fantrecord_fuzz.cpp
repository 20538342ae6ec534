// The fantasy season record read from any bytes (zeros after a short
// input): written back it gives the same bytes; a record the check lets
// through is placed and played: every week's games, the standings
// queries, the league list and every week ended to the final.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_setup.h"
#include "league/fantrecord.h"
#include "league/season.h"
#include "league/statstore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  std::array<std::uint8_t, FANTASYRECORD_BYTES> in{};
  std::copy(data, data + std::min(size, in.size()), in.begin());
  FantasySeasonRecord r;
  FANT_readrecord(in, r);
  std::array<std::uint8_t, FANTASYRECORD_BYTES> out{};
  FANT_writerecord(r, out);
  if (out != in) __builtin_trap();
  if (!FANT_checkrecord(r).empty()) return 0;
  SEAS_reset();
  fantasyrec = r;
  statmode = 4;
  for (int w = -1; w <= FANT_totalweeks(); w++)
    for (int s = -1; s <= 8; s++)
      if (s < FANT_gamesinweek(w)) FANT_bracketgame(w, s);
  for (int p = -1; p <= 16; p++) {
    FANT_wins(p, 20);
    FANT_losses(p, 3);
    FANT_ties(p, 20);
    FANT_participantname(p);
    FANT_teamslot(108 + p);
  }
  FANT_setorder();
  FANT_orderslot(110);
  // Every week ended with the home sides winning, up to the final.
  for (int guard = 0; guard < 20 && fantasyrec.week < FANT_finalweek(); guard++) {
    if (fantasyrec.week < 0) {
      FANT_buildbracket();
      continue;
    }
    for (int s = 0; s < FANT_gamesinweek(fantasyrec.week); s++)
      if (ScheduleGame* g = FANT_bracketgame(fantasyrec.week, s)) FANT_scoregame(*g, 7, 3, true);
    FANT_buildbracket();
  }
  if (fantasyrec.week > FANT_finalweek()) __builtin_trap();
  FANT_allteams();
  statmode = 3;
  SEAS_reset();
  return 0;
}
