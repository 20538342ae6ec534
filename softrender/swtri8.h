// Triangle fills that only the software program has, both for 8-bit
// (palette) frame buffers.
//
// - SWR_gouraudtri8 shades between three colours (pointers to red, green,
//   blue and one more byte), first storing each converted colour in its
//   vertex's shade field (the vertices are written), as SRAST_gouraudtri16
//   does. Shading runs in 5-bit levels per channel; every pixel, in the
//   fast routine and the clipped twin alike, is the palette entry nearest
//   the interpolated colour: SWR_colourindex of the levels widened to 8
//   bits. A span whose two ends agree is one index written n times.
// - SWR_filloverlay darkens the pixels already in the frame buffer under
//   every texel of a mask page that is not 0, through shade row `level`
//   (0-7). Level 8 (or more) draws nothing. Affine mapping as the textured
//   fills; u and v wrap within the page.
#pragma once

#include <cstdint>

#include "softrender/raster.h"

void SWR_gouraudtri8(RasterVertex* a, RasterVertex* b, RasterVertex* c, const std::uint8_t* ca,
                     const std::uint8_t* cb, const std::uint8_t* cc);
// Walks every row and pixel against the clip rectangle and the surface.
void SWR_gouraudtri8clip(RasterVertex* a, RasterVertex* b, RasterVertex* c, const std::uint8_t* ca,
                         const std::uint8_t* cb, const std::uint8_t* cc);

// Fast when every vertex lies in [0, clipright) x [0, clipbottom).
void SWR_filloverlay(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t maskpage,
                     std::uint32_t level);
// Edges start at row 0; spans are clamped to [0, clipright) with u and v
// advanced over the skipped columns.
void SWR_filloverlayclip(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                         std::uint16_t maskpage, std::uint32_t level);
