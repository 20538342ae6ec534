#include "platform/device3d/raster.h"

#include <algorithm>
#include <cmath>

namespace plat::dev3d::detail {

namespace {

// Attributes interpolated across a triangle, in this order.
enum Attr { kZ, kW, kU, kV, kR, kG, kB, kA, kAttrCount };

// Smallest whole number not below f (f well inside the int range).
[[gnu::always_inline]] inline int fastceil(float f) {
  int i = static_cast<int>(f);
  return i + (f > static_cast<float>(i) ? 1 : 0);
}

[[gnu::always_inline]] inline int fastfloor(float f) {
  int i = static_cast<int>(f);
  return i - (f < static_cast<float>(i) ? 1 : 0);
}

inline bool compare(std::uint32_t func, int a, int b) {
  switch (func) {
    case kNever: return false;
    case kLess: return a < b;
    case kEqual: return a == b;
    case kLessEqual: return a <= b;
    case kGreater: return a > b;
    case kNotEqual: return a != b;
    case kGreaterEqual: return a >= b;
    default: return true;
  }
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
inline int mul255(int x, int y) {
  const int t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

inline std::uint32_t lerp2(std::uint32_t a, std::uint32_t b, int f) {
  // Two channels at a time in the 0x00FF00FF lanes; f is 0..256.
  const std::uint32_t lo = (((a & 0x00FF00FFu) * static_cast<std::uint32_t>(256 - f) +
                             (b & 0x00FF00FFu) * static_cast<std::uint32_t>(f)) >> 8) & 0x00FF00FFu;
  const std::uint32_t hi = ((((a >> 8) & 0x00FF00FFu) * static_cast<std::uint32_t>(256 - f) +
                             ((b >> 8) & 0x00FF00FFu) * static_cast<std::uint32_t>(f)) >> 8) & 0x00FF00FFu;
  return lo | (hi << 8);
}

struct Sampler {
  const RasterLevel* level = nullptr;
  bool bilinear = false;
  bool key = false;  // discard keyed texels
  std::uint32_t au = kWrap, av = kWrap;
  float fw = 0, fh = 0;

  bool wrapfast = false;  // both directions wrap over power-of-two sizes
  int wmask = 0, hmask = 0;

  // Point sampling at 16.16 texel coordinates (the affine path).
  [[gnu::always_inline]] inline bool fetchfixed(std::int64_t fu, std::int64_t fv, std::uint32_t* out) const {
    const int w = level->width;
    int x, y;
    if (wrapfast) {
      x = static_cast<int>(fu >> 16) & wmask;
      y = static_cast<int>(fv >> 16) & hmask;
    } else {
      x = address(static_cast<int>(fu >> 16), w, au);
      y = address(static_cast<int>(fv >> 16), level->height, av);
    }
    const int i = y * w + x;
    if (key && level->keyed[i]) return false;
    *out = level->texels[i];
    return true;
  }

  // Returns false when the texel is keyed out.
  [[gnu::always_inline]] inline bool fetch(float u, float v, std::uint32_t* out) const {
    const int w = level->width, h = level->height;
    // Written so that a NaN also ends up inside the range.
    u = u > -65536.0f ? (u < 65536.0f ? u : 65536.0f) : -65536.0f;
    v = v > -65536.0f ? (v < 65536.0f ? v : 65536.0f) : -65536.0f;
    if (!bilinear) {
      const int x = address(fastfloor(u * fw), w, au);
      const int y = address(fastfloor(v * fh), h, av);
      const int i = y * w + x;
      if (key && level->keyed[i]) return false;
      *out = level->texels[i];
      return true;
    }
    if (key) {
      const int nx = address(fastfloor(u * fw), w, au);
      const int ny = address(fastfloor(v * fh), h, av);
      if (level->keyed[ny * w + nx]) return false;
    }
    const float fu = u * fw - 0.5f, fv = v * fh - 0.5f;
    const int x0 = fastfloor(fu), y0 = fastfloor(fv);
    const int fx = static_cast<int>((fu - static_cast<float>(x0)) * 256.0f);
    const int fy = static_cast<int>((fv - static_cast<float>(y0)) * 256.0f);
    const int xa = address(x0, w, au), xb = address(x0 + 1, w, au);
    const int ya = address(y0, h, av) * w, yb = address(y0 + 1, h, av) * w;
    const std::uint32_t* t = level->texels;
    const std::uint32_t top = lerp2(t[ya + xa], t[ya + xb], fx);
    const std::uint32_t bottom = lerp2(t[yb + xa], t[yb + xb], fx);
    *out = lerp2(top, bottom, fy);
    return true;
  }
};

struct Span {
  const RasterTarget* target;
  const RasterState* state;
  Sampler sampler;
  float d[kAttrCount];   // per-pixel steps in x
  std::int64_t dr, dg, db, da;  // 16.16 colour steps
};

// 16.16 texel coordinate of a float, kept well inside the range.
inline std::int64_t fixedcoord(float f) {
  const float c = f > -1.0e7f ? (f < 1.0e7f ? f : 1.0e7f) : -1.0e7f;
  return static_cast<std::int64_t>(c * 65536.0f);
}

inline float clampcoord(float f) { return f > -1.0e6f ? (f < 1.0e6f ? f : 1.0e6f) : -1.0e6f; }

inline int channel(std::int64_t v) {
  const std::int64_t c = v >> 16;
  return c < 0 ? 0 : (c > 255 ? 255 : static_cast<int>(c));
}

// A 16.16 value of a float, kept far from the ends of the range.
inline std::int64_t fixed(float f) {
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

template <bool kTex, bool kPersp, bool kDepth, bool kBlend>
void drawspan(const Span& s, int y, int xs, int xe, const float* a0, std::int64_t r, std::int64_t g,
              std::int64_t b, std::int64_t al) {
  const RasterTarget& t = *s.target;
  const RasterState& st = *s.state;
  std::uint16_t* cp = t.colour + static_cast<std::ptrdiff_t>(y) * t.cpitch;
  std::uint16_t* dp = kDepth ? t.depth + static_cast<std::ptrdiff_t>(y) * t.dpitch : nullptr;
  float z = a0[kZ], w = a0[kW], u = a0[kU], v = a0[kV];
  const float dz = s.d[kZ], dw = s.d[kW], du = s.d[kU], dv = s.d[kV];
  // Affine point sampling steps whole texel coordinates in 16.16.
  const bool fixedtex = kTex && !kPersp && !s.sampler.bilinear;
  std::int64_t fu = 0, fv = 0, dfu = 0, dfv = 0;
  if (fixedtex) {
    fu = fixedcoord(u * s.sampler.fw);
    fv = fixedcoord(v * s.sampler.fh);
    dfu = fixedcoord(du * s.sampler.fw);
    dfv = fixedcoord(dv * s.sampler.fh);
  }
  const bool a1555 = t.a1r5g5b5;
  for (int x = xs; x < xe;
       x++, z += dz, w += dw, u += du, v += dv, r += s.dr, g += s.dg, b += s.db, al += s.da, fu += dfu, fv += dfv) {
    int zq = 0;
    if constexpr (kDepth) {
      const float zc = z > 0.0f ? (z < 1.0f ? z : 1.0f) : 0.0f;
      // The far end stops one step short of a cleared buffer, so that what
      // lies at or beyond it still passes a "less" test.
      zq = static_cast<int>(zc * 65534.0f + 0.5f) - st.zbias;
      if (zq < 0) zq = 0;
      if (!compare(st.zfunc, zq, dp[x])) continue;
    }
    int cr = channel(r), cg = channel(g), cb = channel(b), ca = channel(al);
    if constexpr (kTex) {
      float tu = u, tv = v;
      if constexpr (kPersp) {
        const float inv = 1.0f / w;
        tu = u * inv;
        tv = v * inv;
      }
      std::uint32_t texel;
      if (fixedtex) {
        if (!s.sampler.fetchfixed(fu, fv, &texel)) continue;
      } else if (!s.sampler.fetch(tu, tv, &texel)) {
        continue;
      }
      const int ta = static_cast<int>(texel >> 24), tr = static_cast<int>((texel >> 16) & 0xFF);
      const int tg = static_cast<int>((texel >> 8) & 0xFF), tb = static_cast<int>(texel & 0xFF);
      if (st.texblend == kDecal) {
        cr = tr; cg = tg; cb = tb; ca = ta;
      } else {
        cr = mul255(tr, cr);
        cg = mul255(tg, cg);
        cb = mul255(tb, cb);
        ca = st.texblend == kModulateAlpha ? mul255(ta, ca) : ta;
      }
    }
    if (st.alphatest && !compare(st.alphafunc, ca, st.alpharef)) continue;
    if constexpr (kBlend) {
      const std::uint16_t p = cp[x];
      int dr, dg, db;
      if (a1555) {
        dr = (p >> 10) & 31; dg = (p >> 5) & 31; db = p & 31;
        dr = (dr << 3) | (dr >> 2); dg = (dg << 3) | (dg >> 2); db = (db << 3) | (db >> 2);
      } else {
        dr = p >> 11; dg = (p >> 5) & 63; db = p & 31;
        dr = (dr << 3) | (dr >> 2); dg = (dg << 2) | (dg >> 4); db = (db << 3) | (db >> 2);
      }
      if (st.srcblend == kBlendSrcAlpha && st.dstblend == kBlendInvSrcAlpha) {
        cr = std::clamp(mul255(cr - dr, ca) + dr, 0, 255);
        cg = std::clamp(mul255(cg - dg, ca) + dg, 0, 255);
        cb = std::clamp(mul255(cb - db, ca) + db, 0, 255);
      } else {
        const int fs = blendfactor(st.srcblend, ca), fd = blendfactor(st.dstblend, ca);
        cr = std::min(255, mul255(cr, fs) + mul255(dr, fd));
        cg = std::min(255, mul255(cg, fs) + mul255(dg, fd));
        cb = std::min(255, mul255(cb, fs) + mul255(db, fd));
      }
    }
    if (a1555)
      cp[x] = static_cast<std::uint16_t>(0x8000 | ((cr >> 3) << 10) | ((cg >> 3) << 5) | (cb >> 3));
    else
      cp[x] = static_cast<std::uint16_t>(((cr >> 3) << 11) | ((cg >> 2) << 5) | (cb >> 3));
    if constexpr (kDepth) {
      if (st.zwrite) dp[x] = static_cast<std::uint16_t>(zq);
    }
  }
}

using SpanFn = void (*)(const Span&, int, int, int, const float*, std::int64_t, std::int64_t, std::int64_t,
                        std::int64_t);

template <bool kTex, bool kPersp>
SpanFn pick2(bool depth, bool blend) {
  if (depth) return blend ? drawspan<kTex, kPersp, true, true> : drawspan<kTex, kPersp, true, false>;
  return blend ? drawspan<kTex, kPersp, false, true> : drawspan<kTex, kPersp, false, false>;
}

SpanFn pickspan(bool tex, bool persp, bool depth, bool blend) {
  if (!tex) return pick2<false, false>(depth, blend);
  return persp ? pick2<true, true>(depth, blend) : pick2<true, false>(depth, blend);
}


// The common case, kept free of per-pixel decisions: point-sampled
// power-of-two wrapped textures without a colour key, modulated with the
// vertex colour; no alpha test; depth "less" or "less or equal"; blending
// off or by source alpha; an r5g6b5 target.
template <bool kTex, bool kPersp, bool kDepth, bool kBlend>
void fastspan(const Span& s, int y, int xs, int xe, const float* a0, std::int64_t r64, std::int64_t g64,
              std::int64_t b64, std::int64_t a64) {
  const RasterTarget& t = *s.target;
  const RasterState& st = *s.state;
  std::uint16_t* cp = t.colour + static_cast<std::ptrdiff_t>(y) * t.cpitch;
  std::uint16_t* dp = kDepth ? t.depth + static_cast<std::ptrdiff_t>(y) * t.dpitch : nullptr;
  const int zle = st.zfunc == kLessEqual ? 1 : 0;
  const int zbias = st.zbias;
  // Depth as 16.16 steps of the 0..65534 range.
  std::int64_t zf = 0, dzf = 0;
  if constexpr (kDepth) {
    zf = fixedcoord(a0[kZ] * 65534.0f);
    dzf = fixedcoord(s.d[kZ] * 65534.0f);
  }
  float w = a0[kW], u = a0[kU], v = a0[kV];
  const float dw = s.d[kW], du = s.d[kU], dv = s.d[kV];
  std::int64_t fu = 0, fv = 0, dfu = 0, dfv = 0;
  const std::uint32_t* texels = nullptr;
  int tw = 0, wmask = 0, hmask = 0;
  float fw = 0, fh = 0;
  if constexpr (kTex) {
    texels = s.sampler.level->texels;
    tw = s.sampler.level->width;
    wmask = s.sampler.wmask;
    hmask = s.sampler.hmask;
    fw = s.sampler.fw;
    fh = s.sampler.fh;
    if constexpr (!kPersp) {
      fu = fixedcoord(u * fw);
      fv = fixedcoord(v * fh);
      dfu = fixedcoord(du * fw);
      dfv = fixedcoord(dv * fh);
    }
  }
  std::int64_t r = r64, g = g64, b = b64, a = a64;
  const std::int64_t dr = s.dr, dg = s.dg, db = s.db, da = s.da;
  for (int x = xs; x < xe; x++) {
    int zq = 0;
    if constexpr (kDepth) {
      zq = static_cast<int>(zf >> 16) - zbias;
      zq = zq < 0 ? 0 : (zq > 65534 ? 65534 : zq);
    }
    const bool pass = !kDepth || zq < static_cast<int>(dp[x]) + zle;
    if (pass) {
      int cr = channel(r), cg = channel(g), cb = channel(b), ca = channel(a);
      if constexpr (kTex) {
        int tx, ty;
        if constexpr (kPersp) {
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
      const std::uint32_t src = static_cast<std::uint32_t>(((cr >> 3) << 11) | ((cg >> 2) << 5) | (cb >> 3));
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
      if constexpr (kDepth) {
        if (st.zwrite) dp[x] = static_cast<std::uint16_t>(zq);
      }
    }
    r += dr;
    g += dg;
    b += db;
    a += da;
    if constexpr (kDepth) zf += dzf;
    if constexpr (kTex) {
      if constexpr (kPersp) {
        w += dw;
        u += du;
        v += dv;
      } else {
        fu += dfu;
        fv += dfv;
      }
    }
  }
}

template <bool kTex, bool kPersp>
SpanFn pickfast2(bool depth, bool blend) {
  if (depth) return blend ? fastspan<kTex, kPersp, true, true> : fastspan<kTex, kPersp, true, false>;
  return blend ? fastspan<kTex, kPersp, false, true> : fastspan<kTex, kPersp, false, false>;
}

SpanFn pickfast(bool tex, bool persp, bool depth, bool blend) {
  if (!tex) return pickfast2<false, false>(depth, blend);
  return persp ? pickfast2<true, true>(depth, blend) : pickfast2<true, false>(depth, blend);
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

  const bool tex = texture && texture->count > 0;
  bool persp = tex && state.perspective && v0.rhw > 0.0f && v1.rhw > 0.0f && v2.rhw > 0.0f;

  const TLVertex* vs[3] = {&v0, &v1, &v2};
  float at[3][kAttrCount];
  for (int i = 0; i < 3; i++) {
    const TLVertex& v = *vs[i];
    const int vi = state.shade == kFlat ? 0 : i;
    const std::uint32_t c = vs[vi]->colour;
    at[i][kZ] = v.sz;
    at[i][kW] = v.rhw;
    at[i][kU] = persp ? v.tu * v.rhw : v.tu;
    at[i][kV] = persp ? v.tv * v.rhw : v.tv;
    at[i][kR] = static_cast<float>((c >> 16) & 0xFF);
    at[i][kG] = static_cast<float>((c >> 8) & 0xFF);
    at[i][kB] = static_cast<float>(c & 0xFF);
    at[i][kA] = static_cast<float>(c >> 24);
  }
  const float inv = 1.0f / area2;
  const float e1x = v1.sx - v0.sx, e1y = v1.sy - v0.sy, e2x = v2.sx - v0.sx, e2y = v2.sy - v0.sy;
  Span s;
  s.target = &target;
  s.state = &state;
  float dy[kAttrCount];
  for (int k = 0; k < kAttrCount; k++) {
    const float a1 = at[1][k] - at[0][k], a2 = at[2][k] - at[0][k];
    s.d[k] = (a1 * e2y - a2 * e1y) * inv;
    dy[k] = (a2 * e1x - a1 * e2x) * inv;
  }
  s.dr = fixed(s.d[kR]);
  s.dg = fixed(s.d[kG]);
  s.db = fixed(s.d[kB]);
  s.da = fixed(s.d[kA]);

  if (tex) {
    int level = 0;
    const RasterLevel& l0 = texture->levels[0];
    bool magnify = true;
    {
      // Level of detail from the texel area the triangle covers per pixel.
      const float du1 = v1.tu - v0.tu, dv1 = v1.tv - v0.tv, du2 = v2.tu - v0.tu, dv2 = v2.tv - v0.tv;
      const float texarea = std::fabs(du1 * dv2 - du2 * dv1) * static_cast<float>(l0.width) *
                            static_cast<float>(l0.height);
      const float ratio = texarea / std::fabs(area2);
      const float lod = ratio > 0.0f ? 0.5f * std::log2(ratio) + state.lodbias : state.lodbias;
      magnify = lod <= 0.0f;
      if (!magnify && ismip(state.minfilter) && texture->count > 1)
        level = std::clamp(static_cast<int>(lod + 0.5f), 0, texture->count - 1);
    }
    s.sampler.level = &texture->levels[level];
    s.sampler.bilinear = isbilinear(magnify ? state.magfilter : state.minfilter);
    s.sampler.key = state.colourkey && texture->haskey && s.sampler.level->keyed;
    s.sampler.au = state.addressu;
    s.sampler.av = state.addressv;
    s.sampler.fw = static_cast<float>(s.sampler.level->width);
    s.sampler.fh = static_cast<float>(s.sampler.level->height);
    const int lw = s.sampler.level->width, lh = s.sampler.level->height;
    s.sampler.wrapfast = state.addressu == kWrap && state.addressv == kWrap && (lw & (lw - 1)) == 0 &&
                         (lh & (lh - 1)) == 0;
    s.sampler.wmask = lw - 1;
    s.sampler.hmask = lh - 1;
  }
  const bool depth = state.zenable && target.depth;
  const bool blend = state.blend && !(state.srcblend == kBlendOne && state.dstblend == kBlendZero);
  const bool simpleblend = !blend || (state.srcblend == kBlendSrcAlpha && state.dstblend == kBlendInvSrcAlpha);
  const bool simpletex = !tex || (!s.sampler.bilinear && s.sampler.wrapfast && !s.sampler.key &&
                                  state.texblend == kModulateAlpha);
  const bool simpledepth = !depth || state.zfunc == kLess || state.zfunc == kLessEqual;
  const bool fast = simpleblend && simpletex && simpledepth && !target.a1r5g5b5 &&
                    (!state.alphatest || state.alphafunc == kAlways);
  const SpanFn fn = fast ? pickfast(tex, persp, depth, blend) : pickspan(tex, persp, depth, blend);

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

  const float longslope = (bot->sx - top->sx) / (bot->sy - top->sy);
  const float topslope = mid->sy > top->sy ? (mid->sx - top->sx) / (mid->sy - top->sy) : 0.0f;
  const float botslope = bot->sy > mid->sy ? (bot->sx - mid->sx) / (bot->sy - mid->sy) : 0.0f;
  const float cross = (bot->sx - top->sx) * (mid->sy - top->sy) - (mid->sx - top->sx) * (bot->sy - top->sy);
  const bool longleft = cross < 0.0f;

  float a0[kAttrCount];
  for (int y = ystart; y < yend; y++) {
    const float yc = static_cast<float>(y) + 0.5f;
    const float xlong = top->sx + (yc - top->sy) * longslope;
    const float xshort = yc < mid->sy ? top->sx + (yc - top->sy) * topslope : mid->sx + (yc - mid->sy) * botslope;
    const float xl = longleft ? xlong : xshort, xr = longleft ? xshort : xlong;
    int xs = fastceil(xl - 0.5f);
    int xe = fastceil(xr - 0.5f);
    xs = std::max(xs, 0);
    xe = std::min(xe, target.width);
    if (xs >= xe) continue;
    const float ox = static_cast<float>(xs) + 0.5f - v0.sx, oy = yc - v0.sy;
    for (int k = 0; k < kAttrCount; k++) a0[k] = at[0][k] + s.d[k] * ox + dy[k] * oy;
    fn(s, y, xs, xe, a0, fixed(a0[kR]), fixed(a0[kG]), fixed(a0[kB]), fixed(a0[kA]));
  }
  return true;
}

}  // namespace plat::dev3d::detail
