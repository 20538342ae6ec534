// A test program of the match's replays over the field (not one of the
// shipped programs): the exhibition of the whole-match harness (two
// computer teams of the sample data's league, nobody at a controller, a
// seeded generator, every frame 2 ticks) runs through the game's start-up
// until its first play has been recorded and whistled dead. Then, as the
// pause menu and the score's replay would, it runs:
//   1. the instant replay (RPLY_play), which opens paused on the first
//      recorded frame with its control strip and label over the field;
//      after its frame 40 (the replay camera settled) the picture on the
//      screen is saved as SNAPSHOT/instant.tga and the window's close
//      request ends the replay;
//   2. the automatic replay with a touchdown's shot (RPLY_run with the
//      rushing touchdown's highlight around the play's carrier), whose
//      frame 90 of the replay passes (past the rest on the first frame,
//      the play under way, its REPLAY mark shown) is saved as
//      SNAPSHOT/automatic.tga before a close request ends it.
// The replay passes are counted from the instant replay's first; the
// pictures are read from the screen after the frame was shown, as a
// screenshot is.
// Each step is noted in the log (--log): "replayshots instant ...",
// "replayshots automatic ...", and "replayshots end" when both ran. The
// end-to-end tests run it headless and compare the two pictures with
// golden images.
//
//   replayshots --headless --root DIR [--log FILE]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/seams/matchpresent_seam.h"
#include "core/shelllog.h"
#include "core/shellmain.h"
#include "frontend/femain.h"
#include "gamemenus/teamload.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "match/camera.h"
#include "match/game.h"
#include "match/replay.h"
#include "match/replayplay.h"
#include "render/d3d/d3ddriver.h"
#include "render/d3d/snapshot.h"
#include "sim/ball.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"
#include "match/fieldshow.h"

namespace {

constexpr std::uint32_t kShotSeed = 35;
constexpr int kShotHome = 2, kShotAway = 20;
constexpr int kShotCap = 6000;         // frames to the first recorded play at most
constexpr int kInstantFrame = 40;      // the instant replay's frame saved
constexpr int kAutomaticFrame = 90;    // the automatic replay's frame saved
constexpr int kRushingTouchdown = 11;  // the automatic replay's highlight

StateRoutine matchroutine = nullptr;
int frames = 0;

void note(const std::string& what) { SHELL_logline("replayshots " + what); }

// The replay's frame hook: on the pass after frame `at` was drawn and
// shown, the picture on the screen is saved (SNAPSHOT/<file> under the
// program folder, as a screenshot is), and a close request ends the
// replay.
void shootat(int at, const char* what, const char* file) {
  RPLY_setframehook([at, what, file](int n) {
    if (n == at) {
      int pictures = 0;
      for (DisplayObject* o : RPLY_overlayobjects()) pictures += o != nullptr;
      note(std::string(what) + " frame " + std::to_string(n) + " speed " + std::to_string(RPLY_moved()) + " position " +
           std::to_string(RPLY_movedtime()) + ", " + std::to_string(pictures) + " control pictures, mark " +
           (RPLY_replaymark() ? "shown" : "none"));
    }
    if (n == at + 1) {
      const std::string folder = SNAP_programfolder() + "SNAPSHOT/";
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      if (!D3D_snapshotfile((folder + file).c_str())) note(std::string(what) + " picture not saved");
      appstatus = APP_CLOSEREQUESTED;
    }
  });
}

void endrun(int code) {
  note(code == 0 ? "end" : "failed");
  std::fflush(nullptr);
  // The platform's timer threads are still running: the process ends here.
  std::_Exit(code);
}

void shots() {
  const int team = ballcarrier ? ballcarrier->team : offenseteam & 1;
  const int slot = ballcarrier ? ballcarrier->slot : 255;
  note("recorded play at frame " + std::to_string(frames) + ", carrier " + std::to_string(team) + "/" +
       std::to_string(slot));
  shootat(kInstantFrame, "instant", "instant.tga");
  RPLY_play();
  appstatus = APP_RUNNING;
  shootat(kAutomaticFrame, "automatic", "automatic.tga");
  RPLY_run(team, kRushingTouchdown, slot);
  appstatus = APP_RUNNING;
  RPLY_setframehook(nullptr);
  endrun(0);
}

// Each frame: one frame of the match's state routine and the processes;
// once the first play's recording is there and the ball is dead, the
// replays.
void shotframe() {
  if (frames >= kShotCap) {
    note("no recorded play within " + std::to_string(kShotCap) + " frames");
    endrun(1);
  }
  fixedstepunits = 2;
  appmode.current = matchroutine;
  matchroutine();
  PROC_run();
  frames++;
  const StateRoutine next = appmode.current;
  if (next == FE_main || next == nullptr) {
    note("the match ended before a play was recorded");
    endrun(1);
  }
  matchroutine = next;
  appmode.current = shotframe;
  if (next == GAME_frame && RPLY_available() && !(playflags & PF_LIVE)) shots();
}

// The front end's place: the exhibition as the front end leaves it.
void shotmain() {
  fixedstepmode = 1;
  fixedstepunits = 2;
  SYS_seedrandom(kShotSeed);
  ROSTER_loadnewest();
  gameteams[0] = kShotAway;
  gameteams[1] = kShotHome;
  PRE_loadmatchteams(kShotHome, kShotAway);
  for (std::uint8_t& c : matchcontrollers) c = 0xFF;
  FE_gamemode = FEMODE_EXHIBITION;
  quarterlength = 60;
  cameraoption = 0;
  matchweather = 0;
  matchnight = 0;
  matchroutine = GAME_start;
  appmode.current = shotframe;
}

}  // namespace

int main(int argc, char** argv) {
  // The match presentation, as the programs' start-up fills it.
  GAME_installpresentation();
  buildkind = BuildKind::Direct3D;
  DEBUG_setsink([](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  });
  gamefrontend = shotmain;
  // The pictures are taken from within the replay, at frames no option
  // names: every frame is drawn.
  std::vector<char*> args(argv, argv + argc);
  static char drawall[] = "--draw-all";
  args.push_back(drawall);
  args.push_back(nullptr);
  const int rc = SHELL_main(argc + 1, args.data());
  // The program ends itself after the replays; coming back here means the
  // start-up failed.
  std::fprintf(stderr, "replayshots - the game's start-up ended with %d before the replays\n", rc);
  return 1;
}
