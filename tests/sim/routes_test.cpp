#include "sim/routes.h"

#include "core/seams/moves_seam.h"
#include "sim/seams/snap_seam.h"
#include "sim/carrier.h"
#include "sim/playeranim.h"
#include "sim/playscript.h"
#include "tests/sim/play_bytes.h"
#include "tests/sim/sim_fixture.h"

namespace {

struct RouteTest : SimTest {
  std::vector<std::uint8_t> bytes;
  void SetUp() override {
    SimTest::SetUp();
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < 11; slot++) P(team, slot)->slot = static_cast<std::uint8_t>(slot);
    playflags = PF_LIVE;
    offenseteam = 0;
    defenseteam = 1;
  }
  void give(FieldPlayer* p, AiCommand c) { AI_setcommand(p, &c); }
};

TEST_F(RouteTest, LegTargets) {
  struct Case {
    int x, y;
    AiCommand leg;
    int tx, ty;  // whole units (rounded toward zero)
    int heading;
  };
  const Case cases[] = {
      {0, 0, {CMD_ROUTE, 200, 8, 0}, 306, 739, 256},     // 800 units along heading 256
      {200, 0, {CMD_ROUTE, 200, 8, 0}, 404, 739, 256},   // past the sideline: a third of the lateral part back
      {0, 500, {CMD_ROUTE, 125, 0, 0}, 0, 912, 0},       // y capped
      {0, -500, {CMD_ROUTE, 125, 64, 0}, 0, -936, 2048},  // and below
  };
  for (const Case& c : cases) {
    FieldPlayer* p = P(0, 3);
    SimWorld::place(p, c.x, c.y);
    give(p, c.leg);
    EXPECT_NEAR(p->scratch[0] / 65536.0, c.tx, 1.0) << c.x << "," << c.y;
    EXPECT_NEAR(p->scratch[1] / 65536.0, c.ty, 1.0) << c.x << "," << c.y;
    EXPECT_EQ(p->scratch[4], c.heading);
    EXPECT_EQ(p->scratch[2], 0);
  }
}

TEST_F(RouteTest, MirroredLegRestartsThroughTheCentre) {
  FieldPlayer* p = P(0, 3);
  SimWorld::place(p, 10, 20);
  give(p, {CMD_ROUTE, 50, 0, 0});
  const std::int32_t x = p->scratch[0], y = p->scratch[1];
  playflags |= PF_POSSCHANGED;
  AI_restartall(playerlist);
  EXPECT_EQ(p->queue[0].id, CMD_ROUTE);
  EXPECT_EQ(p->scratch[0], -x);
  EXPECT_EQ(p->scratch[1], -y);
  EXPECT_EQ(p->scratch[4], 2048);
  EXPECT_EQ(p->scratch[2], 1);
  // A leg started on a mirrored field heads the other way.
  give(p, {CMD_ROUTE, 50, 0, 0});
  EXPECT_EQ(p->scratch[4], 2048);
}

TEST_F(RouteTest, CarrierTakesTheOptionWhenTheLaneCloses) {
  // One defender on his feet near the carrier, everybody else far off; the
  // open-field map scores the lane from where the defender stands.
  struct Case {
    int dx, dy;
    bool option;
  };
  const Case cases[] = {{0, 80, true}, {0, 96, false}, {-48, 48, true}, {48, 48, true}};
  FieldPlayer* d = P(1, 5);
  d->bodybottom = 8;  // on his feet
  d->freeticks = 0x7000;  // and not engaged
  for (const Case& c : cases) {
    for (int t = 0; t < 2; t++)
      for (int s = 0; s < 11; s++) SimWorld::place(P(t, s), -300 + 50 * s, t == 0 ? -700 : 700);
    FieldPlayer* p = P(0, 2);
    SimWorld::place(p, 0, 0);
    SimWorld::place(d, c.dx, c.dy);
    PLYR_setfacing(p, 0);
    ballcarrier = p;
    AI_clearcommands(p);
    give(p, {CMD_ROUTE, 50, 0, 4});
    p->scratch[5] = -1;
    AiCommand out{};
    AI_laneoption(p, &out);
    EXPECT_EQ(out.id != 0, c.option) << c.dx << " " << c.dy;
    if (c.option) {
      EXPECT_EQ(out, (AiCommand{CMD_HANDOFF, 4, 0, 0}));
    } else {
      EXPECT_EQ(p->scratch[5], (255 - p->awareness) >> 4);  // the leg checks again later
    }
  }
  // Without an option slot he runs free.
  FieldPlayer* p = P(0, 2);
  AI_clearcommands(p);
  give(p, {CMD_ROUTE, 50, 16, 0});
  SimWorld::place(d, 0, 32);
  p->scratch[5] = -1;
  AiCommand out{};
  AI_laneoption(p, &out);
  EXPECT_EQ(out, (AiCommand{CMD_CARRIER, 0, 16, 0}));
  // Slot 0 and a human offense never check.
  playflags |= PF_HUMANOFFENSE;
  AI_clearcommands(p);
  give(p, {CMD_ROUTE, 50, 16, 0});
  p->scratch[5] = -1;
  AI_laneoption(p, &out);
  EXPECT_EQ(out.id, 0);
}

TEST_F(RouteTest, GoToPointStopsAtTheSideline) {
  FieldPlayer* p = P(0, 4);
  SimWorld::place(p, 369, 0);
  OBJ_motion(p->model).vx = UNITS(2);
  give(p, {CMD_GOTOPOINT, 50, 32, 0});
  updatingplayer = p;
  AI_step(p);
  updatingplayer = nullptr;
  EXPECT_NE(p->queue[0].id, CMD_GOTOPOINT);
  EXPECT_EQ(OBJ_motion(p->model).vx, UNITS(1));
  // Short of it he runs.
  SimWorld::place(p, 360, 0);
  give(p, {CMD_GOTOPOINT, 50, 32, 0});
  EXPECT_EQ(p->scratch[3], UNITS(216));
  AI_step(p);
  EXPECT_EQ(p->queue[0].id, CMD_GOTOPOINT);
}

struct MotionTest : RouteTest {
  void script(std::vector<playbytes::Command> motion) {
    playbytes::Script s = {{1, 2}};
    for (auto& c : motion) s.push_back(c);
    bytes = playbytes::play({{}, {}, s});
    AI_setplaydata(0, bytes);
    playflags = 0;
    teamlinestate[0] = 1;
    quicksnap = 1;  // no chance draw of the computer's own start
  }
};

TEST_F(MotionTest, WaypointsFromTheScriptAndTheBackStop) {
  script({{56, 10, 32, 0x1}, {56, 10, 32, 0x4}, {56, 10, 32, 0x8}});
  FieldPlayer* p = P(0, 2);
  SimWorld::place(p, 0, -20);
  AI_clearcommands(p);
  AI_addmotion(p);
  EXPECT_EQ(motionslot, 2);
  EXPECT_EQ(playai.motion, 0);  // he moves toward +x: the byte is cleared at the start
  EXPECT_EQ(p->queue[0], (AiCommand{CMD_MOTION, 3, 0, 2}));
  EXPECT_EQ(motionpending, 0);
  EXPECT_EQ(p->scratch[1], 40 | (0xFFEC << 16));
  EXPECT_EQ(p->scratch[3] & 0xFFFF, 120);
  EXPECT_EQ(p->scratch[6], 46);
  // Stepping back from waypoint 3 to 2: the command of waypoint 2 has bit 2.
  p->scratch[4] = 3;
  p->scratch[5] = 2;
  SimWorld::place(p, 80, -20);
  AI_step(p);
  EXPECT_EQ(p->scratch[4], 2);
  EXPECT_EQ(p->scratch[5], 2);
  EXPECT_EQ(PLYR_getfacing(p), 0);
  // Moving forward from 1 to 2 goes on to 3.
  p->scratch[4] = 1;
  p->scratch[5] = 2;
  AI_step(p);
  EXPECT_EQ(p->scratch[4], 2);
  EXPECT_EQ(p->scratch[5], 3);
  // The snap ends it.
  playflags |= PF_LIVE;
  AI_step(p);
  EXPECT_NE(p->queue[0].id, CMD_MOTION);
}

TEST_F(MotionTest, TheStickStepsBackOnlyWhereTheScriptAllows) {
  // The path runs toward +x; the motion command of waypoint 2 (numbered 1)
  // has flag bit 2: he never steps back past it.
  script({{56, 10, 32, 0x1}, {56, 10, 32, 0x4}, {56, 10, 32, 0x8}});
  FieldPlayer* p = P(0, 2);
  SimWorld::place(p, 0, -20);
  AI_clearcommands(p);
  AI_addmotion(p);
  ASSERT_EQ(p->queue[0].id, CMD_MOTION);
  struct Case {
    int reached, aimed;  // before
    int wantreached, wantaimed;
  };
  // The stick against the path (motion back on a path toward +x).
  const Case cases[] = {{3, 3, 3, 2}, {2, 2, 2, 2}, {1, 2, 1, 2}, {2, 3, 3, 2}};
  for (const Case& c : cases) {
    p->scratch[4] = c.reached;
    p->scratch[5] = c.aimed;
    AI_motionback(p);
    EXPECT_EQ(p->scratch[4], c.wantreached) << c.reached << " " << c.aimed;
    EXPECT_EQ(p->scratch[5], c.wantaimed) << c.reached << " " << c.aimed;
  }
  // Along the path he goes on, and turns round when stepping back.
  p->scratch[4] = 3;
  p->scratch[5] = 2;
  AI_motionforward(p);
  EXPECT_EQ(p->scratch[4], 2);
  EXPECT_EQ(p->scratch[5], 3);
  EXPECT_EQ(flowflags2 & 0x04, 0x04);
}

TEST_F(MotionTest, AFourthMotionCommandIsLeftOut) {
  script({{56, 10, 32, 0x0}, {56, 10, 32, 0x0}, {56, 10, 32, 0x0}, {56, 10, 32, 0x0}});
  FieldPlayer* p = P(0, 2);
  SimWorld::place(p, 0, 0);
  p->scratch[7] = 12345;
  AI_clearcommands(p);
  AI_addmotion(p);
  EXPECT_EQ(p->queue[0].arg1, 3);
  EXPECT_EQ(p->scratch[4], 0);
  EXPECT_EQ(p->scratch[5], 0);
  EXPECT_EQ(p->scratch[7], 12345);
  EXPECT_TRUE(said("motion command 4 of slot 0/2 left out"));
  EXPECT_EQ(motionslot, -1);  // no first-entry flag: no man in motion
}

TEST_F(MotionTest, CpuStartsTheMotionOnceNobodyIsBusy) {
  script({{56, 10, 96, 0x3}});
  FieldPlayer* p = P(0, 2);
  SimWorld::place(p, 0, 0);
  AI_clearcommands(p);
  AI_addmotion(p);
  EXPECT_EQ(p->queue[0].arg2, 1);
  EXPECT_EQ(playai.motion, 1);  // toward -x
  // A team-mate still has a command of his own: the offense is busy.
  P(0, 5)->queue[0].id = CMD_FLINCH + 1;
  AI_step(p);
  EXPECT_EQ(flowflags2 & 0x04, 0);
  P(0, 5)->queue[0].id = 0;
  AI_step(p);
  // The first step back along his path toward -x: the motion step ran.
  EXPECT_EQ(flowflags2 & 0x04, 0x04);
  EXPECT_EQ(p->queue[0].arg2, 0);
}

}  // namespace
