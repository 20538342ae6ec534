// Stand-in: the league model's season record and statistics store (not
// built yet): the league team lists, the player-to-team maps, the league
// slot of a team, the statistics mode, the week's schedule and the calls
// that move a player's season statistics with him.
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

// Statistics mode: 0 single game, 1 season, 2 tournament, 3 nothing
// attached (the stand-in's start), 4 fantasy season.
extern std::uint16_t statmode;
int STAT_mode();
// The league slot of a team: its place in the tournament list in mode 2,
// else in the league list; a custom team maps to itself; 0 when absent.
int STAT_leagueslot(int team);
// The team at a league slot of the list STAT_leagueslot reads, 0xFFFF when
// the slot is beyond it.
int STAT_slotteam(int slot);

// The player-to-team maps. Building returns 1; the stand-in maps nobody
// (team and slot 255).
int STAT_buildplayermap();
void STAT_freeplayermap();
int STAT_hasplayermap();
std::uint8_t STAT_playerteam(PlayerId id);
std::uint8_t STAT_playerslot(PlayerId id);

// Season statistics following players; the stand-in counts the calls.
void STAT_moveplayer(int a, int b, int byid);
void STAT_transferplayer(PlayerId player, int team, int slot);
void STAT_resetslot(int team, int slot, int position);
int STATSEAM_calls();

// The season record: whether a season is in progress (magic 0xA55A), its
// week, and a scheduled game {home, away, home score, away score, flags
// (low nibble the state), user-game flag}.
struct ScheduleGame {
  std::uint8_t home = 255, away = 255, homescore = 0, awayscore = 0, flags = 0, usergame = 0;
};
extern std::uint16_t seasonmagic;
extern std::uint8_t seasonweek;
ScheduleGame* SEAS_game(int week, int slot);

// Tests: the lists, mode, maps and season back to their start.
void STATSEAM_reset();
