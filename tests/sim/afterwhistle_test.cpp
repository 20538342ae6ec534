// Behaviours 0, 59 and 51 and AI_celebrate.
#include "sim/afterwhistle.h"
#include "sim/flow.h"

#include "match/celeb.h"
#include "render/3d/animcache.h"
#include "render/objmotion.h"
#include "sim/injury.h"
#include "match/closeup.h"
#include "sim/playerupdate.h"
#include "sim/routes.h"
#include "tests/sim/sim_fixture.h"

namespace {

constexpr std::int32_t U(int whole) { return whole * 65536; }
using Calls = std::vector<std::string>;

class AfterWhistle : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    for (int t = 0; t < 2; t++)
      for (int s = 0; s < 11; s++) SimWorld::place(P(t, s), -300 + 50 * s, t == 0 ? -600 : 600);
    p = P(0, 4);
    SimWorld::place(p, 0, 0);
  }
  void step(FieldPlayer* who, int frames) {
    for (int f = 0; f < frames; f++) {
      updatingplayer = who;
      AI_step(who);
      updatingplayer = nullptr;
    }
  }
  FieldPlayer* p = nullptr;
};

TEST_F(AfterWhistle, IdleTurnsIntoTheAfterWhistleOnceThePlayIsOver) {
  AI_clearcommands(p);
  step(p, 1);
  EXPECT_EQ(AI_running(p), CMD_IDLE);
  playover = 1;
  whistle = 25;
  step(p, 1);
  EXPECT_EQ(AI_running(p), CMD_IDLE) << "the countdown is not yet below 20";
  whistle = 19;
  SYS_scriptrandrange({0, 4});
  step(p, 1);
  EXPECT_EQ(AI_running(p), CMD_AFTERWHISTLE);
}

TEST_F(AfterWhistle, TheRandomPickChoosesStayWalkOrJog) {
  huddlex = U(100);  // limited to 44
  huddley = U(-200);
  const struct {
    std::uint32_t pick;
    int mode;
  } cases[] = {{0, 1}, {2, 1}, {3, 2}, {4, 0}};
  for (const auto& c : cases) {
    SYS_scriptrandrange({10, c.pick});
    const AiCommand a{CMD_AFTERWHISTLE, 0, 0, 0};
    AI_clearcommands(p);
    AI_setcommand(p, &a);
    EXPECT_EQ(p->scratch[4], 25);
    EXPECT_EQ(p->scratch[2], c.mode) << c.pick;
    if (c.mode) {
      EXPECT_EQ(p->scratch[0], U(44 + 10));
      EXPECT_EQ(p->scratch[1], U(-200 - 200));
    }
  }
}

TEST_F(AfterWhistle, AStayingPlayerAloneNeverMoves) {
  SYS_scriptrandrange({0, 4});
  const AiCommand a{CMD_AFTERWHISTLE, 0, 0, 0};
  AI_clearcommands(p);
  AI_setcommand(p, &a);
  step(p, 60);
  EXPECT_EQ(p->model->x, 0);
  EXPECT_EQ(p->model->y, 0);
  EXPECT_EQ(AI_running(p), CMD_AFTERWHISTLE) << "never completes by itself";
  // The offense lines up: back to idle.
  playflags = PF_ATLINE;
  step(p, 1);
  EXPECT_EQ(AI_running(p), CMD_IDLE);
}

TEST_F(AfterWhistle, NoHeadingWithinAYardOrWhenHit) {
  const struct {
    int tx, ty, impact;
    bool heading;
  } cases[] = {{0, 15, 0, false}, {0, 16, 0, true}, {10, 10, 0, false}, {0, 100, 5, false}};
  for (const auto& c : cases) {
    p->impact = static_cast<std::int16_t>(c.impact);
    EXPECT_EQ(AI_freeheading(p, U(c.tx), U(c.ty), U(40)) >= 0, c.heading) << c.tx << " " << c.ty << " " << c.impact;
  }
  p->impact = 0;
  // A walker whose target is 0.9 yards away: not run, his animation asked again.
  SYS_scriptrandrange({0, 0});
  huddlex = U(-10);  // his offset is (10, -200)
  huddley = U(200 + 14);
  const AiCommand a{CMD_AFTERWHISTLE, 0, 0, 0};
  AI_clearcommands(p);
  AI_setcommand(p, &a);
  EXPECT_EQ(p->scratch[2], 1);
  OBJ_motion(p->model).vy = U(1);
  p->animid = 47;
  step(p, 20);
  EXPECT_EQ(PLYR_requestedanim(), 47);
}

TEST_F(AfterWhistle, AFullyCrowdedPlayerHalvesHisSpeedEachTimeHeAsks) {
  // Six players packed around him: every sector is taken.
  for (int s = 0; s < 8; s++) {
    Vector v{};
    VEC_fromangle(s * 512, &v, U(10));
    SimWorld::place(P(1, s), v.x >> 16, v.y >> 16);
  }
  OBJ_motion(p->model).vx = U(4);
  EXPECT_EQ(AI_freeheading(p, 0, U(200), U(40)), -1);
  EXPECT_EQ(OBJ_motion(p->model).vx, U(2));
  EXPECT_EQ(AI_freeheading(p, 0, U(200), U(40)), -1);
  EXPECT_EQ(OBJ_motion(p->model).vx, U(1));
  EXPECT_EQ(AI_crowdsectors(p, U(40)), 0xFFFFu);
}

TEST_F(AfterWhistle, ASectorTakenSendsHimToTheFirstFreeNeighbour) {
  SimWorld::place(P(1, 0), 0, 30);  // straight ahead, 30 units: marks sectors 15, 0, 1
  const int h = AI_freeheading(p, 0, U(200), U(40));
  EXPECT_EQ(h, 2 * 256) << "1 and -1 are taken, 2 is the first free one";
}

TEST_F(AfterWhistle, ACelebrationThatCannotLoadIsNotStarted) {
  // Without a bank cache the animation cannot load: no command is given.
  ANIM_shutdown();
  EXPECT_EQ(AI_celebrate(p, 2), 0);
  EXPECT_NE(AI_running(p), CMD_CELEBRATE);
}

TEST_F(AfterWhistle, ACelebrationAsksTheCacheForItsAnimation) {
  // Not in practice, not late in a half with the clock running.
  FE_gamemode = FEMODE_PRACTICE;
  EXPECT_EQ(AI_celebrate(p, 2), 0);
  FE_gamemode = FEMODE_PLAIN;
  playflags = PF_GAMECLOCK;
  period = 4;
  clockseconds = 120;
  EXPECT_EQ(AI_celebrate(p, 2), 0);
  period = 3;
  // Kinds 0-4 are animations 48-52, kinds 5-7 animations 44-46: the cache
  // answers the fixed slot that holds each.
  EXPECT_EQ(AI_celebrate(p, 6), 1);
  EXPECT_NE(ANIM_request(45, 16), static_cast<std::uint32_t>(ANIM_NOFIXEDSLOT));
  EXPECT_EQ(p->queue[0], (AiCommand{CMD_CELEBRATE, 6, 0, 0}));
  EXPECT_TRUE(p->flags & PL_INACTIVE) << "out of play while he celebrates";
  EXPECT_FALSE(p->model->flags & DF_COLLIDES);
}

TEST_F(AfterWhistle, AnInjuredPlayerDoesNotCelebrate) {
  // The injury module's own answer: a player whose roster entry holds an
  // injury of this match.
  ASSERT_GE(INJ_recordslot(0, matchteams[0].seat[4], 1), 0);
  ASSERT_TRUE(INJ_isinjured(p));
  EXPECT_EQ(AI_celebrate(p, 2), 0);
  EXPECT_NE(AI_running(p), CMD_CELEBRATE);
}

TEST_F(AfterWhistle, ACelebrationKeepsATackledCarrierDown) {
  ballcarrier = P(0, 2);
  const AiCommand lie{CMD_LIEDOWN, 0, 0, 0};
  AI_clearcommands(ballcarrier);
  AI_setcommand(ballcarrier, &lie);
  ASSERT_EQ(AI_running(ballcarrier), CMD_LIEDOWN);
  ASSERT_EQ(AI_celebrate(p, 1), 1);
  EXPECT_EQ(ballcarrier->scratch[0], 180) << "his lie countdown";
  ballcarrier = nullptr;
}

TEST_F(AfterWhistle, ACelebrationWithAPartnerPairsTheNearestTeamMate) {
  INJ_startscene(P(0, 9), 1);  // a close-up runs
  // His celebration banks list class 1 as: pair with a team-mate, facing 0.
  SimWorld::place(P(0, 7), 20, 0);
  ASSERT_EQ(AI_celebrate(p, 1), 1);
  step(p, 1);
  EXPECT_EQ(p->scratch[6], 1);
  EXPECT_EQ(AI_running(P(0, 7)), CMD_CELEBRATE);
  EXPECT_EQ(P(0, 7)->queue[0].arg2, 5) << "the partner names him";
  EXPECT_EQ(p->scratch[2], 1024) << "he faces the team-mate";
  // Alone on the field: the command completes at once.
  for (int s = 0; s < 11; s++)
    if (s != 4) P(0, s)->flags |= PL_INACTIVE;
  FieldPlayer* q = P(0, 7);
  AI_clearcommands(q);
  q->flags |= PL_INACTIVE;
  AI_clearcommands(p);
  p->flags &= static_cast<std::uint8_t>(~PL_INACTIVE);
  ASSERT_EQ(AI_celebrate(p, 1), 1);
  step(p, 1);
  EXPECT_NE(AI_running(p), CMD_CELEBRATE);
  EXPECT_TRUE(p->model->flags & DF_COLLIDES);
  EXPECT_TRUE(p->flags & PL_INACTIVE) << "out of play until the next team set-up";
}

}  // namespace
