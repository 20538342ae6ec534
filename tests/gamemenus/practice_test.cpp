// Practice rules: the DEFENSE switch by side, the rating conversion of
// RATEplayer (100 stored 255, 50 stored 128, every value back as itself),
// the rows by position (a kicker's three, WR rows for unknown codes) and
// the slot stepping with wrap-around.
#include "gamemenus/practice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Practice, DefenseItemOnlyForTheOffenseAndForcedOnOtherwise) {
  struct Case {
    int side;
    bool shown;
    std::uint8_t off;
    bool scrimmage;
  };
  const Case cases[] = {{PRAC_DEFENSE, false, 0, true},
                        {PRAC_OFFENSE, true, 1, true},
                        {PRAC_KICKRETURN, false, 0, false},
                        {PRAC_KICKOFF, false, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PRAC_defenseitemshown(c.side), c.shown) << c.side;
    // Asks for the defense to be off for each side; the offense keeps the 1, while the other three
    // sides get 0 back.
    EXPECT_EQ(PRAC_defensesetting(c.side, 1), c.off) << c.side;
    EXPECT_EQ(PRAC_scrimmageside(c.side), c.scrimmage) << c.side;
  }
}

TEST(Practice, RatingsStoredAndShown) {
  EXPECT_EQ(PRAC_ratingstored(100), 255);
  EXPECT_EQ(PRAC_ratingstored(50), 128);
  // A shown 0 is stored as 1, not 0. The three values lie on 1 + 2.54 * v: for 50 that is 1 + 127
  // = 128.
  EXPECT_EQ(PRAC_ratingstored(0), 1);
  EXPECT_EQ(PRAC_ratingstored(140), 255) << "held to 100";
  // Stored values are rounded, so showing one must undo the rounding exactly, or a rating would
  // drift each time it is stored and shown again.
  for (int v = 0; v <= 100; v++) EXPECT_EQ(PRAC_ratingshown(PRAC_ratingstored(v)), v) << v;
}

TEST(Practice, RatingRowsByPosition) {
  struct Case {
    int position;
    std::size_t rows;
    std::string first, last;
  };
  const Case cases[] = {{0, 5, "AGILITY", "THROW ACC"}, {3, 5, "AGILITY", "CARRY"},   {7, 5, "AGILITY", "RUN BLOCK"},
                        {12, 4, "AGILITY", "TACKLE"},   {19, 5, "AGILITY", "TACKLE"}, {21, 3, "AWARENESS", "KICK ACC"},
                        {22, 3, "AWARENESS", "PUNT ACC"}, {40, 5, "AGILITY", "CARRY"}};
  for (const Case& c : cases) {
    const auto rows = PRAC_ratingrows(c.position);
    // Stops the test on a wrong count, before front and back could be called on an empty list,
    // which is undefined.
    ASSERT_EQ(rows.size(), c.rows) << c.position;
    EXPECT_EQ(rows.front().label, c.first) << c.position;
    EXPECT_EQ(rows.back().label, c.last) << c.position;
  }
  EXPECT_EQ(PRAC_ratingrows(21)[1].column, PCOL_KPW);
}

TEST(Practice, SlotsWrapBothWays) {
  // Slots run from 0 to 10, so a step back from 0 lands on 10 and a step on from 10 lands on 0.
  EXPECT_EQ(PRAC_stepslot(0, -1), 10);
  EXPECT_EQ(PRAC_stepslot(10, 1), 0);
  EXPECT_EQ(PRAC_stepslot(4, 1), 5);
}

}  // namespace

#include "core/gamemode.h"
#include "gamemenus/practicemenu.h"
#include "league/matchteam.h"

namespace {

TEST(PracticeMenu, ApplyingTheMenuSetsUpTheMatch) {
  struct Case {
    std::uint8_t side, defenseoff;
    std::uint8_t scrimmage, kicking;
  };
  const Case cases[] = {{PRAC_OFFENSE, 1, 1, 0}, {PRAC_DEFENSE, 0, 1, 0}, {PRAC_KICKOFF, 0, 0, 1}};
  for (const Case& c : cases) {
    // Starts each case from reset settings, so that no value from the case before can satisfy a
    // check.
    PRAC_reset();
    practicesettings.side = c.side;
    practicesettings.defenseoff = c.defenseoff;
    // Team and playbook get different numbers, so that a mix-up of the two would show.
    practicesettings.team = 7;
    practicesettings.playbook = 30;
    PRAC_apply();
    EXPECT_EQ(matchstadium, PRAC_STADIUM);
    EXPECT_EQ(gameteams[0], 7);
    EXPECT_EQ(gameteams[1], 7) << "one team against itself";
    EXPECT_EQ(matchteams[0].playbookoverride, 30);
    EXPECT_EQ(matchteams[1].playbookoverride, 30);
    EXPECT_EQ(practicesettings.scrimmage, c.scrimmage) << int{c.side};
    EXPECT_EQ(practicesettings.kicking, c.kicking) << int{c.side};
    // Applying also brings the copies level with the settings, so that later changes can be told
    // from what is in force.
    EXPECT_EQ(practicesettings.copyside, c.side);
    EXPECT_EQ(practicesettings.copydefense, c.defenseoff);
    EXPECT_EQ(practicesettings.copyplaybook, 30);
  }
  // There is no fixture here to tidy up: the match globals outlive the test and are put back by
  // hand. 0xFFFF is the override value that the playbook selection tests also restore.
  PRAC_reset();
  matchstadium = 0;
  gameteams[0] = gameteams[1] = 0;
  for (MatchTeam& t : matchteams) t.playbookoverride = 0xFFFF;
}

}  // namespace
