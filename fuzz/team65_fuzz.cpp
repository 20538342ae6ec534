// Message 65 (the exhibition set-up's team choice) from a peer, on any
// bytes: the first byte chooses whether this machine hosts the pretended
// network game; the rest is the message.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "fuzz/netgamefuzz.h"
#include "frontend/femain.h"
#include "frontend/gamesetup.h"
#include "league/matchteam.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink([](std::string_view) {});
    // The message layer's receive ring lives in the game heap.
    static HeapDesc heap = gmemheap0;
    heap.size = 1u << 20;
    GMEM_init(&heap);
    NETG_setframeroutine([](int) {});
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  NETFUZZ_localgame(data[0] & 1 ? 0x1 : 0x2);
  std::vector<std::uint8_t> message(data + 1, data + size);
  FE_netreceiveteam(message.data(), static_cast<std::uint32_t>(message.size()));
  // Whatever arrived, the teams stay within what the tables index.
  for (std::uint16_t t : gameteams)
    if (t > 255) __builtin_trap();
  if (matchteams[0].playbookoverride != 0xFFFF && matchteams[0].playbookoverride > 255) __builtin_trap();
  NETG_shutdown();
  return 0;
}
