// The software program's drawing of the shared primitive packets: the
// packets the screen objects of every program emit (pictures, text, sprite
// frames, lines, flat and shaded quads, the triangle lists of the scene)
// are drawn here straight into the locked frame buffer (`rastertarget`)
// with the software fills, where the other programs turn them into
// vertices for their display driver.
//
// - Textured quads whose corners make an upright rectangle, and sprites,
//   are copied from their texture page scaled to their screen rectangle
//   (texel centres sampled), clipped to the clip rectangle; any page size
//   and format of the texture manager is read (16-bit pages as the screen's
//   pixels, 8-bit pages as palette indexes), a keyed page's key texels are
//   skipped, and a quad marked translucent (flag 0x10) is mixed half and
//   half with the frame. Other textured quads and triangles go through the
//   textured triangle fills when their page is a whole 256 x 256 page.
// - The shaded textured quads (the sprites' shadows) darken a 16-bit frame
//   under their texels with the shadow fill. A see-through triangle list
//   (flag 0x10: a figure's shadow) darkens the pixels it covers once, its
//   overlapping triangles making no darker patches.
// - Into an 8-bit frame buffer 16-bit texels and every colour go through
//   the palette's colour table (SWR_colourindex).
// - A packet with a position beyond the 16-bit range of the fills, an
//   unknown type or a page that is gone draws nothing.
// Game thread only.
#pragma once

#include <cstdint>

struct PrimPacket;

void SWPK_draw(const PrimPacket* packet);
// Packets drawn and refused since the last reset (tests, diagnostics).
struct SwpkCounts {
  std::uint32_t drawn = 0;
  std::uint32_t refused = 0;
};
SwpkCounts SWPK_counts();
void SWPK_resetcounts();
