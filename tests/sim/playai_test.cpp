// The defense's play reading: coverage zones, roles, the receiver orders
// and the situation codes.
#include "sim/playai.h"

#include "league/matchteam.h"
#include "sim/ai.h"
#include "sim/playeranim.h"
#include "tests/sim/sim_fixture.h"

namespace {

class PlayReading : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    playflags = PF_LIVE;
  }
  void TearDown() override {
    skilllevel = 1;
    SimTest::TearDown();
  }
  static FieldPlayer* D(int slot) { return P(1, slot); }
  static FieldPlayer* O(int slot) { return P(0, slot); }
  // One role assignment now.
  static void assign() {
    playai.roletimer = 0;
    AI_playtick();
  }
  static std::vector<int> roles() { return {std::begin(playai.roles), std::end(playai.roles)}; }
};

TEST_F(PlayReading, ZonesAroundTheBall) {
  struct Case {
    std::int32_t line, ballx;
    int zone;
    CoverageZone want;  // whole units
  } cases[] = {
      {0, 0, 0, {960, 112, -400, 32}},   // halves overlap by 2 yards each side
      {0, 0, 1, {960, 112, -32, 400}},
      {0, 0, 3, {960, 112, -166, 164}},  // middle third: 266 wide, widened on both sides
      {0, 0, 6, {960, 112, -232, 32}},
      {0, 0, 8, {960, 112, 168, 400}},
      {0, 90, 0, {960, 112, -400, 62}},  // shifted by a third of the ball's x
      {0, 90, 9, {128, -48, -400, -98}},
      {0, -90, 10, {128, -48, 98, 400}},
      {0, 0, 11, {192, -112, -400, -128}},
      {719, 0, 9, {847, 671, -400, -128}},  // not yet inside the 5-yard line area
      {720, 0, 9, {896, 656, -400, -128}},  // goal-line variant of the short zones
      {671, 0, 12, {863, 559, 128, 400}},
      {672, 0, 12, {912, 560, 128, 400}},   // goal-line variant of the intermediate zones
  };
  for (const Case& c : cases) {
    scrimmagey = UNITS(c.line);
    scrimmagex = UNITS(c.ballx);
    AI_setzones();
    const CoverageZone& z = coveragezones[c.zone];
    SCOPED_TRACE(testing::Message() << "line " << c.line << " ball " << c.ballx << " zone " << c.zone);
    EXPECT_EQ(z.fary, UNITS(c.want.fary));
    EXPECT_EQ(z.neary, UNITS(c.want.neary));
    EXPECT_EQ(z.leftx, UNITS(c.want.leftx));
    EXPECT_EQ(z.rightx, UNITS(c.want.rightx));
  }
  EXPECT_EQ(playai.zonetimer, 12);
}

TEST_F(PlayReading, RolesWithoutACarrier) {
  // Backs 4-7 spread across, the rest in a row further in.
  const int xs[11] = {-40, -60, 20, 60, -200, 150, 90, -100, 0, 40, 80};
  for (int s = 0; s < 11; s++) SimWorld::place(D(s), xs[s], 100);
  assign();
  // Side 0: the back furthest to +x contains as 4, the one furthest to -x as 5.
  EXPECT_EQ(roles(), (std::vector<int>{6, 0, 6, 6, 5, 4, 0, 0, 0, 0, 0}));
  EXPECT_EQ(playai.roletimer, 10);
  // Nothing changes until the timer runs out.
  SimWorld::place(D(4), 300, 100);
  AI_playtick();
  EXPECT_EQ(playai.roles[4], 5);
}

TEST_F(PlayReading, NoBackOnTheFieldGetsNoContainRole) {
  ASSERT_TRUE(world.start(true, 8));  // four a side: slots 0-3 only
  playflags = PF_LIVE;
  for (int s = 0; s < 4; s++) SimWorld::place(D(s), s * 30, 100);
  assign();
  for (int s = 0; s < 11; s++) EXPECT_NE(playai.roles[s], 4) << s;
  for (int s = 0; s < 11; s++) EXPECT_NE(playai.roles[s], 5) << s;
  EXPECT_EQ(playai.roles[0], 6);
}

TEST_F(PlayReading, RolesAroundARunningCarrier) {
  ballcarrier = O(2);
  SimWorld::place(O(2), 0, 0);
  // Distance order: lineman 1, linebacker 0, linebacker 2, back 5, back 6 ...
  const int ys[11] = {40, 20, 60, 300, 400, 80, 100, 350, 150, 160, 170};
  const int xs[11] = {0, 0, 0, 200, -200, 0, 0, 200, 100, 110, 120};
  for (int s = 0; s < 11; s++) SimWorld::place(D(s), xs[s], ys[s]);
  assign();
  std::vector<int> r = roles();
  EXPECT_EQ(r[0], 1) << "the nearest non-lineman";
  EXPECT_EQ(r[2], 6) << "after a linebacker only backs follow";
  EXPECT_EQ(r[5], 2);
  EXPECT_EQ(r[6], 3);
  EXPECT_EQ(r[7], 4) << "outermost back to +x contains";
  EXPECT_EQ(r[4], 5);
  EXPECT_EQ(r[3], 6);
  for (int s : {1, 8, 9, 10}) EXPECT_EQ(r[s], 4) << "lineman " << s;
}

TEST_F(PlayReading, ACarrierPastTheDeepMen) {
  ballcarrier = O(2);
  SimWorld::place(O(2), 0, 400);
  // Two deep men beyond him; everybody else behind him.
  const int ys[11] = {370, 200, 390, 100, 500, 450, 380, 250, 150, 120, 110};
  for (int s = 0; s < 11; s++) SimWorld::place(D(s), 0, ys[s]);
  assign();
  EXPECT_EQ(playai.roletimer, 30);
  std::vector<int> r = roles();
  EXPECT_EQ(r[4], 0);
  EXPECT_EQ(r[5], 0);  // the two deepest
  // Nearest to the ball: slot 2 (390), then 6 (380), then 0 (370).
  EXPECT_EQ(r[2], 0);
  EXPECT_EQ(r[6], 0);
  EXPECT_EQ(r[0], 7);
  for (int s : {1, 3, 7, 8, 9, 10}) EXPECT_EQ(r[s], 9) << s;
}

TEST_F(PlayReading, KickOffCoverage) {
  playflags |= PF_KICKPLAY;
  down = -1;
  playai.kicker = D(3);
  AI_resetplaystate();
  EXPECT_EQ(playai.kickplay, 1);
  for (int s = 0; s < 11; s++) EXPECT_EQ(playai.roles[s], s == 3 ? 9 : 8) << s;
  // With a carrier only those 20 yards beyond him cover.
  ballcarrier = O(4);
  SimWorld::place(O(4), 0, -100);
  for (int s = 0; s < 11; s++) SimWorld::place(D(s), 0, s < 5 ? 300 : 100);
  assign();
  for (int s = 0; s < 11; s++) EXPECT_EQ(playai.roles[s], s < 5 ? (s == 3 ? 9 : 8) : 0) << s;
}

TEST_F(PlayReading, ReceiversResortAtTickFortyAndRetargetManCoverage) {
  playai.fivereceivers = 1;
  const int xs[6] = {0, 200, 100, 50, -50, -200};  // receivers sorted 1, 2, 3, 4, 5
  for (int s = 1; s <= 5; s++) SimWorld::place(O(s), xs[s], 0);
  AI_sortreceivers();
  EXPECT_EQ(std::vector<int>(std::begin(playai.receivers), std::end(playai.receivers)), (std::vector<int>{1, 2, 3, 4, 5}));
  // Defender 5 covers receiver 2 (slot 2).
  const AiCommand man{CMD_MANCOVER, 2, 0, 5};
  AI_setcommand(D(5), &man);
  EXPECT_EQ(D(5)->scratch[4], PLYR_ref(O(2)));
  // Receivers 2 and 3 cross; at tick 30 nothing has changed yet.
  SimWorld::place(O(2), 60, 0);
  SimWorld::place(O(3), 120, 0);
  frameticks = 10;
  for (int i = 0; i < 3; i++) AI_playtick();
  EXPECT_EQ(playai.receivers[1], 2);
  EXPECT_EQ(D(5)->scratch[4], PLYR_ref(O(2)));
  AI_playtick();  // tick 40
  EXPECT_EQ(playai.receivers[1], 3);
  EXPECT_EQ(playai.receivers[2], 2);
  EXPECT_EQ(D(5)->scratch[4], PLYR_ref(O(3))) << "he follows receiver number 2, now slot 3";
  // The copy taken at the snap is re-sorted only at tick 150.
  EXPECT_EQ(playai.receivercopy[1], 2);
  for (int i = 0; i < 11; i++) AI_playtick();
  EXPECT_EQ(playai.receivercopy[1], 3);
}

TEST_F(PlayReading, SituationCodes) {
  // Without a carrier, by ball state.
  struct Ball {
    std::uint16_t state;
    std::uint32_t flags;
    int want;
  } balls[] = {
      {BS_PASS, 0, 5},       {BS_TOSS, PF_PASTLINE, 7}, {BS_TOSS, PF_PASSPLAY, 2}, {BS_TOSS, 0, 0},
      {BS_KICKOFF, 0, 0},    {BS_SNAP, 0, 0},           {BS_LOOSE, 0, 7},          {BS_PUNT, 0, 7},
  };
  for (const Ball& b : balls) {
    ballstate = b.state;
    playflags = PF_LIVE | b.flags;
    EXPECT_EQ(AI_defensesituation(D(5)), b.want) << "state " << b.state;
  }
  // The quarterback with the ball.
  playflags = PF_LIVE | PF_PASSPLAY;
  FieldPlayer* qb = O(0);
  qb->flags |= PL_OFFENSE;
  ballcarrier = qb;
  scrimmagey = UNITS(100);
  SimWorld::place(qb, 0, 100 - 32);
  PLYR_setfacing(qb, 0);
  EXPECT_EQ(AI_defensesituation(D(5)), 3) << "2 yards back, facing downfield";
  SimWorld::place(qb, 80, 100 - 64);
  EXPECT_EQ(AI_defensesituation(D(5)), 1) << "4 yards back and 5 wide: rolled out";
  SimWorld::place(qb, 0, 100 - 64);
  EXPECT_EQ(AI_defensesituation(D(5)), 0);
  playflags = PF_LIVE;
  possessionticks = 11;
  EXPECT_EQ(AI_defensesituation(D(5)), 7) << "a quarterback run";
}

TEST_F(PlayReading, AContainManReactsToTheRunAfterThirtyFourTicks) {
  playflags = PF_LIVE | PF_HUMANOFFENSE;
  skilllevel = 2;
  ballcarrier = O(3);
  for (int s = 0; s < 11; s++) SimWorld::place(D(s), 0, 100 + s);  // slots 10 and 9 deepest
  AI_sortdefenders();
  playai.bias = 4;
  playai.roles[5] = 5;
  possessionticks = 34;
  EXPECT_EQ(AI_defensesituation(D(5)), 0);
  possessionticks = 35;
  EXPECT_EQ(AI_defensesituation(D(5)), 6);
  // A deep man waits 30 ticks more, a role-6 man only 5.
  playai.roles[6] = 6;
  possessionticks = 9 + 1;
  EXPECT_EQ(AI_defensesituation(D(6)), 6);
  possessionticks = 35;
  EXPECT_EQ(AI_defensesituation(D(10)), 6);
  possessionticks = 34;
  EXPECT_EQ(AI_defensesituation(D(10)), 0);
}

TEST_F(PlayReading, TimesToReach) {
  FieldPlayer* p = D(5);
  p->speed = 0;
  const Vector v{UNITS(100), UNITS(40)};  // octagonal length 120 units
  // S = 113397, D = S x 50 / 256 = 22147; 120 units / D = 355, x 256.
  EXPECT_EQ(AI_timetoreach(p, &v), (UNITS(120) / 22147) * 256);
  EXPECT_EQ(AI_balltimetotarget(), 4096) << "no landing spot";
}

}  // namespace
