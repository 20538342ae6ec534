#include "match/seams/playcall_seam.h"

#include <algorithm>

#include "league/matchteam.h"
#include "match/playcall.h"
#include "sim/flow.h"

std::uint8_t practicenochoice[2] = {0, 0};
std::uint8_t practicecontrol = 0;
std::uint8_t practicestate = 0;
std::uint8_t practiceplayrecord[38] = {};
std::uint8_t practicecreateside = 1;
std::uint8_t practicecreatekind = 1;
std::uint8_t igmfrontend = 0;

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
  practicenochoice[0] = practicenochoice[1] = 0;
  practicecontrol = 0;
  practicestate = 0;
  igmfrontend = 0;
  std::fill(std::begin(practiceplayrecord), std::end(practiceplayrecord), 0);
  practicecreateside = 1;
  practicecreatekind = 1;
}
