/*
 * Fills textured, depth-tested triangles in software and offers this to the renderer as the back
 * end kSwbRow. SWB_startbatches makes that row current; SWB_setstate then stores states that stay
 * in swbstate until changed or reset. SWB_drawtriangles sizes the depth buffer to rastertarget,
 * decodes the current page once and passes each three vertices to swb_fill, which tests, textures
 * and blends pixel by pixel. The state is shared by the whole file, so calls must not overlap.
 * SWB_takedrawn hands out the count of triangles and starts it again.
 */
#include "softrender/swbatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/batch.h"
#include "render/ddraw/ddraw.h"
#include "render/images/palobject.h"
#include "render/images/pixformat.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "softrender/raster.h"
#include "softrender/rects.h"
#include "softrender/swcolour.h"

namespace {

// Marks that no page is selected; triangles are then filled with their vertex colours.
constexpr std::uint32_t kSwbNoPage = 0xFFFFFFFFu;

struct SwbState {
  std::uint32_t page = kSwbNoPage;
  std::uint32_t combine = 0;
  std::uint32_t zwrite = 1;
  std::uint32_t zfunc = 1;  // always
  std::uint32_t addressu = 1, addressv = 1;  // wrap
  std::uint32_t alphafunc = 1;  // always
  std::uint32_t alpharef = 0;
};

SwbState swbstate;
std::vector<float> swbdepth;
std::int32_t swbdepthw = 0, swbdepthh = 0;
int swbdrawn = 0;

// A channel mask's shift and top value, for reading 8-bit channels.
struct SwbChannel {
  int shift = 0;
  std::uint32_t top = 0;
};
SwbChannel swb_channel(std::uint32_t mask) {
  SwbChannel c;
  // Without a set bit the search below would never end. Mask 0x07E0 gives shift 5 and top 63.
  if (!mask) return c;
  while (!((mask >> c.shift) & 1)) c.shift++;
  c.top = mask >> c.shift;
  return c;
}
std::uint32_t swb_read(std::uint32_t pixel, const SwbChannel& c, std::uint32_t none) {
  // A missing channel has top 0 and could not be divided by; callers pass 0 for colours and 255
  // for alpha, so formats without alpha are opaque. A 5-bit 16 becomes 16 * 255 / 31 = 131.
  if (!c.top) return none;
  return ((pixel >> c.shift) & c.top) * 255 / c.top;
}

// A texture page as the fill reads it: its texels as RGBA bytes through
// a table for 8-bit pages, through the channel masks for 16-bit ones.
struct SwbPage {
  const std::uint8_t* pixels = nullptr;
  std::int32_t width = 0, height = 0, texel = 0;
  bool keyed = false;
  std::uint32_t key = 0;
  std::uint32_t lookup[256] = {};
  // 16-bit pages: each channel's shift, mask and its values as bytes.
  struct Channel {
    int shift = 0;
    std::uint32_t top = 0;
    std::uint8_t bytes[64] = {};
  } ch[4];
  bool small = false;  // every channel fits its table
  std::uint32_t umask = 0, vmask = 0;  // size - 1 for sides of powers of two, else 0
};

// Fills out for one draw call; out->pixels borrows the page's memory and does not own it. On false
// SWB_drawtriangles still draws the triangles, with vertex colours alone.
bool swb_page(std::uint32_t slot, SwbPage* out) {
  const TexPage* p = TEX_page(slot);
  if (!p || !p->pixels || (p->format.bits != 8 && p->format.bits != 16) || !p->width || !p->height) return false;
  const std::span<std::uint8_t> px = TEX_pagepixels(slot);
  out->texel = static_cast<std::int32_t>(p->format.bits / 8);
  out->width = static_cast<std::int32_t>(p->width);
  out->height = static_cast<std::int32_t>(p->height);
  // The whole page must be there, because swb_texel reads without a bounds check.
  if (px.size() < static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) *
                      static_cast<std::size_t>(out->texel))
    return false;
  out->pixels = px.data();
  out->keyed = (p->format.flags & PIXF_KEYED) != 0;
  out->key = p->format.key;
  const auto pow2 = [](std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; };
  out->umask = pow2(out->width) ? static_cast<std::uint32_t>(out->width - 1) : 0;
  out->vmask = pow2(out->height) ? static_cast<std::uint32_t>(out->height - 1) : 0;
  if (out->texel == 2) {
    const std::uint32_t masks[4] = {p->format.redmask, p->format.greenmask, p->format.bluemask, p->format.alphamask};
    out->small = true;
    for (int k = 0; k < 4; k++) {
      const SwbChannel c = swb_channel(masks[k]);
      out->ch[k].shift = c.shift;
      out->ch[k].top = c.top;
      // The byte tables have 64 entries, enough for channels of up to six bits; one wider channel
      // sends the whole page to the division in swb_texel.
      if (c.top >= 64) {
        out->small = false;
        continue;
      }
      for (std::uint32_t v = 0; v <= c.top; v++) out->ch[k].bytes[v] = static_cast<std::uint8_t>(c.top ? v * 255 / c.top : 0);
    }
    return true;
  }
  const ColourTable* table = PIXF_getpalette(p->format.palette);
  if (!table) return false;
  const std::size_t stride = (table->entrybits + 7) / 8;
  const SwbChannel r = swb_channel(table->redmask), g = swb_channel(table->greenmask), b = swb_channel(table->bluemask),
                   a = swb_channel(table->alphamask);
  for (std::uint32_t i = 0; i < 256; i++) {
    // Indices the table does not cover become alpha 0, which swb_alphapasses drops.
    if (!stride || stride > 4 || i >= table->count || table->entries.size() < stride * (i + 1)) {
      out->lookup[i] = 0;
      continue;
    }
    std::uint32_t e = 0;
    for (std::size_t k = 0; k < stride; k++) e |= static_cast<std::uint32_t>(table->entries[stride * i + k]) << (8 * k);
    out->lookup[i] = swb_read(e, r, 0) | swb_read(e, g, 0) << 8 | swb_read(e, b, 0) << 16 | swb_read(e, a, 255) << 24;
  }
  if (out->keyed && out->key < 256) out->lookup[out->key] &= 0x00FFFFFFu;
  return true;
}

// Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
std::uint32_t swb_texel(const SwbPage& pg, std::int32_t u, std::int32_t v) {
  const std::size_t at = (static_cast<std::size_t>(v) * static_cast<std::size_t>(pg.width) + static_cast<std::size_t>(u));
  if (pg.texel == 1) return pg.lookup[pg.pixels[at]];
  const auto t = static_cast<std::uint32_t>(pg.pixels[2 * at] | pg.pixels[2 * at + 1] << 8);
  if (pg.keyed && t == pg.key) return 0;
  std::uint32_t out = 0;
  for (int k = 0; k < 4; k++) {
    const SwbPage::Channel& c = pg.ch[k];
    std::uint32_t byte;
    if (!c.top)
      byte = k == 3 ? 255 : 0;
    else if (pg.small)
      byte = c.bytes[(t >> c.shift) & c.top];
    else
      byte = ((t >> c.shift) & c.top) * 255 / c.top;
    out |= byte << (8 * k);
  }
  return out;
}

// A texel coordinate brought into [0, n) by the address mode (0 clamp,
// 1 wrap, 2 mirror).
std::int32_t swb_address(std::int32_t t, std::int32_t n, std::uint32_t mode) {
  if (mode == 0) return std::clamp(t, 0, n - 1);
  if (mode == 2) {
    // The pattern repeats every 2n texels, its second half reversed: for n = 4, t = 5 gives 2, and
    // t = -1 becomes 7 and gives 0.
    std::int32_t m = t % (2 * n);
    if (m < 0) m += 2 * n;
    return m < n ? m : 2 * n - 1 - m;
  }
  std::int32_t m = t % n;
  return m < 0 ? m + n : m;
}

// floor of a value well inside the 32-bit range, without a library call.
inline std::int32_t swb_floor(float f) {
  // The conversion cuts toward zero, so -1.5 becomes -1 and is then lowered to -2.
  const auto i = static_cast<std::int32_t>(f);
  return static_cast<float>(i) > f ? i - 1 : i;
}

// A compare function (0 never, 1 always, 2 equal, 3 not equal, 4 less,
// 5 less or equal, 6 greater, 7 greater or equal) as the outcomes it takes:
// bit 0 less, bit 1 equal, bit 2 greater.
constexpr std::uint8_t kSwbOutcomes[8] = {0, 7, 2, 5, 1, 3, 4, 6};
inline bool swb_test(std::uint32_t outcomes, float a, float b) {
  // A NaN is neither less nor equal, so it counts as greater. Less or equal has outcomes 3: 0.5
  // against 1.0 sets bit 0 and passes.
  const std::uint32_t which = a < b ? 1u : (a == b ? 2u : 4u);
  return (outcomes & which) != 0;
}

bool swb_alphapasses(std::uint32_t alpha) {
  // Fully transparent pixels are dropped whatever the compare function; keyed texels rely on this.
  if (alpha == 0) return false;
  const std::uint32_t which = alpha < swbstate.alpharef ? 1u : (alpha == swbstate.alpharef ? 2u : 4u);
  return (kSwbOutcomes[swbstate.alphafunc & 7] & which) != 0;
}

bool swb_green6() { return wingreenmask == 0x07E0; }

void swb_unpack16(std::uint16_t p, std::uint32_t* r, std::uint32_t* g, std::uint32_t* b) {
  if (swb_green6()) {
    *r = ((p >> 11) & 0x1F) * 255 / 31;
    *g = ((p >> 5) & 0x3F) * 255 / 63;
  } else {
    *r = ((p >> 10) & 0x1F) * 255 / 31;
    *g = ((p >> 5) & 0x1F) * 255 / 31;
  }
  *b = (p & 0x1F) * 255 / 31;
}

bool swb_depthready() {
  if (rastertarget.width <= 0 || rastertarget.height <= 0) return false;
  // A new target size throws away the old depths and starts at 1.0, the value SWB_clear writes.
  // The fill indexes swbdepth by the target's rows and columns, so this has to run before it.
  if (swbdepthw != rastertarget.width || swbdepthh != rastertarget.height) {
    swbdepthw = rastertarget.width;
    swbdepthh = rastertarget.height;
    swbdepth.assign(static_cast<std::size_t>(swbdepthw) * static_cast<std::size_t>(swbdepthh), 1.0f);
  }
  return true;
}

// One attribute of the triangle as a plane over the screen: its value at
// (x, y) is at + dx * x + dy * y.
struct SwbPlane {
  float at = 0, dx = 0, dy = 0;
  float value(float x, float y) const { return at + dx * x + dy * y; }
};

SwbPlane swb_plane(const float x[3], const float y[3], const float a[3], float inv) {
  SwbPlane p;
  // Solves for the two slopes from the differences against vertex 0; inv must be the inverse of
  // the signed area over the same vertex order. For (0,0), (4,0), (0,4) with values 0, 8, 0 the
  // area is 16, dx = 8 * 4 / 16 = 2 and dy = 0.
  p.dx = ((a[1] - a[0]) * (y[2] - y[0]) - (a[2] - a[0]) * (y[1] - y[0])) * inv;
  p.dy = ((a[2] - a[0]) * (x[1] - x[0]) - (a[1] - a[0]) * (x[2] - x[0])) * inv;
  p.at = a[0] - p.dx * x[0] - p.dy * y[0];
  return p;
}

// SWB_UQ and SWB_VQ hold texture coordinates times q, which, like q itself, change linearly over
// the screen while the coordinates need not. SWB_ATTRS is the count.
enum SwbAttr { SWB_Z, SWB_Q, SWB_UQ, SWB_VQ, SWB_R, SWB_G, SWB_B, SWB_A, SWB_ATTRS };

void swb_fill(const Vertex& va, const Vertex& vb, const Vertex& vc, const SwbPage* page) {
  const Vertex* v[3] = {&va, &vb, &vc};
  float x[3], y[3], attr[SWB_ATTRS][3];
  for (int i = 0; i < 3; i++) {
    x[i] = v[i]->sx;
    y[i] = v[i]->sy;
    // Drops the whole triangle on NaN, infinity or far-off corners, which keeps the conversions to
    // int further down in range.
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(v[i]->sz) || std::fabs(x[i]) > 32000.0f ||
        std::fabs(y[i]) > 32000.0f)
      return;
    const float q = std::isfinite(v[i]->rhw) && v[i]->rhw > 0.0f ? v[i]->rhw : 1.0f;
    const std::uint32_t c = v[i]->colour;
    attr[SWB_Z][i] = v[i]->sz;
    attr[SWB_Q][i] = q;
    // Texture coordinates are in texels, not fractions of the page, as the fill takes their floor
    // as the column and row.
    attr[SWB_UQ][i] = v[i]->tu * q;
    attr[SWB_VQ][i] = v[i]->tv * q;
    attr[SWB_R][i] = static_cast<float>((c >> 16) & 0xFF);
    attr[SWB_G][i] = static_cast<float>((c >> 8) & 0xFF);
    attr[SWB_B][i] = static_cast<float>(c & 0xFF);
    attr[SWB_A][i] = static_cast<float>(c >> 24);
  }
  const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (area == 0.0f || !std::isfinite(area)) return;
  const RasterTarget& t = rastertarget;
  const std::int32_t y0 = std::max<std::int32_t>(t.cliptop, static_cast<std::int32_t>(std::floor(std::min({y[0], y[1], y[2]}))));
  const std::int32_t y1 = std::min<std::int32_t>(t.clipbottom, static_cast<std::int32_t>(std::ceil(std::max({y[0], y[1], y[2]}))));
  const float left = std::min({x[0], x[1], x[2]}), right = std::max({x[0], x[1], x[2]});
  if (y0 >= y1 || right < static_cast<float>(t.clipleft) || left > static_cast<float>(t.clipright)) return;
  // Counts triangles whose bounds reach the clip rectangle, even if no pixel passes later.
  swbdrawn++;
  const float inv = 1.0f / area;
  SwbPlane plane[SWB_ATTRS];
  for (int k = 0; k < SWB_ATTRS; k++) plane[k] = swb_plane(x, y, attr[k], inv);
  // The edges as functions e(x, y) = ex * x + ey * y + e0, not negative
  // inside (the winding taken from the area's sign).
  const float sign = area > 0.0f ? 1.0f : -1.0f;
  float ex[3], ey[3], e0[3];
  for (int i = 0; i < 3; i++) {
    const int j = (i + 1) % 3;
    ex[i] = -(y[j] - y[i]) * sign;
    ey[i] = (x[j] - x[i]) * sign;
    e0[i] = -(ex[i] * x[i] + ey[i] * y[i]);
  }
  const bool eight = t.depth == 8;
  const bool textured = page && swbstate.combine != 0;
  const bool wrapu = page && swbstate.addressu == 1 && page->umask;
  const bool wrapv = page && swbstate.addressv == 1 && page->vmask;
  const bool green6 = swb_green6();
  const std::uint32_t zoutcomes = kSwbOutcomes[swbstate.zfunc & 7];
  const bool zwrite = swbstate.zwrite != 0;
  // With equal corner colours the exact values are used, since interpolation could round 255 down
  // to 254.
  const bool gouraud = attr[SWB_R][0] != attr[SWB_R][1] || attr[SWB_R][0] != attr[SWB_R][2] ||
                       attr[SWB_G][0] != attr[SWB_G][1] || attr[SWB_G][0] != attr[SWB_G][2] ||
                       attr[SWB_B][0] != attr[SWB_B][1] || attr[SWB_B][0] != attr[SWB_B][2] ||
                       attr[SWB_A][0] != attr[SWB_A][1] || attr[SWB_A][0] != attr[SWB_A][2];
  float flat[SWB_ATTRS];
  for (int k = 0; k < SWB_ATTRS; k++) flat[k] = attr[k][0];
  for (std::int32_t row = y0; row < y1; row++) {
    const float py = static_cast<float>(row) + 0.5f;
    // The span of pixel centres inside all three edges. A centre on an
    // edge belongs to the triangle on its right or below it (left and top
    // edges count, right and bottom ones do not), so two triangles sharing
    // an edge cover each pixel once.
    float lo = static_cast<float>(t.clipleft) - 1.0f, hi = static_cast<float>(t.clipright) + 1.0f;
    bool empty = false;
    for (int i = 0; i < 3 && !empty; i++) {
      // With the row fixed, each edge is a condition on x alone: a positive ex bounds the span on
      // the left, a negative one on the right. A horizontal edge keeps or rejects the whole row,
      // and a centre exactly on it is out when the triangle lies above.
      const float c = ey[i] * py + e0[i];
      if (ex[i] > 0.0f)
        lo = std::max(lo, -c / ex[i]);
      else if (ex[i] < 0.0f)
        hi = std::min(hi, -c / ex[i]);
      else if (c < 0.0f || (c == 0.0f && ey[i] < 0.0f))
        empty = true;
    }
    if (empty || !(lo < hi)) continue;
    // With lo = 2.5 the first column is 2, whose centre is on the left edge; with hi = 5.5 the
    // last is 4, as the centre of column 5 is on the right edge. Both bounds are within a pixel of
    // the clip rectangle here, so the conversions stay in range.
    const auto xa = std::max<std::int32_t>(t.clipleft, static_cast<std::int32_t>(std::ceil(lo - 0.5f)));
    const auto xb = std::min<std::int32_t>(t.clipright - 1, static_cast<std::int32_t>(std::ceil(hi - 0.5f)) - 1);
    if (xa > xb) continue;
    float a[SWB_ATTRS];
    const float px = static_cast<float>(xa) + 0.5f;
    // Starting each row from the planes keeps rounding errors of the column steps from passing on
    // to the next row.
    for (int k = 0; k < SWB_ATTRS; k++) a[k] = plane[k].value(px, py);
    std::uint8_t* line = t.base + static_cast<std::ptrdiff_t>(row) * t.pitch;
    float* zrow = swbdepth.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(swbdepthw);
    for (std::int32_t col = xa; col <= xb; col++) {
      // The step comes before the tests, so a pixel skipped by continue still moves the attributes
      // on.
      if (col > xa)
        for (int k = 0; k < SWB_ATTRS; k++) a[k] += plane[k].dx;
      const float z = a[SWB_Z];
      if (!swb_test(zoutcomes, z, zrow[col])) continue;
      const float* src = gouraud ? a : flat;
      auto ri = static_cast<std::uint32_t>(std::clamp(src[SWB_R], 0.0f, 255.0f));
      auto gi = static_cast<std::uint32_t>(std::clamp(src[SWB_G], 0.0f, 255.0f));
      auto bi = static_cast<std::uint32_t>(std::clamp(src[SWB_B], 0.0f, 255.0f));
      auto alpha = static_cast<std::uint32_t>(std::clamp(src[SWB_A], 0.0f, 255.0f));
      if (textured) {
        const float q = a[SWB_Q];
        // Dividing by q undoes the weighting. Halfway between u = 0, q = 1 and u = 100, q = 0.5,
        // the interpolated values are 25 and 0.75, giving u = 33.3 rather than 50.
        const float u = q != 0.0f ? a[SWB_UQ] / q : 0.0f, w = q != 0.0f ? a[SWB_VQ] / q : 0.0f;
        // Written with a negation so that NaN is skipped too; the limit keeps swb_floor's
        // conversion in range.
        if (!(std::fabs(u) < 1.0e6f) || !(std::fabs(w) < 1.0e6f)) continue;
        const std::int32_t iu = swb_floor(u), iv = swb_floor(w);
        const std::int32_t tu = wrapu ? static_cast<std::int32_t>(static_cast<std::uint32_t>(iu) & page->umask)
                                      : swb_address(iu, page->width, swbstate.addressu);
        const std::int32_t tv = wrapv ? static_cast<std::int32_t>(static_cast<std::uint32_t>(iv) & page->vmask)
                                      : swb_address(iv, page->height, swbstate.addressv);
        const std::uint32_t texel = swb_texel(*page, tu, tv);
        // Modulated: a white vertex gives the texel's own colour.
        ri = (ri * (texel & 0xFF) + 127) / 255;
        // Adding 127 rounds to nearest: 200 * 150 gives 118, where plain division gives 117.
        gi = (gi * ((texel >> 8) & 0xFF) + 127) / 255;
        bi = (bi * ((texel >> 16) & 0xFF) + 127) / 255;
        alpha = (alpha * (texel >> 24) + 127) / 255;
      }
      if (!swb_alphapasses(alpha)) continue;
      if (eight) {
        // Nothing is blended in 8 bits, so a pixel is either drawn whole or left, with the cut at
        // half alpha.
        if (alpha < 128) continue;
        line[col] = SWR_colourindex(ri, gi, bi);
      } else {
        auto* p16 = reinterpret_cast<std::uint16_t*>(line) + col;
        if (alpha < 255) {
          std::uint32_t dr, dg, db;
          swb_unpack16(*p16, &dr, &dg, &db);
          ri = (ri * alpha + dr * (255 - alpha)) / 255;
          gi = (gi * alpha + dg * (255 - alpha)) / 255;
          bi = (bi * alpha + db * (255 - alpha)) / 255;
        }
        *p16 = green6 ? static_cast<std::uint16_t>((ri & 0xF8) << 8 | (gi & 0xFC) << 3 | (bi & 0xF8) >> 3)
                      : static_cast<std::uint16_t>((ri & 0xF8) << 7 | (gi & 0xF8) << 2 | (bi & 0xF8) >> 3);
      }
      // Reached only by pixels that passed the tests above, so keyed and rejected ones leave the
      // depth alone.
      if (zwrite) zrow[col] = z;
    }
  }
}

int swb_init() { return 1; }
int swb_shutdown() { return 1; }
int swb_starttextures() { return 1; }
void swb_closetextures() {}
int swb_modeavailable(int, int, int) { return 1; }
int swb_setmode(const DisplayMode&) { return 1; }
int swb_closemode() { return 1; }
void swb_present() {}
// The frame's colour is laid by the view's background before any view
// draws (the weather's callbacks have drawn over it by the passes), so the
// passes' clears take the depth only.
void swb_clear(std::uint32_t colour, std::uint32_t flags) { SWB_clear(colour, flags & 2); }

// The entries are positional and must follow the field order of RenderBackEnd.
constexpr RenderBackEnd kSwbRow = {swb_init,      swb_shutdown, swb_starttextures, swb_closetextures,
                                   swb_modeavailable, swb_setmode, swb_closemode,   SWB_setstate,
                                   swb_clear,     swb_present,  nullptr,           SWB_drawtriangles};

}  // namespace

const RenderBackEnd* SWB_backend() { return &kSwbRow; }

bool SWB_startbatches() {
  // The back end is made current only once the pages exist; on failure it is not installed.
  if (!BATCH_createpages()) return false;
  currentbackend = &kSwbRow;
  return true;
}

void SWB_stopbatches() {
  // Another back end may have become current since, and is then left in place.
  if (currentbackend == &kSwbRow) currentbackend = nullptr;
  BATCH_freepages();
  swbdepth.clear();
  swbdepth.shrink_to_fit();
  swbdepthw = swbdepthh = 0;
}

void SWB_setstate(std::uint32_t id, std::uint32_t value) {
  switch (id) {
    case ST_TEXPAGE: swbstate.page = value; break;
    case ST_TEXCOMBINE: swbstate.combine = value; break;
    case ST_ZWRITE: swbstate.zwrite = value; break;
    case ST_ZFUNC: swbstate.zfunc = value; break;
    case ST_ADDRESSU: swbstate.addressu = value; break;
    case ST_ADDRESSV: swbstate.addressv = value; break;
    case ST_ALPHAFUNC: swbstate.alphafunc = value; break;
    case ST_ALPHAREF: swbstate.alpharef = value; break;
    default: break;
  }
}

void SWB_clear(std::uint32_t colour, std::uint32_t flags) {
  if (!swb_depthready()) return;
  // Bit 1 resets the depth of the whole surface, while bit 0 fills colour only inside the clip
  // rectangle.
  if (flags & 2) std::fill(swbdepth.begin(), swbdepth.end(), 1.0f);
  if (!(flags & 1) || !rastertarget.base) return;
  const std::uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  for (std::int32_t y = rastertarget.cliptop; y < rastertarget.clipbottom; y++) {
    std::uint8_t* row = rastertarget.base + static_cast<std::ptrdiff_t>(y) * rastertarget.pitch;
    for (std::int32_t x = rastertarget.clipleft; x < rastertarget.clipright; x++) {
      if (rastertarget.depth == 8)
        row[x] = SWR_colourindex(r, g, b);
      else
        reinterpret_cast<std::uint16_t*>(row)[x] = SRAST_packrgb16(r, g, b);
    }
  }
}

void SWB_drawtriangles(Vertex* v, int count) {
  // The array must hold 3 * count vertices. The depth check comes last, so a call with nothing to
  // draw does not rebuild the buffer.
  if (!v || count <= 0 || !rastertarget.base || !swb_depthready()) return;
  SwbPage page;
  const bool haspage = swbstate.page != kSwbNoPage && swb_page(swbstate.page, &page);
  for (int i = 0; i < count; i++) swb_fill(v[3 * i], v[3 * i + 1], v[3 * i + 2], haspage ? &page : nullptr);
}

int SWB_takedrawn() {
  const int n = swbdrawn;
  swbdrawn = 0;
  return n;
}

void SWB_reset() {
  // Returns to the default states; unlike SWB_stopbatches this leaves the current back end and the
  // pages in place. The zero size makes the next draw or clear rebuild the depth.
  swbstate = SwbState{};
  swbdrawn = 0;
  swbdepth.clear();
  swbdepthw = swbdepthh = 0;
}
