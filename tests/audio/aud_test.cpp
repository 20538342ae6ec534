// The game sound manager on a sound bank archive written by the test:
// detection and settings, sound sets, effects (one voice per effect, the
// silent ones, the effects level), the mirroring of the host's sounds as
// message 11 and their replay, hostile messages, on-demand bank slots,
// loops, the ambience track and the background music.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/aud.h"
#include "audio/sndbank.h"
#include "core/files/pack.h"
#include "tests/audio/bank_builder.h"
#include "tests/support/files_fixture.h"
#include "tests/support/netfake.h"
#include "tests/support/sound_fixture.h"
#include "tools/mkdata/sounds.h"

namespace {

// A bank of `n` entries of one layer each (every one plays), or of `n`
// empty cells.
Bytes bankof(int n, bool empty = false) {
  std::vector<banktest::Entry> entries(static_cast<std::size_t>(n));
  for (banktest::Entry& e : entries) {
    banktest::Layer l;
    l.sample = 0;
    // Each entry holds one layer, and that layer points at sample 0, the only sample the bank is
    // built with.
    e.layers = {l};
    e.empty = empty;
  }
  return banktest::build(entries, {}, {banktest::Sample{}});
}

// snddata.dat: 17 entries; the banks the match set and the effect table
// read, a bank of only empty cells at entry 7, more banks for the slots.
Bytes packof(const std::vector<Bytes>& sections);
Bytes archive() {
  // A section that gets no bank stays an empty vector, so its entry keeps its place in the
  // directory with size 0, and the numbers of the entries after it do not shift.
  std::vector<Bytes> sections(17);
  sections[15] = bankof(5);
  sections[0] = bankof(72);
  sections[4] = bankof(12);
  sections[2] = bankof(20);
  sections[7] = bankof(9, true);
  sections[5] = bankof(12);
  sections[6] = bankof(12);
  return packof(sections);
}

// A pack of the sections, stored as they are.
Bytes packof(const std::vector<Bytes>& sections) {
  Bytes b;
  // The directory is 17 records of 12 bytes (offset, size, a zero word), so the data starts at
  // byte 204, the figure open() hands to AUD_openbank. The size is fixed: a caller must pass
  // exactly 17 sections or the offsets are wrong.
  const std::uint32_t index = 17 * 12;
  std::uint32_t at = index;
  for (const Bytes& s : sections) {
    le32(b, at);
    le32(b, static_cast<std::uint32_t>(s.size()));
    le32(b, 0);
    // Offsets advance by the size rounded up to 4, so 5 bytes take 8. The loop below must pad in
    // the same way. Padding the whole buffer there gives the same result because the 204 bytes in
    // front are themselves a multiple of 4.
    at += (static_cast<std::uint32_t>(s.size()) + 3) & ~3u;
  }
  for (const Bytes& s : sections) {
    b.insert(b.end(), s.begin(), s.end());
    b.resize((b.size() + 3) & ~std::size_t{3}, 0);
  }
  return b;
}

constexpr std::uint32_t kHost = 0x2001;  // host, shares its sound

// Every test starts with the archive written, the recording output in place and the manager reset,
// so no sound is present until the test calls open() or AUD_detect. A test that expects messages
// also has to enter a game with netfake::pretendgame.
class Aud : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    put("snddata.dat", archive());
    startio();
    PACK_init(32);
    soundtest::usefakelib();
    soundtest::openwindow();
    SND_setvoiceoutput(soundtest::recordingoutput());
    AUD_reset();
    netfake::clearbroadcasts();
  }
  void TearDown() override {
    // The bank is closed first, while the window, the output and the pack system it was opened
    // with are still up.
    AUD_closebank();
    soundtest::closeall();
    netfake::endgame();
    PACK_init(0);
    FilesTest::TearDown();
  }
  // Start-up, the settings and the bank of a sound set.
  void open(int set) {
    // A failed ASSERT returns from open() only; the calling test would go on without a bank.
    ASSERT_GT(AUD_detect(), 0);
    AUD_setquality(2);
    AUD_setoutputmode(1);
    AUD_seteffectslevel(127);
    AUD_openbank("snddata.dat", 204);
    AUD_loadsoundset(set);
    // Calls recorded during set-up are dropped, so the first "start" a test finds is one it caused
    // itself.
    soundtest::outputcalls().clear();
  }
  static std::vector<Bytes> sent() {
    std::vector<Bytes> out;
    for (const netfake::Sent& m : netfake::broadcasts()) {
      // The receiver mask is checked on every read. Reading does not empty the list: messages pile
      // up over a test until netfake::clearbroadcasts.
      EXPECT_EQ(m.mask, 0x2002u);
      out.push_back(m.bytes);
    }
    return out;
  }
  // Message 11 as the table lays it out.
  static Bytes msg(int subtype, int value16, std::int32_t value32, int extra1 = 0, int extra2 = 0, int length = 8) {
    // All fields are little-endian: value16 at bytes 2-3, value32 at 4-7, the extras at 8-9 and
    // 10-11. For example msg(0, 100, 35, 16, 0, 10) is 11, 0, 100, 0, 35, 0, 0, 0, 16, 0.
    Bytes b = {11, static_cast<std::uint8_t>(subtype), static_cast<std::uint8_t>(value16 & 0xFF),
               static_cast<std::uint8_t>((value16 >> 8) & 0xFF)};
    le32(b, static_cast<std::uint32_t>(value32));
    if (length >= 10) b.insert(b.end(), {static_cast<std::uint8_t>(extra1 & 0xFF), static_cast<std::uint8_t>(extra1 >> 8)});
    if (length >= 12) b.insert(b.end(), {static_cast<std::uint8_t>(extra2 & 0xFF), static_cast<std::uint8_t>(extra2 >> 8)});
    // This cuts or pads to odd lengths for the malformed cases: length 7 loses the top byte of
    // value32, and length 9 carries a single zero byte where extra1 would be.
    b.resize(static_cast<std::size_t>(length), 0);
    return b;
  }
  static void receive(const Bytes& m) { AUD_receiveevent(m.data(), static_cast<std::uint32_t>(m.size())); }
};

TEST_F(Aud, DetectionFindsSixteenBitStereoAndTheDefaultQuality) {
  EXPECT_EQ(AUD_detect(), 0x3E0F + 0x10000);
  const AudView v = AUD_view();
  EXPECT_TRUE(v.present);
  EXPECT_EQ(v.format, 8);
  EXPECT_EQ(v.request3d, 0x10000u) << "no hardware 3D";
  EXPECT_FALSE(SND_isstarted()) << "the test start is stopped again";
  AUD_setquality(1);
  EXPECT_EQ(AUD_getquality(), 1);
  AUD_setquality(7);
  EXPECT_EQ(AUD_getquality(), 1) << "other settings change nothing";
  AUD_setquality(255);
  EXPECT_EQ(AUD_view().quality, v.defaultquality) << "255 restores the detected default";
  AUD_setoutputmode(2);
  EXPECT_EQ(AUD_view().format & 0xC, 4);

  soundtest::usefakelib();
  soundtest::fakelib().caps = 0x3E07;  // no 16-bit stereo
  // The reset matters, since the first detection left the manager with sound present.
  AUD_reset();
  AUD_detect();
  EXPECT_FALSE(AUD_view().present);
  soundtest::usefakelib();
  // In two's complement -18 ends in 0xEE, which includes the 8 of 16-bit stereo, so testing that
  // bit alone would take the failure for a working device.
  soundtest::fakelib().caps = -18;  // a failure code has bit 8 too
  AUD_reset();
  AUD_detect();
  EXPECT_FALSE(AUD_view().present);
}

TEST_F(Aud, TheMatchSetLoadsItsBanksInOrder) {
  open(0);
  const AudView v = AUD_view();
  EXPECT_TRUE(v.running);
  EXPECT_EQ(v.soundset, 0);
  EXPECT_EQ(v.bankcount, 5);
  // The position in this list is also the slot number AUD_setslotsample uses: slot 2 starts with
  // entry 4 and slot 3 with entry 2.
  const std::int32_t entries[] = {15, 0, 4, 2, 7};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(v.bankentries[i], entries[i]);
    EXPECT_EQ(SND_checkbankrow(v.bankrows[i]), 0) << i;
  }
  EXPECT_TRUE(v.bankcopied[4]) << "a bank without samples moves to the heap";
  EXPECT_FALSE(v.bankcopied[0]);
  EXPECT_EQ(SND_bankbase(v.bankrows[0]), PACK_getentry(v.archive, 15)) << "the others are used in place";
  AUD_closebank();
  EXPECT_FALSE(SND_isstarted());
  // The row numbers come from the view taken before the close, and each of those rows must now be
  // refused.
  for (int i = 0; i < 5; i++) EXPECT_EQ(SND_checkbankrow(v.bankrows[i]), -8);
  open(1);
  EXPECT_EQ(AUD_view().bankcount, 1);
  EXPECT_EQ(AUD_view().bankentries[0], 15);
}

TEST_F(Aud, TheSameEffectAgainReleasesItsLastInstanceFirst) {
  open(0);
  ASSERT_NE(netfake::pretendgame(kHost), nullptr);
  const int first = AUD_playeffect(35, 100, 16);
  ASSERT_GE(first, 0);
  const auto start = soundtest::callsof("start").at(0);
  EXPECT_EQ(start.values[0], 64) << "pan 16 is the centre";
  // The volume is scaled by the effects level of 127: 100 x 127 = 12,700, shifted down by 7 gives
  // 99.
  EXPECT_EQ(start.values[1], 100 * 127 >> 7);
  EXPECT_EQ(AUD_isplaying(35), 1);
  const int other = AUD_playeffect(36, 100, 16);
  EXPECT_EQ(SND_isstopped(first), 0) << "another effect leaves it alone";
  const int second = AUD_playeffect(35, 100, 16);
  EXPECT_EQ(SND_isstopped(first), 1);
  EXPECT_EQ(SND_isstopped(second), 0);
  EXPECT_EQ(SND_isstopped(other), 0);
  EXPECT_EQ(AUD_view().effectvoices[35], second);
  // Each play sends a stop (subtype 3) and then the play (subtype 0), even when the effect was not
  // sounding, as with the first 35 and with 36.
  const std::vector<Bytes> expect = {msg(3, 60, 35), msg(0, 100, 35, 16, 0, 10), msg(3, 60, 36),
                                     msg(0, 100, 36, 16, 0, 10), msg(3, 60, 35), msg(0, 100, 35, 16, 0, 10)};
  EXPECT_EQ(sent(), expect);
  AUD_stopeffect(35);
  EXPECT_EQ(AUD_isplaying(35), 0);
  EXPECT_EQ(sent().back(), msg(3, 60, 35));
}

TEST_F(Aud, SilentEffectsAndAZeroLevelStillSendTheirPlay) {
  open(0);
  ASSERT_NE(netfake::pretendgame(kHost), nullptr);
  for (int effect : {56, 57, 58}) EXPECT_EQ(AUD_playeffect(effect, 100, 16), 0);
  AUD_seteffectslevel(0);
  EXPECT_EQ(AUD_playeffect(35, 100, 16), 0);
  EXPECT_TRUE(soundtest::outputcalls().empty());
  // Only the plays appear, without the stop that goes ahead of an effect that really starts.
  EXPECT_EQ(sent(), (std::vector<Bytes>{msg(0, 100, 56, 16, 0, 10), msg(0, 100, 57, 16, 0, 10),
                                        msg(0, 100, 58, 16, 0, 10), msg(0, 100, 35, 16, 0, 10)}));
  EXPECT_EQ(AUD_playeffect(66, 100, 16), -8) << "no effect 66";
}

TEST_F(Aud, OnlyTheSharingHostSendsButEveryMachineReplays) {
  open(0);
  // Each value lacks one of the two bits of kHost, so neither bit alone is enough to send.
  for (std::uint32_t flags : {0x2000u, 0x0001u, 0x2008u}) {
    ASSERT_NE(netfake::pretendgame(flags), nullptr);
    AUD_playeffect(35, 100, 16);
    AUD_musicjump(2);
  }
  EXPECT_TRUE(sent().empty());
  // The loop above played effect 35 on this machine; without the clear its starts would be counted
  // with the received one.
  soundtest::outputcalls().clear();
  ASSERT_NE(netfake::pretendgame(0x0000), nullptr);  // a client, sharing off
  receive(msg(2, 90, 7, 16, 62, 12));
  const auto starts = soundtest::callsof("start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].values[0], 64) << "pan 16";
  EXPECT_EQ(starts[0].values[1], 90 * 127 >> 7) << "volume 90";
  EXPECT_EQ(starts[0].values[2], 4592) << "pitch 62: two semitones up";
  // A voice id carries the voice number in its low five bits, so it is masked before the
  // comparison with the number the output recorded.
  EXPECT_EQ(AUD_view().effectvoices[7] & 31, starts[0].voice);
  EXPECT_TRUE(sent().empty()) << "a client sends nothing again";
  receive(msg(4, 100, 40, 0xC000, 0x1000, 12));
  const auto at = soundtest::callsof("start").back();
  // The 16-bit field arrives unsigned: 0xC000 stays 49152 and does not turn negative.
  EXPECT_EQ(at.values[4], 0xC000);
  EXPECT_EQ(at.values[5], 0x1000);
  EXPECT_EQ(at.values[6], 0) << "positioned";
}

TEST_F(Aud, HostileSoundMessagesChangeNothing) {
  open(0);
  AUD_resetslots();
  // Under flags that let this machine send, an empty sent() proves something; under others it
  // would be empty anyway.
  ASSERT_NE(netfake::pretendgame(kHost), nullptr);
  // Most cases miss by the smallest step: subtype 0 needs 10 bytes and gets 9, subtypes 2 and 4
  // need 12, subtype 3 needs 8, and entry 17 is one past the archive's last, 16.
  const std::vector<std::pair<const char*, Bytes>> kHostile = {
      {"subtype 0 of 9 bytes", msg(0, 100, 35, 16, 0, 9)},
      {"subtype 2 of 10 bytes", msg(2, 100, 35, 16, 60, 10)},
      {"subtype 4 of 11 bytes", msg(4, 100, 35, 16, 60, 11)},
      {"subtype 3 of 7 bytes", msg(3, 60, 35, 0, 0, 7)},
      {"subtype 14", msg(14, 0, 0)},
      {"subtype 200", msg(200, 0, 0)},
      {"not message 11", [] { Bytes b = msg(3, 60, 35); b[0] = 12; return b; }()},
      {"effect 66", msg(0, 100, 66, 16, 0, 10)},
      {"effect -1", msg(2, 100, -1, 16, 60, 12)},
      {"effect 2^31 - 1", msg(4, 100, 0x7FFFFFFF, 0, 0, 12)},
      {"stop of effect 66", msg(3, 60, 66)},
      {"loop 0 of no songs", msg(5, 100, 0)},
      {"loop -1", msg(5, 100, -1)},
      {"slot 8", msg(13, 8, 5)},
      {"slot -1", msg(13, -1, 5)},
      {"entry past the archive", msg(13, 2, 17)},
      {"entry -5", msg(13, 2, -5)},
      {"empty", Bytes{}},
  };
  // Taken once before the loop, so a change made by one message also fails the checks of those
  // after it.
  const AudView before = AUD_view();
  for (const auto& [what, m] : kHostile) {
    SCOPED_TRACE(what);
    receive(m);
    EXPECT_TRUE(soundtest::outputcalls().empty());
    EXPECT_TRUE(sent().empty());
    const AudView now = AUD_view();
    EXPECT_EQ(std::memcmp(now.effectvoices, before.effectvoices, sizeof now.effectvoices), 0);
    EXPECT_EQ(std::memcmp(now.slotready, before.slotready, sizeof now.slotready), 0);
    EXPECT_EQ(now.loopvoice, -1);
  }
  // A length of 12 is enough for every subtype used here, so only the check of the pointer can
  // stop this call.
  AUD_receiveevent(nullptr, 12);
  AUD_receiveevent(msg(1, 0, 0).data(), 8);  // subtype 1: nothing
  EXPECT_TRUE(soundtest::outputcalls().empty());
  EXPECT_TRUE(sent().empty());
}

TEST_F(Aud, ASlotSwapsItsBankRowWhenTheLoadIsDone) {
  open(0);
  AUD_resetslots();
  ASSERT_NE(netfake::pretendgame(kHost), nullptr);
  // This only begins the load. Row 2 keeps its old bank until the load has finished and
  // AUD_serviceslots has run, which is why the test needs PACK_waitloads and then the service
  // call, in that order.
  AUD_setslotsample(2, 5);
  EXPECT_FALSE(AUD_view().slotready[2]);
  AUD_setslotsample(2, 6);  // its previous load not done: nothing
  EXPECT_EQ(sent(), std::vector<Bytes>{msg(13, 2, 5)});
  EXPECT_EQ(AUD_view().slotentries[2], 5);
  AUD_setslotsample(9, 5);
  AUD_setslotsample(3, 17);
  EXPECT_EQ(sent().size(), 1u) << "a slot or an entry outside is refused";
  PACK_waitloads(0);
  AUD_serviceslots();
  const AudView v = AUD_view();
  EXPECT_TRUE(v.slotready[2]);
  EXPECT_EQ(v.bankentries[2], 5);
  EXPECT_EQ(SND_bankbase(v.bankrows[2]), PACK_getentry(v.archive, 5));
  // Entry 4 was the match set's bank in row 2 before the swap.
  EXPECT_FALSE(PACK_entrystate(v.archive, 4) & PACK_LOADED) << "the entry it replaced is let go";
  soundtest::outputcalls().clear();
  EXPECT_GE(AUD_playeffect(40, 100, 16), 0) << "effect 40 plays from row 2";

  // A received swap loads without sending.
  netfake::clearbroadcasts();
  receive(msg(13, 3, 6));
  EXPECT_FALSE(AUD_view().slotready[3]);
  EXPECT_TRUE(sent().empty());
  PACK_waitloads(0);
  AUD_serviceslots();
  EXPECT_EQ(AUD_view().bankentries[3], 6);
}

TEST_F(Aud, LoopsNeedARegisteredSongAndTheTrackIsForwarded) {
  open(0);
  ASSERT_NE(netfake::pretendgame(kHost), nullptr);
  EXPECT_EQ(AUD_startloop(0, 100), -1) << "no sound set registers songs";
  EXPECT_EQ(AUD_view().loopvoice, -1);
  AUD_stoploop(0);
  EXPECT_EQ(AUD_musicjump(3), -16) << "the track stand-in is not playing";
  AUD_musicstart(90);
  AUD_musicfadeout(50);
  // The loop start and the jump were sent although both failed on this machine with -1 and -16:
  // what is mirrored is the request, not its local result.
  EXPECT_EQ(sent(), (std::vector<Bytes>{msg(5, 100, 0), msg(6, 0, 0), msg(10, 0, 3), msg(7, 0, 90), msg(11, 0, 50)}));
  AUD_closebank();
  AUD_reset();  // no sound found
  netfake::clearbroadcasts();
  // The game still has the sharing host's flags, so it is the missing sound that keeps this jump
  // from being sent, and the result is 0 in place of the -16 above.
  EXPECT_EQ(AUD_musicjump(3), 0) << "no sound: nothing";
  EXPECT_TRUE(sent().empty());
}

TEST_F(Aud, DirectionalEffectsAndMovingThem) {
  open(0);
  ASSERT_NE(netfake::pretendgame(kHost), nullptr);
  const int id = AUD_playeffectat(35, 70, 0xF800, 0);
  ASSERT_GE(id, 0);
  EXPECT_EQ(sent().back(), msg(4, 70, 35, 0xF800, 0, 12));
  EXPECT_EQ(soundtest::callsof("start").at(0).values[4], 0xF800);
  AUD_moveeffect(35, 0x0800, 0x7000);
  const auto d = soundtest::callsof("direction");
  ASSERT_FALSE(d.empty());
  // The second value is limited, not masked: 0x7000 becomes 0x3FFF, where a mask would leave
  // 0x3000. The first passes unchanged.
  EXPECT_EQ(d.back().values, (std::vector<int>{0x0800, 0x3FFF}));
  // Two is the stop and play pair that starting an effect sends.
  EXPECT_EQ(sent().size(), 2u) << "a move is not mirrored";
}

// The sample data's own banks, as the sample-data builder writes them:
// the menus' move and select effects (35, 36) and the scores ticker's (63)
// each start a voice of the match set.
TEST_F(Aud, TheSampleBanksHoldTheMenuAndTickerEffects) {
  std::vector<Bytes> sections;
  for (int bank = 0; bank < 16; bank++) sections.push_back(mkdata::soundbank(bank));
  // With the 16 banks this makes the 17 sections packof requires.
  sections.emplace_back();  // the ambience track, not read here
  // This replaces the archive SetUp wrote, so it has to come before open() reads the file.
  put("snddata.dat", packof(sections));
  open(0);
  for (int effect : {35, 36, 63}) {
    soundtest::outputcalls().clear();
    AUD_playeffect(effect, 100, 16);
    // The count is a minimum because an entry of these banks may start more than one layer.
    EXPECT_GE(soundtest::callsof("start").size(), 1u) << "effect " << effect << ": a layer plays";
    AUD_stopeffect(effect);
  }
}

TEST_F(Aud, TheBackgroundMusicIsLookedForBesideTheProgramThenOnTheDisc) {
  open(1);
  char name[300];
  // The buffer is uninitialised here, so the empty string must be written by the call even when it
  // finds nothing.
  EXPECT_EQ(AUD_findmusicfile(name, sizeof name), 0);
  EXPECT_STREQ(name, "");
  AUD_startmusic(0);
  EXPECT_EQ(musicstream, -1);
  put("TOLVAR99/tolvar99/sound/pcbgm.asf", {1, 2, 3});
  IO_finddisc("TOLVAR99");
  EXPECT_EQ(AUD_findmusicfile(name, sizeof name), 1);
  EXPECT_NE(std::string(name).find("tolvar99\\sound\\pcbgm.asf"), std::string::npos);
  // Both files exist from here on. The result is 1 either way, so only the name shows that the
  // data folder wins over the disc.
  put("pcbgm.asf", {1, 2, 3});
  EXPECT_EQ(AUD_findmusicfile(name, sizeof name), 1);
  EXPECT_EQ(std::string(name), std::string(IO_datafolder()) + "pcbgm.asf");
  // The baseline for the stream's buffer: the largest free block must shrink while the music plays
  // and return to exactly this size after the stop.
  const std::int64_t free = GMEM_largestfree(0);
  AUD_startmusic(0);
  EXPECT_GE(musicstream, 0) << "a stream plays the file";
  EXPECT_LT(GMEM_largestfree(0), free);
  EXPECT_EQ(AUD_servicemusic(), 0);
  AUD_stopmusic();
  EXPECT_EQ(musicstream, -1);
  EXPECT_EQ(GMEM_largestfree(0), free) << "the stream's buffer is given back";
}

}  // namespace
