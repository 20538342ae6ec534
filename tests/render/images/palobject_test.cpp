/*
 * Checks palette objects, which are reached by integer id and counted by reference, and the float
 * colour records that convert between RGB and HLS. The palette tests run on the heap fixture,
 * which sets up the id table beforehand and verifies the heap afterwards. They write entries
 * through a colour table, apply one operation and compare the raw bytes, which run blue, green,
 * red, alpha. The float tests need no heap and work on plain records, whose kind field says how
 * the three values are to be read.
 */
#include "render/images/palobject.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "image_fixture.h"

namespace {

using PaletteObjects = GameHeapTest;

// A table of four-byte colours (blue, green, red, alpha) in ARGB masks.
ColourTable argb(const std::vector<std::uint8_t>& bytes) {
  // The entry count is the byte length over four, so eight bytes give two colours and a trailing
  // part of a colour would not be counted.
  return ColourTable{0xFF0000, 0xFF00, 0xFF, 0xFF000000, static_cast<std::uint32_t>(bytes.size() / 4), 32, bytes};
}

// Gives an empty vector for an id that has no palette, so a comparison with expected bytes fails
// instead of reading through null.
std::vector<std::uint8_t> entries(std::int32_t id) {
  const ColourTable* t = PIXF_getpalette(id);
  return t ? std::vector<std::uint8_t>(t->entries.begin(), t->entries.end()) : std::vector<std::uint8_t>{};
}

TEST_F(PaletteObjects, ReferencesKeepAPaletteAliveAndFreedIdsAreReused) {
  const std::int32_t a = PIXF_createpalette(4);
  const std::int32_t b = PIXF_createpalette(16);
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  EXPECT_EQ(entries(a), std::vector<std::uint8_t>(16, 0));
  EXPECT_EQ(PIXF_addpaletteref(a), a);
  // Creation holds one reference and PIXF_addpaletteref a second, so it takes two releases to free
  // the palette. A third finds nothing and returns 0.
  EXPECT_EQ(PIXF_releasepalette(a), 1);
  EXPECT_NE(PIXF_getpalette(a), nullptr) << "one reference is left";
  EXPECT_EQ(PIXF_releasepalette(a), 1);
  EXPECT_EQ(PIXF_getpalette(a), nullptr);
  EXPECT_EQ(PIXF_releasepalette(a), 0);
  EXPECT_EQ(PIXF_addpaletteref(a), -1);
  // Id 1 is still in use, so the new palette must take the hole at 0 rather than id 2.
  EXPECT_EQ(PIXF_createpalette(8), a) << "the lowest free id";
  EXPECT_EQ(PIXF_releasepalette(-1), 0);
}

TEST_F(PaletteObjects, TheTableGrowsPastItsFirstThousandIds) {
  std::vector<std::int32_t> ids;
  // None is released inside the loop, so 1030 palettes are alive together and their ids must run
  // from 0 to 1029 without a gap.
  for (int i = 0; i < 1030; i++) ids.push_back(PIXF_createpalette(1));
  EXPECT_EQ(ids.back(), 1029);
  for (std::int32_t id : ids) EXPECT_EQ(PIXF_releasepalette(id), 1);
}

TEST_F(PaletteObjects, CreationFailsCleanlyWithoutATable) {
  PIXF_freepalettes();
  EXPECT_EQ(PIXF_createpalette(4), -1);
  EXPECT_EQ(PIXF_createpalette(PIXF_MAXENTRIES + 1), -1);
  // The table has to be back before the next checks, so that their -1 comes from the bad argument
  // and not from the absent table.
  PIXF_initpalettes();
  EXPECT_EQ(PIXF_palettefromformat(nullptr), -1);
  const std::vector<std::uint8_t> shortbytes(3);
  // Two 16-bit entries need four bytes and the table has three.
  const ColourTable t{0x7C00, 0x3E0, 0x1F, 0x8000, 2, 16, shortbytes};
  EXPECT_EQ(PIXF_palettefromformat(&t), -1) << "entries shorter than the count";
}

TEST_F(PaletteObjects, EntriesAreSetCopiedAndReadInRangeOnly) {
  const std::int32_t id = PIXF_createpalette(4);
  const std::vector<std::uint8_t> c = {1, 2, 3, 4, 5, 6, 7, 8};
  const ColourTable t = argb(c);
  EXPECT_EQ(PIXF_setpaletteentries(id, 2, 2, &t), 1);
  // A range that does not fit is refused as a whole: 3 + 2 = 5 passes the four entries. The read
  // further down relies on the refused calls having written nothing.
  EXPECT_EQ(PIXF_setpaletteentries(id, 3, 2, &t), 0) << "past the last entry";
  EXPECT_EQ(PIXF_setpaletteentries(id, 0, 3, &t), 0) << "the table has two";
  std::array<std::uint8_t, 8> out{};
  EXPECT_EQ(PIXF_getpaletteentries(id, 2, 2, out), 1);
  EXPECT_EQ(out, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(PIXF_getpaletteentries(id, 2, 2, std::span(out).first(7)), 0);
  const std::int32_t other = PIXF_createpalette(2);
  // The arguments are source, target, first source entry, first target entry and count, so entry
  // 3, {5, 6, 7, 8}, lands in entry 0 of the other palette.
  EXPECT_EQ(PIXF_copypaletteentries(id, other, 3, 0, 1), 1);
  EXPECT_EQ(entries(other), (std::vector<std::uint8_t>{5, 6, 7, 8, 0, 0, 0, 0}));
  // The source has two entries from 0, but 1 + 2 = 3 passes the target's two.
  EXPECT_EQ(PIXF_copypaletteentries(id, other, 0, 1, 2), 0);
  EXPECT_EQ(PIXF_getpaletteentries(77, 0, 1, out), 0);
}

TEST_F(PaletteObjects, ScaleClampsAndTruncates) {
  const std::int32_t id = PIXF_createpalette(1);
  const std::vector<std::uint8_t> c = {200, 201, 1, 100};
  const ColourTable t = argb(c);
  ASSERT_EQ(PIXF_setpaletteentries(id, 0, 1, &t), 1);
  EXPECT_EQ(PIXF_scalepalette(id, 0, 1, 2.0f), 1);
  // 200 * 2 = 400 is held at 255. Alpha is scaled like the colours, from 100 to 200.
  EXPECT_EQ(entries(id), (std::vector<std::uint8_t>{255, 255, 2, 200}));
  // Scaling works in place, so the original bytes are loaded again before the next factor.
  ASSERT_EQ(PIXF_setpaletteentries(id, 0, 1, &t), 1);
  EXPECT_EQ(PIXF_scalepalette(id, 0, 1, 0.5f), 1);
  // 201 * 0.5 = 100.5 becomes 100 and 0.5 becomes 0: fractions are dropped, not rounded.
  EXPECT_EQ(entries(id), (std::vector<std::uint8_t>{100, 100, 0, 50}));
  EXPECT_EQ(PIXF_scalepalette(id, 0, 1, -1.0f), 1);
  EXPECT_EQ(entries(id), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(PaletteObjects, UniqueColourMovesTheBlueOfEqualEntriesOneStep) {
  const std::int32_t id = PIXF_createpalette(4);
  // Entries 1 and 3 match entry 0 in colour but not in alpha, so alpha must not take part in the
  // comparison. Entry 2 differs in red alone and has to stay as it is.
  const std::vector<std::uint8_t> c = {255, 9, 9, 0, 255, 9, 9, 255, 255, 9, 8, 255, 255, 9, 9, 7};
  const ColourTable t = argb(c);
  ASSERT_EQ(PIXF_setpaletteentries(id, 0, 4, &t), 1);
  PIXF_uniquecolour(id, 0);
  // Full blue steps down: a wrap to 0 would turn the colour yellow.
  EXPECT_EQ(entries(id), (std::vector<std::uint8_t>{255, 9, 9, 0, 254, 9, 9, 255, 255, 9, 8, 255, 254, 9, 9, 7}));
  const std::vector<std::uint8_t> d = {7, 9, 9, 0, 7, 9, 9, 255, 8, 9, 9, 255, 7, 9, 9, 7};
  const ColourTable u = argb(d);
  ASSERT_EQ(PIXF_setpaletteentries(id, 0, 4, &u), 1);
  PIXF_uniquecolour(id, 0);
  // Blue 7 steps up to 8, which makes entries 1 and 3 equal to entry 2. That is accepted: the
  // colour has to be unique for the chosen entry, not across the palette.
  EXPECT_EQ(entries(id), (std::vector<std::uint8_t>{7, 9, 9, 0, 8, 9, 9, 255, 8, 9, 9, 255, 8, 9, 9, 7}));
}

TEST_F(PaletteObjects, BlendMixesByteByByte) {
  const std::int32_t a = PIXF_createpalette(2);
  const std::int32_t b = PIXF_createpalette(2);
  const std::int32_t t = PIXF_createpalette(3);
  const std::vector<std::uint8_t> ca = {0, 100, 200, 255, 10, 10, 10, 10};
  const std::vector<std::uint8_t> cb = {255, 0, 100, 255, 20, 20, 20, 20};
  const ColourTable ta = argb(ca), tb = argb(cb);
  ASSERT_EQ(PIXF_setpaletteentries(a, 0, 2, &ta), 1);
  ASSERT_EQ(PIXF_setpaletteentries(b, 0, 2, &tb), 1);
  // The factor is the share of the second palette: 0 + 255 * 0.25 = 63.75 becomes 63 and 200 - 100
  // * 0.25 = 175. Alpha is mixed too, so 10 and 20 give 12 from 12.5.
  EXPECT_EQ(PIXF_blendpalettes(t, a, b, 0.25f), 1);
  EXPECT_EQ(entries(t), (std::vector<std::uint8_t>{63, 75, 175, 255, 12, 12, 12, 12, 0, 0, 0, 0}))
      << "the third entry has no partner and is left alone";
  EXPECT_EQ(PIXF_blendpalettes(t, a, 99, 0.5f), 0);
}

TEST_F(PaletteObjects, FloatColoursKeepAlpha) {
  const std::int32_t id = PIXF_createpalette(2);
  const std::vector<std::uint8_t> c = {1, 1, 1, 77, 1, 1, 1, 88};
  const ColourTable t = argb(c);
  ASSERT_EQ(PIXF_setpaletteentries(id, 0, 2, &t), 1);
  FloatColour hls{FLOAT_RGB, {1.0f, 0.0f, 0.0f}};
  PIXF_rgbtohls(&hls);
  // One record is RGB and one HLS, so the setter has to convert by kind. In the first, 2.0 is held
  // at 255 and 0.5 becomes 127 from 127.5; being red, that 127 is stored third.
  const FloatColour in[2] = {{FLOAT_RGB, {0.5f, 1.0f, 2.0f}}, hls};
  EXPECT_EQ(PIXF_setpalettefloat(id, 0, 2, in), 1);
  EXPECT_EQ(entries(id), (std::vector<std::uint8_t>{255, 255, 127, 77, 0, 0, 255, 88}));
  FloatColour out[2];
  EXPECT_EQ(PIXF_getpalettefloat(id, 0, 2, out), 1);
  EXPECT_EQ(out[1].kind, FLOAT_RGB);
  // The value comes back from the stored byte, so it is 127 / 255 and not the 0.5 that was set.
  EXPECT_FLOAT_EQ(out[0].v[0], 127.0f / 255.0f);
  EXPECT_FLOAT_EQ(out[1].v[0], 1.0f);
  EXPECT_EQ(PIXF_setpalettefloat(id, 1, 2, in), 0);
}

// ---- Float colours -----------------------------------------------------

TEST(FloatColours, HueRunsFromBlueThroughGreenAndRed) {
  struct Case {
    float r, g, b;
    float hue, light, sat;
  } cases[] = {
      {1, 0, 0, 240, 0.5f, 1},     {0, 1, 0, 120, 0.5f, 1},   {0, 0, 1, 0, 0.5f, 1},
      {0, 1, 1, 60, 0.5f, 1},      {1, 1, 0, 180, 0.5f, 1},   {1, 0, 1, 300, 0.5f, 1},
      {0.5f, 0.5f, 0.5f, 0, 0.5f, 0}, {0, 0, 0, 0, 0, 0},     {1, 0.5f, 0.5f, 240, 0.75f, 1},
      {1, 1, 1, 0, 1, 0},  // white: no saturation, not 0 / 0
  };
  // The hue circle starts at blue, with green at 120 and red at 240; greys have no hue and report
  // 0. For {1, 0.5, 0.5} lightness is 0.75 and saturation 0.5 / (2 - 1.5) = 1. Converting back
  // must restore the RGB values, also for greys, where the hue means nothing.
  for (const Case& c : cases) {
    FloatColour f{FLOAT_RGB, {c.r, c.g, c.b}};
    PIXF_rgbtohls(&f);
    EXPECT_EQ(f.kind, FLOAT_HLS);
    EXPECT_NEAR(f.v[0], c.hue, 1e-4) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(f.v[1], c.light, 1e-6);
    EXPECT_NEAR(f.v[2], c.sat, 1e-6);
    PIXF_hlstorgb(&f);
    EXPECT_EQ(f.kind, FLOAT_RGB);
    EXPECT_NEAR(f.v[0], c.r, 1e-5);
    EXPECT_NEAR(f.v[1], c.g, 1e-5);
    EXPECT_NEAR(f.v[2], c.b, 1e-5);
  }
}

TEST(FloatColours, ConversionsAreInversesOnAGrid) {
  for (int r = 0; r <= 4; r++)
    for (int g = 0; g <= 4; g++)
      for (int b = 0; b <= 4; b++) {
        FloatColour f{FLOAT_RGB, {r / 4.0f, g / 4.0f, b / 4.0f}};
        PIXF_rgbtohls(&f);
        ASSERT_GE(f.v[0], 0.0f);
        // The upper bound is strict: a full turn has to be reported as 0, not 360.
        ASSERT_LT(f.v[0], 360.0f);
        PIXF_hlstorgb(&f);
        EXPECT_NEAR(f.v[0], r / 4.0f, 1e-5);
        EXPECT_NEAR(f.v[1], g / 4.0f, 1e-5);
        EXPECT_NEAR(f.v[2], b / 4.0f, 1e-5);
      }
}

TEST(FloatColours, BytesAndLuminance) {
  const std::uint8_t bytes[8] = {255, 0, 51, 9, 0, 0, 0, 0};
  FloatColour f[2];
  PIXF_bytestofloat(bytes, f, 2);
  EXPECT_FLOAT_EQ(f[0].v[0], 0.2f);
  EXPECT_FLOAT_EQ(f[0].v[2], 1.0f);
  // Green is 0 here, so just the red weight 0.3 and the blue weight 0.11 show in the sum.
  EXPECT_NEAR(PIXF_luminance(&f[0]), 0.3f * 0.2f + 0.11f, 1e-6);
  FloatColour hls = f[0];
  PIXF_rgbtohls(&hls);
  EXPECT_NEAR(PIXF_luminance(&hls), PIXF_luminance(&f[0]), 1e-5) << "an HLS record counts as its RGB";
  EXPECT_EQ(hls.kind, FLOAT_HLS);
  std::uint8_t out[8] = {};
  const FloatColour back[2] = {hls, {FLOAT_RGB, {-1.0f, 2.0f, 0.5f}}};
  PIXF_floattobytes(back, out, 2);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[2], 51);
  // Alpha is written as opaque; the 9 in the input bytes was not carried by the float record.
  EXPECT_EQ(out[3], 255);
  EXPECT_EQ(out[4], 127);
  EXPECT_EQ(out[5], 255);
  EXPECT_EQ(out[6], 0);
}

TEST(FloatColours, TintingARampFollowsTheMidTone) {
  std::vector<FloatColour> ramp = {{FLOAT_RGB, {0.1f, 0.1f, 0.1f}},
                                   {FLOAT_RGB, {0.5f, 0.5f, 0.5f}},
                                   {FLOAT_RGB, {0.45f, 0.45f, 0.45f}},
                                   {FLOAT_RGB, {1.0f, 1.0f, 1.0f}}};
  // The middle is (0.1 + 1.0) / 2 = 0.55. Record 1 is 0.05 away and record 2 is 0.1 away.
  EXPECT_EQ(PIXF_midtone(ramp), 1u) << "the first record nearest the middle of 0.1 and 1.0";
  const FloatColour target{FLOAT_RGB, {0.8f, 0.4f, 0.0f}};
  PIXF_tintramp(&target, ramp);
  // The mid tone becomes the target itself and the others are scaled by their ratio to it. Record
  // 0 is 0.1 / 0.5 = 0.2 of it, so red is 0.8 * 0.2 = 0.16; record 3 is twice it, so red would be
  // 1.6 and is held at 1.
  EXPECT_FLOAT_EQ(ramp[1].v[0], 0.8f);
  EXPECT_NEAR(ramp[0].v[0], 0.16f, 1e-5);
  EXPECT_NEAR(ramp[0].v[1], 0.08f, 1e-5);
  EXPECT_NEAR(ramp[3].v[0], 1.0f, 1e-6) << "clamped";
  EXPECT_NEAR(ramp[3].v[1], 0.8f, 1e-5);
  EXPECT_EQ(ramp[3].v[2], 0.0f);
}

TEST(FloatColours, SetHueKeepsLightnessSaturationAndKind) {
  const FloatColour red{FLOAT_RGB, {1, 0, 0}};
  FloatColour c[2] = {{FLOAT_RGB, {0, 0, 0.5f}}, {FLOAT_HLS, {0, 0.25f, 1}}};
  PIXF_sethue(&red, c);
  EXPECT_EQ(c[0].kind, FLOAT_RGB);
  // Dark blue takes red's hue of 240 and keeps its lightness, so the 0.5 moves from blue to red.
  // The HLS record next to it gets the hue without changing kind.
  EXPECT_NEAR(c[0].v[0], 0.5f, 1e-6);
  EXPECT_NEAR(c[0].v[2], 0.0f, 1e-6);
  EXPECT_EQ(c[1].kind, FLOAT_HLS);
  EXPECT_FLOAT_EQ(c[1].v[0], 240.0f);
  EXPECT_FLOAT_EQ(c[1].v[1], 0.25f);
}

}  // namespace
