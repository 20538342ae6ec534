// The front end end to end, headless, by input script: the loading screen,
// MAINmenu (golden image), EXHIBITION into GAMEsetup (golden image), both
// teams stepped, a stadium chosen, PLAY GAME into CONTROLLERselect (golden
// image), the keyboard moved to the home team and START out of the front
// end into the match, which notes what it is played with (both controller
// lists among it); a close request during the match, confirmed, ends the
// match and the program with exit code 0. A second run idles on MAINmenu
// into the demo match, whose first button press ends it, back to MAINmenu
// (pictured and matched against its golden image but for the grid
// animation), and BACK with the quit confirmation ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/tga.h"
#include "tests/support/scankeys.h"

namespace {

namespace fs = std::filesystem;


class FrontEnd : public e2e::ScriptedWalk {
 protected:
  // The steps of the log that begin with a text, in order.
  std::vector<std::string> lines(const std::string& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& s : steps(log))
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
  std::string golden(const std::string& file, const std::string& name) {
    std::string why;
    const auto image = tgatest::read_tga_file(file, &why);
    if (!image) return why;
    return tgatest::check_golden(name, image->image);
  }
  // The same against a golden image, except the grid animation in the top
  // left corner, whose frame depends on how long the screen has run.
  std::string sameoutsidegrid(const std::string& file, const std::string& name) {
    std::string why;
    auto image = tgatest::read_tga_file(file, &why);
    auto expected = tgatest::read_tga_file(tgatest::golden_path(name), &why);
    if (!image || !expected) return why;
    for (tgatest::Image* i : {&image->image, &expected->image})
      for (int y = 0; y < std::min(i->height, 70); y++)
        for (int x = 0; x < std::min(i->width, 100); x++) i->pixels[static_cast<std::size_t>(y * i->width + x)] = 0;
    return tgatest::compare_images(expected->image, image->image);
  }
};

TEST_F(FrontEnd, AnExhibitionGameIsSetUpAndStartedFromTheMainMenu) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  shot(56);                  // MAINmenu
  press(60, kEnter);         // START GAME: EXHIBITION
  shot(135);                 // GAMEsetup
  press(140, kDown);         // AWAY TEAM
  press(150, kRight);        // the next away team
  press(170, kDown);         // HOME TEAM
  press(180, kLeft);         // the previous home team
  press(200, kDown);         // STADIUM SELECT
  press(210, kEnter);
  press(290, kDown);         // two stadiums on from the home team's
  press(300, kDown);
  press(305, kUp);
  press(310, kDown);
  press(320, kEnter);        // chosen: back to GAMEsetup
  press(400, kSpace);        // PLAY GAME
  press(520, kRight);        // CONTROLLERselect: the keyboard plays for the home team
  shot(540);
  press(560, kSpace);        // START
  script_ += "frame 900 close\n";  // the window closed during the match
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log),
                      {"stateloop",
                       "GAME_start away 20 home 2 stadium 5 GLASSHOUSE DOME weather 0 night 0 quarter 300 place "
                       "BRAEWAEN, BOTEITHON",
                       "GAME_start done", "PAK_confirmquit", "GAME_end", "shutdown"},
                      &missing))
      << "missing or out of order: " << missing << "\n"
      << read(log);
  const auto blocks = lines(log, "GAME_start block");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].rfind("GAME_start block 0 team 2 ", 0), 0u) << blocks[0];
  EXPECT_EQ(blocks[1].rfind("GAME_start block 1 team 20 ", 0), 0u) << blocks[1];
  EXPECT_EQ(lines(log, "GAME_start controllers 0 team 0").size(), 1u);
  EXPECT_EQ(lines(log, "GAME_start list 0 teams 0").size(), 1u) << "the keyboard alone, on the home team";
  EXPECT_EQ(lines(log, "ROSTER_loadnewest").size(), 1u) << "a quit during the match leaves no front end after it";
  // The untouched sample data: every picture the front end and the match
  // create is taken, none refused.
  EXPECT_EQ(read(log).find("diag PIC_"), std::string::npos) << read(log);
  EXPECT_EQ(golden(root + "/SNAPSHOT/tolv0001.tga", "frontend_mainmenu"), "");
  EXPECT_EQ(golden(root + "/SNAPSHOT/tolv0002.tga", "frontend_gamesetup"), "");
  EXPECT_EQ(golden(root + "/SNAPSHOT/tolv0003.tga", "frontend_controllerselect"), "");
}

TEST_F(FrontEnd, IdlingOnTheMainMenuStartsTheDemoAndComesBack) {
  // The demo starts after a minute on MAINmenu; a button press ends it, a
  // second one (BACK on MAINmenu) asks to quit.
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const std::string script =
      "at 62000 key 0x01 down\nat 62100 key 0x01 up\nat 64000 key 0x2E down alt\n"
      "at 64500 key 0x01 down\nat 64600 key 0x01 up\nanswer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script), "--log", log}), 0)
      << output();
  EXPECT_EQ(lines(log, "GAME_start controllers 255 team 0").size(), 1u) << "a demo has no human controller";
  EXPECT_EQ(lines(log, "GAME_demobanner DEMO").size(), 1u) << "the demo says what it is";
  EXPECT_EQ(lines(log, "ROSTER_loadnewest").size(), 2u) << "the front end came back after the demo";
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), {"stateloop", "GAME_start done", "GAME_end", "PAK_confirmquit", "shutdown"}, &missing))
      << missing;
  EXPECT_EQ(sameoutsidegrid(root + "/SNAPSHOT/tolv0001.tga", "frontend_mainmenu"), "") << "back on MAINmenu after the demo";
}

}  // namespace
