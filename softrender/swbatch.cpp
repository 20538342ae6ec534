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
  if (!mask) return c;
  while (!((mask >> c.shift) & 1)) c.shift++;
  c.top = mask >> c.shift;
  return c;
}
std::uint32_t swb_read(std::uint32_t pixel, const SwbChannel& c, std::uint32_t none) {
  if (!c.top) return none;
  return ((pixel >> c.shift) & c.top) * 255 / c.top;
}

// A texture page as the fill reads it: its texels as RGBA bytes through
// a table for 8-bit pages, through the channel masks for 16-bit ones.
struct SwbPage {
  const std::uint8_t* pixels = nullptr;
  std::int32_t width = 0, height = 0, texel = 0;
  SwbChannel r, g, b, a;
  bool keyed = false;
  std::uint32_t key = 0;
  std::uint32_t lookup[256] = {};
};

bool swb_page(std::uint32_t slot, SwbPage* out) {
  const TexPage* p = TEX_page(slot);
  if (!p || !p->pixels || (p->format.bits != 8 && p->format.bits != 16) || !p->width || !p->height) return false;
  const std::span<std::uint8_t> px = TEX_pagepixels(slot);
  out->texel = static_cast<std::int32_t>(p->format.bits / 8);
  out->width = static_cast<std::int32_t>(p->width);
  out->height = static_cast<std::int32_t>(p->height);
  if (px.size() < static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) *
                      static_cast<std::size_t>(out->texel))
    return false;
  out->pixels = px.data();
  out->keyed = (p->format.flags & PIXF_KEYED) != 0;
  out->key = p->format.key;
  if (out->texel == 2) {
    out->r = swb_channel(p->format.redmask);
    out->g = swb_channel(p->format.greenmask);
    out->b = swb_channel(p->format.bluemask);
    out->a = swb_channel(p->format.alphamask);
    return true;
  }
  const ColourTable* table = PIXF_getpalette(p->format.palette);
  if (!table) return false;
  const std::size_t stride = (table->entrybits + 7) / 8;
  const SwbChannel r = swb_channel(table->redmask), g = swb_channel(table->greenmask), b = swb_channel(table->bluemask),
                   a = swb_channel(table->alphamask);
  for (std::uint32_t i = 0; i < 256; i++) {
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
  const std::uint32_t t = static_cast<std::uint32_t>(pg.pixels[2 * at] | pg.pixels[2 * at + 1] << 8);
  if (pg.keyed && t == pg.key) return 0;
  return swb_read(t, pg.r, 0) | swb_read(t, pg.g, 0) << 8 | swb_read(t, pg.b, 0) << 16 | swb_read(t, pg.a, 255) << 24;
}

// A texel coordinate brought into [0, n) by the address mode (0 clamp,
// 1 wrap, 2 mirror).
std::int32_t swb_address(std::int32_t t, std::int32_t n, std::uint32_t mode) {
  if (mode == 0) return std::clamp(t, 0, n - 1);
  if (mode == 2) {
    std::int32_t m = t % (2 * n);
    if (m < 0) m += 2 * n;
    return m < n ? m : 2 * n - 1 - m;
  }
  std::int32_t m = t % n;
  return m < 0 ? m + n : m;
}

bool swb_compare(std::uint32_t func, float a, float b) {
  switch (func) {
    case 0: return false;
    case 2: return a == b;
    case 3: return a != b;
    case 4: return a < b;
    case 5: return a <= b;
    case 6: return a > b;
    case 7: return a >= b;
    default: return true;
  }
}

bool swb_alphapasses(std::uint32_t alpha) {
  if (alpha == 0) return false;
  switch (swbstate.alphafunc) {
    case 0: return false;
    case 2: return alpha == swbstate.alpharef;
    case 3: return alpha != swbstate.alpharef;
    case 4: return alpha < swbstate.alpharef;
    case 5: return alpha <= swbstate.alpharef;
    case 6: return alpha > swbstate.alpharef;
    case 7: return alpha >= swbstate.alpharef;
    default: return true;
  }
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
  if (swbdepthw != rastertarget.width || swbdepthh != rastertarget.height) {
    swbdepthw = rastertarget.width;
    swbdepthh = rastertarget.height;
    swbdepth.assign(static_cast<std::size_t>(swbdepthw) * static_cast<std::size_t>(swbdepthh), 1.0f);
  }
  return true;
}

struct SwbCorner {
  float x, y, z, q, uq, vq, r, g, b, a;
};

SwbCorner swb_corner(const Vertex& v) {
  const float q = std::isfinite(v.rhw) && v.rhw > 0.0f ? v.rhw : 1.0f;
  return {v.sx, v.sy, v.sz, q, v.tu * q, v.tv * q,
          static_cast<float>((v.colour >> 16) & 0xFF), static_cast<float>((v.colour >> 8) & 0xFF),
          static_cast<float>(v.colour & 0xFF), static_cast<float>(v.colour >> 24)};
}

void swb_fill(const Vertex& va, const Vertex& vb, const Vertex& vc, const SwbPage* page) {
  const SwbCorner c[3] = {swb_corner(va), swb_corner(vb), swb_corner(vc)};
  for (const SwbCorner& k : c)
    if (!std::isfinite(k.x) || !std::isfinite(k.y) || !std::isfinite(k.z) || std::fabs(k.x) > 32000.0f ||
        std::fabs(k.y) > 32000.0f)
      return;
  const float area = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
  if (area == 0.0f || !std::isfinite(area)) return;
  const RasterTarget& t = rastertarget;
  const float fx0 = std::min({c[0].x, c[1].x, c[2].x}), fx1 = std::max({c[0].x, c[1].x, c[2].x});
  const float fy0 = std::min({c[0].y, c[1].y, c[2].y}), fy1 = std::max({c[0].y, c[1].y, c[2].y});
  const std::int32_t x0 = std::max<std::int32_t>(t.clipleft, static_cast<std::int32_t>(std::floor(fx0 - 0.5f)));
  const std::int32_t x1 = std::min<std::int32_t>(t.clipright, static_cast<std::int32_t>(std::ceil(fx1 + 0.5f)));
  const std::int32_t y0 = std::max<std::int32_t>(t.cliptop, static_cast<std::int32_t>(std::floor(fy0 - 0.5f)));
  const std::int32_t y1 = std::min<std::int32_t>(t.clipbottom, static_cast<std::int32_t>(std::ceil(fy1 + 0.5f)));
  if (x0 >= x1 || y0 >= y1) return;
  swbdrawn++;
  const float inv = 1.0f / area;
  const bool eight = t.depth == 8;
  const bool textured = page && swbstate.combine != 0;
  for (std::int32_t y = y0; y < y1; y++) {
    const float py = static_cast<float>(y) + 0.5f;
    std::uint8_t* row = t.base + static_cast<std::ptrdiff_t>(y) * t.pitch;
    float* zrow = swbdepth.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(swbdepthw);
    for (std::int32_t x = x0; x < x1; x++) {
      const float px = static_cast<float>(x) + 0.5f;
      // Barycentric weights of the pixel centre.
      float w0 = ((c[1].x - px) * (c[2].y - py) - (c[2].x - px) * (c[1].y - py)) * inv;
      float w1 = ((c[2].x - px) * (c[0].y - py) - (c[0].x - px) * (c[2].y - py)) * inv;
      float w2 = 1.0f - w0 - w1;
      if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
      const float z = w0 * c[0].z + w1 * c[1].z + w2 * c[2].z;
      if (!swb_compare(swbstate.zfunc, z, zrow[x])) continue;
      float r = w0 * c[0].r + w1 * c[1].r + w2 * c[2].r;
      float g = w0 * c[0].g + w1 * c[1].g + w2 * c[2].g;
      float b = w0 * c[0].b + w1 * c[1].b + w2 * c[2].b;
      float a = w0 * c[0].a + w1 * c[1].a + w2 * c[2].a;
      if (textured) {
        const float q = w0 * c[0].q + w1 * c[1].q + w2 * c[2].q;
        const float uq = w0 * c[0].uq + w1 * c[1].uq + w2 * c[2].uq;
        const float vq = w0 * c[0].vq + w1 * c[1].vq + w2 * c[2].vq;
        const float u = q != 0.0f ? uq / q : 0.0f, v = q != 0.0f ? vq / q : 0.0f;
        if (!std::isfinite(u) || !std::isfinite(v) || std::fabs(u) > 1.0e6f || std::fabs(v) > 1.0e6f) continue;
        const std::uint32_t texel =
            swb_texel(*page, swb_address(static_cast<std::int32_t>(std::floor(u)), page->width, swbstate.addressu),
                      swb_address(static_cast<std::int32_t>(std::floor(v)), page->height, swbstate.addressv));
        r = r * static_cast<float>(texel & 0xFF) / 255.0f;
        g = g * static_cast<float>((texel >> 8) & 0xFF) / 255.0f;
        b = b * static_cast<float>((texel >> 16) & 0xFF) / 255.0f;
        a = a * static_cast<float>(texel >> 24) / 255.0f;
      }
      const auto alpha = static_cast<std::uint32_t>(std::clamp(a, 0.0f, 255.0f));
      if (!swb_alphapasses(alpha)) continue;
      auto ri = static_cast<std::uint32_t>(std::clamp(r, 0.0f, 255.0f));
      auto gi = static_cast<std::uint32_t>(std::clamp(g, 0.0f, 255.0f));
      auto bi = static_cast<std::uint32_t>(std::clamp(b, 0.0f, 255.0f));
      if (eight) {
        if (alpha < 128) continue;
        row[x] = SWR_colourindex(ri, gi, bi);
      } else {
        auto* p16 = reinterpret_cast<std::uint16_t*>(row) + x;
        if (alpha < 255) {
          std::uint32_t dr, dg, db;
          swb_unpack16(*p16, &dr, &dg, &db);
          ri = (ri * alpha + dr * (255 - alpha)) / 255;
          gi = (gi * alpha + dg * (255 - alpha)) / 255;
          bi = (bi * alpha + db * (255 - alpha)) / 255;
        }
        *p16 = SRAST_packrgb16(ri, gi, bi);
      }
      if (swbstate.zwrite) zrow[x] = z;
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

constexpr RenderBackEnd kSwbRow = {swb_init,      swb_shutdown, swb_starttextures, swb_closetextures,
                                   swb_modeavailable, swb_setmode, swb_closemode,   SWB_setstate,
                                   swb_clear,     swb_present,  nullptr,           SWB_drawtriangles};

}  // namespace

const RenderBackEnd* SWB_backend() { return &kSwbRow; }

bool SWB_startbatches() {
  if (!BATCH_createpages()) return false;
  currentbackend = &kSwbRow;
  return true;
}

void SWB_stopbatches() {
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
  swbstate = SwbState{};
  swbdrawn = 0;
  swbdepth.clear();
  swbdepthw = swbdepthh = 0;
}
