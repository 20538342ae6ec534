// The cinema clips: the clip table's roles, where a chunked clip is looked
// for (the program folder first, then the data disc), and clips that
// cannot play doing nothing.
#include "audio/cinema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include <string>
#include <vector>

#include "audio/movie.h"
#include "core/files/io.h"
#include "core/gmem.h"
#include "platform/files.h"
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
  // Clips from 8 up to CINEMA_CLIPS need a name and exactly CLIP_CHUNKED, so one added to the
  // table without a name or with a further flag fails here.
  for (int i = 8; i < CINEMA_CLIPS; i++) {
    EXPECT_NE(cinemaclips[i].name[0], 0) << i;
    EXPECT_EQ(cinemaclips[i].flags, CLIP_CHUNKED) << i;
  }
}

class CinemaFiles : public FilesTest {};

// Clip 4 is only in the program folder and clip 5 only on the disc, so each answer shows one step
// of the search. The file INTRO3.WVE is found under the table's lower-case name, and the path
// returned keeps the table's spelling. Clip 0 and the indices 51 and -1 give no path.
TEST_F(CinemaFiles, AChunkedClipIsLookedForInTheProgramFolderThenOnTheDisc) {
  startio();
  ASSERT_GE(IO_finddisc(IO_DISCLABEL), 0);
  put("cinema/INTRO3.WVE", {1});
  put("TOLVAR99/tolvar99/cinema/tourney.wve", {1});
  EXPECT_EQ(CINEMA_tolpath(4), ".\\cinema\\intro3.wve");
  // The root comes as a GMEM block the caller must free, so it is copied into a string before the
  // block goes.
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

// The clips played, each with its stop-by-button switch, and movie mode
// entered and left, in order.
std::vector<std::string>* cinemaplayed = nullptr;

// The player's routines take no context, so these plain functions reach the running test's list
// through cinemaplayed, which must be set before a clip plays.
int cinemarecordplay(const char* path, int stopbybutton) {
  cinemaplayed->push_back(std::string(path) + (stopbybutton ? " (a button stops it)" : " (no skipping)"));
  return 1;
}
void cinemarecordenter() { cinemaplayed->push_back("enter movie mode"); }
void cinemarecordleave() { cinemaplayed->push_back("leave movie mode"); }

class CinemaPlays : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    ASSERT_GE(IO_finddisc(IO_DISCLABEL), 0);
    char* root = IO_discroot();
    disc = root;
    GMEM_free(0, root);
    cinemaplayed = &played;
    // Static, because CINEMA_setplayer gets its address and the recorder must still exist after
    // SetUp returns, up to the reset in TearDown.
    static const CinemaPlayer recorder = {cinemarecordplay, cinemarecordenter, cinemarecordleave};
    CINEMA_setplayer(&recorder);
  }
  void TearDown() override {
    // The recorder is taken out before the list pointer is cleared, so a recording routine can't
    // run with a null list.
    CINEMA_setplayer(nullptr);
    cinemaplayed = nullptr;
    FilesTest::TearDown();
  }
  std::vector<std::string> played;
  std::string disc;
};

TEST_F(CinemaPlays, MovieModeBracketsTheClipsOnlyWhenTheFirstIsAChunkedClipThatIsThere) {
  put("cinema/intro3.wve", {1});
  put("cinema/webaddr.wve", {1});
  put("TOLVAR99/tolvar99/cinema/anna01.wve", {1});
  const std::string intro = ".\\cinema\\intro3.wve (a button stops it)";
  const std::string web = ".\\cinema\\webaddr.wve (a button stops it)";
  struct Case {
    const char* name;
    int a, b, c, d;
    std::vector<std::string> played;
  };
  // Each row gives the four clip slots and the calls expected. Clip 0 has no path and isn't played
  // at all, while clip 9, found in neither folder, is still handed to the player under its disc
  // path, only without movie mode. In the row 2, 4 both files are in the program folder, so enter,
  // two clips and leave make four records.
  const Case cases[] = {
      {"no first clip: clip 4 plays outside movie mode", -1, 4, -1, -1, {intro}},
      {"the start-up pair", 2, 4, -1, -1, {"enter movie mode", web, intro, "leave movie mode"}},
      {"a first clip without a file", 0, 4, -1, -1, {intro}},
      {"a first clip on the data disc", 8, 4, -1, -1,
       {"enter movie mode", disc + "tolvar99\\cinema\\anna01.wve (a button stops it)", intro, "leave movie mode"}},
      {"a first clip in neither folder", 9, 4, -1, -1, {disc + "tolvar99\\cinema\\anna02.wve (a button stops it)", intro}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    played.clear();
    CINEMA_playclips(c.a, c.b, c.c, c.d);
    EXPECT_EQ(played, c.played);
  }
}

// The flag is judged clip by clip: 5, 6 and 7 can't be stopped, yet clip 4 in the same call can.
TEST_F(CinemaPlays, OnlyClipsWithoutTheNoSkipFlagMayBeStoppedByAButton) {
  put("cinema/intro3.wve", {1});
  put("cinema/tourney.wve", {1});
  put("cinema/sb_win.wve", {1});
  put("cinema/fantasy.wve", {1});
  CINEMA_playclips(5, 6, 7, 4);
  EXPECT_EQ(played, (std::vector<std::string>{"enter movie mode", ".\\cinema\\tourney.wve (no skipping)",
                                              ".\\cinema\\sb_win.wve (no skipping)",
                                              ".\\cinema\\fantasy.wve (no skipping)",
                                              ".\\cinema\\intro3.wve (a button stops it)", "leave movie mode"}));
  // A chunked clip played by itself gets its own movie mode.
  played.clear();
  CINEMA_playshow(5);
  EXPECT_EQ(played, (std::vector<std::string>{"enter movie mode", ".\\cinema\\tourney.wve (no skipping)",
                                              "leave movie mode"}));
}

// The disc prompt with scripted answers: each question asked is recorded,
// and the answer may bring the disc in before RETRY is taken.
struct DiscAsk {
  std::vector<std::string> asked;
  std::vector<int> answers;
  std::function<void()> onretry;
};
DiscAsk* discask = nullptr;

int cinemascriptedanswer(const char* line1, const char* line2) {
  discask->asked.push_back(std::string(line1) + " / " + line2);
  const std::size_t n = discask->asked.size() - 1;
  // Questions past the end of the scripted answers get 0, a cancel, so a prompt that repeats too
  // often still ends. The callback runs only on the last scripted answer, and only if that is 1:
  // with {1, 1} the first RETRY finds no disc and the second does.
  const int answer = n < discask->answers.size() ? discask->answers[n] : 0;
  if (answer == 1 && discask->onretry && n + 1 == discask->answers.size()) discask->onretry();
  return answer;
}

class CinemaDiscs : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    discask = &ask_;
    CINEMA_setdiscquestion(cinemascriptedanswer);
  }
  void TearDown() override {
    CINEMA_setdiscquestion(nullptr);
    discask = nullptr;
    FilesTest::TearDown();
  }
  DiscAsk ask_;
};

TEST_F(CinemaDiscs, ThePromptRepeatsUntilTheDiscIsFoundOrTheUserCancels) {
  struct Case {
    const char* name;
    const char* label;
    std::vector<int> answers;
    bool arrives;  // the disc is put in before the last RETRY
    int result;
    std::vector<std::string> asked;
  };
  const std::string cd2 = "PLEASE INSERT TOLVAR 99 / CD #2";
  // Each RETRY that still finds no disc asks again: {1, 1, 0} gives three questions, and {1, 1}
  // with the disc arriving gives two and the result 1.
  const Case cases[] = {
      {"the data disc is there: no question", IO_DISCLABEL, {}, false, 1, {}},
      {"cancel at once", CINEMA_VIDEODISC, {0}, false, 0, {cd2}},
      {"no answer counts as cancel", "tolvar99_2", {-1}, false, 0, {cd2}},
      {"retry twice, then cancel", CINEMA_VIDEODISC, {1, 1, 0}, false, 0, {cd2, cd2, cd2}},
      {"retry after putting the disc in", CINEMA_VIDEODISC, {1, 1}, true, 1, {cd2, cd2}},
      {"another label asks for the first disc", "OTHERDISC", {0}, false, 0, {"PLEASE INSERT TOLVAR 99 / CD #1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arriving disc is a folder made during one case; it is removed before each case so that
    // none finds the disc of the one before.
    std::filesystem::remove_all(root / "Tolvar99_2");
    plat::files_reset();
    // Assigning in place keeps discask pointing at ask_ while the old questions, answers and
    // callback are dropped.
    ask_ = DiscAsk{};
    ask_.answers = c.answers;
    if (c.arrives) ask_.onretry = [this] { std::filesystem::create_directories(root / "Tolvar99_2" / "UNIV"); };
    // Prompting is on beforehand, so the check after the call would notice if CINEMA_askdisc had
    // left it off.
    IO_setprompting(1);
    EXPECT_EQ(CINEMA_askdisc(c.label), c.result);
    EXPECT_EQ(ask_.asked, c.asked);
    EXPECT_EQ(IO_prompting(), 1) << "the file layer's own prompt comes back";
    if (c.arrives) {
      // A found video disc is the disc the file layer reads from.
      char* disc = IO_discroot();
      ASSERT_NE(disc, nullptr);
      const std::optional<std::string> univ = plat::resolve(std::string(disc) + "UNIV");
      // Freed before the next assertion, which would leave the test on failure and leak the block.
      GMEM_free(0, disc);
      ASSERT_TRUE(univ.has_value());
      EXPECT_TRUE(std::filesystem::is_directory(*univ));
    }
  }
  EXPECT_EQ(CINEMA_askdisc(nullptr), 0);
}

TEST_F(CinemaDiscs, AMissingMediaClipPlaysNothing) {
  CINEMA_playmedia(nullptr);
  CINEMA_playmedia("\\cinema\\none.avi");
  EXPECT_TRUE(diagnostics.empty());
}

}  // namespace
