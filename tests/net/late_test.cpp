// The latency filter with the virtual clock as its time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.h"
#include "net/conn.h"
#include "net/late.h"
#include "tests/net/net_fixture.h"
#include "tests/support/virtual_clock.h"

using namespace nettest;

namespace {

// Runs the latency filter on two connections over a fake packet layer that stores what is sent in
// wire, indexed by the sending end. A test takes a packet with send(), moves the virtual clock and
// hands it to an end with pass(), so travel and hold times are exact. On the way in the filter
// strips its four-byte trailer before the recorder sees the data. The trailer holds the number of
// the packet echoed, the hold time in tenths of a millisecond, low byte first, and the packet's
// own number.
std::vector<Bytes> wire[2];

int pipeopen(NetConnection* c, const NetDeviceOps*, std::uint32_t, std::uint32_t) {
  c->state = &wire;
  CONN_setalive(c, 1);
  CONN_enteropen(c);
  return 1;
}
int pipesend(NetConnection* c, const std::uint8_t* data, std::uint32_t lengthword) {
  // The length word can carry flags beside the length, so it is masked before it is used as a byte
  // count.
  wire[c->devicecontext].emplace_back(data, data + (lengthword & CONN_LENGTHMASK));
  return 1;
}
// Undoes pipeopen in reverse order: the open count is left before the connection is marked dead.
int pipeclose(NetConnection* c) {
  CONN_leaveopen(c);
  CONN_setalive(c, 0);
  c->state = nullptr;
  return 1;
}
const PacketLayer pipelayer = {5, pipeopen, pipesend, nullptr, pipeclose};

class LatencyFilter : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    recorder() = Recorder{};
    for (int i = 0; i < 2; i++) {
      wire[i].clear();
      CONN_clear(&c[i]);
      c[i].devicecontext = static_cast<std::uintptr_t>(i);
      c[i].receive = record;
      // The fake layer is opened first because the filter is put on top of an open connection.
      ASSERT_EQ(CONN_deviceopen(&c[i], &pipelayer, nullptr, 258, 7), 1);
      f[i] = LATE_create(&c[i]);
      ASSERT_NE(f[i], nullptr);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 2; i++) {
      // The connection is closed while its filter still exists; only then is the filter freed.
      CONN_close(&c[i]);
      LATE_free(f[i]);
    }
    VirtualClockTest::TearDown();
  }
  // Sends one byte from i; returns what went on the wire.
  Bytes send(int i, std::uint8_t b) {
    EXPECT_EQ(CONN_write(&c[i], &b, 1), 1);
    Bytes w = wire[i].back();
    return w;
  }
  void pass(int to, const Bytes& packet) { CONN_deliver(&c[to], packet.data(), static_cast<std::uint32_t>(packet.size())); }

  NetConnection c[2]{};
  LateFilter* f[2]{};
};

TEST_F(LatencyFilter, AnExactRoundTripLessTheHoldTime) {
  // t = 1000 ms: A's packet 0 echoes nothing.
  const Bytes first = send(0, 'a');
  // An echo of 255 says that nothing has been received yet, so the hold time is 0 as well.
  EXPECT_EQ(first, (Bytes{'a', 255, 0, 0, 0}));
  plat::clock_advance(5);
  pass(1, first);
  EXPECT_EQ(recorder().got[&c[1]], std::vector<Bytes>{Bytes{'a'}}) << "the trailer is stripped";
  EXPECT_EQ(LATE_gettotalpackets(f[1]), 0u) << "an echo of 255 measures nothing";
  // B holds it 3 ms (30 units) and answers with its own packet 0.
  plat::clock_advance(3);
  const Bytes answer = send(1, 'b');
  EXPECT_EQ(answer, (Bytes{'b', 0, 30, 0, 0}));
  plat::clock_advance(4);
  pass(0, answer);
  // Round trip 12 ms less the 3 ms held: 90 units.
  EXPECT_EQ(LATE_gettotalpackets(f[0]), 1u);
  // The clock moved 5 + 3 + 4 = 12 ms between A's send and the answer, 120 units; less the 30
  // units held, 90 remain.
  EXPECT_EQ(LATE_gettotalticks(f[0]), 90u);
  EXPECT_EQ(LATE_getlasttick(f[0]), 90u);
  EXPECT_EQ(LATE_getlastfewticks(f[0]), 90u);
  // This call also clears the totals and the last value, as the zeros below show, so the other
  // readers have to be called before it.
  EXPECT_EQ(LATE_gettotalbytespackets(f[0]), 1u);
  EXPECT_EQ(LATE_gettotalpackets(f[0]), 0u);
  EXPECT_EQ(LATE_gettotalticks(f[0]), 0u);
  EXPECT_EQ(LATE_getlasttick(f[0]), 0u);
  EXPECT_EQ(LATE_getlastfewticks(f[0]), 90u) << "the ring of ten keeps its values";
}

// The value 255 is taken by "no echo", so numbers wrap after 254: the send with i = 255 carries 0
// again. The number is the last byte of the trailer.
TEST_F(LatencyFilter, PacketNumbersRunTo254AndStartAgain) {
  for (int i = 0; i < 256; i++) {
    const Bytes w = send(0, 1);
    EXPECT_EQ(w.back(), i % 255) << i;
  }
}

TEST_F(LatencyFilter, AHoldTimeNotBelowTheIntervalMeasuresNothing) {
  send(0, 'a');
  plat::clock_advance(10);  // 100 units pass
  // Held for 100 of 100 units would leave nothing to measure, so the echo is ignored. With 99 the
  // result is 1, which also shows that the first echo did not use up packet 0's send time.
  pass(0, Bytes{'x', 0, 100, 0, 3});
  EXPECT_EQ(LATE_gettotalpackets(f[0]), 0u);
  pass(0, Bytes{'x', 0, 99, 0, 4});
  EXPECT_EQ(LATE_gettotalpackets(f[0]), 1u);
  EXPECT_EQ(LATE_getlasttick(f[0]), 1u);
}

TEST_F(LatencyFilter, APacketShorterThanTheTrailerIsDropped) {
  const std::uint8_t shortone[3] = {1, 2, 3};
  EXPECT_EQ(CONN_deliver(&c[0], shortone, 3), 1) << "taken, so a stream does not offer it again";
  EXPECT_TRUE(recorder().got[&c[0]].empty());
}

TEST_F(LatencyFilter, ReadersOfNoFilterReportAndAnswerZero) {
  std::vector<std::string> said;
  // The sink refers to the local vector said, so the old sink is put back before the test ends.
  DebugSink old = DEBUG_setsink([&](std::string_view s) { said.emplace_back(s); });
  EXPECT_EQ(LATE_gettotalpackets(nullptr), 0u);
  EXPECT_EQ(LATE_gettotalticks(nullptr), 0u);
  EXPECT_EQ(LATE_getlasttick(nullptr), 0u);
  EXPECT_EQ(LATE_getlastfewticks(nullptr), 0u);
  EXPECT_EQ(LATE_gettotalbytespackets(nullptr), 0u);
  DEBUG_setsink(old);
  EXPECT_EQ(said, (std::vector<std::string>{"LATE_gettotalpackets: NULL HANDLE\n", "LATE_gettotalticks: NULL HANDLE\n",
                                            "LATE_getlasttick: NULL HANDLE\n", "LATE_getlastfewticks: NULL HANDLE\n",
                                            "LATE_gettotalbytespackets: NULL HANDLE\n"}));
}

}  // namespace
