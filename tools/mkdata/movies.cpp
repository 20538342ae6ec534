/*
 * Draws the frames of a clip, codes them as a bitstream and packs them with a synthesised tone
 * into one chunked movie file. moviefile runs the loop: moviekind chooses how a frame is coded,
 * moviesource draws it, and encodepicture turns it into bits through BitWriter. Those bits go
 * straight back through VDEC_decodepicture, and the result becomes the reference for later frames,
 * so frames have to be made in order. Sound starts ahead of the pictures and is then interleaved
 * with them, one piece at a time.
 */
#include "tools/mkdata/movies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "audio/movie.h"
#include "audio/vdec.h"
#include "tools/mkdata/music.h"

namespace mkdata {

namespace {

// Bits into 16-bit little-endian words, most significant bit first.
struct BitWriter {
  Bytes out;
  std::uint32_t word = 0;
  int used = 0;
  void put(std::uint32_t value, int n) {
    for (int i = n - 1; i >= 0; i--) {
      word = word << 1 | ((value >> i) & 1);
      if (++used == 16) flush();
    }
  }
  void putbits(const char* bits) {
    for (const char* c = bits; *c; c++) put(static_cast<std::uint32_t>(*c - '0'), 1);
  }
  // Expects a full word: bits enter from the right, so a part-filled word would go out misaligned.
  // finish() therefore pads with zeros first.
  void flush() {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
    word = 0;
    used = 0;
  }
  Bytes finish() {
    if (used > 0) put(0, 16 - used);
    put(0, 16);  // slack, so that a peek past the last code reads padding
    return out;
  }
};

// Codes -16..16: "0" for zero, "10" and v - 1 for positive, "11" and v + 16 for negative values.
// So 5 becomes 10 0100 and -3 becomes 11 1101; anything outside the range is clamped.
void putsmall(BitWriter& w, int v) {
  v = std::clamp(v, -16, 16);
  if (v == 0) {
    w.put(0, 1);
  } else if (v > 0) {
    w.put(2, 2);
    w.put(static_cast<std::uint32_t>(v - 1), 4);
  } else {
    w.put(3, 2);
    w.put(static_cast<std::uint32_t>(v + 16), 4);
  }
}

// Turns the decoder's own code table round, from (run, level) to bit string, once on first use.
// The levels are magnitudes; the sign is sent apart. The map holds pointers to the strings, not
// copies.
const std::map<std::pair<int, int>, const char*>& codes() {
  static const std::map<std::pair<int, int>, const char*> m = [] {
    std::map<std::pair<int, int>, const char*> r;
    for (const VdecCode& c : VDEC_coefficientcodes()) r[{c.run, c.level}] = c.bits;
    return r;
  }();
  return m;
}

void putcoefficient(BitWriter& w, int run, int level) {
  const auto it = codes().find({run, std::abs(level)});
  if (it != codes().end()) {
    w.putbits(it->second);
    w.put(level < 0 ? 1 : 0, 1);
    return;
  }
  // The escape carries the level as 10-bit two's complement, so -3 goes out as 0x3FD, and needs no
  // sign bit. Six bits are enough for the run, since at most 62 zeros can precede a coefficient in
  // a block.
  w.putbits("000001");
  w.put(static_cast<std::uint32_t>(std::clamp(level, -512, 511)) & 0x3FF, 10);
  w.put(static_cast<std::uint32_t>(run), 6);
}

double basis(int u, int x) { return std::cos((2 * x + 1) * u * M_PI / 16); }
// The decoder's gain for frequency u: 1, else the square root of two
// times its scale factor.
double gain(int u) { return u == 0 ? 1.0 : 2 * std::cos(u * M_PI / 16); }

// Codes an 8 x 8 block of centred samples ([row][column]) as an intra block.
void intrablock(BitWriter& w, const double* samples, const std::int32_t* q) {
  std::array<int, 64> levels{};
  for (int u = 0; u < 8; u++) {
    for (int v = 0; v < 8; v++) {
      double a = 0;
      for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) a += samples[y * 8 + x] * basis(u, x) * basis(v, y);
      }
      // The squared cosines sum to 8 over a row for frequency 0 and to 4 for the others. Dividing
      // by these makes a the true amplitude: a flat block of 10 gives 640 / 64 = 10 at u = v = 0.
      a /= (u == 0 ? 8.0 : 4.0) * (v == 0 ? 8.0 : 4.0);
      // Scaled to 16.16 and divided by the gains the decoder will multiply back in. The horizontal
      // frequency u picks the group of eight in levels and in q, so swapping u and v would
      // transpose the picture.
      const double coefficient = a * 65536.0 / (gain(u) * gain(v));
      const int s = 8 * u + v;
      levels[static_cast<std::size_t>(s)] = static_cast<int>(std::lround(coefficient / q[s]));
    }
  }
  // The constant term goes first as a plain signed byte; the other 63 follow in scan order as
  // pairs of zero run and level.
  w.put(static_cast<std::uint32_t>(std::clamp(levels[0], -128, 127)) & 0xFF, 8);
  int run = 0;
  for (int k = 1; k < 64; k++) {
    const int level = std::clamp(levels[VDEC_scan[k]], -512, 511);
    if (level == 0) {
      run++;
      continue;
    }
    putcoefficient(w, run, level);
    run = 0;
  }
  // End of block. Zeros after the last coded level are not sent; this mark stands for them.
  w.putbits("10");
}

// Two pixels share four bytes: second chroma, first chroma, luma of the odd pixel, luma of the
// even one. Pixel 4 of row 0 is thus at byte 11 and pixel 5 at byte 10.
int luma(const std::vector<std::uint8_t>& p, int width, int x, int y) {
  return p[(static_cast<std::size_t>(y) * width + (x & ~1)) * 2 + ((x & 1) ? 2 : 3)];
}
int chroma(const std::vector<std::uint8_t>& p, int width, int plane, int pair, int y) {
  return p[(static_cast<std::size_t>(y) * width + pair * 2) * 2 + (plane == 1 ? 1 : 0)];
}

// Block i of the macroblock at (x0, y0) as samples 0..127, from a picture,
// moved by (dx, dy) the way the decoder reads a reference.
std::array<int, 64> blocksamples(const std::vector<std::uint8_t>& p, int width, int blk, int x0, int y0, int dx,
                                 int dy) {
  // Blocks 0 to 3 are the luma quadrants; 4 and 5 are chroma over the whole 16 x 16 area, taking
  // every second row. There is no bounds check, so the caller must keep the moved macroblock
  // inside the picture.
  std::array<int, 64> out{};
  for (int r = 0; r < 8; r++) {
    for (int c = 0; c < 8; c++) {
      if (blk < 4) {
        out[static_cast<std::size_t>(r * 8 + c)] =
            luma(p, width, x0 + (blk & 1) * 8 + c + dx, y0 + (blk >> 1) * 8 + r + dy);
      } else {
        out[static_cast<std::size_t>(r * 8 + c)] = chroma(p, width, blk - 3, (x0 + 2 * c + dx) >> 1, y0 + dy + 2 * r);
      }
    }
  }
  return out;
}

// The source's chroma for a block: the average of the two rows of a pair.
std::array<int, 64> sourceblock(const std::vector<std::uint8_t>& p, int width, int blk, int x0, int y0) {
  if (blk < 4) return blocksamples(p, width, blk, x0, y0, 0, 0);
  std::array<int, 64> out{};
  for (int r = 0; r < 8; r++) {
    for (int c = 0; c < 8; c++) {
      const int pair = (x0 >> 1) + c;
      out[static_cast<std::size_t>(r * 8 + c)] =
          (chroma(p, width, blk - 3, pair, y0 + 2 * r) + chroma(p, width, blk - 3, pair, y0 + 2 * r + 1) + 1) / 2;
    }
  }
  return out;
}

// Seven-segment digits for the frame counter.
constexpr std::uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Bits 0 to 5 of the segment mask run clockwise from the top bar, bit 6 is the middle bar. The
// digit indexes the table unchecked and must be 0..9.
bool digitpixel(int digit, int x, int y) {  // cell 8 x 14
  const int s = kSegments[digit];
  const bool top = y < 2, middle = y >= 6 && y < 8, bottom = y >= 12;
  const bool left = x < 2, right = x >= 6;
  const bool upper = y < 7, lower = y >= 7;
  return ((s & 1) && top) || ((s & 2) && right && upper) || ((s & 4) && right && lower) || ((s & 8) && bottom) ||
         ((s & 16) && left && lower) || ((s & 32) && left && upper) || ((s & 64) && middle);
}

}  // namespace

// The key test comes first, so frame 15 is a key although it is odd. Frame 16 is then droppable
// and 17 predicted, which leaves no two droppable pictures in a row.
int moviekind(int frame) {
  if (frame % 15 == 0) return MOVIE_KEY;
  return frame % 2 ? MOVIE_PREDICTED : MOVIE_DROPPABLE;
}

std::vector<std::uint8_t> moviesource(int clip, int frame, int width, int height) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * height * 2);
  // The bases lie in 40..87 and the slopes below add at most 15, so chroma stays within 0..127.
  // Clip 2 gets 50 for both.
  const int ubase = 40 + (clip * 29) % 48;
  const int vbase = 40 + (clip * 53) % 48;
  const std::string number = std::to_string(frame);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      // A gradient that moves two pixels right a frame, over a still one.
      int yy = 24 + ((x - 2 * frame) % 64 + 64) % 64 + y * 32 / height;
      // Digits sit in cells 10 pixels wide, 8 drawn and 2 left as a gap. The test for cx >= 0
      // matters because -5 / 10 truncates to cell 0.
      const int cx = x - 8, cy = y - 8;
      const int cell = cx / 10;
      if (cx >= 0 && cy >= 0 && cy < 14 && cell < static_cast<int>(number.size()) && cx % 10 < 8 &&
          digitpixel(number[static_cast<std::size_t>(cell)] - '0', cx % 10, cy)) {
        // Brighter than the gradient, which reaches at most 24 + 63 + 31 = 118.
        yy = 124;
      }
      std::uint8_t* px = &p[(static_cast<std::size_t>(y) * width + (x & ~1)) * 2];
      px[(x & 1) ? 2 : 3] = static_cast<std::uint8_t>(std::clamp(yy, 0, 127));
      // The chroma bytes belong to the pair, so they are written once, at its even pixel.
      if ((x & 1) == 0) {
        px[1] = static_cast<std::uint8_t>(ubase + y * 16 / height);
        px[0] = static_cast<std::uint8_t>(vbase + x * 16 / width);
      }
    }
  }
  return p;
}

Bytes encodepicture(const std::vector<std::uint8_t>& source, const std::vector<std::uint8_t>* reference, int kind,
                    int q, int dx, int dy, int width, int height) {
  std::array<std::int32_t, 64> qt{};
  VDEC_dequanttable(q, qt.data());
  BitWriter w;
  // Only whole macroblocks are coded, so width and height should be multiples of 16; 320 x 240
  // gives 20 by 15.
  for (int my = 0; my < height / 16; my++) {
    for (int mx = 0; mx < width / 16; mx++) {
      const int x0 = mx * 16, y0 = my * 16;
      std::array<std::array<int, 64>, 6> src{};
      for (int b = 0; b < 6; b++) src[static_cast<std::size_t>(b)] = sourceblock(source, width, b, x0, y0);
      int mask = 0;
      std::array<int, 6> offsets{};
      int mdx = 0, mdy = 0;
      if (kind != MOVIE_KEY && reference != nullptr) {
        // Keeps the reference block inside the picture: with dx = -4 the leftmost macroblock uses
        // 0, the next one the full -4.
        mdx = std::clamp(x0 + dx, 0, width - 16) - x0;
        mdy = std::clamp(y0 + dy, 0, height - 16) - y0;
        for (int b = 0; b < 6; b++) {
          const std::array<int, 64> ref = blocksamples(*reference, width, b, x0, y0, mdx, mdy);
          int sum = 0;
          for (int i = 0; i < 64; i++) sum += src[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)] - ref[static_cast<std::size_t>(i)];
          // The offset is the mean difference, limited to what putsmall can carry.
          const int o = std::clamp(static_cast<int>(std::lround(sum / 64.0)), -16, 16);
          int error = 0;
          for (int i = 0; i < 64; i++) {
            const int got = std::clamp(ref[static_cast<std::size_t>(i)] + o, 0, 127);
            error = std::max(error, std::abs(got - src[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)]));
          }
          // Judged by the worst pixel, not the average: a single sample off by 4 or more has the
          // block coded afresh.
          if (error <= 3) {
            mask |= 1 << b;
            offsets[static_cast<std::size_t>(b)] = o;
          }
        }
      }
      // Key pictures have no macroblock header, so a decoder must be told the kind separately.
      // With blocks 0 and 4 predicted the mask is 17 and the header 01 010001.
      if (kind != MOVIE_KEY) {
        if (mask == 0x3F) {
          w.put(1, 1);
        } else if (mask == 0) {
          w.put(0, 2);
        } else {
          w.put(1, 2);
          w.put(static_cast<std::uint32_t>(mask), 6);
        }
        if (mask != 0) {
          // The vector is written as given, but the offsets were measured with the one clamped to
          // the picture, so they fit only a decoder that clamps alike.
          putsmall(w, dx);
          putsmall(w, dy);
        }
      }
      for (int b = 0; b < 6; b++) {
        if (mask & (1 << b)) {
          putsmall(w, offsets[static_cast<std::size_t>(b)]);
          continue;
        }
        double centred[64];
        // Moves 0..127 to -64..63, centred on zero as intrablock expects.
        for (int i = 0; i < 64; i++) centred[i] = src[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)] - 64;
        intrablock(w, centred, qt.data());
      }
    }
  }
  return w.finish();
}

Bytes moviefile(const MovieRecipe& recipe, std::vector<std::vector<std::uint8_t>>* decoded) {
  Bytes out;
  constexpr int kPieceFrames = 735;  // one period of sound at 22050 Hz
  constexpr int kLead = 8;           // pieces of sound ahead of the pictures
  const int soundframes = recipe.frames * kPieceFrames;
  int piecesout = 0;
  // Appends the next piece of sound. piecesout also fixes the sample position, so the tone runs on
  // unbroken from piece to piece.
  const auto piece = [&]() {
    Bytes p;
    put32(p, kPieceFrames);
    for (int i = 0; i < kPieceFrames; i++) {
      const int t = piecesout * kPieceFrames + i;
      // A 440 Hz tone with a gentle rise and fall over the clip.
      const double envelope = std::min({1.0, t / 2205.0, (soundframes - t) / 2205.0});
      // The envelope climbs from 0 to 1 over 2205 samples, a tenth of a second, and falls likewise
      // at the end.
      put16(p, static_cast<std::int32_t>(6000 * envelope * std::sin(2 * M_PI * 440 * t / MOVIE_SOUNDRATE)));
    }
    chunk(out, "SCDl", p);
    piecesout++;
  };
  if (recipe.sound) {
    chunk(out, "SCHl", streamheader(1, MOVIE_SOUNDRATE, soundframes));
    while (piecesout < std::min(kLead, recipe.frames)) piece();
  }
  std::vector<std::uint8_t> reference;
  for (int f = 0; f < recipe.frames; f++) {
    const int kind = moviekind(f);
    const std::vector<std::uint8_t> src = moviesource(recipe.clip, f, recipe.width, recipe.height);
    // The motion since the reference picture: the gradient moves right.
    int back = 1;
    while (f - back > 0 && moviekind(f - back) == MOVIE_DROPPABLE) back++;
    // The matching gradient lies 2 pixels to the left for each frame gone by. Frame 2 refers to
    // frame 1 with -2; frame 3 passes over droppable frame 2 and refers to frame 1 with -4.
    const Bytes coded = encodepicture(src, reference.empty() ? nullptr : &reference, kind, MOVIE_Q,
                                      std::clamp(-2 * back, -16, 16), 0, recipe.width, recipe.height);
    std::vector<std::uint8_t> picture(src.size(), 64);
    VDEC_decodepicture(coded, kind != MOVIE_KEY, MOVIE_Q, reference.empty() ? nullptr : reference.data(),
                       picture.data(), recipe.width, recipe.height);
    // Droppable pictures never become the reference, so skipping one does not harm later pictures.
    // The copy must come before the move below, which gives the picture away.
    if (kind != MOVIE_DROPPABLE) reference = picture;
    if (decoded) decoded->push_back(std::move(picture));
    // Sixteen bytes of header, then the coded bits. The picture kind is not among them; the chunk
    // id tells it.
    Bytes payload;
    put32(payload, f);  // not read by the player: the frame number
    put32(payload, MOVIE_PERIOD);
    put16(payload, recipe.width);
    put16(payload, recipe.height);
    payload.push_back(0);
    payload.push_back(static_cast<std::uint8_t>(MOVIE_Q));
    payload.push_back(0);
    payload.push_back(0);
    payload.insert(payload.end(), coded.begin(), coded.end());
    chunk(out, kind == MOVIE_KEY ? "TOLk" : kind == MOVIE_PREDICTED ? "TOLm" : "TOLe", payload);
    // One piece follows a picture until the sound is used up. For 30 frames, 8 pieces lead and
    // pictures 0 to 21 bring the other 22.
    if (recipe.sound && piecesout < recipe.frames) piece();
  }
  if (recipe.sound) {
    while (piecesout < recipe.frames) piece();
    chunk(out, "SCEl", {});
  }
  return out;
}

}  // namespace mkdata
