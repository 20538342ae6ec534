/*
 * Serves a settable pause answer and hands over the call list by swap, which leaves it empty.
 */
#include "core/seams/officials_seam.h"

namespace {

std::vector<std::string> calls;
OfficialsSeamAnswers answers;

}  // namespace

int FLOW_pausedorreplay() { return answers.pausedorreplay; }

OfficialsSeamAnswers& OFFSEAM_answers() { return answers; }

std::vector<std::string> OFFSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void OFFSEAM_reset() {
  calls.clear();
  answers = OfficialsSeamAnswers{};
}
