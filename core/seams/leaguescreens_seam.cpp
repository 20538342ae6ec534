#include "core/seams/leaguescreens_seam.h"


namespace {
ScreenDesc uniformscreen{};
}

ScreenDesc* const REDIT_uniformscreen = &uniformscreen;


std::uint8_t tournround = 0;
std::uint8_t TOURN_resumeflags[2] = {0, 0};
namespace {
int rapplycalls = 0;
}
int FANT_bracketgame(int, int, std::uint8_t*) { return 0; }
int FANT_weekcount() { return -1; }
void RAPPLY_season(int, int) { rapplycalls++; }
int RECSEAM_rapplycalls() { return rapplycalls; }
int TOURN_round() { return tournround; }
void RECSEAM_reset() {
  tournround = 0;
  TOURN_resumeflags[0] = TOURN_resumeflags[1] = 0;
  rapplycalls = 0;
}
