/*
 * Both entries start on one empty function, so neither is null.
 */
#include "core/cteamroutines.h"

namespace {

void cteamnoroutine() {}

}  // namespace

CteamRoutines cteamroutines = {cteamnoroutine, cteamnoroutine};
