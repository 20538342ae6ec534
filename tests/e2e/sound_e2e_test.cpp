// The sound of a headless run: the output library starts and stops on the
// window thread in order (the start-up probe, then the front end's bank),
// its ticks follow the audio it produced, and what it produced is in the
// WAV recording of the null device.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace {

using Sound = e2e::ProgramTest;

struct Session {
  long ticks, frames, rate;
};

// The run log's line at each stop of the library.
std::vector<Session> sessions(const std::string& log) {
  std::vector<Session> out;
  static const std::regex line(R"(^SND_windowstartstop - (\d+) TICKS, (\d+) FRAMES AT (\d+) HZ$)");
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) out.push_back({std::stol(m[1]), std::stol(m[2]), std::stol(m[3])});
  }
  return out;
}

std::uint32_t le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = (v << 8) | static_cast<std::uint8_t>(b.at(at + i));
  return v;
}

TEST_F(Sound, AHeadlessRunStartsAndStopsTheLibraryOnTheWindowThreadAndRecordsIt) {
  const std::string log = dir + "/run.log", wav = dir + "/run.wav";
  ASSERT_EQ(run("tolvd3d", {"--headless", "--frames", "120", "--log", log, "--wav", wav}), 0) << output();
  std::string missing;
  EXPECT_TRUE(inorder(steps(log),
                      {"TICK_start", "AUD_detect", "SND_windowstartstop start", "SND_windowstartstop stop",
                       "initfolders", "stateloop", "SND_windowstartstop start", "SND_windowstartstop stop",
                       "shutdown", "TICK_stop", "destroy"},
                      &missing))
      << "missing or out of order: " << missing;
  const std::vector<Session> s = sessions(read(log));
  ASSERT_EQ(s.size(), 2u) << read(log);
  long frames = 0;
  for (const Session& x : s) {
    EXPECT_NEAR(static_cast<double>(x.ticks), x.frames * 100.0 / x.rate, 1.0) << "100 ticks per second of audio";
    frames += x.frames;
  }
  // The front end's session lasts the 120 frames of about 17 ms.
  EXPECT_NEAR(static_cast<double>(s[1].frames) / s[1].rate, 120 * 0.017, 0.3);

  const std::string w = read(wav);
  ASSERT_GE(w.size(), 44u);
  EXPECT_EQ(w.substr(0, 4), "RIFF");
  EXPECT_EQ(w.substr(36, 4), "data");
  EXPECT_EQ(le32(w, 24), static_cast<std::uint32_t>(s[1].rate));
  EXPECT_EQ(le32(w, 40), static_cast<std::uint32_t>(frames * 4)) << "16-bit stereo, every frame mixed";
  EXPECT_EQ(w.size(), 44u + static_cast<std::size_t>(frames) * 4);
}

TEST_F(Sound, LosingTheFocusStopsTheOutputAndTheRunStillRepeats) {
  const std::string script = write("input", "frame 30 deactivate\nat 9000 activate\n");
  for (const char* name : {"a", "b"}) {
    EXPECT_EQ(run("tolvd3d", {"--headless", "--frames", "80", "--input", script, "--log", dir + "/" + name + ".log",
                              "--wav", dir + "/" + name + ".wav"}),
              0);
  }
  EXPECT_EQ(read(dir + "/a.log"), read(dir + "/b.log"));
  EXPECT_EQ(read(dir + "/a.wav"), read(dir + "/b.wav"));
  const std::vector<Session> s = sessions(read(dir + "/a.log"));
  ASSERT_EQ(s.size(), 2u);
  // The output stood still while the window was inactive: far less audio
  // than the 9 seconds of the run, and the ticks still follow it (one
  // more tick at most for the restart).
  EXPECT_LT(static_cast<double>(s[1].frames) / s[1].rate, 4.0);
  EXPECT_NEAR(static_cast<double>(s[1].ticks), s[1].frames * 100.0 / s[1].rate, 2.0);
}

}  // namespace
