// The sound engine over a recording voice output: patches and their
// layers, groups and how they end, envelopes and release, fades, tremolo
// and vibrato, pitch, pan, voice allocation and stealing, and stale ids.
#include <gtest/gtest.h>

#include "audio/sndengine.h"
#include "tests/audio/bank_builder.h"
#include "tests/audio/engine_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using banktest::Layer;

// `tags` pairs a tag number with its value; `tables` pairs a tag number with an index into the
// tables given to bankof(). Each layer plays sample 0, the only one bankof() writes.
Layer layer(std::vector<std::pair<int, std::int32_t>> tags, std::vector<std::pair<int, int>> tables = {}) {
  Layer l;
  l.tags = std::move(tags);
  l.tables = std::move(tables);
  l.sample = 0;
  return l;
}

// A bank of one entry per patch (lists of layers), one 16-bit sample and
// the given tables.
Bytes bankof(const std::vector<std::vector<Layer>>& patches, const std::vector<Bytes>& tables = {}) {
  std::vector<banktest::Entry> entries;
  for (const auto& p : patches) {
    banktest::Entry e;
    e.layers = p;
    entries.push_back(e);
  }
  return banktest::build(entries, tables, {banktest::Sample{}});
}

class SoundEngine : public SoundEngineTest {
 protected:
  // Without an argument this gives the rate sent last. It returns -1 when none was sent, so a
  // missing call fails a comparison instead of reading an empty list.
  static int ratesent(int n = -1) {
    const auto r = soundtest::callsof("rate");
    return r.empty() ? -1 : r.at(n < 0 ? r.size() - 1 : static_cast<std::size_t>(n)).values[0];
  }
  static int lastvolume() {
    const auto v = soundtest::callsof("volume");
    return v.empty() ? -1 : v.back().values[0];
  }
};

TEST_F(SoundEngine, APatchWhoseLayersExcludeTheNoteStartsNothing) {
  // Tags 3 and 4 bound a layer's notes. Note 60 falls between 0-40 and 80-127, so the play fails
  // with -9 before anything reaches the output, while 90 lies in the second range.
  const Bytes bank = bankof({{layer({{3, 0}, {4, 40}}), layer({{3, 80}, {4, 127}})}});
  const int row = registerbank(bank);
  EXPECT_EQ(play(row, 0, 127, 60), -9);
  EXPECT_EQ(playing(), 0);
  EXPECT_TRUE(soundtest::outputcalls().empty());
  EXPECT_GE(play(row, 0, 127, 90), 0) << "the second layer's range";
}

TEST_F(SoundEngine, TwoLayersMakeAGroupThatStopsTogether) {
  const Bytes bank = bankof({{layer({}), layer({{7, 48}})}});
  const int row = registerbank(bank);
  const int id = play(row, 0);
  ASSERT_GE(id, 0);
  const auto starts = soundtest::callsof("start");
  ASSERT_EQ(starts.size(), 2u);
  // The low five bits of an id are the voice number, and a group is addressed through the id of
  // its last layer's voice.
  EXPECT_EQ(id & 31, starts[1].voice) << "the second layer's voice id";
  // In a recorded start, values 0, 1 and 2 are pan, volume and rate, with 4096 as the sample's own
  // rate. Twelve semitones above the root double it to 8192.
  EXPECT_EQ(starts[1].values[2], 8192) << "root 48 plays note 60 an octave up";
  const SoundVoice* first = SND_voice(starts[0].voice);
  const SoundVoice* last = SND_voice(starts[1].voice);
  EXPECT_NE(first->group, 0);
  EXPECT_EQ(first->group, last->group);
  EXPECT_EQ(first->grouplast, 0);
  EXPECT_EQ(last->grouplast, 1);
  EXPECT_EQ(SND_setvolume(id, 100), 0);
  EXPECT_EQ(soundtest::callsof("volume").size(), 2u) << "a call on the id reaches the whole group";
  EXPECT_EQ(SND_stop(id), 0);
  EXPECT_EQ(soundtest::callsof("stop").size(), 2u);
  EXPECT_EQ(playing(), 0);
}

TEST_F(SoundEngine, AFailedLayerStartStopsTheVoicesOfThePlay) {
  const Bytes bank = bankof({{layer({}), layer({})}});
  const int row = registerbank(bank);
  // The output refuses the second start.
  static int starts = 0;
  // The counter is static so that the lambda needs no capture and still converts to a plain
  // function pointer. It therefore keeps its value between runs in one process and has to be
  // reset.
  starts = 0;
  SndVoiceOutputOps ops = *soundtest::recordingoutput();
  ops.start = [](const SndSample* s, const std::uint8_t* d, int k, int v, int p, int vol, int r, int send, int a,
                 int e, int u) {
    // The call is passed on before it is refused, so both starts are recorded. The single stop
    // expected below shows that the refused voice itself gets none.
    soundtest::recordingoutput()->start(s, d, k, v, p, vol, r, send, a, e, u);
    return ++starts == 2 ? -7 : 0;
  };
  SND_setvoiceoutput(&ops);
  EXPECT_EQ(play(row, 0), -7);
  EXPECT_EQ(playing(), 0);
  EXPECT_EQ(soundtest::callsof("stop").size(), 1u) << "the first layer's voice is stopped again";
  // The checks above are EXPECTs, not ASSERTs, so this line is reached even when one fails and the
  // replaced start does not stay installed.
  SND_setvoiceoutput(soundtest::recordingoutput());
}

TEST_F(SoundEngine, AReleaseSegmentHoldsUntilReleasedThenRunsToTheEnd) {
  // Segment 0 has length -1 and holds at 127; segment 1 runs down to 0. Tag 8 names the release
  // segment: entry 0 uses 1, entry 1 has none and entry 2 names 5, which this two-segment envelope
  // lacks.
  const Bytes env = banktest::envelope({{-1, 127}, {3, 0}});
  const Bytes bank = bankof(
      {{layer({{9, 2}, {8, 1}}, {{25, 0}})}, {layer({{9, 2}}, {{25, 0}})}, {layer({{9, 2}, {8, 5}}, {{25, 0}})}}, {env});
  const int row = registerbank(bank);
  const int id = play(row, 0);
  for (int i = 0; i < 200; i++) SND_tick();
  EXPECT_EQ(SND_isstopped(id), 0) << "segment 0 holds";
  EXPECT_EQ(SND_voiceofid(id)->segment, 0);
  EXPECT_EQ(SND_release(id), 0);
  // The release moves to its segment at once, without waiting for a tick.
  EXPECT_EQ(SND_voiceofid(id)->segment, 1);
  EXPECT_EQ(SND_release(id), 0) << "a release at the release segment does nothing";
  EXPECT_EQ(SND_voiceofid(id)->segment, 1);
  int before = 127;
  // The volume must fall on each of the three ticks while the voice still counts as playing; it is
  // the fourth tick that stops it.
  for (int i = 0; i < 3; i++) {
    SND_tick();
    EXPECT_EQ(SND_isstopped(id), 0) << i;
    EXPECT_LT(lastvolume(), before);
    before = lastvolume();
  }
  SND_tick();
  EXPECT_EQ(SND_isstopped(id), 1) << "the last segment has run out";

  // Without a release segment the release stops the voice at once; so
  // does a release segment past the envelope's last.
  for (int entry : {1, 2}) {
    const int other = play(row, entry);
    EXPECT_EQ(SND_release(other), 0);
    EXPECT_EQ(SND_isstopped(other), 1) << entry;
  }
}

TEST_F(SoundEngine, AFadeBelowZeroStopsTheVoiceInTheSameTick) {
  const Bytes bank = bankof({{layer({})}});
  const int id = play(registerbank(bank), 0);
  SoundVoice* v = SND_voiceofid(id);
  // Fade values carry 16 fraction bits, so 65536 is one volume step. From 127 a step of -100 would
  // reach 27, past the target of 40, and the level has to be held at 40 with the step cleared.
  v->fadestep = -100 * 65536;
  v->fadetarget = 40 * 65536;
  SND_tick();
  EXPECT_EQ(v->fadelevel, 40 * 65536) << "a fade stops at its target";
  EXPECT_EQ(v->fadestep, 0);
  EXPECT_EQ(lastvolume(), 40);
  v->fadestep = -100 * 65536;
  // The target is now -1. From 40 the step passes it, leaving the level below zero, which ends the
  // voice within this tick.
  v->fadetarget = -65536;
  SND_tick();
  EXPECT_EQ(SND_isstopped(id), 1);
}

TEST_F(SoundEngine, VoicesOfPriority102AreKeptAndLowerOnesAreTakenOldestFirst) {
  const Bytes bank = bankof({{layer({{6, 102}})}, {layer({{6, 101}})}, {layer({{6, 0}})}});
  const int row = registerbank(bank);
  for (int i = 0; i < SND_VOICES; i++) ASSERT_GE(play(row, 0), 0);
  // With every voice held at priority 102 there is none to take, so the play is refused and the
  // old voices stay.
  EXPECT_EQ(play(row, 2), -9);
  EXPECT_EQ(playing(), SND_VOICES);
  SND_stopall();

  std::vector<int> ids;
  for (int i = 0; i < SND_VOICES; i++) ids.push_back(play(row, 1));
  // The tick puts time between the first round of plays and the replay of voice 0, which makes
  // voice 0 the youngest although it has the lowest number.
  SND_tick();
  // Voice 0 is played again, so that it is the newest.
  SND_stop(ids[0]);
  ids[0] = play(row, 1);
  ASSERT_EQ(ids[0] & 31, 0);
  // The newcomer has priority 0, yet it takes a voice of priority 101: what counts is the priority
  // of the voices already playing, then their age.
  const int id = play(row, 2);
  ASSERT_GE(id, 0);
  EXPECT_EQ(id & 31, 1) << "the oldest of the lowest priority";
  EXPECT_EQ(SND_isstopped(ids[1]), 1);
  EXPECT_EQ(SND_isstopped(ids[0]), 0);
  EXPECT_EQ(SND_voiceofid(id)->priority, 0);
}

TEST_F(SoundEngine, ReservedVoicesAreHeldWithTheirFirstAndFreedWithIt) {
  // Tag 11 is the number of voices a layer holds, the sounding one included. Five fit, the first
  // and four linked ones; six are refused.
  const Bytes bank = bankof({{layer({{11, 2}})}, {layer({{11, 6}})}, {layer({{11, 5}})}});
  const int row = registerbank(bank);
  const int id = play(row, 0);
  ASSERT_GE(id, 0);
  EXPECT_EQ(playing(), 2);
  EXPECT_EQ(soundtest::callsof("start").size(), 1u) << "only the first voice sounds";
  const SoundVoice* first = SND_voiceofid(id);
  const SoundVoice* second = SND_voice(first->linked[0]);
  // A held voice has no id of its own, so calls cannot address it; `leader` leads back to the
  // voice it is freed with.
  EXPECT_EQ(second->id, -1);
  EXPECT_EQ(second->leader, id & 31);
  SND_stop(id);
  EXPECT_EQ(playing(), 0);
  EXPECT_EQ(play(row, 1), -9) << "more than the linked slots hold";
  // The refused play must not leave part of its voices reserved.
  EXPECT_EQ(playing(), 0);
  EXPECT_GE(play(row, 2), 0);
  EXPECT_EQ(playing(), 5);
}

TEST_F(SoundEngine, PitchFollowsNotesInCentsAndThePowerTable) {
  const Bytes bank = bankof({{layer({})}, {layer({{16, 50}})}});
  const int row = registerbank(bank);
  const struct {
    // An octave doubles or halves the factor exactly. The steps between come from a coarse table:
    // note 61 gives 4336 where the exact value is about 4339.6, and 50 cents give 4208 instead of
    // about 4216.
    int entry, note, factor;
  } kCases[] = {{0, 60, 4096}, {0, 72, 8192}, {0, 48, 2048}, {0, 84, 16384}, {0, 61, 4336}, {1, 60, 4208}};
  for (const auto& c : kCases) {
    soundtest::outputcalls().clear();
    const int id = play(row, c.entry, 127, c.note);
    ASSERT_GE(id, 0);
    EXPECT_EQ(soundtest::callsof("start").at(0).values[2], c.factor) << c.note;
    SND_stop(id);
  }
  const struct {
    int k, t;
  } kTable[] = {{0, 0}, {1, 1}, {2, 2}, {64, 49}, {128, 107}, {192, 175}, {254, 254}, {255, 255}};
  for (const auto& e : kTable) EXPECT_EQ(SND_pitchtable(e.k), e.t) << e.k;
  // The request's multiplier scales the rate, 4.12.
  PlayRequest r = request(row, 0);
  // With 12 fraction bits 2048 is one half, so the root note is sent at 2048 instead of 4096.
  r.pitchmultiplier = 2048;
  soundtest::outputcalls().clear();
  ASSERT_GE(SND_play(&r), 0);
  EXPECT_EQ(soundtest::callsof("start").at(0).values[2], 2048);
}

TEST_F(SoundEngine, TheWheelBendsOnlyVoicesWithAWheelRange) {
  const Bytes bank = bankof({{layer({{10, 2}})}, {layer({})}});
  const int row = registerbank(bank);
  const int bent = play(row, 0);
  const int plain = play(row, 1);
  soundtest::outputcalls().clear();
  // A voice without a wheel range accepts the call and returns 0, but no rate is sent for it.
  EXPECT_EQ(SND_setwheel(plain, 0), 0);
  EXPECT_TRUE(soundtest::callsof("rate").empty());
  EXPECT_EQ(SND_setwheel(bent, 0), 0);
  // 2 semitones for 64 steps: 64 steps down is -200 cents.
  EXPECT_EQ(ratesent(), 3648);
  EXPECT_EQ(SND_setwheel(bent, 64), 0);
  EXPECT_EQ(ratesent(), 4096);
}

TEST_F(SoundEngine, TremoloAndVibratoStepOncePerTick) {
  // Each table has two entries, and the start uses the first: tremolo 127 is full volume, vibrato
  // 64 is no deviation. The first tick moves to the second entries, where 128 - 64 gives the full
  // depth of 1200 cents, an octave up. The second tick wraps round to the first again.
  const Bytes trem = {127, 64};
  const Bytes vib = {64, 128};
  const Bytes bank = bankof({{layer({{30, 2}, {33, 2}, {34, 1200}}, {{29, 0}, {32, 1}})}}, {trem, vib});
  const int id = play(registerbank(bank), 0);
  ASSERT_GE(id, 0);
  EXPECT_EQ(soundtest::callsof("start").at(0).values[1], 127);
  EXPECT_EQ(soundtest::callsof("start").at(0).values[2], 4096);
  SND_tick();
  EXPECT_EQ(ratesent(), 8192) << "vibrato table 128: a deviation of 64 steps is the depth";
  EXPECT_EQ(lastvolume(), 64) << "tremolo table 64: about half";
  SND_tick();
  EXPECT_EQ(ratesent(), 4096);
  EXPECT_EQ(lastvolume(), 127);
}

TEST_F(SoundEngine, VolumeIsMasterFadeLayerAndEnvelope) {
  const Bytes bank = bankof({{layer({{14, 100}})}});
  const int row = registerbank(bank);
  const int id = play(row, 0, 64);
  // Layer and request volume are multiplied first and cut to an integer: 100 x 64 / 127 = 50.
  EXPECT_EQ(soundtest::callsof("start").at(0).values[1], 100 * 64 / 127);
  EXPECT_EQ(SND_setmastervolume(64), 0);
  // The divisor is 127 cubed, which brings four factors of up to 127 back to 0-127. Here 64 x 127
  // x 50 x 127 / 2048383 gives 25. Regrouping the divisions could change the truncated result.
  EXPECT_EQ(lastvolume(), 64 * 127 * (100 * 64 / 127) * 127 / 2048383);
  EXPECT_EQ(SND_setmastervolume(128), -8);
  EXPECT_EQ(SND_setvolume(id, 0), 0);
  EXPECT_EQ(lastvolume(), 0);
}

TEST_F(SoundEngine, PanScaleAndBaseShapeThePan) {
  // Tag 37 stretches the distance from the centre 64, tag 12 moves the centre. A pan of 20 at
  // scale 2 comes to -24 and must be held at 0.
  const Bytes bank = bankof({{layer({{37, 2}})}, {layer({{12, 80}})}});
  const int row = registerbank(bank);
  PlayRequest r = request(row, 0);
  r.pan = 80;
  const int id = SND_play(&r);
  EXPECT_EQ(soundtest::callsof("start").at(0).values[0], 96) << "2 x (80 - 64) + 64";
  SND_setpan(id, 20);
  EXPECT_EQ(soundtest::callsof("pan").back().values[0], 0) << "2 x (20 - 64) + 64, kept to 0";
  r.entry = 1;
  r.pan = 64;
  soundtest::outputcalls().clear();
  SND_play(&r);
  EXPECT_EQ(soundtest::callsof("start").at(0).values[0], 80) << "the layer's pan base moves the centre";
}

TEST_F(SoundEngine, AStaleIdIsRefused) {
  const Bytes bank = bankof({{layer({})}});
  const int row = registerbank(bank);
  const int old = play(row, 0);
  SND_stop(old);
  const int now = play(row, 0);
  ASSERT_EQ(now & 31, old & 31) << "the same voice again";
  // The voice number is the same, so only the remaining bits of the id can tell the new play from
  // the old one.
  EXPECT_NE(now, old);
  EXPECT_EQ(SND_setvolume(old, 10), -8);
  EXPECT_EQ(SND_stop(old), -8);
  EXPECT_EQ(SND_isstopped(old), 1);
  EXPECT_EQ(SND_isstopped(now), 0);
  EXPECT_EQ(SND_setvolume(old | 16, 10), -8) << "bit 4 set";
  EXPECT_EQ(SND_setvolume(-1, 10), -8);
}

TEST_F(SoundEngine, AGroupEndsWhenItsLastVoicesHaveEnded) {
  const Bytes bank = bankof({{layer({}), layer({}), layer({})}, {layer({}), layer({})}});
  const int row = registerbank(bank);

  // Three voices: the last one ends first and waits for the others.
  int id = play(row, 0);
  auto starts = soundtest::callsof("start");
  const int a = starts[0].voice, b = starts[1].voice, last = starts[2].voice;
  // The group's id belongs to its last voice, so that voice cannot be freed while others sound, or
  // the id would go stale early. It waits instead; the others are freed as they end, and the last
  // of them frees the waiting voice too.
  SND_voiceended(last);
  EXPECT_EQ(SND_voice(last)->state, VOICE_WAITING);
  EXPECT_EQ(SND_isstopped(id), 0) << "the group still sounds";
  SND_voiceended(a);
  EXPECT_EQ(SND_voice(a)->state, VOICE_FREE);
  EXPECT_EQ(SND_voice(last)->state, VOICE_WAITING);
  SND_voiceended(b);
  EXPECT_EQ(SND_voice(b)->state, VOICE_FREE);
  EXPECT_EQ(SND_voice(last)->state, VOICE_FREE) << "the last two end together";
  EXPECT_EQ(SND_isstopped(id), 1);

  // Two voices: the first ends first, then the last, alone, is freed.
  soundtest::outputcalls().clear();
  id = play(row, 1);
  starts = soundtest::callsof("start");
  SND_voiceended(starts[0].voice);
  EXPECT_EQ(SND_voice(starts[0].voice)->state, VOICE_FREE);
  EXPECT_EQ(SND_isstopped(id), 0);
  SND_voiceended(starts[1].voice);
  EXPECT_EQ(SND_voice(starts[1].voice)->state, VOICE_FREE);
  EXPECT_EQ(playing(), 0);
}

TEST_F(SoundEngine, TickHooksRunInOrderAndTheListIsBounded) {
  // Hooks are plain function pointers, so the lambdas cannot capture and the list they write to
  // has to be static. It is cleared because it outlives the test.
  static std::vector<int> ran;
  ran.clear();
  SndTickHook hooks[] = {[] { ran.push_back(0); }, [] { ran.push_back(1); }, [] { ran.push_back(2); },
                         [] { ran.push_back(3); }, [] { ran.push_back(4); }, [] { ran.push_back(5); }};
  for (SndTickHook h : hooks) EXPECT_EQ(SND_addtickhook(h), 0);
  // Six hooks fill the list; a seventh is refused with -13.
  EXPECT_EQ(SND_addtickhook([] {}), -13);
  const std::int32_t ticks = SND_tickcount();
  SND_tick();
  EXPECT_EQ(SND_tickcount(), ticks + 1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(SND_removetickhook(hooks[1]), 0);
  ran.clear();
  SND_tick();
  EXPECT_EQ(ran, (std::vector<int>{0, 2, 3, 4, 5}));
  // hooks[1] was already removed above, so the results are not checked here.
  for (SndTickHook h : hooks) SND_removetickhook(h);
}

// A plain TEST without the engine fixture, so nothing has started the engine. Preparing a request
// works regardless. The refusals are not uniform: some calls give -10 and others -14, and each
// code is pinned here.
TEST(SoundEngineStopped, CallsBeforeTheStartChangeNothing) {
  PlayRequest r;
  SND_initrequest(&r);
  EXPECT_EQ(r.entry, -1);
  EXPECT_EQ(r.bankrow, 255);
  EXPECT_EQ(r.pitchmultiplier, 4096);
  EXPECT_EQ(SND_play(&r), -10);
  EXPECT_EQ(SND_stop(0), -10);
  EXPECT_EQ(SND_isstopped(0), -10);
  EXPECT_EQ(SND_release(0), -14);
  EXPECT_EQ(SND_setmastervolume(10), -14);
  EXPECT_EQ(SND_shutdown(), -10);
  EXPECT_EQ(SND_pauseoutput(), -14);
}

}  // namespace
