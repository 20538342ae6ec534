// The game message layer over a stand-in provider: the test plays the
// other machine with messages written byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/debug.h"
#include "core/files/lz.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/proc.h"
#include "sim/seams/sim_seam.h"
#include "sim/vocab.h"
#include "frontend/lobby.h"
#include "audio/speech.h"
#include "net/serial.h"
#include "net/netgame.h"
#include "net/netwait.h"
#include "tests/net/net_fixture.h"
#include "tests/support/netfake.h"

using namespace nettest;

namespace {

// The other machine's script. frame() runs it after the layer has polled, so a reply it delivers
// is read at the next poll. A script captures players or the fixture, so it is set back to null
// once its exchange is over.
std::function<void()> peer;
// Copies of the messages that passed through the layer to the game's hook, in order of arrival. An
// empty list is how a test shows that nothing reached the game.
std::vector<Bytes> handled;
// Lines written to the debug sink, kept so that a test can look for a diagnostic or for text that
// must not appear.
std::vector<std::string> said;
std::vector<std::vector<std::int32_t>> heardlists;  // lists the commentary player accepted

// Stands for a game frame while a blocking call such as NETG_joingame or NETG_sync waits. Without
// it the scripted peer would get no turn during the wait, and no answer would come.
void frame(int) {
  LOBBY_pollmessages();
  if (peer) peer();
}

// Copies the bytes, so that a test can compare them after the call has returned.
void handler(NetConnection*, const std::uint8_t* message, std::uint32_t length) {
  handled.emplace_back(message, message + length);
}

// Low byte first: 0x12345678 becomes 78 56 34 12. The four bytes must already exist in b, since
// nothing is grown or checked here.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Reads back what put32 writes. The top byte is widened to unsigned before its shift, because a
// value of 0x80 or more shifted by 24 as an int would reach the sign bit.
std::uint32_t get32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Message 3, 43 bytes: slot count at 1, pointer at 2 (-1 goes as 0xFF), name at 3 to 22, id at 23,
// flags at 27 and twelve information bytes from 31. The name is cut to 19 characters so that a
// zero always ends it. The id sent here does not count: the host writes its own choice there in
// the accept.
Bytes announce(std::uint8_t count, std::int8_t pointer, const char* name, std::uint32_t flags) {
  Bytes m(43, 0);
  m[0] = 3;
  m[1] = count;
  m[2] = static_cast<std::uint8_t>(pointer);
  std::memcpy(&m[3], name, std::min<std::size_t>(std::strlen(name), 19));
  put32(m, 23, 0x11223344);
  put32(m, 27, flags);
  std::fill(m.begin() + 31, m.end(), 'i');
  return m;
}

// Message 7, always 17 bytes. A text of sixteen characters fills the field and leaves no ending
// zero, which the password test uses on purpose.
Bytes password(const char* text) {
  Bytes m(17, 0);
  m[0] = 7;
  std::memcpy(&m[1], text, std::min<std::size_t>(std::strlen(text), 16));
  return m;
}

// A player list (message 6) of these entries.
struct Entry {
  // Copied by its own length into the ten bytes ahead of the first slot, so nine characters is the
  // longest name that keeps an ending zero.
  const char* name;
  std::uint8_t firstslot;
  std::uint8_t count;
  std::uint32_t id;
  // Repeated over the record's twelve information bytes, so that one letter tells whose
  // information a record carries.
  std::uint8_t info;
};
// A header {6, count, total, 0} and 29 bytes a player: two players make 4 + 58 = 62 bytes. Only
// the low byte of the total is written, so it is right up to eight players (236 bytes); nine would
// need 265.
Bytes playerlist(const std::vector<Entry>& entries) {
  Bytes m(4 + 29 * entries.size(), 0);
  m[0] = 6;
  m[1] = static_cast<std::uint8_t>(entries.size());
  m[2] = static_cast<std::uint8_t>(m.size());
  for (std::size_t i = 0; i < entries.size(); i++) {
    const std::size_t e = 4 + 29 * i;
    std::memcpy(&m[e], entries[i].name, std::strlen(entries[i].name));
    m[e + 10] = entries[i].firstslot;
    m[e + 11] = entries[i].count;
    put32(m, e + 13, entries[i].id);
    std::fill(m.begin() + static_cast<std::ptrdiff_t>(e + 17), m.begin() + static_cast<std::ptrdiff_t>(e + 29), entries[i].info);
  }
  return m;
}

// A flag change (message 9).
Bytes flagmsg(int op, std::uint32_t id, std::uint32_t value) {
  // Ten bytes, with the id at 2 and the value at 6. For operation 1 the value holds the bits to
  // set; for operation 2 it is a mask of the bits to keep, so clearing a bit means passing its
  // complement.
  Bytes m(10, 0);
  m[0] = 9;
  m[1] = static_cast<std::uint8_t>(op);
  put32(m, 2, id);
  put32(m, 6, value);
  return m;
}

const NetId kApp{{'T', 'O', 'L', 'V'}};

// Runs the real message layer over the fake provider. Tests of the host side use host(), then
// joiner() or joined(), and play the joiner through from() and sent(). Tests of the client side
// use join(), which scripts the host. The layer, the controller slots and the hooks are global, so
// SetUp and TearDown must put back whatever a test can change.
class NetGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // GMEM_init works on a copy, so that each test starts from the same heap descriptor.
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    // The provider is in place before the layer starts, and TearDown removes it only after the
    // layer has shut down.
    netfake::install();
    NETG_init();
    oldframe_ = NETG_setframeroutine(frame);
    LOBBY_sethook(handler);
    oldsink_ = DEBUG_setsink([](std::string_view s) { said.emplace_back(s); });
    for (ControllerSlot& s : controllerslots) s = ControllerSlot{};
    // One local controller. The host therefore holds slot 0 and the first joiner starts at slot 1,
    // unless a test raises the count before it hosts.
    slotcount = 1;
    peer = nullptr;
    handled.clear();
    said.clear();
    heardlists.clear();
    oldhear_ = SPEECH_sethearhook([](const std::int32_t* l) {
      std::vector<std::int32_t> v;
      // A list ends at -1; the end mark itself is not stored.
      for (; *l != -1; l++) v.push_back(*l);
      heardlists.push_back(v);
    });
    settings_ = NetSettings{&kApp, NETG_checkabort, NETG_onconnectionlost, NETG_retrydelay, NETG_loopback, {}};
    // An 'H' fill sets this machine's information apart from the 'i' that announce() writes, so a
    // player list shows where each record came from.
    std::memset(settings_.info, 'H', sizeof settings_.info);
  }
  void TearDown() override {
    // Goes first, so that no script runs on players or links that the next steps take away.
    peer = nullptr;
    // The abort mark is global. A test whose assertion fails between setting and clearing it would
    // otherwise leave it on for the next one.
    NETG_setabort(0);
    // Before the provider is removed and before the heap goes, because the layer still has
    // sessions and links to close.
    NETG_shutdown();
    netfake::uninstall();
    SERIAL_useopener(nullptr);
    NETG_setframeroutine(oldframe_);
    LOBBY_sethook(nullptr);
    DEBUG_setsink(oldsink_);
    SPEECH_sethearhook(oldhear_);
    for (ControllerSlot& s : controllerslots) s = ControllerSlot{};
    slotcount = 0;
    GMEM_shutdown();
  }

  // Opens the provider as host and starts the session "GAME" as the player "ALPHA". A null
  // password means that any password is taken. Returns null when either step fails, so callers
  // assert on the result.
  NetPlayer* host(const char* pw = nullptr) {
    if (!NETG_openipx(&settings_, 1)) return nullptr;
    if (!NETG_joingame(NETG_IPX, 1, "ALPHA", "GAME", pw)) return nullptr;
    return NETG_localplayer();
  }
  // Joiner n arrives at the host and its link opens.
  NetPlayer* joiner(int n) {
    const NetAddress a = netfake::address(n);
    // Calls the layer's own found routine, as the provider does when a machine turns up. This
    // makes only a pending record; the poll on the next line opens the link.
    netfake::foundroutine()(netfake::sessionconn(), &a, 0, 0);
    if (NETG_pollpending() != 1) return nullptr;
    // The record is looked up by its 20 address bytes, since a joiner has no name or slot before
    // its announce. Each joiner in a test therefore needs its own n.
    for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
      if (std::memcmp(p->conn->address.bytes, a.bytes, 20) == 0) return p;
    return nullptr;
  }
  // ... and goes through the whole handshake.
  NetPlayer* joined(int n, std::uint8_t count, const char* name) {
    NetPlayer* p = joiner(n);
    if (!p) return nullptr;
    // Hello, password, announce and acknowledge, in the order the host expects. from() polls after
    // each, so the host has dealt with one before the next arrives. The empty password suits a
    // host that was started without one.
    from(p, {1, 0});
    from(p, password(""));
    from(p, announce(count, -1, name, 0x6));
    from(p, {5});
    // Throws away the host's answers, the player list included, so that a test sees only what is
    // sent from here on. A test that wants the list must do the handshake by hand.
    sent(p);
    return p;
  }
  // Delivers and polls at once: when this returns, the layer has acted on the message and its
  // answers are waiting in sent(). The message may have made the layer drop p, so a test that goes
  // on afterwards keeps the connection beforehand.
  void from(NetPlayer* p, const Bytes& m) {
    netfake::deliver(p->conn, m);
    LOBBY_pollmessages();
  }
  // Takes the messages away as it returns them, so a second call in a row gives an empty list.
  std::vector<Bytes> sent(NetPlayer* p) { return netfake::takesent(p->conn); }

  // Joins a stand-in host that answers hello with `hostflag` and the
  // password with `verdict`.
  int join(const char* pw, std::uint8_t verdict = 1, std::uint8_t hostflag = 1) {
    if (!NETG_openipx(&settings_, 0)) return 0;
    // NETG_joingame blocks until it has its answers, so the host's side runs from frame(). The
    // client's messages move to clientsent, and only hello and password are answered. The announce
    // stays unanswered, which leaves the client still announcing when join() returns.
    peer = [this, verdict, hostflag] {
      for (netfake::Link* l : netfake::links()) {
        if (!l->open) continue;
        for (const Bytes& m : netfake::takesent(l->conn)) {
          clientsent.push_back(m);
          if (m[0] == 1) netfake::deliver(l->conn, {2, hostflag});
          if (m[0] == 7) netfake::deliver(l->conn, {8, verdict});
        }
      }
    };
    const NetAddress a = netfake::address(9);
    const int r = NETG_joingame(NETG_IPX, 0, "BRAVO", &a, pw);
    // One more turn, to collect what the client sent after the last frame, which is where its
    // announce turns up. The result was saved above and does not change.
    peer();
    // The script captures this and must not outlive the call.
    peer = nullptr;
    return r;
  }

  bool saidsomething(const std::string& part) {
    return std::any_of(said.begin(), said.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
  }

  // GMEM_init is given its address, so it has to last until GMEM_shutdown.
  HeapDesc heap_{};
  NetFrameRoutine oldframe_ = nullptr;
  DebugSink oldsink_;
  SpeechHeardHook oldhear_ = nullptr;
  NetSettings settings_{};
  // What the scripted host took during join(), oldest first. These messages are gone from the link
  // and do not show up in sent() again.
  std::vector<Bytes> clientsent;
};

TEST_F(NetGame, WithoutASessionItAnswersAsNoNetworkGame) {
  EXPECT_EQ(NETG_localplayer(), nullptr);
  // The argument matters here: with 0 a machine without a session counts as host, with 1 it does
  // not.
  EXPECT_EQ(NETG_ishost(0), 1);
  EXPECT_EQ(NETG_ishost(1), 0);
  EXPECT_EQ(NETG_countplayers(), 0);
  EXPECT_EQ(NETG_connectedplayer(), nullptr);
  const std::uint8_t m[5] = {13, 1, 0, 2, 0};
  EXPECT_EQ(NETG_broadcast(m, 5, 2), 0);
  EXPECT_EQ(NETG_averagelatency(0), 0u);
  EXPECT_EQ(NETG_linkbelow(40), 0);
}

TEST_F(NetGame, TheHostAnswersTheHandshakeWithTheTablesBytes) {
  NetPlayer* me = host();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->flags, NETP_HOST | NETP_LOCAL);
  EXPECT_EQ(NETG_ishost(1), 1);
  NetPlayer* p = joiner(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->flags, NETP_CLIENT) << "found (0x20), then connected";
  from(p, {1, 0});
  EXPECT_EQ(sent(p), std::vector<Bytes>{(Bytes{2, 1})});
  from(p, password("anything"));
  EXPECT_EQ(sent(p), std::vector<Bytes>{(Bytes{8, 1})}) << "no password set: any is taken";
  const Bytes a = announce(1, -1, "BRAVO", 0x6);
  from(p, a);
  const std::vector<Bytes> accept = sent(p);
  ASSERT_EQ(accept.size(), 1u);
  // The accept is the announce sent back whole, with only the type changed to 4 and the id
  // replaced by the one the host chose. Comparing all 43 bytes shows that nothing else was
  // touched.
  Bytes want = a;
  want[0] = 4;
  put32(want, 23, p->id);
  EXPECT_EQ(accept[0], want);
  EXPECT_NE(p->id, 0u);
  EXPECT_NE(p->id, me->id);
  EXPECT_EQ(std::string(p->name), "BRAVO");
  EXPECT_EQ(p->flags, 0x6u);
  // Slot 0 belongs to the host's one controller, so the joiner's single slot is 1 and the count
  // becomes 2.
  EXPECT_EQ(p->firstslot, 1);
  EXPECT_EQ(slotcount, 2);
  EXPECT_EQ(controllerslots[1].player, p);
  from(p, {5});
  const std::vector<Bytes> list = sent(p);
  ASSERT_EQ(list.size(), 1u);
  // The host lists itself first. 'H' comes from its settings and 'i' from the joiner's announce,
  // so the information bytes have made the round trip too.
  const Bytes lw = playerlist({{"ALPHA", 0, 1, me->id, 'H'}, {"BRAVO", 1, 1, p->id, 'i'}});
  ASSERT_EQ(lw.size(), 62u);
  EXPECT_EQ(list[0], lw);
}

// Both announces carry the same id bytes and nothing waits between them, so neither the clock
// alone nor the announce can supply a distinct id.
TEST_F(NetGame, TwoAnnouncesInOneTickGetDifferentIds) {
  ASSERT_NE(host(), nullptr);
  NetPlayer* a = joined(1, 1, "A");
  NetPlayer* b = joined(2, 1, "B");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->id, b->id);
  EXPECT_NE(a->id, NETG_localplayer()->id);
}

TEST_F(NetGame, AJoinerThatMisbehavesIsClosedAndTheHostHostsOn) {
  struct Case {
    const char* what;
    std::function<void(NetPlayer*)> act;
    const char* logged;
  };
  // Each case acts on a joiner that has said hello and nothing more. The last one moves the
  // deadline one tick into the past instead of waiting for it.
  const Case cases[] = {
      {"a message outside the handshake", [this](NetPlayer* p) { from(p, flagmsg(1, 1, 0x40)); },
       "SENT A MESSAGE OUTSIDE THE JOIN HANDSHAKE"},
      {"a game message before joining", [this](NetPlayer* p) { from(p, Bytes{40, 1, 2, 3}); },
       "SENT A MESSAGE OUTSIDE THE JOIN HANDSHAKE"},
      {"its link ended", [](NetPlayer* p) { NETG_onconnectionlost(p->conn); },
       "CLOSED ITS CONNECTION BEFORE JOINING"},
      {"no announce by the deadline", [](NetPlayer* p) { p->joindeadline = NET_ticks() - 1; },
       "DID NOT JOIN WITHIN"},
  };
  ASSERT_NE(host(), nullptr);
  int n = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    said.clear();
    handled.clear();
    // A new address each time, so that the lookup in joiner() cannot find an earlier record.
    NetPlayer* p = joiner(n++);
    ASSERT_NE(p, nullptr);
    from(p, {1, 0});
    c.act(p);
    // Both polls run, so the fault is dealt with whether the message poll or the poll of joining
    // players notices it.
    LOBBY_pollmessages();
    NETG_pollpending();
    // Only the host itself is left.
    EXPECT_EQ(NETG_countplayers(), 1);
    EXPECT_TRUE(saidsomething(std::string("CLOSED: ") + c.logged)) << ::testing::PrintToString(said);
    EXPECT_TRUE(handled.empty()) << "nothing reaches the game";
    EXPECT_NE(NETG_findsession(NETG_ANYSESSION), nullptr) << "the session stays";
  }
  // A real player still joins.
  NetPlayer* p = joined(n, 1, "REAL");
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->id, 0u);
  EXPECT_EQ(NETG_countplayers(), 2);
}

TEST_F(NetGame, BeyondFourJoinersAtOnceTheHostRefuses) {
  ASSERT_NE(host(), nullptr);
  // Nothing polls between the calls, so every joiner stays pending and holds its place. The found
  // routine answers 1 for a joiner it takes and 0 for one it refuses.
  for (int i = 1; i <= NETG_MAXJOINING; i++) {
    const NetAddress a = netfake::address(i);
    EXPECT_EQ(netfake::foundroutine()(netfake::sessionconn(), &a, 0, 0), 1) << i;
  }
  const NetAddress a = netfake::address(NETG_MAXJOINING + 1);
  EXPECT_EQ(netfake::foundroutine()(netfake::sessionconn(), &a, 0, 0), 0);
}

TEST_F(NetGame, SixtyFourBytesGoWholeAndSixtyFiveAsTwoFragments) {
  ASSERT_NE(host(), nullptr);
  NetPlayer* p = joined(1, 1, "B");
  ASSERT_NE(p, nullptr);
  Bytes m(65);
  // The bytes run from 40 to 104, so each place has its own value and a lost or swapped piece
  // would show. The first byte is the message type, and 40 is one that goes to the game.
  for (std::size_t i = 0; i < m.size(); i++) m[i] = static_cast<std::uint8_t>(40 + i);
  EXPECT_EQ(NETG_sendto(p, m.data(), 64), 1);
  EXPECT_EQ(sent(p), std::vector<Bytes>{Bytes(m.begin(), m.begin() + 64)});
  EXPECT_EQ(NETG_sendto(p, m.data(), 65), 1);
  const std::vector<Bytes> pieces = sent(p);
  ASSERT_EQ(pieces.size(), 2u);
  // A fragment has a four-byte header {14, count, length, 0} and at most 60 bytes of data, 64 in
  // all. 65 bytes therefore split into 60 and 5.
  Bytes first{14, 2, 60, 0};
  first.insert(first.end(), m.begin(), m.begin() + 60);
  Bytes second{14, 2, 5, 0};
  second.insert(second.end(), m.begin() + 60, m.end());
  EXPECT_EQ(pieces[0], first);
  EXPECT_EQ(pieces[1], second);
  // Put together again on the receiving side.
  from(p, pieces[0]);
  // One piece of two delivers nothing; the whole message comes with the last.
  EXPECT_TRUE(handled.empty());
  from(p, pieces[1]);
  EXPECT_EQ(handled, std::vector<Bytes>{m});
}

TEST_F(NetGame, TheSendHookSeesTheGamesSendsButNotTheLayersOwn) {
  ASSERT_NE(host(), nullptr);
  NetPlayer* p = joined(1, 1, "B");
  ASSERT_NE(p, nullptr);
  struct Seen {
    // The hook reports 0 for NETG_sendto and NETG_sendifflags and 2 for NETG_sendfragments.
    int kind;
    const NetPlayer* player;
    Bytes bytes;
    bool operator==(const Seen&) const = default;
  };
  // Static because the hook's lambda captures nothing, and cleared because it would keep its
  // contents if the test ran again.
  static std::vector<Seen> seen;
  seen.clear();
  const NetSendHook old = NETG_setsendhook(
      [](int kind, const NetPlayer* to, const std::uint8_t* m, int n) { seen.push_back({kind, to, Bytes(m, m + n)}); });
  const Bytes big(100, 7), small{30, 1};
  NETG_sendto(p, big.data(), 100);           // goes as fragments, seen once
  NETG_sendfragments(p, small.data(), 2, 64);
  NETG_sendifflags(p, small.data(), 2, NETP_CLIENT);
  NETG_sendifflags(p, small.data(), 2, NETP_HOST);  // not sent, not seen
  NETG_setflags(p, 0x40000, 1);                     // the layer's own
  NETG_broadcast(small.data(), 2, NETP_CLIENT);     // the broadcast hook's
  // With no player there is nothing to send and the hook is not called.
  NETG_sendto(nullptr, small.data(), 2);
  NETG_setsendhook(old);
  EXPECT_EQ(seen, (std::vector<Seen>{{0, p, big}, {2, p, small}, {0, p, small}}));
  // 100 bytes go as two fragments (60 and 40), followed by one message each from
  // NETG_sendfragments, the matching NETG_sendifflags, the flag change and the broadcast: six in
  // all.
  EXPECT_EQ(sent(p).size(), 2u + 1 + 1 + 1 + 1) << "and everything went";
}

TEST_F(NetGame, AListOfThreePlayersIs91BytesInTwoFragments) {
  ASSERT_NE(host(), nullptr);
  NetPlayer* a = joined(1, 1, "A");
  ASSERT_NE(a, nullptr);
  // The handshake is written out because joined() would discard the very list this test looks at.
  NetPlayer* b = joiner(2);
  from(b, {1, 0});
  from(b, password(""));
  from(b, announce(1, -1, "B", 0x6));
  // Removes the answers to hello, password and announce, so that only the list is left after the
  // acknowledge.
  sent(b);
  from(b, {5});
  const std::vector<Bytes> pieces = sent(b);
  ASSERT_EQ(pieces.size(), 2u);
  // The list has 4 + 3 * 29 = 91 bytes, more than the 64 that go whole. The first four bytes here
  // are the fragment header, the next four the list's own.
  EXPECT_EQ(Bytes(pieces[0].begin(), pieces[0].begin() + 8), (Bytes{14, 2, 60, 0, 6, 3, 91, 0}));
  EXPECT_EQ(Bytes(pieces[1].begin(), pieces[1].begin() + 4), (Bytes{14, 2, 31, 0}));
}

TEST_F(NetGame, AbortingAFragmentedSendMarksTheFragmentAndTheReceiverForgetsThePart) {
  ASSERT_NE(host(), nullptr);
  NetPlayer* p = joined(1, 1, "B");
  ASSERT_NE(p, nullptr);
  netfake::Link* link = netfake::linkof(p->conn);
  // The link takes one fragment and then refuses, so the send gets stuck on the second.
  link->refuseafter = 1;
  link->refuse = 3;
  // Set before the send begins, yet the first fragment still goes out with its normal count.
  NETG_setabort(1);
  const Bytes m(130, 9);
  EXPECT_EQ(NETG_sendto(p, m.data(), 130), 0);
  NETG_setabort(0);
  const std::vector<Bytes> pieces = sent(p);
  ASSERT_EQ(pieces.size(), 2u) << "no fragment after the marked one";
  // 130 bytes need three fragments (60, 60 and 10), so an unmarked one carries the count 3. The
  // mark is 255 in the same place.
  EXPECT_EQ(pieces[0][1], 3);
  EXPECT_EQ(Bytes(pieces[1].begin(), pieces[1].begin() + 4), (Bytes{14, 255, 60, 0}));
  // The receiving side drops its part on the mark.
  from(p, pieces[0]);
  from(p, pieces[1]);
  // A message in a single fragment. Had the receiver kept the 60 bytes from before, they would
  // stand in front of it, so exactly {30, 1, 2} shows that they are gone.
  Bytes whole{14, 1, 3, 0, 30, 1, 2};
  from(p, whole);
  EXPECT_EQ(handled, std::vector<Bytes>{(Bytes{30, 1, 2})});
}

TEST_F(NetGame, APendingPlayerIsNotListedUntilItsLinkOpens) {
  ASSERT_NE(host(), nullptr);
  const NetAddress a = netfake::address(1);
  netfake::foundroutine()(netfake::sessionconn(), &a, 0, 0);
  EXPECT_NE(NETG_getplayer(0), nullptr);
  EXPECT_EQ(NETG_getplayer(1), nullptr) << "still pending";
  // The count includes a pending player although NETG_getplayer passes over it, so the two cannot
  // be used together as a loop bound.
  EXPECT_EQ(NETG_countplayers(), 2);
  ASSERT_EQ(NETG_pollpending(), 1);
  EXPECT_NE(NETG_getplayer(1), nullptr);
}

TEST_F(NetGame, TwoJoinersFoundAtOnceGetARecordEach) {
  ASSERT_NE(host(), nullptr);
  const NetAddress a = netfake::address(1), b = netfake::address(2);
  netfake::foundroutine()(netfake::sessionconn(), &a, 0, 0);
  netfake::foundroutine()(netfake::sessionconn(), &b, 0, 0);
  EXPECT_EQ(NETG_countplayers(), 3);
  // Each poll opens one link, so two waiting joiners take two polls.
  EXPECT_EQ(NETG_pollpending(), 1);
  EXPECT_EQ(NETG_pollpending(), 1);
  EXPECT_EQ(netfake::links().size(), 2u);
}

TEST_F(NetGame, ALinkThatDoesNotOpenLosesItsPendingPlayer) {
  ASSERT_NE(host(), nullptr);
  const NetAddress a = netfake::address(1);
  netfake::foundroutine()(netfake::sessionconn(), &a, 0, 0);
  netfake::failnextopen(true);
  EXPECT_EQ(NETG_pollpending(), 0);
  EXPECT_EQ(NETG_countplayers(), 1);
}

TEST_F(NetGame, WithTwoPlayersListedTheHostStopsAdvertising) {
  ASSERT_NE(host(), nullptr);
  // With only the host listed, this poll advertises once; that one call is still the total at the
  // end.
  NETG_pollpending();
  EXPECT_EQ(netfake::stophostcalls(), 0);
  EXPECT_EQ(netfake::advertisecalls(), 1);
  ASSERT_NE(joined(1, 1, "B"), nullptr);  // its link opens with two players listed
  EXPECT_EQ(netfake::stophostcalls(), 1);
  EXPECT_EQ(netfake::advertisecalls(), 1);
}

TEST_F(NetGame, DroppingAPlayerClosesUpTheControllerSlots) {
  // Set before hosting, so that the host takes slots 0 and 1. X with two controllers then gets 2
  // and 3, Y gets 4, and five are in use.
  slotcount = 2;
  ASSERT_NE(host(), nullptr);
  NetPlayer* x = joined(1, 2, "X");
  NetPlayer* y = joined(2, 1, "Y");
  ASSERT_TRUE(x && y);
  EXPECT_EQ(x->firstslot, 2);
  EXPECT_EQ(y->firstslot, 4);
  EXPECT_EQ(slotcount, 5);
  NETG_dropplayer(x->conn);
  // Y moves down by X's two slots, from 4 to 2, and the slot table must point at Y in its new
  // place. Slots stay without gaps.
  EXPECT_EQ(y->firstslot, 2);
  EXPECT_EQ(slotcount, 3);
  EXPECT_EQ(controllerslots[2].player, y);
  // x is still read after its drop, so NETG_freedropped has to come after the last use of it.
  EXPECT_EQ(NETG_playerbyconn(x->conn), nullptr);
  NETG_freedropped();
}

TEST_F(NetGame, AWrongPasswordIsRefusedAndNeverShown) {
  ASSERT_NE(host("SECRET"), nullptr);
  NetPlayer* p = joiner(1);
  from(p, {1, 0});
  EXPECT_EQ(sent(p), std::vector<Bytes>{(Bytes{2, 1})});
  // Kept before the wrong password, because the player is dropped and the refusal must be read
  // from the connection itself.
  NetConnection* conn = p->conn;
  from(p, password("WRONG"));
  EXPECT_EQ(netfake::takesent(conn), std::vector<Bytes>{(Bytes{8, 0})});
  EXPECT_EQ(NETG_playerbyconn(conn), nullptr) << "the joiner is dropped";
  // Sixteen characters: only fifteen are taken.
  p = joiner(2);
  from(p, password("SECRETSECRETSECR"));
  EXPECT_EQ(sent(p), std::vector<Bytes>{(Bytes{8, 0})});
  p = joiner(3);
  from(p, password("SECRET"));
  EXPECT_EQ(sent(p), std::vector<Bytes>{(Bytes{8, 1})});
  // Looks through everything logged since SetUp, so a password written out at any step, right or
  // wrong, would be found.
  for (const std::string& s : said) {
    EXPECT_EQ(s.find("SECRET"), std::string::npos) << s;
    EXPECT_EQ(s.find("WRONG"), std::string::npos) << s;
  }
  NETG_closesessions(0);
  NetGameSession* none = NETG_findsession(NETG_ANYSESSION);
  EXPECT_EQ(none, nullptr);
}

TEST_F(NetGame, TheClientJoinsAnnouncesAndTakesThePlayerList) {
  ASSERT_EQ(join("SECRET"), 1);
  NetPlayer* me = NETG_localplayer();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(NETG_ishost(1), 0);
  ASSERT_GE(clientsent.size(), 3u);
  EXPECT_EQ(clientsent[0], (Bytes{1, 0}));
  EXPECT_EQ(clientsent[1], password("SECRET"));
  const Bytes& a = clientsent[2];
  ASSERT_EQ(a.size(), 43u);
  EXPECT_EQ(a[0], 3);
  EXPECT_EQ(a[1], 1) << "one controller slot in use here";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&a[3])), "BRAVO");
  // The announce leaves out NETP_LOCAL, which means something only on this machine; the player's
  // own record below does have it.
  EXPECT_EQ(get32(a, 27), NETP_CLIENT | NETP_ANNOUNCING) << "0x4 set, 0x8 not yet";
  EXPECT_EQ(Bytes(a.begin() + 31, a.end()), Bytes(12, 'H'));
  EXPECT_EQ(me->flags, NETP_CLIENT | NETP_ANNOUNCING | NETP_LOCAL);
  EXPECT_EQ(controllerslots[0].player, me);
  // The accept gives the id; the client acknowledges.
  Bytes accept = a;
  accept[0] = 4;
  put32(accept, 23, 77);
  from(me, accept);
  EXPECT_EQ(me->id, 77u);
  EXPECT_EQ(me->flags & NETP_ANNOUNCING, 0u);
  EXPECT_EQ(sent(me), std::vector<Bytes>{(Bytes{5})});
  // The list: the host (id 55) and this machine (77).
  from(me, playerlist({{"ALPHA", 0, 2, 55, 0}, {"BRAVO", 0, 1, 77, 0}}));
  ASSERT_EQ(NETG_countplayers(), 2);
  NetPlayer* h = NETG_getplayer(0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->id, 55u);
  EXPECT_EQ(h->flags, NETP_LISTED | NETP_HOST | NETP_SEEN) << "the list's first record is the host's";
  // A message sent to the host goes over this machine's one link; one that
  // arrives on it comes from the host.
  EXPECT_EQ(NETG_playerbyconn(me->conn), h);
  const Bytes ping{75};
  EXPECT_EQ(NETG_sendto(h, ping.data(), 1), 1);
  EXPECT_EQ(sent(me), std::vector<Bytes>{ping});
  // The list gives the host slot 0, but each machine numbers slots for itself: this one keeps 0
  // for its own controller and puts the host's two at 1 and 2, three in all.
  EXPECT_EQ(h->firstslot, 1);
  EXPECT_EQ(slotcount, 3);
  EXPECT_EQ(me->flags & (NETP_LOCAL | NETP_LISTED), NETP_LOCAL | NETP_LISTED);
}

TEST_F(NetGame, AClientRefusedItsPasswordFailsToJoin) {
  EXPECT_EQ(join("BAD", 0), 0);
  EXPECT_EQ(NETG_localplayer(), nullptr);
  EXPECT_EQ(NETG_countplayers(), 0);
  NetGameSession* s = NETG_findsession(NETG_IPX);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->state, NETS_OPEN) << "closed down to level 3";
  EXPECT_EQ(s->password[0], 0) << "the password is wiped";
}

TEST_F(NetGame, BothSidesClaimingTheSameRoleFailTheHello) {
  EXPECT_EQ(join("", 1, 0), 0) << "a host that says it is not one";
  // Lets the serial link open on the fake provider. TearDown puts the opener back.
  SERIAL_useopener(netfake::openlink);
  ASSERT_EQ(NETG_openserial(&settings_, 1, 0), 1);
  // Over a cable the hosting side says hello as well, so this script answers a host, and does it
  // by claiming to be the host too.
  peer = [] {
    for (netfake::Link* l : netfake::links())
      if (l->open)
        for (const Bytes& m : netfake::takesent(l->conn))
          if (m[0] == 1) netfake::deliver(l->conn, {2, 1});
  };
  EXPECT_EQ(NETG_joingame(NETG_CABLE, 1, "A", nullptr, nullptr), 0);
  EXPECT_EQ(NETG_countplayers(), 0);
  EXPECT_TRUE(saidsomething("BOTH SIDES ARE THE HOST"));
}

TEST_F(NetGame, AClientsInputReachesTheHost) {
  ASSERT_NE(host(), nullptr);
  NetPlayer* p = joined(1, 1, "B");
  ASSERT_NE(p, nullptr);
  // Message 10: the controller's number within the player, then the input word low byte first,
  // 0x12345678 here.
  Bytes input{10, 0, 0x78, 0x56, 0x34, 0x12};
  from(p, input);
  // Input that arrives before the player has NETP_INPUTLIVE is dropped, so the same message has to
  // be sent again after the flag change.
  EXPECT_EQ(NETG_getinput(p->firstslot, p), 0u) << "not live yet";
  const Bytes live = flagmsg(1, p->id, NETP_INPUTLIVE);
  from(p, live);
  from(p, input);
  EXPECT_EQ(NETG_getinput(p->firstslot, p), 0x12345678u);
  EXPECT_EQ(NETG_getinput(p->firstslot + 1, p), 0u) << "outside the player's slots";
}

TEST_F(NetGame, AFlagChangeGoesToEveryPlayer) {
  NetPlayer* me = host();
  ASSERT_NE(me, nullptr);
  NetPlayer* p = joined(1, 1, "B");
  NETG_setflags(me, 0x40000, 1);
  const Bytes want = flagmsg(1, me->id, 0x40000);
  EXPECT_EQ(sent(p), std::vector<Bytes>{want});
  LOBBY_pollmessages();  // the host's own copy comes back through the ring
  EXPECT_EQ(me->flags, NETP_HOST | NETP_LOCAL | 0x40000);
  // The bit is saved here, cleared on the next line through a keep mask, and restored by
  // NETG_popflags. The count at the end shows that one player has it.
  EXPECT_EQ(NETG_pushflags(me, 0x40000), 0x40000u);
  NETG_setflags(me, ~0x40000u, 2);
  EXPECT_EQ(NETG_popflags(me, 0x40000) & 0x40000, 0x40000u);
  EXPECT_EQ(NETG_countflags(0x40000), 1);
}

TEST_F(NetGame, ALostLinkPostsLeaveAndEndsTheGame) {
  ASSERT_NE(host(), nullptr);
  NetPlayer* p = joined(1, 1, "B");
  ASSERT_NE(p, nullptr);
  // This only posts a leave message; the session ends when the next poll reads it.
  NETG_onconnectionlost(p->conn);
  LOBBY_pollmessages();
  EXPECT_EQ(NETG_findsession(NETG_ANYSESSION), nullptr);
  EXPECT_EQ(NETG_localplayer(), nullptr);
}

TEST_F(NetGame, LeaveReasonTwoDropsOnlyThatPlayer) {
  ASSERT_NE(host(), nullptr);
  NetPlayer* p = joined(1, 1, "B");
  NetPlayer* q = joined(2, 1, "C");
  ASSERT_TRUE(p && q);
  NetConnection* conn = p->conn;
  // A leave sent by the peer itself is not obeyed.
  from(p, {16, 1});
  EXPECT_NE(NETG_findsession(NETG_ANYSESSION), nullptr);
  NETG_onconnectionlost(conn);  // posts {16, 1}: would end it all
  LOBBY_pollmessages();
  EXPECT_EQ(NETG_findsession(NETG_ANYSESSION), nullptr);
}

TEST_F(NetGame, SoundSpeechSceneAndCompressedMessagesReachTheirReceivers) {
  ASSERT_NE(host(), nullptr);
  NetPlayer* p = joined(1, 1, "B");
  // The sound manager takes message 11: a host that shares its sound
  // (0x2000) sends a received stop of effect 35 on again, whole.
  NETG_setflags(NETG_localplayer(), 0x2000, 1);
  // Static, because the hook is a lambda that captures nothing.
  static std::vector<std::pair<Bytes, std::uint32_t>> heard;
  heard.clear();
  const NetBroadcastHook oldhook = NETG_setbroadcasthook(
      [](const std::uint8_t* m, int n, std::uint32_t mask) { heard.emplace_back(Bytes(m, m + n), mask); });
  const Bytes stop{11, 3, 60, 0, 35, 0, 0, 0};
  from(p, stop);
  NETG_setbroadcasthook(oldhook);
  EXPECT_EQ(heard, (std::vector<std::pair<Bytes, std::uint32_t>>{{stop, 0x2002u}}));
  // The commentary list is a row of 32-bit numbers, low byte first: 5, 6 and the end mark -1.
  from(p, {12, 5, 0, 0, 0, 6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(heardlists, (std::vector<std::vector<std::int32_t>>{{5, 6}})) << "the commentary player took the list";
  // Message 13 goes to the animation cache (not running here, so it says
  // so and loads nothing).
  said.clear();
  from(p, {13, 3, 0, 0x10, 0x01});
  EXPECT_TRUE(saidsomething("ANIM_message13 - no animation cache"));
  // A compressed block of 260 bytes holding a game message.
  Bytes block(260);
  block[0] = 31;
  for (std::size_t i = 1; i < block.size(); i++) block[i] = static_cast<std::uint8_t>(i % 7);
  // The buffer is first made large enough for the worst case and then cut to the length the packer
  // returns. An empty result would mean that nothing was packed.
  Bytes packed(LZ_worstcase(block.size(), LZ_BITFORM, 0));
  packed.resize(LZ_compressto(block, packed, LZ_BITFORM, 0));
  ASSERT_FALSE(packed.empty());
  Bytes m{15, static_cast<std::uint8_t>(packed.size()), static_cast<std::uint8_t>(packed.size() >> 8), 4, 1};
  m.insert(m.end(), packed.begin(), packed.end());
  from(p, m);
  EXPECT_EQ(handled, std::vector<Bytes>{block});
  // A compressed part longer than any block is refused before it is read.
  handled.clear();
  Bytes big{15, 0x01, 0x02, 4, 1};  // 513 bytes of data
  big.resize(5 + 513, 0);
  from(p, big);
  EXPECT_TRUE(handled.empty());
  EXPECT_TRUE(saidsomething("compressed length"));
}

TEST_F(NetGame, TheClientSendsAnInputWordOnlyWhenItChanges) {
  ASSERT_EQ(join(""), 1);
  NetPlayer* me = NETG_localplayer();
  sent(me);
  NETG_sendinput(0x55, 0, me);
  EXPECT_TRUE(sent(me).empty()) << "not sending input yet (0x100)";
  // Turns sending on and tells the other side with a flag change, which has to be taken from the
  // link before the input is looked at.
  NETG_setgameflags(me);
  const Bytes flags = flagmsg(1, me->id, NETP_GAMEFLAGS);
  EXPECT_EQ(sent(me), std::vector<Bytes>{flags});
  NETG_sendinput(0x12345678, 0, me);
  EXPECT_EQ(sent(me), std::vector<Bytes>{(Bytes{10, 0, 0x78, 0x56, 0x34, 0x12})});
  // The same word again, so nothing has changed and nothing is sent.
  NETG_sendinput(0x12345678, 0, me);
  NETG_sendinput(1, 1, me);  // beyond this machine's one controller
  EXPECT_TRUE(sent(me).empty());
  // Held back while One Button play keeps the configurations.
  playflags |= PF_LIVE;
  CTRL_setkeepconfigs(1);
  NETG_sendinput(7, 0, me);
  EXPECT_TRUE(sent(me).empty());
  playflags &= ~PF_LIVE;
  CTRL_setkeepconfigs(0);
  // The same 7 that was held back above. It goes out now, so a word that was held back must not be
  // remembered as sent.
  NETG_sendinput(7, 0, me);
  EXPECT_EQ(sent(me).size(), 1u);
}

TEST_F(NetGame, TheHostsBarrierWaitsForEveryPlayerThenClearsTheMark) {
  // The asynchronous barrier below finishes in a process, so the process list has to exist first.
  PROC_init(8);
  NetPlayer* me = host();
  NetPlayer* p = joined(1, 1, "B");
  ASSERT_TRUE(me && p);
  // The joiner reaches the barrier when it sees the host's mark.
  peer = [p] {
    for (const Bytes& m : netfake::takesent(p->conn))
      if (m[0] == 9 && m[1] == 1 && (get32(m, 6) & NETP_SYNCED)) {
        // Answers only a message 9 that sets NETP_SYNCED. The clearing that follows the barrier is
        // operation 2 and must not count as a new mark.
        const Bytes reached = flagmsg(1, p->id, NETP_SYNCED);
        netfake::deliver(p->conn, reached);
      }
  };
  // Kind 0 blocks. It runs frames, and with them the script, until every player has the mark, and
  // then clears it for all.
  EXPECT_EQ(NETG_sync(nullptr, 0, nullptr), 1);
  peer = nullptr;
  EXPECT_EQ(me->flags & NETP_SYNCED, 0u);
  EXPECT_EQ(p->flags & NETP_SYNCED, 0u);
  // The asynchronous barrier: a process finishes it.
  static int done = 0;
  done = 0;
  EXPECT_EQ(NETG_sync(nullptr, 2, [](void*) { done++; }), 1);
  EXPECT_EQ(NETG_sync(nullptr, 2, nullptr), 0) << "one at a time";
  // A poll while the joiner has not arrived must leave the barrier standing and the callback
  // uncalled.
  NETG_syncpoll(nullptr);
  EXPECT_EQ(done, 0);
  const Bytes reached = flagmsg(1, p->id, NETP_SYNCED);
  from(p, reached);
  NETG_syncpoll(nullptr);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(PROC_find(NETG_syncpoll), nullptr);
  EXPECT_EQ(me->flags & NETP_SYNCED, 0u);
  // The layer goes down while the process list still exists. TearDown calls NETG_shutdown a second
  // time, so it has to bear being called twice.
  NETG_shutdown();
  PROC_shutdown();
}

TEST_F(NetGame, ALinkTimeOutGivesThreeGracePeriodsAndCancelsABarrierFirst) {
  PROC_init(8);
  ASSERT_NE(host(), nullptr);
  NetPlayer* p = joined(1, 1, "B");
  ASSERT_NE(p, nullptr);
  NetConnection stranger{};
  // A connection that belongs to no player gets 1, apart from the 400 of a grace period and the 0
  // of giving up.
  EXPECT_EQ(NETG_retrydelay(&stranger), 1);
  ASSERT_EQ(NETG_sync(nullptr, 2, nullptr), 1);
  EXPECT_EQ(NETG_retrydelay(p->conn), 400) << "the barrier goes first";
  // The call that cancelled the barrier leaves three on the counter. Counting that call, 400 comes
  // back three times, and after that the answer stays 0.
  EXPECT_EQ(p->retries, 3);
  EXPECT_EQ(NETG_retrydelay(p->conn), 400);
  EXPECT_EQ(NETG_retrydelay(p->conn), 400);
  EXPECT_EQ(NETG_retrydelay(p->conn), 0);
  EXPECT_EQ(NETG_retrydelay(p->conn), 0);
  NETG_shutdown();
  PROC_shutdown();
}

TEST_F(NetGame, LinkInformationOfTheFirstOpenLink) {
  ASSERT_NE(host(), nullptr);
  EXPECT_EQ(NETG_averagelatency(0), 0u);
  EXPECT_EQ(NETG_linkbelow(40), 0) << "no open link";
  NetPlayer* p = joined(1, 1, "B");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(NETG_connectedplayer(), p);
  EXPECT_EQ(NETG_linkbelow(40), 0) << "not a sequenced link: never below";
  EXPECT_EQ(NETG_averagelatency(1), 0u);
  EXPECT_EQ(NETG_hostaddress(NETG_IPX, "10.0.0.1"), nullptr) << "this provider resolves nothing";
  // A null name still gives an address, with a zero first byte, where a name that cannot be
  // resolved gives null.
  const NetAddress* none = NETG_hostaddress(NETG_IPX, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->bytes[0], 0);
}

// Messages no peer should send: each is dropped, nothing changes and the
// link stays up.
struct Hostile {
  const char* what;
  bool athost;  // received by the host (else by a client)
  // Built when the test runs, because the host picks its joiner's id only then. On the host, own
  // is the joiner that sends and other is the host. On a client, own is the client itself and
  // other is the host that sends.
  std::function<Bytes(std::uint32_t own, std::uint32_t other)> message;
};

// Writes the state a message could change as one string, so that a single comparison covers it and
// a failure prints both sides. Only listed players are walked. State added to the layer is not
// guarded until it is added here.
std::string snapshot() {
  std::string s = "slots " + std::to_string(slotcount) + ";";
  for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++) {
    s += std::to_string(p->id) + " " + std::to_string(p->flags) + " " + std::to_string(p->controllers) + " " +
         std::to_string(p->firstslot) + " " + p->name + " " + std::to_string(CONN_alive(p->conn));
    for (std::uint32_t k = 0; k < p->inputcount; k++) s += " in" + std::to_string(p->inputs[k]);
    s += ";";
  }
  return s + "handled " + std::to_string(handled.size());
}


class HostileMessage : public NetGame, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileMessage, ChangesNothingAndTheLinkStaysUp) {
  const Hostile& h = GetParam();
  NetPlayer* link;
  std::uint32_t own, other;
  if (h.athost) {
    NetPlayer* me = host("PW");
    ASSERT_NE(me, nullptr);
    link = joiner(1);
    ASSERT_NE(link, nullptr);
    from(link, {1, 0});
    // A host with a password, so the row about a second announce and the others start from a
    // joiner that has passed every step.
    from(link, password("PW"));
    from(link, announce(1, -1, "B", 0x6));
    from(link, {5});
    own = link->id;
    other = me->id;
  } else {
    ASSERT_EQ(join("PW"), 1);
    link = NETG_localplayer();
    Bytes accept = announce(1, -1, "BRAVO", 0x6);
    accept[0] = 4;
    put32(accept, 23, 77);
    from(link, accept);
    // The id 77 matches the accept above, so the client is listed and no longer announcing when
    // the message under test arrives.
    from(link, playerlist({{"", 0, 1, 55, 0}, {"", 0, 1, 77, 0}}));
    own = 77;
    other = 55;
  }
  // The handshake's answers and log lines are cleared before the snapshot, so that what is checked
  // below comes from the one message.
  sent(link);
  said.clear();
  const std::string before = snapshot();
  from(link, h.message(own, other));
  EXPECT_EQ(snapshot(), before) << h.what;
  EXPECT_NE(CONN_alive(link->conn), 0);
  EXPECT_FALSE(said.empty()) << h.what << ": a diagnostic";
  EXPECT_TRUE(heardlists.empty()) << "no list reached the commentary player";
  EXPECT_FALSE(saidsomething("ANIM_message13")) << "no scene event reached the animation cache";
}

// Fills up with zeros to n bytes, or cuts down to n when b is longer: the 9-byte flag change is a
// 10-byte one with its last byte gone.
Bytes padded(Bytes b, std::size_t n) {
  b.resize(n, 0);
  return b;
}

// Sizes lie next to the limits: 42 bytes where an announce has 43, 61 in a fragment that holds 60,
// and a block of 1 + 2 * 256 = 513 where 512 is the most. A list of one player has 4 + 29 = 33
// bytes, so a count of 2 with a total of 33 contradicts itself. Other rows are well formed but
// come to the wrong side or at the wrong time.
const Hostile kHostile[] = {
    {"announce of 42 bytes", true, [](auto, auto) { return padded({3, 1, 0xFF}, 42); }},
    {"a second announce", true, [](auto, auto) { return announce(1, -1, "AGAIN", 0x6); }},
    {"announce to a client", false, [](auto, auto) { return announce(1, -1, "X", 0x6); }},
    {"accept to the host", true, [](auto, auto) { return padded({4}, 43); }},
    {"accept with no announce pending", false, [](auto, auto) {
       Bytes m = padded({4}, 43);
       // Differs from the client's 77, so an accept that was wrongly taken would show in the
       // snapshot.
       put32(m, 23, 99);
       return m;
     }},
    {"acknowledge to a client", false, [](auto, auto) { return Bytes{5}; }},
    {"acknowledge of 2 bytes", true, [](auto, auto) { return Bytes{5, 0}; }},
    {"player list to the host", true, [](auto, auto) { return padded({6, 1, 33, 0}, 33); }},
    {"player list whose count and total differ", false, [](auto, auto) { return padded({6, 2, 33, 0}, 33); }},
    {"player list longer than its total", false, [](auto, auto) { return padded({6, 1, 33, 0}, 40); }},
    {"player list of no players", false, [](auto, auto) { return Bytes{6, 0, 4, 0}; }},
    {"player list with 17 controllers", false, [](auto, std::uint32_t other) {
       Bytes m = padded({6, 1, 33, 0}, 33);
       // Byte 11 of the first record is its controller count. Size, total and id are all right, so
       // the 17 is the one thing to refuse.
       m[4 + 11] = 17;
       put32(m, 4 + 13, other);
       return m;
     }},
    {"password to a client", false, [](auto, auto) { return password("PW"); }},
    {"password of 16 bytes", true, [](auto, auto) { return padded({7, 'P', 'W'}, 16); }},
    {"verdict to the host", true, [](auto, auto) { return Bytes{8, 1}; }},
    {"flag change of 9 bytes", true, [](std::uint32_t own, auto) { return padded(flagmsg(1, own, 0x40), 9); }},
    {"flag change operation 4", true, [](std::uint32_t own, auto) { return flagmsg(4, own, 0x40); }},
    {"flag change of the host's record", true, [](auto, std::uint32_t other) { return flagmsg(1, other, 0x40); }},
    {"flag change setting the host and local bits", true,
     [](std::uint32_t own, auto) { return flagmsg(1, own, NETP_HOST | NETP_LOCAL); }},
    {"flag change clearing the local bit", false,
     [](std::uint32_t own, auto) { return flagmsg(2, own, ~NETP_LOCAL); }},
    {"input of 5 bytes", true, [](auto, auto) { return Bytes{10, 0, 1, 2, 3}; }},
    {"input beyond the controller count", true, [](auto, auto) { return Bytes{10, 1, 1, 2, 3, 4}; }},
    {"speech list without an end mark", true, [](auto, auto) { return Bytes{12, 1, 0, 0, 0, 2, 0}; }},
    {"scene event of 4 bytes", true, [](auto, auto) { return Bytes{13, 1, 0, 2}; }},
    {"fragment count 0", true, [](auto, auto) { return Bytes{14, 0, 1, 0, 30}; }},
    {"fragment of 61 bytes", true, [](auto, auto) { return padded({14, 2, 61, 0}, 65); }},
    {"fragment whose length disagrees", true, [](auto, auto) { return Bytes{14, 1, 5, 0, 30, 1}; }},
    {"compressed block whose length disagrees", true, [](auto, auto) { return Bytes{15, 2, 0, 1, 0, 9}; }},
    {"compressed block above 512 bytes", true, [](auto, auto) { return Bytes{15, 2, 0, 1, 2, 2, 0}; }},
    {"compressed block of bad data", true, [](auto, auto) { return Bytes{15, 3, 0, 100, 0, 2, 0xFF, 0xFF}; }},
    {"leave from a peer", true, [](auto, auto) { return Bytes{16, 1}; }},
    {"leave from the host", false, [](auto, auto) { return Bytes{16, 2}; }},
    {"hello with host flag 2", true, [](auto, auto) { return Bytes{1, 2}; }},
    {"fragment inside a compressed block", true, [](auto, auto) {
       // A complete message in one fragment. If the unpacked bytes were taken as a fragment, {30,
       // 1} would reach the game and the count in the snapshot would rise.
       const Bytes inner{14, 1, 2, 0, 30, 1};
       Bytes packed(LZ_worstcase(inner.size(), LZ_BITFORM, 0));
       packed.resize(LZ_compressto(inner, packed, LZ_BITFORM, 0));
       Bytes m{15, static_cast<std::uint8_t>(packed.size()), 0, static_cast<std::uint8_t>(inner.size()), 0};
       m.insert(m.end(), packed.begin(), packed.end());
       return m;
     }},
};

// Each row becomes a test of its own with a new SetUp, so one row cannot hide or cause the failure
// of another.
INSTANTIATE_TEST_SUITE_P(Table, HostileMessage, ::testing::ValuesIn(kHostile));

}  // namespace
