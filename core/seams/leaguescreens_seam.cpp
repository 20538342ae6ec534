#include "core/seams/leaguescreens_seam.h"

#include "core/shelllog.h"

namespace {
ScreenDesc uniformscreen{};
}

ScreenDesc* const REDIT_uniformscreen = &uniformscreen;

void CTEAM_startup() { SHELL_step("CTEAM_startup"); }
void CTEAM_shutdown() { SHELL_step("CTEAM_shutdown"); }

namespace {
int penaltyopens = 0;
}
EventCode RECSCR_penaltylevels(int) {
  penaltyopens++;
  return EV_NONE;
}
int RECSEAM_penaltyopens() { return penaltyopens; }

namespace {
int rapplycalls = 0;
}
void RAPPLY_season(int, int) { rapplycalls++; }
int RECSEAM_rapplycalls() { return rapplycalls; }
void RECSEAM_reset() {
  rapplycalls = 0;
  penaltyopens = 0;
}
