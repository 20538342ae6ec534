// Field players: creation and the model's settings, access by team and
// slot, references, the hand-over between a controller and the computer;
// animations and facing; the look-at; fatigue and weather wear.
#include "sim/fieldplayer.h"

#include <set>

#include "core/gamemain.h"
#include "core/gamemode.h"
#include "render/3d/playermodel.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"
#include "league/matchteam.h"
#include "render/views.h"
#include "sim/fatigue.h"
#include "sim/lookat.h"
#include "sim/playeranim.h"
#include "tests/league/league_fixture.h"
#include "sim/paircontact.h"
#include "tests/sim/sim_fixture.h"

namespace {

using simfake::Row;

using FieldPlayers = SimTest;

TEST_F(FieldPlayers, CreationListsTheTeamsAndSetsTheModels) {
  EXPECT_EQ(PLYR_count(), 22);
  int n = 0;
  for (FieldPlayer* p = playerlist; p; p = p->next, n++) {
    // The list runs through team 0 and then team 1 without a break, so position 13 is team 1, slot
    // 2.
    EXPECT_EQ(p, PLYR_get(n / 11, n % 11)) << "team 0 slots 0-10, then team 1";
    EXPECT_EQ(p->crossx, CROSS_NONE);
    EXPECT_EQ(AI_running(p), CMD_IDLE);
    const DisplayObject* m = p->model;
    ASSERT_NE(m, nullptr);
    // Only the low 16 bits are compared; the upper half of the flags isn't checked here.
    EXPECT_EQ(m->flags & 0xFFFF, 0x235u | DF_INLIST);
    EXPECT_EQ(m->owner, p);
    EXPECT_EQ(OBJ_motion(m).mass, MASS_CREATED);
    EXPECT_EQ(OBJ_motion(m).gravity, 0x2000);
    EXPECT_EQ(OBJ_motion(m).stopspeed, 0x1800);
    const CollisionShape* s = COLL_shape(m);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, SHAPE_PLAYER);
    EXPECT_EQ(s->box1.top, 34);
    EXPECT_EQ(s->box1.bottom, -26);
    EXPECT_EQ(s->box1.radius, 8);
    EXPECT_EQ(p->model2, nullptr) << "no alternate view";
  }
  // Guards the loop above, which would pass without checking anything if the list were empty, and
  // would miss players if it were cut short.
  EXPECT_EQ(n, 22);
  EXPECT_EQ(contactcount, 0) << "the paired contacts start with them, their table empty";
  // After the players are freed a lookup gives null instead of a stale pointer.
  PLYR_freeall();
  EXPECT_EQ(PLYR_get(0, 0), nullptr);
}

TEST_F(FieldPlayers, TheAlternateViewGivesEachPlayerASecondModel) {
  world.stop();
  // The pretended game has to be in place before the world starts, because the second models are
  // made along with the players. It can end right after the start: the models already made stay.
  netfake::pretendgame(0x200000);
  ASSERT_TRUE(world.start());
  netfake::endgame();
  for (FieldPlayer* p = playerlist; p; p = p->next) {
    ASSERT_NE(p->model2, nullptr);
    EXPECT_EQ(p->model2->flags, 0x35u);
    EXPECT_EQ(p->model2->owner, p);
    EXPECT_TRUE(p->model->flags & DF_HASMODEL2);
  }
}

TEST_F(FieldPlayers, ReachedByTeamAndSlot) {
  FieldPlayer crew[8];
  // The extra players are locals of this test, reached as team 2. The table must be cleared before
  // the test returns, or it would keep pointers into a dead stack frame.
  for (int i = 0; i < 8; i++) extraplayers[i] = &crew[i];
  struct Case {
    int team, slot;
    FieldPlayer* expected;
  };
  // A slot is checked against its own team's size. Team 0, slot 11 is null and doesn't run on into
  // team 1, and team 2 ends at slot 7. Negative numbers are refused too.
  const Case cases[] = {{0, 0, playerlist}, {1, 10, P(1, 10)},     {2, 5, &crew[5]},    {0, 11, nullptr},
                        {1, 21, nullptr},   {0, 22, nullptr},     {2, 8, nullptr},     {3, 0, nullptr},
                        {-1, 0, nullptr},   {0, -1, nullptr},     {255, 255, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(PLYR_get(c.team, c.slot), c.expected) << c.team << "/" << c.slot;
  // A reference is team * 256 + slot, so team 1, slot 3 gives 259. -1 stands for no player in both
  // directions, and a value that names no existing player, such as 0x7FFF, turns back into null.
  EXPECT_EQ(PLYR_ref(P(1, 3)), 259);
  EXPECT_EQ(PLYR_ref(nullptr), -1);
  EXPECT_EQ(PLYR_fromref(259), P(1, 3));
  EXPECT_EQ(PLYR_fromref(-1), nullptr);
  EXPECT_EQ(PLYR_fromref(0x7FFF), nullptr);
  for (FieldPlayer*& e : extraplayers) e = nullptr;
}

TEST_F(FieldPlayers, ControlPassesBetweenAControllerAndTheComputer) {
  // Installs a behaviour that logs its calls under number 60. The log shows below whether taking
  // control restarted the player's behaviour.
  Row<60>::install();
  FieldPlayer* p = P(0, 4);
  FieldPlayer* q = P(0, 5);
  // The queue entry and the behaviour slots are set together so that both name behaviour 60 as the
  // running one.
  p->queue[0].id = 60;
  p->slots = AI_behaviours[60];
  // Nonzero leftovers, so that the zeros expected after the hand-over prove they were cleared.
  p->controllatch = 3;
  p->recharge = 9;
  p->switchcool = 9;
  PLYR_givecontrol(p, 6);
  // The controller's number is combined with CTL_HUMAN, which keeps controller 0 apart from the
  // plain 0 of a player run by the computer. controlledplayers is the same link seen from the
  // controller, and the two must agree.
  EXPECT_EQ(p->controller, CTL_HUMAN | 6);
  EXPECT_EQ(controlledplayers[6], p);
  EXPECT_EQ(p->controllatch, 0u);
  EXPECT_EQ(p->recharge, 0);
  EXPECT_EQ(p->switchcool, 0);
  // Empties the log, so the next check sees only what retaking him causes.
  simfake::take();
  // Retaking the same player restarts his behaviour only when he was steered.
  PLYR_givecontrol(p, 6);
  EXPECT_TRUE(simfake::take().empty());
  // With this flag set, taking him again logs one restart and clears the flag, so the restart
  // isn't repeated on a later retake.
  p->flags |= PL_STEERED;
  PLYR_givecontrol(p, 6);
  EXPECT_EQ(simfake::take(), std::vector<std::string>{"60 restart"});
  EXPECT_FALSE(p->flags & PL_STEERED);
  EXPECT_EQ(controlledplayers[6], p);
  // The controller moves on: the old player goes back to the computer.
  PLYR_givecontrol(q, 6);
  EXPECT_EQ(p->controller, 0);
  EXPECT_EQ(controlledplayers[6], q);
  // A player taken by another controller is driven by that one only.
  PLYR_givecontrol(q, 7);
  // The old controller's entry has to be cleared as well, or two controllers would point at one
  // player.
  EXPECT_EQ(controlledplayers[6], nullptr);
  EXPECT_EQ(controlledplayers[7], q);
  // Releasing an unsteered player only clears his controller.
  PLYR_releasecontrol(q);
  EXPECT_EQ(q->controller, 0);
  EXPECT_EQ(controlledplayers[7], nullptr);
  // A null player is accepted and nothing happens.
  PLYR_releasecontrol(nullptr);
  // While the camera keeps control, nothing changes.
  // (the player-following camera once the ball is live).
  camerapreset = 5;
  // Preset 5 holds control back together with PF_LIVE, so the flag is set before the call. The
  // preset goes back to 0 afterwards so that the next calls are judged on the controller number
  // alone.
  playflags |= PF_LIVE;
  PLYR_givecontrol(p, 2);
  EXPECT_EQ(p->controller, 0);
  camerapreset = 0;
  // Controllers are 0-15.
  PLYR_givecontrol(p, 16);
  EXPECT_EQ(p->controller, 0);
  EXPECT_TRUE(said("no controller 16"));
  PLYR_givecontrol(p, 15);
  EXPECT_EQ(controlledplayers[15], p);
}

// A refused call returns 0 and leaves no players at all. The fixture had 22 on the field before
// the first call, and they are gone as well.
TEST_F(FieldPlayers, CreationRefusesWhatItCannotMake) {
  EXPECT_EQ(PLYR_createall(23, world.playerlayer), 0);
  EXPECT_EQ(PLYR_createall(46, world.playerlayer), 0);
  EXPECT_EQ(PLYR_createall(22, nullptr), 0);
  EXPECT_EQ(PLYR_get(0, 0), nullptr) << "nothing is left of the refused ones";
}

// ---- Animations and facing ----------------------------------------------------

TEST_F(FieldPlayers, AnimationsOnLockedAndFreeModels) {
  // Takes sequence 23 out of the bank for the missing-sequence check below. The player is looked
  // up only after the restart.
  world.withoutsequence(23);
  ASSERT_TRUE(world.start());
  FieldPlayer* p = P(0, 1);
  p->model->flags |= DF_MARK1 | DF_MARK3 | DF_RULEDDOWN;
  // The return values differ between the calls. PLYR_playanim gives 0 when the animation started,
  // 1 when the model is locked and 3 when there is nothing to play, while PLYR_setpose gives 1
  // when it took effect and 0 when it was refused.
  EXPECT_EQ(PLYR_playanim(p, 20, nullptr), 0);
  EXPECT_EQ(p->animid, 20);
  EXPECT_FALSE(p->model->flags & DF_MARKS) << "the event marks start afresh";
  EXPECT_TRUE(p->model->flags & DF_RULEDDOWN) << "kept until the next play";
  EXPECT_TRUE(p->model->flags & DF_BUSY);
  EXPECT_EQ(PLYR_startanim(p, 21, nullptr), 0);
  // PLYR_startanim leaves the model free, where PLYR_playanim marks it busy.
  EXPECT_FALSE(p->model->flags & DF_BUSY);
  p->model->flags |= DF_LOCKED;
  EXPECT_EQ(PLYR_playanim(p, 22, nullptr), 1);
  EXPECT_EQ(PLYR_setpose(p, 519), 0);
  // Neither refused call changed the id, so it still names the last animation that started. The
  // same holds below after a missing sequence.
  EXPECT_EQ(p->animid, 21);
  p->model->flags &= ~DF_LOCKED;
  EXPECT_EQ(PLYR_playanim(p, 23, nullptr), 3) << "the bank has no sequence 23";
  EXPECT_EQ(p->animid, 21);
  EXPECT_EQ(PLYR_playanim(p, 63, nullptr), 3) << "no choice routine for 63";
  EXPECT_EQ(PLYR_setpose(p, 519), 1);
  EXPECT_EQ(p->animid, 519);
  EXPECT_EQ(ANIM_state(p->model)->key, 21) << "a still row is for sprites: the model's sequence stays";
  // These ids count as resting and 47 does not. The id is written directly, without playing
  // anything, because the check goes by animid.
  for (int id : {8, 46, 54}) {
    p->animid = id;
    EXPECT_EQ(PLYR_animisrest(p), 1);
  }
  p->animid = 47;
  EXPECT_EQ(PLYR_animisrest(p), 0);
}

TEST_F(FieldPlayers, AnAnimationsMarksComeAtItsFrames) {
  // Sequence 62 lasts 10 ticks, with its first mark at 3 and the last entry, the one that sets
  // DF_RULEDDOWN, at 6. The entries between them are unused.
  world.script({62, 10, {3, MKANIM_NOMARK, MKANIM_NOMARK, MKANIM_NOMARK, 6}, true});
  ASSERT_TRUE(world.start());
  FieldPlayer* p = P(0, 1);
  ASSERT_EQ(PLYR_playanim(p, 62, nullptr), 0);
  // Locked only after the animation has started, because a locked model would refuse it.
  p->model->flags |= DF_LOCKED;
  ANIM_updatelayer(world.playerlayer, 2);
  EXPECT_FALSE(p->model->flags & DF_MARK1);
  // The updates bring the time to 2, 4, 7 and 10. The first mark lies between 2 and 4 and the
  // ground mark between 4 and 7, so a mark is set when an update passes it, even if no update
  // lands on it exactly.
  ANIM_updatelayer(world.playerlayer, 2);
  EXPECT_TRUE(p->model->flags & DF_MARK1);
  EXPECT_FALSE(p->model->flags & DF_RULEDDOWN);
  ANIM_updatelayer(world.playerlayer, 3);
  EXPECT_TRUE(p->model->flags & DF_RULEDDOWN);
  EXPECT_TRUE(p->model->flags & DF_BUSY);
  ANIM_updatelayer(world.playerlayer, 3);
  EXPECT_FALSE(p->model->flags & DF_BUSY);
  EXPECT_FALSE(p->model->flags & DF_LOCKED) << "its end unlocks the body";
}

// The sample players' bank through the animation layer: every id 0-62
// starts; loops run on, one-shots set their marks at ticks 8, 12, 16 and 20
// and end at 24; the request's mirror word picks the variant.
TEST_F(FieldPlayers, EveryIdPlaysOnTheSamplePlayersBank) {
  FieldPlayer* p = P(0, 1);
  const std::set<int> loops = {0, 1, 3, 7, 8, 28, 37, 40, 45, 46, 47, 50, 51, 52, 54, 56, 60};
  for (int id = 0; id < 63; id++) {
    SCOPED_TRACE(id);
    // Clears what the previous id left behind. A lock still set, as after a loop, would make
    // PLYR_playanim refuse the next id, and old marks would hide a missing one.
    p->model->flags &= ~(DF_BUSY | DF_MARKS | DF_RULEDDOWN | DF_LOCKED);
    ASSERT_EQ(PLYR_playanim(p, id, nullptr), 0);
    EXPECT_EQ(ANIM_state(p->model)->key, id);
    EXPECT_TRUE(p->model->flags & DF_BUSY);
    p->model->flags |= DF_LOCKED;
    const std::uint32_t marks[4] = {DF_MARK1, DF_MARK2, DF_MARK3, DF_MARK4};
    // Runs on past the end at tick 24, so the last ticks also show that the marks stay set and
    // that busy and lock stay off.
    for (int tick = 1; tick <= 30; tick++) {
      ANIM_updatelayer(world.playerlayer, 1);
      if (loops.count(id)) continue;
      // Mark m is due at tick 8 + 4 * m, so the third (m = 2) comes at 16. Comparing on each tick
      // catches a mark that comes early as well as one that comes late.
      for (int m = 0; m < 4; m++) EXPECT_EQ((p->model->flags & marks[m]) != 0, tick >= 8 + 4 * m) << "tick " << tick;
      // The dives, the hit reactions, the falls and the paired contacts
      // (61, 62) end on the ground.
      const bool falls = id == 10 || id == 12 || (id >= 17 && id <= 24) || id == 26 || id == 61 || id == 62;
      EXPECT_EQ((p->model->flags & DF_RULEDDOWN) != 0, falls && tick >= 16);
      EXPECT_EQ((p->model->flags & DF_BUSY) != 0, tick < 24) << "tick " << tick;
      EXPECT_EQ((p->model->flags & DF_LOCKED) != 0, tick < 24) << "its end releases the lock";
    }
    if (loops.count(id)) {
      EXPECT_TRUE(p->model->flags & DF_BUSY) << "a loop never ends";
      EXPECT_FALSE(p->model->flags & DF_MARKS);
      // A loop that had stopped would carry ANIM_STOPPED here, so a smaller value means it is
      // still running after 30 ticks.
      EXPECT_LT(ANIM_state(p->model)->remaining, ANIM_STOPPED);
    }
  }
  // The mirror word: 1 the mirrored variant, 0 and -1 the plain one, 2 the
  // plain one again (the bank's keys have three directions).
  p->model->flags &= ~DF_LOCKED;
  std::uint16_t plain = 0;
  // -1 has to come first, because its index is the plain one the others are compared with. The
  // mirrored variant sits directly after it in the bank.
  for (int mirror : {-1, 0, 1, 2}) {
    AnimRequest r;
    r.player = p;
    r.mirror = static_cast<std::int16_t>(mirror);
    PLYR_startanim(p, 30, &r);
    const std::uint16_t index = ANIM_state(p->model)->seqindex;
    if (mirror == -1) plain = index;
    EXPECT_EQ(index, mirror == 1 ? plain + 1 : plain) << mirror;
  }
}

TEST_F(FieldPlayers, FacingOfEveryKindOfModel) {
  FieldPlayer* p = P(0, 2);
  // A full turn is 4096 and the facing is kept within it, so 4796 is stored as 700.
  PLYR_setfacing(p, 4096 + 700);
  EXPECT_EQ(PLYR_getfacing(p), 700);
  struct Sector {
    int facing, sector;
  };
  // Eight sectors of 512 are centred on their directions, which amounts to (facing + 256) / 512,
  // wrapped at 8. 255 gives 0, 256 gives 1, 3839 gives 7, and 3840 gives 8, which wraps to 0.
  for (const Sector& s : {Sector{0, 0}, Sector{255, 0}, Sector{256, 1}, Sector{3839, 7}, Sector{3840, 0}, Sector{2048, 4}}) {
    PLYR_setfacing(p, s.facing);
    EXPECT_EQ(PLYR_getsector(p), s.sector) << s.facing;
  }
  // A 3D model's facing is its y rotation plus 1024 (3072 on a reversed view).
  DisplayObject* model3d = OBJ_create(world.fieldlayer, 8, nullptr);
  ASSERT_NE(model3d, nullptr);
  View v{};
  // The view is a local, so the global pointer is set back to null at the end, before the local
  // goes out of scope.
  fieldview = &v;
  PLYR_setnodefacing(model3d, 0);
  std::uint16_t r[3];
  MODEL_getrotation(model3d, r);
  // 3072 + 1024 is 4096, which wraps to facing 0. On the reversed view 1024 + 3072 gives the same,
  // so a facing reads back unchanged either way.
  EXPECT_EQ(r[1], 3072);
  EXPECT_EQ(PLYR_getnodefacing(model3d), 0);
  VIEW_setreversed(&v);
  PLYR_setnodefacing(model3d, 0);
  MODEL_getrotation(model3d, r);
  EXPECT_EQ(r[1], 1024) << "0 - 3072, masked";
  EXPECT_EQ(PLYR_getnodefacing(model3d), 0);
  // A sprite keeps its own angle.
  DisplayObject* sprite = OBJ_create(world.fieldlayer, 6, nullptr);
  PLYR_setnodefacing(sprite, 5000);
  EXPECT_EQ(PLYR_getnodefacing(sprite), 5000 - 4096);
  // The camera-relative facing.
  const std::uint16_t angles[3] = {0, 1024, 0};
  VIEW_setangles(&v, angles);
  PLYR_setfacing(p, 0);
  EXPECT_NEAR(PLYR_camfacingradians(p), 3.14159265f, 1e-5f);
  fieldview = nullptr;
}

// ---- Look-at ------------------------------------------------------------------------

TEST_F(FieldPlayers, ALookFollowsEasesBackAndEnds) {
  FieldPlayer* p = P(0, 0);
  FieldPlayer* t = P(1, 4);
  SimWorld::place(t, 30, 40);
  OBJFX_attach(p, t->model, 60);
  ASSERT_NE(p->looknode, nullptr);
  ASSERT_NE(p->looknode->links, nullptr);
  // The links form a chain and the aimed part is its last one, so the loop walks to the end.
  const AttachLink* aimed = p->looknode->links;
  while (aimed->next) aimed = aimed->next;
  EXPECT_EQ(aimed->part, 17) << "the head";
  EXPECT_EQ(p->lookkind, 1);
  EXPECT_EQ(OBJFX_target(p), t->model);
  frameticks = 15;
  struct Frame {
    int left, mode;
  };
  // Each tick takes frameticks off the look, so 60 goes to 45, 30 and 15. At 45 it still aims
  // (mode 0), and from 30 on it eases back (mode 2).
  for (const Frame& f : {Frame{45, 0}, Frame{30, 2}, Frame{15, 2}}) {
    Attachment* node = p->looknode;
    OBJFX_tick(p);
    EXPECT_EQ(p->lookticks, f.left);
    ASSERT_NE(p->looknode, nullptr);
    const AttachSettings& s = node->settings;
    EXPECT_EQ(s.mode, f.mode) << f.left;
    // The target is compared only while the look is aiming at it, as the position of the player
    // looked at in fixed point.
    if (f.mode == 0) {
      EXPECT_EQ(s.target[0], UNITS(30));
      EXPECT_EQ(s.target[1], UNITS(40));
    }
  }
  // The fourth tick uses up the last 15 and ends the look. All 8 attachments are free again, so
  // none was lost.
  OBJFX_tick(p);
  EXPECT_EQ(p->looknode, nullptr);
  EXPECT_EQ(OBJFX_target(p), nullptr);
  EXPECT_EQ(ATT_freeattachments(), 8);
}

TEST_F(FieldPlayers, ALookWithoutLimitAndASecondLook) {
  FieldPlayer* p = P(0, 0);
  OBJFX_attach(p, P(1, 1)->model, LOOK_FOREVER);
  frameticks = 15;
  // 1500 ticks in all, far beyond an ordinary look, yet neither the count nor the mode changes.
  for (int i = 0; i < 100; i++) OBJFX_tick(p);
  EXPECT_EQ(p->lookticks, LOOK_FOREVER);
  EXPECT_EQ(p->looknode->settings.mode, ATT_AIM);
  OBJFX_attach(p, P(1, 2)->model, 90);
  EXPECT_EQ(OBJFX_target(p), P(1, 2)->model);
  EXPECT_EQ(ATT_freeattachments(), 7) << "the first one was given back";
  // With no attachment free nothing is looked at.
  for (int s = 1; s < 9; s++) OBJFX_attach(P(0, s), p->model, 10);
  EXPECT_EQ(P(0, 8)->looknode, nullptr);
  EXPECT_EQ(OBJFX_target(P(0, 8)), nullptr);
  // A player without a look can still be ticked, and releasing the same look twice is allowed: the
  // second call finds nothing to give back.
  OBJFX_tick(P(0, 8));
  OBJFX_release(p);
  OBJFX_release(p);
  EXPECT_EQ(p->looknode, nullptr);
}

// ---- Fatigue and wear -------------------------------------------------------------

class Fatigue : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    for (int t = 0; t < 2; t++) {
      MatchTeam& m = matchteams[t];
      // Seats slot i with team member i, so state(team, 0) to state(team, 10) belong to the
      // players on the field. Higher indexes such as 20 and 30 are players off it.
      for (int i = 0; i < 11; i++) m.seat[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
      for (GameState& g : m.state) g = GameState{};
    }
  }
  // These are globals, so they are put back before the base fixture takes the world down.
  void TearDown() override {
    MATCHTEAM_reset();
    quarterlength = 300;
    SimTest::TearDown();
  }
  static GameState& state(int team, int index) { return matchteams[team].state[static_cast<std::size_t>(index)]; }
};

TEST_F(Fatigue, APlayChargesRunningAndPlaysInARow) {
  FieldPlayer* runner = P(0, 1);
  runner->position = 1;  // a halfback: 2 a play
  // The order for a play is recover, charge, then book. Recovering opens the play, charging marks
  // who took part, and booking adds the running and the plays in a row.
  PLYR_recoverfatigue();
  PLYR_addfatigue(runner);
  runner->runticks = 720;
  PLYR_bookfatigue();
  EXPECT_EQ(state(0, 1).fatigue, 2 + 10) << "his step and 720 / 72";
  EXPECT_EQ(state(0, 1).playstate, 1);
  // A lineman charged with his step of 0 standing still for 8 plays gains
  // 1 from the plays in a row alone.
  FieldPlayer* lineman = P(1, 5);
  lineman->position = 7;
  // Starts him from zero, because the play booked above also touched the states of players who
  // weren't charged.
  state(1, 5) = GameState{};
  for (int play = 0; play < 8; play++) {
    // At 40 seconds there is no rest to give, so the change in fatigue comes from the plays alone.
    // The eighth play in a row adds the 1 and sets the count back to 0.
    playclock = 40;
    PLYR_recoverfatigue();
    PLYR_addfatigue(lineman);
    PLYR_bookfatigue();
  }
  EXPECT_EQ(state(1, 5).fatigue, 1);
  EXPECT_EQ(state(1, 5).playstate, 0);
  // Off the field a player recovers 2 and his count restarts.
  state(0, 20).fatigue = 5;
  state(0, 20).playstate = 3;
  PLYR_recoverfatigue();
  PLYR_bookfatigue();
  EXPECT_EQ(state(0, 20).fatigue, 3);
  EXPECT_EQ(state(0, 20).playstate, 0);
  // Not charged this play: recovers 1 before the running counts.
  state(0, 3).fatigue = 10;
  PLYR_recoverfatigue();
  PLYR_bookfatigue();
  EXPECT_EQ(state(0, 3).fatigue, 9);
  // Booked once per play.
  PLYR_bookfatigue();
  EXPECT_EQ(state(0, 3).fatigue, 9);
}

TEST_F(Fatigue, RecoveryAtTheSnapTimeoutsAndHalftime) {
  state(0, 30).fatigue = 50;
  playclock = 40;
  PLYR_recoverfatigue();
  EXPECT_EQ(state(0, 30).fatigue, 50) << "40 seconds left: no rest";
  playclock = 45;
  PLYR_recoverfatigue();
  EXPECT_EQ(state(0, 30).fatigue, 50) << "never a negative rest";
  playclock = 25;
  PLYR_recoverfatigue();
  // 40 - 25 is 15 seconds of rest, worth 1 point here. A clock above 40 would make the rest
  // negative and is treated as none.
  EXPECT_EQ(state(0, 30).fatigue, 49);
  EXPECT_EQ(fatiguearmed, 1);
  PLYR_restall(10);
  EXPECT_EQ(state(0, 30).fatigue, 39);
  // 39 - 100 stops at 0. At the other end, fatigue stops at 99.
  PLYR_recover(0, 30, 100);
  EXPECT_EQ(state(0, 30).fatigue, 0);
  PLYR_recover(3, 30, 1);  // no such team
  state(1, 2).fatigue = 98;
  PLYR_addfatigue(P(1, 2));
  P(1, 2)->position = 0;
  PLYR_addfatigue(P(1, 2));
  EXPECT_EQ(state(1, 2).fatigue, 99);
}

TEST_F(Fatigue, TheArcadeStyleKnowsNoFatigue) {
  fatigueon = 0;
  FieldPlayer* p = P(0, 0);
  state(0, 0).fatigue = 20;
  playclock = 10;
  PLYR_recoverfatigue();
  PLYR_addfatigue(p);
  // 7200 ticks would be worth 100 points at 72 a point, so a fatigue of exactly 20 afterwards
  // shows that nothing was booked. The player is still marked as charged.
  p->runticks = 7200;
  PLYR_bookfatigue();
  PLYR_restall(99);
  EXPECT_EQ(state(0, 0).fatigue, 20);
  EXPECT_EQ(fatiguearmed, 0);
  EXPECT_TRUE(p->flags & PL_CHARGED);
}

// The weather needs a roster file: a team outside it is a custom team,
// whose uniforms never wear.
class WeatherWear : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", leaguetest::smallleague(60).image());
    // The file has to be written before the roster is loaded. Team number 3 then belongs to the
    // loaded league, which the wear depends on.
    ROSTER_loadnewest();
    matchteams[0].info.number = 3;
    for (int i = 0; i < 11; i++) matchteams[0].seat[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  }
  void TearDown() override {
    quarterlength = 300;
    LeagueFilesTest::TearDown();
  }
  static GameState& state(int index) { return matchteams[0].state[static_cast<std::size_t>(index)]; }
};

TEST_F(WeatherWear, RainAndSnowWearTheUniform) {
  FieldPlayer* p = PLYR_get(0, 0);
  matchweather = 1;  // rain
  quarterlength = 900;
  int raised = 0;
  for (int i = 0; i < 10; i++) {
    const int before = state(0).tint;
    PLYR_applyweather(p);
    // The first wear starts from a base of 65, so reaching 65 alone isn't counted as a raise. Each
    // raise adds 15: six of them give 65 + 90 = 155, and even ten give 215, still below the limit
    // of 255.
    if (state(0).tint > std::max(before, 65)) raised++;
  }
  // 65 of the 96 values pass, so about 6.8 raises are expected in 10 tries.
  EXPECT_GT(raised, 4) << "random(96) <= 64 most of the time";
  EXPECT_EQ(state(0).tint, 65 + 15 * raised);
  // From the base, 13 raises of 15 reach the limit, so 50 more tries are plenty.
  for (int i = 0; i < 50; i++) PLYR_applyweather(p);
  EXPECT_EQ(state(0).tint, 255) << "at most 255";
  EXPECT_NEAR(MDL_getwear(p->model), state(0).tint / 255.0f, 1e-6f);
  // Snow in a long quarter: random(288) <= 64 now and then.
  matchweather = 3;
  state(1).tint = 0;
  int snow = 0;
  // 65 of 288 values pass, about 23 in 100. Snow adds 10 with no base, and a try counts only while
  // the tint still grows: the 26th raise takes 250 to 255, and the count stops there.
  for (int i = 0; i < 200; i++) {
    const int before = state(1).tint;
    PLYR_applyweather(PLYR_get(0, 1));
    snow += state(1).tint > before ? 1 : 0;
  }
  EXPECT_GT(snow, 20);
  EXPECT_LT(snow, 90);
  EXPECT_EQ(state(1).tint, std::min(255, 10 * snow));
  // A roof keeps it clean, and so does a custom team.
  state(2).tint = 0;
  SIMSEAM_answers().stadiumflags = 2;
  PLYR_applyweather(PLYR_get(0, 2));
  EXPECT_EQ(state(2).tint, 0);
  // The roof is taken away again, so that the team number alone keeps the second case unworn: 200
  // isn't in the roster file.
  SIMSEAM_answers().stadiumflags = 0;
  matchteams[0].info.number = 200;
  matchweather = 1;
  PLYR_applyweather(PLYR_get(0, 2));
  EXPECT_EQ(state(2).tint, 0);
}

}  // namespace
