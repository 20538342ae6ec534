// A whole headless match, as the whole-match harness plays it (an
// exhibition of two computer teams of the sample league, seed 35, 1-minute
// quarters, 2 game-clock ticks a frame, no window), run as its own process
// on the sample data: once drawing only the frames someone looks at (none:
// the harness takes no picture) and once drawing every frame (--draw-all),
// in turn, so that both meet the same load.
//
//   matchwhole_bench [--root DIR] [benchmark options]
//
// Each turn is one whole match. The figures are the match process's
// processor time (its user and system time, so a busy machine does not
// make a run look slow): "frames_per_second" of one core, and
// "x_realtime", the game time the match covers (frames x 2 ticks x 17 ms)
// over the processor time it took.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string matchwholeroot = TOLVAR_SAMPLEDIR;

struct MatchRun {
  bool ok = false;
  long frames = 0;
  double seconds = 0;  // processor time of the match process
};

// Plays the harness's constant case to its end; the frame count from its
// "end at frame N" line.
MatchRun playmatch(bool drawall) {
  MatchRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  std::vector<std::string> args = {TOLVAR_MATCHHARNESS, "--case", "constant", "--root", matchwholeroot};
  if (drawall) args.push_back("--draw-all");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (std::FILE* devnull = std::fopen("/dev/null", "w")) dup2(fileno(devnull), STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  const std::size_t at = text.find(" end at frame ");
  if (at == std::string::npos) return run;
  run.frames = std::atol(text.c_str() + at + std::strlen(" end at frame "));
  run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  run.ok = run.frames > 0 && run.seconds > 0;
  return run;
}

void BM_WholeHeadlessMatch(benchmark::State& state) {
  double best[2] = {0, 0};
  long frames = 0;
  for ([[maybe_unused]] auto _ : state) {
    for (int drawall = 0; drawall < 2; drawall++) {
      const MatchRun r = playmatch(drawall != 0);
      if (!r.ok) {
        state.SkipWithError("the match harness did not play its match to the end (is --root the build folder?)");
        return;
      }
      frames = r.frames;
      if (best[drawall] == 0 || r.seconds < best[drawall]) best[drawall] = r.seconds;
    }
  }
  const double gameseconds = static_cast<double>(frames) * 2 * 0.017;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames_per_second"] = static_cast<double>(frames) / best[0];
  state.counters["x_realtime"] = gameseconds / best[0];
  state.counters["drawall_frames_per_second"] = static_cast<double>(frames) / best[1];
  state.counters["drawall_x_realtime"] = gameseconds / best[1];
  state.counters["speedup"] = best[1] / best[0];
}
BENCHMARK(BM_WholeHeadlessMatch)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; i++) {
    if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
      matchwholeroot = argv[++i];
      continue;
    }
    rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
