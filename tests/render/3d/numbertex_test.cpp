// The number textures: digits and surname at their places, the cloth's
// shading kept, short and damaged inputs.
#include "render/3d/numbertex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

// Glyph k of a table: all 1 with a 2 at (k, 0), so that both its place and
// its index show.
Pixels numtexglyphs(int count, int w, int h) {
  Pixels p(static_cast<std::size_t>(count * w * h), 1);
  for (int k = 0; k < count; k++) p[static_cast<std::size_t>(k * w * h + k % w)] = 2;
  return p;
}

struct NumberTextureTest : ::testing::Test {
  Pixels letters = numtexglyphs(45, 6, 10), large = numtexglyphs(10, 24, 30), small = numtexglyphs(10, 6, 9);
  NumberGlyphs glyphs{letters, large, small};
  Pixels cloth = Pixels(NUMTEX_BYTES, 70);  // shade 6: print 1 -> 4, print 2 -> 12
  Pixels out = Pixels(NUMTEX_BYTES, 0);
  int at(int x, int y, int pitch = NUMTEX_PLAYERW) const { return out[static_cast<std::size_t>(y * pitch + x)]; }
};

TEST_F(NumberTextureTest, DigitsStandWhereTheNumberPutsThem) {
  struct Case {
    int number;
    std::vector<std::array<int, 3>> pixels;  // x, y, value
  };
  for (const Case& c : {
           // 7: one large digit at x 54 (its mark at 54 + 7), one small at 9.
           Case{7, {{61, 27, 12}, {54, 27, 4}, {53, 27, 70}, {77, 56, 4}, {78, 27, 70}, {10, 52, 12}, {9, 60, 4}}},
           // 0 shows "00" at 39 and 68, small at 5 and 13.
           Case{0, {{39, 27, 12}, {68, 27, 12}, {5, 52, 12}, {13, 52, 12}, {54, 27, 4}}},
           // 12: the 1 at 39, the 2 at 68.
           Case{12, {{40, 27, 12}, {39, 27, 4}, {70, 27, 12}, {68, 27, 4}, {6, 52, 12}, {15, 52, 12}}},
           // Above 99: the last two digits.
           Case{112, {{40, 27, 12}, {70, 27, 12}}},
       }) {
    SCOPED_TRACE(c.number);
    ASSERT_TRUE(NUMTEX_player(out, cloth, glyphs, c.number, ""));
    for (const auto& p : c.pixels) EXPECT_EQ(at(p[0], p[1]), p[2]) << p[0] << "," << p[1];
  }
}

TEST_F(NumberTextureTest, TheSurnameIsCentredAndSpacesAdvanceHalfALetter) {
  EXPECT_EQ(NUMTEX_namestart(12), 18);
  EXPECT_EQ(NUMTEX_namestart(2), 58);
  EXPECT_EQ(NUMTEX_namestart(20), 18) << "cut to 12 letters";
  // "A B": A (glyph 19) at 54, the space advances 4, B (glyph 20) at 66.
  ASSERT_TRUE(NUMTEX_player(out, cloth, glyphs, 5, "A B"));
  EXPECT_EQ(NUMTEX_namestart(3), 54);
  EXPECT_EQ(at(54 + 19 % 6, 9), 12);
  EXPECT_EQ(at(54, 18), 4);
  EXPECT_EQ(at(62, 9), 70) << "the space is blank";
  EXPECT_EQ(at(66 + 20 % 6, 9), 12);
  // Letters the table lacks are skipped with their advance: '-' is below
  // '.', 'z' past the 45 glyphs.
  std::fill(out.begin(), out.end(), 0);
  ASSERT_TRUE(NUMTEX_player(out, cloth, glyphs, 5, "-z"));
  for (int x = 0; x < NUMTEX_PLAYERW; x++)
    for (int y = 9; y < 19; y++) ASSERT_EQ(at(x, y), 70) << x << "," << y;
  // Twelve letters fit between 18 and 114.
  ASSERT_TRUE(NUMTEX_player(out, cloth, glyphs, 5, "ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(at(17, 12), 70);
  EXPECT_EQ(at(18, 12), 4);
  EXPECT_EQ(at(18 + 11 * 8 + 5, 12), 4);
  EXPECT_EQ(at(114, 12), 70);
}

TEST_F(NumberTextureTest, ThePrintKeepsTheClothsShading) {
  struct Case {
    std::uint8_t cloth;
    int print1, print2;
  };
  for (const Case& c : {Case{64, 1, 9}, Case{79, 8, 16}, Case{80, 8, 16}, Case{10, 8, 16}, Case{66, 2, 10}}) {
    SCOPED_TRACE(int{c.cloth});
    std::fill(cloth.begin(), cloth.end(), c.cloth);
    ASSERT_TRUE(NUMTEX_player(out, cloth, glyphs, 1, ""));
    EXPECT_EQ(at(55, 27), c.print2);
    EXPECT_EQ(at(54, 28), c.print1);
    EXPECT_EQ(at(0, 0), c.cloth);
  }
}

TEST_F(NumberTextureTest, AnOfficialsNumberSitsLowOnTheShirt) {
  ASSERT_TRUE(NUMTEX_official(out, cloth, glyphs, 5));
  EXPECT_EQ(at(29 + 5, 89, NUMTEX_OFFICIALW), 12);
  EXPECT_EQ(at(28, 89, NUMTEX_OFFICIALW), 70);
  ASSERT_TRUE(NUMTEX_official(out, cloth, glyphs, 10));
  EXPECT_EQ(at(25 + 1, 89, NUMTEX_OFFICIALW), 12);
  EXPECT_EQ(at(33 + 0, 89, NUMTEX_OFFICIALW), 12);
  EXPECT_EQ(at(33 + 5, 97, NUMTEX_OFFICIALW), 4);
}

TEST_F(NumberTextureTest, ShortPiecesAndMissingGlyphsAreRefusedOrSkipped) {
  const Pixels shortpiece(NUMTEX_BYTES - 1, 70);
  EXPECT_FALSE(NUMTEX_player(out, shortpiece, glyphs, 7, "X"));
  EXPECT_FALSE(NUMTEX_official(out, shortpiece, glyphs, 7));
  Pixels small8(100);
  EXPECT_FALSE(NUMTEX_player(small8, cloth, glyphs, 7, "X"));
  // Tables too short for a digit leave the cloth.
  const Pixels few = numtexglyphs(3, 24, 30);
  const NumberGlyphs partial{letters, few, {}};
  ASSERT_TRUE(NUMTEX_player(out, cloth, partial, 7, ""));
  EXPECT_EQ(at(61, 27), 70);
  EXPECT_EQ(at(10, 52), 70);
}

}  // namespace
