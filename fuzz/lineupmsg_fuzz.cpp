// Message 44 (the play's receiver values) on any bytes, received by a host
// or a client of a pretended network game (the first byte chooses). A
// taken message leaves count 0 or 5 and nibble values; a dropped one
// changes nothing.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "sim/lineup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 1) return 0;
  if (!NETFUZZ_localgame((data[0] & 1) ? NETP_HOST : NETP_CLIENT)) return 0;
  LINEUP_reset();
  receiverlist.slot[0] = 9;
  receiverlist.priority[4] = 3;
  receiverlist.count = 5;
  const LineupState before = lineup;
  const bool taken = LINEUP_receivevalues(data + 1, static_cast<std::uint32_t>(size - 1));
  if (taken) {
    if (receiverlist.count != 0 && receiverlist.count != 5) __builtin_trap();
    for (int k = 0; k < 5; k++)
      if (receiverlist.slot[static_cast<std::size_t>(k)] > 15 || receiverlist.priority[static_cast<std::size_t>(k)] > 15) __builtin_trap();
  } else if (!(before == lineup)) {
    __builtin_trap();
  }
  LINEUP_reset();
  NETG_shutdown();
  return 0;
}
