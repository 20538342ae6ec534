// The custom team reorder model: carrying a player down and undoing it,
// the position filter's exchange, START keeping the order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leaguescreens/reorder.h"
#include "leaguescreens/rplay.h"

namespace {

// A team of players named "1" ... with the given position codes.
CustomTeam reordertestteam(const std::vector<int>& positions) {
  CustomTeam t;
  CTEAM_defaultteam(t);
  for (std::size_t i = 0; i < positions.size(); i++) {
    PlayerRecord p{};
    REC_settext(p.name, std::to_string(i + 1));
    p.position = static_cast<std::uint8_t>(positions[i]);
    RPLAY_addplayer(t, p);
  }
  return t;
}

std::string reordertestorder(const CustomTeam& t) {
  std::string s;
  for (int i = 0; i < RPLAY_freeslot(t); i++) s += REC_text(t.players[static_cast<std::size_t>(i)].name);
  return s;
}

TEST(Reorder, TheFirstOfFiveCarriedDownThreeRowsAndBack) {
  CustomTeam t = reordertestteam({0, 1, 2, 3, 4});
  const auto ids = t.team.roster;
  ReorderState s;
  REORDER_begin(s, &t, 0);
  EXPECT_EQ(s.rows, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(s.current, -1);
  REORDER_cursor(s, 0);
  REORDER_enter(s, 0);
  ASSERT_TRUE(s.holding);
  for (int row : {1, 2, 3}) REORDER_cursor(s, row);
  EXPECT_EQ(reordertestorder(t), "23415");
  EXPECT_EQ(t.team.roster, ids) << "only the records move";
  EXPECT_EQ(REORDER_back(s), 0);
  EXPECT_FALSE(s.holding);
  EXPECT_EQ(reordertestorder(t), "12345");
  EXPECT_EQ(REORDER_back(s), -1) << "without a hold BACK leaves";

  // Carried up in one jump and back.
  REORDER_cursor(s, 4);
  REORDER_enter(s, 4);
  REORDER_cursor(s, 1);
  EXPECT_EQ(reordertestorder(t), "15234");
  EXPECT_EQ(REORDER_back(s), 4);
  EXPECT_EQ(reordertestorder(t), "12345");
}

TEST(Reorder, TheWideReceiverFilterExchangesTwoReceiversOnly) {
  CustomTeam t = reordertestteam({POS_WR, POS_QB, POS_HB, POS_WR, POS_TE, POS_WR});
  ReorderState s;
  REORDER_begin(s, &t, POS_WR + 1);
  EXPECT_EQ(s.rows, (std::vector<int>{0, 3, 5}));
  REORDER_cursor(s, 0);
  REORDER_enter(s, 0);
  REORDER_cursor(s, 1);
  EXPECT_EQ(reordertestorder(t), "423156");
  EXPECT_EQ(REORDER_back(s), 0);
  EXPECT_EQ(reordertestorder(t), "123456");
  // Each further row is one more exchange with the next listed receiver.
  REORDER_enter(s, 0);
  REORDER_cursor(s, 1);
  REORDER_cursor(s, 2);
  EXPECT_EQ(reordertestorder(t), "423651");
}

TEST(Reorder, StartKeepsTheNewOrderAndASecondStartLeaves) {
  CustomTeam t = reordertestteam({0, 1, 2});
  ReorderState s;
  REORDER_begin(s, &t, 0);
  REORDER_cursor(s, 0);
  REORDER_enter(s, 0);
  REORDER_cursor(s, 2);
  EXPECT_TRUE(REORDER_start(s));
  EXPECT_EQ(reordertestorder(t), "231");
  EXPECT_FALSE(REORDER_start(s));
  // Moving the cursor without a hold moves nobody.
  REORDER_cursor(s, 0);
  EXPECT_EQ(reordertestorder(t), "231");
  // A filter change while holding is ignored; an empty team lists nothing.
  REORDER_enter(s, 0);
  REORDER_setfilter(s, 3);
  EXPECT_EQ(s.filter, 0);
  CustomTeam empty = reordertestteam({});
  REORDER_begin(s, &empty, 0);
  EXPECT_TRUE(s.rows.empty());
  REORDER_enter(s, 0);
  EXPECT_FALSE(s.holding);
}

}  // namespace
