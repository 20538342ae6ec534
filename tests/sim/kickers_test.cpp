// The kickers, the holder and the lanes on the field: each kick played out
// frame by frame with the sample players' bank (kick mark at tick 8 of the
// kick animation).
#include "sim/kickers.h"
#include "match/fieldtext.h"

#include <cstdlib>
#include <vector>

#include "core/seams/simplay_seam.h"
#include "sim/flow.h"
#include "sim/kicking.h"
#include "sim/motion.h"
#include "sim/playai.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "tests/sim/ball_fixture.h"

namespace {

class Kickers : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < 11; slot++) {
        FieldPlayer* p = P(team, slot);
        p->slot = static_cast<std::uint8_t>(slot);
        p->flags = team == 0 ? PL_OFFENSE : 0;
        p->speed = 150;
        p->acceleration = 150;
        p->agility = 120;
        p->awareness = 150;
        p->bodytop = 37;
        p->bodybottom = 8;
        p->durability = 255;
      }
    offenseteam = 0;
    defenseteam = 1;
    playflags = PF_LIVE | PF_KICKPLAY;
    kicker = P(0, 9);
    kicker->kickpower = 200;
    kicker->kickaccuracy = 150;
    // A punt and a safety free kick are kicked by the defense toward -y.
    punter = P(1, 9);
    punter->kickpower = 200;
    punter->kickaccuracy = 150;
    windstrength = 0;
    frameticks = 1;
  }
  void TearDown() override {
    AI_setplaydata(0, {});
    AI_setplaydata(1, {});
    BallTest::TearDown();
  }
  static void give(FieldPlayer* p, AiCommand c) {
    AI_clearcommands(p);
    AI_setcommand(p, &c);
  }
  // Frames of the players and their animations until `done` holds (at most
  // n); the frames run.
  template <typename F>
  int frames(std::initializer_list<FieldPlayer*> players, int n, F done) {
    int f = 0;
    while (f < n && !done()) {
      for (FieldPlayer* p : players) PLYR_update(p->model);
      ANIM_updatelayer(world.playerlayer, 1);
      f++;
    }
    return f;
  }
  // Hands the ball to a player where he stands.
  static void hand(FieldPlayer* p) {
    BALL_give(p);
    ballstate = BS_DEAD;
  }
  static std::vector<PlayLogEvent> kicks() {
    std::vector<PlayLogEvent> out;
    for (const PlayLogEvent& e : logged())
      if (e.kind == EVK_KICKOFFKICKED || e.kind == EVK_PUNTKICKED || e.kind == EVK_PLACEKICK) out.push_back(e);
    return out;
  }
  FieldPlayer* kicker = nullptr;
  FieldPlayer* punter = nullptr;
};

// ---- Kick-offs ----------------------------------------------------------------------------

TEST_F(Kickers, KickoffKickerWithoutTheBallWaitsWhereHeStands) {
  down = -1;
  scrimmagey = UNITS(-320);
  putplayer(kicker, 0, -400);
  give(kicker, {CMD_KICKOFF, 0, 0, 0});
  EXPECT_EQ(playai.kicker, kicker);
  EXPECT_EQ(kicker->scratch[0], UNITS(-352)) << "the kick spot 48 units ahead";
  frames({kicker}, 60, [] { return false; });
  EXPECT_EQ(AI_running(kicker), CMD_KICKOFF);
  EXPECT_EQ(kicker->model->y, UNITS(-400));
  EXPECT_EQ(kicker->model->x, 0);
  EXPECT_TRUE(kicks().empty());
  EXPECT_NE(ballstate, BS_KICKOFF);
}

TEST_F(Kickers, ComputerKickoffFromMinus400GoesStraightToTheReceivers) {
  down = -1;
  scrimmagey = UNITS(-400);
  putplayer(kicker, 0, -460);
  putplayer(P(1, 5), 60, 500);  // deepest of the receivers
  for (int s = 0; s < 11; s++)
    if (s != 5) putplayer(P(1, s), -300 + 50 * s, 0);
  hand(kicker);
  give(kicker, {CMD_KICKOFF, 0, 0, 0});
  EXPECT_EQ(kicker->agility, 255);
  EXPECT_EQ(kicker->speed, 304);
  const int f = frames({kicker}, 200, [&] { return ballstate == BS_KICKOFF; });
  ASSERT_EQ(ballstate, BS_KICKOFF) << "no kick after " << f << " frames";
  // The approach ran toward +y to the spot 48 units ahead, then the kick.
  EXPECT_GE(kicker->model->y, UNITS(-412));
  const std::vector<PlayLogEvent> k = kicks();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0].kind, EVK_KICKOFFKICKED);
  EXPECT_EQ(k[0].player, PLYR_ref(kicker));
  // Straight: distance random(KPW) + KPW + 576 beyond the ball, the side
  // within the spread 382 - KAC.
  const std::int32_t along = (landingspot.y - ballobject->y) >> 16;
  EXPECT_GE(along, 200 + 576 - 1);
  EXPECT_LT(along, 2 * 200 + 576 + 1);
  EXPECT_LE(std::abs((landingspot.x - ballobject->x) >> 16), 382 - 150 + 1);
  EXPECT_EQ(ballobject->z, UNITS(24));
  EXPECT_GT(OBJ_motion(ballobject).vy, 0);
  const std::uint32_t set = PF_PASTLINE | PF_KICKMADE;
  EXPECT_EQ(playflags & set, set);
  EXPECT_EQ(playflags & (PF_PASSPLAY | PF_RUNPLAY | PF_SCRIPTEDRUNNER | PF_KICKING), 0u);
  EXPECT_EQ(AI_running(P(1, 5)), CMD_FIELDKICK) << "the receiver nearest the landing spot fields it";
  EXPECT_NE(AI_running(kicker), CMD_KICKOFF) << "his act after a kick-off ends at once";
  EXPECT_FALSE(kicker->model->flags & DF_LOCKED) << "the kick let go of the body";
  EXPECT_NE(playai.kickstate, 0);
  EXPECT_EQ(FTXT_timerstate(), TIMER_COUNTING) << "the kick starts the tenths timer";
  FTXT_removetimer();
}

// A kick sequence that loops without its kick mark never ends by itself: the
// kicker lets go and kicks once the animation has played 90 ticks, not
// before (else he stands at the tee with the ball and the play never ends).
TEST_F(Kickers, KickAnimationLoopingWithoutItsMarkKicksAfter90Ticks) {
  down = -1;
  scrimmagey = UNITS(-400);
  putplayer(kicker, 0, -460);
  putplayer(P(1, 5), 60, 500);
  hand(kicker);
  give(kicker, {CMD_KICKOFF, 0, 0, 0});
  // The approach, up to the frame the kick animation starts (its first tick).
  frames({kicker}, 200, [&] { return kicker->scratch[1] != 0; });
  ASSERT_NE(kicker->scratch[1], 0) << "the kick animation never started";
  ASSERT_NE(ballstate, BS_KICKOFF);
  // From here the animation plays on without ever reaching the mark.
  const auto loopframe = [&] {
    kicker->model->flags = (kicker->model->flags | DF_BUSY) & ~DF_MARK1;
    PLYR_update(kicker->model);
  };
  for (int t = 2; t < 90; t++) {
    loopframe();
    ASSERT_NE(ballstate, BS_KICKOFF) << "kicked after " << t << " ticks";
    ASSERT_TRUE(kicker->model->flags & DF_LOCKED) << "let go after " << t << " ticks";
  }
  loopframe();
  EXPECT_EQ(ballstate, BS_KICKOFF) << "no kick at 90 ticks";
  EXPECT_FALSE(kicker->model->flags & DF_LOCKED) << "the kick let go of the body";
  ASSERT_EQ(kicks().size(), 1u);
  EXPECT_EQ(kicks()[0].kind, EVK_KICKOFFKICKED);
  FTXT_removetimer();
}

TEST_F(Kickers, SafetyFreeKickGoesTowardMinusYToTheOffense) {
  down = -1;
  playflags |= PF_SAFETYKICK;
  scrimmagey = UNITS(480);
  putplayer(punter, 0, 520);
  putplayer(P(0, 3), 0, -300);  // the receiving side's deep man
  hand(punter);
  give(punter, {CMD_KICKOFF, 0, 0, 0});
  EXPECT_TRUE(playflags & PF_KICKING);
  EXPECT_EQ(punter->scratch[0], UNITS(472));
  EXPECT_EQ(punter->agility, 0);
  EXPECT_EQ(punter->speed, -40);
  frames({punter}, 200, [&] { return ballstate == BS_PUNT; });
  ASSERT_EQ(ballstate, BS_PUNT);
  EXPECT_FALSE(playflags & PF_KICKING);
  EXPECT_LT(landingspot.y, ballobject->y);
  EXPECT_LT(OBJ_motion(ballobject).vy, 0);
  EXPECT_EQ(AI_running(P(0, 3)), CMD_FIELDKICK);
  EXPECT_NE(AI_running(punter), CMD_PENALTYACT) << "no act after a safety kick";
  ASSERT_EQ(kicks().size(), 1u);
}

TEST_F(Kickers, HumanKickoffPowerIsFixedByThePress) {
  down = -1;
  scrimmagey = UNITS(-320);
  putplayer(kicker, 0, -400);
  hand(kicker);
  playflags |= PF_WINDSHOWN;
  give(kicker, {CMD_KICKOFF, 0, 0, 0});
  EXPECT_TRUE(kicker->flags & PL_STEERED) << "marked steered while the meter shows";
  kicker->flags &= ~PL_STEERED;  // the tick still runs; the step's steer needs a controller
  // The meter before the press: 48 less the whole units beyond 12.
  frames({kicker}, 1, [] { return false; });
  kicker->flags |= PL_STEERED;
  const std::int32_t before = kicker->scratch[3];
  EXPECT_GT(before, 0);
  EXPECT_LE(before, 48);
  kicker->flags |= PL_BEYOND;  // the kick button
  frames({kicker}, 1, [] { return false; });
  EXPECT_LT(kicker->scratch[3], 0) << "locked";
  EXPECT_EQ(kicker->scratch[3] & 0x7FFF, before);
  kicker->scratch[2] = 40;  // aim
  SYS_seedrandom(7);
  frames({kicker}, 200, [&] { return ballstate == BS_KICKOFF; });
  ASSERT_EQ(ballstate, BS_KICKOFF);
  EXPECT_EQ((landingspot.y - ballobject->y) >> 16, KICK_humankickoffdistance(before, 200));
}

// ---- Punts ----------------------------------------------------------------------------------

TEST_F(Kickers, PunterPlayFlagsAndTheKick) {
  down = 4;
  scrimmagey = UNITS(300);
  putplayer(punter, 0, 540);
  putplayer(P(0, 2), 20, -400);  // where the punt comes down
  putplayer(P(0, 9), 0, 300);
  hand(punter);
  give(punter, {CMD_PUNT, 0, 0, 0});
  EXPECT_TRUE(playflags & PF_KICKING) << "bit 24 set at the start";
  EXPECT_EQ(punter->agility, 180);
  EXPECT_EQ(punter->speed, 255);
  EXPECT_EQ(punter->scratch[0], UNITS(540 - 71));
  frames({punter}, 200, [&] { return ballstate == BS_PUNT; });
  ASSERT_EQ(ballstate, BS_PUNT);
  EXPECT_FALSE(playflags & PF_KICKING) << "bit 24 cleared at the kick";
  EXPECT_TRUE(playflags & PF_POSSCHANGED) << "bit 0";
  EXPECT_TRUE(playflags & PF_PASTLINE) << "bit 3";
  EXPECT_TRUE(playflags & PF_KICKMADE) << "bit 27";
  EXPECT_TRUE(playflags & PF_KICKPLAY) << "bit 8 stays";
  // Straight punt: random(160) - KPW - 928 along, random(133) - 66 across.
  const std::int32_t along = (landingspot.y - ballobject->y) >> 16;
  EXPECT_LE(along, 160 - 200 - 928 + 1);
  EXPECT_GE(along, -200 - 928 - 1);
  EXPECT_LE(std::abs((landingspot.x - ballobject->x) >> 16), 67);
  EXPECT_EQ(AI_running(P(0, 2)), CMD_FIELDKICK);
  const std::vector<PlayLogEvent> k = kicks();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0].kind, EVK_PUNTKICKED);
  EXPECT_EQ(AI_running(punter), CMD_IDLE) << "the punter's command completed";
  bool noted = false;
  for (const std::string& c : SIMSEAM_takecalls()) noted = noted || c.rfind("STAT_puntkicked", 0) == 0;
  EXPECT_TRUE(noted);
}

// A punter whose team snapped on offense hands the ball over as he kicks:
// the field turns to the receivers, the ball flies downfield from the line
// and the receivers' nearest man fields it.
TEST_F(Kickers, PunterOnOffenseChangesPossessionAtTheKick) {
  down = 4;
  scrimmagey = UNITS(-300);
  FieldPlayer* own = P(0, 8);
  own->kickpower = 200;
  own->kickaccuracy = 150;
  putplayer(own, 0, -540);
  putplayer(P(1, 2), 20, 400);  // downfield, where the punt comes down
  putplayer(P(0, 2), 20, -700);  // a kicking-team man behind the punter
  hand(own);
  give(own, {CMD_PUNT, 0, 0, 0});
  frames({own}, 200, [&] { return ballstate == BS_PUNT; });
  ASSERT_EQ(ballstate, BS_PUNT);
  EXPECT_EQ(offenseteam, 1) << "the receivers are on offense";
  EXPECT_TRUE(playflags & PF_POSSCHANGED);
  EXPECT_FALSE(playflags & PF_POSSCHANGED2) << "one change";
  // In the receivers' frame the ball flies toward -y, past the old line.
  EXPECT_LT(landingspot.y, ballobject->y);
  EXPECT_LT(landingspot.y, -scrimmagey) << "beyond the line the kicking team snapped on";
  EXPECT_GT(ballobject->y, UNITS(300)) << "kicked from behind the line";
  EXPECT_EQ(AI_running(P(1, 2)), CMD_FIELDKICK);
  EXPECT_NE(AI_running(P(0, 2)), CMD_FIELDKICK);
}

TEST_F(Kickers, DirectionalPuntsGoToTheSide) {
  struct Case {
    std::uint8_t arg1;
    int sign;
  } cases[] = {{1, 1}, {255, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg1);
    down = 4;
    scrimmagey = 0;
    putplayer(punter, 0, 240);
    ballstate = BS_DEAD;
    hand(punter);
    punter->model->flags &= ~(DF_LOCKED | DF_BUSY);
    give(punter, {CMD_PUNT, c.arg1, 0, 0});
    frames({punter}, 200, [&] { return ballstate == BS_PUNT; });
    ASSERT_EQ(ballstate, BS_PUNT);
    const std::int32_t side = (landingspot.x - ballobject->x) >> 16;
    EXPECT_GE(side * c.sign, 119);
    EXPECT_LE(side * c.sign, 220);
    const std::int32_t along = (landingspot.y - ballobject->y) >> 16;
    EXPECT_GE(along, -193);
    EXPECT_LE(along, -127);
  }
}

// ---- Place kicks and the holder ------------------------------------------------------------

TEST_F(Kickers, PlaceKickFliesItsDistanceAndPostsItsKind) {
  down = 4;
  scrimmagey = UNITS(560);
  FieldPlayer* holder = P(0, 0);
  putplayer(holder, 0, 448);
  putplayer(kicker, -20, 390);
  hand(holder);
  give(holder, {CMD_HOLDER, 0, 0, 0});
  EXPECT_EQ(holder->animid, 25);
  give(kicker, {CMD_PLACEKICK, 0, 0, 0});
  EXPECT_EQ(playai.kicker, kicker);
  frames({kicker, holder}, 200, [&] { return ballstate == BS_PLACEKICK; });
  ASSERT_EQ(ballstate, BS_PLACEKICK);
  // Without wind the kick flies its distance (320 + 2 x KPW + up to 175)
  // toward the aim at y 1040, from the ball on the holder's spot.
  EXPECT_GE((landingspot.y >> 16) - 448, 720);
  EXPECT_LE((landingspot.y >> 16) - 448, 895);
  EXPECT_EQ(ballobject->z, UNITS(4));
  EXPECT_TRUE(spinmode & SPIN_TUMBLE);
  const std::vector<PlayLogEvent> k = kicks();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0].kind, EVK_PLACEKICK);
  EXPECT_EQ(k[0].player, PLYR_ref(kicker));
  EXPECT_EQ(kicker->queue[0], (AiCommand{CMD_PENALTYACT, 1, 20, 0}));
  EXPECT_EQ(pendingsignal, 29) << "the cut asked for at the kick's start";
  EXPECT_EQ(signalprio, 11);
  // The holder ends his hold once, and stays.
  frames({holder}, 3, [] { return false; });
  EXPECT_EQ(AI_running(holder), CMD_HOLDER);
  EXPECT_EQ(holder->scratch[0], 1);
}

// The computer's place kick flies its distance toward the aim beyond the
// posts: a try from close in clears the bar (a kick landing at the aim point
// was still climbing there, 22 units up), a field goal in range is good, and
// one from beyond the kicker's reach falls short.
TEST_F(Kickers, ComputerPlaceKicksClearTheBarInRange) {
  struct Case {
    const char* what;
    int holdery;
    int kind;
  } cases[] = {
      {"a try", 800, EVK_KICKGOOD},
      {"a field goal from 32 yards", 448, EVK_KICKGOOD},
      {"beyond his reach", -100, EVK_KICKNOGOOD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EVT_clear();
    down = 4;
    playover = 0;
    scrimmagey = UNITS(c.holdery + 112);
    FieldPlayer* holder = P(0, 0);
    putplayer(holder, 0, c.holdery);
    putplayer(kicker, -20, c.holdery - 58);
    holder->model->flags &= ~(DF_LOCKED | DF_BUSY);
    kicker->model->flags &= ~(DF_LOCKED | DF_BUSY);
    ballstate = BS_DEAD;
    hand(holder);
    give(holder, {CMD_HOLDER, 0, 0, 0});
    give(kicker, {CMD_PLACEKICK, 0, 0, 0});
    // The kick's draws: distance 808, no tripled spread, the jitter at the
    // middle of its range (straight at the posts).
    SYS_scriptrandrange({88, 0, 61});
    frames({kicker, holder}, 200, [&] { return ballstate == BS_PLACEKICK; });
    ASSERT_EQ(ballstate, BS_PLACEKICK);
    EXPECT_EQ(SYS_scriptedleft(), 0u);
    auto verdict = [] {
      for (const PlayLogEvent& e : logged())
        if (e.kind == EVK_KICKGOOD || e.kind == EVK_KICKNOGOOD) return static_cast<int>(e.kind);
      return -1;
    };
    for (int t = 0; t < 600 && verdict() < 0; t++) BALL_update(ballobject);
    EXPECT_EQ(verdict(), c.kind);
  }
}

TEST_F(Kickers, HolderRunsWhenHeOrTheKickerIsHit) {
  struct Case {
    const char* what;
    bool holderhit, kickerhit, holdermoves;
    bool runs;
  } cases[] = {
      {"nobody hit", false, false, false, false},
      {"the holder hit", true, false, false, true},
      {"the kicker hit", false, true, false, true},
      {"the holder moves", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldPlayer* holder = P(0, 0);
    putplayer(holder, 0, 448);
    holder->model->flags &= ~(DF_LOCKED | DF_BUSY);
    ballstate = BS_DEAD;
    hand(holder);
    playai.kicker = kicker;
    kicker->impact = c.kickerhit ? 20 : 0;
    give(holder, {CMD_HOLDER, 0, 0, 0});
    holder->impact = c.holderhit ? 20 : 0;
    if (c.holdermoves) OBJ_motion(holder->model).vy = UNITS(1);
    updatingplayer = holder;
    AI_step(holder);
    updatingplayer = nullptr;
    EXPECT_EQ(AI_running(holder), c.runs ? CMD_CARRIER : CMD_HOLDER);
  }
}

TEST_F(Kickers, PlaceKickerStopsWhenTheHolderMovesOrHeIsHit) {
  FieldPlayer* holder = P(0, 0);
  putplayer(holder, 0, 448);
  putplayer(kicker, -20, 390);
  hand(holder);
  give(kicker, {CMD_PLACEKICK, 0, 0, 0});
  OBJ_motion(holder->model).vx = UNITS(1);
  AI_step(kicker);
  EXPECT_NE(AI_running(kicker), CMD_PLACEKICK);
  OBJ_motion(holder->model).vx = 0;
  give(kicker, {CMD_PLACEKICK, 0, 0, 0});
  kicker->impact = 10;
  AI_step(kicker);
  EXPECT_NE(AI_running(kicker), CMD_PLACEKICK);
  EXPECT_NE(ballstate, BS_PLACEKICK);
}

// ---- Lanes -----------------------------------------------------------------------------------

TEST_F(Kickers, LaneRunsToItsTargetThenBlocksOrHoldsTheWall) {
  struct Case {
    const char* what;
    AiCommand lane;
    std::int32_t tx, ty;  // the target, whole units
    std::uint8_t after;   // what follows the arrival
  } cases[] = {
      {"straight downfield", {CMD_LANE, 20, 0, 0}, 0, 80, CMD_BLOCKCARRIER},
      {"to the right", {CMD_LANE, 10, 32, 0}, 40, 0, CMD_BLOCKCARRIER},
      {"a wall man", {CMD_LANE, 10, 0, 10}, 0, 40, CMD_LANE},
      {"limited at the sideline", {CMD_LANE, 100, 32, 0}, 400, 0, CMD_BLOCKCARRIER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldPlayer* p = P(0, 6);
    putplayer(p, 0, 0);
    playai.kickstate = 0;
    playai.yorder[10] = 0;
    putplayer(P(1, 0), 0, 900);  // the first coverage man far away
    give(p, {c.lane});
    frames({p}, 3, [] { return false; });
    EXPECT_EQ(p->model->y, 0) << "no run before the kick";
    playai.kickstate = 2;
    frames({p}, 1, [] { return false; });
    // The lane's vector is as exact as the sine table.
    EXPECT_NEAR(p->scratch[0], UNITS(c.tx), 512);
    EXPECT_NEAR(p->scratch[1], UNITS(c.ty), 512);
    frames({p}, 400, [&] { return p->scratch[2] >= 2 || AI_running(p) != CMD_LANE; });
    frames({p}, 1, [] { return false; });
    EXPECT_EQ(AI_running(p), c.after);
    EXPECT_LT(FIX_octlength(p->model->x - UNITS(c.tx), p->model->y - UNITS(c.ty)), UNITS(16));
  }
}

TEST_F(Kickers, LaneTargetTurnsWithTheField) {
  FieldPlayer* p = P(0, 6);
  putplayer(p, 0, 0);
  playai.kickstate = 2;
  give(p, {CMD_LANE, 40, 0, 0});
  frames({p}, 1, [] { return false; });
  const std::int32_t target = p->scratch[1];
  ASSERT_NEAR(target, UNITS(160), 512);
  playflags ^= PF_POSSCHANGED;  // the field mirrored under him
  ballcarrier = nullptr;
  landingspot.x = LANDING_NONE;
  updatingplayer = p;
  AI_step(p);
  updatingplayer = nullptr;
  EXPECT_EQ(p->scratch[1], -target);
  EXPECT_EQ(p->scratch[3], 1);
}

// The change of possession turns the whole field, not only the spot: the
// returner who caught the kick-off deep in his half ends up on the far
// side of the middle from the kicking team's end zone, facing it, and
// carries the ball toward it, not back into his own end zone.
TEST_F(Kickers, AfterAKickoffChangesHandsTheReturnerRunsAtTheKickersEndZone) {
  down = -1;
  scrimmagey = UNITS(-320);
  putplayer(kicker, 0, -380);
  FieldPlayer* returner = P(1, 5);
  putplayer(returner, 60, 500);
  hand(returner);
  FLOW_changepossession();
  ASSERT_EQ(offenseteam, 1);
  EXPECT_EQ(scrimmagey, UNITS(320));
  EXPECT_EQ(returner->model->x, UNITS(-60));
  EXPECT_EQ(returner->model->y, UNITS(-500)) << "the returner turned with the field";
  EXPECT_EQ(kicker->model->y, UNITS(380)) << "the kicker turned with the field";
  returner->flags |= PL_OFFENSE;
  playflags |= PF_LIVE;
  give(returner, {CMD_CARRIER, 0, 0, 0});
  frames({returner}, 30, [] { return false; });
  EXPECT_EQ(ballcarrier, returner);
  EXPECT_GT(returner->model->y, UNITS(-500)) << "he runs toward +y, the kicking team's end zone";
}

TEST_F(Kickers, ReturnSideLanePursuesACarrierPastTheLine) {
  FieldPlayer* p = P(1, 6);
  putplayer(p, 0, 200);
  FieldPlayer* carrier = P(0, 3);
  putplayer(carrier, 0, -100);
  hand(carrier);
  give(p, {CMD_LANE, 10, 0, 0});
  frames({p}, 1, [] { return false; });
  EXPECT_EQ(AI_running(p), CMD_LANE) << "not past the line yet";
  playflags |= PF_PASTLINE;
  frames({p}, 1, [] { return false; });
  EXPECT_EQ(AI_running(p), CMD_PURSUE);
  // A member who gets the ball carries it.
  FieldPlayer* q = P(0, 7);
  putplayer(q, 30, 0);
  give(q, {CMD_LANE, 10, 0, 0});
  hand(q);
  frames({q}, 1, [] { return false; });
  EXPECT_EQ(AI_running(q), CMD_CARRIER);
}

// In a punt set-up the kicking team is on defense and its own punter holds
// the ball beyond the line (the snap goes back toward +y): its lanes wait
// for the kick instead of running down their own punter.
TEST_F(Kickers, PuntTeamLaneLeavesItsOwnPunterAlone) {
  FieldPlayer* p = P(1, 6);
  putplayer(p, 0, 208);
  putplayer(punter, 0, 400);
  hand(punter);
  playflags |= PF_PASTLINE;
  give(p, {CMD_LANE, 10, 0, 0});
  frames({p}, 5, [] { return false; });
  EXPECT_EQ(AI_running(p), CMD_LANE);
  EXPECT_EQ(p->model->y, UNITS(208)) << "he holds his ground until the kick";
  // The receivers' carrier past the line is run down as before.
  FieldPlayer* returner = P(0, 3);
  putplayer(returner, 0, 100);
  hand(returner);
  frames({p}, 1, [] { return false; });
  EXPECT_EQ(AI_running(p), CMD_PURSUE);
}

TEST_F(Kickers, KickoffMirrorsTheReceiversLanesWhenTheBallGoesTheOtherWay) {
  // The receivers' kick-off return (a kicking-kind play word) designed for
  // a ball landing on the right: a kick landing left of the middle mirrors
  // the lane pairs.
  std::vector<std::uint8_t> play = {0, 0, 0x01, 0x60, 0, 0, 0, 0, 0};
  AI_setplaydata(1, play);
  EXPECT_EQ(KICK_playword(1), 0x6001);
  down = -1;
  scrimmagey = UNITS(-320);
  putplayer(kicker, 0, -380);
  putplayer(P(1, 0), -200, 400);
  putplayer(P(1, 1), 200, 400);
  // The receivers that would field it stay out of the way of the test.
  for (int s = 2; s < 11; s++) putplayer(P(1, s), -300 + 60 * s, 600);
  give(P(1, 0), {CMD_LANE, 10, 32, 0});
  give(P(1, 1), {CMD_LANE, 20, 0, 10});
  // Every draw of the kick: straight, side negative.
  bool mirrored = false;
  for (std::uint32_t seed = 1; seed < 40 && !mirrored; seed++) {
    SYS_seedrandom(seed);
    ballstate = BS_DEAD;
    hand(kicker);
    kicker->model->flags &= ~(DF_LOCKED | DF_BUSY);
    putplayer(kicker, 0, -380);
    give(kicker, {CMD_KICKOFF, 0, 0, 0});
    frames({kicker}, 200, [&] { return ballstate == BS_KICKOFF; });
    ASSERT_EQ(ballstate, BS_KICKOFF);
    if (landingspot.x <= 0) {
      EXPECT_EQ(playai.kickstate, 2) << "a free kick landing left is on its design";
      continue;
    }
    mirrored = true;
    EXPECT_EQ(playai.kickstate, 1);
    const AiCommand a = P(1, 0)->queue[0], b = P(1, 1)->queue[0];
    if (a.id == CMD_LANE && b.id == CMD_LANE) {
      EXPECT_EQ(a, (AiCommand{CMD_LANE, 20, 0, 10}));
      EXPECT_EQ(b, (AiCommand{CMD_LANE, 10, 96, 0})) << "lane 32 becomes 96";
    }
  }
  EXPECT_TRUE(mirrored);
}

}  // namespace
