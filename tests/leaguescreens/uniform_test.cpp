// The team uniform screen's model: channel wrap and rounding, the colour
// bar's edges, the part list by style, what painting a part touches, and
// storing the palettes with flag 0x04.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "league/cteam.h"
#include "leaguescreens/uniform.h"

namespace {

// A model palette of grey ramps (every region's entries graded), and two
// base palettes of flat colours that differ from it and from each other.
FloatPalette uniformtestmodel() {
  // Each run of eight entries climbs from 1/9 to 8/9, so no entry is fully black or fully white.
  FloatPalette p{};
  for (int i = 0; i < 256; i++) {
    const float g = static_cast<float>(i % 8 + 1) / 9.0f;
    p[static_cast<std::size_t>(i)] = FloatColour{FLOAT_RGB, {g, g, g}};
  }
  return p;
}
FloatPalette uniformtestflat(float r, float g, float b) {
  FloatPalette p{};
  p.fill(FloatColour{FLOAT_RGB, {r, g, b}});
  return p;
}

// Compares exactly, without a tolerance, because it is used for entries that must not have been
// touched or that were copied from one another.
bool uniformtestsame(const FloatColour& a, const FloatColour& b) {
  return a.kind == b.kind && a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2];
}

// The palette entries a part's regions cover.
std::set<int> uniformtestentries(int part) {
  std::set<int> s;
  for (std::int8_t r : UNIFORM_parts[static_cast<std::size_t>(part)].regions) {
    // A part's region list ends at its first negative index; the others are positions in
    // UNIFORM_regions.
    if (r < 0) break;
    const UniformRegion& g = UNIFORM_regions[static_cast<std::size_t>(r)];
    for (int i = 0; i < g.count; i++) s.insert(g.first + i);
  }
  return s;
}

class Uniform : public ::testing::Test {
 protected:
  void SetUp() override {
    CTEAM_defaultteam(team);
    // The home base is red and the away base blue, so a colour taken from the wrong side shows at
    // once; the reset test relies on this order.
    UNIFORM_begin(e, team, uniformtestflat(0.8f, 0.1f, 0.1f), uniformtestflat(0.1f, 0.1f, 0.8f), uniformtestmodel());
  }
  CustomTeam team;
  UniformEdit e;
};

TEST(UniformValues, ChannelsWrapAndRound) {
  const struct {
    int in, out;
  } wraps[] = {{-1, 255}, {256, 0}, {0, 0}, {255, 255}, {128, 128}};
  for (const auto& w : wraps) EXPECT_EQ(UNIFORM_wrap(w.in), w.out) << w.in;
  // Values are scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so 128. Anything
  // above 1 is held at 255.
  const struct {
    float f;
    int v;
  } rounds[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {127.4f / 255.0f, 127}, {127.6f / 255.0f, 128}, {2.0f, 255}};
  for (const auto& r : rounds) EXPECT_EQ(UNIFORM_channel(r.f), r.v) << r.f;
  // Each byte has to survive the way to float and back, or stored colours would drift a little
  // with every visit to the screen.
  for (int v = 0; v < 256; v++) EXPECT_EQ(UNIFORM_channel(static_cast<float>(v) * (1.0f / 255.0f)), v);
}

TEST(UniformValues, TheTablesHoldEveryEntryOnce) {
  // insert reports false for an entry already seen, so two overlapping regions fail here with the
  // entry's number.
  std::set<int> seen;
  for (const UniformRegion& r : UNIFORM_regions)
    for (int i = 0; i < r.count; i++) EXPECT_TRUE(seen.insert(r.first + i).second) << r.first + i;
  EXPECT_EQ(seen.size(), 255u);  // entries 1-255
  EXPECT_STREQ(UNIFORM_parts[0].label, "JERSEY");
  EXPECT_STREQ(UNIFORM_parts[16].label, "HELMET");
  // The entry after the 17 parts has a null label. Style 0 offers parts 0 to 15, and style 1 adds
  // the helmet, part 16.
  EXPECT_EQ(UNIFORM_parts[17].label, nullptr);
  EXPECT_EQ(UNIFORM_partcount(0), 16);
  EXPECT_EQ(UNIFORM_partcount(1), 17);
}

TEST_F(Uniform, StepsOnAChannelWrap) {
  e.channels = {255, 0, 7};
  UNIFORM_step(e, 0, +1);
  UNIFORM_step(e, 1, -1);
  UNIFORM_step(e, 2, +1);
  EXPECT_EQ(e.channels, (std::array<int, 3>{0, 255, 8}));
}

TEST_F(Uniform, TheColourBarPicksOnlyInsideItsFirstRowAndColumn) {
  const int w = 300, h = 4;  // wider than a byte
  std::vector<std::uint32_t> bar(static_cast<std::size_t>(w * h));
  // Every pixel carries its own position, x in red and y in green, so the channels picked tell
  // which pixel was read. At x = 270 the value overflows red's byte, and 270 & 0xFF = 14 is
  // expected.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) bar[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint32_t>(x << 16 | y << 8 | 0x42);
  e.channels = {1, 2, 3};
  // Positions are given on the screen, with the bar's corner at UNIFORM_BARX, UNIFORM_BARY. Inside
  // the bar x must lie in 1 to w - 1 and y in 1 to h - 1; a miss returns false and leaves the
  // channels alone.
  EXPECT_FALSE(UNIFORM_pickbar(e, UNIFORM_BARX, UNIFORM_BARY + 2, w, h, bar));      // column 0
  EXPECT_FALSE(UNIFORM_pickbar(e, UNIFORM_BARX + 5, UNIFORM_BARY, w, h, bar));      // row 0
  EXPECT_FALSE(UNIFORM_pickbar(e, UNIFORM_BARX + w, UNIFORM_BARY + 1, w, h, bar));  // past the end
  EXPECT_FALSE(UNIFORM_pickbar(e, UNIFORM_BARX + 5, UNIFORM_BARY + h, w, h, bar));
  EXPECT_EQ(e.channels, (std::array<int, 3>{1, 2, 3}));
  EXPECT_TRUE(UNIFORM_pickbar(e, UNIFORM_BARX + 1, UNIFORM_BARY + 1, w, h, bar));
  EXPECT_EQ(e.channels, (std::array<int, 3>{1, 1, 0x42}));
  EXPECT_TRUE(UNIFORM_pickbar(e, UNIFORM_BARX + 270, UNIFORM_BARY + 3, w, h, bar));
  EXPECT_EQ(e.channels, (std::array<int, 3>{270 & 0xFF, 3, 0x42}));
  // A bar whose picture is shorter than its size picks nothing past it.
  EXPECT_FALSE(UNIFORM_pickbar(e, UNIFORM_BARX + 5, UNIFORM_BARY + 3, w, h, std::span(bar).first(10)));
}

TEST_F(Uniform, CustomSelectsTheHelmetAndRegularFromTheHelmetTheJersey) {
  UNIFORM_setpart(e, 3);
  UNIFORM_setstyle(e, team, 1);
  EXPECT_EQ(e.part, UNIFORM_HELMET);
  EXPECT_TRUE(team.flags & CTEAM_ALTUNIFORM);
  // Changing the style also has to refresh the current colour, or the editor would show the helmet
  // with the colour of part 3.
  EXPECT_TRUE(uniformtestsame(e.current, UNIFORM_partcolour(e, UNIFORM_HELMET)));
  UNIFORM_setstyle(e, team, 0);
  EXPECT_EQ(e.part, 0);
  EXPECT_FALSE(team.flags & CTEAM_ALTUNIFORM);
  // From another part REGULAR keeps it.
  UNIFORM_setstyle(e, team, 1);
  UNIFORM_setpart(e, 5);
  UNIFORM_setstyle(e, team, 0);
  EXPECT_EQ(e.part, 5);
  // The helmet is not offered with REGULAR.
  UNIFORM_setpart(e, UNIFORM_HELMET);
  // The request is refused outright: part 5 stays selected rather than falling back to the jersey.
  EXPECT_EQ(e.part, 5);
}

TEST_F(Uniform, PaintingAPartChangesOnlyItsRegions) {
  for (int part : {0, 14, 16}) {
    SCOPED_TRACE(part);
    e.side = part == 14 ? 1 : 0;
    // UNIFORM_apply edits the palettes in place and the rounds build on one another, so fresh
    // copies are taken in each round.
    const FloatPalette home = e.home, away = e.away;
    e.part = part;
    e.channels = {10, 200, 30};
    UNIFORM_apply(e);
    const std::set<int> mine = uniformtestentries(part);
    const FloatPalette& edited = e.side ? e.away : e.home;
    const FloatPalette& before = e.side ? away : home;
    const FloatPalette& other = e.side ? e.home : e.away;
    const FloatPalette& otherbefore = e.side ? home : away;
    int changed = 0;
    for (int i = 0; i < 256; i++) {
      const bool same = uniformtestsame(edited[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]);
      if (!mine.count(i)) {
        EXPECT_TRUE(same) << i;
      }
      changed += same ? 0 : 1;
      EXPECT_TRUE(uniformtestsame(other[static_cast<std::size_t>(i)], otherbefore[static_cast<std::size_t>(i)])) << i;
    }
    // Guards against a paint that does nothing, which would pass all the checks for untouched
    // entries. It asks for one changed entry, since a repainted one may happen to keep its colour.
    EXPECT_GT(changed, 0);
    // The region's mid-tone took the new colour.
    const FloatColour c = UNIFORM_partcolour(e, part);
    EXPECT_EQ(UNIFORM_channel(c.v[0]), 10);
    EXPECT_EQ(UNIFORM_channel(c.v[1]), 200);
    EXPECT_EQ(UNIFORM_channel(c.v[2]), 30);
  }
}

TEST_F(Uniform, ResetTakesTheBaseTeamsColour) {
  // Side 1 is the away palette, whose base in SetUp is the flat (0.1, 0.1, 0.8). The part is first
  // painted black, so the channels can match only if the reset restored that base; blue comes back
  // as 0.8 x 255 = 204.
  e.side = 1;
  e.part = 1;
  e.channels = {0, 0, 0};
  UNIFORM_apply(e);
  UNIFORM_reset(e);
  EXPECT_EQ(e.channels, (std::array<int, 3>{UNIFORM_channel(0.1f), UNIFORM_channel(0.1f), UNIFORM_channel(0.8f)}));
}

TEST(UniformStore, LeavingAtOnceStoresTheBasePalettesAndTheNextVisitStartsFromThem) {
  CustomTeam team;
  CTEAM_defaultteam(team);
  // This flag makes UNIFORM_begin start from the base palettes passed to it. UNIFORM_store clears
  // it, and from then on the team's own palettes count.
  ASSERT_TRUE(team.flags & CTEAM_BASEUNIFORM);
  const FloatPalette model = uniformtestmodel();
  UniformEdit e;
  UNIFORM_begin(e, team, uniformtestflat(0.8f, 0.2f, 0.2f), uniformtestflat(0.2f, 0.2f, 0.8f), model);
  UNIFORM_store(e, team);
  EXPECT_FALSE(team.flags & CTEAM_BASEUNIFORM);
  CustomPalette home, away;
  // The team keeps bytes and the editor floats, so the edited palettes are converted before they
  // are compared.
  UNIFORM_tobytes(e.home, home);
  UNIFORM_tobytes(e.away, away);
  EXPECT_EQ(team.look.home, home);
  EXPECT_EQ(team.look.away, away);

  // The second visit, with other base palettes, starts from the team's blocks.
  UniformEdit again;
  // Pure green appears in neither of the first bases, so it would stand out if the second visit
  // still took the palettes passed in.
  UNIFORM_begin(again, team, uniformtestflat(0.0f, 1.0f, 0.0f), uniformtestflat(0.0f, 1.0f, 0.0f), model);
  CustomPalette home2, away2;
  UNIFORM_tobytes(again.home, home2);
  UNIFORM_tobytes(again.away, away2);
  EXPECT_EQ(home2, home);
  EXPECT_EQ(away2, away);
}

TEST(UniformStore, FifteenBitAndByteColours) {
  std::array<std::uint16_t, 256> p15{};
  // Five bits a channel, red on top: a full field of 31 has to become exactly 1.0 and an empty one
  // exactly 0.
  p15[1] = 0x7C00;
  p15[2] = 0x03E0;
  p15[3] = 0x001F;
  FloatPalette f;
  UNIFORM_from15(p15, f);
  EXPECT_EQ(f[1].v[0], 1.0f);
  EXPECT_EQ(f[2].v[1], 1.0f);
  EXPECT_EQ(f[3].v[2], 1.0f);
  EXPECT_EQ(f[3].v[0], 0.0f);
  CustomPalette words{};
  // The top byte must come back as FF together with the three colour bytes.
  words[7] = 0xFF123456;
  UNIFORM_tofloat(words, f);
  CustomPalette back;
  UNIFORM_tobytes(f, back);
  EXPECT_EQ(back[7], 0xFF123456u);
}

}  // namespace
