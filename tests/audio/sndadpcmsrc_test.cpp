// The ADPCM sample sources, mono and stereo, on both paths. What they
// deliver is checked against the same path's block decoder run over the
// whole data at once, read in chosen piece sizes and in random ones:
// carries, the end of a memory sample, loops (starts on and off block
// boundaries, loops shorter than a block, hostile loop points), fed and
// queued chunks with their own history, starving and ending.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "audio/adpcm.h"
#include "audio/sndadpcmsrc.h"
#include "tests/audio/source_rig.h"

namespace {

using sourcetest::Lcg;
using sourcetest::Rig;
using Bytes = std::vector<std::uint8_t>;

// Blocks of random residuals over every filter and the middle shifts.
Bytes blocks(int frames, int channels, std::uint32_t seed) {
  Lcg next{seed};
  Bytes b;
  // The count rounds up to whole blocks of 28 frames, so 30 frames give two blocks. A mono block
  // takes 15 bytes: a header with the filter in its high half and the shift (5 to 12) in its low
  // half, then 28 four-bit residuals in 14 bytes.
  for (int n = 0; n < (frames + 27) / 28; n++) {
    if (channels == 1) {
      b.push_back(static_cast<std::uint8_t>(((next() % 4) << 4) | (5 + next() % 8)));
    } else {
      // A stereo block takes 30 bytes: the two filters share the first byte, the two shifts the
      // second, and 2 x 28 residuals fill the other 28.
      b.push_back(static_cast<std::uint8_t>(((next() % 4) << 4) | (next() % 4)));
      b.push_back(static_cast<std::uint8_t>(((5 + next() % 8) << 4) | (5 + next() % 8)));
    }
    for (int k = 0; k < (channels == 1 ? 14 : 28); k++) b.push_back(static_cast<std::uint8_t>(next()));
  }
  return b;
}

// The whole data decoded at once from a history (16-bit values).
std::vector<double> reference(bool floatpath, int channels, const std::uint8_t* data, int frames,
                              const std::int16_t history[4] = nullptr) {
  // Without a history the decoding starts from zeros. Values 0 and 1 belong to the first channel,
  // 2 and 3 to the second; mono leaves the last two unused.
  const std::int16_t h[4] = {history ? history[0] : std::int16_t{0}, history ? history[1] : std::int16_t{0},
                             history ? history[2] : std::int16_t{0}, history ? history[3] : std::int16_t{0}};
  // Rounding up to a whole block adds at most 27 frames, so this leaves room for a decoder that
  // writes its last block in full. The final resize() cuts the result back to the frames asked
  // for.
  const std::size_t n = static_cast<std::size_t>(frames + 27) * channels;
  std::vector<double> out;
  if (floatpath) {
    std::vector<float> f(n);
    float g[4];
    std::copy(h, h + 4, g);
    if (channels == 1) {
      AdpcmMonoStateF s{frames, g[0], g[1], data, f.data()};
      ACODEC_adpcmmonof(&s);
    } else {
      AdpcmStereoStateF s{frames, g[0], g[1], g[2], g[3], data, f.data()};
      ACODEC_adpcmstereof(&s);
    }
    out.assign(f.begin(), f.end());
  } else {
    std::vector<std::int16_t> i(n);
    if (channels == 1) {
      // The integer states take each history pair in the opposite order to the float states: h[1]
      // comes first here, g[0] there. Swapping them would start the reference from a wrong
      // prediction.
      AdpcmMonoStateI s{frames, {h[1], h[0]}, data, i.data()};
      ACODEC_adpcmmonoi(&s);
    } else {
      AdpcmStereoStateI s{frames, {h[1], h[0]}, {h[3], h[2]}, data, i.data()};
      ACODEC_adpcmstereoi(&s);
    }
    // A double holds each 16-bit and each float value exactly, so one vector type serves both
    // paths and the tests can compare for equality without a tolerance.
    out.assign(i.begin(), i.end());
  }
  out.resize(static_cast<std::size_t>(frames) * channels);
  return out;
}

// Both ends are frame numbers and `last` is included: frames 40 to 42 in stereo are the values 80
// to 85.
std::vector<double> slice(const std::vector<double>& v, int channels, int first, int last) {
  return std::vector<double>(v.begin() + first * channels, v.begin() + (last + 1) * channels);
}

// Reads `total` frames in random pieces of 1..maxpiece.
std::vector<double> readall(Rig& r, int total, std::uint32_t seed, int maxpiece, int* last = nullptr) {
  Lcg next{seed};
  std::vector<double> all;
  int result = 1;
  for (int done = 0; done < total;) {
    // The last piece is cut so that no more than `total` frames are asked for in all.
    const int n = std::min<int>(1 + static_cast<int>(next() % maxpiece), total - done);
    result = r.append(n, &all);
    // A negative result ends the reading early, so the returned vector can be shorter than
    // `total`. Callers check its size before slicing it, and see the ending through `last`.
    if (result < 0) break;
    done += n;
  }
  if (last) *last = result;
  return all;
}

// The parameter pairs the path (true for float) with the channel count, and each test body runs
// for every pair given at the foot of the file.
class AdpcmSource : public ::testing::TestWithParam<std::tuple<bool, int>> {
 protected:
  bool floatpath() const { return std::get<0>(GetParam()); }
  int channels() const { return std::get<1>(GetParam()); }
  Rig rig() const {
    Rig r;
    r.floatpath = floatpath();
    r.channels = channels();
    return r;
  }
  SourceCtor ctor(int kind) const { return SND_adpcmsourcector(floatpath(), channels(), kind); }
  // Data of at least `frames` frames (whole blocks) and its decoding.
  void data(int frames, std::uint32_t seed = 7) {
    bytes = blocks(frames, channels(), seed);
    // The reference covers whole blocks, not just `frames`: data(30) decodes 56 frames. Tests can
    // therefore also check what a source delivers after the nominal length but inside the last
    // block.
    ref = reference(floatpath(), channels(), bytes.data(), (frames + 27) / 28 * 28);
  }
  std::vector<double> zeros(int frames) const { return std::vector<double>(static_cast<std::size_t>(frames) * channels(), 0.0); }
  std::vector<double> cat(std::vector<double> a, const std::vector<double>& b) const {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  Bytes bytes;
  std::vector<double> ref;
};

// A memory sample ends on a block boundary: length 30 needs two blocks, so 56 decoded frames come
// out and 8 zeros fill up the 64. That read still returns 1; the end is reported by the next one,
// which writes nothing.
TEST_P(AdpcmSource, AMemorySampleOf30ReadAsOne64DeliversItsSecondBlockInFull) {
  data(30);
  Rig r = rig();
  r.build(ctor(SRC_MEMORY), bytes.data(), 30);
  std::vector<double> got;
  EXPECT_EQ(r.get(64, &got), 1);
  EXPECT_EQ(got, cat(slice(ref, channels(), 0, 55), zeros(8)));
  EXPECT_EQ(r.get(64, &got), -1);
  EXPECT_TRUE(r.untouched);
}

TEST_P(AdpcmSource, ReadingTenAtATimeCarries18Then8Then26) {
  data(200);
  Rig r = rig();
  r.build(ctor(SRC_MEMORY), bytes.data(), 200);
  std::vector<double> all;
  // The position moves only when a block is decoded. Two reads of 10 use 20 of the first 28 frames
  // and leave 8; the third needs 2 more, decodes up to 56 and carries 26. Those last until the
  // sixth read, which finds 6 and moves on to 84.
  const int positions[] = {28, 28, 56, 56, 56, 84};  // decoded frames, carried ones included
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(r.append(10, &all), 1);
    EXPECT_EQ(r.position(r.state), positions[i]) << i;
  }
  EXPECT_EQ(all, slice(ref, channels(), 0, 59));
}

TEST_P(AdpcmSource, AMemorySampleInRandomPiecesDeliversEveryFrameOfItsLength) {
  // The short lengths sit on both sides of a block boundary: 28 fills one block exactly, 29 needs
  // a second one for a single frame.
  for (int length : {1, 27, 28, 29, 500, 1001}) {
    SCOPED_TRACE(length);
    data(length, 100 + length);
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      Rig r = rig();
      r.build(ctor(SRC_MEMORY), bytes.data(), length);
      int last = 0;
      // Asking for 400 frames more than the length makes sure the reading runs into the end, since
      // the rest of the last block adds at most 27.
      const std::vector<double> got = readall(r, length + 400, seed, 60, &last);
      EXPECT_EQ(last, -1) << "ended";
      ASSERT_GE(got.size(), static_cast<std::size_t>(length) * channels());
      // Only the sample's own frames are compared, because the remainder of the last block and
      // silence can follow them.
      EXPECT_EQ(slice(got, channels(), 0, length - 1), slice(ref, channels(), 0, length - 1));
    }
  }
}

// After the loop end comes the loop start, decoded as on the first pass.
TEST_P(AdpcmSource, ALoopRepeatsTheFramesOfItsFirstPass) {
  // The cases include a loop of exactly one block (28-55), one across a boundary (27-28), one
  // inside a block (40-50) and one of a single frame (56-56). A start such as 40 lies 12 frames
  // into its block, so the source has to deliver from the middle of a block after each turn.
  const struct {
    int start, end;
  } kLoops[] = {{0, 99},   {40, 99},  {45, 2249}, {28, 55}, {27, 28}, {40, 50}, {30, 33},
                {56, 56},  {55, 56},  {0, 1},     {1, 27},  {13, 200}, {84, 111}, {100, 140}};
  for (auto [start, end] : kLoops) {
    SCOPED_TRACE(std::to_string(start) + "-" + std::to_string(end));
    data(end + 1, static_cast<std::uint32_t>(start * 1000 + end));
    const int total = 4000;
    // The expected output is the first pass from frame 0 to the loop end, followed by copies of
    // start to end, cut to the total. For 40-50 that is 51 frames and then 11 more per turn.
    std::vector<double> want = slice(ref, channels(), 0, end);
    while (want.size() < static_cast<std::size_t>(total) * channels())
      want = cat(want, slice(ref, channels(), start, end));
    want.resize(static_cast<std::size_t>(total) * channels());
    for (std::uint32_t seed : {11u, 12u}) {
      Rig r = rig();
      r.build(ctor(SRC_LOOP), bytes.data(), end + 1, start, end);
      // A null position marks a loop source here; the test of unusable loop points relies on the
      // same mark to see that it got a memory source instead.
      EXPECT_EQ(r.position, nullptr);
      int last = 0;
      // Pieces of up to 7 frames split a turn over many reads, while pieces of up to 300 can hold
      // many turns of a short loop in one read.
      EXPECT_EQ(readall(r, total, seed, seed == 11 ? 7 : 300, &last), want);
      EXPECT_EQ(last, 1) << "a loop never ends";
    }
  }
}

TEST_P(AdpcmSource, ALoopFrom40To99ContinuesAfterFrame99WithFrame40) {
  data(100);
  Rig r = rig();
  r.build(ctor(SRC_LOOP), bytes.data(), 100, 40, 99);
  std::vector<double> got;
  EXPECT_EQ(r.get(100, &got), 1);
  EXPECT_EQ(r.get(3, &got), 1);
  EXPECT_EQ(got, slice(ref, channels(), 40, 42));
}

TEST_P(AdpcmSource, LoopPointsThatCannotLoopPlayTheSampleOnce) {
  data(60);
  const struct {
    int start, end;
  } kLoops[] = {{50, 10}, {-3, 10}, {5, 0}, {-2147483647 - 1, 40}};
  for (auto [start, end] : kLoops) {
    SCOPED_TRACE(std::to_string(start) + "-" + std::to_string(end));
    Rig r = rig();
    r.build(ctor(SRC_LOOP), bytes.data(), 60, start, end);
    ASSERT_NE(r.position, nullptr) << "a memory source";
    std::vector<double> got;
    EXPECT_EQ(r.get(100, &got), 1);
    EXPECT_EQ(slice(got, channels(), 0, 59), slice(ref, channels(), 0, 59));
    EXPECT_EQ(r.get(100, &got), -1);
  }
}

// Chunks: 8 bytes of history, then blocks; their length counts frames.
struct Chunk {
  Bytes bytes;
  std::vector<double> frames;
};

class AdpcmChunks : public AdpcmSource {
 protected:
  // The history is stored as four 16-bit values, low byte first, in mono as well, so the blocks
  // start at byte 8. The expected frames stop at exactly `frames`, without the rest of the last
  // block.
  Chunk chunk(int frames, std::uint32_t seed) const {
    Chunk c;
    Lcg next{seed};
    std::int16_t h[4];
    for (std::int16_t& v : h) v = static_cast<std::int16_t>(next() % 20000) - 10000;
    for (std::int16_t v : h) {
      c.bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
      c.bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    const Bytes b = blocks(frames, channels(), seed + 1);
    c.bytes.insert(c.bytes.end(), b.begin(), b.end());
    c.frames = reference(floatpath(), channels(), c.bytes.data() + 8, frames, h);
    return c;
  }
  // The pieces point into `chunks`, so the chunks must stay in place until the source has finished
  // reading. Seeds lie 7 apart because each chunk uses its seed and the one after it.
  void hand(const std::vector<int>& lengths) {
    chunks.clear();
    for (std::size_t i = 0; i < lengths.size(); i++) chunks.push_back(chunk(lengths[i], 50 + 7 * static_cast<std::uint32_t>(i)));
    sourcetest::fakes().pieces.clear();
    for (std::size_t i = 0; i < lengths.size(); i++)
      sourcetest::fakes().pieces.push_back({chunks[i].bytes.data(), lengths[i]});
  }
  std::vector<double> stream() const {
    std::vector<double> all;
    for (const Chunk& c : chunks) all = cat(all, c.frames);
    return all;
  }
  sourcetest::UseFakes fake;
  std::vector<Chunk> chunks;
};

// Unlike a memory sample, a chunk ends at its exact length: 50 frames take two blocks, and the 6
// frames left in the second must be dropped, not played before the next chunk.
TEST_P(AdpcmChunks, AFedChunkOf50IsFollowedByTheNextChunkRightAfterFrame49) {
  hand({50, 40});
  Rig r = rig();
  r.build(ctor(SRC_FEED), nullptr, 0);
  std::vector<double> got;
  EXPECT_EQ(r.get(51, &got), 1);
  EXPECT_EQ(got, cat(chunks[0].frames, slice(chunks[1].frames, channels(), 0, 0)));
}

TEST_P(AdpcmChunks, FedChunksInRandomPiecesJoinWithoutAGapThenEnd) {
  // The lengths cover whole blocks, single frames and an empty chunk in the middle, which must
  // neither end the stream nor leave a gap. They add up to 294 frames, far below the 2000 read.
  const std::vector<int> lengths = {50, 28, 1, 27, 29, 0, 100, 56, 3};
  for (std::uint32_t seed : {21u, 22u, 23u}) {
    SCOPED_TRACE(seed);
    hand(lengths);
    Rig r = rig();
    r.build(ctor(SRC_FEED), nullptr, 0);
    int last = 0;
    const std::vector<double> got = readall(r, 2000, seed, seed == 21 ? 5 : 90, &last);
    const std::vector<double> want = stream();
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(slice(got, channels(), 0, static_cast<int>(want.size()) / channels() - 1), want);
    EXPECT_EQ(std::vector<double>(got.begin() + static_cast<std::ptrdiff_t>(want.size()), got.end()),
              zeros(static_cast<int>(got.size() - want.size()) / channels()))
        << "silence after the last chunk";
    EXPECT_EQ(last, -1) << "the null chunk ended it";
  }
}

TEST_P(AdpcmChunks, AFedSourceAnsweredNoneNowPlaysSilenceAndAsksAgain) {
  hand({30});
  // The third field marks a "none now" answer. It differs from having no chunk left: here the
  // source plays silence and asks again, whereas after the last chunk one silent read is followed
  // by -1.
  sourcetest::fakes().pieces.push_front({nullptr, 0, true});
  Rig r = rig();
  r.build(ctor(SRC_FEED), nullptr, 0);
  std::vector<double> got;
  EXPECT_EQ(r.get(20, &got), 1);
  EXPECT_EQ(got, zeros(20));
  EXPECT_EQ(r.get(30, &got), 1);
  EXPECT_EQ(got, chunks[0].frames);
  EXPECT_EQ(r.get(5, &got), 1);
  EXPECT_EQ(got, zeros(5));
  EXPECT_EQ(r.get(5, &got), -1);
}

TEST_P(AdpcmChunks, AQueueSourceTakesChunksCountsThemAndStarvesWithoutWriting) {
  Rig r = rig();
  // Queue 9 given here shows up as 109 in each request the fake records.
  r.build(ctor(SRC_QUEUE), nullptr, 0, -1, -1, 9);
  std::vector<double> got;
  EXPECT_EQ(r.get(40, &got), 0) << "an empty queue";
  EXPECT_TRUE(r.untouched);
  hand({50, 33});
  // A queue source returns the frames it took, not 1: 50 + 10 = 60 here, then the 23 left of the
  // second chunk with 17 zeros behind them. Reads that find nothing return 0 and report no
  // consumption.
  EXPECT_EQ(r.get(60, &got), 60);
  EXPECT_EQ(got, cat(chunks[0].frames, slice(chunks[1].frames, channels(), 0, 9)));
  EXPECT_EQ(r.get(40, &got), 23) << "the rest of the second chunk, then silence";
  EXPECT_EQ(got, cat(slice(chunks[1].frames, channels(), 10, 32), zeros(17)));
  EXPECT_EQ(r.get(40, &got), 0);
  EXPECT_TRUE(r.untouched);
  EXPECT_EQ(sourcetest::fakes().consumed, (std::vector<std::int32_t>{60, 23}));
  for (std::int32_t q : sourcetest::fakes().queuesasked) EXPECT_EQ(q, 109);
}

TEST_P(AdpcmChunks, QueuedChunksInRandomPiecesJoinWithoutAGap) {
  const std::vector<int> lengths = {50, 28, 1, 27, 29, 0, 100, 56, 3};
  hand(lengths);
  Rig r = rig();
  r.build(ctor(SRC_QUEUE), nullptr, 0);
  const std::vector<double> want = stream();
  const int total = static_cast<int>(want.size()) / channels();
  Lcg next{31};
  std::vector<double> got;
  std::int32_t taken = 0;
  while (static_cast<int>(got.size()) < total * channels()) {
    std::vector<double> v;
    const int n = 1 + static_cast<int>(next() % 40);
    const int t = r.get(n, &v);
    // A read that takes nothing would keep this loop running forever, so it fails the test at
    // once.
    ASSERT_GT(t, 0);
    taken += t;
    // Only the first t frames are kept, as a short read is filled up with silence.
    got.insert(got.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(t) * channels());
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(taken, total);
}

TEST_P(AdpcmChunks, AChunkOfNegativeLengthCountsAsEmpty) {
  hand({20});
  const Chunk odd = chunk(10, 99);
  // The data pointer is valid and only the length is negative, so this piece cannot pass for the
  // null chunk that ends a stream.
  sourcetest::fakes().pieces.push_front({odd.bytes.data(), -5});
  Rig r = rig();
  r.build(ctor(SRC_FEED), nullptr, 0);
  std::vector<double> got;
  EXPECT_EQ(r.get(20, &got), 1);
  EXPECT_EQ(got, chunks[0].frames);
}

const auto kPaths = ::testing::Combine(::testing::Values(false, true), ::testing::Values(1, 2));
std::string pathname(const ::testing::TestParamInfo<std::tuple<bool, int>>& i) {
  return std::string(std::get<0>(i.param) ? "Float" : "Integer") + (std::get<1>(i.param) == 1 ? "Mono" : "Stereo");
}
INSTANTIATE_TEST_SUITE_P(Paths, AdpcmSource, kPaths, pathname);
// Deriving from AdpcmSource brings its helpers but not its tests, so this suite needs its own
// instantiation.
INSTANTIATE_TEST_SUITE_P(Paths, AdpcmChunks, kPaths, pathname);

// The loop over kinds relies on the SRC_ values being consecutive from SRC_MEMORY to SRC_QUEUE. A
// channel count of 3 has no entry and must give null.
TEST(SourceTable, EveryAdpcmEntryIsFilledOnBothPaths) {
  for (bool floatpath : {false, true})
    for (int channels : {1, 2})
      for (int kind = SRC_MEMORY; kind <= SRC_QUEUE; kind++)
        EXPECT_NE(SND_adpcmsourcector(floatpath, channels, kind), nullptr);
  EXPECT_EQ(SND_adpcmsourcector(false, 3, SRC_MEMORY), nullptr);
}

}  // namespace
