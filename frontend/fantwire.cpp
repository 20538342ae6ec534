#include "frontend/fantwire.h"

#include "frontend/fehelpers.h"
#include "frontend/femsg.h"
#include "frontend/gamesetup.h"
#include "frontend/femain.h"
#include "frontend/mainmenu.h"
#include "leaguescreens/fantscreens.h"
#include "leaguescreens/fantseason.h"
#include "ui/screen.h"

namespace {

int fantwirequestion(const char* line1, const char* line2, const char* b1, const char* b2, const char* b3) {
  return FE_message3(line1, line2, nullptr, b1, b2, b3, 0);
}

// A finished draft: MAINmenu under FANTASYmain menu, which comes up when
// the board is popped.
void fantwiredone() {
  while (SCR_stackdepth() >= 0) SCR_stackdrop();
  SCR_stackpush(&MAINmenu);
  SCR_stackpush(&FANTASYmain);
  SCR_pop();
}

// The marked game goes to the field: the front end starts the match when
// the screens end and comes back to the fantasy week after it.
void fantwireplay() {
  FE_busyshow();
  for (int i = 0; i < 4; i++) FE_pump();
  FE_playgame();
  FE_busyhide();
}

const FantShell kFantWire{FE_confirmerase, fantwirequestion, fantwiredone, fantwireplay};

}  // namespace

void FE_wirefantasy() { FANT_setshell(&kFantWire); }
