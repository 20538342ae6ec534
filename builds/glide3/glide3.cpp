/*
 * Carries the render front's calls to a 3D board through a copied table of its routines.
 * GLIDE3_load must bind that table before GLIDE3_init can start the board, and GLIDE3_opendisplay
 * needs a started board. The back end table at the end hands these steps, the clears and the
 * numbered state codes to the render front. Board facts and current choices sit in glide3, with
 * copies in glideboard and the fog settings in glidefog, which the older driver's helpers share.
 */
#include "builds/glide3/glide3.h"

#include <cstring>

#include "core/debug.h"
#include "core/gmem.h"
#include "render/glide2/glidedriver.h"
#include "render/textures/texman.h"
#include "softrender/rasm.h"

namespace b3 = plat::board3d;

Glide3Layer glide3 = {};

namespace {

struct Glide3Binding {
  b3::Library3 lib{};
  bool bound = false;
};

Glide3Binding& G3B() {
  static Glide3Binding* b = new Glide3Binding;
  return *b;
}

// Does not test bound. Callers look at bound or glide3.started first, because before a load the
// table holds no routines.
const b3::Library3& G3() { return G3B().lib; }

// The sizes a display can open, with the board's resolution numbers.
struct Glide3Size {
  int width, height, code;
};
constexpr Glide3Size kGlide3Sizes[] = {{512, 384, 3}, {640, 480, 7}, {800, 600, 8}, {1024, 768, 12}};

// Indexed by the value of state codes 12 and 58, so both check value < 8 first. Value 5, for
// example, becomes kLessEqual.
constexpr b3::Compare kGlide3Compare[8] = {b3::kNever, b3::kAlways,    b3::kEqual,   b3::kNotEqual,
                                           b3::kLess,  b3::kLessEqual, b3::kGreater, b3::kGreaterEqual};

// The board's refresh, colour-format and origin numbers for a display open.
constexpr int kGlide3Refresh60 = 0;
constexpr int kGlide3ColourArgb = 0;
constexpr int kGlide3OriginUpperLeft = 0;

// Copies the bits unchanged, since state values travel as 32-bit words: 0x3F800000 comes back as
// 1.0f, not as a converted integer.
float glide3float(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::uint32_t glide3get(b3::Query what) {
  std::uint32_t v[2] = {0, 0};
  return G3().get(what, v, 1) >= 1 ? v[0] : 0;
}

// Overwrites the whole record, fogbuffer and context included, so run it only while the board is
// stopped; otherwise the heap block and the open window would be lost.
void glide3resetstate() {
  glide3 = Glide3Layer{};
  glide3.page = -1;
  glide3.chromakey = -1;
  glide3.sscale = glide3.tscale = 1.0f;
}

// Fog can be switched on only with a table to compute it into.
bool glide3fogusable() {
  return glide3.fogbuffer && glide3.fogentries > 1 && glide3.fogentries <= glidefog.table.size();
}

void glide3fogrecompute() {
  if (glide3fogusable()) GLIDE_fogtable();
}

}  // namespace

const b3::Library3* GLIDE3_facade() { return G3B().bound ? &G3B().lib : nullptr; }

// bound is cleared first, so after a failed load GLIDE3_facade returns null even if an earlier
// load had succeeded. The table is copied only once the checks and GLIDE_bind have passed.
int GLIDE3_load() {
  Glide3Binding& b = G3B();
  b.bound = false;
  const b3::Library3* lib = b3::find_library3();
  if (!lib) {
    messagef(0, 0, "GLIDE3_load - 3D BOARD LIBRARY NOT FOUND\n");
    return 0;
  }
  // Every routine is checked before anything is kept.
#define GLIDE3_CHECKCOMMON(name)                                       \
  if (!lib->common.name) {                                             \
    errorf("GLIDE3_load - 3D BOARD LIBRARY HAS NO '%s'\n", #name);     \
    return 0;                                                          \
  }
#define GLIDE3_CHECK(name)                                             \
  if (!lib->name) {                                                    \
    errorf("GLIDE3_load - 3D BOARD LIBRARY HAS NO '%s'\n", #name);     \
    return 0;                                                          \
  }
  BOARD3D_ROUTINES(GLIDE3_CHECKCOMMON)
  BOARD3D3_ROUTINES(GLIDE3_CHECK)
#undef GLIDE3_CHECKCOMMON
#undef GLIDE3_CHECK
  if (!GLIDE_bind(&lib->common)) return 0;
  b.lib = *lib;
  b.bound = true;
  return 1;
}

// The order matters: GLIDE3_shutdown calls through the bound table, and releasing a record needs
// glide3.units, so binding and state are wiped after that. The loop covers records left when the
// board was not started, where GLIDE3_shutdown returns at once.
void GLIDE3_unload() {
  GLIDE3_shutdown();
  for (std::uint32_t s = 0; s < GLIDE3_RECORDS; s++) GLIDE3_releasetexture(s);
  G3B() = Glide3Binding{};
  GLIDE_unload();
  glide3resetstate();
}

int GLIDE3_init() {
  if (glide3.started) return 1;
  if (!G3B().bound) return 0;
  glide3resetstate();
  glide3.statelist = REND_statelist();
  const b3::Library3& l = G3();
  l.common.start();
  if (glide3get(b3::kQueryBoards) == 0) {
    l.common.shutdown();
    return 0;
  }
  l.common.selectboard(0);
  glide3.fbmemory = glide3get(b3::kQueryFbMemory) >> 20;
  glide3.fbcount = glide3get(b3::kQueryFbCount);
  glide3.units = glide3get(b3::kQueryUnits);
  if (glide3.units > 2) glide3.units = 2;
  glide3.texalign = glide3get(b3::kQueryTexAlign);
  glide3.fogentries = glide3get(b3::kQueryFogEntries);
  std::uint32_t range[2] = {0, 0};
  // The second number of the range is kept as the depth value GLIDE3_clear writes; it stays 0 if
  // the board does not give both.
  if (l.get(b3::kQueryWDepthRange, range, 2) >= 2) glide3.wdepthmax = range[1];
  for (std::uint32_t u = 0; u < 2; u++) {
    // v carries the unit number in and the memory size out. An absent unit gets 0.
    std::uint32_t v[1] = {u};
    glide3.unitmemory[u] = u < glide3.units && l.get(b3::kQueryUnitMemory, v, 1) >= 1 ? v[0] >> 20 : 0;
  }
  // The shared helpers read the board's facts from the older driver's record.
  glideboard.fbmemory = glide3.fbmemory;
  glideboard.fbcount = glide3.fbcount;
  glideboard.units = glide3.units;
  glideboard.unitmemory[0] = glide3.unitmemory[0];
  glideboard.unitmemory[1] = glide3.unitmemory[1];
  glideboard.texalign = glide3.texalign;
  glide3.context = 0;
  void* fog = glide3.fogentries ? GMEM_alloc(0, glide3.fogentries) : nullptr;
  glide3.fogbuffer = fog == GMEM_FAILED ? nullptr : static_cast<std::uint8_t*>(fog);
  if (!glide3fogusable()) messagef(0, 0, "GLIDE3_init - NO FOG TABLE (%u ENTRIES); FOG STAYS OFF\n", glide3.fogentries);
  glide3.olderprobe = b3::probe_older_library();
  for (int u = 0; u < 2; u++) {
    // GLIDE3_unitranges answers by glide3.units, so the unit count must be settled before this
    // loop. Each set spans its unit's memory in bytes, with a boundary of 2u << 20 = 2097152.
    RangeSet* r = GLIDE3_unitranges(u);
    if (!r) continue;
    RANGE_init(r, glide3.unitmemory[u] << 20, glide3.texalign);
    RANGE_setboundary(r, 2u << 20);
  }
  glide3.started = true;
  return 1;
}

// Textures are released before their range sets are destroyed, because a release hands its range
// back to the set. A board that is not started counts as success.
int GLIDE3_shutdown() {
  if (!glide3.started) return 1;
  const b3::Library3& l = G3();
  if (glide3.context) {
    l.winclose(glide3.context);
    glide3.context = 0;
  }
  glide3.olderprobe = false;
  if (glide3.fogbuffer) GMEM_free(0, glide3.fogbuffer);
  glide3.fogbuffer = nullptr;
  for (std::uint32_t s = 0; s < GLIDE3_RECORDS; s++) GLIDE3_releasetexture(s);
  for (int u = 0; u < 2; u++) RANGE_destroy(GLIDE3_unitranges(u));
  l.common.shutdown();
  glide3.started = false;
  return 1;
}

// Sends the mode only when it differs from the cached one. With the cache at -1 and a board bound,
// the next mode of 0 or more is sent.
int GLIDE3_chromakeymode(int mode) {
  if (mode != glide3.chromakey) {
    glide3.chromakey = mode;
    if (G3B().bound) G3().common.chromakeymode(mode != 0);
  }
  return mode;
}

int GLIDE3_opendisplay(int width, int height) {
  const Glide3Size* size = nullptr;
  for (const Glide3Size& s : kGlide3Sizes)
    if (s.width == width && s.height == height) size = &s;
  // An unlisted size is refused before the current window is touched, so the old display survives
  // such a call.
  if (!size || !glide3.started) return 0;
  const b3::Library3& l = G3();
  if (glide3.context) {
    l.winclose(glide3.context);
    glide3.context = 0;
  }
  const std::uint64_t bytes = (static_cast<std::uint64_t>(glide3.fbmemory) * glide3.fbcount) << 20;
  // Three buffers need room for at least four screens of 16-bit pixels. With 4 MB, 640x480 takes
  // 614400 bytes, 4194304 / 614400 = 6 and three are asked for; 1024x768 takes 1572864, the
  // quotient is 2 and two are asked for.
  const int buffers = bytes / (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 2) > 3 ? 3 : 2;
  glide3.context = l.winopen(size->code, kGlide3Refresh60, kGlide3ColourArgb, kGlide3OriginUpperLeft, buffers, 1);
  if (!glide3.context) return 0;
  glide3.options = GLIDEF_BILINEAR | GLIDEF_DITHER;
  glideboard.flags = glide3.options;
  l.windowcoords();
  // The offsets are those of Glide3Vertex: x at 0, q at 8, argb at 12, s at 16. A change to that
  // struct must be matched here and in GLIDE3_setlayout.
  l.vertexlayout(b3::kParamXY, 0, true);
  l.vertexlayout(b3::kParamQ, 8, true);
  l.vertexlayout(b3::kParamPackedArgb, 12, true);
  l.vertexlayout(b3::kParamST0, 16, true);
  l.common.depthbuffermode(b3::kDepthW);
  l.gamma(1.2f, 1.2f, 1.2f);
  l.common.texcombine(0, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
  if (glide3.units == 2)
    l.common.texcombine(1, b3::kCombineLocal, b3::kFactorZero, b3::kCombineLocal, b3::kFactorZero, false, false);
  // The helpers' caches go to their neutral values (which send nothing for
  // the mode presets).
  GLIDE_combinemode(1);
  GLIDE_blendmode(1);
  GLIDE_texcombinemode(1);
  GLIDE_statevalue(0xFFFFFFFFu);
  GLIDE_statepair(b3::kAlways, 0);
  // Dropping the cached mode makes the call below send 0 to the new window even when 0 was the
  // last mode.
  glide3.chromakey = -1;
  GLIDE3_chromakeymode(0);
  // Each open flips bilinear filtering of unit 0 (off before the first, so
  // the first open turns it on).
  GLIDE_bilinear(!GLIDE_bilinearon(0));
  glidefog.mode = 0;
  glidefog.density = 0.0f;
  glidefog.colour = 0xFF807070u;
  glidefog.start = 0.5f;
  glidefog.end = 0.8f;
  l.common.fogcolour(glidefog.colour);
  glide3.clip[0] = glide3.clip[1] = 0;
  // Edges are inclusive: a width of 640 gives a right edge of 639, and 639 * 65536 = 41877504 in
  // 16.16.
  glide3.clip[2] = width - 1;
  glide3.clip[3] = height - 1;
  glide3.fixedclip[0] = static_cast<std::int32_t>(static_cast<float>(width - 1) * 65536.0f);
  glide3.fixedclip[1] = static_cast<std::int32_t>(static_cast<float>(height - 1) * 65536.0f);
  return 1;
}

int GLIDE3_setmode(const DisplayMode& mode) {
  return GLIDE3_opendisplay(static_cast<int>(mode.width & 0xFFFF), static_cast<int>(mode.height & 0xFFFF));
}

int GLIDE3_closedisplay() {
  if (glide3.started && glide3.context) {
    G3().winclose(glide3.context);
    glide3.context = 0;
  }
  return 1;
}

// Bit 0 of flags asks for colour and bit 1 for depth. One board call covers both buffers, so one
// that is not asked for is masked around it.
void GLIDE3_clear(std::uint32_t colour, std::uint32_t flags) {
  if (!G3B().bound || (flags & 3) == 0) return;
  const b3::Library3& l = G3();
  const bool colourmasked = !(flags & 1);
  // With depthwrites false the mask is not touched, so a clear cannot reopen depth writes that
  // state 57 closed.
  const bool depthmasked = !(flags & 2) && glide3.depthwrites;
  if (colourmasked) l.common.colourmask(false, false);
  if (depthmasked) l.common.depthmask(false);
  l.common.bufferclear(0xFF000000u | (colour & 0xFFFFFF), 0xFF, static_cast<std::uint16_t>(glide3.wdepthmax));
  if (colourmasked) l.common.colourmask(true, true);
  if (depthmasked) l.common.depthmask(true);
}

void GLIDE3_setstate(std::uint32_t code, std::uint32_t value) {
  if (!G3B().bound) return;
  const b3::Library3& l = G3();
  const int units = glide3.units >= 2 ? 2 : 1;
  switch (code) {
    case 0:
    case 4:
      if (value > 1) return;  // mirroring is not offered
      for (int u = 0; u < units; u++) {
        const b3::Clamp c = value == 0 ? b3::kClamp : b3::kWrap;
        l.common.texclampmode(u, c, c);
      }
      return;
    case 12:
      if (value < 8) l.common.alphatestfunction(kGlide3Compare[value]);
      return;
    case 16:
      l.common.alphatestreference(static_cast<std::uint8_t>(value & 0xFF));
      return;
    case 20:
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
      for (int u = 0; u < units; u++) l.common.texlodbias(u, glide3float(value));
      return;
    case 32:
    case 33: {
      const int unit = static_cast<int>(code - 32);
      if (value == 0)
        l.common.texfiltermode(unit, b3::kPoint, b3::kPoint);
      else if (value <= 2)
        l.common.texfiltermode(unit, b3::kBilinear, b3::kBilinear);
      return;
    }
    case 36:
    case 37:
      // The signed cast turns 0xFFFFFFFF into -1, the mark for no page.
      GLIDE3_selectpage(code, static_cast<std::int32_t>(value));
      return;
    case 44:
      glide3.sscale = glide3float(value);
      return;
    case 48:
      glide3.tscale = glide3float(value);
      return;
    case 54:
      if (value) {
        glide3.options |= GLIDEF_DITHER;
        l.common.dithermode(b3::kDither4x4);
      } else {
        glide3.options &= static_cast<std::uint8_t>(~GLIDEF_DITHER);
        l.common.dithermode(b3::kDitherOff);
      }
      return;
    case 56:
      // The low 16 bits are read as signed, so 0xFFFF is a bias of -1.
      l.common.depthbiaslevel(static_cast<std::int16_t>(value & 0xFFFF));
      return;
    case 57:
      glide3.depthwrites = value != 0;
      l.common.depthmask(glide3.depthwrites);
      return;
    case 58:
      if (value < 8) l.common.depthbufferfunction(kGlide3Compare[value]);
      return;
    case 59: {
      const int mode = static_cast<int>(value);
      if (mode == glidefog.mode) return;
      // Without a fog table fog stays off.
      if (!glide3fogusable() && mode != 0) return;
      // The mode is stored and the table computed before the board is told to use it. Modes 1 to 3
      // share one board mode, which looks the table up by q.
      glidefog.mode = mode;
      glide3fogrecompute();
      if (mode == 0)
        l.fogmode(b3::kFogOff);
      else if (mode >= 1 && mode <= 3)
        l.fogmode(b3::kFogTableOnQ);
      return;
    }
    case 60:
      glidefog.colour = value;
      l.common.fogcolour(value);
      return;
    case 61:
    case 62:
    case 63: {
      const float f = glide3float(value);
      float& field = code == 61 ? glidefog.start : code == 62 ? glidefog.end : glidefog.density;
      if (f == field) return;
      field = f;
      glide3fogrecompute();
      return;
    }
    default:
      return;
  }
}

void GLIDE3_present() {
  if (!G3B().bound) return;
  G3().common.bufferswap(1);
  glide3fogrecompute();
}

const RenderBackEnd GLIDE3_backend = {
    GLIDE3_init,          GLIDE3_shutdown, GLIDE_starttextures, TEX_shutdown,  GLIDE_modeavailable, GLIDE3_setmode,
    GLIDE3_closedisplay,  GLIDE3_setstate, GLIDE3_clear,        GLIDE3_present, nullptr,            GLIDE3_draw,
};
