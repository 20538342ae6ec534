// The franchise year's rules: the year title, the menu items, the
// off-season steps by stage, the owner messages, the coach rating lines,
// the free-agency boxes and the offer bounds.
#include "leaguescreens/fruirules.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/random.h"
#include "league/franchise.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/fruiscreens.h"

namespace {

// Each entry holds one box as its three lines, two buttons and preselect number joined by bars. It
// sits at file scope because the shell takes a plain function pointer, which cannot carry the
// fixture with it.
std::vector<std::string> fruiboxlines;
// Takes the place of the message box: it notes what would be shown and answers 0 at once. A null
// line is noted as an empty one, so the two look alike in fruiboxlines.
int fruiboxanswer(const char* l1, const char* l2, const char* l3, const char* b1, const char* b2, int pre) {
  fruiboxlines.push_back(std::string(l1 ? l1 : "") + "|" + (l2 ? l2 : "") + "|" + (l3 ? l3 : "") + "|" +
                         (b1 ? b1 : "") + "|" + (b2 ? b2 : "") + "|" + std::to_string(pre));
  return 0;
}
// Just the box entry is filled and the other eight are null, so a test on this shell can follow
// boxes and nothing else.
const FoffShell kFruiTestShell{fruiboxanswer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Gives each test a zeroed league record and the recording box, then puts back the shell, the
// random draws and the record, all of which outlive a single test.
class FruiRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec.fill(0);
    // The code under test works on these same bytes, so a test can write a field through rec and
    // read back what a rule stored there.
    FRAN_attachrecord(rec.data());
    FRUI_resetrules();
    fruiboxlines.clear();
    previous = FOFF_setshell(&kFruiTestShell);
  }
  void TearDown() override {
    FOFF_setshell(previous);
    // An empty script drops any draws a test queued and did not use, so they cannot reach the next
    // test.
    SYS_scriptrandrange({});
    // The bytes belong to the fixture and go away with it, so the pointer to them must be dropped
    // first.
    FRAN_attachrecord(nullptr);
    FRUI_resetrules();
  }
  std::array<std::uint8_t, LEAGUERECORD_BYTES> rec{};
  const FoffShell* previous = nullptr;
};

// The year shown is the count of seasons plus one, held between 1 and 99. So 9 seasons give year
// 10, while -5 gives 1 and 400 gives 99.
TEST_F(FruiRulesTest, TitleShowsTheYearAfterTwoBlanksAndNeverRunsPastItsBuffer) {
  struct Case {
    int seasons;
    const char* title;
  };
  for (const Case& c : {Case{0, "FRANCHISEyear  1"}, Case{9, "FRANCHISEyear  10"}, Case{14, "FRANCHISEyear  15"},
                        Case{-5, "FRANCHISEyear  1"}, Case{400, "FRANCHISEyear  99"}}) {
    char title[FRUI_TITLEBYTES];
    // With no zero byte in the buffer beforehand, the string comparison passes only if
    // FRUI_yeartitle writes the terminator itself.
    std::memset(title, 'x', sizeof title);
    FRUI_yeartitle(c.seasons, title);
    EXPECT_STREQ(title, c.title) << c.seasons;
  }
}

TEST_F(FruiRulesTest, YearMenuHasNineItemsAndHidesAwardsInWeekZero) {
  const std::array<const char*, FRUI_YEARITEMS> labels = {"PLAY WEEK",     "TEAM SCHEDULE", "TEAM STANDINGS",
                                                          "STATISTICS",    "PLAYER AWARDS", "INJURY REPORT",
                                                          "LEAGUE NEWS",   "COACH RATING",  "FRONT OFFICE"};
  for (int i = 0; i < FRUI_YEARITEMS; i++) {
    EXPECT_STREQ(FRUI_yearitemlabel(i), labels[static_cast<std::size_t>(i)]);
    EXPECT_EQ(FRUI_yearitemshown(i, 0), i != FRUI_AWARDS);
    EXPECT_TRUE(FRUI_yearitemshown(i, 3));
  }
  // A remembered item that is hidden this week cannot be opened on, so the menu falls back to PLAY
  // WEEK. An index outside the menu, such as -1 or the item count itself, falls back the same way.
  EXPECT_EQ(FRUI_yearopenitem(FRUI_AWARDS, 0), FRUI_PLAYWEEK);
  EXPECT_EQ(FRUI_yearopenitem(FRUI_AWARDS, 1), FRUI_AWARDS);
  EXPECT_EQ(FRUI_yearopenitem(FRUI_RATING, 0), FRUI_RATING);
  EXPECT_EQ(FRUI_yearopenitem(-1, 4), FRUI_PLAYWEEK);
  EXPECT_EQ(FRUI_yearopenitem(FRUI_YEARITEMS, 4), FRUI_PLAYWEEK);
}

// Takes a stage through FRUI_stepofstage and then asks for the label, the following stage and the
// box for an empty step. Stages 5 to 9 each lead to the next number; 10 and the stages outside
// that run share the last step, whose next stage is -1.
TEST_F(FruiRulesTest, StageGivesTheStepAndEveryOtherStageStartsANewSeason) {
  struct Case {
    int stage;
    const char* label;
    int next;
    bool emptybox;
  };
  for (const Case& c : {Case{5, "RETIRE PLAYERS", 6, true}, Case{6, "RE-SIGN PLAYERS", 7, true},
                        Case{7, "PRE-SEASON TRADING", 8, true}, Case{8, "FREEAGENT SIGNING", 9, false},
                        Case{9, "ZGR DRAFT", 10, false}, Case{10, "START NEW SEASON", -1, false},
                        Case{0, "START NEW SEASON", -1, false}, Case{4, "START NEW SEASON", -1, false},
                        Case{3, "START NEW SEASON", -1, false}, Case{200, "START NEW SEASON", -1, false}}) {
    const int step = FRUI_stepofstage(c.stage);
    EXPECT_STREQ(FRUI_steplabel(step), c.label) << c.stage;
    EXPECT_EQ(FRUI_stagenext(step), c.next) << c.stage;
    // Only the first three steps have a box for having nothing to do; the others return a null
    // first line, which is how a caller tells them apart.
    EXPECT_EQ(FRUI_emptybox(step).first != nullptr, c.emptybox) << c.stage;
  }
  EXPECT_STREQ(FRUI_emptybox(FRUI_STEPRETIRE).second, "TEAM HAVE RETIRED.");
  EXPECT_STREQ(FRUI_emptybox(FRUI_STEPRESIGN).first, "NO CONTRACTS HAVE EXPIRED FOR ANY");
  EXPECT_STREQ(FRUI_emptybox(FRUI_STEPTRADE).second, "THE FRANCHISE TEAM.");
}

TEST_F(FruiRulesTest, SignPlayerShowsOnlyDuringTheSeason) {
  for (int i = 0; i < FRUI_OFFITEMS; i++) {
    EXPECT_TRUE(FRUI_officeitemshown(i, false));
    // With true as the second argument the sign item drops out and the rest stay; with false
    // nothing is hidden.
    EXPECT_EQ(FRUI_officeitemshown(i, true), i != FRUI_OFFSIGN);
  }
  EXPECT_STREQ(FRUI_officeitemlabel(FRUI_OFFSIGN), "SIGN PLAYER");
}

TEST_F(FruiRulesTest, OwnerTableHasEachGroupsCountAndFirstMessageInUpperCase) {
  const std::array<int, FRUI_OWNERGROUPS> counts = {5, 5, 6, 4, 10, 11, 5, 6, 11, 11, 6, 7,
                                                    8, 5, 6, 8, 7,  7,  9, 7, 8,  7,  8, 9};
  int total = 0;
  for (int g = 0; g < FRUI_OWNERGROUPS; g++) {
    EXPECT_EQ(FRUI_ownercount(g), counts[static_cast<std::size_t>(g)]) << g;
    total += FRUI_ownercount(g);
    for (int i = 0; i < FRUI_ownercount(g); i++) {
      const std::string text = FRUI_ownertext(g, i);
      EXPECT_FALSE(text.empty());
      // The cast is needed because std::islower is undefined for a negative char, which a plain
      // char above 127 can be.
      for (char ch : text) EXPECT_FALSE(std::islower(static_cast<unsigned char>(ch))) << text;
    }
  }
  // The first twelve groups hold 87 messages and the last twelve 89. A message added or removed
  // changes this sum as well as its group's count above.
  EXPECT_EQ(total, 176);
  EXPECT_STREQ(FRUI_ownertext(0, 0), "CONGRATULATIONS ON YOUR APPOINTMENT AS THE HEAD COACH.");
  EXPECT_STREQ(FRUI_ownertext(9, 0), "YOU HAVE BEEN FIRED DUE TO YOUR TEAM'S POOR PERFORMANCE.");
  EXPECT_STREQ(FRUI_ownertext(18, 0),
               "THE TITLEBOWL: IT'S THE REASON EVERY ZGR FOOTBALL PLAYER PLAYS THE GAME. TITLEBOWL SUNDAY IS AT HAND.");
  EXPECT_STREQ(FRUI_ownertext(23, 0), "YOU HAVE BEEN FIRED DUE TO YOUR LACK OF PERFORMANCE IN THE PLAYOFFS.");
  // Outside the table: nothing, never a neighbour's message.
  EXPECT_STREQ(FRUI_ownertext(24, 0), "");
  // Both indexes are checked on their own: group 0 has five messages, so index 5 is the first one
  // past its end.
  EXPECT_STREQ(FRUI_ownertext(-1, 0), "");
  EXPECT_STREQ(FRUI_ownertext(0, 5), "");
  EXPECT_EQ(FRUI_ownercount(24), 0);
}

// A choice of 255 or 0x80 asks for a random message, while a small number such as 3 is taken as it
// stands. Either way the group and the message chosen go into the record, where
// FRUI_currentownertext finds them later.
TEST_F(FruiRulesTest, OwnerMessageDrawsWithinTheGroupAndKeepsAnExplicitChoice) {
  for (int g = 0; g < FRUI_OWNERGROUPS; g++) {
    const int n = FRUI_ownercount(g);
    // A scripted draw is taken modulo the group's count.
    SYS_scriptrandrange({static_cast<std::uint32_t>(n - 1), static_cast<std::uint32_t>(n)});
    // For group 0, with five messages, the script holds 4 and 5: the first draw gives 4, and the
    // second wraps to 0 in the call with 0x80.
    EXPECT_EQ(FRUI_ownermessage(g, 255), n - 1);
    EXPECT_EQ(rec[franrec::OWNERGROUP], g);
    EXPECT_EQ(rec[franrec::OWNERCHOICE], n - 1);
    EXPECT_EQ(FRUI_ownermessage(g, 0x80), 0);
  }
  SYS_scriptrandrange({});
  // Group 6 has five messages, so an unscripted draw must stay within 0 to 4; fifty tries make a
  // draw beyond that likely to show.
  for (int i = 0; i < 50; i++) EXPECT_LT(FRUI_ownermessage(6, 255), 5);
  EXPECT_EQ(FRUI_ownermessage(4, 3), 3);
  EXPECT_EQ(rec[franrec::OWNERGROUP], 4);
  EXPECT_EQ(rec[franrec::OWNERCHOICE], 3);
  EXPECT_STREQ(FRUI_currentownertext(), FRUI_ownertext(4, 3));
  FRAN_attachrecord(nullptr);
  // The current text is looked up through the record, so without one there is no message to name.
  EXPECT_STREQ(FRUI_currentownertext(), "");
}

TEST_F(FruiRulesTest, CoachBufferKeepsFifteenPrintableCharacters) {
  char name[FRUI_COACHNAMEBYTES];
  // Twenty letters go in and the first fifteen stay, followed by the terminator.
  FRUI_setcoachbuffer(name, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_STREQ(name, "ABCDEFGHIJKLMNO");
  // The tab and the 0x7f are dropped and the letters close up. The literal is split before C
  // because a hex escape takes every hex digit that follows, and C is one.
  FRUI_setcoachbuffer(name, "A\tB\x7f" "C");
  EXPECT_STREQ(name, "ABC");
  FRUI_setcoachbuffer(name, nullptr);
  EXPECT_STREQ(name, "");
}

TEST_F(FruiRulesTest, RatingLinesRoundAveragesAndReadZeroWithoutGames) {
  auto lines = FRUI_ratinglines(rec.data());
  EXPECT_EQ(lines[FRUI_LSEASON], "0-0-0");
  EXPECT_EQ(lines[FRUI_LPERCENT], "0%");
  EXPECT_EQ(lines[FRUI_LSCORED], "0");
  EXPECT_EQ(lines[FRUI_LALLOWED], "0");
  // The setters take wins, ties, losses, while the line reads wins-losses-ties, so 9, 1, 7 comes
  // out as 9-7-1.
  FRAN_setseasonrecord(9, 1, 7);
  // The tie counts as a game but not as half a win: 20 of 30 is 67%, where 20.5 of 30 would show
  // 68%.
  FRAN_setcareerrecord(20, 1, 9);  // 30 games
  FRAN_setpoints(700, 425);
  FRAN_setberths(3, 1);
  FRAN_setmargins(2, 35, 28);
  // The lines are built from the record at the time of the call, so they must be asked for again
  // after the setters.
  lines = FRUI_ratinglines(rec.data());
  EXPECT_EQ(lines[FRUI_LSEASON], "9-7-1");
  EXPECT_EQ(lines[FRUI_LCAREER], "20-9-1");
  EXPECT_EQ(lines[FRUI_LPERCENT], "67%");     // 66.67 rounds up
  EXPECT_EQ(lines[FRUI_LSCORED], "23");       // 23.33
  EXPECT_EQ(lines[FRUI_LALLOWED], "14");      // 14.17
  EXPECT_EQ(lines[FRUI_LBERTHS], "3");
  EXPECT_EQ(lines[FRUI_LTITLES], "1");
  EXPECT_EQ(lines[FRUI_LWINSEASONS], "2");
  EXPECT_EQ(lines[FRUI_LBIGWIN], "35");
  EXPECT_EQ(lines[FRUI_LBIGLOSS], "28");
  // The middle argument is a scale in 256ths: 25600 / 256 = 100, so equal total and games give
  // 100. The product, 1677696000, is far beyond 16 bits but fits a signed 32-bit integer.
  EXPECT_EQ(FRUI_ratingaverage(65535, 25600, 65535), 100);
  // Zero games gives 0 instead of a division by zero.
  EXPECT_EQ(FRUI_ratingaverage(5, 256, 0), 0);
  EXPECT_EQ(FRUI_ratinglines(nullptr)[FRUI_LCAREER], "0-0-0");
}

TEST_F(FruiRulesTest, CloseOnExitIsSetOnlyWhenAskedAndEndsAfterFiringOrTheFifteenthSeason) {
  EXPECT_EQ(FRUI_closeonexit(), 0);
  FRUI_setcloseonexit(5);
  // Any non-zero value is stored as 1, so 5 reads back as 1.
  EXPECT_EQ(FRUI_closeonexit(), 1);
  FRUI_setcloseonexit(0);
  EXPECT_EQ(FRUI_closeonexit(), 0);
  // A first argument of 1 ends the franchise whatever the other two say. With 2, it ends only when
  // the flag is set and the season count has reached 14, which the title shows as year 15.
  EXPECT_TRUE(FRUI_franchiseends(1, false, 0));
  EXPECT_FALSE(FRUI_franchiseends(2, false, 14));
  EXPECT_FALSE(FRUI_franchiseends(2, true, 13));
  EXPECT_TRUE(FRUI_franchiseends(2, true, 14));
}

TEST_F(FruiRulesTest, FreeAgencyBoxesByKind) {
  // Kinds 2 and 7 are left out because they have no box. Kind 0 is the one that asks a question;
  // the rest have a single CONTINUE.
  for (int kind : {0, 1, 3, 4, 5, 6}) {
    FruiFaBox box;
    ASSERT_TRUE(FRUI_fabox(kind, &box)) << kind;
    EXPECT_STREQ(box.button1, kind == 0 ? "YES" : "CONTINUE");
  }
  FruiFaBox box;
  EXPECT_FALSE(FRUI_fabox(2, &box));
  EXPECT_FALSE(FRUI_fabox(7, &box));
  ASSERT_TRUE(FRUI_fabox(0, &box));
  EXPECT_STREQ(box.button2, "NO");
  EXPECT_EQ(box.preselect, 1);
  // A kind without a box returns -1 and opens nothing, so -1 stays distinct from the answer 0 that
  // the recording box gives.
  EXPECT_EQ(FRUI_faperiodmessage(2, 0), -1);
  EXPECT_TRUE(fruiboxlines.empty());
  EXPECT_EQ(FRUI_faperiodmessage(1, 0), 0);
  ASSERT_EQ(fruiboxlines.size(), 1u);
  EXPECT_EQ(fruiboxlines[0], "THE PRE-SEASON FREE AGENT SIGNING|PERIOD HAS ENDED.||CONTINUE||0");
  EXPECT_EQ(FRUI_facannotsign("J. DOE", "QB", 60), "CANNOT SIGN J. DOE QB!");
  // The full text would be 30 characters: 12 before the name, 12 of name, a blank, 4 of position
  // and the exclamation mark. The limit cuts it to 20.
  EXPECT_EQ(FRUI_facannotsign("ABCDEFGHIJKL", "LOLB", 20).size(), 20u);
  // Null name and position count as empty, which leaves both blanks around the missing name.
  EXPECT_EQ(FRUI_facannotsign(nullptr, nullptr, 60), "CANNOT SIGN  !");
}

// Stepping adds the step and wraps by the option's count, changing the chosen option and leaving
// the other alone.
TEST_F(FruiRulesTest, BoardOptionsStepAndWrapWithinTheirCounts) {
  struct Case {
    FruiBoardOptions start;
    int item, step;
    bool changed;
    FruiBoardOptions want;
  };
  // With 18 positions, a step back from 0 lands on 17. A start of 40 steps to 41, and 41 less
  // twice 18 is 5.
  const Case cases[] = {
      {{0, 0}, FRUI_BOARDPOSITION, 1, true, {1, 0}},
      {{0, 0}, FRUI_BOARDPOSITION, -1, true, {17, 0}},  // back past the first: the last
      {{17, 3}, FRUI_BOARDPOSITION, 1, true, {0, 3}},
      {{2, 0}, FRUI_BOARDSORT, -1, true, {2, 16}},
      {{2, 16}, FRUI_BOARDSORT, 1, true, {2, 0}},
      {{40, 0}, FRUI_BOARDPOSITION, 1, true, {5, 0}},  // a value from a larger count comes back within
      {{2, 3}, 2, 1, false, {2, 3}},                    // VIEW ROSTER and the others step nothing
  };
  for (const Case& c : cases) {
    FruiBoardOptions o = c.start;
    EXPECT_EQ(FRUI_stepboardoption(o, c.item, c.step, 18, 17), c.changed) << c.item << " " << c.step;
    EXPECT_EQ(o.position, c.want.position) << c.start.position << " " << c.step;
    EXPECT_EQ(o.sort, c.want.sort) << c.start.sort << " " << c.step;
  }
  FruiBoardOptions none{3, 3};
  // A count of zero leaves nothing to wrap around, so the step is refused and the value stays.
  EXPECT_FALSE(FRUI_stepboardoption(none, FRUI_BOARDSORT, 1, 18, 0));
  EXPECT_EQ(none.sort, 3);
  // The heading row: each label in a column of four.
  const std::uint16_t codes[] = {255, 2, 3};
  // Null in place of a player's ratings asks for the heading labels. Three codes give twelve
  // characters, the last label padded too.
  EXPECT_EQ(FRUI_ratingcells(nullptr, 0, codes), "OVR STR AGI ");
}

TEST_F(FruiRulesTest, OfferBoundsAndTheWrapAroundRule) {
  struct Max {
    int cap, payroll, minimum, expected;
  };
  // The offer is the cap less the payroll: 1550 - 700 = 850. It stops at 870, and room below the
  // minimum gives 0: 1545 leaves 5, under 9, while 1541 leaves exactly 9 and is allowed.
  for (const Max& m : {Max{1550, 1545, 9, 0}, Max{1550, 1541, 9, 9}, Max{1550, 1600, 9, 0}, Max{1550, 0, 9, 870},
                       Max{1550, 700, 9, 850}}) {
    EXPECT_EQ(FRUI_maxoffer(m.cap, m.payroll, m.minimum), m.expected) << m.payroll;
  }
  struct Rule {
    int salary, low, high, expected;
  };
  // Going below the low bound jumps to the high one and going above the high bound jumps to the
  // low one: 8 becomes 100 and 101 becomes 9. A high bound of 0 means no offer, and the result is
  // 0 whatever the salary.
  for (const Rule& r : {Rule{50, 9, 0, 0}, Rule{5, 9, 0, 0}, Rule{8, 9, 100, 100}, Rule{101, 9, 100, 9},
                        Rule{9, 9, 100, 9}, Rule{100, 9, 100, 100}, Rule{3, 4, 870, 870}, Rule{4, 4, 870, 4}}) {
    EXPECT_EQ(FRUI_offerrule(r.salary, r.low, r.high), r.expected) << r.salary << " " << r.low << " " << r.high;
  }
}

}  // namespace

namespace {

// Attaches a zeroed record and resets the screens around each test, because the step label and
// year name are kept between calls.
class FruiStepItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec.fill(0);
    FRAN_attachrecord(rec.data());
    FRUI_resetscreens();
  }
  void TearDown() override {
    FRAN_attachrecord(nullptr);
    FRUI_resetscreens();
  }
  std::array<std::uint8_t, LEAGUERECORD_BYTES> rec{};
};

TEST_F(FruiStepItemTest, TheStepItemFollowsTheStage) {
  // Nothing is shown until FRUI_offseasonstep has run once after a reset.
  EXPECT_STREQ(FRUI_steplabelnow(), "");
  struct Case {
    int stage;
    const char* label;
  };
  for (const Case& c : {Case{5, "RETIRE PLAYERS"}, Case{6, "RE-SIGN PLAYERS"}, Case{7, "PRE-SEASON TRADING"},
                        Case{8, "FREEAGENT SIGNING"}, Case{9, "ZGR DRAFT"}, Case{10, "START NEW SEASON"},
                        Case{2, "START NEW SEASON"}}) {
    rec[franrec::STAGE] = static_cast<std::uint8_t>(c.stage);
    // Writing the stage does not change the label by itself; this call reads the stage and picks
    // the step again.
    FRUI_offseasonstep();
    EXPECT_STREQ(FRUI_steplabelnow(), c.label) << c.stage;
  }
  FRAN_attachrecord(nullptr);
  FRUI_offseasonstep();
  // A missing record is treated like a stage outside 5 to 9.
  EXPECT_STREQ(FRUI_steplabelnow(), "START NEW SEASON");
}

TEST_F(FruiStepItemTest, TheYearMenuNameStartsAtYearOne) { EXPECT_STREQ(FRUI_yearname(), "FRANCHISEyear  1"); }

}  // namespace
