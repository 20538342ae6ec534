/*
 * Keeps four shared words and logs camera calls as text instead of moving a camera;
 * CAM_receiverview(1) is logged as "CAM_receiverview 1".
 */
#include "core/seams/atline_seam.h"

#include <initializer_list>
#include <utility>

std::int16_t netforcedsnap = -1;
std::int16_t snapreceiver = 0;
std::int16_t controlmapword = 0;
std::int16_t crowdnohuddle = 0;

namespace {

std::vector<std::string> calls;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

}  // namespace

void CAM_receiverview(int side) { note("CAM_receiverview", {side}); }
void CAM_editorview() { note("CAM_editorview", {}); }

// Hands over the log and leaves it empty, so each call is returned once, in order.
std::vector<std::string> ATSEAM_takecalls() { return std::exchange(calls, {}); }

void ATSEAM_reset() {
  netforcedsnap = -1;
  snapreceiver = 0;
  controlmapword = 0;
  crowdnohuddle = 0;
  calls.clear();
}
