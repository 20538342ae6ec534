// The background music and the crowd end to end, on the sample data, the
// null sound device and the virtual clock. The front end loops the
// generated music (pcbgm.asf): its ten seconds play, a short silence
// follows while the file is read again, and the second pass is the first
// again. The crowd's test program drives the ambience track of the match's
// sound set (start, jumps, level, fades, stop) and its recording must equal
// the stored capture byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/goldenwav.h"
#include "tests/support/programs.h"

namespace {

class CrowdMusic : public e2e::ProgramTest {
 protected:
  // Frames of the first sound session (the start-up probe) in the log.
  static long probeframes(const std::string& log) {
    static const std::regex line(R"(^SND_windowstartstop - \d+ TICKS, (\d+) FRAMES AT \d+ HZ$)");
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);) {
      std::smatch m;
      if (std::regex_match(l, m, line)) return std::stol(m[1]);
    }
    return -1;
  }
};

TEST_F(CrowdMusic, TheFrontEndsMusicPlaysToItsEndAndThenAgain) {
  const std::string log = dir + "/run.log", wav = dir + "/run.wav";
  // 760 frames of 17 ms: a little under 13 seconds.
  ASSERT_EQ(run("tolvd3d", {"--headless", "--frames", "760", "--log", log, "--wav", wav}, {"ISMMX=1"}), 0)
      << output();
  const long probe = probeframes(read(log));
  ASSERT_GT(probe, 0);
  const std::vector<e2e::StereoFrame> f = e2e::wavframes(read(wav));
  const std::size_t rate = 44100;
  // The first pass: from the first sound to the first silence of 10 ms.
  std::size_t a = static_cast<std::size_t>(probe);
  while (a < f.size() && f[a].silent()) a++;
  ASSERT_LT(a, f.size()) << "the music plays";
  std::size_t end = a, quiet = 0;
  for (; end < f.size() && quiet < rate / 100; end++) quiet = f[end].silent() ? quiet + 1 : 0;
  const double seconds = static_cast<double>(end - quiet - a) / rate;
  EXPECT_NEAR(seconds, 10.0, 0.05) << "the whole file, without a gap";
  // The second pass.
  std::size_t b = end;
  while (b < f.size() && f[b].silent()) b++;
  ASSERT_LT(b + rate, f.size()) << "the music plays again";
  EXPECT_LT(static_cast<double>(b - (end - quiet)) / rate, 0.2) << "after a short pause";
  int most = 0;
  for (std::size_t i = 0; i < rate; i++)
    most = std::max({most, std::abs(f[a + i].left - f[b + i].left), std::abs(f[a + i].right - f[b + i].right)});
  EXPECT_LE(most, 2) << "the second pass is the first again";
}

TEST_F(CrowdMusic, TheCrowdTrackOfTheTestProgramEqualsItsCapture) {
  const std::string root = dir + "/root";
  ASSERT_EQ(e2e::makedata(root), 0);
  const std::string log = dir + "/run.log", wav = dir + "/run.wav";
  ASSERT_EQ(run("crowddemo", {"--headless", "--root", root, "--frames", "520", "--log", log, "--wav", wav},
                {"ISMMX=1"}),
            0)
      << output();
  const std::string l = read(log);
  for (const char* step : {"crowddemo track 1", "crowddemo start 0", "crowddemo jump 2 0", "crowddemo level 300 0",
                           "crowddemo fade out 0", "crowddemo fade in 0", "crowddemo jump 14 0", "crowddemo stop 0"})
    EXPECT_NE(l.find(step), std::string::npos) << step;
  EXPECT_NE(l.find("FRAMES AT 11025 HZ"), std::string::npos);
  const std::string w = read(wav);
  const std::vector<e2e::StereoFrame> f = e2e::wavframes(w);
  const long probe = probeframes(l);
  ASSERT_GT(probe, 0);
  // Sound before the fade, silence once faded out, sound again after.
  auto loud = [&](double from, double to) {
    int most = 0;
    for (auto i = static_cast<std::size_t>(probe + from * 11025); i < static_cast<std::size_t>(probe + to * 11025) && i < f.size(); i++)
      most = std::max({most, std::abs(f[i].left), std::abs(f[i].right)});
    return most;
  };
  EXPECT_GT(loud(0.5, 3.5), 4000);
  EXPECT_EQ(loud(4.6, 4.9), 0) << "faded out";
  EXPECT_GT(loud(5.5, 7.0), 4000) << "faded in";
  EXPECT_EQ(e2e::checkgoldenwav("crowd_track", w), "");
}

}  // namespace
