// The force-feedback effect project reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/input/ffproject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FfProject* p = FFP_loadproject(std::span(data, size));
  if (!p) return 0;
  if (FFP_effectcount(p) < 1 || FFP_effectcount(p) > static_cast<int>(FFP_MAXEFFECTS)) __builtin_trap();
  for (const char* name : {"Burst", "Step", "Wham1", "Centering", "A"}) {
    FfEffectStructs* s = FFP_createeffects(p, name);
    // A null result is accepted for any name; only a set that was made must hold 1 to
    // FFP_MAXCOMPONENTS components.
    if (s && (s->count < 1 || s->count > FFP_MAXCOMPONENTS)) __builtin_trap();
    // Reached with null too, and each set goes before the project it came from.
    FFP_releaseeffects(s);
  }
  FFP_releaseproject(p);
  return 0;
}
