#include "leaguescreens/frudraft.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::array<std::uint8_t, LEAGUE_TEAMS> frudrafttestorder() {
  std::array<std::uint8_t, LEAGUE_TEAMS> order{};
  for (int i = 0; i < LEAGUE_TEAMS; i++) order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(29 - i);
  return order;
}

TEST(FruiDraft, ClockWalksTheOrderRoundByRound) {
  const auto order = frudrafttestorder();
  FruiDraftClock c;
  EXPECT_FALSE(FRUI_draftover(c));
  EXPECT_EQ(FRUI_draftroundtext(c), "1/4");
  EXPECT_EQ(FRUI_draftteam(c, order), 255);
  c = FRUI_draftadvance(c, order, -1);  // the first pick
  EXPECT_EQ(c.round, 0);
  EXPECT_EQ(c.pick, 0);
  EXPECT_EQ(FRUI_draftteam(c, order), 29);
  c = {0, 29};  // pick 29 moves to the next round
  c = FRUI_draftadvance(c, order, -1);
  EXPECT_EQ(c.round, 1);
  EXPECT_EQ(c.pick, 0);
  EXPECT_EQ(FRUI_draftroundtext(c), "2/4");
  c = FRUI_draftadvance({3, 29}, order, -1);
  EXPECT_TRUE(FRUI_draftover(c));
  EXPECT_EQ(FRUI_draftroundtext(c), "-/-");
  EXPECT_EQ(FRUI_draftteam(c, order), 255);
}

TEST(FruiDraft, AdvanceToTheEndPassesTheTeamsPicks) {
  const auto order = frudrafttestorder();
  // Team 28 picks second in every round; from the first pick the next is
  // the third, and from the last pick of a round the team's is passed too.
  FruiDraftClock c = FRUI_draftadvance({0, 0}, order, 28);
  EXPECT_EQ(c.pick, 2);
  c = FRUI_draftadvance({1, 29}, order, 29);  // team 29 picks first
  EXPECT_EQ(c.round, 2);
  EXPECT_EQ(c.pick, 1);
  // A team on every slot of the order: the draft simply runs out.
  std::array<std::uint8_t, LEAGUE_TEAMS> all{};
  all.fill(7);
  EXPECT_TRUE(FRUI_draftover(FRUI_draftadvance({0, 0}, all, 7)));
}

TEST(FruiDraft, ClassIndexWithinTheDraftClass) {
  EXPECT_EQ(FRUI_classindex(1650, 0), 0);
  EXPECT_EQ(FRUI_classindex(1650 + 204, 0), 204);
  EXPECT_EQ(FRUI_classindex(1650 + 205, 0), -1);
  EXPECT_EQ(FRUI_classindex(1650 + 3 * 205 + 7, 3), 7);
  EXPECT_EQ(FRUI_classindex(100, 3), -1);
  EXPECT_EQ(FRUI_classindex(1650, -1), -1);
  EXPECT_EQ(FRUI_classindex(1650, 14), -1);
}

TEST(FruiDraft, SignedPicksAndTheRelease) {
  auto draft = std::make_unique<DraftState>();
  draft->draftclass = 2;
  const int base = 1650 + 2 * 205;
  draft->pickcount[5] = 3;
  draft->picks[5] = {static_cast<PlayerId>(base + 10), static_cast<PlayerId>(base + 40), static_cast<PlayerId>(base + 90),
                     PID_EMPTY};
  for (const int i : {10, 40, 90}) draft->drafted[static_cast<std::size_t>(i)] = true;
  FruiSignedPicks set{};
  EXPECT_EQ(FRUI_unsignedpicks(*draft, 5, set), 3);
  FRUI_setpicksigned(*draft, 5, static_cast<PlayerId>(base + 40), true, set);
  FRUI_setpicksigned(*draft, 5, static_cast<PlayerId>(base + 11), true, set);  // not a pick of the team
  FRUI_setpicksigned(*draft, 6, static_cast<PlayerId>(base + 10), true, set);  // another team
  EXPECT_EQ(FRUI_unsignedpicks(*draft, 5, set), 2);
  EXPECT_TRUE(set[1]);
  FRUI_releaseunsignedpicks(*draft, 5, set);
  EXPECT_FALSE(draft->drafted[10]);
  EXPECT_TRUE(draft->drafted[40]);
  EXPECT_FALSE(draft->drafted[90]);
  // All signed: nothing left to ask about.
  for (const int k : {0, 2}) FRUI_setpicksigned(*draft, 5, draft->picks[5][static_cast<std::size_t>(k)], true, set);
  EXPECT_EQ(FRUI_unsignedpicks(*draft, 5, set), 0);
  EXPECT_EQ(FRUI_unsignedpicks(*draft, 99, set), 0);
}


TEST(FruiDraft, TheBoardsTickFollowsTheClock) {
  const auto order = frudrafttestorder();  // team 29 first, team 0 last
  struct Case {
    FruiDraftClock clock;
    bool advance, busy, told;
    FruiDraftAction want;
  };
  const Case cases[] = {
      {{0, 0}, false, false, false, FRUI_DRAFTWAIT},     // team 29, the franchise team, on the clock
      {{0, 0}, true, false, false, FRUI_DRAFTPASS},      // advancing: its pick is passed over
      {{0, 1}, false, false, false, FRUI_DRAFTCPU},      // a computer team picks
      {{0, 1}, false, true, false, FRUI_DRAFTIDLING},    // nothing before the board is shown
      {{4, 0}, false, false, false, FRUI_DRAFTENDED},    // over while watched: the end box
      {{4, 0}, false, false, true, FRUI_DRAFTIDLING},    // ... once
      {{4, 0}, true, false, false, FRUI_DRAFTFINISH},    // over while advancing: closed
  };
  for (const Case& c : cases)
    EXPECT_EQ(FRUI_drafttick(c.clock, order, 29, c.advance, c.busy, c.told), c.want)
        << c.clock.round << "/" << c.clock.pick << " advance " << c.advance;
}

TEST(FruiDraft, TheUserPicksOnlyOnTheClockFromAListWithPlayers) {
  const auto order = frudrafttestorder();
  EXPECT_TRUE(FRUI_draftcanpick({1, 0}, order, 29, false));
  EXPECT_FALSE(FRUI_draftcanpick({1, 0}, order, 29, true));  // "NO PLAYERS AVAILABLE.": select does nothing
  EXPECT_FALSE(FRUI_draftcanpick({1, 1}, order, 29, false));  // another team's turn
  EXPECT_FALSE(FRUI_draftcanpick({4, 0}, order, 29, false));  // over
  EXPECT_FALSE(FRUI_draftcanpick({1, 0}, order, 255, false));
  // The end clock stands on the team's slot and reads as over.
  const FruiDraftClock end = FRUI_draftendclock(order, 27);
  EXPECT_TRUE(FRUI_draftover(end));
  EXPECT_EQ(end.pick, 2);
  EXPECT_EQ(FRUI_draftroundtext(end), "-/-");
}

TEST(FruiDraft, TheQuestionNamesTheProspectWithinItsBound) {
  EXPECT_EQ(FRUI_draftquestion("H. DULESK", "QB", 40), "DRAFT H. DULESK QB?");
  EXPECT_EQ(FRUI_draftquestion(nullptr, nullptr, 40), "DRAFT  ?");
  EXPECT_EQ(FRUI_draftquestion("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "LOLB", 12), "DRAFT ABCDEF");
}

}  // namespace
