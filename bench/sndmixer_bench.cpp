// The software mixer at work: 16 voices (8 ADPCM, mono and stereo; 8 PCM,
// 16- and 8-bit), all resampled, all sending to the reverb, mixed to
// 44100 Hz 16-bit stereo in the library's feeds of a tick (441 frames), on
// the integer path (argument 0) and the float path (1). The counter
// "audio_x" is seconds of audio made per second of CPU time; the goal is
// at least 100 on each path.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/adpcm.h"
#include "audio/sndmixer.h"
#include "audio/sndreverb.h"
#include "audio/sndsource.h"

namespace {

constexpr int kFrames = 44100;  // one second of each sample, looped

std::vector<std::uint8_t> adpcm(int channels, std::uint32_t seed) {
  std::vector<std::uint8_t> b;
  for (int n = 0; n < (kFrames + 27) / 28; n++) {
    for (int c = 0; c < channels; c++) {
      seed = seed * 1103515245u + 12345u;
      b.push_back(static_cast<std::uint8_t>(0x18 + (seed >> 28) % 3));  // filter 1, shifts 8-10
    }
    if (channels == 2) b[b.size() - 2] = 0x11, b[b.size() - 1] = 0x99;
    for (int k = 0; k < (channels == 1 ? 14 : 28); k++) {
      seed = seed * 1103515245u + 12345u;
      b.push_back(static_cast<std::uint8_t>(seed >> 24));
    }
  }
  return b;
}

std::vector<std::uint8_t> pcm(int bytesperframe, std::uint32_t seed) {
  std::vector<std::uint8_t> b(static_cast<std::size_t>(kFrames) * bytesperframe);
  for (std::uint8_t& v : b) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(seed >> 26);  // quiet noise
  }
  return b;
}

void BM_Mix16Voices(benchmark::State& state) {
  const bool floatpath = state.range(0) == 1;
  SND_mixerreset();
  SND_setmixpath(floatpath ? 1 : 0);
  SND_mixerinit(0x2008, [](int) {});
  SND_reverbinit(44100);
  SND_mixroutesend();
  std::vector<std::vector<std::uint8_t>> data;
  for (int v = 0; v < 16; v++) {
    const int channels = v % 2 ? 2 : 1;
    int format = channels == 2 ? SMP_STEREO16 : SMP_MONO16;
    int compression = 0;
    if (v < 8) {
      data.push_back(adpcm(channels, 11u * v + 1));
      compression = 7;
    } else if (v < 12) {
      format = channels == 2 ? SMP_STEREO8 : SMP_MONO8;
      data.push_back(pcm(channels, 7u * v));
    } else {
      data.push_back(pcm(2 * channels, 7u * v));
    }
    const std::int32_t step = 0x8000 + v * 0x1800;  // 0.5 to 1.9, none exactly 1
    SND_mixvoicestart(v, format, compression, 1, data.back().data(), kFrames, 45 * (v % 3), kFrames - 1,
                      40 + v * 5, 100 - v * 3, step, 60, 40);
  }
  std::vector<std::int16_t> out(2 * 441);
  for (auto _ : state) {
    for (int tick = 0; tick < 100; tick++) SND_mixfeed(out.data(), 441);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["audio_x"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  SND_mixerreset();
}
BENCHMARK(BM_Mix16Voices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
