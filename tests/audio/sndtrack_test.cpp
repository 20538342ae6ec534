// The ambience track over a started engine whose voices go to the
// recording output, its data written byte by byte from the track table:
// the eight voices and the start section, the wandering intensity against
// a model of its four phases for a seed, jumps (the ceiling, the sting,
// bad sections), the set level and the curve index's bounds, values sent
// only when they change, fades out and in, stopping, and hostile data.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/sndtrack.h"
#include "core/random.h"
#include "tests/audio/bank_builder.h"
#include "tests/audio/engine_fixture.h"
#include "tests/support/putbytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using putbytes::put16;
using putbytes::put32;

// rise and ceiling are whole intensity units, while step is 16.16 fixed point per tick: the
// default climbs 3 units a tick towards 100. A sting of -1 means none.
struct SectionSpec {
  int valid = 1, sting = -1, rise = 100, ceiling = 400, step = 65536 * 3, duration = 200;
};

struct TrackSpec {
  int start = 0, blend = 0;
  int lowbase = 40, lowrange = 30, fallbase = 20, fallrange = 15;
  int highbase = 300, highrange = 60, risebase = 25, riserange = 10;
  int voices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  SectionSpec sections[16];
  // Curve k: volume(k, index) and wheel(k, index).
  int (*volume)(int k, int index) = [](int, int) { return 100; };
  // Both curves are plain function pointers, so a test can only put in lambdas without captures.
  // The default differs for each voice but is flat over the index.
  int (*wheel)(int k, int index) = [](int k, int) { return 60 + k; };
};

// The track as its table lays it out; the curves after the header, each
// cell holding its curve's offset from the cell.
Bytes track(const TrackSpec& t) {
  // The header is 40 bytes, 16 sections of 16 bytes and 16 cells of 4 bytes, 360 in all. With 16
  // curves of 512 bytes the track has 8552 bytes.
  Bytes b(360 + 16 * 512, 0);
  b[6] = static_cast<std::uint8_t>(t.start);
  b[7] = static_cast<std::uint8_t>(t.blend);
  put16(b, 8, static_cast<std::uint16_t>(t.lowbase));
  put16(b, 10, static_cast<std::uint16_t>(t.lowrange));
  put32(b, 12, static_cast<std::uint32_t>(t.fallbase));
  put16(b, 16, static_cast<std::uint16_t>(t.fallrange));
  put16(b, 20, static_cast<std::uint16_t>(t.highbase));
  put16(b, 22, static_cast<std::uint16_t>(t.highrange));
  put32(b, 24, static_cast<std::uint32_t>(t.risebase));
  put16(b, 28, static_cast<std::uint16_t>(t.riserange));
  for (int k = 0; k < 8; k++) b[32 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(t.voices[k]);
  for (int s = 0; s < 16; s++) {
    const std::size_t at = 40 + 16 * static_cast<std::size_t>(s);
    const SectionSpec& x = t.sections[s];
    b[at] = static_cast<std::uint8_t>(x.valid);
    b[at + 1] = static_cast<std::uint8_t>(x.sting);
    put16(b, at + 4, static_cast<std::uint16_t>(x.rise));
    put16(b, at + 6, static_cast<std::uint16_t>(x.ceiling));
    put32(b, at + 8, static_cast<std::uint32_t>(x.step));
    put32(b, at + 12, static_cast<std::uint32_t>(x.duration));
  }
  for (int c = 0; c < 16; c++) {
    const std::size_t cell = 296 + 4 * static_cast<std::size_t>(c);
    const std::size_t curve = 360 + 512 * static_cast<std::size_t>(c);
    // Offsets count from the cell itself, not from the start of the track: cell 0 at 296 holds 64
    // for the curve at 360, and cell 15 at 356 holds 7684 for the one at 8040. Cells 0-7 are
    // volume curves, 8-15 wheel curves.
    put32(b, cell, static_cast<std::uint32_t>(curve - cell));
    for (int i = 0; i < 512; i++)
      b[curve + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(c < 8 ? t.volume(c, i) : t.wheel(c - 8, i));
  }
  return b;
}

// Entries 0-11 of one held layer each, with a wheel range of 2 semitones;
// entry n plays at volume 100 + n.
Bytes trackbank() {
  std::vector<banktest::Entry> entries(12);
  for (int n = 0; n < 12; n++) {
    banktest::Layer l;
    // The volume tells the entries apart in the recorded calls: a start at 109 is entry 9, one at
    // 110 is entry 10.
    l.tags = {{10, 2}, {14, 100 + n}};
    l.sample = 0;
    entries[static_cast<std::size_t>(n)].layers = {l};
  }
  return banktest::build(entries, {}, {banktest::Sample{}});
}

class Track : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    row = registerbank(trackbank());
  }
  int load(const TrackSpec& t) {
    // Kept in the fixture, so the bytes outlive this call while the test ticks the track.
    data = track(t);
    return SND_trackbank(row, data);
  }
  static void tick(int n = 1) {
    for (int i = 0; i < n; i++) SND_tick();
  }
  // The volume the track last set on a voice (its fade level).
  static int sentvolume(std::int32_t id) {
    const SoundVoice* v = SND_voiceofid(id);
    // The fade level is 16.16 fixed point. The -1 for an id without a voice cannot be taken for
    // silence, which is 0.
    return v ? v->fadelevel >> 16 : -1;
  }
  int row = -1;
  Bytes data;
};

TEST_F(Track, StartPlaysTheEightVoicesSilentlyAndEntersTheStartSection) {
  TrackSpec t;
  t.start = 2;
  t.voices[5] = -1;
  t.sections[2] = {1, 9, 50, 300, 2 * 65536, 200};
  ASSERT_EQ(load(t), 0);
  // The states these tests see: 0 no track, 1 loaded, 2 playing, 3 faded out, 4 fading out.
  EXPECT_EQ(SND_trackview().state, 1);
  ASSERT_EQ(SND_musicstart(100), 0);
  const auto starts = soundtest::callsof("start");
  ASSERT_EQ(starts.size(), 8u) << "seven voices and the start section's sting";
  for (int k = 0; k < 7; k++) EXPECT_EQ(starts[static_cast<std::size_t>(k)].values[1], 0) << "level2 0";
  EXPECT_EQ(starts[7].values[1], 109 * 100 / 127) << "the sting at the track's volume";
  const TrackView v = SND_trackview();
  EXPECT_EQ(v.state, 2);
  // The count includes the unused slot 5, so voice k keeps its place beside curve k.
  EXPECT_EQ(v.voicecount, 8);
  EXPECT_EQ(v.voices[5], -1);
  EXPECT_EQ(v.section, 2);
  EXPECT_EQ(v.phase, 0);
  EXPECT_EQ(v.target, 50 * 65536);
  EXPECT_EQ(v.step, 2 * 65536);
  tick();
  for (int k = 0; k < 8; k++) {
    // Slot 5 has no voice to ask about. For the others, curve value 100 times track volume 100 in
    // 16.16, shifted by 16 + 7, is 10000 / 128, which gives 78.
    if (k == 5) continue;
    EXPECT_EQ(sentvolume(v.voices[k]), (100 * (100 << 16)) >> 23) << k;
  }
}

// The intensity as its four phases describe it, drawing from the game's
// generator in the same order.
struct Model {
  // Only a reference, so the spec must outlive the model.
  const TrackSpec& t;
  std::int64_t p = 0, target = 0, s = 0;
  int phase = 0;
  int section = 0;
  std::int64_t band(int base, int range) {
    // One draw per call. The clamp keeps the target within the 512 entries of a curve, also for a
    // base and range that reach beyond them.
    return std::clamp<std::int64_t>(base + SYS_randrange(static_cast<std::uint32_t>(range)), 0, 511) * 65536;
  }
  // Phases 0 and 2 climb, 1 and 3 fall. Phase 0 is the section's own rise and comes once; after
  // phase 1 the model alternates between 2 and 3. The tick that arrives only lands on the target
  // and chooses the next leg, which starts moving a tick later.
  void step() {
    if (phase == 0 || phase == 2) {
      p += s;
      if (p < target) return;
      // Cuts the overshoot: at 7 a tick towards 120, the 18th tick would reach 126.
      p = target;
      target = band(t.lowbase, t.lowrange);
      if (phase == 0) {
        // The length of the fall in ticks, at least 1 so that the division below is defined: a
        // duration of 4000 gives 132000 >> 16 = 2, and 200 would give 0. If the new target is not
        // below p, one unit stands in for the distance.
        const std::int64_t d = std::max<std::int64_t>(1, std::int64_t{t.sections[section].duration} * 33 >> 16);
        s = std::max<std::int64_t>(1, (target < p ? p - target : 65536) / d);
        phase = 1;
      } else {
        // This draw must come after the one for the target. Swapping them would hand each the
        // other's random number and part the model from the track.
        s = (p - target) / std::max<std::int64_t>(1, t.fallbase + SYS_randrange(static_cast<std::uint32_t>(t.fallrange)));
        phase = 3;
      }
    } else {
      p -= s;
      if (p > target) return;
      p = target;
      target = band(t.highbase, t.highrange);
      s = (target - p) / std::max<std::int64_t>(1, t.risebase + SYS_randrange(static_cast<std::uint32_t>(t.riserange)));
      phase = 2;
    }
  }
};

TEST_F(Track, TheIntensityWandersBetweenItsBandsAsItsPhasesSay) {
  TrackSpec t;
  t.sections[0] = {1, -1, 120, 450, 7 * 65536, 4000};
  ASSERT_EQ(load(t), 0);
  ASSERT_EQ(SND_musicstart(127), 0);
  Model m{t};
  m.target = 120 * 65536;
  m.s = 7 * 65536;
  // Seeded after the start, so that no earlier draw counts. Track and model share one generator,
  // so the track's 2000 ticks are recorded first and the model then replays them from the same
  // seed; stepping both in turn would mix their draws.
  SYS_seedrandom(4242);
  std::vector<TrackView> seen;
  for (int i = 0; i < 2000; i++) {
    tick();
    seen.push_back(SND_trackview());
  }
  SYS_seedrandom(4242);
  int phases[4] = {};
  for (int i = 0; i < 2000; i++) {
    m.step();
    ASSERT_EQ(seen[static_cast<std::size_t>(i)].intensity, m.p) << "tick " << i;
    ASSERT_EQ(seen[static_cast<std::size_t>(i)].target, m.target) << "tick " << i;
    ASSERT_EQ(seen[static_cast<std::size_t>(i)].phase, m.phase) << "tick " << i;
    phases[m.phase]++;
    EXPECT_EQ(seen[static_cast<std::size_t>(i)].curveindex, m.p >> 16) << "with a blend of 0 the index is the intensity";
  }
  for (int n : phases) EXPECT_GT(n, 0) << "every phase is reached";
}

TEST_F(Track, AJumpAtOrAboveTheCeilingOnlyPlaysItsSting) {
  TrackSpec t;
  t.sections[0] = {1, -1, 300, 300, 100 * 65536, 200};
  t.sections[4] = {1, 10, 50, 200, 65536, 200};
  t.sections[6].valid = 0;
  ASSERT_EQ(load(t), 0);
  ASSERT_EQ(SND_musicstart(127), 0);
  tick(3);
  TrackView before = SND_trackview();
  // Three ticks of 100 bring the intensity to section 0's rise of 300, above the ceiling of 200 in
  // section 4.
  ASSERT_GE(before.intensity, 200 * 65536);
  soundtest::outputcalls().clear();
  EXPECT_EQ(SND_musicjump(4), 0);
  const TrackView after = SND_trackview();
  EXPECT_EQ(after.section, before.section);
  EXPECT_EQ(after.phase, before.phase);
  EXPECT_EQ(after.target, before.target);
  ASSERT_EQ(soundtest::callsof("start").size(), 1u);
  EXPECT_EQ(soundtest::callsof("start")[0].values[1], 110) << "entry 10, the sting";
  // Section 6 is marked invalid, and the others lie outside the 16 sections.
  for (int bad : {6, 16, -1, 255}) EXPECT_EQ(SND_musicjump(bad), -8) << bad;
  EXPECT_EQ(SND_musicstop(), 0);
  EXPECT_EQ(SND_musicjump(4), -16);
}

TEST_F(Track, TheCurveIndexStaysWithinItsCurvesWhateverTheLevel) {
  TrackSpec t;
  // A blend of 0 uses the intensity alone, 100 the level alone.
  t.blend = 100;  // the set level alone
  t.volume = [](int, int i) { return i / 4; };
  ASSERT_EQ(load(t), 0);
  ASSERT_EQ(SND_musicstart(127), 0);
  SND_musiclevel(30000);
  tick(10);
  EXPECT_EQ(SND_trackview().smoothed, 40) << "4 a tick towards the level";
  tick(200);
  // After 210 ticks at 4 each the level would stand at 840, past the last curve entry, so the
  // index is held at 511. There the curve gives 511 / 4 = 127.
  EXPECT_EQ(SND_trackview().curveindex, 511);
  const std::int32_t voice = SND_trackview().voices[0];
  EXPECT_EQ(sentvolume(voice), (127 * (127 << 16)) >> 23);
  SND_musiclevel(-30000);
  tick(30000 / 4 + 10);
  EXPECT_EQ(SND_trackview().curveindex, 0);
  EXPECT_EQ(sentvolume(voice), 0);
}

TEST_F(Track, ValuesAreSentOnlyWhenTheyChange) {
  TrackSpec t;
  ASSERT_EQ(load(t), 0);
  ASSERT_EQ(SND_musicstart(127), 0);
  tick();
  EXPECT_EQ(soundtest::callsof("volume").size(), 8u);
  EXPECT_EQ(soundtest::callsof("rate").size(), 8u);
  // The intensity goes on moving through these ticks, so the curve index changes while the values
  // read from the flat curves do not.
  tick(50);
  EXPECT_EQ(soundtest::callsof("volume").size(), 8u) << "flat curves: nothing changes";
  EXPECT_EQ(soundtest::callsof("rate").size(), 8u);
}

TEST_F(Track, AFadeOutThenAFadeInRestoresTheVolume) {
  TrackSpec t;
  ASSERT_EQ(load(t), 0);
  ASSERT_EQ(SND_musicstart(110), 0);
  tick(5);
  const std::int32_t voice = SND_trackview().voices[3];
  const int before = sentvolume(voice);
  EXPECT_EQ(before, (100 * (110 << 16)) >> 23);
  EXPECT_EQ(SND_musicfadeout(10), 0);
  EXPECT_EQ(SND_trackview().state, 4);
  tick(5);
  EXPECT_LT(sentvolume(voice), before);
  tick(5);
  EXPECT_EQ(SND_trackview().state, 3);
  EXPECT_EQ(soundtest::callsof("stop").size(), 8u) << "the voices stop at the end of the fade";
  soundtest::outputcalls().clear();
  EXPECT_EQ(SND_musicfadein(0), 0) << "0 ticks count as 1";
  EXPECT_EQ(soundtest::callsof("start").size(), 8u) << "the voices start again";
  tick(2);
  const TrackView v = SND_trackview();
  EXPECT_EQ(v.state, 2);
  EXPECT_EQ(v.volume, 110 << 16);
  // The id is read again from the view, because the fade-in started new voices and the old id
  // belongs to a stopped one.
  EXPECT_EQ(sentvolume(v.voices[3]), before);

  // A fade-out over more ticks than the volume has steps still moves.
  EXPECT_EQ(SND_musicfadeout(2000000000), 0);
  tick(10);
  // 110 << 16 is 7208960, so a division by two billion ticks gives 0; the fade then takes the
  // smallest step, 1 a tick.
  EXPECT_EQ(SND_trackview().volume, (110 << 16) - 10);
}

TEST_F(Track, StopAndShutdownEndTheTrack) {
  TrackSpec t;
  EXPECT_EQ(SND_musicstart(100), -16) << "no track";
  ASSERT_EQ(load(t), 0);
  EXPECT_EQ(SND_musicstop(), -16) << "not playing";
  EXPECT_EQ(SND_musicfadeout(5), -16);
  ASSERT_EQ(SND_musicstart(100), 0);
  ASSERT_EQ(SND_musicstart(100), 0);
  EXPECT_EQ(soundtest::callsof("stop").size(), 8u) << "a second start stops the first voices";
  // The stopped voices are replaced, not added to: 8 and not 16.
  EXPECT_EQ(playing(), 8);
  EXPECT_EQ(SND_musicstop(), 0);
  EXPECT_EQ(playing(), 0);
  // Stopping keeps the track loaded, so the next start needs no new load; the shutdown below drops
  // it to state 0.
  EXPECT_EQ(SND_trackview().state, 1);
  ASSERT_EQ(SND_musicstart(100), 0);
  EXPECT_EQ(SND_musicshutdown(), 0);
  EXPECT_EQ(playing(), 0);
  EXPECT_EQ(SND_trackview().state, 0);
  soundtest::outputcalls().clear();
  tick(5);
  EXPECT_TRUE(soundtest::outputcalls().empty()) << "the tick hook is gone";
}

TEST_F(Track, HostileTrackDataIsRefused) {
  TrackSpec t;
  const Bytes good = track(t);
  // A cell of -1 leaves the offsets as they are and tests the size alone.
  struct Case {
    const char* what;
    std::size_t size;
    int cell;
    std::int64_t offset;  // added to the cell's offset
  };
  // The sizes are exact: 359 is one byte short of the header, 8192 moves curve 0 from 360 to the
  // very end at 8552, and 1 makes the last curve end at 8553. Cell 3 ends up pointing to -2104. In
  // cell 9 the sum passes the 32-bit limit and is stored as a large negative offset.
  const Case cases[] = {
      {"too short", 359, -1, 0},
      {"a volume curve past the end", good.size(), 0, 8192},
      {"a wheel curve one byte past the end", good.size(), 15, 1},
      {"a curve before the start", good.size(), 3, -4000},
      {"an offset that wraps", good.size(), 9, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    diagnostics.clear();
    data = good;
    data.resize(c.size);
    if (c.cell >= 0) {
      const std::size_t cell = 296 + 4 * static_cast<std::size_t>(c.cell);
      // The offset is signed and little-endian. It is widened to 64 bits so that adding the case's
      // value cannot overflow; put32 then keeps the low 32 bits.
      const std::int64_t o = static_cast<std::int32_t>(data[cell] | (data[cell + 1] << 8) | (data[cell + 2] << 16) |
                                                       (static_cast<std::uint32_t>(data[cell + 3]) << 24));
      put32(data, cell, static_cast<std::uint32_t>(o + c.offset));
    }
    EXPECT_EQ(SND_trackbank(row, data), -8);
    EXPECT_FALSE(diagnostics.empty());
    // Refused data must leave no track behind, so a start fails as it does before any load.
    EXPECT_EQ(SND_musicstart(100), -16);
  }
  data = good;
  EXPECT_EQ(SND_trackbank(row, data), 0) << "the curves may end at the data's end";
}

}  // namespace
