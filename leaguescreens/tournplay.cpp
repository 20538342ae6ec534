/*
 * Wraps a tournament match: one function sets up teams, weather and mode from the bracket, the
 * other enters the score and statistics afterwards. The current game number, stored at the start,
 * links the two.
 */
#include "leaguescreens/tournplay.h"

#include "core/gamemode.h"
#include "core/random.h"
#include "core/playstate.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/season.h"
#include "league/statstore.h"
#include "league/tournrecord.h"

bool TOURN_playgame(int game) {
  const TourneyGame* g = TOURN_game(game);
  // Tested before anything is written, so a refusal leaves the state unchanged.
  if (!g || g->visitors >= tourneyrec.clubs || g->home >= tourneyrec.clubs) return false;
  tourneyrec.current = static_cast<std::uint8_t>(game);
  const int slot = SEAS_storeslot();
  if (slot >= 0) SEAS_save(slot);
  STAT_release();
  gameteams[0] = tourneyrec.entries[g->visitors].team;
  gameteams[1] = tourneyrec.entries[g->home].team;
  TeamInfo info{};
  ROSTER_getteaminfo(gameteams[1], &info);
  matchweather = WEATHER_FAIR;
  matchnight = SYS_randrange(5) == 0 ? 1 : 0;
  // The order sets the priority: snow replaces rain, and wind is drawn only if the weather is
  // still fair.
  if (SYS_randrange(255) < info.rainchance) matchweather = WEATHER_RAIN;
  if (SYS_randrange(255) < info.snowchance) matchweather = WEATHER_SNOW;
  if (matchweather == WEATHER_FAIR && SYS_randrange(255) < info.windchance) matchweather = WEATHER_WIND;
  matchstadium = info.stadium;
  FE_gamemode = FEMODE_TOURNAMENT;
  return true;
}

void TOURN_recordresult() {
  if (!SEAS_intourney()) return;  // a tournament game without a tournament records nothing
  const bool quit = period == PERIOD_ABANDONED;
  // Side 1 is the home team, as set up in TOURN_playgame. An abandoned match is still entered, but
  // its statistics are not posted.
  TOURN_enterresult(quit, matchteams[1].score & 0xFF, matchteams[0].score & 0xFF);
  STAT_attach(2);
  if (!quit) STAT_postgame();
  const SeasonRoutines& r = SEAS_routines();
  for (int i = 0; i < 4; i++)
    if (r.pump) r.pump();
}
