// The scouting report's rules: unit ratings by playbook, group sums, the
// row tables and their value texts.
#include "leaguescreens/scout.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <tuple>

#include "league/records.h"

namespace {

// A depth chart of starters whose percents name their place: side x 1000 +
// row x 100 + position, + order; a missing starter (the given one) gives 0.
struct ScoutTestChart {
  // Checks how the scouting report computes its figures and turns them into text, without a
  // screen. Unit ratings are drawn from a made-up depth chart whose percents can be worked out by
  // hand, group sums from small arrays of positions and ids, and value texts from a lookup
  // function. Expected values repeat the integer arithmetic, so a change in weights, divisors or
  // rounding shows up as a failure.
  std::tuple<int, int, int, int> missing{-1, -1, -1, -1};
  int operator()(int side, int row, int position, int order) const {
    if (std::make_tuple(side, row, position, order) == missing) return 0;
    // Only position and order change the percent; side and row matter just for finding the missing
    // starter. The second tackle, for example, has 40 + POS_DT + 1.
    return 40 + position + order;
  }
};

TEST(ScoutRules, UnitRatingsByPlaybook) {
  const ScoutTestChart chart;
  const auto flat = SCOUT_unitratings(chart, 0, 66);
  EXPECT_EQ(flat[0], 40 + POS_QB);
  EXPECT_EQ(flat[1], (3 * (40 + POS_HB) + 40 + POS_FB) / 4);
  // Three receivers of orders 0, 1 and 2 add the extra 3, and one tight end makes the fourth
  // share.
  EXPECT_EQ(flat[2], ((40 + POS_WR) * 3 + 3 + 40 + POS_TE) / 4);
  EXPECT_EQ(flat[3], (5 * 40 + POS_C + POS_LG + POS_LT + POS_RG + POS_RT) / 5);
  EXPECT_EQ(flat[4], (4 * 40 + POS_RE + POS_LE + 2 * POS_DT + 1) / 4);   // playbook 0: two tackles
  EXPECT_EQ(flat[5], (3 * 40 + POS_LOLB + POS_LILB + POS_ROLB) / 3);
  EXPECT_EQ(flat[6], (4 * 40 + POS_RCB + POS_LCB + POS_SS + POS_FS) / 4);
  // The last unit is not computed from the chart: the third argument comes back as it was passed.
  EXPECT_EQ(flat[7], 66);
  const auto other = SCOUT_unitratings(chart, 2, 66);
  // Playbook 2 trades a tackle for a fourth linebacker, so the divisors change from 4 and 3 to 3
  // and 4.
  EXPECT_EQ(other[4], (3 * 40 + POS_RE + POS_LE + POS_DT) / 3);          // one tackle
  EXPECT_EQ(other[5], (4 * 40 + POS_LOLB + POS_LILB + POS_ROLB + POS_RILB) / 4);
  EXPECT_EQ(other[0], flat[0]);
}

TEST(ScoutRules, MissingStarterCountsZero) {
  ScoutTestChart chart;
  chart.missing = {0, 0, POS_QB, 0};
  EXPECT_EQ(SCOUT_unitratings(chart, 0, 0)[0], 0);
  chart.missing = {1, 0, POS_DT, 1};
  // The absent second tackle adds 0 but is still counted: three percents are divided by 4, which
  // lowers the unit.
  EXPECT_EQ(SCOUT_unitratings(chart, 0, 0)[4], (3 * 40 + POS_RE + POS_LE + POS_DT) / 4);
}

TEST(ScoutRules, GroupSumsSkipReturners) {
  std::array<std::uint8_t, ROSTER_SLOTS> positions;
  positions.fill(POS_K);
  std::array<std::uint16_t, ROSTER_SLOTS> ids;
  ids.fill(PID_EMPTY);
  const std::array<std::pair<std::uint8_t, std::uint16_t>, 7> squad{{
      {POS_QB, 1}, {POS_HB, 2}, {POS_FB, 3}, {POS_WR | POSBIT_KICKRETURN, 4}, {POS_TE, 5}, {POS_LE, 6}, {POS_SS, 7},
  }};
  for (std::size_t i = 0; i < squad.size(); i++) std::tie(positions[i], ids[i]) = squad[i];
  positions[10] = POS_QB;  // an empty slot with a position byte is not summed
  // The result tells which player and which statistic were read: id 5 with statistic 1 gives 51.
  // Had the marked receiver, id 4, been included, the sum would be 92.
  const auto stat = [](std::uint16_t id, int statistic) { return id * 10 + statistic; };
  EXPECT_EQ(SCOUT_groupsum(positions, ids, 0, 3, stat), 13);
  EXPECT_EQ(SCOUT_groupsum(positions, ids, 1, 0, stat), 20 + 30);
  EXPECT_EQ(SCOUT_groupsum(positions, ids, 2, 1, stat), 51);  // the marked receiver is left out
  EXPECT_EQ(SCOUT_groupsum(positions, ids, 3, 0, stat), 60 + 70);
  EXPECT_EQ(SCOUT_groupsum(positions, ids, 4, 0, stat), 0);
}

TEST(ScoutRules, ValueKinds) {
  std::map<int, int> stats{{1, 250}, {2, 7}, {3, 3}, {4, 2}, {5, 61}, {6, 1}, {7, 0}, {11, 1805}, {12, 19}};
  const ScoutStat stat = [&](int s) { return stats.count(s) ? stats[s] : 0; };
  // A ratio with the percent operator is scaled by 100 and cut, not rounded: 2 / 3 gives 66.6.
  // Otherwise it is the plain quotient, 250 / 7 = 35.7. A zero divisor gives N / A. Times are in
  // seconds, so 1805 is 30 minutes and 5 seconds.
  const std::pair<ScoutRow, const char*> cases[] = {
      {{"", SCK_VALUE, 12, 0, 0}, "19"},
      {{"", SCK_PAIR, 2, 1, SCO_MINUS}, "7 - 250"},
      {{"", SCK_PAIR, 4, 3, SCO_SLASH}, "2 / 3"},
      {{"", SCK_RATIO, 4, 3, SCO_PERCENT}, "66.6%"},
      {{"", SCK_RATIO, 1, 2, SCO_SLASH}, "35.7"},
      {{"", SCK_RATIO, 6, 7, SCO_SLASH}, "N / A"},
      {{"", SCK_TIME, 11, 0, 0}, "30:05"},
      {{"", SCK_TIME, 7, 0, 0}, "0:00"},
  };
  for (const auto& [row, text] : cases) EXPECT_EQ(SCOUT_valuetext(row, stat), text) << text;
  EXPECT_STREQ(SCOUT_operator(0), " + ");
  EXPECT_STREQ(SCOUT_operator(3), " % ");
  EXPECT_STREQ(SCOUT_operator(4), "");
}

TEST(ScoutRules, QuarterbacksWithoutAttempts) {
  const ScoutStat none = [](int) { return 0; };
  const auto rows = SCOUT_grouprows(0);
  ASSERT_EQ(rows.size(), 8u);
  // With all statistics at zero, pairs and plain values still print their zeros, while ratios turn
  // to N / A instead of dividing by zero. The rating in the last row has its own zero form.
  const std::array<const char*, 8> texts{"0", "0 / 0", "N / A", "N / A", "0", "0", "N / A", "0.0"};
  for (std::size_t i = 0; i < rows.size(); i++) EXPECT_EQ(SCOUT_valuetext(rows[i], none), texts[i]) << rows[i].label;
}

TEST(ScoutRules, RowCounts) {
  // The second number is a matchup choice in the team view but a group in the position view.
  const std::array<std::array<int, 3>, 6> counts{{
      {SCV_TEAM, SCM_RATINGS, 8}, {SCV_TEAM, SCM_STATS, 11}, {SCV_POSITION, 0, 8},
      {SCV_POSITION, 1, 7},       {SCV_POSITION, 2, 7},      {SCV_POSITION, 3, 8},
  }};
  for (const auto& c : counts) EXPECT_EQ(SCOUT_rowcount(c[0], c[1]), c[2]) << c[0] << " " << c[1];
  EXPECT_TRUE(SCOUT_fits(8));
  EXPECT_FALSE(SCOUT_fits(11));
  EXPECT_STREQ(SCOUT_teamrows[8].label, "TIME OF POSS");
  EXPECT_STREQ(SCOUT_grouprows(3)[5].label, "RECOVERED FUMB");
}

}  // namespace
