// The franchise draft: the order the 30 teams pick in, the state of one
// draft, the computer teams' room before it, their picks, the booking and
// signing of picks, and the prospects nobody took going to free agency.
// The draft screens drive it: FRAN_cpudraftneeds, FRAN_startdraft; per
// round, in draft order, FRAN_draftpick for computer teams and
// FRAN_recordpick for the user's choice; FRAN_cpudraft; FRAN_enddraft.
//
// Settled here:
// - The draft takes class n - 1 after n completed seasons; with no
//   completed season (or more than 14) there is no class and no prospect.
// - The state is native and in memory only (a draft runs to its end once
//   started). The draft order is a value inside it, not a separate block.
// - The first round's quota search (the gate on an unsettled count) is
//   always tried, as it is for picks 2 and 3.
// - The order ends with the playoff teams by the round they lost, worst
//   first within a round, the runner-up and then the champion, who picks
//   last. A team named twice by the playoff games, or a week without its
//   games, changes nothing: every team stands in the order exactly once.
// - A pick is booked only for a team 0-29, a prospect index 0-204 not yet
//   taken and a team with fewer than four picks; FRAN_recordpick answers
//   0 otherwise and changes nothing.
#pragma once

#include <array>
#include <cstdint>

#include "league/franchiselife.h"
#include "league/records.h"

inline constexpr int FRAN_CLASSPROSPECTS = 205;
inline constexpr int FRAN_DRAFTROUNDS = 4;

struct DraftState {
  bool ownsworktable = false;
  int draftclass = -1;  // 0-13, -1 none
  // How each prospect was chosen (the need kind, 4 the fallback by quota).
  std::array<std::uint8_t, FRAN_CLASSPROSPECTS> pickkind{};
  std::array<bool, FRAN_CLASSPROSPECTS> drafted{};
  ClassCounts left{};  // prospects not yet taken per position class
  std::array<std::uint8_t, LEAGUE_TEAMS> order{};
  std::array<std::uint8_t, LEAGUE_TEAMS> rostersize{};
  std::array<ClassCounts, LEAGUE_TEAMS> counts{};
  std::array<std::array<PlayerId, FRAN_DRAFTROUNDS>, LEAGUE_TEAMS> picks{};
  std::array<std::uint8_t, LEAGUE_TEAMS> pickcount{};
  std::array<std::uint16_t, LEAGUE_TEAMS> needfilled{};
  std::array<std::int16_t, LEAGUE_TEAMS> bound{};
  std::array<std::int32_t, LEAGUE_TEAMS> payroll{};
};

// A team's players in slot order in the franchise view (their records with
// the contract fields), and how many there are.
struct FranTeamView {
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  std::array<PlayerRecord, ROSTER_SLOTS> recs{};
  int size = 0;
};
FranTeamView FRAN_teamview(int team);

// The 30 teams in picking order.
std::array<std::uint8_t, LEAGUE_TEAMS> FRAN_draftorder();
// The first prospect id of the current draft's class, or -1.
int FRAN_draftbase();

// Before the draft (limit 51, four release candidates) and before free
// agency (52, three): every computer team with more players than the limit
// or less cap room than FRAN_growsalary(85) releases marked players to free
// agency, with a released transaction each, until it is within both.
void FRAN_cpumakeroom(int limit, int candidates);
void FRAN_cpudraftneeds();

DraftState* FRAN_startdraft();
DraftState* FRAN_draftstate();
void FRAN_enddraft();

// The need behind pick number p (1-4): the position class (12 none: best
// available) and the kind (0 statistics, 1 quota, 2 category order, 3 best
// available) into *kind.
int FRAN_draftneed(int team, int pick, int* kind);
// The check of need kinds 2 and 3 against the team-needs work table for a
// player of weighted rating `value`: 0 he qualifies, 1 he does not, 2 the
// search ends with nobody. Other kinds always qualify.
int FRAN_needcheck(int team, const PlayerRecord& record, int value, int kind, std::uint16_t needfilled);
// The first qualifying prospect index of a class (12 all) for a need kind
// in a round, or -1.
int FRAN_pickprospect(int team, int positionclass, int kind, int round);
// The computer's pick for a team in round 0-3 (booked): its index or -1.
int FRAN_draftpick(int round, int team);
// 1 booked, 0 refused.
int FRAN_recordpick(int team, int index, int round);
// Signs a player onto the team in work team w with a grade of 31; 1 done.
int FRAN_signdraftee(int team, int w, PlayerId id, int salary, int years);
// After the last pick: the computer teams' picks are signed and every
// prospect still free joins the free-agent list, the weakest first.
void FRAN_cpudraft();
