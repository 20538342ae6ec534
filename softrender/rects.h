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

#include "core/safediv.h"
#include "softrender/lines.h"

void SRAST_flatrect16(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                      const RasterPoint16* p3, std::uint32_t colour);
void SRAST_gouraudrect16(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                         const RasterPoint16* p3, const std::uint8_t* c0, const std::uint8_t* c1,
                         const std::uint8_t* c2, const std::uint8_t* c3);
// The four-corner gradient over the columns [x0, x1) and rows [y0, y1) (both
// spans at least 1): put(row, column, red, green, blue) with 8-bit
// channels, the last row and column (n - 1) / n of the way.
template <class Put>
void SRAST_gradientbox(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, const std::uint8_t* c0,
                       const std::uint8_t* c1, const std::uint8_t* c2, const std::uint8_t* c3, Put&& put) {
  const std::int32_t W = x1 - x0, H = y1 - y0;
  std::int32_t left[3], right[3], dleft[3], dright[3];
  for (int k = 0; k < 3; k++) {
    left[k] = c0[k] << 16;
    right[k] = c1[k] << 16;
    dleft[k] = SAFE_div((c3[k] - c0[k]) * 65536, H);
    dright[k] = SAFE_div((c2[k] - c1[k]) * 65536, H);
  }
  for (std::int32_t y = y0; y < y1; y++) {
    std::int32_t level[3], step[3];
    for (int k = 0; k < 3; k++) {
      level[k] = left[k];
      step[k] = SAFE_div(right[k] - left[k], W);
    }
    for (std::int32_t x = x0; x < x1; x++) {
      put(y, x, static_cast<std::uint32_t>(level[0] >> 16), static_cast<std::uint32_t>(level[1] >> 16),
          static_cast<std::uint32_t>(level[2] >> 16));
      for (int k = 0; k < 3; k++) level[k] += step[k];
    }
    for (int k = 0; k < 3; k++) {
      left[k] += dleft[k];
      right[k] += dright[k];
    }
  }
}
// Packs 8-bit channels into the screen's 16-bit layout.
std::uint16_t SRAST_packrgb16(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
