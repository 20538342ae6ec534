// The stadium's field art in igt.dat: the three formats laid out byte by
// byte as their table gives them, and every picture the stadium scene asks
// for present, with a tile map whose codes name tiles of its own set.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/mkdata/formats/stadiumtiles.h"

namespace {

unsigned u16(const std::vector<std::uint8_t>& b, std::size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); }

TEST(StadiumTiles, FormatsByteByByte) {
  EXPECT_EQ(MKTILE_map(2, 1, {0x4003, 0x8001}), (std::vector<std::uint8_t>{2, 0, 1, 0, 0x03, 0x40, 0x01, 0x80}));
  const std::vector<std::uint8_t> set = MKTILE_tileset(2, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  EXPECT_EQ(set, (std::vector<std::uint8_t>{2, 0, 2, 0, 2, 0, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const std::vector<std::uint8_t> pal = MKTILE_palette({0x8421, 0x7FFF});
  ASSERT_EQ(pal.size(), 512u);
  EXPECT_EQ(pal[0], 0x21);
  EXPECT_EQ(pal[1], 0x84);
  EXPECT_EQ(pal[2], 0xFF);
  EXPECT_EQ(pal[3], 0x7F);
  EXPECT_EQ(pal[4], 0);
}

TEST(StadiumTiles, EveryPictureTheSceneAsksFor) {
  const auto entries = MKTILE_entries();
  std::vector<std::uint32_t> maps;
  for (std::uint32_t t = 0; t <= 106; t++) {
    maps.push_back(1309 + 3 * t);
    maps.push_back(1720 + 3 * t);
  }
  for (std::uint32_t b = 1693; b <= 1717; b += 3) maps.push_back(b);
  for (std::uint32_t b = 2104; b <= 2110; b += 3) maps.push_back(b);
  for (std::uint32_t m : maps) {
    SCOPED_TRACE(m);
    ASSERT_EQ(entries.count(m) + entries.count(m + 1) + entries.count(m + 2), 3u);
    const auto& map = entries.at(m);
    const auto& set = entries.at(m + 1);
    const unsigned w = u16(map, 0), h = u16(map, 2);
    ASSERT_EQ(map.size(), 4 + 2 * w * h);
    // Stands 1920 x 768 and midfields 768 x 768 in 32 x 32 tiles.
    EXPECT_EQ(w * 32, m >= 1720 ? 768u : 1920u);
    EXPECT_EQ(h * 32, 768u);
    const unsigned count = u16(set, 0);
    ASSERT_EQ(u16(set, 6), 8u);
    ASSERT_EQ(set.size(), 8 + count * u16(set, 2) * u16(set, 4));
    for (unsigned i = 0; i < w * h; i++) ASSERT_LT(u16(map, 4 + 2 * i) & 0x3FF, count) << i;
    EXPECT_EQ(entries.at(m + 2).size(), 512u);
  }
  EXPECT_EQ(entries.size(), maps.size() * 3);
}

}  // namespace
