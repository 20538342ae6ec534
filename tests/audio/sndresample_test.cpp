// The resamplers of both paths: pass-through, the skip of a fast step, the
// doubled frames of half speed, the carries kept or cleared by a new step,
// the positions a ramp is sampled at, and the same input resampled in
// random piece sizes against resampling it at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "audio/sndresample.h"
#include "audio/sndsource.h"
#include "tests/audio/source_rig.h"

namespace {

template <typename S>
struct Resampler {
  alignas(16) unsigned char state[SND_RESAMPLERBYTES] = {};
  ResSetRate setrate = nullptr;
  ResNeeded needed = nullptr;
  ResProcess process = nullptr;
  int channels;
  std::size_t cursor = 0;  // frames of the input used

  Resampler(ResCtor ctor, int c, std::uint32_t step) : channels(c) {
    ctor(state, &setrate, &needed, &process);
    setrate(state, step);
  }
  // n output frames, taking what needed() asks from `input`.
  std::vector<S> run(const std::vector<S>& input, int n) {
    const auto need = static_cast<std::size_t>(needed(state, n));
    std::vector<S> block((SND_RESAMPLEFRONT + need + 4) * channels, S{});
    for (std::size_t i = 0; i < need * channels; i++) block[SND_RESAMPLEFRONT * channels + i] = input.at(cursor * channels + i);
    cursor += need;
    std::vector<S> out(static_cast<std::size_t>(n) * channels);
    void* o = out.data();
    process(state, n, block.data() + SND_RESAMPLEFRONT * channels, &o);
    const S* got = static_cast<const S*>(o);
    return std::vector<S>(got, got + static_cast<std::size_t>(n) * channels);
  }
};

template <typename S>
std::vector<S> ramp(int frames, int channels, double scale) {
  std::vector<S> v;
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) {
      const double x = i * scale * (c ? -1 : 1);
      // Integer samples wrap round (a saw-tooth): through a wide integer,
      // since a double outside the sample's range has no value as one.
      if constexpr (std::is_integral_v<S>)
        v.push_back(static_cast<S>(static_cast<long long>(x)));
      else
        v.push_back(static_cast<S>(x));
    }
  return v;
}

TEST(Resampler, AtExactlyOneTheInputBlockIsTheOutput) {
  for (bool floatpath : {false, true}) {
    Resampler<std::int16_t> r(SND_resamplerctor(floatpath, SMP_MONO16, true), 1, SND_UNITSTEP);
    EXPECT_EQ(r.needed(r.state, 100), 100);
    std::int16_t block[8] = {};
    void* out = nullptr;
    r.process(r.state, 6, block + 2, &out);
    EXPECT_EQ(out, block + 2);
  }
}

TEST(Resampler, StepTwoNeedsEightForFourAndSkipsOneNextTime) {
  const std::vector<float> in = ramp<float>(40, 1, 100.0);
  for (bool better : {true, false}) {
    Resampler<float> r(SND_resamplerctor(true, SMP_MONO16, better), 1, 0x20000);
    EXPECT_EQ(r.needed(r.state, 4), 8);
    EXPECT_EQ(r.run(in, 4), (std::vector<float>{0, 200, 400, 600}));
    EXPECT_EQ(r.cursor, 8u);
    EXPECT_EQ(r.run(in, 4), (std::vector<float>{800, 1000, 1200, 1400}));
  }
  // The integer weights stop just short of the whole frame.
  const std::vector<std::int16_t> in16 = ramp<std::int16_t>(40, 1, 100.0);
  Resampler<std::int16_t> r(SND_resamplerctor(false, SMP_MONO16, false), 1, 0x20000);
  EXPECT_EQ(r.needed(r.state, 4), 8);
  EXPECT_EQ(r.run(in16, 4), (std::vector<std::int16_t>{0, 199, 399, 599}));
  EXPECT_EQ(r.run(in16, 4), (std::vector<std::int16_t>{799, 999, 1199, 1399}));
}

TEST(Resampler, HalfSpeedGivesEachFrameThenAboutItsMeanWithTheNext) {
  const std::vector<float> in = {1000, 3000, -2000, 500, 500, 7000};
  Resampler<float> f(SND_resamplerctor(true, SMP_MONO16, true), 1, 0x8000);
  const std::vector<float> out = f.run(in, 8);
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(out[2 * k], in[k]);
    EXPECT_NEAR(out[2 * k + 1], (in[k] + in[k + 1]) / 2, 0.3);
  }
  const std::vector<std::int16_t> in16(in.begin(), in.end());
  Resampler<std::int16_t> i(SND_resamplerctor(false, SMP_MONO16, false), 1, 0x8000);
  const std::vector<std::int16_t> out16 = i.run(in16, 8);
  for (int k = 0; k < 4; k++) {
    EXPECT_NEAR(out16[2 * k], in16[k], 1);
    EXPECT_NEAR(out16[2 * k + 1], (in16[k] + in16[k + 1]) / 2, 1);
  }
  Resampler<float> n(SND_resamplerctor(true, SMP_MONO16, false), 1, 0x8000);
  EXPECT_EQ(n.run(in, 8), (std::vector<float>{1000, 1000, 3000, 3000, -2000, -2000, 500, 500}))
      << "the nearest lower frame";
}

template <typename S>
void keptorcleared(bool floatpath) {
  const ResCtor ctor = SND_resamplerctor(floatpath, SMP_MONO16, true);
  const std::vector<S> in = ramp<S>(40, 1, 10.0);
  {
    // Four outputs at 1.5 use frames 0-5 and carry frame 5; the next
    // output is at frame 6: one frame on from the carried one.
    Resampler<S> r(ctor, 1, 0x18000);
    r.run(in, 4);
    r.setrate(r.state, 0x14000);
    EXPECT_EQ(r.needed(r.state, 4), 5) << "index 1 + floor(3 x 1.25) + 1 new after the carried frame";
  }
  {
    Resampler<S> r(ctor, 1, 0x18000);
    r.run(in, 4);
    r.setrate(r.state, 0xC000);
    EXPECT_EQ(r.needed(r.state, 4), 4) << "from a fresh start: floor(3 x 0.75) + 2";
    r.setrate(r.state, 0x10000);
    EXPECT_EQ(r.needed(r.state, 4), 4);
  }
}

TEST(Resampler, ANewStepOnTheSameSideKeepsTheCarriedFramesAndTheOtherSideClearsThem) {
  keptorcleared<std::int16_t>(false);
  keptorcleared<float>(true);
}

// Every variant of both paths.
struct Variant {
  bool floatpath;
  int format;
  bool better;
  int channels;
};
constexpr Variant kVariants[] = {
    {false, SMP_MONO8, false, 1}, {false, SMP_STEREO8, false, 2}, {false, SMP_MONO16, false, 1},
    {false, SMP_STEREO16, false, 2}, {true, SMP_MONO16, false, 1}, {true, SMP_STEREO16, false, 2},
    {true, SMP_MONO16, true, 1},  {true, SMP_STEREO16, true, 2}};
constexpr std::uint32_t kSteps[] = {0, 0x3000, 0x8000, 0xC000, 0xFFFF, 0x10001, 0x14000, 0x20000, 0x37777, 0x80000};

template <typename S>
void piecesagree(const Variant& v, std::uint32_t step, double scale, double tolerance) {
  constexpr int kOut = 3000;
  const std::vector<S> in = ramp<S>(static_cast<int>(kOut * 8.1) + 64, v.channels, scale);
  const ResCtor ctor = SND_resamplerctor(v.floatpath, v.format, v.better);
  Resampler<S> whole(ctor, v.channels, step);
  const std::vector<S> once = whole.run(in, kOut);
  Resampler<S> bits(ctor, v.channels, step);
  std::vector<S> pieces;
  sourcetest::Lcg next{step + 17};
  while (pieces.size() < once.size()) {
    const int n = std::min<int>(1 + static_cast<int>(next() % 256), kOut - static_cast<int>(pieces.size()) / v.channels);
    const std::vector<S> o = bits.run(in, n);
    pieces.insert(pieces.end(), o.begin(), o.end());
  }
  EXPECT_EQ(whole.cursor, bits.cursor) << "the same input consumed";
  for (std::size_t i = 0; i < once.size(); i++)
    ASSERT_NEAR(static_cast<double>(pieces[i]), static_cast<double>(once[i]), tolerance) << i;
  // The ramp is sampled where the step puts each output frame.
  for (int k = 0; k < kOut; k++) {
    const double at = static_cast<double>(step) * k / 65536.0;
    const double want = (v.floatpath && !v.better ? std::floor(at) : at) * scale;
    if (sizeof(S) == 1) break;  // 8-bit ramps wrap; their agreement is enough
    ASSERT_NEAR(static_cast<double>(once[static_cast<std::size_t>(k) * v.channels]), want, 2.0 + std::abs(want) / 8192) << k;
  }
}

TEST(Resampler, ARampInRandomPieceSizesComesOutAsResampledAtOnce) {
  for (const Variant& v : kVariants) {
    for (std::uint32_t step : kSteps) {
      SCOPED_TRACE(std::string(v.floatpath ? "float " : "integer ") + std::to_string(v.format) +
                   (v.better ? " linear" : "") + " step " + std::to_string(step));
      if (v.floatpath) {
        piecesagree<float>(v, step, 1.0, 0.0);
      } else if (v.format == SMP_MONO8 || v.format == SMP_STEREO8) {
        // The last frame of each call takes the full 16-bit weights, each
        // product floored: two steps apart at most.
        piecesagree<std::int8_t>(v, step, 1.0, 2.0);
      } else {
        piecesagree<std::int16_t>(v, step, 1.0, 2.0);
      }
    }
  }
}

}  // namespace
