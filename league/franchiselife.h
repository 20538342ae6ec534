// League life in a franchise: the week's transaction log and the league
// news built from it, the season grades and the team-needs work table,
// aging and career-curve progression, retirements, re-signing, releases,
// the computer teams' roster care, the year end and the new season, and
// trades with the rated player lists.
//
// Settled here:
// - The log is never saved, so its entries are native: full player ids
//   (a created player's 0x8000 | n, any id above 8191) and team numbers,
//   and a formatted sentence is owned text kept with its entry (at most
//   three lines), never an address into another block.
// - What the league needs of the modules above it (the season injury list,
//   the money text, a front-end pump, the four team statistics rankings)
//   comes through FranchiseLifeRoutines. With no ranking routine the four
//   categories are ranked here from the season team statistics: passing
//   and rushing yards (team statistics 1 and 2) most first, the opponents'
//   passing and rushing yards (24 and 25) fewest first, equal values in
//   team order.
// - FRAN_lastplayed gives -1 when nobody is listed; every caller treats -1
//   as "no player" (no proposal is made from an empty list).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "league/records.h"

// ---- Routines from above ------------------------------------------------------
struct FranchiseLifeRoutines {
  // The season injury list: a player's query value (0 the class of his
  // injury row, 1 the row, 4 the weeks byte); 11 when he has no entry.
  int (*injuryinfo)(PlayerId player, int query);
  // Money text of a salary in units of 35,000 (at most 8 characters).
  void (*formatmoney)(std::uint16_t units, char out[9]);
  // One front-end frame during long work.
  void (*pump)();
  // The 30 team numbers of a category's list (0 "PASSING", 1 "RUSHING",
  // 2 "DEF. PASSING", 3 "DEF. RUSHING"), best first.
  void (*teamranking)(int category, std::uint8_t out[LEAGUE_TEAMS]);
  // The busy overlay shown (1) or hidden (0).
  void (*busy)(int show);
  // The season-end screen's off-season item follows the stage.
  void (*offseasonstep)();
  // Replaces the current screen by the franchise year screen.
  void (*yearscreen)();
};
// Installs the table (null: none) and gives the previous one.
const FranchiseLifeRoutines* FRAN_setliferoutines(const FranchiseLifeRoutines* routines);
const FranchiseLifeRoutines* FRAN_liferoutines();
int FRAN_injuryinfo(PlayerId player, int query);
void FRAN_lifepump();

// ---- Transaction log and league news ---------------------------------------------
enum FranTransactionType : std::uint8_t {
  FRT_HOTSEAT = 0, FRT_REPLACED = 1, FRT_RETIRED = 2, FRT_RESIGNED = 3, FRT_RELEASED = 4, FRT_TRADE = 5,
  FRT_SIGNED = 6, FRT_FREE = 8,
};
inline constexpr int FRAN_LOGENTRIES = 60;
inline constexpr int FRAN_NEWSLINES = 3;
// The line width of the news whenever a franchise is started or opened.
inline constexpr int FRAN_NEWSWIDTH = 350;
inline constexpr int FRAN_HOTSEATSENTENCES = 5;
inline constexpr int FRAN_REPLACEDSENTENCES = 3;

struct Transaction {
  std::uint8_t type = FRT_FREE;
  // Hot seat and replaced: the sentence (255 drawn when formatted);
  // retired: 0 after his career, 1 a career-ending injury.
  std::uint8_t detail = 0;
  std::uint8_t otherteam = 255;  // trade: the other team
  PlayerId player = PID_EMPTY;   // the player concerned; trade: the one received
  PlayerId given = PID_EMPTY;    // trade: the one given
  std::vector<std::string> lines;  // the formatted sentence, when made
};

void FRAN_newtransactions(int linewidth);
void FRAN_freetransactions();
bool FRAN_transactions();  // whether the log exists
// 1 booked; 0 dropped (no log, a team outside 0-29, or its 60 used).
int FRAN_addtransaction(int team, const Transaction& entry);
void FRAN_clearweeklog();
int FRAN_transactioncount(int team);
int FRAN_transactiontotal();
// An entry of a team (null beyond its count).
const Transaction* FRAN_transaction(int team, int entry);
// Formats the sentence of an entry; its line count (0: none).
int FRAN_newstext(int team, int entry);
void FRAN_freenewstext(int team, int entry);
// The sentence text before it is split into lines ("" when none).
std::string FRAN_newssentence(int team, int entry);
void FRAN_newsprep();

struct LeagueNews {
  std::array<std::array<std::uint8_t, FRAN_LOGENTRIES>, LEAGUE_TEAMS> teamtype{};  // [team][type]
  std::array<std::uint16_t, LEAGUE_TEAMS> team{};
  std::array<std::uint16_t, FRAN_LOGENTRIES> type{};
  std::uint16_t total = 0;
};
void FRAN_buildnews();
void FRAN_freenews();
const LeagueNews* FRAN_news();
struct NewsItem {
  int team = -1, entry = -1;
  int line = 0;  // 1-based line of the sentence
};
// The entry holding news line n of the league (by type, team, entry), or
// of one team; false beyond the last line.
bool FRAN_newsitem(const LeagueNews& news, int n, NewsItem* out);
bool FRAN_newsitemteam(const LeagueNews& news, int team, int n, NewsItem* out);

// ---- Aging, progression, retirements, re-signing, releases ------------------------
// Loads a league team into match team block w (0 or 1), the work team the
// roster changes act on: its info, ids and records in the franchise view.
void FRAN_loadworkteam(int team, int w);
// The prospect class (0-13) of an id, or -1 for any other player.
int FRAN_prospectclass(PlayerId id);
int FRAN_yearspro(PlayerId id, const PlayerRecord& record);
int FRAN_age(PlayerId id, const PlayerRecord& record);
// The cumulative improvement (percent) of a career-curve row after k years
// pro; beyond 14 years it falls on by the row's last yearly step.
int FRAN_careercurve(int row, int years);
void FRAN_freeagentinfo(int index, PlayerRecord* record);
void FRAN_progress(PlayerId id, PlayerRecord* record, int grade);
int FRAN_retireage(int positionclass);
int FRAN_retiredecline(int positionclass);

// A set of roster slots (55 bits).
using RosterSet55 = std::array<bool, ROSTER_SLOTS>;
// Whether a record's player retires by age and decline.
bool FRAN_retiresbyage(const PlayerRecord& record);
// Empty when nobody retires.
RosterSet55 FRAN_retirelist(int team, bool* any);
int FRAN_retireplayers(int team, const RosterSet55& set);
void FRAN_retireone(int team, int w, PlayerId id);
void FRAN_cpuretire();
void FRAN_faretire();

struct ResignList {
  int team = 0;
  int avgplace = 0;
  int payroll = 0;
  bool ownsworktable = false;
  RosterSet55 expiring{};
  int expiringcount = 0;
  std::array<int, ROSTER_SLOTS> ask{};
  RosterSet55 resign{};
  int resigncount = 0;
  RosterSet55 release{};
  int releasecount = 0;
};
int FRAN_marketask(const PlayerRecord& record, int ask, int avgplace);
ResignList* FRAN_resignlist(int team);
void FRAN_freeresignlist(ResignList* list);
// Bit 0 set when the player refuses.
int FRAN_negotiate(const ResignList& list, int slot, int salary, int years);
void FRAN_applycontract(ResignList& list, int slot, int salary, int years);
void FRAN_cpuresigndecide(ResignList& list);
void FRAN_cpuresignapply(ResignList& list);
void FRAN_resignplayers(ResignList& list);
void FRAN_cpuresign();
void FRAN_releaseplayer(int team, int w, PlayerId id, bool tofreeagency);
void FRAN_releasemarked(int team, const RosterSet55& set, bool tofreeagency);

// ---- Season grades and team needs -----------------------------------------------
inline constexpr int FRAN_CLASSES = 11;
inline constexpr int FRAN_NOCLASS = 12;
inline constexpr int FRAN_CATEGORIES = 4;
inline constexpr int FRAN_CLASSSLOTS = 3;
inline constexpr int FRAN_LISTED = 10;
// Class slots of each category (12 none).
int FRAN_categoryclass(int category, int slot);
// The class statistic of a class and its played-enough minimum.
int FRAN_classstat(int positionclass);
int FRAN_classminimum(int positionclass);
bool FRAN_playedenough(PlayerId id, int positionclass);
// The weighted overall rating of a record (franchise view).
int FRAN_playerrating(const PlayerRecord& record);

void FRAN_buildgraderanges();
void FRAN_freegraderanges();
bool FRAN_graderanges();
struct GradeRange {
  bool present = false;
  std::int32_t low = 0, step = 0;
};
GradeRange FRAN_graderange(int positionclass, int column);
int FRAN_seasongrade(int team, int slot, const PlayerRecord& record);
// The grade of a player by his id and record, whoever holds him.
int FRAN_gradeof(PlayerId id, const PlayerRecord& record);
int FRAN_startercount(int positionclass);
int FRAN_startergroupcount(int group);
// Position code of starting slot i (0-23).
int FRAN_startercode(int i);
inline constexpr int FRAN_STARTERS = 24;

struct TeamNeeds {
  using Slots = std::array<std::array<std::array<std::uint8_t, FRAN_CLASSSLOTS>, FRAN_CATEGORIES>, LEAGUE_TEAMS>;
  template <typename T>
  using Lists = std::array<std::array<std::array<std::array<T, FRAN_LISTED>, FRAN_CLASSSLOTS>, FRAN_CATEGORIES>, LEAGUE_TEAMS>;
  std::array<std::array<std::uint8_t, LEAGUE_TEAMS>, FRAN_CATEGORIES> ranking{};
  Slots counts{};
  Lists<std::uint8_t> played{};
  std::array<std::array<std::array<std::int16_t, FRAN_CLASSSLOTS>, FRAN_CATEGORIES>, LEAGUE_TEAMS> averages{};
  Lists<PlayerId> players{};
  Lists<std::int16_t> ratings{};
};
// Who played enough comes from the season statistics, which are found
// through the statistics store's player maps: the work table and the year
// end build the maps when they are missing and free them again.
void FRAN_buildworktable();
void FRAN_freeworktable();
TeamNeeds* FRAN_worktable();
int FRAN_classslot(int category, int positionclass);
int FRAN_place(int team, int category);
int FRAN_avgrank(int team);
bool FRAN_rankbelow(int team, int category, int place);
bool FRAN_rankatleast(int team, int category, int place);
int FRAN_topcategory(int team, std::int16_t* bound, int places);
int FRAN_weakcategory(int team, std::int16_t* bound, int start);
int FRAN_classrank(int team, int positionclass);
int FRAN_weakslot(int team, int category);
int FRAN_lastplayed(int team, int category, int slot);
using ClassCounts = std::array<std::uint8_t, FRAN_CLASSES>;
int FRAN_needbystats(int team, const ClassCounts& counts, int minweight, int start, std::uint16_t excluded);
int FRAN_needbyquota(const ClassCounts& counts, int minweight, std::uint16_t excluded);
int FRAN_needbyorder(int team, int minweight, int start, std::int16_t* bound, std::uint16_t excluded);

// ---- Computer team roster management ------------------------------------------------
struct MatchTeam;
int FRAN_countposgroup(const MatchTeam& team, int positionclass);
// 1 when every class of the team meets its minimum.
int FRAN_rosterok(const MatchTeam& team);
// Players to release (mode 0: count plus the players beyond 55); `any`
// false when nobody was marked.
RosterSet55 FRAN_releaselist(int team, int count, int mode, bool* any);
// Swaps two slots of the team in work team w with their contracts,
// statistics, ids and positions.
void FRAN_swapcontracts(int team, int w, int a, int b);
struct LineupPlan {
  std::array<std::int16_t, 79> chosen{};  // roster index per entry, -1 none; 0-23 the starting slots
  std::array<PlayerId, ROSTER_SLOTS> order{};
  int size = 0;
  std::array<std::uint8_t, FRAN_STARTERS> codes{};  // 25 none
  std::array<std::int16_t, FRAN_STARTERS> ratings{};
};
LineupPlan FRAN_lineupplan(int team);
void FRAN_cpulineup(int team);
void FRAN_cpurosterfix();
void FRAN_cpuweekly();
void FRAN_cpunewseason();

// ---- Year end and new season -------------------------------------------------------
void FRAN_nextyear();
void FRAN_yearend();
// False when no schedule could be made (the stage stays at the new season).
bool FRAN_newseason();

// ---- Trades and rated lists ---------------------------------------------------------
enum TradeState : std::uint8_t {
  TRADE_FREE = 0, TRADE_OPEN = 1, TRADE_CHOSEN = 2, TRADE_NOTCHOSEN = 3, TRADE_FINAL = 4, TRADE_WITHDRAWN = 5,
  TRADE_DONE = 8,
};
inline constexpr int FRAN_PROPOSALS = 200;
// A proposal: team a gives the player at index aindex of its work-table
// list (category y, slot yslot) for b's player at index bindex of b's list
// (category x, slot xslot). a is weak in x, b weak in y.
struct TradeProposal {
  std::uint8_t state = TRADE_FREE;
  std::uint8_t a = 0, agroup = 0, x = 0, xslot = 0, aindex = 0;
  std::uint8_t b = 0, bgroup = 0, y = 0, yslot = 0, bindex = 0;
};
struct TradeProposals {
  bool ownsworktable = false;
  std::array<TradeProposal, FRAN_PROPOSALS> proposals{};
  std::array<int, LEAGUE_TEAMS> payroll{};
};
void FRAN_proposetrades();
void FRAN_endtrades();
TradeProposals* FRAN_tradeproposals();
void FRAN_tradestep();
void FRAN_propose(int team, int weak, int strong);
void FRAN_resolveproposer(int team);
void FRAN_resolvepartner(int team);
void FRAN_resolvefinal(int team);
// The players a proposal moves (PID_EMPTY when its indexes are out of the
// work table's lists).
PlayerId FRAN_tradegiven(const TradeProposal& p);
PlayerId FRAN_tradereceived(const TradeProposal& p);
int FRAN_tradevalid(const TradeProposal& p);
void FRAN_accepttrade(TradeProposal& p);
// Books a trade in both teams' news, each from its own side: team `a` got
// `got` for `gave`, team `b` the other way round.
void FRAN_booktrade(int a, PlayerId got, PlayerId gave, int b);
int FRAN_isproposed(int team, int state);
void FRAN_setbyte(std::uint8_t* address, std::uint8_t value);
int FRAN_usertrade(int team, PlayerId wanted, PlayerId offered);
void FRAN_tradeplayers(int teama, int wa, int slota, int teamb, int wb, int slotb);
int FRAN_pastdeadline();

// A rated list: items (indexes into the records, or prospect ids) and
// their values, highest first.
struct RatedList {
  std::vector<int> items;
  std::vector<std::int32_t> values;
};
// kind 0 filters by position code (255 all), 1 by position group (18 all),
// 2 by position class (12 all); column 255 is the overall rating, made the
// class-weighted rating with `weighted`.
RatedList FRAN_ratinglist(std::span<const PlayerRecord> records, const std::vector<bool>* excluded, int column,
                          int filter, int kind, bool weighted);
RatedList FRAN_draftlist(int seasons, const std::vector<bool>* drafted, int column, int filter, int kind,
                         bool weighted);
