// The sorted statistics lists: the constant tables, the team and player
// filters, the sort and keep-best, the value texts, the team comparison,
// the bar helpers and the exclusion index.
#include "leaguescreens/statlist.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "league/ratings.h"
#include "league/statblock.h"
#include "league/statstore.h"
#include "tests/league/league_fixture.h"

namespace {

// Copies the first count items, since the array behind them is sized by capacity. A null list,
// which is what a refused build returns, comes out empty too, so a test that must tell the two
// apart has to check the pointer itself. The list still belongs to the caller.
std::vector<std::int32_t> stlisttestitems(const StatList* l) {
  return l ? std::vector<std::int32_t>(l->items.begin(), l->items.begin() + l->count) : std::vector<std::int32_t>{};
}

std::string stlisttesttext(auto&& write) {
  // The buffer starts with text in it, so a writer that leaves it alone shows up as "junk". An
  // expected empty string therefore proves that the writer stored a terminator.
  char buf[32] = "junk";
  write(std::span<char>(buf));
  return buf;
}

// ---- Tables --------------------------------------------------------------------

TEST(StatListTables, CategoriesHoldTheirColumnsInOrder) {
  struct Row {
    int category;
    int columns;
    const char* title;
    int group;
  };
  // A and J share a title and group 1, D and E share group 4, so neither the title nor the group
  // identifies a category.
  const Row rows[] = {{STC_A, 9, "PASSING STATS", 1},   {STC_B, 5, "RUSHING STATS", 2}, {STC_C, 7, "RECEIVING STATS", 3},
                      {STC_D, 8, "DEFENSIVE STATS", 4}, {STC_E, 7, "DEFENSIVE STATS", 4}, {STC_F, 8, "KICK STATS", 5},
                      {STC_G, 5, "PUNT STATS", 6},      {STC_H, 4, "KICK RTN. STATS", 7}, {STC_I, 4, "PUNT RTN. STATS", 8},
                      {STC_J, 8, "PASSING STATS", 1},   {STC_K, 1, "OFFENSIVE STATS", 9}};
  for (const Row& r : rows) {
    const StatCategory& c = STLIST_category[static_cast<std::size_t>(r.category)];
    int n = 0;
    // A column array has no stored length; the STK_END entry ends it, and a table without one
    // would be read past its end. Every column before it must have order 0, the value that sorts
    // largest first in the tests below.
    while (c.columns[static_cast<std::size_t>(n)].kind != STK_END) {
      EXPECT_EQ(c.columns[static_cast<std::size_t>(n)].order, 0);
      n++;
    }
    EXPECT_EQ(n, r.columns) << r.category;
    EXPECT_STREQ(c.title, r.title);
    EXPECT_EQ(c.group, r.group);
  }
  const StatColumn& rating = STLIST_category[STC_A].columns[0];
  EXPECT_EQ(rating.kind, STK_RATING);
  EXPECT_EQ(rating.stat, 56);
  EXPECT_EQ(rating.base, 3);
  EXPECT_STREQ(rating.label, "QB ");
  EXPECT_STREQ(STLIST_label2(rating), "RTG");
  EXPECT_STREQ(STLIST_label2(STLIST_category[STC_A].columns[7]), "");  // "INT "
  EXPECT_STREQ(STLIST_category[STC_D].columns[7].label, "TIPS ");
  EXPECT_STREQ(STLIST_category[STC_H].leaders, "KICK RTN. LEADERS");
  // J's average divides by completions, A's by attempts.
  EXPECT_EQ(STLIST_category[STC_J].columns[4].base, 4);
  EXPECT_EQ(STLIST_category[STC_A].columns[5].base, 3);
}

TEST(StatListTables, TeamComparisonAndCategorySequences) {
  EXPECT_EQ(STLIST_teamcolumns[0].stat, 32);
  EXPECT_EQ(STLIST_teamcolumns[1].kind, STK_TIME);
  EXPECT_STREQ(STLIST_teamcolumns[23].label, "DEF. REDZONE #");
  const StatColumn& last = STLIST_teamcolumns[26];
  // An inverse percentage takes stat over base away from 100: with 1 in total 19 and 4 in total 18
  // it shows 75.
  EXPECT_EQ(last.kind, STK_INVPERCENT);
  EXPECT_EQ(last.stat, 19);
  EXPECT_EQ(last.base, 18);
  // The 27 comparison lines take indexes 0 to 26, and the end mark follows directly.
  EXPECT_EQ(STLIST_teamcolumns[27].kind, STK_END);
  EXPECT_EQ(STLIST_seasoncategories[3], STC_E);
  EXPECT_EQ(STLIST_gamecategories[0], STC_J);
  // The kick returner code has no category and gives -1, so a caller must check the result before
  // indexing the category table.
  const std::pair<int, int> contract[] = {{POS_QB, STC_A}, {POS_FB, STC_B}, {POS_TE, STC_C}, {POS_C, STC_K},
                                          {POS_DT, STC_D}, {POS_SS, STC_D}, {POS_K, STC_F},  {POS_P, STC_G},
                                          {POS_KR, -1}};
  for (auto [position, category] : contract) EXPECT_EQ(STLIST_contractcategory(position), category) << position;
}

// Conference 1 flags are 0x100-0x800, conference 0 flags 0x1000-0x8000.
TEST(StatListTables, TeamFilterOverTheFlagCombinations) {
  struct Case {
    std::uint32_t flags;
    // pass for (conference, division): c0d0 c0d1 c0d2 c1d0 c1d1 c1d2, no record
    std::array<bool, 7> pass;
  };
  // No flags pass no team. A team without a record, given as conference and division -1, passes
  // when ALLTEAMS stands alone but fails once a conference or division flag is added to it.
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0}},
      {STLF_ALLTEAMS, {1, 1, 1, 1, 1, 1, 1}},
      {STLF_CONF1, {0, 0, 0, 1, 1, 1, 0}},
      {STLF_CONF1DIV1, {0, 0, 0, 0, 1, 0, 0}},
      {STLF_CONF1DIV0 | STLF_CONF1DIV2, {0, 0, 0, 1, 0, 1, 0}},
      {STLF_CONF1DIV1 | STLF_ALLTEAMS, {0, 0, 0, 1, 1, 1, 0}},  // the other divisions keep ALLTEAMS' pass
      {STLF_CONF0, {1, 1, 1, 0, 0, 0, 0}},
      {STLF_CONF0DIV2, {0, 0, 1, 0, 0, 0, 0}},
      {STLF_CONF0DIV0 | STLF_ALLTEAMS, {1, 1, 1, 0, 0, 0, 0}},
      // Both halves: conference 1 always fails in the second half.
      {STLF_CONF1 | STLF_CONF0, {1, 1, 1, 0, 0, 0, 0}},
      {STLF_CONF1DIV0 | STLF_CONF0DIV1, {0, 1, 0, 0, 0, 0, 0}},
      {STLF_CONF1 | STLF_CONF0DIV0 | STLF_ALLTEAMS, {1, 0, 0, 0, 0, 0, 0}},
  };
  // Same order as the pass array, since t indexes both.
  const std::pair<int, int> teams[7] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {-1, -1}};
  for (const Case& c : cases)
    for (int t = 0; t < 7; t++)
      EXPECT_EQ(STLIST_teamfilter(c.flags, teams[t].first, teams[t].second), c.pass[static_cast<std::size_t>(t)])
          << std::hex << c.flags << " team " << t;
}

TEST(StatListTables, TeamStatisticSortDirections) {
  // These are the statistics sorted smallest first. The loop checks each number from 0 to 30
  // against the set, so a change of direction in the table needs the same change here.
  const std::set<int> ascending = {3, 18, 19, 20, 21, 22, 23, 24, 25, 28, 29};
  for (int s = 0; s <= 30; s++) EXPECT_EQ(STLIST_teamstatascending(s), ascending.count(s) == 1) << s;
  EXPECT_FALSE(STLIST_teamstatascending(31));
}

// ---- The sort --------------------------------------------------------------------

TEST(StatListSort, ExchangeSortKeepsItsOwnTieOrder) {
  struct Case {
    std::vector<std::int32_t> values;
    bool ascending;
    std::vector<std::int32_t> items;
  };
  // The first row traced: 0 and 1 swap, giving values 7 5 5 7, then the 5 at index 1 swaps with
  // the last 7, giving items 1 3 2 0. Equal values are not swapped, so three 3s stay as they are.
  // A stable sort would give 1 3 0 2 in the first row and fail.
  const Case cases[] = {
      // The swap of item 0 with the 7 of item 1 moves it behind item 2.
      {{5, 7, 5, 7}, false, {1, 3, 2, 0}},
      {{5, 7, 5, 7}, true, {0, 2, 1, 3}},
      {{3, 3, 3}, false, {0, 1, 2}},
      {{1, 2, 3}, false, {2, 1, 0}},
      {{-1, 4, 0}, true, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    // Two spare entries lie past count. The sort has to stop at count, or the unset entries would
    // mix with the real ones, and it must leave capacity as it was.
    StatList* l = STLIST_alloc(static_cast<int>(c.values.size()) + 2);
    for (std::size_t i = 0; i < c.values.size(); i++) {
      l->items[i] = static_cast<std::int32_t>(i);
      l->values[i] = c.values[i];
    }
    l->count = static_cast<std::uint16_t>(c.values.size());
    STLIST_sort(l, c.ascending);
    EXPECT_EQ(stlisttestitems(l), c.items);
    EXPECT_EQ(l->capacity, c.values.size() + 2);
    STLIST_free(l);
  }
}

// ---- Texts -----------------------------------------------------------------------

TEST(StatListText, AveragesAndTimes) {
  // The whole part goes in the upper 16 bits and the tenths in the lower 16, each signed. For -0.5
  // the whole part is 0, so the minus sign can come from the tenths alone; for -1.5 both halves
  // are negative and the text still has one sign.
  auto packed = [](int whole, int tenths) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(whole) << 16) | (static_cast<std::uint32_t>(tenths) & 0xFFFF));
  };
  const std::pair<std::int32_t, const char*> averages[] = {
      {packed(0, -5), "-0.5"}, {packed(-1, -5), "-1.5"}, {packed(0, 5), "0.5"}, {packed(12, 3), "12.3"}, {0, "0.0"}};
  for (const auto& row : averages)
    EXPECT_EQ(stlisttesttext([&](std::span<char> t) { STLIST_averagetext(row.first, t); }), row.second);
  // The time is read from the low 16 bits: 0x10000 + 61 counts as 61 seconds and gives 1:01. 3599
  // is 59 * 60 + 59.
  const std::pair<int, const char*> times[] = {{0, "0:00"}, {65, "1:05"}, {3599, "59:59"}, {0x10000 + 61, "1:01"}};
  for (const auto& row : times)
    EXPECT_EQ(stlisttesttext([&](std::span<char> t) { STLIST_timetext(row.first, t); }), row.second);
  // Bounded: a short buffer holds what fits.
  char small[4];
  STLIST_timetext(3599, small);
  EXPECT_STREQ(small, "59:");
}

// ---- Helpers ---------------------------------------------------------------------

TEST(StatListHelpers, PositionFitsEveryKind) {
  // One set of position codes for each kind from 0 to 63. A kind without an add call, such as 25
  // or 28 and up, keeps an empty set and must fit no position.
  std::array<std::set<int>, 64> fits;
  auto add = [&](int from, int to, std::initializer_list<int> codes) {
    for (int k = from; k <= to; k++) fits[static_cast<std::size_t>(k)].insert(codes);
  };
  add(0, 0, {POS_QB});
  add(1, 2, {POS_HB, POS_FB});
  add(3, 4, {POS_WR, POS_TE, POS_HB, POS_FB, POS_LCB, POS_RCB, POS_FS, POS_SS, POS_QB});
  add(5, 9, {POS_LT, POS_LG, POS_C, POS_RG, POS_RT});
  add(10, 16, {POS_LE, POS_RE, POS_DT, POS_LOLB, POS_LILB, POS_RILB, POS_ROLB});
  add(17, 20, {POS_LCB, POS_RCB, POS_FS, POS_SS, POS_WR});
  add(21, 22, {POS_K, POS_P});
  add(23, 24, {POS_WR, POS_HB, POS_FB, POS_LE, POS_RE, POS_FS, POS_LCB, POS_RCB, POS_SS});
  // Kinds 26 and 27 overlap in codes 17 to 20, so the two are not a clean split of the positions.
  add(26, 26, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 20, 21, 22});
  add(27, 27, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  for (int k = 0; k < 64; k++)
    for (int p = 0; p <= 24; p++) {
      const int want = fits[static_cast<std::size_t>(k)].count(p) ? 1 : 0;
      EXPECT_EQ(STLIST_positionfits(k, p), want) << "kind " << k << " position " << p;
      // Setting bit 0x40 must not change the answer: the kind is taken from the low six bits, and
      // callers may pass a value with more in it.
      EXPECT_EQ(STLIST_positionfits(k | 0x40, p), want) << "high bits of kind " << k;
    }
}

TEST(StatListHelpers, ScrollStepStopsAtTheLimit) {
  // The step depends on the global frameticks, so the test fixes it and puts the old value back
  // for the tests that follow.
  const std::uint32_t saved = frameticks;
  frameticks = 2;
  struct Case {
    int speed, position, limit, direction, result, after;
  };
  // With speed 3 and 2 ticks a step is 6. From 10 it reaches 16 and returns 0; from 15 it would
  // reach 21, so it is held at 20 and returns -1. Landing exactly on the limit, 14 + 6, also
  // counts as stopped. Direction 1 moves down, while 2 and 7 leave the position alone.
  const Case cases[] = {
      {3, 10, 20, 0, 0, 16},  {3, 15, 20, 0, -1, 20}, {3, 14, 20, 0, -1, 20}, {3, 10, 0, 1, 0, 4},
      {3, 6, 0, 1, -1, 0},    {3, 10, 0, 2, 0, 10},   {3, 10, 20, 7, 0, 10},
  };
  for (const Case& c : cases) {
    std::int32_t pos = c.position;
    EXPECT_EQ(STLIST_scrollstep(c.speed, pos, c.limit, c.direction), c.result) << c.position << " " << c.direction;
    EXPECT_EQ(pos, c.after);
  }
  frameticks = saved;
}

TEST(StatListHelpers, SetRangeWritesTheLowHalfOfOneEnd) {
  std::array<std::int32_t, 4> span{1, 2, 0x12340010, 0x56780050};
  // End 0 sets the low half of the last entry to the other end plus the length: 0x10 + 0x20 =
  // 0x30. End 1 then works back from there: 0x30 - 0x08 = 0x28. The upper halves and the first two
  // entries must survive both calls.
  STLIST_setrange(span, 0x20, 0);
  EXPECT_EQ(span, (std::array<std::int32_t, 4>{1, 2, 0x12340010, 0x56780030}));
  STLIST_setrange(span, 0x08, 1);
  EXPECT_EQ(span, (std::array<std::int32_t, 4>{1, 2, 0x12340028, 0x56780030}));
}

TEST(StatListHelpers, SetU16AndRefusals) {
  std::vector<std::uint8_t> record(54, 0);
  STLIST_setu16(record, 0xBEEF);
  // The value goes to bytes 15 and 16, low byte first.
  EXPECT_EQ(record[15], 0xEF);
  EXPECT_EQ(record[16], 0xBE);
  std::vector<std::string> said;
  DEBUG_setsink([&](std::string_view t) { said.emplace_back(t); });
  // Sixteen bytes have room for byte 15 but not for byte 16. The write is refused as a whole, so
  // no half-written value is left behind.
  std::vector<std::uint8_t> shortrecord(16, 0);
  STLIST_setu16(shortrecord, 1);
  EXPECT_EQ(shortrecord, std::vector<std::uint8_t>(16, 0));
  // A team list and a player list in one call are refused.
  EXPECT_EQ(STLIST_build(STLF_TEAMS | STLF_LEAGUE, 30, StatSource::standings(0), 0, 0), nullptr);
  EXPECT_EQ(STLIST_build(STLF_TEAMS | STLF_MATCHTEAM, 30, StatSource::standings(0), 0, 0), nullptr);
  // The sink holds a reference to the local vector, so it is removed before the test returns.
  DEBUG_setsink(nullptr);
  // One message comes from the short record and one from each refused build, which makes said[1]
  // the first build's.
  ASSERT_EQ(said.size(), 3u);
  EXPECT_NE(said[1].find("team list and a player list"), std::string::npos);
}

// ---- Match-team lists ----------------------------------------------------------

class StatListMatch : public MatchTest {
 protected:
  // The base fixture goes first, then both teams are cleared so that the lists hold just the slots
  // a test fills. The old frame callback is kept, because the setting outlives the test.
  void SetUp() override {
    MatchTest::SetUp();
    clearteam(0);
    clearteam(1);
    oldframe = STLIST_setframe(nullptr);
    statmode = 0;
  }
  void TearDown() override {
    // Undone in reverse: the frame callback goes back before the base fixture is torn down.
    STLIST_setframe(oldframe);
    MatchTest::TearDown();
  }
  // Returns a reference into the match team, so a test can assign to it and the list code reads
  // the new value.
  std::int16_t& stat(int team, int slot, int id) {
    return matchteams[team].stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(id)];
  }
  // Builds a list over team 0, copies its slot numbers and frees it, so the tests compare plain
  // vectors. The match team flag is added here and callers pass just the filter. What extra1 means
  // depends on that filter: a category, a position code or a fit kind.
  std::vector<std::int32_t> items(std::uint32_t flags, const StatColumn& column, int capacity = 55, std::uint32_t extra1 = 0,
                                  std::span<const std::uint8_t> extra2 = {}, std::uint32_t extra3 = 0) {
    StatList* l = STLIST_buildex(STLF_MATCHTEAM | flags, capacity, column, 0, extra1, extra2, extra3);
    std::vector<std::int32_t> r = stlisttestitems(l);
    STLIST_free(l);
    return r;
  }
  StatListFrame oldframe = nullptr;
};

TEST_F(StatListMatch, PlayerFilterDecidesInItsOrder) {
  // The position byte carries the code in its low bits and the returner marks in 0x80 and 0x40.
  // Slot 1 is therefore found both as a halfback and as the kick returner.
  put(0, 0, 100, POS_QB);
  put(0, 1, 101, POS_HB | 0x80);  // kick returner
  put(0, 2, 102, POS_LE);
  put(0, 3, 103, POS_K);
  put(0, 4, 104, POS_WR | 0x40);  // punt returner
  stat(0, 0, 5) = 200;  // passing yards
  stat(0, 2, 19) = 4;   // tackles
  const StatColumn yards = STLIST_category[STC_A].columns[4];
  // One flag for each slot, all clear. No case sets the exclude flag, so the array does not affect
  // the results.
  const std::uint8_t excluded[5] = {0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    std::uint32_t flags, extra1, extra3;
    std::vector<std::int32_t> items;
  };
  // Where two filters are set, the first one decides alone. Any-stat with position still gives the
  // quarterback, who has passing yards, and position with defence gives him too although he is no
  // defender. The second position filter reads its code from extra3, not extra1.
  const Case cases[] = {
      {"every filled slot", 0, 0, 0, {0, 1, 2, 3, 4}},
      {"a nonzero column of category D", STLF_ANYSTAT, STC_D, 0, {2}},
      {"a nonzero column of category A", STLF_ANYSTAT, STC_A, 0, {0}},
      {"any stat decides before the position", STLF_ANYSTAT | STLF_POSITION, STC_A, POS_LE, {0}},
      {"by position with a wanted code", STLF_BYPOSITION, STLF_BYPOSITION | POS_K, 0, {3}},
      {"position code", STLF_POSITION, POS_LE, 0, {2}},
      {"kick returner bit", STLF_POSITION, POS_KR, 0, {1}},
      {"punt returner bit", STLF_POSITION, POS_PR, 0, {4}},
      {"position decides before offence", STLF_POSITION | STLF_DEFENSE, POS_QB, 0, {0}},
      {"offence and kickers", STLF_OFFENSE, 0, 0, {0, 1, 3, 4}},
      {"defence", STLF_DEFENSE, 0, 0, {2}},
      {"fits a receiver slot", STLF_FITS, 3, 0, {0, 1, 4}},
      {"second position", STLF_POSITION2, 0, POS_K, {3}},
  };
  for (const Case& c : cases) {
    // Sorted by yards, largest first; the filter is what is checked.
    std::vector<std::int32_t> got = items(c.flags, yards, 55, c.extra1, excluded, c.extra3);
    // Most players have 0 yards and tie, and the sort does not keep ties in slot order, so the
    // slots are put in order before comparing.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.items) << c.what;
  }
}

TEST_F(StatListMatch, KeepsTheBestWhenMoreThanTheCapacityPass) {
  // Slots 1 and 3 tie at 50 on purpose, to show which one survives when the capacity cuts between
  // them.
  const int yards[6] = {10, 50, 30, 50, 70, 20};
  for (int s = 0; s < 6; s++) {
    put(0, s, static_cast<PlayerId>(200 + s), POS_HB);
    stat(0, s, 10) = static_cast<std::int16_t>(yards[s]);
  }
  const StatColumn rush = STLIST_category[STC_B].columns[1];
  // The exchange sort moves item 1 behind item 3 (its swap with item 4).
  EXPECT_EQ(items(0, rush, 55), (std::vector<std::int32_t>{4, 3, 1, 2, 5, 0}));
  EXPECT_EQ(items(0, rush, 3), (std::vector<std::int32_t>{4, 3, 1}));
  // A tie at the cut keeps the earlier scanned.
  EXPECT_EQ(items(0, rush, 2), (std::vector<std::int32_t>{4, 1}));
  StatColumn fewest = rush;
  // Order 1 turns the column round, so the cut keeps the smallest values: 10 in slot 0 and 20 in
  // slot 5.
  fewest.order = 1;
  EXPECT_EQ(items(0, fewest, 2), (std::vector<std::int32_t>{0, 5}));
  // By position: ascending position codes.
  put(0, 1, 201, POS_QB);
  // The yards no longer count: the quarterback in slot 1 comes first, and of the five halfbacks
  // with equal codes the first scanned, slot 0, takes the other place.
  EXPECT_EQ(items(STLF_BYPOSITION, rush, 2), (std::vector<std::int32_t>{1, 0}));
}

TEST_F(StatListMatch, ExclusionReadsTheDenseIndex) {
  put(0, 0, 3, POS_QB);
  put(0, 1, 0x8002, POS_QB);  // a created player: past the roster's players
  put(0, 2, 0x9000, POS_QB);  // no place
  std::vector<std::uint8_t> flags(8, 0);
  const StatColumn yards = STLIST_category[STC_A].columns[4];
  // No roster open: created player n sits at n.
  EXPECT_EQ(STLIST_excludeindex(0x8002), 2);
  // Without a roster an ordinary id has no index, and neither has a created player numbered 128 or
  // more. Both give -1, which must not be used as an array index.
  EXPECT_EQ(STLIST_excludeindex(3), -1);
  EXPECT_EQ(STLIST_excludeindex(0x8000 | 128), -1);
  flags[2] = 1;
  diagnostics.clear();
  // Slot 1 is dropped by its flag. The other two have no index, and such players fail the filter
  // and leave a message.
  EXPECT_TRUE(items(STLF_EXCLUDE, yards, 55, 0, flags).empty());
  EXPECT_TRUE(said("STLIST_excludeindex"));
  flags[2] = 0;
  // With no flag set, slot 1 comes back, while slots 0 and 2 still fail for lack of an index.
  EXPECT_EQ(items(STLF_EXCLUDE, yards, 55, 0, flags), (std::vector<std::int32_t>{1}));
  // An array too short for the index fails the player, never reads past it.
  EXPECT_TRUE(items(STLF_EXCLUDE, yards, 55, 0, std::span<const std::uint8_t>(flags).first(2)).empty());
  EXPECT_TRUE(said("past the 2 flags"));
}

TEST_F(StatListMatch, PlayerListTexts) {
  put(0, 0, 100, POS_QB);
  // The texts below follow from these three numbers: 6 of 8 is 75%, the inverse is 25%, and 83 / 8
  // = 10.375 is cut, not rounded, to 10.3.
  stat(0, 0, 3) = 8;  // attempts
  stat(0, 0, 4) = 6;  // completions
  stat(0, 0, 5) = 83;
  auto text = [&](const StatColumn& c) {
    return stlisttesttext([&](std::span<char> t) { STLIST_formatvalue(0, c, 0, STLF_MATCHTEAM, t); });
  };
  const StatCategory& a = STLIST_category[STC_A];
  EXPECT_EQ(text(a.columns[1]), "6");
  EXPECT_EQ(text(a.columns[3]), "75%");
  EXPECT_EQ(text(a.columns[5]), "10.3");
  EXPECT_EQ(text(StatColumn{STK_INVPERCENT, 4, 3, 0, ""}), "25%");
  // A player list has no text for time and fixed columns; the writer leaves an empty string.
  EXPECT_EQ(text(StatColumn{STK_TIME, 4, 0, 0, ""}), "");
  EXPECT_EQ(text(StatColumn{STK_FIXED, 4, 0, 0, ""}), "");
  // A fixed column's value is its stat field itself, 42, and nothing is looked up. Stat 4 holds 6
  // here, so the 0 for kind 7 shows that no statistic was read for it.
  EXPECT_EQ(STLIST_value(0, StatColumn{STK_FIXED, 42, 0, 0, ""}, 0, STLF_MATCHTEAM), 42);
  EXPECT_EQ(STLIST_value(0, StatColumn{7, 4, 0, 0, ""}, 0, STLF_MATCHTEAM), 0);
}

TEST_F(StatListMatch, TeamComparisonLines) {
  std::array<std::int16_t, 23>& totals = matchteams[0].totals;
  totals[11] = 125;  // time of possession
  totals[18] = 0;    // no red-zone trips against
  totals[19] = 0;
  auto line = [&](const StatColumn& c) {
    return stlisttesttext([&](std::span<char> t) { STLIST_teamstatline(c, 0, t); });
  };
  EXPECT_EQ(line(STLIST_teamcolumns[1]), "2:05");
  // Total 18 is the divisor and is 0 here. The line shows 0 instead of dividing by it, and not the
  // 100 that an inverse of nothing might suggest.
  EXPECT_EQ(line(STLIST_teamcolumns[26]), "0");
  totals[18] = 4;
  totals[19] = 1;
  // 1 of 4 is 25%, and the inverse column shows the remaining 75.
  EXPECT_EQ(line(STLIST_teamcolumns[26]), "75");
  totals[4] = 5;
  totals[5] = 2;
  // 2 of 5 gives 40. The text and the number below come from the same column and have to agree.
  EXPECT_EQ(line(STLIST_teamcolumns[12]), "40");  // no "%" in the comparison
  EXPECT_EQ(STLIST_teamcolumnvalue(STLIST_teamcolumns[12], 0), 40);
  // A rating column has no value in the team comparison and gives 0.
  EXPECT_EQ(STLIST_teamcolumnvalue(StatColumn{STK_RATING, 1, 0, 0, ""}, 0), 0);
}

TEST_F(StatListMatch, TeamValueScalesTheRatings) {
  // All 55 slots are filled and the position codes run through 0 to 22 in turn, so every rating
  // finds players at the positions it reads.
  for (int s = 0; s < 55; s++) put(0, s, static_cast<PlayerId>(300 + s), static_cast<std::uint8_t>(s % 23), 99);
  const PlayerRecord* r = matchteams[0].records.data();
  const int defbook = matchteams[0].info.defplaybook;
  const int ratings[4] = {ROSTER_teamrating(r, defbook), ROSTER_offenserating(r), ROSTER_defenserating(r, defbook),
                          ROSTER_specialrating(r)};
  // The rating is scaled by 10 / 13 in whole numbers and held at 77, the length of the bar: 91
  // gives 70, and from 101 up the limit applies. The order is team, offence, defence, special
  // teams; kind 4 and team 2 are out of range and give 0.
  for (int k = 0; k < 4; k++) EXPECT_EQ(STLIST_teamvalue(0, k), std::min(ratings[k] * 10 / 13, 77)) << k;
  EXPECT_EQ(STLIST_teamvalue(0, 4), 0);
  EXPECT_EQ(STLIST_teamvalue(2, 0), 0);
  // High ratings reach the bar's end.
  for (int s = 0; s < 55; s++) put(0, s, static_cast<PlayerId>(300 + s), static_cast<std::uint8_t>(s % 23), 255);
  // The expected value is worked out from the records again, as they were refilled with 255 just
  // above.
  EXPECT_EQ(STLIST_teamvalue(0, 1), std::min(ROSTER_offenserating(matchteams[0].records.data()) * 10 / 13, 77));
}

TEST_F(StatListMatch, RowTexts) {
  // The last two arguments are the value for the ratings and the jersey number. Weight and speed
  // are then set apart, while strength keeps 253.
  PlayerRecord& r = put(0, 0, 100, POS_LOLB, 253, 54);
  r.ratings[COL_WGT] = 80;
  r.ratings[COL_SPD] = 126;
  REC_settext(matchteams[0].info.shortname, "BEARS");
  stat(0, 0, 19) = 7;
  StatListLine line;
  const int columns[STLIST_LINEVALUES] = {COL_WGT, COL_SPD, COL_STR, COL_AGI, COL_AWR};
  STLIST_ratingline(r, columns, line);
  EXPECT_STREQ(line.name.data(), "PLAYER0");
  EXPECT_STREQ(line.jersey.data(), "54");
  EXPECT_STREQ(line.position.data(), "LOLB");
  EXPECT_STREQ(line.values[0].data(), "225");  // in pounds, not scaled
  // 253 prints as 100 and 126 as 49, which agrees with rating * 100 / 253 cut to a whole number:
  // 12600 / 253 is 49.8.
  EXPECT_STREQ(line.values[1].data(), "49");
  EXPECT_STREQ(line.values[2].data(), "100");
  // The same line is used again, so each text must be overwritten. A game line takes its name from
  // the team's short name, not from the player, and fills the two columns passed in; the second
  // statistic was not set and reads 0.
  STLIST_gameline(0, 0, STLIST_category[STC_D].columns[0], STLIST_category[STC_D].columns[1], line);
  EXPECT_STREQ(line.name.data(), "BEARS");
  EXPECT_STREQ(line.values[0].data(), "7");
  EXPECT_STREQ(line.values[1].data(), "0");
}

TEST_F(StatListMatch, RatedRecordsSkipMaskedAndOtherPositions) {
  std::array<PlayerRecord, 4> records{};
  // Record 3 has the highest rating but is masked and record 2 plays another position, so 150 and
  // 90 remain and give items 1 and 0.
  const int rating[4] = {90, 150, 120, 200};
  for (int i = 0; i < 4; i++) {
    records[static_cast<std::size_t>(i)].position = i == 2 ? POS_WR : POS_HB;
    records[static_cast<std::size_t>(i)].ratings.fill(static_cast<std::uint8_t>(rating[i]));
  }
  // One bit for each record, lowest first: 0x08 is bit 3.
  const std::uint8_t mask[1] = {0x08};  // record 3 taken
  StatList* l = STLIST_buildrated(records, RATE_OVERALL, POS_HB, mask);
  EXPECT_EQ(stlisttestitems(l), (std::vector<std::int32_t>{1, 0}));
  // The sorted values stay next to their items, so entry 0 holds the rating of record 1.
  EXPECT_EQ(l->values[0], RATE_player(records.data(), 1, RATE_OVERALL));
  STLIST_free(l);
  // Position 255 accepts every position and an empty mask takes out nobody. All four records are
  // then ordered by rating: 200, 150, 120, 90.
  l = STLIST_buildrated(records, 0, 255, {});
  EXPECT_EQ(stlisttestitems(l), (std::vector<std::int32_t>{3, 1, 2, 0}));
  STLIST_free(l);
}

}  // namespace

// ---- League lists --------------------------------------------------------------

namespace {

// The small league of the league tests: team 0 holds players 0-19, team 1
// players 20-39, players 40-59 are free agents; positions cycle 0-22.
class StatListLeague : public LeagueFilesTest {
 protected:
  // The order matters. The roster file must be in place before it is loaded, the team records are
  // filled in after the load, and the statistics are attached last, once the season magic and the
  // league teams are set. A failed load stops the setup at the assertion.
  void SetUp() override {
    LeagueFilesTest::SetUp();
    leaguetest::RosterFile file = leaguetest::smallleague(60);
    file.freeagents = 20;
    file.firstfreeagent = 40;
    put("rostdata.dat", file.image());
    ASSERT_EQ(ROSTER_loadnewest(), 1);
    // The callback counts the frames the list code asks for. A lambda without captures cannot
    // reach a member of the fixture object, so the counter is static and is reset for each test.
    oldframe = STLIST_setframe([] { stlistleagueframes++; });
    stlistleagueframes = 0;
    TeamRecord* teams = ROSTER_teamrecords();
    // Even teams go to conference 0 and odd ones to conference 1, with two teams to a division:
    // team 3 is conference 1, division 1. Each of the six divisions thus holds one of these teams,
    // and a division flag can be checked by a single item.
    for (int t = 0; t < 6; t++) {
      teams[t].info.conference = static_cast<std::uint8_t>(t % 2);
      teams[t].info.division = static_cast<std::uint8_t>(t / 2);
    }
    seasonrec.magic = SEAS_SEASONMAGIC;
    leagueteams.count = 30;
    // League slot i holds team i, so the items in the team lists can be read as team numbers.
    for (int i = 0; i < 30; i++) leagueteams.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    STAT_attach(1);
    ASSERT_EQ(STAT_mode(), 1);
  }
  void TearDown() override {
    // Runs after every test, also those that built no player map.
    STAT_freeplayermap();
    STAT_detach();
    STLIST_setframe(oldframe);
    LeagueFilesTest::TearDown();
  }
  // Builds a list, copies its items and frees it. Unlike the match helper it adds no flag, so
  // callers must say whether they want teams or players.
  static std::vector<std::int32_t> build(std::uint32_t flags, int capacity, StatSource source, std::uint32_t extra1 = 0) {
    StatList* l = STLIST_build(flags, capacity, source, 0, extra1);
    std::vector<std::int32_t> r = stlisttestitems(l);
    STLIST_free(l);
    return r;
  }
  static inline int stlistleagueframes = 0;
  StatListFrame oldframe = nullptr;
};

TEST_F(StatListLeague, TeamListsByStandingsColumn) {
  // wins, losses, ties, points for, points against of teams 0-5.
  const int rows[6][5] = {{5, 2, 1, 100, 90}, {3, 4, 0, 80, 70}, {6, 1, 3, 120, 60},
                          {6, 2, 0, 110, 95}, {1, 6, 1, 50, 130}, {4, 4, 0, 90, 90}};
  for (int t = 0; t < 6; t++) {
    StandingsEntry& e = seasonrec.standings[static_cast<std::size_t>(t)];
    e.wins = static_cast<std::int8_t>(rows[t][0]);
    e.losses = static_cast<std::int8_t>(rows[t][1]);
    e.ties = static_cast<std::int8_t>(rows[t][2]);
    e.pointsfor = static_cast<std::uint16_t>(rows[t][3]);
    e.pointsagainst = static_cast<std::uint16_t>(rows[t][4]);
  }
  struct Case {
    std::uint32_t flags;
    int column;
    std::vector<std::int32_t> items;
  };
  const Case cases[] = {
      // Net: 3.5 -> 3, -1, 5 + 1, 4, -5, 0; conference 0 is teams 0, 2, 4.
      {STLF_CONF0, STS_NET, {2, 0, 4}},
      {STLF_CONF1, STS_NET, {3, 5, 1}},
      {STLF_ALLTEAMS, STS_LOSSES, {2, 0, 3, 1, 5, 4}},
      {STLF_ALLTEAMS, STS_TIES, {2, 0, 4, 3, 1, 5}},  // the exchange sort moves 1 behind 3
      // Both halves: the conference 0 team of the division passes, the
      // conference 1 team (5) fails in the second half.
      {STLF_CONF0DIV1 | STLF_CONF1DIV1, STS_FOR, {2}},
      {STLF_CONF0DIV1, STS_FOR, {2}},
      {STLF_CONF1DIV0 | STLF_CONF1DIV2, STS_AGAINST, {1, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(build(STLF_TEAMS | c.flags, 6, StatSource::standings(c.column)), c.items) << std::hex << c.flags;
  // The capacity is also the number of slots scanned.
  EXPECT_EQ(build(STLF_TEAMS | STLF_ALLTEAMS, 3, StatSource::standings(STS_FOR)), (std::vector<std::int32_t>{2, 0, 1}));
}

TEST_F(StatListLeague, TeamStatisticListsSortByTheirDirection) {
  StatBlock* b = STAT_block();
  // The block is there because the setup attached the statistics; the test stops here if it is
  // not, as the next lines write through the pointer.
  ASSERT_NE(b, nullptr);
  const std::int16_t turnovers[4] = {5, 1, 3, 1};
  const std::int16_t yards[4] = {100, 300, 200, 50};
  for (std::size_t t = 0; t < 4; t++) {
    b->teams[t][3] = turnovers[t];
    b->teams[t][10] = yards[t];
  }
  // With the team statistic flag the direction comes from the statistic's number: 3 is in the
  // ascending set, 10 is not. Teams 1 and 3 tie at one turnover, and the exchanges leave 1 ahead
  // of 3.
  const std::uint32_t flags = STLF_TEAMS | STLF_ALLTEAMS | STLF_TEAMSTAT;
  EXPECT_EQ(build(flags, 4, STLIST_teamcolumns[18]), (std::vector<std::int32_t>{1, 3, 2, 0})) << "fewest turnovers first";
  EXPECT_EQ(build(flags, 4, STLIST_teamcolumns[9]), (std::vector<std::int32_t>{1, 2, 0, 3})) << "most yards first";
  // The comparison line of a league slot reads the same totals.
  char text[16];
  STLIST_teamstatline(STLIST_teamcolumns[18], 2, text);
  EXPECT_STREQ(text, "3");
}

TEST_F(StatListLeague, PlayerListsFollowTheTeamFilter) {
  // The player map is built before the first league list, and an empty one stops the test.
  ASSERT_GT(STAT_buildplayermap(), 0);
  const StatColumn& yards = STLIST_category[STC_A].columns[4];
  // Positions repeat every 23 players, so the quarterbacks are 0, 23 and 46: one on team 0 in
  // conference 0, one on team 1 in conference 1, and one free agent.
  const std::uint32_t qb = STLF_LEAGUE | STLF_POSITION;
  EXPECT_EQ(build(qb | STLF_CONF0, 50, yards, POS_QB), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(build(qb | STLF_CONF1, 50, yards, POS_QB), (std::vector<std::int32_t>{23}));
  // No yards were set, so the three tie; sorting the ids keeps the check free of the tie order.
  // ALLTEAMS lets the free agent in as well.
  std::vector<std::int32_t> all = build(qb | STLF_ALLTEAMS, 50, yards, POS_QB);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::int32_t>{0, 23, 46}));
  std::vector<std::int32_t> free = build(qb | STLF_FREEAGENTS, 50, yards, POS_QB);
  std::sort(free.begin(), free.end());
  EXPECT_EQ(free, (std::vector<std::int32_t>{46})) << "players with a team still need the team filter";
  free = build(qb | STLF_FREEAGENTS | STLF_CONF1, 50, yards, POS_QB);
  std::sort(free.begin(), free.end());
  EXPECT_EQ(free, (std::vector<std::int32_t>{23, 46}));
  // Sixty players: the screens get a frame between each hundred items.
  EXPECT_EQ(stlistleagueframes, 0);
  // The exclusion index of a roster id is itself; created players follow.
  EXPECT_EQ(STLIST_excludeindex(59), 59);
  // Created players come after the 60 roster players: 0x8003 gives 60 + 3 = 63. Id 60 is one past
  // the roster and has no index.
  EXPECT_EQ(STLIST_excludeindex(0x8003), 63);
  EXPECT_EQ(STLIST_excludeindex(60), -1);
  // Room for the 60 roster players and 128 created ones, which covers every index
  // STLIST_excludeindex can give here. A shorter array would fail the players beyond its end.
  std::vector<std::uint8_t> drafted(60 + 128, 0);
  drafted[23] = 1;
  StatList* l = STLIST_buildex(qb | STLF_ALLTEAMS | STLF_EXCLUDE, 50, yards, 0, POS_QB, drafted, 0);
  std::vector<std::int32_t> left = stlisttestitems(l);
  std::sort(left.begin(), left.end());
  // Player 23 passes the team and position filters and is left out by his flag alone.
  EXPECT_EQ(left, (std::vector<std::int32_t>{0, 46}));
  STLIST_free(l);
}

}  // namespace
