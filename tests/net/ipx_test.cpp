// The IPX transport over its UDP emulation and the UDP transport, on real
// loopback sockets: the address rules, the service advertising packets
// written byte by byte from their tables, a host found through SAP (IPX)
// or a broadcast (UDP) and joined from a second loopback address.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/conn.h"
#include "net/dgram.h"
#include "net/ipx.h"
#include "net/session.h"
#include "net/tcp.h"
#include "net/udp.h"
#include "platform/ipxemu.h"
#include "platform/options.h"
#include "platform/socket.h"
#include "tests/support/eventually.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the IPX and UDP datagram transports at two levels. The plain tests call the address, SAP
// and packet builders directly and compare bytes, while the IpxLoopback tests run whole
// connections through the CONN_ calls on real sockets. There, open() registers a provider for one
// loopback address and opens a connection that the fixture owns, hostgame() turns it into a host,
// and a second connection searches and joins. Providers, run options and emulation settings are
// process-wide, so SetUp and TearDown replace and restore them. Search results come in through a
// plain function pointer and are gathered in the global foundgames, which a test clears before it
// searches.
const NetId kIpxSession = {{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 9, 8, 7, 6, 5, 4, 3, 2}};

// Writes the network high byte first and puts the IPv4 address in the last four of the six node
// bytes, so 0x7F000001 becomes node 0, 0, 127, 0, 0, 1. The casts keep the low byte of each
// shifted value.
NetAddress ipxaddress(std::uint32_t network, std::uint32_t ip, std::uint16_t socket) {
  const std::uint8_t net[4] = {static_cast<std::uint8_t>(network >> 24), static_cast<std::uint8_t>(network >> 16),
                               static_cast<std::uint8_t>(network >> 8), static_cast<std::uint8_t>(network)};
  const std::uint8_t node[6] = {0, 0, static_cast<std::uint8_t>(ip >> 24), static_cast<std::uint8_t>(ip >> 16),
                                static_cast<std::uint8_t>(ip >> 8), static_cast<std::uint8_t>(ip)};
  return IPX_address(net, node, socket);
}

// A UDP address is the TCP transport's address form.
NetAddress udpaddress(std::uint32_t ip, std::uint16_t port) { return TCP_address(ip, port); }

using testwait::eventually;

// A port base of this process's own, so that test runs side by side do not
// share sockets.
plat::IpxSettings testsettings() {
  plat::IpxSettings s;
  // The base runs in steps of 50 from 10000 to 29950 (399 * 50 + 10000), which fits 16 bits. Two
  // processes share a base when their ids are equal modulo 400.
  s.portbase = static_cast<std::uint16_t>(10000 + (getpid() % 400) * 50);
  s.rangefirst = 0x7F000001u;
  s.rangecount = 3;
  return s;
}

TEST(IpxAddress, SameWhenNodeAndSocketAreEqual) {
  const struct {
    NetAddress a, b;
    int same;
  } table[] = {
      {ipxaddress(0, 0x7F000001, 0x4000), ipxaddress(0, 0x7F000001, 0x4000), 1},
      {ipxaddress(1, 0x7F000001, 0x4000), ipxaddress(2, 0x7F000001, 0x4000), 1},  // network ignored
      {ipxaddress(0, 0x7F000001, 0x4000), ipxaddress(0, 0x7F000002, 0x4000), 0},
      {ipxaddress(0, 0x7F000001, 0x4000), ipxaddress(0, 0x7F000001, 0x4001), 0},
  };
  for (const auto& row : table) EXPECT_EQ(IPX_sameaddress(&row.a, &row.b), row.same);
  // Distinct byte values show the order inside the address: four network bytes, six node bytes,
  // then the socket high byte first, so 0x452 ends as 0x04, 0x52.
  const NetAddress a = ipxaddress(0x01020304, 0x0A0B0C0D, 0x452);
  EXPECT_EQ(Bytes(a.bytes, a.bytes + 12), (Bytes{1, 2, 3, 4, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D, 0x04, 0x52}));
}

// A zero port on either side matches any port, but the IP address must still be equal. The
// relation is therefore not transitive: 4000 matches 0 and 0 matches 4001, yet 4000 does not match
// 4001.
TEST(UdpAddress, SameWhenAddressesEqualAndPortsEqualOrZero) {
  const struct {
    NetAddress a, b;
    int same;
  } table[] = {
      {udpaddress(0x7F000001, 4000), udpaddress(0x7F000001, 4000), 1},
      {udpaddress(0x7F000001, 0), udpaddress(0x7F000001, 4000), 1},
      {udpaddress(0x7F000001, 4000), udpaddress(0x7F000001, 0), 1},
      {udpaddress(0x7F000001, 4000), udpaddress(0x7F000001, 4001), 0},
      {udpaddress(0x7F000001, 4000), udpaddress(0x7F000002, 4000), 0},
  };
  for (const auto& row : table) EXPECT_EQ(UDP_sameaddress(&row.a, &row.b), row.same);
}

TEST(UdpBroadcastSetting, ParsesAddressAndCount) {
  const struct {
    const char* text;
    bool ok;
    std::uint32_t first, count;
  } table[] = {{"255.255.255.255", true, 0xFFFFFFFFu, 1}, {"127.0.0.1*8", true, 0x7F000001u, 8},
               {"127.0.0.1*0", false, 0, 0},              {"127.0.0.1*300", false, 0, 0},
               {"255.255.255.255*2", false, 0, 0},        {"host", false, 0, 0},
               {"127.0.0.1*", false, 0, 0}};
  for (const auto& row : table) {
    UdpBroadcast b;
    EXPECT_EQ(UDP_parsebroadcast(row.text, &b), row.ok) << row.text;
    // A refused text is checked by its result alone; nothing is expected of the output then.
    if (row.ok) {
      EXPECT_EQ(b.first, row.first);
      EXPECT_EQ(b.count, row.count);
    }
  }
}

TEST(Sap, QueryAndResponseBytes) {
  std::uint8_t query[4];
  IPX_sapquery(query);
  // The first word is the operation, 1 for a query, and the second the server type 0x08BE, both
  // high byte first.
  EXPECT_EQ(Bytes(query, query + 4), (Bytes{0, 1, 0x08, 0xBE}));
  EXPECT_TRUE(IPX_issapquery(query, 4));
  // Type 0xFFFF asks for every server type and so counts as a query for this one; another type,
  // operation 2 or a packet of three bytes does not.
  const Bytes every = {0, 1, 0xFF, 0xFF}, other = {0, 1, 0x00, 0x04}, response = {0, 2, 0x08, 0xBE};
  EXPECT_TRUE(IPX_issapquery(every.data(), 4));
  EXPECT_FALSE(IPX_issapquery(other.data(), 4));
  EXPECT_FALSE(IPX_issapquery(response.data(), 4));
  EXPECT_FALSE(IPX_issapquery(query, 3));

  const NetAddress host = ipxaddress(0, 0x7F000001, 0x4002);
  // Hops of 1 mark a host that is there, and 16 one that has stopped advertising.
  for (std::uint16_t hops : {1, 16}) {
    std::uint8_t r[66];
    IPX_sapresponse(host, "KWGAME.NAME", hops, r);
    Bytes expected = {0, 2, 0x08, 0xBE};
    // The name field is 48 bytes, padded with zeros. With the 4 bytes before it, the 12 address
    // bytes and the 2 hop bytes it makes up the 66 of a one-entry response.
    Bytes name(48, 0);
    std::memcpy(name.data(), "KWGAME.NAME", 11);
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 127, 0, 0, 1, 0x40, 0x02, 0, static_cast<std::uint8_t>(hops)});
    EXPECT_EQ(Bytes(r, r + 66), expected) << hops;
  }
}

TEST(Sap, ResponsesAreScannedWithinTheBytesReceived) {
  const NetAddress a = ipxaddress(0, 0x7F000001, 0x4000), b = ipxaddress(0, 0x7F000002, 0x4001);
  std::uint8_t one[66], two[66];
  IPX_sapresponse(a, "WANTED", 1, one);
  IPX_sapresponse(b, "OTHER", 1, two);
  // Two entries: the wanted one and another name.
  Bytes both(one, one + 66);
  // The operation word stands once per packet, so the second entry is added without its first two
  // bytes and the packet is 66 + 64 = 130 bytes long.
  both.insert(both.end(), two + 2, two + 66);
  std::vector<NetAddress> found;
  auto note = [&](const NetAddress& h) { found.push_back(h); };
  EXPECT_EQ(IPX_scansapresponse(both.data(), both.size(), "WANTED", note), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(IPX_sameaddress(&found[0], &a));
  // Cut short inside the first entry: nothing is read past the end.
  EXPECT_EQ(IPX_scansapresponse(both.data(), 65, "WANTED", note), 0);
  EXPECT_EQ(IPX_scansapresponse(both.data(), 1, "WANTED", note), 0);
  // Another server type, or not a response.
  Bytes typed(one, one + 66);
  // Changes the low byte of the server type, 0x08BE to 0x08BF, and leaves the wanted name in
  // place, so the type alone must reject the entry.
  typed[3] = 0xBF;
  EXPECT_EQ(IPX_scansapresponse(typed.data(), typed.size(), "WANTED", note), 0);
  // Names are compared whole: "WANTE" is a prefix of the advertised name and still finds nothing.
  EXPECT_EQ(IPX_scansapresponse(one, 66, "WANTE", note), 0);
}

TEST(Datagram, DataIsCutTo288Bytes) {
  Bytes data(300, 0x5A);
  std::uint8_t out[4 + DGRAM_MAXDATA];
  // The code takes 4 bytes in front of the data, so 300 bytes of data give 4 + 288 = 292. The code
  // goes out high byte first, and without data the packet is the code alone.
  EXPECT_EQ(DGRAM_build(NET_DAT, data.data(), 300, out), 292u);
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{0xB6, 'd', 'a', 't'}));
  EXPECT_EQ(DGRAM_build(NET_OLA, nullptr, 0, out), 4u);
}

class IpxLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are saved before they are replaced, since TearDown puts them back for whatever
    // test runs next in the process.
    saved_ = plat::ipx_settings();
    plat::ipx_setsettings(testsettings());
    CONN_forgetproviders();
  }
  void TearDown() override {
    // Connections are closed while their providers are still registered and the test's settings
    // still hold; after that the objects are freed and the global state is put back.
    for (auto& c : conns_) CONN_closebyprovider(c.get());
    conns_.clear();
    CONN_forgetproviders();
    plat::options() = plat::RunOptions{};
    plat::ipx_setsettings(saved_);
  }
  // A session connection of the provider on 127.0.0.n.
  NetConnection* open(const NetId* (*reg)(const char*), int n, std::uint16_t port = 0) {
    // The listen address is a global option that the next open() overwrites, so it is set just
    // before the provider is registered and the connection opened. That is how two connections in
    // one test get different addresses.
    plat::options().listen = "127.0.0." + std::to_string(n) + ":0";
    const NetId* id = reg(nullptr);
    EXPECT_NE(id, nullptr);
    // Each connection has its own heap object, so the pointer returned stays valid when a later
    // open() makes the vector grow.
    conns_.push_back(std::make_unique<NetConnection>());
    NetConnection* c = conns_.back().get();
    // A successful open returns the largest packet size, not 1.
    EXPECT_EQ(CONN_openbyprovider(c, nullptr, &kIpxSession, id, port, "", ""), static_cast<int>(NET_MAXPACKET));
    return c;
  }
  plat::IpxSettings saved_;
  std::vector<std::unique_ptr<NetConnection>> conns_;
};

// Keeps copies of the host address and the record, so a test can use them after the callback has
// returned.
struct FoundGame {
  NetAddress host{};
  LobGameRecord record{};
};
std::vector<FoundGame> foundgames;
// Returning 0 ends the search, so foundgames holds one entry however often the host is heard.
int stopatfirst(NetConnection*, const LobGameRecord* record, int, const NetAddress* host) {
  foundgames.push_back({*host, *record});
  return 0;
}
int admitall(NetConnection*, const NetAddress*, int, int) { return 1; }

// A failed ASSERT in here returns from this helper only; the calling test goes on.
void hostgame(NetConnection* h, const char* password) {
  LobGameRecord r{};
  std::strcpy(r.name, "LOOPBACK");
  r.playerlimit = 8;
  ASSERT_EQ(CONN_host(h, &r, password, admitall), 1);
}

TEST_F(IpxLoopback, ASecondAddressFindsTheHostThroughSapAndJoins) {
  NetConnection* h = open(IPX_register, 1);
  hostgame(h, "PW");
  NetConnection* j = open(IPX_register, 2);
  foundgames.clear();
  EXPECT_EQ(CONN_enumgames(j, stopatfirst, 300, 0), 1);
  ASSERT_EQ(foundgames.size(), 1u);
  EXPECT_STREQ(foundgames[0].record.name, "LOOPBACK");
  const NetAddress hostaddress = foundgames[0].host;
  EXPECT_TRUE(IPX_sameaddress(&hostaddress, &h->sessionpart.ownaddress));
  EXPECT_EQ(Bytes(hostaddress.bytes + 4, hostaddress.bytes + 10), (Bytes{0, 0, 127, 0, 0, 1}));
  // A wrong password gives -1 and leaves the connection usable, so the same connection can join
  // with the right one afterwards. The host then shows one player, bit 0 of its slot mask.
  EXPECT_EQ(CONN_join(j, &hostaddress, "XX"), -1);
  EXPECT_EQ(CONN_join(j, &hostaddress, "PW"), 1);
  EXPECT_EQ(NET_slotmask(h), 1u);
  EXPECT_EQ(CONN_leavegame(j), 1);
  // The host hears of the leave through a datagram, so its slot mask is polled instead of read
  // once.
  EXPECT_TRUE(eventually([&] { return NET_slotmask(h) == 0; }));
}

TEST_F(IpxLoopback, SapQueriesAreAnsweredForTheGamesTypeOrEveryType) {
  NetConnection* h = open(IPX_register, 1);
  hostgame(h, "");
  plat::IpxAddress own;
  plat::SockError err;
  // A bare emulated socket stands in for another machine. It takes a free socket number, not the
  // SAP one, so what it receives is an answer to its own query.
  plat::Socket asker = plat::ipx_open(0x7F000002u, 0, &own, &err);
  ASSERT_TRUE(asker.valid());
  plat::IpxAddress sap;
  sap.node[2] = 127;
  sap.node[5] = 1;
  sap.socket = IPX_SAPSOCKET;
  const struct {
    Bytes query;
    bool answered;
  } table[] = {{{0, 1, 0x08, 0xBE}, true}, {{0, 1, 0xFF, 0xFF}, true}, {{0, 1, 0x00, 0x04}, false}};
  for (const auto& row : table) {
    ASSERT_EQ(plat::ipx_sendto(asker.fd(), row.query.data(), 4, sap, &err), 4);
    std::uint8_t buffer[128];
    long n = -1;
    plat::IpxAddress from;
    // The lambda receives and keeps the length in n, which is judged below, so the result of the
    // wait itself is not used. A query that must stay unanswered waits out its whole limit, hence
    // 300 instead of 3000.
    eventually([&] { return (n = plat::ipx_recvfrom(asker.fd(), buffer, sizeof buffer, &from, &err)) >= 0; },
               row.answered ? 3000 : 300);
    if (!row.answered) {
      EXPECT_LT(n, 0);
      continue;
    }
    ASSERT_EQ(n, 66);
    EXPECT_EQ(buffer[1], 2);
    char name[48];
    // The advertised name is made from the session id, not from the game name "LOOPBACK". It
    // starts at byte 4, after the operation and the type.
    NET_sessionname(&kIpxSession, name);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer + 4), name);
    EXPECT_EQ(buffer[65], 1);
  }
}

TEST_F(IpxLoopback, EndingAdvertisingAfterABroadcastAnnouncesHops16) {
  plat::IpxAddress own;
  plat::SockError err;
  // Another machine's advertising socket on the range.
  plat::Socket listener = plat::ipx_open(0x7F000002u, IPX_SAPSOCKET, &own, &err);
  ASSERT_TRUE(listener.valid());
  NetConnection* h = open(IPX_register, 1);
  hostgame(h, "");
  std::uint8_t buffer[128];
  plat::IpxAddress from;
  long n = -1;
  ASSERT_TRUE(eventually([&] { return (n = plat::ipx_recvfrom(listener.fd(), buffer, sizeof buffer, &from, &err)) >= 0; }));
  ASSERT_EQ(n, 66);
  EXPECT_EQ(buffer[65], 1);
  EXPECT_EQ(CONN_stophost(h, 0), 1);
  ASSERT_TRUE(eventually([&] { return (n = plat::ipx_recvfrom(listener.fd(), buffer, sizeof buffer, &from, &err)) >= 0; }));
  ASSERT_EQ(n, 66);
  // 16 hops is the SAP value for a server that can no longer be reached, so listeners can drop the
  // host at once.
  EXPECT_EQ(buffer[65], 16);
}

TEST_F(IpxLoopback, ThreeHundredBytesGoOutAs288AfterTheCode) {
  // A bare endpoint of the transport (no session layer reads its queue).
  plat::options().listen = "127.0.0.1:0";
  const NetTransportOps& t = ipx_provider.transport;
  // The transport's routines are called directly here, so the test keeps the order itself: start,
  // open the listener, use it, close the listener, stop.
  ASSERT_NE(t.start(), 0u);
  void* endpoint = t.openlistener(0, nullptr, 0);
  ASSERT_NE(endpoint, nullptr);
  plat::IpxAddress own;
  plat::SockError err;
  plat::Socket peer = plat::ipx_open(0x7F000002u, 0, &own, &err);
  ASSERT_TRUE(peer.valid());
  // ipx_open fills in the socket number it was given, and the test sends to that.
  const NetAddress to = ipxaddress(0, 0x7F000002u, own.socket);
  Bytes data(300, 0x33);
  // The result is 1 although 12 of the 300 bytes are cut off, so a sender gets no sign of the
  // loss.
  EXPECT_EQ(t.send(endpoint, &to, NET_BRD, data.data(), 300), 1);
  std::uint8_t buffer[400];
  plat::IpxAddress from;
  long n = -1;
  ASSERT_TRUE(eventually([&] { return (n = plat::ipx_recvfrom(peer.fd(), buffer, sizeof buffer, &from, &err)) >= 0; }));
  EXPECT_EQ(n, 292);
  EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{0xB6, 'b', 'r', 'd'}));
  // And back: the endpoint queues it; a short datagram or code 0 is dropped.
  const Bytes shortone = {0xB6, 'o'}, zero = {0, 0, 0, 0, 1}, good = {0xB6, 'x', 'y', 'z', 7};
  for (const Bytes* b : {&shortone, &zero, &good}) plat::ipx_sendto(peer.fd(), b->data(), b->size(), from, &err);
  NetAddress sender;
  std::uint32_t code = 0;
  std::int32_t got = -1;
  // The two bad datagrams were sent first, so the first one delivered being the good one shows
  // they were dropped. Its code is the four bytes B6 78 79 7A read high byte first, and 5 bytes
  // less the code leave 1.
  ASSERT_TRUE(eventually([&] {
    return (got = t.receive(endpoint, nullptr, &sender, &code, buffer, sizeof buffer)) >= 0;
  }));
  EXPECT_EQ(code, 0xB678797Au);
  EXPECT_EQ(got, 1);
  EXPECT_TRUE(IPX_sameaddress(&sender, &to));
  EXPECT_EQ(t.receive(endpoint, nullptr, &sender, &code, buffer, sizeof buffer), -1);
  t.closelistener(endpoint);
  t.stop();
}

TEST_F(IpxLoopback, UdpFindsTheHostByABroadcastOnItsPort) {
  // The broadcast range is global and TearDown does not restore it, so the test saves it here and
  // puts it back at its end.
  const UdpBroadcast saved = UDP_broadcast();
  UDP_setbroadcast({0x7F000001u, 2});
  NetConnection* h = open(UDP_register, 1);
  const std::uint16_t port = CONN_port(h);
  ASSERT_NE(port, 0);
  hostgame(h, "");
  // The search goes out to the searcher's own port, so the second connection has to take the port
  // the system chose for the host. The different loopback address lets both bind it.
  NetConnection* j = open(UDP_register, 2, port);
  foundgames.clear();
  EXPECT_EQ(CONN_enumgames(j, stopatfirst, 300, 0), 1);
  ASSERT_EQ(foundgames.size(), 1u);
  const NetAddress expected = udpaddress(0x7F000001u, port);
  EXPECT_TRUE(UDP_sameaddress(&foundgames[0].host, &expected));
  EXPECT_EQ(CONN_join(j, &foundgames[0].host, ""), 1);
  EXPECT_EQ(NET_slotmask(h), 1u);
  // The resolver takes the own port when none is named.
  NetAddress resolved;
  EXPECT_EQ(CONN_resolveaddress(j, "127.0.0.1", 0, &resolved), 1);
  EXPECT_TRUE(UDP_sameaddress(&resolved, &expected));
  UDP_setbroadcast(saved);
}

}  // namespace
