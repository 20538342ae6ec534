// The play-call screen's hot spots on the display, on the sample data's
// match and second packages: the panels of the side the pointer serves
// take clicks on their item boxes and arrows (the buttons a controller
// would give), the other side's do not, the pointer is in the play-call
// mode while the screen rests, and the hot spots go with the screen.
#include <gtest/gtest.h>

#include <string>

#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/atline.h"
#include "match/pcalldraw.h"
#include "match/pcallpointer.h"
#include "match/pcallscreen.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "match/playselect.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/support/playcall_book.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "core/files/pack.h"
#include "core/random.h"
#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "match/pcalllists.h"
#include "match/practicestate.h"

namespace {

constexpr int kPersonController = 3;

class PcallSpots : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    use(MKSCR_matchpackage(), MKSCR_subprimpackage());
    SIM_resetplaystate();
    PCSEAM_reset();
    PRACST_reset();
    GAME_atlinereset();
    PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
    PBOOK_loadside0(0, 0, 0);
    PBOOK_install(pcallfix::twobook().bytes(), 0, 1, 1);
    PBOOK_loadside1(0, 0, 1);
    PBOOK_install(pcallfix::twobook().bytes(), 1, 1, 1);
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    frameticks = 1;
    gamestyle = 0;
    practicemode = 0;
    // A person plays the offense.
    matchcontrollers[0] = kPersonController;
    matchcontrollers[1] = 0xFF;
    controllerteam[kPersonController] = 0;
    SYS_seedrandom(1234);
    PCALL_init();
    PTR_init();
    PCALL_drawopen(layer_, PACK_NONE);
  }
  void TearDown() override {
    PCALL_drawclose();
    for (int c = 0; c < CTRL_SLOTS; c++) CTRL_setbuttons(c, 0);
    PCALL_exit();
    PBOOK_free();
    PCSEAM_reset();
    PRACST_reset();
    GAME_atlinereset();
    matchcontrollers[0] = 0xFF;
    controllerteam[kPersonController] = 0;
    UCTL_resetpads();
    matchteams[0].playrecord = matchteams[1].playrecord = nullptr;
    SIM_resetplaystate();
    PrmTest::TearDown();
  }
  void frame() {
    PCALL_frame();
    PCALL_drawsync();
  }
  // Opens a play call and runs it to the resting screen.
  void opened() {
    pcallstate = 1;
    for (int f = 0; f < 400 && pcallstate != 3; f++) frame();
    ASSERT_EQ(pcallstate, 3);
    frame();  // the opening's requests are carried out
    ASSERT_TRUE(PCALL_drawpanelsup());
  }
  // The screen object of a play-call panel (by its layout item).
  static PrmInstance* panel(int p) {
    for (int i = 0; i < prmStackDepth(); i++)
      if (PrmInstance* s = prmStackEntry(i); s && s->rec.item == pcallpanelitem[p]) return s;
    return nullptr;
  }
  // A press in the middle of the sub-prim `ref` of panel `p`; the word the
  // hot spots gave.
  std::uint32_t click(int p, int ref) {
    PrmInstance* s = panel(p);
    if (!s) {
      ADD_FAILURE() << "no panel " << p;
      return 0xDEAD;
    }
    PrmRecord* r = prmSubPrimFind(s, ref);
    MarkerEntry m{};
    if (!r || r == &s->rec || r->markercount == 0 || !prmMarkerOf(r->markers[0], &m)) {
      ADD_FAILURE() << "panel " << p << " has no item " << ref;
      return 0xDEAD;
    }
    const int x = s->offsetx + s->object->x + r->x + (m.left + m.right) / 2;
    const int y = s->offsety + s->object->y + r->y + (m.top + m.bottom) / 2;
    pcallpointerbuttons = 0;
    // Away first, so that the spot is entered anew, then the press.
    PTR_setposition(-100, -100);
    PTR_current->buttons = 0;
    PTR_testhotspots();
    PTR_setposition(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    PTR_current->buttons = PTRB_1 | PTRB_1CHANGED;
    PTR_testhotspots();
    PTR_current->buttons = 0;
    return pcallpointerbuttons;
  }
};

TEST_F(PcallSpots, ThePointerSidesItemsGiveTheirButtons) {
  opened();
  EXPECT_EQ(pcallpointerside, PCALL_OFFENSE);
  EXPECT_EQ(PTR_mode(), PTRM_PLAYCALL);
  // Both of the offense's panels on the screen at once, so that every item
  // can be reached.
  pcallpanels[PANEL_OFFPLAY].visible = true;
  PCALL_drawsync();
  struct Case {
    int panel, ref;
    std::uint32_t word;
  };
  const Case cases[] = {
      {PANEL_OFFFORMATION, 12, 0x40000000u}, {PANEL_OFFFORMATION, 18, 0x10000000u},
      {PANEL_OFFFORMATION, 0, PCB_UP},       {PANEL_OFFFORMATION, 1, PCB_DOWN},
      {PANEL_OFFPLAY, 1, 0x84000000u},       {PANEL_OFFPLAY, 2, 0x80000000u},
      {PANEL_OFFPLAY, 3, 0x81000000u},       {PANEL_OFFPLAY, 4, 0x44000000u},
      {PANEL_OFFPLAY, 5, 0x40000000u},       {PANEL_OFFPLAY, 6, 0x41000000u},
      {PANEL_OFFPLAY, 7, 0x24000000u},       {PANEL_OFFPLAY, 8, 0x20000000u},
      {PANEL_OFFPLAY, 9, 0x21000000u},       {PANEL_OFFPLAY, 15, 0x80000000u},
      {PANEL_OFFPLAY, 16, 0x40000000u},      {PANEL_OFFPLAY, 17, 0x20000000u},
      {PANEL_OFFPLAY, 14, 0x10000000u},      {PANEL_OFFPLAY, 28, 0x800000u},
      {PANEL_OFFPLAY, 29, 0x200000u},        {PANEL_HEADER, 11, 0x08000000u},
      // The defense's windows are not the pointer's.
      {PANEL_DEFFORMATION, 12, 0},           {PANEL_DEFFORMATION, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "panel " << c.panel << " item " << c.ref);
    EXPECT_EQ(click(c.panel, c.ref), c.word);
  }
  // Over an item the pointer shows its second picture, and its own again
  // when it leaves.
  PrmInstance* names = panel(PANEL_OFFPLAY);
  ASSERT_NE(names, nullptr);
  PrmRecord* r = prmSubPrimFind(names, 5);
  ASSERT_NE(r, nullptr);
  PTR_setposition(static_cast<std::int16_t>(names->offsetx + names->object->x + r->x + 2),
                  static_cast<std::int16_t>(names->offsety + names->object->y + r->y + 2));
  PTR_testhotspots();
  EXPECT_EQ(PTR_image(), 1);
  PTR_setposition(-100, -100);
  PTR_testhotspots();
  EXPECT_EQ(PTR_image(), 0);
}

TEST_F(PcallSpots, AClickWorksTheWindowAndTheSpotsGoWithTheScreen) {
  opened();
  ASSERT_TRUE(pcallselect[PCALL_OFFENSE].flags & PSF_FORMATION);
  // The formation's name box is Play 2: the offense takes the formation
  // and goes on to its sets.
  EXPECT_EQ(click(PANEL_OFFFORMATION, 12), 0x40000000u);
  frame();
  EXPECT_FALSE(pcallselect[PCALL_OFFENSE].flags & PSF_FORMATION);
  EXPECT_TRUE(pcallselect[PCALL_OFFENSE].flags & PSF_SET);
  // The time-out box of the offense is refused in the same ways a person's
  // button is: here a play that may not be interrupted.
  playflags |= PF_NOINTERRUPT;
  matchteams[0].timeouts = 3;
  click(PANEL_SITUATION, 13);
  EXPECT_EQ(matchteams[0].timeouts, 3);
  playflags &= ~PF_NOINTERRUPT;
  // Closing gives the pointer back and takes the hot spots with the panels.
  pcallstate = 5;
  for (int f = 0; f < 400 && pcallstate != 0; f++) frame();
  ASSERT_EQ(pcallstate, 0);
  EXPECT_NE(PTR_mode(), PTRM_PLAYCALL);
  EXPECT_EQ(pcallpointerside, -1);
  EXPECT_FALSE(PCALL_drawpanelsup());
  EXPECT_EQ(PTR_hotspots(), nullptr);
}

// The offense's list slider: its knob shows the formation cursor, and a
// press on its track moves the cursor; the defense's, with no person and
// not the pointer's side, takes no press.
TEST_F(PcallSpots, TheListSliderFollowsAndMovesTheFormationCursor) {
  opened();
  EXPECT_TRUE(PCALL_sliderenabled(1));
  EXPECT_FALSE(PCALL_sliderenabled(0));
  const int last = pcalllistslider[PCALL_OFFENSE].max;
  ASSERT_GT(last, 0) << "the fixture book has more than one formation";
  PrmInstance* p = panel(PANEL_OFFFORMATION);
  ASSERT_NE(p, nullptr);
  PrmRecord* track = prmSubPrimFind(p, 40);
  PrmRecord* knob = prmSubPrimFind(p, 41);
  ASSERT_TRUE(track && knob);
  EXPECT_EQ(knob->y, track->y) << "cursor 0: the knob at the track's top";
  // A press at the foot of the track: the cursor goes to the last formation.
  const int x = p->offsetx + p->object->x + track->x + 6;
  const int y = p->offsety + p->object->y + track->y + 80;
  PTR_setposition(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  PTR_current->buttons = PTRB_1 | PTRB_1CHANGED;
  PTR_testhotspots();
  PTR_current->buttons = 0;
  EXPECT_GT(pcallselect[PCALL_OFFENSE].formcursor, 0);
  frame();
  EXPECT_GT(knob->y, track->y) << "the knob follows the cursor";
  // The defense's track takes no press.
  PrmInstance* d = panel(PANEL_DEFFORMATION);
  PrmRecord* dtrack = prmSubPrimFind(d, 40);
  ASSERT_NE(dtrack, nullptr);
  PTR_setposition(static_cast<std::int16_t>(d->offsetx + d->object->x + dtrack->x + 6),
                  static_cast<std::int16_t>(d->offsety + d->object->y + dtrack->y + 80));
  PTR_current->buttons = PTRB_1 | PTRB_1CHANGED;
  PTR_testhotspots();
  PTR_current->buttons = 0;
  EXPECT_EQ(pcallselect[PCALL_DEFENSE].formcursor, 0);
}

TEST_F(PcallSpots, TwoLocalPersonsLeaveThePanelsWithoutHotSpots) {
  matchcontrollers[1] = kPersonController + 1;
  matchcontrollers[2] = 0xFF;
  controllerteam[kPersonController + 1] = 1;
  opened();
  controllerteam[kPersonController + 1] = 0;
  EXPECT_EQ(pcallpointerside, -1);
  EXPECT_NE(PTR_mode(), PTRM_PLAYCALL);
  HotSpotRoutines set{};
  for (int p : {PANEL_OFFFORMATION, PANEL_DEFFORMATION}) {
    ASSERT_NE(panel(p), nullptr);
    ASSERT_TRUE(PTR_routinesof(panel(p), 12, &set));
    EXPECT_EQ(set.press, nullptr) << p;
  }
}

}  // namespace
