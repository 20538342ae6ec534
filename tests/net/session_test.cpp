// The session layer over the in-memory datagram hub, under the virtual
// clock: admission, passwords, game descriptions, listings, keep-alives,
// the virtual stream device of a player link, and the wire form of each
// message written byte by byte from the message tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/crc.h"
#include "net/conn.h"
#include "net/session.h"
#include "tests/support/dgramhub.h"
#include "tests/support/virtual_clock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The first eight bytes are a 32-bit field and two 16-bit fields stored low byte first: 78 56 34
// 12 reads as 12345678 and BC 9A as 9abc. The last eight are single bytes and keep their order.
// The name test and the enumeration test both depend on this.
const NetId kSession = {{0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 1, 2, 3, 4, 5, 6, 7, 8}};

// Filled by sessionfound with each joiner it accepts. SetUp clears it because it outlives the
// fixture.
std::vector<std::pair<NetAddress, int>> admitted;
// Slot that sessionfound turns away. The first joiner is reported as slot 1, so the default 0
// refuses nobody.
int refuseslot = 0;

// Returning 0 makes the host refuse the joiner, whose CONN_join then gives -3. A refused joiner is
// not recorded in admitted.
int sessionfound(NetConnection*, const NetAddress* address, int slot, int) {
  if (slot == refuseslot) return 0;
  admitted.push_back({*address, slot});
  return 1;
}

// One answer of an enumeration, held by value so that a test can inspect it after CONN_enumgames
// has returned.
struct Game {
  LobGameRecord record{};
  NetAddress host{};
  int players = 0;
};
std::vector<Game> games;
int onenum(NetConnection*, const LobGameRecord* record, int players, const NetAddress* host) {
  games.push_back({*record, *host, players});
  return 1;
}

std::vector<std::pair<std::string, int>> listed;
// The name follows the 20 address bytes of the descriptor. Index and self flag are packed into one
// number: index 0 with self 1 gives 1, index 1 with self 0 gives 10.
int onlist(NetConnection*, const std::uint8_t* descriptor, int index, int self) {
  listed.push_back({std::string(reinterpret_cast<const char*>(descriptor) + 20), index * 10 + self});
  return 1;
}

// Gives the four bytes as they appear in the messages, high byte first: 0x01020304 becomes 1, 2,
// 3, 4.
Bytes be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

// Every test starts with an empty hub and one registered provider. Connections made through open()
// belong to conns_ and are closed in TearDown, so tests use the plain pointers without freeing
// them.
class SessionLayer : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // Providers left by an earlier test are dropped before the hub registers its own, whose
    // identifier open() passes on.
    CONN_forgetproviders();
    dgramhub::reset();
    id_ = dgramhub::registerprovider();
    ASSERT_NE(id_, nullptr);
    // These lists live outside the fixture and would otherwise carry results from one test into
    // the next.
    admitted.clear();
    games.clear();
    listed.clear();
    refuseslot = 0;
  }
  void TearDown() override {
    // The connections are closed while their objects still exist. Only then are the objects
    // destroyed and the provider and hub cleared.
    for (auto& c : conns_) CONN_closebyprovider(c.get());
    conns_.clear();
    CONN_forgetproviders();
    dgramhub::reset();
    VirtualClockTest::TearDown();
  }
  // A session connection at 127.0.0.n.
  NetConnection* open(std::uint8_t n, const char* name = "") {
    // Held by pointer so that growing the vector does not move a connection that a test or the
    // session layer still refers to.
    conns_.push_back(std::make_unique<NetConnection>());
    NetConnection* c = conns_.back().get();
    // Applies to the connection opened next, so it must come directly before the open. The caller
    // picks the host number, while ports count up from 5000 in order of opening: the second
    // connection after a reset has port 5001, the third 5002.
    dgramhub::nextaddress(n);
    // A successful open returns the largest packet size rather than a plain 1.
    EXPECT_EQ(CONN_openbyprovider(c, nullptr, &kSession, id_, 0, name, ""), static_cast<int>(NET_MAXPACKET));
    return c;
  }
  // Opens host number 1 and starts a game on it. Call it before any other open(), because
  // hostaddress() expects the host to hold the first port, 5000. The limit counts the host itself.
  NetConnection* host(std::uint32_t limit = 8, const char* password = "") {
    NetConnection* h = open(1, "HOST");
    LobGameRecord r{};
    std::strcpy(r.name, "GAME");
    // Each byte of these two values differs from its neighbours, so a swapped byte order shows in
    // the description message that the enumeration test checks.
    r.word36 = 0x1234;
    r.word40 = 0x01020304;
    r.playerlimit = limit;
    EXPECT_EQ(CONN_host(h, &r, password, sessionfound), 1);
    return h;
  }
  // Correct only when the host was the first connection opened since the hub's last reset.
  NetAddress hostaddress() { return dgramhub::address(1, 5000); }

  const NetId* id_ = nullptr;
  std::vector<std::unique_ptr<NetConnection>> conns_;
};

TEST(SessionName, FromTheIdentifierFields) {
  // The name takes 42 characters and a terminator, 43 bytes in all. The same 43 bytes are the
  // payload of the search broadcast.
  char name[48];
  NET_sessionname(&kSession, name);
  EXPECT_STREQ(name, "KWGAME.12345678.9abcdef0.01020304.05060708");
  EXPECT_EQ(std::strlen(name), 42u);
}

TEST(SessionMessages, PayloadSizesOfTheTable) {
  const struct {
    std::uint32_t code;
    std::uint32_t size;
  } table[] = {{NET_ADD, 136}, {NET_RSP, 32}, {NET_REQ, 172}, {NET_DEC, 172}, {NET_GET, 28},
               {NET_PLY, 120}, {NET_BAD, 28}, {NET_BYE, 24},  {NET_OLA, 0},   {NET_OUT, 0}};
  // These are the smallest payloads accepted for each code. The test of short datagrams sends one
  // byte less than them.
  for (const auto& row : table) EXPECT_EQ(NET_minpayload(row.code), row.size) << std::hex << row.code;
  EXPECT_EQ(NET_ADD, 0xB6616464u);
  EXPECT_EQ(NET_DAT, 0xB6646174u);
}

TEST(SessionMessages, GameRecordWireForm) {
  LobGameRecord r{};
  std::strcpy(r.name, "ABC");
  r.bytes[0] = 9;
  r.word36 = 0x1122;
  r.word38 = 0x3344;
  r.word40 = 0x55667788;
  r.word44 = 0x99AABBCC;
  r.playerlimit = 8;
  std::uint8_t wire[52];
  NET_putrecord(r, wire);
  // The name fills bytes 0 to 31, the four single bytes follow at 32, and the words stand at the
  // offsets in their names, high byte first: word36 0x1122 becomes 11 22. The player limit closes
  // the record at 48, which makes 52 bytes.
  const Bytes tail = {9, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0, 0, 0, 8};
  EXPECT_EQ(Bytes(wire + 32, wire + 52), tail);
  EXPECT_EQ(Bytes(wire, wire + 4), (Bytes{'A', 'B', 'C', 0}));
  // Reading the same bytes back checks that the two directions agree on offsets and byte order.
  LobGameRecord back{};
  NET_getrecord(wire, &back);
  EXPECT_EQ(back.word40, r.word40);
  EXPECT_EQ(back.playerlimit, 8u);
}

TEST_F(SessionLayer, JoinSendsAddAndTheHostAnswersRsp) {
  host(8, "SECRET");
  NetConnection* j = open(2, "JOINER");
  // Taking the sent messages empties the log, so that the next look at it starts with the join's
  // own first message.
  dgramhub::takesent();
  const NetAddress h = hostaddress();
  EXPECT_EQ(CONN_join(j, &h, "SECRET"), 1);
  const auto sent = dgramhub::takesent();
  ASSERT_EQ(sent.size(), 2u);
  // "add": request id, host address, password, the joiner's descriptor.
  ASSERT_EQ(sent[0].code, NET_ADD);
  const Bytes& add = sent[0].data;
  ASSERT_EQ(add.size(), 136u);
  EXPECT_EQ(Bytes(add.begin(), add.begin() + 4), be32(1));
  EXPECT_EQ(0, std::memcmp(add.data() + 4, h.bytes, 20));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(add.data()) + 24), "SECRET");
  // The terminator after the six letters of the password. The field runs from 24 to 39, as the
  // joiner's descriptor begins at 40.
  EXPECT_EQ(add[24 + 6], 0);
  // The joiner was opened second, hence port 5001.
  const NetAddress j2 = dgramhub::address(2, 5001);
  EXPECT_EQ(0, std::memcmp(add.data() + 40, j2.bytes, 20));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(add.data()) + 60), "JOINER");
  // "rsp": the same id, the host's address, result 1, slot 0.
  ASSERT_EQ(sent[1].code, NET_RSP);
  const Bytes& rsp = sent[1].data;
  ASSERT_EQ(rsp.size(), 32u);
  EXPECT_EQ(Bytes(rsp.begin(), rsp.begin() + 4), be32(1));
  EXPECT_EQ(0, std::memcmp(rsp.data() + 4, h.bytes, 20));
  EXPECT_EQ(Bytes(rsp.begin() + 24, rsp.begin() + 28), be32(1));
  // The wire numbers slots from 0 while the host's callback numbers them from 1, so this same
  // joiner appears as slot 1 in admitted.
  EXPECT_EQ(Bytes(rsp.begin() + 28, rsp.begin() + 32), be32(0));
  ASSERT_EQ(admitted.size(), 1u);
  EXPECT_EQ(admitted[0].second, 1);
  // Being admitted loads the joiner's count for the host with its full value, which later polls
  // run down.
  EXPECT_EQ(NET_hostalive(j), static_cast<std::int32_t>(NET_ALIVERELOAD));
}

TEST_F(SessionLayer, LimitEightAdmitsSevenAndAnswersTheEighthFull) {
  NetConnection* h = host(8);
  const NetAddress ha = hostaddress();
  // The host fills one of the eight places, which leaves seven. Their slots are bits 0 to 6 of the
  // mask, 0x7F.
  for (int i = 0; i < 7; i++) EXPECT_EQ(CONN_join(open(static_cast<std::uint8_t>(2 + i)), &ha, ""), 1) << i;
  EXPECT_EQ(NET_slotmask(h), 0x7Fu);
  // The result -2 tells a full game apart from a wrong password (-1) and a refusal by the host's
  // callback (-3).
  EXPECT_EQ(CONN_join(open(9), &ha, ""), -2);
}

TEST_F(SessionLayer, LimitAbove32IsRefused) {
  NetConnection* h = open(1);
  LobGameRecord r{};
  r.playerlimit = 33;
  // A refused attempt leaves the connection usable, since the second CONN_host on it succeeds.
  EXPECT_EQ(CONN_host(h, &r, "", sessionfound), 0);
  r.playerlimit = 0;  // 32
  EXPECT_EQ(CONN_host(h, &r, "", sessionfound), 1);
}

TEST_F(SessionLayer, ARepeatedAddKeepsItsSlot) {
  NetConnection* h = host();
  const NetAddress ha = hostaddress();
  NetConnection* a = open(2);
  NetConnection* b = open(3);
  EXPECT_EQ(CONN_join(a, &ha, ""), 1);
  EXPECT_EQ(CONN_join(b, &ha, ""), 1);
  // The same "add" again, as a lost answer would make the joiner send it.
  Bytes add(136, 0);
  // The sender is the address of b, the third connection opened. The payload is all zeros and
  // names no player, so the host can recognise the repeat only by the sender's address. An empty
  // password field passes because this host has none.
  dgramhub::inject(dgramhub::address(3, 5002), ha, NET_ADD, add);
  const auto sent = dgramhub::takesent();
  ASSERT_FALSE(sent.empty());
  const Bytes& rsp = sent.back().data;
  EXPECT_EQ(Bytes(rsp.begin() + 24, rsp.begin() + 28), be32(1));
  // Slot 1 on the wire is the one b already holds. The mask still has two bits and the callback
  // has not run a third time.
  EXPECT_EQ(Bytes(rsp.begin() + 28, rsp.begin() + 32), be32(1));
  EXPECT_EQ(NET_slotmask(h), 0x3u);
  EXPECT_EQ(admitted.size(), 2u);
}

TEST_F(SessionLayer, PasswordsAndTheHostsRefusal) {
  // The password must match exactly: a host without one also turns away a joiner that gives one.
  // Sixteen characters fill the whole field and leave no room for a terminator, yet must still
  // compare equal. The last row has the right password but is refused by sessionfound.
  const struct {
    const char* hostpassword;
    const char* given;
    int refuse;
    int result;
  } table[] = {
      {"SECRET", "SECRET", 0, 1},   {"SECRET", "SECREX", 0, -1}, {"SECRET", "", 0, -1},
      {"", "ANY", 0, -1},           {"", "", 0, 1},              {"0123456789ABCDEF", "0123456789ABCDEF", 0, 1},
      {"SECRET", "SECRET", 1, -3},
  };
  for (const auto& row : table) {
    // Each row needs a fresh hub so that the new host gets port 5000 again, as hostaddress()
    // assumes. The provider registered in SetUp stays in use.
    for (auto& c : conns_) CONN_closebyprovider(c.get());
    conns_.clear();
    dgramhub::reset();
    refuseslot = row.refuse;
    NetConnection* h = host(8, row.hostpassword);
    const NetAddress ha = hostaddress();
    EXPECT_EQ(CONN_join(open(2), &ha, row.given), row.result) << row.hostpassword << " / " << row.given;
    // A joiner turned away for either reason must not keep a slot.
    EXPECT_EQ(NET_slotmask(h), row.result == 1 ? 1u : 0u);
  }
}

TEST_F(SessionLayer, UnansweredRequestsEndAfterTwoSeconds) {
  NetConnection* j = open(2);
  // No connection is open at this address, so nothing answers the request.
  const NetAddress nobody = dgramhub::address(7, 7000);
  const std::uint32_t start = plat::clock_ms();
  // The join blocks until it gives up. Its waiting moves the virtual clock, which is what the
  // elapsed time is measured on.
  EXPECT_EQ(CONN_join(j, &nobody, ""), 0);
  const std::uint32_t waited = plat::clock_ms() - start;
  EXPECT_GE(waited, 2000u);
  EXPECT_LT(waited, 2100u);
  // Resent every tenth of a second once taken.
  int adds = 0;
  for (const auto& s : dgramhub::takesent()) adds += s.code == NET_ADD ? 1 : 0;
  // One request per 100 ms over 2000 ms makes about 20. The bounds leave room for one more or less
  // at either end.
  EXPECT_GE(adds, 19);
  EXPECT_LE(adds, 22);
}

TEST_F(SessionLayer, EnumerationFindsTheHostByItsName) {
  host();
  NetConnection* f = open(2);
  dgramhub::takesent();
  EXPECT_EQ(CONN_enumgames(f, onenum, 5, 0), 1);
  const auto sent = dgramhub::takesent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0].code, NET_SRV);
  EXPECT_TRUE(sent[0].broadcast);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].data.data())),
            "KWGAME.12345678.9abcdef0.01020304.05060708");
  // The 42 characters of the name and the terminator, with no request id in front.
  EXPECT_EQ(sent[0].data.size(), 43u);
  ASSERT_EQ(sent[1].code, NET_DEC);
  const Bytes& dec = sent[1].data;
  ASSERT_EQ(dec.size(), 172u);
  // The broadcast carried no id that could be repeated, so the answer to it has id 0. Answers to a
  // direct request repeat that request's id.
  EXPECT_EQ(Bytes(dec.begin(), dec.begin() + 4), be32(0));
  // The identifier's fields travel high byte first, so the bytes 78 56 34 12 held in memory arrive
  // as 12 34 56 78. The last eight bytes are unchanged.
  EXPECT_EQ(Bytes(dec.begin() + 24, dec.begin() + 40),
            (Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dec.data()) + 40), "GAME");
  // The game record starts at 40 in this message, so word36 is at 76, word40 at 80 and the player
  // limit, at 48 in the record, at 88.
  EXPECT_EQ(Bytes(dec.begin() + 76, dec.begin() + 78), (Bytes{0x12, 0x34}));
  EXPECT_EQ(Bytes(dec.begin() + 80, dec.begin() + 84), be32(0x01020304));
  EXPECT_EQ(Bytes(dec.begin() + 88, dec.begin() + 92), be32(8));
  EXPECT_EQ(Bytes(dec.begin() + 108, dec.begin() + 112), be32(0));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_STREQ(games[0].record.name, "GAME");
  // The host counts as a player even before anyone has joined.
  EXPECT_EQ(games[0].players, 1);
  EXPECT_EQ(0, std::memcmp(games[0].host.bytes, hostaddress().bytes, 20));
}

TEST_F(SessionLayer, ADecWithIdZeroAndNoEnumerationIsIgnored) {
  NetConnection* j = open(2);
  Bytes dec(172, 0);
  // The name field of the record gets text, so the message looks like a real description. With id
  // 0 it resembles the answer to a search, but no search is running.
  std::memcpy(dec.data() + 40, "STRAY", 5);
  // Here j is the first connection opened, which is why it has port 5000 and not the 5001 of a
  // joiner opened after a host.
  dgramhub::inject(dgramhub::address(5, 5555), dgramhub::address(2, 5000), NET_DEC, dec);
  LobGameRecord r{};
  // Nothing pending picked it up: a later description request of the
  // stray sender is not answered by it.
  EXPECT_EQ(CONN_getgame(j, nullptr, &r), 0);
  EXPECT_TRUE(games.empty());
}

TEST_F(SessionLayer, GetGameAndListPlayers) {
  host();
  const NetAddress ha = hostaddress();
  NetConnection* a = open(2, "ALPHA");
  NetConnection* b = open(3, "BRAVO");
  ASSERT_EQ(CONN_join(a, &ha, ""), 1);
  // Not admitted: with the address. Admitted: without one.
  LobGameRecord r{};
  EXPECT_EQ(CONN_getgame(b, &ha, &r), 1);
  EXPECT_STREQ(r.name, "GAME");
  // Leaving out the address means asking the host one is admitted to, and b has none. For a the
  // rule turns round: once admitted it must not give an address.
  EXPECT_EQ(CONN_getgame(b, nullptr, &r), 0);
  EXPECT_EQ(CONN_getgame(a, &ha, &r), 0);
  EXPECT_EQ(CONN_getgame(a, nullptr, &r), 1);
  // The asker b has not joined, so the list holds the host and a but not b.
  EXPECT_EQ(CONN_listplayers(b, &ha, onlist), 1);
  ASSERT_EQ(listed.size(), 2u);
  // The values are packed by onlist: 1 is index 0 with the self flag set, 10 is index 1 without
  // it.
  EXPECT_EQ(listed[0], (std::pair<std::string, int>{"HOST", 1}));
  EXPECT_EQ(listed[1], (std::pair<std::string, int>{"ALPHA", 10}));
  listed.clear();
  // conns_[0] is the host, opened first. It lists its own players without an address and gets the
  // same two entries, but the return value is 2 where the remote query gave 1.
  EXPECT_EQ(CONN_listplayers(conns_[0].get(), nullptr, onlist), 2);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].second, 1);
  EXPECT_EQ(listed[1].second, 10);
}

TEST_F(SessionLayer, ASilentPlayerIsFreedAfter450Polls) {
  NetConnection* h = host();
  // A joiner that has gone away without a word: nothing answers the
  // host's keep-alives at its address.
  dgramhub::inject(dgramhub::address(9, 9000), hostaddress(), NET_ADD, Bytes(136, 0));
  ASSERT_EQ(NET_slotmask(h), 1u);
  // NET_keepalive takes no connection: one call polls host and joiners alike. After the full
  // reload count the player still holds its slot, and the host frees it one poll later.
  for (std::uint32_t i = 0; i < NET_ALIVERELOAD; i++) NET_keepalive();
  EXPECT_EQ(NET_slotmask(h), 1u);
  NET_keepalive();
  EXPECT_EQ(NET_slotmask(h), 0u);
}

TEST_F(SessionLayer, KeepAlivesKeepBothSidesIn) {
  NetConnection* h = host();
  const NetAddress ha = hostaddress();
  NetConnection* j = open(2);
  ASSERT_EQ(CONN_join(j, &ha, ""), 1);
  dgramhub::takesent();
  // The host sends "ola" every 100 polls; the client answers it.
  for (int i = 0; i < 2000; i++) NET_keepalive();
  EXPECT_EQ(NET_slotmask(h), 1u);
  EXPECT_GT(NET_hostalive(j), 0);
  int olas = 0;
  for (const auto& s : dgramhub::takesent()) olas += s.code == NET_OLA ? 1 : 0;
  // 2000 polls at one message per 100 make 20 from the host, and with the client's answers 40. The
  // bound allows for an exchange missing at the edge.
  EXPECT_GE(olas, 38);
}

TEST_F(SessionLayer, ASilentHostEndsTheAdmission) {
  NetConnection* h = host();
  const NetAddress ha = hostaddress();
  NetConnection* j = open(2);
  ASSERT_EQ(CONN_join(j, &ha, ""), 1);
  CONN_stophost(h, 0);  // the host no longer sends keep-alives
  // The client's count reaches 0 on exactly the last poll of the reload count, one poll earlier
  // than the host gives up a silent player.
  for (std::uint32_t i = 0; i < NET_ALIVERELOAD - 1; i++) NET_keepalive();
  EXPECT_GT(NET_hostalive(j), 0);
  NET_keepalive();
  EXPECT_EQ(NET_hostalive(j), 0);
}

TEST_F(SessionLayer, LeavingFreesTheSlotAndKillingSendsOut) {
  NetConnection* h = host();
  const NetAddress ha = hostaddress();
  NetConnection* a = open(2);
  NetConnection* b = open(3);
  ASSERT_EQ(CONN_join(a, &ha, ""), 1);
  ASSERT_EQ(CONN_join(b, &ha, ""), 1);
  EXPECT_EQ(CONN_leavegame(a), 1);
  // The remaining player keeps bit 1. Slots do not move down when an earlier one becomes free.
  EXPECT_EQ(NET_slotmask(h), 2u);
  const NetAddress ba = dgramhub::address(3, 5002);
  dgramhub::takesent();
  EXPECT_EQ(CONN_killplayer(h, &ba), 1);
  EXPECT_EQ(NET_slotmask(h), 0u);
  // The removed player learns of it at once, without waiting for its count to run out.
  EXPECT_EQ(NET_hostalive(b), 0);
  const auto sent = dgramhub::takesent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, NET_OUT);
  // Only the host removes players.
  EXPECT_EQ(CONN_killplayer(a, &ha), 0);
}

TEST_F(SessionLayer, ShortOrGarbledDatagramsChangeNothing) {
  NetConnection* h = host(8, "SECRET");
  const NetAddress ha = hostaddress();
  NetConnection* j = open(2);
  ASSERT_EQ(CONN_join(j, &ha, "SECRET"), 1);
  const NetAddress ja = dgramhub::address(2, 5001);
  const NetAddress stranger = dgramhub::address(9, 9000);
  // The first rows are one byte short of a message's smallest payload, empty, or carry an unknown
  // code. The last four are long enough, but they come from a stranger and answer nothing that was
  // asked.
  const struct {
    std::uint32_t code;
    std::size_t length;
    bool tohost;
  } table[] = {
      {NET_ADD, 135, true},  {NET_ADD, 0, true},   {NET_RSP, 31, false}, {NET_REQ, 171, true},
      {NET_DEC, 171, false}, {NET_GET, 27, true},  {NET_PLY, 119, false}, {NET_BAD, 27, false},
      {NET_BYE, 23, true},   {NET_BYE, 23, false}, {0xB6787878u, 40, true}, {0x12345678u, 3, false},
      {NET_RSP, 32, false},  {NET_PLY, 120, false}, {NET_BAD, 28, false},  {NET_DEC, 172, false},
  };
  for (const auto& row : table) {
    // With this fill the id field of a long enough "rsp" or "dec" reads 0xA5A5A5A5, which matches
    // no request made here.
    Bytes data(row.length, 0xA5);
    dgramhub::inject(stranger, row.tohost ? ha : ja, row.code, data);
    // Checked after every row, so a failure names the message that disturbed either side.
    EXPECT_EQ(NET_slotmask(h), 1u) << std::hex << row.code << " " << row.length;
    EXPECT_EQ(NET_hostalive(j), static_cast<std::int32_t>(NET_ALIVERELOAD)) << std::hex << row.code;
  }
}

TEST_F(SessionLayer, TheLinkDeviceSendsOpnEveryFifthWriteUntilAnswered) {
  host();
  NetConnection* j = open(2);
  NetConnection link{};
  // A link is tied to its session by this pointer and to the peer by its address. The test calls
  // the device's functions directly and owns the link on its stack, so it must close it itself.
  link.session = j;
  link.address = hostaddress();
  ASSERT_EQ(net_streamdevice.open(&link, nullptr), 1);
  // The link word is -1 while the peer has not answered, 1 once the link is open and 0 after the
  // close.
  EXPECT_EQ(CONN_linkword(&link), -1);
  EXPECT_EQ(NET_linkcount(j), 1);
  EXPECT_EQ(net_streamdevice.freespace(&link), 266u);
  dgramhub::takesent();
  const std::uint8_t frame[3] = {1, 2, 3};
  std::vector<std::uint32_t> codes;
  for (int i = 0; i < 10; i++) {
    // The write reports the full length on every call, including those where "opn" goes out in
    // place of the frame.
    EXPECT_EQ(net_streamdevice.write(&link, frame, 3), 3);
    for (const auto& s : dgramhub::takesent()) codes.push_back(s.code);
  }
  // Four writes send one "dat" each, and the fifth puts two "opn" in the log and no "dat". Ten
  // writes therefore give 4 + 2 + 4 + 2 = 12 codes.
  const std::vector<std::uint32_t> expected = {NET_DAT, NET_DAT, NET_DAT, NET_DAT, NET_OPN, NET_OPN,
                                               NET_DAT, NET_DAT, NET_DAT, NET_DAT, NET_OPN, NET_OPN};
  EXPECT_EQ(codes, expected);
  // The peer's first "dat" opens the link.
  dgramhub::inject(hostaddress(), dgramhub::address(2, 5001), NET_DAT, Bytes{7, 8, 9});
  std::uint8_t buffer[300];
  EXPECT_EQ(net_streamdevice.read(&link, buffer, sizeof buffer), 3);
  EXPECT_EQ(buffer[2], 9);
  EXPECT_EQ(CONN_linkword(&link), 1);
  EXPECT_EQ(net_streamdevice.status(&link), 1);
  // Ten writes came before this one. With the link open, the frame goes out as "dat".
  EXPECT_EQ(net_streamdevice.write(&link, frame, 3), 3);
  EXPECT_EQ(dgramhub::takesent().back().code, NET_DAT);
  net_streamdevice.close(&link);
  EXPECT_EQ(NET_linkcount(j), 0);
  EXPECT_EQ(CONN_linkword(&link), 0);
}

TEST_F(SessionLayer, ARefusedOpnIsAnsweredNoAndKillsTheLink) {
  NetConnection* h = host();
  // Returning 0 from this callback declines the player link. Admission to the game is decided
  // separately by sessionfound.
  h->accept = [](NetConnection*, const NetAddress*) { return 0; };
  NetConnection* j = open(2);
  NetConnection link{};
  link.session = j;
  link.address = hostaddress();
  // Starts from a nonzero count, so that finding 0 at the end shows the refusal ended the link.
  CONN_setalive(&link, 5);
  ASSERT_EQ(net_streamdevice.open(&link, nullptr), 1);
  const std::uint8_t frame[1] = {1};
  // Five writes are needed because the first four send only "dat" and the "opn" that the host
  // refuses goes out on the fifth.
  for (int i = 0; i < 5; i++) net_streamdevice.write(&link, frame, 1);
  std::uint8_t buffer[300];
  // The refusal is handled inside the read and yields no data for the caller, hence 0.
  EXPECT_EQ(net_streamdevice.read(&link, buffer, sizeof buffer), 0);
  EXPECT_EQ(CONN_alive(&link), 0);
  net_streamdevice.close(&link);
}

TEST_F(SessionLayer, LossReorderAndDuplicatesStillAdmitEveryone) {
  for (auto& c : conns_) CONN_closebyprovider(c.get());
  conns_.clear();
  // The faults are set before the host opens, so all traffic of the test runs through them.
  // Opening the host first after the reset also keeps hostaddress() valid.
  dgramhub::reset({7, 0.2, 0.2, 0.2});
  NetConnection* h = host();
  const NetAddress ha = hostaddress();
  for (int i = 0; i < 5; i++) {
    NetConnection* j = open(static_cast<std::uint8_t>(2 + i));
    int result = 0;
    // One join may fail when its messages are lost. Trying again is harmless, because the host
    // gives a repeated request from the same address its old slot.
    for (int tries = 0; tries < 5 && result != 1; tries++) {
      result = CONN_join(j, &ha, "");
      dgramhub::flush();
    }
    EXPECT_EQ(result, 1) << i;
  }
  // Exactly five bits: a try whose answer was lost has not left a second slot behind.
  EXPECT_EQ(NET_slotmask(h), 0x1Fu);
  // Without at least one fault the test would have shown nothing beyond the plain join.
  EXPECT_GT(dgramhub::lost() + dgramhub::duplicated() + dgramhub::reordered(), 0);
}

}  // namespace
