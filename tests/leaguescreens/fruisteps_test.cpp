// The off-season steps on a small franchise league: a step with nothing to
// decide shows its box and moves the stage on without leaving SEASONend.
#include "leaguescreens/fruiscreens.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/franchisedraft.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/frucontract.h"
#include "leaguescreens/fruirules.h"
#include "tests/league/franleague_fixture.h"
#include "ui/control.h"

namespace {

// Holds the first two lines of each box in the order shown; the button texts and the preselect are
// not kept.
std::vector<std::string> fruisteplines;
// Answers are taken from the front, one per box, so a test queues them in the order its boxes will
// open.
std::deque<int> fruistepanswers;
int fruistepanswer(const char* l1, const char* l2, const char*, const char*, const char*, int) {
  fruisteplines.push_back(std::string(l1 ? l1 : "") + "|" + (l2 ? l2 : ""));
  // With no answer queued the box returns 0, which is CONTINUE in the re-signing question.
  if (fruistepanswers.empty()) return 0;
  const int a = fruistepanswers.front();
  fruistepanswers.pop_front();
  return a;
}
const FoffShell kFruiStepShell{fruistepanswer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Builds a thirty-team league on files, with team 3 as the user's, and answers boxes from the
// queue. The base class sets up first and tears down last, since the league here rests on its
// files.
class FruiSteps : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    // The roster file has to be in place before the league is opened on it.
    put("rostdata.dat", file_.image());
    FRANLEAGUE_open(season());
    FRAN_setuserteam(3);
    FRUI_resetscreens();
    fruisteplines.clear();
    fruistepanswers.clear();
    previous_ = FOFF_setshell(&kFruiStepShell);
  }
  void TearDown() override {
    FOFF_setshell(previous_);
    FRUI_resetscreens();
    FRAN_freeworktable();
    FRAN_freegraderanges();
    FRANTEST_use(false);
    ROSTER_attachchunks(0, season());
    LeagueFilesTest::TearDown();
  }
  leaguetest::RosterFile file_ = FRANLEAGUE_thirtyteams();
  const FoffShell* previous_ = nullptr;
};

TEST_F(FruiSteps, NoRetirementShowsItsBoxAndOffersReSigning) {
  std::uint8_t* r = leaguerec();
  ASSERT_NE(r, nullptr);
  r[franrec::SEASONS] = 1;
  FRAN_setstage(FRAN_RETIRE);
  // Picks the step from the stage just set; FRUI_runstep then acts on that step.
  FRUI_offseasonstep();
  ASSERT_STREQ(FRUI_steplabelnow(), "RETIRE PLAYERS");
  FRUI_runstep();
  ASSERT_EQ(fruisteplines.size(), 1u);
  EXPECT_EQ(fruisteplines[0], "NO PLAYERS IN THE FRANCHISE|TEAM HAVE RETIRED.");
  EXPECT_EQ(r[franrec::STAGE], FRAN_RESIGN);
  EXPECT_STREQ(FRUI_steplabelnow(), "RE-SIGN PLAYERS");
  // With nobody retired, no retirements screen is opened: the box is shown, the stage moves on and
  // the label changes, all within one call.
  EXPECT_EQ(SCR_current(), nullptr) << "the step stays on SEASONend";
}

TEST_F(FruiSteps, StageFourTurnsIntoTheNextYearAndLeavingTheRetirementsSetsSix) {
  std::uint8_t* r = leaguerec();
  ASSERT_NE(r, nullptr);
  r[franrec::SEASONS] = 1;
  FRAN_setstage(FRAN_SEASONOVER);
  // At the season-over stage this closes the year, taking the season count from 1 to 2, and moves
  // on to the retirements. That change of stage is what keeps a second call from counting the year
  // again.
  FRUI_seasonend();
  EXPECT_EQ(r[franrec::SEASONS], 2) << "the year was closed";
  EXPECT_EQ(r[franrec::STAGE], FRAN_RETIRE);
  EXPECT_STREQ(FRUI_steplabelnow(), "RETIRE PLAYERS");
  // Opening SEASONend again at stage 5 closes no second year.
  FRUI_seasonend();
  EXPECT_EQ(r[franrec::SEASONS], 2);
  // The retirements screen, left with BACK, hands over to re-signing.
  ScreenDesc* retired = FRUI_stepscreen();
  // The screen's handlers are called by hand in the order of a visit: enter, the key, then exit.
  // The new stage is checked after the exit.
  retired->enter(nullptr);
  retired->process(nullptr, nullptr, EV_BACK);
  retired->exit(nullptr);
  EXPECT_EQ(r[franrec::STAGE], FRAN_RESIGN);
  EXPECT_STREQ(FRUI_steplabelnow(), "RE-SIGN PLAYERS");
}

TEST_F(FruiSteps, LeavingReSigningAsksThenReleasesTheUnsignedAndSetsSeven) {
  std::uint8_t* r = leaguerec();
  ASSERT_NE(r, nullptr);
  r[franrec::SEASONS] = 1;
  for (int s = 0; s < 2; s++) FRAN_setyears(3, s, 0);  // two contracts run out
  const FranTeamView before = FRAN_teamview(3);
  // The ids are noted now because a released player can no longer be found through his roster slot
  // afterwards.
  const PlayerId leaving[2] = {before.ids[0], before.ids[1]};
  FRAN_setstage(FRAN_RESIGN);
  FRUI_offseasonstep();
  FRUI_runstep();
  ResignList* list = FRUI_resignrecord();
  ASSERT_NE(list, nullptr) << "the re-signing screen holds the team's record";
  // At least two rather than exactly two, since other contracts on the team may run out as well.
  ASSERT_GE(list->expiringcount, 2);
  EXPECT_TRUE(list->expiring[0] && list->expiring[1]);
  ScreenDesc* screen = FRUI_resignscreen(list);
  screen->enter(nullptr);
  // CANCEL stays with the players listed; CONTINUE lets them go.
  fruistepanswers = {1};
  screen->process(nullptr, nullptr, EV_BACK);
  ASSERT_FALSE(fruisteplines.empty());
  EXPECT_EQ(fruisteplines.back(), "THERE ARE STILL UNSIGNED PLAYERS.|RELEASE ALL REMAINING UNSIGNED");
  EXPECT_EQ(r[franrec::STAGE], FRAN_RESIGN);
  fruistepanswers = {0};
  screen->process(nullptr, nullptr, EV_START);
  screen->exit(nullptr);
  EXPECT_EQ(r[franrec::STAGE], FRAN_TRADING);
  EXPECT_STREQ(FRUI_steplabelnow(), "PRE-SEASON TRADING");
  const FranTeamView after = FRAN_teamview(3);
  // Every slot is searched, not just the first two, because a player kept by mistake could sit
  // anywhere in the roster.
  for (int s = 0; s < after.size; s++)
    for (const PlayerId id : leaving) EXPECT_NE(after.ids[static_cast<std::size_t>(s)], id) << "released";
}

}  // namespace
