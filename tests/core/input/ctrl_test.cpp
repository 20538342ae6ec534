// Controller slots over scripted frames: the edge filter, polls within one
// clock unit, menu auto-repeat, opposite directions, analog magnitudes,
// key entry, devices going away, network slots and slot numbers from
// outside.
#include "core/input/ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/input_fixture.h"

namespace {

// Scan codes of the keys these tests press.
constexpr const char* kSpace = "0x39";
constexpr const char* kReturn = "0x1C";

// Builds one line of the input script. It ends in a newline so that calls can be joined with each
// other and with literal device lines: key(2, kSpace, true) gives "frame 2 key 0x39 down".
std::string key(int frame, const char* code, bool down) {
  return "frame " + std::to_string(frame) + " key " + code + (down ? " down\n" : " up\n");
}

class Slots : public InputTest {};

TEST_F(Slots, AnEdgeMaskedButtonReportsOncePerPressOthersWhileHeld) {
  // SPACE is down in frames 2 to 5 and again from 8, RETURN in frames 2 to 5. The masked SPACE
  // shows at 2 and 8 only, its release at 6 having armed it again, while RETURN shows in all four
  // of its frames.
  startslots(key(2, kSpace, true) + key(2, kReturn, true) + key(6, kSpace, false) + key(6, kReturn, false) +
             key(8, kSpace, true));
  ASSERT_EQ(slotcount, 2);
  EXPECT_EQ(controllerslots[0].kind, INPUT_KEYBOARD);
  EXPECT_EQ(controllerslots[0].active, 1u) << "menus";
  // Menus: SPACE is 0x80000 (in the start-up edge mask), RETURN 0x40000000.
  const std::uint32_t want[] = {0, BTN_ONE | BTN_2, BTN_2, BTN_2, BTN_2, 0, 0, BTN_ONE, 0};
  // poll() moves on one frame and returns slot 0's word, so entry f belongs to frame f + 1.
  for (std::size_t f = 0; f < std::size(want); f++) EXPECT_EQ(poll(), want[f]) << "frame " << f + 1;
}

TEST_F(Slots, ASecondPollWithinOneClockUnitReportsNothingUnlessRaw) {
  startslots(key(1, kReturn, true) + "device pad gamepad\nframe 1 button pad 1 down\n");
  EXPECT_EQ(poll(), BTN_2);
  EXPECT_EQ(CTRL_buttons(2), BTN_2);
  // No frame passes before this poll, so the clock stands still and both words come back empty.
  // RETURN is outside the edge mask and would otherwise report while held, so the edge filter is
  // not what empties it.
  CTRL_poll();
  EXPECT_EQ(CTRL_buttons(0), 0u);
  EXPECT_EQ(CTRL_buttons(2), 0u);
  CTRL_pollraw();
  EXPECT_EQ(CTRL_buttons(0), BTN_2);
  EXPECT_EQ(CTRL_buttons(2), BTN_2);
}

TEST_F(Slots, AHeldDirectionRepeatsInMenusEverySeventeenthPoll) {
  startslots(key(2, "0xE050", true));
  step();
  CTRL_pollmenu();  // nothing held: the counters are idle
  std::vector<int> reported;
  // Frame 1 went to the idle poll, so n = 1 reads frame 2, where the key goes down. After that
  // report 16 polls are held back, adding one unit each, and the next one passes: 1 + 17 = 18,
  // then 35 and 52. Another would come at 69, past the loop.
  for (int n = 1; n <= 60; n++) {
    step();
    CTRL_pollmenu();
    if (CTRL_buttons(0) & BTN_DOWN) reported.push_back(n);
  }
  EXPECT_EQ(reported, (std::vector<int>{1, 18, 35, 52}));
}

TEST_F(Slots, MenuRepeatCarriesTheExcessOfALongFrame) {
  startslots(key(2, "0xE050", true));
  step();
  CTRL_pollmenu();
  step();
  CTRL_pollmenu();
  EXPECT_TRUE(CTRL_buttons(0) & BTN_DOWN);
  gameclock += 19;  // a long frame: 20 units counted at the next poll
  step();
  CTRL_pollmenu();
  EXPECT_FALSE(CTRL_buttons(0) & BTN_DOWN) << "a held-back direction counts the units only after its test";
  step();
  CTRL_pollmenu();
  EXPECT_TRUE(CTRL_buttons(0) & BTN_DOWN);
  // Entry 3 is the counter for BTN_DOWN. With 4 units already counted, 12 more are enough for the
  // next repeat.
  EXPECT_EQ(controllerslots[0].repeat[3], 4) << "20 units less 16 carried";
}

TEST_F(Slots, TheFirstOfTwoOppositeDirectionsWinsInMenus) {
  startslots(key(2, "0xE04B", true) + key(2, "0xE04D", true) + key(5, "0xE04B", false));
  step();
  CTRL_pollmenu();
  step();
  CTRL_pollmenu();
  EXPECT_EQ(CTRL_buttons(0) & (BTN_LEFT | BTN_RIGHT), BTN_LEFT);
  step();
  CTRL_poll();
  EXPECT_EQ(CTRL_buttons(0) & (BTN_LEFT | BTN_RIGHT), BTN_LEFT | BTN_RIGHT) << "a plain poll keeps both";
  // Frame 4 changes nothing and frame 5 releases left, so two steps are needed before right stands
  // alone.
  step();
  step();
  CTRL_pollmenu();
  EXPECT_EQ(CTRL_buttons(0) & (BTN_LEFT | BTN_RIGHT), BTN_RIGHT) << "right was idle: it reports at once";
}

TEST_F(Slots, TheWordsOfAllSlotsCancelOppositeDirections) {
  startslots("device pad gamepad\n");
  ASSERT_EQ(slotcount, 3);
  // The words are set by hand, without a poll, so that slot order alone decides: up in slot 0
  // drops down in slot 2, and left in slot 1 drops right in slot 2.
  CTRL_setbuttons(0, BTN_UP);
  CTRL_setbuttons(1, BTN_LEFT | BTN_1);
  CTRL_setbuttons(2, BTN_DOWN | BTN_RIGHT);
  EXPECT_EQ(CTRL_buttons(-1), BTN_UP | BTN_LEFT | BTN_1);
  EXPECT_EQ(CTRL_allbuttons(), BTN_UP | BTN_LEFT | BTN_1);
  std::uint32_t out = 0;
  EXPECT_EQ(CTRL_anybuttons(&out), BTN_UP | BTN_LEFT | BTN_1);
  EXPECT_EQ(out, BTN_UP | BTN_LEFT | BTN_1);
  // With the earlier slots empty nothing opposes slot 2, and its directions come through: the
  // merge above left its own word whole.
  CTRL_setbuttons(0, 0);
  CTRL_setbuttons(1, 0);
  EXPECT_EQ(CTRL_buttons(-1), BTN_DOWN | BTN_RIGHT);
}

TEST_F(Slots, AnalogMagnitudesFromSticksAndFromButtonWords) {
  // With no mouse, the pad and the stick take slots 1 and 2, right after the keyboard.
  startslots(
      "without mouse\n"
      "device pad gamepad\n"
      "device stick joystick\n"
      "frame 1 hat pad up left\n"
      "frame 2 axis stick x 32767\n"
      "frame 2 axis stick y -16384\n");
  ASSERT_EQ(slotcount, 3);
  ASSERT_EQ(controllerslots[1].kind, INPUT_PAD);
  ASSERT_EQ(controllerslots[2].kind, INPUT_JOYSTICK);
  EXPECT_EQ(CTRL_hasaxes(1), 0);
  EXPECT_EQ(CTRL_hasaxes(2), 1);
  poll();
  // 99 lies outside the 0 to 32 scale, whose centre is 16, so a call that wrote nothing would
  // show.
  std::uint8_t x = 99, y = 99;
  CTRL_analog(1, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  CTRL_analog(2, &x, &y);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 16);
  CTRL_analog(0, &x, &y);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 16);
  poll();
  CTRL_analog(2, &x, &y);
  EXPECT_EQ(x, 32);
  EXPECT_EQ(y, 9) << "-96 of -255..255";
  // All slots: 16 + 0 + 32 across, clamped to 32; 16 + 0 + 9 down.
  CTRL_analog(-1, &x, &y);
  EXPECT_EQ(x, 32);
  EXPECT_EQ(y, 25);
  // Out of the 16 slots: the centre, nothing read.
  CTRL_analog(16, &x, &y);
  // The sum left 32 and 25 in these, so 16 shows that the centre was really written.
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 16);
}

TEST_F(Slots, KeyEntryReportsAnyKeyAndDropsTheLowBitFromTheEdgeMask) {
  startslots(key(2, "0x1E", true) + key(3, "0x1E", false) + key(4, kReturn, true));
  CTRL_setedgemask(0xC080001);
  // The mode must be set after the mask, since entering key entry is what clears the low bit:
  // 0xC080001 becomes 0xC080000. It also applies to all slots, in use or not, as slot 15 shows.
  CTRL_setmode(2);
  EXPECT_EQ(edgemask, 0xC080000u);
  EXPECT_EQ(CTRL_slotmode(0), 2);
  EXPECT_EQ(CTRL_slotmode(15), 2);
  EXPECT_EQ(poll(), 0u);
  EXPECT_EQ(poll(), BTN_ANYKEY);
  EXPECT_EQ(poll(), 0u);
  EXPECT_EQ(poll(), BTN_2) << "a bound key gives its own flag";
  CTRL_setmode(1);
  EXPECT_EQ(poll(), BTN_2);
}

TEST_F(Slots, LosingTheFocusEmptiesTheWordsUntilTheDevicesAreBack) {
  startslots(key(1, kReturn, true) + "device pad gamepad\nframe 1 button pad 0 down\n");
  EXPECT_EQ(poll(), BTN_2);
  EXPECT_EQ(CTRL_buttons(2), BTN_1);
  EXPECT_EQ(CTRL_slotvalid(0), 1);
  plat::input_set_focus(false);
  EXPECT_EQ(poll(), 0u);
  EXPECT_EQ(CTRL_buttons(2), 0u);
  EXPECT_EQ(CTRL_slotvalid(0), 0);
  EXPECT_EQ(poll(), 0u);
  plat::input_set_focus(true);
  EXPECT_EQ(poll(), 0u) << "taken again at this poll, read at the next";
  EXPECT_EQ(CTRL_slotvalid(0), 1);
  // The script presses nothing again: RETURN and the pad's button are still held from frame 1, so
  // the words return from the devices' present state.
  EXPECT_EQ(poll(), BTN_2);
  EXPECT_EQ(CTRL_buttons(2), BTN_1);
}

TEST_F(Slots, APadPulledOutBetweenPollsReadsNothing) {
  startslots("device pad gamepad\nframe 1 button pad 0 down\nframe 3 unplug pad\n");
  poll();
  EXPECT_EQ(CTRL_buttons(2), BTN_1);
  poll();
  EXPECT_EQ(CTRL_buttons(2), BTN_1);
  poll();
  EXPECT_EQ(CTRL_buttons(2), 0u);
  EXPECT_EQ(CTRL_slotvalid(2), 0);
  // The slot outlives its device, keeping its kind and its place in the count, so the numbers of
  // other slots do not shift.
  EXPECT_EQ(CTRL_devicekind(2), INPUT_PAD);
  EXPECT_EQ(slotcount, 3);
}

TEST_F(Slots, NetworkSlotsAreAddedWithinTheSixteenAndRemovedInPlace) {
  startslots("device pad gamepad\n");
  // The addresses of these ints serve as three distinct players. No NetPlayer is ever built, so
  // the slot calls must get by with the pointer alone.
  int dummies[3];
  auto* p = reinterpret_cast<NetPlayer*>(&dummies[0]);
  auto* q = reinterpret_cast<NetPlayer*>(&dummies[1]);
  auto* r = reinterpret_cast<NetPlayer*>(&dummies[2]);
  CTRL_bindnetwork(p);
  EXPECT_TRUE(controllerslots[0].flags & SLOT_MIRRORED);
  CTRL_removeremote(p);
  EXPECT_FALSE(controllerslots[0].flags & SLOT_MIRRORED);
  EXPECT_EQ(controllerslots[0].player, nullptr);

  int first = -1;
  EXPECT_EQ(CTRL_addremote(p, 2, &first, SLOT_PEER), 5);
  EXPECT_EQ(first, 3);
  // Reset so that the repeated call can be seen to leave it alone; only a call that adds slots
  // stores the first one's number.
  first = -1;
  EXPECT_EQ(CTRL_addremote(p, 2, &first, SLOT_PEER), 5) << "the player has slots already";
  EXPECT_EQ(first, -1);
  EXPECT_EQ(CTRL_addremote(q, 1, &first, SLOT_PEERANNOUNCED), 6);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(CTRL_isremote(3), 1);
  EXPECT_EQ(CTRL_isremote(2), 0);
  // Removing the first peer's slots 3 and 4 of 6 moves slot 5 to 3.
  EXPECT_EQ(CTRL_removeremote(p), 2);
  EXPECT_EQ(slotcount, 4);
  EXPECT_EQ(controllerslots[3].player, q);
  EXPECT_EQ(controllerslots[3].kind, SLOT_PEERANNOUNCED);
  EXPECT_EQ(controllerslots[2].kind, INPUT_PAD);

  // A peer asking for more than there is room for gets what fits.
  EXPECT_EQ(CTRL_addremote(r, 40, &first, SLOT_OTHERPLAYER), CTRL_SLOTS);
  // Four slots were in use, so 12 of the 40 fit, in slots 4 to 15.
  EXPECT_EQ(first, 4);
  EXPECT_TRUE(said("CTRL_addremote"));
  EXPECT_EQ(CTRL_addremote(reinterpret_cast<NetPlayer*>(&first), 1, &first, SLOT_PEER), CTRL_SLOTS);
  // Slots 14 to 18 would run past the last one, so the whole call is refused and slot 15 keeps its
  // player. A count of 2 ends exactly at slot 15 and is taken.
  CTRL_setremoteconn(q, 14, 5);
  EXPECT_TRUE(said("CTRL_setremoteconn"));
  EXPECT_EQ(controllerslots[15].player, r);
  CTRL_setremoteconn(q, 14, 2);
  EXPECT_EQ(controllerslots[15].player, q);
  // A null player removes the slots of every remote player: 16 less the 3 local ones is 13.
  EXPECT_EQ(CTRL_removeremote(nullptr), 13);
  EXPECT_EQ(slotcount, 3);
  poll();  // the local slots still work
}

TEST_F(Slots, SlotNumbersOutsideTheSixteenAreRefused) {
  startslots("");
  // Gives slot 0 a known word, so that a refused write landing there would show.
  CTRL_setbuttons(0, BTN_3);
  CTRL_setbuttons(16, BTN_1);
  CTRL_setbuttons(-5, BTN_1);
  EXPECT_EQ(CTRL_buttons(16), 0u);
  EXPECT_EQ(CTRL_buttons(1000), 0u);
  EXPECT_EQ(CTRL_buttons(0), BTN_3);
  EXPECT_EQ(CTRL_devicekind(16), 0);
  EXPECT_EQ(CTRL_slotvalid(16), 0);
  EXPECT_EQ(CTRL_slotvalid(5), 0) << "within the 16 but not in use";
  // Mode 3 is out of range for one slot, as 7 is for all of them below; both leave the mode at 1.
  CTRL_setslotmode(0, 3);
  CTRL_setslotmode(20, 0);
  EXPECT_EQ(CTRL_slotmode(0), 1);
  CTRL_setmode(7);
  EXPECT_EQ(CTRL_slotmode(0), 1);
  EXPECT_EQ(CTRL_firstkeyboard(), 0);
}

TEST_F(Slots, ChangedWordsAreNotedInTheDiagnostics) {
  startslots(key(2, kReturn, true));
  // The key goes down at the second of these polls, and that change of slot 0's word is what gets
  // noted, in hex: BTN_2 is 0x40000000.
  poll();
  poll();
  poll();
  EXPECT_TRUE(said("CTRL_poll - SLOT 0 BUTTONS 40000000"));
}

}  // namespace
