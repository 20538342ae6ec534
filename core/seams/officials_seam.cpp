#include "core/seams/officials_seam.h"

namespace {

std::vector<std::string> calls;
OfficialsSeamAnswers answers;

}  // namespace

int FLOW_pausedorreplay() { return answers.pausedorreplay; }

int AI_pressuresum(FieldPlayer*) { return answers.pressuresum; }
FieldPlayer* AI_matcheddefender(FieldPlayer*) { return answers.matcheddefender; }
int AI_catchcounter(FieldPlayer*) { return answers.catchcounter; }
int UCTL_onebuttonplay() { return answers.onebuttonplay; }
int UCTL_onebuttonrule() { return answers.onebuttonrule; }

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
