// The row walk that every triangle fill of softrender/ shares: set-up,
// then for each row the span from the left edge's x to the right edge's x,
// cut to the fill's bounds, handed to the fill's span routine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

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
