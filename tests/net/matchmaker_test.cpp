// The matchmaking providers against the platform library's in-process
// server with scripted results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/debug.h"
#include "net/conn.h"
#include "net/matchmaker.h"
#include "net/session.h"
#include "net/tcp.h"
#include "platform/matchlib.h"

namespace {

// Runs the matchmaking providers against an in-process server whose answers a test scripts and
// whose calls it reads back. opentcp() registers the TCP provider for the server name "mm.test"
// and opens the one connection; tests then search, host or select games through the CONN_ calls.
// The server's list of calls shows what reached the library, and debug_ gathers the messages. The
// server, the debug sink and the provider list are global, so TearDown closes the connection
// first, then detaches the server and restores the sink before the fixture's members go away.
class Matchmaking : public ::testing::Test {
 protected:
  void SetUp() override {
    oldsink_ = DEBUG_setsink([this](std::string_view s) { debug_ += s; });
    CONN_forgetproviders();
  }
  void TearDown() override {
    if (open_) CONN_closebyprovider(&conn_);
    plat::mm_useserver(nullptr);
    MATCH_reset();
    CONN_forgetproviders();
    DEBUG_setsink(oldsink_);
  }
  // Opens a TCP matchmaking connection on 127.0.0.1 (port chosen by the
  // system) to the server named "mm.test".
  bool opentcp() {
    // A test may call this again after a failed attempt, so the earlier registration is dropped
    // first.
    CONN_forgetproviders();
    const NetId* id = TCP_registermatchmaker(nullptr, "mm.test");
    if (!id) return false;
    static const NetId app{{'M', 'A', 'T', 'C', 'H'}};
    // The open returns a size, not a flag, so anything but 0 is success. open_ tells TearDown
    // whether there is a connection to close.
    open_ = CONN_openbyprovider(&conn_, nullptr, &app, id, 0, "", "") != 0;
    return open_;
  }
  static plat::MmGame game(std::uint32_t ip, std::uint16_t port, const char* name) {
    plat::MmGame g;
    // The address gets port 9, unlike the port in the record, so a test can tell that the search
    // takes the port from the record.
    const NetAddress a = TCP_address(ip, 9);
    std::memcpy(g.address, a.bytes, sizeof g.address);
    LobGameRecord r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    // The playerlimit word of a published record carries the host's port, not a number of players.
    r.playerlimit = port;
    NET_putrecord(r, g.record);
    return g;
  }

  DebugSink oldsink_;
  std::string debug_;
  plat::MmServer server_;
  NetConnection conn_{};
  bool open_ = false;
};

TEST_F(Matchmaking, WithoutAServerTheConnectFails) {
  EXPECT_FALSE(opentcp());
  plat::mm_useserver(&server_);
  server_.name = "elsewhere";
  EXPECT_FALSE(opentcp()) << "a server of another name is not reached";
  server_.name = "mm.test";
  // Drops calls recorded so far, so the comparison below sees just those of the attempt that
  // works.
  server_.calls.clear();
  ASSERT_TRUE(opentcp());
  EXPECT_EQ(server_.calls, std::vector<std::string>{"connect"});
}

// Completing a filter adds one field for the bytes missing from 32: lengths 10 and 12 gain a third
// field of 10, and an empty filter gains one of 32. Eight fields leave no room for another, so
// their sum must already be 32, while 20 + 13 = 33 is too long.
TEST_F(Matchmaking, TheFilterIsCompletedOrRefused) {
  struct Case {
    std::vector<int> lengths;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {{}, true, nullptr},
      {{10, 12}, true, nullptr},
      {{8, 8, 8, 8}, true, nullptr},
      {{4, 4, 4, 4, 4, 4, 4, 4}, true, nullptr},
      {{4, 4, 4, 4, 4, 4, 4, 3}, false, "setnetfilter - IF 8 STRING FIELDS ARE USED THE TOTAL LENGTH MUST BE 32 BYTES.\n"},
      {{20, 13}, false, "setnetfilter - FILTER STRING FIELD LENGTHS MUST NOT EXCEED 32 BYTES.\n"},
  };
  for (const Case& c : cases) {
    debug_.clear();
    MatchFilter f;
    f.count = static_cast<int>(c.lengths.size());
    int total = 0;
    for (std::size_t i = 0; i < c.lengths.size(); i++) {
      f.lengths[i] = static_cast<std::uint8_t>(c.lengths[i]);
      total += c.lengths[i];
    }
    EXPECT_EQ(MATCH_completefilter(&f), c.ok) << c.lengths.size();
    if (c.ok) {
      int sum = 0;
      for (int i = 0; i < f.count; i++) sum += f.lengths[i];
      EXPECT_EQ(sum, 32);
      // The count grows by one only when the total was below 32; a full filter such as 8, 8, 8, 8
      // keeps its fields.
      EXPECT_EQ(f.count, static_cast<int>(c.lengths.size()) + (total < 32 ? 1 : 0));
    } else {
      EXPECT_EQ(debug_, c.message);
    }
  }
  // Nine fields are one more than a filter can have, so setting it is refused.
  MatchFilter nine;
  nine.count = 9;
  EXPECT_FALSE(MATCH_setfilter(nine));
}

// The search polls while the server says "none yet", passes each game on
// with its host's IPv4 address and the port of its record, drops a host
// that is not IPv4, and resets the filter after a delivery.
TEST_F(Matchmaking, TheSearchPollsUntilTheServerEndsIt) {
  plat::mm_useserver(&server_);
  ASSERT_TRUE(opentcp());
  plat::MmGame none;
  none.result = plat::MM_NONEYET;
  plat::MmGame bad = game(0x0A000001u, 4000, "BAD");
  std::memset(bad.address, 0, sizeof bad.address);  // no address family
  // Six scripted answers, after which the server returns requestend. That makes the seven
  // requestgame calls counted below.
  server_.requests = {none, game(0x0A000001u, 4100, "FIRST"), none, none, bad, game(0x0A000002u, 4200, "SECOND")};
  server_.requestend = 7;
  struct Seen {
    std::string name;
    std::uint32_t ip;
    std::uint16_t port;
  };
  // The callback is a plain function pointer and cannot capture, so its results go to a static,
  // which is cleared in case the test runs again in one process.
  static std::vector<Seen> seen;
  seen.clear();
  const int r = CONN_enumgames(
      &conn_,
      [](NetConnection*, const LobGameRecord* record, int players, const NetAddress* a) {
        std::uint32_t ip = 0;
        std::uint16_t port = 0;
        TCP_fromaddress(*a, &ip, &port);
        seen.push_back({record->name, ip, port});
        // Returning 1 asks for the next game. A player count other than 1 would end the search
        // early and fail the checks on the second game.
        return players == 1 ? 1 : 0;
      },
      0, 0);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].name, "FIRST");
  EXPECT_EQ(seen[0].ip, 0x0A000001u);
  EXPECT_EQ(seen[0].port, 4100);
  EXPECT_EQ(seen[1].name, "SECOND");
  EXPECT_EQ(seen[1].port, 4200);
  EXPECT_NE(debug_.find("NOT AN IPV4 ADDRESS"), std::string::npos);
  EXPECT_EQ(std::count(server_.calls.begin(), server_.calls.end(), "requestgame"), 7);
  EXPECT_EQ(server_.calls.back(), "resetfilter");
  // The player is logged in once for the whole search, not once per poll.
  EXPECT_EQ(std::count(server_.calls.begin(), server_.calls.end(), "loginplayer"), 1);
  EXPECT_EQ(MATCH_status(), 1);

  // The second game is selected by the index the server gave it.
  const NetAddress second = TCP_address(0x0A000002u, 4200);
  // SECOND is found at index 2, so the game dropped for its bad address still took an index. The
  // list a caller sees and the server's numbering can therefore differ.
  server_.games = {{}, {}, std::vector<std::uint8_t>{'S', 'E', 'C'}};
  LobGameRecord record{};
  EXPECT_EQ(CONN_getgame(&conn_, &second, &record), 1);
  // The name comes from the server's reply for that game, three bytes here, and not from the
  // record seen in the search. Without a record to fill, the call returns 0.
  EXPECT_STREQ(record.name, "SEC");
  EXPECT_EQ(CONN_getgame(&conn_, &second, nullptr), 0);
}

// A host logs in with its record and the listening port; the join routine
// takes a joiner only as an IPv4 address and gives it the transport's port.
TEST_F(Matchmaking, AHostPublishesItsRecordAndTakesJoinersAsIpv4) {
  plat::mm_useserver(&server_);
  ASSERT_TRUE(opentcp());
  static std::vector<NetAddress> joiners;
  joiners.clear();
  LobGameRecord record{};
  std::snprintf(record.name, sizeof record.name, "%s", "HOSTED");
  record.playerlimit = 8;
  ASSERT_EQ(CONN_host(&conn_, &record, "", [](NetConnection*, const NetAddress* a, int, int) {
              joiners.push_back(*a);
              return 1;
            }),
            1);
  ASSERT_EQ(server_.info.size(), 56u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(server_.info.data())), "HOSTED");
  LobGameRecord published;
  NET_getrecord(server_.info.data(), &published);
  // The 8 players set above are not published, because the port takes that word. This is the same
  // place the search reads the port from.
  EXPECT_EQ(published.playerlimit, CONN_port(&conn_)) << "the last word is the listening port";
  ASSERT_NE(server_.join, nullptr);
  const NetAddress joiner = TCP_address(0x0A000005u, 1234);
  server_.join(joiner.bytes);
  // These bytes carry no IPv4 address family, so the join routine must not pass them on; one
  // joiner is expected from two calls.
  std::uint8_t notipv4[20] = {7, 7, 7, 7, 7, 7, 7, 7};
  server_.join(notipv4);
  ASSERT_EQ(joiners.size(), 1u);
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  ASSERT_TRUE(TCP_fromaddress(joiners[0], &ip, &port));
  EXPECT_EQ(ip, 0x0A000005u);
  // The joiner announced port 1234, which is replaced by the port this transport listens on.
  EXPECT_EQ(port, CONN_port(&conn_));
  record.word36 = 3;
  EXPECT_EQ(CONN_updategame(&conn_, &record), 1);
  EXPECT_EQ(server_.calls.back(), "updategame");
  // Stopping the host closes the matchmaking library as well, so a later update fails though the
  // connection itself is still open.
  EXPECT_EQ(CONN_stophost(&conn_, 0), 1);
  EXPECT_EQ(server_.calls.back(), "close");
  EXPECT_EQ(CONN_updategame(&conn_, &record), 0) << "no update once the library is closed";
}

TEST_F(Matchmaking, TheBaseSlotsReportThatACopyMustReplaceThem) {
  EXPECT_EQ(match_baseprotocol.open(nullptr, nullptr, nullptr, 0, "", ""), 0u);
  EXPECT_EQ(match_baseprotocol.openstream(nullptr, nullptr, 0, 0), 0);
  // The messages are compared right after the two calls that must report, before other slots are
  // tried. Both calls also return 0, so a protocol copy that keeps a base slot fails to open.
  EXPECT_EQ(debug_,
            "lob_initgame -- LIBRARY ERROR:  MUST BE REPLACED BY THE PROTOCOL COPY'S OWN ROUTINE.\n"
            "lob_opennetconn -- LIBRARY ERROR:  MUST BE REPLACED BY THE PROTOCOL COPY'S OWN ROUTINE.\n");
  EXPECT_EQ(match_baseprotocol.listplayers(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(match_baseprotocol.killplayer(nullptr, nullptr), 0);
  EXPECT_NE(match_baseprotocol.reserved, 0u);
  EXPECT_EQ(match_baseprotocol.anyid, 0u);
  plat::mm_useserver(&server_);
  const NetId* udp = UDP_registermatchmaker(nullptr, "mm.test");
  ASSERT_NE(udp, nullptr);
  // A caller may name the provider's id prefix itself or pass null; registration succeeds both
  // ways.
  EXPECT_NE(TCP_registermatchmaker("OURS", "mm.test"), nullptr);
}

}  // namespace
