// Player switching and one-button play: the targets of a switch, cycling
// and the next free player, the one-button decisions and the one-button
// passer's choices.
#include "sim/switching.h"

#include <array>

#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "core/random.h"
#include "core/seams/humancontrol_seam.h"
#include "sim/seams/sim_seam.h"
#include "sim/seams/snap_seam.h"
#include "sim/humancontrol.h"
#include "sim/playeranim.h"
#include "tests/sim/ball_fixture.h"
#include "sim/control.h"
#include "sim/lineup.h"

namespace {

constexpr int kSlot = 2;

class Switching : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    for (int t = 0; t < 2; t++)
      for (int s = 0; s < 11; s++) putplayer(P(t, s), -400 + 80 * s, t == 0 ? -400 : 400);
    matchcontrollers[0] = kSlot;
    matchcontrollers[1] = 0xFF;
    playflags = PF_LIVE | PF_HUMANOFFENSE | PF_HUMANDEFENSE;
    offenseteam = 0;
    defenseteam = 1;
    putball(0, 0, 0);
  }
  void TearDown() override {
    matchcontrollers[0] = 0xFF;
    controllerteam[kSlot] = 0;
    passtarget = 0;
    receiverlist = ReceiverList{};
    BallTest::TearDown();
  }
  static FieldPlayer* drive(FieldPlayer* p) {
    controllerteam[kSlot] = p->team;
    PLYR_givecontrol(p, kSlot);
    AI_clearcommands(p);
    const AiCommand c{CMD_NOTHING, 0, 0, 0};
    AI_putcommand(p, &c);
    p->slots = AI_behaviours[CMD_NOTHING];
    return p;
  }
};

TEST_F(Switching, TheFollowingCameraForbidsSwitchingOnceTheBallIsLive) {
  camerapreset = 5;
  EXPECT_EQ(UCTL_canswitch(), 0);
  playflags &= ~PF_LIVE;
  EXPECT_EQ(UCTL_canswitch(), 1);
  camerapreset = 0;
  playflags |= PF_LIVE;
  EXPECT_EQ(UCTL_canswitch(), 1);
}

TEST_F(Switching, TheSwitchGoesToTheFreePlayerNearestTheBall) {
  FieldPlayer* me = drive(P(1, 0));
  // Near the carrier: defender 5 (16 units beyond the carrier counts).
  ballcarrier = P(0, 5);
  putplayer(P(0, 5), 0, 0);
  putplayer(P(1, 5), 0, 40);
  putplayer(P(1, 6), 0, -30);
  UCTL_switchdefense(kSlot);
  EXPECT_EQ(controlledplayers[kSlot], P(1, 5));
  EXPECT_EQ(me->controller, 0);
  // The offense's switch has no offset: the carrier himself, else the
  // nearer one behind.
  drive(P(0, 0));
  putplayer(P(0, 6), 0, -20);
  putplayer(P(0, 7), 0, 30);
  UCTL_switchoffense(kSlot);
  EXPECT_EQ(controlledplayers[kSlot], P(0, 5));
  P(0, 5)->flags |= PL_INACTIVE;
  UCTL_switchoffense(kSlot);
  EXPECT_EQ(controlledplayers[kSlot], P(0, 6));
  P(0, 5)->flags &= ~PL_INACTIVE;
  // Without a carrier: the landing spot.
  ballcarrier = nullptr;
  landingspot = {UNITS(-400 + 80 * 9), UNITS(-400)};
  UCTL_switchoffense(kSlot);
  EXPECT_EQ(controlledplayers[kSlot], P(0, 9));
  // No human side: nothing.
  playflags &= ~PF_HUMANOFFENSE;
  landingspot = {UNITS(-400 + 80 * 2), UNITS(-400)};
  UCTL_switchoffense(kSlot);
  EXPECT_EQ(controlledplayers[kSlot], P(0, 9));
}

TEST_F(Switching, APassInTheAirGoesToItsReceiverOrAlternatesForTheDefense) {
  ballstate = BS_PASS;
  ballcarrier = nullptr;
  scrimmagey = 0;
  FieldPlayer* r = P(0, 8);
  passreceiver = r;
  putplayer(r, 100, 300);
  // Offense: the receiver at once.
  drive(P(0, 0));
  landingspot = {0, UNITS(500)};
  UCTL_switchoffense(kSlot);
  EXPECT_EQ(controlledplayers[kSlot], r);
  // Defense, a long pass: receiver and landing spot in turn.
  putplayer(P(1, 3), 100, 310);
  putplayer(P(1, 4), 0, 520);
  drive(P(1, 0));
  std::vector<int> got;
  for (int i = 0; i < 4; i++) {
    UCTL_switchdefense(kSlot);
    got.push_back(controlledplayers[kSlot]->slot);
  }
  EXPECT_EQ(got, (std::vector<int>{3, 4, 3, 4}));
  // A short pass: the receiver once more when the toggle was on, then the spot.
  landingspot = {0, UNITS(390)};
  putplayer(P(1, 4), 0, 410);
  switchtoggle = 1;
  UCTL_switchdefense(kSlot);
  EXPECT_EQ(controlledplayers[kSlot], P(1, 3));
  UCTL_switchdefense(kSlot);
  EXPECT_EQ(controlledplayers[kSlot], P(1, 4));
  EXPECT_EQ(switchtoggle, 0);
}

TEST_F(Switching, CyclingWrapsAndTheNextFreePlayerSkipsHumans) {
  drive(P(0, 10));
  UCTL_cycleplayer(0, 1);
  EXPECT_EQ(controlledplayers[kSlot], P(0, 0));
  EXPECT_EQ(P(0, 10)->controller, 0);
  UCTL_cycleplayer(0, 0);
  EXPECT_EQ(controlledplayers[kSlot], P(0, 10));
  UCTL_cycleplayer(1, 1);  // another team's controllers only
  EXPECT_EQ(controlledplayers[kSlot], P(0, 10));
  // A formation whose positions run 10, 9, ..., 0 over the slots: slot 4
  // stands at position 6, the next position 7 is slot 3, but slot 3 is
  // driven by another human, so position 8 (slot 2) is taken.
  std::array<std::uint8_t, UCTL_FORMATIONBYTES> formation{};
  for (int s = 0; s < 11; s++) formation[UCTL_POSITIONBYTES + s] = static_cast<std::uint8_t>(10 - s);
  P(0, 3)->controller = CTL_HUMAN | 7;
  FieldPlayer* me = drive(P(0, 4));
  UCTL_takenextplayerfrom(me, kSlot, formation);
  EXPECT_EQ(controlledplayers[kSlot], P(0, 2));
  // With no formation record the order is the slots': from slot 2, slot 3
  // is a human's, so slot 4 (given back to the computer) is next.
  PLYR_releasecontrol(P(0, 4));
  UCTL_takenextplayerfrom(P(0, 2), kSlot, {});
  EXPECT_EQ(controlledplayers[kSlot], P(0, 4));
  P(0, 3)->controller = 0;
}

TEST_F(Switching, AOneButtonPressDuringTheCooldownDoesNothing) {
  FieldPlayer* c = drive(P(0, 3));
  ballcarrier = c;
  c->switchcool = 4;
  UCTL_onebuttoncarrier(c, PAD_ONEBUTTON);
  EXPECT_EQ(AI_running(c), CMD_NOTHING);
  c->switchcool = 0;
  UCTL_onebuttoncarrier(c, BTN_1);  // not the single button
  EXPECT_EQ(AI_running(c), CMD_NOTHING);
}

TEST_F(Switching, TheOneButtonCarriersMoveFollowsTheDefendersAround) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 3>> defenders;  // dx, dy, bodytop
    std::uint8_t id;
    bool cooldown;
  };
  // The carrier faces +y (heading 0).
  const Case cases[] = {
      {"nobody near: dodge (a dash)", {}, CMD_DASH, true},
      {"one beside: side-step", {{-30, 0, 37}}, CMD_SIDESTEP, false},
      {"front defenders beyond 44: juke", {{0, 60, 37}}, CMD_JUKE, true},
      {"one low and close in front: hurdle", {{0, 20, 8}}, CMD_HURDLE, false},
  };
  for (const Case& k : cases) {
    for (int s = 0; s < 11; s++) putplayer(P(1, s), -400 + 80 * s, 400);
    FieldPlayer* c = drive(P(0, 3));
    ballcarrier = c;
    putplayer(c, 0, 0);
    PLYR_setfacing(c, 0);
    c->switchcool = 0;
    int s = 0;
    for (const auto& d : k.defenders) {
      putplayer(P(1, s), d[0], d[1]);
      P(1, s++)->bodytop = static_cast<std::int16_t>(d[2]);
    }
    UCTL_onebuttoncarrier(c, PAD_ONEBUTTON);
    EXPECT_EQ(AI_running(c), k.id) << k.what;
    EXPECT_EQ(c->switchcool, k.cooldown ? 30 : 0) << k.what;
  }
}

TEST_F(Switching, AOneButtonDefenderFarFromTheCarrierIsSwitchedAway) {
  struct Case {
    const char* what;
    int dx, dy;
    bool switched;
  };
  // Team-mate 1 stands right at the point 16 units beyond the carrier, so
  // the player is never the nearest.
  const Case cases[] = {
      {"120 units behind the carrier", 0, -120, true},
      {"120 units to the side", 120, 0, true},
      {"80 units to the side: folded angle above 796", 80, 0, true},
      {"80 units straight beyond: angle 0", 0, 80, false},
  };
  for (const Case& k : cases) {
    ballcarrier = P(0, 3);
    putplayer(P(0, 3), 0, 0);
    putplayer(P(1, 1), 0, 16);
    FieldPlayer* d = drive(P(1, 0));
    d->switchcool = 0;
    putplayer(d, k.dx, k.dy);
    UCTL_onebuttondefense(d, PAD_ONEBUTTON);
    EXPECT_EQ(controlledplayers[kSlot] != d, k.switched) << k.what;
  }
}

TEST_F(Switching, TheOneButtonPassersWeightedPick) {
  FieldPlayer* qb = drive(P(0, 0));
  ballcarrier = qb;
  putplayer(qb, 0, -100);
  scrimmagey = UNITS(-80);
  receiverlist.count = 3;
  receiverlist.priority = {1, 3, 0, 0, 0};
  receiverlist.slot = {6, 7, 8, 0, 0};
  putplayer(P(0, 6), -200, 100);
  putplayer(P(0, 7), 200, 100);
  putplayer(P(0, 8), 0, 100);
  for (int s = 0; s < 11; s++) putplayer(P(1, s), -400 + 80 * s, 700);
  int picks[2] = {0, 0};
  SYS_seedrandom(99);
  for (int i = 0; i < 200; i++) {
    drive(qb);
    qb->switchcool = 0;
    UCTL_onebuttonpasser(qb, PAD_ONEBUTTON);
    ASSERT_EQ(AI_running(qb), CMD_THROW);
    const int slot = qb->queue[0].arg1;
    ASSERT_TRUE(slot == 6 || slot == 7) << "the ineligible receiver is never picked";
    picks[slot - 6]++;
    EXPECT_EQ(passtarget, PAD_ONEBUTTON);
  }
  // Priority 3 against 1: about three picks in four.
  EXPECT_GT(picks[1], 120);
  EXPECT_GT(picks[0], 20);
  // Nobody open: the first of the order.
  putplayer(P(0, 6), -10, -95);
  putplayer(P(0, 7), 10, -95);
  drive(qb);
  UCTL_onebuttonpasser(qb, PAD_ONEBUTTON);
  EXPECT_EQ(qb->queue[0].arg1, 7);
}

TEST_F(Switching, TheStickPicksTheOneButtonReceiverAcrossTheField) {
  FieldPlayer* qb = drive(P(0, 0));
  putplayer(qb, 0, -100);
  receiverlist.count = 5;
  receiverlist.priority = {1, 1, 1, 1, 1};
  // x offsets: slot 6 at -200, 7 at 150, 8 at -20, 9 at 300, 10 at -90.
  receiverlist.slot = {6, 7, 8, 9, 10};
  const int xs[5] = {-200, 150, -20, 300, -90};
  for (int i = 0; i < 5; i++) putplayer(P(0, 6 + i), xs[i], 50);
  struct Case {
    std::uint32_t word;
    int count;
    int slot;
  };
  // Sorted: 6 (-200), 10 (-90), 8 (-20), 7 (150), 9 (300); five: the window
  // is the middle entry (8).
  const Case cases[] = {
      {0, 5, 8},                      // no direction: the centre
      {PAD_LEFT, 5, 6},               // two before
      {PAD_UP | PAD_LEFT, 5, 10},     // one before
      {PAD_RIGHT, 5, 9},              // two after
      {PAD_UP | PAD_RIGHT, 5, 7},     // one after
      {PAD_DOWN, 5, 8},               // down folds to the centre
      // Three receivers (6 -200, 8 -20, 7 150): the centre is the nearest
      // to the passer's x, two before is clamped to the first.
      {PAD_LEFT, 3, 6},
      {PAD_RIGHT, 3, 7},
      {0, 3, 8},
  };
  for (const Case& k : cases) {
    receiverlist.count = static_cast<std::uint8_t>(k.count);
    if (k.count == 3) receiverlist.slot = {6, 7, 8, 0, 0};
    padinput[kSlot] = k.word;
    UCTL_pickreceiver(qb);
    EXPECT_EQ(onebuttontarget, k.slot) << k.word << " of " << k.count;
  }
  EXPECT_EQ(UCTL_cursorreceiver(), 8);
}

}  // namespace
