/*
 * Checks what the passer does with his commands (hand-off, throw, reading receivers, clock plays),
 * then how receivers and returners judge space, pace and kicks. Giving a command runs its start at
 * once, which may fill the scratch words, choose an animation or replace the command with another;
 * AI_step then carries it on. That is why some tests read queue[0], scratch and animid straight
 * after the giving, and others after a step. Positions are 16.16 fixed point, and headings run
 * 4096 to the turn, with 0 up the field and 1024 toward +x.
 */
#include "sim/qb.h"

#include "sim/seams/snap_seam.h"
#include "sim/ball.h"
#include "sim/getopen.h"
#include "sim/carrier.h"
#include "sim/playeranim.h"
#include "tests/sim/sim_fixture.h"
#include "sim/lineup.h"
#include "sim/humancontrol.h"

namespace {

// A live pass play with the line at y 0 and the passer 20 units behind it, carrying the ball. Team
// 0 attacks toward +y, so expected distances in the tests have to allow for his y of -20.
struct QbTest : SimTest {
  FieldPlayer* qb = nullptr;
  void SetUp() override {
    SimTest::SetUp();
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < 11; slot++) {
        P(team, slot)->slot = static_cast<std::uint8_t>(slot);
        P(team, slot)->flags = team == 0 ? PL_OFFENSE : 0;
      }
    playflags = PF_LIVE | PF_PASSPLAY;
    scrimmagey = 0;
    qb = P(0, 0);
    SimWorld::place(qb, 0, -20);
    ballcarrier = qb;
  }
  // Clearing first puts the new command in queue[0], where the tests look for it or for whatever
  // its start put in its place.
  void give(FieldPlayer* p, AiCommand c) {
    AI_clearcommands(p);
    AI_setcommand(p, &c);
  }
};

TEST_F(QbTest, HandOffNeedsTheBackCloseAndBehind) {
  struct Case {
    int x, y;
    std::uint8_t running;
  };
  // 120 units away, or ahead of the passer: he runs with it himself.
  const Case cases[] = {{0, -140, CMD_CARRIER}, {0, 10, CMD_CARRIER}, {0, -60, CMD_HANDOFF}, {90, -40, CMD_HANDOFF}};
  for (const Case& c : cases) {
    SimWorld::place(qb, 0, -20);
    // A hand-off that goes through leaves the model locked, so the flags are cleared before the
    // next case.
    qb->model->flags &= ~(DF_LOCKED | DF_BUSY);
    SimWorld::place(P(0, 2), c.x, c.y);
    give(qb, {CMD_HANDOFF, 2, 0, 0});
    EXPECT_EQ(qb->queue[0].id, c.running) << c.x << "," << c.y;
    if (c.running == CMD_HANDOFF) {
      EXPECT_TRUE(qb->model->flags & DF_LOCKED);
      // The + 20 takes off the passer's own y of -20. A back at (0, -60) is exactly 40 away, not
      // over it, which gives 38; one at (90, -40) is further off and gives 43.
      EXPECT_EQ(qb->animid, FIX_octlength(UNITS(c.x), UNITS(c.y + 20)) > UNITS(40) ? 43 : 38);
    }
  }
}

TEST_F(QbTest, HandOffChanceByte) {
  SimWorld::place(P(0, 2), 0, -60);
  int made = 0;
  const int runs = 3000;
  for (int i = 0; i < runs; i++) {
    qb->model->flags &= ~(DF_LOCKED | DF_BUSY);
    give(qb, {CMD_HANDOFF, 2, 128, 0});
    if (qb->queue[0].id == CMD_HANDOFF) made++;
  }
  // 128 in 255 of 3000 runs is 1505, with 120 either way allowed for the random draw.
  EXPECT_NEAR(made, runs * 128 / 255, runs * 0.04);
  playflags |= PF_HUMANOFFENSE;
  // At the even chance above, a hundred refusals in a row could not be luck: a human offense rules
  // the hand-off out.
  for (int i = 0; i < 100; i++) {
    give(qb, {CMD_HANDOFF, 2, 128, 0});
    EXPECT_NE(qb->queue[0].id, CMD_HANDOFF);
  }
}

TEST_F(QbTest, ThrowHeadingsAndTheRunningThrow) {
  struct Case {
    int x;
    std::uint8_t target;
    int heading;
  };
  SimWorld::place(P(0, 3), 200, 180);
  // Target 255 is no slot: the throw goes about 45 degrees outward on the side where the passer
  // stands, 511 to the right and 3583 (513 short of a full turn) to the left. Target 254 goes
  // straight up the field, and a real slot gives the heading to that receiver.
  const Case cases[] = {{-10, 255, 3583}, {10, 255, 511}, {0, 254, 0}, {0, 3, FIX_headingto(0, UNITS(-20), UNITS(200), UNITS(180))}};
  for (const Case& c : cases) {
    SimWorld::place(qb, c.x, -20);
    give(qb, {CMD_THROW, c.target, 0, 0});
    EXPECT_EQ(qb->scratch[1], c.heading) << int(c.target);
    EXPECT_EQ(qb->animid, 41);
    EXPECT_EQ(qb->scratch[0], -1);
  }
  // Running at 1.11 units a tick toward the receiver, facing him: a
  // running throw along his facing; a little slower: standing.
  for (const std::int32_t speed : {73019, 73018}) {
    SimWorld::place(qb, 0, -20);
    qb->model->flags &= ~(DF_LOCKED | DF_BUSY);
    const int h = FIX_headingto(0, UNITS(-20), UNITS(200), UNITS(180));
    // Facing and motion lie 500 to either side of the receiver's heading, so a result of h + 500
    // can only have come from the facing.
    PLYR_setfacing(qb, h + 500);
    Vector v{};
    VEC_fromangle(h - 500, &v, speed);
    OBJ_motion(qb->model).vx = v.x;
    OBJ_motion(qb->model).vy = v.y;
    give(qb, {CMD_THROW, 3, 0, 0});
    // Measured on the vector itself, because rounding and the octagonal length can shift it from
    // the nominal speed.
    const bool running = FIX_octlength(v.x, v.y) >= 73019;
    EXPECT_EQ(qb->animid, running ? 42 : 41) << speed;
    EXPECT_EQ(qb->scratch[1], running ? h + 500 : h);
  }
}

TEST_F(QbTest, HumanLoftFromTheWindup) {
  struct Case {
    std::int32_t word;
    std::uint32_t human;
    std::int16_t cpu;
    int loft;
  };
  // The human's steer negates the count when he lets go: 40 ticks of
  // windup give 41, |41 / 4| = 10, held at 9.
  const Case cases[] = {{41, 1, 0, 29}, {4, 1, 0, 21}, {0, 1, 0, 21}, {-1, 0, 6, 26}, {-1, 0, 12, 29}};
  SimWorld::place(P(0, 3), 0, 100);
  for (const Case& c : cases) {
    passtarget = c.human;
    cpuloft = c.cpu;
    give(qb, {CMD_THROW, 3, 0, 0});
    ballcarrier = qb;
    qb->scratch[0] = c.word;
    qb->model->flags |= DF_MARK1;
    updatingplayer = qb;
    AI_step(qb);
    updatingplayer = nullptr;
    // The step replaces the windup word with the loft, 20 plus a count held between 1 and 9. A
    // word of 4 gives 4 / 4 = 1, so 21, and 0 is raised to 1, also 21. For the computer, cpuloft 6
    // gives 26, and 12 is held at 9 for 29.
    EXPECT_EQ(qb->scratch[0], c.loft) << c.word;
  }
}

TEST_F(QbTest, ReadMakesNoThrowToAReceiverTooClose) {
  receiverlist.count = 2;
  receiverlist.priority = {0, 0, 0, 0, 0};  // all 0: entry 0
  receiverlist.slot = {3, 4, 0, 0, 0};
  scrimmagey = UNITS(100);  // well behind the line: no pressure
  sectorscores.fill(0);
  for (int s = 0; s < 11; s++) SimWorld::place(P(1, s), -480 + 40 * s, 900);
  struct Case {
    int y;
    bool thrown;
  };
  // From the passer at y -20 these receivers are 100 and 220 units away; the defenders wait at y
  // 900, far from both.
  for (const Case c : {Case{80, false}, Case{200, true}}) {
    SimWorld::place(qb, 0, -20);
    SimWorld::place(P(0, 3), 0, c.y);
    P(0, 3)->bodybottom = 8;  // on his feet
    give(qb, {CMD_QBREAD, 0, 0, 0});
    qb->scratch[3] = -1;
    qb->scratch[5] = -1;
    updatingplayer = qb;
    AI_step(qb);
    updatingplayer = nullptr;
    EXPECT_EQ(qb->queue[0].id == CMD_THROW, c.thrown) << c.y;
    if (c.thrown) {
      // The throw carries the receiver's slot taken from the list, not his index in it, which is
      // 0.
      EXPECT_EQ(qb->queue[0].arg1, 3);
    }
  }
}

TEST_F(QbTest, ClockPlays) {
  give(qb, {CMD_CLOCKPLAY, 1, 0, 0});
  EXPECT_TRUE(qb->flags & PL_INACTIVE);
  AI_step(qb);
  EXPECT_EQ(playover, 210);
  // Has to stop the test on failure, since the next line would ask for event -1 of an empty list.
  ASSERT_GE(EVT_count(), 1);
  EXPECT_EQ(EVT_get(EVT_count() - 1)->kind, EVK_KNEEL);
  playover = 0;
  give(qb, {CMD_CLOCKPLAY, 2, 0, 0});
  // The start itself swaps in the straight-ahead throw, so no step is needed.
  EXPECT_EQ(qb->queue[0], (AiCommand{CMD_THROW, 254, 0, 0}));
  // Backing up 24 units.
  qb->flags &= ~PL_INACTIVE;
  give(qb, {CMD_CLOCKPLAY, 3, 0, 0});
  EXPECT_EQ(qb->scratch[1], UNITS(-44));
}

TEST_F(QbTest, SameSideOfTheBallSpot) {
  scrimmagex = UNITS(10);
  SimWorld::place(P(1, 5), 20, 50);
  SimWorld::place(P(0, 3), 30, 50);
  EXPECT_EQ(AI_sameside(P(1, 5), P(0, 3)), 1);
  SimWorld::place(P(0, 3), 0, 50);
  EXPECT_EQ(AI_sameside(P(1, 5), P(0, 3)), 0);
  SimWorld::place(P(0, 3), 10, 50);  // on the spot: neither side
  EXPECT_EQ(AI_sameside(P(1, 5), P(0, 3)), 0);
}

// ---- Getting open, the catch stance, the returner ------------------------------------------

TEST_F(QbTest, GetOpenScores) {
  FieldPlayer* r = P(0, 3);
  SimWorld::place(r, 0, 950);
  struct Case {
    int x, y;
    int score;
  };
  // Both teams are parked far downfield, so that the scores below come from the players moved on
  // purpose.
  for (int s = 0; s < 11; s++) SimWorld::place(P(1, s), -480 + 40 * s, -900);
  for (int s = 1; s <= 5; s++) SimWorld::place(P(0, s), -480 + 40 * s, -600);
  // The first three lie just outside the limits: past y 960, past the sideline at x 400, and
  // behind the line of scrimmage at y 0.
  const Case cases[] = {{0, 961, -1000}, {401, 900, -1000}, {0, -1, -1000}, {0, 900, 0}};
  for (const Case& c : cases) EXPECT_EQ(AI_getopenscore(r, UNITS(c.x), UNITS(c.y)), c.score) << c.x << "," << c.y;
  // A defender 40 units away: 2 - 10; third down short of the line: -40.
  SimWorld::place(P(1, 0), 40, 300);
  EXPECT_EQ(AI_getopenscore(r, 0, UNITS(300)), -8);
  down = 3;
  linetogain = UNITS(320);
  // The spot at 300 is short of the 320 needed, so -8 drops by 40; at 330 below, that penalty is
  // gone.
  EXPECT_EQ(AI_getopenscore(r, 0, UNITS(300)), -48);
  EXPECT_EQ(AI_getopenscore(r, 0, UNITS(330)), 3 - 10);  // 55 units (octagonal) from him
  // A team-mate heading for the spot: his spot 32 ticks on counts.
  SimWorld::place(P(0, 2), 0, 250);
  OBJ_motion(P(0, 2)->model).vy = UNITS(1) + UNITS(1) / 2;  // 48 units in 32 ticks
  // The team-mate will be at 250 + 48 = 298, which is 32 from the spot and costs 20 - 2 = 18, for
  // a total of -25.
  EXPECT_EQ(AI_getopenscore(r, 0, UNITS(330)), 3 - 10 - (20 - 2));
}

TEST_F(QbTest, GetOpenAtTheEndLineTurnsAway) {
  FieldPlayer* r = P(0, 3);
  SimWorld::place(r, 0, 940);
  give(r, {CMD_GETOPEN, 0, 0, 0});
  r->scratch[0] = -1;
  for (int s = 0; s < 11; s++) SimWorld::place(P(1, s), -480 + 40 * s, -900);
  AI_step(r);
  // A leg in front; its heading points away from +y.
  ASSERT_EQ(r->queue[1].id, CMD_GETOPEN);
  // Without a leg the heading falls back to 0, a turn of 0, and the check below fails as it
  // should.
  const int h = r->queue[0].id == CMD_GOTOPOINT ? r->scratch[4] : 0;
  EXPECT_GT(std::abs(FIX_turn(0, h)), 1024 - 256);
}

TEST_F(QbTest, CatchPaceArrivesTwelveTicksEarly) {
  FieldPlayer* r = P(0, 3);
  for (const int speed : {0, 60}) {
    r->speed = static_cast<std::int16_t>(speed);
    const std::int32_t pace = AI_catchpace(r, UNITS(30), 40);
    // Pace is a fraction of top speed, so it is multiplied by the top speed for the rating to get
    // units a tick. With 40 - 12 = 28 ticks to cover 30 units, that is 0.75 x 30 / 28 + 0.25 =
    // 1.05 a tick for either rating.
    const double perTick = pace / 65536.0 * (speed * 128 + 108789) / 65536.0;
    EXPECT_NEAR(perTick * 28, 30 * 0.75 + 0.25 * 28, 0.05) << speed;
  }
  // The blend would ask for just 1.32 units a tick here, below his top speed of 1.78, yet he runs
  // flat out: the longer distance decides it.
  EXPECT_EQ(AI_catchpace(r, UNITS(40), 40), 65536);
  EXPECT_EQ(AI_catchpace(r, UNITS(30), 15), 65536);
}

TEST_F(QbTest, DivingStanceEndsOnTheGround) {
  FieldPlayer* r = P(0, 3);
  give(r, {CMD_CATCHSTANCE, 0, 0, 0});
  EXPECT_EQ(r->bodybottom, 0);
  EXPECT_EQ(r->bodytop, 42);
  AI_step(r);
  EXPECT_EQ(r->queue[0].id, CMD_CATCHSTANCE);
  // The stance holds while DF_BUSY is set; clearing it by hand plays the end of the animation.
  r->model->flags &= ~DF_BUSY;
  AI_step(r);
  EXPECT_EQ(r->queue[0].id, CMD_LIEDOWN);
  // A standing stance ends back in the normal band.
  give(r, {CMD_CATCHSTANCE, 1, 1, 0});
  EXPECT_EQ(r->bodytop, 26);
  r->model->flags &= ~DF_BUSY;
  AI_step(r);
  EXPECT_EQ(r->bodytop, 37);
  EXPECT_EQ(r->bodybottom, 8);
  EXPECT_FALSE(r->flags & PL_INACTIVE);
}

TEST_F(QbTest, ReturnerLetsAPuntGoOutButFieldsAKickOff) {
  FieldPlayer* r = P(1, 9);
  struct Case {
    std::int16_t down;
    bool fielded;
  };
  // Down 4 is the punt and -1 the kick-off. The ball lands at x 380, inside the sideline but only
  // 20 units from it, so the kind of kick alone makes the difference.
  for (const Case c : {Case{4, false}, Case{-1, true}}) {
    down = c.down;
    landingspot = {UNITS(380), 0};
    SimWorld::place(r, 340, -50);
    give(r, {CMD_FIELDKICK, 0, 0, 0});
    AI_step(r);
    EXPECT_EQ(r->scratch[4] >= 0, c.fielded) << c.down;
  }
}

}  // namespace
