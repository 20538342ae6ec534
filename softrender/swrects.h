// Rectangle fills that only the software program has: one colour and a
// four-corner gradient for 8-bit frame buffers, and two darkening fills
// that rewrite the pixels already there (SWR_halverect16 for 16 bits,
// SWR_shaderect8 for 8 bits).
//
// Corners p0 top-left, p1 top-right, p2 bottom-right, p3 bottom-left
// ({x, y}, i16). Height p3.y - p0.y and width p1.x - p0.x; nothing is drawn
// when either is 0 or less. The rectangle is cut to the clip rectangle
// (itself inside the surface): a rectangle left of or above it loses the
// columns or rows outside, keeping its right and bottom edges.
//
// SWR_gouraudrect8 takes the height as |p3.y - p0.y| and a negative width
// as a mirrored rectangle (p0 and p1 exchanged with their colours, p3's row
// as the bottom); its gradient, like the 16-bit one, is spread over the
// visible part.
#pragma once

#include <cstdint>

#include "softrender/lines.h"

// colour: red, green, blue in bytes 0, 1, 2; SWR_colourindex of it is
// written, computed once.
void SWR_flatrect8(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                   const RasterPoint16* p3, std::uint32_t colour);
// c0..c3: red, green, blue bytes of the top-left, top-right, bottom-right
// and bottom-left corners.
void SWR_gouraudrect8(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                      const RasterPoint16* p3, const std::uint8_t* c0, const std::uint8_t* c1,
                      const std::uint8_t* c2, const std::uint8_t* c3);
// Each channel of every pixel halved.
void SWR_halverect16(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                     const RasterPoint16* p3);
// Every pixel through shade row `level` (low byte; 16 is the identity). A
// level past the table's 32 rows draws nothing.
void SWR_shaderect8(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                    const RasterPoint16* p3, std::uint32_t level);

// How an 8-bit rectangle row of n bytes at `address` is written: single
// bytes up to a 4-byte boundary (at most n), then 32-bit words while at
// least 4 bytes remain, then the rest singly.
struct SwrRowPlan {
  std::int32_t head, words, tail;
};
SwrRowPlan SWR_rowplan8(std::uintptr_t address, std::int32_t n);
// The halving of one 16-bit pixel on this screen.
std::uint16_t SWR_halvepixel(std::uint16_t pixel);
