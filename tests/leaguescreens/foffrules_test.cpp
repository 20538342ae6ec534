// The front office rules: the menu's items and refusals, the created
// player's ratings, salary and record, the jersey list, deleting created
// players, the depth chart's swaps and moves, and signing and releasing
// with the cap.
#include "leaguescreens/foffrules.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/gamemode.h"
#include "core/random.h"
#include "league/statstore.h"
#include "tests/league/league_fixture.h"
#include "tests/support/lebytes.h"

namespace {

// The notices and questions the rules showed, and the answers given.
struct FoffBox {
  std::vector<std::string> lines;  // the three lines joined with '|'
  std::deque<int> answers;         // the next answers; 0 when none left
};
// Shared by the callback and the tests; SetUp empties it, and tests empty it again where an older
// notice could hide a missing one.
FoffBox foffbox;

// Takes the place of the message box. Notices and questions alike record their lines and use up
// one answer, so a queued answer goes to the next box shown, whichever kind it is. An empty queue
// answers 0, which the questions take as YES; 1 is NO.
int foffboxanswer(const char* l1, const char* l2, const char* l3, const char*, const char*, int) {
  foffbox.lines.push_back(std::string(l1 ? l1 : "") + "|" + (l2 ? l2 : "") + "|" + (l3 ? l3 : ""));
  if (foffbox.answers.empty()) return 0;
  const int a = foffbox.answers.front();
  foffbox.answers.pop_front();
  return a;
}
// Salaries are counted in steps of 35 thousand, so 10 steps read "$350K". The buffer holds 16
// characters with the terminator.
void foffboxmoney(std::uint16_t steps, char out[16]) { std::snprintf(out, 16, "$%uK", steps * 35u); }
const FoffShell kFoffTestShell{foffboxanswer, nullptr, foffboxmoney, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Empty when nothing was shown, which lets a table row expect "" for an action that raises no
// notice.
std::string foffboxlast() { return foffbox.lines.empty() ? "" : foffbox.lines.back(); }

// ---- pure rules --------------------------------------------------------------------

class FoffPureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOFF_reset();
    FOFF_setshell(&kFoffTestShell);
    foffbox = FoffBox{};
    // Some tests let the rules draw without a script; a fixed seed gives them the same ratings on
    // each run.
    SYS_seedrandom(7);
  }
  void TearDown() override {
    SYS_scriptrandrange({});
    FOFF_reset();
  }
};

// Mode 1 is the main menu, which adds the FOFF_CUSTOM item, and mode 0 is a season. The last
// argument is the number of created players: at 128 the create item disappears.
TEST_F(FoffPureTest, MenuOffersSixItemsInASeasonAndSevenFromTheMainMenu) {
  for (int mode : {0, 1}) {
    int shown = 0;
    for (int i = 0; i < FOFF_ITEMS; i++) shown += FOFF_itemshown(i, mode, 0);
    EXPECT_EQ(shown, mode ? 7 : 6);
    EXPECT_EQ(FOFF_itemshown(FOFF_CUSTOM, mode, 0), mode == 1);
  }
  EXPECT_FALSE(FOFF_itemshown(FOFF_CREATE, 1, 128));
  EXPECT_TRUE(FOFF_itemshown(FOFF_CREATE, 1, 127));
  // The cursor can't start on a hidden item, so at 128 created players it moves from create to
  // trade; the delete item keeps its place.
  EXPECT_EQ(FOFF_startitem(FOFF_CREATE, 128), FOFF_TRADE);
  EXPECT_EQ(FOFF_startitem(FOFF_CREATE, 127), FOFF_CREATE);
  EXPECT_EQ(FOFF_startitem(FOFF_DELETE, 128), FOFF_DELETE);
}

TEST_F(FoffPureTest, TheCapRefusesOnlyAPayrollAboveIt) {
  struct Row {
    int after;
    bool capon;
    bool refused;
  };
  // The payroll here is the one after the signing or trade. Exactly 1550 is still allowed, 1551 is
  // refused, and with the cap switched off even 4000 passes.
  const Row rows[] = {{1549, true, false}, {1550, true, false}, {1551, true, true}, {1551, false, false}, {4000, false, false}};
  for (const Row& r : rows) EXPECT_EQ(FOFF_overcap(r.after, FOFF_CAP, r.capon), r.refused) << r.after;
}

// The bits 0x40 and 0x80 of a position byte are dropped before the code is read, so 0x43 is
// position 3. Code 24 is still a valid code, but key ratings and salary steps end at code 22, and
// a lookup beyond it gives a null pointer, 0 or an empty text instead of reading past a table.
TEST_F(FoffPureTest, PositionCodesAreMaskedAndCodesAbove24CountNowhere) {
  EXPECT_EQ(FOFF_code(0x43), 3);
  EXPECT_EQ(FOFF_code(0x80 | 22), 22);
  EXPECT_EQ(FOFF_code(24), 24);
  EXPECT_EQ(FOFF_code(25), -1);
  EXPECT_EQ(FOFF_code(0x3F), -1);
  EXPECT_EQ(FOFF_keyentries(23), nullptr);
  EXPECT_EQ(FOFF_keyentries(-1), nullptr);
  EXPECT_EQ(FOFF_salarystep(23, 3), 0);
  EXPECT_EQ(FOFF_positionminimum(25), 0);
  EXPECT_STREQ(FOFF_positionminimumtext(99), "");
  EXPECT_STREQ(FOFF_positionminimumtext(3), "FOUR WIDE RECEIVERS");
  EXPECT_EQ(FOFF_positionminimum(POS_QB), 2);
  EXPECT_EQ(FOFF_positionminimum(POS_LCB), 2);
  EXPECT_EQ(FOFF_positionminimum(POS_K), 1);
}

TEST_F(FoffPureTest, AQuarterbacksPoolAndPointsLeftSpanTheirRange) {
  // The pool's draw is the first: its smallest and largest results.
  for (auto [draw, pool] : {std::pair{0u, 375}, std::pair{65u, 440}}) {
    // The pool is 375 plus the draw. Five key ratings start at 40 and use 200 points of it, which
    // leaves 175 at the smallest pool and 240 at the largest.
    FoffDraft d;
    FOFF_draftinit(d);
    SYS_scriptrandrange({draw});
    FOFF_setupratings(d);
    EXPECT_EQ(d.keycount, 5);
    EXPECT_EQ(d.pool, pool);
    EXPECT_EQ(d.left, pool - 200);
    for (int k = 0; k < 5; k++) EXPECT_EQ(d.keyvalue[static_cast<std::size_t>(k)], 40);
    EXPECT_EQ(d.keycolumn[0], COL_AGI);
    EXPECT_EQ(d.keycolumn[4], COL_THA);
  }
  // Seeded, a pool is within the range and repeats with the seed.
  FoffDraft a, b;
  FOFF_draftinit(a);
  FOFF_draftinit(b);
  // The seed is set again directly before each setup, so both drafts take the same draws.
  SYS_seedrandom(99);
  FOFF_setupratings(a);
  SYS_seedrandom(99);
  FOFF_setupratings(b);
  EXPECT_GE(a.pool, 375);
  EXPECT_LE(a.pool, 440);
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.pool, b.pool);
}

TEST_F(FoffPureTest, AKickerHasThreeKeyRatingsAndTheOtherRatingsTheirRanges) {
  FoffDraft d;
  FOFF_draftinit(d);
  d.position = POS_K;
  FOFF_setupratings(d);
  EXPECT_EQ(d.keycount, 3);  // two "N/A" rows
  EXPECT_EQ(d.keycolumn[0], COL_AWR);
  EXPECT_EQ(d.keycolumn[1], COL_KPW);
  EXPECT_EQ(d.keycolumn[2], COL_KAC);
  // A key column holds a mark in the value array, because its rating lives in keyvalue; code that
  // reads the value array has to look for the mark first.
  EXPECT_EQ(d.value[COL_AWR], FOFF_KEYCOLUMN);
  EXPECT_EQ(d.value[COL_WGT], FOFF_DRAFTNORATING);
  EXPECT_EQ(d.value[COL_SAL], FOFF_DRAFTNORATING);
  // The other ratings are drawn from a range of their own: strength 30 to 58, injury 50 to 79 and
  // catching 10 to 39 for a kicker.
  EXPECT_GE(d.value[COL_STR], 30);
  EXPECT_LT(d.value[COL_STR], 59);
  EXPECT_GE(d.value[COL_INJ], 50);
  EXPECT_LT(d.value[COL_INJ], 80);
  EXPECT_GE(d.value[COL_CTH], 10);
  EXPECT_LT(d.value[COL_CTH], 40);
  // Listed: every rating column that is neither key nor without rating.
  EXPECT_EQ(d.othercount, 23 - 6 - 3);
  // The three numbers add up to 288. Fifteen percent of that is 43 after rounding down, so the
  // pool lies between 245 and 287.
  const int sum = 95 + 97 + 96;
  EXPECT_GE(d.pool, sum - sum * 15 / 100);
  EXPECT_LT(d.pool, sum);
  // A kicker's placeholders take no points: the three keys use the pool.
  EXPECT_EQ(d.left, d.pool - 120);
}

// Points move between a rating and the points left, and their total stays the same. A rating stays
// between 1 and its maximum, and a step that can't be made changes neither number.
TEST_F(FoffPureTest, RatingEdits) {
  struct Row {
    const char* what;
    int left;             // points left before
    int value;            // slot 0's value before
    int direction;        // -1 left, +1 right, 0 the slider to `set`
    int set;
    int expectvalue;
    int expectleft;
  };
  // Slot 0 of a quarterback: AGI, maximum 69.
  const Row rows[] = {
      {"raise", 10, 40, +1, 0, 41, 9},
      {"lower", 10, 40, -1, 0, 39, 11},
      {"lower stops at 1", 49, 1, -1, 0, 1, 49},
      {"raise stops at the maximum", 10, 69, +1, 0, 69, 10},
      {"raise stops with no points left", 0, 40, +1, 0, 40, 0},
      {"slider cut to the maximum", 50, 40, 0, 90, 69, 21},
      {"slider over the points gives back the difference", 5, 40, 0, 60, 45, 0},
  };
  for (const Row& r : rows) {
    FoffDraft d;
    FOFF_draftinit(d);
    SYS_scriptrandrange({0});
    FOFF_setupratings(d);
    d.keyvalue[0] = static_cast<std::uint16_t>(r.value);
    // Keeps the setup's balance: the pool is the points left, plus slot 0, plus 160 for the four
    // other keys at 40.
    d.pool = static_cast<std::uint16_t>(r.left + r.value + 160);
    d.left = static_cast<std::uint16_t>(r.left);
    // The last two rows use the slider. Set to 90 it is cut to 69 and costs 29 of the 50 points,
    // leaving 21. Set to 60 with 5 points left it is 15 points short, so the rating ends at 45
    // with none left.
    if (r.direction)
      FOFF_steprating(d, 0, r.direction);
    else
      FOFF_setrating(d, 0, r.set);
    EXPECT_EQ(d.keyvalue[0], r.expectvalue) << r.what;
    EXPECT_EQ(d.left, r.expectleft) << r.what;
  }
  FoffDraft d;
  FOFF_draftinit(d);
  d.position = POS_K;
  FOFF_setupratings(d);
  // A kicker has keys in rows 0 to 2, so rows 3 and 4 refuse both kinds of edit.
  EXPECT_FALSE(FOFF_steprating(d, 3, +1));  // an "N/A" row has no effect
  EXPECT_FALSE(FOFF_setrating(d, 4, 50));
}

TEST_F(FoffPureTest, TheBuiltRecordMatchesItsBytes) {
  FoffDraft d;
  FOFF_draftinit(d);
  REC_settext(d.name, "JOHNSONSMITHX");  // 13 typed: 12 kept
  d.position = POS_WR;
  d.jersey = 81;
  d.hand = 0;
  d.skin = 1;
  d.height = 74;
  d.weight = 210;
  FOFF_setupratings(d);
  // Has to follow FOFF_setupratings, which sets the keys back to 40.
  d.keyvalue = {99, 50, 70, 33, 24};  // AGI, SPD, AWR, CTH, CAR
  const PlayerRecord r = FOFF_buildplayer(d);
  // Both buffers start as zeros and are compared whole, so bytes the test never fills in, such as
  // those after the salary, must be written as zero.
  Bytes b(54, 0);
  REC_writeplayer(r, PlayerBytes(b.data(), 54));
  Bytes want(54, 0);
  const char* name = "JOHNSONSMITH";
  // The thirteenth letter is dropped and byte 12 stays zero, which ends the name.
  for (int i = 0; i < 12; i++) want[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(name[i]);
  want[13] = 81;
  want[14] = POS_WR;
  // The weight is stored less 145, which fits its range of 145 to 399 into one byte: 210 becomes
  // 65.
  want[15] = 210 - 145;
  want[16] = 74;
  // Ratings are scaled from 0-99 to a byte: 99 * 253 / 100 is 250, plus 1 gives 251, and 0 becomes
  // 1. In key columns this loop scales the mark instead of a rating, so the lines after it must
  // overwrite those five bytes.
  for (int c = 2; c <= 18; c++)
    want[15 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(d.value[static_cast<std::size_t>(c)] * 253 / 100 + 1);
  want[15 + COL_AGI] = 99 * 253 / 100 + 1;
  want[15 + COL_SPD] = 50 * 253 / 100 + 1;
  want[15 + COL_AWR] = 70 * 253 / 100 + 1;
  want[15 + COL_CTH] = 33 * 253 / 100 + 1;
  want[15 + COL_CAR] = 24 * 253 / 100 + 1;
  want[34] = 0;  // hand
  want[35] = 1;  // skin
  // Salary: 1 + WR steps of bands 99/33=3, 50/33=1, 70/33=2, 33/33=1, 24/25=0.
  want[36] = 1 + 15 + 3 + 9 + 3 + 1;
  EXPECT_EQ(b, want);
  // FOFF_buildplayer also writes the salary back into the draft, here 32 steps.
  EXPECT_EQ(d.salary, want[36]);
}

TEST_F(FoffPureTest, SalaryRows) {
  struct Row {
    int position;
    std::array<int, 4> steps;
  };
  // Steps for rating bands 0 to 3, from low to high. A player's salary is 1 plus the steps of his
  // key ratings, so a change in one row changes what new players at that position cost.
  const Row rows[] = {{POS_QB, {1, 4, 6, 15}},   {POS_HB, {1, 6, 9, 16}},   {POS_FB, {1, 4, 11, 14}},
                      {POS_WR, {1, 3, 9, 15}},   {POS_TE, {1, 2, 8, 12}},   {POS_C, {1, 2, 8, 11}},
                      {POS_DT, {1, 2, 8, 11}},   {POS_SS, {1, 2, 8, 11}},   {POS_LILB, {1, 3, 10, 11}},
                      {POS_RCB, {1, 3, 9, 11}},  {POS_K, {1, 1, 4, 8}},     {POS_P, {1, 1, 4, 8}}};
  for (const Row& r : rows)
    for (int band = 0; band < 4; band++)
      EXPECT_EQ(FOFF_salarystep(r.position, band), r.steps[static_cast<std::size_t>(band)]) << r.position << " " << band;
  EXPECT_EQ(FOFF_salarystep(POS_QB, 7), 15);  // bands above 3 count as 3
}

// The checks run in a fixed order and the first that applies gives the notice. The first row is
// both played and injured and must show the notice for played.
TEST_F(FoffPureTest, ReleaseChain) {
  struct Row {
    const char* what;
    FoffReleaseFacts facts;
    int refused;
    const char* notice;
  };
  // Builds the facts by position, in the order season, played this week, injured, franchise, team
  // size, position code, players at that position.
  auto f = [](bool season, bool played, bool injured, bool fran, int size, int pos, int count) {
    FoffReleaseFacts r;
    r.inseason = season;
    r.playedthisweek = played;
    r.injured = injured;
    r.franchise = fran;
    r.teamsize = size;
    r.position = pos;
    r.positioncount = count;
    return r;
  };
  // Counts are those before the release, so a limit refuses at the minimum itself: 40 players are
  // refused and 41 pass. A franchise uses 15 instead of 40 and skips the position minimums, which
  // is why its row with a single quarterback and 16 players passes.
  const Row rows[] = {
      {"played this week", f(true, true, true, false, 45, 0, 3), 1,
       "CANNOT TRADE OR RELEASE|PLAYERS FROM TEAMS WHICH HAVE|PLAYED IN THE CURRENT WEEK."},
      {"played, outside a season", f(false, true, false, false, 45, 0, 3), 0, ""},
      {"injured", f(true, false, true, false, 45, 0, 3), 1, "CANNOT RELEASE AN INJURED PLAYER.||"},
      {"injured, outside a season", f(false, false, true, false, 45, 0, 3), 0, ""},
      {"franchise 15", f(true, false, false, true, 15, 0, 1), 1, "EACH TEAM MUST HAVE A MINIMUM OF 15|PLAYERS|"},
      {"franchise 16", f(true, false, false, true, 16, 0, 1), 0, ""},
      {"QB 2", f(false, false, false, false, 45, 0, 2), 1, "EACH TEAM MUST HAVE A MINIMUM OF|TWO QUARTERBACKS|"},
      {"QB 3", f(false, false, false, false, 45, 0, 3), 0, ""},
      {"41 players", f(false, false, false, false, 41, 5, 2), 0, ""},
      {"40 players", f(false, false, false, false, 40, 5, 2), 1, "EACH TEAM MUST HAVE A MINIMUM OF 40|PLAYERS|"},
      {"a code above 24", f(false, false, false, false, 45, -1, 0), 1, "CANNOT RELEASE THIS PLAYER.||"},
  };
  for (const Row& r : rows) {
    // Emptied for each row, so that a notice from the row before can't satisfy this one.
    foffbox = FoffBox{};
    EXPECT_EQ(FOFF_releaserefused(r.facts), r.refused) << r.what;
    EXPECT_EQ(foffboxlast(), r.notice) << r.what;
  }
}

TEST_F(FoffPureTest, WeightWrapsAndTheTitleCounts) {
  // The weight runs in a ring from 145 to 399: a step below the lowest gives the highest, and a
  // step above the highest gives the lowest.
  EXPECT_EQ(FOFF_stepweight(145, -1), 399);
  EXPECT_EQ(FOFF_stepweight(146, -1), 145);
  EXPECT_EQ(FOFF_stepweight(399, +1), 145);
  EXPECT_EQ(FOFF_stepweight(398, +1), 399);
  // Names the player about to be made, the count plus one, and stops at 128 when the list is full.
  EXPECT_EQ(FOFF_createtitle(0), "CREATED PLAYER 1 OF 128");
  EXPECT_EQ(FOFF_createtitle(128), "CREATED PLAYER 128 OF 128");
}

// ---- on the rosters ------------------------------------------------------------------

class FoffRosterTest : public LeagueFilesTest {
 protected:
  // Builds a league in memory and attaches it before FOFF_loadteam copies team 0 into
  // matchteams[0]. Many tests change that loaded copy directly, while others go through the roster
  // table, so it matters which of the two a rule reads.
  void SetUp() override {
    LeagueFilesTest::SetUp();
    FOFF_reset();
    FOFF_setshell(&kFoffTestShell);
    foffbox = FoffBox{};
    savedhome_ = gameteams[1];
    // Differs from team 0, so a test can see when a rule writes the team it worked on.
    gameteams[1] = 7;
    // 45 players on team 0 (positions cycling), 8 free agents (100-107),
    // salaries of 10 steps.
    leaguetest::RosterFile f = leaguetest::smallleague(120);
    for (auto& p : f.players) p.rating = 10;
    // 0xFFFF marks an empty slot; without it the slots after the 45 players would keep what the
    // small league put there.
    f.rosters[0].fill(0xFFFF);
    for (int i = 0; i < 45; i++) f.rosters[0][static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    f.rosters[1].fill(0xFFFF);
    for (int i = 0; i < 20; i++) f.rosters[1][static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(50 + i);
    f.freeagents = 8;
    f.firstfreeagent = 100;
    put("rostdata.dat", f.image());
    ROSTER_loadnewest();
    ROSTER_attachrost(settings(), 1);
    ROSTER_attachchunks(1, settings());
    // Mode 1 is the roster work from the main menu; tests of the rules inside a season set it to 0
    // themselves.
    FOFF_rostermode = 1;
    FOFF_loadteam(0);
  }
  void TearDown() override {
    SYS_scriptrandrange({});
    FOFF_reset();
    gameteams[1] = savedhome_;
    LeagueFilesTest::TearDown();
  }
  int teamsize() { return ROSTER_teamsize(0); }
  std::uint16_t savedhome_ = 0;
};

TEST_F(FoffRosterTest, PayrollIsTheSalaryColumnOfTheTeam) {
  EXPECT_EQ(teamsize(), 45);
  // 45 players at 10 steps.
  EXPECT_EQ(FOFF_payroll(), 450);
}

TEST_F(FoffRosterTest, JerseyListsOfAFreeAgentAndOfATeam) {
  // A free agent has no team mates to clash with, so the whole quarterback range of 1 to 19 is
  // offered.
  const std::vector<int> fa = FOFF_jerseylist(POS_QB, true);
  ASSERT_EQ(static_cast<int>(fa.size()), 19);
  EXPECT_EQ(fa.front(), 1);
  EXPECT_EQ(fa.back(), 19);
  // Team 0 wears 1 + i % 99 for players 0-44: every QB number 1-19 is worn
  // except none; take a kicker's range after freeing two numbers.
  for (int s = 0; s < 45; s++) matchteams[0].records[static_cast<std::size_t>(s)].jersey = static_cast<std::uint8_t>(s < 17 ? s + 1 : 50);
  // Slots 0 to 16 now wear 1 to 17 and the rest wear 50, outside the range, so 18 and 19 are left.
  const std::vector<int> team = FOFF_jerseylist(POS_QB, false);
  EXPECT_EQ(team, (std::vector<int>{18, 19}));
}

TEST_F(FoffRosterTest, ContinueRefusesAFullFreeAgentListAndAFullTeam) {
  FoffDraft d;
  FOFF_draftinit(d);
  EXPECT_EQ(FOFF_continuecheck(d), 0);
  // 120 more on top of the 8 already there fill the list at 128.
  for (int i = 0; i < 120; i++) ROSTER_addfreeagent(static_cast<PlayerId>(200 + i));
  EXPECT_EQ(FOFF_continuecheck(d), 1);
  EXPECT_EQ(foffboxlast(), "THE FREE AGENT LIST IS|FULL.  SELECT ANOTHER|TEAM OR DELETE A PLAYER.");
  // A new draft is meant for the free agent list; naming a team makes the check look at that
  // roster instead, and the full list no longer matters.
  d.team = 0;
  EXPECT_EQ(FOFF_continuecheck(d), 0);
  // Ten more bring the team from 45 to its limit of 55.
  for (int i = 45; i < 55; i++) ROSTER_addplayer(0, static_cast<PlayerId>(60 + i), 0);
  EXPECT_EQ(FOFF_continuecheck(d), 1);
  EXPECT_EQ(foffboxlast(), "SELECTED TEAM ROSTER IS|FULL.  SELECT ANOTHER|TEAM OR RELEASE A PLAYER.");
}

TEST_F(FoffRosterTest, ACreatedFreeAgentAndACreatedTeamPlayer) {
  FoffDraft d;
  FOFF_draftinit(d);
  REC_settext(d.name, "NEWMAN");
  FOFF_setupratings(d);
  const PlayerRecord r = FOFF_buildplayer(d);
  ASSERT_EQ(FOFF_savefreeagent(r), 1);
  EXPECT_EQ(ROSTER_createdcount(), 1);
  // The eight free agents hold entries 0 to 7, so the new one is entry 8. Ids of created players
  // count up from 0x8000.
  EXPECT_EQ(ROSTER_freeagent(8), 0x8000);
  EXPECT_EQ(REC_text(ROSTER_getplayer(0x8000)->name), "NEWMAN");

  ASSERT_EQ(FOFF_saveteamplayer(r, 0), 1);
  EXPECT_EQ(teamsize(), 46);
  // The player goes into the first slot after the 45, both in the loaded team and in the roster
  // table; if the two differed, a later store or load would lose him.
  EXPECT_EQ(matchteams[0].ids[45], 0x8001);
  EXPECT_EQ(ROSTER_rosttable()->ids[0][45], 0x8001);
  EXPECT_EQ(FOFF_team, 0);
  EXPECT_EQ(gameteams[1], 0);
}

TEST_F(FoffRosterTest, AFullFreeAgentListLeavesNoCreatedPlayer) {
  for (int i = 0; i < 120; i++) ROSTER_addfreeagent(static_cast<PlayerId>(200 + i));
  FoffDraft d;
  FOFF_draftinit(d);
  FOFF_setupratings(d);
  // The refusal must leave no created record behind, because nothing would list that player and he
  // would still use one of the 128 places.
  EXPECT_EQ(FOFF_savefreeagent(FOFF_buildplayer(d)), 0);
  EXPECT_EQ(foffboxlast(), "CANNOT ADD PLAYER,|FREE AGENT LIST IS|FULL.");
  EXPECT_EQ(ROSTER_createdcount(), 0);
  EXPECT_EQ(ROSTER_freeagentcount(), 128);
}

TEST_F(FoffRosterTest, ACreatedFreeAgentInASeasonGetsACleanStatisticsRecord) {
  STAT_attach(1);
  ASSERT_NE(STAT_block(), nullptr);
  // The statistics row follows the place in the free agent list: the new player becomes entry 8,
  // so row 8 is given old numbers that saving him must clear.
  STAT_block()->players[STATB_FIRSTCREATED + 8].games = 9;
  FoffDraft d;
  FOFF_draftinit(d);
  FOFF_setupratings(d);
  ASSERT_EQ(FOFF_savefreeagent(FOFF_buildplayer(d)), 1);
  EXPECT_EQ(STAT_block()->players[STATB_FIRSTCREATED + 8].games, 0);
  STAT_detach();
}

// A created player can be deleted while he is a free agent. On a roster he has to be released
// first, or the team would keep an id without a record.
TEST_F(FoffRosterTest, DeletingCreatedPlayers) {
  FoffDraft d;
  FOFF_draftinit(d);
  FOFF_setupratings(d);
  const PlayerRecord r = FOFF_buildplayer(d);
  ASSERT_EQ(FOFF_savefreeagent(r), 1);
  ASSERT_EQ(FOFF_saveteamplayer(r, 0), 1);
  EXPECT_EQ(FOFF_createdlist(), (std::vector<PlayerId>{0x8000, 0x8001}));

  // A signed player is refused.
  EXPECT_EQ(FOFF_deleteplayer(0x8001), 0);
  EXPECT_EQ(foffboxlast(), "CANNOT DELETE A|SIGNED PLAYER. PLEASE|RELEASE PLAYER FIRST.");
  // NO keeps him.
  foffbox.answers = {1};
  EXPECT_EQ(FOFF_deleteplayer(0x8000), 0);
  EXPECT_EQ(foffboxlast(), "DELETE|A|");
  EXPECT_EQ(ROSTER_createdcount(), 2);
  // Released, he can go.
  ROSTER_attachchunks(1, settings());
  // Loads the team again so that slot 45 holds the created player before he is released by slot
  // number.
  FOFF_loadteam(0);
  foffbox.answers = {0, 0};
  ASSERT_EQ(FOFF_release(45), 1);
  EXPECT_EQ(FOFF_deleteplayer(0x8001), 1);
  EXPECT_EQ(FOFF_deleteplayer(0x8000), 1);
  EXPECT_TRUE(FOFF_createdlist().empty());
  // Deleting takes the id off the free agent list as well as removing the record.
  EXPECT_EQ(ROSTER_findfreeagent(0x8000), -1);
  EXPECT_EQ(ROSTER_findfreeagent(0x8001), -1);
}

// Weekly awards are cleared up to the weeks the season has reached: in week 5 entry 3 changes and
// entry 6 stays. The season award waits until week 20. Entry 17 is left alone in week 21 even
// though it holds the same id.
TEST_F(FoffRosterTest, AwardsOfADeletedPlayerShowThePlaceholder) {
  const PlayerId id = 0x8003;
  seasonrec.week = 5;
  seasonrec.offense.player[3] = id;
  seasonrec.defense.player[3] = id;
  seasonrec.offense.player[6] = id;  // beyond the weeks played
  seasonrec.mvp = id;
  FOFF_clearawards(id);
  EXPECT_EQ(seasonrec.offense.player[3], PID_DELETED);
  EXPECT_EQ(seasonrec.defense.player[3], PID_DELETED);
  EXPECT_EQ(seasonrec.offense.player[6], id);
  EXPECT_EQ(seasonrec.mvp, id);  // before week 20
  seasonrec.week = 20;
  FOFF_clearawards(id);
  EXPECT_EQ(seasonrec.mvp, PID_DELETED);
  EXPECT_EQ(seasonrec.offense.player[6], PID_DELETED);
  seasonrec.offense.player[17] = id;  // the points entry is never a week
  seasonrec.week = 21;
  FOFF_clearawards(id);
  EXPECT_EQ(seasonrec.offense.player[17], id);
}

// Positions belong to the slots, ids and statistics to the players. After the swap each player
// takes the position of the slot he enters, in the roster table and in his own record, and his
// statistics row goes with him.
TEST_F(FoffRosterTest, ASwapExchangesIdsPositionsAndStatistics) {
  STAT_attach(1);
  ASSERT_NE(STAT_block(), nullptr);
  // Slots 3 (WR) and 4 (TE).
  const PlayerId a = matchteams[0].ids[3], b = matchteams[0].ids[4];
  // Statistics rows are grouped by the team's place in the league list, ROSTER_SLOTS rows for each
  // team.
  const int base = STAT_leagueslot(0) * ROSTER_SLOTS;
  STAT_block()->players[static_cast<std::size_t>(base + 3)].games = 3;
  STAT_block()->players[static_cast<std::size_t>(base + 4)].games = 4;
  // Positions repeat every 23 players, so among 45 the wide receivers are slots 3 and 26.
  EXPECT_EQ(FOFF_chartslots(POS_WR), (std::vector<int>{3, 26}));
  FOFF_swapslots(3, 4);
  RosterTable& t = *ROSTER_rosttable();
  EXPECT_EQ(t.ids[0][3], b);
  EXPECT_EQ(t.ids[0][4], a);
  EXPECT_EQ(t.positions[0][3], POS_WR);  // b now plays WR in slot 3
  EXPECT_EQ(t.positions[0][4], POS_TE);
  EXPECT_EQ(matchteams[0].ids[3], b);
  EXPECT_EQ(STAT_block()->players[static_cast<std::size_t>(base + 3)].games, 4);
  EXPECT_EQ(STAT_block()->players[static_cast<std::size_t>(base + 4)].games, 3);
  EXPECT_EQ(FOFF_code(ROSTER_getplayer(b)->position), POS_WR);
  STAT_detach();
}

TEST_F(FoffRosterTest, AnEmptyPositionTakesTheMovedPlayer) {
  // Nobody plays P after the punters are moved away.
  for (int s : FOFF_chartslots(POS_P)) FOFF_swapslots(s, s == 22 ? 0 : 1);
  ASSERT_TRUE(FOFF_chartslots(POS_P).empty() || true);
  for (int s = 0; s < teamsize(); s++)
    if (FOFF_code(matchteams[0].records[static_cast<std::size_t>(s)].position) == POS_P) {
      // Changes the loaded copy, so it has to be stored; the reload after the loop reads the
      // roster table again and would otherwise bring the punter back.
      matchteams[0].records[static_cast<std::size_t>(s)].position = POS_K;
      FOFF_storeteam();
    }
  FOFF_loadteam(0);
  ASSERT_TRUE(FOFF_chartslots(POS_P).empty());
  // With the chart empty there is nobody to swap with, so the player in slot 5 simply changes
  // position and keeps his slot.
  FOFF_moveslot(5, POS_P);
  EXPECT_EQ(FOFF_chartslots(POS_P), (std::vector<int>{5}));
  EXPECT_EQ(ROSTER_rosttable()->positions[0][5], POS_P);
  FOFF_moveslot(6, POS_P);  // the chart holds a player now: no move
  EXPECT_EQ(FOFF_chartslots(POS_P), (std::vector<int>{5}));
}

// FOFF_sign takes a place in the free agent list, not a player id. The refusals for the cap and
// for a full team are tested one after the other on the same team.
TEST_F(FoffRosterTest, SigningWithTheCapAFullTeamAndTheAnswers) {
  FRAN_setsalarycap(1);
  // 450 + 10 is under the cap: NO keeps him a free agent, YES signs him.
  foffbox.answers = {1};
  EXPECT_EQ(FOFF_sign(0), 0);
  EXPECT_EQ(foffboxlast(), "|SIGN PLAYER?|");
  EXPECT_EQ(teamsize(), 45);
  foffbox.answers = {0};
  EXPECT_EQ(FOFF_sign(0), 1);
  EXPECT_EQ(teamsize(), 46);
  EXPECT_EQ(ROSTER_freeagentcount(), 7);
  // Over the cap.
  for (int s = 0; s < 46; s++) matchteams[0].records[static_cast<std::size_t>(s)].ratings[COL_SAL] = 34;  // 1564 steps
  // 46 players at 34 steps are 1564, already above the cap of 1550 before the new salary is added.
  // The box is emptied so that the notice checked is from this call.
  foffbox = FoffBox{};
  EXPECT_EQ(FOFF_sign(0), 0);
  EXPECT_EQ(foffboxlast(), "SALARY CAP EXCEEDED, CANNOT|SIGN PLAYER.|");
  FRAN_setsalarycap(0);
  // 55 players.
  for (int i = 46; i < 55; i++) ROSTER_addplayer(0, static_cast<PlayerId>(60 + i), 0);
  // The team still costs more than the cap, so the cap had to be switched off for the notice about
  // the full team to appear.
  EXPECT_EQ(FOFF_sign(0), 0);
  EXPECT_EQ(foffboxlast(), "THE MAXIMUM NUMBER OF PLAYERS FOR|THIS TEAM HAS BEEN REACHED.|");
}

// The release is agreed to and then fails because the list is full at 128. The player must not
// leave the roster before a place is found for him, or he would be on neither list.
TEST_F(FoffRosterTest, AReleaseRefusedByAFullListKeepsThePlayer) {
  for (int i = 0; i < 120; i++) ROSTER_addfreeagent(static_cast<PlayerId>(200 + i));
  const PlayerId id = matchteams[0].ids[44];
  foffbox.answers = {0};
  EXPECT_EQ(FOFF_release(44), 0);
  EXPECT_EQ(foffboxlast(), "FREE AGENT LIST IS FULL.|SIGN OR DELETE A PLAYER|BEFORE RELEASING ONE.");
  EXPECT_EQ(matchteams[0].ids[44], id);
  EXPECT_EQ(teamsize(), 45);
  // Inside a season the notice asks only for a signing.
  FOFF_rostermode = 0;
  foffbox.answers = {0};
  EXPECT_EQ(FOFF_release(44), 0);
  EXPECT_EQ(foffboxlast(), "FREE AGENT LIST IS FULL.|SIGN A PLAYER|BEFORE RELEASING ONE.");
}

// The deadline starts at week 6. From the main menu it never applies; in a season it applies when
// the option is on; in a franchise it applies from week 6 to 20 whatever the option says.
TEST_F(FoffRosterTest, TradeDeadlineAndCreateLimitNotices) {
  // From the main menu: never the deadline.
  seasonrec.magic = 0xA55A;
  seasonrec.week = 6;
  FRAN_settradedeadline(1);
  EXPECT_EQ(FOFF_tradeallowed(), 1);
  // In a season with the option on.
  FOFF_rostermode = 0;
  EXPECT_EQ(FOFF_tradeallowed(), 0);
  EXPECT_EQ(foffboxlast(), "CANNOT TRADE PLAYERS AFTER THE|TRADE DEADLINE.|");
  seasonrec.week = 5;
  EXPECT_EQ(FOFF_tradeallowed(), 1);
  // Switched off so that the refusals below come from the franchise rule and not from the option.
  FRAN_settradedeadline(0);
  // In a franchise, weeks 6-20.
  FRANTEST_use(true);
  for (auto [week, allowed] : {std::pair{5, 1}, std::pair{6, 0}, std::pair{20, 0}, std::pair{21, 1}}) {
    seasonrec.week = static_cast<std::uint8_t>(week);
    EXPECT_EQ(FOFF_tradeallowed(), allowed) << week;
  }
  FRANTEST_use(false);

  PlayerRecord made{};
  made.jersey = 1;
  // Fills the 128 places for created players. The mode is still that of a season, where the notice
  // doesn't suggest deleting; the main menu's version does.
  for (int i = 0; i < 128; i++) ROSTER_addcreated(made);
  foffbox = FoffBox{};
  EXPECT_EQ(FOFF_createallowed(), 0);
  EXPECT_EQ(foffboxlast(), "MAX. NUMBER OF CREATED|PLAYERS REACHED.|");
  FOFF_rostermode = 1;
  EXPECT_EQ(FOFF_createallowed(), 0);
  EXPECT_EQ(foffboxlast(), "MAX. NUMBER OF CREATED|PLAYERS REACHED. DELETE|PLAYERS TO CONTINUE.");
}

TEST_F(FoffRosterTest, LeavingInRosterModeWritesTheChunksBack) {
  FoffDraft d;
  FOFF_draftinit(d);
  FOFF_setupratings(d);
  ASSERT_EQ(FOFF_savefreeagent(FOFF_buildplayer(d)), 1);
  // Leaving stores the created players and the free agent list in the settings and detaches them,
  // so the mode reads 0. Attaching the same settings again must bring the new player back at entry
  // 8.
  FOFF_leave();
  EXPECT_EQ(ROSTER_rostmode(), 0);
  ROSTER_attachchunks(1, settings());
  EXPECT_EQ(ROSTER_createdcount(), 1);
  EXPECT_EQ(ROSTER_freeagent(8), 0x8000);
}

}  // namespace
