// The movie video window: the mode chosen from the display's capabilities
// (a fake device), the hardware path's steps, and the software conversion
// of a sample picture (golden image).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/vdec.h"
#include "builds/software/videowin.h"
#include "tests/softrender/raster_fixture.h"
#include "tests/support/tga.h"
#include "tools/mkdata/movies.h"

namespace {

struct VwFake {
  SwvVideoCaps caps;
  int createresult = SWV_VIDEO_OK;
  int showresult = SWV_VIDEO_OK;
  int lostcopies = 0;  // copies that report a lost surface
  int restoreresult = SWV_VIDEO_OK;
  std::vector<std::string> log;
  SwvVideoRect src{}, dst{};
};
VwFake* vwfake = nullptr;

const SwvVideoDevice vwfakedevice{
    [] { return vwfake->caps; },
    [](int w, int h, bool overlay) {
      vwfake->log.push_back("create " + std::to_string(w) + "x" + std::to_string(h) + (overlay ? " overlay" : " plain"));
      return vwfake->createresult;
    },
    [] {
      vwfake->log.push_back("restore");
      return vwfake->restoreresult;
    },
    [](const std::uint8_t*, int, int) {
      vwfake->log.push_back("copy");
      if (vwfake->lostcopies > 0) {
        vwfake->lostcopies--;
        return SWV_VIDEO_LOST;
      }
      return SWV_VIDEO_OK;
    },
    [] { vwfake->log.push_back("fillkey"); },
    [](const SwvVideoRect& s, const SwvVideoRect& d, bool overlay) {
      vwfake->log.push_back(overlay ? "overlay" : "blit");
      vwfake->src = s;
      vwfake->dst = d;
      return vwfake->showresult;
    },
    [] { vwfake->log.push_back("release"); },
};

class SwVideoWindow : public srtest::RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    vwfake = &fake_;
    SWV_setvideodevice(&vwfakedevice);
  }
  void TearDown() override {
    SWV_videorelease();
    SWV_setvideodevice(nullptr);
    vwfake = nullptr;
    RasterTest::TearDown();
  }
  VwFake fake_;
};

TEST_F(SwVideoWindow, ModeFromCapabilities) {
  struct Case {
    SwvVideoCaps caps;
    bool softwareonly;
    int mode;
  };
  const Case cases[] = {
      {{true, true, true, true}, false, 1},   {{true, false, true, true}, false, 0},
      {{false, true, true, false}, false, 2}, {{false, false, false, false}, false, 2},
      {{true, true, true, true}, true, 2},
  };
  for (const Case& c : cases) {
    fake_.caps = c.caps;
    SWV_videosetup(0, 0, 320, 240, false, c.softwareonly);
    EXPECT_EQ(SWV_videomode(), c.mode);
  }
  // The platform's own display offers nothing: software conversion.
  SWV_setvideodevice(nullptr);
  SWV_videosetup(0, 0, 320, 240, false, false);
  EXPECT_EQ(SWV_videomode(), 2);
}

TEST_F(SwVideoWindow, OverlayBlitAndFallback) {
  const std::vector<std::uint8_t> picture(320 * 240 * 2, 0x80);
  // Overlay: the first picture keys the screen and shows the overlay, the
  // second only copies.
  fake_.caps = {true, true, false, false};
  SWV_videosetup(0, 0, 320, 240, true, false);
  makevideowindow(picture.data());
  makevideowindow(picture.data());
  EXPECT_EQ(fake_.log, (std::vector<std::string>{"create 320x240 overlay", "fillkey", "copy", "overlay", "copy"}));
  EXPECT_EQ(fake_.dst.right, 640);
  EXPECT_EQ(fake_.dst.bottom, 480);
  EXPECT_EQ(fake_.src.right, 320) << "the full width";
  EXPECT_EQ(fake_.src.bottom, 240);
  EXPECT_EQ(SWV_videomode(), 1);
  // A lost surface is restored and the hardware path kept (the overlay is
  // shown again).
  fake_.log.clear();
  fake_.lostcopies = 1;
  makevideowindow(picture.data());
  EXPECT_EQ(fake_.log, (std::vector<std::string>{"copy", "restore", "copy", "overlay"}));
  EXPECT_EQ(SWV_videomode(), 1);
  // The next set-up releases the surface; a blit failure ends in mode 2.
  fake_.log.clear();
  fake_.caps = {false, false, true, true};
  fake_.showresult = SWV_VIDEO_FAILED;
  SWV_videosetup(0, 0, 320, 240, false, false);
  makevideowindow(picture.data());
  EXPECT_EQ(SWV_videomode(), 2);
  makevideowindow(picture.data());
  EXPECT_EQ(fake_.log, (std::vector<std::string>{"release", "create 320x240 plain", "copy", "blit"}));
  // A surface that cannot be made: software at once.
  fake_.createresult = SWV_VIDEO_FAILED;
  SWV_videosetup(0, 0, 320, 240, false, false);
  makevideowindow(picture.data());
  EXPECT_EQ(SWV_videomode(), 2);
}

TEST_F(SwVideoWindow, SoftwareConversionGolden) {
  usescreen(false);
  constexpr int W = 64, H = 48;
  const std::vector<std::uint8_t> source = mkdata::moviesource(4, 7, W, H);
  const mkdata::Bytes coded = mkdata::encodepicture(source, nullptr, 1, mkdata::MOVIE_Q, 0, 0, W, H);
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(W) * H * 2);
  ASSERT_GE(VDEC_decodepicture(coded, 0, mkdata::MOVIE_Q, nullptr, picture.data(), W, H), 0);
  srtest::Canvas cv(160, 120, 16);
  cv.bind();
  SWV_setvideodevice(nullptr);
  SWV_videosetup(16, 12, W, H, true, false);
  makevideowindow(picture.data());
  EXPECT_EQ(cv.at(15, 12), 0u) << "left of the picture";
  EXPECT_TRUE(cv.guardintact());
  std::vector<std::uint16_t> px;
  for (std::uint32_t p : cv.pixels(0, 0, 160, 120)) px.push_back(static_cast<std::uint16_t>(p));
  const tgatest::Image img = tgatest::from_r5g6b5(px.data(), 160, 120, 160);
  EXPECT_EQ(tgatest::check_golden("swvideo_window", img), "");
}

}  // namespace
