// The software mixer on both paths: level ramps, stops that fade within a
// piece (and across short pieces), voice ends reported in the piece that
// finds them, refused starts, the output forms and piece sizes, the send
// bus with its reverb and its rest after 500 silent pieces, and one scene
// mixed on both paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/sndmixer.h"
#include "audio/sndreverb.h"
#include "audio/sndsource.h"
#include "tools/mkdata/formats/adpcmwriter.h"

namespace {

std::vector<int>& ended() {
  static std::vector<int> e;
  return e;
}
void onend(int voice) { ended().push_back(voice); }

std::vector<std::uint8_t> constant16(int frames, std::int16_t value) {
  std::vector<std::uint8_t> b;
  for (int i = 0; i < frames; i++) {
    b.push_back(static_cast<std::uint8_t>(value & 0xFF));
    b.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  }
  return b;
}

class Mixer : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SND_mixerreset();
    ended().clear();
    SND_setmixpath(GetParam() ? 1 : 0);
    SND_mixerinit(0x808, onend);
    ASSERT_EQ(SND_mixfloatpath(), GetParam());
  }
  void TearDown() override {
    SND_mixerreset();
    ended().clear();
  }
  // Mixes `frames` frames of 16-bit stereo; the left samples.
  static std::vector<int> left(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    SND_mixfeed(out.data(), frames);
    std::vector<int> l;
    for (int i = 0; i < frames; i++) l.push_back(out[2 * i]);
    return l;
  }
  // What a sample of `value` at `level` comes out as.
  int at(int value, int level) const {
    if (GetParam()) return static_cast<int>(std::nearbyint(value * (level * 0.007874015f)));
    return 2 * ((value * level * 256) >> 16);
  }
  // A voice of 16-bit mono data in memory (looped when loopend > 0).
  static void start(int voice, const std::vector<std::uint8_t>& data, int frames, int loopstart, int loopend,
                    int level, int send = 0, std::int32_t step = 0x10000) {
    SND_mixvoicestart(voice, SMP_MONO16, 0, 1, data.data(), frames, loopstart, loopend, level, level, step, 0, send);
  }
};

TEST_P(Mixer, ALevelRampFrom127ToZeroTakes127FramesAndTheSourceIsStillRead) {
  const std::vector<std::uint8_t> data = constant16(100000, 20000);
  start(0, data, 100000, -1, -1, 127);
  const std::vector<int> before = left(10);
  for (int v : before) EXPECT_EQ(v, GetParam() ? 20000 : 19842);
  SND_mixvoicelevels(0, 0, 0);
  const std::vector<int> ramp = left(256);
  for (int k = 0; k < 127; k++) EXPECT_EQ(ramp[k], at(20000, 126 - k)) << k;
  for (int k = 127; k < 256; k++) ASSERT_EQ(ramp[k], 0) << k;
  EXPECT_EQ(SND_mixvoiceview(0).left, 0);
  EXPECT_EQ(SND_mixvoiceposition(0), 266);
  left(256);
  EXPECT_EQ(SND_mixvoiceposition(0), 522) << "silent, and still read until stopped";
  EXPECT_TRUE(SND_mixvoiceview(0).active);
  EXPECT_TRUE(ended().empty());
}

TEST_P(Mixer, AStoppedVoiceFadesWithinOnePieceAndEndsAtOnce) {
  const std::vector<std::uint8_t> data = constant16(1000, -12000);
  start(3, data, 1000, 0, 999, 100);
  left(64);
  SND_mixvoicestop(3);
  EXPECT_EQ(ended(), std::vector<int>{3});
  EXPECT_FALSE(SND_mixvoiceview(3).active);
  const std::vector<int> fade = left(256);
  for (int k = 0; k < 100; k++) EXPECT_EQ(fade[k], at(-12000, 99 - k)) << k;
  for (int k = 100; k < 256; k++) ASSERT_EQ(fade[k], 0) << k;
  EXPECT_EQ(left(256), std::vector<int>(256, 0));
}

TEST_P(Mixer, AFadeLongerThanTheNextPieceGoesOnInThePieceAfter) {
  const std::vector<std::uint8_t> data = constant16(1000, 15000);
  start(0, data, 1000, 0, 999, 127);
  left(32);
  SND_mixvoicestop(0);
  std::vector<int> fade;
  for (int piece = 0; piece < 4; piece++) {
    const std::vector<int> p = left(48);
    fade.insert(fade.end(), p.begin(), p.end());
  }
  for (int k = 0; k < 127; k++) EXPECT_EQ(fade[k], at(15000, 126 - k)) << k;
  for (std::size_t k = 127; k < fade.size(); k++) ASSERT_EQ(fade[k], 0) << k;
}

TEST_P(Mixer, ASourceThatEndsInsideAPieceReportsItsEndInThatPiece) {
  // Frame by frame in a level ramp: the read after the 50th frame finds
  // the sample ended, and the mixer ends the voice in the same piece.
  const std::vector<std::uint8_t> data = constant16(50, 8000);
  start(5, data, 50, -1, -1, 127);
  SND_mixvoicelevels(5, 0, 0);
  const std::vector<int> out = left(256);
  EXPECT_EQ(ended(), std::vector<int>{5});
  EXPECT_EQ(out[49], at(8000, 77));
  EXPECT_EQ(out[50], 0);
  // Without a ramp the read that reaches the end delivers the last frames
  // (and silence); the next piece's read finds the end.
  ended().clear();
  const std::vector<std::uint8_t> longer = constant16(300, 8000);
  start(6, longer, 300, -1, -1, 127);
  left(256);
  left(64);
  EXPECT_TRUE(ended().empty());
  left(16);
  EXPECT_EQ(ended(), std::vector<int>{6});
}

TEST_P(Mixer, StartsWithoutASourceAreRefusedAndEndInTheNextPiece) {
  const std::vector<std::uint8_t> data = constant16(100, 5000);
  const struct {
    int format, compression, kind;
    const void* data;
    int loopend;
    const char* what;
  } kCases[] = {
      {SMP_MONO16, 9, 1, data.data(), 50, "a looped predictive-codec sample (entry 25)"},
      {SMP_STEREO16, 9, 2, nullptr, -1, "stereo predictive codec"},
      {SMP_MONO16, 5, 1, data.data(), -1, "an unknown compression"},
      {3, 0, 1, data.data(), -1, "an unknown format"},
      {SMP_MONO16, 0, 7, data.data(), -1, "an unknown source kind"},
      {SMP_MONO16, 0, 1, nullptr, -1, "no data"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ended().clear();
    SND_mixvoicestart(2, c.format, c.compression, c.kind, c.data, 100, 0, c.loopend, 127, 127, 0x10000, 0, 0);
    EXPECT_EQ(SND_mixvoiceview(2).slot, -1);
    EXPECT_TRUE(SND_mixvoiceview(2).active);
    EXPECT_EQ(left(64), std::vector<int>(64, 0));
    EXPECT_EQ(ended(), std::vector<int>{2});
    EXPECT_FALSE(SND_mixvoiceview(2).active);
  }
}

TEST_P(Mixer, SlotsFollowFormatCompressionAndKind) {
  const std::vector<std::uint8_t> data = constant16(100, 5000);
  const struct {
    int format, compression, kind, loopend, slot, mixed;
  } kCases[] = {
      {SMP_MONO8, 0, 1, -1, 0, SMP_MONO8},     {SMP_STEREO8, 0, 1, 10, 5, SMP_STEREO8},
      {SMP_MONO16, 0, 2, -1, 10, SMP_MONO16},  {SMP_STEREO16, 0, 0, -1, 15, SMP_STEREO16},
      {SMP_MONO16, 7, 1, 0, 16, SMP_MONO16},   {SMP_MONO8, 7, 1, 30, 17, SMP_MONO16},
      {SMP_STEREO8, 7, 2, -1, 22, SMP_STEREO16}, {SMP_STEREO16, 7, 0, -1, 23, SMP_STEREO16},
  };
  for (const auto& c : kCases) {
    SND_mixvoicestart(1, c.format, c.compression, c.kind, data.data(), 40, 0, c.loopend, 64, 64, 0x10000, 0, 0);
    EXPECT_EQ(SND_mixvoiceview(1).slot, c.slot);
    EXPECT_EQ(SND_mixvoiceview(1).format, c.mixed);
  }
}

TEST_P(Mixer, LoopPointsThatCannotLoopPlayTheSampleOnce) {
  const std::vector<std::uint8_t> data = constant16(100, 5000);
  start(4, data, 100, 60, 20, 127);
  left(256);
  EXPECT_TRUE(ended().empty());
  left(16);
  EXPECT_EQ(ended(), std::vector<int>{4});
}

TEST_P(Mixer, RatesSendsAndLevelsAreKeptWithinTheirRanges) {
  const std::vector<std::uint8_t> data = constant16(100, 5000);
  start(0, data, 100, 0, 99, 127, 0, -5);
  EXPECT_EQ(SND_mixvoiceview(0).step, 0u);
  SND_mixvoicerate(0, 0x200000);
  EXPECT_EQ(SND_mixvoiceview(0).step, 0x80000u);
  SND_mixvoicelevels(0, 300, -300);
  EXPECT_EQ(SND_mixvoiceview(0).lefttarget, 127);
  EXPECT_EQ(SND_mixvoiceview(0).righttarget, -127);
  SND_mixvoicefxsend(0, 100);
  EXPECT_EQ(SND_mixvoiceview(0).sendlevel, 127 * 100 >> 7) << "from the current levels";
  left(300);
  SND_mixvoicefxsend(0, 100);
  EXPECT_EQ(SND_mixvoiceview(0).sendlevel, 0) << "127 and -127 cancel";
  SND_mixvoicelevels(0, -100, -60);
  left(300);
  SND_mixvoicefxsend(0, 127);
  EXPECT_EQ(SND_mixvoiceview(0).sendlevel, (-80 * 127) >> 7) << "signed";
  SND_mixvoicestop(99);
  SND_mixvoicelevels(-1, 0, 0);
  EXPECT_EQ(SND_mixvoiceposition(99), -1);
}

TEST_P(Mixer, EachOutputFormConvertsExactlyTheFramesAsked) {
  const std::vector<std::uint8_t> data = constant16(1000, 10000);
  const struct {
    std::int32_t mode;
    int framebytes;
  } kModes[] = {{0x808, 4}, {0x802, 2}, {0x804, 2}, {0x801, 1}, {0x800, 1}};
  for (const auto& m : kModes) {
    SND_mixerinit(m.mode, onend);
    start(0, data, 1000, 0, 999, 127);
    std::vector<std::uint8_t> out(2048, 0xEE);
    SND_mixfeed(out.data(), 100);
    const std::size_t bytes = 100 * static_cast<std::size_t>(m.framebytes);
    EXPECT_NE(out[bytes - 1], 0xEE) << m.mode;
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(bytes), out.end(), [](std::uint8_t b) { return b == 0xEE; }))
        << m.mode;
    // A long feed goes in pieces of 256 and fills every frame.
    std::vector<std::uint8_t> longer(4096, 0xEE);
    SND_mixfeed(longer.data(), 600);
    const std::size_t all = 600 * static_cast<std::size_t>(m.framebytes);
    EXPECT_NE(longer[all - 1], 0xEE) << m.mode;
    EXPECT_EQ(longer[all], 0xEE) << m.mode;
  }
}

TEST_P(Mixer, TheSendBusFeedsTheReverbAndRestsAfter500SilentPieces) {
  SND_reverbinit(22050);
  SND_mixroutesend();
  EXPECT_TRUE(SND_mixsendrouted());
  EXPECT_EQ(SND_mixidle(), 500);
  std::vector<std::uint8_t> click = constant16(6000, 0);
  click[0] = 0x30;
  click[1] = 0x75;  // one sample of 30000, then silence
  SND_mixvoicestart(0, SMP_MONO16, 0, 1, click.data(), 6000, -1, -1, 0, 0, 0x10000, 0, 127);
  EXPECT_EQ(SND_mixvoiceview(0).sendlevel, 0) << "levels 0 send nothing";
  SND_mixvoicestart(0, SMP_MONO16, 0, 1, click.data(), 6000, -1, -1, 127, 127, 0x10000, 0, 127);
  EXPECT_EQ(SND_mixvoiceview(0).sendlevel, 126);
  SND_mixvoicelevels(0, 0, 0);  // the dry sound ramps away; the send level stays
  std::vector<int> heard;
  for (int piece = 0; piece < 20; piece++) {
    const std::vector<int> p = left(256);
    heard.insert(heard.end(), p.begin(), p.end());
    EXPECT_EQ(SND_mixidle(), 1) << "reset by the voice's send, then counted for the piece";
  }
  int nonzero = 0;
  for (std::size_t k = 300; k < heard.size(); k++) nonzero += heard[k] != 0;
  EXPECT_GT(nonzero, 100) << "the reverb's tail";
  SND_mixvoicestop(0);
  ended().clear();
  // Without send input the count goes on to 500; the reverb runs while
  // the count was below 499 before a piece, and rests from then on.
  for (int piece = 1; piece <= 600; piece++) {
    left(256);
    ASSERT_EQ(SND_mixidle(), std::min(piece + 1, 500)) << piece;
  }
  EXPECT_EQ(left(256), std::vector<int>(256, 0));
  // Routing stays through a new set-up, which starts the bus at rest.
  SND_mixerinit(0x808, onend);
  EXPECT_TRUE(SND_mixsendrouted());
  EXPECT_EQ(SND_mixidle(), 500);
}

INSTANTIATE_TEST_SUITE_P(Paths, Mixer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Float" : "Integer"; });

// One scene of PCM and ADPCM voices, resampled, panned, with the reverb,
// mixed on each path.
std::vector<std::int16_t> scene(bool floatpath) {
  SND_mixerreset();
  SND_setmixpath(floatpath ? 1 : 0);
  SND_mixerinit(0x2008, onend);
  SND_reverbinit(44100);
  SND_mixroutesend();
  static std::vector<std::uint8_t> pcm16, pcm8, adpcmmono, adpcmstereo;
  std::vector<std::int16_t> tone, chord;
  for (int i = 0; i < 4000; i++) {
    tone.push_back(static_cast<std::int16_t>(9000 * std::sin(i * 0.05)));
    chord.push_back(static_cast<std::int16_t>(7000 * std::sin(i * 0.021)));
    chord.push_back(static_cast<std::int16_t>(7000 * std::sin(i * 0.033)));
  }
  pcm16.clear();
  pcm8.clear();
  for (std::int16_t s : tone) {
    pcm16.push_back(static_cast<std::uint8_t>(s & 0xFF));
    pcm16.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  }
  for (std::int16_t s : chord) pcm8.push_back(static_cast<std::uint8_t>(s >> 8));
  adpcmmono = MKSND_adpcm(tone, 1);
  adpcmstereo = MKSND_adpcm(chord, 2);
  SND_mixvoicestart(0, SMP_MONO16, 0, 1, pcm16.data(), 4000, 100, 3999, 90, 40, 0x11000, 40, 50);
  SND_mixvoicestart(1, SMP_STEREO8, 0, 1, pcm8.data(), 4000, 0, 3999, 60, 60, 0xB000, 40, 0);
  SND_mixvoicestart(2, SMP_MONO16, 7, 1, adpcmmono.data(), 4000, 45, 3999, 30, 100, 0x8000, 40, 80);
  SND_mixvoicestart(3, SMP_STEREO16, 7, 1, adpcmstereo.data(), 4000, 0, 3999, 127, 127, 0x10000, 40, 0);
  SND_mixvoicestart(4, SMP_MONO16, 7, 1, adpcmmono.data(), 4000, -1, -1, -80, 80, 0x18000, 40, 20);
  std::vector<std::int16_t> out(2 * 256);
  std::vector<std::int16_t> all;
  for (int piece = 0; piece < 40; piece++) {
    if (piece == 10) SND_mixvoicelevels(1, 127, 0);
    if (piece == 20) SND_mixvoicerate(0, 0x9000);
    if (piece == 30) SND_mixvoicestop(2);
    SND_mixfeed(out.data(), 256);
    all.insert(all.end(), out.begin(), out.end());
  }
  SND_mixerreset();
  return all;
}

TEST(MixerPaths, OneSceneOnBothPathsAgreesWithinASmallBound) {
  const std::vector<std::int16_t> integer = scene(false), floating = scene(true);
  ASSERT_EQ(integer.size(), floating.size());
  double worst = 0, power = 0, diff = 0;
  for (std::size_t i = 0; i < integer.size(); i++) {
    const double d = integer[i] - floating[i];
    worst = std::max(worst, std::abs(d));
    diff += d * d;
    power += static_cast<double>(floating[i]) * floating[i];
  }
  EXPECT_GT(power / integer.size(), 1e6) << "the scene is loud";
  // The paths differ by design: the integer path mixes at level / 128
  // where the float path mixes at level / 127, floors its decoding and
  // mixing, and resamples 8-bit samples to 8-bit values (steps of 256 at
  // 16-bit scale). About 34 dB and 460 at the most here; without the
  // resampled 8-bit voice, above 40 dB and under 300.
  EXPECT_LT(worst, 600.0);
  EXPECT_GT(10 * std::log10(power / diff), 30.0) << "dB of agreement";
  ended().clear();
}

}  // namespace
