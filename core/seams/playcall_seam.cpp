/*
 * Notes calls as text, runs the test hooks and does the panel part of opening the play-call
 * screen. PCSEAM_reset clears the notes, hooks, practice values and crowd phase, but leaves the
 * panels, select flags and `pcallstate` as they are.
 */
#include "core/seams/playcall_seam.h"

#include "core/hardware.h"
#include "match/playcall.h"
#include "sim/flow.h"

std::uint8_t practicing = 0;
std::uint8_t practicenochoice[2] = {0, 0};
std::uint8_t practicecontrol = 0;
std::uint8_t practicestate = 0;
std::uint16_t gaudcallphase = 0;

namespace {
std::vector<std::string> calls;
PlaycallSeamHooks hooks;
void note(std::string s) { calls.push_back(std::move(s)); }
// Halves rounding down for negatives too: 5 gives 2, -5 gives -(6 / 2) = -3. Screens smaller than
// 640 x 480 reach the negative case.
int half(int extra) { return extra >= 0 ? extra / 2 : -((1 - extra) / 2); }
}  // namespace

std::int16_t PCALL_restingposition(int panel) {
  // x of the situation bar and the header; y of the side panels and the
  // waiting panels in the fixed 640 x 480 frame.
  static constexpr std::int16_t REST[PCALL_PANELS] = {0, 0, 40, 40, 260, 260, 300, 100};
  return panel >= 0 && panel < PCALL_PANELS ? REST[panel] : 0;
}

void PCALL_open() {
  note("PCALL_open");
  // The three distances grow with half the extra screen size: 620, 240 and 180 at 640 x 480, but
  // 700, 300 and 240 at 800 x 600.
  const int dx = half(SYS_screenwidth() - 640) + 620;
  const int dy = half(SYS_screenheight() - 480) + 240;
  const int dw = half(SYS_screenheight() - 480) + 180;
  static constexpr int SIGN[PCALL_PANELS] = {-1, -1, -1, -1, 1, 1, 1, 1};
  for (int p = 0; p < PCALL_PANELS; p++) {
    const int by = p < 2 ? dx : p < 6 ? dy : dw;
    // The target must be saved before the coordinate moves, or the panel would slide to its
    // off-screen place. Opening therefore expects the panels at rest.
    pcallpanels[p].target = PCALL_slidecoord(p);
    // At 640 x 480, a panel 6 coordinate of 300 becomes 480, while a panel 0 coordinate of 0
    // becomes -620.
    PCALL_slidecoord(p) = static_cast<std::int16_t>(PCALL_slidecoord(p) + SIGN[p] * by);
  }
  pcallselect[PCALL_DEFENSE].flags |= PSF_UP;
  pcallstate = 2;
  // A practice side marked for no choice starts closed; the plain assignment also drops its other
  // flags.
  if (practicing)
    for (int s = 0; s < 2; s++)
      if (practicenochoice[s]) pcallselect[s].flags = PSF_UP | PSF_CLOSED;
}

void PCALL_screeninput(int side, std::uint32_t buttons) {
  if (buttons) note("PCALL_screeninput " + std::to_string(side) + " " + std::to_string(buttons));
  // The hook runs even when no button is down, though such calls are not noted.
  if (hooks.input) hooks.input(side, buttons);
}

void PCALL_screenframe() {}

void PCALL_sendchoice(int side) { note("PCALL_sendchoice " + std::to_string(side)); }
void PCALL_announce() { note("PCALL_announce"); }
void RPLY_setsending(int on) { note("RPLY_setsending " + std::to_string(on)); }
void SIDE_endcutaway() { note("SIDE_endcutaway"); }

void IGM_runpausemenu(int kind, int player) {
  note("IGM_runpausemenu " + std::to_string(kind) + " " + std::to_string(player));
  if (hooks.pausemenu) hooks.pausemenu(kind, player);
}

PlaycallSeamHooks& PCSEAM_hooks() { return hooks; }

std::vector<std::string> PCSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void PCSEAM_reset() {
  calls.clear();
  hooks = PlaycallSeamHooks{};
  practicing = 0;
  practicenochoice[0] = practicenochoice[1] = 0;
  practicecontrol = 0;
  practicestate = 0;
  gaudcallphase = 0;
}
