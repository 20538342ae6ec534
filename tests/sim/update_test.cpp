// The per-frame player update: counters, the animation that fits, the
// pace of the run, the line of scrimmage, the carrier's checks (down after
// a contact, a catch waiting to be posted, the ball at the whistle, giving
// himself up), and the team-wide command helpers.
#include "sim/playerupdate.h"

#include "core/input/ctrl.h"
#include "core/seams/frontend_seam.h"
#include "sim/lookat.h"
#include "sim/playlog.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/cue_heard.h"

namespace {

using simfake::Row;
using Calls = std::vector<std::string>;

// Copies the log entries by value, so the list stays valid after a later EVT_reset.
std::vector<PlayLogEvent> loggedevents() {
  std::vector<PlayLogEvent> out;
  for (int i = 0; i < EVT_count(); i++) out.push_back(*EVT_get(i));
  return out;
}

// One offensive player of team 0, ten units behind a line at -40, is driven through PLYR_update.
// Tests set his state, call run and read the result; Carrier builds on this fixture and makes him
// the ball carrier.
class Update : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    p = P(0, 2);
    p->flags = PL_OFFENSE;
    SimWorld::place(p, 0, -50);
    // Drops the calls recorded during setup, so a test that reads the list sees its own calls.
    SIMSEAM_takecalls();
  }
  // Updates p alone. The tick count is a global that keeps its value, so a direct PLYR_update
  // after run uses the same number of ticks.
  void run(int ticks) {
    frameticks = static_cast<std::uint32_t>(ticks);
    PLYR_update(p->model);
  }
  ObjMotion& m() { return OBJ_motion(p->model); }
  DisplayObject* model() { return p->model; }
  FieldPlayer* p = nullptr;
};

// Five ticks are given at once to counters whose starting values would pass their limits. Impact
// loses two a tick, the cool-downs one a tick, and both stop at 0; tickcontacts and massbonus are
// cleared whatever the tick count.
TEST_F(Update, CountersRunByTheTickCount) {
  FieldPlayer* d = P(1, 5);
  SimWorld::place(d, 100, 100);
  d->contactcool = 2;
  d->freeticks = 0;
  d->recharge = 3;
  d->flags2 = C2_FEEDBACK;
  d->impact = 90;
  d->switchcool = 4;
  d->tickcontacts = 30;
  OBJ_motion(d->model).massbonus = 50;
  frameticks = 5;
  PLYR_update(d->model);
  EXPECT_EQ(d->contactcool, 0) << "2 less 5 ends at 0";
  EXPECT_EQ(d->freeticks, 5);
  EXPECT_EQ(d->recharge, 25);
  EXPECT_FALSE(d->flags2 & C2_FEEDBACK);
  EXPECT_EQ(d->impact, 80) << "90 less 10, kept within 0..80";
  EXPECT_EQ(d->switchcool, 0);
  EXPECT_EQ(d->tickcontacts, 0);
  EXPECT_EQ(OBJ_motion(d->model).massbonus, 0);
  // The update's pointer to the player being worked on does not outlive the call.
  EXPECT_EQ(updatingplayer, nullptr);
  // A held defender's free ticks stop; an engaged blocker's too.
  d->blockers = 1;
  PLYR_update(d->model);
  EXPECT_EQ(d->freeticks, 5);
  p->blocktimer = 3;
  p->freeticks = 7;
  run(5);
  EXPECT_EQ(p->freeticks, 7);
  p->blocktimer = 0;
  run(5);
  EXPECT_EQ(p->freeticks, 12);
  // The lower limit: 1 less 10 ends at 0.
  p->impact = 1;
  run(5);
  EXPECT_EQ(p->impact, 0);
}

// The speed would normally start a run. The lock has to hold both against the update's own choice
// and against a direct request.
TEST_F(Update, ALockedModelKeepsItsAnimation) {
  PLYR_playanim(p, 20, nullptr);
  model()->flags |= DF_LOCKED;
  m().vy = 100000;
  run(1);
  EXPECT_EQ(p->animid, 20);
  // The request returns 1 although the animation stays at 20, so the return value does not tell
  // whether the change was made.
  EXPECT_EQ(PLYR_playanim(p, 47, nullptr), 1);
  EXPECT_EQ(p->animid, 20);
  // Unlocked, the moving player runs.
  model()->flags &= ~DF_LOCKED;
  run(1);
  EXPECT_EQ(p->animid, 47);
  // The run is not marked busy, so a later update can replace it as soon as he slows down.
  EXPECT_FALSE(model()->flags & DF_BUSY);
}

// The distance covered in the update sets how long each pose of the run lasts, so feet and ground
// agree. With 8000 in one tick the ratio is about 0.05 and is raised to 0.5, giving 16 x 1.5 = 24;
// the fast case is held at 1.1 and gives 14.
TEST_F(Update, TheRunPlaysAtThePaceTheBodyMoves) {
  struct Case {
    const char* what;
    std::int32_t speed;  // units a tick, raw
    int ticks;
    // The expected 16.16 scale; 0x10000 is normal speed. 0xE000 is not compared exactly but
    // selects the range check below.
    std::int32_t scale;
  };
  // d / (ticks x 146037 / 256) x 256, within 0.5 .. 1.1; friction takes a
  // little of the speed before the move.
  const Case cases[] = {
      {"barely moving: half speed", 8000, 1, 0x8000},
      {"a full run: a little below normal", 146037, 1, 0xE000},
      {"faster than a run: 1.1 at most", 300000, 3, 0x11999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimWorld::place(p, 0, -50);
    PLYR_playanim(p, 47, nullptr);
    m().vy = c.speed;
    run(c.ticks);
    ASSERT_EQ(p->animid, 47);
    // The bank's poses last one tick (16); a scale s makes them last
    // 16 x (2.0 - s).
    const int duration = ANIM_state(model())->duration;
    // Friction makes the exact distance of the full run awkward to state, so any duration from 17
    // to 19 passes: slower than normal, but well short of the half-speed 24.
    if (c.scale == 0xE000) {
      EXPECT_GT(duration, 16);
      EXPECT_LT(duration, 20);
    } else {
      EXPECT_EQ(duration, (16 * (0x20000 - c.scale)) >> 16);
    }
  }
}

TEST_F(Update, EngagedPlayersShowTheEngagedAnimationWhileThePlayIsLive) {
  playflags = PF_LIVE | PF_ICONS;
  // No free ticks counted means he is taken as engaged, and that wins over the run which his speed
  // would otherwise start. The later value of 100 puts him well clear of any contact.
  p->freeticks = 0;
  m().vy = 50000;
  run(1);
  EXPECT_EQ(p->animid, 3);
  EXPECT_EQ(PLYR_animrequest()->mirror, 1) << "the offense on a pass play";
  // Standing, free and the play dead: the stand.
  playflags = 0;
  p->freeticks = 100;
  SimWorld::place(p, 0, -50);
  model()->flags &= ~DF_BUSY;
  run(1);
  EXPECT_EQ(p->animid, 54);
}

// A player without speed gets his next animation from the current one, his side, his command and
// whether the play is live. Animation 7 appears in two parts: as a get-up it is left alone, and
// for a defender who aligns or covers it is what a finished run turns into.
TEST_F(Update, AStandingPlayerSettlesByWhatHeDoes) {
  struct Case {
    const char* what;
    int animid;
    bool busy;
    bool live;
    bool offense;
    std::uint8_t command;
    int expected;
  };
  const Case cases[] = {
      {"a stance keeps playing", 1, false, true, true, 0, 1},
      {"a get-up keeps playing", 7, false, true, true, 0, 7},
      {"36 becomes 45", 36, false, true, true, 0, 45},
      {"a run settles to the stand", 47, false, true, true, 0, 54},
      {"a defender aligning crouches", 47, false, false, false, CMD_ALIGN, 7},
      {"cover men crouch while the play is live", 47, false, true, false, CMD_ZONE, 7},
      {"a busy one-shot is not interrupted", 20, true, true, true, 0, 20},
      {"after the play the engaged animation ends", 3, true, false, true, 0, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimWorld::place(p, 0, -50);
    p->freeticks = 100;
    p->flags = c.offense ? PL_OFFENSE : 0;
    // The command is written straight into the queue, because these rows depend on the id of the
    // running command and not on its routines.
    p->queue[0].id = c.command;
    PLYR_playanim(p, c.animid, nullptr);
    // The busy rows rely on PLYR_playanim having raised DF_BUSY. The others lose it, so their
    // animation counts as finished and may be replaced.
    if (!c.busy) model()->flags &= ~DF_BUSY;
    playflags = c.live ? PF_LIVE : 0;
    run(1);
    EXPECT_EQ(p->animid, c.expected);
  }
}

// The crossing is found after the move. From -41 a speed of 2 brings him to about -39, past the
// line at -40, and crossx takes his x at that moment.
TEST_F(Update, TheLineOfScrimmageAndThePreSnapBox) {
  scrimmagey = UNITS(-40);
  scrimmagex = UNITS(10);
  playflags = PF_LIVE;
  // An offensive player crossing the line notes where.
  SimWorld::place(p, 30, -41);
  m().vy = UNITS(2);
  run(1);
  EXPECT_EQ(p->crossx, UNITS(30));
  EXPECT_TRUE(p->flags2 & C2_LEFTBOX) << "beyond the line";
  // Back behind it, the mark is gone.
  m().vy = -UNITS(4);
  run(1);
  EXPECT_EQ(p->crossx, CROSS_NONE);
  // Inside the box (behind the line, within 5 yards of the ball): still in.
  FieldPlayer* q = P(0, 7);
  q->flags = PL_OFFENSE;
  // The ball is at x 10, so he starts 79 units across. Half a unit more gives at most 79.5, inside
  // the limit of 80; the next step of about 2 takes him past it. Five yards of 16 units make the
  // 80.
  SimWorld::place(q, 89, -60);
  OBJ_motion(q->model).vx = 0x8000;
  frameticks = 1;
  PLYR_update(q->model);
  EXPECT_FALSE(q->flags2 & C2_LEFTBOX);
  OBJ_motion(q->model).vx = UNITS(2);
  PLYR_update(q->model);
  EXPECT_TRUE(q->flags2 & C2_LEFTBOX) << "more than 80 units across";
  // A defender behind the line (below it) notes where he got there.
  FieldPlayer* d = P(1, 0);
  // The defense crosses in the other direction: from -39 down to about -41.
  SimWorld::place(d, -5, -39);
  OBJ_motion(d->model).vy = -UNITS(2);
  PLYR_update(d->model);
  EXPECT_EQ(d->crossx, UNITS(-5));
}

TEST_F(Update, APracticeDefenseOffTheFieldDoesNotThink) {
  // Puts a recording routine in row 60 of the behaviour table. It has to be there before the slots
  // are taken from that row, or the player would run whatever stood in it before.
  Row<60>::install();
  FieldPlayer* d = P(1, 1);
  d->queue[0].id = 60;
  d->slots = AI_behaviours[60];
  // Empties the recorder, so that an empty list after the update means the routine did not run.
  simfake::take();
  FE_gamemode = 11;
  defensehidden = 1;
  PLYR_update(d->model);
  EXPECT_TRUE(simfake::take().empty());
  // The game mode stays at 11. Showing the defense is the single change, and one tick is enough
  // for the routine to run again.
  defensehidden = 0;
  PLYR_update(d->model);
  EXPECT_EQ(simfake::take(), Calls{"60 tick"});
  FE_gamemode = 0;
}

// ---- The ball carrier ------------------------------------------------------------

class Carrier : public Update {
 protected:
  void SetUp() override {
    Update::SetUp();
    ballcarrier = p;
    tackler = P(1, 4);
    playflags = PF_LIVE;
  }
  FieldPlayer* tackler = nullptr;
};

// Three things together end the play: his body at 0, impact left from a hit, and a partner who
// made it. The next test takes away the partner and then the fall.
TEST_F(Carrier, DownAfterAContactEndsThePlay) {
  p->bodybottom = 0;
  p->impact = 30;
  p->partner = tackler;
  run(2);
  EXPECT_EQ(SIMSEAM_takecalls(), (Calls{"FLOW_spotevent 260", "FLOW_balldead 40 210"}));
  EXPECT_EQ(playover, 210);
  EXPECT_FALSE(model()->flags & DF_COLLIDES);
  EXPECT_EQ(possessionticks, 2);
}

TEST_F(Carrier, DownWithoutATacklerIsNotWhistled) {
  p->bodybottom = 0;
  p->impact = 30;
  run(1);
  EXPECT_TRUE(SIMSEAM_takecalls().empty());
  EXPECT_EQ(playover, 0);
  // On his feet with no ruled-down mark, a contact does nothing either.
  p->bodybottom = 8;
  p->partner = tackler;
  run(1);
  EXPECT_EQ(playover, 0);
}

// The second way down: the tackle has been resolved elsewhere and left C2_TACKLED and
// DF_RULEDDOWN, so his body height is not needed. While he runs the pair command he goes on
// colliding, unlike the plain fall above, and C2_TACKLED is used up.
TEST_F(Carrier, AResolvedTackleInAPairKeepsHisCollisions) {
  p->flags2 = C2_TACKLED;
  model()->flags |= DF_RULEDDOWN;
  p->partner = tackler;
  p->queue[0].id = CMD_PAIRPARTNER;
  run(1);
  EXPECT_EQ(playover, 210);
  EXPECT_TRUE(model()->flags & DF_COLLIDES);
  EXPECT_FALSE(p->flags2 & C2_TACKLED);
  // Not while a whistle is pending or in the air.
  SIM_resetplaystate();
  playflags = PF_LIVE;
  ballcarrier = p;
  p->flags2 = C2_TACKLED;
  whistle = 5;
  run(1);
  EXPECT_EQ(playover, 0);
}

// securityticks counts down from the catch, and the event is posted when it reaches 0. The
// countdown stops at 1 while he is off the ground: 2 less 3 would otherwise have run out in
// mid-air.
TEST_F(Carrier, ACatchIsPostedOnceHeStandsInALivePlay) {
  gainstate = BS_PASS;
  securityticks = 5;
  run(3);
  EXPECT_EQ(securityticks, 2);
  // In the air the result waits at 1.
  p->model->z = UNITS(3);
  m().vz = UNITS(1);
  run(3);
  EXPECT_EQ(securityticks, 1);
  EXPECT_TRUE(loggedevents().empty());
  SimWorld::place(p, 12, -50);
  run(1);
  EXPECT_EQ(securityticks, 0);
  const auto events = loggedevents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EVK_CAUGHT);
  EXPECT_EQ(events[0].player, PLYR_ref(p));
  // The log holds whole units, not fixed point.
  EXPECT_EQ(events[0].x, 12);
}

// PLYR_postcatch is called directly, without the countdown. The event kind follows from gainstate,
// and the two states that stand for no gain, 7 and 8, log nothing.
TEST_F(Carrier, TheGainOfPossessionByTheBallsLastFlight) {
  struct Case {
    std::uint16_t state;
    int kind;  // -1 none
  };
  const Case cases[] = {{BS_TOSS, EVK_HANDOFF}, {BS_PASS, EVK_CAUGHT},    {BS_PUNT, EVK_PUNTFIELDED},
                        {BS_KICKOFF, EVK_KICKOFFFIELDED}, {BS_LOOSE, EVK_RECOVERED}, {BS_SNAP, EVK_SNAPTAKEN},
                        {7, -1},                {8, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SIMSEAM_reset();
    // Each row starts with an empty log, so a count of one proves that the event is its own.
    EVT_reset();
    gainstate = c.state;
    PLYR_postcatch();
    const auto events = loggedevents();
    if (c.kind < 0) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].kind, c.kind);
    }
  }
  // Not once the ball is dead.
  SIMSEAM_reset();
  EVT_reset();
  playflags = 0;
  gainstate = BS_PASS;
  PLYR_postcatch();
  EXPECT_TRUE(loggedevents().empty());
}

TEST_F(Carrier, TheBallDropsWhereHeStandsWhenTheWhistleHasJustBlown) {
  DisplayObject* ball = P(1, 10)->model;  // any object stands in for the ball
  ball->flags &= ~DF_COLLIDES;
  ballobject = ball;
  p->bodybottom = 8;
  SimWorld::place(p, 207, 9);
  playover = 5;
  run(1);
  EXPECT_EQ(ballstate, BS_DEAD);
  EXPECT_EQ(ballcarrier, nullptr);
  EXPECT_EQ(ball->x, UNITS(207));
  // The ball is released 4 units up without vertical speed, at the carrier's x, and nobody owns it
  // from then on.
  EXPECT_EQ(ball->z, UNITS(4));
  EXPECT_EQ(OBJ_motion(ball).vz, 0);
  ballobject = nullptr;
}

// The goal line is at -800, so -850 is in his end zone. The button starts a countdown, he kneels
// while it runs, and at its end the play is blown dead with an event chosen by how the ball last
// flew.
TEST_F(Carrier, GivingHimselfUpInHisOwnEndZone) {
  struct Case {
    std::uint16_t lastflight;
    int kind;
    bool remark;  // the announcer remarks on it (a member of the group at 596)
  };
  const Case cases[] = {{BS_PUNT, EVK_PUNTDEAD, true}, {BS_KICKOFF, EVK_KICKOFFDEAD, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    cueheard::CueHeard announcer;
    SIMSEAM_reset();
    EVT_reset();
    // The first row leaves the play over, the player inactive and the countdown at 1000. State,
    // carrier and flags are therefore set anew, with this reset first because it would undo the
    // others.
    SIM_resetplaystate();
    surrenderticks = -1;
    playflags = PF_LIVE;
    ballcarrier = p;
    gainstate = c.lastflight;
    p->controller = CTL_HUMAN | 4;
    p->flags = PL_OFFENSE;
    SimWorld::place(p, 0, -850);
    padinput[4] = BTN_1;
    padprevious[4] = BTN_1;  // held: no new touch that would make him steered
    run(1);
    // One frame with the button is enough; the countdown goes on after it is released.
    padinput[4] = 0;
    EXPECT_EQ(surrenderticks, 59);
    for (int f = 0; f < 40; f++) run(1);
    // At one a tick, 59 less 40 is 19.
    EXPECT_LT(surrenderticks, 25);
    EXPECT_EQ(p->animid, 32) << "kneels";
    EXPECT_EQ(m().vx, 0);
    while (surrenderticks > 0 && surrenderticks != 1000) run(1);
    // 1000 marks a surrender that has been carried out. The loop above also stops at 0, so a
    // countdown that ends without the mark fails here and does not hang the test.
    EXPECT_EQ(surrenderticks, 1000);
    const auto events = loggedevents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, c.kind);
    EXPECT_EQ(playover, 210);
    EXPECT_EQ(whistle, 10);
    EXPECT_TRUE(p->flags & PL_INACTIVE);
    const Calls said = announcer.take();
    ASSERT_EQ(said.size(), c.remark ? 1u : 0u);
    if (c.remark) {
      // Checks that the call begins with the five characters cut off below, so the rest can be
      // read as a number.
      ASSERT_EQ(said[0].rfind("play ", 0), 0u);
      const int phrase = std::stoi(said[0].substr(5));
      EXPECT_GE(phrase, 596);
      EXPECT_LT(phrase, 596 + CUE_groupsize(63));
    }
  }
}

// The same spot in the end zone is tried with one obstacle at a time: already steering, a
// direction on the stick, and last a countdown under way that he leaves by coming out.
TEST_F(Carrier, OnlyAnIdleHumanCanGiveHimselfUp) {
  SimWorld::place(p, 0, -850);
  p->controller = CTL_HUMAN | 4;
  p->flags |= PL_STEERED;  // steering: the button steers
  padinput[4] = BTN_1;
  run(1);
  EXPECT_EQ(surrenderticks, -1);
  p->flags &= ~PL_STEERED;
  padinput[4] = BTN_UP;  // a direction is no surrender
  run(1);
  EXPECT_EQ(surrenderticks, -1);
  // Out of the end zone the countdown is off.
  p->flags &= ~PL_STEERED;  // the held direction made him steered
  padinput[4] = BTN_2;
  // Held since the frame before, the button is no new press, which would make him steered and rule
  // the surrender out.
  padprevious[4] = BTN_2;
  run(1);
  EXPECT_GT(surrenderticks, 0);
  // Ten units on the field side of the goal line at -800.
  SimWorld::place(p, 0, -790);
  run(1);
  EXPECT_EQ(surrenderticks, -1);
}

// The ball is compared with the carrier's position after the update, so it must be placed after he
// has moved. Placed before, it would trail him by the last step.
TEST_F(Carrier, TheBallGoesWithItsCarrier) {
  DisplayObject* ball = P(1, 10)->model;
  ball->flags &= ~DF_COLLIDES;
  ballobject = ball;
  SimWorld::place(p, 4, 60);
  m().vy = UNITS(1);
  run(2);
  EXPECT_EQ(ball->x, p->model->x);
  EXPECT_EQ(ball->y, p->model->y);
  ballobject = nullptr;
}

// ---- Team helpers -----------------------------------------------------------------

TEST_F(Update, EveryoneAfterTheLooseBall) {
  // A running command that does not finish is needed to see whether the new one replaces it or
  // waits behind it.
  Row<60>::install({0, 0, 0, 0, 0});  // never lets go
  FieldPlayer* locked = P(0, 5);
  locked->model->flags |= DF_LOCKED;
  FieldPlayer* down = P(1, 1);
  down->flags |= PL_INACTIVE;
  FieldPlayer* waiting = P(1, 2);
  waiting->flags |= PL_INACTIVE;
  for (FieldPlayer* q : {locked, down, waiting}) {
    q->queue[0] = AiCommand{60};
    q->slots = AI_behaviours[60];
  }
  waiting->queue[1] = AiCommand{CMD_LOOSEBALL};
  // Whoever is free starts at once. The locked and the inactive keep their command and get the new
  // one next in the queue, unless it is there already.
  PLYR_allcommand13();
  EXPECT_EQ(AI_running(p), CMD_LOOSEBALL);
  EXPECT_EQ(locked->queue[1].id, CMD_LOOSEBALL);
  EXPECT_EQ(down->queue[1].id, CMD_LOOSEBALL);
  EXPECT_EQ(waiting->queue[2].id, 0) << "it was next already";
  for (FieldPlayer* q : {locked, down, waiting}) EXPECT_EQ(AI_running(q), 60);
}

// The sides are swapped against the usual ones, which shows that the helper goes by defenseteam
// and not by a fixed team number.
TEST_F(Update, TheSideNowDefendingPursues) {
  defenseteam = 0;
  offenseteam = 1;
  PLYR_defensepursue();
  for (int s = 0; s < 11; s++) {
    EXPECT_EQ(AI_running(P(0, s)), CMD_PURSUE);
    EXPECT_EQ(AI_running(P(1, s)), CMD_IDLE);
  }
}

// Each player gets the penalty command with an argument for his side, 14 for the team that snapped
// the ball and 2 for the other. It replaces what a free player does and is queued behind an
// inactive player's command, there with 25 in place of 40.
TEST_F(Update, AfterTheWhistleThePenaltyActs) {
  for (int k = 0; k < PEN_KINDS; k++) PEN_setlevel(k, 5);
  ballcarrier = p;
  SimWorld::place(p, 0, 100);
  Row<60>::install({0, 0, 0, 0, 0});
  P(0, 3)->flags |= PL_INACTIVE;
  P(0, 3)->queue[0] = AiCommand{60};
  P(0, 3)->slots = AI_behaviours[60];
  PLYR_afterwhistle();
  EXPECT_EQ(P(0, 1)->queue[0], (AiCommand{CMD_PENALTYACT, 14, 40, 0})) << "the team that had the ball at the snap";
  EXPECT_EQ(P(0, 3)->queue[1], (AiCommand{CMD_PENALTYACT, 14, 25, 0})) << "pushed for an inactive player";
  EXPECT_EQ(P(1, 1)->queue[0], (AiCommand{CMD_PENALTYACT, 2, 40, 0}));
  // After a change of possession the snapping team is the one defending now.
  for (int s = 0; s < 11; s++)
    for (int t = 0; t < 2; t++) AI_clearcommands(P(t, s));
  // The offense and defense numbers are unchanged; the flag alone makes the 14 and the 2 change
  // sides.
  playflags |= PF_POSSCHANGED;
  PLYR_afterwhistle();
  EXPECT_EQ(P(1, 1)->queue[0].arg1, 14);
  EXPECT_EQ(P(0, 1)->queue[0].arg1, 2);
  // Nothing on a kick-off, behind the goal line, or with points ruled.
  struct Case {
    std::int16_t down;
    std::int32_t y;
    int points;
  };
  // Each row breaks one condition and keeps the other two in order. A y of exactly -800 already
  // counts as behind the goal line.
  for (const Case& c : {Case{-1, 100, 0}, Case{1, -800, 0}, Case{1, 100, 6}}) {
    for (int s = 0; s < 11; s++)
      for (int t = 0; t < 2; t++) AI_clearcommands(P(t, s));
    down = c.down;
    SimWorld::place(p, 0, c.y);
    ruling.points = static_cast<std::int16_t>(c.points);
    PLYR_afterwhistle();
    EXPECT_EQ(AI_running(P(0, 1)), CMD_IDLE) << c.down << " " << c.y << " " << c.points;
  }
  ballcarrier = nullptr;
}

TEST_F(Update, BeforeEveryPlay) {
  FieldPlayer* q = P(1, 3);
  q->model->flags |= DF_RULEDDOWN;
  q->model->flags &= ~DF_COLLIDES;
  q->flags2 = 0x1F;
  q->bodybottom = 0;
  q->bodytop = 3;
  q->impact = 44;
  q->contactcool = 3;
  q->spare = 9;
  OBJ_motion(q->model).massbonus = 30;
  OBJFX_attach(q, p->model, 100);
  // Without a link here the null after the reset would prove nothing.
  ASSERT_NE(q->looknode, nullptr);
  PLYR_resetforplay();
  EXPECT_FALSE(q->model->flags & DF_RULEDDOWN);
  EXPECT_TRUE(q->model->flags & DF_COLLIDES);
  // Of the five low bits set above, the feedback bit alone is left.
  EXPECT_EQ(q->flags2, C2_FEEDBACK);
  // A body from 8 to 37 is a man on his feet; he was lying at 0 to 3.
  EXPECT_EQ(q->bodybottom, 8);
  EXPECT_EQ(q->bodytop, 37);
  EXPECT_EQ(q->impact, 0);
  EXPECT_EQ(q->contactcool, 0);
  EXPECT_EQ(q->spare, 0);
  EXPECT_EQ(OBJ_motion(q->model).massbonus, 0);
  EXPECT_EQ(q->looknode, nullptr);
  // The attachment must also go back to the pool. A cleared pointer alone would pass even if the
  // entry had been lost.
  EXPECT_EQ(ATT_freeattachments(), 8);
  // A hidden player does not collide again.
  q->model->flags &= ~(DF_SHOWN | DF_COLLIDES);
  PLYR_resetforplay();
  EXPECT_FALSE(q->model->flags & DF_COLLIDES);
}

}  // namespace
