/*
 * Checks how a packed play becomes the line segments of a playbook diagram: unpacking its
 * commands, mirroring and exchanging them between slots, turning them into four-cornered strips
 * and choosing colours. Small helpers build plays as bytes, wrap them in an input and draw them
 * through a factory whose callbacks write to a recorder, so corners can be measured without a
 * renderer. Segments arrive in slot order and an idle slot adds none, which lets tests index the
 * log directly. Clearing a record only counts removals, so a log that is to be compared twice is
 * emptied by hand. The last test works on process-wide show and hide state and withdraws its
 * factory and source when done.
 */
#include "match/playdiagram.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <list>
#include <vector>

#include "sim/ai.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Cmd = std::vector<std::uint8_t>;  // id, then its argument bytes

// Records every line object made and removed.
struct Recorder {
  std::vector<DiagramSegment> made;
  int destroyed = 0;
  // Handles are plain counters turned into pointers and must not be dereferenced; counting from 1
  // keeps the first one from being a null pointer.
  int next = 1;
  // The callbacks capture nothing and reach the recorder through the user pointer, so the recorder
  // has to stay alive and in place for as long as a factory made here is used.
  DiagramFactory factory() {
    return {[](const DiagramSegment& s, void* user) -> void* {
              auto* r = static_cast<Recorder*>(user);
              r->made.push_back(s);
              return reinterpret_cast<void*>(static_cast<std::uintptr_t>(r->next++));
            },
            [](void*, void* user) { static_cast<Recorder*>(user)->destroyed++; }, this};
  }
};

// A packed play: the 9-byte head (play word with bit 15), then per slot its
// commands, the last of each with bit 7. Slots not given hold one idle
// command.
Bytes play(const std::vector<std::vector<Cmd>>& slots) {
  // Byte 3 is the high byte of the little-endian play word at bytes 2 and 3, so 0x80 there is its
  // bit 15.
  Bytes b = {0, 0, 0, 0x80, 0, 0, 0, 0, 0};
  for (int s = 0; s < DIAG_SLOTS; s++) {
    std::vector<Cmd> cmds = s < static_cast<int>(slots.size()) && !slots[s].empty() ? slots[s] : std::vector<Cmd>{{0}};
    for (std::size_t i = 0; i < cmds.size(); i++) {
      Cmd c = cmds[i];
      // A command with too few or too many bytes would shift all that follows it in the script, so
      // a slip in a test's own table is reported here and not as an odd segment later.
      EXPECT_EQ(c.size(), 1u + AI_argcounts[c[0] & 0x7F]) << "command " << int(c[0]);
      // The mark goes on the id byte, not on the final argument; a slot's end is found by looking
      // at ids only.
      if (i + 1 == cmds.size()) c[0] |= 0x80;
      b.insert(b.end(), c.begin(), c.end());
    }
  }
  return b;
}

// Packs x into bits 0-11 and y into bits 12-23, both in two's complement, so values must lie in
// -2048..2047. For example spot(-8, 4) is 0xFF8 | 0x4000 = 0x4FF8.
std::uint32_t spot(int x, int y) { return (static_cast<std::uint32_t>(x) & 0xFFF) | (static_cast<std::uint32_t>(y) & 0xFFF) << 12; }

// The input of a diagram of play bytes; the bytes are kept for the
// process, since the input only looks at them.
DiagramInput input(const Bytes& p) {
  // A list does not move its elements when it grows, so inputs made earlier keep valid views of
  // their bytes.
  static std::list<Bytes> kept;
  kept.push_back(p);
  DiagramInput in;
  in.play = kept.back();
  in.positions.fill(1);  // halfbacks: colour by commands
  return in;
}

struct Point {
  double x, y;
};
// Gives the centre of one end of a strip; dividing by 2.0 keeps the halves that integer corners
// can produce.
Point mid(const std::array<std::int32_t, 2>& a, const std::array<std::int32_t, 2>& b) {
  return {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0};
}
// Measured at the start edge, corners 0 and 1, because the end edge of a wedge shrinks to a point.
double halfwidth(const DiagramSegment& s) {
  return std::hypot(s.corners[1][0] - s.corners[0][0], s.corners[1][1] - s.corners[0][1]) / 2;
}

// Shared recorder and record for tests that draw one diagram at a time. TearDown also runs after a
// failed assertion, so the record is cleared in that case too. Tests that loop over cases use
// their own pair, to start every case with an empty log.
class Diagram : public ::testing::Test {
 protected:
  Recorder rec;
  DiagramRecord record{};
  void draw(const DiagramInput& in, int selected = -1) { PBOOK_drawdiagram(in, selected, record, rec.factory()); }
  void TearDown() override { PBOOK_cleardiagram(record, rec.factory()); }
};

// One command of slot 0 from a start point: where its segment starts and
// ends, how wide it is, and the heading left behind.
struct CommandCase {
  const char* what;
  Cmd command;
  int x, y;
  bool otherend;
  // A value of -1 stands for the kick-off, where being at the other end does not turn the
  // headings.
  std::int16_t down;
  // Middle of the start edge, middle of the end edge and half the width, in field units.
  double sx, sy, ex, ey, w;
  // True when the two end corners must coincide although the start edge has a width.
  bool wedge;
};

TEST_F(Diagram, EachDrawnCommandMakesItsSegment) {
  // Route steps are 4 units per count, so 10 gives 40, but not less than 16 units, one yard.
  // Headings count 128 to the full turn from up the field: 32 is right, 64 down, 96 left. Ends are
  // held to x within 400 either way and y from -960 to 912, so 300 + 4 x 127 stops at 400. Command
  // 22 ignores both that limit and the half turn. Zones are 80 units long: 60 degrees off straight
  // gives 69.3 across and 40 up. From (48, 36), 96 units away from the ball add (76.8, 57.6).
  const CommandCase cases[] = {
      {"route step across", {10, 10, 32, 0}, 0, 0, false, 1, 0, 0, 40, 0, 3, false},
      {"short route step is a yard", {10, 2, 0, 0}, 0, 0, false, 1, 0, 0, 0, 16, 3, false},
      {"route step of two arguments", {16, 20, 0}, 0, 0, false, 1, 0, 0, 0, 80, 3, false},
      {"other end turns a half turn", {10, 10, 0, 0}, 0, 0, true, 1, 0, 0, 0, -40, 3, false},
      {"not on a kick-off", {10, 10, 0, 0}, 0, 0, true, -1, 0, 0, 0, 40, 3, false},
      {"clamped right", {10, 127, 32, 0}, 300, 0, false, 1, 300, 0, 400, 0, 3, false},
      {"clamped left", {10, 127, 96, 0}, -300, 0, false, 1, -300, 0, -400, 0, 3, false},
      {"clamped up", {10, 127, 0, 0}, 0, 800, false, 1, 0, 800, 0, 912, 3, false},
      {"clamped down", {10, 127, 64, 0}, 0, -800, false, 1, 0, -800, 0, -960, 3, false},
      {"free step is not clamped", {22, 40, 32}, 300, 0, true, 1, 300, 0, 460, 0, 3, false},
      {"block wedge", {15}, 0, 0, false, 1, 0, 0, 0, 8, 16, true},
      {"wedge of 18", {18}, 0, 0, false, 1, 0, 0, 0, 8, 16, true},
      {"wedge of 19", {19}, 0, 0, false, 1, 0, 0, 0, 8, 16, true},
      {"short block", {17}, 0, 0, false, 1, 0, 0, 0, 4, 12, false},
      {"short block of 27", {27}, 0, 0, false, 1, 0, 0, 0, 4, 12, false},
      {"lane 0 yards", {43, 0, 3, 0}, 32, 0, false, 1, 32, 0, 0, 96, 3, false},
      {"lane 18 yards", {43, 0, 8, 0}, 0, 0, false, 1, 0, 0, 288, 96, 3, false},
      {"lane past the table", {43, 0, 13, 0}, 10, 0, false, 1, 10, 0, 10, 96, 3, false},
      {"out from the ball", {44, 0, 0, 0}, 48, 36, false, 1, 48, 36, 48 + 76.8, 36 + 57.6, 3, false},
      {"on the ball's line", {44, 0, 0, 0}, 0, 36, false, 1, 0, 36, 0, 132, 3, false},
      {"zone 45 at 9", {45, 0, 9, 0}, 0, 0, false, 1, 0, 0, -69.3, 40, 0, false},
      {"zone 45 at 10", {45, 0, 10, 0}, 0, 0, false, 1, 0, 0, 69.3, 40, 0, false},
      {"zone 46 at 11", {46, 0, 11, 0}, 0, 0, false, 1, 0, 0, -40, 69.3, 0, false},
      {"zone 46 at 12", {46, 0, 12, 0}, 0, 0, false, 1, 0, 0, 40, 69.3, 0, false},
      {"zone 45 other", {45, 0, 3, 0}, 0, 0, false, 1, 0, 0, 0, 80, 0, false},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder r;
    DiagramRecord rec2{};
    DiagramInput in = input(play({{c.command}}));
    in.spots[0] = spot(c.x, c.y);
    in.otherend = c.otherend;
    in.down = c.down;
    PBOOK_drawdiagram(in, -1, rec2, r.factory());
    ASSERT_GE(r.made.size(), 1u);
    // The log covers all slots while the count is slot 0's, so equality also shows that the idle
    // slots drew nothing.
    EXPECT_EQ(rec2[0].count, r.made.size());
    // Only the first segment is measured here; command 46 at zones 11 and 12 adds a bar, which has
    // its own test.
    const DiagramSegment& s = r.made[0];
    const Point a = mid(s.corners[0], s.corners[1]), b = mid(s.corners[2], s.corners[3]);
    // Corners are whole units while some expected ends are not, such as 69.3, hence the margin.
    EXPECT_NEAR(a.x, c.sx, 1.01);
    EXPECT_NEAR(a.y, c.sy, 1.01);
    EXPECT_NEAR(b.x, c.ex, 1.01);
    EXPECT_NEAR(b.y, c.ey, 1.01);
    EXPECT_NEAR(halfwidth(s), c.w, 0.6);
    // The end corners meet for a wedge and also for a line of no width; in the remaining cases
    // they must differ.
    EXPECT_EQ(s.corners[2] == s.corners[3], c.wedge || c.w == 0);
    PBOOK_cleardiagram(rec2, r.factory());
    EXPECT_EQ(r.destroyed, static_cast<int>(r.made.size()));
  }
}

// Pins exact corners, and with them their order: 0 and 1 are the start edge, 2 and 3 the end edge,
// with 0 and 2 on the same long side. The corners run like a strip, not around the outline. A full
// turn is 4096 here, so an exact quarter turn left would be 3072.
TEST_F(Diagram, TheHalfWidthLiesJustShortOfAQuarterTurnLeft) {
  DiagramInput in = input(play({{{10, 10, 0, 0}}}));
  draw(in);
  ASSERT_EQ(rec.made.size(), 1u);
  // Heading 0 (up the field): p at 3069 points to -x.
  EXPECT_EQ(rec.made[0].corners[0], (std::array<std::int32_t, 2>{3, 0}));
  EXPECT_EQ(rec.made[0].corners[1], (std::array<std::int32_t, 2>{-3, 0}));
  EXPECT_EQ(rec.made[0].corners[2], (std::array<std::int32_t, 2>{3, 40}));
  EXPECT_EQ(rec.made[0].corners[3], (std::array<std::int32_t, 2>{-3, 40}));
}

TEST_F(Diagram, SegmentsFollowOnAndBlocksTakeTheRoutesHeading) {
  // Across, then a wedge continuing across.
  DiagramInput in = input(play({{{10, 10, 32, 0}, {15}}}));
  // The slot's spot is added to the play's: (16 - 8, -32 + 4) starts the route at (8, -28). Forty
  // units across lead to (48, -28), and the wedge, which carries no heading itself, goes 8 further
  // to (56, -28).
  in.spotx = 16;
  in.spoty = -32;
  in.spots[0] = spot(-8, 4);
  draw(in);
  ASSERT_EQ(rec.made.size(), 2u);
  const Point a = mid(rec.made[1].corners[0], rec.made[1].corners[1]);
  EXPECT_EQ(a.x, 8 + 40);
  EXPECT_EQ(a.y, -28);
  EXPECT_EQ(rec.made[1].corners[2], (std::array<std::int32_t, 2>{56, -28}));
}

// Some commands draw a second strip right after their main one, so it is entry 1 of the log. The
// bars slope, so both ends are compared; the two of command 46 are each other's mirror image
// across x.
TEST_F(Diagram, SecondBarsFollowTheirSegments) {
  struct Bar {
    Cmd command;
    double ax, ay, bx, by;  // the bar's two ends, start at (0, 0)
  };
  const Bar bars[] = {
      {{25, 0, 0, 0}, -16, 20, 16, 12},
      {{46, 0, 11, 0}, 0, 3, -48, -3},
      {{46, 0, 12, 0}, 0, 3, 48, -3},
      {{47, 0, 0, 0}, -4, 36, 4, 32},
  };
  for (const Bar& b : bars) {
    Recorder r;
    DiagramRecord rr{};
    PBOOK_drawdiagram(input(play({{b.command}})), -1, rr, r.factory());
    ASSERT_EQ(r.made.size(), 2u) << int(b.command[0]);
    const Point a = mid(r.made[1].corners[0], r.made[1].corners[1]), e = mid(r.made[1].corners[2], r.made[1].corners[3]);
    EXPECT_NEAR(a.x, b.ax, 0.51);
    EXPECT_NEAR(a.y, b.ay, 0.51);
    EXPECT_NEAR(e.x, b.bx, 0.51);
    EXPECT_NEAR(e.y, b.by, 0.51);
    EXPECT_NEAR(halfwidth(r.made[1]), 3, 0.6);
    PBOOK_cleardiagram(rr, r.factory());
  }
  // Command 46 with other zones has no bar.
  Recorder r;
  DiagramRecord rr{};
  // Zone 9 lies outside the pair 11 and 12 that gives this command its bar, so the main line stays
  // alone.
  PBOOK_drawdiagram(input(play({{{46, 0, 9, 0}}})), -1, rr, r.factory());
  EXPECT_EQ(r.made.size(), 1u);
  PBOOK_cleardiagram(rr, r.factory());
}

TEST_F(Diagram, AMoveShiftsThePointOnlyWithItsFlagAndMirrorsAcrossForAFlippedPlay) {
  // The move draws nothing itself, so the start of the short block after it shows where the point
  // went. With flag 2 slot 0 moves 4 x 4 = 16 units right; slot 1 has flag 0 and stays at its
  // spot, 100.
  DiagramInput in = input(play({{{56, 4, 32, 2}, {17}}, {{56, 4, 32, 0}, {17}}}));
  in.spots[1] = spot(100, 0);
  draw(in);
  ASSERT_EQ(rec.made.size(), 2u);
  EXPECT_NEAR(mid(rec.made[0].corners[0], rec.made[0].corners[1]).x, 16, 0.51);
  EXPECT_NEAR(mid(rec.made[1].corners[0], rec.made[1].corners[1]).x, 100, 0.51);
  PBOOK_cleardiagram(record, rec.factory());
  rec.made.clear();
  // Flipped offense: the mirrored command (id 56 is not changed by the
  // mirroring) moves the other way.
  in.offense = true;
  in.flipped = true;
  draw(in);
  ASSERT_GE(rec.made.size(), 1u);
  EXPECT_NEAR(mid(rec.made[0].corners[0], rec.made[0].corners[1]).x, -16, 0.51);
}

// The limit counts segments, not commands: in the second slot five steps and the main line of
// command 25 make six, and the bar would be the seventh.
TEST_F(Diagram, ASlotDrawsAtMostSixSegments) {
  // Seven route steps: the seventh is not drawn.
  std::vector<Cmd> seven(7, Cmd{10, 2, 0, 0});
  // Five steps and a bar command: its bar does not fit.
  std::vector<Cmd> barred(5, Cmd{10, 2, 0, 0});
  barred.push_back({25, 0, 0, 0});
  draw(input(play({seven, barred})));
  EXPECT_EQ(record[0].count, 6);
  EXPECT_EQ(record[1].count, 6);
  EXPECT_EQ(rec.made.size(), 12u);
}

// Draws the same input twice and compares corner by corner. Equality is exact, so the reversal
// must not bring in a rounding difference of its own.
TEST_F(Diagram, AReversedViewNegatesEveryCorner) {
  DiagramInput in = input(play({{{10, 10, 32, 0}, {25, 0, 0, 0}}}));
  in.spots[0] = spot(20, -10);
  draw(in);
  const std::vector<DiagramSegment> plain = rec.made;
  PBOOK_cleardiagram(record, rec.factory());
  rec.made.clear();
  in.reversed = true;
  draw(in);
  ASSERT_EQ(rec.made.size(), plain.size());
  // A step, a line and its bar: this keeps the loop from passing on an empty or shortened log.
  ASSERT_EQ(plain.size(), 3u);
  for (std::size_t i = 0; i < plain.size(); i++)
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(rec.made[i].corners[k][0], -plain[i].corners[k][0]);
      EXPECT_EQ(rec.made[i].corners[k][1], -plain[i].corners[k][1]);
    }
}

// Every slot a route step of its own length (slot s: 4 x (10 + s) units)
// at heading 32 x 16; the drawn length tells whose commands a slot got.
std::vector<std::vector<Cmd>> lengths() {
  std::vector<std::vector<Cmd>> s;
  // Slot 0 draws 40 units and slot 10 draws 80. Neighbours differ by 4 units, enough to tell them
  // apart after rounding, and all are above the 16-unit minimum.
  for (int i = 0; i < DIAG_SLOTS; i++) s.push_back({{10, static_cast<std::uint8_t>(10 + i), 16, 0}});
  return s;
}

// Per slot: whose commands it drew (by length) and the heading word's x
// sign (+1 right, -1 left).
struct Drawn {
  int from;
  int side;
};
// Needs a log with exactly one segment per slot, in slot order, as the plays from lengths() give;
// a shorter log would be read past its end. A length of 52 gives 52 / 4 - 10 = 3, so that slot
// drew the commands of slot 3.
std::array<Drawn, DIAG_SLOTS> drawn(const std::vector<DiagramSegment>& made) {
  std::array<Drawn, DIAG_SLOTS> out{};
  for (int s = 0; s < DIAG_SLOTS; s++) {
    const DiagramSegment& g = made[static_cast<std::size_t>(s)];
    const Point a = mid(g.corners[0], g.corners[1]), b = mid(g.corners[2], g.corners[3]);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    out[s] = {static_cast<int>(std::lround(len / 4)) - 10, b.x > a.x ? 1 : -1};
  }
  return out;
}

// A flip does two things: headings are mirrored in all slots, and some slots trade commands. The
// first two receivers are found through personnel, a position and a rank for each slot, so here 1
// and 3 trade. Slots 6 to 10 trade by number, 6 with 10 and 7 with 9, while 8 keeps its own.
TEST_F(Diagram, AFlippedOffenseMirrorsAndExchangesItsReceiversAndFlankers) {
  const Bytes p = play(lengths());
  DiagramInput in = input(p);
  in.offense = true;
  in.flipped = true;
  // Slot 3 is the first wide receiver, slot 1 the second.
  in.personnel[2 * 3] = 3;
  in.personnel[2 * 3 + 1] = 0;
  in.personnel[2 * 1] = 3;
  in.personnel[2 * 1 + 1] = 1;
  in.personnel[2 * 4] = 3;  // a third receiver stays
  in.personnel[2 * 4 + 1] = 2;
  draw(in);
  ASSERT_EQ(rec.made.size(), 11u);
  const auto d = drawn(rec.made);
  const int expect[DIAG_SLOTS] = {0, 3, 2, 1, 4, 5, 10, 9, 8, 7, 6};
  for (int s = 0; s < DIAG_SLOTS; s++) {
    EXPECT_EQ(d[s].from, expect[s]) << s;
    EXPECT_EQ(d[s].side, -1) << s;  // heading 512 mirrored to 3584
  }
}

TEST_F(Diagram, SpecialSetsAndDefensesAreNotFlippedLikeTheOffense) {
  const Bytes p = play(lengths());
  DiagramInput in = input(p);
  in.offense = true;
  in.flipped = true;
  // The receivers are set as in the exchange test, so it is the formation class alone that keeps
  // both slots and headings as packed.
  in.formationclass = 0x45;  // punt
  in.personnel[2 * 3] = 3;
  in.personnel[2 * 1] = 3;
  in.personnel[2 * 1 + 1] = 1;
  draw(in);
  auto d = drawn(rec.made);
  for (int s = 0; s < DIAG_SLOTS; s++) EXPECT_EQ(d[s].from, s);
  for (int s = 0; s < DIAG_SLOTS; s++) EXPECT_EQ(d[s].side, 1);
  PBOOK_cleardiagram(record, rec.factory());
  rec.made.clear();
  in.formationclass = 0;
  in.offense = false;  // the flip of the offense's play is not the defense's
  draw(in);
  d = drawn(rec.made);
  for (int s = 0; s < DIAG_SLOTS; s++) EXPECT_EQ(d[s].from, s);
}

// Which slots trade depends on the formation class. Class 0x11 pairs 1-9, 2-3, 4-7, 5-6 and 8-10;
// class 0x12 pairs 0-1 in place of 1-9. A slot without a partner still has its heading mirrored,
// while class 0x13 is left as it is.
TEST_F(Diagram, ADefenseSetMirroredExchangesThePairsOfItsFamily) {
  struct Family {
    std::uint8_t formationclass;
    std::array<int, DIAG_SLOTS> from;
    bool mirrored[DIAG_SLOTS];
  };
  const Family families[] = {
      {0x11, {0, 9, 3, 2, 7, 6, 5, 4, 10, 1, 8}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {0x12, {1, 0, 3, 2, 7, 6, 5, 4, 10, 9, 8}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {0x13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(int(f.formationclass));
    Recorder r;
    DiagramRecord rr{};
    const Bytes p = play(lengths());
    DiagramInput in = input(p);
    in.defenseflip = true;
    in.formationclass = f.formationclass;
    PBOOK_drawdiagram(in, -1, rr, r.factory());
    const auto d = drawn(r.made);
    for (int s = 0; s < DIAG_SLOTS; s++) {
      EXPECT_EQ(d[s].from, f.from[s]) << s;
      EXPECT_EQ(d[s].side, f.mirrored[s] ? -1 : 1) << s;
    }
    PBOOK_cleardiagram(rr, r.factory());
  }
}

// The two mirror functions cover different commands: both turn the heading of 10, only the first
// changes 27 and 47, and only the second changes 22, 25 and 43 to 46.
TEST(DiagramMirror, TheLineUpsMirrorRules) {
  struct Case {
    RouteCommand in, first, second;
  };
  // A heading h becomes 128 - h, so 32 gives 96, and 0 stays 0. In 47 the first and third
  // arguments become 7 minus themselves, 3 to 4 and 7 to 0. In 25 the argument 2 becomes 4, but 0
  // stays 0.
  const Case cases[] = {
      {{10, 5, 32, 0}, {10, 5, 96, 0}, {10, 5, 96, 0}},
      {{16, 5, 0, 0}, {16, 5, 0, 0}, {16, 5, 0, 0}},
      {{22, 5, 1, 0}, {22, 5, 1, 0}, {22, 5, 127, 0}},
      {{27, 0, 8, 10}, {27, 7, 10, 8}, {27, 0, 8, 10}},
      {{47, 3, 9, 7}, {47, 4, 9, 0}, {47, 3, 9, 7}},
      {{25, 2, 0, 0}, {25, 2, 0, 0}, {25, 4, 0, 0}},
      {{25, 0, 0, 0}, {25, 0, 0, 0}, {25, 0, 0, 0}},
      {{43, 0, 1, 0}, {43, 0, 1, 0}, {43, 0, 0, 0}},
      {{43, 0, 3, 0}, {43, 0, 3, 0}, {43, 0, 3, 0}},
      {{43, 0, 2, 0}, {43, 0, 2, 0}, {43, 0, 4, 0}},
      {{43, 0, 8, 0}, {43, 0, 8, 0}, {43, 0, 5, 0}},
      {{44, 2, 10, 0}, {44, 2, 10, 0}, {44, 4, 117, 0}},
      {{45, 1, 9, 0}, {45, 1, 9, 0}, {45, 5, 10, 0}},
      {{46, 1, 12, 0}, {46, 1, 12, 0}, {46, 5, 11, 0}},
      {{0x8A, 5, 0, 0}, {0x8A, 5, 0, 0}, {0x8A, 5, 0, 0}},
  };
  for (const Case& c : cases) {
    // Both functions change the command in place, so each gets its own copy of the input.
    RouteCommand a = c.in, b = c.in;
    PBOOK_mirrorcommand(a);
    PBOOK_mirrorcommand2(b);
    EXPECT_EQ(a, c.first) << int(c.in[0]);
    EXPECT_EQ(b, c.second) << int(c.in[0]);
  }
}

// Some positions fix the colour whatever the commands are: 5 stays navy with a 15 in its list, and
// 19 stays dark red with a 27. For others, such as 1, 2 and 4, the commands decide first and the
// position gives the colour when none of them counts.
TEST(DiagramColours, ByPositionThenByCommands) {
  SlotCommands none, cover, block, both;
  none.count = 1;
  none.commands[0] = {10, 0, 0, 0};
  cover.count = 2;
  cover.commands[0] = {10, 0, 0, 0};
  // The last mark is set here on purpose; the id has to be recognised with bit 7 on it.
  cover.commands[1] = {15 | 0x80, 0, 0, 0};
  block.count = 1;
  block.commands[0] = {27 | 0x80, 0, 0, 0};
  both.count = 2;
  both.commands[0] = {17, 0, 0, 0};
  both.commands[1] = {15, 0, 0, 0};
  struct Case {
    std::uint8_t position;
    const SlotCommands* commands;
    DiagramColour colour;
  };
  // 0x41 and 0x43 take the colours of 1 and 3, so bit 6 of the position does not count.
  const Case cases[] = {
      {0, &cover, DIAG_RED},      {12, &block, DIAG_RED},     {3, &none, DIAG_DARKRED},   {17, &none, DIAG_DARKRED},
      {18, &none, DIAG_DARKRED},  {19, &block, DIAG_DARKRED}, {20, &none, DIAG_DARKRED},  {5, &cover, DIAG_NAVY},
      {7, &none, DIAG_NAVY},      {9, &none, DIAG_NAVY},      {13, &none, DIAG_NAVY},     {16, &cover, DIAG_NAVY},
      {1, &cover, DIAG_DARKRED},  {2, &block, DIAG_NAVY},     {4, &both, DIAG_NAVY},      {1, &none, DIAG_BLUE},
      {2, &none, DIAG_BLUE},      {4, &none, DIAG_RED},       {21, &none, DIAG_RED},      {0x41, &none, DIAG_BLUE},
      {0x43, &none, DIAG_DARKRED}, {10, &cover, DIAG_DARKRED},
  };
  for (const Case& c : cases) EXPECT_EQ(PBOOK_assigncaption(c.position, *c.commands), c.colour) << int(c.position);
}

TEST_F(Diagram, TheSelectedSlotIsGreyAndTheOthersTakeTheirColour) {
  // Every slot draws one segment, so log index and slot agree. Slots 1 and 2 share position 5,
  // which leaves the selection as the only cause of their different colours.
  DiagramInput in = input(play({{{10, 4, 0, 0}}, {{10, 4, 0, 0}}, {{10, 4, 0, 0}}}));
  in.positions[0] = 0;
  in.positions[1] = 5;
  in.positions[2] = 5;
  draw(in, 2);
  EXPECT_EQ(rec.made[0].colour, DIAG_RED);
  EXPECT_EQ(rec.made[1].colour, DIAG_NAVY);
  EXPECT_EQ(rec.made[2].colour, DIAG_SELECTED);
}

TEST_F(Diagram, NothingIsDrawnWithoutAPackedPlay) {
  Bytes p = play(lengths());
  p[3] = 0;  // bit 15 of the play word clear
  draw(input(p));
  // With no bytes there is not even a head to read. The log is checked once, after both draws.
  draw(input(Bytes{}));
  EXPECT_TRUE(rec.made.empty());
}

// ---- unpacking ----

TEST(DiagramUnpack, CommandsAreReadWithTheirArgumentCounts) {
  const Bytes p = play({{{10, 1, 2, 3}, {17}, {16, 4, 5}}, {{56, 1, 2, 3}}});
  PlayCommands out;
  PBOOK_unpackscript(p, std::span<const std::uint8_t, DIAG_COMMANDIDS>(AI_argcounts, DIAG_COMMANDIDS), out);
  ASSERT_EQ(out[0].count, 3);
  EXPECT_EQ(out[0].commands[0], (RouteCommand{10, 1, 2, 3}));
  EXPECT_EQ(out[0].commands[1], (RouteCommand{17, 0, 0, 0}));
  EXPECT_EQ(out[0].commands[2], (RouteCommand{16 | 0x80, 4, 5, 0}));
  ASSERT_EQ(out[1].count, 1);
  EXPECT_EQ(out[1].commands[0], (RouteCommand{56 | 0x80, 1, 2, 3}));
  for (int s = 2; s < DIAG_SLOTS; s++) EXPECT_EQ(out[s].count, 1);
}

// Commands beyond the limit are dropped but still read, arguments included, up to the last mark.
// Slot 1 gets its own command 10 only because the reader has passed the 16 and its two 7s.
TEST(DiagramUnpack, AnEleventhCommandEndsItsSlotAndTheNextSlotReadsOn) {
  std::vector<Cmd> twelve(12, Cmd{17});
  twelve[11] = {16, 7, 7};
  const Bytes p = play({twelve, {{10, 9, 9, 9}}});
  PlayCommands out;
  PBOOK_unpackscript(p, std::span<const std::uint8_t, DIAG_COMMANDIDS>(AI_argcounts, DIAG_COMMANDIDS), out);
  EXPECT_EQ(out[0].count, DIAG_COMMANDS);
  EXPECT_EQ(out[1].count, 1);
  EXPECT_EQ(out[1].commands[0], (RouteCommand{0x8A, 9, 9, 9}));
}

TEST(DiagramUnpack, AnUnknownCommandOrACutScriptEndsTheUnpacking) {
  Bytes p = play({{{10, 1, 2, 3}, {17}}, {{17}}});
  // The head is 9 bytes and the first command takes 4, its id and three arguments, so the second
  // id is at offset 13.
  p[9 + 4] = 70;  // slot 0's second command
  PlayCommands out;
  const auto counts = std::span<const std::uint8_t, DIAG_COMMANDIDS>(AI_argcounts, DIAG_COMMANDIDS);
  PBOOK_unpackscript(p, counts, out);
  EXPECT_EQ(out[0].count, 1);
  // Slot 1's bytes are intact, but an unknown id has no known length, so nothing after it can be
  // located.
  for (int s = 1; s < DIAG_SLOTS; s++) EXPECT_EQ(out[s].count, 0);
  p[9 + 4] = 0xFF;  // id 127 with the last bit
  PBOOK_unpackscript(p, counts, out);
  EXPECT_EQ(out[0].count, 1);
  EXPECT_EQ(out[1].count, 0);
  // Cut inside slot 0's first command's arguments.
  const Bytes cut(p.begin(), p.begin() + 11);
  PBOOK_unpackscript(cut, counts, out);
  for (int s = 0; s < DIAG_SLOTS; s++) EXPECT_EQ(out[s].count, 0);
}

TEST(DiagramUnpack, ArgumentsPastThreeAreSkippedNotKept) {
  std::array<std::uint8_t, DIAG_COMMANDIDS> counts{};
  counts[5] = 4;
  counts[10] = 3;
  // Command 5 has four arguments in this table; the fourth, 4, must be stepped over or it would be
  // taken for the next id. The closing 0x80 is slot 1's idle command, and the script ends there.
  Bytes p = {0, 0, 0, 0x80, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 0x8A, 7, 8, 9, 0x80};
  PlayCommands out;
  PBOOK_unpackscript(p, counts, out);
  ASSERT_EQ(out[0].count, 2);
  EXPECT_EQ(out[0].commands[0], (RouteCommand{5, 1, 2, 3}));
  EXPECT_EQ(out[0].commands[1], (RouteCommand{0x8A, 7, 8, 9}));
  EXPECT_EQ(out[1].count, 1);
}

// ---- the match's diagrams ----

Bytes shownplay;
// A plain function, since the source is set by name without any user data. It resets the whole
// input first, so nothing carries over from an earlier call.
bool source(int team, DiagramInput& in) {
  in = DiagramInput{};
  in.play = shownplay;
  in.spots[0] = spot(team * 10, 0);
  return true;
}

TEST(DiagramShow, ShowBuildsOnceHideRemovesAndExitFrees) {
  Recorder r;
  const DiagramFactory f = r.factory();
  PBOOK_setdiagramfactory(&f);
  PBOOK_setdiagramsource(source);
  // Four segments per diagram: a step and a short block in slot 0, a line and its bar in slot 1.
  shownplay = play({{{10, 4, 0, 0}, {17}}, {{25, 0, 0, 0}}});
  PBOOK_diagraminit();
  PBOOK_showdiagram(1, -1);
  EXPECT_EQ(PBOOK_diagramshown(1), 1);
  EXPECT_EQ(PBOOK_diagramshown(0), 0);
  EXPECT_EQ(r.made.size(), 4u);
  PBOOK_showdiagram(1, -1);  // already shown: nothing more
  EXPECT_EQ(r.made.size(), 4u);
  PBOOK_showdiagram(0, -1);
  EXPECT_EQ(r.made.size(), 8u);
  ASSERT_NE(PBOOK_diagram(0), nullptr);
  EXPECT_EQ((*PBOOK_diagram(0))[0].count, 2);
  EXPECT_EQ((*PBOOK_diagram(1))[1].count, 2);
  EXPECT_EQ(PBOOK_diagram(2), nullptr);
  PBOOK_hidediagram(1);
  EXPECT_EQ(r.destroyed, 4);
  EXPECT_EQ(PBOOK_diagramshown(1), 0);
  // Hiding a diagram that is not shown removes nothing, so no handle is given back twice.
  PBOOK_hidediagram(1);
  EXPECT_EQ(r.destroyed, 4);
  // Team 0 was still shown, so the exit has to remove its four segments: 4 + 4 = 8.
  PBOOK_diagramexit();
  EXPECT_EQ(r.destroyed, 8);
  EXPECT_EQ(PBOOK_diagram(0), nullptr);
  PBOOK_showdiagram(1, -1);  // after the match: nothing
  EXPECT_EQ(r.made.size(), 8u);
  // The recorder is a local of this test, so the factory that refers to it must be withdrawn
  // before it goes out of scope.
  PBOOK_setdiagramfactory(nullptr);
  PBOOK_setdiagramsource(nullptr);
}

}  // namespace
