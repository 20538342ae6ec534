// The season context of a match: while a season, tournament or fantasy
// game is played on the field, the week, the franchise's season count, the
// other games of the week (for the scores ticker), each team's games
// played and each player's season statistics record. Taken from the season
// when the match starts (GAME_start) and dropped when it ends (GAME_end).
//
// Settled choices:
// - The week's games are a copy: the scoreboard reveals them, the season
//   itself is not changed here.
// - SEAS_gamesplayed and SEAS_playerstatrec answer nothing (0, null) for a
//   match team that is not in the league list: league slot 0 of the
//   statistics store would be another team's.
#pragma once

#include <array>
#include <cstdint>

#include "league/season.h"
#include "league/statblock.h"

void SEAS_loadweekgames();
// Whether the match is a season game (the week's games are held).
bool SEAS_seasongame();
void SEAS_freeweekgames();
int SEAS_gameweek();
// The franchise's completed seasons, 255 without a franchise.
int SEAS_seasoncount();
// The copy of the week's 15 games, null outside season games.
std::array<ScheduleGame, SEAS_SLOTS>* SEAS_weekgames();
int SEAS_gamesplayed(int team);
const PlayerStatRecord* SEAS_playerstatrec(int team, int slot);

// Tests: back to no match.
void SEASGAME_reset();
