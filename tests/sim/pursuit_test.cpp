// Pursuit of the carrier: the tackle decision, the re-plan rate, the bent
// courses at the sideline and the goal line, and the bites on jukes.
#include "sim/pursuit.h"

#include "sim/seams/defense_seam.h"
#include "render/objmotion.h"
#include "sim/playai.h"
#include "tests/sim/sim_fixture.h"

namespace {

class Pursuit : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    playflags = PF_LIVE;
    carrier = P(0, 3);
    carrier->flags |= PL_OFFENSE;
    ballcarrier = carrier;
    p = P(1, 5);
    p->awareness = 255;
  }
  void chase() {
    AI_clearcommands(p);
    const AiCommand c{CMD_PURSUE, 0, 0, 0};
    AI_setcommand(p, &c);
    p->scratch[6] = 0;  // the tackle cool-down has run out
  }
  // One re-plan now; 1 when he dived.
  bool replan() {
    p->scratch[5] = 0;
    PURSUE_tick(p);
    return AI_running(p) == CMD_DIVE;
  }
  static void move(FieldPlayer* f, double vx, double vy) {
    OBJ_motion(f->model).vx = static_cast<std::int32_t>(vx * 65536);
    OBJ_motion(f->model).vy = static_cast<std::int32_t>(vy * 65536);
  }
  FieldPlayer* carrier = nullptr;
  FieldPlayer* p = nullptr;
};

TEST_F(Pursuit, DivesWithTwoChancesInG) {
  struct Case {
    const char* what;
    int y;         // pursuer's y, the carrier stands at 100
    double share;  // 2 / G
  } cases[] = {
      {"1.9 yards ahead of him: G 20", 130, 0.10},
      {"1.9 yards behind and in line: G 10", 70, 0.20},
  };
  for (const Case& c : cases) {
    SimWorld::place(carrier, 0, 100);
    int dives = 0;
    const int n = 2000;
    for (int i = 0; i < n; i++) {
      SimWorld::place(p, 0, c.y);
      chase();
      if (replan()) dives++;
    }
    EXPECT_NEAR(static_cast<double>(dives) / n, c.share, 0.03) << c.what;
  }
  // The cool-down of the start keeps him from diving at once.
  int dives = 0;
  for (int i = 0; i < 200; i++) {
    SimWorld::place(p, 0, 70);
    AI_clearcommands(p);
    const AiCommand c{CMD_PURSUE, 0, 0, 0};
    AI_setcommand(p, &c);
    if (replan()) dives++;
  }
  EXPECT_EQ(dives, 0);
}

TEST_F(Pursuit, ReplansByAwareness) {
  SimWorld::place(carrier, 300, 100);
  struct Case {
    int awareness;
    int replans;  // in 12 ticks
  } cases[] = {{255, 12}, {0, 3}, {128, 6}};
  for (const Case& c : cases) {
    SimWorld::place(p, -300, 100);
    p->awareness = static_cast<std::uint8_t>(c.awareness);
    chase();
    int n = 0;
    for (int t = 0; t < 12; t++) {
      PURSUE_tick(p);
      if (p->scratch[5] == 3 - c.awareness / 64) n++;
    }
    EXPECT_EQ(n, c.replans) << "awareness " << c.awareness;
  }
}

TEST_F(Pursuit, ASidelineTargetStaysOnTheField) {
  SimWorld::place(carrier, 380, 100);
  move(carrier, 4, 0);
  SimWorld::place(p, 300, 200);
  chase();
  replan();
  EXPECT_EQ(p->scratch[1], UNITS(400));
  EXPECT_LT(p->scratch[2], UNITS(200));
  EXPECT_GT(p->scratch[2], UNITS(90));
}

TEST_F(Pursuit, ATargetBeyondTheGoalLineComesBackToIt) {
  // The pursuer breaks into a dash toward the target; the dash's own words
  // would cover the target, which is the subject here.
  AI_setbehaviour(CMD_DASH, {AI_nothing, AI_nothing, AI_nothing, AI_done, AI_nothing});
  SimWorld::place(carrier, 0, 760);
  move(carrier, 1, 3);
  SimWorld::place(p, 48, 700);
  chase();
  replan();
  EXPECT_EQ(p->scratch[2], UNITS(800));
  // On the carrier's own path: 40 units on, a third of that across.
  EXPECT_NEAR(p->scratch[1] / 65536.0, 40.0 / 3, 1.0);
  // A pursuer already beyond the line keeps the target's x.
  SimWorld::place(p, 48, 820);
  chase();
  replan();
  EXPECT_LE(p->scratch[2], UNITS(800));
}

TEST_F(Pursuit, JukeBitesHalveWithEachJuke) {
  carrier->queue[0] = AiCommand{CMD_JUKE, 0, 0, 0};
  carrier->agility = 200;
  carrier->scratch[2] = 0;  // the juke in its fake (phase 0)
  p->awareness = 0;  // (255 x 65 / 255 + 5) = 70 in 100
  SimWorld::place(carrier, 0, 100);
  SimWorld::place(p, 10, 140);  // upfield of him, within 4 yards
  for (int jukes = 1; jukes <= 3; jukes++) {
    jukecount = static_cast<std::uint8_t>(jukes);
    int bites = 0;
    const int n = 2000;
    for (int i = 0; i < n; i++) {
      p->flags2 &= ~C2_BITING;
      AI_checkbite(p, carrier, UNITS(40));
      if (p->flags2 & C2_BITING) bites++;
    }
    EXPECT_NEAR(static_cast<double>(bites) / n, (70 >> (jukes - 1)) / 100.0, 0.04) << jukes << " jukes";
  }
  // The bite runs at the faked point and ends after its ticks:
  // random(6) + (200 x 100 / 255 - 60) x 12 / 40 = 5 to 10.
  p->flags2 &= ~C2_BITING;
  while (!(p->flags2 & C2_BITING)) AI_checkbite(p, carrier, UNITS(40));
  const int ticks = p->scratch[7] & 0xFFFF;
  EXPECT_EQ(p->scratch[7] >> 16, 11);
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, 10);
  // Not upfield of him, or a slow carrier: no bite.
  p->flags2 &= ~C2_BITING;
  SimWorld::place(p, 10, 60);
  for (int i = 0; i < 100; i++) AI_checkbite(p, carrier, UNITS(40));
  EXPECT_FALSE(p->flags2 & C2_BITING);
}

TEST_F(Pursuit, ABiteEndsWhenTheJukeDoes) {
  carrier->queue[0] = AiCommand{CMD_JUKE, 0, 0, 0};
  SimWorld::place(carrier, 0, 100);
  SimWorld::place(p, 0, 140);
  chase();
  p->flags2 |= C2_BITING;
  p->scratch[7] = 11 << 16 | 8;
  AI_bite(p);
  EXPECT_TRUE(p->flags2 & C2_BITING);
  EXPECT_EQ(p->scratch[7] & 0xFFFF, 7);
  carrier->queue[0] = AiCommand{CMD_CARRIER, 0, 0, 0};
  AI_bite(p);
  EXPECT_FALSE(p->flags2 & C2_BITING);
  EXPECT_EQ(p->scratch[7], 0);
}

TEST_F(Pursuit, TheLooseBallDiveBetweenTwoAndThreeYards) {
  ballcarrier = nullptr;
  ballstate = BS_LOOSE;
  scrimmagex = UNITS(0);
  scrimmagey = UNITS(0);  // no ball object: the ball is at the ball spot
  int dives = 0;
  const int n = 1000;
  for (int i = 0; i < n; i++) {
    SimWorld::place(p, 0, 40);
    AI_clearcommands(p);
    const AiCommand c{CMD_LOOSEBALL, 0, 0, 0};
    AI_setcommand(p, &c);
    LOOSE_tick(p);
    if (AI_running(p) == CMD_DIVE) dives++;
  }
  EXPECT_NEAR(static_cast<double>(dives) / n, 0.30, 0.05);
  // Further away he only runs; closer than 3 yards he slows to 0.6.
  SimWorld::place(p, 0, 60);
  AI_clearcommands(p);
  const AiCommand c{CMD_LOOSEBALL, 0, 0, 0};
  AI_setcommand(p, &c);
  LOOSE_tick(p);
  EXPECT_EQ(AI_running(p), CMD_LOOSEBALL);
  EXPECT_EQ(p->scratch[1], 65536);
  EXPECT_EQ(p->scratch[0], 2048);
}

}  // namespace
