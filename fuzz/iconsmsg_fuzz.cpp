// Message 45 (receiver icons, markers, button icons) on any bytes, received
// by a client. A taken message has a length its type allows; the stored
// assignment bytes never go past the play's receivers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/seams/snap_seam.h"
#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "sim/control.h"
#include "sim/vocab.h"
#include "sim/lineup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 1) return 0;
  NETFUZZ_localgame(NETP_CLIENT);
  UCTL_controlshutdown();
  UCTL_initicons();
  playflags = 0;
  receiverlist = ReceiverList{};
  receiverlist.count = data[0] % 6;
  const std::span<const std::uint8_t> m(data + 1, size - 1);
  if (UCTL_netreceiveicons(m)) {
    const std::size_t n = m.size();
    const bool fits = m[1] == 0 ? (n == 3 || n == 4 || n == 14) : m[1] == 1 ? n == 3 : m[1] == 2 && n == 2;
    if (!fits) __builtin_trap();
    for (std::size_t i = 1 + receiverlist.count; i < playassignments.size(); i++)
      if (playassignments[i] != 0) __builtin_trap();
  }
  NETG_shutdown();
  return 0;
}
