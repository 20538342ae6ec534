/*
 * Draws one primitive packet at a time into the frame buffer that the shared `rastertarget`
 * describes, so the target must be set up before the call. SWPK_draw picks the packet's layout
 * from its type, turns away positions the fills cannot take and hands the corners to a helper.
 * Upright rectangles and sprites are written pixel by pixel here; other shapes go to the triangle
 * and line fills. The helpers choose between the 8-bit and 16-bit paths by `rastertarget.depth`.
 * Two counters and the shadow mask are the state kept between calls.
 */
#include "softrender/swpacket.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <span>
#include <vector>

#include "render/images/palobject.h"
#include "render/images/pixformat.h"
#include "render/prim.h"
#include "render/textures/texman.h"
#include "softrender/flatfill.h"
#include "softrender/lines.h"
#include "softrender/raster.h"
#include "softrender/rects.h"
#include "softrender/swcolour.h"
#include "softrender/swrects.h"
#include "softrender/swtri8.h"
#include "softrender/texfill.h"

namespace {

SwpkCounts swpkcounts;

// Two accepted positions differ by at most 31998, so both a position and the distance between two
// of them fit in a signed 16-bit number. swpk_line relies on this when it narrows its points.
constexpr std::int32_t kSwpkLimit = 16000;  // pixels either side of the origin

// A 16.16 position to the pixel whose centre it reaches.
std::int32_t swpk_pixel(std::int32_t fixed) { return static_cast<std::int32_t>((static_cast<std::int64_t>(fixed) + 0x8000) >> 16); }
bool swpk_inrange(std::int32_t pixel) { return pixel > -kSwpkLimit && pixel < kSwpkLimit; }

// The 8-bit channels of a pixel of a direct format.
std::uint32_t swpk_channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask has no set bit, so the search below would run past the width of the word.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) shift++;
  const std::uint32_t top = mask >> shift;
  const std::uint32_t v = (pixel & mask) >> shift;
  // Stretches the channel so that its largest value becomes 255. With mask 0x07E0 the shift is 5
  // and the top 63, so a channel value of 32 gives 32 * 255 / 63 = 129.
  return top ? v * 255 / top : 0;
}

// Both pixels are halved before they are added, so no channel can carry into its neighbour. In a
// 5-6-5 format two white pixels give 0x7BEF + 0x7BEF = 0xF7DE, slightly darker than white because
// the low bits are dropped.
std::uint16_t swpk_blend16(std::uint16_t a, std::uint16_t b) {
  return static_cast<std::uint16_t>(SWR_halvepixel(a) + SWR_halvepixel(b));
}

// The frame-buffer value of a colour.
std::uint32_t swpk_value(const PrimColour& c) {
  if (rastertarget.depth == 8) return SWR_colourindex(c.r, c.g, c.b);
  return SRAST_packrgb16(c.r, c.g, c.b);
}

// A texture page as the copies read it.
struct SwpkPage {
  const std::uint8_t* pixels = nullptr;
  std::size_t bytes = 0;
  // Width and height count texels; pitch and texel count bytes.
  std::int32_t width = 0, height = 0, pitch = 0, texel = 0;
  const PixelFormat* format = nullptr;
  bool keyed = false;
  // Held in the page's own pixel format and compared before any conversion to the screen's format.
  std::uint32_t key = 0;
};

// Fills `out` from a texture slot. `out->pixels` is set only after every check has passed, and it
// points into the page's own storage, so the result must not outlive the page.
bool swpk_page(std::uint16_t slot, SwpkPage* out) {
  const TexPage* p = TEX_page(slot);
  if (!p || !p->pixels) return false;
  const std::span<std::uint8_t> px = TEX_pagepixels(slot);
  if (p->format.bits != 8 && p->format.bits != 16) return false;
  out->texel = static_cast<std::int32_t>(p->format.bits / 8);
  out->width = static_cast<std::int32_t>(p->width);
  out->height = static_cast<std::int32_t>(p->height);
  out->pitch = out->width * out->texel;
  // Rows are taken as tightly packed. This check lets swpk_texel index any u, v inside the page
  // without testing the size again.
  if (px.size() < static_cast<std::size_t>(out->pitch) * static_cast<std::size_t>(out->height)) return false;
  out->pixels = px.data();
  out->bytes = px.size();
  out->format = &p->format;
  out->keyed = (p->format.flags & PIXF_KEYED) != 0;
  out->key = p->format.key;
  return true;
}

// The frame-buffer value of one texel; false for a key texel.
bool swpk_texel(const SwpkPage& pg, std::int32_t u, std::int32_t v, std::uint32_t* out) {
  const std::uint8_t* at = pg.pixels + static_cast<std::size_t>(v) * static_cast<std::size_t>(pg.pitch) +
                           static_cast<std::size_t>(u) * static_cast<std::size_t>(pg.texel);
  // The two bytes are joined low byte first, which also avoids a 16-bit read through a byte
  // pointer.
  std::uint32_t t = pg.texel == 2 ? static_cast<std::uint32_t>(at[0] | at[1] << 8) : at[0];
  if (pg.keyed && t == pg.key) return false;
  if (pg.texel == 2) {
    // Into a 16-bit frame the texel goes unchanged; for an 8-bit one it is split by the page's
    // masks and looked up as a colour.
    if (rastertarget.depth == 16) {
      *out = t;
    } else {
      *out = SWR_colourindex(swpk_channel(t, pg.format->redmask), swpk_channel(t, pg.format->greenmask),
                             swpk_channel(t, pg.format->bluemask));
    }
    return true;
  }
  if (rastertarget.depth == 8) {
    *out = t;
    return true;
  }
  // An 8-bit page into a 16-bit frame buffer: its colour from its palette.
  const ColourTable* table = PIXF_getpalette(pg.format->palette);
  const std::size_t stride = table ? (table->entrybits + 7) / 8 : 0;
  // Without a usable palette entry the texel is skipped just like a key texel. The size test
  // covers the whole entry, since the table may hold fewer bytes than its count suggests.
  if (!table || stride < 3 || t >= table->count || table->entries.size() < stride * (static_cast<std::size_t>(t) + 1))
    return false;
  // Palette entries are stored blue first, hence the reversed order when packing.
  const std::uint8_t* c = table->entries.data() + stride * t;
  *out = SRAST_packrgb16(c[2], c[1], c[0]);
  return true;
}

// The texel column (or row) for destination step i of n across [a, b) in
// texels; a > b runs backwards (mirrored).
std::int32_t swpk_sample(std::int32_t a, std::int32_t b, std::int32_t i, std::int32_t n) {
  // Samples at the centre of each destination step. Stretching [0, 4) over 8 pixels gives 0 for
  // step 0 (1 * 4 / 16) and 3 for step 7 (15 * 4 / 16). Mirrored, from 4 to 0, step 0 gives 4 - 1
  // - 0 = 3 and step 7 gives 0, so the same texels appear in reverse. n must be above zero.
  const std::int64_t span = b >= a ? b - a : a - b;
  const std::int64_t off = ((2 * static_cast<std::int64_t>(i) + 1) * span) / (2 * static_cast<std::int64_t>(n));
  return static_cast<std::int32_t>(b >= a ? a + off : a - 1 - off);
}

// Copies the page's texels [u0, u1) x [v0, v1) onto the screen rectangle
// [x0, x1) x [y0, y1).
void swpk_copy(std::uint16_t slot, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t u0,
               std::int32_t v0, std::int32_t u1, std::int32_t v1, bool translucent) {
  const RasterTarget& rt = rastertarget;
  // Empty rectangles leave here uncounted. This also keeps w and h above zero for the division in
  // swpk_sample.
  if (!rt.base || x1 <= x0 || y1 <= y0 || u0 == u1 || v0 == v1) return;
  SwpkPage pg;
  if (!swpk_page(slot, &pg)) {
    swpkcounts.refused++;
    return;
  }
  // Only the loop bounds are clipped. Sampling still uses the unclipped x0, y0, w and h, so a
  // picture partly off screen is cut and not squeezed into the visible part.
  const std::int32_t cx0 = std::max<std::int32_t>(x0, rt.clipleft), cx1 = std::min<std::int32_t>(x1, rt.clipright);
  const std::int32_t cy0 = std::max<std::int32_t>(y0, rt.cliptop), cy1 = std::min<std::int32_t>(y1, rt.clipbottom);
  const std::int32_t w = x1 - x0, h = y1 - y0;
  for (std::int32_t y = cy0; y < cy1; y++) {
    const std::int32_t v = swpk_sample(v0, v1, y - y0, h);
    // Texels outside the page are left out; they neither wrap nor repeat the edge.
    if (v < 0 || v >= pg.height) continue;
    std::uint8_t* row = rt.base + static_cast<std::ptrdiff_t>(y) * rt.pitch;
    for (std::int32_t x = cx0; x < cx1; x++) {
      const std::int32_t u = swpk_sample(u0, u1, x - x0, w);
      if (u < 0 || u >= pg.width) continue;
      std::uint32_t value;
      if (!swpk_texel(pg, u, v, &value)) continue;
      if (rt.depth == 16) {
        auto* d = reinterpret_cast<std::uint16_t*>(row) + x;
        *d = translucent ? swpk_blend16(*d, static_cast<std::uint16_t>(value)) : static_cast<std::uint16_t>(value);
      } else {
        row[x] = static_cast<std::uint8_t>(value);
      }
    }
  }
  // Counts an accepted copy even when clipping or key texels left no pixel to write.
  swpkcounts.drawn++;
}

// A rectangle of one colour; `half` mixes it half and half with the frame.
void swpk_rect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t value, bool half) {
  const RasterTarget& rt = rastertarget;
  if (!rt.base) return;
  // A quad may list its corners from right to left or bottom to top. The loops need ascending
  // bounds; right and bottom edges are excluded, so touching rectangles do not overlap.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const std::int32_t cx0 = std::max<std::int32_t>(x0, rt.clipleft), cx1 = std::min<std::int32_t>(x1, rt.clipright);
  const std::int32_t cy0 = std::max<std::int32_t>(y0, rt.cliptop), cy1 = std::min<std::int32_t>(y1, rt.clipbottom);
  for (std::int32_t y = cy0; y < cy1; y++) {
    std::uint8_t* row = rt.base + static_cast<std::ptrdiff_t>(y) * rt.pitch;
    for (std::int32_t x = cx0; x < cx1; x++) {
      if (rt.depth == 16) {
        auto* d = reinterpret_cast<std::uint16_t*>(row) + x;
        *d = half ? swpk_blend16(*d, static_cast<std::uint16_t>(value)) : static_cast<std::uint16_t>(value);
      } else if (half) {
        // Palette indexes cannot be averaged, so the pixel is replaced through a shade table
        // instead and `value` plays no part. Only when there is no table is the plain value
        // written.
        const std::uint8_t* shade = SWR_shaderow(8);
        row[x] = shade ? shade[row[x]] : static_cast<std::uint8_t>(value);
      } else {
        row[x] = static_cast<std::uint8_t>(value);
      }
    }
  }
}

// Texel coordinates are clamped to 0..255 because the triangle fills work on 256 x 256 pages; a
// right edge given as 256 becomes 255.
RasterVertex swpk_vertex(std::int32_t x, std::int32_t y, std::int32_t u = 0, std::int32_t v = 0) {
  return SRAST_vertex(swpk_pixel(x), swpk_pixel(y), std::clamp(u, 0, 255), std::clamp(v, 0, 255));
}

// Tests the rounded pixels that the fills will receive, not the raw 16.16 values. The fills clip
// to the screen, but their arithmetic needs positions in this range.
bool swpk_pointsok(const PrimPoint* p, int n) {
  for (int i = 0; i < n; i++)
    if (!swpk_inrange(swpk_pixel(p[i].x)) || !swpk_inrange(swpk_pixel(p[i].y))) return false;
  return true;
}
bool swpk_pointsok(const PrimTexPoint* p, int n) {
  for (int i = 0; i < n; i++)
    if (!swpk_inrange(swpk_pixel(p[i].x)) || !swpk_inrange(swpk_pixel(p[i].y))) return false;
  return true;
}

// The colour fills take their colour as bytes in the order red, green, blue, with a fourth byte
// set to zero here.
void swpk_colourbytes(const PrimColour& c, std::uint8_t out[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = 0;
}

// The caller must have passed the corners through swpk_pointsok; the same holds for
// swpk_gouraudtri and swpk_line.
void swpk_flattri(const PrimPoint& a, const PrimPoint& b, const PrimPoint& c, const PrimColour& colour) {
  const RasterVertex va = swpk_vertex(a.x, a.y), vb = swpk_vertex(b.x, b.y), vc = swpk_vertex(c.x, c.y);
  std::uint8_t rgb[4];
  swpk_colourbytes(colour, rgb);
  if (rastertarget.depth == 16)
    SRAST_flattri16(&va, &vb, &vc, rgb);
  else
    SRAST_flattri8(&va, &vb, &vc, SWR_colourindexof(rgb));
}

void swpk_gouraudtri(const PrimPoint& a, const PrimPoint& b, const PrimPoint& c, const PrimColour& ca,
                     const PrimColour& cb, const PrimColour& cc) {
  RasterVertex va = swpk_vertex(a.x, a.y), vb = swpk_vertex(b.x, b.y), vc = swpk_vertex(c.x, c.y);
  std::uint8_t ra[4], rb[4], rc[4];
  swpk_colourbytes(ca, ra);
  swpk_colourbytes(cb, rb);
  swpk_colourbytes(cc, rc);
  if (rastertarget.depth == 16)
    SRAST_gouraudtri16(&va, &vb, &vc, ra, rb, rc);
  else
    SWR_gouraudtri8(&va, &vb, &vc, ra, rb, rc);
}

void swpk_line(const PrimPoint& a, const PrimPoint& b, const PrimColour& c) {
  if (rastertarget.depth == 16) {
    const RasterPoint32 pa{swpk_pixel(a.x), swpk_pixel(a.y)}, pb{swpk_pixel(b.x), swpk_pixel(b.y)};
    // The 16-bit line takes its colour packed with red in the low byte, while the 8-bit line takes
    // a palette index.
    SRAST_line16(&pa, &pb, static_cast<std::uint32_t>(c.r | c.g << 8 | c.b << 16));
  } else {
    // The narrowing loses nothing because the callers have already limited the points to the
    // accepted range.
    const RasterPoint16 pa{static_cast<std::int16_t>(swpk_pixel(a.x)), static_cast<std::int16_t>(swpk_pixel(a.y))};
    const RasterPoint16 pb{static_cast<std::int16_t>(swpk_pixel(b.x)), static_cast<std::int16_t>(swpk_pixel(b.y))};
    SRAST_line8(&pa, &pb, SWR_colourindex(c.r, c.g, c.b));
  }
}

// A quad of four colours (corner order), as two triangles 0-1-2 and 2-3-0.
void swpk_quad(const PrimPoint* p, const PrimColour* c, bool flat, bool half) {
  if (!swpk_pointsok(p, 4)) {
    swpkcounts.refused++;
    return;
  }
  // Corners run around the quad: 0 and 1 share a row, as do 2 and 3; 0 and 3 share a column, as do
  // 1 and 2. The raw 16.16 values must match exactly, so a fraction of a pixel's slant sends the
  // quad to the triangles.
  const bool upright = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x;
  if (flat && upright) {
    swpk_rect(swpk_pixel(p[0].x), swpk_pixel(p[0].y), swpk_pixel(p[2].x), swpk_pixel(p[2].y), swpk_value(c[0]), half);
  } else if (flat) {
    swpk_flattri(p[0], p[1], p[2], c[0]);
    swpk_flattri(p[2], p[3], p[0], c[0]);
  } else {
    swpk_gouraudtri(p[0], p[1], p[2], c[0], c[1], c[2]);
    // The colours follow the corners in the same order 2-3-0, so both triangles have equal colours
    // along their shared edge from 0 to 2.
    swpk_gouraudtri(p[2], p[3], p[0], c[2], c[3], c[0]);
  }
  swpkcounts.drawn++;
}

// Chooses between a direct copy and the triangle fills. The copy can read pages of any size, so
// the page test for the fills comes only after the upright case has left.
void swpk_texquad(const PrimPacket& h, std::uint16_t page, const PrimTexPoint* t) {
  if (!swpk_pointsok(t, 4)) {
    swpkcounts.refused++;
    return;
  }
  // The texels must line up with the edges as well: a picture turned by a quarter inside an
  // upright rectangle has u changing down the side, which swpk_copy cannot express.
  const bool upright = t[0].y == t[1].y && t[2].y == t[3].y && t[0].x == t[3].x && t[1].x == t[2].x &&
                       t[0].u == t[3].u && t[1].u == t[2].u && t[0].v == t[1].v && t[2].v == t[3].v;
  const bool translucent = (h.pflags & 0x10) != 0;
  if (upright) {
    std::int32_t x0 = swpk_pixel(t[0].x), x1 = swpk_pixel(t[1].x), y0 = swpk_pixel(t[0].y), y1 = swpk_pixel(t[2].y);
    std::int32_t u0 = t[0].u, u1 = t[1].u, v0 = t[0].v, v1 = t[2].v;
    // Position and texel ends are swapped together, so each texel stays at its corner. A quad from
    // x 110 to 100 with u 0 to 10 becomes x 100 to 110 with u 10 to 0, and swpk_sample then reads
    // it backwards: 9 at the left, 0 at the right.
    if (x1 < x0) {
      std::swap(x0, x1);
      std::swap(u0, u1);
    }
    if (y1 < y0) {
      std::swap(y0, y1);
      std::swap(v0, v1);
    }
    swpk_copy(page, x0, y0, x1, y1, u0, v0, u1, v1, translucent);
    return;
  }
  // A turned or sheared quad: the triangle fills, which read whole pages.
  const std::size_t texel = rastertarget.depth == 16 ? 2 : 1;
  // Asked before any vertex is built, with the texel size the chosen fill will read: two bytes for
  // a 16-bit frame, one for an 8-bit one.
  if (!SRAST_page(page, texel)) {
    swpkcounts.refused++;
    return;
  }
  RasterVertex v[4];
  for (int i = 0; i < 4; i++) v[i] = swpk_vertex(t[i].x, t[i].y, t[i].u, t[i].v);
  if (rastertarget.depth == 16) {
    SRAST_keyedtri16(&v[0], &v[1], &v[2], page);
    SRAST_keyedtri16(&v[2], &v[3], &v[0], page);
  } else {
    SRAST_keyedtri8(&v[0], &v[1], &v[2], page);
    SRAST_keyedtri8(&v[2], &v[3], &v[0], page);
  }
  swpkcounts.drawn++;
}

// Used only for 16-bit frames: the shadow fill works on 16-bit pixels and needs a page of two-byte
// texels.
void swpk_shadowquad(std::uint16_t page, const PrimTexPoint* t) {
  if (!swpk_pointsok(t, 4) || !SRAST_page(page, 2)) {
    swpkcounts.refused++;
    return;
  }
  RasterVertex v[4];
  for (int i = 0; i < 4; i++) v[i] = swpk_vertex(t[i].x, t[i].y, t[i].u, t[i].v);
  SRAST_shadowtri16(&v[0], &v[1], &v[2], page);
  SRAST_shadowtri16(&v[2], &v[3], &v[0], page);
  swpkcounts.drawn++;
}

// A see-through triangle list (a figure's shadow on the ground): its
// triangles mark a mask of the frame's size, and every marked pixel is
// darkened once, so overlapping triangles make no darker patches.
std::vector<std::uint8_t> swpkmask;

// Works in three steps: clear the part of the mask the triangles can touch, fill the triangles
// into it as if it were an 8-bit frame, then darken the real frame wherever the mask is set.
void swpk_shadowlist(const PrimTri* tris, std::uint16_t count) {
  const RasterTarget saved = rastertarget;
  if (saved.width <= 0 || saved.height <= 0) return;
  const std::size_t bytes = static_cast<std::size_t>(saved.width) * static_cast<std::size_t>(saved.height);
  // The mask only grows and is reused by later calls. It has one byte per pixel, so the clip
  // rectangle must lie within the target's width and height.
  if (swpkmask.size() < bytes) swpkmask.resize(bytes);
  // Starts inside out, so the first corner sets all four bounds. An empty list stays inside out
  // and leaves at the test below.
  std::int32_t x0 = saved.clipright, y0 = saved.clipbottom, x1 = saved.clipleft, y1 = saved.cliptop;
  for (std::uint16_t i = 0; i < count; i++)
    for (const PrimPoint& p : tris[i].p) {
      x0 = std::min(x0, swpk_pixel(p.x));
      y0 = std::min(y0, swpk_pixel(p.y));
      // The bounds exclude their right and bottom ends, so one is added to take in the corner's
      // own pixel.
      x1 = std::max(x1, swpk_pixel(p.x) + 1);
      y1 = std::max(y1, swpk_pixel(p.y) + 1);
    }
  x0 = std::max<std::int32_t>(x0, saved.clipleft);
  y0 = std::max<std::int32_t>(y0, saved.cliptop);
  x1 = std::min<std::int32_t>(x1, saved.clipright);
  y1 = std::min<std::int32_t>(y1, saved.clipbottom);
  if (x1 <= x0 || y1 <= y0) return;
  // Only the box is cleared. Marks of earlier calls may remain elsewhere in the mask, but the last
  // loop does not read there.
  for (std::int32_t y = y0; y < y1; y++)
    std::memset(swpkmask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(saved.width) + x0, 0,
                static_cast<std::size_t>(x1 - x0));
  // Redirects the fills to the mask. The clip fields stay as they were, so the triangles are cut
  // just as they would be in the frame.
  rastertarget.base = swpkmask.data();
  rastertarget.pitch = saved.width;
  rastertarget.depth = 8;
  for (std::uint16_t i = 0; i < count; i++) {
    const PrimTri& t = tris[i];
    // An out-of-range triangle is dropped alone; the rest of the list is still drawn.
    if (!swpk_pointsok(t.p, 3)) continue;
    const RasterVertex a = swpk_vertex(t.p[0].x, t.p[0].y), b = swpk_vertex(t.p[1].x, t.p[1].y),
                       c = swpk_vertex(t.p[2].x, t.p[2].y);
    SRAST_flattri8(&a, &b, &c, 1);
  }
  // Must come before any return or later drawing, or the fills would go on writing into the mask.
  rastertarget = saved;
  // An 8-bit frame is darkened by table lookup; without a table its pixels stay as they are.
  const std::uint8_t* shade = saved.depth == 8 ? SWR_shaderow(8) : nullptr;
  for (std::int32_t y = y0; y < y1; y++) {
    const std::uint8_t* m = swpkmask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(saved.width);
    std::uint8_t* row = saved.base + static_cast<std::ptrdiff_t>(y) * saved.pitch;
    for (std::int32_t x = x0; x < x1; x++) {
      if (!m[x]) continue;
      if (saved.depth == 16) {
        auto* d = reinterpret_cast<std::uint16_t*>(row) + x;
        *d = SWR_halvepixel(*d);
      } else if (shade) {
        row[x] = shade[row[x]];
      }
    }
  }
  swpkcounts.drawn++;
}

// Checks positions and page itself and does its own counting, so callers must not count the packet
// again.
void swpk_textri(std::uint16_t page, const PrimTexPoint* t) {
  const std::size_t texel = rastertarget.depth == 16 ? 2 : 1;
  if (!swpk_pointsok(t, 3) || !SRAST_page(page, texel)) {
    swpkcounts.refused++;
    return;
  }
  RasterVertex v[3];
  for (int i = 0; i < 3; i++) v[i] = swpk_vertex(t[i].x, t[i].y, t[i].u, t[i].v);
  if (rastertarget.depth == 16)
    SRAST_keyedtri16(&v[0], &v[1], &v[2], page);
  else
    SRAST_keyedtri8(&v[0], &v[1], &v[2], page);
  swpkcounts.drawn++;
}

}  // namespace

SwpkCounts SWPK_counts() { return swpkcounts; }
void SWPK_resetcounts() { swpkcounts = SwpkCounts{}; }

// The packet is read through the layout its type names, so `ptype` must match the structure really
// behind the pointer. Nothing is drawn or counted without a packet or a frame buffer.
void SWPK_draw(const PrimPacket* pk) {
  if (!pk || !rastertarget.base) return;
  switch (pk->ptype) {
    case 0: {
      const auto* q = reinterpret_cast<const PktLine*>(pk);
      if (!swpk_pointsok(q->p, 2)) break;
      swpk_line(q->p[0], q->p[1], q->c[0]);
      swpkcounts.drawn++;
      break;
    }
    case 1: {
      const auto* q = reinterpret_cast<const PktTriOutline*>(pk);
      if (!swpk_pointsok(q->p, 3)) break;
      // Each side takes the colour of its starting corner; the remainder closes the outline from
      // corner 2 back to 0.
      for (int i = 0; i < 3; i++) swpk_line(q->p[i], q->p[(i + 1) % 3], q->c[i]);
      swpkcounts.drawn++;
      break;
    }
    case 2: {
      const auto* q = reinterpret_cast<const PktFlatTri*>(pk);
      if (!swpk_pointsok(q->p, 3)) break;
      swpk_flattri(q->p[0], q->p[1], q->p[2], q->c);
      swpkcounts.drawn++;
      break;
    }
    case 3: {
      const auto* q = reinterpret_cast<const PktGouraudTri*>(pk);
      if (!swpk_pointsok(q->p, 3)) break;
      swpk_gouraudtri(q->p[0], q->p[1], q->p[2], q->c[0], q->c[1], q->c[2]);
      swpkcounts.drawn++;
      break;
    }
    case 4:
    case 6:
      swpk_textri(reinterpret_cast<const PktTexTri*>(pk)->page, reinterpret_cast<const PktTexTri*>(pk)->t);
      break;
    case 7:
      swpk_textri(reinterpret_cast<const PktTexGouraudTri*>(pk)->page,
                  reinterpret_cast<const PktTexGouraudTri*>(pk)->t);
      break;
    case 8: {
      const auto* q = reinterpret_cast<const PktQuadOutline*>(pk);
      if (!swpk_pointsok(q->p, 4)) break;
      for (int i = 0; i < 4; i++) swpk_line(q->p[i], q->p[(i + 1) % 4], q->c);
      swpkcounts.drawn++;
      break;
    }
    case 9:
    case 13: {
      const auto* q = reinterpret_cast<const PktFlatQuad*>(pk);
      // swpk_quad expects a colour for each corner, though its flat paths read only the first.
      // Type 13 asks for the half mix.
      const PrimColour c[4] = {q->c, q->c, q->c, q->c};
      swpk_quad(q->p, c, true, pk->ptype == 13);
      break;
    }
    case 10:
    case 14: {
      // Type 10 lists its third and fourth colours the other way round.
      const auto* q = reinterpret_cast<const PktGouraudQuad*>(pk);
      const bool ten = pk->ptype == 10;
      // swpk_quad wants the colours around the corners. Type 10 therefore hands over its entries
      // 0, 1, 3, 2, type 14 its entries 0, 1, 2, 3.
      const PrimColour c[4] = {q->c[0], q->c[1], q->c[ten ? 3 : 2], q->c[ten ? 2 : 3]};
      swpk_quad(q->p, c, false, false);
      break;
    }
    case 11:
    case 12:
    case 15:
    case 16: {
      const auto* q = reinterpret_cast<const PktGradientQuad*>(pk);
      // Two colours are spread over four corners. Types 11 and 15 give the first to corners 0 and
      // 1 and the second to 2 and 3, a blend from one row to the other; types 12 and 16 give the
      // first to 0 and 3, a blend from side to side.
      const bool down = pk->ptype == 11 || pk->ptype == 15;
      const PrimColour c[4] = {q->c[0], down ? q->c[0] : q->c[1], q->c[1], down ? q->c[1] : q->c[0]};
      swpk_quad(q->p, c, false, false);
      break;
    }
    case 17:
      if (pk->pflags & 0x40) break;  // hidden
      swpk_texquad(*pk, reinterpret_cast<const PktTexQuad*>(pk)->page, reinterpret_cast<const PktTexQuad*>(pk)->t);
      break;
    case 19:
      swpk_texquad(*pk, reinterpret_cast<const PktTexQuad*>(pk)->page, reinterpret_cast<const PktTexQuad*>(pk)->t);
      break;
    case 20: {
      // The shaded textured quads are the sprites' shadows: in a 16-bit
      // frame the frame is darkened under the silhouette's texels.
      const auto* q = reinterpret_cast<const PktTexGouraudQuad*>(pk);
      if (rastertarget.depth == 16)
        swpk_shadowquad(q->page, q->t);
      else
        swpk_texquad(*pk, q->page, q->t);
      break;
    }
    case 23: {
      const auto* q = reinterpret_cast<const PktSprite*>(pk);
      const std::int32_t x = swpk_pixel(q->x), y = swpk_pixel(q->y);
      // The size is limited apart from the position, so the far edges stay below 32000 and the
      // sums cannot overflow.
      if (!swpk_inrange(x) || !swpk_inrange(y) || q->width <= 0 || q->height <= 0 || q->width > kSwpkLimit ||
          q->height > kSwpkLimit) {
        swpkcounts.refused++;
        break;
      }
      // One texel to one pixel: the texel range is as wide and high as the sprite on screen.
      const std::int32_t u0 = q->u, v0 = q->v, u1 = u0 + q->width, v1 = v0 + q->height;
      // Flag bit 0 mirrors left to right and bit 1 top to bottom by exchanging the texel ends; the
      // screen rectangle stays in ascending order.
      swpk_copy(q->page, x, y, x + q->width, y + q->height, (pk->pflags & 1) ? u1 : u0, (pk->pflags & 2) ? v1 : v0,
                (pk->pflags & 1) ? u0 : u1, (pk->pflags & 2) ? v0 : v1, (pk->pflags & 0x10) != 0);
      break;
    }
    case 24: {
      const auto* q = reinterpret_cast<const PktScaledSprite*>(pk);
      // The scales are factors in 1/256, so 256 is full size and the largest accepted, 0x10000, is
      // 256 times.
      if (q->width <= 0 || q->height <= 0 || q->width > kSwpkLimit || q->height > kSwpkLimit || q->scalex <= 0 ||
          q->scaley <= 0 || q->scalex > 0x10000 || q->scaley > 0x10000) {
        swpkcounts.refused++;
        break;
      }
      // The hot offset is scaled along with the picture and added to the position, whose fraction
      // is dropped here. With x at 100, hotx 8, width 32 and scale 384 (1.5 times), left is 100 +
      // 12 = 112 and right is 112 + 48 = 160.
      const std::int64_t left = (static_cast<std::int64_t>(q->x) >> 16) + q->scalex * static_cast<std::int64_t>(q->hotx) / 256;
      const std::int64_t top = (static_cast<std::int64_t>(q->y) >> 16) + q->scaley * static_cast<std::int64_t>(q->hoty) / 256;
      const std::int64_t right = left + static_cast<std::int64_t>(q->width) * q->scalex / 256;
      const std::int64_t bottom = top + static_cast<std::int64_t>(q->height) * q->scaley / 256;
      // Tested on the 64-bit results, before they are narrowed for swpk_copy. Checking left and
      // top against the lower limit and right and bottom against the upper is enough, as the size
      // is never negative.
      if (left <= -kSwpkLimit || top <= -kSwpkLimit || right >= kSwpkLimit || bottom >= kSwpkLimit) {
        swpkcounts.refused++;
        break;
      }
      const std::int32_t u0 = q->u, v0 = q->v, u1 = u0 + q->width, v1 = v0 + q->height;
      swpk_copy(q->page, static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom), (pk->pflags & 1) ? u1 : u0,
                (pk->pflags & 2) ? v1 : v0, (pk->pflags & 1) ? u0 : u1, (pk->pflags & 2) ? v0 : v1,
                (pk->pflags & 0x10) != 0);
      break;
    }
    case 29: {
      const auto* q = reinterpret_cast<const PktTriList*>(pk);
      // The triangles follow one another inside the packet from `tris` on, and `count` must not
      // exceed the number really stored there.
      const auto* tris =
          reinterpret_cast<const PrimTri*>(reinterpret_cast<const std::uint8_t*>(q) + offsetof(PktTriList, tris));
      if (pk->pflags & 0x10) {
        swpk_shadowlist(tris, q->count);
        break;
      }
      for (std::uint16_t i = 0; i < q->count; i++) {
        const PrimTri& t = tris[i];
        if (!swpk_pointsok(t.p, 3)) continue;
        swpk_gouraudtri(t.p[0], t.p[1], t.p[2], t.c[0], t.c[1], t.c[2]);
      }
      // The list counts as one, however many of its triangles were skipped.
      swpkcounts.drawn++;
      break;
    }
    case 30: {
      const auto* q = reinterpret_cast<const PktTexTriList*>(pk);
      const auto* tris = reinterpret_cast<const PrimTexTri*>(reinterpret_cast<const std::uint8_t*>(q) +
                                                             offsetof(PktTexTriList, tris));
      // swpk_textri checks and counts every triangle by itself, so one bad triangle does not stop
      // the others.
      for (std::uint16_t i = 0; i < q->count; i++) swpk_textri(q->page, tris[i].t);
      break;
    }
    default:
      swpkcounts.refused++;
      break;
  }
}
