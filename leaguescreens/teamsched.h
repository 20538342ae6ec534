// The team schedule screen "TEAMschedule": one league team's regular
// season week by week (the opponent and his current record, home or away,
// the result or the date and kick-off time), the team's own record and
// the combined record of the opponents it has met in final games. LEFT
// and RIGHT step through the 30 league positions.
//
// Settled choices:
// - A game in a state other than final or unplayed (being played, settled
//   but not final) shows a blank result and score: a cell never keeps the
//   text another row left in it.
// - The grid is item TEAMSCHED_ITEM of the front end's screen package: 8
//   rows of 10 columns (column c's cells c x 8 + 1 on, row markers 21 on),
//   the team's record texts 81-83, the opponents' 84-86 and the team's
//   name 87, shown in place of its logo.
// - The viewed team is kept between visits modulo 30 (the remembered team
//   the season's team screens share).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "league/schedgame.h"
#include "ui/screen.h"

inline constexpr std::uint16_t TEAMSCHED_ITEM = 3808;
inline constexpr int TEAMSCHED_ROWS = 8;
inline constexpr int TEAMSCHED_COLUMNS = 10;

struct SchedEntry {
  ScheduleGame game{};
  int week = 0;
  int slot = 0;     // the game's slot within its week; -1 for a bye
  bool bye = false;
};

struct SchedRecords {
  int wins = 0, losses = 0, ties = 0;           // the team's own (its standings)
  int oppwins = 0, opplosses = 0, oppties = 0;  // the opponents' of its final games
};

// The team's games of weeks 0-16 in week order; a week without a game of
// the team gives a bye entry (flags 9, both teams the team itself).
std::vector<SchedEntry> SEASUI_schedulelist(int team);
// The own record and the opponents' combined record over final games.
SchedRecords SEASUI_schedulerecords(int team, const std::vector<SchedEntry>& list);
// The text of a cell (columns as the screen shows them: 0 week, 1 site,
// 2 opponent, 3-5 his wins, losses, ties, 6 result or date, 7 score or
// kick-off, 8 and 9 separators); blank past the list.
std::string SEASUI_schedcell(const std::vector<SchedEntry>& list, int team, int row, int column);

extern ScreenDesc TEAMschedule;
ScreenDesc* SEASUI_schedulescreen();

// The remembered team of the season's team screens (a league position,
// kept modulo 30).
int SEASUI_rememberedteam();
void SEASUI_setrememberedteam(int team);

// The screen's state, for tests.
int SEASUI_scheduleteam();
const std::vector<SchedEntry>& SEASUI_scheduleshown();
