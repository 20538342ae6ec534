// The match camera over the stadium scene, run headless in the camera
// test program against golden images: the kick-off seen from preset 0 on a
// fair day, a night game in the snow, and half-way through the orbit turn
// of a change of ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/tga.h"

namespace {

class CameraShots : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  std::string shot(int frame) {
    std::filesystem::remove_all(root_ + "/SNAPSHOT");
    const int rc = run("camshots", {"--headless", "--root", root_, "--frames", std::to_string(frame + 1), "--snapshot-at",
                                    std::to_string(frame), "--log", dir + "/log"});
    if (rc != 0) return "exit " + std::to_string(rc) + ": " + output();
    log_ = read(dir + "/log");
    if (log_.find("camshots end") == std::string::npos) return "no end in the log";
    if (log_.find("SCENE_") != std::string::npos || log_.find("GRIDFX") != std::string::npos)
      return "the scene reports a fault: " + log_;
    std::string why;
    const auto image = tgatest::read_tga_file(root_ + "/SNAPSHOT/tolv0001.tga", &why);
    if (!image) return why;
    image_ = image->image;
    return "";
  }
  std::string root_, log_;
  tgatest::Image image_;
};

TEST_F(CameraShots, KickOffFromPresetZeroOnAFairDay) {
  ASSERT_EQ(shot(40), "");
  EXPECT_NE(log_.find("camshots shot 0 preset 0 sky 208"), std::string::npos) << log_;
  EXPECT_EQ(tgatest::check_golden("camera_kickoff_fair", image_), "");
}

TEST_F(CameraShots, ANightGameInTheSnow) {
  ASSERT_EQ(shot(100), "");
  EXPECT_NE(log_.find("camshots shot 1 preset 0 sky 216"), std::string::npos) << log_;
  EXPECT_EQ(tgatest::check_golden("camera_night_snow", image_), "");
}

TEST_F(CameraShots, HalfWayThroughTheTurnAtAChangeOfEnds) {
  ASSERT_EQ(shot(166), "");
  // Half a turn from yaw 0 to 2047, the eye the shot's distance to the
  // side of the ball.
  EXPECT_NE(log_.find("camshots frame 166 yaw 1008 pitch 1260 eye 205 125 84 ball 120 orbit 1"), std::string::npos)
      << log_;
  EXPECT_EQ(tgatest::check_golden("camera_ends_turning", image_), "");
}

}  // namespace
