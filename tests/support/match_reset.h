// The match values a saved-game or saved-replay test sets, put back to a
// fresh program's: the snapshot's own state, the team blocks, depth
// charts, play state, weather, between-plays state and the match words
// the record carries.
#pragma once

#include <cstring>

#include "core/appstate.h"
#include "core/gamemain.h"
#include "core/gamemode.h"
#include "core/seams/simplay_seam.h"
#include "frontend/femain.h"
#include "league/depth.h"
#include "league/roster.h"
#include "match/betweenplays.h"
#include "match/game.h"
#include "match/savedgame.h"
#include "match/weather.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/motion.h"
#include "sim/vocab.h"

namespace matchtest {

inline void resetmatch() {
  SVGM_reset();
  MATCHTEAM_reset();
  DEPTH_reset();
  SIM_resetplaystate();
  GAME_weatherreset();
  GAME_resetbetweenplays();
  winddirection = windstrength = 0;
  clocktick = 0;
  linetogain = 0;
  quarterlength = 0;
  matchstadium = 0;
  matchweather = 0;
  playflags = 0;
  gameteams[0] = gameteams[1] = 0;
  std::memset(matchcontrollers, 0xFF, sizeof matchcontrollers);
  std::memset(controllerteam, 0, sizeof controllerteam);
  matchrestoring = 0;
  appmode.current = nullptr;
}

}  // namespace matchtest
