// The fantasy season's screens, once the draft is done: the hub
// FANTASYmain menu, the fantasy week screen (browse the weeks, mark games
// to play on the field, play or simulate the week, reset the season after
// the final) and the fantasy roster viewer. The week and roster rules are
// the FANTUI_ functions below, over the fantasy record; the screens draw
// their rows as text lines.
//
// Settled here:
// - The week screen asks its questions, shows the busy overlay, runs its
//   front-end frames and starts a marked game on the field through the
//   play-week routines the front end installs for the season's week
//   screen (PLAYWEEK_routines): one table serves both week screens.
// - A game the quick simulation refuses (reported there) is settled as a
//   scoreless one, so that the week can still end.
// - The roster viewer shows the viewed team's filled slots in slot order,
//   16 rows at a time, with one rating column that LEFT and RIGHT step
//   through; its card shows jersey, weight, height, years pro, name and
//   position as texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "league/records.h"
#include "ui/screen.h"

// The hub's menu: item of the front end's screen package.
inline constexpr std::uint16_t FANTUI_MAINITEM = 5272;  // 7 rows

extern ScreenDesc FANTASYmain, FANTASYplayweek, FANTASYviewroster;

// ---- The week screen's rules ----------------------------------------------------
// "FINALS", "SEMI-FINALS", "QUARTER FINALS" or "ROUND n" by the number of
// games of the week and the participant count.
std::string FANTUI_weektitle(int week);
// "SCORE" for a week before the current one and for the final once it is
// over, else a single blank.
const char* FANTUI_scoreheading(int shown);
// The text of column 0-14 of game `slot` of week `shown` (14, the marker
// column, is "*" for a marked unplayed game of the current week).
std::string FANTUI_weekcell(int shown, int slot, int column);
// SELECT on a game of the current week: toggles its mark when unplayed.
bool FANTUI_togglegame(int shown, int slot);
// The week's unfinished games and, among them, the marked ones.
struct FantWeekCount {
  int unfinished = 0, marked = 0, firstmarked = -1;
};
FantWeekCount FANTUI_countweek(int week);
// Games of the current week started on the field and never recorded go
// back to unplayed.
void FANTUI_clearstarted();
// Simulates every unfinished game of the current week in slot order (the
// standings count the regular-season weeks only) and ends the week.
void FANTUI_simulateweek();
// Whether the season is over: the current week is the final's and its game
// is final.
bool FANTUI_seasonover();
// A new schedule for the same participants and rosters: week 0, seeding
// in participant order, the statistics and season injuries cleared.
void FANTUI_resetseason();

// ---- The roster viewer's rules -----------------------------------------------------
// The next (+1) or previous (-1) team of the league team list from the
// viewed team, wrapping at the participant count.
int FANTUI_cycleteam(int viewed, int direction);
// The fantasy team id the roster viewer shows: the viewed team in the
// season, the team of the viewed participant during the draft (-1 for a
// participant number out of range).
int FANTUI_viewedfantasyteam();
// The ids of the filled slots of a team's roster, in slot order (none for
// a negative team).
std::vector<PlayerId> FANTUI_rosterids(int team);

// Pushes the hub; pushes the roster viewer.
EventCode FANT_pushmainmenu(ScreenItem* item = nullptr);
EventCode FANT_pushroster(ScreenItem* item = nullptr);
