/*
 * Defines the two plain words other code reads, plus a text list that taking or resetting leaves
 * empty.
 */
#include "core/seams/humancontrol_seam.h"

#include <utility>

std::int32_t designatedrunner = -1;
std::uint8_t practiceend = 0;

namespace {
std::vector<std::string> calls;
}  // namespace

std::vector<std::string> HCSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void HCSEAM_reset() {
  designatedrunner = -1;
  practiceend = 0;
  calls.clear();
}
