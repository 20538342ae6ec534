// The schedule generator: the properties of every year's schedule, its
// repeatability, the bounded search and the refused leagues.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "core/gamemain.h"
#include "league/schedule.h"
#include "league/season.h"
#include "tests/league/league_fixture.h"
#include "tools/mkdata/formats/rostdata.h"

namespace {

// The league's six divisions, as the schedule template pairs its clubs
// (division rivals meet twice): {conference, division} of each group.
constexpr int kDivisions[6][5] = {{0, 4, 17, 19, 29}, {1, 15, 18, 24, 28}, {2, 8, 10, 16, 21},
                                  {3, 6, 7, 22, 27},  {5, 9, 11, 14, 25},  {12, 13, 20, 23, 26}};
// A code is conference * 3 + division: group 1 has code 3, conference 1 and division 0, while
// group 4 has code 1, conference 0 and division 1.
constexpr int kGroupCode[6] = {0, 3, 4, 5, 1, 2};

// A roster file whose league teams carry those conference and division
// codes, opened, and a season from the template.
class Schedule : public LeagueFilesTest {
 protected:
  // The codes are patched into the image before it is written and opened. The image is kept in the
  // fixture so that a test can change it and call reopen(). The week check is a global hook, so it
  // is cleared both here and in TearDown.
  void SetUp() override {
    LeagueFilesTest::SetUp();
    GEN_setweekcheck(nullptr);
    quarterlength = 300;
    file_ = leaguetest::smallleague(60);
    image_ = file_.image();
    for (int g = 0; g < 6; g++)
      for (int t : kDivisions[g]) code(t, kGroupCode[g] / 3, kGroupCode[g] % 3);
    put("rostdata.dat", image_);
    ROSTER_loadnewest();
    SEAS_templateseason(0);
  }
  void TearDown() override {
    GEN_setweekcheck(nullptr);
    LeagueFilesTest::TearDown();
  }
  void code(int team, int conference, int division) {
    image_[file_.teamat(team) + 96] = static_cast<std::uint8_t>(conference);
    image_[file_.teamat(team) + 97] = static_cast<std::uint8_t>(division);
  }
  // Changes made with code() reach the league only through this: the file is rewritten, the open
  // one is shut and the newest is loaded again.
  void reopen() {
    put("rostdata.dat", image_);
    ROSTER_shutdown();
    ROSTER_loadnewest();
  }
  leaguetest::RosterFile file_;
  Bytes image_;
};

// The counts add up to 240 games, 16 for each of 30 teams. Weeks 2 to 8 fall short of 15 games by
// 2, 2, 3, 2, 2, 3 and 1, which leaves 30 teams idle: one bye each.
constexpr int kPerWeek[17] = {15, 15, 13, 13, 12, 13, 13, 12, 14, 15, 15, 15, 15, 15, 15, 15, 15};
constexpr int kHoliday[15] = {12, 12, 12, 12, 13, 13, 12, 12, 12, 12, 13, 12, 12, 12, 12};
constexpr int kKindOrder[15] = {7, 8, 10, 12, 14, 1, 2, 3, 4, 5, 6, 9, 11, 13, 15};
constexpr int kTeamOrder[30] = {6,  7,  4,  9,  28, 1,  25, 14, 12, 8,  15, 22, 2,  26, 19,
                                13, 20, 10, 29, 11, 5,  17, 21, 24, 3,  30, 18, 27, 23, 16};

// Every rule a year's schedule keeps.
void schedtest_keepsrules(int year, const GenSchedule& s) {
  {
    std::array<int, 30> games{}, home{}, byes{};
    std::array<int, 30> streak{};  // + home, - away
    std::array<int, 30> lastmonday;
    // Far enough back that a first Monday game in week 0 already passes the gap check below.
    lastmonday.fill(-10);
    int total = 0;
    for (int w = 0; w < 17; w++) {
      std::set<int> playing;
      int n = 0;
      for (int k = 0; k < 15; k++) {
        const GenGame& g = s[static_cast<std::size_t>(w)][static_cast<std::size_t>(k)];
        // A negative visitor marks an unused slot.
        if (g.visitor < 0) continue;
        n++;
        // insert() reports false for a team already in the set, so a team listed twice in one week
        // fails here.
        EXPECT_TRUE(playing.insert(g.visitor).second && playing.insert(g.host).second) << "week " << w;
        games[static_cast<std::size_t>(g.visitor)]++;
        games[static_cast<std::size_t>(g.host)]++;
        home[static_cast<std::size_t>(g.host)]++;
        int& v = streak[static_cast<std::size_t>(g.visitor)];
        int& h = streak[static_cast<std::size_t>(g.host)];
        // A change of side starts a new streak at 1: after two home games (+2) an away game gives
        // -1 and the next one -2. A bye leaves the streak as it is.
        v = v > 0 ? -1 : v - 1;
        h = h < 0 ? 1 : h + 1;
        const int limit = w <= 8 ? 2 : 3;
        EXPECT_GE(v, -limit) << "away streak, week " << w;
        EXPECT_LE(h, limit) << "home streak, week " << w;
        if (w > 0) {
          for (const GenGame& p : s[static_cast<std::size_t>(w - 1)]) {
            // The same two teams may not meet in consecutive weeks with the sides exchanged.
            EXPECT_FALSE(p.visitor == g.host && p.host == g.visitor) << "reversed rematch, week " << w;
          }
        }
        if (g.kind == 4 || g.kind == 14) {
          for (int t : {g.visitor, g.host}) {
            // After a Monday game in week 3 a team's next one can come in week 7 at the earliest.
            EXPECT_GE(w - lastmonday[static_cast<std::size_t>(t)], 4) << "Monday nights of " << t;
            lastmonday[static_cast<std::size_t>(t)] = w;
          }
        }
        if (w == kHoliday[year] && (g.host == 9 || g.host == 17 || g.visitor == 9 || g.visitor == 17)) {
          EXPECT_TRUE(g.kind == 5 || g.kind == 6) << "holiday game";
        }
        if (k > 0) {
          const GenGame& p = s[static_cast<std::size_t>(w)][static_cast<std::size_t>(k - 1)];
          const auto key = [](const GenGame& x) {
            // Kinds from 11 up are taken back to the kind they had when the week was sorted: kind
            // 12 is compared as kind 2, place 10 in kKindOrder. Games of equal place are ordered
            // by their visitor in kTeamOrder.
            const int kind = x.kind >= 11 ? x.kind - 10 : x.kind;  // sorted before the renumbering
            return std::make_pair(kKindOrder[kind], kTeamOrder[x.visitor]);
          };
          EXPECT_LE(key(p), key(g)) << "sorted, week " << w;
        }
      }
      EXPECT_EQ(n, kPerWeek[w]) << "week " << w;
      total += n;
      for (int t = 0; t < 30; t++)
        if (!playing.count(t)) {
          byes[static_cast<std::size_t>(t)]++;
          EXPECT_TRUE(w >= 2 && w <= 8) << "bye of " << t << " in week " << w;
        }
    }
    EXPECT_EQ(total, 240);
    for (int t = 0; t < 30; t++) {
      EXPECT_EQ(games[static_cast<std::size_t>(t)], 16) << t;
      EXPECT_EQ(home[static_cast<std::size_t>(t)], 8) << t;
      EXPECT_EQ(byes[static_cast<std::size_t>(t)], 1) << t;
    }
  }
}

TEST_F(Schedule, EveryYearsScheduleKeepsTheRules) {
  for (int year = 0; year < 15; year++) {
    SCOPED_TRACE(year);
    GenSchedule s;
    ASSERT_TRUE(GEN_build(year, s));
    schedtest_keepsrules(year, s);
  }
}

// The sample data's roster file (the league the game ships with) holds the
// template's groups: every year gives a schedule, installed as a season.
TEST_F(Schedule, TheSampleLeagueHasAScheduleEveryYear) {
  image_ = MKROST_image();
  reopen();
  for (int year = 0; year < 15; year++) {
    SCOPED_TRACE(year);
    GenSchedule s;
    ASSERT_TRUE(GEN_build(year, s));
    schedtest_keepsrules(year, s);
    ASSERT_TRUE(genschedule(year));
    int games = 0;
    for (int w = 0; w < SEAS_REGULARWEEKS; w++) games += SEAS_weekgamecount(w);
    EXPECT_EQ(games, GEN_GAMES);
    EXPECT_EQ(seasonrec.week, 0);
  }
}

TEST_F(Schedule, TheSameYearGivesTheSameSchedule) {
  GenSchedule a, b, c;
  ASSERT_TRUE(GEN_build(4, a));
  ASSERT_TRUE(GEN_build(4, b));
  // Another year has to differ, which shows that the comparison can fail and that the year reaches
  // the generator.
  ASSERT_TRUE(GEN_build(5, c));
  auto same = [](const GenSchedule& x, const GenSchedule& y) {
    for (int w = 0; w < 17; w++)
      for (int k = 0; k < 15; k++) {
        const GenGame& p = x[static_cast<std::size_t>(w)][static_cast<std::size_t>(k)];
        const GenGame& q = y[static_cast<std::size_t>(w)][static_cast<std::size_t>(k)];
        if (p.visitor != q.visitor || p.host != q.host || p.kind != q.kind) return false;
      }
    return true;
  };
  EXPECT_TRUE(same(a, b));
  EXPECT_FALSE(same(a, c));
}

TEST_F(Schedule, InstallingMakesANewSeason) {
  // Leftovers of an older season: the week and the standings must be cleared, while team 4's user
  // flag must survive, as its game is marked below.
  seasonrec.week = 9;
  seasonrec.standings[3].wins = 5;
  seasonrec.userteam[4] = 1;
  ASSERT_TRUE(genschedule(2));
  EXPECT_TRUE(SEAS_inseason());
  EXPECT_EQ(seasonrec.week, 0);
  EXPECT_EQ(seasonrec.standings[3].wins, 0);
  int n = 0;
  for (int w = 0; w < 17; w++) n += SEAS_weekgamecount(w);
  EXPECT_EQ(n, 240);
  for (int w = 17; w < 22; w++) EXPECT_EQ(SEAS_weekgamecount(w), 0);
  ASSERT_NE(SEAS_findgame(4, 0), nullptr);
  EXPECT_EQ(SEAS_findgame(4, 0)->usergame, 1) << "the user games are marked";
  GenSchedule s;
  // Building year 2 again is a fair reference because the same year gives the same schedule.
  ASSERT_TRUE(GEN_build(2, s));
  const GenGame& g = s[0][0];
  EXPECT_EQ(SEAS_game(0, 0)->home, g.host) << "the host is the home team";
  EXPECT_EQ(SEAS_game(0, 0)->away, g.visitor);
  EXPECT_EQ(SEAS_game(0, 0)->kind(), g.kind);
}

bool refusefirst11(int week) {
  static int n = 0;
  // The counter is static and outlives a test, so a negative week resets it. The test does this
  // before installing the hook.
  if (week < 0) {
    n = 0;
    return false;
  }
  // Returning true refuses the week. Other weeks are not counted, because && stops before n++. The
  // first eleven calls for week 5 are refused and the twelfth passes.
  return week == 5 && n++ < 11;
}
bool refuseweek5(int week) { return week == 5; }

TEST_F(Schedule, TheSearchRestartsAndIsBounded) {
  GenSchedule s;
  refusefirst11(-1);
  GEN_setweekcheck(refusefirst11);
  ASSERT_TRUE(GEN_build(0, s));
  // The search also steps back on its own; eleven refusals at least force
  // one full restart.
  EXPECT_GE(GEN_laststats().failures, 11);
  EXPECT_GE(GEN_laststats().restarts, 1) << "the eleventh failure restarts from week 0";

  GEN_setweekcheck(refuseweek5);
  // A season with an odd week number is put in place first, so that a failed run which touched it
  // would be noticed.
  SEAS_templateseason(0);
  seasonrec.week = 7;
  EXPECT_FALSE(genschedule(0));
  // The count ends one above the limit because the restart that exceeds it is counted too.
  EXPECT_EQ(GEN_laststats().restarts, GEN_MAXRESTARTS + 1);
  EXPECT_EQ(seasonrec.week, 7) << "the season is kept";
}

int schedpanels = 0, schedmessages = 0;
// Calls that hide the panel are not counted, so one wait gives one.
void countpanel(int show) { schedpanels += show ? 1 : 0; }
void countmessage(const char*, const char*) { schedmessages++; }

TEST_F(Schedule, AFailedRunBehindTheWaitPanelSaysSo) {
  GEN_setweekcheck(refuseweek5);
  const SeasonRoutines r{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, countpanel, countmessage};
  SEAS_setroutines(&r);
  schedpanels = schedmessages = 0;
  EXPECT_FALSE(SEAS_generateschedule());
  EXPECT_EQ(schedpanels, 1);
  EXPECT_EQ(schedmessages, 1);
  SEAS_setroutines(nullptr);
}

TEST_F(Schedule, BadYearsAndLeaguesAreRefused) {
  GenSchedule s;
  EXPECT_FALSE(GEN_build(-1, s));
  EXPECT_FALSE(GEN_build(15, s));
}

TEST_F(Schedule, AGroupOfFourIsRefused) {
  GenSchedule s;
  EXPECT_TRUE(GEN_build(3, s)) << "six groups of five";
  // One club moves from group 0 to group 1, leaving groups of four and six. The build above has
  // shown that the league is accepted without this change.
  code(kDivisions[0][0], kGroupCode[1] / 3, kGroupCode[1] % 3);
  reopen();
  EXPECT_FALSE(GEN_build(3, s));
}

}  // namespace
