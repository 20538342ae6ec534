// CONTROLLERselect driven through its event and apply routines: columns,
// the full list, practice mode, profile cycling, the confirmation (and
// PLAYOFFtree in the playoff weeks), the profile fields at the exit, and
// messages 33, 34, 35 and 68 with a pretended peer, hostile forms included.
#include "gamemenus/ctrlselect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "league/franchise.h"
#include "core/seams/gamemenus_seam.h"
#include "frontend/lobby.h"
#include "match/savedgame.h"
#include "league/season.h"
#include "sim/seams/sim_seam.h"
#include "frontend/profile.h"
#include "league/matchteam.h"
#include "leaguescreens/shplayoff.h"
#include "net/netgame.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/netfake.h"
#include "ui/control.h"
#include "sim/control.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Calls the screen's routines directly instead of running the menus. enter() opens it, event()
// feeds one controller's input, and apply() turns the icons' columns into the working list and
// teams. The real matchcontrollers and controllerteam are filled only when start is confirmed, so
// list() shows the choice in progress and matchlist() the confirmed one. Tests that look at screen
// changes first call beginrun().
class CtrlSelect : public FrontTest {
 protected:
  // Three local devices take slots 0 to 2, which puts a peer's controllers at slots 3 and 4.
  void SetUp() override {
    FrontTest::SetUp();
    for (int i = 0; i < CTRL_SLOTS; i++) controllerslots[i] = ControllerSlot{};
    controllerslots[0].kind = INPUT_KEYBOARD;
    controllerslots[1].kind = INPUT_PAD;
    controllerslots[2].kind = INPUT_MOUSE;
    slotcount = 3;
    PRE_selectreset();
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
    std::fill(std::begin(slotstyles), std::end(slotstyles), 0);
    for (MatchTeam& t : matchteams) {
      // A marker value: a test that finds 0x1234 afterwards knows the exit left the field alone.
      t.playbookoverride = 0x1234;
      t.profileflags = 0;
      t.profileslot = 0;
    }
  }
  void TearDown() override {
    // Some tests finish with their screen run still open, so it is closed here, before the network
    // game and the controller slots go.
    if (SCR_manager()) SCR_end();
    netfake::endgame();
    PRE_selectreset();
    for (int i = 0; i < CTRL_SLOTS; i++) controllerslots[i] = ControllerSlot{};
    slotcount = 0;
    // A season left in a playoff week would change what start does in the next test.
    seasonrec.magic = 0;
    seasonrec.week = 0;
    SEAS_clearmarkers();
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
    FrontTest::TearDown();
  }

  // Profiles in memory, by name.
  void profiles(std::initializer_list<const char*> names) {
    int n = 0;
    for (const char* name : names) {
      // Profile n gets playbook 10 + n and team n, so a value found in a match block tells which
      // profile it came from: 11 is the second.
      UserProfile& p = block_->profiles[static_cast<std::size_t>(n)];
      p = UserProfile{};
      std::snprintf(p.name.data(), p.name.size(), "%s", name);
      p.playbook = static_cast<std::uint16_t>(10 + n);
      p.team = static_cast<std::uint8_t>(n);
      p.depthmode = 1;
      // Six bytes copy the terminating zero as well. The name sits at byte 4 of each play record,
      // the same place the network test writes it.
      for (CustomPlayRecord& r : p.offplays) std::memcpy(r.data() + 4, "EMPTY", 6);
      for (CustomPlayRecord& r : p.defplays) std::memcpy(r.data() + 4, "EMPTY", 6);
      n++;
    }
    block_->count = static_cast<std::uint8_t>(n);
  }

  void enter(ScreenDesc* d = &CONTROLLERselect) { d->enter(nullptr); }
  void event(int c, int code) { PRE_selectevent(c, code); }
  void apply() { PRE_applychanges(); }
  // The mask removes the profile bit, which shares the state byte with the column.
  std::uint8_t column(int c) { return PRE_controllerstate(c) & CSEL_COLUMNS; }
  std::vector<int> list() {
    std::vector<int> out;
    // The working list ends at the first 0xFF, or at CSEL_MAXLIST when it is full.
    for (int i = 0; i < CSEL_MAXLIST && PRE_workinglist()[i] != 0xFF; i++) out.push_back(PRE_workinglist()[i]);
    return out;
  }
  std::vector<int> matchlist() {
    std::vector<int> out;
    for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) out.push_back(matchcontrollers[i]);
    return out;
  }

  // A run of the screen manager whose first screen is a stand-in, so that
  // what the confirmation pushes can be seen.
  ScreenDesc root_{[](void*) {}, nullptr, nullptr, nullptr, "root", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  void beginrun() {
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_NE(SCR_begin(nullptr, nullptr, &root_, 0, 2048, 20), nullptr);
    SCR_stackpush(&root_);
  }

  // The peer's two controllers on this machine (slots 3 and 4).
  NetPlayer* peerwithcontrollers() {
    NetPlayer* q = netfake::peer();
    int first = -1;
    // The peer's slots start after the local ones, so `first` becomes 3 when three devices are
    // present.
    CTRL_addremote(q, 2, &first, SLOT_PEER);
    // These two fields turn a player and controller number from a message into a slot: the peer's
    // controller 1 is firstslot + 1, here 4.
    q->firstslot = static_cast<std::uint8_t>(first);
    q->controllers = 2;
    return q;
  }
  // Messages of a type the game sent (to one player, to all, or as
  // fragments) since the last call.
  std::vector<Bytes> sent(std::uint8_t type) {
    // Looks at what the game asked to send, while onlink() looks at what reached the peer's
    // connection. Both take the messages away, and those of other types are lost with them.
    std::vector<Bytes> out;
    for (const netfake::Sent& s : netfake::takesends())
      if (!s.bytes.empty() && s.bytes[0] == type) out.push_back(s.bytes);
    return out;
  }
  // What reached the peer's link, long messages put together again from
  // their fragments {14, n, u16 k, k bytes}.
  std::vector<Bytes> onlink(std::uint8_t type) {
    std::vector<Bytes> out;
    Bytes whole;
    for (const Bytes& b : netfake::takesent(netfake::peer()->conn)) {
      Bytes m = b;
      if (b.size() >= 4 && b[0] == 14) {
        whole.insert(whole.end(), b.begin() + 4, b.begin() + 4 + (b[2] | b[3] << 8));
        // Waits for more while the total is a multiple of 60 and still short of n times 60. A
        // 130-byte message stops at its third piece because 130 is not a multiple; a 120-byte one
        // stops because it has reached 2 * 60.
        if (whole.size() < static_cast<std::size_t>(b[1]) * 60 && whole.size() % 60 == 0) continue;
        // The swap leaves the last fragment's bytes in `whole`, so it must be cleared before the
        // next message is gathered.
        m.swap(whole);
        whole.clear();
      }
      if (!m.empty() && m[0] == type) out.push_back(m);
    }
    return out;
  }
};

// Builds message 33: a type byte, a count, then seven bytes per entry: the player id (low byte
// first), controller, configuration type and column state. One entry makes 9 bytes. A given n
// replaces the real count, for a message whose count disagrees with its entries.
Bytes msg33(std::initializer_list<std::array<std::uint32_t, 4>> entries, int n = -1) {
  Bytes m{33, static_cast<std::uint8_t>(n < 0 ? entries.size() : static_cast<std::size_t>(n))};
  for (const auto& e : entries) {
    for (int i = 0; i < 4; i++) m.push_back(static_cast<std::uint8_t>(e[0] >> (8 * i)));
    m.push_back(static_cast<std::uint8_t>(e[1]));
    m.push_back(static_cast<std::uint8_t>(e[2]));
    m.push_back(static_cast<std::uint8_t>(e[3]));
  }
  return m;
}

// Message 34 has a fixed size of 2 + 8 * 7 = 58 bytes, with unused entries left zero. Its last
// entry byte is a team (0 home, 1 away), not a column as in message 33. More than eight entries
// would write past the buffer.
Bytes msg34(std::initializer_list<std::array<std::uint32_t, 4>> entries, int n = -1) {
  Bytes m(58, 0);
  m[0] = 34;
  m[1] = static_cast<std::uint8_t>(n < 0 ? entries.size() : static_cast<std::size_t>(n));
  std::size_t at = 2;
  for (const auto& e : entries) {
    for (int i = 0; i < 4; i++) m[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(e[0] >> (8 * i));
    m[at + 4] = static_cast<std::uint8_t>(e[1]);
    m[at + 5] = static_cast<std::uint8_t>(e[2]);
    m[at + 6] = static_cast<std::uint8_t>(e[3]);
    at += 7;
  }
  return m;
}

// Each press moves an icon one column. Reaching a side appends the controller to the list,
// returning to the middle removes it, and so a controller that leaves and comes back goes to the
// end of the list.
TEST_F(CtrlSelect, IconsMoveThroughTheMiddleAndTheListFollows) {
  enter();
  apply();
  struct Step {
    int controller, code;
    std::uint8_t column;
    std::vector<int> list;
  };
  const Step steps[] = {
      {0, EV_RIGHT, CSEL_RIGHT, {0}},      // middle to home
      {0, EV_RIGHT, CSEL_RIGHT, {0}},      // no move past the edge
      {1, EV_LEFT, CSEL_LEFT, {0, 1}},     // middle to away
      {1, EV_LEFT, CSEL_LEFT, {0, 1}},
      {0, EV_LEFT, CSEL_MIDDLE, {1}},      // home back to the middle: removed
      {0, EV_LEFT, CSEL_LEFT, {1, 0}},     // then away: appended again
      {1, EV_RIGHT, CSEL_MIDDLE, {0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "controller " << s.controller << " code " << s.code);
    event(s.controller, s.code);
    apply();
    EXPECT_EQ(column(s.controller), s.column);
    EXPECT_EQ(list(), s.list);
  }
  // Controller 0 ended the steps in the left column, which is the away side, team 1.
  EXPECT_EQ(PRE_workingteams()[0], 1) << "the team a listed controller plays for comes from its column";
  EXPECT_EQ(PRE_pressstartshown(), 1);
  event(0, EV_RIGHT);
  apply();
  // Controller 0 is back in the middle, so nobody is listed and the prompt goes.
  EXPECT_EQ(PRE_pressstartshown(), 0);
  // Nothing is confirmed yet.
  EXPECT_TRUE(matchlist().empty());
  event(0, EV_RIGHT);
  event(0, EV_RIGHT);
  apply();
  // Two presses came before one apply: the first moved the icon from the middle to the right, the
  // second found the edge. Start then copies the working list and teams into the match.
  event(0, EV_START);
  EXPECT_EQ(matchlist(), std::vector<int>{0});
  EXPECT_EQ(controllerteam[0], 0);
}

// The list holds eight. Controllers 8 and 9 ask for a side like the others, but with the list full
// apply() leaves them in the middle.
TEST_F(CtrlSelect, ANinthControllerStaysInTheMiddle) {
  for (int c = 0; c < 10; c++) controllerslots[c].kind = INPUT_JOYSTICK;
  slotcount = 10;
  enter();
  apply();
  EXPECT_EQ(PRE_localcontrollers(), 10);
  for (int c = 0; c < 10; c++) {
    event(c, c % 2 ? EV_LEFT : EV_RIGHT);
    apply();
  }
  EXPECT_EQ(list(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(column(8), CSEL_MIDDLE);
  EXPECT_EQ(column(9), CSEL_MIDDLE);
  // Room again: the ninth may join.
  event(3, EV_RIGHT);
  apply();
  event(8, EV_LEFT);
  apply();
  // Controller 3's place is closed up and the newcomer goes to the end; the order is the order of
  // joining.
  EXPECT_EQ(list(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8}));
  EXPECT_EQ(PRE_workingteams()[8], 1);
}

TEST_F(CtrlSelect, PracticeTakesOneControllerOnTheLeft) {
  // The mode is set before the screen is entered, and the practice screen has its own descriptor.
  PRE_setselectmode(CSEL_SELECTMODE_PRACTICE);
  enter(&CONTROLLERpractice);
  apply();
  // Start with nobody playing does nothing.
  beginrun();
  event(0, EV_START);
  EXPECT_TRUE(matchlist().empty());
  // The right column is refused.
  event(0, EV_RIGHT);
  apply();
  EXPECT_EQ(column(0), CSEL_MIDDLE);
  EXPECT_TRUE(list().empty());
  event(0, EV_LEFT);
  apply();
  EXPECT_EQ(list(), std::vector<int>{0});
  // A second one moved to a side comes back.
  event(1, EV_LEFT);
  apply();
  // The second controller is put back by apply(), and the one already listed keeps its place.
  EXPECT_EQ(column(1), CSEL_MIDDLE);
  EXPECT_EQ(list(), std::vector<int>{0});
  // No profiles in practice.
  event(0, EV_SELECT);
  EXPECT_EQ(PRE_controllerstate(0) & CSEL_PROFILE, 0);
  event(0, EV_START);
  EXPECT_EQ(matchlist(), std::vector<int>{0});
  EXPECT_EQ(controllerteam[0], 1);
}

// While a controller's profile bit is set, left and right walk the profiles instead of the
// columns. The walk wraps around, steps over a profile another controller holds, and may always
// stop at NONE.
TEST_F(CtrlSelect, ProfileCyclingSkipsHeldProfilesAndSharesNone) {
  profiles({"ANN", "BOB"});
  enter();
  // Two profiles plus NONE, which takes the last index, 2.
  ASSERT_EQ(PRE_profilecount(), 3);
  EXPECT_STREQ(PRE_profilename(2), "NONE");
  EXPECT_EQ(PRE_profilechoice(0), 2);
  EXPECT_EQ(PRE_profilechoice(1), 2) << "NONE is shared";
  // The middle column cannot choose a profile.
  event(0, EV_SELECT);
  EXPECT_EQ(PRE_controllerstate(0) & CSEL_PROFILE, 0);
  event(0, EV_RIGHT);
  event(1, EV_LEFT);
  apply();
  event(0, EV_SELECT);
  event(1, EV_SELECT);
  ASSERT_NE(PRE_controllerstate(0) & CSEL_PROFILE, 0);
  event(0, EV_RIGHT);  // NONE wraps to ANN
  EXPECT_EQ(PRE_profilechoice(0), 0);
  EXPECT_EQ(column(0), CSEL_RIGHT) << "left and right change the profile, not the column";
  event(1, EV_RIGHT);  // ANN is held: BOB
  EXPECT_EQ(PRE_profilechoice(1), 1);
  event(1, EV_RIGHT);  // NONE
  EXPECT_EQ(PRE_profilechoice(1), 2);
  event(1, EV_LEFT);   // back to BOB
  event(1, EV_LEFT);   // ANN held: on to NONE, which is never held
  EXPECT_EQ(PRE_profilechoice(1), 2);
  event(1, EV_LEFT);
  EXPECT_EQ(PRE_profilechoice(1), 1);
  event(0, EV_RIGHT);  // BOB held: NONE
  EXPECT_EQ(PRE_profilechoice(0), 2);
  // The exit fills the away block from controller 1's profile; controller
  // 0 (home) holds NONE.
  event(0, EV_SELECT);
  event(1, EV_SELECT);
  event(0, EV_START);
  // No screen manager runs in this test, so the exit routine is called by hand.
  CONTROLLERselect.exit(nullptr);
  EXPECT_EQ(matchteams[1].profileflags & 1, 1);
  EXPECT_EQ(matchteams[1].profileslot, 1);
  // BOB is profile 1, and profiles() gave it playbook 10 + 1.
  EXPECT_EQ(matchteams[1].playbookoverride, 11);
  EXPECT_EQ(matchteams[0].profileflags & 1, 0);
  EXPECT_EQ(PROF_block->controllers[1], 1) << "the profile's slot names its controller";
  EXPECT_EQ(PROF_block->controllers[0], PROF_NOCONTROLLER);
}

// The exit tells two cases apart: a team with no person gets 0xFFFF, while a person without a
// profile leaves the playbook as it was.
TEST_F(CtrlSelect, ATeamWithNoPersonGetsProfileTeamMinusOne) {
  enter();
  event(0, EV_LEFT);
  apply();
  event(0, EV_START);
  CONTROLLERselect.exit(nullptr);
  EXPECT_EQ(matchteams[0].playbookoverride, 0xFFFF) << "home has no human";
  EXPECT_EQ(matchteams[1].playbookoverride, 0x1234) << "away plays without a profile: kept";
}

TEST_F(CtrlSelect, PlayoffWeeksPushThePlayoffTreeExceptTheStarBowl) {
  struct Case {
    int week;
    bool tree;
  };
  PRE_setplayofftree(SHUI_playofftreescreen());
  // Weeks 16 and 21 lie just outside the range that pushes the tree, 17 and 20 on its edges.
  for (Case k : {Case{16, false}, Case{17, true}, Case{20, true}, Case{21, false}}) {
    SCOPED_TRACE(k.week);
    seasonrec.magic = SEAS_SEASONMAGIC;
    seasonrec.week = static_cast<std::uint8_t>(k.week);
    beginrun();
    enter();
    event(0, EV_RIGHT);
    apply();
    event(0, EV_START);
    EXPECT_EQ(matchlist(), std::vector<int>{0});
    ScreenManager* m = SCR_manager();
    ASSERT_NE(m, nullptr);
    // beginrun() left a manager with nothing pending, so `next` is set only if the confirmation
    // pushed a screen.
    EXPECT_EQ(m->next, k.tree ? SHUI_playofftreescreen() : nullptr);
    SCR_end();
    // Entering keeps a match list that is already there, so the confirmed one must go or the next
    // week would start with controller 0 listed.
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
  }
  // TearDown does not clear this setting, so the test does.
  PRE_setplayofftree(nullptr);
}

// A loaded saved game puts its controllers into the match list before the screen opens: controller
// 1 for team 1 appears in the left column. Going back must undo all of that: the saved game, the
// season, the list and the team.
TEST_F(CtrlSelect, BackAbandonsAContinuedGameButNotInANetworkGame) {
  SVGM_record().valid = 1;
  matchcontrollers[0] = 1;
  matchcontrollers[1] = 0xFF;
  controllerteam[1] = 1;
  seasonrec.magic = SEAS_SEASONMAGIC;
  beginrun();
  enter();
  EXPECT_EQ(list(), std::vector<int>{1}) << "the saved game's list is kept";
  EXPECT_EQ(column(1), CSEL_LEFT);
  event(0, EV_BACK);
  EXPECT_EQ(SCR_manager()->next, &root_) << "popped";
  EXPECT_EQ(SVGM_isloaded(), 0);
  EXPECT_EQ(seasonrec.magic, 0);
  EXPECT_EQ(matchcontrollers[0], 0xFF);
  EXPECT_EQ(controllerteam[1], 0);
  SCR_end();
  // In a network game back does nothing.
  ASSERT_NE(netfake::pretendgame(NETP_HOST, true), nullptr);
  beginrun();
  enter();
  const int depth = SCR_stackdepth();
  event(0, EV_BACK);
  EXPECT_EQ(SCR_stackdepth(), depth);
  EXPECT_EQ(SCR_manager()->next, nullptr);
}

// The fake gives this machine player id 1 and the peer id 2, whichever of them is the host. The
// client sends only its changes in message 33; the host applies them and answers with the whole
// list in message 34.
TEST_F(CtrlSelect, TheHostAppliesTheClientsChangesAndSendsTheWholeList) {
  ASSERT_NE(netfake::pretendgame(NETP_HOST, true), nullptr);
  NetPlayer* q = peerwithcontrollers();
  enter();
  EXPECT_EQ(PRE_localcontrollers(), 3);
  apply();
  // Takes the list sent on entering off the link, so the count below covers only the move.
  onlink(34);
  // The host's own move goes out as the whole list too.
  event(0, EV_RIGHT);
  apply();
  auto lists = onlink(34);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0], msg34({{1, 0, 0, 0}}));
  // The client's controller 1 (slot 4) goes left, configuration 4.
  ASSERT_TRUE(PRE_netexchangecontrollers(q->conn, msg33({{2, 1, 4, CSEL_LEFT}}).data(), 9));
  EXPECT_EQ(list(), (std::vector<int>{0, 4}));
  // The client's configuration type is stored under its slot here, 2 * nothing more than firstslot
  // + 1 = 4, and goes out again in the list.
  EXPECT_EQ(slotstyles[4], 4);
  lists = onlink(34);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0], msg34({{1, 0, 0, 0}, {2, 1, 4, 1}}));
  EXPECT_EQ(PRE_iconkind(4), CSICON_NETWORK);
  // Hostile tables change nothing.
  const struct {
    const char* what;
    Bytes m;
  } hostile[] = {
      {"length not 2 + 7n", [] { Bytes b = msg33({{2, 0, 0, CSEL_RIGHT}}); b.push_back(0); return b; }()},
      {"nine entries", msg33({{2, 0, 0, 1}, {2, 0, 0, 1}, {2, 0, 0, 1}, {2, 0, 0, 1}, {2, 0, 0, 1}, {2, 0, 0, 1},
                              {2, 0, 0, 1}, {2, 0, 0, 1}, {2, 0, 0, 1}})},
      {"unknown player", msg33({{9, 0, 0, CSEL_RIGHT}})},
      {"the host's own player", msg33({{1, 0, 0, CSEL_RIGHT}})},
      {"a controller the client lacks", msg33({{2, 2, 0, CSEL_RIGHT}})},
      {"two column bits", msg33({{2, 0, 0, CSEL_RIGHT | CSEL_LEFT}})},
      {"no column bit", msg33({{2, 0, 0, CSEL_PROFILE}})},
      {"a good entry then a bad one", msg33({{2, 0, 0, CSEL_RIGHT}, {2, 0, 0, 0}})},
  };
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.what);
    EXPECT_FALSE(PRE_netexchangecontrollers(q->conn, h.m.data(), static_cast<std::uint32_t>(h.m.size())));
    // The last table has a good entry before a bad one. That the list stays as it was shows that
    // the whole table is checked before any entry is applied.
    EXPECT_EQ(list(), (std::vector<int>{0, 4}));
    EXPECT_EQ(slotstyles[3], 0);
  }
  // A refused table must not be answered with a list either.
  EXPECT_TRUE(onlink(34).empty());
}

// The client's icon moves at once, but its list changes only when message 34 arrives. The host's
// list wins: a controller of ours missing from it goes back to the middle.
TEST_F(CtrlSelect, AClientsMovesWaitForTheHostsList) {
  ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
  NetPlayer* host = peerwithcontrollers();
  enter();
  apply();
  onlink(33);
  event(1, EV_LEFT);
  slotstyles[1] = 4;
  apply();
  EXPECT_EQ(column(1), CSEL_LEFT);
  EXPECT_TRUE(list().empty()) << "the move takes effect only when the host answers";
  auto changes = onlink(33);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], msg33({{1, 1, 4, CSEL_LEFT}}));
  apply();
  // The change is remembered as sent, so applying again with nothing new stays silent.
  EXPECT_TRUE(onlink(33).empty()) << "sent once";
  // The host's list: its controller 0 (slot 3 here) home, ours away.
  const Bytes m = msg34({{2, 0, 0, 0}, {1, 1, 4, 1}});
  ASSERT_TRUE(PRE_netreceivecontrollers(host->conn, m.data(), 58));
  // The list keeps the host's order, with its player and controller numbers turned into this
  // machine's slots: its controller 0 is slot 3 here.
  EXPECT_EQ(list(), (std::vector<int>{3, 1}));
  EXPECT_EQ(PRE_workingteams()[3], 0);
  EXPECT_EQ(PRE_workingteams()[1], 1);
  // The host moves our controller 1 back: the icon follows.
  ASSERT_TRUE(PRE_netreceivecontrollers(host->conn, msg34({{2, 0, 0, 0}}).data(), 58));
  EXPECT_EQ(column(1), CSEL_MIDDLE);
  // Hostile lists change nothing.
  NetPlayer* self = NETG_localplayer();
  const struct {
    const char* what;
    NetConnection* from;
    Bytes m;
  } hostile[] = {
      {"not from the host", self->conn, msg34({{1, 0, 0, 1}})},
      {"short", host->conn, Bytes{34, 0, 0}},
      {"nine entries", host->conn, msg34({{1, 0, 0, 1}}, 9)},
      {"unknown player", host->conn, msg34({{7, 0, 0, 1}})},
      {"a controller we lack", host->conn, msg34({{1, 5, 0, 1}})},
      {"team 2", host->conn, msg34({{1, 0, 0, 2}})},
      {"one controller twice", host->conn, msg34({{1, 0, 0, 1}, {1, 0, 0, 0}})},
  };
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.what);
    EXPECT_FALSE(PRE_netreceivecontrollers(h.from, h.m.data(), static_cast<std::uint32_t>(h.m.size())));
    // The last accepted list held only slot 3, so any entry taken from a refused message would
    // show.
    EXPECT_EQ(list(), std::vector<int>{3});
  }
}

// On a client, start goes through three stages: a barrier with the other players, message 35 to
// the host when it completes, and the confirmation only when the host's own 35 comes back.
TEST_F(CtrlSelect, StartIsABarrierThenThirtyFiveThroughTheHost) {
  ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
  NetPlayer* host = peerwithcontrollers();
  beginrun();
  enter();
  event(0, EV_RIGHT);
  apply();
  netfake::takesends();
  event(0, EV_START);
  EXPECT_EQ(PRE_selectwaiting(), 1);
  EXPECT_EQ(netfake::barriers(), 1);
  // The barrier's completion sends 35 to the host.
  EXPECT_EQ(sent(35).size(), 1u);
  event(0, EV_START);
  EXPECT_TRUE(sent(35).empty()) << "waiting already";
  EXPECT_TRUE(matchlist().empty());
  // A 35 from anyone but the host is dropped; the host's confirms.
  const std::uint8_t start[1] = {35};
  EXPECT_FALSE(PRE_netreceivestart(NETG_localplayer()->conn, start, 1));
  EXPECT_TRUE(matchlist().empty());
  EXPECT_FALSE(PRE_netreceivestart(host->conn, start, 2));
  // The client's own move never entered its list, so without this list from the host the
  // confirmation would have no controller to copy.
  PRE_netreceivecontrollers(host->conn, msg34({{1, 0, 0, 0}}).data(), 58);
  EXPECT_TRUE(PRE_netreceivestart(host->conn, start, 1));
  EXPECT_EQ(matchlist(), std::vector<int>{0});
}

TEST_F(CtrlSelect, TheHostPassesStartOnToTheClients) {
  ASSERT_NE(netfake::pretendgame(NETP_HOST, true), nullptr);
  NetPlayer* q = peerwithcontrollers();
  beginrun();
  enter();
  event(0, EV_RIGHT);
  apply();
  netfake::clearbroadcasts();
  const std::uint8_t start[1] = {35};
  EXPECT_TRUE(PRE_netreceivestart(q->conn, start, 1));
  const auto b = netfake::broadcasts();
  // One broadcast to all clients, and the host confirms its own list in the same call.
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].mask, NETG_ALLCLIENTS);
  EXPECT_EQ(b[0].bytes, Bytes{35});
  EXPECT_EQ(matchlist(), std::vector<int>{0});
}

TEST_F(CtrlSelect, ProfilesTravelAsSixtyEightAndHostileOnesChangeNothing) {
  profiles({"ANN"});
  ASSERT_NE(netfake::pretendgame(NETP_HOST, true), nullptr);
  NetPlayer* q = peerwithcontrollers();
  enter();
  event(0, EV_RIGHT);
  apply();
  event(0, EV_SELECT);
  event(0, EV_RIGHT);
  ASSERT_EQ(PRE_profilechoice(0), 0);
  // Puts the peer's controller on the left, so the away block is the peer's and the home block
  // ours.
  PRE_netexchangecontrollers(q->conn, msg33({{2, 0, 0, CSEL_LEFT}}).data(), 9);
  // The peer's profile for the away block arrives before the exit; the
  // bytes are written here from the record's table: name at 0, playbook
  // at 12, team at 20, depth mode at 21, "EMPTY" at 4 of each play.
  Bytes m(CSELMSG_PROFILEBYTES, 0);
  // The header is the type, the block number in two bytes with the low one first, and a flag that
  // a record follows; the profile record starts at byte 4.
  m[0] = 68;
  m[1] = 1;
  m[3] = 1;
  std::uint8_t* p = m.data() + 4;
  std::memcpy(p, "PEER", 4);
  p[12] = 7;
  p[20] = 5;
  p[21] = 1;
  // The 48 play records are 38 bytes each and start at 762, so the last one begins at 762 + 38 *
  // 47 = 2548.
  for (int i = 0; i < 48; i++) std::memcpy(p + 762 + 38 * i + 4, "EMPTY", 6);
  ASSERT_TRUE(PRE_netreceiveprofile(q->conn, m.data(), CSELMSG_PROFILEBYTES));
  EXPECT_EQ(matchteams[1].profileflags & 1, 1);
  // A received profile goes into the slot kept for imports, so ANN in slot 0 is not overwritten.
  EXPECT_EQ(matchteams[1].profileslot, PROF_IMPORTSLOT);
  EXPECT_EQ(matchteams[1].playbookoverride, 7);
  EXPECT_EQ(PROF_name(block_->profiles[PROF_IMPORTSLOT]), "PEER");
  EXPECT_EQ(PRE_profilemessages(), 1);
  onlink(68);
  // The exit fills and sends the block this side plays, then needs two profile messages counted.
  // The peer's is already in, so it can return without waiting.
  CONTROLLERselect.exit(nullptr);
  EXPECT_EQ(PRE_profilemessages(), 2) << "one received, one sent: no wait";
  const auto out = onlink(68);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), CSELMSG_PROFILEBYTES);
  EXPECT_EQ(out[0][1] | out[0][2] << 8, 0) << "the home block";
  EXPECT_EQ(out[0][3], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[0][4])), "ANN");
  EXPECT_EQ(out[0][4 + 12], 10) << "the playbook field";
  EXPECT_EQ(matchteams[0].playbookoverride, 10);
  EXPECT_EQ(matchteams[1].playbookoverride, 7) << "the peer's block is the peer's to fill";
  // Hostile forms: nothing changes and nothing is counted.
  matchteams[1] = MatchTeam{};
  const struct {
    const char* what;
    Bytes m;
  } hostile[] = {
      {"block 2", Bytes{68, 2, 0, 0}},
      {"present 2", Bytes{68, 0, 0, 2}},
      {"present without the record", Bytes{68, 1, 0, 1}},
      {"no profile but a long message", [] { Bytes b(CSELMSG_PROFILEBYTES, 0); b[0] = 68; return b; }()},
      {"short", Bytes{68, 1, 0}},
  };
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.what);
    EXPECT_FALSE(PRE_netreceiveprofile(q->conn, h.m.data(), static_cast<std::uint32_t>(h.m.size())));
    EXPECT_EQ(matchteams[1].profileflags, 0);
  }
  // A record that fails the profile checks counts as none.
  Bytes bad = m;
  // Byte 20 of the record, after the 4-byte header, is the team.
  bad[4 + 20] = 200;  // no such team
  EXPECT_TRUE(PRE_netreceiveprofile(q->conn, bad.data(), CSELMSG_PROFILEBYTES));
  EXPECT_EQ(matchteams[1].profileflags, 0);
  // The message itself is well formed, so it is accepted and counted, unlike the ones above; only
  // its profile is dropped. Counting it keeps the exit from waiting for a profile that will not
  // come.
  EXPECT_EQ(PRE_profilemessages(), 3);
}

// The icon follows the slot's device kind; a pad and a joystick share the stick picture here.
TEST_F(CtrlSelect, IconsShowTheDeviceKind) {
  controllerslots[3].kind = INPUT_JOYSTICK;
  slotcount = 4;
  EXPECT_EQ(PRE_iconkind(0), CSICON_KEYBOARD);
  EXPECT_EQ(PRE_iconkind(1), CSICON_STICK) << "a pad of another model";
  EXPECT_EQ(PRE_iconkind(2), CSICON_MOUSE);
  EXPECT_EQ(PRE_iconkind(3), CSICON_STICK);
}

}  // namespace
