// The breath puff and the field-mark pictures: the record laid out byte by
// byte as its table gives it, and every picture read back by the game's
// own header check with the depths its reader allows.
#include "tools/mkdata/formats/smallpictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "match/label.h"
#include "match/pichead.h"
#include "render/2d/prm.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SmallPictures, RecordByteByByte) {
  // 3 x 2 at 4 bits: rows of 2 bytes, the first pixel high; 16 colours.
  const std::vector<std::uint16_t> values = {1, 2, 3, 15, 0, 7};
  std::vector<std::uint16_t> palette(16, 0);
  palette[1] = 0x8421;
  const Bytes b = MKSMALL_picture(3, 2, 4, values, palette);
  const Bytes head = {4, 0, 0, 0, 3, 0, 2, 0, 4, 0, 0x12, 0x30, 0xF0, 0x70, 0, 0, 0x21, 0x84};
  ASSERT_EQ(b.size(), 10u + 4u + 32u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 18), head);
  // 16 bits: the colours themselves, low byte first, and no palette.
  EXPECT_EQ(MKSMALL_picture(1, 2, 16, std::vector<std::uint16_t>{0x8001, 0x7C00}, {}),
            (Bytes{4, 0, 0, 0, 1, 0, 2, 0, 16, 0, 0x01, 0x80, 0x00, 0x7C}));
  // Refused: a value beyond the depth, a count that is not the size, a
  // palette of the wrong length.
  EXPECT_TRUE(MKSMALL_picture(1, 1, 4, std::vector<std::uint16_t>{16}, {}).empty());
  EXPECT_TRUE(MKSMALL_picture(2, 1, 8, std::vector<std::uint16_t>{1}, {}).empty());
  EXPECT_TRUE(MKSMALL_picture(1, 1, 4, std::vector<std::uint16_t>{1}, std::vector<std::uint16_t>(15, 0)).empty());
}

TEST(SmallPictures, TheGamesReadersTakeEveryPicture) {
  PictureHeader h;
  const Bytes puff = MKSMALL_particles();
  ASSERT_TRUE(PICH_read(puff, PICH_DEPTH(1) | PICH_DEPTH(2) | PICH_DEPTH(4) | PICH_DEPTH(8), false, "test", &h));
  EXPECT_EQ(h.width, 8 * 16);
  EXPECT_EQ(h.height, 4 * 16);
  // Every one of the 32 frames holds some puff.
  for (int f = 0; f < 32; f++) {
    bool any = false;
    for (int y = 0; y < 16 && !any; y++)
      for (int x = 0; x < 8 && !any; x++) any = h.pixels[static_cast<std::size_t>((f / 8) * 16 + y) * 64 + (f % 8) * 8 + x] != 0;
    EXPECT_TRUE(any) << "frame " << f;
  }
  for (int n = 0; n < MKSMALL_MARKS; n++) {
    SCOPED_TRACE(n);
    const Bytes m = MKSMALL_mark(n);
    ASSERT_TRUE(PICH_read(m, PICH_DEPTH(4) | PICH_DEPTH(8) | PICH_DEPTH(16), true, "test", &h));
    EXPECT_EQ(h.bits, MKSMALL_markbits(n));
    EXPECT_EQ(h.width, 4 * 16);
    EXPECT_EQ(h.height, 2 * 16);
    EXPECT_EQ(m.size(), 10u + h.pixels.size() + h.palette.size()) << "nothing after the palette";
  }
  EXPECT_EQ(MKSMALL_markbits(0), 4);
  EXPECT_EQ(MKSMALL_markbits(3), 8);
  EXPECT_EQ(MKSMALL_markbits(7), 16);
}

TEST(SmallPictures, LabelFontsByteByByte) {
  // Font A: 47 glyphs; nine clear glyphs of 1 x 6 (10 bytes each), then
  // the filled cell of 'A' and the empty cell of 'K'.
  const Bytes a = MKSMALL_labelfont(true);
  const Bytes table = {47, 0, 0, 0, 10, 0, 20, 0, 30, 0, 40, 0, 50, 0, 60, 0, 70, 0, 80, 0, 90, 0, 118, 0};
  ASSERT_GT(a.size(), 2u + 2u * 47u + 118u);
  EXPECT_EQ(Bytes(a.begin(), a.begin() + 24), table);
  const std::size_t records = 2 + 2 * 47;
  EXPECT_EQ(Bytes(a.begin() + records, a.begin() + records + 10), (Bytes{0, 0xFA, 1, 6, 0, 0, 0, 0, 0, 0}));
  const Bytes filled = {0, 0xFA, 4, 6, 0, 0, 0, 0,  //
                        15, 15, 15, 0, 15, 15, 15, 0, 15, 15, 15, 0, 15, 15, 15, 0, 15, 15, 15, 0};
  EXPECT_EQ(Bytes(a.begin() + records + 90, a.begin() + records + 118), filled);
  const std::size_t at19 = records + (a[2 + 2 * 19] | a[3 + 2 * 19] << 8);
  const Bytes outline = {0, 0xFA, 4, 6, 0, 0, 0, 0,  //
                         15, 15, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 15, 15, 0};
  EXPECT_EQ(Bytes(a.begin() + static_cast<std::ptrdiff_t>(at19), a.begin() + static_cast<std::ptrdiff_t>(at19) + 28),
            outline);
  // Font B: 38 glyphs from 'A', its first record right after the table.
  const Bytes b = MKSMALL_labelfont(false);
  ASSERT_GE(b.size(), 2u + 76u + 4u);
  EXPECT_EQ(b[0], 38);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 0);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(Bytes(b.begin() + 78, b.begin() + 80), (Bytes{0, 0xFA}));
  EXPECT_EQ(b[81], 6);
}

TEST(SmallPictures, LabelsDrawWithTheFonts) {
  // Read back by the labels' own text routine: font B spells, font A's
  // bar glyphs fill three cells of ten.
  const Bytes a = MKSMALL_labelfont(true), b = MKSMALL_labelfont(false);
  LABEL_init(a, b);
  prmInkColour = 0;
  std::vector<std::uint8_t> buffer(64 * LABEL_HEIGHT / 2, 0xEE);
  const LabelLayout words = LABEL_layout("QB 12", LABELF_FONTB);
  EXPECT_GT(words.textwidth, 2 + 4 * 3);
  ASSERT_EQ(LABEL_rasterise("QB 12", LABELF_FONTB, buffer), words.width);
  int inked = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(words.width) * LABEL_HEIGHT / 2; i++)
    inked += (buffer[i] >> 4 != 0) + ((buffer[i] & 15) != 0);
  EXPECT_GT(inked, 20) << "every letter and digit has its glyph";
  const std::array<char, 11> bar = LABEL_glyphs(3);
  const LabelLayout cells = LABEL_layout(bar.data(), 0);
  EXPECT_EQ(cells.textwidth, 10 * 4 + 2) << "ten cells of 4";
  ASSERT_EQ(LABEL_rasterise(bar.data(), 0, buffer), 48);
  // Row 3 crosses every cell: filled ones are inked in their middle
  // column, empty ones are not.
  const int row = 3, first = cells.startx;
  auto pixel = [&](int x) {
    const std::uint8_t v = buffer[static_cast<std::size_t>(row * 24 + x / 2)];
    return (x & 1) ? v & 15 : v >> 4;
  };
  for (int k = 0; k < 10; k++) EXPECT_EQ(pixel(first + 4 * k + 1) != 0, k < 3) << "cell " << k;
  LABEL_reset();
}

}  // namespace
