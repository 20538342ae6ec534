#include "platform/device3d/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::dev3d::detail {

namespace {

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

// 16.16 texel coordinate of a float, kept well inside the range.
[[gnu::always_inline]] inline std::int64_t fixedcoord(float f) {
  const float c = f > -1.0e7f ? (f < 1.0e7f ? f : 1.0e7f) : -1.0e7f;
  return static_cast<std::int64_t>(c * 65536.0f);
}

[[gnu::always_inline]] inline float clampcoord(float f) { return f > -1.0e6f ? (f < 1.0e6f ? f : 1.0e6f) : -1.0e6f; }

[[gnu::always_inline]] inline int channel(std::int64_t v) {
  const std::int64_t c = v >> 16;
  return c < 0 ? 0 : (c > 255 ? 255 : static_cast<int>(c));
}

// A 16.16 value of a float, kept far from the ends of the range.
[[gnu::always_inline]] inline std::int64_t fixed(float f) {
  const float c = f > -1.0e9f ? (f < 1.0e9f ? f : 1.0e9f) : -1.0e9f;
  return static_cast<std::int64_t>(c * 65536.0f);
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

  // Point sampling at 16.16 texel coordinates (the affine path).
  [[gnu::always_inline]] inline bool fetchfixed(std::int64_t fu, std::int64_t fv, std::uint32_t* out) const {
    const int i = ay(static_cast<int>(fv >> 16)) * w + ax(static_cast<int>(fu >> 16));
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
      const int i = ay(fastfloor(v * fh)) * w + ax(fastfloor(u * fw));
      if (key && keyed[i]) return false;
      *out = texels[i];
      return true;
    } else {
      if (key && keyed[ay(fastfloor(v * fh)) * w + ax(fastfloor(u * fw))]) return false;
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

#if defined(__SSE2__)
// A step as four 32-bit lanes: 0, 1, 2 and 3 steps, and four steps.
struct LaneSteps {
  __m128i first, four;
  void set(std::int64_t step) {
    const auto d = static_cast<std::uint32_t>(step);
    first = _mm_setr_epi32(0, static_cast<int>(d), static_cast<int>(2 * d), static_cast<int>(3 * d));
    four = _mm_set1_epi32(static_cast<int>(4 * d));
  }
};
#endif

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
  bool simd = true;               // the eight-lane spans can take this triangle
#if defined(__SSE2__)
  LaneSteps lanes[7];  // depth, u, v and the colour, for the eight-lane spans
#endif
};

// ---- the general spans: any state ----

enum TexMode { kNoTex, kFixedPoint, kPerspPoint, kBilinear, kPerspBilinear };

template <int kTex, bool kDepth, bool kBlend>
[[gnu::always_inline]] inline void drawspan(const Setup& s, int y, int xs, int xe, const float* a0) {
  constexpr bool kPersp = kTex == kPerspPoint || kTex == kPerspBilinear;
  const RasterTarget& t = *s.target;
  const RasterState& st = *s.state;
  std::uint16_t* cp = t.colour + static_cast<std::ptrdiff_t>(y) * t.cpitch;
  std::uint16_t* dp = kDepth ? t.depth + static_cast<std::ptrdiff_t>(y) * t.dpitch : nullptr;
  float w = a0[kW], u = a0[kU], v = a0[kV];
  const float dw = s.d[kW], du = s.d[kU], dv = s.d[kV];
  // Depth steps exactly as on the fast spans, so that the same triangle
  // writes the same depths whatever the other states.
  std::int64_t zf = 0;
  const std::int64_t dzf = s.dzf;
  if constexpr (kDepth) zf = fixedcoord(a0[kZ] * 65534.0f);
  std::int64_t r = fixed(a0[kR]), g = fixed(a0[kG]), b = fixed(a0[kB]), al = fixed(a0[kA]);
  const std::int64_t dr = s.dr, dg = s.dg, db = s.db, da = s.da;
  // Affine point sampling steps whole texel coordinates in 16.16.
  std::int64_t fu = 0, fv = 0;
  const std::int64_t dfu = s.dfu, dfv = s.dfv;
  if constexpr (kTex == kFixedPoint) {
    fu = fixedcoord(u * s.sampler.fw);
    fv = fixedcoord(v * s.sampler.fh);
  }
  const bool a1555 = t.a1r5g5b5;
  const int zbias = st.zbias;
  const bool zwrite = st.zwrite;
  const unsigned zmask = s.zmask, amask = s.amask;
  const bool alphatest = st.alphatest;
  const int alpharef = st.alpharef;
  const std::uint32_t texblend = st.texblend;
  const bool srcalpha = st.srcblend == kBlendSrcAlpha && st.dstblend == kBlendInvSrcAlpha;
  const std::uint32_t srcblend = st.srcblend, dstblend = st.dstblend;
  for (int x = xs; x < xe;
       x++, zf += dzf, w += dw, u += du, v += dv, r += dr, g += dg, b += db, al += da, fu += dfu, fv += dfv) {
    int zq = 0;
    if constexpr (kDepth) {
      zq = static_cast<int>(zf >> 16) - zbias;
      zq = zq < 0 ? 0 : (zq > 65534 ? 65534 : zq);
      if (!passes(zmask, zq, dp[x])) continue;
    }
    int cr = channel(r), cg = channel(g), cb = channel(b), ca = channel(al);
    if constexpr (kTex != kNoTex) {
      std::uint32_t texel;
      if constexpr (kTex == kFixedPoint) {
        if (!s.sampler.fetchfixed(fu, fv, &texel)) continue;
      } else {
        float tu = u, tv = v;
        if constexpr (kPersp) {
          const float inv = 1.0f / w;
          tu = u * inv;
          tv = v * inv;
        }
        if (!s.sampler.fetch<kTex == kBilinear || kTex == kPerspBilinear>(tu, tv, &texel)) continue;
      }
      const int ta = static_cast<int>(texel >> 24), tr = static_cast<int>((texel >> 16) & 0xFF);
      const int tg = static_cast<int>((texel >> 8) & 0xFF), tb = static_cast<int>(texel & 0xFF);
      if (texblend == kDecal) {
        cr = tr; cg = tg; cb = tb; ca = ta;
      } else {
        cr = mul255(tr, cr);
        cg = mul255(tg, cg);
        cb = mul255(tb, cb);
        ca = texblend == kModulateAlpha ? mul255(ta, ca) : ta;
      }
    }
    if (alphatest && !passes(amask, ca, alpharef)) continue;
    if constexpr (kBlend) {
      const std::uint16_t p = cp[x];
      int dr8, dg8, db8;
      if (a1555) {
        dr8 = (p >> 10) & 31; dg8 = (p >> 5) & 31; db8 = p & 31;
        dr8 = (dr8 << 3) | (dr8 >> 2); dg8 = (dg8 << 3) | (dg8 >> 2); db8 = (db8 << 3) | (db8 >> 2);
      } else {
        dr8 = p >> 11; dg8 = (p >> 5) & 63; db8 = p & 31;
        dr8 = (dr8 << 3) | (dr8 >> 2); dg8 = (dg8 << 2) | (dg8 >> 4); db8 = (db8 << 3) | (db8 >> 2);
      }
      if (srcalpha) {
        cr = std::clamp(mul255(cr - dr8, ca) + dr8, 0, 255);
        cg = std::clamp(mul255(cg - dg8, ca) + dg8, 0, 255);
        cb = std::clamp(mul255(cb - db8, ca) + db8, 0, 255);
      } else {
        const int fs = blendfactor(srcblend, ca), fd = blendfactor(dstblend, ca);
        cr = std::min(255, mul255(cr, fs) + mul255(dr8, fd));
        cg = std::min(255, mul255(cg, fs) + mul255(dg8, fd));
        cb = std::min(255, mul255(cb, fs) + mul255(db8, fd));
      }
    }
    if (a1555)
      cp[x] = static_cast<std::uint16_t>(0x8000 | ((cr >> 3) << 10) | ((cg >> 3) << 5) | (cb >> 3));
    else
      cp[x] = pack565(cr, cg, cb);
    if constexpr (kDepth) {
      if (zwrite) dp[x] = static_cast<std::uint16_t>(zq);
    }
  }
}

// ---- the fast spans ----
//
// The common case, kept free of per-pixel decisions: point-sampled
// power-of-two wrapped textures without a colour key, modulated with the
// vertex colour; no alpha test; depth "less" or "less or equal"; blending
// off or by source alpha; an r5g6b5 target. Blending mixes by alpha in
// 32nds. Where SSE2 is there, rows go through the eight-lane loop below;
// the pixel-by-pixel loop takes what it cannot.

enum FastTex { kFastNone, kFastAffine, kFastPersp };

// How the colour channels behave along one span: the same on every pixel,
// stepping inside 0..255 throughout, or stepping past its ends (clamped).
enum ColourRun { kConstColour, kSteppedColour, kClampedColour };

template <int kTex, bool kDepth, bool kBlend, bool kZWrite, int kColour>
[[gnu::always_inline]] inline void fastloop(const Setup& s, std::uint16_t* cp, std::uint16_t* dp, int n,
                                            const float* a0, std::int64_t r, std::int64_t g, std::int64_t b,
                                            std::int64_t a) {
  const int zle = s.state->zfunc == kLessEqual ? 1 : 0;
  const int zbias = s.state->zbias;
  std::int64_t zf = 0;
  const std::int64_t dzf = s.dzf;
  if constexpr (kDepth) zf = fixedcoord(a0[kZ] * 65534.0f);
  float w = a0[kW], u = a0[kU], v = a0[kV];
  const float dw = s.d[kW], du = s.d[kU], dv = s.d[kV];
  std::int64_t fu = 0, fv = 0;
  const std::int64_t dfu = s.dfu, dfv = s.dfv;
  const std::uint32_t* texels = s.sampler.texels;
  const int tw = s.sampler.w, wmask = s.sampler.wmask, hmask = s.sampler.hmask;
  const float fw = s.sampler.fw, fh = s.sampler.fh;
  if constexpr (kTex == kFastAffine) {
    fu = fixedcoord(u * fw);
    fv = fixedcoord(v * fh);
  }
  const std::int64_t dr = s.dr, dg = s.dg, db = s.db, da = s.da;
  // A constant colour is clamped once.
  const int kr = channel(r), kg = channel(g), kb = channel(b), ka = channel(a);
  for (int x = 0; x < n; x++) {
    int zq = 0;
    if constexpr (kDepth) {
      zq = static_cast<int>(zf >> 16) - zbias;
      zq = zq < 0 ? 0 : (zq > 65534 ? 65534 : zq);
    }
    if (!kDepth || zq < static_cast<int>(dp[x]) + zle) {
      int cr, cg, cb, ca;
      if constexpr (kColour == kConstColour) {
        cr = kr; cg = kg; cb = kb; ca = ka;
      } else if constexpr (kColour == kSteppedColour) {
        cr = static_cast<int>(r >> 16); cg = static_cast<int>(g >> 16);
        cb = static_cast<int>(b >> 16); ca = static_cast<int>(a >> 16);
      } else {
        cr = channel(r); cg = channel(g); cb = channel(b); ca = channel(a);
      }
      if constexpr (kTex != kFastNone) {
        int tx, ty;
        if constexpr (kTex == kFastPersp) {
          const float inv = 1.0f / w;
          tx = fastfloor(clampcoord(u * inv * fw));
          ty = fastfloor(clampcoord(v * inv * fh));
        } else {
          tx = static_cast<int>(fu >> 16);
          ty = static_cast<int>(fv >> 16);
        }
        const std::uint32_t texel = texels[(ty & hmask) * tw + (tx & wmask)];
        cr = mul255(static_cast<int>((texel >> 16) & 0xFF), cr);
        cg = mul255(static_cast<int>((texel >> 8) & 0xFF), cg);
        cb = mul255(static_cast<int>(texel & 0xFF), cb);
        ca = mul255(static_cast<int>(texel >> 24), ca);
      }
      const std::uint32_t src = pack565(cr, cg, cb);
      if constexpr (kBlend) {
        // Both pixels spread so that each channel has room above it, then
        // mixed by alpha in 32nds.
        const std::uint32_t a5 = static_cast<std::uint32_t>(ca + 4) >> 3;
        const std::uint32_t sx = (src | src << 16) & 0x07E0F81Fu;
        const std::uint32_t d = cp[x];
        const std::uint32_t dx = (d | d << 16) & 0x07E0F81Fu;
        const std::uint32_t m = ((sx * a5 + dx * (32 - a5)) >> 5) & 0x07E0F81Fu;
        cp[x] = static_cast<std::uint16_t>(m | m >> 16);
      } else {
        cp[x] = static_cast<std::uint16_t>(src);
      }
      if constexpr (kDepth && kZWrite) dp[x] = static_cast<std::uint16_t>(zq);
    }
    if constexpr (kColour != kConstColour) {
      r += dr;
      g += dg;
      b += db;
      a += da;
    }
    if constexpr (kDepth) zf += dzf;
    if constexpr (kTex == kFastPersp) {
      w += dw;
      u += du;
      v += dv;
    } else if constexpr (kTex == kFastAffine) {
      fu += dfu;
      fv += dfv;
    }
  }
}

// True when v stays inside 0..255 (in 16.16) for all n steps of dv.
[[gnu::always_inline]] inline bool inrange(std::int64_t v, std::int64_t dv, int n) {
  const std::int64_t last = v + static_cast<std::int64_t>(n - 1) * dv;
  constexpr std::int64_t kTop = std::int64_t{256} << 16;
  return v >= 0 && v < kTop && last >= 0 && last < kTop;
}

#if defined(__SSE2__)

// One row's span for the eight-lane loop: where it starts, its length, the
// pixels from its start to the end of the row, and its starting values.
struct Job {
  std::uint16_t* cp = nullptr;
  std::uint16_t* dp = nullptr;
  int n = 0, room = 0;
  std::int64_t zf = 0, fu = 0, fv = 0, r = 0, g = 0, b = 0, a = 0;
  float w = 0, u = 0, v = 0;  // perspective texturing
};

// The fast spans two rows at a time, four pixels of each in eight 16-bit
// lanes, with what stays the same across the triangle worked out once.
// Every value is the one the pixel-by-pixel loop computes: depth and affine
// texel coordinates step modulo 2^32 (depth stays inside 0..2^32 along the
// span, and a texel coordinate only shows through a mask below 2^16),
// colours in 16.16 inside 0..255, the products and blends fit 16-bit lanes,
// and perspective coordinates step one pixel after another in single
// precision, as there.
template <int kTex, bool kDepth, bool kBlend, bool kZWrite>
struct Octets {
  // Lanes 0..3 (the first row) and 4..7 (the second) of two values that
  // start at va and vb and step alike.
  struct Steps {
    __m128i lo = _mm_setzero_si128(), hi = lo, step = lo;
    void start(std::int64_t va, std::int64_t vb, const LaneSteps& l) {
      lo = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(va))), l.first);
      hi = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(vb))), l.first);
      step = l.four;
    }
    void next() {
      lo = _mm_add_epi32(lo, step);
      hi = _mm_add_epi32(hi, step);
    }
  };

  // Four pixels of one row: in place while the row has room for four,
  // else through a copy, so that nothing past the row is touched.
  struct Quad {
    std::uint16_t* c;
    std::uint16_t* d;
    bool copy;
    alignas(16) std::uint16_t cbuf[4], dbuf[4];
    [[gnu::always_inline]] Quad(const Job& j, int i, int m) {
      copy = j.room - i < 4;
      if (!copy) {
        c = j.cp + i;
        d = kDepth ? j.dp + i : nullptr;
        return;
      }
      std::memset(cbuf, 0, sizeof cbuf);
      std::memset(dbuf, 0, sizeof dbuf);
      if (m > 0) {
        std::memcpy(cbuf, j.cp + i, static_cast<std::size_t>(m) * 2);
        if constexpr (kDepth) std::memcpy(dbuf, j.dp + i, static_cast<std::size_t>(m) * 2);
      }
      c = cbuf;
      d = dbuf;
    }
    [[gnu::always_inline]] void back(const Job& j, int i, int m) const {
      if (!copy || m <= 0) return;
      std::memcpy(j.cp + i, cbuf, static_cast<std::size_t>(m) * 2);
      if constexpr (kDepth && kZWrite) std::memcpy(j.dp + i, dbuf, static_cast<std::size_t>(m) * 2);
    }
  };

  __m128i zbias, wmask, hmask, wshift;
  bool zle;
  const std::uint32_t* texels;
  const LaneSteps* lanes;
  float dw, du, dv, fw, fh;

  explicit Octets(const Setup& s)
      : zbias(_mm_set1_epi16(static_cast<short>(s.state->zbias))),
        wmask(_mm_set1_epi32(s.sampler.wmask)),
        hmask(_mm_set1_epi32(s.sampler.hmask)),
        wshift(_mm_cvtsi32_si128(s.sampler.wshift)),
        zle(s.state->zfunc == kLessEqual),
        texels(s.sampler.texels),
        lanes(s.lanes),
        dw(s.d[kW]), du(s.d[kU]), dv(s.d[kV]),
        fw(s.sampler.fw), fh(s.sampler.fh) {}

  // Four values stepped one after another from x, which moves past them.
  [[gnu::always_inline]] static __m128 four(float& x, float d) {
    const float x0 = x, x1 = x0 + d, x2 = x1 + d, x3 = x2 + d;
    x = x3 + d;
    return _mm_setr_ps(x0, x1, x2, x3);
  }
  // fastfloor(clampcoord(a * inv * scale)) on four lanes: max and min keep
  // their second operand when the first is not a number, as the clamp does.
  [[gnu::always_inline]] static __m128i texcoord(__m128 a, __m128 inv, float scale) {
    __m128 f = _mm_mul_ps(_mm_mul_ps(a, inv), _mm_set1_ps(scale));
    f = _mm_min_ps(_mm_max_ps(f, _mm_set1_ps(-1.0e6f)), _mm_set1_ps(1.0e6f));
    const __m128i i = _mm_cvttps_epi32(f);
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(f, _mm_cvtepi32_ps(i))));
  }

  // Eight 16-bit lanes of the whole-number part of eight 16.16 values in
  // 0..255 (a lane past the span may hold anything).
  static __m128i whole(const Steps& v) {
    return _mm_packs_epi32(_mm_srai_epi32(v.lo, 16), _mm_srai_epi32(v.hi, 16));
  }
  // mul255 on 16-bit lanes: (t + (t >> 8)) >> 8 equals (t * 257) >> 16 for
  // every t below 65536.
  static __m128i mul255v(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
  }
  static __m128i load2(const std::uint16_t* a, const std::uint16_t* b) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
  }
  static void store2(std::uint16_t* a, std::uint16_t* b, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(a), v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(b), _mm_unpackhi_epi64(v, v));
  }

  // Draws the spans of rows A and B (B may be empty). A constant colour
  // comes in kr..ka (16-bit lanes, row A's in 0..3 and row B's in 4..7).
  template <bool kConst>
  [[gnu::always_inline]] void run(const Job& A, const Job& B, __m128i kr, __m128i kg, __m128i kb,
                                  __m128i ka) const {
    // Only the values these spans use step (the others' lanes are not set).
    Steps zs, us, vs, rs, gs, bs, as;
    if constexpr (kDepth) zs.start(A.zf, B.zf, lanes[0]);
    if constexpr (kTex == kFastAffine) {
      us.start(A.fu, B.fu, lanes[1]);
      vs.start(A.fv, B.fv, lanes[2]);
    }
    float wa = A.w, ua = A.u, va = A.v, wb = B.w, ub = B.u, vb = B.v;
    if constexpr (!kConst) {
      rs.start(A.r, B.r, lanes[3]);
      gs.start(A.g, B.g, lanes[4]);
      bs.start(A.b, B.b, lanes[5]);
      as.start(A.a, B.a, lanes[6]);
    }
    const __m128i byte = _mm_set1_epi32(0xFF), sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 0, 1, 2, 3);
    const int n = A.n > B.n ? A.n : B.n;
    for (int i = 0; i < n; i += 4) {
      const int ma = std::clamp(A.n - i, 0, 4), mb = std::clamp(B.n - i, 0, 4);
      const Quad qa(A, i, ma), qb(B, i, mb);
      __m128i live = _mm_cmpgt_epi16(_mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(ma)),
                                                        _mm_set1_epi16(static_cast<short>(mb))),
                                     lane);
      __m128i zq = _mm_setzero_si128(), dst = _mm_setzero_si128();
      if constexpr (kDepth) {
        // Depth biased by 0x8000 so that signed 16-bit compares order it.
        const __m128i h = _mm_packs_epi32(_mm_sub_epi32(_mm_srli_epi32(zs.lo, 16), _mm_set1_epi32(0x8000)),
                                          _mm_sub_epi32(_mm_srli_epi32(zs.hi, 16), _mm_set1_epi32(0x8000)));
        zq = _mm_min_epi16(_mm_subs_epi16(h, zbias), _mm_set1_epi16(65534 - 0x8000));
        dst = _mm_xor_si128(load2(qa.d, qb.d), sign);
        live = zle ? _mm_andnot_si128(_mm_cmpgt_epi16(zq, dst), live)
                   : _mm_and_si128(_mm_cmpgt_epi16(dst, zq), live);
      }
      // Perspective coordinates step whether or not a pixel is drawn.
      __m128 wlo, whi, ulo, uhi, vlo, vhi;
      if constexpr (kTex == kFastPersp) {
        wlo = four(wa, dw);
        whi = four(wb, dw);
        ulo = four(ua, du);
        uhi = four(ub, du);
        vlo = four(va, dv);
        vhi = four(vb, dv);
      }
      if (_mm_movemask_epi8(live) != 0) {
        __m128i cr, cg, cb, ca;
        if constexpr (kConst) {
          cr = kr; cg = kg; cb = kb; ca = ka;
        } else {
          cr = whole(rs); cg = whole(gs); cb = whole(bs); ca = whole(as);
        }
        if constexpr (kTex != kFastNone) {
          __m128i txlo, tylo, txhi, tyhi;
          if constexpr (kTex == kFastPersp) {
            const __m128 one = _mm_set1_ps(1.0f);
            const __m128 invlo = _mm_div_ps(one, wlo), invhi = _mm_div_ps(one, whi);
            txlo = texcoord(ulo, invlo, fw);
            tylo = texcoord(vlo, invlo, fh);
            txhi = texcoord(uhi, invhi, fw);
            tyhi = texcoord(vhi, invhi, fh);
          } else {
            txlo = _mm_srli_epi32(us.lo, 16);
            tylo = _mm_srli_epi32(vs.lo, 16);
            txhi = _mm_srli_epi32(us.hi, 16);
            tyhi = _mm_srli_epi32(vs.hi, 16);
          }
          alignas(16) std::uint32_t idx[8];
          const __m128i ilo = _mm_or_si128(_mm_sll_epi32(_mm_and_si128(tylo, hmask), wshift),
                                           _mm_and_si128(txlo, wmask));
          const __m128i ihi = _mm_or_si128(_mm_sll_epi32(_mm_and_si128(tyhi, hmask), wshift),
                                           _mm_and_si128(txhi, wmask));
          _mm_store_si128(reinterpret_cast<__m128i*>(idx), ilo);
          _mm_store_si128(reinterpret_cast<__m128i*>(idx + 4), ihi);
          const std::uint32_t* t = texels;
          const __m128i tlo = _mm_setr_epi32(static_cast<int>(t[idx[0]]), static_cast<int>(t[idx[1]]),
                                             static_cast<int>(t[idx[2]]), static_cast<int>(t[idx[3]]));
          const __m128i thi = _mm_setr_epi32(static_cast<int>(t[idx[4]]), static_cast<int>(t[idx[5]]),
                                             static_cast<int>(t[idx[6]]), static_cast<int>(t[idx[7]]));
          const __m128i tb = _mm_packs_epi32(_mm_and_si128(tlo, byte), _mm_and_si128(thi, byte));
          const __m128i tg = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(tlo, 8), byte),
                                             _mm_and_si128(_mm_srli_epi32(thi, 8), byte));
          const __m128i tr = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(tlo, 16), byte),
                                             _mm_and_si128(_mm_srli_epi32(thi, 16), byte));
          const __m128i ta = _mm_packs_epi32(_mm_srli_epi32(tlo, 24), _mm_srli_epi32(thi, 24));
          cr = mul255v(tr, cr);
          cg = mul255v(tg, cg);
          cb = mul255v(tb, cb);
          ca = mul255v(ta, ca);
        }
        const __m128i sr = _mm_srli_epi16(cr, 3), sg = _mm_srli_epi16(cg, 2), sb = _mm_srli_epi16(cb, 3);
        const __m128i old = load2(qa.c, qb.c);
        __m128i out;
        if constexpr (kBlend) {
          // Mixed by alpha in 32nds, channel by channel.
          const __m128i a5 = _mm_srli_epi16(_mm_add_epi16(ca, _mm_set1_epi16(4)), 3);
          const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(32), a5);
          const __m128i dr = _mm_srli_epi16(old, 11);
          const __m128i dg = _mm_and_si128(_mm_srli_epi16(old, 5), _mm_set1_epi16(63));
          const __m128i db = _mm_and_si128(old, _mm_set1_epi16(31));
          const __m128i mr = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sr, a5), _mm_mullo_epi16(dr, ia)), 5);
          const __m128i mg = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sg, a5), _mm_mullo_epi16(dg, ia)), 5);
          const __m128i mb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sb, a5), _mm_mullo_epi16(db, ia)), 5);
          out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(mr, 11), _mm_slli_epi16(mg, 5)), mb);
        } else {
          out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(sr, 11), _mm_slli_epi16(sg, 5)), sb);
        }
        store2(qa.c, qb.c, _mm_or_si128(_mm_and_si128(out, live), _mm_andnot_si128(live, old)));
        if constexpr (kDepth && kZWrite) {
          const __m128i z = _mm_or_si128(_mm_and_si128(zq, live), _mm_andnot_si128(live, dst));
          store2(qa.d, qb.d, _mm_xor_si128(z, sign));
        }
        qa.back(A, i, ma);
        qb.back(B, i, mb);
      }
      if constexpr (kDepth) zs.next();
      if constexpr (kTex == kFastAffine) {
        us.next();
        vs.next();
      }
      if constexpr (!kConst) {
        rs.next();
        gs.next();
        bs.next();
        as.next();
      }
    }
  }
};

#endif

// The attributes at the start of a row: depth, 1/w, u, v and the colour.
struct RowStart {
  F4 geo, col;
};

// The fast spans of one triangle, with what stays the same across it
// worked out once. Rows for the eight-lane loop wait in pairs.
template <int kTex, bool kDepth, bool kBlend, bool kZWrite, bool kFlat>
struct FastKernel {
  const Setup& s;
  std::uint16_t* colour;
  std::uint16_t* depth;
  std::ptrdiff_t cpitch, dpitch;
  int width;
  std::int64_t dr, dg, db, da, dzf;
  float fw, fh;
  bool simd;
  bool constant;  // the same colour along every row
#if defined(__SSE2__)
  Octets<kTex, kDepth, kBlend, kZWrite> octets;
  __m128i kr, kg, kb, ka;  // the colour of a triangle of one colour
  Job pending;
  bool haspending = false;
#endif

  explicit FastKernel(const Setup& setup)
      : s(setup),
        colour(setup.target->colour),
        depth(setup.target->depth),
        cpitch(setup.target->cpitch),
        dpitch(setup.target->dpitch),
        width(setup.target->width),
        dr(setup.dr), dg(setup.dg), db(setup.db), da(setup.da), dzf(setup.dzf),
        fw(setup.sampler.fw), fh(setup.sampler.fh),
        simd(setup.simd),
        constant(kFlat || (setup.dr | setup.dg | setup.db | setup.da) == 0)
#if defined(__SSE2__)
        , octets(setup)
#endif
  {
#if defined(__SSE2__)
    kr = _mm_set1_epi16(static_cast<short>(channel(s.flat[0])));
    kg = _mm_set1_epi16(static_cast<short>(channel(s.flat[1])));
    kb = _mm_set1_epi16(static_cast<short>(channel(s.flat[2])));
    ka = _mm_set1_epi16(static_cast<short>(channel(s.flat[3])));
#endif
  }

#if defined(__SSE2__)
  static __m128i halves(std::int64_t a, std::int64_t b) {
    return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(channel(a))),
                              _mm_set1_epi16(static_cast<short>(channel(b))));
  }
  [[gnu::always_inline]] void pair(const Job& a, const Job& b) {
    if (kFlat)
      octets.template run<true>(a, b, kr, kg, kb, ka);
    else if (constant)
      octets.template run<true>(a, b, halves(a.r, b.r), halves(a.g, b.g), halves(a.b, b.b), halves(a.a, b.a));
    else
      octets.template run<false>(a, b, kr, kg, kb, ka);
  }
#endif

  [[gnu::always_inline]] void span(int y, int xs, int xe, const RowStart& at) {
    std::uint16_t* cp = colour + static_cast<std::ptrdiff_t>(y) * cpitch + xs;
    std::uint16_t* dp = kDepth ? depth + static_cast<std::ptrdiff_t>(y) * dpitch + xs : nullptr;
    const int n = xe - xs;
    // A triangle of one colour has the same colour on every row.
    std::int64_t r, g, b, a;
    if constexpr (kFlat) {
      r = s.flat[0]; g = s.flat[1]; b = s.flat[2]; a = s.flat[3];
    } else {
      r = fixed(at.col[0]); g = fixed(at.col[1]); b = fixed(at.col[2]); a = fixed(at.col[3]);
    }
    const bool stepped = !constant && inrange(r, dr, n) && inrange(g, dg, n) && inrange(b, db, n) &&
                         inrange(a, da, n);
#if defined(__SSE2__)
    {
      Job j;
      j.cp = cp;
      j.dp = dp;
      j.n = n;
      j.room = width - xs;
      j.r = r; j.g = g; j.b = b; j.a = a;
      bool zok = true;
      if constexpr (kDepth) {
        j.zf = fixedcoord(at.geo[0] * 65534.0f);
        const std::int64_t last = j.zf + static_cast<std::int64_t>(n - 1) * dzf;
        constexpr std::int64_t kTop = std::int64_t{1} << 32;
        zok = j.zf >= 0 && j.zf < kTop && last >= 0 && last < kTop;
      }
      if constexpr (kTex == kFastAffine) {
        j.fu = fixedcoord(at.geo[2] * fw);
        j.fv = fixedcoord(at.geo[3] * fh);
      } else if constexpr (kTex == kFastPersp) {
        j.w = at.geo[1];
        j.u = at.geo[2];
        j.v = at.geo[3];
      }
      if (zok && (constant || stepped) && simd) {
        // Rows never share a pixel, so one may wait for the next.
        if (haspending) {
          pair(pending, j);
          haspending = false;
        } else {
          pending = j;
          haspending = true;
        }
        return;
      }
    }
#endif
    float a0[kAttrCount];
    std::memcpy(a0, &at.geo, sizeof at.geo);
    std::memcpy(a0 + 4, &at.col, sizeof at.col);
    if (constant)
      fastloop<kTex, kDepth, kBlend, kZWrite, kConstColour>(s, cp, dp, n, a0, r, g, b, a);
    else if (stepped)
      fastloop<kTex, kDepth, kBlend, kZWrite, kSteppedColour>(s, cp, dp, n, a0, r, g, b, a);
    else
      fastloop<kTex, kDepth, kBlend, kZWrite, kClampedColour>(s, cp, dp, n, a0, r, g, b, a);
  }

  // Draws a row still waiting for a partner.
  void finish() {
#if defined(__SSE2__)
    if (haspending) pair(pending, Job{});
    haspending = false;
#endif
  }
};

#if defined(__SSE2__)

// The general spans for bilinear filtering over power-of-two wrapped
// textures, modulated with alpha, with any depth and alpha test and blending
// off or by source alpha, on the same two-rows-at-a-time loop. Every value
// is the one the general pixel loop computes: texture coordinates step one
// pixel after another in single precision, the filter weights and the
// products fit 16-bit lanes, and the blend is exact in 8 bits per channel.
template <bool kPersp, bool kDepth, bool kBlend, bool kZWrite>
struct BilinearOctets {
  using Base = Octets<kFastNone, kDepth, kBlend, kZWrite>;
  using Steps = typename Base::Steps;
  using Quad = typename Base::Quad;

  __m128i zbias, wmask, hmask, wshift, aref;
  __m128i zlt, zeq, zgt, alt, aeq, agt;  // which outcomes of the compares pass
  bool alphatest, key;
  const std::uint32_t* texels;
  const std::uint8_t* keyed;
  const LaneSteps* lanes;
  float dw, du, dv, fw, fh;

  static __m128i bit(unsigned mask, unsigned b) {
    return _mm_set1_epi16(static_cast<short>((mask >> b) & 1u ? -1 : 0));
  }

  explicit BilinearOctets(const Setup& s)
      : zbias(_mm_set1_epi16(static_cast<short>(s.state->zbias))),
        wmask(_mm_set1_epi32(s.sampler.wmask)),
        hmask(_mm_set1_epi32(s.sampler.hmask)),
        wshift(_mm_cvtsi32_si128(s.sampler.wshift)),
        aref(_mm_set1_epi16(static_cast<short>(s.state->alpharef))),
        zlt(bit(s.zmask, 0)), zeq(bit(s.zmask, 1)), zgt(bit(s.zmask, 2)),
        alt(bit(s.amask, 0)), aeq(bit(s.amask, 1)), agt(bit(s.amask, 2)),
        alphatest(s.state->alphatest),
        key(s.sampler.key),
        texels(s.sampler.texels),
        keyed(s.sampler.keyed),
        lanes(s.lanes),
        dw(s.d[kW]), du(s.d[kU]), dv(s.d[kV]),
        fw(s.sampler.fw), fh(s.sampler.fh) {}

  // The lanes where a compare of a with b passes, by the outcome selectors.
  static __m128i compare(__m128i a, __m128i b, __m128i lt, __m128i eq, __m128i gt) {
    const __m128i less = _mm_and_si128(_mm_cmpgt_epi16(b, a), lt);
    const __m128i equal = _mm_and_si128(_mm_cmpeq_epi16(a, b), eq);
    return _mm_or_si128(_mm_or_si128(less, equal), _mm_and_si128(_mm_cmpgt_epi16(a, b), gt));
  }
  static __m128i floor4(__m128 f) {
    const __m128i i = _mm_cvttps_epi32(f);
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(f, _mm_cvtepi32_ps(i))));
  }
  static __m128 clamp4(__m128 f) {
    return _mm_min_ps(_mm_max_ps(f, _mm_set1_ps(-65536.0f)), _mm_set1_ps(65536.0f));
  }
  // (a * (256 - f) + b * f) >> 8 on 16-bit channel lanes.
  static __m128i lerp(__m128i a, __m128i b, __m128i f) {
    const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8);
  }
  // Four texels filtered between their four neighbours by weights fx, fy
  // (0..256 in 32-bit lanes), as 0xAARRGGBB.
  static __m128i filter(__m128i t00, __m128i t01, __m128i t10, __m128i t11, __m128i fx, __m128i fy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i x16 = _mm_packs_epi32(fx, fx), y16 = _mm_packs_epi32(fy, fy);
    const __m128i x2 = _mm_unpacklo_epi16(x16, x16), y2 = _mm_unpacklo_epi16(y16, y16);
    const __m128i xlo = _mm_unpacklo_epi32(x2, x2), xhi = _mm_unpackhi_epi32(x2, x2);
    const __m128i ylo = _mm_unpacklo_epi32(y2, y2), yhi = _mm_unpackhi_epi32(y2, y2);
    const __m128i toplo = lerp(_mm_unpacklo_epi8(t00, zero), _mm_unpacklo_epi8(t01, zero), xlo);
    const __m128i tophi = lerp(_mm_unpackhi_epi8(t00, zero), _mm_unpackhi_epi8(t01, zero), xhi);
    const __m128i botlo = lerp(_mm_unpacklo_epi8(t10, zero), _mm_unpacklo_epi8(t11, zero), xlo);
    const __m128i bothi = lerp(_mm_unpackhi_epi8(t10, zero), _mm_unpackhi_epi8(t11, zero), xhi);
    return _mm_packus_epi16(lerp(toplo, botlo, ylo), lerp(tophi, bothi, yhi));
  }
  static __m128i gather(const std::uint32_t* t, __m128i idx) {
    alignas(16) std::uint32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), idx);
    return _mm_setr_epi32(static_cast<int>(t[i[0]]), static_cast<int>(t[i[1]]), static_cast<int>(t[i[2]]),
                          static_cast<int>(t[i[3]]));
  }
  // mul255 of x in -255..255 by y in 0..255, through 32-bit products.
  static __m128i mul255s(__m128i x, __m128i y) {
    const __m128i lo = _mm_mullo_epi16(x, y), hi = _mm_mulhi_epi16(x, y);
    __m128i p0 = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_set1_epi32(128));
    __m128i p1 = _mm_add_epi32(_mm_unpackhi_epi16(lo, hi), _mm_set1_epi32(128));
    p0 = _mm_srai_epi32(_mm_add_epi32(p0, _mm_srai_epi32(p0, 8)), 8);
    p1 = _mm_srai_epi32(_mm_add_epi32(p1, _mm_srai_epi32(p1, 8)), 8);
    return _mm_packs_epi32(p0, p1);
  }
  static __m128i mix(__m128i c, __m128i d, __m128i a) {
    const __m128i m = _mm_add_epi16(mul255s(_mm_sub_epi16(c, d), a), d);
    return _mm_min_epi16(_mm_max_epi16(m, _mm_setzero_si128()), _mm_set1_epi16(255));
  }

  // The filtered texel of four pixels at texture coordinates tu, tv; clears
  // `keep` (32-bit lanes) where the nearest texel is keyed out.
  [[gnu::always_inline]] __m128i sample(__m128 tu, __m128 tv, __m128i* keep) const {
    tu = clamp4(tu);
    tv = clamp4(tv);
    const __m128 sw = _mm_set1_ps(fw), sh = _mm_set1_ps(fh);
    if (key) {
      const __m128i nx = _mm_and_si128(floor4(_mm_mul_ps(tu, sw)), wmask);
      const __m128i ny = _mm_and_si128(floor4(_mm_mul_ps(tv, sh)), hmask);
      alignas(16) std::uint32_t i[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm_or_si128(_mm_sll_epi32(ny, wshift), nx));
      const __m128i k = _mm_setr_epi32(keyed[i[0]], keyed[i[1]], keyed[i[2]], keyed[i[3]]);
      *keep = _mm_cmpeq_epi32(k, _mm_setzero_si128());
    }
    const __m128 half = _mm_set1_ps(0.5f), scale = _mm_set1_ps(256.0f);
    const __m128 fu = _mm_sub_ps(_mm_mul_ps(tu, sw), half), fv = _mm_sub_ps(_mm_mul_ps(tv, sh), half);
    const __m128i x0 = floor4(fu), y0 = floor4(fv);
    const __m128i fx = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(fu, _mm_cvtepi32_ps(x0)), scale));
    const __m128i fy = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(fv, _mm_cvtepi32_ps(y0)), scale));
    const __m128i one = _mm_set1_epi32(1);
    const __m128i xa = _mm_and_si128(x0, wmask), xb = _mm_and_si128(_mm_add_epi32(x0, one), wmask);
    const __m128i ya = _mm_sll_epi32(_mm_and_si128(y0, hmask), wshift);
    const __m128i yb = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(y0, one), hmask), wshift);
    return filter(gather(texels, _mm_or_si128(ya, xa)), gather(texels, _mm_or_si128(ya, xb)),
                  gather(texels, _mm_or_si128(yb, xa)), gather(texels, _mm_or_si128(yb, xb)), fx, fy);
  }

  template <bool kConst>
  [[gnu::always_inline]] void run(const Job& A, const Job& B, __m128i kr, __m128i kg, __m128i kb,
                                  __m128i ka) const {
    Steps zs, rs, gs, bs, as;
    if constexpr (kDepth) zs.start(A.zf, B.zf, lanes[0]);
    if constexpr (!kConst) {
      rs.start(A.r, B.r, lanes[3]);
      gs.start(A.g, B.g, lanes[4]);
      bs.start(A.b, B.b, lanes[5]);
      as.start(A.a, B.a, lanes[6]);
    }
    float wa = A.w, ua = A.u, va = A.v, wb = B.w, ub = B.u, vb = B.v;
    const __m128i byte = _mm_set1_epi32(0xFF), sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 0, 1, 2, 3);
    const int n = A.n > B.n ? A.n : B.n;
    for (int i = 0; i < n; i += 4) {
      const int ma = std::clamp(A.n - i, 0, 4), mb = std::clamp(B.n - i, 0, 4);
      const Quad qa(A, i, ma), qb(B, i, mb);
      __m128i live = _mm_cmpgt_epi16(_mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(ma)),
                                                        _mm_set1_epi16(static_cast<short>(mb))),
                                     lane);
      __m128i zq = _mm_setzero_si128(), dst = _mm_setzero_si128();
      if constexpr (kDepth) {
        const __m128i h = _mm_packs_epi32(_mm_sub_epi32(_mm_srli_epi32(zs.lo, 16), _mm_set1_epi32(0x8000)),
                                          _mm_sub_epi32(_mm_srli_epi32(zs.hi, 16), _mm_set1_epi32(0x8000)));
        zq = _mm_min_epi16(_mm_subs_epi16(h, zbias), _mm_set1_epi16(65534 - 0x8000));
        dst = _mm_xor_si128(Base::load2(qa.d, qb.d), sign);
        live = _mm_and_si128(live, compare(zq, dst, zlt, zeq, zgt));
      }
      // Texture coordinates step whether or not a pixel is drawn.
      __m128 ulo = Base::four(ua, du), uhi = Base::four(ub, du);
      __m128 vlo = Base::four(va, dv), vhi = Base::four(vb, dv);
      if constexpr (kPersp) {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 invlo = _mm_div_ps(one, Base::four(wa, dw)), invhi = _mm_div_ps(one, Base::four(wb, dw));
        ulo = _mm_mul_ps(ulo, invlo);
        vlo = _mm_mul_ps(vlo, invlo);
        uhi = _mm_mul_ps(uhi, invhi);
        vhi = _mm_mul_ps(vhi, invhi);
      }
      if (_mm_movemask_epi8(live) != 0) {
        __m128i keeplo = _mm_set1_epi32(-1), keephi = keeplo;
        const __m128i tlo = sample(ulo, vlo, &keeplo), thi = sample(uhi, vhi, &keephi);
        if (key) live = _mm_and_si128(live, _mm_packs_epi32(keeplo, keephi));
        __m128i cr, cg, cb, ca;
        if constexpr (kConst) {
          cr = kr; cg = kg; cb = kb; ca = ka;
        } else {
          cr = Base::whole(rs); cg = Base::whole(gs); cb = Base::whole(bs); ca = Base::whole(as);
        }
        const __m128i tb = _mm_packs_epi32(_mm_and_si128(tlo, byte), _mm_and_si128(thi, byte));
        const __m128i tg = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(tlo, 8), byte),
                                           _mm_and_si128(_mm_srli_epi32(thi, 8), byte));
        const __m128i tr = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(tlo, 16), byte),
                                           _mm_and_si128(_mm_srli_epi32(thi, 16), byte));
        const __m128i ta = _mm_packs_epi32(_mm_srli_epi32(tlo, 24), _mm_srli_epi32(thi, 24));
        cr = Base::mul255v(tr, cr);
        cg = Base::mul255v(tg, cg);
        cb = Base::mul255v(tb, cb);
        ca = Base::mul255v(ta, ca);
        if (alphatest) live = _mm_and_si128(live, compare(ca, aref, alt, aeq, agt));
        const __m128i old = Base::load2(qa.c, qb.c);
        if constexpr (kBlend) {
          const __m128i r5 = _mm_srli_epi16(old, 11), g6 = _mm_and_si128(_mm_srli_epi16(old, 5), _mm_set1_epi16(63));
          const __m128i b5 = _mm_and_si128(old, _mm_set1_epi16(31));
          const __m128i dr8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
          const __m128i dg8 = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
          const __m128i db8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
          cr = mix(cr, dr8, ca);
          cg = mix(cg, dg8, ca);
          cb = mix(cb, db8, ca);
        }
        const __m128i out = _mm_or_si128(
            _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(cr, 3), 11), _mm_slli_epi16(_mm_srli_epi16(cg, 2), 5)),
            _mm_srli_epi16(cb, 3));
        Base::store2(qa.c, qb.c, _mm_or_si128(_mm_and_si128(out, live), _mm_andnot_si128(live, old)));
        if constexpr (kDepth && kZWrite) {
          const __m128i z = _mm_or_si128(_mm_and_si128(zq, live), _mm_andnot_si128(live, dst));
          Base::store2(qa.d, qb.d, _mm_xor_si128(z, sign));
        }
        qa.back(A, i, ma);
        qb.back(B, i, mb);
      }
      if constexpr (kDepth) zs.next();
      if constexpr (!kConst) {
        rs.next();
        gs.next();
        bs.next();
        as.next();
      }
    }
  }
};

// The bilinear spans of one triangle; rows the eight-lane loop cannot take
// go through the general pixel loop.
template <bool kPersp, bool kDepth, bool kBlend, bool kZWrite>
struct BilinearKernel {
  const Setup& s;
  BilinearOctets<kPersp, kDepth, kBlend, kZWrite> octets;
  std::int64_t dr, dg, db, da, dzf;
  bool constant;
  Job pending;
  bool haspending = false;

  explicit BilinearKernel(const Setup& setup)
      : s(setup), octets(setup), dr(setup.dr), dg(setup.dg), db(setup.db), da(setup.da), dzf(setup.dzf),
        constant((setup.dr | setup.dg | setup.db | setup.da) == 0) {}

  static __m128i halves(std::int64_t a, std::int64_t b) {
    return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(channel(a))),
                              _mm_set1_epi16(static_cast<short>(channel(b))));
  }
  [[gnu::always_inline]] void pair(const Job& a, const Job& b) {
    if (constant)
      octets.template run<true>(a, b, halves(a.r, b.r), halves(a.g, b.g), halves(a.b, b.b), halves(a.a, b.a));
    else
      octets.template run<false>(a, b, halves(0, 0), halves(0, 0), halves(0, 0), halves(0, 0));
  }

  [[gnu::always_inline]] void span(int y, int xs, int xe, const RowStart& at) {
    const RasterTarget& t = *s.target;
    const int n = xe - xs;
    Job j;
    j.cp = t.colour + static_cast<std::ptrdiff_t>(y) * t.cpitch + xs;
    j.dp = kDepth ? t.depth + static_cast<std::ptrdiff_t>(y) * t.dpitch + xs : nullptr;
    j.n = n;
    j.room = t.width - xs;
    j.r = fixed(at.col[0]);
    j.g = fixed(at.col[1]);
    j.b = fixed(at.col[2]);
    j.a = fixed(at.col[3]);
    j.w = at.geo[1];
    j.u = at.geo[2];
    j.v = at.geo[3];
    bool ok = constant || (inrange(j.r, dr, n) && inrange(j.g, dg, n) && inrange(j.b, db, n) && inrange(j.a, da, n));
    if constexpr (kDepth) {
      j.zf = fixedcoord(at.geo[0] * 65534.0f);
      const std::int64_t last = j.zf + static_cast<std::int64_t>(n - 1) * dzf;
      constexpr std::int64_t kTop = std::int64_t{1} << 32;
      ok = ok && j.zf >= 0 && j.zf < kTop && last >= 0 && last < kTop;
    }
    if (ok) {
      // Rows never share a pixel, so one may wait for the next.
      if (haspending) {
        pair(pending, j);
        haspending = false;
      } else {
        pending = j;
        haspending = true;
      }
      return;
    }
    float a0[kAttrCount];
    std::memcpy(a0, &at.geo, sizeof at.geo);
    std::memcpy(a0 + 4, &at.col, sizeof at.col);
    drawspan<kPersp ? kPerspBilinear : kBilinear, kDepth, kBlend>(s, y, xs, xe, a0);
  }

  void finish() {
    if (haspending) pair(pending, Job{});
    haspending = false;
  }
};

#endif

// The general spans of one triangle.
template <int kTex, bool kDepth, bool kBlend>
struct GeneralKernel {
  const Setup& s;
  explicit GeneralKernel(const Setup& setup) : s(setup) {}
  void span(int y, int xs, int xe, const RowStart& at) {
    float a0[kAttrCount];
    std::memcpy(a0, &at.geo, sizeof at.geo);
    std::memcpy(a0 + 4, &at.col, sizeof at.col);
    drawspan<kTex, kDepth, kBlend>(s, y, xs, xe, a0);
  }
  void finish() {}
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

template <class Kernel>
void walk(const Setup& s, const Rows& e) {
  Kernel k(s);
  const float tx = e.tx, ty = e.ty, mx = e.mx, my = e.my, x0 = e.x0, y0 = e.y0;
  const float longslope = e.longslope, topslope = e.topslope, botslope = e.botslope;
  const bool longleft = e.longleft;
  const int width = e.width;
  const F4 geo0 = e.geo0, dgeo = e.dgeo, dygeo = e.dygeo, col0 = e.col0, dcol = e.dcol, dycol = e.dycol;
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
      const float yc = static_cast<float>(y) + 0.5f;
      const float xlong = tx + (yc - ty) * longslope;
      const float xshort = yc < my ? tx + (yc - ty) * topslope : mx + (yc - my) * botslope;
      const float xl = longleft ? xlong : xshort, xr = longleft ? xshort : xlong;
      int xs = fastceil(xl - 0.5f);
      int xe = fastceil(xr - 0.5f);
      xs = std::max(xs, 0);
      xe = std::min(xe, width);
      const float ox = static_cast<float>(xs) + 0.5f - x0, oy = yc - y0;
      Row& r = rows[count];
      r.at.geo = geo0 + dgeo * ox + dygeo * oy;
      r.at.col = col0 + dcol * ox + dycol * oy;
      r.y = y;
      r.xs = xs;
      r.xe = xe;
      count += xs < xe ? 1 : 0;
    }
    for (int i = 0; i < count; i++) k.span(rows[i].y, rows[i].xs, rows[i].xe, rows[i].at);
  }
  k.finish();
}

using TriFn = void (*)(const Setup&, const Rows&);

template <int kTex>
TriFn pickgeneral2(bool depth, bool blend) {
  if (depth) return blend ? walk<GeneralKernel<kTex, true, true>> : walk<GeneralKernel<kTex, true, false>>;
  return blend ? walk<GeneralKernel<kTex, false, true>> : walk<GeneralKernel<kTex, false, false>>;
}

TriFn pickgeneral(int tex, bool depth, bool blend) {
  switch (tex) {
    case kFixedPoint: return pickgeneral2<kFixedPoint>(depth, blend);
    case kPerspPoint: return pickgeneral2<kPerspPoint>(depth, blend);
    case kBilinear: return pickgeneral2<kBilinear>(depth, blend);
    case kPerspBilinear: return pickgeneral2<kPerspBilinear>(depth, blend);
    default: return pickgeneral2<kNoTex>(depth, blend);
  }
}

#if defined(__SSE2__)
template <bool kPersp>
TriFn pickbilinear2(bool depth, bool zwrite, bool blend) {
  if (depth) {
    if (zwrite)
      return blend ? walk<BilinearKernel<kPersp, true, true, true>> : walk<BilinearKernel<kPersp, true, false, true>>;
    return blend ? walk<BilinearKernel<kPersp, true, true, false>> : walk<BilinearKernel<kPersp, true, false, false>>;
  }
  return blend ? walk<BilinearKernel<kPersp, false, true, false>> : walk<BilinearKernel<kPersp, false, false, false>>;
}

TriFn pickbilinear(bool persp, bool depth, bool zwrite, bool blend) {
  return persp ? pickbilinear2<true>(depth, zwrite, blend) : pickbilinear2<false>(depth, zwrite, blend);
}
#endif

template <int kTex, bool kFlat>
TriFn pickfast2(bool depth, bool zwrite, bool blend) {
  if (depth) {
    if (zwrite)
      return blend ? walk<FastKernel<kTex, true, true, true, kFlat>> : walk<FastKernel<kTex, true, false, true, kFlat>>;
    return blend ? walk<FastKernel<kTex, true, true, false, kFlat>> : walk<FastKernel<kTex, true, false, false, kFlat>>;
  }
  return blend ? walk<FastKernel<kTex, false, true, false, kFlat>> : walk<FastKernel<kTex, false, false, false, kFlat>>;
}

template <int kTex>
TriFn pickfast1(bool flat, bool depth, bool zwrite, bool blend) {
  return flat ? pickfast2<kTex, true>(depth, zwrite, blend) : pickfast2<kTex, false>(depth, zwrite, blend);
}

TriFn pickfast(bool tex, bool persp, bool flat, bool depth, bool zwrite, bool blend) {
  if (!tex) return pickfast1<kFastNone>(flat, depth, zwrite, blend);
  return persp ? pickfast1<kFastPersp>(flat, depth, zwrite, blend) : pickfast1<kFastAffine>(flat, depth, zwrite, blend);
}

inline bool finite(const TLVertex& v) {
  constexpr float kLimit = 1.0e6f;
  return std::isfinite(v.sx) && std::isfinite(v.sy) && std::isfinite(v.sz) && std::isfinite(v.rhw) &&
         std::isfinite(v.tu) && std::isfinite(v.tv) && std::fabs(v.sx) < kLimit && std::fabs(v.sy) < kLimit;
}

bool isbilinear(std::uint32_t f) { return f == kLinear || f == kLinearMipNearest || f == kLinearMipLinear; }
bool ismip(std::uint32_t f) { return f >= kMipNearest && f <= kLinearMipLinear; }

}  // namespace

bool draw_triangle(const RasterTarget& target, const RasterState& state, const RasterTexture* texture,
                   const TLVertex& v0, const TLVertex& v1, const TLVertex& v2) {
  if (!finite(v0) || !finite(v1) || !finite(v2)) return false;
  const float area2 = (v1.sx - v0.sx) * (v2.sy - v0.sy) - (v2.sx - v0.sx) * (v1.sy - v0.sy);
  // Slivers thinner than this cover no pixel centre worth the gradients'
  // overflow.
  if (!(std::fabs(area2) >= 1.0e-4f)) return false;
  // Screen y points down, so a positive area runs clockwise on the screen.
  if (state.cull == kCullCW && area2 > 0.0f) return false;
  if (state.cull == kCullCCW && area2 < 0.0f) return false;

  // Sort by y (then x, so shared edges are walked the same way by both
  // triangles that own them).
  const TLVertex* top = &v0;
  const TLVertex* mid = &v1;
  const TLVertex* bot = &v2;
  auto above = [](const TLVertex* a, const TLVertex* b) { return a->sy < b->sy || (a->sy == b->sy && a->sx < b->sx); };
  if (above(mid, top)) std::swap(mid, top);
  if (above(bot, mid)) std::swap(bot, mid);
  if (above(mid, top)) std::swap(mid, top);

  // Pixel row j is covered when top <= j + 0.5 < bottom (top-left rule).
  int ystart = fastceil(top->sy - 0.5f);
  int yend = fastceil(bot->sy - 0.5f);
  ystart = std::max(ystart, 0);
  yend = std::min(yend, target.height);
  if (ystart >= yend) return false;

  const bool tex = texture && texture->count > 0;
  const bool persp = tex && state.perspective && v0.rhw > 0.0f && v1.rhw > 0.0f && v2.rhw > 0.0f;

  // The attributes at each corner: depth, 1/w and texture coordinates in
  // one group, the colour in the other.
  F4 geo[3], col[3];
  {
    const TLVertex* vs[3] = {&v0, &v1, &v2};
    for (int i = 0; i < 3; i++) {
      const TLVertex& v = *vs[i];
      const std::uint32_t c = state.shade == kFlat ? v0.colour : v.colour;
      geo[i] = F4{v.sz, v.rhw, persp ? v.tu * v.rhw : v.tu, persp ? v.tv * v.rhw : v.tv};
      col[i] = F4{static_cast<float>((c >> 16) & 0xFF), static_cast<float>((c >> 8) & 0xFF),
                  static_cast<float>(c & 0xFF), static_cast<float>(c >> 24)};
    }
  }
  const float inv = 1.0f / area2;
  const float e1x = v1.sx - v0.sx, e1y = v1.sy - v0.sy, e2x = v2.sx - v0.sx, e2y = v2.sy - v0.sy;
  const F4 geo1 = geo[1] - geo[0], geo2 = geo[2] - geo[0];
  const F4 col1 = col[1] - col[0], col2 = col[2] - col[0];
  const F4 dgeo = (geo1 * e2y - geo2 * e1y) * inv, dygeo = (geo2 * e1x - geo1 * e2x) * inv;
  const F4 dcol = (col1 * e2y - col2 * e1y) * inv, dycol = (col2 * e1x - col1 * e2x) * inv;

  Setup s;
  s.target = &target;
  s.state = &state;
  std::memcpy(s.d, &dgeo, sizeof dgeo);
  std::memcpy(s.d + 4, &dcol, sizeof dcol);
  s.dr = fixed(s.d[kR]);
  s.dg = fixed(s.d[kG]);
  s.db = fixed(s.d[kB]);
  s.da = fixed(s.d[kA]);
  s.zmask = comparemask(state.zfunc);
  s.amask = comparemask(state.alphafunc);

  if (tex) {
    int level = 0;
    bool magnify = true;
    // The level of detail only matters when it picks a mip level or decides
    // between two different filters.
    const bool mip = ismip(state.minfilter) && texture->count > 1;
    if (mip || isbilinear(state.magfilter) != isbilinear(state.minfilter)) {
      // Level of detail from the texel area the triangle covers per pixel.
      const RasterLevel& l0 = texture->levels[0];
      const float du1 = v1.tu - v0.tu, dv1 = v1.tv - v0.tv, du2 = v2.tu - v0.tu, dv2 = v2.tv - v0.tv;
      const float texarea = std::fabs(du1 * dv2 - du2 * dv1) * static_cast<float>(l0.width) *
                            static_cast<float>(l0.height);
      const float ratio = texarea / std::fabs(area2);
      const float lod = ratio > 0.0f ? 0.5f * std::log2(ratio) + state.lodbias : state.lodbias;
      magnify = lod <= 0.0f;
      if (!magnify && mip) level = std::clamp(static_cast<int>(lod + 0.5f), 0, texture->count - 1);
    }
    Sampler& sm = s.sampler;
    sm.level = &texture->levels[level];
    sm.texels = sm.level->texels;
    sm.keyed = sm.level->keyed;
    sm.w = sm.level->width;
    sm.h = sm.level->height;
    sm.bilinear = isbilinear(magnify ? state.magfilter : state.minfilter);
    sm.key = state.colourkey && texture->haskey && sm.keyed;
    sm.au = state.addressu;
    sm.av = state.addressv;
    sm.fw = static_cast<float>(sm.w);
    sm.fh = static_cast<float>(sm.h);
    sm.wrapfast = state.addressu == kWrap && state.addressv == kWrap && (sm.w & (sm.w - 1)) == 0 &&
                  (sm.h & (sm.h - 1)) == 0;
    sm.wmask = sm.w - 1;
    sm.hmask = sm.h - 1;
    sm.wshift = std::countr_zero(static_cast<unsigned>(sm.w));  // used for power-of-two widths
    // Texel coordinates of the eight-lane loops stay inside 32-bit lanes.
    s.simd = sm.w <= 16384 && sm.h <= 16384;
    if (!persp && !sm.bilinear) {
      s.dfu = fixedcoord(s.d[kU] * sm.fw);
      s.dfv = fixedcoord(s.d[kV] * sm.fh);
    }
  }
  const bool depth = state.zenable && target.depth;
  const bool blend = state.blend && !(state.srcblend == kBlendOne && state.dstblend == kBlendZero);
  const bool simpleblend = !blend || (state.srcblend == kBlendSrcAlpha && state.dstblend == kBlendInvSrcAlpha);
  const bool simpletex = !tex || (!s.sampler.bilinear && s.sampler.wrapfast && !s.sampler.key &&
                                  state.texblend == kModulateAlpha);
  const bool simpledepth = !depth || state.zfunc == kLess || state.zfunc == kLessEqual;
  s.simd = s.simd && state.zbias >= -32768 && state.zbias <= 32767;
  const bool fast = simpleblend && simpletex && simpledepth && !target.a1r5g5b5 &&
                    (!state.alphatest || state.alphafunc == kAlways);
  // Depth in 16.16 steps of 0..65534: the far end stops one step short of a
  // cleared buffer, so that what lies at or beyond it still passes "less".
  if (depth) s.dzf = fixedcoord(s.d[kZ] * 65534.0f);
  TriFn fn;
  if (fast) {
    // One colour at every corner gives the same colour on every row.
    const F4 zero = {0, 0, 0, 0};
    const auto same = (col1 == zero) & (col2 == zero);
    const bool flat = same[0] && same[1] && same[2] && same[3];
    if (flat)
      for (int k = 0; k < 4; k++) s.flat[k] = fixed(col[0][k]);
    fn = pickfast(tex, persp, flat, depth, state.zwrite, blend);
#if defined(__SSE2__)
    if (s.simd) {
      if (depth) s.lanes[0].set(s.dzf);
      if (tex && !persp) {
        s.lanes[1].set(s.dfu);
        s.lanes[2].set(s.dfv);
      }
      if (!flat) {
        s.lanes[3].set(s.dr);
        s.lanes[4].set(s.dg);
        s.lanes[5].set(s.db);
        s.lanes[6].set(s.da);
      }
    }
#endif
  } else {
    int mode = kNoTex;
    if (tex) {
      if (s.sampler.bilinear) mode = persp ? kPerspBilinear : kBilinear;
      else mode = persp ? kPerspPoint : kFixedPoint;
    }
    fn = pickgeneral(mode, depth, blend);
#if defined(__SSE2__)
    // Filtered textures in the states the game draws with most.
    if (tex && s.sampler.bilinear && s.sampler.wrapfast && s.simd && simpleblend && !target.a1r5g5b5 &&
        state.texblend == kModulateAlpha) {
      if (depth) s.lanes[0].set(s.dzf);
      s.lanes[3].set(s.dr);
      s.lanes[4].set(s.dg);
      s.lanes[5].set(s.db);
      s.lanes[6].set(s.da);
      fn = pickbilinear(persp, depth, state.zwrite, blend);
    }
#endif
  }

  Rows e;
  e.ystart = ystart;
  e.yend = yend;
  e.width = target.width;
  e.tx = top->sx;
  e.ty = top->sy;
  e.mx = mid->sx;
  e.my = mid->sy;
  e.x0 = v0.sx;
  e.y0 = v0.sy;
  e.longslope = (bot->sx - top->sx) / (bot->sy - top->sy);
  e.topslope = mid->sy > top->sy ? (mid->sx - top->sx) / (mid->sy - top->sy) : 0.0f;
  e.botslope = bot->sy > mid->sy ? (bot->sx - mid->sx) / (bot->sy - mid->sy) : 0.0f;
  const float cross = (bot->sx - top->sx) * (mid->sy - top->sy) - (mid->sx - top->sx) * (bot->sy - top->sy);
  e.longleft = cross < 0.0f;
  e.geo0 = geo[0];
  e.dgeo = dgeo;
  e.dygeo = dygeo;
  e.col0 = col[0];
  e.dcol = dcol;
  e.dycol = dycol;
  fn(s, e);
  return true;
}

}  // namespace plat::dev3d::detail
