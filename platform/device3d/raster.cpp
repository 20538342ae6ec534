// The triangle set-up of the software device's rasterizer: culling, the
// rows each triangle covers, its attributes' gradients, and the choice of
// kernel. The kernels live in raster_general.cpp, raster_fast_*.cpp and
// raster_bilinear_*.cpp (see raster_parts.h).
#include "platform/device3d/raster.h"

#include <bit>
#include <cmath>

#include "platform/device3d/raster_parts.h"

namespace plat::dev3d::detail {

using namespace rast;

namespace {

bool g_generalonly = false;

// Every value of the vertex a number, and its position not absurdly far.
inline bool finite(const TLVertex& v) {
  constexpr float kLimit = 1.0e6f;
#if defined(__SSE2__)
  // x - x is 0 for a finite x and NaN otherwise.
  const __m128 a = _mm_loadu_ps(&v.sx);
  const __m128 b = _mm_setr_ps(v.tu, v.tv, v.sx, v.sy);
  const __m128 za = _mm_sub_ps(a, a), zb = _mm_sub_ps(b, b);
  const __m128 ok = _mm_and_ps(_mm_cmpord_ps(za, za), _mm_cmpord_ps(zb, zb));
  const __m128 pos = _mm_setr_ps(v.sx, v.sy, 0.0f, 0.0f);
  const __m128 near = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), pos), _mm_set1_ps(kLimit));
  return _mm_movemask_ps(_mm_and_ps(ok, near)) == 0xF;
#else
  return std::isfinite(v.sx) && std::isfinite(v.sy) && std::isfinite(v.sz) && std::isfinite(v.rhw) &&
         std::isfinite(v.tu) && std::isfinite(v.tv) && std::fabs(v.sx) < kLimit && std::fabs(v.sy) < kLimit;
#endif
}

bool isbilinear(std::uint32_t f) { return f == kLinear || f == kLinearMipNearest || f == kLinearMipLinear; }
bool ismip(std::uint32_t f) { return f >= kMipNearest && f <= kLinearMipLinear; }

// The kernels of one way of sampling a texture level: affine and
// perspective.
struct Kernels {
  TriFn fn[2] = {nullptr, nullptr};
  SpanFn general[2] = {nullptr, nullptr};
  bool simd = true;
};

// One state and target for a whole triangle list.
class Batch {
 public:
  Batch(const RasterTarget& target, const RasterState& state, const RasterTexture* texture);
  bool draw(const TLVertex& v0, const TLVertex& v1, const TLVertex& v2);

 private:
  void sample(int level, bool bilinear);
  void choose(Kernels* k) const;

  const RasterTarget& target_;
  const RasterState& state_;
  const RasterTexture* texture_;
  bool tex_ = false, depth_ = false, blend_ = false, simpleblend_ = false;
  bool lod_ = false;  // the level of detail picks the level or the filter
  int fastdepth_ = kDepthOff;
  Setup s_;
  Kernels base_;  // level 0 when the level of detail decides nothing
#if defined(__SSE2__)
  LaneState ls_;
#endif
};

Batch::Batch(const RasterTarget& target, const RasterState& state, const RasterTexture* texture)
    : target_(target), state_(state), texture_(texture) {
  tex_ = texture && texture->count > 0;
  depth_ = state.zenable && target.depth;
  blend_ = state.blend && !(state.srcblend == kBlendOne && state.dstblend == kBlendZero);
  simpleblend_ = !blend_ || (state.srcblend == kBlendSrcAlpha && state.dstblend == kBlendInvSrcAlpha);
  s_.target = &target;
  s_.state = &state;
  s_.zmask = comparemask(state.zfunc);
  s_.amask = comparemask(state.alphafunc);
  // Depth "always" without writes tests and changes nothing.
  if (depth_ && (s_.zmask != 7 || state.zwrite)) fastdepth_ = state.zwrite ? kDepthWrite : kDepthTest;
#if defined(__SSE2__)
  ls_.zbias = _mm_set1_epi16(static_cast<short>(state.zbias));
  ls_.aref = _mm_set1_epi16(static_cast<short>(state.alpharef));
  ls_.zcompare.set(s_.zmask);
  ls_.acompare.set(s_.amask);
  ls_.ztest = s_.zmask != 7;
  s_.lanestate = &ls_;
#endif
  if (tex_) {
    lod_ = (ismip(state.minfilter) && texture->count > 1) || isbilinear(state.magfilter) != isbilinear(state.minfilter);
    if (!lod_) sample(0, isbilinear(state.magfilter));
  }
  if (!lod_) choose(&base_);
}

// Points the sampler at a level of the texture.
void Batch::sample(int level, bool bilinear) {
  Sampler& sm = s_.sampler;
  sm.level = &texture_->levels[level];
  sm.texels = sm.level->texels;
  sm.keyed = sm.level->keyed;
  sm.w = sm.level->width;
  sm.h = sm.level->height;
  sm.bilinear = bilinear;
  sm.key = state_.colourkey && texture_->haskey && sm.keyed;
  sm.au = state_.addressu;
  sm.av = state_.addressv;
  sm.fw = static_cast<float>(sm.w);
  sm.fh = static_cast<float>(sm.h);
  sm.wrapfast = state_.addressu == kWrap && state_.addressv == kWrap && (sm.w & (sm.w - 1)) == 0 &&
                (sm.h & (sm.h - 1)) == 0;
  sm.wmask = sm.w - 1;
  sm.hmask = sm.h - 1;
  sm.wshift = std::countr_zero(static_cast<unsigned>(sm.w));  // used for power-of-two widths
}

// The kernels for the sampler as it stands.
void Batch::choose(Kernels* k) const {
  const Sampler& sm = s_.sampler;
  const bool bilinear = tex_ && sm.bilinear;
  // Texel coordinates of the eight-lane loops stay inside 32-bit lanes.
  k->simd = (!tex_ || (sm.w <= 16384 && sm.h <= 16384)) && state_.zbias >= -32768 && state_.zbias <= 32767;
  const bool lanes = k->simd && !g_generalonly && simpleblend_ && !target_.a1r5g5b5 &&
                     (!tex_ || state_.texblend == kModulateAlpha);
  for (int persp = 0; persp < 2; persp++) {
    int mode = kNoTex;
    if (tex_) {
      if (bilinear) mode = persp ? kPerspBilinear : kBilinear;
      else mode = persp ? kPerspPoint : kFixedPoint;
    }
    k->general[persp] = general_span(mode, depth_, blend_);
    TriFn fn = nullptr;
    if (lanes) {
      if (!tex_) fn = pick_fast_untextured(fastdepth_, blend_);
      else if (!bilinear) fn = persp ? pick_fast_perspective(fastdepth_, blend_) : pick_fast_affine(fastdepth_, blend_);
      else if (sm.wrapfast)
        fn = persp ? pick_bilinear_perspective(fastdepth_ != kDepthOff, fastdepth_ == kDepthWrite, blend_)
                   : pick_bilinear_affine(fastdepth_ != kDepthOff, fastdepth_ == kDepthWrite, blend_);
    }
    k->fn[persp] = fn ? fn : pick_general(mode, depth_, blend_);
  }
}

bool Batch::draw(const TLVertex& v0, const TLVertex& v1, const TLVertex& v2) {
  if (!finite(v0) || !finite(v1) || !finite(v2)) return false;
  const float area2 = (v1.sx - v0.sx) * (v2.sy - v0.sy) - (v2.sx - v0.sx) * (v1.sy - v0.sy);
  // Slivers thinner than this cover no pixel centre worth the gradients'
  // overflow.
  if (!(std::fabs(area2) >= 1.0e-4f)) return false;
  // Screen y points down, so a positive area runs clockwise on the screen.
  if (state_.cull == kCullCW && area2 > 0.0f) return false;
  if (state_.cull == kCullCCW && area2 < 0.0f) return false;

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
  yend = std::min(yend, target_.height);
  if (ystart >= yend) return false;

  const bool persp = tex_ && state_.perspective && v0.rhw > 0.0f && v1.rhw > 0.0f && v2.rhw > 0.0f;

  // The attributes at each corner: depth, 1/w and texture coordinates in
  // one group, the colour in the other.
  const bool flatshade = state_.shade == kFlat;
  auto colour = [](std::uint32_t c) {
#if defined(__SSE2__)
    // The bytes b, g, r, a widened to four lanes, then put in r, g, b, a
    // order: the same whole numbers as the shifts below.
    const __m128i z = _mm_setzero_si128();
    const __m128i w = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), z), z);
    return reinterpret_cast<F4>(_mm_cvtepi32_ps(_mm_shuffle_epi32(w, _MM_SHUFFLE(3, 0, 1, 2))));
#else
    return F4{static_cast<float>((c >> 16) & 0xFF), static_cast<float>((c >> 8) & 0xFF), static_cast<float>(c & 0xFF),
              static_cast<float>(c >> 24)};
#endif
  };
  auto geometry = [persp](const TLVertex& v) {
    return F4{v.sz, v.rhw, persp ? v.tu * v.rhw : v.tu, persp ? v.tv * v.rhw : v.tv};
  };
  const F4 geo0 = geometry(v0), col0 = colour(v0.colour);
  const F4 geo1 = geometry(v1) - geo0, geo2 = geometry(v2) - geo0;
  const F4 col1 = (flatshade ? col0 : colour(v1.colour)) - col0, col2 = (flatshade ? col0 : colour(v2.colour)) - col0;
  const float inv = 1.0f / area2;
  const float e1x = v1.sx - v0.sx, e1y = v1.sy - v0.sy, e2x = v2.sx - v0.sx, e2y = v2.sy - v0.sy;
  const F4 dgeo = (geo1 * e2y - geo2 * e1y) * inv, dygeo = (geo2 * e1x - geo1 * e2x) * inv;
  const F4 dcol = (col1 * e2y - col2 * e1y) * inv, dycol = (col2 * e1x - col1 * e2x) * inv;

  Setup& s = s_;
  std::memcpy(s.d, &dgeo, sizeof dgeo);
  std::memcpy(s.d + 4, &dcol, sizeof dcol);
  // One colour at every corner gives the same colour on every row, and
  // steps of zero.
  const F4 zero = {0, 0, 0, 0};
  const auto same = (col1 == zero) & (col2 == zero);
  s.flat1 = same[0] && same[1] && same[2] && same[3];
  if (s.flat1) {
    s.dr = s.dg = s.db = s.da = 0;
    for (int c = 0; c < 4; c++) s.flat[c] = fixed(col0[c]);
  } else {
    s.dr = fixed(s.d[kR]);
    s.dg = fixed(s.d[kG]);
    s.db = fixed(s.d[kB]);
    s.da = fixed(s.d[kA]);
  }

  Kernels kernels;
  const Kernels* k = &base_;
  if (lod_) {
    int level = 0;
    bool magnify = true;
    // Level of detail from the texel area the triangle covers per pixel.
    const RasterLevel& l0 = texture_->levels[0];
    const float du1 = v1.tu - v0.tu, dv1 = v1.tv - v0.tv, du2 = v2.tu - v0.tu, dv2 = v2.tv - v0.tv;
    const float texarea = std::fabs(du1 * dv2 - du2 * dv1) * static_cast<float>(l0.width) *
                          static_cast<float>(l0.height);
    const float ratio = texarea / std::fabs(area2);
    const float lod = ratio > 0.0f ? 0.5f * std::log2(ratio) + state_.lodbias : state_.lodbias;
    magnify = lod <= 0.0f;
    if (!magnify && ismip(state_.minfilter) && texture_->count > 1)
      level = std::clamp(static_cast<int>(lod + 0.5f), 0, texture_->count - 1);
    sample(level, isbilinear(magnify ? state_.magfilter : state_.minfilter));
    choose(&kernels);
    k = &kernels;
  }
  s.simd = k->simd;
  s.general = k->general[persp];
  if (tex_ && !persp && !s.sampler.bilinear) {
    s.dfu = fixedcoord(s.d[kU] * s.sampler.fw);
    s.dfv = fixedcoord(s.d[kV] * s.sampler.fh);
  }
  // Depth in 16.16 steps of 0..65534: the far end stops one step short of a
  // cleared buffer, so that what lies at or beyond it still passes "less".
  if (depth_) s.dzf = fixedcoord(s.d[kZ] * 65534.0f);
#if defined(__SSE2__)
  if (s.simd) {
    if (depth_) s.lanes[0].set(s.dzf);
    if (tex_ && !persp) {
      s.lanes[1].set(s.dfu);
      s.lanes[2].set(s.dfv);
    }
    if (!s.flat1) {
      s.lanes[3].set(s.dr);
      s.lanes[4].set(s.dg);
      s.lanes[5].set(s.db);
      s.lanes[6].set(s.da);
    }
  }
#endif

  Rows e;
  e.ystart = ystart;
  e.yend = yend;
  e.width = target_.width;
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
  e.geo0 = geo0;
  e.dgeo = dgeo;
  e.dygeo = dygeo;
  e.col0 = col0;
  e.dcol = dcol;
  e.dycol = dycol;
  k->fn[persp](s, e);
  return true;
}

}  // namespace

int draw_triangles(const RasterTarget& target, const RasterState& state, const RasterTexture* texture,
                   const TLVertex* vertices, int vertexcount) {
  if (vertexcount < 3) return 0;
  Batch batch(target, state, texture);
  int drawn = 0;
  for (int i = 0; i + 2 < vertexcount; i += 3) drawn += batch.draw(vertices[i], vertices[i + 1], vertices[i + 2]);
  return drawn;
}

void set_general_only(bool on) { g_generalonly = on; }

}  // namespace plat::dev3d::detail
