// The cinema clips: the clip table's roles, where a chunked clip is looked
// for (the program folder first, then the data disc), and clips that
// cannot play doing nothing.
#include "audio/cinema.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/movie.h"
#include "core/files/io.h"
#include "tests/support/files_fixture.h"

namespace {

TEST(CinemaClips, TheTableGivesEachClipItsPlayer) {
  for (int i : {0, 1, 3}) {
    EXPECT_STREQ(cinemaclips[i].name, "") << i;
    EXPECT_EQ(cinemaclips[i].flags, CLIP_NOSKIP) << i;
  }
  EXPECT_STREQ(cinemaclips[4].name, "intro3.wve");
  EXPECT_EQ(cinemaclips[4].flags, CLIP_CHUNKED);
  EXPECT_EQ(cinemaclips[2].flags, CLIP_CHUNKED);
  const char* fixed[] = {"tourney.wve", "sb_win.wve", "fantasy.wve"};
  for (int i = 5; i <= 7; i++) {
    EXPECT_STREQ(cinemaclips[i].name, fixed[i - 5]);
    EXPECT_EQ(cinemaclips[i].flags, CLIP_CHUNKED | CLIP_NOSKIP);
  }
  for (int i = 8; i < CINEMA_CLIPS; i++) {
    EXPECT_NE(cinemaclips[i].name[0], 0) << i;
    EXPECT_EQ(cinemaclips[i].flags, CLIP_CHUNKED) << i;
  }
}

class CinemaFiles : public FilesTest {};

TEST_F(CinemaFiles, AChunkedClipIsLookedForInTheProgramFolderThenOnTheDisc) {
  startio();
  ASSERT_GE(IO_finddisc(IO_DISCLABEL), 0);
  put("cinema/INTRO3.WVE", {1});
  put("TOLVAR99/tolvar99/cinema/tourney.wve", {1});
  EXPECT_EQ(CINEMA_tolpath(4), ".\\cinema\\intro3.wve");
  char* root = IO_discroot();
  const std::string disc = root;
  GMEM_free(0, root);
  EXPECT_EQ(CINEMA_tolpath(5), disc + "tolvar99\\cinema\\tourney.wve");
  EXPECT_EQ(CINEMA_tolpath(0), "");
  EXPECT_EQ(CINEMA_tolpath(51), "");
  EXPECT_EQ(CINEMA_tolpath(-1), "");
}

TEST_F(CinemaFiles, MissingClipsPlayNothing) {
  startio();
  EXPECT_EQ(MOVIE_playfile(".\\cinema\\none.wve", 1), 0);
  EXPECT_EQ(MOVIE_playfile(nullptr, 1), 0);
  // No clip with a file comes first, so no movie mode is entered; clips
  // without files and indices outside the table play nothing.
  CINEMA_playclips(-1, 0, 51, 3);
  CINEMA_playclips(-7, 1, -1, 99);
  CINEMA_playshow(0);
  CINEMA_playtol(3);
  EXPECT_TRUE(diagnostics.empty());
}

}  // namespace
