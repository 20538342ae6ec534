// The fast spans (private to the device; each raster_fast_*.cpp builds one
// way of sampling, the textured ones with their kernels that compare depth
// without writing it in the matching *_depth.cpp and those that write it in
// *_depthwrite.cpp): untextured, or point-sampled textures modulated with
// alpha, with any depth compare and bias, with and without depth writes,
// any alpha test, a colour key, any addressing, and blending off or by
// source alpha, into an r5g6b5 target. Two rows at a time, four pixels of
// each, through the loop below; a row whose values would leave the lanes'
// range goes through the general spans. Every pixel is the one the general
// spans write.
#pragma once

#include "platform/device3d/raster_lanes.h"

namespace plat::dev3d::detail::rast {

// The depth-writing kernels of the textured fast spans, reached through
// pick_fast_affine_depth() and pick_fast_perspective_depth() (null where the
// processor cannot take them).
TriFn pick_fast_affine_depthwrite(bool blend);
TriFn pick_fast_perspective_depthwrite(bool blend);

}  // namespace plat::dev3d::detail::rast

#if defined(__SSE2__)

namespace plat::dev3d::detail::rast::fast {

using namespace lanes;

template <int kTex, int kDepthMode, bool kBlend>
struct Kernel {
  static constexpr bool kDepth = kDepthMode != kDepthOff;
  static constexpr bool kZWrite = kDepthMode == kDepthWrite;
  using Q = Quad<kDepth, kZWrite>;

  const Setup& s;
  const LaneState& ls;
  const Sampler& sm;
  bool constant;  // the same colour along every row
  bool fixedok;   // affine texel steps may leave the 32-bit range
  __m128i wmask, hmask, wshift;
  __m128i kr, kg, kb, ka;  // the colour of a triangle of one colour
  Pairs<Kernel> rows;

  explicit Kernel(const Setup& setup)
      : s(setup),
        ls(*setup.lanestate),
        sm(setup.sampler),
        constant(setup.flat1 || (setup.dr | setup.dg | setup.db | setup.da) == 0),
        fixedok(setup.sampler.wrapfast),
        wmask(_mm_set1_epi32(setup.sampler.wmask)),
        hmask(_mm_set1_epi32(setup.sampler.hmask)),
        wshift(_mm_cvtsi32_si128(setup.sampler.wshift)),
        kr(_mm_set1_epi16(static_cast<short>(channel(setup.flat[0])))),
        kg(_mm_set1_epi16(static_cast<short>(channel(setup.flat[1])))),
        kb(_mm_set1_epi16(static_cast<short>(channel(setup.flat[2])))),
        ka(_mm_set1_epi16(static_cast<short>(channel(setup.flat[3])))) {}

  // Texel indices of eight pixels at whole texel coordinates.
  [[gnu::always_inline]] void indices(__m128i xlo, __m128i ylo, __m128i xhi, __m128i yhi, std::uint32_t* idx) const {
    if (sm.wrapfast) {
      _mm_store_si128(reinterpret_cast<__m128i*>(idx),
                      _mm_or_si128(_mm_sll_epi32(_mm_and_si128(ylo, hmask), wshift), _mm_and_si128(xlo, wmask)));
      _mm_store_si128(reinterpret_cast<__m128i*>(idx + 4),
                      _mm_or_si128(_mm_sll_epi32(_mm_and_si128(yhi, hmask), wshift), _mm_and_si128(xhi, wmask)));
      return;
    }
    alignas(16) std::int32_t xs[8], ys[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(xs), xlo);
    _mm_store_si128(reinterpret_cast<__m128i*>(xs + 4), xhi);
    _mm_store_si128(reinterpret_cast<__m128i*>(ys), ylo);
    _mm_store_si128(reinterpret_cast<__m128i*>(ys + 4), yhi);
    for (int k = 0; k < 8; k++) {
      const int x = xs[k], y = ys[k];
      // Inside the texture every way of addressing gives the coordinate
      // itself.
      if (static_cast<unsigned>(x) < static_cast<unsigned>(sm.w) && static_cast<unsigned>(y) < static_cast<unsigned>(sm.h))
        idx[k] = static_cast<std::uint32_t>(y * sm.w + x);
      else
        idx[k] = static_cast<std::uint32_t>(sm.index(x, y));
    }
  }

  template <bool kConst>
  [[gnu::always_inline]] void run(const Job& A, const Job& B, __m128i kr, __m128i kg, __m128i kb, __m128i ka) const {
    Steps zs, us, vs, rs, gs, bs, as;
    const LaneSteps* l = s.lanes;
    if constexpr (kDepth) zs.start(A.zf, B.zf, l[0]);
    if constexpr (kTex == kFastAffine) {
      us.start(A.fu, B.fu, l[1]);
      vs.start(A.fv, B.fv, l[2]);
    }
    if constexpr (!kConst) {
      rs.start(A.r, B.r, l[3]);
      gs.start(A.g, B.g, l[4]);
      bs.start(A.b, B.b, l[5]);
      as.start(A.a, B.a, l[6]);
    }
    float wa = A.w, ua = A.u, va = A.v, wb = B.w, ub = B.u, vb = B.v;
    const float dw = s.d[kW], du = s.d[kU], dv = s.d[kV];
    const __m128 sw = _mm_set1_ps(sm.fw), sh = _mm_set1_ps(sm.fh);
    const __m128i sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const bool ztest = ls.ztest, alphatest = s.state->alphatest, key = sm.key;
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
        if (ztest) live = _mm_and_si128(live, compare(zq, dst, ls.zcompare));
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
      if ((!kDepth && kFull) || _mm_movemask_epi8(live) != 0) {
        __m128i cr, cg, cb, ca;
        if constexpr (kConst) {
          cr = kr; cg = kg; cb = kb; ca = ka;
        } else {
          cr = channels(rs); cg = channels(gs); cb = channels(bs); ca = channels(as);
        }
        __m128i tr = _mm_setzero_si128(), tg = tr, tb = tr, ta = tr;
        if constexpr (kTex != kFastNone) {
          __m128i xlo, ylo, xhi, yhi;
          if constexpr (kTex == kFastPersp) {
            const __m128 one = _mm_set1_ps(1.0f);
            const __m128 invlo = _mm_div_ps(one, wlo), invhi = _mm_div_ps(one, whi);
            xlo = floor4(_mm_mul_ps(clamp4(_mm_mul_ps(ulo, invlo)), sw));
            ylo = floor4(_mm_mul_ps(clamp4(_mm_mul_ps(vlo, invlo)), sh));
            xhi = floor4(_mm_mul_ps(clamp4(_mm_mul_ps(uhi, invhi)), sw));
            yhi = floor4(_mm_mul_ps(clamp4(_mm_mul_ps(vhi, invhi)), sh));
          } else {
            xlo = _mm_srai_epi32(us.lo, 16);
            ylo = _mm_srai_epi32(vs.lo, 16);
            xhi = _mm_srai_epi32(us.hi, 16);
            yhi = _mm_srai_epi32(vs.hi, 16);
          }
          alignas(16) std::uint32_t idx[8];
          indices(xlo, ylo, xhi, yhi, idx);
          const std::uint32_t* t = sm.texels;
          if (key) {
            const std::uint8_t* k = sm.keyed;
            const __m128i keyedlanes =
                _mm_setr_epi16(k[idx[0]], k[idx[1]], k[idx[2]], k[idx[3]], k[idx[4]], k[idx[5]], k[idx[6]], k[idx[7]]);
            live = _mm_andnot_si128(_mm_cmpgt_epi16(keyedlanes, _mm_setzero_si128()), live);
          }
          const __m128i tlo = _mm_setr_epi32(static_cast<int>(t[idx[0]]), static_cast<int>(t[idx[1]]),
                                             static_cast<int>(t[idx[2]]), static_cast<int>(t[idx[3]]));
          const __m128i thi = _mm_setr_epi32(static_cast<int>(t[idx[4]]), static_cast<int>(t[idx[5]]),
                                             static_cast<int>(t[idx[6]]), static_cast<int>(t[idx[7]]));
          texelchannels(tlo, thi, &tr, &tg, &tb, &ta);
        }
        finishquad<kTex != kFastNone, kBlend, kZWrite, kDepth>(ls, alphatest, live, tr, tg, tb, ta, cr, cg, cb, ca, zq, dst, qa, qb);
        if constexpr (!kFull) {
          qa.back(A, i, ma);
          qb.back(B, i, mb);
        }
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
    };
    const int full = (A.n < B.n ? A.n : B.n) & ~3;
    int i = 0;
    for (; i < full; i += 4) step(i, std::true_type{});
    for (; i < n; i += 4) step(i, std::false_type{});
  }

  [[gnu::always_inline]] void pair(const Job& a, const Job& b) const {
    if (s.flat1)
      run<true>(a, b, kr, kg, kb, ka);
    else if (constant)
      run<true>(a, b, halves(channel(a.r), channel(b.r)), halves(channel(a.g), channel(b.g)),
                halves(channel(a.b), channel(b.b)), halves(channel(a.a), channel(b.a)));
    else
      run<false>(a, b, _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128());
  }

  [[gnu::always_inline]] void span(int y, int xs, int xe, const RowStart& at) {
    const int n = xe - xs;
    Job& j = rows.next();
    bool ok = startjob<kDepth>(s, y, xs, xe, at, constant, &j);
    if constexpr (kTex == kFastAffine) {
      constexpr std::int64_t kLo = -(std::int64_t{1} << 31), kHi = std::int64_t{1} << 31;
      j.fu = fixedcoord(at.geo[2] * sm.fw);
      j.fv = fixedcoord(at.geo[3] * sm.fh);
      // Wrapping over a power of two only looks at the low 16 bits of the
      // whole part, which stepping modulo 2^32 keeps.
      ok = ok && (fixedok || (staysin(j.fu, s.dfu, n, kLo, kHi) && staysin(j.fv, s.dfv, n, kLo, kHi)));
    } else if constexpr (kTex == kFastPersp) {
      j.w = at.geo[1];
      j.u = at.geo[2];
      j.v = at.geo[3];
    }
    rows.take(*this, s, ok, y, xs, xe, at);
  }

  // The 16.16 starts of a block's rows (fixedcoord() and fixed() before
  // their last conversion to whole numbers), four rows at once.
  alignas(16) float zs[4], us[4], vs[4], cs[4][4];
  [[gnu::always_inline]] void prepare(const RowBlock& b) {
    const __m128 unit = _mm_set1_ps(65536.0f);
    if constexpr (kDepth)
      _mm_store_ps(zs, _mm_mul_ps(clampto4(_mm_mul_ps(_mm_load_ps(b.at[kZ]), _mm_set1_ps(65534.0f)), -1.0e7f, 1.0e7f), unit));
    if constexpr (kTex == kFastAffine) {
      _mm_store_ps(us, _mm_mul_ps(clampto4(_mm_mul_ps(_mm_load_ps(b.at[kU]), _mm_set1_ps(sm.fw)), -1.0e7f, 1.0e7f), unit));
      _mm_store_ps(vs, _mm_mul_ps(clampto4(_mm_mul_ps(_mm_load_ps(b.at[kV]), _mm_set1_ps(sm.fh)), -1.0e7f, 1.0e7f), unit));
    }
    if (!s.flat1)
      for (int c = 0; c < 4; c++) _mm_store_ps(cs[c], _mm_mul_ps(clampto4(_mm_load_ps(b.at[kR + c]), -1.0e9f, 1.0e9f), unit));
  }

  // Row k of a block: as span() above, from the block's starts.
  [[gnu::always_inline]] void span(int y, int xs, int xe, const RowBlock& b, int k) {
    const RasterTarget& t = *s.target;
    const int n = xe - xs;
    Job& j = rows.next();
    j.cp = t.colour + static_cast<std::ptrdiff_t>(y) * t.cpitch + xs;
    j.dp = kDepth ? t.depth + static_cast<std::ptrdiff_t>(y) * t.dpitch + xs : nullptr;
    j.n = n;
    j.room = t.width - xs;
    constexpr std::int64_t kLo = -(std::int64_t{1} << 31), kHi = std::int64_t{1} << 31;
    bool ok = true;
    // pair() draws a triangle of one colour in the set-up's colour, never
    // the job's.
    if (!s.flat1) {
      j.r = static_cast<std::int64_t>(cs[0][k]);
      j.g = static_cast<std::int64_t>(cs[1][k]);
      j.b = static_cast<std::int64_t>(cs[2][k]);
      j.a = static_cast<std::int64_t>(cs[3][k]);
      ok = constant || (staysin(j.r, s.dr, n, kLo, kHi) && staysin(j.g, s.dg, n, kLo, kHi) &&
                        staysin(j.b, s.db, n, kLo, kHi) && staysin(j.a, s.da, n, kLo, kHi));
    }
    if constexpr (kDepth) {
      j.zf = lanedepth(s, static_cast<std::int64_t>(zs[k]));
      ok = ok && staysin(j.zf, s.dzf, n, 0, std::int64_t{1} << 32);
    }
    if constexpr (kTex == kFastAffine) {
      j.fu = static_cast<std::int64_t>(us[k]);
      j.fv = static_cast<std::int64_t>(vs[k]);
      ok = ok && (fixedok || (staysin(j.fu, s.dfu, n, kLo, kHi) && staysin(j.fv, s.dfv, n, kLo, kHi)));
    } else if constexpr (kTex == kFastPersp) {
      j.w = b.at[kW][k];
      j.u = b.at[kU][k];
      j.v = b.at[kV][k];
    }
    rows.take(*this, s, ok, y, xs, xe, b, k);
  }

  void finish() { rows.finish(*this); }
};

// The picker comes in parts, each instantiated by a file of its own: the
// depth-tested kernels are the heavy ones, so the textured families keep
// those that only compare depth apart from those that also write it, and
// both apart from the rest. That keeps every file's compile time down.
template <int kTex>
TriFn pickdepthtest(bool blend) {
  return blend ? walk4<Kernel<kTex, kDepthTest, true>> : walk4<Kernel<kTex, kDepthTest, false>>;
}

template <int kTex>
TriFn pickdepthwrite(bool blend) {
  return blend ? walk4<Kernel<kTex, kDepthWrite, true>> : walk4<Kernel<kTex, kDepthWrite, false>>;
}

template <int kTex>
TriFn pickflat(bool blend) {
  return blend ? walk4<Kernel<kTex, kDepthOff, true>> : walk4<Kernel<kTex, kDepthOff, false>>;
}

// Every part in one file, for the untextured kernels (light enough).
template <int kTex>
TriFn pick(int depthmode, bool blend) {
  if (depthmode == kDepthWrite) return pickdepthwrite<kTex>(blend);
  if (depthmode == kDepthTest) return pickdepthtest<kTex>(blend);
  return pickflat<kTex>(blend);
}

}  // namespace plat::dev3d::detail::rast::fast

#endif
