// Play calling over the network: messages 36, 37 and 39 field by field, a
// host and a client calling one play together (each side played in turn
// against the fake provider's peer, the bytes one side sent fed to the
// other), and hostile messages that must change nothing.
#include "match/pcallnet.h"

#include <gtest/gtest.h>

#include <vector>

#include "match/betweenplays.h"
#include "match/pcallscreen.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"
#include "tests/support/playcall_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint16_t OFFENSEPEER = 0x40 | 5;  // a person on the peer's controller 5 (its second)
constexpr std::uint16_t DEFENSEHOST = 0x40 | 1;  // a person on the host's controller 1

class PcallNet : public pcallfix::PlayCallTest {
 protected:
  void TearDown() override {
    netfake::endgame();
    coachcaptains[0] = coachcaptains[1] = 0;
    pcallfix::PlayCallTest::TearDown();
  }
  // A host whose peer holds controllers 4 and 5.
  NetPlayer* host() {
    NetPlayer* me = netfake::pretendgame(NETP_HOST, true);
    me->firstslot = 0;
    me->controllers = 2;
    netfake::peer()->firstslot = 4;
    netfake::peer()->controllers = 2;
    netfake::takesends();
    return me;
  }
  // The host opens a play call with people on both sides: the offense is
  // the peer's, the defense the host's.
  void opencall() {
    coachcaptains[0] = OFFENSEPEER;
    coachcaptains[1] = DEFENSEHOST;
    pcallstate = 1;
    for (PlaySelect& ps : pcallselect) ps.stage = ps.configstage = PS_PERSON;
    PCALL_sendstarts();
  }
  // A client with two controllers of its own.
  NetPlayer* client() {
    NetPlayer* me = netfake::pretendgame(NETP_CLIENT, true);
    me->firstslot = 4;
    me->controllers = 2;
    netfake::takesends();
    return me;
  }
  // Hands every message waiting in the receive ring to its handler, as the
  // lobby's pump does; returns the types handed over.
  static Bytes pump() {
    Bytes types;
    std::vector<std::uint8_t> buffer(NETG_RINGBYTES);
    NetConnection* conn = nullptr;
    for (int n; (n = NETG_takemessage(&conn, buffer.data(), buffer.size())) > 0;) {
      const std::span<const std::uint8_t> m(buffer.data(), static_cast<std::size_t>(n));
      types.push_back(m[0]);
      if (m[0] == NETM_PCALLCHOICE) PCALL_netplay(conn, m);
      if (m[0] == NETM_PCALLSTATE) PCALL_netreceivestate(conn, m);
      if (m[0] == NETM_PCALLSTART) PCALL_netstart(conn, m);
    }
    return types;
  }
  // What play calling holds, to see that a dropped message changed nothing.
  struct Picture {
    int state, stage0, stage1, config0, config1;
    std::uint16_t play0, play1, form0, form1, flip, huddle0, huddle1, captain0, captain1;
    bool operator==(const Picture&) const = default;
  };
  static Picture picture() {
    return {pcallstate,        pcallselect[0].stage, pcallselect[1].stage, pcallselect[0].configstage,
            pcallselect[1].configstage, pcallplay[0], pcallplay[1],       pcallformation[0],
            pcallformation[1], pcallflip,           huddleplay[0],        huddleplay[1],
            coachcaptains[0],  coachcaptains[1]};
  }
};

TEST_F(PcallNet, MessagesAreWrittenFieldByField) {
  EXPECT_EQ(PCALL_startbytes(255, 0x41), (Bytes{36, 255, 0x41, 0}));
  EXPECT_EQ(PCALL_choicebytes(1, 0x2003, 0x0102, 0x2000),
            (Bytes{37, 1, 0x03, 0x20, 0x02, 0x01, 0x00, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PCALL_choicebytes(0, 0xFFFF, 0xFFFF, 0), (Bytes{37, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PcallNet, TheHostStartsOnlyPlayersHoldingAWindow) {
  struct Case {
    const char* what;
    std::uint16_t offense, defense;
    int state;
    Bytes sent;             // to the peer; empty: nothing
    std::uint8_t stage0, stage1;
  };
  const Case cases[] = {
      {"offense on the peer", OFFENSEPEER, DEFENSEHOST, 1, {36, 255, 0x41, 0}, PS_PERSON, PS_PEER},
      {"both on the peer", 0x40 | 4, OFFENSEPEER, 1, {36, 0x41, 0x40, 0}, PS_PEER, PS_PEER},
      {"both on the host", 0x40 | 0, DEFENSEHOST, 1, {}, PS_PERSON, PS_PERSON},
      {"computer on both", 0, 0, 1, {}, PS_PERSON, PS_PERSON},
      {"resumed after a pause", OFFENSEPEER, DEFENSEHOST, 4, {}, PS_PERSON, PS_PERSON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetPlayer* me = host();
    coachcaptains[0] = c.offense;
    coachcaptains[1] = c.defense;
    pcallstate = static_cast<std::uint16_t>(c.state);
    for (PlaySelect& ps : pcallselect) ps.stage = ps.configstage = PS_PERSON;
    PCALL_sendstarts();
    EXPECT_EQ(PCALL_sendstart(me), 0);  // the host's own player gets nothing
    const auto sends = netfake::takesends();
    if (c.sent.empty()) {
      EXPECT_TRUE(sends.empty());
    } else {
      ASSERT_EQ(sends.size(), 1u);
      EXPECT_EQ(sends[0].kind, netfake::SENDTO);
      EXPECT_EQ(sends[0].bytes, c.sent);
    }
    EXPECT_EQ(pcallselect[0].stage, c.stage0);
    EXPECT_EQ(pcallselect[1].stage, c.stage1);
    EXPECT_EQ(pcallselect[1].configstage, c.stage1);
    netfake::endgame();
  }
}

// The host's person calls the defense, the client's person the offense:
// both machines end with both windows chosen, and the host holds both plays.
TEST_F(PcallNet, HostAndClientCallOnePlayTogether) {
  // The host opens the play call: the offense waits on the peer.
  host();
  opencall();
  const auto starts = netfake::takesends();
  ASSERT_EQ(starts.size(), 1u);
  const Bytes start = starts[0].bytes;

  // The client, told by the host, chooses play 3 of formation 0, flipped.
  netfake::endgame();
  client();
  coachcaptains[0] = coachcaptains[1] = 0;
  GAME_atlinereset();
  NetConnection* tohost = netfake::peer()->conn;  // the client's one link, to the host
  ASSERT_EQ(netfake::deliver(tohost, start), 1);
  pump();
  EXPECT_EQ(pcallstate, 1);
  EXPECT_EQ(pcallselect[PCALL_DEFENSE].stage, PS_PEER);
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].stage, PS_PERSON);
  EXPECT_EQ(coachcaptains[0], 0x41);  // the client's second controller
  pcallplay[PCALL_OFFENSE] = 3 | 0x2000;
  pcallformation[PCALL_OFFENSE] = 0;
  pcallflip = 0x2000;
  pcallselect[PCALL_OFFENSE].stage = PS_DONE;
  PCALL_sendchoice(PCALL_OFFENSE);
  const auto choices = netfake::takesends();
  ASSERT_EQ(choices.size(), 1u);
  const Bytes choice = choices[0].bytes;
  EXPECT_EQ(choice, PCALL_choicebytes(PCALL_OFFENSE, 0x2003, 0, 0x2000));

  // The host: its person calls the defense, the client's choice arrives.
  netfake::endgame();
  host();
  opencall();
  netfake::takesends();
  EXPECT_EQ(netfake::takesent(netfake::peer()->conn), (std::vector<Bytes>{start}));
  pcallplay[PCALL_DEFENSE] = 1;
  pcallformation[PCALL_DEFENSE] = 0;
  pcallselect[PCALL_DEFENSE].stage = PS_DONE;
  PCALL_sendchoice(PCALL_DEFENSE);
  EXPECT_EQ(pump(), (Bytes{37, 39}));
  ASSERT_EQ(netfake::deliver(netfake::peer()->conn, choice), 1);
  EXPECT_EQ(pump(), (Bytes{37, 39}));
  EXPECT_EQ(pcallselect[PCALL_DEFENSE].stage, PS_DONE);
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].stage, PS_DONE);
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], 0x2003);
  EXPECT_EQ(huddleplay[PCALL_OFFENSE], 0x2003);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], 0);
  EXPECT_EQ(pcallflip, 0x2000);
  EXPECT_EQ(pcallplay[PCALL_DEFENSE], 1);
  EXPECT_EQ(huddleplay[PCALL_DEFENSE], 1);
  const auto tothepeer = netfake::takesent(netfake::peer()->conn);
  ASSERT_EQ(tothepeer.size(), 2u);
  const Bytes state0 = tothepeer[0], state1 = tothepeer[1];
  EXPECT_EQ(state0, (Bytes{39, 0}));
  EXPECT_EQ(state1, (Bytes{39, 1}));

  // The client repeats: the defense turns chosen, its own offense stays.
  netfake::endgame();
  client();
  pcallselect[PCALL_DEFENSE].stage = PS_PEER;
  pcallselect[PCALL_OFFENSE].stage = PS_DONE;
  tohost = netfake::peer()->conn;
  ASSERT_EQ(netfake::deliver(tohost, state0), 1);
  ASSERT_EQ(netfake::deliver(tohost, state1), 1);
  pump();
  EXPECT_EQ(pcallselect[PCALL_DEFENSE].stage, PS_DONE);
  EXPECT_NE(pcallselect[PCALL_DEFENSE].flags & PSF_CLOSED, 0);
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].stage, PS_DONE);
}

TEST_F(PcallNet, StateMessages) {
  struct Case {
    const char* what;
    std::uint8_t side, stage0, stage1;
    int practice, down;
    std::uint8_t wantstage0;
    int wantstate;
    bool waitpanel;
  };
  const Case cases[] = {
      {"close whatever the stages", 255, PS_PEER, PS_PERSON, 0, 1, PS_PEER, 5, false},
      {"own window done already", 0, PS_DONE, PS_PERSON, 0, 1, PS_DONE, 3, false},
      {"own window still choosing", 0, PS_PERSON, PS_PERSON, 0, 1, PS_PERSON, 3, false},
      {"peer's window, other still choosing", 0, PS_PEER, PS_PERSON, 0, 1, PS_DONE, 3, true},
      {"peer's window, other done", 0, PS_PEER, PS_DONE, 0, 1, PS_DONE, 3, false},
      {"peer's window at a kick", 0, PS_PEER, PS_PERSON, 0, -1, PS_DONE, 3, false},
      {"peer's window in practice", 0, PS_PEER, PS_PERSON, 1, 1, PS_DONE, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pcallstate = 3;
    periodbannerdelay = 40;
    pcallselect[0].stage = c.stage0;
    pcallselect[1].stage = c.stage1;
    pcallselect[0].flags = 0;
    FE_gamemode = c.practice ? FEMODE_PRACTICE : FEMODE_PLAIN;
    down = static_cast<std::int8_t>(c.down);
    PCALL_showpanel(PANEL_DEFWAIT, false);
    PCALL_netstate(c.side);
    EXPECT_EQ(pcallselect[0].stage, c.wantstage0);
    EXPECT_EQ(pcallstate, c.wantstate);
    EXPECT_EQ(periodbannerdelay, c.side == 255 ? 0 : 40);
    EXPECT_EQ(pcallpanels[PANEL_DEFWAIT].shown, c.waitpanel);
    EXPECT_EQ(pcallpanels[PANEL_DEFWAIT].visible, c.waitpanel);
  }
  FE_gamemode = FEMODE_PLAIN;
  periodbannerdelay = 0;
}

TEST_F(PcallNet, HostileMessagesChangeNothing) {
  struct Case {
    const char* what;
    bool onhost;
    int from;  // 0 the peer's link, 1 the host's own record, 2 none
    Bytes m;
  };
  const Case cases[] = {
      {"36 on the host", true, 0, {36, 255, 0x41, 0}},
      {"36 short", false, 0, {36, 255, 0x41}},
      {"36 long", false, 0, {36, 255, 0x41, 0, 0}},
      {"36 from no link", false, 2, {36, 255, 0x41, 0}},
      {"36 beyond this machine's controllers", false, 0, {36, 255, 0x42, 0}},
      {"36 without a person's bits", false, 0, {36, 255, 0x01, 0}},
      {"37 on a client", false, 0, PCALL_choicebytes(1, 1, 0, 0)},
      {"37 short", true, 0, Bytes(18, 37)},
      {"37 side 2", true, 0, PCALL_choicebytes(2, 1, 0, 0)},
      {"37 for the host's window", true, 0, PCALL_choicebytes(0, 1, 0, 0)},
      {"37 from the host for a waiting window", true, 1, PCALL_choicebytes(1, 1, 0, 0)},
      {"37 play beyond the book", true, 0, PCALL_choicebytes(1, 200, 0, 0)},
      {"37 formation beyond the book", true, 0, PCALL_choicebytes(1, 1, 9, 0)},
      {"37 bad flip", true, 0, PCALL_choicebytes(1, 1, 0, 0x1000)},
      {"39 from a client", true, 0, {39, 1}},
      {"39 side 7", false, 0, {39, 7}},
      {"39 long", false, 0, {39, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetPlayer* me = c.onhost ? host() : client();
    coachcaptains[0] = c.onhost ? OFFENSEPEER : 0;
    coachcaptains[1] = c.onhost ? DEFENSEHOST : 0;
    pcallstate = 3;
    pcallselect[0].stage = PS_PERSON;
    pcallselect[1].stage = c.onhost ? PS_PEER : PS_PERSON;
    const NetConnection* from = c.from == 0 ? netfake::peer()->conn : c.from == 1 ? me->conn : nullptr;
    const Picture before = picture();
    diagnostics.clear();
    int taken = 0;
    switch (c.m[0]) {
      case 36: taken = PCALL_netstart(from, c.m); break;
      case 37: taken = PCALL_netplay(from, c.m); break;
      default: taken = PCALL_netreceivestate(from, c.m); break;
    }
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(picture(), before);
    EXPECT_FALSE(diagnostics.empty());
    EXPECT_TRUE(netfake::takesends().empty());
    netfake::endgame();
  }
}

TEST_F(PcallNet, AWindowWhosePlayerLeftClosesWithNoPlay) {
  host();
  opencall();
  pcallplay[PCALL_OFFENSE] = 2;
  PCALL_checkpeers();  // the peer is still there
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].stage, PS_PEER);
  netfake::peer()->firstslot = 255;  // it has left: no controller is its any more
  PCALL_checkpeers();
  EXPECT_EQ(pump(), (Bytes{39}));
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].stage, PS_DONE);
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], PCALL_NONE);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], PCALL_NONE);
}

// The last peer's leave ends the network game itself (no local player is
// left): the window that waited on it must still close, here, with no play.
TEST_F(PcallNet, AWindowStillWaitingWhenTheGameEndedClosesWithNoPlay) {
  host();
  opencall();
  pcallstate = 3;
  pcallplay[PCALL_OFFENSE] = 2;
  netfake::endgame();
  PCALL_checkpeers();
  EXPECT_EQ(pcallselect[PCALL_OFFENSE].stage, PS_DONE);
  EXPECT_EQ(pcallplay[PCALL_OFFENSE], PCALL_NONE);
  EXPECT_EQ(huddleplay[PCALL_OFFENSE], PCALL_NONE);
  EXPECT_EQ(pcallselect[PCALL_DEFENSE].stage, PS_PERSON) << "the host's own window is untouched";
  EXPECT_TRUE(netfake::takesends().empty());
}

}  // namespace
