/*
 * Holds two option bytes and a call list; taking the list empties it, while a reset also zeroes
 * both options.
 */
#include "core/seams/matchpresent_seam.h"

#include <initializer_list>

std::uint8_t cameraoption = 0;
std::uint8_t downdistanceoption = 0;

namespace {
std::vector<std::string> calls;
}  // namespace

std::vector<std::string> PRESENTSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}
void PRESENTSEAM_reset() {
  calls.clear();
  cameraoption = 0;
  downdistanceoption = 0;
}
