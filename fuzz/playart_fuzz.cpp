// The play art as a thumbnail draws it: a shared glyph block, a formation
// art and a play art record from outside. Every glyph, table and record
// read stays inside its bytes and every pixel inside the bitmap.
//
// Input: byte 0 flags (bit 0 labels, bit 1 flipped, bits 2-4 a receiver
// symbol, bits 5-6 cut the formation art short), byte 1 {bits 0-1 side,
// bits 2-6 play art length}, 28 bytes of formation art, 28 of play art,
// then the block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/debug.h"
#include "match/playart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    DEBUG_setsink(nullptr);
    return true;
  }();
  (void)quiet;
  if (size < 58) return 0;
  const std::uint8_t flags = data[0];
  const std::span<const std::uint8_t> formation(data + 2, 28 - ((flags >> 5) & 3) * 2);
  const std::span<const std::uint8_t> art(data + 30, std::min<std::size_t>(28, (data[1] >> 2) & 31));
  const std::span<const std::uint8_t> block(data + 58, size - 58);
  PART_reset();
  PART_setlabels(flags & 1);
  PART_setsymbol(0, static_cast<std::uint8_t>((flags >> 2) & 7));
  PART_setglyphs(block);
  for (int t = 0; t < PART_TABLES; t++) (void)PART_glyph(t, data[1]);
  // A bitmap just as large as its pixels: any write past it would show.
  std::vector<std::uint8_t> pixels(PART_THUMBWIDTH / 2 * PART_THUMBHEIGHT);
  const PartBitmap bitmap{pixels, PART_THUMBWIDTH, PART_THUMBHEIGHT};
  if (flags & 2)
    PART_drawflipped(bitmap, formation, art, data[1] & 3);
  else
    PART_draw(bitmap, formation, art, data[1] & 3);
  PART_reset();
  return 0;
}
