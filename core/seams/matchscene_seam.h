// Stand-in: the match presentation's scene services that the 3D objects,
// the animation banks and the sprites call (the match flow is not built
// yet): the cue hook, the resident sprite banks and the sprite frame
// hook.
#pragma once

#include <cstdint>

struct DisplayObject;
struct SpriteBank;

// Returns its argument (the animation's cue command).
std::int32_t CUE_stub(std::int32_t value);

// The resident sprite bank of a row: rows 0-255 bank 0, 256-511 bank 1,
// 512-767 bank 2; null for any other row or a bank not set.
const SpriteBank* GFX_layerfor(std::uint16_t row);
// Sets resident bank 0, 1 or 2 (the match presentation loads them at match
// start); null clears it.
void GFXSEAM_setresident(int bank, const SpriteBank* data);

// The hook after a sprite frame is decoded and before its texture is
// filled; does nothing.
void JNUM_hook(DisplayObject* object, const std::uint8_t* record, std::uint8_t* pixels);
