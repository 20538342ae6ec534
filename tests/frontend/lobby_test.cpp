// The game message dispatch: the table's routing and length checks, the
// drop flag of one drain, the awaited type, the messages of the session
// (view actions, game set-up, shared match state, in-game menu exchange,
// notices, match start, chat), written and read byte by byte; hostile
// messages change nothing; the leave table, the latency warning, the
// version check and the pacing records.
#include "frontend/lobby.h"
#include "match/framerate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/ctrlconfig.h"
#include "core/seams/lobby_seam.h"
#include "core/gamemain.h"
#include "frontend/femain.h"
#include "frontend/mainmenu.h"
#include "frontend/multisetup.h"
#include "frontend/netscreens.h"
#include "frontend/settings.h"
#include "league/matchteam.h"
#include "match/replay.h"
#include "match/replaynet.h"
#include "match/weather.h"
#include "net/netgame.h"
#include "sim/ball.h"
#include "sim/flow.h"
#include "sim/motion.h"
#include "sim/overlay.h"
#include "tests/league/league_fixture.h"
#include "tests/support/netfake.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low 16 bits of v, low byte first, the order the game messages use: 500 is 0x01F4 and
// goes in as F4 01. Higher bits are cut off, and the vector must already reach at + 1, since
// indexing does not grow it.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The code under test works on process-wide globals, so SetUp and TearDown both reset the league,
// lobby and seam state; otherwise one test's leftovers could satisfy the next one's checks.
// Messages come in through fromPeer or netfake::deliver, and results are read from the globals,
// the fake's send list, the seam's call list and the captured diagnostics.
class Lobby : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    // The test works on its own copy of the heap descriptor. heap_ is a member, so the pointer
    // handed to GMEM_init stays valid until GMEM_shutdown in TearDown.
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    // The lambda holds this fixture's pointer, so TearDown has to remove the sink before the
    // fixture goes away; a later diagnostic would otherwise write into a destroyed vector.
    DEBUG_setsink([this](std::string_view t) { diagnostics_.emplace_back(t); });
    LOBBY_reset();
    LOBBYSEAM_reset();
    appmode.current = nullptr;
    gameclock = 1000;
  }
  void TearDown() override {
    // The pretend game ends before the lobby and league state under it is reset. The sink is taken
    // out late, so diagnostics raised by these resets still have a live vector to go to.
    netfake::endgame();
    LOBBY_reset();
    LOBBYSEAM_reset();
    appmode.current = nullptr;
    FE_stadiumchosen = 0;
    usersettings = FE_defaultsettings();
    leaguetest::resetleague();
    DEBUG_setsink(nullptr);
    GMEM_shutdown();
  }

  // A game where this machine is the host (or the client) and the other
  // machine takes part.
  NetPlayer* game(bool host) {
    NetPlayer* me = netfake::pretendgame(host ? NETP_HOST : NETP_CLIENT, true);
    // EXPECT, not ASSERT, because a gtest ASSERT returns without a value and so cannot be used in
    // a function that returns a pointer.
    EXPECT_NE(me, nullptr);
    return me;
  }
  // Calls the dispatch directly, with no queue and no drain. Tests of the drop flag or the awaited
  // type therefore use netfake::deliver and LOBBY_pollmessages instead. A game must be running,
  // because the peer's record is dereferenced for its connection.
  void fromPeer(const Bytes& m) { LOBBY_dispatch(netfake::peer()->conn, m.data(), static_cast<std::uint32_t>(m.size()), 0); }
  void fromSelf(const Bytes& m) {
    LOBBY_dispatch(NETG_localplayer()->conn, m.data(), static_cast<std::uint32_t>(m.size()), 0);
  }
  // The game messages the game broadcast (type 18 and up) since the last
  // call.
  std::vector<netfake::Sent> sends() {
    // Taking the sends empties the fake's list, so message-layer types below NETM_GAME are
    // discarded here and not kept for a later call. Tests also call this just to throw away
    // earlier traffic.
    std::vector<netfake::Sent> out;
    for (netfake::Sent& s : netfake::takesends())
      if (!s.bytes.empty() && s.bytes[0] >= NETM_GAME) out.push_back(std::move(s));
    return out;
  }
  // Matches a part of a diagnostic, so "MESSAGE 28" is enough. The list grows through the whole
  // test unless the test clears it.
  bool said(const std::string& what) const {
    for (const std::string& d : diagnostics_)
      if (d.find(what) != std::string::npos) return true;
    return false;
  }
  // Unlike said(), this compares the whole recorded string, so an expected call must be spelled
  // exactly as the seam records it.
  bool called(const std::string& what) const {
    for (const std::string& c : LOBBYSEAM_state().calls)
      if (c == what) return true;
    return false;
  }

  HeapDesc heap_{};
  std::vector<std::string> diagnostics_;
};

// ---- Routing ---------------------------------------------------------------------------

TEST_F(Lobby, TypesWithoutActionAreSilentAndUnbuiltRowsDropWithADiagnostic) {
  game(false);
  struct Case {
    std::uint8_t type;
    int kind;
  };
  // Pairs of type and row kind: 0 is a type without action, 1 a handled row, 2 a row that is known
  // but dropped. Kinds 1 and 2 must both leave a diagnostic for the bytes sent below, kind 0 none.
  const Case cases[] = {{18, 0}, {19, 0}, {20, 0}, {32, 0}, {76, 0}, {255, 0}, {21, 1}, {22, 1}, {38, 2}, {36, 1}, {42, 1}, {43, 1},
                        {51, 1}, {63, 2}, {74, 1}, {23, 1}, {26, 1}, {50, 1}, {56, 1}, {69, 1}, {75, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(LOBBY_rowkind(c.type), c.kind);
    diagnostics_.clear();
    fromPeer(Bytes(3, c.type));  // a wrong length for every handled row here
    EXPECT_EQ(diagnostics_.empty(), c.kind == 0);
  }
}

// LOBBY_lengthok looks at the bytes alone, so no game is started here. The rows pair a length that
// fits with ones that are too short, too long or at odds with the message's own contents.
TEST_F(Lobby, TheTableChecksEveryLengthBeforeAHandlerSeesIt) {
  struct Case {
    Bytes m;
    bool ok;
  };
  Bytes notice{69, 0, 0, 0, 0, 'H', 'I', 0};
  Bytes unterminated{69, 0, 0, 0, 0, 'H', 'I'};
  // Braces list the bytes themselves, while Bytes(18, 26) is eighteen bytes of value 26. Types 56,
  // 57 and 58 carry a 16-bit mask in bytes 1 and 2 and then one value of 1, 2 or 4 bytes per set
  // bit: {57, 0x00, 0x40, 1, 0} has bit 14 set, so 3 + 2 = 5 bytes is right. With mask 0x03, type
  // 56 needs 3 + 2 = 5 bytes, so four are refused.
  const Case cases[] = {
      {{23, 1}, true},          {{23}, false},          {{23, 1, 0}, false},
      {Bytes(18, 26), true},    {Bytes(17, 26), false}, {{30, 5, 1, 0}, true},
      {{30, 5, 2, 0}, false},   {{30, 5}, false},       {{31}, true},
      {{31, 0}, false},         {{33, 0}, true},        {{33, 9}, false},
      {Bytes(2 + 7, 33), false},  // byte 1 is 33: more than eight entries
      {{50, 0, 0, 0, 0, 0, 0, 0, 0}, true},              {{50, 0, 0}, false},
      {{56, 0x01, 0, 7}, true}, {{56, 0x20, 0, 7}, false},  // no sixth byte
      {{56, 0x03, 0, 7}, false},                          // two bits, one value
      {{57, 0x00, 0x40, 1, 0}, true}, {{57, 0x00, 0x80, 1, 0}, false},  // bit 15: no sixteenth word
      {{58, 0x20, 0, 1, 2, 3, 4}, true}, {{58, 0x40, 0, 1, 2, 3, 4}, false},
      {{58, 0, 0}, true},       {{58, 0}, false},
      {notice, true},           {unterminated, false},  {{69, 1, 0, 0, 0}, true},
      {{75}, true},             {Bytes(49 + 4 * 30, 48), true}, {Bytes(49 + 4 * 31, 48), false},
      {Bytes(50, 49), false},   {{68, 0, 0, 0}, true},  {Bytes(5, 68), false},
      {{42, 0, 3, 9, 0}, true}, {{42, 0, 3, 9}, false},  {{42, 0, 3, 9, 0, 0}, false},
      {{43}, true},             {{43, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.m));
    EXPECT_EQ(LOBBY_lengthok(c.m.data(), static_cast<std::uint32_t>(c.m.size())), c.ok);
  }
}

TEST_F(Lobby, TheDropFlagLastsOneDrainAndTheAwaitedTypeIsReleasedAnyway) {
  game(false);
  const Bytes notice{69, 0, 0, 0, 0, 'A', 0};
  // The wait is armed before the drop flag, and the same drain must serve both: the notice is
  // thrown away, yet the wait for type 69 ends. If dropping also hid the arrival, a caller waiting
  // for that type would keep waiting.
  NETG_await(69);
  LOBBY_dropgamemessages();
  // deliver puts the message in the queue; nothing acts on it until LOBBY_pollmessages drains the
  // queue.
  ASSERT_EQ(netfake::deliver(netfake::peer()->conn, notice), 1);
  LOBBY_pollmessages();
  EXPECT_EQ(LOBBY_notice(), nullptr) << "dropped";
  EXPECT_TRUE(NETG_replyarrived());
  EXPECT_EQ(NETG_awaitedtype(), 255);
  // The next drain handles game messages again.
  ASSERT_EQ(netfake::deliver(netfake::peer()->conn, notice), 1);
  LOBBY_pollmessages();
  ASSERT_NE(LOBBY_notice(), nullptr);
  EXPECT_STREQ(LOBBY_notice(), "A");
}

TEST_F(Lobby, TheDropFlagLeavesTheMessageLayersOwnTypes) {
  NetPlayer* me = game(false);
  // A flag change (9) from the host for this machine's record.
  Bytes flags{9, 1, 0, 0, 0, 0, 0x00, 0x00, 0x04, 0x00};
  flags[2] = static_cast<std::uint8_t>(me->id);
  LOBBY_dropgamemessages();
  ASSERT_EQ(netfake::deliver(netfake::peer()->conn, flags), 1);
  LOBBY_pollmessages();
  EXPECT_TRUE(me->flags & 0x40000);
}

TEST_F(Lobby, EnablingTheDispatchEndsADropBeforeTheNextDrain) {
  game(false);
  const Bytes notice{69, 0, 0, 0, 0, 'B', 0};
  LOBBY_dropgamemessages();
  // Clears the pending drop, so the notice below is handled by the very first drain and not by the
  // second, as in the test of the flag alone.
  LOBBY_enabledispatch();
  ASSERT_EQ(netfake::deliver(netfake::peer()->conn, notice), 1);
  LOBBY_pollmessages();
  ASSERT_NE(LOBBY_notice(), nullptr);
  EXPECT_STREQ(LOBBY_notice(), "B");
}

// ---- The host's weather (28) ------------------------------------------------------------------

TEST_F(Lobby, TheHostsWeatherReachesTheClientsMatchAndNoOtherSendersDoes) {
  GAME_weatherreset();
  temperature = 70;
  windstrength = 400;
  winddirection = 1024;
  // The message is built from real values by the same code the host uses, and the globals are then
  // zeroed. When 70, 400 and 1024 show up later, they can have come from the message alone.
  std::uint8_t m[WEATHER_MESSAGEBYTES];
  GAME_weathermessage(m);
  const Bytes weather(m, m + WEATHER_MESSAGEBYTES);
  GAME_weatherreset();
  temperature = 0;
  windstrength = 0;
  winddirection = 0;
  EXPECT_EQ(LOBBY_rowkind(NETM_WEATHER), 1);

  game(true);  // a host takes no weather from a client
  fromPeer(weather);
  EXPECT_EQ(temperature, 0);
  EXPECT_TRUE(said("MESSAGE 28"));
  netfake::endgame();

  game(false);
  // The message goes through the queue this time, so that arrival of the awaited type is noted as
  // well as the weather being stored.
  NETG_await(NETM_WEATHER);
  ASSERT_EQ(netfake::deliver(netfake::peer()->conn, weather), 1);
  LOBBY_pollmessages();
  EXPECT_TRUE(NETG_replyarrived()) << "the start barrier's wait ends";
  EXPECT_EQ(temperature, 70);
  EXPECT_EQ(windstrength, 400);
  EXPECT_EQ(winddirection, 1024);
  diagnostics_.clear();
  // One byte short of WEATHER_MESSAGEBYTES: the length check must refuse it before the weather
  // code reads the missing byte.
  fromPeer(Bytes(weather.begin(), weather.end() - 1));
  EXPECT_TRUE(said("WRONG LENGTH"));
  GAME_weatherreset();
}

// ---- View actions (23) ---------------------------------------------------------------------

TEST_F(Lobby, ViewActionsComeOnlyFromTheHostAndActBitByBit) {
  game(false);
  offenseteam = 0;
  defenseteam = 1;
  RPLY_alloc();
  // 0x05 is bits 0 and 2, two actions in one message. Bit 0 swaps the sides, turning offenseteam
  // from 0 to 1.
  fromPeer({23, 0x05});
  EXPECT_EQ(offenseteam, 1) << "bit 0: the sides switch";
  EXPECT_EQ(RPLY_recorder().recording, 1) << "bit 2: replay recording starts";
  RPLY_reset();
  LOBBYSEAM_reset();
  netfake::endgame();
  // offenseteam is deliberately still 1 from the client half: a second swap would bring it back to
  // 0, so 1 below proves the message was refused. The recorder is allocated in both halves, which
  // leaves the machine's role as the difference.
  game(true);
  RPLY_alloc();
  fromPeer({23, 0x05});
  EXPECT_EQ(offenseteam, 1) << "a client's 23 changes nothing";
  EXPECT_EQ(RPLY_recorder().recording, 0);
  RPLY_reset();
  EXPECT_TRUE(said("MESSAGE 23"));
}

TEST_F(Lobby, TheHostSendsViewActionsOnlyWhileItsViewSyncFlagIsSet) {
  NetPlayer* me = game(true);
  LOBBY_sendbyte(1);
  EXPECT_TRUE(sends().empty());
  // 0x80000 in the host's own record is the view sync flag. The same call without it, just above,
  // must send nothing at all.
  me->flags |= 0x80000;
  LOBBY_sendbyte(4);
  const auto s = sends();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].bytes, (Bytes{23, 4}));
  EXPECT_EQ(s[0].mask, NETG_ALLCLIENTS);
}

// ---- Game set-up (26) ---------------------------------------------------------------------

Bytes setup26(int minutes, int b3, int netbyte, int stadium, int weather, int night, int style, int skill, int coach,
              int away, int home) {
  // Writes the 18 bytes by hand, apart from the code under test, so a shifted field shows up.
  // Stadium, weather, night and the two teams are 16-bit values at 4, 6, 8, 14 and 16; the others
  // take one byte. Byte 11 is not written and stays zero.
  Bytes m(18, 0);
  m[0] = 26;
  m[1] = static_cast<std::uint8_t>(minutes);
  m[2] = static_cast<std::uint8_t>(b3);
  m[3] = static_cast<std::uint8_t>(netbyte);
  put16(m, 4, static_cast<std::uint32_t>(stadium));
  put16(m, 6, static_cast<std::uint32_t>(weather));
  put16(m, 8, static_cast<std::uint32_t>(night));
  m[10] = static_cast<std::uint8_t>(style);
  m[12] = static_cast<std::uint8_t>(skill);
  m[13] = static_cast<std::uint8_t>(coach);
  put16(m, 14, static_cast<std::uint32_t>(away));
  put16(m, 16, static_cast<std::uint32_t>(home));
  return m;
}

TEST_F(Lobby, TheGameSetUpIsWrittenFieldByFieldAndStoredByTheClient) {
  game(true);
  // Kept in seconds but sent as minutes: 600 / 60 gives the 10 in byte 1, and the client turns it
  // back into 600 for both the setting and quarterlength.
  usersettings.quarterseconds = 600;
  usersettings.byte3 = 0x5A;
  UCTL_setnetbyte(3);
  matchstadium = 12;
  FE_stadiumchosen = 1;
  matchweather = 2;
  matchnight = 1;
  gamestyle = 1;
  skilllevel = 2;
  CTRL_setkeepconfigs(1);
  gameteams[0] = 7;
  gameteams[1] = 9;
  LOBBY_sendgamesetup();
  const auto s = sends();
  ASSERT_EQ(s.size(), 1u);
  const Bytes expected = setup26(10, 0x5A, 3, 12, 2, 1, 1, 2, 1, 7, 9);
  EXPECT_EQ(s[0].bytes, expected);
  EXPECT_EQ(s[0].mask, NETG_ALLCLIENTS);

  // The client takes the same bytes into every field.
  netfake::endgame();
  // Host and client share the same globals in this process, so the host's values are wiped first;
  // without that, the checks below would pass even if the client stored nothing.
  usersettings = FE_defaultsettings();
  UCTL_setnetbyte(0);
  matchstadium = matchweather = matchnight = 0;
  FE_stadiumchosen = 0;
  gamestyle = skilllevel = 0;
  CTRL_setkeepconfigs(0);
  gameteams[0] = gameteams[1] = 0;
  game(false);
  fromPeer(expected);
  EXPECT_EQ(usersettings.quarterseconds, 600);
  EXPECT_EQ(quarterlength, 600);
  EXPECT_EQ(usersettings.byte3, 0x5A);
  EXPECT_EQ(UCTL_getnetbyte(), 3);
  EXPECT_EQ(matchstadium, 12);
  EXPECT_EQ(matchweather, 2);
  EXPECT_EQ(matchnight, 1);
  EXPECT_EQ(gamestyle, 1);
  EXPECT_EQ(skilllevel, 2);
  EXPECT_EQ(CTRL_keepconfigs(), 1);
  EXPECT_EQ(gameteams[0], 7);
  EXPECT_EQ(gameteams[1], 9);
  // No byte of the message carries this flag. The client sets it itself on taking a set-up, so
  // that the host's stadium counts as chosen.
  EXPECT_EQ(FE_stadiumchosen, 1);
}

TEST_F(Lobby, HostileGameSetUpsChangeNothing) {
  game(false);
  matchstadium = 0;
  gameteams[0] = gameteams[1] = 0;
  FE_stadiumchosen = 0;
  // Each row spoils one field of a good message, among them minutes 0 and 16, stadium 40, weather
  // 4 and team 500. The last row is bad in its final two bytes, so a handler that stored fields
  // while reading would already have set stadium 1. All fields must be checked before the first is
  // stored.
  const Bytes hostile[] = {
      setup26(0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2),   setup26(16, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2),
      setup26(5, 0, 0, 40, 0, 0, 0, 0, 0, 1, 2),  setup26(5, 0, 0, 1, 4, 0, 0, 0, 0, 1, 2),
      setup26(5, 0, 0, 1, 0, 2, 0, 0, 0, 1, 2),   setup26(5, 0, 0, 1, 0, 0, 3, 0, 0, 1, 2),
      setup26(5, 0, 0, 1, 0, 0, 0, 3, 0, 1, 2),   setup26(5, 0, 0, 1, 0, 0, 0, 0, 2, 1, 2),
      setup26(5, 0, 0, 1, 0, 0, 0, 0, 0, 500, 2), setup26(5, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0xFFFF),
  };
  const UserSettings before = usersettings;
  for (const Bytes& m : hostile) {
    SCOPED_TRACE(testing::PrintToString(m));
    fromPeer(m);
    EXPECT_EQ(usersettings, before);
    EXPECT_EQ(matchstadium, 0);
    EXPECT_EQ(gameteams[0], 0);
    EXPECT_EQ(FE_stadiumchosen, 0);
  }
  // A good one from a client (to the host) changes nothing either.
  netfake::endgame();
  game(true);
  fromPeer(setup26(5, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2));
  EXPECT_EQ(matchstadium, 0);
}

// ---- Shared match state (56-58) --------------------------------------------------------------

TEST_F(Lobby, SharedStateCarriesOnlyWhatChangedSinceTheLastSend) {
  game(true);
  matchteams[0].score = 0;
  matchteams[1].score = 0;
  // The first send brings the sender's record of what the client knows up to date, and its message
  // is discarded. From here on, the messages hold differences from this point.
  LOBBY_sendsettings57();
  sends();
  LOBBY_sendsettings57();
  EXPECT_TRUE(sends().empty()) << "nothing changed, nothing sent";
  matchteams[1].score = 0x0107;  // word 1 of the table
  ballstate = 0x0203;            // word 5
  LOBBY_sendsettings57();
  auto s = sends();
  ASSERT_EQ(s.size(), 1u);
  // Words 1 and 5 changed, so the mask is 0x02 + 0x20 = 0x22. The values follow in rising bit
  // order, low byte first: 0x0107 as 07 01, then 0x0203 as 03 02.
  EXPECT_EQ(s[0].bytes, (Bytes{57, 0x22, 0x00, 0x07, 0x01, 0x03, 0x02}));
  EXPECT_EQ(s[0].mask, NETG_ALLCLIENTS);
  LOBBY_sendsettings57();
  EXPECT_TRUE(sends().empty());
  linetogain = -2;  // 32-bit word 0
  LOBBY_sendsettings58();
  s = sends();
  ASSERT_FALSE(s.empty());
  // No 58 was sent before in this test, so other words may travel along with linetogain. The check
  // is therefore limited to bit 0 of the mask.
  EXPECT_EQ(s.back().bytes[1] & 1, 1);
}

TEST_F(Lobby, TheClientStoresSharedStateAndHostileTablesChangeNothing) {
  game(false);
  matchteams[0].score = 0;
  matchteams[1].timeouts = 3;
  // Mask 0x09 is bits 0 and 3, followed by 0x0015 and 0x0002: the score goes to 21 and the second
  // team's timeouts from 3 to 2.
  fromPeer({57, 0x09, 0x00, 0x15, 0x00, 0x02, 0x00});  // words 0 and 3
  EXPECT_EQ(matchteams[0].score, 0x15);
  EXPECT_EQ(matchteams[1].timeouts, 2);
  gamecardshown = 0;
  fromPeer({56, 0x01, 0x00, 0x01});
  EXPECT_EQ(gamecardshown, 1);
  const Bytes hostile[] = {
      {57, 0x00, 0x80, 0x09, 0x00},        // no sixteenth word
      {57, 0x01, 0x00, 0x09},              // one byte short
      {57, 0x01, 0x00, 0x09, 0x00, 0x00},  // one byte over
      {56, 0x20, 0x00, 0x09},              // no sixth byte
      {58, 0x40, 0x00, 1, 2, 3, 4},        // no seventh 32-bit word
  };
  // The values in these tables differ from what is stored, so a partly applied one would show. A
  // table is taken whole or not at all.
  for (const Bytes& m : hostile) fromPeer(m);
  EXPECT_EQ(matchteams[0].score, 0x15);
  EXPECT_EQ(gamecardshown, 1);
  // A client's table changes nothing on the host.
  netfake::endgame();
  game(true);
  // A well-formed table this time, refused for the sender's role alone: the score would become
  // 0x63 if the host accepted it.
  fromPeer({57, 0x01, 0x00, 0x63, 0x00});
  EXPECT_EQ(matchteams[0].score, 0x15);
}

// ---- In-game menu exchange (50), match start (31), chat (75) ------------------------------------

TEST_F(Lobby, MenuExchangeAnswersTheOwnerTeamAndChecksTheController) {
  game(true);
  NetPlayer* q = netfake::peer();
  // Controller numbers in the message count from the sender's own first slot: controller 1 of this
  // peer is slot 4 + 1 = 5, and that slot's team, 1, is what the answer carries in byte 2.
  q->firstslot = 4;
  q->controllers = 2;
  controllerteam[5] = 1;
  fromPeer({50, 0, 1, 0, 0, 2, 0, 0, 0});
  auto s = sends();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].bytes, (Bytes{50, 1, 1, 0, 0, 0, 0, 0, 0}));
  // Two controllers means numbers 0 and 1 are valid, so 2 is the first one out of range. 250 would
  // reach slot 254, which is why the number is checked before it is used as an index.
  fromPeer({50, 0, 2, 0, 0, 2, 0, 0, 0});  // the peer has two controllers
  fromPeer({50, 0, 250, 0, 0, 2, 0, 0, 0});
  EXPECT_TRUE(sends().empty());
  fromPeer({50, 1, 1, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(LOBBYSEAM_state().menuowner, 1);
  // 7 is no team, so the owner set by the message before stays at 1.
  fromPeer({50, 1, 7, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(LOBBYSEAM_state().menuowner, 1);
  fromPeer({50, 3, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(LOBBYSEAM_state().menusession, 2);
  // A sub-type without a meaning has the right length and passes the table's check, so the handler
  // itself has to turn it away with a diagnostic.
  fromPeer({50, 9, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(said("MESSAGE 50"));
}

TEST_F(Lobby, MenuSendsCarryTheSubTypeAndTheSendersId) {
  NetPlayer* me = game(false);
  // Four different bytes make the order visible: the id goes out low byte first in bytes 5 to 8,
  // as 4, 3, 2, 1.
  me->id = 0x01020304;
  LOBBY_sendstate(1);
  LOBBY_sendbye();
  LOBBY_disconnect();
  const auto s = sends();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].bytes, (Bytes{50, 0, 1, 0, 0, 4, 3, 2, 1}));
  EXPECT_EQ(s[1].bytes, (Bytes{50, 3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s[2].bytes, (Bytes{50, 2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LOBBYSEAM_state().matchstate, 7) << "a client's disconnect ends its match";
  EXPECT_EQ(LOBBYSEAM_state().menuend, 1);
}

TEST_F(Lobby, MatchStartAndChatReadinessAreTakenOnlyByTheHost) {
  game(true);
  // 3 is a marker. On the host a 31 replaces it with SNAP_FULLCOUNT; in the client half below it
  // must still be 3 afterwards.
  RPLY_sender().countdown = 3;
  fromPeer({31});
  EXPECT_TRUE(netfake::peer()->flags & LOBBYP_STARTED);
  EXPECT_EQ(RPLY_sender().countdown, SNAP_FULLCOUNT) << "the next snapshot is a full one";
  // The two messages are separate marks: having started the match does not make the client ready
  // for chat, which takes the 75.
  EXPECT_FALSE(LOBBY_clientready());
  fromPeer({75});
  EXPECT_TRUE(LOBBY_clientready());
  netfake::endgame();
  // The host half left the client marked as ready, so this has to be cleared before the client
  // half can show that a 75 is ignored there.
  LOBBY_reset();
  LOBBYSEAM_reset();
  game(false);
  RPLY_sender().countdown = 3;
  fromPeer({31});
  fromPeer({75});
  EXPECT_EQ(RPLY_sender().countdown, 3);
  RPLY_netreset();
  EXPECT_FALSE(LOBBY_clientready());
  LOBBY_sendping();
  LOBBY_sendinchat();
  const auto s = netfake::takesends();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].bytes, (Bytes{31}));
  EXPECT_EQ(s[1].bytes, (Bytes{75}));
}

// ---- Notices (69) -------------------------------------------------------------------------------

TEST_F(Lobby, NoticesAreWrittenWithTheirTextAndShownUntilModeOne) {
  game(true);
  LOBBY_sendnotice("HOST SETTING UP GAME", 0);
  LOBBY_sendnotice(nullptr, 1);
  auto s = sends();
  ASSERT_EQ(s.size(), 2u);
  Bytes first{69, 0, 0, 0, 0};
  // Builds the expected message by hand: five header bytes, the 20 characters and the closing
  // zero, 26 bytes in all. The loop stops at the zero, so that is added separately; the length
  // check insists on it.
  for (const char* c = "HOST SETTING UP GAME"; *c; c++) first.push_back(static_cast<std::uint8_t>(*c));
  first.push_back(0);
  EXPECT_EQ(s[0].bytes, first);
  EXPECT_EQ(s[1].bytes, (Bytes{69, 1, 0, 0, 0}));

  netfake::endgame();
  game(false);
  fromPeer(first);
  ASSERT_NE(LOBBY_notice(), nullptr);
  EXPECT_STREQ(LOBBY_notice(), "HOST SETTING UP GAME");
  fromPeer({69, 0, 0, 0, 0, 'X', 0});  // one is shown already
  EXPECT_STREQ(LOBBY_notice(), "HOST SETTING UP GAME");
  fromPeer({69, 2, 0, 0, 0});  // other modes do nothing
  EXPECT_NE(LOBBY_notice(), nullptr);
  fromPeer({69, 1, 0, 0, 0});
  EXPECT_EQ(LOBBY_notice(), nullptr);
  // Sent while no notice is shown, so the empty result proves that the text was refused and not
  // merely held off by a notice already on screen.
  fromPeer({69, 0, 0, 0, 0, 'N', 'O'});  // text not terminated
  EXPECT_EQ(LOBBY_notice(), nullptr);
}

TEST_F(Lobby, ANoticeFromAClientIsDropped) {
  game(true);
  fromPeer({69, 0, 0, 0, 0, 'X', 0});
  EXPECT_EQ(LOBBY_notice(), nullptr);
  EXPECT_TRUE(said("MESSAGE 69"));
}

// ---- Leave ---------------------------------------------------------------------------------------

TEST_F(Lobby, TheLeaveTableChoosesTheSituationAndItsReaction) {
  struct Case {
    const char* name;
    bool frontend, host, chat, menuopen, postgame, replay;
    std::uint8_t reason;
    int situation;
    std::uint8_t reasonafter;
    const char* call;  // seam call expected (or "")
    bool linkbroken;
    int matchstate;
  };
  // The rows fix the order in which states win. In the front end, a host in chat gives 3 and the
  // rest 0. In a match, a pending replay (4) beats post-game (5), which beats an open menu (1),
  // and plain play (2) is what remains. Several rows set more than one state to pin this down.
  const Case cases[] = {
      {"client left the host's chat", true, true, true, false, false, false, 1, 3, 2, "", false, 0},
      {"host left: client in chat", true, false, true, false, false, false, 1, 0, 1,
       "brokenpanel-root CONNECTION BROKEN", false, 0},
      {"front end elsewhere", true, true, false, false, false, false, 1, 0, 1,
       "brokenpanel-root CONNECTION BROKEN", false, 0},
      {"menu open", false, true, false, true, false, false, 1, 1, 1, "brokenpanel-end CONNECTION BROKEN",
       false, 0},
      {"plain play", false, true, false, false, false, false, 1, 2, 1, "brokenview CONNECTION BROKEN", false,
       7},
      {"replay pending", false, true, false, true, true, true, 1, 4, 1, "", true, 7},
      {"post-game", false, true, false, true, true, false, 1, 5, 1, "", true, 7},
      {"quit in plain play", false, true, false, false, false, false, 0, 2, 0, "", false, 0},
      {"quit with menu open", false, true, false, true, false, false, 0, 1, 0, "", true, 7},
      {"quit in post-game", false, true, false, false, true, false, 0, 5, 0, "", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game(c.host);
    // Done anew for each row, after the game is set up and before the row's states are filled in;
    // a broken link or match state left by the previous row would otherwise carry over.
    LOBBY_reset();
    LOBBYSEAM_reset();
    LobbySeam& seam = LOBBYSEAM_state();
    appmode.current = c.frontend ? FE_main : nullptr;
    seam.chatscreen = c.chat;
    seam.menuopen = c.menuopen;
    seam.postgame = c.postgame;
    seam.replaypending = c.replay;
    // Not const, because LOBBY_onleave may rewrite the reason in place: a client leaving the
    // host's chat turns 1 into 2, and the check below reads it back from this buffer.
    std::uint8_t leave[2] = {16, c.reason};
    LOBBY_onleave(netfake::peer()->conn, leave, 2);
    EXPECT_EQ(LOBBY_leavesituation(), c.situation);
    EXPECT_EQ(leave[1], c.reasonafter);
    if (*c.call) {
      EXPECT_TRUE(called(c.call));
    }
    EXPECT_EQ(LOBBY_islinkbroken(), c.linkbroken);
    EXPECT_EQ(seam.matchstate, c.matchstate);
    netfake::endgame();
  }
}

TEST_F(Lobby, ABrokenLinkEndsModalLoopsUntilCleared) {
  game(true);
  // A pending replay with reason 1 is one of the situations that mark the link as broken; plain
  // play would not.
  LOBBYSEAM_state().replaypending = true;
  std::uint8_t leave[2] = {16, 1};
  LOBBY_onleave(netfake::peer()->conn, leave, 2);
  int done = 0;
  LOBBY_linkbroken(&done);
  EXPECT_EQ(done, 1);
  // A null pointer clears the broken state. A real pointer gets 1 while the link is broken and is
  // left untouched otherwise, so done is set to 0 before the second question.
  LOBBY_linkbroken(nullptr);
  done = 0;
  LOBBY_linkbroken(&done);
  EXPECT_EQ(done, 0);
}

TEST_F(Lobby, MenuSubTwoIsALeaveWithReasonZero) {
  game(true);
  LOBBYSEAM_state().menuopen = true;
  // Sub-type 2 takes the same path as a leave message whose reason is 0, so with the menu open it
  // ends as situation 1, like the matching row of the leave table.
  fromPeer({50, 2, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(LOBBY_leavesituation(), 1);
  EXPECT_EQ(LOBBYSEAM_state().menuend, 1);
}

// ---- Latency --------------------------------------------------------------------------------------

std::vector<std::uint32_t> means;
// The two latency sources are lambdas that capture nothing, so their data sits at namespace scope.
// Each question for a mean uses up one entry; a check that asked twice would run past the end of
// the row.
std::size_t nextmean = 0;
int sessiontype = 0;

TEST_F(Lobby, TheLatencyWarningNeedsTwoBadMeansInARow) {
  struct Case {
    int type;
    std::vector<std::uint32_t> means;
    int warnings;
  };
  // A mean is bad when it is above the limit, not at it: 500 passes on IPX, 501 does not. A good
  // mean breaks the run, so 501, 100, 501, 100 never warns. A warning does not: three 10001 in a
  // row on TCP warn at the second and again at the third.
  const Case cases[] = {
      {NETG_IPX, {501, 100, 501, 100}, 0},
      {NETG_IPX, {501, 501}, 1},
      {NETG_IPX, {500, 500, 500}, 0},
      {NETG_TCP, {9000, 10001, 10001, 10001}, 2},
      {NETG_CABLE, {5001, 5001}, 1},
      {NETG_MODEM, {4000, 5001}, 0},
      {2, {1, 1}, 1},  // no limit: two nonzero means warn
      {2, {0, 1}, 0},
  };
  for (const Case& c : cases) {
    // Starts the row without a run of bad means; one left over from the row before would make the
    // first bad mean here warn too early.
    LOBBY_reset();
    LOBBYSEAM_reset();
    means = c.means;
    nextmean = 0;
    sessiontype = c.type;
    LOBBY_setlatencysource([] { return means[nextmean++]; }, [] { return sessiontype; });
    FRATE_resetall();
    int warnings = 0;
    // Each warning is taken out of the match's notice slot as the pause
    // menu would, so that the next one finds the slot free.
    for (std::size_t i = 0; i < c.means.size(); i++) {
      LOBBY_checklatency();
      if (!FRATE_noticepending()) continue;
      EXPECT_STREQ(pendingnotice.description.lines[0], "LATENCY IS TOO HIGH TO PLAY THE GAME.");
      EXPECT_STREQ(pendingnotice.description.buttons[0], "CONTINUE");
      warnings++;
      FRATE_clearnotice();
    }
    EXPECT_EQ(warnings, c.warnings) << "type " << c.type;
  }
  FRATE_resetall();
}

// ---- Version check --------------------------------------------------------------------------------

TEST_F(Lobby, DifferingVersionsStopTheStartAndDifferingRosterDatesAsk) {
  struct Case {
    const char* peerversion;
    std::uint32_t peerdate;
    int answer;
    int started;
    const char* call;
  };
  // A different version ends the start whatever the answer, shown by the second row's answer of 1.
  // A different roster date leaves the choice to the player, so the same bytes give a start with
  // answer 1 and none with answer 0.
  const Case cases[] = {
      {"V2.09", 0, 1, 1, ""},
      {"V2.10", 0, 1, 0, "tell GAME VERSIONS DO NOT MATCH"},
      {"V2.09", 0x07CF0101, 1, 1, "ask ROSTER VERSIONS ARE"},
      {"V2.09", 0x07CF0101, 0, 0, "ask ROSTER VERSIONS ARE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peerversion);
    NetPlayer* me = game(true);
    LOBBYSEAM_reset();
    LOBBYSEAM_setanswer(c.answer);
    appmode.current = FE_main;
    LOBBY_versioninfo(me->info);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(me->info + 4)), "V2.09");
    NetPlayer* q = netfake::peer();
    // The info block holds the roster date in its first four bytes and the version text from byte
    // 4. Zeroing it first supplies the end of the text, since the copy below takes the characters
    // without their terminator.
    std::memset(q->info, 0, sizeof q->info);
    std::memcpy(q->info, me->info, 4);
    // Date 0 in a row means no difference: the peer keeps the copy of this machine's date made on
    // the line before.
    if (c.peerdate) std::memcpy(q->info, &c.peerdate, 4);
    std::memcpy(q->info + 4, c.peerversion, std::strlen(c.peerversion));
    netfake::takesends();
    EXPECT_EQ(LOBBY_checkversions(), c.started);
    if (*c.call) {
      EXPECT_TRUE(called(c.call));
    }
    if (c.started) {
      EXPECT_FALSE(CHAT_polling()) << "the lobby's polling of joiners stops for the set-up";
    }
    // Going on sends the client the notice.
    bool notice = false;
    for (const netfake::Sent& s : netfake::takesends())
      notice |= s.bytes.size() > 5 && s.bytes[0] == 69 && s.bytes[1] == 0;
    EXPECT_EQ(notice, c.started == 1);
    netfake::endgame();
  }
}

TEST_F(Lobby, AClientDoesNotCheckVersions) {
  game(false);
  appmode.current = FE_main;
  EXPECT_EQ(LOBBY_checkversions(), 0);
  // The client neither tells nor asks anything; the 0 comes from its role and not from a question
  // that was declined.
  EXPECT_TRUE(LOBBYSEAM_state().calls.empty());
}

// ---- Pacing ----------------------------------------------------------------------------------------

TEST_F(Lobby, PacingRecordsAreMadeForEveryPlayerAndDueInTurn) {
  NetPlayer* me = game(true);
  NetPlayer* q = netfake::peer();
  EXPECT_EQ(LOBBY_clearpeerbuf(q, 4), 0) << "no record yet";
  LOBBY_newpeerpacing();
  ASSERT_NE(LOBBY_peerpacing(me), nullptr);
  PeerPacing* r = LOBBY_peerpacing(q);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->period, 5u);
  for (std::uint8_t b : r->tail) EXPECT_EQ(b, 1);
  EXPECT_TRUE(me->flags & LOBBYP_PACING);
  EXPECT_FALSE(me->flags & 0x200000u) << "the pacing mark leaves the alternate-view option alone";
  EXPECT_FALSE(q->flags & LOBBYP_PACING) << "only the host is marked";
  LOBBY_setpeerperiod(8);
  EXPECT_EQ(r->period, 8u) << "a remote player";
  EXPECT_EQ(LOBBY_peerpacing(me)->period, 5u) << "the local player keeps its period";
  EXPECT_EQ(LOBBY_pacingperiod(), 8u);
  // The host's own record is set far ahead at 5000, so the results below depend on the peer alone.
  r->due = 1000;
  LOBBY_peerpacing(me)->due = 5000;
  gameclock = 1000;
  EXPECT_FALSE(LOBBY_checkpeers()) << "due at, not before, the clock";
  gameclock = 1001;
  EXPECT_TRUE(LOBBY_checkpeers());
  EXPECT_TRUE(q->flags & LOBBYP_DUE);
  EXPECT_FALSE(me->flags & LOBBYP_DUE);
  // The next time counts from the clock at the check, not from the old due time: 1001 + 8 = 1009.
  EXPECT_EQ(r->due, 1009u);
  EXPECT_FALSE(LOBBY_checkpeers());
  // The due mark lasts for one check: the next one, with the clock unmoved, finds nothing due and
  // takes it off again.
  EXPECT_FALSE(q->flags & LOBBYP_DUE);
  // Marks one byte inside and one outside the first five. Clearing 5 must zero data[0] and leave
  // data[9] alone.
  r->data[0] = r->data[9] = 7;
  EXPECT_EQ(LOBBY_clearpeerbuf(q, 5), 1);
  EXPECT_EQ(r->data[0], 0);
  EXPECT_EQ(r->data[9], 7);
  EXPECT_EQ(LOBBY_clearpeerbuf(q, 100000), 1) << "clamped to the data area";
  // The bytes of tail keep the 1 they were made with, so they show whether an oversized clear ran
  // beyond the data.
  for (std::uint8_t b : r->tail) EXPECT_EQ(b, 1);
}

// ---- MULTIsetup ---------------------------------------------------------------------------------

TEST_F(Lobby, MultiSetupStartAppliesTheChoicesAndTellsTheClient) {
  game(true);
  // The choices count from zero and the quarter starts at one minute: index 11 is 12 minutes,
  // stored as 12 * 60 = 720 seconds.
  FE_multiitems[MULTI_QUARTER].options->current = 11;  // 12 MINUTES
  FE_multiitems[MULTI_STYLE].options->current = 2;
  FE_multiitems[MULTI_WEATHER].options->current = 3;
  FE_multiitems[MULTI_TIME].options->current = 1;
  FE_multiitems[MULTI_BOOK].options->current = 0;
  FE_multistart(nullptr);
  EXPECT_EQ(usersettings.quarterseconds, 720);
  EXPECT_EQ(gamestyle, 2);
  EXPECT_EQ(matchweather, 3);
  EXPECT_EQ(matchnight, 1);
  EXPECT_EQ(netcustombook, 0);
  EXPECT_EQ(netcustomplays, 1);
  std::vector<int> types;
  for (const netfake::Sent& s : sends()) types.push_back(s.bytes[0]);
  // Compares the whole list, so a missing, extra or reordered message fails.
  EXPECT_EQ(types, (std::vector<int>{69, 26, 65})) << "the notice removed, then the set-up and the team choice";
  // The menu items are shared by the whole process and TearDown does not touch them, so the book
  // choice is set to 1 here for the tests that follow.
  FE_multiitems[MULTI_BOOK].options->current = 1;
}

TEST_F(Lobby, MultiSetupDisconnectAsksFirst) {
  game(true);
  // The answer is fixed before the call because the seam replies at once: 0 keeps the session and
  // 1 lets the disconnect go on.
  LOBBYSEAM_setanswer(0);
  EXPECT_EQ(FE_multidisconnect(), 0);
  LOBBYSEAM_setanswer(1);
  EXPECT_EQ(FE_multidisconnect(), 1);
  EXPECT_TRUE(called("ask ARE YOU SURE YOU WANT"));
}

}  // namespace
