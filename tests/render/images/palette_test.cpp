/*
 * Checks the display palette through the globals it writes: the colour bytes, the logical palette
 * entries and the shade tables built from them. The tests mostly load a grey ramp, in which an
 * entry's number equals its brightness, so expected table values can be worked out by hand.
 * Palette and tables are shared state that a test leaves behind, so a test that reads them loads
 * its own colours first. The fixture restores just the renderer type, which changes how 16-bit
 * colours are converted.
 */
#include "render/images/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/hardware.h"

namespace {

class DisplayPalette : public ::testing::Test {
 protected:
  // renderertype is a global that one test switches to the software display. Saving it here keeps
  // that change from reaching later tests.
  void SetUp() override { saved_ = renderertype; }
  void TearDown() override { renderertype = saved_; }
  // A palette of greys: entry i is (i, i, i).
  static std::vector<std::uint8_t> greys() {
    std::vector<std::uint8_t> c(768);
    for (int i = 0; i < 256; i++) c[i * 3] = c[i * 3 + 1] = c[i * 3 + 2] = static_cast<std::uint8_t>(i);
    return c;
  }
  std::uint8_t saved_ = 3;
};

TEST_F(DisplayPalette, EntriesOutsideThePaletteChangeNothingButTheTablesAreRebuilt) {
  PAL_setentries(0, 256, greys(), 0);
  // Clearing the index table makes the rebuild visible. Zeros would remain if the refused call
  // returned before rebuilding, while a rebuild over greys maps level 16 back to the entry itself.
  std::memset(shadetables.index, 0, sizeof shadetables.index);
  const std::uint8_t red[30] = {255, 0, 0};
  PAL_setentries(250, 10, red, 0);
  EXPECT_EQ(palettecolours[250 * 3], 250) << "250 + 10 > 256: nothing copied";
  for (int e = 0; e < 256; e++) ASSERT_EQ(shadetables.index[16][e], e) << "tables rebuilt";
  std::uint8_t out[6] = {};
  PAL_getentries(254, 2, out);
  EXPECT_EQ(out[3], 255);
  // 255 + 2 = 257 passes the end, so the whole read is refused, including entry 255, which does
  // exist. out[0] keeps the 254 from the read before.
  PAL_getentries(255, 2, out);  // refused, out unchanged
  EXPECT_EQ(out[0], 254);
}

TEST_F(DisplayPalette, FillSetsARangeAndKeepsFlags) {
  PAL_setentries(0, 256, greys(), 0);
  logicalpalette[10].flags = PAL_NOCOLLAPSE;
  const std::uint8_t blue[3] = {0, 0, 200};
  PAL_fillentries(10, 3, blue, 0);
  EXPECT_EQ(logicalpalette[10].blue, 200);
  EXPECT_EQ(logicalpalette[12].blue, 200);
  EXPECT_EQ(logicalpalette[13].blue, 13);
  EXPECT_EQ(logicalpalette[10].flags, PAL_NOCOLLAPSE);
  // The fill must reach the packed colour bytes as well as the logical entries; byte 11 * 3 + 2 is
  // the blue of the middle entry.
  EXPECT_EQ(palettecolours[11 * 3 + 2], 200);
}

TEST_F(DisplayPalette, NearestPrefersTheHighestOfEqualEntries) {
  std::vector<std::uint8_t> c(768, 0);
  c[3 * 3] = 10, c[3 * 3 + 1] = 20, c[3 * 3 + 2] = 30;
  c[7 * 3] = 10, c[7 * 3 + 1] = 20, c[7 * 3 + 2] = 30;
  c[9 * 3] = 14, c[9 * 3 + 1] = 20, c[9 * 3 + 2] = 30;
  const std::uint8_t want[3] = {10, 20, 30};
  EXPECT_EQ(PAL_nearest(want, std::span<const std::uint8_t, 768>(c.data(), 768)), 7);
  // Green weighs four times, red twice: (2 x 4)^2 = 64 beats (4 x 3)^2 = 144.
  const std::uint8_t near9[3] = {18, 23, 30};
  // Green and blue are equally far from entries 7 and 9, so red decides: 18 is 4 away from entry
  // 9's 14 and 8 away from entry 7's 10.
  EXPECT_EQ(PAL_nearest(near9, std::span<const std::uint8_t, 768>(c.data(), 768)), 9);
}

TEST_F(DisplayPalette, LerpRoundsHalvesUp) {
  const std::uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, mix[3] = {200, 100, 0};
  // Half of 255 is 127.5. Both directions must give 128, so the rounding may not depend on which
  // end is the start.
  EXPECT_EQ(PAL_lerpcolour(black, white, 16, 32)[0], 128);
  EXPECT_EQ(PAL_lerpcolour(white, black, 16, 32)[0], 128);
  EXPECT_EQ(PAL_lerpcolour(mix, white, 0, 32), (std::array<std::uint8_t, 3>{200, 100, 0}));
  EXPECT_EQ(PAL_lerpcolour(mix, black, 32, 32), (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(PAL_lerpcolour(mix, black, 1, 32)[0], 194) << "193.75 rounds up";
}

TEST_F(DisplayPalette, ShadesRunFromHalfBlackToNearlyWhite) {
  std::vector<std::uint8_t> c = greys();
  PAL_setentries(0, 256, c, 0);
  for (int e = 0; e < 256; e++) {
    ASSERT_EQ(shadetables.index[16][e], e);
    ASSERT_EQ(shadetables.ramp[16][e], e);
    ASSERT_EQ(shadetables.colour[16][e][0], e);
  }
  // Level 16 leaves a colour alone, lower levels mix towards black and higher ones towards white,
  // in thirty-seconds. Level 0 is 16/32 black: 127.5 becomes 128. Level 31 is 15/32 white: 100 +
  // 155 * 15 / 32 = 172.7 becomes 173.
  EXPECT_EQ(shadetables.colour[0][255][0], 128) << "level 0 of white is mid grey";
  EXPECT_EQ(shadetables.index[0][255], 128);
  EXPECT_EQ(shadetables.index[31][0], 120) << "fifteen thirty-seconds of the way to white";
  EXPECT_EQ(shadetables.ramp[31][100], 173);
  EXPECT_EQ(shadetables.ramp[0][100], 50);
  EXPECT_EQ(shadetables.byentry[200][5], shadetables.index[5][200]);
  EXPECT_EQ(shadetables.triple[5][200][2], shadetables.index[5][200]);
}

TEST_F(DisplayPalette, GreyLevelsAndContrastSteps) {
  std::vector<std::uint8_t> c = greys();
  c[3] = 0, c[4] = 255, c[5] = 0;  // entry 1 pure green: 0.59 x 255 / 16 = 9.4
  PAL_setentries(0, 256, c, 0);
  EXPECT_EQ(shadetables.grey[255], 15);
  EXPECT_EQ(shadetables.grey[1], 9);
  EXPECT_EQ(shadetables.grey[15], 0);
  for (int p = 0; p < PAL_LEVELS; p++) EXPECT_EQ(shadetables.contrast[0][p], 16) << "step 0 is flat";
  EXPECT_EQ(shadetables.contrast[15][0], 0);
  EXPECT_EQ(shadetables.contrast[15][15], 15);
  EXPECT_EQ(shadetables.contrast[15][16], 16);
  EXPECT_EQ(shadetables.contrast[15][31], 31) << "32 is held at 31";
  EXPECT_EQ(shadetables.contrast[15][30], 30);
}

TEST_F(DisplayPalette, SystemPaletteKeepsItsEndsAndIsGivenBack) {
  std::vector<std::uint8_t> c = greys();
  // A first byte of 1 tells the two stores apart: logical entry 0 must still read 0, while
  // palettecolours takes the 1.
  c[0] = 1;
  EXPECT_EQ(PAL_loadsystemdata(std::span(c).first(767)), 0);
  EXPECT_EQ(PAL_loadsystemdata(c), 1);
  EXPECT_EQ(logicalpalette[0].flags, PAL_EXPLICIT);
  EXPECT_EQ(logicalpalette[0].red, 0);
  EXPECT_EQ(logicalpalette[255].flags, PAL_EXPLICIT);
  EXPECT_EQ(logicalpalette[255].red, 255);
  EXPECT_EQ(logicalpalette[254].flags, PAL_NOCOLLAPSE);
  EXPECT_EQ(logicalpalette[254].blue, 254);
  EXPECT_EQ(palettecolours[0], 1) << "the data's colours are kept for shading";
  PAL_releasesystem();
  for (int i = 0; i < 256; i++) {
    ASSERT_EQ(logicalpalette[i].flags, PAL_EXPLICIT);
    ASSERT_EQ(logicalpalette[i].red, i);
    ASSERT_EQ(logicalpalette[i].green, 0);
  }
}

TEST_F(DisplayPalette, DisplayColoursDependOnTheRenderer) {
  renderertype = 3;
  EXPECT_EQ(PAL_displaycolour(0x7FFF), 0x7FFF);
  std::vector<std::uint8_t> rect = {0xFF, 0xFF, 0xFF, 0x7F};
  PAL_convertrect(rect, 2, 1, 4);
  EXPECT_EQ(rect, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x7F}));
  renderertype = 0;  // the software display (a 5-6-5 screen)
  // White in 1-5-5-5 is 31, 31, 31. Five-bit green moves to the top of a six-bit field and leaves
  // its low bit 0, hence 0xFFDF rather than 0xFFFF.
  EXPECT_EQ(PAL_displaycolour(0xFFFF), 0xFFDF);
  EXPECT_EQ(PAL_displaycolour(0x7FFF), 0xA817) << "transparent: the key colour";
  PAL_convertrect(rect, 2, 1, 4);
  EXPECT_EQ(rect, (std::vector<std::uint8_t>{0xDF, 0xFF, 0x17, 0xA8}));
  PAL_setentries(0, 256, greys(), 0);
  PAL_shadepixels();
  // These pixels come from 8-bit colours, so green fills its six bits and white is 0xFFFF.
  EXPECT_EQ(shadetables.pixels[16][255], 0xFFFF);
  EXPECT_EQ(shadetables.pixels[16][0], 0x0000);
}

TEST(PaletteHelpers, PackAndDistance) {
  // The first argument lands in the low five bits: 0x8000 | 3 << 10 | 2 << 5 | 1 = 0x8C41.
  EXPECT_EQ(PAL_pack1555(1, 2, 3), 0x8C41);
  const std::uint8_t a[4] = {1, 2, 3, 99}, b[4] = {4, 6, 15, 0};
  // The fourth byte must not count: 99 against 0 would add 9801.
  EXPECT_EQ(PAL_colourdistance(a, b), 144 + 16 + 9);
}

}  // namespace
