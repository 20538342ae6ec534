// The season context of a match: the week's games copied with their states
// rewritten, the week and season count, and the per-team queries.
#include <gtest/gtest.h>

#include "core/gamemain.h"
#include "core/gamemode.h"
#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "league/matchteam.h"
#include "league/season.h"
#include "league/seasongame.h"
#include "tests/league/league_fixture.h"

namespace {

class SeasonGameCtx : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    SEASGAME_reset();
    quarterlength = 300;
    SEAS_templateseason(0);
  }
  void TearDown() override {
    SEASGAME_reset();
    FE_gamemode = FEMODE_PLAIN;
    leaguetest::resetleague();
  }
};

TEST_F(SeasonGameCtx, TheWeeksGamesAreCopiedWithTheirStatesRewritten) {
  seasonrec.week = 7;
  // The user's game is of kind 2: the preparation sets the kind now played.
  seasonrec.userteam[20] = 1;  // week 7 slot 10: 20 hosts 2, kind 3
  seasonrec.userteam[7] = 1;   // week 7 slot 11: 7 hosts 28, kind 4
  SEAS_markusergames();
  ScheduleGame out;
  ASSERT_EQ(SEAS_prepareweek(&out, 10), 2);
  ASSERT_EQ(SEAS_currentkind(), 3);
  auto& week = seasonrec.games[7];
  // Rows: the game's kind, flags byte and user flag before, and the state
  // and scores the copy holds.
  const struct {
    int slot, kind, state, user, homescore, flag;  // flag: its weekscores mark
    int wantflags, wantscore;
  } cases[] = {
      {0, 3, 7, 0, 21, 0, 0x32, 0},   // the same kind, not marked: scores cleared, state 2
      {1, 3, 7, 0, 21, 1, 0x37, 21},  // the same kind, marked: state 7
      {2, 3, 0, 1, 0, 0, 0x00, 0},    // an unplayed user game of the kind: flags 0
      {3, 3, 7, 1, 14, 0, 0x32, 0},  // a user game already finished: as any other
      {4, 1, 8, 0, 10, 0, 0x18, 10},  // an earlier kind: as it is
      {5, 4, 0, 0, 0, 0, 0x00, 0},    // a later kind: flags 0
      {6, 3, 8, 1, 3, 1, 0x37, 3},    // a user game played to the end, marked
  };
  for (const auto& c : cases) {
    ScheduleGame& g = week[static_cast<std::size_t>(c.slot)];
    g.flags = static_cast<std::uint8_t>(c.kind << 4 | c.state);
    g.usergame = static_cast<std::uint8_t>(c.user);
    g.homescore = static_cast<std::uint8_t>(c.homescore);
    weekscores[static_cast<std::size_t>(c.slot)][0][0] = static_cast<std::uint8_t>(c.flag);
  }
  const SeasonRecord before = seasonrec;
  FE_gamemode = FEMODE_SEASON;
  SEAS_loadweekgames();
  ASSERT_NE(SEAS_weekgames(), nullptr);
  EXPECT_TRUE(SEAS_seasongame());
  EXPECT_EQ(SEAS_gameweek(), 7);
  EXPECT_EQ(SEAS_seasoncount(), 255) << "no franchise";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    const ScheduleGame& g = (*SEAS_weekgames())[static_cast<std::size_t>(c.slot)];
    EXPECT_EQ(g.flags, c.wantflags);
    EXPECT_EQ(g.homescore, c.wantscore);
  }
  EXPECT_EQ(seasonrec.games[7][0].flags, before.games[7][0].flags) << "the season itself is not changed";
  // Settling during the match works on the copy.
  weekscores[0][0] = {3, 0};
  SEAS_simweek();
  EXPECT_EQ((*SEAS_weekgames())[0].homescore, 3);
  EXPECT_EQ(seasonrec.games[7][0].homescore, 21);
  SEAS_freeweekgames();
  EXPECT_EQ(SEAS_weekgames(), nullptr);
  EXPECT_FALSE(SEAS_seasongame());
}

TEST_F(SeasonGameCtx, OutsideSeasonGamesNothingIsCopied) {
  const struct {
    int mode;
    bool franchise;
    bool copied;
    int week, seasons;
  } cases[] = {
      {FEMODE_EXHIBITION, false, false, 0, 255},
      {FEMODE_FANTASY, false, false, 4, 255},
      {FEMODE_SEASON, true, true, 9, 3},
      {FEMODE_TOURNAMENT, true, false, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SEASGAME_reset();
    seasonrec.week = 9;
    fantasyrec.week = 4;
    FRANTEST_use(c.franchise);
    if (c.franchise) leaguerec()[3] = 3;
    FE_gamemode = static_cast<std::uint16_t>(c.mode);
    SEAS_loadweekgames();
    EXPECT_EQ(SEAS_weekgames() != nullptr, c.copied);
    EXPECT_EQ(SEAS_gameweek(), c.week);
    EXPECT_EQ(SEAS_seasoncount(), c.seasons);
  }
  FRANTEST_use(false);
}

TEST_F(SeasonGameCtx, TeamsOutsideTheLeagueHaveNoSeasonRecords) {
  seasonrec.standings[4].wins = 3;
  seasonrec.standings[4].losses = 2;
  seasonrec.standings[4].ties = 1;
  matchteams[0].info.number = 4;
  matchteams[1].info.number = 95;  // an all-star squad
  EXPECT_EQ(SEAS_gamesplayed(0), 5) << "wins and losses";
  EXPECT_EQ(SEAS_gamesplayed(1), 0);
  EXPECT_EQ(SEAS_gamesplayed(2), 0);
  EXPECT_EQ(SEAS_playerstatrec(1, 0), nullptr);
  EXPECT_EQ(SEAS_playerstatrec(0, 0), nullptr) << "no statistics attached";
}

}  // namespace
