// Control assignment at play start, the controller list's changes, the
// receiver icons, the pass cursor, the markers and message 45.
#include "sim/control.h"

#include <array>
#include <vector>

#include "core/seams/control_seam.h"
#include "sim/seams/defense_seam.h"
#include "sim/seams/snap_seam.h"
#include "fuzz/netgamefuzz.h"
#include "league/matchteam.h"
#include "core/input/padwords.h"
#include "sim/humancontrol.h"
#include "sim/overlay.h"
#include "tests/sim/sim_fixture.h"
#include "sim/lineup.h"

namespace {

// A formation record: byte 5 the default human position, bytes 116 + slot
// the position of each slot. Slot s stands at position (s + 3) % 11 here,
// so that positions and slots differ.
std::vector<std::uint8_t> formation(int humanposition) {
  // The last position byte is 116 + 10 = 126, so 132 bytes hold a complete record.
  std::vector<std::uint8_t> f(132, 0);
  f[5] = static_cast<std::uint8_t>(humanposition);
  for (int s = 0; s < 11; s++) f[116 + static_cast<std::size_t>(s)] = static_cast<std::uint8_t>((s + 3) % 11);
  return f;
}
// The inverse of the shift in formation(). The added 11 keeps the remainder from going negative:
// position 0 gives slot 8, position 3 gives slot 0.
int slotat(int position) { return (position + 11 - 3) % 11; }

// Fills the two tables as the game reads them: matchcontrollers goes by place in the list,
// controllerteam by the controller's own number. In {{2, 0}} controller 2 is at list position 0.
void setlist(std::initializer_list<std::pair<int, int>> controllers) {
  int i = 0;
  for (auto [c, team] : controllers) {
    matchcontrollers[i++] = static_cast<std::uint8_t>(c);
    controllerteam[c] = static_cast<std::uint8_t>(team);
  }
  // 0xFF ends the list; without it, entries of an earlier and longer list would still count.
  matchcontrollers[i] = 0xFF;
}

// The play's receivers (offense slots) and which of them are eligible.
void setreceivers(std::initializer_list<int> slots, std::initializer_list<int> eligible) {
  // Starts from an empty list, which also clears the priorities, so a test that needs priorities
  // must set them after this call.
  receiverlist = ReceiverList{};
  for (int slot : slots) receiverlist.slot[receiverlist.count++] = static_cast<std::uint8_t>(slot);
  eligiblereceivers = EligibleReceivers{};
  for (int slot : eligible) eligiblereceivers.slots[eligiblereceivers.count++] = static_cast<std::uint8_t>(slot);
}

// Fixture with team 0 on offense, first down and fresh icons. The tests change global state such
// as the game style and the network game, and TearDown puts that back.
class ControlAssignment : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    UCTL_initicons();
  }
  void TearDown() override {
    gamestyle = 0;
    // The hook goes first, so that nothing sent while the network game shuts down lands in the
    // test's record.
    NETG_setbroadcasthook(nullptr);
    NETG_shutdown();
    SimTest::TearDown();
  }
  // Gives -1 for a controller without a player, because 0 is a real slot.
  static int driven(int controller) {
    const FieldPlayer* p = controlledplayers[controller];
    return p ? p->slot : -1;
  }
};

TEST_F(ControlAssignment, FindFormationSlotLooksUpThePositionByte) {
  const auto f = formation(0);
  for (int position = 0; position < 11; position++) EXPECT_EQ(UCTL_findformationslot(position, f), slotat(position));
  EXPECT_EQ(UCTL_findformationslot(11, f), 11) << "no slot has that position";
  // 120 bytes hold the positions of slots 0 to 3. Position 0 belongs to slot 8, whose byte 124 is
  // cut off, so the answer is 11, the value for not found.
  EXPECT_EQ(UCTL_findformationslot(0, std::span(f).first(120)), 11) << "a short record finds nothing";
}

TEST_F(ControlAssignment, HumansOfOneTeamTakeConsecutivePositionsWrappingFromTenToZero) {
  const struct {
    const char* what;
    int humanposition;
    std::array<int, 3> positions;  // of controllers 0, 1, 2
  } cases[] = {
      {"from the default position on", 3, {3, 4, 5}},
      {"position 10 wraps to 0", 9, {9, 10, 0}},
      {"the default at 10", 10, {10, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Controller 3 plays for the other team. He must neither get a player from this call nor use
    // up a position.
    setlist({{0, 0}, {1, 0}, {2, 0}, {3, 1}});
    UCTL_assigncontrolfrom(0, formation(c.humanposition));
    for (int k = 0; k < 3; k++) EXPECT_EQ(driven(k), slotat(c.positions[static_cast<std::size_t>(k)])) << "controller " << k;
    EXPECT_EQ(driven(3), -1) << "the defense's human is given a player with his own team";
    // Releases the players so that the next case starts with nobody under control.
    for (int k = 0; k < 3; k++) PLYR_releasecontrol(controlledplayers[k]);
  }
}

TEST_F(ControlAssignment, KeptSlotsComeBackExceptOnKickoffs) {
  setlist({{2, 0}});
  const auto f = formation(0);
  const struct {
    const char* what;
    int lock;
    int down;
    int expected;
  } cases[] = {
      {"lock on, a down: his slot again", 1, 1, 6},
      {"lock on, a kick-off: the default", 1, -1, slotat(0)},
      {"lock off: the default", 0, 1, slotat(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UCTL_setplayerlock(c.lock);
    // Storing also does nothing on a kick-off. It is done on an ordinary down here, so that the
    // kick-off row tests the assignment and not the storing.
    down = 1;
    PLYR_givecontrol(P(0, 6), 2);
    UCTL_storeplayerlocks();
    PLYR_releasecontrol(P(0, 6));
    down = static_cast<std::int16_t>(c.down);
    UCTL_assigncontrolfrom(0, f);
    // The kept slot is 6 and the default slotat(0) is 8, so the two outcomes cannot be mixed up.
    EXPECT_EQ(driven(2), c.expected);
    PLYR_releasecontrol(controlledplayers[2]);
  }
}

TEST_F(ControlAssignment, PlayerLocksRememberOnlyWithTheSettingOnAndNotOnKickoffs) {
  setlist({{1, 0}, {4, 1}});
  PLYR_givecontrol(P(0, 7), 1);
  PLYR_givecontrol(P(1, 2), 4);
  const struct {
    int lock, down;
    std::uint8_t offense, defense;
  } cases[] = {{0, 1, 255, 255}, {1, -1, 255, 255}, {1, 2, 7, 255}};
  for (const auto& c : cases) {
    UCTL_setplayerlock(c.lock);
    down = static_cast<std::int16_t>(c.down);
    UCTL_storeplayerlocks();
    // The first index is the place in the controller list, not the controller's number: controller
    // 1 is at position 0 and controller 4 at position 1. The second index is the side, 0 for
    // offense and 1 for defense.
    EXPECT_EQ(rememberedslots[0][0], c.offense);
    EXPECT_EQ(rememberedslots[1][1], c.lock && c.down != -1 ? 2 : 255) << "the defense's human under his side";
  }
}

TEST_F(ControlAssignment, ControllerChangeAppliesBeforeTheNextPlayAndForgetsSlots) {
  setlist({{0, 0}});
  UCTL_setplayerlock(1);
  rememberedslots[0][0] = 4;
  pendingcontrollers[0] = 3;
  pendingcontrollers[1] = 5;
  pendingcontrollers[2] = 0xFF;
  pendingteam[3] = 1;
  pendingteam[5] = 1;
  // The pending list is already filled in, but it must not be taken over before the request.
  UCTL_applycontrollerchange();
  EXPECT_EQ(matchcontrollers[0], 0) << "nothing happens until a change is requested";
  UCTL_requestcontrollerchange();
  UCTL_applycontrollerchange();
  EXPECT_EQ(UCTL_countcontrollers(), 2);
  EXPECT_EQ(matchcontrollers[1], 5);
  EXPECT_EQ(controllerteam[3], 1);
  // The request is used up by applying it, so the change happens once.
  EXPECT_EQ(controllerchange, 0);
  // Slots are remembered by list position. Position 0 now belongs to another controller, who must
  // not inherit slot 4.
  EXPECT_EQ(rememberedslots[0][0], 255);
  EXPECT_FALSE(playflags & PF_HUMANOFFENSE);
  EXPECT_TRUE(playflags & PF_HUMANDEFENSE);
  EXPECT_EQ(markers[1].colour, controllercolours[1]) << "markers coloured for the new list";
}

TEST_F(ControlAssignment, OneButtonPasserSeesOnlyTheCursorOverHisChoice) {
  setreceivers({2, 3, 5}, {2, 3, 5});
  SimWorld::place(P(0, 3), 40, 120);
  setlist({{0, 0}});
  UCTL_sethumansides();
  UCTL_showplayermarkers();
  for (int style : {0, 2}) {
    SCOPED_TRACE(style);
    gamestyle = static_cast<std::uint16_t>(style);
    // The map depends on the game style, so it is built again after the style changes and before
    // the icons are shown.
    UCTL_buildcontrollermap();
    UCTL_showicons();
    UCTL_setcursorreceiver(3);
    UCTL_drawicons();
    // In style 0 the passer picks by icon and sees all three; in style 2 the icons stay hidden and
    // the cursor alone marks his choice.
    for (int i = 0; i < 3; i++) EXPECT_EQ(receivericons[static_cast<std::size_t>(i)].shown, style == 0) << i;
    EXPECT_EQ(passcursor.shown, style == 2);
    if (style == 2) {
      EXPECT_EQ(passcursor.x, 40 * 65536);
      EXPECT_EQ(passcursor.y, 120 * 65536);
    }
    UCTL_hideicons();
    EXPECT_FALSE(playflags & PF_ICONS);
  }
}

TEST_F(ControlAssignment, TheOneButtonPassersStickMovesTheCursorEveryFrame) {
  // Receivers 6 at x -200, 8 at -20 and 7 at 150; the passer at 0.
  setreceivers({6, 7, 8}, {6, 7, 8});
  // Set after setreceivers, which would wipe it.
  receiverlist.priority = {1, 1, 1, 0, 0};
  SimWorld::place(P(0, 6), -200, 60);
  SimWorld::place(P(0, 7), 150, 60);
  SimWorld::place(P(0, 8), -20, 60);
  FieldPlayer* qb = P(0, 0);
  SimWorld::place(qb, 0, -40);
  setlist({{0, 0}});
  UCTL_sethumansides();
  gamestyle = 2;
  UCTL_buildcontrollermap();
  PLYR_givecontrol(qb, 0);
  ballcarrier = qb;
  UCTL_showicons();
  const struct {
    std::uint32_t stick;
    int slot;
  } cases[] = {{0, 8}, {PAD_LEFT, 6}, {PAD_RIGHT, 7}, {0, 8}};
  // With the stick at rest the choice is slot 8, just 20 units to the side of the passer; left
  // takes 6 and right takes 7. The last row lets go again and shows that the choice follows the
  // stick and does not stick to the last direction.
  for (const auto& c : cases) {
    padinput[0] = c.stick;
    UCTL_drawicons();
    EXPECT_EQ(onebuttontarget, c.slot) << c.stick;
    EXPECT_EQ(UCTL_cursorreceiver(), c.slot) << c.stick;
    EXPECT_TRUE(passcursor.shown);
    EXPECT_EQ(passcursor.x, P(0, c.slot)->model->x) << c.stick;
  }
  padinput[0] = 0;
  UCTL_hideicons();
  ballcarrier = nullptr;
  PLYR_releasecontrol(qb);
  gamestyle = 0;
  UCTL_buildcontrollermap();
}

TEST_F(ControlAssignment, IconsShowOnlyEligibleReceivers) {
  setreceivers({2, 3}, {3});
  setlist({{0, 0}});
  UCTL_sethumansides();
  UCTL_showicons();
  // The icon's index is the receiver's place in the play's list. Slot 2 is not eligible, so icon 0
  // stays hidden and slot 3 keeps icon 1 instead of moving up.
  EXPECT_FALSE(receivericons[0].shown);
  EXPECT_TRUE(receivericons[1].shown);
  EXPECT_EQ(receivericons[1].value, 3);
}

TEST_F(ControlAssignment, PassCursorShrinksAsTheBallComesDown) {
  const struct {
    // The row is 271 less the whole tens of ticks left, but not below 268: 29 ticks give 271 - 2 =
    // 269, while 30 and 60 both give 268.
    int flightleft, row;
  } cases[] = {{60, 268}, {30, 268}, {29, 269}, {20, 269}, {19, 270}, {10, 270}, {9, 271}, {0, 271}};
  ballstate = BS_PASS;
  landingspot = {5 * 65536, 200 * 65536};
  for (const auto& c : cases) {
    flightleft = static_cast<std::int16_t>(c.flightleft);
    UCTL_drawicons();
    EXPECT_TRUE(passcursor.shown);
    EXPECT_EQ(passcursor.row, c.row) << c.flightleft;
    EXPECT_EQ(passcursor.y, 200 * 65536);
  }
  // The x coordinate alone marks a missing landing spot; y still holds the old value.
  landingspot.x = LANDING_NONE;
  UCTL_drawicons();
  EXPECT_FALSE(passcursor.shown) << "no cursor without a landing spot";
  ballstate = BS_DEAD;
}

TEST_F(ControlAssignment, CarrierMarkerTakesTheColoursOfWhoeverCarries) {
  setlist({{0, 0}, {1, 1}});
  UCTL_colourmarkers();
  UCTL_showplayermarkers();
  PLYR_givecontrol(P(0, 4), 0);
  PLYR_givecontrol(P(1, 8), 1);
  struct Case {
    const char* what;
    FieldPlayer* carrier;
    bool marker0;
    std::uint8_t owner;
    std::array<std::uint8_t, 3> colour;
  };
  // When a human carries, his own marker gives way to the carrier marker in his colour. When a
  // computer player carries, marker 0 comes back, and the owner is 8, one past the list positions
  // 0 to 7, with the cursor's colour.
  const Case cases[] = {
      {"the first human carries", P(0, 4), false, 0, controllercolours[0]},
      {"a computer player carries", P(0, 9), true, 8, passcursor.colour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ballcarrier = c.carrier;
    UCTL_drawicons();
    EXPECT_EQ(markers[0].shown, c.marker0);
    EXPECT_TRUE(markers[1].shown);
    EXPECT_EQ(markers[1].colour, controllercolours[1]);
    EXPECT_TRUE(markers[UCTL_CARRIERMARKER].shown);
    EXPECT_EQ(carriermarkerowner, c.owner);
    EXPECT_EQ(markers[UCTL_CARRIERMARKER].colour, c.colour);
  }
  ballcarrier = nullptr;
  // With the player markers off and nobody carrying, the next draw has to clear the carrier marker
  // too.
  UCTL_hideplayermarkers();
  UCTL_drawicons();
  for (const ControlSprite& m : markers) EXPECT_FALSE(m.shown);
}

TEST_F(ControlAssignment, ControllersBeyondEightAreRefusedByTheTables) {
  int i = 0;
  // Ten controllers go into the list while the tables have room for eight, so positions 8 and 9
  // test the bounds.
  for (int c = 0; c < 10; c++) {
    matchcontrollers[i++] = static_cast<std::uint8_t>(c);
    controllerteam[c] = 0;
  }
  matchcontrollers[i] = 0xFF;
  gamestyle = 2;
  UCTL_buildcontrollermap();
  EXPECT_TRUE(said("list position 8"));
  EXPECT_NE(UCTL_findcontroller(7), nullptr);
  EXPECT_EQ(UCTL_findcontroller(8), nullptr);
  EXPECT_EQ(UCTL_findcontroller(9), nullptr);
  UCTL_setplayerlock(1);
  PLYR_givecontrol(P(0, 1), 9);
  UCTL_storeplayerlocks();
  // Controller 9 is at list position 9 and does drive a player, but his slot must be dropped and
  // not written past the table.
  for (const auto& pair : rememberedslots) EXPECT_EQ(pair[0], 255);
  UCTL_seticon(0, 9);
  EXPECT_EQ(markers[0].colour, controllercolours[8]) << "an index beyond the table gets the colour of none";
}

// ---- Message 45 ----------------------------------------------------------------------------
std::vector<std::vector<std::uint8_t>> sent;
// Copies the bytes, so the record does not depend on how long the sender's buffer lives.
void capture(const std::uint8_t* m, int length, std::uint32_t) { sent.emplace_back(m, m + length); }

TEST_F(ControlAssignment, MessageFortyFiveRoundTripsFromHostToClient) {
  setreceivers({2, 3}, {2, 3});
  setlist({{0, 0}});
  UCTL_sethumansides();
  sent.clear();
  NETFUZZ_localgame(NETP_HOST);
  NETG_setbroadcasthook(capture);
  // With overlay type 9 the message that shows the icons carries the ten assignment bytes; with
  // type 0, further down, it is sent without them.
  overlaytype = 9;
  playassignments = {7, 21, 22, 23, 24, 25, 26, 27, 28, 29};
  UCTL_showicons();
  UCTL_hideicons();
  UCTL_showplayermarkers();
  UCTL_showbuttonicons();
  overlaytype = 0;
  UCTL_showicons();
  // After the 45 comes the kind: 0 for icons, 1 for player markers, 2 for button icons. For icons
  // an on or off byte follows, and when on, a byte telling whether ten assignment bytes come after
  // it. That makes 14 bytes with them, 4 without, and 3 for off.
  const std::vector<std::vector<std::uint8_t>> expected = {
      {45, 0, 1, 1, 7, 21, 22, 23, 24, 25, 26, 27, 28, 29}, {45, 0, 0}, {45, 1, 1}, {45, 2}, {45, 0, 1, 0}};
  EXPECT_EQ(sent, expected);
  // Turns the icons off again on the host's side, so that PF_ICONS below can come from the
  // received message alone.
  UCTL_hideicons();

  // The client takes each of them.
  NETFUZZ_localgame(NETP_CLIENT);
  // Host and client share the same variables in this test; clearing them shows which bytes the
  // message brings.
  playassignments = {};
  overlaytype = 9;
  EXPECT_TRUE(UCTL_netreceiveicons(expected[0]));
  EXPECT_TRUE(playflags & PF_ICONS);
  // The play has two receivers, so the quarterback's byte and two more are taken over, and the
  // other seven stay zero.
  const std::array<std::uint8_t, 10> stored = {7, 21, 22, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(playassignments, stored) << "only the quarterback's and the play's two receivers' bytes";
  EXPECT_TRUE(UCTL_netreceiveicons(expected[1]));
  EXPECT_FALSE(playflags & PF_ICONS);
  EXPECT_TRUE(UCTL_netreceiveicons(expected[2]));
  EXPECT_EQ(markersshown, 1);
  EXPECT_TRUE(UCTL_netreceiveicons(expected[3]));
  EXPECT_TRUE(UCTL_netreceiveicons(expected[4]));
  EXPECT_TRUE(playflags & PF_ICONS);
}

TEST_F(ControlAssignment, HostileMessagesFortyFiveChangeNothing) {
  NETFUZZ_localgame(NETP_CLIENT);
  const std::vector<std::vector<std::uint8_t>> hostile = {
      {},
      {45},
      {46, 0, 0},
      {45, 3, 1},
      {45, 0, 1},                       // on needs 4 or 14 bytes
      {45, 0, 0, 0},                    // off is 3 bytes
      {45, 0, 1, 1, 7, 1, 2},           // neither 4 nor 14
      {45, 0, 1, 1, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
      {45, 1, 1, 0},
      {45, 1},
      {45, 1, 7},
      {45, 2, 0},
  };
  // The state is not reset between messages, so a change made by a refused one would show up in
  // the checks at once.
  for (const auto& m : hostile) {
    EXPECT_FALSE(UCTL_netreceiveicons(m)) << m.size();
    EXPECT_FALSE(playflags & PF_ICONS);
    EXPECT_EQ(markersshown, 0);
    EXPECT_EQ(playassignments, (std::array<std::uint8_t, 10>{}));
  }
}

}  // namespace
