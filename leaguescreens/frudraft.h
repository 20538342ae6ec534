// The franchise team's side of the annual draft: the draft clock that
// walks the draft order round by round, the round text of the header, and
// the set of the team's picks signed after the draft, from which the
// unsigned picks are released.
//
// Settled here:
// - The clock is a round (0-3; 4 the draft over; FRUI_DRAFTIDLE not
//   started) and a pick within the round (0-29) of the draft order.
// - A draftee's index within his class is its id less the class's first
//   id; an id outside the draft's class has none, and releasing it touches
//   nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "league/franchisedraft.h"
#include "league/records.h"

inline constexpr int FRUI_DRAFTIDLE = 255;
struct FruiDraftClock {
  int round = FRUI_DRAFTIDLE;
  int pick = FRUI_DRAFTIDLE;
};
bool FRUI_draftover(const FruiDraftClock& clock);
// The next pick: after pick 29 the first pick of the next round; with
// `skipteam` 0-29 the picks of that team are passed over as well.
FruiDraftClock FRUI_draftadvance(FruiDraftClock clock, const std::array<std::uint8_t, LEAGUE_TEAMS>& order,
                                 int skipteam);
// "1/4" .. "4/4", "-/-" once over.
std::string FRUI_draftroundtext(const FruiDraftClock& clock);
// The team on the clock (255 when over or not started).
int FRUI_draftteam(const FruiDraftClock& clock, const std::array<std::uint8_t, LEAGUE_TEAMS>& order);

// A draftee's index within the draft's class, -1 for another id.
int FRUI_classindex(PlayerId id, int draftclass);

// The franchise team's signed picks, one bit per pick made.
using FruiSignedPicks = std::array<bool, FRAN_DRAFTROUNDS>;
// Sets or clears the bit of the team's pick with this id (a pick not made
// by the team changes nothing).
void FRUI_setpicksigned(const DraftState& draft, int team, PlayerId id, bool signedpick, FruiSignedPicks& set);
int FRUI_unsignedpicks(const DraftState& draft, int team, const FruiSignedPicks& set);
// Clears the drafted bit of every unsigned pick of the team: they go back
// to the class and never join the team.
void FRUI_releaseunsignedpicks(DraftState& draft, int team, const FruiSignedPicks& set);

// ---- The draft board's machine --------------------------------------------------
// What one tick of the draft board does.
enum FruiDraftAction : int {
  FRUI_DRAFTWAIT,    // the franchise team is on the clock: wait for its pick
  FRUI_DRAFTPASS,    // advancing to the end: the franchise team's pick is passed over
  FRUI_DRAFTCPU,     // a computer team picks
  FRUI_DRAFTFINISH,  // over, advancing to the end: the draft is closed
  FRUI_DRAFTENDED,   // over while the user watches: the end box, then wait
  FRUI_DRAFTIDLING,  // busy, or already told: nothing
};
// `told`: the end box was shown already.
FruiDraftAction FRUI_drafttick(const FruiDraftClock& clock, const std::array<std::uint8_t, LEAGUE_TEAMS>& order,
                               int userteam, bool advancetoend, bool busy, bool told);
// The user may pick: the draft is running, the franchise team is on the
// clock and somebody is left to pick.
bool FRUI_draftcanpick(const FruiDraftClock& clock, const std::array<std::uint8_t, LEAGUE_TEAMS>& order,
                       int userteam, bool listempty);
// "DRAFT ~A ~B?" with the name and the position abbreviation, at most
// `limit` characters.
std::string FRUI_draftquestion(const char* name, const char* position, std::size_t limit);
// The clock after the end box: on the franchise team's slot of the last
// round, shown as over.
FruiDraftClock FRUI_draftendclock(const std::array<std::uint8_t, LEAGUE_TEAMS>& order, int userteam);
