// Passes and the ball's contacts: the catch rules and their difficulty,
// tips, interceptions, recoveries, kick touches, the range of a throw and
// the official who gets in the way.
#include "sim/playai.h"
#include "sim/pass.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "league/matchteam.h"
#include "tests/sim/ball_fixture.h"
#include "sim/playscript.h"
#include "tests/support/scriptplay.h"
#include "core/gamemode.h"

namespace {

using Calls = std::vector<std::string>;

class PassTest : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    offenseteam = 0;
    defenseteam = 1;
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < 11; slot++) {
        FieldPlayer* p = P(team, slot);
        p->bodytop = 37;
        p->bodybottom = 8;
        p->formpos = static_cast<std::uint8_t>(slot == 0 ? 0 : slot <= 5 ? 3 : 6);
      }
    sides();
    receiver = P(0, 1);
    receiver->catching = 100;
    playflags = PF_LIVE | PF_HUMANOFFENSE;
    down = 1;
    scrimmagey = UNITS(-320);
  }
  // Team 0 on offense.
  static void sides() {
    offenseteam = 0;
    defenseteam = 1;
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < 22; slot++)
        if (FieldPlayer* p = P(team, slot)) p->flags = static_cast<std::uint8_t>(team == 0 ? (p->flags | PL_OFFENSE) : (p->flags & ~PL_OFFENSE));
  }
  // The pass in the air at the receiver, falling, after `ticks` of flight.
  void passat(FieldPlayer* p, int ticks) {
    ballcarrier = nullptr;
    ballstate = BS_PASS;
    flighttime = static_cast<std::int16_t>(ticks);
    putball(p->model->x >> 16, p->model->y >> 16, 20);
    bm().vz = -UNITS(1);
    bm().vy = UNITS(2);
  }
  int touch(FieldPlayer* p) { return BALL_touchplayer(ballobject, p->model); }
  FieldPlayer* receiver = nullptr;
};

TEST_F(PassTest, NoCatchInTheFirst16Ticks) {
  putplayer(receiver, 40, 0);
  for (int t : {0, 8, 15}) {
    SCOPED_TRACE(t);
    passat(receiver, t);
    EXPECT_EQ(touch(receiver), 0);
    EXPECT_EQ(ballcarrier, nullptr);
    EXPECT_FALSE(playflags & PF_TIPPED);
  }
  passat(receiver, 16);
  EXPECT_EQ(touch(receiver), 0);
  EXPECT_EQ(ballcarrier, receiver);
  EXPECT_EQ(jarstate, BS_PASS);
  EXPECT_EQ(securityticks, 20);
  EXPECT_FALSE(playflags & PF_PASSPLAY);
  EXPECT_EQ(AI_running(receiver), CMD_CARRIER);
  EXPECT_EQ(AI_running(P(0, 2)), CMD_BLOCKCARRIER);
}

TEST_F(PassTest, TheDifficultyOfACatch) {
  FieldPlayer* defender = P(1, 4);
  struct Case {
    const char* name;
    FieldPlayer* who;
    std::int32_t dy;  // defender's distance along y from the receiver (0: far away)
    bool tipped, inair;
    int weather;
    std::int32_t y;  // the catcher's y
    int expected;
  };
  const Case cases[] = {
      {"uncovered", receiver, 0, false, false, 0, 0, 18},
      {"one defender near", receiver, 50, false, false, 0, 0, 27},
      {"defender just too far", receiver, 57, false, false, 0, 0, 18},
      {"in the air", receiver, 0, false, true, 0, 0, 21},
      {"after a tip", receiver, 0, true, false, 0, 0, 696},
      {"rain", receiver, 50, false, false, 1, 0, 31},
      {"snow", receiver, 0, false, false, 3, 0, 20},
      {"defender at the line", defender, 0, false, false, 0, -300, 5000},
      {"defender downfield", defender, 0, false, false, 0, 0, 450},
      {"defender, a tipped ball", defender, 0, true, false, 0, 0, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putplayer(receiver, 0, c.y);
    putplayer(defender, 0, c.dy ? c.y + c.dy : 900);
    if (c.who == defender) putplayer(defender, 0, c.y);
    c.who->model->z = c.inair ? UNITS(4) : 0;
    playflags = PF_LIVE | PF_HUMANOFFENSE | (c.tipped ? PF_TIPPED : 0);
    matchweather = static_cast<std::uint16_t>(c.weather);
    ballstate = BS_PASS;
    EXPECT_EQ(BALL_catchdifficulty(c.who), c.expected);
  }
  // A CPU offense's pass is harder to pick off; an overthrow easier.
  playflags = PF_LIVE;
  matchweather = 0;
  interceptbias = 30;
  EXPECT_EQ(BALL_catchdifficulty(defender), 450 - 60 + 100);
  // A hand-off target never below 6.
  putplayer(defender, 0, 900);
  balltarget = receiver;
  EXPECT_EQ(BALL_catchdifficulty(receiver), 6);
}

TEST_F(PassTest, TheCatchChancePerTick) {
  struct Case {
    int catching;
    std::int32_t defender;  // 0 none
    double chance;          // (catching / 20 + 13) / f
  };
  const Case cases[] = {{100, 0, 1.0}, {100, 30, 18.0 / 27}, {0, 30, 13.0 / 27}, {255, 30, 25.0 / 27}};
  putplayer(receiver, 40, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.catching * 1000 + c.defender);
    putplayer(P(1, 6), 40, c.defender ? c.defender : 900);
    receiver->catching = static_cast<std::uint8_t>(c.catching);
    int caught = 0;
    const int trials = 3000;
    for (int i = 0; i < trials; i++) {
      playflags = PF_LIVE | PF_HUMANOFFENSE;
      passat(receiver, 20);
      touch(receiver);
      if (ballcarrier == receiver) caught++;
    }
    EXPECT_NEAR(static_cast<double>(caught) / trials, c.chance, 0.03);
  }
}

TEST_F(PassTest, OneTipAPlay) {
  FieldPlayer* defender = P(1, 3);
  defender->catching = 0;
  putplayer(defender, 0, 200);
  interceptbias = -2000;  // f 4000+: he cannot catch it
  passat(defender, 30);
  EXPECT_EQ(touch(defender), 1);
  EXPECT_TRUE(playflags & PF_TIPPED);
  EXPECT_EQ(lasttoucher, defender);
  ASSERT_EQ(EVT_count(), 1);
  EXPECT_EQ(EVT_get(0)->kind, EVK_DEFLECTED);
  EXPECT_EQ(EVT_get(0)->player, PLYR_ref(defender));
  EXPECT_EQ(spinmode, SPIN_TUMBLE);
  // A second failed test only retries.
  passat(defender, 31);
  playflags |= PF_TIPPED;
  EXPECT_EQ(touch(defender), 0);
  EXPECT_EQ(EVT_count(), 1);
  EXPECT_EQ(ballcarrier, nullptr);
  // A receiver's drop is his statistic.
  playflags = PF_LIVE | PF_HUMANOFFENSE;
  receiver->catching = 0;
  putplayer(P(1, 8), 10, 200);
  putplayer(receiver, 0, 200);
  SIMSEAM_takecalls();
  for (int i = 0; i < 50 && !(playflags & PF_TIPPED); i++) {
    ballcarrier = nullptr;
    passat(receiver, 30);
    touch(receiver);
  }
  ASSERT_EQ(matchteams[0].pendingcount, 1) << "the drop is queued for the receiver";
  EXPECT_EQ(matchteams[0].pending[0], (GameStatEntry{1, 17, 1}));
}

TEST_F(PassTest, ContactsThePassIgnores) {
  FieldPlayer* lineman = P(0, 7);
  FieldPlayer* qb = P(0, 0);
  putplayer(lineman, 0, 0);
  passat(lineman, 30);
  EXPECT_EQ(touch(lineman), 0);
  EXPECT_EQ(ballcarrier, nullptr);
  // The quarterback ignores a rising ball.
  putplayer(qb, 0, 0);
  passat(qb, 30);
  bm().vz = UNITS(1);
  EXPECT_EQ(touch(qb), 0);
  EXPECT_EQ(ballcarrier, nullptr);
  // Above his reach or below it.
  passat(receiver, 30);
  ballobject->z = receiver->model->z + UNITS(38);
  EXPECT_EQ(touch(receiver), 0);
  ballobject->z = receiver->model->z + UNITS(7);
  EXPECT_EQ(touch(receiver), 0);
  EXPECT_EQ(ballcarrier, nullptr);
  // A spike play.
  // A spike play: the offense's scripts hold the clock play of kind 2.
  const std::vector<std::uint8_t> spike = TEST_scriptplay({{0, CMD_CLOCKPLAY, 2}});
  AI_setplaydata(offenseteam, spike);
  passat(receiver, 30);
  EXPECT_EQ(touch(receiver), 0);
  EXPECT_EQ(ballcarrier, nullptr);
  AI_setplaydata(offenseteam, {});
}

TEST_F(PassTest, InterceptionsBeyondTheFieldAreIncomplete) {
  FieldPlayer* defender = P(1, 9);
  defender->catching = 255;
  struct Case {
    std::int32_t x, y;
    bool incomplete;
  };
  const Case cases[] = {{0, 500, false}, {0, 956, true}, {396, 300, true}, {-380, 300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 10000 + c.y);
    EVT_clear();
    SIMSEAM_takecalls();
    sides();
    scrimmagey = UNITS(-320);  // the interception of the case before mirrored the spot
    putplayer(defender, c.x, c.y);
    interceptbias = 300;  // f = 6: caught at once
    playflags = PF_LIVE | PF_HUMANOFFENSE;
    passat(defender, 30);
    touch(defender);
    if (c.incomplete) {
      EXPECT_EQ(calls("FLOW_"), Calls{"FLOW_incomplete"});
      EXPECT_EQ(ballcarrier, nullptr);
      // The pass code posts nothing; the flow posts the incompletion and
      // the clock's stop.
      ASSERT_EQ(EVT_count(), 2);
      EXPECT_EQ(EVT_get(0)->kind, EVK_INCOMPLETE);
      EXPECT_EQ(EVT_get(1)->kind, EVK_CLOCKSTOPS);
    } else {
      EXPECT_EQ(ballcarrier, defender);
      // The change of possession turns the field, which the log notes.
      ASSERT_EQ(EVT_count(), 2);
      EXPECT_EQ(EVT_get(0)->kind, EVK_INTERCEPTED);
      EXPECT_EQ(EVT_get(0)->sub, 1);
      EXPECT_EQ(EVT_get(1)->kind, EVK_ENDSCHANGED);
      EXPECT_EQ(calls("FLOW_"), Calls{"FLOW_changepossession"});
      EXPECT_EQ(AI_running(defender), CMD_CARRIER);
    }
  }
}

TEST_F(PassTest, AFourthDownRecoveryByATeamMateEndsThePlay) {
  FieldPlayer* fumbler = P(0, 2);
  FieldPlayer* mate = P(0, 3);
  struct Case {
    int down;
    std::uint16_t period, clock;
    FieldPlayer* who;
    bool ends;
  };
  const Case cases[] = {{4, 1, 500, mate, true},  {4, 1, 500, fumbler, false}, {3, 1, 500, mate, false},
                        {2, 2, 120, mate, true},  {2, 2, 121, mate, false},    {2, 3, 60, mate, false},
                        {0, 1, 500, mate, true},  {1, 5, 100, mate, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    SIMSEAM_takecalls();
    down = static_cast<std::int16_t>(c.down);
    period = c.period;
    clockseconds = c.clock;
    playover = 0;
    playflags = PF_LIVE;
    lastcarrier = fumbler;
    ballcarrier = nullptr;
    ballstate = BS_LOOSE;
    putplayer(c.who, 0, 0);
    putball(0, 0, 2);
    touch(c.who);
    EXPECT_EQ(ballcarrier, c.who);
    const Calls dead = calls("FLOW_balldead");
    EXPECT_EQ(dead.size(), c.ends ? 1u : 0u);
  }
}

TEST_F(PassTest, AKickOffTouchedTooSoonMayBeMuffed) {
  FieldPlayer* returner = P(1, 10);
  returner->awareness = 50;
  putplayer(returner, 0, 0);
  int muffs = 0;
  const int trials = 3000;
  for (int i = 0; i < trials; i++) {
    playflags = PF_LIVE | PF_KICKPLAY;
    ballstate = BS_KICKOFF;
    putball(0, 0, 20);
    EVT_clear();
    BALL_touchfreekick(returner);
    EXPECT_EQ(EVT_count(), ballstate == BS_LOOSE ? 1 : 0);
    if (ballstate == BS_LOOSE) {
      muffs++;
      EXPECT_FALSE(playflags & PF_KICKPLAY);
      EXPECT_EQ(landingspot.x, LANDING_NONE);
    }
  }
  EXPECT_NEAR(static_cast<double>(muffs) / trials, 150.0 / 255, 0.03);
  // The kicking side cannot touch it yet.
  ballstate = BS_KICKOFF;
  BALL_touchfreekick(P(0, 4));
  EXPECT_EQ(ballstate, BS_KICKOFF);
}

TEST_F(PassTest, TheRangeOfAThrow) {
  FieldPlayer* qb = P(0, 0);
  qb->throwpower = 160;  // 55 yards
  qb->throwaccuracy = 255;
  qb->scratch[0] = 20;
  putplayer(qb, 0, -900);
  struct Case {
    std::int32_t to;  // receiver's y
    bool clamped;
  };
  for (const Case c : {Case{-700, false}, Case{200, true}}) {
    SCOPED_TRACE(c.to);
    putplayer(receiver, 0, c.to);
    BALL_give(qb);
    AI_passball(qb, receiver);
    EXPECT_EQ(ballstate, BS_PASS);
    EXPECT_EQ(passreceiver, receiver);
    EXPECT_EQ(AI_running(receiver), CMD_PLAYBALL);
    const std::int32_t reach = (landingspot.y - ballobject->y) >> 16;
    if (c.clamped) {
      EXPECT_EQ(wobbleamp, 68);
      EXPECT_NEAR(reach, 880, 80);  // 55 yards, spread by the overthrow
    } else {
      EXPECT_EQ(wobbleamp, 0);
      EXPECT_NEAR(reach, 200, 12);  // a short overthrow's spread
    }
  }
}

// The interception bias is the overthrow of the pass in the air: not the
// time the ball lay on the spot before a snap handed straight to the
// quarterback, nor what an earlier long pass left.
TEST_F(PassTest, TheInterceptionBiasIsThisPasssOverthrow) {
  FieldPlayer* qb = P(0, 0);
  qb->throwpower = 160;  // 55 yards; 5 of them without overthrow
  qb->throwaccuracy = 255;
  qb->scratch[0] = 20;
  struct Case {
    std::int32_t to;  // receiver's y
    std::int16_t bias;
  };
  for (const Case c : {Case{200, 25}, Case{-840, 0}}) {
    SCOPED_TRACE(c.to);
    putball(0, -884, 0);
    bm().vx = bm().vy = bm().vz = 0;
    ballstate = BS_PLACED;
    for (int t = 0; t < 200; t++) BALL_update(ballobject);
    putplayer(qb, 0, -924);
    AI_snapball(qb);
    ASSERT_EQ(ballcarrier, qb);
    putplayer(receiver, 0, c.to);
    AI_passball(qb, receiver);
    EXPECT_EQ(interceptbias, c.bias);
    // Beyond the line, an untouched pass from a computer offense stays hard
    // for a defender to pick off.
    playflags = PF_LIVE;
    putplayer(P(1, 7), 0, 0);
    EXPECT_GE(BALL_catchdifficulty(P(1, 7)), 450);
  }
}

TEST_F(PassTest, ThrowAwaysAndSpikes) {
  FieldPlayer* qb = P(0, 0);
  qb->throwaccuracy = 255;
  putplayer(qb, -50, -300);
  BALL_give(qb);
  SIMSEAM_takecalls();
  AI_passball(qb, PASS_THROWAWAY);
  EXPECT_EQ(ballstate, BS_PASS);
  EXPECT_EQ(landingspot.x, UNITS(-480));
  EXPECT_EQ(landingspot.y, UNITS(20));
  EXPECT_EQ(bm().vx, -UNITS(4));
  EXPECT_EQ(passreceiver, nullptr);
  EXPECT_GE(ballobject->z, 0x1B3333);
  BALL_give(qb);
  AI_passball(qb, PASS_SPIKE);
  EXPECT_EQ(landingspot.x, UNITS(-50));
  EXPECT_EQ(landingspot.y, UNITS(-268));
  EXPECT_LT(bm().vz, 0);
}

TEST_F(PassTest, TheBackwardPass) {
  FieldPlayer* qb = P(0, 0);
  qb->throwaccuracy = 255;
  putplayer(qb, 0, -300);
  putplayer(receiver, 100, -360);
  BALL_give(qb);
  AI_passball(qb, receiver);
  EXPECT_TRUE(playflags & PF_BACKWARDPASS);
  EXPECT_EQ(lastcarrier, receiver);
  // The next pass goes forward: it is not the backward pass any more, and
  // it falls incomplete rather than loose.
  BALL_give(qb);
  putplayer(receiver, 100, -100);
  AI_passball(qb, receiver);
  EXPECT_FALSE(playflags & PF_BACKWARDPASS);
}

TEST_F(PassTest, AnOfficialDeflectsABallAtAPersonsHeight) {
  struct Case {
    std::int32_t z;
    int handled;
  };
  for (const Case c : {Case{8, 0}, Case{9, 1}, Case{20, 1}, Case{36, 1}, Case{37, 0}}) {
    SCOPED_TRACE(c.z);
    ballstate = BS_PASS;
    putball(0, 0, c.z);
    bm().vx = 0;
    bm().vy = UNITS(2);
    EXPECT_EQ(BALL_touchprop(ballobject, P(1, 5)->model), c.handled);
    EXPECT_EQ(spinmode, c.handled ? SPIN_TUMBLE : 0);
    spinmode = 0;
  }
}

// The referee walks back through the backfield after spotting the ball: a
// snap or a toss at his height goes through him to its target instead of
// coming loose; a pass or a kick there is still deflected.
TEST_F(PassTest, ASnapOrTossPassesThroughAnOfficial) {
  struct Case {
    std::uint16_t state;
    int handled;
  };
  for (const Case c : {Case{BS_SNAP, 0}, Case{BS_TOSS, 0}, Case{BS_PASS, 1}, Case{BS_PUNT, 1}}) {
    SCOPED_TRACE(c.state);
    ballstate = c.state;
    putball(0, 0, 12);
    bm().vx = 0;
    bm().vy = -UNITS(5);
    EXPECT_EQ(BALL_touchprop(ballobject, P(1, 5)->model), c.handled);
    EXPECT_EQ(bm().vy == -UNITS(5), c.handled == 0);
    spinmode = 0;
  }
}

TEST_F(PassTest, ABlockedPlaceKick) {
  FieldPlayer* rusher = P(1, 2);
  putplayer(rusher, 0, 0);
  playflags = PF_LIVE | PF_KICKPLAY;
  ballstate = BS_PLACEKICK;
  landingspot.x = 0;
  putball(0, 0, 10);
  EXPECT_EQ(touch(rusher), 1);
  EXPECT_EQ(ballstate, BS_LOOSE);
  EXPECT_FALSE(playflags & PF_KICKPLAY);
  EXPECT_EQ(kinds(), std::vector<int>{EVK_KICKBLOCKED});
  EXPECT_EQ(landingspot.x, LANDING_NONE);
}

// A punt that changed hands at the kick: a man of the kicking team (now
// on defense) who touches it first downs it where he stands, and the
// receivers keep the ball.
TEST_F(PassTest, APuntTheKickingTeamTouchesIsDowned) {
  FieldPlayer* gunner = P(1, 3);
  putplayer(gunner, 30, -420);
  playflags = PF_LIVE | PF_KICKPLAY | PF_PASTLINE | PF_POSSCHANGED;
  ballstate = BS_PUNT;
  putball(30, -420, 20);
  touch(gunner);
  EXPECT_EQ(ballcarrier, nullptr);
  EXPECT_EQ(kinds(), (std::vector<int>{EVK_CLOCKSTARTS, EVK_PUNTDEAD}));
  EXPECT_EQ(EVT_get(EVT_count() - 1)->y, -420);
  EXPECT_EQ(EVT_get(EVT_count() - 1)->player, -1);
  EXPECT_EQ(calls("FLOW_"), (Calls{"FLOW_startgameclock", "FLOW_balldead 40 210"}));
}

TEST_F(PassTest, KicksTheReceivingSideFields) {
  FieldPlayer* returner = P(1, 10);
  putplayer(returner, 0, 300);
  // A punt: fielded by the receiving side, the play ends there.
  playflags = PF_LIVE | PF_KICKPLAY | PF_PASTLINE;
  ballstate = BS_PUNT;
  putball(0, 300, 20);
  touch(returner);
  EXPECT_EQ(ballcarrier, returner);
  EXPECT_FALSE(playflags & PF_PASTLINE);
  EXPECT_EQ(calls("FLOW_"), (Calls{"FLOW_startgameclock", "FLOW_changepossession", "FLOW_balldead 40 210"}));
  // The punter never touches his own punt.
  sides();
  ballcarrier = nullptr;
  ballstate = BS_PUNT;
  playai.kicker = P(0, 9);
  putplayer(P(0, 9), 0, 300);
  touch(P(0, 9));
  EXPECT_EQ(ballcarrier, nullptr);
  // A fair catch of a kick-off once it is the receivers' ball.
  playai.kicker = nullptr;
  ballstate = BS_KICKOFF;
  playflags = PF_LIVE | PF_POSSCHANGED | PF_FAIRCATCH;
  playover = 0;
  returner->flags |= PL_OFFENSE;
  EVT_clear();
  SIMSEAM_takecalls();
  BALL_touchfreekick(returner);
  EXPECT_EQ(ballcarrier, returner);
  ASSERT_GE(EVT_count(), 1);
  EXPECT_EQ(EVT_get(EVT_count() - 1)->kind, EVK_FAIRCATCH);
  EXPECT_EQ(calls("FLOW_balldead"), Calls{"FLOW_balldead 10 210"});
}

TEST_F(PassTest, AFieldedKickOffMayStillBeMuffed) {
  // Catching 0, no returner: a chance of 1 in 5 that it comes loose.
  FieldPlayer* fielder = P(1, 6);
  fielder->catching = 0;
  putplayer(fielder, 0, 300);
  int muffs = 0;
  for (int i = 0; i < 200; i++) {
    sides();
    fielder->flags |= PL_OFFENSE;
    playflags = PF_LIVE | PF_POSSCHANGED;
    ballcarrier = nullptr;
    ballstate = BS_KICKOFF;
    landingspot.x = 0;
    putball(0, 300, 20);
    EVT_clear();
    BALL_touchfreekick(fielder);
    if (ballstate == BS_LOOSE) {
      muffs++;
      EXPECT_EQ(ballcarrier, nullptr);
      EXPECT_EQ(kinds().back(), EVK_FUMBLE);
    } else {
      EXPECT_EQ(ballcarrier, fielder);
    }
  }
  EXPECT_NEAR(muffs, 40, 20);
}

TEST_F(PassTest, ABallOffAPostBouncesBack) {
  DisplayObject* post = P(1, 9)->model;  // stands in for the post, radius 8
  putplayer(P(1, 9), 0, 960);
  ballstate = BS_PLACEKICK;
  putball(0, 950, 60);
  ballprevpos[0] = UNITS(3);
  ballprevpos[1] = UNITS(946);
  bm().vx = UNITS(1);
  bm().vy = UNITS(3);
  EXPECT_EQ(BALL_touchpost(ballobject, post), 1);
  EXPECT_EQ(ballobject->x, UNITS(3));
  EXPECT_EQ(ballobject->y, UNITS(960 - 13));
  EXPECT_EQ(bm().vx, UNITS(1) / 2);
  EXPECT_EQ(bm().vy, UNITS(3) / -2);
  EXPECT_EQ(spinmode, SPIN_TUMBLE);
  // Not a ball on the spot or held.
  ballstate = BS_PLACED;
  EXPECT_EQ(BALL_touchpost(ballobject, post), 0);
}

// A ball knocked loose takes its heading from the draw before its speed's,
// whichever compiler built it: the same seed must give the same match.
TEST_F(PassTest, APoppedBallDrawsItsHeadingBeforeItsSpeed) {
  FieldPlayer* p = P(1, 10);
  putplayer(p, 0, 0);
  p->heading = 1024;
  p->awareness = 50;
  struct Case {
    const char* name;
    void (*pop)(FieldPlayer*);
    std::uint32_t before;  // draws taken before the tumble (a muff's chance, the rise)
    std::int32_t speed;    // the speed from a draw of 3
  };
  const Case cases[] = {
      {"a blocked kick", BALL_popblocked, 1, (3 + 8) << 12},
      {"a ball knocked off", BALL_popoff, 1, (3 + 16) << 12},
      {"a muffed kick-off", BALL_touchfreekick, 2, (3 + 8) << 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gamestyle = 0;
    playflags = PF_LIVE | PF_KICKPLAY;
    ballstate = BS_KICKOFF;
    putball(0, 0, 20);
    // Zeros up to the tumble's three rates, then 284 (no turn from the
    // player's heading) and 3 for the speed.
    std::vector<std::uint32_t> draws(c.before + 3, 0);
    draws.push_back(284);
    draws.push_back(3);
    SYS_scriptrandrange(draws);
    c.pop(p);
    EXPECT_EQ(SYS_scriptedleft(), 0u);
    Vector want{};
    VEC_fromangle(1024, &want, c.speed);
    EXPECT_EQ(bm().vx, want.x);
    EXPECT_EQ(bm().vy, want.y);
    SYS_scriptrandrange({});
  }
}

}  // namespace
