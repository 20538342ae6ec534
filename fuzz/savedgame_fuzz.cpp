// Saved-game records from outside bytes (the body of chunk SVGM). A record
// taken holds only values the match can run with, and writing it back gives
// a record that reads the same way.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/debug.h"
#include "match/savedgame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    return true;
  }();
  (void)ready;
  static MatchSnapshot s, again;
  if (!SVGM_readimage(std::span<const std::uint8_t>(data, size), s)) {
    if (s.valid != 0) __builtin_trap();
    return 0;
  }
  if (s.offense > 1 || s.offense == s.defense || s.period < 1 || s.period > 6 || s.down < -1 || s.down > 4 ||
      s.clockseconds > s.quarterlength || s.quarterlength > SVGM_MAXQUARTER)
    __builtin_trap();
  std::vector<std::uint8_t> out(SVGM_BYTES);
  SVGM_write(s, std::span<std::uint8_t, SVGM_BYTES>(out.data(), SVGM_BYTES));
  if (!SVGM_readimage(out, again)) __builtin_trap();
  std::vector<std::uint8_t> twice(SVGM_BYTES);
  SVGM_write(again, std::span<std::uint8_t, SVGM_BYTES>(twice.data(), SVGM_BYTES));
  if (twice != out) __builtin_trap();
  return 0;
}
