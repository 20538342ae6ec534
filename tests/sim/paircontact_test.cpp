// Paired contact animations: the table measured from the bank's sequences
// of animation 61 on the box figure, the choice of a sequence by distance
// and angles, the refusals, and a pair from its start to the two players
// lying down.
#include "sim/paircontact.h"

#include "sim/tackle.h"
#include "tests/sim/contact_fixture.h"
#include "tools/mkdata/formats/contactbank.h"

namespace {

class Pairs : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    r = P(0, 4);
    t = P(1, 5);
  }
  // Restarts the world with the contact animations given (0: none).
  void restart(std::uint16_t contacts) {
    for (MkPlayerSequence& s : world.sequences)
      if (s.id == CONTACT_LEADANIM || s.id == CONTACT_PARTNERANIM) s.contacts = contacts;
    if (contacts == 0) world.withoutsequence(CONTACT_LEADANIM);
    ASSERT_TRUE(world.start());
    for (int slot = 0; slot < 11; slot++) P(0, slot)->flags |= PL_OFFENSE;
    PLYR_resetforplay();
    r = P(0, 4);
    t = P(1, 5);
  }
  // A table of one entry of the given distance, angles 0 and 2048.
  static void oneentry(int distance) {
    contactcount = 1;
    ContactSequence& e = contactsequences[0];
    e = ContactSequence{};
    e.distance = UNITS(distance);
    e.distancetol = e.distance / 2;
    e.angle = 0;
    e.angle2 = 2048;
    e.sequence = 0;
    e.slot = static_cast<std::uint8_t>(ANIM_fixedcount());
  }
  FieldPlayer* r = nullptr;
  FieldPlayer* t = nullptr;
};

TEST_F(Pairs, TheFixtureBankMeasuresItsWays) {
  GFX_loadanimseqs();
  ASSERT_EQ(contactcount, MKANIM_CONTACTWAYS);
  for (int i = 0; i < contactcount; i++) {
    SCOPED_TRACE(i);
    const ContactSequence& e = contactsequences[i];
    const MkContactWay& way = MKANIM_contactways[i];
    EXPECT_NEAR(e.distance, UNITS(way.distance), UNITS(2)) << "the ball hand at the first pose";
    EXPECT_LE(std::abs(FIX_turn(e.angle, way.angle)), 24);
    EXPECT_LE(std::abs(FIX_turn(e.angle2, way.angle2)), 200) << "the hand's angle at the second pose";
    EXPECT_EQ(e.distancetol, e.distance / 2);
    EXPECT_EQ(e.angletol1, 853);
    EXPECT_EQ(e.angletol2, 568);
    EXPECT_EQ(e.alignframes, 6);
    EXPECT_EQ(e.sequence, i);
    EXPECT_EQ(e.kind, way.kind);
  }
}

TEST_F(Pairs, SeventeenSequencesKeepSixteen) {
  restart(17);
  GFX_loadanimseqs();
  EXPECT_EQ(contactcount, CONTACT_MAXSEQUENCES);
  EXPECT_EQ(contactsequences[15].sequence, 15);
}

TEST_F(Pairs, NoSequencesNoPairAndTheTackleFallsBack) {
  restart(0);
  GFX_loadanimseqs();
  EXPECT_EQ(contactcount, 0);
  SimWorld::place(r, 0, 80);
  SimWorld::place(t, 0, 0);
  PLYR_setfacing(r, 2048);
  EXPECT_EQ(GFX_contactangle(r, t), -1);
  playflags = PF_LIVE;
  ballcarrier = r;
  EXPECT_EQ(PLYR_tackle(r, t, 100), 1);
  EXPECT_EQ(AI_running(r), CMD_HIT) << "plain falls";
  EXPECT_EQ(AI_running(t), CMD_HIT);
}

TEST_F(Pairs, AStartDistanceOfEightyTakesFortyToOneTwenty) {
  oneentry(80);
  PLYR_setfacing(t, 0);
  PLYR_setfacing(r, 2048);
  struct Row {
    int distance;
    bool fits;
  } rows[] = {{40, false}, {41, true}, {80, true}, {119, true}, {120, false}};
  for (const Row& row : rows) {
    SimWorld::place(t, 0, 0);
    SimWorld::place(r, 0, row.distance);
    EXPECT_EQ(GFX_contactangle(r, t) == 0, row.fits) << row.distance;
  }
  // The angles: the carrier off to the side, or facing the same way.
  SimWorld::place(r, 80, 0);
  EXPECT_EQ(GFX_contactangle(r, t), -1);
  SimWorld::place(r, 0, 80);
  PLYR_setfacing(r, 0);
  EXPECT_EQ(GFX_contactangle(r, t), -1);
}

TEST_F(Pairs, APairIsRefusedToPlayersDownOrDiving) {
  GFX_loadanimseqs();
  struct Row {
    std::uint8_t player, other;
    bool moving, given;
  } rows[] = {
      {CMD_DIVE, 0, false, false},    {CMD_LIEDOWN, 0, false, false}, {CMD_HIT, 0, false, false},
      {0, CMD_LIEDOWN, false, false}, {0, CMD_HIT, false, false},     {0, CMD_DIVE, false, false},
      {0, CMD_DIVE, true, true},      {0, 0, false, true},
  };
  for (const Row& row : rows) {
    AI_clearcommands(r);
    AI_clearcommands(t);
    r->queue[0].id = row.player;
    t->queue[0].id = row.other;
    m(t).vy = row.moving ? UNITS(1) : 0;
    EXPECT_EQ(GFX_contactanim(r, t, 0), row.given ? 1 : 0) << int(row.player) << " " << int(row.other);
  }
  EXPECT_EQ(AI_running(t), CMD_PAIRLEAD);
  EXPECT_EQ(AI_running(r), CMD_PAIRPARTNER);
  // Indexes past the table, or a table entry the layer does not hold.
  EXPECT_EQ(GFX_contactanim(r, t, contactcount), 0);
  EXPECT_EQ(GFX_contactanim(r, t, -1), 0);
  contactsequences[1].sequence = 40;
  EXPECT_EQ(GFX_contactanim(r, t, 1), 0);
  contactsequences[2].slot = 200;
  EXPECT_EQ(GFX_contactanim(r, t, 2), 0);
}

TEST_F(Pairs, ABadCommandStartsNoPair) {
  GFX_loadanimseqs();
  diagnostics.clear();
  give(t, {CMD_PAIRLEAD, 4, 9, 0});
  EXPECT_NE(AI_running(t), CMD_PAIRLEAD) << "sequence 9 of a table of 4";
  EXPECT_TRUE(said("no pair"));
  give(r, {CMD_PAIRPARTNER, 30, 0, 0});
  EXPECT_NE(AI_running(r), CMD_PAIRPARTNER) << "no opponent in slot 30";
}

TEST_F(Pairs, APairStartsAndEndsLyingDown) {
  GFX_loadanimseqs();
  ASSERT_GT(contactcount, 0);
  // The tackler runs head on at the carrier, who runs at him.
  SimWorld::place(t, 0, 0);
  SimWorld::place(r, 0, MKANIM_contactways[0].distance);
  PLYR_setfacing(t, 0);
  PLYR_setfacing(r, 2048);
  playflags = PF_LIVE;
  ballcarrier = r;
  const int index = GFX_contactangle(r, t);
  ASSERT_EQ(index, 0) << "the head-on way";
  ASSERT_EQ(GFX_contactanim(r, t, index), 1);
  EXPECT_EQ(t->queue[0], (AiCommand{CMD_PAIRLEAD, 4, 0, 0}));
  EXPECT_EQ(r->queue[0], (AiCommand{CMD_PAIRPARTNER, 5, 0, 0}));
  EXPECT_EQ(t->partner, r);
  EXPECT_EQ(r->partner, t);
  EXPECT_TRUE(t->flags & PL_INACTIVE);
  const ContactSequence& e = contactsequences[0];
  const Vector gap{r->model->x - t->model->x, r->model->y - t->model->y};
  EXPECT_NEAR(VEC_length(&gap), e.distance + e.distance / 8, UNITS(1)) << "the leader steps into the pose";
  bool sawlead = false, sawpartner = false;
  for (int i = 0; i < 200 && (AI_running(t) == CMD_PAIRLEAD || AI_running(r) == CMD_PAIRPARTNER); i++) {
    frame({t, r});
    sawlead = sawlead || t->animid == CONTACT_LEADANIM;
    sawpartner = sawpartner || r->animid == CONTACT_PARTNERANIM;
  }
  EXPECT_TRUE(sawlead);
  EXPECT_TRUE(sawpartner);
  EXPECT_EQ(AI_running(t), CMD_LIEDOWN);
  EXPECT_EQ(AI_running(r), CMD_LIEDOWN);
  EXPECT_EQ(t->queue[0].arg1, 4) << "the leader's lie-down names his partner";
  EXPECT_EQ(r->queue[0].arg1, 0) << "the partner's keeps its own";
  EXPECT_EQ(COLL_shape(t->model)->box1.top, 5) << "the lying box";
}

TEST_F(Pairs, APartnerWhoseHalfNeverStartsStillGoesDown) {
  GFX_loadanimseqs();
  ASSERT_GT(contactcount, 0);
  // The leader leaves before his first tick (his queue cleared, knocked
  // well away); he plays his half while the partner's model is locked; or
  // his own model stays locked, so his half never starts.
  enum class Case { LeaderLeaves, PartnerLocked, LeaderLocked };
  for (const Case c : {Case::LeaderLeaves, Case::PartnerLocked, Case::LeaderLocked}) {
    SCOPED_TRACE(static_cast<int>(c));
    const bool leaderleaves = c == Case::LeaderLeaves;
    ASSERT_TRUE(world.start());
    for (int slot = 0; slot < 11; slot++) P(0, slot)->flags |= PL_OFFENSE;
    PLYR_resetforplay();
    GFX_loadanimseqs();
    r = P(0, 4);
    t = P(1, 5);
    SimWorld::place(t, 0, 0);
    SimWorld::place(r, 0, MKANIM_contactways[0].distance);
    PLYR_setfacing(t, 0);
    PLYR_setfacing(r, 2048);
    playflags = PF_LIVE;
    ballcarrier = r;
    ASSERT_EQ(GFX_contactanim(r, t, 0), 1);
    r->flags2 |= C2_TACKLED;  // the tackle that paired them was resolved
    if (leaderleaves) {
      AI_clearcommands(t);
      give(t, {CMD_PURSUE, 0, 0, 0});
      SimWorld::place(t, 0, -300);
    }
    FieldPlayer* locked = c == Case::PartnerLocked ? r : c == Case::LeaderLocked ? t : nullptr;
    for (int i = 0; i < 400 && AI_running(r) == CMD_PAIRPARTNER; i++) {
      if (locked) locked->model->flags |= DF_LOCKED;
      frame({t, r});
    }
    EXPECT_EQ(AI_running(r), CMD_LIEDOWN) << "the carrier waits for no leader";
    // No animation of the pair ruled him down, yet the tackle stands: the
    // carrier is down and the play is whistled dead, not left live with
    // him getting up again holding the ball.
    EXPECT_TRUE(r->model->flags & DF_RULEDDOWN);
    EXPECT_TRUE(whistle != 0 || playover != 0) << "the tackled carrier is whistled down";
    if (c == Case::LeaderLocked) {
      EXPECT_NE(AI_running(t), CMD_PAIRLEAD) << "the pair is given up";
      EXPECT_FALSE(t->flags & PL_INACTIVE) << "and the leader is back in play";
    }
  }
}

TEST_F(Pairs, ATackleStartsAPairFromTheTable) {
  GFX_loadanimseqs();
  SimWorld::place(t, 0, 0);
  SimWorld::place(r, 0, MKANIM_contactways[0].distance);
  PLYR_setfacing(t, 0);
  PLYR_setfacing(r, 2048);
  playflags = PF_LIVE;
  ballcarrier = r;
  EXPECT_EQ(PLYR_tackle(r, t, 100), 1);
  EXPECT_EQ(AI_running(t), CMD_PAIRLEAD);
  EXPECT_EQ(AI_running(r), CMD_PAIRPARTNER);
  EXPECT_TRUE(r->model->flags & DF_COLLIDES) << "the carrier in a pair keeps colliding";
  int out = -1;
  EXPECT_EQ(PLYR_tacklestrength(r, t, &out), -9999) << "no second tackle on a pair";
}

}  // namespace
