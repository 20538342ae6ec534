// The player close-up: its orbit by kind, one scene at a time, message 62
// both ways, and the start that finds no memory.
#include "match/closeup.h"

#include <gtest/gtest.h>

#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/random.h"
#include "match/fieldtext.h"
#include "net/netgame.h"
#include "sim/playeranim.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/netfake.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

// Drives the player close-up through its start, step and end calls and checks the globals they
// leave behind, above all closeupcamera, which is null when no scene exists. Random draws are
// scripted and gameclock and frameticks set by hand, so that each orbit can be worked out
// beforehand. The network tests pretend to be host or client and compare message bytes with their
// masks. Scripts, clock and pretended game are global: the teardown resets the first two, and each
// network test ends its own game.
class Closeup : public SimTest {
 protected:
  void TearDown() override {
    SYS_scriptrandrange({});
    gameclock = 0;
    frameticks = 1;
    SimTest::TearDown();
  }
  // The messages 62 broadcast since the last call, with their masks.
  static std::vector<std::pair<Bytes, std::uint32_t>> sent62() {
    // Taking the sends empties the record, so messages of other kinds are dropped here too and
    // cannot be checked after this call.
    std::vector<std::pair<Bytes, std::uint32_t>> out;
    for (const netfake::Sent& s : netfake::takesends())
      if (s.kind == netfake::BROADCAST && !s.bytes.empty() && s.bytes[0] == NETM_CLOSEUP) out.emplace_back(s.bytes, s.mask);
    return out;
  }
};

TEST_F(Closeup, NoSceneMeansPhaseZeroAndNoPlayer) {
  EXPECT_EQ(INJ_scenephase(), 0);
  EXPECT_EQ(INJ_sceneplayer(), nullptr);
  INJ_startscene(P(0, 3), 0);
  EXPECT_NE(closeupcamera, nullptr);
  EXPECT_EQ(INJ_scenephase(), 0) << "a scene of kind 0 cannot be told from none";
  EXPECT_EQ(INJ_sceneplayer(), P(0, 3)->model);
  // No end is called first: a start replaces the scene that is running.
  INJ_startscene(P(1, 2), 3);
  EXPECT_EQ(INJ_scenephase(), 3);
  EXPECT_EQ(INJ_sceneplayer(), P(1, 2)->model);
  INJ_endscene();
  EXPECT_EQ(closeupcamera, nullptr);
  EXPECT_EQ(INJ_scenephase(), 0);
  EXPECT_EQ(INJ_sceneplayer(), nullptr);
  INJ_endscene();  // nothing to end
  EXPECT_EQ(closeupcamera, nullptr);
}

TEST_F(Closeup, AStartAndAnEndAsTheMatchCameraSeesThem) {
  // All four low bits are set so that the end shows exactly which it clears: 0x0F without 0x0C
  // leaves 0x03.
  matchcamera.flags = 0x0F;
  camerasettings[0] = 7;
  camerasettings[1] = 9;
  camerapreset = 5;
  // Empties the call log, so that the comparison below sees only this scene's overlay calls.
  CAMSEAM_takecalls();
  INJ_startscene(P(0, 3), 1);
  ASSERT_NE(closeupcamera, nullptr);
  EXPECT_EQ(closeupcamera->settings[0], 7);
  EXPECT_EQ(closeupcamera->settings[1], 9);
  EXPECT_EQ(closeupcamera->camera.mode, 0);
  EXPECT_EQ(closeupcamera->camera.ease[0], 15);
  EXPECT_EQ(closeupcamera->camera.focus, P(0, 3)->model);
  EXPECT_EQ(closeupcamera->camera.flags & 0x04, 0x04) << "scene running";
  EXPECT_EQ(closeupcamera->easing[11], 60);
  // A local game queues the close-up's wait (360 ticks); mode 5 shows its overlay.
  ASSERT_EQ(FTXT_queuecount(), 1);
  EXPECT_EQ(FTXT_queuedmessage(0)->routine, FieldRoutine::InjurySceneWait);
  EXPECT_EQ(FTXT_queuedmessage(0)->a, 360);
  FTXT_resetqueue();
  EXPECT_EQ(CAMSEAM_takecalls(), (Calls{"CAM_showoverlay 2 1"}));
  INJ_endscene();
  EXPECT_EQ(matchcamera.flags, 0x03) << "bits 2-3 cleared";
  EXPECT_EQ(CAMSEAM_takecalls(), (Calls{"CAM_showoverlay 2 0"}));
}

TEST_F(Closeup, TheOrbitStartsByKind) {
  FieldPlayer* p = P(0, 3);
  SimWorld::place(p, 100, -50);
  PLYR_setfacing(p, 1000);
  struct Case {
    int kind;
    std::vector<std::uint32_t> draws;
    std::uint32_t clock;
    // Distance and height are whole units, shifted left by 16 when compared; the other values are
    // compared as they stand.
    std::int32_t elevation, heading, distance, speed, turning, height;
  };
  const std::int32_t s = CLOSEUP_SPEED;
  // The last draw of kinds 1, 4 and 6 picks the turning: 0 gives 1, 1 gives -1 and 2 gives 0. Kind
  // 4 ignores the clock, being near on an even one and far on an odd one here. Kind 6 takes its
  // heading straight from the draw (17), and its elevation is 1024 + 299.
  const Case cases[] = {
      // elevation 1124 + 50, heading facing + 2048 + 700 - 682; odd clock: near, out.
      {1, {50, 700, 1}, 1, 1174, 3066, 64, s, -1, 24},
      {1, {199, 0, 2}, 2, 1323, 2366, 112, -s, 0, 24},
      {2, {}, 0, 1120, 1023, 80, 0, 0, 24},
      {3, {4000}, 0, 1350, 4000, 112, 0, 0, 8},
      // Kind 4: a coin flip chooses near (0) or far.
      {4, {0, 682, 0, 0}, 2, 1124, 3048, 64, s, 1, 24},
      {4, {0, 682, 1, 0}, 1, 1124, 3048, 112, -s, 1, 24},
      {6, {299, 17, 0}, 3, 1323, 17, 64, s, 1, 24},
  };
  for (const Case& c : cases) {
    gameclock = c.clock;
    SYS_scriptrandrange(c.draws);
    INJ_startscene(p, c.kind);
    // A number left over would mean that the start drew less than the row lists, and the values
    // below would rest on the wrong draws.
    EXPECT_EQ(SYS_scriptedleft(), 0u) << c.kind;
    SYS_scriptrandrange({});
    ASSERT_NE(closeupcamera, nullptr);
    const CloseupOrbit& g = closeupcamera->camera;
    EXPECT_EQ(g.elevation, c.elevation) << c.kind;
    EXPECT_EQ(g.heading, c.heading) << c.kind;
    EXPECT_EQ(g.distance, c.distance << 16) << c.kind;
    EXPECT_EQ(closeupcamera->radialspeed, c.speed) << c.kind;
    EXPECT_EQ(closeupcamera->turning, c.turning) << c.kind;
    EXPECT_EQ(g.lookat[0], 100 << 16);
    EXPECT_EQ(g.lookat[1], -50 << 16);
    EXPECT_EQ(g.lookat[2], c.height << 16);
  }
}

TEST_F(Closeup, AKindFourOfAPenaltyComesInFromFarOut) {
  penaltypresentation = 1;
  // The second draw is the heading itself, not an offset from the player's facing as in the kind 4
  // rows above, and no near or far coin is scripted.
  SYS_scriptrandrange({10, 300, 2});
  INJ_startscene(P(0, 3), 4);
  SYS_scriptrandrange({});
  ASSERT_NE(closeupcamera, nullptr);
  EXPECT_EQ(closeupcamera->camera.heading, 300);
  EXPECT_EQ(closeupcamera->camera.distance, 168 << 16);
  EXPECT_LT(closeupcamera->radialspeed, 0);
  frameticks = 100;
  INJ_scenecamera(closeupcamera);
  EXPECT_EQ(closeupcamera->camera.distance, (168 << 16) - 100 * CLOSEUP_SPEED);
  // Ten more steps of 100 ticks are more than enough to cross the 104 units from 168 to 64, so the
  // distance must stop at the near limit instead of running past it.
  for (int i = 0; i < 10; i++) INJ_scenecamera(closeupcamera);
  EXPECT_EQ(closeupcamera->camera.distance, CLOSEUP_NEAR);
}

TEST_F(Closeup, TheOrbitStaysWithin64And112Units) {
  FieldPlayer* p = P(1, 5);
  // Kinds 2 and 3 are left out because their radial speed is 0: they never travel to a limit,
  // which the last check of each run demands.
  for (int kind : {0, 1, 4, 5, 9})
    for (std::uint32_t seed : {1u, 77u, 4242u})
      for (std::uint32_t clock : {0u, 1u}) {
        SYS_seedrandom(seed);
        gameclock = clock;
        INJ_startscene(p, kind);
        ASSERT_NE(closeupcamera, nullptr);
        // Turning and first heading are copied before any step, so the expected heading is worked
        // out apart from the camera's own.
        const int turning = closeupcamera->turning;
        int heading = closeupcamera->camera.heading;
        for (int f = 0; f < 200; f++) {
          // Uneven frame lengths from 1 to 11 ticks (1, 8, 4, ...) show that the steps scale with
          // time.
          frameticks = 1 + static_cast<std::uint32_t>(f * 7 % 11);
          // The player is moved before the camera steps, as the look-at point must match his place
          // in this same frame.
          SimWorld::place(p, f % 50, -f);
          INJ_scenecamera(closeupcamera);
          // The mask wraps both ways: heading 3 turning by -1 for 8 ticks gives -5, which becomes
          // 4091.
          heading = (heading + turning * static_cast<int>(frameticks)) & 4095;
          ASSERT_GE(closeupcamera->camera.distance, CLOSEUP_NEAR) << kind << " " << seed << " " << f;
          ASSERT_LE(closeupcamera->camera.distance, CLOSEUP_FAR) << kind << " " << seed << " " << f;
          ASSERT_EQ(closeupcamera->camera.heading, heading);
          ASSERT_EQ(closeupcamera->camera.lookat[1], -f << 16) << "the look-at point follows him";
        }
        // Half a second of steps is enough to reach a limit and stay there.
        EXPECT_EQ(closeupcamera->camera.distance, closeupcamera->radialspeed > 0 ? CLOSEUP_FAR : CLOSEUP_NEAR);
      }
}

TEST_F(Closeup, AStartWhileOneRunsSendsEndThenStart) {
  netfake::pretendgame(NETP_HOST, true);
  netfake::takesends();
  INJ_startscene(P(0, 3), 1);
  // Team 0, slot 3 travels as the 32-bit number 3, low byte first, followed by the kind; the 2
  // outside the bytes is the mask.
  EXPECT_EQ(sent62(), (std::vector<std::pair<Bytes, std::uint32_t>>{{Bytes{62, 1, 3, 0, 0, 0, 1}, 2}}));
  INJ_startscene(P(1, 10), 2);
  // The end must come before the new start. Team 1, slot 10 is 256 + 10 = 0x010A, sent as 10, 1,
  // 0, 0.
  EXPECT_EQ(sent62(), (std::vector<std::pair<Bytes, std::uint32_t>>{{Bytes{62, 0}, 2}, {Bytes{62, 1, 10, 1, 0, 0, 2}, 2}}));
  EXPECT_EQ(INJ_sceneplayer(), P(1, 10)->model);
  // A start without a player is sent as -1, four bytes of 0xFF.
  INJ_startscene(nullptr, 3);
  EXPECT_EQ(sent62(), (std::vector<std::pair<Bytes, std::uint32_t>>{{Bytes{62, 0}, 2}, {Bytes{62, 1, 0xFF, 0xFF, 0xFF, 0xFF, 3}, 2}}));
  INJ_endscene();
  EXPECT_EQ(sent62(), (std::vector<std::pair<Bytes, std::uint32_t>>{{Bytes{62, 0}, 2}}));
  EXPECT_EQ(INJ_netreceivescene(Bytes{62, 0}), 0) << "the host drops what it sends";
  netfake::endgame();
}

TEST_F(Closeup, Message62FromTheTableIsTakenByAClient) {
  netfake::pretendgame(NETP_CLIENT);
  CAMSEAM_takecalls();
  // {62, 1, i32 team x 256 + slot, kind}: team 1, slot 4; kind 3.
  const Bytes start{62, 1, 0x04, 0x01, 0x00, 0x00, 3};
  // The writer is held against bytes spelled out by hand, so writer and reader cannot simply agree
  // on a wrong layout.
  const auto written = INJ_scenestartmessage(P(1, 4), 3);
  EXPECT_EQ(Bytes(written.begin(), written.end()), start);
  ASSERT_EQ(INJ_netreceivescene(start), 1);
  EXPECT_EQ(INJ_sceneplayer(), P(1, 4)->model);
  EXPECT_EQ(INJ_scenephase(), 3);
  EXPECT_TRUE(CAMSEAM_takecalls().empty()) << "a client shows no field message of its own";
  ASSERT_EQ(INJ_netreceivescene(Bytes{62, 0}), 1);
  EXPECT_EQ(closeupcamera, nullptr);
  // Without a player (-1).
  ASSERT_EQ(INJ_netreceivescene(Bytes{62, 1, 0xFF, 0xFF, 0xFF, 0xFF, 5}), 1);
  EXPECT_EQ(INJ_scenephase(), 5);
  EXPECT_EQ(INJ_sceneplayer(), nullptr);
  EXPECT_TRUE(netfake::takesends().empty()) << "a client sends nothing";
  netfake::endgame();
}

TEST_F(Closeup, HostileMessages62ChangeNothing) {
  netfake::pretendgame(NETP_CLIENT);
  // An end is exactly 2 bytes and a start exactly 7. Of the negative numbers only -1 is accepted,
  // as no player. The two rows with only the top byte set would pass for team 0, slot 0 if just
  // the low bytes were read.
  const Bytes hostile[] = {
      {},
      {62},
      {61, 0},
      {62, 0, 0},
      {62, 2},
      {62, 1, 3, 0, 0, 0},
      {62, 1, 3, 0, 0, 0, 1, 0},
      {62, 2, 3, 0, 0, 0, 1},
      {62, 1, 0xFE, 0xFF, 0xFF, 0xFF, 1},   // -2
      {62, 1, 11, 0, 0, 0, 1},              // team 0 has slots 0-10
      {62, 1, 0, 2, 0, 0, 1},               // team 2, slot 0: an official, not a player of the match
      {62, 1, 0, 0, 0, 1, 1},               // 0x01000000
      {62, 1, 0, 0, 0, 0x80, 1},            // most negative
  };
  // Run with and without a scene, since a refused message must neither start one nor end one. The
  // running scene is kind 6 because no message in the list carries that kind.
  for (const bool running : {false, true}) {
    if (running) INJ_startscene(P(0, 2), 6);
    for (const Bytes& m : hostile) {
      // Cleared for each message, so that every refusal has to report itself.
      diagnostics.clear();
      EXPECT_EQ(INJ_netreceivescene(m), 0) << m.size();
      EXPECT_FALSE(diagnostics.empty()) << m.size();
      EXPECT_EQ(INJ_scenephase(), running ? 6 : 0);
      EXPECT_EQ(INJ_sceneplayer(), running ? P(0, 2)->model : nullptr);
    }
  }
  netfake::endgame();
}

TEST_F(Closeup, AFailedAllocationStartsNoScene) {
  INJ_startscene(P(0, 1), 2);
  matchcamera.flags = 0x01;
  std::vector<void*> taken;
  // Sizes go from large to small: big blocks use up the heap quickly and the small ones fill the
  // gaps that remain.
  for (std::size_t size : {std::size_t{1} << 20, std::size_t{1} << 14, std::size_t{1} << 9, std::size_t{64}, std::size_t{16}})
    for (void* b; (b = GMEM_alloc(0, size)) && b != GMEM_FAILED;) taken.push_back(b);
  diagnostics.clear();
  // The running scene ends (its record goes back to the heap) and the new
  // one needs only that much; take that block too.
  INJ_endscene();
  // Fills the room the ended scene's record gave back, which the next start could otherwise reuse.
  for (void* b; (b = GMEM_alloc(0, 16)) && b != GMEM_FAILED;) taken.push_back(b);
  // Drops whatever the end just logged, so that the last check sees only the failed start.
  CAMSEAM_takecalls();
  INJ_startscene(P(0, 3), 1);
  // The blocks go back before the checks, so the heap is usable again whatever they find.
  for (void* b : taken) GMEM_free(0, b);
  EXPECT_EQ(closeupcamera, nullptr);
  EXPECT_EQ(INJ_scenephase(), 0);
  EXPECT_EQ(matchcamera.flags, 0x01) << "the match camera stays";
  EXPECT_TRUE(said("no memory"));
  EXPECT_EQ(CAMSEAM_takecalls(), Calls{});
}

}  // namespace
