#include "core/seams/humancontrol_seam.h"

#include <utility>

std::uint8_t editormode = 0;
std::int32_t designatedrunner = -1;
std::uint8_t practiceend = 0;
std::uint8_t formationorder[2][11] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};

namespace {
std::vector<std::string> calls;

void identityorder() {
  for (auto& team : formationorder)
    for (int i = 0; i < 11; i++) team[i] = static_cast<std::uint8_t>(i);
}
}  // namespace

int UCTL_formationslotat(int team, int position) {
  if (team < 0 || team > 1 || position < 0 || position > 10) return 11;
  return formationorder[team][position];
}

std::vector<std::string> HCSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void HCSEAM_reset() {
  editormode = 0;
  designatedrunner = -1;
  practiceend = 0;
  identityorder();
  calls.clear();
}
