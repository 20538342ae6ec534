#include "ui/help.h"

#include "core/input/ctrl.h"
#include "ui/screen.h"

namespace {
bool helpallowed = false;
int lastvariant = -1;
}  // namespace

void HELP_showvariant(ScreenManager* manager, const char*, int variant) {
  lastvariant = variant;
  if (manager && helpallowed) manager->helpup = 1;
}

void HELP_hide(ScreenManager* manager) {
  if (manager) manager->helpup = 0;
}

EventCode HELP_waitrelease() {
  CTRL_pollraw();
  const std::uint32_t w = CTRL_allbuttons();
  return (w & BTN_4) || CTL_maskcode(w) == EV_HELP ? EV_HELP : EV_BACK;
}

void HELPSEAM_allow(bool show) {
  helpallowed = show;
  if (!show) lastvariant = -1;
}
int HELPSEAM_lastvariant() { return lastvariant; }
