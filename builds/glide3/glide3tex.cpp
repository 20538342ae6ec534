// Texture residency, downloads, selection and drawing of the later board's
// layer (builds/glide3/glide3.h).
#include <algorithm>
#include <array>
#include <cstring>

#include "builds/glide3/glide3.h"
#include "core/debug.h"
#include "core/gmem.h"
#include "render/3d/playermodel.h"
#include "render/images/pixformat.h"
#include "render/textures/texman.h"
#include "softrender/rasm.h"

namespace b3 = plat::board3d;

namespace {

// Detail texturing: level-of-detail bias, scale and maximum, and how much
// finer the second unit's coordinates are.
constexpr int kGlide3DetailBias = 4;
constexpr int kGlide3DetailScale = 5;
constexpr float kGlide3DetailMax = 1.0f;
constexpr float kGlide3DetailCoords = 7.0f;

// The record pointers own blocks of the game heap. The dual, addresses and staging arrays are
// scratch space overwritten by later draws, so pointers into them must not be kept from one batch
// to the next.
struct Glide3Textures {
  std::array<Glide3TexRecord*, GLIDE3_RECORDS> records{};
  RangeSet ranges[2] = {};
  std::array<std::uint32_t, 256> palette{};
  std::array<Glide3DualVertex, GLIDE3_DUALVERTICES> dual{};
  std::array<const void*, GLIDE3_DUALVERTICES> addresses{};
  std::array<Glide3Vertex, GLIDE3_DUALVERTICES> staging{};
};

Glide3Textures& T3() {
  static Glide3Textures* t = new Glide3Textures;
  return *t;
}

// Rounds down: 256 gives 8 and 1 gives 0; 0 also gives 0 instead of looping.
int glide3log2(std::uint32_t v) {
  int l = 0;
  while (v > 1) {
    v >>= 1;
    l++;
  }
  return l;
}

bool glide3pow2side(std::uint32_t v) { return v >= 1 && v <= 256 && (v & (v - 1)) == 0; }

}  // namespace

RangeSet* GLIDE3_unitranges(int unit) {
  if (unit < 0 || unit > 1 || static_cast<std::uint32_t>(unit) >= glide3.units) return nullptr;
  return &T3().ranges[unit];
}

// 16-bit formats are told apart by the alpha and red masks alone, and one that matches neither
// pair is taken as 4444.
b3::Format3 GLIDE3_format(const PixelFormat& f) {
  if (f.bits == 16) {
    if (f.alphamask == 0x8000 && f.redmask == 0x7C00) return b3::kFmtArgb1555;
    if (f.alphamask == 0 && f.redmask == 0xF800) return b3::kFmtRgb565;
    return b3::kFmtArgb4444;
  }
  return (f.flags & PIXF_PALETTISED) ? b3::kFmtP8 : b3::kFmtRgb332;
}

const Glide3TexRecord* GLIDE3_record(std::uint32_t slot) {
  return slot < GLIDE3_RECORDS ? T3().records[slot] : nullptr;
}

// A slot that already has a record returns 0, so release it before placing a page again. On
// failure no record or range is left behind.
int GLIDE3_texturememory(const Glide3Page& page) {
  Glide3Textures& t = T3();
  const b3::Library3* l = GLIDE3_facade();
  if (!l || page.slot >= GLIDE3_RECORDS || t.records[page.slot]) return 0;
  // Sides may differ by a factor of up to 8: 256x32 passes and 256x16 is refused.
  if (!glide3pow2side(page.width) || !glide3pow2side(page.height) || page.width > 8 * page.height ||
      page.height > 8 * page.width)
    return 0;
  void* mem = GMEM_alloc(0, sizeof(Glide3TexRecord));
  if (!mem || mem == GMEM_FAILED) return 0;
  auto* r = static_cast<Glide3TexRecord*>(mem);
  *r = Glide3TexRecord{};
  b3::TexInfo3 desc;
  // Levels are numbered by the log2 of their longer side. A 64x256 page gets largelod 8 and aspect
  // -2, and smalllod 0 with a full chain or 8 without one.
  desc.largelod = glide3log2(std::max(page.width, page.height));
  desc.smalllod = (page.flags & G3P_MIPCHAIN) ? 0 : desc.largelod;
  desc.aspect = page.width >= page.height ? glide3log2(page.width / page.height) : -glide3log2(page.height / page.width);
  desc.format = page.format;
  desc.data = nullptr;
  if (glide3.units < 2) {
    r->evenunit = r->oddunit = 0;
  } else if (page.flags & G3P_UNIT1) {
    r->evenunit = r->oddunit = 1;
  } else if (!(page.flags & G3P_MIPCHAIN) || (page.flags & G3P_ONEUNIT)) {
    r->evenunit = r->oddunit = 0;
  } else if (desc.largelod & 1) {
    // Both split branches put the largest level on unit 1. With largelod 7 that level is odd, so
    // odd levels go to unit 1; with largelod 8, below, the even levels do.
    r->evenunit = 0;
    r->oddunit = 1;
  } else {
    r->evenunit = 1;
    r->oddunit = 0;
  }
  const std::uint32_t even = l->texmemrequired(b3::kLevelsEven, &desc);
  const std::uint32_t odd = l->texmemrequired(b3::kLevelsOdd, &desc);
  bool ok = false;
  // One unit for both parities needs a single range of even + odd bytes. The other unit's info
  // stays zero, which GLIDE3_downloadtexture relies on when it takes the larger largelod.
  if (r->evenunit == r->oddunit) {
    r->info[r->evenunit] = desc;
    const std::int64_t at = RANGE_alloc(GLIDE3_unitranges(static_cast<int>(r->evenunit)), even + odd);
    if (at >= 0) {
      r->start[r->evenunit] = static_cast<std::uint32_t>(at);
      ok = true;
    }
  } else {
    r->info[0] = r->info[1] = desc;
    RangeSet* evenset = GLIDE3_unitranges(static_cast<int>(r->evenunit));
    const std::int64_t a = RANGE_alloc(evenset, even);
    if (a >= 0) {
      const std::int64_t b = RANGE_alloc(GLIDE3_unitranges(static_cast<int>(r->oddunit)), odd);
      if (b >= 0) {
        r->start[r->evenunit] = static_cast<std::uint32_t>(a);
        r->start[r->oddunit] = static_cast<std::uint32_t>(b);
        ok = true;
      } else {
        // The other unit is full: the first range goes back.
        RANGE_free(evenset, static_cast<std::uint32_t>(a));
      }
    }
  }
  if (!ok) {
    GMEM_free(0, r);
    t.records[page.slot] = nullptr;
    return 0;
  }
  t.records[page.slot] = r;
  return 1;
}

// Needs the range sets still alive and glide3.units unchanged since placement. An empty or
// out-of-range slot is ignored, so releasing twice does no harm.
void GLIDE3_releasetexture(std::uint32_t slot) {
  Glide3Textures& t = T3();
  if (slot >= GLIDE3_RECORDS || !t.records[slot]) return;
  Glide3TexRecord* r = t.records[slot];
  RANGE_free(GLIDE3_unitranges(static_cast<int>(r->evenunit)), r->start[r->evenunit]);
  if (r->oddunit != r->evenunit) RANGE_free(GLIDE3_unitranges(static_cast<int>(r->oddunit)), r->start[r->oddunit]);
  GMEM_free(0, r);
  t.records[slot] = nullptr;
}

// first and count are rows of the largest level; with more than one level they are halved along
// with the page's size at each step. The page must have a record from GLIDE3_texturememory, as
// unit, start and level range come from there.
void GLIDE3_downloadtexture(const Glide3Page& page, int first, int count) {
  const b3::Library3* l = GLIDE3_facade();
  const Glide3TexRecord* r = GLIDE3_record(page.slot);
  // A page without texture memory has nothing to download into.
  if (!l || !r || !page.pixels || first < 0 || count <= 0) return;
  const std::uint32_t bpp = page.bits == 8 ? 1 : 2;
  if (page.levels > 1) {
    int level = std::max(r->info[0].largelod, r->info[1].largelod);
    std::uint32_t width = page.width, height = page.height;
    std::size_t offset = 0;
    for (std::uint32_t i = 0; i < page.levels && level >= 0; i++) {
      // Halving can bring a side to 0 while the other is still above 1, so each is held at 1: an
      // 8x1 page goes on as 4x1, 2x1, 1x1.
      const std::uint32_t w = std::max<std::uint32_t>(width, 1), h = std::max<std::uint32_t>(height, 1);
      // Rows 64 to 95 become 32 to 47, then 16 to 23. When count has shrunk to 0 the maximum still
      // keeps one row: row 5 alone becomes row 2, then row 1.
      const int last = std::min(std::max(first, first + count - 1), static_cast<int>(h) - 1);
      const std::size_t levelbytes = static_cast<std::size_t>(w) * h * bpp;
      if (offset + levelbytes > page.bytes) {
        errorf("GLIDE3_downloadtexture - PAGE %u LEVEL %u PAST ITS PIXELS\n", page.slot, i);
        return;
      }
      if (first <= last) {
        const bool oddlevel = (level & 1) != 0;
        const std::uint32_t unit = oddlevel ? r->oddunit : r->evenunit;
        // A page whose levels all sit on one unit was placed and selected
        // as one chain: its levels are found by counting every level above
        // them, not only those of the same parity.
        const b3::Levels mask = r->evenunit == r->oddunit ? b3::kLevelsBoth
                                : oddlevel                ? b3::kLevelsOdd
                                                          : b3::kLevelsEven;
        // These names bind by position and must follow the member order of TexInfo3.
        const auto& [smalllod, largelod, ratio, format, data] = r->info[unit];
        l->texdownloadpartial(static_cast<int>(unit), r->start[unit], level, largelod, ratio, format, mask,
                              page.pixels + offset + static_cast<std::size_t>(first) * w * bpp, first, last);
      }
      offset += levelbytes;
      width >>= 1;
      height >>= 1;
      first >>= 1;
      count >>= 1;
      level--;
    }
    return;
  }
  const int last = first + count - 1;
  if (static_cast<std::uint32_t>(last) >= page.height ||
      static_cast<std::size_t>(page.height) * page.width * bpp > page.bytes) {
    errorf("GLIDE3_downloadtexture - ROWS %d..%d OUTSIDE PAGE %u\n", first, last, page.slot);
    return;
  }
  const std::uint32_t u = r->evenunit;
  l->texdownloadpartial(static_cast<int>(u), r->start[u], r->info[u].smalllod, r->info[u].largelod, r->info[u].aspect,
                        r->info[u].format, b3::kLevelsBoth,
                        page.pixels + static_cast<std::size_t>(first) * page.width * bpp, first, last);
}

// The palette copy is updated even with no facade bound; the board is sent entries only when there
// is one. Entry 0 gets alpha 0 and the rest alpha 255.
void GLIDE3_downloadpalette(int first, int count, const std::uint8_t* rgb) {
  const b3::Library3* l = GLIDE3_facade();
  if (!rgb || first < 0 || count <= 0 || first + count > 256) return;
  Glide3Textures& t = T3();
  for (int i = 0; i < count; i++) {
    const int e = first + i;
    const std::uint8_t* c = rgb + 3 * i;
    t.palette[static_cast<std::size_t>(e)] = (e == 0 ? 0u : 0xFF000000u) | static_cast<std::uint32_t>(c[0]) << 16 |
                                             static_cast<std::uint32_t>(c[1]) << 8 | c[2];
  }
  if (l) l->texdownloadtablepartial(t.palette.data(), first, first + count - 1);
}

const std::uint32_t* GLIDE3_palette() { return T3().palette.data(); }

void GLIDE3_selectpage(std::uint32_t code, std::int32_t id) {
  const b3::Library3* l = GLIDE3_facade();
  if (!l) return;
  // Keeps the id as asked, -1 included, because GLIDE3_drawvertices binds the page again and looks
  // up the model skin at that time.
  glide3.page = id;
  if (id == -1 && modelskin) id = modelskin->page;
  if (id < 0) return;
  TEX_bindpage(static_cast<std::uint32_t>(id));
  const Glide3TexRecord* r = GLIDE3_record(static_cast<std::uint32_t>(id));
  if (!r) return;  // no texture memory: nothing to select
  if (r->evenunit != r->oddunit) {
    // Each unit is given its own start and just the levels of its parity, so the pair covers the
    // chain between them.
    l->texsource3(static_cast<int>(r->evenunit), r->start[r->evenunit], b3::kLevelsEven, &r->info[r->evenunit]);
    l->texsource3(static_cast<int>(r->oddunit), r->start[r->oddunit], b3::kLevelsOdd, &r->info[r->oddunit]);
    glide3.layout = r->evenunit == 0 ? G3L_SPLIT0 : G3L_SPLIT1;
  } else {
    l->texsource3(static_cast<int>(r->evenunit), r->start[r->evenunit], b3::kLevelsBoth, &r->info[r->evenunit]);
    glide3.layout = code == 36 && r->evenunit == 1 ? G3L_UNIT1 : G3L_UNIT0;
  }
  glide3.pagelayout = glide3.layout;
}

// Sends a layout's combine, mip-map and vertex settings but leaves glide3.layout alone; callers
// set that. The calls for unit 1's mip-map and combine are skipped with one unit.
void GLIDE3_setlayout(int layout) {
  const b3::Library3* l = GLIDE3_facade();
  if (!l) return;
  const b3::Library& c = l->common;
  const bool two = glide3.units >= 2;
  switch (layout) {
    case G3L_UNIT0:
      l->texmipmapmode(0, b3::kMipMapNearest, false);
      c.texcombine(0, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
      if (two) {
        l->texmipmapmode(1, b3::kMipMapNearest, false);
        c.texcombine(1, b3::kCombineZero, b3::kFactorZero, b3::kCombineZero, b3::kFactorZero, false, false);
      }
      // Both coordinate pairs sit at offset 16 of the plain vertex, so the unused one is turned
      // off before the other is turned on.
      l->vertexlayout(b3::kParamST1, 16, false);
      l->vertexlayout(b3::kParamST0, 16, true);
      return;
    case G3L_UNIT1:
      c.texcombine(0, b3::kCombineScaleOther, b3::kFactorOne, b3::kCombineScaleOther, b3::kFactorOne, false, false);
      l->texmipmapmode(0, b3::kMipMapNearest, false);
      if (two) {
        l->texmipmapmode(1, b3::kMipMapNearest, false);
        c.texcombine(1, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
      }
      l->vertexlayout(b3::kParamST0, 16, false);
      l->vertexlayout(b3::kParamST1, 16, true);
      return;
    case G3L_DETAIL:
    case G3L_SPLIT0:
    case G3L_SPLIT1: {
      const bool blend = layout != G3L_DETAIL;
      if (layout == G3L_DETAIL) {
        l->texdetailcontrol(0, kGlide3DetailBias, kGlide3DetailScale, kGlide3DetailMax);
        l->texmipmapmode(0, b3::kMipMapNearest, false);
        c.texcombine(0, b3::kCombineScaleOtherAddLocal, b3::kFactorDetail, b3::kCombineLocal, b3::kFactorZero, false,
                     false);
      } else {
        l->texmipmapmode(0, b3::kMipMapNearest, true);
        // The two split layouts use opposite blend factors because unit 0 holds the even levels in
        // one and the odd levels in the other.
        c.texcombine(0, b3::kCombineBlend,
                     layout == G3L_SPLIT0 ? b3::kFactorLodFraction : b3::kFactorOneMinusLodFraction,
                     b3::kCombineLocal, b3::kFactorZero, false, false);
      }
      if (two) {
        l->texmipmapmode(1, b3::kMipMapNearest, blend);
        c.texcombine(1, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
      }
      // Offset 28 is s1 of Glide3DualVertex, just past the plain vertex, so draws with these
      // layouts must pass the 40-byte vertices.
      l->vertexlayout(b3::kParamST0, 16, true);
      l->vertexlayout(b3::kParamST1, 28, true);
      return;
    }
    default:
      return;
  }
}

// Returns the shared dual array, valid until the next call, or null for a count outside 1 to 1024.
// Offsets c and d are multiplied by q2, so after division by q3 the second s is a * (s / q2) + c.
// With a = 7 and c = 0, s = 0.5 becomes 3.5.
Glide3DualVertex* GLIDE3_expandvertices(const Glide3Vertex* vertices, int count, float a, float b, float c, float d) {
  Glide3Textures& t = T3();
  if (!vertices || count <= 0 || count > GLIDE3_DUALVERTICES) return nullptr;
  for (int i = 0; i < count; i++) {
    const Glide3Vertex& v = vertices[i];
    Glide3DualVertex& o = t.dual[static_cast<std::size_t>(i)];
    o.v = v;
    o.s1 = a * v.s + c * v.q2;
    o.t1 = b * v.t + d * v.q2;
    o.q3 = v.q2;
  }
  return t.dual.data();
}

void GLIDE3_drawvertices(Glide3Vertex* vertices, int triangles) {
  const b3::Library3* l = GLIDE3_facade();
  if (!l || !vertices || triangles <= 0) return;
  const int n = 3 * triangles;
  // 341 triangles make 1023 vertices and fit; 342 make 1026 and the batch is dropped whole.
  if (n > GLIDE3_DUALVERTICES) {
    errorf("GLIDE3_draw - %d VERTICES IN ONE BATCH\n", n);
    return;
  }
  static_assert(sizeof(RasmGlide3Vertex) == sizeof(Glide3Vertex));
  // RASM_scaletexcoords is not passed the factors, so these globals must be set before the call;
  // it works on the caller's vertices in place.
  rasmsscale = glide3.sscale;
  rasmtscale = glide3.tscale;
  RASM_scaletexcoords(reinterpret_cast<RasmGlide3Vertex*>(vertices), n);
  if (glide3.page != -1)
    TEX_bindpage(static_cast<std::uint32_t>(glide3.page));
  else if (modelskin)
    TEX_bindpage(modelskin->page);
  const bool detail = glide3.statelist && glide3.statelist->values[52] > 1;
  if (detail) {
    glide3.layout = G3L_DETAIL;
    GLIDE3_setlayout(G3L_DETAIL);
    const Glide3DualVertex* dual = GLIDE3_expandvertices(vertices, n, kGlide3DetailCoords, kGlide3DetailCoords, 0, 0);
    l->drawvertexarraycontiguous(b3::kTriangles, n, dual, sizeof(Glide3DualVertex));
    return;
  }
  // A detail-textured draw leaves its layout behind; the plain vertices of
  // this draw go with the page's own layout.
  const int layout = glide3.layout == G3L_DETAIL ? glide3.pagelayout : glide3.layout;
  GLIDE3_setlayout(layout);
  if (layout == G3L_SPLIT0 || layout == G3L_SPLIT1) {
    const Glide3DualVertex* dual = GLIDE3_expandvertices(vertices, n, 1.0f, 1.0f, 0, 0);
    l->drawvertexarraycontiguous(b3::kTriangles, n, dual, sizeof(Glide3DualVertex));
  } else if (glide3.units < 2) {
    Glide3Textures& t = T3();
    // With fewer than two units the board gets a list of vertex addresses, which point into the
    // caller's array and serve only for this call.
    for (int i = 0; i < n; i++) t.addresses[static_cast<std::size_t>(i)] = &vertices[i];
    l->drawvertexarray(b3::kTriangles, n, t.addresses.data());
  } else {
    l->drawvertexarraycontiguous(b3::kTriangles, n, vertices, sizeof(Glide3Vertex));
  }
}

void GLIDE3_draw(Vertex* vertices, int triangles) {
  if (!vertices || triangles <= 0) return;
  const int n = 3 * triangles;
  // Tested here as well as in GLIDE3_drawvertices, because the staging array is filled before that
  // runs.
  if (n > GLIDE3_DUALVERTICES) {
    errorf("GLIDE3_draw - %d VERTICES IN ONE BATCH\n", n);
    return;
  }
  // The render front's vertices in this build's 28-byte layout.
  Glide3Textures& t = T3();
  for (int i = 0; i < n; i++) {
    const Vertex& s = vertices[i];
    // rhw fills both q and q2, which the layout expects to be equal. Scaling then works on this
    // copy and leaves the caller's vertices unchanged.
    t.staging[static_cast<std::size_t>(i)] = Glide3Vertex{s.sx, s.sy, s.rhw, s.colour, s.tu, s.tv, s.rhw};
  }
  GLIDE3_drawvertices(t.staging.data(), triangles);
}
