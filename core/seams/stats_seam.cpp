#include "core/seams/stats_seam.h"

#include "core/seams/cteam_seam.h"

namespace {

LeagueTeams startlist() {
  LeagueTeams l;
  l.count = LEAGUE_TEAMS;
  for (int i = 0; i < LEAGUE_TEAMS; i++) l.teams[i] = static_cast<std::uint16_t>(i);
  return l;
}

bool mapped = false;
int calls = 0;
ScheduleGame schedule[22][15];

bool tourneylist() { return statmode == 2; }

}  // namespace

LeagueTeams leagueteams = startlist();
std::uint16_t tournteams[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
std::uint16_t statmode = 3;
std::uint16_t seasonmagic = 0;
std::uint8_t seasonweek = 0;

int STAT_mode() { return statmode; }

int STAT_leagueslot(int team) {
  if (CTEAM_iscustom(team)) return team;
  if (tourneylist()) {
    for (int i = 0; i < 16; i++)
      if ((tournteams[i] & 0xFF) == team) return i;
    return 0;
  }
  for (int i = 0; i < leagueteams.count && i < 31; i++)
    if ((leagueteams.teams[i] & 0xFF) == team) return i;
  return 0;
}

int STAT_slotteam(int slot) {
  if (tourneylist()) return slot >= 0 && slot < 16 ? tournteams[slot] & 0xFF : 0xFFFF;
  return slot >= 0 && slot < leagueteams.count && slot < 31 ? leagueteams.teams[slot] & 0xFF : 0xFFFF;
}

int STAT_buildplayermap() {
  mapped = true;
  return 1;
}
void STAT_freeplayermap() { mapped = false; }
int STAT_hasplayermap() { return mapped ? 1 : 0; }
std::uint8_t STAT_playerteam(PlayerId) { return 255; }
std::uint8_t STAT_playerslot(PlayerId) { return 255; }

void STAT_moveplayer(int, int, int) { calls++; }
void STAT_transferplayer(PlayerId, int, int) { calls++; }
void STAT_resetslot(int, int, int) { calls++; }
int STATSEAM_calls() { return calls; }

ScheduleGame* SEAS_game(int week, int slot) {
  return week >= 0 && week < 22 && slot >= 0 && slot < 15 ? &schedule[week][slot] : nullptr;
}

void STATSEAM_reset() {
  leagueteams = startlist();
  for (int i = 0; i < 16; i++) tournteams[i] = static_cast<std::uint16_t>(i);
  statmode = 3;
  mapped = false;
  calls = 0;
  seasonmagic = 0;
  seasonweek = 0;
  for (auto& week : schedule)
    for (ScheduleGame& g : week) g = ScheduleGame{};
}
