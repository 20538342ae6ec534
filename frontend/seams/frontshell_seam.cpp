/*
 * Holds a list of texts for tests, handed out as a copy, so a reset does not change one already
 * taken.
 */
#include "frontend/seams/frontshell_seam.h"
#include "league/statstore.h"

#include <cstdio>

#include "sim/control.h"
#include "core/shelllog.h"
#include "frontend/femain.h"
#include "frontend/fehelpers.h"
#include "render/images/picobject.h"
#include "render/objects.h"

namespace {
std::vector<std::string> calls;
}  // namespace

std::vector<std::string> FSSEAM_calls() { return calls; }
void FSSEAM_reset() {
  calls.clear();
}
