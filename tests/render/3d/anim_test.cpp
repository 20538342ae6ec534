// Animation banks: the format checked on fixtures written from its table,
// the bank cache (loads, requests, releases, asynchronous loads, game
// message 13) and the playback of every command.
#include "render/3d/anim.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/random.h"
#include "render/3d/animbank.h"
#include "render/3d/animcache.h"
#include "tests/render/3d/bank_fixture.h"
#include "tests/render/3d/scene_fixture.h"
#include "tests/support/netfake.h"

namespace {

using namespace scene3d;

// Stands in for the game's choice routines so that a test decides the pick: the argument modulo
// the number of candidates, for example 5 with three candidates gives 2. A negative argument or an
// empty list gives -1, no choice.
int choose(const AnimWorkList* list, std::int32_t argument) {
  return argument < 0 || !list->count ? -1 : argument % list->count;
}
const AnimChoiceRoutine kRoutines[8] = {choose, choose, choose, choose, choose, choose, choose, choose};
// Two families of eight routines, all the same, so the result does not depend on which family or
// routine the cache looks up.
const AnimFamily kFamilies[2] = {{8, kRoutines}, {8, kRoutines}};

// The event callback gets nothing but the event number, so what it records has to live at file
// scope; the fixture's SetUp empties it for each test.
std::vector<std::uint8_t> events;
void onevent(std::uint8_t e) { events.push_back(e); }

TEST(AnimBankFormat, DamagedBanksAreRefusedNamingTheField) {
  const Bytes good = bankbytes(BankSpec{});
  AnimBankInfo info;
  std::string why;
  ASSERT_TRUE(ANIMB_check(good, &info, &why)) << why;
  EXPECT_EQ(info.seqwords[0], 4u) << "a sequence ends where the next section starts";
  // The damage functions find their fields through info, filled from the good bank. Pose offsets
  // are 32-bit words from 0x14 on, so 0x14 + 12 is the one of pose 3.
  struct Case {
    const char* field;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"header", [](Bytes& b) { b.resize(0x10); }},
      {"pose table", [](Bytes& b) { put16(b, 4, 0x4000); }},
      {"key table offset", [](Bytes& b) { put32(b, 8, static_cast<std::uint32_t>(b.size())); }},
      {"key count", [&](Bytes& b) { put32(b, info.keytable, 0x10000000); }},
      {"key 0 direction count", [&](Bytes& b) { put32(b, ANIMB_u32(b, info.keytable + 12), 5000); }},
      {"key 0 direction 0 sequence 3", [&](Bytes& b) { put16(b, ANIMB_u32(b, info.keytable + 12) + 4, 3); }},
      {"sequence 0 offset", [&](Bytes& b) { put32(b, info.seqtable + 4, static_cast<std::uint32_t>(b.size())); }},
      {"data block offset", [&](Bytes& b) { put32(b, 0x10, static_cast<std::uint32_t>(b.size()) - 100); }},
      {"pose 3 offset", [&](Bytes& b) { put32(b, 0x14 + 12, static_cast<std::uint32_t>(b.size()) - 10); }},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    c.damage(b);
    // Null is passed for the info, so the offsets of the good bank stay in place for the cases
    // that follow.
    EXPECT_FALSE(ANIMB_check(b, nullptr, &why)) << c.field;
    EXPECT_NE(why.find(c.field), std::string::npos) << c.field << ": " << why;
  }
}

// Scene fixture for the animation cache. A test writes its banks with open(), loads one into a
// slot, creates a figure on it and advances that figure by hand or through the layer update.
class Anims : public Scene3DTest {
 protected:
  void SetUp() override {
    Scene3DTest::SetUp();
    events.clear();
    // The pretended network game is global state, so it is ended both before and after each test;
    // a leftover one would change which figures advance and whether loads are announced.
    netfake::endgame();
  }
  void TearDown() override {
    netfake::endgame();
    Scene3DTest::TearDown();
  }
  // Opens the cache over a pack of banks: `fixed` fixed slots of the sizes
  // and masks given, two dynamic slots.
  void open(const std::vector<Bytes>& banks, std::vector<AnimSlotSpec> fixed = {}) {
    putpack("anims.dat", banks);
    ASSERT_EQ(ANIM_init(2, static_cast<int>(fixed.size()), fixed.data(), "anims.dat",
                        12 * static_cast<std::uint32_t>(banks.size()), kFamilies),
              1);
    ANIM_seteventroutine(onevent);
  }
  // An animated model (class 7) playing key 7 of a slot.
  DisplayObject* figure(std::uint32_t slot, std::uint16_t key = 7, std::uint32_t direction = 0) {
    AnimModelCreate c{0, 0, 0, nullptr, 0};
    DisplayObject* o = OBJ_create(layer, 7, &c);
    EXPECT_EQ(ANIM_startsequence(o, slot, key, direction), 1);
    return o;
  }
  // The target is the pose being blended towards, not the one the blend comes from.
  std::uint16_t pose(DisplayObject* o) { return ANIM_state(o)->target; }
  // The first dynamic slot comes right after the fixed ones, so the fixed count is its number.
  std::uint32_t first() { return static_cast<std::uint32_t>(ANIM_fixedcount()); }
};

TEST_F(Anims, TheBlendIsTheTargetsShareAndSlowPosesHalveIt) {
  BankSpec s;
  // A full blend is 4096. In the first sequence 16 of 32 units have passed, which gives 2048. In
  // the second, 0xBD doubles the time of pose 1 to 64, so the same 16 units give 1024.
  s.sequences = {{hdr(0, 32), 0, 1, op(0xBF)}, {hdr(0, 32), op(0xBD), 1, 2, op(0xBF)}};
  s.keys = {{7, {0}}, {8, {1}}};
  open({bankbytes(s)});
  ASSERT_EQ(ANIM_loadbank(0), first());
  DisplayObject* o = figure(first());
  EXPECT_EQ(pose(o), 0);
  ANIM_advance(o, 16);
  EXPECT_EQ(ANIM_getblend(o), 2048);
  DisplayObject* slow = figure(first(), 8);
  ANIM_advance(slow, 16);
  EXPECT_EQ(ANIM_getblend(slow), 1024) << "the pose lasts 64 and the multiplier is 2";
  // 16 + 47 makes 63 of the 64 units, so pose 1 is still the target; the single unit after it
  // brings in pose 2.
  ANIM_advance(slow, 47);
  EXPECT_EQ(pose(slow), 1);
  ANIM_advance(slow, 1);
  EXPECT_EQ(pose(slow), 2);
  EXPECT_EQ(ANIM_state(slow)->remaining, 32) << "the next pose lasts D again";
  EXPECT_EQ(ANIM_getblend(slow), 0);
}

TEST_F(Anims, AMarkedPartRepeatedThreeTimesPlaysFiveTimes) {
  BankSpec s;
  // 0x8A marks the start of the repeated part and 0x89 closes it with a count of 3. Pose 1 is
  // shown five times in all, not three or four.
  s.sequences = {{hdr(0, 16), 0, op(0x8A, 0), 1, op(0x89, 0x03), 2, op(0xBF)}};
  open({bankbytes(s)});
  ANIM_loadbank(0);
  DisplayObject* o = figure(first());
  // Eleven samples are taken: the starting pose, then one after each whole pose time of 16. Pose 2
  // fills the end because the stop command holds it.
  std::vector<int> shown = {pose(o)};
  for (int i = 0; i < 10; i++) {
    ANIM_advance(o, 16);
    shown.push_back(pose(o));
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
}

TEST_F(Anims, StopHoldsTheLastPoseAndRestartLoops) {
  BankSpec s;
  // The sequences differ in their last command alone: 0xBF stops and 0x81 goes back to the start.
  s.sequences = {{hdr(0, 8), 1, 2, op(0xBF)}, {hdr(0, 8), 1, 2, op(0x81)}};
  s.keys = {{7, {0}}, {8, {1}}};
  open({bankbytes(s)});
  ANIM_loadbank(0);
  DisplayObject* o = figure(first());
  ANIM_advance(o, 8);
  ANIM_advance(o, 8);
  EXPECT_EQ(ANIM_state(o)->remaining, ANIM_STOPPED);
  EXPECT_EQ(o->flags & (1u << 17), 0u) << "stop clears bit 17";
  // The cursor is kept to show that advancing a stopped figure reads no further words, however
  // much time is passed in.
  const std::uint16_t cursor = ANIM_state(o)->cursor;
  for (int i = 0; i < 5; i++) ANIM_advance(o, 100);
  EXPECT_EQ(pose(o), 2);
  EXPECT_EQ(ANIM_getnextsequence(o), ANIM_getsequence(o)) << "stopped: both poses are the last";
  EXPECT_EQ(ANIM_state(o)->cursor, cursor);
  DisplayObject* loop = figure(first(), 8);
  std::vector<int> shown;
  for (int i = 0; i < 4; i++) {
    // The pose is read before the advance, so the first sample is the pose the sequence starts
    // with.
    shown.push_back(pose(loop));
    ANIM_advance(loop, 8);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(Anims, TurnsCutAndAdvanceTheFacing) {
  BankSpec s;
  // The argument 32 of the turn command is in steps of 16, so it turns by 512 of the 4096 units in
  // a circle. 0xBA cuts to the next pose without turning.
  s.sequences = {{hdr(0, 8), 0, op(0xB9, 32), 1, op(0xBA), 2, op(0xBF)}};
  open({bankbytes(s)});
  ANIM_loadbank(0);
  DisplayObject* o = figure(first());
  ANIM_setfacing(o, 4000);
  ANIM_advance(o, 8);  // the turn command holds for D
  ANIM_advance(o, 8);
  EXPECT_EQ(pose(o), 1);
  // 4000 + 512 is 4512, which wraps to 416.
  EXPECT_EQ(ANIM_getfacing(o), (4000 + 512) & 0xFFF);
  EXPECT_EQ(ANIM_getnextsequence(o), ANIM_getsequence(o)) << "a cut: the blend-from pose is the target";
  EXPECT_EQ(ANIM_isunflagged(o), 0);
  ANIM_advance(o, 8);
  ANIM_advance(o, 8);
  EXPECT_EQ(pose(o), 2);
  EXPECT_EQ(ANIM_getfacing(o), (4000 + 512) & 0xFFF) << "a cut without turning";
}

TEST_F(Anims, FlagsEventsCuesAndARandomWait) {
  BankSpec s;
  // Pose 0 lasts 4, and then a row of commands without a pose follows: flag changes, a random wait
  // with base 8 and ten events numbered 0 to 9. One advance past pose 0 runs them all, up to pose
  // 1.
  std::vector<std::int16_t> seq = {hdr(0, 4), 0, op(0x82, 1), op(0x8C), op(0xBE), op(0x88, 8)};
  for (int i = 0; i < 10; i++) seq.push_back(op(0x86, i));
  seq.push_back(1);
  seq.push_back(op(0xBF));
  s.sequences = {seq};
  open({bankbytes(s)});
  ANIM_loadbank(0);
  DisplayObject* o = figure(first());
  // Bit 16 is set beforehand, so that the check below can see the sequence clear it.
  o->flags |= 1u << 16;
  SYS_seedrandom(1234);
  // The draw gives 0 to 3, so the wait is 8 to 11 ticks of 16 units, 128 to 176. Seeding again
  // with the same number lets the sequence draw the same value as this line did.
  const std::int32_t wait = (8 + static_cast<std::int32_t>(SYS_randrange(4))) * 16;
  SYS_seedrandom(1234);
  ANIM_advance(o, 4);
  EXPECT_NE(o->flags & (1u << 19), 0u);
  EXPECT_NE(o->flags & (1u << 22), 0u);
  EXPECT_EQ(o->flags & (1u << 16), 0u);
  EXPECT_EQ(ANIM_state(o)->remaining, 4 + wait) << "the pose's time and the random wait";
  EXPECT_EQ(ANIM_queuedevents(), 8) << "only the first eight events are kept";
  // An update with no time to advance still delivers the queued events to the routine and empties
  // the queue.
  ANIM_updatelayer(layer, 0);
  EXPECT_EQ(events, (std::vector<std::uint8_t>{7, 6, 5, 4, 3, 2, 1, 0})) << "last queued first";
  EXPECT_EQ(ANIM_queuedevents(), 0);
}

TEST_F(Anims, ASequenceOfTheSameKindContinuesAtTheSameRelativePlace) {
  BankSpec s;
  // The first number of the header is the kind, and the first two sequences share kind 2. Four
  // poses of 16 last 64 and two poses of 8 last 16, so an elapsed 32 carries over as 32 x 16 / 64
  // = 8.
  s.sequences = {{hdr(2, 16), 0, 1, 2, 3, op(0x81)}, {hdr(2, 8), 3, 2, op(0x81)}, {hdr(0, 8), 0, op(0xBF)}};
  s.keys = {{6, {2}}, {7, {0}}, {8, {1}}};  // a new figure starts key 6, of kind 0
  open({bankbytes(s)});
  ANIM_loadbank(0);
  EXPECT_EQ(ANIM_sequencelength(first(), 0), 64u);
  EXPECT_EQ(ANIM_sequencelength(first(), 1), 16u);
  // Half way through the first (its elapsed count covers the pose in
  // progress): 32 of 64. The second then starts as if 8 of its 16 had
  // passed.
  DisplayObject* o = figure(first());
  ANIM_advance(o, 16);
  ASSERT_EQ(ANIM_state(o)->elapsed, 32);
  ANIM_startsequence(o, first(), 8, 0);
  // This figure comes from key 6, of another kind, so it starts key 8 at the beginning. Advanced
  // by 8, it is the reference for the place the first figure should have taken up.
  DisplayObject* fresh = figure(first(), 8);
  ANIM_advance(fresh, 8);
  EXPECT_EQ(ANIM_state(o)->elapsed, ANIM_state(fresh)->elapsed);
  EXPECT_EQ(ANIM_state(o)->remaining, ANIM_state(fresh)->remaining);
  EXPECT_EQ(pose(o), pose(fresh));
  EXPECT_EQ(pose(o), 2);
}

TEST_F(Anims, BadSequencesStopWithADiagnostic) {
  BankSpec s;
  // In order: a loop whose poses last 0, a pose number beyond the bank, a list without a closing
  // command, and a repeat without its mark.
  s.sequences = {{hdr(0, 0), 0, op(0x81)}, {hdr(0, 8), 0, 9}, {hdr(0, 8), 0, 1}, {hdr(0, 8), op(0x89, 0x20)}};
  s.keys = {{7, {0}}, {8, {1}}, {9, {2}}, {10, {3}}};
  open({bankbytes(s)});
  ANIM_loadbank(0);
  struct Case {
    std::uint16_t key;
    const char* said;
  } cases[] = {{7, "gain no time"}, {8, "pose out of range"}, {9, "left the sequence"}, {10, "no loop record"}};
  for (const Case& c : cases) {
    // Earlier messages are dropped for each case, so that a match must come from the sequence
    // under test.
    diagnostics.clear();
    DisplayObject* o = figure(first(), c.key);
    for (int i = 0; i < 3; i++) ANIM_advance(o, 8);
    EXPECT_EQ(ANIM_state(o)->remaining, ANIM_STOPPED) << c.said;
    EXPECT_TRUE(said(c.said)) << c.said;
  }
}

TEST_F(Anims, SpeedChangesRescaleTheTimesAndAZeroDurationIsKept) {
  BankSpec s;
  s.sequences = {{hdr(0, 64), 0, 1, op(0xBF)}, {hdr(0, 0), 0, 1, op(0xBF)}};
  s.keys = {{7, {0}}, {8, {1}}};
  open({bankbytes(s)});
  ANIM_loadbank(0);
  DisplayObject* o = figure(first());
  ANIM_advance(o, 32);
  // The argument is not a plain factor on the duration: 0x10000 leaves it unchanged, while
  // 0x18000, which is 1.5, halves it. The duration is worked out anew from the sequence's 64, not
  // from the last scaled value.
  ANIM_scaleduration(o, 0x10000);  // D = 64 x 1.0
  EXPECT_EQ(ANIM_state(o)->duration, 64);
  ANIM_scaleduration(o, 0x18000);  // D = 64 x 0.5
  EXPECT_EQ(ANIM_state(o)->duration, 32);
  // The time left shrinks with the duration: 32 of 64 becomes 16 of 32, so the blend does not
  // jump.
  EXPECT_EQ(ANIM_state(o)->remaining, 16);
  DisplayObject* z = figure(first(), 8);
  ANIM_scaleduration(z, 0x8000);
  EXPECT_EQ(ANIM_state(z)->duration, 0);
}

TEST_F(Anims, LoadsAreCheckedAndDynamicSlotsRunOut) {
  Bytes bad = bankbytes(BankSpec{});
  // The sequence table offset at 0x0C now points at the end of the bank, where no table can be.
  put32(bad, 0x0C, static_cast<std::uint32_t>(bad.size()));
  open({bankbytes(BankSpec{}), bad, bankbytes(BankSpec{}), bankbytes(BankSpec{})});
  // Failure is reported as the slot count, here 2, since valid slots are 0 and 1. Callers must
  // compare against that and not against a negative number.
  EXPECT_EQ(ANIM_loadbank(1), 2u) << "refused: the total slot count";
  EXPECT_TRUE(said("bank entry 1 refused: sequence table offset"));
  EXPECT_EQ(ANIM_loadbank(0), 0u);
  EXPECT_EQ(ANIM_loadbank(2), 1u);
  EXPECT_EQ(ANIM_loadbank(3), 2u) << "no dynamic slot is free";
  EXPECT_EQ(ANIM_loadbank(9), 2u) << "no such entry";
  ANIM_release(0);
  EXPECT_EQ(ANIM_loadbank(3), 0u) << "a released slot is free again";
  // This takes a pack entry, not a slot: entry 3 now sits in slot 0, where entry 0 was.
  EXPECT_EQ(ANIM_isloaded(3), 1);
  EXPECT_EQ(ANIM_isloaded(0), 0);
}

TEST_F(Anims, RequestsReuseFixedSlotsAndNeverAReferencedOne) {
  BankSpec big;
  big.poses = 40;
  const Bytes large = bankbytes(big);
  ASSERT_GT(large.size(), 4000u);
  // Each fixed slot has a size in bytes and a mask. Mask 1 shares a bit with 9 but not with 8, so
  // it reaches slot 0 alone; mask 8 shares a bit with both, and there the size decides.
  open({bankbytes(BankSpec{}), bankbytes(BankSpec{}), large}, {{4000, 9}, {15000, 8}});
  const std::uint32_t a = ANIM_request(0, 1);
  EXPECT_EQ(a, 0u) << "mask 1 only fits the first slot";
  ANIM_waitload(a);
  EXPECT_EQ(ANIM_request(0, 1), 0u) << "already there: no load";
  EXPECT_EQ(ANIM_slot(0)->state, ANIMS_READY);
  EXPECT_EQ(ANIM_request(2, 8), 1u) << "too large for the 4000-byte slot";
  ANIM_waitload(1);
  // The figure's reference pins the bank: the next request for slot 0 is turned down until the
  // figure is destroyed.
  DisplayObject* o = figure(0);
  EXPECT_EQ(ANIM_slotrefs(0), 1);
  EXPECT_EQ(ANIM_request(1, 1), static_cast<std::uint32_t>(ANIM_NOFIXEDSLOT)) << "the only fitting slot is referenced";
  OBJ_destroy(layer, o);
  EXPECT_EQ(ANIM_slotrefs(0), 0) << "a freed figure drops its references";
  // The slot is free to be overwritten now, so entry 1 replaces entry 0.
  EXPECT_EQ(ANIM_request(1, 1), 0u);
}

TEST_F(Anims, AnAsynchronousLoadCompletesOnTheFileThread) {
  open({bankbytes(BankSpec{}), bankbytes(BankSpec{})});
  const std::uint32_t slot = ANIM_loadbankasync(1);
  ASSERT_EQ(slot, 0u);
  // The slot number comes back at once, while the bank is still being read; the state tells the
  // two moments apart.
  EXPECT_EQ(ANIM_slot(slot)->state, ANIMS_LOADING);
  PACK_waitloads(0);
  // The file thread does no more than raise this signal. The slot becomes ready in the lookup
  // below, so code that reads the state without a lookup may still see it as loading.
  EXPECT_NE(ANIM_slot(slot)->loadsignal, 0) << "the file thread raised the signal";
  std::span<const std::uint8_t> bytes;
  EXPECT_NE(ANIM_readybank(slot, &bytes), nullptr) << "the next lookup makes it usable";
  EXPECT_EQ(ANIM_slot(slot)->state, ANIMS_READY);
}

TEST_F(Anims, TwoFiguresShareABankAndAReleasedBankFallsBack) {
  open({bankbytes(BankSpec{}), bankbytes(BankSpec{})});
  ANIM_loadbank(0);
  ANIM_loadbank(1);
  const AnimFamilyRecord fallback{0, 7, 256};
  ANIM_setslotname(0, &fallback);
  DisplayObject* a = figure(1);
  DisplayObject* b = figure(1);
  EXPECT_EQ(ANIM_slotrefs(1), 2);
  // Releasing is allowed while figures still use the bank. They keep their old sequence until the
  // next layer update moves them.
  ANIM_release(1);
  ANIM_updatelayer(layer, 1);
  for (DisplayObject* o : {a, b}) {
    // The upper 16 bits of a sequence id hold the slot, so zero means slot 0.
    EXPECT_EQ(ANIM_getsequence(o) >> 16, 0u) << "restarted on the family's default in slot 0";
    EXPECT_EQ(ANIM_state(o)->seqslot, 0);
  }
  EXPECT_EQ(ANIM_slotrefs(0), 4) << "both poses of both figures";
  EXPECT_EQ(ANIM_slotrefs(1), 0) << "a released slot gains no references";
}

TEST_F(Anims, TheChoiceRoutinePicksAcrossSlots) {
  BankSpec two;
  // Key 7 has two sequences in this bank and one in the other, so the work list has three
  // positions: 0 and 1 in slot 0, and 2 in slot 1.
  two.sequences = {{hdr(0, 8), 0, op(0xBF)}, {hdr(0, 8), 1, op(0xBF)}};
  two.keys = {{7, {0, 1}}};
  BankSpec one;
  one.sequences = {{hdr(0, 8), 3, op(0xBF)}};
  open({bankbytes(two), bankbytes(one)});
  ANIM_loadbank(0);
  ANIM_loadbank(1);
  DisplayObject* o = figure(0);
  const AnimWorkList* list = ANIM_countsequences(o, 7);
  EXPECT_EQ(list->count, 3);
  // The argument 2 is below the count of 3, so choose() returns it unchanged as the position.
  EXPECT_EQ(ANIM_selectsequence(o, 7, 2), 1);
  EXPECT_EQ(ANIM_getsequence(o), ANIM_id(1, 3)) << "position 2 lies in the second slot's list";
  EXPECT_EQ(ANIM_selectsequence(o, 7, -1), 0) << "the routine chose nothing";
  EXPECT_EQ(ANIM_selectsequence(o, 9, 0), 0) << "no slot has the key";
}

TEST_F(Anims, GameMessage13IsTakenOnlyWhenSound) {
  BankSpec big;
  big.poses = 40;
  open({bankbytes(BankSpec{}), bankbytes(big)}, {{4000, 1}, {4000, 1}});
  // Slot 1 starts out busy. The loop below lets that load finish before each message and starts it
  // again just before the case that needs it.
  ANIM_loadintoslot(1, 0);  // slot 1 is loading
  struct Case {
    std::vector<std::uint8_t> message;
    int taken;
    const char* why;
  } cases[] = {
      {{13, 0, 0, 0, 0}, 1, "good"},
      {{13, 2, 0, 0, 0}, 0, "a dynamic slot"},
      {{13, 0, 0, 9, 0}, 0, "no such entry"},
      {{13, 0, 0, 1, 0}, 0, "too large for the slot"},
      {{13, 0, 0, 0}, 0, "short"},
      {{13, 1, 0, 0, 0}, 0, "the slot is loading"},
  };
  for (const Case& c : cases) {
    // A load still running from an accepted message would refuse the next one for the wrong
    // reason, so each case waits first.
    PACK_waitloads(0);
    if (std::string(c.why) == "the slot is loading") ANIM_loadintoslot(1, 0);
    EXPECT_EQ(ANIM_message13(c.message), c.taken) << c.why;
  }
  PACK_waitloads(0);
  // With the cache shut down, even the message that was good above has to be refused.
  ANIM_shutdown();
  std::vector<std::uint8_t> m = {13, 0, 0, 0, 0};
  EXPECT_EQ(ANIM_message13(m), 0) << "no cache";
}

TEST_F(Anims, OnlyAHostAnnouncesBankLoads) {
  open({bankbytes(BankSpec{}), bankbytes(BankSpec{})}, {{4000, 1}, {4000, 1}});
  ANIM_loadintoslot(1, 0);
  EXPECT_TRUE(netfake::broadcasts().empty()) << "no network game";
  // The flags 0x8 and 0x9 differ in bit 0, which marks the host; the same load is silent for the
  // first and announced for the second.
  ASSERT_NE(netfake::pretendgame(0x8), nullptr);
  PACK_waitloads(0);
  ANIM_loadintoslot(1, 1);
  EXPECT_TRUE(netfake::broadcasts().empty()) << "a client";
  ASSERT_NE(netfake::pretendgame(0x9), nullptr);
  // The slot must have finished its previous load before it is given another bank.
  PACK_waitloads(0);
  ANIM_loadintoslot(1, 0x0001);
  ASSERT_EQ(netfake::broadcasts().size(), 1u);
  // The message is the number 13, then the slot and the pack entry as 16-bit values, low byte
  // first.
  EXPECT_EQ(netfake::broadcasts()[0].bytes, (std::vector<std::uint8_t>{13, 1, 0, 1, 0}));
  EXPECT_EQ(netfake::broadcasts()[0].mask, 2u);
  PACK_waitloads(0);
}

// The layer update leaves free figures to the snapshots only on a network
// client; a network host plays its own figures (they froze there before).
TEST_F(Anims, TheLayerUpdateSkipsFreeFiguresOnlyOnANetworkClient) {
  BankSpec s;
  s.sequences = {{hdr(0, 32), 0, 1, op(0xBF)}};
  open({bankbytes(s)});
  ASSERT_EQ(ANIM_loadbank(0), first());
  struct Case {
    const char* machine;
    bool network;
    std::uint32_t flags;  // the local player's
    bool freeadvances;
  } cases[] = {
      {"one machine", false, 0, true},
      {"network host", true, 0x9, true},
      {"network client", true, 0x8, false},
  };
  for (const Case& c : cases) {
    // Each case starts without a network game, so the one pretended in the case before cannot
    // carry over.
    netfake::endgame();
    if (c.network) {
      ASSERT_NE(netfake::pretendgame(c.flags), nullptr) << c.machine;
    }
    DisplayObject* loose = figure(first());
    DisplayObject* held = figure(first());
    // A held figure is driven by this machine, so it is the control in each case: it advances even
    // where the free one waits.
    held->flags |= OBJF_HELD;
    ANIM_updatelayer(layer, 1);
    // One tick of the layer update is 16 units, half of the pose's 32, hence a blend of 2048. A
    // figure left alone stays at 0.
    EXPECT_EQ(ANIM_getblend(loose), c.freeadvances ? 2048 : 0) << c.machine;
    EXPECT_EQ(ANIM_getblend(held), 2048) << c.machine << ": a held figure always advances";
    // Both figures are destroyed before the next case, which then updates a layer with just its
    // own two.
    OBJ_destroy(layer, loose);
    OBJ_destroy(layer, held);
  }
}

TEST_F(Anims, ANewFigureStartsTheFirstKeyOfTheFirstDynamicSlot) {
  BankSpec s;
  s.keys = {{5, {0}}, {7, {0}}};
  s.sequences = {{hdr(0, 8), 3, op(0xBF)}};
  // The one fixed slot stays empty, so the bank loaded next goes to the first dynamic slot, number
  // 1.
  open({bankbytes(s)}, {{4000, 1}});
  ANIM_loadbank(0);
  AnimModelCreate c{0, 0, 0, nullptr, 0};
  // The object is created directly, without figure(), because that helper would start a key itself
  // and hide the choice made at creation.
  DisplayObject* o = OBJ_create(layer, 7, &c);
  EXPECT_EQ(ANIM_state(o)->key, 5);
  EXPECT_EQ(ANIM_getsequence(o), ANIM_id(1, 3));
  // Both ends of the blend are the same pose, so a new figure does not blend in from something
  // else.
  EXPECT_EQ(ANIM_getnextsequence(o), ANIM_getsequence(o));
}

}  // namespace
