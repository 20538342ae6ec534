/*
 * Checks the league news lines, the roster filter, the position breakdown and the labels and codes
 * behind the roster view options. The filter is shared state that stays set between calls, so the
 * fixture resets the news screens after each test. The breakdown runs in two stages: marked roster
 * slots become a negative adjustment for each position class, which is then added to the class
 * counts to give the rows shown.
 */
#include "leaguescreens/frunews.h"

#include <gtest/gtest.h>

#include "league/franchise.h"

namespace {

class FruiNews : public ::testing::Test {
 protected:
  void TearDown() override { FRUI_resetnewsscreens(); }
};

// A null pointer and an empty news block must both give one NONE line, for choices inside the list
// and outside it, such as -1.
TEST_F(FruiNews, NoNewsReadsNone) {
  const LeagueNews empty{};
  for (const LeagueNews* news : {static_cast<const LeagueNews*>(nullptr), &empty})
    for (const int choice : {0, 1, 30, 31, -1}) {
      const auto lines = FRUI_newslines(news, choice);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].text, "NONE");
      EXPECT_FALSE(lines[0].first);
    }
}

TEST_F(FruiNews, FilterIsSetAndCleared) {
  EXPECT_FALSE(FRUI_rosterfilter().has_value());
  RosterSet55 set{};
  set[4] = true;
  FRUI_setrosterfilter(set);
  ASSERT_TRUE(FRUI_rosterfilter().has_value());
  EXPECT_TRUE((*FRUI_rosterfilter())[4]);
  FRUI_clearrosterfilter();
  EXPECT_FALSE(FRUI_rosterfilter().has_value());
}

TEST_F(FruiNews, BreakdownSubtractsTheFilteredPlayersPerClass) {
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ids.fill(PID_EMPTY);
  std::array<PlayerRecord, ROSTER_SLOTS> records{};
  const int codes[] = {POS_QB, POS_QB, POS_WR, POS_LT, POS_C, POS_K, POS_QB};
  for (int s = 0; s < 7; s++) {
    ids[static_cast<std::size_t>(s)] = static_cast<PlayerId>(s + 1);
    records[static_cast<std::size_t>(s)].position = static_cast<std::uint8_t>(codes[s]);
  }
  RosterSet55 set{};
  set[0] = set[3] = set[4] = set[5] = true;
  set[20] = true;  // past the first empty id: not counted
  // Slots 0, 3, 4 and 5 are marked: a quarterback, two linemen and a kicker, giving -1, -2 and -1.
  // The receiver in slot 2 is unmarked, so his class stays at 0.
  const auto adjust = FRUI_breakdownadjust(set, ids.data(), records.data());
  EXPECT_EQ(adjust[static_cast<std::size_t>(FRAN_posclass(POS_QB))], -1);
  EXPECT_EQ(adjust[static_cast<std::size_t>(FRAN_posclass(POS_LT))], -2);  // LT and C: the offensive line
  EXPECT_EQ(adjust[static_cast<std::size_t>(FRAN_posclass(POS_K))], -1);
  EXPECT_EQ(adjust[static_cast<std::size_t>(FRAN_posclass(POS_WR))], 0);
  std::array<int, FRAN_CLASSES> counts{};
  counts.fill(3);
  const auto rows = FRUI_breakdownrows(counts, &adjust);
  const int minimums[FRAN_CLASSES] = {2, 2, 1, 4, 2, 7, 5, 5, 5, 1, 1};
  for (int c = 0; c < FRAN_CLASSES; c++) {
    EXPECT_EQ(rows[static_cast<std::size_t>(c)].count, 3 + adjust[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(rows[static_cast<std::size_t>(c)].minimum, minimums[c]) << c;
    EXPECT_STRNE(rows[static_cast<std::size_t>(c)].label, "") << c;
  }
  EXPECT_EQ(FRUI_breakdownrows(counts, nullptr)[0].count, 3);
}

TEST_F(FruiNews, ViewOptions) {
  EXPECT_STREQ(FRUI_viewpositionlabel(0), "ALL");
  EXPECT_STREQ(FRUI_viewpositionlabel(1), "QB");
  EXPECT_STREQ(FRUI_viewpositionlabel(23), "P");
  EXPECT_STREQ(FRUI_viewpositionlabel(24), "");
  EXPECT_EQ(FRUI_viewpositioncode(0), 255);
  EXPECT_EQ(FRUI_viewpositioncode(1), POS_QB);
  EXPECT_EQ(FRUI_viewpositioncode(23), POS_P);
  // Sort choices 1 to 17 map to the code one higher. Choice 0 and anything past the end both give
  // 255.
  EXPECT_EQ(FRUI_viewsortcode(0), 255);
  EXPECT_EQ(FRUI_viewsortcode(1), 2);   // STR
  EXPECT_EQ(FRUI_viewsortcode(17), 18); // INJ
  EXPECT_EQ(FRUI_viewsortcode(18), 255);
}

}  // namespace
