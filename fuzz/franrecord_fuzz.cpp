// The franchise record's checks on any bytes: a record they pass is read
// through every accessor, and the prospect generator runs on its class words.
#include <cstddef>
#include <cstdint>
#include <array>
#include <span>
#include <vector>

#include "core/debug.h"
#include "league/franchise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (DEBUG_setsink(nullptr), true);
  (void)quiet;
  const std::span<const std::uint8_t> in(data, size);
  if (!FRAN_checkrecord(in).empty()) return 0;
  std::vector<std::uint8_t> body(in.begin(), in.end());
  FRAN_attachrecord(body.data());
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    (void)FRAN_security(t);
    for (int s = 0; s < ROSTER_SLOTS; s++) (void)FRAN_contract(t, s);
  }
  for (int i = 0; i < ROSTER_MAXFREEAGENTS; i++) (void)FRAN_faword(i);
  (void)FRAN_salarycap();
  (void)FRAN_minsalary();
  (void)FRAN_userstatelow();
  (void)FRAN_activerec();
  std::array<std::uint8_t, 32> name{};
  for (std::size_t i = 0; i < name.size() && i < size; i++) name[i] = data[i];
  (void)FRAN_plainname(name);
  for (PlayerId id = PID_FIRSTPROSPECT; id <= PID_LASTPROSPECT; id = static_cast<PlayerId>(id + 97)) {
    PlayerRecord p{};
    genplayer(&p, id);
  }
  FRAN_attachrecord(nullptr);
  return 0;
}
