/*
 * Holds the league and tournament team lists and a schedule of 22 weeks by 15 games, with one
 * reset for all.
 */
#include "core/seams/stats_seam.h"

#include "league/statstore.h"

namespace {

LeagueTeams startlist() {
  LeagueTeams l;
  l.count = LEAGUE_TEAMS;
  for (int i = 0; i < LEAGUE_TEAMS; i++) l.teams[i] = static_cast<std::uint16_t>(i);
  return l;
}

ScheduleGame schedule[22][15];

}  // namespace

LeagueTeams leagueteams = startlist();
std::uint16_t tournteams[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
std::uint16_t seasonmagic = 0;
std::uint8_t seasonweek = 0;

ScheduleGame* SEAS_game(int week, int slot) {
  // Week 22 or slot 15 gives null. Otherwise the pointer leads into the schedule itself, so writes
  // through it change the stored game.
  return week >= 0 && week < 22 && slot >= 0 && slot < 15 ? &schedule[week][slot] : nullptr;
}

void STATSEAM_reset() {
  leagueteams = startlist();
  for (int i = 0; i < 16; i++) tournteams[i] = static_cast<std::uint16_t>(i);
  STAT_reset();
  seasonmagic = 0;
  seasonweek = 0;
  for (auto& week : schedule)
    for (ScheduleGame& g : week) g = ScheduleGame{};
}
