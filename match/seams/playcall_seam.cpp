/*
 * Taking the noted calls swaps the whole list out, so a second take straight afterwards returns an
 * empty one.
 */
#include "match/seams/playcall_seam.h"

#include <algorithm>

#include "league/matchteam.h"
#include "match/playcall.h"
#include "sim/flow.h"

namespace {
std::vector<std::string> calls;
}  // namespace


std::vector<std::string> PCSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void PCSEAM_reset() {
  calls.clear();
}
