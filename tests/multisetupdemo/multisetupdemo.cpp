// multisetupdemo [the game's options]: the front end as the host of a
// network game, from the CHAT screen through the version check into
// MULTIsetup. The other machine is the recording network stand-in of the
// unit tests (tests/support/netfake): it takes part with the same version
// and roster date, so the check goes on at once, and it keeps every game
// message sent to it. The run is headless unless --window is given; the
// keyboard drives the screen through the game's --input script.
//
// The --log file notes, besides the start-up steps:
//   "multisetupdemo screen NAME frame F"   each change of the current screen
//   "multisetupdemo sent T"                each game message (type 18 and up)
//   "multisetupdemo asked"                 each message box that opened
// and when GAMEsetup is reached the run ends and prints the choices that
// were applied: "quarter Q style S weather W night N book B plays P".
// The questions are the toolkit's message box, answered by the input
// script like any other key.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/hardware.h"
#include "core/gamemain.h"
#include "core/gameclock.h"
#include "core/proc.h"
#include "core/shelllog.h"
#include "core/shellmain.h"
#include "frontend/femain.h"
#include "frontend/gamesetup.h"
#include "frontend/lobby.h"
#include "frontend/netscreens.h"
#include "frontend/settings.h"
#include "league/matchteam.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"
#include "ui/msgbox.h"
#include "ui/screen.h"

namespace {

struct Demo {
  bool started = false;
  bool checked = false;
  bool reached = false;
  const ScreenDesc* screen = nullptr;
  bool asking = false;
};
Demo demo;

void note(const std::string& what) { SHELL_logline("multisetupdemo " + what); }

// Each frame of the screen run: what changed since the last frame.
void watch(Process*) {
  const ScreenDesc* now = SCR_current();
  if (now != demo.screen) {
    demo.screen = now;
    note(std::string("screen ") + (now && now->name ? now->name : "none") + " frame " +
         std::to_string(SYS_framecount));
  }
  for (const netfake::Sent& s : netfake::takesends())
    if (!s.bytes.empty() && s.bytes[0] >= NETM_GAME) note("sent " + std::to_string(s.bytes[0]));
  // The box's own loop runs the processes, so a question is seen while up.
  const bool asking = MSGBOX_currentbutton() >= 0;
  if (asking && !demo.asking) note("asked");
  demo.asking = asking;
  if (now == &GAMEsetup && !demo.reached) {
    demo.reached = true;
    std::printf("quarter %u style %u weather %u night %u book %u plays %u\n", unsigned{usersettings.quarterseconds},
                unsigned{gamestyle}, unsigned{matchweather}, unsigned{matchnight}, unsigned{netcustombook},
                unsigned{netcustomplays});
    APP_quit();
  }
}

// The CHAT screen's start: the host's version check, which replaces the
// screen by MULTIsetup. The watcher is added here, inside the screen run,
// because the front end clears the process list when it opens.
EventCode chatprocess(void*, Control*, EventCode code) {
  // Not while the screen opens: the run's switch would be overridden.
  if (code != EV_ENTER && !demo.checked) {
    demo.checked = true;
    if (!PROC_add(watch, 1, 1)) note("no watcher");
    watch(nullptr);
    note("version check " + std::to_string(LOBBY_checkversions()));
  }
  return EV_NONE;
}

void front() {
  if (!demo.started) {
    demo.started = true;
    NetPlayer* me = netfake::pretendgame(NETP_HOST, true);
    NetPlayer* peer = netfake::peer();
    if (!me || !peer) {
      note("no network game");
      appmode.current = nullptr;
      return;
    }
    LOBBY_versioninfo(me->info);
    std::memcpy(peer->info, me->info, sizeof peer->info);
    CHATscreen.process = chatprocess;
    FE_gamemode = FEMODE_NETWORK;
  }
  // The version check runs only while the front end is the game's state
  // routine.
  appmode.current = FE_main;
  FE_main();
  if (appstatus.load() == APP_QUITTING || demo.reached) {
    netfake::endgame();
    appmode.current = nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args{argv[0]};
  bool chosen = false;  // --window or --headless given
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--window") == 0 || std::strcmp(argv[i], "--headless") == 0) chosen = true;
    args.push_back(argv[i]);
  }
  static char headless[] = "--headless";
  if (!chosen) args.push_back(headless);
  args.push_back(nullptr);
  buildkind = BuildKind::Direct3D;
  gamefrontend = front;
  return SHELL_main(static_cast<int>(args.size()) - 1, args.data());
}
