// The franchise draft and the free-agent signing period on a league of
// thirty teams that meet every minimum: the draft order, booking, the
// computer's picks and their signing, the undrafted going to free agency;
// the pool, offers, agreements, withdrawals and signings.
#include "league/franchisedraft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "core/random.h"
#include "league/franchise.h"
#include "league/franchisepool.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "tests/league/franleague_fixture.h"
#include "tests/league/league_fixture.h"
#include "tests/support/frantest.h"

namespace {

// The message callback is a plain function that carries no context, so it can only report through
// this file-scope list. Entries stay in call order, and both SetUp and TearDown clear the list so
// that no test sees another's messages.
std::vector<std::pair<int, PlayerId>> frandraft_messages;
void frandraft_message(int code, PlayerId player) { frandraft_messages.emplace_back(code, player); }

// The thirty-team league in a franchise after one completed season, in the
// draft stage, with ten more free agents (ids 1055-1064, linebackers).
class FranDraft : public LeagueFilesTest {
 protected:
  // The thirty rosters and the fixture's own list end at id 1054. The list starts with five free
  // agents, 1050-1054, and SetUp adds ten more from kSpare, which is why the pool tests count 15.
  // Ids from kSpare + 10 are on no roster and no list, so tests use them as filler.
  static constexpr PlayerId kFirstFa = 1050, kSpare = 1055;
  // The base fixture comes first and the roster file must be in place before the league is opened.
  // One completed season is what gives the draft a class: with SEASONS at 0 the draft starts with
  // class -1. The fixed seed makes the random parts of a test repeat from run to run.
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", file_.image());
    FRANLEAGUE_open(season());
    leaguerec()[franrec::SEASONS] = 1;
    leaguerec()[franrec::STAGE] = FRAN_DRAFT;
    // A negative result means the player could not be listed; otherwise the call returns his index
    // in the free-agent list.
    for (PlayerId id = kSpare; id < kSpare + 10; id++) ASSERT_GE(FRAN_addfreeagent(id), 0);
    FRAN_newtransactions(FRAN_NEWSWIDTH);
    frandraft_messages.clear();
    SYS_seedrandom(11);
  }
  // Both end calls run after every test, whichever stage it opened and even if it already ended
  // the draft itself. The callback is taken out here so that later tests do not write into the
  // message list.
  void TearDown() override {
    FRAN_enddraft();
    FRAN_endfreeagency();
    FRAN_setfamessage(nullptr);
    FRAN_freetransactions();
    FRAN_freeworktable();
    frandraft_messages.clear();
    FRANTEST_use(false);
    ROSTER_attachchunks(0, season());
    SEAS_reset();
    LeagueFilesTest::TearDown();
  }
  leaguetest::RosterFile file_ = FRANLEAGUE_thirtyteams();
  // This is a reference into the live record table, so a write through it changes the league's own
  // player.
  PlayerRecord& rec(PlayerId id) { return ROSTER_playerrecords()[id]; }
  // Empty slots are dropped, so an index into the result equals the roster slot only while the
  // roster has no gaps. The tests rely on that when they pass such an index to FRAN_contract.
  std::vector<PlayerId> roster(int team) {
    std::array<PlayerId, ROSTER_SLOTS> ids{};
    ids.fill(PID_EMPTY);
    ROSTER_getteamplayers(team, ids.data());
    std::vector<PlayerId> out;
    for (PlayerId id : ids)
      if (id != PID_EMPTY) out.push_back(id);
    return out;
  }
  // A failed assertion leaves only this helper, not the test that called it; the test runs on with
  // the failure recorded.
  void setroster(int team, const std::vector<PlayerId>& ids) { ASSERT_TRUE(FRANLEAGUE_setroster(team, ids)); }
  int count(int team, FranTransactionType type) {
    int n = 0;
    for (int i = 0; i < FRAN_transactioncount(team); i++) n += FRAN_transaction(team, i)->type == type;
    return n;
  }
  // The record is rebuilt from the id alone. Tests compare it with what the draft worked out for
  // the same id, so genplayer has to give the same player each time.
  static PlayerRecord prospect(PlayerId id) {
    PlayerRecord r{};
    genplayer(&r, id);
    return r;
  }
};

// ---- Draft order ----

TEST_F(FranDraft, OrderPutsNonPlayoffTeamsWorstFirstThenLosersByRoundAndTheChampionLast) {
  // Team 0 gets 29 wins and team 29 none, so a higher team number is always a worse record and the
  // expected order can be read off the numbers.
  for (int t = 0; t < LEAGUE_TEAMS; t++) seasonrec.standings[static_cast<std::size_t>(t)].wins = static_cast<std::int8_t>(29 - t);
  // {week, home, away, home score, away score}
  const int games[][5] = {{17, 4, 11, 20, 3},  {17, 5, 10, 7, 14},  {17, 6, 9, 21, 0},  {17, 7, 8, 17, 10},
                          {18, 0, 4, 28, 3},   {18, 1, 10, 9, 13},  {18, 2, 6, 3, 6},   {18, 3, 7, 31, 7},
                          {19, 0, 10, 24, 21}, {19, 3, 6, 10, 20},  {20, 0, 6, 10, 20}};
  // This holds the next free game index of each week, so the four games of week 17 go to indexes
  // 0-3 and week 18 starts again at 0.
  std::array<int, SEAS_WEEKS> slot{};
  for (const auto& g : games) {
    ScheduleGame& s = seasonrec.games[static_cast<std::size_t>(g[0])][static_cast<std::size_t>(slot[static_cast<std::size_t>(g[0])]++)];
    s.home = static_cast<std::uint8_t>(g[1]), s.away = static_cast<std::uint8_t>(g[2]);
    s.homescore = static_cast<std::uint8_t>(g[3]), s.awayscore = static_cast<std::uint8_t>(g[4]);
  }
  std::vector<int> expected;
  // Teams 12-29 appear in no playoff game, which makes 18 picks, worst record first.
  for (int t = 29; t >= 12; t--) expected.push_back(t);
  // Within a round the losers go worst record first. Week 17 is lost by 11, 9, 8 and 5, week 18 by
  // 7, 4, 2 and 1, week 19 by 10 and 3. Team 0 loses the last game 10-20, so it picks just before
  // the champion, team 6.
  for (int t : {11, 9, 8, 5, 7, 4, 2, 1, 10, 3, 0, 6}) expected.push_back(t);
  const auto order = FRAN_draftorder();
  EXPECT_EQ(std::vector<int>(order.begin(), order.end()), expected);
}

TEST_F(FranDraft, OrderWithoutPlayoffGamesIsTheLeagueWorstFirst) {
  // Losses of t % 7 leave many teams level, so the expected order is taken from SEAS_rankleague
  // reversed and not written out. Its last entry, index 29, must pick first.
  for (int t = 0; t < LEAGUE_TEAMS; t++) seasonrec.standings[static_cast<std::size_t>(t)].losses = static_cast<std::int8_t>(t % 7);
  const auto ranked = SEAS_rankleague();
  const auto order = FRAN_draftorder();
  for (int i = 0; i < LEAGUE_TEAMS; i++)
    EXPECT_EQ(order[static_cast<std::size_t>(i)], ranked[static_cast<std::size_t>(LEAGUE_TEAMS - 1 - i)]) << i;
}

// ---- State, booking and picks ----

TEST_F(FranDraft, StartCountsTheClassAndEveryTeam) {
  const DraftState* d = FRAN_startdraft();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->draftclass, 0);
  // No work table existed before the draft, so the draft built one and owns it. That flag goes
  // with the check below that ending the draft also removes the table.
  EXPECT_TRUE(d->ownsworktable);
  int left = 0;
  // Each prospect belongs to exactly one position class, so the class counts must add up to the
  // whole draft class.
  for (int c = 0; c < FRAN_CLASSES; c++) left += d->left[static_cast<std::size_t>(c)];
  EXPECT_EQ(left, FRAN_CLASSPROSPECTS);
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    EXPECT_EQ(d->rostersize[static_cast<std::size_t>(t)], 35);
    EXPECT_EQ(d->counts[static_cast<std::size_t>(t)][0], FRAN_posquota(0));
    EXPECT_EQ(d->picks[static_cast<std::size_t>(t)][0], PID_EMPTY);
    EXPECT_EQ(d->bound[static_cast<std::size_t>(t)], 151);
  }
  FRAN_enddraft();
  EXPECT_EQ(FRAN_draftstate(), nullptr);
  EXPECT_EQ(FRAN_worktable(), nullptr) << "the draft frees the table it built";
}

TEST_F(FranDraft, NoClassWithoutACompletedSeason) {
  leaguerec()[franrec::SEASONS] = 0;
  // Starting still returns a state when there is no class. The class of -1 is what makes picking
  // and booking refuse, so callers have to check it and not just the pointer.
  const DraftState* d = FRAN_startdraft();
  EXPECT_EQ(d->draftclass, -1);
  EXPECT_EQ(FRAN_draftpick(0, 0), -1);
  EXPECT_EQ(FRAN_recordpick(0, 0, 0), 0);
}

TEST_F(FranDraft, RecordingAPickBooksItOnceAndRefusesBadArguments) {
  DraftState* d = FRAN_startdraft();
  // Prospects are addressed by index within the class, and index 10 stands for id
  // PID_FIRSTPROSPECT + 10.
  const PlayerId id = static_cast<PlayerId>(PID_FIRSTPROSPECT + 10);
  const int c = FRAN_posclass(REC_code(prospect(id)));
  // The state behind d changes with the pick, so the old counts have to be copied before the
  // booking.
  const int left = d->left[static_cast<std::size_t>(c)], before = d->counts[3][static_cast<std::size_t>(c)];
  // The arguments are team, prospect index and round. FRAN_draftpick takes the round first and
  // then the team, so the two are easy to mix up.
  ASSERT_EQ(FRAN_recordpick(3, 10, 1), 1);
  // Picks are stored in the order they are booked: this one was made in round 1 and still lands in
  // entry 0. The round counts only towards the asking salary checked below.
  EXPECT_EQ(d->picks[3][0], id);
  EXPECT_EQ(d->pickcount[3], 1);
  EXPECT_EQ(d->rostersize[3], 36);
  EXPECT_TRUE(d->drafted[10]);
  EXPECT_EQ(d->left[static_cast<std::size_t>(c)], left - 1);
  EXPECT_EQ(d->counts[3][static_cast<std::size_t>(c)], before + 1);
  EXPECT_EQ(d->payroll[3], FRAN_askingsalary(prospect(id), 2, 1));
  // In turn: a prospect already taken, a team above and below the range, an index above and below
  // the class of 205 (0-204 are valid), and a round above and below 0-3.
  const int refused[][3] = {{4, 10, 0}, {30, 11, 0}, {-1, 11, 0}, {4, 205, 0}, {4, -1, 0}, {4, 11, 4}, {4, 11, -1}};
  for (const auto& r : refused) EXPECT_EQ(FRAN_recordpick(r[0], r[1], r[2]), 0) << r[0] << " " << r[1] << " " << r[2];
  // Three more picks in the same round are accepted, since the limit is on the team's total and
  // not on one pick per round. The next one would be its fifth.
  for (int i = 0; i < 3; i++) EXPECT_EQ(FRAN_recordpick(3, 20 + i, 0), 1);
  EXPECT_EQ(FRAN_recordpick(3, 30, 0), 0) << "four picks at most";
}

TEST_F(FranDraft, NoPickAtFiftyFivePlayersOrWithoutCapRoom) {
  DraftState* d = FRAN_startdraft();
  // Each team is blocked by one condition only: team 2 has no roster place but keeps its payroll,
  // and team 3 has places but a payroll already at the cap. Team 4 is left alone and shows that a
  // pick is otherwise possible.
  d->rostersize[2] = ROSTER_SLOTS;
  d->payroll[3] = FRAN_salarycap();
  EXPECT_EQ(FRAN_draftpick(0, 2), -1);
  EXPECT_EQ(FRAN_draftpick(0, 3), -1);
  EXPECT_EQ(d->pickcount[2] + d->pickcount[3], 0);
  const int index = FRAN_draftpick(0, 4);
  ASSERT_GE(index, 0);
  EXPECT_TRUE(d->drafted[static_cast<std::size_t>(index)]);
  EXPECT_LE(d->pickkind[static_cast<std::size_t>(index)], 4);
}

TEST_F(FranDraft, NeedChecksOfKindsTwoAndThree) {
  FRAN_startdraft();
  TeamNeeds* w = FRAN_worktable();
  ASSERT_NE(w, nullptr);
  const int qb = FRAN_posclass(POS_QB);
  // Players are looked up by category and by the class's slot within that category, so the class
  // has to be turned into a slot before the table can be written.
  const int cat = 0, slot = FRAN_classslot(0, qb);
  ASSERT_GE(slot, 0);
  PlayerRecord passer{}, kicker{};
  passer.position = POS_QB;
  kicker.position = POS_K;
  // The roster starts with the quota of class 0, so the index equal to that quota is the next
  // class's first man. The next assertion makes sure he really is a halfback.
  const PlayerId hb = roster(0)[static_cast<std::size_t>(FRAN_posquota(0))];  // the first after the QBs
  ASSERT_EQ(REC_code(rec(hb)), POS_HB);
  struct Case {
    // The result is 0 when the prospect qualifies, 1 when he is rejected, and 2 when he is
    // rejected and the search stops.
    int kind, listed;
    std::vector<std::int16_t> ratings;
    std::vector<std::uint8_t> played;
    bool otherposition, needfilled, kick;
    int value, result;
  };
  // Both kinds compare 110 % of a listed rating with the prospect's value. For kind 3, ratings of
  // 120 and 100 become 132 and 110; against 111 only the first reaches, so he qualifies. For kind
  // 2, the weakest rating of 90 becomes 99, which is below 100 but above 98.
  const Case cases[] = {
      {3, 1, {100}, {1}, false, false, false, 50, 0},              // fewer than starters + 1: never rejected
      {3, 2, {100, 100}, {1, 1}, false, false, false, 111, 0},     // 110 % below the prospect
      {3, 2, {100, 100}, {1, 1}, false, false, false, 110, 1},     // both reach him
      {3, 2, {120, 100}, {1, 1}, false, false, false, 111, 0},     // the second does not
      {3, 0, {}, {}, false, true, false, 200, 1},                  // class already filled
      {3, 0, {}, {}, false, false, true, 200, 1},                  // kickers are in no category
      {2, 2, {100, 90}, {0, 0}, false, false, false, 200, 1},      // nobody played enough
      {2, 2, {100, 90}, {1, 1}, false, false, false, 100, 0},      // the weakest, 90: 99 is not above
      {2, 2, {100, 90}, {1, 1}, false, false, false, 98, 2},       // 99 above 98: the search ends
      {2, 1, {50}, {1}, true, false, false, 200, 1},               // no player of his position code
      {0, 0, {}, {}, false, true, true, 0, 0},                     // other kinds always qualify
  };
  for (const Case& c : cases) {
    // All cases write to the same table slot. The count is set each time, so ratings left over
    // from a longer earlier case lie beyond it and are not part of the list.
    w->counts[0][cat][static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(c.listed);
    for (int i = 0; i < c.listed; i++) {
      w->ratings[0][cat][static_cast<std::size_t>(slot)][static_cast<std::size_t>(i)] = c.ratings[static_cast<std::size_t>(i)];
      w->played[0][cat][static_cast<std::size_t>(slot)][static_cast<std::size_t>(i)] = c.played[static_cast<std::size_t>(i)];
      w->players[0][cat][static_cast<std::size_t>(slot)][static_cast<std::size_t>(i)] =
          c.otherposition ? hb : roster(0)[static_cast<std::size_t>(i)];
    }
    // The filled needs are a bit mask with one bit per position class, so only the passer's class
    // is marked here.
    const std::uint16_t filled = c.needfilled ? static_cast<std::uint16_t>(1u << qb) : 0;
    EXPECT_EQ(FRAN_needcheck(0, c.kick ? kicker : passer, c.value, c.kind, filled), c.result)
        << "kind " << c.kind << " listed " << c.listed << " value " << c.value;
  }
}

TEST_F(FranDraft, AFullDraftAndItsSigning) {
  // The user's team has to be set before the signing, because FRAN_cpudraft leaves that team's
  // picks unsigned.
  leaguerec()[franrec::USERTEAM] = 7;
  DraftState* d = FRAN_startdraft();
  const std::vector<std::uint8_t> order(d->order.begin(), d->order.end());
  std::set<PlayerId> taken;
  for (int round = 0; round < FRAN_DRAFTROUNDS; round++)
    for (std::uint8_t t : order) {
      const int index = FRAN_draftpick(round, t);
      ASSERT_GE(index, 0) << "round " << round << " team " << int{t};
      // The insertion reports false when the id is already in the set, which is how a prospect
      // drafted twice would show up.
      EXPECT_TRUE(taken.insert(static_cast<PlayerId>(PID_FIRSTPROSPECT + index)).second) << "taken twice";
    }
  for (int t = 0; t < LEAGUE_TEAMS; t++) EXPECT_EQ(d->pickcount[static_cast<std::size_t>(t)], 4);
  const std::vector<PlayerId> userpicks(d->picks[7].begin(), d->picks[7].end());
  const int fabefore = ROSTER_freeagentcount();
  FRAN_cpudraft();
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    const std::vector<PlayerId> r = roster(t);
    if (t == 7) {
      EXPECT_EQ(r.size(), 35u) << "the user's picks are signed by the user";
      EXPECT_EQ(FRAN_transactioncount(t), 0);
      continue;
    }
    ASSERT_EQ(r.size(), 39u) << t;
    EXPECT_EQ(count(t, FRT_SIGNED), 4);
    for (int k = 0; k < 4; k++) {
      // Each roster held 35 players in slots 0-34, so the four draftees take slots 35-38 in the
      // order they were picked.
      const int s = 35 + k;
      EXPECT_EQ(r[static_cast<std::size_t>(s)], d->picks[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)]);
      const std::uint32_t word = FRAN_contract(t, s);
      const PlayerRecord p = prospect(r[static_cast<std::size_t>(s)]);
      // Every team picks once per round, so pick k was made in round k, and k can serve as the
      // round in the asking salary.
      const int ask = FRAN_askingsalary(p, 2, k);
      EXPECT_EQ(FRAN_wordgrade(word), 31);
      // The signed salary may fall up to 5 % below the asking price, rounded down: an ask of 50
      // allows 47 to 50.
      EXPECT_GE(FRAN_wordsalary(word), ask * 95 / 100);
      EXPECT_LE(FRAN_wordsalary(word), ask);
      EXPECT_EQ(FRAN_wordyears(word), FRAN_contractyears(p, 2, nullptr, nullptr));
    }
  }
  // The 85 nobody took join the list weakest first; the user's picks do not.
  ASSERT_EQ(ROSTER_freeagentcount(), fabefore + FRAN_CLASSPROSPECTS - 120);
  int last = -1;
  // The list grows at its end, so the entries from the old count onwards are exactly the undrafted
  // prospects.
  for (int i = fabefore; i < ROSTER_freeagentcount(); i++) {
    const PlayerId id = ROSTER_freeagent(i);
    EXPECT_EQ(taken.count(id), 0u);
    PlayerRecord p = prospect(id);
    const int r = RATE_player(&p, 0, RATE_OVERALL);
    EXPECT_GE(r, last) << i;
    last = r;
    const std::uint16_t word = FRAN_faword(i);
    EXPECT_GE(FRAN_wordgrade(word), 19);
    // An undrafted player asks for what a pick of the last round, index 3, would ask.
    EXPECT_EQ(FRAN_wordsalary(word), FRAN_askingsalary(p, 2, 3));
  }
  for (PlayerId id : userpicks) EXPECT_LT(ROSTER_findfreeagent(id), 0);
}

TEST_F(FranDraft, SigningADrafteeNeedsAnEmptySlot) {
  // Signing works on a team held in a work slot, so the team is loaded into slot 0 first and the
  // same slot number is passed to the signing.
  FRAN_loadworkteam(5, 0);
  const PlayerId id = static_cast<PlayerId>(PID_FIRSTPROSPECT + 3);
  ASSERT_EQ(FRAN_signdraftee(5, 0, id, 12, 3), 1);
  EXPECT_EQ(roster(5).back(), id);
  const std::uint32_t word = FRAN_contract(5, 35);
  EXPECT_EQ(FRAN_wordgrade(word), 31);
  EXPECT_EQ(FRAN_wordsalary(word), 12);
  EXPECT_EQ(FRAN_wordyears(word), 3);
  std::vector<PlayerId> full = roster(6);
  for (PlayerId s = kSpare + 10; full.size() < ROSTER_SLOTS; s++) full.push_back(s);
  setroster(6, full);
  FRAN_loadworkteam(6, 0);
  EXPECT_EQ(FRAN_signdraftee(6, 0, id, 12, 3), 0);
  EXPECT_EQ(FRAN_signdraftee(6, 2, id, 12, 3), 0);
  EXPECT_EQ(FRAN_signdraftee(30, 0, id, 12, 3), 0);
}

TEST_F(FranDraft, TeamsMakeRoomBeforeTheDraftAndBeforeFreeAgency) {
  // The limits leave room for the most a computer team can add: 55 - 4 draft picks is 51, and 55 -
  // 3 agreements is 52.
  for (int limit : {51, 52}) {
    SCOPED_TRACE(limit);
    std::vector<PlayerId> full = roster(9);
    for (PlayerId s = kSpare + 10; full.size() < ROSTER_SLOTS; s++) full.push_back(s);
    setroster(9, full);
    // The log is emptied so that the releases counted below belong to this pass alone, 4 in the
    // first and 3 in the second.
    FRAN_clearweeklog();
    if (limit == 51)
      FRAN_cpudraftneeds();
    else
      FRAN_cpufaneeds();
    EXPECT_EQ(roster(9).size(), static_cast<std::size_t>(limit));
    EXPECT_EQ(count(9, FRT_RELEASED), ROSTER_SLOTS - limit);
    for (int i = 0; i < FRAN_transactioncount(9); i++)
      EXPECT_GE(ROSTER_findfreeagent(FRAN_transaction(9, i)->player), 0) << "released to free agency";
    EXPECT_EQ(FRAN_transactiontotal(), FRAN_transactioncount(9)) << "the others had room";
  }
}

// ---- Free agency ----

class FranPool : public FranDraft {
 protected:
  // The stage and the user's team are set before the pool is built, and the pool is built on top
  // of the complete draft fixture.
  void SetUp() override {
    FranDraft::SetUp();
    leaguerec()[franrec::STAGE] = FRAN_FREEAGENCY;
    leaguerec()[franrec::USERTEAM] = 4;
    pool_ = FRAN_buildfreeagents();
    ASSERT_NE(pool_, nullptr);
    // Offers far above every ask pass every verdict; five fit under the cap.
    rich_ = 200;
  }
  // Every team short of linebackers, the class the spare free agents play.
  void shortoflinebackers() {
    for (auto& c : pool_->counts) c[static_cast<std::size_t>(FRAN_posclass(POS_LOLB))] = 0;
  }
  FreeAgentPool* pool_ = nullptr;
  int rich_ = 0;
};

TEST_F(FranPool, BuiltFromTheList) {
  ASSERT_EQ(pool_->count, 15);
  int available = 0;
  for (int c = 0; c < FRAN_CLASSES; c++) available += pool_->available[static_cast<std::size_t>(c)];
  EXPECT_EQ(available, 15);
  for (int i = 0; i < pool_->count; i++) {
    // Pool index i is list index i when the pool is built, which is why the tests can pair pool
    // entries with FRAN_faword(i).
    EXPECT_EQ(pool_->ids[static_cast<std::size_t>(i)], ROSTER_freeagent(i));
    // The value 255 means that nobody has made an offer; it lies outside the team range and must
    // not be used as an index.
    EXPECT_EQ(pool_->bestteam[static_cast<std::size_t>(i)], 255);
    EXPECT_GE(pool_->patience[static_cast<std::size_t>(i)], 6);
    EXPECT_LE(pool_->patience[static_cast<std::size_t>(i)], 15);
    EXPECT_EQ(pool_->asking[static_cast<std::size_t>(i)],
              FRAN_askingsalary(pool_->records[static_cast<std::size_t>(i)], 1, FRAN_wordsalary(FRAN_faword(i))));
  }
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    EXPECT_EQ(pool_->rostersize[static_cast<std::size_t>(t)], 35);
    // The raise is a random 6 to 14 plus a fifth of the team's rank, rounded down. A rank of 12
    // adds 2 and gives 8 to 16.
    EXPECT_GE(pool_->raise[static_cast<std::size_t>(t)], 6 + FRAN_avgrank(t) / 5);
    EXPECT_LE(pool_->raise[static_cast<std::size_t>(t)], 14 + FRAN_avgrank(t) / 5);
  }
}

TEST_F(FranPool, EqualSalariesByCareerStage) {
  // {years pro, second offer's years, taken}: developing keeps the shorter
  // contract (an equal one too), declining the longer.
  const int cases[][3] = {{0, 4, 1}, {0, 2, 0}, {0, 3, 0}, {30, 4, 0}, {30, 2, 1}, {30, 3, 1}};
  for (const auto& c : cases) {
    // A new pool for each case clears the earlier offers. The old pointer is dead after
    // FRAN_endfreeagency, so pool_ must be set again.
    FRAN_endfreeagency();
    pool_ = FRAN_buildfreeagents();
    PlayerRecord& r = pool_->records[0];
    r.ratings[COL_YRS] = static_cast<std::uint8_t>(c[0]);
    ASSERT_EQ(FRAN_careerstage(r), c[0] == 0 ? 0 : 2);
    ASSERT_EQ(FRAN_evaloffer(0, 3, rich_, 3), 0);
    EXPECT_EQ(FRAN_evaloffer(0, 5, rich_, c[1]), c[2]) << c[0] << " " << c[1] << " stage " << FRAN_careerstage(r);
    EXPECT_EQ(pool_->bestteam[0], c[2] == 0 ? 5 : 3);
  }
  // The last case left team 3's offer of 200 for 3 years standing. So 199 is refused and 201 moves
  // the player to team 6. The last two calls fail on a pool index beyond the 15 players and on a
  // team number of 30.
  EXPECT_EQ(FRAN_evaloffer(0, 6, rich_ - 1, 3), 1) << "a lower salary";
  EXPECT_EQ(FRAN_evaloffer(0, 6, rich_ + 1, 3), 0) << "a higher one";
  EXPECT_EQ(FRAN_evaloffer(0, 6, 0, 3), 1) << "refused by the verdict";
  EXPECT_EQ(FRAN_evaloffer(99, 6, rich_ + 5, 3), 1);
  EXPECT_EQ(FRAN_evaloffer(0, 30, rich_ + 5, 3), 1);
}

TEST_F(FranPool, ABetterOfferMovesTheCountsAndTheUsersMark) {
  const int c = FRAN_posclass(REC_code(pool_->records[1]));
  const int before4 = pool_->counts[4][static_cast<std::size_t>(c)], before8 = pool_->counts[8][static_cast<std::size_t>(c)];
  ASSERT_EQ(FRAN_evaloffer(1, 4, rich_, 3), 0);
  EXPECT_TRUE(pool_->useroffer[1]);
  EXPECT_EQ(pool_->counts[4][static_cast<std::size_t>(c)], before4 + 1);
  // The need offer of a computer team is set up by hand: kind 2 with the matching class bit in the
  // team's mask. No other bit is set, so the mask must be 0 once the offer is beaten.
  pool_->bestkind[1] = 2;
  pool_->needfilled[4] = static_cast<std::uint16_t>(1u << c);
  ASSERT_EQ(FRAN_evaloffer(1, 8, rich_ + 1, 3), 0);
  EXPECT_FALSE(pool_->useroffer[1]);
  EXPECT_EQ(pool_->needfilled[4], 0) << "a kind-2 mark goes with the offer";
  EXPECT_EQ(pool_->counts[4][static_cast<std::size_t>(c)], before4);
  EXPECT_EQ(pool_->counts[8][static_cast<std::size_t>(c)], before8 + 1);
}

TEST_F(FranPool, AtMostThreeComputerAgreementsAndFiftyFiveForTheUser) {
  for (int i = 0; i < 5; i++) ASSERT_EQ(FRAN_evaloffer(i, 3, rich_, 3), 0);
  for (int i = 5; i < 10; i++) ASSERT_EQ(FRAN_evaloffer(i, 4, rich_, 3), 0);
  // With patience down to 1, all ten players are due to decide on the first day, so the agreement
  // limit is tested at once.
  for (int i = 0; i < 10; i++) pool_->patience[static_cast<std::size_t>(i)] = 1;
  FRAN_freeagencyday(FRAN_PERIOD - FRAN_DAYUNITS);
  EXPECT_EQ(pool_->agreementcount[3], 3);
  EXPECT_EQ(pool_->agreementcount[4], 5);
  EXPECT_EQ(pool_->rostersize[3], 38);
  EXPECT_EQ(pool_->rostersize[4], 40);
  EXPECT_EQ(pool_->payroll[4], 5 * rich_);
  int withdrawn = 0;
  for (int i = 0; i < 5; i++) withdrawn += !pool_->agreed[static_cast<std::size_t>(i)];
  EXPECT_EQ(withdrawn, 2);
  for (int i = 0; i < 5; i++)
    if (!pool_->agreed[static_cast<std::size_t>(i)]) {
      // A player let go by team 3 may already hold another team's offer from the same day, so the
      // check does not demand 255.
      EXPECT_NE(pool_->bestteam[static_cast<std::size_t>(i)], 3);
    }
  EXPECT_TRUE(frandraft_messages.empty());
  EXPECT_EQ(FRAN_evaloffer(5, 8, rich_ + 50, 3), 1) << "an agreed player takes no offers";
}

TEST_F(FranPool, WithdrawalsTellTheScreenWhy) {
  FRAN_setfamessage(frandraft_message);
  ASSERT_EQ(FRAN_evaloffer(0, 4, rich_, 3), 0);
  ASSERT_EQ(FRAN_evaloffer(1, 4, rich_, 3), 0);
  ASSERT_EQ(FRAN_evaloffer(2, 6, rich_, 3), 0);
  for (int i = 0; i < 3; i++) pool_->patience[static_cast<std::size_t>(i)] = 10;
  // One offer of 200 on top of this payroll comes to one more than the cap, the smallest overrun
  // possible. Team 6 is put at the cap as well, to show that a computer team's withdrawal sends no
  // message.
  pool_->payroll[4] = FRAN_salarycap() - rich_ + 1;
  pool_->payroll[6] = FRAN_salarycap();
  FRAN_freeagencyday(FRAN_PERIOD - FRAN_DAYUNITS);
  ASSERT_EQ(frandraft_messages.size(), 2u) << "only the user's team is told";
  EXPECT_EQ(frandraft_messages[0], std::make_pair(FRAN_FANOCAP, pool_->ids[0]));
  EXPECT_EQ(pool_->bestteam[0] == 4, false);
  EXPECT_FALSE(pool_->useroffer[0]);
  EXPECT_GE(pool_->patience[0], 6);
  frandraft_messages.clear();
  // The payroll goes back to 0 so that the full roster is the only reason left for the second
  // withdrawal.
  pool_->payroll[4] = 0;
  pool_->rostersize[4] = ROSTER_SLOTS;
  ASSERT_EQ(FRAN_evaloffer(5, 4, rich_ + 10, 3), 0);
  FRAN_freeagencyday(FRAN_PERIOD - 2 * FRAN_DAYUNITS);
  ASSERT_EQ(frandraft_messages.size(), 1u);
  EXPECT_EQ(frandraft_messages[0], std::make_pair(FRAN_FAROSTERFULL, pool_->ids[5]));
}

TEST_F(FranPool, EveryComputerTeamBidsAtMostOnceADay) {
  shortoflinebackers();
  FRAN_freeagencyday(FRAN_PERIOD - FRAN_DAYUNITS);
  std::array<int, LEAGUE_TEAMS> offers{};
  // Only standing best offers can be counted here; a bid that was beaten later the same day no
  // longer shows.
  for (int i = 0; i < pool_->count; i++)
    if (pool_->bestteam[static_cast<std::size_t>(i)] != 255) offers[pool_->bestteam[static_cast<std::size_t>(i)]]++;
  int total = 0;
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    EXPECT_LE(offers[static_cast<std::size_t>(t)], 1) << t;
    total += offers[static_cast<std::size_t>(t)];
  }
  EXPECT_EQ(offers[4], 0) << "the user's team is skipped";
  EXPECT_GT(total, 0);
}

TEST_F(FranPool, SeventyFiveDaysEndInContracts) {
  shortoflinebackers();
  ASSERT_EQ(FRAN_evaloffer(2, 4, rich_, 3), 0);
  // The id is kept because signing takes players off the list and the roster has to be searched by
  // id.
  const PlayerId userplayer = pool_->ids[2];
  // The argument is the time still left after the day. The loop stops at the last full day unit,
  // and the closing day with 0 left is called on its own.
  for (int left = FRAN_PERIOD - FRAN_DAYUNITS; left > 0; left -= FRAN_DAYUNITS) FRAN_freeagencyday(left);
  FRAN_freeagencyday(0);
  int agreed = 0;
  for (int i = 0; i < pool_->count; i++) agreed += pool_->agreed[static_cast<std::size_t>(i)];
  // FRAN_completesignings sets the agreement counts back to 0, so they are copied first for the
  // roster and transaction checks.
  std::array<int, LEAGUE_TEAMS> agreements{};
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    agreements[static_cast<std::size_t>(t)] = pool_->agreementcount[static_cast<std::size_t>(t)];
    if (t != 4) {
      EXPECT_LE(pool_->agreementcount[static_cast<std::size_t>(t)], 3);
    }
    EXPECT_LE(pool_->payroll[static_cast<std::size_t>(t)], FRAN_salarycap());
  }
  EXPECT_GT(agreed, 0);
  const int before = ROSTER_freeagentcount();
  FRAN_completesignings();
  EXPECT_EQ(ROSTER_freeagentcount(), before - agreed);
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    EXPECT_EQ(roster(t).size(), 35u + static_cast<std::size_t>(agreements[static_cast<std::size_t>(t)])) << t;
    EXPECT_EQ(count(t, FRT_SIGNED), agreements[static_cast<std::size_t>(t)]);
    EXPECT_EQ(pool_->agreementcount[static_cast<std::size_t>(t)], 0);
  }
  // The user's offer was the best one for the whole period (nobody bids on
  // the user's players above the raise): he is signed at its terms.
  const std::vector<PlayerId> r = roster(4);
  const auto at = std::find(r.begin(), r.end(), userplayer);
  ASSERT_NE(at, r.end());
  // The distance from the start of the gap-free roster is the player's slot, and his contract is
  // stored under that slot.
  const std::uint32_t word = FRAN_contract(4, static_cast<int>(at - r.begin()));
  EXPECT_EQ(FRAN_wordsalary(word), rich_);
  EXPECT_EQ(FRAN_wordyears(word), 3);
}

TEST_F(FranPool, SigningAFreeAgentTakesHisGradeAndShiftsTheWords) {
  // The grade goes on the player to be signed and the salary on the one listed after him. One
  // shows what moves into the contract, the other what moves down in the list.
  FRAN_setfagrade(1, 23);
  FRAN_setfasalary(2, 77);
  const PlayerId id = ROSTER_freeagent(1), next = ROSTER_freeagent(2);
  FRAN_loadworkteam(2, 0);
  ASSERT_EQ(FRAN_signfreeagent(2, 0, id, 40, 2), 1);
  EXPECT_EQ(roster(2).back(), id);
  // A free agent keeps the grade from his list word, whereas a draftee is signed with grade 31.
  EXPECT_EQ(FRAN_wordgrade(FRAN_contract(2, 35)), 23);
  EXPECT_EQ(FRAN_wordsalary(FRAN_contract(2, 35)), 40);
  EXPECT_EQ(FRAN_wordyears(FRAN_contract(2, 35)), 2);
  EXPECT_EQ(ROSTER_freeagent(1), next);
  EXPECT_EQ(FRAN_wordsalary(FRAN_faword(1)), 77) << "the words after his moved down";
  // Removing an entry shifts the rest down by one, so the last word must be cleared or it would
  // stay behind as a copy.
  EXPECT_EQ(FRAN_faword(ROSTER_MAXFREEAGENTS - 1), 0);
  EXPECT_EQ(FRAN_signfreeagent(2, 0, id, 40, 2), 0) << "no longer a free agent";
  EXPECT_EQ(FRAN_signfreeagent(2, 1, 0xFFFE, 40, 2), 0);
  EXPECT_EQ(FRAN_signfreeagent(-1, 0, next, 40, 2), 0);
}

}  // namespace

namespace {

TEST_F(FranDraft, AFullListDropsTheWeakestOfTheMostOverstockedGroup) {
  // 45 listed players are linebackers of the outside group (target 9); two
  // of them share the lowest rating. Prospects fill the list to 128.
  for (PlayerId id = kSpare + 10; id < kSpare + 40; id++) ASSERT_GE(FRAN_addfreeagent(id), 0);
  for (PlayerId id = kFirstFa; id < kSpare + 40; id++) rec(id).ratings.fill(100);
  // Ids 1070 and 1080 get equal ratings, so only their order in the list decides which of them is
  // dropped.
  rec(kSpare + 15).ratings.fill(50);
  rec(kSpare + 25).ratings.fill(50);
  // The list needs 128 - 45 = 83 prospects, offsets 0 to 82, so the prospect at offset 150 used
  // below is not on it yet.
  for (PlayerId id = PID_FIRSTPROSPECT; ROSTER_freeagentcount() < ROSTER_MAXFREEAGENTS; id++)
    ASSERT_GE(FRAN_addfreeagent(id), 0);
  // The last entry is marked with a salary of 33. When an earlier player is dropped, the mark has
  // to turn up one index lower, at 126, while the new player takes 127.
  FRAN_setfasalary(ROSTER_MAXFREEAGENTS - 1, 33);
  const PlayerId added = PID_FIRSTPROSPECT + 150;
  ASSERT_LT(ROSTER_findfreeagent(added), 0);
  EXPECT_EQ(FRAN_addfreeagent(added), ROSTER_MAXFREEAGENTS - 1);
  EXPECT_EQ(ROSTER_freeagentcount(), ROSTER_MAXFREEAGENTS);
  EXPECT_LT(ROSTER_findfreeagent(kSpare + 15), 0) << "the first of the two weakest goes";
  EXPECT_GE(ROSTER_findfreeagent(kSpare + 25), 0);
  EXPECT_EQ(FRAN_wordsalary(FRAN_faword(ROSTER_MAXFREEAGENTS - 2)), 33) << "the words moved with their players";
}

}  // namespace
