// Affine texture-mapped triangle fills: opaque and keyed for 8-bit and
// 16-bit frame buffers, and a 16-bit shadow fill that halves the frame
// buffer under every non-transparent texel. Each takes three vertices in
// any order and a texture page (see raster.h); u and v wrap within the
// page. The fast routine draws directly when every vertex lies inside its
// test rectangle and otherwise calls its clipped twin, telling it whether
// the bounding-box reject is still to be tried.
//
// - 8-bit: texel 0 is the keyed fill's transparent texel. The clipped twins
//   start the edges at row 0. SRAST_texturetri8 tests the clip rectangle;
//   its twin rejects against it too, but covers from the first column
//   whose centre the left edge reaches to the last before the right edge.
//   SRAST_keyedtri8 tests only column 0, row 0, clipright and clipbottom
//   (a view not at the origin does not stop it left of or above the view).
// - 16-bit: the key colour is winKeyColour(); the twins walk every row
//   from the top vertex and draw only inside the clip rectangle.
#pragma once

#include <cstdint>

#include "softrender/raster.h"

void SRAST_texturetri8(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page);
void SRAST_texturetri8clip(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page,
                           bool reject);
void SRAST_keyedtri8(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page);
void SRAST_keyedtri8clip(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page,
                         bool reject);
void SRAST_texturetri16(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page);
void SRAST_texturetri16clip(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page,
                            bool reject);
void SRAST_keyedtri16(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page);
void SRAST_keyedtri16clip(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page,
                          bool reject);
void SRAST_shadowtri16(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page);
void SRAST_shadowtri16clip(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page,
                           bool reject);

// The shadow fill's darkening of one screen pixel: each channel halved,
// the key colour left as it is.
std::uint16_t SRAST_shadowpixel(std::uint16_t pixel);
