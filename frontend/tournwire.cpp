#include "frontend/tournwire.h"

#include "frontend/fehelpers.h"
#include "frontend/gamesetup.h"
#include "leaguescreens/tournscreens.h"

namespace {

// The teams a tournament participant may pick: the whole list of
// selectable teams, not the league order.
int tournwirenext(int team) { return FE_nextteam(team, TOURNUI_TEAMLIMIT, 0); }
int tournwireprev(int team) { return FE_prevteam(team, TOURNUI_TEAMLIMIT, 0); }

const TournShell kTournWire{FE_confirmerase, tournwirenext, tournwireprev, FE_playgame};

}  // namespace

void FE_wiretournament() { TOURN_setshell(&kTournWire); }
