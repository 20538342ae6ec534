// A whole season on the sample data's league, headless and without a
// frame drawn: a season from the template with one user team, weeks 0-21
// played week by week as the week screen's PLAY plays them (the user's
// games simulated and recorded as a played game is), and the season's
// SEAS, STAT and SINJ chunks at the end compared with golden files. The
// same season saved as a season file after week 8, loaded into emptied
// stores and continued (the random generator reseeded after the save in
// one run and after the load in the other) must end with the same bytes.
#include "tests/seasonrun/seasonrun_fixture.h"

namespace {

constexpr std::uint32_t kSeasonSeed = 1999;
constexpr std::uint32_t kContinueSeed = 8;
constexpr int kUserTeam = 4;
constexpr int kSaveAfterWeek = 8;
constexpr int kQuarterSeconds = 300;

struct SeasonRunEnd {
  Bytes seas, stat, sinj;
};

class SeasonRun : public SeasonRunTest {
 protected:
  // The main menu's SEASON with the official rosters, and the user's team.
  void startseason() {
    SYS_seedrandom(kSeasonSeed);
    quarterlength = kQuarterSeconds;
    SEAS_keeprosters = 0;
    if (STAT_mode() != 3) STAT_detach();
    SEAS_newseason();
    SEAS_setuserteam(kUserTeam, 1);
  }

  // Plays weeks until the season is over; at the end of week `stopafter`
  // (-1 never) it stops and answers false.
  bool playon(int stopafter) {
    for (int guard = 0; guard < 400; guard++) {
      if (seasonrec.week == stopafter + 1 && stopafter >= 0) return false;
      if (!playweek()) return true;
    }
    ADD_FAILURE() << "the season did not end";
    return true;
  }

  // The season's chunks as a save writes them.
  SeasonRunEnd end() {
    const int slot = storeslots[STORE_SEASON];
    SEAS_save(slot);
    SEAS_close();
    return {seasonrun::chunk("SEAS", slot), seasonrun::chunk("STAT", slot), seasonrun::chunk("SINJ", slot)};
  }

  // The save screen's SAVE of the season in progress as "TOLV99 WK 8".
  void save() {
    SaveDevice d = opened();
    ASSERT_EQ(PAK_save(&d, 0, "TOLV99 WK 8", SAVE_SEASON), PAK_DONE);
    PAK_close(&d);
    EXPECT_EQ(savefiles(), std::vector<std::string>{"TOLV99 WK 8.SEA0"});
  }

  // Everything of the season dropped (a new program start): the stores
  // made anew, the rosters read again; then the file loaded.
  void loadintoemptystores() {
    SEAS_close();
    SEAS_reset();
    FE_wireseason();
    INJ_reset();
    for (int s = 0; s < BRAM_SLOTS; s++) BRAM_close(s);
    const BramLayout* const layouts[5] = {&storelayout_season, &storelayout_settings, &storelayout_savedgame,
                                          &storelayout_replay, &storelayout_customteam};
    for (int i = 0; i < 5; i++) storeslots[i] = static_cast<std::uint16_t>(BRAM_create(layouts[i]));
    ROSTER_shutdown();
    ASSERT_EQ(ROSTER_loadnewest(), 1);
    FE_gamemode = FEMODE_PLAIN;
    SaveDevice d = opened();
    const int index = indexof("TOLV99 WK 8.SEA0");
    ASSERT_GE(index, 0);
    ASSERT_EQ(PAK_load(&d, index), PAK_DONE);
    PAK_close(&d);
    ASSERT_TRUE(SEAS_inseason());
    ASSERT_EQ(seasonrec.week, kSaveAfterWeek + 1);
    // The season opened as the front end opens it after a game.
    SEAS_open(1);
  }
};

// What a finished season must hold before its bytes are worth recording:
// 16 games a team whose results add up, every game final, a champion and
// the all-star game played.
void seasonrun_checkseason(const SeasonRecord& s) {
  int wins = 0, losses = 0, ties = 0, pf = 0, pa = 0;
  for (int t = 0; t < SEAS_TEAMS; t++) {
    const StandingsEntry& e = s.standings[static_cast<std::size_t>(t)];
    EXPECT_EQ(e.played(), 16) << "team " << t;
    EXPECT_LE(e.divwins + e.divlosses + e.divties, 8) << "team " << t;
    EXPECT_LE(e.confwins + e.conflosses + e.confties, e.played()) << "team " << t;
    wins += e.wins;
    losses += e.losses;
    ties += e.ties;
    pf += e.pointsfor;
    pa += e.pointsagainst;
  }
  EXPECT_EQ(wins, losses);
  EXPECT_EQ(ties % 2, 0);
  EXPECT_EQ(wins + ties / 2, GEN_GAMES);
  EXPECT_EQ(pf, pa);
  EXPECT_GT(pf, 0);
  int regular = 0;
  for (int w = 0; w < SEAS_WEEKS; w++)
    for (const ScheduleGame& g : s.games[static_cast<std::size_t>(w)]) {
      if (g.empty()) continue;
      EXPECT_EQ(g.state(), GS_FINAL) << "week " << w;
      if (w < SEAS_REGULARWEEKS) regular++;
      if (w >= SEAS_REGULARWEEKS && w <= 20) {
        EXPECT_NE(g.homescore, g.awayscore) << "playoff game of week " << w;
      }
    }
  EXPECT_EQ(regular, GEN_GAMES);
  EXPECT_EQ(s.week, 21);
  const ScheduleGame& title = s.games[20][0];
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(title.state(), GS_FINAL);
  const ScheduleGame& allstar = s.games[21][0];
  EXPECT_EQ(allstar.home, SEAS_ALLSTARHOME);
  EXPECT_EQ(allstar.state(), GS_FINAL);
  // The playoff seeds are twelve different clubs.
  std::set<int> seeded;
  for (const PlayoffSeed& p : s.seeds) seeded.insert(p.team);
  EXPECT_EQ(seeded.size(), 12u);
}

TEST_F(SeasonRun, AWholeSeasonEndsWithTheGoldenBytes) {
  startseason();
  EXPECT_TRUE(playon(-1));
  seasonrun_checkseason(seasonrec);
  // The user's team played its 16 games, the all-star game and whatever
  // playoff games it reached.
  EXPECT_GE(usergames, 17);
  const SeasonRunEnd e = end();
  ASSERT_EQ(e.seas.size(), SEASONRECORD_BYTES);
  ASSERT_FALSE(e.stat.empty());
  ASSERT_FALSE(e.sinj.empty());
  EXPECT_GT(e.sinj[0] | e.sinj[1], 0) << "a season without a lasting injury";
  EXPECT_EQ(seasonrun::golden("season_seas", e.seas), "");
  EXPECT_EQ(seasonrun::golden("season_stat", e.stat), "");
  EXPECT_EQ(seasonrun::golden("season_sinj", e.sinj), "");
}

TEST_F(SeasonRun, SavedAfterWeekEightLoadedAndContinuedEndsAlike) {
  startseason();
  ASSERT_FALSE(playon(kSaveAfterWeek));
  save();
  SYS_seedrandom(kContinueSeed);
  EXPECT_TRUE(playon(-1));
  const SeasonRunEnd straight = end();

  loadintoemptystores();
  SYS_seedrandom(kContinueSeed);
  EXPECT_TRUE(playon(-1));
  seasonrun_checkseason(seasonrec);
  const SeasonRunEnd continued = end();
  EXPECT_EQ(seasonrun::firstdifference(continued.seas, straight.seas), -1);
  EXPECT_EQ(seasonrun::firstdifference(continued.stat, straight.stat), -1);
  EXPECT_EQ(seasonrun::firstdifference(continued.sinj, straight.sinj), -1);
}

}  // namespace
