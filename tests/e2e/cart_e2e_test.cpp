// The injury cart's model in the sample data: a model the game's reader
// takes, whose lamps use only the two colour ranges the cart cycles.
#include <gtest/gtest.h>

#include <span>

#include "core/files/pack.h"
#include "render/3d/modeldata.h"
#include "sim/injurycart.h"
#include "tests/support/files_fixture.h"
#include "tests/support/programs.h"

namespace {

class SampleCart : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(e2e::makedata(root), 0);
    startio();
    PACK_init(32);
  }
  void TearDown() override {
    PACK_init(0);
    FilesTest::TearDown();
  }
};

TEST_F(SampleCart, TheCartsLampsUseTheTwoCycledRanges) {
  const std::uint16_t h = PACK_open("model01.dat", 3528);
  ASSERT_NE(h, PACK_NONE);
  void* p = PACK_getentry(h, CART_MODELENTRY);
  ASSERT_NE(p, nullptr);
  const std::span<const std::uint8_t> data(static_cast<const std::uint8_t*>(p), PACK_entrysize(h, CART_MODELENTRY));
  ModelLayout l;
  std::string why;
  ASSERT_TRUE(MDLD_check(data, &l, &why)) << why;
  EXPECT_GT(l.trianglecount, 0u);
  ASSERT_EQ(l.palettecount, 1u);
  EXPECT_EQ(MDLD_palettecolours(data, l, 0).size(), 32u * 4u) << "colours 0-15 and 16-31";
  ASSERT_EQ(l.texturecount, 1u);
  bool low = false, high = false;
  for (std::uint8_t i : MDLD_texturepixels(data, l, 0)) {
    EXPECT_LT(i, 32);
    low = low || i < 16;
    high = high || (i >= 16 && i < 32);
  }
  EXPECT_TRUE(low && high) << "both lamps";
}

}  // namespace
