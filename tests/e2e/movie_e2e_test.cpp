// The start-up movies: with the sample data's start-up clips copied into
// the program folder's "cinema\" folder, tolvd3d plays the web-address
// clip and the intro before the front end, frame by frame as any frame of
// the game (counted, paced, snapshotted); without them it starts straight.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/tga.h"

namespace {

namespace fs = std::filesystem;

using StartupMovies = e2e::ProgramTest;

TEST_F(StartupMovies, TheClipsPlayBeforeTheFrontEnd) {
  struct Shot {
    const char* frame;
    const char* golden;
  };
  // The splash pictures take frames 1-8, the web-address clip 9-38, the
  // intro from 39 (its picture n at frame 39 + n).
  for (const Shot& s : {Shot{"20", "movie_webaddr_frame20"}, Shot{"70", "movie_intro_frame70"},
                        Shot{"110", "movie_intro_frame110"}}) {
    SCOPED_TRACE(s.frame);
    const std::string root = dir + "/root" + s.frame;
    ASSERT_EQ(e2e::makedata(root), 0);
    fs::copy(root + "/samples/cinema", root + "/cinema", fs::copy_options::recursive);
    ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--frames", s.frame, "--snapshot-at", s.frame}), 0)
        << read(dir + "/output");
    std::string why;
    const auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
    ASSERT_TRUE(shot) << why;
    EXPECT_EQ(tgatest::check_golden(s.golden, shot->image), "");
  }
}

}  // namespace
