/*
 * Precomputes the nearest palette index for 4096 coarse colours, so that fills look a colour up
 * instead of searching the palette, and hands out shade rows.
 */
#include "softrender/swcolour.h"

#include "render/images/palette.h"

std::array<std::uint8_t, 4096> PAL_colourindex{};

void SWV_buildrgb444(std::span<const std::uint8_t, 768> palette) {
  for (std::uint32_t i = 0; i < 4096; i++) {
    // Entry 0xABC stands for the channels 0xA0, 0xB0 and 0xC0.
    const std::uint8_t colour[3] = {static_cast<std::uint8_t>(((i >> 8) & 0x0F) << 4),
                                    static_cast<std::uint8_t>(i & 0xF0),
                                    static_cast<std::uint8_t>((i << 4) & 0xFF)};
    PAL_colourindex[i] = PAL_nearest(colour, palette);
  }
}

void SWV_resetrgb444() { PAL_colourindex.fill(0); }

const std::uint8_t* SWR_shaderow(std::uint32_t level) {
  if (level >= static_cast<std::uint32_t>(PAL_LEVELS)) return nullptr;
  return shadetables.index[level];
}
