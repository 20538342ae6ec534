// The wind display (its picture, the asynchronous load, the bars), the
// kick steer routine, the network aim process and messages 60 and 61.
#include "sim/wind.h"

#include <vector>

#include "core/input/padwords.h"
#include "core/input/ctrl.h"
#include "core/seams/control_seam.h"
#include "fuzz/netgamefuzz.h"
#include "sim/control.h"
#include "sim/motion.h"
#include "tests/sim/sim_fixture.h"

namespace {

// The wind code keeps its state in globals. UCTL_initwind starts a test from a known state, and
// TearDown stops the display before direction and strength go back to 0.
class Wind : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    UCTL_initwind();
  }
  void TearDown() override {
    UCTL_windshutdown();
    // The hook is taken out before the network closes, so that nothing sent during the shutdown
    // reaches the recorder.
    NETG_setsendhook(nullptr);
    NETG_shutdown();
    winddirection = 0;
    windstrength = 0;
    SimTest::TearDown();
  }
};

// The direction relative to the camera, plus 255, is divided by 512 and wrapped to eight sectors.
// 257 gives 512 / 512 = 1, while 256 gives 511 / 512 = 0. Below a strength of 332 the index is 8
// higher.
TEST_F(Wind, PictureIndexBySectorAndStrength) {
  const struct {
    int direction, strength, heading, index;
  } cases[] = {
      {0, 331, 0, 8},        // light wind: 8-15
      {0, 332, 0, 0},        // strong wind: 0-7
      {512, 500, 0, 1},      // one sector on (255 rounds it up)
      {257, 500, 0, 1},
      {256, 500, 0, 0},
      {4095, 100, 0, 8},     // wraps past a full turn
      {0, 100, 1024, 14},    // against the camera: 3072 -> sector 6
      {3584, 1000, 0, 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UCTL_windpictureindex(c.direction, c.strength, c.heading), c.index)
        << c.direction << " " << c.strength << " " << c.heading;
}

// No wind means no picture to load: windpicture stays -1, and one pass of the process shows the
// calm picture and goes idle. Ending must still hide the gauge although the state is idle already.
TEST_F(Wind, CalmWeatherShowsTheCalmPicture) {
  windstrength = 0;
  UCTL_startwind();
  EXPECT_EQ(windstate, WIND_CALM);
  EXPECT_EQ(windpicture, -1);
  EXPECT_TRUE(playflags & PF_WINDSHOWN);
  UCTL_runwindprocess();
  EXPECT_EQ(windgauge.picture, WIND_CALMPICTURE);
  EXPECT_TRUE(windgauge.shown);
  EXPECT_EQ(windstate, WIND_IDLE);
  UCTL_endwind();
  EXPECT_FALSE(windgauge.shown);
  EXPECT_FALSE(playflags & PF_WINDSHOWN);
}

// The loader is shared, so the display waits for its turn. The pass that finds it free starts the
// load, and with loadframes at 3 the third pass after that finishes it.
TEST_F(Wind, PictureLoadWaitsForTheLoaderAndCompletesAtAFixedFrame) {
  windstrength = 331;
  winddirection = 0;
  CTLSEAM_answers().otherloadbusy = 1;
  CTLSEAM_answers().loadframes = 3;
  UCTL_startwind();
  EXPECT_EQ(windstate, WIND_WAITING);
  UCTL_runwindprocess();
  EXPECT_EQ(windstate, WIND_WAITING) << "the loader is still busy";
  CTLSEAM_answers().otherloadbusy = 0;
  UCTL_runwindprocess();
  EXPECT_EQ(windstate, WIND_LOADING);
  UCTL_runwindprocess();
  UCTL_runwindprocess();
  EXPECT_EQ(windstate, WIND_LOADING);
  UCTL_runwindprocess();
  EXPECT_EQ(windstate, WIND_SHOWN);
  EXPECT_EQ(windgauge.picture, WIND_FIRSTPICTURE + 8);
  EXPECT_EQ(windgauge.strength, 331 / 19);
  // Three is one past the last band and is shown like band two, with 100.
  EXPECT_EQ(windgauge.playback[0], 100) << "331 % 332 / 110 = 3";
  UCTL_endwind();
  // The loaded picture is given back when the display ends.
  const auto calls = CTLSEAM_takecalls();
  EXPECT_EQ(calls.back(), "PIC_releaseentry 19");
}

// Strength is taken modulo 332, so light and strong wind use the same bands: 332 becomes 0 and
// gives 300, 500 becomes 168 and gives 200.
TEST_F(Wind, PlaybackWordsByStrengthBand) {
  const struct {
    int strength, word;
  } cases[] = {{50, 300}, {109, 300}, {110, 200}, {219, 200}, {220, 100}, {332, 300}, {500, 200}};
  CTLSEAM_answers().loadframes = 1;
  for (const auto& c : cases) {
    windstrength = static_cast<std::uint16_t>(c.strength);
    UCTL_startwind();
    UCTL_waitwind();
    EXPECT_EQ(windstate, WIND_SHOWN);
    EXPECT_EQ(windgauge.playback[0], c.word) << c.strength;
    UCTL_endwind();
  }
}

TEST_F(Wind, EndingInAnyStateLeavesNothingRunning) {
  windstrength = 400;
  // With three load frames these stop the display before the load has started, in the middle of
  // it, and after the picture is up.
  for (int polls : {0, 1, 5}) {
    SCOPED_TRACE(polls);
    CTLSEAM_answers().loadframes = 3;
    UCTL_startwind();
    for (int k = 0; k < polls; k++) UCTL_runwindprocess();
    UCTL_endwind();
    EXPECT_EQ(windstate, WIND_IDLE);
    EXPECT_EQ(windpicture, -1);
    EXPECT_FALSE(playflags & PF_WINDSHOWN);
    EXPECT_FALSE(PIC_loaderbusy()) << "the loader is free again";
  }
}

// The stick has sixteen directions, taken in pairs: 0 and 1 are up, 8 and 9 down. Those between
// move the aim 5 a tick to the right or left, and the result is kept within 240 either way: 238 +
// 5 is cut to 240.
TEST_F(Wind, AimRule) {
  const struct {
    std::int32_t aim;
    int d, ticks;
    std::int32_t out;
  } cases[] = {
      {0, 0, 1, 0},     {0, 1, 1, 0},     {0, 8, 1, 0},      {0, 9, 1, 0},  // straight up or down
      {0, -1, 1, 0},                                                           // nothing held
      {0, 2, 1, 5},     {0, 7, 2, 10},    {0, 10, 1, -5},    {0, 15, 3, -15},
      {238, 4, 1, 240}, {240, 4, 1, 240}, {-238, 12, 2, -240},
  };
  for (const auto& c : cases) EXPECT_EQ(UCTL_adjustaim(c.aim, c.d, c.ticks), c.out) << c.aim << " " << c.d;
}

// Controller 1 is given the kicker, so the steer routine reads pad 1. Aim, lock and kick are found
// in the player's scratch words and flags.
class KickSteer : public Wind {
 protected:
  void SetUp() override {
    Wind::SetUp();
    kicker = P(0, 9);
    PLYR_givecontrol(kicker, 1);
  }
  // Moves the last word to padprevious first, as a new input frame does, so a held button is not a
  // new press.
  void frame(std::uint32_t word) {
    padprevious[1] = padinput[1];
    padinput[1] = word;
    UCTL_steerkick(kicker);
  }
  FieldPlayer* kicker = nullptr;
};

// In the match nothing else marks a steered kicker's word as seen: the
// routine takes the presses itself, so a held button 2 counts once, for
// the kick, and not again for whatever routine follows it.
TEST_F(KickSteer, AHeldButtonTwoCountsOnce) {
  // The pad words are set by hand, not through frame(), which would mark the word as seen and hide
  // whether the routine does so itself.
  padprevious[1] = 0;
  padinput[1] = BTN_2 | BTN_RIGHT;
  UCTL_steerkick(kicker);
  EXPECT_TRUE(kicker->flags & PL_BEYOND);
  kicker->flags &= ~PL_BEYOND;
  UCTL_steerkick(kicker);  // the same word, still held
  EXPECT_FALSE(kicker->flags & PL_BEYOND);
  EXPECT_EQ(kicker->scratch[KICK_AIMWORD], 10) << "the held direction still aims every frame";
  EXPECT_EQ(UCTL_takepresses(1), 0u);
}

// Each frame adds 5: ten frames to the right make 50, and a hundred would make 500 but stop at
// 240.
TEST_F(KickSteer, StickMovesTheAimAndButtonTwoKicks) {
  const struct {
    const char* what;
    std::uint32_t word;
    int frames;
    std::int32_t aim;
  } cases[] = {
      {"straight up", BTN_UP, 10, 0},
      {"straight down", BTN_DOWN, 10, 0},
      {"right", BTN_RIGHT, 10, 50},
      {"up and right", BTN_UP | BTN_RIGHT, 3, 15},
      {"left", BTN_LEFT, 4, -20},
      {"right, held long", BTN_RIGHT, 100, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The aim adds up from frame to frame, so each row has to start at 0.
    kicker->scratch[KICK_AIMWORD] = 0;
    for (int k = 0; k < c.frames; k++) frame(c.word);
    EXPECT_EQ(kicker->scratch[KICK_AIMWORD], c.aim);
    EXPECT_FALSE(kicker->flags & PL_BEYOND);
  }
  frame(BTN_2);
  EXPECT_TRUE(kicker->flags & PL_BEYOND) << "button 2 fixes the kick";
}

// The lock holds back both the aim and the kick, so button 2 has no effect either.
TEST_F(KickSteer, LockedAimStaysPut) {
  kicker->scratch[KICK_LOCKWORD] = -1;
  for (int k = 0; k < 5; k++) frame(BTN_RIGHT);
  frame(BTN_2);
  EXPECT_EQ(kicker->scratch[KICK_AIMWORD], 0);
  EXPECT_FALSE(kicker->flags & PL_BEYOND);
}

// The bar stretches the aim range of 240 to 255. An aim of 120 comes to 127.5 and is drawn as 128.
TEST_F(Wind, BarsFollowTheKickersAim) {
  windstrength = 0;
  FieldPlayer* k = P(0, 9);
  windkicker = k;
  UCTL_startwind();
  UCTL_runwindprocess();
  const struct {
    std::int32_t aim;
    int bar;
  } cases[] = {{0, 0}, {120, 128}, {-240, -255}, {240, 255}};
  for (const auto& c : cases) {
    k->scratch[KICK_AIMWORD] = c.aim;
    UCTL_drawwind();
    EXPECT_EQ(windgauge.aimbar, c.bar) << c.aim;
  }
}

// ---- The network aiming ----------------------------------------------------------------------
std::vector<std::vector<std::uint8_t>> sent;
// Copies the bytes, because the buffer belongs to the sender and is used by the tests after the
// call.
void capture(int, const NetPlayer*, const std::uint8_t* m, int length) { sent.emplace_back(m, m + length); }

// This machine is a client that owns controllers 2 and 3, and the other player is the host. The
// host starts the aiming with message 60; the client aims locally and answers with message 61.
class NetAim : public Wind {
 protected:
  void SetUp() override {
    Wind::SetUp();
    me = NETFUZZ_localgame(NETP_CLIENT);
    ASSERT_NE(me, nullptr);
    me->firstslot = 2;
    me->controllers = 2;
    host = NETG_addplayer(NETG_TCP, 9, NETP_HOST, "HOST", 1);
    ASSERT_NE(host, nullptr);
    host->flags = NETP_HOST;
    // The list is global and would still hold the messages of the test before.
    sent.clear();
    NETG_setsendhook(capture);
  }
  NetPlayer* me = nullptr;
  NetPlayer* host = nullptr;
};

TEST_F(NetAim, PowerMeterPeaksTwelveFramesBeforeTheForcedFixAndEndsAtZero) {
  // The third byte picks one of this machine's own controllers: 1 on top of first slot 2 gives
  // slot 3.
  const std::uint8_t start[] = {60, 1, 1};
  ASSERT_TRUE(UCTL_netreceivewind(start));
  EXPECT_EQ(netaim.slot, 3);
  UCTL_runaimprocess();  // step 0 sets the timer
  std::vector<std::int32_t> powers;
  int peakframe = -1;
  // The limit of 200 frames ends the loop if the meter never reaches its forced fix.
  for (int frame = 0; frame < 200 && netaim.step < 2; frame++) {
    UCTL_runaimprocess();
    EXPECT_TRUE(playflags & PF_NOINTERRUPT);
    if (netaim.step == 1) {
      powers.push_back(netaim.power);
      if (netaim.power == 48 && peakframe < 0) peakframe = static_cast<int>(powers.size()) - 1;
    }
  }
  ASSERT_FALSE(powers.empty());
  EXPECT_EQ(*std::max_element(powers.begin(), powers.end()), 48);
  EXPECT_EQ(powers.back(), 0);
  EXPECT_EQ(static_cast<int>(powers.size()) - 1 - peakframe, 12) << "12 frames from the peak to the last";
  EXPECT_EQ(powers.front(), 1) << "rises from 0";
  // The fix and the sending are separate passes: step 2 is reached first, and the next call sends
  // the result.
  UCTL_runaimprocess();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<std::uint8_t> expected = {61, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(sent[0], expected);
  const std::uint8_t stop[] = {60, 0};
  EXPECT_TRUE(UCTL_netreceivewind(stop));
  EXPECT_FALSE(playflags & PF_NOINTERRUPT) << "cleared: the aiming set it";
  EXPECT_FALSE(playflags & PF_WINDSHOWN);
}

// The aiming may clear the flag only if it raised it. Here it was up before, so the end has to
// leave it alone.
TEST_F(NetAim, ANoInterruptFlagRaisedElsewhereStaysUp) {
  playflags |= PF_NOINTERRUPT;
  const std::uint8_t start[] = {60, 1, 0};
  ASSERT_TRUE(UCTL_netreceivewind(start));
  for (int k = 0; k < 5; k++) UCTL_runaimprocess();
  UCTL_endwind();
  EXPECT_TRUE(playflags & PF_NOINTERRUPT);
  playflags &= ~PF_NOINTERRUPT;
}

TEST_F(NetAim, StickAndButtonTwoOnTheAimingController) {
  const std::uint8_t start[] = {60, 1, 0};
  ASSERT_TRUE(UCTL_netreceivewind(start));
  UCTL_runaimprocess();  // step 0: the timer
  padinput[2] = BTN_RIGHT;
  for (int k = 0; k < 4; k++) UCTL_runaimprocess();
  EXPECT_EQ(netaim.aim, 20);
  // The direction is now an old press, so button 2 is the one new press in this frame.
  padprevious[2] = padinput[2];
  padinput[2] = BTN_RIGHT | BTN_2;
  // The frame that fixes the kick still moves the aim, from 20 to 25, and 25 is what byte 2 of the
  // message carries.
  UCTL_runaimprocess();
  EXPECT_EQ(netaim.step, 2);
  UCTL_runaimprocess();
  ASSERT_EQ(sent.size(), 1u);
  std::uint8_t m[WIND_AIMBYTES];
  UCTL_aimmessage(netaim, m);
  EXPECT_EQ(sent[0], std::vector<std::uint8_t>(m, m + WIND_AIMBYTES));
  EXPECT_EQ(sent[0][2], 25);
}

// A start has exactly three bytes and a stop two. With two controllers here the index may be 0 or
// 1, so 2 and 255 are refused, and a refused message must not show the wind.
TEST_F(NetAim, HostileMessagesSixtyAreDropped) {
  const std::vector<std::vector<std::uint8_t>> hostile = {
      {}, {60}, {60, 1}, {60, 1, 2}, {60, 1, 255}, {60, 2, 0}, {60, 0, 0}, {61, 1, 0}, {60, 1, 0, 0},
  };
  for (const auto& m : hostile) {
    EXPECT_FALSE(UCTL_netreceivewind(m)) << m.size();
    EXPECT_FALSE(playflags & PF_WINDSHOWN);
  }
  // The same well-formed start is refused once this machine is the host; its role is all that
  // changed.
  me->flags = NETP_HOST | NETP_LOCAL;
  const std::uint8_t start[] = {60, 1, 0};
  EXPECT_FALSE(UCTL_netreceivewind(start)) << "the host sends it, never takes it";
}

TEST_F(NetAim, HostTakesMessageSixtyOneOnlyFromTheKickerItAwaits) {
  // This machine is the host now; the peer owns controllers 4-5.
  me->flags = NETP_HOST | NETP_LOCAL;
  host->flags = NETP_CLIENT;
  host->firstslot = 4;
  host->controllers = 2;
  FieldPlayer* k = P(0, 9);
  windkicker = k;
  // Built with the routine the client uses to send, so the bytes have the layout the host expects.
  auto message = [](std::uint8_t step, std::int32_t aim, std::int32_t power) {
    NetAimRecord r;
    r.step = step;
    r.aim = aim;
    r.power = power;
    std::vector<std::uint8_t> m(WIND_AIMBYTES);
    UCTL_aimmessage(r, m.data());
    return m;
  };
  // Aim and power are both out of range on purpose: the receiver has to cut them to 240 and 0
  // itself.
  const auto good = message(2, 1000, -5);
  netaimcontroller = -1;
  EXPECT_FALSE(UCTL_netreceiveaim(host->conn, good)) << "no kicker awaited";
  netaimcontroller = 5;
  const struct {
    const char* what;
    std::vector<std::uint8_t> m;
    const NetConnection* from;
  } hostile[] = {
      {"step 1", message(1, 10, 10), host->conn},
      {"9 bytes", std::vector<std::uint8_t>(good.begin(), good.end() - 1), host->conn},
      {"11 bytes", [&] { auto m = good; m.push_back(0); return m; }(), host->conn},
      {"another type", [&] { auto m = good; m[0] = 62; return m; }(), host->conn},
      {"from this machine", good, me->conn},
      {"from nobody", good, nullptr},
  };
  // Controller 5 stays awaited through all six refusals. A bad message must neither touch the
  // kicker nor end the wait, or the good one below would be refused.
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.what);
    EXPECT_FALSE(UCTL_netreceiveaim(h.from, h.m));
    EXPECT_EQ(k->scratch[KICK_AIMWORD], 0);
    EXPECT_FALSE(k->flags & PL_BEYOND);
  }
  ASSERT_TRUE(UCTL_netreceiveaim(host->conn, good));
  EXPECT_EQ(k->scratch[KICK_AIMWORD], 240) << "aim clamped";
  EXPECT_EQ(netkickpower, 0) << "power clamped";
  EXPECT_TRUE(k->flags & PL_BEYOND);
  // Taking a result ends the wait, so a second one cannot change a kick that is already fixed.
  EXPECT_FALSE(UCTL_netreceiveaim(host->conn, message(2, -1000, 99))) << "only once";
}

}  // namespace
