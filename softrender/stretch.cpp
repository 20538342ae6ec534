/*
 * Copies a rectangle between two pixel buffers, sampling one source pixel for each destination
 * pixel. The working entry points go to st_stretch, which checks both rectangles with st_fits
 * before touching memory and then steps through rows and columns with whole-number quotients and
 * carried remainders. Buffers are plain bytes, and the pixel type gives the element size. No state
 * is kept between calls.
 */
#include "softrender/stretch.h"

#include <cstring>

#include "core/debug.h"
#include "core/safediv.h"

namespace {

// Whether the rectangle's pixels lie inside the buffer.
bool st_fits(const BlitRect& r, std::int32_t pitch, std::size_t bytes, std::int32_t px) {
  if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || pitch < 0) return false;
  if (r.width == 0 || r.height == 0) return true;
  const std::int64_t rowend = (static_cast<std::int64_t>(r.x) + r.width) * px;
  if (rowend > pitch) return false;
  // The last row needs only its used bytes, not a full pitch: a 16-bit 8x4 rectangle at (0, 0)
  // with pitch 20 needs 3 * 20 + 16 = 76 bytes.
  return static_cast<std::int64_t>(r.y + r.height - 1) * pitch + rowend <= static_cast<std::int64_t>(bytes);
}

template <class Px>
void st_stretch(const char* who, const BlitRect& s, std::int32_t sp, std::span<const std::uint8_t> sb,
                const BlitRect& d, std::int32_t dp, std::span<std::uint8_t> db, bool keyed, Px key) {
  const std::int32_t px = sizeof(Px);
  if (!st_fits(s, sp, sb.size(), px) || !st_fits(d, dp, db.size(), px)) {
    errorf("%s - a rectangle lies outside its buffer (source %d,%d %dx%d, destination %d,%d %dx%d)", who, s.x, s.y,
           s.width, s.height, d.x, d.y, d.width, d.height);
    return;
  }
  // Must stay ahead of the divisions, whose divisors are the destination's sides.
  if (d.width == 0 || d.height == 0 || s.width == 0 || s.height == 0) return;
  const std::uint32_t dw = static_cast<std::uint32_t>(d.width), dh = static_cast<std::uint32_t>(d.height);
  const std::uint32_t qx = SAFE_udiv(s.width, dw), rx = SAFE_umod(s.width, dw);
  const std::uint32_t qy = SAFE_udiv(s.height, dh), ry = SAFE_umod(s.height, dh);
  std::uint32_t srow = s.y + qy / 2, ey = ry / 2;
  for (std::int32_t r = 0; r < d.height; r++) {
    const std::uint8_t* from = sb.data() + static_cast<std::size_t>(srow) * sp;
    std::uint8_t* to = db.data() + static_cast<std::size_t>(d.y + r) * dp + static_cast<std::size_t>(d.x) * px;
    // At equal widths qx is 1 and rx is 0, so stepping would pick the same columns; memcpy needs
    // the two rows not to overlap.
    if (!keyed && s.width == d.width) {
      std::memcpy(to, from + static_cast<std::size_t>(s.x) * px, static_cast<std::size_t>(d.width) * px);
    } else {
      // Stepping starts half a step in, and the remainder carries one extra column whenever it
      // reaches dw. Ten columns into four give qx = 2, rx = 2 and columns 1, 3, 6, 8; two into
      // five give 0, 0, 1, 1, 1. The offset from s.x stays below the source's width.
      std::uint32_t col = s.x + qx / 2, ex = rx / 2;
      for (std::int32_t i = 0; i < d.width; i++) {
        Px p;
        std::memcpy(&p, from + static_cast<std::size_t>(col) * px, px);
        if (!keyed || p != key) std::memcpy(to + static_cast<std::size_t>(i) * px, &p, px);
        col += qx;
        ex += rx;
        if (ex >= dw) {
          col++;
          ex -= dw;
        }
      }
    }
    srow += qy;
    ey += ry;
    if (ey >= dh) {
      srow++;
      ey -= dh;
    }
  }
}

}  // namespace

void SRAST_stretch8(const BlitRect& s, std::int32_t sp, std::span<const std::uint8_t> sb, const BlitRect& d,
                    std::int32_t dp, std::span<std::uint8_t> db) {
  st_stretch<std::uint8_t>("SRAST_stretch8", s, sp, sb, d, dp, db, false, 0);
}
void SRAST_stretch16(const BlitRect& s, std::int32_t sp, std::span<const std::uint8_t> sb, const BlitRect& d,
                     std::int32_t dp, std::span<std::uint8_t> db) {
  st_stretch<std::uint16_t>("SRAST_stretch16", s, sp, sb, d, dp, db, false, 0);
}
void SRAST_keyedstretch8(const BlitRect& s, std::int32_t sp, std::span<const std::uint8_t> sb, const BlitRect& d,
                         std::int32_t dp, std::span<std::uint8_t> db, std::uint8_t key) {
  st_stretch<std::uint8_t>("SRAST_keyedstretch8", s, sp, sb, d, dp, db, true, key);
}
void SRAST_keyedstretch16(const BlitRect& s, std::int32_t sp, std::span<const std::uint8_t> sb, const BlitRect& d,
                          std::int32_t dp, std::span<std::uint8_t> db) {
  st_stretch<std::uint16_t>("SRAST_keyedstretch16", s, sp, sb, d, dp, db, true, 0);
}
// Takes the parameters of the unkeyed blits, so it can stand where one of them is called through a
// pointer.
void SRAST_nostretch(const BlitRect&, std::int32_t, std::span<const std::uint8_t>, const BlitRect&, std::int32_t,
                     std::span<std::uint8_t>) {}
