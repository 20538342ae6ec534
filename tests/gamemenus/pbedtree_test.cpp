/*
 * Checks the custom playbook's tree and its stored form. Formations, sets and plays hang together
 * through entries whose link is a node index, except in a set's play list, where it is a play id.
 * Adding a set makes the nodes it needs, deletes close the gaps and renumber the node links, and
 * leaving a set removes it if no play was placed. PBED_store packs the tree into byte records and
 * PBED_load checks them while rebuilding it, giving an empty tree when it refuses.
 */
#include "gamemenus/pbedtree.h"

#include <gtest/gtest.h>

namespace {

// The link stays 0 here because the caller can't know the node yet; PBED_addset fills it in, as
// the stored entry {1, 3} for formation 1 at node 3 shows further down.
PbedEntry pbedtestformation(int id) { return PbedEntry{2, static_cast<std::uint8_t>(id), 0}; }
PbedEntry pbedtestset(int id) { return PbedEntry{2, static_cast<std::uint8_t>(id), 0}; }
// A play has no node of its own, so its link carries the play id. The field is wider than the
// stored byte, which the id 300 below relies on.
PbedEntry pbedtestplay(int id) { return PbedEntry{0, 7, static_cast<std::uint16_t>(id)}; }

// Reads only the first count entries, as the rest of the node's entries are not part of its list.
std::vector<std::uint16_t> pbedtestlinks(const PbedTree& t, int node) {
  std::vector<std::uint16_t> out;
  const PbedNode& n = t.nodes[static_cast<std::size_t>(node)];
  for (int i = 0; i < n.count; i++) out.push_back(n.entries[static_cast<std::size_t>(i)].link);
  return out;
}

}  // namespace

TEST(PbedTree, ChoosingASetAddsFormationSetAndOneFreeCell) {
  PbedTree t = PBED_newtree();
  EXPECT_TRUE(PBED_isempty(t));
  const int plays = PBED_addset(t, pbedtestformation(4), pbedtestset(9));
  EXPECT_EQ(plays, 4);
  // A new tree already has nodes 0 to 2, so the formation becomes node 3 and its set node 4.
  EXPECT_EQ(t.nodes.size(), 5u);
  EXPECT_EQ(PBED_formationnode(t, 4), 3);
  EXPECT_EQ(PBED_setnode(t, 4, 9), 4);
  EXPECT_EQ(pbedtestlinks(t, plays), std::vector<std::uint16_t>{PBED_AVAILABLE});
  EXPECT_EQ(PBED_playcount(t, plays), 0);
  EXPECT_EQ(PBED_addset(t, pbedtestformation(4), pbedtestset(9)), plays) << "an existing set opens";
  EXPECT_EQ(pbedtestlinks(t, plays).size(), 1u) << "and keeps one free cell";
}

TEST(PbedTree, Limits) {
  PbedTree t = PBED_newtree();
  for (int s = 0; s < PBED_SETS; s++) ASSERT_GE(PBED_addset(t, pbedtestformation(1), pbedtestset(s)), 0);
  // The copy lets the whole tree be compared, to show that a refused set leaves no half-added node
  // or entry behind.
  const PbedTree before = t;
  EXPECT_EQ(PBED_addset(t, pbedtestformation(1), pbedtestset(6)), -1) << "a seventh set";
  EXPECT_EQ(t, before);
  EXPECT_GE(PBED_addset(t, pbedtestformation(1), pbedtestset(3)), 0) << "one of its six opens";

  PbedTree f = PBED_newtree();
  for (int i = 0; i < PBED_FORMATIONS; i++) ASSERT_GE(PBED_addset(f, pbedtestformation(i), pbedtestset(0)), 0);
  EXPECT_EQ(PBED_addset(f, pbedtestformation(20), pbedtestset(0)), -1) << "a tenth formation";

  PbedTree n = PBED_newtree();
  // Three nodes are there at the start and a formation with six sets takes seven, so eight
  // formations reach 59. The ninth with its first set makes 61 and its second set 62. Formation 8
  // thus still has room for sets, and the refusal below can come only from the node limit.
  for (int i = 0; i < 9 && n.nodes.size() < 62; i++)
    for (int s = 0; s < PBED_SETS && n.nodes.size() < 62; s++) PBED_addset(n, pbedtestformation(i), pbedtestset(s));
  EXPECT_EQ(n.nodes.size(), 62u);
  const PbedTree full = n;
  EXPECT_EQ(PBED_addset(n, pbedtestformation(8), pbedtestset(5)), -1) << "no node left";
  EXPECT_EQ(n, full);
}

TEST(PbedTree, PlacingKeepsOneFreeCellUntilTwelve) {
  PbedTree t = PBED_newtree();
  const int p = PBED_addset(t, pbedtestformation(1), pbedtestset(1));
  // The free cell is at index i each time. Placing a play there adds a new free cell behind it,
  // until the twelfth play takes the last place and none is added.
  for (int i = 0; i < PBED_PLAYS; i++) {
    EXPECT_TRUE(PBED_placeplay(t, p, i, pbedtestplay(100 + i)));
    EXPECT_EQ(PBED_playcount(t, p), i + 1);
    const auto links = pbedtestlinks(t, p);
    EXPECT_EQ(links.back() == PBED_AVAILABLE, i + 1 < PBED_PLAYS) << i;
  }
  EXPECT_EQ(t.nodes[static_cast<std::size_t>(p)].count, PBED_PLAYS);
  EXPECT_FALSE(PBED_placeplay(t, p, 12, pbedtestplay(5))) << "a full list never loses its last play";
  EXPECT_EQ(pbedtestlinks(t, p)[11], 111);
  EXPECT_TRUE(PBED_placeplay(t, p, 3, pbedtestplay(7))) << "a play replaces a play";
  EXPECT_EQ(pbedtestlinks(t, p)[3], 7);

  EXPECT_TRUE(PBED_deleteplay(t, p, 0));
  EXPECT_EQ(PBED_playcount(t, p), 11);
  EXPECT_EQ(pbedtestlinks(t, p).back(), PBED_AVAILABLE) << "a full list gains its free cell back";
  // Eleven plays remain at indexes 0 to 10, so index 11 is the free cell that came back.
  EXPECT_FALSE(PBED_deleteplay(t, p, 11)) << "the free cell is no play";
}

TEST(PbedTree, CascadeDeletesAndRenumbering) {
  PbedTree t = PBED_newtree();
  const int a1 = PBED_addset(t, pbedtestformation(1), pbedtestset(1));  // nodes 3, 4
  const int b1 = PBED_addset(t, pbedtestformation(2), pbedtestset(5));  // nodes 5, 6
  const int a2 = PBED_addset(t, pbedtestformation(1), pbedtestset(2));  // node 7
  PBED_placeplay(t, a1, 0, pbedtestplay(40));
  PBED_placeplay(t, b1, 0, pbedtestplay(41));
  PBED_placeplay(t, a2, 0, pbedtestplay(42));
  EXPECT_EQ(t.nodes.size(), 8u);

  // Formation 1 owns nodes 3, 4 and 7, which do not lie together. Removing them leaves five of
  // eight nodes, and formation 2's nodes 5 and 6 move down to 3 and 4.
  PBED_deleteformation(t, 1);
  ASSERT_EQ(t.nodes.size(), 5u);
  EXPECT_EQ(PBED_formationcount(t), 1);
  EXPECT_EQ(PBED_formationnode(t, 2), 3);
  EXPECT_EQ(PBED_setnode(t, 2, 5), 4);
  EXPECT_EQ(pbedtestlinks(t, 4)[0], 41) << "play ids are not renumbered";

  // The only play deleted and the set left: set and formation go.
  PBED_deleteplay(t, 4, 0);
  // Deleting the last play keeps the set open with its free cell; it is leaving the set that
  // removes it, and the formation with it.
  PBED_leaveset(t, 2, 5);
  EXPECT_TRUE(PBED_isempty(t));
  EXPECT_EQ(PBED_formationcount(t), 0);

  PbedTree u = PBED_newtree();
  PBED_addset(u, pbedtestformation(3), pbedtestset(1));
  const int keep = PBED_addset(u, pbedtestformation(3), pbedtestset(2));
  PBED_placeplay(u, keep, 0, pbedtestplay(9));
  PBED_deleteset(u, 3, 1);
  EXPECT_EQ(PBED_setcount(u, 3), 1);
  // The set is looked up again because keep is out of date: deleting set 1 freed node 4, and set 2
  // moved there from node 5.
  EXPECT_EQ(pbedtestlinks(u, PBED_setnode(u, 3, 2))[0], 9);
  PBED_leaveset(u, 3, 2);
  EXPECT_EQ(PBED_setcount(u, 3), 1) << "a set with plays stays";
  PBED_deleteset(u, 3, 2);
  EXPECT_TRUE(PBED_isempty(u)) << "the formation goes with its last set";
}

TEST(PbedTree, StoreAndLoadRoundTrip) {
  PbedTree t = PBED_newtree();
  const int a = PBED_addset(t, pbedtestformation(1), pbedtestset(1));
  const int b = PBED_addset(t, pbedtestformation(6), pbedtestset(3));
  PBED_placeplay(t, a, 0, pbedtestplay(12));
  PBED_placeplay(t, a, 1, pbedtestplay(13));
  PBED_placeplay(t, b, 0, pbedtestplay(200));
  PBED_leaveset(t, 1, 1);
  PBED_leaveset(t, 6, 3);
  PbedStored s;
  std::string why;
  ASSERT_TRUE(PBED_store(t, s, &why)) << why;
  // The seven nodes give five records: node 1 is record 0, and a node from 3 on is record number
  // minus 2, so node 4 is record 2.
  EXPECT_EQ(s.count, static_cast<int>(t.nodes.size()) - 2);
  EXPECT_EQ(s.base, 2);
  // Records: node 1 (two formations), 3, 4 (two plays), 5, 6.
  EXPECT_EQ(s.nodes[0], (std::array<std::uint8_t, 2>{2, 0}));
  // A record holds its entry count and its first entry. Two formations and one set use entries 0
  // to 2, so the two plays of node 4 start at entry 3.
  EXPECT_EQ(s.nodes[2], (std::array<std::uint8_t, 2>{2, 3}));
  EXPECT_EQ(s.entries[0], (std::array<std::uint8_t, 2>{1, 3}));
  EXPECT_EQ(s.entries[3], (std::array<std::uint8_t, 2>{7, 12}));
  PbedTree back;
  ASSERT_TRUE(PBED_load(s, back, &why)) << why;
  ASSERT_EQ(back.nodes.size(), t.nodes.size());
  for (std::size_t k = 0; k < t.nodes.size(); k++) EXPECT_EQ(pbedtestlinks(back, static_cast<int>(k)), pbedtestlinks(t, static_cast<int>(k))) << k;
  EXPECT_EQ(PBED_setnode(back, 6, 3), b);

  EXPECT_TRUE(PBED_placeplay(t, a, 1, pbedtestplay(300)));
  EXPECT_FALSE(PBED_store(t, s, &why)) << "a play id past its stored byte";
  EXPECT_EQ(s.count, static_cast<int>(back.nodes.size()) - 2) << "a refused store writes nothing";
}

TEST(PbedTree, DamagedTablesLoadEmpty) {
  // Builds a fresh valid table for each case, with one formation, one set and one play, so that
  // the damage is the only reason for a refusal.
  auto good = [] {
    PbedTree t = PBED_newtree();
    PBED_placeplay(t, PBED_addset(t, pbedtestformation(1), pbedtestset(1)), 0, pbedtestplay(12));
    PbedStored s;
    PBED_store(t, s, nullptr);
    return s;
  };
  struct Case {
    const char* what;
    void (*damage)(PbedStored&);
  } cases[] = {
      {"too many records", [](PbedStored& s) { s.count = 50; }},
      {"too many entries a node", [](PbedStored& s) { s.nodes[0][0] = 14; }},
      {"entries past the table", [](PbedStored& s) {
         // Thirteen entries from 250 on would reach entry 262.
         s.nodes[2] = {13, 250};
         s.count = 3;
         (void)s;
       }},
      {"a link to no node", [](PbedStored& s) { s.entries[0][1] = 9; }},
      {"a link to the root", [](PbedStored& s) { s.entries[0][1] = 1; }},
      {"a node named twice", [](PbedStored& s) {
         // Both formation entries link to node 3, while the set and play records behind them are
         // made valid again, so only the double naming is wrong.
         s.nodes[0] = {2, 0};
         s.entries[1] = s.entries[0];
         s.nodes[1] = {1, 2};
         s.entries[2] = {1, 4};
         s.nodes[2] = {1, 3};
         s.entries[3] = {7, 12};
       }},
      {"base index", [](PbedStored& s) { s.base = 3; }},
  };
  for (const Case& c : cases) {
    PbedStored s = good();
    c.damage(s);
    PbedTree t;
    // The target starts with nine nodes, so a load that refused but left the old tree standing
    // would fail the check for an empty one.
    t.nodes.resize(9);
    std::string why;
    EXPECT_FALSE(PBED_load(s, t, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_TRUE(PBED_isempty(t)) << c.what;
  }
  // A table never written to is no damage: it loads with success as an empty playbook, and the
  // reason pointer may be null.
  PbedStored none;
  PbedTree t;
  EXPECT_TRUE(PBED_load(none, t, nullptr));
  EXPECT_TRUE(PBED_isempty(t));
}
