// The host's network set-up screen end to end, headless: the set-up test
// program runs the front end as the host of a network game whose client is
// the recording network stand-in, starts from the CHAT screen through the
// version check into MULTIsetup, and takes the keyboard from an input
// script: options changed row by row (pictured against a golden image),
// DISCONNECT and BACK asked and backed out of (the screen stays), then
// START: the choices are applied, the client gets the game set-up (26)
// and the set-up screen's opening (65), and GAMEsetup is pushed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/tga.h"
#include "tests/support/scankeys.h"

namespace {


class MultiSetup : public e2e::ProgramTest {
 protected:
  std::string script_;
  int frame_ = 110;
  // One key press every ten frames.
  void press(const char* key) {
    script_ += "frame " + std::to_string(frame_) + " key " + key + " down\n";
    script_ += "frame " + std::to_string(frame_ + 1) + " key " + key + " up\n";
    frame_ += 10;
  }
  void shot() {
    script_ += "frame " + std::to_string(frame_) + " key 0x2E down alt\n";
    frame_ += 10;
  }
  // The program's own lines of the log, without their prefix.
  std::vector<std::string> notes(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(read(log));
    const std::string prefix = "multisetupdemo ";
    for (std::string s; std::getline(in, s);)
      if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(prefix.size()));
    return out;
  }
};

TEST_F(MultiSetup, TheHostChangesOptionsAnswersNoToDisconnectAndStarts) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  for (const char* key : {kDown, kRight,           // GAME STYLE: ARCADE
                          kDown, kRight, kRight,   // QTR LENGTH: 7 MINUTES
                          kDown, kLeft,            // CUSTOM PBOOK: NO
                          kDown,                   // CUSTOM PLAYS stays YES
                          kDown, kRight,           // TIME: NIGHT
                          kDown, kRight, kRight,   // WEATHER: WIND
                          kDown, kDown, kDown})    // onto DISCONNECT
    press(key);
  shot();
  press(kEnter);   // DISCONNECT asks; backing out of the box answers no
  press(kEscape);
  press(kEscape);  // so does BACK
  press(kEscape);
  press(kSpace);   // START GAME
  const std::string log = dir + "/log";
  ASSERT_EQ(run("multisetupdemo", {"--root", root, "--frames", "1000", "--input", write("script", script_), "--log", log}),
            0)
      << output();
  EXPECT_EQ(output(), "quarter 420 style 1 weather 2 night 1 book 0 plays 1\n");
  std::vector<std::string> got;
  for (const std::string& n : notes(log))
    got.push_back(n.rfind("screen ", 0) == 0 ? n.substr(0, n.find(" frame ")) : n);
  const std::vector<std::string> want = {
      "screen CHAT",
      "version check 1",
      "sent 69",  // the client's notice: the host sets the game up
      "screen MULTIsetup",
      "asked",
      "asked",
      "sent 69",  // the notice removed
      "sent 26",
      "sent 65",
      "screen GAMEsetup",
  };
  ASSERT_GE(got.size(), want.size()) << read(log);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(want.size())), want)
      << read(log);
  std::string why;
  const auto image = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
  ASSERT_TRUE(image) << why;
  EXPECT_EQ(tgatest::check_golden("multisetup_changed", image->image), "");
}

}  // namespace
