// The match-flow modules a between-plays test touches, put back to a fresh
// program's: the match state routine's words, the weather, the scoring
// summary, the intro, the frame-rate notice and the presentation and snap
// stand-ins. (Saved-game tests reset more: tests/support/match_reset.h.)
#pragma once

#include "core/seams/matchpresent_seam.h"
#include "sim/seams/snap_seam.h"
#include "match/framerate.h"
#include "match/game.h"
#include "match/intro.h"
#include "match/scoresummary.h"
#include "match/weather.h"

namespace matchflowtest {

inline void resetflow() {
  GAME_resetmatch();
  GAME_weatherreset();
  GAME_summaryreset();
  GAME_introreset();
  FRATE_resetall();
  PRESENTSEAM_reset();
  SNAPSEAM_reset();
}

}  // namespace matchflowtest
