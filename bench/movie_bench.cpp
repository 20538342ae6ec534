// Decoding and showing one 320 x 240 movie picture (a key picture of the
// sample movies, the costliest kind: every block carries coefficients),
// converted 1:1 into a 16-bit window; with the share of the time the
// inverse transform takes, measured on the same picture's blocks.
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"

#include <array>
#include <vector>

#include "audio/vdec.h"
#include "tools/mkdata/movies.h"

namespace {

constexpr int W = 320, H = 240;

void BM_DecodeAndShowPicture(benchmark::State& state) {
  const std::vector<std::uint8_t> source = mkdata::moviesource(4, 7, W, H);
  const mkdata::Bytes coded = mkdata::encodepicture(source, nullptr, 1, mkdata::MOVIE_Q, 0, 0, W, H);
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(W) * H * 2);
  std::vector<std::uint16_t> window(static_cast<std::size_t>(W) * H);
  const VdecTarget target{16, reinterpret_cast<std::uint8_t*>(window.data()), W * 2, 0, 0, W, H};
  double best = 1e9;
  for (auto _ : state) {
    const double t0 = threadseconds();
    VDEC_decodepicture(coded, 0, mkdata::MOVIE_Q, nullptr, picture.data(), W, H);
    VDEC_settarget(&target);
    VDEC_blitframe(0, 0, picture.data(), W, H, 0);
    VDEC_settarget(nullptr);
    best = std::min(best, threadseconds() - t0);
    benchmark::DoNotOptimize(window.data());
  }
  // The transform alone, on as many blocks as the picture has, with
  // coefficients of a typical block.
  std::array<std::int32_t, 64> q{};
  VDEC_dequanttable(mkdata::MOVIE_Q, q.data());
  std::array<std::int32_t, 64> c{};
  for (int k = 0; k < 10; k++) c[VDEC_scan[k]] = (k % 3 - 1) * 5 * q[VDEC_scan[k]];
  std::array<std::int32_t, 64> out{};
  double idct = 1e9;
  for (int run = 0; run < 5; run++) {
    const double t0 = threadseconds();
    for (int b = 0; b < (W / 16) * (H / 16) * 6; b++) {
      VDEC_inversetransform(c.data(), out.data());
      benchmark::DoNotOptimize(out.data());
    }
    idct = std::min(idct, threadseconds() - t0);
  }
  state.counters["best_ms"] = best * 1e3;
  state.counters["idct_share"] = best > 0 ? idct / best : 0;
}
BENCHMARK(BM_DecodeAndShowPicture)->Unit(benchmark::kMillisecond);

}  // namespace
