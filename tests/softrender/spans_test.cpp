// Span routine selection and the span fillers on small pages.
#include "softrender/flatfill.h"
#include "tests/softrender/core_fixture.h"

namespace {

using srtest::Canvas;

// Checks how span routines are selected and then what the fillers write. The table is indexed by
// mode, feature mask and routine kind, and its slots point into four descriptor lists; tests
// compare slots by their index in those lists. The filler tests prepare the global spanparams and
// a SpanWork, then run a single routine over one row. Parameters must be in place before the
// routine runs, since it takes its steps, masks and shade row from them.
class SpanTable : public srtest::CoreTest {};

// The index of a descriptor in its list.
int st_index(const SpanDescriptor* head, const SpanDescriptor* d) {
  int i = 0;
  for (const SpanDescriptor* p = head; p; p = p->next, i++)
    if (p == d) return i;
  // A null slot also gives -1, so a snapshot records empty slots as well.
  return -1;
}

using StTable = std::vector<int>;
// Flattens the table into list positions, by mode, then mask, then kind, so that two tables can be
// compared as plain vectors.
StTable st_snapshot() {
  StTable t;
  for (int m = 0; m < SPAN_MODES; m++)
    for (int f = 0; f < 16; f++)
      for (int k = 0; k < 4; k++) t.push_back(st_index(spanlists[k], spantable[m][f][k]));
  return t;
}

TEST_F(SpanTable, TheListsHoldTheirMembers) {
  const int counts[4] = {1, 8, 34, 1};
  for (int k = 0; k < 4; k++) {
    int n = 0;
    for (const SpanDescriptor* d = spanlists[k]; d; d = d->next) {
      n++;
      EXPECT_NE(d->entry, nullptr);
      EXPECT_EQ(d->levelmask, 15u);
      EXPECT_EQ(d->levelthreshold, k == 0 || k == 3 ? 15u : 1u);
      // These are the mask bits a routine accepts without requiring them. A filler that requires 8
      // allows 12, so it serves masks 8 and 12 alike; the single routines of lists 0 and 3 accept
      // all four bits.
      const std::uint32_t extra = k == 1 ? 3 : k == 2 ? 4 : 15;
      EXPECT_EQ(d->allowed, d->required + extra);
      EXPECT_EQ(d->patches.count == 0, k != 2);
    }
    EXPECT_EQ(n, counts[k]) << k;
  }
}

TEST_F(SpanTable, EveryProcessorLevelChoosesTheSameTable) {
  // Each processor gets its own level bit, and the four add up to the level mask of 15 that every
  // descriptor carries.
  struct {
    int family;
    bool mmx;
    std::uint32_t level;
  } const levels[] = {{5, false, 1}, {5, true, 2}, {6, false, 4}, {6, true, 8}};
  StTable first;
  for (const auto& l : levels) {
    const CpuProbe probe = srtest::probefor(l.family, l.mmx);
    RASM_setprobe(&probe);
    // The table is built from the processor level, so the probe has to be set first.
    SRAST_initspans();
    EXPECT_EQ(rasterlevel, l.level);
    const StTable t = st_snapshot();
    // The first level's table becomes the reference for the other three.
    if (first.empty()) first = t;
    EXPECT_EQ(t, first) << "level " << l.level;
    RASM_setprobe(nullptr);
  }
  // Twice gives the same table.
  SRAST_initspans();
  const StTable a = st_snapshot();
  SRAST_initspans();
  EXPECT_EQ(st_snapshot(), a);
}

TEST_F(SpanTable, TheTableComesOutByTheFeatureBits) {
  for (int m = 0; m < SPAN_MODES; m++)
    for (std::uint32_t f = 0; f < 16; f++) {
      EXPECT_EQ(spantable[m][f][0], spanlists[0]);
      EXPECT_EQ(spantable[m][f][3], spanlists[3]);
      // Row steppers by bits 2 and 3; a set of four for mode 3.
      EXPECT_EQ(st_index(spanlists[1], spantable[m][f][1]), static_cast<int>((f >> 2) + (m == 3 ? 4 : 0)))
          << m << " " << f;
      const SpanDescriptor* fill = spantable[m][f][2];
      if (m < 4) {
        ASSERT_NE(fill, nullptr);
        // Bit 2 does not affect the choice of filler: masks 3 and 7 both lead to the one that
        // requires 3.
        EXPECT_EQ(fill->required, f & 11u);
      } else if ((f & 8) && !(f & 2)) {
        ASSERT_NE(fill, nullptr);
        // Only masks 8, 9, 12 and 13 get here. Bit 2 drops out again, so 12 uses filler 8 and 13
        // uses filler 9.
        EXPECT_EQ(fill->required, f & 9u);
      } else {
        EXPECT_EQ(fill, nullptr) << f;
      }
    }
  // Mask 0's row stepper allows bit 0 and costs 4 more, and is chosen.
  const SpanDescriptor* s0 = SRAST_findspan(spanlists[1], 0, 1);
  ASSERT_NE(s0, nullptr);
  EXPECT_EQ(s0->required, 0u);
  EXPECT_EQ(s0->allowed & 1, 1u);
  // Mode 4: masks 8 and 9 get the two additive fillers, 0 none.
  EXPECT_EQ(SRAST_findspan(spanlists[2], 8, 16)->required, 8u);
  EXPECT_EQ(SRAST_findspan(spanlists[2], 9, 16)->required, 9u);
  EXPECT_EQ(SRAST_findspan(spanlists[2], 0, 16), nullptr);
}

TEST_F(SpanTable, PatchingPutsTheRoutineInTheSlotAndCopiesOnlyItsValues) {
  // Starting from cleared parameters, a field that patching leaves alone still reads 0 at the end.
  spanparams = SpanParams{};
  spansource = SpanParams{};
  spansource.dudxfrac = 0x1234;
  spansource.key = 77;
  spansource.mask[0] = 0xF8;
  SpanSlot slot;
  slot.descriptor = spantable[0][2][2];  // the keyed 8-bit filler
  ASSERT_TRUE(RASM_patchspan(slot));
  EXPECT_EQ(slot.routine, slot.descriptor->entry);
  EXPECT_EQ(spanparams.dudxfrac, 0x1234u);
  EXPECT_EQ(spanparams.key, 77);
  EXPECT_EQ(spanparams.mask[0], 0u);  // not one of its values
  SpanSlot none;
  // A slot without a descriptor is refused and its routine stays null.
  EXPECT_FALSE(RASM_patchspan(none));
  EXPECT_EQ(none.routine, nullptr);
}

// ---- the fillers on one row ----

class SpanFill : public srtest::CoreTest {
 protected:
  std::vector<std::uint8_t> texels = std::vector<std::uint8_t>(65536);
  SpanWork w;
  void SetUp() override {
    srtest::CoreTest::SetUp();
    // Each texel holds its own column number, so a drawn pixel tells which u was read.
    for (int v = 0; v < 256; v++)
      for (int u = 0; u < 256; u++) texels[static_cast<std::size_t>(v * 256 + u)] = static_cast<std::uint8_t>(u);
    spanparams = SpanParams{};
    spanparams.dudxint = 1;  // one texel per pixel
    w.texels = texels.data();
  }
  // Draws one row of count pixels starting at texel column u of row 0. The combination of mode and
  // mask must have a filler, or the test stops before the call.
  void run(int mode, std::uint32_t mask, std::uint8_t* dst, int count, int u) {
    w.dst = dst;
    w.count = count;
    w.texel = static_cast<std::uint16_t>(u);
    SpanRoutine f = SRAST_spanfiller(mode, mask);
    ASSERT_NE(f, nullptr);
    f(w);
  }
};

TEST_F(SpanFill, AKeyedHoleKeepsTheTexelsRightOfItInPlace) {
  texels[12] = 0;  // the key
  std::vector<std::uint8_t> plain(16, 0xEE), keyed(16, 0xEE);
  run(0, 0, plain.data(), 10, 8);
  // Pixel i reads texel 8 + i, so the hole falls at i = 4. The pixels after it must not shift, and
  // the last one is 8 + 9 = 17.
  run(0, 2, keyed.data(), 10, 8);
  for (int i = 0; i < 10; i++) {
    if (i == 4) {
      EXPECT_EQ(keyed[4], 0xEE);
    } else {
      EXPECT_EQ(keyed[static_cast<std::size_t>(i)], plain[static_cast<std::size_t>(i)]) << i;
    }
  }
  EXPECT_EQ(keyed[9], 17);
}

TEST_F(SpanFill, EightPixelsAtThreeModFourDrawOneAWordAndThree) {
  alignas(4) std::uint8_t row[16];
  std::memset(row, 0xEE, sizeof row);
  // One pixel reaches the four-byte boundary, one word covers four more and three remain: 1 + 4 +
  // 3 = 8.
  const SrastSpanPlan plan = SRAST_spanplan8(reinterpret_cast<std::uintptr_t>(row + 3), 8);
  EXPECT_EQ(plan.head, 1);
  EXPECT_EQ(plan.words, 1);
  EXPECT_EQ(plan.tail, 3);
  run(0, 0, row + 3, 8, 40);
  for (int i = 0; i < 8; i++) EXPECT_EQ(row[3 + i], 40 + i);
  EXPECT_EQ(row[2], 0xEE);
  EXPECT_EQ(row[11], 0xEE);
}

TEST_F(SpanFill, AHalfTexelBackwardStepWrapsFrom0To255) {
  // An integer part of 0xFF is -1 and the fraction adds a half, so u moves by -0.5 per pixel.
  spanparams.dudxint = 0xFF;
  spanparams.dudxfrac = 0x80000000u;
  std::uint8_t row[8];
  run(0, 2, row, 8, 10);  // keyed: texel 0 would be skipped; u runs 10, 9.5, 9, ...
  const std::uint8_t want[8] = {10, 9, 9, 8, 8, 7, 7, 6};
  for (int i = 0; i < 8; i++) EXPECT_EQ(row[i], want[i]) << i;
  std::uint8_t wrap[5];
  run(0, 0, wrap, 5, 1);
  // u runs 1, 0.5, 0, -0.5, -1; rounded down and kept to eight bits, the last two both read column
  // 255.
  const std::uint8_t want2[5] = {1, 0, 0, 255, 255};
  for (int i = 0; i < 5; i++) EXPECT_EQ(wrap[i], want2[i]) << i;
}

TEST_F(SpanFill, AdditiveLightSaturatesEachChannel) {
  // The masks keep the top five, six and five bits of the channels. The first is shifted right by
  // 3 and the others left by 3 and 8, which makes a 5-6-5 pixel.
  spanparams.mask[0] = 0xF8;
  spanparams.mask[1] = 0xFC;
  spanparams.mask[2] = 0xF8;
  spanparams.shift[0] = 3;
  spanparams.shift[1] = 3;
  spanparams.shift[2] = 8;
  // With no step, both pixels read texel 0, the one each case sets.
  spanparams.dudxint = 0;
  struct {
    std::uint8_t texel;
    std::uint16_t before, after;
  } const cases[] = {
      {0xF0, 1 | 2 << 5 | 1 << 11, 0},                 // -16 on channel values 8: 0
      {0x10, 0xFFFF ^ (1 | 1 << 5 | 1 << 11), 0xFFFF},  // +16 on 248 (green 248 too): 255
  };
  // Texels count as signed light. 0xF0 is -16, and 8 - 16 is held at 0. In the second case the
  // five-bit channels stand at 30 * 8 = 240 and green at 62 * 4 = 248, so adding 16 passes 255 and
  // is held there.
  for (const auto& c : cases) {
    texels[0] = c.texel;
    std::uint16_t px[2] = {c.before, c.before};
    run(4, 8, reinterpret_cast<std::uint8_t*>(px), 2, 0);
    EXPECT_EQ(px[0], c.after) << int{c.texel};
  }
}

TEST_F(SpanFill, DitheringAlternatesByAddressAndRow) {
  std::vector<std::uint8_t> shade(256 * 3);
  for (int t = 0; t < 256; t++) {
    shade[static_cast<std::size_t>(3 * t)] = 1;
    shade[static_cast<std::size_t>(3 * t + 1)] = 2;
    shade[static_cast<std::size_t>(3 * t + 2)] = 3;
  }
  spanparams.shaderow = shade.data();
  // The alignment makes a pixel's index and its address agree in parity, which the expected
  // pattern depends on.
  alignas(4) std::uint8_t rows[2][12];
  for (int r = 0; r < 2; r++) {
    w.row = r;
    run(2, 1, rows[r], 12, 0);
    // This overwrites pixel 0 of the dithered row, so the pattern check starts at 1. Row 0 then
    // runs 3, 2, 3 and row 1 runs 2, 3, 2.
    run(2, 0, rows[r], 1, 0);  // the plain twin writes byte 0
  }
  EXPECT_EQ(rows[0][0], 1);
  for (int r = 0; r < 2; r++)
    for (int i = 1; i < 12; i++) EXPECT_EQ(rows[r][i], 2 + ((i + r) & 1)) << r << " " << i;
}

TEST_F(SpanFill, AClippedStartAtMinus5DrawsFromColumn0WithUAdvanced) {
  const std::uint16_t page = srtest::addpage8([](int u, int) { return u; });
  Canvas cv(32, 16, 8);
  cv.bind();
  // u = x + 10 over the triangle, its left edge at x = -5.
  tri(srtest::vtx(-5, 0, 5, 0), srtest::vtx(25, 0, 35, 0), srtest::vtx(-5, 16, 5, 16), page, 0, 0);
  // Bit 2 is set once the left edge has been clipped.
  EXPECT_EQ(rasterflags & 4, 4);
  // The edge starts at u = 5, and five skipped columns bring it to 10 at column 0. Without that
  // advance the column would show 5.
  for (int y = 0; y < 8; y++) EXPECT_EQ(cv.at(0, y), 10u) << y;
  EXPECT_EQ(cv.at(3, 1), 13u);
  EXPECT_TRUE(cv.guardintact());
}

}  // namespace
