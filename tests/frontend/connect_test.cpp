// The connect screens' rules against a fake of the game message layer:
// names of spaces are empty and trailing spaces are not sent; the IPX
// address text round trip and its strict parse; a join only of the game
// under the cursor with that address; the TCP/IP host and join and their
// refusals; the modem speed gate (28799 refused, 28800 taken), 0 counting
// as fast and a slower line warning with its speed; the phone field's
// characters; the serial host and join; leaving without a name leaves the
// address book untouched, with one the current entry is saved.
#include "frontend/connect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/gmem.h"
#include "core/save/bram.h"
#include "core/save/storeslots.h"
#include "frontend/chat.h"
#include "frontend/pak.h"
#include "net/netgame.h"

namespace {

// The answers the fake network gives and the log of calls made to it. By default each step
// succeeds: one modem at 28800, no games listed and no IPX session. Tests change single fields and
// then compare the log.
struct ConnectFake {
  std::vector<std::string> calls;
  int joinresult = 1;
  int openresult = 1;
  // The modem's own speed, which is checked before dialling; linespeed is what the connection
  // reached. A line speed of 0 gives no warning, so dialling succeeds plainly by default.
  std::uint32_t speed = 28800;
  std::uint32_t linespeed = 0;
  int modems = 1;
  std::vector<NetAddress> games;
  NetAddress resolved{};
  bool resolves = true;
  int ipxstate = -1;
};
ConnectFake connectfake;

void cfnote(std::string s) { connectfake.calls.push_back(std::move(s)); }

// The entries are matched to ConnectNet's members by position, so their order must follow that
// struct. Opening, joining, closing, resolving and listing are logged, but the second open routine
// and the queries about a game, a modem, the line speed or a session answer without a trace, so
// expected call lists leave them out.
const ConnectNet kConnectFakeNet{
    [](const NetSettings*, int) {
      cfnote("opentcp");
      return connectfake.openresult;
    },
    [](const NetSettings*, std::uint32_t) { return connectfake.openresult; },
    [](const NetSettings*, std::uint32_t mode, int port) {
      cfnote("openserial " + std::to_string(mode) + " " + std::to_string(port));
      return connectfake.openresult;
    },
    [](const NetSettings*, int modem, int tone, const char* init, const char* number) {
      cfnote("openmodem " + std::to_string(modem) + " " + std::to_string(tone) + " " + init + " " +
             (number ? number : "-"));
      return connectfake.openresult;
    },
    [](int type, std::uint32_t flags, const char* name, const void* address, const char* password) {
      std::string s = "join " + std::to_string(type) + " " + std::to_string(flags) + " [" + name + "]";
      // For an IPX host the address argument is the game's name and can be logged as text. In an
      // IPX join it is a binary address, so it is left out of the log.
      if (type == NETG_IPX && (flags & 1)) s += " [" + std::string(static_cast<const char*>(address)) + "]";
      // A join without a password logs nothing after the name, which tells it from one with an
      // empty password, logged as [].
      if (password) s += " [" + std::string(password) + "]";
      cfnote(s);
      return connectfake.joinresult;
    },
    [](int level) { cfnote("close " + std::to_string(level)); },
    [](int, const char* name) -> const NetAddress* {
      cfnote(std::string("resolve ") + name);
      return connectfake.resolves ? &connectfake.resolved : nullptr;
    },
    []() {
      cfnote("enum");
      return static_cast<int>(connectfake.games.size());
    },
    [](int n, NetAddress* address, char name[33]) {
      // An index outside the list is refused, which is how the tests get a cursor with no game
      // under it.
      if (n < 0 || n >= static_cast<int>(connectfake.games.size())) return false;
      if (address) *address = connectfake.games[static_cast<std::size_t>(n)];
      if (name) std::snprintf(name, 33, "GAME%d", n);
      return true;
    },
    []() { return connectfake.modems; },
    [](int) { return "MODEM"; },
    [](int) { return connectfake.speed; },
    []() { return connectfake.linespeed; },
    [](int type) { return type == NETG_IPX ? connectfake.ipxstate : -1; },
};

const std::uint8_t kConnectSignature[8] = {'T', 'F', '9', '8', 0, 32, 0, 0};

// Gives addresses that are easy to read in hex, as each byte is 0x11 above the one before and
// wraps at 256. Seed 0xA0 gives A0, B1, C2, D3, E4, F5, then 06. Two different seeds differ in all
// twelve bytes, and the bytes after those stay zero.
NetAddress connectaddress(std::uint8_t seed) {
  NetAddress a{};
  for (int i = 0; i < 12; i++) a.bytes[i] = static_cast<std::uint8_t>(seed + 17 * i);
  return a;
}

// Gives each test a heap, a fresh settings store for the address book, an empty current entry and
// the fake network in place of the real one.
class Connect : public ::testing::Test {
 protected:
  void SetUp() override {
    connectfake = ConnectFake{};
    CONNECT_usenet(&kConnectFakeNet);
    // The slot number is global, so it is kept here and put back in TearDown.
    saved_ = storeslots[STORE_SETTINGS];
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    BRAM_init(kConnectSignature);
    // The store can be created only once the heap and the save slots are set up above.
    storeslots[STORE_SETTINGS] = static_cast<std::uint16_t>(BRAM_create(&storelayout_settings));
    LOBBY_currententry() = AddrEntry{};
    LOBBY_newchatlines(CHAT_LINES, CHAT_LINECHARS);
  }
  void TearDown() override {
    CONNECT_usenet(nullptr);
    LOBBY_freechatlines();
    // Closes all the slots, not just the one SetUp filled, while the heap is still up.
    for (int s = 0; s < BRAM_SLOTS; s++) BRAM_close(s);
    storeslots[STORE_SETTINGS] = saved_;
    LOBBY_currententry() = AddrEntry{};
    GMEM_shutdown();
  }
  // Reads the whole address book as bytes, so that comparing two readings shows a change anywhere
  // in it.
  std::vector<std::uint8_t> book() {
    std::vector<std::uint8_t> b(ADDR_CHUNKBYTES);
    BRAM_readchunk("ADDR", b.data(), storeslots[STORE_SETTINGS]);
    return b;
  }

  std::uint16_t saved_ = STORE_NONE;
  HeapDesc heap_{};
};

TEST_F(Connect, TextsBlankTrimmedAndThePhonesCharacters) {
  EXPECT_TRUE(CONNECT_isblank(""));
  EXPECT_TRUE(CONNECT_isblank("    "));
  EXPECT_FALSE(CONNECT_isblank(" A "));
  EXPECT_EQ(CONNECT_trimmed("PW   "), "PW");
  // Only spaces at the end are dropped; those in front and between the letters stay.
  EXPECT_EQ(CONNECT_trimmed(" P W "), " P W");
  EXPECT_EQ(CONNECT_trimmed("   "), "");
  // Digits, a hyphen, a space and a comma pass, while a letter or a plus sign does not.
  EXPECT_TRUE(CONNECT_phoneok("1-800 555,0100"));
  EXPECT_FALSE(CONNECT_phoneok("555 CALL"));
  EXPECT_FALSE(CONNECT_phoneok("+44"));
}

TEST_F(Connect, TheIpxAddressTextRoundTripsAndIsParsedStrictly) {
  const NetAddress a = connectaddress(0xA0);
  const std::string text = CONNECT_ipxaddresstext(a);
  // The twelve bytes are written as groups of 4, 6 and 2, two hex digits a byte, with colons
  // between. The seventh byte, 0xA0 + 6 * 0x11 = 0x106, wraps to 06.
  EXPECT_EQ(text, "A0B1C2D3:E4F506172839:4A5B");
  NetAddress back{};
  ASSERT_TRUE(CONNECT_parseipxaddress(text, &back));
  EXPECT_EQ(std::memcmp(back.bytes, a.bytes, 12), 0);
  for (int i = 12; i < 20; i++) EXPECT_EQ(back.bytes[i], 0);
  ASSERT_TRUE(CONNECT_parseipxaddress("a0b1c2d3:e4f506172839:4a5b", &back));
  // Each text breaks one rule: empty, a digit short, a digit too many, a wrong separator, a colon
  // one place early in a text of the right length, a letter that is no hex digit, and a space
  // among the digits.
  for (const char* bad : {"", "A0B1C2D3:E4F506172839:4A5", "A0B1C2D3:E4F506172839:4A5B0", "A0B1C2D3-E4F506172839:4A5B",
                          "A0B1C2D:3E4F506172839:4A5B", "A0B1C2D3:E4F506172839:4A5G", "A0B1C2D3:E4F5 6172839:4A5B"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(CONNECT_parseipxaddress(bad, &back));
  }
}

TEST_F(Connect, AnIpxJoinNeedsTheGameUnderTheCursorToHaveThatAddress) {
  connectfake.games = {connectaddress(1), connectaddress(2)};
  struct Case {
    const char* what;
    std::string name;
    std::string address;
    int cursor;
    const char* line;
  };
  // Two games are listed, so cursor 1 is the second and cursor 5 is past the end. The address text
  // must parse and must also equal the address of the game at the cursor: that of the other listed
  // game is refused. An empty line stands for success.
  const Case cases[] = {
      {"a name of spaces", "   ", CONNECT_ipxaddresstext(connectaddress(2)), 1, "ENTER A NAME"},
      {"another game's address", "ANNA", CONNECT_ipxaddresstext(connectaddress(1)), 1, "CHOOSE GAME TO JOIN"},
      {"no game under the cursor", "ANNA", CONNECT_ipxaddresstext(connectaddress(2)), 5, "CHOOSE GAME TO JOIN"},
      {"a damaged address", "ANNA", "NOT AN ADDRESS", 1, "CHOOSE GAME TO JOIN"},
      {"the cursor's game", "ANNA  ", CONNECT_ipxaddresstext(connectaddress(2)), 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connectfake.calls.clear();
    IpxArea a;
    a.name = c.name;
    a.password = "PW  ";
    a.address = c.address;
    a.cursor = c.cursor;
    const ConnectResult r = CONNECT_ipxjoin(a);
    EXPECT_EQ(r.lines[0], c.line);
    EXPECT_EQ(r.ok, c.line[0] == 0);
    if (r.ok) {
      EXPECT_EQ(connectfake.calls, std::vector<std::string>{"join 0 0 [ANNA] [PW]"});
    } else {
      // A refused join stops before the network is asked to open, join or list anything.
      EXPECT_TRUE(connectfake.calls.empty());
    }
  }
  IpxArea a;
  // Picking copies the listed game's address into the area as text; index 2 is one past the end
  // and is refused.
  ASSERT_TRUE(CONNECT_ipxpick(a, 1));
  EXPECT_EQ(a.address, CONNECT_ipxaddresstext(connectaddress(2)));
  EXPECT_FALSE(CONNECT_ipxpick(a, 2));
  a.name = "ANNA";
  // The picked address passes the check, so this join gets as far as the network and fails there.
  connectfake.joinresult = 0;
  connectfake.calls.clear();
  EXPECT_EQ(CONNECT_ipxjoin(a).lines[0], "CONNECT FAILED");
  EXPECT_EQ(connectfake.calls.back(), "enum") << "the list is refreshed after a failed join";
}

// HOST and a join of the IPX screen ask first while the IPX session
// already holds a game; YES closes it back to the open session and goes
// on, NO does nothing.
TEST_F(Connect, AnIpxSessionHoldingAGameAsksBeforeHostOrJoin) {
  // The close text serves only as a yes or no for whether the session must be closed; the
  // comparison below looks for level 3 itself.
  struct Case {
    int state;
    int answer;  // -1 no question expected
    bool acted;
    const char* close;
  };
  const Case cases[] = {
      {-1, -1, true, ""},          {NETS_OPEN, -1, true, ""},
      {NETS_HOSTING, 1, true, "close 3"}, {NETS_HOSTING, 0, false, ""},
      {NETS_PLAYERS, 1, true, "close 3"},
  };
  // Static because the two routines passed below capture nothing. They keep their values between
  // cases, so each case sets them again.
  static int asked, answer, acted;
  static std::string lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Replaces the whole fake, which also empties the log, since the close is looked for as the
    // first call.
    connectfake = ConnectFake{};
    connectfake.ipxstate = c.state;
    asked = acted = 0;
    answer = c.answer;
    lines.clear();
    const bool went = CONNECT_confirmsession(
        [](const char* a, const char* b) {
          asked++;
          lines = std::string(a) + "/" + b;
          return answer == 1;
        },
        [] { acted++; });
    EXPECT_EQ(went, c.acted);
    EXPECT_EQ(acted, c.acted ? 1 : 0);
    EXPECT_EQ(asked, c.answer < 0 ? 0 : 1);
    if (c.answer >= 0) {
      EXPECT_EQ(lines, "ALREADY CONNECTED/DISCONNECT?");
    }
    // The close has to come first, before anything else is asked of the network.
    const bool closed = !connectfake.calls.empty() && connectfake.calls[0] == "close 3";
    EXPECT_EQ(closed, *c.close != 0);
  }
}

TEST_F(Connect, IpxHostingNeedsANameAndAGameName) {
  IpxArea a;
  // A new area has no name and is stopped here. With a name the check passes; the game's name is
  // judged only by CONNECT_ipxhost.
  EXPECT_EQ(CONNECT_ipxhostcheck(a).lines[1], "BEFORE HOSTING A GAME");
  a.name = "ANNA";
  EXPECT_TRUE(CONNECT_ipxhostcheck(a).ok);
  a.gamename = "   ";
  EXPECT_EQ(CONNECT_ipxhost(a).lines[0], "INVALID GAME NAME");
  a.gamename = "FRIDAY  ";
  a.password = "PW ";
  EXPECT_TRUE(CONNECT_ipxhost(a).ok);
  // Flag 1 marks a host. The game's name goes in the address argument, and both it and the
  // password have lost their trailing spaces.
  EXPECT_EQ(connectfake.calls.back(), "join 0 1 [ANNA] [FRIDAY] [PW]");
}

TEST_F(Connect, APortTypedAfterTheAddressAndASpaceIsTheHostTextsPort) {
  const struct {
    const char* typed;
    const char* host;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1"},           {"127.0.0.1 4001  ", "127.0.0.1:4001"},
      {"  HOST.NET   4001", "HOST.NET:4001"}, {"127.0.0.1:4001", "127.0.0.1:4001"},
      {"127.0.0.1 PORT", "127.0.0.1 PORT"},  {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CONNECT_hosttext(c.typed), c.host) << c.typed;
  TcpArea a;
  a.name = "ALICE";
  a.address = "10.0.0.5 4001";
  // The result does not matter here, only that the resolver is given the converted text.
  CONNECT_tcpjoin(a);
  EXPECT_NE(std::find(connectfake.calls.begin(), connectfake.calls.end(), "resolve 10.0.0.5:4001"),
            connectfake.calls.end());
}

TEST_F(Connect, TcpHostAndJoin) {
  struct Case {
    const char* what;
    bool host;
    std::string name, address;
    bool resolves;
    int join;
    const char* line;
    std::vector<std::string> calls;
  };
  // A missing name is refused before anything is opened. A join opens TCP/IP before it looks at
  // the address, so a bad address must be followed by a close at level 0, and a blank one is not
  // even given to the resolver. A host whose join is refused makes no close call.
  const Case cases[] = {
      {"host without a name", true, " ", "", true, 1, "ENTER A NAME", {}},
      {"host", true, "ANNA", "", true, 1, "", {"opentcp", "join 1 1 [ANNA] [PW]"}},
      {"host refused", true, "ANNA", "", true, 0, "CONNECT FAILED", {"opentcp", "join 1 1 [ANNA] [PW]"}},
      {"join without a name", false, "", "10.0.0.1", true, 1, "ENTER A NAME", {}},
      {"join an empty address", false, "BOB", "   ", true, 1, "INVALID ADDRESS", {"opentcp", "close 0"}},
      {"join an address that does not resolve", false, "BOB", "NOWHERE", false, 1, "INVALID ADDRESS",
       {"opentcp", "resolve NOWHERE", "close 0"}},
      {"join", false, "BOB ", "127.0.0.1  ", true, 1, "", {"opentcp", "resolve 127.0.0.1", "join 1 0 [BOB] [PW]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connectfake.calls.clear();
    connectfake.resolves = c.resolves;
    connectfake.joinresult = c.join;
    TcpArea a;
    a.name = c.name;
    a.password = "PW   ";
    a.address = c.address;
    const ConnectResult r = c.host ? CONNECT_tcphost(a) : CONNECT_tcpjoin(a);
    EXPECT_EQ(r.lines[0], c.line);
    EXPECT_EQ(r.ok, c.line[0] == 0);
    // Compares the whole list, so an extra call, a missing one or a changed order fails.
    EXPECT_EQ(connectfake.calls, c.calls);
  }
}

TEST_F(Connect, TheModemSpeedGateAndTheSlowLineWarning) {
  struct Case {
    int modems;
    std::uint32_t speed;
    const char* name;
    const char* phone;
    const char* line;
  };
  // The rows follow the order of the checks: a modem, its speed, the name, the phone number. Each
  // refused row is wrong in one thing only, and 28799 against 28800 marks the edge of the speed
  // check.
  const Case cases[] = {
      {0, 28800, "ANNA", "5550100", "NO MODEM PRESENT"},
      {1, 28799, "ANNA", "5550100", "A MODEM SPEED OF 28800 BPS"},
      {1, 28800, " ", "5550100", "ENTER A NAME"},
      {1, 28800, "ANNA", "  ", "PLEASE VERIFY THAT NAME,"},
      {1, 28800, "ANNA", "5550100", ""},
      {1, 56000, "ANNA", "5550100", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.modems << " " << c.speed << " " << c.name << " " << c.phone);
    connectfake.modems = c.modems;
    connectfake.speed = c.speed;
    ModemArea a;
    CONNECT_modementer(a);
    a.name = c.name;
    a.phone = c.phone;
    const ConnectResult r = CONNECT_modemdial(a);
    EXPECT_EQ(r.lines[0], c.line);
    EXPECT_EQ(r.ok, c.line[0] == 0);
  }
  struct Speed {
    std::uint32_t speed;
    const char* line;
  };
  // A slow line is still a connection, so ok stays true and only the text warns. Speed 0 gives no
  // warning although it is below 28800.
  const Speed speeds[] = {{0, ""}, {28800, ""}, {33600, ""}, {14400, "CONNECTED AT 14400 BPS."}, {28799, "CONNECTED AT 28799 BPS."}};
  for (const Speed& s : speeds) {
    SCOPED_TRACE(s.speed);
    const ConnectResult r = CONNECT_modemreport(s.speed);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.lines[0], s.line);
    if (s.line[0]) {
      EXPECT_EQ(r.lines[1], "PERFORMANCE MAY BE POOR.");
      EXPECT_EQ(r.lines[2], "RECONNECTING IS RECOMMENDED.");
    }
  }
  ModemArea a;
  CONNECT_modementer(a);
  a.name = "ANNA";
  a.tone = 0;
  // Below 28800, so answering succeeds but brings the warning.
  connectfake.linespeed = 9600;
  connectfake.calls.clear();
  const ConnectResult r = CONNECT_modemanswer(a);
  EXPECT_EQ(r.lines[0], "CONNECTED AT 9600 BPS.");
  // The dash stands for the missing phone number: answering opens the modem without one, then
  // joins as host with flag 1 and no password.
  EXPECT_EQ(connectfake.calls, (std::vector<std::string>{"openmodem 0 0 ATZ -", "join 6 1 [ANNA]"}));
}

TEST_F(Connect, SerialHostAndJoin) {
  SerialArea a;
  EXPECT_EQ(CONNECT_serial(a, true).lines[0], "INVALID NAME");
  a.name = "ANNA";
  a.port = 2;
  // With false the area joins, shown by flag 0 in the log. The last number of the open call is the
  // port chosen above.
  EXPECT_TRUE(CONNECT_serial(a, false).ok);
  EXPECT_TRUE(a.connected);
  EXPECT_EQ(connectfake.calls, (std::vector<std::string>{"openserial 2 2", "join 3 0 [ANNA]"}));
  SerialArea b;
  b.name = "BOB";
  // If the port cannot be opened, the area must not be marked connected.
  connectfake.openresult = 0;
  EXPECT_EQ(CONNECT_serial(b, true).lines[0], "CONNECTION FAILED");
  EXPECT_FALSE(b.connected);
}

TEST_F(Connect, LeavingKeepsTheEntryOnlyWithANameAndOnlyWhenComplete) {
  // The book before anything is saved; both refused exits below must leave it the same to the
  // byte.
  const std::vector<std::uint8_t> empty = book();
  TcpArea t;
  t.password = "PW";
  t.address = "10.0.0.2";
  EXPECT_FALSE(CONNECT_tcpexit(t));
  EXPECT_EQ(book(), empty);
  t.name = "ANNA";
  t.password = " ";
  EXPECT_FALSE(CONNECT_tcpexit(t)) << "no password: not saved";
  EXPECT_EQ(book(), empty);
  t.password = "PW";
  EXPECT_TRUE(CONNECT_tcpexit(t));
  // Blanks the entry in memory first, so that what CONNECT_tcpenter finds has come back from the
  // stored book.
  LOBBY_currententry() = AddrEntry{};
  LOBBY_loadentry();
  TcpArea again;
  CONNECT_tcpenter(again);
  EXPECT_EQ(again.name, "ANNA");
  EXPECT_EQ(again.password, "PW");
  EXPECT_EQ(again.address, "10.0.0.2");
  IpxArea ipx;
  // The current entry was saved by the TCP/IP screen, so the IPX screen takes nothing from it and
  // starts without a name.
  CONNECT_ipxenter(ipx);
  EXPECT_EQ(ipx.name, "") << "the current entry is not an IPX entry";

  ModemArea m;
  m.name = "BOB";
  m.tone = 0;
  m.init = "AT&F";
  m.phone = "555-0100";
  // No password is set here and the entry is still saved, unlike a TCP/IP entry, which needs one.
  EXPECT_TRUE(CONNECT_modemexit(m));
  LOBBY_loadentry();
  ModemArea back;
  CONNECT_modementer(back);
  EXPECT_EQ(back.name, "BOB");
  EXPECT_EQ(back.tone, 0);
  EXPECT_EQ(back.init, "AT&F");
  EXPECT_EQ(back.phone, "555-0100");
}

}  // namespace
