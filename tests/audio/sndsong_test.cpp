// The song sequencer over a started engine whose voices go to the
// recording output, the songs written byte by byte from the event table
// (wait, status, data): notes and the channel's program, volume, pan and
// wheel, the drum channel, loops with repeat counts 2 and 0, an end that
// waits for sounding notes, full note slots, handles and ids, and song data
// that ends early or without an end event.
#include <gtest/gtest.h>

#include <vector>

#include "audio/sndsong.h"
#include "tests/audio/bank_builder.h"
#include "tests/audio/engine_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A bank of 12 entries, each one layer that holds until stopped; entry n
// plays at fine pitch n cents and volume 100 + n, so starts tell the
// entries apart.
Bytes bank() {
  std::vector<banktest::Entry> entries(12);
  for (int n = 0; n < 12; n++) {
    banktest::Layer l;
    // Tag 16 carries the fine pitch and tag 14 the volume, so entry 5 has pitch 5 and volume 105.
    l.tags = {{16, n}, {10, 2}, {14, 100 + n}};
    l.sample = 0;
    entries[static_cast<std::size_t>(n)].layers = {l};
  }
  return banktest::build(entries, {}, {banktest::Sample{}});
}

// The wait byte comes first in the data but counts the ticks after its event: with wait 2, an
// event played on tick 1 puts the next one on tick 3. Events after a wait of 0 share the same
// tick.
struct Ev {
  int wait, status, a, b;
};
Bytes song(std::initializer_list<Ev> events, const Bytes& prefix = {}) {
  Bytes s = prefix;
  for (const Ev& e : events) {
    s.push_back(static_cast<std::uint8_t>(e.wait));
    s.push_back(static_cast<std::uint8_t>(e.status));
    s.push_back(static_cast<std::uint8_t>(e.a));
    const int kind = e.status >> 4;
    // Program change and channel pressure have a single data byte in MIDI, so b is dropped: {0,
    // 0xC2, 5, 0} becomes the three bytes 0, 0xC2, 5.
    if (kind != 0xC && kind != 0xD) s.push_back(static_cast<std::uint8_t>(e.b));
  }
  return s;
}
// The MIDI end of track: meta event 0x2F with length 0.
constexpr Ev kEnd{0, 0xFF, 0x2F, 0};

class Songs : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    // The order matters: the base class starts the engine before the sequencer is set up and the
    // banks are registered.
    SND_songinit();
    row = registerbank(bank());
    // The same contents are registered twice, so the bank row is what tells a drum voice from
    // another.
    drums = registerbank(bank());
  }
  std::int32_t start(const Bytes& data, int pan = 64, int volume = 127, int wheel = 64, int drumrow = -1) {
    // A deque does not move its elements on push_back, so the bytes of songs registered earlier
    // stay valid while more are added.
    songs.push_back(data);
    const std::int32_t h = SND_registersong(row, drumrow, songs.back());
    EXPECT_GT(h, 0);
    return SND_startsong(h, pan, volume, wheel);
  }
  static void tick(int n = 1) {
    for (int i = 0; i < n; i++) SND_tick();
  }
  // The entry of each voice started, in order.
  static std::vector<int> started() {
    std::vector<int> out;
    // The recorded volume less 100 is the entry number, since bank() gives entry n the volume 100
    // + n.
    for (const auto& c : soundtest::callsof("start")) out.push_back(c.values[1] - 100);
    return out;
  }
  static int starts() { return static_cast<int>(soundtest::callsof("start").size()); }
  int row = -1, drums = -1;
  std::deque<Bytes> songs;
};

TEST_F(Songs, NotesPlayTheChannelsProgramAtItsVolumePanAndWheel) {
  // Controller 7 is the volume and 10 the pan. The note starts on tick 1, the volume change
  // follows on tick 3 and the note off on tick 6, together with the end.
  const std::int32_t id =
      start(song({{0, 0xC2, 5, 0}, {0, 0xB2, 7, 64}, {0, 0xB2, 10, 100}, {0, 0xE2, 0x80, 70},
                  {2, 0x92, 72, 90}, {3, 0xB2, 7, 127}, {0, 0x82, 72, 0}, kEnd}),
            74, 100, 60);
  ASSERT_GE(id, 0);
  tick();
  ASSERT_EQ(starts(), 1);
  const SoundVoice* v = nullptr;
  // One voice was started, so the first one not free is the note's.
  for (int n = 0; n < SND_VOICES && !v; n++)
    if (SND_voice(n)->state != VOICE_FREE) v = SND_voice(n);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->entry, 5) << "the program";
  // The level is kept above 16 fraction bits; 6400 / 127 gives 50.
  EXPECT_EQ(v->fadelevel >> 16, 64 * 100 / 127) << "channel volume x song volume / 127";
  EXPECT_EQ(v->requestpan, 100 + 74 - 64);
  // The low byte 0x80 adds 1 to the high 70, and the song's wheel of 60 takes off 4: 67.
  EXPECT_EQ(v->wheel, 70 + 1 + 60 - 64) << "high + (low >> 7), with the wheel offset";
  EXPECT_EQ(v->basepitch, 5 + 1200) << "note 72 an octave up";
  tick();
  EXPECT_TRUE(soundtest::callsof("volume").empty()) << "waits 2 ticks";
  tick();
  const auto vol = soundtest::callsof("volume");
  ASSERT_EQ(vol.size(), 1u);
  EXPECT_EQ(SND_voice(vol[0].voice)->fadelevel >> 16, 100) << "a volume change reaches the sounding note";
  // Ticks 4 and 5 still lie inside the volume event's wait of 3.
  tick(2);
  EXPECT_TRUE(soundtest::callsof("stop").empty());
  EXPECT_TRUE(SND_songview(id).playing);
  tick();
  EXPECT_EQ(soundtest::callsof("stop").size(), 1u) << "note off releases (the built-in envelope ends at once)";
  EXPECT_FALSE(SND_songview(id).playing) << "the end with nothing sounding";
}

TEST_F(Songs, TheDrumChannelPlaysTheNoteAsTheDrumBanksEntry) {
  start(song({{0, 0x99, 7, 100}, {0, 0x93, 7, 100}, {1, 0xC3, 2, 0}, {0, 0x93, 56, 100}, {5, 0x80, 0, 0}, kEnd}), 64,
        127, 64, drums);
  // The program change on channel 3 waits one tick, so note 56 starts on the second; the wait of 5
  // after the unmatched note off keeps the end out of these two ticks.
  tick(2);
  const auto s = soundtest::callsof("start");
  ASSERT_EQ(s.size(), 2u) << "channel 3 without a program plays nothing";
  int drumvoices = 0;
  for (int n = 0; n < SND_VOICES; n++) {
    const SoundVoice* v = SND_voice(n);
    if (v->state == VOICE_FREE) continue;
    if (v->bankrow == drums) {
      drumvoices++;
      EXPECT_EQ(v->entry, 7);
      EXPECT_EQ(v->basepitch, 7) << "played at note 60";
    } else {
      EXPECT_EQ(v->entry, 2);
      // Note 56 lies four semitones below 60, which takes 400 cents off the entry's own 2.
      EXPECT_EQ(v->basepitch, 2 - 400);
    }
  }
  EXPECT_EQ(drumvoices, 1);
}

TEST_F(Songs, LoopsRepeatByTheirCountAndACountOfZeroDoesNotRepeat) {
  struct Case {
    int count;
    int plays;
  };
  // The count is the number of repeats after the first pass, so 2 gives three plays. Of 200 the
  // low seven bits count, 72, giving 73.
  for (const Case c : {Case{2, 3}, Case{0, 1}, Case{200 /* 72 */, 73}}) {
    SCOPED_TRACE(c.count);
    soundtest::outputcalls().clear();
    // Controller 20 marks the loop's start and controller 30 its end, with the count as its value.
    // Program 3 after the loop shows that the song went on past it.
    const std::int32_t id =
        start(song({{0, 0xC0, 1, 0}, {0, 0xB0, 20, 0}, {1, 0x90, 60, 127}, {1, 0x80, 60, 0}, {0, 0xB0, 30, c.count},
                    {0, 0xC0, 3, 0}, {0, 0x90, 60, 127}, {1, 0x80, 60, 0}, kEnd}));
    // A pass takes two ticks, so even 73 passes need only 146 and leave ample time for the last
    // note.
    tick(400);
    std::vector<int> want(static_cast<std::size_t>(c.plays), 1);
    want.push_back(3);
    EXPECT_EQ(started(), want);
    EXPECT_FALSE(SND_songview(id).playing);
  }
}

TEST_F(Songs, TheEndWaitsUntilTheLastNotesHaveStopped) {
  // There are no note offs, so the end, reached on tick 2, finds both notes sounding.
  const std::int32_t id = start(song({{0, 0xC0, 4, 0}, {1, 0x90, 60, 100}, {0, 0x90, 64, 100}, kEnd}));
  tick(5);
  EXPECT_TRUE(SND_songview(id).playing) << "two notes still sound";
  const auto s = soundtest::callsof("start");
  ASSERT_EQ(s.size(), 2u);
  SND_stop(SND_voice(s[0].voice)->id);
  tick(3);
  EXPECT_TRUE(SND_songview(id).playing);
  SND_stop(SND_voice(s[1].voice)->id);
  tick();
  EXPECT_FALSE(SND_songview(id).playing);
  // Stopping a song that is no longer playing gives 255, not the handle a running one returns.
  EXPECT_EQ(SND_stopsong(id), 255) << "the sequence is free";
}

TEST_F(Songs, ANoteOnWhenAllSixteenNoteSlotsPlayIsSkipped) {
  Bytes data = song({{0, 0xC0, 0, 0}});
  // Notes 40 to 56 fall on one tick. The seventeenth, 56, finds no slot and is dropped, and its
  // wait of 1 moves note 90 to the second tick.
  for (int n = 0; n < 17; n++) {
    const Bytes e = song({{n == 16 ? 1 : 0, 0x90, 40 + n, 100}});
    data.insert(data.end(), e.begin(), e.end());
  }
  const Bytes end = song({{5, 0x90, 90, 100}, kEnd});
  data.insert(data.end(), end.begin(), end.end());
  start(data);
  tick();
  EXPECT_EQ(starts(), 16);
  EXPECT_TRUE(soundtest::callsof("stop").empty()) << "no sounding voice is taken over";
  for (int n = 0; n < SND_NOTESLOTS; n++) EXPECT_EQ(SND_noteslot(n).note, 40 + n);
  SND_stop(SND_noteslot(3).voice);
  tick();
  EXPECT_EQ(starts(), 17) << "a slot whose voice stopped is taken again";
  // Slot 3 is the one whose voice was stopped, so note 90 lands there and the other fifteen notes
  // keep theirs.
  EXPECT_EQ(SND_noteslot(3).note, 90);
}

TEST_F(Songs, HandlesIdsAndSlotsAreChecked) {
  Bytes data = song({{1, 0x90, 60, 0}, kEnd});
  songs.push_back(data);
  const std::int32_t h = SND_registersong(row, -1, songs.back());
  EXPECT_EQ(h % 256, 0);
  EXPECT_EQ(SND_startsong(h + 1, 64, 127, 64), -8);
  EXPECT_EQ(SND_startsong(9000, 64, 127, 64), -8);
  const std::int32_t id = SND_startsong(h, 64, 127, 64);
  ASSERT_GE(id, 0);
  // A playing song cannot be unregistered; once it is stopped below, the same call returns 0.
  EXPECT_EQ(SND_unregistersong(h), -1) << "playing";
  EXPECT_EQ(SND_stopsong(-3), -8);
  // Adding 32 keeps the low five bits, which choose the sequence, and changes the rest. Such an id
  // is well formed but stale, so it gives 255 where a negative one gives -8.
  EXPECT_EQ(SND_stopsong(id + 32), 255) << "an id of another start";
  EXPECT_EQ(SND_stopsong(id), h);
  EXPECT_EQ(SND_unregistersong(h), 0);
  EXPECT_EQ(SND_unregistersong(h), -8);
  // The one song was unregistered above, so the full number of slots is free again.
  for (int i = 0; i < SND_SONGSLOTS; i++) EXPECT_GT(SND_registersong(row, -1, songs.back()), 0);
  EXPECT_EQ(SND_registersong(row, -1, songs.back()), -13);
  // Handles are positive multiples of 256, so this is the lowest, and it is in use now that the
  // slots are full.
  const std::int32_t h2 = 256;
  int started = 0;
  while (SND_startsong(h2, 64, 127, 64) >= 0) started++;
  // One song can play many times at once: the limit is on sequences, and one more start gives -9.
  EXPECT_EQ(started, 16) << "sixteen sequences";
  EXPECT_EQ(SND_startsong(h2, 64, 127, 64), -9);
  EXPECT_EQ(SND_stopallsongs(), 0);
  EXPECT_GE(SND_startsong(h2, 64, 127, 64), 0);
}

TEST_F(Songs, SongDataIsReadOnlyWithinItsBytes) {
  // The last two songs with events carry a prefix, eight bytes after "MD" and four after "MID" in
  // total, which must be passed over for their note to sound.
  const Bytes cases[] = {
      song({{0, 0xC0, 2, 0}, {1, 0x90, 60, 100}}),                       // no end event
      Bytes{0, 0xC0, 2, 1, 0x90, 60},                                      // an event cut short
      Bytes{0, 0xC0, 2, 1, 0x90, 60, 100, 0, 0x45, 1, 2},                   // not a status byte
      song({{0, 0xC0, 2, 0}, {1, 0x90, 60, 100}, kEnd}, {'M', 'D', 9, 9, 9, 9, 9, 9}),
      song({{0, 0xC0, 2, 0}, {1, 0x90, 60, 100}, kEnd}, {'M', 'I', 'D', 'x'}),
      Bytes{},
  };
  for (const Bytes& c : cases) {
    SCOPED_TRACE(c.size());
    soundtest::outputcalls().clear();
    const std::int32_t id = start(c);
    tick(3);
    const int voices = playing();
    // The sizes tell the cases apart: 7, 6, 11, 19, 15 and 0. The empty song and the one whose
    // note on lacks its velocity byte start no voice.
    if (c.size() == 0 || c.size() == 6) {
      EXPECT_EQ(voices, 0);
    } else {
      EXPECT_EQ(voices, 1);
    }
    EXPECT_EQ(SND_songview(id).playing, voices > 0) << "waits for its note, then stops at the data's end";
    // With the voices stopped, one more tick lets the waiting song notice and end.
    SND_stopall();
    tick();
    EXPECT_FALSE(SND_songview(id).playing);
  }
}

}  // namespace
