// The coin toss with scripted captains: every (winner's choice, loser's
// choice), a call changed after the coin's frame 15, start before the call,
// computer captains within their 180 ticks, the end of a demo, a lost peer,
// and messages 29 and 30 written and read field by field (hostile ones
// change nothing).
#include "gamemenus/cointoss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/random.h"
#include "sim/seams/sim_seam.h"
#include "frontend/femain.h"
#include "gamemenus/cointossview.h"
#include "league/matchteam.h"
#include "net/netgame.h"
#include "core/files/pack.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "sim/motion.h"
#include "sim/vocab.h"
#include "tests/league/league_fixture.h"
#include "tests/support/netfake.h"
#include "sim/control.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The callback is handed only the client value, so the count and the last value live at file
// scope. They outlast a test, which is why SetUp zeroes them and a loop that expects exactly one
// finish per pass zeroes the count again.
int finishes = 0;
// -1 means not called yet: a toss outside a network game reports 0 and a client's toss reports 1.
int finishclient = -1;
void onfinish(int client) {
  finishes++;
  finishclient = client;
}

// Runs the toss one frame at a time with no real devices. Everything goes through frame(), which
// sets buttons, advances the clock and calls PRE_tossstep(); until(), tillend() and pick() are
// loops over it. Tests watch two state numbers: the controller's, which decides the next step, and
// the follower's, which acts on the controller's commands. While matchcontrollers holds only 0xFF
// no person plays and the computer captains decide; humans() assigns the two devices instead.
class CoinToss : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    // The lambda holds `this`, so TearDown has to remove the sink before the fixture object goes
    // away.
    DEBUG_setsink([this](std::string_view t) { diagnostics_.emplace_back(t); });
    for (int i = 0; i < CTRL_SLOTS; i++) controllerslots[i] = ControllerSlot{};
    controllerslots[0].kind = INPUT_KEYBOARD;
    controllerslots[1].kind = INPUT_PAD;
    slotcount = 2;
    REC_settext(matchteams[0].info.shortname, "HOMES");
    REC_settext(matchteams[1].info.shortname, "AWAYS");
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
    offenseteam = 1;  // the away team calls
    // One tick per frame makes a count of frames a count of ticks, which the computer captains'
    // time limit test relies on.
    frameticks = 1;
    gameclock = 1000;
    FE_gamemode = FEMODE_EXHIBITION;
    SYS_seedrandom(7);
    // The reset comes first and the callback after it; tests that reset again and then count
    // finishes install the callback again in the same order.
    PRE_tossreset();
    PRE_tosssetfinish(onfinish);
    finishes = 0;
    finishclient = -1;
  }
  // Undoes the globals SetUp and the tests wrote, so that no wind, mode, controller or network
  // game reaches the next test. The heap is shut down last, after the league reset.
  void TearDown() override {
    netfake::endgame();
    PRE_tossreset();
    // An empty script drops any scripted value a test left unread, so later draws come from the
    // generator again.
    SYS_scriptrandrange({});
    for (int i = 0; i < CTRL_SLOTS; i++) controllerslots[i] = ControllerSlot{};
    slotcount = 0;
    windstrength = 0;
    winddirection = 0;
    FE_gamemode = 0;
    offenseteam = 0;
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    DEBUG_setsink(nullptr);
    leaguetest::resetleague();
    GMEM_shutdown();
  }

  // Controller 0 plays for the away team (the caller), 1 for home.
  void humans() {
    matchcontrollers[0] = 0;
    matchcontrollers[1] = 1;
    // 0xFF ends the list after the two captains.
    matchcontrollers[2] = 0xFF;
    controllerteam[0] = 1;
    controllerteam[1] = 0;
  }

  // One frame: the buttons held for it, then released.
  void frame(int c = -1, std::uint32_t buttons = 0) {
    // With c at -1 no slot is touched and the frame passes without input.
    if (c >= 0) controllerslots[c].buttons = buttons;
    // The clock moves before the step, so the step sees the tick that has just passed.
    gameclock += frameticks;
    PRE_tossstep();
    // Releasing after the step makes a button count as held for exactly one step, and the next
    // press is a fresh one.
    if (c >= 0) controllerslots[c].buttons = 0;
  }
  // Frames until the controller reaches a state (at most n).
  bool until(int state, int n = 2000) {
    // The state is tested before stepping, so a state already reached costs no frame.
    for (int i = 0; i < n && PRE_tossrunning(); i++) {
      if (PRE_tosscontrollerstate() == state) return true;
      frame();
    }
    // Covers both ways out of the loop: the toss stopped, or the state was reached by the very
    // last frame.
    return PRE_tosscontrollerstate() == state;
  }
  bool tillend(int n = 3000) {
    for (int i = 0; i < n && PRE_tossrunning(); i++) frame();
    return !PRE_tossrunning();
  }
  // A human captain steps from the first choice down to `target` and
  // confirms.
  void pick(int c, int first, int target) {
    // From 1 to 3 this gives DOWN, an empty frame, DOWN, an empty frame, then the confirming
    // BTN_2. It cannot move up: a target below `first` would only confirm the highlighted choice.
    for (int i = first; i < target; i++) {
      frame(c, BTN_DOWN);
      frame();
    }
    frame(c, BTN_2);
  }

  HeapDesc heap_{};
  std::vector<std::string> diagnostics_;
};

// Winner's choices 0 and 3 fix the end zone (1 and 0) and leave kick or receive to the loser,
// where 4 receives and 5 kicks. Choices 1 and 2 fix the kicker (the loser, then the winner) and
// leave the end zone, where 4 gives 1 and 5 gives 0. So {true, 2, 5} means the away team kicks and
// the end zone is 0. When the caller loses, the end zone column stays the same and the kicking
// column flips.
TEST_F(CoinToss, EveryPairOfChoicesGivesItsOutcome) {
  struct Case {
    bool callerwins;
    int winner, loser;
    std::int16_t kicking;
    std::uint16_t endzone;
  };
  // The winner is the away block when the caller wins, else home.
  const Case cases[] = {
      {true, 0, 4, 1, 1},  {true, 0, 5, 0, 1},  {true, 1, 4, 0, 1},  {true, 1, 5, 0, 0},
      {true, 2, 4, 1, 1},  {true, 2, 5, 1, 0},  {true, 3, 4, 1, 0},  {true, 3, 5, 0, 0},
      {false, 0, 4, 0, 1}, {false, 0, 5, 1, 1}, {false, 1, 4, 1, 1}, {false, 1, 5, 1, 0},
      {false, 2, 4, 0, 1}, {false, 2, 5, 0, 0}, {false, 3, 4, 0, 0}, {false, 3, 5, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "caller wins " << k.callerwins << " winner " << k.winner << " loser "
                                      << k.loser);
    PRE_tossreset();
    PRE_tosssetfinish(onfinish);
    finishes = 0;
    humans();
    PRE_tossbegin();
    ASSERT_TRUE(until(3));
    ASSERT_GE(PRE_tosscoin(), 0);
    // The coin is already drawn in state 3, before the call, so the test can force either result:
    // with coin 1, calling 1 wins and calling 0 loses.
    const int call = k.callerwins ? PRE_tosscoin() : 1 - PRE_tosscoin();
    pick(0, 0, call);
    ASSERT_TRUE(until(6));
    EXPECT_EQ(PRE_tosstext(), PRE_tosscoin() ? (k.callerwins ? "TAILS IT IS" : "ITS TAILS")
                                             : (k.callerwins ? "HEADS IT IS" : "ITS HEADS"));
    ASSERT_TRUE(until(7));
    // One more step after the controller enters state 7, before the result and the new caption are
    // read; state 9 below gets the same.
    frame();
    EXPECT_EQ(PRE_tosscallerwon(), k.callerwins ? 1 : 0);
    EXPECT_EQ(PRE_tosstext(), std::string(k.callerwins ? "AWAYS" : "HOMES") + " CHOOSE");
    const int winnerc = k.callerwins ? 0 : 1, loserc = 1 - winnerc;
    // The winner's highlight starts on choice 1, so choice 0 lies above it and pick(), which only
    // moves down, cannot reach it.
    if (k.winner == 0) {
      frame(winnerc, BTN_UP);
      frame();
      frame(winnerc, BTN_2);
    } else {
      pick(winnerc, 1, k.winner);
    }
    ASSERT_TRUE(until(9));
    frame();
    // Choices 1 and 2 have settled who kicks, so the loser is asked for an end zone; after 0 or 3
    // the open question is kick or receive.
    const bool decided = k.winner == 1 || k.winner == 2;
    EXPECT_EQ(PRE_tosstext(), std::string(k.callerwins ? "HOMES" : "AWAYS") +
                                  (decided ? " CHOOSE END ZONE TO DEFEND" : " CHOOSE KICK OR RECEIVE"));
    pick(loserc, 4, k.loser);
    ASSERT_TRUE(tillend());
    EXPECT_EQ(tosskicking, k.kicking);
    EXPECT_EQ(tossendzone, k.endzone);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(finishclient, 0);
  }
}

// tosskicking stays at -1 until the outcome is applied. The test checks it before the loser's
// pick, right after it and on each frame the follower spends in state 16, so an early write fails
// here.
TEST_F(CoinToss, TheKickingTeamIsSetOnlyWhenThePanelHasSlidOut) {
  humans();
  PRE_tossbegin();
  ASSERT_TRUE(until(3));
  pick(0, 0, PRE_tosscoin());
  ASSERT_TRUE(until(7));
  pick(0, 1, 3);  // DEFEND >>
  ASSERT_TRUE(until(9));
  frame();
  EXPECT_EQ(tosskicking, -1);
  pick(1, 4, 5);  // KICK
  EXPECT_EQ(tosskicking, -1);
  frame();
  ASSERT_EQ(PRE_tossfollowerstate(), 16);
  // The limit of 60 frames keeps a panel that never leaves state 16 from hanging the test; the
  // check below would then still find -1.
  for (int i = 0; i < 60 && PRE_tossfollowerstate() == 16; i++) {
    EXPECT_EQ(tosskicking, -1) << "sliding out";
    frame();
  }
  EXPECT_EQ(tosskicking, 0) << "the loser (home) kicks";
}

TEST_F(CoinToss, ACallChangedAfterFrameFifteenDoesNotCount) {
  humans();
  PRE_tossbegin();
  ASSERT_TRUE(until(3));
  // Coin 1 needs one DOWN from choice 0, while coin 0 is highlighted from the start, so either way
  // the highlight rests on the winning call when the coin passes frame 15.
  const int coin = PRE_tosscoin();
  // Highlight the winning call without confirming it.
  if (coin == 1) frame(0, BTN_DOWN);
  while (PRE_tosscoinframe() <= 15) frame();
  frame();
  // State 4 or later means the call is closed, so the DOWN and BTN_2 that follow come too late.
  // Had they counted, the highlight would have moved and the caller could have lost.
  ASSERT_GE(PRE_tosscontrollerstate(), 4);
  frame(0, BTN_DOWN);
  frame();
  frame(0, BTN_2);
  ASSERT_TRUE(until(6));
  EXPECT_EQ(PRE_tosscallerwon(), 1);
}

// The scripted draw carries both results: its low bit is the kicking team, and the next bit,
// inverted, is the end zone. A draw of 2 gives kicking 0 and end zone 0; a draw of 1 gives 1 and
// 1.
TEST_F(CoinToss, StartBeforeTheCallSkipsWithARandomOutcome) {
  const struct {
    std::uint32_t r;
    std::int16_t kicking;
    std::uint16_t endzone;
  } cases[] = {{0, 0, 1}, {1, 1, 1}, {2, 0, 0}, {3, 1, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.r);
    PRE_tossreset();
    PRE_tosssetfinish(onfinish);
    humans();
    PRE_tossbegin();
    frame();
    ASSERT_EQ(PRE_tosscontrollerstate(), 1);
    // Scripted only once state 1 is reached, so an earlier draw cannot use the value up.
    SYS_scriptrandrange({k.r});
    // Controller 1 belongs to the home team, which shows that the captain who does not call can
    // skip too.
    frame(1, BTN_ONE);
    ASSERT_TRUE(tillend(20));
    EXPECT_EQ(tosskicking, k.kicking);
    EXPECT_EQ(tossendzone, k.endzone);
    EXPECT_EQ(PRE_tosscoin(), -1) << "no coin was drawn";
  }
}

// humans() is not called, so no person is listed and both captains are the computer's. Several
// seeds vary their decisions and delays.
TEST_F(CoinToss, ComputerCaptainsDecideWithinTheirTicks) {
  for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
    SCOPED_TRACE(seed);
    SYS_seedrandom(seed);
    PRE_tossreset();
    PRE_tosssetfinish(onfinish);
    finishes = 0;
    PRE_tossbegin();
    // Indexed by the controller's state, so a state above 12 would write past the end; the array
    // must grow with the states.
    int ticks[13] = {};
    for (int i = 0; i < 3000 && PRE_tossrunning(); i++) {
      ticks[PRE_tosscontrollerstate()]++;
      frame();
    }
    EXPECT_EQ(finishes, 1);
    // Each state is counted before its frame runs, so the bound is the 180 ticks plus one frame at
    // the edge.
    EXPECT_LE(ticks[7], 181) << "the winner";
    EXPECT_LE(ticks[9], 181) << "the loser";
    EXPECT_TRUE(tosskicking == 0 || tosskicking == 1);
  }
}

TEST_F(CoinToss, AnyButtonEndsADemo) {
  FE_gamemode = FEMODE_DEMO;
  PRE_tossbegin();
  ASSERT_TRUE(until(3));
  frame(0, BTN_5);  // within bits 2-13? no: a button of the upper word
  EXPECT_EQ(PRE_tossdemoended(), 1);
  ASSERT_TRUE(tillend(20));
  EXPECT_EQ(tosskicking, 0);
  EXPECT_EQ(tossendzone, 1);
  EXPECT_EQ(finishes, 1);
}

// The expected pictures fit one rule: none blowing is 138, otherwise 122 plus the direction
// rounded to the nearest 512, with 8 more for a light wind. 4000 rounds up to the eighth step and
// wraps to 122; 2048 is step 4, and at strength 100 gives 122 + 4 + 8 = 134.
TEST_F(CoinToss, TheWindArrowFollowsTheWindAndTheView) {
  const struct {
    std::uint16_t direction, strength;
    int picture;
  } cases[] = {{0, 0, 138}, {0, 400, 122}, {512, 400, 123}, {4000, 400, 122}, {2048, 100, 134}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.direction);
    PRE_tossreset();
    winddirection = k.direction;
    windstrength = k.strength;
    PRE_tossbegin();
    ASSERT_TRUE(until(7));
    frame();
    EXPECT_EQ(PRE_tosswindpicture(), k.picture);
  }
}

class NetToss : public CoinToss {
 protected:
  // Takes the messages off the peer's link, so each call returns only what was sent since the one
  // before.
  std::vector<Bytes> onlink() {
    std::vector<Bytes> out;
    for (const Bytes& b : netfake::takesent(netfake::peer()->conn)) out.push_back(b);
    return out;
  }
};

// A report is {29, step, 0} and a command is {30, command, payload length, payload}. The host's
// controller issues a command, then waits until each player has reported the step; its own
// follower reports over the same path.
TEST_F(NetToss, TheHostWaitsForTheClientsReportsAndSendsCommands) {
  ASSERT_NE(netfake::pretendgame(NETP_HOST, true), nullptr);
  NetPlayer* q = netfake::peer();
  PRE_tossbegin();
  for (int i = 0; i < 60; i++) frame();
  EXPECT_EQ(PRE_tosscontrollerstate(), 1) << "the client has not shown its scene";
  std::vector<Bytes> sent = onlink();
  const Bytes goon{30, 12, 0};
  const Bytes shown{29, 3, 0};
  EXPECT_NE(std::find(sent.begin(), sent.end(), goon), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), shown), sent.end()) << "the host's own follower reports too";
  const Bytes report{29, 3, 0};
  ASSERT_TRUE(PRE_netreceivetoss(q->conn, report.data(), 3));
  // The mask holds one bit per step reported by that player, and step 3 is the one state 1 waits
  // for.
  EXPECT_NE(PRE_tossstepmask(q->id) & (1u << 3), 0);
  frame();
  EXPECT_EQ(PRE_tosscontrollerstate(), 2);
  EXPECT_EQ(PRE_tossstepmask(q->id) & (1u << 3), 0) << "cleared once every player reported";
  frame();  // the host's follower reads the coin
  sent = onlink();
  ASSERT_FALSE(sent.empty());
  const Bytes coin{30, 5, 1, static_cast<std::uint8_t>(PRE_tosscoin())};
  EXPECT_NE(std::find(sent.begin(), sent.end(), coin), sent.end());
  // Hostile reports change nothing.
  const Bytes bad[] = {{29, 16, 0}, {29, 3}, {29, 3, 0, 0}, {30, 3, 0}};
  for (const Bytes& b : bad) {
    EXPECT_FALSE(PRE_netreceivetoss(q->conn, b.data(), static_cast<std::uint32_t>(b.size())));
    // The mask was cleared by the step above, so a bit set here could only come from a refused
    // report.
    EXPECT_EQ(PRE_tossstepmask(q->id), 0);
  }
}

// On a client only the follower runs, moved by the host's commands. Each refused message differs
// from an acceptable one in a single respect: the sender, the command number, the length or the
// value range.
TEST_F(NetToss, AClientFollowsTheHostsCommands) {
  ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
  NetPlayer* host = netfake::peer();
  humans();
  PRE_tossbegin();
  frame();
  EXPECT_EQ(PRE_tosscontrollerstate(), 0) << "the client runs no controller";
  EXPECT_EQ(PRE_tossfollowerstate(), 1);
  // Hostile commands change nothing.
  NetPlayer* self = NETG_localplayer();
  const struct {
    const char* what;
    NetConnection* from;
    Bytes m;
  } hostile[] = {
      {"not from the host", self->conn, {30, 12, 0}},
      {"unknown command", host->conn, {30, 3, 0}},
      {"go on with a payload", host->conn, {30, 12, 1, 0}},
      {"skip result 4", host->conn, {30, 2, 1, 4}},
      {"coin 2", host->conn, {30, 5, 1, 2}},
      {"choice 6", host->conn, {30, 10, 1, 6}},
      {"length byte and length disagree", host->conn, {30, 5, 1}},
  };
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.what);
    EXPECT_FALSE(PRE_netreceivetossreply(h.from, h.m.data(), static_cast<std::uint32_t>(h.m.size())));
    // A refused command must not be queued either, so a frame runs before the state is checked
    // again.
    frame();
    EXPECT_EQ(PRE_tossfollowerstate(), 1);
  }
  const Bytes goon{30, 12, 0};
  ASSERT_TRUE(PRE_netreceivetossreply(host->conn, goon.data(), 3));
  for (int i = 0; i < 60; i++) frame();
  EXPECT_EQ(PRE_tossfollowerstate(), 3);
  const auto sent = onlink();
  const Bytes shown{29, 3, 0};
  EXPECT_NE(std::find(sent.begin(), sent.end(), shown), sent.end());
  // Two commands between two frames are both read.
  const Bytes coin{30, 5, 1, 1}, choice{30, 10, 1, 5};
  ASSERT_TRUE(PRE_netreceivetossreply(host->conn, coin.data(), 4));
  ASSERT_TRUE(PRE_netreceivetossreply(host->conn, goon.data(), 3));
  ASSERT_TRUE(PRE_netreceivetossreply(host->conn, choice.data(), 4));
  frame();
  frame();
  frame();
  // The three commands were queued before any frame ran, so the final state shows that none
  // replaced another and that they were read in order.
  EXPECT_EQ(PRE_tosscoin(), 1);
  EXPECT_EQ(PRE_tossfollowerstate(), 6);
  EXPECT_EQ(PRE_tosshighlight(), 5);
}

TEST_F(NetToss, CommandsThatArriveBeforeTheClientBeginsAreKept) {
  ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
  NetPlayer* host = netfake::peer();
  humans();
  // The host's first "go on" comes while the client still waits for the
  // step before the toss.
  const Bytes goon{30, 12, 0};
  ASSERT_TRUE(PRE_netreceivetossreply(host->conn, goon.data(), 3));
  // Beginning the toss must not empty the queue of received commands, or the client would wait in
  // state 1 for a go-on already sent.
  PRE_tossbegin();
  for (int i = 0; i < 60; i++) frame();
  EXPECT_EQ(PRE_tossfollowerstate(), 3);
}

// A client ahead of the host reports the coin's landing right after its
// pass of frame 15 (no word from the host comes between the two): the
// host's wait for the pass must still see it.
TEST_F(NetToss, AStepReportedAheadDoesNotHideTheStepWaitedFor) {
  ASSERT_NE(netfake::pretendgame(NETP_HOST, true), nullptr);
  NetPlayer* q = netfake::peer();
  PRE_tossbegin();
  bool ahead = false;
  for (int i = 0; i < 4000 && PRE_tossrunning(); i++) {
    frame();
    // The client reports each step as the host's own follower does.
    for (const Bytes& b : onlink()) {
      // Only the host's own step reports are echoed back as the client's; commands are left alone.
      if (b.size() != 3 || b[0] != 29) continue;
      if (b[1] == TOSSSTEP_LANDED && ahead) continue;  // reported already
      ASSERT_TRUE(PRE_netreceivetoss(q->conn, b.data(), 3));
      if (b[1] == TOSSSTEP_PASTFIFTEEN) {
        // Both reports arrive with no step between them. If the host remembered only the latest,
        // the wait for TOSSSTEP_PASTFIFTEEN would never end and the toss would run out the 4000
        // frames.
        const Bytes landed{29, TOSSSTEP_LANDED, 0};
        ASSERT_TRUE(PRE_netreceivetoss(q->conn, landed.data(), 3));
        ahead = true;
      }
    }
  }
  EXPECT_TRUE(ahead);
  EXPECT_FALSE(PRE_tossrunning()) << "the controller stopped in state " << PRE_tosscontrollerstate();
  EXPECT_EQ(finishes, 1);
}

TEST_F(NetToss, ALostPeerClosesTheScene) {
  ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
  PRE_tossbegin();
  for (int i = 0; i < 5; i++) frame();
  NETG_dropplayer(netfake::peer()->conn);
  frame();
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(finishclient, 1);
  EXPECT_EQ(PRE_tossrunning(), 0);
  EXPECT_EQ(PRE_tossfollowerstate(), 0);
}

// A peer lost once the outcome is known (the host's end command moved the
// follower to its closing states) still ends the toss, with the scene
// closed: nobody is left to send the last go-on.
TEST_F(NetToss, APeerLostAfterTheOutcomeStillEndsTheToss) {
  for (int frames : {1, 3}) {  // dropped as state 18 begins to wait, and later
    SCOPED_TRACE(frames);
    PRE_tossreset();
    PRE_tosssetfinish(onfinish);
    finishes = 0;
    finishclient = -1;
    ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
    NetPlayer* host = netfake::peer();
    PRE_tossbegin();
    frame();
    // Command 1 ends the toss without a choice having been made, so the results checked below are
    // kicking 0 and end zone 1.
    const Bytes end{30, 1, 0};
    ASSERT_TRUE(PRE_netreceivetossreply(host->conn, end.data(), 3));
    for (int i = 0; i < frames; i++) frame();
    ASSERT_EQ(PRE_tossfollowerstate(), 18) << "the scene closed, waiting for the last go-on";
    NETG_dropplayer(host->conn);
    for (int i = 0; i < 5 && PRE_tossrunning(); i++) frame();
    EXPECT_EQ(PRE_tossrunning(), 0);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(finishclient, 1);
    EXPECT_EQ(PRE_tossfollowerstate(), 0);
    EXPECT_EQ(tosskicking, 0);
    EXPECT_EQ(tossendzone, 1);
    // Each pass pretends its own game, so this one has to end before the next begins.
    netfake::endgame();
  }
}

// The view over a display layer (no picture file here: the pictures are
// refused and the texts drawn alone): it opens with the scene, and however
// the scene closes, every object it made goes and the picture bank it
// replaced is current again.
class TossView : public NetToss {
 protected:
  // The base fixture comes first and the display layer is built on top of it; TearDown goes in the
  // opposite order, detaching the view before its layer is destroyed.
  void SetUp() override {
    NetToss::SetUp();
    ASSERT_EQ(OBJ_init(&ingameconfig), 1);
    layer_ = OBJ_createlayer(0, 0, nullptr);
    ASSERT_NE(layer_, nullptr);
    PIC_setbank(kBank);
    TOSSVIEW_setlayer(layer_, 0);
  }
  void TearDown() override {
    TOSSVIEW_setlayer(nullptr, 0);
    PIC_setbank(PACK_NONE);
    OBJ_shutdown();
    NetToss::TearDown();
  }
  int objects() const {
    int n = 0;
    for (const DisplayObject* o = layer_->oldest; o; o = o->next) n++;
    return n;
  }
  // The view updates after the toss has stepped, so the frame that ends the scene also lets the
  // view close.
  void viewframe(int c = -1, std::uint32_t buttons = 0) {
    frame(c, buttons);
    TOSSVIEW_update();
  }
  static constexpr std::uint16_t kBank = 5;
  DisplayLayer* layer_ = nullptr;
};

// With no captains assigned, the played case runs to its end by itself; the other two are cut
// short after five frames. All three must leave the layer empty and the bank back at kBank.
TEST_F(TossView, EveryEndOfTheSceneFreesTheViewAndRestoresTheBank) {
  enum End { kPlayed, kSkipped, kPeerLost };
  for (End end : {kPlayed, kSkipped, kPeerLost}) {
    SCOPED_TRACE(end);
    PRE_tossreset();
    PRE_tosssetfinish(onfinish);
    if (end == kPeerLost) {
      ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
    }
    PRE_tossbegin();
    for (int i = 0; i < 5; i++) viewframe();
    ASSERT_EQ(TOSSVIEW_isopen(), 1);
    EXPECT_GT(objects(), 0) << "the caption at least";
    if (end == kSkipped) viewframe(0, BTN_ONE);
    if (end == kPeerLost) NETG_dropplayer(netfake::peer()->conn);
    for (int i = 0; i < 3000 && PRE_tossrunning(); i++) viewframe();
    EXPECT_EQ(PRE_tossrunning(), 0);
    EXPECT_EQ(TOSSVIEW_isopen(), 0);
    EXPECT_EQ(objects(), 0);
    EXPECT_EQ(PIC_getbank(), kBank);
    // Run on every pass, although only the lost-peer pass pretends a game.
    netfake::endgame();
  }
}

}  // namespace
