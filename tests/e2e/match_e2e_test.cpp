// A match end to end, headless, by input script: MAINmenu with the quarter
// length stepped down to one minute, EXHIBITION, PLAY GAME and START on
// CONTROLLERselect with nobody moved to a team (both teams to the
// computer). The match sets itself up in its fixed order, plays its intro,
// the coin toss, the kick-off and the first down's play calls; a close
// request during the match, confirmed, ends it through GAME_end's steps
// with no front end after it, and the program exits 0. Played on, the same
// match reaches its final whistle (penalties at the settings' levels
// included), GAME_end hands over to the front end, and a close request on
// MAINmenu, confirmed, ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/walk.h"
#include "tests/support/scankeys.h"
#include "tests/support/tga.h"

namespace {

// The one-minute match ends at about frame 56,800 (the run is the same
// every time: the virtual clock and the seeded match). The close request
// comes at kAfterTheMatch, with a margin either way for changes to the
// match; from kKeepAwake on, a key press and its undo every 600 frames keep
// MAINmenu's idle minute from starting the demo before the close. The
// keyboard is nobody's controller in this match, so the presses change
// nothing while it plays.
constexpr int kKeepAwake = 30000;
constexpr int kAfterTheMatch = 66000;

class Match : public e2e::ScriptedWalk {
 protected:
  // MAINmenu's QUARTER down to one minute, EXHIBITION, PLAY GAME, and
  // START with nobody at a controller; returns the last frame used.
  int toexhibition(bool person = false) {
    int f = 60;
    for (int i = 0; i < 3; i++) press(f += 10, kDown);  // QUARTER
    for (int i = 0; i < 4; i++) press(f += 10, kLeft);  // 5 minutes down to 1
    for (int i = 0; i < 3; i++) press(f += 10, kUp);    // back to START GAME
    press(f += 10, kEnter);                              // EXHIBITION
    press(f += 90, kSpace);                              // PLAY GAME
    if (person) press(f += 90, kRight);                  // the keyboard to the home team
    press(f += 120, kSpace);                             // START
    return f;
  }
  std::vector<std::string> starting(const std::string& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& s : steps(log))
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
};

TEST_F(Match, AnExhibitionOfTwoComputerTeamsStartsAndAQuitDuringItEndsTheProgram) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const int f = toexhibition();
  // The close falls after the kick-off's play call and the first down's.
  script_ += "frame " + std::to_string(f + 3000) + " close\n";
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  const auto start = starting(log, "GAME_start away");
  ASSERT_EQ(start.size(), 1u) << read(log);
  EXPECT_NE(start[0].find(" quarter 60 "), std::string::npos) << start[0];
  EXPECT_EQ(starting(log, "GAME_start list teams").size(), 1u) << "the match controller list is empty";
  std::string missing;
  EXPECT_TRUE(inorder(steps(log),
                      {"stateloop", "GAME_start list teams",
                       // the set-up, in its order (the steps of parts still to come note their call)
                       "PTR_init", "STPIX_open", "SEAS_loadweekgames", "prmSetDrawColour", "prmLoadPackage 60",
                       "GFX_anim2dinit", "GFX_particleinit", "SIDE_createfieldprops", "SPR_initpalettes",
                       "PCALL_fieldinit",
                       "SIDE_createbench", "PACK_lockentry 57", "CELEB_init", "RPLY_netinit",
                       "GAME_start done",
                       // the quit, and the match's end in its order
                       "PAK_confirmquit", "GAME_end", "PCALL_fieldexit", "RPLY_netexit", "RPLY_free",
                       "CELEB_stop", "GFX_anim2dexit", "GFX_particleexit", "SPR_freepalettes",
                       "MDL_freeuniforms", "PTR_shutdown",
                       "prmUnloadPackages", "STPIX_close", "SEAS_freeweekgames", "shutdown"},
                      &missing))
      << "missing or out of order: " << missing << "\n"
      << read(log);
  EXPECT_EQ(starting(log, "ROSTER_loadnewest").size(), 1u) << "no front end after a quit during the match";
  // Both sides find a play in the kick-off's menus (the receivers' return
  // and the kickers' kick-off), so neither closes its window without one.
  EXPECT_EQ(read(log).find("meets an empty menu list"), std::string::npos) << read(log);
}

// The whole match: the close request falls on MAINmenu after the match's
// end (the key presses keep the idle demo from starting), so the program only
// ends if the match came to its final whistle by itself.
TEST_F(Match, AnExhibitionOfTwoComputerTeamsPlaysToItsFinalWhistleAndTheFrontEndFollows) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  toexhibition();
  for (int f = kKeepAwake; f < kAfterTheMatch; f += 600) {
    press(f, kDown);
    press(f + 10, kUp);
  }
  script_ += "frame " + std::to_string(kAfterTheMatch) + " close\n";
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  ASSERT_EQ(starting(log, "GAME_start away").size(), 1u) << "one match, no demo after it\n" << read(log);
  std::vector<std::string> want = {"stateloop", "GAME_start list teams", "PTR_init", "STPIX_open", "SEAS_loadweekgames",
                                   "prmLoadPackage 60", "PCALL_fieldinit", "SIDE_createbench", "CELEB_init",
                                   "RPLY_netinit", "GAME_start done",
                                   // the end, by itself: nobody asked to quit yet
                                   "GAME_end", "PCALL_fieldexit", "RPLY_netexit", "RPLY_free", "CELEB_stop",
                                   "GFX_anim2dexit", "GFX_particleexit", "SPR_freepalettes", "MDL_freeuniforms",
                                   "PTR_popmode 6", "PTR_shutdown", "prmUnloadPackages", "STPIX_close", "SEAS_freeweekgames",
                                   // MAINmenu again, then the quit from it
                                   "PAK_confirmquit", "shutdown"};
  std::string missing;
  EXPECT_TRUE(inorder(steps(log), want, &missing)) << "missing or out of order: " << missing << "\n" << read(log);
  // The front end came back between the match's end and the quit.
  const std::vector<std::string> all = steps(log);
  const auto at = [&](const std::string& prefix, std::size_t from) {
    for (std::size_t i = from; i < all.size(); i++)
      if (all[i].rfind(prefix, 0) == 0) return i;
    return all.size();
  };
  const std::size_t end = at("GAME_end", 0);
  const std::size_t back = at("ROSTER_loadnewest", end);
  const std::size_t quit = at("PAK_confirmquit", 0);
  EXPECT_LT(end, back) << read(log);
  EXPECT_LT(back, quit) << "MAINmenu came back before the quit\n" << read(log);
  EXPECT_EQ(starting(log, "ROSTER_loadnewest").size(), 2u) << "the front end at the start and after the match";
}

// The share of a screenshot in the panels' dark blue (the toss panel, the
// play-call panels): the field, the players and the stands have next to
// none of it.
double panelshare(const tgatest::Image& image) {
  std::size_t n = 0;
  for (std::uint16_t v : image.pixels) {
    const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    if (r < 6 && g < 8 && b >= 6 && b <= 20 && b > g) n++;
  }
  return image.pixels.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(image.pixels.size());
}

// A person on the home team, at the keyboard: the coin toss's panel and the
// play-calling screen are drawn in the match itself, the person's button
// confirms the toss's choice and the kick-off's play call, and the match
// goes on from them.
TEST_F(Match, APersonOnATeamSeesTheTossPanelAndThePlayCallingScreenInTheMatch) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const int start = toexhibition(true);
  // The toss's winner is asked after the coin lands; the person confirms
  // his choice, then the kick-off's play call opens and he picks a play.
  const int tossshot = start + 1750, callshot = start + 2050, fieldshot = start + 2950;
  press(start + 1600, kEnter);
  for (int f = start + 1900; f < start + 3400; f += 300) press(f, kEnter);
  for (int f : {tossshot, callshot, fieldshot}) {
    script_ += "frame " + std::to_string(f) + " key 0x2E down alt\n";
    script_ += "frame " + std::to_string(f + 1) + " key 0x2E up alt\n";
  }
  script_ += "frame " + std::to_string(start + 3500) + " close\n";
  script_ += "answer \"QUIT THE GAME?\" yes\n";
  const std::string log = dir + "/log";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--root", root, "--input", write("script", script_), "--log", log}), 0)
      << output();
  ASSERT_EQ(starting(log, "GAME_start list 0 teams 0").size(), 1u) << "the keyboard is on the home team\n" << read(log);
  std::vector<double> share;
  for (const char* name : {"tolv0001.tga", "tolv0002.tga", "tolv0003.tga"}) {
    std::string why;
    const auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/" + name, &why);
    ASSERT_TRUE(shot) << name << ": " << why;
    share.push_back(panelshare(shot->image));
  }
  EXPECT_GT(share[0], 0.10) << "the toss panel over the field";
  EXPECT_GT(share[1], 0.30) << "the play-calling screen over the field";
  EXPECT_LT(share[2], 0.10) << "the play call closed once the person had chosen, and the match went on";
}

}  // namespace
