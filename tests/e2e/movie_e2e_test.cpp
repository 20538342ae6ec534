// The start-up movies: with the sample data's start-up clips copied into
// the program folder's "cinema\" folder, tolvd3d plays the web-address
// clip and the intro before the front end, frame by frame as any frame of
// the game (counted, paced, snapshotted); without them it starts straight.
// The intro with its soundtrack taken out plays on the tick clock to the
// same pictures at the same frames. A key pressed during the intro skips
// it (the start-up clips may be skipped) and the front end follows.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// Rewrites a chunked movie without its soundtrack ("SC" chunks); the
// number of chunks taken out.
int moviee2estripsound(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> out;
  int dropped = 0;
  for (std::size_t at = 0; at + 8 <= b.size();) {
    const std::uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | static_cast<std::uint32_t>(b[at + 7]) << 24;
    if (size < 8 || size > b.size() - at) return -1;
    if (b[at] == 'S' && b[at + 1] == 'C')
      dropped++;
    else
      out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(out.data()),
                                                                 static_cast<std::streamsize>(out.size()));
  return dropped;
}

TEST_F(StartupMovies, TheIntroWithoutItsSoundtrackShowsTheSamePictures) {
  for (const char* frame : {"70", "110"}) {
    SCOPED_TRACE(frame);
    const std::string root = dir + "/silent" + frame;
    ASSERT_EQ(e2e::makedata(root), 0);
    fs::copy(root + "/samples/cinema", root + "/cinema", fs::copy_options::recursive);
    ASSERT_GT(moviee2estripsound(root + "/cinema/intro3.wve"), 0);
    ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--frames", frame, "--snapshot-at", frame}), 0)
        << read(dir + "/output");
    std::string why;
    const auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
    ASSERT_TRUE(shot) << why;
    EXPECT_EQ(tgatest::check_golden(std::string("movie_intro_frame") + frame, shot->image), "");
  }
}

TEST_F(StartupMovies, AKeySkipsTheIntroAndTheFrontEndFollows) {
  const std::string root = dir + "/skipped";
  ASSERT_EQ(e2e::makedata(root), 0);
  fs::copy(root + "/samples/cinema", root + "/cinema", fs::copy_options::recursive);
  const std::string script = dir + "/skip.script";
  std::ofstream(script) << "frame 50 key 0x1C down\nframe 51 key 0x1C up\n";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", script, "--frames", "110", "--snapshot-at", "110"}),
            0)
      << read(dir + "/output");
  std::string why;
  const auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
  ASSERT_TRUE(shot) << why;
  // Not the intro's picture of frame 110: the front end's.
  EXPECT_NE(tgatest::check_golden("movie_intro_frame110", shot->image), "");
  EXPECT_EQ(tgatest::check_golden("movie_intro_skipped_frame110", shot->image), "");
}

}  // namespace
