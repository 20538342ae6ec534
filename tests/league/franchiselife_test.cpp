// League life in a franchise: the week's transaction log and its news, the
// franchise view of a player with career-curve progression, retirements,
// re-signing, the season grades and the team-needs queries.
#include "league/franchiselife.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontend/fehelpers.h"
#include "league/franchise.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/statstore.h"
#include "leaguescreens/seasonui.h"
#include "leaguescreens/statlist.h"
#include "tests/league/franleague_fixture.h"
#include "tests/league/league_fixture.h"
#include "tests/support/frantest.h"

namespace {

// The season injury list as the tests set it: player -> {class, row, weeks}.
std::map<PlayerId, std::array<int, 3>> franlife_injuries;
int franlife_injuryinfo(PlayerId player, int query) {
  const auto it = franlife_injuries.find(player);
  if (it == franlife_injuries.end()) return 11;
  return query == 0 ? it->second[0] : query == 1 ? it->second[1] : query == 4 ? it->second[2] : 11;
}
void franlife_money(std::uint16_t units, char out[9]) { FE_formatmoney(units, out); }
const FranchiseLifeRoutines kFranLifeRoutines = {franlife_injuryinfo, franlife_money, nullptr, nullptr,
                                                  nullptr,             nullptr,        nullptr};

// A league of two filled teams (0: ids 0-19, 1: ids 20-39; position code =
// id % 23) and free agents 50-57, with the roster table attached and a
// franchise record in season play.
class FranLife : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", file_.image());
    FRANLEAGUE_open(season());
    FRAN_newtransactions(FRAN_NEWSWIDTH);
    franlife_injuries.clear();
    FRAN_setliferoutines(&kFranLifeRoutines);
  }
  void TearDown() override {
    FRAN_freetransactions();
    FRAN_freeworktable();
    FRAN_freegraderanges();
    FRAN_setliferoutines(nullptr);
    franlife_injuries.clear();
    FRANTEST_use(false);
    ROSTER_attachchunks(0, season());
    LeagueFilesTest::TearDown();
  }
  static leaguetest::RosterFile smallfile() {
    leaguetest::RosterFile f = leaguetest::smallleague(60);
    f.freeagents = 8;
    f.firstfreeagent = 50;
    return f;
  }
  leaguetest::RosterFile file_ = smallfile();
  PlayerRecord& rec(PlayerId id) { return ROSTER_playerrecords()[id]; }
  std::uint8_t* fran() { return leaguerec(); }
  void seasons(int n) { fran()[franrec::SEASONS] = static_cast<std::uint8_t>(n); }
  std::vector<PlayerId> roster(int team) {
    std::array<PlayerId, ROSTER_SLOTS> ids{};
    ROSTER_getteamplayers(team, ids.data());
    std::vector<PlayerId> out;
    for (PlayerId id : ids)
      if (id != PID_EMPTY) out.push_back(id);
    return out;
  }
  static Transaction entry(FranTransactionType type, PlayerId player = PID_EMPTY, int detail = 0) {
    Transaction t;
    t.type = type;
    t.player = player;
    t.detail = static_cast<std::uint8_t>(detail);
    return t;
  }
};

// ---- Transaction log ----

TEST_F(FranLife, ATeamsSixtyFirstEntryIsDroppedAndOthersAreUnaffected) {
  for (int i = 0; i < FRAN_LOGENTRIES; i++) EXPECT_EQ(FRAN_addtransaction(3, entry(FRT_RELEASED, 5)), 1);
  EXPECT_EQ(FRAN_addtransaction(3, entry(FRT_RELEASED, 5)), 0);
  EXPECT_EQ(FRAN_transactioncount(3), FRAN_LOGENTRIES);
  EXPECT_EQ(FRAN_addtransaction(4, entry(FRT_SIGNED, 6)), 1);
  EXPECT_EQ(FRAN_transactioncount(4), 1);
  EXPECT_EQ(FRAN_transactiontotal(), FRAN_LOGENTRIES + 1);
  struct Bad {
    int team;
    FranTransactionType type;
  } bad[] = {{-1, FRT_SIGNED}, {30, FRT_SIGNED}, {255, FRT_SIGNED}, {5, FRT_FREE}};
  for (const Bad& b : bad) EXPECT_EQ(FRAN_addtransaction(b.team, entry(b.type)), 0) << b.team;
  FRAN_clearweeklog();
  EXPECT_EQ(FRAN_transactioncount(3), 0);
  EXPECT_EQ(FRAN_transactiontotal(), 0);
  EXPECT_EQ(FRAN_transaction(3, 0), nullptr);
  EXPECT_EQ(FRAN_addtransaction(3, entry(FRT_RELEASED, 5)), 1) << "the week after, room again";
}

TEST_F(FranLife, FullIdsOfCreatedAndHighPlayersAreKept) {
  for (PlayerId id : {PlayerId{0x8005}, PlayerId{8192}, PlayerId{8191 + 1650}}) {
    FRAN_addtransaction(2, entry(FRT_RELEASED, id));
    EXPECT_EQ(FRAN_transaction(2, FRAN_transactioncount(2) - 1)->player, id);
  }
}

TEST_F(FranLife, EveryTypesSentence) {
  // Team 0 holds ids 0-19: slot 2 is P2 (an FB), re-signed for 3 years at
  // 100 units; team 1 holds ids 20-39.
  FRAN_setsalary(0, 2, 100);
  FRAN_setyears(0, 2, 3);
  FRAN_setsalary(1, 4, 29);
  FRAN_setyears(1, 4, 1);
  Transaction trade0 = entry(FRT_TRADE, 0);
  trade0.given = 20;
  trade0.otherteam = 1;
  Transaction trade1 = entry(FRT_TRADE, 20);
  trade1.given = 0;
  trade1.otherteam = 0;
  struct Case {
    int team;
    Transaction t;
    const char* text;
  } cases[] = {
      {1, entry(FRT_HOTSEAT, PID_EMPTY, 0),
       "IF THE THE TEAM1 TEAM1 DON'T IMPROVE SOON, THE OWNERSHIP MAY BE LOOKING TO MAKE A COACHING CHANGE."},
      {1, entry(FRT_HOTSEAT, PID_EMPTY, 4),
       "WITH THE POOR PERFORMANCE OF THE TEAM1 TEAM1 THIS SEASON, OWNERSHIP MAY BE LOOKING TO MAKE A COACHING CHANGE."},
      {0, entry(FRT_REPLACED, PID_EMPTY, 2), "AFTER MUCH SPECULATION, THE THE BEARS BEARS COACH HAS BEEN REPLACED."},
      {0, entry(FRT_RETIRED, 3, 0), "WR P3 OF THE THE BEARS BEARS HAS RETIRED AFTER 4 YEAR(S) AS A PRO PLAYER."},
      {0, entry(FRT_RETIRED, 3, 1), "WR P3 OF THE THE BEARS BEARS HAS RETIRED DUE TO A CAREER-ENDING INJURY."},
      {0, entry(FRT_RESIGNED, 2), "THE BEARS BEARS RE-SIGNED FB P2 TO A 3 YEAR, $3.500M/YR CONTRACT."},
      {1, entry(FRT_SIGNED, 24), "THE TEAM1 TEAM1 SIGNED HB P24 TO A 1 YEAR, $1.015M/YR CONTRACT."},
      {0, entry(FRT_RELEASED, 5), "THE BEARS BEARS RELEASED LT P5."},
      {0, trade0, "THE BEARS BEARS TRADED P20 TO THE THE TEAM1 TEAM1 FOR QB P0."},
      {1, trade1, "THE TEAM1 TEAM1 TRADED QB P0 TO THE THE BEARS BEARS FOR P20."},
  };
  // P20's code is 20 (SS).
  cases[8].text = "THE BEARS BEARS TRADED SS P20 TO THE THE TEAM1 TEAM1 FOR QB P0.";
  cases[9].text = "THE TEAM1 TEAM1 TRADED QB P0 TO THE THE BEARS BEARS FOR SS P20.";
  for (const Case& c : cases) {
    FRAN_clearweeklog();
    ASSERT_EQ(FRAN_addtransaction(c.team, c.t), 1);
    EXPECT_EQ(FRAN_newssentence(c.team, 0), c.text);
    const int lines = FRAN_newstext(c.team, 0);
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, FRAN_NEWSLINES);
    std::string joined;
    for (const std::string& l : FRAN_transaction(c.team, 0)->lines) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, c.text);
    FRAN_freenewstext(c.team, 0);
    EXPECT_TRUE(FRAN_transaction(c.team, 0)->lines.empty());
  }
}

TEST_F(FranLife, SentencesWhosePlayersAreGoneCountNoLines) {
  Transaction moved = entry(FRT_TRADE, 20);  // not on team 0
  moved.given = 0;
  moved.otherteam = 1;
  Transaction badteam = entry(FRT_TRADE, 0);
  badteam.given = 20;
  badteam.otherteam = 200;
  for (const Transaction& t : {entry(FRT_SIGNED, 25), entry(FRT_RESIGNED, 50), moved, badteam,
                               entry(FRT_HOTSEAT, PID_EMPTY, 7)}) {
    FRAN_clearweeklog();
    FRAN_addtransaction(0, t);
    EXPECT_EQ(FRAN_newstext(0, 0), 0);
    EXPECT_EQ(FRAN_newssentence(0, 0), "");
  }
}

TEST_F(FranLife, NewsLinesRunByTypeThenTeamThenEntry) {
  FRAN_addtransaction(2, entry(FRT_RELEASED, 5));   // type 4, team 2
  FRAN_addtransaction(0, entry(FRT_RELEASED, 6));   // type 4, team 0
  FRAN_addtransaction(0, entry(FRT_HOTSEAT, PID_EMPTY, 1));  // type 0, team 0
  FRAN_addtransaction(1, entry(FRT_HOTSEAT, PID_EMPTY, 2));  // type 0, team 1
  FRAN_addtransaction(0, entry(FRT_RELEASED, 7));   // type 4, team 0
  FRAN_newsprep();
  EXPECT_EQ(FRAN_transaction(0, 0)->type, FRT_HOTSEAT) << "each team's entries by type";
  FRAN_buildnews();
  const LeagueNews* news = FRAN_news();
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->total, 5);
  EXPECT_EQ(news->team[0], 3);
  EXPECT_EQ(news->type[FRT_RELEASED], 3);
  EXPECT_EQ(news->teamtype[0][FRT_RELEASED], 2);
  // Expected order: type 0 (team 0, team 1), type 4 (team 0 twice, team 2).
  const std::vector<std::array<int, 2>> order = {{0, FRT_HOTSEAT}, {1, FRT_HOTSEAT}, {0, FRT_RELEASED},
                                                 {0, FRT_RELEASED}, {2, FRT_RELEASED}};
  std::vector<PlayerId> released;
  for (int n = 0; n < 5; n++) {
    NewsItem item;
    ASSERT_TRUE(FRAN_newsitem(*news, n, &item)) << n;
    EXPECT_EQ(item.team, order[static_cast<std::size_t>(n)][0]) << n;
    EXPECT_EQ(FRAN_transaction(item.team, item.entry)->type, order[static_cast<std::size_t>(n)][1]) << n;
    EXPECT_EQ(item.line, 1);
    if (FRAN_transaction(item.team, item.entry)->type == FRT_RELEASED)
      released.push_back(FRAN_transaction(item.team, item.entry)->player);
  }
  EXPECT_EQ(released, (std::vector<PlayerId>{6, 7, 5})) << "within a team, entry order";
  NewsItem none;
  EXPECT_FALSE(FRAN_newsitem(*news, 5, &none));
  EXPECT_FALSE(FRAN_newsitem(*news, -1, &none));
  EXPECT_FALSE(FRAN_newsitemteam(*news, 0, 3, &none));
  EXPECT_FALSE(FRAN_newsitemteam(*news, 30, 0, &none));
  FRAN_freenews();
  EXPECT_EQ(FRAN_news(), nullptr);
}

// ---- Franchise view and progression ----

TEST_F(FranLife, NoCompletedSeasonShowsTheStoredRatings) {
  FRAN_setyears(0, 0, 2);
  FRAN_setsalary(0, 0, 300);
  FRAN_setgrade(0, 0, 63);
  PlayerRecord p = rec(0);
  FRAN_contractinfo(0, 0, &p);
  for (int j = COL_STR; j <= COL_INJ; j++) EXPECT_EQ(p.ratings[static_cast<std::size_t>(j)], rec(0).ratings[static_cast<std::size_t>(j)]);
  EXPECT_EQ(p.ratings[COL_SAL], 0) << "the salary lives in the contract";
  EXPECT_EQ(p.contractyears, 2);
  EXPECT_EQ(p.ratings[COL_YRS], 4);
  EXPECT_EQ(p.age, 26);
}

TEST_F(FranLife, CareerCurveBeyondFourteenYearsKeepsFalling) {
  struct Case {
    int row, years, value;
  } cases[] = {{0, 0, 0}, {0, 1, 14}, {0, 14, 23}, {0, 15, 20}, {0, 17, 14}, {3, 16, 14}, {19, 15, 17},
               {-1, 1, 14}, {20, 1, 14}};
  for (const Case& c : cases) EXPECT_EQ(FRAN_careercurve(c.row, c.years), c.value) << c.row << "/" << c.years;
  int p = 0, q = 0;
  FRAN_careerpeak(12, &p, &q);
  EXPECT_EQ(p, 5);
  EXPECT_EQ(q, 6);
}

TEST_F(FranLife, ProgressionByStage) {
  // Row 0: peak after 2 years for 9 more. Grade 63 gives l = 1.
  struct Case {
    int storedyears, seasons, grade;
    int sign;  // of the change of AWR
  } cases[] = {
      {0, 1, 63, 1},   // a rookie develops from T(0)
      {0, 2, 31, 1},
      {4, 1, 63, 0},   // in his peak, where the curve is flat: T(5) = T(4)
      {5, 1, 63, 1},   // in his peak: T(6) - T(5)
      {11, 1, 0, 0},   // his first declining year starts the decline at T(12)
      {12, 1, 0, -1},  // declining: T(13) - T(12), by 1 - l
      {12, 1, 63, 0},  // a top grade stops the decline
      {15, 1, 0, -1},  // beyond 14 years
  };
  for (const Case& c : cases) {
    seasons(c.seasons);
    PlayerRecord stored = rec(0);
    stored.ratings[COL_YRS] = static_cast<std::uint8_t>(c.storedyears);
    PlayerRecord a = stored, b = stored;
    FRAN_progress(0, &a, c.grade);
    FRAN_progress(0, &b, c.grade);
    EXPECT_EQ(a, b) << "the same inputs, the same view";
    const int change = a.ratings[COL_AWR] - stored.ratings[COL_AWR];
    EXPECT_EQ((change > 0) - (change < 0), c.sign) << c.storedyears << "+" << c.seasons << " grade " << c.grade;
  }
}

TEST_F(FranLife, ARookieGainsTheCurvesFirstYear) {
  // One completed season after a rookie year: o = T(1) x l x S, l = 1 at
  // grade 63, m = 1. Column AWR of a QB of type 0 gets o x 13 %.
  seasons(1);
  PlayerRecord r = rec(0);
  r.ratings.fill(0);
  r.ratings[COL_AWR] = 100;  // S = 100
  r.ratings[COL_YRS] = 0;
  r.typecode = 0;
  FRAN_progress(0, &r, 63);
  // 14 % of 100 = 14 points overall; AWR gets 13 % of that: 1.82 -> 1.
  EXPECT_EQ(r.ratings[COL_AWR], 101);
  EXPECT_EQ(r.ratings[COL_THA], 2) << "18 % of 14 = 2.52";
  EXPECT_EQ(r.ratings[COL_KPW], 0) << "weight 0";
}

TEST_F(FranLife, DeclineRoundsTowardMinusInfinity) {
  // Beyond the curve every column with a weight loses at least a point.
  seasons(1);
  PlayerRecord r = rec(0);
  r.ratings[COL_YRS] = 14;
  FRAN_progress(0, &r, 63);  // l = 1: the decline term is 0
  EXPECT_EQ(r, [&] {
    PlayerRecord s = rec(0);
    s.ratings[COL_YRS] = 14;
    return s;
  }()) << "a top grade stops the decline";
  r = rec(0);
  r.ratings[COL_YRS] = 14;
  FRAN_progress(0, &r, 0);
  for (int j = COL_STR; j <= COL_INJ; j++) {
    const int w = j == COL_KPW || j == COL_KAC || j == COL_IMP || j == COL_PBK || j == COL_RBK ? 0 : 1;
    if (w) {
      EXPECT_LT(r.ratings[static_cast<std::size_t>(j)], 100) << j;
    }
  }
  EXPECT_EQ(r.ratings[COL_KPW], 100) << "weight 0 moves nothing";
}

TEST_F(FranLife, ProspectsYearsAndAgeByClass) {
  seasons(3);
  PlayerRecord p{};
  p.age = 21;
  p.ratings[COL_YRS] = 9;  // not read for a prospect
  struct Case {
    PlayerId id;
    int years, age;
  } cases[] = {{1650, 2, 24}, {1650 + 205, 1, 23}, {1650 + 410, 0, 22}, {4519, 0, 11}, {4520, 12, 24}, {10, 12, 24}};
  for (const Case& c : cases) {
    EXPECT_EQ(FRAN_yearspro(c.id, p), c.years) << c.id;
    EXPECT_EQ(FRAN_age(c.id, p), c.age) << c.id;
  }
}

// ---- Retirement ----

TEST_F(FranLife, AtMostFourCareerEndingInjuries) {
  // Five players of team 0 with rows of 78 and up; the fifth is judged by
  // age alone and is young.
  for (PlayerId id : {1, 3, 5, 7, 9}) franlife_injuries[id] = {2, 80, 64};
  franlife_injuries[11] = {2, 77, 64};  // not career-ending
  bool any = false;
  const RosterSet55 set = FRAN_retirelist(0, &any);
  EXPECT_TRUE(any);
  std::vector<int> marked;
  for (int s = 0; s < ROSTER_SLOTS; s++)
    if (set[static_cast<std::size_t>(s)]) marked.push_back(s);
  EXPECT_EQ(marked, (std::vector<int>{1, 3, 5, 7}));
  EXPECT_EQ(FRAN_retireplayers(0, set), 4);
  EXPECT_EQ(roster(0).size(), 16u);
  ASSERT_EQ(FRAN_transactioncount(0), 4);
  EXPECT_EQ(FRAN_transaction(0, 0)->detail, 1) << "career-ending injury";
  EXPECT_EQ(FRAN_transaction(0, 3)->player, 7);
}

TEST_F(FranLife, AgeAndDeclineEitherSideOf114) {
  PlayerRecord r = rec(0);  // a QB: age 35, decline 10
  r.age = 34;
  r.ratings.fill(0);
  EXPECT_FALSE(FRAN_retiresbyage(r)) << "below the retirement age nobody retires";
  r.age = 35;
  bool below = false, above = false;
  for (int v = 0; v < 256; v++) {
    r.ratings.fill(static_cast<std::uint8_t>(v));
    const int overall = RATE_player(&r, 0, RATE_OVERALL);
    const int judged = overall * 90 / 100;
    if (judged == 113) {
      EXPECT_TRUE(FRAN_retiresbyage(r)) << v;
      below = true;
    }
    if (judged == 114) {
      EXPECT_FALSE(FRAN_retiresbyage(r)) << v;
      above = true;
    }
  }
  EXPECT_TRUE(below || above);
  r.ratings.fill(255);
  r.age = 44;  // 100 - 10 x 10 = 0 %
  EXPECT_TRUE(FRAN_retiresbyage(r));
}

TEST_F(FranLife, FreeAgentsRetireWithoutATransaction) {
  for (PlayerId id = 50; id < 58; id++) rec(id).age = id == 52 || id == 55 ? 45 : 25;
  const int before = ROSTER_freeagentcount();
  FRAN_faretire();
  EXPECT_EQ(ROSTER_freeagentcount(), before - 2);
  EXPECT_LT(ROSTER_findfreeagent(52), 0);
  EXPECT_LT(ROSTER_findfreeagent(55), 0);
  EXPECT_EQ(FRAN_transactiontotal(), 0);
}

// ---- Re-signing ----

TEST_F(FranLife, MarketAskByStageAndPlace) {
  PlayerRecord r = rec(0);
  struct Case {
    int years, place, ask, expected;
  } cases[] = {
      // developing: f = 65 x (30 - place) / 100 + 75
      {0, 29, 100, 125},  // f = 75: +25 %
      {0, 0, 100, 100},   // f = 94: +6 %... 65 x 30 / 100 = 19 -> 94
      {5, 29, 100, 108},  // peak: f = 85, (15 / 2) = 7 % -> 107
      {12, 29, 100, 101}, // declining: f = 95, 5 / 3 = 1 %
      {12, 0, 100, 100},  // f = 125: no growth
  };
  cases[1].expected = 106;
  cases[2].expected = 107;
  for (const Case& c : cases) {
    r.ratings[COL_YRS] = static_cast<std::uint8_t>(c.years);
    EXPECT_EQ(FRAN_marketask(r, c.ask, c.place), c.expected) << c.years << " @" << c.place;
  }
}

TEST_F(FranLife, ResignAskFlooredBeforeTheDiscount) {
  FRAN_setyears(0, 0, 0);  // expiring
  FRAN_setsalary(0, 0, 1);
  ResignList* list = FRAN_resignlist(0);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->expiring[0]);
  const int floor = FRAN_growsalary(9);
  EXPECT_LE(list->ask[0], FRAN_marketask(rec(0), floor + 1000, list->avgplace));
  EXPECT_GE(list->ask[0], floor * 91 / 100) << "the floor, less at most the declining discount";
  EXPECT_TRUE(list->ownsworktable);
  FRAN_freeresignlist(list);
  EXPECT_EQ(FRAN_worktable(), nullptr);
}

// How often the computer lets the player of a slot go over many decisions
// (each from the same payroll: a kept player's ask is added to it).
int franlife_letgo(ResignList& list, int slot, int trials) {
  const int payroll = list.payroll;
  int gone = 0;
  for (int i = 0; i < trials; i++) {
    list.payroll = payroll;
    FRAN_cpuresigndecide(list);
    gone += list.release[static_cast<std::size_t>(slot)] ? 1 : 0;
  }
  return gone;
}

// The computer lets an expiring player go by chance (7, 9 or 2 % by career
// stage; 3, 5 or 2 % for kickers and punters) while he has two years pro
// and an IMP rating below 245; otherwise a declining player, or one at his
// peak whose team ranks 20th or worse for his class, goes when 66 % or more
// of the team's listed players of his class rate at least as high as he.
TEST_F(FranLife, ComputerLetGoChancesAndTheTwoThirdsRule) {
  int p = 0, q = 0;
  FRAN_careerpeak(0, &p, &q);
  ASSERT_GE(p, 2);
  for (int s = 0; s < 20; s++) FRAN_setyears(0, s, 3);
  FRAN_setyears(0, 0, 0);
  ResignList* list = FRAN_resignlist(0);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->expiring[0]);
  ASSERT_EQ(list->expiringcount, 1);
  struct Chance {
    int yearspro, percent;
  } chances[] = {{2, 7}, {p + 1, 9}, {p + q + 1, 2}};
  SYS_seedrandom(17);
  constexpr int kTrials = 4000;
  for (const Chance& c : chances) {
    rec(0).ratings[COL_YRS] = static_cast<std::uint8_t>(c.yearspro);
    rec(0).ratings[COL_IMP] = 200;
    const int gone = franlife_letgo(*list, 0, kTrials);
    EXPECT_NEAR(gone * 100.0 / kTrials, c.percent, 1.5) << "years pro " << c.yearspro;
  }
  // The two-thirds rule, with IMP at 245 (no chance draw).
  rec(0).ratings[COL_IMP] = 245;
  rec(0).ratings[COL_YRS] = static_cast<std::uint8_t>(p + q + 1);  // declining
  const int v = FRAN_playerrating(rec(0));
  TeamNeeds* w = FRAN_worktable();
  ASSERT_NE(w, nullptr);
  const int slot = FRAN_classslot(0, 0);  // QBs in PASSING
  ASSERT_GE(slot, 0);
  struct Rule {
    std::array<int, 3> ratings;
    int listed;
    bool gone;
  } rules[] = {
      {{v + 10, v, v - 1}, 3, true},       // 2 of 3: 66 %
      {{v + 10, v - 1, v - 2}, 3, false},  // 1 of 3
      {{v, v - 1, v - 2}, 1, true},        // he alone, listed
      {{0, 0, 0}, 0, false},               // nobody listed
  };
  const int payroll = list->payroll;
  for (const Rule& r : rules) {
    list->payroll = payroll;
    w->counts[0][0][static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(r.listed);
    for (int i = 0; i < 3; i++)
      w->ratings[0][0][static_cast<std::size_t>(slot)][static_cast<std::size_t>(i)] =
          static_cast<std::int16_t>(r.ratings[static_cast<std::size_t>(i)]);
    FRAN_cpuresigndecide(*list);
    EXPECT_EQ(list->release[0], r.gone) << r.ratings[0] << "," << r.ratings[1] << " of " << r.listed;
    EXPECT_EQ(list->resign[0], !r.gone);
  }
  // At his peak the rule applies only when the team ranks 20th or worse.
  w->counts[0][0][static_cast<std::size_t>(slot)] = 3;
  w->ratings[0][0][static_cast<std::size_t>(slot)] = {static_cast<std::int16_t>(v + 10), static_cast<std::int16_t>(v)};
  rec(0).ratings[COL_YRS] = static_cast<std::uint8_t>(p + 1);
  for (int place : {19, 20}) {
    std::vector<int> order;
    for (int t = 1; t < LEAGUE_TEAMS; t++) order.push_back(t);
    order.insert(order.begin() + place, 0);
    for (int c = 0; c < FRAN_CATEGORIES; c++)
      for (int i = 0; i < LEAGUE_TEAMS; i++)
        w->ranking[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(order[static_cast<std::size_t>(i)]);
    list->payroll = payroll;
    FRAN_cpuresigndecide(*list);
    EXPECT_EQ(list->release[0], place >= 20) << "place " << place;
  }
  // Team 1's kicker (id 21 in slot 1), in no category: 3, 5 or 2 %, and a
  // declining one whose grade is below 32 always goes.
  for (int s = 0; s < 20; s++) FRAN_setyears(1, s, 3);
  FRAN_setyears(1, 1, 0);
  ResignList* kicker = FRAN_resignlist(1);
  ASSERT_NE(kicker, nullptr);
  ASSERT_EQ(kicker->expiringcount, 1);
  ASSERT_EQ(FRAN_posclass(REC_code(rec(21))), 9);
  FRAN_setgrade(1, 1, 40);
  const Chance kicks[] = {{1, 3}, {p + 1, 5}, {p + q + 1, 2}};
  for (const Chance& c : kicks) {
    rec(21).ratings[COL_YRS] = static_cast<std::uint8_t>(c.yearspro);
    rec(21).ratings[COL_IMP] = 250;
    const int gone = franlife_letgo(*kicker, 1, kTrials);
    EXPECT_NEAR(gone * 100.0 / kTrials, c.percent, 1.5) << "kicker, years pro " << c.yearspro;
  }
  FRAN_setgrade(1, 1, 31);
  EXPECT_EQ(franlife_letgo(*kicker, 1, 50), 50) << "declining with a grade below 32";
  FRAN_freeresignlist(kicker);
  FRAN_freeresignlist(list);
}

TEST_F(FranLife, AKeptPlayerWhoBreaksTheCapIsReleased) {
  FRAN_setsalarycap(1);
  for (int s = 0; s < 20; s++) FRAN_setyears(0, s, 3);
  FRAN_setyears(0, 21 % 20, 0);
  ResignList* list = FRAN_resignlist(0);
  ASSERT_NE(list, nullptr);
  list->payroll = FRAN_salarycap();  // no room at all
  FRAN_cpuresigndecide(*list);
  EXPECT_TRUE(list->release[1]);
  EXPECT_FALSE(list->resign[1]);
  FRAN_resignplayers(*list);
  EXPECT_EQ(FRAN_transactioncount(0), 1);
  EXPECT_EQ(FRAN_transaction(0, 0)->type, FRT_RELEASED);
  EXPECT_EQ(roster(0).size(), 19u);
  EXPECT_GE(ROSTER_findfreeagent(1), 0) << "to free agency";
  FRAN_freeresignlist(list);
}

// ---- Grades and team needs ----

TEST_F(FranLife, WeakCategoryExample) {
  FRAN_buildworktable();
  TeamNeeds* w = FRAN_worktable();
  ASSERT_NE(w, nullptr);
  // Team 7: place 24 in PASSING, 28 in DEF. RUSHING, 3 and 5 elsewhere.
  const int places[4] = {24, 3, 5, 28};
  for (int c = 0; c < 4; c++) {
    std::vector<int> others;
    for (int t = 0; t < LEAGUE_TEAMS; t++)
      if (t != 7) others.push_back(t);
    others.insert(others.begin() + places[c], 7);
    for (int p = 0; p < LEAGUE_TEAMS; p++) w->ranking[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(others[static_cast<std::size_t>(p)]);
  }
  std::int16_t bound = 70;
  EXPECT_EQ(FRAN_weakcategory(7, &bound, 21), 3);
  EXPECT_EQ(bound, 55);
  EXPECT_EQ(FRAN_weakcategory(7, &bound, 21), 0);
  EXPECT_EQ(bound, 24);
  EXPECT_EQ(FRAN_weakcategory(7, &bound, 21), -1);
  EXPECT_EQ(bound, 151);
  // Top categories: within the first 10 places are categories 1 and 2.
  bound = -1;
  EXPECT_EQ(FRAN_topcategory(7, &bound, 10), 2);
  EXPECT_EQ(bound, 25);
  EXPECT_EQ(FRAN_topcategory(7, &bound, 10), -1);
  EXPECT_EQ(bound, 151);
  EXPECT_EQ(FRAN_avgrank(7), (24 + 3 + 5 + 28) / 4);
  EXPECT_EQ(FRAN_classrank(7, 6), (5 + 28) / 2) << "DL is in both defensive categories";
  EXPECT_EQ(FRAN_classrank(7, 9), 255) << "kickers in none";
  EXPECT_TRUE(FRAN_rankbelow(7, 1, 4));
  EXPECT_FALSE(FRAN_rankbelow(7, 1, 3));
  EXPECT_TRUE(FRAN_rankatleast(7, 3, 29));
  EXPECT_FALSE(FRAN_rankatleast(7, 3, 30));
  EXPECT_EQ(FRAN_place(40, 0), 30) << "a team not listed";
}

TEST_F(FranLife, NeedSearchesInOrder) {
  FRAN_buildworktable();
  TeamNeeds* w = FRAN_worktable();
  for (int c = 0; c < 4; c++)
    for (int p = 0; p < LEAGUE_TEAMS; p++) w->ranking[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)] = static_cast<std::uint8_t>((p + 29 * (c == 1 ? 1 : 0)) % 30);
  // Team 29 is last in category 0 (QB, WR, TE) and first in category 1.
  ClassCounts counts{};
  counts.fill(20);
  counts[3] = 1;  // WR short
  EXPECT_EQ(FRAN_needbystats(29, counts, 0, 21, 0), 3);
  EXPECT_EQ(FRAN_needbystats(29, counts, 0, 21, 1u << 3), FRAN_NOCLASS) << "excluded";
  counts[0] = 0;
  EXPECT_EQ(FRAN_needbystats(29, counts, 0, 21, 0), 0) << "QB first in its category";
  // By quota: the largest shortfall, earlier in QB, HB, DL, DB ... on ties;
  // 255 never short.
  ClassCounts q{};
  for (int c = 0; c < FRAN_CLASSES; c++) q[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(FRAN_posquota(c));
  EXPECT_EQ(FRAN_needbyquota(q, 0, 0), FRAN_NOCLASS);
  q[1] = static_cast<std::uint8_t>(FRAN_posquota(1) - 1);
  q[6] = static_cast<std::uint8_t>(FRAN_posquota(6) - 1);
  EXPECT_EQ(FRAN_needbyquota(q, 0, 0), 1);
  q[1] = 255;
  EXPECT_EQ(FRAN_needbyquota(q, 0, 0), 6);
  EXPECT_EQ(FRAN_needbyquota(q, 100, 0), FRAN_NOCLASS) << "DL weighs below 100";
  // By order: the highest score below the bound, no minimum test.
  std::int16_t bound = 151;
  EXPECT_EQ(FRAN_needbyorder(29, 0, 0, &bound, 0), 6) << "category 3 first: DL";
  EXPECT_EQ(FRAN_needbyorder(29, 0, 0, &bound, 0), 6) << "category 2: DL";
  EXPECT_EQ(FRAN_needbyorder(29, 0, 0, &bound, 0), 1) << "category 1: HB";
  EXPECT_EQ(FRAN_needbyorder(29, 0, 0, &bound, 0), 0);
  EXPECT_EQ(FRAN_needbyorder(29, 0, 0, &bound, 0), FRAN_NOCLASS);
}

TEST_F(FranLife, LastPlayedOfAnEmptyListIsNone) {
  FRAN_buildworktable();
  TeamNeeds* w = FRAN_worktable();
  EXPECT_EQ(FRAN_lastplayed(5, 0, 0), -1) << "team 5 lists nobody";
  w->counts[0][0][0] = 3;
  EXPECT_EQ(FRAN_lastplayed(0, 0, 0), 2) << "nobody played enough: the last listed";
  w->played[0][0][0][1] = 1;
  EXPECT_EQ(FRAN_lastplayed(0, 0, 0), 1);
  struct Bad {
    int team, category, slot;
  } bad[] = {{30, 0, 0}, {-1, 0, 0}, {0, 4, 0}, {0, 0, 3}, {0, -1, 0}};
  for (const Bad& b : bad) EXPECT_EQ(FRAN_lastplayed(b.team, b.category, b.slot), -1);
  w->counts[0][0][0] = 200;  // a count past the list is read as the list
  EXPECT_LE(FRAN_lastplayed(0, 0, 0), FRAN_LISTED - 1);
}

TEST_F(FranLife, WorkTableListsTheFirstTenOfAClassBestFirst) {
  // Team 0's QBs are ids 0 (slot 0); team 1's QB is id 23.
  rec(0).ratings.fill(150);
  FRAN_buildworktable();
  const TeamNeeds* w = FRAN_worktable();
  EXPECT_EQ(w->counts[0][0][0], 1);
  EXPECT_EQ(w->players[0][0][0][0], 0);
  EXPECT_EQ(w->players[0][0][0][1], PID_EMPTY);
  EXPECT_EQ(w->ratings[0][0][0][0], FRAN_playerrating(rec(0)));
  EXPECT_EQ(w->played[0][0][0][0], 0) << "no statistics: nobody played enough";
  EXPECT_EQ(w->averages[0][0][0], 0);
  EXPECT_EQ(FRAN_startercount(5), 5);
  EXPECT_EQ(FRAN_startercount(3), 2);
  EXPECT_EQ(FRAN_startergroupcount(12), 2);
}

// The season statistics are found through the player maps: the work
// table builds them when there are none, and frees them again.
TEST_F(FranLife, WorkTableFindsWhoPlayedEnoughWithoutPlayerMaps) {
  STAT_attach(1);
  ASSERT_NE(STAT_block(), nullptr);
  ASSERT_FALSE(STAT_hasplayermap());
  // Team 0's QB (id 0, slot 0) threw 100 passes: more than the 80 a QB needs.
  std::array<std::int16_t, 54> game{};
  game[3] = 100;
  const int record = STAT_recordof(0, 0);
  ASSERT_GE(record, 0);
  STAT_recadd(STAT_block()->players[static_cast<std::size_t>(record)], game);
  FRAN_buildworktable();
  const TeamNeeds* w = FRAN_worktable();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->players[0][0][0][0], 0);
  EXPECT_EQ(w->played[0][0][0][0], 1);
  EXPECT_EQ(w->averages[0][0][0], w->ratings[0][0][0][0]);
  EXPECT_FALSE(STAT_hasplayermap()) << "the maps built for the table are freed";
  STAT_detach();
}

// Season statistics of team 0's players (slot = id) for the grade tests:
// games played (statistic 0), then the totals of other statistics.
struct FranLifeStats {
  PlayerId id;
  int games;
  std::vector<std::pair<int, int>> totals;
};
void franlife_stats(const PlayerRecord* records, const std::vector<FranLifeStats>& rows) {
  for (const FranLifeStats& row : rows) {
    const int record = STAT_recordof(0, row.id);
    ASSERT_GE(record, 0);
    PlayerStatRecord& r = STAT_block()->players[static_cast<std::size_t>(record)];
    STAT_setreckind(r, REC_code(records[row.id]));
    for (int g = 0; g < std::max(row.games, 1); g++) {
      std::array<std::int16_t, 54> game{};
      game[0] = static_cast<std::int16_t>(g < row.games ? 1 : 0);
      if (g == 0)
        for (auto [stat, value] : row.totals) game[static_cast<std::size_t>(stat)] = static_cast<std::int16_t>(value);
      STAT_recadd(r, game);
    }
  }
}

// Offensive linemen are graded by statistic 0 alone: the best who played
// enough marks 64 (grade 63), the last who did marks 0 (grade -1, kept at
// 0), and one below the minimum of 4 is held within 19-44. A column whose
// listed players none played enough gives everyone mark 0 and still counts.
TEST_F(FranLife, GradesOfLinemenAndOfAColumnNobodyPlayedEnough) {
  STAT_attach(1);
  ASSERT_NE(STAT_block(), nullptr);
  const PlayerRecord* records = ROSTER_playerrecords();
  franlife_stats(records, {{5, 40, {}}, {6, 25, {}}, {7, 10, {}}, {8, 2, {}}});
  // DL: 10 played enough and leads statistic 19; 11 alone has statistic 20
  // but did not play enough; 12 played enough and is last in 19.
  franlife_stats(records, {{10, 10, {{19, 30}}}, {11, 1, {{19, 10}, {20, 5}}}, {12, 6, {{19, 20}}}});
  ASSERT_EQ(STAT_buildplayermap(), 1);
  FRAN_buildgraderanges();
  struct Case {
    PlayerId id;
    int grade;
  } cases[] = {{5, 63}, {6, 31}, {7, 0}, {8, 19}, {9, 19}, {10, 31}, {12, 0}, {11, 19}};
  for (const Case& c : cases) EXPECT_EQ(FRAN_seasongrade(0, c.id, rec(c.id)), c.grade) << c.id;
  EXPECT_TRUE(FRAN_graderange(6, 1).present) << "DL statistic 20";
  EXPECT_FALSE(FRAN_graderange(6, 2).present) << "DL statistic 22: nobody";
  FRAN_freegraderanges();
  STAT_freeplayermap();
  STAT_detach();
}

TEST_F(FranLife, GradesWithoutStatisticsStayBetween19And44) {
  FRAN_buildgraderanges();
  EXPECT_TRUE(FRAN_graderanges());
  for (PlayerId id : {0, 5, 12, 19}) {
    const int g = FRAN_seasongrade(0, id, rec(id));
    EXPECT_GE(g, 19);
    EXPECT_LE(g, 44);
  }
  EXPECT_FALSE(FRAN_graderange(5, 0).present) << "no statistics: nothing listed";
  EXPECT_EQ(FRAN_seasongrade(0, 55, rec(0)), 0);
  FRAN_freegraderanges();
  EXPECT_FALSE(FRAN_graderanges());
}

}  // namespace

namespace {

class FranCpu : public FranLife {
 protected:
  FranCpu() { file_ = FRANLEAGUE_thirtyteams(); }
  static constexpr PlayerId kFirstFa = 1050, kSpare = 1055;
  // Replaces team t's roster in the table.
  void setroster(int team, const std::vector<PlayerId>& ids) { ASSERT_TRUE(FRANLEAGUE_setroster(team, ids)); }
  std::vector<PlayerId> without(int team, int code) {
    std::vector<PlayerId> out;
    for (PlayerId id : roster(team))
      if (REC_code(rec(id)) != code) out.push_back(id);
    return out;
  }
  int signings(int team) {
    int n = 0;
    for (int i = 0; i < FRAN_transactioncount(team); i++) n += FRAN_transaction(team, i)->type == FRT_SIGNED;
    return n;
  }
};

TEST_F(FranCpu, NoKickerAvailableStopsTheSearchForThePass) {
  std::vector<PlayerId> r = without(0, POS_K);
  setroster(0, r);
  ROSTER_removefreeagent(kFirstFa + 1);  // the only free kicker
  SYS_seedrandom(3);
  FRAN_cpurosterfix();
  EXPECT_EQ(roster(0).size(), r.size()) << "nothing signed, nothing released";
  EXPECT_EQ(FRAN_transactiontotal(), 0);
  EXPECT_EQ(ROSTER_freeagentcount(), 4);
}

TEST_F(FranCpu, AFullTeamReleasesItsWeakestHealthyPlayerOfItsMostOverstockedClass) {
  std::vector<PlayerId> r = without(0, POS_K);
  for (PlayerId id = kSpare; r.size() < ROSTER_SLOTS; id++) r.push_back(id);
  setroster(0, r);
  for (int i = 0; i < 21; i++) rec(static_cast<PlayerId>(kSpare + i)).ratings.fill(static_cast<std::uint8_t>(60 + i));
  franlife_injuries[kSpare] = {2, 10, 2};  // the weakest is hurt
  SYS_seedrandom(5);
  FRAN_cpurosterfix();
  const std::vector<PlayerId> now = roster(0);
  EXPECT_EQ(now.size(), ROSTER_SLOTS);
  EXPECT_NE(std::find(now.begin(), now.end(), kSpare), now.end()) << "the injured weakest stays";
  EXPECT_EQ(std::find(now.begin(), now.end(), kSpare + 1), now.end()) << "the next weakest goes";
  EXPECT_NE(std::find(now.begin(), now.end(), kFirstFa + 1), now.end()) << "the kicker signed";
  ASSERT_EQ(FRAN_transactioncount(0), 2);
  EXPECT_EQ(FRAN_transaction(0, 0)->type, FRT_RELEASED);
  EXPECT_EQ(FRAN_transaction(0, 0)->player, kSpare + 1);
  EXPECT_EQ(FRAN_transaction(0, 1)->type, FRT_SIGNED);
  EXPECT_GE(ROSTER_findfreeagent(kSpare + 1), 0) << "released players join the list at the end";
}

TEST_F(FranCpu, OneSigningPerTeamAndPass) {
  std::vector<PlayerId> r = without(0, POS_K);
  r.erase(std::remove_if(r.begin(), r.end(), [&](PlayerId id) { return REC_code(rec(id)) == POS_P; }), r.end());
  setroster(0, r);
  SYS_seedrandom(7);
  FRAN_cpurosterfix();
  EXPECT_EQ(signings(0), 1);
  EXPECT_EQ(roster(0).size(), r.size() + 1);
  FRAN_cpurosterfix();
  EXPECT_EQ(signings(0), 2) << "the next pass signs the other";
  for (int t = 1; t < LEAGUE_TEAMS; t++) EXPECT_EQ(FRAN_transactioncount(t), 0) << t;
}

TEST_F(FranCpu, TheUsersTeamIsLeftAlone) {
  setroster(4, without(4, POS_K));
  fran()[franrec::USERTEAM] = 4;
  FRAN_cpurosterfix();
  EXPECT_EQ(FRAN_transactioncount(4), 0);
}

TEST_F(FranCpu, AfterTheLineUpTheQbSlotHoldsTheBestQb) {
  // Team 2: QBs in slots 0 and 1; the second is better. A spare HB-rated
  // QB-group player is not better.
  const std::vector<PlayerId> r = roster(2);
  rec(r[0]).ratings.fill(100);
  rec(r[1]).ratings.fill(200);
  FRAN_setsalary(2, 1, 77);
  FRAN_setyears(2, 1, 3);
  FRAN_cpulineup(2);
  const std::vector<PlayerId> now = roster(2);
  EXPECT_EQ(now[0], r[1]);
  EXPECT_EQ(FRAN_wordsalary(FRAN_contract(2, 0)), 77) << "the contract moved with him";
  EXPECT_EQ(FRAN_wordyears(FRAN_contract(2, 0)), 3);
  EXPECT_EQ(now.size(), r.size());
  // Every starting slot with a player of its exact code holds one.
  const LineupPlan plan = FRAN_lineupplan(2);
  EXPECT_EQ(plan.codes[0], POS_QB);
  EXPECT_EQ(plan.order[0], r[1]);
}

TEST_F(FranCpu, SwapMovesContractsStatisticsIdsAndPositions) {
  const std::vector<PlayerId> r = roster(3);
  FRAN_setsalary(3, 0, 11);
  FRAN_setsalary(3, 5, 22);
  // The season statistics of slot 0's player: 100 pass attempts.
  STAT_attach(1);
  ASSERT_NE(STAT_block(), nullptr);
  std::array<std::int16_t, 54> game{};
  game[3] = 100;
  const int record = STAT_recordof(3, 0);
  ASSERT_GE(record, 0);
  STAT_recadd(STAT_block()->players[static_cast<std::size_t>(record)], game);
  auto attempts = [](int slot) {
    return STAT_recget(STAT_block()->players[static_cast<std::size_t>(STAT_recordof(3, slot))], 3);
  };
  ASSERT_EQ(attempts(0), 100);
  FRAN_loadworkteam(3, 0);
  FRAN_swapcontracts(3, 0, 0, 5);
  const std::vector<PlayerId> now = roster(3);
  EXPECT_EQ(now[0], r[5]);
  EXPECT_EQ(now[5], r[0]);
  EXPECT_EQ(attempts(5), 100) << "his statistics moved with him";
  EXPECT_EQ(attempts(0), 0);
  STAT_detach();
  EXPECT_EQ(FRAN_wordsalary(FRAN_contract(3, 0)), 22);
  EXPECT_EQ(FRAN_wordsalary(FRAN_contract(3, 5)), 11);
  const int row = ROSTER_tablerow(3);
  EXPECT_EQ(ROSTER_rosttable()->positions[static_cast<std::size_t>(row)][0], rec(r[5]).position);
  // Out-of-range slots and work teams change nothing.
  FRAN_swapcontracts(3, 0, 0, 55);
  FRAN_swapcontracts(3, 2, 0, 1);
  FRAN_swapcontracts(30, 0, 0, 1);
  EXPECT_EQ(roster(3), now);
}

TEST_F(FranCpu, RosterOkAndReleaseCandidates) {
  FRAN_loadworkteam(6, 1);
  EXPECT_EQ(FRAN_rosterok(matchteams[1]), 1);
  EXPECT_EQ(FRAN_countposgroup(matchteams[1], 5), 7);
  bool any = true;
  FRAN_releaselist(6, 1, 0, &any);
  EXPECT_FALSE(any) << "35 players: nobody beyond 55, nobody spare";
  FRAN_releaselist(6, 1, 1, &any);
  EXPECT_FALSE(any) << "no class above its minimum";
  setroster(6, without(6, POS_K));
  FRAN_loadworkteam(6, 1);
  EXPECT_EQ(FRAN_rosterok(matchteams[1]), 0);
}

std::vector<std::string> francpu_said;
void francpu_message(const char* a, const char* b, const char* c, const char*) {
  francpu_said.push_back(std::string(a ? a : "") + " / " + (b ? b : "") + " / " + (c ? c : ""));
}

// The user's team may start a week only with every class at its minimum:
// six offensive linemen refuse it even when every other class is full.
TEST_F(FranCpu, SixOffensiveLinemenRefuseTheWeek) {
  const FranchiseRoutines routines{nullptr, nullptr, nullptr, francpu_message, nullptr, nullptr, nullptr};
  const FranchiseRoutines* before = FRAN_setroutines(&routines);
  francpu_said.clear();
  fran()[franrec::USERTEAM] = 5;
  EXPECT_EQ(FRAN_checkroster(), 1);
  EXPECT_TRUE(francpu_said.empty());
  std::vector<PlayerId> r = roster(5);
  const auto lineman = std::find_if(r.begin(), r.end(), [&](PlayerId id) { return REC_code(rec(id)) == POS_LT; });
  ASSERT_NE(lineman, r.end());
  r.erase(lineman);
  for (PlayerId id = kSpare; r.size() < ROSTER_SLOTS; id++) r.push_back(id);  // every other class over-full
  setroster(5, r);
  EXPECT_EQ(FRAN_checkroster(), 0);
  EXPECT_EQ(francpu_said, std::vector<std::string>{"INSUFFICIENT PLAYERS IN THE VARIOUS / POSITIONS TO START THE "
                                                   "NEW WEEK. / PLEASE CHECK YOUR ROSTER BREAKDOWN."});
  fran()[franrec::USERTEAM] = 6;
  EXPECT_EQ(FRAN_checkroster(), 1) << "another team's roster is not the user's";
  FRAN_setroutines(before);
}

// Building the record takes every rostered player's contract from his
// salary column and contract-years byte, draws the free agents' grades and
// the growth, and leaves 0 as the averages of groups nobody plays (the
// thirty teams field no G, C, DT, ILB, FS or SS), whose players then ask
// the floor.
// The work table ranks the teams in each category as the team rankings
// screen lists them under the category's name, equal values included.
TEST_F(FranCpu, WorkTableRankingsAreTheRankingsScreensLists) {
  STAT_attach(1);
  ASSERT_NE(STAT_block(), nullptr);
  const int stats[FRAN_CATEGORIES] = {1, 2, 24, 25};
  const char* names[FRAN_CATEGORIES] = {"PASSING", "RUSHING", "DEF. PASSING", "DEF. RUSHING"};
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const int ls = STAT_leagueslot(t);
    ASSERT_GE(ls, 0);
    for (int c = 0; c < FRAN_CATEGORIES; c++)  // few values: many teams tie
      STAT_block()->teams[static_cast<std::size_t>(ls)][static_cast<std::size_t>(stats[c])] =
          static_cast<std::int16_t>(1000 + 100 * ((t * (c + 3)) % 5));
  }
  FRAN_buildworktable();
  const TeamNeeds* w = FRAN_worktable();
  ASSERT_NE(w, nullptr);
  for (int c = 0; c < FRAN_CATEGORIES; c++) {
    SCOPED_TRACE(names[c]);
    const auto it = std::find_if(SEASUI_rankcategories.begin(), SEASUI_rankcategories.end(),
                                 [&](const RankCategory& r) { return std::string(r.name) == names[c]; });
    ASSERT_NE(it, SEASUI_rankcategories.end());
    StatList* list = STLIST_build(STLF_TEAMS | STLF_ALLTEAMS | STLF_TEAMSTAT, LEAGUE_TEAMS, it->column, 0, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, LEAGUE_TEAMS);
    std::vector<int> screen, table;
    for (int p = 0; p < LEAGUE_TEAMS; p++) {
      screen.push_back(STAT_slotteam(list->items[static_cast<std::size_t>(p)]));
      table.push_back(w->ranking[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)]);
    }
    STLIST_free(list);
    EXPECT_EQ(table, screen);
  }
  FRAN_freeworktable();
  STAT_detach();
}

TEST_F(FranCpu, BuildingTheRecordTakesContractsFromTheRoster) {
  const PlayerId qb = 3 * 35;  // team 3's first player, a QB
  rec(qb).ratings[COL_SAL] = 77;
  rec(qb).contractyears = 5;
  rec(qb + 1).contractyears = 2;
  rec(kFirstFa).ratings[COL_SAL] = 33;
  FRAN_setgrade(0, 0, 7);
  FRANREC_set32(fran(), franrec::CONTRACTS, FRAN_contract(0, 0) | 0x155u << 19);
  SYS_seedrandom(4);
  FRAN_buildrecord();
  EXPECT_EQ(fran()[franrec::STAGE], FRAN_NONE);
  EXPECT_EQ(fran()[franrec::PREVSTAGE], FRAN_BUILDING);
  EXPECT_EQ(fran()[franrec::USERTEAM], 255);
  EXPECT_EQ(fran()[franrec::SEASONS], 0);
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const std::vector<PlayerId> ids = roster(t);
    for (std::size_t s = 0; s < ids.size(); s++) {
      const std::uint32_t w = FRAN_contract(t, static_cast<int>(s));
      EXPECT_EQ(FRAN_wordgrade(w), 31);
      EXPECT_EQ(FRAN_wordsalary(w), rec(ids[s]).ratings[COL_SAL]);
      EXPECT_EQ(FRAN_wordyears(w), rec(ids[s]).contractyears);
    }
  }
  EXPECT_EQ(FRAN_wordsalary(FRAN_contract(3, 0)), 77);
  EXPECT_EQ(FRAN_wordyears(FRAN_contract(3, 0)), 5);
  EXPECT_EQ(FRAN_wordyears(FRAN_contract(3, 1)), 2);
  EXPECT_EQ(FRAN_contract(0, 0) >> 19, 0x155u) << "the high bits kept through the build";
  for (int i = 0; i < ROSTER_freeagentcount(); i++) {
    const std::uint16_t w = FRAN_faword(i);
    EXPECT_GE(FRAN_wordgrade(w), 19);
    EXPECT_LE(FRAN_wordgrade(w), 31);
    EXPECT_EQ(FRAN_wordsalary(w), rec(ROSTER_freeagent(i)).ratings[COL_SAL]);
  }
  for (int k = 0; k < franrec::CLASSES; k++) {
    EXPECT_GE(fran()[franrec::GROWTH + static_cast<std::size_t>(k)], 8);
    EXPECT_LE(fran()[franrec::GROWTH + static_cast<std::size_t>(k)], 15);
  }
  EXPECT_TRUE(FRAN_checkrecord({fran(), LEAGUERECORD_BYTES}).empty());
  const int qbs = LEAGUE_TEAMS * FRAN_posquota(0);
  EXPECT_EQ(fran()[franrec::AVGSALARY + 0], (20 * (qbs - 1) + 77) / qbs);
  EXPECT_GT(fran()[franrec::AVGRATING + 0], 0);
  for (int code : {POS_LG, POS_C, POS_DT, POS_LILB, POS_FS, POS_SS}) {
    const auto g = static_cast<std::size_t>(FRAN_posgroup(code));
    EXPECT_EQ(fran()[franrec::AVGSALARY + g], 0) << code;
    EXPECT_EQ(fran()[franrec::AVGRATING + g], 0) << code;
  }
  PlayerRecord guard = rec(qb);
  guard.position = POS_LG;
  EXPECT_EQ(FRAN_askingsalary(guard, 0, 0), FRAN_minsalary()) << "no average: the floor";
  // No historic table: every team scores alike and keeps its place.
  EXPECT_GE(FRAN_security(0), 8);
  EXPECT_LE(FRAN_security(0), 10);
  EXPECT_GE(FRAN_security(29), 13);
  EXPECT_LE(FRAN_security(29), 15);
}

}  // namespace

namespace {

// ---- Year end ----

TEST_F(FranLife, FirstYearEndMakesTheGradeTheSeasonGrade) {
  FRAN_setgrade(0, 0, 60);
  FRAN_setyears(0, 0, 2);
  FRAN_setyears(0, 1, 0);
  FRAN_setgrade(1, 3, 5);
  seasons(0);
  FRAN_nextyear();
  EXPECT_EQ(fran()[franrec::SEASONS], 1);
  EXPECT_EQ(fran()[franrec::STAGE], FRAN_RETIRE);
  // Nobody has statistics: every season grade is 19 (the floor for a
  // player who did not play enough), and with n = 1 the old grade counts
  // for nothing.
  EXPECT_EQ(FRAN_wordgrade(FRAN_contract(0, 0)), 19);
  EXPECT_EQ(FRAN_wordgrade(FRAN_contract(1, 3)), 19);
  EXPECT_EQ(FRAN_wordyears(FRAN_contract(0, 0)), 1);
  EXPECT_EQ(FRAN_wordyears(FRAN_contract(0, 1)), 0) << "years floor at 0";
  for (int k = 0; k < ROSTER_freeagentcount(); k++) {
    EXPECT_GE(FRAN_wordgrade(FRAN_faword(k)), 19);
    EXPECT_LE(FRAN_wordgrade(FRAN_faword(k)), 31);
  }
  EXPECT_FALSE(FRAN_graderanges()) << "freed after the year end";
}

TEST_F(FranLife, LaterYearEndsAverageTheGrade) {
  FRAN_setgrade(0, 0, 59);
  seasons(2);  // the third year end: (59 x 2 + 19) / 3
  FRAN_nextyear();
  EXPECT_EQ(fran()[franrec::SEASONS], 3);
  EXPECT_EQ(FRAN_wordgrade(FRAN_contract(0, 0)), (59 * 2 + 19) / 3);
}

}  // namespace

namespace {

// ---- Trades ----

// Team 0 weak in PASSING (category 0) and strong in RUSHING (1); team 1
// the other way round. Team 0's weakest WR (id 3, rated 100) would be
// replaced by team 1's WR 26 (150); team 1 needs an HB for its HB 24 and
// team 0 offers HB 1 (140).
class FranTrade : public FranLife {
 protected:
  void SetUp() override {
    FranLife::SetUp();
    FRAN_buildworktable();
    TeamNeeds* w = FRAN_worktable();
    for (int p = 0; p < LEAGUE_TEAMS; p++) {
      w->ranking[0][static_cast<std::size_t>(p)] = static_cast<std::uint8_t>((p + 1) % 30);  // team 1 first, team 0 last
      w->ranking[1][static_cast<std::size_t>(p)] = static_cast<std::uint8_t>((30 - p) % 30);  // team 0 first, team 1 last
    }
    list(0, 0, 1, {{3, 100}}, 50);
    list(1, 0, 1, {{26, 150}}, 150);
    list(1, 1, 0, {{24, 90}}, 40);
    list(0, 1, 0, {{1, 140}}, 140);
    FRAN_proposetrades();
  }
  void TearDown() override {
    FRAN_endtrades();
    FranLife::TearDown();
  }
  void list(int team, int category, int slot, std::vector<std::pair<PlayerId, int>> players, int average) {
    TeamNeeds* w = FRAN_worktable();
    auto t = static_cast<std::size_t>(team), c = static_cast<std::size_t>(category), s = static_cast<std::size_t>(slot);
    w->counts[t][c][s] = static_cast<std::uint8_t>(players.size());
    w->averages[t][c][s] = static_cast<std::int16_t>(average);
    for (std::size_t i = 0; i < players.size(); i++) {
      w->players[t][c][s][i] = players[i].first;
      w->ratings[t][c][s][i] = static_cast<std::int16_t>(players[i].second);
      w->played[t][c][s][i] = 1;
    }
  }
  std::vector<TradeProposal> open() {
    std::vector<TradeProposal> out;
    for (const TradeProposal& p : FRAN_tradeproposals()->proposals)
      if (p.state != TRADE_FREE) out.push_back(p);
    return out;
  }
};

TEST_F(FranTrade, AProposalForTheWeakSpotsOfBothTeams) {
  FRAN_propose(0, 0, 1);
  const auto ps = open();
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].state, TRADE_OPEN);
  EXPECT_EQ(FRAN_tradegiven(ps[0]), 1);
  EXPECT_EQ(FRAN_tradereceived(ps[0]), 26);
  EXPECT_EQ(FRAN_tradevalid(ps[0]), 1);
  EXPECT_EQ(FRAN_isproposed(1, TRADE_OPEN), 1);
  EXPECT_EQ(FRAN_isproposed(2, TRADE_OPEN), 0);
}

// A proposer that lists nobody in its weak category has no weakest
// player (the last listed index would be -1): no proposal is made.
TEST_F(FranTrade, AnEmptyListMakesNoProposal) {
  FRAN_worktable()->counts[0][0][1] = 0;
  FRAN_propose(0, 0, 1);
  EXPECT_TRUE(open().empty());
  FRAN_propose(2, 0, 1);  // team 2 lists nobody at all
  EXPECT_TRUE(open().empty());
}

TEST_F(FranTrade, NoInjuredPlayerAndNoCapBreach) {
  struct Case {
    const char* what;
    void (*arrange)();
  } cases[] = {
      {"their player hurt", [] { franlife_injuries[26] = {1, 5, 2}; }},
      {"our player hurt", [] { franlife_injuries[1] = {1, 5, 2}; }},
      {"our payroll over the cap", [] {
         FRAN_setsalary(1, 6, 200);  // slot 6 of team 1 is id 26
         FRAN_tradeproposals()->payroll[0] = FRAN_salarycap() - 100;
       }},
      {"their payroll over the cap", [] {
         FRAN_setsalary(0, 1, 200);  // id 1
         FRAN_tradeproposals()->payroll[1] = FRAN_salarycap() - 100;
       }},
  };
  for (const Case& c : cases) {
    FRAN_endtrades();
    franlife_injuries.clear();
    FRAN_setsalary(1, 6, 0);
    FRAN_setsalary(0, 1, 0);
    FRAN_proposetrades();
    c.arrange();
    FRAN_propose(0, 0, 1);
    EXPECT_TRUE(open().empty()) << c.what;
  }
}

// A computer team proposes for one pair of categories per trading step:
// team 0 is weak in PASSING and DEF. RUSHING and strong in RUSHING and
// DEF. PASSING, and either pair would find team 1 a partner, yet all its
// proposals come from one pair.
TEST_F(FranTrade, OneCategoryPairPerStep) {
  TeamNeeds* w = FRAN_worktable();
  auto place = [&](int category, std::vector<std::pair<int, int>> fixed) {
    std::vector<int> order;
    for (int t = 0; t < LEAGUE_TEAMS; t++)
      if (std::none_of(fixed.begin(), fixed.end(), [t](auto f) { return f.first == t; })) order.push_back(t);
    std::sort(fixed.begin(), fixed.end(), [](auto a, auto b) { return a.second < b.second; });
    for (auto [team, at] : fixed) order.insert(order.begin() + at, team);
    for (int p = 0; p < LEAGUE_TEAMS; p++)
      w->ranking[static_cast<std::size_t>(category)][static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(order[static_cast<std::size_t>(p)]);
  };
  place(2, {{0, 5}, {1, 29}});
  place(3, {{1, 0}, {0, 25}});
  // The lists the DEF. RUSHING / DEF. PASSING pair needs: team 0's weak
  // LB (13), team 1's better LB (36), team 1's weak DL (33) and team 0's
  // DL (10) to offer for him.
  list(0, 3, 1, {{13, 100}}, 50);
  list(1, 3, 1, {{36, 150}}, 150);
  list(1, 2, 0, {{33, 90}}, 40);
  list(0, 2, 0, {{10, 140}}, 140);
  FRAN_propose(0, 3, 2);
  FRAN_propose(0, 0, 1);
  std::set<std::pair<int, int>> both;
  for (const TradeProposal& p : open()) both.insert({p.x, p.y});
  ASSERT_EQ(both.size(), 2u) << "each pair alone finds a trade";
  FRAN_endtrades();
  FRAN_proposetrades();
  FRAN_tradestep();
  std::set<std::pair<int, int>> pairs;
  for (const TradeProposal& p : open())
    if (p.a == 0) pairs.insert({p.x, p.y});
  EXPECT_EQ(pairs.size(), 1u);
}

TEST_F(FranTrade, CarriedOutWithBothTransactions) {
  FRAN_setsalary(0, 1, 33);
  FRAN_setsalary(1, 6, 44);
  FRAN_propose(0, 0, 1);
  TradeProposal& p = FRAN_tradeproposals()->proposals[0];
  FRAN_accepttrade(p);
  EXPECT_EQ(p.state, TRADE_DONE);
  const auto r0 = roster(0), r1 = roster(1);
  EXPECT_EQ(r0[1], 26);
  EXPECT_EQ(r1[6], 1);
  EXPECT_EQ(FRAN_wordsalary(FRAN_contract(0, 1)), 44) << "the contract goes with the player";
  EXPECT_EQ(FRAN_wordsalary(FRAN_contract(1, 6)), 33);
  ASSERT_EQ(FRAN_transactioncount(0), 1);
  ASSERT_EQ(FRAN_transactioncount(1), 1);
  EXPECT_EQ(FRAN_newssentence(0, 0), "THE BEARS BEARS TRADED HB P1 TO THE THE TEAM1 TEAM1 FOR WR P26.");
  EXPECT_EQ(FRAN_newssentence(1, 0), "THE TEAM1 TEAM1 TRADED WR P26 TO THE THE BEARS BEARS FOR HB P1.");
  EXPECT_EQ(FRAN_tradevalid(p), 0) << "both players have moved";
}

TEST_F(FranTrade, UserProposalsMadeInvalidAreWithdrawn) {
  fran()[franrec::USERTEAM] = 1;
  FRAN_propose(0, 0, 1);
  FRAN_resolvefinal(0);
  EXPECT_EQ(FRAN_tradeproposals()->proposals[0].state, TRADE_FINAL) << "awaits the user's answer";
  EXPECT_EQ(roster(0)[1], 1) << "not carried out";
  FRAN_loadworkteam(1, 0);
  FRAN_releaseplayer(1, 0, 26, true);  // the wanted player leaves the user's team
  FRAN_tradestep();
  int users = 0;
  for (const TradeProposal& p : open()) {
    if (p.b == 1) {
      EXPECT_EQ(p.state, TRADE_WITHDRAWN);
      users++;
    }
  }
  EXPECT_GE(users, 1) << "the user's proposal is still listed, withdrawn";
}

TEST_F(FranTrade, TheUsersRequest) {
  fran()[franrec::USERTEAM] = 1;
  // Team 0's FS 19 for the user's SS 20: one DB class, equal ratings.
  EXPECT_EQ(FRAN_usertrade(0, 19, 20), 1) << "an equal rating passes";
  rec(20).ratings.fill(90);
  EXPECT_EQ(FRAN_usertrade(0, 19, 20), 0) << "a lower rating is always refused";
  rec(20).ratings.fill(100);
  EXPECT_EQ(FRAN_usertrade(0, 19, 39), 0) << "not the user's player";
  EXPECT_EQ(FRAN_usertrade(0, 25, 20), 0) << "not the team's player";
  // Team 0's only QB (0) for a far better SS: the only player of his class
  // is never let go.
  rec(20).ratings.fill(250);
  EXPECT_EQ(FRAN_usertrade(0, 0, 20), 0);
}

TEST_F(FranTrade, Deadline) {
  struct Case {
    int week, past;
  } cases[] = {{0, 0}, {5, 0}, {6, 1}, {12, 1}, {20, 1}, {21, 0}};
  for (const Case& c : cases) {
    seasonrec.week = static_cast<std::uint8_t>(c.week);
    EXPECT_EQ(FRAN_pastdeadline(), c.past) << c.week;
  }
  seasonrec.week = 0;
}

TEST_F(FranTrade, RatedListsKeepTheExchangeSortsOrder) {
  std::vector<PlayerRecord> recs(5, rec(0));
  const int values[5] = {5, 7, 7, 3, 9};
  for (int i = 0; i < 5; i++) recs[static_cast<std::size_t>(i)].ratings[COL_STR] = static_cast<std::uint8_t>(values[i]);
  ASSERT_EQ(RATE_player(&recs[0], 0, COL_STR), 5);
  const RatedList l = FRAN_ratinglist(recs, nullptr, COL_STR, 255, 0, false);
  EXPECT_EQ(l.items, (std::vector<int>{4, 2, 1, 0, 3})) << "equal values as the exchange leaves them";
  EXPECT_EQ(l.values, (std::vector<std::int32_t>{9, 7, 7, 5, 3}));
  const std::vector<bool> excluded = {false, false, true, false, false};
  EXPECT_EQ(FRAN_ratinglist(recs, &excluded, COL_STR, 255, 0, false).items, (std::vector<int>{4, 1, 0, 3}));
  recs[3].position = POS_K;
  EXPECT_EQ(FRAN_ratinglist(recs, nullptr, COL_STR, POS_K, 0, false).items, (std::vector<int>{3}));
  EXPECT_EQ(FRAN_ratinglist(recs, nullptr, COL_STR, 9, 2, false).items, (std::vector<int>{3})) << "by class";
  EXPECT_EQ(FRAN_ratinglist(recs, nullptr, COL_STR, 12, 2, false).items.size(), 5u);
  EXPECT_TRUE(FRAN_ratinglist(recs, nullptr, COL_STR, 0, 7, false).items.empty()) << "an unknown kind passes nobody";
}

}  // namespace
