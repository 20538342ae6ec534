// Message 59 (the next spot and line to gain) on any bytes, received by a
// client or a host of a pretended network game. The first byte chooses the
// receiving side; the rest is the message. A taken message leaves both
// values on the field; a dropped one changes nothing.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "sim/flow.h"
#include "sim/vocab.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 1) return 0;
  NETFUZZ_localgame((data[0] & 1) ? NETP_HOST : NETP_CLIENT);
  linetogain = 0x12345;
  scrimmagey = -0x54321;
  const int taken = FLOW_netreceivespot(std::span<const std::uint8_t>(data + 1, size - 1));
  constexpr std::int32_t goal = 800 * 65536;
  if (taken) {
    if (linetogain < -goal || linetogain > goal || scrimmagey < -goal || scrimmagey > goal) __builtin_trap();
  } else if (linetogain != 0x12345 || scrimmagey != -0x54321) {
    __builtin_trap();
  }
  NETG_shutdown();
  return 0;
}
