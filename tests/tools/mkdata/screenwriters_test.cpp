// The screen-package writer against bytes written from the format's table,
// and the sample packages read back by the game's own reader.
#include "tools/mkdata/formats/screenwriters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/2d/package.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/render/images/image_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using prmtest::cat;
using prmtest::w16;

// Every kind-12 command of a package's lists names an item of the second
// package; returns the largest index named (-1 when none).
int largestsubprim(const Bytes& package, const char* name, bool second = false) {
  const std::uint32_t items = (package[0] | package[1] << 8 | package[2] << 16) / 8;
  int largest = -1;
  for (std::uint32_t n = 0; n < items; n++) {
    const std::span<const std::uint8_t> list = prmPackageEntry(static_cast<std::uint16_t>((second ? 0x8000 : 0) | 8 * n));
    EXPECT_TRUE(prmCheckList(list, nullptr)) << name << " item " << n;
    for (std::size_t pos = 4; pos < list.size() && list[pos] != 0xFF;) {
      const std::size_t len = prmCommandLength(list.subspan(pos));
      if (len == 0) break;
      if (!(list[pos] & 0x80) && (list[pos] & 0x1F) == 12) largest = std::max<int>(largest, list[pos + 1]);
      pos += len;
    }
  }
  return largest;
}

}  // namespace

class ScreenWriters : public GameHeapTest {
 protected:
  void TearDown() override {
    prmUnloadPackages();
    GameHeapTest::TearDown();
  }
};

TEST_F(ScreenWriters, AListIsWrittenAsTheFormatsTableSays) {
  ScreenList l;
  l.rect(0, 1, 2, 3, 4, ScreenRgb{9, 8, 7});
  l.rect(6, -1, 0, 640, 480, std::nullopt, std::nullopt);
  l.rect(10, 0, 0, 1, 1, ScreenRgb{1, 1, 1}, std::nullopt, ScreenRgb{2, 2, 2}, ScreenRgb{3, 3, 3});
  l.quad(5, {{{0, 1}, {2, 3}, {4, 5}, {6, 7}}}, std::nullopt);
  l.subprim(4, 21, 300, -2);
  l.picture(7, 8, 24);
  l.nothing(13);
  l.nothing(30);
  l.text(1, 2, 3, 320, 10, "AB");
  l.tabletext(2, 1, -1, 5, 6, true, 9);
  l.tabletext(0, 0, -1, 5, 6, false, 0);
  l.notext(3, 3, -1, 0, 0);
  const Bytes want = cat({
      Bytes{2, 2, 6, 1},                                      // lead: one-colour shapes, others and texts, pictures
      Bytes{0x00, 9, 8, 7}, w16(1), w16(2), w16(3), w16(4),   // kind 0 with r1
      Bytes{0x66}, w16(-1), w16(0), w16(640), w16(480),       // kind 6, both registers kept
      Bytes{0x2A, 1, 1, 1, 2, 2, 2, 3, 3, 3}, w16(0), w16(0), w16(1), w16(1),  // kind 10, r2 kept
      Bytes{0x55}, w16(0), w16(1), w16(2), w16(3), w16(4), w16(5), w16(6), w16(7),  // kind 21 (5 | 16), r1 kept
      Bytes{12, 4, 21}, w16(300), w16(-2),
      Bytes{15}, w16(7), w16(8), Bytes{24},
      Bytes{13},
      Bytes{30, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      Bytes{0xB2, 3}, w16(320), w16(10), Bytes{2, 'A', 'B'},  // centred, inline, slot 2, row 3
      Bytes{0xC5}, w16(5), w16(6), Bytes{9},                  // right, global, slot 1
      Bytes{0x88}, w16(5), w16(6), Bytes{0},                  // left, local, slot 0
      Bytes{0xEF}, w16(0), w16(0),                            // alignment 3, no text, slot 3
      Bytes{0xFF},
  });
  EXPECT_EQ(l.bytes(), want);
}

TEST_F(ScreenWriters, ItemsAndPackagesAreLaidOutAsTheTableSays) {
  const Bytes list{2, 0, 0, 0, 0xFF};
  const Bytes item = MKSCR_item(list, {ScreenMarker{100, -1, 2, 30, 40}});
  const Bytes want = cat({Bytes{'P', 'C', 'G', 'P', 28, 0, 0, 0, 12, 0, 0, 0, 'M', 'B', 'O', 'X', 1, 0},
                          w16(100), w16(-1), w16(2), w16(30), w16(40), list});
  EXPECT_EQ(item, want);
  EXPECT_EQ(MKSCR_item(list), list);
  const Bytes pack = MKSCR_package({list, item});
  const Bytes head{16, 0, 0, 0, 5, 0, 0, 0, 21, 0, 0, 0, static_cast<std::uint8_t>(item.size()), 0, 0, 0};
  EXPECT_EQ(Bytes(pack.begin(), pack.begin() + 16), head);
  EXPECT_EQ(pack.size(), 16 + list.size() + item.size());
}

TEST_F(ScreenWriters, TheSamplePackagesHoldEveryItemTheScreensUse) {
  Bytes second = MKSCR_subprimpackage();
  Bytes front = MKSCR_frontendpackage();
  Bytes match = MKSCR_matchpackage();
  EXPECT_EQ(front, MKSCR_frontendpackage()) << "the same bytes on every run";
  ASSERT_EQ(prmUsePackage(true, second), 1);
  EXPECT_EQ(prmPackageItems(true), MKSCR_subprimitems().size());
  for (const ScreenItemInfo& i : MKSCR_subprimitems()) EXPECT_FALSE(prmPackageEntry(i.id).empty()) << i.what;
  EXPECT_EQ(largestsubprim(second, "second", true), -1) << "sub-prim lists name no sub-prims";
  for (auto [bytes, items, name] : {std::tuple{&front, &MKSCR_frontenditems(), "front end"},
                                    std::tuple{&match, &MKSCR_matchitems(), "match"}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(prmUsePackage(false, *bytes), 1);
    for (const ScreenItemInfo& i : *items) {
      EXPECT_EQ(i.id % 8, 0) << i.what;
      EXPECT_GT(prmPackageEntry(i.id).size(), 5u) << i.id << " " << i.what;
    }
    EXPECT_LT(largestsubprim(*bytes, name), static_cast<int>(prmPackageItems(true)));
  }
  // The message-box panels have their button sub-prims 21 + i.
  ASSERT_EQ(prmUsePackage(false, front), 1);
  EXPECT_EQ(prmPackageMarkers(800).count, 1);
  EXPECT_EQ(prmPackageMarkers(0x8000).at(0).key, 1);
}

// The pop-up panels' lists, command by command from the list format: the
// text-entry panel's texts (lines 1-3, the field's buffer as text 4 from
// x 267, button texts 5 and 6 on plates 21 and 22) and the option pop-up
// panel's six rows, marker 0, frame 1 and lower edge pieces 9 and 13.
TEST_F(ScreenWriters, ThePopupPanelsHoldWhatThePopupsNeed) {
  Bytes second = MKSCR_subprimpackage(), front = MKSCR_frontendpackage();
  ASSERT_EQ(prmUsePackage(true, second), 1);
  ASSERT_EQ(prmUsePackage(false, front), 1);
  auto local = [](int align, int x, int y, int k) {
    // Text, alignment, row byte present (0x10), local table (2 << 2), slot 0; row 0.
    return cat({Bytes{static_cast<std::uint8_t>(0x80 | align << 5 | 0x10 | 2 << 2), 0}, w16(x), w16(y),
                Bytes{static_cast<std::uint8_t>(k)}});
  };
  auto sub = [](int index, int ref, int x, int y) {
    return cat({Bytes{12, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(ref)}, w16(x), w16(y)});
  };
  auto body = [](std::uint16_t id, std::size_t n) {
    const std::span<const std::uint8_t> list = prmPackageEntry(id);
    EXPECT_GE(list.size(), 4 + n);
    return Bytes(list.begin() + 4, list.begin() + 4 + std::min(n, list.size() - 4));
  };
  const Bytes entry = cat({local(1, 320, 182, 0), local(1, 320, 202, 1), local(1, 320, 222, 2), local(0, 267, 289, 3),
                           sub(0, 21, 174, 298), local(1, 230, 317, 4), sub(0, 22, 354, 298), local(1, 410, 317, 5)});
  EXPECT_EQ(body(MKSCR_ENTRYPANEL, entry.size()), entry);
  Bytes option;
  for (int i = 0; i < 6; i++) option = cat({option, local(0, 190, 115 + 24 * i, i)});
  for (int i = 0; i < 6; i++) option = cat({option, sub(2, 21 + i, 180, 100 + 24 * i)});
  option = cat({option, sub(3, 0, 312, 82), sub(8, 1, 170, 96), sub(8, 9, 170, 242), sub(8, 13, 170, 245), Bytes{0xFF}});
  EXPECT_EQ(body(MKSCR_OPTIONPANEL, option.size()), option);
  EXPECT_EQ(prmPackageMarkers(MKSCR_OPTIONPANEL).count, 1);
}
