#include "leaguescreens/frufa.h"

#include <gtest/gtest.h>

#include "league/franchisepool.h"
#include "leaguescreens/fruirules.h"

namespace {

TEST(FruiFa, ADayLastsNineHundredUnitsOfTheGameClock) {
  FruiFaClock c;
  FRUI_faenter(c, 1000);  // not started: the period begins
  EXPECT_EQ(c.left, FRAN_PERIOD);
  EXPECT_EQ(FRUI_fadaysleft(c.left), 75);
  EXPECT_EQ(FRUI_fatick(c, 1899, false), FRUI_FAWAIT);
  EXPECT_EQ(c.daylen, 1);
  EXPECT_EQ(FRUI_fatick(c, 1900, false), FRUI_FARUNDAY);
  c.left -= FRAN_DAYUNITS;
  FRUI_fanextday(c, 1900);
  EXPECT_EQ(FRUI_fadaysleft(c.left), 74);
  // Left for VIEW ROSTER with 300 units of the day to go: the day goes on
  // where it stopped, whatever the clock reads on coming back.
  EXPECT_EQ(FRUI_fatick(c, 2500, false), FRUI_FAWAIT);
  EXPECT_EQ(c.daylen, 300);
  FRUI_faenter(c, 90000);
  EXPECT_EQ(c.left, FRAN_PERIOD - FRAN_DAYUNITS);
  EXPECT_EQ(FRUI_fatick(c, 90299, false), FRUI_FAWAIT);
  EXPECT_EQ(FRUI_fatick(c, 90300, false), FRUI_FARUNDAY);
  // Fast-forward runs a day at every tick; ADVANCE 1 DAY ends the day now.
  FRUI_fanextday(c, 90300);
  EXPECT_EQ(FRUI_fatick(c, 90301, true), FRUI_FARUNDAY);
  FRUI_faendday(c, 90302);
  EXPECT_EQ(FRUI_fatick(c, 90302, false), FRUI_FARUNDAY);
  // A clock that wraps still ends the day.
  FRUI_fanextday(c, 0xFFFFFF00u);
  EXPECT_EQ(FRUI_fatick(c, 0xFFFFFFF0u, false), FRUI_FAWAIT);
  EXPECT_EQ(FRUI_fatick(c, 0x300u, false), FRUI_FARUNDAY);
  // The period over.
  c.left = 0;
  EXPECT_EQ(FRUI_fatick(c, 0x300u, true), FRUI_FAOVER);
  EXPECT_EQ(FRUI_fadaysleft(-900), 0);
}

TEST(FruiFa, OffersWithinTheRoomAndWhatAContractHolds) {
  struct Case {
    int cap, committed, min;
    int high;
  };
  const Case cases[] = {
      {1550, 1000, 9, 550},   // the room
      {5000, 1000, 9, 870},   // more room than a contract's salary holds
      {1550, 1545, 9, 0},     // no room for a minimum salary
      {1550, 1600, 9, 0},     // over the cap
  };
  for (const Case& c : cases) EXPECT_EQ(FRUI_fahigh(c.cap, c.committed, c.min), c.high) << c.cap << " " << c.committed;
  // A day that shrinks the room lowers a standing offer to it.
  EXPECT_EQ(FRUI_fadayoffer(600, 550), 550);
  EXPECT_EQ(FRUI_fadayoffer(500, 550), 500);
  EXPECT_EQ(FRUI_fadayoffer(40, 0), 0);
  // 55 players, or no room for a minimum salary: no offer (kind 3).
  EXPECT_TRUE(FRUI_facanoffer(1550, 9, 1541, 54));
  EXPECT_FALSE(FRUI_facanoffer(1550, 9, 1542, 54));
  EXPECT_FALSE(FRUI_facanoffer(1550, 9, 100, 55));
}

TEST(FruiFa, TheMarkerBlinksUnlessTheTeamHoldsTheBestOffer) {
  // Shown for an offer of the team to a player not signed; steady when the
  // team holds the best offer, else shown while clock % 60 is above 30.
  for (std::uint32_t now : {0u, 30u, 31u, 59u, 60u, 91u}) {
    EXPECT_TRUE(FRUI_famarker(true, false, true, now)) << now;
    EXPECT_EQ(FRUI_famarker(true, false, false, now), now % 60 > 30) << now;
    EXPECT_FALSE(FRUI_famarker(false, false, true, now));
    EXPECT_FALSE(FRUI_famarker(true, true, true, now));
  }
}

TEST(FruiFa, TheOfferColumn) {
  EXPECT_EQ(FRUI_faoffertext(true, "BEARS", true, "$1.0M", 3), "BEARS");
  EXPECT_EQ(FRUI_faoffertext(false, "BEARS", true, "$1.0M", 3), "$1.0M/3 YRS");
  EXPECT_EQ(FRUI_faoffertext(false, "", false, "$0", 0), " ");
}

}  // namespace
