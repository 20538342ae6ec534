#pragma once

// Both teams' plays after the sides changed: the offensive book of the
// team on offense on side 0, the defensive book of the team on defense on
// side 1. Each machine loads its own (nothing is sent; a network client
// also loads them when its host switches the sides). True when a side now
// holds another book than before, so that whatever pointed into the old
// one (a team's formation data, its chosen play) must be looked up again.
bool ROSTER_reloadplays();
