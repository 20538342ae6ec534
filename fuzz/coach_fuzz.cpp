// A coach block as the playbooks hand it over: every script of it runs
// (and every decision asks it) without reading outside the block or the
// play groups, and each run ends with one of the four results.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/coach.h"

namespace {
std::span<const std::uint8_t> input;
// Groups are cut from the same bytes, at places that depend on the label.
std::span<const std::uint8_t> lookup(int side, int index) {
  if (input.empty()) return {};
  const std::size_t at = (static_cast<std::size_t>(index) * 7 + static_cast<std::size_t>(side) * 3) % input.size();
  return input.subspan(at);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  input = std::span<const std::uint8_t>(data, size);
  COACH_init(input);
  COACH_settables(&lookup);
  for (int i = 0; i < COACH_SCRIPTS; i++)
    for (int v = 0; v < 4; v++) {
      for (int k = 0; k < COACH_VARS; k++) coachvars[k] = static_cast<std::int16_t>(v * 0x1111 * (k + 1));
      const int r = COACH_runscript(i);
      if (r < CR_GROUP || r > CR_VALUE) __builtin_trap();
    }
  for (int kind = 0; kind <= 4; kind++) {
    COACH_askoffense(kind);
    COACH_askdefense(kind);
  }
  COACH_shutdown();
  input = {};
  return 0;
}
