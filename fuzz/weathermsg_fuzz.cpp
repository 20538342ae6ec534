// The weather message (type 28) on any bytes, taken by a client: only
// exactly 10 bytes of type 28 are taken, and then the values are the
// message's own.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/debug.h"
#include "match/game.h"
#include "sim/motion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    return true;
  }();
  if (!ready) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const int taken = GAME_takeweather(bytes);
  if (taken != (size == WEATHER_BYTES && data[0] == NETM_WEATHER ? 1 : 0)) __builtin_trap();
  if (taken && (windstrength != (data[5] | data[6] << 8) || winddirection != (data[7] | data[8] << 8)))
    __builtin_trap();
  return 0;
}
