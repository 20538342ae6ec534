// The ADPCM block decoders, on blocks written byte by byte from the block
// layout: plain nibbles, the decay of filter 1, whole blocks, independent
// stereo channels, the integer wrap, headers outside the tables, and the
// float form against a double-precision evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/adpcm.h"

namespace {

using Block = std::vector<std::uint8_t>;

// A mono block: header byte, then the 28 nibbles two to a byte, the
// earlier one high.
Block monoblock(std::uint8_t header, const std::vector<int>& nibbles) {
  Block b(ADPCM_MONOBLOCK, 0);
  b[0] = header;
  for (std::size_t i = 0; i < nibbles.size(); i++)
    b[1 + i / 2] |= static_cast<std::uint8_t>((nibbles[i] & 15) << ((i & 1) ? 0 : 4));
  return b;
}

std::vector<float> decodef(const Block& data, std::int32_t count, float s1 = 0, float s2 = 0) {
  std::vector<float> out(static_cast<std::size_t>(count) + 27, 12345.0f);
  AdpcmMonoStateF st{count, s1, s2, data.data(), out.data()};
  ACODEC_adpcmmonof(&st);
  return out;
}

std::vector<std::int16_t> decodei(const Block& data, std::int32_t count, std::int16_t s1 = 0, std::int16_t s2 = 0) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(count) + 27, 12345);
  AdpcmMonoStateI st{count, {s2, s1}, data.data(), out.data()};
  ACODEC_adpcmmonoi(&st);
  return out;
}

TEST(AdpcmDecoder, HeaderZeroGivesEachNibbleTimes4096WhateverTheHistory) {
  const std::vector<int> nibbles = {1, 7, -8, -1, 0, 3, 2, -5, 4, 6, -2, -3, -4, -6, -7, 5, 1, 1, 0, 0, 7, 7, -8, -8, 2, 3, 4, 5};
  const Block b = monoblock(0x00, nibbles);
  EXPECT_EQ(b[1], 0x17);
  EXPECT_EQ(b[2], 0x8F);
  const std::vector<float> f = decodef(b, 28, 9000.0f, -3000.0f);
  const std::vector<std::int16_t> i = decodei(b, 28, 9000, -3000);
  for (int k = 0; k < 28; k++) {
    EXPECT_EQ(f[k], nibbles[k] * 4096.0f) << k;
    EXPECT_EQ(i[k], nibbles[k] * 4096) << k;
  }
}

TEST(AdpcmDecoder, Filter1WithZeroResidualDecaysByFifteenSixteenths) {
  const Block b = monoblock(0x10, std::vector<int>(28, 0));
  const std::vector<float> f = decodef(b, 28, 1000.0f, 0.0f);
  float expect = 1000.0f;
  for (int k = 0; k < 28; k++) {
    expect = static_cast<float>(expect * 0.9375);
    EXPECT_EQ(f[k], expect) << k;
  }
  // The integer form floors at every step: a positive history reaches 0,
  // a negative one stays at -1.
  const std::vector<std::int16_t> up = decodei(b, 28, 20);
  EXPECT_EQ(up[0], 18);
  EXPECT_EQ(up[1], 16);
  EXPECT_EQ(up[27], 0);
  const std::vector<std::int16_t> down = decodei(b, 28, -20);
  EXPECT_EQ(down[0], -19);
  EXPECT_EQ(down[27], -15) << "floor(-15 x 15/16) is -15 again";
  const std::vector<std::int16_t> stuck = decodei(b, 28, -1);
  for (int k = 0; k < 28; k++) EXPECT_EQ(stuck[k], -1) << k;
}

TEST(AdpcmDecoder, ACountOfOneDecodesAWholeBlockAndEndsAt27Below) {
  Block two = monoblock(0x0C, std::vector<int>(28, 3));  // shift 12: the plain nibble
  const Block second = monoblock(0x0C, std::vector<int>(28, 5));
  two.insert(two.end(), second.begin(), second.end());
  std::vector<std::int16_t> out(60, 77);
  AdpcmMonoStateI st{1, {0, 0}, two.data(), out.data()};
  ACODEC_adpcmmonoi(&st);
  EXPECT_EQ(st.count, -27);
  EXPECT_EQ(st.source, two.data() + 15);
  EXPECT_EQ(st.destination, out.data() + 28);
  EXPECT_EQ(out[27], 3);
  EXPECT_EQ(out[28], 77) << "one block only";
  // A later call goes on with the next block from the same history.
  st.count = 28;
  ACODEC_adpcmmonoi(&st);
  EXPECT_EQ(out[28], 5);
  EXPECT_EQ(st.count, 0);
}

TEST(AdpcmDecoder, StereoChannelsDecodeFromTheirOwnHeaderNibblesAndHistory) {
  // Left: filter 1, shift 12 (nibble 1 each frame); right: filter 0,
  // shift 0 (nibble x 4096).
  Block b(ADPCM_STEREOBLOCK, 0);
  b[0] = 0x10;
  b[1] = 0xC0;
  for (int n = 0; n < 28; n++) b[2 + n] = static_cast<std::uint8_t>(0x10 | ((n % 8) & 15));
  std::vector<float> f(56 + 54);
  AdpcmStereoStateF sf{28, 100.0f, 0.0f, -5.0f, -5.0f, b.data(), f.data()};
  ACODEC_adpcmstereof(&sf);
  std::vector<std::int16_t> i(56 + 54);
  AdpcmStereoStateI si{28, {0, 100}, {-5, -5}, b.data(), i.data()};
  ACODEC_adpcmstereoi(&si);
  double left = 100.0;
  std::int32_t lefti = 100;
  for (int n = 0; n < 28; n++) {
    left = static_cast<float>(left * 0.9375 + 1.0);
    lefti = (240 * lefti + 256) >> 8;
    EXPECT_EQ(f[2 * n], static_cast<float>(left)) << n;
    EXPECT_EQ(i[2 * n], lefti) << n;
    EXPECT_EQ(f[2 * n + 1], (n % 8) * 4096.0f) << n;
    EXPECT_EQ(i[2 * n + 1], (n % 8) * 4096) << n;
  }
  EXPECT_EQ(si.right[1], 3 * 4096) << "frame 27's right sample is the newest right history";
  EXPECT_EQ(sf.rs2, 2 * 4096.0f);
}

TEST(AdpcmDecoder, TheIntegerFormWrapsAPredictionOf32768) {
  // Filter 1 over s1 = 4370 with nibble 7 at shift 0: 240 x 4370 + 28672 x
  // 256 = 8,388,832, whose bits 8-23 are 0x8000.
  const Block b = monoblock(0x10, {7});
  EXPECT_EQ(decodei(b, 1, 4370)[0], -32768);
  EXPECT_EQ(decodef(b, 1, 4370.0f)[0], 32768.875f) << "the float form neither wraps nor rounds";
}

TEST(AdpcmDecoder, FiltersAndShiftsOutsideTheTablesDecodeAsSilence) {
  for (std::uint8_t header : {0x40, 0xF0, 0x0D, 0x0F, 0x3E}) {
    SCOPED_TRACE(header);
    Block b = monoblock(header, std::vector<int>(28, 7));
    const Block next = monoblock(0x10, std::vector<int>(28, 0));  // filter 1 keeps the history going
    b.insert(b.end(), next.begin(), next.end());
    const std::vector<float> f = decodef(b, 56, 5000.0f, 5000.0f);
    const std::vector<std::int16_t> i = decodei(b, 56, 5000, 5000);
    for (int k = 0; k < 56; k++) {
      EXPECT_EQ(f[k], 0.0f) << k;
      EXPECT_EQ(i[k], 0) << k;
    }
  }
  // In a stereo block only the channel with the bad values is silent.
  Block s(ADPCM_STEREOBLOCK, 0x11);
  s[0] = 0x05;  // left filter 0, right filter 5
  s[1] = 0xCC;
  std::vector<std::int16_t> out(56 + 54);
  AdpcmStereoStateI st{28, {0, 0}, {9, 9}, s.data(), out.data()};
  ACODEC_adpcmstereoi(&st);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(st.right[0], 0);
  EXPECT_EQ(st.right[1], 0);
}

TEST(AdpcmDecoder, TheFloatFormFollowsADoublePrecisionEvaluation) {
  // Random blocks over every filter and shift, decoded as one stream.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  constexpr int kBlocks = 400;
  Block data;
  for (int n = 0; n < kBlocks; n++) {
    data.push_back(static_cast<std::uint8_t>(((next() % 4) << 4) | (4 + next() % 9)));
    for (int k = 0; k < 14; k++) data.push_back(static_cast<std::uint8_t>(next()));
  }
  const std::vector<float> f = decodef(data, kBlocks * 28);
  const std::vector<std::int16_t> i = decodei(data, kBlocks * 28);
  const double k0[4] = {0.0, 0.9375, 1.796875, 1.53125}, k1[4] = {0.0, 0.0, -0.8125, -0.859375};
  double s1 = 0, s2 = 0, worst = 0;
  std::int64_t t1 = 0, t2 = 0;
  for (int n = 0; n < kBlocks * 28; n++) {
    const std::uint8_t h = data[n / 28 * 15];
    const std::uint8_t byte = data[n / 28 * 15 + 1 + (n % 28) / 2];
    const int nibble = static_cast<std::int8_t>(((n & 1) ? byte << 4 : byte) & 0xF0) / 16;
    const double r = std::floor(nibble * 4096.0 / std::ldexp(1.0, h & 15));
    const double v = k0[h >> 4] * s1 + k1[h >> 4] * s2 + r;
    worst = std::max(worst, std::abs(v - f[n]));
    s2 = s1;
    s1 = v;
    // The integer form: floor(v / 256) of the x 256 terms, kept to 16 bits.
    const std::int64_t w = static_cast<std::int64_t>(std::llround(k0[h >> 4] * 256)) * t1 +
                           static_cast<std::int64_t>(std::llround(k1[h >> 4] * 256)) * t2 + static_cast<std::int64_t>(r) * 256;
    const auto floored = static_cast<std::int64_t>(std::floor(static_cast<double>(w) / 256.0));
    const std::int64_t t = static_cast<std::int16_t>(static_cast<std::uint16_t>(floored & 0xFFFF));
    ASSERT_EQ(i[n], t) << n;
    t2 = t1;
    t1 = t;
  }
  EXPECT_LT(worst, 0.05) << "float rounding of the history, against values up to 2^17";
}

}  // namespace
