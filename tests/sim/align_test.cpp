// The defense's alignment before the snap: spots, flip lists, the creep
// and the alignment over a covered receiver.
#include "sim/align.h"

#include <array>

#include "sim/seams/defense_seam.h"
#include "core/seams/playbook_seam.h"
#include "tests/support/playbook_fixture.h"
#include "league/matchteam.h"
#include "render/objmotion.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playscript.h"
#include "sim/vocab.h"
#include "tests/sim/sim_fixture.h"
#include "league/matchteam.h"
#include "league/statstore.h"

namespace {

constexpr int kLine = 100;

class Alignment : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    scrimmagex = 0;
    scrimmagey = UNITS(kLine);
  }
  void TearDown() override {
    PBOOK_free();
    matchteams[1].formationdata = nullptr;
    SimTest::TearDown();
  }
  // A spot word from whole-unit offsets.
  static std::uint32_t spotword(int x, int y) {
    return (static_cast<std::uint32_t>(x) & 0xFFF) | ((static_cast<std::uint32_t>(y) & 0xFFF) << 12);
  }
  // The defense's line-up spot table (its formation data): one slot's spot.
  void lineupspot(int slot, int x, int y) {
    const std::uint32_t w = spotword(x, y);
    for (int i = 0; i < 4; i++) table[static_cast<std::size_t>(4 * slot + i)] = static_cast<std::uint8_t>(w >> (8 * i));
    matchteams[1].formationdata = table.data();
  }
  std::array<std::uint8_t, 44> table{};
  // The defense's formation: a front kind and the slots' spots.
  static void formation(int kind, std::initializer_list<std::pair<int, std::pair<int, int>>> spots) {
    auto e = pbookfix::formation(0, 1, static_cast<std::uint8_t>(kind), 40);
    for (const auto& [slot, xy] : spots) {
      const std::uint32_t w = spotword(xy.first, xy.second);
      for (int i = 0; i < 4; i++) e[static_cast<std::size_t>(28 + 4 * slot + i)] = static_cast<std::uint8_t>(w >> (8 * i));
    }
    pbookfix::install(1, std::vector<std::array<std::uint8_t, 132>>{e});
  }
  // A defender of a position who is about to creep from 5 yards off the
  // line, against an offense that takes 300 ticks a play.
  static FieldPlayer* creeper(int slot, int position) {
    FieldPlayer* d = P(1, slot);
    d->position = static_cast<std::uint8_t>(position);
    SimWorld::place(d, 0, kLine + 80);
    align(slot, {CMD_ALIGN, 2, 0, 0});
    playtimeperteam[0] = 3000;
    statmode = 0;  // ten plays so far: nine runs and a pass
    matchteams[0].stats[0][9] = 9;
    matchteams[0].stats[1][3] = 1;
    return d;
  }
  static FieldPlayer* align(int slot, AiCommand c) {
    FieldPlayer* d = P(1, slot);
    AI_setcommand(d, &c);
    return d;
  }
};

TEST_F(Alignment, ADefenderOnHisSpotInStanceStays) {
  lineupspot(5, 32, 96);
  FieldPlayer* d = P(1, 5);
  SimWorld::place(d, 32, kLine + 96);
  d->animid = 0;
  align(5, {CMD_ALIGN, 1, 255, 0});
  ALIGN_tick(d);
  EXPECT_EQ(d->model->x, UNITS(32));
  EXPECT_EQ(d->model->y, UNITS(kLine + 96));
  EXPECT_EQ(OBJ_motion(d->model).vx, 0);
  EXPECT_EQ(d->animid, 0);
  EXPECT_EQ(AI_running(d), CMD_ALIGN);
  EXPECT_EQ(d->queue[0].arg1, 255) << "arrived: he now holds where he is";
}

// A defender closing on his spot at full speed lands on it when it lies
// within one frame's run, instead of stepping past and turning round it.
TEST_F(Alignment, ADefenderAtFullSpeedArrivesWithinOneFramesRun) {
  lineupspot(5, 32, 96);
  FieldPlayer* d = P(1, 5);
  SimWorld::place(d, 32, kLine + 96 + 5);  // 5 units short of the spot
  d->animid = 47;
  align(5, {CMD_ALIGN, 1, 255, 0});
  OBJ_motion(d->model).vy = -UNITS(6);  // 6 units a tick toward it
  ALIGN_tick(d);
  EXPECT_EQ(d->model->y, UNITS(kLine + 96)) << "on the spot";
  EXPECT_EQ(OBJ_motion(d->model).vy, 0);
  // Out of his stance he takes it first; the alignment behind it has arrived.
  EXPECT_EQ(d->queue[1].id, CMD_ALIGN);
  EXPECT_EQ(d->queue[1].arg1, 255) << "arrived";
}

TEST_F(Alignment, FlipLists) {
  struct Case {
    int kind, slot, spot;
    bool negate;
  } cases[] = {
      {1, 0, 0, true},  {1, 3, 2, true},  {1, 2, 3, true},  {1, 5, 6, true}, {1, 9, 1, true},
      {1, 10, 8, true}, {1, 4, 4, false}, {1, 7, 7, false}, {2, 9, 9, true}, {2, 0, 1, true},
      {2, 1, 0, true},  {2, 8, 10, true}, {2, 4, 4, false}, {3, 5, 6, true}, {3, 2, 2, false},
      {3, 0, 0, true},  {4, 9, 1, true},  {4, 3, 3, false}, {0, 3, 3, false}, {6, 9, 9, false},
  };
  for (const Case& c : cases) {
    bool negate = !c.negate;
    EXPECT_EQ(AI_flipslot(c.slot, c.kind, &negate), c.spot) << "kind " << c.kind << " slot " << c.slot;
    EXPECT_EQ(negate, c.negate) << "kind " << c.kind << " slot " << c.slot;
  }
}

TEST_F(Alignment, AFlippedOffenseSwapsSpotsMirrored) {
  formation(1, {{2, {-40, 64}}, {3, {40, 80}}, {4, {-150, 160}}});
  playai.flipped = 1;
  struct Case {
    int slot;
    int x, y;  // where he belongs
  } cases[] = {
      {3, 40, kLine + 64},    // slot 2's spot, mirrored
      {2, -40, kLine + 80},   // slot 3's spot, mirrored
      {4, -150, kLine + 160}, // his own, not mirrored
  };
  for (const Case& c : cases) {
    FieldPlayer* d = P(1, c.slot);
    SimWorld::place(d, c.x, c.y);
    d->animid = 0;
    align(c.slot, {CMD_ALIGN, 0, 255, 0});
    EXPECT_EQ(AI_alignstep(d), 1) << "slot " << c.slot;
    EXPECT_EQ(d->queue[0].arg1, 255);
    SimWorld::place(d, -c.x, c.y);
    align(c.slot, {CMD_ALIGN, 0, 255, 0});
    EXPECT_EQ(AI_alignstep(d), 0) << "slot " << c.slot << " on the unflipped spot";
  }
}

TEST_F(Alignment, ACreepingDefenderNeverArrives) {
  teamlinestate[0] = 1;
  FieldPlayer* d = creeper(1, 13);
  // The first step prepares the creep: his depth, a delay from the
  // offense's time per play (300), at most 120 for a lineman.
  EXPECT_EQ(AI_alignstep(d), 1);
  EXPECT_EQ(d->queue[0].arg2, 1);
  EXPECT_EQ(d->queue[0].arg3, 5);
  EXPECT_EQ(d->scratch[0], 120);
  // Creeping toward a yard off the line.
  d->queue[0].arg3 = 1;
  EXPECT_EQ(AI_alignstep(d), 0);
  EXPECT_EQ(d->heading, 2048);
  SimWorld::place(d, 0, kLine + 16);
  d->animid = 0;
  EXPECT_EQ(AI_alignstep(d), 0) << "even on his spot";
  // A team-mate nearer the line within 16 units across stops him.
  SimWorld::place(d, 0, kLine + 80);
  SimWorld::place(P(1, 2), 15, kLine + 40);
  d->heading = 77;
  EXPECT_EQ(AI_notinfront(d), 0);
  EXPECT_EQ(AI_alignstep(d), 0);
  EXPECT_EQ(d->heading, 77) << "he did not step";
  SimWorld::place(P(1, 2), 16, kLine + 40);
  EXPECT_EQ(AI_notinfront(d), 1);
}

// The creep keeps the depth he had in whole yards, one at the least: a
// lineman set back a few units past the line must not creep onto it.
TEST_F(Alignment, ACreepKeepsAtLeastAYardOffTheLine) {
  struct Case {
    int depth, yards;
  } cases[] = {{80, 5}, {31, 1}, {16, 1}, {7, 1}, {-6, 1}};
  for (const Case& c : cases) {
    FieldPlayer* d = creeper(1, 13);
    SimWorld::place(d, 0, kLine + c.depth);
    EXPECT_EQ(AI_alignstep(d), 1) << c.depth;
    EXPECT_EQ(d->queue[0].arg3, c.yards) << "from " << c.depth << " units past the line";
  }
}

TEST_F(Alignment, ABacksCreepDelay) {
  FieldPlayer* d = creeper(5, 17);
  AI_alignstep(d);
  EXPECT_GT(d->scratch[0], 180);
  EXPECT_LE(d->scratch[0], 300);
  // A flipped play turns the backs' stunt back into coverage.
  teamlinestate[0] = 1;
  playai.flipped = 1;
  for (int s : {4, 6, 7}) align(s, {CMD_ALIGN, 2, 0, 0});
  EXPECT_EQ(AI_alignstep(d), 0);
  // Every back's queued alignment is coverage again (normal, not bump),
  // with its stunt target forgotten.
  for (int s = 4; s <= 7; s++) {
    EXPECT_EQ(P(1, s)->queue[0].id, CMD_ALIGN) << s;
    EXPECT_EQ(P(1, s)->queue[0].arg1, 1) << s;
    if (s != 5) {
      EXPECT_EQ(P(1, s)->queue[0].arg2, 255) << s;
    }
  }
}

TEST_F(Alignment, BumpCoverageOverReceiverTwo) {
  formation(0, {{5, {-60, 112}}});
  lineupspot(5, -60, 48);
  playai.receivers[1] = 2;
  SimWorld::place(P(0, 2), 150, kLine - 8);
  teamlinestate[0] = 1;
  struct Case {
    std::uint8_t mode;
    int depth;
  } cases[] = {{0, 112}, {255, 48}};  // the playbook's depth, or the line-up table's
  for (const Case& c : cases) {
    FieldPlayer* d = P(1, 5);
    SimWorld::place(d, 0, kLine + c.depth);
    align(5, {CMD_ALIGN, c.mode, 2, 0});
    EXPECT_EQ(AI_alignstep(d), 0);
    EXPECT_EQ(d->heading, 1024) << "straight across to the receiver, mode " << int(c.mode);
    EXPECT_EQ(OBJ_motion(d->model).vy, 0);
    SimWorld::place(d, 150, kLine + c.depth);
    d->animid = 0;
    EXPECT_EQ(AI_alignstep(d), 1) << "over him, mode " << int(c.mode);
  }
  // Before the offense has its play he keeps his x.
  teamlinestate[0] = 0;
  FieldPlayer* d = P(1, 5);
  SimWorld::place(d, 0, kLine + 112);
  align(5, {CMD_ALIGN, 0, 2, 0});
  EXPECT_EQ(AI_alignstep(d), 1);
}

TEST_F(Alignment, HoldingWhereHeIs) {
  FieldPlayer* d = P(1, 6);
  SimWorld::place(d, 0, kLine + 100);
  PLYR_setfacing(d, 0);  // facing away from the offense
  OBJ_motion(d->model).vx = UNITS(1);
  align(6, {CMD_ALIGN, 255, 255, 0});
  EXPECT_EQ(AI_alignstep(d), 1);
  EXPECT_EQ(OBJ_motion(d->model).vx, 0);
  EXPECT_EQ(AI_running(d), CMD_SETANIM) << "turns to the offense first";
  EXPECT_EQ(d->queue[1].id, CMD_ALIGN);
  // A steered defender is in place at once and forgets his modes.
  FieldPlayer* s = P(1, 7);
  align(7, {CMD_ALIGN, 0, 3, 0});
  const AiCommand later{CMD_ALIGN, 1, 255, 0};
  AI_appendcommand(s, &later);
  s->flags |= PL_STEERED;
  EXPECT_EQ(AI_alignstep(s), 1);
  EXPECT_EQ(s->queue[0].arg1, 255);
  EXPECT_EQ(s->queue[0].arg2, 255);
  EXPECT_EQ(s->queue[1].arg1, 255);
}

// A walk to the line that the collision pass cut short leaves a holding
// defender a few units past the line, where he is never marked beyond it
// and the snap would wait for him for ever: on a scrimmage down he steps
// out to a yard off the line, a try's kick included (a try stalled that
// way after a punt return for a touchdown, the holder standing on the spot
// of the block unit's end). Anyone else holds.
TEST_F(Alignment, AHoldingDefenderShortOfTheLineStepsOut) {
  struct Case {
    const char* what;
    int depth;           // past the line
    std::int16_t down;
    std::uint32_t flags;
    bool marked;         // already marked beyond the line
    bool steps;
  } cases[] = {
      {"5 units past the line", 5, 1, 0, false, true},
      {"10 units past the line", 10, 3, 0, false, true},
      {"11 units past: marked next", 11, 1, 0, false, false},
      {"marked before, pushed back", 5, 1, 0, true, false},
      {"on the line", 0, 1, 0, false, false},
      {"a field goal's or punt's set", 5, 4, PF_KICKPLAY, false, false},
      {"a try's kick", 9, 0, PF_KICKPLAY, false, true},
      {"a try's kick, marked before", 9, 0, PF_KICKPLAY, true, false},
      {"a kick-off", 5, -1, 0, false, false},
  };
  for (const Case& c : cases) {
    down = c.down;
    playflags = c.flags;
    FieldPlayer* d = P(1, 2);
    AI_clearcommands(d);
    SimWorld::place(d, -52, kLine + c.depth);
    OBJ_motion(d->model).vx = OBJ_motion(d->model).vy = 0;
    d->flags = static_cast<std::uint8_t>(c.marked ? PL_BEYOND : 0);
    d->heading = 77;
    align(2, {CMD_ALIGN, 255, 255, 0});
    EXPECT_EQ(AI_alignstep(d), c.steps ? 0 : 1) << c.what;
    if (c.steps) {
      EXPECT_EQ(d->heading, 0) << c.what << ": straight out, away from the offense";
      EXPECT_EQ(d->model->x, UNITS(-52)) << c.what;
      EXPECT_EQ(AI_running(d), CMD_ALIGN) << c.what;
    } else {
      EXPECT_EQ(d->heading, 77) << c.what << ": he did not step";
    }
  }
  // Once a yard off the line he holds, and the line marks him.
  down = 1;
  playflags = 0;
  FieldPlayer* d = P(1, 2);
  SimWorld::place(d, -52, kLine + 16);
  d->flags = 0;
  align(2, {CMD_ALIGN, 255, 255, 0});
  EXPECT_EQ(AI_alignstep(d), 1);
  AI_markbeyondline(d);
  EXPECT_TRUE(d->flags & PL_BEYOND);
}

}  // namespace
