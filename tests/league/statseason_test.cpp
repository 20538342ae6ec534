// The statistics store in a season: the block in the season store,
// post-game with the return tables, the players of the week and the
// records that follow players.
#include <gtest/gtest.h>

#include <cstring>

#include "core/save/bram.h"
#include "league/season.h"
#include "frontend/pak.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/statblock.h"
#include "league/statstore.h"
#include "tests/league/league_fixture.h"

namespace {

class StatSeasonStore : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", leaguetest::smallleague(60).image());
    ROSTER_loadnewest();
    seasonrec.week = 2;
    STAT_attach(1);
    ASSERT_NE(STAT_block(), nullptr);
    for (int t = 0; t < 2; t++) {
      matchteams[t].info.number = static_cast<std::uint8_t>(t == 0 ? 1 : 2);
      matchteams[t].ids.fill(PID_EMPTY);
      for (int s = 0; s < 4; s++) {
        matchteams[t].ids[static_cast<std::size_t>(s)] = static_cast<PlayerId>(100 * (t + 1) + s);
        matchteams[t].records[static_cast<std::size_t>(s)].position = static_cast<std::uint8_t>(s == 0 ? 0 : s == 1 ? 3 : 12);
      }
    }
  }
  void TearDown() override {
    STAT_detach();
    seasonrec = SeasonRecord{};  // the post-game step writes the week's awards into it
    LeagueFilesTest::TearDown();
  }
  static std::int16_t& stat(int team, int slot, int id) {
    return matchteams[team].stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(id)];
  }
  static StatBlock& B() { return *STAT_block(); }
};

TEST_F(StatSeasonStore, AttachingSetsUpTheBlockAndDetachingStoresIt) {
  EXPECT_EQ(B().guard, STATB_GUARD);
  B().teams[3][7] = 42;
  STAT_detach();
  EXPECT_EQ(STAT_mode(), 3);
  const auto* body = static_cast<const std::uint8_t*>(BRAM_findchunk("STAT", season()));
  ASSERT_NE(body, nullptr);
  std::uint32_t guard;
  std::memcpy(&guard, body + 52364, 4);
  EXPECT_EQ(guard, STATB_GUARD);
  EXPECT_EQ(body[49784 + (3 * 31 + 7) * 2], 42);
  STAT_attach(1);
  ASSERT_NE(STAT_block(), nullptr);
  EXPECT_EQ(B().teams[3][7], 42) << "kept: the guard was there";
}

TEST_F(StatSeasonStore, PostGameAddsRecordsTotalsAndReturns) {
  const int ls = STAT_leagueslot(1);
  statmode = 0;
  stat(0, 0, 0) = 1;
  stat(0, 0, 5) = 210;
  stat(0, 1, 40) = 2;  // kick returns of slot 1: claims the first free entry
  stat(0, 1, 41) = 45;
  stat(0, 2, 43) = 1;  // a punt return with the table held by another
  B().kick[static_cast<std::size_t>(ls)] = {ReturnEntry{200, 9, 9, 9}, ReturnEntry{}};  // slot 200 is never matched
  B().punt[static_cast<std::size_t>(ls)] = ReturnEntry{3, 1, 10, 0};
  STAT_addteam(0, 0, 300);
  STAT_setreckind(B().players[static_cast<std::size_t>(ls * 55)], 0);
  statmode = 1;
  STAT_postgame();
  EXPECT_EQ(STAT_recget(B().players[static_cast<std::size_t>(ls * 55)], 5), 210);
  EXPECT_EQ(B().players[static_cast<std::size_t>(ls * 55)].games, 1);
  EXPECT_EQ(B().teams[static_cast<std::size_t>(ls)][0], 300);
  EXPECT_EQ(B().kick[static_cast<std::size_t>(ls)][0], (ReturnEntry{200, 9, 9, 9}));
  EXPECT_EQ(B().kick[static_cast<std::size_t>(ls)][1], (ReturnEntry{1, 2, 45, 0}));
  EXPECT_EQ(B().punt[static_cast<std::size_t>(ls)], (ReturnEntry{3, 1, 10, 0})) << "no free entry: dropped";
  EXPECT_EQ(STAT_playerstat(0, 1, 41), 45) << "season values of returns come from the tables";
}

TEST_F(StatSeasonStore, PlayersOfTheWeekOnlyOnMorePoints) {
  statmode = 1;
  stat(0, 1, 11) = 1;  // 4 points
  stat(1, 2, 20) = 1;  // 3 points
  STAT_postgame();
  const WeekAwards& w = STAT_weekawards();
  EXPECT_EQ(w.offense[2], 101);
  EXPECT_EQ(w.defense[2], 202);
  EXPECT_EQ(w.offense[17], 4);
  EXPECT_EQ(w.offteam[2], 1);
  EXPECT_EQ(w.offstats[2][4], 1) << "his touchdowns";
  // A later game of the week: the same points keep the holder, more win.
  STAT_cleargame();
  stat(1, 1, 11) = 1;
  stat(0, 3, 20) = 2;
  STAT_postgame();
  EXPECT_EQ(w.offense[2], 101);
  EXPECT_EQ(w.defense[2], 103);
  EXPECT_EQ(w.defense[17], 6);
  // The season record (what is saved and what the awards screens read)
  // holds the same holders.
  EXPECT_EQ(seasonrec.offense.player[2], 101);
  EXPECT_EQ(seasonrec.offense.team[2], 1);
  EXPECT_EQ(seasonrec.offense.stats[2][4], 1);
  EXPECT_EQ(seasonrec.defense.player[2], 103);
  // The holder's points are the statistics' working figure for the week
  // being played; the season record does not keep them.
  EXPECT_NE(seasonrec.defense.player[17], 6);
  // Weeks past 16 record nothing.
  seasonrec.week = 17;
  stat(0, 1, 11) = 5;
  STAT_postgame();
  EXPECT_EQ(w.offense[2], 101);
}

TEST_F(StatSeasonStore, RecordsOfPlayersInNoTeamStayInsideTheBlock) {
  ASSERT_TRUE(STAT_buildplayermap());
  std::array<PlayerId, ROSTER_SLOTS> league{};
  ROSTER_getteamplayers(1, league.data());
  const PlayerId id = league[0];
  ASSERT_EQ(STAT_playerteam(id), 1);
  B().players[static_cast<std::size_t>(STAT_recordof(1, 0))].games = 9;
  const StatBlock before = B();
  STAT_transferplayer(id, 255, 128);
  STAT_transferplayer(id, 255, 255);
  EXPECT_TRUE(B() == before) << "refused";
  EXPECT_TRUE(said("STAT_recordof"));
  STAT_transferplayer(id, 255, 127);
  EXPECT_EQ(B().players[STATB_FIRSTCREATED + 127].games, 9);
  EXPECT_EQ(STAT_recordof(255, 127), 1777);
  EXPECT_EQ(STAT_recordof(1, 55), -1);
  STAT_freeplayermap();
}

}  // namespace
