// The carrier's forward progress, the hand-over of a new carrier to the
// human, the fielder, the cone search and the team switches.
#include "sim/tracking.h"

#include "sim/seams/sim_seam.h"
#include "sim/control.h"
#include "sim/overlay.h"
#include "league/matchteam.h"
#include "render/objmotion.h"
#include "sim/playeranim.h"
#include "tests/sim/sim_fixture.h"

namespace {

// Turns whole field units into 16.16 fixed point, so U(16) is 1048576. The product is plain int
// arithmetic and overflows once whole passes 32767.
constexpr std::int32_t U(int whole) { return whole * 65536; }

// The tests share one carrier, slot 3 of team 0 at the origin, and a real ball object.
// PLYR_trackcarrier works on globals, so a test moves the ball, sets the carrier's state and then
// calls it.
class Tracking : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // A fatal failure here ends SetUp early with r still null. The framework then skips the test
    // body, so no test runs without a ball.
    ASSERT_NE(BALL_create(world.fieldlayer, nullptr), nullptr);
    r = P(0, 3);
    SimWorld::place(r, 0, 0);
    ballcarrier = r;
    ballobject_y(0);
  }
  void TearDown() override {
    // The global would otherwise still point at this fixture's player when the next test starts.
    ballcarrier = nullptr;
    SimTest::TearDown();
  }
  // The ball is in the carrier's hand: its y is what the tracking reads.
  static void ballobject_y(int y) {
    if (ballobject) ballobject->y = U(y);
  }
  FieldPlayer* r = nullptr;
};

// The field is 16 units to the yard with his own goal line at -800: his 30 is -800 + 480 = -320
// and his 27 is -368. Contact holds the furthest spot reached, while running back without contact
// moves it down to where he is.
TEST_F(Tracking, ContactKeepsTheForwardSpotAndARunBackGivesItUp) {
  ASSERT_NE(ballobject, nullptr);
  struct Step {
    int y;
    bool contact;  // impact set on the carrier
    bool backwards;  // he turns and runs back
    int progress;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"hit at his 30, driven back to his 27", {{-320, false, false, -320}, {-320, true, false, -320},
                                                 {-368, true, false, -320}}},
      {"runs back to his 27 before any contact", {{-320, false, false, -320}, {-368, false, true, -368}}},
      {"contact keeps moving the spot forward", {{0, true, false, 0}, {16, true, false, 16}, {8, true, false, 16}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset a row would start from the forward spot the previous row left, and the
    // second row's retreat would be measured against the wrong mark.
    PLYR_resetcarriertrack();
    for (const Step& s : c.steps) {
      ballobject_y(s.y);
      r->impact = s.contact ? 10 : 0;
      PLYR_trackcarrier();
      // The turn back is reported after the tracking call, so the spot given up is replaced by the
      // y of this same step, -368.
      if (s.backwards) PLYR_carrierbackwards();
      EXPECT_EQ(progressy, U(s.progress)) << s.y;
    }
  }
  r->impact = 0;
}

// A touch freezes the recorded pose but not the spot. Animation 30 is current at the touch and 47
// right after it, so progressanim shows which of the two is being kept.
TEST_F(Tracking, RightAfterATouchTheSpotFollowsButThePoseStays) {
  PLYR_resetcarriertrack();
  r->animid = 30;
  PLYR_setfacing(r, 512);
  PLYR_trackcarrier();
  EXPECT_EQ(trackedcarrier, r);
  PLYR_carriercontact(r);
  EXPECT_EQ(contactticks, 0);
  EXPECT_EQ(progressanim, 30);
  r->animid = 47;
  PLYR_setfacing(r, 1024);
  // Three calls of two ticks make the six ticks after which the frozen pose is let go. The loop
  // therefore checks for 30 on the first two calls only.
  frameticks = 2;
  for (int t = 1; t <= 3; t++) {
    ballobject_y(10 * t);
    PLYR_trackcarrier();
    EXPECT_EQ(progressy, U(10 * t)) << "the spot follows the free carrier";
    if (t < 3) {
      EXPECT_EQ(progressanim, 30) << "still the touch's pose at tick " << contactticks;
    }
  }
  EXPECT_EQ(progressanim, 47) << "6 ticks after the touch the pose is his again";
  EXPECT_EQ(contactticks, -1);
  // Without a carrier everything resets.
  ballcarrier = nullptr;
  PLYR_trackcarrier();
  EXPECT_EQ(trackedcarrier, nullptr);
  EXPECT_EQ(progressy, TRACK_NONE);
}

// Team 0 is played by controller 2, and controlledplayers is indexed by controller number. Both
// the play flag and the player's own offense flag are needed before he is handed over.
TEST_F(Tracking, TheHumanTakesTheNewCarrierOnlyWhenHePlaysTheOffense) {
  matchcontrollers[0] = 2;
  matchcontrollers[1] = 0xFF;
  controllerteam[2] = 0;
  const struct {
    std::uint32_t flags;
    bool offense;
    bool taken;
  } cases[] = {{0, true, false}, {PF_HUMANOFFENSE, false, false}, {PF_HUMANOFFENSE, true, true}};
  for (const auto& c : cases) {
    // Releasing him first keeps a hand-over from an earlier row from passing as this row's result.
    PLYR_releasecontrol(r);
    playflags = c.flags;
    r->flags = c.offense ? PL_OFFENSE : 0;
    PLYR_takeballcarrier(r);
    EXPECT_EQ(controlledplayers[2] == r, c.taken) << c.flags << " " << c.offense;
  }
  PLYR_releasecontrol(r);
  matchcontrollers[0] = 0xFF;
}

TEST_F(Tracking, AOneButtonHumanLeavesTheCarrierToTheComputerUntilTheBallChangesHands) {
  matchcontrollers[0] = 2;
  matchcontrollers[1] = 0xFF;
  controllerteam[2] = 0;
  r->flags = PL_OFFENSE;
  const struct {
    const char* what;
    std::uint16_t style;
    std::uint32_t flags;
    bool taken;
  } cases[] = {
      {"a plain controller takes him", 0, PF_HUMANOFFENSE, true},
      {"a one-button one does not", 2, PF_HUMANOFFENSE, false},
      {"after a change of possession it does", 2, PF_HUMANOFFENSE | PF_POSSCHANGED, true},
  };
  for (const auto& c : cases) {
    PLYR_releasecontrol(r);
    gamestyle = c.style;
    // The map is rebuilt after every write of gamestyle, here and at the end of the test, so that
    // it matches the style in force.
    UCTL_buildcontrollermap();
    playflags = c.flags;
    PLYR_takeballcarrier(r);
    EXPECT_EQ(controlledplayers[2] == r, c.taken) << c.what;
  }
  PLYR_releasecontrol(r);
  matchcontrollers[0] = 0xFF;
  gamestyle = 0;
  UCTL_buildcontrollermap();
}

TEST_F(Tracking, TheConeSearchIgnoresPlayersOnTheGround) {
  // The parked players lie 37 to 45 degrees off the y axis, 419 to 512 on a scale of 4096 to the
  // turn. That is outside a cone of 256 around heading 0.
  for (int s = 0; s < 11; s++) SimWorld::place(P(1, s), 300, 300 + 10 * s);
  SimWorld::place(P(1, 2), 0, 40);   // straight ahead, nearest
  SimWorld::place(P(1, 5), 0, 60);
  // He is about 51 units away, nearer than slot 5 at 60 but not than slot 2 at 40. Distance alone
  // would pick him over slot 5, so the first search proves that the angle counts.
  SimWorld::place(P(1, 7), 50, 10);  // nearer but far off the cone
  P(1, 2)->bodybottom = 0;
  for (int s : {5, 7}) P(1, s)->bodybottom = 8;
  const Vector at{0, 0};
  EXPECT_EQ(PLYR_nearestincone(at, 1, 0, 11, 0, 256), P(1, 5));
  P(1, 2)->bodybottom = 8;
  EXPECT_EQ(PLYR_nearestincone(at, 1, 0, 11, 0, 256), P(1, 2));
  EXPECT_EQ(PLYR_nearestincone(at, 1, 0, 2, 0, 256), nullptr) << "the end slot is not searched";
  // Heading 1024 is a quarter turn, along positive x. Slot 7 stands about 895 from the y axis,
  // hence 129 off this heading.
  EXPECT_EQ(PLYR_nearestincone(at, 1, 0, 11, 1024, 512), P(1, 7));
  // A team index past the two teams finds nobody.
  EXPECT_EQ(PLYR_nearestincone(at, 2, 0, 11, 0, 256), nullptr);
}

// Slot 9 is about 22 units from the punt's landing and his teammates are hundreds away, so he is
// the one recorded in fielder and given the command.
TEST_F(Tracking, TheFielderIsTheNearestToTheLanding) {
  for (int s = 0; s < 11; s++) SimWorld::place(P(1, s), -300, -300);
  SimWorld::place(P(1, 9), 10, 400);
  landingspot = Vector{0, U(420)};
  ballstate = BS_PUNT;
  PLYR_sendfielder(1);
  EXPECT_EQ(fielder, P(1, 9));
  EXPECT_EQ(AI_running(P(1, 9)), CMD_FIELDKICK);
  // A kick-off landing deep behind -640: nobody is sent.
  fielder = nullptr;
  AI_clearcommands(P(1, 9));
  SimWorld::place(P(1, 9), 10, -700);
  landingspot = Vector{0, U(-700)};
  ballstate = BS_KICKOFF;
  PLYR_sendfielder(1);
  EXPECT_EQ(fielder, nullptr);
  // The x of the landing spot carries the mark for no landing.
  landingspot.x = LANDING_NONE;
}

TEST_F(Tracking, TeamSwitchesHideAndShow) {
  PLYR_showdefense(0);
  EXPECT_EQ(defensehidden, 1);
  for (int s = 0; s < 11; s++) EXPECT_EQ(P(1, s)->model->flags & (DF_SHOWN | DF_INLIST), 0u);
  PLYR_showdefense(1);
  EXPECT_EQ(defensehidden, 0);
  EXPECT_EQ(P(1, 4)->model->flags & (DF_SHOWN | DF_INLIST), DF_SHOWN | DF_INLIST);
  PLYR_showoffense(0);
  EXPECT_EQ(offensehidden, 1);
  PLYR_showoffense(1);
  // Practice takes the defense off and lines it up again on the sideline.
  PLYR_practicedefense(1);
  EXPECT_EQ(defensehidden, 1);
  EXPECT_EQ(P(1, 0)->model->x, U(-800));
  PLYR_practicedefense(0);
  EXPECT_EQ(defensehidden, 0);
  // The line-up steps 32 units in y from slot to slot, from -160 for slot 0 to -128 for slot 1.
  EXPECT_EQ(P(1, 0)->model->x, U(400));
  EXPECT_EQ(P(1, 0)->model->y, U(-160));
  EXPECT_EQ(P(1, 1)->model->y, U(-128));
}

}  // namespace
