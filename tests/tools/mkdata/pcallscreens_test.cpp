// The play-call screen's sample items and pictures, read back by the game's
// own package and picture readers: every item names the text entries and
// object slots the play-call screen fills, and no id is made twice.
#include "tools/mkdata/formats/pcallscreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "render/2d/package.h"
#include "render/images/picture.h"
#include "tests/render/images/image_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The global text entries and picture-table slots an item's list names,
// decoded from the list format (text commands: bit 7, source in bits 2-3,
// 1 = global table, the entry in the last byte; kind 15: picture, slot in
// byte 5).
struct Named {
  std::set<int> texts, pictures;
};
Named named(std::uint16_t id) {
  Named n;
  const std::span<const std::uint8_t> list = prmPackageEntry(id);
  EXPECT_TRUE(prmCheckList(list, nullptr)) << id;
  for (std::size_t pos = 4; pos < list.size() && list[pos] != 0xFF;) {
    const std::size_t len = prmCommandLength(list.subspan(pos));
    if (len == 0) break;
    const std::uint8_t c = list[pos];
    if ((c & 0x80) && ((c >> 2) & 3) == 1) n.texts.insert(list[pos + len - 1]);
    if (!(c & 0x80) && (c & 0x1F) == 15) n.pictures.insert(list[pos + 5]);
    pos += len;
  }
  return n;
}

// The sub-prims an item's list places (kind 12: the second package's
// index in byte 1, the reference in byte 2), by reference.
std::map<int, int> subprims(std::uint16_t id) {
  std::map<int, int> out;
  const std::span<const std::uint8_t> list = prmPackageEntry(id);
  for (std::size_t pos = 4; pos < list.size() && list[pos] != 0xFF;) {
    const std::size_t len = prmCommandLength(list.subspan(pos));
    if (len == 0) break;
    if (list[pos] == 12) out[list[pos + 2]] = list[pos + 1];
    pos += len;
  }
  return out;
}

std::set<int> range(int first, int last) {
  std::set<int> s;
  for (int i = first; i <= last; i++) s.insert(i);
  return s;
}
std::set<int> join(std::initializer_list<std::set<int>> parts) {
  std::set<int> s;
  for (const auto& p : parts) s.insert(p.begin(), p.end());
  return s;
}

}  // namespace

class PlaycallScreens : public GameHeapTest {
 protected:
  void TearDown() override {
    prmUnloadPackages();
    GameHeapTest::TearDown();
  }
};

TEST_F(PlaycallScreens, ItemsNameTheirTextEntriesAndObjectSlots) {
  Bytes second = MKSCR_subprimpackage(), match = MKSCR_matchpackage();
  ASSERT_EQ(prmUsePackage(true, second), 1);
  ASSERT_EQ(prmUsePackage(false, match), 1);
  EXPECT_EQ(match, MKSCR_matchpackage()) << "the same bytes on every run";
  const std::set<int> defplays = join({{58, 5, 6, 7}, range(49, 57), range(83, 85)});
  const std::set<int> offplays = join({{59}, range(74, 82), range(86, 88)});
  const std::set<int> deflineup = join({range(88, 98), range(112, 122)});
  const std::set<int> offlineup = join({range(63, 73), range(101, 111)});
  struct Case {
    std::vector<std::uint16_t> ids;
    std::set<int> texts, pictures;
  };
  const Case cases[] = {
      {{352}, {}, {36, 37, 47, 48}},
      {{392}, {1, 2, 11, 12, 13, 14, 15, 16}, join({{34, 35}, range(38, 45)})},
      {{408, 424}, {58, 5, 6, 7}, deflineup},
      {{400, 416}, {59}, offlineup},
      {{360, 376}, defplays, range(60, 62)},
      {{368, 384}, offplays, join({range(84, 86), {46}})},
      {{432}, {8}, {}},
      {{440}, {}, {}},
      {{472, 488}, {}, {}},
      {{496, 504}, defplays, join({range(60, 62), deflineup})},
      {{480, 512}, offplays, join({range(84, 86), {46}, offlineup})},
      {{520}, {}, {}},  // the audibles screen: its own texts, pictures placed by the screen
  };
  std::set<int> covered{528, 536, 576, 584};  // boxes placed by their screens; the create-play items (below)
  for (const Case& c : cases)
    for (std::uint16_t id : c.ids) {
      SCOPED_TRACE(id);
      const Named n = named(id);
      EXPECT_EQ(n.texts, c.texts);
      EXPECT_EQ(n.pictures, c.pictures);
      EXPECT_EQ(prmPackageMarkers(id).count, 1);
      covered.insert(id);
    }
  for (const auto& [id, item] : MKSCR_playcallitems()) EXPECT_TRUE(covered.count(id)) << id;
}

// The pointer's hot spots: each panel places the sub-prims of its items
// (numbered by the item) and arrows (numbered by their kind); an item's box
// answers with its number as the marker key, which is what a click reads.
TEST_F(PlaycallScreens, PanelsHoldTheHotSpotsOfTheirItems) {
  Bytes second = MKSCR_subprimpackage(), match = MKSCR_matchpackage();
  ASSERT_EQ(prmUsePackage(true, second), 1);
  ASSERT_EQ(prmUsePackage(false, match), 1);
  const std::set<int> formation = {0, 1, 12, 18, 40, 41};
  const std::set<int> defplays = join({range(1, 9), range(14, 17), {24, 25, 42, 43}});
  const std::set<int> offplays = join({range(1, 9), range(14, 17), {28, 29, 42, 43}});
  struct Case {
    std::vector<std::uint16_t> ids;
    std::set<int> refs;
  };
  const Case cases[] = {
      {{352}, {11}},
      {{392}, {10, 13}},
      {{408, 424, 400, 416}, formation},
      {{360, 376}, defplays},
      {{368, 384}, offplays},
      {{432, 440, 472, 488, 576}, {}},
      {{496, 504}, join({formation, defplays})},
      {{480, 512}, join({formation, offplays})},
      {{584}, range(1, 8)},
      {{520}, join({range(4, 10), range(40, 43)})},
      {{528, 536}, {}},
  };
  for (const Case& c : cases)
    for (std::uint16_t id : c.ids) {
      SCOPED_TRACE(id);
      std::set<int> refs;
      for (const auto& [ref, index] : subprims(id)) {
        refs.insert(ref);
        const MarkerTable markers = prmPackageMarkers(static_cast<std::uint16_t>(0x8000 | index << 3));
        ASSERT_GE(markers.count, 1) << "sub-prim " << ref << " can be pointed at";
        // An item box is the one of its item and answers with the item.
        if (index >= MKSCR_PLAYCALLSUBPRIMS && index < MKSCR_PLAYCALLSUBPRIMS + 18) {
          EXPECT_EQ(index, MKSCR_PLAYCALLSUBPRIMS + ref - 1);
          EXPECT_EQ(markers.at(0).key, ref);
        }
      }
      EXPECT_EQ(refs, c.refs);
    }
  // The create-play caption shows its texts from its own table only.
  EXPECT_EQ(named(576).texts, std::set<int>{});
}

TEST_F(PlaycallScreens, NoItemIdIsMadeTwice) {
  std::set<std::uint16_t> seen;
  for (const ScreenItemInfo& i : MKSCR_matchitems()) EXPECT_TRUE(seen.insert(i.id).second) << i.id << " " << i.what;
  for (const ScreenItemInfo& i : MKSCR_playcallitemnames()) EXPECT_TRUE(seen.count(i.id)) << i.id;
  std::vector<std::uint16_t> made;
  for (const auto& [id, item] : MKSCR_playcallitems()) made.push_back(id);
  EXPECT_EQ(made.size(), MKSCR_playcallitemnames().size());
  EXPECT_TRUE(std::is_sorted(made.begin(), made.end()));
  EXPECT_EQ(std::adjacent_find(made.begin(), made.end()), made.end());
}

TEST_F(PlaycallScreens, PicturesReadBackAtTheirFinalSizes) {
  struct Want {
    std::uint32_t entry;
    int width, height, depth;
  };
  const Want wants[] = {{64, 16, 16, 4}, {65, 16, 16, 4}, {67, 32, 16, 8}, {69, 32, 32, 4}, {70, 32, 32, 4}};
  const auto pictures = MKSCR_playcallpictures();
  ASSERT_EQ(pictures.size(), std::size(wants));
  std::vector<std::uint8_t> scratch;
  for (std::size_t i = 0; i < pictures.size(); i++) {
    SCOPED_TRACE(wants[i].entry);
    EXPECT_EQ(pictures[i].first, wants[i].entry);
    PictureRecord r{};
    ASSERT_EQ(PIC_readrecord(pictures[i].second, 0, scratch, &r), 1);
    EXPECT_EQ(r.width, wants[i].width);
    EXPECT_EQ(r.height, wants[i].height);
    EXPECT_EQ(r.depth, wants[i].depth);
    // A label frame is the 512-byte label bitmap.
    if (wants[i].entry == 69) {
      EXPECT_EQ(r.rowbytes * r.height, 512u);
    }
    EXPECT_TRUE(std::any_of(r.pixels.begin(), r.pixels.end(), [](std::uint8_t b) { return b != 0; }));
  }
}
