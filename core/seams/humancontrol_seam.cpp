#include "core/seams/humancontrol_seam.h"

#include <utility>

std::int16_t cameraheading = 0;
std::int16_t netcameraheading = 0;
std::uint8_t editormode = 0;
std::int32_t designatedrunner = -1;
std::uint8_t practiceend = 0;

namespace {
std::vector<std::string> calls;
HumanSeamAnswers answers;
}  // namespace

int CAM_getpreset() { return answers.preset; }

HumanSeamAnswers& HCSEAM_answers() { return answers; }

std::vector<std::string> HCSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void HCSEAM_reset() {
  cameraheading = netcameraheading = 0;
  editormode = 0;
  designatedrunner = -1;
  practiceend = 0;
  calls.clear();
  answers = HumanSeamAnswers{};
}
