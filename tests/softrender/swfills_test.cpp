// The software program's own fills: shaded lines, 8-bit shaded and shadow
// triangles and the rectangle fills, case by case.
#include <algorithm>
#include <memory>
#include <vector>

#include "render/images/palette.h"
#include "softrender/rects.h"
#include "softrender/shadelines.h"
#include "softrender/swcolour.h"
#include "softrender/swrects.h"
#include "softrender/swtri8.h"
#include "tests/softrender/raster_fixture.h"

namespace {

using srtest::Canvas;
using srtest::vtx;

// A colour table whose index of a grey level g (0-15) is g x 17, and shade
// rows that are recognisable: row L maps p to (p + L) & 0xFF, except the
// identity row 16.
class SwFills : public srtest::RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    savedshades_ = std::make_unique<ShadeTables>(shadetables);
    for (std::uint32_t i = 0; i < 4096; i++) PAL_colourindex[i] = static_cast<std::uint8_t>(i & 0xFF);
    for (int l = 0; l < PAL_LEVELS; l++)
      for (int p = 0; p < 256; p++) shadetables.index[l][p] = static_cast<std::uint8_t>(l == 16 ? p : (p + l) & 0xFF);
  }
  void TearDown() override {
    shadetables = *savedshades_;
    SWV_resetrgb444();
    RasterTest::TearDown();
  }

 private:
  std::unique_ptr<ShadeTables> savedshades_;
};

ShadedLineRecord swf_line(int x0, int y0, int x1, int y1, std::uint8_t from, std::uint8_t to) {
  ShadedLineRecord l;
  l.x0 = static_cast<std::int16_t>(x0);
  l.y0 = static_cast<std::int16_t>(y0);
  l.x1 = static_cast<std::int16_t>(x1);
  l.y1 = static_cast<std::int16_t>(y1);
  std::fill(l.first, l.first + 3, from);
  std::fill(l.second, l.second + 3, to);
  return l;
}

TEST_F(SwFills, ShadedLines) {
  // Equal colours give a flat line.
  {
    Canvas cv(16, 4, 8);
    cv.bind();
    const ShadedLineRecord l = swf_line(0, 0, 9, 0, 0x80, 0x80);
    SWR_gouraudline8(&l);
    for (int x = 0; x < 9; x++) EXPECT_EQ(cv.at(x, 0), 8u * 17) << x;
    EXPECT_EQ(cv.at(9, 0), 0u) << "the far end is never written";
  }
  // Black to white over n = 16 pixels: the last of the 15 written columns
  // is (n - 2) steps on (the first is written twice), each step 255 x 4096.
  {
    Canvas cv(20, 4, 16);
    cv.bind();
    const ShadedLineRecord l = swf_line(0, 1, 15, 1, 0, 255);
    SWR_gouraudline16(&l);
    const std::int32_t step = 255 * (65536 / 16);
    // Column 0 is written twice (levels 0 and 1 step); column k holds
    // k + 1 steps.
    for (int k = 0; k < 15; k++) {
      const std::uint32_t level = static_cast<std::uint32_t>((step * (k + 1)) >> 16);
      EXPECT_EQ(cv.at(k, 1), SRAST_packrgb16(level, level, level)) << k;
    }
    EXPECT_LT((step * 15) >> 16, 255) << "n - 1 steps end short of white";
  }
  // A line with one end outside: 8-bit and 16-bit both draw the visible
  // part only.
  for (const int depth : {8, 16}) {
    SCOPED_TRACE(depth);
    Canvas cv(8, 4, depth);
    cv.bind();
    const ShadedLineRecord l = swf_line(2, 2, 10, 2, 0xFF, 0xFF);
    SWR_gouraudline(&l);
    for (int x = 2; x < 8; x++) EXPECT_NE(cv.at(x, 2), 0u) << x;
    EXPECT_EQ(cv.at(1, 2), 0u);
    EXPECT_TRUE(cv.guardintact());
  }
  // A line starting at column 0, row 0 draws its first pixel there.
  {
    Canvas cv(8, 8, 8);
    cv.bind();
    const ShadedLineRecord l = swf_line(0, 0, 0, 5, 0xFF, 0xFF);
    SWR_gouraudline8(&l);
    EXPECT_EQ(cv.at(0, 0), 0xFFu);
  }
}

TEST_F(SwFills, GouraudTriangle8) {
  // Three colours that agree in 5 bits per channel: one index everywhere.
  Canvas cv(24, 16, 8);
  cv.bind();
  RasterVertex a = vtx(2, 2), b = vtx(20, 2), c = vtx(10, 14);
  const std::uint8_t c1[4] = {0x80, 0x80, 0x80, 0}, c2[4] = {0x83, 0x84, 0x85, 0};
  SWR_gouraudtri8(&a, &b, &c, c1, c2, c1);
  std::vector<std::uint32_t> seen;
  for (std::uint32_t p : cv.pixels(0, 0, 24, 16))
    if (p && std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], static_cast<std::uint32_t>(SWR_colourindex(0x84, 0x84, 0x84)));
  EXPECT_NE(a.shade, 0) << "the vertices carry their converted colours";

  // A black-to-white ramp goes through the colour table from 8-bit
  // channels: the fast routine and the clipped twin give the same pixels.
  Canvas fast(32, 8, 8), clipped(32, 8, 8);
  const std::uint8_t black[4] = {0, 0, 0, 0}, white[4] = {255, 255, 255, 0};
  for (Canvas* cvp : {&fast, &clipped}) {
    cvp->bind();
    RasterVertex p = vtx(0, 0), q = vtx(31, 0), r = vtx(0, 7);
    if (cvp == &clipped) {
      p = vtx(0, -2);  // same edges' rows inside, but an end outside
      SRAST_setclip(0, 0, 32, 8);
    }
    SWR_gouraudtri8(&p, &q, &r, black, white, black);
  }
  fast.bind();
  // Grey levels only (index g x 17), rising left to right on row 0.
  std::uint32_t last = 0;
  for (int x = 0; x < 20; x++) {
    const std::uint32_t p = fast.at(x, 0);
    EXPECT_EQ(p % 17, 0u) << x;
    EXPECT_GE(p, last) << x;
    last = p;
  }
  EXPECT_TRUE(clipped.guardintact());
}

TEST_F(SwFills, ShadowOverlay) {
  const std::uint16_t zero = srtest::addpage8([](int, int) { return 0; });
  const std::uint16_t full = srtest::addpage8([](int, int) { return 1; });
  struct Case {
    const char* name;
    std::uint16_t page;
    std::uint32_t level;
    int passes;
    std::uint32_t expect;  // the pixel at (8, 6), starting from 50
  };
  const Case cases[] = {
      {"all-zero mask", zero, 3, 1, 50},
      {"level 8 draws nothing", full, 8, 1, 50},
      {"level 3", full, 3, 1, 53},
      {"two overlaps darken twice", full, 3, 2, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas cv(24, 16, 8);
    cv.fill(50);
    cv.bind();
    const RasterVertex a = vtx(0, 0, 0, 0), b = vtx(23, 0, 255, 0), d = vtx(0, 15, 0, 255);
    for (int i = 0; i < c.passes; i++) SWR_filloverlay(&a, &b, &d, c.page, c.level);
    EXPECT_EQ(cv.at(8, 6), c.expect);
    EXPECT_EQ(cv.at(23, 15), 50u) << "outside the triangle";
  }
  // Partly outside: only the pixels inside the frame buffer change.
  Canvas cv(16, 8, 8);
  cv.fill(50);
  cv.bind();
  const RasterVertex a = vtx(-10, -10), b = vtx(40, 4), d = vtx(4, 30);
  SWR_filloverlay(&a, &b, &d, full, 1);
  EXPECT_EQ(cv.at(4, 4), 51u);
  EXPECT_TRUE(cv.guardintact());
}

TEST_F(SwFills, Rectangles) {
  const auto pts = [](int x0, int y0, int x1, int y1) {
    return std::vector<RasterPoint16>{{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0)},
                                      {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y0)},
                                      {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)},
                                      {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y1)}};
  };
  // Halving twice quarters every channel; black stays black.
  for (const bool x555 : {false, true}) {
    SCOPED_TRACE(x555 ? "5-5-5" : "5-6-5");
    usescreen(x555);
    Canvas cv(8, 8, 16);
    cv.bind();
    const std::uint16_t white = SRAST_packrgb16(255, 255, 255);
    cv.fill(white);
    cv.set(0, 0, 0);
    const auto p = pts(0, 0, 8, 8);
    SWR_halverect16(&p[0], &p[1], &p[2], &p[3]);
    SWR_halverect16(&p[0], &p[1], &p[2], &p[3]);
    EXPECT_EQ(cv.at(0, 0), 0u);
    EXPECT_EQ(cv.at(3, 3), static_cast<std::uint32_t>(SWR_halvepixel(SWR_halvepixel(white))));
    EXPECT_EQ(cv.at(3, 3), SRAST_packrgb16(0x3F, x555 ? 0x3F : 0x3C, 0x3F) & (x555 ? 0x7FFF : 0xFFFF));
  }
  // Shade row 16 is the identity; a row-3 rectangle partly left of the clip
  // rectangle darkens only from clipleft on, its right edge unchanged.
  {
    Canvas cv(16, 8, 8);
    cv.fill(50);
    cv.bind();
    const auto p = pts(0, 0, 10, 6);
    SWR_shaderect8(&p[0], &p[1], &p[2], &p[3], 16);
    EXPECT_EQ(cv.pixels(0, 0, 16, 8), std::vector<std::uint32_t>(16 * 8, 50));
    SRAST_setclip(4, 0, 16, 8);
    SWR_shaderect8(&p[0], &p[1], &p[2], &p[3], 0x103);  // low byte only
    EXPECT_EQ(cv.at(3, 2), 50u);
    EXPECT_EQ(cv.at(4, 2), 53u);
    EXPECT_EQ(cv.at(9, 5), 53u);
    EXPECT_EQ(cv.at(10, 2), 50u);
    EXPECT_EQ(cv.at(5, 6), 50u);
    SWR_shaderect8(&p[0], &p[1], &p[2], &p[3], 40);  // no such row
    EXPECT_EQ(cv.at(5, 2), 53u);
  }
  // A rectangle whose bottom lies above the clip rectangle draws nothing.
  {
    Canvas cv(16, 16, 8);
    cv.bind();
    SRAST_setclip(0, 8, 16, 16);
    const auto p = pts(0, 2, 8, 7);
    SWR_flatrect8(&p[0], &p[1], &p[2], &p[3], 0xFFFFFF);
    EXPECT_EQ(cv.pixels(0, 0, 16, 16), std::vector<std::uint32_t>(16 * 16, 0));
  }
  // The flat fill writes one index; the Gouraud fill runs top to bottom.
  {
    Canvas cv(16, 16, 8);
    cv.bind();
    const auto p = pts(1, 1, 9, 9);
    SWR_flatrect8(&p[0], &p[1], &p[2], &p[3], 0x808080);
    EXPECT_EQ(cv.at(1, 1), 8u * 17);
    EXPECT_EQ(cv.at(8, 8), 8u * 17);
    EXPECT_EQ(cv.at(9, 8), 0u);
    const std::uint8_t k[3] = {0, 0, 0}, w[3] = {255, 255, 255};
    const auto q = pts(0, 0, 16, 16);
    SWR_gouraudrect8(&q[0], &q[1], &q[2], &q[3], k, k, w, w);
    EXPECT_EQ(cv.at(5, 0), 0u);
    EXPECT_EQ(cv.at(5, 15), 14u * 17) << "(n - 1) / n of the way";
    // Mirrored: the same rectangle given right to left.
    Canvas m(16, 16, 8);
    m.bind();
    SWR_gouraudrect8(&q[1], &q[0], &q[3], &q[2], k, k, w, w);
    EXPECT_EQ(m.pixels(0, 0, 16, 16), cv.pixels(0, 0, 16, 16));
  }
  // The 8-bit row plan.
  struct Plan {
    std::uintptr_t address;
    std::int32_t n, head, words, tail;
  };
  const Plan plans[] = {{1, 5, 3, 0, 2}, {1, 7, 3, 1, 0}, {0, 9, 0, 2, 1}, {3, 1, 1, 0, 0}, {2, 0, 0, 0, 0}};
  for (const Plan& p : plans) {
    const SwrRowPlan r = SWR_rowplan8(p.address, p.n);
    EXPECT_EQ(r.head, p.head) << p.address << "/" << p.n;
    EXPECT_EQ(r.words, p.words) << p.address << "/" << p.n;
    EXPECT_EQ(r.tail, p.tail) << p.address << "/" << p.n;
  }
}

TEST_F(SwFills, ColourTableFromPalette) {
  std::array<std::uint8_t, 768> pal{};
  // Entry 7 magenta-ish, entry 9 pure blue, the rest black.
  pal[7 * 3] = 0xF0;
  pal[7 * 3 + 2] = 0xF0;
  pal[9 * 3 + 2] = 0xFF;
  SWV_buildrgb444(pal);
  EXPECT_EQ(PAL_colourindex[0xF0F], 7);
  EXPECT_EQ(PAL_colourindex[0x00F], 9);
  EXPECT_EQ(SWR_colourindex(0xF3, 0x05, 0xFA), 7);
}

}  // namespace
