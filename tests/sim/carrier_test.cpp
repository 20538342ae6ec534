// The computer ball carrier and the special moves: the open-field map, the
// carrier's planned heading, his re-plan rate and moves, the command
// builders, the catch-or-jump choice and the man in motion's stick.
#include "sim/carrier.h"

#include "core/gameclock.h"
#include "core/random.h"
#include "core/seams/moves_seam.h"
#include "league/matchteam.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playscript.h"
#include "tests/sim/ball_fixture.h"

namespace {

class BallCarrier : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    for (int t = 0; t < 2; t++)
      for (int s = 0; s < 11; s++) {
        SimWorld::place(P(t, s), -300 + 50 * s, t == 0 ? -700 : 700);
        P(t, s)->bodybottom = 8;
        P(t, s)->freeticks = 0x7000;  // nobody engaged
      }
    c = P(0, 3);
    c->flags |= PL_OFFENSE;
    SimWorld::place(c, 0, 0);
    PLYR_setfacing(c, 0);
    ballcarrier = c;
    playflags = PF_LIVE;
    scrimmagey = UNITS(-40);
    frameticks = 1;
  }
  void TearDown() override {
    gamestyle = 0;
    BallTest::TearDown();
  }
  static void move(FieldPlayer* f, double vx, double vy) {
    OBJ_motion(f->model).vx = static_cast<std::int32_t>(vx * 65536);
    OBJ_motion(f->model).vy = static_cast<std::int32_t>(vy * 65536);
  }
  static void give(FieldPlayer* p, AiCommand cmd) {
    AI_clearcommands(p);
    AI_putcommand(p, &cmd);
    AI_dispatch(p);
  }
  FieldPlayer* c = nullptr;
};

TEST_F(BallCarrier, TheMapScoresPlayersWithinTenYards) {
  struct Case {
    const char* what;
    int team, dx, dy;
    bool lying;
    std::array<std::int16_t, 8> scores;
    std::uint16_t blocked;
  };
  // The carrier stands at x 0: sector 7 is lowered by 1 before anybody counts.
  const Case cases[] = {
      {"nobody near", 1, 0, 300, false, {0, 0, 0, 0, 0, 0, 0, -1}, 0},
      {"10 yards ahead", 1, 0, 160, false, {0, 0, 0, 0, 0, 0, 0, -1}, 0},
      {"5 yards ahead", 1, 0, 80, false, {-5, -2, 0, 0, 0, 0, 0, -3}, 0},
      {"2 yards behind counts 4 times", 1, 0, -32, false, {0, 0, 0, 0, -2, 0, 0, -1}, 0},
      {"team-mate a yard ahead", 0, 0, 16, false, {-2, 0, 0, 0, 0, 0, 0, -1}, 0},
      {"team-mate 4 yards ahead is ignored", 0, 0, 64, false, {0, 0, 0, 0, 0, 0, 0, -1}, 0},
      {"lying 2 yards ahead blocks", 1, 0, 32, true, {0, 0, 0, 0, 0, 0, 0, -1}, 0x83},
      {"lying 4 yards ahead does not", 1, 0, 64, true, {0, 0, 0, 0, 0, 0, 0, -1}, 0},
  };
  for (const Case& k : cases) {
    FieldPlayer* q = P(k.team, 6);
    SimWorld::place(q, k.dx, k.dy);
    q->bodybottom = k.lying ? 0 : 8;
    AI_sectormap(c);
    EXPECT_EQ(sectorscores, k.scores) << k.what;
    EXPECT_EQ(blockedsectors, k.blocked) << k.what;
    SimWorld::place(q, -300 + 50 * 6, k.team == 0 ? -700 : 700);
    q->bodybottom = 8;
  }
  // Left of the middle, sector 1 is the lowered one.
  SimWorld::place(c, -10, 0);
  AI_sectormap(c);
  EXPECT_EQ(sectorscores, (std::array<std::int16_t, 8>{0, -1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BallCarrier, PlannedHeadingFromTheMap) {
  struct Case {
    const char* what;
    int x, row;
    std::array<std::int16_t, 8> scores;
    int heading;
  };
  const Case cases[] = {
      {"open field straight", 0, 0, {}, 0},
      {"right side freer drifts right", 0, 0, {0, 0, 0, 0, 0, 0, -2, 0}, 250},
      {"left side freer drifts left", 0, 0, {0, 0, -3, 0, 0, 0, 0, 0}, 3845},
      {"crowded ahead: a tie goes to the lower sector", 0, 0, {-10, 0, 0, 0, 0, 0, 0, 0}, 512},
      {"x 370 straight whatever the map says", 370, 1, {-10, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"x 390 angles back inside", 390, 1, {}, 3845},
      {"x -370 straight", -370, 2, {-10, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"x -390 angles back inside", -390, 2, {}, 250},
      {"near the +x sideline the table turns him inside", 340, 1, {-8, 0, 0, 0, 0, 0, 0, 0}, 3584},
      {"past the line, drift as in the open", 0, 3, {0, -1, 0, 0, 0, 0, 0, 0}, 3845},
      {"all sectors hopeless: straight", 0, 0, {-90, -90, -90, -90, -90, -90, -90, -90}, 0},
  };
  for (const Case& k : cases) {
    SimWorld::place(c, k.x, 0);
    sectorscores = k.scores;
    EXPECT_EQ(AI_planheading(c, k.row), k.heading) << k.what;
  }
}

TEST_F(BallCarrier, KickoffReturnLeansToTheSideItsPlayAndTheKickChose) {
  struct Case {
    const char* what;
    std::uint16_t playword;
    int kickstate, x;
    std::int16_t s0, s1, s7;
  };
  const Case cases[] = {
      {"return play, lanes mirrored: toward -x", 0x6003, 1, 0, -3, -2, 0},
      {"return play, mirrored, already far left", 0x6003, 1, -250, -3, 0, 0},
      {"return play as designed: toward +x", 0x6003, 2, 0, -3, 0, -2},
      {"return play as designed, already far right", 0x6003, 2, 250, -3, 0, 0},
      {"another play right of the middle: back inside", 0x2003, 2, 100, -3, -2, 0},
      {"another play left of the middle: back inside", 0x2003, 1, -100, -3, 0, -2},
      {"another play in the middle: free choice", 0x2003, 1, 20, 0, 0, 0},
  };
  playai.yorder[10] = 0;  // the first coverage man, 700 units away
  for (const Case& k : cases) {
    const std::vector<std::uint8_t> play = {0, 0, static_cast<std::uint8_t>(k.playword),
                                            static_cast<std::uint8_t>(k.playword >> 8), 0, 0, 0, 0, 0};
    AI_setplaydata(0, play);
    playai.kickstate = static_cast<std::uint8_t>(k.kickstate);
    // The map as the carrier sees it on a scrimmage down, then on the
    // kick-off: the difference is the return's lean.
    std::array<std::int16_t, 8> plain{};
    for (const int d : {1, -1}) {
      down = static_cast<std::int16_t>(d);
      SimWorld::place(c, k.x, 0);
      give(c, {CMD_CARRIER, 0, 0, 0});
      AI_step(c);
      if (d == 1) plain = sectorscores;
    }
    EXPECT_EQ(sectorscores[0] - plain[0], k.s0) << k.what;
    EXPECT_EQ(sectorscores[1] - plain[1], k.s1) << k.what;
    EXPECT_EQ(sectorscores[7] - plain[7], k.s7) << k.what;
  }
  AI_setplaydata(0, {});
}

TEST_F(BallCarrier, ReplanRateFollowsAwareness) {
  struct Case {
    int awareness, word5;
  };
  for (const Case k : {Case{255, -4}, Case{100, 0}, Case{80, 1}, Case{40, 2}, Case{0, 3}}) {
    c->awareness = static_cast<std::uint8_t>(k.awareness);
    give(c, {CMD_CARRIER, 0, 0, 0});
    EXPECT_EQ(c->scratch[5], 0);
    EXPECT_EQ(c->scratch[0], scrimmagey);
    AI_step(c);
    EXPECT_EQ(c->scratch[5], k.word5) << k.awareness;
  }
  // At 0 he re-plans every 4 ticks: three ticks pass, the fourth re-plans.
  for (int i = 0; i < 3; i++) AI_step(c);
  EXPECT_EQ(c->scratch[5], 0);
  AI_step(c);
  EXPECT_EQ(c->scratch[5], 3);
}

TEST_F(BallCarrier, HurdlesALyingPlayerOnceHisWaitRanOut) {
  FieldPlayer* lying = P(1, 6);
  SimWorld::place(lying, 0, 24);
  lying->bodybottom = 0;
  c->awareness = 255;
  c->breaktackle = 0;  // word 3 starts at 20
  give(c, {CMD_CARRIER, 0, 0, 0});
  EXPECT_EQ(c->scratch[3], 20);
  for (int i = 0; i < 20; i++) {
    AI_step(c);
    ASSERT_EQ(AI_running(c), CMD_CARRIER) << i;
    SimWorld::place(c, 0, 0);
    PLYR_setfacing(c, 0);
  }
  AI_step(c);
  EXPECT_EQ(AI_running(c), CMD_HURDLE);
  EXPECT_EQ(c->queue[1].id, CMD_CARRIER);  // he goes back to carrying after it
  EXPECT_TRUE(c->model->flags & DF_LOCKED);
}

TEST_F(BallCarrier, TheDashLastsAndGivesSpeedBack) {
  for (int style : {0, STYLE_ARCADE}) {
    gamestyle = static_cast<std::uint16_t>(style);
    c->speed = 200;
    c->acceleration = 180;
    give(c, {CMD_DASH, 0, 0, 0});
    EXPECT_EQ(c->scratch[0], 38);
    EXPECT_EQ(c->speed, style ? 344 : 280);
    int ticks = 0;
    while (AI_running(c) == CMD_DASH && ticks < 100) {
      AI_step(c);
      ticks++;
    }
    EXPECT_EQ(ticks, 39);
    EXPECT_NEAR(c->speed, 200, 4);  // the bonus taken back; the run wears a little
    EXPECT_FALSE(c->model->flags & DF_LOCKED);
  }
  // A speed lowered by the moves stays at -140 or above.
  c->speed = -130;
  give(c, {CMD_HURDLE, 0, 0, 0});
  EXPECT_EQ(c->speed, -140);
}

TEST_F(BallCarrier, AJukeByAStrippedCarrierEndsAtOnce) {
  move(c, 0, 2);
  ballcarrier = nullptr;
  give(c, {CMD_JUKE, 64, 0, 0});
  EXPECT_NE(AI_running(c), CMD_JUKE);
  EXPECT_EQ(OBJ_motion(c->model).vy, 2 * 65536);
  EXPECT_EQ(OBJ_motion(c->model).vx, 0);
  EXPECT_EQ(jukecount, 0);
  // The carrier's juke: the fake first, then the cut, counted once.
  ballcarrier = c;
  give(c, {CMD_JUKE, 64, 0, 0});
  EXPECT_EQ(AI_running(c), CMD_JUKE);
  EXPECT_EQ(jukecount, 1);
  EXPECT_EQ(AI_jukephase(c), 0);
  EXPECT_EQ(AI_jukeheading(c), 273);  // the threat to his right: the fake goes right
  for (int i = 0; i < 8; i++) AI_step(c);
  EXPECT_EQ(AI_jukephase(c), 1);
  int ticks = 0;
  while (AI_running(c) == CMD_JUKE && ticks < 100) {
    AI_step(c);
    ticks++;
  }
  EXPECT_EQ(ticks, 31);
  EXPECT_EQ(PLYR_getfacing(c), (273 - 682) & 4095);
  EXPECT_EQ(AI_jukephase(c), -1);
}

TEST_F(BallCarrier, DodgeAndJukeChooseFromTheNearestDefender) {
  FieldPlayer* d = P(1, 6);
  move(c, 0, 1);
  struct Case {
    int dy;  // sixteenths of a yard ahead
    std::uint8_t command;
  };
  for (const Case k : {Case{46, CMD_STIFFARM}, Case{50, CMD_DASH}, Case{200, CMD_DASH}}) {
    SimWorld::place(d, 0, k.dy);
    move(c, 0, 1);
    AI_clearcommands(c);
    AI_dodge(c);
    EXPECT_EQ(AI_running(c), k.command) << k.dy;
    EXPECT_EQ(c->queue[0].arg1, 0);  // facing 0 / 16
  }
  // The juke with nobody in the cone: velocity heading 1024 gives 0.
  SimWorld::place(d, 0, 400);
  AI_clearcommands(c);
  move(c, 1, 0);
  AI_juke(c);
  ASSERT_EQ(AI_running(c), CMD_JUKE);
  EXPECT_EQ(c->queue[0].arg1, 0);
  // With a defender in the cone: the heading to the point in front of him.
  SimWorld::place(d, 0, 40);
  PLYR_setfacing(d, 2048);
  AI_clearcommands(c);
  move(c, 0, 1);
  AI_juke(c);
  ASSERT_EQ(AI_running(c), CMD_JUKE);
  EXPECT_EQ(c->queue[0].arg1, 0);  // straight at him, 20 units in front
}

TEST_F(BallCarrier, CatchOrJumpForAStandingDefender) {
  FieldPlayer* d = P(1, 6);
  SimWorld::place(d, 0, 100);
  PLYR_setfacing(d, 2048);
  struct Case {
    int z;  // the ball's height now, whole units (it arrives a little lower)
    int hold;
    std::uint8_t command;
    int height;
    int y = 84;          // where the ball is now
    int vy = 8 * 65536;  // its speed toward him
  };
  // The last: a pass all but still, far off, that would come down (in a
  // very long time) on the ground.
  const Case cases[] = {{41, 1, CMD_ARMSUP, -1}, {41, 0, CMD_CATCHSTANCE, 0}, {10, 1, CMD_CATCHSTANCE, 1},
                        {60, 1, CMD_CATCHSTANCE, 1, -880, 0}};
  for (const Case& k : cases) {
    putball(0, k.y, k.z);
    bm().vx = 0;
    bm().vy = k.vy;
    bm().vz = 0;
    ballstate = BS_PASS;
    AI_clearcommands(d);
    AI_catchorjump(d, k.hold);
    EXPECT_EQ(AI_running(d), k.command) << k.z << " " << k.hold;
    if (k.height >= 0) {
      EXPECT_EQ(d->queue[0].arg1, k.height);
      EXPECT_EQ(d->queue[0].arg2, 1);  // standing reach
    }
  }
  // No pass in the air: the jump.
  ballstate = BS_LOOSE;
  AI_clearcommands(d);
  AI_catchorjump(d, 0);
  EXPECT_EQ(AI_running(d), CMD_ARMSUP);
}

TEST_F(BallCarrier, TheHitReactionStartsAtOnceOrIsRequested) {
  c->impact = 40;
  playai.distorder[1] = 6;
  SimWorld::place(P(1, 6), 0, 200);  // the second defender is far
  int immediate = 0;
  for (int i = 0; i < 200; i++) {
    c->animid = 0;
    c->model->flags &= ~(DF_LOCKED | DF_BUSY);
    AI_carrierhit(c);
    if (c->model->flags & DF_LOCKED) immediate++;
  }
  EXPECT_GT(immediate, 60);
  EXPECT_LT(immediate, 140);
  // A light hit never starts it at once.
  c->impact = 20;
  for (int i = 0; i < 50; i++) {
    c->model->flags &= ~DF_LOCKED;
    c->animid = 0;
    AI_carrierhit(c);
    EXPECT_FALSE(c->model->flags & DF_LOCKED);
  }
}

TEST_F(BallCarrier, TheStickStepsTheManInMotion) {
  // Waypoints toward -x: word 0 the start (x 0), words 1-2 at x -40, -80.
  FieldPlayer* m = P(0, 2);
  m->queue[0] = AiCommand{CMD_MOTION, 2, 0, 2};
  m->slots = AI_behaviours[CMD_MOTION];
  m->scratch[0] = 0;
  m->scratch[1] = static_cast<std::uint16_t>(-40);
  m->scratch[2] = static_cast<std::uint16_t>(-80);
  m->scratch[4] = m->scratch[5] = 0;
  motionslot = 2;
  // The quarterback's human steers the man in motion with the stick.
  P(0, 0)->controller = CTL_HUMAN | 1;
  padinput[1] = PAD_LEFT;  // 3072, sector 6: back, along this path
  AI_reacttoreceiver(m, 0);
  EXPECT_EQ(m->scratch[5], 1);
  EXPECT_EQ(flowflags2 & 0x04, 0x04);
  // Against the path while stepping on: he turns back only when the
  // script's motion command allows it (no script here: he keeps going).
  padinput[1] = PAD_RIGHT;
  AI_reacttoreceiver(m, 0);
  EXPECT_EQ(m->scratch[4], 0);
  EXPECT_EQ(m->scratch[5], 1);
  // Other sectors change nothing; a human-driven man in motion neither.
  padinput[1] = PAD_UP;
  AI_reacttoreceiver(m, 0);
  EXPECT_EQ(m->scratch[5], 1);
  m->scratch[4] = 1;
  m->controller = CTL_HUMAN;
  padinput[1] = PAD_LEFT;
  AI_reacttoreceiver(m, 0);
  EXPECT_EQ(m->scratch[5], 1);
  m->controller = 0;
  AI_reacttoreceiver(m, 0);
  EXPECT_EQ(m->scratch[5], 2);
  // At the last waypoint he stays.
  m->scratch[4] = 2;
  AI_reacttoreceiver(m, 0);
  EXPECT_EQ(m->scratch[5], 2);
}

}  // namespace
