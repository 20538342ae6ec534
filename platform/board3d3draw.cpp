/*
 * Draws textured triangles in software for a board with two texture units, writing 16-bit pixels
 * into surfaces that the device layer lends it. Callers reach it through the function table that
 * drawing_library3 returns; most of those functions just store state in the single DrawBoard
 * behind DB(), which the drawing code reads back for each triangle and pixel. Both draw paths turn
 * their vertices into DrawVertex and pass through drawtriangles, which locks the surfaces, to
 * drawtri, which runs texture, combine, alpha test, fog, depth and blend in that order. dstart has
 * to come before dwinopen, and nothing is drawn or cleared until a window is open. dshutdown drops
 * all state, texture memory included, so a later use starts again from dstart.
 */
#include "platform/board3d3draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/device3d/device3d.h"

namespace plat::board3d {

namespace {

namespace dev = plat::dev3d;

// Sizes are in bytes here; dqueryhardware shifts them down to whole megabytes, while dget reports
// them as they are.
constexpr std::uint32_t kDrawFbMemory = 4u << 20;
constexpr std::uint32_t kDrawUnitMemory = 4u << 20;
// Only reported to callers and used to check dget's unit number. The units array, dunit and the
// per-unit loops spell out 2 themselves, so changing this alone does not add a unit.
constexpr std::uint32_t kDrawUnits = 2;
// dtexmemrequired rounds sizes up to this, and dget reports it.
constexpr std::uint32_t kDrawTexAlign = 8;
// Four entries cover each doubling of w, so 64 entries reach 2^(63/4), about 55109.
constexpr int kDrawFogEntries = 64;
// The older board's alpha-intensity format, beside the later board's own.
constexpr int kDrawFmtAi44 = 100;

// Colour channels 0..1.
struct DrawColour {
  float r = 0, g = 0, b = 0, a = 0;
};

// Where a unit's texture lies in its memory. Start is a byte offset to the first stored level,
// which is largelod or, under an even or odd mask, the first level the mask holds. dsetsource
// fills this by position, so the field order matters.
struct DrawSource {
  bool set = false;
  std::uint32_t start = 0;
  Levels mask = kLevelsBoth;
  int smalllod = 0, largelod = 0, ratio = 0;
  int format = kFmtP8;
};

// Settings for drawunitcombine; dtexcombine fills them by position, so keep the order.
struct DrawCombine {
  Combine rgb = kCombineLocal;
  Factor rgbfactor = kFactorZero;
  Combine alpha = kCombineLocal;
  Factor alphafactor = kFactorZero;
  bool rgbinvert = false, alphainvert = false;
};

// Settings of the final colour or alpha stage. Local and other pick what feeds the formula:
// iterated vertex colour, texture result or the constant.
struct DrawPixelCombine {
  Combine function = kCombineLocal;
  Factor factor = kFactorZero;
  Source local = kSourceIterated;
  Source other = kSourceIterated;
  bool invert = false;
};

// One texture unit. The memory stays empty until dstart sizes it, and drawtexel's bounds check
// makes reads from an empty one come back as zeros.
struct DrawUnit {
  std::vector<std::uint8_t> memory;
  DrawSource source;
  DrawCombine combine;
  Filter minify = kPoint, magnify = kPoint;
  Clamp clamps = kWrap, clampt = kWrap;
  float lodbias = 0;
  bool mipblend = false;
  int detailbias = 0, detailscale = 0;
  float detailmax = 0;
};

// Byte offset of one vertex component, and whether the caller's vertices carry it.
struct DrawParam {
  int offset = 0;
  bool on = false;
};

// All state of the board. The defaults here are also the state after drawing_reset, which assigns
// a fresh DrawBoard.
struct DrawBoard {
  bool started = false;
  bool open = false;
  int width = 0, height = 0;
  std::array<DrawUnit, 2> units;
  // Packed ARGB entries, shared by both units.
  std::array<std::uint32_t, 256> palette{};
  DrawPixelCombine colour, alpha;
  std::uint32_t constant = 0;
  Compare alphatest = kAlways;
  std::uint8_t alpharef = 0;
  BlendFactor srcblend = kBlendOne, dstblend = kBlendZero;
  bool chroma = false;
  std::uint32_t chromakey = 0;
  DepthMode depthmode = kDepthOff;
  bool depthmask = true;
  Compare depthfunc = kLess;
  std::int16_t depthbias = 0;
  bool colourmask = true;
  FogMode fogmode = kFogOff;
  std::uint32_t fogcolour = 0;
  std::array<std::uint8_t, kDrawFogEntries> fogtable{};
  // Left, top, right, bottom; right and bottom are exclusive. All zeros lets no pixel through
  // until dwinopen sets the full window.
  int clip[4] = {0, 0, 0, 0};
  DrawParam xy{0, true}, q, argb, st[2];
  float gamma[3] = {1, 1, 1};
  Dither dither = kDitherOff;
  // Set while a caller holds the back buffer through dlfblock, so that dlfbunlock and
  // drawing_reset know there is a lock to give back.
  bool lfblocked = false;
};

// The board is allocated on first use and not deleted, so it stays usable even while static
// objects are being destroyed at exit.
DrawBoard& DB() {
  static DrawBoard* b = new DrawBoard;
  return *b;
}

// Any format not named here counts as two bytes, including unknown ones, for which drawtexel then
// returns zeros.
int drawbpp(int format) { return format == kFmtP8 || format == kFmtRgb332 || format == kDrawFmtAi44 ? 1 : 2; }

// Size of a level: lod is log2 of the longer side, ratio log2 of width over height. Lod 5 with
// ratio 2 gives 32 x 8, and lod 8 with ratio -1 gives 128 x 256. The shorter side stops at 1, so
// lod 1 with ratio 3 is 2 x 1 and not 2 x 0.
void drawdims(int lod, int ratio, int* w, int* h) {
  const int side = 1 << std::clamp(lod, 0, 8);
  if (ratio >= 0) {
    *w = side;
    *h = std::max(1, side >> std::min(ratio, 3));
  } else {
    *w = std::max(1, side >> std::min(-ratio, 3));
    *h = side;
  }
}

// The width-to-height code (log2 of width / height) of a texture
// description of either board.
template <typename Info>
int drawratio(const Info& info) {
  // The binding goes by position: the description must have exactly five members with the ratio
  // third. This lets one template serve both structures even if their members are named
  // differently.
  const auto& [smalllod, largelod, ratio, format, data] = info;
  return ratio;
}

// An even mask holds lods 8, 6, 4, 2, 0 and an odd one 7, 5, 3, 1.
bool drawinmask(int lod, Levels mask) {
  return mask == kLevelsBoth || (mask == kLevelsEven) == (lod % 2 == 0);
}

// Gate for lods and ratios coming from callers. Passing it keeps drawdims from having to clamp,
// and guarantees at least one level between largelod and smalllod.
bool drawvalidlods(int smalllod, int largelod, int ratio) {
  return smalllod >= 0 && largelod <= 8 && smalllod <= largelod && ratio >= -3 && ratio <= 3;
}

// Bytes of the levels largelod .. lod + 1 (those the mask holds).
std::uint64_t drawleveloffset(int largelod, int lod, int ratio, int format, Levels mask) {
  // Levels lie one after another, largest first. For a square one-byte texture with largelod 8,
  // lod 6 starts at 65536 + 16384 = 81920 if both kinds are held, but at 65536 with the even mask,
  // because lod 7 takes no room. Passing one less than the smallest lod yields the size of the
  // whole set, as dtexmemrequired does.
  std::uint64_t at = 0;
  for (int l = largelod; l > lod; l--) {
    if (!drawinmask(l, mask)) continue;
    int w, h;
    drawdims(l, ratio, &w, &h);
    at += static_cast<std::uint64_t>(w) * h * drawbpp(format);
  }
  return at;
}

float drawbyte(std::uint32_t v, int shift) { return static_cast<float>((v >> shift) & 0xFF) / 255.0f; }

DrawColour drawargb(std::uint32_t argb) {
  return {drawbyte(argb, 16), drawbyte(argb, 8), drawbyte(argb, 0), drawbyte(argb, 24)};
}

// Widens a bit field to 0..1 by dividing by its largest value, so all ones gives exactly 1; a
// 5-bit 16 becomes 16/31.
float drawbits(std::uint32_t v, int shift, int bits) {
  const std::uint32_t max = (1u << bits) - 1;
  return static_cast<float>((v >> shift) & max) / static_cast<float>(max);
}

// Reads one texel, with x and y already brought inside the level by drawaddress. The offset is
// built the same way as in dtexdownloadpartial; the two must stay in step or textures are read
// from the wrong place.
DrawColour drawtexel(const DrawUnit& u, int lod, int x, int y) {
  const DrawSource& s = u.source;
  int w, h;
  drawdims(lod, s.ratio, &w, &h);
  const int bpp = drawbpp(s.format);
  const std::uint64_t at = s.start + drawleveloffset(s.largelod, lod, s.ratio, s.format, s.mask) +
                           (static_cast<std::uint64_t>(y) * w + x) * bpp;
  // dsetsource does not check the start against the memory, so this is what stops a texture
  // reaching past the end. Such texels come back as transparent black.
  if (at + bpp > u.memory.size()) return {};
  const std::uint8_t* p = u.memory.data() + at;
  // Two-byte texels are stored low byte first, and are put together bytewise because the offset
  // may be odd.
  const std::uint32_t v = bpp == 1 ? p[0] : static_cast<std::uint32_t>(p[0] | p[1] << 8);
  switch (s.format) {
    case kFmtP8: return drawargb(DB().palette[v]);
    case kFmtRgb332: return {drawbits(v, 5, 3), drawbits(v, 2, 3), drawbits(v, 0, 2), 1};
    case kFmtRgb565: return {drawbits(v, 11, 5), drawbits(v, 5, 6), drawbits(v, 0, 5), 1};
    case kFmtArgb1555: return {drawbits(v, 10, 5), drawbits(v, 5, 5), drawbits(v, 0, 5), (v & 0x8000) ? 1.0f : 0.0f};
    case kFmtArgb4444: return {drawbits(v, 8, 4), drawbits(v, 4, 4), drawbits(v, 0, 4), drawbits(v, 12, 4)};
    case kDrawFmtAi44: {
      const float i = drawbits(v, 0, 4);
      return {i, i, i, drawbits(v, 4, 4)};
    }
    default: return {};
  }
}

int drawaddress(int c, int size, Clamp mode) {
  if (mode == kClamp) return std::clamp(c, 0, size - 1);
  // C++ remainders take the sign of the dividend, hence the second step: for c = -1 and size 8, -1
  // + 8 = 7, the last texel.
  return ((c % size) + size) % size;
}

// A texel position kept where it converts to int (far coordinates wrap or
// clamp to the same texels as they would have).
float drawtexelpos(float v, int size) {
  if (!std::isfinite(v)) return 0;
  // Beyond 1024 repeats the position is reduced to its remainder and moved back out by the span.
  // The span is a multiple of size, so wrapping finds the same texel, and the sign is kept, so
  // clamping still lands on the same border. With size 256, 300000.5 becomes 224.5 + 262144.
  const float span = 1024.0f * static_cast<float>(size);
  return v > span || v < -span ? std::fmod(v, static_cast<float>(size)) + (v > 0 ? span : -span) : v;
}

// Samples one level at s and t, where 0..1 spans the level once. Point sampling takes the texel
// that contains the position; bilinear weighs the four nearest.
DrawColour drawsample(const DrawUnit& u, int lod, float s, float t, bool bilinear) {
  int w, h;
  drawdims(lod, u.source.ratio, &w, &h);
  const float fx = drawtexelpos(s * static_cast<float>(w), w), fy = drawtexelpos(t * static_cast<float>(h), h);
  if (!bilinear) {
    const int x = drawaddress(static_cast<int>(std::floor(fx)), w, u.clamps);
    const int y = drawaddress(static_cast<int>(std::floor(fy)), h, u.clampt);
    return drawtexel(u, lod, x, y);
  }
  // Texel centres lie at half positions, so the shift makes whole numbers mean centres. At fx =
  // 3.25, bx is 2.75: texels 2 and 3 are mixed with 0.75 of the second.
  const float bx = fx - 0.5f, by = fy - 0.5f;
  const float x0f = std::floor(bx), y0f = std::floor(by);
  const float ax = bx - x0f, ay = by - y0f;
  const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  // Each neighbour is addressed on its own, so at a wrapping border the last texel blends with the
  // first, and at a clamped one it blends with itself.
  const int xa = drawaddress(x0, w, u.clamps), xb = drawaddress(x0 + 1, w, u.clamps);
  const int ya = drawaddress(y0, h, u.clampt), yb = drawaddress(y0 + 1, h, u.clampt);
  const DrawColour c00 = drawtexel(u, lod, xa, ya), c10 = drawtexel(u, lod, xb, ya);
  const DrawColour c01 = drawtexel(u, lod, xa, yb), c11 = drawtexel(u, lod, xb, yb);
  auto mix = [&](float DrawColour::*ch) {
    const float top = c00.*ch + (c10.*ch - c00.*ch) * ax;
    const float bottom = c01.*ch + (c11.*ch - c01.*ch) * ax;
    return top + (bottom - top) * ay;
  };
  return {mix(&DrawColour::r), mix(&DrawColour::g), mix(&DrawColour::b), mix(&DrawColour::a)};
}

// What the combine routines read for one channel.
struct DrawTerms {
  float local, localalpha, otheralpha, texalpha, detail, lodfraction;
};

// Picks the multiplier for drawcombine. Values outside the enumeration give 0.
float drawfactor(Factor f, const DrawTerms& t) {
  switch (f) {
    case kFactorZero: return 0;
    case kFactorLocal: return t.local;
    case kFactorOtherAlpha: return t.otheralpha;
    case kFactorLocalAlpha: return t.localalpha;
    case kFactorTextureAlpha: return t.texalpha;
    case kFactorOne: return 1;
    case kFactorOneMinusLocal: return 1 - t.local;
    case kFactorOneMinusOtherAlpha: return 1 - t.otheralpha;
    case kFactorOneMinusLocalAlpha: return 1 - t.localalpha;
    case kFactorOneMinusTextureAlpha: return 1 - t.texalpha;
    case kFactorDetail: return t.detail;
    case kFactorLodFraction: return t.lodfraction;
    case kFactorOneMinusLodFraction: return 1 - t.lodfraction;
  }
  return 0;
}

// Computes one channel from a factor that drawfactor has already resolved. With f = 0.25, local =
// 0.2 and other = 0.6, the ScaleOtherMinusLocalAddLocal case gives 0.25 * 0.4 + 0.2 = 0.3.
float drawcombine(Combine fn, float f, float local, float localalpha, float other, bool invert) {
  float v = 0;
  switch (fn) {
    case kCombineZero: v = 0; break;
    case kCombineLocal: v = local; break;
    case kCombineLocalAlpha: v = localalpha; break;
    case kCombineScaleOther: v = f * other; break;
    case kCombineScaleOtherAddLocal: v = f * other + local; break;
    case kCombineScaleOtherAddLocalAlpha: v = f * other + localalpha; break;
    case kCombineScaleOtherMinusLocal: v = f * (other - local); break;
    case kCombineScaleOtherMinusLocalAddLocal:
    case kCombineBlend: v = f * (other - local) + local; break;
    case kCombineScaleOtherMinusLocalAddLocalAlpha: v = f * (other - local) + localalpha; break;
    case kCombineMinusLocalAddLocal: v = -f * local + local; break;
    case kCombineMinusLocalAddLocalAlpha: v = -f * local + localalpha; break;
  }
  // Clamping has to come before inverting: a sum of 1.4 inverts to 0, not to -0.4.
  v = std::clamp(v, 0.0f, 1.0f);
  return invert ? 1 - v : v;
}

// One texture unit's output: its texel combined with the unit above it.
DrawColour drawunitcombine(const DrawCombine& c, const DrawColour& local, const DrawColour& other, float detail,
                           float lodfraction) {
  DrawColour out;
  float DrawColour::*rgb[3] = {&DrawColour::r, &DrawColour::g, &DrawColour::b};
  for (float DrawColour::*ch : rgb) {
    // Here the local colour is the unit's own texel, so its alpha serves as both local alpha and
    // texture alpha.
    const DrawTerms t{local.*ch, local.a, other.a, local.a, detail, lodfraction};
    out.*ch = drawcombine(c.rgb, drawfactor(c.rgbfactor, t), local.*ch, local.a, other.*ch, c.rgbinvert);
  }
  const DrawTerms t{local.a, local.a, other.a, local.a, detail, lodfraction};
  out.a = drawcombine(c.alpha, drawfactor(c.alphafactor, t), local.a, local.a, other.a, c.alphainvert);
  return out;
}

// The incoming value is a and the stored or reference value is b, so kLess passes when the new one
// is smaller.
bool drawcompare(Compare f, std::uint32_t a, std::uint32_t b) {
  switch (f) {
    case kNever: return false;
    case kLess: return a < b;
    case kEqual: return a == b;
    case kLessEqual: return a <= b;
    case kGreater: return a > b;
    case kNotEqual: return a != b;
    case kGreaterEqual: return a >= b;
    case kAlways: return true;
  }
  return true;
}

// The factor is looked up per channel because the source colour case differs for red, green and
// blue; the others give the same value for all three.
float drawblendfactor(BlendFactor f, const DrawColour& src, float DrawColour::*ch) {
  switch (f) {
    case kBlendZero: return 0;
    case kBlendOne: return 1;
    case kBlendSrcAlpha: return src.a;
    case kBlendOneMinusSrcAlpha: return 1 - src.a;
    case kBlendOneMinusSrcColour: return 1 - src.*ch;
  }
  return 0;
}

// Clamps and rounds to the nearest step. Mid grey 0.5 gives 16, 32 and 16, which packs to 0x8410.
std::uint16_t draw565(const DrawColour& c) {
  auto q = [](float v, int bits) {
    const int max = (1 << bits) - 1;
    return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(max)));
  };
  return static_cast<std::uint16_t>(q(c.r, 5) << 11 | q(c.g, 6) << 5 | q(c.b, 5));
}

// The format has no alpha bits, so the pixel reads as opaque.
DrawColour drawfrom565(std::uint16_t v) { return {drawbits(v, 11, 5), drawbits(v, 5, 6), drawbits(v, 0, 5), 1}; }

// The w an index stands for: index 0 is 1, index 4 is 2, index 8 is 4. drawfogat computes the
// inverse, so the two must change together.
float drawfogw(int index) { return std::pow(2.0f, static_cast<float>(index) / 4.0f); }

// The fog amount 0..1 at w, between two table entries.
float drawfogat(float w) {
  const DrawBoard& b = DB();
  // Depths below 1 use the first entry and those past the table's end the last. For w = 3 the
  // position is 4 * log2(3), about 6.34, so entries 6 and 7 are mixed with 0.34 of the latter.
  const float i = std::clamp(4.0f * std::log2(std::max(w, 1.0f)), 0.0f, static_cast<float>(kDrawFogEntries - 1));
  const int i0 = static_cast<int>(i);
  const int i1 = std::min(i0 + 1, kDrawFogEntries - 1);
  const float f = i - static_cast<float>(i0);
  const float v = static_cast<float>(b.fogtable[static_cast<std::size_t>(i0)]) * (1 - f) +
                  static_cast<float>(b.fogtable[static_cast<std::size_t>(i1)]) * f;
  return v / 255.0f;
}

// A vertex as the pipeline reads it.
struct DrawVertex {
  float x = 0, y = 0, q = 1;
  DrawColour colour{1, 1, 1, 1};
  float s[2] = {0, 0}, t[2] = {0, 0};  // divided by w
};

// Copies the bytes rather than casting the pointer, since a caller's offset or stride need not be
// aligned for a float.
float drawread(const void* v, int offset) {
  float f;
  std::memcpy(&f, static_cast<const std::uint8_t*>(v) + offset, sizeof f);
  return f;
}

// Builds a vertex from raw bytes using the offsets set through dvertexlayout. Components that are
// off keep the defaults: q of 1, meaning no perspective, and opaque white.
DrawVertex drawfromlayout(const void* v) {
  const DrawBoard& b = DB();
  DrawVertex o;
  o.x = drawread(v, b.xy.offset);
  o.y = drawread(v, b.xy.offset + 4);
  if (b.q.on) o.q = drawread(v, b.q.offset);
  if (b.argb.on) {
    std::uint32_t c;
    std::memcpy(&c, static_cast<const std::uint8_t*>(v) + b.argb.offset, sizeof c);
    o.colour = drawargb(c);
  }
  for (int u = 0; u < 2; u++) {
    // A unit without coordinates of its own borrows the other unit's, so one set can drive both
    // textures. If neither is on, they stay 0.
    const DrawParam& p = b.st[u].on ? b.st[u] : b.st[1 - u];
    if (!p.on) continue;
    o.s[u] = drawread(v, p.offset);
    o.t[u] = drawread(v, p.offset + 4);
  }
  return o;
}

// The bytes a vertex of the current layout reaches.
int drawlayoutsize() {
  const DrawBoard& b = DB();
  int n = b.xy.offset + 8;
  if (b.q.on) n = std::max(n, b.q.offset + 4);
  if (b.argb.on) n = std::max(n, b.argb.offset + 4);
  for (const DrawParam& p : b.st)
    if (p.on) n = std::max(n, p.offset + 8);
  return n;
}

// Which levels a unit samples for a triangle, and how the two are weighed.
struct DrawLevels {
  bool textured = false;
  int lod = 0;          // the level this unit reads
  bool bilinear = false;
  float detail = 0, lodfraction = 0;
};

// screenarea and the texel area below are both twice the triangle's.
DrawLevels drawchooselevel(const DrawUnit& u, const DrawVertex* v[3], int unit, double screenarea) {
  DrawLevels l;
  const DrawSource& s = u.source;
  if (!s.set) return l;
  l.textured = true;
  int w, h;
  drawdims(s.largelod, s.ratio, &w, &h);
  double uu[3], vv[3];
  for (int i = 0; i < 3; i++) {
    // Undoes the division by w to get real texel positions; a zero q counts as 1 to avoid dividing
    // by it.
    const double q = v[i]->q != 0 ? v[i]->q : 1.0;
    uu[i] = v[i]->s[unit] / q * w;
    vv[i] = v[i]->t[unit] / q * h;
  }
  const double texarea = std::fabs((uu[1] - uu[0]) * (vv[2] - vv[0]) - (vv[1] - vv[0]) * (uu[2] - uu[0]));
  float lambda = u.lodbias;
  // Half the log of an area ratio is the log of the scale along one side. A triangle spanning 64 x
  // 64 texels on 16 x 16 pixels has ratio 16, giving 0.5 * 4 = 2: two levels below the largest. A
  // texture area of zero leaves just the bias.
  if (texarea > 0 && screenarea > 0) lambda += static_cast<float>(0.5 * std::log2(texarea / screenarea));
  if (!std::isfinite(lambda)) lambda = 0;
  // At or below zero the texture is drawn at its own size or enlarged, so the magnify filter
  // applies.
  l.bilinear = (lambda <= 0 ? u.magnify : u.minify) == kBilinear;
  // Detail grows as the texture is enlarged and lambda falls. The upper bound must not be negative
  // for the clamp to be valid, which dtexdetailcontrol ensures.
  l.detail = std::clamp((static_cast<float>(u.detailbias) - lambda) * static_cast<float>(1 << std::clamp(u.detailscale, 0, 7)) / 255.0f,
                        0.0f, u.detailmax);
  const int count = s.largelod - s.smalllod + 1;
  // From here levels are counted downwards from the largest, so index i stands for lod largelod -
  // i.
  const float lam = std::clamp(lambda, 0.0f, static_cast<float>(count - 1));
  int i0 = static_cast<int>(std::floor(lam));
  float f = lam - static_cast<float>(i0);
  if (i0 >= count - 1) {
    i0 = count - 1;
    f = 0;
  }
  // The lod fraction is weighed towards the even level of the pair.
  const int lod0 = s.largelod - i0;
  // The fraction is 0 at even lods and 1 at odd ones, and so runs without a jump from one pair to
  // the next. With largelod 8 and lam 1.25, lod0 is 7 and f is 0.25, giving 0.75.
  l.lodfraction = lod0 % 2 == 0 ? f : 1 - f;
  int want = u.mipblend ? i0 : static_cast<int>(std::lround(lam));
  // A unit holding only every other level takes the next smaller one when the larger of the pair
  // is not its own. At lam 1.25 under largelod 8, the odd unit reads lod 7 and the even unit lod
  // 6.
  if (u.mipblend && !drawinmask(s.largelod - want, s.mask) && want + 1 < count) want++;
  // The nearest level this unit holds.
  int best = -1;
  for (int i = 0; i < count; i++) {
    if (!drawinmask(s.largelod - i, s.mask)) continue;
    // The strict comparison keeps the earlier, larger level when two are equally near.
    if (best < 0 || std::abs(i - want) < std::abs(best - want)) best = i;
  }
  // The mask can rule out the whole range, for example a single odd lod under the even mask. The
  // unit then counts as untextured.
  if (best < 0) {
    l.textured = false;
    return l;
  }
  l.lod = s.largelod - best;
  return l;
}

DrawColour drawsourcecolour(Source s, const DrawColour& iterated, const DrawColour& texture) {
  switch (s) {
    case kSourceIterated: return iterated;
    case kSourceTexture: return texture;
    case kSourceConstant: return drawargb(DB().constant);
  }
  return iterated;
}

// Fills one triangle by testing each pixel centre in its clipped bounding box against three edges.
// Pitches are in 16-bit elements, not bytes, and depth may be null, which leaves out the depth
// test and write.
void drawtri(const DrawVertex& a, const DrawVertex& b0, const DrawVertex& c0, std::uint16_t* pixels, int pitch,
             std::uint16_t* depth, int depthpitch) {
  DrawBoard& bd = DB();
  const DrawVertex* v[3] = {&a, &b0, &c0};
  // Twice the signed area. The sign tells the winding, and drawchooselevel relies on the same
  // doubling.
  double area = (static_cast<double>(v[1]->x) - v[0]->x) * (static_cast<double>(v[2]->y) - v[0]->y) -
                (static_cast<double>(v[1]->y) - v[0]->y) * (static_cast<double>(v[2]->x) - v[0]->x);
  if (area == 0 || !std::isfinite(area)) return;
  if (area < 0) {
    // Swapping two corners gives one winding for all triangles, so inside means positive for every
    // edge; both windings are therefore drawn.
    std::swap(v[1], v[2]);
    area = -area;
  }
  // Positions far outside the window are held where they still convert.
  auto edge = [](float v) { return static_cast<int>(std::clamp(static_cast<double>(v), -65536.0, 65536.0)); };
  const int x0 = std::max({bd.clip[0], 0, edge(std::floor(std::min({v[0]->x, v[1]->x, v[2]->x})))});
  // The upper bounds are exclusive, hence the extra 1. Clipping to the window size as well as the
  // clip rectangle matters because dclipwindow stores whatever it is given.
  const int x1 = std::min({bd.clip[2], bd.width, edge(std::ceil(std::max({v[0]->x, v[1]->x, v[2]->x}))) + 1});
  const int y0 = std::max({bd.clip[1], 0, edge(std::floor(std::min({v[0]->y, v[1]->y, v[2]->y})))});
  const int y1 = std::min({bd.clip[3], bd.height, edge(std::ceil(std::max({v[0]->y, v[1]->y, v[2]->y}))) + 1});
  if (x0 >= x1 || y0 >= y1) return;
  DrawLevels lv[2];
  for (int u = 0; u < 2; u++) lv[u] = drawchooselevel(bd.units[static_cast<std::size_t>(u)], v, u, area);
  struct Edge {
    double ax, ay, dx, dy;
    bool inclusive;
  } e[3];
  for (int i = 0; i < 3; i++) {
    // Edge i runs between the two corners other than i, so its value at a pixel is the weight of
    // corner i.
    const DrawVertex* p = v[(i + 1) % 3];
    const DrawVertex* r = v[(i + 2) % 3];
    e[i] = {p->x, p->y, static_cast<double>(r->x) - p->x, static_cast<double>(r->y) - p->y, false};
    // Of two triangles sharing an edge, exactly one owns the pixels on it.
    e[i].inclusive = e[i].dy > 0 || (e[i].dy == 0 && e[i].dx > 0);
  }
  const bool needtexture = lv[0].textured || lv[1].textured;
  for (int y = y0; y < y1; y++) {
    const double py = y + 0.5;
    for (int x = x0; x < x1; x++) {
      const double px = x + 0.5;
      double w[3];
      bool inside = true;
      for (int i = 0; i < 3 && inside; i++) {
        w[i] = e[i].dx * (py - e[i].ay) - e[i].dy * (px - e[i].ax);
        inside = w[i] > 0 || (w[i] == 0 && e[i].inclusive);
      }
      if (!inside) continue;
      // The three edge values add up to twice the area, so dividing by it makes weights that sum
      // to 1.
      const float b[3] = {static_cast<float>(w[0] / area), static_cast<float>(w[1] / area),
                          static_cast<float>(w[2] / area)};
      auto lerp = [&](auto get) { return b[0] * get(*v[0]) + b[1] * get(*v[1]) + b[2] * get(*v[2]); };
      const float q = lerp([](const DrawVertex& d) { return d.q; });
      // Interpolated q turned back into w, which corrects the coordinates below and also feeds fog
      // and depth. Vertex colours are interpolated without this correction.
      const float wv = q != 0 ? 1.0f / q : 0.0f;
      const DrawColour iter{lerp([](const DrawVertex& d) { return d.colour.r; }),
                            lerp([](const DrawVertex& d) { return d.colour.g; }),
                            lerp([](const DrawVertex& d) { return d.colour.b; }),
                            lerp([](const DrawVertex& d) { return d.colour.a; })};
      DrawColour tex;
      if (needtexture) {
        DrawColour texel[2];
        for (int u = 0; u < 2; u++) {
          if (!lv[u].textured) continue;
          const float s = lerp([u](const DrawVertex& d) { return d.s[u]; }) * wv;
          const float t = lerp([u](const DrawVertex& d) { return d.t[u]; }) * wv;
          texel[u] = drawsample(bd.units[static_cast<std::size_t>(u)], lv[u].lod, s, t, lv[u].bilinear);
        }
        // Unit 1 goes first, with black as its other input, and its result becomes unit 0's other
        // input. A unit without a texture still runs its combine, on a texel of zeros.
        const DrawColour one = drawunitcombine(bd.units[1].combine, texel[1], DrawColour{}, lv[1].detail,
                                               lv[1].lodfraction);
        tex = drawunitcombine(bd.units[0].combine, texel[0], one, lv[0].detail, lv[0].lodfraction);
        if (bd.chroma) {
          // The key is compared after both units have combined, at 8 bits a channel. A match skips
          // the pixel before depth is written, so what lies behind can still show. Untextured
          // triangles are not tested.
          const std::uint32_t rgb = static_cast<std::uint32_t>(std::lround(tex.r * 255)) << 16 |
                                    static_cast<std::uint32_t>(std::lround(tex.g * 255)) << 8 |
                                    static_cast<std::uint32_t>(std::lround(tex.b * 255));
          if (rgb == (bd.chromakey & 0xFFFFFF)) continue;
        }
      }
      // Colour and alpha combine.
      const DrawColour alocal = drawsourcecolour(bd.alpha.local, iter, tex);
      const DrawColour aother = drawsourcecolour(bd.alpha.other, iter, tex);
      // The two zeros are detail and lod fraction, which mean something only inside a texture
      // unit.
      const DrawTerms at{alocal.a, alocal.a, aother.a, tex.a, 0, 0};
      DrawColour out;
      out.a = drawcombine(bd.alpha.function, drawfactor(bd.alpha.factor, at), alocal.a, alocal.a, aother.a,
                          bd.alpha.invert);
      const DrawColour clocal = drawsourcecolour(bd.colour.local, iter, tex);
      const DrawColour cother = drawsourcecolour(bd.colour.other, iter, tex);
      float DrawColour::*rgb[3] = {&DrawColour::r, &DrawColour::g, &DrawColour::b};
      for (float DrawColour::*ch : rgb) {
        // Local alpha comes from the alpha stage's local input, not from the colour stage's, while
        // other alpha belongs to the colour stage's other input.
        const DrawTerms ct{clocal.*ch, alocal.a, cother.a, tex.a, 0, 0};
        out.*ch = drawcombine(bd.colour.function, drawfactor(bd.colour.factor, ct), clocal.*ch, alocal.a,
                              cother.*ch, bd.colour.invert);
      }
      // Alpha is brought to 0..255 to match the reference. Rejected pixels leave both colour and
      // depth untouched.
      if (!drawcompare(bd.alphatest, static_cast<std::uint32_t>(std::lround(out.a * 255)), bd.alpharef)) continue;
      if (bd.fogmode == kFogTableOnQ) {
        const float f = drawfogat(wv);
        const DrawColour fog = drawargb(bd.fogcolour);
        // Fog changes colour only, so the alpha used for blending below stays as combined.
        for (float DrawColour::*ch : rgb) out.*ch += (fog.*ch - out.*ch) * f;
      }
      std::uint16_t* dp = depth ? depth + static_cast<std::ptrdiff_t>(y) * depthpitch + x : nullptr;
      if (bd.depthmode == kDepthW && dp) {
        // Larger values are farther away. The clamp keeps a bias from wrapping round: 0xFFF0 plus
        // 32 stays at 0xFFFF instead of becoming near.
        const int z = std::clamp(static_cast<int>(drawing_wdepth(wv)) + bd.depthbias, 0, 0xFFFF);
        if (!drawcompare(bd.depthfunc, static_cast<std::uint32_t>(z), *dp)) continue;
        if (bd.depthmask) *dp = static_cast<std::uint16_t>(z);
      }
      // Comes after the depth write so that a pass with colour masked off can still lay down
      // depth.
      if (!bd.colourmask) continue;
      std::uint16_t* cp = pixels + static_cast<std::ptrdiff_t>(y) * pitch + x;
      const DrawColour dst = drawfrom565(*cp);
      DrawColour res;
      for (float DrawColour::*ch : rgb)
        res.*ch = out.*ch * drawblendfactor(bd.srcblend, out, ch) + dst.*ch * drawblendfactor(bd.dstblend, out, ch);
      *cp = draw565(res);
    }
  }
}

// Draws count / 3 triangles whose vertices `at` gives, into the back buffer.
template <typename At>
void drawtriangles(int count, At at) {
  DrawBoard& b = DB();
  // Leaves before any lock is taken. Below, a missing depth surface does not stop drawing; the
  // triangles just go untested.
  if (!b.open || count < 3 || !dev::pixels_wanted()) return;
  dev::SurfaceDesc back, depth;
  if (dev::lock(dev::Surf::Back, &back) != dev::kOk) return;
  if (back.bits != 16 || !back.pixels) {
    dev::unlock(dev::Surf::Back);
    return;
  }
  const bool hasdepth = dev::lock(dev::Surf::Depth, &depth) == dev::kOk && depth.pixels;
  // One or two vertices left over at the end are ignored.
  for (int i = 0; i + 2 < count; i += 3) {
    const DrawVertex a = at(i), c1 = at(i + 1), c2 = at(i + 2);
    // The device gives pitches in bytes; drawtri counts 16-bit elements.
    drawtri(a, c1, c2, static_cast<std::uint16_t*>(back.pixels), back.pitch / 2,
            hasdepth ? static_cast<std::uint16_t*>(depth.pixels) : nullptr, hasdepth ? depth.pitch / 2 : 0);
  }
  if (hasdepth) dev::unlock(dev::Surf::Depth);
  dev::unlock(dev::Surf::Back);
}

// ---- the shared roles ----

int dqueryboards() { return 1; }
void dsetoption(const char*, const char*) {}

void dstart() {
  DrawBoard& b = DB();
  // A second start keeps the textures already loaded instead of clearing them.
  if (b.started) return;
  for (DrawUnit& u : b.units) u.memory.assign(kDrawUnitMemory, 0);
  b.started = true;
}

int dqueryhardware(BoardConfig* out) {
  if (!out) return 0;
  out->type = 2;
  out->fbmemory = static_cast<int>(kDrawFbMemory >> 20);
  out->textureunits = static_cast<int>(kDrawUnits);
  out->unitmemory[0] = out->unitmemory[1] = static_cast<int>(kDrawUnitMemory >> 20);
  return 1;
}

void dclosewindow() {
  DrawBoard& b = DB();
  // Closes only a display that this board opened, so calling it twice is harmless.
  if (b.open) dev::close_display();
  b.open = false;
}

void dshutdown() {
  // Must precede the reset, which clears the open flag that dclosewindow tests.
  dclosewindow();
  drawing_reset();
}

void dselectboard(int) {}
void ddepthbuffermode(DepthMode m) { DB().depthmode = m; }

// Turns a caller's unit number into its state, or null for anything but 0 and 1; the setters that
// use it then do nothing.
DrawUnit* dunit(int unit) { return unit == 0 || unit == 1 ? &DB().units[static_cast<std::size_t>(unit)] : nullptr; }

void dtexcombine(int unit, Combine rgb, Factor rf, Combine alpha, Factor af, bool ri, bool ai) {
  if (DrawUnit* u = dunit(unit)) u->combine = {rgb, rf, alpha, af, ri, ai};
}
void dtexfiltermode(int unit, Filter minify, Filter magnify) {
  if (DrawUnit* u = dunit(unit)) {
    u->minify = minify;
    u->magnify = magnify;
  }
}
void dtexclampmode(int unit, Clamp s, Clamp t) {
  if (DrawUnit* u = dunit(unit)) {
    u->clamps = s;
    u->clampt = t;
  }
}
void dtexlodbias(int unit, float bias) {
  // An infinite or NaN bias would carry into the level choice, so it is stored as 0.
  if (DrawUnit* u = dunit(unit)) u->lodbias = std::isfinite(bias) ? bias : 0;
}

void dsetsource(int unit, std::uint32_t start, Levels levels, int smalllod, int largelod, int ratio, int format) {
  DrawUnit* u = dunit(unit);
  if (!u) return;
  // Cleared before checking, so a bad description leaves the unit untextured rather than still
  // showing its previous texture.
  u->source = DrawSource{};
  if (!drawvalidlods(smalllod, largelod, ratio)) return;
  u->source = {true, start, levels, smalllod, largelod, ratio, format};
}

void dtexsource(int unit, std::uint32_t start, Levels levels, const TexInfo* info) {
  if (!info) return;
  // Any format other than the two named is read as palette indices.
  const int format = info->format == kTexArgb1555 ? kFmtArgb1555
                     : info->format == kTexAlphaIntensity44 ? kDrawFmtAi44
                                                            : kFmtP8;
  dsetsource(unit, start, levels, info->smalllod, info->largelod, drawratio(*info), format);
}

void dpalette(const std::uint32_t* palette, int first, int last) {
  // Both ends are inclusive, and a bad range changes nothing at all.
  if (!palette || first < 0 || last > 255 || first > last) return;
  for (int i = first; i <= last; i++) DB().palette[static_cast<std::size_t>(i)] = palette[i];
}

// The unit number is ignored because both units share one palette.
void dtexdownloadtable(int, const std::uint32_t* palette, int first, int last) { dpalette(palette, first, last); }
std::uint32_t dtexminaddress(int) { return 0; }
std::uint32_t dtexmaxaddress(int unit) { return dunit(unit) ? kDrawUnitMemory : 0; }
void dalphatestfunction(Compare f) { DB().alphatest = f; }
void dalphatestreference(std::uint8_t r) { DB().alpharef = r; }
// The last two factors, for alpha, are dropped: a 565 back buffer has no alpha to blend.
void dalphablendfunction(BlendFactor rs, BlendFactor rt, BlendFactor, BlendFactor) {
  DB().srcblend = rs;
  DB().dstblend = rt;
}
void dalphacombine(Combine f, Factor factor, Source local, Source other, bool invert) {
  DB().alpha = {f, factor, local, other, invert};
}
void dcolourcombine(Combine f, Factor factor, Source local, Source other, bool invert) {
  DB().colour = {f, factor, local, other, invert};
}
void dconstantcolour(std::uint32_t argb) { DB().constant = argb; }
void dchromakeymode(bool on) { DB().chroma = on; }
void dchromakeyvalue(std::uint32_t key) { DB().chromakey = key; }
void ddithermode(Dither m) { DB().dither = m; }
void ddepthbiaslevel(std::int16_t level) { DB().depthbias = level; }
void ddepthmask(bool on) { DB().depthmask = on; }
void ddepthbufferfunction(Compare f) { DB().depthfunc = f; }
void dcolourmask(bool rgb, bool) { DB().colourmask = rgb; }

void dbufferclear(std::uint32_t argb, std::uint8_t, std::uint16_t depth) {
  DrawBoard& b = DB();
  if (!b.open) return;
  // The device fills whole surfaces, which is right only if the clip rectangle covers the entire
  // window.
  const bool whole = b.clip[0] <= 0 && b.clip[1] <= 0 && b.clip[2] >= b.width && b.clip[3] >= b.height;
  const std::uint16_t colour = draw565(drawargb(argb));
  if (whole || !dev::pixels_wanted()) {
    if (b.colourmask) dev::colour_fill(colour);
    // Depth is left alone while depth buffering is off or its writes are masked, just as in
    // drawtri.
    if (b.depthmask && b.depthmode != kDepthOff) dev::depth_fill(depth);
    return;
  }
  // Only the clip window is cleared.
  auto fill = [&](dev::Surf surface, std::uint16_t value) {
    dev::SurfaceDesc d;
    if (dev::lock(surface, &d) != dev::kOk) return;
    if (d.pixels && d.bits == 16) {
      // Also bounded by the surface's own size, since the clip rectangle may reach outside it.
      // Rows are stepped in bytes because that is the pitch's unit.
      for (int y = std::max(b.clip[1], 0); y < std::min(b.clip[3], d.height); y++) {
        auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(d.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * d.pitch);
        for (int x = std::max(b.clip[0], 0); x < std::min(b.clip[2], d.width); x++) row[x] = value;
      }
    }
    dev::unlock(surface);
  };
  if (b.colourmask) fill(dev::Surf::Back, colour);
  if (b.depthmask && b.depthmode != kDepthOff) fill(dev::Surf::Depth, depth);
}

void dbufferswap(int) {
  if (DB().open) dev::flip();
}

void ddrawtriangle(const Vertex* a, const Vertex* b, const Vertex* c) {
  if (!a || !b || !c) return;
  const Vertex* v[3] = {a, b, c};
  // The vertices are converted only when drawtriangles asks for them, so nothing is done if there
  // is no window. Colours arrive as 0..255 and are scaled to 0..1.
  drawtriangles(3, [&](int i) {
    const Vertex& s = *v[i];
    DrawVertex o;
    o.x = s.x;
    o.y = s.y;
    o.q = s.oow;
    o.colour = {s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, s.a / 255.0f};
    // The older board's coordinates count texels of a 256-texel side.
    for (int u = 0; u < 2; u++) {
      // At w = 1 a value of 64 becomes 0.25, which is texel 32 on a level 128 wide.
      o.s[u] = s.unit[u].sow / 256.0f;
      o.t[u] = s.unit[u].tow / 256.0f;
    }
    return o;
  });
}

void dfogcolour(std::uint32_t argb) { DB().fogcolour = argb; }
int dfogtablesize() { return kDrawFogEntries; }
float dfogtableindextow(int index) { return drawfogw(std::clamp(index, 0, kDrawFogEntries - 1)); }
void dfoggenerateexp2(std::uint8_t* table, float density) {
  if (!table) return;
  for (int i = 0; i < kDrawFogEntries; i++) {
    const float d = density * drawfogw(i);
    // One minus exp of the squared density times w, truncated to a byte. With density 0.01, index
    // 24 stands for w = 64: 0.64 squared is 0.4096, and the entry is 85.
    table[i] = static_cast<std::uint8_t>(std::clamp(255.0f * (1.0f - std::exp(-d * d)), 0.0f, 255.0f));
  }
}
// The caller's table must hold all 64 entries; they are copied, so it can be freed afterwards.
void dfogtable(const std::uint8_t* table) {
  if (table) std::copy(table, table + kDrawFogEntries, DB().fogtable.begin());
}

// Lends the back buffer to the caller, one lock at a time. A second call fails until dlfbunlock,
// and the pitch handed out is in bytes.
int dlfblock(LfbInfo* out) {
  DrawBoard& b = DB();
  if (!out || !b.open || b.lfblocked) return 0;
  dev::SurfaceDesc d;
  if (dev::lock(dev::Surf::Back, &d) != dev::kOk) return 0;
  b.lfblocked = true;
  out->pixels = d.pixels;
  out->pitch = d.pitch;
  return 1;
}
void dlfbunlock() {
  DrawBoard& b = DB();
  if (!b.lfblocked) return;
  dev::unlock(dev::Surf::Back);
  b.lfblocked = false;
}

void dclipwindow(int x0, int y0, int x1, int y1) {
  DrawBoard& b = DB();
  b.clip[0] = x0;
  b.clip[1] = y0;
  b.clip[2] = x1;
  b.clip[3] = y1;
}

// ---- what only the later board has ----

int dget(Query what, std::uint32_t* out, int count) {
  if (!out || count < 1) return 0;
  switch (what) {
    case kQueryBoards: out[0] = 1; return 1;
    case kQueryFbMemory: out[0] = kDrawFbMemory; return 1;
    case kQueryFbCount: out[0] = 1; return 1;
    case kQueryUnits: out[0] = kDrawUnits; return 1;
    case kQueryTexAlign: out[0] = kDrawTexAlign; return 1;
    case kQueryFogEntries: out[0] = kDrawFogEntries; return 1;
    case kQueryWDepthRange:
      if (count < 2) return 0;
      out[0] = 0;
      out[1] = 0xFFFF;
      return 2;
    case kQueryUnitMemory:
      // Here out[0] is read first as the unit number, then overwritten with the answer, so the
      // caller must set it beforehand.
      if (out[0] >= kDrawUnits) return 0;
      out[0] = kDrawUnitMemory;
      return 1;
  }
  return 0;
}

// Returns 1 on success and 0 on failure. The resolution is looked up before anything is closed, so
// an unknown code leaves the present window as it was; a failure to open comes after the old one
// is gone.
std::uint32_t dwinopen(int resolution, int, int, int, int, int) {
  struct Size {
    int code, width, height;
  };
  static constexpr Size kDrawSizes[] = {{3, 512, 384}, {6, 640, 400}, {7, 640, 480}, {8, 800, 600}, {12, 1024, 768}};
  DrawBoard& b = DB();
  if (!b.started) return 0;
  const Size* size = nullptr;
  for (const Size& s : kDrawSizes)
    if (s.code == resolution) size = &s;
  if (!size) return 0;
  dclosewindow();
  if (dev::display_open()) dev::close_display();
  dev::DisplayRequest r;
  r.width = size->width;
  r.height = size->height;
  r.bits = 16;
  if (dev::open_display(r) != dev::kOk) return 0;
  b.open = true;
  b.width = size->width;
  b.height = size->height;
  // Replaces any clip rectangle set earlier, so it has to be set again after opening.
  dclipwindow(0, 0, size->width, size->height);
  return 1;
}

void dwinclose(std::uint32_t) { dclosewindow(); }
void dwindowcoords() {}

void dvertexlayout(Param param, int offset, bool on) {
  DrawBoard& b = DB();
  // The bound keeps the sums in drawlayoutsize small; a bad offset leaves the old setting in
  // place.
  if (offset < 0 || offset > 256) return;
  DrawParam* p = param == kParamXY ? &b.xy
                 : param == kParamQ ? &b.q
                 : param == kParamPackedArgb ? &b.argb
                 : param == kParamST0 ? &b.st[0]
                 : param == kParamST1 ? &b.st[1]
                                      : nullptr;
  if (p) *p = {offset, on};
}

void dgamma(float r, float g, float bl) {
  DrawBoard& b = DB();
  b.gamma[0] = r;
  b.gamma[1] = g;
  b.gamma[2] = bl;
}

void dfogmode(FogMode m) { DB().fogmode = m; }
// Only the blend flag is kept; it decides how drawchooselevel picks the level.
void dtexmipmapmode(int unit, MipMap, bool blend) {
  if (DrawUnit* u = dunit(unit)) u->mipblend = blend;
}
void dtexdetailcontrol(int unit, int bias, int scale, float max) {
  if (DrawUnit* u = dunit(unit)) {
    u->detailbias = bias;
    u->detailscale = scale;
    // Held to 0..1 because drawchooselevel uses it as the upper end of a clamp that starts at 0.
    u->detailmax = std::isfinite(max) ? std::clamp(max, 0.0f, 1.0f) : 0;
  }
}

std::uint32_t dtexmemrequired(Levels levels, const TexInfo3* info) {
  if (!info || !drawvalidlods(info->smalllod, info->largelod, drawratio(*info))) return 0;
  // One below the smallest lod makes the sum include that level. Lods 2 to 0 of a square one-byte
  // texture take 16 + 4 + 1 = 21 bytes, rounded up to 24.
  const std::uint64_t all = drawleveloffset(info->largelod, info->smalllod - 1, drawratio(*info), info->format, levels);
  return static_cast<std::uint32_t>((all + kDrawTexAlign - 1) / kDrawTexAlign * kDrawTexAlign);
}

void dtexsource3(int unit, std::uint32_t start, Levels levels, const TexInfo3* info) {
  if (info) dsetsource(unit, start, levels, info->smalllod, info->largelod, drawratio(*info), info->format);
}

// Copies rows first to last, both inclusive, of one level into a unit's memory. Start, largelod,
// ratio, format and mask must match those later given to dtexsource3, since drawtexel works out
// the address from them. Anything that does not fit is refused whole.
void dtexdownloadpartial(int unit, std::uint32_t start, int lod, int largelod, int ratio, Format3 format,
                         Levels levels, const void* pixels, int first, int last) {
  DrawUnit* u = dunit(unit);
  if (!u || !pixels || !drawvalidlods(lod, largelod, ratio) || first < 0 || last < first) return;
  int w, h;
  drawdims(lod, ratio, &w, &h);
  if (last >= h) return;
  const std::uint64_t row = static_cast<std::uint64_t>(w) * drawbpp(format);
  // For lod 4 under largelod 5, square with two-byte texels, rows 2 to 3 go to start + 2048 + 2 *
  // 32 = start + 2112 and take 64 bytes.
  const std::uint64_t at =
      start + drawleveloffset(largelod, lod, ratio, format, levels) + static_cast<std::uint64_t>(first) * row;
  const std::uint64_t bytes = static_cast<std::uint64_t>(last - first + 1) * row;
  if (at + bytes > u->memory.size()) return;
  std::memcpy(u->memory.data() + at, pixels, bytes);
}

void dtexdownloadtablepartial(const std::uint32_t* palette, int first, int last) { dpalette(palette, first, last); }

void ddrawvertexarray(Primitive mode, int count, const void* const* vertices) {
  if (mode != kTriangles || !vertices || count < 3) return;
  // All pointers are checked before drawing starts, so one null draws nothing rather than part of
  // the list.
  for (int i = 0; i < count; i++)
    if (!vertices[i]) return;
  drawtriangles(count, [&](int i) { return drawfromlayout(vertices[i]); });
}

void ddrawvertexarraycontiguous(Primitive mode, int count, const void* vertices, int stride) {
  // A stride shorter than the layout would make the last vertex read past the end of the caller's
  // array.
  if (mode != kTriangles || !vertices || count < 3 || stride < drawlayoutsize()) return;
  const auto* base = static_cast<const std::uint8_t*>(vertices);
  drawtriangles(count, [&](int i) { return drawfromlayout(base + static_cast<std::ptrdiff_t>(i) * stride); });
}

// Filled by position, so the order must follow Library3. Neighbours such as dalphacombine and
// dcolourcombine have the same signature, and swapping them would still compile.
const Library3 kDrawLibrary3 = {
    {dqueryboards, dsetoption, dstart, dqueryhardware, dshutdown, dselectboard, dclosewindow, ddepthbuffermode,
     dtexcombine, dtexfiltermode, dtexclampmode, dtexlodbias, dtexsource, dtexdownloadtable, dtexminaddress,
     dtexmaxaddress, dalphatestfunction, dalphatestreference, dalphablendfunction, dalphacombine, dcolourcombine,
     dconstantcolour, dchromakeymode, dchromakeyvalue, ddithermode, ddepthbiaslevel, ddepthmask,
     ddepthbufferfunction, dcolourmask, dbufferclear, dbufferswap, ddrawtriangle, dfogcolour, dfogtablesize,
     dfogtableindextow, dfoggenerateexp2, dfogtable, dlfblock, dlfbunlock, dclipwindow},
    dget,
    dwinopen,
    dwinclose,
    dwindowcoords,
    dvertexlayout,
    dgamma,
    dfogmode,
    dtexmipmapmode,
    dtexdetailcontrol,
    dtexmemrequired,
    dtexsource3,
    dtexdownloadpartial,
    dtexdownloadtablepartial,
    ddrawvertexarray,
    ddrawvertexarraycontiguous,
};

}  // namespace

const Library3& drawing_library3() { return kDrawLibrary3; }

// Returns the board to its defaults, which also frees the texture memory and clears started. It
// does not close the display; dshutdown does that first.
void drawing_reset() {
  DrawBoard& b = DB();
  // The flag is about to be wiped, so a lock still held has to be given back now.
  if (b.lfblocked) dev::unlock(dev::Surf::Back);
  b = DrawBoard{};
}

// Packs w into 16 bits as a small float: 4 bits of exponent above 12 of mantissa. The result grows
// with w, so depths can be compared as plain integers, with finer steps close to the viewer. For w
// = 3, m is 0.75 and e is 2, so the exponent is 1 and the mantissa 2048, giving 0x1800.
std::uint16_t drawing_wdepth(float w) {
  // Written as a negated test so that NaN ends up here too.
  if (!(w >= 1.0f)) return 0;
  // From 65536 on the exponent would be 16, which no longer fits its 4 bits.
  if (w >= 65536.0f) return 0xFFFF;
  int e = 0;
  const float m = std::frexp(w, &e);  // w = m * 2^e, m in [0.5, 1)
  const int exponent = e - 1;         // w = (2m) * 2^exponent, 2m in [1, 2)
  const int mantissa = std::min(4095, static_cast<int>((2.0f * m - 1.0f) * 4096.0f));
  return static_cast<std::uint16_t>(exponent << 12 | mantissa);
}

}  // namespace plat::board3d
