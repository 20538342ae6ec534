/*
 * Keeps a call record that taking empties by swapping it out.
 */
#include "core/seams/fieldtext_seam.h"

namespace {
std::vector<std::string> calls;

}  // namespace

std::vector<std::string> FTXTSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}
void FTXTSEAM_reset() {
  calls.clear();
}
