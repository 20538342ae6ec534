// A whole season on the sample data's league, headless and without a
// frame drawn: a season from the template with one user team, weeks 0-21
// played week by week as the week screen's PLAY plays them (the user's
// games simulated and recorded as a played game is), and the season's
// SEAS, STAT and SINJ chunks at the end compared with golden files. The
// same season saved as a season file after week 8, loaded into emptied
// stores and continued (the random generator reseeded after the save in
// one run and after the load in the other) must end with the same bytes.
#include "frontend/mainmenu.h"
#include "league/rosttable.h"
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
    emptystores();
    loadfile("TOLV99 WK 8.SEA0");
    ASSERT_TRUE(SEAS_inseason());
    ASSERT_EQ(seasonrec.week, kSaveAfterWeek + 1);
    continueseason();
  }

  // The main menu's CONT SEASON: the season is opened again before the
  // week screen's next PLAY.
  static void continueseason() {
    EXPECT_EQ(STAT_mode(), 3) << "a loaded season is not open yet";
    ASSERT_EQ(FE_modelist.entries[FE_CONTINUEENTRY].label, std::string("CONT SEASON"));
    FE_modelist.entries[FE_CONTINUEENTRY].routine(EV_SELECT);
    EXPECT_EQ(STAT_mode(), 1) << "statistics attached in season mode";
    EXPECT_EQ(ROSTER_rostmode(), 1) << "the season's rosters attached";
    for (int i = 0; i < SEAS_TEAMS; i++) EXPECT_EQ(leagueteams.teams[static_cast<std::size_t>(i)], seasonrec.order[static_cast<std::size_t>(i)]);
  }
};

TEST_F(SeasonRun, AWholeSeasonEndsWithTheGoldenBytes) {
  startseason();
  EXPECT_TRUE(playon(-1));
  seasonrun::checkseason(seasonrec);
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
  seasonrun::checkseason(seasonrec);
  const SeasonRunEnd continued = end();
  EXPECT_EQ(seasonrun::firstdifference(continued.seas, straight.seas), -1);
  EXPECT_EQ(seasonrun::firstdifference(continued.stat, straight.stat), -1);
  EXPECT_EQ(seasonrun::firstdifference(continued.sinj, straight.sinj), -1);
}

}  // namespace
