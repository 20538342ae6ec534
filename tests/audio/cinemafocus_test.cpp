/*
 * Checks how losing and regaining the focus acts on the video registered with CINEMA_setvideo. The
 * fixture's movie holds the session that CINEMA_onfocus(1) opens, and a counter records calls of
 * the reset routine. With no video registered neither call has an effect; a loss alone opens
 * nothing, while a regain starts the file, even one that isn't found, and runs the reset once.
 */
#include <gtest/gtest.h>

#include "audio/cinema.h"
#include "audio/movietex.h"
#include "audio/sndoutput.h"
#include "platform/mediaplay.h"

namespace {

int cinemafocusresets = 0;
void cinemafocusreset() { cinemafocusresets++; }

class CinemaFocus : public ::testing::Test {
 protected:
  void SetUp() override { cinemafocusresets = 0; }
  void TearDown() override {
    // The movie is a bare struct here, so a session opened by a test has to be closed by hand.
    if (movie.session) {
      plat::media_close(movie.session);
      movie.session = nullptr;
    }
    CINEMA_setvideo(nullptr, nullptr, nullptr);
    SND_resumeoutput();
  }
  MovieTexture movie{};
};

TEST_F(CinemaFocus, NothingHappensWithoutAVideoInPlay) {
  CINEMA_onfocus(1);
  CINEMA_onfocus(0);
  EXPECT_EQ(CINEMA_video(), nullptr);
  EXPECT_EQ(cinemafocusresets, 0);
}

TEST_F(CinemaFocus, RegainingTheFocusRestartsTheFileAndResetsTheButtons) {
  movie.width = 32;
  movie.height = 16;
  CINEMA_setvideo(&movie, "no such video.avi", cinemafocusreset);
  EXPECT_EQ(CINEMA_video(), &movie);
  CINEMA_onfocus(0);  // pauses; the video has no session yet, nothing breaks
  EXPECT_EQ(movie.session, nullptr);
  EXPECT_EQ(cinemafocusresets, 0);
  CINEMA_onfocus(1);
  ASSERT_NE(movie.session, nullptr);
  EXPECT_EQ(movie.playing, 1);
  EXPECT_FALSE(plat::media_found(movie.session));
  EXPECT_EQ(cinemafocusresets, 1);
  // Forgetting the video ends the hook's work.
  CINEMA_setvideo(nullptr, "ignored", cinemafocusreset);
  CINEMA_onfocus(1);
  EXPECT_EQ(cinemafocusresets, 1);
}

}  // namespace
