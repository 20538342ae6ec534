// Puts the match in a season game: a season from the template at `week`,
// the front end's season mode and the match's season context taken as
// the match's start takes it. `seasons` >= 0 pretends a franchise with
// that many completed seasons.
#pragma once

#include "core/gamemain.h"
#include "core/gamemode.h"
#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "league/season.h"
#include "league/seasongame.h"

inline void SEASONCTX_start(int week, int seasons = -1) {
  SEAS_reset();
  SEASGAME_reset();
  if (quarterlength == 0) quarterlength = 60;
  SEAS_templateseason(0);
  seasonrec.week = static_cast<std::uint8_t>(week);
  FE_gamemode = FEMODE_SEASON;
  FRANTEST_use(seasons >= 0);
  if (seasons >= 0) leaguerec()[3] = static_cast<std::uint8_t>(seasons);
  SEAS_loadweekgames();
}

// Back to no season and no match context.
inline void SEASONCTX_end() {
  SEASGAME_reset();
  SEAS_reset();
  FRANTEST_use(false);
  FE_gamemode = FEMODE_PLAIN;
}
