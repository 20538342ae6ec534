// The row walk that every triangle fill of softrender/ shares: set-up,
// then for each row the span from the left edge's x to the right edge's x,
// cut to the fill's bounds, handed to the fill's span routine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/safediv.h"
#include "softrender/raster.h"

// The rows and columns a fill may draw, and how its edges start.
struct SrastWalk {
  std::int32_t top, bottom;  // rows [top, bottom) are drawn; the walk stops at bottom
  std::int32_t left, right;  // columns [left, right)
  bool fromrow0;             // edges start at row 0 (the row-0 twins)
  bool inclusive;            // spans from the first column whose centre the left edge reaches
                             // to the last column before the right edge, both ends inclusive
};

// The fast paths' bounds: only the columns [0, right) are clamped (which
// changes nothing for a triangle inside the fill's test rectangle).
inline SrastWalk SRAST_fastwalk() {
  return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0,
          rastertarget.clipright, false, false};
}
// The 16-bit twins' bounds: the clip rectangle and the surface.
inline SrastWalk SRAST_testwalk() {
  const SrastBounds b = SRAST_bounds();
  return {b.top, b.bottom, b.left, b.right, false, false};
}

// span(row, first column, count, columns skipped at the left of the span,
// whole span length) for each row with something to draw.
template <class Span>
void SRAST_walk(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, SrastCarry carry,
                bool gradients, const SrastWalk& wk, Span&& span) {
  std::int32_t row = 0;
  if (!SRAST_setuptri(a, b, c, carry, wk.fromrow0, gradients, &row)) return;
  for (; row < wk.bottom; ++row) {
    if (row >= wk.top) {
      const std::int64_t xl = srastedges.left.x, xr = srastedges.right.x;
      const std::int32_t s0 = static_cast<std::int32_t>(wk.inclusive ? (xl + 0xFFFF) >> 16 : xl >> 16);
      const std::int32_t e0 = static_cast<std::int32_t>(wk.inclusive ? ((xr - 1) >> 16) + 1 : xr >> 16);
      const std::int32_t lo = std::max(s0, wk.left), hi = std::min(e0, wk.right);
      if (hi > lo) span(row, lo, hi - lo, lo - s0, e0 - s0);
    }
    if (!SRAST_nextrow(carry, wk.fromrow0)) return;
  }
}

// One span of the Gouraud fills from the two sides' 5-bit colour levels:
// fill(n, red, green, blue) when both ends agree, else put(i, red, green,
// blue) for each of the n pixels, stepping over the whole span (full
// pixels, `skip` of them left of the first drawn) so a clipped span keeps
// the colours of the unclipped one.
template <class Fill, class Put>
void SRAST_gouraudspan(std::int32_t n, std::int32_t skip, std::int32_t full, Fill&& fill, Put&& put) {
  const SrastSide& l = srastedges.left;
  const SrastSide& r = srastedges.right;
  const std::int32_t lc[3] = {(l.r >> 16) & 0x1F, (l.g >> 16) & 0x1F, (l.b >> 16) & 0x1F};
  const std::int32_t rc[3] = {(r.r >> 16) & 0x1F, (r.g >> 16) & 0x1F, (r.b >> 16) & 0x1F};
  if (lc[0] == rc[0] && lc[1] == rc[1] && lc[2] == rc[2]) return fill(n, lc[0], lc[1], lc[2]);
  std::int32_t step[3], level[3];
  for (int k = 0; k < 3; k++) {
    step[k] = SAFE_div((rc[k] - lc[k]) * 65536, full);
    level[k] = lc[k] * 65536 + skip * step[k];
  }
  for (std::int32_t i = 0; i < n; i++) {
    put(i, level[0] >> 16, level[1] >> 16, level[2] >> 16);
    for (int k = 0; k < 3; k++) level[k] += step[k];
  }
}
