// Message 51 (the penalty state) on any bytes, received by a client or a
// host of a pretended network game. The first byte chooses the receiving
// side; the rest is the message. A taken message leaves only values in
// range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/debug.h"
#include "fuzz/netgamefuzz.h"
#include "sim/fieldgeom.h"
#include "sim/penalty.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    return true;
  }();
  if (!ready || size < 1) return 0;
  NETFUZZ_localgame((data[0] & 1) ? NETP_HOST : NETP_CLIENT);
  penalty = PenaltyState{};
  if (PEN_netreceive(std::span<const std::uint8_t>(data + 1, size - 1))) {
    const PenaltyRecord& r = PEN_current();
    if (r.kind >= PEN_KINDS || r.team > 1 || r.slot > 10 || r.offense > 1) __builtin_trap();
    for (const PlayRuling* p : {&ruling, &enforcedruling})
      if (p->nextdown < -1 || p->nextdown > 4 || (p->flags & ~0x1Eu) || std::abs(p->spoty) > UNITS(960)) __builtin_trap();
  }
  NETG_shutdown();
  return 0;
}
