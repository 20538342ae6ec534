// Software drawing of grid objects and textured quads: the off-screen test,
// the subdivision limits and the near-plane cases, counted in triangles.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "render/3d/matrix.h"
#include "render/views.h"
#include "softrender/swgrid.h"
#include "softrender/tricore.h"
#include "tests/softrender/raster_fixture.h"

namespace {

// A 640 x 480 view with projection distance 256: a camera-space point at
// depth 256 lands at (x + 320, y + 240).
class SwGridTest : public srtest::RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    savedview_ = currentview;
    view_ = View{};
    view_.width = 640;
    view_.height = 480;
    view_.projdist = 256;
    currentview = &view_;
    savednear_ = fixednear;
    MDL_swtakedrawn();
    canvas_.bind();
  }
  void TearDown() override {
    currentview = savedview_;
    fixednear = savednear_;
    MDL_swtakedrawn();
    RasterTest::TearDown();
  }
  // A camera-space vertex at depth z (whole units) projected as the
  // projection would.
  static ProjVertex at(int x, int y, int z = 256) {
    ProjVertex v{};
    const std::int32_t p[3] = {x << 16, y << 16, z << 16};
    PROJ_point(p, &v);
    return v;
  }
  // A screen-aligned quad of w x h pixels at (x, y) on the screen.
  static std::array<ProjVertex, 4> quad(int x, int y, int w, int h, int z = 256) {
    return {at(x - 320, y + h - 240, z), at(x + w - 320, y + h - 240, z), at(x + w - 320, y - 240, z),
            at(x - 320, y - 240, z)};
  }

 private:
  View view_{};
  View* savedview_ = nullptr;
  std::int32_t savednear_ = 0;
  srtest::Canvas canvas_{640, 480, 8, 1};
};

TEST_F(SwGridTest, OffscreenMargin) {
  struct Case {
    const char* name;
    int x, y, w, h;
    int off;
  };
  const Case cases[] = {
      {"left beyond the margin", -60, 100, 19, 10, 1},
      {"one vertex inside the margin", -60, 100, 21, 10, 0},
      {"right", 681, 100, 10, 10, 1},
      {"above", 100, -60, 10, 19, 1},
      {"below", 100, 521, 10, 10, 1},
      {"on screen", 100, 100, 10, 10, 0},
  };
  for (const Case& c : cases) {
    const auto q = quad(c.x, c.y, c.w, c.h);
    EXPECT_EQ(MDL_swquadoffscreen(q.data()), c.off) << c.name;
  }
}

TEST_F(SwGridTest, SubdivisionLimits) {
  struct Case {
    const char* name;
    int w, h, level;
    int triangles;
  };
  const Case cases[] = {
      {"179 x 180 whole", 179, 180, 0, 2},
      {"180 x 180 split once", 180, 180, 0, 8},
      {"level 3 still splits", 180, 180, 3, 8},
      {"level 4 drawn whatever its size", 400, 400, 4, 2},
      {"360 x 360 split twice", 360, 360, 0, 32},
  };
  for (const Case& c : cases) {
    const auto q = quad(100, 50, c.w, c.h);
    MDL_swsubdividequad(q.data(), 0, c.level);
    EXPECT_EQ(MDL_swtakedrawn(), c.triangles) << c.name;
  }
  // Wholly off screen: nothing, before any splitting.
  const auto off = quad(-500, 50, 300, 300);
  MDL_swsubdividequad(off.data(), 0, 0);
  EXPECT_EQ(MDL_swtakedrawn(), 0);
}

TEST_F(SwGridTest, NearPlane) {
  // Wholly behind the near plane: nothing.
  const auto behind = quad(100, 100, 50, 50, 100);
  MDL_swdrawquad(behind.data(), 0);
  MDL_swsubdividequad(behind.data(), 0, 0);
  EXPECT_EQ(MDL_swtakedrawn(), 0);
  // One vertex behind: a 5-vertex polygon, three triangles.
  auto q = quad(300, 200, 20, 20);
  q[0] = at(q[0].x >> 16, q[0].y >> 16, 100);
  q[0].x = (300 - 320) << 16;
  MDL_swdrawquad(q.data(), 0);
  EXPECT_EQ(MDL_swtakedrawn(), 3);
}

TEST_F(SwGridTest, Grid) {
  std::vector<std::array<std::int32_t, 3>> pts;
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 4; c++) pts.push_back({(c * 40 - 60) << 16, (r * 40 - 40) << 16, 256 << 16});
  std::vector<ProjVertex> verts(pts.size());
  std::vector<SwGridCell> cells(6);
  for (SwGridCell& cell : cells) cell.texel[0] = 0x00100020;
  SwGrid g;
  g.columns = 4;
  g.rows = 3;
  g.points = std::span<const std::int32_t[3]>(reinterpret_cast<const std::int32_t(*)[3]>(pts.data()), pts.size());
  g.vertices = verts;
  g.cells = cells;
  g.keyed = true;
  ASSERT_TRUE(MAT_pushidentity());
  MDL_swdrawgrid(g);
  MAT_pop();
  EXPECT_EQ(MDL_swtakedrawn(), 12) << "six cells, two triangles each";
  EXPECT_EQ(rasterflags & 0x16, 0x16);
  EXPECT_EQ(verts[5].sx >> 16, 320 - 20);
  // One row: no cells.
  g.rows = 1;
  ASSERT_TRUE(MAT_pushidentity());
  MDL_swdrawgrid(g);
  MAT_pop();
  EXPECT_EQ(MDL_swtakedrawn(), 0);
  // Spans shorter than the sizes: refused.
  g.rows = 4;
  ASSERT_TRUE(MAT_pushidentity());
  MDL_swdrawgrid(g);
  MAT_pop();
  EXPECT_EQ(MDL_swtakedrawn(), 0);
}

}  // namespace
