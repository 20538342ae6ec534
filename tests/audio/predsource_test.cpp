// The predictive codec's sample sources on both paths: a memory sample read
// in pieces of any size and past its length, fed chunks that start a new
// header or continue the bit stream, callbacks that have nothing now or end
// the source, queued chunks and their acknowledgements, the table entries
// the mixer picks (entry 25 empty), and a bank sample started through the
// voice output with its byte count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/predcodec.h"
#include "audio/predsource.h"
#include "audio/sndmixer.h"
#include "audio/sndoutput.h"
#include "tests/audio/engine_fixture.h"
#include "tests/audio/predcodec_bits.h"
#include "tests/audio/source_rig.h"

namespace {

using lpctest::Bits;
using lpctest::Frame;
using lpctest::Header;
using lpctest::Pulse;

// Frames of a sound that is not silent anywhere: moderate coefficients,
// pitch, pulses in every subframe.
std::vector<Frame> frames(int n, int seed) {
  sourcetest::Lcg rnd{static_cast<std::uint32_t>(seed)};
  std::vector<Frame> out;
  for (int i = 0; i < n; i++) {
    Frame f;
    f.c0 = 40;
    for (int& c : f.c) c = 25 + static_cast<int>(rnd() % 15);
    for (int& v : f.v) v = 10 + static_cast<int>(rnd() % 12);
    for (auto& s : f.sub) {
      s.lag = static_cast<int>(rnd() % 100);
      s.pitch = static_cast<int>(rnd() % 10);
      s.gain = 30 + static_cast<int>(rnd() % 10);
      for (int p = 0; p < 108; p++) s.pulses.push_back(Pulse{(static_cast<int>(rnd() % 3) - 1) * 2, 0});
    }
    out.push_back(f);
  }
  return out;
}

constexpr Header kHeader{0, 0, 4, 10};

// A stream: header and frames, padded to a whole byte.
std::vector<std::uint8_t> stream(const std::vector<Frame>& fs, const Header& hd = kHeader) {
  Bits w;
  lpctest::header(w, hd);
  for (const Frame& f : fs) lpctest::frame(w, hd, f);
  return w.bytes;
}

// Frames as the rest of a stream (no header), byte-aligned.
std::vector<std::uint8_t> more(const std::vector<Frame>& fs, const Header& hd = kHeader) {
  Bits w;
  for (const Frame& f : fs) lpctest::frame(w, hd, f);
  return w.bytes;
}

// A chunk: the flag byte, then the bytes.
std::vector<std::uint8_t> chunk(std::uint8_t flag, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> c(bytes.size() + 1, flag);
  std::copy(bytes.begin(), bytes.end(), c.begin() + 1);
  return c;
}

// What the decoder gives for a stream, as the path delivers it (16-bit
// scale values).
struct Expect {
  bool floatpath;
  LpcDecoder d;
  void start(const std::vector<std::uint8_t>& s) { ACODEC_lpcheader(s.data(), static_cast<std::int64_t>(s.size()), &d); }
  void cont(const std::vector<std::uint8_t>& s) { ACODEC_startbits(&d, s.data(), static_cast<std::int64_t>(s.size())); }
  std::vector<double> frames(int n) {
    std::vector<double> out;
    for (int f = 0; f < n; f++) {
      ACODEC_lpcframe(&d, floatpath ? 0 : 1);
      if (floatpath) {
        out.insert(out.end(), d.frame(), d.frame() + LPC_FRAME);
      } else {
        std::int16_t s[LPC_FRAME];
        ACODEC_clamp16(d.frame(), s, LPC_FRAME);
        out.insert(out.end(), s, s + LPC_FRAME);
      }
    }
    return out;
  }
};

class PredSource : public ::testing::TestWithParam<bool> {
 protected:
  sourcetest::Rig rig() const {
    sourcetest::Rig r;
    r.floatpath = GetParam();
    return r;
  }
  Expect expect() const { return Expect{GetParam(), {}}; }
};

INSTANTIATE_TEST_SUITE_P(Paths, PredSource, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Float" : "Integer"; });

TEST_P(PredSource, AMemorySampleReadInAnyPiecesThenPastItsEnd) {
  const std::vector<std::uint8_t> s = stream(frames(3, 1));
  Expect e = expect();
  e.start(s);
  std::vector<double> want = e.frames(3);
  want.resize(1000);
  const SndCodedPiece data{s.data(), static_cast<std::int32_t>(s.size())};
  sourcetest::Rig r = rig();
  r.build(SND_predsourcector(GetParam(), SRC_MEMORY), &data, 1000);
  std::vector<double> got;
  for (int n : {1, 300, 431, 2, 200}) ASSERT_EQ(r.append(n, &got), 1);
  EXPECT_EQ(r.position(r.state), 934);
  ASSERT_EQ(r.append(100, &got), 1) << "the rest, then silence";
  EXPECT_EQ(std::vector<double>(got.begin(), got.begin() + 1000), want);
  for (std::size_t i = 1000; i < got.size(); i++) EXPECT_EQ(got[i], 0.0);
  std::vector<double> none;
  EXPECT_EQ(r.get(10, &none), -1);
  EXPECT_TRUE(r.untouched);
}

TEST_P(PredSource, FedChunksStartHeadersOrContinueTheStream) {
  sourcetest::UseFakes use;
  const std::vector<Frame> fs = frames(4, 2);
  const std::vector<std::uint8_t> first = stream({fs[0], fs[1]});
  const std::vector<std::uint8_t> second = more({fs[2]});
  const std::vector<std::uint8_t> third = stream({fs[3]}, Header{0, 2, 9, 40});
  const std::vector<std::uint8_t> c1 = chunk(1, first), c2 = chunk(0, second), c3 = chunk(7, third);
  const SndCodedPiece p1{c1.data(), static_cast<std::int32_t>(c1.size())};
  const SndCodedPiece p2{c2.data(), static_cast<std::int32_t>(c2.size())};
  const SndCodedPiece p3{c3.data(), static_cast<std::int32_t>(c3.size())};
  sourcetest::fakes().pieces = {{&p1, 864}, {nullptr, 0, true}, {&p2, 432}, {&p3, 432}};
  Expect e = expect();
  e.start(first);
  std::vector<double> want = e.frames(2);
  e.cont(second);
  const std::vector<double> two = e.frames(1);
  e.start(third);
  const std::vector<double> three = e.frames(1);
  sourcetest::Rig r = rig();
  r.build(SND_predsourcector(GetParam(), SRC_FEED), nullptr, 0);
  std::vector<double> got;
  ASSERT_EQ(r.append(900, &got), 1);  // the first chunk, then "none now": silence
  std::vector<double> head = want;
  head.resize(900, 0.0);
  EXPECT_EQ(got, head);
  got.clear();
  ASSERT_EQ(r.append(864, &got), 1);
  want = two;
  want.insert(want.end(), three.begin(), three.end());
  EXPECT_EQ(got, want);
  // The list is empty: a null chunk ends the source.
  ASSERT_EQ(r.append(10, &got), 1);
  std::vector<double> none;
  EXPECT_EQ(r.get(10, &none), -1);
}

TEST_P(PredSource, QueuedChunksAreAcknowledgedAtTheNextRead) {
  sourcetest::UseFakes use;
  const std::vector<Frame> fs = frames(2, 3);
  const std::vector<std::uint8_t> c1 = chunk(1, stream({fs[0]})), c2 = chunk(0, more({fs[1]}));
  const SndCodedPiece p1{c1.data(), static_cast<std::int32_t>(c1.size())};
  const SndCodedPiece p2{c2.data(), static_cast<std::int32_t>(c2.size())};
  sourcetest::fakes().pieces = {{&p1, 432}, {&p2, 432}};
  sourcetest::Rig r = rig();
  r.build(SND_predsourcector(GetParam(), SRC_QUEUE), nullptr, 0, -1, -1, 5);
  std::vector<double> got;
  EXPECT_EQ(r.append(500, &got), 500);
  EXPECT_TRUE(sourcetest::fakes().consumed.empty());
  EXPECT_EQ(r.append(500, &got), 364) << "what was left; the rest silence";
  EXPECT_EQ(sourcetest::fakes().consumed, std::vector<std::int32_t>{500});
  EXPECT_EQ(r.get(10, &got), 0) << "starved: nothing taken, nothing written";
  EXPECT_TRUE(r.untouched);
  EXPECT_EQ(sourcetest::fakes().consumed, (std::vector<std::int32_t>{500, 364}));
  EXPECT_EQ(sourcetest::fakes().queuesasked.front(), 105);
}

TEST_P(PredSource, ChunksThatEndTooEarlyAreSilentForTheirLength) {
  sourcetest::UseFakes use;
  const std::vector<std::uint8_t> whole = chunk(1, stream(frames(2, 4)));
  // Exactly the bytes of the cut chunk, so a read past them is caught.
  std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 2 / 3));
  const SndCodedPiece p{cut.data(), static_cast<std::int32_t>(cut.size())};
  const SndCodedPiece empty{nullptr, 0};
  sourcetest::fakes().pieces = {{&p, 864}, {&empty, 100}};
  sourcetest::Rig r = rig();
  r.build(SND_predsourcector(GetParam(), SRC_QUEUE), nullptr, 0);
  std::vector<double> got;
  EXPECT_EQ(r.append(964, &got), 964);
  EXPECT_TRUE(std::any_of(got.begin(), got.begin() + 432, [](double v) { return v != 0.0; }));
  EXPECT_TRUE(std::all_of(got.begin() + 432, got.end(), [](double v) { return v == 0.0; }));
}

TEST_P(PredSource, TheMixerPicksEntries24To27WithoutALoop) {
  SND_mixerreset();
  SND_setmixpath(GetParam() ? 1 : 0);
  SND_mixerinit(0x808, nullptr);
  const std::vector<std::uint8_t> s = stream(frames(1, 5));
  const SndCodedPiece data{s.data(), static_cast<std::int32_t>(s.size())};
  const struct {
    int kind, loopend, slot;
  } kCases[] = {{1, -1, 24}, {1, 50, -1}, {2, -1, 26}, {0, -1, 27}};
  for (const auto& c : kCases) {
    SND_mixvoicestart(1, SMP_MONO16, 9, c.kind, &data, 432, 0, c.loopend, 64, 64, 0x10000, 0, 0);
    EXPECT_EQ(SND_mixvoiceview(1).slot, c.slot);
    EXPECT_EQ(SND_mixvoiceview(1).format, SMP_MONO16);
  }
  SND_mixerreset();
}

}  // namespace

// A bank's predictive-codec sample started through the voice output plays
// from the bank's bytes, bounded by them, to the end of its length.
TEST_F(SoundEngineTest, APredictiveCodecSampleOfABankPlaysToItsLength) {
  SND_setvoiceoutput(nullptr);
  const std::vector<std::uint8_t> s = stream(frames(2, 6));
  SndSample sample;
  sample.compression = 9;
  sample.rate = 22050;
  sample.length = 800;
  sample.databytes = static_cast<std::uint32_t>(s.size());
  std::vector<std::uint8_t> bank(s);  // exactly its bytes
  ASSERT_EQ(SND_startvoiceoutput(&sample, bank.data(), 1, 3, 64, 127, 4096, 0, 0, 0, 1), 0);
  EXPECT_EQ(SND_mixvoiceview(3).slot, 24);
  std::vector<std::int16_t> out(2 * 1024);
  SND_mixfeed(out.data(), 512);
  EXPECT_EQ(SND_mixvoiceposition(3), 512);
  EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](std::int16_t v) { return v != 0; }));
  SND_mixfeed(out.data(), 512);
  SND_mixfeed(out.data(), 256);
  EXPECT_FALSE(SND_mixvoiceview(3).active) << "ended after its 800 samples";
}
