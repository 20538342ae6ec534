// What the rasterizer's translation units share (private to the device):
// the helpers that define every pixel's value, the set-up of one triangle,
// the walk over its rows and the pickers of each kernel family. The
// families live in files of their own so that no one file carries every
// kernel: raster_general.cpp (any state, pixel by pixel), raster_fast_*.cpp
// (point-sampled or untextured, eight pixels at a time) and
// raster_bilinear_*.cpp (filtered textures, eight pixels at a time).
//
// The general spans define what a pixel is; every other kernel writes
// exactly the pixels they write, for every state it takes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/device3d/raster.h"

namespace plat::dev3d::detail::rast {

// Attributes interpolated across a triangle, in this order: depth, 1/w and
// the texture coordinates in the first group of four, the colour in the
// second.
enum Attr { kZ, kW, kU, kV, kR, kG, kB, kA, kAttrCount };

// Four floats worked on together; every lane is computed exactly as the
// same expression on a single float would be.
using F4 = float __attribute__((vector_size(16)));

// Smallest whole number not below f (f well inside the int range).
[[gnu::always_inline]] inline int fastceil(float f) {
  int i = static_cast<int>(f);
  return i + (f > static_cast<float>(i) ? 1 : 0);
}

[[gnu::always_inline]] inline int fastfloor(float f) {
  int i = static_cast<int>(f);
  return i - (f < static_cast<float>(i) ? 1 : 0);
}

// A compare function as a mask of the outcomes that pass: bit 0 when a < b,
// bit 1 when a == b, bit 2 when a > b. Unknown functions always pass.
constexpr unsigned comparemask(std::uint32_t func) {
  switch (func) {
    case kNever: return 0;
    case kLess: return 1;
    case kEqual: return 2;
    case kLessEqual: return 3;
    case kGreater: return 4;
    case kNotEqual: return 5;
    case kGreaterEqual: return 6;
    default: return 7;
  }
}

[[gnu::always_inline]] inline bool passes(unsigned mask, int a, int b) {
  const unsigned outcome = static_cast<unsigned>(a >= b) + static_cast<unsigned>(a > b);
  return ((mask >> outcome) & 1u) != 0;
}

[[gnu::always_inline]] inline int address(int i, int n, std::uint32_t mode) {
  if (mode == kClamp) return i < 0 ? 0 : (i >= n ? n - 1 : i);
  if (mode == kMirror) {
    const int p = 2 * n;
    i %= p;
    if (i < 0) i += p;
    return i < n ? i : p - 1 - i;
  }
  if ((n & (n - 1)) == 0) return i & (n - 1);
  i %= n;
  return i < 0 ? i + n : i;
}

// x * y / 255, rounded.
[[gnu::always_inline]] inline int mul255(int x, int y) {
  const int t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

[[gnu::always_inline]] inline std::uint32_t lerp2(std::uint32_t a, std::uint32_t b, int f) {
  // Two channels at a time in the 0x00FF00FF lanes; f is 0..256.
  const std::uint32_t lo = (((a & 0x00FF00FFu) * static_cast<std::uint32_t>(256 - f) +
                             (b & 0x00FF00FFu) * static_cast<std::uint32_t>(f)) >> 8) & 0x00FF00FFu;
  const std::uint32_t hi = ((((a >> 8) & 0x00FF00FFu) * static_cast<std::uint32_t>(256 - f) +
                             ((b >> 8) & 0x00FF00FFu) * static_cast<std::uint32_t>(f)) >> 8) & 0x00FF00FFu;
  return lo | (hi << 8);
}

// f kept inside lo..hi, a NaN landing on lo: without branches where the
// processor has a min and max that keep their second operand for a NaN.
[[gnu::always_inline]] inline float clampf(float f, float lo, float hi) {
#if defined(__SSE2__)
  return _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(f), _mm_set_ss(lo)), _mm_set_ss(hi)));
#else
  return f > lo ? (f < hi ? f : hi) : lo;
#endif
}

// 16.16 texel coordinate of a float, kept well inside the range.
[[gnu::always_inline]] inline std::int64_t fixedcoord(float f) {
  return static_cast<std::int64_t>(clampf(f, -1.0e7f, 1.0e7f) * 65536.0f);
}

[[gnu::always_inline]] inline int channel(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v >> 16, 0, 255));
}

// A 16.16 value of a float, kept far from the ends of the range.
[[gnu::always_inline]] inline std::int64_t fixed(float f) {
  return static_cast<std::int64_t>(clampf(f, -1.0e9f, 1.0e9f) * 65536.0f);
}

inline int blendfactor(std::uint32_t f, int srcalpha) {
  switch (f) {
    case kBlendZero: return 0;
    case kBlendSrcAlpha: return srcalpha;
    case kBlendInvSrcAlpha: return 255 - srcalpha;
    default: return 255;
  }
}

[[gnu::always_inline]] inline std::uint16_t pack565(int r, int g, int b) {
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct Sampler {
  const RasterLevel* level = nullptr;
  const std::uint32_t* texels = nullptr;
  const std::uint8_t* keyed = nullptr;
  int w = 0, h = 0;
  bool bilinear = false;
  bool key = false;  // discard keyed texels
  std::uint32_t au = kWrap, av = kWrap;
  float fw = 0, fh = 0;

  bool wrapfast = false;  // both directions wrap over power-of-two sizes
  int wmask = 0, hmask = 0, wshift = 0;

  [[gnu::always_inline]] inline int ax(int i) const { return wrapfast ? (i & wmask) : address(i, w, au); }
  [[gnu::always_inline]] inline int ay(int i) const { return wrapfast ? (i & hmask) : address(i, h, av); }

  // The texel of whole texel coordinates x, y.
  [[gnu::always_inline]] inline int index(int x, int y) const { return ay(y) * w + ax(x); }

  // Point sampling at 16.16 texel coordinates (the affine path).
  [[gnu::always_inline]] inline bool fetchfixed(std::int64_t fu, std::int64_t fv, std::uint32_t* out) const {
    const int i = index(static_cast<int>(fu >> 16), static_cast<int>(fv >> 16));
    if (key && keyed[i]) return false;
    *out = texels[i];
    return true;
  }

  // Returns false when the texel is keyed out.
  template <bool kBilinear>
  [[gnu::always_inline]] inline bool fetch(float u, float v, std::uint32_t* out) const {
    // Written so that a NaN also ends up inside the range.
    u = u > -65536.0f ? (u < 65536.0f ? u : 65536.0f) : -65536.0f;
    v = v > -65536.0f ? (v < 65536.0f ? v : 65536.0f) : -65536.0f;
    if constexpr (!kBilinear) {
      const int i = index(fastfloor(u * fw), fastfloor(v * fh));
      if (key && keyed[i]) return false;
      *out = texels[i];
      return true;
    } else {
      if (key && keyed[index(fastfloor(u * fw), fastfloor(v * fh))]) return false;
      const float fu = u * fw - 0.5f, fv = v * fh - 0.5f;
      const int x0 = fastfloor(fu), y0 = fastfloor(fv);
      const int fx = static_cast<int>((fu - static_cast<float>(x0)) * 256.0f);
      const int fy = static_cast<int>((fv - static_cast<float>(y0)) * 256.0f);
      const int xa = ax(x0), xb = ax(x0 + 1);
      const int ya = ay(y0) * w, yb = ay(y0 + 1) * w;
      const std::uint32_t* t = texels;
      const std::uint32_t top = lerp2(t[ya + xa], t[ya + xb], fx);
      const std::uint32_t bottom = lerp2(t[yb + xa], t[yb + xb], fx);
      *out = lerp2(top, bottom, fy);
      return true;
    }
  }
};

// How the general spans sample: not at all, affine point sampling in 16.16
// texel steps, perspective point sampling, bilinear, perspective bilinear.
enum TexMode { kNoTex, kFixedPoint, kPerspPoint, kBilinear, kPerspBilinear };

#if defined(__SSE2__)
// A step as four 32-bit lanes: 0, 1, 2 and 3 steps, and four steps.
struct LaneSteps {
  __m128i first, four;
  void set(std::int64_t step) {
    const auto d = static_cast<std::uint32_t>(step);
    // (0, d, 0, d) + (0, 0, 2d, 2d), modulo 2^32.
    const __m128i one = _mm_set1_epi32(static_cast<int>(d)), two = _mm_add_epi32(one, one);
    first = _mm_add_epi32(_mm_and_si128(one, _mm_setr_epi32(0, -1, 0, -1)), _mm_and_si128(two, _mm_setr_epi32(0, 0, -1, -1)));
    four = _mm_add_epi32(two, two);
  }
};

// A compare function for eight 16-bit lanes: the six usual ones as one
// compare (less, equal or greater) and whether to invert it; "never" and
// "always" through selectors of the outcomes that pass.
struct LaneTest {
  enum Kind { kLess, kEqual, kGreater, kSelect };
  int kind = kSelect;
  __m128i invert, lt, eq, gt;
  void set(unsigned mask) {
    auto bit = [mask](unsigned b) { return _mm_set1_epi16(static_cast<short>((mask >> b) & 1u ? -1 : 0)); };
    lt = bit(0);
    eq = bit(1);
    gt = bit(2);
    // A function and its opposite (7 - mask) share a compare.
    bool inverted = false;
    switch (mask) {
      case 1: kind = kLess; break;
      case 6: kind = kLess, inverted = true; break;
      case 2: kind = kEqual; break;
      case 5: kind = kEqual, inverted = true; break;
      case 4: kind = kGreater; break;
      case 3: kind = kGreater, inverted = true; break;
      default: kind = kSelect; break;
    }
    invert = _mm_set1_epi16(static_cast<short>(inverted ? -1 : 0));
  }
};

// What the eight-lane loops need of the state, made once for a whole
// triangle list (the states do not change inside one).
struct LaneState {
  __m128i zbias, aref;
  LaneTest zcompare, acompare;  // the depth and alpha compares
  bool ztest = true;           // the depth compare can fail
};
#endif

struct Setup;

// Draws one row from xs to xe with the general spans (the attributes at
// the row's first pixel in a0): the other kernels' way out for a row they
// cannot take.
using SpanFn = void (*)(const Setup&, int y, int xs, int xe, const float* a0);

// Everything a span needs that stays the same across one triangle.
struct Setup {
  const RasterTarget* target = nullptr;
  const RasterState* state = nullptr;
  Sampler sampler;
  float d[kAttrCount];          // per-pixel steps in x
  std::int64_t dr, dg, db, da;  // 16.16 colour steps
  std::int64_t dzf = 0;         // depth step in 16.16 steps of 0..65534
  std::int64_t dfu = 0, dfv = 0;  // 16.16 texel steps (affine point sampling)
  unsigned zmask = 7, amask = 7;  // compare masks of the depth and alpha tests
  std::int64_t flat[4] = {};      // 16.16 colour of a triangle of one colour
  bool flat1 = false;             // one colour at every corner
  bool simd = true;               // the eight-lane spans can take this triangle
  SpanFn general = nullptr;       // the general spans of the same state
#if defined(__SSE2__)
  const LaneState* lanestate = nullptr;
  LaneSteps lanes[7];  // depth, u, v and the colour, for the eight-lane spans
#endif
};

// The attributes at the start of a row: depth, 1/w, u, v and the colour.
struct RowStart {
  F4 geo, col;
};

// The rows of a triangle: its sorted corners' edges, and its attributes
// at the first corner with their steps in x and y.
struct Rows {
  int ystart, yend, width;
  float tx, ty, mx, my, x0, y0;
  float longslope, topslope, botslope;
  bool longleft;
  F4 geo0, dgeo, dygeo, col0, dcol, dycol;
};

inline void unpackrow(const RowStart& at, float* a0) {
  std::memcpy(a0, &at.geo, sizeof at.geo);
  std::memcpy(a0 + 4, &at.col, sizeof at.col);
}

// Where row y of a triangle begins and ends (xs..xe, clipped to the
// target) and its attributes at its first pixel; false when it covers no
// pixel. The eight-lane walk works out four rows at once with the very same
// operations in the same order, lane by lane.
[[gnu::always_inline]] inline bool rowstart(const Rows& e, bool flat, int y, int* xs, int* xe, RowStart* at) {
  const float yc = static_cast<float>(y) + 0.5f;
  const float xlong = e.tx + (yc - e.ty) * e.longslope;
  const float xshort = yc < e.my ? e.tx + (yc - e.ty) * e.topslope : e.mx + (yc - e.my) * e.botslope;
  const float xl = e.longleft ? xlong : xshort, xr = e.longleft ? xshort : xlong;
  const int s = std::max(fastceil(xl - 0.5f), 0), t = std::min(fastceil(xr - 0.5f), e.width);
  const float ox = static_cast<float>(s) + 0.5f - e.x0, oy = yc - e.y0;
  at->geo = e.geo0 + e.dgeo * ox + e.dygeo * oy;
  // Steps of zero leave a triangle of one colour its corner's colour.
  at->col = flat ? e.col0 : e.col0 + e.dcol * ox + e.dycol * oy;
  *xs = s;
  *xe = t;
  return s < t;
}

template <class Kernel>
void walk(const Setup& s, const Rows& e) {
  Kernel k(s);
  const bool flat = s.flat1;
  // Rows are found a batch at a time before any is drawn, so that working
  // out one row never waits for the drawing of the one before.
  constexpr int kBatch = 16;
  struct Row {
    RowStart at;
    int y, xs, xe;
  };
  Row rows[kBatch];
  for (int y = e.ystart; y < e.yend;) {
    int count = 0;
    const int stop = std::min(e.yend, y + kBatch);
    for (; y < stop; y++) {
      Row& r = rows[count];
      r.y = y;
      count += rowstart(e, flat, y, &r.xs, &r.xe, &r.at) ? 1 : 0;
    }
    for (int i = 0; i < count; i++) k.span(rows[i].y, rows[i].xs, rows[i].xe, rows[i].at);
  }
  k.finish();
}

using TriFn = void (*)(const Setup&, const Rows&);

// True when v stays inside lo..hi (exclusive) for all n steps of dv.
[[gnu::always_inline]] inline bool staysin(std::int64_t v, std::int64_t dv, int n, std::int64_t lo, std::int64_t hi) {
  const std::int64_t last = v + static_cast<std::int64_t>(n - 1) * dv;
  return v >= lo && v < hi && last >= lo && last < hi;
}

// How the fast kernels meet depth: not at all (no depth buffer, depth off,
// or "always" without writes, which tests and changes nothing), compared
// without writes, or compared and written.
enum DepthMode { kDepthOff, kDepthTest, kDepthWrite };
// What the fast kernels sample.
enum FastTex { kFastNone, kFastAffine, kFastPersp };

// The kernel pickers of each family (null where a family cannot take the
// state on this processor).
TriFn pick_general(int texmode, bool depth, bool blend);
SpanFn general_span(int texmode, bool depth, bool blend);
TriFn pick_fast_untextured(int depthmode, bool blend);
TriFn pick_fast_affine(int depthmode, bool blend);
TriFn pick_fast_perspective(int depthmode, bool blend);
TriFn pick_bilinear_affine(bool depth, bool zwrite, bool blend);
TriFn pick_bilinear_perspective(bool depth, bool zwrite, bool blend);
// The depth-tested halves of the textured fast and filtered pickers, built
// in files of their own (depthmode kDepthTest or kDepthWrite).
TriFn pick_fast_affine_depth(int depthmode, bool blend);
TriFn pick_fast_perspective_depth(int depthmode, bool blend);
TriFn pick_bilinear_affine_depth(bool zwrite, bool blend);
TriFn pick_bilinear_perspective_depth(bool zwrite, bool blend);

}  // namespace plat::dev3d::detail::rast
