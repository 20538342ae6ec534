// The filtered spans (private to the device; raster_bilinear_affine.cpp
// and raster_bilinear_perspective.cpp build one each, with their kernels
// that compare depth without writing it in the matching *_depth.cpp and
// those that write it in *_depthwrite.cpp): bilinear filtering over power-of-two wrapped
// textures, modulated with alpha, with any depth compare, alpha test and
// colour key, and blending off or by source alpha, on the eight-lane loop.
// Every value is the one the general pixel loop computes: texture
// coordinates step one pixel after another in single precision, the filter
// weights and the products fit 16-bit lanes, and the blend is exact in
// 8 bits per channel.
#pragma once

#include "platform/device3d/raster_lanes.h"

namespace plat::dev3d::detail::rast {

// The depth-writing kernels of the filtered spans, reached through
// pick_bilinear_affine_depth() and pick_bilinear_perspective_depth() (null
// where the processor cannot take them).
TriFn pick_bilinear_affine_depthwrite(bool blend);
TriFn pick_bilinear_perspective_depthwrite(bool blend);

}  // namespace plat::dev3d::detail::rast

#if defined(__SSE2__)

namespace plat::dev3d::detail::rast::filtered {

using namespace lanes;

// (a * (256 - f) + b * f) >> 8 on 16-bit channel lanes.
[[gnu::always_inline]] inline __m128i lerp(__m128i a, __m128i b, __m128i f) {
  const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8);
}

// Four texels filtered between their four neighbours by weights fx, fy
// (0..256 in 32-bit lanes), as 0xAARRGGBB.
[[gnu::always_inline]] inline __m128i filter(__m128i t00, __m128i t01, __m128i t10, __m128i t11, __m128i fx,
                                             __m128i fy) {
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

[[gnu::always_inline]] inline __m128i gather(const std::uint32_t* t, __m128i idx) {
  alignas(16) std::uint32_t i[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(i), idx);
  return _mm_setr_epi32(static_cast<int>(t[i[0]]), static_cast<int>(t[i[1]]), static_cast<int>(t[i[2]]),
                        static_cast<int>(t[i[3]]));
}

template <bool kPersp, bool kDepth, bool kBlend, bool kZWrite>
struct Octets {
  using Q = Quad<kDepth, kZWrite>;

  const LaneState& ls;
  __m128i wmask, hmask, wshift;
  bool alphatest, key;
  const std::uint32_t* texels;
  const std::uint8_t* keyed;
  const LaneSteps* lanes;
  float dw, du, dv, fw, fh;

  explicit Octets(const Setup& s)
      : ls(*s.lanestate),
        wmask(_mm_set1_epi32(s.sampler.wmask)),
        hmask(_mm_set1_epi32(s.sampler.hmask)),
        wshift(_mm_cvtsi32_si128(s.sampler.wshift)),
        alphatest(s.state->alphatest),
        key(s.sampler.key),
        texels(s.sampler.texels),
        keyed(s.sampler.keyed),
        lanes(s.lanes),
        dw(s.d[kW]), du(s.d[kU]), dv(s.d[kV]),
        fw(s.sampler.fw), fh(s.sampler.fh) {}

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
    // Away from the right edge each pixel's two texels of a row lie side by
    // side: one eight-byte load brings both (half the loads of the four
    // gathers). A pixel whose left texel is the row's last wraps to the
    // row's first, and then all four pixels gather as below.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(xa, wmask)) == 0) {
      __m128i t00, t01, t10, t11;
      neighbours(_mm_or_si128(ya, xa), &t00, &t01);
      neighbours(_mm_or_si128(yb, xa), &t10, &t11);
      return filter(t00, t01, t10, t11, fx, fy);
    }
    return filter(gather(texels, _mm_or_si128(ya, xa)), gather(texels, _mm_or_si128(ya, xb)),
                  gather(texels, _mm_or_si128(yb, xa)), gather(texels, _mm_or_si128(yb, xb)), fx, fy);
  }

  // The texels at idx (four lanes) and those just after them.
  [[gnu::always_inline]] void neighbours(__m128i idx, __m128i* left, __m128i* right) const {
    alignas(16) std::uint32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), idx);
    const __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i[0]));
    const __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i[1]));
    const __m128i p2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i[2]));
    const __m128i p3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i[3]));
    // (l0 l1 r0 r1) and (l2 l3 r2 r3).
    const __m128i a = _mm_unpacklo_epi32(p0, p1), b = _mm_unpacklo_epi32(p2, p3);
    *left = _mm_unpacklo_epi64(a, b);
    *right = _mm_unpackhi_epi64(a, b);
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
    const __m128i sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const int n = A.n > B.n ? A.n : B.n;
    // One step of four pixels of each row. kFull: both rows have all four
    // pixels (no lanes past a row's end, nothing to copy).
    auto step = [&](int i, auto full) __attribute__((always_inline)) {
      constexpr bool kFull = decltype(full)::value;
      const int ma = kFull ? 4 : std::clamp(A.n - i, 0, 4), mb = kFull ? 4 : std::clamp(B.n - i, 0, 4);
      const Q qa = kFull ? Q(A, i) : Q(A, i, ma), qb = kFull ? Q(B, i) : Q(B, i, mb);
      __m128i live = kFull ? _mm_set1_epi32(-1) : livelanes(ma, mb);
      __m128i zq = _mm_setzero_si128(), dst = _mm_setzero_si128();
      if constexpr (kDepth) {
        zq = depth(zs, ls.zbias);
        dst = _mm_xor_si128(load2(qa.d, qb.d), sign);
        live = _mm_and_si128(live, compare(zq, dst, ls.zcompare));
      }
      // Texture coordinates step whether or not a pixel is drawn.
      __m128 ulo = four(ua, du), uhi = four(ub, du);
      __m128 vlo = four(va, dv), vhi = four(vb, dv);
      if constexpr (kPersp) {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 invlo = _mm_div_ps(one, four(wa, dw)), invhi = _mm_div_ps(one, four(wb, dw));
        ulo = _mm_mul_ps(ulo, invlo);
        vlo = _mm_mul_ps(vlo, invlo);
        uhi = _mm_mul_ps(uhi, invhi);
        vhi = _mm_mul_ps(vhi, invhi);
      }
      if ((!kDepth && kFull) || _mm_movemask_epi8(live) != 0) {
        __m128i keeplo = _mm_set1_epi32(-1), keephi = keeplo;
        const __m128i tlo = sample(ulo, vlo, &keeplo), thi = sample(uhi, vhi, &keephi);
        if (key) live = _mm_and_si128(live, _mm_packs_epi32(keeplo, keephi));
        __m128i cr, cg, cb, ca;
        if constexpr (kConst) {
          cr = kr; cg = kg; cb = kb; ca = ka;
        } else {
          cr = channels(rs); cg = channels(gs); cb = channels(bs); ca = channels(as);
        }
        __m128i tr, tg, tb, ta;
        texelchannels(tlo, thi, &tr, &tg, &tb, &ta);
        finishquad<true, kBlend, kZWrite, kDepth>(ls, alphatest, live, tr, tg, tb, ta, cr, cg, cb, ca, zq, dst, qa, qb);
        if constexpr (!kFull) {
          qa.back(A, i, ma);
          qb.back(B, i, mb);
        }
      }
      if constexpr (kDepth) zs.next();
      if constexpr (!kConst) {
        rs.next();
        gs.next();
        bs.next();
        as.next();
      }
    };
    const int full = (A.n < B.n ? A.n : B.n) & ~3;
    int i = 0;
    for (; i < full; i += 4) step(i, std::true_type{});
    for (; i < n; i += 4) step(i, std::false_type{});
  }
};

// The bilinear spans of one triangle; rows the eight-lane loop cannot take
// go through the general pixel loop.
template <bool kPersp, bool kDepth, bool kBlend, bool kZWrite>
struct Kernel {
  const Setup& s;
  Octets<kPersp, kDepth, kBlend, kZWrite> octets;
  bool constant;
  Pairs<Kernel> rows;

  explicit Kernel(const Setup& setup)
      : s(setup), octets(setup), constant((setup.dr | setup.dg | setup.db | setup.da) == 0) {}

  [[gnu::always_inline]] void pair(const Job& a, const Job& b) {
    if (constant)
      octets.template run<true>(a, b, halves(channel(a.r), channel(b.r)), halves(channel(a.g), channel(b.g)),
                                halves(channel(a.b), channel(b.b)), halves(channel(a.a), channel(b.a)));
    else
      octets.template run<false>(a, b, halves(0, 0), halves(0, 0), halves(0, 0), halves(0, 0));
  }

  [[gnu::always_inline]] void span(int y, int xs, int xe, const RowStart& at) {
    Job& j = rows.next();
    const bool ok = startjob<kDepth>(s, y, xs, xe, at, constant, &j);
    j.w = at.geo[1];
    j.u = at.geo[2];
    j.v = at.geo[3];
    rows.take(*this, s, ok, y, xs, xe, at);
  }

  void finish() { rows.finish(*this); }
};

// The picker comes in parts, each instantiated by a file of its own: the
// depth-tested kernels are the heavy ones, so those that only compare depth
// are kept apart from those that also write it, and both apart from the
// rest. That keeps every file's compile time down.
template <bool kPersp>
TriFn pickdepthtest(bool blend) {
  return blend ? walk<Kernel<kPersp, true, true, false>> : walk<Kernel<kPersp, true, false, false>>;
}

template <bool kPersp>
TriFn pickdepthwrite(bool blend) {
  return blend ? walk<Kernel<kPersp, true, true, true>> : walk<Kernel<kPersp, true, false, true>>;
}

template <bool kPersp>
TriFn pickflat(bool blend) {
  return blend ? walk<Kernel<kPersp, false, true, false>> : walk<Kernel<kPersp, false, false, false>>;
}

}  // namespace plat::dev3d::detail::rast::filtered

#endif
