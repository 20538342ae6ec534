// The sound output library on the null device under the virtual clock:
// its entry points by name, abilities and their cache, opening in a mode,
// feeds in whole 16-frame groups, 100 ticks per second of audio, the lead
// that keeps ahead of the play position, and recovery from a lost buffer
// and a stalled device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/soundlib/soundlib.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "tests/support/virtual_clock.h"

namespace {

// Walks the export table for an exact name match and casts the entry to F. Nothing checks F
// against the real signature, so each caller must pair the right type with the name. An unknown
// name gives nullptr, which the helpers below call without a test.
template <typename F>
F fn(const char* name) {
  for (const SoundLibExport& e : SNDLIB_exports())
    if (std::strcmp(e.name, name) == 0) return reinterpret_cast<F>(e.entry);
  return nullptr;
}

// These live at namespace scope because the callbacks given to the library are lambdas without
// captures, which can reach only static storage. SetUp clears them, since they outlive each
// fixture.
std::vector<std::int32_t> g_feeds;
int g_ticks = 0;
std::vector<std::string> g_errors;

class SoundLibrary : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    plat::sound_null_reset();
    plat::sound_use_backend(plat::sound_backend_null());
    g_feeds.clear();
    g_ticks = 0;
    g_errors.clear();
    // The feed callback records each request and fills it with zero bytes. The byte count comes
    // from the format open at that moment, so it fits whichever mode a test started.
    fn<SndLibSetFunctionsFn>("_iSNDdirectsetfunctions@32")(
        [](void* d, std::int32_t frames) {
          g_feeds.push_back(frames);
          std::memset(d, 0, static_cast<std::size_t>(frames) * plat::sound_format().frame_bytes());
        },
        nullptr, [](const char* t) { g_errors.emplace_back(t); }, nullptr, [] { g_ticks++; }, nullptr, nullptr,
        nullptr);
    // Drops any abilities cached by an earlier test, so that the first caps() here asks the
    // device.
    version();
  }
  void TearDown() override {
    // Runs while the null backend is still selected. It must also bear a library that was never
    // started or is already stopped, as some tests leave it.
    stop();
    plat::sound_use_backend(nullptr);
    plat::sound_null_reset();
    VirtualClockTest::TearDown();
  }
  static std::int32_t version() { return fn<SndLibVersionFn>("_iSNDdllversion@0")(); }
  static std::int32_t caps() { return fn<SndLibCapsFn>("_iSNDdirectcaps@4")(nullptr); }
  static std::int32_t start(std::int32_t mode) { return fn<SndLibStartFn>("_iSNDdirectstart@8")(mode, nullptr); }
  static std::int32_t stop() { return fn<SndLibNoArgFn>("_iSNDdirectstop@0")(); }
  static void serve() { fn<SndLibServeFn>("_iSNDdirectserve@0")(); }
  // One serve every 10 milliseconds, as the second tick thread gives them.
  static void run(int serves) {
    // The clock moves before the serve, so each serve sees a play position 10 ms further on;
    // run(6000) is 60 seconds.
    for (int i = 0; i < serves; i++) {
      plat::clock_advance(10);
      serve();
    }
  }
  static std::int64_t fed() {
    std::int64_t n = 0;
    for (std::int32_t f : g_feeds) n += f;
    return n;
  }
};

TEST_F(SoundLibrary, ExportsItsNineteenEntryPointsByName) {
  EXPECT_EQ(SNDLIB_exports().size(), 19u);
  for (const SoundLibExport& e : SNDLIB_exports()) EXPECT_NE(e.entry, nullptr) << e.name;
  EXPECT_EQ(version(), 0x120000);
  EXPECT_EQ(fn<SndLibCreate3dFn>("_iSNDdirectcreate3dbuf@28")(1, 0, 22050, 10, -1, -1, nullptr), 0);
  EXPECT_EQ(fn<SndLibPlay3dFn>("_iSNDdirectplay3d@32")(1, 0, 0, 22050, 127, 0, 0, 0), -1);
  EXPECT_EQ(fn<SndLibOneArgFn>("_iSNDdirectremovebuf@4")(1), -1);
  EXPECT_EQ(fn<SndLibOneArgFn>("_iSNDdirectstopbuf@4")(0), -1);
  EXPECT_EQ(fn<SndLibFxInitFn>("_iSNDdirectfxinit@12")(30, -1, -1), -1);
  // Index 31 is the last one accepted and 32 the first refused.
  EXPECT_EQ(fn<SndLibVoice2Fn>("_iSNDdirectvol@8")(31, 100), 0);
  EXPECT_EQ(fn<SndLibVoice2Fn>("_iSNDdirectvol@8")(32, 100), -1);
  EXPECT_EQ(fn<SndLibVoice2Fn>("_iSNDdirectfxlevel@8")(0, 100), -1);
  EXPECT_EQ(fn<SndLibRecordStartFn>("_iSNDdirectrecordstart@16")(0, 0, 0, 0), -1);
}

TEST_F(SoundLibrary, AbilitiesAreCachedUntilTheVersionCall) {
  EXPECT_EQ(caps(), 0x3E0F) << "every form at every rate; no 3D, no reverb";
  // The device refuses from here on, so the unchanged answer below can come only from the cache.
  plat::sound_null_refuse(plat::SoundStatus::NoDevice);
  EXPECT_EQ(caps(), 0x3E0F) << "cached";
  version();
  EXPECT_EQ(caps(), -10);
  // No version call stands between these checks: a failure is not cached, and each new caps() asks
  // the device again.
  plat::sound_null_refuse(plat::SoundStatus::Busy);
  EXPECT_EQ(caps(), -18);
  plat::sound_use_backend(nullptr);
  EXPECT_EQ(caps(), -10) << "no device at all";
}

TEST_F(SoundLibrary, ADeviceWithPositionalSoundReportsThe3DAbility) {
  plat::sound_null_spatial(true);
  EXPECT_EQ(caps(), 0x3E0F | SNDLIB_3D);
  plat::sound_null_spatial(false);
  // Without this call the cached 3D ability would still be reported.
  version();
  EXPECT_EQ(caps(), 0x3E0F);
}

TEST_F(SoundLibrary, AModeOpensItsRateAndForm) {
  // The low digit picks the form and the higher bits the rate. 0x2001 shows that 0x2000 alone
  // means 44100; where a lower rate is named too, as in 0x2808, the lower one is opened.
  const struct {
    std::int32_t mode;
    std::uint32_t rate;
    int bits, channels;
  } kCases[] = {{0x808, 22050, 16, 2},  {0x2808, 22050, 16, 2}, {0x2402, 16000, 8, 2}, {0x3004, 32000, 16, 1},
                {0x2001, 44100, 8, 1},  {0x206, 11025, 8, 2}};
  // No stop between the cases: each start has to replace the format that the one before left open.
  for (const auto& c : kCases) {
    ASSERT_EQ(start(c.mode), 0) << std::hex << c.mode;
    const plat::SoundFormat f = plat::sound_format();
    EXPECT_EQ(f.rate, c.rate);
    EXPECT_EQ(f.bits, c.bits);
    EXPECT_EQ(f.channels, c.channels);
  }
  const SoundLibStatus s = SNDLIB_status();
  // 0.4 x 11025 is 4410, and 275 whole groups of 16 make 4400. The last case of the table is the
  // one still open.
  EXPECT_EQ(s.bufferframes, 4400u) << "0.4 s at 11025 Hz, in 16-frame groups";
  EXPECT_EQ(start(0x8), -1);
  EXPECT_EQ(g_errors.back(), "iSNDdirectstart - NO VALID RATE SPECIFIED.\n");
  EXPECT_EQ(start(0x800), -1);
  EXPECT_EQ(g_errors.back(), "iSNDdirectstart - NO VALID FORMAT SPECIFIED.\n");
  EXPECT_FALSE(plat::sound_isopen()) << "a failed start leaves nothing open";
  plat::sound_null_refuse(plat::SoundStatus::Busy);
  EXPECT_EQ(start(0x808), -18);
  EXPECT_EQ(g_errors.back(), "iSNDdirectstart - COULDN'T CREATE SECONDARY BUFFER.\n");
}

TEST_F(SoundLibrary, Mode808OpensAn8816FrameBufferWithA432FrameLead) {
  ASSERT_EQ(start(0x808), 0);
  const SoundLibStatus s = SNDLIB_status();
  EXPECT_EQ(s.bufferframes, 8816u);
  EXPECT_EQ(s.lead, 432u);
  EXPECT_EQ(s.leadlimit, 7040u);
  // The first serve, with the position still at 0, writes the lead: two
  // ticks' worth (208 + 224 frames).
  serve();
  // A tick at 22050 Hz is 220.5 frames. The running total rounds down to whole groups: 220.5 gives
  // 208, 441 gives 432, so the second feed is 224.
  EXPECT_EQ(g_feeds, (std::vector<std::int32_t>{208, 224}));
  EXPECT_EQ(g_ticks, 2);
  EXPECT_EQ(SNDLIB_status().writeposition, 432u);
  // Integer division: 19 ms.
  EXPECT_EQ(fn<SndLibNoArgFn>("_iSNDdirectmixlatency@0")(), 432 * 1000 / 22050);
  EXPECT_EQ(plat::sound_null_stats().written, 432u);
}

TEST_F(SoundLibrary, FeedsAreWhole16FrameGroupsAndTicksFollowTheAudio) {
  // The second mode works out to 0x2008, which is 44100 Hz; the third runs at 11025 Hz.
  for (std::int32_t mode : {0x808, 0x2808 & ~0x800, 0x204}) {
    SCOPED_TRACE(mode);
    g_feeds.clear();
    g_ticks = 0;
    ASSERT_EQ(start(mode), 0);
    const std::uint32_t rate = SNDLIB_status().rate;
    run(6000);  // a minute
    for (std::int32_t f : g_feeds) ASSERT_EQ(f % 16, 0) << f;
    // 100 ticks per second of audio produced; the audio keeps up with the
    // clock, a lead ahead.
    EXPECT_NEAR(static_cast<double>(g_ticks), fed() * 100.0 / rate, 1.0);
    // The allowance is the lead, one 16-frame group and one tick's worth of frames.
    EXPECT_NEAR(static_cast<double>(fed()), 60.0 * rate, static_cast<double>(SNDLIB_status().lead) + 16 + rate / 100);
    EXPECT_GE(SNDLIB_status().lead, 16u);
    EXPECT_LE(SNDLIB_status().lead, SNDLIB_status().leadlimit);
    // Holds on every pass only if the device's count starts afresh with each start, as g_feeds
    // does.
    EXPECT_EQ(plat::sound_null_stats().written, static_cast<std::uint64_t>(fed()));
  }
}

TEST_F(SoundLibrary, AStalledThenJumpingPositionRaisesTheLead) {
  ASSERT_EQ(start(0x808), 0);
  run(50);
  const std::uint32_t lead = SNDLIB_status().lead;
  plat::sound_null_freeze(true);
  const std::int64_t before = fed();
  run(20);
  EXPECT_EQ(fed(), before) << "nothing more is written while the device stands";
  // 200 ms is 4410 frames at 22050 Hz, about ten times the 432-frame lead a start sets, so the
  // position jumps far past what was written.
  plat::sound_null_freeze(false);  // it has played 200 ms meanwhile
  run(1);
  EXPECT_GT(SNDLIB_status().lead, lead);
  EXPECT_EQ(SNDLIB_status().lead % 16, 0u);
  EXPECT_LE(SNDLIB_status().lead, SNDLIB_status().leadlimit);
}

TEST_F(SoundLibrary, ALostBufferIsRestoredAtTheNextServe) {
  ASSERT_EQ(start(0x808), 0);
  run(10);
  const std::uint32_t plays = plat::sound_null_stats().plays;
  const std::int64_t before = fed();
  plat::sound_null_lose();
  run(1);
  EXPECT_EQ(plat::sound_null_stats().restores, 1u);
  // Restoring the buffer is not enough; the device must also be told to play again.
  EXPECT_EQ(plat::sound_null_stats().plays, plays + 1);
  EXPECT_EQ(fed(), before) << "the restoring serve writes nothing";
  run(1);
  EXPECT_GT(fed(), before);
}

TEST_F(SoundLibrary, FiveHundredFrozenServesRestartPlaying) {
  ASSERT_EQ(start(0x808), 0);
  run(10);
  const std::uint32_t plays = plat::sound_null_stats().plays;
  plat::sound_null_freeze(true);
  run(500);
  EXPECT_EQ(plat::sound_null_stats().plays, plays);
  // The 500 serves before this one, 5 seconds of clock, are still tolerated; the 501st restarts
  // the device.
  run(1);
  EXPECT_EQ(plat::sound_null_stats().plays, plays + 1);
  plat::sound_null_freeze(false);
}

TEST_F(SoundLibrary, AStoppedLibraryLetsTheDeviceGoAndServesNothing) {
  ASSERT_EQ(start(0x808), 0);
  run(3);
  EXPECT_EQ(stop(), 0);
  EXPECT_FALSE(plat::sound_isopen());
  const std::size_t feeds = g_feeds.size();
  // Serves may still arrive after a stop, and must neither call the feed nor reopen anything.
  run(3);
  EXPECT_EQ(g_feeds.size(), feeds);
  EXPECT_EQ(fn<SndLibNoArgFn>("_iSNDdirectmixlatency@0")(), 0);
}

}  // namespace
