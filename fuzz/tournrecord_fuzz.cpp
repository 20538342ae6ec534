// The tournament record read from any bytes (zeros after a short input):
// written back it gives the same bytes; a record whose only fault is a
// team the (absent) rosters lack is played on: results entered to the
// final, the queries and the team steps.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_setup.h"
#include "league/season.h"
#include "league/tournrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  std::array<std::uint8_t, TOURNEYRECORD_BYTES> in{};
  std::copy(data, data + std::min(size, in.size()), in.begin());
  TourneyRecord r;
  TOURN_readrecord(in, r);
  std::array<std::uint8_t, TOURNEYRECORD_BYTES> out{};
  TOURN_writerecord(r, out);
  if (out != in) __builtin_trap();
  const std::string why = TOURN_checkrecord(r);
  if (!why.empty() && why.find("does not exist") == std::string::npos) return 0;
  SEAS_reset();
  tourneyrec = r;
  for (int g = -1; g <= 15; g++) {
    TOURN_game(g);
    TOURN_winner(g);
  }
  for (int t = 0; t < 256; t += 17) {
    for (int k = 0; k < 5; k++) TOURN_teamtotal(t, k);
    TOURN_entryofteam(t);
    TOURN_nextteam(t);
    TOURN_prevteam(t);
  }
  for (int n = 0; n < 20; n++) {
    TOURN_enterresult(n % 5 == 4, n & 3, (n >> 1) & 3);
    if (tourneyrec.current >= TOURN_GAMES) __builtin_trap();
    TOURN_round();
    TOURN_roundfirst();
    TOURN_roundlast();
    TOURN_shown();
    TOURN_allplayed();
  }
  TOURN_resetrecord();
  SEAS_reset();
  return 0;
}
