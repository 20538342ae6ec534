/*
 * Checks the rules behind contract talks: who is being negotiated with, what he earns, which
 * offers are allowed and which expiring players are kept. The subject of the talks is held behind
 * the calls, so the fixture resets it after each test, while the re-sign checks work on a list the
 * test owns.
 */
#include "leaguescreens/frucontract.h"

#include <gtest/gtest.h>

#include "leaguescreens/fruirules.h"

namespace {

class FruiContract : public ::testing::Test {
 protected:
  // Keeps a subject set in one test from being seen by the next.
  void TearDown() override { FRUI_resetcontractscreens(); }
};

TEST_F(FruiContract, SubjectIsStoredAndCleared) {
  PlayerRecord p{};
  p.jersey = 12;
  FRUI_setnegotiation(FRUI_NEGDRAFT, p, 1700, 3);
  EXPECT_EQ(FRUI_negotiation().mode, FRUI_NEGDRAFT);
  EXPECT_EQ(FRUI_negotiation().record.jersey, 12);
  EXPECT_EQ(FRUI_negotiation().number, 1700);
  EXPECT_EQ(FRUI_negotiation().pick, 3);
  FRUI_setnegotiation(9, p, 1, 0);  // no such mode
  EXPECT_EQ(FRUI_negotiation().mode, FRUI_NEGNONE);
  FRUI_clearnegotiation();
  EXPECT_EQ(FRUI_negotiation().mode, FRUI_NEGNONE);
  EXPECT_EQ(FRUI_negotiation().number, -1);
}

TEST_F(FruiContract, CurrentSalaryByMode) {
  // The salary sits from bit 6 up to bit 15, so neither the 3 above it nor the 20 below it may
  // leak into the 417.
  const std::uint32_t contract = (3u << 16) | (417u << 6) | 20u;
  EXPECT_EQ(FRUI_currentsalary(FRUI_NEGRESIGN, contract, 0), 417);
  // Here the third argument counts instead: 3529 / 64 drops the remainder 9 and gives 55.
  EXPECT_EQ(FRUI_currentsalary(FRUI_NEGFREEAGENT, contract, 64 * 55 + 9), 55);
  EXPECT_EQ(FRUI_currentsalary(FRUI_NEGDRAFT, contract, 640), 0);
  EXPECT_EQ(FRUI_currentsalary(FRUI_NEGNONE, contract, 640), 0);
}

TEST_F(FruiContract, OfferBoundsAndStepping) {
  EXPECT_EQ(FRUI_offerlow(FRUI_NEGDRAFT, 9, 4), 4);
  EXPECT_EQ(FRUI_offerlow(FRUI_NEGRESIGN, 9, 4), 9);
  EXPECT_EQ(FRUI_offerlow(FRUI_NEGFREEAGENT, 9, 4), 9);
  // No room: the offer is 0 and stays 0.
  EXPECT_EQ(FRUI_stepoffer(0, 1, 9, 0), 0);
  EXPECT_EQ(FRUI_stepoffer(0, -1, 9, 0), 0);
  // Wrapping: below the low bound to the highest offer, above it to the low.
  EXPECT_EQ(FRUI_stepoffer(9, -1, 9, 200), 200);
  EXPECT_EQ(FRUI_stepoffer(200, 1, 9, 200), 9);
  EXPECT_EQ(FRUI_stepoffer(50, 1, 9, 200), 51);
  // The highest offer is clamped at 870 steps.
  const int high = FRUI_maxoffer(5000, 100, 9);
  EXPECT_EQ(high, FRUI_MAXOFFER);
  EXPECT_EQ(FRUI_stepoffer(high, 1, 9, high), 9);
  // Room of 1550 - 1545 = 5 is under the low bound of 9, so no offer fits; negative room gives 0
  // too.
  EXPECT_EQ(FRUI_maxoffer(1550, 1545, 9), 0);
  EXPECT_EQ(FRUI_maxoffer(1550, 1600, 9), 0);
}

TEST_F(FruiContract, NoRoomBelowTheRookieSalaryNegativeIncluded) {
  // Room equal to the salary is still enough: 1550 - 1546 = 4 passes, 3 does not.
  EXPECT_FALSE(FRUI_noroom(1550, 1546, 4));
  EXPECT_TRUE(FRUI_noroom(1550, 1547, 4));
  EXPECT_TRUE(FRUI_noroom(1550, 1700, 4));
}

TEST_F(FruiContract, YearsLabels) {
  EXPECT_STREQ(FRUI_yearslabel(1), "1 YEAR");
  EXPECT_STREQ(FRUI_yearslabel(2), "2 YEARS");
  EXPECT_STREQ(FRUI_yearslabel(7), "7 YEARS");
  EXPECT_STREQ(FRUI_yearslabel(0), "");
  EXPECT_STREQ(FRUI_yearslabel(8), "");
}

TEST_F(FruiContract, OfferOutcome) {
  // A nonzero first argument refuses whatever the second says; the second matters only once the
  // first is 0.
  EXPECT_EQ(FRUI_offeroutcome(1, 1), FRUI_OFFERREFUSED);
  EXPECT_EQ(FRUI_offeroutcome(3, 0), FRUI_OFFERREFUSED);
  EXPECT_EQ(FRUI_offeroutcome(0, 1), FRUI_OFFERSIGNED);
  EXPECT_EQ(FRUI_offeroutcome(0, 0), FRUI_OFFERFULL);
}

TEST_F(FruiContract, ResignRecordMarksTheUnsignedForRelease) {
  ResignList list;
  list.expiring[3] = list.expiring[10] = list.expiring[40] = true;
  list.expiringcount = 3;
  // Each expiring player starts out marked for release, so signing one moves him between the two
  // counts.
  FRUI_takeresign(list);
  EXPECT_EQ(FRUI_unsignedcount(list), 3);
  EXPECT_TRUE(list.release[10]);
  EXPECT_EQ(list.releasecount, 3);
  FRUI_setresigned(list, 10, true);
  EXPECT_TRUE(list.resign[10]);
  EXPECT_FALSE(list.release[10]);
  EXPECT_EQ(list.resigncount, 1);
  EXPECT_EQ(list.releasecount, 2);
  EXPECT_EQ(FRUI_unsignedcount(list), 2);
  // A slot not listed, or outside the roster, changes nothing.
  FRUI_setresigned(list, 5, true);
  FRUI_setresigned(list, -1, true);
  FRUI_setresigned(list, ROSTER_SLOTS, true);
  EXPECT_FALSE(list.resign[5]);
  EXPECT_EQ(list.resigncount, 1);
  FRUI_setresigned(list, 10, false);
  EXPECT_TRUE(list.release[10]);
  EXPECT_EQ(FRUI_unsignedcount(list), 3);
  FRUI_setresigned(list, 3, true);
  FRUI_setresigned(list, 10, true);
  FRUI_setresigned(list, 40, true);
  EXPECT_EQ(FRUI_unsignedcount(list), 0);
  EXPECT_EQ(list.releasecount, 0);
}

}  // namespace
