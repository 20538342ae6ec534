// The live match options the settings block sets, back to their start for
// tests: injuries off, the penalty levels, the player lock, fatigue and
// commentary on, full commentary volume, the normal pass mode.
#pragma once

#include "audio/speech.h"
#include "sim/fatigue.h"
#include "sim/flow.h"
#include "sim/injury.h"
#include "sim/overlay.h"
#include "sim/penalty.h"

inline void OPTIONS_reset() {
  INJ_disable();
  PEN_resetall();
  UCTL_setplayerlock(0);
  commentarysettings = CommentarySettings{};
  fatigueon = 1;
  passmode = 0;
}
