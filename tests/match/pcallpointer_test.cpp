// The play-call screen's pointer side: which side the pointer serves, the
// buttons each hot spot gives, the time-out items refused as a person's
// time-out button is, and the sliders' ranges and values.
#include "match/pcallpointer.h"

#include <gtest/gtest.h>

#include "match/pcallscreen.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"
#include "tests/support/playcall_fixture.h"
#include "ui/pointer.h"

namespace {

class PcallPointer : public pcallfix::PlayCallTest {
 protected:
  void SetUp() override {
    pcallfix::PlayCallTest::SetUp();
    PCALL_resetpointer();
  }
  void TearDown() override {
    netfake::endgame();
    PTR_setslot(-1);
    PTR_setimage(0);
    coachcaptains[0] = coachcaptains[1] = 0;
    FE_gamemode = FEMODE_PLAIN;
    practicemode = 0;
    matchteams[0].timeouts = matchteams[1].timeouts = 0;
    PCALL_resetpointer();
    pcallfix::PlayCallTest::TearDown();
  }
};

TEST_F(PcallPointer, TheSideThePointerServes) {
  struct Case {
    const char* what;
    std::uint16_t offense, defense;  // controller bytes
    int slot;                        // the controller driving the pointer, -1 none
    int side;
  };
  // A client's game: the host's player holds controllers 4 and 5.
  const Case cases[] = {
      {"the pointer's controller plays the defense", 0x41, 0x42, 2, 0},
      {"the pointer's controller plays the offense", 0x41, 0x42, 1, 1},
      {"one local person", 0x41, 0, -1, 1},
      {"one person, on the other machine", 0x44, 0, -1, 255},
      {"two local persons", 0x41, 0x40, -1, 255},
      {"a local person against the other machine", 0x45, 0x40, -1, 0},
      {"nobody", 0, 0, -1, 255},
  };
  NetPlayer* me = netfake::pretendgame(NETP_CLIENT, true);
  me->firstslot = 0;
  me->controllers = 4;
  netfake::peer()->firstslot = 4;
  netfake::peer()->controllers = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    coachcaptains[0] = c.offense;
    coachcaptains[1] = c.defense;
    PTR_setslot(c.slot);
    EXPECT_EQ(PCALL_choosepointerside(), c.side);
  }
}

TEST_F(PcallPointer, EachHotSpotGivesItsButtons) {
  struct Case {
    int item;
    std::uint32_t word;
  };
  const Case items[] = {{1, 0x84000000u}, {2, 0x80000000u}, {15, 0x80000000u}, {3, 0x81000000u},
                        {4, 0x44000000u}, {5, 0x40000000u}, {12, 0x40000000u}, {16, 0x40000000u},
                        {6, 0x41000000u}, {7, 0x24000000u}, {8, 0x20000000u},  {17, 0x20000000u},
                        {9, 0x21000000u}, {11, 0x08000000u}, {14, 0x10000000u}, {18, 0x10000000u},
                        {10, 0},          {13, 0},          {19, 0}};
  for (const Case& c : items) {
    SCOPED_TRACE(c.item);
    pcallpointerbuttons = 0xFFFF;  // each click clears what was there
    EXPECT_EQ(PCALL_itemspot(c.item, PCALL_OFFENSE), 1);
    EXPECT_EQ(pcallpointerbuttons, c.word);
  }
  const Case arrows[] = {{0, PCB_UP}, {1, PCB_DOWN}, {24, 0x800000u}, {28, 0x800000u}, {25, 0x200000u}, {29, 0x200000u}};
  for (const Case& c : arrows) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(PCALL_arrowspot(c.item, PCALL_DEFENSE), 1);
    EXPECT_EQ(pcallpointerbuttons, c.word);
  }
  // In practice the defense takes no click until the offense is done.
  FE_gamemode = FEMODE_PRACTICE;
  pcallselect[PCALL_OFFENSE].flags = 0;
  PCALL_itemspot(2, PCALL_DEFENSE);
  EXPECT_EQ(pcallpointerbuttons, 0u);
  PCALL_itemspot(2, PCALL_OFFENSE);
  EXPECT_EQ(pcallpointerbuttons, 0x80000000u);
  pcallselect[PCALL_OFFENSE].flags = PSF_CLOSED;
  PCALL_arrowspot(1, PCALL_DEFENSE);
  EXPECT_EQ(pcallpointerbuttons, PCB_DOWN);
  PCALL_spotenter();
  EXPECT_EQ(PTR_image(), 1);
  PCALL_spotleave();
  EXPECT_EQ(PTR_image(), 0);
}

TEST_F(PcallPointer, TimeoutItemsAreRefusedAsThePersonsButtonIs) {
  struct Case {
    const char* what;
    int item;
    std::uint8_t practice;
    std::uint32_t flags;
    int defenseleft, offenseleft;  // time-outs left after the click (3 each before)
  };
  const Case cases[] = {
      {"the defense calls one", 10, 0, 0, 2, 3},
      {"the offense calls one", 13, 0, 0, 3, 2},
      {"not in practice", 10, 1, 0, 3, 3},
      {"not while the play may not be interrupted", 13, 0, PF_NOINTERRUPT, 3, 3},
      {"not with the ball live", 10, 0, PF_LIVE, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SIM_resetplaystate();
    offenseteam = 0;
    defenseteam = 1;
    down = 1;
    clockseconds = 300;
    matchteams[0].timeouts = matchteams[1].timeouts = 3;
    FE_gamemode = c.practice ? FEMODE_PRACTICE : FEMODE_PLAIN;
    playflags = c.flags;
    PCALL_itemspot(c.item, c.item == 10 ? PCALL_DEFENSE : PCALL_OFFENSE);
    EXPECT_EQ(pcallpointerbuttons, 0u);
    EXPECT_EQ(matchteams[defenseteam].timeouts, c.defenseleft);
    EXPECT_EQ(matchteams[offenseteam].timeouts, c.offenseleft);
  }
}

TEST_F(PcallPointer, SlidersKeepToTheirRanges) {
  // Team 0's offense is a person's; the pointer serves it.
  coachcaptains[0] = 0x43;
  pcallpointerside = PCALL_OFFENSE;
  PlaySelect& o = pcallselect[PCALL_OFFENSE];
  o.toplist = 1;
  PCALL_makesliders();
  EXPECT_TRUE(PCALL_sliderenabled(1));
  EXPECT_TRUE(PCALL_sliderenabled(3));
  EXPECT_FALSE(PCALL_sliderenabled(0));
  EXPECT_FALSE(PCALL_sliderenabled(2));
  EXPECT_EQ(pcalllistslider[PCALL_OFFENSE].max, 2);  // three counted groups
  EXPECT_EQ(pcallpageslider[PCALL_OFFENSE].max, 10);
  // In formation mode the group slider moves the group cursor.
  o.flags = PSF_FORMATION;
  PCALL_setslider(1, 99);
  EXPECT_EQ(pcalllistslider[PCALL_OFFENSE].value, 2);
  EXPECT_EQ(o.formcursor, 2);
  EXPECT_EQ(o.setlist, 8);
  EXPECT_EQ(o.playlist, 10);  // list 8's first set leads to list 10
  // In set mode it moves the set cursor, its range the set list.
  o.flags = PSF_SET;
  PCALL_setslider(1, 7);
  EXPECT_EQ(pcalllistslider[PCALL_OFFENSE].max, 1);
  EXPECT_EQ(o.setcursor, 1);
  EXPECT_EQ(o.playlist, 9);
  // The page slider: range (plays - 1) / 3, page start 3 x value.
  PCALL_setslider(3, 10);
  EXPECT_EQ(pcallpageslider[PCALL_OFFENSE].max, 2);  // seven plays
  EXPECT_EQ(o.pagestart, 6);
  EXPECT_NE(o.flags & PSF_THUMBS, 0);
  // In practice the defense's group slider waits for the offense.
  FE_gamemode = FEMODE_PRACTICE;
  o.flags = 0;
  PCALL_setslider(0, 1);
  EXPECT_EQ(pcalllistslider[PCALL_DEFENSE].value, 0);
}

TEST_F(PcallPointer, AClickCountsForOneFrameOfThePointerSide) {
  person(PCALL_OFFENSE);
  pcallstate = 1;
  runto(3);
  ASSERT_EQ(pcallpointerside, PCALL_OFFENSE);
  PlaySelect& o = pcallselect[PCALL_OFFENSE];
  const std::uint16_t before = o.formcursor;
  PCALL_arrowspot(1, PCALL_OFFENSE);  // down
  PCALL_input();
  EXPECT_NE(o.formcursor, before);
  EXPECT_EQ(pcallpointerbuttons, 0u);
  const std::uint16_t after = o.formcursor;
  PCALL_input();
  EXPECT_EQ(o.formcursor, after);
}

}  // namespace
