/*
 * Fills triangles in an 8-bit frame buffer, either shading between three colours or darkening what
 * is already there through a mask page. Both fills hand a lambda to SRAST_walk, which calls it
 * with the row, column and length of each span, while texture positions come from the shared
 * srastedges. The unclipped entry points test the vertices and pass the triangle to their clipped
 * twins when one lies outside; the twins try a bounding-box reject and then walk with limits.
 */
#include "softrender/swtri8.h"

#include <algorithm>

#include "core/safediv.h"
#include "render/ddraw/ddraw.h"
#include "softrender/flatfill.h"
#include "softrender/swcolour.h"
#include "softrender/triwalk.h"

namespace {

using Tri = const RasterVertex*;

// A 5-bit level widened to 8 bits for the colour lookup.
inline std::uint32_t st_widen(std::int32_t level5) {
  // Repeating the top bits makes the ends meet: level 31 gives 248 | 7 = 255, level 16 gives 128 |
  // 4 = 132.
  const std::uint32_t l = static_cast<std::uint32_t>(level5) & 0x1F;
  return l << 3 | l >> 2;
}

inline std::uint8_t st_index(std::int32_t r, std::int32_t g, std::int32_t b) {
  return SWR_colourindex(st_widen(r), st_widen(g), st_widen(b));
}

// Must run before st_gouraud8, which gets no colours except through the vertices.
void st_shade(RasterVertex* a, RasterVertex* b, RasterVertex* c, const std::uint8_t* ca, const std::uint8_t* cb,
              const std::uint8_t* cc) {
  a->shade = winPixelFromRgb(SRAST_colourword(ca));
  b->shade = winPixelFromRgb(SRAST_colourword(cb));
  c->shade = winPixelFromRgb(SRAST_colourword(cc));
}

void st_gouraud8(Tri a, Tri b, Tri c, const SrastWalk& wk) {
  if (!rastertarget.base) return;
  SRAST_walk(a, b, c, SrastCarry::rgb, false, wk,
             [&](std::int32_t row, std::int32_t col, std::int32_t n, std::int32_t skip, std::int32_t full) {
               std::uint8_t* dst = SRAST_row8(row) + col;
               SRAST_gouraudspan(
                   n, skip, full,
                   [&](std::int32_t count, std::int32_t r, std::int32_t g, std::int32_t b) {
                     SRAST_fillspan8(dst, count, st_index(r, g, b));
                   },
                   [&](std::int32_t i, std::int32_t r, std::int32_t g, std::int32_t b) { dst[i] = st_index(r, g, b); });
             });
}

bool st_inside8(Tri p) {
  return p->x >= 0 && p->x < rastertarget.clipright && p->y >= 0 && p->y < rastertarget.clipbottom;
}

void st_overlay(Tri a, Tri b, Tri c, std::uint16_t page, const std::uint8_t* shade, const SrastWalk& wk) {
  const std::uint8_t* mask = SRAST_page(page, 1);
  if (!mask || !rastertarget.base) return;
  SRAST_walk(a, b, c, SrastCarry::uv, true, wk,
             [&](std::int32_t row, std::int32_t col, std::int32_t n, std::int32_t skip, std::int32_t) {
               const std::uint32_t du = static_cast<std::uint32_t>(srastedges.dudx);
               const std::uint32_t dv = static_cast<std::uint32_t>(srastedges.dvdx);
               // Unsigned arithmetic lets the coordinates wrap without undefined overflow.
               std::uint32_t u = static_cast<std::uint32_t>(srastedges.u) + static_cast<std::uint32_t>(skip) * du;
               std::uint32_t v = static_cast<std::uint32_t>(srastedges.v) + static_cast<std::uint32_t>(skip) * dv;
               std::uint8_t* dst = SRAST_row8(row) + col;
               for (std::int32_t i = 0; i < n; i++) {
                 // The whole part of v picks the row and that of u the column: v 3 and u 5 read
                 // byte 0x0305.
                 if (mask[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)] != 0) dst[i] = shade[dst[i]];
                 u += du;
                 v += dv;
               }
             });
}

// The darkening row of an overlay level; null draws nothing.
const std::uint8_t* st_overlayrow(std::uint32_t level) { return level < 8 ? SWR_shaderow(level) : nullptr; }

}  // namespace

void SWR_gouraudtri8(RasterVertex* a, RasterVertex* b, RasterVertex* c, const std::uint8_t* ca,
                     const std::uint8_t* cb, const std::uint8_t* cc) {
  // The twin converts the colours itself, so nothing is stored before this test.
  if (!SRAST_inside16(a) || !SRAST_inside16(b) || !SRAST_inside16(c)) return SWR_gouraudtri8clip(a, b, c, ca, cb, cc);
  st_shade(a, b, c, ca, cb, cc);
  st_gouraud8(a, b, c, SRAST_fastwalk());
}

void SWR_gouraudtri8clip(RasterVertex* a, RasterVertex* b, RasterVertex* c, const std::uint8_t* ca,
                         const std::uint8_t* cb, const std::uint8_t* cc) {
  st_shade(a, b, c, ca, cb, cc);
  const SrastWalk wk = SRAST_testwalk();
  // The shade fields are already written when the triangle is rejected here.
  if (SRAST_rejectbox(a, b, c, {wk.left, wk.top, wk.right, wk.bottom})) return;
  st_gouraud8(a, b, c, wk);
}

void SWR_filloverlay(Tri a, Tri b, Tri c, std::uint16_t maskpage, std::uint32_t level) {
  const std::uint8_t* shade = st_overlayrow(level);
  if (!shade) return;
  if (!st_inside8(a) || !st_inside8(b) || !st_inside8(c)) return SWR_filloverlayclip(a, b, c, maskpage, level);
  st_overlay(a, b, c, maskpage, shade, SRAST_fastwalk());
}

void SWR_filloverlayclip(Tri a, Tri b, Tri c, std::uint16_t maskpage, std::uint32_t level) {
  const std::uint8_t* shade = st_overlayrow(level);
  if (!shade) return;
  const RasterTarget& t = rastertarget;
  if (SRAST_rejectbox(a, b, c, {0, 0, t.clipright, t.clipbottom})) return;
  // The walk limits run top, bottom, left, right, unlike the reject box, which runs left, top,
  // right, bottom.
  st_overlay(a, b, c, maskpage, shade, {0, t.clipbottom, 0, t.clipright, true, false});
}
