// Tackles: the strength of an attempt from the two players' ratings,
// facings and moves; a successful tackle's catch, fumble and big-hit
// decisions; the knock-back, the falls, the wear and the shove.
#include "sim/tackle.h"

#include <algorithm>
#include <set>

#include "sim/ball.h"
#include "sim/paircontact.h"
#include "sim/playlog.h"
#include "match/fieldmarks.h"
#include "match/stadium.h"
#include "tests/sim/contact_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class Tackles : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    r = P(0, 4);
    t = P(1, 4);
    ballcarrier = r;
    r->position = 3;  // a receiver: +5
    for (FieldPlayer* q : {r, t}) {
      q->bodytop = 37;
      q->bodybottom = 8;
      q->weight = 64;
      q->tackling = 96;
      q->breaktackle = 40;
      q->durability = 100;
    }
    SimWorld::place(r, 0, 0);
    PLYR_setfacing(r, 0);
    CONTACTSEAM_takecalls();
  }
  void TearDown() override {
    FMARK_exit();
    ContactTest::TearDown();
  }
  // The tackler `distance` units from the carrier at `at` (a heading from
  // him), facing `facing`.
  void put(int at, int distance, int facing) {
    Vector v;
    VEC_fromangle(at, &v, UNITS(distance));
    SimWorld::place(t, v.x >> 16, v.y >> 16);
    PLYR_setfacing(t, facing);
  }
  int strength() {
    int out = -1;
    return PLYR_tacklestrength(r, t, &out);
  }
  // Back on his feet with an empty queue.
  static void reset(FieldPlayer* q) {
    AI_clearcommands(q);
    q->model->flags &= ~(DF_LOCKED | DF_BUSY);
    q->model->flags |= DF_COLLIDES;
    q->flags &= ~PL_INACTIVE;
    q->flags2 = 0;
  }
  static int count(const Calls& calls, const std::string& prefix) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  FieldPlayer* r = nullptr;
  FieldPlayer* t = nullptr;
};

TEST_F(Tackles, FromBehindMoreThanTwiceHeadOn) {
  put(2048, 20, 0);  // behind him, facing his way
  const int behind = strength();
  put(0, 20, 2048);  // in front, facing him
  const int headon = strength();
  EXPECT_GT(headon, 0);
  EXPECT_GT(behind, 2 * headon);
  // Facings 500 apart: half as much again, no more.
  put(2048 + 250, 20, 500);
  const int near = strength();
  EXPECT_GT(near, headon);
  EXPECT_LT(near, behind);
}

TEST_F(Tackles, BrokenTacklesAddThreeEach) {
  // Side on (no facing bonus), facing him (x 16 / 16), a human offense at
  // the top level and a steered carrier: the strength is the base itself.
  skilllevel = 2;
  playflags |= PF_HUMANOFFENSE;
  r->flags |= PL_STEERED;
  put(1024, 20, 3072);
  PLYR_setfacing(r, 1024 + 1024);
  const int fresh = strength();
  carrierhits = 3;
  EXPECT_EQ(strength() - fresh, 9);
  // base: 0 + 9 + 64 - 40/8 - 64/16 + 96/16 + 64/16 + 5
  EXPECT_EQ(fresh, 64 - 5 - 4 + 6 + 4 + 5);
}

TEST_F(Tackles, NoTackleAtAllForPlayersInAPairOrFalling) {
  put(0, 20, 2048);
  struct Row {
    std::uint8_t carrier, tackler;
  } rows[] = {{CMD_HIT, 0}, {CMD_PAIRLEAD, 0}, {CMD_PAIRPARTNER, 0}, {0, CMD_PAIRLEAD}, {0, CMD_PAIRPARTNER}};
  for (const Row& row : rows) {
    r->queue[0].id = row.carrier;
    t->queue[0].id = row.tackler;
    EXPECT_EQ(strength(), -9999) << int(row.carrier) << " " << int(row.tackler);
  }
  // A bursting tackler: the pair is tried with a chance of 1 in 100.
  r->queue[0].id = 0;
  t->queue[0].id = CMD_BURST;
  int out = -1;
  PLYR_tacklestrength(r, t, &out);
  EXPECT_EQ(out, 1);
}

TEST_F(Tackles, ACatchStillPendingHoldsEightTimesInNine) {
  playflags = PF_LIVE;
  r->catching = 80;
  r->impact = 0;
  put(0, 10, 2048);
  int held = 0, jarred = 0, posted = 0;
  for (int i = 0; i < 900; i++) {
    reset(r);
    reset(t);
    ballcarrier = r;
    ballstate = BS_DEAD;
    gainstate = BS_PASS;
    securityticks = 30;
    r->impact = 0;
    playflags &= ~PF_TIPPED;
    EVT_clear();
    PLYR_tackle(r, t, 0);
    posted += EVT_count();
    if (playflags & PF_TIPPED) {
      // Jarred loose: the ball left him and flies on as the pass it was.
      jarred++;
      EXPECT_EQ(ballcarrier, nullptr);
      EXPECT_EQ(ballstate, BS_PASS);
    } else {
      held++;
      EXPECT_EQ(securityticks, 0) << "the catch is posted";
    }
  }
  EXPECT_GT(jarred, 60);
  EXPECT_LT(jarred, 140) << "about 100 of 900";
  // Only a catch that held is posted to the play log.
  EXPECT_EQ(posted, held);
}

TEST_F(Tackles, NoFumbleOnATry) {
  playflags = PF_LIVE;
  put(0, 10, 2048);
  for (int d : {0, 1}) {
    down = static_cast<std::int16_t>(d);
    int fumbles = 0;
    for (int i = 0; i < 400; i++) {
      reset(r);
      reset(t);
      ballcarrier = r;
      ballstate = BS_DEAD;
      r->impact = 80;
      r->carrying = 0;
      PLYR_tackle(r, t, 0);
      if (ballstate == BS_LOOSE) fumbles++;
    }
    if (d == 0) EXPECT_EQ(fumbles, 0) << "a conversion try";
    else EXPECT_GT(fumbles, 2) << "1 in 40 on a down";
  }
}

// The big hit: half of a bursting tackler's tackles fell the carrier with
// the contact's own momentum (result 0); the others are ordinary tackles.
TEST_F(Tackles, TheBigHitFellsTheCarrierHalfTheTime) {
  playflags = PF_LIVE;
  put(0, 10, 2048);
  int felled = 0, tackled = 0;
  for (int i = 0; i < 200; i++) {
    reset(r);
    reset(t);
    ballcarrier = r;
    ballstate = BS_DEAD;
    r->durability = 100;
    t->queue[0].id = CMD_BURST;
    m(r).vx = 0;
    m(r).vy = UNITS(1);
    const int result = PLYR_tackle(r, t, 0);
    const Calls calls = CONTACTSEAM_takecalls();
    if (result == 0) {
      felled++;
      EXPECT_EQ(AI_running(r), CMD_HIT);
      EXPECT_EQ(r->durability, 100 - 40 / 16);
      EXPECT_EQ(count(calls, "INJ_contactchance " + std::to_string(PLYR_ref(r))), 1);
      EXPECT_EQ(m(r).vy, UNITS(1)) << "nothing restored: the contact's momentum applies";
    } else {
      tackled++;
      EXPECT_EQ(AI_running(r), CMD_HIT) << "both fall";
      EXPECT_EQ(r->durability, 100 - 2);
    }
    EXPECT_TRUE(r->flags2 & C2_TACKLED);
  }
  EXPECT_GT(felled, 70);
  EXPECT_GT(tackled, 70);
}

// On the sample players' bank a tackle without a pair fells both into the
// hit reaction, whose fall marks the carrier ruled down: the flow takes the
// spot from the tackler and the ball is dead (40, 210) where he lies.
TEST_F(Tackles, ATackledCarrierIsRuledDownAndThePlayEnds) {
  ASSERT_EQ(contactcount, 0) << "no pairs: plain falls";
  BALL_create(world.fieldlayer, nullptr);
  ballcarrier = r;
  playflags = PF_LIVE;
  put(0, 14, 2048);
  r->partner = t;  // as the contact that led to the tackle leaves it
  m(r).vy = UNITS(1);
  ASSERT_EQ(PLYR_tackle(r, t, 100), 1);
  ASSERT_EQ(AI_running(r), CMD_HIT);
  SIMSEAM_takecalls();
  Calls calls;
  for (int i = 0; i < 40 && playover == 0; i++) {
    frame({r, t});
    for (const std::string& c : SIMSEAM_takecalls())
      if (c.rfind("FLOW_", 0) == 0) calls.push_back(c);
  }
  EXPECT_EQ(calls, (Calls{"FLOW_spotevent " + std::to_string(PLYR_ref(t)), "FLOW_balldead 40 210"}));
  EXPECT_EQ(playover, 210);
  EXPECT_EQ(r->bodybottom, 0) << "down on the ground";
  ASSERT_NE(ballobject, nullptr);
  EXPECT_EQ(ballobject->x, r->model->x);
  EXPECT_EQ(ballobject->y, r->model->y) << "the ball lies where he went down";
}

TEST_F(Tackles, NothingAfterTheWhistle) {
  put(0, 10, 2048);
  EXPECT_EQ(PLYR_tackle(r, t, 100), 0) << "not live";
  playflags = PF_LIVE;
  playover = 210;
  EXPECT_EQ(PLYR_tackle(r, t, 100), 0);
  EXPECT_EQ(AI_running(r), CMD_IDLE);
}

TEST_F(Tackles, AKnockBackThrowsHimBackAndFellsHim) {
  FieldPlayer* b = P(0, 6);
  b->queue[0].id = CMD_PASSPRO;
  t->partner = b;
  PLYR_setfacing(t, 0);
  EXPECT_EQ(PLYR_knockback(t), 0) << "nothing pending";
  t->hitflag = 1;
  t->impact = 5;
  EXPECT_EQ(PLYR_knockback(t), 1);
  EXPECT_EQ(t->hitflag, 0);
  EXPECT_EQ(AI_running(t), CMD_HIT);
  EXPECT_EQ(t->impact, 5 + 15);
  EXPECT_LT(m(t).vy, -73000) << "thrown backward";
  EXPECT_GE(m(t).vy, -(73018 + 16 * 4096) - 2);
  EXPECT_EQ(count(CONTACTSEAM_takecalls(), "AI_pancake " + std::to_string(PLYR_ref(b))), 1);
  // An offensive player counts 8; past the line no pancake.
  playflags = PF_PASTLINE;
  r->hitflag = 1;
  r->impact = 0;
  r->partner = t;
  PLYR_knockback(r);
  EXPECT_EQ(r->impact, 8);
  EXPECT_EQ(count(CONTACTSEAM_takecalls(), "AI_pancake"), 0);
}

TEST_F(Tackles, WearAndFalls) {
  struct Row {
    int durability, force, after;
  } rows[] = {{100, 40, 98}, {1, 40, 0}, {255, 400, 255}, {100, 15, 100}};
  for (const Row& row : rows) {
    r->durability = static_cast<std::uint8_t>(row.durability);
    PLYR_wear(r, row.force);
    EXPECT_EQ(r->durability, row.after) << row.durability << " " << row.force;
  }
  // None of the falls starts on a player already down; all run the injury
  // chance.
  for (auto fall : {PLYR_aftercontact, PLYR_knockdown, PLYR_fall}) {
    reset(t);
    t->queue[0].id = CMD_DIVE;
    fall(t);
    EXPECT_EQ(AI_running(t), CMD_DIVE);
    EXPECT_EQ(count(CONTACTSEAM_takecalls(), "INJ_contactchance"), 1);
  }
  // Knocked down keeps the queue behind the hit; after a contact it is gone.
  reset(t);
  give(t, {CMD_WAIT, 50, 0, 0});
  PLYR_knockdown(t);
  EXPECT_EQ(t->queue[1].id, CMD_WAIT);
  reset(t);
  give(t, {CMD_WAIT, 50, 0, 0});
  PLYR_aftercontact(t);
  EXPECT_EQ(t->queue[1].id, CMD_IDLE);
  EXPECT_EQ(t->durability, 100) << "a defender keeps his durability";
}

TEST_F(Tackles, AShoveOnlyInALivePlay) {
  put(0, 10, 2048);
  EXPECT_EQ(PLYR_shove(r, t), 0);
  playflags = PF_LIVE;
  EXPECT_EQ(PLYR_shove(r, t), 1);
  EXPECT_NEAR(m(r).vy, -292074, 8) << "away from the defender";
  EXPECT_EQ(r->durability, 100 - 40 / 16);
  EXPECT_EQ(AI_running(r), CMD_HIT);
}

TEST_F(Tackles, AFallLeavesAMarkOfSizeSixToFifteenWhereHeLies) {
  // One zone over the whole field that always marks.
  static const FieldMarkZone all[1] = {{0, 0, 2000, 2000, 1, 1, {{0, 255}}}};
  FMARK_init();
  FMARK_setzones(all, 1);
  SimWorld::place(r, 30, -40);
  std::set<int> sizes;
  for (int i = 0; i < 120; i++) PLYR_markspot(r);
  ASSERT_EQ(FMARK_marks().size(), 120u);
  for (const FieldMark& m : FMARK_marks()) {
    sizes.insert(m.size);
    EXPECT_EQ(m.x, 30);
    EXPECT_EQ(m.y, -40);
  }
  EXPECT_EQ(sizes.size(), 10u);
  EXPECT_EQ(*sizes.begin(), 6);
  EXPECT_EQ(*sizes.rbegin(), 15);
}

}  // namespace
