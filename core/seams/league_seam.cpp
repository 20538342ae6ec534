/*
 * Gives a null logo whatever the team, so callers must handle none.
 */
#include "core/seams/league_seam.h"

DisplayObject* ROSTER_teamlogo(int) { return nullptr; }
