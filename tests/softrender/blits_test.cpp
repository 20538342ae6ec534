// Lines, sprite blits, stretch blits and rectangle fills, case by case.
#include <string>
#include <vector>

#include "core/debug.h"
#include "softrender/lines.h"
#include "softrender/rects.h"
#include "softrender/sprites.h"
#include "softrender/stretch.h"
#include "tests/softrender/raster_fixture.h"

namespace {

using srtest::Canvas;

class SrastLines : public srtest::RasterTest {};

// Each expected list pins the order and repeats of the writes as well as the pixels. The start is
// written once up front and again by the first of max(|dx|, |dy|) steps, and the end point is left
// out. So 0 to 3 gives columns 0, 0, 1, 2, and a single point, with no steps, is written once.
TEST_F(SrastLines, TheSteppingRule) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> writes;
  };
  const Case cases[] = {
      {"one point", 4, 4, 4, 4, {{4, 4}}},
      {"horizontal 0 to 3", 0, 1, 3, 1, {{0, 1}, {0, 1}, {1, 1}, {2, 1}}},
      {"vertical 5 down to 1", 2, 5, 2, 1, {{2, 5}, {2, 5}, {2, 4}, {2, 3}, {2, 2}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {0, 0}, {1, 1}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, int>> got;
    SRAST_linestep(c.x0, c.y0, c.x1, c.y1, [&](std::int64_t x, std::int64_t y) {
      got.emplace_back(static_cast<int>(x), static_cast<int>(y));
    });
    EXPECT_EQ(got, c.writes);
    // Both routines draw those pixels and no others.
    for (const int depth : {8, 16}) {
      // The canvas is 8 by 8, so a new case must keep its coordinates within 0 to 7 or the count
      // below will miss pixels.
      Canvas cv(8, 8, depth);
      cv.bind();
      // The two routines take different point types: 16-bit coordinates for depth 8 and 32-bit
      // ones for depth 16. Both colours are non-zero, because the scan below takes any non-zero
      // pixel as drawn.
      if (depth == 8) {
        const RasterPoint16 a{static_cast<std::int16_t>(c.x0), static_cast<std::int16_t>(c.y0)};
        const RasterPoint16 b{static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1)};
        SRAST_line8(&a, &b, 3);
      } else {
        const RasterPoint32 a{c.x0, c.y0}, b{c.x1, c.y1};
        SRAST_line16(&a, &b, 0xFFFFFF);
      }
      int drawn = 0;
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) drawn += cv.at(x, y) != 0;
      // The start is written twice, so repeats are removed before counting: the horizontal case
      // has four writes but three pixels. An equal count, together with every listed pixel being
      // set, proves that nothing else was drawn.
      std::vector<std::pair<int, int>> distinct = c.writes;
      std::sort(distinct.begin(), distinct.end());
      distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
      EXPECT_EQ(drawn, static_cast<int>(distinct.size())) << depth;
      for (const auto& [x, y] : distinct) EXPECT_NE(cv.at(x, y), 0u) << depth;
    }
  }
  const RasterPoint16 a{1, 1}, b{2, 2};
  EXPECT_EQ(SRAST_noline(&a, &b, 1), &a);
}

class SrastSprites : public srtest::RasterTest {
 protected:
  // Builds the raw packet bytes that the blits read through a span. When the result is passed
  // straight to a blit, the temporary vector lives until that call returns.
  std::vector<std::uint8_t> packet(const SpritePacketFields& f) {
    std::vector<std::uint8_t> p(SRAST_SPRITEPACKET);
    SRAST_writesprite(p, f);
    return p;
  }
};

TEST_F(SrastSprites, Cases) {
  // Texel (u, v) = u + 1 (never the 8-bit key) in page 0 and page 1.
  const std::uint16_t p8 = srtest::addpage8([](int u, int) { return (u % 255) + 1; });
  // The high bit keeps even column 0 non-zero, so a pixel of 0 can stand for "not drawn" in the
  // table.
  const std::uint16_t p16 = srtest::addpage16([](int u, int) { return 0x8000 | u; });
  struct Case {
    const char* name;
    int depth;
    void (*blit)(std::span<const std::uint8_t>);
    SpritePacketFields f;
    int x, y;                   // a pixel to look at
    std::uint32_t expect;       // its value (0: not drawn)
  };
  // The expected texels follow from the distance to the sprite's left edge. At scale 512, pixel 7
  // is 3 columns in, which is 1.5 source columns, so texel 10 + 1. At 128 one column in is two
  // source columns, so 12. For the wrap, 254 + 2 = 256 comes back to column 0. The mirrored case
  // clips first and reverses afterwards: columns 12 to 15 remain and pixel 0 shows 15, where
  // reversing first would give 13.
  const Case cases[] = {
      {"scale 256", 16, SRAST_scaledsprite16, {0, p16, 4, 2, 10, 0, 4, 4, 0, 0, 256, 256}, 5, 2, 0x8000 | 11},
      {"scale 512 doubles", 16, SRAST_scaledsprite16, {0, p16, 4, 2, 10, 0, 4, 4, 0, 0, 512, 512}, 7, 2, 0x8000 | 11},
      {"scale 128 takes every other", 16, SRAST_scaledsprite16, {0, p16, 4, 2, 10, 0, 8, 8, 0, 0, 128, 128}, 5, 2,
       0x8000 | 12},
      {"scale 0 draws nothing", 16, SRAST_scaledsprite16, {0, p16, 4, 2, 10, 0, 8, 8, 0, 0, 0, 256}, 4, 2, 0},
      {"one to one 16 adds the offset", 16, SRAST_sprite16, {0, p16, 4, 2, 10, 0, 4, 4, 3, 0, 0, 0}, 7, 2, 0x8000 | 10},
      {"one to one 8 subtracts the offset", 8, SRAST_sprite8, {0, p8, 4, 2, 10, 0, 4, 4, 3, 0, 0, 0}, 1, 2, 11},
      {"scaled columns wrap in the page", 16, SRAST_scaledsprite16, {0, p16, 0, 0, 254, 0, 4, 1, 0, 0, 256, 256}, 2, 0,
       0x8000},
      {"mirrored, clipped on the left", 16, SRAST_scaledsprite16, {1, p16, -2, 0, 10, 0, 6, 1, 0, 0, 256, 256}, 0, 0,
       0x8000 | 15},
      {"sprite outside its page is refused", 16, SRAST_sprite16, {0, p16, 0, 0, 250, 0, 10, 1, 0, 0, 0, 0}, 0, 0, 0},
  };
  std::vector<std::string> said;
  // The sink holds a reference to the local vector, so the old sink must be back in place before
  // this test ends.
  const DebugSink old = DEBUG_setsink([&](std::string_view t) { said.emplace_back(t); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas cv(16, 8, c.depth);
    cv.bind();
    c.blit(packet(c.f));
    EXPECT_EQ(cv.at(c.x, c.y), c.expect);
    EXPECT_TRUE(cv.guardintact());
  }
  // Restored ahead of the ASSERT, which returns from the test at once when it fails.
  DEBUG_setsink(old);
  // One message over the whole table: the sprite reaching column 260 of its page is reported,
  // while the zero scale has to draw nothing silently.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("SRAST_sprite16"), std::string::npos);
  // A scale of 256 places and shows exactly what the one-to-one blit does.
  Canvas one(16, 8, 16), scaled(16, 8, 16);
  one.bind();
  // The offsets 2 and 1 are non-zero on purpose of the comparison: the scaled blit must add them
  // just as this one does.
  SRAST_sprite16(packet({0, p16, 3, 1, 20, 5, 9, 5, 2, 1, 0, 0}));
  scaled.bind();
  SRAST_scaledsprite16(packet({0, p16, 3, 1, 20, 5, 9, 5, 2, 1, 256, 256}));
  EXPECT_EQ(one.pixels(0, 0, 16, 8), scaled.pixels(0, 0, 16, 8));
  // Mirrored and clipped on the left: the unmirrored texels in reverse.
  Canvas plain(16, 1, 16), mirror(16, 1, 16);
  plain.bind();
  SRAST_scaledsprite16(packet({0, p16, -2, 0, 10, 0, 6, 1, 0, 0, 256, 256}));
  mirror.bind();
  SRAST_scaledsprite16(packet({1, p16, -2, 0, 10, 0, 6, 1, 0, 0, 256, 256}));
  // Two of the six columns fall left of the target, which leaves four to compare in reverse.
  for (int i = 0; i < 4; i++) EXPECT_EQ(mirror.at(i, 0), plain.at(3 - i, 0)) << i;
}

TEST_F(SrastSprites, ClipRect) {
  Canvas cv(20, 10, 16);
  cv.bind();
  SRAST_setclip(2, 1, 18, 9);
  struct Case {
    ClipBox dest;
    SourceBox src;
    int result;
    ClipBox clipped;
    SourceBox clippedsrc;
  };
  // A cut on the left or top moves the source start as well as shrinking it: x 0 to 2 turns u 10,
  // width 6 into u 12, width 4. A cut on the right or bottom only shrinks it: x1 25 to 18 takes 7
  // from width 10. The result is 1 when nothing is left to draw.
  const Case cases[] = {
      {{5, 3, 5, 6}, {0, 0, 0, 3}, 1, {5, 3, 5, 6}, {0, 0, 0, 3}},               // zero width
      {{0, 0, 6, 4}, {10, 20, 6, 4}, 0, {2, 1, 6, 4}, {12, 21, 4, 3}},           // left and top cut
      {{15, 7, 25, 12}, {0, 0, 10, 5}, 0, {15, 7, 18, 9}, {0, 0, 3, 2}},          // right and bottom cut
      {{19, 0, 25, 5}, {0, 0, 6, 5}, 1, {18, 1, 18, 5}, {0, 1, 0, 4}},            // wholly right of the view
      {{-9, 0, 1, 5}, {0, 0, 10, 5}, 1, {-9, 0, 1, 5}, {0, 0, 10, 5}},            // wholly left
  };
  for (const Case& c : cases) {
    ClipBox d = c.dest;
    SourceBox s = c.src;
    EXPECT_EQ(SRAST_cliprect(&d, &s), c.result);
    // The boxes are compared only when something remains visible; after a result of 1 this test
    // pins nothing about their contents.
    if (c.result == 0) {
      EXPECT_EQ(d.x0, c.clipped.x0);
      EXPECT_EQ(d.y0, c.clipped.y0);
      EXPECT_EQ(d.x1, c.clipped.x1);
      EXPECT_EQ(d.y1, c.clipped.y1);
      EXPECT_EQ(s.u, c.clippedsrc.u);
      EXPECT_EQ(s.v, c.clippedsrc.v);
      EXPECT_EQ(s.width, c.clippedsrc.width);
      EXPECT_EQ(s.height, c.clippedsrc.height);
    }
  }
}

class SrastStretch : public srtest::RasterTest {};

TEST_F(SrastStretch, Cases) {
  // An 8 x 4 source whose byte is its column (row x 16 added).
  std::vector<std::uint8_t> src(8 * 4);
  // The added 1 keeps every source byte non-zero, so a 0 in the destination means untouched.
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 8; x++) src[y * 8 + x] = static_cast<std::uint8_t>(y * 16 + x + 1);
  struct Case {
    const char* name;
    BlitRect from, to;
    std::vector<std::uint8_t> row0;  // the first destination row (16 bytes wide)
  };
  // Halving samples the second of each pair: row 1 gives 16 + 1 + 1 = 18 at column 1, then 20, 22
  // and 24 from columns 3, 5 and 7.
  const Case cases[] = {
      {"equal size", {0, 0, 8, 4}, {0, 0, 8, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"halving starts at column 1 and row 1", {0, 0, 8, 4}, {2, 0, 4, 2}, {0, 0, 18, 20, 22, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"doubling", {0, 0, 4, 2}, {0, 0, 8, 4}, {1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"zero height", {0, 0, 8, 4}, {0, 0, 8, 0}, std::vector<std::uint8_t>(16, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> dst(16 * 8, 0);
    SRAST_stretch8(c.from, 8, src, c.to, 16, dst);
    EXPECT_EQ(std::vector<std::uint8_t>(dst.begin(), dst.begin() + 16), c.row0);
  }
  // Halving takes rows 1 and 3.
  std::vector<std::uint8_t> dst(16 * 8, 0);
  SRAST_stretch8({0, 0, 8, 4}, 8, src, {0, 0, 4, 2}, 16, dst);
  // Index 16 is the start of the second destination row, which comes from source row 3, column 1.
  EXPECT_EQ(dst[16], 3 * 16 + 2);
  // Keys: the 8-bit key is an argument, the 16-bit key is 0.
  std::vector<std::uint8_t> keyed(16, 0xEE);
  // Key 3 matches the byte in column 2, so that destination byte keeps its 0xEE while its
  // neighbour receives 4.
  SRAST_keyedstretch8({0, 0, 8, 1}, 8, src, {0, 0, 8, 1}, 16, keyed, 3);
  EXPECT_EQ(keyed[2], 0xEE);
  EXPECT_EQ(keyed[3], 4);
  const std::vector<std::uint8_t> src16 = {0x00, 0x00, 0x34, 0x12};
  std::vector<std::uint8_t> dst16(4, 0xEE);
  SRAST_keyedstretch16({0, 0, 2, 1}, 4, src16, {0, 0, 2, 1}, 4, dst16);
  EXPECT_EQ(dst16, (std::vector<std::uint8_t>{0xEE, 0xEE, 0x34, 0x12}));
  // Rectangles outside their buffers are refused with a diagnostic.
  std::vector<std::string> said;
  const DebugSink old = DEBUG_setsink([&](std::string_view t) { said.emplace_back(t); });
  std::vector<std::uint8_t> small(16 * 2, 0);
  // Four rows at a pitch of 16 need more than the 32 bytes given. The next call reaches column 12
  // of an 8-byte row, and the third starts at column -1.
  SRAST_stretch8({0, 0, 8, 4}, 8, src, {0, 0, 8, 4}, 16, small);   // destination too short
  SRAST_stretch8({4, 0, 8, 4}, 8, src, {0, 0, 8, 2}, 16, small);   // source past its row
  SRAST_stretch16({-1, 0, 2, 1}, 4, src16, {0, 0, 2, 1}, 4, dst16);
  DEBUG_setsink(old);
  EXPECT_EQ(said.size(), 3u);
  // A refused blit writes nothing at all; it is not trimmed to the part that would fit.
  EXPECT_EQ(small, std::vector<std::uint8_t>(32, 0));
}

class SrastRects : public srtest::RasterTest {};

TEST_F(SrastRects, Cases) {
  for (const bool x555 : {false, true}) {
    SCOPED_TRACE(x555 ? "5-5-5" : "5-6-5");
    // Selects the layout that the packing below must follow. Green 0x84 keeps six bits as 33 in
    // 5-6-5, but five bits as 16 in 5-5-5.
    usescreen(x555);
    // Zero size draws nothing.
    Canvas cv(16, 16, 16);
    cv.bind();
    // The rectangle's left and top come from the first point, its right edge from the second
    // point's x and its bottom from the third point's y. Here the right edge equals the left; the
    // second pair makes the bottom equal the top.
    const RasterPoint16 a{2, 2}, b{2, 0}, c{0, 9};
    SRAST_flatrect16(&a, &b, &c, &a, 0xFFFFFF);
    const RasterPoint16 b2{9, 0}, c2{0, 2};
    SRAST_flatrect16(&a, &b2, &c2, &a, 0xFFFFFF);
    EXPECT_EQ(cv.pixels(0, 0, 16, 16), std::vector<std::uint32_t>(256, 0));
    // Packing.
    EXPECT_EQ(SRAST_packrgb16(0xFF, 0x84, 0x08), x555 ? 0x7E01 : 0xFC21);
    // The gradient from black (left) to white (right) over 8 columns, and
    // from black (top) to white (bottom) over 8 rows; the last reaches 7/8.
    const std::uint8_t k[4] = {0, 0, 0, 0}, w[4] = {248, 248, 248, 0};
    const RasterPoint16 p0{0, 0}, p1{8, 0}, p2{0, 8};
    // Colours run round the rectangle from the top left: top right, bottom right, bottom left. So
    // k, w, w, k is black on the left and white on the right, and k, k, w, w below is black above
    // white.
    SRAST_gouraudrect16(&p0, &p1, &p2, &p0, k, w, w, k);
    EXPECT_EQ(cv.at(0, 0), 0u);
    EXPECT_EQ(cv.at(7, 0), SRAST_packrgb16(217, 217, 217));  // 248 x 7 / 8
    Canvas rows(16, 16, 16);
    rows.bind();
    SRAST_gouraudrect16(&p0, &p1, &p2, &p0, k, k, w, w);
    EXPECT_EQ(rows.at(3, 0), 0u);
    EXPECT_EQ(rows.at(3, 7), SRAST_packrgb16(217, 217, 217));
    EXPECT_EQ(rows.at(3, 8), 0u);  // below the rectangle
    cv.bind();
    // Half outside the view: the whole gradient inside the visible half.
    Canvas half(16, 16, 16);
    half.bind();
    SRAST_setclip(4, 0, 16, 16);
    // The colours are not cut along with the rectangle. Column 4 starts again at black and the
    // ramp spans the 4 visible columns; a proportional cut would give 124 at column 4 and 217 at
    // column 7.
    SRAST_gouraudrect16(&p0, &p1, &p2, &p0, k, w, w, k);
    EXPECT_EQ(half.at(3, 0), 0u);
    EXPECT_EQ(half.at(4, 0), 0u);
    EXPECT_EQ(half.at(7, 0), SRAST_packrgb16(186, 186, 186));  // 248 x 3 / 4
    EXPECT_TRUE(half.guardintact());
  }
}

}  // namespace
