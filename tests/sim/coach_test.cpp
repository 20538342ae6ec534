// The computer coach: its byte code, the situation vector, the play
// groups, the recognition of often-called plays and the decisions.
#include "sim/coach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.h"
#include "core/random.h"
#include "core/gamemain.h"
#include "sim/seams/sim_seam.h"
#include "sim/control.h"
#include "league/matchteam.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/coach_block.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives each test an empty coach, a cleared set of test play groups and no human captain. Tests
// change global match state directly, so whatever they touch is either reset or put back in
// TearDown.
class Coach : public ::testing::Test {
 protected:
  void SetUp() override {
    SIM_resetplaystate();
    COACH_shutdown();
    coachtest::clear();
    coachtest::install();
    // 0xFF ends the controller list, so in the first place it means nobody is playing by hand.
    matchcontrollers[0] = 0xFF;
    saved[0] = matchteams[0];
    saved[1] = matchteams[1];
    // The sink captures this fixture, so TearDown has to put the old one back before the object
    // goes away.
    oldsink = DEBUG_setsink([this](std::string_view t) { diagnostics += t; });
  }
  void TearDown() override {
    DEBUG_setsink(oldsink);
    COACH_shutdown();
    coachtest::clear();
    SIM_resetplaystate();
    // Drops scripted draws a test did not use up; otherwise the next test's random picks would
    // start with them.
    SYS_scriptrandrange({});
    matchteams[0] = saved[0];
    matchteams[1] = saved[1];
    matchcontrollers[0] = 0xFF;
    playclock = 0;
  }
  // Runs one script as the last of the block, so that nothing follows it.
  int run(const Bytes& script) {
    block = coachtest::makeblock({{COACH_SCRIPTS - 1, script}});
    COACH_init(block);
    return COACH_runscript(COACH_SCRIPTS - 1);
  }
  // Held by the fixture, so the bytes outlive run() and stay there for later COACH_runscript calls
  // in the same test.
  Bytes block;
  std::string diagnostics;
  DebugSink oldsink;
  MatchTeam saved[2];
};

// `var0` is loaded into variable 0, which a script reads as operand 0x80. `answer` counts only
// when `result` is not CR_NONE.
struct ScriptCase {
  const char* name;
  Bytes script;
  std::int16_t var0;
  int result;
  int answer;
};

TEST_F(Coach, ByteCodeRunsAsWritten) {
  // Offsets are high byte first. A condition's jump counts from its opcode: 0x0008 lands on byte
  // 8, the 0x32. A case's two words, end then default, count from the byte after the opcode:
  // default 0x000B lands on byte 12. An entry's offset counts from its own 0x60: 6 takes the head
  // at byte 6 to the next one at byte 12. In the -7936 row, 0x2100 is sign-extended from bit 13 to
  // 0xE100, the same value as the plain word it is compared with.
  const ScriptCase cases[] = {
      {"a condition of no comparisons falls through", {0x10, 0x00, 0x04, 0x31, 0x32}, 0, CR_VALUE, 1},
      {"a holding comparison goes on", {0x11, 0x00, 0x08, 0x80, 0x00, 0x00, 0x05, 0x31, 0x32}, 5, CR_VALUE, 1},
      {"a failing comparison jumps", {0x11, 0x00, 0x08, 0x80, 0x00, 0x00, 0x05, 0x31, 0x32}, 4, CR_VALUE, 2},
      {"0xA5 reads variable 37, which reads 0", {0x11, 0x00, 0x08, 0xA5, 0x00, 0x00, 0x00, 0x31, 0x32}, 9, CR_VALUE, 1},
      {"0x21 0x00 reads -7936", {0x11, 0x00, 0x09, 0x21, 0x00, 0x00, 0xE1, 0x00, 0x31, 0x32}, 0, CR_VALUE, 1},
      {"less (signed)", {0x11, 0x00, 0x08, 0x80, 0x02, 0x00, 0x00, 0x31, 0x32}, -3, CR_VALUE, 1},
      {"an unknown comparator fails", {0x11, 0x00, 0x08, 0x80, 0x09, 0x00, 0x00, 0x31, 0x32}, 0, CR_VALUE, 2},
      {"a matching label runs its body",
       {0x21, 0x80, 0x00, 0x0C, 0x00, 0x0B, 0x60, 0x00, 0x03, 0x00, 0x05, 0x31, 0x32, 0x33}, 3, CR_VALUE, 1},
      {"no matching label takes the default",
       {0x21, 0x80, 0x00, 0x0C, 0x00, 0x0B, 0x60, 0x00, 0x03, 0x00, 0x05, 0x31, 0x32, 0x33}, 7, CR_VALUE, 2},
      {"an end of block in a body leaves the construct",
       {0x21, 0x80, 0x00, 0x0D, 0x00, 0x0C, 0x60, 0x00, 0x03, 0x00, 0x06, 0x00, 0x31, 0x32, 0x33}, 3, CR_VALUE, 3},
      {"the second entry matches",
       {0x22, 0x80, 0x00, 0x12, 0x00, 0x11, 0x60, 0x00, 0x03, 0x00, 0x06, 0x31, 0x60, 0x84, 0x00, 0x05, 0x34, 0x00, 0x32, 0x33},
       0, CR_VALUE, 4},
      {"an end of block at depth 0 answers nothing", {0x00, 0x31}, 0, CR_NONE, 0},
      {"no-ops and an entry head in sequence", {0x70, 0xF0, 0x60, 0x80, 0x00, 0x00, 0x31}, 0, CR_VALUE, 1},
      {"a group answer", {0x40, 0x07}, 0, CR_GROUP, 7},
      {"a play answer, low byte first", {0x50, 0x34, 0x12}, 0, CR_PLAY, 0x1234},
  };
  for (const ScriptCase& c : cases) {
    block = coachtest::makeblock({{0, c.script}});
    ASSERT_EQ(COACH_init(block), COACH_SCRIPTS);
    // The script is run directly, without COACH_fillvector, so the variables hold just what is set
    // here. Clearing them matters to the second-entry row, whose label 0x84 reads variable 4 and
    // must find 0 there.
    std::fill(coachvars, coachvars + COACH_VARS, 0);
    coachvars[0] = c.var0;
    EXPECT_EQ(COACH_runscript(0), c.result) << c.name;
    if (c.result != CR_NONE) {
      EXPECT_EQ(coachanswer, c.answer) << c.name;
    }
  }
}

// Every malformed script must come back as CR_NONE and leave a message, whether a jump leaves the
// block, an operand is cut short or the script never answers.
TEST_F(Coach, HostileByteCodeEndsCleanly) {
  Bytes deep;
  for (int i = 0; i < 10; i++) {
    // case on the constant 0 with one entry labelled 0 whose body is the next case
    const Bytes head = {0x21, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x60, 0x00, 0x00, 0x00, 0x05};
    // The label equals the constant, so each level goes straight into its body, the next head 12
    // bytes on. The end and default offsets of 1 are never followed.
    deep.insert(deep.end(), head.begin(), head.end());
  }
  deep.push_back(0x31);
  // The answer 0x31 sits behind ten more no-ops than the step limit, so reaching it would mean the
  // limit was not kept.
  Bytes longrun(COACH_STEPLIMIT + 10, 0x70);
  longrun.push_back(0x31);
  const std::pair<const char*, Bytes> cases[] = {
      {"a condition jumps past the block", {0x11, 0x7F, 0x00, 0x80, 0x06, 0x80, 0x31}},
      {"a case ends past the block", {0x21, 0x80, 0x7F, 0x00, 0x00, 0x0B, 0x60, 0x00, 0x03, 0x00, 0x05, 0x31, 0x32}},
      {"a case default past the block", {0x21, 0x80, 0x00, 0x0B, 0x7F, 0x00, 0x60, 0x00, 0x03, 0x00, 0x05, 0x31, 0x32}},
      {"an entry offset past the block",
       {0x22, 0x80, 0x00, 0x0B, 0x00, 0x0B, 0x60, 0x00, 0x03, 0x7F, 0x05, 0x31, 0x32}},
      {"an entry without its head", {0x21, 0x80, 0x00, 0x0B, 0x00, 0x0B, 0x31, 0x00, 0x03, 0x00, 0x05, 0x31, 0x32}},
      {"cases nested ten deep", deep},
      {"a condition cut off", {0x12, 0x00, 0x08, 0x80, 0x00}},
      {"an operand cut off", {0x11, 0x00, 0x08, 0x80, 0x00, 0x12}},
      {"a play answer cut off", {0x50, 0x34}},
      {"a group answer cut off", {0x40}},
      {"running off the end", {0x70, 0x71, 0x60}},
      {"no answer within the step limit", longrun},
  };
  for (const auto& [name, script] : cases) {
    // Without this the message from an earlier row would satisfy the check for the next one.
    diagnostics.clear();
    EXPECT_EQ(run(script), CR_NONE) << name;
    // CR_NONE is also what a plain end of block at depth 0 returns, so the message is what shows
    // that the script was refused.
    EXPECT_NE(diagnostics.find("COACH_runscript"), std::string::npos) << name;
  }
  // Nine nested cases still run.
  Bytes nine(deep.begin() + 12, deep.end());
  // Dropping the first 12 bytes removes one head. Nine levels run and ten do not, which pins the
  // nesting limit from both sides.
  EXPECT_EQ(run(nine), CR_VALUE);
  EXPECT_EQ(coachanswer, 1);
}

TEST_F(Coach, ScriptOffsetsOutsideTheBlockLeaveTheScriptEmpty) {
  block = coachtest::makeblock({{3, {0x31}}});
  // The block starts with a four-byte offset for each script. A large third byte throws script 3's
  // offset far past this small block, and just that script is lost from the count.
  block[3 * 4 + 2] = 0x7F;
  EXPECT_EQ(COACH_init(block), COACH_SCRIPTS - 1);
  EXPECT_EQ(COACH_runscript(3), CR_NONE);
  EXPECT_EQ(COACH_runscript(14), CR_NONE);
  const Bytes shortblock = {1, 2, 3};
  // Three bytes cannot hold even one offset, so no script loads. Asking is still allowed: the call
  // is -1 and coachvalue reads 64.
  EXPECT_EQ(COACH_init(shortblock), 0);
  EXPECT_EQ(COACH_askoffense(0), -1);
  EXPECT_EQ(coachvalue, 64);
}

TEST_F(Coach, GroupLabelsMatchThePlaysOfTheGroup) {
  coachtest::groups[0][2] = coachtest::makegroup({{0x0101, 10}, {0x2105, 10}});
  coachtest::groups[1][2] = coachtest::makegroup({{0x0300, 10}});
  // case var0 { group side 0 #2: 1; group side 1 #2: 4; default 2 }
  const Bytes s = {0x22, 0x80, 0x00, 0x10, 0x00, 0x0F, 0x60, 0x42, 0x00, 0x05, 0x31, 0x60, 0xC2, 0x00, 0x05, 0x34, 0x32, 0x33};
  // Bits 13 to 15 play no part in the match: 0x0105 finds the group's 0x2105, and 0xE101 finds its
  // 0x0101. The low byte does count, so 0x0301 misses 0x0300 and takes the default.
  struct {
    std::int16_t sel;
    int answer;
  } cases[] = {{0x0105, 1}, {static_cast<std::int16_t>(0xE101), 1}, {0x0300, 4}, {0x0301, 2}};
  for (auto c : cases) {
    block = coachtest::makeblock({{0, s}});
    COACH_init(block);
    coachvars[0] = c.sel;
    EXPECT_EQ(COACH_runscript(0), CR_VALUE) << c.sel;
    EXPECT_EQ(coachanswer, c.answer) << c.sel;
  }
  // A label naming a group the table lacks, or a group cut short, matches nothing.
  coachtest::groups[0][2].pop_back();
  COACH_init(block);
  // The same selector answered 1 while the group was whole; now it falls to the default, 2.
  coachvars[0] = 0x0105;
  EXPECT_EQ(COACH_runscript(0), CR_VALUE);
  EXPECT_EQ(coachanswer, 2);
}

TEST_F(Coach, CallsAPlayFromTheAnsweredGroup) {
  // The weights add up to 4. Counting down from the last entry, draws 0 to 2 fall on 0x0033,
  // 0x0022 has no share, and draw 3 falls on 0x0011.
  coachtest::groups[0][5] = coachtest::makegroup({{0x0011, 1}, {0x0022, 0}, {0x0033, 3}});
  coachtest::groups[0][6] = coachtest::makegroup({});
  // The offense's kinds 0 and 2 use scripts 0 and 2; the defense's kind 0 uses script 5.
  block = coachtest::makeblock({{0, {0x40, 0x05}}, {2, {0x40, 0x06}}, {5, {0x50, 0x44, 0x00}}});
  COACH_init(block);
  // Variables 10 and 11 draw first; the pick counts down from the last entry.
  SYS_scriptrandrange({0, 0, 0});
  EXPECT_EQ(COACH_askoffense(0), 0x0033);
  SYS_scriptrandrange({0, 0, 3});
  EXPECT_EQ(COACH_askoffense(0), 0x0011);
  EXPECT_EQ(COACH_askoffense(2), 0) << "an empty group answers nothing";
  EXPECT_EQ(COACH_askdefense(0), 0x0044);
  // The group is looked up when the play is asked for, so removing it takes effect without another
  // COACH_init.
  coachtest::groups[0].erase(5);
  EXPECT_EQ(COACH_askoffense(0), -1) << "a missing group";
  // Kind 1 has no script in this block, so the offense keeps its current play. The defense in the
  // same position answers 0.
  coachinputs.offensecurrent = 0x123;
  EXPECT_EQ(COACH_askoffense(1), 0x123);
  EXPECT_EQ(COACH_askdefense(2), 0);
}

TEST_F(Coach, PlayAtTheLineSetsBit15) {
  block = coachtest::makeblock({{2, {0x50, 0x44, 0x01}}});
  COACH_init(block);
  // The script answers 0x0144 and kind 2 adds 0x8000. An empty group asked for with kind 2 still
  // gives a plain 0, without the bit.
  EXPECT_EQ(COACH_askoffense(2), 0x8144);
}

TEST_F(Coach, RecognitionLevelsFromHistories) {
  const std::uint16_t P = 0x0102, Q = 0x0999;
  struct Case {
    const char* name;
    std::vector<int> at;  // positions of P among 24 entries, newest 0
    int level;            // -1 not recognisable
  };
  // Age bands decide the level: positions 0 to 7 weigh more than 8 to 15, and from 16 on a call no
  // longer counts. Two calls at 0 and 7 give level 1, while two at 8 and 15 give level 0.
  const Case cases[] = {
      {"never called", {}, -1},
      {"once among the newest eight", {3}, 1},
      {"twice among the newest", {0, 7}, 1},
      {"three times among the newest", {0, 1, 2}, 2},
      {"twice among 8-15 only", {8, 15}, 0},
      {"three times among 8-15", {8, 9, 10}, 1},
      {"once new and four older", {1, 8, 9, 10, 11}, 2},
      {"only older than 16", {16, 20, 23}, -1},
  };
  for (const Case& c : cases) {
    for (int team = 0; team < 2; team++)
      while (COACH_historytake(team) >= 0) {
      }
    // Goes from oldest to newest, because the last play remembered ends up at position 0.
    for (int i = COACH_HISTORY - 1; i >= 0; i--) {
      bool here = std::find(c.at.begin(), c.at.end(), i) != c.at.end();
      COACH_rememberplay(here ? P : Q);
    }
    ASSERT_EQ(COACH_historysize(defenseteam), COACH_HISTORY);
    for (int skill = 0; skill < 3; skill++) {
      COACH_setskilllevel(skill);
      if (c.level < 0) {
        // One draw is laid out and must still be there afterwards: a play with no level is turned
        // down without touching the random numbers.
        SYS_scriptrandrange({0});
        EXPECT_EQ(COACH_recognise(P), 0) << c.name;
        EXPECT_EQ(SYS_scriptedleft(), 1u) << c.name << ": no draw without a level";
        SYS_scriptrandrange({});
        continue;
      }
      const std::uint32_t t = static_cast<std::uint32_t>(COACH_threshold(c.level));
      // The play is recognised when the draw is below the threshold, so t - 1 and t are the two
      // sides of the boundary.
      SYS_scriptrandrange({t - 1});
      EXPECT_EQ(COACH_recognise(P), 1) << c.name << " skill " << skill;
      SYS_scriptrandrange({t});
      EXPECT_EQ(COACH_recognise(P), 0) << c.name << " skill " << skill;
    }
  }
  // The loop ends with skill 2 set, so this is the level 0 threshold at that skill.
  EXPECT_EQ(COACH_threshold(0), 40);
}

TEST_F(Coach, HistoryKeepsTheNewest24) {
  // Of the plays 0 to 29 the first six drop out, leaving 29 at the front and 6 at the back. They
  // are filed under the defending team; the offense's history stays empty.
  for (int i = 0; i < 30; i++) COACH_rememberplay(static_cast<std::uint16_t>(i));
  EXPECT_EQ(COACH_historysize(defenseteam), 24);
  EXPECT_EQ(COACH_historybase(defenseteam)[0], 29);
  EXPECT_EQ(COACH_historybase(defenseteam)[23], 6);
  EXPECT_EQ(COACH_historytake(defenseteam), 29);
  EXPECT_EQ(COACH_historysize(defenseteam), 23);
  EXPECT_EQ(COACH_historysize(offenseteam), 0);
}

TEST_F(Coach, TendencyWeightsAndTheRecognisedShift) {
  coachtest::groups[1][1] = coachtest::makegroup({{1, 0}, {2, 9}, {3, 9}, {4, 9}});
  coachtest::groups[1][2] = coachtest::makegroup({{1, 80}, {2, 10}, {3, 40}, {4, 60}});
  coachtest::groups[1][3] = coachtest::makegroup({{1, 0}, {2, 9}});
  int w[150];
  coachinputs.presnap = true;
  coachinputs.tendency[defenseteam][0] = 29;
  coachinputs.tendency[defenseteam][1] = 0;
  ASSERT_EQ(COACH_groupweights(1, 1, false, w), 4);
  EXPECT_EQ((std::vector<int>(w, w + 4)), (std::vector<int>{25, 50, 75, 100}));
  coachinputs.offenseplay = 0x2000;  // bits 13-14 are 01: tendency byte 31
  ASSERT_EQ(COACH_groupweights(1, 1, false, w), 4);
  EXPECT_EQ((std::vector<int>(w, w + 4)), (std::vector<int>{100, 75, 50, 25}));
  coachinputs.presnap = false;
  ASSERT_EQ(COACH_groupweights(1, 1, false, w), 4);
  EXPECT_EQ((std::vector<int>(w, w + 4)), (std::vector<int>{0, 9, 9, 9})) << "without the pre-snap flag";
  // The last two plays each pass up to half their weight two places forward. Play 4 gives 30 of
  // its 60 to play 2, making 40. Play 3 could give 20, but play 1 stops at 90, so just 10 moves
  // and play 3 keeps 30. The total stays 190.
  ASSERT_EQ(COACH_groupweights(1, 2, true, w), 4);
  EXPECT_EQ((std::vector<int>(w, w + 4)), (std::vector<int>{90, 40, 30, 30})) << "half weights, capped at 90";
  ASSERT_EQ(COACH_groupweights(0, 1, false, w), 0) << "the offense's table lacks it";
}

struct AnswerCase {
  int side;  // 0 offense, 1 defense
  int kind;
  Bytes script;
  bool human;
  int expect;
};

TEST_F(Coach, ClockAndPenaltyDecisions) {
  // An answer counts here only when it is a play answer (0x50): the rows with 0x31 and 0x37 give
  // -1, like an empty script. For kind 4, 0xFC and 0xFD become 254 and 255 on a computer side but
  // -1 when a human captain is there to decide.
  const AnswerCase cases[] = {
      {0, 3, {0x50, 0xFF, 0x00}, false, -2},
      {0, 3, {0x50, 0xFC, 0x00}, false, -1},
      {0, 3, {0x00}, false, -1},
      {1, 3, {0x50, 0x01, 0x00}, false, -2},
      {1, 3, {0x31}, false, -1},
      {0, 4, {0x50, 0xFE, 0x00}, false, 254},
      {0, 4, {0x50, 0xFF, 0x00}, true, 255},
      {0, 4, {0x50, 0xFC, 0x00}, false, 254},
      {0, 4, {0x50, 0xFD, 0x00}, false, 255},
      {0, 4, {0x50, 0xFC, 0x00}, true, -1},
      {0, 4, {0x50, 0xFD, 0x00}, true, -1},
      {0, 4, {0x37}, false, -1},
      {1, 4, {0x50, 0xFC, 0x00}, false, 254},
      {1, 4, {0x50, 0xFD, 0x00}, true, -1},
      {1, 4, {0x00}, false, -1},
  };
  for (const AnswerCase& c : cases) {
    // Defense kind 3 uses script 8, but kind 4 uses script 4 for both sides.
    const int script = c.side == 0 ? c.kind : (c.kind == 4 ? 4 : c.kind + 5);
    block = coachtest::makeblock({{script, c.script}});
    COACH_init(block);
    // Takes back what a human row before this one has set; otherwise a computer row would be
    // judged as human.
    playflags &= ~(PF_HUMANOFFENSE | PF_HUMANDEFENSE);
    matchcontrollers[0] = 0xFF;
    coachcaptains[0] = coachcaptains[1] = 0;
    if (c.human) {
      matchcontrollers[0] = 3;
      matchcontrollers[1] = 0xFF;
      controllerteam[3] = static_cast<std::uint8_t>(c.side == 0 ? offenseteam : defenseteam);
      playflags |= c.side == 0 ? PF_HUMANOFFENSE : PF_HUMANDEFENSE;
      COACH_findhumans();
      EXPECT_EQ(coachcaptains[c.side], 3 + CTL_HUMAN);
    }
    const int got = c.side == 0 ? COACH_askoffense(c.kind) : COACH_askdefense(c.kind);
    EXPECT_EQ(got, c.expect) << "side " << c.side << " kind " << c.kind << " answer " << int(c.script.back());
  }
  // The offense's other clock answers.
  block = coachtest::makeblock({{3, {0x50, 0xFC, 0x00}}});
  COACH_init(block);
  // These three answers all return -1, so each is told apart by what it changes: 0xFC sets the
  // play clock to 40, 0xFD turns on coachhurry, 0xFE sets PF_QUICKSNAP.
  playclock = 12;
  EXPECT_EQ(COACH_askoffense(3), -1);
  EXPECT_EQ(playclock, 40);
  block = coachtest::makeblock({{3, {0x50, 0xFD, 0x00}}});
  COACH_init(block);
  EXPECT_EQ(COACH_askoffense(3), -1);
  EXPECT_EQ(coachhurry, 1);
  block = coachtest::makeblock({{3, {0x50, 0xFE, 0x00}}});
  COACH_init(block);
  EXPECT_EQ(COACH_askoffense(3), -1);
  EXPECT_TRUE(playflags & PF_QUICKSNAP);
}

TEST_F(Coach, SituationVector) {
  matchteams[0].score = 14;
  matchteams[1].score = 17;
  matchteams[0].timeouts = 2;
  matchteams[1].timeouts = 1;
  offenseteam = 0;
  defenseteam = 1;
  period = 3;
  clockseconds = 100;
  down = -1;
  // Positions are 16.16 fixed point with 16 units to the yard. From -480 to the line at -320 is
  // 160 units, the 10 yards of variable 4; from -480 to the goal line at 800 is 1280 units, the 80
  // yards of variable 5.
  scrimmagey = -480 << 16;
  linetogain = -320 << 16;
  scrimmagex = 37 << 16;
  COACH_fillvector(0, 0);
  EXPECT_EQ(coachvars[0], 2);
  EXPECT_EQ(coachvars[1], 1);
  EXPECT_EQ(coachvars[2], -3);
  EXPECT_EQ(coachvars[3], 1) << "a kick-off is down 1";
  EXPECT_EQ(coachvars[4], 10);
  EXPECT_EQ(coachvars[5], 80);
  EXPECT_EQ(coachvars[6], 3);
  EXPECT_EQ(coachvars[7], 100);
  EXPECT_EQ(coachvars[8], 100 + quarterlength);
  // In period 3 one full quarter is still to come after this one; in period 1, checked at the end,
  // there are three.
  EXPECT_EQ(coachvars[9], 100 + quarterlength);
  EXPECT_EQ(coachvars[13], 37);
  EXPECT_EQ(coachvars[16], 1);
  down = 0;
  COACH_fillvector(0, 0);
  EXPECT_EQ(coachvars[3], 4) << "the try is fourth down for the offense";
  EXPECT_EQ(coachvars[17], 1);
  COACH_fillvector(1, 0);
  EXPECT_EQ(coachvars[3], 1) << "and first down for the defense";
  period = 1;
  COACH_fillvector(1, 0);
  EXPECT_EQ(coachvars[9], 100 + 3 * quarterlength);
}

TEST_F(Coach, CalledPlayKindIsTheChosenFormations) {
  // 0x13 gives 3: the 0x10 part of the formation's kind is dropped.
  coachinputs.offenseformkind = 0x13;
  EXPECT_EQ(COACH_calledplaykind(), 3);
}

}  // namespace
