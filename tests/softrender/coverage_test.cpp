// The fills' coverage and clipping as properties over seeded random shapes.
#include <functional>
#include <set>
#include <utility>

#include "softrender/flatfill.h"
#include "softrender/lines.h"
#include "softrender/rects.h"
#include "softrender/sprites.h"
#include "softrender/texfill.h"
#include "tests/softrender/raster_fixture.h"

namespace {

using srtest::Canvas;
using srtest::vtx;

// The pixels a triangle covers by the span rule, worked out row by row from
// the edges' equations: rows from the top vertex to the row above the
// bottom one, columns from (left x >> 16) to (right x >> 16) - 1.
std::set<std::pair<int, int>> cov_expected(RasterVertex a, RasterVertex b, RasterVertex c) {
  std::set<std::pair<int, int>> out;
  // Sorts the vertices by y into top, middle and bottom. The strict comparisons leave vertices of
  // equal y unswapped.
  RasterVertex t = a, m = b, bo = c;
  if (m.y < t.y) std::swap(m, t);
  if (bo.y < t.y) std::swap(bo, t);
  if (bo.y < m.y) std::swap(bo, m);
  // A triangle of no height covers nothing, and returning here also keeps the next line from
  // dividing by zero.
  if (t.y == bo.y) return out;
  // How far down the middle vertex lies, as a 16.16 fraction of the height. It is 64-bit because
  // its product with an x difference can exceed 32 bits.
  const std::int64_t mm = (static_cast<std::int64_t>(m.y - t.y) << 16) / (bo.y - t.y);
  // The signed distance from the middle vertex to the long edge at the same height. Negative means
  // the long edge is on the left. For (0,0), (4,2), (0,4) the fraction is 0x8000 and w is -4 in
  // 16.16; zero means no area.
  const std::int64_t w = (static_cast<std::int64_t>(t.x - m.x) << 16) + mm * (bo.x - t.x);
  if (w == 0) return out;
  // The slope is truncated to 16.16 once and then multiplied by the row count, which gives the
  // same value, error included, as adding it row by row. The two ends must differ in y.
  const auto edge = [](const RasterVertex& up, const RasterVertex& lo, int row) {
    const std::int64_t dx = (static_cast<std::int64_t>(lo.x - up.x) << 16) / (lo.y - up.y);
    return (static_cast<std::int64_t>(up.x) << 16) + (row - up.y) * dx;
  };
  for (int row = t.y; row < bo.y; row++) {
    const std::int64_t xl = edge(t, bo, row);
    // The choice of short edge also avoids a flat one: a row above m.y implies t.y < m.y, and any
    // other row implies m.y < bo.y.
    const std::int64_t xs = row < m.y ? edge(t, m, row) : edge(m, bo, row);
    const std::int64_t left = w < 0 ? xl : xs, right = w < 0 ? xs : xl;
    // The right column is excluded, so a row whose edges share a column is empty. In the triangle
    // (0,0), (4,2), (0,4), row 0 has no pixels, row 1 has columns 0 and 1, and row 2 has columns 0
    // to 3.
    for (std::int64_t col = left >> 16; col < (right >> 16); col++) out.insert({static_cast<int>(col), row});
  }
  return out;
}

class SrastCoverage : public srtest::RasterTest {};

TEST_F(SrastCoverage, SeededRandomTrianglesCoverExactlyTheSpanRulesPixels) {
  // No texel is zero, and neither are the flat colours, so a non-zero pixel means covered whatever
  // texture coordinates a vertex has.
  const std::uint16_t page16 = srtest::addpage16([](int u, int v) { return 0x1000 + u + v; });
  const std::uint8_t white[4] = {255, 255, 255, 0};
  struct Fill {
    const char* name;
    int depth;
    std::function<void(const RasterVertex*, const RasterVertex*, const RasterVertex*)> draw;
  };
  const Fill fills[] = {
      {"flattri8", 8, [](auto a, auto b, auto c) { SRAST_flattri8(a, b, c, 9); }},
      {"flattri16", 16, [&](auto a, auto b, auto c) { SRAST_flattri16(a, b, c, white); }},
      {"texturetri16", 16, [&](auto a, auto b, auto c) { SRAST_texturetri16(a, b, c, page16); }},
  };
  // The fixed seed repeats the same shapes on each run of a build. The generator is not reseeded
  // between fills, so each fill gets its own triangles.
  std::mt19937 rng(85);
  // The ranges match the 40 by 30 canvas, so no vertex lies outside it and clipping plays no part
  // here.
  std::uniform_int_distribution<int> xs(0, 39), ys(0, 29);
  for (const Fill& f : fills) {
    SCOPED_TRACE(f.name);
    for (int i = 0; i < 300; i++) {
      const RasterVertex a = vtx(xs(rng), ys(rng)), b = vtx(xs(rng), ys(rng)), c = vtx(xs(rng), ys(rng));
      Canvas cv(40, 30, f.depth);
      cv.bind();
      f.draw(&a, &b, &c);
      const auto want = cov_expected(a, b, c);
      // Scans the whole canvas, so missing and extra pixels both fail. ASSERT stops at the first
      // one.
      for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++)
          ASSERT_EQ(cv.at(x, y) != 0, want.count({x, y}) == 1)
              << "pixel " << x << "," << y << " of (" << a.x << "," << a.y << ") (" << b.x << "," << b.y << ") ("
              << c.x << "," << c.y << ")";
      ASSERT_TRUE(cv.guardintact());
    }
  }
}

// A random shape: three vertices, and the sprite and rectangle fields.
struct Shape {
  RasterVertex v[3];
  int u, tv, w, h, xoff, yoff, scale;
};

class SrastClipping : public srtest::RasterTest {
 protected:
  void SetUp() override {
    srtest::RasterTest::SetUp();
    // Must be set before the 16-bit page is built, since that page's callback reads it. Both pages
    // use key texels in the same 8 by 8 blocks, such as (0,0) and (8,32), so the keyed fills meet
    // holes as well as solid texels.
    key_ = winKeyColour();
    page8_ = srtest::addpage8([](int u, int v) { return ((u / 8 + v / 8) % 5 == 0) ? 0 : 1 + (u * 7 + v * 3) % 250; });
    page16_ = srtest::addpage16([this](int u, int v) {
      return ((u / 8 + v / 8) % 5 == 0) ? key_ : 0x8000 | ((u * 131 + v * 71) & 0x7FFF);
    });
  }
  struct Fill {
    const char* name;
    int depth;
    bool toview;  // keeps to a view that does not start at the origin
    // Draws the shape moved by the two offsets; the same shape is drawn twice, once into each
    // target.
    std::function<void(const Shape&, int, int)> draw;
  };
  std::vector<Fill> fills() {
    // Moves positions only. Texture coordinates stay as they are, so both drawings should show the
    // same texels.
    const auto moved = [](const Shape& s, int ox, int oy, RasterVertex out[3]) {
      for (int i = 0; i < 3; i++) {
        out[i] = s.v[i];
        out[i].x = static_cast<std::int16_t>(out[i].x + ox);
        out[i].y = static_cast<std::int16_t>(out[i].y + oy);
      }
    };
    // The closures outlive this function, so the helper and the fill are captured by value.
    const auto tri = [moved](auto fill) {
      return [moved, fill](const Shape& s, int ox, int oy) {
        RasterVertex v[3];
        moved(s, ox, oy, v);
        fill(&v[0], &v[1], &v[2]);
      };
    };
    const auto sprite = [](auto blit, bool scaled) {
      return [blit, scaled](const Shape& s, int ox, int oy) {
        // The page field is first written as 0, then the page number is put into byte 12 as a
        // single byte, so it has to be below 256.
        std::vector<std::uint8_t> p(SRAST_SPRITEPACKET);
        // The one-to-one blits get 256 whatever the shape's scale is.
        const std::int16_t sc = static_cast<std::int16_t>(scaled ? s.scale : 256);
        SRAST_writesprite(p, {0, 0, static_cast<std::int16_t>(s.v[0].x + ox), static_cast<std::int16_t>(s.v[0].y + oy),
                              static_cast<std::uint8_t>(s.u), static_cast<std::uint8_t>(s.tv),
                              static_cast<std::int16_t>(s.w), static_cast<std::int16_t>(s.h),
                              static_cast<std::int16_t>(s.xoff), static_cast<std::int16_t>(s.yoff), sc, sc});
        // Both pages hold the same picture in their depths.
        p[12] = static_cast<std::uint8_t>(blit.second);
        blit.first(p);
      };
    };
    using Blit = std::pair<void (*)(std::span<const std::uint8_t>), std::uint16_t>;
    // Static, so the lambdas below can use these colours without capturing them and after this
    // function has returned.
    static const std::uint8_t c1[4] = {200, 40, 90, 0}, c2[4] = {10, 250, 30, 0}, c3[4] = {60, 70, 240, 0};
    return {
        {"texturetri8clip", 8, false, tri([this](auto a, auto b, auto c) { SRAST_texturetri8clip(a, b, c, page8_, true); })},
        {"keyedtri8", 8, false, tri([this](auto a, auto b, auto c) { SRAST_keyedtri8(a, b, c, page8_); })},
        {"flattri8", 8, true, tri([](auto a, auto b, auto c) { SRAST_flattri8(a, b, c, 0x42); })},
        {"texturetri16", 16, true, tri([this](auto a, auto b, auto c) { SRAST_texturetri16(a, b, c, page16_); })},
        {"keyedtri16", 16, true, tri([this](auto a, auto b, auto c) { SRAST_keyedtri16(a, b, c, page16_); })},
        {"shadowtri16", 16, true, tri([this](auto a, auto b, auto c) { SRAST_shadowtri16(a, b, c, page16_); })},
        {"flattri16", 16, true, tri([](auto a, auto b, auto c) { SRAST_flattri16(a, b, c, c1); })},
        {"gouraudtri16", 16, true, [moved](const Shape& s, int ox, int oy) {
           RasterVertex v[3];
           moved(s, ox, oy, v);
           SRAST_gouraudtri16(&v[0], &v[1], &v[2], c1, c2, c3);
         }},
        {"line8", 8, false, [](const Shape& s, int ox, int oy) {
           const RasterPoint16 a{static_cast<std::int16_t>(s.v[0].x + ox), static_cast<std::int16_t>(s.v[0].y + oy)};
           const RasterPoint16 b{static_cast<std::int16_t>(s.v[1].x + ox), static_cast<std::int16_t>(s.v[1].y + oy)};
           SRAST_line8(&a, &b, 0x33);
         }},
        {"line16", 16, true, [](const Shape& s, int ox, int oy) {
           const RasterPoint32 a{s.v[0].x + ox, s.v[0].y + oy}, b{s.v[1].x + ox, s.v[1].y + oy};
           SRAST_line16(&a, &b, 0x00FF8040);
         }},
        {"sprite8", 8, false, sprite(Blit{SRAST_sprite8, page8_}, false)},
        {"keyedsprite8", 8, false, sprite(Blit{SRAST_keyedsprite8, page8_}, false)},
        {"scaledsprite8", 8, false, sprite(Blit{SRAST_scaledsprite8, page8_}, true)},
        {"keyedscaledsprite8", 8, false, sprite(Blit{SRAST_keyedscaledsprite8, page8_}, true)},
        {"sprite16", 16, true, sprite(Blit{SRAST_sprite16, page16_}, false)},
        {"keyedsprite16", 16, true, sprite(Blit{SRAST_keyedsprite16, page16_}, false)},
        {"scaledsprite16", 16, false, sprite(Blit{SRAST_scaledsprite16, page16_}, true)},
        {"keyedscaledsprite16", 16, false, sprite(Blit{SRAST_keyedscaledsprite16, page16_}, true)},
        {"flatrect16", 16, true, [](const Shape& s, int ox, int oy) {
           const RasterPoint16 p0{static_cast<std::int16_t>(s.v[0].x + ox), static_cast<std::int16_t>(s.v[0].y + oy)};
           // Only the right x is moved here and only the bottom y in the next point. The other
           // coordinates stay 0, so a fill that used them would differ between the two targets.
           const RasterPoint16 p1{static_cast<std::int16_t>(s.v[0].x + ox + s.w), 0};
           const RasterPoint16 p2{0, static_cast<std::int16_t>(s.v[0].y + oy + s.h)};
           SRAST_flatrect16(&p0, &p1, &p2, &p0, 0x00123456);
         }},
    };
  }
  std::uint16_t key_ = 0, page8_ = 0, page16_ = 0;
};

// Drawn into a small target, partly or wholly outside it, each fill shows
// what it draws into a larger target around it, cut by the clip rectangle,
// and never writes outside the target.
TEST_F(SrastClipping, EveryFillShowsTheUnclippedPictureCutByTheClipRectangle) {
  // O is the margin round the target. The leftmost x of -24 lands at 16 in the large canvas and
  // the topmost y of -20 at 20, so positions start inside it. Large sprites may overrun its right
  // or bottom edge, but that is beyond the compared window, columns 40 to 71 and rows 40 to 63.
  constexpr int W = 32, H = 24, O = 40;
  std::mt19937 rng(8585);
  std::uniform_int_distribution<int> xs(-24, W + 23), ys(-20, H + 19), tex(0, 200), size(0, 40), off(-8, 8);
  const int scales[] = {128, 200, 256, 300, 512};
  for (const Fill& f : fills()) {
    SCOPED_TRACE(f.name);
    // A non-zero ground makes a stray write of 0 visible too.
    const std::uint32_t ground = f.depth == 8 ? 0x11 : 0x7BEF;
    for (const bool view : {false, true}) {
      if (view && !f.toview) continue;
      SCOPED_TRACE(view ? "view at (3, 2)" : "view over the whole target");
      for (int i = 0; i < 150; i++) {
        Shape s;
        for (auto& v : s.v) v = vtx(xs(rng), ys(rng), tex(rng), tex(rng));
        // Gives 0 to 50, so with a size of at most 40 the source ends by 90, well inside a
        // 256-wide page, and is not refused for leaving it.
        s.u = tex(rng) / 4;
        s.tv = tex(rng) / 4;
        s.w = size(rng);
        s.h = size(rng);
        s.xoff = off(rng);
        s.yoff = off(rng);
        s.scale = scales[tex(rng) % 5];
        Canvas big(W + 2 * O, H + 2 * O, f.depth);
        big.fill(ground);
        big.bind();
        f.draw(s, O, O);
        Canvas small(W, H, f.depth);
        small.fill(ground);
        small.bind();
        // The right and bottom limits are exclusive, as in the check below: the offset view covers
        // columns 3 to 28 and rows 2 to 21.
        const int cl = view ? 3 : 0, ct = view ? 2 : 0, cr = view ? W - 3 : W, cb = view ? H - 2 : H;
        SRAST_setclip(cl, ct, cr, cb);
        f.draw(s, 0, 0);
        ASSERT_TRUE(small.guardintact()) << "shape " << i;
        for (int y = 0; y < H; y++)
          for (int x = 0; x < W; x++) {
            const bool in = x >= cl && x < cr && y >= ct && y < cb;
            // Inside the view a pixel must equal the one 40 further along and down in the large
            // canvas. Outside it the ground must be untouched, even though those pixels belong to
            // the target.
            ASSERT_EQ(small.at(x, y), in ? big.at(x + O, y + O) : ground) << "shape " << i << " pixel " << x << "," << y;
          }
      }
    }
  }
}

}  // namespace
