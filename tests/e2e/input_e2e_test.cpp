// Input end to end: a headless game whose input script presses keys and
// pad buttons shows them in its controller slots' words (noted in the run
// log), through a loss of the focus; and the sample data's effect project.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/input/ffproject.h"
#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;

class InputRun : public e2e::ProgramTest {
 protected:
  // Runs tolvd3d headless on the build's data with a script; returns the
  // exit status.
  int run(const std::string& script, int frames) {
    return ProgramTest::run("tolvd3d", {"--headless", "--frames", std::to_string(frames), "--input",
                                        write("script", script), "--log", dir + "/log"});
  }

  // The slot words the run noted, in order, as "SLOT BUTTONS" texts, from
  // the state loop on.
  std::vector<std::string> words() {
    std::vector<std::string> r;
    std::istringstream in(read(dir + "/log"));
    const std::string mark = "CTRL_poll - SLOT ";
    bool looping = false;
    for (std::string line; std::getline(in, line);) {
      if (line == "step stateloop") looping = true;
      const auto at = line.find(mark);
      if (looping && at != std::string::npos) r.push_back(line.substr(at + mark.size()));
    }
    return r;
  }

};

TEST_F(InputRun, KeysAndPadButtonsOfTheScriptReachTheSlotWords) {
  // Slot 0 the keyboard, 1 the mouse, 2 the pad; all in the menu
  // configuration. SPACE (0x80000) is in the start-up edge mask.
  const std::string script =
      "device pad gamepad \"Test Pad\" buttons 10\n"
      "frame 30 key 0x1C down\n"
      "frame 34 key 0x1C up\n"
      "frame 40 key 0x39 down\n"
      "frame 48 key 0x39 up\n"
      "frame 50 button pad 0 down\n"
      "frame 53 button pad 0 up\n"
      "frame 56 axis pad x 32767\n"
      "frame 59 axis pad x 0\n";
  ASSERT_EQ(run(script, 70), 0) << output();
  const std::vector<std::string> want = {
      "0 BUTTONS 40000000", "0 BUTTONS 00000000", "0 BUTTONS 00080000", "0 BUTTONS 00000000",
      "2 BUTTONS 80000000", "2 BUTTONS 00000000", "2 BUTTONS 00200000", "2 BUTTONS 00000000",
  };
  EXPECT_EQ(words(), want) << read(dir + "/log");
}

TEST_F(InputRun, AKeyHeldThroughALossOfTheFocusComesBackAfterIt) {
  // Enter goes down on the main menu, whose screen run reports it only on
  // the poll in which it goes down; held through the loss of the focus, it
  // is down again (once) when the window comes back.
  const std::string script =
      "frame 30 key 0x1C down\n"
      "frame 40 deactivate\n"
      "frame 45 activate\n";
  ASSERT_EQ(run(script, 60), 0) << output();
  const std::vector<std::string> want = {"0 BUTTONS 40000000", "0 BUTTONS 00000000", "0 BUTTONS 40000000",
                                         "0 BUTTONS 00000000"};
  EXPECT_EQ(words(), want) << read(dir + "/log");
  const std::string log = read(dir + "/log");
  const auto first = log.find("SLOT 0 BUTTONS 40000000");
  EXPECT_LT(log.find("step paused"), log.find("SLOT 0 BUTTONS 40000000", first + 1));
}

TEST(SampleEffects, HoldingDatCarriesEveryEffectTheGamePlays) {
  char pattern[] = "/tmp/tolvar-effects-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  ASSERT_EQ(e2e::makedata(dir), 0);
  std::ifstream f(dir + "/holding.dat", std::ios::binary);
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(f)), {});
  fs::remove_all(dir);
  ASSERT_GE(b.size(), 1068u);
  auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  const std::uint32_t offset = le32(85 * 12), size = le32(85 * 12 + 4), stored = le32(85 * 12 + 8);
  ASSERT_EQ(stored, 0u) << "kept plain";
  ASSERT_LE(std::size_t{offset} + size, b.size());
  FfProject* p = FFP_loadproject(std::span(b).subspan(offset, size));
  ASSERT_NE(p, nullptr);
  for (const char* name : {"Burst", "Jump", "Spin1", "Spin2", "Centering", "Damper LR", "Damper FB", "Inertia",
                           "Instability", "Smack1", "Smack2", "Smack3", "Wham1", "Wham2", "Wham3", "Wham4", "Step"}) {
    FfEffectStructs* s = FFP_createeffects(p, name);
    EXPECT_NE(s, nullptr) << name;
    FFP_releaseeffects(s);
  }
  FFP_releaseproject(p);
}

}  // namespace
