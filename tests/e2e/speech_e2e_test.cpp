// The commentary end to end: the sample data set written by mkdata, its
// commentary bank found on the data disc and read through the file devices,
// the real output library on the null device under the virtual clock, and a
// driver that plays commentary lists frame by frame as a match would: a
// list at 11025 Hz with a follow-up phrase, a list deferred by 20 ticks at
// 22050 Hz, a list offered while busy (ignored), and the host's list
// received as message 12 in the middle of another one. The null device's
// recording must equal the stored capture byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/aud.h"
#include "audio/sndengine.h"
#include "audio/sndmixer.h"
#include "audio/sndoutput.h"
#include "audio/speech.h"
#include "core/debug.h"
#include "core/files/filedev.h"
#include "core/files/io.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/options.h"
#include "platform/sound.h"
#include "tests/support/goldenwav.h"
#include "tests/support/programs.h"
#include "tests/support/sound_fixture.h"

namespace {

class SpeechCapture : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
    plat::clock_use_virtual(1000);
    saved_ = plat::options();
    plat::options().root = root_;
    plat::options().discs.clear();
    plat::files_reset();
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    DEBUG_setsink([this](std::string_view t) { diagnostics_ += std::string(t); });
    FILE_init(0, 0);
    ASSERT_EQ(IO_init(30, 1, 12, 12), 0);
    const int group = IO_creategroup(30);
    for (const char* folder : datafolders) {
      const std::string path = std::string(IO_datafolder()) + folder;
      IO_addtogroup(group, IO_addpath(path.c_str()));
    }
    PACK_init(32);
    plat::sound_null_reset();
    plat::sound_use_backend(plat::sound_backend_null());
    wav_ = dir + "/speech.wav";
    ASSERT_TRUE(plat::sound_null_record(wav_));
    soundtest::openwindow();
    AUD_reset();
    AUD_setquality(2);
    SND_setmixpath(0);
    commentarysettings = CommentarySettings{};
    loadflags = 0;
    frameticks = 1;
  }
  void TearDown() override {
    SPEECH_close();
    soundtest::closeall();
    plat::sound_null_record("");
    plat::sound_use_backend(nullptr);
    plat::sound_null_reset();
    PACK_init(0);
    IO_shutdown();
    FILE_shutdown();
    GMEM_shutdown();
    DEBUG_setsink(nullptr);
    plat::options() = saved_;
    plat::files_reset();
    plat::clock_use_real();
    e2e::ProgramTest::TearDown();
  }

  // One frame of 17 milliseconds: the output library served every 10
  // milliseconds of the clock as the second tick thread would, then the
  // player's step; the driver waits for the background loads (the frame
  // time of a real match), so every run loads on the same frames.
  void frame() {
    for (int ms = 0; ms < 17; ms++) {
      plat::clock_advance(1);
      if (++clockms_ % 10 == 0) SND_serve();
    }
    SPEECH_service();
    PACK_waitloads(0);
  }

  static void listof(std::initializer_list<std::int32_t> phrases) {
    SPEECH_listclear();
    for (std::int32_t p : phrases) SPEECH_listadd(p);
    SPEECH_listend();
  }

  // The loudest left sample of the recording between two times.
  static int peak(const std::string& wav, double from, double to) {
    int most = 0;
    for (auto f = static_cast<std::size_t>(from * 22050); f < static_cast<std::size_t>(to * 22050); f++) {
      const std::size_t at = 44 + 4 * f;
      if (at + 2 > wav.size()) break;
      const auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[at]) | (static_cast<std::uint8_t>(wav[at + 1]) << 8));
      most = std::max(most, std::abs(static_cast<int>(s)));
    }
    return most;
  }

  std::string root_, wav_, diagnostics_;
  plat::RunOptions saved_;
  HeapDesc heap_{};
  long clockms_ = 0;
};

TEST_F(SpeechCapture, CommentaryListsPlayFromTheGeneratedBankAndEqualTheirCapture) {
  ASSERT_EQ(SND_init(0x808, -1), 0);
  ASSERT_EQ(SND_outputrate(), 22050u);
  SPEECH_open("COMNTARY.DAT", SPEECH_INDEXBYTES);
  ASSERT_TRUE(SPEECH_view().bankopen) << diagnostics_;

  // Frame 0: a team name and a number at 11025 Hz, a follow-up phrase, and
  // a list deferred by 20 ticks (22050 Hz).
  listof({2098 + 3, 29 + 12, 29 + 7});
  SPEECH_queuenext(775);
  SPEECH_listplay();
  listof({1500, 1501, 1502});
  SPEECH_listdefer(20);
  int frames = 0;
  std::vector<int> states;
  auto run = [&](int n) {
    for (int i = 0; i < n; i++, frames++) {
      frame();
      states.push_back(SPEECH_state());
    }
  };
  run(5);
  // Offered while the first list plays: ignored.
  listof({200});
  SPEECH_listplay();
  run(59);
  EXPECT_TRUE(SPEECH_nodeferred()) << "the deferred list has started";
  EXPECT_EQ(SPEECH_state(), 4);
  EXPECT_EQ(SPEECH_view().rate, 22050);
  // The host's list arrives during the deferred one: it takes over.
  const std::uint8_t m[] = {12, 0x2C, 0x01, 0, 0, 0x2D, 0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};  // 300, 301, -1
  SPEECH_receive(m, sizeof m);
  run(80);
  EXPECT_EQ(SPEECH_state(), 0);
  SPEECH_close();
  soundtest::closeall();
  plat::sound_null_record("");

  const std::string wav = e2e::readfile(wav_);
  ASSERT_GT(wav.size(), 44u + 4 * 22050);
  // Something sounds in each list's time and the end is quiet.
  EXPECT_GT(peak(wav, 0.05, 0.5), 1000) << "the first list";
  EXPECT_GT(peak(wav, 0.52, 0.65), 1000) << "the follow-up";
  EXPECT_EQ(peak(wav, 0.7, 0.95), 0) << "the deferred list waits";
  EXPECT_GT(peak(wav, 0.95, 1.1), 1000) << "the deferred list";
  EXPECT_GT(peak(wav, 1.15, 1.4), 1000) << "the host's list";
  EXPECT_EQ(peak(wav, 2.4, 2.6), 0) << "silence after the last list";
  EXPECT_EQ(e2e::checkgoldenwav("speech_commentary", wav), "");
}

}  // namespace
