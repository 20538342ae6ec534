// The season hub's rules: week titles, the week menu's items, rank texts
// and ranks, the division flags, team selection and the custom season's
// team choices.
#include "leaguescreens/seasonui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Returns a std::string so the text is copied out before the local buffer goes away.
std::string seasuitesttitle(int week) {
  char title[SEASUI_TITLEBYTES];
  SEASUI_weektitle(week, title);
  return title;
}

TEST(SeasonUi, WeekTitles) {
  // Weeks 17 to 21 have names of their own. From 22 on the text goes back to the WEEK form, and
  // even 255 gets just two characters after it.
  const std::pair<int, const char*> titles[] = {
      {0, "WEEK ! "},  {1, "WEEK @ "},  {8, "WEEK ( "},  {9, "WEEK !)"},       {15, "WEEK !^"},
      {16, "WEEK !&"}, {17, "WILDCARD playoffs"}, {18, "DIVISION playoffs"}, {19, "CONF. playoffs"},
      {20, "TITLE bowl"}, {21, "STAR bowl"}, {22, "WEEK @#"}, {255, "WEEK ((" },
  };
  for (auto [week, text] : titles) EXPECT_EQ(seasuitesttitle(week), text) << week;
  // Six bytes hold five characters and the terminator, so the week number is cut off instead of
  // being written past the end.
  char small[6];
  SEASUI_weektitle(9, small);
  EXPECT_STREQ(small, "WEEK ");
}

TEST(SeasonUi, WeekMenuItemsHideAndTheRememberedOneMovesOn) {
  EXPECT_STREQ(SEASUI_itemnames[SMI_TEAMSELECT], "TEAM SELECT");
  EXPECT_STREQ(SEASUI_itemnames[SMI_FRONTOFFICE], "FRONT OFFICE");
  EXPECT_FALSE(SEASUI_itemshown(SMI_AWARDS, 0, 0));
  EXPECT_TRUE(SEASUI_itemshown(SMI_AWARDS, 1, 0));
  EXPECT_FALSE(SEASUI_itemshown(SMI_FRONTOFFICE, 3, 1));
  EXPECT_TRUE(SEASUI_itemshown(SMI_FRONTOFFICE, 3, 0));
  struct Case {
    int remembered, week, custom, open;
  };
  // Awards is hidden in week 0, so a menu that remembered it opens on the next item, Injuries. A
  // hidden Front Office in a custom season lands on Team Select, as do remembered values outside
  // the item range.
  const Case cases[] = {
      {SMI_AWARDS, 0, 0, SMI_INJURIES}, {SMI_AWARDS, 4, 0, SMI_AWARDS},     {SMI_FRONTOFFICE, 2, 1, SMI_TEAMSELECT},
      {SMI_SCHEDULE, 0, 1, SMI_SCHEDULE}, {-3, 0, 0, SMI_TEAMSELECT},       {SMI_COUNT, 0, 0, SMI_TEAMSELECT},
  };
  for (const Case& c : cases) EXPECT_EQ(SEASUI_openitem(c.remembered, c.week, c.custom), c.open) << c.remembered;
}

TEST(SeasonUi, RankTextsAndRanks) {
  // 11, 12 and 13 take TH although they end in 1, 2 and 3, while 21, 22 and 23 follow their last
  // digit again.
  const std::pair<int, const char*> texts[] = {{1, "1ST"},   {2, "2ND"},   {3, "3RD"},   {4, "4TH"},   {10, "10TH"},
                                               {11, "11TH"}, {12, "12TH"}, {13, "13TH"}, {20, "20TH"}, {21, "21ST"},
                                               {22, "22ND"}, {23, "23RD"}, {30, "30TH"}};
  for (auto [rank, text] : texts) {
    char buf[8];
    SEASUI_ranktext(rank, buf);
    EXPECT_STREQ(buf, text);
  }
  StatList* l = STLIST_alloc(30);
  // The rank is the 1-based place in the items: team 2 sits at index 1 and ranks 2. Team 4 is not
  // listed and gets 0, except in week 0.
  l->count = 3;
  l->items[0] = 7;
  l->items[1] = 2;
  l->items[2] = 19;
  EXPECT_EQ(SEASUI_rank(l, 2, 5), 2);
  EXPECT_EQ(SEASUI_rank(l, 19, 5), 3);
  EXPECT_EQ(SEASUI_rank(l, 4, 5), 0);
  for (int team : {2, 4, 19}) EXPECT_EQ(SEASUI_rank(l, team, 0), 1) << "everybody first in week 0";
  STLIST_free(l);
  EXPECT_EQ(SEASUI_rankcategories[0].column.stat, 10);
  EXPECT_EQ(SEASUI_rankcategories[3].column.kind, STK_AVERAGE);
  EXPECT_EQ(SEASUI_rankcategories[3].column.base, 29);
  EXPECT_STREQ(SEASUI_rankcategories[21].name, "TWO POINTS MADE");
}

TEST(SeasonUi, DivisionFlagsAndTeamSteps) {
  EXPECT_EQ(SEASUI_divisionflags(0, 0), STLF_CONF0DIV0);
  EXPECT_EQ(SEASUI_divisionflags(0, 2), STLF_CONF0DIV2);
  EXPECT_EQ(SEASUI_divisionflags(1, 1), STLF_CONF1DIV1);
  // A conference or division out of range gives no flag at all, not a neighbouring division's bit.
  EXPECT_EQ(SEASUI_divisionflags(2, 1), 0u);
  EXPECT_EQ(SEASUI_divisionflags(1, 3), 0u);
  EXPECT_EQ(SEASUI_stepteam(0, -1), 29);
  EXPECT_EQ(SEASUI_stepteam(29, 1), 0);
  EXPECT_EQ(SEASUI_stepteam(12, 1), 13);
  EXPECT_EQ(SEASUI_stepteam(35, 0), 5) << "a remembered team is kept modulo 30";
}

TEST(SeasonUi, TeamSelectionKeepsToItsLimit) {
  std::array<std::uint8_t, 30> flags{};
  const int franchise = SEASUI_selectlimit(true, false);
  EXPECT_EQ(franchise, 1);
  EXPECT_EQ(SEASUI_selectlimit(false, true), 1);
  EXPECT_EQ(SEASUI_selectlimit(false, false), 30);
  EXPECT_EQ(SEASUI_firstflagged(flags), -1) << "START without a flag does nothing";
  EXPECT_TRUE(SEASUI_toggleteam(flags, 4, franchise));
  // Team 4 has used up the limit of one, so team 9 is refused and its flag stays 0. Clearing a
  // flag is still allowed at the limit.
  EXPECT_FALSE(SEASUI_toggleteam(flags, 9, franchise));
  EXPECT_EQ(flags[9], 0);
  EXPECT_EQ(SEASUI_firstflagged(flags), 4);
  EXPECT_TRUE(SEASUI_toggleteam(flags, 4, franchise));
  EXPECT_EQ(flags[4], 0);
  // The flags are all clear again here, so each call adds a team and the last one reaches exactly
  // 30.
  for (int i = 0; i < 30; i++) EXPECT_TRUE(SEASUI_toggleteam(flags, i, 30));
  EXPECT_EQ(SEASUI_firstflagged(flags), 0);
  EXPECT_FALSE(SEASUI_toggleteam(flags, 30, 30));
  EXPECT_FALSE(SEASUI_toggleteam(flags, -1, 30));
}

TEST(SeasonUi, CustomSeasonNeverOffersAPlacedTeam) {
  std::array<std::uint8_t, 30> order{};
  for (int i = 0; i < 30; i++) order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  order[4] = 40;  // team 4 swapped out for team 40
  std::vector<int> choices = SEASUI_customchoices(order, 4, nullptr);
  ASSERT_FALSE(choices.empty());
  EXPECT_EQ(choices[0], 40);
  EXPECT_EQ(choices[1], 4);
  EXPECT_EQ(choices.size(), 1u + 1u + (93u - 30u + 1u) - 1u) << "4, then 30-93 without 40";
  // Starts at 1 because entry 0 is the team that already holds the position, here 40, and so is
  // found in the order.
  for (std::size_t i = 1; i < choices.size(); i++) {
    EXPECT_EQ(std::count(order.begin(), order.end(), choices[i]), 0) << choices[i];
    EXPECT_LE(choices[i], SEASUI_LASTOPENTEAM);
  }
  // The callback decides on the teams above the open range; an allowed one such as 100 comes after
  // the others.
  choices = SEASUI_customchoices(order, 0, [](int id) { return id == 100 ? 1 : 0; });
  EXPECT_EQ(choices.back(), 100);
  // Position 30 is one past the order, which gives an empty list.
  EXPECT_TRUE(SEASUI_customchoices(order, 30, nullptr).empty());
  EXPECT_STREQ(SEASUI_divisionnames[SEASUI_customdivision(1, 1)], "ATC CENTRAL");
  EXPECT_STREQ(SEASUI_divisionnames[SEASUI_customdivision(0, 2)], "NTC WEST");
  // The result is used as an index into the division names, so -1 has to be ruled out before such
  // a lookup.
  EXPECT_EQ(SEASUI_customdivision(2, 0), -1);
}

}  // namespace
