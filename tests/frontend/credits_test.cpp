// The credits' rules: the tables' shape, the pairs (the last entry on the
// left leaves the right card empty and the next pair starts at 0), the
// number text, the auto-advance and hold, the slides and the text page.
#include "frontend/credits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks that the final entry, and no other, carries the last-entry flag, and that a mode numbers
// its entries throughout or not at all.
TEST(Credits, TablesEndWithTheirLastEntryAndProductionHasNoNumbers) {
  const struct {
    int mode;
    std::size_t size;
    bool numbered;
  } cases[] = {{CREDITS_MODEDEVELOPMENT, 46, true}, {CREDITS_MODEPRODUCTION, 43, false}};
  for (const auto& c : cases) {
    const auto t = CREDITS_table(c.mode);
    ASSERT_EQ(t.size(), c.size);
    for (std::size_t i = 0; i < t.size(); i++) {
      // Compared both ways, so a flag set too early fails just as a missing one at the end does.
      EXPECT_EQ((t[i].flags & CREDITF_LAST) != 0, i + 1 == t.size()) << i;
      EXPECT_EQ(t[i].number != CREDITS_NONUMBER, c.numbered) << i;
      EXPECT_GT(std::strlen(t[i].name), 0u);
      EXPECT_LT(std::strlen(t[i].name), sizeof t[i].name);
      for (const char* line : t[i].lines) EXPECT_NE(line, nullptr);
    }
  }
  EXPECT_TRUE(CREDITS_table(CREDITS_MODETEXT).empty());
  // An unnumbered entry yields one space, not an empty string.
  EXPECT_EQ(CREDITS_numbertext(CREDITS_NONUMBER), " ");
  EXPECT_EQ(CREDITS_numbertext(12), "12");
}

TEST(Credits, PairsWalkTheTableAndStartAgainAfterTheLast) {
  // 43 entries: pairs 0-1 .. 40-41, then 42 alone on the left, then 0-1.
  const auto t = CREDITS_table(CREDITS_MODEPRODUCTION);
  int next = 0;
  std::vector<CreditsPair> pairs;
  // 23 calls are 21 full pairs, the lone entry 42 and one pair after the wrap; the caller carries
  // the position by feeding each pair's next into the following call.
  for (int i = 0; i < 23; i++) {
    pairs.push_back(CREDITS_pair(t, next));
    next = pairs.back().next;
  }
  EXPECT_EQ(pairs[0].left, 0);
  EXPECT_EQ(pairs[0].right, 1);
  EXPECT_EQ(pairs[0].next, 2);
  EXPECT_EQ(pairs[21].left, 42);
  EXPECT_EQ(pairs[21].right, -1) << "the last entry on the left leaves the right card empty";
  EXPECT_TRUE(pairs[21].last);
  EXPECT_EQ(pairs[21].next, 0);
  EXPECT_EQ(pairs[22].left, 0);
  // 46 entries: the last pair is 44-45 and the next starts at 0.
  const auto d = CREDITS_table(CREDITS_MODEDEVELOPMENT);
  const CreditsPair p = CREDITS_pair(d, 44);
  EXPECT_EQ(p.right, 45);
  EXPECT_EQ(p.next, 0);
  // Entry 45 ends the table but sits on the right, so last stays false; it is set when the final
  // entry falls on the left.
  EXPECT_FALSE(p.last);
  EXPECT_EQ(CREDITS_pair(d, 99).left, 0) << "an index past the table starts again";
  EXPECT_EQ(CREDITS_pair({}, 0).right, -1);
}

TEST(Credits, AdvanceAfter420TicksUnlessHeld) {
  bool due = false;
  std::uint32_t c = 0;
  // 42 ticks of 10 reach exactly 420, which is not yet due; the count has to pass 420.
  for (int i = 0; i < 42; i++) {
    c = CREDITS_tick(c, 10, false, false, &due);
    EXPECT_FALSE(due) << i;
  }
  EXPECT_EQ(c, 420u);
  // This hold freezes the count instead of clearing it, so the following tick makes 430, reports
  // due and resets to 0.
  c = CREDITS_tick(c, 10, false, true, &due);
  EXPECT_FALSE(due) << "the hold button stops the counter";
  c = CREDITS_tick(c, 10, false, false, &due);
  EXPECT_TRUE(due);
  EXPECT_EQ(c, 0u);
  c = 400;
  for (int i = 0; i < 100; i++) {
    c = CREDITS_tick(c, 10, true, false, &due);
    EXPECT_FALSE(due);
    EXPECT_EQ(c, 0u) << "TAB's hold keeps the counter at 0";
  }
}

TEST(Credits, SlidesGrowTheirStepAndEndAtTheirTarget) {
  const std::vector<int> in = CREDITS_slide(30, true);
  // Steps 1,1,1,1,1,2,2,2,2,2,3,...: 30 is covered in 15 frames (5 + 10 + 15 pixels).
  EXPECT_EQ(in, (std::vector<int>{29, 28, 27, 26, 25, 23, 21, 19, 17, 15, 12, 9, 6, 3, 0}));
  // With the steps above, 69 frames would reach 511, so the final step has to be cut short to land
  // on 512.
  const std::vector<int> out = CREDITS_slide(512, false);
  EXPECT_EQ(out.back(), 512);
  for (std::size_t i = 1; i < out.size(); i++) EXPECT_GT(out[i], out[i - 1]);
  // A distance of 0 still gives one frame, so reading the last position stays valid.
  EXPECT_EQ(CREDITS_slide(0, true), std::vector<int>{0});
}

TEST(Credits, TheTextPageFitsItsLines) {
  const auto lines = CREDITS_pagelines(CREDITS_pagetext);
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.size(), static_cast<std::size_t>(CREDITS_PAGELINES));
  for (const auto& l : lines) EXPECT_LE(l.size(), static_cast<std::size_t>(CREDITS_PAGEWIDTH)) << l;
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(lines[0].rfind("THE TOLVAR BOWL", 0), 0u);
  const std::string longword(95, 'X');
  EXPECT_EQ(CREDITS_pagelines(longword.c_str()), (std::vector<std::string>{std::string(40, 'X'), std::string(40, 'X'),
                                                                          std::string(15, 'X')}));
  std::string many;
  // At 40 characters a line, WORD0 to WORD9 with their 34 Ys fill one line exactly and later words
  // need two, so the text runs past the page and the surplus lines are dropped.
  for (int i = 0; i < 100; i++) many += "WORD" + std::to_string(i) + " " + std::string(34, 'Y') + " ";
  EXPECT_EQ(CREDITS_pagelines(many.c_str()).size(), static_cast<std::size_t>(CREDITS_PAGELINES));
  EXPECT_TRUE(CREDITS_pagelines(nullptr).empty());
}

}  // namespace
