// The match's replays over the field, run headless in the replay test
// program against golden images: the instant replay opened paused on the
// first recorded play with its control pictures and strip, and a frame of
// the automatic replay with a touchdown's shot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/tga.h"

namespace {

class ReplayShots : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  std::string root_;
};

TEST_F(ReplayShots, APausedInstantReplayAndAnAutomaticReplayOverTheField) {
  const int rc = run("replayshots", {"--headless", "--root", root_, "--log", dir + "/log"});
  const std::string log = read(dir + "/log");
  ASSERT_EQ(rc, 0) << output() << log;
  ASSERT_NE(log.find("replayshots end"), std::string::npos) << log;
  // The instant replay stays paused with its control pictures; the
  // automatic replay plays, its mark shown.
  EXPECT_NE(log.find("replayshots instant frame 40 speed 1 "), std::string::npos) << log;
  EXPECT_NE(log.find("5 control pictures, mark none"), std::string::npos) << log;
  EXPECT_NE(log.find("replayshots automatic frame 90 speed 2 "), std::string::npos) << log;
  EXPECT_NE(log.find("0 control pictures, mark shown"), std::string::npos) << log;
  EXPECT_EQ(log.find("picture not saved"), std::string::npos) << log;
  struct Shot {
    const char* file;
    const char* golden;
  } shots[] = {{"instant.tga", "replay_instant_paused"}, {"automatic.tga", "replay_automatic_touchdown"}};
  for (const Shot& s : shots) {
    std::string why;
    const auto image = tgatest::read_tga_file(root_ + "/SNAPSHOT/" + s.file, &why);
    ASSERT_TRUE(image) << s.file << ": " << why;
    EXPECT_EQ(tgatest::check_golden(s.golden, image->image), "") << s.file;
  }
}

}  // namespace
