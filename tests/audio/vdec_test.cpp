// The movie pictures' decoder: pictures assembled bit by bit from the code
// tables, the inverse transform against a direct computation, the colour
// conversion, the blitter's geometry and the sample movies' round trip.
#include "audio/vdec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "audio/movie.h"
#include "tools/mkdata/movies.h"

namespace {

using Picture = std::vector<std::uint8_t>;

// Bits written as text ("0101 1"; spaces ignored) into 16-bit
// little-endian words, most significant bit first, zero-padded.
std::vector<std::uint8_t> bits(const std::string& text) {
  std::vector<std::uint8_t> out;
  unsigned word = 0;
  int used = 0;
  for (char c : text) {
    // Anything but a 0 or 1 is dropped, so callers may space the codes out for reading without
    // moving a bit.
    if (c != '0' && c != '1') continue;
    word = word << 1 | static_cast<unsigned>(c - '0');
    if (++used == 16) {
      out.push_back(static_cast<std::uint8_t>(word & 0xFF));
      out.push_back(static_cast<std::uint8_t>(word >> 8));
      word = 0;
      used = 0;
    }
  }
  // The last partial word is shifted up so that its first bit lands in bit 15. The text "101"
  // leaves used at 3, is shifted by 13 to 0xA000 and is stored as the bytes 00 A0. Text that fills
  // its last word exactly gets no extra word.
  if (used) {
    word <<= 16 - used;
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return out;
}

// Gives the low eight bits of v, highest first, so 5 becomes 00000101 and a DC of -1, masked to
// 0xFF by dconly, becomes 11111111.
std::string byte8(int v) {
  std::string s;
  for (int i = 7; i >= 0; i--) s += ((v >> i) & 1) ? '1' : '0';
  return s;
}

// An intra block with DC only.
std::string dconly(int dc) { return byte8(dc & 0xFF) + "10"; }
// The six blocks of one 16 x 16 macroblock, all with the same DC. At ten bits a block this is 60
// bits, which bits() pads to four words.
std::string sixdc(int dc) {
  std::string s;
  for (int i = 0; i < 6; i++) s += dconly(dc);
  return s;
}

// Two neighbouring pixels share four bytes: v, u, then the two luma bytes. The loop writes whole
// pairs, so w * h must be even.
Picture flat(int y, int u, int v, int w = 16, int h = 16) {
  Picture p(static_cast<std::size_t>(w) * h * 2);
  for (std::size_t i = 0; i < p.size(); i += 4) {
    p[i] = static_cast<std::uint8_t>(v);
    p[i + 1] = static_cast<std::uint8_t>(u);
    p[i + 2] = static_cast<std::uint8_t>(y);
    p[i + 3] = static_cast<std::uint8_t>(y);
  }
  return p;
}

// The left pixel of a pair has its luma in byte 3 and the right one in byte 2. For x = 5, y = 0
// the pair starts at pixel 4, byte 8, and the luma is byte 10.
int lumaat(const Picture& p, int w, int x, int y) {
  return p[(static_cast<std::size_t>(y) * w + (x & ~1)) * 2 + ((x & 1) ? 2 : 3)];
}

// Decodes a picture of a single macroblock. The output starts as 0xEE so that bytes the decoder
// leaves unwritten stand out. The return value is dropped; tests ask VDEC_broken() afterwards.
Picture decode(const std::string& text, bool predicted, const Picture* ref, int q = 1) {
  Picture out(16 * 16 * 2, 0xEE);
  const auto data = bits(text);
  VDEC_decodepicture(data, predicted ? 1 : 0, q, ref ? ref->data() : nullptr, out.data(), 16, 16);
  return out;
}

struct BlockExpect {
  const char* name;
  std::string text;
  bool predicted;
  int refluma;
  int expectedblock0, expectedblock3;  // luma of the top-left and bottom-right block
  int expectedchroma;
};

TEST(VideoDecoder, MacroblockEdgeCases) {
  // In the predicted rows a lone 0 codes a zero, 101111 codes +16 and 110000 codes -16. After the
  // leading 1 come two vector components and six block offsets. In the 01 row the pattern's last
  // bit belongs to block 0, so only one offset follows the vector and five intra blocks make up
  // the rest.
  const std::vector<BlockExpect> cases = {
      {"key DC 0 is mid grey", sixdc(0), false, 0, 64, 64, 64},
      {"key DC 127 is the top", sixdc(127), false, 0, 127, 127, 127},
      {"key DC -128 is the bottom", sixdc(-128), false, 0, 0, 0, 0},
      {"00: six intra blocks, no vector", "00" + sixdc(0), true, 100, 64, 64, 64},
      {"01 000001 predicts block 0 only", "01 000001 0 0 0" + dconly(0) + dconly(0) + dconly(0) + dconly(0) + dconly(0),
       true, 100, 100, 64, 64},
      {"offset 16 on 120 clamps to 127", "1 0 0" + std::string(6 * 6, ' ') + "101111 101111 101111 101111 101111 101111",
       true, 120, 127, 127, 127},
      {"offset -16 on 10 clamps to 0", "1 0 0 110000 110000 110000 110000 110000 110000", true, 10, 0, 0, 0},
  };
  for (const BlockExpect& c : cases) {
    SCOPED_TRACE(c.name);
    // The same value goes into luma and both chroma planes, so one refluma is enough to predict
    // every byte of a copied block.
    const Picture ref = flat(c.refluma, c.refluma, c.refluma);
    const Picture out = decode(c.text, c.predicted, &ref);
    EXPECT_FALSE(VDEC_broken());
    EXPECT_EQ(lumaat(out, 16, 0, 0), c.expectedblock0);
    // The opposite corner of block 0 shows that the value fills the block and not just its first
    // sample.
    EXPECT_EQ(lumaat(out, 16, 7, 7), c.expectedblock0);
    EXPECT_EQ(lumaat(out, 16, 15, 15), c.expectedblock3);
    EXPECT_EQ(out[1], c.expectedchroma);
    EXPECT_EQ(out[0], c.expectedchroma);
  }
}

// The coefficients the decoder should have built, through the transform.
Picture expectedblock(const std::array<std::int32_t, 64>& c) {
  std::array<std::int32_t, 64> s{};
  VDEC_inversetransform(c.data(), s.data());
  Picture out(64);
  for (int i = 0; i < 64; i++) {
    // The sample is the low byte of the 16.16 value's upper half, so it wraps at eight bits before
    // it is clamped. A result of 70 is held to 63 and stored as 127, while 200 reads as -56 and is
    // stored as 8.
    const int v = static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(s[static_cast<std::size_t>(i)]) >> 16));
    out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(v, -64, 63) + 64);
  }
  return out;
}

// Each case puts one coefficient into block 0 and compares the decoded luma with the transform of
// that coefficient alone. Position 0 is the DC, so a run of n zeros lands on scan position n + 1:
// run 5 gives 6 and run 31 gives 32. The last bit of a table code is the sign of the level.
TEST(VideoDecoder, EscapeAndTableCodesPlaceCoefficientsByScan) {
  std::array<std::int32_t, 64> q{};
  VDEC_dequanttable(3, q.data());
  // A DC step is half a sample, 32768 / 65536. By the direct formula a DC of 127 gives 63.5, which
  // is cut to 63 and stored as 127.
  EXPECT_EQ(q[0], 32768);
  struct Case {
    const char* name;
    std::string block0;
    int scanpos, level;
  };
  const std::vector<Case> cases = {
      {"escape: level -1 after five zeros", byte8(0) + "000001 1111111111 000101 10", 6, -1},
      {"table code 011 s=0: run 1 level 1", byte8(0) + "0110 10", 2, 1},
      {"table code 0100 s=1: run 0 level -2", byte8(0) + "01001 10", 1, -2},
      {"long code run 31 level 1", byte8(0) + "0000000000011011 0 10", 32, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture out = decode(c.block0 + dconly(0) + dconly(0) + dconly(0) + dconly(0) + dconly(0), false, nullptr, 3);
    EXPECT_FALSE(VDEC_broken());
    std::array<std::int32_t, 64> coef{};
    // The scan turns the position in code order into a table index. The dequantisation factor is
    // looked up by that index, not by the position.
    const int s = VDEC_scan[c.scanpos];
    coef[static_cast<std::size_t>(s)] = c.level * q[static_cast<std::size_t>(s)];
    const Picture want = expectedblock(coef);
    for (int y = 0; y < 8; y++) {
      for (int x = 0; x < 8; x++) EXPECT_EQ(lumaat(out, 16, x, y), want[static_cast<std::size_t>(y * 8 + x)]) << x << "," << y;
    }
    EXPECT_EQ(lumaat(out, 16, 8, 0), 64);  // block 1 untouched by block 0's codes
  }
}

TEST(VideoDecoder, DamagedDataEndsThePictureWithoutReadingOutside) {
  // A run that carries past the 64th coefficient.
  decode(byte8(0) + "000001 0000000001 111111 000001 0000000001 111111 10", false, nullptr);
  // The first escape already carries a run of 63, which after the DC aims at position 64, one past
  // the last index of 63.
  EXPECT_TRUE(VDEC_broken());
  // A picture cut short: the rest is grey (key) or the reference (predicted).
  const Picture key = decode(byte8(0), false, nullptr);
  // The eight DC bits are padded with zeros to one word, and no end code 10 ever comes.
  EXPECT_TRUE(VDEC_broken());
  EXPECT_EQ(lumaat(key, 16, 15, 15), 64);
  const Picture ref = flat(90, 60, 70);
  // The text is exactly 16 bits: the type, a zero vector, two whole offsets and one stray bit. The
  // result must still equal the reference, so the two offsets that did arrive must not show in the
  // picture.
  const Picture pred = decode("100 101111 101111 1", true, &ref);  // six offsets do not fit
  EXPECT_TRUE(VDEC_broken());
  EXPECT_EQ(pred, ref);
  // Nothing at all.
  Picture out(512, 1);
  // Empty data is reported through the return value.
  EXPECT_EQ(VDEC_decodepicture({}, 0, 1, nullptr, out.data(), 16, 16), -1);
}

TEST(VideoDecoder, MotionVectorsAreClampedInsideThePicture) {
  // A 32 x 16 reference, left half 20, right half 100; macroblock 1 moved
  // by +16 would read outside, so it stays where it is.
  Picture ref(32 * 16 * 2);
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 32; x++) {
      std::uint8_t* p = &ref[(static_cast<std::size_t>(y) * 32 + (x & ~1)) * 2];
      p[(x & 1) ? 2 : 3] = x < 16 ? 20 : 100;
      p[0] = p[1] = 64;
    }
  }
  // Macroblock 0: vector (+16, -16) -> (16, 0); macroblock 1: (+16, 0) -> (0, 0).
  const std::string zero6 = "0 0 0 0 0 0";
  // With all offsets zero the output is a plain copy of whatever the clamped vectors point at.
  const auto data = bits("1 101111 110000" + zero6 + " 1 101111 0" + zero6);
  Picture out(ref.size());
  ASSERT_EQ(VDEC_decodepicture(data, 1, 1, ref.data(), out.data(), 32, 16), 0);
  // The reference holds 20 here, so 100 proves that the horizontal move survived although the
  // vertical one was clamped: the two components are limited separately.
  EXPECT_EQ(lumaat(out, 32, 0, 0), 100);
  EXPECT_EQ(lumaat(out, 32, 16, 15), 100);
  EXPECT_EQ(lumaat(out, 32, 31, 0), 100);
}

// The direct inverse DCT: frequency u (horizontal) gains 1 at 0, else
// 2 cos(u pi / 16), per the scale folded into the dequantisation table.
double reference(const std::array<std::int32_t, 64>& c, int x, int y) {
  const auto g = [](int u) { return u == 0 ? 1.0 : 2 * std::cos(u * M_PI / 16); };
  double sum = 0;
  for (int u = 0; u < 8; u++) {
    for (int v = 0; v < 8; v++) {
      // Coefficients are indexed with the horizontal frequency as the major index, while samples
      // are stored by rows. Index 8 therefore varies along x and index 1 along y.
      sum += c[static_cast<std::size_t>(8 * u + v)] * g(u) * g(v) * std::cos((2 * x + 1) * u * M_PI / 16) *
             std::cos((2 * y + 1) * v * M_PI / 16);
    }
  }
  return sum / 65536.0;
}

TEST(VideoDecoder, InverseTransformMatchesADirectComputationWithinOneStep) {
  // The fixed seed gives the same 200 blocks on every run, so a reported trial number can be
  // reproduced.
  std::mt19937 rng(7);
  std::array<std::int32_t, 64> q{};
  VDEC_dequanttable(4, q.data());
  for (int trial = 0; trial < 200; trial++) {
    std::array<std::int32_t, 64> c{};
    const int n = 1 + trial % 12;
    c[0] = static_cast<std::int32_t>(rng() % 120) - 60;
    c[0] *= q[0];
    for (int i = 0; i < n; i++) {
      // The index may be 0 or repeat an earlier one. The later value then replaces the DC or the
      // earlier coefficient, so a block can hold fewer than n + 1 of them.
      const int s = static_cast<int>(rng() % 64);
      c[static_cast<std::size_t>(s)] = (static_cast<std::int32_t>(rng() % 9) - 4) * q[static_cast<std::size_t>(s)];
    }
    std::array<std::int32_t, 64> got{};
    VDEC_inversetransform(c.data(), got.data());
    for (int y = 0; y < 8; y++) {
      for (int x = 0; x < 8; x++) {
        const double want = reference(c, x, y);
        if (std::abs(want) > 100) continue;  // outside the sample domain
        EXPECT_NEAR(got[static_cast<std::size_t>(y * 8 + x)] / 65536.0, want, 1.0) << trial << " " << x << "," << y;
      }
    }
  }
}

// The colour conversion computed from its formulas.
int refround(double v) { return static_cast<int>(std::nearbyint(v)); }
std::uint16_t refpixel(int y, int u, int v, bool left, int depth) {
  // Seven-bit luma is widened to odd values, 0 to 1 and 127 to 255, and the chroma terms are
  // doubled to match.
  const int base = 2 * y + 1;
  const int b = std::clamp(base + 2 * refround(1.772 * (u - 63.5)), 0, 255);
  const int g = std::clamp(base + 2 * (refround(-0.3441 * (u - 63.5)) + refround(-0.7141 * (v - 63.5))), 0, 255);
  const int r = std::clamp(base + 2 * refround(1.402 * (v - 63.5)), 0, 255);
  // The left pixel rounds to nearest and the right one truncates: 135 gives 17 on the left and 16
  // on the right. Without the limit, 255 on the left would give 32 and spill into the next field.
  const auto c5 = [left](int c) { return left ? std::min(31, (c + 4) >> 3) : c >> 3; };
  if (depth == 16) {
    const int g6 = left ? std::min(63, (g + 2) >> 2) : g >> 2;
    return static_cast<std::uint16_t>(c5(r) << 11 | g6 << 5 | c5(b));
  }
  return static_cast<std::uint16_t>(c5(r) << 10 | c5(g) << 5 | c5(b));
}

TEST(VideoDecoder, ColourConversionRoundsLeftAndRightPixels) {
  // By refpixel's formulas, red and blue are 129 + 2 = 131 and green is 129. On the left these
  // round to 16, 32 and 16, which pack to 0x8410.
  EXPECT_EQ(VDEC_convertpair(64, 64, 64, 64, 16).left, 0x8410);
  EXPECT_EQ(VDEC_convertpair(127, 127, 64, 64, 16).left, 0xFFFF);
  EXPECT_EQ(VDEC_convertpair(0, 0, 64, 64, 15).right, 0);
  // A green value of 255 rounds up to 64 on the left, held to 63.
  for (int depth : {15, 16}) {
    for (int y = 0; y < 128; y += 9) {
      for (int u = 0; u < 128; u += 13) {
        for (int v = 0; v < 128; v += 11) {
          // The right pixel gets the mirrored luma so that the two sides differ and a swap would
          // be noticed.
          const VdecPair p = VDEC_convertpair(y, 127 - y, u, v, depth);
          ASSERT_EQ(p.left, refpixel(y, u, v, true, depth)) << depth << " " << y << " " << u << " " << v;
          ASSERT_EQ(p.right, refpixel(127 - y, u, v, false, depth)) << depth << " " << y << " " << u << " " << v;
        }
      }
    }
  }
}

TEST(VideoDecoder, TranslatesToStudioRangeYuy2) {
  const std::uint8_t src[8] = {0, 127, 64, 32, 1, 2, 3, 4};
  std::uint8_t out[8];
  VDEC_translatebytes(src, out, 2);
  // Source bytes 3, 1, 2, 0 become output bytes 0 to 3. The values agree with 16 plus 1.75 times
  // the source, rounded up: 3 gives 5.25, so 16 + 6.
  const std::uint8_t want[8] = {16 + 56, 239, 128, 16, 16 + 7, 16 + 4, 16 + 6, 16 + 2};
  for (int i = 0; i < 8; i++) EXPECT_EQ(out[i], want[i]) << i;
}

// Starts inside out, so the first written pixel sets all four edges.
struct Rect {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
};

struct BlitCase {
  const char* name;
  int type, x, y;
  int clipleft, cliptop, clipright, clipbottom;
  int left, top, right, bottom, count;  // written pixels (right, bottom inclusive)
};

TEST(VideoDecoder, BlitGeometryAndClippingPerType) {
  // A 16 x 4 picture onto a 64 x 32 target.
  const Picture pic = flat(100, 64, 64, 16, 4);
  // The counts are columns times rows. Type 0 at x = 3 starts at column 2, since x goes down to an
  // even pixel. Type 1 writes 32 columns on 4 rows, 128; type 2 fills all 7 rows, 224; type 3
  // covers 28 columns by 7 rows, 196. The clip's right and bottom edges are exclusive.
  const std::vector<BlitCase> cases = {
      {"type 0", 0, 3, 1, 0, 0, 64, 32, 2, 1, 17, 4, 64},
      {"type 0 clipped left and right", 0, 2, 1, 6, 0, 12, 32, 6, 1, 11, 4, 24},
      {"type 1 doubles, odd rows untouched", 1, 2, 1, 0, 0, 64, 32, 2, 1, 33, 7, 128},
      {"type 1 clipped at the top", 1, 2, 1, 0, 2, 64, 32, 2, 3, 33, 7, 96},
      {"type 2 fills the rows between", 2, 2, 1, 0, 0, 64, 32, 2, 1, 33, 7, 224},
      {"type 3 interpolates", 3, 2, 1, 0, 0, 64, 32, 2, 1, 29, 7, 196},
      {"type 3 cut at the bottom", 3, 2, 1, 0, 0, 64, 4, 2, 1, 29, 3, 84},
      {"one pair visible draws nothing", 0, 2, 1, 0, 0, 4, 32, 0, 0, 0, 0, 0},
  };
  for (const BlitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 0xDEAD marks a pixel as untouched. By refpixel's formulas the flat picture converts to
    // 0xCE59 on both sides of a pair, so the two cannot be confused.
    std::vector<std::uint16_t> target(64 * 32, 0xDEAD);
    const VdecTarget t{16, reinterpret_cast<std::uint8_t*>(target.data()), 128, c.clipleft, c.cliptop, c.clipright,
                       c.clipbottom};
    VDEC_settarget(&t);
    EXPECT_EQ(VDEC_blitframe(c.x, c.y, pic.data(), 16, 4, c.type), 0);
    Rect r;
    for (int y = 0; y < 32; y++) {
      for (int x = 0; x < 64; x++) {
        if (target[static_cast<std::size_t>(y * 64 + x)] == 0xDEAD) continue;
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y), r.count + 1};
      }
    }
    EXPECT_EQ(r.count, c.count);
    // With nothing written the rectangle is still inside out, so only the count can be compared.
    if (c.count) {
      EXPECT_EQ(r.left, c.left);
      EXPECT_EQ(r.top, c.top);
      EXPECT_EQ(r.right, c.right);
      EXPECT_EQ(r.bottom, c.bottom);
    }
  }
  std::vector<std::uint16_t> target(64 * 32);
  VdecTarget t{16, reinterpret_cast<std::uint8_t*>(target.data()), 128, 0, 0, 64, 32};
  VDEC_settarget(&t);
  EXPECT_EQ(VDEC_blitframe(0, 0, pic.data(), 16, 4, 4), -1);
  // The target is changed without a new VDEC_settarget call, so the expected -2 depends on the
  // decoder reading t through the pointer it was given.
  t.depth = 8;
  EXPECT_EQ(VDEC_blitframe(0, 0, pic.data(), 16, 4, 0), -2);
  // t is local, so the target is taken away before it goes out of scope. A blit without a target
  // gives the same -2 as an unsupported depth.
  VDEC_settarget(nullptr);
  EXPECT_EQ(VDEC_blitframe(0, 0, pic.data(), 16, 4, 0), -2);
}

TEST(VideoDecoder, SampleMoviesDecodeToTheirSourcesWithinTheBound) {
  // Every kind of picture: key, predicted and droppable, with motion.
  std::vector<Picture> decoded;
  const mkdata::MovieRecipe recipe{3, 17, false, 64, 48};
  const auto file = mkdata::moviefile(recipe, &decoded);
  // The loop below indexes decoded by frame, so a wrong count has to stop the test here.
  ASSERT_EQ(decoded.size(), 17u);
  for (int f = 0; f < 17; f++) {
    SCOPED_TRACE(f);
    const Picture src = mkdata::moviesource(3, f, 64, 48);
    long total = 0;
    int worst = 0;
    for (std::size_t i = 0; i < src.size(); i++) {
      const int e = std::abs(src[i] - decoded[static_cast<std::size_t>(f)][i]);
      total += e;
      worst = std::max(worst, e);
    }
    // The average covers luma and chroma bytes alike, 64 * 48 * 2 = 6144 of them. A single byte
    // may be off by up to 40 as long as the mean error stays within 2.
    EXPECT_LE(static_cast<double>(total) / static_cast<double>(src.size()), 2.0);
    EXPECT_LE(worst, 40);
  }
  EXPECT_GT(file.size(), 0u);
}

}  // namespace
