/*
 * Fills axis-aligned rectangles in the locked frame buffer: flat, shaded through a table and
 * colour-blended for 8-bit frames, halved for 16-bit ones. Each fill first cuts its corners to the
 * clip rectangle and draws nothing when no area is left. The flat and shaded fills then write each
 * row through swr_row8, which follows the split worked out by SWR_rowplan8.
 */
#include "softrender/swrects.h"

#include <algorithm>
#include <cstring>

#include "core/safediv.h"
#include "render/ddraw/ddraw.h"
#include "softrender/raster.h"
#include "softrender/rects.h"
#include "softrender/swcolour.h"

namespace {

struct SwrBox {
  std::int32_t x0, y0, x1, y1;
};

// Cuts [left, right) x [top, bottom) to the clip rectangle; false when
// nothing is left.
bool swr_clip(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, SwrBox* box) {
  // An empty or reversed rectangle is refused here, before clipping, so callers that accept
  // mirrored corners must put them in order first.
  if (!rastertarget.base || right <= left || bottom <= top) return false;
  const SrastBounds b = SRAST_bounds();
  box->x0 = std::max(left, b.left);
  box->y0 = std::max(top, b.top);
  box->x1 = std::min(right, b.right);
  box->y1 = std::min(bottom, b.bottom);
  return box->x1 > box->x0 && box->y1 > box->y0;
}

// Takes left and top from p0, right from p1 and bottom from p3.
bool swr_box(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p3, SwrBox* box) {
  return swr_clip(p0->x, p0->y, p1->x, p3->y, box);
}

// Writes one 8-bit row by the row plan: byte(p) gives the new value of a
// byte.
template <class Byte>
void swr_row8(std::uint8_t* dst, std::int32_t n, Byte&& byte) {
  const SwrRowPlan plan = SWR_rowplan8(reinterpret_cast<std::uintptr_t>(dst), n);
  for (std::int32_t i = 0; i < plan.head; i++, dst++) *dst = byte(*dst);
  // The four bytes are changed in a local copy, so the frame buffer is read and written a word at
  // a time at aligned addresses.
  for (std::int32_t i = 0; i < plan.words; i++, dst += 4) {
    std::uint8_t w[4];
    std::memcpy(w, dst, 4);
    for (std::uint8_t& x : w) x = byte(x);
    std::memcpy(dst, w, 4);
  }
  for (std::int32_t i = 0; i < plan.tail; i++, dst++) *dst = byte(*dst);
}

}  // namespace

SwrRowPlan SWR_rowplan8(std::uintptr_t address, std::int32_t n) {
  if (n <= 0) return {0, 0, 0};
  // Bytes up to the next multiple of four, but no more than the row has. An address ending in 3
  // with n = 10 gives head 1, words 2 and tail 1.
  const std::int32_t head = std::min(static_cast<std::int32_t>((4 - (address & 3)) & 3), n);
  const std::int32_t words = (n - head) / 4;
  return {head, words, n - head - words * 4};
}

std::uint16_t SWR_halvepixel(std::uint16_t p) {
  // The mask clears the bit that each channel's shift pushes into the channel below. In 5-6-5,
  // 0xFFFF shifts to 0x7FFF and is masked to 0x7BEF.
  return static_cast<std::uint16_t>((p >> 1) & (wingreenmask == 0x07E0 ? 0x7BEF : 0xBDEF));
}

void SWR_flatrect8(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16*, const RasterPoint16* p3,
                   std::uint32_t colour) {
  SwrBox box;
  if (!swr_box(p0, p1, p3, &box)) return;
  // The colour carries red in its low byte. It is looked up once, as the whole rectangle shares
  // one index.
  const std::uint8_t index = SWR_colourindex(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  for (std::int32_t y = box.y0; y < box.y1; y++)
    swr_row8(SRAST_row8(y) + box.x0, box.x1 - box.x0, [index](std::uint8_t) { return index; });
}

void SWR_shaderect8(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16*, const RasterPoint16* p3,
                    std::uint32_t level) {
  // The table maps each old palette index to its shaded one; without a table nothing is drawn.
  const std::uint8_t* row = SWR_shaderow(level & 0xFF);
  SwrBox box;
  if (!row || !swr_box(p0, p1, p3, &box)) return;
  for (std::int32_t y = box.y0; y < box.y1; y++)
    swr_row8(SRAST_row8(y) + box.x0, box.x1 - box.x0, [row](std::uint8_t p) { return row[p]; });
}

void SWR_halverect16(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16*,
                     const RasterPoint16* p3) {
  SwrBox box;
  if (!swr_box(p0, p1, p3, &box)) return;
  for (std::int32_t y = box.y0; y < box.y1; y++) {
    std::uint16_t* row = SRAST_row16(y);
    for (std::int32_t x = box.x0; x < box.x1; x++) row[x] = SWR_halvepixel(row[x]);
  }
}

void SWR_gouraudrect8(const RasterPoint16* p0, const RasterPoint16* p1, const RasterPoint16* p2,
                      const RasterPoint16* p3, const std::uint8_t* c0, const std::uint8_t* c1,
                      const std::uint8_t* c2, const std::uint8_t* c3) {
  const std::int32_t height = p3->y > p0->y ? p3->y - p0->y : p0->y - p3->y;
  std::int32_t width = p1->x - p0->x;
  const RasterPoint16* bottom = p2;
  if (width < 0) {
    // A mirrored rectangle: its left side is p1's, its bottom p3's row.
    width = -width;
    std::swap(p0, p1);
    std::swap(c0, c1);
    std::swap(c2, c3);
    bottom = p3;
  }
  // The smaller row is the top, so a rectangle given bottom up still has ascending bounds for
  // swr_clip.
  const std::int32_t top = std::min<std::int32_t>(p0->y, bottom->y);
  SwrBox box;
  if (height <= 0 || width <= 0 || !swr_clip(p0->x, top, p0->x + width, top + height, &box)) return;
  SRAST_gradientbox(box.x0, box.y0, box.x1, box.y1, c0, c1, c2, c3,
                    [](std::int32_t y, std::int32_t x, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
                      // The blend runs on the channels and each pixel is looked up afterwards,
                      // since neighbouring palette indexes need not be similar colours.
                      SRAST_row8(y)[x] = SWR_colourindex(r, g, b);
                    });
}
