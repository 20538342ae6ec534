/*
 * Follows play scripts from their bytes to the commands in the players' queues. Plays are built as
 * raw bytes and handed over per side with AI_setplaydata; the reader then finds commands by slot,
 * id and occurrence, while team set-up and the snap turn scripts into queued commands that the
 * tests read back. Much of the input is global state, such as the scrimmage spot, the down, the
 * play flags and playai, so it has to be set before the call under test. Formations come from the
 * answers of the snap seam.
 */
#include "sim/playscript.h"

#include <array>

#include "core/seams/frontend_seam.h"
#include "tests/support/matchoptions.h"
#include "sim/seams/snap_seam.h"
#include "sim/playai.h"
#include "tests/sim/play_bytes.h"
#include "tests/sim/sim_fixture.h"

namespace {

using playbytes::play;

// ---- The script reader --------------------------------------------------------

struct ReaderTest : SimTest {
  // Kept in the fixture so that the data outlives the call to use, whether or not the reader makes
  // a copy.
  std::vector<std::uint8_t> bytes;
  void use(std::vector<std::uint8_t> b) {
    bytes = std::move(b);
    AI_setplaydata(0, bytes);
  }
  // n counts from 0 among the commands with this id. A hit answers n itself, not the position in
  // the script: 18 stands second in slot 2 below and still gives 0. A miss gives -1.
  int find(int slot, int id, int n, std::array<std::uint8_t, 4>* dst = nullptr) {
    std::array<std::uint8_t, 4> d{};
    const int r = AI_getplaycommand(0, slot, id, n, d.data());
    if (dst) *dst = d;
    return r;
  }
};

TEST_F(ReaderTest, PackedScriptFindsTheNthCommandOfAnId) {
  use(play({{}, {}, {{43, 1, 2, 3}, {18}}, {{10, 50, 8, 0}, {1, 4}, {10, 20, 16, 3}}}));
  std::array<std::uint8_t, 4> d{};
  EXPECT_EQ(find(2, 18, 0, &d), 0);
  // 18 takes no arguments: the bytes behind the id keep what 43 left.
  EXPECT_EQ(d, (std::array<std::uint8_t, 4>{18, 1, 2, 3}));
  EXPECT_EQ(find(2, 18, 1), -1);
  EXPECT_EQ(find(3, 10, 1, &d), 1);
  EXPECT_EQ(d, (std::array<std::uint8_t, 4>{10, 20, 16, 3}));
  EXPECT_EQ(find(3, 1, 0, &d), 0);
  EXPECT_EQ(d[1], 4);
  EXPECT_EQ(find(4, 10, 0), -1);  // a slot without it
  // Empty slots are filled with a 55, so this -1 comes from the slot number, one past the last
  // slot.
  EXPECT_EQ(find(11, 55, 0), -1);
}

TEST_F(ReaderTest, DamagedOrUnpackedPlaysAnswerNothingAnywhere) {
  const playbytes::Script nine(9, playbytes::Command{1, 2});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // In several cases the damage lies in another slot than the 18 being looked for. The whole play
  // has to be checked before any slot answers, so one bad slot silences all eleven.
  std::vector<Case> cases = {
      {"nine commands in slot 0", play({nine, {{18}}})},
      {"nine commands in the last slot", play({{{18}}, {}, {}, {}, {}, {}, {}, {}, {}, {}, nine})},
      {"an id of 70", play({{{18}}, {{70}}})},
      {"fixed form", play({{{18, 0, 0, 0}}, {{55, 0, 0, 0}}}, false)},
      {"header only", std::vector<std::uint8_t>(9, 0x80)},
  };
  // A good play cut short anywhere.
  const std::vector<std::uint8_t> good = play({{{18}}, {{43, 1, 2, 3}}});
  // The good play is 23 bytes: 9 of header, 1 and 4 for the first two slots and 1 for each of the
  // other nine. Losing just the final byte, slot 10's 55, must already void the 18 in slot 0.
  for (std::size_t n = 0; n < good.size(); n++)
    cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n))});
  for (const Case& c : cases) {
    use(c.bytes);
    for (int slot = 0; slot < 11; slot++) EXPECT_EQ(find(slot, 18, 0), -1) << c.what << " slot " << slot << " size " << c.bytes.size();
  }
  // The reader recovers with good data, and empty data takes the play away again.
  use(good);
  EXPECT_EQ(find(0, 18, 0), 0);
  AI_setplaydata(0, {});
  EXPECT_EQ(find(0, 18, 0), -1);
}

// ---- The weighted pick -----------------------------------------------------------

TEST_F(SimTest, WeightedPickFollowsTheWeights) {
  const std::uint8_t late[] = {0, 0, 5};
  AI_setweights(3, late);
  for (int i = 0; i < 50; i++) EXPECT_EQ(AI_pickweighted(), 2);
  const std::uint8_t none[] = {0, 0, 0, 0};
  AI_setweights(4, none);
  // With a sum of zero there is nothing to draw from, and index 0 is the answer.
  EXPECT_EQ(AI_pickweighted(), 0);
  // 150 weights of 255 sum to 38250, above what 16 bits hold; two are 0.
  std::array<std::uint8_t, 200> many{};
  many.fill(255);
  many[0] = 0;
  many[75] = 0;
  many[149] = 128;
  // The counted weights add up to 147 * 255 + 128 = 37613, above 32767, the largest signed 16-bit
  // value. Entries 150 to 199 are also 255, so counting them would give indices the loop below
  // rejects.
  AI_setweights(200, many.data());  // only 150 count
  std::array<int, 150> hits{};
  const int draws = 150000;
  for (int i = 0; i < draws; i++) {
    const int k = AI_pickweighted();
    // Assertions that stop the test, because k indexes hits right after.
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 150);
    hits[static_cast<std::size_t>(k)]++;
  }
  EXPECT_EQ(hits[0], 0);
  EXPECT_EQ(hits[75], 0);
  const double sum = 147 * 255 + 128;
  // About 1017 hits are expected for a full weight, with 20 percent allowed either way, and about
  // 510 for the weight of 128.
  for (int k : {1, 74, 76, 148}) EXPECT_NEAR(hits[static_cast<std::size_t>(k)], draws * 255 / sum, draws * 255 / sum * 0.2) << k;
  EXPECT_NEAR(hits[149], draws * 128 / sum, draws * 128 / sum * 0.25);
}

// ---- Team set-up --------------------------------------------------------------------

struct SetupTest : SimTest {
  std::vector<std::uint8_t> offense, defense;
  void SetUp() override {
    SimTest::SetUp();
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < 11; slot++) P(team, slot)->slot = static_cast<std::uint8_t>(slot);
  }
  void plays(std::vector<playbytes::Script> off, std::vector<playbytes::Script> def) {
    offense = play(std::move(off));
    defense = play(std::move(def));
    AI_setplaydata(0, offense);
    AI_setplaydata(1, defense);
  }
  // The last queued command with a non-zero id, or a zeroed command if there is none. It lets a
  // test look past whatever set-up queued earlier.
  static AiCommand last(const FieldPlayer* p) {
    AiCommand c{};
    for (const AiCommand& q : p->queue)
      if (q.id != 0) c = q;
    return c;
  }
};

TEST_F(SetupTest, CoverageCommandFromTheFirstScriptedCommand) {
  // The second argument of command 25 is a set of bits. With 4 the second field of the queued
  // command is 0 instead of 255, and with 8 the third field is the receiver's number instead of
  // 255. So 4 gives 0 and 255, 12 gives 0 and 2, and 0 gives 255 twice.
  plays({}, {{{25, 3, 4, 0}}, {{25, 2, 8 | 4, 0}}, {{25, 4, 0, 0}}});
  scrimmagex = UNITS(10);
  AiCommand go;
  AI_settargetspot(P(1, 1), &go, UNITS(-31), UNITS(40));
  teamlinestate[1] = 1;
  AI_setupteam(1);
  EXPECT_EQ(last(P(1, 0)), (AiCommand{CMD_ALIGN, 0, 255, 0}));
  // A named receiver: a2 is his number, the target moves a quarter of the
  // way in toward the ball spot, rounding toward zero (10 + -41 / 4 = 0).
  EXPECT_EQ(last(P(1, 1)), (AiCommand{CMD_ALIGN, 0, 2, 0}));
  std::int32_t x = 0, y = 0;
  AI_targetspot(P(1, 1), &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, UNITS(40));
  EXPECT_EQ(playai.fivereceivers, 0);
  EXPECT_EQ(last(P(1, 2)), (AiCommand{CMD_ALIGN, 255, 255, 0}));
  // No down played (a kick-off): no coverage command.
  for (int s = 0; s < 11; s++) AI_clearcommands(P(1, s));
  down = -1;
  AI_setupteam(1);
  EXPECT_EQ(P(1, 0)->queue[0].id, CMD_IDLE);
}

TEST_F(SetupTest, FlinchForTheLineUnlessKicking) {
  plays({}, {});
  simfake::Row<CMD_FLINCH>::install();  // the flinch itself is not the subject: it stays
  struct Case {
    std::uint32_t flags;
    bool flinch;
  };
  for (const Case c : {Case{PF_ATLINE, true}, Case{PF_ATLINE | PF_KICKPLAY, false}, Case{0, false}}) {
    // Without this, last would still find the flinch queued by the previous case.
    for (int s = 0; s < 11; s++) AI_clearcommands(P(0, s));
    playflags = c.flags;
    AI_setupteam(0);
    for (int s = 0; s < 11; s++) {
      const bool has = last(P(0, s)).id == CMD_FLINCH;
      EXPECT_EQ(has, c.flinch && s >= 6) << "slot " << s << " flags " << c.flags;
      EXPECT_TRUE(P(0, s)->flags & PL_OFFENSE);
    }
  }
  // Only team 0 was set up here, so the other side must not carry the offense mark.
  EXPECT_FALSE(P(1, 0)->flags & PL_OFFENSE);
}

TEST_F(SetupTest, FrontRealignmentMarksItsSlots) {
  plays({}, {});
  struct Case {
    std::uint8_t kind;
    std::vector<int> slots;
  };
  const std::vector<Case> cases = {
      {1, {1, 9, 2, 3, 10, 8, 0, 5, 6}}, {2, {1, 9, 2, 3, 10, 8, 0, 5, 6}}, {3, {1, 9, 6, 5, 10, 8, 0}}, {4, {1, 9, 10, 8}}, {5, {}}};
  for (const Case& c : cases) {
    SNAPSEAM_answers().formations[1] = {FormationInfo{3, c.kind, 0}};
    for (int s = 0; s < 11; s++) {
      AI_clearcommands(P(1, s));
      // The values differ from the realigned 1 and 255, so a touched slot is told from an
      // untouched one. Two copies are queued because every matching command has to be rewritten,
      // not just the first.
      const AiCommand stunt{CMD_ALIGN, 2, 7, 0};
      AI_pushcommand(P(1, s), &stunt);
      AI_pushcommand(P(1, s), &stunt);
    }
    AI_realignfront();
    for (int s = 0; s < 11; s++) {
      const bool listed = std::find(c.slots.begin(), c.slots.end(), s) != c.slots.end();
      const AiCommand want = listed ? AiCommand{CMD_ALIGN, 1, 255, 0} : AiCommand{CMD_ALIGN, 2, 7, 0};
      EXPECT_EQ(P(1, s)->queue[0], want) << "kind " << int(c.kind) << " slot " << s;
      EXPECT_EQ(P(1, s)->queue[1], want);
    }
  }
}

TEST_F(SetupTest, BumpAndBackOffLeaveStuntsAlone) {
  plays({}, {});
  SNAPSEAM_answers().formations[1] = {FormationInfo{3, 0x10, 0}};
  for (int s = 0; s < 11; s++) {
    // Slot 0 alone gets animation 1, the one that keeps a player out of the bump.
    P(1, s)->animid = s == 0 ? 1 : 8;
    const AiCommand normal{CMD_ALIGN, 1, 4, 0}, stunt{CMD_ALIGN, 2, 0, 0};
    AI_pushcommand(P(1, s), &normal);
    AI_pushcommand(P(1, s), &stunt);
  }
  AI_bumpcoverage();
  EXPECT_EQ(playai.bump, 1);
  EXPECT_EQ(P(1, 3)->queue[0].arg1, 0);
  // A second field of 2 marks the stunt. Only the normal command changes, from 1 to 0 and back to
  // 1.
  EXPECT_EQ(P(1, 3)->queue[1].arg1, 2);
  EXPECT_EQ(P(1, 0)->queue[0].arg1, 1);  // animation 1: left as he is
  AI_backoffcoverage();
  EXPECT_EQ(playai.bump, 0);
  EXPECT_EQ(P(1, 3)->queue[0].arg1, 1);
  // A formation without bump coverage: nothing.
  SNAPSEAM_answers().formations[1] = {FormationInfo{3, 0, 0}};
  AI_bumpcoverage();
  EXPECT_EQ(playai.bump, 0);
}

TEST_F(SetupTest, LineShiftCyclesThroughTheThreeVariants) {
  plays({}, {});
  // The first number groups the variants and the third is the shift number. Starting from entry 0,
  // shift 2 is entry 1 and shift 3 is entry 3, since entry 2 belongs to group 6; then it wraps to
  // entry 0.
  SNAPSEAM_answers().formations[1] = {FormationInfo{5, 0, 1}, FormationInfo{5, 0, 2}, FormationInfo{6, 0, 1},
                                      FormationInfo{5, 0, 3}, FormationInfo{7, 0, 0}};
  const int order[] = {1, 3, 0, 1};
  for (int want : order) {
    AI_cyclelineshift();
    EXPECT_EQ(PCALL_currentformation(1), want);
  }
  SNAPSEAM_answers().currentformation[1] = 4;  // no shift number: stays
  AI_cyclelineshift();
  EXPECT_EQ(PCALL_currentformation(1), 4);
}

TEST_F(SetupTest, BeyondTheLineMarksStayUntilCleared) {
  scrimmagey = UNITS(-100);
  // 11 units past the line at -100, one more than the limit. Ten marked players are not enough:
  // the answer needs all eleven.
  for (int s = 0; s < 11; s++) SimWorld::place(P(1, s), 0, -89);
  for (int s = 0; s < 10; s++) AI_markbeyondline(P(1, s));
  EXPECT_EQ(AI_allbeyondline(), 0);
  SimWorld::place(P(1, 10), 0, -90);  // exactly 10 units: not beyond
  AI_markbeyondline(P(1, 10));
  EXPECT_EQ(AI_allbeyondline(), 0);
  SimWorld::place(P(1, 10), 0, -80);
  AI_markbeyondline(P(1, 10));
  EXPECT_EQ(AI_allbeyondline(), 1);
  SimWorld::place(P(1, 10), 0, -120);  // stepped back
  AI_markbeyondline(P(1, 10));
  EXPECT_EQ(AI_allbeyondline(), 1);
  AI_clearbeyondline();
  EXPECT_EQ(AI_allbeyondline(), 0);
}

TEST_F(SetupTest, SnapLoadsTheScriptsThenStartsThePlayReading) {
  plays({{{1, 2}}, {{10, 50, 0, 0}, {15}}, {{4, 3, 0, 0}}, {{11, 1, 0}}}, {{{25, 1, 0, 0}}});
  playflags = PF_LIVE;  // a run play: the hand-off keeps the mark
  playai.bias = 0;
  // Zeroed zones and a bias of 0, which lies outside 4 to 13, make any leftover value fail the
  // checks after the snap.
  coveragezones[0] = CoverageZone{};
  AI_beginplay();
  // The play reading started after the scripts: zones laid out around the
  // ball, the computer offense's reaction bias drawn (4-13).
  EXPECT_NE(coveragezones[0].rightx, coveragezones[0].leftx);
  EXPECT_GE(playai.bias, 4);
  EXPECT_LE(playai.bias, 13);
  // A route leg before a get-open became a leg to a point; the scripted 4
  // a play fake toward slot 3; the hand-off marked a run play.
  EXPECT_EQ(P(0, 1)->queue[0].id, CMD_GOTOPOINT);
  EXPECT_EQ(P(0, 1)->queue[1].id, CMD_GETOPEN);
  EXPECT_EQ(P(0, 2)->queue[0], (AiCommand{CMD_FAKE, 1, 3, 0}));
  EXPECT_TRUE(playflags & PF_RUNPLAY);
  // The defense waits a beat before its own script.
  EXPECT_EQ(P(1, 0)->queue[0], (AiCommand{CMD_WAIT, 1, 0, 0}));
  EXPECT_EQ(P(1, 0)->queue[1].id, CMD_MANCOVER);
  EXPECT_TRUE(P(0, 0)->model->flags & DF_COLLIDES);
}

TEST_F(SetupTest, ArcadeRulesSwitchOffPenaltiesFatigueAndInjuries) {
  // Starting every kind at 5 shows which ones are left alone: 0 to 9 and 13 to 17 drop to 0, while
  // 10 to 12 and those from 18 on keep 5.
  for (int k = 0; k < PEN_KINDS; k++) PEN_setlevel(k, 5);
  INJ_enable();
  fatigueon = 1;
  AI_setarcaderules();
  for (int k = 0; k < PEN_KINDS; k++) EXPECT_EQ(PEN_getlevel(k), (k <= 9 || (k >= 13 && k <= 17)) ? 0 : 5) << k;
  EXPECT_EQ(INJ_enabled(), 0);
  EXPECT_EQ(fatigueon, 0);
  // These settings are global and would otherwise carry over into later tests.
  OPTIONS_reset();
  fatigueon = 1;
}

}  // namespace
