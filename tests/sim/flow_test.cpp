// The play flow, the clocks and the rulings: rulings from crafted play logs
// and states, the live-ball checks, the whistles and their passes, the
// clocks, periods and timeouts, and messages 59 and 71.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/gamemode.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/seams/flow_seam.h"
#include "core/gamemain.h"
#include "sim/seams/snap_seam.h"
#include "league/season.h"
#include "league/bytes.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "league/statstore.h"
#include "match/betweenplays.h"
#include "match/fieldtext.h"
#include "match/scoresummary.h"
#include "match/game.h"
#include "match/playbook.h"
#include "gamemenus/cointoss.h"
#include "match/replay.h"
#include "ui/pointer.h"
#include "core/appstate.h"
#include "net/netgame.h"
#include "sim/flow.h"
#include "tests/support/recording_sound.h"
#include "sim/officials.h"
#include "sim/penalty.h"
#include "sim/playai.h"
#include "tests/support/playlog_post.h"
#include "tests/sim/sim_fixture.h"
#include "tests/sim/ball_fixture.h"
#include "tests/support/cue_heard.h"
#include "tests/support/netfake.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

using Ev = playlogpost::Ev;
using playlogpost::postlog;

// A run by team 0 from 32 units short of the goal line (line to gain on
// the goal line) that ends in a touchdown, ready for FLOW_ruleplay: the
// down given (0 is a try), the spot, the line to gain and the play log.
void flowtouchdownrun(std::int16_t d) {
  offenseteam = 0;
  defenseteam = 1;
  down = d;
  scrimmagex = 0;
  scrimmagey = UNITS(768);
  linetogain = UNITS(800);
  playflags = PF_RUNPLAY;
  endzoneflag = -1;
  measurement = 0;
  postlog({{EVK_SNAP, 4, 0, 768}, {EVK_SNAPTAKEN, 0x000, 0, 763}, {EVK_HANDOFF, 0x002, 0, 760},
           {EVK_TOUCHDOWN, 0x002, 0, 800}});
}

Calls flowcalls(const std::string& prefix) {
  Calls out;
  for (const std::string& s : FLOWSEAM_takecalls())
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

class Flow : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    matchteams[0].score = matchteams[1].score = 0;
    matchteams[0].timeouts = matchteams[1].timeouts = 3;
    quarterlength = 300;
    clockseconds = 300;
    for (int slot = 0; slot < 11; slot++) P(0, slot)->flags |= PL_OFFENSE;
    FLOWSEAM_takecalls();
  }
  void TearDown() override {
    matchteams[0].score = matchteams[1].score = 0;
    matchteams[0].timeouts = matchteams[1].timeouts = 0;
    BallTest::TearDown();
  }
};

// ---- Rulings ---------------------------------------------------------------------------------

struct RulingCase {
  const char* name;
  // State at the whistle.
  int down;
  int scrimmage;   // y, whole units
  int line;        // line to gain
  std::uint32_t flags;
  int ezflag;
  int period = 1;
  int clock = 300;
  int score0 = 0, score1 = 0;
  std::vector<Ev> log;
  // The ruling.
  int points;
  int spotx, spoty;
  int nextdown;
  // After it was applied (or not, with a measurement).
  int measurement;
  int downafter;
  int scrimmageafter;
  int offenseafter;
  int periodafter = 1;
  int pending = 0;  // a catch still pending (its countdown)
};

TEST_F(Flow, RulingsFromThePlayLog) {
  const int qb = 0x000, rb = 0x002, def = 0x105, ret = 0x109, kicker1 = 0x10A, kicker0 = 0x00A;
  const RulingCase cases[] = {
      // Scrimmage downs and the measurement.
      {"3 units short on third down is measured", 3, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, rb, 0, -5}, {EVK_TACKLE, def, 3, 157}},
       0, 3, 157, 4, 1, 3, 0, 0},
      {"10 short gives fourth down", 3, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, rb, 0, -5}, {EVK_TACKLE, def, 3, 150}},
       0, 3, 150, 4, 0, 4, 150, 0},
      {"a gain past the line is a first down", 2, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, rb, 0, -5}, {EVK_TACKLE, def, 20, 260}},
       0, 20, 260, 1, 0, 1, 260, 0},
      {"fourth down short turns the ball over", 4, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, rb, 0, -5}, {EVK_TACKLE, def, 0, 100}},
       0, 0, 100, 1, 0, 1, -100, 1},
      // Field goals.
      {"a missed field goal from the 5 comes back to 480 at most", 4, 720, 800, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 720}, {EVK_PLACEKICK, kicker0, 0, 700}, {EVK_KICKNOGOOD, -1, 0, 960}},
       0, 0, 480, 4, 0, 1, -480, 1},
      {"a missed field goal from the 25 goes 7 yards back", 4, 400, 560, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 400}, {EVK_PLACEKICK, kicker0, 0, 380}, {EVK_KICKNOGOOD, -1, 0, 960}},
       0, 0, 288, 4, 0, 1, -288, 1},
      {"a good field goal scores 3 and sets up a kick-off", 4, 600, 700, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 600}, {EVK_PLACEKICK, kicker0, 0, 580}, {EVK_KICKGOOD, -1, 0, 960}},
       3, 0, 600, 1, 0, -1, 320, 1},  // the kick on the kickers' 30, seen from the receivers
      // End zones.
      {"a kick downed in the own end zone is a touchback at -480 after the flip", 4, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_PUNTKICKED, kicker0, 0, -200}, {EVK_PUNTDEAD, -1, 30, -900}},
       0, 0, 480, 1, 0, 1, -480, 1},
      {"a run tackled in the own end zone is a safety", 1, -780, -620, 0, -1, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, -780}, {EVK_HANDOFF, rb, 0, -790}, {EVK_TACKLE, def, 0, -810}},
       -2, 0, -802, 2, 0, -1, 480, 1},
      // Touchdowns and the end of the game.
      {"a run into the end zone scores 6 and sets up the try", 1, 700, 800, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 700}, {EVK_HANDOFF, rb, 0, 690}, {EVK_TOUCHDOWN, rb, 12, 810}},
       6, 0, 768, 0, 0, 0, 768, 0},
      {"a last-play touchdown that takes the lead ends the game", 1, 700, 800, 0, 0, 4, 0, 10, 14,
       {{EVK_SNAP, 4, 0, 700}, {EVK_HANDOFF, rb, 0, 690}, {EVK_TOUCHDOWN, rb, 12, 810}},
       6, 0, 768, 0, 0, 0, 768, 0, 6},
      {"a last-play touchdown that leaves it behind lets the try be played", 1, 700, 800, 0, 0, 4, 0, 7, 14,
       {{EVK_SNAP, 4, 0, 700}, {EVK_HANDOFF, rb, 0, 690}, {EVK_TOUCHDOWN, rb, 12, 810}},
       6, 0, 768, 0, 0, 0, 768, 0, 4},
      {"a two-point try", 0, 768, 800, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 768}, {EVK_HANDOFF, rb, 0, 760}, {EVK_TACKLE, def, 0, 805}},
       2, 0, 800, 0, 0, -1, 320, 1},
      // Passes.
      {"an out-of-bounds pass with a pending catch leaves the spot", 2, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_PASS, qb, 0, -80}, {EVK_OUTOFBOUNDS, 0x008, 401, 120, 37, 0},
        {EVK_INCOMPLETE, -1, 401, 120}},
       0, 0, 0, 3, 0, 3, 0, 0, 1, 5},
      {"a carrier out of bounds facing forward gains 16 units", 1, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_CAUGHT, 0x008, 100, 80}, {EVK_OUTOFBOUNDS, 0x008, 400, 100, 37, 0}},
       0, 400, 116, 2, 0, 2, 116, 0},
      {"a fumble cannot be advanced by the offense", 1, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, rb, 0, -5}, {EVK_FUMBLE, rb, 0, 40, 0}, {EVK_RECOVERED, 0x003, 8, 90}},
       0, 8, 40, 2, 0, 2, 40, 0},
      {"no snap: nothing happened", 2, 0, 160, 0, 0, 1, 300, 0, 0, {}, 0, 0, 0, 2, 0, 2, 0, 0},
      // Punts: fielded, downed, out of bounds, touchback.
      {"punt fielded and returned", 4, 0, 160, PF_POSSCHANGED, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_PUNTKICKED, kicker0, 0, -200}, {EVK_PUNTFIELDED, ret, 4, -500},
        {EVK_TACKLE, def, 4, -300}},
       0, 4, -300, 1, 0, 1, -300, 0},
      {"punt downed", 4, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_PUNTKICKED, kicker0, 0, -200}, {EVK_PUNTDEAD, -1, 30, -450}},
       0, 30, -450, 1, 0, 1, 450, 1},
      {"punt out of bounds", 4, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_PUNTKICKED, kicker0, 0, -200}, {EVK_OUTOFBOUNDS, -1, 400, -500}},
       0, 0, -500, 1, 0, 1, 500, 1},
      {"punt touchback", 4, 0, 160, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_PUNTKICKED, kicker0, 0, -200}, {EVK_PUNTDEAD, -1, 0, -900}},
       0, 0, 480, 1, 0, 1, -480, 1},
      // Kick-offs: fielded, downed, out of bounds, touchback, the kickers recover.
      {"kick-off fielded and returned", -1, -480, -320, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, -480}, {EVK_KICKOFFKICKED, kicker1, 0, 480}, {EVK_KICKOFFFIELDED, ret - 0x100, 0, -700},
        {EVK_TACKLE, def, 9, -420}},
       0, 9, -420, 1, 0, 1, -420, 0},
      {"kick-off downed", -1, -480, -320, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, -480}, {EVK_KICKOFFKICKED, kicker1, 0, 480}, {EVK_KICKOFFDEAD, -1, 50, -600}},
       0, 0, -600, 1, 0, 1, -600, 0},
      {"kick-off out of bounds", -1, -480, -320, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, -480}, {EVK_KICKOFFKICKED, kicker1, 0, 480}, {EVK_KICKOFFDEAD, -1, 400, -200},
        {EVK_OUTOFBOUNDS, -1, 400, -200}},
       0, 0, -200, 1, 0, 1, -200, 0},
      {"kick-off touchback", -1, -480, -320, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, -480}, {EVK_KICKOFFKICKED, kicker1, 0, 480}, {EVK_KICKOFFDEAD, -1, 0, -900}},
       0, 0, -480, 1, 0, 1, -480, 0},
      {"kick-off recovered by the kickers", -1, -480, -320, 0, 0, 1, 300, 0, 0,
       {{EVK_SNAP, 4, 0, -480}, {EVK_KICKOFFKICKED, kicker1, 0, 480}, {EVK_KICKOFFFIELDED, 0x106, 10, -300}},
       0, -10, 300, 1, 0, 1, 300, 0},
  };
  for (const RulingCase& c : cases) {
    SCOPED_TRACE(c.name);
    FLOW_reset();
    offenseteam = 0;
    defenseteam = 1;
    down = static_cast<std::int16_t>(c.down);
    scrimmagex = 0;
    scrimmagey = UNITS(c.scrimmage);
    linetogain = UNITS(c.line);
    playflags = c.flags;
    endzoneflag = static_cast<std::int16_t>(c.ezflag);
    period = static_cast<std::uint16_t>(c.period);
    clockseconds = static_cast<std::uint16_t>(c.clock);
    matchteams[0].score = static_cast<std::uint16_t>(c.score0);
    matchteams[1].score = static_cast<std::uint16_t>(c.score1);
    securityticks = static_cast<std::int16_t>(c.pending);
    postlog(c.log);
    FLOW_ruleplay();
    EXPECT_EQ(ruling.points, c.points);
    EXPECT_EQ(ruling.spotx, UNITS(c.spotx));
    EXPECT_NEAR(ruling.spoty, UNITS(c.spoty), 16) << "the sine table peaks at 65535";
    EXPECT_EQ(ruling.nextdown, c.nextdown);
    EXPECT_EQ(measurement, c.measurement);
    EXPECT_EQ(down, c.downafter);
    EXPECT_NEAR(scrimmagey, UNITS(c.scrimmageafter), 16);
    EXPECT_EQ(offenseteam, c.offenseafter);
    EXPECT_EQ(period, c.periodafter);
    if (c.points == 6 && c.periodafter == 1) {
      EXPECT_EQ(linetogain, UNITS(800)) << "a try goes for the goal line";
    }
    if (c.points == -2) {
      EXPECT_EQ(matchteams[1].score, 2) << "the safety counts for the defense";
      EXPECT_TRUE(playflags & PF_SAFETYKICK);
    }
    if (c.downafter == 1 && c.measurement == 0 && c.down >= 1) {
      EXPECT_EQ(linetogain, std::min(scrimmagey + UNITS(160), UNITS(800)));
    }
  }
}

TEST_F(Flow, AMeasurementWaitsAndSignalsShort) {
  down = 3;
  linetogain = UNITS(160);
  postlog({{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, 2, 0, -5}, {EVK_TACKLE, 0x105, 3, 157}});
  FLOW_ruleplay();
  EXPECT_EQ(measurement, 1);
  EXPECT_EQ(pendingsignal, 31);
  EXPECT_EQ(signalprio, 5);
  EXPECT_EQ(down, 3) << "not applied until the measurement ends";
  EXPECT_EQ(scrimmagey, 0);
  // In practice, on the goal line and with a pending penalty no measurement.
  for (int which = 0; which < 3; which++) {
    FLOW_reset();
    down = 3;
    linetogain = which == 1 ? UNITS(800) : UNITS(160);
    FE_gamemode = which == 0 ? FEMODE_PRACTICE : FEMODE_PLAIN;
    penalty.pending = which == 2 ? 1 : 0;
    postlog({{EVK_SNAP, 4, 0, 0}, {EVK_TACKLE, 0x105, 3, which == 1 ? 797 : 157}});
    FLOW_ruleplay();
    EXPECT_EQ(measurement, 0) << which;
  }
  FE_gamemode = FEMODE_PLAIN;
  penalty.pending = 0;
}

TEST_F(Flow, PracticeTouchdownsScoreNothing) {
  FE_gamemode = FEMODE_PRACTICE;
  down = 1;
  scrimmagey = UNITS(700);
  linetogain = UNITS(800);
  postlog({{EVK_SNAP, 4, 0, 700}, {EVK_TOUCHDOWN, 2, 0, 820}});
  FLOW_ruleplay();
  EXPECT_EQ(ruling.points, 0);
  EXPECT_TRUE(playflags & (1u << 24));
  EXPECT_EQ(matchteams[0].score, 0);
  FE_gamemode = FEMODE_PLAIN;
}

// Whether the game is in practice is the game mode alone: an ordinary
// practice (sub-mode 0) is ruled as practice, and a game with a practice
// sub-mode left over from an earlier practice is ruled as a game.
TEST_F(Flow, PracticeIsTheGameModeNotThePracticeSubMode) {
  struct Case {
    const char* what;
    std::uint16_t gamemode;
    std::uint16_t submode;
    bool practice;
  };
  const Case cases[] = {
      {"ordinary practice", FEMODE_PRACTICE, 0, true},
      {"creating a play", FEMODE_PRACTICE, 1, true},
      {"practising a created play", FEMODE_PRACTICE, 2, true},
      {"a game with a stale sub-mode", FEMODE_EXHIBITION, 1, false},
      {"a game", FEMODE_EXHIBITION, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FLOW_reset();
    PEN_resetall();
    matchteams[0].score = matchteams[1].score = 0;
    FE_gamemode = c.gamemode;
    practicemode = c.submode;
    // A flag thrown in practice leaves nothing pending for the flow.
    PEN_setlevel(6, 8);
    SYS_scriptrandrange({});
    ASSERT_EQ(PEN_throwflag(6, P(0, 3), UNITS(10), UNITS(12)), 1);
    EXPECT_EQ(PEN_pending(), c.practice ? 0 : 1);
    PEN_resetall();
    // A touchdown in practice ends the play and scores nothing.
    down = 1;
    scrimmagey = UNITS(700);
    linetogain = UNITS(800);
    postlog({{EVK_SNAP, 4, 0, 700}, {EVK_TOUCHDOWN, 2, 0, 820}});
    FLOW_ruleplay();
    EXPECT_EQ(ruling.points, c.practice ? 0 : 6);
    EXPECT_EQ(matchteams[0].score, c.practice ? 0 : 6);
  }
  FE_gamemode = FEMODE_PLAIN;
  practicemode = 0;
  matchteams[0].score = matchteams[1].score = 0;
}

// ---- Live-ball checks ------------------------------------------------------------------------

TEST_F(Flow, TheSidelineMeasuresTheCarriersReach) {
  struct Case {
    int x, radius;
    bool out;
  };
  for (const Case& c : {Case{395, 10, true}, Case{395, 4, false}, Case{-399, 0, false}, Case{-398, 5, true}}) {
    SCOPED_TRACE(c.x * 100 + c.radius);
    EVT_clear();
    playover = whistle = 0;
    playflags = PF_LIVE;
    FieldPlayer* p = P(0, 2);
    putplayer(p, c.x, 100);
    CollisionShape* shape = COLL_shape(p->model);
    ASSERT_NE(shape, nullptr);
    shape->flags |= SHAPE_BOX1;
    shape->box1.xoff = 0;
    shape->box1.radius = static_cast<std::uint16_t>(c.radius);
    p->model->flags &= ~DF_BUSY;
    ballcarrier = p;
    putball(c.x, 100, 0);
    scrimmagey = UNITS(200);
    FLOW_liveballcheck();
    EXPECT_EQ(playover != 0, c.out);
    if (c.out) {
      ASSERT_GE(EVT_count(), 1);
      EXPECT_EQ(EVT_get(0)->kind, EVK_OUTOFBOUNDS);
      EXPECT_EQ(EVT_get(0)->player, PLYR_ref(p));
      EXPECT_EQ(whistle, 30);
    }
  }
  ballcarrier = nullptr;
}

TEST_F(Flow, AnOutOfBoundsCatchStillPendingIsIncomplete) {
  FieldPlayer* p = P(0, 8);
  putplayer(p, 402, 100);
  ballcarrier = p;
  putball(402, 100, 0);
  securityticks = 5;
  gainstate = BS_PASS;
  playflags = PF_LIVE | PF_PASTLINE;
  scrimmagey = 0;
  FLOW_liveballcheck();
  std::vector<int> k = kinds();
  ASSERT_FALSE(k.empty());
  EXPECT_EQ(k[0], EVK_INCOMPLETE);
  EXPECT_EQ(securityticks, 0);
  EXPECT_EQ(k.back(), EVK_CLOCKSTOPS);
  EXPECT_NE(std::find(k.begin(), k.end(), EVK_OUTOFBOUNDS), k.end());
  EXPECT_EQ(whistle, 40) << "the incompletion's whistle came first";
  ballcarrier = nullptr;
}

TEST_F(Flow, AKickOffOutOfBoundsDrawsKind18OutsideTheKickersEndZone) {
  PEN_setlevel(18, PEN_MAXLEVEL);
  playai.kicker = P(0, 10);  // the kick behaviours name him
  for (int y : {-300, -850}) {
    SCOPED_TRACE(y);
    EVT_clear();
    PEN_reset();
    playover = whistle = 0;
    playflags = PF_LIVE;
    ballcarrier = nullptr;
    ballstate = BS_KICKOFF;
    putball(405, y, 5);
    scrimmagey = UNITS(500);
    FLOW_liveballcheck();
    const std::vector<int> k = kinds();
    ASSERT_GE(k.size(), 2u);
    EXPECT_EQ(k[0], EVK_KICKOFFDEAD);
    EXPECT_EQ(endzoneflag, 60);
    const bool flag = PEN_pending() && PEN_current().kind == 18;
    EXPECT_EQ(flag, y >= -800);
  }
}

TEST_F(Flow, ACarrierInTheFarEndZoneScores) {
  FieldPlayer* p = P(0, 2);
  putplayer(p, 0, 810);
  ballcarrier = p;
  putball(0, 810, 0);
  scrimmagey = UNITS(700);
  playflags = PF_LIVE | PF_PASTLINE;
  securityticks = 3;
  FLOW_liveballcheck();
  EXPECT_EQ(playover, 0) << "a catch still pending only marks the end zone";
  EXPECT_TRUE(playflags & PF_ENDZONECATCH);
  securityticks = 0;
  FLOW_spotevent(P(1, 3));
  ASSERT_EQ(EVT_count(), 2);
  EXPECT_EQ(EVT_get(0)->kind, EVK_TOUCHDOWN);
  EXPECT_EQ(EVT_get(0)->y, 800);
  playflags = PF_LIVE | PF_PASTLINE;
  EVT_clear();
  FLOW_liveballcheck();
  EXPECT_EQ(kinds(), (std::vector<int>{EVK_TOUCHDOWN, EVK_CLOCKSTOPS}));
  EXPECT_EQ(whistle, 40);
  ballcarrier = nullptr;
}

// A punt is set up with the receivers on offense: the punter, deep in his
// own end zone, stands beyond their goal line with the ball. That is no
// score for anyone; the play goes on.
TEST_F(Flow, APunterInHisOwnEndZoneDoesNotScore) {
  FieldPlayer* punter = P(1, 0);
  putplayer(punter, 0, 817);
  ballcarrier = punter;
  putball(0, 817, 0);
  scrimmagey = UNITS(623);
  playflags = PF_LIVE | PF_PASTLINE | PF_KICKING;
  playover = whistle = 0;
  EVT_clear();
  FLOW_liveballcheck();
  EXPECT_TRUE(kinds().empty());
  EXPECT_EQ(playover, 0);
  EXPECT_EQ(whistle, 0);
  ballcarrier = nullptr;
}

// ---- Whistles ----------------------------------------------------------------------------------

TEST_F(Flow, TheFirstWhistleOfAPlayWins) {
  ballstate = BS_PASS;
  FLOW_balldead(40, 210);
  FLOW_balldead(10, 99);
  EXPECT_EQ(playover, 210);
  EXPECT_EQ(whistle, 40);
  EXPECT_EQ(ballstate, BS_DEAD);
  // A stop of the play always takes over.
  FLOW_stopplay(20, 211);
  EXPECT_EQ(playover, 211);
  EXPECT_EQ(whistle, 20);
  // The placed ball stays placed.
  playover = 0;
  ballstate = BS_PLACED;
  FLOW_balldead(40, 210);
  EXPECT_EQ(ballstate, BS_PLACED);
}

// Every whistle puts the huddle spot at the dead ball (the carrier, else
// the ball), inside the limit that keeps both huddles within the end lines:
// left at the field's centre it sent the players toward midfield after
// every play, and near a goal line they were not back by the snap.
TEST_F(Flow, TheHuddlesFormAboutTheDeadBall) {
  struct Case {
    bool carrier;
    std::int32_t x, y;
    std::int32_t huddley;
  };
  const Case cases[] = {
      {true, 40, -300, -300}, {false, -20, 100, 100}, {true, 12, -798, -744}, {false, 0, 790, 744}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    playover = whistle = 0;
    huddlex = huddley = 0;
    scrimmagex = 0;
    scrimmagey = UNITS(-500);
    putball(c.x, c.y, 0);
    FieldPlayer* p = PLYR_get(0, 3);
    if (c.carrier) {
      putball(0, 0, 0);
      putplayer(p, c.x, c.y);
      ballcarrier = p;
    }
    FLOW_stopplay(40, 210);
    EXPECT_EQ(huddlex, UNITS(c.x));
    EXPECT_EQ(huddley, UNITS(c.huddley));
    ballcarrier = nullptr;
  }
}

// The whistle takes the pre-snap pointer away; a pointer of another mode
// (a menu's) is left as it is.
TEST_F(Flow, TheWhistleLeavesThePreSnapPointerOnly) {
  struct Case {
    int mode;
    int after;
  };
  PTR_init();
  for (const Case& c : {Case{PTRM_PRESNAP, -1}, Case{4, 4}}) {
    SCOPED_TRACE(c.mode);
    PTR_popall();
    PTR_pushmode(0, c.mode);
    ASSERT_EQ(PTR_mode(), c.mode);
    playover = whistle = 0;
    FLOW_endplay(40, 210);
    EXPECT_EQ(PTR_mode(), c.after);
    PTR_popall();
  }
  PTR_shutdown();
}

TEST_F(Flow, AWhistleDuringPlayCallingClosesItAndWaits) {
  struct Case {
    bool stop;
    int extra;
  };
  for (const Case& c : {Case{false, 30}, Case{true, 50}}) {
    SCOPED_TRACE(c.stop);
    netfake::pretendgame(NETP_HOST);
    netfake::takesends();
    playover = whistle = 0;
    pcallstate = 3;
    if (c.stop)
      FLOW_stopplay(40, 210);
    else
      FLOW_endplay(40, 210);
    EXPECT_EQ(whistle, 40 + c.extra);
    EXPECT_EQ(pcallstate, 5);
    // The field texts the host closes go to the client too (52-55).
    std::vector<netfake::Sent> sent;
    for (netfake::Sent& s : netfake::takesends())
      if (s.bytes.empty() || s.bytes[0] < 52 || s.bytes[0] > 55) sent.push_back(s);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (Bytes{39, 255}));
    netfake::endgame();
  }
  // The ruling pass waits while the play calling is open, also when the
  // countdown lands exactly on 0.
  whistle = 1;
  pcallstate = 5;
  frameticks = 1;
  FLOW_whistlestep();
  EXPECT_NE(whistle, 0);
  EXPECT_FALSE(playflags & PF_RULED);
  for (int i = 0; i < 40000; i++) FLOW_whistlestep();
  EXPECT_EQ(whistle, -1) << "the countdown does not wrap while it waits";
  pcallstate = 0;
  FLOW_whistlestep();
  EXPECT_EQ(whistle, 0);
  EXPECT_TRUE(playflags & PF_RULED);
}

TEST_F(Flow, TheWhistleCountsDownRulesAndApplies) {
  soundrec::RecordingSound sound;
  down = 1;
  linetogain = UNITS(160);
  playflags = PF_LIVE | PF_GAMECLOCK;
  postlog({{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, 2, 0, -5}, {EVK_TACKLE, 0x105, 10, 60}});
  FLOW_balldead(40, 210);
  frameticks = 3;
  SYS_seedrandom(777);
  const int pan = static_cast<int>(SYS_randrange(32768)) - 16384;
  SYS_seedrandom(777);
  int frames = 0;
  while (whistle != 0 && frames < 100) {
    FLOW_tick();
    frames++;
  }
  EXPECT_EQ(frames, 14) << "40 ticks at 3 a frame";
  EXPECT_TRUE(playflags & PF_RULED);
  EXPECT_FALSE(playflags & PF_LIVE);
  EXPECT_EQ(down, 2);
  EXPECT_EQ(scrimmagex, UNITS(10));
  EXPECT_EQ(scrimmagey, UNITS(60));
  EXPECT_EQ(linetogain, UNITS(160));
  EXPECT_EQ(EVT_count(), 0) << "the applied ruling clears the log";
  const std::vector<soundrec::SoundCall> effects = sound.of("AUD_playeffectat");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].text(), "AUD_playeffectat 27 90 " + std::to_string(pan) + " -200");
  // The ball is not ready while the official still carries it.
  ballstate = BS_DEAD;
  ballobject->x = scrimmagex;
  ballobject->y = scrimmagey;
  EXPECT_EQ(FLOW_readyforsnap(), 0);
  ballstate = BS_PLACED;
  EXPECT_EQ(FLOW_readyforsnap(), 1);
  measurement = 1;
  EXPECT_EQ(FLOW_readyforsnap(), 0);
  measurement = 0;
  ballobject->y += 1;
  EXPECT_EQ(FLOW_readyforsnap(), 0);
}

TEST_F(Flow, TheLongWhistleMarksThePeriodsEnd) {
  soundrec::RecordingSound sound;
  periodendsignalled = 1;
  FLOW_stopplay(1, 210);
  FLOW_whistlestep();
  const std::vector<soundrec::SoundCall> effects = sound.of("AUD_playeffectat");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].text().rfind("AUD_playeffectat 32 127 ", 0), 0u);
}

// Time runs out with the teams about to walk to the line: the period's end
// waits in the field message queue (the whistle runs it), the walk to the
// line is called off, and the next period's spot is where the official
// sets the ball down, not the last play's.
TEST_F(Flow, ThePeriodsEndWaitsInTheFieldQueueAndCallsOffTheWalkToTheLine) {
  period = 1;
  clockseconds = 0;
  down = 2;
  playflags = 0;
  playover = 0;
  periodbannerdelay = 4;
  scrimmagex = UNITS(8);
  scrimmagey = markery = UNITS(-300);
  markerx = UNITS(8);
  FLOW_clockstep();
  EXPECT_EQ(periodbannerdelay, 0) << "the teams stay in the dead-ball pause";
  EXPECT_EQ(playover, 210);
  EXPECT_EQ(periodendsignalled, 1);
  ASSERT_EQ(FTXT_queuecount(), 1);
  EXPECT_EQ(FTXT_queuedmessage(0)->routine, FieldRoutine::EndOfPeriod);
  EXPECT_EQ(FTXT_queuedmessage(0)->a, 1);
  EXPECT_TRUE(FTXT_queuepending());
  EXPECT_EQ(period, 1) << "nothing moves on before the message runs";
  // What the message's routine does to the match.
  FLOW_endperiod();
  EXPECT_EQ(period, 2);
  EXPECT_EQ(scrimmagey, UNITS(-300)) << "the offense keeps its spot at the change of ends";
  EXPECT_EQ(markerx, scrimmagex);
  EXPECT_EQ(markery, scrimmagey);
  periodbannerdelay = 0;
}

TEST_F(Flow, SignalPriorities) {
  EXPECT_EQ(FLOW_requestsignal(30, 2), 1);
  EXPECT_EQ(FLOW_requestsignal(33, 13), 0) << "13 never replaces 2";
  EXPECT_EQ(pendingsignal, 30);
  EXPECT_EQ(FLOW_requestsignal(31, 5), 1);
  EXPECT_EQ(FLOW_requestsignal(29, 11), 1) << "11 replaces any other";
  EXPECT_EQ(FLOW_requestsignal(30, 2), 0);
  EXPECT_EQ(FLOW_requestsignal(7, 99), 0) << "a priority not in the list comes last";
  EXPECT_EQ(FLOW_requestsignal(0, 0), 1);
  EXPECT_EQ(pendingsignal, 0);
  EXPECT_EQ(FLOW_requestsignal(7, 99), 1);
  EXPECT_EQ(flowcalls("ANIM_loadsignal"), (Calls{"ANIM_loadsignal 30", "ANIM_loadsignal 31", "ANIM_loadsignal 29",
                                                 "ANIM_loadsignal 7"}));
}

// ---- Clocks ------------------------------------------------------------------------------------

TEST_F(Flow, StopLevelsAreNeverLowered) {
  FLOW_stopgameclock(3);
  FLOW_stopgameclock(2);
  EXPECT_EQ(stoplevel, 3);
  down = 1;
  FLOW_startgameclock();
  EXPECT_EQ(stoplevel, 0);
  EXPECT_TRUE(playflags & PF_GAMECLOCK);
  // A try never starts the game clock.
  playflags = 0;
  down = 0;
  FLOW_startgameclock();
  EXPECT_FALSE(playflags & PF_GAMECLOCK);
  EXPECT_EQ((std::vector<int>{EVT_get(0)->kind, EVT_get(1)->kind, EVT_get(2)->kind}),
            (std::vector<int>{EVK_CLOCKSTOPS, EVK_CLOCKSTOPS, EVK_CLOCKSTARTS}));
}

TEST_F(Flow, TheGameClockCountsGameSeconds) {
  clockseconds = 10;
  clocktick = 50;
  playflags = PF_GAMECLOCK | PF_LIVE;
  frameticks = 10;
  for (int i = 0; i < 51; i++) FLOW_clockstep();  // 510 ticks: 10 seconds and then 0
  EXPECT_EQ(clockseconds, 0);
  EXPECT_FALSE(playflags & PF_GAMECLOCK);
  EXPECT_EQ(stoplevel, 3);
  EXPECT_EQ(possessiontime[0], 10);
}

// In practice the applied ruling takes the practice spot once a reset has
// stored one; a free spot (a practice just started) takes the ruling's spot,
// as in a game. (A scrimmage practice goes on from there; the line to gain
// of a first down shows the spot the ruling took.)
TEST_F(Flow, InPracticeTheRulingTakesTheStoredPracticeSpot) {
  struct Case {
    const char* what;
    std::int32_t storedx, storedy;
    std::int32_t gain;
  };
  const Case cases[] = {
      {"a stored spot", UNITS(12), -UNITS(300), -UNITS(140)},
      {"a free spot", PRACTICE_SPOTFREE, PRACTICE_SPOTFREE, UNITS(310)},
  };
  FE_gamemode = FEMODE_PRACTICE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    down = 1;
    scrimmagex = scrimmagey = 0;
    linetogain = 0;
    ruling = PlayRuling{};
    ruling.nextdown = 1;
    ruling.flags = RF_FIRSTDOWN;
    ruling.spotx = UNITS(20);
    ruling.spoty = UNITS(150);
    practicex = c.storedx;
    practicey = c.storedy;
    FLOW_applyruling();
    EXPECT_EQ(linetogain, c.gain);
  }
  FE_gamemode = FEMODE_PLAIN;
  practicex = practicey = 0;
  ruling = PlayRuling{};
}

TEST_F(Flow, PracticeClocksNeverMove) {
  PEN_setlevel(10, PEN_MAXLEVEL);  // delay of game called whenever checked
  down = 2;
  FE_gamemode = FEMODE_PRACTICE;
  clockseconds = 100;
  playflags = PF_GAMECLOCK | PF_PLAYCLOCK | PF_LIVE;
  playclock = 3;
  frameticks = 15;
  for (int i = 0; i < 200; i++) {
    FLOW_clockstep();
    ASSERT_GE(playclock, 1);
    ASSERT_LE(playclock, 25);
  }
  EXPECT_EQ(clockseconds, 100);
  EXPECT_TRUE(playflags & PF_PLAYCLOCK) << "the play clock loops from 25";
  EXPECT_EQ(penalty.pending, 0) << "no delay of game in practice";
  FE_gamemode = FEMODE_PLAIN;
  // Outside practice the play clock at 0 stops both clocks and checks the delay.
  playclock = 1;
  playclocktick = 0;
  frameticks = 1;
  FLOW_clockstep();
  EXPECT_EQ(playclock, 0);
  EXPECT_FALSE(playflags & (PF_PLAYCLOCK | PF_GAMECLOCK));
  EXPECT_EQ(PEN_pending(), 1) << "delay of game";
  EXPECT_EQ(PEN_current().kind, 10);
}

TEST_F(Flow, OneTwoMinuteWarningAHalf) {
  period = 2;
  clockseconds = 122;
  clocktick = 50;
  playflags = PF_GAMECLOCK | PF_LIVE;
  frameticks = 10;
  int warnings = 0;
  auto count = [&] {
    for (int i = 0; i < FTXT_queuecount(); i++)
      if (FTXT_queuedmessage(i)->routine == FieldRoutine::TwoMinuteWarning) warnings++;
    FTXT_resetqueue();
  };
  for (int i = 0; i < 30; i++) FLOW_clockstep();  // 300 ticks: the play crosses 2:00
  count();
  EXPECT_LT(clockseconds, 120);
  EXPECT_EQ(warnings, 0) << "not while the play is live";
  playflags &= ~PF_LIVE;
  FLOW_clockstep();
  count();
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(playover, 210);
  // The next plays of the half give no second warning.
  for (int play = 0; play < 3; play++) {
    playover = whistle = 0;
    playflags = PF_GAMECLOCK | PF_LIVE;
    for (int i = 0; i < 10; i++) FLOW_clockstep();
    playflags &= ~PF_LIVE;
    FLOW_clockstep();
  }
  count();
  EXPECT_EQ(warnings, 1);
}

TEST_F(Flow, ATryAtZeroIsPlayedBeforeThePeriodEnds) {
  clockseconds = 0;
  down = 0;
  FLOW_clockstep();
  EXPECT_EQ(periodendsignalled, 0);
  down = 1;
  FLOW_clockstep();
  EXPECT_EQ(periodendsignalled, 1);
  EXPECT_EQ(playover, 210);
  // An accepted penalty keeps periods 2, 4 and 5 alive, not 1.
  for (int p : {1, 2}) {
    periodendsignalled = 0;
    playover = 0;
    period = static_cast<std::uint16_t>(p);
    playflags = PF_PERIODKEPT;
    FLOW_clockstep();
    EXPECT_EQ(periodendsignalled, p == 1 ? 1 : 0) << p;
  }
}

TEST_F(Flow, OvertimeRulesByMode) {
  struct Case {
    const char* name;
    int from;
    int s0, s1;
    std::uint16_t mode;  // the front end's game mode
    int week;            // the season's week
    int next;
    int timeouts;
  };
  // The kind of game is the front end's mode and the season's week, as the
  // front end leaves them for the match.
  const Case cases[] = {
      {"fourth period level goes to overtime", 4, 7, 7, FEMODE_EXHIBITION, 0, 5, 2},
      {"fourth period with a winner ends", 4, 7, 3, FEMODE_EXHIBITION, 0, 6, 3},
      {"the demo never goes to overtime", 4, 7, 7, FEMODE_DEMO, 0, 6, 3},
      {"postseason overtime gives 3 timeouts", 4, 3, 3, FEMODE_SEASON, 18, 5, 3},
      {"regular season overtime gives 2", 4, 3, 3, FEMODE_SEASON, 16, 5, 2},
      {"regular season: one overtime period", 5, 3, 3, FEMODE_SEASON, 10, 6, 3},
      {"exhibition: one overtime period", 5, 3, 3, FEMODE_EXHIBITION, 0, 6, 3},
      {"postseason overtime continues", 5, 3, 3, FEMODE_SEASON, 18, 5, 3},
      {"a tournament's overtime continues", 5, 3, 3, FEMODE_TOURNAMENT, 18, 5, 3},
      {"first to second period", 1, 0, 0, FEMODE_EXHIBITION, 0, 2, 3},
      {"to the second half", 2, 0, 0, FEMODE_EXHIBITION, 0, 3, 3},
  };
  const std::uint16_t savedmode = FE_gamemode;
  const std::uint8_t savedweek = seasonrec.week;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    period = static_cast<std::uint16_t>(c.from);
    matchteams[0].score = static_cast<std::uint16_t>(c.s0);
    matchteams[1].score = static_cast<std::uint16_t>(c.s1);
    matchteams[0].timeouts = matchteams[1].timeouts = 3;
    FE_gamemode = c.mode;
    seasonrec.week = static_cast<std::uint8_t>(c.week);
    offenseteam = 1;
    defenseteam = 0;
    FLOW_endperiod();
    EXPECT_EQ(period, c.next);
    EXPECT_EQ(matchteams[0].timeouts, c.timeouts);
    if (c.next == 5 && c.from == 4) {
      EXPECT_EQ(down, -1);
      EXPECT_EQ(offenseteam, 0) << "team 0 receives the overtime kick-off";
    }
    if (c.next != 6) {
      EXPECT_EQ(clockseconds, quarterlength);
    }
  }
  FE_gamemode = savedmode;
  seasonrec.week = savedweek;
  // Game over stays over.
  period = 6;
  FLOW_endperiod();
  EXPECT_EQ(period, 7);  // 6 is past the last period; only 7 never moves
  FLOW_endperiod();
  EXPECT_EQ(period, 7);
}

// The flow's texts are field messages of their own, each with the ticks it
// stays once it runs: the play's three after a ruling, the timeout line,
// the two-minute warning, halftime, overtime's coin toss and the final
// whistle's scoring summary and game leaders.
TEST_F(Flow, TheFlowsTextsGoIntoTheFieldQueue) {
  struct Text {
    FieldRoutine routine;
    int done, a, b;
    bool operator==(const Text&) const = default;
  };
  const auto queued = [] {
    std::vector<Text> out;
    for (int i = 0; i < FTXT_queuecount(); i++) {
      const FieldTextMessage* m = FTXT_queuedmessage(i);
      out.push_back({m->routine, m->done, m->a, m->b});
    }
    FTXT_resetqueue();
    return out;
  };
  using R = FieldRoutine;
  FTXT_resetqueue();
  // A run of three yards on first down.
  down = 1;
  linetogain = UNITS(160);
  postlog({{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, 2, 0, -5}, {EVK_TACKLE, 0x105, 3, 48}});
  FLOW_ruleplay();
  std::vector<Text> got = queued();
  got.resize(std::min<std::size_t>(got.size(), 3));
  EXPECT_EQ(got, (std::vector<Text>{{R::PlayResult, 45, 0, 0}, {R::Pause, 1, 0, 0}, {R::WaitForFlow, 175, 0, 0}}));
  // A touchdown run: the scoring replay around the runner (team 0, the
  // rushing touchdown's highlight 11) comes before the play's sentence, and
  // the scoring drive's board after it, holding the dead ball as long as
  // the board shows; the try after it is neither replayed nor summed up.
  for (int d : {1, 0}) {
    FLOW_reset();
    STAT_attach(0);
    STAT_resetdrives();
    flowtouchdownrun(static_cast<std::int16_t>(d));
    FLOW_ruleplay();
    got = queued();
    if (d == 1) {
      EXPECT_EQ(got, (std::vector<Text>{{R::ScoreReplay, 1, 0, 11},
                                        {R::PlayResult, 45, 0, 0},
                                        {R::Pause, 1, 0, 0},
                                        {R::WaitForFlow, 175, 0, 0},
                                        {R::ScoringSummary, SUMMARY_TIMERLIMIT / 2, 0, 0}}));
    } else {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.front(), (Text{R::PlayResult, 45, 0, 0})) << "a try";
      for (const Text& t : got) EXPECT_NE(t.routine, R::ScoringSummary) << "a try";
    }
  }
  // A timeout of team 0 with 1:40 left.
  FLOW_reset();
  clockseconds = 100;
  EXPECT_EQ(FLOW_calltimeout(0), 1);
  EXPECT_EQ(queued(), (std::vector<Text>{{R::TimeoutLine, 175, 0, 2}}));
  // The two-minute warning once the play is dead.
  FLOW_reset();
  period = 2;
  clockseconds = 120;
  warnclock = 125;
  playflags = 0;
  FLOW_clockstep();
  EXPECT_EQ(queued(), (std::vector<Text>{{R::TwoMinuteWarning, 175, 0, 0}}));
  // The ends of periods 2 and 4 (level, then not).
  struct End {
    int from, s0, s1;
    std::vector<Text> texts;
  } ends[] = {
      {2, 0, 0, {{R::Halftime, 175, 0, 0}}},
      {4, 7, 7, {{R::OvertimeToss, 175, 0, 0}}},
      {4, 7, 3, {{R::ScoringSummary, 15, 0, 0}, {R::GameLeaders, 1, 0, 0}}},
  };
  for (const End& e : ends) {
    FLOW_reset();
    period = static_cast<std::uint16_t>(e.from);
    matchteams[0].score = static_cast<std::uint16_t>(e.s0);
    matchteams[1].score = static_cast<std::uint16_t>(e.s1);
    FLOW_endperiod();
    EXPECT_EQ(queued(), e.texts) << e.from << " " << e.s0 << "-" << e.s1;
  }
  FLOWSEAM_takecalls();
}

TEST_F(Flow, TheSecondTimeoutIsRefused) {
  clockseconds = 100;
  EXPECT_EQ(FLOW_calltimeout(0), 1);
  EXPECT_EQ(matchteams[0].timeouts, 2);
  EXPECT_EQ(playover, 210);
  EXPECT_EQ(pendingsignal, 33);
  EXPECT_EQ(FLOW_cancalltimeout(0), 0);
  EXPECT_EQ(FLOW_calltimeout(1), 0) << "one timeout a dead-ball period";
  EXPECT_EQ(matchteams[1].timeouts, 3);
  playflags = 0;
  EXPECT_EQ(FLOW_cancalltimeout(1), 1);
  struct Case {
    std::uint32_t flags;
    int clock, down, left;
    int can;
  };
  for (const Case& c : {Case{PF_LIVE, 100, 1, 3, 0}, Case{PF_THIRDPERIOD, 100, 1, 3, 0}, Case{0, 0, 1, 3, 0},
                        Case{PF_PERIODKEPT, 0, 1, 3, 1}, Case{0, 0, 0, 3, 1}, Case{0, 100, 1, 0, 0}}) {
    playflags = c.flags;
    clockseconds = static_cast<std::uint16_t>(c.clock);
    down = static_cast<std::int16_t>(c.down);
    matchteams[1].timeouts = static_cast<std::uint16_t>(c.left);
    EXPECT_EQ(FLOW_cancalltimeout(1), c.can) << c.flags << " " << c.clock << " " << c.down << " " << c.left;
  }
  EXPECT_EQ(FLOW_cancalltimeout(2), 0);
  EXPECT_EQ(FLOW_cancalltimeout(-1), 0);
}

// ---- Messages 59 and 71 ----------------------------------------------------------------------------

TEST_F(Flow, Message59RoundTrips) {
  // 59, line to gain 0x00A00000 (160), scrimmage y 0xFFF60000 (-10), little-endian.
  const Bytes m{59, 0x00, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xF6, 0xFF};
  linetogain = UNITS(160);
  scrimmagey = UNITS(-10);
  EXPECT_EQ(FLOW_spotmessage(), m);
  netfake::pretendgame(NETP_HOST);
  netfake::takesends();
  FLOW_netsendspot();
  std::vector<netfake::Sent> sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes, m);
  EXPECT_EQ(FLOW_netreceivespot(m), 0) << "the host drops it";
  netfake::endgame();
  linetogain = scrimmagey = 0;
  ASSERT_EQ(FLOW_netreceivespot(m), 1);
  EXPECT_EQ(linetogain, UNITS(160));
  EXPECT_EQ(scrimmagey, UNITS(-10));
  // Goal lines themselves are inside.
  ASSERT_EQ(FLOW_netreceivespot(Bytes{59, 0, 0, 0x20, 0x03, 0, 0, 0xE0, 0xFC}), 1);
  EXPECT_EQ(linetogain, UNITS(800));
  EXPECT_EQ(scrimmagey, UNITS(-800));
}

TEST_F(Flow, HostileMessagesChangeNothing) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case spots[] = {
      {"empty", {}},
      {"short", {59, 0, 0, 0xA0, 0, 0, 0, 0xF6}},
      {"long", {59, 0, 0, 0xA0, 0, 0, 0, 0xF6, 0xFF, 0}},
      {"wrong type", {58, 0, 0, 0xA0, 0, 0, 0, 0xF6, 0xFF}},
      {"line beyond the goal line", {59, 0x01, 0, 0x20, 0x03, 0, 0, 0, 0}},
      {"spot behind the end line", {59, 0, 0, 0, 0, 0, 0, 0xC0, 0xFC}},
      {"huge", {59, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0x80}},
  };
  linetogain = UNITS(33);
  scrimmagey = UNITS(44);
  for (const Case& c : spots) {
    diagnostics.clear();
    EXPECT_EQ(FLOW_netreceivespot(c.bytes), 0) << c.name;
    EXPECT_EQ(linetogain, UNITS(33)) << c.name;
    EXPECT_EQ(scrimmagey, UNITS(44)) << c.name;
    EXPECT_TRUE(said("FLOW_netreceivespot")) << c.name;
  }
  const Case periods[] = {
      {"empty", {}}, {"short", {71}}, {"long", {71, 1, 0}}, {"wrong type", {70, 1}}, {"code 5", {71, 5}}, {"code 255", {71, 255}},
  };
  for (const Case& c : periods) {
    diagnostics.clear();
    FLOWSEAM_takecalls();
    EXPECT_EQ(FLOW_netreceiveperiod(c.bytes), 0) << c.name;
    EXPECT_TRUE(FLOWSEAM_takecalls().empty()) << c.name;
    EXPECT_TRUE(said("FLOW_netreceiveperiod")) << c.name;
  }
}

TEST_F(Flow, Message71RoundTrips) {
  struct Case {
    int from, code;
  };
  netfake::pretendgame(NETP_HOST);
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}}) {
    netfake::takesends();
    period = static_cast<std::uint16_t>(c.from);
    matchteams[0].score = matchteams[1].score = 0;
    FLOW_endperiod();
    // The half's end also starts a drive (message 47): only 71 is looked at.
    std::vector<netfake::Sent> sent = netfake::takesends();
    std::erase_if(sent, [](const netfake::Sent& m) { return !m.bytes.empty() && m.bytes[0] == 47; });
    ASSERT_EQ(sent.size(), 1u) << c.from;
    EXPECT_EQ(sent[0].bytes, (Bytes{71, static_cast<std::uint8_t>(c.code)}));
  }
  EXPECT_EQ(FLOW_netreceiveperiod(Bytes{71, 1}), 0) << "the host drops it";
  netfake::endgame();
  FLOWSEAM_takecalls();
  // Each period's end counts down the injuries of a period: a slot out for
  // five periods is down to one after the four codes that end a period.
  matchteams[0].injuries[0] = InjurySlot{500, 0, 0x25};
  PROC_init(16);
  for (int code = 0; code <= 4; code++) {
    if (code == 4) {
      // Code 4: the host's overtime starts here too (its short intro).
      period = 5;
      down = 2;
      playflags = PF_GAMECLOCK;
    }
    ASSERT_EQ(FLOW_netreceiveperiod(Bytes{71, static_cast<std::uint8_t>(code)}), 1);
  }
  EXPECT_EQ(matchteams[0].injuries[0].state, 0x21);
  EXPECT_EQ(down, -1) << "the overtime's kick-off is set up";
  EXPECT_EQ(playflags, 0x10000u);
  EXPECT_NE(PROC_find(GAME_waitsettle), nullptr) << "and the coin toss waits for the players";
  PROC_shutdown();
}

TEST_F(Flow, TheRulingsBytesFollowTheirLayout) {
  const PlayRuling r{-2, UNITS(-3), UNITS(480), RF_TURNOVER | RF_FIRSTDOWN, 1};
  Bytes b(RULING_BYTES);
  ByteWriter w(b);
  FLOW_writeruling(w, r);
  ASSERT_TRUE(w.ok());
  const Bytes expected{0xFE, 0xFF, 0, 0, 0xFD, 0xFF, 0, 0, 0xE0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x0C, 0, 1, 0};
  EXPECT_EQ(b, expected);
  ByteReader rd(expected);
  const PlayRuling back = FLOW_readruling(rd);
  ASSERT_TRUE(rd.ok());
  EXPECT_EQ(back.points, r.points);
  EXPECT_EQ(back.spotx, r.spotx);
  EXPECT_EQ(back.spoty, r.spoty);
  EXPECT_EQ(back.flags, r.flags);
  EXPECT_EQ(back.nextdown, r.nextdown);
  ByteReader shortr(std::span<const std::uint8_t>(expected.data(), 21));
  FLOW_readruling(shortr);
  EXPECT_FALSE(shortr.ok());
}

}  // namespace

namespace {

TEST_F(Flow, AChangeOfPossessionSwapsSidesAndMirrors) {
  playflags = PF_HUMANOFFENSE | PF_LIVE;
  scrimmagey = UNITS(100);
  linetogain = UNITS(260);
  P(1, 3)->flags |= PL_NOTARGET;
  FLOW_changepossession();
  EXPECT_EQ(offenseteam, 1);
  EXPECT_EQ(defenseteam, 0);
  EXPECT_EQ(playflags & (PF_HUMANOFFENSE | PF_HUMANDEFENSE), PF_HUMANDEFENSE);
  EXPECT_TRUE(playflags & PF_POSSCHANGED);
  EXPECT_FALSE(playflags & PF_POSSCHANGED2);
  EXPECT_TRUE(P(1, 3)->flags & PL_OFFENSE);
  EXPECT_FALSE(P(1, 3)->flags & PL_NOTARGET);
  EXPECT_FALSE(P(0, 3)->flags & PL_OFFENSE);
  EXPECT_EQ(scrimmagey, UNITS(-100));
  EXPECT_EQ(linetogain, UNITS(-260));
  FLOW_changepossession();
  EXPECT_EQ(offenseteam, 0);
  EXPECT_TRUE(playflags & PF_POSSCHANGED2) << "the second change in one play";
  EXPECT_FALSE(playflags & PF_POSSCHANGED);
}

// A ruling that hands the ball over moves the line to the new offense's
// side of the field; the marker where the official sets the ball down
// goes with it, so the ball lies on the line and the next snap can come.
TEST_F(Flow, TheMarkerFollowsTheLineWhenTheBallChangesHands) {
  struct Case {
    const char* name;
    std::vector<Ev> log;
    std::int16_t down;
  };
  const Case cases[] = {
      {"a missed field goal", {{EVK_SNAP, 4, 0, 500}, {EVK_PLACEKICK, 1, 0, 390}, {EVK_KICKNOGOOD, 1, 0, 820}}, 4},
      {"fourth down short", {{EVK_SNAP, 4, 0, 500}, {EVK_TACKLE, 0x100, 20, 510, 0, 0}}, 4},
  };
  for (const Case& c : cases) {
    offenseteam = 0;
    defenseteam = 1;
    playflags = PF_LIVE;
    down = c.down;
    scrimmagex = 0;
    scrimmagey = UNITS(500);
    linetogain = UNITS(560);
    measurement = 0;
    postlog(c.log);
    FLOW_ruleplay();
    EXPECT_EQ(offenseteam, 1) << c.name;
    EXPECT_EQ(markery, scrimmagey) << c.name;
    EXPECT_EQ(std::clamp(markerx, UNITS(-44), UNITS(44)), scrimmagex) << c.name;
    EXPECT_LT(scrimmagey, 0) << c.name << ": the new offense's own half";
  }
}

TEST_F(Flow, ATouchdownStartsTheScorersCelebration) {
  FieldPlayer* c = P(0, 2);
  ballcarrier = c;
  down = 1;
  scrimmagey = UNITS(700);
  linetogain = UNITS(800);
  playover = 210;
  matchteams[0].info.number = 12;
  cueheard::CueHeard announcer;
  postlog({{EVK_SNAP, 4, 0, 700}, {EVK_TOUCHDOWN, 2, 0, 810}});
  FLOW_ruleplay();
  EXPECT_EQ(ruling.points, 6);
  EXPECT_EQ(playover, 270);
  EXPECT_EQ(c->queue[0], (AiCommand{CMD_WAIT, 8, 0, 0}));
  EXPECT_EQ(c->queue[1].id, CMD_SCORER);
  EXPECT_EQ(matchteams[0].score, 6);
  // The announcer calls the scoring team's own touchdown phrase.
  const Calls said = announcer.take();
  EXPECT_NE(std::find(said.begin(), said.end(), "play 304"), said.end());
  matchteams[0].info.number = 0;
  ballcarrier = nullptr;
}

// A score that ends the game is told once, by the final whistle's board;
// one that does not end it gets a board of its own.
TEST_F(Flow, AGameEndingScoreQueuesOnlyTheFinalBoard) {
  const std::uint16_t savedperiod = period;
  const struct {
    int period;
    int boards;
    int periodafter;
  } cases[] = {{1, 1, 1}, {5, 1, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    FLOW_reset();
    FTXT_resetqueue();
    STAT_attach(0);
    STAT_resetdrives();
    matchteams[0].score = matchteams[1].score = 0;
    period = static_cast<std::uint16_t>(c.period);
    flowtouchdownrun(1);
    FLOW_ruleplay();
    int boards = 0;
    for (int i = 0; i < FTXT_queuecount(); i++)
      if (FTXT_queuedmessage(i)->routine == FieldRoutine::ScoringSummary) boards++;
    EXPECT_EQ(boards, c.boards);
    EXPECT_EQ(period, c.periodafter);
    FTXT_resetqueue();
  }
  period = savedperiod;
}

TEST_F(Flow, ASafetyLogsADriveRecord) {
  down = 1;
  period = 3;
  clockseconds = 0x123;
  scrimmagey = UNITS(-780);
  linetogain = UNITS(-620);
  endzoneflag = -1;
  matchteams[0].score = 7;
  matchteams[1].score = 3;
  postlog({{EVK_SNAP, 4, 0, -780}, {EVK_TACKLE, 0x105, 0, -810}});
  FLOW_ruleplay();
  EXPECT_EQ(matchteams[1].score, 5);
  ASSERT_EQ(STAT_drivecount(), 1);
  DriveSummary logged;
  ASSERT_TRUE(STAT_driveat(0, &logged));
  // Kind 8, nobody, seconds | period << 13, no length, yards or plays, home 7, away 5.
  EXPECT_EQ(logged, (DriveSummary{DRK_SAFETY, 0, STAT_NOBODY, STAT_NOBODY, 0x6123, 0, 0, 0, 7, 5}));
  EXPECT_EQ(STAT_drive().plays, 0) << "a new drive starts after the safety";
  // The safety is replayed around its tackler (team 1, slot 5) before its
  // sentence.
  ASSERT_GE(FTXT_queuecount(), 2);
  const FieldTextMessage& replay = *FTXT_queuedmessage(0);
  EXPECT_EQ(replay.routine, FieldRoutine::ScoreReplay);
  EXPECT_EQ((std::array{replay.a, replay.b, replay.c}), (std::array{1, 19, 5}));
  EXPECT_EQ(FTXT_queuedmessage(1)->routine, FieldRoutine::PlayResult);
  // The new drive has no score to tell: no board follows.
  for (int i = 0; i < FTXT_queuecount(); i++) EXPECT_NE(FTXT_queuedmessage(i)->routine, FieldRoutine::ScoringSummary);
}

// From each outcome that ends in a kick-off, through the real ruling,
// period change or coin toss, to the kick-off's line-up: who kicks, from
// where, in which sets. A kick-off is set up with the receivers on
// offense; the line-up turns it round so that the kickers are on offense
// at the snap, the ball on their own 30. The free kick after a safety is
// the exception: the kickers stay on defense and kick from their own 20.
struct KickoffRow {
  const char* name;
  void (*outcome)();
  int kickers;      // the team that kicks
  int ownyardline;  // the kick's spot, the kickers' own 30 or 20
  bool safetykick;
};

void kickoffstate(int offense, int downnow, int y, int period, int clock) {
  offenseteam = static_cast<std::uint16_t>(offense);
  defenseteam = static_cast<std::uint16_t>(offense ^ 1);
  for (int team = 0; team < 2; team++)
    for (int slot = 0; slot < 11; slot++) {
      FieldPlayer* p = PLYR_get(team, slot);
      p->flags = static_cast<std::uint8_t>(team == offense ? p->flags | PL_OFFENSE : p->flags & ~PL_OFFENSE);
    }
  down = static_cast<std::int16_t>(downnow);
  scrimmagex = 0;
  scrimmagey = UNITS(y);
  linetogain = UNITS(std::min(y + 160, 800));
  endzoneflag = -1;
  ::period = static_cast<std::uint16_t>(period);
  clockseconds = static_cast<std::uint16_t>(clock);
}

// A play logged by team 0's side (references 0x0nn are team 0's players).
void kickofflog(int offense, const std::vector<Ev>& events) {
  std::vector<Ev> own = events;
  for (Ev& e : own)
    if (e.player >= 0 && e.kind != EVK_SNAP) e.player ^= offense << 8;
  postlog(own);
  FLOW_ruleplay();
}

void kickofftoss(int kicking) {
  tosskicking = static_cast<std::int16_t>(kicking);
  tossendzone = 0;
  GAME_tossfinished(0);
  // What the kick-off set-up opened for the match.
  RPLY_free();
  FTXT_freepicture();
  PTR_popall();
}

TEST_F(Flow, EachOutcomeLeadsToItsKickOff) {
  static const KickoffRow rows[] = {
      {"team 0 kicks its try after a touchdown",
       [] {
         kickoffstate(0, 0, 768, 1, 200);
         kickofflog(0, {{EVK_SNAP, 4, 0, 768}, {EVK_PLACEKICK, 0x00A, 0, 750}, {EVK_KICKGOOD, -1, 0, 960}});
       },
       0, 30, false},
      {"team 1 runs its try in after a touchdown",
       [] {
         kickoffstate(1, 0, 768, 2, 200);
         kickofflog(1, {{EVK_SNAP, 4, 0, 768}, {EVK_HANDOFF, 0x002, 0, 760}, {EVK_TACKLE, 0x105, 0, 805}});
       },
       1, 30, false},
      {"team 1 kicks a field goal",
       [] {
         kickoffstate(1, 4, 600, 3, 200);
         kickofflog(1, {{EVK_SNAP, 4, 0, 600}, {EVK_PLACEKICK, 0x00A, 0, 580}, {EVK_KICKGOOD, -1, 0, 960}});
       },
       1, 30, false},
      {"team 0 gives up a safety and free-kicks from its 20",
       [] {
         kickoffstate(0, 1, -780, 1, 200);
         kickofflog(0, {{EVK_SNAP, 4, 0, -780}, {EVK_HANDOFF, 0x002, 0, -790}, {EVK_TACKLE, 0x105, 0, -810}});
       },
       0, 20, true},
      {"team 1 gives up a safety and free-kicks from its 20",
       [] {
         kickoffstate(1, 2, -700, 4, 200);
         kickofflog(1, {{EVK_SNAP, 4, 0, -700}, {EVK_HANDOFF, 0x002, 0, -790}, {EVK_TACKLE, 0x105, 0, -820}});
       },
       1, 20, true},
      {"the second half, team 0 chose to receive, team 0 had the ball",
       [] {
         FLOWSEAM_answers().secondhalfchoice = 0;
         kickoffstate(0, 2, 100, 2, 0);
         FLOW_endperiod();
       },
       1, 30, false},
      {"the second half, team 0 chose to receive, team 1 had the ball",
       [] {
         FLOWSEAM_answers().secondhalfchoice = 0;
         kickoffstate(1, 3, -200, 2, 0);
         FLOW_endperiod();
       },
       1, 30, false},
      {"the second half, team 1 chose to receive",
       [] {
         FLOWSEAM_answers().secondhalfchoice = 1;
         kickoffstate(1, 1, 0, 2, 0);
         FLOW_endperiod();
       },
       0, 30, false},
      {"the opening kick-off, team 1 won the toss and kicks", [] { kickofftoss(1); }, 1, 30, false},
      {"the opening kick-off, team 0 kicks", [] { kickofftoss(0); }, 0, 30, false},
      {"overtime after a tie with team 1 on offense, team 0 kicks",
       [] {
         kickoffstate(1, 2, 300, 4, 0);
         matchteams[0].score = matchteams[1].score = 10;
         FLOW_endperiod();
         ASSERT_EQ(::period, 5);
         EXPECT_EQ(down, -1);
         EXPECT_EQ(offenseteam, 0) << "the overtime toss starts with team 0 on offense";
         kickofftoss(0);
       },
       0, 30, false},
      {"overtime, team 1 kicks",
       [] {
         kickoffstate(0, 2, 300, 4, 0);
         matchteams[0].score = matchteams[1].score = 3;
         FLOW_endperiod();
         ASSERT_EQ(::period, 5);
         kickofftoss(1);
       },
       1, 30, false},
  };
  const AppMode keptmode = appmode;
  for (const KickoffRow& r : rows) {
    SCOPED_TRACE(r.name);
    FLOW_reset();
    FLOWSEAM_reset();
    GAME_resetbetweenplays();
    playflags = 0;
    matchteams[0].score = matchteams[1].score = 0;
    r.outcome();
    ASSERT_EQ(down, -1) << "a kick-off is next";
    // Set up with the receivers on offense, the ball on the kickers' side.
    const int receivers = r.kickers ^ 1;
    EXPECT_EQ(offenseteam, receivers);
    const std::int32_t kickspot = UNITS(16 * r.ownyardline - 800);  // y from the kickers' side
    EXPECT_EQ(scrimmagey, -kickspot) << "the kickers' own " << r.ownyardline << ", seen from the receivers";
    // The kick-off's line-up.
    GAME_lineup();
    EXPECT_EQ(down, -1);
    EXPECT_EQ(kickoffsides, 0) << "the sides are settled once";
    EXPECT_EQ((playflags & PF_SAFETYKICK) != 0, r.safetykick);
    const int atsnap = r.safetykick ? defenseteam : offenseteam;
    EXPECT_EQ(atsnap, r.kickers) << "the kickers are on offense, but on defense for the free kick";
    for (int slot = 0; slot < 11; slot++) {
      EXPECT_TRUE(PLYR_get(offenseteam, slot)->flags & PL_OFFENSE) << "slot " << slot;
      EXPECT_FALSE(PLYR_get(defenseteam, slot)->flags & PL_OFFENSE) << "slot " << slot;
    }
    const std::int32_t seenbykickers = r.safetykick ? -scrimmagey : scrimmagey;
    EXPECT_EQ(scrimmagex, 0);
    EXPECT_EQ(seenbykickers, kickspot) << "from the kickers' own " << r.ownyardline;
    EXPECT_EQ(markery, scrimmagey) << "the official sets the ball down at the kick's spot";
    // The kickers line up in their kick set of book side 1, the receivers
    // in their return of book side 0.
    const int set = r.safetykick ? 0 : 2;
    EXPECT_EQ(matchteams[r.kickers].formationrow, PBOOK_fixedplay(1, set));
    EXPECT_EQ(matchteams[receivers].formationrow, PBOOK_fixedplay(0, set));
  }
  appmode = keptmode;
  GAME_resetbetweenplays();
  FLOWSEAM_reset();
  playflags = 0;
  tosskicking = 0;
}

// The ruling tallies the play, counts the downs and books the drive: what a
// play leaves in the statistics once the ruling is applied.
struct TallyCase {
  const char* name;
  int down, scrimmage, line;
  std::uint32_t flags;
  std::vector<Ev> log;
  int rushes, rushyards;  // the runner's statistics 9 and 10
  int tackles;            // the tackler's statistic 19
  std::vector<std::pair<int, int>> totals;  // team 0's counters {id, value}
  int driveplays;
  int playyards;  // the play's summary in the drive
};

TEST_F(Flow, TheRulingTalliesThePlayIntoTheStatistics) {
  const int qb = 0x000, rb = 0x002, def = 0x105;
  const TallyCase cases[] = {
      {"a run converts third down", 3, 0, 160, PF_RUNPLAY,
       {{EVK_SNAP, 4, 0, 0}, {EVK_SNAPTAKEN, qb, 0, -5}, {EVK_HANDOFF, rb, 0, -8}, {EVK_TACKLE, def, 0, 176}},
       1, 11, 1, {{2, 11}, {0, 11}, {12, 1}, {4, 1}, {5, 1}, {6, 0}, {21, 1}, {22, 0}}, 1, 11},
      // The try counts for the team; players' statistics skip it.
      {"a two-point try run in", 0, 768, 800, PF_RUNPLAY,
       {{EVK_SNAP, 4, 0, 768}, {EVK_SNAPTAKEN, qb, 0, 763}, {EVK_HANDOFF, rb, 0, 760}, {EVK_TOUCHDOWN, rb, 0, 800}},
       0, 0, 0, {{13, 1}, {14, 1}, {12, 0}}, 0, 2},
      {"a pass play's down is no run", 2, 0, 160, PF_PASSPLAY,
       {{EVK_SNAP, 4, 0, 0}, {EVK_SNAPTAKEN, qb, 0, -5}, {EVK_HANDOFF, rb, 0, -8}, {EVK_TACKLE, def, 0, 32}},
       1, 2, 1, {{21, 0}, {22, 1}, {4, 0}}, 1, 2},
      // Last: the ball goes over on downs.
      {"a run short on fourth down", 4, 0, 160, PF_RUNPLAY,
       {{EVK_SNAP, 4, 0, 0}, {EVK_SNAPTAKEN, qb, 0, -5}, {EVK_HANDOFF, rb, 0, -8}, {EVK_TACKLE, def, 0, 100}},
       1, 6, 1, {{2, 6}, {12, 0}, {4, 0}, {6, 1}, {7, 0}, {21, 1}}, 1, 6},
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.name);
    STAT_attach(0);
    STAT_resetdrives();
    offenseteam = 0;
    defenseteam = 1;
    down = c.down;
    scrimmagex = 0;
    scrimmagey = UNITS(c.scrimmage);
    linetogain = UNITS(c.line);
    playflags = c.flags;
    endzoneflag = -1;
    measurement = 0;
    postlog(c.log);
    FLOW_ruleplay();
    const int runner = matchteams[0].seat[2], tackler = matchteams[1].seat[5];
    EXPECT_EQ(matchteams[0].stats[runner][9], c.rushes);
    EXPECT_EQ(matchteams[0].stats[runner][10], c.rushyards);
    EXPECT_EQ(matchteams[1].stats[tackler][19], c.tackles);
    for (const auto& [id, value] : c.totals) EXPECT_EQ(STAT_teamstat(0, id), value) << "counter " << id;
    EXPECT_EQ(matchteams[0].pendingcount, 0) << "applied after the ruling";
    EXPECT_EQ(STAT_drive().plays, c.driveplays);
    PlaySummary pushed;
    ASSERT_TRUE(STAT_driveplayat(0, &pushed));
    EXPECT_EQ(pushed.kind, PSK_RUSH) << "the play's summary goes into the drive";
    EXPECT_EQ(pushed.yards, c.playyards);
  }
}

TEST_F(Flow, InitResetsThePlayAndSetsUpTheOfficials) {
  FLOW_requestsignal(30, 2);
  measurement = 2;
  playover = 210;
  whistle = 5;
  pcallstate = 3;
  const std::vector<std::uint8_t> palette46(OFF_PALETTE16, 0), palette47(OFF_PALETTE256, 0);
  OfficialsDesc desc;
  desc.officialspalette = palette46;
  desc.chainpalette = palette47;
  EXPECT_EQ(FLOW_init(world.playerlayer, desc), 1);
  EXPECT_EQ(pendingsignal, 0);
  EXPECT_EQ(measurement, 0);
  EXPECT_EQ(playover, 0);
  EXPECT_EQ(whistle, 0);
  EXPECT_EQ(pcallstate, 0);
  // The four officials and the chain crew are made in the layer.
  for (int k = 0; k < 8; k++) {
    ASSERT_NE(extraplayers[k], nullptr) << k;
    EXPECT_EQ(extraplayers[k]->team, 2) << k;
    EXPECT_NE(extraplayers[k]->model, nullptr) << k;
  }
  OFF_reset();
}

TEST_F(Flow, ScoresAreCappedAt255) {
  matchteams[0].score = 252;
  down = 1;
  scrimmagey = UNITS(700);
  linetogain = UNITS(800);
  postlog({{EVK_SNAP, 4, 0, 700}, {EVK_TOUCHDOWN, 2, 0, 810}});
  FLOW_ruleplay();
  EXPECT_EQ(matchteams[0].score, 255);
}

}  // namespace
