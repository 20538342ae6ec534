// STATS over the statistics lists' routines: the list of a team and
// category sorted by a column, the cells (name, values, the empty list's
// text), the rows the box shows, and what is dropped from a bad list.
#include "gamemenus/igmstats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "league/matchteam.h"
#include "tests/league/league_fixture.h"

namespace {

// Two categories of fake statistics: category 0 has three columns, the
// others none; the list puts slots 7 and 3 of team 1 first by column 1.
struct IgmStatsFake {
  static int columns(int category) { return category == 0 ? 3 : 0; }
  static const char* heading(int, int column, int line) {
    static constexpr const char* kHead[3][2] = {{"COMP", ""}, {"YDS ", "GAIN"}, {"TD", ""}};
    return kHead[column][line];
  }
  static std::vector<int> players(int team, int, int sort) {
    if (team == 0) return {};
    if (sort == 1) return {7, 3, 99};  // 99 is no roster slot: dropped
    return {3, 7};
  }
  static std::string value(int team, int, int column, int slot) {
    return std::to_string(team * 1000 + slot * 10 + column);
  }
};

class IgmStats : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    saved_ = igmstatroutines;
    igmstatroutines = {IgmStatsFake::columns, IgmStatsFake::heading, IgmStatsFake::players, IgmStatsFake::value, nullptr};
    std::strcpy(matchteams[1].records[3].name.data(), "T BROWN");
    std::strcpy(matchteams[1].records[7].name.data(), "A SMITH");
  }
  void TearDown() override {
    igmstatroutines = saved_;
    leaguetest::resetleague();
  }
  IgmStatRoutines saved_{};
};

TEST_F(IgmStats, ListCellsAndRowsOfATeam) {
  IgmStatsView v;
  v.team = 1;
  v.sort = 1;
  IGM_statsbuild(v);
  ASSERT_EQ(v.players, (std::vector<int>{7, 3})) << "a slot past the roster is dropped";
  struct Case {
    int row, column;
    const char* text;
  } const cases[] = {
      {0, 0, "A SMITH"}, {0, 1, "1070"}, {0, 3, "1072"}, {1, 0, "T BROWN"}, {1, 2, "1031"},
      {1, 4, ""},  // past the category's columns
      {2, 0, ""},  // past the list
  };
  for (const Case& c : cases) EXPECT_EQ(IGM_statscell(v, c.row, c.column), c.text) << c.row << "," << c.column;
  EXPECT_EQ(IGM_statsheading(0, 1), "YDS GAIN") << "two lines joined, the blank at the end of the first dropped";
  v.menufocus = false;
  v.row = 1;
  EXPECT_EQ(IGM_statsrows(v), (std::vector<std::string>{"  PLAYER COMP YDS GAIN TD", "  A SMITH 1070 1071 1072",
                                                        "> T BROWN 1030 1031 1032"}));
}

TEST_F(IgmStats, EmptyListsAndCategoriesWithoutColumns) {
  IgmStatsView v;  // team 0 has nobody
  IGM_statsbuild(v);
  EXPECT_TRUE(v.players.empty());
  EXPECT_EQ(IGM_statscell(v, 0, 0), "NO PLAYERS WITH THIS STAT.");
  EXPECT_EQ(IGM_statscell(v, 0, 1), "");
  EXPECT_EQ(IGM_statsrows(v).back(), "  NO PLAYERS WITH THIS STAT.");
  v.team = 1;
  v.category = 5;
  v.sort = 9;
  IGM_statsbuild(v);
  EXPECT_TRUE(v.players.empty()) << "a category without columns lists nobody";
  EXPECT_EQ(v.sort, 0);
  igmstatroutines = {};
  v.category = 0;
  IGM_statsbuild(v);
  EXPECT_TRUE(v.players.empty()) << "without the lists' routines";
  EXPECT_EQ(IGM_statscolumns(0), 0);
}

}  // namespace
