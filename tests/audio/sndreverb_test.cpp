// The reverb: its line lengths at the output rates, and its impulse
// response against a direct evaluation of the four all-pass stages and
// two low-passes in double precision, each line a delay of its length - 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/sndreverb.h"

namespace {

TEST(Reverb, LineLengthsArePrimesFromOneTenthOfTheRateDownBySevenTenths) {
  const struct {
    int rate;
    int lines[4];
  } kCases[] = {{11025, {1103, 773, 541, 379}},
                {22050, {2207, 1543, 1087, 757}},
                {44100, {4421, 3089, 2161, 1523}},
                {48000, {4421, 3089, 2161, 1523}},  // held to the lines of 44100 Hz
                {16000, {1601, 1123, 787, 557}}};
  for (const auto& c : kCases) {
    SND_reverbinit(c.rate);
    for (int i = 0; i < 4; i++) EXPECT_EQ(SND_reverblinelength(i), c.lines[i]) << c.rate << " line " << i;
    int total = 0;
    for (int i = 0; i < 4; i++) total += SND_reverblinelength(i);
    EXPECT_LE(total, SND_REVERBMEMORY);
  }
}

// The reverb written out as its recurrence, with each line a delay.
std::vector<double> direct(const std::vector<double>& input, const int lengths[4]) {
  const double gain[4] = {0.5, 0.5, 0.6, 0.6};
  std::vector<std::vector<double>> stored(4);
  double s[4] = {}, lp1 = 0, lp2 = 0;
  std::vector<double> out;
  for (std::size_t t = 0; t < input.size(); t++) {
    double d[4];
    for (int i = 0; i < 4; i++) {
      const std::size_t delay = static_cast<std::size_t>(lengths[i] - 2);
      d[i] = t >= delay ? stored[i][t - delay] : 0.0;
    }
    lp1 *= 0.75;
    lp2 *= 0.75;
    auto stage = [&](int i, double v) {
      const double w = s[i] + v;
      stored[i].push_back(w);
      s[i] = d[i] * gain[i];
      return d[i] - w * gain[i];
    };
    double v = stage(0, input[t]);
    v = stage(1, v);
    lp1 += 0.25 * v;
    v = stage(2, lp1);
    v = stage(3, v);
    lp2 += 0.25 * v;
    out.push_back(lp2);
  }
  return out;
}

TEST(Reverb, TheImpulseResponseFollowsTheRecurrence) {
  for (int rate : {11025, 22050}) {
    SCOPED_TRACE(rate);
    SND_reverbinit(rate);
    const int lengths[4] = {SND_reverblinelength(0), SND_reverblinelength(1), SND_reverblinelength(2),
                            SND_reverblinelength(3)};
    constexpr int kSamples = 20000;  // several trips round every line
    std::vector<double> in(kSamples, 0.0);
    in[0] = 10000.0;
    in[3000] = -5000.0;
    const std::vector<double> want = direct(in, lengths);
    std::vector<float> got(in.begin(), in.end());
    for (int at = 0; at < kSamples; at += 256) SND_reverbprocess(std::min(256, kSamples - at), got.data() + at);
    double worst = 0, peak = 0;
    for (int t = 0; t < kSamples; t++) {
      worst = std::max(worst, std::abs(got[t] - want[t]));
      peak = std::max(peak, std::abs(want[t]));
    }
    EXPECT_GT(peak, 100.0) << "the impulse comes through";
    EXPECT_LT(worst, peak * 1e-5) << "single precision against double";
    // The first echo: nothing reaches the output before line 0's delay
    // except through the stages' direct paths.
    EXPECT_NE(got[10], 0.0f);
  }
}

TEST(Reverb, SetUpClearsItsMemory) {
  SND_reverbinit(11025);
  std::vector<float> a(3000, 0.0f);
  a[0] = 30000.0f;
  SND_reverbprocess(3000, a.data());
  SND_reverbinit(11025);
  std::vector<float> silence(3000, 0.0f);
  SND_reverbprocess(3000, silence.data());
  for (float v : silence) ASSERT_EQ(v, 0.0f);
}

}  // namespace
