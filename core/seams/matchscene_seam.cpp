#include "core/seams/matchscene_seam.h"

#include "core/seams/sim_seam.h"
#include "render/3d/anim.h"
#include "render/3d/animcache.h"

namespace {
const SpriteBank* resident[3] = {};
}  // namespace

std::int32_t CUE_stub(std::int32_t value) { return value; }

const SpriteBank* GFX_layerfor(std::uint16_t row) {
  const int bank = row >> 8;
  return bank < 3 ? resident[bank] : nullptr;
}

void GFXSEAM_setresident(int bank, const SpriteBank* data) {
  if (bank >= 0 && bank < 3) resident[bank] = data;
}

void JNUM_hook(DisplayObject*, const std::uint8_t*, std::uint8_t*) {}

int GSPR_load(bool alternate) {
  static constexpr AnimSlotSpec kSpecs[4] = {{15000, 9}, {15000, 8}, {15000, 8}, {4000, 0x36}};
  if (!ANIM_init(12, 4, kSpecs, "sprites.dat", 780, animfamilies)) return 0;
  for (std::uint32_t e : {5u, 0u, 4u, 15u}) ANIM_loadbank(e);
  static constexpr std::uint32_t kPlain[3] = {8, 9, 16}, kAlternate[3] = {17, 18, 19};
  for (std::uint32_t e : alternate ? kAlternate : kPlain) ANIM_loadbank(e);
  for (std::uint32_t e : {20u, 21u, 22u}) ANIM_loadbank(e);
  return 1;
}
