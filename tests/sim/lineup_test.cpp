// The play set-up at the snap: scripts into queues (both script forms), the
// mirroring of flipped plays for both teams, the receiver values, the start
// delays, the placement and message 44.
#include "sim/routes.h"
#include "sim/lineup.h"
#include "sim/blocking.h"
#include "sim/humancontrol.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "match/playbook.h"
#include "sim/fieldplayer.h"
#include "sim/playai.h"
#include "sim/playscript.h"
#include "sim/spots.h"
#include "sim/vocab.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/netfake.h"
#include "tests/support/playbook_fixture.h"

namespace {

using Cmd = std::array<std::uint8_t, 4>;
using Slots = std::vector<std::vector<Cmd>>;

// A play, written from the play's table: 2 name bytes, the play word (kind
// in bits 13-14, bit 15 the packed form), 5 receiver bytes, then the slots.
// Packed: the id byte and as many argument bytes as the id takes; 4-byte:
// every command whole. Slots not given hold one command 55.
std::vector<std::uint8_t> play(const Slots& slots, std::uint16_t word, bool packed,
                               std::array<std::uint8_t, 5> receivers = {0xF2, 0xF3, 0, 0, 0}) {
  if (packed) word |= 0x8000;
  std::vector<std::uint8_t> b;
  b.push_back(0);
  b.push_back(0);
  b.push_back(static_cast<std::uint8_t>(word));
  b.push_back(static_cast<std::uint8_t>(word >> 8));
  for (std::uint8_t r : receivers) b.push_back(r);
  for (std::size_t s = 0; s < 11; s++) {
    std::vector<Cmd> cmds = s < slots.size() && !slots[s].empty() ? slots[s] : std::vector<Cmd>{{55, 0, 0, 0}};
    for (std::size_t i = 0; i < cmds.size(); i++) {
      const Cmd& c = cmds[i];
      b.push_back(static_cast<std::uint8_t>(c[0] | (i + 1 == cmds.size() ? 0x80 : 0)));
      const std::size_t argc = packed ? AI_argcounts[c[0]] : 3;
      for (std::size_t a = 0; a < argc; a++) b.push_back(c[1 + a]);
    }
  }
  return b;
}

AiCommand cmd(const Cmd& c) { return AiCommand{c[0], c[1], c[2], c[3]}; }

std::vector<AiCommand> queue(const FieldPlayer* p) {
  std::vector<AiCommand> q;
  for (const AiCommand& c : p->queue) {
    if (c.id == 0) break;
    q.push_back(c);
  }
  return q;
}

// Personnel pairs with wide receivers of order 0 and 1 at slots 2 and 3.
std::array<std::uint8_t, 22> receiverpairs() {
  std::array<std::uint8_t, 22> p{};
  for (std::size_t s = 0; s < 11; s++) p[2 * s] = POS_C;
  p[4] = POS_WR;
  p[5] = 0;
  p[6] = POS_WR;
  p[7] = 1;
  return p;
}

class Lineup : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    scrimmagex = 0;
    scrimmagey = UNITS(100);
    // Every behaviour is a fake that neither starts nor completes, so the
    // queues hold exactly what the line-up put there.
    fakeall(std::make_integer_sequence<int, CMD_COUNT>{});
  }
  template <int... Id>
  static void fakeall(std::integer_sequence<int, Id...>) {
    (simfake::Row<Id>::install(), ...);
  }
  void TearDown() override {
    AI_setplaydata(0, {});
    AI_setplaydata(1, {});
    matchteams[0].formationdata = matchteams[1].formationdata = nullptr;
    PBOOK_free();
    netfake::endgame();
    SimTest::TearDown();
  }
  // The offense's book: formation 0 of the given byte 2 (with the receiver
  // pairs), and the given plays.
  static void offensebook(std::uint8_t info, std::vector<std::vector<std::uint8_t>> plays) {
    if (!PBOOK_isloaded()) PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
    PBOOK_loadside0(0, 0, 0);
    pbookfix::Book k = pbookfix::smallbook();
    k.formations = {pbookfix::formation(0, 1, info, 21, receiverpairs()), pbookfix::formation(4, 5, 0, 99)};
    k.formationart.clear();
    k.lists[3][0].ref = 0;
    if (!plays.empty()) {
      k.plays.clear();
      for (auto& p : plays) k.plays.push_back({p, {}});
      for (int i = 0; i < 24; i++) k.plays.push_back({});
    }
    PBOOK_install(k.bytes(), 0, 1, 1);
    ASSERT_EQ(PBOOK_state(0), PbookState::Ready) << PBOOK_fault(0);
  }
  static void defensebook(std::uint8_t info) {
    pbookfix::install(1, std::vector<std::array<std::uint8_t, 132>>{pbookfix::formation(0, 1, info, 40)});
  }
};

TEST(LineupMirror, BothTablesMapTheirArguments) {
  struct Case {
    Cmd in, out;
  };
  const Case first[] = {
      {{10, 9, 30, 7}, {10, 9, 98, 7}},     // a route leg's heading mirrored
      {{16, 1, 0, 2}, {16, 1, 0, 2}},       // 128 - 0 wraps to 0
      {{16, 1, 100, 2}, {16, 1, 28, 2}},
      {{27, 2, 8, 10}, {27, 5, 10, 8}},     // lanes 0-7 mirrored, 8 and 10 exchanged
      {{47, 0, 7, 9}, {47, 7, 0, 9}},       // 9 stays
      {{22, 0, 30, 0}, {22, 0, 30, 0}},     // not this table's
      {{44, 2, 30, 0}, {44, 2, 30, 0}},
  };
  for (const Case& c : first) {
    SCOPED_TRACE(testing::Message() << int(c.in[0]) << " " << int(c.in[1]) << " " << int(c.in[2]));
    EXPECT_EQ(LINEUP_mirrorcommand(cmd(c.in)), cmd(c.out));
  }
  const Case second[] = {
      {{10, 0, 30, 0}, {10, 0, 98, 0}},
      {{22, 0, 1, 0}, {22, 0, 127, 0}},
      {{25, 0, 4, 0}, {25, 0, 4, 0}},       // a1 0 stays
      {{25, 2, 4, 0}, {25, 4, 4, 0}},
      {{43, 0, 0, 0}, {43, 0, 1, 0}},
      {{43, 0, 2, 0}, {43, 0, 4, 0}},
      {{43, 0, 4, 0}, {43, 0, 2, 0}},
      {{43, 0, 5, 0}, {43, 0, 8, 0}},
      {{44, 1, 27, 0}, {44, 5, 100, 0}},
      {{45, 2, 9, 0}, {45, 4, 10, 0}},
      {{45, 2, 11, 0}, {45, 4, 11, 0}},
      {{46, 6, 12, 0}, {46, 0, 11, 0}},
      {{46, 6, 9, 0}, {46, 0, 9, 0}},
      {{27, 2, 0, 0}, {27, 2, 0, 0}},       // the offense's table only
  };
  for (const Case& c : second) {
    SCOPED_TRACE(testing::Message() << int(c.in[0]) << " " << int(c.in[1]) << " " << int(c.in[2]));
    EXPECT_EQ(LINEUP_mirrorcommand2(cmd(c.in)), cmd(c.out));
  }
}

// One play on both forms: the same queues, with the fake and the hand-off.
TEST_F(Lineup, PackedAndFourByteScriptsFillTheSameQueues) {
  const Slots slots = {{{11, 4, 0, 0}, {55, 0, 0, 0}}, {{4, 9, 0, 0}}, {{10, 50, 60, 70}, {15, 0, 0, 0}}};
  for (bool packed : {true, false}) {
    SCOPED_TRACE(packed ? "packed" : "4-byte");
    playflags = 0;
    const auto bytes = play(slots, 0x0000, packed);
    LINEUP_assignplay(0, bytes);
    EXPECT_EQ(queue(P(0, 0)), (std::vector<AiCommand>{{11, 4, 0, 0}, {55, 0, 0, 0}}));
    EXPECT_EQ(queue(P(0, 1)), (std::vector<AiCommand>{{54, 1, 9, 0}}));
    const std::uint8_t a2 = packed && AI_argcounts[10] < 2 ? 0 : 60;
    EXPECT_EQ(queue(P(0, 2))[0].arg2, a2);
    EXPECT_EQ(queue(P(0, 2))[1].id, 15);
    EXPECT_EQ(playflags & (PF_RUNPLAY | PF_SCRIPTEDRUNNER), PF_RUNPLAY | PF_SCRIPTEDRUNNER);
    EXPECT_EQ(lineup.notedvalue, 9);  // slot 1's fake, noted after slot 0's hand-off
    EXPECT_EQ(P(0, 0)->model->flags & DF_COLLIDES, DF_COLLIDES);
  }
}

TEST_F(Lineup, ARefusedScriptLeavesTheQueueEmpty) {
  // Eleven commands in a 4-byte slot: more than a queue holds.
  const auto bytes = play({{}, std::vector<Cmd>(11, Cmd{55, 0, 0, 0})}, 0, false);
  LINEUP_assignplay(0, bytes);
  EXPECT_TRUE(queue(P(0, 1)).empty());
  EXPECT_EQ(queue(P(0, 2)).size(), 1u);
  EXPECT_TRUE(said("REFUSED THE SCRIPT OF TEAM 0 SLOT 1"));
  // A packed play cut short gives nobody commands.
  auto cut = play({}, 0, true);
  cut.resize(cut.size() - 1);
  LINEUP_assignplay(0, cut);
  EXPECT_TRUE(queue(P(0, 10)).empty());
  EXPECT_TRUE(queue(P(0, 0)).empty());
}

TEST_F(Lineup, AFlippedPassPlayMirrorsAndSwapsTheOffense) {
  const Slots slots = {{{14, 0, 0, 0}},       {{27, 2, 8, 0}},     {{10, 1, 30, 2}}, {{10, 3, 20, 4}},
                       {{27, 1, 0, 0}},       {{55, 0, 0, 0}},     {{16, 6, 10, 0}}, {{16, 7, 10, 0}},
                       {{55, 0, 0, 0}},       {{47, 9, 0, 0}},     {{47, 1, 2, 3}}};
  // The 4-byte form: behaviour 27 keeps no arguments in the packed one.
  const auto bytes = play(slots, 0x2000, false);
  offensebook(0, {});
  defensebook(0);
  struct Case {
    const char* what;
    bool flipped;
  };
  for (const Case c : {Case{"straight", false}, Case{"flipped", true}}) {
    SCOPED_TRACE(c.what);
    offenseplayword = c.flipped ? 0x2000 : 0;
    AI_setplaydata(0, bytes);
    LINEUP_snapsetup();
    EXPECT_EQ(playai.flipped, c.flipped ? 1 : 0);
    EXPECT_TRUE(playflags & PF_PASSPLAY);
    LINEUP_assignplay(0, AI_playdata(0));
    const auto mirror = [&](int slot) {
      AiCommand a = cmd(slots[static_cast<std::size_t>(slot)][0]);
      return c.flipped ? LINEUP_mirrorcommand(a) : a;
    };
    EXPECT_EQ(queue(P(0, 1))[0], c.flipped ? (AiCommand{27, 5, 10, 7}) : (AiCommand{27, 2, 8, 0}));
    // The first two receivers (slots 2 and 3), 10 and 6, 9 and 7 exchanged.
    const int from[11] = {0, 1, 3, 2, 4, 5, 10, 9, 8, 7, 6};
    for (int s = 0; s < 11; s++) {
      SCOPED_TRACE(s);
      const int src = c.flipped ? from[s] : s;
      EXPECT_EQ(queue(P(0, s)).at(0), mirror(src));
    }
  }
}

TEST_F(Lineup, TheDefenseIsMirroredByItsFrontOnlyWhenFlipped) {
  const auto offense = play({}, 0x2000, true);
  offensebook(0, {offense});
  struct Case {
    const char* what;
    std::uint8_t kind;
    bool flipped;
    std::vector<std::pair<int, int>> moved;  // {slot, slot whose script it gets}, mirrored
  };
  const Case cases[] = {
      {"kind 1", 1, true, {{6, 5}, {5, 6}, {3, 2}, {2, 3}, {7, 4}, {4, 7}, {0, 0}, {8, 10}, {10, 8}, {9, 1}, {1, 9}}},
      {"kind 2", 2, true, {{6, 5}, {5, 6}, {3, 2}, {2, 3}, {0, 1}, {1, 0}, {7, 4}, {4, 7}, {8, 10}, {10, 8}, {9, 9}}},
      {"kind 3", 3, true, {}},
      {"not flipped", 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    defensebook(c.kind);
    Slots d;
    for (int s = 0; s < 11; s++) d.push_back({{44, static_cast<std::uint8_t>(s % 7), static_cast<std::uint8_t>(s), 0}});
    const auto defense = play(d, 0, true);
    offenseplayword = c.flipped ? 0x2000 : 0;
    AI_setplaydata(0, PBOOK_play(0, 0));
    AI_setplaydata(1, defense);
    LINEUP_snapsetup();
    LINEUP_assignplay(1, defense);
    for (int s = 0; s < 11; s++) {
      SCOPED_TRACE(s);
      AiCommand want = cmd(d[static_cast<std::size_t>(s)][0]);
      for (const auto& [slot, src] : c.moved)
        if (slot == s) want = LINEUP_mirrorcommand2(cmd(d[static_cast<std::size_t>(src)][0]));
      const auto q = queue(P(1, s));
      ASSERT_EQ(q.size(), 2u);
      EXPECT_EQ(q[0], (AiCommand{CMD_WAIT, 1, 0, 0}));  // the defense's start delay
      EXPECT_EQ(q[1], want);
    }
  }
}

TEST_F(Lineup, ReceiverValuesComeFromTheBooksFirstPassPlay) {
  const auto run0 = play({}, 0x0000, true, {0, 0, 0, 0, 0});
  const auto run1 = play({}, 0x0001, true, {0, 0, 0, 0, 0});
  const auto pass1 = play({}, 0x2001, true, {0x12, 0x34, 0x56, 0x78, 0x9A});
  const auto pass0 = play({}, 0x2000, true, {0xF4, 0xF9, 0xA1, 0xB2, 0xC3});
  const auto kick0 = play({}, 0x6000, true, {0x11, 0x11, 0x11, 0x11, 0x11});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> called;
    std::int16_t down;
    std::uint16_t count;
    std::array<std::uint8_t, 5> H, L;
    bool passflag;
  };
  const Case cases[] = {
      {"a pass play: its own", pass0, 1, 5, {15, 15, 10, 11, 12}, {4, 9, 1, 2, 3}, true},
      {"a run: the formation's first pass play", run0, 2, 5, {15, 15, 10, 11, 12}, {4, 9, 1, 2, 3}, false},
      {"no pass play of formation 1: the book's first", run1, 3, 5, {1, 3, 5, 7, 9}, {2, 4, 6, 8, 10}, false},
      {"a kick from scrimmage: none", kick0, 4, 0, {}, {}, false},
      {"a kick-off: none", run0, -1, 0, {}, {}, false},
  };
  // The book: pass1 first, so that "first" means first of the book.
  offensebook(0, {pass1, run0, pass0, run1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    down = c.down;
    offenseplayword = 0;
    receiverlist.count = 9;
    AI_setplaydata(0, c.called);
    LINEUP_snapsetup();
    EXPECT_EQ(receiverlist.count, c.count);
    if (c.count == 5) {
      for (int k = 0; k < 5; k++) {
        EXPECT_EQ(receiverlist.priority[static_cast<std::size_t>(k)], c.H[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(receiverlist.slot[static_cast<std::size_t>(k)], c.L[static_cast<std::size_t>(k)]) << k;
      }
    }
    EXPECT_EQ((playflags & PF_PASSPLAY) != 0, c.passflag);
  }
}

// A directed play's byte 4 is the hole the run is called through, 9 less
// it when the play is flipped; other plays leave the hole alone.
TEST_F(Lineup, ARunSetsItsHoleAtTheSnap) {
  const std::uint8_t saved = holenumber;
  struct Case {
    const char* what;
    std::uint16_t word;
    std::int32_t playword;
    std::uint8_t byte4, before, hole;
  };
  const Case cases[] = {
      {"a run through hole 7", 0x4000, 0, 7, 4, 7},
      {"the same run flipped", 0x4000, 0x2000, 7, 4, 2},
      {"an outside run to the left", 0x4000, 0, 1, 5, 1},
      {"a pass keeps the hole", 0x2000, 0, 0x31, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = play({}, c.word, true, {c.byte4, 0, 0, 0, 0});
    offensebook(0, {p});
    offenseplayword = c.playword;
    holenumber = c.before;
    AI_setplaydata(0, p);
    LINEUP_snapsetup();
    EXPECT_EQ(holenumber, c.hole);
  }
  holenumber = saved;
}

TEST_F(Lineup, AFlippedPlaySwapsTheReceiverValuesByTheCalledKind) {
  // The coach's called kind is 0 outside a coached play: the first rule.
  const auto pass0 = play({}, 0x2000, true, {0x10, 0x21, 0x32, 0x43, 0x54});
  offensebook(0, {pass0});
  offenseplayword = 0x2000;
  AI_setplaydata(0, PBOOK_play(0, 0));
  LINEUP_snapsetup();
  EXPECT_EQ(std::vector<int>(receiverlist.slot.begin(), receiverlist.slot.end()), (std::vector<int>{0, 1, 2, 4, 3}));
  EXPECT_EQ(std::vector<int>(receiverlist.priority.begin(), receiverlist.priority.end()), (std::vector<int>{3, 2, 1, 5, 4}));
  // A formation never flipped keeps them, and the offense's play too.
  offensebook(FORMATION_NOFLIP, {pass0});
  AI_setplaydata(0, PBOOK_play(0, 0));
  LINEUP_snapsetup();
  EXPECT_EQ(std::vector<int>(receiverlist.slot.begin(), receiverlist.slot.end()), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(playai.flipped, 0);
}

TEST_F(Lineup, StartDelaysAtAKickOffAndFromScrimmage) {
  const auto bytes = play({}, 0, true);
  // Defenders at a kick-off: ((6 - p) x (d + 2)) / 2 + 2d up to 5, ((p - 5) x
  // (d + 2)) / 2 + 2d above, d the defense's team index.
  struct Case {
    int defense;
    std::array<int, 11> ticks;  // -1: no delay
  };
  const Case cases[] = {
      {1, {-1, 9, 8, 6, 5, 3, 3, 5, 6, 8, 9}},
      {0, {-1, 5, 4, 3, 2, 1, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defense);
    defenseteam = static_cast<std::uint16_t>(c.defense);
    offenseteam = static_cast<std::uint16_t>(1 - c.defense);
    down = -1;
    LINEUP_assignplay(offenseteam, bytes);
    LINEUP_assignplay(defenseteam, bytes);
    for (int s = 0; s < 11; s++) {
      SCOPED_TRACE(s);
      EXPECT_EQ(P(offenseteam, s)->queue[0], (AiCommand{CMD_WAIT, 6, 0, 0}));
      const AiCommand head = P(defenseteam, s)->queue[0];
      if (c.ticks[static_cast<std::size_t>(s)] < 0) EXPECT_EQ(head.id, 55);
      else EXPECT_EQ(head, (AiCommand{CMD_WAIT, static_cast<std::uint8_t>(c.ticks[static_cast<std::size_t>(s)]), 0, 0}));
    }
  }
  // From scrimmage only the defense waits; a player out of play keeps his
  // queue and gets no delay.
  offenseteam = 0;
  defenseteam = 1;
  down = 2;
  const AiCommand kept{CMD_NOTHING, 0, 0, 0};
  AI_clearcommands(P(1, 4));
  AI_appendcommand(P(1, 4), &kept);
  P(1, 4)->flags |= PL_INACTIVE;
  LINEUP_assignplay(0, bytes);
  LINEUP_assignplay(1, bytes);
  EXPECT_EQ(queue(P(0, 3)), (std::vector<AiCommand>{{55, 0, 0, 0}}));
  EXPECT_EQ(queue(P(1, 3)), (std::vector<AiCommand>{{CMD_WAIT, 1, 0, 0}, {55, 0, 0, 0}}));
  EXPECT_EQ(queue(P(1, 4)), (std::vector<AiCommand>{kept, {55, 0, 0, 0}}));
}

TEST_F(Lineup, TheNoAssignmentFlagOnlyClearsTheOffense) {
  const auto bytes = play({}, 0, true);
  lineup.noassign = 1;
  LINEUP_assignplay(0, bytes);
  LINEUP_assignplay(1, bytes);
  EXPECT_TRUE(queue(P(0, 5)).empty());
  EXPECT_EQ(queue(P(1, 5)).size(), 2u);
}

TEST_F(Lineup, PlacingATeamWalksToItsSpotsAndStances) {
  // Formation data: slot 0 at (-3, -5) in stance 2 with lean -1; slot 1 at
  // (2047, 4) in stance 7 with lean 3; slot 2 with stance index 9 refused.
  auto f = pbookfix::formation(0, 1, 0, 21, receiverpairs());
  const auto word = [&](int slot, std::uint32_t w) {
    for (int i = 0; i < 4; i++) f[static_cast<std::size_t>(28 + 4 * slot + i)] = static_cast<std::uint8_t>(w >> (8 * i));
  };
  word(0, 0xFFD + (0xFFBu << 12) + (2u << 24) + (7u << 29));
  word(1, 0x7FF + (4u << 12) + (7u << 24) + (3u << 29));
  word(2, 9u << 24);
  pbookfix::install(0, std::vector<std::array<std::uint8_t, 132>>{f});
  ROSTER_setplaydata(0, 0, 0);
  ASSERT_NE(matchteams[0].formationdata, nullptr);
  lineup.controlledreceiver = 3;
  motionfirststep = 0;
  LINEUP_placeteam(1);
  EXPECT_EQ(motionfirststep, 0) << "placing the defense leaves the first-step mark";
  LINEUP_placeteam(0);
  EXPECT_EQ(lineup.controlledreceiver, -1);
  EXPECT_EQ(lineup.receiverready, 1);
  EXPECT_EQ(motionfirststep, 1) << "placing the offense sets the first-step mark";
  const auto q0 = queue(P(0, 0));
  ASSERT_EQ(q0.size(), 3u);
  EXPECT_EQ(q0[0], (AiCommand{CMD_WAIT, 6, 0, 0}));
  EXPECT_EQ(q0[2], (AiCommand{CMD_SETANIM, 0, 0, 0xF0}));
  std::int32_t x = 0, y = 0;
  AI_targetspot(P(0, 0), &x, &y);
  EXPECT_EQ(x, -UNITS(3));
  EXPECT_EQ(y, UNITS(95));
  EXPECT_EQ(queue(P(0, 1)).back(), (AiCommand{CMD_SETANIM, 0, 45, 48}));
  AI_targetspot(P(0, 1), &x, &y);
  EXPECT_EQ(x, UNITS(2047));
  EXPECT_EQ(queue(P(0, 2)).size(), 1u);  // the spot, no stance
  EXPECT_TRUE(said("STANCE 9 OF TEAM 0 SLOT 2 REFUSED"));
}

TEST_F(Lineup, Message44RoundTripsAndHostileOnesChangeNothing) {
  receiverlist.count = 5;
  for (int k = 0; k < 5; k++) {
    receiverlist.slot[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k + 1);
    receiverlist.priority[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(15 - k);
  }
  std::uint8_t m[LINEUP_MESSAGEBYTES];
  LINEUP_message(m);
  const std::vector<std::uint8_t> want = {44, 1, 2, 3, 4, 5, 0, 15, 14, 13, 12, 11, 0, 5, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(m, m + LINEUP_MESSAGEBYTES), want);
  const LineupState sent = lineup;
  const ReceiverList sentlist = receiverlist;

  // The host sends it from the snap set-up.
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  offensebook(0, {play({}, 0x2000, true, {0x15, 0x24, 0x33, 0x42, 0x51})});
  AI_setplaydata(0, PBOOK_play(0, 0));
  offenseplayword = 0;
  LINEUP_snapsetup();
  const auto b = netfake::broadcasts();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].bytes, (std::vector<std::uint8_t>{44, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 0, 5, 0}));
  EXPECT_FALSE(LINEUP_receivevalues(b[0].bytes.data(), LINEUP_MESSAGEBYTES));  // not to itself

  ASSERT_NE(netfake::pretendgame(0x2, true), nullptr);
  LINEUP_reset();
  EXPECT_TRUE(LINEUP_receivevalues(want.data(), LINEUP_MESSAGEBYTES));
  EXPECT_EQ(lineup, sent);
  EXPECT_EQ(receiverlist, sentlist);
  EXPECT_EQ(eligiblereceivers.count, 5) << "every receiver of the message has a priority";
  struct Bad {
    const char* what;
    std::vector<std::uint8_t> m;
  };
  const Bad bad[] = {
      {"short", {44, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 5}},
      {"long", {44, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 5, 0, 0}},
      {"count 4", {44, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 4, 0}},
      {"count 0x105", {44, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 5, 1}},
      {"L not a nibble", {44, 16, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 5, 0}},
      {"H not a nibble", {44, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 255, 0, 5, 0}},
      {"another type", {45, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 5, 0}},
  };
  for (const Bad& x : bad) {
    SCOPED_TRACE(x.what);
    EXPECT_FALSE(LINEUP_receivevalues(x.m.data(), static_cast<std::uint32_t>(x.m.size())));
    EXPECT_EQ(lineup, sent);
    EXPECT_EQ(receiverlist, sentlist);
  }
  const std::vector<std::uint8_t> none = {44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(LINEUP_receivevalues(none.data(), LINEUP_MESSAGEBYTES));
  EXPECT_EQ(receiverlist.count, 0);
  EXPECT_EQ(eligiblereceivers.count, 0);
}

TEST_F(Lineup, TheSnapSetsTheReceiverListTheHumansAndTheQuarterbackRead) {
  // A pass play whose receivers are slots 1 (class 3), 2 (class 1) and 4
  // (class 0: no route on this play); a human had chosen a receiver in the
  // play before.
  offensebook(0, {play({}, 0x2000, true, {0x31, 0x12, 0x04, 0, 0})});
  AI_setplaydata(0, PBOOK_play(0, 0));
  offenseplayword = 0;
  passtarget = 0x80000000u;
  LINEUP_snapsetup();
  EXPECT_EQ(receiverlist.count, 5);
  EXPECT_EQ(receiverlist.slot, (std::array<std::uint8_t, 5>{1, 2, 4, 0, 0}));
  EXPECT_EQ(receiverlist.priority, (std::array<std::uint8_t, 5>{3, 1, 0, 0, 0}));
  EXPECT_EQ(eligiblereceivers.count, 2);
  EXPECT_EQ(eligiblereceivers.slots[0], 1);
  EXPECT_EQ(eligiblereceivers.slots[1], 2);
  EXPECT_EQ(passtarget, 0u) << "a new play: no receiver chosen yet";
}

}  // namespace

namespace {

TEST_F(Lineup, TheScriptQueriesScanTheSidesElevenScripts) {
  // The offense hands off in slot 0 and spikes in slot 4; the defense's
  // kicker (slot 9) place-kicks.
  const auto offense = play({{{CMD_HANDOFF, 3, 0, 0}}, {}, {}, {}, {{CMD_CLOCKPLAY, 2, 0, 0}}}, 0, false);
  const auto defense = play({{}, {}, {}, {}, {}, {}, {}, {}, {}, {{CMD_PLACEKICK, 0, 0, 0}}}, 0, true);
  AI_setplaydata(0, offense);
  AI_setplaydata(1, defense);
  struct Case {
    int team, id;
    int held;
  } cases[] = {
      {0, CMD_HANDOFF, 1}, {0, CMD_CLOCKPLAY, 1}, {0, CMD_PLACEKICK, 0}, {1, CMD_PLACEKICK, 1},
      {1, CMD_HANDOFF, 0}, {2, CMD_HANDOFF, 0},   {-1, CMD_HANDOFF, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ROSTER_teamhascommand(c.team, c.id), c.held) << c.team << " " << c.id;
  EXPECT_EQ(ROSTER_playhaskind2(), 1);
  EXPECT_EQ(ROSTER_playhaskind0(), 0);
  // The spike is the offense's question: with the teams' roles swapped the
  // defense's scripts are asked and hold none.
  offenseteam = 1;
  EXPECT_EQ(ROSTER_playhaskind2(), 0);
  offenseteam = 0;
  // A network client asks nothing of its scripts: the host's messages carry
  // what depends on them.
  ASSERT_NE(netfake::pretendgame(0x2, true), nullptr);
  EXPECT_EQ(ROSTER_teamhascommand(0, CMD_HANDOFF), 0);
  netfake::endgame();
  EXPECT_EQ(ROSTER_teamhascommand(0, CMD_HANDOFF), 1);
}

TEST_F(Lineup, TheSpotWordComesFromTheTeamsFormationData) {
  // Slot 3 at x -20, y 48 with stance 2; slot 10 at x 5, y -7.
  std::array<std::uint8_t, 44> data{};
  const auto put = [&](int slot, std::uint32_t w) {
    for (int i = 0; i < 4; i++) data[static_cast<std::size_t>(4 * slot + i)] = static_cast<std::uint8_t>(w >> (8 * i));
  };
  put(3, (0xFECu) | (48u << 12) | (2u << 24));
  put(10, 5u | (0xFF9u << 12));
  EXPECT_EQ(LINEUP_spotword(1, 3), 0u) << "no formation data yet";
  matchteams[1].formationdata = data.data();
  EXPECT_EQ(LINEUP_spotword(1, 3), 0x02030FECu);
  EXPECT_EQ(LINEUP_spotword(1, 10), 0x00FF9005u);
  EXPECT_EQ(LINEUP_spotword(1, 11), 0u);
  EXPECT_EQ(LINEUP_spotword(1, -1), 0u);
  EXPECT_EQ(LINEUP_spotword(2, 3), 0u);
  EXPECT_EQ(LINEUP_spotword(0, 3), 0u) << "the other team has none";
}

}  // namespace
