// The eight-lane loops' common parts (private to the device): two rows at a
// time, four pixels of each in eight 16-bit lanes, every value the one the
// general spans compute for the same pixel.
#pragma once

#include "platform/device3d/raster_parts.h"

#if defined(__SSE2__)

namespace plat::dev3d::detail::rast::lanes {

// One row's span for the eight-lane loops: where it starts, its length, the
// pixels from its start to the end of the row, and its starting values.
// Left unset when made (a kernel fills what it uses); Job{} is an empty
// row of zeros.
struct Job {
  std::uint16_t* cp;
  std::uint16_t* dp;
  int n, room;
  std::int64_t zf, fu, fv, r, g, b, a;
  float w, u, v;  // perspective and filtered texturing
};

// The 16.16 depth a row of the eight-lane loops starts from. A row of one
// depth in front of the range (the figures' shadows lie there) would leave
// the lanes' unsigned range; every pixel of it tests and writes depth 0,
// as a row of depth 0 does when the bias is not negative, so it starts
// there instead of going through the general spans.
[[gnu::always_inline]] inline std::int64_t lanedepth(const Setup& s, std::int64_t zf) {
  return s.dzf == 0 && zf < 0 && s.state->zbias >= 0 ? 0 : zf;
}

// A row's span as a Job: where it starts in the target, its length and
// room, its colour and its depth; false when its colour or depth would
// leave the 32-bit lanes along it (the row then goes through the general
// spans).
template <bool kDepth>
[[gnu::always_inline]] inline bool startjob(const Setup& s, int y, int xs, int xe, const RowStart& at, bool constant,
                                            Job* j) {
  const RasterTarget& t = *s.target;
  const int n = xe - xs;
  j->cp = t.colour + static_cast<std::ptrdiff_t>(y) * t.cpitch + xs;
  j->dp = kDepth ? t.depth + static_cast<std::ptrdiff_t>(y) * t.dpitch + xs : nullptr;
  j->n = n;
  j->room = t.width - xs;
  if (s.flat1) {
    j->r = s.flat[0]; j->g = s.flat[1]; j->b = s.flat[2]; j->a = s.flat[3];
  } else {
    j->r = fixed(at.col[0]); j->g = fixed(at.col[1]); j->b = fixed(at.col[2]); j->a = fixed(at.col[3]);
  }
  constexpr std::int64_t kLo = -(std::int64_t{1} << 31), kHi = std::int64_t{1} << 31;
  bool ok = constant || (staysin(j->r, s.dr, n, kLo, kHi) && staysin(j->g, s.dg, n, kLo, kHi) &&
                         staysin(j->b, s.db, n, kLo, kHi) && staysin(j->a, s.da, n, kLo, kHi));
  if constexpr (kDepth) {
    j->zf = lanedepth(s, fixedcoord(at.geo[0] * 65534.0f));
    ok = ok && staysin(j->zf, s.dzf, n, 0, std::int64_t{1} << 32);
  }
  return ok;
}

// The starts of four rows of a triangle, lane k for row y + k: where each
// row begins and ends, and its attributes at its first pixel, each worked
// out as the one-row walk does it (the same operations in the same order,
// so every lane holds the very float that walk() computes for that row).
struct RowBlock {
  alignas(16) float at[kAttrCount][4];
  alignas(16) std::int32_t xs[4], xe[4];
  // The attributes of one row, as the general spans take them.
  void unpack(int k, float* a0) const {
    for (int i = 0; i < kAttrCount; i++) a0[i] = at[i][k];
  }
};

// min(max(f, lo), hi) lane by lane, a NaN landing on lo as in clampf().
[[gnu::always_inline]] inline __m128 clampto4(__m128 f, float lo, float hi) {
  return _mm_min_ps(_mm_max_ps(f, _mm_set1_ps(lo)), _mm_set1_ps(hi));
}

// The walk over a triangle's rows for the eight-lane kernels: the rows'
// ends and starting attributes four rows at a time, then each row to the
// kernel's span(y, xs, xe, block, k), after its prepare(block) has turned
// the block's attributes into what its spans start from.
template <class Kernel>
void walk4(const Setup& s, const Rows& e) {
  Kernel k(s);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 tx = _mm_set1_ps(e.tx), ty = _mm_set1_ps(e.ty), mx = _mm_set1_ps(e.mx), my = _mm_set1_ps(e.my);
  const __m128 x0 = _mm_set1_ps(e.x0), y0 = _mm_set1_ps(e.y0);
  const __m128 longslope = _mm_set1_ps(e.longslope), topslope = _mm_set1_ps(e.topslope);
  const __m128 botslope = _mm_set1_ps(e.botslope);
  const bool longleft = e.longleft;
  const __m128i width = _mm_set1_epi32(e.width), lane = _mm_setr_epi32(0, 1, 2, 3);
  const bool flat = s.flat1;
  auto ceil4 = [](__m128 f) __attribute__((always_inline)) {
    const __m128i i = _mm_cvttps_epi32(f);
    return _mm_sub_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(f, _mm_cvtepi32_ps(i))));
  };
  RowBlock b;
  for (int y = e.ystart; y < e.yend; y += 4) {
    // A lone last row (a small triangle's often is) costs less on its own
    // than a block of four lanes with three of them idle.
    if (y + 1 == e.yend) {
      int xs, xe;
      RowStart at;
      if (rowstart(e, flat, y, &xs, &xe, &at)) k.span(y, xs, xe, at);
      break;
    }
    const __m128 yc = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y), lane)), half);
    const __m128 xlong = _mm_add_ps(tx, _mm_mul_ps(_mm_sub_ps(yc, ty), longslope));
    const __m128 xtop = _mm_add_ps(tx, _mm_mul_ps(_mm_sub_ps(yc, ty), topslope));
    const __m128 xbot = _mm_add_ps(mx, _mm_mul_ps(_mm_sub_ps(yc, my), botslope));
    const __m128 upper = _mm_cmplt_ps(yc, my);
    const __m128 xshort = _mm_or_ps(_mm_and_ps(upper, xtop), _mm_andnot_ps(upper, xbot));
    const __m128 xl = longleft ? xlong : xshort, xr = longleft ? xshort : xlong;
    __m128i xs = ceil4(_mm_sub_ps(xl, half)), xe = ceil4(_mm_sub_ps(xr, half));
    xs = _mm_and_si128(xs, _mm_cmpgt_epi32(xs, _mm_setzero_si128()));
    const __m128i over = _mm_cmpgt_epi32(xe, width);
    xe = _mm_or_si128(_mm_and_si128(over, width), _mm_andnot_si128(over, xe));
    _mm_store_si128(reinterpret_cast<__m128i*>(b.xs), xs);
    _mm_store_si128(reinterpret_cast<__m128i*>(b.xe), xe);
    const __m128 ox = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(xs), half), x0), oy = _mm_sub_ps(yc, y0);
    for (int a = 0; a < 4; a++)
      _mm_store_ps(b.at[a], _mm_add_ps(_mm_add_ps(_mm_set1_ps(e.geo0[a]), _mm_mul_ps(_mm_set1_ps(e.dgeo[a]), ox)),
                                       _mm_mul_ps(_mm_set1_ps(e.dygeo[a]), oy)));
    for (int a = 0; a < 4; a++)
      _mm_store_ps(b.at[kR + a],
                   flat ? _mm_set1_ps(e.col0[a])
                        : _mm_add_ps(_mm_add_ps(_mm_set1_ps(e.col0[a]), _mm_mul_ps(_mm_set1_ps(e.dcol[a]), ox)),
                                     _mm_mul_ps(_mm_set1_ps(e.dycol[a]), oy)));
    k.prepare(b);
    const int count = std::min(4, e.yend - y);
    for (int i = 0; i < count; i++)
      if (b.xs[i] < b.xe[i]) k.span(y + i, b.xs[i], b.xe[i], b, i);
  }
  k.finish();
}

// Rows wait in pairs for the eight-lane loop of a kernel K (its
// pair(a, b)): rows never share a pixel, so one may wait for the next; a
// row the loop cannot take goes through the general spans at once. A row's
// job is built in place in the slot it waits in.
template <class K>
struct Pairs {
  Job jobs[2];
  int waiting = 0;  // 1 when jobs[0] waits for a partner
  Job& next() { return jobs[waiting]; }
  // The row just built in next(), when the loop can take it: it waits, or
  // goes with the row that waited. False when it cannot.
  [[gnu::always_inline]] bool queue(K& k, bool ok) {
    if (!ok) return false;
    if (waiting) {
      k.pair(jobs[0], jobs[1]);
      waiting = 0;
    } else {
      waiting = 1;
    }
    return true;
  }
  [[gnu::always_inline]] void take(K& k, const Setup& s, bool ok, int y, int xs, int xe, const RowStart& at) {
    if (queue(k, ok)) return;
    float a0[kAttrCount];
    unpackrow(at, a0);
    s.general(s, y, xs, xe, a0);
  }
  // The same for row i of a block of four.
  [[gnu::always_inline]] void take(K& k, const Setup& s, bool ok, int y, int xs, int xe, const RowBlock& b, int i) {
    if (queue(k, ok)) return;
    float a0[kAttrCount];
    b.unpack(i, a0);
    s.general(s, y, xs, xe, a0);
  }
  // Draws a row still waiting for a partner.
  void finish(K& k) {
    if (waiting) k.pair(jobs[0], Job{});
    waiting = 0;
  }
};

// Lanes 0..3 (the first row) and 4..7 (the second) of two values that
// start at va and vb and step alike, modulo 2^32.
struct Steps {
  __m128i lo = _mm_setzero_si128(), hi = lo, step = lo;
  [[gnu::always_inline]] void start(std::int64_t va, std::int64_t vb, const LaneSteps& l) {
    lo = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(va))), l.first);
    hi = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(vb))), l.first);
    step = l.four;
  }
  [[gnu::always_inline]] void next() {
    lo = _mm_add_epi32(lo, step);
    hi = _mm_add_epi32(hi, step);
  }
};

// Four pixels of one row: in place while the row has room for four, else
// through a copy, so that nothing past the row is touched.
template <bool kDepth, bool kZWrite>
struct Quad {
  std::uint16_t* c;
  std::uint16_t* d;
  bool copy;
  alignas(16) std::uint16_t cbuf[4], dbuf[4];
  // Four pixels that all lie in the row's span.
  [[gnu::always_inline]] Quad(const Job& j, int i) : c(j.cp + i), d(kDepth ? j.dp + i : nullptr), copy(false) {}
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

// Four values stepped one after another from x, which moves past them.
[[gnu::always_inline]] inline __m128 four(float& x, float d) {
  const float x0 = x, x1 = x0 + d, x2 = x1 + d, x3 = x2 + d;
  x = x3 + d;
  return _mm_setr_ps(x0, x1, x2, x3);
}

// Eight 16-bit lanes of channel() of eight 16.16 values (each inside the
// 32-bit range).
[[gnu::always_inline]] inline __m128i channels(const Steps& v) {
  const __m128i w = _mm_packs_epi32(_mm_srai_epi32(v.lo, 16), _mm_srai_epi32(v.hi, 16));
  return _mm_min_epi16(_mm_max_epi16(w, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// mul255 on 16-bit lanes of 0..255: (t + (t >> 8)) >> 8 equals
// (t * 257) >> 16 for every t below 65536.
[[gnu::always_inline]] inline __m128i mul255v(__m128i x, __m128i y) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Source-alpha blending of a channel c over d by alpha a (ia = 255 - a),
// exactly as the general spans do it: d + mul255(c - d, a). With
// S = c a + d (255 - a) that is (257 S + d + 32896) >> 16, which equals
// V >> 8 for V = S + 128 + ((S + 128 + d) >> 8): every sum stays below
// 65536 (S is at most 65025), so it all fits unsigned 16-bit lanes. The
// blended channel is returned as V, whose top bits are the ones r5g6b5
// keeps (see pack565high).
[[gnu::always_inline]] inline __m128i mixhigh(__m128i c, __m128i d, __m128i a, __m128i ia) {
  const __m128i s = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(d, ia)), _mm_set1_epi16(128));
  return _mm_add_epi16(s, _mm_srli_epi16(_mm_add_epi16(s, d), 8));
}

// The three 8-bit channels of eight r5g6b5 pixels, low bits repeated.
[[gnu::always_inline]] inline void expand565(__m128i p, __m128i* r, __m128i* g, __m128i* b) {
  const __m128i r5 = _mm_srli_epi16(p, 11), g6 = _mm_and_si128(_mm_srli_epi16(p, 5), _mm_set1_epi16(63));
  const __m128i b5 = _mm_and_si128(p, _mm_set1_epi16(31));
  *r = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
  *g = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
  *b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
}

// r5g6b5 of channels given as V = channel << 8 plus less than 256.
[[gnu::always_inline]] inline __m128i pack565high(__m128i r, __m128i g, __m128i b) {
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(r, _mm_set1_epi16(static_cast<short>(0xF800))),
                                   _mm_and_si128(_mm_srli_epi16(g, 5), _mm_set1_epi16(0x07E0))),
                      _mm_srli_epi16(b, 11));
}

[[gnu::always_inline]] inline __m128i pack565v(__m128i r, __m128i g, __m128i b) {
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(r, 3), 11), _mm_slli_epi16(_mm_srli_epi16(g, 2), 5)),
                      _mm_srli_epi16(b, 3));
}

// The lanes where a compare of a with b passes: one compare, inverted or
// not, for the six usual functions; by the outcome selectors otherwise.
[[gnu::always_inline]] inline __m128i compare(__m128i a, __m128i b, const LaneTest& t) {
  switch (t.kind) {
    case LaneTest::kLess: return _mm_xor_si128(_mm_cmpgt_epi16(b, a), t.invert);
    case LaneTest::kEqual: return _mm_xor_si128(_mm_cmpeq_epi16(a, b), t.invert);
    case LaneTest::kGreater: return _mm_xor_si128(_mm_cmpgt_epi16(a, b), t.invert);
    default: break;
  }
  const __m128i less = _mm_and_si128(_mm_cmpgt_epi16(b, a), t.lt);
  const __m128i equal = _mm_and_si128(_mm_cmpeq_epi16(a, b), t.eq);
  return _mm_or_si128(_mm_or_si128(less, equal), _mm_and_si128(_mm_cmpgt_epi16(a, b), t.gt));
}

[[gnu::always_inline]] inline __m128i floor4(__m128 f) {
  const __m128i i = _mm_cvttps_epi32(f);
  return _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(f, _mm_cvtepi32_ps(i))));
}

// The clamp of Sampler::fetch: max and min keep their second operand when
// the first is not a number, so a NaN lands on -65536 as there.
[[gnu::always_inline]] inline __m128 clamp4(__m128 f) {
  return _mm_min_ps(_mm_max_ps(f, _mm_set1_ps(-65536.0f)), _mm_set1_ps(65536.0f));
}

[[gnu::always_inline]] inline __m128i load2(const std::uint16_t* a, const std::uint16_t* b) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}
[[gnu::always_inline]] inline void store2(std::uint16_t* a, std::uint16_t* b, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(a), v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(b), _mm_unpackhi_epi64(v, v));
}

// Eight 16-bit lanes: lanes 0..3 live while under ma, 4..7 under mb.
[[gnu::always_inline]] inline __m128i livelanes(int ma, int mb) {
  const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 0, 1, 2, 3);
  return _mm_cmpgt_epi16(
      _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(ma)), _mm_set1_epi16(static_cast<short>(mb))), lane);
}

// The depth of eight pixels, biased by 0x8000 so that signed 16-bit
// compares order it: clamp((zf >> 16) - bias, 0, 65534).
[[gnu::always_inline]] inline __m128i depth(const Steps& zs, __m128i zbias) {
  const __m128i h = _mm_packs_epi32(_mm_sub_epi32(_mm_srli_epi32(zs.lo, 16), _mm_set1_epi32(0x8000)),
                                    _mm_sub_epi32(_mm_srli_epi32(zs.hi, 16), _mm_set1_epi32(0x8000)));
  return _mm_min_epi16(_mm_subs_epi16(h, zbias), _mm_set1_epi16(65534 - 0x8000));
}

// The four channels of eight 0xAARRGGBB texels (four in each register) as
// 16-bit lanes.
[[gnu::always_inline]] inline void texelchannels(__m128i tlo, __m128i thi, __m128i* r, __m128i* g, __m128i* b,
                                                 __m128i* a) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  *b = _mm_packs_epi32(_mm_and_si128(tlo, byte), _mm_and_si128(thi, byte));
  *g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(tlo, 8), byte), _mm_and_si128(_mm_srli_epi32(thi, 8), byte));
  *r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(tlo, 16), byte), _mm_and_si128(_mm_srli_epi32(thi, 16), byte));
  *a = _mm_packs_epi32(_mm_srli_epi32(tlo, 24), _mm_srli_epi32(thi, 24));
}

// A value in the eight 16-bit lanes, row A's in 0..3 and row B's in 4..7.
[[gnu::always_inline]] inline __m128i halves(int a, int b) {
  return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(a)), _mm_set1_epi16(static_cast<short>(b)));
}

// The end of a texel's way to eight pixels: modulated with the colour
// (when kTextured), the alpha test, blending over what is there, and the
// writes of the live pixels (and their depths zq over dst, both biased by
// 0x8000).
template <bool kTextured, bool kBlend, bool kZWrite, bool kDepth>
[[gnu::always_inline]] inline void finishquad(const LaneState& ls, bool alphatest, __m128i live, __m128i tr, __m128i tg,
                                              __m128i tb, __m128i ta, __m128i cr, __m128i cg, __m128i cb,
                                              __m128i ca, __m128i zq, __m128i dst, const Quad<kDepth, kZWrite>& qa,
                                              const Quad<kDepth, kZWrite>& qb) {
  if constexpr (kTextured) {
    cr = mul255v(tr, cr);
    cg = mul255v(tg, cg);
    cb = mul255v(tb, cb);
    ca = mul255v(ta, ca);
  }
  if (alphatest) live = _mm_and_si128(live, compare(ca, ls.aref, ls.acompare));
  const __m128i old = load2(qa.c, qb.c);
  __m128i out;
  if constexpr (kBlend) {
    // Where every live pixel is opaque (the field, most of a match frame)
    // the blend gives the source itself: mixhigh() with alpha 255 is c << 8
    // plus less than 256 for every c and d, which packs as pack565v(c).
    const __m128i translucent = _mm_andnot_si128(_mm_cmpeq_epi16(ca, _mm_set1_epi16(255)), live);
    if (_mm_movemask_epi8(translucent) == 0) {
      out = pack565v(cr, cg, cb);
    } else {
      __m128i dr, dg, db;
      expand565(old, &dr, &dg, &db);
      const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), ca);
      out = pack565high(mixhigh(cr, dr, ca, ia), mixhigh(cg, dg, ca, ia), mixhigh(cb, db, ca, ia));
    }
  } else {
    out = pack565v(cr, cg, cb);
  }
  store2(qa.c, qb.c, _mm_or_si128(_mm_and_si128(out, live), _mm_andnot_si128(live, old)));
  if constexpr (kDepth && kZWrite) {
    const __m128i z = _mm_or_si128(_mm_and_si128(zq, live), _mm_andnot_si128(live, dst));
    store2(qa.d, qb.d, _mm_xor_si128(z, _mm_set1_epi16(static_cast<short>(0x8000))));
  }
}

}  // namespace plat::dev3d::detail::rast::lanes

#endif
