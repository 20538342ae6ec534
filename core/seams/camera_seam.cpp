/*
 * Notes overlay and ball-collision requests as text in a shared record. The play values sit in one
 * object handed out by reference, so a caller's change stays in force until the reset.
 */
#include "core/seams/camera_seam.h"

int cameramode = 0;
std::uint8_t penaltypresentation = 0;

namespace {
std::vector<std::string> calls;
CameraPlayInputs inputs;
void note(const std::string& what) { calls.push_back(what); }
}  // namespace

void CAM_showoverlay(int n, int show) { note("CAM_showoverlay " + std::to_string(n) + " " + std::to_string(show)); }

CameraPlayInputs& CAM_playinputs() { return inputs; }
void BALL_setcollidable(int on) { note("BALL_setcollidable " + std::to_string(on)); }

std::vector<std::string> CAMSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}
void CAMSEAM_reset() {
  calls.clear();
  inputs = CameraPlayInputs{};
  cameramode = 0;
  penaltypresentation = 0;
}
