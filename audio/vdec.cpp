/*
 * Decodes compressed pictures, one 16 x 16 macroblock at a time, into packed 7-bit luma and chroma
 * bytes, and draws such pictures on a 15- or 16-bit surface. VDEC_decodeframe must come first: it
 * loads the shared picture state with the bit reader and the quantiser table. The macroblocks then
 * have to be decoded row by row from the left, since each starts at the bit where the previous one
 * stopped. Damage sets a flag that lasts for the rest of the picture, and the remaining
 * macroblocks are patched. Drawing is separate and needs only a target given to VDEC_settarget
 * beforehand.
 */
#include "audio/vdec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

// Maps the coding order to the storage index 8 * u + v, where u is the horizontal and v the
// vertical frequency. The usual zigzag therefore appears transposed: the second coefficient goes
// to index 8, which is u = 1, v = 0.
const std::uint8_t VDEC_scan[64] = {0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40,
                                    33, 26, 19, 12, 5,  6,  13, 20, 27, 34, 41, 48, 56, 49, 42, 35,
                                    28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58, 51, 44, 37, 30,
                                    23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63};

namespace {

// The default intra quantiser matrix, row-major, indexed by storage index.
constexpr std::uint8_t kIntraMatrix[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                           19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                           22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                           26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// The (run, level) code without its sign bit. "10" ends a block and
// "000001" escapes; both are handled before the table.
constexpr VdecCode kCoefficientCodes[] = {
    {"11", 0, 1},
    {"011", 1, 1},
    {"0100", 0, 2},
    {"0101", 2, 1},
    {"00101", 0, 3},
    {"00111", 3, 1},
    {"00110", 4, 1},
    {"000110", 1, 2},
    {"000111", 5, 1},
    {"000101", 6, 1},
    {"000100", 7, 1},
    {"0000110", 0, 4},
    {"0000100", 2, 2},
    {"0000111", 8, 1},
    {"0000101", 9, 1},
    {"00100110", 0, 5},
    {"00100001", 0, 6},
    {"00100101", 1, 3},
    {"00100100", 3, 2},
    {"00100111", 10, 1},
    {"00100011", 11, 1},
    {"00100010", 12, 1},
    {"00100000", 13, 1},
    {"0000001010", 0, 7},
    {"0000001100", 1, 4},
    {"0000001011", 2, 3},
    {"0000001111", 4, 2},
    {"0000001001", 5, 2},
    {"0000001110", 14, 1},
    {"0000001101", 15, 1},
    {"0000001000", 16, 1},
    {"000000011101", 0, 8},
    {"000000011000", 0, 9},
    {"000000010011", 0, 10},
    {"000000010000", 0, 11},
    {"000000011011", 1, 5},
    {"000000010100", 2, 4},
    {"000000011100", 3, 3},
    {"000000010010", 4, 3},
    {"000000011110", 6, 2},
    {"000000010101", 7, 2},
    {"000000010001", 8, 2},
    {"000000011111", 17, 1},
    {"000000011010", 18, 1},
    {"000000011001", 19, 1},
    {"000000010111", 20, 1},
    {"000000010110", 21, 1},
    {"0000000011010", 0, 12},
    {"0000000011001", 0, 13},
    {"0000000011000", 0, 14},
    {"0000000010111", 0, 15},
    {"0000000010110", 1, 6},
    {"0000000010101", 1, 7},
    {"0000000010100", 2, 5},
    {"0000000010011", 3, 4},
    {"0000000010010", 5, 3},
    {"0000000010001", 9, 2},
    {"0000000010000", 10, 2},
    {"0000000011111", 22, 1},
    {"0000000011110", 23, 1},
    {"0000000011101", 24, 1},
    {"0000000011100", 25, 1},
    {"0000000011011", 26, 1},
    {"00000000011111", 0, 16},
    {"00000000011110", 0, 17},
    {"00000000011101", 0, 18},
    {"00000000011100", 0, 19},
    {"00000000011011", 0, 20},
    {"00000000011010", 0, 21},
    {"00000000011001", 0, 22},
    {"00000000011000", 0, 23},
    {"00000000010111", 0, 24},
    {"00000000010110", 0, 25},
    {"00000000010101", 0, 26},
    {"00000000010100", 0, 27},
    {"00000000010011", 0, 28},
    {"00000000010010", 0, 29},
    {"00000000010001", 0, 30},
    {"00000000010000", 0, 31},
    {"000000000011000", 0, 32},
    {"000000000010111", 0, 33},
    {"000000000010110", 0, 34},
    {"000000000010101", 0, 35},
    {"000000000010100", 0, 36},
    {"000000000010011", 0, 37},
    {"000000000010010", 0, 38},
    {"000000000010001", 0, 39},
    {"000000000010000", 0, 40},
    {"000000000011111", 1, 8},
    {"000000000011110", 1, 9},
    {"000000000011101", 1, 10},
    {"000000000011100", 1, 11},
    {"000000000011011", 1, 12},
    {"000000000011010", 1, 13},
    {"000000000011001", 1, 14},
    {"0000000000010011", 1, 15},
    {"0000000000010010", 1, 16},
    {"0000000000010001", 1, 17},
    {"0000000000010000", 1, 18},
    {"0000000000010100", 6, 3},
    {"0000000000011010", 11, 2},
    {"0000000000011001", 12, 2},
    {"0000000000011000", 13, 2},
    {"0000000000010111", 14, 2},
    {"0000000000010110", 15, 2},
    {"0000000000010101", 16, 2},
    {"0000000000011111", 27, 1},
    {"0000000000011110", 28, 1},
    {"0000000000011101", 29, 1},
    {"0000000000011100", 30, 1},
    {"0000000000011011", 31, 1},
};

// One entry per 16-bit prefix: code length (0 = no code), run, level.
struct CodeEntry {
  std::uint8_t length = 0, run = 0, level = 0;
};

// Lookup tables that replace a bit-by-bit code search and a range test per output sample. They
// depend on nothing in the stream, so one copy serves all pictures.
struct Tables {
  std::vector<CodeEntry> coefficient;  // 65536 entries
  std::array<std::uint8_t, 256> clamp{};
  Tables() : coefficient(65536) {
    for (const VdecCode& row : kCoefficientCodes) {
      const int n = static_cast<int>(std::strlen(row.bits));
      unsigned prefix = 0;
      for (int i = 0; i < n; i++) prefix = prefix << 1 | static_cast<unsigned>(row.bits[i] - '0');
      // A code of n bits fills every 16-bit value that begins with it, so one lookup with the next
      // 16 bits finds it. "011" has prefix 3 and fills the 8192 entries from 3 << 13 = 24576.
      const unsigned first = prefix << (16 - n);
      for (unsigned i = 0; i < (1u << (16 - n)); i++) {
        coefficient[first + i] = {static_cast<std::uint8_t>(n), row.run, row.level};
      }
    }
    for (int i = 0; i < 256; i++) {
      const int s = static_cast<std::int8_t>(static_cast<std::uint8_t>(i));
      // The index is the low byte of a signed sample centred on 0; the result is centred on 64 and
      // held to 0-127. Byte 200 means -56 and gives 8, while byte 100 is held at 63 and gives 127.
      clamp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(s, -64, 63) + 64);
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// The bit reader: consecutive 16-bit little-endian words, most significant
// bit first, bounded by the picture's bytes.
struct BitReader {
  const std::uint8_t* data = nullptr;
  std::size_t words = 0;
  std::size_t pos = 0;  // in bits
  bool broken = false;

  // Words past the end read as zero, which lets peek look ahead near the end without a bounds test
  // of its own.
  std::uint32_t word(std::size_t i) const {
    if (i >= words) return 0;
    return static_cast<std::uint32_t>(data[2 * i]) | static_cast<std::uint32_t>(data[2 * i + 1]) << 8;
  }
  // The next n bits (n <= 16) without consuming them; zeros past the end.
  std::uint32_t peek(int n) const {
    const std::size_t w = pos >> 4;
    const int off = static_cast<int>(pos & 15);
    const std::uint64_t window =
        static_cast<std::uint64_t>(word(w)) << 32 | static_cast<std::uint64_t>(word(w + 1)) << 16 | word(w + 2);
    // The offset is at most 15 and n at most 16, so the wanted bits always lie inside the 48-bit
    // window. At position 20 with n = 6, the word is 1, the offset 4 and the shift 38.
    return static_cast<std::uint32_t>(window >> (48 - off - n)) & ((1u << n) - 1);
  }
  void skip(int n) {
    pos += static_cast<std::size_t>(n);
    // Only consuming bits beyond the data breaks the reader. Ending exactly on the last bit is
    // fine, and so is a 16-bit peek that runs over the end when the code found there is shorter.
    if (pos > words * 16) broken = true;
  }
  std::uint32_t get(int n) {
    const std::uint32_t v = peek(n);
    skip(n);
    return v;
  }
};

// The state of the one picture being decoded, filled by VDEC_decodeframe and advanced by each
// macroblock. Because there is a single copy, two pictures cannot be decoded in turns. The table q
// is indexed by storage index, not by coding order.
struct Picture {
  BitReader bits;
  int predicted = 0;
  std::array<std::int32_t, 64> q{};
};
Picture picture;

// Reads a motion component or a brightness offset in the range -16 to 16. A single 0 bit means
// zero; otherwise a sign bit and four more bits follow. Bits 1 0 0010 give 3, and 1 1 1101 give 13
// - 16 = -3. Zero has no second form, hence the + 1 on the positive side.
int smallvalue(BitReader& b) {
  if (b.get(1) == 0) return 0;
  const bool negative = b.get(1) != 0;
  const int n = static_cast<int>(b.get(4));
  return negative ? n - 16 : n + 1;
}

// 2 floor(v x 1518500250 / 2^32): the multiplication by the square root of
// one half.
std::int64_t rootHalf(std::int64_t v) {
  // In 128 bits: the second pass's sums of wrapped coefficients reach 2^36.
  return 2 * static_cast<std::int64_t>((static_cast<__int128>(v) * 1518500250) >> 32);
}

// Rounds to the nearest integer in the current rounding mode; by default ties go to the even one,
// so 2.5 becomes 2.
std::int64_t roundx(long double v) { return static_cast<std::int64_t>(std::llrintl(v)); }

// An 8-point inverse cosine transform with only five multiplications. That works because the
// inputs are already scaled by VDEC_dequanttable, so the two must be changed together. Outputs k
// and 7 - k share the even-frequency part and differ in the sign of the odd part. A lone x[0]
// comes out unchanged in all eight places.
void transform1d(const std::int64_t* x, std::int64_t* o) {
  static constexpr float kZ = 0.382683433f, kA = 1.306562965f, kB = 0.541196100f;
  const std::int64_t d17 = x[1] - x[7];
  const std::int64_t d53 = x[5] - x[3];
  const std::int64_t s = (x[1] + x[7]) + (x[5] + x[3]);
  const std::int64_t t = (x[1] + x[7]) - (x[5] + x[3]);
  const long double z = static_cast<long double>(kZ) * static_cast<long double>(d17 + d53);
  const std::int64_t a = roundx(static_cast<long double>(kA) * static_cast<long double>(d17) - z);
  const std::int64_t b = roundx(static_cast<long double>(kB) * static_cast<long double>(d53) + z);
  const std::int64_t mt = rootHalf(t);
  const std::int64_t m2 = rootHalf(x[2] - x[6]);
  const std::int64_t p = b + mt;
  const std::int64_t q = a + mt;
  const std::int64_t r = a + s;
  const std::int64_t e = x[2] + x[6] + m2;
  const std::int64_t e0 = x[0] + x[4] + e;
  const std::int64_t e3 = x[0] + x[4] - e;
  const std::int64_t e1 = x[0] - x[4] + m2;
  const std::int64_t e2 = x[0] - x[4] - m2;
  o[0] = e0 + r;
  o[7] = e0 - r;
  o[1] = e1 + q;
  o[6] = e1 - q;
  o[2] = e2 + p;
  o[5] = e2 - p;
  o[3] = e3 + b;
  o[4] = e3 - b;
}

// Reads one intra block into 8 x 8 samples (16.16, [row][column]).
void intrablock(BitReader& b, std::int32_t* samples) {
  std::array<std::int32_t, 64> c{};
  // The first coefficient is a signed byte in half sample steps, whatever the quantiser: 20 x
  // 32768 = 655360, which is 10.0 in 16.16 and ends up as sample 74 after the offset of 64.
  const std::int32_t dc = static_cast<std::int8_t>(static_cast<std::uint8_t>(b.get(8)));
  c[0] = dc * picture.q[0];
  bool ac = false;
  int k = 1;
  const Tables& t = tables();
  // The loop cannot run on past the data: zeros are read there, and an all-zero head has no code,
  // which breaks the picture.
  while (!b.broken) {
    const std::uint32_t head = b.peek(16);
    int run = 0, level = 0;
    if ((head >> 14) == 2) {  // "10": end of block
      b.skip(2);
      break;
    }
    if ((head >> 10) == 1) {  // "000001": escape, 10-bit level, 6-bit run
      b.skip(6);
      level = static_cast<int>(b.get(10));
      // The 10-bit level is two's complement, so 1021 becomes -3.
      if (level >= 512) level -= 1024;
      run = static_cast<int>(b.get(6));
    } else {
      const CodeEntry& e = t.coefficient[head];
      if (e.length == 0) {  // no such code
        b.broken = true;
        break;
      }
      b.skip(e.length);
      run = e.run;
      // The sign bit follows the code and is not part of the table: "011" and then 1 means run 1,
      // level -1.
      level = b.get(1) ? -e.level : e.level;
    }
    // Bits read past the end are made-up zeros, so the coefficient is dropped before it is stored.
    if (b.broken) break;
    k += run;
    if (k > 63) {  // corrupt: the run leaves the block
      b.broken = true;
      break;
    }
    // The run counts skipped zeros. With k = 1 and run 2 the level lands at position 3, storage
    // index 2, and the next code starts from position 4. The test above keeps k inside the 64
    // entries.
    const int s = VDEC_scan[k];
    // The working store is 32 bits: a large level at a coarse quantiser
    // wraps there instead of overflowing.
    c[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::int64_t>(level) * picture.q[static_cast<std::size_t>(s)]));
    ac = true;
    k++;
  }
  // With no further coefficients the transform would yield this same value in all 64 places, so it
  // is skipped.
  if (!ac) {
    std::fill(samples, samples + 64, c[0]);
    return;
  }
  VDEC_inversetransform(c.data(), samples);
}

std::uint8_t clampsample(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 127)); }

// Reads sample (column cx, row cy) of plane 0 luma, 1 U, 2 V of a picture;
// for chroma cx is the pair.
int refsample(const std::uint8_t* pic, int width, int plane, int cx, int cy) {
  // Each pair of pixels takes four bytes: V, U, right luma, left luma. Column 4 is therefore read
  // at byte 11 of its row and column 5 at byte 10. Without a picture the answer is 64, the middle
  // of the range.
  if (pic == nullptr) return 64;  // a predicted picture with nothing before it
  const std::uint8_t* row = pic + static_cast<std::ptrdiff_t>(cy) * width * 2;
  if (plane == 0) return row[(cx >> 1) * 4 + ((cx & 1) ? 2 : 3)];
  return row[cx * 4 + (plane == 1 ? 1 : 0)];
}

}  // namespace

std::span<const VdecCode> VDEC_coefficientcodes() { return kCoefficientCodes; }

// Runs the transform over v for each u, then over u for each row, which turns the frequency layout
// into rows and columns. Inputs and results are 16.16 values centred on 0.
void VDEC_inversetransform(const std::int32_t* coefficients, std::int32_t* samples) {
  std::int64_t vertical[8][8];  // [u][row]
  for (int u = 0; u < 8; u++) {
    std::int64_t x[8];
    bool empty = true;
    for (int v = 0; v < 8; v++) {
      x[v] = coefficients[8 * u + v];
      if (v > 0 && x[v] != 0) empty = false;
    }
    // A column with only its first coefficient set is flat, so copying it gives exactly what
    // transform1d would.
    if (empty) {
      for (int v = 0; v < 8; v++) vertical[u][v] = x[0];
    } else {
      transform1d(x, vertical[u]);
    }
  }
  for (int row = 0; row < 8; row++) {
    std::int64_t x[8], o[8];
    for (int u = 0; u < 8; u++) x[u] = vertical[u][row];
    transform1d(x, o);
    // Kept to 32 bits as the working store holds them; only bits 16-23 count.
    for (int col = 0; col < 8; col++) samples[row * 8 + col] = static_cast<std::int32_t>(static_cast<std::uint32_t>(o[col]));
  }
}

// Fills the 16.16 value of one level step for each storage index. Entry 0 does not depend on q.
// The others divide out the gain that transform1d has at each frequency: for index 8, cu is about
// 1.387 and the scale 5906, so with matrix value 16 and q = 8 the entry is 47248, about 0.72 of a
// sample. The product needs 64 bits, but even at q = 255 the largest entry, about 142 million,
// fits in 32.
void VDEC_dequanttable(int q, std::int32_t* table) {
  table[0] = 32768;
  for (int u = 0; u < 8; u++) {
    for (int v = 0; v < 8; v++) {
      const int s = 8 * u + v;
      if (s == 0) continue;
      const double cu = u == 0 ? 1.0 : std::sqrt(2.0) * std::cos(u * M_PI / 16);
      const double cv = v == 0 ? 1.0 : std::sqrt(2.0) * std::cos(v * M_PI / 16);
      const std::int64_t scale = std::llround(8192.0 / (cu * cv));
      table[s] = static_cast<std::int32_t>((kIntraMatrix[s] * static_cast<std::int64_t>(q) * 4096 * scale + 32768) >> 16);
    }
  }
}

// Starts a picture and clears the damage flag. The reader keeps a pointer to the data rather than
// a copy, so the bytes must stay valid until the last macroblock is decoded. An odd last byte is
// ignored, and q is held to 1-255.
void VDEC_decodeframe(std::span<const std::uint8_t> data, int predicted, int q) {
  (void)tables();
  picture.bits = BitReader{data.data(), data.size() / 2, 0, false};
  picture.predicted = predicted;
  VDEC_dequanttable(std::clamp(q, 1, 255), picture.q.data());
}

// Remains set until the next VDEC_decodeframe, so asking once after the last macroblock covers the
// whole picture.
bool VDEC_broken() { return picture.bits.broken; }

// Decodes the next macroblock of the stream to position (mbx, mby); the position itself is not in
// the stream, so the caller must keep to the coding order. The six blocks are four of luma, then
// U, then V. They are gathered in local arrays and reach the target only when all are complete.
// Returns 0, or -1 when the macroblock was patched.
int VDEC_decodemacroblock(const std::uint8_t* reference, std::uint8_t* target, int width, int height, int mbx,
                          int mby) {
  const int x0 = mbx * VDEC_MBSIZE;
  const int y0 = mby * VDEC_MBSIZE;
  BitReader& b = picture.bits;
  std::int32_t luma[16][16];
  std::int32_t chroma[2][8][8];
  const bool canpredict = picture.predicted && reference != nullptr;

  if (b.broken) {
    // The rest of a broken picture: the reference as it stands, or grey.
    for (int r = 0; r < 16; r++) {
      std::uint8_t* out = target + (static_cast<std::ptrdiff_t>(y0 + r) * width + x0) * 2;
      if (canpredict) {
        std::memcpy(out, reference + (out - target), 32);
      } else {
        std::memset(out, 64, 32);
      }
    }
    return -1;
  }

  int mask = 0;  // bit i: block i predicted
  int dx = 0, dy = 0;
  // Bit 1 predicts all six blocks, 01 is followed by a six-bit mask, and 00 predicts none. The
  // first mask bit read belongs to block 5, so 000011 predicts only the two upper luma blocks.
  if (picture.predicted) {
    if (b.get(1)) {
      mask = 0x3F;
    } else if (b.get(1)) {
      const int bits = static_cast<int>(b.get(6));  // b5 first
      mask = bits;
    }
    // The vector is present only if some block is predicted; reading it otherwise would shift
    // every later code.
    if (mask != 0) {
      dx = smallvalue(b);
      dy = smallvalue(b);
      // Keep the reference block inside the picture.
      dx = std::clamp(x0 + dx, 0, width - 16) - x0;
      // Limits the vector rather than each sample: at y0 = 0 a dy of -5 becomes 0. The height,
      // like the width, must be at least 16 for the limits to be in order.
      dy = std::clamp(y0 + dy, 0, height - 16) - y0;
    }
  }

  for (int blk = 0; blk < 6 && !b.broken; blk++) {
    std::int32_t block[64];
    if (mask & (1 << blk)) {
      // One offset brightens or darkens the whole predicted block, and each predicted block has
      // its own.
      const int o = smallvalue(b);
      for (int r = 0; r < 8; r++) {
        for (int c = 0; c < 8; c++) {
          int s;
          if (blk < 4) {
            const int lx = x0 + (blk & 1) * 8 + c + dx;
            const int ly = y0 + (blk >> 1) * 8 + r + dy;
            s = refsample(reference, width, 0, lx, ly);
          } else {
            // Chroma has half the columns, so an odd position rounds down to its pair: x0 = 16 and
            // dx = 3 start at pair 9. Every second row is sampled, as a chroma block covers 16
            // picture rows with 8 of its own.
            const int pair = (x0 + 2 * c + dx) >> 1;
            s = refsample(reference, width, blk - 3, pair, y0 + dy + 2 * r);
          }
          // Brings predicted samples to the form intrablock delivers, 16.16 centred on 0, so that
          // both take the same way out. Reference 70 with offset -3 is 67, stored as 3 x 65536.
          block[r * 8 + c] = (clampsample(s + o) - 64) * 65536;
        }
      }
    } else {
      intrablock(b, block);
    }
    for (int r = 0; r < 8; r++) {
      for (int c = 0; c < 8; c++) {
        if (blk < 4) {
          luma[(blk >> 1) * 8 + r][(blk & 1) * 8 + c] = block[r * 8 + c];
        } else {
          chroma[blk - 4][r][c] = block[r * 8 + c];
        }
      }
    }
  }
  // The flag is set by now, so the call takes the patching branch at the top and cannot recurse
  // again.
  if (b.broken) {
    // Started but not finished: show this macroblock as the rest.
    return VDEC_decodemacroblock(reference, target, width, height, mbx, mby);
  }

  const auto& clamp = tables().clamp;
  // Drops the fraction by rounding down, then limits and offsets through the table: 10.75 becomes
  // 10 and is written as 74.
  const auto out = [&clamp](std::int32_t v) { return clamp[static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> 16)]; };
  // Each chroma row is written to two picture rows, since the packed format carries chroma on
  // every row.
  for (int r = 0; r < 16; r++) {
    std::uint8_t* row = target + (static_cast<std::ptrdiff_t>(y0 + r) * width + x0) * 2;
    for (int j = 0; j < 8; j++) {
      row[4 * j + 0] = out(chroma[1][r / 2][j]);
      row[4 * j + 1] = out(chroma[0][r / 2][j]);
      row[4 * j + 2] = out(luma[r][2 * j + 1]);
      row[4 * j + 3] = out(luma[r][2 * j]);
    }
  }
  return 0;
}

// Decodes a whole picture and calls afterrow, if given, after each row of macroblocks, also once
// the data has proved damaged. The target is still filled in that case, and the result is -1. Only
// whole macroblocks count: with a height of 250, 15 rows are decoded and the last 10 lines stay as
// they were.
int VDEC_decodepicture(std::span<const std::uint8_t> data, int predicted, int q, const std::uint8_t* reference,
                       std::uint8_t* target, int width, int height, void (*afterrow)(void*), void* context) {
  VDEC_decodeframe(data, predicted, q);
  for (int my = 0; my < height / VDEC_MBSIZE; my++) {
    for (int mx = 0; mx < width / VDEC_MBSIZE; mx++) VDEC_decodemacroblock(reference, target, width, height, mx, my);
    if (afterrow) afterrow(context);
  }
  return VDEC_broken() ? -1 : 0;
}

// ---- colour conversion and blits ----

namespace {

// Chroma contributions for each 7-bit value, centred on 63.5. Blue and red are stored doubled to
// match the 8-bit range; the two green parts are stored single and doubled after they are added.
struct ColourTables {
  std::array<int, 128> bu{}, gu{}, gv{}, rv{};
  ColourTables() {
    for (int i = 0; i < 128; i++) {
      const double c = i - 63.5;
      bu[static_cast<std::size_t>(i)] = 2 * static_cast<int>(std::nearbyint(1.772 * c));
      gu[static_cast<std::size_t>(i)] = static_cast<int>(std::nearbyint(-0.3441 * c));
      gv[static_cast<std::size_t>(i)] = static_cast<int>(std::nearbyint(-0.7141 * c));
      rv[static_cast<std::size_t>(i)] = 2 * static_cast<int>(std::nearbyint(1.402 * c));
    }
  }
};

const ColourTables& colours() {
  static const ColourTables t;
  return t;
}

const VdecTarget* currenttarget = nullptr;

// Packs to 5-6-5 at depth 16 and to 5-5-5 otherwise. Left pixels round and right ones truncate, a
// small dither that keeps the average: 100 becomes 13 on the left and 12 on the right, around the
// exact 12.5. The minimum stops 252 and above from rounding up to 32.
std::uint16_t pack(int r, int g, int b, bool left, int depth) {
  const auto five = [left](int c) { return left ? std::min(31, (c + 4) >> 3) : c >> 3; };
  const int gg = depth == 16 ? (left ? std::min(63, (g + 2) >> 2) : g >> 2) : five(g);
  return static_cast<std::uint16_t>(depth == 16 ? five(r) << 11 | gg << 5 | five(b) : five(r) << 10 | gg << 5 | five(b));
}

std::uint16_t convert(int y, int u, int v, bool left, int depth) {
  const ColourTables& t = colours();
  // Spreads luma 0-127 over the odd values 1-255. With y, u and v all 64 the base is 129, and the
  // result is red 131, green 129, blue 131.
  const int base = 2 * (y & 127) + 1;
  const int b = std::clamp(base + t.bu[static_cast<std::size_t>(u & 127)], 0, 255);
  const int g = std::clamp(base + 2 * (t.gu[static_cast<std::size_t>(u & 127)] + t.gv[static_cast<std::size_t>(v & 127)]), 0, 255);
  const int r = std::clamp(base + t.rv[static_cast<std::size_t>(v & 127)], 0, 255);
  return pack(r, g, b, left, depth);
}

// One source row as pixels {Y, U, V}.
struct Px {
  int y, u, v;
};

void rowpixels(const std::uint8_t* row, int pairs, std::vector<Px>& px) {
  px.resize(static_cast<std::size_t>(pairs) * 2);
  for (int j = 0; j < pairs; j++) {
    const std::uint8_t* p = row + 4 * j;
    px[static_cast<std::size_t>(2 * j)] = {p[3] & 127, p[1] & 127, p[0] & 127};
    px[static_cast<std::size_t>(2 * j + 1)] = {p[2] & 127, p[1] & 127, p[0] & 127};
  }
}

// The pixels of one target row from source pixels, by blit type.
void expand(const std::vector<Px>& src, int type, int depth, std::vector<std::uint16_t>& out) {
  // The output vector is reused from row to row, so it has to be emptied first.
  out.clear();
  const std::size_t n = src.size();
  if (type == 0) {
    for (std::size_t i = 0; i < n; i++) out.push_back(convert(src[i].y, src[i].u, src[i].v, (i & 1) == 0, depth));
    return;
  }
  if (type == 1 || type == 2) {
    for (std::size_t i = 0; i + 1 < n; i += 2) {
      const std::uint16_t l = convert(src[i].y, src[i].u, src[i].v, true, depth);
      const std::uint16_t r = convert(src[i + 1].y, src[i + 1].u, src[i + 1].v, false, depth);
      out.insert(out.end(), {l, l, r, r});
    }
    return;
  }
  // Type 3: a pixel, then the average of it and its right neighbour; a new
  // pair spanning two source pairs takes the average of their chroma.
  if (n < 4) return;
  // The last source pair is not drawn, so a row of 8 source pixels gives 12 target pixels here,
  // against 16 for types 1 and 2.
  const std::size_t pairsout = n - 2;
  for (std::size_t m = 0; m < pairsout; m++) {
    const Px& a = src[m];
    const Px& b = src[m + 1];
    int u = a.u, v = a.v;
    if (m & 1) {
      u = (a.u + b.u) >> 1;
      v = (a.v + b.v) >> 1;
    }
    out.push_back(convert(a.y, u, v, true, depth));
    out.push_back(convert((a.y + b.y) >> 1, u, v, false, depth));
  }
}

}  // namespace

// Keeps the pointer, not a copy: the target must outlive every blit that uses it. A null target
// makes VDEC_blitframe return -2.
void VDEC_settarget(const VdecTarget* target) { currenttarget = target; }

VdecPair VDEC_convertpair(int yleft, int yright, int u, int v, int depth) {
  return {convert(yleft, u, v, true, depth), convert(yright, u, v, false, depth)};
}

// Draws a picture at (x, y), clipped to the current target. Type 0 keeps the size and the others
// double it; type 1 leaves every second target row untouched, while types 2 and 3 fill it with the
// average of the source rows above and below. Returns -1 for an unknown type, -2 without a usable
// target, and 0 otherwise, even if nothing was visible.
int VDEC_blitframe(int x, int y, const std::uint8_t* picture, int width, int height, int type) {
  if (type < 0 || type > 3) return -1;
  const VdecTarget* t = currenttarget;
  if (t == nullptr || (t->depth != 15 && t->depth != 16) || t->base == nullptr) return -2;
  if (picture == nullptr || width <= 0 || height <= 0) return 0;
  const int d = type == 0 ? 1 : 2;
  // Pairs start on even columns, which keeps the left and right dither aligned between blits; -3
  // becomes -4.
  x &= ~1;
  int pairs = width / 2;
  int firstpair = 0;
  int firstrow = 0;
  if (x < t->clipleft) {
    // Skips whole source pairs, rounding up so that drawing never starts left of the clip edge. At
    // double size with the edge at 10 and x = 4, two pairs are skipped and x becomes 12.
    const int skip = (t->clipleft - x + 2 * d - 1) / (2 * d);
    firstpair = skip;
    x += skip * 2 * d;
  }
  if (y < t->cliptop) {
    const int skip = (t->cliptop - y + d - 1) / d;
    firstrow = skip;
    y += skip * d;
  }
  pairs -= firstpair;
  const int rows = height - firstrow;
  const int visiblepixels = std::min(t->clipright, x + pairs * 2 * d) - x;
  // The pair and row counts turn negative when the picture lies wholly left of or above the clip
  // area, so this test must come before they are used as sizes.
  if (pairs <= 1 || rows <= 0 || visiblepixels <= 2) return 0;

  std::vector<Px> a, b, avg;
  std::vector<std::uint16_t> line;
  const auto put = [&](int ty) {
    if (ty < t->cliptop || ty >= t->clipbottom) return;
    // The pitch is in bytes, so it is added before the cast to 16-bit pixels.
    auto* dst = reinterpret_cast<std::uint16_t*>(t->base + static_cast<std::ptrdiff_t>(ty) * t->pitch);
    for (std::size_t i = 0; i < line.size(); i++) {
      const int tx = x + static_cast<int>(i);
      if (tx >= t->clipleft && tx < t->clipright) dst[tx] = line[i];
    }
  };
  const auto source = [&](int r, std::vector<Px>& px) {
    rowpixels(picture + (static_cast<std::ptrdiff_t>(firstrow + r) * width + firstpair * 2) * 2, pairs, px);
  };
  for (int r = 0; r < rows; r++) {
    const int ty = y + r * d;
    if (ty >= t->clipbottom) break;
    source(r, a);
    expand(a, type, t->depth, line);
    put(ty);
    // The last source row has no row below it to average with, so the target row after it is left
    // alone.
    if ((type == 2 || type == 3) && r + 1 < rows) {
      source(r + 1, b);
      avg.resize(a.size());
      for (std::size_t i = 0; i < a.size(); i++) {
        avg[i] = {(a[i].y + b[i].y) >> 1, (a[i].u + b[i].u) >> 1, (a[i].v + b[i].v) >> 1};
      }
      expand(avg, type, t->depth, line);
      put(ty + 1);
    }
  }
  return 0;
}

// Reorders V, U, right luma, left luma into left luma, U, right luma, V, and stretches 0-127 to
// 16-239: 0 gives 16, 64 gives 128 and 127 gives 239. The bytes change places, so source and
// target must not be the same buffer.
void VDEC_translatebytes(const std::uint8_t* source, std::uint8_t* target, int pairs) {
  const auto studio = [](std::uint8_t s) { return static_cast<std::uint8_t>(16 + (7 * (s & 127) + 3) / 4); };
  for (int i = 0; i < pairs; i++) {
    const std::uint8_t* p = source + 4 * i;
    std::uint8_t* o = target + 4 * i;
    o[0] = studio(p[3]);
    o[1] = studio(p[1]);
    o[2] = studio(p[2]);
    o[3] = studio(p[0]);
  }
}
