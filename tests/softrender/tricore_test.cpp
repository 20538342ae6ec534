// The triangle core: coverage, rejection, clipping, pre-stepping, the
// inset, the refusals, and each mode's pixels in 8 and 16 bits.
#include <cmath>

#include "tests/softrender/core_fixture.h"

namespace {

using srtest::Canvas;
using srtest::vtx;

class TriCore : public srtest::CoreTest {};

// Whether the exact edges of triangle (a, b, c) cover pixel (col, row)
// by the core's rule; `margin` reports how close the pixel's column lies
// to an edge, so that rounding of the steps may go either way there.
bool tc_covered(const RasterVertex* t[3], int col, int row, double* margin) {
  const RasterVertex *top = t[0], *mid = t[1], *bot = t[2];
  *margin = 1e9;
  if (row < std::ceil(top->y) || row >= std::ceil(bot->y)) return false;
  auto at = [&](const RasterVertex* p, const RasterVertex* q) {
    return p->x + (q->x - p->x) * static_cast<double>(row - p->y) / (q->y - p->y);
  };
  const double xlong = at(top, bot);
  const double xshort = row < mid->y ? at(top, mid) : at(mid, bot);
  const double l = std::min(xlong, xshort), r = std::max(xlong, xshort);
  *margin = std::min(std::fabs(col - l), std::fabs(col - r));
  return l <= col && col < r;
}

TEST_F(TriCore, SeededTrianglesCoverExactlyThePixelsBetweenTheirEdges) {
  const std::uint16_t page = srtest::addpage8([](int, int) { return 7; });
  std::mt19937 rng(86);
  std::uniform_int_distribution<int> xs(-24, 88), ys(-20, 68);
  int drawn = 0;
  for (int n = 0; n < 400; n++) {
    Canvas cv(64, 48, 8);
    cv.bind();
    RasterVertex v[3] = {vtx(xs(rng), ys(rng)), vtx(xs(rng), ys(rng)), vtx(xs(rng), ys(rng))};
    tri(v[0], v[1], v[2], page, 0, 0);
    const RasterVertex* s[3] = {&v[0], &v[1], &v[2]};
    std::sort(s, s + 3, [](const RasterVertex* a, const RasterVertex* b) { return a->y < b->y; });
    const bool flat = s[0]->y == s[2]->y;
    const long area = (long{s[1]->x} - s[0]->x) * (s[2]->y - s[0]->y) - (long{s[2]->x} - s[0]->x) * (s[1]->y - s[0]->y);
    for (int y = 0; y < 48; y++)
      for (int x = 0; x < 64; x++) {
        double margin = 0;
        const bool want = !flat && area != 0 && tc_covered(s, x, y, &margin);
        if (margin < 1.0 / 256) continue;
        ASSERT_EQ(cv.at(x, y) == 7, want) << "triangle " << n << " pixel " << x << "," << y;
        drawn += want;
      }
    ASSERT_TRUE(cv.guardintact()) << n;
  }
  EXPECT_GT(drawn, 10000);
}

struct TcRejectCase {
  const char* name;
  RasterVertex v[3];
  bool draws;
};

TEST_F(TriCore, RejectsOnlyWhatCannotShow) {
  const TcRejectCase cases[] = {
      {"all three y equal", {vtx(1, 5), vtx(30, 5), vtx(50, 5)}, false},
      {"bottom above row 0", {vtx(1, -30), vtx(30, -20), vtx(10, -1)}, false},
      {"top at the height", {vtx(1, 48), vtx(30, 60), vtx(10, 50)}, false},
      {"all left of column 0", {vtx(-10, 0), vtx(-1, 40), vtx(-30, 20)}, false},
      {"all at or right of the width", {vtx(64, 0), vtx(90, 40), vtx(70, 20)}, false},
      {"corners on one line", {vtx(0, 0), vtx(10, 10), vtx(20, 20)}, false},
      // Vertices beyond both sides cover the screen and are drawn clipped.
      {"beyond both sides", {vtx(-100, -10), vtx(200, -10), vtx(32, 100)}, true},
  };
  const std::uint16_t page = srtest::addpage8([](int, int) { return 9; });
  for (const TcRejectCase& c : cases) {
    Canvas cv(64, 48, 8);
    cv.bind();
    tri(c.v[0], c.v[1], c.v[2], page, 0, 0);
    int count = 0;
    for (std::uint32_t p : cv.pixels(0, 0, 64, 48)) count += p == 9;
    EXPECT_EQ(count > 0, c.draws) << c.name;
    if (c.draws) {
      EXPECT_EQ(count, 64 * 48) << c.name;
    }
    EXPECT_TRUE(cv.guardintact()) << c.name;
  }
}

TEST_F(TriCore, FlatTopStartsAtOnceWithBothLowerEdges) {
  const std::uint16_t page = srtest::addpage8([](int, int) { return 3; });
  Canvas cv(64, 48, 8);
  cv.bind();
  // Middle vertex right of the top one, the bottom far to the right and
  // close: the long edge is the left one.
  tri(vtx(0, 0), vtx(1, 0), vtx(60, 10), page, 0, 0);
  EXPECT_EQ(rastresult, RastResult::drawn);
  int count = 0;
  for (std::uint32_t p : cv.pixels(0, 0, 64, 48)) count += p == 3;
  EXPECT_GT(count, 0);
  // Row 5: from x = 30 (long edge) to 30.5 (short edge): one pixel, column 30 ... no
  // column left of the long edge.
  EXPECT_EQ(cv.at(30, 5), 3u);
  EXPECT_EQ(cv.at(29, 5), 0u);
  EXPECT_EQ(cv.at(31, 5), 0u);
}

TEST_F(TriCore, ATriangleAboveRow0StartsThereWithItsTextureAdvanced) {
  // u = x, v = y + 20 over the triangle.
  const std::uint16_t page = srtest::addpage8([](int u, int v) { return (u + 3 * v) & 0xFF; });
  Canvas cv(64, 48, 8);
  cv.bind();
  tri(vtx(0, -20, 0, 0), vtx(60, -20, 60, 0), vtx(0, 40, 0, 60), page, 0, 0);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++) EXPECT_EQ(cv.at(x, y), static_cast<std::uint32_t>((x + 3 * (y + 20)) & 0xFF)) << x << "," << y;
  // Ending below the frame buffer: the last row is drawn, nothing past it.
  Canvas low(64, 48, 8);
  low.bind();
  tri(vtx(0, 10, 0, 0), vtx(60, 10, 60, 0), vtx(0, 100, 0, 90), page, 0, 0);
  EXPECT_NE(low.at(1, 47), 0u);
  EXPECT_TRUE(low.guardintact());
}

TEST_F(TriCore, InsetMovesTheSmallestAndLargestCoordinatesInward) {
  const std::uint16_t page = srtest::addpage8([](int, int) { return 1; });
  Canvas cv(64, 48, 8);
  cv.bind();
  tri(vtx(0, 0, 10, 5), vtx(20, 0, 10, 5), vtx(0, 20, 20, 5), page, 0, 0x10);
  EXPECT_EQ(rastsetup[0].u, 10 * 65536 + 0x1000);
  EXPECT_EQ(rastsetup[1].u, 10 * 65536 + 0x1000);
  EXPECT_EQ(rastsetup[2].u, 20 * 65536 + 0xF000);
  for (int i = 0; i < 3; i++) EXPECT_EQ(rastsetup[i].v, 6 * 65536) << i;
}

TEST_F(TriCore, TheClipBitSetForOneTriangleStaysForTheNext) {
  const std::uint16_t page = srtest::addpage8([](int, int) { return 1; });
  Canvas cv(64, 48, 8);
  cv.bind();
  tri(vtx(-5, 0), vtx(20, 0), vtx(0, 20), page, 0, 0);
  EXPECT_EQ(rasterflags & 4, 4);
  RasterVertex a = vtx(2, 2), b = vtx(10, 2), c = vtx(2, 10);
  RASM_rastertriangle(&a, &b, &c, page);
  EXPECT_EQ(rasterflags & 4, 4);
}

TEST_F(TriCore, RefusesWhatNoRoutineOrTableCanDraw) {
  const std::uint16_t page = srtest::addpage8([](int, int) { return 1; });
  Canvas cv(32, 16, 16);
  cv.bind();
  struct {
    int mode, flags;
    RastResult result;
  } const cases[] = {
      {4, 0, RastResult::noroutine},  // mode 4 needs a 16-bit frame buffer
      {4, 8 | 2, RastResult::noroutine},
      {5, 8, RastResult::noroutine},
      {4, 8, RastResult::drawn},
  };
  for (const auto& c : cases) {
    tri(vtx(0, 0), vtx(20, 0), vtx(0, 12), page, c.mode, c.flags);
    EXPECT_EQ(rastresult, c.result) << c.mode << " " << c.flags;
  }
  // 16-bit routines never write into an 8-bit frame buffer.
  Canvas small(32, 16, 8);
  small.bind();
  tri(vtx(0, 0), vtx(20, 0), vtx(0, 12), page, 2, 8);
  EXPECT_EQ(rastresult, RastResult::refused);
  EXPECT_TRUE(small.guardintact());
  // Taller than the row table.
  std::vector<std::uint8_t> tall(4 * 2401);
  SRAST_settarget(tall.data(), 4, 4, 2401, 8);
  tri(vtx(0, 0), vtx(3, 0), vtx(0, 3), page, 0, 0);
  EXPECT_EQ(rastresult, RastResult::refused);
}

TEST_F(TriCore, ThePerTriangleValuesReachTheRoutines) {
  const std::uint16_t page = srtest::addpage8([](int, int) { return 1; });
  Canvas cv(64, 48, 16);
  cv.bind();
  // u falls by half a texel per pixel: the step is 0xFF with 0x80000000.
  tri(vtx(0, 0, 20, 0), vtx(40, 0, 0, 0), vtx(0, 40, 20, 40), page, 4, 8);
  EXPECT_EQ(spanparams.dudxint, 0xFF);
  EXPECT_EQ(spanparams.dudxfrac, 0x80000000u);
  EXPECT_EQ(spanparams.dvdxint, 0);
  EXPECT_EQ(spanparams.dvdxfrac, 0u);
  // The 5-6-5 screen's channels: blue moved up 3, green down 3, red down 8.
  EXPECT_EQ(spanparams.mask[0], 0xF8u);
  EXPECT_EQ(spanparams.mask[1], 0xFCu);
  EXPECT_EQ(spanparams.mask[2], 0xF8u);
  EXPECT_EQ(spanparams.shift[0], 3);
  EXPECT_EQ(spanparams.shift[1], 3);
  EXPECT_EQ(spanparams.shift[2], 8);
}

// Each mode on a small page of one texel value.
TEST_F(TriCore, EachModeWritesItsTablesValue) {
  std::vector<std::uint8_t> shade(32 * 256 * 3), remap(16 * 32), transl(256 * 32), channels(32 * 256);
  for (int l = 0; l < 32; l++)
    for (int t = 0; t < 256; t++)
      for (int k = 0; k < 3; k++) shade[static_cast<std::size_t>((l * 256 + t) * 3 + k)] = static_cast<std::uint8_t>(l + 100 * k);
  for (int r = 0; r < 16; r++)
    for (int t = 0; t < 32; t++) remap[static_cast<std::size_t>(r * 32 + t)] = static_cast<std::uint8_t>((r + t) & 31);
  for (int d = 0; d < 256; d++)
    for (int r = 0; r < 32; r++) transl[static_cast<std::size_t>(d * 32 + r)] = static_cast<std::uint8_t>(d ^ r);
  for (int r = 0; r < 32; r++)
    for (int c = 0; c < 256; c++) channels[static_cast<std::size_t>(r * 256 + c)] = static_cast<std::uint8_t>(c * r / 31);
  ASSERT_TRUE(RASM_settables(shade, remap, transl, channels));
  EXPECT_FALSE(RASM_settables(std::vector<std::uint8_t>(5), {}, {}, {}));
  for (int i = 0; i < 256; i++) {
    palettecolours[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i);
    palettecolours[static_cast<std::size_t>(3 * i + 1)] = 0;
    palettecolours[static_cast<std::size_t>(3 * i + 2)] = 0;
  }
  const std::uint16_t page = srtest::addpage8([](int, int) { return 5; });
  rastershadelevel = 12;
  rasterremaprow = 3;
  struct {
    int mode, depth;
    std::uint32_t before, after;
  } const cases[] = {
      {0, 8, 0, 5},
      {1, 8, 40, 40 ^ 8},  // remap row 3, texel 5: level 8; 40 under level 8
      {2, 8, 0, 12},
      {3, 8, 0, 16},  // the narrow vertices' shade 16 is the level
      {0, 16, 0, winPixelFromRgb(5)},
      {2, 16, 0, winPixelFromRgb(12)},
      {3, 16, 0, winPixelFromRgb(16)},
      {1, 16, 0xFFFF, winPixelFromRgb(0xFFFFFF) == 0xFFFF ? 0x4208u : 0u},  // each channel c x 8 / 31
      {4, 16, 0, 0x0020},  // +5 on every channel of black: only green's six bits keep it
  };
  for (const auto& c : cases) {
    Canvas cv(24, 16, c.depth);
    cv.fill(c.before);
    cv.bind();
    RasterVertex a = vtx(0, 0), b = vtx(24, 0), d = vtx(0, 16);
    a.shade = b.shade = d.shade = 16;
    tri(a, b, d, page, c.mode, c.depth == 16 ? 8 : 0);
    EXPECT_EQ(cv.at(2, 2), c.after) << "mode " << c.mode << " depth " << c.depth;
    EXPECT_TRUE(cv.guardintact());
  }
}

}  // namespace
