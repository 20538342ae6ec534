// The spot behaviours: waiting, going to a spot of the command or of the
// line-up, a set animation, and one leg of a run that may break off.
#include "sim/spots.h"

#include "sim/fieldgeom.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "tests/sim/sim_fixture.h"

namespace {

class Spots : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    setup();
  }
  void setup() {
    p = P(1, 6);
    SimWorld::place(p, 0, 200);
    frameticks = 1;
  }
  // A new field on the bank the test has changed.
  void restart() {
    ASSERT_TRUE(world.start());
    SYS_seedrandom(12345);
    setup();
  }
  void give(AiCommand c) { AI_setcommand(p, &c); }
  // Runs his update until the command is gone (at most n frames).
  int frames(int n) {
    const std::uint8_t id = AI_running(p);
    int f = 0;
    while (f < n && AI_running(p) == id) {
      PLYR_update(p->model);
      f++;
    }
    return f;
  }
  FieldPlayer* p = nullptr;
};

TEST_F(Spots, WaitingCountsTicksByFour) {
  give({CMD_WAIT, 0});
  EXPECT_EQ(frames(10), 1) << "0 less a tick is already below 0";
  give({CMD_WAIT, 2});
  frameticks = 3;
  EXPECT_EQ(frames(10), 3) << "8 ticks: 5, 2, -1";
  // The kicker waits out of play while the wind display is up.
  playai.kicker = p;
  playflags |= PF_WINDSHOWN;
  give({CMD_WAIT, 1});
  EXPECT_TRUE(p->flags & PL_INACTIVE);
  frames(10);
  EXPECT_FALSE(p->flags & PL_INACTIVE);
}

TEST_F(Spots, ASpotOfTheCommand) {
  struct Case {
    const char* what;
    AiCommand c;
    std::int32_t x, y;
  };
  const Case cases[] = {
      {"arg3 0xFF is 4 units left of the middle", {CMD_GOTOSPOT, 0, 100, 0xFF}, UNITS(-4), UNITS(100)},
      {"y 0x0400 is kept inside the end lines", {CMD_GOTOSPOT, 0x04, 0x00, 10}, UNITS(40), UNITS(944)},
      {"a negative y", {CMD_GOTOSPOT, 0xFF, 0x38, 0}, 0, UNITS(-200)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    give(k.c);
    EXPECT_EQ(p->scratch[0], k.x);
    EXPECT_EQ(p->scratch[1], k.y);
    EXPECT_FALSE(p->model->flags & DF_COLLIDES) << "walks through others";
  }
  // Replacing it gives him his collisions back.
  give({CMD_IDLE});
  EXPECT_TRUE(p->model->flags & DF_COLLIDES);
}

TEST_F(Spots, GoingToASpotArrivesExactly) {
  give({CMD_GOTOSPOT, 0, 120, 5});  // (20, 120)
  const int n = frames(400);
  EXPECT_LT(n, 400);
  EXPECT_EQ(p->model->x, UNITS(20));
  EXPECT_EQ(p->model->y, UNITS(120));
  EXPECT_EQ(OBJ_motion(p->model).vx, 0);
  EXPECT_TRUE(p->model->flags & DF_COLLIDES);
  // Past the spot (the heading to it turned round) he is put back on it.
  SimWorld::place(p, 0, 200);
  give({CMD_GOTOSPOT, 0, 150, 0});
  p->model->y = UNITS(140);  // suddenly beyond it
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_IDLE);
  EXPECT_EQ(p->model->y, UNITS(150));
}

TEST_F(Spots, TheLineUpsSpotAtThePaceOfTheDistance) {
  AiCommand c;
  ASSERT_EQ(AI_settargetspot(p, &c, 0, UNITS(200 - 208)), 1);  // 13 yards down the field
  EXPECT_EQ(c.id, CMD_GOTOTARGET);
  AI_assignmode() = 0;
  AI_setcommand(p, &c);
  PLYR_setfacing(p, 2048);  // facing the way he walks
  // 13 yards: pace 2, full speed, no walk animation.
  PLYR_update(p->model);
  EXPECT_EQ(PLYR_requestedanim(), 47);
  // Within 12 yards: pace 1, the jog (28).
  SimWorld::place(p, 0, -8 + 180);
  PLYR_update(p->model);
  EXPECT_EQ(PLYR_requestedanim(), 28);
  // Within 7 yards: pace 0, the walk (60).
  SimWorld::place(p, 0, -8 + 100);
  PLYR_update(p->model);
  EXPECT_EQ(PLYR_requestedanim(), 60);
  // Pace 0 arrives within 4 units; at the line a defender walks at pace 1.
  SimWorld::place(p, 0, -8 + 5);
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_GOTOTARGET);
  playflags |= PF_ATLINE;
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_IDLE) << "pace 1 arrives within 8";
  EXPECT_EQ(p->model->y, UNITS(-8));
}

TEST_F(Spots, AShortSpotBehindIsBackPedalledInto) {
  AiCommand c;
  AI_settargetspot(p, &c, 0, UNITS(180));
  AI_setcommand(p, &c);
  PLYR_setfacing(p, 0);
  PLYR_update(p->model);
  EXPECT_LT(OBJ_motion(p->model).vy, 0);
  EXPECT_EQ(PLYR_getfacing(p), 0) << "keeps facing the attack";
}

TEST_F(Spots, BetweenPlaysAReadyTeamStopsWalking) {
  AiCommand c;
  AI_settargetspot(p, &c, 0, UNITS(0));
  AI_setcommand(p, &c);
  playover = 210;
  teamlinestate[1] = 1;
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_GOTOTARGET) << "a defender not yet beyond the line walks on";
  p->flags |= PL_BEYOND;
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_IDLE);
}

// A walk restarted on its way (the restart a steered player's release or a
// turned field runs) keeps the heading its overshoot test compares with.
// Restarted at every step, a walker who swung past his spot used to take
// that heading afresh each time, so the test never saw him go round and he
// circled the spot for good.
TEST_F(Spots, ARestartedWalkStillEndsOnItsSpot) {
  struct Row {
    const char* what;
    AiCommand c;
    std::int32_t vx, vy;  // his motion as the walk starts
  };
  const Row rows[] = {
      {"a spot of the command, swinging across", {CMD_GOTOSPOT, 0, 210, 5}, 60000, 0},
      {"a spot of the command, running past", {CMD_GOTOSPOT, 0, 210, 5}, 0, 60000},
      {"the line-up's spot, swinging across", {CMD_GOTOTARGET, 0, 0, 0}, 60000, 0},
      {"the line-up's spot, running past", {CMD_GOTOTARGET, 0, 0, 0}, -30000, 60000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SimWorld::place(p, 0, 200);
    AI_clearcommands(p);
    AI_assignmode() = 0;
    AiCommand c = r.c;
    if (c.id == CMD_GOTOTARGET) AI_settargetspot(p, &c, UNITS(20), UNITS(210));
    give(c);
    OBJ_motion(p->model).vx = r.vx;
    OBJ_motion(p->model).vy = r.vy;
    int f = 0;
    for (; f < 600 && AI_running(p) == r.c.id; f++) {
      PLYR_update(p->model);
      if (AI_running(p) == r.c.id) p->slots.restart(p);
    }
    EXPECT_LT(f, 600) << "he circles his spot";
    EXPECT_EQ(p->model->x, UNITS(20));
    EXPECT_EQ(p->model->y, UNITS(210));
  }
  // Put elsewhere under the walk (the field turned), he starts it afresh
  // from where he stands, and walks on.
  SimWorld::place(p, 0, 100);
  AiCommand c;
  AI_settargetspot(p, &c, UNITS(0), UNITS(200));
  give(c);
  PLYR_update(p->model);
  SimWorld::place(p, 0, -100);
  PLYR_setfacing(p, 2048);
  p->slots.restart(p);
  EXPECT_EQ(p->scratch[3], UNITS(-100)) << "the walk starts where he stands";
  EXPECT_EQ(p->scratch[4], FIX_headingto(0, UNITS(-100), 0, UNITS(200)));
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_GOTOTARGET) << "still walking, not put on his spot";
  EXPECT_LT(p->model->y, UNITS(0));
}

TEST_F(Spots, ASetAnimation) {
  world.script({60, 4, {MKANIM_NOMARK, MKANIM_NOMARK, MKANIM_NOMARK, MKANIM_NOMARK, MKANIM_NOMARK}, false});
  restart();
  playflags = PF_LIVE;
  give({CMD_SETANIM, 0, 60, 16});  // facing 512
  EXPECT_EQ(PLYR_getfacing(p), 512);
  EXPECT_EQ(p->animid, 60);
  EXPECT_TRUE(p->model->flags & DF_LOCKED) << "holds the body while the play is live";
  // Not replaceable: a new command waits behind it.
  give({CMD_PURSUE});
  EXPECT_EQ(AI_running(p), CMD_SETANIM);
  ANIM_updatelayer(world.playerlayer, 5);
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_PURSUE);
  EXPECT_FALSE(p->model->flags & DF_LOCKED);
  // A stance he already shows at the line completes at once.
  AI_clearcommands(p);
  playflags = PF_ATLINE;
  PLYR_playanim(p, 1, nullptr);
  ANIM_state(p->model)->word = 1;  // a start clears it
  give({CMD_SETANIM, 0, 1, 255});
  EXPECT_EQ(AI_running(p), CMD_IDLE);
  EXPECT_EQ(ANIM_state(p->model)->word, 1u) << "not started again";
  // Before the snap a started animation completes at the next step.
  playflags = 0;
  give({CMD_SETANIM, 0, 60, 255});
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_IDLE);
}

TEST_F(Spots, ASetAnimationRetriesWhileTheModelIsLocked) {
  p->model->flags |= DF_LOCKED;
  give({CMD_SETANIM, 0, 60, 255});
  EXPECT_EQ(p->scratch[0], 0);
  p->model->flags &= ~DF_LOCKED;
  PLYR_update(p->model);
  EXPECT_EQ(p->scratch[0], 1);
  EXPECT_EQ(p->animid, 60);
}

TEST_F(Spots, ALegRunsItsDistance) {
  scrimmagey = UNITS(-500);
  give({CMD_LEG, 20, 32});  // 80 units toward +x (1024)
  Vector leg;
  VEC_fromangle(1024, &leg, UNITS(80));
  EXPECT_EQ(p->scratch[0], leg.x);
  EXPECT_EQ(p->scratch[1], UNITS(200) + leg.y);
  const int n = frames(400);
  EXPECT_LT(n, 400);
  EXPECT_GT(p->model->x, UNITS(80));
  // A player 2 yards behind the line always breaks off to pursue.
  SimWorld::place(p, 0, -600);
  give({CMD_LEG, 20, 0});
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_PURSUE);
}

TEST_F(Spots, ALegEndsAtTheWhistleAndAfterAHit) {
  scrimmagey = UNITS(-500);
  give({CMD_LEG, 20, 0});
  p->hitflag = 1;
  PLYR_update(p->model);
  EXPECT_EQ(p->queue[1].id, CMD_PURSUE) << "pursuit waits behind the hit";
  AI_clearcommands(p);
  give({CMD_LEG, 20, 0});
  playover = 210;
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_AFTERWHISTLE);
}

TEST_F(Spots, ALegBreaksOffForACarrierInTheQuarterbacksSlot) {
  scrimmagey = UNITS(-500);
  scrimmagex = 0;
  FieldPlayer* qb = P(0, 0);
  ballcarrier = qb;
  SimWorld::place(qb, 70, -520);
  give({CMD_LEG, 20, 0});
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_LEG) << "70 units across: not yet";
  SimWorld::place(qb, 90, -520);
  PLYR_update(p->model);
  EXPECT_EQ(AI_running(p), CMD_PURSUE);
  ballcarrier = nullptr;
}

TEST_F(Spots, AMirroredFieldMirrorsTheLeg) {
  give({CMD_LEG, 20, 32});
  const std::int32_t tx = p->scratch[0], ty = p->scratch[1];
  // A restart for another reason changes nothing.
  AI_restartall(playerlist);
  EXPECT_EQ(p->scratch[0], tx);
  playflags ^= PF_POSSCHANGED;
  AI_restartall(playerlist);
  EXPECT_EQ(p->scratch[0], -tx);
  EXPECT_EQ(p->scratch[1], -ty);
  EXPECT_EQ(p->scratch[2], 0);
  EXPECT_EQ(p->scratch[3], UNITS(-200));
  // Mirrored back.
  playflags ^= PF_POSSCHANGED;
  AI_restartall(playerlist);
  EXPECT_EQ(p->scratch[0], tx);
}

TEST_F(Spots, ALegEscapesABlockerHoldingHimFromTheFront) {
  scrimmagey = UNITS(-500);
  scrimmagex = 0;
  FieldPlayer* b = P(0, 7);
  SimWorld::place(p, 60, 200);
  SimWorld::place(b, 60 + 20, 200 - 10);
  b->blocking = p;
  give({CMD_LEG, 40, 0});
  PLYR_setfacing(p, 2048);  // facing back
  p->freeticks = 30;
  p->awareness = 255;
  int tries = 0;
  while (AI_running(p) == CMD_LEG && tries++ < 50) {
    PLYR_setfacing(p, 2048);
    SimWorld::place(p, 60, 200);
    PLYR_update(p->model);
  }
  EXPECT_EQ(AI_running(p), CMD_EVADE);
  EXPECT_EQ(p->queue[0].arg1, 2048 / 16);
}

}  // namespace
