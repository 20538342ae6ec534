// The predictive codec's decoder on bit streams written field by field from
// the stream layout: the coefficient table, the header's threshold and
// gains, the choice of pulse code, every codeword, escapes and zero runs,
// half-rate subframes, whole frames against a double-precision evaluation,
// the integer output and its saturation, and streams that end too early or
// carry a run of 1 bits no encoder writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/predcodec.h"
#include "tests/audio/predcodec_bits.h"

namespace {

using lpctest::Bits;
using lpctest::Frame;
using lpctest::Header;
using lpctest::Pulse;

std::vector<Pulse> values(std::initializer_list<int> v) {
  std::vector<Pulse> p;
  for (int x : v) p.push_back(Pulse{x, 0});
  return p;
}

// `n` coded positions of one value.
std::vector<Pulse> repeat(int n, int value) { return std::vector<Pulse>(static_cast<std::size_t>(n), Pulse{value, 0}); }

Bits stream(const Header& hd, const std::vector<Frame>& frames) {
  Bits w;
  lpctest::header(w, hd);
  for (const Frame& f : frames) lpctest::frame(w, hd, f);
  return w;
}

// Decodes every frame of a stream; the bytes are copied into a buffer of
// exactly their size, so a read past them is caught by the sanitizers.
std::vector<std::vector<float>> decode(const Bits& w, int frames, LpcDecoder* d, int integer = 0,
                                       std::vector<bool>* ok = nullptr) {
  auto* bytes = new std::uint8_t[w.bytes.size()];
  std::memcpy(bytes, w.bytes.data(), w.bytes.size());
  ACODEC_lpcheader(bytes, static_cast<std::int64_t>(w.bytes.size()), d);
  std::vector<std::vector<float>> out;
  for (int f = 0; f < frames; f++) {
    const bool good = ACODEC_lpcframe(d, integer);
    if (ok) ok->push_back(good);
    out.emplace_back(d->frame(), d->frame() + LPC_FRAME);
  }
  delete[] bytes;
  return out;
}

void expectnear(const std::vector<float>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); i++)
    ASSERT_NEAR(got[i], want[i], 0.02 + 2e-4 * std::fabs(want[i])) << what << ", sample " << i;
}

// A frame whose coefficients are all 0 (the filter passes the excitation
// through) and whose subframes have no pitch part.
Frame plain(int gain = 0) {
  Frame f;
  for (auto& s : f.sub) s.gain = gain;
  return f;
}

TEST(PredCodec, TheCoefficientTable) {
  EXPECT_EQ(LpcCoefTable[0], 0.0f);
  EXPECT_EQ(LpcCoefTable[32], 0.0f);
  EXPECT_FLOAT_EQ(LpcCoefTable[33], 0.051587f);
  EXPECT_FLOAT_EQ(LpcCoefTable[63], 0.996776f);
  for (int c = 1; c < 32; c++) EXPECT_EQ(LpcCoefTable[static_cast<std::size_t>(64 - c)], -LpcCoefTable[static_cast<std::size_t>(c)]);
  // A 5-bit code reaches entries 16-47.
  EXPECT_FLOAT_EQ(LpcCoefTable[16], -0.750198f);
  EXPECT_FLOAT_EQ(LpcCoefTable[47], 0.724405f);
}

TEST(PredCodec, TheHeaderSetsThresholdAndGains) {
  struct Case {
    Header hd;
    int threshold;
    int code;
    double gain;
  };
  for (const Case& c : {Case{{0, 0, 15, 0}, 32, 0, 128.0}, Case{{1, 5, 0, 0}, 27, 1, 8.0 * 1.04},
                        Case{{0, 15, 15, 63}, 17, 63, 128.0 * std::pow(1.103, 63)}}) {
    Bits w;
    lpctest::header(w, c.hd);
    LpcDecoder d;
    ACODEC_lpcheader(w.bytes.data(), static_cast<std::int64_t>(w.bytes.size()), &d);
    EXPECT_EQ(d.halfrate, c.hd.h);
    EXPECT_EQ(d.threshold, c.threshold);
    EXPECT_NEAR(d.gains[c.code], c.gain, c.gain * 1e-4);
  }
}

TEST(PredCodec, TheFirstCodeChoosesThePulseCode) {
  // Pulses of +-2 and 0: the simple code and the variable-length code
  // spell them differently, so only the right choice decodes them.
  const std::vector<Pulse> pulses = values({2, -2, 0, 2, 0, 0, -2, 2});
  struct Case {
    int t, c0;
    const char* what;
  };
  for (const Case& c : {Case{0, 31, "threshold 32: c0 31 is below it (k0 <= 0)"}, Case{0, 32, "threshold 32: c0 32"},
                        Case{0, 0, "c0 0"}, Case{5, 27, "threshold 27: c0 27"}, Case{5, 26, "threshold 27: c0 26"}}) {
    SCOPED_TRACE(c.what);
    const Header hd{0, c.t, 0, 0};
    Frame f = plain();
    f.c0 = c.c0;
    for (auto& s : f.sub) {
      s.pulses = pulses;
      s.pulses.resize(108, Pulse{});
    }
    LpcDecoder d;
    lpctest::Reference ref(hd);
    expectnear(decode(stream(hd, {f}), 1, &d)[0], ref.decode(f), c.what);
  }
}

TEST(PredCodec, EveryCodewordOfBothStatesAndEscapes) {
  // Values that walk through state 0 and state 1 codes, escapes of several
  // sizes, then the rest of the subframe as zeros.
  std::vector<Pulse> walk = values({0, 1, -1, 0, 2, 0, -2, 1, 3, -1, -3, 4, -4, 5, -5, 6, -6, 0, 6, 7, -7, 9, -20,
                                    1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6, 8, 0, 1, 30, -30});
  const Header hd{0, 0, 0, 0};
  Frame f = plain();
  f.c0 = 0;
  for (auto& s : f.sub) {
    s.pulses = walk;
    s.pulses.resize(108, Pulse{});
  }
  LpcDecoder d;
  const std::vector<float> out = decode(stream(hd, {f}), 1, &d)[0];
  for (std::size_t j = 0; j < walk.size(); j++) EXPECT_EQ(out[j], 8.0f * static_cast<float>(walk[j].value)) << j;
  lpctest::Reference ref(hd);
  expectnear(out, ref.decode(f), "the walk");
}

TEST(PredCodec, AZeroRunOf70At100WritesEightZerosAndEndsTheSubframe) {
  const Header hd{0, 0, 1, 0};
  Frame f = plain(2);
  f.c0 = 0;
  f.sub[0].pulses = repeat(100, 1);
  f.sub[0].pulses.push_back(Pulse{0, 70});
  f.sub[1].pulses = repeat(108, -1);
  f.sub[2].pulses = {Pulse{0, 70}, Pulse{0, 38}};
  f.sub[3].pulses = repeat(108, 3);
  LpcDecoder d;
  const std::vector<float> out = decode(stream(hd, {f}), 1, &d)[0];
  const float e = d.gains[2];
  for (int j = 0; j < 100; j++) EXPECT_EQ(out[static_cast<std::size_t>(j)], e);
  for (int j = 100; j < 108; j++) EXPECT_EQ(out[static_cast<std::size_t>(j)], 0.0f);
  EXPECT_EQ(out[108], -e) << "the next subframe starts right after the run";
  EXPECT_EQ(out[300], 0.0f);
  EXPECT_EQ(out[431], 3 * e);
}

TEST(PredCodec, HalfRateSubframesCodeOnePhase) {
  const Header hd{1, 0, 3, 0};
  Frame f = plain(5);
  f.c0 = 32;  // the simple code, and k[0] = 0
  for (int s = 0; s < 4; s++) {
    f.sub[static_cast<std::size_t>(s)].phase = s % 2;
    f.sub[static_cast<std::size_t>(s)].zeros = s < 2 ? 1 : 0;
    for (int i = 0; i < 54; i++) f.sub[static_cast<std::size_t>(s)].pulses.push_back(Pulse{i % 3 == 0 ? 2 : (i % 3 == 1 ? -2 : 0), 0});
  }
  LpcDecoder d;
  const std::vector<float> out = decode(stream(hd, {f}), 1, &d)[0];
  // Subframe 1: phase 1, zeros: the even positions are 0, the odd ones carry
  // the pulses at the full gain.
  const float e = d.gains[5];
  for (int j = 0; j < 108; j += 2) EXPECT_EQ(out[static_cast<std::size_t>(108 + j)], 0.0f) << j;
  EXPECT_EQ(out[109], 2 * e);
  EXPECT_EQ(out[111], -2 * e);
  // Subframes 2 and 3 interpolate the other phase and halve the gain.
  EXPECT_EQ(out[216], e);
  lpctest::Reference ref(hd);
  expectnear(out, ref.decode(f), "half rate");
}

TEST(PredCodec, FramesFollowTheRulesAcrossFrames) {
  // Moving coefficients, pitch prediction from the history and from the
  // frame itself (including lags past the history's start), all pulse
  // forms; three frames so that history and filter memory carry over.
  std::uint32_t seed = 99;
  auto rnd = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  for (const Header hd : {Header{0, 3, 4, 20}, Header{1, 8, 2, 50}}) {
    std::vector<Frame> frames;
    for (int n = 0; n < 3; n++) {
      Frame f;
      // Coefficients of moderate size keep the filter well conditioned, so
      // that float and double stay close.
      f.c0 = n == 1 ? 22 : 36 + rnd(8);
      for (int& c : f.c) c = 22 + rnd(21);
      for (int& v : f.v) v = 8 + rnd(17);
      for (auto& s : f.sub) {
        s.lag = rnd(256);
        s.pitch = rnd(16);
        s.gain = rnd(20);
        s.phase = rnd(2);
        s.zeros = rnd(2);
        const int count = hd.h ? 54 : 108;
        const bool variable = f.c0 < 32 - hd.t;
        for (int i = 0; i < count; i++) s.pulses.push_back(Pulse{variable ? rnd(15) - 7 : (rnd(3) - 1) * 2, 0});
      }
      frames.push_back(f);
    }
    LpcDecoder d;
    const std::vector<std::vector<float>> out = decode(stream(hd, frames), 3, &d);
    lpctest::Reference ref(hd);
    for (int n = 0; n < 3; n++) expectnear(out[static_cast<std::size_t>(n)], ref.decode(frames[static_cast<std::size_t>(n)]), "frame");
  }
}

TEST(PredCodec, TheIntegerFormRoundsAndSaturates) {
  struct Case {
    float value;
    std::int16_t sample;
  };
  const Case cases[] = {{0.0f, 0},           {1.4f, 1},           {-2.6f, -3},         {32767.0f, 32767},
                        {32768.0f, 32767},   {40000.0f, 32767},   {-32768.0f, -32768}, {-32769.0f, -32768},
                        {-40000.0f, -32768}, {65535.0f, 32767},   {-1.0f, -1}};
  for (const Case& c : cases) {
    const float biased = c.value + LPC_INTEGERBIAS;
    std::int16_t s = 0;
    ACODEC_clamp16(&biased, &s, 1);
    EXPECT_EQ(s, c.sample) << c.value;
  }
  // Decoded with the bias, the values are the float ones plus the bias:
  // gains large enough to overflow saturate.
  const Header hd{0, 0, 15, 63};
  Frame f = plain(52);  // about 20900
  for (auto& s : f.sub) {
    s.pulses = values({2, -2, 0, 2});
    s.pulses.resize(108, Pulse{});
  }
  LpcDecoder d;
  const std::vector<float> out = decode(stream(hd, {f}), 1, &d, 1)[0];
  std::vector<std::int16_t> samples(LPC_FRAME);
  ACODEC_clamp16(out.data(), samples.data(), LPC_FRAME);
  EXPECT_EQ(samples[0], 32767);
  EXPECT_EQ(samples[1], -32768);
  EXPECT_EQ(samples[2], 0);
}

TEST(PredCodec, AStreamThatEndsTooEarlyStopsAtItsEnd) {
  const Header hd{0, 0, 2, 0};
  Frame f = plain(1);
  f.c0 = 0;
  f.c = {5, 60, 7};
  for (auto& s : f.sub) s.pulses = repeat(108, 1);
  Bits whole = stream(hd, {f, f});
  Bits cut = whole;
  cut.bytes.resize(whole.bytes.size() * 3 / 4);
  LpcDecoder d;
  std::vector<bool> ok;
  const std::vector<std::vector<float>> out = decode(cut, 3, &d, 0, &ok);
  EXPECT_EQ(ok, (std::vector<bool>{true, false, false}));
  LpcDecoder full;
  EXPECT_EQ(out[0], decode(whole, 1, &full)[0]);
  for (int n = 1; n < 3; n++)
    for (float v : out[static_cast<std::size_t>(n)]) ASSERT_EQ(v, 0.0f);
  for (float k : d.k) EXPECT_EQ(k, 0.0f) << "the memories are cleared";
  // A stream of no bytes at all: silence.
  LpcDecoder none;
  ACODEC_lpcheader(nullptr, 0, &none);
  EXPECT_FALSE(ACODEC_lpcframe(&none, 1));
  EXPECT_EQ(none.frame()[0], LPC_INTEGERBIAS);
}

TEST(PredCodec, AnEscapeRunNoEncoderWritesIsDamage) {
  const Header hd{0, 0, 0, 0};
  Frame f = plain();
  f.c0 = 0;
  Bits w = stream(hd, {f});  // the first subframe's pulses follow
  w.code("11111110");
  w.code(std::string(33, '1') + "0" + "1");
  for (int i = 0; i < 200; i++) w.code("00");
  LpcDecoder d;
  std::vector<bool> ok;
  decode(w, 1, &d, 0, &ok);
  EXPECT_EQ(ok, std::vector<bool>{false});
  // 32 ones is still an escape (magnitude 39).
  Bits fine;
  lpctest::header(fine, hd);
  Frame g = plain();
  g.c0 = 0;
  g.sub[0].pulses = values({39});
  g.sub[0].pulses.resize(108, Pulse{});
  for (int s = 1; s < 4; s++) g.sub[static_cast<std::size_t>(s)].pulses.resize(108, Pulse{});
  lpctest::frame(fine, hd, g);
  LpcDecoder e;
  EXPECT_EQ(decode(fine, 1, &e)[0][0], 39.0f * 8.0f);
}

}  // namespace
