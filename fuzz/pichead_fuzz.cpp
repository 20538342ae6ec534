// The small match pictures' header: for every depth set the cosmetic
// displays allow, a header that is accepted describes pixels and palette
// that lie inside the entry.
#include <cstddef>
#include <cstdint>
#include <span>

#include "match/pichead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> entry(data, size);
  const std::uint32_t sets[3] = {PICH_DEPTH(8) | PICH_DEPTH(16), PICH_DEPTH(1) | PICH_DEPTH(2) | PICH_DEPTH(4) | PICH_DEPTH(8),
                                 PICH_DEPTH(4) | PICH_DEPTH(8) | PICH_DEPTH(16)};
  for (std::uint32_t depths : sets)
    for (bool palette : {false, true}) {
      PictureHeader h;
      if (!PICH_read(entry, depths, palette, "fuzz", &h)) continue;
      unsigned sum = 0;
      for (std::uint8_t b : h.pixels) sum += b;
      for (std::uint8_t b : h.palette) sum += b;
      if (h.pixels.size() != PICH_rowbytes(h.width, h.bits) * h.height) __builtin_trap();
      (void)sum;
    }
  return 0;
}
