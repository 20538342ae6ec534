// tossdemo [--seed N] [--skip R] [--window] [the game's options]: one coin
// toss between two computer captains over an empty field view, run through
// the game's start-up as the game thread's state routine. With --skip the
// start button is pressed before the call and the skip draws R (0-3). The
// run is headless unless --window is given; the toss ends the run. Its only
// output is the outcome, "kicking K endzone E", printed when the toss has
// ended (a run that --frames stops first prints nothing).
//
// The field is a stand-in: the match's stadium scene is not built, so the
// toss is drawn over a view cleared to the colour of grass. The toss's own
// pictures (ctpix.dat) and texts (fonts01.dat) come from the program
// folder; when a file cannot be opened the toss still runs and prints its
// outcome.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/files/pack.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/shelllog.h"
#include "core/shellmain.h"
#include "gamemenus/cointoss.h"
#include "gamemenus/cointossview.h"
#include "league/matchteam.h"
#include "render/images/font.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"
#include "sim/control.h"
#include "sim/motion.h"
#include "match/fieldshow.h"

namespace {

constexpr std::uint32_t kFontIndex = 48;

struct Demo {
  std::uint32_t seed = 1;
  int skip = -1;
  bool ended = false;
  int follower = -1;
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
  bool fonts = false;
};
Demo demo;

void note(const std::string& what) { SHELL_logline("tossdemo " + what); }

void finished(int) {
  demo.ended = true;
  note("finished");
}

void open() {
  VIEW_init(&VIEW_defaultconfig);
  // The empty field: grass green, nothing on it.
  VIEW_setbackground(viewlist, 38, 110, 46);
  OBJ_init(&ingameconfig);
  demo.layer = OBJ_createlayer(0, 0, nullptr);
  demo.view = VIEW_create(4, 5);
  if (demo.view) {
    VIEW_setorigin(demo.view, 0, 0);
    VIEW_setsize(demo.view, 640, 480);
    VIEW_setlayer(demo.view, demo.layer);
    PRIM_setpass(demo.view->table, 13, PASS_DEPTHWRITE | PASS_CLEARCOLOUR | PASS_CLEARDEPTH, 4);
  }
  int font = 0;
  if (FONT_open("fonts01.dat", kFontIndex) != PACK_NONE) {
    demo.fonts = true;
    font = FONT_load(2);
    if (font < 0) font = 0;
  } else {
    note("no fonts01.dat");
  }
  TOSSVIEW_setlayer(demo.layer, font);
}

void close() {
  TOSSVIEW_setlayer(nullptr, 0);
  OBJ_shutdown();
  if (demo.fonts) FONT_close();
  if (demo.view) VIEW_destroy(demo.view);
  VIEW_shutdown();
}

void end() {
  close();
  controllerslots[0].buttons = 0;
  if (demo.ended) std::printf("kicking %d endzone %u\n", tosskicking, tossendzone);
  note("end");
  appmode.current = nullptr;
}

// The toss frame routine of the demo: the start press of --skip while the
// call is open, then the toss's own frame.
void tossframe() {
  if (appstatus.load() != APP_RUNNING && appstatus.load() != APP_INACTIVE) {
    end();
    return;
  }
  const bool press = demo.skip >= 0 && PRE_tosscontrollerstate() == 1;
  if (press) SYS_scriptrandrange({static_cast<std::uint32_t>(demo.skip)});
  controllerslots[0].buttons = press ? BTN_ONE : 0;
  PRE_tossframe();
  // The log notes each scene step with its frame, so that a headless run
  // can be pictured at a known step.
  if (PRE_tossfollowerstate() != demo.follower) {
    demo.follower = PRE_tossfollowerstate();
    note("follower " + std::to_string(demo.follower) + " frame " + std::to_string(SYS_framecount));
  }
  if (demo.ended) end();
}

void tossmain() {
  open();
  SYS_seedrandom(demo.seed);
  REC_settext(matchteams[0].info.shortname, "HOME");
  REC_settext(matchteams[1].info.shortname, "AWAY");
  // A strong wind across the field, so that the winner's screen shows an
  // arrow.
  winddirection = 1024;
  windstrength = 400;
  // Nobody plays: both captains are the computer's.
  for (std::uint8_t& c : matchcontrollers) c = 0xFF;
  PRE_tosssetfinish(finished);
  PRE_tossbegin();
  appmode.current = tossframe;
}

}  // namespace

int main(int argc, char** argv) {
  // The match presentation, as the programs' start-up fills it.
  GAME_installpresentation();
  std::vector<char*> args{argv[0]};
  bool chosen = false;  // --window or --headless given
  for (int i = 1; i < argc; i++) {
    const bool valued = i + 1 < argc;
    if (valued && std::strcmp(argv[i], "--seed") == 0) {
      demo.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (valued && std::strcmp(argv[i], "--skip") == 0) {
      demo.skip = std::atoi(argv[++i]) & 3;
    } else {
      // The toss's own options first; the game's follow from the shell.
      if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        std::printf("tossdemo's own options:\n  --seed N          seed the random numbers\n"
                    "  --skip R          press start before the call (the skip draws R, 0-3)\n");
      if (std::strcmp(argv[i], "--window") == 0 || std::strcmp(argv[i], "--headless") == 0) chosen = true;
      args.push_back(argv[i]);
    }
  }
  static char headless[] = "--headless";
  if (!chosen) args.push_back(headless);
  args.push_back(nullptr);
  buildkind = BuildKind::Direct3D;
  gamefrontend = tossmain;
  return SHELL_main(static_cast<int>(args.size()) - 1, args.data());
}
