// The breath puff and the field-mark pictures: the record laid out byte by
// byte as its table gives it, and every picture read back by the game's
// own header check with the depths its reader allows.
#include "tools/mkdata/formats/smallpictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "match/pichead.h"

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

}  // namespace
