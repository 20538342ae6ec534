// The sample data's sound bank archive: 17 entries, every bank registers
// without a bad entry, every entry plays, some samples are ADPCM, and the
// sound sets load, the match's with the crowd's ambience track.
#include <gtest/gtest.h>

#include "audio/aud.h"
#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "audio/sndtrack.h"
#include "core/files/pack.h"
#include "tests/support/files_fixture.h"
#include "tests/support/programs.h"
#include "tests/support/sound_fixture.h"

namespace {

// Runs the game's sound code on the sample bank archive with a fake output library and a recording
// voice output, so starts can be counted without a sound device. One test works at bank level: it
// registers each bank, inspects its samples, plays its entries and unregisters it. The other goes
// through the AUD calls, loading the two sound sets and driving the crowd track. Time moves only
// where a test calls SND_tick, and both tests expect the files layer to have no diagnostics at the
// end.
class SoundData : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(e2e::makedata(root), 0);
    startio();
    PACK_init(32);
    soundtest::usefakelib();
    soundtest::openwindow();
    SND_setvoiceoutput(soundtest::recordingoutput());
  }
  // Takes things down in reverse: the sound side closes before the packs and the file layer its
  // data came from. This also runs after a test that stopped at a failed assertion.
  void TearDown() override {
    AUD_closebank();
    soundtest::closeall();
    PACK_init(0);
    FilesTest::TearDown();
  }
};

TEST_F(SoundData, EveryBankRegistersAndEveryEntryPlays) {
  ASSERT_EQ(SND_init(0x808, -1), 0);
  const std::uint16_t pack = PACK_open("snddata.dat", 204);
  ASSERT_NE(pack, PACK_NONE);
  EXPECT_EQ(PACK_entrycount(pack), 17u);
  // The crowd beds differ in size (rounded to 4 as the match compares them).
  const std::uint32_t beds[3] = {(PACK_entrysize(pack, 4) + 3) & ~3u, (PACK_entrysize(pack, 5) + 3) & ~3u,
                                 (PACK_entrysize(pack, 6) + 3) & ~3u};
  // Rounding can make different sizes equal: 1001 and 1003 bytes both become 1004. So the rounded
  // values are the ones that must differ, pair by pair.
  EXPECT_NE(beds[0], beds[1]);
  EXPECT_NE(beds[1], beds[2]);
  EXPECT_NE(beds[0], beds[2]);
  // The smallest number of entries each bank may have, indexed by its place in the pack; more is
  // accepted.
  const int wanted[16] = {83, 83, 20, 20, 12, 12, 12, 9, 9, 9, 9, 9, 9, 9, 9, 5};
  int layers2 = 0, looped = 0, eightbit = 0, stereo = 0, kinds[4] = {};
  int adpcmmono = 0, adpcmstereo = 0, adpcmloopinside = 0;
  for (std::uint32_t e = 0; e < 16; e++) {
    SCOPED_TRACE(e);
    const auto* data = static_cast<const std::uint8_t*>(PACK_getentry(pack, e));
    ASSERT_NE(data, nullptr);
    std::int32_t row = -1;
    // Registering fills in row, which the later calls use to name the bank; it starts at -1 so
    // that it holds no row before that.
    ASSERT_EQ(SND_registerbank(&row, {data, PACK_entrysize(pack, e)}), 8);
    EXPECT_GE(SND_bankentrycount(row), wanted[e]);
    for (int n = 0; n < SND_bankentrycount(row); n++) {
      // The last entry of bank 9 is empty on purpose. It must be refused with -8 and is not
      // played.
      if (e == 9 && n == SND_bankentrycount(row) - 1) {
        EXPECT_EQ(SND_checkentry(row, n), -8) << "the empty entry";
        continue;
      }
      ASSERT_EQ(SND_checkentry(row, n), 0) << n;
      // Walks the samples of one entry until a null pointer ends the list.
      for (int k = 0; const SndSample* s = SND_banksample(row, n, k); k++) {
        looped += s->loopend >= 1;
        eightbit += s->bits == 8;
        stereo += s->channels == 2;
        kinds[s->kind]++;
        if (s->compression == 7) {
          adpcmmono += s->channels == 1;
          adpcmstereo += s->channels == 2;
          // A loop start of 56 is a multiple of 28 and does not count; 30 leaves a remainder of 2
          // and does.
          adpcmloopinside += s->loopend >= 1 && s->loopstart % 28 != 0;
          EXPECT_EQ(s->bits, 16);
        }
      }
      // The recorded calls are cleared before each entry, so the starts counted after SND_play
      // belong to this entry alone. More than one start means the entry plays in layers.
      soundtest::outputcalls().clear();
      PlayRequest r;
      SND_initrequest(&r);
      r.bankrow = static_cast<std::uint8_t>(row);
      r.entry = n;
      const int id = SND_play(&r);
      ASSERT_GE(id, 0) << n;
      layers2 += soundtest::callsof("start").size() > 1;
      // Lets the sound run for 40 ticks before its release. SND_stopall then ends whatever
      // remains, before the next entry and before the bank is unregistered.
      for (int t = 0; t < 40; t++) SND_tick();
      SND_release(id);
      SND_stopall();
    }
    EXPECT_EQ(SND_unregisterbank(row), 0);
  }
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
  // These totals cover all the banks: each variety has to occur at least once, so the loop above
  // is known to have exercised it.
  EXPECT_GT(layers2, 0);
  EXPECT_GT(looped, 0);
  EXPECT_GT(eightbit, 0);
  EXPECT_GT(stereo, 0);
  EXPECT_GT(kinds[1], 0);
  EXPECT_GT(kinds[2], 0);
  EXPECT_GT(adpcmmono, 0);
  EXPECT_GT(adpcmstereo, 0);
  EXPECT_GT(adpcmloopinside, 0) << "a loop start that is not a multiple of 28";
  PACK_close(pack);
  SND_shutdown();
}

TEST_F(SoundData, TheFrontEndAndMatchSetsLoad) {
  AUD_reset();
  ASSERT_GT(AUD_detect(), 0);
  AUD_setquality(255);
  AUD_setoutputmode(0);
  AUD_seteffectslevel(120);
  // The bank file is opened and closed again within each round, so the second set does not build
  // on the first.
  for (int set : {1, 0}) {
    AUD_openbank("snddata.dat", 204);
    AUD_loadsoundset(set);
    EXPECT_EQ(AUD_view().bankcount, set == 1 ? 1 : 5);
    for (int effect = 0; effect < AUD_EFFECTS; effect++) {
      const int r = AUD_playeffect(effect, 100, 16);
      // Each effect is requested in both sets, but a result is demanded only for set 0, and there
      // not for effects 56 to 58.
      if (set == 0 && (effect < 56 || effect > 58)) {
        EXPECT_GE(r, 0) << effect;
      }
    }
    EXPECT_GE(AUD_playeffect(39, 105, 16), 0) << "the help's sound in either set";
    if (set == 0) {
      // The crowd: its eight voices from bank row 1, and every section the
      // play logic jumps to.
      EXPECT_EQ(AUD_musicstart(100), 0);
      // State 2 is expected once the track has started, with each of its eight voices holding a
      // valid number.
      const TrackView t = SND_trackview();
      EXPECT_EQ(t.state, 2);
      EXPECT_EQ(t.voicecount, 8);
      for (std::int32_t v : t.voices) EXPECT_GE(v, 0);
      for (int section : {0, 2, 5, 6, 9, 10, 12, 13, 14}) EXPECT_EQ(AUD_musicjump(section), 0) << section;
      for (int tick = 0; tick < 300; tick++) SND_tick();
      EXPECT_EQ(AUD_musicfadeout(20), 0);
      // The fade is asked for with 20 and given 30 ticks, after which the track must have reached
      // state 3.
      for (int tick = 0; tick < 30; tick++) SND_tick();
      EXPECT_EQ(SND_trackview().state, 3);
    }
    AUD_closebank();
  }
  EXPECT_TRUE(diagnostics.empty());
}

}  // namespace
