// Untextured triangle fills: one colour into 8-bit and 16-bit frame
// buffers, and Gouraud shading into 16-bit ones, each with its clipped
// twin. Three vertices in any order, then the colour.
//
// - SRAST_flattri8 writes long spans as aligned 32-bit words. It and its
//   twin keep to the clip rectangle on all four sides (a view that does
//   not start at the origin is not drawn over on its left or above it).
// - SRAST_flattri16 takes a pointer to the colour bytes red, green, blue
//   and one more, converted once per triangle with winPixelFromRgb.
// - SRAST_gouraudtri16 takes one such pointer per vertex, in argument
//   order, and first stores each converted colour in its vertex's shade
//   field (the vertices are written). Shading runs in 5-5-5 space with the
//   top bit set, so it never yields the key colour; the last pixel of a
//   span reaches (n - 1) / n of the way to the right edge's colour.
// Colour pointers must hold four bytes.
#pragma once

#include <cstdint>

#include "softrender/raster.h"

void SRAST_flattri8(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint8_t colour);
void SRAST_flattri8clip(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint8_t colour,
                        bool reject);
void SRAST_flattri16(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, const std::uint8_t* colour);
void SRAST_flattri16clip(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                         const std::uint8_t* colour, bool reject);
void SRAST_gouraudtri16(RasterVertex* a, RasterVertex* b, RasterVertex* c, const std::uint8_t* ca,
                        const std::uint8_t* cb, const std::uint8_t* cc);
void SRAST_gouraudtri16clip(RasterVertex* a, RasterVertex* b, RasterVertex* c, const std::uint8_t* ca,
                            const std::uint8_t* cb, const std::uint8_t* cc, bool reject);

// How an 8-bit span of n pixels at `address` is written: single bytes up
// to a 4-byte boundary, 32-bit words, then the last bytes. Spans of 1 to 7
// pixels are written byte by byte (all in head).
struct SrastSpanPlan {
  std::int32_t head, words, tail;
};
SrastSpanPlan SRAST_spanplan8(std::uintptr_t address, std::int32_t n);
// Fills n bytes at dst with the colour by that plan.
void SRAST_fillspan8(std::uint8_t* dst, std::int32_t n, std::uint8_t colour);
// The 32-bit colour word at a pointer to red, green, blue and one more.
std::uint32_t SRAST_colourword(const std::uint8_t* colour);
