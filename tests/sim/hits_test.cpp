// Off his feet: the dive, the hit reaction by the side of the hit, lying
// down for a time from the blow and the ratings, getting up, the jump with
// arms raised, and the injured player who stays down.
#include "sim/hits.h"

#include <algorithm>

#include "sim/ball.h"
#include "sim/collision.h"
#include "sim/injury.h"
#include "tests/sim/contact_fixture.h"
#include "core/gameclock.h"
#include "match/gaud.h"
#include "match/fieldmarks.h"
#include "match/stadium.h"
#include "tests/support/recording_sound.h"

namespace {

using Calls = std::vector<std::string>;

class Hits : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    p = P(0, 3);
    d = P(1, 3);
    SimWorld::place(p, 0, 0);
    SimWorld::place(d, 100, 0);
    CONTACTSEAM_takecalls();
    // Field marks over the whole field, always made.
    static const FieldMarkZone all[1] = {{0, 0, 2000, 2000, 1, 1, {{0, 255}}}};
    FMARK_init();
    FMARK_setzones(all, 1);
  }
  void TearDown() override {
    FMARK_exit();
    ContactTest::TearDown();
  }
  const CollisionBox& box(FieldPlayer* q) { return COLL_shape(q->model)->box1; }
  static bool same(const CollisionBox& a, const CollisionBox& b) {
    return a.xoff == b.xoff && a.yoff == b.yoff && a.bottom == b.bottom && a.top == b.top && a.radius == b.radius;
  }
  // Runs frames until the player's running command is `id` no more.
  int runwhile(FieldPlayer* q, std::uint8_t id, int limit = 400) {
    int n = 0;
    while (AI_running(q) == id && n < limit) {
      frame({q});
      n++;
    }
    return n;
  }
  FieldPlayer* p = nullptr;
  FieldPlayer* d = nullptr;
};

TEST_F(Hits, LyingTimeComesFromTheBlowAndTheRatings) {
  struct Row {
    int impact, agility, weight, low, high;
  } rows[] = {
      {0, 255, 0, 22, 51},     // 20 + 2, plus 0..29
      {80, 0, 255, 163, 192},  // 80 + 10 + 31 + 42
      {200, 255, 0, 90, 119},  // the blow counts at most 80
      {-50, 255, 0, 22, 51},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.impact);
    int low = 1000, high = -1;
    for (int i = 0; i < 300; i++) {
      AI_clearcommands(d);
      d->impact = static_cast<std::int16_t>(r.impact);
      d->agility = static_cast<std::uint8_t>(r.agility);
      d->weight = static_cast<std::uint8_t>(r.weight);
      give(d, {CMD_LIEDOWN, 0, 0, 0});
      low = std::min(low, d->scratch[0]);
      high = std::max(high, d->scratch[0]);
      EXPECT_TRUE(d->flags & PL_INACTIVE);
      EXPECT_EQ(d->queue[0].arg3, 255);
    }
    EXPECT_EQ(low, r.low);
    EXPECT_EQ(high, r.high);
  }
}

// The side of the hit by the heading of the player's motion against his
// facing (0): the big hits only for an offense player hit from the front
// or from behind.
TEST_F(Hits, TheSideOfAHitChoosesItsAnimation) {
  struct Row {
    const char* what;
    bool offense;
    int heading, impact, z, anim, impactafter;
    bool mark, injury;
  } rows[] = {
      {"side right", true, 1024, 70, 0, 23, 70, false, false},
      {"side left", true, 3072, 70, 10, 24, 70, false, false},
      {"front, defender", false, 0, 50, 0, 19, 50, true, false},
      {"front, defender, soft", false, 0, 30, 0, 19, 30, false, false},
      {"front, offense, heavy fall", true, 0, 50, 0, 17, 100, true, false},
      {"behind, offense, heavy fall", true, 2048, 30, 0, 20, 60, true, false},
      {"front, offense, in the air", true, 0, 30, 6, 18, 60, true, true},
      {"behind, offense, in the air", true, 2048, 30, 6, 21, 60, true, true},
      {"front, offense, light", true, 0, 20, 0, 19, 20, false, false},
      {"behind, defender, marks above 35", false, 2048, 36, 0, 22, 36, true, false},
  };
  std::size_t markcount = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    FieldPlayer* q = r.offense ? p : d;
    AI_clearcommands(q);
    q->model->flags &= ~(DF_LOCKED | DF_BUSY);
    PLYR_setfacing(q, 0);
    Vector v;
    VEC_fromangle(r.heading, &v, UNITS(2));
    m(q).vx = v.x;
    m(q).vy = v.y;
    q->model->z = UNITS(r.z);
    q->impact = static_cast<std::int16_t>(r.impact);
    q->durability = 100;
    give(q, {CMD_HIT, 0, 0, 0});
    EXPECT_EQ(q->animid, r.anim);
    EXPECT_EQ(q->impact, r.impactafter);
    EXPECT_TRUE(q->model->flags & DF_LOCKED);
    EXPECT_TRUE(q->flags & PL_INACTIVE);
    EXPECT_EQ(q->bodybottom, 8);
    const Calls calls = CONTACTSEAM_takecalls();
    const std::size_t marks = FMARK_marks().size();
    const bool marked = marks > markcount;
    markcount = marks;
    const bool injury = std::find(calls.begin(), calls.end(), "INJ_contactchance " + std::to_string(PLYR_ref(q))) != calls.end();
    EXPECT_EQ(marked, r.mark);
    EXPECT_EQ(injury, r.injury);
    EXPECT_EQ(q->durability, r.impactafter != r.impact ? 100 - 30 / 16 : 100) << "a big hit wears him";
  }
}

TEST_F(Hits, AHitEndsLyingDownAndGettingUp) {
  soundrec::RecordingSound sound;
  GAUD_reset();
  gameclock = 1000;
  playflags |= PF_LIVE;
  PLYR_setfacing(p, 0);
  m(p).vy = UNITS(1);
  p->impact = 10;
  p->agility = 255;
  give(p, {CMD_HIT, 0, 0, 0});
  const int hit = runwhile(p, CMD_HIT);
  EXPECT_GT(hit, 20) << "the reaction plays to its end";
  EXPECT_EQ(AI_running(p), CMD_LIEDOWN);
  EXPECT_TRUE(same(box(p), HIT_lyingbox()));
  EXPECT_FALSE(p->model->flags & DF_COLLIDES) << "only a carrier in a live play keeps colliding";
  const std::vector<soundrec::SoundCall> sounds = sound.of("AUD_playeffect");
  EXPECT_NE(std::find_if(sounds.begin(), sounds.end(), [](const soundrec::SoundCall& c) { return c.args[0] >= 6 && c.args[0] <= 10; }),
            sounds.end()) << "the hit sounds";
  GAUD_reset();
  const int lying = runwhile(p, CMD_LIEDOWN);
  EXPECT_GE(lying, 22);
  EXPECT_EQ(AI_running(p), CMD_GETUP);
  EXPECT_TRUE(p->model->flags & DF_COLLIDES);
  EXPECT_TRUE(same(box(p), PLYR_standardbox()));
  runwhile(p, CMD_GETUP);
  EXPECT_EQ(AI_running(p), CMD_IDLE);
  EXPECT_FALSE(p->flags & PL_INACTIVE);
  EXPECT_FALSE(p->model->flags & DF_LOCKED);
  EXPECT_EQ(p->bodytop, 37);
  EXPECT_EQ(p->bodybottom, 8);
}

TEST_F(Hits, AnInjuredPlayerStaysDown) {
  // He and two others of his team sit in its injury slots.
  MatchTeam& t = matchteams[d->team];
  t.ids[t.seat[d->slot]] = 700;
  for (int i = 0; i < 3; i++) t.injuries[static_cast<std::size_t>(i)] = InjurySlot{static_cast<PlayerId>(700 + 10 * i), 31, 0x42};
  give(d, {CMD_LIEDOWN, 0, 0, 0});
  int first = -1;
  for (int i = 0; i < 300; i++) {
    frame({d});
    if (first < 0 && d->animid == 27) first = i;
  }
  EXPECT_EQ(AI_running(d), CMD_LIEDOWN);
  EXPECT_EQ(first, 1) << "the hurt animation from the tick after the injury";
  t.injuries[0].state = INJ_HEALED;
  runwhile(d, CMD_LIEDOWN);
  EXPECT_EQ(AI_running(d), CMD_GETUP);
}

TEST_F(Hits, DivesByKind) {
  // A defender's dive tackle: in the air at once, the lying box when he
  // lands, even when he never left the ground.
  PLYR_setfacing(d, 0);
  give(d, {CMD_DIVE, 64, 0, 0});
  EXPECT_GT(d->model->z, 0);
  EXPECT_EQ(d->animid, 12);
  EXPECT_EQ(d->bodytop, 16);
  EXPECT_EQ(d->bodybottom, 0);
  EXPECT_EQ(d->scratch[0], 0);
  EXPECT_GT(m(d).vx, UNITS(1)) << "pushed along heading 64 x 16 = 1024";
  d->model->z = 0;
  AI_step(d);
  EXPECT_TRUE(same(box(d), HIT_lyingbox())) << "on the ground on his first tick";
  EXPECT_EQ(d->scratch[0], 1);
  // The carrier dives forward: the lying box at once.
  ballcarrier = p;
  p->formpos = 2;
  give(p, {CMD_DIVE, 0, 0, 0});
  EXPECT_TRUE(same(box(p), HIT_lyingbox()));
  EXPECT_EQ(p->animid, 12);
  // At a pass in the air with more than 30 ticks left: a dive tackle;
  // with 30 or less, the reach (4) and the box of his heading octant.
  ballcarrier = nullptr;
  ballstate = BS_PASS;
  AI_clearcommands(d);
  d->model->flags &= ~DF_LOCKED;
  flightleft = 31;
  give(d, {CMD_DIVE, 64, 0, 0});
  EXPECT_EQ(d->animid, 12);
  AI_clearcommands(d);
  d->model->flags &= ~DF_LOCKED;
  flightleft = 30;
  give(d, {CMD_DIVE, 64, 0, 0});
  EXPECT_EQ(d->animid, 4);
  EXPECT_TRUE(same(box(d), HIT_divebox(2)));
  // The quarterback short of the goal slides.
  ballstate = 0;
  ballcarrier = p;
  AI_clearcommands(p);
  p->model->flags &= ~DF_LOCKED;
  p->formpos = 0;
  give(p, {CMD_DIVE, 0, 0, 0});
  EXPECT_EQ(p->animid, 44);
}

TEST_F(Hits, ADiveEndsLyingDown) {
  give(d, {CMD_DIVE, 0, 0, 0});
  runwhile(d, CMD_DIVE);
  EXPECT_EQ(AI_running(d), CMD_LIEDOWN);
  EXPECT_EQ(d->model->z, 0);
}

TEST_F(Hits, TheJumpLeavesTheGroundAtTheFirstMarkAndEndsOnHisFeet) {
  m(d).vy = UNITS(1);
  give(d, {CMD_ARMSUP, 0, 0, 0});
  EXPECT_TRUE(same(box(d), HIT_jumpbox()));
  EXPECT_EQ(d->scratch[1], 1) << "he was moving";
  int left = -1;
  for (int i = 0; i < 200 && AI_running(d) == CMD_ARMSUP; i++) {
    frame({d});
    if (left < 0 && d->model->z > 0) left = i;
  }
  EXPECT_GE(left, 6) << "not before the first mark";
  EXPECT_EQ(AI_running(d), CMD_IDLE);
  EXPECT_TRUE(same(box(d), PLYR_standardbox()));
  EXPECT_FALSE(d->flags & PL_INACTIVE);
}

TEST_F(Hits, TheBurstAddsSpeedUntilItsAnimationEnds) {
  d->speed = 10;
  give(d, {CMD_BURST, 0, 0, 0});
  EXPECT_EQ(d->speed, 90);
  EXPECT_EQ(d->animid, 34);
  runwhile(d, CMD_BURST);
  EXPECT_EQ(d->speed, 10);
  EXPECT_FALSE(d->flags & PL_INACTIVE);
  // The evasive turn picks the side of the nearest offense player.
  SimWorld::place(p, 200, 10);
  PLYR_setfacing(d, 0);
  give(d, {CMD_EVADE, 0, 0, 0});
  EXPECT_EQ(d->animid, 58);
  EXPECT_TRUE(d->model->flags & DF_LOCKED);
}

}  // namespace
