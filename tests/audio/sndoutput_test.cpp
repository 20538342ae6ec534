// The output library binding and the voice output: binding by name (a
// missing library, another version), mode negotiation, start and stop on
// the window thread with their hooks, a send that fails at shutdown,
// activation and movie pauses, the pan laws, the effect unit, the
// callbacks, and voices through the software mixer (the stand-in).
#include <gtest/gtest.h>

#include "audio/aud.h"
#include "audio/sndoutput.h"
#include "core/appstate.h"
#include "audio/sndmixer.h"
#include "platform/window.h"
#include "tests/audio/bank_builder.h"
#include "tests/audio/engine_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class SoundBinding : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    soundtest::usefakelib();
    soundtest::openwindow();
  }
  void TearDown() override {
    soundtest::closeall();
    // The focus hook is global and a start installs it, so it is emptied here lest it outlive the
    // test that set it.
    appfocushook = nullptr;
    VirtualClockTest::TearDown();
  }
};

TEST_F(SoundBinding, TheLibraryIsBoundByNameAndVersion) {
  // The bit 0x10000 comes back on top of the form and rate bits. Mode negotiation drops it again.
  EXPECT_EQ(SND_getcaps(0), 0x3E0F + 0x10000);
  EXPECT_TRUE(SND_librarybound());
  // The call above left the library bound. Letting it go makes the next query bind again and meet
  // the changed version.
  SND_freelibrary();
  soundtest::fakelib().version = 0x110000;
  // A wrong version has its own code, -11, and leaves nothing bound; a library that can't be found
  // gives -1.
  EXPECT_EQ(SND_getcaps(0), -11);
  EXPECT_FALSE(SND_librarybound());
  soundtest::fakelib().version = SNDLIB_VERSION;
  soundtest::fakelib().missing = true;
  EXPECT_EQ(SND_getcaps(0), -1);
  soundtest::fakelib().missing = false;
  // With this off, the library is present and has the right version, yet it is refused with the
  // same -1 as a missing one, and a start fails likewise.
  soundtest::fakelib().withsetfunctions = false;
  EXPECT_EQ(SND_getcaps(0), -1);
  EXPECT_EQ(SND_init(0x808, -1), -1);
  EXPECT_FALSE(SND_isstarted());
}

TEST_F(SoundBinding, AMissingOrWrongLibraryLeavesEveryManagerCallSilent) {
  for (bool wrongversion : {false, true}) {
    soundtest::usefakelib();
    if (wrongversion)
      soundtest::fakelib().version = 0x130000;
    else
      soundtest::fakelib().missing = true;
    AUD_reset();
    // Detection fails with a negative code, and the calls after it run without a check in between,
    // as a game without sound would make them.
    EXPECT_LT(AUD_detect(), 0);
    AUD_setquality(255);
    AUD_setoutputmode(1);
    AUD_seteffectslevel(127);
    AUD_openbank("snddata.dat", 204);
    AUD_loadsoundset(1);
    // The manager's play calls answer 0 when there is no sound, not a negative error.
    EXPECT_EQ(AUD_playeffect(35, 100, 16), 0);
    EXPECT_EQ(AUD_startloop(0, 100), 0);
    EXPECT_EQ(AUD_musicstart(100), 0);
    AUD_closebank();
    EXPECT_FALSE(AUD_view().present);
    EXPECT_FALSE(AUD_view().running);
    EXPECT_FALSE(SND_isstarted());
    // The list of starts stays empty: not one of the calls above tried to open the output.
    EXPECT_TRUE(soundtest::fakelib().starts.empty());
  }
}

TEST_F(SoundBinding, ModesAreNegotiatedFromTheCommonBits) {
  // A mode joins one form bit (8, 4, 2 or 1), one rate bit and, on request, 0x20000 for 3D voices.
  // Preferences apply only among bits common to both sides: 0x2808 and 0x2008 share 0x2008, so
  // 44100 Hz is used although 22050 Hz ranks higher. If form or rate has no common bit, the result
  // is 0.
  const struct {
    std::int32_t caps, requested, mode;
  } kCases[] = {
      {0x2808, 0x2008, 0x2008},         // the requested rate wins: only common bits count
      {0x22808, -1, 0x808},             // -1 never asks for 3D voices
      {0x20808, 0x20808, 0x20808},      // a request does
      {0x3E0F, -1, 0x808},              // 16-bit stereo first, 22050 Hz first
      {0x3E0F, 0x1004, 0x1004},
      {0x1401, -1, 0x1001},             // then 32000, 16000, 44100, 11025
      {0x2402, -1, 0x402},
      {0x2204, -1, 0x2004},
      {0x0F, -1, 0},                    // no rate
      {0x3E00, -1, 0},                  // no form
      {0x808, 0x10808, 0x808},          // 0x10000 is never carried on
  };
  for (const auto& c : kCases) {
    soundtest::fakelib().caps = c.caps;
    EXPECT_EQ(SND_negotiatemode(c.requested, 0), c.mode) << std::hex << c.caps << " " << c.requested;
  }
}

TEST_F(SoundBinding, TheLibraryStartsAndStopsOnTheWindowThreadWithItsHooks) {
  ASSERT_EQ(SND_init(0x2008, -1), 0);
  EXPECT_EQ(soundtest::fakelib().starts, std::vector<std::int32_t>{0x2008});
  EXPECT_EQ(SND_outputrate(), 44100u);
  EXPECT_EQ(appfocushook.load(), &SND_onactivate);
  // The tick thread runs on its own, so the test has to wait a little before it can count a serve.
  plat::sleep_ms(5);
  EXPECT_GE(soundtest::fakelib().serves, 1) << "the second tick thread serves the library";
  EXPECT_EQ(SND_init(0x808, -1), 0) << "a second start does nothing";
  EXPECT_EQ(soundtest::fakelib().starts.size(), 1u);

  // Losing activation stops the output but keeps the library bound and the mode remembered, so
  // regaining focus can start it again without a new negotiation.
  SND_onactivate(0);
  EXPECT_EQ(soundtest::fakelib().stops, 1);
  SND_focus(1);
  EXPECT_EQ(soundtest::fakelib().starts.back(), 0x2008) << "the mode in use again";
  // A pause stops the output as well: this is the second stop, after the deactivation, and the
  // shutdown below makes the third.
  EXPECT_EQ(SND_pauseoutput(), 0);
  EXPECT_EQ(SND_ispaused(), 1);
  EXPECT_EQ(soundtest::fakelib().stops, 2);
  EXPECT_EQ(SND_resumeoutput(), 0);
  EXPECT_EQ(SND_ispaused(), 0);

  EXPECT_EQ(SND_shutdown(), 0);
  EXPECT_EQ(soundtest::fakelib().stops, 3);
  EXPECT_EQ(appfocushook.load(), nullptr);
  EXPECT_FALSE(SND_librarybound());
  // After shutdown the question has no yes or no answer, so an error code comes back in place of 0
  // or 1.
  EXPECT_EQ(SND_ispaused(), -14);
}

TEST_F(SoundBinding, AStartFailureStopsAndUnloadsTheLibrary) {
  // Each stage of a start has its own failure: a negative answer from the ability query is passed
  // on as it is, an answer of 0 becomes -1, a mode without a rate gives -8, and the library's own
  // start error is returned unchanged.
  const struct {
    std::int32_t caps, startresult, requested, expect;
  } kCases[] = {
      {0x3E0F, -18, 0x808, -18},  // the device is in use
      {0x3E0F, 0, 0x8, -8},       // no rate in the mode
      {0, 0, 0x808, -1},          // no abilities at all
      {-10, 0, 0x808, -10},
  };
  for (const auto& c : kCases) {
    soundtest::usefakelib();
    soundtest::fakelib().caps = c.caps;
    soundtest::fakelib().startresult = c.startresult;
    EXPECT_EQ(SND_startlibrary(c.requested), c.expect);
    // A failed low-level start is followed by an explicit stop, which has to leave neither a bound
    // library nor a focus hook.
    SND_stoplibrary();
    EXPECT_FALSE(SND_librarybound());
    EXPECT_EQ(appfocushook.load(), nullptr);
  }
  soundtest::usefakelib();
  soundtest::fakelib().startresult = -18;
  EXPECT_EQ(SND_init(0x808, -1), -18);
  EXPECT_FALSE(SND_isstarted());
  EXPECT_FALSE(SND_librarybound());
}

TEST_F(SoundBinding, AFailedSendAtShutdownStillRemovesTheHooksAndTheLibrary) {
  ASSERT_EQ(SND_init(0x808, -1), 0);
  // Stopping normally means sending a request to this window, so with the window gone the send
  // fails and the shutdown has to finish without that thread.
  plat::window_destroy();  // the window thread's window is gone
  EXPECT_EQ(SND_shutdown(), 0);
  EXPECT_EQ(appfocushook.load(), nullptr);
  EXPECT_EQ(soundtest::fakelib().stops, 1) << "the output is let go directly";
  EXPECT_FALSE(SND_librarybound());
  EXPECT_FALSE(SND_isstarted());
  EXPECT_EQ(SND_startlibrary(0x808), -14) << "a start that never reaches the window thread";
}

TEST(PanLaws, LinearDirectionAndPhaseInvertedRear) {
  // The near side keeps the full volume and the far side falls in a straight line: pan 32 gives
  // the right 100 x 32 / 64 = 50, and pan 96 gives the left 100 x 31 / 64 = 48.
  const struct {
    int pan, volume, left, right;
  } kLinear[] = {{64, 100, 100, 100}, {0, 100, 100, 0}, {32, 100, 100, 50}, {127, 100, 0, 100}, {96, 100, 48, 100}};
  for (const auto& c : kLinear) {
    const PanLevels l = SND_panlinear(c.pan, c.volume);
    EXPECT_EQ(l.left, c.left) << c.pan;
    EXPECT_EQ(l.right, c.right) << c.pan;
  }
  // Azimuth is a 16-bit angle with 0x10000 to the turn: 0 is ahead, 0x4000 right, 0x8000 behind,
  // 0xC000 left. At the sides the near level rises above the volume, from 100 to 127. This law
  // can't tell behind from ahead.
  const struct {
    int azimuth, volume, left, right;
  } kDirection[] = {{0, 100, 100, 100}, {0x4000, 100, 0, 127}, {0xC000, 100, 127, 0}, {0x8000, 60, 60, 60}};
  for (const auto& c : kDirection) {
    const PanLevels l = SND_panlevels(c.azimuth, c.volume);
    EXPECT_EQ(l.left, c.left) << c.azimuth;
    EXPECT_EQ(l.right, c.right) << c.azimuth;
  }
  // Going behind inverts one side once; it stays so behind and comes back
  // in front.
  const struct {
    int azimuth, pl, pr, left, right;
  } kSurround[] = {{0, 0, 0, 100, 100},        {0x8000, 100, 100, 100, -100}, {0x8000, 100, -100, 100, -100},
                   {0, 100, -100, 100, 100},   {0x8000, -100, -100, -100, 100}};
  for (const auto& c : kSurround) {
    const PanLevels l = SND_panlevelssurround(c.azimuth, 100, c.pl, c.pr);
    EXPECT_EQ(l.left, c.left) << c.azimuth << " " << c.pl << " " << c.pr;
    EXPECT_EQ(l.right, c.right) << c.azimuth << " " << c.pl << " " << c.pr;
  }
}

TEST(SoundCallbacks, DirectionAndDecode) {
  // The vector is right, up and ahead: a quarter turn of azimuth moves it from v[2] to v[0], and a
  // quarter turn of elevation to v[1].
  float v[3];
  SND_directioncallback(0, 0, v);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_EQ(v[2], 65534.0f);
  SND_directioncallback(0x4000, 0, v);
  EXPECT_EQ(v[0], 65534.0f);
  SND_directioncallback(0, 0x4000, v);
  EXPECT_EQ(v[1], 65535.0f) << "up";

  const std::uint8_t stereo16[] = {100, 0, 44, 1, 0xFF, 0x7F, 0xFF, 0x7F};  // (100, 300), (32767, 32767)
  std::uint8_t out[8] = {};
  // Stereo is averaged into one channel: (100 + 300) / 2 = 200. The second frame sums to 65534,
  // which has to be held in more than 16 bits before it is halved.
  EXPECT_EQ(SND_decodecallback(stereo16, 0, 2, -1, -1, 2, out, 0, 1), 0);
  EXPECT_EQ(out[0] | (out[1] << 8), 200);
  EXPECT_EQ(out[2] | (out[3] << 8), 32767);
  const std::uint8_t mono8[] = {0x7F, 0xFE, 0x01, 0x80};
  // The fill shows which bytes are left unwritten. Both loop points are inclusive, so 1 to 2 gives
  // two frames, although four are passed as the length: 0xFE is -2 x 256 = -512 and 0x01 is 256.
  std::fill(std::begin(out), std::end(out), 0xAA);
  SND_decodecallback(mono8, 2, 1, 1, 2, 4, out, 0, 1);  // frames 1 and 2 of the loop
  EXPECT_EQ(static_cast<std::int16_t>(out[0] | (out[1] << 8)), -512);
  EXPECT_EQ(static_cast<std::int16_t>(out[2] | (out[3] << 8)), 256);
  EXPECT_EQ(out[4], 0xAA) << "nothing past the loop";
  // One mono ADPCM block of filter 0, shift 0: nibble x 4096.
  std::uint8_t block[15] = {0x00, 0x12, 0xF0};
  SND_decodecallback(block, 3, 1, -1, -1, 4, out, 0, 1);
  const std::int16_t want[4] = {4096, 8192, -4096, 0};
  for (int i = 0; i < 4; i++) EXPECT_EQ(static_cast<std::int16_t>(out[2 * i] | (out[2 * i + 1] << 8)), want[i]) << i;
  // The buffer still holds the ADPCM result, so zeros here prove that silence is written and not
  // merely left.
  SND_decodecallback(mono8, 4, 1, -1, -1, 2, out, 0, 1);
  EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0) << "the predictive codec comes out silent";
  out[0] = 0x55;
  SND_decodecallback(mono8, 2, 1, -1, -1, 4, out, 1, 1);
  EXPECT_EQ(out[0], 0x55) << "no output asked for";
}

// The engine with the library binding's own voice output and the mixer
// stand-in.
class SoundVoiceOutput : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    // Null selects the binding's own output. It comes after the base set-up so that nothing there
    // can replace it.
    SND_setvoiceoutput(nullptr);
  }
};

TEST_F(SoundVoiceOutput, AHardwareVoiceThatFailsPlaysThroughTheMixerAtTheSamePanAndVolume) {
  // The buffer is created, with handle 7, but playing it fails, so the fallback happens at the
  // last step, when the voice's pan and volume are already worked out.
  soundtest::fakelib().create3dresult = 7;
  soundtest::fakelib().play3dresult = -1;
  banktest::Sample s;
  s.kind = 2;
  const Bytes bank = banktest::onelayer(s, {{14, 100}});
  const int row = registerbank(bank);
  ASSERT_EQ(SND_banksample(row, 0, 0)->kind, VOUT_HARDWARE);
  PlayRequest r = request(row, 0);
  r.pan = 32;
  const int id = SND_play(&r);
  ASSERT_GE(id, 0);
  // The low five bits of a play id are the voice's index; the mixer and the output use the same
  // one.
  const int v = id & 31;
  ASSERT_EQ(soundtest::fakelib().play3d.size(), 1u);
  EXPECT_EQ(soundtest::fakelib().play3d[0][0], 7) << "the sample's buffer";
  EXPECT_EQ(soundtest::fakelib().play3d[0][4], 100) << "its volume";
  // Pan 32 is halfway from the centre to full left, an eighth of a turn: (32 - 64) x 256 =
  // -0x2000, which is 0xE000 in 16 bits.
  EXPECT_EQ(soundtest::fakelib().play3d[0][6], 0xE000) << "pan 32 as an angle";
  EXPECT_EQ(SND_voiceoutput(v).kind, VOUT_SOFTWARE);
  const MixVoiceView m = SND_mixvoiceview(v);
  EXPECT_TRUE(m.active);
  EXPECT_EQ(m.left, 100);
  EXPECT_EQ(m.right, 50) << "the linear law at pan 32";
  // The step is 16.16 fixed point, so 65536 moves on one source frame per output frame.
  EXPECT_EQ(m.step, 65536) << "22050 Hz played at 22050 Hz";
}

TEST_F(SoundVoiceOutput, AVoiceEndsWhenTheMixerHasReadThroughItsSample) {
  banktest::Sample s;
  s.frames = 300;
  const Bytes bank = banktest::onelayer(s);
  const int id = play(registerbank(bank), 0);
  ASSERT_GE(id, 0);
  std::vector<std::uint8_t> out(1024 * 4);
  // 256 + 64 = 320 frames go past the 300 of the sample, and the last 20 are silence. The voice
  // still counts as playing until another read finds nothing left.
  SND_feedcallback(out.data(), 256);
  SND_feedcallback(out.data(), 64);
  EXPECT_EQ(SND_isstopped(id), 0) << "the read that reaches the end delivers the last frames";
  SND_feedcallback(out.data(), 16);
  EXPECT_EQ(SND_isstopped(id), 1) << "the next one finds the sample ended";
  EXPECT_FALSE(SND_mixvoiceview(id & 31).active);
}

TEST_F(SoundVoiceOutput, DirectionsAndThePhaseInvertedRearReachTheMixer) {
  banktest::Sample s;
  s.kind = 1;
  s.channels = 2;
  const Bytes bank = banktest::onelayer(s);
  const int row = registerbank(bank);
  PlayRequest r = request(row, 0);
  r.positioned = 1;
  r.azimuth = 0x8000;  // behind
  const int id = SND_play(&r);
  ASSERT_GE(id, 0);
  EXPECT_EQ(SND_mixvoiceview(id & 31).left, 127);
  // Behind the listener the right side is inverted at full strength, so the sign has to survive
  // all the way into the mixer's level.
  EXPECT_EQ(SND_mixvoiceview(id & 31).right, -127);
  EXPECT_EQ(SND_mixvoiceview(id & 31).format, 8);
  // A new direction sets only the targets. Nothing is mixed in between, so the right level is
  // still -127 and would need 254 frames to reach 127.
  SND_setdirection(id, 0, 0);
  EXPECT_EQ(SND_mixvoiceview(id & 31).lefttarget, 127);
  EXPECT_EQ(SND_mixvoiceview(id & 31).righttarget, 127) << "in front again";
  EXPECT_EQ(SND_mixvoiceview(id & 31).right, -127) << "reached one step per frame mixed";
  // An elevation over its range must not disturb the azimuth, which arrives unchanged.
  SND_setdirection(id, 0x4000, 0x7FFF);  // elevation kept to 0x3FFF
  EXPECT_EQ(SND_voiceoutput(id & 31).azimuth, 0x4000);
}

TEST_F(SoundVoiceOutput, TheEffectUnitScalesEveryVoicesSend) {
  const Bytes bank = banktest::onelayer({}, {{19, 100}});
  const int id = play(registerbank(bank), 0);
  EXPECT_EQ(SND_mixvoiceview(id & 31).send, 0) << "unit 0 is off";
  EXPECT_EQ(SND_setreverb(0, 90, 30, -1, -1), 0);
  // The library is told of the effect even though it has no reverb: the -1 is kept as a result to
  // ask for, while the call itself succeeds and the unit's level takes effect.
  EXPECT_EQ(soundtest::fakelib().fxinits, std::vector<std::int32_t>{30});
  EXPECT_EQ(SND_reverbresult(), -1) << "the library has no reverb";
  EXPECT_EQ(SND_effectunit(0).level, 90);
  // The voice was already playing, so a change to the unit reaches running voices too. The send is
  // 127 x 100 x 90 / 16129, which is 70 in whole numbers; 16129 is 127 squared.
  EXPECT_EQ(SND_mixvoiceview(id & 31).send, 127 * 100 * 90 / 16129);
  // A third argument of 0 turns the unit off: its level becomes 0 in spite of the 90 passed, and
  // the running voice's send falls with it.
  EXPECT_EQ(SND_setreverb(0, 90, 0, -1, -1), 0);
  EXPECT_EQ(SND_effectunit(0).level, 0);
  EXPECT_EQ(SND_mixvoiceview(id & 31).send, 0);
  EXPECT_EQ(SND_setreverb(4, 90, 30, -1, -1), -8);
}

}  // namespace
