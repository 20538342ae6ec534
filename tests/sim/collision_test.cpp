// The collision list and the contacts: order, reach along the field, box
// tests, the momentum exchange against the physics it stands for, bounces,
// team-mates passing through, pairs in a contact animation, tackle
// attempts, officials and goal posts.
#include "sim/collision.h"

#include <cmath>

#include "sim/contact.h"
#include "core/seams/frontend_seam.h"
#include "tests/sim/sim_fixture.h"
#include "core/gameclock.h"
#include "match/gaud.h"
#include "tests/support/recording_sound.h"

namespace {

using Calls = std::vector<std::string>;

// Fixture for the contact tests: a and b hold slot 1 of teams 0 and 1. The tests write places and
// velocities straight into the models, sort the list with COLL_sortlist and then call COLL_update
// on the moving player. The sort has to follow the placing, because the update walks along the
// list and relies on its order in y.
class Collisions : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    a = P(0, 1);
    b = P(1, 1);
    // Drops what building the field recorded, so that a test reads its own calls.
    SIMSEAM_takecalls();
    GAUD_reset();
    gameclock = 1000;
  }
  void TearDown() override {
    // The sound state is global; it is reset here as well as in SetUp so that no contact of this
    // test reaches the next one.
    GAUD_reset();
    SimTest::TearDown();
  }
  // The effects of the contact sounds heard, in order: a hit (6-25) and the
  // big hit's 26 before it.
  std::vector<int> hits() {
    std::vector<int> effects;
    for (const soundrec::SoundCall& c : sound.take())
      if (c.name == "AUD_playeffect" || c.name == "AUD_playeffectat") effects.push_back(c.args[0]);
    return effects;
  }
  // Both ends count. 26 is left out on purpose: it is the extra effect of a big hit and must not
  // pass for an ordinary one.
  static bool ahit(int effect) { return effect >= 6 && effect <= 25; }
  soundrec::RecordingSound sound;
  // Returns a reference, so the tests can set a velocity through it as well as read one.
  static ObjMotion& m(FieldPlayer* p) { return OBJ_motion(p->model); }
  // The objects of the list from its head.
  static std::vector<DisplayObject*> order() {
    std::vector<DisplayObject*> v;
    for (DisplayObject* o = collisionlist; o; o = o->collnext) v.push_back(o);
    return v;
  }
  // Checks ascending y and the back links together, since a wrong collprev would not show in a
  // forward walk. Equal y is accepted, the head must have no predecessor, and an empty list counts
  // as sorted.
  static bool sorted() {
    for (DisplayObject* o = collisionlist; o && o->collnext; o = o->collnext)
      if (o->collnext->y < o->y || o->collnext->collprev != o) return false;
    return !collisionlist || collisionlist->collprev == nullptr;
  }
  FieldPlayer* a = nullptr;
  FieldPlayer* b = nullptr;
};

TEST_F(Collisions, TheListStaysSortedAndEqualPlacesKeepTheirOrder) {
  COLL_sortlist();
  EXPECT_TRUE(sorted());
  EXPECT_EQ(order().size(), 22u);
  // Players of equal y keep the order they had.
  for (int s = 0; s < 11; s++) SimWorld::place(P(0, s), 10 * s, 0);
  // Eleven players now share y 0 and differ in x, which must not influence the order. The result
  // of this sort is the reference for the next one.
  COLL_sortlist();
  std::vector<DisplayObject*> before = order();
  COLL_sortlist();
  EXPECT_EQ(order(), before);
  // His y equals that of his neighbours, so he must stay where he is and not slip past them.
  COLL_reposition(P(0, 5)->model);
  EXPECT_EQ(order(), before);
  // One that moves is put back in its place.
  P(0, 5)->model->y = UNITS(-2000);
  // No full sort follows, so COLL_reposition alone has to unlink him, find the new place and
  // repair the links on both sides.
  COLL_reposition(P(0, 5)->model);
  EXPECT_EQ(collisionlist, P(0, 5)->model);
  EXPECT_TRUE(sorted());
  P(0, 5)->model->y = UNITS(5000);
  COLL_reposition(P(0, 5)->model);
  EXPECT_EQ(order().back(), P(0, 5)->model);
  EXPECT_TRUE(sorted());
}

TEST_F(Collisions, BoxesOverlapUpToTheirEdges) {
  // The box reaches from height 0 to 10 with radius 8. Two of them therefore meet at a distance of
  // 16 and at a height difference of 10, and both limits still count as overlap.
  const CollisionBox box{0, 0, 0, 10, 8};
  struct Case {
    const char* what;
    std::int32_t dx, dy, dz;
    int overlap;
  };
  // The octagonal distance is the longer side plus half the shorter: 12 + 8 / 2 = 16 overlaps, 12
  // + 10 / 2 = 17 does not. One step short of 17 units is cut down to 16 and so still overlaps.
  const Case cases[] = {
      {"radius sum equals the octagonal distance", UNITS(16), 0, 0, 1},
      {"a step more", UNITS(16) + 0x10000, 0, 0, 0},
      {"octagonal: 12 and 8 make 16", UNITS(12), UNITS(8), 0, 1},
      {"octagonal: 12 and 10 make 17", UNITS(12), UNITS(10), 0, 0},
      {"touching at top and bottom", 0, 0, UNITS(10), 1},
      {"above", 0, 0, UNITS(11), 0},
      {"below", 0, 0, UNITS(-11), 0},
      {"the fraction of the distance is dropped", UNITS(17) - 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimWorld::place(a, 0, 0);
    // Written in fixed point straight to the model, because one case lies a single step below a
    // whole unit.
    a->model->x = c.dx;
    a->model->y = c.dy;
    a->model->z = c.dz;
    SimWorld::place(b, 0, 0);
    EXPECT_EQ(COLL_testboxes(a->model, box, b->model, box), c.overlap);
  }
}

TEST_F(Collisions, TheWalkReachesFortyUnitsAlongTheField) {
  // Radius 30 gives a sum of 60, so the boxes overlap well beyond 40 units. That leaves the reach
  // of the walk as the thing that decides whether a is pushed.
  const CollisionBox wide{0, 0, -26, 34, 30};
  for (FieldPlayer* p : {a, b}) {
    p->flags = 0;  // two defenders
    COLL_setbox(p->model, wide);
  }
  b->team = 0;
  SimWorld::place(a, 0, 0);
  SimWorld::place(b, 0, 40);
  // b has to be closing on a, since a pair moving apart exchanges nothing and a's speed would stay
  // zero whether he was tested or not.
  m(b).vy = -UNITS(1);
  COLL_sortlist();
  COLL_update(b->model);
  EXPECT_NE(m(a).vy, 0) << "exactly 40 units away: tested";
  SimWorld::place(a, 0, 0);
  SimWorld::place(b, 0, 40);
  // One step is 1/65536 of a unit, so the limit is compared in full fixed point and not in whole
  // units.
  b->model->y += 1;
  m(b).vy = -UNITS(1);
  COLL_sortlist();
  COLL_update(b->model);
  EXPECT_EQ(m(a).vy, 0) << "a step further: the walk ends";
}

TEST_F(Collisions, ObjectsWithoutTheCollidesFlagNeitherTestNorAreTested) {
  SimWorld::place(a, 0, 0);
  SimWorld::place(b, 0, 5);
  m(b).vy = -UNITS(1);
  // Clearing the flag on one of the two is enough. The test tries both directions: b's walk must
  // skip a, and a's own update must do nothing.
  a->model->flags &= ~DF_COLLIDES;
  COLL_sortlist();
  COLL_update(b->model);
  EXPECT_EQ(m(a).vy, 0);
  COLL_update(a->model);
  EXPECT_EQ(m(b).vy, -UNITS(1));
  EXPECT_TRUE(sorted());
}

TEST_F(Collisions, TheExchangeConservesMomentumAndKeepsAQuarterOfTheClosingSpeed) {
  struct Case {
    double ax, ay, bx, by;        // positions, units
    double avx, avy, bvx, bvy;    // velocities, units a tick
    int amass, bmass;
  };
  const Case cases[] = {
      {0, 0, 0, 10, 0, 0, 0, -1.5, 150, 150},
      {0, 0, 3, 8, 0.2, 0.1, -0.7, -1.2, 200, 120},
      {5, 5, -2, 12, -0.3, 0.4, 0.9, -1, 90, 260},
  };
  for (const Case& c : cases) {
    for (FieldPlayer* p : {a, b}) p->animid = 47;
    a->model->x = static_cast<std::int32_t>(c.ax * 65536);
    a->model->y = static_cast<std::int32_t>(c.ay * 65536);
    b->model->x = static_cast<std::int32_t>(c.bx * 65536);
    b->model->y = static_cast<std::int32_t>(c.by * 65536);
    m(a) = ObjMotion{static_cast<std::int32_t>(c.avx * 65536), static_cast<std::int32_t>(c.avy * 65536), 0, 0, 0,
                     static_cast<std::uint16_t>(c.amass), 0};
    m(b) = ObjMotion{static_cast<std::int32_t>(c.bvx * 65536), static_cast<std::int32_t>(c.bvy * 65536), 0, 0, 0,
                     static_cast<std::uint16_t>(c.bmass), 0};
    std::int32_t closing = 0;
    // The new velocities go to exchangevelocities and not into the models: entries 0 and 1 belong
    // to the first object, 3 and 4 to the second. The return value tells whether there was
    // anything to exchange.
    ASSERT_EQ(COLL_exchange(a->model, b->model, &closing), 1);
    // Independently: along n (from b to a) with restitution 4/16.
    const double nx = c.ax - c.bx, ny = c.ay - c.by, len = std::hypot(nx, ny);
    const double ux = c.bvx - c.avx, uy = c.bvy - c.avy;
    // Positive while the two close in. In the first case n is (0, -10) and the relative velocity
    // (0, -1.5), which gives 15 / 10 = 1.5.
    const double vn = (ux * nx + uy * ny) / len;
    EXPECT_NEAR(closing / 65536.0, vn, 0.01);
    const double e = 0.25, m1 = c.amass, m2 = c.bmass;
    // First case: j = 1.5 * (150 - 37.5) / 300 = 0.5625 and k = 0.5625 + 0.375 = 0.9375. So a
    // leaves at -0.9375 and b at -0.5625: they part at 0.375, a quarter of 1.5, and the sum is
    // still -1.5.
    const double j = vn * (m2 - m1 * e) / (m1 + m2);
    const double k = j + vn * e;
    const double b2x = c.bvx + (j - vn) * nx / len, b2y = c.bvy + (j - vn) * ny / len;
    const double a2x = c.avx + k * nx / len, a2y = c.avy + k * ny / len;
    EXPECT_NEAR(exchangevelocities[3] / 65536.0, b2x, 0.02);
    EXPECT_NEAR(exchangevelocities[4] / 65536.0, b2y, 0.02);
    // The first comes away with 0 to 25 % more in each direction.
    for (const auto& [got, want] : {std::pair{exchangevelocities[0], a2x}, std::pair{exchangevelocities[1], a2y}}) {
      const double g = got / 65536.0;
      // The size of the boost is not known here, so the result is held between bounds: in the
      // first case a's speed along y may lie between 0.9375 and about 1.17, plus the tolerance.
      EXPECT_GE(std::abs(g), std::abs(want) - 0.02);
      EXPECT_LE(std::abs(g), std::abs(want) * 1.25 + 0.02);
    }
    // Momentum before and after (without the boost: the second's change
    // against the first's unboosted change).
    EXPECT_NEAR(m1 * (a2x - c.avx) + m2 * (b2x - c.bvx), 0, 1e-9);
  }
  // Moving apart: nothing.
  SimWorld::place(a, 0, 0);
  SimWorld::place(b, 0, 10);
  m(b).vy = UNITS(1);
  EXPECT_EQ(COLL_exchange(a->model, b->model, nullptr), 0);
}

TEST_F(Collisions, TwoDefendersBounceAndTheMoverGoesBackToHisSpot) {
  // Puts a on b's team, so the contact is a bounce between team-mates and not a hit between
  // opponents.
  a->team = 1;
  SimWorld::place(a, 0, 0);
  SimWorld::place(b, 0, 10);
  b->prevx = 0;
  // The earlier spot is 12 while he stands at 10, so a restored position can be told from one that
  // was left alone.
  b->prevy = UNITS(12);
  m(b).vy = -UNITS(1);
  COLL_sortlist();
  COLL_update(b->model);
  EXPECT_LT(m(a).vy, 0) << "pushed on";
  EXPECT_GT(m(b).vy, -UNITS(1));
  EXPECT_EQ(b->model->y, UNITS(12)) << "back where he stood";
  EXPECT_EQ(contactplayers[0], a);
  EXPECT_EQ(contactplayers[1], b);
  // Moving apart: no contact, no restore.
  SimWorld::place(b, 0, 10);
  b->prevy = UNITS(12);
  // The first contact left a moving; he is stopped so that the last check can tell whether he was
  // pushed again.
  m(a).vy = 0;
  m(b).vy = UNITS(1);
  COLL_update(b->model);
  EXPECT_EQ(b->model->y, UNITS(10));
  EXPECT_EQ(m(a).vy, 0);
}

TEST_F(Collisions, OffenseTeamMatesPassThroughAtTheLine) {
  FieldPlayer* c = P(0, 2);
  for (FieldPlayer* p : {a, c}) p->flags = PL_OFFENSE;
  SimWorld::place(a, 0, 0);
  SimWorld::place(c, 0, 10);
  m(c).vy = -UNITS(1);
  playflags = PF_ATLINE;
  COLL_sortlist();
  COLL_update(c->model);
  EXPECT_EQ(m(a).vy, 0);
  EXPECT_EQ(m(c).vy, -UNITS(1));
  // Without the flag they bounce.
  playflags = 0;
  // Passing through changed neither place nor velocity, so the same pair can be tested again
  // without setting it up anew.
  COLL_update(c->model);
  EXPECT_NE(m(a).vy, 0);
  // Defenders never pass through.
  offenseteam = 1;
  defenseteam = 0;
  SimWorld::place(a, 0, 0);
  SimWorld::place(c, 0, 10);
  m(c).vy = -UNITS(1);
  playflags = PF_ATLINE;
  COLL_update(c->model);
  EXPECT_NE(m(a).vy, 0);
}

TEST_F(Collisions, OpponentsCountTheHit) {
  SimWorld::place(a, 0, 0);
  SimWorld::place(b, 0, 10);
  m(b).vy = -UNITS(2);
  COLL_sortlist();
  playflags = PF_LIVE;
  COLL_update(b->model);
  // impact = closing / 4200 at least 10, plus (150 + 150) / 32.
  const int impact = std::max(10, UNITS(2) / 4200) + 300 / 32;
  EXPECT_EQ(a->impact, impact);
  EXPECT_EQ(b->impact, impact);
  EXPECT_EQ(a->tickcontacts, impact);
  EXPECT_EQ(a->partner, b);
  EXPECT_EQ(b->partner, a);
  const std::vector<int> heard = hits();
  ASSERT_EQ(heard.size(), 1u) << "one light hit";
  EXPECT_TRUE(ahit(heard[0])) << heard[0];
  // In a live play a player in a tackle makes it a full hit.
  SimWorld::place(a, 0, 0);
  SimWorld::place(b, 0, 10);
  m(b).vy = -UNITS(2);
  // Cleared so that the value read below comes from the second contact. The first left 40 in both.
  a->impact = b->impact = 0;
  playflags = PF_LIVE;
  a->flags2 |= C2_TACKLED;
  COLL_update(b->model);
  EXPECT_EQ(a->impact, 60);
}

// The carrier a stands still while the opponent b, 10 units up the field, closes at 2 units a
// tick. The list is already sorted, so a test sets its special circumstances and calls COLL_update
// on b.
class CarrierContact : public Collisions {
 protected:
  void SetUp() override {
    Collisions::SetUp();
    ballcarrier = a;  // a is on offense (team 0)
    a->breaktackle = 100;
    SimWorld::place(a, 0, 0);
    SimWorld::place(b, 0, 10);
    m(b).vy = -UNITS(2);
    COLL_sortlist();
    SIMSEAM_takecalls();
  }
};

TEST_F(CarrierContact, ATackleThatTakesThePairOverAppliesNothing) {
  playflags = PF_LIVE;
  b->tackling = 255;
  b->weight = 255;
  COLL_update(b->model);
  // The defender has to wait after an attempt; ACoolingDefenderTriesNoTackleButTheBounceApplies
  // shows what a count above zero does.
  EXPECT_EQ(b->contactcool, 3);
  EXPECT_EQ(m(b).vy, -UNITS(2)) << "no pair: the velocities from before the contact";
  EXPECT_EQ(AI_running(a), CMD_HIT) << "both fall";
  EXPECT_EQ(AI_running(b), CMD_HIT);
  EXPECT_TRUE(a->flags2 & C2_TACKLED);
  const std::vector<int> heard = hits();
  ASSERT_EQ(heard.size(), 2u) << "a big hit";
  EXPECT_EQ(heard[0], 26);
  EXPECT_TRUE(ahit(heard[1])) << heard[1];
  EXPECT_EQ(contactticks, 0) << "the carrier's progress tracking times the contact";
}

TEST_F(CarrierContact, ABrokenTackleCountsAndWearsTheCarriersRating) {
  // A defense taken off the practice field tackles nobody.
  const std::uint16_t mode = FE_gamemode;
  FE_gamemode = 11;
  defensehidden = 1;
  frameticks = 3;
  COLL_update(b->model);
  // Put back before the checks, so that the game mode is restored whatever they find.
  FE_gamemode = mode;
  EXPECT_EQ(carrierhits, 1);
  // The wear grows with the length of the frame: 3 * 40 / 3 = 40 for three ticks, which leaves 60.
  EXPECT_EQ(a->breaktackle, 100 - 3 * 40 / 3);
  EXPECT_NE(m(b).vy, -UNITS(2)) << "the bounce applies";
}

TEST_F(CarrierContact, ACoolingDefenderTriesNoTackleButTheBounceApplies) {
  b->contactcool = 2;
  frameticks = 1;
  COLL_update(b->model);
  const Calls calls = SIMSEAM_takecalls();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(contactticks, 0);
  // The rating wears even without an attempt. One tick costs 40 / 3 = 13 in whole numbers, which
  // leaves 87.
  EXPECT_EQ(a->breaktackle, 100 - 40 / 3);
  EXPECT_NE(m(b).vy, -UNITS(2)) << "no tackle tried: the contact applies";
}

TEST_F(CarrierContact, AFallingCarrierIsOnlyHit) {
  // A carrier already running CMD_HIT is going down, so no new tackle may start on him; the
  // defender's wait is set all the same.
  a->queue[0].id = CMD_HIT;
  COLL_update(b->model);
  EXPECT_TRUE(hits().empty()) << "outside a live play the hit is silent";
  EXPECT_EQ(contactticks, 0);
  EXPECT_EQ(b->contactcool, 3);
}

TEST_F(CarrierContact, PastTheLineAHitFromBehindLosesHalfItsPushAlongTheField) {
  // No tackle: a defense taken off the practice field.
  const std::uint16_t mode = FE_gamemode;
  FE_gamemode = 11;
  defensehidden = 1;
  playflags = PF_PASTLINE;
  SimWorld::place(a, 0, 10);
  SimWorld::place(b, 0, 0);
  m(b).vy = UNITS(2);
  COLL_sortlist();
  COLL_update(b->model);
  // Kept aside because the same contact is now played again without PF_PASTLINE, and the two
  // results are compared.
  const std::int32_t halved = m(b).vy;
  SimWorld::place(a, 0, 10);
  SimWorld::place(b, 0, 0);
  m(b).vy = UNITS(2);
  m(a).vy = 0;
  playflags = 0;
  // The first contact started b's wait; without clearing it the second would take the path of a
  // cooling defender.
  b->contactcool = 0;
  // Seeded again so that the second contact does not depend on how many random numbers the first
  // one drew.
  SYS_seedrandom(12345);
  COLL_update(b->model);
  FE_gamemode = mode;
  EXPECT_NEAR(halved, m(b).vy / 2, 1);
}

TEST_F(Collisions, AThirdPlayerIsPushedAwayFromAPairInAContactAnimation) {
  FieldPlayer* q = P(1, 3);
  a->queue[0].id = CMD_PAIRLEAD;
  SimWorld::place(a, 0, 0);
  int knocked = 0, moved = 0;
  // The fall is drawn at random, so one contact proves nothing; 200 rounds show both outcomes and
  // their rough share.
  for (int i = 0; i < 200; i++) {
    SimWorld::place(q, 0, 10);
    m(q).vy = -UNITS(1);
    m(a).vy = 0;
    COLL_sortlist();
    // A fall leaves CMD_HIT in his queue. Without clearing it, the next round would count him as
    // down even if he was merely pushed.
    AI_clearcommands(q);
    q->model->flags &= ~DF_LOCKED;
    COLL_update(q->model);
    const std::int32_t speed = m(q).vy;
    const bool down = AI_running(q) == CMD_HIT;
    if (down) {
      // The push is a fixed speed, independent of the one he came with: about 2.23 units a tick
      // when he falls and half of that when he stays up. The product needs 64 bits, as 0x23A75 *
      // 65535 is over nine billion.
      EXPECT_EQ(speed, (0x23A75LL * 65535) >> 16);
      knocked++;
    } else {
      EXPECT_EQ(speed, (0x11D3ALL * 65535) >> 16);
      moved++;
    }
    EXPECT_EQ(m(a).vy, 0) << "the pair is not disturbed";
  }
  // One in ten of 200 is 20 on average; the bounds are wide so that ordinary scatter passes.
  EXPECT_GT(knocked, 5);
  EXPECT_LT(knocked, 45) << "about one in ten";
  // In the air: a small push and no fall.
  SimWorld::place(q, 0, 10);
  q->model->z = UNITS(2);
  m(q).vy = -UNITS(1);
  COLL_update(q->model);
  // About 0.28 units a tick, a quarter of the push a standing player gets.
  EXPECT_EQ(m(q).vy, (0x474ELL * 65535) >> 16);
  // Both in pairs: nothing.
  q->queue[0].id = CMD_PAIRPARTNER;
  SimWorld::place(q, 0, 10);
  m(q).vy = -UNITS(1);
  COLL_update(q->model);
  EXPECT_EQ(m(q).vy, -UNITS(1));
}

TEST_F(Collisions, OfficialsCountTheirBumps) {
  FieldPlayer* o = P(1, 9);  // an official's model for the test
  CollisionShape* s = COLL_shape(o->model);
  // The shape's kind is what makes the contact code treat this player's model as an official.
  s->kind = SHAPE_OFFICIAL;
  SimWorld::place(o, 0, 0);
  SimWorld::place(a, 0, 10);
  m(a).vy = -UNITS(2);
  COLL_sortlist();
  COLL_update(a->model);
  // 131072 / 4800 = 27, above the floor of 10. No share for the masses is added, unlike in a hit
  // between opponents.
  const int impact = std::max(10, UNITS(2) / 4800);
  EXPECT_EQ(o->impact, impact);
  EXPECT_EQ(o->partner, a);
  EXPECT_EQ(a->impact, 0) << "the player counts nothing";
  EXPECT_LT(m(o).vy, 0);
}

TEST_F(Collisions, AGoalPostStopsAndFellsARunner) {
  FieldPlayer* post = P(1, 8);
  CollisionShape* s = COLL_shape(post->model);
  s->kind = SHAPE_PROP;
  m(post).mass = MASS_POST;
  m(post).massbonus = MASSBONUS_POST;
  // The post has two thin boxes, 5 units to either side of its middle. The runner comes in at x -5
  // and so meets this one.
  COLL_setbox2(post->model, CollisionBox{-5, 0, 0, 60, 2});
  COLL_setbox(post->model, CollisionBox{5, 0, 0, 60, 2});
  SimWorld::place(post, 0, 0);
  SimWorld::place(a, -5, 8);
  m(a).vy = -UNITS(3);
  COLL_sortlist();
  COLL_update(a->model);
  EXPECT_GT(m(a).vy, -UNITS(1)) << "the runner bounces off";
  EXPECT_EQ(m(post).vy, 0) << "the post stands";
  EXPECT_EQ(AI_running(a), CMD_HIT) << "knocked down";
  // Taking the calls also empties the record, which the two checks for no call further down depend
  // on.
  EXPECT_EQ(CONTACTSEAM_takecalls(), Calls{"INJ_contactchance 1"});
  // Gets him back up, so that the next contacts start with a player who is not already falling.
  AI_clearcommands(a);
  a->model->flags &= ~DF_LOCKED;
  // A carrier is not felled; a soft touch fells nobody.
  ballcarrier = a;
  SimWorld::place(a, -5, 8);
  m(a).vy = -UNITS(3);
  COLL_update(a->model);
  EXPECT_TRUE(CONTACTSEAM_takecalls().empty());
  ballcarrier = nullptr;
  SimWorld::place(a, -5, 8);
  // Half a unit a tick, against 3 in the contact that felled him.
  m(a).vy = -0x8000;
  COLL_update(a->model);
  EXPECT_TRUE(CONTACTSEAM_takecalls().empty());
}

TEST_F(Collisions, TheShapesAreCountedAndAThirtyFourthIsRefused) {
  // The 22 players hold 22 of the 33 shapes.
  DisplayObject* extra[12] = {};
  int made = 0;
  for (DisplayObject*& o : extra) {
    o = OBJ_create(world.fieldlayer, 9, nullptr);  // any object will do
    ASSERT_NE(o, nullptr);
    if (COLL_addobject(o, SHAPE_PROP)) made++;
  }
  // 33 shapes less the 22 of the players leave room for 11 of the 12 objects.
  EXPECT_EQ(made, 11);
  EXPECT_TRUE(said("no collision shape left"));
  // A refused object must not be marked as listed, or later code would take it for a member
  // without a shape.
  EXPECT_FALSE(extra[11]->flags & DF_INLIST);
  // An object is added once.
  diagnostics.clear();
  // The shapes are used up at this point, yet the message is about the double entry: membership is
  // looked at before the supply.
  EXPECT_EQ(COLL_addobject(extra[0], SHAPE_PROP), nullptr);
  EXPECT_TRUE(said("already in the list"));
}

TEST_F(Collisions, BoxesAreSetOnlyOnVisibleObjects) {
  a->model->flags &= ~DF_SHOWN;
  COLL_setbox(a->model, CollisionBox{0, 0, 0, 14, 8});
  // The call on the hidden model left the top of 34 it had before; the same call takes effect once
  // DF_SHOWN is back.
  EXPECT_EQ(COLL_shape(a->model)->box1.top, 34);
  a->model->flags |= DF_SHOWN;
  COLL_setbox(a->model, CollisionBox{0, 0, 0, 14, 8});
  EXPECT_EQ(COLL_shape(a->model)->box1.top, 14);
}

}  // namespace
