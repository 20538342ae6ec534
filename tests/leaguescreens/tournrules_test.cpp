/*
 * Checks the tournament screens' rules one call at a time: the name field, the choice of teams in
 * random order, the bracket tree's pairs and cursor, the blink timer and the stage flags. The team
 * tests pass in a step routine, so plain arithmetic stands for the league's team order. Random
 * draws are scripted just before the calls that use them. That script is shared by the whole
 * program, so the fixture empties it after each test.
 */
#include "leaguescreens/tournrules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/random.h"

namespace {

// A league of 18 teams the user may pick, stepping round.
int tournrulesnext(int t) { return (t + 1) % 18; }
// Adding 17 rather than subtracting 1 keeps the operand of % from going negative: team 0 gives 17
// % 18 = 17, while -1 % 18 would be -1.
int tournrulesprev(int t) { return (t + 17) % 18; }
// Gives 3 whatever the team, so a search stepping with it never sees another one.
int tournrulesstuck(int) { return 3; }

std::array<std::uint16_t, 16> tournrulesdefaults() {
  std::array<std::uint16_t, 16> d{};
  for (int i = 0; i < 16; i++) d[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  return d;
}

class TournRules : public ::testing::Test {
 protected:
  void TearDown() override { SYS_scriptrandrange({}); }
};

TEST_F(TournRules, DefaultNamesAndOpeningAnEdit) {
  TourneyRecord rec{};
  // Ten characters, so the bytes after the new "A" hold old text; the loop below checks each of
  // them, not just the terminator.
  std::strcpy(rec.entries[3].name.data(), "LONGERNAME");
  TOURNUI_defaultnames(rec);
  for (const TourneyEntry& e : rec.entries) {
    EXPECT_STREQ(e.name.data(), "A");
    for (std::size_t i = 1; i < e.name.size(); i++) EXPECT_EQ(e.name[i], 0);
  }
  struct Case {
    const char* before;
    const char* after;
    int cursor;
  };
  const Case cases[] = {
      {"A", " ", 0},          // the default is emptied to one blank
      {" ", " ", 0},          // a blank field starts on its first character
      {"AB", "AB", 2},        // a changed name is kept, cursor after it
      {"ANNA", "ANNA", 4},
      {"0123456789", "0123456789", 10},
  };
  for (const Case& c : cases) {
    TournName n{};
    std::strcpy(n.data(), c.before);
    // The call edits the field in place and returns the cursor, so the text is compared only after
    // it.
    EXPECT_EQ(TOURNUI_openname(n), c.cursor) << c.before;
    EXPECT_STREQ(n.data(), c.after) << c.before;
  }
}

TEST_F(TournRules, FreeTeamSteppingSkipsAcceptedAndWraps) {
  TournSelection s{};
  s.count = 4;
  // Participants 0 to 2 have accepted 17, 0 and 1; participant 3 merely stands on 5, which
  // therefore still counts as free.
  s.teams = {17, 0, 1, 5};
  s.chosen = {1, 1, 1, 0};
  s.choosing = 3;
  EXPECT_TRUE(TOURNUI_held(s, 17));
  EXPECT_FALSE(TOURNUI_held(s, 5)) << "the choosing participant holds nothing yet";
  // Forward from 16 the steps are 17, 0, 1 and then 2; backward from 2 they are 1, 0, 17 and then
  // 16.
  EXPECT_EQ(TOURNUI_freestep(s, 16, tournrulesnext), 2) << "17, 0 and 1 are held";
  EXPECT_EQ(TOURNUI_freestep(s, 2, tournrulesprev), 16);
  EXPECT_EQ(TOURNUI_firstfree(s, tournrulesnext), 2);
  // A step routine that never reaches a free team leaves the team alone.
  s.teams[0] = 3;
  // Participant 0 now holds 3, the one team the routine offers, so the search has to end by itself
  // and return the 9 it began with.
  EXPECT_EQ(TOURNUI_freestep(s, 9, tournrulesstuck), 9);
}

TEST_F(TournRules, PopupListsEveryFreeTeamOnceFromTheFirstFree) {
  TournSelection s{};
  s.count = 3;
  s.teams = {0, 4, 9};
  s.chosen = {1, 1, 0};
  s.choosing = 2;
  const std::vector<int> list = TOURNUI_popupteams(s, tournrulesnext);
  // 18 teams less the accepted 0 and 4 leave 16; team 9 stays in the list because its participant
  // is still choosing.
  ASSERT_EQ(list.size(), 16u);
  EXPECT_EQ(list.front(), 1);
  EXPECT_EQ(list.back(), 17);
  EXPECT_EQ(std::count(list.begin(), list.end(), 4), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), 0), 0);
}

TEST_F(TournRules, RandomOrderChoiceUntilAllAccepted) {
  SYS_scriptrandrange({2});
  TournSelection s{};
  TOURNUI_enterteams(s, 4, tournrulesdefaults(), tournrulesnext);
  EXPECT_EQ(s.choosing, 2);
  EXPECT_EQ(s.teams[2], 0) << "the first choice starts on team 0";
  EXPECT_EQ(s.teams[1], 1) << "the others keep their defaults";
  // 2 accepts 0; the draw 2 is taken, so 0 is drawn next; his team starts
  // on the first free team.
  SYS_scriptrandrange({2, 0});
  EXPECT_EQ(TOURNUI_accept(s, tournrulesnext), 0);
  EXPECT_EQ(s.teams[0], 1);
  // He moves from 1 to 7 before accepting, which frees team 1 for participant 3 to start on.
  s.teams[0] = 7;
  SYS_scriptrandrange({3});
  EXPECT_EQ(TOURNUI_accept(s, tournrulesnext), 3);
  EXPECT_EQ(s.teams[3], 1);
  SYS_scriptrandrange({1});
  EXPECT_EQ(TOURNUI_accept(s, tournrulesnext), 1);
  EXPECT_EQ(s.teams[1], 2) << "0 and 1 are held by accepted participants";
  // The fourth acceptance leaves nobody to choose, so -1 comes back in place of a participant.
  EXPECT_EQ(TOURNUI_accept(s, tournrulesnext), -1);
  EXPECT_EQ(SYS_scriptedleft(), 0u);
  // No two participants share a team.
  for (int a = 0; a < 4; a++)
    for (int b = a + 1; b < 4; b++) EXPECT_NE(s.teams[static_cast<std::size_t>(a)], s.teams[static_cast<std::size_t>(b)]);
  // NO at the confirmation: the teams stored stay as the defaults.
  std::array<std::uint16_t, 16> stored = tournrulesdefaults();
  // The stored list now begins with the accepted teams 7, 2, 0 and 1.
  for (int i = 0; i < 4; i++) stored[static_cast<std::size_t>(i)] = s.teams[static_cast<std::size_t>(i)];
  TOURNUI_reject(s, stored);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(s.chosen[static_cast<std::size_t>(i)], 0);
    EXPECT_EQ(s.teams[static_cast<std::size_t>(i)], stored[static_cast<std::size_t>(i)]);
  }
}

TEST_F(TournRules, TreePairsAndHalves) {
  struct Case {
    int clubs, game, partner;
    bool left;
  };
  // With 8 clubs games 0-3 are the first round, 4-5 the second and 6 the final; with 16 the rounds
  // are 0-7, 8-11, 12-13 and 14. A partner lies half a round away, so game 3 of 16 clubs has 3 + 4
  // = 7. A final has none, -1, and counts as left.
  const Case cases[] = {
      {8, 0, 2, true},    {8, 1, 3, true},    {8, 2, 0, false},   {8, 3, 1, false},   {8, 4, 5, true},
      {8, 5, 4, false},   {8, 6, -1, true},   {16, 0, 4, true},   {16, 3, 7, true},   {16, 4, 0, false},
      {16, 7, 3, false},  {16, 8, 10, true},  {16, 9, 11, true},  {16, 10, 8, false}, {16, 11, 9, false},
      {16, 12, 13, true}, {16, 13, 12, false}, {16, 14, -1, true}, {4, 0, -1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TOURNUI_partner(c.clubs, c.game), c.partner) << c.clubs << " game " << c.game;
    EXPECT_EQ(TOURNUI_lefthalf(c.clubs, c.game), c.left) << c.clubs << " game " << c.game;
  }
}

TEST_F(TournRules, TreeCursorMoves) {
  struct Case {
    int clubs, cursor;
    TournMove move;
    int first, last, want;
  };
  // Up and down step by one and stop at first and last. Left and right jump to the partner and do
  // nothing when already on that side: with 16 clubs, RIGHT from 9 gives 11.
  const Case cases[] = {
      {8, 0, TOURNUI_UP, 0, 3, 0},      {8, 0, TOURNUI_DOWN, 0, 3, 1},   {8, 3, TOURNUI_DOWN, 0, 3, 3},
      {8, 2, TOURNUI_LEFT, 0, 3, 0},    {8, 0, TOURNUI_LEFT, 0, 3, 0},   {8, 1, TOURNUI_RIGHT, 0, 3, 3},
      {8, 3, TOURNUI_RIGHT, 0, 3, 3},   {8, 4, TOURNUI_DOWN, 4, 5, 5},   {8, 5, TOURNUI_DOWN, 4, 5, 5},
      {8, 5, TOURNUI_LEFT, 4, 5, 4},    {8, 4, TOURNUI_UP, 4, 5, 4},     {8, 6, TOURNUI_UP, 6, 6, 6},
      {8, 6, TOURNUI_LEFT, 6, 6, 6},    {16, 7, TOURNUI_DOWN, 0, 7, 7},  {16, 6, TOURNUI_LEFT, 0, 7, 2},
      {16, 9, TOURNUI_RIGHT, 8, 11, 11}, {16, 12, TOURNUI_RIGHT, 12, 13, 13}, {16, 14, TOURNUI_DOWN, 14, 14, 14},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TOURNUI_move(c.clubs, c.cursor, c.move, c.first, c.last), c.want)
        << c.clubs << " from " << c.cursor << " move " << c.move;
}

TEST_F(TournRules, BlinkTogglesEveryThirtyTicks) {
  int timer = 0;
  // 29 ticks fall one short; the next makes 30, which toggles and puts the timer back to 0.
  EXPECT_FALSE(TOURNUI_blink(timer, 29));
  EXPECT_TRUE(TOURNUI_blink(timer, 1));
  EXPECT_EQ(timer, 0);
  EXPECT_TRUE(TOURNUI_blink(timer, 45)) << "a long frame toggles once";
  EXPECT_FALSE(TOURNUI_blink(timer, -5));
}

TEST_F(TournRules, StageAndCount) {
  const std::uint8_t none[2] = {0, 0}, names[2] = {1, 0}, both[2] = {1, 1};
  EXPECT_EQ(TOURNUI_stage(none), TOURNUI_NAMES);
  EXPECT_EQ(TOURNUI_stage(names), TOURNUI_TEAMS);
  EXPECT_EQ(TOURNUI_stage(both), TOURNUI_MENU);
  EXPECT_EQ(TOURNUI_countofanswer(0), 8);
  EXPECT_EQ(TOURNUI_countofanswer(1), 16);
  EXPECT_EQ(TOURNUI_countofanswer(-1), 0);
}

}  // namespace
