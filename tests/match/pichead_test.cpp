// The small match pictures' header, from fixtures written byte by byte:
// {u32 unused, u16 width, u16 height, u16 depth}, pixels, palette.
#include "match/pichead.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/files_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PictureHeaders : public FilesTest {};

TEST_F(PictureHeaders, SizesDepthsAndPaletteAreCheckedAgainstTheEntry) {
  // A 3 x 2 picture of 4 bits: rows of 2 bytes, then 16 colours.
  Bytes four = {0, 0, 0, 0, 3, 0, 2, 0, 4, 0, 0x12, 0x30, 0x45, 0x60};
  for (int i = 0; i < 16; i++) {
    four.push_back(static_cast<std::uint8_t>(i));
    four.push_back(0x80);
  }
  const std::uint32_t marks = PICH_DEPTH(4) | PICH_DEPTH(8) | PICH_DEPTH(16);
  PictureHeader h;
  ASSERT_TRUE(PICH_read(four, marks, true, "test", &h));
  EXPECT_EQ(h.width, 3);
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.bits, 4);
  EXPECT_EQ(Bytes(h.pixels.begin(), h.pixels.end()), (Bytes{0x12, 0x30, 0x45, 0x60}));
  ASSERT_EQ(h.palette.size(), 32u);
  EXPECT_EQ(h.palette[30], 15);

  struct Case {
    const char* what;
    std::size_t cut;  // bytes taken off the end
    std::size_t at;   // a byte set to `value` (0: none)
    std::uint8_t value;
    std::uint32_t depths;
    bool palette, ok;
  } cases[] = {
      {"whole", 0, 0, 0, marks, true, true},
      {"one colour short", 1, 0, 0, marks, true, false},
      {"palette not asked for", 32, 0, 0, marks, false, true},
      {"pixels short", 33, 0, 0, marks, false, false},
      {"depth not allowed", 0, 0, 0, PICH_DEPTH(8) | PICH_DEPTH(16), true, false},
      {"width 0", 0, 4, 0, marks, true, false},
      {"height 0", 0, 6, 0, marks, true, false},
      {"width 259", 0, 5, 1, marks, true, false},  // 0x0103
      {"depth 17", 0, 8, 17, ~0u, true, false},
      {"depth 0", 0, 8, 0, ~0u, true, false},
      {"wider: pixels beyond", 0, 4, 9, marks, true, false},
  };
  for (const Case& c : cases) {
    Bytes b(four.begin(), four.end() - static_cast<std::ptrdiff_t>(c.cut));
    if (c.at) b[c.at] = c.value;
    diagnostics.clear();
    EXPECT_EQ(PICH_read(b, c.depths, c.palette, "test", nullptr), c.ok) << c.what;
    EXPECT_EQ(said("test - "), !c.ok) << c.what;
  }
  EXPECT_FALSE(PICH_read(Bytes(9, 0), marks, false, "test", nullptr)) << "no room for the header";
  // 16 bits: no palette whatever is asked.
  const Bytes direct = {0, 0, 0, 0, 1, 0, 1, 0, 16, 0, 0xFF, 0x7F};
  ASSERT_TRUE(PICH_read(direct, marks, true, "test", &h));
  EXPECT_TRUE(h.palette.empty());
}

}  // namespace
