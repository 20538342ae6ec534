// Blocking: the engage test, the assignment pass, the engagement step with
// its surge, knock-downs and the frame order of the two passes, and the
// pass protector's set.
#include "sim/blocking.h"

#include "sim/collision.h"
#include "tests/sim/contact_fixture.h"
#include "sim/playscript.h"
#include "tests/support/scriptplay.h"

namespace {

// Sets a blocker at y -4 and a rusher at y 8, 12 units apart on the same x. Headings run 4096 to
// the turn, so 2048 points the rusher down the y axis at the blocker.
class Blocking : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    b = P(0, 5);
    r = P(1, 2);
    b->formpos = 6;
    b->position = 6;
    playflags = PF_LIVE;
    SimWorld::place(b, 0, -4);
    SimWorld::place(r, 0, 8);
    PLYR_setfacing(r, 2048);
    r->heading = 2048;
  }
  // One number for six ratings makes a match-up plain: 255 against 0 forces the outcome, equal
  // values leave it to the draw.
  static void rate(FieldPlayer* p, int v) {
    p->weight = p->awareness = p->agility = p->tackling = p->passblock = p->runblock = static_cast<std::uint8_t>(v);
  }
  FieldPlayer* b = nullptr;
  FieldPlayer* r = nullptr;
};

// AI_engagetest draws at random, so each row calls it 100 times and checks the lowest and highest
// result. The blocker stands at -4: a rusher at 17 is 21 units off and in reach, at 18 he is not.
// A heading 887 off, about 78 degrees, rules out the block even at 12 units.
TEST_F(Blocking, TheEngageTestByDistanceFacingAndRatings) {
  struct Row {
    const char* what;
    int ry, heading, blocker, rusher, low, high;
  } rows[] = {
      {"22 units away", 18, 2048, 255, 0, 0, 0},
      {"21 units away", 17, 2048, 255, 0, 6, 6},
      {"running 887 off", 8, 2048 - 887, 255, 0, 0, 0},
      {"outmatched blocker: 2 ticks", 8, 2048, 0, 255, 2, 2},
      {"outmatching blocker: 6 ticks", 8, 2048, 255, 0, 6, 6},
      {"even: 2 to 5", 8, 2048, 100, 100, 2, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SimWorld::place(r, 0, row.ry);
    r->heading = static_cast<std::int16_t>(row.heading);
    rate(b, row.blocker);
    rate(r, row.rusher);
    b->blocking = r;
    int low = 99, high = -1;
    for (int i = 0; i < 100; i++) {
      const int n = AI_engagetest(b);
      low = std::min(low, n);
      high = std::max(high, n);
    }
    EXPECT_EQ(low, row.low);
    EXPECT_EQ(high, row.high);
  }
  b->blocking = nullptr;
  EXPECT_EQ(AI_engagetest(b), 0);
}

// Engaging links both men, counts the blocker on the rusher and swaps the rusher's collision box.
// AI_release takes all this back except the blocker's own pointer, so his assignment outlasts the
// engagement.
TEST_F(Blocking, AnEngagementHoldsTheRusherInTheEngagedBox) {
  b->blocking = r;
  AI_engage(b, 4);
  EXPECT_EQ(b->blocktimer, 4);
  EXPECT_EQ(r->blockers, 1);
  EXPECT_EQ(r->blocking, b);
  EXPECT_EQ(b->freeticks, 0);
  EXPECT_EQ(COLL_shape(r->model)->box1.top, BLOCK_engagedbox().top);
  AI_release(b);
  EXPECT_EQ(b->blocktimer, 0);
  EXPECT_EQ(r->blockers, 0);
  EXPECT_EQ(r->blocking, nullptr);
  EXPECT_EQ(b->blocking, r) << "the blocker keeps his man";
  EXPECT_EQ(COLL_shape(r->model)->box1.top, PLYR_standardbox().top);
}

class Assigning : public Blocking {
 protected:
  void SetUp() override {
    Blocking::SetUp();
    playflags = PF_LIVE | PF_PASSPLAY;
    FieldPlayer* qb = P(0, 0);
    SimWorld::place(qb, 0, -100);
    ballcarrier = qb;
    const int xs[3] = {-16, 0, 16};
    for (int i = 0; i < 3; i++) {
      line[i] = P(0, 5 + i);
      line[i]->formpos = static_cast<std::uint8_t>(5 + i + (i == 2 ? 1 : 0));
      SimWorld::place(line[i], xs[i], -4);
      PLYR_setfacing(line[i], 0);
      give(line[i], {CMD_PASSPRO, 0, 0, 0});
    }
  }
  void pass() {
    // A negative countdown makes the pass due now instead of waiting out the ticks left from the
    // last one.
    assigncountdown = -1;
    AI_assignblocks();
  }
  FieldPlayer* line[3] = {};
};

TEST_F(Assigning, NoRusherIsTakenTwiceInAPass) {
  pass();
  int taken = 0;
  for (FieldPlayer* q : line) taken += q->blocking == r;
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(line[1]->blocking, r) << "the blocker nearest the ball first";
  EXPECT_EQ(assigncountdown, 5);
}

TEST_F(Assigning, ABlockerEngagedInTheLastNineTicksKeepsHisMan) {
  FieldPlayer* other = P(1, 3);
  SimWorld::place(other, 40, 10);
  PLYR_setfacing(other, 2048);
  // The linemen on either side lose their commands so that neither can take the nearer rusher
  // before the middle one chooses.
  for (FieldPlayer* q : {line[0], line[2]}) AI_clearcommands(q);
  line[1]->blocking = other;
  line[1]->freeticks = 9;
  pass();
  EXPECT_EQ(line[1]->blocking, other);
  line[1]->freeticks = 10;
  pass();
  EXPECT_EQ(line[1]->blocking, r) << "after 9 ticks he takes the bigger threat";
}

TEST_F(Blocking, TheFrameRunsTheEngagementBeforeTheAssignment) {
  give(b, {CMD_PASSPRO, 0, 0, 0});
  playflags = PF_LIVE | PF_PASSPLAY;
  b->blocking = r;
  AI_engage(b, 1);
  // Set after AI_engage, which puts freeticks back to 0. At 100 the blocker is far past the 9
  // ticks that would bind him to his man.
  b->freeticks = 100;
  assigncountdown = 0;
  // If the assignment ran first, it would find the blocker still engaged; this way his last tick
  // is used up before the pass looks at him.
  AI_blockframe();
  EXPECT_EQ(b->blocktimer, 0) << "the engagement ran out";
  EXPECT_EQ(assigncountdown, 5);
  EXPECT_EQ(b->blocking, r) << "and the assignment found him free for the rusher";
}

TEST_F(Blocking, ASurgeSlowsTheRusherMoreAtTheSameDraws) {
  playflags = PF_LIVE | PF_RUNPLAY;
  // The rusher's speed after one step of a fresh engagement.
  auto step = [&](int mode) {
    earlyblockmode = static_cast<std::int16_t>(mode);
    rate(b, 255);
    rate(r, 0);
    SimWorld::place(b, 0, -4);
    SimWorld::place(r, 0, 8);
    PLYR_setfacing(r, 2048);
    r->heldheading = -1;
    m(r).vy = -UNITS(2);
    b->blocking = r;
    r->blockers = 0;
    AI_engage(b, 6);
    SYS_seedrandom(777);
    AI_updateblocks();
    AI_release(b);
    return -m(r).vy;
  };
  const std::int32_t normal = step(0), surge = step(1);
  EXPECT_GT(normal, 0);
  EXPECT_LT(surge, normal);
  // After the first 15 ticks the mode no longer counts.
  blockticks = 16;
  EXPECT_EQ(step(1), step(0));
}

// The loser of an outmatched block always falls (a count of 4 or less);
// the rusher of a fallen blocker gets him as his last contact.
TEST_F(Blocking, TheOutmatchedSideIsKnockedDown) {
  struct Row {
    int blocker, rusher;
    bool blockerfalls;
  } rows[] = {{0, 255, true}, {255, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.blocker);
    rate(b, row.blocker);
    rate(r, row.rusher);
    // The row before leaves its marks on both men, and they would otherwise count as this row's
    // result.
    b->hitflag = r->hitflag = 0;
    b->impact = r->impact = 0;
    b->partner = r->partner = nullptr;
    SimWorld::place(b, 0, -4);
    SimWorld::place(r, 0, 8);
    b->blocking = r;
    r->blockers = 0;
    AI_engage(b, 6);
    AI_updateblocks();
    FieldPlayer* loser = row.blockerfalls ? b : r;
    FieldPlayer* winner = row.blockerfalls ? r : b;
    // AI_updateblocks only marks the fall: the loser gets the flag and the larger impact, and each
    // man names the other as partner.
    EXPECT_EQ(loser->hitflag, 1);
    EXPECT_EQ(loser->impact, 40);
    EXPECT_EQ(loser->partner, winner);
    EXPECT_EQ(winner->hitflag, 0);
    EXPECT_EQ(winner->impact, 10);
    EXPECT_EQ(winner->tickcontacts, 10);
    EXPECT_EQ(winner->partner, loser);
    AI_release(b);
  }
  // The knocked blocker falls at his next step.
  rate(b, 0);
  // Set by hand, as the blocker won the last row. The flag turns into CMD_HIT only when his own
  // frame runs.
  b->hitflag = 1;
  give(b, {CMD_PASSPRO, 0, 0, 0});
  frame({b});
  EXPECT_EQ(AI_running(b), CMD_HIT);
}

TEST_F(Blocking, APassProtectorBackPedalsToHisDepthThenSlides) {
  playflags = PF_LIVE | PF_PASSPLAY;
  b->formpos = 5;
  b->position = 5;
  b->speed = 40;
  b->agility = 128;
  SimWorld::place(b, -40, -8);
  SimWorld::place(r, 0, 600);
  PLYR_setfacing(b, 0);
  give(b, {CMD_PASSPRO, 0, 0, 0});
  EXPECT_EQ(b->scratch[1], UNITS(-8 - 10 - 8)) << "40 units wide: 10 deeper";
  EXPECT_EQ(b->scratch[0], 39321);
  std::int32_t lasty = b->model->y;
  int frames = 0;
  // scratch[1] holds the depth until he reaches it and then INT32_MAX, which marks the change to
  // sliding. The cap of 200 frames turns a protector who never arrives into a failure.
  while (b->scratch[1] != INT32_MAX && frames < 200) {
    frame({b});
    EXPECT_LE(b->model->y, lasty) << "straight back";
    lasty = b->model->y;
    frames++;
  }
  ASSERT_LT(frames, 200);
  EXPECT_LE(b->model->y, UNITS(-26));
  const int facing = PLYR_getfacing(b);
  EXPECT_LT(std::abs(FIX_turn(facing, 0)), 512) << "facing the line while he goes back";
  const std::int32_t x0 = b->model->x;
  for (int i = 0; i < 30; i++) frame({b});
  // Subtracted in 64 bits, since the difference of two 32-bit positions could overflow. A slide to
  // either side counts.
  EXPECT_GT(std::abs(static_cast<std::int64_t>(b->model->x) - x0), UNITS(2)) << "then he slides";
  EXPECT_EQ(AI_running(b), CMD_PASSPRO);
}

TEST_F(Blocking, ADownfieldBlockerRunsAtHisMan) {
  SimWorld::place(b, 0, 0);
  SimWorld::place(r, 0, 200);
  // A man standing still keeps the path straight up the y axis, so the x check below can be tight.
  m(r).vx = m(r).vy = 0;
  b->speed = 40;
  give(b, {CMD_DOWNFIELD, 0, 0, 0});
  b->blocking = r;
  for (int i = 0; i < 20; i++) frame({b});
  EXPECT_GT(b->model->y, UNITS(10));
  EXPECT_LT(std::abs(b->model->x), UNITS(4)) << "straight at him";
  // A ball carrier hands over to the carrier's behaviour.
  ballcarrier = b;
  frame({b});
  EXPECT_EQ(AI_running(b), CMD_CARRIER);
}

TEST_F(Blocking, TheEarlyModeAtTheSnap) {
  // A run without a hand-off: soft.
  playflags = PF_LIVE;
  AI_setupblocking();
  EXPECT_EQ(earlyblockmode, 2);
  // A pass play without one: normal.
  playflags = PF_LIVE | PF_PASSPLAY;
  AI_setupblocking();
  EXPECT_EQ(earlyblockmode, 0);
  // A computer's hand-off early in the field: a surge about 65 times in 100.
  const std::vector<std::uint8_t> handoff = TEST_scriptplay({{0, CMD_HANDOFF, 6}});
  AI_setplaydata(offenseteam, handoff);
  int surges = 0;
  for (int i = 0; i < 400; i++) {
    AI_setupblocking();
    surges += earlyblockmode == 1;
  }
  // At 65 in 100, 400 calls give about 260 surges. The bounds lie 40 to each side, some four
  // standard deviations, so chance rarely breaks them.
  EXPECT_GT(surges, 220);
  EXPECT_LT(surges, 300);
  coachinputs.offenseformkind = 2;
  AI_setupblocking();
  EXPECT_EQ(earlyblockmode, 0);
  AI_setplaydata(offenseteam, {});
}

// A guard beside an engaged rusher helps for one step at a time: the
// double team drives the pair and both blockers face the rusher.
TEST_F(Blocking, AGuardHelpsAgainstAnEngagedRusher) {
  playflags = PF_LIVE | PF_PASSPLAY;
  FieldPlayer* helper = P(0, 6);
  helper->formpos = 7;
  helper->bodybottom = 8;
  rate(b, 100);
  rate(helper, 100);
  rate(r, 200);
  SimWorld::place(helper, 16, -4);
  PLYR_setfacing(r, 2048);
  b->blocking = r;
  AI_engage(b, 6);
  give(helper, {CMD_PASSPRO, 0, 0, 0});
  // Only the helper steps here, which makes the link without spending a tick of the engagement.
  // AI_updateblocks then clears the link and takes the timer from 6 to 5, so the helper has to
  // link again for each further step.
  frame({helper});
  ASSERT_EQ(r->blockedby, helper) << "linked both ways";
  EXPECT_EQ(helper->blockedby, r);
  AI_updateblocks();
  EXPECT_EQ(r->blockedby, nullptr) << "for one step";
  EXPECT_EQ(helper->blockedby, nullptr);
  // This is the turn still needed to face the rusher; under 2 of 4096 leaves room for rounding.
  EXPECT_LT(std::abs(FIX_turn(PLYR_getfacing(helper), FIX_headingto(helper->model->x, helper->model->y, r->model->x, r->model->y))), 2);
  EXPECT_LT(std::abs(FIX_turn(PLYR_getfacing(b), FIX_headingto(b->model->x, b->model->y, r->model->x, r->model->y))), 2);
  EXPECT_EQ(b->blocktimer, 5);
}

}  // namespace
