// The draft board, the signing of the picks and the free-agency board on a
// small franchise league, their handlers driven by events without a screen
// run (nothing is drawn, every question answered from a list).
#include "leaguescreens/frudraftscr.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "league/franchise.h"
#include "league/franchisedraft.h"
#include "league/franchiselife.h"
#include "league/franchisepool.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/frucontract.h"
#include "leaguescreens/frufascr.h"
#include "leaguescreens/fruirules.h"
#include "leaguescreens/fruiscreens.h"
#include "tests/league/franleague_fixture.h"
#include "ui/control.h"

namespace {

// Each box is kept as its three text lines joined by bars, a null line as empty, so a test can
// match across lines.
std::vector<std::string> frudstasked;
std::deque<int> frudstanswers;
// Stands in for the message box: it records the text and hands out the queued answers front first.
// With the queue empty it returns 0, the answer that goes ahead, so a test must queue a 1 to turn
// a question down.
int frudstanswer(const char* l1, const char* l2, const char* l3, const char*, const char*, int) {
  frudstasked.push_back(std::string(l1 ? l1 : "") + "|" + (l2 ? l2 : "") + "|" + (l3 ? l3 : ""));
  if (frudstanswers.empty()) return 0;
  const int a = frudstanswers.front();
  frudstanswers.pop_front();
  return a;
}
const FoffShell kFrudstShell{frudstanswer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Gives each test a fresh thirty-team league with the recording message box installed. The league,
// the screens, the shell and the game clock are all global, so whatever a test changes has to be
// undone in TearDown.
class FruiBoards : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", file_.image());
    FRANLEAGUE_open(season());
    FRUI_resetscreens();
    // These two outlive the fixture object, so leftovers from an earlier test would answer or
    // match here.
    frudstasked.clear();
    frudstanswers.clear();
    previous_ = FOFF_setshell(&kFrudstShell);
    leaguerec()[franrec::SEASONS] = 1;  // a draft class exists
    clock_ = gameclock;
  }
  // Ends a draft or free agency that a failed assertion may have left open, then puts back the
  // saved clock and shell. The base class goes last, after the league state built on top of it has
  // been dropped.
  void TearDown() override {
    gameclock = clock_;
    FRAN_enddraft();
    FRAN_endfreeagency();
    FOFF_setshell(previous_);
    FRUI_resetscreens();
    FRAN_freeworktable();
    FRAN_freegraderanges();
    FRANTEST_use(false);
    ROSTER_attachchunks(0, season());
    LeagueFilesTest::TearDown();
  }
  // Brings the franchise to a stage the way the off-season menu would; the tests rely on the draft
  // state or the free agent pool existing afterwards.
  void step(int stage) {
    FRAN_setstage(stage);
    FRUI_offseasonstep();
    FRUI_runstep();
  }
  static void press(ScreenDesc* d, EventCode code) { d->process(nullptr, nullptr, code); }
  // Matches only at the start of a recorded box, so a text running past the first line must
  // include the bar.
  bool asked(const std::string& first) const {
    for (const auto& a : frudstasked)
      if (a.rfind(first, 0) == 0) return true;
    return false;
  }
  leaguetest::RosterFile file_ = FRANLEAGUE_thirtyteams();
  const FoffShell* previous_ = nullptr;
  std::uint32_t clock_ = 0;
};

// Returns -1 when no draft is open, which keeps that case apart from a team with 0 picks.
int frudstpicks(int team) {
  const DraftState* d = FRAN_draftstate();
  return d ? d->pickcount[static_cast<std::size_t>(team)] : -1;
}

TEST_F(FruiBoards, TheUsersPickThenAdvanceToTheEndAndThePickLeftUnsigned) {
  const auto order = FRAN_draftorder();
  // Fourth in the order, so three computer picks must come before the user's turn.
  const int user = order[3];
  FRAN_setuserteam(user);
  step(FRAN_DRAFT);
  ASSERT_NE(FRAN_draftstate(), nullptr);
  ScreenDesc* board = FRUI_draftscreen();
  board->enter(nullptr);
  press(board, EV_NONE);
  EXPECT_EQ(frudstpicks(order[0]), 0) << "the computer teams wait until the board is shown";
  press(board, EV_SHOWN);
  // More ticks than the three picks need; the spare ones show that the clock waits for the user.
  for (int i = 0; i < 5; i++) press(board, EV_NONE);
  EXPECT_EQ(FRUI_draftclocknow().round, 0);
  EXPECT_EQ(FRUI_draftclocknow().pick, 3) << "the franchise team is on the clock";
  for (int k = 0; k < 3; k++) EXPECT_EQ(frudstpicks(order[static_cast<std::size_t>(k)]), 1);
  // NO keeps the prospect in the class; YES drafts him.
  frudstanswers = {1};
  press(board, EV_SELECT);
  ASSERT_EQ(frudstasked.size(), 1u);
  EXPECT_EQ(frudstasked[0].rfind("DRAFT ", 0), 0u) << frudstasked[0];
  EXPECT_EQ(frudstpicks(user), 0);
  frudstanswers = {0};
  press(board, EV_SELECT);
  EXPECT_EQ(frudstpicks(user), 1);
  // The user's pick moves the clock from 3 to 4, and the computer team there picks at once,
  // leaving it at 5.
  EXPECT_EQ(FRUI_draftclocknow().pick, 5) << "the pick after it made in the same frame";
  // Kept as a copy because the draft state is gone by the time the roster is searched.
  const PlayerId pick = FRAN_draftstate()->picks[static_cast<std::size_t>(user)][0];
  // Advancing to the end passes over the team's later picks.
  frudstasked.clear();
  frudstanswers = {0};
  press(board, EV_BACK);
  EXPECT_TRUE(asked("ARE YOU SURE YOU WANT TO ADVANCE"));
  // Four rounds of 30 picks are 120 ticks at one pick each, with 5 to spare.
  for (int i = 0; i < 4 * LEAGUE_TEAMS + 5; i++) press(board, EV_NONE);
  EXPECT_EQ(frudstpicks(user), 1);
  EXPECT_EQ(FRUI_draftclocknow().round, FRUI_DRAFTIDLE) << "the clock is set back when the draft ends";
  board->exit(nullptr);
  // SIGNdraft picks: CANCEL stays, CONTINUE releases the unsigned pick.
  ScreenDesc* picks = FRUI_signpicksscreen();
  picks->enter(nullptr);
  frudstasked.clear();
  frudstanswers = {1};
  press(picks, EV_BACK);
  EXPECT_TRUE(asked("THERE ARE STILL UNSIGNED DRAFT"));
  ASSERT_NE(FRAN_draftstate(), nullptr);
  const int index = FRUI_classindex(pick, FRAN_draftstate()->draftclass);
  // An index of -1 would turn into a huge subscript in the next check, so the test stops here
  // instead.
  ASSERT_GE(index, 0);
  EXPECT_TRUE(FRAN_draftstate()->drafted[static_cast<std::size_t>(index)]);
  frudstanswers = {0};
  press(picks, EV_START);
  EXPECT_EQ(FRAN_draftstate(), nullptr) << "the draft is over";
  EXPECT_EQ(leaguerec()[franrec::STAGE], FRAN_NEWSEASON);
  picks->exit(nullptr);
  const FranTeamView view = FRAN_teamview(user);
  for (int s = 0; s < view.size; s++) EXPECT_NE(view.ids[static_cast<std::size_t>(s)], pick);
}

TEST_F(FruiBoards, AllPicksSignedAsksNothing) {
  const auto order = FRAN_draftorder();
  // First in the order, so the user is on the clock as soon as the board is shown, with no ticks
  // in between.
  const int user = order[0];
  FRAN_setuserteam(user);
  step(FRAN_DRAFT);
  ScreenDesc* board = FRUI_draftscreen();
  board->enter(nullptr);
  press(board, EV_SHOWN);
  frudstanswers = {0};
  press(board, EV_SELECT);
  ASSERT_EQ(frudstpicks(user), 1);
  const PlayerId pick = FRAN_draftstate()->picks[static_cast<std::size_t>(user)][0];
  frudstanswers = {0};
  press(board, EV_BACK);
  for (int i = 0; i < 4 * LEAGUE_TEAMS + 5; i++) press(board, EV_NONE);
  board->exit(nullptr);
  ScreenDesc* picks = FRUI_signpicksscreen();
  picks->enter(nullptr);
  // Select on the pick opens the contract talks for him; SUBMIT OFFER at
  // what he asks, for the years he prefers, signs him.
  press(picks, EV_SELECT);
  EXPECT_EQ(FRUI_negotiation().mode, FRUI_NEGDRAFT);
  EXPECT_EQ(FRUI_negotiation().number, pick);
  int most = 0;
  const int years = FRAN_contractyears(FRUI_negotiation().record, FRUI_NEGDRAFT, nullptr, &most);
  ScreenDesc* talks = FRUI_negotiatescreen();
  talks->enter(nullptr);
  press(talks, EV_DOWN);
  // The years count from 1, so a preference of 3 years takes two presses.
  for (int y = 1; y < years; y++) press(talks, EV_RIGHT);
  press(talks, EV_DOWN);
  // Drops the draft questions, so the failure text below shows the answer to the offer.
  frudstasked.clear();
  press(talks, EV_SELECT);
  EXPECT_TRUE(asked("OFFER ACCEPTED.")) << (frudstasked.empty() ? "" : frudstasked[0]);
  talks->exit(nullptr);
  ASSERT_NE(FRUI_signedpicksnow(), nullptr);
  EXPECT_TRUE((*FRUI_signedpicksnow())[0]);
  // Leaving and entering again must not lose the signed mark; if it did, BACK would ask about the
  // pick.
  picks->exit(nullptr);
  picks->enter(nullptr);
  frudstasked.clear();
  press(picks, EV_BACK);
  EXPECT_TRUE(frudstasked.empty());
  EXPECT_EQ(leaguerec()[franrec::STAGE], FRAN_NEWSEASON);
  picks->exit(nullptr);
}

TEST_F(FruiBoards, NoPicksGoesStraightToTheNextStep) {
  FRAN_setuserteam(FRAN_draftorder()[0]);
  step(FRAN_DRAFT);
  ScreenDesc* board = FRUI_draftscreen();
  board->enter(nullptr);
  press(board, EV_SHOWN);
  frudstanswers = {0};
  // Advancing before the first pick passes over all of the team's turns, so there is nobody to
  // sign and the signing step is skipped.
  press(board, EV_START);
  for (int i = 0; i < 4 * LEAGUE_TEAMS + 5; i++) press(board, EV_NONE);
  EXPECT_EQ(FRAN_draftstate(), nullptr);
  EXPECT_EQ(leaguerec()[franrec::STAGE], FRAN_NEWSEASON);
  EXPECT_STREQ(FRUI_steplabelnow(), "START NEW SEASON");
  board->exit(nullptr);
}

TEST_F(FruiBoards, FreeAgencyRunsOnTheGameClockAndFastForwardCloses) {
  FRAN_setuserteam(3);
  step(FRAN_FREEAGENCY);
  ASSERT_NE(FRAN_freeagentpool(), nullptr);
  ScreenDesc* board = FRUI_freeagentscreen();
  // Set before the board is entered, because days are measured from the clock value found there.
  gameclock = 5000;
  board->enter(nullptr);
  EXPECT_EQ(FRUI_faclocknow().left, FRAN_PERIOD);
  gameclock += FRAN_DAYUNITS - 1;
  press(board, EV_NONE);
  EXPECT_EQ(FRUI_faclocknow().left, FRAN_PERIOD);
  gameclock += 1;
  press(board, EV_NONE);
  EXPECT_EQ(FRUI_faclocknow().left, FRAN_PERIOD - FRAN_DAYUNITS) << "a day ends after 900 units";
  // Leaving for the roster view keeps the clock: 400 units of the day are
  // left on coming back, whatever the game clock did meanwhile.
  gameclock += 500;
  press(board, EV_NONE);
  board->exit(nullptr);
  // At 900 units a day this would be 22 days if time away from the board counted.
  gameclock += 20000;
  board->enter(nullptr);
  EXPECT_EQ(FRUI_faclocknow().left, FRAN_PERIOD - FRAN_DAYUNITS);
  // One unit short of the 400 left, so the day must not end yet.
  gameclock += 399;
  press(board, EV_NONE);
  EXPECT_EQ(FRUI_faclocknow().left, FRAN_PERIOD - FRAN_DAYUNITS);
  // Fast-forward: a day every frame, then the step closes unasked.
  frudstanswers = {0};
  press(board, EV_BACK);
  EXPECT_TRUE(asked("ARE YOU SURE YOU WANT TO ADVANCE"));
  // 74 of the 75 days remain, so 80 frames run them out and leave some for closing the step.
  for (int i = 0; i < 80; i++) press(board, EV_NONE);
  EXPECT_FALSE(asked("THE PRE-SEASON FREE AGENT SIGNING"));
  EXPECT_EQ(leaguerec()[franrec::STAGE], FRAN_DRAFT);
  EXPECT_EQ(FRUI_faclocknow().left, -1);
  board->exit(nullptr);
  EXPECT_EQ(FRAN_freeagentpool(), nullptr);
}

TEST_F(FruiBoards, FreeAgencyEndedByDaysThenBackClosesTheStep) {
  FRAN_setuserteam(3);
  step(FRAN_FREEAGENCY);
  ScreenDesc* board = FRUI_freeagentscreen();
  // The clock stands still for the whole test, so days pass only through the menu.
  gameclock = 100;
  board->enter(nullptr);
  // ADVANCE 1 DAY on the first menu, 75 times.
  press(board, EV_TAB);
  for (int i = 0; i < 3; i++) press(board, EV_DOWN);
  for (int day = 0; day < 75; day++) press(board, EV_SELECT);
  EXPECT_EQ(FRUI_faclocknow().left, 0);
  // Two ticks after the end, to show that the closing box comes up once and not on every frame.
  press(board, EV_NONE);
  press(board, EV_NONE);
  int told = 0;
  for (const auto& a : frudstasked) told += a.rfind("THE PRE-SEASON FREE AGENT SIGNING|PERIOD HAS ENDED.", 0) == 0;
  EXPECT_EQ(told, 1);
  EXPECT_EQ(leaguerec()[franrec::STAGE], FRAN_FREEAGENCY) << "waiting for BACK or START";
  // Emptied so that the check after START sees only boxes raised by closing the step.
  frudstasked.clear();
  press(board, EV_START);
  EXPECT_TRUE(frudstasked.empty());
  EXPECT_EQ(leaguerec()[franrec::STAGE], FRAN_DRAFT);
  EXPECT_EQ(FRUI_faclocknow().left, -1);
  board->exit(nullptr);
}

}  // namespace
