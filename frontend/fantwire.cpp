#include "frontend/fantwire.h"

#include "core/seams/frontshell_seam.h"
#include "frontend/fehelpers.h"
#include "frontend/mainmenu.h"
#include "leaguescreens/fantscreens.h"
#include "ui/msgbox.h"

namespace {

int fantwirequestion(const char* line1, const char* line2, const char* b1, const char* b2, const char* b3) {
  MessageBox box;
  MSGBOX_clear(&box);
  box.lines[0] = line1;
  box.lines[1] = line2;
  box.buttons[0] = b1;
  box.buttons[1] = b2;
  box.buttons[2] = b3;
  return MSGBOX_show(&box);
}

// A finished draft: MAINmenu under FANTASYmain menu, which comes up when
// the board is popped.
void fantwiredone() {
  while (SCR_stackdepth() >= 0) SCR_stackdrop();
  SCR_stackpush(&MAINmenu);
  SCR_stackpush(&FANTASYmain);
  SCR_pop();
}

const FantShell kFantWire{FE_confirmerase, fantwirequestion, fantwiredone};

}  // namespace

void FE_wirefantasy() { FANT_setshell(&kFantWire); }
