// The triangle fills' set-up, edges and pixel rules, case by case.
#include <vector>

#include "softrender/flatfill.h"
#include "softrender/texfill.h"
#include "tests/softrender/raster_fixture.h"

namespace {

using srtest::Canvas;
using srtest::vtx;

class SrastTriangles : public srtest::RasterTest {};

// The pixels drawn on each of rows 0..rows-1, as counts.
std::vector<int> tri_rowcounts(Canvas& cv, int rows) {
  std::vector<int> out;
  for (int y = 0; y < rows; y++) {
    int n = 0;
    for (int x = 0; x < cv.width; x++) n += cv.at(x, y) != 0;
    out.push_back(n);
  }
  return out;
}

TEST_F(SrastTriangles, SetUpCases) {
  struct Case {
    const char* name;
    RasterVertex a, b, c;
    std::vector<int> rows;  // pixels on rows 0..
    int firstcol;           // the first column drawn on the top row, -1 none
  };
  const Case cases[] = {
      // Both sides start at once, the two-edge side on its second edge.
      {"flat top", vtx(2, 2), vtx(10, 2), vtx(6, 8), {0, 0, 8, 7, 5, 5, 3, 1, 0, 0}, 2},
      // Ends when the two-edge side's second edge has no rows.
      {"flat bottom", vtx(6, 2), vtx(2, 8), vtx(10, 8), {0, 0, 0, 1, 3, 3, 5, 7, 0, 0}, -1},
      // The bottom row is never drawn.
      {"rows 10 and 11", vtx(0, 10), vtx(8, 10), vtx(4, 11), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0}, 0},
      {"one row", vtx(0, 3), vtx(8, 3), vtx(4, 3), {0, 0, 0, 0, 0}, -1},
      {"collinear (w = 0)", vtx(0, 0), vtx(10, 5), vtx(20, 10), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
      {"vertex order does not matter", vtx(6, 8), vtx(2, 2), vtx(10, 2), {0, 0, 8, 7, 5, 5, 3, 1, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int depth : {8, 16}) {
      Canvas cv(24, 16, depth);
      cv.bind();
      const std::uint8_t white[4] = {255, 255, 255, 0};
      if (depth == 8) SRAST_flattri8(&c.a, &c.b, &c.c, 5);
      else SRAST_flattri16(&c.a, &c.b, &c.c, white);
      EXPECT_EQ(tri_rowcounts(cv, static_cast<int>(c.rows.size())), c.rows) << depth << " bits";
      int first = -1;
      for (int x = 0; x < cv.width && first < 0; x++)
        if (cv.at(x, c.a.y < c.c.y ? c.a.y : c.c.y)) first = x;
      if (c.firstcol >= 0) {
        EXPECT_EQ(first, c.firstcol) << depth << " bits";
      }
    }
  }
}

TEST_F(SrastTriangles, EdgeSetUpCases) {
  struct Case {
    const char* name;
    int (*edge)();
    RasterVertex upper, lower;
    int rows;
    std::int32_t x;  // the start x (16.16) when rows > 0
  };
  const Case cases[] = {
      {"plain", SRAST_edgeleft, vtx(5, 2), vtx(9, 10), 8, 5 << 16},
      {"no rows", SRAST_edgeright, vtx(5, 2), vtx(9, 2), 0, 0},
      {"row 0 twin below row 0", SRAST_edgeleftclip, vtx(5, 2), vtx(9, 10), 8, 5 << 16},
      // Advanced by the four rows above row 0: 5 + 4 x 0.5.
      {"row 0 twin from above", SRAST_edgeleftclip, vtx(5, -4), vtx(9, 4), 4, 7 << 16},
      {"row 0 twin down to row 0 only", SRAST_edgerightclip, vtx(5, -4), vtx(9, 0), 0, 0},
      {"row 0 twin wholly above", SRAST_edgeleftuvclip, vtx(5, -9), vtx(9, -1), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    srastedges = SrastEdges{};
    for (SrastSide* s : {&srastedges.left, &srastedges.right}) {
      s->list[1] = &c.lower;
      s->list[2] = &c.upper;
      s->index = 1;
    }
    EXPECT_EQ(c.edge(), c.rows);
    if (c.rows > 0) {
      const SrastSide& s = c.edge == SRAST_edgerightclip || c.edge == SRAST_edgeright ? srastedges.right : srastedges.left;
      EXPECT_EQ(s.x, c.x);
      EXPECT_EQ(s.rows, c.rows);
    } else {
      EXPECT_EQ(srastedges.left.x, 0);  // nothing else changed
      EXPECT_EQ(srastedges.right.x, 0);
    }
  }
  std::int32_t sign = 0;
  EXPECT_EQ(SRAST_abssign(-5, &sign), 5);
  EXPECT_EQ(sign, 1);
  EXPECT_EQ(SRAST_abssign(7, &sign), 7);
  EXPECT_EQ(sign, -1);
}

TEST_F(SrastTriangles, ANearlyFlatMiddleVertexGetsTheClampedWidth) {
  // w = -2116 here (below a sixteenth of a pixel): the u gradient is taken
  // over -4096, so it is (-200 << 22 << 10) / -4096.
  const std::uint16_t page = srtest::addpage16([](int u, int) { return 0x8000 | u; });
  Canvas cv(16, 40, 16);
  cv.bind();
  const RasterVertex a = vtx(0, 0, 0), b = vtx(1, 3, 200), c = vtx(10, 31, 0);
  SRAST_texturetri16(&a, &b, &c, page);
  EXPECT_EQ(srastedges.dudx, 209715200);
  EXPECT_EQ(srastedges.dvdx, 0);
  EXPECT_TRUE(cv.guardintact());
}

TEST_F(SrastTriangles, RowZeroTwinStartsBelowTheSkippedRows) {
  // A vertex above row 0: the 8-bit twin starts its edges at row 0 with x
  // and u advanced, so row 0 shows what row 6 of the same triangle moved
  // down by 6 shows.
  const std::uint16_t page = srtest::addpage8([](int u, int v) { return 1 + (u + 3 * v) % 200; });
  const RasterVertex a = vtx(3, -6, 10, 20), b = vtx(20, 4, 200, 30), c = vtx(6, 12, 50, 220);
  Canvas high(24, 16, 8), low(24, 24, 8);
  high.bind();
  SRAST_keyedtri8(&a, &b, &c, page);
  low.bind();
  RasterVertex a2 = a, b2 = b, c2 = c;
  for (RasterVertex* v : {&a2, &b2, &c2}) v->y = static_cast<std::int16_t>(v->y + 6);
  SRAST_keyedtri8(&a2, &b2, &c2, page);
  EXPECT_EQ(high.pixels(0, 0, 24, 16), low.pixels(0, 6, 24, 16));
  EXPECT_NE(high.at(4, 0), 0u);
}

class SrastTextured : public srtest::RasterTest {};

TEST_F(SrastTextured, KeysAndShadows) {
  for (const bool x555 : {false, true}) {
    SCOPED_TRACE(x555 ? "5-5-5" : "5-6-5");
    usescreen(x555);
    const std::uint16_t key = winKeyColour();
    srtest::pages().clear();
    const std::uint16_t allkey = srtest::addpage16([&](int, int) { return key; });
    const std::uint16_t solid = srtest::addpage16([](int, int) { return 0x1234; });
    const RasterVertex a = vtx(1, 1), b = vtx(14, 2), c = vtx(6, 13);
    const std::uint16_t ground = winPixelFrom1555(0x8000 | 20 << 10 | 12 << 5 | 7);
    struct Case {
      const char* name;
      void (*fill)(const RasterVertex*, const RasterVertex*, const RasterVertex*, std::uint16_t);
      std::uint16_t page;
      int times;
      std::uint16_t expect;  // inside the triangle
    };
    const Case cases[] = {
        {"keyed over all-key texels", SRAST_keyedtri16, allkey, 1, ground},
        {"shadow over all-key texels", SRAST_shadowtri16, allkey, 1, ground},
        {"shadow once halves", SRAST_shadowtri16, solid, 1, winPixelFrom1555(0x8000 | 10 << 10 | 6 << 5 | 3)},
        {"shadow twice quarters", SRAST_shadowtri16, solid, 2, winPixelFrom1555(0x8000 | 5 << 10 | 3 << 5 | 1)},
        {"keyed draws other texels", SRAST_keyedtri16, solid, 1, 0x1234},
    };
    for (const Case& cs : cases) {
      SCOPED_TRACE(cs.name);
      Canvas cv(16, 16, 16);
      cv.fill(ground);
      cv.bind();
      for (int i = 0; i < cs.times; i++) cs.fill(&a, &b, &c, cs.page);
      EXPECT_EQ(cv.at(6, 5), cs.expect);
      EXPECT_EQ(cv.at(15, 15), ground);
    }
    // On the key colour the shadow does nothing.
    EXPECT_EQ(SRAST_shadowpixel(key), key);
  }
}

TEST_F(SrastTextured, RejectsAndViewEdges) {
  const std::uint16_t page8 = srtest::addpage8([](int, int) { return 7; });
  const std::uint16_t page16 = srtest::addpage16([](int, int) { return 0x4321; });
  // Wholly left of a view that starts at column 8.
  const RasterVertex a = vtx(0, 2), b = vtx(6, 3), c = vtx(2, 10);
  Canvas c16(24, 16, 16), c8(24, 16, 8);
  c16.bind();
  SRAST_setclip(8, 0, 24, 16);
  SRAST_texturetri16(&a, &b, &c, page16);
  EXPECT_EQ(c16.pixels(0, 0, 24, 16), std::vector<std::uint32_t>(24 * 16, 0));
  // The 8-bit keyed fill tests only column 0: it draws left of the view.
  c8.bind();
  SRAST_setclip(8, 0, 24, 16);
  SRAST_keyedtri8(&a, &b, &c, page8);
  EXPECT_EQ(c8.at(2, 4), 7u);
  EXPECT_TRUE(c8.guardintact());
}

class SrastFlat : public srtest::RasterTest {};

TEST_F(SrastFlat, EightBitSpansWriteAlignedWords) {
  struct Case {
    std::uintptr_t address;
    int n;
    SrastSpanPlan plan;
  };
  const Case cases[] = {
      {0x1003, 8, {1, 1, 3}}, {0x1000, 8, {0, 2, 0}}, {0x1001, 7, {7, 0, 0}},
      {0x1002, 1, {1, 0, 0}}, {0x1001, 20, {3, 4, 1}}, {0x1000, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const SrastSpanPlan p = SRAST_spanplan8(c.address, c.n);
    EXPECT_EQ(p.head, c.plan.head) << c.address << " " << c.n;
    EXPECT_EQ(p.words, c.plan.words) << c.address << " " << c.n;
    EXPECT_EQ(p.tail, c.plan.tail) << c.address << " " << c.n;
  }
  std::vector<std::uint8_t> row(16, 0);
  SRAST_fillspan8(row.data() + 3, 9, 0x5A);
  EXPECT_EQ(row, (std::vector<std::uint8_t>{0, 0, 0, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0, 0, 0, 0}));
}

TEST_F(SrastFlat, EightBitFlatFillKeepsToAViewAwayFromTheOrigin) {
  const RasterVertex a = vtx(0, 0), b = vtx(20, 1), c = vtx(2, 14);
  Canvas cv(24, 16, 8);
  cv.bind();
  SRAST_setclip(6, 3, 24, 16);
  SRAST_flattri8(&a, &b, &c, 9);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 24; x++)
      if (x < 6 || y < 3) {
        ASSERT_EQ(cv.at(x, y), 0u) << x << "," << y;
      }
  EXPECT_EQ(cv.at(7, 4), 9u);
}

TEST_F(SrastFlat, GouraudCases) {
  for (const bool x555 : {false, true}) {
    SCOPED_TRACE(x555 ? "5-5-5" : "5-6-5");
    usescreen(x555);
    // Colours equal once reduced to 5 bits: every span one colour.
    const std::uint8_t c1[4] = {200, 100, 50, 0}, c2[4] = {203, 102, 52, 0}, c3[4] = {206, 103, 55, 0};
    RasterVertex a = vtx(1, 1), b = vtx(14, 2), c = vtx(6, 13);
    Canvas cv(16, 16, 16);
    cv.bind();
    SRAST_gouraudtri16(&a, &b, &c, c1, c2, c3);
    const std::uint16_t one = winPixelFrom1555(0x8000 | 25 << 10 | 12 << 5 | 6);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) ASSERT_TRUE(cv.at(x, y) == 0 || cv.at(x, y) == one) << x << "," << y;
    // The shade fields now hold the converted colours.
    EXPECT_EQ(a.shade, winPixelFromRgb(0x3264C8));
    EXPECT_EQ(b.shade, winPixelFromRgb(0x3466CB));
    EXPECT_EQ(c.shade, winPixelFromRgb(0x3767CE));
    // A span from black to white over 8 pixels: the last reaches 7/8.
    const std::uint8_t black[4] = {0, 0, 0, 0}, white[4] = {255, 255, 255, 0};
    RasterVertex p = vtx(0, 0), q = vtx(8, 0), r = vtx(0, 8);
    Canvas g(16, 16, 16);
    g.bind();
    SRAST_gouraudtri16(&p, &q, &r, black, white, black);
    EXPECT_EQ(winPixelTo1555(static_cast<std::uint16_t>(g.at(0, 0))), 0x8000);
    const std::uint16_t last = winPixelTo1555(static_cast<std::uint16_t>(g.at(7, 0)));
    EXPECT_EQ(last, 0x8000 | 27 << 10 | 27 << 5 | 27);  // 31 x 7 / 8, truncated
  }
}

}  // namespace
