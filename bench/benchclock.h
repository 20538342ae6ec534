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
