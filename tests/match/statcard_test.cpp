// Stat cards: the templates' strings, the item formats (percent with no
// attempts, averages below one) and the season card's fallback.
#include "match/statcard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/debug.h"
#include "league/matchteam.h"
#include "league/statstore.h"

namespace {

using Lines = std::vector<std::string>;

class StatCard : public ::testing::Test {
 protected:
  void SetUp() override {
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    matchteams[0] = MatchTeam{};
    matchteams[0].ids[7] = 1234;
    PlayerRecord& r = matchteams[0].records[7];
    std::strncpy(r.name.data(), "BRANDT", r.name.size() - 1);
    r.jersey = 12;
    savedmode = statmode;
    statmode = 0;  // the match's own figures
  }
  void TearDown() override {
    statmode = savedmode;
    matchteams[0] = MatchTeam{};
    DEBUG_setsink(nullptr);
  }
  static void stat(int id, int v) { matchteams[0].stats[7][static_cast<std::size_t>(id)] = static_cast<std::int16_t>(v); }
  std::vector<std::string> diagnostics;
  std::uint16_t savedmode = 0;
};

TEST_F(StatCard, GameCardsFollowTheirTemplates) {
  stat(3, 20);
  stat(4, 13);
  stat(5, 180);
  stat(6, 2);
  stat(7, 1);
  stat(9, 10);
  stat(10, -4);
  stat(49, 12);
  struct Case {
    int templ;
    Lines want;
    int layout;
  };
  const Case cases[] = {
      {0, {"12", "BRANDT", "ATT", "20", "COMP", "13", "PCT", "65%", "TDS", "2", "PASSING"}, 160},
      {4, {"12", "BRANDT", "COMP", "13", "ATT", "20", "PCT", "65%", "YARDS", "180", "PASSING"}, 160},
      {7, {"12", "BRANDT", "COMP", "13", "ATT", "20", "TDS", "2", "INT", "1", "PASSING"}, 160},
      {49, {"12", "BRANDT", "ATT", "10", "YARDS", "-4", "AVG", "-0.4", "LONG", "12", "RUSHING"}, 160},
      {21, {"12", "BRANDT", "SACKS", "0", "HURRY", "0", "K DNS", "0", "DEFENSE"}, 168},
      {47, {"12", "BRANDT", "MADE", "0", "ATT", "0", "LONG", "0", "FIELD GOAL"}, 168},
      {31, {"12", "BRANDT", "MADE", "0", "ATT", "0", "BLOCKED", "0", "LONG", "0", "FIELD GOAL"}, 160},
      {53, {"12", "BRANDT", "ATT", "0", "YARDS", "0", "AVG", "0.0", "LONG", "0", "PUNT"}, 160},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FTXT_statcardlines(c.templ, 0, 7), c.want) << c.templ;
    ASSERT_NE(FTXT_gametemplate(c.templ), nullptr);
    EXPECT_EQ(FTXT_gametemplate(c.templ)->layout, c.layout) << c.templ;
  }
}

TEST_F(StatCard, ItemFormats) {
  struct Case {
    StatItem item;
    int a, b;
    const char* want;
  };
  const Case cases[] = {
      {{SI_VALUE, 0, 0, "X"}, 7, 0, "7"},
      {{SI_PERCENT, 0, 0, "X"}, 13, 20, "65%"},
      {{SI_PERCENT, 0, 0, "X"}, 5, 0, nullptr},  // as the store's percent says
      {{SI_AVERAGE, 0, 0, "X"}, -4, 10, "-0.4"},
      {{SI_AVERAGE, 0, 0, "X"}, -14, 10, "-1.4"},
      {{SI_AVERAGE, 0, 0, "X"}, 47, 10, "4.7"},
      {{SI_AVERAGE, 0, 0, "X"}, 3, 0, "0.0"},
  };
  for (const Case& c : cases) {
    const std::string want = c.want ? c.want : std::to_string(STAT_percent(c.a, c.b)) + "%";
    EXPECT_EQ(FTXT_itemvalue(c.item, c.a, c.b), want) << c.a << "/" << c.b;
  }
}

TEST_F(StatCard, TemplatesOutsideTheTableShowNothing) {
  for (int t : {-1, 54, 200}) {
    EXPECT_EQ(FTXT_gametemplate(t), nullptr);
    EXPECT_TRUE(FTXT_statcardlines(t, 0, 7).empty());
    EXPECT_TRUE(FTXT_seasoncardlines(t, 0, 7).empty());
  }
  EXPECT_FALSE(diagnostics.empty());
}

TEST_F(StatCard, SeasonCardsByTemplateAndTheirFallback) {
  struct Case {
    int templ, kind, layout;
    const char* first;
  };
  for (const Case& c : {Case{0, 0, 160, "QB RTG"}, Case{8, 0, 160, "QB RTG"}, Case{9, 1, 168, "AVG"},
                        Case{12, 1, 168, "AVG"}, Case{13, 2, 168, "RECEPT"}, Case{15, 2, 168, "RECEPT"},
                        Case{16, 3, 168, "TACKLE"}, Case{53, 3, 168, "TACKLE"}}) {
    EXPECT_EQ(FTXT_seasonkind(c.templ), c.kind) << c.templ;
    EXPECT_EQ(FTXT_seasontemplate(c.kind).layout, c.layout);
    EXPECT_STREQ(FTXT_seasontemplate(c.kind).items[0].label, c.first);
    EXPECT_STREQ(FTXT_seasontemplate(c.kind).title, "SEASON");
  }
  // No season store: a passer without season yards gets the game card.
  stat(5, 180);
  EXPECT_FALSE(FTXT_seasoncardfilled(0, 0, 7));
  // An empty roster slot has nothing to show either.
  EXPECT_FALSE(FTXT_seasoncardfilled(0, 0, 8));
}

}  // namespace
