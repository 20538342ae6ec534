// The pre-snap pop-up: which list the pointer's code opens, which entries
// apply by the state of the line and in practice, what the entries do
// (audible group, the coverage toggle, the timeout), and message 66 on a
// network game: a client sends every entry but PAUSE GAME and VIEW
// RECEIVERS to the host, which carries out a well-formed one and drops a
// hostile one.
#include "gamemenus/presnap.h"
#include "ui/popup.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gamemode.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "match/atline.h"
#include "match/playselect.h"
#include "net/netgame.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/playai.h"
#include "sim/vocab.h"
#include "tests/support/netfake.h"

namespace {

constexpr int kSnapHuman = 3;  // the pointer's controller slot
// The code, slot and human flag together, is what coachcaptains and SNAP_openmenu take;
// SNAP_doitem and message 66 take the bare slot.
constexpr int kSnapCode = kSnapHuman | CTL_HUMAN;

// Gives each test its own heap and a known line state. The tested functions work on globals, so
// clean runs both before and after a test, and TearDown shuts the heap down last, when the pop-up
// in it has been closed.
class PreSnap : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy: the shared descriptor stays as the next test expects it.
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    clean();
  }
  void TearDown() override {
    netfake::endgame();
    // The pop-up a test opened lives in this test's heap: close it before
    // the next test's heap replaces it.
    if (POPUP_active()) POPUP_closelist(POPUP_active());
    clean();
    GMEM_shutdown();
  }
  // The heap is initialised with this member's address, so it lives in the fixture and outlasts
  // the test body.
  HeapDesc heap_{};
  // Also called between the cases of a single test, as the helpers below set state without undoing
  // what an earlier case left.
  static void clean() {
    SNAP_reset();
    SNAPSEAM_reset();
    SIM_resetplaystate();
    AI_resetplaystate();
    FE_gamemode = FEMODE_EXHIBITION;
    coachcaptains[0] = coachcaptains[1] = 0;
    teamlinestate[0] = teamlinestate[1] = 0;
    huddleplay[0] = huddleplay[1] = PCALL_NONE;
    pcallstate = 0;
    // With no timeouts the TIMEOUT entry stays out of the lists until a test grants some.
    for (MatchTeam& t : matchteams) t.timeouts = 0;
    for (std::uint8_t& t : controllerteam) t = 0;
  }
  // The pointer's person drives the offense (team 0) at the line.
  static void offenseatline() {
    offenseteam = 0;
    defenseteam = 1;
    coachcaptains[0] = kSnapCode;
    teamlinestate[0] = 1;
    playflags |= PF_ATLINE;
    down = 1;
    SNAP_openmenu(kSnapCode);  // remembers the pointer's code
  }
  // Mirrors offenseatline: the pointer's code goes in captain entry 1, and only the defense's line
  // state is set.
  static void defenseatline() {
    offenseteam = 0;
    defenseteam = 1;
    coachcaptains[1] = kSnapCode;
    teamlinestate[1] = 1;
    playflags |= PF_ATLINE;
    down = 1;
    SNAP_openmenu(kSnapCode);
  }
  // Returns the enabled entries in list order, so comparing the result checks the order as well as
  // the choice. A 0 in the table is an unused place and is skipped.
  static std::vector<int> listed(int list) {
    std::vector<int> items;
    for (int i = 0; i < SNAP_LISTLENGTH; i++) {
      const int item = snapsidelists[list][i];
      if (item && SNAP_itemenabled(item)) items.push_back(item);
    }
    return items;
  }
};

TEST_F(PreSnap, ThePointersCodePicksTheSideListOrNone) {
  coachcaptains[0] = 0x40 | 2;
  coachcaptains[1] = 0x40 | 5;
  EXPECT_EQ(SNAP_sidelist(0x40 | 2), 0);
  EXPECT_EQ(SNAP_sidelist(0x40 | 5), 1);
  EXPECT_EQ(SNAP_sidelist(0x40 | 7), -1) << "a code of neither side opens nothing";
  pcallstate = 0;
  EXPECT_TRUE(SNAP_menuallowed());
  pcallstate = 3;
  EXPECT_FALSE(SNAP_menuallowed()) << "not while a play-calling screen is open";
}

TEST_F(PreSnap, ApplicabilityByTheLineAndPractice) {
  struct Case {
    const char* what;
    bool defense, practice, atline, kick, huddle;
    std::vector<int> items;
  };
  // The numbers are item codes in the order listed. Entry 1 stays in each case; 5 needs a huddle
  // play and goes at a kick-off, as 7 does; practice removes 2 to 5 but keeps the side's own
  // entries, 7 or 8 and 9.
  const std::vector<Case> cases = {
      {"offense set at the line", false, false, true, false, true, {1, 7, 2, 3, 4, 5}},
      {"offense not yet set", false, false, false, false, true, {1}},
      {"offense without a huddle play", false, false, true, false, false, {1, 7, 2, 3, 4}},
      {"offense at a kick-off", false, false, true, true, true, {1, 2, 3, 4}},
      {"defense set at the line", true, false, true, false, true, {1, 8, 9, 2, 3, 4, 5}},
      {"defense in practice", true, true, true, false, true, {1, 8, 9}},
      {"offense in practice", false, true, true, false, true, {1, 7}},
  };
  for (const Case& c : cases) {
    clean();
    if (c.defense) defenseatline();
    else offenseatline();
    // PF_ATLINE stays set, so this case turns on the team's own line state.
    if (!c.atline) teamlinestate[c.defense ? 1 : 0] = 0;
    if (c.kick) down = -1;
    if (c.huddle) huddleplay[c.defense ? PCALL_DEFENSE : PCALL_OFFENSE] = 4;
    if (c.practice) FE_gamemode = FEMODE_PRACTICE;
    EXPECT_EQ(listed(c.defense ? 1 : 0), c.items) << c.what;
  }
  EXPECT_FALSE(SNAP_itemenabled(0));
  // Being enabled is no range check: 10 passes here, yet message 66 refuses it as past the list.
  EXPECT_TRUE(SNAP_itemenabled(10));
}

TEST_F(PreSnap, TimeoutListedOnlyWhileOneMayBeCalledAndMenusAreNotBlocked) {
  offenseatline();
  EXPECT_FALSE(SNAP_itemenabled(SNAP_TIMEOUT)) << "no timeouts left";
  matchteams[0].timeouts = 2;
  clockseconds = 300;
  EXPECT_TRUE(SNAP_itemenabled(SNAP_TIMEOUT));
  playflags |= PF_NOINTERRUPT;
  EXPECT_FALSE(SNAP_itemenabled(SNAP_TIMEOUT));
  // Runs the item directly, past the list that would have hidden it, with PF_NOINTERRUPT still
  // set.
  SNAP_doitem(SNAP_TIMEOUT, 0, kSnapHuman);
  EXPECT_EQ(matchteams[0].timeouts, 2) << "the condition is tested again when the item runs";
}

TEST_F(PreSnap, AudibleLabelsAndTheUserTeam) {
  offenseatline();
  // The constants count from 1, the labels from 0.
  EXPECT_STREQ(SNAP_label(SNAP_AUDIBLE1), "AUDIBLE 0");
  EXPECT_STREQ(SNAP_label(SNAP_AUDIBLE3), "AUDIBLE 2");
  EXPECT_STREQ(SNAP_label(SNAP_LINESHIFT), "D-LINE SHIFT");
  EXPECT_STREQ(SNAP_label(12), "");
  EXPECT_EQ(SNAP_pointerteam(), 0);
  clean();
  offenseteam = 1;
  defenseteam = 0;
  // Entry 1 belongs to the defense, not to team 1. With the teams swapped the defense is team 0,
  // so a code found here gives 0.
  coachcaptains[1] = kSnapCode;
  SNAP_openmenu(kSnapCode);
  EXPECT_EQ(SNAP_pointerteam(), 0) << "not the offense's code: the team on defense";
}

TEST_F(PreSnap, BumpCoverageTwiceBumpsThenBacksOff) {
  SNAPSEAM_answers().formations[1] = {FormationInfo{0, 0x10, 0}};
  defenseatline();
  SNAP_doitem(SNAP_BUMP, 1, kSnapHuman);
  EXPECT_EQ(playai.bump, 1);
  // The item toggles the state left by the first call: playai.bump goes from 0 to 1 and back to 0.
  SNAP_doitem(SNAP_BUMP, 1, kSnapHuman);
  EXPECT_EQ(playai.bump, 0);
}

TEST_F(PreSnap, AClientSendsEveryItemButPauseAndReceiverViewAsMessage66) {
  NetPlayer* me = netfake::pretendgame(NETP_CLIENT, true);
  me->firstslot = 0;
  // Slots 0 to 3 are this client's, so the pointer's slot 3 is its last controller.
  me->controllers = 4;
  // Empties the record of sends, so that the loop below counts just what each item sends.
  netfake::takesends();
  offenseatline();
  for (int item : {2, 5, 6, 8, 9}) {
    SNAP_itemhandler(item);
    const std::vector<netfake::Sent> sent = netfake::takesends();
    ASSERT_EQ(sent.size(), 1u) << item;
    // The message is four bytes: 66, the item, the team and the controller.
    EXPECT_EQ(sent[0].bytes, (netfake::Bytes{66, static_cast<std::uint8_t>(item), 0, kSnapHuman})) << item;
  }
  // Clears the buttons first, so that the 0x80000 read below can only come from the PAUSE GAME
  // item.
  CTRL_setbuttons(kSnapHuman, 0);
  SNAP_itemhandler(SNAP_PAUSE);
  EXPECT_TRUE(netfake::takesends().empty()) << "PAUSE GAME acts on the client";
  EXPECT_EQ(CTRL_buttons(kSnapHuman), 0x80000u);
  CTRL_setbuttons(kSnapHuman, 0);
}

TEST_F(PreSnap, TheHostCarriesOutAWellFormedMessageAndDropsHostileOnes) {
  NetPlayer* me = netfake::pretendgame(NETP_HOST, true);
  me->firstslot = 0;
  me->controllers = 2;
  NetPlayer* peer = netfake::peer();
  peer->firstslot = 4;
  peer->controllers = 2;
  SNAPSEAM_answers().formations[1] = {FormationInfo{0, 0x10, 0}};
  offenseteam = 0;
  defenseteam = 1;
  // The message's controller byte counts from the sender's first slot: controller 1 of a client
  // starting at 4 is slot 5, which plays for team 1. Controller 2 would be past its two.
  controllerteam[5] = 1;
  teamlinestate[1] = 1;
  playflags |= PF_ATLINE;
  struct Case {
    const char* what;
    netfake::Bytes bytes;
  };
  // Each row departs in one point from 66, 8, 1, 1, the message accepted below, so a refusal can
  // be put down to that point.
  const std::vector<Case> hostile = {
      {"too short", {66, 8, 1}},
      {"too long", {66, 8, 1, 1, 0}},
      {"PAUSE GAME is local", {66, 1, 1, 1}},
      {"VIEW RECEIVERS is local", {66, 7, 1, 1}},
      {"item past the list", {66, 10, 1, 1}},
      {"team 2", {66, 8, 2, 1}},
      {"a controller the client has not", {66, 8, 1, 2}},
      {"a team the controller does not play", {66, 8, 0, 1}},
  };
  for (const Case& c : hostile) {
    EXPECT_EQ(SNAP_netreceive(peer->conn, c.bytes), 0) << c.what;
    EXPECT_EQ(playai.bump, 0) << c.what;
  }
  // Sent last and in the same state, this shows that the refusals above did not come from the
  // setup.
  EXPECT_EQ(SNAP_netreceive(peer->conn, netfake::Bytes{66, 8, 1, 1}), 1);
  EXPECT_EQ(playai.bump, 1) << "the client's BUMP COVERAGE acts on the host";
}

TEST_F(PreSnap, OnlyTheHostTakesMessage66) {
  NetPlayer* me = netfake::pretendgame(NETP_CLIENT, true);
  me->firstslot = 4;
  me->controllers = 2;
  SNAPSEAM_answers().formations[1] = {FormationInfo{0, 0x10, 0}};
  // The same bytes that the host accepts return 0 on a client and leave the coverage as it was.
  EXPECT_EQ(SNAP_netreceive(netfake::peer()->conn, netfake::Bytes{66, 8, 1, 1}), 0);
  EXPECT_EQ(playai.bump, 0);
}

}  // namespace
