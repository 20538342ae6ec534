/*
 * Table-driven checks of small helpers for the presentation screens, and checks of their cursor
 * sounds and shared pictures. The text, number and bit-array helpers are plain functions, so each
 * of their tests runs a list of inputs against exact results. The sounds are checked twice, once
 * through their counters and once through the calls that a recorder catches. The last test closes
 * the picture bank first, so that it doesn't depend on what ran before.
 */
#include "render/2d/presenthelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_sound.h"

namespace {

TEST(PresentHelp, HeightText) {
  const struct {
    int inches;
    const char* text;
  } cases[] = {{74, "6'2\""}, {72, "6'0\""}, {5, "0'5\""}, {0, "0'0\""}, {83, "6'11\""}};
  for (const auto& c : cases) EXPECT_EQ(GFX_heighttext(c.inches), c.text) << c.inches;
}

// Results are 16.16 fixed point, cut off and not rounded: 0.8 * 65536 = 52428.8 gives 52428.
TEST(PresentHelp, ScaleValueKinds) {
  const struct {
    std::int32_t value;
    int kind;
    std::int32_t result;
  } cases[] = {
      {7, 0, 7 << 16},       {7, 1, 7 << 16},
      {8, 2, 52428},                  // 0.8
      {9, 2, 58982},                  // 0.9, not 0.09
      {10, 2, 6553},                  // 0.10
      {99, 5, 64880},                 // 0.99
      {100, 5, 6553},                 // 0.100
      {9999, 2, 65529},               // 0.9999
      {10000, 2, 6553},               // 0.10000
      {(3 << 16) | 5, 2, (3 << 16) + 32768},  // 3.5: the high half is the whole part
      {7, 3, 0},             {7, 4, 0},
      {40, 6, 60 << 16},     {7, 7, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GFX_scalevalue(c.value, c.kind), c.result) << c.value << " kind " << c.kind;
  // x.9 sorts above x.1.
  EXPECT_GT(GFX_scalevalue(9, 2), GFX_scalevalue(1, 2));
}

// At eight pixels a character, HELLO needs 40, so a width of 39 drops one letter and returns 32. A
// width of 272 counts as 272 - 256 = 16, which leaves two letters.
TEST(PresentHelp, FitTextDropsTheTailButNeverTheFirstCharacter) {
  const auto eight = [](std::string_view t) { return static_cast<int>(t.size()) * 8; };
  const struct {
    const char* in;
    int width;
    const char* out;
    int result;
  } cases[] = {
      {"HELLO", 40, "HELLO", 40}, {"HELLO", 39, "HELL", 32}, {"HELLO", 3, "H", 8},
      {"HELLO", 256 + 16, "HE", 16},  // only the low byte of the width counts
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    EXPECT_EQ(GFX_fittext(t, c.width, eight), c.result) << c.in << " " << c.width;
    EXPECT_EQ(t, c.out);
  }
}

// The size is n / 8 + 1 bytes, so bit n itself still has a place: 8 needs a second byte.
TEST(PresentHelp, AllocBits) {
  const struct {
    int n;
    std::size_t bytes;
  } cases[] = {{0, 1}, {7, 1}, {8, 2}, {15, 2}, {16, 3}};
  for (const auto& c : cases) {
    const auto bits = GFX_allocbits(c.n);
    EXPECT_EQ(bits.size(), c.bytes) << c.n;
    for (auto b : bits) EXPECT_EQ(b, 0);
  }
}

TEST(PresentHelp, CursorSoundsAreCounted) {
  // Only the differences are compared, because other tests in the same process may already have
  // raised the counters.
  const int moves = GFX_movesounds(), selects = GFX_selectsounds();
  GFX_movesound();
  GFX_selectsound();
  GFX_selectsound();
  EXPECT_EQ(GFX_movesounds() - moves, 1);
  EXPECT_EQ(GFX_selectsounds() - selects, 2);
}

TEST(PresentHelp, CursorSoundsReachTheSoundManager) {
  // The sound manager fills the screens' sound table when it starts, so a
  // widget's click is a real effect call, not only a count.
  soundrec::RecordingSound rec;
  GFX_movesound();
  GFX_selectsound();
  GFX_selectsoundpitched();
  EXPECT_EQ(rec.texts(), (std::vector<std::string>{"AUD_playeffectat 35 70 63488 0", "AUD_playeffectat 36 70 2048 0",
                                                   "AUD_playeffectpitch 36 75 70 16"}));
}

TEST(PresentHelp, SharedPicturesNeedAnOpenBank) {
  GFX_freepix();
  EXPECT_FALSE(GFX_loadpix());
  EXPECT_FALSE(GFX_pixloaded());
  EXPECT_TRUE(GFX_pix(0).empty());
}

}  // namespace
