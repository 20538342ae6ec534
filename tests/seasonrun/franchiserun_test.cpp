// A franchise on the sample data's league, headless: a new franchise with
// the user's team chosen, its first season to week 21 with the week
// processing of every advance (the user's games simulated and recorded as
// a played game is), saved as a franchise file after week 8, loaded into
// emptied stores and continued (the random generator reseeded after the
// save in one run and after the load in the other) to the same bytes.
// Then the season is completed and the off-season's market runs: 75 days
// of free agency with the user's offers and the four-round draft with his
// picks; the franchise record, the roster table and the transactions
// equal golden files.
#include <strings.h>

#include <functional>
#include <set>
#include <sstream>

#include "league/franchisedraft.h"
#include "league/franchisepool.h"
#include "league/rosttable.h"
#include "tests/league/franmarket_drive.h"
#include "tests/seasonrun/seasonrun_fixture.h"

namespace {

constexpr std::uint32_t kFranchiseSeed = 2001;
constexpr std::uint32_t kFranchiseContinueSeed = 19;
constexpr std::uint32_t kMarketSeed = 75;
constexpr int kFranchiseUser = 7;
constexpr int kYearUser = 14;
// The proposed-trades screen's states of a proposal the user answered.
constexpr std::uint8_t kTradeAccepted = 6, kTradeRejected = 7;
constexpr int kFranchiseSaveAfterWeek = 8;
constexpr int kFranchiseQuarter = 300;

struct FranchiseRunEnd {
  Bytes fran, seas, stat, sinj, rost;
  std::string transactions;
};

class FranchiseRun : public SeasonRunTest {
 protected:
  void TearDown() override {
    FRAN_enddraft();
    FRAN_endfreeagency();
    FRAN_freeworktable();
    SeasonRunTest::TearDown();
  }

  // The main menu's FRANCHISE: a new franchise, and the user's team.
  void startfranchise(int user = kFranchiseUser) {
    SYS_seedrandom(kFranchiseSeed);
    quarterlength = kFranchiseQuarter;
    ASSERT_EQ(FRAN_new(), 1);
    FRAN_setuserteam(user);
    ASSERT_NE(leaguerec(), nullptr);
  }

  // The franchise's chunks as its save writes them, the roster table and
  // the transactions of every team.
  FranchiseRunEnd end() {
    FRAN_save();
    const int slot = storeslots[STORE_FRANCHISE];
    FranchiseRunEnd e{seasonrun::chunk("FRAN", slot), seasonrun::chunk("SEAS", slot), seasonrun::chunk("STAT", slot),
                      seasonrun::chunk("SINJ", slot), {}, {}};
    if (const RosterTable* t = ROSTER_rosttable()) {
      std::array<std::uint8_t, ROSTERTABLE_BYTES> rost{};
      ROSTTABLE_write(*t, rost);
      e.rost.assign(rost.begin(), rost.end());
    }
    e.transactions = FRANMARKET_transactions();
    return e;
  }

  void save() {
    SaveDevice d = opened();
    ASSERT_EQ(PAK_save(&d, 0, "TOLV99 FR 8", SAVE_FRANCHISE), PAK_DONE);
    PAK_close(&d);
    EXPECT_EQ(savefiles(), std::vector<std::string>{"TOLV99 FR 8.FRA0"});
  }

  void loadintoemptystores(int week = kFranchiseSaveAfterWeek + 1) {
    FRAN_close();
    emptystores();
    loadfile("TOLV99 FR 8.FRA0");
    ASSERT_NE(leaguerec(), nullptr);
    ASSERT_EQ(seasonrec.week, week);
    // The season's stores opened as the front end opens them after a game
    // (the franchise's stage stays as it was saved).
    SEAS_open(1);
  }

  // What must hold after every stage of the year: no team above 55
  // players, nobody on two rosters or on a roster and the free-agent list,
  // at most 128 free agents, no computer team's payroll above the cap.
  static void checkleague(const char* stage) {
    SCOPED_TRACE(stage);
    std::set<PlayerId> rostered;
    const int user = leaguerec() ? leaguerec()[franrec::USERTEAM] : 255;
    for (int t = 0; t < LEAGUE_TEAMS; t++) {
      std::array<PlayerId, ROSTER_SLOTS> ids{};
      ids.fill(PID_EMPTY);
      ROSTER_getteamplayers(t, ids.data());
      for (PlayerId id : ids) {
        if (id != PID_EMPTY) {
          EXPECT_TRUE(rostered.insert(id).second) << "player " << id << " on two rosters";
        }
      }
      if (t != user) {
        const FranTeamView v = FRAN_teamview(t);
        EXPECT_LE(FRAN_payroll(t, v.ids.data(), v.recs.data()), FRAN_salarycap()) << "team " << t;
      }
    }
    EXPECT_LE(ROSTER_freeagentcount(), ROSTER_MAXFREEAGENTS);
    for (int i = 0; i < ROSTER_freeagentcount(); i++)
      EXPECT_EQ(rostered.count(ROSTER_freeagent(i)), 0u) << "free agent " << ROSTER_freeagent(i) << " on a roster";
  }

  static Bytes textbytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

  // ---- The off-season's stages as the whole-year runs drive them ----

  // Retirements: the computer teams', the user's (everyone the list
  // offers) and the free agents'.
  static void retirestage() {
    FRAN_cpuretire();
    bool any = false;
    const RosterSet55 leaving = FRAN_retirelist(kYearUser, &any);
    if (any) FRAN_retireplayers(kYearUser, leaving);
    FRAN_faretire();
  }

  // Re-signing: the computer teams', then the user keeps his expiring
  // players at their asks while his payroll allows. Gives how many he kept.
  static int resignstage() {
    FRAN_setstage(FRAN_RESIGN);
    FRAN_cpuresign();
    ResignList* list = FRAN_resignlist(kYearUser);
    EXPECT_NE(list, nullptr);
    if (!list) return 0;
    const FranTeamView own = FRAN_teamview(kYearUser);
    int kept = 0;
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      const auto z = static_cast<std::size_t>(s);
      if (!list->expiring[z]) continue;
      if (list->payroll + list->ask[z] <= FRAN_salarycap()) {
        FRAN_applycontract(*list, s, list->ask[z], FRAN_contractyears(own.recs[z], 0, nullptr, nullptr));
        kept++;
      } else {
        list->release[z] = true;
      }
    }
    FRAN_resignplayers(*list);
    FRAN_freeresignlist(list);
    return kept;
  }

  struct TradeOutcome {
    bool requested = false;
    int carried = 0;             // trades the computer teams carried out among themselves
    std::size_t offered = 0;     // proposals that reached the user
    PlayerId got = PID_EMPTY, gave = PID_EMPTY;  // the accepted one's players
    bool accepteddone = false, othersrejected = true;
  };
  // Trading: the user's request, a round of proposals and his answers as
  // the proposed-trades screen gives them: the first open proposal to him
  // accepted (6), every other one rejected (7); on leaving, the accepted
  // one is carried out.
  static TradeOutcome tradestage() {
    TradeOutcome o;
    FRAN_setstage(FRAN_TRADING);
    FRAN_proposetrades();
    const FranTeamView mine = FRAN_teamview(kYearUser);
    for (int t = 0; t < LEAGUE_TEAMS && !o.requested; t++) {
      if (t == kYearUser) continue;
      const FranTeamView theirs = FRAN_teamview(t);
      for (int a = 0; a < ROSTER_SLOTS && !o.requested; a++)
        for (int b = 0; b < ROSTER_SLOTS && !o.requested; b++) {
          const auto za = static_cast<std::size_t>(a), zb = static_cast<std::size_t>(b);
          if (theirs.ids[za] == PID_EMPTY || mine.ids[zb] == PID_EMPTY) continue;
          if (theirs.recs[za].position != mine.recs[zb].position) continue;
          o.requested = FRAN_usertrade(t, theirs.ids[za], mine.ids[zb]) == 1;
        }
    }
    FRAN_tradestep();
    std::vector<TradeProposal*> open;
    for (TradeProposal& p : FRAN_tradeproposals()->proposals)
      if (p.state == TRADE_FINAL && p.b == kYearUser) open.push_back(&p);
    o.offered = open.size();
    for (const TradeProposal& p : FRAN_tradeproposals()->proposals) o.carried += p.state == TRADE_DONE;
    if (!open.empty()) {
      TradeProposal* chosen = open.front();
      // The proposer gives its player to the user and receives the user's.
      o.got = FRAN_tradegiven(*chosen);
      o.gave = FRAN_tradereceived(*chosen);
      FRAN_setbyte(&chosen->state, kTradeAccepted);
      for (TradeProposal* p : open)
        if (p != chosen) FRAN_setbyte(&p->state, kTradeRejected);
      for (TradeProposal& p : FRAN_tradeproposals()->proposals)
        if (p.state == kTradeAccepted && p.b == kYearUser) FRAN_accepttrade(p);
      o.accepteddone = chosen->state == TRADE_DONE;
      for (TradeProposal* p : open)
        if (p != chosen) o.othersrejected = o.othersrejected && p->state == kTradeRejected;
    }
    FRAN_endtrades();
    return o;
  }

  static bool newseasonstage() {
    FRAN_setstage(FRAN_NEWSEASON);
    return FRAN_newseason();
  }

  // Saves the franchise under a title of its own.
  void savetitled(const std::string& title) {
    SaveDevice d = opened();
    ASSERT_EQ(PAK_save(&d, 0, title.c_str(), SAVE_FRANCHISE), PAK_DONE) << title;
    PAK_close(&d);
  }

  // Continues a saved franchise as a new program start does: the file
  // loaded into emptied stores, then CONT SEASON's open.
  void continuefile(const std::string& title) {
    FRAN_close();
    emptystores();
    loadfile((title + ".FRA0").c_str());
    ASSERT_NE(leaguerec(), nullptr);
    ASSERT_EQ(openfranchise(1), 1);
  }
};

TEST_F(FranchiseRun, SavedAfterWeekEightLoadedAndContinuedEndsAlike) {
  startfranchise();
  ASSERT_FALSE(playon(kFranchiseSaveAfterWeek));
  save();
  SYS_seedrandom(kFranchiseContinueSeed);
  EXPECT_TRUE(playon(-1));
  const FranchiseRunEnd straight = end();

  loadintoemptystores();
  SYS_seedrandom(kFranchiseContinueSeed);
  EXPECT_TRUE(playon(-1));
  seasonrun::checkseason(seasonrec);
  const FranchiseRunEnd continued = end();
  EXPECT_EQ(seasonrun::firstdifference(continued.fran, straight.fran), -1);
  EXPECT_EQ(seasonrun::firstdifference(continued.seas, straight.seas), -1);
  EXPECT_EQ(seasonrun::firstdifference(continued.stat, straight.stat), -1);
  EXPECT_EQ(seasonrun::firstdifference(continued.sinj, straight.sinj), -1);
  EXPECT_EQ(seasonrun::firstdifference(continued.rost, straight.rost), -1);
}

// The continue path of a franchise made on the roster file the game ships
// with: the saved file names that file, which is not one of the user's
// roster files, and opening it again finds it all the same.
TEST_F(FranchiseRun, AFranchiseOnTheShippedRosterFileIsContinued) {
  startfranchise();
  ASSERT_FALSE(playon(0));
  save();
  const std::uint8_t stage = leaguerec()[franrec::STAGE];
  loadintoemptystores(1);
  std::array<char, 33> rnam{};
  BRAM_readchunk("RNAM", rnam.data(), storeslots[STORE_FRANCHISE]);
  EXPECT_EQ(strcasecmp(rnam.data(), "rostdata.dat"), 0) << rnam.data();
  FRAN_suspend();
  const std::uint32_t date = ROSTER_currentdate();
  EXPECT_EQ(openfranchise(1), 1);
  EXPECT_EQ(strcasecmp(ROSTER_filename(), "rostdata.dat"), 0) << ROSTER_filename();
  EXPECT_EQ(ROSTER_currentdate(), date);
  ASSERT_NE(leaguerec(), nullptr);
  EXPECT_EQ(leaguerec()[franrec::STAGE], stage);
  EXPECT_EQ(leaguerec()[franrec::USERTEAM], kFranchiseUser);
  // The season goes on from the week it was saved in.
  EXPECT_TRUE(playweek());
  EXPECT_GE(seasonrec.week, 1);
}

TEST_F(FranchiseRun, ASeasonThenFreeAgencyAndTheDraftEndWithTheGoldenBytes) {
  startfranchise();
  EXPECT_TRUE(playon(-1));
  seasonrun::checkseason(seasonrec);
  EXPECT_GE(usergames, 17);
  // The coach's record counts the user team's games up to the title game.
  const std::uint8_t* r = leaguerec();
  ASSERT_NE(r, nullptr);
  int wins = 0, losses = 0, ties = 0;
  for (int w = 0; w <= 20; w++)
    for (const ScheduleGame& g : seasonrec.games[static_cast<std::size_t>(w)]) {
      if (g.empty() || (g.home != kFranchiseUser && g.away != kFranchiseUser)) continue;
      const int own = g.home == kFranchiseUser ? g.homescore : g.awayscore;
      const int other = g.home == kFranchiseUser ? g.awayscore : g.homescore;
      (own > other ? wins : own < other ? losses : ties)++;
    }
  EXPECT_EQ(FRANREC_le16(r, franrec::WINS), wins);
  EXPECT_EQ(FRANREC_le16(r, franrec::LOSSES), losses);
  EXPECT_EQ(FRANREC_le16(r, franrec::TIES), ties);
  checkleague("after the season");
  // The season completed (year end); then the market.
  FRAN_nextyear();
  EXPECT_EQ(r[franrec::SEASONS], 1);
  SYS_seedrandom(kMarketSeed);
  const FranMarketResult market = FRANMARKET_run(kFranchiseUser);
  EXPECT_EQ(market.drafted[kFranchiseUser], FRAN_DRAFTROUNDS);
  EXPECT_GT(market.signedfa[kFranchiseUser], 0) << "the user's offers were taken";
  checkleague("after the draft");
  const FranchiseRunEnd e = end();
  ASSERT_EQ(e.fran.size(), LEAGUERECORD_BYTES);
  ASSERT_FALSE(e.rost.empty());
  EXPECT_EQ(seasonrun::golden("franchise_fran", e.fran), "");
  EXPECT_EQ(seasonrun::golden("franchise_rost", e.rost), "");
  EXPECT_EQ(seasonrun::golden("franchise_transactions", textbytes(e.transactions)), "");
}

// A whole franchise year after the first season: year end, retirements,
// re-signing (the user keeps his expiring players at their asks while his
// payroll allows), trading (the user makes one request, accepts the first
// proposal made to him and turns down the rest, as the proposed-trades
// screen does), free agency, the draft and the new season with its
// generated schedule at week 0. The league must stay sound after every
// stage; the year ends with the golden franchise record, roster table and
// off-season transactions. The user's team is one the computer teams
// propose to on the sample league: a partner must rank in the first ten of
// the proposer's weak category.
TEST_F(FranchiseRun, AWholeYearKeepsTheLeagueSoundAfterEveryStage) {
  startfranchise(kYearUser);
  EXPECT_TRUE(playon(-1));
  checkleague("the season");
  std::uint8_t* r = leaguerec();
  ASSERT_NE(r, nullptr);
  // Year end: with one completed season every rostered player's grade is
  // his season grade (0-63; 19-44 for one who did not play enough), and
  // every contract runs a year shorter.
  std::vector<std::array<std::uint32_t, ROSTER_SLOTS>> before(LEAGUE_TEAMS);
  std::vector<std::array<PlayerId, ROSTER_SLOTS>> rostered(LEAGUE_TEAMS);
  std::vector<std::array<bool, ROSTER_SLOTS>> played(LEAGUE_TEAMS);
  {
    const int maps = STAT_hasplayermap() ? 0 : STAT_buildplayermap();
    for (int t = 0; t < LEAGUE_TEAMS; t++) {
      const auto zt = static_cast<std::size_t>(t);
      rostered[zt].fill(PID_EMPTY);
      ROSTER_getteamplayers(t, rostered[zt].data());
      for (int s = 0; s < ROSTER_SLOTS; s++) {
        const auto z = static_cast<std::size_t>(s);
        before[zt][z] = FRAN_contract(t, s);
        if (rostered[zt][z] == PID_EMPTY) continue;
        PlayerRecord p{};
        ROSTER_copyplayer(rostered[zt][z], &p);
        played[zt][z] = FRAN_playedenough(rostered[zt][z], FRAN_posclass(REC_code(p)));
      }
    }
    if (maps) STAT_freeplayermap();
  }
  FRAN_nextyear();
  EXPECT_EQ(r[franrec::STAGE], FRAN_RETIRE);
  EXPECT_EQ(r[franrec::SEASONS], 1);
  int starters = 0, high = 0, low = 0;
  for (int t = 0; t < LEAGUE_TEAMS; t++)
    for (int s = 0; s < ROSTER_SLOTS; s++) {
      const auto zt = static_cast<std::size_t>(t), z = static_cast<std::size_t>(s);
      if (rostered[zt][z] == PID_EMPTY) continue;
      PlayerRecord p{};
      ROSTER_copyplayer(rostered[zt][z], &p);
      if (REC_code(p) > 22) continue;
      const std::uint32_t w = FRAN_contract(t, s);
      EXPECT_EQ(FRAN_wordyears(w), std::max(FRAN_wordyears(before[zt][z]) - 1, 0));
      const int g = FRAN_wordgrade(w);
      if (!played[zt][z]) {
        EXPECT_GE(g, 19);
        EXPECT_LE(g, 44);
        continue;
      }
      starters++;
      high += g > 44;
      low += g < 19;
    }
  EXPECT_GT(starters, 30 * 11) << "most starters played enough";
  EXPECT_GT(high, 0) << "the season's best graded above what a bench player can reach";
  EXPECT_GT(low, 0);

  retirestage();
  checkleague("retirements");

  const int kept = resignstage();
  checkleague("re-signing");

  const TradeOutcome trade = tradestage();
  ASSERT_GE(trade.offered, 2u) << "proposals reach the user";
  EXPECT_GT(trade.carried, 0) << "the computer teams trade among themselves";
  EXPECT_TRUE(trade.accepteddone);
  EXPECT_TRUE(trade.othersrejected);
  std::set<PlayerId> ownafter;
  {
    std::array<PlayerId, ROSTER_SLOTS> ids{};
    ids.fill(PID_EMPTY);
    ROSTER_getteamplayers(kYearUser, ids.data());
    ownafter.insert(ids.begin(), ids.end());
  }
  EXPECT_EQ(ownafter.count(trade.got), 1u) << "the accepted trade was carried out";
  EXPECT_EQ(ownafter.count(trade.gave), 0u);
  const Transaction* booked = FRAN_transaction(kYearUser, FRAN_transactioncount(kYearUser) - 1);
  ASSERT_NE(booked, nullptr);
  EXPECT_EQ(booked->type, FRT_TRADE);
  EXPECT_EQ(booked->player, trade.got);
  checkleague("trading");

  // Free agency and the draft.
  const FranMarketResult market = FRANMARKET_run(kYearUser);
  EXPECT_EQ(market.drafted[kYearUser], FRAN_DRAFTROUNDS);
  checkleague("free agency and the draft");

  // The off-season's news, before the new season clears the log: every
  // trade carried out is in both teams' news.
  const std::string news = FRANMARKET_transactions();
  int tradenews = 0;
  for (int t = 0; t < LEAGUE_TEAMS; t++)
    for (int i = 0; i < FRAN_transactioncount(t); i++) tradenews += FRAN_transaction(t, i)->type == FRT_TRADE;
  EXPECT_EQ(tradenews, 2 * (trade.carried + 1));

  // The new season.
  ASSERT_TRUE(newseasonstage());
  EXPECT_EQ(seasonrec.week, 0);
  EXPECT_EQ(r[franrec::OWNERGROUP], 1) << "the owner's new-season message";
  EXPECT_LT(r[franrec::OWNERCHOICE], 255) << "one of them picked";
  int games = 0;
  for (int w = 0; w < SEAS_REGULARWEEKS; w++) games += SEAS_weekgamecount(w);
  EXPECT_EQ(games, GEN_GAMES);
  EXPECT_EQ(seasonrec.userteam[kYearUser], 1);
  checkleague("the new season");
  EXPECT_EQ(FRANREC_le16(r, franrec::WINS) + FRANREC_le16(r, franrec::LOSSES) + FRANREC_le16(r, franrec::TIES), 0)
      << "the coach's season record starts anew";
  // The user kept expiring players and his request went through.
  EXPECT_GT(kept, 0);
  EXPECT_TRUE(trade.requested);
  const FranchiseRunEnd e = end();
  ASSERT_EQ(e.fran.size(), LEAGUERECORD_BYTES);
  ASSERT_FALSE(e.rost.empty());
  EXPECT_EQ(seasonrun::golden("year_fran", e.fran), "");
  EXPECT_EQ(seasonrun::golden("year_rost", e.rost), "");
  EXPECT_EQ(seasonrun::golden("year_transactions", textbytes(news)), "");
  // The new season's record of the saved file: week 0, its generated
  // schedule with nothing played and the standings empty.
  for (int w = 0; w < SEAS_WEEKS; w++)
    for (const ScheduleGame& g : seasonrec.games[static_cast<std::size_t>(w)]) {
      EXPECT_EQ(g.state(), GS_UNPLAYED) << "week " << w;
      EXPECT_EQ(g.homescore + g.awayscore, 0) << "week " << w;
    }
  for (const StandingsEntry& st : seasonrec.standings) EXPECT_EQ(st.played(), 0);
  EXPECT_EQ(seasonrun::golden("year_seas", e.seas), "");
}

}  // namespace

namespace {

// The whole year again, saved as a franchise file after every stage as a
// user does who leaves the off-season menu (the franchise suspended),
// saves, and continues: once going straight on after each save, once
// loading each file into emptied stores first (a new program start), the
// generator reseeded at the same points in both. Both runs start from the
// same file saved after the season and end with the same bytes.
TEST_F(FranchiseRun, AWholeYearSavedAndReloadedAfterEveryStageEndsAlike) {
  startfranchise(kYearUser);
  ASSERT_TRUE(playon(-1));
  FRAN_suspend();
  savetitled("YEAR START");
  FranMarketResult market;
  const std::vector<std::pair<const char*, std::function<void()>>> stages = {
      {"year end", [] { FRAN_nextyear(); }},
      {"retirements", [] { retirestage(); }},
      {"re-signing", [] { EXPECT_GT(resignstage(), 0); }},
      {"trading", [] { EXPECT_GT(tradestage().offered, 0u); }},
      {"free agency", [&] { FRANMARKET_freeagency(kYearUser, market); }},
      {"the draft", [&] { FRANMARKET_draft(kYearUser, market); }},
      {"the new season", [] { EXPECT_TRUE(newseasonstage()); }},
  };
  std::array<FranchiseRunEnd, 2> ends;
  std::array<std::string, 2> stagesafter;
  for (int run = 0; run < 2; run++) {
    SCOPED_TRACE(run == 0 ? "straight on" : "reloaded");
    continuefile("YEAR START");
    for (std::size_t i = 0; i < stages.size(); i++) {
      SYS_seedrandom(kMarketSeed + static_cast<std::uint32_t>(i));
      stages[i].second();
      checkleague(stages[i].first);
      stagesafter[static_cast<std::size_t>(run)] += std::to_string(leaguerec()[franrec::STAGE]) + " ";
      FRAN_suspend();
      const std::string title = std::string("YEAR ") + (run == 0 ? "A" : "B") + std::to_string(i);
      savetitled(title);
      if (run == 1) {
        continuefile(title);
      } else {
        ASSERT_EQ(openfranchise(1), 1);
      }
    }
    ends[static_cast<std::size_t>(run)] = end();
    EXPECT_EQ(seasonrec.week, 0);
  }
  EXPECT_EQ(stagesafter[1], stagesafter[0]);
  const FranchiseRunEnd& straight = ends[0];
  const FranchiseRunEnd& reloaded = ends[1];
  ASSERT_EQ(straight.fran.size(), LEAGUERECORD_BYTES);
  EXPECT_EQ(seasonrun::firstdifference(reloaded.fran, straight.fran), -1);
  EXPECT_EQ(seasonrun::firstdifference(reloaded.seas, straight.seas), -1);
  EXPECT_EQ(seasonrun::firstdifference(reloaded.stat, straight.stat), -1);
  EXPECT_EQ(seasonrun::firstdifference(reloaded.sinj, straight.sinj), -1);
  EXPECT_EQ(seasonrun::firstdifference(reloaded.rost, straight.rost), -1);
}

}  // namespace
