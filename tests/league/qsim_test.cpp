// Quick game simulation: play calling, kicks and scores, pick tables,
// penalties, the clock, overtime and the statistics of each outcome with a
// scripted generator; invariants and rates over many seeded games of the
// generated league; the text log and box score.
#include "league/qsim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "league/season.h"
#include "gamemenus/qsimwire.h"
#include "gamemenus/teamload.h"
#include "league/depth.h"
#include "league/statstore.h"
#include "sim/injury.h"
#include "tests/league/league_fixture.h"
#include "tests/support/programs.h"
#include "tests/support/testdirs.h"
#include "tools/mkdata/formats/rostdata.h"

namespace {

// Shared fixture for the single-play tests. SetUp builds a 30-team league from a generated roster
// image, load() puts two teams on the field in a known mid-game position, and script() fixes the
// random draws so that a test can follow one path through the engine. left() then tells whether
// the path consumed the draws the case expected.
class Qsim : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    INJ_reset();
    QSIM_reset();
    // The roster image has to be in place before ROSTER_loadnewest, which reads the league's
    // players from it.
    put("rostdata.dat", MKROST_image());
    ROSTER_loadnewest();
    leagueteams.count = 30;
    // Identity mapping: index i holds team number i, so the tests can use one number for both.
    for (int i = 0; i < 30; i++) leagueteams.teams[i] = static_cast<std::uint16_t>(i);
    // QSIM_playgame refuses to run while no services are set, so the wiring belongs to every
    // test's setup. RefusesWhatItCannotPlay takes it away again on purpose.
    PRE_wirequicksim();
  }
  void TearDown() override {
    // Clears draws a test left over, which would otherwise be dealt to whichever test runs next.
    SYS_scriptrandrange({});
    QSIM_reset();
    INJ_reset();
    LeagueFilesTest::TearDown();
  }
  // Teams 0 (home) and 1 loaded and set up, mid-game: first and 10 at the
  // home team's own 20, nothing scored.
  void load(int home = 0, int away = 1) {
    PRE_loadmatchteams(home, away);
    ctx = QsimContext{};
    // ctx.result refers to the fixture's own array, so what the engine records per quarter can be
    // read back from result.
    ctx.result = result;
    QSIM_setup(ctx);
    // Script 0 means the opening kickoff is still due and QSIM_chooseplay would force it. 1 is the
    // first quarter under way.
    ctx.script = 1;
    ctx.ball = 30;
    ctx.state = QS_RUN;
  }
  void script(std::vector<std::uint32_t> v) { SYS_scriptrandrange(v); }
  std::size_t left() { return SYS_scriptedleft(); }
  // One player's statistic by roster slot. Ids used below include 3 to 7 for passing (attempts,
  // completions, yards, touchdowns, interceptions), 9 to 12 for rushing (attempts, yards,
  // touchdowns, fumbles), 29 to 31 for field goals, 32 to 34 for extra points and 35 to 38 for
  // punts.
  int pstat(int team, int slot, int id) { return matchteams[team].stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(id)]; }
  // One team total. The box score test shows the layout: 1 and 2 passing and rushing yards, 3
  // turnovers, 4 and 5 third downs tried and made, 6 and 7 the same for fourth downs, 8 and 9
  // penalties and their yards, 11 possession in seconds, 12 first downs, 21 and 22 run and pass
  // plays.
  int tstat(int team, int id) { return matchteams[team].totals[static_cast<std::size_t>(id)]; }
  int slot(int team, int side, int row, int pos, int order = 0) { return ROSTER_findbypos(team, side, row, pos, order); }
  std::array<std::uint8_t, 10> result{};
  QsimContext ctx;
};

// ---- Play calling ------------------------------------------------------------------

TEST_F(Qsim, PlayCallingOnDownsOneToThree) {
  struct Case {
    const char* what;
    int down, togo, lead;
    std::uint32_t drawn;
    int state;
    int thirddowns;
  };
  const Case cases[] = {
      {"first and 10, tied: weight 35", 1, 10, 0, 34, QS_RUN, 0},
      {"first and 10, tied: 35 passes", 1, 10, 0, 35, QS_PASS, 0},
      {"second and 5: weight 45", 2, 5, 0, 44, QS_RUN, 0},
      {"second and 5: 45 passes", 2, 5, 0, 45, QS_PASS, 0},
      {"third and 2: weight 40", 3, 2, 0, 39, QS_RUN, 1},
      {"third and 5: weight below 0", 3, 5, 0, 0, QS_PASS, 1},
      {"leading by 5: weight 50", 1, 10, 5, 49, QS_RUN, 0},
      {"trailing by 27: weight clamped to 0", 1, 10, -27, 0, QS_PASS, 0},
      {"trailing by 28 leaves the weight", 1, 10, -28, 34, QS_RUN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    // A team's own run tendency would shift the weight, so it is zeroed to leave only down,
    // distance and score.
    matchteams[0].info.runtendency = 0;
    ctx.down = c.down;
    ctx.togo = c.togo;
    // A lead goes into the banked points and a deficit into the current quarter's points. The
    // chooser has to add both to see the right score, so reading only one of them fails some of
    // the cases.
    if (c.lead > 0) ctx.points[0] = c.lead;
    if (c.lead < 0) ctx.quarterpoints[1] = -c.lead;
    script({c.drawn});
    QSIM_chooseplay(ctx);
    EXPECT_EQ(ctx.state, c.state);
    EXPECT_EQ(tstat(0, 4), c.thirddowns);
    EXPECT_EQ(left(), 0u);
  }
}

// On fourth down the first draw, where there is one, decides between going for it and kicking, and
// the next picks run or pass. The pass share grows with the distance: a draw of 0 passes on 3 to
// go, 75 already runs on 4 to go, and 99 still passes on 5 to go.
TEST_F(Qsim, PlayCallingOnFourthDown) {
  struct Case {
    const char* what;
    int togo, ball, quarters, lead, redzone;
    std::vector<std::uint32_t> drawn;
    int state;
    int attempts;
  };
  // The late cases follow what 3 points are worth. Behind by 2 a field goal leads and behind by 9
  // it leaves 6, one touchdown; behind by 5 or 11 it leaves 2 or 8, so the offense goes for it.
  // quarters counts finished quarters, so 3 is the fourth quarter.
  const Case cases[] = {
      {"fourth and 1 at -45 goes with 85 %", 1, -45, 0, 0, 0, {84, 0}, QS_RUN, 1},
      {"fourth and 1 at -45, the 15 % kick", 1, -45, 0, 0, 0, {85}, QS_FG, 0},
      {"red zone, short: byte 105 = 200 less 64", 2, -35, 0, 0, 1, {135, 99}, QS_RUN, 1},
      {"going for it on 3 to go passes at 50 %", 3, -45, 0, 0, 1, {0, 0}, QS_PASS, 1},
      {"fourth quarter inside the 30, behind by 2: field goal", 5, -25, 3, -2, 0, {}, QS_FG, 0},
      {"behind by 5: go, a pass on 5 to go", 5, -25, 3, -5, 0, {99}, QS_PASS, 1},
      {"behind by 9: field goal", 5, -25, 3, -9, 0, {}, QS_FG, 0},
      {"behind by 11: go, a run at 75 % on 4 to go", 4, -25, 3, -11, 0, {75}, QS_RUN, 1},
      {"fourth quarter elsewhere, 5 to go: 60 %", 5, 10, 3, -3, 0, {59, 99}, QS_PASS, 1},
      {"fourth quarter elsewhere, 5 to go: punt", 5, 10, 3, -3, 0, {60}, QS_PUNT, 0},
      {"fourth quarter elsewhere, 13 to go: punt", 13, 10, 3, -3, 0, {}, QS_PUNT, 0},
      {"punt inside the 30 becomes a field goal", 8, -21, 0, 0, 0, {}, QS_FG, 0},
      {"at -15: field goal below 35", 8, -15, 0, 0, 0, {34}, QS_FG, 0},
      {"at -15: punt from 35", 8, -15, 0, 0, 0, {35}, QS_PUNT, 0},
      {"at -5: punt", 8, -5, 0, 0, 0, {}, QS_PUNT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    // With this value the red zone case on 2 to go has a limit of 200 - 64 = 136, so the scripted
    // 135 is the last draw that still goes for it.
    matchteams[0].info.fourthdown = 200;
    ctx.down = 4;
    ctx.togo = c.togo;
    ctx.ball = c.ball;
    ctx.quarters = c.quarters;
    ctx.redzone = c.redzone;
    ctx.quarterpoints[1] = -c.lead;
    script(c.drawn);
    QSIM_chooseplay(ctx);
    EXPECT_EQ(ctx.state, c.state);
    EXPECT_EQ(tstat(0, 6), c.attempts);
    EXPECT_EQ(left(), 0u);
  }
}

TEST_F(Qsim, GoingForTwo) {
  struct Case {
    int quarters, lead;
    std::uint32_t drawn;
    int state;
  };
  // Leads 1 and 12 get the high rate of 25 x quarters - 5: 45 % with two quarters finished and 70
  // % with three. The other leads listed drop to a few per cent, for example 8 % at -1 in the last
  // quarter, where 7 goes for two and 8 kicks.
  const Case cases[] = {
      {2, 1, 44, QS_TWOPT},  {2, 1, 45, QS_XPT},  // a table lead: 25 x 2 - 5 = 45 %
      {0, -2, 0, QS_XPT},                          // none in the first quarter
      {3, 12, 69, QS_TWOPT}, {3, -1, 7, QS_TWOPT}, {3, -1, 8, QS_XPT},
      {1, 3, 1, QS_TWOPT},   {1, 3, 2, QS_XPT},  {2, -1, 2, QS_XPT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "quarter " << c.quarters << " lead " << c.lead);
    load();
    // The try is already due when the chooser runs. It either leaves QS_XPT in place or turns it
    // into QS_TWOPT.
    ctx.state = QS_XPT;
    ctx.quarters = c.quarters;
    // Here the lead sits in the current quarter and the deficit in the banked points, the reverse
    // of the run and pass test, so both sums are covered in both directions.
    if (c.lead > 0) ctx.quarterpoints[0] = c.lead;
    if (c.lead < 0) ctx.points[1] = -c.lead;
    script({c.drawn});
    QSIM_chooseplay(ctx);
    EXPECT_EQ(ctx.state, c.state);
  }
}

TEST_F(Qsim, PendingKicksAndTheGameScript) {
  load();
  // The state is still QS_RUN from load(), so the kick seen below comes from the pending script
  // step alone. The step then advances to 1 so that the kickoff is not called twice. Ball 20 is
  // the own 30, the normal kickoff spot.
  ctx.script = 0;
  QSIM_chooseplay(ctx);
  EXPECT_EQ(ctx.state, QS_KICK);
  EXPECT_EQ(ctx.offense, 0);
  EXPECT_EQ(ctx.ball, 20);
  EXPECT_EQ(ctx.script, 1);
  // Step 3 is the kickoff of the second half. It goes to the other team, so offense and defense
  // swap before the script moves on to 4.
  ctx.script = 3;
  ctx.offense = 0;
  ctx.defense = 1;
  QSIM_chooseplay(ctx);
  EXPECT_EQ(ctx.offense, 1);
  EXPECT_EQ(ctx.defense, 0);
  EXPECT_EQ(ctx.script, 4);
  // Kicks and returns are already decided, so the chooser must leave the state alone and take no
  // draw. The unused 0 still being in the script proves the second part.
  for (int state : {QS_KICK, QS_PUNT, QS_INTRETURN, QS_KICKRETURN, QS_PUNTRETURN}) {
    ctx.state = state;
    script({0});
    QSIM_chooseplay(ctx);
    EXPECT_EQ(ctx.state, state);
    EXPECT_EQ(left(), 1u);
  }
}

// ---- Kicks and scores ---------------------------------------------------------------

TEST_F(Qsim, KickoffTouchbackStartsAtTheOwn20) {
  load();
  ctx.state = QS_KICK;
  ctx.ball = 20;
  script({0, 99});
  QSIM_runplay(ctx);
  EXPECT_EQ(ctx.state, QS_PASS);
  // Down 5 marks a finished possession. The ball is still written from the kicking team's side at
  // this point, and QSIM_changepossession mirrors it: -30 becomes 30, the receiving team's own 20.
  EXPECT_EQ(ctx.down, 5);
  EXPECT_EQ(ctx.clock, 900);
  QSIM_changepossession(ctx);
  EXPECT_EQ(ctx.ball, 30);
  EXPECT_EQ(ctx.offense, 1);
  // A short kick is returned.
  ctx.state = QS_KICK;
  ctx.ball = 20;
  // The kick travels 55 yards, from 20 to -35, which is 15 yards short of the goal line, so it is
  // brought back instead of being a touchback.
  script({19, 99});
  QSIM_runplay(ctx);
  EXPECT_EQ(ctx.ball, -35);
  EXPECT_EQ(ctx.state, QS_KICKRETURN);
}

TEST_F(Qsim, SafetyGivesTwoPointsAndAKickFromThe20) {
  load();
  // The own goal line is at 50. A loss of 5 from 48 ends at 53, behind it, which makes the play a
  // safety for team 1.
  ctx.ball = 48;
  ctx.down = 2;
  const int qb = slot(0, DEPTH_OFFENSE, 0, POS_QB);
  script({99});
  EXPECT_EQ(QSIM_penalty(ctx, -5, qb, -1), QP_SAFETY);
  EXPECT_EQ(ctx.quarterpoints[1], 2);
  EXPECT_EQ(ctx.state, QS_KICK);
  // After a safety the kick comes from the own 20 (ball 30), not from the own 30 (ball 20) used
  // for other kickoffs.
  EXPECT_EQ(ctx.ball, 30);
  EXPECT_EQ(ctx.down, 1);
  EXPECT_EQ(left(), 0u);
}

TEST_F(Qsim, FieldGoals) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> drawn;
    int points, made, blocked, down;
  };
  load();
  // Read after load() because the setup fills ctx.defence. The loop loads the same two teams
  // again, so the value still fits there. The first draw decides the block: 0 lets the kick
  // through, while D - 1 is blocked.
  const int D = ctx.defence[1];
  ASSERT_GT(D, 32);
  const Case cases[] = {
      {"20 yards made below 120", {0, 1, 119}, 3, 1, 0, 1},
      {"20 yards missed from 120", {0, 1, 120}, 0, 0, 0, 5},
      {"blocked", {static_cast<std::uint32_t>(D - 1), 1}, 0, 0, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    const int k = slot(0, DEPTH_OFFENSE, 6, POS_K);
    ASSERT_GE(k, 0);
    // Fixed ratings put the limit for this distance at exactly 120, so 119 is good and 120 misses
    // whoever the roster's kicker is.
    matchteams[0].records[static_cast<std::size_t>(k)].ratings[COL_KPW] = 120;
    matchteams[0].records[static_cast<std::size_t>(k)].ratings[COL_KAC] = 100;
    // 3 yards from the goal line plus the usual 17 for the end zone and the snap make a 20-yard
    // kick.
    ctx.ball = -47;
    ctx.down = 4;
    ctx.state = QS_FG;
    script(c.drawn);
    QSIM_fieldgoal(ctx);
    EXPECT_EQ(ctx.quarterpoints[0], c.points);
    EXPECT_EQ(pstat(0, k, 29), 1);
    EXPECT_EQ(pstat(0, k, 30), c.made);
    EXPECT_EQ(pstat(0, k, 31), c.blocked);
    // A good kick resets the down to 1 and sets up a kickoff. A miss or a block leaves 5, the mark
    // for a change of possession.
    EXPECT_EQ(ctx.down, c.down);
    if (c.made) {
      EXPECT_EQ(ctx.state, QS_KICK);
    }
    EXPECT_EQ(left(), 0u);
  }
}

TEST_F(Qsim, Punts) {
  struct Case {
    const char* what;
    int ball;
    std::vector<std::uint32_t> drawn;
    int state, ballafter, yards, inside20, blocked;
  };
  // With these ratings the length is 35 plus the second draw. From 10 a draw of 10 gives 45 yards
  // and ends at -35, the opponent's 15. A touchback is credited only up to the goal line: from -10
  // a 35-yard punt reaches -45, the 5, and when the 50 % draw makes it a touchback the punter gets
  // 40 yards and the ball goes to -30.
  const Case cases[] = {
      {"55 yards from +5: touchback, net 55", 5, {2, 20}, QS_PASS, -30, 55, 0, 0},
      {"blocked", 5, {1}, QS_PASS, 5, 0, 0, 1},
      {"35 yards from +20: returned", 20, {2, 0}, QS_PUNTRETURN, -15, 35, 0, 0},
      {"inside the 10: touchback at 50 %", -10, {2, 0, 49}, QS_PASS, -30, 40, 0, 0},
      {"inside the 20: downed", 10, {2, 10, 0}, QS_PASS, -35, 45, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    const int p = slot(0, DEPTH_OFFENSE, 5, POS_P);
    ASSERT_GE(p, 0);
    matchteams[0].records[static_cast<std::size_t>(p)].ratings[COL_KPW] = 240;
    matchteams[0].records[static_cast<std::size_t>(p)].ratings[COL_KAC] = 200;
    ctx.ball = c.ball;
    // The punt starts out as one to be returned. QS_PASS in the expected results therefore means
    // that QSIM_punt itself cancelled the return after a block, a touchback or a downed ball.
    ctx.state = QS_PUNTRETURN;
    script(c.drawn);
    QSIM_punt(ctx);
    EXPECT_EQ(ctx.state, c.state);
    EXPECT_EQ(ctx.ball, c.ballafter);
    EXPECT_EQ(pstat(0, p, 35), 1);
    EXPECT_EQ(pstat(0, p, 36), c.yards);
    EXPECT_EQ(pstat(0, p, 37), c.inside20);
    EXPECT_EQ(pstat(0, p, 38), c.blocked);
    EXPECT_EQ(left(), 0u);
  }
}

TEST_F(Qsim, ExtraPointsAndTwoPointTries) {
  struct Case {
    int state;
    std::vector<std::uint32_t> drawn;
    int points, attempted, made, blocked, tries, conversions;
  };
  // For the kick, the first draw of 0 is a block, and after that a low second draw misses, so 99
  // is good and 1 is not. That is the opposite sense to the field goal, where low is good. The
  // two-point try succeeds below 45.
  const Case cases[] = {
      {QS_XPT, {99, 99}, 1, 1, 1, 0, 0, 0}, {QS_XPT, {0}, 0, 1, 0, 1, 0, 0},  {QS_XPT, {1, 1}, 0, 1, 0, 0, 0, 0},
      {QS_TWOPT, {44}, 2, 0, 0, 0, 1, 1},   {QS_TWOPT, {45}, 0, 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    load();
    const int k = slot(0, DEPTH_OFFENSE, 6, POS_K);
    ctx.state = c.state;
    script(c.drawn);
    if (c.state == QS_XPT)
      QSIM_extrapoint(ctx);
    else
      QSIM_twopoint(ctx);
    EXPECT_EQ(ctx.quarterpoints[0], c.points);
    // The kicker's counters are checked for two-point tries as well, to show that those are not
    // booked as kicks.
    EXPECT_EQ(pstat(0, k, 32), c.attempted);
    EXPECT_EQ(pstat(0, k, 33), c.made);
    EXPECT_EQ(pstat(0, k, 34), c.blocked);
    EXPECT_EQ(tstat(0, 13), c.tries);
    EXPECT_EQ(tstat(0, 14), c.conversions);
    EXPECT_EQ(left(), 0u);
  }
}

// ---- Pick tables ----------------------------------------------------------------------

TEST_F(Qsim, PickTables) {
  load();
  auto setall = [](int column, int value) {
    for (PlayerRecord& r : matchteams[0].records) r.ratings[static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(value);
  };
  // At the modifier bases the weights are the base weights.
  setall(COL_CTH, 172);
  QsimPickTable t;
  QSIM_buildtable(0, QT_TARGETS, t);
  // The base weights of the eight targets. With everyone present they add up to 120, and the table
  // stores running sums scaled to 256: the first entry is 25 x 256 / 120 = 53, the second 50 x 256
  // / 120 = 106.
  const int base[8] = {25, 25, 20, 20, 10, 10, 5, 5};
  int total = 0, sums[8];
  // An absent target adds nothing but still gets an entry, a repeat of the sum before it, so the
  // positions in the table stay fixed.
  for (int i = 0; i < 8; i++) {
    if (t.present[static_cast<std::size_t>(i)]) total += base[i];
    sums[i] = total;
  }
  ASSERT_TRUE(t.present[0] && t.present[1]);
  for (int i = 0; i < 8; i++) EXPECT_EQ(t.list[0][static_cast<std::size_t>(i)], sums[i] * 256 / total) << i;
  EXPECT_EQ(t.list[0][7], 256);  // the last entry reaches every draw
  ctx.tables[0][QT_TARGETS] = t;
  const int first = slot(0, DEPTH_OFFENSE, 0, POS_WR, 0), second = slot(0, DEPTH_OFFENSE, 0, POS_WR, 1);
  const std::uint32_t edge = static_cast<std::uint32_t>(t.list[0][0]);
  // An entry includes its own sum: with the full table a draw of 53 still takes the first receiver
  // and 54 goes to the second.
  script({edge, edge + 1});
  EXPECT_EQ(QSIM_pickplayer(ctx, QT_TARGETS, 0), first);
  EXPECT_EQ(QSIM_pickplayer(ctx, QT_TARGETS, 0), second);

  // Far below the base every weight is floored at 1.
  setall(COL_CTH, 0);
  QSIM_buildtable(0, QT_TARGETS, t);
  int n = 0;
  for (int i = 0; i < 8; i++) n += t.present[static_cast<std::size_t>(i)];
  // With equal weights the entries are even steps. For 8 present players they are 32, 64 and so on
  // up to 256.
  for (int i = 0, k = 0; i < 8; i++) {
    k += t.present[static_cast<std::size_t>(i)];
    EXPECT_EQ(t.list[0][static_cast<std::size_t>(i)], k * 256 / n);
  }

  // An empty first slot repeats the sums (0) and never takes a draw.
  DepthChartRow* row = DEPTH_row(0, DEPTH_OFFENSE, 0);
  for (int i = 0; i < FIELD_PLAYERS; i++)
    if (row->codes[static_cast<std::size_t>(i)] == POS_WR) row->slots[static_cast<std::size_t>(i)] = SLOT_UNSET;
  QSIM_buildtable(0, QT_TARGETS, t);
  EXPECT_FALSE(t.present[0]);
  EXPECT_EQ(t.list[0][0], 0);
  ctx.tables[0][QT_TARGETS] = t;
  // 0 is the one draw that a sum of 0 could match, so it shows that the pick also looks at whether
  // the slot is filled.
  script({0});
  EXPECT_EQ(QSIM_pickplayer(ctx, QT_TARGETS, 0), second);

  // A table with nobody in it: no player, no division by 0.
  for (int r : {0, 1, 4}) DEPTH_row(0, DEPTH_OFFENSE, r)->slots.fill(SLOT_UNSET);
  QSIM_buildtable(0, QT_TARGETS, t);
  for (int i = 0; i < 8; i++) {
    EXPECT_FALSE(t.present[static_cast<std::size_t>(i)]);
    EXPECT_EQ(t.list[1][static_cast<std::size_t>(i)], 0);
  }
  ctx.tables[0][QT_TARGETS] = t;
  script({0, 255});
  EXPECT_EQ(QSIM_pickplayer(ctx, QT_TARGETS, 1), -1);
  EXPECT_EQ(QSIM_pickplayer(ctx, QT_TARGETS, 1), -1);
}

// The defensive tables are looked up for ctx.defense, not for the team with the ball. With the
// roles swapped, the run defender has to come from team 0.
TEST_F(Qsim, DefensivePicksComeFromTheDefense) {
  load();
  ctx.offense = 1;
  ctx.defense = 0;
  script({0});
  const int who = QSIM_pickplayer(ctx, QT_RUNDEF, 0);
  EXPECT_EQ(who, slot(0, DEPTH_DEFENSE, 0, POS_LE));
}

// ---- Penalties -------------------------------------------------------------------------

TEST_F(Qsim, PenaltyYards) {
  struct Case {
    int state;
    std::vector<std::uint32_t> drawn;
    int yards;
    bool offensive;
  };
  // The draws form a chain. The first splits off the plain 5-yard foul below 50, and its second
  // draw names the guilty side. Above that, a second draw below 30 is 10 yards on the offense. The
  // rest falls on the defense and depends on the play: a run needs one more draw, while a pass may
  // go further and end in a spot foul, where a draw of 14 gives 29 yards.
  const Case cases[] = {
      {QS_PASS, {0, 0}, 5, true},           {QS_PASS, {0, 50}, 5, false},         {QS_PASS, {50, 29}, 10, true},
      {QS_RUN, {50, 30, 49}, 15, false},    {QS_RUN, {50, 30, 50}, 5, false},     {QS_PASS, {50, 30, 39}, 5, false},
      {QS_PASS, {50, 30, 40, 49}, 15, false}, {QS_PASS, {50, 30, 40, 50, 14}, 29, false},
  };
  for (const Case& c : cases) {
    load();
    ctx.state = c.state;
    script(c.drawn);
    // Starts with the wrong answer, so the check passes only if the function really writes the
    // flag.
    bool offensive = !c.offensive;
    EXPECT_EQ(QSIM_penaltyyards(ctx, &offensive), c.yards);
    EXPECT_EQ(offensive, c.offensive);
    EXPECT_EQ(left(), 0u);
  }
}

TEST_F(Qsim, PenaltyAcceptance) {
  struct Case {
    const char* what;
    int state, gain, togo, down, ball;
    std::vector<std::uint32_t> drawn;
    int result, ballafter, togoafter, downafter, offpenalties, defpenalties;
  };
  // The first draw calls a foul below 12, the next ones fix side and yards, and a last one may
  // settle acceptance or an automatic first down. An accepted foul cancels the gain: a gain of 3
  // from 30 with 5 against the offense ends at 35 with 15 to go. Near the own goal the loss is
  // halved: at 45 only 5 yards remain, so 10 becomes 2 and the ball goes to 47.
  const Case cases[] = {
      {"offensive 5 taken at 70 %", QS_RUN, 3, 10, 1, 30, {0, 0, 0, 69}, QP_OFFPENALTY, 35, 15, 1, 1, 0},
      {"offensive 10 declined on third down", QS_RUN, 2, 10, 3, 30, {0, 50, 0}, QP_PLAYED, 28, 8, 3, 0, 0},
      {"offensive 10 taken when the gain made the line", QS_RUN, 12, 10, 3, 30, {0, 50, 0}, QP_OFFPENALTY, 40, 20, 3, 1, 0},
      {"offensive, half the distance to the goal", QS_RUN, 0, 10, 1, 45, {0, 50, 0}, QP_OFFPENALTY, 47, 12, 1, 1, 0},
      {"defensive 5 taken on a short gain", QS_RUN, 3, 10, 1, 30, {0, 0, 50, 20}, QP_DEFPENALTY, 25, 5, 1, 0, 1},
      {"defensive 5 with a first down at 20 %", QS_RUN, 3, 10, 2, 30, {0, 0, 50, 19}, QP_DEFPENALTY, 25, 10, 1, 0, 1},
      {"defensive 15 is a first down", QS_PASS, 3, 10, 2, 30, {0, 50, 30, 40, 0}, QP_DEFPENALTY, 15, 10, 1, 0, 1},
      {"defensive 5 declined after a first down", QS_RUN, 12, 10, 1, 30, {0, 0, 50}, QP_PLAYED, 18, -2, 1, 0, 0},
      {"no penalty at 88 %", QS_RUN, 4, 10, 1, 30, {12}, QP_PLAYED, 26, 6, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    ctx.state = c.state;
    ctx.togo = c.togo;
    ctx.down = c.down;
    ctx.ball = c.ball;
    script(c.drawn);
    // No ball carrier or tackler is passed (-1), so no fumble or tackle draws follow and the
    // script covers the foul alone.
    EXPECT_EQ(QSIM_penalty(ctx, c.gain, -1, -1), c.result);
    EXPECT_EQ(ctx.ball, c.ballafter);
    EXPECT_EQ(ctx.togo, c.togoafter);
    EXPECT_EQ(ctx.down, c.downafter);
    // The foul is counted for the team that committed it, and a declined one for nobody.
    EXPECT_EQ(tstat(0, 8), c.offpenalties);
    EXPECT_EQ(tstat(1, 8), c.defpenalties);
    EXPECT_EQ(left(), 0u);
  }
}

TEST_F(Qsim, NoPenaltiesOnKickReturns) {
  load();
  ctx.state = QS_KICKRETURN;
  // A draw of 0 would call a foul on a normal play. Here it has to stay unused, and the gain of 10
  // simply moves the ball from 30 to 20.
  script({0});
  EXPECT_EQ(QSIM_penalty(ctx, 10, -1, -1), QP_PLAYED);
  EXPECT_EQ(ctx.ball, 20);
  EXPECT_EQ(left(), 1u);
}

// ---- Clock and quarters --------------------------------------------------------------

TEST_F(Qsim, ClockJitter) {
  struct Case {
    const char* what;
    int state, seconds, clock;
    std::vector<std::uint32_t> drawn;
    int used, clockafter, possession;
  };
  // The first draw shortens 12 % of plays to 10 seconds; a penalty is 10 at once and skips that
  // draw. With the middle draws at 0, the time used is the base plus 5 less the last draw: 32 + 5
  // - 3 = 34 for the pass and 10 + 5 - 9 = 6 for the penalty.
  const Case cases[] = {
      {"a pass of 32 seconds", QS_PASS, 32, 900, {50, 0, 0, 3}, 34, 866, 34},
      {"a penalty takes 10", QS_OFFPENALTY, 31, 900, {0, 0, 9}, 6, 894, 6},
      {"12 % of plays take 10", QS_RUN, 31, 900, {11, 0, 0, 0}, 15, 885, 15},
      {"a kickoff takes none", QS_KICKRETURN, 0, 900, {12}, 0, 900, 0},
      {"the overrun is nobody's possession", QS_PASS, 32, 20, {50, 0, 0, 0}, 37, -17, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    ctx.state = c.state;
    ctx.seconds = c.seconds;
    ctx.clock = c.clock;
    script(c.drawn);
    QSIM_runclock(ctx);
    EXPECT_EQ(ctx.seconds, c.used);
    EXPECT_EQ(ctx.clock, c.clockafter);
    // Possession gets only the time that was left: a play of 37 seconds with 20 on the clock
    // counts 20. This keeps both teams' possession at 3600 seconds for a whole game.
    EXPECT_EQ(ctx.possession[0], c.possession);
    EXPECT_EQ(left(), 0u);
  }
}

// A quarter ends only when the clock is below 0, so a play that stops at exactly 0 allows another.
// A try or a return that is still due delays the end, because its points belong to the quarter
// that produced it.
TEST_F(Qsim, EndOfQuarter) {
  struct Case {
    const char* what;
    int state, clock, script;
    bool ended, half;
  };
  const Case cases[] = {
      {"time left", QS_RUN, 0, 1, false, false},
      {"a try still to come", QS_XPT, -1, 1, false, false},
      {"a return still to come", QS_KICKRETURN, -1, 1, false, false},
      {"an interception return still to come", QS_INTRETURN, -1, 1, false, false},
      {"the first quarter", QS_RUN, -1, 1, true, false},
      {"the half", QS_PASS, -3, 2, true, true},
      {"the game", QS_PASS, -3, 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    result.fill(0);
    ctx.state = c.state;
    ctx.clock = c.clock;
    ctx.script = c.script;
    // The script has one extra step, the second-half kickoff at 3, which the quarter count does
    // not. Steps 1, 2, 4 and 5 are therefore quarters 0, 1, 2 and 3.
    ctx.quarters = c.script - 1 - (c.script > 3);
    const int q = ctx.quarters;
    ctx.quarterpoints = {7, 3};
    // The return value is true at halftime and also at the end of the game, not after the other
    // quarters.
    EXPECT_EQ(QSIM_endquarter(ctx), c.half);
    EXPECT_EQ(ctx.quarters, c.ended ? q + 1 : q);
    EXPECT_EQ(ctx.clock, c.ended ? 900 : c.clock);
    // The result holds a pair of bytes for each quarter, home first, so quarter q of team t is at
    // 2 x q + t. Bytes 8 and 9 are overtime.
    EXPECT_EQ(result[static_cast<std::size_t>(2 * q)], c.ended ? 7 : 0);
    EXPECT_EQ(result[static_cast<std::size_t>(2 * q + 1)], c.ended ? 3 : 0);
    EXPECT_EQ(ctx.points[0], c.ended ? 7 : 0);
  }
}

TEST_F(Qsim, Overtime) {
  struct Case {
    const char* what;
    bool season, fantasy;
    int week, home, away;
    std::vector<std::uint32_t> drawn;
    int ot0, ot1;
    int stat;  // 0 none, 1 field goal, 2 rushing, 3 passing
  };
  // The draws settle in turn: a tie from 98 up, the winning team, a field goal below 75, and for a
  // touchdown a run below 40 or else a pass. Fantasy games and weeks from 17 on still take the
  // first draw but ignore a tie, so 99 plays on.
  const Case cases[] = {
      {"2 % of season games end level", true, false, 5, 10, 10, {98}, 0, 0, 0},
      {"overtime field goal", true, false, 5, 10, 10, {97, 0, 74}, 3, 0, 1},
      {"a fantasy game has no tie", false, true, 5, 10, 10, {99, 1, 75, 39}, 0, 6, 2},
      {"nor a season game from week 17", true, false, 17, 10, 10, {99, 0, 75, 40}, 6, 0, 3},
      {"no overtime after a decided game", true, false, 5, 10, 7, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    // Filled with 9 so that an overtime score of 0 has to be written and cannot just be left over.
    result.fill(9);
    ctx.season = c.season;
    ctx.fantasy = c.fantasy;
    ctx.week = c.week;
    ctx.points = {c.home, c.away};
    script(c.drawn);
    QSIM_finishgame(ctx);
    EXPECT_EQ(left(), 0u);
    EXPECT_EQ(result[8], c.ot0);
    EXPECT_EQ(result[9], c.ot1);
    const int w = c.ot1 ? 1 : 0;
    const int k = slot(w, DEPTH_OFFENSE, 6, POS_K), hb = slot(w, DEPTH_OFFENSE, 0, POS_HB);
    const int qb = slot(w, DEPTH_OFFENSE, 0, POS_QB), wr = slot(w, DEPTH_OFFENSE, 0, POS_WR);
    // The winning score is also booked to the kicker, the runner, or both passer and receiver. The
    // counters that do not fit must stay at 0.
    EXPECT_EQ(pstat(w, k, 30), c.stat == 1);
    EXPECT_EQ(pstat(w, k, 29), c.stat == 1);
    EXPECT_EQ(pstat(w, hb, 11), c.stat == 2);
    EXPECT_EQ(pstat(w, qb, 6), c.stat == 3);
    EXPECT_EQ(pstat(w, wr, 15), c.stat == 3);
    // At most one of the two overtime scores is above 0, so adding both gives the winner's points.
    // A touchdown counts 6 with no try after it.
    EXPECT_EQ(ctx.points[static_cast<std::size_t>(w)], (w ? c.away : c.home) + c.ot0 + c.ot1);
  }
}

// ---- Statistics of each outcome ---------------------------------------------------------

TEST_F(Qsim, OutcomesPostTheirStatistics) {
  // Roles instead of slots, since the slot that fills a role differs by team and roster. who()
  // below turns them into roster slots.
  enum Who { QB, HB, WR, RG, LE, LOLB, KR, PR, ROW5, OFFROW0 };
  struct Post {
    int who, id, value;
  };
  struct Case {
    const char* what;
    int state;
    std::vector<std::uint32_t> drawn;
    std::vector<Post> offense, defense;
    std::vector<std::pair<int, int>> teamstats;  // offense team ids and values
  };
  // Each list scripts one play from start to finish, so a draw added, dropped or moved in the
  // engine shifts everything behind it, and the scripts need to be worked out again. Posts with
  // value 0 state that something was not credited: a sack is no pass attempt, and a scramble is
  // booked as a run and not as a pass play.
  const Case cases[] = {
      {"run", QS_RUN, {0, 0, 0, 384, 255, 99, 99, 0, 255, 0, 255, 255, 255},
       {{HB, 9, 1}, {HB, 10, 3}}, {{LE, 19, 1}}, {{21, 1}}},
      {"fumble lost", QS_RUN, {0, 0, 0, 384, 255, 99, 99, 0, 255, 0, 255, 0, 255, 0, 0, 99, 0, 255},
       {{HB, 9, 1}, {HB, 12, 1}}, {{LE, 19, 1}, {LE, 27, 1}, {LE, 28, 1}}, {{21, 1}, {3, 1}}},
      {"fumble kept", QS_RUN, {0, 0, 0, 384, 255, 99, 99, 0, 255, 0, 255, 0, 255, 65, 55, 0, 255},
       {{HB, 12, 1}, {OFFROW0, 28, 1}}, {{LE, 19, 1}, {LE, 27, 0}}, {{21, 1}, {3, 0}}},
      {"completion", QS_PASS, {0, 0, 0, 0, 0, 120, 255, 99, 99, 0, 255, 0, 255, 255, 255, 0, 0, 0},
       {{QB, 3, 1}, {QB, 4, 1}, {QB, 5, 2}, {WR, 13, 1}, {WR, 14, 2}}, {{LE, 19, 1}, {LE, 21, 1}}, {{22, 1}}},
      {"interception", QS_PASS, {0, 0, 0, 10, 40, 0, 0, 99, 0, 10, 99},
       {{QB, 3, 1}, {QB, 7, 1}}, {{LOLB, 23, 1}}, {{22, 1}, {3, 1}}},
      {"incomplete and dropped", QS_PASS, {0, 0, 0, 0, 99, 99, 0, 255},
       {{QB, 3, 1}, {QB, 4, 0}, {WR, 17, 1}}, {}, {{22, 1}}},
      {"sack", QS_PASS, {255, 0, 0, 0, 255, 2, 99, 255, 0, 255, 255, 255},
       {{QB, 8, 1}, {QB, 3, 0}, {RG, 18, 1}}, {{LE, 20, 1}, {LE, 19, 1}}, {{22, 1}}},
      {"scramble", QS_PASS, {255, 0, 0, 0, 0, 0, 0, 384, 255, 99, 99, 0, 255, 0, 255, 255, 255, 0, 0},
       {{QB, 9, 1}, {QB, 10, 3}}, {{LE, 21, 1}, {LE, 19, 1}}, {{21, 1}, {22, 0}}},
      {"kick return", QS_KICKRETURN, {0, 255, 0, 0, 255, 255, 255},
       {{KR, 40, 1}, {KR, 41, 15}}, {{ROW5, 19, 1}}, {}},
      {"punt return", QS_PUNTRETURN, {0, 255, 3, 0, 255, 255, 255},
       {{PR, 43, 1}, {PR, 44, 3}}, {{ROW5, 19, 1}}, {}},
      {"fair catch", QS_PUNTRETURN, {255}, {{PR, 43, 0}}, {}, {}},
      {"interception return", QS_INTRETURN, {0, 5, 99, 0, 0, 255, 0, 255, 255},
       {{LOLB, 24, 5}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    ctx.state = c.state;
    const int off = 0, def = 1;
    // The kick returner is found in an offense row and the punt returner in a defense row of the
    // depth chart. The last two roles take whoever stands first in the given row.
    auto who = [&](int team, int w) {
      const int side = DEPTH_OFFENSE;
      switch (w) {
        case QB: return slot(team, side, 0, POS_QB);
        case HB: return slot(team, side, 0, POS_HB);
        case WR: return slot(team, side, 0, POS_WR);
        case RG: return slot(team, side, 0, POS_RG);
        case LE: return slot(team, DEPTH_DEFENSE, 0, POS_LE);
        case LOLB: return slot(team, DEPTH_DEFENSE, 0, POS_LOLB);
        case KR: return slot(team, side, 7, POS_KR);
        case PR: return slot(team, DEPTH_DEFENSE, 4, POS_PR);
        case ROW5: return ROSTER_depthslot(team, DEPTH_DEFENSE, 5, 0);
        default: return ROSTER_depthslot(team, side, 0, 0);
      }
    };
    if (c.state == QS_KICKRETURN || c.state == QS_PUNTRETURN) ctx.ball = 40;
    // During an interception return the intercepting team already counts as the offense, so the
    // interceptor is a linebacker of team 0.
    if (c.state == QS_INTRETURN) {
      ctx.ball = 10;
      ctx.interceptor = who(off, LOLB);
    }
    script(c.drawn);
    QSIM_runplay(ctx);
    EXPECT_LE(left(), 4u);  // the clock's draws may stay
    for (const Post& p : c.offense) EXPECT_EQ(pstat(off, who(off, p.who), p.id), p.value) << "offense id " << p.id;
    for (const Post& p : c.defense) EXPECT_EQ(pstat(def, who(def, p.who), p.id), p.value) << "defense id " << p.id;
    for (auto [id, v] : c.teamstats) EXPECT_EQ(tstat(off, id), v) << "team id " << id;
  }
}

TEST_F(Qsim, ALongLossCannotWrapTheFumbleChance) {
  // 9 + 11 x 30 = 339 would wrap round to 83: a draw of 254 would keep the
  // ball. Clamped to 255 it starts the fumble check.
  load();
  ctx.ball = 0;
  ctx.state = QS_PASS;
  const int qb = slot(0, DEPTH_OFFENSE, 0, POS_QB), le = slot(1, DEPTH_DEFENSE, 0, POS_LE);
  script({99, 255, 0, 255, 254, 255, 99, 99, 0});
  EXPECT_EQ(QSIM_penalty(ctx, -30, qb, le), QP_PLAYED);
  EXPECT_EQ(pstat(0, qb, 12), 1);
  // The loss ends in a fumble for the quarterback, but the tackler gets no credit under id 27.
  EXPECT_EQ(pstat(1, le, 27), 0);
  EXPECT_EQ(ctx.ball, 30);
  EXPECT_EQ(left(), 0u);
}

TEST_F(Qsim, MissingPlayersCreditNobody) {
  load();
  // Rows 6 and 5 are where the kicker and the punter are looked up. Without them the kicks still
  // have to be played, only with nobody to credit.
  DEPTH_row(0, DEPTH_OFFENSE, 6)->slots.fill(SLOT_UNSET);
  DEPTH_row(0, DEPTH_OFFENSE, 5)->slots.fill(SLOT_UNSET);
  ctx.ball = -47;
  ctx.down = 4;
  script({0, 200, 0});  // not blocked; a kicker of rating 0 makes it below 3
  QSIM_fieldgoal(ctx);
  EXPECT_EQ(ctx.quarterpoints[0], 3);
  ctx.ball = 20;
  // Not blocked, then the shortest length: 35 yards from 20 end at -15, just as with a real
  // punter.
  script({2, 0});
  QSIM_punt(ctx);
  EXPECT_EQ(ctx.ball, -15);
  for (const auto& row : matchteams[0].stats)
    for (int id = 29; id <= 38; id++) EXPECT_EQ(row[static_cast<std::size_t>(id)], 0);
  // No quarterback on a depleted roster: the pass still resolves.
  for (int r = 0; r < DEPTH_OFFROWS; r++) DEPTH_row(0, DEPTH_OFFENSE, r)->slots.fill(SLOT_UNSET);
  // The pick tables in ctx were built while the chart was full, and picks read those tables. They
  // have to be rebuilt before the emptied rows take effect.
  QSIM_buildtables(ctx);
  for (std::uint32_t seed = 1; seed < 30; seed++) {
    // A range of seeds replaces the script here, because the aim is to reach many different
    // outcomes without a player and not one particular path.
    SYS_seedrandom(seed);
    ctx.state = QS_PASS;
    ctx.down = 1;
    ctx.ball = 30;
    QSIM_runplay(ctx);
    ctx.state = QS_RUN;
    QSIM_runplay(ctx);
  }
  for (const auto& row : matchteams[0].stats)
    for (std::int16_t v : row) EXPECT_EQ(v, 0);
}

// ---- Whole games -----------------------------------------------------------------------

struct GameTally {
  std::array<std::uint8_t, 10> result{};
  // Copies, because the next game overwrites the global matchteams. This lets a test hold two
  // games side by side.
  std::array<MatchTeam, 2> teams;
};

class QsimGames : public Qsim {
 protected:
  GameTally play(std::uint32_t seed, int home, int away) {
    GameTally g;
    SYS_seedrandom(seed);
    const std::uint8_t game[2] = {static_cast<std::uint8_t>(home), static_cast<std::uint8_t>(away)};
    // A non-fatal check, since Google Test's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(QSIM_playgame(game, g.result));
    g.teams = {matchteams[0], matchteams[1]};
    return g;
  }
  // Adds one player statistic over the whole roster, for comparison with the team totals that the
  // engine keeps separately.
  static int sum(const MatchTeam& t, int id) {
    int s = 0;
    for (const auto& row : t.stats) s += row[static_cast<std::size_t>(id)];
    return s;
  }
};

TEST_F(QsimGames, InvariantsOver500Games) {
  int allpoints = 0, overtimes = 0;
  for (std::uint32_t seed = 1; seed <= 500; seed++) {
    const int home = static_cast<int>(seed % 30), away = static_cast<int>((seed * 7 + 3) % 30);
    const GameTally g = play(seed, home, away == home ? (home + 1) % 30 : away);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    for (int t = 0; t < 2; t++) {
      const MatchTeam& m = g.teams[static_cast<std::size_t>(t)];
      int points = g.result[static_cast<std::size_t>(8 + t)];
      for (int q = 0; q < 4; q++) points += g.result[static_cast<std::size_t>(2 * q + t)];
      // Rushing, receiving, interception, kick and punt return touchdowns. Passing touchdowns (6)
      // are left out because each is already counted with its receiver; the check further down
      // requires the two to match.
      const int touchdowns = sum(m, 11) + sum(m, 15) + sum(m, 25) + sum(m, 42) + sum(m, 45);
      // Two touchdowns, two extra points and a field goal give 12 + 2 + 3 = 17. If the team has 19
      // points, the other 2 must come from a safety.
      const int scored = 6 * touchdowns + sum(m, 33) + 2 * m.totals[14] + 3 * sum(m, 30);
      // What the scoring plays do not account for are safeties: 2 each.
      ASSERT_GE(points - scored, 0);
      ASSERT_EQ((points - scored) % 2, 0);
      ASSERT_EQ(m.totals[21], sum(m, 9));
      // Sacks count as pass plays but not as attempts, so the two are added. Scrambles count with
      // the runs.
      ASSERT_EQ(m.totals[22], sum(m, 3) + sum(m, 8));
      ASSERT_EQ(m.totals[2], sum(m, 10));
      ASSERT_EQ(m.totals[0], m.totals[1] + m.totals[2]);
      ASSERT_LE(sum(m, 4), sum(m, 3));
      ASSERT_LE(sum(m, 30), sum(m, 29));
      ASSERT_LE(sum(m, 33), sum(m, 32));
      ASSERT_EQ(sum(m, 6), sum(m, 15));
      ASSERT_EQ(sum(m, 13), sum(m, 4));
      allpoints += points;
    }
    // Four quarters of 900 seconds. Time past the end of a quarter is credited to nobody, and
    // overtime adds none.
    ASSERT_EQ(g.teams[0].totals[11] + g.teams[1].totals[11], 3600);
    overtimes += g.result[8] + g.result[9] > 0;
  }
  // Adds both teams, so the bound is an average above 20 points a game, not for each team.
  EXPECT_GT(allpoints, 500 * 20);
  EXPECT_GT(overtimes, 0);
}

// The game has to depend on the seed and the two teams alone. State left from the previous game
// would make the second run differ.
TEST_F(QsimGames, TheSameSeedPlaysTheSameGame) {
  for (std::uint32_t seed : {7u, 99u, 4242u}) {
    const GameTally a = play(seed, 3, 4), b = play(seed, 3, 4);
    EXPECT_EQ(a.result, b.result);
    for (int t = 0; t < 2; t++) {
      EXPECT_EQ(a.teams[static_cast<std::size_t>(t)].stats, b.teams[static_cast<std::size_t>(t)].stats);
      EXPECT_EQ(a.teams[static_cast<std::size_t>(t)].totals, b.teams[static_cast<std::size_t>(t)].totals);
    }
  }
}

TEST_F(QsimGames, RatesOverSeededGames) {
  struct Rate {
    const char* what;
    bool team;
    int id;
    double low, high;  // per team and game
  };
  // The ranges are wide on purpose. They catch an outcome that has become far too common or has
  // vanished, not a small change in balance. The flag picks where the number comes from: a team
  // total or the sum over the players.
  const Rate rates[] = {
      {"penalties", true, 8, 2.0, 10.0},        {"turnovers", true, 3, 0.5, 4.0},
      {"fumbles", false, 12, 0.2, 3.0},         {"interceptions thrown", false, 7, 0.3, 3.0},
      {"field goal attempts", false, 29, 0.3, 4.0}, {"punts", false, 35, 1.0, 9.0},
      {"kick returns", false, 40, 0.5, 6.0},    {"extra point attempts", false, 32, 0.5, 6.0},
      {"run plays", true, 21, 12.0, 45.0},      {"pass plays", true, 22, 12.0, 45.0},
  };
  constexpr int kGames = 100;
  std::vector<double> got(std::size(rates), 0.0);
  for (std::uint32_t seed = 1; seed <= kGames; seed++) {
    // Home teams come from 0 to 14 and visitors from 15 to 29, so no team can meet itself.
    const GameTally g = play(seed * 31, static_cast<int>(seed % 15), static_cast<int>(15 + seed % 15));
    for (std::size_t r = 0; r < std::size(rates); r++)
      for (const MatchTeam& m : g.teams) got[r] += rates[r].team ? m.totals[static_cast<std::size_t>(rates[r].id)] : sum(m, rates[r].id);
  }
  for (std::size_t r = 0; r < std::size(rates); r++) {
    // Every game adds two teams, so 100 games are divided by 200.
    const double per = got[r] / (2.0 * kGames);
    EXPECT_GE(per, rates[r].low) << rates[r].what;
    EXPECT_LE(per, rates[r].high) << rates[r].what;
  }
}

// The all-star game names its squads by team number (95 at home, 94
// away): they are loaded from the roster file and play like clubs.
TEST_F(QsimGames, TheAllStarSquadsPlayLikeTeams) {
  EXPECT_EQ(QSIM_gameteam(SEAS_ALLSTARHOME), 95);
  EXPECT_EQ(QSIM_gameteam(SEAS_ALLSTARAWAY), 94);
  EXPECT_EQ(QSIM_gameteam(3), 3);
  // 40 is neither a club of this league nor an all-star squad and maps to 0xFFFF, which stands for
  // no team.
  EXPECT_EQ(QSIM_gameteam(40), 0xFFFF);
  int points = 0;
  for (std::uint32_t seed : {5u, 6u, 7u}) {
    const GameTally g = play(seed, SEAS_ALLSTARHOME, SEAS_ALLSTARAWAY);
    EXPECT_EQ(g.teams[0].info.number, 95);
    EXPECT_EQ(g.teams[1].info.number, 94);
    for (int t = 0; t < 2; t++) {
      // A filled first roster entry shows that the squad's players were really loaded and not just
      // its number set.
      EXPECT_NE(g.teams[static_cast<std::size_t>(t)].ids[0], PID_EMPTY);
      EXPECT_GT(g.teams[static_cast<std::size_t>(t)].totals[21] + g.teams[static_cast<std::size_t>(t)].totals[22], 0)
          << "plays were run";
    }
    for (std::uint8_t p : g.result) points += p;
  }
  EXPECT_GT(points, 0);
}

TEST_F(QsimGames, RefusesWhatItCannotPlay) {
  std::array<std::uint8_t, 10> r{};
  const std::uint8_t game[2] = {0, 40};
  EXPECT_FALSE(QSIM_playgame(game, r));
  EXPECT_TRUE(said("holds no team"));
  // One byte less than the 10 that the four quarters and overtime need, so the game is turned down
  // before anything could be written past the end.
  std::array<std::uint8_t, 9> shortrecord{};
  const std::uint8_t ok[2] = {0, 1};
  EXPECT_FALSE(QSIM_playgame(ok, shortrecord));
  // Comes last because no game can be played after it. The next test's SetUp wires the services
  // again.
  QSIM_setservices(nullptr);
  EXPECT_FALSE(QSIM_playgame(ok, r));
  EXPECT_TRUE(said("not installed"));
}

// ---- The text log and box score -----------------------------------------------------------

TEST_F(Qsim, BoxScoreLines) {
  load();
  REC_settext(matchteams[0].info.shortname, "BEARS");
  REC_settext(matchteams[1].info.shortname, "GALEBACKS");
  // Pairs by quarter, home first: the home team has 0, 14, 3 and 7, the visitors 7, 3, 0 and 0
  // plus 3 in overtime. Overtime has no column of its own, so the visitors' quarters add up to 10
  // while the final score shows 13.
  result = {0, 7, 14, 3, 3, 0, 7, 0, 0, 3};
  ctx.points = {24, 13};
  auto& a = matchteams[0].totals;
  auto& b = matchteams[1].totals;
  a.fill(0);
  b.fill(0);
  // 1936 seconds print as 32:16 and 1664 as 27:44.
  a[11] = 1936; b[11] = 1664;
  // Total 0, the combined yards, stays at 0 here. The box score has to add up the line itself: 32
  // + 39 = 71 plays and 171 + 187 = 358 yards.
  a[22] = 32; a[1] = 171; a[21] = 39; a[2] = 187;
  b[22] = 30; b[1] = 144; b[21] = 20; b[2] = 133;
  a[12] = 21; b[12] = 17; a[4] = 14; a[5] = 4; b[4] = 8; b[5] = 2; a[6] = 1; a[7] = 1;
  a[8] = 8; a[9] = 80; b[8] = 9; b[9] = 55; a[3] = 3; b[3] = 4;
  QSIM_openmemorylog();
  // Skips whatever opening the log writes for itself, so that only the box score is compared.
  const std::size_t start = QSIM_logbuffer().size();
  QSIM_boxscore(ctx);
  const std::string want =
      "_________________________________________\n"
      "     BEARS |  0 | 14 |  3 |  7 |   24   |\n"
      "-----------|----|----|----|----|--------|\n"
      " GALEBACKS |  7 |  3 |  0 |  0 |   13   |\n"
      "-----------|----|----|----|----|--------|\n"
      "                    BEARS   GALEBACKS\n"
      "               ----------------------\n"
      "Possession:         32:16       27:44\n"
      "Passing:         32 - 171    30 - 144\n"
      "Rushing:         39 - 187    20 - 133\n"
      "Total:           71 - 358    50 - 277\n"
      "First Downs:           21          17\n"
      "Third Downs:      4 -  14     2 -   8\n"
      "Fourth Downs:     1 -   1     0 -   0\n"
      "Penalties:        8 -  80     9 -  55\n"
      "Turnovers:              3           4\n";
  EXPECT_EQ(QSIM_logbuffer().substr(start), want);
  QSIM_closelog();
}

TEST_F(Qsim, LogTexts) {
  load();
  QSIM_openmemorylog();
  const std::size_t start = QSIM_logbuffer().size();
  const int qb = slot(0, DEPTH_OFFENSE, 0, POS_QB), wr = slot(0, DEPTH_OFFENSE, 0, POS_WR);
  const std::string q(REC_text(matchteams[0].records[static_cast<std::size_t>(qb)].name));
  const std::string w(REC_text(matchteams[0].records[static_cast<std::size_t>(wr)].name));
  QSIM_logcall(QS_PASS, 0, qb, wr);
  QSIM_logyards("Complete Pass", 12);
  // The code holds the kind of injury and its length: 0x43 prints 3 weeks and 0x22 prints 2
  // quarters, the low digit being the number. 0x60 is the whole season and 0 no injury.
  QSIM_injury(0, wr, 0x60);
  QSIM_injury(0, wr, 0x43);
  QSIM_injury(0, wr, 0x22);
  QSIM_injury(0, wr, 0);
  ctx.ball = 30;
  ctx.down = 2;
  ctx.togo = 7;
  ctx.clock = 605;
  ctx.state = QS_RUN;
  QSIM_logplay(ctx, 1);
  // Midfield is written as the opponent's 50. Down 5 prints COP in place of down and distance,
  // whatever the state says.
  ctx.ball = 0;
  ctx.down = 5;
  QSIM_logplay(ctx, 1);
  ctx.state = QS_KICK;
  ctx.ball = 20;
  // A clock that has run below 0 is shown as 0:00. The last argument of QSIM_logplay is the number
  // of line ends written after the entry.
  ctx.clock = -4;
  QSIM_logplay(ctx, 2);
  const std::string want = "Pass by " + q + " to " + w + ". Complete Pass of 12 yards. " + w +
                           " was injured on the play. Out for Season! " + w + " was injured on the play. Out for 3 weeks. " +
                           w + " was injured on the play. Out for 2 quarters. " + w +
                           " was injured on the play. He looks to be ok. [(0) 2 and 7 at own 20 <10:05>]\n"
                           "[COP at opp 50 <10:05>]\n[Kick from own 30 <0:00>]\n\n";
  EXPECT_EQ(QSIM_logbuffer().substr(start), want);
  QSIM_closelog();
  EXPECT_TRUE(QSIM_logbuffer().ends_with("\n\n\nEND OF GAME\n\n\n"));
  // Closed: nothing more is written.
  QSIM_logtext("more");
  EXPECT_EQ(QSIM_logbuffer().find("more"), std::string::npos);
}

TEST_F(QsimGames, GoldenLogOfTheUserTeamsGame) {
  FRANTEST_use(true);
  // Makes team 0 the user's team. Only games with that team are logged, and week 5 gives the file
  // its name, Franch05.txt.
  leaguerec()[2] = 0;
  statmode = 3;
  seasonrec.week = 5;
  play(1234, 0, 1);
  const std::filesystem::path written = root / "logs" / "Franch05.txt";
  ASSERT_TRUE(std::filesystem::exists(written));
  const std::string got = e2e::readfile(written.string());
  const std::filesystem::path golden = std::filesystem::path(testdirs::tests) / "golden" / "qsim_franch05.txt";
  // The golden file is created only if it does not exist and the variable is set, so a run without
  // it fails instead of accepting any output. To renew the file after an intended change, delete
  // it first; while it exists the variable has no effect.
  if (!std::filesystem::exists(golden)) {
    const char* w = std::getenv("TOLVAR_WRITE_GOLDEN");
    ASSERT_TRUE(w && std::string(w) == "1") << golden << " is missing (run once with TOLVAR_WRITE_GOLDEN=1)";
    std::ofstream(golden, std::ios::binary) << got;
  }
  EXPECT_EQ(got, e2e::readfile(golden.string()));
  // Not the user team's game: no log.
  std::filesystem::remove(written);
  play(1234, 2, 3);
  EXPECT_FALSE(std::filesystem::exists(written));
}

TEST_F(QsimGames, ALogThatCannotBeWrittenIsSkipped) {
  FRANTEST_use(true);
  leaguerec()[2] = 0;
  seasonrec.week = 5;
  // A plain file with the folder's name keeps the folder from being created, so opening the log
  // fails on every platform.
  std::ofstream(root / "logs") << "a file where the folder goes";
  const GameTally a = play(77, 0, 1);
  EXPECT_TRUE(said("QSIM_openlog"));
  // The game is the same as one without a log.
  FRANTEST_use(false);
  // Equal results also show that neither logging nor its failure takes a random draw, which would
  // change the rest of the game.
  const GameTally b = play(77, 0, 1);
  EXPECT_EQ(a.result, b.result);
  // A week out of range gets no log either.
  EXPECT_FALSE(QSIM_openlog(22));
  EXPECT_FALSE(QSIM_logopen());
}

}  // namespace
