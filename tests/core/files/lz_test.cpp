#include "core/files/lz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes compress(const Bytes& in, int type, std::uint32_t block = 4096) {
  Bytes out(LZ_worstcase(in.size(), type, block));
  const std::uint32_t n = LZ_compress(in.data(), out.data(), static_cast<std::uint32_t>(in.size()), 0, type, block);
  out.resize(n);
  return out;
}

Bytes compresspack(const Bytes& in) {
  Bytes out(LZ_worstcase(in.size(), LZ_BITBLOCKS, 4096));
  out.resize(LZ_compressto(in, out, LZ_BITBLOCKS, 4096, LZ_PACKWINDOW));
  return out;
}

Bytes decodeall(const Bytes& stream, std::size_t size, std::uint32_t window = 256) {
  Bytes out(size, 0xEE);
  const std::int64_t n = LZ_decodeall(stream, out, window);
  EXPECT_EQ(n, static_cast<std::int64_t>(size));
  return out;
}

// Most-significant-first bit writer for hand-made streams.
struct Bits {
  Bytes bytes;
  std::uint64_t n = 0;
  void put(std::uint32_t v, int count) {
    for (int i = count - 1; i >= 0; i--) {
      if (n % 8 == 0) bytes.push_back(0);
      if ((v >> i) & 1) bytes.back() |= static_cast<std::uint8_t>(0x80 >> (n % 8));
      n++;
    }
  }
  void word_pad() {
    while (n % 32) put(0, 1);
  }
};

struct Input {
  const char* name;
  Bytes data;
};

std::vector<Input> inputs() {
  std::vector<Input> v;
  v.push_back({"empty", {}});
  v.push_back({"one", {0x41}});
  v.push_back({"three", {1, 2, 3}});
  Bytes rnd(20000);
  std::mt19937 g(7);
  for (auto& b : rnd) b = static_cast<std::uint8_t>(g());
  v.push_back({"incompressible", rnd});
  Bytes rep(30000);
  for (std::size_t i = 0; i < rep.size(); i++) rep[i] = static_cast<std::uint8_t>("abcabd"[i % 6]);
  v.push_back({"repetitive", rep});
  Bytes same(9000, 0);
  v.push_back({"zeros", same});
  Bytes mixed;
  for (int i = 0; i < 3000; i++) {
    const std::string s = "player " + std::to_string(i % 53) + " runs " + std::to_string(g() % 7) + ";";
    mixed.insert(mixed.end(), s.begin(), s.end());
    mixed.push_back(static_cast<std::uint8_t>(g()));
  }
  v.push_back({"mixed", mixed});
  return v;
}

TEST(Lz, EveryFormRoundTripsEveryInput) {
  for (const Input& in : inputs()) {
    for (int type = 0; type <= 3; type++) {
      for (std::uint32_t block : {4096u, 64u, 100u}) {
        if ((type == LZ_BYTEFORM || type == LZ_BITFORM) && block != 4096) continue;
        SCOPED_TRACE(std::string(in.name) + " type " + std::to_string(type) + " block " + std::to_string(block));
        const Bytes s = compress(in.data, type, block);
        ASSERT_GT(s.size(), 0u);
        EXPECT_LE(s.size(), LZ_worstcase(in.data.size(), type, block));
        EXPECT_EQ(s[0], type);
        if (type >= LZ_BITFORM) {
          EXPECT_EQ(s.size() % 4, 0u);
        }
        EXPECT_EQ(decodeall(s, in.data.size()), in.data);
      }
    }
  }
}

// Inputs that drive the greedy parser into its costliest records: a one-
// byte literal run, then a 3-byte match, over and over. Every literal byte
// and every 3-byte group comes back only after the search window has moved
// past it (64 groups of 4 bytes fill 256), so no match is longer than 3.
Bytes runmatchpairs(std::size_t n, std::uint32_t seed) {
  Bytes b(n);
  std::mt19937 g(seed);
  const std::uint8_t x = static_cast<std::uint8_t>(g() % 64 + 192), y = static_cast<std::uint8_t>(g() % 64 + 128);
  for (std::size_t i = 0; i < n; i++) {
    const std::size_t group = i / 4;
    // The literal: one of 64 values none of the groups uses.
    b[i] = i % 4 == 0 ? static_cast<std::uint8_t>(group % 64) : static_cast<std::uint8_t>(i % 4 == 1 ? x : i % 4 == 2 ? y : 100);
  }
  return b;
}

// Random pieces of every kind the encoder writes: runs of every length,
// matches of every length and distance, repeated bytes.
Bytes mixture(std::size_t n, std::uint32_t seed) {
  Bytes b;
  std::mt19937 g(seed);
  while (b.size() < n) {
    switch (g() % 4) {
      case 0:
        for (std::uint32_t k = g() % 130; k-- > 0;) b.push_back(static_cast<std::uint8_t>(g()));
        break;
      case 1:
        if (b.size() >= 3) {
          const std::size_t d = 1 + g() % std::min<std::size_t>(b.size(), 255);
          for (std::uint32_t k = 3 + g() % 5; k-- > 0;) b.push_back(b[b.size() - d]);
        }
        break;
      case 2:
        b.push_back(static_cast<std::uint8_t>(g()));
        break;
      default:
        b.insert(b.end(), g() % 200, static_cast<std::uint8_t>(g()));
    }
  }
  b.resize(n);
  return b;
}

TEST(Lz, WorstCaseHoldsEveryFormBlockSizeAndWindow) {
  std::mt19937 g(11);
  std::vector<Input> cases;
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 63u, 64u, 127u, 128u, 255u, 256u, 257u, 1000u, 4096u}) {
    Bytes rnd(n);
    for (auto& b : rnd) b = static_cast<std::uint8_t>(g());
    cases.push_back({"incompressible", rnd});
    cases.push_back({"run-match pairs", runmatchpairs(n, static_cast<std::uint32_t>(n))});
    cases.push_back({"mixture", mixture(n, static_cast<std::uint32_t>(n) + 1)});
  }
  for (std::uint32_t seed = 0; seed < 24; seed++) cases.push_back({"mixture", mixture(50 + seed * 97, seed)});
  for (const Input& in : cases) {
    for (int type = 0; type <= 3; type++) {
      const bool blocked = type == LZ_BYTEBLOCKS || type == LZ_BITBLOCKS;
      for (std::uint32_t block : {64u, 65u, 67u, 100u, 128u, 4096u}) {
        if (!blocked && block != 4096) continue;
        for (std::uint32_t window : {LZ_WINDOW, LZ_PACKWINDOW}) {
          SCOPED_TRACE(std::string(in.name) + " of " + std::to_string(in.data.size()) + " type " +
                       std::to_string(type) + " block " + std::to_string(block) + " window " + std::to_string(window));
          // Exactly the room promised: no more.
          Bytes out(LZ_worstcase(in.data.size(), type, block, window));
          out.resize(LZ_compressto(in.data, out, type, block, window));
          ASSERT_FALSE(out.empty());
          if (type == LZ_BITBLOCKS || type == LZ_BITFORM) {
            EXPECT_EQ(decodeall(out, in.data.size(), window), in.data);
          } else {
            EXPECT_EQ(decodeall(out, in.data.size()), in.data);
          }
        }
      }
    }
  }
}

TEST(Lz, TheCostliestInputsReallyGrow) {
  // The adversarial inputs reach well past a bound of one head per 127
  // bytes, so the table above tests the bound where it matters.
  const Bytes pairs = runmatchpairs(4096, 1);
  for (int type : {LZ_BYTEFORM, LZ_BYTEBLOCKS}) {
    Bytes out(LZ_worstcase(pairs.size(), type, 64));
    out.resize(LZ_compressto(pairs, out, type, 64));
    EXPECT_GT(out.size(), 4096u * 5 / 4);
  }
  // Distances of 16 bits (past 64 KB of output) make the bit form grow too.
  const Bytes far = runmatchpairs(200000, 2);
  Bytes out(LZ_worstcase(far.size(), LZ_BITBLOCKS, 4096));
  out.resize(LZ_compressto(far, out, LZ_BITBLOCKS, 4096, LZ_PACKWINDOW));
  EXPECT_GT(out.size(), 200000u + 200000u / 127 + 16);
  EXPECT_EQ(decodeall(out, far.size(), LZ_PACKWINDOW), far);
  // With 256-byte distances the bit form never grows by more than its heads.
  EXPECT_LE(LZ_worstcase(40000, LZ_BITFORM, 0, LZ_WINDOW), 40000u + 40000u / 127 + 16);
}

TEST(Lz, WorkedExampleFollowsTheFillerRule) {
  const Bytes in(127, 0x41);
  // Type byte, a one-byte literal run, a match of 126 at distance 1, the end
  // mark, then filler: two empty runs while 8 or more bits remain and a
  // zero bit, so the last byte is 00.
  EXPECT_EQ(compress(in, LZ_BITFORM), (Bytes{0x02, 0x81, 0x41, 0x01, 0xF2, 0x01, 0x01, 0x00}));
}

TEST(Lz, WorkedExampleBytesDecode) {
  const Bytes s{0x02, 0x81, 0x41, 0x01, 0xF2, 0x01, 0x01, 0x01};
  Bytes out(127);
  EXPECT_EQ(LZ_decompress(out.data(), s.data(), 0, 256, 64, 127), 127);
  EXPECT_EQ(out, Bytes(127, 0x41));
}

TEST(Lz, BlockedStreamDecodesPieceByPieceAsAtOnce) {
  for (const Input& in : inputs()) {
    SCOPED_TRACE(in.name);
    const Bytes s = compresspack(in.data);
    ASSERT_EQ(Bytes(s.begin(), s.begin() + 5), (Bytes{3, 0, 0, 0x10, 0}));
    Bytes pieces(in.data.size());
    std::int32_t pos = 0;
    for (std::size_t at = 0; at < s.size(); at += 4096) {
      const std::size_t piece = std::min<std::size_t>(4096, s.size() - at);
      pos = LZ_decompress(pieces.data(), s.data() + at, pos, 65536, static_cast<std::uint32_t>(piece * 8),
                          static_cast<std::int32_t>(in.data.size()));
      ASSERT_GE(pos, 0);
    }
    EXPECT_EQ(pos, static_cast<std::int32_t>(in.data.size()));
    EXPECT_EQ(pieces, decodeall(s, in.data.size(), 65536));
    EXPECT_EQ(pieces, in.data);
  }
}

TEST(Lz, StreamsDecodeOnlyWithTheWindowTheyWereWrittenFor) {
  const Bytes in = inputs()[6].data;
  Bytes out(in.size());
  EXPECT_EQ(LZ_decodeall(compresspack(in), out, LZ_PACKWINDOW), static_cast<std::int64_t>(in.size()));
  EXPECT_EQ(out, in);
  const Bytes small = compress(in, LZ_BITBLOCKS);
  EXPECT_EQ(LZ_decodeall(small, out, 256), static_cast<std::int64_t>(in.size()));
  EXPECT_EQ(out, in);
}

TEST(Lz, FirstMatchAtPositionOneTakesOneDistanceBit) {
  Bits b;
  b.put(2, 8);
  b.put(1, 1), b.put(1, 7), b.put('x', 8);  // literal "x"
  b.put(0, 1), b.put(1, 1);                 // match, c = 0: length 3
  b.put(1, 1);                              // A = 1, U = 0: v = 0 (no bits), g = 1: D = 1
  b.put(0, 8);
  b.word_pad();
  Bytes out(4);
  EXPECT_EQ(LZ_decompress(out.data(), b.bytes.data(), 0, 256, static_cast<std::uint32_t>(b.bytes.size() * 8), 4), 4);
  EXPECT_EQ(out, Bytes(4, 'x'));
}

TEST(Lz, LargeWindowReadsPlainSixteenBitDistances) {
  Bits b;
  b.put(2, 8);
  Bytes expect;
  for (std::uint32_t i = 0; i < 65536; i += 128) {
    b.put(1, 1), b.put(127, 7);
    for (std::uint32_t k = 0; k < 127; k++) {
      const auto v = static_cast<std::uint8_t>((i + k) * 7 + (i >> 7));
      b.put(v, 8);
      expect.push_back(v);
    }
    b.put(1, 1), b.put(1, 7), b.put(0x55, 8);
    expect.push_back(0x55);
  }
  ASSERT_EQ(expect.size(), 65536u);
  // Length 4 (c = 1, low bit 0) from 65535 back, as 16 plain bits.
  b.put(0, 1), b.put(0, 1), b.put(1, 1), b.put(0, 1);
  b.put(65535, 16);
  for (int k = 0; k < 4; k++) expect.push_back(expect[expect.size() - 65535]);
  b.put(0, 8);
  b.word_pad();
  Bytes out(expect.size());
  EXPECT_EQ(LZ_decompress(out.data(), b.bytes.data(), 0, 65536, static_cast<std::uint32_t>(b.bytes.size() * 8),
                          static_cast<std::int32_t>(out.size())),
            static_cast<std::int32_t>(out.size()));
  EXPECT_EQ(out, expect);
}

TEST(Lz, EmptyInputIsHeaderAndEndMarkOnly) {
  EXPECT_EQ(compress({}, LZ_BYTEFORM), (Bytes{0, 0}));
  EXPECT_EQ(compress({}, LZ_BYTEBLOCKS), (Bytes{1, 0, 0, 0x10, 0, 0}));
  EXPECT_EQ(compress({}, LZ_BITFORM), (Bytes{2, 0, 0x80, 0x80}));
  EXPECT_EQ(compress({}, LZ_BITBLOCKS), (Bytes{3, 0, 0, 0x10, 0, 0, 0x80, 0x80}));
}

TEST(Lz, BadStreamsAreRefused) {
  struct Case {
    const char* what;
    Bytes stream;
    std::size_t size;
  };
  Bits before;  // a match at position 1 with distance 0
  before.put(2, 8), before.put(1, 1), before.put(1, 7), before.put('a', 8);
  before.put(0, 1), before.put(1, 1), before.put(0, 1);
  before.word_pad();
  Bits longrun;  // a run of 20 into 10 bytes
  longrun.put(2, 8), longrun.put(1, 1), longrun.put(20, 7);
  for (int i = 0; i < 20; i++) longrun.put(i, 8);
  longrun.word_pad();
  Bits cut;  // a run of 100 in a stream of 12 bytes
  cut.put(2, 8), cut.put(1, 1), cut.put(100, 7), cut.put(1, 8);
  cut.word_pad();
  const std::vector<Case> cases = {
      {"match of distance zero", before.bytes, 10},
      {"literal past the output", longrun.bytes, 10},
      {"record past the piece", cut.bytes, 200},
      {"byte form match before start", {0, 0x81, 'a', 3, 5, 0, 0}, 10},
      {"byte form run past the stream", {0, 0x85, 'a'}, 10},
      {"byte form without end", {0, 0x81, 'a'}, 10},
      {"unknown type", {9, 0, 0, 0}, 10},
      {"blocked header cut", {3, 0, 0}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out(c.size);
    EXPECT_EQ(LZ_decodeall(c.stream, out, 256), -1);
  }
}

TEST(Lz, MatchPastTheOutputIsRefused) {
  const Bytes in(127, 0x41);
  const Bytes s = compress(in, LZ_BITFORM);
  Bytes out(100);
  EXPECT_EQ(LZ_decompress(out.data(), s.data(), 0, 256, static_cast<std::uint32_t>(s.size() * 8), 100), -1);
}

// The decoder written straight from the format, a bit at a time: the
// reference that LZ_decompress must agree with on every stream, sound or
// not (its result, and the bytes it produced).
std::int32_t referencedecode(std::uint8_t* dst, const std::uint8_t* src, std::int32_t position, std::uint32_t window,
                             std::uint32_t bits, std::int32_t size) {
  std::uint64_t at = 0, budget = bits;
  bool over = false;
  auto get = [&](std::uint32_t n) {
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < n; i++) {
      if (budget == 0) {
        over = true;
        return std::uint32_t{0};
      }
      budget--;
      v = (v << 1) | ((src[at >> 3] >> (7 - (at & 7))) & 1u);
      at++;
    }
    return v;
  };
  if (position == 0) {
    if (bits < 8) return 0;
    const std::uint32_t type = get(8);
    if (type != 2 && type != 3) return -1;
    if (type == 3) get(32);
    if (over) return -1;
  }
  std::uint64_t pos = static_cast<std::uint64_t>(position);
  const auto limit = static_cast<std::uint64_t>(size);
  while (budget > 7 && pos < limit) {
    if (get(1)) {
      const std::uint32_t n = get(7);
      if (pos + n > limit) return -1;
      for (std::uint32_t i = 0; i < n && !over; i++) dst[pos + i] = static_cast<std::uint8_t>(get(8));
      pos += n;
    } else {
      std::uint32_t c = 0;
      while (c < 8 && get(1) == 0 && !over) c++;
      if (c >= 7) break;
      const std::uint32_t d = c == 0 ? 1u : ((1u << c) | get(c));
      std::uint64_t a = 1;
      for (std::uint64_t b = 2; b <= pos; b *= 2)
        if (b < window) a++;
      const std::uint64_t m = std::min<std::uint64_t>(pos, window);
      std::uint64_t dist;
      if (m == (std::uint64_t{1} << a)) {
        dist = get(static_cast<std::uint32_t>(a));
      } else {
        const std::uint64_t u = (std::uint64_t{1} << a) - (m + 1);
        const std::uint64_t v = get(static_cast<std::uint32_t>(a - 1));
        dist = v >= u ? (2 * v + get(1)) - u : v;
      }
      if (over) break;
      if (dist == 0 || dist > pos) return -1;
      if (pos + d + 2 > limit) return -1;
      for (std::uint32_t i = 0; i < d + 2; i++, pos++) dst[pos] = dst[pos - dist];
    }
    if (over) break;
  }
  return over ? -1 : static_cast<std::int32_t>(pos);
}

// Sound streams of every input, in both bit forms and for both windows,
// then the same streams damaged (bits flipped, cut short, decoded into less
// room than they need), piece by piece where they are blocked: the decoder
// gives what the reference gives, every time.
TEST(Lz, DecodesEveryStreamAsTheReferenceDoes) {
  std::mt19937 g(31);
  int runs = 0, failures = 0;
  for (const Input& in : inputs()) {
    for (const int type : {LZ_BITFORM, LZ_BITBLOCKS}) {
      for (const std::uint32_t window : {LZ_WINDOW, LZ_PACKWINDOW}) {
        Bytes sound(LZ_worstcase(in.data.size(), type, 4096, window));
        sound.resize(LZ_compressto(in.data, sound, type, 4096, window));
        for (int damage = 0; damage < 12; damage++) {
          SCOPED_TRACE(std::string(in.name) + " type " + std::to_string(type) + " window " + std::to_string(window) +
                       " damage " + std::to_string(damage));
          Bytes s = sound;
          auto size = static_cast<std::int32_t>(in.data.size());
          if (damage > 0 && damage <= 6)
            for (int k = 0; k < damage; k++) {
              const std::size_t bit = 8 + g() % (s.size() * 8 - 8);
              s[bit / 8] ^= static_cast<std::uint8_t>(0x80u >> (bit % 8));
            }
          if (damage >= 7 && damage <= 9) s.resize(1 + g() % s.size());
          if (damage >= 10 && size > 0) size = static_cast<std::int32_t>(g() % static_cast<std::uint32_t>(size));
          Bytes a(in.data.size() + 16, 0xEE), b = a;
          const std::size_t piece = type == LZ_BITBLOCKS ? 4096 : s.size();
          std::int32_t pa = 0, pb = 0;
          for (std::size_t at = 0; at < s.size() && pa >= 0; at += piece) {
            // Budgets that are not whole bytes, now and then.
            const std::size_t n = std::min(piece, s.size() - at);
            const auto bits = static_cast<std::uint32_t>(n * 8 - (damage == 8 ? g() % 8 : 0));
            pa = LZ_decompress(a.data(), s.data() + at, pa, window, bits, size);
            pb = referencedecode(b.data(), s.data() + at, pb, window, bits, size);
            ASSERT_EQ(pa, pb) << "at piece " << at / piece;
            if (pa < 0) break;
            ASSERT_TRUE(std::equal(a.begin(), a.begin() + pa, b.begin()));
          }
          runs++;
          failures += pa < 0;
        }
      }
    }
  }
  EXPECT_GT(failures, 0) << "some damaged streams must be refused";
  EXPECT_LT(failures, runs) << "the sound streams decode";
}

}  // namespace
