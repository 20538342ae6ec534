// The plain display surfaces of the software-drawing program over the
// platform's plain display.
#include "render/ddraw/ddraw.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "builds/software/swdisplay.h"
#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/fatal.h"
#include "core/hardware.h"
#include "platform/present.h"
#include "platform/surfaces.h"
#include "tests/support/tga.h"

namespace surf = plat::surf;

namespace {

class Surfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    savedkind_ = buildkind;
    buildkind = BuildKind::Software;
    savedrenderer_ = renderertype;
    renderertype = 0;
    appstatus = APP_RUNNING;
    frameflag = 1;
    surf::test_reset();
    winResetDisplayState();
    previous_ = FATAL_sethandler([this](std::string_view text) { fatals_.emplace_back(text); });
  }
  void TearDown() override {
    winDDrawStop();
    EXPECT_EQ(surf::test_live_objects(), 0);
    EXPECT_EQ(surf::test_extra_releases(), 0);
    EXPECT_EQ(surf::test_orphans(), 0);
    FATAL_sethandler(previous_);
    surf::test_reset();
    winResetDisplayState();
    buildkind = savedkind_;
    renderertype = savedrenderer_;
    appstatus = APP_RUNNING;
  }
  void start(int width = 640, int height = 480, int depth = 16) {
    ASSERT_EQ(winDDrawStart(), 1);
    ASSERT_EQ(winSetMode(width, height, depth), 1);
  }
  // The colour the last presented frame has at (x, y), as r5g6b5.
  static std::uint16_t shown(int x, int y) {
    plat::Frame f;
    if (!plat::last_frame(&f) || x >= f.width || y >= f.height) return 0;
    return f.pixels[static_cast<std::size_t>(y) * f.width + x];
  }
  static void setpixel16(int x, int y, std::uint16_t v) {
    std::uint8_t* p = winsurface + static_cast<std::size_t>(y) * winpitch + 2u * x;
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
  }

  std::vector<std::string> fatals_;

 private:
  BuildKind savedkind_{};
  std::uint8_t savedrenderer_ = 0;
  FatalHandler previous_;
};

TEST_F(Surfaces, ColourConversionsFollowTheScreenFormat) {
  struct Case {
    bool x555;
    std::uint16_t from, expected;
  };
  const Case cases[] = {
      {false, 0xFFFF, 0xFFDF},  // green's five bits go to the top of its six
      {false, 0x7FFF, 0xA817},  // bit 15 clear: the key colour
      {false, 0x0000, 0xA817},
      {false, 0xD417, 0xA817},  // the key's own colour: red 21, blue 23
      {false, 0x8421, 0x0841},
      {true, 0xFFFF, 0x7FFF},
      {true, 0x7FFF, 0x5417},
      {true, 0x8421, 0x0421},
  };
  for (bool x555 : {false, true}) {
    SCOPED_TRACE(x555 ? "5-5-5" : "5-6-5");
    surf::test_reset();
    winResetDisplayState();
    surf::test_use_555(x555);
    start();
    EXPECT_EQ(winKeyColour(), x555 ? 0x5417 : 0xA817);
    std::uint32_t r, g, b, a;
    winGetPixelFormat(&r, &g, &b, &a);
    EXPECT_EQ(r, x555 ? 0x7C00u : 0xF800u);
    EXPECT_EQ(g, x555 ? 0x03E0u : 0x07E0u);
    EXPECT_EQ(b, 0x001Fu);
    EXPECT_EQ(a, 0u);
    for (const Case& c : cases)
      if (c.x555 == x555) {
        EXPECT_EQ(winPixelFrom1555(c.from), c.expected) << std::hex << c.from;
      }
    // Every opaque colour comes back, but the one that is the key colour.
    int different = 0;
    for (std::uint32_t c = 0x8000; c <= 0xFFFF; c++) {
      const auto back = winPixelTo1555(winPixelFrom1555(static_cast<std::uint16_t>(c)));
      if (back != c) {
        different++;
        EXPECT_EQ(c, 0xD417u);
        EXPECT_EQ(back, 0x5417);
      }
    }
    EXPECT_EQ(different, 1);
    EXPECT_EQ(winPixelFromRgb(0xFFFFFF), x555 ? 0x7FFF : 0xFFFF);
    // Red in bits 0-7, green 8-15, blue 16-23.
    EXPECT_EQ(winPixelFromRgb(0x563412), x555 ? 0x08CA : 0x11AA);
    EXPECT_EQ(winPixelFromRgb(0x0000FF), x555 ? 0x7C00 : 0xF800);
    // The ordered channel shifts for packing 8-bit channels.
    EXPECT_EQ(winordershift[0], 8 - (x555 ? 1 : 0));
    EXPECT_EQ(winordershift[1], x555 ? 2 : 3);
    EXPECT_EQ(winordershift[2], -3);
    EXPECT_EQ(winordermask[1], x555 ? 0xF8u : 0xFCu);
    winDDrawStop();
  }
}

TEST_F(Surfaces, RectanglesConvertInPlaceAndOnlyWhenTheyFit) {
  start();
  // Three rows of five pixels, 10 bytes a row.
  std::vector<std::uint8_t> px(30, 0);
  auto at = [&](int x, int y) { return static_cast<std::uint16_t>(px[y * 10 + 2 * x] | px[y * 10 + 2 * x + 1] << 8); };
  auto put = [&](int x, int y, std::uint16_t v) {
    px[y * 10 + 2 * x] = static_cast<std::uint8_t>(v);
    px[y * 10 + 2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 5; x++) put(x, y, 0xFFFF);
  winConvert1555Rect(px, WinRect16{1, 1, 2, 2}, 10);
  EXPECT_EQ(at(0, 1), 0xFFFF);
  EXPECT_EQ(at(1, 1), 0xFFDF);
  EXPECT_EQ(at(2, 2), 0xFFDF);
  EXPECT_EQ(at(3, 2), 0xFFFF);
  winConvertTo1555Rect(px, WinRect16{1, 1, 2, 2}, 10);
  EXPECT_EQ(at(1, 1), 0xFFFF);
  // Rectangles past the bytes or the row are left alone.
  const std::vector<std::uint8_t> before = px;
  winConvert1555Rect(px, WinRect16{0, 2, 4, 2}, 10);
  winConvert1555Rect(px, WinRect16{3, 0, 3, 1}, 10);
  winConvert1555Rect(px.data(), px.size(), 5, 4, 10);
  winConvert1555Rect(nullptr, 0, 1, 1, 2);
  EXPECT_EQ(px, before);
  winConvert1555Rect(px.data(), px.size(), 5, 3, 10);
  EXPECT_EQ(at(4, 2), 0xFFDF);
  winConvertTo1555Rect(px, 5, 3, 10);
  EXPECT_EQ(at(4, 2), 0xFFFF);
}

TEST_F(Surfaces, SelectableModesAreTheEightBitModesThatAlsoExistInSixteen) {
  surf::test_set_modes({{640, 480, 8, 60, 0}, {640, 480, 16, 60, 0}, {320, 200, 8, 70, 0}});
  ASSERT_EQ(winDDrawStart(), 1);
  ASSERT_EQ(winselectablecount, 1);
  EXPECT_EQ(winselectable[0].width, 640);
  EXPECT_EQ(winselectable[0].depth, 8);
  EXPECT_EQ(SWV_hasdisplaymode(320, 200, 8), 1);
  EXPECT_EQ(SWV_hasdisplaymode(320, 200, 16), 0);
  winDDrawStop();

  // A display with more modes than the table: the first 47 are kept.
  std::vector<surf::Mode> many;
  for (int i = 0; i < 60; i++) many.push_back({320 + 16 * i, 240, i % 2 ? 16 : 8, 60, 0});
  surf::test_set_modes(many);
  ASSERT_EQ(winDDrawStart(), 1);
  EXPECT_EQ(winmodecount, WIN_MAXMODES);
  EXPECT_EQ(winmodes[46].width, 320 + 16 * 46);
  EXPECT_EQ(winselectablecount, 0);  // no width is in both depths
  EXPECT_EQ(SWV_hasdisplaymode(320 + 16 * 47, 240, 16), 0);
}

TEST_F(Surfaces, TheModeSetAsksForVgaTimingAtWidth320) {
  start(320, 200, 8);
  EXPECT_TRUE(surf::current_mode_standardvga());
  ASSERT_EQ(winSetMode(640, 480, 16), 1);
  EXPECT_FALSE(surf::current_mode_standardvga());
  EXPECT_EQ(winwidth, 640);
}

TEST_F(Surfaces, EachCreationFailureIsAFatalStopWithItsMessage) {
  struct Case {
    surf::Step step;
    const char* message;
  };
  const Case cases[] = {
      {surf::Step::Display, "FATAL ERROR!\n\nUnable to Create DirectDraw Object.\n"},
      {surf::Step::Exclusive,
       "FATAL ERROR!\n\nUnable to SetCooperativeLevel:\n\nDDSCL_EXCLUSIVE\nDDSCL_FULLSCREEN\nDDSCL_ALLOWMODEX\n"},
      {surf::Step::Mode, "Unable to change display.\n\nIDirectDraw2_SetDisplayMode:  Failed\n"},
      {surf::Step::Primary, "Unable to Create Primary Display Surface.\n\nIDirectDraw2_CreateSurface:  Failed\n"},
      {surf::Step::Plain, "Unable to Create Frame Buffer.\n\nIDirectDraw2_CreateSurface:  Failed\n"},
      {surf::Step::PageLock,
       "Unable to keep Virtual Memory from paging Frame Buffer.\n\nIDirectDrawSurface2_PageLock:  Failed\n"},
      {surf::Step::Palette, "Unable to Create Display Palette.\n\nIDirectDraw2_CreatePalette:  Failed\n"},
      {surf::Step::Attach, "Unable to Attach Palette to Display.\n\nIDirectDrawSurface3_SetPalette:  Failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fatals_.clear();
    surf::test_fail(c.step);
    const bool started = winDDrawStart() == 1;
    if (started) {
      EXPECT_EQ(winSetMode(640, 480, 8), 0);
    }
    ASSERT_EQ(fatals_.size(), 1u);
    EXPECT_EQ(fatals_[0], c.message);
    winDDrawStop();
    // Whatever was made before the failure is released again.
    EXPECT_EQ(surf::test_live_objects(), 0);
  }
  // The other programs name their own interface.
  buildkind = BuildKind::Direct3D;
  fatals_.clear();
  surf::test_fail(surf::Step::Attach);
  ASSERT_EQ(winDDrawStart(), 1);
  EXPECT_EQ(winSetMode(640, 480, 8), 0);
  ASSERT_EQ(fatals_.size(), 1u);
  EXPECT_EQ(fatals_[0], "Unable to Attach Palette to Display.\n\nIDirectDrawSurface2_SetPalette:  Failed\n");
}

TEST_F(Surfaces, BothDrawSurfaceChoicesShowTheFrame) {
  for (bool video : {true, false}) {
    SCOPED_TRACE(video ? "back buffer in video memory" : "back buffer in system memory");
    surf::test_backbuffer_in_video_memory(video);
    start();
    const std::uint64_t presents = surf::test_presents();
    ASSERT_EQ(winFill(winPixelFromRgb(0x00FF00)), 1);
    ASSERT_EQ(winLock(), 1);
    ASSERT_NE(winsurface, nullptr);
    EXPECT_GE(winpitch, 640 * 2);
    setpixel16(5, 7, 0xF800);
    EXPECT_EQ(winFill(0), 0);  // locked: refused
    ASSERT_EQ(winUnlock(), 1);
    EXPECT_EQ(winsurface, nullptr);
    EXPECT_EQ(winDrawText("AB", 100, 100), 0);
    EXPECT_EQ(winFlip(), 0);
    EXPECT_EQ(surf::test_presents(), presents + 1);
    EXPECT_EQ(shown(5, 7), 0xF800);
    EXPECT_EQ(shown(300, 300), 0x07E0);
    EXPECT_EQ(shown(100, 100), 0x001F);  // the overlay's blue paper
    winDDrawStop();
  }
}

TEST_F(Surfaces, UnlockingWhatIsNotLockedSucceeds) {
  start();
  EXPECT_EQ(winUnlock(), 1);
  ASSERT_EQ(winLock(), 1);
  EXPECT_EQ(winUnlock(), 1);
  EXPECT_EQ(winUnlock(), 1);
  EXPECT_TRUE(fatals_.empty());
}

TEST_F(Surfaces, ASurfaceLostWhileLockedDropsTheFrameInsteadOfEndingTheGame) {
  start();
  ASSERT_EQ(winLock(), 1);
  surf::test_lose_surfaces();
  EXPECT_EQ(winUnlock(), 0);
  EXPECT_TRUE(fatals_.empty());
  EXPECT_TRUE(winFrameDropped());
  const std::uint64_t presents = surf::test_presents();
  EXPECT_NE(winFlip(), 0);
  EXPECT_EQ(surf::test_presents(), presents);
  // The surfaces are back: the next frame shows.
  ASSERT_EQ(winLock(), 1);
  ASSERT_EQ(winUnlock(), 1);
  EXPECT_EQ(winFlip(), 0);
  EXPECT_EQ(surf::test_presents(), presents + 1);
}

TEST_F(Surfaces, RestoresThatFailAFewTimesStillBringTheFrameBack) {
  start();
  surf::test_lose_surfaces();
  surf::test_fail_restore(3);
  const int before = surf::test_restores();
  ASSERT_EQ(winLock(), 1);  // lost: restored on the fourth try
  ASSERT_EQ(winUnlock(), 1);
  EXPECT_EQ(surf::test_restores() - before, 5);  // four of the primary, one of the frame buffer
  EXPECT_EQ(winFlip(), 0);
}

TEST_F(Surfaces, RestoresThatAlwaysFailDropFramesWithoutHanging) {
  start();
  surf::test_lose_surfaces();
  surf::test_fail_restore(-1);
  const std::uint64_t presents = surf::test_presents();
  for (int frame = 0; frame < 3; frame++) {
    const int before = surf::test_restores();
    EXPECT_EQ(winFill(0), 0);
    EXPECT_EQ(winLock(), 0);
    EXPECT_EQ(winUnlock(), 1);
    EXPECT_NE(winFlip(), 0);
    // Every attempt is bounded.
    EXPECT_LE(surf::test_restores() - before, 4 * WIN_RESTORETRIES * WIN_FLIPTRIES);
  }
  EXPECT_EQ(surf::test_presents(), presents);
  EXPECT_TRUE(fatals_.empty());
  // The screen comes back: so do the frames.
  surf::test_fail_restore(0);
  ASSERT_EQ(winLock(), 1);
  ASSERT_EQ(winUnlock(), 1);
  EXPECT_EQ(winFlip(), 0);
  EXPECT_EQ(surf::test_presents(), presents + 1);
}

TEST_F(Surfaces, WhileInactiveAFailedRestoreWaitsForTheWindowAndTriesAgain) {
  start();
  surf::test_lose_surfaces();
  surf::test_fail_restore(WIN_RESTORETRIES);  // the whole first restore fails
  appstatus = APP_INACTIVE;
  std::atomic<bool> waited{false};
  std::thread window([&] {
    // The window comes back once the game thread waits for it. The last
    // failed try comes a moment before the game thread looks at the
    // window's status: coming back inside that moment would only drop the
    // frame, so the window gives the game thread time to start waiting.
    while (surf::test_restores() < WIN_RESTORETRIES) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    waited = true;
    appstatus = APP_RUNNING;
  });
  EXPECT_EQ(winLock(), 1);
  window.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(winUnlock(), 1);
  EXPECT_TRUE(winFrameDropped());  // the frame drawn while away is not shown
  EXPECT_NE(winFlip(), 0);
  ASSERT_EQ(winLock(), 1);
  ASSERT_EQ(winUnlock(), 1);
  EXPECT_EQ(winFlip(), 0);
}

TEST_F(Surfaces, TheOtherProgramsRestoreSetsTheModeAgainAfterTwoFailures) {
  buildkind = BuildKind::Direct3D;
  start();
  surf::test_lose_surfaces();
  surf::test_fail_restore(2);
  const int live = surf::test_live_objects();
  EXPECT_EQ(winRestoreSurfaces(), 1);
  EXPECT_EQ(surf::test_restores(), 2);
  EXPECT_EQ(surf::current_mode().width, screenwidth);
  EXPECT_EQ(surf::test_live_objects(), live);  // the surfaces made anew, the old ones released
  EXPECT_EQ(surf::test_extra_releases(), 0);
  EXPECT_TRUE(fatals_.empty());
  // No retry after a loss in the copy of the other programs: the frame
  // found lost is dropped, the next one shows.
  surf::test_lose_surfaces();
  EXPECT_NE(winFlip(), 0);
  EXPECT_EQ(winFlip(), 0);
}

TEST_F(Surfaces, TheFlipWaitsForThePreviousOneButNotForever) {
  start();
  surf::test_still_drawing(3);
  const std::uint64_t presents = surf::test_presents();
  EXPECT_EQ(winFlip(), 0);
  surf::test_still_drawing(1 << 30);
  EXPECT_EQ(winFlip(), 0);
  EXPECT_EQ(surf::test_presents(), presents + 2);
  // Nothing is shown while the frame is not to be presented.
  frameflag = 0;
  EXPECT_EQ(winFlip(), 0);
  EXPECT_EQ(surf::test_presents(), presents + 2);
}

TEST_F(Surfaces, TheModuleReleasesExactlyTheReferencesItTook) {
  start();
  ASSERT_EQ(winSetMode(800, 600, 8), 1);
  winReleaseSurfaces();
  EXPECT_EQ(surf::test_live_objects(), 1);  // the display
  ASSERT_EQ(winSetMode(640, 480, 16), 1);
  // Somebody else holds the display too (the first object made after the
  // reset): the module's stop drops its own two references and leaves the
  // other holder's.
  const surf::Handle display = 1;
  ASSERT_EQ(surf::add_ref(display), 3);
  winDDrawStop();
  EXPECT_EQ(surf::test_refcount(display), 1);
  EXPECT_EQ(surf::test_live_objects(), 1);
  EXPECT_EQ(surf::release(display), 0);
  // TearDown checks that nothing is left and nothing was released twice.
}

TEST_F(Surfaces, AnEightBitFrameIsShownThroughItsPalette) {
  start(320, 200, 8);
  // A palette of ramps: 0-63 red, 64-127 green, 128-191 blue, 192-255 grey;
  // entry 255 names a colour of the screen's own palette.
  std::vector<std::uint8_t> entries(1024);
  for (int i = 0; i < 256; i++) {
    const auto v = static_cast<std::uint8_t>((i & 63) * 4 + 3);
    entries[4 * i + 0] = i < 64 || i >= 192 ? v : 0;
    entries[4 * i + 1] = (i >= 64 && i < 128) || i >= 192 ? v : 0;
    entries[4 * i + 2] = (i >= 128 && i < 192) || i >= 192 ? v : 0;
  }
  entries[4 * 255] = 0xE0;  // screen colour 0xE0: full red
  entries[4 * 255 + 1] = 0;
  entries[4 * 255 + 3] = 0x02;
  EXPECT_EQ(winSetPaletteEntries(0, 256, entries.data()), 0);
  winRestorePalette();
  ASSERT_EQ(winFill(0), 1);
  ASSERT_EQ(winLock(), 1);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      const int band = y / 50, step = x / 5;
      winsurface[static_cast<std::size_t>(y) * winpitch + x] =
          static_cast<std::uint8_t>(x >= 300 ? 255 : band * 64 + step);
    }
  ASSERT_EQ(winUnlock(), 1);
  ASSERT_EQ(winDrawText("PALETTE 8", 4, 4), 0);
  ASSERT_EQ(winFlip(), 0);
  EXPECT_EQ(shown(310, 10), 0xF800);
  plat::Frame f;
  ASSERT_TRUE(plat::last_frame(&f));
  const tgatest::Image image = tgatest::from_r5g6b5(f.pixels.data(), f.width, f.height, f.width);
  EXPECT_EQ(tgatest::check_golden("ddraw_palette_8bit", image), "");
  // A palette change shows at the next flip without drawing again.
  entries[0] = 255;
  EXPECT_EQ(winSetPaletteEntries(0, 1, entries.data()), 0);
  ASSERT_EQ(winFlip(), 0);
  EXPECT_EQ(shown(0, 0), 0xF800);
}

}  // namespace
