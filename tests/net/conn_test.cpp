// The connection core: filter order, the shared poll on the secondary
// timer, the provider registry, and the send path's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tick.h"
#include "net/conn.h"
#include "tests/net/net_fixture.h"

using namespace nettest;

namespace {

// Drives the connection core with fake packet layers and fake providers, so no real transport is
// touched. The fakes write what reaches them into file-level logs and counters, and the tests
// compare these with the expected bytes, call order and return values. A message goes from
// CONN_write through the send filters to fakesend; the test then hands the logged bytes to
// CONN_deliver, which takes them back through the receive filters to the recorder. The logs
// outlive a single test, so they have to be emptied before they are used again.
std::vector<Bytes> sentlog;
std::uint32_t lastflags = 0;
int polls = 0;
std::vector<std::string> steps;

// A non-null state marks the connection as open for TearDown; the log's address merely serves as a
// handy non-null value.
int fakeopen(NetConnection* c, const NetDeviceOps*, std::uint32_t, std::uint32_t) {
  c->state = &sentlog;
  CONN_setalive(c, 1);
  CONN_enteropen(c);
  return 1;
}
int failopen(NetConnection*, const NetDeviceOps*, std::uint32_t, std::uint32_t) { return 0; }
// The length word carries two things: the byte count in the bits under CONN_LENGTHMASK and the
// pieces' flags in the rest. Mixing them up would make the copy run far past the packet.
int fakesend(NetConnection*, const std::uint8_t* data, std::uint32_t lengthword) {
  sentlog.emplace_back(data, data + (lengthword & CONN_LENGTHMASK));
  lastflags = lengthword & ~CONN_LENGTHMASK;
  return 1;
}
void fakepoll(NetConnection*) { polls++; }
// Undoes fakeopen. Clearing state is what keeps TearDown from closing the same connection again.
int fakeclose(NetConnection* c) {
  CONN_leaveopen(c);
  CONN_setalive(c, 0);
  c->state = nullptr;
  return 1;
}

// The three layers differ only in their open and poll entries, so a difference in timer callbacks
// between tests comes from those two.
const PacketLayer polled = {5, fakeopen, fakesend, fakepoll, fakeclose};
const PacketLayer unpolled = {5, fakeopen, fakesend, nullptr, fakeclose};
const PacketLayer failing = {5, failopen, fakesend, fakepoll, fakeclose};

const std::uint8_t kA[] = {'A'};
const std::uint8_t kB[] = {'B'};

// A send filter adds its own piece at index count and passes count + 1 on; without the
// CONN_sendnext call the packet would never reach the layer's send.
int sendA(NetConnection* c, void*, int count, NetPiece* pieces, NetChain* chain) {
  steps.push_back("send A");
  pieces[count] = NetPiece{0x01000000, 1, kA};
  return CONN_sendnext(c, count + 1, pieces, chain);
}
int sendB(NetConnection* c, void*, int count, NetPiece* pieces, NetChain* chain) {
  steps.push_back("send B");
  pieces[count] = NetPiece{0x02000000, 1, kB};
  return CONN_sendnext(c, count + 1, pieces, chain);
}
// Strips the one byte sendA appended by shortening the piece, so it relies on a piece of at least
// one byte.
int receiveA(NetConnection* c, void*, std::uint32_t flags, NetPiece* piece, NetChain* chain) {
  steps.push_back("receive A");
  piece->length--;
  return CONN_receivenext(c, flags, piece, chain);
}
int receiveB(NetConnection* c, void*, std::uint32_t flags, NetPiece* piece, NetChain* chain) {
  steps.push_back("receive B");
  piece->length--;
  return CONN_receivenext(c, flags, piece, chain);
}
std::uint8_t bulk[1000];
int sendbulk(NetConnection* c, void*, int count, NetPiece* pieces, NetChain* chain) {
  pieces[count] = NetPiece{0, sizeof bulk, bulk};
  return CONN_sendnext(c, count + 1, pieces, chain);
}

class ConnectionCore : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, but the file-level logs persist and must be
  // reset here.
  void SetUp() override {
    sentlog.clear();
    steps.clear();
    polls = 0;
    recorder() = Recorder{};
    CONN_clear(&conn);
    conn.receive = record;
  }
  // Only conn is closed here; a test that opens another connection has to close it itself. The
  // provider registry is shared between tests, so it is emptied too.
  void TearDown() override {
    if (conn.state) CONN_close(&conn);
    CONN_forgetproviders();
  }
  NetConnection conn{};
};

// "xyz" gains A and then B, giving five bytes, and the flags 0x01000000 and 0x02000000 combine to
// 0x03000000. On the way back B cuts the length from 5 to 4 and A from 4 to 3, which leaves "xyz".
TEST_F(ConnectionCore, TwoFiltersSendInTheOrderAddedAndReceiveInReverse) {
  ASSERT_EQ(CONN_deviceopen(&conn, &unpolled, nullptr, 258, 7), 1);
  EXPECT_EQ(conn.keepalive, 2);
  EXPECT_EQ(conn.ackinterval, 4);
  EXPECT_EQ(conn.resendinterval, 6);
  CONN_addfilter(&conn, sendA, receiveA, nullptr);
  CONN_addfilter(&conn, sendB, receiveB, nullptr);
  ASSERT_EQ(CONN_write(&conn, reinterpret_cast<const std::uint8_t*>("xyz"), 3), 1);
  EXPECT_EQ(sentlog, std::vector<Bytes>{(Bytes{'x', 'y', 'z', 'A', 'B'})});
  EXPECT_EQ(lastflags, 0x03000000u) << "the pieces' flags are ORed";
  const Bytes wire = sentlog[0];
  EXPECT_EQ(CONN_deliver(&conn, wire.data(), 5), 1);
  EXPECT_EQ(steps, (std::vector<std::string>{"send A", "send B", "receive B", "receive A"}));
  EXPECT_EQ(recorder().got[&conn], std::vector<Bytes>{(Bytes{'x', 'y', 'z'})});
  CONN_removefilters(&conn);
  EXPECT_EQ(CONN_filtercount(&conn), 0);
}

TEST_F(ConnectionCore, TheJoinedPacketHasAHardCap) {
  ASSERT_EQ(CONN_deviceopen(&conn, &unpolled, nullptr, 258, 7), 1);
  CONN_addfilter(&conn, sendbulk, receiveA, nullptr);
  std::uint8_t message[100] = {};
  // The filter adds its 1000 bytes to the message, so 24 makes 1024 and 25 makes 1025. The refused
  // write must leave no second entry in the log.
  EXPECT_EQ(CONN_write(&conn, message, 24), 1) << "1024 bytes fit";
  EXPECT_EQ(CONN_write(&conn, message, 25), 0) << "1025 do not";
  EXPECT_EQ(sentlog.size(), 1u);
}

TEST_F(ConnectionCore, NothingIsSentOnAClosedConnection) {
  EXPECT_EQ(CONN_write(&conn, kA, 1), 0);
  ASSERT_EQ(CONN_deviceopen(&conn, &unpolled, nullptr, 258, 7), 1);
  CONN_close(&conn);
  EXPECT_EQ(CONN_write(&conn, kA, 1), 0);
  EXPECT_EQ(CONN_close(&conn), 0) << "closing twice does nothing";
  EXPECT_TRUE(sentlog.empty());
}

TEST_F(ConnectionCore, ThePollRoutineGoesWithTheLastPolledConnectionAndComesBackWithTheNext) {
  ASSERT_EQ(TIMER_countcallbacks(), 0);
  ASSERT_EQ(CONN_deviceopen(&conn, &polled, nullptr, 258, 7), 1);
  EXPECT_EQ(TIMER_countcallbacks(), 1);
  NetConnection other{};
  ASSERT_EQ(CONN_deviceopen(&other, &unpolled, nullptr, 258, 7), 1);
  CONN_pollall();
  EXPECT_EQ(polls, 1) << "only the protocol with a poll routine is polled";
  CONN_close(&conn);
  // The other connection is still open at this point, but it has no poll routine and so does not
  // keep the timer callback alive.
  EXPECT_EQ(TIMER_countcallbacks(), 0);
  CONN_close(&other);
  ASSERT_EQ(CONN_deviceopen(&conn, &polled, nullptr, 258, 7), 1);
  EXPECT_EQ(TIMER_countcallbacks(), 1);
  CONN_close(&conn);
  EXPECT_EQ(TIMER_countcallbacks(), 0);
  // A failed open takes its count back.
  EXPECT_EQ(CONN_deviceopen(&conn, &failing, nullptr, 258, 7), 0);
  EXPECT_EQ(TIMER_countcallbacks(), 0);
}

// Providers, tried in the order they were registered.
std::vector<std::string> opened;
std::uint32_t openfirst(NetConnection*, const NetId*, const NetId*, std::uint16_t, const char*, const char*) {
  opened.push_back("first");
  return 0;
}
// Returning the port makes the result double as a check that the port was passed through: 4000
// counts as opened and comes back to the caller.
std::uint32_t opensecond(NetConnection*, const NetId*, const NetId*, std::uint16_t port, const char*, const char*) {
  opened.push_back("second");
  return port;
}
std::uint32_t openthird(NetConnection*, const NetId*, const NetId*, std::uint16_t, const char*, const char*) {
  opened.push_back("third");
  return 1;
}
int leaves = 0;
// The 7 differs from the 1 that CONN_leavegame gives for an unregistered session, so the test can
// tell who answered.
int leave(NetConnection*) { return ++leaves, 7; }
int closeprovider(NetConnection*) { return 1; }

NetProtocolOps protocolof(std::uint32_t anyid, std::uint32_t (*open)(NetConnection*, const NetId*, const NetId*,
                                                                     std::uint16_t, const char*, const char*)) {
  NetProtocolOps p{};
  p.anyid = anyid;
  p.open = open;
  p.close = closeprovider;
  p.leavegame = leave;
  return p;
}

TEST_F(ConnectionCore, ProvidersAreTriedInOrderUntilOneOpens) {
  opened.clear();
  leaves = 0;
  const NetProtocolOps first = protocolof(1, openfirst), second = protocolof(0, opensecond),
                       third = protocolof(1, openthird), stranger = protocolof(0, openthird);
  NetProvider d1{"one", {{1}}, {}}, d2{"two", {{2}}, {}}, d3{"three", {{3}}, {}}, d4{"four", {{4}}, {}};
  // The wanted id is 2. The stranger has id 4 and anyid 0, so it is passed over although
  // registered first; the first provider has id 1 but is tried because its anyid is 1, and it
  // declines. The second matches by id and opens, so the third is not reached.
  ASSERT_EQ(CONN_registerprovider(&stranger, &d4), 1);
  ASSERT_EQ(CONN_registerprovider(&first, &d1), 1);
  ASSERT_EQ(CONN_registerprovider(&second, &d2), 1);
  ASSERT_EQ(CONN_registerprovider(&third, &d3), 1);
  NetConnection session{};
  EXPECT_EQ(CONN_leavegame(&session), 1);
  EXPECT_EQ(leaves, 0) << "not registered: the provider is not asked";
  const NetId want{{2}};
  EXPECT_EQ(CONN_openbyprovider(&session, nullptr, nullptr, &want, 4000, "", ""), 4000);
  EXPECT_EQ(opened, (std::vector<std::string>{"first", "second"}));
  // The session points at the caller's own descriptor, so that descriptor must live as long as the
  // session uses it.
  EXPECT_EQ(session.descriptor, &d2);
  EXPECT_TRUE(CONN_isregistered(&session));
  EXPECT_EQ(CONN_leavegame(&session), 7);
  EXPECT_EQ(CONN_closebyprovider(&session), 1);
  EXPECT_FALSE(CONN_isregistered(&session));
  // No provider opens: the record is left cleared.
  opened.clear();
  CONN_forgetproviders();
  ASSERT_EQ(CONN_registerprovider(&first, &d1), 1);
  // A leftover value is planted so that the zero expected below proves the failed open cleared the
  // record.
  session.type = 9;
  EXPECT_EQ(CONN_openbyprovider(&session, nullptr, nullptr, &want, 0, "", ""), 0);
  EXPECT_EQ(session.type, 0);
  EXPECT_EQ(session.provider, nullptr);
  // The registry holds eight.
  CONN_forgetproviders();
  // The same pair is registered repeatedly: duplicates are accepted and each takes a slot.
  for (int i = 0; i < CONN_MAXPROVIDERS; i++) ASSERT_EQ(CONN_registerprovider(&first, &d1), 1);
  EXPECT_EQ(CONN_registerprovider(&first, &d1), 0);
}

}  // namespace
