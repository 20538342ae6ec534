// The display device with pixels not wanted (frames drawn on demand): the
// frames that are drawn come out exactly as when every frame is drawn, and
// a drawn frame that needed a skipped one is counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/device3d/device3d.h"
#include "platform/present.h"

namespace dev = plat::dev3d;

namespace {

constexpr int kOdSize = 32;

// One frame of a run: an optional full fill of colour and depth, a
// triangle of a colour, the present.
struct OdFrame {
  bool fill;
  std::uint16_t fillcolour;
  std::uint32_t tricolour;
  float shift;  // moves the triangle, so that frames differ
};

class DeviceOnDemand : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { dev::test_reset(); }
  void TearDown() override { dev::test_reset(); }

  static void open(bool flipchain) {
    dev::DisplayRequest r;
    r.width = 640;
    r.height = 480;
    r.flipchain = flipchain;
    ASSERT_EQ(dev::open_display(r), dev::kOk);
    ASSERT_EQ(dev::set_state(dev::kCullMode, dev::kCullNone), dev::kOk);
  }

  static void runframe(const OdFrame& f) {
    ASSERT_EQ(dev::begin_scene(), dev::kOk);
    if (f.fill) {
      ASSERT_EQ(dev::colour_fill(f.fillcolour), dev::kOk);
      ASSERT_EQ(dev::depth_fill(0xFFFF), dev::kOk);
    }
    const float s = f.shift;
    const dev::TLVertex v[3] = {{2 + s, 2, 0.5f, 1, f.tricolour, 0, 0, 0},
                                {kOdSize + s, 4, 0.5f, 1, f.tricolour, 0, 0, 0},
                                {6 + s, kOdSize, 0.5f, 1, f.tricolour, 0, 0, 0}};
    ASSERT_EQ(dev::draw_triangles(v, 3), dev::kOk);
    ASSERT_EQ(dev::end_scene(), dev::kOk);
    ASSERT_EQ(GetParam() ? dev::flip() : dev::blit_to_front(), dev::kOk);
  }

  static std::vector<std::uint16_t> front() {
    dev::SurfaceDesc s;
    EXPECT_EQ(dev::lock(dev::Surf::Front, &s), dev::kOk);
    const auto* p = static_cast<const std::uint16_t*>(s.pixels);
    std::vector<std::uint16_t> px(p, p + static_cast<std::size_t>(s.width) * s.height);
    dev::unlock(dev::Surf::Front);
    return px;
  }

  // Runs the frames with pixels wanted only where `wanted` says; returns
  // the front buffer after each wanted frame.
  static std::vector<std::vector<std::uint16_t>> run(const std::vector<OdFrame>& frames,
                                                     const std::vector<bool>& wanted) {
    dev::test_reset();
    open(GetParam());
    std::vector<std::vector<std::uint16_t>> shown;
    for (std::size_t i = 0; i < frames.size(); i++) {
      dev::set_pixels_wanted(wanted[i]);
      runframe(frames[i]);
      if (wanted[i]) shown.push_back(front());
    }
    dev::set_pixels_wanted(true);
    return shown;
  }
};

TEST_P(DeviceOnDemand, FramesThatBeginWithAFillComeOutAsWhenAllAreDrawn) {
  const std::vector<OdFrame> frames = {
      {true, 0x001F, 0xFFFF0000u, 0}, {true, 0x07E0, 0xFF00FF00u, 3}, {true, 0xF800, 0xFF0000FFu, 5},
      {true, 0x001F, 0xFFFFFFFFu, 7}, {true, 0x0000, 0xFF808080u, 9}, {true, 0xFFFF, 0xFF102030u, 11},
  };
  const std::vector<bool> all(frames.size(), true);
  const std::vector<bool> some = {false, false, true, false, false, true};
  const auto everyframe = run(frames, all);
  const std::uint64_t presents = dev::test_presents();
  const auto ondemand = run(frames, some);
  EXPECT_EQ(dev::test_presents(), presents);  // every frame is still presented
  EXPECT_EQ(dev::behind_reads(), 0u);
  ASSERT_EQ(ondemand.size(), 2u);
  EXPECT_EQ(ondemand[0], everyframe[2]);
  EXPECT_EQ(ondemand[1], everyframe[5]);
  // Only drawn frames reach the presenter.
  plat::Frame last;
  ASSERT_TRUE(plat::last_frame(&last));
  EXPECT_EQ(last.pixels, everyframe[5]);
}

TEST_P(DeviceOnDemand, ADrawnFrameOnPixelsOfASkippedOneIsCounted) {
  // The second frame draws over what the first left, without a fill.
  const std::vector<OdFrame> frames = {{true, 0x001F, 0xFFFF0000u, 0}, {false, 0, 0xFF00FF00u, 4}};
  run(frames, {false, false});
  EXPECT_EQ(dev::behind_reads(), 0u);  // nobody looked
  run(frames, {false, true});
  EXPECT_GE(dev::behind_reads(), 1u);
  run(frames, {true, true});
  EXPECT_EQ(dev::behind_reads(), 0u);
}

TEST_P(DeviceOnDemand, ARememberedFillIsMadeWhenTheSurfaceIsLocked) {
  open(GetParam());
  dev::set_pixels_wanted(false);
  ASSERT_EQ(dev::colour_fill(0x1234), dev::kOk);
  ASSERT_EQ(dev::depth_fill(0x4321), dev::kOk);
  for (const auto& [surf, value] : {std::pair{dev::Surf::Back, 0x1234}, std::pair{dev::Surf::Depth, 0x4321}}) {
    dev::SurfaceDesc s;
    ASSERT_EQ(dev::lock(surf, &s), dev::kOk);
    const auto* p = static_cast<const std::uint16_t*>(s.pixels);
    EXPECT_EQ(p[0], value);
    EXPECT_EQ(p[640 * 480 - 1], value);
    dev::unlock(surf);
  }
  EXPECT_EQ(dev::test_triangles_drawn(), 0u);
  EXPECT_EQ(dev::behind_reads(), 0u);
}

INSTANTIATE_TEST_SUITE_P(FlipAndBlit, DeviceOnDemand, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "flip" : "blit"; });

TEST(DeviceOnDemandReset, PixelsAreWantedAfterAReset) {
  dev::set_pixels_wanted(false);
  dev::test_reset();
  EXPECT_TRUE(dev::pixels_wanted());
  EXPECT_EQ(dev::behind_reads(), 0u);
}

}  // namespace
