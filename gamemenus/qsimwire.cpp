#include "gamemenus/qsimwire.h"

#include "gamemenus/teamload.h"
#include "league/matchteam.h"
#include "league/qsim.h"
#include "sim/injury.h"

namespace {

// The simulated-play injury with its duration drawn at once, so that the
// log can say how long the player is out.
int siminjury(int team, int slot) {
  const int i = INJ_siminjury(team, slot);
  if (i < 0 || i >= INJ_SLOTS) return -1;
  InjurySlot& s = matchteams[team & 1].injuries[static_cast<std::size_t>(i)];
  INJ_setduration(&s);
  return s.state;
}

const QsimServices kServices = {PRE_loadmatchteams, siminjury, INJ_periodupdate, INJ_recordgameinjuries};

}  // namespace

void PRE_wirequicksim() { QSIM_setservices(&kServices); }
