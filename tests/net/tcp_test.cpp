// The TCP transport on real loopback sockets, against a plain socket as the
// other side.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "net/conn.h"
#include "net/session.h"
#include "net/tcp.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "platform/socket.h"
#include "tests/support/eventually.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Guards found and delivered, which the transport's callbacks fill while the test reads them from
// its own thread.
std::mutex lock;
std::vector<NetAddress> found;
std::vector<Bytes> delivered;
// Counts the closed callback. It is atomic because it is read without the lock.
std::atomic<int> closedcalls{0};

int onfound(NetConnection*, const NetAddress* address, int, int) {
  std::lock_guard g(lock);
  found.push_back(*address);
  return 1;
}
// Adds one entry per packet and copies the bytes. An empty packet still adds an entry, which the
// delivery test relies on.
int ondata(NetConnection*, const std::uint8_t* data, std::uint32_t length) {
  std::lock_guard g(lock);
  delivered.emplace_back(data, data + length);
  return 1;
}
std::int32_t onclosed(NetConnection*) {
  closedcalls++;
  return 0;
}

using testwait::eventually;

// The session hosts on a port chosen by the system. A test reaches it through joinraw(), which
// gives back the peer's plain socket and leaves the host's end in link. The member other is for
// connecting outwards.
class TcpTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the session opens, since the open takes its listening address from here.
    plat::options().listen = "127.0.0.1:0";
    CONN_forgetproviders();
    {
      std::lock_guard g(lock);
      found.clear();
      delivered.clear();
    }
    closedcalls = 0;
    const NetId* id = TCP_register("TCP");
    ASSERT_NE(id, nullptr);
    ASSERT_EQ(CONN_openbyprovider(&session, nullptr, nullptr, id, TCP_GAMEPORT, "", ""),
              static_cast<int>(TCP_MAXPACKET));
    // The real port is known only after the open, and joinraw() needs it to connect.
    port = CONN_port(&session);
    ASSERT_NE(port, 0);
    ASSERT_NE(port, TCP_GAMEPORT) << "the set port 0 lets the system choose";
    CONN_host(&session, nullptr, "", onfound);
  }
  void TearDown() override {
    for (NetConnection* c : {&link, &other})
      if (c->state) CONN_close(c);
    CONN_closebyprovider(&session);
    CONN_forgetproviders();
    // The options are shared by the whole process, so the default values are put back for later
    // tests.
    plat::options() = plat::RunOptions{};
  }

  // A plain socket joins; the host's link claims it.
  plat::Socket joinraw() {
    plat::SockError err;
    plat::Socket s = plat::tcp_open(&err);
    // The connection is made while the socket still blocks. It is switched to non-blocking
    // afterwards so that reads can be polled.
    EXPECT_EQ(plat::sock_connect(s.fd(), {0x7F000001, port}), plat::SockError::none);
    plat::sock_setnonblocking(s.fd());
    // The host reports the newcomer from another thread. Its address is needed below, as opening
    // the link with it claims the connection that is already waiting.
    EXPECT_TRUE(eventually([] {
      std::lock_guard g(lock);
      return !found.empty();
    }));
    CONN_clear(&link);
    // The callbacks are set after the clear and before the open, so that no packet can arrive
    // without them.
    link.receive = ondata;
    link.closed = onclosed;
    {
      std::lock_guard g(lock);
      link.address = found.back();
    }
    EXPECT_EQ(NET_openconnection(&link, 258, 7, &session), 1);
    return s;
  }

  // Collects bytes until the wanted number has come or the waiting ends. The result is cut to what
  // really arrived, so callers must check its size.
  Bytes readraw(int fd, std::size_t want) {
    Bytes r(want);
    std::size_t got = 0;
    eventually([&] {
      plat::SockError err;
      const long n = plat::sock_recv(fd, r.data() + got, want - got, false, &err);
      if (n > 0) got += static_cast<std::size_t>(n);
      return got == want;
    });
    r.resize(got);
    return r;
  }

  NetConnection session{};
  NetConnection link{};
  NetConnection other{};
  std::uint16_t port = 0;
};

TEST_F(TcpTransport, APacketIsItsBigEndianLengthAndItsBytes) {
  plat::Socket raw = joinraw();
  EXPECT_EQ(TCP_linkcount(), 1);
  Bytes packet(64);
  for (std::size_t i = 0; i < packet.size(); i++) packet[i] = static_cast<std::uint8_t>(i);
  ASSERT_EQ(CONN_write(&link, packet.data(), 64), 1);
  // Two length bytes and 64 of data. The length 64 is 0x0040, which is sent as 00 then 40.
  const Bytes wire = readraw(raw.fd(), 66);
  ASSERT_EQ(wire.size(), 66u);
  EXPECT_EQ(wire[0], 0x00);
  EXPECT_EQ(wire[1], 0x40);
  EXPECT_EQ(Bytes(wire.begin() + 2, wire.end()), packet);
}

TEST_F(TcpTransport, APacketIsDeliveredOnlyWhenAllOfItHasCome) {
  plat::Socket raw = joinraw();
  plat::SockError err;
  // Announces three bytes but brings only one, so the packet is incomplete.
  const std::uint8_t head[3] = {0x00, 0x03, 'a'};
  plat::sock_send(raw.fd(), head, 3, &err);
  // Gives the transport time to deliver the part wrongly. Without the pause the check for an empty
  // list could pass simply by being too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  {
    std::lock_guard g(lock);
    EXPECT_TRUE(delivered.empty());
  }
  // The first two bytes complete "abc". The two zeros after them are the length of a second packet
  // that has no data.
  const std::uint8_t rest[4] = {'b', 'c', 0x00, 0x00};
  plat::sock_send(raw.fd(), rest, 4, &err);
  EXPECT_TRUE(eventually([] {
    std::lock_guard g(lock);
    return delivered.size() == 2;
  }));
  std::lock_guard g(lock);
  EXPECT_EQ(delivered[0], (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(delivered[1], Bytes{}) << "an empty packet";
}

TEST_F(TcpTransport, ALengthAboveTheMaximumEndsTheLink) {
  plat::Socket raw = joinraw();
  plat::SockError err;
  // The length alone is enough to end the link. No data follows it.
  const std::uint8_t head[2] = {0x04, 0x01};  // 1025
  plat::sock_send(raw.fd(), head, 2, &err);
  EXPECT_TRUE(eventually([] { return closedcalls.load() == 1; }));
  EXPECT_EQ(CONN_alive(&link), 0);
  EXPECT_EQ(CONN_write(&link, head, 2), 0);
  EXPECT_EQ(TCP_linkcount(), 0);
  // The peer sees the end.
  EXPECT_TRUE(eventually([&] {
    std::uint8_t b;
    // A receive of 0 means the other side has ended the stream. Having no data yet is reported
    // differently, so the loop keeps trying until then.
    return plat::sock_recv(raw.fd(), &b, 1, false, &err) == 0;
  }));
  // The link has already ended by itself, but its owner still closes it, and that succeeds.
  EXPECT_EQ(CONN_close(&link), 1);
  EXPECT_FALSE(CONN_inclosing(&link));
}

TEST_F(TcpTransport, APacketAboveTheMaximumIsRefusedBySend) {
  plat::Socket raw = joinraw();
  const Bytes big(TCP_MAXPACKET + 1, 1);
  EXPECT_EQ(CONN_write(&link, big.data(), static_cast<std::uint32_t>(big.size())), 0);
  // The packet refused before has sent nothing and left the link intact: exactly one packet of the
  // largest size arrives with its two length bytes.
  EXPECT_EQ(CONN_write(&link, big.data(), TCP_MAXPACKET), 1);
  EXPECT_EQ(readraw(raw.fd(), TCP_MAXPACKET + 2).size(), TCP_MAXPACKET + 2);
}

TEST_F(TcpTransport, ABackedUpStreamNeverSplitsOrMixesPackets) {
  plat::Socket raw = joinraw();
  // The peer reads nothing for now: sends fill the system's buffers until
  // they are refused (dropped whole, or the rest left for the I/O thread).
  int accepted = 0, refused = 0;
  Bytes packet(1000);
  // Going on to 50 refusals mixes accepted and refused packets on a full stream. The upper bound
  // ends the loop if the system keeps taking data.
  for (int i = 0; i < 100000 && refused < 50; i++) {
    // Byte k of packet n holds n + k modulo 256, so packet 300 starts with 44. The number counts
    // accepted packets only, so a refused one leaves no gap in what the reader expects.
    for (std::size_t k = 0; k < packet.size(); k++) packet[k] = static_cast<std::uint8_t>(accepted + k);
    if (CONN_write(&link, packet.data(), static_cast<std::uint32_t>(packet.size())))
      accepted++;
    else
      refused++;
  }
  ASSERT_GT(refused, 0);
  // Now the peer reads it all: every packet arrives whole and in order.
  Bytes stream;
  std::vector<std::uint8_t> chunk(65536);
  auto quiet = std::chrono::steady_clock::now();
  // The stream has no end mark, so reading stops once nothing has come for 300 ms. Each arrival
  // starts that time again.
  while (std::chrono::steady_clock::now() - quiet < std::chrono::milliseconds(300)) {
    plat::SockError err;
    const long n = plat::sock_recv(raw.fd(), chunk.data(), chunk.size(), false, &err);
    if (n > 0) {
      stream.insert(stream.end(), chunk.begin(), chunk.begin() + n);
      quiet = std::chrono::steady_clock::now();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::size_t at = 0;
  int n = 0;
  while (at + 2 <= stream.size()) {
    // The high byte comes first: 03 E8 gives 1000. If a packet were cut or mixed with another, the
    // next length would be read from the wrong place and fail here.
    const std::size_t L = static_cast<std::size_t>(stream[at] << 8 | stream[at + 1]);
    ASSERT_EQ(L, 1000u) << "packet " << n;
    ASSERT_LE(at + 2 + L, stream.size());
    for (std::size_t k = 0; k < L; k++)
      ASSERT_EQ(stream[at + 2 + k], static_cast<std::uint8_t>(n + static_cast<int>(k))) << "packet " << n;
    at += 2 + L;
    n++;
  }
  // No bytes are left over, so the last packet is whole too.
  EXPECT_EQ(at, stream.size());
  // Every packet reported as accepted has arrived, and none that was refused.
  EXPECT_EQ(n, accepted);
}

TEST_F(TcpTransport, ResolvingRefusesTheOwnAddressAndBadNames) {
  NetAddress a{};
  EXPECT_EQ(CONN_resolveaddress(&session, "127.0.0.1", TCP_GAMEPORT, &a), 0) << "this machine";
  ASSERT_EQ(CONN_resolveaddress(&session, "127.0.0.2", TCP_GAMEPORT, &a), 1);
  // Family 2, then the port high byte first (0F A0 is 4000), the four address bytes and zeros up
  // to 16. The port comes from the argument because the text names none.
  EXPECT_EQ(Bytes(a.bytes, a.bytes + 16), (Bytes{2, 0, 0x0F, 0xA0, 127, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(CONN_resolveaddress(&session, "127.0.0.2:5555", TCP_GAMEPORT, &a), 1);
  // A port in the text takes the place of the one passed in.
  EXPECT_EQ(a.bytes[2] << 8 | a.bytes[3], 5555);
  for (const char* bad : {"", "10.0.0.", "127.0.0.2:", "127.0.0.2:99999", "127.0.0.2:x"})
    EXPECT_EQ(CONN_resolveaddress(&session, bad, TCP_GAMEPORT, &a), 0) << bad;
}

TEST_F(TcpTransport, TheJoiningSideConnectsOrGivesUpOnARefusal) {
  plat::SockError err;
  plat::Socket listener = plat::tcp_open(&err);
  ASSERT_EQ(plat::sock_bind(listener.fd(), {0x7F000002, 0}), plat::SockError::none);
  ASSERT_EQ(plat::sock_listen(listener.fd(), 5), plat::SockError::none);
  plat::Ipv4Address where;
  // The listener was bound to port 0, so the port it was given has to be read back.
  ASSERT_TRUE(plat::sock_localaddress(listener.fd(), &where));
  // A host never connects out: this machine joins instead.
  CONN_leavegame(&session);
  CONN_clear(&other);
  other.receive = ondata;
  other.address = TCP_address(where.ip, where.port);
  // Succeeds before the accept below, because the system completes the connection in the
  // listener's backlog.
  ASSERT_EQ(NET_openconnection(&other, 258, 7, &session), 1);
  plat::Ipv4Address peer;
  plat::Socket accepted = plat::sock_accept(listener.fd(), &peer, &err);
  ASSERT_TRUE(accepted.valid());
  EXPECT_EQ(peer.ip, 0x7F000001u) << "links leave from the set listen address";
  // The length 1 and a single byte, showing that a link that connected outwards receives packets
  // as well.
  const std::uint8_t b[3] = {0, 1, 'z'};
  plat::sock_send(accepted.fd(), b, 3, &err);
  EXPECT_TRUE(eventually([] {
    std::lock_guard g(lock);
    return delivered.size() == 1;
  }));
  CONN_close(&other);
  // Nobody listens there any more: the connect is refused and the open fails.
  listener.close();
  accepted.close();
  CONN_clear(&other);
  other.address = TCP_address(where.ip, where.port);
  const std::uint32_t start = plat::clock_ms();
  EXPECT_EQ(NET_openconnection(&other, 258, 7, &session), 0);
  // A refusal is noticed at once and the open does not sit out a long wait.
  EXPECT_LT(plat::clock_ms() - start, 2000u);
  // A failed open leaves no state behind, so TearDown does not try to close it.
  EXPECT_EQ(other.state, nullptr);
}

TEST(TcpSetting, TheListenAddressIsParsedOrRefused) {
  TcpListenSetting s;
  ASSERT_TRUE(TCP_parselisten("127.0.0.2", &s));
  EXPECT_EQ(s.ip, 0x7F000002u);
  // Without a port in the text the setting holds -1, which keeps it apart from port 0, where the
  // system chooses.
  EXPECT_EQ(s.port, -1);
  ASSERT_TRUE(TCP_parselisten("10.1.2.3:4001", &s));
  EXPECT_EQ(s.ip, 0x0A010203u);
  EXPECT_EQ(s.port, 4001);
  // Each text breaks one rule, such as a missing part, an empty port, or a number just past its
  // range: 256 for an address part, 65536 for a port.
  for (const char* bad : {"", "1.2.3", "1.2.3.4:", ":4000", "1.2.3.256", "1.2.3.4:65536", "a.b.c.d"})
    EXPECT_FALSE(TCP_parselisten(bad, &s)) << bad;
}

}  // namespace
