// Stand-in: the league model's season record (not built yet): the league
// team lists and the week's schedule.
#pragma once

#include <cstdint>

#include "league/records.h"

// The current league's team list: a count, then the team numbers in league
// order (30 league teams at start-up).
struct LeagueTeams {
  std::uint16_t count = 0;
  std::uint16_t teams[31] = {};
};
extern LeagueTeams leagueteams;
// The tournament's 16 team numbers.
extern std::uint16_t tournteams[16];

// The statistics mode, league slots, player maps and the season
// statistics that follow players live in league/statstore.h.

// The season record: whether a season is in progress (magic 0xA55A), its
// week, and a scheduled game {home, away, home score, away score, flags
// (low nibble the state), user-game flag}.
struct ScheduleGame {
  std::uint8_t home = 255, away = 255, homescore = 0, awayscore = 0, flags = 0, usergame = 0;
};
extern std::uint16_t seasonmagic;
extern std::uint8_t seasonweek;
ScheduleGame* SEAS_game(int week, int slot);

// Tests: the lists and season back to their start (the statistics store
// too).
void STATSEAM_reset();
