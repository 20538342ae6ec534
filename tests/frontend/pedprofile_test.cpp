/*
 * Checks that an edited playbook and an edited play survive the move into a fixed-size profile
 * image. The first test goes both ways, from tree to image and back to a tree, while the second
 * only writes and compares raw bytes. Both pin absolute offsets, so a shifted layout fails here
 * even when writer and reader still agree.
 */
#include "frontend/pedprofile.h"

#include <gtest/gtest.h>

#include <vector>

#include "gamemenus/pedrules.h"

// The custom playbook goes into a profile's record, out through the USPR
// image byte by byte and back, and loads as the same tree.
TEST(PedProfile, CustomBookRoundTripsThroughTheProfileImage) {
  PbedTree t = PBED_newtree();
  const int a = PBED_addset(t, PbedEntry{3, 4, 0}, PbedEntry{2, 17, 0});
  const int b = PBED_addset(t, PbedEntry{3, 5, 0}, PbedEntry{2, 30, 0});
  PBED_placeplay(t, a, 0, PbedEntry{0, 17, 201});
  PBED_placeplay(t, a, 1, PbedEntry{0, 17, 202});
  PBED_placeplay(t, b, 0, PbedEntry{0, 30, 9});
  PBED_leaveset(t, 4, 17);
  PBED_leaveset(t, 5, 30);
  PbedStored stored;
  ASSERT_TRUE(PBED_store(t, stored, nullptr));

  UserProfile p{};
  PEDPROF_putbook(p, stored);
  EXPECT_EQ(p.custombook, 1);
  EXPECT_EQ(p.bookbase, 2);
  // The root, two set lists and two play lists make five nodes.
  EXPECT_EQ(p.bookcount, 5);
  std::vector<std::uint8_t> image(USERPROFILE_BYTES);
  PROF_writeprofile(p, ProfileBytes(image.data(), USERPROFILE_BYTES));
  // The tables at their offsets: node records at 2586, entries at 2684.
  EXPECT_EQ(image[22], 2);
  EXPECT_EQ(image[23], 5);
  EXPECT_EQ(image[2586], 2);  // the root: two formations from entry 0
  EXPECT_EQ(image[2587], 0);
  EXPECT_EQ(image[2684], 4);  // formation 4, its set list node 3
  // Links are stored with bookbase added: 3 - 2 = 1, the node record after the root.
  EXPECT_EQ(image[2685], 3);
  std::vector<std::uint8_t> copy;
  for (std::uint8_t byte : image) copy.push_back(byte);
  UserProfile back{};
  PROF_readprofile(ConstProfileBytes(copy.data(), USERPROFILE_BYTES), back);
  PbedTree loaded;
  std::string why;
  ASSERT_TRUE(PBED_load(PEDPROF_book(back), loaded, &why)) << why;
  // Must stop on a mismatch, because the loop indexes loaded.nodes by the size of t.
  ASSERT_EQ(loaded.nodes.size(), t.nodes.size());
  for (std::size_t k = 0; k < t.nodes.size(); k++) {
    EXPECT_EQ(loaded.nodes[k].count, t.nodes[k].count) << k;
    for (int i = 0; i < t.nodes[k].count; i++) {
      EXPECT_EQ(loaded.nodes[k].entries[static_cast<std::size_t>(i)].id, t.nodes[k].entries[static_cast<std::size_t>(i)].id);
      EXPECT_EQ(loaded.nodes[k].entries[static_cast<std::size_t>(i)].link,
                t.nodes[k].entries[static_cast<std::size_t>(i)].link);
    }
  }
}

TEST(PedProfile, AStoredPlayKeepsItsThirtyEightBytes) {
  UserProfile p{};
  PedPlay play = PED_newplay(PedPlay{}, PEDK_PASS);
  PED_setname(play, "SLANT 2");
  // The last of the 38 bytes is nonzero, so a copy that stops short shows up.
  play[37] = 6;
  CustomPlayRecord r{};
  std::copy(play.begin(), play.end(), r.begin());
  p.offplays[1] = r;
  std::vector<std::uint8_t> image(USERPROFILE_BYTES);
  PROF_writeprofile(p, ProfileBytes(image.data(), USERPROFILE_BYTES));
  // Offensive plays start at 762, 38 bytes each, so offplays[1] fills bytes 800 to 837.
  for (int i = 0; i < PED_PLAYBYTES; i++) EXPECT_EQ(image[762 + 38 + i], play[static_cast<std::size_t>(i)]) << i;
}
