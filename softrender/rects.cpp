/*
 * Fills axis-aligned rectangles on the 16-bit surface with one colour or a blend of four corner
 * colours. Both fills clip through rc_clip first and draw nothing when it fails, so the row writes
 * need no tests of their own.
 */
#include "softrender/rects.h"

#include "core/safediv.h"
#include "render/ddraw/ddraw.h"
#include "softrender/raster.h"
#include "softrender/sprites.h"

namespace {

inline std::uint16_t rc_pack(bool x565, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Red 255, green 128 and blue 8 give 0xFC01 here and 0x7E01 in the 5-5-5 form. Bits above the
  // low eight are masked off, not clamped.
  if (x565) return static_cast<std::uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | (b & 0xF8) >> 3);
  return static_cast<std::uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | (b & 0xF8) >> 3);
}

// The rectangle clipped; false when nothing is left.
bool rc_clip(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2, ClipBox* box) {
  if (!rastertarget.base) return false;
  *box = {p0->x, p0->y, p1->x, p2->y};
  // Needed only as an argument for SRAST_cliprect; its clipped values are not read afterwards.
  SourceBox src{0, 0, box->x1 - box->x0, box->y1 - box->y0};
  if (src.width <= 0 || src.height <= 0) return false;
  return SRAST_cliprect(box, &src) == 0 && box->x1 > box->x0 && box->y1 > box->y0;
}

}  // namespace

std::uint16_t SRAST_packrgb16(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return rc_pack(wingreenmask == 0x07E0, r, g, b);
}

void SRAST_flatrect16(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                      const RasterPoint16*, std::uint32_t colour) {
  ClipBox box;
  if (!rc_clip(p0, p1, p2, &box)) return;
  const std::uint16_t pixel = winPixelFromRgb(colour);
  for (std::int32_t y = box.y0; y < box.y1; y++) {
    std::uint16_t* row = SRAST_row16(y);
    for (std::int32_t x = box.x0; x < box.x1; x++) row[x] = pixel;
  }
}

void SRAST_gouraudrect16(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                         const RasterPoint16*, const std::uint8_t* c0, const std::uint8_t* c1,
                         const std::uint8_t* c2, const std::uint8_t* c3) {
  ClipBox box;
  if (!rc_clip(p0, p1, p2, &box)) return;
  const bool x565 = wingreenmask == 0x07E0;
  // Gets only the clipped bounds, so the corner colours are laid over what clipping has left.
  SRAST_gradientbox(box.x0, box.y0, box.x1, box.y1, c0, c1, c2, c3,
                    [x565](std::int32_t y, std::int32_t x, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
                      SRAST_row16(y)[x] = rc_pack(x565, r, g, b);
                    });
}
