/*
 * Draws sprites from raw packets into the shared rastertarget. Each public blit picks one of three
 * templates, which decodes the packet through SRAST_readsprite, gets its texture page, clips the
 * rectangle and then copies it row by row. Opaque or keyed drawing is a template parameter, so
 * that choice is settled at compile time. SRAST_writesprite stores what SRAST_readsprite loads,
 * and the two must keep the same byte offsets.
 */
#include "softrender/sprites.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/safediv.h"
#include "render/ddraw/ddraw.h"
#include "softrender/raster.h"

namespace {

// Joins two bytes, low byte first, so the packet needs no alignment; the cast restores the sign,
// FF FF giving -1. The caller must have checked that at + 1 lies inside p.
std::int16_t sp_i16(std::span<const std::uint8_t> p, std::size_t at) {
  return static_cast<std::int16_t>(p[at] | p[at + 1] << 8);
}
void sp_put16(std::span<std::uint8_t> p, std::size_t at, std::int32_t v) {
  p[at] = static_cast<std::uint8_t>(v);
  p[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// One-to-one blits read only inside the sprite's own rectangle, which
// must lie in its page.
bool sp_inpage(const SpritePacketFields& s, const char* who) {
  // The sums are computed as int, so u = 200 with width 56 ends exactly at 256 and passes, while
  // width 57 is refused. The sign tests are needed because a negative size would pass the sums.
  if (s.width >= 0 && s.height >= 0 && s.u + s.width <= 256 && s.v + s.height <= 256) return true;
  errorf("%s - sprite %d x %d at texel (%d, %d) does not fit its page", who, s.width, s.height, s.u, s.v);
  return false;
}

template <bool Keyed>
void sp_onetoone8(std::span<const std::uint8_t> packet, const char* who) {
  SpritePacketFields s;
  if (!SRAST_readsprite(packet, &s) || !sp_inpage(s, who) || !rastertarget.base) return;
  const std::uint8_t* page = SRAST_page(s.page, 1);
  if (!page) return;
  const std::int32_t cr = rastertarget.clipright, cb = rastertarget.clipbottom;
  // These two blits subtract the packet's offsets where every other blit
  // adds them; the sprite banks drawn in 8 bits are made for it.
  std::int32_t X = s.x - s.xoffset, Y = s.y - s.yoffset, W = s.width, H = s.height;
  if (Y + H < 0 || Y >= cb || X + W < 0 || X >= cr) return;
  if (Y + H >= cb) H -= Y + H - cb;
  if (X + W >= cr) W -= X + W - cr;
  std::int32_t u = s.u, v = s.v;
  // Y is negative here, so subtracting it moves down the source and adding it shortens the sprite:
  // Y = -4, H = 16, v = 10 become Y = 0, H = 12, v = 14.
  if (Y < 0) {
    v -= Y;
    H += Y;
    Y = 0;
  }
  if (X < 0) {
    u -= X;
    W += X;
    X = 0;
  }
  for (std::int32_t r = 0; r < H; r++) {
    const std::uint8_t* src = page + (v + r) * 256 + u;
    std::uint8_t* dst = SRAST_row8(Y + r) + X;
    if constexpr (Keyed) {
      for (std::int32_t i = 0; i < W; i++)
        if (src[i] != 0) dst[i] = src[i];
    } else {
      SRAST_copyrow8(dst, src, W);
    }
  }
}

template <bool Keyed>
void sp_onetoone16(std::span<const std::uint8_t> packet, const char* who) {
  SpritePacketFields s;
  if (!SRAST_readsprite(packet, &s) || !sp_inpage(s, who) || !rastertarget.base) return;
  const auto* page = reinterpret_cast<const std::uint16_t*>(SRAST_page(s.page, 2));
  if (!page) return;
  const std::int32_t X = s.x + s.xoffset, Y = s.y + s.yoffset;
  ClipBox dest{X, Y, X + s.width, Y + s.height};
  SourceBox src{s.u, s.v, s.width, s.height};
  // Clipping shifts src by as much as dest, so both rectangles still start at matching pixels; src
  // then gives the size to copy.
  if (SRAST_cliprect(&dest, &src) != 0) return;
  const std::uint16_t key = winKeyColour();
  for (std::int32_t r = 0; r < src.height; r++) {
    const std::uint16_t* from = page + (src.v + r) * 256 + src.u;
    std::uint16_t* to = SRAST_row16(dest.y0 + r) + dest.x0;
    if constexpr (Keyed) {
      for (std::int32_t i = 0; i < src.width; i++)
        if (from[i] != key) to[i] = from[i];
    } else if (src.width > 0) {
      std::memcpy(to, from, static_cast<std::size_t>(src.width) * 2);
    }
  }
}

template <class Px, bool Keyed>
void sp_scaled(std::span<const std::uint8_t> packet) {
  SpritePacketFields s;
  if (!SRAST_readsprite(packet, &s) || !rastertarget.base) return;
  const std::int32_t sx = s.xscale, sy = s.yscale;
  if (sx == 0 || sy == 0) return;
  const Px* page = reinterpret_cast<const Px*>(SRAST_page(s.page, sizeof(Px)));
  if (!page) return;
  // Floors, as arithmetic shifts of the 8.8 products.
  std::int32_t X = s.x + ((s.xoffset * sx) >> 8), Y = s.y + ((s.yoffset * sy) >> 8);
  std::int32_t W = (s.width * sx) >> 8, H = (s.height * sy) >> 8;
  // The texel steps keep eight fraction bits.
  std::uint32_t du = static_cast<std::uint32_t>(SAFE_div(65536, sx) * 256);
  // Both steps are 16.16 texels per screen pixel: scale 256 gives 256 * 256 = 65536, one texel,
  // and scale 512 gives 128 * 256 = 32768, half a texel.
  std::uint32_t dv = static_cast<std::uint32_t>(SAFE_div(65536, sy) * 256);
  const std::int32_t cr = rastertarget.clipright, cb = rastertarget.clipbottom;
  if (Y + H < 0 || Y >= cb || X + W < 0 || X >= cr) return;
  std::uint32_t U = static_cast<std::uint32_t>(s.u) << 16, V = static_cast<std::uint32_t>(s.v) << 16;
  if (Y + H >= cb) H -= Y + H - cb;
  if (X + W >= cr) W -= X + W - cr;
  if (X < 0) {
    W += X;
    // Skips the texels of the columns cut off at the left, so the visible part keeps its place in
    // the picture: X = -6 at scale 512 skips 6 * 32768, three texels.
    U += static_cast<std::uint32_t>(-X) * du;
    X = 0;
  }
  if (Y < 0) {
    H += Y;
    V += static_cast<std::uint32_t>(-Y) * dv;
    Y = 0;
  }
  // W is the clipped width by now, so mirroring reverses just the texels still in view: at scale
  // 256, ten texels with four cut off at the left start at texel 9 and run down to 4. The negated
  // step relies on unsigned wraparound.
  if (s.flags & 1) {
    U += static_cast<std::uint32_t>(W - 1) * du;
    du = 0u - du;
  }
  if (s.flags & 2) {
    V += static_cast<std::uint32_t>(H - 1) * dv;
    dv = 0u - dv;
  }
  const Px key = sizeof(Px) == 1 ? Px{0} : static_cast<Px>(winKeyColour());
  for (std::int32_t r = 0; r < H; r++, V += dv) {
    // Only bits 16 to 23 of the position pick the row, so it wraps within 256, and overflow of the
    // 32-bit sum does not change the result.
    const Px* row = page + ((V >> 16) & 0xFF) * 256;
    Px* dst;
    if constexpr (sizeof(Px) == 1) dst = SRAST_row8(Y + r) + X;
    else dst = SRAST_row16(Y + r) + X;
    std::uint32_t u = U;
    for (std::int32_t i = 0; i < W; i++, u += du) {
      const Px t = row[(u >> 16) & 0xFF];
      if (!Keyed || t != key) dst[i] = t;
    }
  }
}

}  // namespace

bool SRAST_readsprite(std::span<const std::uint8_t> p, SpritePacketFields* out) {
  if (p.size() < SRAST_SPRITEPACKET) return false;
  out->flags = p[1];
  out->page = static_cast<std::uint16_t>(sp_i16(p, 12));
  out->x = sp_i16(p, 16);
  out->y = sp_i16(p, 18);
  out->u = p[20];
  out->v = p[21];
  out->width = sp_i16(p, 22);
  out->height = sp_i16(p, 24);
  out->xoffset = sp_i16(p, 28);
  out->yoffset = sp_i16(p, 30);
  out->xscale = sp_i16(p, 34);
  out->yscale = sp_i16(p, 36);
  return true;
}

void SRAST_writesprite(std::span<std::uint8_t> p, const SpritePacketFields& f) {
  if (p.size() < SRAST_SPRITEPACKET) return;
  p[1] = f.flags;
  sp_put16(p, 12, f.page);
  sp_put16(p, 16, f.x);
  sp_put16(p, 18, f.y);
  p[20] = f.u;
  p[21] = f.v;
  sp_put16(p, 22, f.width);
  sp_put16(p, 24, f.height);
  sp_put16(p, 28, f.xoffset);
  sp_put16(p, 30, f.yoffset);
  sp_put16(p, 34, f.xscale);
  sp_put16(p, 36, f.yscale);
}

int SRAST_cliprect(ClipBox* d, SourceBox* s) {
  const RasterTarget& t = rastertarget;
  const std::int32_t right = std::min<std::int32_t>(t.width, t.clipright);
  const std::int32_t bottom = std::min<std::int32_t>(t.height, t.clipbottom);
  // A box that only touches the clip rectangle gets past this test and ends up empty, which the
  // last line reports as 1. Both boxes may already be changed when 1 is returned.
  if (d->x0 > right || d->x1 < t.clipleft || d->y0 > bottom || d->y1 < t.cliptop) return 1;
  if (d->x0 < t.clipleft) {
    s->u += t.clipleft - d->x0;
    s->width -= t.clipleft - d->x0;
    d->x0 = t.clipleft;
  }
  if (d->y0 < t.cliptop) {
    s->v += t.cliptop - d->y0;
    s->height -= t.cliptop - d->y0;
    d->y0 = t.cliptop;
  }
  if (d->x1 > right) {
    s->width -= d->x1 - right;
    d->x1 = right;
  }
  if (d->y1 > bottom) {
    s->height -= d->y1 - bottom;
    d->y1 = bottom;
  }
  return d->x0 != d->x1 && d->y0 != d->y1 ? 0 : 1;
}

void SRAST_copyrow8(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n) {
  if (n <= 0) return;
  // The outer mask turns a distance of 4 into 0 for an aligned dst. With dst & 3 = 1 and n = 10,
  // three bytes go first, then one word, then three bytes.
  const std::int32_t head =
      std::min<std::int32_t>(n, static_cast<std::int32_t>((4 - (reinterpret_cast<std::uintptr_t>(dst) & 3)) & 3));
  for (std::int32_t i = 0; i < head; i++) *dst++ = *src++;
  n -= head;
  for (; n >= 4; n -= 4, dst += 4, src += 4) std::memcpy(dst, src, 4);
  for (; n > 0; n--) *dst++ = *src++;
}

void SRAST_sprite8(std::span<const std::uint8_t> p) { sp_onetoone8<false>(p, "SRAST_sprite8"); }
void SRAST_keyedsprite8(std::span<const std::uint8_t> p) { sp_onetoone8<true>(p, "SRAST_keyedsprite8"); }
void SRAST_scaledsprite8(std::span<const std::uint8_t> p) { sp_scaled<std::uint8_t, false>(p); }
void SRAST_keyedscaledsprite8(std::span<const std::uint8_t> p) { sp_scaled<std::uint8_t, true>(p); }
void SRAST_sprite16(std::span<const std::uint8_t> p) { sp_onetoone16<false>(p, "SRAST_sprite16"); }
void SRAST_keyedsprite16(std::span<const std::uint8_t> p) { sp_onetoone16<true>(p, "SRAST_keyedsprite16"); }
void SRAST_scaledsprite16(std::span<const std::uint8_t> p) { sp_scaled<std::uint16_t, false>(p); }
void SRAST_keyedscaledsprite16(std::span<const std::uint8_t> p) { sp_scaled<std::uint16_t, true>(p); }
