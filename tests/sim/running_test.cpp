// The running steps: the velocity law's speeds tick by tick over ratings,
// styles, footing and tick counts (the first ticks worked out by hand, the
// rest pinned), held defenders and engaged blockers, the carrier's wear,
// the back-pedal, turns limited by agility, pushes and jumps.
#include "sim/running.h"

#include "league/matchteam.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "tests/sim/sim_fixture.h"

namespace {

class Running : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    p = P(0, 3);
    p->flags = PL_OFFENSE;
    p->agility = 100;
    p->speed = 100;
    p->controller = CTL_HUMAN | 2;
    SimWorld::place(p, 0, -100);
    gamestyle = 0;
  }
  void TearDown() override {
    gamestyle = 0;
    SimTest::TearDown();
  }
  ObjMotion& m() { return OBJ_motion(p->model); }
  FieldPlayer* p = nullptr;
};

struct LawCase {
  const char* what;
  int ticks;
  int style;
  std::int32_t footing;
  bool computer;  // a computer defender: a = 128 + agility / 2, speed + 20
  std::vector<std::int32_t> speeds;  // vy after each frame of a run straight up the field
};

TEST_F(Running, TheVelocityLawFrameByFrame) {
  // By hand, agility 100, speed 100, human, 1 tick a frame:
  //   vmax = (100 + 40) x 128 + 108789 = 126709
  //   accel = 5957 x (420 x 128) / 65536 = 4886; its thrust straight up is 4885
  //   tick 1: from a stand, v = 4885
  //   tick 2: |v| = 4096 (the length's 1/16 steps), r = 2118, r^2 = 68,
  //           drag = 5: 4885 - 5 + 4885 = 9765
  //   tick 3: |v| = 9152, r = 4733, r^2 = 341, drag = 25:
  //           9765 - 26 + 4885 = 14624
  // A computer defender runs with a = 128 + 100 / 2 = 178 (thrust 5793),
  // Arcade with a + 416 (6002), rain at 0.75 of the grip (3663).
  const LawCase cases[] = {
      {"one tick a frame", 1, 0, 0x10000, false, {4885, 9765, 14624, 19447, 24219, 28929, 33562, 38106}},
      {"three ticks a frame", 3, 0, 0x10000, false, {14624, 28929, 42552, 55202, 66666, 76831, 85665, 93211}},
      {"Arcade", 1, 1, 0x10000, false, {6002, 11993, 17948, 23841, 29651, 35351, 40924, 46351}},
      {"rain", 1, 0, 0xC000, false, {3663, 7326, 10978, 14615, 18232, 21822, 25378, 28896}},
      {"a computer defender", 1, 0, 0x10000, true, {5793, 11579, 17330, 23023, 28635, 34148, 39539, 44792}},
  };
  for (const LawCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimWorld::place(p, 0, -100);
    frameticks = static_cast<std::uint32_t>(c.ticks);
    gamestyle = static_cast<std::uint16_t>(c.style);
    footing = c.footing;
    p->flags = c.computer ? 0 : PL_OFFENSE;
    p->controller = c.computer ? 0 : CTL_HUMAN | 2;
    std::vector<std::int32_t> got;
    for (std::size_t f = 0; f < c.speeds.size(); f++) {
      PLYR_run(p, 0, 0);
      got.push_back(m().vy);
      EXPECT_EQ(m().vx, 0);
    }
    EXPECT_EQ(got, c.speeds);
  }
}

TEST_F(Running, ASpeedLevelsOffBelowItsTopAndNeverPassesIt) {
  for (int speed : {-140, 0, 100, 255}) {
    for (int style : {0, 1}) {
      SCOPED_TRACE(speed * 10 + style);
      SimWorld::place(p, 0, -100);
      gamestyle = static_cast<std::uint16_t>(style);
      p->speed = static_cast<std::int16_t>(speed);
      const std::int32_t vmax = (speed + (style ? 80 : 40)) * 128 + 108789;
      frameticks = 5;
      std::int32_t last = 0;
      for (int f = 0; f < 40; f++) {
        PLYR_run(p, 1024, 0);
        const Vector v{m().vx, m().vy};
        ASSERT_LE(VEC_length(&v), vmax);
        last = m().vx;
      }
      EXPECT_GT(last, vmax * 8 / 10) << "close to the top after 200 ticks";
    }
  }
}

TEST_F(Running, AHeldDefenderOnlyNotesHisHeading) {
  p->flags = 0;
  p->blockers = 1;
  PLYR_run(p, 700, 0);
  EXPECT_EQ(m().vx, 0);
  EXPECT_EQ(m().vy, 0);
  EXPECT_EQ(p->heldheading, 700);
  EXPECT_EQ(p->runticks, 0);
  // The next behaviour step forgets it.
  AI_step(p);
  EXPECT_EQ(p->heldheading, -1);
  // The curving step holds an engaged blocker of the offense as well.
  p->flags = PL_OFFENSE;
  p->blockers = 0;
  p->blocktimer = 5;
  PLYR_runturn(p, 0, 0, 0x10000);
  EXPECT_EQ(m().vy, 0);
  p->blocktimer = 0;
  PLYR_runturn(p, 0, 0, 0x10000);
  EXPECT_GT(m().vy, 0);
}

TEST_F(Running, ALongRunWearsTheCarrierDownToMinus140) {
  ballcarrier = p;
  p->speed = 0;
  frameticks = 15;
  for (int f = 0; f < 600; f++) PLYR_run(p, 0, 0);
  EXPECT_EQ(p->speed, -140);
  // Past the line (and not on a kick-off) he wears more slowly.
  p->speed = 0;
  playflags |= PF_PASTLINE;
  for (int f = 0; f < 20; f++) PLYR_run(p, 0, 0);
  const int slow = -p->speed;
  p->speed = 0;
  playflags &= ~PF_PASTLINE;
  for (int f = 0; f < 20; f++) PLYR_run(p, 0, 0);
  EXPECT_LT(slow, -p->speed);
  // A scripted runner keeps his speed.
  p->speed = 50;
  playflags |= PF_SCRIPTEDRUNNER;
  for (int f = 0; f < 20; f++) PLYR_run(p, 0, 0);
  EXPECT_EQ(p->speed, 50);
  ballcarrier = nullptr;
}

TEST_F(Running, RunningBackTellsTheProgressTracking) {
  ballcarrier = p;
  currenty = UNITS(100);
  for (int h : {1024, 1025, 2048, 3071, 3072}) {
    progressy = UNITS(200);
    PLYR_run(p, h, 0);
    EXPECT_EQ(progressy, (h >= 1025 && h <= 3071) ? UNITS(100) : UNITS(200)) << "heading " << h;
  }
  ballcarrier = nullptr;
}

TEST_F(Running, DroppingBackFromTheLineBackPedals) {
  playflags = PF_LIVE | PF_PASSPLAY;
  ballcarrier = p;
  p->formpos = 0;
  p->handedness = 0;
  scrimmagey = UNITS(-90);
  const int angle = PLYR_run(p, 2048, 0);
  (void)angle;
  EXPECT_EQ(PLYR_requestedanim(), 37);
  EXPECT_EQ(PLYR_animrequest()->mirror, 2);
  EXPECT_TRUE(p->flags & PL_MOVEANIM);
  EXPECT_EQ(PLYR_getfacing(p), 0) << "facing the attack";
  EXPECT_LT(m().vy, 0);
  // A lineman passing-blocking back-pedals at a quarter speed.
  FieldPlayer* t = P(0, 6);
  t->flags = PL_OFFENSE;
  t->formpos = 7;
  t->queue[0].id = CMD_ROUTEBLOCK;
  SimWorld::place(t, 10, -100);
  PLYR_run(t, 2000, 0);
  EXPECT_EQ(PLYR_requestedanim(), 3);
  EXPECT_EQ(PLYR_getfacing(t), 4048 & 4095);
  // Past the line nobody back-pedals.
  playflags |= PF_PASTLINE;
  PLYR_setanimrequest(p, 47);
  PLYR_run(p, 2048, 0);
  EXPECT_NE(PLYR_requestedanim(), 37);
  ballcarrier = nullptr;
}

TEST_F(Running, ARunningPlayerTurnsTowardHisHeadingAtHisAgility) {
  // Running up the field, told to go right: the body turns part of the way.
  frameticks = 1;
  m().vy = 100000;
  PLYR_setfacing(p, 0);
  PLYR_run(p, 1024, 0);
  const int facing = PLYR_getfacing(p);
  EXPECT_GT(facing, 0);
  EXPECT_LT(facing, 1024);
  // Facing backward against his motion: the turn animation is asked for.
  SimWorld::place(p, 0, 0);
  m().vy = 120000;
  PLYR_setfacing(p, 2048);
  PLYR_setanimrequest(p, 47);
  PLYR_run(p, 0, 0);
  EXPECT_EQ(PLYR_requestedanim(), 2);
}

TEST_F(Running, ACurveIsLimitedByAgility) {
  frameticks = 1;
  p->agility = 160;  // at most 160 / 16 + 68 = 78 a tick
  m().vy = 100000;
  PLYR_runturn(p, 1024, 1024, 0x10000);
  const Vector v{m().vx, m().vy};
  const int dir = VEC_angle(&v);
  EXPECT_GT(dir, 0);
  EXPECT_LE(dir, 90) << "the new direction of motion turns at most 78 (plus the old motion)";
  // The top speed shrinks with the share of the turn and the speed scale.
  SimWorld::place(p, 0, 0);
  for (int f = 0; f < 100; f++) PLYR_runturn(p, 0, 0, 0x6666);
  const std::int32_t vmax = (100 + 40) * 128 + 108789;
  const Vector run{m().vx, m().vy};
  EXPECT_LE(VEC_length(&run), static_cast<std::int32_t>(static_cast<std::int64_t>(vmax) * 0x6666 >> 16));
  // Facing away from the motion: turn animations and their answers.
  struct Case {
    int facing, anim, mirror, result;
  };
  const Case cases[] = {{1024, 51, 0, 1024}, {2048, 2, -1, 0}, {3072, 51, 1, -1}};
  for (const Case& c : cases) {
    SimWorld::place(p, 0, 0);
    m().vy = 120000;
    PLYR_setfacing(p, c.facing);
    p->agility = 0;  // turns slowly: the body stays where it faced
    const int r = PLYR_runturn(p, 0, c.facing, 0x10000);
    EXPECT_EQ(PLYR_requestedanim(), c.anim) << c.facing;
    EXPECT_EQ(PLYR_animrequest()->mirror, c.mirror) << c.facing;
    EXPECT_EQ(r, c.result) << c.facing;
  }
}

TEST_F(Running, PushesAndJumps) {
  // From a stand a push gains the extra 6144.
  PLYR_impulse(p, 1024, 10000);
  EXPECT_EQ(m().vx, static_cast<std::int32_t>((static_cast<std::int64_t>(10000 + 5957 + 6144) * 65535) >> 16));
  EXPECT_EQ(PLYR_getfacing(p), 1024);
  // Moving, it does not.
  const std::int32_t before = m().vx;
  PLYR_impulse(p, 1024, 10000);
  EXPECT_EQ(m().vx, before + static_cast<std::int32_t>((static_cast<std::int64_t>(10000 + 5957) * 65535) >> 16));
  PLYR_jump(p, 0x8000);
  EXPECT_EQ(m().vz, 0x28000);
  EXPECT_EQ(p->model->z, 0x28000);
}

}  // namespace
