// The benchmarks' own timings (best runs, ratios printed beside the
// figures) count the processor time of the calling thread, so that a busy
// machine that takes the processor away now and then does not make a run
// look slow.
#pragma once

#include <ctime>

inline double threadseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `f` once per turn of a benchmark's loop (its state); the best
// (shortest) time of a turn.
template <class State, class F>
double bestturn(State& state, F&& f) {
  double best = 0;
  for ([[maybe_unused]] auto _ : state) {
    const double t0 = threadseconds();
    f();
    const double t = threadseconds() - t0;
    if (best == 0 || t < best) best = t;
  }
  return best;
}

// Runs `ours` and `theirs` in turn, `runs` times each, and keeps the best
// (shortest) time of each: on a shared machine both sides then meet the
// same load, and each has as many tries at its best run.
template <class Ours, class Theirs>
void pairedbest(int runs, Ours&& ours, Theirs&& theirs, double* oursbest, double* theirsbest) {
  *oursbest = *theirsbest = 0;
  for (int r = 0; r < runs; r++) {
    double t0 = threadseconds();
    ours();
    const double to = threadseconds() - t0;
    t0 = threadseconds();
    theirs();
    const double tt = threadseconds() - t0;
    if (*oursbest == 0 || to < *oursbest) *oursbest = to;
    if (*theirsbest == 0 || tt < *theirsbest) *theirsbest = tt;
  }
}
