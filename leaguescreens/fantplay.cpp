/*
 * Moves a fantasy game between the season record and the game's shared state. FANT_useteams
 * attaches the fantasy rosters, statistics and injuries, and FANT_reset undoes that.
 * FANT_startgame turns a bracket slot into the match globals and flags the game; FANT_resume later
 * takes the game in play, clears the flag if the match was abandoned, or else scores it and builds
 * the next bracket once the week is done.
 */
#include "leaguescreens/fantplay.h"

#include "core/gamemode.h"
#include "core/random.h"
#include "core/playstate.h"
#include "league/fantrecord.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"
#include "sim/injury.h"

int FANT_viewedteam = 0;

namespace {
// Every fantasy game is played in this stadium.
constexpr int kFantStadium = 33;

}  // namespace

void FANT_useteams() {
  FANT_setorder();
  ROSTER_attachchunks(1, SEAS_storeslot());
  STAT_attach(4);
  INJ_loadseasonlist();
  // Stays at participant 0 when no human is found.
  int first = 0;
  for (int i = 0; i < fantasyrec.count && i < FANT_MAXPARTICIPANTS; i++)
    if (fantasyrec.human[static_cast<std::size_t>(i)]) {
      first = i;
      break;
    }
  FANT_viewedteam = fantasyrec.teams[static_cast<std::size_t>(first)];
}

void FANT_reset() {
  STAT_detach();
  ROSTER_attachchunks(0, SEAS_storeslot());
  INJ_saveseasonlist();
  FANT_allteams();
}

bool FANT_startgame(int slot) {
  ScheduleGame* g = FANT_bracketgame(fantasyrec.week, slot);
  if (!g || g->home >= fantasyrec.count || g->away >= fantasyrec.count) return false;
  g->flags = 1;
  gameteams[0] = leagueteams.teams[g->away];
  gameteams[1] = leagueteams.teams[g->home];
  TeamInfo info{};
  ROSTER_getteaminfo(gameteams[1], &info);
  matchweather = WEATHER_FAIR;
  matchnight = 0;
  matchstadium = kFantStadium;
  const int week = fantasyrec.week;
  // The home team's chances count. Rain needs week 3 or later and snow week 6; snow replaces rain,
  // while wind is drawn only if the weather is still fair.
  if (week > 2 && SYS_randrange(255) < info.rainchance) matchweather = WEATHER_RAIN;
  if (week > 5 && SYS_randrange(255) < info.snowchance) matchweather = WEATHER_SNOW;
  if (matchweather == WEATHER_FAIR && SYS_randrange(255) < info.windchance) matchweather = WEATHER_WIND;
  FE_gamemode = FEMODE_FANTASY;
  return true;
}

void FANT_resume() {
  ScheduleGame* g = FANT_gameinplay();
  if (!g) return;
  if (period == PERIOD_ABANDONED) {
    g->flags = 0;
    return;
  }
  FANT_scoregame(*g, matchteams[0].score & 0xFF, matchteams[1].score & 0xFF, true);
  STAT_postgame();
  INJ_recordgameinjuries();
  if (FANT_weekdone()) FANT_buildbracket();
}
