// The ball: creation, holding, the snap, the flight steps, bounces, the
// posts and the state hooks.
#include "sim/ball.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/buildkind.h"
#include "match/fieldtext.h"

#include "tests/sim/ball_fixture.h"

namespace {

using Calls = std::vector<std::string>;

TEST_F(BallTest, TheBallAsCreated) {
  EXPECT_EQ(ballobject->flags & ~DF_INLIST, 0x71u);
  EXPECT_EQ(bm().gravity, 3328);
  EXPECT_EQ(bm().stopspeed, 2048);
  EXPECT_EQ(bm().mass, 1);
  EXPECT_EQ(ballobject->routine, BALL_update);
  const CollisionShape* s = COLL_shape(ballobject);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, SHAPE_BALL);
  EXPECT_EQ(s->box1.radius, 4);
  EXPECT_EQ(s->box1.bottom, -3);
  EXPECT_EQ(s->box1.top, 3);
}

// The build kind counts both at creation and at each give, so a second ball is created after the
// switch. In the software kind a held ball loses its shown flag and a pass brings it back; 0x999A
// is about 0.6 in 16.16 fixed point.
TEST_F(BallTest, TheSoftwareProgramsBall) {
  const BuildKind saved = buildkind;
  buildkind = BuildKind::Software;
  ASSERT_NE(BALL_create(world.fieldlayer, nullptr), nullptr);
  std::int32_t scale[3];
  MODEL_getscalexyz(ballobject, scale);
  EXPECT_EQ(scale[0], 0x999A);
  BALL_give(P(0, 1));
  EXPECT_FALSE(ballobject->flags & DF_SHOWN);
  BALL_setstate(BS_PASS);
  EXPECT_TRUE(ballobject->flags & DF_SHOWN);
  buildkind = saved;
  BALL_give(P(0, 1));
  EXPECT_TRUE(ballobject->flags & DF_SHOWN);
}

// BALL_give files the state it found in both gainstate and prevballstate before it sets BS_DEAD,
// so a held ball is dead by state while the pass it came from is still known.
TEST_F(BallTest, GivingAndTakingTheBall) {
  FieldPlayer* p = P(0, 3);
  putplayer(p, 30, -200);
  ballstate = BS_PASS;
  BALL_give(p);
  EXPECT_EQ(ballcarrier, p);
  EXPECT_EQ(ballstate, BS_DEAD);
  EXPECT_EQ(gainstate, BS_PASS);
  EXPECT_EQ(prevballstate, BS_PASS);
  EXPECT_EQ(ballobject->x, UNITS(30));
  EXPECT_EQ(p->controller, 0) << "a computer offense keeps its new carrier";
  // In his hand every frame.
  putplayer(p, 50, -150);
  BALL_attachtocarrier();
  EXPECT_EQ(ballobject->x, UNITS(50));
  EXPECT_EQ(ballobject->z, UNITS(24));
  // Thrown: he is the last carrier, the lost-ball spot is his.
  BALL_setstate(BS_PASS);
  EXPECT_EQ(ballcarrier, nullptr);
  EXPECT_EQ(lastcarrier, p);
  EXPECT_EQ(lossy, UNITS(-150));
  EXPECT_EQ(prevballstate, BS_DEAD);
  // Not while a penalty is pending.
  BALL_give(p);
  // He was given the ball at -150 and now stands at -100, so an unchanged lossy shows that the
  // pending penalty held back the update.
  putplayer(p, 50, -100);
  penalty.pending = 1;
  BALL_setstate(BS_LOOSE);
  EXPECT_EQ(lossy, UNITS(-150));
  // An official holds it: no carrier.
  BALL_hold(P(1, 0));
  EXPECT_EQ(ballholder, P(1, 0));
  EXPECT_EQ(ballcarrier, nullptr);
  EXPECT_EQ(ballstate, BS_DEAD);
}

TEST_F(BallTest, ASnapToACloseReceiverIsGivenAtOnce) {
  FieldPlayer* qb = P(0, 0);
  // AI_snapball first moves the ball back 16 units, from -320 to -336. That leaves 24 units to the
  // quarterback at -360, short enough to skip the flight and hand it over in the same call.
  putball(0, -320, 0);
  putplayer(qb, 0, -360);  // 24 units behind the ball once it is moved back
  // The ball lay on the spot through the huddle: none of that is flight.
  ballstate = BS_PLACED;
  for (int t = 0; t < 120; t++) BALL_update(ballobject);
  ASSERT_GT(flighttime, 100);
  AI_snapball(qb);
  EXPECT_EQ(flighttime, 0);
  EXPECT_EQ(ballcarrier, qb);
  EXPECT_EQ(ballstate, BS_DEAD);
  ASSERT_EQ(EVT_count(), 1);
  EXPECT_EQ(EVT_get(0)->kind, EVK_SNAPTAKEN);
  EXPECT_EQ(EVT_get(0)->player, PLYR_ref(qb));
  EXPECT_EQ(EVT_get(0)->y, -360);  // the ball is in his hands
}

TEST_F(BallTest, ALongSnapFlies) {
  FieldPlayer* punter = P(0, 9);
  punter->speed = 0x1A7;
  punter->bodytop = 37;
  putball(0, -320, 0);
  putplayer(punter, 0, -448);  // 112 units behind the moved ball
  AI_snapball(punter);
  EXPECT_EQ(ballcarrier, nullptr);
  EXPECT_EQ(ballstate, BS_SNAP);
  EXPECT_EQ(flightleft, 23);
  EXPECT_EQ(flighttime, 0);
  // Half of gravity times the flight time brings a ball back to the height it left: 3328 * 23 / 2
  // is 38272. The extra 0x8888 a tick adds up to about 12 units over 23 ticks, so the ball comes
  // in higher than it started.
  EXPECT_EQ(bm().vz, 3328 * 23 / 2 + 0x8888);
  EXPECT_EQ(bm().vy, UNITS(-112) / 23);
  EXPECT_EQ(bm().vx, 0);
  EXPECT_EQ(ballobject->z, UNITS(5));
  EXPECT_EQ(balltarget, punter);
  EXPECT_EQ(targetspeed, 0xA7);
  EXPECT_EQ(ballspin[2], 204);
  EXPECT_EQ(spinmode, SPIN_SPIRAL);
  EXPECT_EQ(EVT_count(), 0);
  // It reaches him in its own flight: he takes it.
  playflags = PF_LIVE;
  for (int t = 0; t < 40 && !ballcarrier; t++) BALL_update(ballobject);
  EXPECT_EQ(ballcarrier, punter);
  EXPECT_EQ(securityticks, 10);
}

// The contact routine ball/player, replaced to see each step of the move.
std::vector<std::int32_t> stepx;
// Contacts left until the ball is given. It is decremented before the test, so 3 gives on the
// third contact, while 0 goes straight to -1 and does not fire.
int givecalls = 0;
// The ball may be either argument, so the routine sorts out which is which. It notes the ball's x
// before the give, because a give moves the ball to the player.
int steptouch(DisplayObject* a, DisplayObject* b) {
  DisplayObject* ball = a == ballobject ? a : b;
  DisplayObject* body = a == ballobject ? b : a;
  stepx.push_back(ball->x);
  if (--givecalls == 0) BALL_give(static_cast<FieldPlayer*>(body->owner));
  return 0;
}

TEST_F(BallTest, AFrameMovesInStepsOfTwoTicks) {
  // The handler table has an entry for each order of the pair and outlives the test, so both are
  // replaced here and put back at the end.
  const ContactRoutine saved[2] = {collisionhandlers[0][1], collisionhandlers[1][0]};
  collisionhandlers[0][1] = collisionhandlers[1][0] = steptouch;
  FieldPlayer* p = P(0, 2);
  struct Case {
    int giveat;  // the contact that gives the ball (0 never)
    std::vector<std::int32_t> steps;
  };
  // Fifteen ticks split into seven steps of 2 and a last one of 1. In the second row the third
  // contact gives the ball, and the remaining steps are dropped.
  const Case cases[] = {{0, {2, 2, 2, 2, 2, 2, 2, 1}}, {3, {2, 2, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.giveat);
    ballcarrier = nullptr;
    ballstate = BS_LOOSE;
    putplayer(p, 0, 0);
    putball(0, 0, 10);
    bm().gravity = 0;
    bm().vx = 0x4000;  // a quarter unit a tick
    bm().vy = bm().vz = 0;
    stepx.clear();
    givecalls = c.giveat;
    frameticks = 15;
    BALL_update(ballobject);
    frameticks = 1;
    std::vector<std::int32_t> steps;
    std::int32_t from = 0;
    for (std::int32_t x : stepx) {
      steps.push_back((x - from) / 0x4000);
      from = x;
    }
    EXPECT_EQ(steps, c.steps);
    // The counter is not cleared between rows, so it reads 15 and then 30. The second row counts
    // its full frame although the ball was given after 6 ticks.
    EXPECT_EQ(flighttime, 15 * (&c - cases + 1));
  }
  collisionhandlers[0][1] = saved[0];
  collisionhandlers[1][0] = saved[1];
}

TEST_F(BallTest, WhileCarriedOnlyTheHookRuns) {
  FieldPlayer* p = P(0, 1);
  putplayer(p, 10, 10);
  BALL_give(p);
  putball(10, 10, 24);
  bm().vx = UNITS(3);
  playflags = PF_LIVE;
  flighttime = 4;
  BALL_update(ballobject);
  EXPECT_EQ(ballobject->x, UNITS(10));
  EXPECT_EQ(flighttime, 4);
}

TEST_F(BallTest, BouncesComeToRestOrTurnASpiralIntoATumble) {
  // Slow: at rest at once, keeping its angles.
  ballangles[0] = 700;
  ballangles[1] = 1200;
  ballangles[2] = 33;
  ballspin[2] = 90;
  spinmode = SPIN_TUMBLE;
  bm().vx = 1000;
  bm().vy = 0;
  bm().vz = -4000;
  BALL_bounce();
  EXPECT_EQ(bm().vx, 0);
  EXPECT_EQ(bm().vz, 0);
  EXPECT_EQ(spinmode, 0);
  EXPECT_EQ(ballspin[2], 0);
  EXPECT_EQ(wobblecentre[0], 700);
  EXPECT_EQ(wobblecentre[1], 1200);
  EXPECT_EQ(wobblecentre[2], 33);
  // A landing spiral keeps three quarters of its speed and tumbles.
  spinmode = SPIN_SPIRAL;
  bm().vx = UNITS(4);
  bm().vy = -UNITS(2);
  bm().vz = -UNITS(2);
  BALL_bounce();
  EXPECT_EQ(spinmode, SPIN_TUMBLE);
  // Sideways 4 becomes 3 and -2 becomes -1.5, while the fall of 2 units a tick turns into a rise
  // of a quarter of that, 0.5.
  EXPECT_EQ(bm().vx, UNITS(3));
  EXPECT_EQ(bm().vy, -UNITS(2) + UNITS(2) / 4);
  EXPECT_EQ(bm().vz, UNITS(2) / 4);
  // Slow enough to roll.
  spinmode = SPIN_TUMBLE;
  bm().vx = UNITS(1);
  bm().vy = 0;
  bm().vz = -UNITS(1);
  BALL_bounce();
  EXPECT_EQ(spinmode & SPIN_ROLL, SPIN_ROLL);
  EXPECT_GT(wobbleamp, 0);
}

// The aim vector is relative to the ball: 320 from -400 lands at -80. Each row then flies the ball
// tick by tick and compares when and where it comes down with the plan, allowing 2 ticks and 6
// units.
TEST_F(BallTest, AnAimedBallComesDownAtItsLandingSpot) {
  struct Case {
    int state, power;
    std::int32_t dx, dy;
  };
  const Case cases[] = {{BS_PASS, 15, 0, 320}, {BS_PASS, 40, -120, 500}, {BS_PUNT, 30, 30, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    putball(0, -400, 1);  // off the ground: no friction on the first tick
    ballstate = static_cast<std::uint16_t>(c.state);
    BALL_aimat(Vector{UNITS(c.dx), UNITS(c.dy)}, c.power);
    EXPECT_EQ(landingspot.x, UNITS(c.dx));
    EXPECT_EQ(landingspot.y, UNITS(c.dy - 400));
    const int planned = flightleft;
    int t = 0;
    for (; t < 400 && ballobject->z > 0; t++) BALL_update(ballobject);
    EXPECT_NEAR(t, planned, 2);
    EXPECT_NEAR(ballobject->x, landingspot.x, UNITS(6));
    EXPECT_NEAR(ballobject->y, landingspot.y, UNITS(6));
  }
  // A yard or less: no flight.
  bm().vx = bm().vy = bm().vz = 5;
  // (10, 12) is about 15.6 units long, just under the 16 of a yard. The speeds were set to 5 first
  // so that the zeros prove they were cleared.
  BALL_aimat(Vector{UNITS(10), UNITS(12)}, 20);
  EXPECT_EQ(bm().vx, 0);
  EXPECT_EQ(bm().vz, 0);
}

TEST_F(BallTest, AtThePosts) {
  struct Case {
    std::int32_t x, y, z;
    int kind;      // -1 nothing yet
    bool bounced;  // off an upright
  };
  // The rows bracket the goal at y 962: x 50 hits an upright at height 100 but is good at 220, x
  // 60 is wide, and between the posts height 60 is good where 40 is too low. At y 900 the kick has
  // not arrived and nothing is logged.
  const Case cases[] = {
      {50, 962, 100, EVK_KICKNOGOOD, true}, {50, 962, 220, EVK_KICKGOOD, false}, {-40, 962, 60, EVK_KICKGOOD, false},
      {60, 962, 300, EVK_KICKNOGOOD, false}, {0, 962, 40, EVK_KICKNOGOOD, false}, {0, 900, 100, -1, false},
      {0, 500, 0, EVK_KICKNOGOOD, false},  // landed short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 10000 + c.z);
    EVT_clear();
    SIMSEAM_takecalls();
    playover = 0;
    ballstate = BS_PLACEKICK;
    putball(c.x, c.y, c.z);
    bm().vy = UNITS(2);
    BALL_hookgoalkick();
    if (c.kind < 0) {
      EXPECT_EQ(EVT_count(), 0);
      continue;
    }
    ASSERT_EQ(EVT_count(), 1);
    EXPECT_EQ(EVT_get(0)->kind, c.kind);
    EXPECT_EQ(calls("FLOW_"), (Calls{"FLOW_balldead 40 210"}));
    // Off an upright the forward speed is reversed and the ball set back by one tick's travel,
    // from 962 to 960; otherwise the hook leaves the flight alone.
    EXPECT_EQ(bm().vy, c.bounced ? -UNITS(2) : UNITS(2));
    EXPECT_EQ(ballobject->y, UNITS(c.y) - (c.bounced ? UNITS(2) : 0));
    // Nothing more once the whistle has blown.
    BALL_hookgoalkick();
    EXPECT_EQ(EVT_count(), 1);
  }
}

TEST_F(BallTest, AKickOffBecomesTheReceiversBallOnce) {
  down = 1;
  scrimmagey = UNITS(-480);
  ballstate = BS_KICKOFF;
  playflags = PF_LIVE | PF_OWNENDZONE;
  putball(0, -400, 60);
  bm().vz = UNITS(1);
  BALL_hookfreekick();
  EXPECT_TRUE(calls("FLOW_changepossession").empty()) << "rising, within 8 yards";
  putball(0, -340, 60);  // 140 units beyond the line
  BALL_hookfreekick();
  BALL_hookfreekick();
  EXPECT_EQ(calls("FLOW_changepossession").size(), 1u);
  EXPECT_FALSE(playflags & PF_OWNENDZONE);
  // Falling is enough too.
  playflags = PF_LIVE;
  // Only 30 units beyond the line, short of the 8 yards (128 units), so the downward speed alone,
  // however small, makes the difference.
  putball(0, -450, 60);
  bm().vz = -1;
  BALL_hookfreekick();
  EXPECT_EQ(calls("FLOW_changepossession").size(), 1u);
  // On a try the play ends at once.
  playflags = PF_LIVE;
  down = 0;
  BALL_hookfreekick();
  EXPECT_EQ(calls("FLOW_balldead"), Calls{"FLOW_balldead 40 210"});
}

TEST_F(BallTest, APassThatLands) {
  offenseteam = 1;
  // Backward: a loose ball.
  playflags = PF_LIVE | PF_BACKWARDPASS;
  ballstate = BS_PASS;
  putball(-30, 100, 0);
  BALL_update(ballobject);
  EXPECT_EQ(ballstate, BS_LOOSE);
  ASSERT_EQ(EVT_count(), 1);
  EXPECT_EQ(EVT_get(0)->kind, EVK_FUMBLE);
  EXPECT_EQ(EVT_get(0)->sub, 1);
  EXPECT_EQ(EVT_get(0)->x, -30);
  const TextSlot* banner = FTXT_gettextobj(ftxtslots.eventbanner);
  ASSERT_NE(banner, nullptr) << "the fumble's banner is up";
  EXPECT_EQ(banner->lines, Calls{"FUMBLE"});
  // Forward: incomplete, the play ends.
  playflags = PF_LIVE;
  // The first update left the ball loose, so the state is set again. The ball still lies where it
  // landed, and the missing backward flag is what makes this one incomplete.
  ballstate = BS_PASS;
  BALL_update(ballobject);
  EXPECT_EQ(ballstate, BS_DEAD);
  EXPECT_EQ(calls("FLOW_incomplete"), Calls{"FLOW_incomplete"});
  EXPECT_EQ(landingspot.x, LANDING_NONE);
}

TEST_F(BallTest, ATossThatLandsIsLoose) {
  ballstate = BS_TOSS;
  playflags = PF_LIVE;
  putball(0, 0, 3);
  BALL_hooktoss();
  EXPECT_EQ(ballstate, BS_TOSS);
  // The height decides: at 3 units the toss goes on, at 0 it is loose. The single fumble below
  // also shows that the first call logged nothing.
  ballobject->z = 0;
  BALL_hooktoss();
  EXPECT_EQ(ballstate, BS_LOOSE);
  EXPECT_EQ(kinds(), std::vector<int>{EVK_FUMBLE});
}

}  // namespace
