// The host's network set-up menu as the sample front-end package holds it,
// read back through the game's own package reader and compared with bytes
// written from the list format's table; and no two items of the package
// share an id (a later item would silently replace an earlier one).
#include "tools/mkdata/formats/multiscreens.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frontend/multisetup.h"
#include "render/2d/package.h"
#include "tests/render/images/image_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void add(Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
}
void add16(Bytes& out, int v) { add(out, {v & 0xFF, (v >> 8) & 0xFF}); }

class MultiScreens : public GameHeapTest {
 protected:
  void TearDown() override {
    prmUnloadPackages();
    GameHeapTest::TearDown();
  }
};

TEST_F(MultiScreens, TheMenuHoldsTenRowsOfLabelValueAndMarker) {
  EXPECT_EQ(FE_MULTISETUPMENU, MKSCR_MULTIMENU) << "the screen asks for the item the writer made";
  Bytes second = MKSCR_subprimpackage(), front = MKSCR_frontendpackage();
  ASSERT_EQ(prmUsePackage(true, second), 1);
  ASSERT_EQ(prmUsePackage(false, front), 1);
  // Per row: the label (left, local table, slot 0: 0x88) at x 110, the value
  // at x 330 (texts 11-20), and sub-prim 14 (the row marker) as object 21 + row.
  Bytes want;
  for (int row = 0; row < 10; row++) {
    const int y = 110 + 28 * row;
    add(want, {0x88});
    add16(want, 110);
    add16(want, y);
    add(want, {row, 0x88});
    add16(want, 330);
    add16(want, y);
    add(want, {10 + row, 12, 14, 21 + row});
    add16(want, 100);
    add16(want, y - 18);
  }
  // Then the frame's caption: centred (0x20), inline, row byte 2.
  add(want, {0xB0, 2});
  add16(want, 320);
  add16(want, 69);
  const std::string caption = "NETWORK GAME";
  add(want, {static_cast<int>(caption.size())});
  for (char c : caption) add(want, {c});
  const std::span<const std::uint8_t> list = prmPackageEntry(FE_MULTISETUPMENU);
  ASSERT_GE(list.size(), 4 + want.size());
  EXPECT_EQ(Bytes(list.begin() + 4, list.begin() + 4 + static_cast<std::ptrdiff_t>(want.size())), want);
  EXPECT_EQ(list.back(), 0xFF);
  // One marker: the panel's rectangle, 80..560 by 50..420.
  const MarkerTable markers = prmPackageMarkers(FE_MULTISETUPMENU);
  ASSERT_EQ(markers.count, 1);
  const MarkerEntry m = markers.at(0);
  EXPECT_EQ((std::vector<int>{m.key, m.left, m.top, m.right, m.bottom}), (std::vector<int>{0, 80, 50, 560, 420}));
}

TEST_F(MultiScreens, NoTwoFrontEndItemsShareAnId) {
  std::set<std::uint16_t> seen;
  for (const ScreenItemInfo& i : MKSCR_frontenditems()) EXPECT_TRUE(seen.insert(i.id).second) << i.id << " " << i.what;
  EXPECT_EQ(seen.count(MKSCR_MULTIMENU), 1u);
}

}  // namespace
