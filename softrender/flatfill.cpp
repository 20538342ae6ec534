/*
 * Fills untextured triangles into the rows of rastertarget, span by span. The entry points without
 * "clip" in their names test the vertices first: with all three inside they walk the edges by
 * SRAST_fastwalk, otherwise they pass the triangle to the clipped twin, which walks with explicit
 * bounds. The twin is told to try the box rejection only when the first vertex is outside, because
 * a triangle with a vertex inside cannot lie wholly outside. SRAST_walk hands each span to a
 * lambda as row, column and pixel count, and the lambda writes it.
 */
#include "softrender/flatfill.h"

#include <cstring>

#include "core/safediv.h"
#include "render/ddraw/ddraw.h"
#include "softrender/triwalk.h"

namespace {

using Tri = const RasterVertex*;

// The right and bottom edges are exclusive: with clipright 320, x = 319 is inside and x = 320
// sends the triangle to the clipped fill.
bool ff_inside8(Tri p) {
  const RasterTarget& t = rastertarget;
  return p->x >= t.clipleft && p->x < t.clipright && p->y >= t.cliptop && p->y < t.clipbottom;
}

void ff_fill16(std::uint16_t* dst, std::int32_t n, std::uint16_t pixel) {
  for (std::int32_t i = 0; i < n; i++) dst[i] = pixel;
}

// The pixel arrives already converted, so the walk carries x alone and the last two span values go
// unused.
void ff_flat16(Tri a, Tri b, Tri c, std::uint16_t pixel, const SrastWalk& wk) {
  if (!rastertarget.base) return;
  SRAST_walk(a, b, c, SrastCarry::x, false, wk,
             [&](std::int32_t row, std::int32_t col, std::int32_t n, std::int32_t, std::int32_t) {
               ff_fill16(SRAST_row16(row) + col, n, pixel);
             });
}

// Bit 15 marks the colour opaque, and each channel is cut to five bits: 31, 0, 1 gives 0xFC01,
// while a channel of 32 would wrap to 0.
std::uint16_t ff_pack1555(std::int32_t r, std::int32_t g, std::int32_t b) {
  return winPixelFrom1555(static_cast<std::uint16_t>(0x8000 | (r & 0x1F) << 10 | (g & 0x1F) << 5 | (b & 0x1F)));
}

// winPixelFrom1555 of an opaque colour, with the channels' places taken
// from the screen once per triangle: every 16-bit screen format keeps each
// channel's five bits at or above bit 0, so a colour is three shifts.
struct FfPacker {
  // Each shift puts a five-bit value's highest bit on the channel's top bit: a top bit of 10 gives
  // shift 6, so 31 fills bits 6 to 10.
  int r = winredtop - 4, g = wingreentop - 4, b = winbluetop - 4;
  // A shift by a negative count is undefined in C++, so a channel whose top lies below bit 4 sends
  // every colour through winPixelFrom1555 instead.
  bool direct = r >= 0 && g >= 0 && b >= 0;
  std::uint16_t operator()(std::int32_t red, std::int32_t green, std::int32_t blue) const {
    if (!direct) return ff_pack1555(red, green, blue);
    return static_cast<std::uint16_t>((red & 0x1F) << r | (green & 0x1F) << g | (blue & 0x1F) << b);
  }
};

void ff_gouraud16(Tri a, Tri b, Tri c, const SrastWalk& wk) {
  if (!rastertarget.base) return;
  const FfPacker pack;
  SRAST_walk(a, b, c, SrastCarry::rgb, false, wk,
             [&](std::int32_t row, std::int32_t col, std::int32_t n, std::int32_t skip, std::int32_t full) {
               std::uint16_t* dst = SRAST_row16(row) + col;
               // The first callback writes a run of one colour from the span's start, the second a
               // single pixel i; dst therefore has to stay at the span's start.
               SRAST_gouraudspan(
                   n, skip, full,
                   [&](std::int32_t count, std::int32_t r, std::int32_t g, std::int32_t b) {
                     ff_fill16(dst, count, pack(r, g, b));
                   },
                   [&](std::int32_t i, std::int32_t r, std::int32_t g, std::int32_t b) { dst[i] = pack(r, g, b); });
             });
}

}  // namespace

SrastSpanPlan SRAST_spanplan8(std::uintptr_t address, std::int32_t n) {
  if (n <= 0) return {0, 0, 0};
  // From 8 pixels on, at most 3 go to the head, so at least 5 remain and there is always a whole
  // word to write.
  if (n <= 7) return {n, 0, 0};
  // The outer mask turns the 4 of an aligned address into 0. An address ending in binary 01 with n
  // = 12 gives head 3, words 2 and tail 1.
  const std::int32_t head = static_cast<std::int32_t>((4 - (address & 3)) & 3);
  const std::int32_t words = (n - head) / 4;
  return {head, words, n - head - words * 4};
}

void SRAST_fillspan8(std::uint8_t* dst, std::int32_t n, std::uint8_t colour) {
  const SrastSpanPlan plan = SRAST_spanplan8(reinterpret_cast<std::uintptr_t>(dst), n);
  for (std::int32_t i = 0; i < plan.head; i++) *dst++ = colour;
  // The product repeats the byte four times, 0x12 becoming 0x12121212, so the machine's byte order
  // makes no difference.
  const std::uint32_t word = colour * 0x01010101u;
  for (std::int32_t i = 0; i < plan.words; i++, dst += 4) std::memcpy(dst, &word, 4);
  for (std::int32_t i = 0; i < plan.tail; i++) *dst++ = colour;
}

// Built byte by byte, so the pointer needs no alignment; bytes 0x10, 0x20, 0x30, 0 give
// 0x00302010.
std::uint32_t SRAST_colourword(const std::uint8_t* colour) {
  return static_cast<std::uint32_t>(colour[0]) | static_cast<std::uint32_t>(colour[1]) << 8 |
         static_cast<std::uint32_t>(colour[2]) << 16 | static_cast<std::uint32_t>(colour[3]) << 24;
}

void SRAST_flattri8(Tri a, Tri b, Tri c, std::uint8_t colour) {
  if (!ff_inside8(a)) return SRAST_flattri8clip(a, b, c, colour, true);
  if (!ff_inside8(b) || !ff_inside8(c)) return SRAST_flattri8clip(a, b, c, colour, false);
  if (!rastertarget.base) return;
  SRAST_walk(a, b, c, SrastCarry::x, false, SRAST_fastwalk(),
             [&](std::int32_t row, std::int32_t col, std::int32_t n, std::int32_t, std::int32_t) {
               SRAST_fillspan8(SRAST_row8(row) + col, n, colour);
             });
}

void SRAST_flattri8clip(Tri a, Tri b, Tri c, std::uint8_t colour, bool reject) {
  const RasterTarget& t = rastertarget;
  // The view's own left and top edges bound the fill, not column 0 and
  // row 0: a view away from the origin must not be drawn outside.
  const SrastWalk wk{t.cliptop, t.clipbottom, t.clipleft, t.clipright, true, false};
  if (reject && SRAST_rejectbox(a, b, c, {wk.left, wk.top, wk.right, wk.bottom})) return;
  if (!t.base) return;
  SRAST_walk(a, b, c, SrastCarry::x, false, wk,
             [&](std::int32_t row, std::int32_t col, std::int32_t n, std::int32_t, std::int32_t) {
               SRAST_fillspan8(SRAST_row8(row) + col, n, colour);
             });
}

void SRAST_flattri16(Tri a, Tri b, Tri c, const std::uint8_t* colour) {
  if (!SRAST_inside16(a)) return SRAST_flattri16clip(a, b, c, colour, true);
  if (!SRAST_inside16(b) || !SRAST_inside16(c)) return SRAST_flattri16clip(a, b, c, colour, false);
  ff_flat16(a, b, c, winPixelFromRgb(SRAST_colourword(colour)), SRAST_fastwalk());
}

void SRAST_flattri16clip(Tri a, Tri b, Tri c, const std::uint8_t* colour, bool reject) {
  // The same bounds serve the box test and the walk, so a triangle that passes the first is cut to
  // the same rectangle.
  const SrastWalk wk = SRAST_testwalk();
  if (reject && SRAST_rejectbox(a, b, c, {wk.left, wk.top, wk.right, wk.bottom})) return;
  ff_flat16(a, b, c, winPixelFromRgb(SRAST_colourword(colour)), wk);
}

void SRAST_gouraudtri16(RasterVertex* a, RasterVertex* b, RasterVertex* c, const std::uint8_t* ca,
                        const std::uint8_t* cb, const std::uint8_t* cc) {
  if (!SRAST_inside16(a)) return SRAST_gouraudtri16clip(a, b, c, ca, cb, cc, true);
  if (!SRAST_inside16(b) || !SRAST_inside16(c)) return SRAST_gouraudtri16clip(a, b, c, ca, cb, cc, false);
  // The shade fields carry the colours into the edge set-up (the caller's
  // records are written, as its drawing paths expect).
  a->shade = winPixelFromRgb(SRAST_colourword(ca));
  b->shade = winPixelFromRgb(SRAST_colourword(cb));
  c->shade = winPixelFromRgb(SRAST_colourword(cc));
  ff_gouraud16(a, b, c, SRAST_fastwalk());
}

void SRAST_gouraudtri16clip(RasterVertex* a, RasterVertex* b, RasterVertex* c, const std::uint8_t* ca,
                            const std::uint8_t* cb, const std::uint8_t* cc, bool reject) {
  // The shades are stored before the rejection test, so the caller's vertices change even when
  // nothing is drawn.
  a->shade = winPixelFromRgb(SRAST_colourword(ca));
  b->shade = winPixelFromRgb(SRAST_colourword(cb));
  c->shade = winPixelFromRgb(SRAST_colourword(cc));
  const SrastWalk wk = SRAST_testwalk();
  if (reject && SRAST_rejectbox(a, b, c, {wk.left, wk.top, wk.right, wk.bottom})) return;
  ff_gouraud16(a, b, c, wk);
}
