// The sequenced and unsequenced packet layers over a lossy in-memory line:
// frames byte for byte, ordering, resends, keep-alives and hang-ups.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/crc.h"
#include "net/packetseq.h"
#include "net/packetunseq.h"
#include "tests/net/net_fixture.h"
#include "tests/support/lossy_line.h"

using namespace nettest;

namespace {

// The line that pumpwhileopening moves along during an open. make sets it, and TearDown clears it
// before the line is destroyed, so the callback cannot reach a dead object.
LossyLine* current = nullptr;
int abortcalls = 0;

// Installed as abortcheck, so it moves the line's bytes while an open is waiting. The first 2000
// calls return 0 and the 2001st returns 1, which bounds an open that gets no answer. The count is
// shared by both ends and restarts in SetUp.
std::int32_t pumpwhileopening(NetConnection*) {
  if (current) current->pump();
  return ++abortcalls > 2000 ? 1 : 0;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Two connections on the two ends of one line. A test calls make first, since open uses the line,
// and then opens one end or both. With one end open, its frames stay on the line for written to
// collect; with both open, pump and CONN_pollall carry the traffic.
class PacketLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder() = Recorder{};
    // The timeout is a global that some tests lower to 5 or 0, so it is put back both here and in
    // TearDown.
    packetlayer_timeout = 400;
    abortcalls = 0;
  }
  void TearDown() override {
    // Connections are closed while the line still exists, because they work through its device. A
    // null state marks an end that was not opened, was refused or was already closed.
    for (NetConnection& c : conns)
      if (c.state) CONN_close(&c);
    current = nullptr;
    line.reset();
    packetlayer_timeout = 400;
  }

  void make(const LossyConfig& config) {
    line = std::make_unique<LossyLine>(config);
    current = line.get();
  }

  // Opens end e; the peer's first keep-alive is already on the line.
  bool open(int e, const PacketLayer* layer) {
    NetConnection& c = conns[e];
    CONN_clear(&c);
    line->attach(e, &c);
    c.receive = record;
    c.closed = noteclosed;
    c.abortcheck = pumpwhileopening;
    // The keep-alive has to match the layer being opened: sequence 251 in a sequenced frame, type
    // 0 in an unsequenced one. It is injected before the open so that the opening end has
    // something to hear from a peer that may not exist.
    line->inject(e, layer == &packetlayer_sequenced ? seqframe(251, 0) : unseqframe(0));
    return CONN_deviceopen(&c, layer, line->device(), 258, 7) == 1;
  }

  // Results are keyed by the address of the connection, which keeps the two ends apart.
  std::vector<Bytes>& got(int e) { return recorder().got[&conns[e]]; }
  int closed(int e) { return recorder().closed[&conns[e]]; }
  // Frames end e wrote towards the other (unopened) end.
  std::vector<Bytes> written(int e, std::size_t header) { return splitframes(line->takeraw(1 - e), header); }

  // Zeroed at the start, so state is null until an open succeeds; TearDown relies on that.
  NetConnection conns[2]{};
  std::unique_ptr<LossyLine> line;
};

using SequencedLayer = PacketLayerTest;
using UnsequencedLayer = PacketLayerTest;

TEST(FrameCheck, IsTheReflectedCrcOfPolynomialA001FromFBEA) {
  // The table-style call and the fixture's own crcbits must agree on the same constant, so the
  // frames built by the fixture are an independent measure of the layer's frames.
  EXPECT_EQ(crc16("abc", 3), 0x535A);
  EXPECT_EQ(crcbits(text("abc")), 0x535A);
  // Payload length 2, sequence 5, acknowledgement 9, then two check bytes at offsets 4 and 5 that
  // packetlayer_frame has to overwrite in place, leaving the rest as it was.
  Bytes f{0xFE, 2, 5, 9, 0xAA, 0xBB, 'h', 'i'};
  packetlayer_frame(f.data(), static_cast<std::uint32_t>(f.size()));
  EXPECT_EQ(f, seqframe(5, 9, text("hi")));
}

TEST_F(SequencedLayer, WritesDataKeepAliveResendRequestAndHangUpFramesByteForByte) {
  make({});
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  // Nothing received yet: the acknowledgement is 0 (lowest missing 1, less 1).
  ASSERT_EQ(CONN_write(&conns[1], reinterpret_cast<const std::uint8_t*>("hi"), 2), 1);
  EXPECT_EQ(written(1, 6), std::vector<Bytes>{seqframe(1, 0, text("hi"))});
  // Idle polls send keep-alives (sequence 251).
  for (int i = 0; i < 4; i++) packetlayer_seqpoll(&conns[1]);
  // written takes the frames off the line, so the data frame compared above is gone and the first
  // frame here comes from the polls. Just the first is compared, as the test does not fix how many
  // keep-alives four polls give.
  const std::vector<Bytes> idle = written(1, 6);
  ASSERT_FALSE(idle.empty());
  EXPECT_EQ(idle.front(), seqframe(251, 0));
  // Frame 2 before frame 1: a resend request for 1 (sequence 1, L = 0).
  line->inject(1, seqframe(2, 0, text("two")));
  line->pump();
  EXPECT_EQ(written(1, 6), std::vector<Bytes>{seqframe(1, 0)});
  EXPECT_TRUE(got(1).empty());
  // The hang-up: sequence 255.
  CONN_close(&conns[1]);
  const std::vector<Bytes> last = written(1, 6);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0], seqframe(255, 0));
}

TEST_F(SequencedLayer, AGapIsAskedForAndFillsInOrder) {
  make({});
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  Bytes burst;
  // Frame 2 is left out, and the three frames go in as one run of bytes, so the layer also has to
  // split a single read into frames.
  for (std::uint8_t s : {1, 3, 4}) {
    const Bytes f = seqframe(s, 0, Bytes{s, s});
    burst.insert(burst.end(), f.begin(), f.end());
  }
  line->inject(1, burst);
  line->pump();
  EXPECT_EQ(got(1), (std::vector<Bytes>{{1, 1}}));
  // 3 and 4 are held; the request names 2 and acknowledges 1.
  EXPECT_EQ(written(1, 6), std::vector<Bytes>{seqframe(2, 1)});
  line->inject(1, seqframe(2, 0, Bytes{2, 2}));
  line->pump();
  EXPECT_EQ(got(1), (std::vector<Bytes>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  // Everything up to 4 acknowledged now.
  ASSERT_EQ(CONN_write(&conns[1], reinterpret_cast<const std::uint8_t*>("x"), 1), 1);
  // Offset 3 of the header is the acknowledgement. The lowest missing number is now 5, less 1
  // gives 4. The last frame is examined because others may have been written before it.
  EXPECT_EQ(written(1, 6).back()[3], 4);
}

TEST_F(SequencedLayer, ABadCheckIsSkippedAndTheNextFrameInTheBufferParsed) {
  make({});
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  Bytes bad = seqframe(1, 0, text("bad"));
  // One flipped bit in the second check byte spoils the check but leaves length and sequence
  // readable. Both frames are number 1, so if the bad one were accepted, the good one would be
  // dropped as a duplicate.
  bad[5] ^= 0x40;
  Bytes both = bad;
  const Bytes good = seqframe(1, 0, text("good"));
  both.insert(both.end(), good.begin(), good.end());
  line->inject(1, both);
  line->pump();
  EXPECT_EQ(got(1), std::vector<Bytes>{text("good")});
}

TEST_F(SequencedLayer, ADuplicateIsDroppedAndTheLinkStaysUp) {
  make({});
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  line->inject(1, seqframe(1, 0, text("once")));
  // By now the layer expects number 2, so a second number 1 is an old frame: it must neither reach
  // the receiver nor count as an error that ends the link.
  line->inject(1, seqframe(1, 0, text("once")));
  line->pump();
  EXPECT_EQ(got(1), std::vector<Bytes>{text("once")});
  EXPECT_NE(CONN_alive(&conns[1]), 0);
  EXPECT_EQ(closed(1), 0);
}

TEST_F(SequencedLayer, SixtyThreeUnacknowledgedFramesFillTheWindow) {
  make({});
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  const std::uint8_t b = 7;
  // The other end is not open, so nothing acknowledges frames 1 to 63 and each keeps its buffer.
  // packetlayer_state reports the free buffers: 0 here, then 10 once frames 1 to 10 are
  // acknowledged.
  for (int i = 0; i < 63; i++) ASSERT_EQ(CONN_write(&conns[1], &b, 1), 1) << i;
  EXPECT_EQ(packetlayer_state(&conns[1]), 0);
  EXPECT_EQ(CONN_write(&conns[1], &b, 1), 0);
  // An acknowledgement of 10 frees ten buffers.
  line->inject(1, seqframe(251, 10));
  line->pump();
  EXPECT_EQ(packetlayer_state(&conns[1]), 10);
  EXPECT_EQ(CONN_write(&conns[1], &b, 1), 1);
}

TEST_F(SequencedLayer, SequenceNumbersWrapPast127InOrder) {
  make({});
  ASSERT_TRUE(open(0, &packetlayer_sequenced));
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  int sent = 0;
  // 300 packets carry the numbering past 127 more than once. The limit on rounds turns a stalled
  // link into a failed size check instead of an endless loop.
  for (int round = 0; round < 5000 && got(1).size() < 300; round++) {
    while (sent < 300) {
      // The packet number goes low byte first in two bytes, since 300 does not fit in one: packet
      // 256 is {0, 1}.
      const std::uint8_t v[2] = {static_cast<std::uint8_t>(sent), static_cast<std::uint8_t>(sent >> 8)};
      // A refused write means the window is full. sent is not advanced, so the same packet is
      // tried again in the next round, after acknowledgements have had a chance to arrive.
      if (!CONN_write(&conns[0], v, 2)) break;
      sent++;
    }
    line->pump();
    CONN_pollall();
  }
  ASSERT_EQ(got(1).size(), 300u);
  for (int i = 0; i < 300; i++) EXPECT_EQ(got(1)[static_cast<std::size_t>(i)], (Bytes{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}));
}

TEST_F(SequencedLayer, AHangUpClosesThePeerOnce) {
  make({});
  ASSERT_TRUE(open(0, &packetlayer_sequenced));
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  EXPECT_EQ(CONN_close(&conns[0]), 1);
  EXPECT_EQ(conns[0].state, nullptr);
  line->pump();
  EXPECT_EQ(closed(1), 1);
  EXPECT_EQ(CONN_alive(&conns[1]), 0);
  // A hang-up from the peer does not finish the connection. It is no longer alive but stays in the
  // closing state until its own side calls CONN_close, and further polls must not report the
  // closing again.
  EXPECT_TRUE(CONN_inclosing(&conns[1]));
  CONN_pollall();
  line->pump();
  EXPECT_EQ(closed(1), 1);
  EXPECT_EQ(CONN_close(&conns[1]), 1);
  EXPECT_FALSE(CONN_inclosing(&conns[1]));
}

TEST_F(SequencedLayer, ASilentPeerEndsTheLinkWhenTheTimeoutGivesNoGrace) {
  make({});
  // The other end is not open, so after the injected keep-alive nothing more is heard. With the
  // limit at 5, five polls are enough to end the link.
  packetlayer_timeout = 5;
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  for (int i = 0; i < 5; i++) packetlayer_seqpoll(&conns[1]);
  EXPECT_EQ(closed(1), 1);
  EXPECT_EQ(CONN_alive(&conns[1]), 0);
}

TEST_F(SequencedLayer, AnOpenWithTimeoutZeroIsRefused) {
  make({});
  packetlayer_timeout = 0;
  EXPECT_FALSE(open(1, &packetlayer_sequenced));
  // A refused open must leave nothing behind: no state on the connection and no entry in the count
  // of open ones.
  EXPECT_EQ(conns[1].state, nullptr);
  EXPECT_EQ(CONN_opencount(), 0);
}

TEST_F(SequencedLayer, APayloadAbove255BytesIsRefused) {
  make({});
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  // The frame stores the payload length in one byte, so 255 is the largest that fits; 256 would
  // read as 0. The refusal must not disturb the link, as the next write shows.
  const Bytes big(256, 1);
  EXPECT_EQ(CONN_write(&conns[1], big.data(), 256), 0);
  EXPECT_EQ(CONN_write(&conns[1], big.data(), 255), 1);
}

// Thousands of packets both ways over a line that loses, holds back,
// doubles and damages frames (or bytes): each arrives once and in order,
// and the link stays up.
struct Weather {
  // True lets the faults strike whole frames, false single bytes. Holding back and doubling are
  // switched on for whole frames alone.
  bool framemode;
  std::uint32_t seed;
};

class SequencedWeather : public PacketLayerTest, public ::testing::WithParamInterface<Weather> {};

// Builds packet n so that the receiver's copy can be recomputed and compared. Lengths run from 1
// to 120: n = 1 with salt 1 gives 1 + 38 = 39 bytes. The salt fills the rest and tells the two
// directions apart. Packets of one or two bytes hold just the low byte of n.
Bytes numbered(int n, int salt) {
  Bytes b(1 + static_cast<std::size_t>((n * 37 + salt) % 120), static_cast<std::uint8_t>(salt));
  b[0] = static_cast<std::uint8_t>(n);
  if (b.size() > 2) {
    b[1] = static_cast<std::uint8_t>(n >> 8);
    b[2] = static_cast<std::uint8_t>(n >> 16);
  }
  return b;
}

TEST_P(SequencedWeather, EveryPacketArrivesOnceInOrder) {
  const Weather w = GetParam();
  LossyConfig config;
  config.framemode = w.framemode;
  config.seed = w.seed;
  config.lose = 0.1;
  config.corrupt = 0.1;
  config.reorder = w.framemode ? 0.1 : 0;
  config.duplicate = w.framemode ? 0.1 : 0;
  make(config);
  ASSERT_TRUE(open(0, &packetlayer_sequenced));
  ASSERT_TRUE(open(1, &packetlayer_sequenced));
  const int forward = 2000, back = 500;
  int sent[2] = {0, 0};
  const int want[2] = {forward, back};
  int rounds = 0;
  while ((got(1).size() < static_cast<std::size_t>(forward) || got(0).size() < static_cast<std::size_t>(back)) &&
         rounds++ < 100000) {
    // Both ends fill their windows before the line moves, so data and acknowledgements cross in
    // both directions.
    for (int e = 0; e < 2; e++)
      while (sent[e] < want[e]) {
        const Bytes p = numbered(sent[e], e);
        if (!CONN_write(&conns[e], p.data(), static_cast<std::uint32_t>(p.size()))) break;
        sent[e]++;
      }
    line->pump();
    CONN_pollall();
  }
  // The sizes are asserted first because the loops below index by packet number.
  ASSERT_EQ(got(1).size(), static_cast<std::size_t>(forward));
  ASSERT_EQ(got(0).size(), static_cast<std::size_t>(back));
  for (int i = 0; i < forward; i++) ASSERT_EQ(got(1)[static_cast<std::size_t>(i)], numbered(i, 0)) << i;
  for (int i = 0; i < back; i++) ASSERT_EQ(got(0)[static_cast<std::size_t>(i)], numbered(i, 1)) << i;
  // Guards the test itself: with few faults, orderly arrival would prove little about resending.
  EXPECT_GT(line->faults(), 100);
  EXPECT_NE(CONN_alive(&conns[0]), 0);
  EXPECT_NE(CONN_alive(&conns[1]), 0);
  EXPECT_EQ(closed(0) + closed(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SequencedWeather,
                         ::testing::Values(Weather{true, 1}, Weather{true, 2}, Weather{true, 3}, Weather{true, 4},
                                           Weather{true, 5}, Weather{false, 1}, Weather{false, 2}, Weather{false, 3},
                                           Weather{false, 4}, Weather{false, 5}));

TEST_F(UnsequencedLayer, WritesDataKeepAliveAndHangUpFramesByteForByte) {
  make({});
  ASSERT_TRUE(open(1, &packetlayer_unsequenced));
  ASSERT_EQ(CONN_write(&conns[1], reinterpret_cast<const std::uint8_t*>("abc"), 3), 1);
  // The unsequenced header is 4 bytes, without sequence or acknowledgement. Its type byte is 3 for
  // data, 0 for a keep-alive and 255 for a hang-up.
  EXPECT_EQ(written(1, 4), std::vector<Bytes>{unseqframe(3, text("abc"))});
  for (int i = 0; i < 4; i++) packetlayer_poll(&conns[1]);
  const std::vector<Bytes> idle = written(1, 4);
  ASSERT_FALSE(idle.empty());
  EXPECT_EQ(idle.front(), unseqframe(0));
  EXPECT_EQ(idle.front().size(), 4u);
  CONN_close(&conns[1]);
  const std::vector<Bytes> last = written(1, 4);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0], unseqframe(255));
}

TEST_F(UnsequencedLayer, AKeepAliveDeliversNothingAndTwoFramesInOneReadArriveInOrder) {
  make({});
  ASSERT_TRUE(open(1, &packetlayer_unsequenced));
  Bytes burst = unseqframe(0);
  for (const char* s : {"one", "two"}) {
    const Bytes f = unseqframe(3, text(s));
    burst.insert(burst.end(), f.begin(), f.end());
  }
  line->inject(1, burst);
  line->pump();
  EXPECT_EQ(got(1), (std::vector<Bytes>{text("one"), text("two")}));
}

TEST_F(UnsequencedLayer, AHangUpClosesThePeerOnce) {
  make({});
  ASSERT_TRUE(open(0, &packetlayer_unsequenced));
  ASSERT_TRUE(open(1, &packetlayer_unsequenced));
  CONN_close(&conns[0]);
  line->pump();
  line->pump();
  EXPECT_EQ(closed(1), 1);
  EXPECT_EQ(CONN_alive(&conns[1]), 0);
}

TEST_F(UnsequencedLayer, APacketLargerThanTheFreeSpaceIsDroppedWithoutNotice) {
  make({});
  ASSERT_TRUE(open(0, &packetlayer_unsequenced));
  ASSERT_TRUE(open(1, &packetlayer_unsequenced));
  // Twenty bytes plus the 4 of header need 24 and do not fit in 10, yet the write reports 1, as
  // this layer keeps no copy to resend. Six bytes plus 4 fill the space exactly and arrive.
  line->setspace(10);
  const Bytes p(20, 3);
  EXPECT_EQ(CONN_write(&conns[0], p.data(), 20), 1);
  line->pump();
  EXPECT_TRUE(got(1).empty());
  EXPECT_EQ(CONN_write(&conns[0], p.data(), 6), 1);
  line->pump();
  EXPECT_EQ(got(1), std::vector<Bytes>{Bytes(6, 3)});
}

}  // namespace
