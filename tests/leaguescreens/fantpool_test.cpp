// The fantasy draft's group pools over a small league: the pool walks the
// whole league (not the match teams) whatever statistics mode the caller
// is in, and a drafted player leaves it while the rest stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "league/fantrecord.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/statstore.h"
#include "leaguescreens/fantrules.h"
#include "leaguescreens/statlist.h"
#include "tests/league/league_fixture.h"

namespace {

class FantPool : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    // Players 0-19 play for team 0, 20-39 for team 1, 40-59 for nobody;
    // player i plays position i % 23.
    put("rostdata.dat", leaguetest::smallleague().image());
    ASSERT_EQ(ROSTER_loadnewest(), 1);
    FANT_allteams();
    STAT_buildplayermap();
  }
  void TearDown() override {
    STAT_freeplayermap();
    statmode = 3;
    LeagueFilesTest::TearDown();
  }
  static std::vector<int> items(StatList* list) {
    std::vector<int> r;
    if (list) r.assign(list->items.begin(), list->items.begin() + list->count);
    STLIST_free(list);
    std::sort(r.begin(), r.end());
    return r;
  }
};

TEST_F(FantPool, APickLeavesTheRestOfTheGroupInThePool) {
  std::vector<std::uint8_t> drafted = FANTUI_draftedflags(static_cast<int>(ROSTER_recordcount()));
  for (int mode : {3, 4}) {
    SCOPED_TRACE(mode);
    statmode = static_cast<std::uint16_t>(mode);
    // The QBs on league teams: player 0 (team 0) and 23 (team 1).
    EXPECT_EQ(items(FANTUI_grouplist(0, 0, drafted)), (std::vector<int>{0, 23}));
    EXPECT_EQ(items(FANTUI_grouplist(4, 5, drafted)), (std::vector<int>{4, 27}));
    EXPECT_EQ(statmode, mode) << "the caller's mode comes back";
  }
  ASSERT_TRUE(FANTUI_markdrafted(drafted, 0));
  for (int mode : {3, 4}) {
    statmode = static_cast<std::uint16_t>(mode);
    EXPECT_EQ(items(FANTUI_grouplist(0, 0, drafted)), (std::vector<int>{23})) << mode;
  }
  ASSERT_TRUE(FANTUI_markdrafted(drafted, 23));
  EXPECT_TRUE(items(FANTUI_grouplist(0, 0, drafted)).empty());
  EXPECT_EQ(FANTUI_grouplist(23, 0, drafted), nullptr);
  EXPECT_EQ(FANTUI_grouplist(0, 18, drafted), nullptr);
}

}  // namespace
