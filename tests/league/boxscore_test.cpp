// The box score: gathered from a fixture of statistics records (players'
// game statistics, team counters, scores and the drive log) and written
// as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league/boxscore.h"
#include "league/matchteam.h"
#include "league/statdrive.h"

namespace {

// A drive-log entry closed in `period` with the two scores.
DriveSummary boxdrive(int period, int home, int away, std::uint8_t result = DRK_NONE) {
  DriveSummary d;
  d.result = result;
  d.endtime = static_cast<std::uint16_t>(period * 8192 + 30);
  d.homescore = static_cast<std::uint8_t>(home);
  d.awayscore = static_cast<std::uint8_t>(away);
  return d;
}

void boxstat(BoxTeamSource& t, int slot, int id, int value) {
  t.stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(id)] = static_cast<std::int16_t>(value);
}

// Home (team 0): a quarterback (slot 0) 12 of 20 for 150 yards, long 31,
// one interception, sacked twice, 3 rushes for 11 (long 9); a back (slot 5)
// 15 rushes for 64, long 22; a kicker (slot 40) 2 of 3 field goals and
// 1 of 1 tries; a punter (slot 41) 4 punts for 170, long 52, one
// touchback; a returner (slot 20) 2 kick-off returns for 41 and 1 punt
// return for 8. Team counters: 2 turnovers, 4 penalties for 30, 11 first
// downs, 13 points. Away (team 1): 3 punt returns for 25, 7 points.
BoxSource boxfixture() {
  BoxSource s;
  BoxTeamSource& h = s.teams[0];
  h.name = "Harbor City Gulls";  // cut to 13 characters in the text
  boxstat(h, 0, 3, 20);
  boxstat(h, 0, 4, 12);
  boxstat(h, 0, 5, 150);
  boxstat(h, 0, 48, 31);
  boxstat(h, 0, 7, 1);
  boxstat(h, 0, 8, 2);
  boxstat(h, 0, 9, 3);
  boxstat(h, 0, 10, 11);
  boxstat(h, 0, 49, 9);
  boxstat(h, 5, 9, 15);
  boxstat(h, 5, 10, 64);
  boxstat(h, 5, 49, 22);
  boxstat(h, 40, 29, 3);
  boxstat(h, 40, 30, 2);
  boxstat(h, 40, 32, 1);
  boxstat(h, 40, 33, 1);
  boxstat(h, 41, 35, 4);
  boxstat(h, 41, 36, 170);
  boxstat(h, 41, 53, 52);
  boxstat(h, 41, 39, 1);
  boxstat(h, 20, 40, 2);
  boxstat(h, 20, 41, 41);
  boxstat(h, 20, 43, 1);
  boxstat(h, 20, 44, 8);
  h.totals[3] = 2;
  h.totals[8] = 4;
  h.totals[9] = 30;
  h.totals[11] = 754;
  h.totals[12] = 11;
  h.score = 13;
  BoxTeamSource& a = s.teams[1];
  a.name = "Foxes";
  boxstat(a, 22, 43, 3);
  boxstat(a, 22, 44, 25);
  boxstat(a, 40, 32, 1);
  boxstat(a, 40, 33, 1);
  a.totals[11] = 446;
  a.score = 7;
  // Home: a field goal in the first quarter, a touchdown and try in the
  // second closed by the kick-off of the third; away's touchdown and try
  // in the third; home's last field goal never closed by a kick-off.
  s.drives = {boxdrive(1, 0, 0), boxdrive(1, 3, 0, DRK_FIELDGOAL), boxdrive(3, 10, 0, DRK_PASSTD),
              boxdrive(3, 10, 7, DRK_RUSHTD)};
  s.lastperiod = 4;
  return s;
}

TEST(BoxScore, GathersEachTeamsFiguresFromThePlayersAndTheTeamCounters) {
  const BoxSource s = boxfixture();
  const BoxScore box = BOX_gather(s);
  const BoxTeam& h = box.teams[0];
  struct Case { const char* what; int got, want; };
  const Case cases[] = {
      {"rushes", h.rushes, 18},          {"rush yards", h.rushyards, 75},   {"longest run", h.rushlong, 22},
      {"passes", h.passes, 20},          {"completions", h.completions, 12}, {"pass yards", h.passyards, 150},
      {"longest pass", h.passlong, 31},  {"interceptions", h.interceptions, 1}, {"sacked", h.sacks, 2},
      {"plays", h.plays, 40},            {"punts", h.punts, 4},              {"punt yards", h.puntyards, 170},
      {"longest punt", h.puntlong, 52},  {"net punt yards (170 - 25 - 20)", h.puntnet, 125},
      {"kick-off returns", h.kickreturns, 2}, {"kick-off return yards", h.kickreturnyards, 41},
      {"punt returns", h.puntreturns, 1}, {"punt return yards", h.puntreturnyards, 8},
      {"field goals tried", h.fieldgoalstried, 3}, {"field goals made", h.fieldgoalsmade, 2},
      {"first downs", h.firstdowns, 11}, {"penalties", h.penalties, 4},   {"penalty yards", h.penaltyyards, 30},
      {"fumbles lost (2 turnovers, 1 interception)", h.fumbleslost, 1},
      {"possession from counter 11", h.possession, 754},
      {"touchdowns ((13 - 6 - 1) / 6)", h.touchdowns, 1},
      {"away net punt yards (no punts)", box.teams[1].puntnet, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(h.name, "Harbor City Gulls");
}

TEST(BoxScore, PointsByPeriodFollowTheDriveLogAndTheRestGoesToTheLastPeriod) {
  const BoxScore box = BOX_gather(boxfixture());
  EXPECT_EQ(box.teams[0].periodpoints, (std::array<int, BOX_PERIODS>{3, 0, 7, 3, 0}));
  EXPECT_EQ(box.teams[1].periodpoints, (std::array<int, BOX_PERIODS>{0, 0, 7, 0, 0}));
  EXPECT_FALSE(box.overtime);
  EXPECT_TRUE(box.reconciled);
  EXPECT_EQ(box.teams[1].touchdowns, 1);
}

TEST(BoxScore, SafetiesOvertimeAndUnexplainedPoints) {
  struct Case {
    const char* what;
    std::vector<DriveSummary> drives;
    int lastperiod;
    int homescore, awayscore;
    std::array<int, BOX_PERIODS> home, away;
    int homesafeties, awaysafeties;
    bool overtime, reconciled;
  };
  const Case cases[] = {
      {"a safety for the away side in the second quarter",
       {boxdrive(2, 0, 2, DRK_SAFETY)}, 4, 0, 2, {0, 0, 0, 0, 0}, {0, 2, 0, 0, 0}, 0, 1, false, true},
      {"an overtime field goal closes the match",
       {boxdrive(4, 0, 0), boxdrive(5, 3, 0, DRK_FIELDGOAL)}, 4, 3, 0, {0, 0, 0, 0, 3}, {0, 0, 0, 0, 0}, 0, 0, true,
       true},
      {"no drive logged: every point in the match's last period",
       {}, 5, 3, 0, {0, 0, 0, 0, 3}, {0, 0, 0, 0, 0}, 0, 0, true, true},
      {"a point nothing accounts for",
       {boxdrive(1, 4, 0)}, 4, 4, 0, {4, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    BoxSource s;
    s.drives = c.drives;
    s.lastperiod = c.lastperiod;
    s.teams[0].score = c.homescore;
    s.teams[1].score = c.awayscore;
    // The three points are a field goal made.
    if (c.homescore == 3) boxstat(s.teams[0], 40, 30, 1);
    const BoxScore box = BOX_gather(s);
    EXPECT_EQ(box.teams[0].periodpoints, c.home) << c.what;
    EXPECT_EQ(box.teams[1].periodpoints, c.away) << c.what;
    EXPECT_EQ(box.teams[0].safeties, c.homesafeties) << c.what;
    EXPECT_EQ(box.teams[1].safeties, c.awaysafeties) << c.what;
    EXPECT_EQ(box.overtime, c.overtime) << c.what;
    EXPECT_EQ(box.reconciled, c.reconciled) << c.what;
  }
}

TEST(BoxScore, TextHoldsTheScoreLinesAndEveryFigureOfBothTeams) {
  BoxSource s = boxfixture();
  s.teams[0].possession = 901;  // the flow's clock given in
  const std::string text = BOX_format(BOX_gather(s));
  const char* lines[] = {
      "BOX SCORE                     1    2    3    4         T\n",
      "                             Harbor City G         Foxes\n",
      "Harbor City G                 3    0    7    3        13\n",
      "Foxes                         0    0    7    0         7\n",
      "Plays                                   40             0\n",
      "Rushes-yards                         18-75           0-0\n",
      "Longest pass                            31             0\n",
      "Passes comp-att-yards            12-20-150         0-0-0\n",
      "Punts-gross yards                    4-170           0-0\n",
      "Punt net yards                         125             0\n",
      "Field goals made-tried                 2-3           0-0\n",
      "Fumbles lost                             1             0\n",
      "Touchdowns                               1             1\n",
      "Time of possession                   15:01          7:26\n",
  };
  for (const char* l : lines) EXPECT_NE(text.find(l), std::string::npos) << "missing: " << l << "in\n" << text;
  EXPECT_EQ(text.find("do not account"), std::string::npos);
  // A negative yardage is bracketed, so it does not read as a range.
  s.teams[1].stats[5][9] = 2;
  s.teams[1].stats[5][10] = -10;
  EXPECT_NE(BOX_format(BOX_gather(s)).find("Rushes-yards                         18-75       2-(-10)\n"), std::string::npos);
  s.teams[1].score = 8;
  EXPECT_NE(BOX_format(BOX_gather(s)).find("(the statistics do not account for every point)"), std::string::npos);
}

class BoxScoreMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    MATCHTEAM_reset();
    STAT_resetdrives();
  }
  void TearDown() override {
    MATCHTEAM_reset();
    STAT_resetdrives();
  }
};

TEST_F(BoxScoreMatch, TheSourceIsTheMatchTeamsAndTheDriveLog) {
  matchteams[0].stats[3][9] = 4;
  matchteams[0].stats[3][10] = 17;
  matchteams[1].totals[12] = 5;
  matchteams[1].totals[11] = 300;
  matchteams[0].score = 7;
  matchteams[0].stats[40][33] = 1;
  const char name[] = "Gulls";
  std::copy(std::begin(name), std::end(name), matchteams[0].info.shortname.begin());
  STAT_logdrive(boxdrive(2, 7, 0, DRK_RUSHTD));
  const std::uint16_t possession[2] = {100, 200};
  const BoxScore box = BOX_gather(BOX_fromthematch(6, possession));
  EXPECT_EQ(box.teams[0].name, "Gulls");
  EXPECT_EQ(box.teams[0].rushes, 4);
  EXPECT_EQ(box.teams[0].rushyards, 17);
  EXPECT_EQ(box.teams[1].firstdowns, 5);
  EXPECT_EQ(box.teams[0].possession, 100);
  EXPECT_EQ(box.teams[1].possession, 200);
  EXPECT_EQ(box.teams[0].periodpoints[1], 7);
  EXPECT_EQ(box.teams[0].touchdowns, 1);
  EXPECT_TRUE(box.reconciled);
  // Without the flow's clock, counter 11.
  EXPECT_EQ(BOX_gather(BOX_fromthematch(4, nullptr)).teams[1].possession, 300);
}

}  // namespace
