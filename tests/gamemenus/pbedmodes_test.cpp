/*
 * Drives the playbook editor's modes with single key presses over a small fixed base and checks
 * the returned code, the cursor state and the drawn texts. PBED_key works on a PbedState and a
 * PbedTree that both live through a whole test, so each step depends on the presses before it and
 * can't be moved alone. SELECT leads from the formations (mode 0) to the sets (2) and the source
 * plays (4), then to placing (5) and back; the tab keys lead to the delete modes 1 and 3 and to
 * the custom row (6).
 */
#include "gamemenus/pbedmodes.h"

#include <gtest/gtest.h>

namespace {

// Two formations: "I FORM" with sets "NORMAL" (four plays) and "WIDE" (one),
// and "SHOTGUN" with one set of two plays.
PbedBase pbedmodesbase() {
  PbedBase b;
  // Files the name under the play's id and returns an entry carrying that id in its link, so the
  // names and the sets can't drift apart.
  auto play = [&b](int id, const char* name) {
    b.playnames[static_cast<std::uint16_t>(id)] = name;
    return PbedEntry{0, 1, static_cast<std::uint16_t>(id)};
  };
  b.formations.push_back({{2, 10, 5}, "I FORM", {{{2, 20, 6}, "NORMAL", {play(100, "DIVE"), play(101, "SWEEP"),
                                                                         play(102, "SLANT"), play(103, "POST")}},
                                                {{2, 21, 7}, "WIDE", {play(104, "FADE")}}}});
  b.formations.push_back({{2, 11, 8}, "SHOTGUN", {{{2, 22, 9}, "SPREAD", {play(110, "SCREEN"), play(111, "DRAW")}}}});
  return b;
}

}  // namespace

TEST(PbedModes, WalkIntoASetPlaceDeleteAndBackOut) {
  const PbedBase b = pbedmodesbase();
  PbedTree t = PBED_newtree();
  PbedState s;
  EXPECT_EQ(PBED_texts(s, t, b).status, "FORMATION NOT IN PLAYBOOK");
  EXPECT_EQ(PBED_texts(s, t, b).counter, "0/2");
  EXPECT_EQ(PBED_key(s, t, b, PBK_SELECT), PBO_SELECT);
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(PBED_texts(s, t, b).nameline, "I FORM - NORMAL");
  EXPECT_EQ(PBED_texts(s, t, b).counter, "0/2");
  EXPECT_EQ(PBED_key(s, t, b, PBK_SELECT), PBO_SELECT);
  ASSERT_EQ(s.mode, 4);
  // The cursor enters on the middle one of the three cells, which is why the next SELECT picks
  // SWEEP and not DIVE.
  EXPECT_EQ(s.sourcecol, 1);
  PbedTexts x = PBED_texts(s, t, b);
  EXPECT_EQ(x.title, "PLAYS");
  EXPECT_EQ(x.counter, "0/12");
  EXPECT_EQ(x.source, (std::array<std::string, 3>{"DIVE", "SWEEP", "SLANT"}));
  EXPECT_EQ(x.custom, (std::array<std::string, 3>{"-AVAILABLE-", "-", "-"}));

  PBED_key(s, t, b, PBK_SELECT);  // picks SWEEP
  EXPECT_EQ(s.mode, 5);
  PBED_key(s, t, b, PBK_SELECT);  // onto the free cell
  EXPECT_EQ(s.mode, 4);
  x = PBED_texts(s, t, b);
  EXPECT_EQ(x.custom, (std::array<std::string, 3>{"SWEEP", "-AVAILABLE-", "-"}));
  EXPECT_EQ(x.counter, "1/12");

  PBED_key(s, t, b, PBK_DOWN);  // the source row's next three
  // Four plays fill one row of three and one cell of the next; the cells left over both repeat the
  // first play.
  EXPECT_EQ(PBED_texts(s, t, b).source, (std::array<std::string, 3>{"POST", "DIVE", "DIVE"}));
  PBED_key(s, t, b, PBK_DOWN);
  EXPECT_EQ(s.sourcefirst, 0) << "past the end wraps to the first row";
  PBED_key(s, t, b, PBK_UP);
  EXPECT_EQ(s.sourcefirst, 3) << "before the first goes to the last full row";

  PBED_key(s, t, b, PBK_TABRIGHT);
  EXPECT_EQ(s.mode, 6);
  EXPECT_EQ(PBED_key(s, t, b, PBK_RIGHT), PBO_MOVE) << "past a play";
  EXPECT_EQ(PBED_key(s, t, b, PBK_RIGHT), PBO_NONE) << "never past the free cell";
  // Steps back from the free cell to SWEEP, so that SELECT has a play to delete.
  PBED_key(s, t, b, PBK_LEFT);
  PBED_key(s, t, b, PBK_SELECT);  // deletes SWEEP
  EXPECT_EQ(PBED_texts(s, t, b).custom[0], "-AVAILABLE-");
  PBED_key(s, t, b, PBK_BACK);
  EXPECT_EQ(s.mode, 4);
  PBED_key(s, t, b, PBK_BACK);
  EXPECT_EQ(s.mode, 2);
  EXPECT_TRUE(PBED_isempty(t)) << "the empty set went, and its formation";
  PBED_key(s, t, b, PBK_BACK);
  EXPECT_EQ(PBED_key(s, t, b, PBK_BACK), PBO_LEAVE);
}

TEST(PbedModes, PanelsWrapAndDeleteInRed) {
  const PbedBase b = pbedmodesbase();
  PbedTree t = PBED_newtree();
  PbedState s;
  PBED_key(s, t, b, PBK_UP);
  EXPECT_EQ(s.formation, 1) << "up from the first wraps";
  PBED_key(s, t, b, PBK_DOWN);
  EXPECT_EQ(s.formation, 0);
  PBED_key(s, t, b, PBK_SELECT);
  PBED_key(s, t, b, PBK_DOWN);
  EXPECT_EQ(s.set, 1);
  PBED_key(s, t, b, PBK_SELECT);  // WIDE in the book
  PBED_key(s, t, b, PBK_SELECT);
  PBED_key(s, t, b, PBK_SELECT);  // FADE placed
  PBED_key(s, t, b, PBK_BACK);
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(PBED_texts(s, t, b).status, "SET IN PLAYBOOK");
  EXPECT_EQ(PBED_texts(s, t, b).counter, "1/2");
  PBED_key(s, t, b, PBK_TABLEFT);
  EXPECT_EQ(s.mode, 3);
  PBED_key(s, t, b, PBK_SELECT);
  EXPECT_TRUE(PBED_isempty(t));
  PBED_key(s, t, b, PBK_TABLEFT);
  PBED_key(s, t, b, PBK_BACK);
  EXPECT_EQ(s.mode, 0);
  PBED_key(s, t, b, PBK_TABRIGHT);
  EXPECT_EQ(s.mode, 1);
  // BACK in the delete mode only returns to the formations; in mode 0 the same key gives
  // PBO_LEAVE.
  EXPECT_EQ(PBED_key(s, t, b, PBK_BACK), PBO_SELECT);
  EXPECT_EQ(s.mode, 0);
}
