#include "render/images/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/gmem.h"
#include "core/hardware.h"
#include "image_fixture.h"
#include "render/images/numformat.h"

namespace {

// A small font written field by field from the font-data table:
// n = 40 cells (characters 33-72), v = 8 pixels a cell, h = 3 rows,
// proportional. Glyphs (pixel values by column, every row alike):
//   A  width 4: 7 8 9 .        (right column blank)
//   B  width 4: . F F F        (left column blank)
//   C  width 5: F F F . .      (odd width, two blank columns)
//   D  width 4: F F F 5        (a faint right column)
//   0  width 4: F F . .    1  width 4: . . F F
// Space width 3; other characters width 4 with no pixels.
constexpr int kCells = 40, kCell = 8, kRows = 3;
constexpr std::size_t kStripRow = kCells * kCell / 2;

std::vector<std::uint8_t> fixturefont() {
  std::vector<std::uint8_t> f;
  le16(f, 0);        // 0: not read
  le16(f, kCells);   // 2: n
  le16(f, 1);        // 4: proportional
  le16(f, kRows);    // 6: h
  le16(f, kCell);    // 8: v
  le16(f, 0x1234);   // 10: kept
  for (int c = 32; c < 128; c++) {  // 12: widths of 32-127
    int w = 4;
    if (c == ' ') w = 3;
    if (c == 'C') w = 5;
    le16(f, static_cast<std::uint32_t>(w));
  }
  f.resize(212, 0);  // 204: not read
  le32(f, 512);      // 212: glyph strip offset from 224
  f.resize(224, 0);  // 216: not read
  for (int i = 0; i < 256; i++) le16(f, i == 1 || i == 16 ? 0x001F : static_cast<std::uint32_t>(i));  // 224: colours
  std::vector<std::uint8_t> strip(kStripRow * kRows, 0);
  const auto glyph = [&](char c, std::vector<int> pixels) {
    const std::size_t cell = static_cast<std::size_t>(c - 33);
    for (int r = 0; r < kRows; r++)
      for (std::size_t k = 0; k < pixels.size(); k++) {
        // The left pixel of each byte is its low nibble.
        std::uint8_t& b = strip[r * kStripRow + cell * kCell / 2 + k / 2];
        b = static_cast<std::uint8_t>(b | ((k & 1) ? pixels[k] << 4 : pixels[k]));
      }
  };
  glyph('A', {7, 8, 9, 0});
  glyph('B', {0, 15, 15, 15});
  glyph('C', {15, 15, 15, 0, 0});
  glyph('D', {15, 15, 15, 5});
  glyph('0', {15, 15, 0, 0});
  glyph('1', {0, 0, 15, 15});
  f.insert(f.end(), strip.begin(), strip.end());  // 224 + 512
  return f;
}

class Fonts : public GameHeapTest {
 protected:
  void SetUp() override {
    GameHeapTest::SetUp();
    savedwidth_ = screenwidth;
    FONT_resetslots();
    FONT_kernon();
    font_ = fixturefont();
    slot_ = FONT_loaddata(font_, 3);
    ASSERT_EQ(slot_, 0);
  }
  void TearDown() override {
    FONT_freeall();
    FONT_kernon();
    screenwidth = savedwidth_;
    GameHeapTest::TearDown();
  }
  std::vector<std::uint8_t> font_;
  int slot_ = -1;
  std::int32_t savedwidth_ = 640;
};

TEST_F(Fonts, LoadReadsTheHeaderAndBuildsTheColourTable) {
  const FontSlot* f = FONT_getslot(slot_);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->flags, FONT_INUSE);
  EXPECT_EQ(f->glyphcount, kCells);
  EXPECT_EQ(f->height, kRows);
  EXPECT_EQ(f->cellwidth, kCell);
  EXPECT_EQ(f->spare, 0x1234);
  EXPECT_EQ(f->entry, 3);
  EXPECT_EQ(FONT_charwidth(slot_, 'C'), 5);
  // Red moves from bits 0-4 to 10-14; all but the first of each 16 opaque.
  EXPECT_EQ(f->table[1], 0xFC00);
  EXPECT_EQ(f->table[16], 0x7C00);
  EXPECT_EQ(f->table[0x20], 0x0020);
  EXPECT_EQ(f->table[0x21], 0x8420);
  EXPECT_EQ(f->colours[1], f->table[1]) << "the 3D displays take 1-5-5-5 colours as they are";
  EXPECT_EQ(FONT_minwidth(slot_), 3);
  EXPECT_EQ(FONT_maxwidth(slot_), 5);
}

TEST_F(Fonts, BadFontDataIsRefused) {
  std::vector<std::uint8_t> shortdata(font_.begin(), font_.begin() + 735);
  EXPECT_EQ(FONT_loaddata(shortdata, 1), -1);
  std::vector<std::uint8_t> strip = font_;
  strip[212] = 0x01;  // offset 513: the strip ends one byte past the data
  strip[213] = 0x02;
  EXPECT_EQ(FONT_loaddata(strip, 1), -1);
  EXPECT_TRUE(said("GLYPH STRIP PAST ITS END"));
  std::vector<std::uint8_t> negative = font_;
  negative[7] = 0x80;
  EXPECT_EQ(FONT_loaddata(negative, 1), -1);
  std::vector<std::uint8_t> wide = font_;
  wide[8] = 0x2C;  // cells of 300 pixels
  wide[9] = 0x01;
  EXPECT_EQ(FONT_loaddata(wide, 1), -1);
  EXPECT_EQ(FONT_getslot(1), nullptr) << "nothing was loaded";
}

TEST_F(Fonts, FourSlotsAtMost) {
  EXPECT_EQ(FONT_loaddata(font_, 1), 1);
  EXPECT_EQ(FONT_loaddata(font_, 2), 2);
  EXPECT_EQ(FONT_loaddata(font_, 4), 3);
  EXPECT_EQ(FONT_loaddata(font_, 5), -1);
  EXPECT_EQ(FONT_clone(0, std::span(font_).subspan(224, 512)), 0xFFFF);
  FONT_free(2);
  EXPECT_EQ(FONT_loaddata(font_, 6), 2);
  EXPECT_EQ(FONT_getslot(2)->entry, 6);
}

TEST_F(Fonts, WidthsKernAllButDigitsAndSpaces) {
  struct Case {
    const char* text;
    int kerned, plain;
  } cases[] = {
      {"A", 4, 4},
      {"AB", 7, 8},          // one blank column is left between them
      {"BA", 9, 8},          // no blank columns: pushed one apart
      {"ABAB", 15, 16},
      {"A B", 11, 11},       // a space is never kerned
      {"10", 8, 8},          // digits are never kerned
      {"C0", 9, 9},
      {"CB", 7, 9},          // odd width: C's two blank columns and B's one
      {"AB\nABAB", 15, 16},  // the widest line
      {"ABAB\nAB", 15, 16},
      {"AB\n", 7, 8},
      {"", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FONT_textwidth(slot_, c.text), c.kerned) << c.text;
  FONT_kernoff();
  for (const Case& c : cases) EXPECT_EQ(FONT_textwidth(slot_, c.text), c.plain) << c.text;
}

TEST_F(Fonts, KerningCountsFaintPixelsAsBlankUnlessStrict) {
  EXPECT_EQ(FONT_kerning('A' - 32, 'B' - 32, slot_), 1);
  EXPECT_EQ(FONT_kerning(0, 'B' - 32, slot_), 0);
  EXPECT_EQ(FONT_kerning('A' - 32, 0, slot_), 0);
  EXPECT_EQ(FONT_kerning(-1, 'B' - 32, slot_), 0);
  EXPECT_EQ(FONT_kerning('D' - 32, 'B' - 32, slot_), 1) << "a value of 5 is blank";
  // A's pixels 7 8 9 are ink in both modes; D's 5 only when strict.
  FONT_setflags(slot_, FONT_STRICTBLANK);
  EXPECT_EQ(FONT_kerning('D' - 32, 'B' - 32, slot_), 0);
  EXPECT_EQ(FONT_kerning('A' - 32, 'B' - 32, slot_), 1);
}

TEST_F(Fonts, CharactersWithoutAGlyphAreRefused) {
  EXPECT_EQ(FONT_kerning('Z' - 32, 'A' - 32, slot_), 0);
  EXPECT_TRUE(said("NO GLYPH FOR CODE 58"));
  EXPECT_EQ(FONT_kerning('A' - 32, 200, slot_), 0);
  EXPECT_EQ(FONT_textwidth(slot_, "AZ"), 8);
  const TextBitmap bm = FONT_rendertext(slot_, 0, 0, "ZA\xC8");
  EXPECT_EQ(bm.width, 8);
  EXPECT_EQ(bm.bits[2], 0x78) << "A drawn after the glyphless Z";
}

TEST_F(Fonts, HeightCountsLines) {
  EXPECT_EQ(FONT_height(slot_), kRows);
  EXPECT_EQ(FONT_textheight(slot_, "A\nB\nC"), 3 * kRows);
  EXPECT_EQ(FONT_textheight(slot_, "AB"), kRows);
  EXPECT_EQ(FONT_height(3), 0);
}

TEST_F(Fonts, DrawingPutsTheLeftPixelInTheHighNibble) {
  const TextBitmap bm = FONT_rendertext(slot_, 0, 0, "AB");
  ASSERT_EQ(bm.width, 8);
  ASSERT_EQ(bm.rows, kRows);
  // A at 0-2 (7 8 9); B kerned to start at 3, its pixels at 4-6.
  const std::vector<std::uint8_t> row = {0x78, 0x90, 0xFF, 0xF0};
  for (int r = 0; r < kRows; r++)
    EXPECT_EQ(std::vector<std::uint8_t>(bm.bits.begin() + r * 4, bm.bits.begin() + r * 4 + 4), row) << r;
}

TEST_F(Fonts, BitmapsAreRoundedToEightAndHoldEveryLine) {
  // A C 0: 4 + 5 + 4; nothing kerned (C has no blank at its left, 0 is a digit).
  ASSERT_EQ(FONT_textwidth(slot_, "AC0"), 13);
  const TextBitmap w13 = FONT_rendertext(slot_, 0, 0, "AC0");
  EXPECT_EQ(w13.width, 16);
  EXPECT_EQ(w13.bits.size(), 8u * kRows);
  const TextBitmap space = FONT_rendertext(slot_, 0, 0, "");
  EXPECT_EQ(space.width, 8) << "an empty text draws a space";
  EXPECT_EQ(space.bits, std::vector<std::uint8_t>(4 * kRows, 0));
  const TextBitmap two = FONT_rendertext(slot_, 0, 0, "B\nA");
  ASSERT_EQ(two.rows, 2 * kRows);
  EXPECT_EQ(two.bits[0], 0x0F);
  EXPECT_EQ(two.bits[kRows * 4], 0x78) << "the second line starts at the pen's x";
}

TEST_F(Fonts, DrawingStopsAtTheScreenEdgeAndClipsToTheBitmap) {
  screenwidth = 6;
  const TextBitmap bm = FONT_rendertext(slot_, 0, 0, "ABA");
  ASSERT_EQ(bm.width, 16);
  EXPECT_EQ(bm.bits[4], 0x00) << "the pen passed the screen width after B";
  screenwidth = 640;
  const TextBitmap moved = FONT_rendertext(slot_, 5, 2, "AB");
  ASSERT_EQ(moved.width, 8);
  EXPECT_EQ(moved.bits[2 * 4 + 2], 0x07) << "pen (5, 2): A's 7 at x 5 on row 2";
  EXPECT_EQ(moved.bits[2 * 4 + 3], 0x89);
}

TEST_F(Fonts, TextsTooLargeForABitmapAreRefused) {
  const TextBitmap ok = FONT_rendertext(slot_, 0, 0, std::string(1000, 'B'));
  EXPECT_EQ(ok.width, 4000);
  const TextBitmap wide = FONT_rendertext(slot_, 0, 0, std::string(1100, 'B'));
  EXPECT_EQ(wide.width, 0);
  EXPECT_TRUE(wide.bits.empty());
}

TEST_F(Fonts, DrawingIntoACallersBuffer) {
  std::uint16_t w = 0, rows = 0;
  FONT_rendersize(slot_, "AB", &w, &rows);
  ASSERT_EQ(w, 8);
  std::vector<std::uint8_t> buffer(w / 2 * rows, 0xEE);
  EXPECT_EQ(FONT_rendertextinto(slot_, 0, 0, "AB", std::span(buffer).first(buffer.size() - 1)), 0);
  ASSERT_EQ(FONT_rendertextinto(slot_, 0, 0, "AB", buffer), 1);
  EXPECT_EQ(buffer[0], 0x78);
  EXPECT_EQ(buffer[3], 0xF0) << "cleared before drawing";
}

TEST_F(Fonts, ExpandTurnsNibblesIntoTableColours) {
  const std::vector<std::uint8_t> rows = {0x01, 0x20, 0xAA, 0xAA, 0x10, 0x00, 0xBB, 0xBB};
  std::vector<std::uint16_t> out(8);
  ASSERT_EQ(FONT_expand(rows, out, slot_, 4, 2), 1);
  const FontSlot* f = FONT_getslot(slot_);
  EXPECT_EQ(out, (std::vector<std::uint16_t>{0x8000, f->table[1], f->table[2], 0x8000, f->table[1], 0x8000,
                                             0x8000, 0x8000}));
  EXPECT_EQ(FONT_expand(std::span(rows).first(5), out, slot_, 4, 2), 0);
}

TEST_F(Fonts, ClonesShareGlyphsAndOutliveTheirSource) {
  std::vector<std::uint8_t> colours(512, 0);
  colours[2] = 0x34;
  colours[3] = 0x92;
  const std::uint16_t clone = FONT_clone(slot_, colours);
  ASSERT_EQ(clone, 1);
  EXPECT_EQ(FONT_getslot(clone)->flags, FONT_INUSE | FONT_SHARED);
  EXPECT_EQ(FONT_getslot(clone)->colours[1], 0x9234);
  FONT_free(slot_);
  EXPECT_EQ(FONT_getslot(slot_), nullptr);
  font_.assign(font_.size(), 0);  // the caller's copy is gone too
  const TextBitmap bm = FONT_rendertext(clone, 0, 0, "AB");
  EXPECT_EQ(bm.bits[0], 0x78);
  EXPECT_EQ(FONT_clone(clone, std::span(colours).first(511)), 0xFFFF);
}

// ---- Number formatting -------------------------------------------------

TEST(NumberFormatting, Itoa) {
  struct Case {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-45, "-45"},
      {1000, "1000"},
      {123456, "123456"},
      {999999, "999999"},
      {1000000, "1,000,000"},
      {1234567, "1,234,567"},
      {12345678, "12,345,678"},
      {-999999999, "-999,999,999"},
      {1000000000, "1,000,000,000"},
      {2147483647, "2,147,483,647"},
      {-2147483647 - 1, "-2,147,483,648"},
  };
  for (const Case& c : cases) {
    char buffer[FONT_ITOABUFFER];
    const char* last = FONT_itoa(c.value, buffer);
    EXPECT_STREQ(buffer, c.text) << c.value;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last, buffer + std::string(c.text).size() - 1) << "points at the last digit";
  }
  char small[FONT_ITOABUFFER - 1] = {'x'};
  EXPECT_EQ(FONT_itoa(5, small), nullptr);
  EXPECT_EQ(small[0], 'x');
}

TEST(NumberFormatting, AtoiAndHex) {
  EXPECT_EQ(FONT_atoi("-12"), -12);
  EXPECT_EQ(FONT_atoi(""), 0);
  EXPECT_EQ(FONT_atoi("-"), 0);
  EXPECT_EQ(FONT_atoi("2147483647"), 2147483647);
  EXPECT_EQ(FONT_atoi("1a"), 59) << "other characters are taken as digits";
  EXPECT_EQ(FONT_atoi(std::string_view("42\0" "9", 4)), 42);

  const std::uint8_t bytes[2] = {0x0A, 0xFF};
  char hex[5];
  EXPECT_EQ(FONT_bytestohex(bytes, hex, 2), 2u);
  EXPECT_STREQ(hex, "0AFF");
  EXPECT_EQ(FONT_bytestohex(bytes, std::span(hex).first(4), 2), 0u);
  std::uint8_t back[2] = {};
  FONT_hextobytes("0AFF", back, 2);
  EXPECT_EQ(back[0], 0x0A);
  EXPECT_EQ(back[1], 0xFF);
  FONT_hextobytes("ff", back, 1);
  EXPECT_EQ(back[0], 0x1F) << "lower case is not understood";
  back[0] = 7;
  FONT_hextobytes("0", back, 1);
  EXPECT_EQ(back[0], 7) << "too short: nothing written";
}

}  // namespace

namespace {

// A font of random glyphs (every row its own), and every pair's kerning
// worked out from the rows by the rule, byte by byte: the left glyph's
// blank bytes from the one holding its last pixel leftwards, the right
// glyph's from its first byte rightwards.
TEST(FontKerningTable, EveryPairMatchesTheRowsByTheRule) {
  HeapDesc desc = gmemheap0;
  GMEM_init(&desc);
  FONT_resetslots();
  FONT_kernon();
  constexpr int cells = 60, cell = 10, rows = 5;
  constexpr std::size_t striprow = cells * cell / 2;
  std::mt19937 rng(77);
  std::vector<std::uint8_t> f;
  le16(f, 0);
  le16(f, cells);
  le16(f, 1);
  le16(f, rows);
  le16(f, cell);
  le16(f, 0);
  std::vector<int> widths(96);
  for (int c = 32; c < 128; c++) {
    widths[static_cast<std::size_t>(c - 32)] = 1 + static_cast<int>(rng() % cell);
    le16(f, static_cast<std::uint32_t>(widths[static_cast<std::size_t>(c - 32)]));
  }
  f.resize(212, 0);
  le32(f, 512);  // the strip right after the colours
  f.resize(224 + 512, 0);
  std::vector<std::uint8_t> strip(striprow * rows);
  // Mostly blank or faint pixels, so that the runs of blanks vary.
  for (auto& b : strip) {
    const auto nib = [&] { return rng() % 3 ? static_cast<std::uint8_t>(rng() % 7) : static_cast<std::uint8_t>(rng() % 16); };
    b = static_cast<std::uint8_t>(nib() | nib() << 4);
  }
  f.insert(f.end(), strip.begin(), strip.end());
  const int slot = FONT_loaddata(f, 1);
  ASSERT_EQ(slot, 0);
  // Past a cell's last byte the strip's next bytes are read; past the strip,
  // blanks.
  auto byte = [&](int c, int r, int i) -> int {
    const std::size_t at = static_cast<std::size_t>(r) * striprow + static_cast<std::size_t>(c) * cell / 2 +
                           static_cast<std::size_t>(i);
    return at < strip.size() ? strip[at] : 0;
  };
  const int last = (cell + 1) / 2 - 1;
  for (const bool strict : {false, true}) {
    if (strict) FONT_setflags(slot, FONT_STRICTBLANK);
    const int blank = strict ? 0 : 6;
    auto bg = [blank](int p) { return p <= blank; };
    for (int a = 1; a <= cells; a++)
      for (int b = 1; b <= cells; b++) {
        const int wl = widths[static_cast<std::size_t>(a)], wr = widths[static_cast<std::size_t>(b)];
        int smallest = 2 * cell;
        for (int r = 0; r < rows; r++) {
          int gap = 0, i = std::clamp((wl + 1) / 2 - 1, 0, last);
          while (i > 0 && bg(byte(a - 1, r, i) & 15) && bg(byte(a - 1, r, i) >> 4)) gap += 2, i--;
          if (bg(byte(a - 1, r, i) >> 4)) gap++;
          if (wl & 1) gap--;
          int j = 0;
          const int end = std::clamp((wr + 1) / 2, 0, last + 1);
          while (j < end && bg(byte(b - 1, r, j) & 15) && bg(byte(b - 1, r, j) >> 4)) gap += 2, j++;
          if (bg(byte(b - 1, r, j) & 15)) gap++;
          smallest = std::min(smallest, gap);
        }
        ASSERT_EQ(FONT_kerning(a, b, slot), smallest - 1) << "pair " << a << "," << b << (strict ? " strict" : "");
      }
  }
  FONT_freeall();
  GMEM_shutdown();
}

}  // namespace
