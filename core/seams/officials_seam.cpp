#include "core/seams/officials_seam.h"

std::uint8_t kickreturn = 0;
std::uint8_t penaltychange = 0;
std::uint8_t presnapcheck = 0;
std::int16_t measurecount = 0;
std::int16_t playcalldelay = 0;
std::int32_t huddlex = 0, huddley = 0;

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
  kickreturn = penaltychange = presnapcheck = 0;
  measurecount = 0;
  playcalldelay = 0;
  huddlex = huddley = 0;
  calls.clear();
  answers = OfficialsSeamAnswers{};
}
