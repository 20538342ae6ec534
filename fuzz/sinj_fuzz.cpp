// The season injury list loaded from any SINJ body (484 bytes; shorter
// input is padded with zeros), then used: the queries, a merge, an append
// and the saved bytes. A loaded list holds at most 120 entries, each of a
// known kind and a state a list keeps.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_setup.h"
#include "sim/injury.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  std::array<std::uint8_t, SINJ_BYTES> body{};
  std::copy_n(data, std::min(size, body.size()), body.begin());
  INJ_reset();
  if (INJ_loadseasonbody(body)) {
    const int n = INJ_seasoncount();
    if (n > SINJ_ENTRIES) __builtin_trap();
    for (int i = 0; i < n; i++) {
      const InjurySlot e = INJ_seasonentry(i);
      if (e.kind >= INJ_KINDS || !((e.state >= 0x41 && e.state <= 0x5F) || e.state == INJ_FORSEASON)) __builtin_trap();
      INJ_getinfo(e.player, 5);
    }
    INJ_mergeslot(InjurySlot{1, 40, INJ_HEALED});
    INJ_appendslot(InjurySlot{2, 40, 0x42});
    if (INJ_seasoncount() > SINJ_ENTRIES || INJ_seasonbytes().size() != SINJ_BYTES) __builtin_trap();
  }
  INJ_reset();
  return 0;
}
