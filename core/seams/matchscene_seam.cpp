/*
 * Picks one of three resident sprite banks by the row's high byte, so row 300 uses bank 1.
 */
#include "core/seams/matchscene_seam.h"

namespace {
const SpriteBank* resident[3] = {};
}  // namespace

std::int32_t CUE_stub(std::int32_t value) { return value; }

const SpriteBank* GFX_layerfor(std::uint16_t row) {
  const int bank = row >> 8;
  // Rows from 768 up would index past the table.
  return bank < 3 ? resident[bank] : nullptr;
}

void GFXSEAM_setresident(int bank, const SpriteBank* data) {
  if (bank >= 0 && bank < 3) resident[bank] = data;
}

void JNUM_hook(DisplayObject*, const std::uint8_t*, std::uint8_t*) {}
