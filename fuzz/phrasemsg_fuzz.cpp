// Message 67 (a function-key phrase) on any bytes. Only 9 bytes {67, a
// phrase of the commentary bank, -1} are taken; anything else is dropped
// and asks nothing of the commentary player.
#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/soundtap.h"
#include "core/debug.h"
#include "match/gaud.h"

namespace {
int calls = 0;
void count(const char*, std::span<const std::int32_t>) { calls++; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    SOUND_settap(count);
    return true;
  }();
  if (!ready) return 0;
  calls = 0;
  const std::span<const std::uint8_t> message(data, size);
  const int taken = GAUD_receivephrase(message);
  bool valid = size == GAUD_PHRASEBYTES && data[0] == GAUD_PHRASEMSG;
  if (valid) {
    const auto word = [&](std::size_t at) {
      return static_cast<std::int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                       static_cast<std::uint32_t>(data[at + 3]) << 24);
    };
    valid = word(1) >= 0 && word(1) < 2228 && word(5) == -1;
  }
  if (taken != (valid ? 1 : 0)) __builtin_trap();
  if (!taken && calls != 0) __builtin_trap();
  return 0;
}
