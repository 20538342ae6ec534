// Message 71 (a period change) on any bytes, received by a client or a
// host of a pretended network game. The first byte chooses the receiving
// side; the rest is the message. Only 2 bytes with a code 0-4 are taken.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/seams/flow_seam.h"
#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "sim/flow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 1) return 0;
  const bool host = (data[0] & 1) != 0;
  NETFUZZ_localgame(host ? NETP_HOST : NETP_CLIENT);
  FLOWSEAM_reset();
  const std::span<const std::uint8_t> message(data + 1, size - 1);
  const int taken = FLOW_netreceiveperiod(message);
  const bool valid = !host && message.size() == 2 && message[0] == NETM_PERIOD && message[1] <= 4;
  if (taken != (valid ? 1 : 0)) __builtin_trap();
  // A refused message reaches nothing else; a taken one changes the period
  // (what that asks of the presentation depends on what is built).
  if (!valid && !FLOWSEAM_takecalls().empty()) __builtin_trap();
  FLOWSEAM_takecalls();
  NETG_shutdown();
  return 0;
}
