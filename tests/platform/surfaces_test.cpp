// The platform's plain display: surfaces, copies, fills, loss and
// references.
#include "platform/surfaces.h"

#include <gtest/gtest.h>

namespace surf = plat::surf;

namespace {

class PlainDisplay : public ::testing::Test {
 protected:
  // A process may have one display, so a display left by an earlier test would make display_create
  // fail; the reset at both ends prevents that. The mode has 8 bits, one byte per pixel, which
  // at() relies on.
  void SetUp() override {
    surf::test_reset();
    ASSERT_EQ(surf::display_create(&display), surf::kOk);
    ASSERT_EQ(surf::set_exclusive(display), surf::kOk);
    ASSERT_EQ(surf::set_mode(display, 320, 240, 8, false), surf::kOk);
  }
  void TearDown() override { surf::test_reset(); }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value.
  surf::Handle plain(int w, int h) {
    surf::Handle s = 0;
    EXPECT_EQ(surf::create_plain(display, w, h, true, &s), surf::kOk);
    return s;
  }
  // Gives 0xEE when the surface cannot be locked, a value that no test here draws, so a failed
  // lock shows up as a wrong pixel.
  static std::uint8_t at(surf::Handle s, int x, int y) {
    surf::Locked l;
    if (surf::lock(s, &l) != surf::kOk) return 0xEE;
    // Rows are pitch bytes apart, which may be more than the width, so the row is multiplied by
    // pitch.
    const std::uint8_t v = l.pixels[static_cast<std::size_t>(y) * l.pitch + x];
    // Without this unlock the next fill or copy on the surface would answer kBusy.
    surf::unlock(s);
    return v;
  }

  surf::Handle display = 0;
};

TEST_F(PlainDisplay, ModesAreOnlyThoseListed) {
  EXPECT_EQ(surf::set_mode(display, 320, 240, 16, false), surf::kNoMode);
  EXPECT_EQ(surf::set_mode(display, 640, 480, 32, false), surf::kNoMode);
  // Replaces the list of modes, after which the 16-bit mode refused above is accepted.
  surf::test_set_modes({{320, 240, 16, 60, 0}});
  EXPECT_EQ(surf::set_mode(display, 320, 240, 16, false), surf::kOk);
  int n = 0;
  // The comma counts the mode and then returns false for a 16-bit one. With one mode listed the
  // result is 1.
  EXPECT_EQ(surf::enumerate_modes([&](const surf::Mode& m) { return ++n, m.bits != 16; }), 1);
  surf::Handle second = 0;
  EXPECT_EQ(surf::display_create(&second), surf::kInvalid);  // one display per process
}

TEST_F(PlainDisplay, FillsAndCopiesAreClippedToTheirSurfaces) {
  const surf::Handle a = plain(8, 8), b = plain(4, 4);
  ASSERT_EQ(surf::fill(a, 1, nullptr), surf::kOk);
  // The rectangle is x, y, width, height: columns 6 to 15 and rows -2 to 1. Clipped to the 8 x 8
  // surface, columns 6 and 7 of rows 0 and 1 remain, so (7, 1) is filled and (7, 2) is not.
  const surf::Rect edge{6, -2, 10, 4};
  ASSERT_EQ(surf::fill(a, 2, &edge), surf::kOk);
  EXPECT_EQ(at(a, 5, 0), 1);
  EXPECT_EQ(at(a, 7, 1), 2);
  EXPECT_EQ(at(a, 7, 2), 1);
  ASSERT_EQ(surf::fill(b, 9, nullptr), surf::kOk);
  // b's 4 x 4 at (-1, 6) of a: only its top right 3 x 2 land.
  ASSERT_EQ(surf::copy(a, -1, 6, b, nullptr), surf::kOk);
  EXPECT_EQ(at(a, 0, 6), 9);
  EXPECT_EQ(at(a, 2, 7), 9);
  EXPECT_EQ(at(a, 3, 7), 1);
  // A surface cannot be copied onto itself, even to the same place.
  EXPECT_EQ(surf::copy(a, 0, 0, a, nullptr), surf::kInvalid);
  // A locked surface refuses fills, copies and text.
  surf::Locked l;
  ASSERT_EQ(surf::lock(a, &l), surf::kOk);
  EXPECT_EQ(surf::lock(a, &l), surf::kBusy);
  EXPECT_EQ(surf::fill(a, 0, nullptr), surf::kBusy);
  // b is not locked; a locked source is enough to refuse the copy.
  EXPECT_EQ(surf::copy(b, 0, 0, a, nullptr), surf::kBusy);
  EXPECT_EQ(surf::draw_text(a, 0, 0, "A", 0, 0), surf::kBusy);
  // The refused second lock did not count, so one unlock frees the surface and the next finds
  // nothing to undo.
  EXPECT_EQ(surf::unlock(a), surf::kOk);
  EXPECT_EQ(surf::unlock(a), surf::kNotLocked);
}

TEST_F(PlainDisplay, TextIsDrawnInTheBuiltInFontAndClipped) {
  const surf::Handle s = plain(12, 8);
  ASSERT_EQ(surf::fill(s, 0, nullptr), surf::kOk);
  // Ink white, paper black (the screen's own colours 0xFF and 0).
  ASSERT_EQ(surf::draw_text(s, 8, 0, "i!", 0xFFFFFF, 0x000000), surf::kOk);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 4; x++)
      EXPECT_EQ(at(s, 8 + x, y), surf::glyph_pixel('I', x, y) ? 0xFF : 0) << x << "," << y;
  EXPECT_TRUE(surf::glyph_pixel('I', 2, 0));
  EXPECT_FALSE(surf::glyph_pixel('I', 0, 3));
  // A character outside the font takes the question mark's shape, checked at one pixel.
  EXPECT_EQ(surf::glyph_pixel('~', 2, 0), surf::glyph_pixel('?', 2, 0));
  EXPECT_FALSE(surf::glyph_pixel('A', 5, 0));  // the spacing column
  // Text that lies wholly outside the surface draws nothing and still counts as success.
  EXPECT_EQ(surf::draw_text(s, -100, -100, "far away", 0xFFFFFF, 0), surf::kOk);
}

TEST_F(PlainDisplay, LostSurfacesComeBackOnlyInTheirOwnMode) {
  const surf::Handle s = plain(8, 8);
  // The handle stays valid after a loss: calls on it answer kLost until restore succeeds.
  surf::test_lose_surfaces();
  surf::Locked l;
  EXPECT_EQ(surf::lock(s, &l), surf::kLost);
  EXPECT_EQ(surf::fill(s, 0, nullptr), surf::kLost);
  EXPECT_EQ(surf::restore(s), surf::kOk);
  EXPECT_FALSE(surf::is_lost(s));
  // A mode change loses everything; what was made for the old mode stays
  // lost.
  surf::test_set_modes({{320, 240, 8, 60, 0}, {640, 480, 8, 60, 0}});
  ASSERT_EQ(surf::set_mode(display, 640, 480, 8, false), surf::kOk);
  EXPECT_TRUE(surf::is_lost(s));
  EXPECT_EQ(surf::restore(s), surf::kWrongMode);
  // Makes one restore fail. Creating t does not use that failure up, so the first restore of t
  // gets kWrongMode and the second succeeds, t having been made in the current mode.
  surf::test_fail_restore(1);
  const surf::Handle t = plain(8, 8);
  surf::test_lose_surfaces();
  EXPECT_EQ(surf::restore(t), surf::kWrongMode);
  EXPECT_EQ(surf::restore(t), surf::kOk);
}

TEST_F(PlainDisplay, ReferencesAreCountedAndExtraReleasesAreSeen) {
  surf::Handle primary = 0, back = 0, palette = 0;
  ASSERT_EQ(surf::create_primary(display, &primary), surf::kOk);
  ASSERT_EQ(surf::attached_backbuffer(primary, &back), surf::kOk);
  EXPECT_EQ(surf::test_refcount(back), 2);  // the chain's and the caller's
  const std::uint32_t colours[256] = {};
  ASSERT_EQ(surf::palette_create(display, colours, &palette), surf::kOk);
  ASSERT_EQ(surf::attach_palette(primary, palette), surf::kOk);
  EXPECT_EQ(surf::test_refcount(palette), 2);
  // release returns the references left. The 1 here is the primary's own hold on the palette, as
  // the next line's 1 is its hold on the back buffer.
  EXPECT_EQ(surf::release(palette), 1);
  EXPECT_EQ(surf::release(back), 1);
  EXPECT_EQ(surf::release(primary), 0);  // takes its back buffer and palette along
  EXPECT_EQ(surf::test_refcount(back), 0);
  EXPECT_EQ(surf::test_refcount(palette), 0);
  // Releasing a handle whose object is gone is harmless: it gives -1 and is counted as an extra
  // release.
  EXPECT_EQ(surf::release(primary), -1);
  EXPECT_EQ(surf::test_extra_releases(), 1);
  // The display's end takes what is still held along, and says so.
  const surf::Handle kept = plain(4, 4);
  // The kept surface still had a reference, so it is counted as one orphan and its handle then
  // reads as 0 references.
  EXPECT_EQ(surf::release(display), 0);
  EXPECT_EQ(surf::test_orphans(), 1);
  EXPECT_EQ(surf::test_refcount(kept), 0);
  EXPECT_EQ(surf::test_live_objects(), 0);
}

}  // namespace
