/*
 * Draws single-colour lines by giving SRAST_linestep a lambda that writes one pixel. The stepping
 * stays within the rectangle spanned by the two end points, so a line with both ends inside needs
 * no test per pixel; any other line goes to the clipped twin, which tests every pixel. Coordinates
 * are widened to 64 bits, so the differences of far-apart 32-bit points do not overflow.
 */
#include "softrender/lines.h"

#include "render/ddraw/ddraw.h"
#include "softrender/raster.h"

namespace {

bool ln_inside8(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < rastertarget.clipright && y >= 0 && y < rastertarget.clipbottom;
}

bool ln_inside16(std::int64_t x, std::int64_t y) {
  const SrastBounds b = SRAST_bounds();
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

}  // namespace

// Every line steps by SRAST_linestep: the first pixel is written twice and
// the far end point never, as every outline of the game is drawn.
void SRAST_line8(const RasterPoint16* a, const RasterPoint16* b, std::uint8_t colour) {
  if (!ln_inside8(a->x, a->y) || !ln_inside8(b->x, b->y)) return SRAST_line8clip(a, b, colour);
  if (!rastertarget.base) return;
  SRAST_linestep(a->x, a->y, b->x, b->y, [&](std::int64_t x, std::int64_t y) {
    SRAST_row8(static_cast<std::int32_t>(y))[x] = colour;
  });
}

// Skipping single pixels, instead of moving the end points to the edge, keeps the visible part on
// the same pixels as the unclipped line.
void SRAST_line8clip(const RasterPoint16* a, const RasterPoint16* b, std::uint8_t colour) {
  if (!rastertarget.base) return;
  SRAST_linestep(a->x, a->y, b->x, b->y, [&](std::int64_t x, std::int64_t y) {
    if (ln_inside8(x, y)) SRAST_row8(static_cast<std::int32_t>(y))[x] = colour;
  });
}

void SRAST_line16(const RasterPoint32* a, const RasterPoint32* b, std::uint32_t colour) {
  if (!ln_inside16(a->x, a->y) || !ln_inside16(b->x, b->y)) return SRAST_line16clip(a, b, colour);
  if (!rastertarget.base) return;
  // Converted once here, since the colour is the same for the whole line.
  const std::uint16_t pixel = winPixelFromRgb(colour);
  SRAST_linestep(a->x, a->y, b->x, b->y, [&](std::int64_t x, std::int64_t y) {
    SRAST_row16(static_cast<std::int32_t>(y))[x] = pixel;
  });
}

void SRAST_line16clip(const RasterPoint32* a, const RasterPoint32* b, std::uint32_t colour) {
  if (!rastertarget.base) return;
  const std::uint16_t pixel = winPixelFromRgb(colour);
  SRAST_linestep(a->x, a->y, b->x, b->y, [&](std::int64_t x, std::int64_t y) {
    if (ln_inside16(x, y)) SRAST_row16(static_cast<std::int32_t>(y))[x] = pixel;
  });
}

const RasterPoint16* SRAST_noline(const RasterPoint16* a, const RasterPoint16*, std::uint8_t) { return a; }
