// Human control during a play: reading the match controllers, the touched
// test, steering with the stick and the direction bits, the steer routines
// of the behaviour rows and the buttons of the carrier, the passer, the
// receivers and the defenders in every layout.
#include "sim/humancontrol.h"

#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "core/seams/humancontrol_seam.h"
#include "sim/seams/sim_seam.h"
#include "sim/seams/snap_seam.h"
#include "render/views.h"
#include "sim/getopen.h"
#include "sim/switching.h"
#include "tests/sim/ball_fixture.h"
#include "sim/control.h"
#include "sim/lineup.h"

namespace {

constexpr int kSlot = 3;

std::uint8_t stickx = 16, sticky = 16;
void fakestick(int, std::uint8_t* x, std::uint8_t* y) {
  *x = stickx;
  *y = sticky;
}

class HumanControl : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    for (int t = 0; t < 2; t++)
      for (int s = 0; s < 11; s++) putplayer(P(t, s), -300 + 50 * s, t == 0 ? -300 : 300);
    for (int s = 0; s < 11; s++) P(0, s)->flags |= PL_OFFENSE;
    matchcontrollers[0] = kSlot;
    matchcontrollers[1] = 0xFF;
    controllerteam[kSlot] = 0;
    playflags = PF_LIVE | PF_HUMANOFFENSE | PF_HUMANDEFENSE;
    putball(0, 0, 0);
    stickx = sticky = 16;
  }
  void TearDown() override {
    matchcontrollers[0] = 0xFF;
    controllerteam[kSlot] = 0;
    passtarget = 0;
    receiverlist = ReceiverList{};
    CTRL_setbuttons(kSlot, 0);
    BallTest::TearDown();
  }
  // The human drives p, whose running command is `id`.
  static FieldPlayer* drive(FieldPlayer* p, std::uint8_t id = CMD_NOTHING) {
    PLYR_givecontrol(p, kSlot);
    AI_clearcommands(p);
    const AiCommand c{id, 0, 0, 0};
    AI_putcommand(p, &c);
    p->slots = AI_behaviours[id];
    p->flags |= PL_STEERED;
    p->model->flags &= ~DF_LOCKED;  // the last move's animation is over
    p->flags &= ~PL_INACTIVE;       // and he is back on his feet
    return p;
  }
  // This frame's word: held bits, with the presses of last frame cleared.
  static void hold(std::uint32_t word, std::uint32_t before = 0) {
    padinput[kSlot] = word;
    padprevious[kSlot] = before;
  }
};

// ---- Reading --------------------------------------------------------------------------------

TEST_F(HumanControl, ReadingFoldsAnOffCentreStickIntoTheDirectionBits) {
  struct Case {
    const char* what;
    bool axes;
    std::uint8_t x, y;
    std::uint32_t word, read;
  };
  const Case cases[] = {
      {"no stick: the word as it is", false, 16, 16, PAD_UP | BTN_1, PAD_UP | BTN_1},
      {"a centred stick leaves the bits alone", true, 16, 16, PAD_UP | PAD_LEFT | BTN_2, PAD_UP | PAD_LEFT | BTN_2},
      {"left replaces all four", true, 0, 16, PAD_UP | PAD_RIGHT | BTN_1, PAD_LEFT | BTN_1},
      {"right", true, 32, 16, PAD_DOWN, PAD_RIGHT},
      {"y below 16 gives the down bit", true, 16, 3, PAD_UP, PAD_DOWN},
      {"y above 16 gives the up bit", true, 16, 30, 0, PAD_UP},
      {"a diagonal", true, 2, 30, PAD_RIGHT | PAD_DOWN, PAD_LEFT | PAD_UP},
  };
  for (const Case& c : cases) {
    UCTL_setstickreader(c.axes ? fakestick : nullptr);
    stickx = c.x;
    sticky = c.y;
    CTRL_setbuttons(kSlot, c.word);
    UCTL_readcontrollers();
    EXPECT_EQ(padinput[kSlot], c.read) << c.what;
  }
  // Only the match's controllers are read.
  UCTL_setstickreader(nullptr);
  CTRL_setbuttons(5, BTN_1);
  UCTL_readcontrollers();
  EXPECT_EQ(padinput[5], 0u);
  CTRL_setbuttons(5, 0);
}

TEST_F(HumanControl, AHeldDirectionSteersEveryFrameAndAHeldButtonCountsOnce) {
  FieldPlayer* p = drive(P(0, 3));
  p->flags &= ~PL_STEERED;
  hold(PAD_UP);
  for (int frame = 0; frame < 3; frame++) {
    p->flags &= ~PL_STEERED;
    EXPECT_EQ(UCTL_checktouched(p), 1) << frame;
    UCTL_takepresses(kSlot);
  }
  // A button: the frame it goes down only.
  hold(BTN_1, 0);
  p->flags &= ~PL_STEERED;
  EXPECT_EQ(UCTL_checktouched(p), 1);
  EXPECT_EQ(UCTL_takepresses(kSlot), BTN_1);
  p->flags &= ~PL_STEERED;
  EXPECT_EQ(UCTL_checktouched(p), 0);
  EXPECT_EQ(UCTL_takepresses(kSlot), 0u);
  // Menu and key-entry bits are no touch.
  hold(0x3FFCu | 0x10000u | 0x80000u, 0);
  EXPECT_EQ(UCTL_checktouched(p), 0);
  // With the input off nobody steers, and the word counts as consumed.
  CTRL_setkeepconfigs(1);
  hold(PAD_UP | BTN_2, 0);
  p->flags |= PL_STEERED;
  EXPECT_EQ(UCTL_checktouched(p), 0);
  EXPECT_FALSE(p->flags & PL_STEERED);
  EXPECT_EQ(padprevious[kSlot], PAD_UP | BTN_2);
  CTRL_setkeepconfigs(0);
}

// ---- Steering --------------------------------------------------------------------------------

TEST_F(HumanControl, SteeringFollowsTheStickTheCameraAndTheView) {
  struct Case {
    const char* what;
    bool stick;
    std::uint8_t x, y;
    std::uint32_t word;
    int camera;
    bool reversedview;
    int heading;
  };
  const Case cases[] = {
      {"no direction held", false, 16, 16, BTN_1, 0, false, -1},
      {"up", false, 16, 16, PAD_UP, 0, false, 0},
      {"up and right", false, 16, 16, PAD_UP | PAD_RIGHT, 0, false, 512},
      {"left plus the camera", false, 16, 16, PAD_LEFT, 1024, false, 0},
      {"down in a reversed view", false, 16, 16, PAD_DOWN, 0, true, 1},
      {"stick full right", true, 32, 16, PAD_RIGHT, 0, false, 1024},
      {"stick y below 16 steers up", true, 16, 0, PAD_DOWN, 0, false, 0},
      {"stick with the camera", true, 0, 16, PAD_LEFT, 512, false, 3584},
      {"stick reversed", true, 16, 0, PAD_DOWN, 100, true, 2149},
      {"a stick off centre without its bits counts as centred", true, 32, 16, 0, 0, false, -1},
  };
  View view{};
  FieldPlayer* p = drive(P(0, 5));
  for (const Case& c : cases) {
    UCTL_setstickreader(c.stick ? fakestick : nullptr);
    stickx = c.x;
    sticky = c.y;
    matchcamera.angles[2] = static_cast<std::uint16_t>(c.camera);
    view.flags2 = c.reversedview ? VIEWF2_MIRRORED : 0;
    fieldview = &view;
    hold(c.word);
    EXPECT_EQ(UCTL_steer(p), c.heading) << c.what;
  }
  fieldview = nullptr;
}

TEST_F(HumanControl, TheFollowingCameraTurnsTheQuarterbackHalfWay) {
  matchcamera.angles[2] = 1000;  // not used for the quarterback of a pass play
  FieldPlayer* q = drive(P(0, 0));
  FieldPlayer* r = drive(P(0, 6));
  PLYR_givecontrol(q, kSlot);
  camerapreset = 5;
  q->formpos = 0;
  playflags |= PF_PASSPLAY;
  struct Case {
    std::uint32_t word;
    int heading;
  };
  // up: facing 0 equals the heading, lowered by 1; right: 1024.
  for (const Case c : {Case{PAD_UP, 4095}, Case{PAD_RIGHT, 1024}, Case{PAD_DOWN, 2048}, Case{PAD_LEFT, 3072}}) {
    hold(c.word);
    EXPECT_EQ(UCTL_steer(q), c.heading) << c.word;
  }
  // Any other player keeps the camera term.
  camerapreset = 0;
  drive(r);
  camerapreset = 5;
  r->formpos = 3;
  hold(PAD_UP);
  EXPECT_EQ(UCTL_steer(r), 1000);
}

// ---- The table ---------------------------------------------------------------------------------

TEST_F(HumanControl, EveryBehaviourRowHasItsSteerRoutine) {
  struct Case {
    BehaviourRoutine routine;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {UCTL_steerdefault, {0, 2, 10, 12, 13, 15, 16, 17, 18, 22, 25, 27, 28, 29, 36, 38, 39, 43, 44, 45, 46, 47, 48, 49, 50, 55, 59, 60}},
      {UCTL_steerwait, {1}},
      {UCTL_steercoverage, {30}},
      {UCTL_steeranimation, {4}},
      {UCTL_steerdown, {5, 6, 7, 20, 21, 23, 26, 31, 34}},
      {UCTL_steeronly, {24, 40, 57, 58}},
      {UCTL_steercarrier, {9}},
      {UCTL_steerpasser, {19}},
      {UCTL_steerthrow, {14}},
      {UCTL_steeroffense, {8}},
      {UCTL_steerkick, {32, 33, 35}},
      {AI_nothing, {3, 11, 37, 41, 42, 51, 52, 53, 54, 56}},
  };
  int covered = 0;
  for (const Case& c : cases)
    for (int id : c.ids) {
      EXPECT_EQ(AI_behaviours[id].steer, c.routine) << "behaviour " << id;
      covered++;
    }
  EXPECT_EQ(covered, 61) << "rows 0-60 each once";
}

TEST_F(HumanControl, ControlIsSuspendedWhileAPuntIsKicked) {
  FieldPlayer* c = drive(P(0, 3), CMD_CARRIER);
  ballcarrier = c;
  playflags |= PF_KICKING;
  hold(BTN_1 | PAD_UP);
  for (BehaviourRoutine r : {UCTL_steercarrier, UCTL_steerpasser, UCTL_steeroffense}) {
    c->flags |= PL_STEERED;
    EXPECT_EQ(r(c), 0);
    EXPECT_FALSE(c->flags & PL_STEERED);
    EXPECT_EQ(AI_running(c), CMD_CARRIER);
  }
  FieldPlayer* d = drive(P(1, 3), CMD_PURSUE);
  EXPECT_EQ(UCTL_steerdefense(d), 0);
  EXPECT_FALSE(d->flags & PL_STEERED);
  EXPECT_EQ(AI_running(d), CMD_PURSUE);
}

// ---- Buttons ---------------------------------------------------------------------------------

TEST_F(HumanControl, TheCarriersButtonsInEveryLayout) {
  struct Case {
    int button;
    std::uint8_t id, arg1;
    bool cooldown;
  };
  // Nobody near: button 2 is the dash, button 3 the hurdle.
  const Case cases[] = {
      {1, CMD_DIVE, 0, false},  {2, CMD_DASH, 0, true},       {3, CMD_HURDLE, 0, false}, {4, CMD_SPIN, 0, false},
      {5, CMD_SIDESTEP, 1, false}, {6, CMD_SIDESTEP, 2, false}, {7, CMD_JUKE, 0, true},
  };
  for (int layout = 0; layout < 8; layout++)
    for (const Case& k : cases) {
      FieldPlayer* c = drive(P(0, 3), CMD_CARRIER);
      putplayer(c, 0, -300);
      ballcarrier = c;
      padlayout[kSlot] = static_cast<std::uint8_t>(layout);
      c->switchcool = 0;
      hold(UCTL_button(kSlot, k.button));
      UCTL_steercarrier(c);
      EXPECT_EQ(AI_running(c), k.id) << "layout " << layout << " button " << k.button;
      if (k.id == CMD_SIDESTEP) {
        EXPECT_EQ(c->queue[0].arg1, k.arg1);
      }
      EXPECT_EQ(c->switchcool, k.cooldown ? 30 : 0) << "layout " << layout << " button " << k.button;
      EXPECT_EQ(humanactive, 60);
    }
  // The juke waits for the cool-down.
  FieldPlayer* c = drive(P(0, 3), CMD_CARRIER);
  ballcarrier = c;
  padlayout[kSlot] = 0;
  c->switchcool = 5;
  hold(UCTL_button(kSlot, 7));
  UCTL_steercarrier(c);
  EXPECT_EQ(AI_running(c), CMD_CARRIER);
}

TEST_F(HumanControl, TheLayoutsPlaceTheButtons) {
  // Button 2 is the same bit in every layout; the others move.
  for (int layout = 0; layout < 8; layout++) {
    padlayout[kSlot] = static_cast<std::uint8_t>(layout);
    EXPECT_EQ(UCTL_button(kSlot, 2), PAD_ONEBUTTON);
  }
  padlayout[kSlot] = 1;
  EXPECT_EQ(UCTL_button(kSlot, 1), 0x20000000u);
  EXPECT_EQ(UCTL_button(kSlot, 7), 0x1000000u);
  padlayout[kSlot] = 7;  // set-up choice 7 is layout 2
  EXPECT_EQ(UCTL_button(kSlot, 7), 0x2000000u);
  EXPECT_EQ(UCTL_button(kSlot, 9), 0u);
}

class Passer : public HumanControl {
 protected:
  void SetUp() override {
    HumanControl::SetUp();
    qb = drive(P(0, 0), CMD_QBREAD);
    ballcarrier = qb;
    playflags |= PF_ICONS | PF_PASSPLAY;
    receiverlist.count = 4;
    receiverlist.priority = {3, 2, 0, 1, 0};
    receiverlist.slot = {6, 7, 8, 9, 0};
  }
  FieldPlayer* qb = nullptr;
};

TEST_F(Passer, TwoReceiverButtonsTargetTheLaterReceiver) {
  hold(PAD_RECEIVER[0] | PAD_RECEIVER[1]);
  EXPECT_EQ(UCTL_steerpasser(qb), 0);
  EXPECT_EQ(AI_running(qb), CMD_THROW);
  EXPECT_EQ(qb->queue[0].arg1, 7);
  EXPECT_EQ(passtarget, PAD_RECEIVER[0] | PAD_RECEIVER[1]);
}

TEST_F(Passer, AnIneligibleReceiversButtonDoesNothing) {
  hold(PAD_RECEIVER[2]);
  UCTL_steerpasser(qb);
  EXPECT_EQ(AI_running(qb), CMD_QBREAD);
  EXPECT_EQ(passtarget, 0u);
}

TEST_F(Passer, ThePumpFakeNeedsButtonSevenHeld) {
  const std::uint32_t seven = UCTL_button(kSlot, 7);
  // Pressed in the same frame is held too; a fake leaves the target free.
  hold(seven | PAD_RECEIVER[3]);
  UCTL_steerpasser(qb);
  EXPECT_EQ(AI_running(qb), CMD_FAKE);
  EXPECT_EQ(qb->queue[0].arg2, 9);
  EXPECT_EQ(passtarget, 0u);
  EXPECT_EQ(qb->switchcool, 30);
  // A second receiver button throws.
  drive(qb, CMD_QBREAD);
  qb->switchcool = 0;
  qb->flags2 |= C2_FAKED;
  hold(seven | PAD_RECEIVER[1], seven);
  UCTL_steerpasser(qb);
  EXPECT_EQ(AI_running(qb), CMD_THROW);
  EXPECT_EQ(qb->queue[0].arg1, 7);
}

TEST_F(Passer, AThrowAwayCompletesTheStep) {
  hold(PAD_THROWAWAY);
  EXPECT_EQ(UCTL_steerpasser(qb), 1);
  EXPECT_EQ(AI_running(qb), CMD_THROW);
  EXPECT_EQ(qb->queue[0].arg1, 255);
  // The carrier's routine hands a reading quarterback on.
  drive(qb, CMD_QBREAD);
  hold(PAD_THROWAWAY);
  EXPECT_EQ(UCTL_steercarrier(qb), 1);
}

TEST_F(Passer, IconsDownButtonTwoShowsThemAndReleasingTheTargetEndsTheWindup) {
  playflags &= ~PF_ICONS;
  hold(BTN_2);
  SIMSEAM_takecalls();
  UCTL_steerpasser(qb);
  EXPECT_TRUE(playflags & PF_ICONS);
  // The windup counts down until the receiver button goes up.
  passtarget = PAD_RECEIVER[1];
  qb->scratch[0] = -7;
  hold(PAD_RECEIVER[1], PAD_RECEIVER[1]);
  UCTL_steerthrow(qb);
  EXPECT_EQ(qb->scratch[0], -7);
  hold(0, PAD_RECEIVER[1]);
  UCTL_steerthrow(qb);
  EXPECT_EQ(qb->scratch[0], 7);
}

TEST_F(HumanControl, APitchGoesToTheNearestBackNotAhead) {
  FieldPlayer* c = drive(P(0, 0), CMD_CARRIER);
  ballcarrier = c;
  putplayer(c, 0, -100);
  // Every back ahead of the carrier: nobody.
  for (int s = 1; s < 11; s++) putplayer(P(0, s), -200 + 30 * s, -90);
  EXPECT_EQ(UCTL_pitch(c, 11), 0);
  // One 3 yards behind and one 2 yards behind: the nearer.
  putplayer(P(0, 4), 10, -148);
  putplayer(P(0, 5), 0, -132);
  EXPECT_EQ(UCTL_pitch(c, 1), 1);
  EXPECT_EQ(AI_running(c), CMD_FAKE);
  EXPECT_EQ(c->queue[0].arg2, 5);
  // A hand-off clears his queue and blocks after it.
  EXPECT_EQ(UCTL_pitch(c, 11), 1);
  EXPECT_EQ(AI_running(c), CMD_HANDOFF);
  EXPECT_EQ(c->queue[0].arg1, 5 + 128);
  EXPECT_EQ(c->queue[1].id, CMD_BLOCKCARRIER);
  // 50 units is too far for a pitch fake but not for a hand-off.
  putplayer(P(0, 5), 0, -150);
  putplayer(P(0, 4), 200, -90);
  drive(c, CMD_CARRIER);
  EXPECT_EQ(UCTL_pitch(c, 1), 0);
  EXPECT_EQ(UCTL_pitch(c, 11), 1);
  // Not live, or not the carrier: nothing.
  playflags &= ~PF_LIVE;
  EXPECT_EQ(UCTL_pitch(c, 11), 0);
}

TEST_F(HumanControl, AFairCatchOnlyAboveSixtyFourUnits) {
  FieldPlayer* r = drive(P(0, 9), CMD_FIELDKICK);
  ballstate = BS_KICKOFF;
  for (const int z : {40, 64, 65}) {
    drive(r, CMD_FIELDKICK);
    playflags &= ~PF_FAIRCATCH;
    putball(0, 0, z);
    hold(UCTL_button(kSlot, 3));
    UCTL_steeroffense(r);
    EXPECT_EQ((playflags & PF_FAIRCATCH) != 0, z > 64) << z;
  }
  // Anybody else jumps.
  FieldPlayer* o = drive(P(0, 7), CMD_ROUTE);
  hold(UCTL_button(kSlot, 3));
  UCTL_steeroffense(o);
  EXPECT_EQ(AI_running(o), CMD_ARMSUP);
}

TEST_F(HumanControl, TheDefendersButtonsInEveryLayout) {
  struct Case {
    int button;
    std::uint8_t id;
    bool cooldown;
  };
  const Case cases[] = {{1, CMD_DIVE, false}, {3, CMD_ARMSUP, false}, {4, CMD_DASH, true}, {6, CMD_EVADE, false}};
  for (int layout = 0; layout < 4; layout++)
    for (const Case& k : cases) {
      FieldPlayer* d = drive(P(1, 4), CMD_PURSUE);
      putplayer(d, 0, 100);
      d->switchcool = 0;
      padlayout[kSlot] = static_cast<std::uint8_t>(layout);
      hold(UCTL_button(kSlot, k.button));
      UCTL_steerdefense(d);
      EXPECT_EQ(AI_running(d), k.id) << "layout " << layout << " button " << k.button;
      EXPECT_EQ(d->switchcool, k.cooldown ? 30 : 0);
    }
  // More than 12 yards beyond the ball: the buttons do nothing.
  FieldPlayer* d = drive(P(1, 4), CMD_PURSUE);
  putplayer(d, 0, 200);
  hold(UCTL_button(kSlot, 1));
  UCTL_steerdefense(d);
  EXPECT_EQ(AI_running(d), CMD_PURSUE);
}

// A receiver the human has taken stays his while the pad is his: letting
// go of the stick leaves him standing (his behaviour does nothing while he
// is steered, and nothing but a switch or a hand-back clears the steered
// flag); once the human lets him go, the computer runs him at the ball.
TEST_F(HumanControl, ALetGoReceiverWaitsForHisHumanAndChasesTheBallWhenReleased) {
  FieldPlayer* r = P(0, 1);
  putplayer(r, -250, -300);
  putball(0, -200, 40);
  ballstate = BS_PASS;
  landingspot = {UNITS(0), UNITS(-100)};
  flightleft = 40;
  drive(r, CMD_PLAYBALL);
  PLAYBALL_start(r);
  hold(0);
  for (int f = 0; f < 6; f++) {
    padprevious[kSlot] = 0;
    AI_step(r);
    EXPECT_TRUE(r->flags & PL_STEERED) << "frame " << f;
    EXPECT_EQ(OBJ_motion(r->model).vx, 0) << "frame " << f;
    EXPECT_EQ(OBJ_motion(r->model).vy, 0) << "frame " << f;
  }
  PLYR_releasecontrol(r);
  EXPECT_FALSE(r->flags & PL_STEERED);
  bool chased = false;
  for (int f = 0; f < 6 && !chased; f++) {
    AI_step(r);
    chased = OBJ_motion(r->model).vx > 0 && OBJ_motion(r->model).vy > 0;
  }
  EXPECT_TRUE(chased) << "the computer runs him toward the landing spot";
  landingspot = {LANDING_NONE, 0};
  ballstate = 0;
}

TEST_F(HumanControl, TheReceiversButtons) {
  struct Case {
    int button, y;
    std::uint8_t id;
  };
  const Case cases[] = {{4, -300, CMD_SPIN}, {1, -300, CMD_DIVE}, {1, 200, CMD_ROUTE}};
  for (const Case& k : cases) {
    FieldPlayer* o = drive(P(0, 7), CMD_ROUTE);
    putplayer(o, 0, k.y);
    hold(UCTL_button(kSlot, k.button));
    UCTL_steeroffense(o);
    EXPECT_EQ(AI_running(o), k.id) << k.button << " at " << k.y;
  }
  // Before the snap a receiver does nothing.
  playflags &= ~PF_LIVE;
  FieldPlayer* o = drive(P(0, 7), CMD_ROUTE);
  hold(UCTL_button(kSlot, 4));
  UCTL_steeroffense(o);
  EXPECT_EQ(AI_running(o), CMD_ROUTE);
}

}  // namespace
