// Substitution rules: position indices, the formation list's groups (no
// GOAL LINE on offense, set lists on defense only for KICK OFF and
// SPECIAL, the playbook's last formation left out, at most 12 groups) and
// the grids' fatigue pictures and rating scaling.
#include "gamemenus/subs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Subs, PositionIndexAndGlobalOptions) {
  EXPECT_EQ(IGM_positionindex("QB"), 0);
  EXPECT_EQ(IGM_positionindex("SS"), 20);
  EXPECT_EQ(IGM_positionindex("P"), 22);
  // 255 stands for no such position, for an unknown name as for a null pointer.
  EXPECT_EQ(IGM_positionindex("XX"), 255);
  EXPECT_EQ(IGM_positionindex(nullptr), 255);
  EXPECT_EQ(IGM_globalpositions(0).size(), 10u);
  EXPECT_EQ(IGM_globalpositions(1).size(), 11u);
  // Ties the two tables together: a name offered for the defense must be one that the index knows.
  for (const char* p : IGM_globalpositions(1)) EXPECT_NE(IGM_positionindex(p), 255) << p;
}

// Names repeat at a distance, so that grouping must gather them, and the final entry is there to
// be left out.
std::vector<SubsFormation> subsbook() {
  return {{"I FORM", "NORMAL"},   {"GOAL LINE", "HEAVY"}, {"I FORM", "TWIN"}, {"KICK OFF", "DEEP"},
          {"SPECIAL", "PUNT"},    {"4-3", "BASE"},        {"4-3", "NICKEL"},  {"KICK OFF", "ONSIDE"},
          {"LAST", "NEVER"}};
}

TEST(Subs, OffenseGroupsLeaveOutGoalLineAndTheLastFormation) {
  const auto groups = IGM_formlistbuild(subsbook(), 0);
  std::vector<std::string> names;
  for (const SubsGroup& g : groups) names.push_back(g.name);
  EXPECT_EQ(names, (std::vector<std::string>{"I FORM", "KICK OFF", "SPECIAL", "4-3"}));
  ASSERT_EQ(groups[0].sets.size(), 2u);
  // The number is the place in the whole book, not in the group: TWIN stays 2 although GOAL LINE
  // before it is skipped.
  EXPECT_EQ(groups[0].sets[1], (std::pair<std::string, int>{"TWIN", 2}));
  EXPECT_FALSE(groups[3].plain);
}

TEST(Subs, DefenseSetListsOnlyForKickOffAndSpecial) {
  const auto groups = IGM_formlistbuild(subsbook(), 1);
  ASSERT_EQ(groups.size(), 5u);
  for (const SubsGroup& g : groups) {
    const bool listed = g.name == "KICK OFF" || g.name == "SPECIAL";
    EXPECT_EQ(g.plain, !listed) << g.name;
    EXPECT_EQ(g.sets.empty(), !listed) << g.name;
  }
  EXPECT_EQ(groups[1].name, "GOAL LINE") << "the defense keeps GOAL LINE";
  // 4-3 first stands at index 5, as BASE; its NICKEL set at 6 adds no group.
  EXPECT_EQ(groups[4].first, 5) << "a plain group stands for the first formation of its name";
}

TEST(Subs, AtMostTwelveGroupsAndFifteenSets) {
  std::vector<SubsFormation> many;
  for (int i = 0; i < 20; i++) many.push_back({"F" + std::to_string(i), "S"});
  // F0 now has 1 + 20 = 21 sets, to be cut to 15. They come after the twelve groups are full, but
  // still join a group that exists.
  for (int i = 0; i < 20; i++) many.push_back({"F0", "S" + std::to_string(i)});
  // Takes the place of the last formation, which is left out.
  many.push_back({"END", "END"});
  const auto groups = IGM_formlistbuild(many, 0);
  EXPECT_EQ(groups.size(), 12u);
  EXPECT_EQ(groups[0].sets.size(), 15u);
  EXPECT_TRUE(IGM_formlistbuild(std::vector<SubsFormation>{}, 0).empty());
}

TEST(Subs, FatiguePicturesAndRatingCells) {
  EXPECT_EQ(IGM_fatiguepicture(0), 0);
  EXPECT_EQ(IGM_fatiguepicture(49), 9);
  // Larger values are held to picture 9, which 49 already reaches.
  EXPECT_EQ(IGM_fatiguepicture(200), 9);
  EXPECT_EQ(IGM_ratingcell(253), 100);
  EXPECT_EQ(IGM_ratingcell(0), 0);
}

}  // namespace
