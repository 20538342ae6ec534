/*
 * Checks the video library's rules as plain function calls, with no screen run and no video
 * played. The list tests go from a category and a choice to titles, file names and a path on the
 * disc. The transport tests feed keys and buttons to a VideoTransport and compare the media
 * operation returned as well as the state left in it. That state carries over between calls, so
 * the order of the key calls is part of what is tested.
 */
#include "frontend/videolib.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/mediaplay.h"

namespace {

// Index 3 gives an empty name, so the fallback title can be checked in a list whose other teams
// have nicknames.
std::string vlibtestnames(int i) { return i == 3 ? std::string() : "NICK" + std::to_string(i); }

TEST(VideoLibrary, ListsHoldTheirCategoriesVideos) {
  struct Case {
    int category, choice;
    std::size_t count;
    // Null marks a case whose list must be empty, where reading l[0] would be out of range.
    const char* first;
  } cases[] = {
      {VLIB_SCOUTING, 0, 30, "NICK0"},      {VLIB_HISTORY, 0, 34, "NICK0"},
      {VLIB_COVERAGE, 0, 5, "FOUR-THREE"},  {VLIB_COVERAGE, 1, 5, "MAN TO MAN"},
      {VLIB_COVERAGE, 2, 0, nullptr},       {VLIB_FORMATION, 0, 7, "I FORMATION"},
      {VLIB_FORMATION, 1, 6, "TWIN WIDEOUTS"}, {VLIB_FORMATION, 2, 8, "DIVE"},
      {VLIB_FORMATION, 3, 5, "FOUR-THREE"}, {VLIB_PRESENTS, 0, 0, nullptr},
      {-1, 0, 0, nullptr},                  {VLIB_CATEGORIES, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Categories -1 and VLIB_CATEGORIES lie just outside the valid range and must give an empty
    // list.
    const auto l = VLIB_list(c.category, c.choice, vlibtestnames);
    EXPECT_EQ(l.size(), c.count) << c.category << "/" << c.choice;
    if (c.first) {
      ASSERT_FALSE(l.empty());
      EXPECT_EQ(l[0].title, c.first);
    }
  }
  // A team without a nickname keeps a title of its number; the history
  // ends with the former club and the three general histories.
  const auto scouting = VLIB_list(VLIB_SCOUTING, 0, vlibtestnames);
  // Titles count from 1 with two digits: index 3 becomes 04. A null name function, as for the
  // history below, gives numbered titles too.
  EXPECT_EQ(scouting[3].title, "TEAM 04");
  EXPECT_EQ(scouting[29].file, "SCOUT30.AVI");
  const auto history = VLIB_list(VLIB_HISTORY, 0, nullptr);
  EXPECT_EQ(history[0].title, "TEAM 01");
  EXPECT_EQ(history[33].title, "THE TITLE GAME");
  EXPECT_EQ(VLIB_secondcount(VLIB_COVERAGE), 2);
  EXPECT_EQ(VLIB_secondcount(VLIB_FORMATION), 4);
  EXPECT_EQ(VLIB_secondcount(VLIB_HISTORY), 0);
  EXPECT_STREQ(VLIB_secondtitle(VLIB_COVERAGE), "COVERAGE TYPES");
  // With four names the last index is 3; index 4 must give an empty string, not null.
  EXPECT_STREQ(VLIB_secondname(VLIB_FORMATION, 4), "");
}

TEST(VideoLibrary, EveryFileIsListedOnceUnderItsFolderAndPathsStartAtTheDisc) {
  const auto files = VLIB_allfiles();
  // The set drops duplicates, so equal sizes mean that no path occurs twice.
  const std::set<std::string> unique(files.begin(), files.end());
  EXPECT_EQ(unique.size(), files.size());
  // 30 scouting, 34 histories, 10 telestrator clips of category 2 and the
  // 21 more of category 3 (its fronts are category 2's).
  EXPECT_EQ(files.size(), 30u + 34u + 10u + 21u);
  EXPECT_TRUE(unique.count("telestrator\\FRONT43.AVI"));
  EXPECT_EQ(VLIB_path("D:\\", VLIB_HISTORY, "HIST01.AVI"), "D:\\UNIV\\history\\HIST01.AVI");
}

TEST(VideoLibrary, KeysGiveTheirOperationsAndBackTwiceForgetsTheVideo) {
  struct Case {
    EventCode code;
    int op;
  } cases[] = {{EV_LEFT, plat::MEDIA_BACKWARD}, {EV_RIGHT, plat::MEDIA_FORWARD}, {EV_SELECT, plat::MEDIA_PLAY},
               {EV_TAB, plat::MEDIA_PAUSE},     {EV_BACK, plat::MEDIA_STOP},     {EV_UP, plat::MEDIA_NORMAL}};
  for (const Case& c : cases) {
    VideoTransport t;
    t.instance = true;
    // Starts true so that the check below proves VLIB_key writes false when nothing is forgotten.
    bool forgot = true;
    EXPECT_EQ(VLIB_key(&t, c.code, &forgot), c.op) << c.code;
    EXPECT_FALSE(forgot);
    EXPECT_TRUE(t.instance);
  }
  VideoTransport t;
  t.instance = true;
  bool forgot = false;
  EXPECT_EQ(VLIB_key(&t, EV_BACK, &forgot), plat::MEDIA_STOP);
  // EV_NONE must not break the pair: the next BACK still counts as the second one.
  EXPECT_EQ(VLIB_key(&t, EV_NONE, &forgot), VLIB_NOOPERATION);  // frames between the keys
  EXPECT_EQ(VLIB_key(&t, EV_BACK, &forgot), VLIB_NOOPERATION);
  EXPECT_TRUE(forgot);
  EXPECT_FALSE(t.instance);
  // A stop followed by another key, then BACK, stops again.
  t.instance = true;
  VLIB_key(&t, EV_BACK, &forgot);
  VLIB_key(&t, EV_SELECT, &forgot);
  EXPECT_EQ(VLIB_key(&t, EV_BACK, &forgot), plat::MEDIA_STOP);
  EXPECT_FALSE(forgot);
}

TEST(VideoLibrary, TheWindowKeyTwiceReturnsToTheWindowAndButtonsMapTheirOperations) {
  VideoTransport t;
  EXPECT_EQ(VLIB_key(&t, EV_PAIRPREVIOUS, nullptr), plat::MEDIA_NORMAL);
  EXPECT_EQ(t.window, 1);
  const VideoRect full = VLIB_rect(t.window);
  EXPECT_EQ(full.x, 0);
  EXPECT_EQ(full.width, 640);
  // The transport is kept from the first press, so this one switches from full width back to the
  // 320 by 240 window.
  VLIB_key(&t, EV_PAIRPREVIOUS, nullptr);
  const VideoRect w = VLIB_rect(t.window);
  EXPECT_EQ(w.x, 62);
  EXPECT_EQ(w.y, 163);
  EXPECT_EQ(w.width, 320);
  EXPECT_EQ(w.height, 240);

  struct Case {
    int button, op;
  } cases[] = {{2, VLIB_NOOPERATION}, {3, plat::MEDIA_BACKWARD}, {4, plat::MEDIA_PAUSE}, {5, plat::MEDIA_FORWARD},
               {6, plat::MEDIA_PLAY},  {7, plat::MEDIA_NORMAL},   {8, VLIB_NOOPERATION}};
  for (const Case& c : cases) {
    // A fresh transport for each button keeps one case's window or play image from leaking into
    // the next.
    VideoTransport b;
    EXPECT_EQ(VLIB_button(&b, c.button), c.op) << c.button;
    EXPECT_EQ(b.window, c.button == 7 ? 1 : 0);
    EXPECT_EQ(b.playimage, c.button != 6);
  }
}

TEST(VideoLibrary, TheLeaveCountdownPopsOnTheThirdFrame) {
  int countdown = 0;
  EXPECT_FALSE(VLIB_leavestep(&countdown));  // not started
  // Setting 1 starts the countdown: two calls return false, the third returns true and puts back
  // 0, which is idle again.
  countdown = 1;
  EXPECT_FALSE(VLIB_leavestep(&countdown));
  EXPECT_FALSE(VLIB_leavestep(&countdown));
  EXPECT_TRUE(VLIB_leavestep(&countdown));
  EXPECT_EQ(countdown, 0);
  EXPECT_FALSE(VLIB_leavestep(&countdown));
}

}  // namespace
