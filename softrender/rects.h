// 16-bit rectangle fills: one colour, or a four-corner Gouraud gradient.
// Points are {x, y} (i16): p0 gives the left x and top y, p1 the right x
// and p2 the bottom y (right and bottom exclusive); p3 is not read. The
// rectangle goes through SRAST_cliprect; a rectangle of width or height 0
// (or less) draws nothing.
//
// The gradient runs from the top-left (c0), top-right (c1), bottom-right
// (c2) and bottom-left (c3) colours, each a pointer to red, green and blue
// bytes, and is spread over the visible part of the rectangle: clipping
// does not move it. The last row and column reach (n - 1) / n of the way
// to the far colours. Pixels are packed straight from the 8-bit channels
// into the screen's 5-6-5 or 5-5-5 layout.
#pragma once

#include <cstdint>

#include "softrender/lines.h"

void SRAST_flatrect16(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                      const RasterPoint16* p3, std::uint32_t colour);
void SRAST_gouraudrect16(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                         const RasterPoint16* p3, const std::uint8_t* c0, const std::uint8_t* c1,
                         const std::uint8_t* c2, const std::uint8_t* c3);
// Packs 8-bit channels into the screen's 16-bit layout.
std::uint16_t SRAST_packrgb16(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
