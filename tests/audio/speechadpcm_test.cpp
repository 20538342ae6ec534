// The commentary's ADPCM block decoder on blocks written byte by byte from
// the block layout: raw nibbles, each filter against a 64-bit evaluation,
// the end mark and the silence after it, calls that continue one another,
// the 64-block limit of a 2048-byte call, values past 16 bits, and the end
// of the loaded data.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/speechadpcm.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A block: header byte (shift, filter, end flags), then 16 nibbles two to a
// byte, the earlier one high.
Bytes block(int shift, int filter, int end, const std::vector<int>& nibbles) {
  Bytes b(SPEECH_BLOCKBYTES, 0);
  b[0] = static_cast<std::uint8_t>((shift << 4) | (filter << 2) | end);
  for (std::size_t i = 0; i < nibbles.size(); i++)
    b[1 + i / 2] |= static_cast<std::uint8_t>((nibbles[i] & 15) << ((i & 1) ? 0 : 4));
  return b;
}

Bytes join(std::initializer_list<Bytes> blocks) {
  Bytes out;
  for (const Bytes& b : blocks) out.insert(out.end(), b.begin(), b.end());
  return out;
}

std::vector<int> ramp(int from) {
  std::vector<int> n(16);
  for (int i = 0; i < 16; i++) n[static_cast<std::size_t>(i)] = ((from + i) & 15) >= 8 ? ((from + i) & 15) - 16 : (from + i) & 15;
  return n;
}

struct Decoded {
  std::int32_t result;
  std::vector<std::int16_t> samples;
};

Decoded decode(SpeechCursor& c, std::int32_t bytes, int restart) {
  Bytes out(static_cast<std::size_t>(bytes) + 64, 0xAB);
  Decoded d{AUD_decodeadpcm(&c, out.data(), bytes, restart), {}};
  for (std::int32_t i = 0; i < bytes / 2; i++)
    d.samples.push_back(static_cast<std::int16_t>(out[2 * static_cast<std::size_t>(i)] | (out[2 * static_cast<std::size_t>(i) + 1] << 8)));
  for (std::size_t i = static_cast<std::size_t>(bytes); i < out.size(); i++) EXPECT_EQ(out[i], 0xAB) << "written past the bytes asked for";
  return d;
}

Decoded decodeall(const Bytes& data, std::int32_t bytes, int restart = 1) {
  SpeechCursor c{data.data(), data.data() + data.size()};
  return decode(c, bytes, restart);
}

// The rule in 64-bit arithmetic: the history exact, the low 16 bits stored.
std::vector<std::int16_t> reference(const Bytes& data, std::int64_t p1 = 0, std::int64_t p2 = 0) {
  static constexpr int kW1[4] = {0, 240, 488, 460};
  static constexpr int kW2[4] = {0, 0, -240, -208};
  std::vector<std::int16_t> out;
  for (std::size_t b = 0; b + SPEECH_BLOCKBYTES <= data.size(); b += SPEECH_BLOCKBYTES) {
    const int s = data[b] >> 4, f = (data[b] >> 2) & 3;
    for (int i = 0; i < 16; i++) {
      int n = (data[b + 1 + static_cast<std::size_t>(i / 2)] >> ((i & 1) ? 0 : 4)) & 15;
      if (n >= 8) n -= 16;
      const std::int64_t pred = (kW1[f] * p1 + kW2[f] * p2) >> 8;
      const std::int64_t v = n * (std::int64_t{1} << s) + pred;
      out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)));
      p2 = p1;
      p1 = v;
    }
    if (data[b] & 3) break;
  }
  return out;
}

TEST(SpeechAdpcm, AHeaderOfZeroGivesTheRawNibbles) {
  const Decoded d = decodeall(block(0, 0, 1, {0, 1, 2, 3, 4, 5, 6, 7, -8, -7, -6, -5, -4, -3, -2, -1}), 32);
  EXPECT_EQ(d.result, 32);
  EXPECT_EQ(d.samples, (std::vector<std::int16_t>{0, 1, 2, 3, 4, 5, 6, 7, -8, -7, -6, -5, -4, -3, -2, -1}));
}

TEST(SpeechAdpcm, EveryFilterAndShiftFollowsTheRule) {
  struct Case {
    int shift, filter;
  };
  for (const Case c : {Case{0, 0}, Case{4, 1}, Case{8, 2}, Case{12, 3}, Case{9, 3}, Case{15, 0}, Case{11, 2}}) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << " filter " << c.filter);
    const Bytes data = join({block(6, 0, 0, ramp(3)), block(c.shift, c.filter, 0, ramp(5)),
                             block(c.shift, c.filter, 0, ramp(11)), block(2, c.filter, 1, ramp(0))});
    const Decoded d = decodeall(data, 128);
    EXPECT_EQ(d.result, 128);
    EXPECT_EQ(d.samples, reference(data));
  }
}

TEST(SpeechAdpcm, TheEndMarkEndsTheCallAndTheRestIsSilence) {
  for (int end : {1, 2, 3}) {
    const Bytes data = join({block(3, 0, end, ramp(1)), block(3, 0, 0, ramp(2))});
    SpeechCursor c{data.data(), data.data() + data.size()};
    const Decoded d = decode(c, 96, 1);
    EXPECT_EQ(d.result, 32);
    EXPECT_EQ(c.next, data.data() + SPEECH_BLOCKBYTES);
    for (std::size_t i = 16; i < 48; i++) EXPECT_EQ(d.samples[i], 0);
    EXPECT_NE(d.samples[1], 0);
  }
}

TEST(SpeechAdpcm, ConsecutiveCallsContinueThePrediction) {
  Bytes data;
  for (int b = 0; b < 8; b++) {
    const Bytes x = block(5 + b % 4, 2 + b % 2, b == 7 ? 1 : 0, ramp(b * 3));
    data.insert(data.end(), x.begin(), x.end());
  }
  const Decoded whole = decodeall(data, 256);
  SpeechCursor c{data.data(), data.data() + data.size()};
  std::vector<std::int16_t> pieces;
  for (int call = 0; call < 4; call++) {
    const Decoded d = decode(c, 64, call == 0 ? 1 : 0);
    EXPECT_EQ(d.result, 64);
    pieces.insert(pieces.end(), d.samples.begin(), d.samples.end());
  }
  EXPECT_EQ(pieces, whole.samples);
  EXPECT_EQ(pieces, reference(data));
  // A restart forgets the history the last call left.
  SpeechCursor again{data.data() + 4 * SPEECH_BLOCKBYTES, data.data() + data.size()};
  const Decoded fresh = decode(again, 64, 1);
  const Bytes tail(data.begin() + 4 * SPEECH_BLOCKBYTES, data.end());
  const std::vector<std::int16_t> want = reference(tail);
  EXPECT_EQ(fresh.samples, std::vector<std::int16_t>(want.begin(), want.begin() + 32));
}

TEST(SpeechAdpcm, A2048ByteCallDecodesAtMost64Blocks) {
  Bytes data;
  for (int b = 0; b < 70; b++) {
    const Bytes x = block(4, 1, 0, ramp(b));
    data.insert(data.end(), x.begin(), x.end());
  }
  SpeechCursor c{data.data(), data.data() + data.size()};
  EXPECT_EQ(decode(c, 2048, 1).result, 2048);
  EXPECT_EQ(c.next, data.data() + 64 * SPEECH_BLOCKBYTES);
  // Unmarked data stops at the end of what was loaded: six whole blocks
  // and no part of a seventh.
  const Decoded rest = decode(c, 2048, 0);
  EXPECT_EQ(rest.result, 6 * 32);
  EXPECT_EQ(c.next, data.data() + 70 * SPEECH_BLOCKBYTES);
  SpeechCursor partial{data.data(), data.data() + 2 * SPEECH_BLOCKBYTES + 8};
  EXPECT_EQ(decode(partial, 128, 1).result, 64);
  EXPECT_EQ(partial.next, data.data() + 2 * SPEECH_BLOCKBYTES);
}

TEST(SpeechAdpcm, ValuesPast16BitsWrapWhileTheHistoryKeepsThem) {
  // 7 << 15 = 229376, then filter 1 adds 240/256 of it each sample.
  const Bytes data = join({block(15, 0, 0, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}), block(0, 1, 1, ramp(0))});
  const Decoded d = decodeall(data, 64);
  EXPECT_EQ(d.samples[0], static_cast<std::int16_t>(229376 & 0xFFFF));
  EXPECT_EQ(d.samples, reference(data));
  // A history grown out of range by damaged data stays defined (it wraps).
  Bytes wild;
  for (int b = 0; b < 64; b++) {
    const Bytes x = block(15, 2, 0, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    wild.insert(wild.end(), x.begin(), x.end());
  }
  EXPECT_EQ(decodeall(wild, 2048).result, 2048);
}

TEST(SpeechAdpcm, OddByteCountsAreTakenDownToWholeBlocks) {
  const Bytes data = join({block(1, 0, 0, ramp(1)), block(1, 0, 1, ramp(2))});
  EXPECT_EQ(decodeall(data, 63).result, 32);
  EXPECT_EQ(decodeall(data, -5).result, 0);
  SpeechCursor none{nullptr, nullptr};
  EXPECT_EQ(decode(none, 64, 1).result, 0);
}

}  // namespace
