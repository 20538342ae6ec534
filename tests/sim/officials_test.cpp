// The officials and the chain crew: creation, the palettes, the chains,
// knock-downs, who is sent to spot the ball, the measurement's button
// window and a whole spotting of the ball.
#include "sim/officials.h"

#include "match/fieldtext.h"
#include "match/penmenu.h"

#include "sim/seams/sim_seam.h"
#include "sim/control.h"
#include "render/objmotion.h"
#include "sim/ball.h"
#include "sim/flow.h"
#include "sim/playeranim.h"
#include "sim/spots.h"
#include "sim/penalty.h"
#include "tests/sim/sim_fixture.h"

namespace {

constexpr std::int32_t U(int whole) { return whole * 65536; }
using Calls = std::vector<std::string>;

class Officials : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_NE(BALL_create(world.fieldlayer, nullptr), nullptr);
    palette46.assign(64, 0);
    palette47.assign(512, 0);
    for (int t = 0; t < 2; t++)
      for (int s = 0; s < 11; s++) SimWorld::place(P(t, s), -300 + 50 * s, t == 0 ? -600 : 600);
  }
  void TearDown() override {
    OFF_reset();
    matchcontrollers[0] = 0xFF;
    SimTest::TearDown();
  }
  bool create() {
    OfficialsDesc d;
    d.officialspalette = palette46;
    d.chainpalette = palette47;
    return FLOW_initofficials(world.playerlayer, d) == 1;
  }
  static FieldPlayer* X(int k) { return extraplayers[k]; }
  static void frame() {
    for (FieldPlayer* e : extraplayers)
      if (e && e->model) FLOW_updateextra(e->model);
  }
  std::vector<std::uint8_t> palette46, palette47;
};

TEST_F(Officials, CreationGivesEightRecordsAndNumbersFromTheGenerator) {
  SYS_scriptrandrange({7, 3, 0, 19});
  ASSERT_TRUE(create());
  EXPECT_EQ(SYS_scriptedleft(), 0u) << "four draws, in order";
  const int numbers[4] = {7, 11, 12, 32};
  for (int k = 0; k < 8; k++) {
    ASSERT_NE(X(k), nullptr);
    EXPECT_EQ(X(k)->team, 2);
    EXPECT_EQ(X(k)->slot, k);
    EXPECT_EQ(X(k)->agility, 160);
    EXPECT_EQ(X(k)->speed, 32);
    EXPECT_EQ(PLYR_get(2, k), X(k));
    EXPECT_EQ(AI_running(X(k)), k < 4 ? CMD_OFFICIALS : CMD_OFFICIALS + 6);
    if (k < 4) {
      EXPECT_EQ(officialnumbers[k], numbers[k]);
    } else {
      EXPECT_EQ(X(k)->animid, POSE_CHAINSTAND);
      EXPECT_EQ(X(k)->model->flags & DF_COLLIDES, 0u);
    }
  }
  EXPECT_NE(downmarker, nullptr);
  EXPECT_EQ(downmarker->flags, DF_GRAVITY | DF_FRICTION) << "not visible";
  EXPECT_EQ(OBJ_motion(downmarker).gravity, 0x1000);
}

TEST_F(Officials, PaletteEntriesAreCheckedAgainstTheirSizes) {
  const struct {
    std::size_t a, b;
    int taken;
  } cases[] = {{64, 512, 1}, {63, 512, 0}, {64, 511, 0}, {0, 0, 0}, {100, 600, 1}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> a(c.a, 0x11), b(c.b, 0x22);
    if (c.a >= 64) a[32] = 0x34, a[33] = 0x12;
    diagnostics.clear();
    EXPECT_EQ(OFF_loadpalettes(a, b), c.taken) << c.a << " " << c.b;
    EXPECT_EQ(said("too short"), c.taken == 0);
    if (c.taken) {
      EXPECT_EQ(officialspalette[16], 0x1234) << "the second set starts at byte 32";
      EXPECT_EQ(chainpalette[255], 0x2222);
    }
  }
}

TEST_F(Officials, TheChainCrewStandsOnTheOtherSidelineInAReversedView) {
  for (int reversed = 0; reversed < 2; reversed++) {
    mainviewreversed = static_cast<std::uint8_t>(reversed);
    linetogain = U(100);
    scrimmagey = U(-60);
    ASSERT_TRUE(create());
    const int sign = reversed ? -1 : 1;
    EXPECT_EQ(chainpositions[0], sign * U(-428));
    EXPECT_EQ(chainpositions[1], U(100));
    EXPECT_EQ(chainpositions[2], sign * U(428));
    EXPECT_EQ(chainpositions[5], U(-60));
    EXPECT_EQ(chainpositions[7], U(-60));
    for (int f = 0; f < 400; f++) frame();
    for (int k = 4; k < 8; k++) {
      EXPECT_EQ(X(k)->model->x, chainpositions[static_cast<std::size_t>(2 * (k - 4))]) << k;
      EXPECT_EQ(X(k)->animid, POSE_CHAINSTAND);
      EXPECT_EQ(PLYR_getfacing(X(k)), X(k)->model->x < U(-400) ? 1024 : 3072) << "facing the field";
    }
    EXPECT_EQ(PLYR_getfacing(X(4)), reversed ? 3072 : 1024);
  }
}

TEST_F(Officials, AnOfficialRunOverNearTheBallFallsAndGetsUp) {
  ASSERT_TRUE(create());
  const struct {
    int impact, balldistance;
    bool falls;
    int liesfor;
  } cases[] = {{50, 100, true, 40}, {41, 150, true, 40}, {40, 100, false, 0}, {60, 200, false, 0}};
  for (const auto& c : cases) {
    FieldPlayer* o = X(1);
    AI_clearcommands(o);
    const AiCommand pos{CMD_OFFICIALS, 0, 0, 0};
    AI_setcommand(o, &pos);
    SimWorld::place(o, 0, 0);
    ballobject->x = 0;
    ballobject->y = U(c.balldistance);
    o->impact = static_cast<std::int16_t>(c.impact);
    updatingplayer = o;
    AI_step(o);
    updatingplayer = nullptr;
    EXPECT_EQ(AI_running(o) == CMD_OFFICIALS + 4, c.falls) << c.impact << " " << c.balldistance;
    if (!c.falls) continue;
    EXPECT_EQ(o->model->flags & DF_COLLIDES, 0u);
    int ticks = 0;
    while (AI_running(o) == CMD_OFFICIALS + 4 && ticks < 200) {
      updatingplayer = o;
      AI_step(o);
      updatingplayer = nullptr;
      ticks++;
    }
    EXPECT_GE(ticks, 20);
    EXPECT_LE(ticks, c.liesfor + 3);
    EXPECT_EQ(AI_running(o), CMD_OFFICIALS) << "back to his position";
  }
}

TEST_F(Officials, TheRefereeIsNotSentWhileAPenaltyIsPending) {
  ASSERT_TRUE(create());
  for (int k = 0; k < 4; k++) SimWorld::place(X(k), 300, 100 * k);
  SimWorld::place(X(0), 0, 10);  // the referee is nearest
  ballobject->x = 0;
  ballobject->y = 0;
  BALL_setstate(BS_DEAD);
  penalty.pending = 1;
  FLOW_sendofficial();
  EXPECT_EQ(AI_running(X(0)), CMD_OFFICIALS);
  EXPECT_EQ(AI_running(X(1)), CMD_OFFICIALS + 1);
  EXPECT_EQ(FLOW_officialsbusy(), 1);
  // Busy: nobody else is sent.
  FLOW_sendofficial();
  EXPECT_EQ(AI_running(X(2)), CMD_OFFICIALS);
  // Without a penalty the referee goes.
  AI_clearcommands(X(1));
  const AiCommand pos{CMD_OFFICIALS, 0, 0, 0};
  AI_setcommand(X(1), &pos);
  penalty.pending = 0;
  FLOW_sendofficial();
  EXPECT_EQ(AI_running(X(0)), CMD_OFFICIALS + 1);
}

TEST_F(Officials, AMeasurementIsCutShortOnlyFromFrame76ToFrame500) {
  matchcontrollers[0] = 3;
  matchcontrollers[1] = 0xFF;
  const struct {
    int frame;
    std::uint32_t button;
    bool ends;
  } cases[] = {{75, 0x1, false}, {76, 0x1, true}, {500, 0x1, true}, {501, 0x1, false}, {200, 0x20, false},
               {200, 0x4000, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(create());
    for (int f = 0; f < 400; f++) frame();  // the crew at its spots
    measurement = 1;
    measurecount = 0;
    for (int f = 1; f <= c.frame && measurement; f++) {
      padinput[3] = f == c.frame ? c.button : 0;
      padprevious[3] = 0;
      for (int k = 4; k < 8; k++) FLOW_updateextra(X(k)->model);
    }
    EXPECT_EQ(measurement == 0, c.ends) << c.frame << " " << c.button;
    padinput[3] = 0;
    measurement = 0;
  }
}

// The practice marker is made hidden with the down marker. The practice
// set-up (command 69) takes the spot, the line of scrimmage, the practice
// spot and the chains from it and hides it; without a marker the practice
// spot stands.
TEST_F(Officials, ThePracticeSetUpTakesItsSpotFromTheMarker) {
  ASSERT_TRUE(create());
  ASSERT_NE(practicemarker, nullptr);
  EXPECT_EQ(practicemarker->flags & DF_SHOWN, 0u) << "hidden until a practice reset";
  DisplayObject* const marker = practicemarker;
  struct Case {
    const char* what;
    bool withmarker;
    std::int32_t x, y;
  };
  const Case cases[] = {
      {"the marker's spot", true, U(-20), U(-300)},
      {"no marker: the practice spot", false, U(12), U(240)},
  };
  FE_gamemode = FEMODE_PRACTICE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    practicex = U(12);
    practicey = U(240);
    marker->x = U(-20);
    marker->y = U(-300);
    marker->flags |= DF_SHOWN;
    practicemarker = c.withmarker ? marker : nullptr;
    const AiCommand setup{CMD_OFFICIALS + 8, 0, 0, 0};
    AI_setcommand(X(0), &setup);
    EXPECT_EQ(markerx, c.x);
    EXPECT_EQ(markery, c.y);
    EXPECT_EQ(scrimmagey, c.y);
    EXPECT_EQ(practicex, c.x);
    EXPECT_EQ(practicey, c.y);
    EXPECT_EQ(downmarkery, c.y + U(160)) << "the chains follow";
    EXPECT_EQ((marker->flags & DF_SHOWN) == 0, c.withmarker);
    practicemarker = marker;
  }
  FE_gamemode = FEMODE_PLAIN;
}

// The practice spotter (command 68) is the pending object from the moment he
// is sent until the restart releases him; he sets the ball down on the
// practice marker.
TEST_F(Officials, ThePracticeSpotterIsThePendingObjectAndSetsTheBallOnTheMarker) {
  ASSERT_TRUE(create());
  ASSERT_NE(practicemarker, nullptr);
  SimWorld::place(X(1), 40, 60);
  ballobject->x = 0;
  ballobject->y = U(100);
  ballobject->z = 0;
  BALL_setstate(BS_DEAD);
  practicemarker->x = U(-30);
  practicemarker->y = U(-200);
  practicex = U(5);
  practicey = U(5);
  EXPECT_EQ(pendingobject, nullptr);
  const AiCommand spot{CMD_OFFICIALS + 7, 0, 0, 0};
  AI_setcommand(X(1), &spot);
  EXPECT_EQ(pendingobject, X(1)->model);
  for (int f = 0; f < 3000 && ballstate != BS_PLACED; f++) frame();
  ASSERT_EQ(ballstate, BS_PLACED);
  EXPECT_EQ(ballobject->x, U(-30));
  EXPECT_EQ(ballobject->y, U(-200));
  EXPECT_EQ(pendingobject, X(1)->model) << "held until the practice restart";
  OFF_free();
  EXPECT_EQ(pendingobject, nullptr);
  EXPECT_EQ(practicemarker, nullptr);
}

TEST_F(Officials, SpottingEndsWithTheBallOnTheMarkerAndThePlayClockRunning) {
  ASSERT_TRUE(create());
  for (int k = 0; k < 4; k++) SimWorld::place(X(k), 350, -300 + 100 * k);
  SimWorld::place(X(1), 40, 60);
  ballobject->x = 0;
  ballobject->y = U(100);
  ballobject->z = 0;
  BALL_setstate(BS_DEAD);
  markerx = U(10);
  markery = U(120);
  FLOW_sendofficial();
  ASSERT_EQ(AI_running(X(1)), CMD_OFFICIALS + 1);
  int f = 0;
  bool carried = false;
  for (; f < 3000 && ballstate != BS_PLACED; f++) {
    frame();
    carried = carried || ballholder == X(1);
  }
  EXPECT_TRUE(carried) << "he held the ball on the way";
  ASSERT_EQ(ballstate, BS_PLACED);
  EXPECT_EQ(ballobject->x, U(10));
  EXPECT_EQ(ballobject->y, U(120));
  EXPECT_TRUE(playflags & PF_PLAYCLOCK) << "the play clock runs";
  EXPECT_EQ(ballholder, nullptr);
}

// A play that ends outside the hash marks is spotted on the nearer hash
// mark: the official walks to the ball where it died and sets it down at
// the new line of scrimmage, so the ball is then ready for the snap.
TEST_F(Officials, ABallDeadOutsideTheHashMarksIsSetDownOnTheNearerHashMark) {
  struct Case {
    int marker, placed;
  } cases[] = {{271, 44}, {-300, -44}, {44, 44}, {-10, -10}, {368, 44}};
  for (const Case& c : cases) {
    ASSERT_TRUE(create());
    for (int k = 0; k < 4; k++) SimWorld::place(X(k), 350, -300 + 100 * k);
    SimWorld::place(X(1), c.marker - 20, 60);
    ballobject->x = U(c.marker);
    ballobject->y = U(100);
    ballobject->z = 0;
    BALL_setstate(BS_DEAD);
    markerx = U(c.marker);
    markery = U(100);
    scrimmagex = U(c.placed);  // as the applied ruling leaves it
    scrimmagey = U(100);
    FLOW_sendofficial();
    ASSERT_EQ(AI_running(X(1)), CMD_OFFICIALS + 1) << c.marker;
    for (int f = 0; f < 3000 && ballstate != BS_PLACED; f++) frame();
    ASSERT_EQ(ballstate, BS_PLACED) << c.marker;
    EXPECT_EQ(ballobject->x, U(c.placed)) << c.marker;
    EXPECT_EQ(ballobject->y, U(100)) << c.marker;
    EXPECT_EQ(markerx, U(c.marker)) << "the spot marker stays where the play ended";
    EXPECT_EQ(FLOW_readyforsnap(), 1) << c.marker;
    OFF_reset();
    playflags = 0;
  }
}

TEST_F(Officials, APenaltyFlagIsThrownByTheKindsOfficial) {
  ASSERT_TRUE(create());
  PEN_setlevel(6, 8);
  SimWorld::place(P(0, 5), 0, -20);
  ASSERT_EQ(PEN_throwflag(6, P(0, 5), U(-20), U(0)), 1);
  EXPECT_EQ(AI_running(X(1)), CMD_OFFICIALS + 5) << "holding is the umpire's";
  EXPECT_EQ(pendingsignal, 38);
  // Practice: no official moves.
  OFF_reset();
  FE_gamemode = FEMODE_PRACTICE;
  ASSERT_TRUE(create());
  FLOW_penaltyflag(38);
  for (int k = 0; k < 4; k++) EXPECT_EQ(AI_running(X(k)), CMD_OFFICIALS);
}

// The penalty's line on the field is the referee's cue: he stops, faces the
// camera and announces the call; the signal waiting for him is taken.
TEST_F(Officials, TheRefereeAnnouncesThePenaltyWhenItsLineShows) {
  ASSERT_TRUE(create());
  PEN_setlevel(6, 8);
  SimWorld::place(P(0, 5), 0, -20);
  ASSERT_EQ(PEN_throwflag(6, P(0, 5), U(-20), U(0)), 1);
  ASSERT_EQ(pendingsignal, 38);
  ASSERT_NE(AI_running(X(0)), CMD_OFFICIALS + 5);
  FTXT_penaltyline(6, 3);
  EXPECT_EQ(FTXT_runnextmessage(), 175) << "the line's wait";
  EXPECT_EQ(pendingsignal, 0) << "the signal was taken by the announcement";
  EXPECT_EQ(AI_running(X(0)), CMD_OFFICIALS + 5) << "the referee announces";
  // With no signal waiting, a second line moves nobody.
  AI_clearcommands(X(0));
  FTXT_closemessage();
  FTXT_penaltyline(6, 1);
  FTXT_runnextmessage();
  EXPECT_NE(AI_running(X(0)), CMD_OFFICIALS + 5);
}

// A flag thrown during a play: the first whistle ruled the play and the
// official set the ball down at its end (the 100). When the dead-ball pause
// ends the ball is called dead again; that second whistle announces the
// penalty, and once it is answered the ball is carried to the enforced
// line of scrimmage and lies ready for the next snap. (Unannounced, the
// flag stayed pending and every pause ended in another whistle; announced
// but left on the old marker, the ball never lay on the new line.)
TEST_F(Officials, APenaltyFlaggedDuringAPlayIsAnnouncedAndTheBallGoesToTheEnforcedSpot) {
  struct Case {
    const char* name;
    int kind;
    int answer;  // -1 none asked (enforced at once), 0 accept, 1 decline
    int line;    // the line of scrimmage then, whole units
  } cases[] = {
      {"false start, enforced at once", 7, -1, 20},
      {"holding, accepted", 6, 0, -60},
      {"holding, declined", 6, 1, 100},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(create());
    for (int k = 0; k < 4; k++) SimWorld::place(X(k), 350, -300 + 100 * k);
    offenseteam = 0;
    defenseteam = 1;
    PEN_setlevel(c.kind, 8);
    SimWorld::place(P(0, 5), 0, 90);
    ASSERT_EQ(PEN_throwflag(c.kind, P(0, 5), U(90), U(90)), 1) << c.name;
    // The first pass is over: the play's own result applied, the ball down
    // at its end.
    down = 2;
    linetogain = U(200);
    scrimmagex = 0;
    scrimmagey = U(100);
    markerx = 0;
    markery = U(100);
    ballobject->x = 0;
    ballobject->y = U(100);
    ballobject->z = 0;
    BALL_setstate(BS_PLACED);
    playflags = PF_RULED;
    // The end of the dead-ball pause with the flag not yet shown.
    playover = 0;
    FLOW_balldead(40, 210);
    frameticks = 2;
    for (int f = 0; f < 100 && whistle != 0; f++) FLOW_whistlestep();
    ASSERT_EQ(whistle, 0) << c.name;
    EXPECT_EQ(PEN_flagshown(), 1) << c.name << ": announced at the second whistle";
    EXPECT_EQ(PEN_pending(), c.answer < 0 ? 0 : 1) << c.name;
    if (c.answer == 0) PEN_accept();
    if (c.answer == 1) PEN_decline();
    EXPECT_EQ(PEN_pending(), 0) << c.name;
    EXPECT_EQ(scrimmagey, U(c.line)) << c.name;
    EXPECT_EQ(down, 2) << c.name << ": the down is repeated";
    EXPECT_EQ(markery, scrimmagey) << c.name << ": the marker is the new line";
    for (int f = 0; f < 3000 && !FLOW_readyforsnap(); f++) frame();
    EXPECT_EQ(FLOW_readyforsnap(), 1) << c.name;
    EXPECT_EQ(ballobject->y, U(c.line)) << c.name;
    OFF_reset();
    PEN_resetall();
    FTXT_resetqueue();
    playflags = 0;
  }
}

// Between plays an official held short of his box (a kick-off's receivers
// crowd the second official's box) walks on only so long, then stands where
// he is, so that the kick-off is not kept waiting for him; the ball going
// live lets him walk again.
TEST_F(Officials, AnOfficialHeldShortOfHisBoxStandsAfterABound) {
  ASSERT_TRUE(create());
  down = -1;
  playflags = 0;
  ballobject->x = 0;
  ballobject->y = U(-320);
  FieldPlayer* o = X(1);
  SimWorld::place(o, -300, -700);  // far from his box (x -128..128, y 0..128)
  for (int d = 0; d < OFF_WALKBOUND; d++) {
    FLOW_officialposition(o);
    ASSERT_GE(officialstate[1].octant, 0) << "decision " << d;
  }
  FLOW_officialposition(o);
  EXPECT_EQ(officialstate[1].octant, -100);
  EXPECT_EQ(o->animid, OANIM_STAND);
  FLOW_officialposition(o);
  EXPECT_EQ(officialstate[1].octant, -100) << "he stays put until the snap";
  playflags = PF_LIVE;
  FLOW_officialposition(o);
  EXPECT_GE(officialstate[1].octant, 0);
  EXPECT_EQ(officialstate[1].outside, 0);
}

TEST_F(Officials, ShowingTheOfficialsMakesThemSolidAndSlow) {
  ASSERT_TRUE(create());
  FLOW_showofficials(1);
  EXPECT_EQ(officialsinplay, 1);
  for (int k = 0; k < 4; k++) {
    EXPECT_TRUE(X(k)->model->flags & DF_COLLIDES);
    EXPECT_EQ(X(k)->speed, -32);
  }
  FLOW_showofficials(0);
  EXPECT_EQ(officialsinplay, 0);
  EXPECT_EQ(X(2)->speed, 128);
  EXPECT_FALSE(X(2)->model->flags & DF_COLLIDES);
}

// The measurement and the injury cart clear their space at every frame: an
// out-of-play player gets one walk waiting behind his running command, and
// its spot follows the latest clearing; an active one walks at once and is
// left alone while he walks. Neither queue overflows.
TEST_F(Officials, ClearingSpaceEveryFrameQueuesOneWalkAPlayer) {
  FieldPlayer* out = P(0, 1);
  FieldPlayer* in = P(1, 5);
  SimWorld::place(out, -8, 0);
  SimWorld::place(in, 8, 0);
  for (FieldPlayer* p : {out, in}) AI_clearcommands(p);
  out->flags |= PL_INACTIVE;
  out->queue[0] = AiCommand{CMD_WAIT, 200, 0, 0};
  const AiCommand wait{CMD_WAIT, 200, 0, 0};
  AI_setcommand(in, &wait);
  ASSERT_EQ(AI_running(in), CMD_WAIT);
  for (int frame = 0; frame < 30; frame++) FLOW_clearspace(0, U(frame - 15), 0, 0, 8, 8, 4, nullptr);
  EXPECT_EQ(out->queue[0].id, CMD_WAIT);
  EXPECT_EQ(out->queue[1].id, CMD_GOTOTARGET);
  EXPECT_EQ(out->queue[2].id, 0) << "one walk waits behind the running command";
  std::int32_t x = 0, y = 0;
  AI_targetspot(out, &x, &y);
  EXPECT_EQ(x, U(-8 - 32));
  EXPECT_EQ(y, U(-32)) << "the walk goes to the latest clearing's spot (the first sent him to +32)";
  EXPECT_EQ(AI_running(in), CMD_GOTOTARGET);
  EXPECT_EQ(in->queue[1].id, CMD_WAIT);
  EXPECT_EQ(in->queue[2].id, 0);
  EXPECT_FALSE(said("is full")) << diagnostics.size();
}

}  // namespace
