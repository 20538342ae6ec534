// One match frame drawn as a window run draws it: the scene build (every
// enabled view set up, its layer's objects drawn into the ordering table,
// the passes and buckets translated into vertex batches) and the software
// device's raster (clears, triangles, the present) at 640 x 480 x 16.
//
// The match is the whole-match harness's exhibition (two computer teams of
// the sample league, seed 35, 1-minute quarters, 2 ticks a frame) booted
// headless on the sample data and played to a fixed frame in the middle of
// a play; the benchmark then draws that frame again and again on one core,
// the game standing still (no state routine, no processes, no pacing).
//
//   matchframe_bench [--root DIR] [--moment FRAME] [--picture FILE] [benchmark options]
//
// --picture writes the last frame's pixels (the front buffer, raw 16-bit
// rows) to FILE, so that two builds can be shown to draw the same frame.
//
// DIR defaults to the folder above the program's (the build folder, where
// the build writes the sample data). Time is the thread's processor time
// (bench/benchclock.h); "ms_per_frame" is the figure the goal is set in.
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
#include "platform/device3d/device3d.h"

namespace {

constexpr std::uint32_t kSeed = 35;
constexpr int kHome = 2, kAway = 20;
int moment = 2250;  // a frame of the second play, the ball live
std::string picture;

StateRoutine routine = nullptr;
int frame = 0;

// The views of one frame, as the frame loop draws them, and the frame's end
// in the render front (its last batches drawn, the present).
void drawframe() {
  frameparity ^= 1;
  PRIM_resetarena();
  for (View* v = VIEW_root(); v; v = v->next) {
    currentview = v;
    if (!(v->flags & VIEWF_ENABLED)) continue;
    VIEW_setup(v);
    if (v->layer) {
      PRIM_resetcallbacks();
      PRIM_cleartable(v->table);
      OBJ_drawlayer(v->layer, v->table);
      PRIM_drawpasses(v->table);
    }
  }
  REND_endframe();
}

void BM_MatchFrame(benchmark::State& state) {
  // A window run shows every frame (a headless run with a fixed step draws
  // only every so many).
  frameflag = 1;
  double spent = 0;
  std::int64_t frames = 0;
  const std::uint64_t tris0 = plat::dev3d::test_triangles_drawn(), shown0 = plat::dev3d::test_presents();
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = threadseconds();
    drawframe();
    const double t = threadseconds() - t0;
    spent += t;
    best = std::min(best, t);
    frames++;
  }
  const double n = frames ? static_cast<double>(frames) : 1.0;
  state.counters["ms_per_frame"] = spent * 1e3 / n;
  // The quickest frame: on a shared machine the figure least touched by
  // the others' load, and the one to compare builds by.
  state.counters["best_ms"] = frames ? best * 1e3 : 0.0;
  // What a frame holds: the device's triangles, and that it was shown.
  state.counters["triangles"] = static_cast<double>(plat::dev3d::test_triangles_drawn() - tris0) / n;
  state.counters["presents"] = static_cast<double>(plat::dev3d::test_presents() - shown0) / n;
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame with the device's triangles dropped (as a frame that is
// not shown drops them): the scene build, the clears and the present, so
// that the raster's share is the difference of the two.
void BM_MatchSceneBuild(benchmark::State& state) {
  frameflag = 0;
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
  frameflag = 1;
  state.counters["ms_per_frame"] = frames ? spent * 1e3 / static_cast<double>(frames) : 0.0;
  state.counters["best_ms"] = frames ? best * 1e3 : 0.0;
}
BENCHMARK(BM_MatchSceneBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void writepicture() {
  namespace dev = plat::dev3d;
  dev::SurfaceDesc d;
  if (dev::lock(dev::Surf::Front, &d) != dev::kOk || !d.pixels) {
    std::fprintf(stderr, "matchframe_bench - no front buffer to write\n");
    return;
  }
  if (std::FILE* f = std::fopen(picture.c_str(), "wb")) {
    for (int y = 0; y < d.height; y++)
      std::fwrite(static_cast<const std::uint8_t*>(d.pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(d.pitch), 2,
                  static_cast<std::size_t>(d.width), f);
    std::fclose(f);
  }
  dev::unlock(dev::Surf::Front);
}

// Each frame of the match until the moment; then the benchmark, and the
// process ends (the game's own loop never returns to main).
void benchframe() {
  if (frame >= moment) {
    if (appmode.current != GAME_frame && routine != GAME_frame)
      std::fprintf(stderr, "matchframe_bench - frame %d is not a frame of play\n", frame);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!picture.empty()) writepicture();
    std::fflush(nullptr);
    std::_Exit(0);
  }
  fixedstepunits = 2;
  appmode.current = routine;
  routine();
  PROC_run();
  frame++;
  if (appmode.current == FE_main || appmode.current == nullptr) {
    std::fprintf(stderr, "matchframe_bench - the match ended before frame %d\n", moment);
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
    else if (o == "--picture") picture = argv[i + 1];
  }
  if (root.empty()) {
    std::string self = argv[0];
    const std::size_t slash = self.rfind('/');
    root = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/..";
  }
  if (moment < 1) {
    std::fprintf(stderr, "usage: matchframe_bench [--root DIR] [--moment FRAME] [benchmark options]\n");
    return 2;
  }
  // Every frame drawn: this is the drawing's benchmark.
  std::vector<std::string> args = {argv[0], "--headless", "--draw-all", "--root", root};
  std::vector<char*> cargs;
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  buildkind = BuildKind::Direct3D;
  DEBUG_setsink([](std::string_view) {});
  gamefrontend = benchmain;
  const int rc = SHELL_main(static_cast<int>(cargs.size()) - 1, cargs.data());
  std::fprintf(stderr, "matchframe_bench - the game's start-up ended with %d before the moment\n", rc);
  return 1;
}
