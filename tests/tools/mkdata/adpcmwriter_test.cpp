// The ADPCM encoder of the sample data, read back by the game's decoders:
// exact where a block can be exact, close for tones and sweeps, mono and
// stereo, and the same bytes every time.
#include "tools/mkdata/formats/adpcmwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/adpcm.h"

namespace {

// The buffer has 27 spare frames per channel, so a count that ends inside a 28-frame block still
// has room for that block whole; the resize then drops the padding.
std::vector<std::int16_t> decode(const std::vector<std::uint8_t>& blocks, int channels, int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames + 27) * channels);
  if (channels == 1) {
    AdpcmMonoStateI st{frames, {0, 0}, blocks.data(), out.data()};
    ACODEC_adpcmmonoi(&st);
  } else {
    AdpcmStereoStateI st{frames, {0, 0}, {0, 0}, blocks.data(), out.data()};
    ACODEC_adpcmstereoi(&st);
  }
  out.resize(static_cast<std::size_t>(frames) * channels);
  return out;
}

TEST(AdpcmWriter, NibbleMultiplesOf4096ComeBackExactlyWithFilter0Shift0) {
  std::vector<std::int16_t> x;
  // The samples run from -32768 to 28672 in steps of 4096, so each is a signed nibble in the top
  // four bits. The first two, -8 and -7, pack as 0x89, high nibble first.
  for (int i = 0; i < 28; i++) x.push_back(static_cast<std::int16_t>(((i % 16) - 8) * 4096));
  const std::vector<std::uint8_t> b = MKSND_adpcm(x, 1);
  ASSERT_EQ(b.size(), 15u);
  EXPECT_EQ(b[0], 0x00);
  EXPECT_EQ(b[1], 0x89);
  EXPECT_EQ(decode(b, 1, 28), x);
}

TEST(AdpcmWriter, TonesComeBackCloseAndTheHistoryCarriesAcrossBlocks) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    constexpr int kFrames = 2205;  // not a whole number of blocks
    std::vector<std::int16_t> x;
    // Each channel has its own pitch, so swapped or mixed channels would show up as noise.
    for (int i = 0; i < kFrames; i++)
      for (int c = 0; c < channels; c++)
        x.push_back(static_cast<std::int16_t>(std::lround(18000 * std::sin(i * (c ? 0.09 : 0.031)) * (1.0 - i / 3000.0))));
    const std::vector<std::uint8_t> b = MKSND_adpcm(x, channels);
    // 2205 frames are 78 blocks and 21 frames over, so 79 blocks: 1185 bytes in mono, 2370 in
    // stereo.
    EXPECT_EQ(b.size(), static_cast<std::size_t>((kFrames + 27) / 28 * 15 * channels));
    EXPECT_EQ(b, MKSND_adpcm(x, channels)) << "the same bytes every time";
    const std::vector<std::int16_t> y = decode(b, channels, kFrames);
    double noise = 0, signal = 0;
    for (std::size_t i = 0; i < x.size(); i++) {
      // The product is taken in double because a squared difference can overflow int.
      noise += (x[i] - y[i]) * double(x[i] - y[i]);
      signal += x[i] * double(x[i]);
    }
    EXPECT_GT(10 * std::log10(signal / noise), 30.0) << "dB";
  }
}

TEST(AdpcmWriter, NothingToEncode) {
  EXPECT_TRUE(MKSND_adpcm({}, 1).empty());
  const std::int16_t x[3] = {1, 2, 3};
  // Three samples would make one whole frame of three channels, so the empty result comes from the
  // channel count.
  EXPECT_TRUE(MKSND_adpcm(x, 3).empty());
  EXPECT_EQ(MKSND_adpcm(x, 1).size(), 15u) << "padded to a whole block";
}

}  // namespace
