// The pause menu: who pauses when (START presses, lost controllers, the
// play-calling states, blocked menus, a pending notice, the network
// agreement), one episode with a scripted user (timeout, replay and drive
// summary loops, quitting), the save kinds of QUIT GAME's YES and the title
// font's digits.
#include "gamemenus/pause.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/gamemode.h"
#include "core/input/ctrl.h"
#include "gamemenus/halftime.h"
#include "league/matchteam.h"
#include "match/framerate.h"
#include "match/igmroutines.h"
#include "net/netgame.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/input_fixture.h"
#include "tests/support/netfake.h"

namespace {

// Holds what igmstate said while the menu was up, since the episode is already over when
// IGM_checkpause returns. After a reset, runs 0 with controller and team -1 means that no menu
// opened.
struct PauseRun {
  int runs = 0;
  int controller = -1;
  int team = -1;
  ScreenDesc* root = nullptr;
};
PauseRun pauserun;
// Plays the user's part during a run. It gets the run number counted from 1, and its return closes
// the menu, so a script must ask for a reopening only on chosen runs or the episode would not end.
std::function<void(int run)> pausescript;

// Takes the place of the menu loop and returns at once, which lets a whole episode finish inside
// one call. The snapshot is taken before the script, so a script that changes the pauser does not
// alter what was recorded, and it can read pauserun.root to see which menu it is in.
void pauserunner(ScreenDesc* root) {
  pauserun.runs++;
  pauserun.controller = igmstate.pausingcontroller;
  pauserun.team = igmstate.pausingteam;
  pauserun.root = root;
  if (pausescript) pausescript(pauserun.runs);
}

int pausedriveviews = 0;
void pausedriveviewer() { pausedriveviews++; }

class Pause : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    startslots("device pad gamepad\ndevice pad2 gamepad\n");
    IGM_reset();
    IGM_setrunner(pauserunner);
    IGM_setdriveviewer(pausedriveviewer);
    pauserun = PauseRun{};
    pausescript = nullptr;
    pausedriveviews = 0;
    // 0xFF ends the controller list. The whole array is filled so that no controller of an earlier
    // test remains behind a shorter list.
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
    pcallstate = 0;
    period = 1;
    FE_gamemode = FEMODE_EXHIBITION;
    // Both teams start with three timeouts, so a called one shows as 2 and an untouched team as 3.
    matchteams[0].timeouts = matchteams[1].timeouts = 3;
    playflags = 0;
    clockseconds = 300;
    down = 1;
  }
  void TearDown() override {
    // Runs here as well as in some tests, because a failed ASSERT leaves the test body early and
    // would carry the pretended network game into the next test.
    netfake::endgame();
    FRATE_clearnotice();
    IGM_setrunner(nullptr);
    IGM_setdriveviewer(nullptr);
    IGM_reset();
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    std::fill(std::begin(controllerteam), std::end(controllerteam), 0);
    pcallstate = 0;
    period = 1;
    // A timeout called from the menu blows the play dead (code 210).
    playover = 0;
    playflags = 0;
    FE_gamemode = 0;
    matchteams[0].timeouts = matchteams[1].timeouts = 0;
    pausescript = nullptr;
    InputTest::TearDown();
  }

  // Writes the controllers in the given order and ends the list: play({0, 2}) stores 0, 2, 0xFF.
  // The order matters, since some rules take the later controller of the list and others the
  // first.
  void play(std::initializer_list<int> controllers) {
    int i = 0;
    for (int c : controllers) matchcontrollers[i++] = static_cast<std::uint8_t>(c);
    matchcontrollers[i] = 0xFF;
  }
};

TEST_F(Pause, WhoPausesAndWhen) {
  // The pauser and team have no default because each row must say what it expects; pauser -1 means
  // that the runner must not have been called.
  struct Case {
    const char* what;
    std::vector<int> list;        // the match controller list
    std::vector<int> start;       // slots holding START
    int pcall = 0;                // play-calling state
    int periodstate = 1;
    bool blocked = false;
    int pauser;                   // -1 no episode
    int team;
  };
  const Case cases[] = {
      {"nobody presses", {0, 2}, {}, 0, 1, false, -1, 0},
      {"START on one controller", {0, 2}, {2}, 0, 1, false, 2, 1},
      {"two in the same frame: the later in the list wins", {2, 0}, {0, 2}, 0, 1, false, 0, 0},
      {"a play-calling screen sliding in lets nobody pause", {0}, {0}, 2, 1, false, -1, 0},
      {"not while the match is being ended", {0}, {0}, 0, 7, false, -1, 0},
      {"not while the halftime menu blocks menus", {0}, {0}, 0, 1, true, -1, 0},
      {"no human in the match: any slot's START, team 0", {}, {3}, 0, 1, false, 3, 0},
  };
  // Each row builds its whole state again, since the controller list, held buttons and pause state
  // are globals that would carry over from the row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IGM_reset();
    pauserun = PauseRun{};
    std::fill(std::begin(matchcontrollers), std::end(matchcontrollers), 0xFF);
    for (std::size_t i = 0; i < c.list.size(); i++) matchcontrollers[i] = static_cast<std::uint8_t>(c.list[i]);
    controllerteam[0] = 0;
    // Only slot 2 belongs to team 1, so the row with START on controller 2 expects team 1 and the
    // row won by controller 0 expects team 0.
    controllerteam[2] = 1;
    // Every slot is released first; a START still held from the previous row would otherwise count
    // as a press in this one.
    for (int s = 0; s < CTRL_SLOTS; s++) CTRL_setbuttons(s, 0);
    for (int s : c.start) CTRL_setbuttons(s, IGM_STARTBUTTON);
    pcallstate = static_cast<std::uint16_t>(c.pcall);
    period = static_cast<std::uint16_t>(c.periodstate);
    igmstate.menusblocked = c.blocked ? 1 : 0;
    IGM_checkpause();
    EXPECT_EQ(pauserun.runs, c.pauser < 0 ? 0 : 1);
    if (c.pauser >= 0) {
      EXPECT_EQ(pauserun.controller, c.pauser);
      EXPECT_EQ(pauserun.team, c.team);
      EXPECT_EQ(pauserun.root, &PAUSEmenu);
    }
    EXPECT_FALSE(IGM_isactive()) << "the episode is over when the check returns";
  }
}

TEST_F(Pause, ALostControllerOpensTheMenuForIt) {
  play({0, 2});
  controllerteam[2] = 1;
  // No START is pressed in this test, so the episode can come only from the lost controllers. The
  // loss reaches the slots through the poll, which therefore has to come before the check.
  plat::input_set_focus(false);
  poll();  // every device gone: slot 2 is the later one of the list
  IGM_checkpause();
  EXPECT_EQ(pauserun.runs, 1);
  EXPECT_EQ(pauserun.controller, 2);
  EXPECT_EQ(pauserun.team, 1);
}

TEST_F(Pause, AnOpenPlayCallingSelectionHandsThePauseOver) {
  play({0, 2});
  controllerteam[2] = 1;
  // In state 3 the press opens no menu but moves the state on to 4, which is how the request is
  // handed over. In state 2 the table above expects no menu at all.
  pcallstate = 3;
  CTRL_setbuttons(2, IGM_STARTBUTTON);
  IGM_checkpause();
  EXPECT_EQ(pauserun.runs, 0) << "the play-calling flow opens the menu at its own safe point";
  EXPECT_EQ(pcallstate, 4);
  pcallstate = 0;
}

TEST_F(Pause, APendingNoticeOpensTheMenuByItself) {
  // Slot 2 is put first so that the expected pauser 2 can't be mistaken for the lowest slot or for
  // the later one of the list, the rule for START presses.
  play({2, 0});
  PendingNotice n;
  n.flag = 1;
  ASSERT_EQ(FRATE_setnotice(n), 1);
  IGM_checkpause();
  EXPECT_EQ(pauserun.runs, 1);
  EXPECT_EQ(pauserun.controller, 2) << "the first controller of the list";
}

TEST_F(Pause, CallTimeoutIsCalledOnceAfterTheEpisodeForThePausingTeam) {
  play({0, 2});
  controllerteam[2] = 1;
  CTRL_setbuttons(2, IGM_STARTBUTTON);
  // Both variables start with values the checks below refuse, so the test fails if the script
  // never runs.
  bool offeredafter = true;
  int timeoutsduring = -1;
  pausescript = [&](int) {
    EXPECT_TRUE(IGM_timeoutoffered());
    // Choosing the item only records the request. The count is still 3 inside the script and drops
    // to 2 once the runner has returned, for team 1 because controller 2 paused.
    IGM_calltimeout(nullptr);
    offeredafter = IGM_timeoutoffered();
    timeoutsduring = matchteams[1].timeouts;
  };
  IGM_checkpause();
  EXPECT_EQ(pauserun.runs, 1);
  EXPECT_FALSE(offeredafter) << "CALL TIMEOUT is hidden once chosen";
  EXPECT_EQ(timeoutsduring, 3) << "nothing is called while the menu is up";
  EXPECT_EQ(matchteams[1].timeouts, 2);
  EXPECT_EQ(matchteams[0].timeouts, 3);
  EXPECT_TRUE(playflags & PF_TIMEOUT1);
}

TEST_F(Pause, AfterTheDriveSummaryOrAReplayTheMenuReopensOnThatItem) {
  play({0});
  std::vector<int> cursors;
  pausescript = [&](int run) {
    cursors.push_back(IGM_pausecursor());
    // The request is made on the first run only: the runner returns, the drive viewer is called,
    // and the menu runs a second time with its cursor on PI_DRIVE. Asking on every run would
    // reopen the menu without end.
    if (run == 1) igmstate.driverequest = 1;
  };
  IGM_runpausemenu(IGM_PAUSE, 0);
  EXPECT_EQ(pausedriveviews, 1);
  EXPECT_EQ(cursors, (std::vector<int>{PI_RESUME, PI_DRIVE}));
  // A new episode starts on RESUME GAME again.
  cursors.clear();
  pausescript = [&](int) { cursors.push_back(IGM_pausecursor()); };
  IGM_runpausemenu(IGM_PAUSE, 0);
  EXPECT_EQ(cursors, (std::vector<int>{PI_RESUME}));
}

TEST_F(Pause, AnEmptyDriveShowsNoChart) {
  play({0});
  // Goes through the menu item rather than setting driverequest directly as the test before does,
  // since it is the item that looks at whether the drive has anything to show.
  pausescript = [&](int) { IGM_drivesummary(nullptr); };
  IGM_runpausemenu(IGM_PAUSE, 0);
  EXPECT_EQ(pauserun.runs, 1);
  EXPECT_EQ(pausedriveviews, 0);
}

TEST_F(Pause, QuitWithoutSavingEndsTheMatch) {
  play({0});
  pausescript = [&](int) { IGM_quitnosave(); };
  IGM_runpausemenu(IGM_PAUSE, 0);
  // Period 7 is the state of a match being ended, the same value that keeps anyone from pausing in
  // WhoPausesAndWhen.
  EXPECT_EQ(period, 7);
}

TEST_F(Pause, QuitWithASaveUsesTheFrontEndsSaveThenEndsTheMatch) {
  play({0});
  // Static so that the save routine can count without capturing anything, and set to 0 by hand
  // because a static keeps its value if the test is repeated in one process.
  static int saves;
  saves = 0;
  igmfront.save = [] { return saves++, 0; };
  pausescript = [&](int) { IGM_saveandquit(); };
  IGM_runpausemenu(IGM_PAUSE, 0);
  // TearDown does not touch igmfront, so the routines set here are taken out by the test itself.
  igmfront = IgmFrontRoutines{};
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(period, 7);
}

TEST_F(Pause, SaveKindsOfQuitGame) {
  struct Case {
    const char* what;
    int mode, franchise;
    bool season, tourney, fantasy;
    int kind;
  };
  // The three FEMODE_SEASON rows differ only in the franchise argument: 1 gives kind 1, while 0
  // and -1 both give kind 0.
  const Case cases[] = {
      {"exhibition", FEMODE_EXHIBITION, -1, false, false, false, 7},
      {"saved exhibition", FEMODE_SAVEDGAME, -1, false, false, false, 7},
      {"franchise with a user team", FEMODE_SEASON, 1, true, false, false, 1},
      {"franchise without one", FEMODE_SEASON, 0, true, false, false, 0},
      {"season", FEMODE_SEASON, -1, true, false, false, 0},
      {"tournament", FEMODE_TOURNAMENT, -1, false, true, false, 3},
      {"fantasy draft", FEMODE_FANTASY, -1, false, false, true, 2},
      {"nothing in progress", FEMODE_PLAIN, -1, false, false, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IGM_savekind(c.mode, c.franchise, c.season, c.tourney, c.fantasy), c.kind) << c.what;
}

TEST_F(Pause, TitleDigitsAndTexts) {
  // The title font draws its digits at the characters that share their keys on a US keyboard, so 2
  // becomes @ and 7 becomes &, and 27 is written @&.
  EXPECT_EQ(IGM_pausetitle(1), "PAUSED - player !");
  EXPECT_EQ(IGM_pausetitle(4), "PAUSED - player $");
  EXPECT_EQ(IGM_titlenumber(0), ")");
  EXPECT_EQ(IGM_titlenumber(27), "@&");
  EXPECT_EQ(IGM_titlenumber(109), "!)(");
  // 125 seconds are 2 minutes and 5 seconds; the seconds keep their leading zero.
  EXPECT_EQ(IGM_clocktext(125), "TIME:  2:05");
  EXPECT_EQ(IGM_periodtext(3), "QTR: 3");
  EXPECT_EQ(IGM_periodtext(5), "OT");
  EXPECT_EQ(IGM_periodtext(6), "FINAL");
}

TEST_F(Pause, TheCaptainRuleHoldsOnlyInANetworkGame) {
  // Controllers 2 and 3 both play for team 1, and 2 comes first in the list. Controller 3 passes
  // the first check and fails once a network game is pretended, which shows that the rule depends
  // on the network alone.
  play({0, 2, 3});
  controllerteam[2] = 1;
  controllerteam[3] = 1;
  EXPECT_TRUE(IGM_iscaptain(3, 1)) << "anyone outside a network game";
  ASSERT_NE(netfake::pretendgame(NETP_HOST, true), nullptr);
  EXPECT_TRUE(IGM_iscaptain(2, 1));
  EXPECT_FALSE(IGM_iscaptain(3, 1));
  EXPECT_TRUE(IGM_iscaptain(0, 0));
}

TEST_F(Pause, InANetworkGameThePauseWaitsForEveryPlayer) {
  NetPlayer* me = netfake::pretendgame(NETP_HOST, true);
  ASSERT_NE(me, nullptr);
  play({0});
  CTRL_setbuttons(0, IGM_STARTBUTTON);
  IGM_checkpause();
  EXPECT_EQ(pauserun.runs, 0) << "the peer has not asked yet";
  // The press has not been lost: it stands as a flag on the local player until the other side
  // agrees.
  EXPECT_TRUE(NETG_playerflags(me) & IGMF_PAUSE);
  NetPlayer* peer = netfake::peer();
  ASSERT_NE(peer, nullptr);
  peer->flags |= IGMF_PAUSE;
  // START is released before the second check, so the menu can open only through the agreement of
  // both flags, with the pauser remembered from the first check.
  CTRL_setbuttons(0, 0);
  IGM_checkpause();
  EXPECT_EQ(pauserun.runs, 1);
  EXPECT_EQ(pauserun.controller, 0) << "the remembered pauser";
  EXPECT_FALSE(NETG_playerflags(me) & (IGMF_PAUSE | IGMF_HOLDER | IGMF_BUSY)) << "cleared before the barrier";
  EXPECT_GE(netfake::barriers(), 1);
}

// The waiting menu of the lobby: beneath the menu on the machine whose
// controller paused, the root on the other, which can take the menu over;
// the small CHAT window is up while the pause menu is.
TEST_F(Pause, ANetworkEpisodeRunsTheWaitingMenuAndTheChatWindow) {
  // Only the address of this screen is compared; the fake runner never shows it. It is static,
  // like the counters, so the capture-free routines and the global table can refer to them.
  static ScreenDesc waitfake{};
  static int chatopen, chatclose;
  chatopen = chatclose = 0;
  igmfront.openchat = [] { chatopen++; };
  igmfront.closechat = [] { chatclose++; };
  igmfront.waitscreen = &waitfake;
  NetPlayer* me = netfake::pretendgame(NETP_HOST, true);
  ASSERT_NE(me, nullptr);
  play({0, 1});
  controllerteam[1] = 1;
  // Recorded during the run, because the screen beneath and the holder flag belong to the episode
  // and can't be read after it.
  struct Seen {
    ScreenDesc* root;
    ScreenDesc* beneath;
    bool holder;
  };
  std::vector<Seen> seen;
  ScreenDesc* takeover = nullptr;
  pausescript = [&](int) {
    seen.push_back({pauserun.root, IGM_beneath(), (NETG_playerflags(me) & IGMF_HOLDER) != 0});
    // Only the second episode, with the waiting menu as root, takes the menu over. That also makes
    // controller 1 and its team 1 the pauser, which is checked afterwards.
    if (pauserun.root == &waitfake) takeover = IGM_takeover(1, 1);
  };
  IGM_runpausemenu(IGM_PAUSE, 0);
  // 255 stands for no controller on this machine, as when the other side paused.
  IGM_runpausemenu(IGM_PAUSE, 255);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].root, &PAUSEmenu);
  EXPECT_EQ(seen[0].beneath, &waitfake) << "closing the menu goes back to the waiting menu";
  EXPECT_TRUE(seen[0].holder);
  EXPECT_EQ(seen[1].root, &waitfake) << "nobody pressed here: the waiting menu is the root";
  EXPECT_EQ(seen[1].beneath, nullptr);
  EXPECT_FALSE(seen[1].holder);
  EXPECT_EQ(takeover, &PAUSEmenu) << "PAUSE on the waiting menu gives the episode's menu";
  EXPECT_EQ(igmstate.pausingcontroller, 1);
  EXPECT_EQ(igmstate.pausingteam, 1);
  EXPECT_EQ(IGM_episodemenu(), nullptr) << "forgotten after the episode";

  // The pause menu opens the CHAT window as it is shown and closes it as
  // it goes, in a network game only.
  pausescript = [&](int) {
    // The fake runner shows no screen, so the script calls the menu's enter and exit itself.
    PAUSEmenu.enter(nullptr);
    PAUSEmenu.exit(nullptr);
  };
  IGM_runpausemenu(IGM_PAUSE, 0);
  EXPECT_EQ(chatopen, 1);
  EXPECT_EQ(chatclose, 1);
  netfake::endgame();
  IGM_runpausemenu(IGM_PAUSE, 0);
  EXPECT_EQ(chatopen, 1) << "no CHAT window outside a network game";
  igmfront = IgmFrontRoutines{};
}

// A client's CALL TIMEOUT reaches the host as the state message; the host
// calls it after its own episode, once, for that team.
TEST_F(Pause, APeersTimeoutIsCalledByTheHostAfterItsEpisode) {
  ASSERT_NE(netfake::pretendgame(NETP_HOST, true), nullptr);
  play({0});
  IGM_peertimeout(1);
  // The value 2 means that no team has asked, as teams are 0 and 1.
  EXPECT_EQ(igmstate.timeoutrequest, 2) << "outside an episode nothing is kept";
  pausescript = [&](int) {
    IGM_peertimeout(1);
    IGM_peertimeout(0);  // the first one stands
    IGM_peertimeout(7);
  };
  // Of the three requests only team 1's counts: team 0's comes second and 7 is no team. Nobody
  // paused on this machine, yet the host still calls the timeout after the episode.
  IGM_runpausemenu(IGM_PAUSE, 255);
  EXPECT_EQ(matchteams[1].timeouts, 2);
  EXPECT_EQ(matchteams[0].timeouts, 3);
  netfake::endgame();
  ASSERT_NE(netfake::pretendgame(NETP_CLIENT, true), nullptr);
  pausescript = [&](int) { IGM_peertimeout(0); };
  IGM_runpausemenu(IGM_PAUSE, 255);
  EXPECT_EQ(matchteams[0].timeouts, 3) << "a client runs no simulation";
}

// The audibles screen offers every page and sends nothing while the
// profile screens run it; a match's menus run it as a match's.
TEST_F(Pause, AnEpisodeClearsTheFrontEndWord) {
  play({0});
  igmfrontend = 1;
  IGM_runpausemenu(IGM_PAUSE, 0);
  EXPECT_EQ(igmfrontend, 0);
}

TEST_F(Pause, TheMatchCallsThroughItsTable) {
  // The table is a global that TearDown leaves alone, so the test saves it and puts it back.
  const IgmRoutines saved = igmroutines;
  IGM_install();
  play({0});
  CTRL_setbuttons(0, IGM_STARTBUTTON);
  igmroutines.checkpause();
  EXPECT_EQ(pauserun.runs, 1);
  igmroutines = saved;
}

}  // namespace
