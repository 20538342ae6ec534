/*
 * Pushes triangles and lines in screen coordinates through the batch renderer and checks the
 * "draw" records it leaves in the recorder. A test sets viewport and render flags first, fills the
 * vertices between REND_beginbatch and REND_commitbatch, and calls REND_flush before it reads any
 * record. Clipped output is compared with a separate polygon clipper written here, so the expected
 * areas do not come from the code under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/hardware.h"
#include "tests/support/render_fixture.h"

namespace {

struct P {
  float x, y;
};

// Depth and rhw agree: 1 / rhw is 300, and 300 / 30000 gives the sz of 0.01.
Vertex at(float x, float y, std::uint32_t colour = 0xFF808080u) {
  Vertex v{};
  v.sx = x;
  v.sy = y;
  v.sz = 0.01f;
  v.rhw = 1.0f / 300.0f;
  v.colour = colour;
  return v;
}

void triangle(P a, P b, P c) {
  Vertex* w = REND_beginbatch(BATCH_TRIANGLE);
  w[0] = at(a.x, a.y);
  w[1] = at(b.x, b.y);
  w[2] = at(c.x, c.y);
  REND_commitbatch();
}

// Takes the vertices three at a time; writing i + 2 < size() instead of subtracting keeps an empty
// list from wrapping around.
std::vector<std::vector<P>> drawntriangles() {
  std::vector<std::vector<P>> out;
  for (const auto& c : rectest::recorder().of("draw"))
    for (std::size_t i = 0; i + 2 < c.vertices.size(); i += 3)
      out.push_back({{c.vertices[i].sx, c.vertices[i].sy},
                     {c.vertices[i + 1].sx, c.vertices[i + 1].sy},
                     {c.vertices[i + 2].sx, c.vertices[i + 2].sy}});
  return out;
}

// Sums the cross products around the outline; fabs makes the winding irrelevant. For (120,120),
// (180,130), (150,190) the sum is 3900, so the area is 1950.
float area(const std::vector<P>& poly) {
  float a = 0;
  for (std::size_t i = 0; i < poly.size(); i++) {
    const P& p = poly[i];
    const P& q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) * 0.5f;
}

// The area of a triangle inside a rectangle, clipped the textbook way.
float clippedarea(std::vector<P> poly, float l, float t, float r, float b) {
  // Cuts the polygon along one edge, adding a crossing point wherever the outline changes sides.
  // cross runs only for two points on different sides, so its divisor is not zero. An empty
  // polygon skips the loop, and with it the modulo by zero.
  auto clip = [&](auto inside, auto cross) {
    std::vector<P> out;
    for (std::size_t i = 0; i < poly.size(); i++) {
      const P cur = poly[i], prev = poly[(i + poly.size() - 1) % poly.size()];
      if (inside(cur)) {
        if (!inside(prev)) out.push_back(cross(prev, cur));
        out.push_back(cur);
      } else if (inside(prev)) {
        out.push_back(cross(prev, cur));
      }
    }
    poly = out;
  };
  auto atx = [](float x) {
    return [x](P p, P q) { return P{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
  };
  auto aty = [](float y) {
    return [y](P p, P q) { return P{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
  };
  clip([&](P p) { return p.x >= l; }, atx(l));
  clip([&](P p) { return p.x <= r; }, atx(r));
  clip([&](P p) { return p.y >= t; }, aty(t));
  clip([&](P p) { return p.y <= b; }, aty(b));
  return poly.size() < 3 ? 0.0f : area(poly);
}

class Batching : public RenderFrontTest {};

struct ClipCase {
  const char* name;
  P a, b, c;
  std::size_t triangles;  // drawn after clipping
};

TEST_F(Batching, ClippingKeepsExactlyThePartInsideTheViewport) {
  // A convex outline of n points makes n - 2 triangles. In "crossing left and top" the first side
  // runs through the corner (100,100), which cutting left and then top yields twice: five points,
  // hence 3 triangles, one of them without area.
  const ClipCase cases[] = {
      {"two vertices left", {50, 150}, {60, 180}, {150, 150}, 1},
      {"one vertex left", {50, 150}, {150, 120}, {160, 180}, 2},
      {"wholly left", {10, 150}, {60, 180}, {40, 110}, 0},
      {"crossing left and top", {50, 50}, {150, 150}, {180, 120}, 3},
      {"wholly inside", {120, 120}, {180, 130}, {150, 190}, 1},
  };
  for (const ClipCase& k : cases) {
    SCOPED_TRACE(k.name);
    rec().clear();
    REND_setviewport(100, 100, 200, 200);
    REND_setrenderflag(1, 1);
    triangle(k.a, k.b, k.c);
    REND_flush();
    const auto tris = drawntriangles();
    EXPECT_EQ(tris.size(), k.triangles);
    float sum = 0;
    for (const auto& t : tris) {
      sum += area(t);
      for (const P& p : t) {
        EXPECT_GE(p.x, 100 - 1e-3f);
        EXPECT_LE(p.x, 200 + 1e-3f);
        EXPECT_GE(p.y, 100 - 1e-3f);
        EXPECT_LE(p.y, 200 + 1e-3f);
      }
    }
    // The bounds above would miss a lost piece; the summed area catches it.
    EXPECT_NEAR(sum, clippedarea({k.a, k.b, k.c}, 100, 100, 200, 200), 0.01f);
  }
}

TEST_F(Batching, ACulledTriangleShrinksTheBatchAndLeavesNoHole) {
  REND_setviewport(100, 100, 200, 200);
  REND_setrenderflag(1, 1);
  triangle({120, 120}, {180, 120}, {150, 180});
  triangle({10, 10}, {20, 10}, {10, 20});        // outside: culled
  triangle({50, 150}, {150, 120}, {160, 180});   // split in two
  triangle({130, 130}, {170, 130}, {150, 170});
  REND_flush();
  const auto draws = rec().of("draw");
  // One draw must hold 1 + 0 + 2 + 1 = 4 triangles. Culled vertices left behind, at x 10 to 20,
  // would fail the check on sx.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].a, 4u);
  for (const Vertex& v : draws[0].vertices) EXPECT_GE(v.sx, 100 - 1e-3f);
}

TEST_F(Batching, ClipPointsInterpolateColourDownAndTexturesInPerspective) {
  REND_setviewport(100, 0, 640, 480);
  REND_setrenderflag(1, 1);
  Vertex* w = REND_beginbatch(BATCH_TRIANGLE);
  w[0] = at(0, 100, 0xFF000000u);
  w[1] = at(200, 100, 0xFF0000FFu);
  w[2] = at(200, 300, 0xFF0000FFu);
  // The side from x 0 to 200 is cut halfway, at x 100. There rhw is (1 + 0.25) / 2 = 0.625 and tu
  // is 1 / 0.625 = 1.6, where plain linear mixing would give 4.
  w[0].rhw = 1.0f;
  w[0].tu = 0;
  w[1].rhw = 0.25f;
  w[1].tu = 8;
  REND_commitbatch();
  REND_flush();
  const auto draws = rec().of("draw");
  ASSERT_EQ(draws.size(), 1u);
  const Vertex* clipped = nullptr;
  for (const Vertex& v : draws[0].vertices)
    if (std::fabs(v.sx - 100) < 1e-3f && std::fabs(v.sy - 100) < 1e-3f) clipped = &v;
  ASSERT_NE(clipped, nullptr);
  EXPECT_EQ(clipped->colour & 0xFF, 127u);  // 127.5 rounded down
  EXPECT_FLOAT_EQ(clipped->rhw, 0.625f);
  EXPECT_FLOAT_EQ(clipped->tu, (0.5f * 0 * 1.0f + 0.5f * 8 * 0.25f) / 0.625f);
  EXPECT_FLOAT_EQ(clipped->sz, (1.0f / 0.625f) / 30000.0f);
}

TEST_F(Batching, FullScreenViewportIsWidenedByTwoPixels) {
  REND_setviewport(0, 0, 640, 480);
  float v[4];
  REND_getviewport(v);
  EXPECT_FLOAT_EQ(v[0], -2);
  EXPECT_FLOAT_EQ(v[1], -2);
  EXPECT_FLOAT_EQ(v[2], 642);
  EXPECT_FLOAT_EQ(v[3], 482);
  REND_setrenderflag(1, 1);
  triangle({-1.5f, 10}, {641.5f, 10}, {320, 481.5f});  // within the band: untouched
  REND_flush();
  ASSERT_EQ(drawntriangles().size(), 1u);
  EXPECT_FLOAT_EQ(drawntriangles()[0][0].x, -1.5f);
  rec().clear();
  // x = -3 lies beyond the widened edge at -2, so one corner is cut off and the remaining
  // four-sided shape takes two triangles.
  triangle({-3, 10}, {100, 10}, {50, 50});
  REND_flush();
  EXPECT_EQ(drawntriangles().size(), 2u);
  REND_setviewport(0, 0, 320, 240);
  REND_getviewport(v);
  EXPECT_FLOAT_EQ(v[0], 0);
  EXPECT_FLOAT_EQ(v[2], 320);
}

TEST_F(Batching, TestBoxSwitchesClippingOnlyWhenItReachesOut) {
  REND_setviewport(100, 100, 200, 200);
  EXPECT_EQ(REND_testbbox(110, 110, 190, 190), 0);
  EXPECT_EQ(renderflags & 1, 0u);
  // 201 passes the right edge by one, which is enough to return 1 and set bit 0.
  EXPECT_EQ(REND_testbbox(110, 110, 201, 190), 1);
  EXPECT_EQ(renderflags & 1, 1u);
}

TEST_F(Batching, LinesBecomeThinRectanglesAndEmptyLinesVanish) {
  REND_setrenderflag(1, 0);
  Vertex* w = REND_beginbatch(BATCH_LINE);
  w[0] = at(0, 0);
  w[1] = at(10, 0);
  REND_commitbatch();
  w = REND_beginbatch(BATCH_LINE);
  w[0] = at(5, 5);
  w[1] = at(5, 5);
  REND_commitbatch();
  REND_flush();
  const auto tris = drawntriangles();
  ASSERT_EQ(tris.size(), 2u);
  // 0.4 times the square root of 2: how far each corner lies from its end point, both along the
  // line and across it. The second line has no length and adds no triangles.
  const float c = 0.5656854f;
  // (q0, q1, q2) and (q3, q0, q2)
  EXPECT_NEAR(tris[0][0].x, -c, 1e-5);
  EXPECT_NEAR(tris[0][0].y, -c, 1e-5);
  EXPECT_NEAR(tris[0][1].x, 10 + c, 1e-5);
  EXPECT_NEAR(tris[0][1].y, -c, 1e-5);
  EXPECT_NEAR(tris[0][2].x, 10 + c, 1e-5);
  EXPECT_NEAR(tris[0][2].y, c, 1e-5);
  EXPECT_NEAR(tris[1][0].x, -c, 1e-5);
  EXPECT_NEAR(tris[1][0].y, c, 1e-5);
}

TEST_F(Batching, EqualStatesShareAPageAcrossOtherPrimitives) {
  REND_setrenderflag(1, 0);
  REND_setstate(ST_CULL, 0);
  triangle({10, 10}, {20, 10}, {10, 20});
  REND_setstate(ST_CULL, 1);
  triangle({30, 10}, {40, 10}, {30, 20});
  REND_setstate(ST_CULL, 0);
  triangle({50, 10}, {60, 10}, {50, 20});
  REND_flush();
  const auto draws = rec().of("draw");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].a + draws[1].a, 3u);
  // The first and third triangles have equal states and share a draw, although another state came
  // between them. Which draw comes first is left open.
  EXPECT_TRUE(draws[0].a == 2 || draws[1].a == 2);
}

TEST_F(Batching, WithoutFrameFlagPagesAreEmptiedButNothingIsDrawn) {
  frameflag = 0;
  triangle({10, 10}, {20, 10}, {10, 20});
  REND_flush();
  frameflag = 1;
  // Flushing again with the flag set shows that the first flush discarded the triangle instead of
  // keeping it for later.
  REND_flush();
  EXPECT_EQ(rec().count("draw"), 0);
}

TEST_F(Batching, WhenEveryPageIsFullTheFullestIsDrawnAndReused) {
  REND_setrenderflag(1, 0);
  // Each state change takes a new page; 40 different states need reuse.
  for (int i = 0; i < 40; i++) {
    REND_setstate(ST_ZBIAS, static_cast<std::uint32_t>(i));
    for (int k = 0; k < 5; k++) triangle({10, 10}, {20, 10}, {10, 20});
  }
  REND_flush();
  int triangles = 0;
  // Pages may be drawn in the middle of the loop, so only the total counts: 40 states of 5
  // triangles, none lost or drawn twice.
  for (const auto& d : rec().of("draw")) triangles += static_cast<int>(d.a);
  EXPECT_EQ(triangles, 200);
}

}  // namespace
