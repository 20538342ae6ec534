// The PCM sample sources of every format on both paths, from one table of
// expected frames: a memory sample read past its end, a loop, loop points
// that cannot loop, fed pieces that starve and end, a queue that is empty
// or runs dry, and the float conversion of 8-bit samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/audio/source_rig.h"

namespace {

using sourcetest::Rig;

// The flag picks the source under test; channels and bits must describe the same format, because
// the expected values are built and counted from them.
struct Format {
  int flag;
  int channels;
  int bits;
};
// Some tests pick a format by index, so the order matters: the zero-length test builds its sample
// from kFormats[2] but passes SMP_MONO16 itself.
constexpr Format kFormats[] = {{SMP_MONO8, 1, 8}, {SMP_STEREO8, 2, 8}, {SMP_MONO16, 1, 16}, {SMP_STEREO16, 2, 16}};

// A sample of `frames` frames whose values (16-bit scale) are known.
struct Pcm {
  std::vector<std::uint8_t> bytes;
  std::vector<double> values;  // frames x channels
};

Pcm makepcm(const Format& f, int frames) {
  Pcm p;
  for (int i = 0; i < frames * f.channels; i++) {
    // i counts samples, not frames, so left and right differ too: the values start -114, -77, -40.
    // They repeat only after 251 samples, and the longest sample here has 200, so a read that is
    // off by any number of frames shows.
    const int v = ((i * 37 + 11) % 251) - 125;  // -125..125, no two neighbours alike
    if (f.bits == 8) {
      p.bytes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
      p.values.push_back(v * 256.0);
    } else {
      // The factor 200 keeps the range at -25000..25000, inside 16 bits. The bytes go low first:
      // -114 becomes -22800, stored as F0 A6.
      const int s = v * 200;
      p.bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
      p.bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
      p.values.push_back(s);
    }
  }
  return p;
}

// Frames [first, last] of a sample, then `zeros` silent frames.
std::vector<double> frames(const Pcm& p, const Format& f, int first, int last, int zeros = 0) {
  // last is inclusive, hence the + 1: frames 64 to 99 are 36 frames, or 72 values in stereo. The
  // range is not checked and must lie inside the sample.
  std::vector<double> v(p.values.begin() + first * f.channels, p.values.begin() + (last + 1) * f.channels);
  v.insert(v.end(), static_cast<std::size_t>(zeros) * f.channels, 0.0);
  return v;
}

class PcmSource : public ::testing::TestWithParam<bool> {
 protected:
  Rig rig(const Format& f) const {
    Rig r;
    r.floatpath = GetParam();
    r.channels = f.channels;
    // Only the integer path tells the rig about 8-bit data. The expected values stay on the 16-bit
    // scale on both paths.
    r.eightbit = !GetParam() && f.bits == 8;
    return r;
  }
  static std::string name(const Format& f) { return std::to_string(f.bits) + "-bit, " + std::to_string(f.channels) + " ch"; }
};

TEST_P(PcmSource, AMemorySampleOf100ReadBy64EndsOnTheThirdRead) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(name(f));
    const Pcm p = makepcm(f, 100);
    Rig r = rig(f);
    r.build(SND_pcmsourcector(GetParam(), f.flag, SRC_MEMORY), p.bytes.data(), 100);
    // Stops here on null, since the position is called through this pointer below. A loop source
    // has none.
    ASSERT_NE(r.position, nullptr);
    std::vector<double> got;
    EXPECT_EQ(r.get(64, &got), 1);
    EXPECT_EQ(got, frames(p, f, 0, 63));
    EXPECT_EQ(r.get(64, &got), 1);
    EXPECT_EQ(got, frames(p, f, 64, 99, 28));
    // The position counts the frames asked for, silence included: two reads of 64 give 128,
    // although the sample has 100.
    EXPECT_EQ(r.position(r.state), 128);
    EXPECT_EQ(r.get(64, &got), -1);
    EXPECT_TRUE(r.untouched);
  }
}

TEST_P(PcmSource, ALoopPlaysOnceToItsEndThenFromItsStartForEver) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(name(f));
    const Pcm p = makepcm(f, 20);
    Rig r = rig(f);
    r.build(SND_pcmsourcector(GetParam(), f.flag, SRC_LOOP), p.bytes.data(), 20, 10, 19);
    EXPECT_EQ(r.position, nullptr);
    std::vector<double> got;
    EXPECT_EQ(r.get(15, &got), 1);
    EXPECT_EQ(got, frames(p, f, 0, 14));
    // One read crosses the loop's seam twice: 5 frames up to frame 19, then two passes of the 10
    // frames from 10 to 19. Both loop points belong to the loop.
    EXPECT_EQ(r.get(25, &got), 1);
    std::vector<double> want = frames(p, f, 15, 19);
    for (int pass = 0; pass < 2; pass++) {
      const std::vector<double> loop = frames(p, f, 10, 19);
      want.insert(want.end(), loop.begin(), loop.end());
    }
    EXPECT_EQ(got, want);
  }
}

TEST_P(PcmSource, LoopPointsThatCannotLoopPlayTheSampleOnce) {
  const struct {
    // In turn: a start after the end, a negative start, both negative though in order, and a start
    // equal to the end.
    std::int32_t start, end;
  } kLoops[] = {{15, 10}, {-1, 10}, {-40, -2}, {0, 0}};
  const Format& f = kFormats[3];
  const Pcm p = makepcm(f, 20);
  for (auto [start, end] : kLoops) {
    SCOPED_TRACE(std::to_string(start) + "-" + std::to_string(end));
    Rig r = rig(f);
    r.build(SND_pcmsourcector(GetParam(), f.flag, SRC_LOOP), p.bytes.data(), 20, start, end);
    std::vector<double> got;
    EXPECT_EQ(r.get(32, &got), 1);
    EXPECT_EQ(got, frames(p, f, 0, 19, 12));
    EXPECT_EQ(r.get(32, &got), -1);
  }
}

TEST_P(PcmSource, ZeroAndNegativeLengthsEndAtTheFirstRead) {
  const Pcm p = makepcm(kFormats[2], 4);
  // The last length is the smallest 32-bit integer, which has no positive counterpart. It is
  // written as a subtraction because 2147483648 does not fit a 32-bit int.
  for (std::int32_t length : {0, -1, -2147483647 - 1}) {
    Rig r = rig(kFormats[2]);
    r.build(SND_pcmsourcector(GetParam(), SMP_MONO16, SRC_MEMORY), p.bytes.data(), length);
    std::vector<double> got;
    EXPECT_EQ(r.get(16, &got), -1) << length;
    EXPECT_TRUE(r.untouched);
  }
}

TEST_P(PcmSource, AFedSourceGivesSilenceWhenStarvedAndEndsAfterANullPiece) {
  sourcetest::UseFakes fake;
  const Format& f = kFormats[1];
  const Pcm a = makepcm(f, 10), b = makepcm(f, 8);
  // The entry with true means no data for now. Once the list is used up, the next request gets the
  // null piece that ends the source.
  sourcetest::fakes().pieces = {{a.bytes.data(), 10}, {nullptr, 0, true}, {b.bytes.data(), 8}};
  Rig r = rig(f);
  r.build(SND_pcmsourcector(GetParam(), f.flag, SRC_FEED), nullptr, 0);
  std::vector<double> got;
  EXPECT_EQ(r.get(15, &got), 1);
  EXPECT_EQ(got, frames(a, f, 0, 9, 5)) << "none now: silence for the rest";
  EXPECT_EQ(r.get(5, &got), 1);
  EXPECT_EQ(got, frames(b, f, 0, 4)) << "asked again at the next read";
  EXPECT_EQ(r.get(10, &got), 1);
  EXPECT_EQ(got, frames(b, f, 5, 7, 7)) << "a null piece: silence";
  // The first read asks twice (a, then none for now), the second once (b) and the third once (the
  // null piece). The ended source must not ask again, so the count stays at 4.
  EXPECT_EQ(sourcetest::fakes().requests, 4);
  EXPECT_EQ(r.get(10, &got), -1) << "then the source has ended";
  EXPECT_TRUE(r.untouched);
  EXPECT_EQ(sourcetest::fakes().requests, 4);
}

TEST_P(PcmSource, AFedSourceWithoutACallbackPlaysSilence) {
  Rig r = rig(kFormats[2]);
  r.build(SND_pcmsourcector(GetParam(), SMP_MONO16, SRC_FEED), nullptr, 0);
  std::vector<double> got;
  EXPECT_EQ(r.get(8, &got), 1);
  EXPECT_EQ(got, std::vector<double>(8, 0.0));
  // A missing callback counts as starved, not as ended, so later reads go on returning 1.
  EXPECT_EQ(r.get(8, &got), 1);
}

TEST_P(PcmSource, AQueueSourceReturnsTheFramesItTookAndAcknowledgesThemNextTime) {
  sourcetest::UseFakes fake;
  const Format& f = kFormats[0];
  Rig r = rig(f);
  // The last argument, 5, is the voice, for which the end of the test expects queue 105.
  r.build(SND_pcmsourcector(GetParam(), f.flag, SRC_QUEUE), nullptr, 0, -1, -1, 5);
  std::vector<double> got;
  EXPECT_EQ(r.get(32, &got), 0) << "an empty queue: starved";
  EXPECT_TRUE(r.untouched);
  const Pcm a = makepcm(f, 20), b = makepcm(f, 6);
  // The pieces arrive after a starved read of the same source: a result of 0 is no end, and the
  // next read picks them up.
  sourcetest::fakes().pieces = {{a.bytes.data(), 20}, {b.bytes.data(), 6}};
  EXPECT_EQ(r.get(12, &got), 12);
  EXPECT_EQ(got, frames(a, f, 0, 11));
  EXPECT_TRUE(sourcetest::fakes().consumed.empty());
  EXPECT_EQ(r.get(16, &got), 14) << "8 of the first piece and all 6 of the second";
  std::vector<double> want = frames(a, f, 12, 19);
  const std::vector<double> rest = frames(b, f, 0, 5, 2);
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, want) << "the rest of the request is silence";
  EXPECT_EQ(sourcetest::fakes().consumed, std::vector<std::int32_t>{12});
  EXPECT_EQ(r.get(4, &got), 0);
  EXPECT_TRUE(r.untouched);
  // The 14 frames of the previous read are acknowledged even though this read finds the queue
  // empty.
  EXPECT_EQ(sourcetest::fakes().consumed, (std::vector<std::int32_t>{12, 14}));
  for (std::int32_t q : sourcetest::fakes().queuesasked) EXPECT_EQ(q, 105) << "the voice's queue";
}

INSTANTIATE_TEST_SUITE_P(Paths, PcmSource, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Float" : "Integer"; });

TEST(PcmConversion, EightBitSamplesAreSignedAndScaledBy256) {
  // Read as signed bytes these are -128, 127, 0, -1 and 1. The largest result is 127 * 256 =
  // 32512, not 32767.
  const std::uint8_t eight[] = {0x80, 0x7F, 0x00, 0xFF, 0x01};
  float out[5];
  ACODEC_pcm8tofloat(5, eight, out);
  EXPECT_EQ(out[0], -32768.0f);
  EXPECT_EQ(out[1], 32512.0f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_EQ(out[3], -256.0f);
  EXPECT_EQ(out[4], 256.0f);
  const std::uint8_t sixteen[] = {0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF};
  ACODEC_pcm16tofloat(3, sixteen, out);
  EXPECT_EQ(out[0], -32768.0f);
  EXPECT_EQ(out[1], 32767.0f);
  EXPECT_EQ(out[2], -1.0f);
}

TEST(SourceTable, EveryPcmEntryIsFilledOnBothPaths) {
  // The innermost loop relies on the source kinds being consecutive numbers from SRC_MEMORY to
  // SRC_QUEUE.
  for (bool floatpath : {false, true})
    for (const Format& f : kFormats)
      for (int kind = SRC_MEMORY; kind <= SRC_QUEUE; kind++)
        EXPECT_NE(SND_pcmsourcector(floatpath, f.flag, kind), nullptr);
  // A format or kind without an entry must give null, not a neighbouring entry of the table.
  EXPECT_EQ(SND_pcmsourcector(false, 3, SRC_MEMORY), nullptr);
  EXPECT_EQ(SND_pcmsourcector(true, SMP_MONO8, 4), nullptr);
}

}  // namespace
