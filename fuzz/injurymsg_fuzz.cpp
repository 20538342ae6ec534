// Message 70 (an injury slot) on any bytes, received by a client or a host
// of a pretended network game. The first byte chooses the receiving side;
// the rest is the message. A taken message leaves only slots in range.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "sim/injury.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 1) return 0;
  NETFUZZ_localgame((data[0] & 1) ? NETP_HOST : NETP_CLIENT);
  INJ_reset();
  if (INJ_netreceiveslot(std::span<const std::uint8_t>(data + 1, size - 1))) {
    if (injuryteam > 1 || injuryslotindex > 3) __builtin_trap();
    const InjurySlot& s = matchteams[injuryteam].injuries[injuryslotindex];
    if (s.kind >= INJ_KINDS || INJ_kindclass(s.kind) >= INJ_CLASSES) __builtin_trap();
  }
  NETG_shutdown();
  return 0;
}
