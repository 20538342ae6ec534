// The software mixer end to end: the UI toolkit's test program, run
// headless with the sample data, plays the front end's sounds as its input
// script moves through the menu, asks in a message box and shows the help
// (a PCM tone, an ADPCM sweep with a PCM click, an ADPCM stereo chord); the
// null device records them, on the integer path (the processor's MMX) and
// on the float path (ISMMX=0), and each recording must equal its stored
// capture byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/goldenwav.h"
#include "tests/support/programs.h"

namespace {

class MixerCapture : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  // Runs the script with ISMMX set to `mmx`; the WAV recorded.
  std::string capture(const char* mmx) {
    // Down to DIFFICULTY, SOUND and QUIT (moves), select QUIT (the message
    // box), down and select NO, then the help button held.
    const std::string script = write("script",
                                     "frame 12 key 0xE050 down\nframe 13 key 0xE050 up\n"
                                     "frame 16 key 0xE050 down\nframe 17 key 0xE050 up\n"
                                     "frame 20 key 0xE050 down\nframe 21 key 0xE050 up\n"
                                     "frame 24 key 0xE050 down\nframe 25 key 0xE050 up\n"
                                     "frame 28 key 0xE050 down\nframe 29 key 0xE050 up\n"
                                     "frame 32 key 0x1C down\nframe 33 key 0x1C up\n"
                                     "frame 44 key 0xE050 down\nframe 45 key 0xE050 up\n"
                                     "frame 48 key 0x1C down\nframe 49 key 0x1C up\n"
                                     "frame 60 key 0x3B down\nframe 64 key 0x3B up\n");
    const std::string wav = dir + "/capture.wav";
    std::filesystem::remove(wav);
    // Each path as on a first start: the settings file a run writes keeps
    // the sound quality detected on its processor, which the next run would
    // take.
    std::filesystem::remove(root_ + "/save/TOLV99 SETTINGS");
    const int rc = run("uidemo", {"--headless", "--root", root_, "--frames", "100", "--input", script, "--log",
                                  dir + "/log", "--wav", wav},
                       {std::string("ISMMX=") + mmx});
    EXPECT_EQ(rc, 0) << output();
    return read(wav);
  }

  // Frames of a 16-bit stereo WAV that are not silent, and the loudest sample.
  static void loudness(const std::string& wav, long* sounding, int* peak) {
    *sounding = 0;
    *peak = 0;
    for (std::size_t at = 44; at + 4 <= wav.size(); at += 4) {
      const auto l = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[at]) | (static_cast<std::uint8_t>(wav[at + 1]) << 8));
      const auto r = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[at + 2]) | (static_cast<std::uint8_t>(wav[at + 3]) << 8));
      *sounding += l != 0 || r != 0;
      *peak = std::max({*peak, std::abs(l), std::abs(r)});
    }
  }

  std::string root_;
};

// ISMMX, the output rate that follows from it, the least frames that sound.
struct Path {
  const char* mmx;
  const char* rate;
  long sounding;
  const char* golden;
};

TEST_F(MixerCapture, TheFrontEndsSoundsOnEachPathEqualTheirCapture) {
  for (const Path& p : {Path{"1", "44100", 20000, "mixer_frontend_integer"}, Path{"0", "22050", 10000, "mixer_frontend_float"}}) {
    SCOPED_TRACE(p.golden);
    const std::string wav = capture(p.mmx);
    ASSERT_GT(wav.size(), 44u);
    EXPECT_NE(read(dir + "/log").find(std::string("FRAMES AT ") + p.rate + " HZ"), std::string::npos)
        << "the sound quality of a processor with or without MMX";
    long sounding = 0;
    int peak = 0;
    loudness(wav, &sounding, &peak);
    EXPECT_GT(sounding, p.sounding);
    EXPECT_GT(peak, 8000);
    EXPECT_EQ(e2e::checkgoldenwav(p.golden, wav), "");
  }
}

}  // namespace
