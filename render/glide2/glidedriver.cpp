/*
 * Drives a 3D board through a table of library routines bound at run time, and offers itself to
 * the render front as GLIDE_backend. The order is bind, then GLIDE_init, then GLIDE_opendisplay.
 * Without a binding the drawing and state calls return without touching the board. One Driver
 * object holds the binding and the last values sent, so most setters skip the library call when
 * nothing changes. Triangles from the front are copied to a staging array, converted in place by
 * RASM_glide2vertices and drawn one at a time. Texture slots and the palette are kept here too,
 * and survive until GLIDE_init or GLIDE_unload clears them.
 */
#include "render/glide2/glidedriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "render/3d/playermodel.h"
#include "softrender/rasm.h"
#include "render/textures/texman.h"

namespace b3 = plat::board3d;

GlideBoard glideboard = {};
GlideFog glidefog = {};
float glideuscale = 1.0f, glidevscale = 1.0f;
// The page last asked for through states 36 and 37, or -1 when the model skin was asked for and
// there was none.
std::int32_t glidepage = -1;
// Written by texturepage: 4 or 5 when the even and odd mip levels lie in different units, 1 or 2
// when one unit holds both.
int glidetexselector = 0;

namespace {

// A cache value no call can have: the next call always reaches the board.
constexpr std::int64_t kUnknown = -1;

struct Driver {
  b3::Library lib{};  // the bound routines
  bool bound = false;
  const StateSet* statelist = nullptr;  // the render front's applied states
  bool windowopen = false;
  int resolution = 0;
  int colourbuffers = 0;
  // The far corner is inclusive: a 640 by 480 display has x1 = 639 and y1 = 479.
  int clip[4] = {};                // x0, y0, x1, y1
  float scaledclip[4] = {};
  bool depthwrites = false;        // state 57, kept for clears
  // Preset caches.
  int blend = 1, alphacombine = 1, colourcombine = 1;
  // The caches are 64 bits wide so that kUnknown (-1) stays apart from every 32-bit value: a
  // colour of 0xFFFFFFFF is held as 4294967295.
  std::int64_t testfunction = kUnknown, testreference = kUnknown;
  std::int64_t constantcolour = kUnknown;
  std::int64_t chromakey = kUnknown;
  std::int64_t sourceslot = kUnknown;
  bool bilinear[2] = {false, false};
  // Red, green and blue of palette entry 0 without alpha, written by GLIDE_palettewrite and sent
  // by GLIDE_keyfromslot.
  std::uint32_t keyvalue = 0;
  GlideTexSlot slots[GLIDE_TEXSLOTS] = {};
  // The first texture address no slot has taken. It only grows until GLIDE_init or GLIDE_unload
  // sets it back to 0.
  std::uint32_t nextstart = 0;
  std::array<std::uint32_t, 256> palette{};
  // Kept between draws so that its memory is reused; the contents matter only during one drawfront
  // call.
  std::vector<b3::Vertex> staging;
  GlideTexLookup lookup = nullptr;
};

// Created at the first use and never deleted, so it stays usable while other static objects are
// being destroyed.
Driver& G() {
  static Driver* d = new Driver;
  return *d;
}

// The entries are callable only after a successful GLIDE_bind, so callers test `bound` first.
const b3::Library& L() { return G().lib; }

// Indexed by the value of states 12 and 58, which must be below 8; a value of 4, for instance,
// selects kLess.
constexpr b3::Compare kCompare[8] = {b3::kNever, b3::kAlways, b3::kEqual,     b3::kNotEqual,
                                     b3::kLess,  b3::kLessEqual, b3::kGreater, b3::kGreaterEqual};

// Reinterprets the bits rather than converting the number: 0x3F800000 becomes 1.0.
float floatof(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void settestfunction(b3::Compare f) {
  Driver& d = G();
  if (d.testfunction == f) return;
  d.testfunction = f;
  L().alphatestfunction(f);
}

void settestreference(std::uint8_t ref) {
  Driver& d = G();
  if (d.testreference == ref) return;
  d.testreference = ref;
  L().alphatestreference(ref);
}

void setchromakey(bool on) {
  Driver& d = G();
  if (d.chromakey == (on ? 1 : 0)) return;
  d.chromakey = on ? 1 : 0;
  L().chromakeymode(on);
}

// The unit indexes a two-entry cache, so it must be 0 or 1. This cache has no unknown value, which
// is why GLIDE_opendisplay sends the filter of unit 0 itself.
void setfilter(int unit, bool bilinear) {
  Driver& d = G();
  if (d.bilinear[unit] == bilinear) return;
  d.bilinear[unit] = bilinear;
  const b3::Filter f = bilinear ? b3::kBilinear : b3::kPoint;
  L().texfiltermode(unit, f, f);
}

void texturepage(int unit, std::int32_t page) {
  Driver& d = G();
  // A page of -1 stands for the texture page of the current model skin. Without a skin the board
  // keeps the source it had.
  if (page == -1) {
    if (!modelskin) {
      glidepage = -1;
      return;
    }
    page = modelskin->page;
  }
  glidepage = page;
  TEX_bindpage(static_cast<std::uint32_t>(page));
  const GlideTexRecord* r = d.lookup ? d.lookup(static_cast<std::uint32_t>(page)) : nullptr;
  // The unit numbers go straight to the library, so a record naming a unit other than 0 or 1 is
  // reported and not used.
  if (!r || r->evenunit < 0 || r->evenunit > 1 || r->oddunit < 0 || r->oddunit > 1) {
    errorf("GLIDE_setstate - PAGE %d HAS NO BOARD TEXTURE\n", page);
    return;
  }
  // With the mip chain split over two units, each unit gets its own start address and description,
  // index 0 for the even levels and 1 for the odd.
  if (r->evenunit != r->oddunit) {
    L().texsource(r->evenunit, r->start[0], b3::kLevelsEven, &r->info[0]);
    L().texsource(r->oddunit, r->start[1], b3::kLevelsOdd, &r->info[1]);
    glidetexselector = r->evenunit < r->oddunit ? 4 : 5;
  } else {
    L().texsource(r->evenunit, r->start[0], b3::kLevelsBoth, &r->info[0]);
    // For a request on unit 0, a texture held in unit 1 gives 2 and one held in unit 0 gives 1.
    glidetexselector = unit < r->evenunit ? 2 : 1;
  }
}

// The render front's 32-byte vertices as board vertices; the texture
// coordinates go in as texels, which RASM_glide2vertices turns into s/w.
void drawfront(Vertex* v, int count) {
  if (!v || count <= 0) return;
  Driver& d = G();
  // The count is in triangles, and the front passes three separate vertices for each.
  const std::size_t n = static_cast<std::size_t>(count) * 3;
  d.staging.resize(n);
  for (std::size_t i = 0; i < n; i++) {
    const Vertex& s = v[i];
    b3::Vertex& o = d.staging[i];
    // The staging array still holds the previous draw, so fields not set below would otherwise
    // carry old values.
    o = b3::Vertex{};
    o.x = s.sx;
    o.y = s.sy;
    o.z = s.sz;
    // The colour is packed as alpha, red, green, blue from the top byte down, and the channels
    // stay in 0 to 255: 0x80FF4000 gives r 255, g 64, b 0, a 128.
    o.r = static_cast<float>((s.colour >> 16) & 0xFF);
    o.g = static_cast<float>((s.colour >> 8) & 0xFF);
    o.b = static_cast<float>(s.colour & 0xFF);
    o.a = static_cast<float>(s.colour >> 24);
    // Depth is reversed and scaled to 16 bits: sz 0 gives 65535, sz 0.25 gives 49151.25 and sz 1
    // gives 0.
    o.ooz = 65535.0f * (1.0f - s.sz);
    o.oow = s.rhw;
    o.unit[0] = {s.tu, s.tv, s.rhw};
    // Both units sample at the same coordinates, which a mip chain split between them needs.
    o.unit[1] = o.unit[0];
  }
  GLIDE_drawtriangles(d.staging.data(), count);
}

}  // namespace

// The entries are matched by position, so their order must follow the members of RenderBackEnd.
const RenderBackEnd GLIDE_backend = {
    GLIDE_init,    GLIDE_shutdown, GLIDE_starttextures, TEX_shutdown, GLIDE_modeavailable, GLIDE_setmode,
    GLIDE_closemode, GLIDE_setstate, GLIDE_clear,       GLIDE_present, nullptr,            drawfront,
};

// Returns the previous lookup so that a caller can put it back. The lookup also outlives
// GLIDE_unload.
GlideTexLookup GLIDE_settexlookup(GlideTexLookup lookup) {
  GlideTexLookup old = G().lookup;
  G().lookup = lookup;
  return old;
}

int GLIDE_load() { return GLIDE_bind(b3::find_library()); }

// Returns 1 when every routine is present. A null library leaves an earlier binding as it was,
// while a missing routine clears `bound`. The table is copied only after all the checks, so a
// partly filled one is never used.
int GLIDE_bind(const b3::Library* lib) {
  Driver& d = G();
  if (!lib) {
    messagef(0, 0, "GLIDE_load - 3D BOARD LIBRARY NOT FOUND\n");
    return 0;
  }
  // Every routine, in table order; the first one missing fails the binding.
#define GLIDE_CHECK(name)                                              \
  if (!lib->name) {                                                    \
    errorf("GLIDE_load - 3D BOARD LIBRARY HAS NO '%s'\n", #name);      \
    d.bound = false;                                                   \
    return 0;                                                          \
  }
  BOARD3D_ROUTINES(GLIDE_CHECK)
#undef GLIDE_CHECK
  d.lib = *lib;
  d.bound = true;
  return 1;
}

bool GLIDE_bound() { return G().bound; }

void GLIDE_unload() {
  // Must come first, because closing the board still needs the routines that the reset below
  // forgets.
  GLIDE_shutdown();
  Driver& d = G();
  const GlideTexLookup lookup = d.lookup;
  d = Driver{};
  d.lookup = lookup;
  glideboard = {};
  glidefog = {};
  glideuscale = glidevscale = 1.0f;
  glidepage = -1;
  glidetexselector = 0;
}

// Returns 1 at once when the board is already up, and 0 when there is no binding, no board, or too
// little texture memory. Each failure after start() shuts the library down again, so that a later
// call can begin afresh.
int GLIDE_init() {
  Driver& d = G();
  if (glideboard.up) return 1;
  d.statelist = REND_statelist();
  if (!d.bound) return 0;
  if (L().queryboards() <= 0) return 0;
  L().setoption("SST_SLIDETECT", "0");
  L().start();
  b3::BoardConfig cfg;
  if (!L().queryhardware(&cfg)) {
    L().shutdown();
    return 0;
  }
  // Type 1 fills in unit 0 only and unknown types fill in neither, so values from an earlier start
  // must not remain.
  glideboard.unitmemory[0] = glideboard.unitmemory[1] = 0;
  switch (cfg.type) {
    case 0:
      glideboard.fbmemory = static_cast<std::uint32_t>(std::max(cfg.fbmemory, 0));
      glideboard.units = static_cast<std::uint32_t>(std::clamp(cfg.textureunits, 0, 2));
      for (std::uint32_t u = 0; u < glideboard.units; u++)
        glideboard.unitmemory[u] = static_cast<std::uint32_t>(std::max(cfg.unitmemory[u], 0));
      break;
    case 1:
      glideboard.fbmemory = static_cast<std::uint32_t>(std::max(cfg.fbmemory, 0));
      glideboard.units = static_cast<std::uint32_t>(std::clamp(cfg.textureunits, 0, 2));
      glideboard.unitmemory[0] = static_cast<std::uint32_t>(std::max(cfg.unitmemory[0], 0));
      break;
    default:
      glideboard.fbmemory = 0;
      glideboard.units = 0;
      break;
  }
  // Capped at 2 and then refused below 2, so a successful start leaves exactly 2 here. Board types
  // other than 0 and 1 have 0 and are refused by the same test.
  if (glideboard.unitmemory[0] > 2) glideboard.unitmemory[0] = 2;
  if (glideboard.unitmemory[0] < 2) {
    L().shutdown();
    return 0;
  }
  L().selectboard(0);
  glideboard.texalign = 8;
  // Slots handed out before this start are forgotten, and allocation begins again at the bottom of
  // texture memory.
  for (GlideTexSlot& s : d.slots) s = GlideTexSlot{};
  d.nextstart = 0;
  glideboard.up = true;
  glideboard.flags = GLIDEF_BILINEAR | GLIDEF_DITHER;
  return 1;
}

// Can be called repeatedly: the library is touched only while the board is up. The binding, slots
// and palette are kept.
int GLIDE_shutdown() {
  Driver& d = G();
  if (glideboard.up && d.bound) {
    L().closewindow();
    L().shutdown();
  }
  d.windowopen = false;
  glideboard.up = false;
  return 1;
}

int GLIDE_starttextures() { return TEX_init(0x400000); }

int GLIDE_modeavailable(int width, int height, int depth) {
  if (depth != 16 || width <= 0 || height <= 0) return 0;
  // The board's memory is counted in megabytes, hence the shift by 20, done in 64 bits so that it
  // cannot overflow.
  const std::uint64_t have = (static_cast<std::uint64_t>(glideboard.fbmemory) * glideboard.fbcount) << 20;
  // Room is needed for three 16-bit buffers. 640 by 480 takes 1843200 bytes and fits in 2 MB
  // (2097152); 800 by 600 takes 2880000 and does not.
  return have >= static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 2 * 3 ? 1 : 0;
}

int GLIDE_setmode(const DisplayMode& mode) {
  return GLIDE_opendisplay(static_cast<int>(mode.width), static_cast<int>(mode.height));
}

// Nothing is closed here; the library's window is closed by GLIDE_shutdown.
int GLIDE_closemode() { return 1; }

// Accepts only the sizes in the table and returns 0 for others. It puts the combine, filter and
// fog state back to a known start and forgets the cached values, so that the next setter calls
// reach the board.
int GLIDE_opendisplay(int width, int height) {
  struct Size {
    int width, height, code;
  };
  static constexpr Size kSizes[] = {{512, 384, 3}, {640, 480, 7}, {800, 600, 8}, {640, 400, 6}};
  const Size* size = nullptr;
  for (const Size& s : kSizes)
    if (s.width == width && s.height == height) size = &s;
  if (!size) return 0;
  Driver& d = G();
  if (!d.bound) return 0;
  d.resolution = size->code;
  std::memset(d.clip, 0, sizeof d.clip);
  std::memset(d.scaledclip, 0, sizeof d.scaledclip);
  const std::uint64_t bytes = (static_cast<std::uint64_t>(glideboard.fbmemory) * glideboard.fbcount) << 20;
  // Three colour buffers are used only when at least four buffers of this size fit. At 640 by 480
  // (614400 bytes each), 4 MB holds 6 and gives 3, while 2 MB holds 3 and gives 2.
  d.colourbuffers = bytes / (static_cast<std::uint64_t>(width) * height * 2) > 3 ? 3 : 2;
  glideboard.flags = GLIDEF_BILINEAR | GLIDEF_DITHER;
  L().depthbuffermode(b3::kDepthW);
  // The texture passes through each unit unchanged.
  L().texcombine(0, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
  if (glideboard.units == 2)
    L().texcombine(1, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
  // No preset table has a row for 1, so the first request for any real preset differs from the
  // cache and is sent.
  d.blend = d.alphacombine = d.colourcombine = 1;
  d.testfunction = d.testreference = kUnknown;
  d.constantcolour = kUnknown;
  d.chromakey = kUnknown;
  d.sourceslot = kUnknown;
  // The bilinear setting of unit 0 is inverted (it starts off, so the
  // first open switches bilinear filtering on).
  d.bilinear[0] = !d.bilinear[0];
  const b3::Filter f = d.bilinear[0] ? b3::kBilinear : b3::kPoint;
  L().texfiltermode(0, f, f);
  glidefog.mode = 0;
  glidefog.density = 0.0f;
  glidefog.colour = 0xFF807070u;
  L().fogcolour(glidefog.colour);
  glidefog.start = 0.5f;
  glidefog.end = 0.8f;
  d.clip[2] = width - 1;
  d.clip[3] = height - 1;
  d.scaledclip[2] = static_cast<float>(width - 1);
  d.scaledclip[3] = static_cast<float>(height - 1);
  d.windowopen = true;
  return 1;
}

// Codes without a case, and values outside a state's range, are ignored. States that apply to both
// units loop over one or two, as the board has.
void GLIDE_setstate(std::uint32_t code, std::uint32_t value) {
  Driver& d = G();
  if (!d.bound) return;
  const int units = glideboard.units >= 2 ? 2 : 1;
  switch (code) {
    case 0:
    case 4:
      if (value > 1) return;  // no mirroring
      for (int u = 0; u < units; u++) {
        const b3::Clamp c = value == 0 ? b3::kClamp : b3::kWrap;
        L().texclampmode(u, c, c);
      }
      return;
    case 12:
      if (value < 8) settestfunction(kCompare[value]);
      return;
    case 16:
      settestreference(static_cast<std::uint8_t>(value & 0xFF));
      return;
    case 20:
      // Value 0 draws with the interpolated vertex colour and alpha alone; value 1 multiplies the
      // texture by them. Both blend by source alpha.
      if (value == 0) {
        GLIDE_combinemode(3);
        GLIDE_texcombinemode(6);
        GLIDE_blendmode(4);
      } else if (value == 1) {
        GLIDE_texcombinemode(5);
        GLIDE_combinemode(8);
        GLIDE_blendmode(4);
      }
      return;
    case 24:
      for (int u = 0; u < units; u++) L().texlodbias(u, floatof(value));
      return;
    case 32:
    case 33: {
      const int unit = static_cast<int>(code - 32);
      if (unit < units) setfilter(unit, value != 0);
      return;
    }
    case 36:
    case 37:
      texturepage(static_cast<int>(code - 36), static_cast<std::int32_t>(value));
      return;
    case 44:
      // Only stored: the scales are not sent to the board from here.
      glideuscale = floatof(value);
      return;
    case 48:
      glidevscale = floatof(value);
      return;
    case 54:
      GLIDE_dither(GLIDEF_DITHER, value != 0);
      return;
    case 56:
      // The low 16 bits are taken as a signed number, so 0xFFFF is a bias of -1.
      L().depthbiaslevel(static_cast<std::int16_t>(value & 0xFFFF));
      return;
    case 57:
      // Remembered because GLIDE_clear switches the depth mask off for a moment and must know
      // whether to switch it on again.
      d.depthwrites = value != 0;
      L().depthmask(d.depthwrites);
      return;
    case 58:
      if (value < 8) L().depthbufferfunction(kCompare[value]);
      return;
    default:
      return;
  }
}

// Flag 1 clears colour and flag 2 clears depth. The library's clear writes both buffers, so the
// one not asked for is masked during the call: flags of 1 mask depth, flags of 2 mask colour.
void GLIDE_clear(std::uint32_t colour, std::uint32_t flags) {
  Driver& d = G();
  if (!d.bound || (flags & 3) == 0) return;
  const bool colourmasked = !(flags & 1);
  const bool depthmasked = !(flags & 2) && d.depthwrites;
  if (colourmasked) L().colourmask(false, false);
  if (depthmasked) L().depthmask(false);
  L().bufferclear(0xFF000000u | (colour & 0xFFFFFF), 0xFF, 0xFFFF);
  // Alpha writes stay off, as the second argument says.
  if (colourmasked) L().colourmask(true, false);
  if (depthmasked) L().depthmask(true);
}

void GLIDE_present() {
  if (!G().bound) return;
  // An interval of 1 waits for the vertical retrace. The fog table is rebuilt after the swap, so
  // changed fog settings apply from the next frame.
  L().bufferswap(1);
  GLIDE_fogtable();
}

void GLIDE_drawtriangles(b3::Vertex* vertices, int n) {
  if (!G().bound || !vertices || n <= 0) return;
  // Changes the caller's vertices in place, so an array must be filled again before it is drawn a
  // second time.
  RASM_glide2vertices(vertices, 3 * n);
  for (int t = 0; t < n; t++) L().drawtriangle(&vertices[3 * t], &vertices[3 * t + 1], &vertices[3 * t + 2]);
}

// Preset 2 replaces the destination, 3 adds the source scaled by its alpha, 4 mixes by alpha and 5
// darkens by the source colour. An unknown preset leaves the board's blending alone but is cached,
// so returning to the former preset sends it again.
void GLIDE_blendmode(int preset) {
  Driver& d = G();
  if (preset == d.blend) return;
  d.blend = preset;
  switch (preset) {
    case 2: L().alphablendfunction(b3::kBlendOne, b3::kBlendZero, b3::kBlendOne, b3::kBlendZero); break;
    case 3: L().alphablendfunction(b3::kBlendSrcAlpha, b3::kBlendOne, b3::kBlendOne, b3::kBlendZero); break;
    case 4:
      L().alphablendfunction(b3::kBlendSrcAlpha, b3::kBlendOneMinusSrcAlpha, b3::kBlendOne, b3::kBlendZero);
      break;
    case 5:
      L().alphablendfunction(b3::kBlendZero, b3::kBlendOneMinusSrcColour, b3::kBlendOne, b3::kBlendZero);
      break;
    default: break;  // only the cache
  }
}

// Sets the alpha half of the combine stage; GLIDE_combinemode sets the colour half.
void GLIDE_texcombinemode(int preset) {
  struct Row {
    b3::Combine function;
    b3::Factor factor;
    b3::Source local, other;
  };
  static constexpr Row kRows[] = {
      {b3::kCombineScaleOther, b3::kFactorOne, b3::kSourceConstant, b3::kSourceIterated},         // 2
      {b3::kCombineLocalAlpha, b3::kFactorOne, b3::kSourceConstant, b3::kSourceConstant},         // 3
      {b3::kCombineScaleOther, b3::kFactorOne, b3::kSourceConstant, b3::kSourceTexture},          // 4
      {b3::kCombineScaleOther, b3::kFactorLocal, b3::kSourceIterated, b3::kSourceTexture},        // 5
      {b3::kCombineLocal, b3::kFactorZero, b3::kSourceIterated, b3::kSourceTexture},              // 6
      {b3::kCombineScaleOther, b3::kFactorOne, b3::kSourceConstant, b3::kSourceConstant},         // 7
      {b3::kCombineScaleOtherMinusLocal, b3::kFactorOne, b3::kSourceConstant, b3::kSourceTexture},  // 8
      {b3::kCombineScaleOther, b3::kFactorOne, b3::kSourceIterated, b3::kSourceTexture},          // 9
  };
  Driver& d = G();
  if (preset == d.alphacombine) return;
  d.alphacombine = preset;
  // The table starts at preset 2, so preset 5 reads kRows[3]. Presets outside 2 to 9 change the
  // cache and nothing else.
  if (preset < 2 || preset > 9) return;
  const Row& r = kRows[preset - 2];
  L().alphacombine(r.function, r.factor, r.local, r.other, false);
}

void GLIDE_combinemode(int preset) {
  struct Row {
    b3::Combine function;
    b3::Factor factor;
    b3::Source local, other;
  };
  static constexpr Row kRows[] = {
      {b3::kCombineLocal, b3::kFactorZero, b3::kSourceConstant, b3::kSourceConstant},                // 2
      {b3::kCombineLocal, b3::kFactorZero, b3::kSourceIterated, b3::kSourceConstant},                // 3
      {b3::kCombineScaleOther, b3::kFactorLocalAlpha, b3::kSourceConstant, b3::kSourceConstant},     // 4
      {b3::kCombineScaleOther, b3::kFactorOne, b3::kSourceConstant, b3::kSourceConstant},            // 5
      {b3::kCombineScaleOther, b3::kFactorOne, b3::kSourceIterated, b3::kSourceTexture},             // 6
      {b3::kCombineScaleOther, b3::kFactorLocal, b3::kSourceConstant, b3::kSourceTexture},           // 7
      {b3::kCombineScaleOther, b3::kFactorLocal, b3::kSourceIterated, b3::kSourceTexture},           // 8
      {b3::kCombineScaleOtherMinusLocalAddLocalAlpha, b3::kFactorOne, b3::kSourceIterated, b3::kSourceTexture},  // 9
      {b3::kCombineScaleOtherAddLocalAlpha, b3::kFactorLocal, b3::kSourceIterated, b3::kSourceTexture},         // 10
      {b3::kCombineBlend, b3::kFactorOneMinusLocalAlpha, b3::kSourceIterated, b3::kSourceTexture},             // 11
  };
  Driver& d = G();
  if (preset == d.colourcombine) return;
  d.colourcombine = preset;
  if (preset < 2 || preset > 11) return;
  const Row& r = kRows[preset - 2];
  L().colourcombine(r.function, r.factor, r.local, r.other, false);
}

void GLIDE_statepair(b3::Compare function, std::uint8_t reference) {
  if (!G().bound) return;
  settestfunction(function);
  // A test that always passes ignores the reference, so it is neither sent nor cached, and the
  // cache still matches the board.
  if (function != b3::kAlways) settestreference(reference);
}

void GLIDE_statevalue(std::uint32_t colour) {
  Driver& d = G();
  if (!d.bound || d.constantcolour == colour) return;
  d.constantcolour = colour;
  L().constantcolour(colour);
}

void GLIDE_fogtable() {
  if (!G().bound) return;
  L().fogcolour(glidefog.colour);
  // Fog begins at the near end of the table from here on; the 0.5 set by GLIDE_opendisplay lasts
  // only until the first call.
  glidefog.start = 0.0f;
  const int size = L().fogtablesize();
  // The library decides the table size, so it is checked against our array before anything is
  // written. Modes other than 2 and 3 need only the colour sent above.
  if (size <= 1 || size > static_cast<int>(glidefog.table.size())) {
    if (glidefog.mode == 2 || glidefog.mode == 3) errorf("GLIDE_fogtable - TABLE OF %d ENTRIES\n", size);
    return;
  }
  if (glidefog.mode == 2) {
    const float w0 = L().fogtableindextow(0), wn = L().fogtableindextow(size - 1);
    const float span = wn - w0;
    const float range = glidefog.end - glidefog.start;
    float last = 0.0f;
    for (int i = 0; i < size; i++) {
      // A table whose two ends meet has no distance to spread over.
      const float t = span > 0.0f ? (L().fogtableindextow(i) - w0) / span : 0.0f;
      std::uint8_t entry;
      if (t < glidefog.start) {
        entry = 0;
      } else if (t < glidefog.end) {
        // An exponential rise scaled to 0 to 255. With start 0, end 0.8 and density 2, t = 0.4
        // gives 255 * (1 - e^-1) = 161.2, stored as 161.
        last = 255.0f * (1.0f - std::exp(-glidefog.density * (t - glidefog.start) / range));
        entry = static_cast<std::uint8_t>(std::clamp(last, 0.0f, 255.0f));
      } else {
        // Past the end the last computed value is repeated, so the fog levels off without a jump.
        entry = static_cast<std::uint8_t>(std::clamp(last, 0.0f, 255.0f));
      }
      glidefog.table[static_cast<std::size_t>(i)] = entry;
    }
    L().fogtable(glidefog.table.data());
  } else if (glidefog.mode == 3) {
    // Here the library fills the table from the density alone; start and end play no part.
    L().foggenerateexp2(glidefog.table.data(), glidefog.density);
    L().fogtable(glidefog.table.data());
  }
}

bool GLIDE_bilinearon(int unit) { return unit == 0 || unit == 1 ? G().bilinear[unit] : false; }

void GLIDE_bilinear(bool on) {
  if (G().bound) setfilter(0, on);
}

void GLIDE_filterfromflags(std::uint32_t primflags) {
  if (!G().bound) return;
  // Bilinear filtering needs both the board-wide flag and the primitive's own bit, 0x1000 for unit
  // 0 and 0x2000 for unit 1.
  setfilter(0, (glideboard.flags & GLIDEF_BILINEAR) && (primflags & 0x1000));
  if (glideboard.units >= 2) setfilter(1, (glideboard.flags & 0x01) && (primflags & 0x2000));
}

// Returns null for a number out of range or a slot without a texture. The pointer is into the live
// table, so a later GLIDE_textureslot on the same slot changes what it shows.
const GlideTexSlot* GLIDE_slot(int slot) {
  if (slot < 0 || slot >= GLIDE_TEXSLOTS || !G().slots[slot].used) return nullptr;
  return &G().slots[slot];
}

void GLIDE_keyfromslot(int slot, std::uint32_t primflags) {
  Driver& d = G();
  if (!d.bound) return;
  const GlideTexSlot* s = GLIDE_slot(slot);
  // Transparency is wanted when bit 0x02 is set and 0x10 is clear. Paletted textures use the
  // colour key; others, and empty slots, use an alpha test that passes 161 and rejects 160.
  if ((primflags & 0x02) && !(primflags & 0x10)) {
    if (s && s->info.format == b3::kTexPaletted8) {
      setchromakey(true);
      // Sent on every call, because a palette write can change the key while the chroma key mode
      // stays the same.
      L().chromakeyvalue(d.keyvalue);
    } else {
      setchromakey(false);
      GLIDE_statepair(b3::kGreater, 160);
    }
  } else {
    setchromakey(false);
    GLIDE_statepair(b3::kAlways, 0);
  }
}

void GLIDE_sourcefromslot(int slot) {
  Driver& d = G();
  const GlideTexSlot* s = GLIDE_slot(slot);
  // An empty slot leaves the current source in place, and a slot already selected is not sent
  // again.
  if (!d.bound || !s || d.sourceslot == slot) return;
  d.sourceslot = slot;
  L().texsource(0, s->start, b3::kLevelsBoth, &s->info);
}

void GLIDE_palettewrite(int first, int count, const std::uint8_t* rgb) {
  if (!rgb || first < 0 || first > 255) return;
  // Entries past 255 are dropped: first 250 with count 10 writes 6. The source bytes start at
  // entry `first`, not at entry 0.
  count = std::min(count, 256 - first);
  for (int i = 0; i < count; i++) {
    const std::uint8_t* c = rgb + 3 * i;
    const int e = first + i;
    const std::uint32_t rgb24 = static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[2];
    G().palette[static_cast<std::size_t>(e)] = (e == 0 ? 0u : 0xFF000000u) | rgb24;
    // Entry 0 is the transparent colour: the key of paletted textures.
    if (e == 0) G().keyvalue = rgb24;
  }
}

// The palette copy is updated even without a board. The count is limited again because
// GLIDE_palettewrite limits only its own copy, and the library takes an inclusive last index:
// first 16 and count 16 send 16 to 31.
void GLIDE_palettedownload(int first, int count, const std::uint8_t* rgb) {
  GLIDE_palettewrite(first, count, rgb);
  count = std::min(count, 256 - first);
  if (G().bound && rgb && first >= 0 && count > 0) L().texdownloadtable(0, G().palette.data(), first, first + count - 1);
}

void GLIDE_paletteread(int first, int count, std::uint8_t* rgb) {
  if (!rgb || first < 0 || first > 255) return;
  count = std::min(count, 256 - first);
  for (int i = 0; i < count; i++) {
    const std::uint32_t c = G().palette[static_cast<std::size_t>(first + i)];
    rgb[3 * i] = static_cast<std::uint8_t>(c >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(c);
  }
}

int GLIDE_lfblock(b3::LfbInfo* out) { return G().bound && out ? L().lfblock(out) : 0; }

void GLIDE_lfbunlock() {
  if (G().bound) L().lfbunlock();
}

void GLIDE_bufferclear(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha, std::uint16_t depth) {
  if (!G().bound) return;
  const std::uint32_t argb = static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(red) << 16 |
                             static_cast<std::uint32_t>(green) << 8 | blue;
  L().bufferclear(argb, alpha, depth);
}

void GLIDE_swap(int immediate) {
  // Only a value of exactly 1 swaps without waiting; every other value waits for one retrace.
  if (G().bound) L().bufferswap(immediate == 1 ? 0 : 1);
}

// Dithering reaches the board at once; a change to the bilinear flag shows only at the next
// GLIDE_filterfromflags.
void GLIDE_dither(std::uint8_t flags, bool on) {
  if (on)
    glideboard.flags |= flags;
  else
    glideboard.flags &= static_cast<std::uint8_t>(~flags);
  if (G().bound && (flags & GLIDEF_DITHER)) L().dithermode(on ? b3::kDither4x4 : b3::kDitherOff);
}

void GLIDE_clipwindow(int x0, int y0, int x1, int y1) {
  Driver& d = G();
  d.clip[0] = x0;
  d.clip[1] = y0;
  d.clip[2] = x1;
  d.clip[3] = y1;
  for (int i = 0; i < 4; i++) d.scaledclip[i] = static_cast<float>(d.clip[i]);
  // Our far corner is inclusive and the library's is exclusive, hence the added 1: x1 = 639 is
  // passed as 640.
  if (d.bound) L().clipwindow(x0, y0, x1 + 1, y1 + 1);
}

// Reserves texture memory and records the format, without copying any texels. Space is handed out
// in rising order and not reclaimed, so defining a slot again takes new room. Returns 0 when
// unbound, out of range or full.
int GLIDE_textureslot(int slot, int type, const b3::TexInfo& info, std::uint32_t bytes) {
  Driver& d = G();
  if (!d.bound || slot < 0 || slot >= GLIDE_TEXSLOTS) return 0;
  GlideTexSlot& s = d.slots[slot];
  s.type = type;
  s.info = info;
  s.info.format = type == 2 ? b3::kTexArgb1555 : type == 3 ? b3::kTexAlphaIntensity44 : b3::kTexPaletted8;
  const std::uint64_t align = glideboard.texalign ? glideboard.texalign : 8;
  const std::uint64_t min = L().texminaddress(0), max = L().texmaxaddress(0);
  std::uint64_t start = std::max<std::uint64_t>(min, d.nextstart);
  // Rounds up to the alignment: 13 becomes 16 with an alignment of 8. The sums are 64 bits wide so
  // that adding the size cannot wrap past the limit.
  start = (start + align - 1) / align * align;
  if (start + bytes > max) {
    errorf("GLIDE_textureslot - NO ROOM FOR SLOT %d (%u BYTES)\n", slot, bytes);
    s.used = false;
    return 0;
  }
  s.start = static_cast<std::uint32_t>(start);
  s.used = true;
  d.nextstart = static_cast<std::uint32_t>(start + bytes);
  // The slot now has another address, so GLIDE_sourcefromslot must send it again even though the
  // number is unchanged.
  if (d.sourceslot == slot) d.sourceslot = kUnknown;
  return 1;
}
