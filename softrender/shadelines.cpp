/*
 * Draws colour-graded lines into the 8-bit and 16-bit frame buffers. One walker advances three
 * 16.16 channel levels alongside the shared line stepper and hands each position to a plot
 * callback, which packs the pixel and, except in the unclipped 8-bit form, tests it against the
 * bounds. The drawing routines do nothing while the target has no base address.
 */
#include "softrender/shadelines.h"

#include "core/safediv.h"
#include "softrender/lines.h"
#include "softrender/raster.h"
#include "softrender/rects.h"
#include "softrender/swcolour.h"

namespace {

bool sl_inside8(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < rastertarget.clipright && y >= 0 && y < rastertarget.clipbottom;
}

bool sl_inside16(std::int64_t x, std::int64_t y) {
  const SrastBounds b = SRAST_bounds();
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// Steps the line and its colour; plot(x, y, red, green, blue) per write.
template <class Plot>
void sl_walk(const ShadedLineRecord* l, Plot&& plot) {
  // The + 1 counts pixels rather than distance, so n is at least 1 and the division below has a
  // non-zero divisor.
  const std::int64_t dx = (l->x0 < l->x1 ? l->x1 - l->x0 : l->x0 - l->x1) + 1;
  const std::int64_t dy = (l->y0 < l->y1 ? l->y1 - l->y0 : l->y0 - l->y1) + 1;
  const std::int32_t n = static_cast<std::int32_t>(dx > dy ? dx : dy);
  // For n = 4 this is 16384, so a channel going from 0 to 255 gains 4177920 per callback and reads
  // 0, 63, 127, 191.
  const std::int32_t r = SAFE_div(65536, n);
  std::int32_t level[3], step[3];
  for (int k = 0; k < 3; k++) {
    level[k] = l->first[k] << 16;
    step[k] = (l->second[k] - l->first[k]) * r;
  }
  SRAST_linestep(l->x0, l->y0, l->x1, l->y1, [&](std::int64_t x, std::int64_t y) {
    plot(x, y, static_cast<std::uint32_t>(level[0] >> 16), static_cast<std::uint32_t>(level[1] >> 16),
         static_cast<std::uint32_t>(level[2] >> 16));
    for (int k = 0; k < 3; k++) level[k] += step[k];
  });
}

}  // namespace

void SWR_gouraudline8(const ShadedLineRecord* l) {
  // With both ends inside the rectangle, the pixels between them are inside too, so one test per
  // end replaces a test per pixel.
  if (!sl_inside8(l->x0, l->y0) || !sl_inside8(l->x1, l->y1)) return SWR_gouraudline8clip(l);
  if (!rastertarget.base) return;
  sl_walk(l, [](std::int64_t x, std::int64_t y, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    SRAST_row8(static_cast<std::int32_t>(y))[x] = SWR_colourindex(r, g, b);
  });
}

void SWR_gouraudline8clip(const ShadedLineRecord* l) {
  if (!rastertarget.base) return;
  sl_walk(l, [](std::int64_t x, std::int64_t y, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    if (sl_inside8(x, y)) SRAST_row8(static_cast<std::int32_t>(y))[x] = SWR_colourindex(r, g, b);
  });
}

void SWR_gouraudline16(const ShadedLineRecord* l) {
  if (!rastertarget.base) return;
  sl_walk(l, [](std::int64_t x, std::int64_t y, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    if (sl_inside16(x, y)) SRAST_row16(static_cast<std::int32_t>(y))[x] = SRAST_packrgb16(r, g, b);
  });
}

// Any depth other than 16 takes the 8-bit form.
void SWR_gouraudline(const ShadedLineRecord* l) {
  if (rastertarget.depth == 16) SWR_gouraudline16(l);
  else SWR_gouraudline8(l);
}
