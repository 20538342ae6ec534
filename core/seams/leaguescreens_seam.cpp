#include "core/seams/leaguescreens_seam.h"


namespace {
int rapplycalls = 0;
}
void RAPPLY_season(int, int) { rapplycalls++; }
int RECSEAM_rapplycalls() { return rapplycalls; }
void RECSEAM_reset() {
  rapplycalls = 0;
}
