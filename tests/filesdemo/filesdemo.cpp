// filesdemo [--custom] [the game's options]: the front end with MAINmenu's
// ROSTER EDIT opening the roster-files screen SAVEload (with --custom the
// file manager's CUSTOMteam variant) in place of the roster editor, which
// is not built yet. BACK on the opened screen returns to MAINmenu. The run
// is headless unless --window is given; the keyboard drives the screens
// through the game's --input script, and --log notes
// "filesdemo screen NAME" each time the current screen changes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/proc.h"
#include "frontend/seams/frontshell_seam.h"
#include "core/shelllog.h"
#include "core/shellmain.h"
#include "frontend/femain.h"
#include "frontend/filemgr.h"
#include "frontend/rosterfiles.h"
#include "ui/screen.h"

namespace {

bool custom = false;
const ScreenDesc* seen = nullptr;

void watch(Process*) {
  const ScreenDesc* now = SCR_current();
  if (now == seen) return;
  seen = now;
  SHELL_logline(std::string("filesdemo screen ") + (now && now->name ? now->name : "none"));
}

// The roster editor's stand-in: its first event opens the file screen, and
// coming back to it goes on back to MAINmenu.
bool opened = false;
bool watching = false;
void editorenter(void*) {
  if (!watching) watching = PROC_add(watch, 1, 1) != nullptr;
}
EventCode editorprocess(void*, Control*, EventCode code) {
  // Only an idle frame: the codes of the screen's coming and going belong
  // to the switch under way.
  if (code != EV_NONE) return EV_NONE;
  if (!opened) {
    opened = true;
    if (custom)
      FMGR_opencustomteam();
    else
      FMGR_openrosterfiles();
  } else {
    opened = false;
    SCR_pop();
  }
  return EV_NONE;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args{argv[0]};
  bool chosen = false;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--custom") == 0) {
      custom = true;
      continue;
    }
    if (std::strcmp(argv[i], "--help") == 0)
      std::printf("filesdemo options:\n  --custom        open the file manager's CUSTOMteam variant, not SAVEload\n");
    if (std::strcmp(argv[i], "--window") == 0 || std::strcmp(argv[i], "--headless") == 0) chosen = true;
    args.push_back(argv[i]);
  }
  static char headless[] = "--headless";
  if (!chosen) args.push_back(headless);
  args.push_back(nullptr);
  buildkind = BuildKind::Direct3D;
  ROSTERedit.enter = editorenter;
  ROSTERedit.process = editorprocess;
  ROSTERedit.exit = nullptr;
  return SHELL_main(static_cast<int>(args.size()) - 1, args.data());
}
