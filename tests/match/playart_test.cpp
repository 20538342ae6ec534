/*
 * Checks how play diagrams are drawn into small four-bit bitmaps, from a glyph block, a formation
 * record and a play art record held in memory. formation(), playart() and receivers() pack the
 * records, PART_draw or PART_drawflipped paints them into a Canvas, and the result is compared as
 * text rows or pixel by pixel. The glyph block, the label switch and the digit table are state of
 * the PART module that outlasts a single call, so the PlayArt fixture resets it around each test
 * and loads the block anew. Later tests call PART_placelabel directly and take the expected places
 * from cells().
 */
#include "match/playart.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "core/debug.h"
#include "render/2d/prm.h"
#include "tests/support/playart_block.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using partfix::kBlock;

// Two pixels share a byte, so a row takes width / 2 bytes and the width must be even: 32 x 24
// needs 384 bytes. An odd width would have no room for its last column.
struct Canvas {
  std::int32_t width, height;
  Bytes pixels;
  // The fill is a whole byte, two pixels at once: 0x5A gives pixels 5 and 10 in turn.
  Canvas(std::int32_t w, std::int32_t h, std::uint8_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w / 2 * h), fill) {}
  // Refers to this canvas's own pixels, so a drawing shows up in at(); the canvas must outlive the
  // bitmap.
  PartBitmap bitmap() { return {pixels, width, height}; }
  // The even column is in the high half of the byte: x = 5 reads the low half of byte 2 of its
  // row. Nothing checks the range, so callers stay inside the bitmap.
  int at(int x, int y) const {
    const std::uint8_t b = pixels[static_cast<std::size_t>(y * (width / 2) + x / 2)];
    return (x & 1) ? b & 15 : b >> 4;
  }
  // Rows of the window as text: '.' for 0, else the hex value.
  std::vector<std::string> rows(int x0, int y0, int w, int h) const {
    std::vector<std::string> out;
    for (int y = y0; y < y0 + h; y++) {
      std::string r;
      for (int x = x0; x < x0 + w; x++) r += at(x, y) ? "0123456789ABCDEF"[at(x, y)] : '.';
      out.push_back(r);
    }
    return out;
  }
  // Pixels set outside the window.
  int outside(int x0, int y0, int w, int h) const {
    // A count of 0 lets a golden test compare a small window and still prove that the rest of the
    // bitmap is blank.
    int n = 0;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        if (at(x, y) && (x < x0 || x >= x0 + w || y < y0 || y >= y0 + h)) n++;
    return n;
  }
};

// Formation art: slots placed at {x, y / 2, pen class} and symbol codes;
// slots not named stand off the bitmap.
struct Spot {
  int slot, x, yhalf, penclass, symbol;
};
// Packs 28 bytes: eleven pairs of x and y byte, then three bytes of symbol codes, the rest zero.
// The values are not masked, so yhalf must stay below 64, and penclass and symbol below 4.
Bytes formation(const std::vector<Spot>& spots) {
  Bytes f(28, 0);
  for (int s = 0; s < 11; s++) f[2 * s] = 250;
  for (const Spot& p : spots) {
    f[2 * p.slot] = static_cast<std::uint8_t>(p.x);
    // Half the y goes in the low six bits, the pen class in the top two: yhalf 9 with class 1
    // gives 0x49, and the player stands at y 18.
    f[2 * p.slot + 1] = static_cast<std::uint8_t>(p.yhalf | p.penclass << 6);
    // Four slots share a byte, two bits each, and the bytes run backwards: slots 0 to 3 in byte
    // 24, 4 to 7 in 23, 8 to 10 in 22. Slot 2 with symbol 2 sets 0x20 in byte 24.
    const int byte = p.slot < 4 ? 24 : p.slot < 8 ? 23 : 22;
    f[byte] = static_cast<std::uint8_t>(f[byte] | p.symbol << (2 * (p.slot % 4)));
  }
  return f;
}

// One route glyph number per slot in the first eleven bytes, with 0xFF for a slot without a route;
// the tail starts at byte 11 and says what kind of play it is.
Bytes playart(std::vector<std::pair<int, int>> routes, std::vector<std::uint8_t> tail) {
  Bytes a(11, 0xFF);
  for (auto [slot, glyph] : routes) a[slot] = static_cast<std::uint8_t>(glyph);
  a.insert(a.end(), tail.begin(), tail.end());
  a.resize(std::max<std::size_t>(a.size(), 28), 0);
  return a;
}

// Makes the tail of a pass play: the 5, a mask, then each code low byte first, so 0x2123 becomes
// 23 21. The callers set as many mask bits as they pass codes.
std::vector<std::uint8_t> receivers(std::uint8_t mask, std::vector<std::uint16_t> codes) {
  std::vector<std::uint8_t> t = {5, mask};
  for (std::uint16_t c : codes) {
    t.push_back(static_cast<std::uint8_t>(c));
    t.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return t;
}

// Compares a drawing with its golden rows; prints the rows when they differ
// so that a deliberate change can be reviewed row by row.
void expectgolden(const std::vector<std::string>& rows, const std::vector<std::string>& golden) {
  EXPECT_EQ(rows, golden);
  if (rows != golden) {
    std::string text;
    for (const std::string& r : rows) text += "      \"" + r + "\",\n";
    std::printf("%s", text.c_str());
  }
}

class PlayArt : public ::testing::Test {
 protected:
  void SetUp() override {
    // Also undoes the label and digit settings, which some tests change and the golden drawings
    // depend on.
    PART_reset();
    ASSERT_TRUE(PART_setglyphs(kBlock));
  }
  void TearDown() override { PART_reset(); }
};

TEST(PlayArtBlock, TheBlockWrittenFromTheFormatIsTakenAndItsItemsResolve) {
  PART_reset();
  std::string why;
  ASSERT_TRUE(PART_checkblock(kBlock, &why)) << why;
  ASSERT_TRUE(PART_setglyphs(kBlock));
  EXPECT_EQ(PART_glyph(0, 4).size(), 9u);
  EXPECT_EQ(PART_glyph(6, 2)[0], 1);
  // An item past the table's count is item 0; no table 7.
  EXPECT_EQ(PART_glyph(0, 5).data(), PART_glyph(0, 0).data());
  EXPECT_EQ(PART_glyph(4, 255).data(), PART_glyph(4, 0).data());
  EXPECT_TRUE(PART_glyph(7, 0).empty());
  EXPECT_TRUE(PART_glyph(-1, 0).empty());
  PART_reset();
  EXPECT_TRUE(PART_glyph(0, 0).empty());
}

TEST(PlayArtBlock, DamagedBlocksAreRefusedWithAReason) {
  PART_reset();
  struct Case {
    const char* what;
    // Either the byte at `at` becomes `value`, or, when `size` is not 0, the block is cut to
    // `size` bytes and the other two are ignored.
    std::size_t at;
    std::uint8_t value;
    std::size_t size;
  };
  const Case cases[] = {
      {"shorter than its header", 0, 0, 20},
      {"table offset past the end", 28, 231, 0},
      {"table header cut at the end", 28, 229, 0},
      {"count past the end", 116, 200, 0},
      {"item offset past the end", 128, 240, 0},  // table 6's last item
      {"glyph rows past the end", 227, 4, 0},
      {"block cut inside the last glyph", 0, 0, 229},
  };
  std::vector<std::string> seen;
  const DebugSink old = DEBUG_setsink([&](std::string_view t) { seen.emplace_back(t); });
  for (const Case& c : cases) {
    Bytes b = kBlock;
    if (c.size) b.resize(c.size);
    else b[c.at] = c.value;
    std::string why;
    EXPECT_FALSE(PART_checkblock(b, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    seen.clear();
    EXPECT_FALSE(PART_setglyphs(b)) << c.what;
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_NE(seen[0].find("PART_setglyphs"), std::string::npos);
    EXPECT_TRUE(PART_glyph(0, 0).empty()) << c.what;
  }
  DEBUG_setsink(old);
}

// A run play: the quarterback, a carrier with a slant and a guard with a
// stem, each in its own pen class.
TEST_F(PlayArt, RunPlayGolden) {
  Canvas c(32, 24);
  // A symbol is centred two columns left of its x: slot 0 with x 8 and yhalf 6 shows up around
  // column 6, row 12.
  const Bytes f = formation({{0, 8, 6, 0, 0}, {1, 8, 9, 1, 0}, {2, 20, 6, 2, 0}});
  // 0x81 makes slot 1 the ball carrier: it is drawn filled and in pixel 4, not in the 3 that pen
  // class 1 gives elsewhere. The last 0 asks for the offense's side.
  PART_draw(c.bitmap(), f, playart({{1, 2}, {2, 0}}, {0x81}), 0);
  const std::vector<std::string> golden = {
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "..................4.............",
      "..................4.............",
      "..................4.1...........",
      "..................4.1...........",
      "....................1...........",
      "......2...........4.1...........",
      ".....2.2.........4.4............",
      "......2.14........4.1...........",
      ".......141.........1.1..........",
      ".......41..1........1...........",
      "..........1.....................",
      ".....444.1......................",
      ".....444........................",
      ".....44411......................",
      "................................",
      "................................",
      "................................",
      "................................",
  };
  expectgolden(c.rows(0, 0, 32, 24), golden);
}

// The pass play: five receivers, read in the art record's order 3, 0, 1,
// 2, 4 of the receiver list; each label finds its own free spot.
const std::vector<Spot> kPassSpots = {{0, 30, 12, 0, 0}, {1, 30, 16, 0, 0}, {2, 8, 10, 1, 0},  {3, 16, 11, 1, 0},
                                      {4, 44, 11, 2, 0}, {5, 54, 10, 2, 0}, {6, 36, 13, 1, 0}, {7, 24, 10, 0, 0}};
const std::vector<std::pair<int, int>> kPassRoutes = {{2, 0}, {3, 1}, {4, 2}, {5, 0}, {6, 1}};
// The top hex digit of a code is the slot: 0x2123 is slot 2, 0x6002 slot 6.
const std::vector<std::uint16_t> kFive = {0x2123, 0x3000, 0x4FFF, 0x5001, 0x6002};

TEST_F(PlayArt, PassPlayWithFiveReceiversGolden) {
  Canvas c(64, 48);
  // The labels are bars whose height tells the digit item, one pixel more than its number: places
  // 0 to 4 read items 3, 0, 1, 2, 4 and so stand 4, 1, 2, 3 and 5 pixels tall. Slot 2's label is
  // the bar of 4 in column 5.
  PART_draw(c.bitmap(), formation(kPassSpots), playart(kPassRoutes, receivers(0x1F, kFive)), 0);
  const std::vector<std::string> golden = {
      "......4.............................................4...........",
      "......4.............................................4...........",
      "......4.1.....4444..................................4.1.........",
      "......4.1.....4..............................4......4.1.........",
      "........1.....4.1111........................4.........1.........",
      "......4.1.....4.1.....2....................4...1....4.1.........",
      ".....4.4........1....2.2..........4444........1....4.4..........",
      "......4.1.....4.1.....2.1.........4.......4..1......4.1.........",
      ".......1.1...4.4.......1.1........4.1111.4.4.........1.1........",
      "........1....44.1.......1...2.....4.1.....4.1......4..1.........",
      ".....4.........1.1.........2.2......1....4.1.1.....4............",
      ".....4..........1...........2.1...4.1....4..1......4............",
      ".....4.......................1.1.4.4............................",
      ".....4........................1...4.1...........................",
      "...................................1.1..........................",
      "....................................1...........................",
      "................................................................",
      "............................2....4..............................",
      "...........................2.2...4..............................",
      "............................2.1..4..............................",
      ".............................1.1.4..............................",
      "..............................1..4..............................",
  };
  expectgolden(c.rows(0, 14, 64, 22), golden);
  EXPECT_EQ(c.outside(0, 14, 64, 22), 0);
}

TEST_F(PlayArt, MirroredPassPlayGolden) {
  // The same play on the right of a thumbnail, drawn flipped to the left.
  std::vector<Spot> spots = kPassSpots;
  // Flipping undoes this: slot 2 moves from x 8 to 112 and is again drawn around column 6. The
  // players match the plain drawing while the routes bend the other way, so slot 3's crossbar
  // covers columns 11 to 14, not 14 to 17.
  for (Spot& s : spots) s.x = 120 - s.x;
  Canvas c(PART_THUMBWIDTH, PART_THUMBHEIGHT);
  PART_drawflipped(c.bitmap(), formation(spots), playart(kPassRoutes, receivers(0x1F, kFive)), 0);
  const std::vector<std::string> golden = {
      "......4.............................................4...........",
      "......4.............................................4...........",
      "......4.1..4444.....................................4.1.........",
      "......4.1.....4........................4............4.1.........",
      "........1....1411.......................4.............1.........",
      "......4.1.....4.1.....2..................4..........4.1.........",
      ".....4.4........1....2.2.......4444.......1........4.4..........",
      "......4.1.....4.1.....2.1.........4.......41........4.1.........",
      ".......1.1...4.4.......1.1.......1411....4.4.........1.1........",
      "........1....44.1.......1...2.....4.1.....4.1......4..1.........",
      ".....4.........1.1.........2.2......1....4.1.1.....4............",
      ".....4..........1...........2.1...4.1....4..1......4............",
      ".....4.......................1.1.4.4............................",
      ".....4........................1...4.1...........................",
      "...................................1.1..........................",
      "....................................1...........................",
      "................................................................",
      "............................2....4..............................",
      "...........................2.2...4..............................",
      "............................2.1..4..............................",
      ".............................1.1.4..............................",
      "..............................1..4..............................",
  };
  expectgolden(c.rows(0, 14, 64, 22), golden);
  EXPECT_EQ(c.outside(0, 14, 64, 22), 0);
}

TEST_F(PlayArt, DefensePlayDrawsSymbolCodesAndItsOwnRoutes) {
  Canvas c(32, 24);
  // Slots 0, 1 and 2 show three symbol codes in turn. Slot 3 has code 1 as well but comes out as a
  // filled square, since the 0x83 below names that slot.
  const Bytes f = formation({{0, 6, 4, 0, 0}, {1, 14, 4, 1, 1}, {2, 22, 4, 2, 2}, {3, 14, 8, 3, 1}});
  // Side 1 takes the defense's glyphs: route 0 runs down from slot 0 here, while on offense the
  // same number is a stem going up.
  PART_draw(c.bitmap(), f, playart({{0, 0}, {2, 1}}, {0x83}), 1);
  const std::vector<std::string> golden = {
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "...2.2......3......444..........",
      "....2......3.3.....4.44444......",
      "...2.2.1....3.1....44411........",
      "....2.1......1.1.....1.11111....",
      "....21.1......1......111........",
      "....2.1.........................",
      "....2.1.........................",
      "......1.........................",
      "......1....444..................",
      "...........444..................",
      "...........44411................",
      ".............111................",
      ".............111................",
      "................................",
      "................................",
      "................................",
      "................................",
  };
  expectgolden(c.rows(0, 0, 32, 24), golden);
}

TEST_F(PlayArt, OnePenDrawsEveryPlayerInThatPenButTheFlippedDrawingReadsCarrierSlotZero) {
  const Bytes f = formation({{0, 8, 4, 0, 0}, {1, 16, 4, 1, 0}, {2, 24, 4, 2, 0}});
  // 0x90 stands for a play drawn in one pen, and byte 14, the last of the tail, names it: 2 gives
  // pixel 4, as pen class 2 does.
  const Bytes art = playart({{1, 0}}, {0x90, 0, 0, 2});
  Canvas c(32, 24);
  PART_draw(c.bitmap(), f, art, 0);
  // No pixel 2 or 3 may appear; those would be slot 0 and slot 1 in their own pen classes.
  for (int y = 0; y < 24; y++)
    for (int x = 0; x < 32; x++) EXPECT_TRUE(c.at(x, y) == 0 || c.at(x, y) == 1 || c.at(x, y) == 4) << x << "," << y;
  EXPECT_EQ(c.at(6, 7), 4);   // slot 0 in the one pen (3 + 1)
  EXPECT_EQ(c.at(22, 7), 4);  // slot 2 too, whatever its pen class
  // Flipped: slot 0 is the carrier (filled, pen 3 + 1), the others keep
  // their pen classes.
  std::vector<Spot> spots = {{0, 112, 4, 0, 0}, {1, 104, 4, 1, 0}, {2, 96, 4, 2, 0}};
  Canvas m(PART_THUMBWIDTH, PART_THUMBHEIGHT);
  PART_drawflipped(m.bitmap(), formation(spots), art, 0);
  EXPECT_EQ(m.rows(5, 7, 3, 3), (std::vector<std::string>{"444", "444", "444"}));
  EXPECT_EQ(m.rows(13, 7, 3, 3), (std::vector<std::string>{".3.", "3.3", ".3."}));
  EXPECT_EQ(m.rows(21, 7, 3, 3), (std::vector<std::string>{".4.", "4.4", ".4."}));
}

TEST_F(PlayArt, FormationWithoutArtLeavesTheBitmapUntouched) {
  Bytes f = formation({{0, 8, 4, 0, 0}});
  f[24] = PART_NOART;
  // Filled with a pattern instead of zeros, so that clearing the bitmap would fail the test as
  // well.
  Canvas c(32, 24, 0x5A);
  PART_draw(c.bitmap(), f, playart({{0, 0}}, {0x80}), 0);
  PART_drawflipped(c.bitmap(), f, playart({{0, 0}}, {0x80}), 1);
  EXPECT_EQ(c.pixels, Bytes(c.pixels.size(), 0x5A));
}

TEST_F(PlayArt, ReceiverCodesOfNoReceiverDrawNoLabel) {
  // Codes with slot 7 mark nobody: the drawing is that of a play without
  // receivers.
  const Bytes f = formation(kPassSpots);
  Canvas plain(64, 48), none(64, 48), some(64, 48);
  PART_draw(plain.bitmap(), f, playart(kPassRoutes, {0}), 0);
  PART_draw(none.bitmap(), f, playart(kPassRoutes, receivers(0x1F, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF})), 0);
  EXPECT_EQ(none.pixels, plain.pixels);
  // One real receiver among them: only he is marked and labelled.
  PART_draw(some.bitmap(), f, playart(kPassRoutes, receivers(0x1F, {0x7FFF, 0x7FFF, 0x4000, 0x7FFF, 0x7FFF})), 0);
  int differ = 0;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++) differ += some.at(x, y) != plain.at(x, y);
  EXPECT_GT(differ, 0);
  // Same play, labels off: what differs from `some` is the label alone, since the receiver keeps
  // his pen.
  PART_setlabels(0);
  Canvas nolabel(64, 48);
  PART_draw(nolabel.bitmap(), f, playart(kPassRoutes, receivers(0x1F, {0x7FFF, 0x7FFF, 0x4000, 0x7FFF, 0x7FFF})), 0);
  // Its label (label 2) shows digit item {3, 0, 1, 2, 4}[2] = 1, two
  // pixels tall: two pixels more with labels on.
  int labelpixels = 0;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++) labelpixels += some.at(x, y) != nolabel.at(x, y);
  EXPECT_EQ(labelpixels, 2);
}

TEST_F(PlayArt, MirroredLabelsKeepTheirDigitsReadable) {
  // Digit item 3 made lopsided: a bar with a flag on the right of its
  // second row.
  Bytes block = kBlock;
  // Item 3 starts at byte 150 of the block: byte 152 is its width, now 2, and 155 its second row,
  // where 0xC0 sets the two leftmost pixels.
  block[152] = 2;
  block[155] = 0xC0;
  ASSERT_TRUE(PART_setglyphs(block));
  std::vector<Spot> spots = {{2, 120 - 30, 10, 1, 0}};
  const Bytes art = playart({}, receivers(0x10, {0x2000}));
  Canvas on(PART_THUMBWIDTH, PART_THUMBHEIGHT), off(PART_THUMBWIDTH, PART_THUMBHEIGHT);
  PART_drawflipped(on.bitmap(), formation(spots), art, 0);
  PART_setlabels(0);
  PART_drawflipped(off.bitmap(), formation(spots), art, 0);
  // The label alone: label 0 reads receiver-list place 3, digit item 3.
  std::vector<std::pair<int, int>> label;
  for (int y = 0; y < on.height; y++)
    for (int x = 0; x < on.width; x++)
      if (on.at(x, y) != off.at(x, y)) label.push_back({x, y});
  ASSERT_EQ(label.size(), 5u);
  const auto [x0, y0] = label.front();
  // A mirrored digit would have the flag at x0 - 1; the list was filled row by row, so its order
  // is fixed.
  EXPECT_EQ(label, (std::vector<std::pair<int, int>>{{x0, y0}, {x0, y0 + 1}, {x0 + 1, y0 + 1}, {x0, y0 + 2}, {x0, y0 + 3}}));
}

TEST_F(PlayArt, LabelsOffStillDrawReceiversInTheirPen) {
  PART_setlabels(0);
  EXPECT_EQ(PART_labels(), 0);
  Canvas c(64, 48);
  PART_draw(c.bitmap(), formation(kPassSpots), playart(kPassRoutes, receivers(0x1F, kFive)), 0);
  // The rows of the pass play's golden drawing without its 15 label pixels.
  const std::vector<std::string> golden = {
      "......4.............................................4...........",
      "......4.............................................4...........",
      "......4.1.....4444..................................4.1.........",
      "......4.1.....4..............................4......4.1.........",
      "........1.....4.1111........................4.........1.........",
      "......4.1.....4.1.....2....................4...1....4.1.........",
      ".....4.4........1....2.2..........4444........1....4.4..........",
      "......4.1.....4.1.....2.1.........4.......4..1......4.1.........",
      ".......1.1...4.4.......1.1........4.1111.4.4.........1.1........",
      "........1.....4.1.......1...2.....4.1.....4.1.........1.........",
      "...............1.1.........2.2......1......1.1..................",
      "................1...........2.1...4.1.......1...................",
      ".............................1.1.4.4............................",
      "..............................1...4.1...........................",
      "...................................1.1..........................",
      "....................................1...........................",
      "................................................................",
      "............................2...................................",
      "...........................2.2..................................",
      "............................2.1.................................",
      ".............................1.1................................",
      "..............................1.................................",
  };
  expectgolden(c.rows(0, 14, 64, 22), golden);
  EXPECT_EQ(c.outside(0, 14, 64, 22), 0);
}

TEST_F(PlayArt, ReceiverSymbolTableChoosesTheDigits) {
  // Every receiver reads digit item 4 (five pixels tall).
  for (int i = 0; i < 5; i++) PART_setsymbol(i, 4);
  // Places run from 0 to 4. Were one of these calls to change a real place, its bar would shrink
  // from five pixels to one and the count below would drop.
  PART_setsymbol(5, 0);  // ignored
  PART_setsymbol(-1, 0);
  Canvas c(64, 48), bare(64, 48);
  PART_draw(c.bitmap(), formation(kPassSpots), playart(kPassRoutes, receivers(0x1F, kFive)), 0);
  PART_setlabels(0);
  PART_draw(bare.bitmap(), formation(kPassSpots), playart(kPassRoutes, receivers(0x1F, kFive)), 0);
  int labelpixels = 0;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++) labelpixels += c.at(x, y) != bare.at(x, y);
  EXPECT_EQ(labelpixels, 25);
}

TEST_F(PlayArt, ShortRecordsDrawNothing) {
  std::vector<std::string> seen;
  const DebugSink old = DEBUG_setsink([&](std::string_view t) { seen.emplace_back(t); });
  Canvas c(32, 24);
  const Bytes f = formation({{0, 8, 4, 0, 0}});
  PART_draw(c.bitmap(), Bytes(f.begin(), f.begin() + 24), playart({}, {0}), 0);
  PART_draw(c.bitmap(), f, Bytes(11, 0xFF), 0);
  Bytes cut = playart({}, receivers(0x1F, kFive));
  // All five codes need 11 + 2 + 10 = 23 bytes; 20 bytes end in the middle of the fourth code.
  cut.resize(20);  // four codes of five
  PART_draw(c.bitmap(), f, cut, 0);
  // Fourteen bytes: the record stops just before byte 14, where the pen is named.
  Bytes onepen = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x90, 0, 0};
  PART_draw(c.bitmap(), f, onepen, 0);
  PART_draw(c.bitmap(), f, playart({}, {0}), 2);  // no such side
  DEBUG_setsink(old);
  EXPECT_EQ(c.pixels, Bytes(c.pixels.size(), 0));
  EXPECT_EQ(seen.size(), 4u);
}

// ---- label placement ----

struct Cell {
  int dx, dy;
};
// The candidate cells in the order tried, from the glyph's size.
std::array<Cell, 9> cells(int w, int h) {
  // For a glyph of 2 x 3 the columns are -8, -2 and 4 and the rows -11, -6 and -1, measured from
  // the label's starting point.
  const int col[3] = {-(w + 4) - 2, -2, w + 2}, row[3] = {-(h + 2) - 6, -6, h - 4};
  // Grid numbering row by row: 6 3 7 / 2 8 1 / 4 0 5.
  const int grid[3][3] = {{6, 3, 7}, {2, 8, 1}, {4, 0, 5}};
  // The grid holds each cell's rank, which serves as the index here: rank 0 is below, 1 right, 2
  // left, 3 above, then come the corners, and 8 is the centre.
  std::array<Cell, 9> out{};
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 3; k++) out[static_cast<std::size_t>(grid[r][k])] = {col[k], row[r]};
  return out;
}

void setpixel(Canvas& c, int x, int y) {
  std::uint8_t& b = c.pixels[static_cast<std::size_t>(y * (c.width / 2) + x / 2)];
  b = static_cast<std::uint8_t>((x & 1) ? (b & 0xF0) | 9 : (b & 0x0F) | 0x90);
}

TEST_F(PlayArt, LabelsTakeTheFirstFreeCellInOrder) {
  // The bytes are x offset, y offset, width and height, then one byte for each row with the
  // leftmost pixel in the top bit.
  const Bytes glyph = {0, 0, 2, 3, 0xC0, 0xC0, 0xC0};  // 2 x 3, all set
  const auto cs = cells(2, 3);
  // With 2 cells blocked, cell 2 must win: x is 30 - 8 = 22 and y is 20 - 6 = 14. At 8 only the
  // centre is left.
  for (int blocked = 0; blocked <= 8; blocked++) {
    Canvas c(64, 48);
    // One set pixel inside each of the first `blocked` cells.
    for (int n = 0; n < blocked; n++) setpixel(c, 30 + cs[n].dx, 20 + cs[n].dy + 1);
    PartLabel label{30, 20, glyph};
    PART_placelabel(label, c.bitmap(), false);
    const int expect = blocked;
    EXPECT_EQ(label.x, 30 + cs[expect].dx) << blocked;
    EXPECT_EQ(label.y, 20 + cs[expect].dy) << blocked;
  }
  // Every cell overlapped: the fewest overlaps win, the earlier on a tie.
  Canvas all(64, 48);
  for (int n = 0; n < 9; n++) setpixel(all, 30 + cs[n].dx, 20 + cs[n].dy);
  // Cell 0 now overlaps two pixels and the others one each, so cell 1 wins the tie at 34, 14.
  setpixel(all, 30 + cs[0].dx + 1, 20 + cs[0].dy);
  PartLabel label{30, 20, glyph};
  PART_placelabel(label, all.bitmap(), false);
  EXPECT_EQ(label.x, 30 + cs[1].dx);
  EXPECT_EQ(label.y, 20 + cs[1].dy);
}

TEST_F(PlayArt, LabelWithNoRoomGoesToTheCentreAndIsClipped) {
  const Bytes glyph = {0, 0, 2, 3, 0xC0, 0xC0, 0xC0};
  Canvas c(12, 12);  // no cell keeps 8 columns and rows clear of the edges
  PartLabel label{4, 4, glyph};
  PART_placelabel(label, c.bitmap(), false);
  // The centre cell is taken without regard to the edge: y is -2, above the bitmap.
  EXPECT_EQ(label.x, 4 - 2);
  EXPECT_EQ(label.y, 4 - 6);
  // Drawing such labels clips: a tiny thumbnail of a five-receiver play.
  Canvas tiny(8, 8);
  // No pixel is compared; the test needs only that the drawing returns for a play much larger than
  // the bitmap.
  PART_draw(tiny.bitmap(), formation(kPassSpots), playart(kPassRoutes, receivers(0x1F, kFive)), 0);
  SUCCEED();
}

TEST_F(PlayArt, ALabelGlyphCutShortStaysPut) {
  // The header promises three rows but only two follow, 6 bytes of the 7 needed.
  const Bytes glyph = {0, 0, 2, 3, 0xC0, 0xC0};
  Canvas c(64, 48);
  PartLabel label{30, 20, glyph};
  PART_placelabel(label, c.bitmap(), false);
  EXPECT_EQ(label.x, 30);
  EXPECT_EQ(label.y, 20);
}

TEST_F(PlayArt, MirroredLabelsSubtractTheGlyphsXOffset) {
  const Bytes glyph = {3, 0, 1, 1, 0x80};
  const auto cs = cells(1, 1);
  Canvas c(64, 48);
  PartLabel plain{2, 20, glyph};
  PART_placelabel(plain, c.bitmap(), false);
  EXPECT_EQ(plain.x, 2 + cs[0].dx);  // left column 2 - 2 + 3 = 3: inside
  // Mirrored, cell 0 starts at 2 - 2 - 3 = -3, off the bitmap, so cell 1 is next: 2 + 3 - 3 = 2 is
  // inside, and x becomes 5.
  PartLabel mirrored{2, 20, glyph};
  PART_placelabel(mirrored, c.bitmap(), true);
  EXPECT_EQ(mirrored.x, 2 + cs[1].dx);  // below would start at column -3
}

}  // namespace
