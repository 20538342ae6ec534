// One match frame of tolvpcl drawn in software: the scene build (every
// enabled view set up, its layer's objects drawn into the ordering table,
// the software callbacks, the passes and buckets) and the software fills of
// the vertex batches and packets into the 8-bit frame buffer at 640 x 480,
// between the frame's start (background, lock) and end (overlay, unlock).
//
// The match is the whole-match harness's exhibition (two computer teams of
// the sample league, seed 35, 1-minute quarters, 2 ticks a frame) booted
// headless on the sample data as tolvpcl boots and played to a fixed frame;
// the benchmark then draws that frame again and again on one core, the
// game standing still (no state routine, no processes, no pacing).
//
//   swmatchframe_bench [--root DIR] [--moment FRAME] [benchmark options]
//
// DIR defaults to the folder above the program's (the build folder, where
// the build writes the sample data). Time is the thread's processor time
// (bench/benchclock.h); "ms_per_frame" is the figure the goal is set in
// (60 frames a second: 16.7 ms).
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/debug.h"
#include "core/gamemain.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/seams/matchpresent_seam.h"
#include "core/swroutines.h"
#include "audio/cinema.h"
#include "builds/software/swinstall.h"
#include "frontend/igmfront.h"
#include "league/cteam.h"
#include "match/fieldshow.h"
#include "softrender/swcallbacks.h"
#include "core/shellmain.h"
#include "frontend/femain.h"
#include "gamemenus/teamload.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "match/game.h"
#include "sim/control.h"
#include "match/gamestart.h"
#include "match/weather.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/views.h"

namespace {

constexpr std::uint32_t kSeed = 35;
constexpr int kHome = 2, kAway = 20;
int moment = 2250;  // a frame of the second play, the ball live

StateRoutine routine = nullptr;
int frame = 0;

// The views of one frame, as the frame loop draws them, and the frame's end
// in the render front (its last batches drawn, the present).
void drawframe() {
  frameparity ^= 1;
  PRIM_resetarena();
  if (swroutines.beginframe) swroutines.beginframe();
  for (View* v = VIEW_root(); v; v = v->next) {
    currentview = v;
    if (!(v->flags & VIEWF_ENABLED)) continue;
    VIEW_setup(v);
    if (v->layer) {
      PRIM_resetcallbacks();
      PRIM_cleartable(v->table);
      OBJ_drawlayer(v->layer, v->table);
      SWV_drawcallbackframe();
      PRIM_drawpasses(v->table);
    }
  }
  if (swroutines.endframe) swroutines.endframe();
}

void BM_SoftwareMatchFrame(benchmark::State& state) {
  frameflag = 1;
  double spent = 0;
  std::int64_t frames = 0;
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = threadseconds();
    drawframe();
    const double t = threadseconds() - t0;
    spent += t;
    best = std::min(best, t);
    frames++;
  }
  state.counters["ms_per_frame"] = frames ? spent * 1e3 / static_cast<double>(frames) : 0.0;
  // The quickest frame: the figure least touched by a shared machine's load.
  state.counters["best_ms"] = frames ? best * 1e3 : 0.0;
  state.counters["depth"] = screendepth;
}
BENCHMARK(BM_SoftwareMatchFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Each frame of the match until the moment; then the benchmark, and the
// process ends (the game's own loop never returns to main).
void benchframe() {
  if (frame >= moment) {
    if (appmode.current != GAME_frame && routine != GAME_frame)
      std::fprintf(stderr, "swmatchframe_bench - frame %d is not a frame of play\n", frame);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
  }
  fixedstepunits = 2;
  appmode.current = routine;
  routine();
  PROC_run();
  frame++;
  if (appmode.current == FE_main || appmode.current == nullptr) {
    std::fprintf(stderr, "swmatchframe_bench - the match ended before frame %d\n", moment);
    std::fflush(nullptr);
    std::_Exit(1);
  }
  routine = appmode.current;
  appmode.current = benchframe;
}

// The front end's place: the harness's exhibition.
void benchmain() {
  fixedstepmode = 1;
  fixedstepunits = 1;
  SYS_seedrandom(kSeed);
  ROSTER_loadnewest();
  gameteams[0] = kAway;
  gameteams[1] = kHome;
  PRE_loadmatchteams(kHome, kAway);
  for (std::uint8_t& c : matchcontrollers) c = 0xFF;
  FE_gamemode = FEMODE_EXHIBITION;
  quarterlength = 60;
  cameraoption = 0;
  matchweather = 0;
  matchnight = 0;
  routine = GAME_start;
  appmode.current = benchframe;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string root;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string o = argv[i];
    if (o == "--root") root = argv[i + 1];
    else if (o == "--moment") moment = std::atoi(argv[i + 1]);
  }
  if (root.empty()) {
    std::string self = argv[0];
    const std::size_t slash = self.rfind('/');
    root = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/..";
  }
  if (moment < 1) {
    std::fprintf(stderr, "usage: swmatchframe_bench [--root DIR] [--moment FRAME] [benchmark options]\n");
    return 2;
  }
  // Every frame drawn: this is the drawing's benchmark.
  std::vector<std::string> args = {argv[0], "--headless", "--draw-all", "--root", root};
  std::vector<char*> cargs;
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  buildkind = BuildKind::Software;
  CINEMA_install();
  CTEAM_install();
  GAME_installpresentation();
  SWV_install();
  FE_installgamemenus();
  DEBUG_setsink([](std::string_view) {});
  gamefrontend = benchmain;
  const int rc = SHELL_main(static_cast<int>(cargs.size()) - 1, cargs.data());
  std::fprintf(stderr, "swmatchframe_bench - the game's start-up ended with %d before the moment\n", rc);
  return 1;
}
