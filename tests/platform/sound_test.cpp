// The sound device: the looping buffer and its spans, the null device's
// position on the clock and its WAV recording, and the SDL device in queue
// mode on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/clock.h"
#include "platform/sound.h"
#include "tests/support/virtual_clock.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC sets __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That test is nested
// because a preprocessor without __has_feature could not parse the call.
#define TOLVAR_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVAR_SANITIZED 1
#endif
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

class NullSound : public VirtualClockTest {
 protected:
  // The virtual clock is set up first, then the null device is reset and chosen. The recording
  // test expects exactly 2 opens, so nothing may carry over from an earlier test.
  void SetUp() override {
    VirtualClockTest::SetUp();
    plat::sound_null_reset();
    plat::sound_use_backend(plat::sound_backend_null());
    // mkdtemp writes the name it picked over the six X's, so this must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/tolvar-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  // Takes things down in reverse: the back end goes before the folder it may be recording into.
  // The error_code overload keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    plat::sound_use_backend(nullptr);
    plat::sound_null_reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    VirtualClockTest::TearDown();
  }
  // Writes `frames` frames of byte value v at the offset.
  static void write(std::uint32_t offset, std::uint32_t frames, std::uint8_t v) {
    // The span is counted in bytes, the arguments in frames: 16 frames of 16-bit stereo give 64
    // bytes. A refused lock gives an empty span and stops at the size check, but that leaves this
    // helper only and the calling test goes on.
    const std::span<std::uint8_t> s = plat::sound_lock(offset, frames);
    ASSERT_EQ(s.size(), frames * plat::sound_format().frame_bytes());
    std::fill(s.begin(), s.end(), v);
    plat::sound_unlock(offset, frames);
  }
  // A file that cannot be opened reads as no bytes, which the size checks in the caller then
  // catch.
  static Bytes slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Reads n bytes, low byte first, by starting at the highest: 22 56 00 00 gives 0x5622, which is
  // 22050. n may be at most 4, and at() throws if the file is too short.
  static std::uint32_t le(const Bytes& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--) v = (v << 8) | b.at(at + i);
    return v;
  }
  std::string dir;
};

TEST_F(NullSound, ThePlayPositionFollowsTheClockWhilePlaying) {
  // At 22050 frames a second, 100 ms are 2205 frames. The 100 ms that pass before sound_play must
  // not count.
  ASSERT_EQ(plat::sound_open({22050, 16, 2}, 8816), plat::SoundStatus::Ok);
  plat::clock_advance(100);
  EXPECT_EQ(plat::sound_position(), 0u) << "not playing yet";
  ASSERT_TRUE(plat::sound_play());
  plat::clock_advance(100);
  EXPECT_EQ(plat::sound_position(), 2205u);
  // 1000 ms of play make 22050 frames, twice round the 8816-frame buffer and 4418 into it.
  plat::clock_advance(900);
  EXPECT_EQ(plat::sound_position(), 22050u % 8816u) << "the buffer loops";
  // Freezing holds the reported position, not the time behind it. After 1500 ms of play the device
  // stands at frame 33075, which is 6627 in the buffer.
  plat::sound_null_freeze(true);
  plat::clock_advance(500);
  EXPECT_EQ(plat::sound_position(), 22050u % 8816u);
  plat::sound_null_freeze(false);
  EXPECT_EQ(plat::sound_position(), 33075u % 8816u) << "it jumps to where the clock is";
  plat::sound_close();
  EXPECT_EQ(plat::sound_position(), 0u);
}

TEST_F(NullSound, SpansStayInsideTheBuffer) {
  EXPECT_TRUE(plat::sound_lock(0, 1).empty()) << "nothing open";
  EXPECT_EQ(plat::sound_open({11025, 8, 1}, 100), plat::SoundStatus::Ok);
  const std::span<std::uint8_t> all = plat::sound_lock(0, 100);
  EXPECT_EQ(all.size(), 100u);
  // Unsigned 8-bit samples rest at the middle of their range, so a new buffer must hold 0x80 and
  // not 0.
  EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](std::uint8_t b) { return b == 0x80; })) << "8-bit silence";
  // A span that runs over the end is refused whole, not shortened: 90 + 11 is one frame past 100.
  EXPECT_TRUE(plat::sound_lock(90, 11).empty());
  EXPECT_TRUE(plat::sound_lock(100, 1).empty());
  // In 32 bits this offset plus 32 wraps round to 16, so a plain check of the sum against 100
  // would let it through.
  EXPECT_TRUE(plat::sound_lock(0xFFFFFFF0u, 32).empty());
  EXPECT_EQ(plat::sound_open({11025, 12, 1}, 100), plat::SoundStatus::Failed);
  EXPECT_EQ(plat::sound_open({0, 16, 2}, 100), plat::SoundStatus::Failed);
  // With no back end chosen the answer is NoDevice, which callers can tell from the Failed of a
  // bad format.
  plat::sound_use_backend(nullptr);
  EXPECT_EQ(plat::sound_open({11025, 8, 1}, 100), plat::SoundStatus::NoDevice);
}

TEST_F(NullSound, WhatIsWrittenIsRecordedIntoAWavFile) {
  const std::string path = dir + "/out.wav";
  ASSERT_TRUE(plat::sound_null_record(path));
  ASSERT_EQ(plat::sound_open({11025, 16, 2}, 64), plat::SoundStatus::Ok);
  // 16 and 32 frames now and 16 after the second open make 64 frames of 4 bytes, so 256 bytes
  // follow the 44-byte header.
  write(0, 16, 0x11);
  write(16, 32, 0x22);
  plat::sound_close();
  ASSERT_EQ(plat::sound_open({11025, 16, 2}, 64), plat::SoundStatus::Ok);
  write(48, 16, 0x33);  // the same form: appended
  plat::sound_close();
  Bytes w = slurp(path);
  ASSERT_EQ(w.size(), 44u + 64 * 4);
  EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
  // The RIFF size leaves out its own 8 leading bytes: the file has 300, so it says 292.
  EXPECT_EQ(le(w, 4, 4), 36u + 256);
  EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le(w, 16, 4), 16u);
  EXPECT_EQ(le(w, 20, 2), 1u) << "PCM";
  EXPECT_EQ(le(w, 22, 2), 2u);
  EXPECT_EQ(le(w, 24, 4), 11025u);
  EXPECT_EQ(le(w, 28, 4), 11025u * 4);
  EXPECT_EQ(le(w, 32, 2), 4u);
  EXPECT_EQ(le(w, 34, 2), 16u);
  EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
  EXPECT_EQ(le(w, 40, 4), 256u);
  EXPECT_EQ(w[44], 0x11);
  // Frame 16 starts 64 bytes into the data and frame 48 starts 192 bytes in, the first frame
  // written after the second open.
  EXPECT_EQ(w[44 + 16 * 4], 0x22);
  EXPECT_EQ(w[44 + 48 * 4], 0x33);
  EXPECT_EQ(plat::sound_null_stats().opens, 2u);

  // Another form begins the file again.
  ASSERT_EQ(plat::sound_open({22050, 8, 1}, 64), plat::SoundStatus::Ok);
  write(0, 10, 0x44);
  // The ten frames are already unlocked here, so they must be in the file with matching sizes
  // although this call comes before the close.
  EXPECT_TRUE(plat::sound_null_record(""));
  plat::sound_close();
  w = slurp(path);
  ASSERT_EQ(w.size(), 44u + 10);
  EXPECT_EQ(le(w, 24, 4), 22050u);
  EXPECT_EQ(le(w, 34, 2), 8u);
  EXPECT_EQ(le(w, 40, 4), 10u);
  // A path that cannot be created is reported by this call, not put off until a sound is opened.
  EXPECT_FALSE(plat::sound_null_record(dir + "/no/such/folder/x.wav"));
}

TEST_F(NullSound, ALostBufferStaysLostUntilRestored) {
  ASSERT_EQ(plat::sound_open({22050, 16, 2}, 64), plat::SoundStatus::Ok);
  EXPECT_FALSE(plat::sound_lost());
  plat::sound_null_lose();
  EXPECT_TRUE(plat::sound_lost());
  EXPECT_TRUE(plat::sound_restore());
  EXPECT_FALSE(plat::sound_lost());
  // Probe and open both hand back the status given here unchanged.
  plat::sound_null_refuse(plat::SoundStatus::Busy);
  plat::SoundCaps caps;
  EXPECT_EQ(plat::sound_probe(&caps), plat::SoundStatus::Busy);
  EXPECT_EQ(plat::sound_open({22050, 16, 2}, 64), plat::SoundStatus::Busy);
}

// Runs on real time, without the virtual clock fixture, because SDL takes the queue on a thread of
// its own.
TEST(SdlSound, QueuedAudioPlaysAndThePositionFollowsIt) {
#ifdef TOLVAR_SANITIZED
  GTEST_SKIP() << "SDL's own allocations are not the project's to check";
#endif
  const plat::SoundBackend* sdl = plat::sound_backend_sdl();
  if (!sdl) GTEST_SKIP() << "built without SDL";
  // SDL reads this variable when its audio starts, so it must be set before the probe.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::sound_use_backend(sdl);
  plat::SoundCaps caps;
  if (plat::sound_probe(&caps) != plat::SoundStatus::Ok) {
    // GTEST_SKIP returns at once, so the back end is put back first.
    plat::sound_use_backend(nullptr);
    GTEST_SKIP() << "no SDL audio driver";
  }
  EXPECT_EQ(caps.forms, 0xFu);
  EXPECT_TRUE(caps.anyrate);
  ASSERT_EQ(plat::sound_open({22050, 16, 2}, 8816), plat::SoundStatus::Ok);
  ASSERT_TRUE(plat::sound_play());
  EXPECT_EQ(plat::sound_position(), 0u) << "nothing written, nothing played";
  // 2205 frames are 100 ms of sound. Their content does not matter here, only how many are queued.
  const std::span<std::uint8_t> s = plat::sound_lock(0, 2205);
  ASSERT_FALSE(s.empty());
  plat::sound_unlock(0, 2205);
  // The position moves as SDL takes the queue, and never past what was written.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  std::uint32_t pos = 0;
  // The loop ends early once the last written frame is reached. If SDL stalls, it gives up after 3
  // seconds and the check below fails instead of hanging.
  while (std::chrono::steady_clock::now() < until) {
    pos = plat::sound_position();
    ASSERT_LE(pos, 2205u);
    if (pos == 2205u) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(pos, 2205u);
  EXPECT_FALSE(plat::sound_lost());
  plat::sound_close();
  plat::sound_use_backend(nullptr);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
