// Jersey numbers by position and the free-number search, and the
// player-type codes.
#include "league/jersey.h"

#include <gtest/gtest.h>

namespace {

// The third column is the low end of the range a number falls in, and 0 means the position may not
// wear it, so one value answers both questions. A center has two ranges: 55 gives 50 and 79 gives
// 60. The counts add the ranges up, so receivers get 10-19 and 80-89, 20 numbers.
TEST(Jersey, RangesByPosition) {
  struct Row {
    int position, number, low;
  };
  const Row rows[] = {
      {POS_QB, 1, 1},    {POS_QB, 19, 1},   {POS_QB, 20, 0},   {POS_K, 7, 1},     {POS_P, 0, 0},
      {POS_HB, 20, 20},  {POS_SS, 49, 20},  {POS_FB, 50, 0},   {POS_WR, 80, 80},  {POS_TE, 15, 10},
      {POS_WR, 90, 0},   {POS_WR, 9, 0},    {POS_LT, 60, 60},  {POS_RG, 55, 0},   {POS_C, 55, 50},
      {POS_C, 79, 60},   {POS_DT, 95, 90},  {POS_LE, 61, 60},  {POS_RE, 50, 0},   {POS_LOLB, 52, 50},
      {POS_RILB, 99, 90}, {POS_ROLB, 60, 0}, {POS_KR, 20, 0},  {POS_PR, 85, 0},   {40, 10, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(ROSTER_jerseyallowed(r.position, r.number), r.low) << r.position << " " << r.number;
  EXPECT_EQ(ROSTER_jerseycount(POS_QB), 19);
  EXPECT_EQ(ROSTER_jerseycount(POS_WR), 20);
  EXPECT_EQ(ROSTER_jerseycount(POS_C), 30);
  EXPECT_EQ(ROSTER_jerseycount(POS_KR), 0);
}

// A step past one end of a position's numbers comes back in at the other, across the gap between
// ranges: a receiver goes from 89 to 10 and back. A returner has no range, which gives 0.
TEST(Jersey, StepWrapsPastTheEnds) {
  EXPECT_EQ(ROSTER_stepjersey(POS_WR, 89, 1), 10);
  EXPECT_EQ(ROSTER_stepjersey(POS_WR, 10, -1), 89);
  EXPECT_EQ(ROSTER_stepjersey(POS_QB, 19, 1), 1);
  EXPECT_EQ(ROSTER_stepjersey(POS_HB, 20, -1), 49);
  EXPECT_EQ(ROSTER_stepjersey(POS_HB, 20, 10), 30);
  EXPECT_EQ(ROSTER_stepjersey(POS_KR, 20, 1), 0);
}

TEST(Jersey, TheNextFreeNumberOfThePositionThenOfAnyRange) {
  PlayerId ids[55];
  PlayerRecord recs[55];
  for (PlayerId& id : ids) id = PID_EMPTY;
  // The id is set along with the jersey because PID_EMPTY marks a slot without a player.
  const auto wear = [&](int slot, int number) {
    ids[slot] = static_cast<PlayerId>(slot);
    recs[slot].jersey = static_cast<std::uint8_t>(number);
  };
  wear(0, 12);
  wear(1, 13);
  EXPECT_EQ(ROSTER_nextfreejersey(ids, recs, POS_QB, 12), 14);
  EXPECT_EQ(ROSTER_prevfreejersey(ids, recs, POS_QB, 12), 11);
  EXPECT_EQ(ROSTER_nextfreejersey(nullptr, nullptr, POS_QB, 19), 1);
  EXPECT_EQ(ROSTER_nextfreejersey(nullptr, nullptr, POS_QB, 255), 1);  // an unused slot's number
  // Every number a quarterback may wear is taken: the next number of any
  // range that nobody wears, current + 1 not being tried again.
  for (int n = 1; n <= 19; n++) wear(n + 1, n);
  // From 12 the search finds 13 to 19 and 1 to 11 worn, leaves the quarterback range and lands on
  // 20. Going down from 3 it passes below 1 and continues at 99.
  EXPECT_EQ(ROSTER_nextfreejersey(ids, recs, POS_QB, 12), 20);
  EXPECT_EQ(ROSTER_prevfreejersey(ids, recs, POS_QB, 3), 99);
  wear(30, 20);
  EXPECT_EQ(ROSTER_nextfreejersey(ids, recs, POS_QB, 12), 21);
  // A code that allows no number goes straight to any free one.
  EXPECT_EQ(ROSTER_nextfreejersey(ids, recs, POS_KR, 19), 21);
}

// Positions that share a base share their type codes: position codes 5 to 9 all start at 50, so 55
// fits a center but not a left end.
TEST(PlayerType, BasesCountsAndGroups) {
  const int bases[23] = {0, 10, 20, 30, 40, 50, 50, 50, 50, 50, 60, 60, 60, 70, 70, 70, 70, 80, 80, 80, 80, 90, 100};
  for (int p = 0; p < 23; p++) EXPECT_EQ(ROSTER_typebase(p), bases[p]) << p;
  EXPECT_EQ(ROSTER_typebase(23), -1);
  // The count is asked by base, not by position code, and the index is the distance from the base:
  // 62 is 2 past 60.
  EXPECT_EQ(ROSTER_typecount(0), 3);
  EXPECT_EQ(ROSTER_typecount(40), 1);
  EXPECT_EQ(ROSTER_typecount(60), 3);
  EXPECT_EQ(ROSTER_typecount(100), 1);
  EXPECT_EQ(ROSTER_codeindex(62), 2);
  EXPECT_EQ(ROSTER_codeindex(-1), -1);
  EXPECT_EQ(ROSTER_codematches(55, POS_C), 1);
  EXPECT_EQ(ROSTER_codematches(55, POS_LE), 0);
  EXPECT_EQ(ROSTER_codematches(101, POS_P), 1);
  // A negative code has no index, yet it still matches the position asked for.
  EXPECT_EQ(ROSTER_codematches(-3, POS_K), 1);
  EXPECT_EQ(ROSTER_codematches(85, POS_SS), 1);
}

}  // namespace
