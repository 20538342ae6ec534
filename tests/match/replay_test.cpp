// Replay recording: which frames the recorder keeps and what ticks they
// stand for, the ring past 592 frames, frames rebuilt from key frames and
// deltas against the field that was captured, and the recording's start
// and stop (also as a network host and client).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/gameclock.h"
#include "core/gmem.h"
#include "frontend/lobby.h"
#include "league/matchteam.h"
#include "match/replay.h"
#include "net/netgame.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/netfake.h"

namespace {

// A synthetic field at step n: every object walks a few units a step, the
// ball rises high, some players jump far at chosen steps.
FieldFrame field(int n, int jumpat = -1) {
  FieldFrame f;
  f.header.controlled = {3, 14, 31, 31, 31, 31, 31, 31, 31};
  f.header.ballx = static_cast<std::int16_t>(n % 300 - 150);
  f.header.bally = static_cast<std::int16_t>(2 * (n % 400) - 400);
  f.header.ballz = static_cast<std::int16_t>(n % 20 == 19 ? 700 : n % 50);
  f.header.ballvisible = n % 3 != 0;
  f.header.ballangles = {static_cast<std::uint16_t>((n * 40) & 0xFF8), 16, 4088};
  f.header.cursor = static_cast<std::uint8_t>(n % 9);
  f.carrier = n % 5 == 0 ? CarrierByte{} : CarrierByte{static_cast<std::uint8_t>(n & 1), static_cast<std::uint8_t>(n % 11)};
  for (int i = 0; i < FF_OBJECTS; i++) {
    FieldObject& o = f.objects[static_cast<std::size_t>(i)];
    o.x = static_cast<std::int16_t>(i * 30 - 390 + (n * (i % 7 - 3)) % 500);
    o.y = static_cast<std::int16_t>(900 - i * 70 + (n * (i % 5 - 2)) % 800);
    o.z = static_cast<std::int16_t>((n + i) % 9);
    o.facing = static_cast<std::uint8_t>(n * 3 + i);
    o.sequence = static_cast<std::uint16_t>((n / 4 + i) % 1024);
    o.animflag = static_cast<std::uint8_t>((n / 2 + i) & 1);
    o.bank = static_cast<std::uint8_t>(i % 16);
    o.followed = static_cast<std::uint8_t>(i < FF_PLAYERS ? (i + 5) % 22 : 0);
    if (jumpat >= 0 && n >= jumpat && i == 4) o.x = static_cast<std::int16_t>(o.x + 40);
  }
  return f;
}

// The frame as a rebuild must give it: ticks as stored, the ball's height
// saturated.
FieldFrame expected(FieldFrame f, int ticks) {
  f.header.ticks = static_cast<std::uint8_t>(ticks);
  f.header.ballz = std::min<std::int16_t>(f.header.ballz, 511);
  return f;
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override { RPLY_reset(); }
  void TearDown() override { RPLY_reset(); }
};

TEST_F(Replay, FramesKeepTheTicksTheyStandFor) {
  struct Case {
    std::vector<std::uint32_t> ticks;  // frameticks of successive frames
    std::vector<int> stored;           // tick counts of the recorded frames
  };
  const Case cases[] = {
      {{1, 1, 1, 1, 1, 1}, {2, 2, 2}},      // every second frame, 2 ticks each
      {{3, 3, 3, 3}, {3, 3, 3, 3}},         // every frame; at most 1 left over
      {{2, 1, 1, 2}, {2, 2, 2}},
      {{1, 15, 15}, {15, 15}},              // 1 + 15 stores 15 and carries 1, never 0
      {{15, 15, 15, 15}, {15, 15, 15, 15}},
      {{1, 15, 1, 1}, {15, 2}},             // the carried tick reaches the next frame
  };
  for (const Case& c : cases) {
    ReplayRecorder r;
    r.alloc();
    r.start(ReplayStart{});
    int n = 0;
    for (std::uint32_t t : c.ticks) r.record(t, field(n++));
    ASSERT_EQ(r.next(), static_cast<int>(c.stored.size()));
    for (std::size_t i = 0; i < c.stored.size(); i++) {
      FieldFrame f;
      ASSERT_TRUE(r.loadframe(static_cast<int>(i), f));
      EXPECT_EQ(f.header.ticks, c.stored[i]) << "frame " << i;
    }
  }
}

TEST_F(Replay, TheRingKeepsItsOldestCompleteGroup) {
  ReplayRecorder r;
  r.alloc();
  r.start(ReplayStart{});
  struct Step {
    int frames;  // recorded so far
    int next, oldest;
  };
  const Step steps[] = {
      {1, 1, 0},     {591, 591, 0}, {592, 0, 8},     {600, 8, 16},
      {1175, 583, 584}, {1176, 584, 0},  // group 0 is complete again: it stays
      {1183, 591, 0}, {1184, 0, 8},
  };
  int done = 0;
  for (const Step& s : steps) {
    for (; done < s.frames; done++) r.record(2, field(done));
    EXPECT_EQ(r.next(), s.next) << s.frames;
    EXPECT_EQ(r.oldest(), s.oldest) << s.frames;
    if (s.frames == 1176) {
      // Group 0 holds frames 592-599 of the play, rebuilt whole.
      for (int i = 0; i < 8; i++) {
        FieldFrame f;
        ASSERT_TRUE(r.loadframe(i, f));
        EXPECT_EQ(f, expected(field(592 + i), 2)) << i;
      }
    }
  }
}

TEST_F(Replay, RebuiltFramesEqualTheCapturedField) {
  ReplayRecorder r;
  r.alloc();
  r.start(ReplayStart{});
  const int frames = 40;
  for (int n = 0; n < frames; n++) r.record(2, field(n, 11));
  for (int n = 0; n < frames; n++) {
    FieldFrame f;
    ASSERT_TRUE(r.loadframe(n, f));
    FieldFrame want = expected(field(n, 11), 2);
    // A jump of 41 units (40 and the walk's 1) at frame 11 shows as 31
    // until key frame 16 corrects it.
    if (n >= 11 && n < 16) want.objects[4].x = static_cast<std::int16_t>(want.objects[4].x - 10);
    EXPECT_EQ(f, want) << "frame " << n;
  }
  // The 260-byte image is the full snapshot of the same frame.
  std::array<std::uint8_t, SNAP_FULLBYTES> image{};
  ASSERT_TRUE(r.loadframe(21, image));
  NetSnapshot s;
  ASSERT_TRUE(RPLY_unpacksnapshot(image, s));
  EXPECT_EQ(s.type, NETM_SNAPFULL);
  EXPECT_EQ(s.header, expected(field(21, 11), 2).header);
  EXPECT_EQ(s.objects, expected(field(21, 11), 2).objects);
  EXPECT_FALSE(r.loadframe(-1, image));
  EXPECT_FALSE(r.loadframe(RPLY_FRAMES, image));
  ReplayRecorder none;
  EXPECT_FALSE(none.loadframe(0, image));
}

TEST_F(Replay, TheHeaderRecordsTheStartOfThePlay) {
  ReplayRecorder r;
  r.alloc();
  ReplayStart s;
  s.clock = 0x01020304;
  s.offense = 1;
  s.reversed = true;
  s.scrimmage = 0x00100000;
  s.linetogain = -0x00200000;
  for (std::size_t i = 0; i < s.seats.size(); i++) s.seats[i] = static_cast<std::uint16_t>(0x100 + i);
  r.start(s);
  const auto b = r.bytes();
  EXPECT_EQ((std::vector<std::uint8_t>{b.begin(), b.begin() + 24}),
            (std::vector<std::uint8_t>{0x04, 0x03, 0x02, 0x01, 1, 0, 1, 0, 0, 0, 0, 0,  // clock, offense, reversed, oldest, next
                                       0x00, 0x00, 0xF0, 0xFF,   // the line of scrimmage, negated
                                       0x00, 0x00, 0x20, 0x00,   // the line to gain, negated
                                       0x00, 0x01, 0x01, 0x01}));
  EXPECT_EQ(b[20 + 2 * 21], 0x15);
  EXPECT_EQ(b[21 + 2 * 21], 0x01);
  // The bank records sit in the last 20 bytes.
  r.stop(ReplayBanks{ReplayBankSlot{7, 0x0102, 3}, {}, {}, ReplayBankSlot{0x1234, 0xFFFF, 255}});
  EXPECT_EQ((std::vector<std::uint8_t>{b.begin() + 94784, b.end()}),
            (std::vector<std::uint8_t>{7, 0, 2, 1, 3, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0x34, 0x12, 0xFF, 0xFF, 255}));
  EXPECT_EQ(r.available, 1);
}

TEST_F(Replay, StartAndStopOfTheMatchsRecorder) {
  // Without a buffer nothing happens.
  RPLY_startrecord();
  RPLY_record();
  EXPECT_EQ(RPLY_recorder().recording, 0);
  RPLY_alloc();
  replaywatched = 1;
  // A stop without a start changes nothing.
  RPLY_stoprecord();
  EXPECT_EQ(RPLY_available(), 0);
  EXPECT_EQ(RPLY_recorder().banks(), ReplayBanks{});
  const std::uint32_t savedclock = gameclock, savedticks = frameticks;
  const std::uint16_t savedoffense = offenseteam;
  gameclock = 5000;
  offenseteam = 1;
  RPLY_startrecord();
  EXPECT_EQ(RPLY_recorder().recording, 1);
  EXPECT_EQ(replaywatched, 0);
  frameticks = 2;
  for (int i = 0; i < 3; i++) RPLY_record();
  EXPECT_EQ(RPLY_recorder().next(), 3);
  RPLY_stoprecord();
  EXPECT_EQ(RPLY_recorder().recording, 0);
  EXPECT_EQ(RPLY_available(), 1);
  RPLY_record();
  EXPECT_EQ(RPLY_recorder().next(), 3) << "nothing is recorded after the stop";
  RPLY_clearavail();
  EXPECT_EQ(RPLY_available(), 0);
  const auto b = RPLY_recorder().bytes();
  EXPECT_EQ(b[0] | b[1] << 8, 5000);
  EXPECT_EQ(b[4], 1);
  gameclock = savedclock;
  frameticks = savedticks;
  offenseteam = savedoffense;
}

class ReplayNet : public Replay {
 protected:
  void SetUp() override {
    Replay::SetUp();
    heap_ = gmemheap0;
    GMEM_init(&heap_);
  }
  void TearDown() override {
    netfake::endgame();
    GMEM_shutdown();
    Replay::TearDown();
  }
  std::vector<std::vector<std::uint8_t>> broadcasts() {
    std::vector<std::vector<std::uint8_t>> out;
    for (const netfake::Sent& s : netfake::takesends())
      if (s.kind == netfake::BROADCAST) out.push_back(s.bytes);
    return out;
  }
  HeapDesc heap_{};
};

TEST_F(ReplayNet, AHostTellsItsClientWhenRecordingStartsAndStops) {
  ASSERT_NE(netfake::pretendgame(NETP_HOST | LOBBYP_VIEWSYNC, true), nullptr);
  RPLY_alloc();
  netfake::takesends();
  RPLY_startrecord();
  EXPECT_EQ(broadcasts(), (std::vector<std::vector<std::uint8_t>>{{23, 4}}));
  RPLY_stoprecord();
  EXPECT_EQ(broadcasts(), (std::vector<std::vector<std::uint8_t>>{{23, 4}}));
  RPLY_stoprecord();
  EXPECT_TRUE(broadcasts().empty()) << "a second stop says nothing";
}

TEST_F(ReplayNet, AClientStartsAndStopsWithItsHost) {
  ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
  RPLY_alloc();
  netfake::takesends();
  RPLY_netrecord();
  EXPECT_EQ(RPLY_recorder().recording, 1);
  EXPECT_EQ(RPLY_available(), 0);
  RPLY_netrecord();
  EXPECT_EQ(RPLY_recorder().recording, 0);
  EXPECT_EQ(RPLY_available(), 1);
  EXPECT_TRUE(broadcasts().empty()) << "a client sends nothing";
}

}  // namespace
