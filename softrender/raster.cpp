/*
 * Keeps the drawing surface and walks triangles down it row by row in 16.16 fixed point.
 * SRAST_setuptri sorts the vertices, gives the long edge to one side and the two short edges to
 * the other, and sets up the first edge of each; SRAST_nextrow then steps both sides until one has
 * no edge left. Positions, texture coordinates and colour levels stay in srastedges between these
 * calls, so one triangle must be finished before the next is set up, with the same carry and
 * fromrow0 throughout.
 */
#include "softrender/raster.h"

#include <algorithm>
#include <utility>

#include "render/ddraw/ddraw.h"
#include "render/textures/texman.h"

RasterTarget rastertarget;
SrastEdges srastedges;

namespace {

std::span<const std::uint8_t> rs_texmanpage(std::uint16_t page) {
  const std::span<std::uint8_t> p = TEX_pagepixels(page);
  return {p.data(), p.size()};
}

SrastPageSource rs_pagesource = rs_texmanpage;

// 16.16 arithmetic as 32-bit registers do it: products and sums are formed
// in 64 bits and wrapped to 32, so no overflow is undefined.
std::int32_t rs_wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
std::int32_t rs_fix(std::int32_t whole) { return rs_wrap(static_cast<std::int64_t>(whole) * 65536); }
// ((b - a) << 16) / dy, dy never 0 (the edge routines return before).
std::int32_t rs_step(std::int32_t a, std::int32_t b, std::int32_t dy) {
  // The quotient truncates towards zero: 10 columns over 4 rows give 163840, or 2.5. A difference
  // outside -32768 to 32767 wraps in rs_fix, so the ends of an edge must lie closer together than
  // that.
  return rs_wrap(static_cast<std::int64_t>(rs_fix(b - a)) / dy);
}
std::int32_t rs_advance(std::int32_t start, std::int32_t step, std::int32_t n) {
  return rs_wrap(static_cast<std::int64_t>(start) + static_cast<std::int64_t>(step) * n);
}

struct RsEnds {
  const RasterVertex* upper;
  const RasterVertex* lower;
  std::int32_t dy;
};
// Both slots must hold a vertex, so the index has to be 1 or more and the list filled beforehand,
// as SRAST_setuptri does.
RsEnds rs_ends(const SrastSide& s) {
  const RasterVertex* upper = s.list[s.index + 1];
  const RasterVertex* lower = s.list[s.index];
  return {upper, lower, static_cast<std::int32_t>(lower->y) - upper->y};
}

// The row-0 twins' decision: the rows skipped above row 0 (0 when the edge
// starts on or below it), or -1 when the edge covers no row at or below 0.
std::int32_t rs_skiprows(const RsEnds& e) {
  if (e.lower->y < 0) return -1;
  // An edge from row -3 to row 5 skips 3 rows and keeps rows 0 to 4. One that ends at row 0 has
  // nothing left, because the lower end's row is not part of the edge.
  if (e.upper->y < 0) return e.lower->y <= 0 ? -1 : -static_cast<std::int32_t>(e.upper->y);
  return 0;
}

int rs_edgex(SrastSide& s, bool fromrow0) {
  const RsEnds e = rs_ends(s);
  if (e.dy <= 0) return 0;
  std::int32_t skip = 0;
  if (fromrow0 && (skip = rs_skiprows(e)) < 0) return 0;
  // The step comes from the full height, not from the rows left after the skip, so a cut edge
  // keeps its slope and x starts where the whole edge would cross row 0.
  s.dx = rs_step(e.upper->x, e.lower->x, e.dy);
  s.x = rs_advance(rs_fix(e.upper->x), s.dx, skip);
  s.rows = e.dy - skip;
  return s.rows;
}

int rs_edgeuv(bool fromrow0, bool centred, bool light) {
  SrastSide& s = srastedges.left;
  const RsEnds e = rs_ends(s);
  if (e.dy <= 0) return 0;
  std::int32_t skip = 0;
  if (fromrow0 && (skip = rs_skiprows(e)) < 0) return 0;
  // The result needs no test: the same checks have just passed, so x and the row count are set
  // here for certain.
  rs_edgex(s, fromrow0);
  // The light variant samples texel centres.
  const std::int32_t half = centred ? 0x8000 : 0;
  srastedges.du = rs_step(e.upper->u, e.lower->u, e.dy);
  srastedges.dv = rs_step(e.upper->v, e.lower->v, e.dy);
  srastedges.u = rs_advance(rs_fix(e.upper->u) + half, srastedges.du, skip);
  srastedges.v = rs_advance(rs_fix(e.upper->v) + half, srastedges.dv, skip);
  if (light) {
    srastedges.dlight = rs_step(e.upper->shade, e.lower->shade, e.dy);
    srastedges.light = rs_advance(rs_fix(e.upper->shade), srastedges.dlight, skip);
  }
  return s.rows;
}

// The shaded fills' levels: the 1-5-5-5 form of the shade split into 5-bit
// channels.
void rs_channels(std::uint16_t shade, std::int32_t c[3]) {
  const std::uint16_t p = winPixelTo1555(shade);
  c[0] = (p >> 10) & 0x1F;
  c[1] = (p >> 5) & 0x1F;
  c[2] = p & 0x1F;
}

int rs_edgergb(SrastSide& s) {
  const RsEnds e = rs_ends(s);
  if (e.dy <= 0) return 0;
  // No skip is passed on: the colours below start at the upper vertex, and x must start on the
  // same row.
  rs_edgex(s, false);
  std::int32_t up[3], lo[3];
  rs_channels(e.upper->shade, up);
  rs_channels(e.lower->shade, lo);
  s.dr = rs_step(up[0], lo[0], e.dy);
  s.dg = rs_step(up[1], lo[1], e.dy);
  s.db = rs_step(up[2], lo[2], e.dy);
  s.r = rs_fix(up[0]);
  s.g = rs_fix(up[1]);
  s.b = rs_fix(up[2]);
  return s.rows;
}

int rs_setupedge(SrastSide& s, bool isleft, SrastCarry carry, bool fromrow0) {
  // The rgb set-up takes no fromrow0 and starts at the upper vertex, so rgb fills need to pass
  // false to keep the edges in line with *firstrow.
  if (carry == SrastCarry::rgb) return rs_edgergb(s);
  // Texture coordinates are kept for the left edge only; the gradients dudx and dvdx carry them
  // across a row, so the right side needs just its x.
  if (isleft && carry == SrastCarry::uv) return rs_edgeuv(fromrow0, false, false);
  return rs_edgex(s, fromrow0);
}

}  // namespace

void SRAST_settarget(std::uint8_t* base, std::int32_t pitch, std::int32_t width, std::int32_t height,
                     std::uint16_t depth) {
  // Emptied before the checks, so a refused surface leaves a null base and not the previous one.
  rastertarget = RasterTarget{};
  const std::int32_t rowbytes = depth == 8 ? width : width * 2;
  // Sizes stop at 0xFFFF because the clip fields are 16 bits wide.
  if (!base || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || (depth != 8 && depth != 16) ||
      pitch < rowbytes)
    return;
  rastertarget.base = base;
  rastertarget.pitch = pitch;
  rastertarget.width = width;
  rastertarget.height = height;
  rastertarget.depth = depth;
  // Must follow the width and height, since the clip is clamped to them.
  SRAST_setclip(0, 0, width, height);
}

void SRAST_setclip(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  const std::int32_t l = std::clamp(left, 0, rastertarget.width);
  const std::int32_t t = std::clamp(top, 0, rastertarget.height);
  // Clamping right against l keeps the rectangle from turning inside out: on a surface 640 wide,
  // 700 to 800 becomes 640 to 640, which is empty.
  const std::int32_t r = std::clamp(right, l, rastertarget.width);
  const std::int32_t b = std::clamp(bottom, t, rastertarget.height);
  rastertarget.clipleft = static_cast<std::uint16_t>(l);
  rastertarget.cliptop = static_cast<std::uint16_t>(t);
  rastertarget.clipright = static_cast<std::uint16_t>(r);
  rastertarget.clipbottom = static_cast<std::uint16_t>(b);
}

void SRAST_reset() {
  rastertarget = RasterTarget{};
  srastedges = SrastEdges{};
  rs_pagesource = rs_texmanpage;
}

SrastPageSource SRAST_setpagesource(SrastPageSource source) {
  const SrastPageSource old = rs_pagesource;
  rs_pagesource = source ? source : rs_texmanpage;
  // Never null, so passing the result back restores the earlier source, the default included.
  return old;
}

const std::uint8_t* SRAST_page(std::uint16_t page, std::size_t texelbytes) {
  const std::span<const std::uint8_t> p = rs_pagesource(page);
  // A 16-bit page needs 131072 bytes, an 8-bit page 65536.
  if (p.data() == nullptr || p.size() < SRAST_PAGETEXELS * texelbytes) return nullptr;
  return p.data();
}

int SRAST_edgeleft() { return rs_edgex(srastedges.left, false); }
int SRAST_edgeright() { return rs_edgex(srastedges.right, false); }
int SRAST_edgeleftuv() { return rs_edgeuv(false, false, false); }
int SRAST_edgeleftrgb() { return rs_edgergb(srastedges.left); }
int SRAST_edgerightrgb() { return rs_edgergb(srastedges.right); }
// Sets x alone, just as SRAST_edgeright does; light and texture coordinates belong to the left
// edge.
int SRAST_edgerightshaded() { return rs_edgex(srastedges.right, false); }
int SRAST_edgeleftuvl() { return rs_edgeuv(false, true, true); }
int SRAST_edgeleftclip() { return rs_edgex(srastedges.left, true); }
int SRAST_edgerightclip() { return rs_edgex(srastedges.right, true); }
int SRAST_edgeleftuvclip() { return rs_edgeuv(true, false, false); }
int SRAST_edgerightshadedclip() { return rs_edgex(srastedges.right, true); }
int SRAST_edgeleftuvlclip() { return rs_edgeuv(true, true, true); }

std::int32_t SRAST_abssign(std::int32_t a, std::int32_t* sign) {
  if (sign) *sign = a < 0 ? 1 : -1;
  // The lowest 32-bit value has no positive twin and comes back unchanged.
  return a < 0 ? rs_wrap(-static_cast<std::int64_t>(a)) : a;
}

bool SRAST_setuptri(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, SrastCarry carry,
                    bool fromrow0, bool gradients, std::int32_t* firstrow) {
  srastedges = SrastEdges{};
  // Three compare-and-swaps, each only on a strictly smaller y.
  const RasterVertex* top = a;
  const RasterVertex* mid = b;
  const RasterVertex* bot = c;
  if (mid->y < top->y) std::swap(mid, top);
  if (bot->y < top->y) std::swap(bot, top);
  if (bot->y < mid->y) std::swap(bot, mid);
  const std::int32_t height = static_cast<std::int32_t>(bot->y) - top->y;
  if (height == 0) return false;
  // How far down the long edge the middle row lies, and the long edge's x
  // there less the middle vertex's x (16.16).
  const std::int32_t m = rs_wrap(static_cast<std::int64_t>(rs_fix(mid->y - top->y)) / height);
  std::int32_t w = rs_wrap(static_cast<std::int64_t>(rs_fix(top->x - mid->x)) +
                           static_cast<std::int64_t>(m) * (static_cast<std::int32_t>(bot->x) - top->x));
  if (w == 0) return false;
  // A negative w puts the long edge left of the middle vertex, so it becomes the left side and the
  // two short edges the right.
  SrastSide& one = w < 0 ? srastedges.left : srastedges.right;
  SrastSide& two = w < 0 ? srastedges.right : srastedges.left;
  one.list[1] = bot;
  one.list[2] = top;
  one.index = 1;
  two.list[1] = bot;
  two.list[2] = mid;
  two.list[3] = top;
  two.index = 2;
  if (rs_setupedge(one, &one == &srastedges.left, carry, fromrow0) == 0) return false;
  if (rs_setupedge(two, &two == &srastedges.left, carry, fromrow0) == 0) {
    // The upper short edge covers no row when the top is flat or, with fromrow0, when it ends at
    // or above row 0; the walk then starts on the lower one.
    two.index--;
    if (rs_setupedge(two, &two == &srastedges.left, carry, fromrow0) == 0) return false;
  }
  if (gradients) {
    // Keeps the width at least a sixteenth of a pixel, so the gradients
    // stay finite and the 64-bit divisions below never divide by 0.
    if (w < 0) w = std::min(w, -4096);
    else w = std::max(w, 4096);
    const auto slope = [&](std::int32_t t, std::int32_t md, std::int32_t bt) {
      // A has 22 fraction bits; ten more, less the 16 of w, leave 16.16. With u 0 at the top and
      // bottom of a vertical long edge and u 10 at a middle vertex 10 pixels to its right, the
      // result is 65536, one texel per pixel.
      const std::int32_t A = rs_wrap(static_cast<std::int64_t>(t - md) * (1 << 22) +
                                     static_cast<std::int64_t>(m) * rs_wrap(static_cast<std::int64_t>(bt - t) * 64));
      return rs_wrap(static_cast<std::int64_t>(A) * 1024 / w);
    };
    srastedges.dudx = slope(top->u, mid->u, bot->u);
    srastedges.dvdx = slope(top->v, mid->v, bot->v);
  }
  *firstrow = fromrow0 ? std::max<std::int32_t>(top->y, 0) : top->y;
  return true;
}

namespace {

bool rs_nextside(SrastSide& s, bool isleft, SrastCarry carry, bool fromrow0) {
  // The counter drops before the test, so an edge of n rows is stepped n - 1 times and the next
  // edge starts from its own vertex.
  if (--s.rows > 0) {
    s.x = rs_wrap(static_cast<std::int64_t>(s.x) + s.dx);
    if (carry == SrastCarry::rgb) {
      s.r += s.dr;
      s.g += s.dg;
      s.b += s.db;
    } else if (isleft && carry == SrastCarry::uv) {
      srastedges.u = rs_wrap(static_cast<std::int64_t>(srastedges.u) + srastedges.du);
      srastedges.v = rs_wrap(static_cast<std::int64_t>(srastedges.v) + srastedges.dv);
    }
    return true;
  }
  if (--s.index == 0) return false;
  // A flat bottom gives an edge of no rows, which also ends the triangle.
  return rs_setupedge(s, isleft, carry, fromrow0) != 0;
}

}  // namespace

bool SRAST_nextrow(SrastCarry carry, bool fromrow0) {
  if (!rs_nextside(srastedges.left, true, carry, fromrow0)) return false;
  return rs_nextside(srastedges.right, false, carry, fromrow0);
}

SrastBounds SRAST_bounds() {
  return {rastertarget.clipleft, rastertarget.cliptop, std::min<std::int32_t>(rastertarget.clipright, rastertarget.width),
          std::min<std::int32_t>(rastertarget.clipbottom, rastertarget.height)};
}

bool SRAST_inside16(const RasterVertex* p) {
  const SrastBounds b = SRAST_bounds();
  return p->x >= b.left && p->x < b.right && p->y >= b.top && p->y < b.bottom;
}

bool SRAST_rejectbox(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, const SrastBounds& box) {
  const std::int32_t top = std::min({a->y, b->y, c->y}), bottom = std::max({a->y, b->y, c->y});
  const std::int32_t left = std::min({a->x, b->x, c->x}), right = std::max({a->x, b->x, c->x});
  // Touching the first row or column of the clip rectangle is not rejected, but starting at its
  // open end is. A triangle that passes may still miss the rectangle, as only its bounding box is
  // compared.
  return bottom < box.top || top >= box.bottom || right < box.left || left >= box.right;
}
