// Mix stages and output converters: the integer path's half-scale
// saturating mix, the float path's choice of mix routine by levels, every
// converter over ordinary and saturating values, rounding ties to even,
// values of 2^19 and beyond, and counts that are not a multiple of 16.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "audio/sndmixstage.h"
#include "audio/sndsource.h"

namespace {

// One mix stage built the way the mixer needs it: the path and the format pick a constructor,
// which prepares the state and fills in both routines. Levels are set before the first mix in each
// test.
struct Stage {
  alignas(16) unsigned char state[SND_STAGEBYTES] = {};
  StageMix mix = nullptr;
  StageSetLevels setlevels = nullptr;
  Stage(bool floatpath, int format) { SND_mixstagector(floatpath, format)(state, &mix, &setlevels); }
};

// Joins the two bytes low byte first as an int; the cast then brings the sign back, so FF FF reads
// as -1.
std::int16_t le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

TEST(MixStage, TwoVoicesOf30000AtLevel127AddHalfScaleAndSaturateOnOutput) {
  Stage s(false, SMP_MONO16);
  s.setlevels(s.state, 127, 127);
  const std::int16_t sample[1] = {30000};
  std::int16_t mix[2] = {0, 0};
  s.mix(s.state, 1, sample, mix);
  // Level 127 is not quite half: 30000 x 127 x 256 >> 16 = 14882, where a true half would be
  // 15000. The headroom lets two full voices add without clipping.
  EXPECT_EQ(mix[0], 14882);
  s.mix(s.state, 1, sample, mix);
  EXPECT_EQ(mix[0], 29764);
  EXPECT_EQ(mix[1], 29764);
  std::uint8_t out[4];
  ACODEC_out16stereoi(1, mix, out);
  // The converter doubles the half-scale sum: 2 x 29764 = 59528, which clips to 32767.
  EXPECT_EQ(le16(out), 32767);
  // The mix buffer itself saturates.
  s.mix(s.state, 1, sample, mix);
  // 29764 + 14882 = 44646 no longer fits 16 bits, so the addition has to clamp; a plain one would
  // wrap to a negative value.
  EXPECT_EQ(mix[0], 32767);
}

TEST(MixStage, IntegerStagesScaleEachFormatAndInvertNegativeLevels) {
  // An 8-bit sample counts as its value x 256.
  Stage m8(false, SMP_MONO8);
  // A negative level plays the side with its phase inverted. Here 100 counts as 25600 and adds
  // 6400 on the left and -12700 on the right.
  m8.setlevels(m8.state, 64, -127);
  const std::int8_t eight[2] = {100, -100};
  std::int16_t mix[4] = {};
  m8.mix(m8.state, 2, eight, mix);
  EXPECT_EQ(mix[0], (25600 * 64 * 256) >> 16);
  EXPECT_EQ(mix[1], (25600 * -127 * 256) >> 16) << "inverted";
  EXPECT_EQ(mix[2], (-25600 * 64 * 256) >> 16);
  Stage s16(false, SMP_STEREO16);
  s16.setlevels(s16.state, 127, 10);
  const std::int16_t stereo[2] = {-1, 1000};
  std::int16_t m2[2] = {};
  s16.mix(s16.state, 1, stereo, m2);
  // -1 x 127 x 256 = -32512, and the arithmetic shift by 16 rounds down to -1. A division would
  // give 0.
  EXPECT_EQ(m2[0], -1) << "floor, not toward zero";
  EXPECT_EQ(m2[1], (1000 * 10 * 256) >> 16);
}

TEST(MixStage, FloatSetLevelsInstallsTheRoutineThatFitsTheLevels) {
  // Plain addition applies when both sides sound, so 127 next to 64 adds exactly 1000. With the
  // other side at 0 the full side is still scaled by this gain and adds slightly less.
  constexpr float kGain127 = 127 * 0.007874015f;  // just under 1
  const struct {
    int left, right;
    float wantleft, wantright;  // what a sample of 1000 adds
  } kCases[] = {
      {0, 0, 0.0f, 0.0f},
      {127, 0, 1000 * kGain127, 0.0f},
      {0, 127, 0.0f, 1000 * kGain127},
      {127, 127, 1000.0f, 1000.0f},
      {127, 64, 1000.0f, 1000 * (64 * 0.007874015f)},
      {64, 127, 1000 * (64 * 0.007874015f), 1000.0f},
      {-127, 30, 1000 * (-127 * 0.007874015f), 1000 * (30 * 0.007874015f)},
  };
  // The exact comparisons below can tell the two routines apart only if the products differ in
  // float, so this is checked first.
  ASSERT_NE(1000 * kGain127, 1000.0f) << "plain addition and a scale of 127 differ";
  for (int channels : {1, 2}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.right));
      Stage s(true, channels == 1 ? SMP_MONO16 : SMP_STEREO16);
      s.setlevels(s.state, c.left, c.right);
      // Both values are equal so that one table serves mono, which reads a single value per frame,
      // and stereo, which reads two.
      const float sample[2] = {1000.0f, 1000.0f};
      // Starting from 5 shows that a routine adds to the mix and that a side at level 0 leaves it
      // as it was.
      float mix[2] = {5.0f, 5.0f};
      s.mix(s.state, 1, sample, mix);
      EXPECT_EQ(mix[0], 5.0f + c.wantleft);
      EXPECT_EQ(mix[1], 5.0f + c.wantright);
    }
  }
}

void expect16(const std::uint8_t* out, std::initializer_list<int> want) {
  int i = 0;
  for (int w : want) {
    EXPECT_EQ(le16(out + 2 * i), w) << i;
    i++;
  }
}

void expect8(const std::uint8_t* out, std::initializer_list<int> want) {
  int i = 0;
  for (int w : want) {
    EXPECT_EQ(out[i], w) << i;
    i++;
  }
}

// Each converter over one mix buffer of 3 frames.
TEST(Converter, EveryFormOfBothPaths) {
  // Integer mixes are at half scale, so stereo output doubles them: 16383 gives 32766, while 16384
  // gives 32768 and clips.
  const std::int16_t half[6] = {100, -100, 20000, -20000, 16383, 16384};
  std::uint8_t out[12] = {};
  ACODEC_out16stereoi(3, half, out);
  expect16(out, {200, -200, 32767, -32768, 32766, 32767});
  ACODEC_out16monoi(3, half, out);
  // In mono the doubling and the averaging of two sides cancel, leaving the plain sum: 16383 +
  // 16384 = 32767.
  expect16(out, {0, 0, 32767});
  ACODEC_out8stereoi(3, half, out);
  // Unsigned bytes have silence at 0x80. The doubled -200 is floored to -1 in steps of 256, hence
  // 0x7F.
  expect8(out, {0x80, 0x7F, 0xFF, 0x00, 0xFF, 0xFF});
  ACODEC_out8monoi(3, half, out);
  expect8(out, {0x80, 0x80, 0xFF});

  const float full[6] = {1.5f, -2.5f, 40000.0f, -40000.0f, 32767.0f, 32767.0f};
  ACODEC_out16stereof(3, full, out);
  expect16(out, {2, -2, 32767, -32768, 32767, 32767});
  ACODEC_out16monof(3, full, out);
  expect16(out, {0, 0, 32767});  // (1.5 - 2.5) x 0.5 = -0.5, to even
  ACODEC_out8stereof(3, full, out);
  // -2.5 lands one step below silence here, as in the integer path, whereas the mono form below
  // rounds its small negative sum to 0x80.
  expect8(out, {0x80, 0x7F, 0xFF, 0x00, 0xFF, 0xFF});
  ACODEC_out8monof(3, full, out);
  expect8(out, {0x80, 0x80, 0xFF});  // round(65534 / 512) = 128, above 127
}

TEST(Converter, FloatRoundingTiesToEvenAndSaturatesFrom2To19) {
  // Rounding clamps to -524288 through 524287, wider than 16 bits: 524287 passes unchanged, so
  // narrowing to the sample size is left to the converters. NaN has no order and comes out as 0.
  const struct {
    float v;
    std::int32_t want;
  } kCases[] = {{-0.5f, 0},        {0.5f, 0},         {1.5f, 2},           {2.5f, 2},         {-1.5f, -2},
                {0.49f, 0},        {-32768.4f, -32768}, {524287.0f, 524287}, {524288.0f, 524287}, {1e30f, 524287},
                {-524288.0f, -524288}, {-1e30f, -524288}, {std::numeric_limits<float>::infinity(), 524287},
                {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : kCases) EXPECT_EQ(ACODEC_roundmix(c.v), c.want) << c.v;
  const float big[4] = {600000.0f, -600000.0f, 1e9f, -1e9f};
  std::uint8_t out[8];
  ACODEC_out16stereof(2, big, out);
  EXPECT_EQ(le16(out), 32767);
  EXPECT_EQ(le16(out + 2), -32768);
  ACODEC_out8stereof(2, big, out);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0x00);
  ACODEC_out8monof(2, big, out);
  EXPECT_EQ(out[0], 0x80) << "the sides cancel";
}

TEST(Converter, APieceOf100FramesConvertsExactly100) {
  std::vector<std::int16_t> half(2 * 256, 1000);
  std::vector<float> full(2 * 256, 1000.0f);
  for (auto convert : {ACODEC_out16stereoi, ACODEC_out8stereoi, ACODEC_out16monoi, ACODEC_out8monoi}) {
    std::vector<std::uint8_t> out(1024 + 16, 0xEE);
    convert(100, half.data(), out.data());
    // Neither 1000 nor 2000 yields a byte of 0xEE in any form, so the first one found marks the
    // end of the output. Working in whole blocks of 16 frames would reach 112 frames.
    const auto written = static_cast<std::size_t>(std::find(out.begin(), out.end(), 0xEE) - out.begin());
    // 400 bytes is 16-bit stereo, 200 is either 16-bit mono or 8-bit stereo, and 100 is 8-bit
    // mono.
    EXPECT_TRUE(written == 400 || written == 200 || written == 100) << written;
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(written), out.end(), [](std::uint8_t b) { return b == 0xEE; }));
  }
  for (auto convert : {ACODEC_out16stereof, ACODEC_out8stereof, ACODEC_out16monof, ACODEC_out8monof}) {
    std::vector<std::uint8_t> out(1024 + 16, 0xEE);
    convert(100, full.data(), out.data());
    const auto written = static_cast<std::size_t>(std::find(out.begin(), out.end(), 0xEE) - out.begin());
    EXPECT_TRUE(written == 400 || written == 200 || written == 100) << written;
  }
}

// The form is a single bit: 8 and 4 are 16-bit stereo and mono, 2 and 1 the 8-bit pair. A
// combination such as 3 has no converter and gives null.
TEST(Converter, ChosenByTheDeviceFormat) {
  EXPECT_EQ(SND_converter(false, 8), ACODEC_out16stereoi);
  EXPECT_EQ(SND_converter(false, 2), ACODEC_out8stereoi);
  EXPECT_EQ(SND_converter(true, 4), ACODEC_out16monof);
  EXPECT_EQ(SND_converter(true, 1), ACODEC_out8monof);
  EXPECT_EQ(SND_converter(true, 3), nullptr);
}

TEST(MixBuffer, ClearAndSum) {
  float stereo[6] = {1, 2, 3, 4, -5, 5};
  float mono[3];
  ACODEC_sumpairs(3, stereo, mono);
  EXPECT_EQ(mono[0], 3.0f);
  EXPECT_EQ(mono[1], 7.0f);
  EXPECT_EQ(mono[2], 0.0f);
  // The count is in floats, not frames: 4 clears two stereo frames and leaves index 4 alone.
  ACODEC_clearmix(stereo, 4);
  EXPECT_EQ(stereo[3], 0.0f);
  EXPECT_EQ(stereo[4], -5.0f);
}

}  // namespace
