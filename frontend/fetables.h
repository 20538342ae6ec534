// The front end's fixed tables: the historic record of
// every roster-file team below the hidden teams (the match loading
// picture's texts in an exhibition), and the picture of each team that the
// match loading picture shows. The code tables of the hidden teams and of
// the eight locked stadiums live with the code list (frontend/codes.h),
// scrambled with its one mask.
//
// All names and numbers here are the project's own.
#pragma once

#include <cstdint>

#include "league/stadiumtable.h"

// The 40 stadiums: league/stadiumtable.h.

// One team's historic season: 14 bytes per team below 94.
//   0 year - 1900, 1 wins, 2 losses, 3 ties, 4 points scored per game,
//   5 points allowed per game, 6-13 four u16 per-game averages (passing
//   yards, rushing yards, yards allowed passing, yards allowed rushing).
inline constexpr int FE_HISTORICTEAMS = 94;
inline constexpr int FE_HISTORICBYTES = 14;
// The 14 bytes of a team below 94, or null.
const std::uint8_t* FE_historicrow(int team);

struct HistoricSeason {
  int year, wins, losses, ties, scored, allowed;
  int averages[4];
};
// The entry of a team below 94; false for any other team.
bool FE_historicseason(int team, HistoricSeason* out);

// The entry of helmets.dat that holds a team's large picture for the match
// loading picture; a custom team takes the entry after the roster-file
// teams.
inline constexpr int FE_TEAMPICTUREFIRST = 10;
inline constexpr int FE_TEAMPICTURES = 127;  // 126 roster-file teams and the custom one
int FE_teampicture(int team);
