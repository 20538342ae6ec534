// The general spans: any state, one pixel after another. They define the
// value of every pixel the device draws.
#include <algorithm>

#include "platform/device3d/raster_parts.h"

namespace plat::dev3d::detail::rast {

namespace {

// Draws pixels xs to xe - 1 of row y, with a0 holding the attribute values at xs. A pixel passes
// the depth test, texel fetch, alpha test and blend in that order. Failing any of the tests skips
// it before colour or depth is written.
template <int kTex, bool kDepth, bool kBlend>
void drawspan(const Setup& s, int y, int xs, int xe, const float* a0) {
  constexpr bool kPersp = kTex == kPerspPoint || kTex == kPerspBilinear;
  const RasterTarget& t = *s.target;
  const RasterState& st = *s.state;
  std::uint16_t* cp = t.colour + static_cast<std::ptrdiff_t>(y) * t.cpitch;
  std::uint16_t* dp = kDepth ? t.depth + static_cast<std::ptrdiff_t>(y) * t.dpitch : nullptr;
  float w = a0[kW], u = a0[kU], v = a0[kV];
  const float dw = s.d[kW], du = s.d[kU], dv = s.d[kV];
  // Depth in 16.16 steps, so that the same triangle writes the same depths
  // whatever the other states.
  std::int64_t zf = 0;
  const std::int64_t dzf = s.dzf;
  // Full depth 1.0 becomes 65534 in the whole part, and 0.5 becomes 32767.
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
  // All stepping sits in the loop header so that a `continue` still advances every attribute.
  // Moving a step into the body would shift the pixels after a rejected one.
  for (int x = xs; x < xe;
       x++, zf += dzf, w += dw, u += du, v += dv, r += dr, g += dg, b += db, al += da, fu += dfu, fv += dfv) {
    int zq = 0;
    if constexpr (kDepth) {
      // The biased value is both compared and stored. With a bias of 5, a whole part of 2 gives -3
      // and is held at 0; the upper limit keeps 65535 from being written.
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
          // The reciprocal is taken first and then multiplied, as in the lane kernels; dividing u
          // and v directly could round differently. For example u = 0.5 and w = 0.25 give 2.0.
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
        // Without kModulateAlpha the texel's alpha stands alone and the interpolated alpha is
        // dropped.
        ca = texblend == kModulateAlpha ? mul255(ta, ca) : ta;
      }
    }
    // Tests the alpha left after texturing, so it has to follow the combine step.
    if (alphatest && !passes(amask, ca, alpharef)) continue;
    if constexpr (kBlend) {
      const std::uint16_t p = cp[x];
      int dr8, dg8, db8;
      if (a1555) {
        dr8 = (p >> 10) & 31; dg8 = (p >> 5) & 31; db8 = p & 31;
        // Repeating the top bits in the low ones spreads 5 bits over the full range: 31 becomes
        // 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        dr8 = (dr8 << 3) | (dr8 >> 2); dg8 = (dg8 << 3) | (dg8 >> 2); db8 = (db8 << 3) | (db8 >> 2);
      } else {
        dr8 = p >> 11; dg8 = (p >> 5) & 63; db8 = p & 31;
        dr8 = (dr8 << 3) | (dr8 >> 2); dg8 = (dg8 << 2) | (dg8 >> 4); db8 = (db8 << 3) | (db8 >> 2);
      }
      if (srcalpha) {
        // One product of the difference replaces two weighted terms. The difference can be
        // negative, as with source 0 over 132, hence the clamp at both ends.
        cr = std::clamp(mul255(cr - dr8, ca) + dr8, 0, 255);
        cg = std::clamp(mul255(cg - dg8, ca) + dg8, 0, 255);
        cb = std::clamp(mul255(cb - db8, ca) + db8, 0, 255);
      } else {
        const int fs = blendfactor(srcblend, ca), fd = blendfactor(dstblend, ca);
        // The two terms are scaled separately and can add up to more than 255, so the sum is
        // capped before packing.
        cr = std::min(255, mul255(cr, fs) + mul255(dr8, fd));
        cg = std::min(255, mul255(cg, fs) + mul255(dg8, fd));
        cb = std::min(255, mul255(cb, fs) + mul255(db8, fd));
      }
    }
    // Dropping the low three bits undoes the expansion above: 132 >> 3 is 16 again. Bit 15, the
    // alpha bit, is set on every pixel written in this format.
    if (a1555)
      cp[x] = static_cast<std::uint16_t>(0x8000 | ((cr >> 3) << 10) | ((cg >> 3) << 5) | (cb >> 3));
    else
      cp[x] = pack565(cr, cg, cb);
    if constexpr (kDepth) {
      if (zwrite) dp[x] = static_cast<std::uint16_t>(zq);
    }
  }
}

// The general spans of one triangle.
template <int kTex, bool kDepth, bool kBlend>
struct GeneralKernel {
  const Setup& s;
  explicit GeneralKernel(const Setup& setup) : s(setup) {}
  void span(int y, int xs, int xe, const RowStart& at) {
    float a0[kAttrCount];
    unpackrow(at, a0);
    drawspan<kTex, kDepth, kBlend>(s, y, xs, xe, a0);
  }
  // Nothing to flush, since span() draws its row at once instead of holding it for a partner as
  // the paired kernels do.
  void finish() {}
};

// Depth and blending are fixed here once per triangle; depth writes, alpha test and blend factors
// stay run-time checks inside drawspan().
template <int kTex>
TriFn pick2(bool depth, bool blend) {
  if (depth) return blend ? walk<GeneralKernel<kTex, true, true>> : walk<GeneralKernel<kTex, true, false>>;
  return blend ? walk<GeneralKernel<kTex, false, true>> : walk<GeneralKernel<kTex, false, false>>;
}

// Makes the same choice as pick2() but returns the bare row function, whose caller supplies the
// starting attributes.
template <int kTex>
SpanFn span2(bool depth, bool blend) {
  if (depth) return blend ? drawspan<kTex, true, true> : drawspan<kTex, true, false>;
  return blend ? drawspan<kTex, false, true> : drawspan<kTex, false, false>;
}

}  // namespace

// An unlisted mode draws untextured, so the result is never null. Keep these cases matched with
// general_span().
TriFn pick_general(int texmode, bool depth, bool blend) {
  switch (texmode) {
    case kFixedPoint: return pick2<kFixedPoint>(depth, blend);
    case kPerspPoint: return pick2<kPerspPoint>(depth, blend);
    case kBilinear: return pick2<kBilinear>(depth, blend);
    case kPerspBilinear: return pick2<kPerspBilinear>(depth, blend);
    default: return pick2<kNoTex>(depth, blend);
  }
}

SpanFn general_span(int texmode, bool depth, bool blend) {
  switch (texmode) {
    case kFixedPoint: return span2<kFixedPoint>(depth, blend);
    case kPerspPoint: return span2<kPerspPoint>(depth, blend);
    case kBilinear: return span2<kBilinear>(depth, blend);
    case kPerspBilinear: return span2<kPerspBilinear>(depth, blend);
    default: return span2<kNoTex>(depth, blend);
  }
}

}  // namespace plat::dev3d::detail::rast
