// Network snapshots: the client's ring (sequence wrap, a full ring, deltas
// without a full snapshot, a change of ends), the pair it shows, the
// host's pacing, the checks on what a peer sends, and a host's sends
// taken by a client.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/files/lz.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "frontend/lobby.h"
#include "match/replay.h"
#include "match/replaynet.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"

namespace {

// Builds a full snapshot whose objects can be told apart: x rises and y falls by one per index, so
// object 4 stands at (104, 46) by default. Players follow themselves, the remaining objects
// nobody.
NetSnapshot full(std::uint8_t sequence, std::int16_t x0 = 100, std::int16_t y0 = 50) {
  NetSnapshot s;
  s.type = NETM_SNAPFULL;
  s.sequence = sequence;
  s.header.controlled.fill(FF_NOBODY);
  s.header.ballx = 12;
  s.header.bally = -34;
  for (int i = 0; i < FF_OBJECTS; i++) {
    FieldObject& o = s.objects[static_cast<std::size_t>(i)];
    o.x = static_cast<std::int16_t>(x0 + i);
    o.y = static_cast<std::int16_t>(y0 - i);
    o.z = 2;
    o.facing = 10;
    o.followed = static_cast<std::uint8_t>(i < FF_PLAYERS ? i : FF_NOBODY);
  }
  return s;
}

// Starts from a full snapshot to keep its header (ball at 12, -34), then blanks the object records
// and moves the motion into the deltas. Facing stays absolute at 20; the fixed values give a
// height step of 1 and animation sequence 7.
NetSnapshot delta(std::uint8_t sequence, std::int8_t dx, std::int8_t dy, std::uint8_t mirror = 0) {
  NetSnapshot s = full(sequence);
  s.type = NETM_SNAPDELTA;
  s.mirror = mirror;
  for (std::size_t i = 0; i < FF_OBJECTS; i++) {
    s.objects[i] = FieldObject{};
    s.objects[i].facing = 20;
    s.deltas[i] = ObjectDelta{dx, dy, 1, 7, 1, 2};
  }
  return s;
}

TEST(SnapshotRing, TheSequenceWrapCountsItsGap) {
  SnapshotRing r;
  // The first snapshot has no predecessor, so it adds no gap. The write index moves on before
  // storing, which puts it in slot 1, not slot 0.
  r.receive(full(250), 1000, false, 0);
  EXPECT_EQ(r.gapsum, 0u);
  EXPECT_EQ(r.gapcount, 0u);
  // From 250 to 3 the byte wraps: 3 + 256 - 250 = 9, the same as the 9 ticks between the arrivals.
  r.receive(delta(3, 1, 1), 1009, false, 0);
  EXPECT_EQ(r.gapsum, 9u);
  EXPECT_EQ(r.gapcount, 1u);
  EXPECT_EQ(r.wrapbase, 256u);
  // Show times follow the sequence across the wrap.
  EXPECT_EQ(r.slots[2].showtime - r.slots[1].showtime, 9u);
}

TEST(SnapshotRing, TimeOffsetsOfHostAndClient) {
  SnapshotRing host;
  host.receive(full(7), 1000, true, 20000);
  // The host's offset is 5 ticks plus the 20000 scaled by 60 / 10000, which is 120: shown at 1125.
  EXPECT_EQ(host.slots[1].showtime, 1000u + 5 + 20000 * 60 / 10000);
  SnapshotRing client;
  client.gapsum = 300;
  client.gapcount = 10;  // with this snapshot 11: an average gap of (300 + 7) / 10, clamped to 5..60
  client.receive(full(7), 1000, false, 0);
  EXPECT_EQ(client.slots[1].showtime, 1000u + 30);
  SnapshotRing fresh;
  fresh.gapsum = 0;
  fresh.gapcount = 0;  // no gaps seen: 60
  fresh.receive(full(7), 1000, false, 0);
  EXPECT_EQ(fresh.slots[1].showtime, 1060u);
}

TEST(SnapshotRing, AFullRingKeepsItsOldestFullSnapshot) {
  SnapshotRing r;
  r.receive(full(0), 1000, false, 0);
  // With the full one these make 24 snapshots, filling slots 1 to 23 and then slot 0. The
  // sequences reach 115, so no wrap disturbs the count.
  for (int i = 1; i < 24; i++) r.receive(delta(static_cast<std::uint8_t>(5 * i), 1, 0), 1000 + 5 * i, false, 0);
  // Slot 0 was never filled: the 24th snapshot dropped it.
  EXPECT_EQ(r.write, 0);
  EXPECT_EQ(r.read, 1);
  // A copy, not a reference: the next receive writes over this very slot.
  const NetSnapshot newest = r.slots[0].snapshot;
  r.receive(delta(120, 3, -2), 1120, false, 0);
  EXPECT_EQ(r.write, 0) << "the newest slot is overwritten";
  EXPECT_EQ(r.read, 1);
  EXPECT_EQ(r.slots[1].snapshot.sequence, 0) << "the oldest full snapshot stays";
  // The delta is rebuilt from the slot it replaces.
  EXPECT_EQ(r.slots[0].snapshot.sequence, 120);
  EXPECT_EQ(r.slots[0].snapshot.objects[4].x, newest.objects[4].x + 3);
  EXPECT_EQ(r.slots[0].snapshot.objects[4].y, newest.objects[4].y - 2);
  // Object 4 began at 104, moved one unit in each of 23 deltas and 3 more in the last, which gives
  // 130.
  EXPECT_EQ(r.slots[0].snapshot.objects[4].x, 100 + 4 + 23 + 3);
}

TEST(SnapshotRing, ADeltaWithoutAFullOneStaysUnapplied) {
  SnapshotRing r;
  r.receive(delta(4, 1, 1), 1000, false, 0);
  EXPECT_FALSE(r.slots[1].full);
  EXPECT_EQ(r.pickpair(5000).a, -1) << "nothing is shown without a full snapshot";
  // A delta on top of an unapplied one has no absolute positions to build on either, so it stays
  // unapplied too.
  r.receive(delta(8, 1, 1), 1004, false, 0);
  EXPECT_FALSE(r.slots[2].full);
  r.receive(full(12), 1008, false, 0);
  EXPECT_TRUE(r.slots[3].full);
  // 5000 is later than every show time, so the newest usable slot is picked; slots 1 and 2 hold
  // only unapplied deltas and do not count.
  EXPECT_EQ(r.pickpair(5000).a, 3);
}

TEST(SnapshotRing, ADeltaAfterAChangeOfEndsAppliesWithTheOtherSign) {
  SnapshotRing r;
  r.receive(full(0), 1000, false, 0);
  // The delta's mirror flag differs from that of the full snapshot, so its steps are negated
  // before they are added: x 100 - 5 = 95, y 50 + 3 = 53. Its absolute values are turned as well:
  // the ball's signs flip and the facing gains 128, half a turn in a byte.
  r.receive(delta(5, 5, -3, 1), 1005, false, 0);
  const NetSnapshot& s = r.slots[2].snapshot;
  EXPECT_TRUE(r.slots[2].full);
  EXPECT_EQ(s.type, NETM_SNAPFULL);
  // The rebuilt snapshot keeps the ends of the one it was built on, not those of the delta.
  EXPECT_EQ(s.mirror, 0);
  EXPECT_EQ(s.objects[0].x, 95);
  EXPECT_EQ(s.objects[0].y, 53);
  EXPECT_EQ(s.objects[0].z, 3) << "heights keep their sign";
  EXPECT_EQ(s.objects[0].facing, 20 + 128);
  EXPECT_EQ(s.header.ballx, -12);
  EXPECT_EQ(s.header.bally, 34);
  EXPECT_EQ(s.objects[0].followed, 0) << "followed objects come from the full snapshot";
  EXPECT_EQ(s.objects[0].sequence, 7);
}

TEST(SnapshotRing, PairsAndFractionsFollowTheShowTimes) {
  SnapshotRing r;
  // The slots are filled by hand, so the show times are exact and do not depend on the offsets
  // that receive adds.
  const std::uint32_t times[] = {100, 110, 130};
  for (std::size_t i = 0; i < 3; i++) {
    r.slots[i].full = true;
    r.slots[i].showtime = times[i];
  }
  r.write = 2;
  struct Case {
    std::uint32_t now;
    int a, b, fraction, read;
  };
  // The fraction is in 1/256 of the way from a to b: at 120, 10 of the 20 ticks between slots 1
  // and 2 have passed, which is 128. The cases share one ring and must stay in rising time,
  // because each call moves read up to a.
  const Case cases[] = {
      {99, -1, -1, 0, 0},   // nothing at or before now
      {100, 0, 1, 0, 0},
      {105, 0, 1, 128, 0},
      {120, 1, 2, 128, 1},
      {130, 2, 2, 0, 2},    // the last one: frozen
      {500, 2, 2, 0, 2},
  };
  for (const Case& c : cases) {
    const SnapshotPair p = r.pickpair(c.now);
    EXPECT_EQ(p.a, c.a) << c.now;
    EXPECT_EQ(p.b, c.b) << c.now;
    EXPECT_EQ(p.fraction, c.fraction) << c.now;
    EXPECT_EQ(r.read, c.read) << c.now;
  }
}

TEST(SnapshotSender, EveryTwelfthSnapshotIsFull) {
  SnapshotSender s;
  FieldFrame f;
  std::string kinds;
  // 25 snapshots are two whole rounds of twelve and the first of a third, so the last one must be
  // full again.
  for (int i = 0; i < 25; i++) {
    f.objects[3].x = static_cast<std::int16_t>(i * 40);  // 40 units a snapshot: deltas carry 31
    const NetSnapshot n = s.next(f, static_cast<std::uint8_t>(i), 0, 0xFFFFFFFF);
    kinds += n.type == NETM_SNAPFULL ? 'F' : 'd';
    EXPECT_EQ(n.playflags, 0xFFFFFFFFu & ~0x12010u);
    if (n.type == NETM_SNAPDELTA) {
      EXPECT_EQ(n.deltas[3].dx, 31);
    }
  }
  EXPECT_EQ(kinds, "FdddddddddddFdddddddddddF");
  s.countdown = 4;
  RPLY_netreset();
  // This is the module's own sender, not the local one above; resetting the pacing must refill its
  // countdown from 4.
  RPLY_sender().countdown = 4;
  RPLY_resetpacing();
  EXPECT_EQ(RPLY_sender().countdown, SNAP_FULLCOUNT);
  RPLY_netreset();
}

TEST(SnapshotSender, PacingAdaptsToALossyLink) {
  SnapshotSender s;
  std::vector<std::uint32_t> intervals;
  // Five periods that held deltas back: the interval grows by half, to 30.
  for (int i = 0; i < 5; i++) {
    // Set anew in each round because adapt uses the count up; the later calls that leave it alone
    // count as clean periods.
    s.heldback = 2;
    intervals.push_back(s.adapt(true));
  }
  // Half is added in whole ticks: 7 + 3 = 10, 10 + 5 = 15, 15 + 7 = 22, and 22 + 11 = 33 is held
  // to 30.
  EXPECT_EQ(intervals, (std::vector<std::uint32_t>{7, 10, 15, 22, 30}));
  // Clean periods: five are counted, the sixth takes a tick off.
  intervals.clear();
  for (int i = 0; i < 3; i++) intervals.push_back(s.adapt(true));
  EXPECT_EQ(intervals, (std::vector<std::uint32_t>{30, 30, 30}));
  // Each call to adapt counts one full snapshot: five with losses and three clean ones.
  EXPECT_EQ(s.fullsent, 8);
  EXPECT_TRUE(s.adaptflag);
  s.adapt(true);
  EXPECT_FALSE(s.adaptflag) << "the ninth full snapshot ends the adapting";
  s.adapt(true);
  // This is the sixth clean period, yet the interval stays at 30 because adaptflag is off. The
  // clean count is kept, so the next call after the flag returns takes the tick off at once.
  EXPECT_EQ(s.adapt(true), 30u);
  s.adaptflag = true;  // the play call turns it on again
  EXPECT_EQ(s.adapt(true), 29u);
  // Losses after the first eight grow the interval by one.
  s.heldback = 1;
  EXPECT_EQ(s.adapt(true), 30u);
  // Without the started flag losses do not grow it.
  SnapshotSender t;
  t.interval = 10;
  t.heldback = 1;
  t.adapt(false);
  // The tick comes off on the very first call, without five clean periods before it.
  EXPECT_EQ(t.interval, 9u);
}

TEST(SnapshotChecks, ValuesOutOfRangeAreRefused) {
  const NetSnapshot good = full(1);
  const char* why = nullptr;
  EXPECT_TRUE(RPLY_checksnapshot(good, &why));
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*spoil)(NetSnapshot&);
  };
  const Case cases[] = {
      {"controlled player", [](NetSnapshot& s) { s.header.controlled[3] = 22; }},
      {"controlled player", [](NetSnapshot& s) { s.header.controlled[8] = 30; }},
      {"cursor colour", [](NetSnapshot& s) { s.header.cursor = 9; }},
      {"carrier team", [](NetSnapshot& s) { s.carrier.team = 2; }},
      {"carrier slot", [](NetSnapshot& s) { s.carrier = {1, 11}; }},
      {"followed object", [](NetSnapshot& s) { s.objects[5].followed = 23; }},
      {"followed object", [](NetSnapshot& s) { s.objects[25].followed = 30; }},
  };
  for (const Case& c : cases) {
    // Each case spoils a fresh copy, so only its own field is wrong and the reason reported must
    // be the one named.
    NetSnapshot s = good;
    c.spoil(s);
    EXPECT_FALSE(RPLY_checksnapshot(s, &why)) << c.what;
    EXPECT_STREQ(why, c.what);
  }
  // The accepted side of the limits: player 21 passes where 22 failed, cursor 8 where 9 failed,
  // and 31 stands for nobody although 30 is refused.
  NetSnapshot edge = good;
  edge.header.controlled = {0, 21, 31, 31, 31, 31, 31, 31, 31};
  edge.header.cursor = 8;
  edge.carrier = {FF_NOCARRIER, 0};
  edge.objects[0].followed = FF_NOTPLAYER;
  EXPECT_TRUE(RPLY_checksnapshot(edge, &why));
}

TEST(SnapshotChecks, MergedDeltasAddAndClamp) {
  NetSnapshot pending = delta(1, 20, -20);
  NetSnapshot next = delta(2, 20, -5);
  next.deltas[0].dz = 15;
  next.deltas[0].sequence = 99;
  const NetSnapshot m = RPLY_mergedelta(pending, next);
  // The sum 20 + 20 = 40 is clamped to 31. Heights have a tighter limit: 1 + 15 = 16 becomes 15.
  // The animation and snapshot sequences are not added but taken from the later delta.
  EXPECT_EQ(m.deltas[0].dx, 31);
  EXPECT_EQ(m.deltas[0].dy, -25);
  EXPECT_EQ(m.deltas[0].dz, 15);
  EXPECT_EQ(m.deltas[0].sequence, 99);
  EXPECT_EQ(m.sequence, 2);
  NetSnapshot empty;
  empty.type = 0;
  // Type 0 means that nothing is pending, so the new delta passes through unchanged.
  EXPECT_EQ(RPLY_mergedelta(empty, next), next);
}

// ---- A host's sends taken by a client ------------------------------------------------------

class SnapshotNet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heap works on the fixture's own copy of the descriptor, which must live until
    // GMEM_shutdown in TearDown.
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    // The sink captures this fixture, so TearDown has to remove it before the object goes away.
    DEBUG_setsink([this](std::string_view t) { diagnostics_.emplace_back(t); });
    LOBBY_reset();
    RPLY_netreset();
    RPLY_reset();
    savedclock_ = gameclock;
    gameclock = 1000;
  }
  void TearDown() override {
    netfake::endgame();
    LOBBY_reset();
    RPLY_netreset();
    RPLY_reset();
    gameclock = savedclock_;
    DEBUG_setsink(nullptr);
    GMEM_shutdown();
  }
  // Searches everything reported since SetUp, so a check proves something new only if its text has
  // not appeared earlier in the test.
  bool said(const std::string& what) const {
    for (const std::string& d : diagnostics_)
      if (d.find(what) != std::string::npos) return true;
    return false;
  }
  HeapDesc heap_{};
  std::vector<std::string> diagnostics_;
  std::uint32_t savedclock_ = 0;
};

// The snapshot image inside a message 15.
std::vector<std::uint8_t> unwrap(const std::vector<std::uint8_t>& m) {
  // The message is a type byte, the packed size and the unpacked size, each two bytes with the low
  // one first, then the packed data. Anything that does not fit this gives an empty vector.
  if (m.size() < 5 || m[0] != NETM_COMPRESSED) return {};
  const std::size_t c = m[1] | m[2] << 8, u = m[3] | m[4] << 8;
  if (m.size() != 5 + c) return {};
  std::vector<std::uint8_t> out(u);
  // The input length is passed in bits, hence 8 * c, and the result counts only if exactly u bytes
  // came out.
  if (LZ_decompress(out.data(), m.data() + 5, 0, NETG_LZWINDOW, static_cast<std::uint32_t>(8 * c),
                    static_cast<std::int32_t>(u)) != static_cast<std::int32_t>(u))
    return {};
  return out;
}

TEST_F(SnapshotNet, TheHostSendsAFullSnapshotFirstThenDeltasWhenThePeerIsDue) {
  ASSERT_NE(netfake::pretendgame(NETP_HOST | LOBBYP_VIEWSYNC, true), nullptr);
  NetPlayer* client = netfake::peer();
  NETG_setflags(client, LOBBYP_STARTED, 1);
  LOBBY_newpeerpacing();
  RPLY_netinit();
  std::vector<std::vector<std::uint8_t>> images;
  for (int frame = 0; frame < 12; frame++) {
    gameclock += 5;
    // Empties the queue first, so that the sends read below belong to this frame alone.
    netfake::takesends();
    RPLY_sendsnapshot();
    for (const netfake::Sent& s : netfake::takesends())
      if (!s.bytes.empty() && s.bytes[0] == NETM_COMPRESSED) images.push_back(unwrap(s.bytes));
  }
  ASSERT_GE(images.size(), 2u);
  EXPECT_EQ(images[0].size(), SNAP_FULLBYTES);
  EXPECT_EQ(images[0][0], NETM_SNAPFULL);
  EXPECT_EQ(images[1].size(), SNAP_DELTABYTES);
  EXPECT_EQ(images[1][0], NETM_SNAPDELTA);
  RPLY_netexit();
  netfake::takesends();
  // 50 ticks is far beyond the pacing that let snapshots through above, so the silence comes from
  // RPLY_netexit and not from a peer that is not yet due.
  gameclock += 50;
  RPLY_sendsnapshot();
  EXPECT_TRUE(netfake::takesends().empty()) << "nothing after the match";
}

TEST_F(SnapshotNet, AClientTakesSnapshotsOnlyFromTheHostAndInRange) {
  ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
  RPLY_netinit();
  std::array<std::uint8_t, SNAP_FULLBYTES> image{};
  const std::size_t n = RPLY_packsnapshot(full(9), image);
  const std::span<const std::uint8_t> good(image.data(), n);
  EXPECT_EQ(RPLY_netsnapshot(nullptr, good), 0);
  EXPECT_TRUE(said("not from the host"));
  EXPECT_EQ(RPLY_netsnapshot(NETG_localplayer()->conn, good.first(259)), 0);
  EXPECT_TRUE(said("dropped"));
  NetSnapshot bad = full(9);
  // Slot 12 is out of range. This image comes over the host's connection and at full length, so
  // only the range check can refuse it.
  bad.carrier = {0, 12};
  std::array<std::uint8_t, SNAP_FULLBYTES> badimage{};
  RPLY_packsnapshot(bad, badimage);
  EXPECT_EQ(RPLY_netsnapshot(netfake::peer()->conn, badimage), 0);
  EXPECT_TRUE(said("carrier slot"));
  EXPECT_EQ(RPLY_ring().write, 0) << "nothing dropped reached the ring";
  EXPECT_EQ(RPLY_netsnapshot(netfake::peer()->conn, good), 1);
  EXPECT_EQ(RPLY_ring().write, 1);
  EXPECT_EQ(RPLY_ring().slots[1].snapshot.sequence, 9);
  // Through the message dispatch as well, inside message 15.
  std::array<std::uint8_t, 600> wire{};
  const std::size_t w = RPLY_wrapsnapshot(good, wire);
  ASSERT_GT(w, 5u);
  LOBBY_dispatch(netfake::peer()->conn, wire.data(), static_cast<std::uint32_t>(w), 0);
  // The same snapshot with sequence 9 arrives a second time and still takes a slot of its own.
  EXPECT_EQ(RPLY_ring().write, 2);
}

}  // namespace
