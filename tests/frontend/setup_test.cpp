// MAINmenu and GAMEsetup driven through their screen routines: the GAME
// MODE entries and the values GAME STYLE and QTR LENGTH show, the idle
// demo, the stored and received team numbers, the rating bars, the random
// spins, a dome's forecast, and message 65 with a pretended peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/gamemain.h"
#include "core/random.h"
#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "league/season.h"
#include "sim/seams/sim_seam.h"
#include "sim/control.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/fetables.h"
#include "frontend/gamesetup.h"
#include "frontend/lobby.h"
#include "frontend/mainmenu.h"
#include "gamemenus/playbookselect.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "net/netgame.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/netfake.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"

namespace {

// Gives the screen tests an opened roster, away team 19 and home team 3 in gameteams, and one tick
// per frame. The tests write straight into global state such as the season record, the mode and
// the random script, so TearDown puts those back before the base fixture's own teardown runs; a
// test that changes some other global has to restore it itself.
class Screens : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    uitest::setupslots();
    CTL_init(20);
    // One tick per process call lets the idle test read its count as a number of calls; that test
    // raises this to 2 halfway through.
    frameticks = 1;
    openroster();
    // Index 0 is the away side and index 1 the home side. 19 and 3 are also what FE_checkteam
    // gives for an out-of-range team on those sides.
    gameteams[0] = 19;
    gameteams[1] = 3;
  }
  void TearDown() override {
    netfake::endgame();
    CTL_shutdown();
    slotcount = 0;
    // An empty script leaves no scripted draws behind for the next test.
    SYS_scriptrandrange({});
    seasonrec.magic = 0;
    SEAS_clearmarkers();
    FE_includecustom = 0;
    FE_gamemode = 0;
    FE_choosegamemode(0);
    // Two tests set 480 and 2 here, which would otherwise show up in the lists of later tests.
    FE_setexhibitionvalues(300, 0);
    FrontTest::TearDown();
  }
};

// ---- MAINmenu ----

TEST_F(Screens, GameModeOffersSevenEntriesOrAnEighthThatContinues) {
  // The list is checked after a fresh enter each time, because the season record, the franchise
  // state and the mode are changed between one exit and the next enter.
  MAINmenu.enter(nullptr);
  EXPECT_EQ(FE_modelist.count, 7);
  MAINmenu.exit(nullptr);
  // The magic alone adds the eighth entry and makes it current; no mode is chosen here.
  seasonrec.magic = SEAS_SEASONMAGIC;
  MAINmenu.enter(nullptr);
  EXPECT_EQ(FE_modelist.count, 8);
  EXPECT_EQ(FE_modelist.current, FE_CONTINUEENTRY);
  EXPECT_STREQ(FE_modelist.entries[FE_CONTINUEENTRY].label, "CONT SEASON");
  Control* menu = CTL_focused();
  EXPECT_EQ(MENU_isitemshown(menu, &FE_mainitems[MAIN_STYLE]), 0) << "a league mode's own values are hidden";
  EXPECT_EQ(MENU_isitemshown(menu, &FE_mainitems[MAIN_QUARTER]), 0);
  MAINmenu.exit(nullptr);
  FRANTEST_use(true);
  MAINmenu.enter(nullptr);
  EXPECT_STREQ(FE_modelist.entries[FE_CONTINUEENTRY].label, "CONT FRANCHSE");
  MAINmenu.exit(nullptr);
  FRANTEST_use(false);
  seasonrec.magic = 0;
  // The mode still points at the eighth entry although the season is gone, so entering has to fall
  // back to entry 0 instead of keeping an index past the seven entries.
  FE_choosegamemode(FE_CONTINUEENTRY);
  MAINmenu.enter(nullptr);
  EXPECT_EQ(FE_modelist.count, 7);
  EXPECT_EQ(FE_modelist.current, 0) << "the eighth entry gone, the first is current";
  MAINmenu.exit(nullptr);
}

// While the eighth entry is current GAME STYLE and QTR LENGTH hold the
// season's own values; EXHIBITION brings the exhibition values back.
TEST_F(Screens, TheContinueEntryHoldsTheSeasonsOwnValues) {
  FE_setexhibitionvalues(480, 2);
  seasonrec.magic = SEAS_SEASONMAGIC;
  // Differs from the exhibition values on purpose: 120 is expected at list entry 1 and 480 at
  // entry 7, which fits steps of 60, so a mix-up of the two sources shows in both lists.
  seasonrec.quarterlength = 120;
  seasonrec.style = 1;
  MAINmenu.enter(nullptr);
  Control* menu = CTL_focused();
  EXPECT_EQ(FE_modelist.current, FE_CONTINUEENTRY);
  EXPECT_EQ(FE_mainquarterlist.current, 1);
  EXPECT_EQ(FE_stylelist.current, 1);
  EXPECT_EQ(quarterlength, 120);
  MAINmenu.process(nullptr, menu, EV_NONE);
  EXPECT_EQ(quarterlength, 120) << "the menu's step keeps the season's value";
  // Choosing the mode and passing EV_OPTION belong together: the lists and the shown items are
  // checked once process has handled that event.
  FE_choosegamemode(FE_EXHIBITIONENTRY);
  MAINmenu.process(nullptr, menu, EV_OPTION);
  EXPECT_EQ(FE_mainquarterlist.current, 7);
  EXPECT_EQ(FE_stylelist.current, 2);
  EXPECT_EQ(MENU_isitemshown(menu, &FE_mainitems[MAIN_QUARTER]), 1);
  FE_choosegamemode(FE_CONTINUEENTRY);
  MAINmenu.process(nullptr, menu, EV_OPTION);
  EXPECT_EQ(FE_mainquarterlist.current, 1);
  EXPECT_EQ(MENU_isitemshown(menu, &FE_mainitems[MAIN_STYLE]), 0);
  FE_choosegamemode(FE_EXHIBITIONENTRY);
  MAINmenu.process(nullptr, menu, EV_OPTION);
  EXPECT_EQ(FE_mainquarterlist.current, 7) << "the exhibition values were not overwritten";
  MAINmenu.exit(nullptr);
  // TearDown resets the magic but not the quarter length and style written above, so the whole
  // record is cleared here.
  seasonrec = SeasonRecord{};
}

// Practice hides QTR LENGTH and leaves GAME STYLE shown, unlike the continue entry, which hides
// both. Going back to EXHIBITION has to show the item again with entry 7, the stored 480.
TEST_F(Screens, PracticeHidesTheQuarterLengthAndExhibitionValuesComeBack) {
  FE_setexhibitionvalues(480, 2);
  MAINmenu.enter(nullptr);
  Control* menu = CTL_focused();
  EXPECT_EQ(FE_mainquarterlist.current, 7);
  EXPECT_EQ(FE_stylelist.current, 2);
  EXPECT_EQ(quarterlength, 480);
  FE_choosegamemode(FE_PRACTICEENTRY);
  MAINmenu.process(nullptr, menu, EV_OPTION);
  EXPECT_EQ(MENU_isitemshown(menu, &FE_mainitems[MAIN_QUARTER]), 0);
  EXPECT_EQ(MENU_isitemshown(menu, &FE_mainitems[MAIN_STYLE]), 1);
  FE_choosegamemode(FE_EXHIBITIONENTRY);
  MAINmenu.process(nullptr, menu, EV_OPTION);
  EXPECT_EQ(MENU_isitemshown(menu, &FE_mainitems[MAIN_QUARTER]), 1);
  EXPECT_EQ(FE_mainquarterlist.current, 7);
  MAINmenu.exit(nullptr);
}

TEST_F(Screens, IdleTicksStartTheDemoAndAnyButtonResetsThem) {
  MAINmenu.enter(nullptr);
  Control* menu = CTL_focused();
  for (int i = 0; i < 1000; i++) MAINmenu.process(nullptr, menu, EV_NONE);
  EXPECT_EQ(FE_idlecount(), 1000);
  // The button is set in the slot while the event stays EV_NONE, so this reset comes from the held
  // button and not from an event.
  controllerslots[0].buttons = BTN_2;
  MAINmenu.process(nullptr, menu, EV_NONE);
  EXPECT_EQ(FE_idlecount(), 0) << "a held button resets the count";
  controllerslots[0].buttons = 0;
  // The count is already 0, so a call that failed to reset it would leave 1.
  MAINmenu.process(nullptr, menu, EV_DOWN);
  EXPECT_EQ(FE_idlecount(), 0) << "so does an event";
  frameticks = 2;
  // 900 calls of 2 ticks bring the count to exactly 1800, where the demo has not started yet; the
  // next call takes it past that limit.
  for (int i = 0; i < 900; i++) MAINmenu.process(nullptr, menu, EV_NONE);
  EXPECT_EQ(FE_demostarted(), 0) << "1800 ticks are not yet past";
  // The first 4 becomes the away team, the second 4 is refused as a repeat and 11 becomes the home
  // team. The zeros are there for draws that follow the teams.
  SYS_scriptrandrange({4, 4, 11, 0, 0, 0, 0});
  MAINmenu.process(nullptr, menu, EV_NONE);
  EXPECT_EQ(FE_demostarted(), 1);
  EXPECT_EQ(FE_idlecount(), 0);
  EXPECT_EQ(FE_gamemode, FEMODE_DEMO);
  EXPECT_EQ(gameteams[0], 4);
  EXPECT_EQ(gameteams[1], 11) << "the second draw is repeated until the teams differ";
  EXPECT_EQ(matchcontrollers[0], 0xFF) << "no human controllers";
  // The demo is played in the home team's own stadium.
  EXPECT_EQ(matchstadium, ROSTER_teamrec(11)->info.stadium);
  MAINmenu.exit(nullptr);
}

// ---- GAMEsetup ----

TEST_F(Screens, StoredTeamsOutOfRangeBecomeTheDefaultSides) {
  struct Row {
    int team, side;
    bool network;
    int want;
  };
  // An accepted number is returned unchanged, as 94, 108 and 12 are. 109 and the 5000 of a network
  // game give the side's default, 19 or 3. 200 and 126 outside a network game give 0, as no custom
  // team exists yet.
  const Row rows[] = {{109, 0, false, 19}, {109, 1, false, 3}, {5000, 1, true, 3}, {94, 0, false, 94},
                      {108, 1, false, 108}, {12, 0, true, 12}, {200, 0, false, 0}, {126, 1, false, 0}};
  for (const Row& r : rows) EXPECT_EQ(FE_checkteam(r.team, r.side, r.network), r.want) << r.team;
  // Made after the rows have run, because the row for 126 expects 0 while that team is missing.
  // The first custom team gets number 126.
  ASSERT_NE(CTEAM_new(), nullptr);
  EXPECT_EQ(FE_checkteam(126, 1, false), 126) << "an existing custom team stays";
  EXPECT_EQ(FE_checkteam(126, 1, true), 3) << "but not in a network game";
  // The same number on both sides shows that entering the screen applies the check with the right
  // side: 109 turns into 19 for one and 3 for the other.
  gameteams[0] = 109;
  gameteams[1] = 109;
  GAMEsetup.enter(nullptr);
  EXPECT_EQ(gameteams[0], 19);
  EXPECT_EQ(gameteams[1], 3);
  EXPECT_EQ(FE_gamemode, FEMODE_EXHIBITION);
  EXPECT_EQ(FE_setupvisibility(), 7);
  EXPECT_EQ(FE_side(0).team, 19);
  GAMEsetup.exit(nullptr);
}

TEST_F(Screens, RatingBarsAndTheirValues) {
  // The rows fit 154 - 2 * (v * 10 / 13) in whole numbers: 65 gives 50 and so 54, 99 and 100 both
  // give 76 and so 2, and 101 gives 77 and so 0. Values outside that range are held at the ends,
  // 154 for -4 and 0 for 255.
  const int values[][2] = {{0, 154}, {13, 134}, {65, 54}, {99, 2}, {100, 2}, {101, 0}, {255, 0}, {-4, 154}};
  for (const auto& v : values) EXPECT_EQ(FE_ratingbar(v[0]), v[1]) << v[0];
  GAMEsetup.enter(nullptr);
  // matchteams is ordered the other way round from gameteams and FE_side: block 0 is the home
  // side, which is side 1 there.
  const MatchTeam& home = matchteams[0];
  EXPECT_EQ(FE_side(1).ratings[0], ROSTER_teamrating(home.records.data(), home.info.defplaybook));
  EXPECT_EQ(FE_side(1).ratings[3], ROSTER_specialrating(home.records.data()));
  GAMEsetup.exit(nullptr);
}

TEST_F(Screens, ARandomSpinLastsSevenToFortyOneFrames) {
  GAMEsetup.enter(nullptr);
  for (std::uint32_t draw : {0u, 34u}) {
    SCOPED_TRACE(draw);
    // The scripted draw is added to a base of 7, so 0 and 34 give the shortest and longest spin, 7
    // and 41 frames.
    SYS_scriptrandrange({draw});
    GAMEsetup.process(nullptr, nullptr, EV_PAIRPREVIOUS);  // the away side over the 30 league teams
    const int length = static_cast<int>(7 + draw);
    // The call that starts the spin counts as its first frame, so counting begins at 1.
    int frames = 1;
    // The limit of 100 makes a counter that never runs out fail the test instead of hanging it.
    while (FE_spincounter(1) > 0 && frames < 100) {
      GAMEsetup.process(nullptr, nullptr, EV_NONE);
      frames++;
    }
    EXPECT_EQ(frames, length);
    EXPECT_LT(gameteams[0], 30) << "a league team";
  }
  // Starting one spin of a side clears its other counter.
  GAMEsetup.process(nullptr, nullptr, EV_PAIRNEXT);
  EXPECT_GT(FE_spincounter(3), 0);
  // EV_PAIRNEXT runs counter 3 and EV_SECONDPAIRB runs counter 2 of the same side. Both at once
  // would have two spins setting one team.
  GAMEsetup.process(nullptr, nullptr, EV_SECONDPAIRB);
  EXPECT_EQ(FE_spincounter(3), 0);
  EXPECT_GT(FE_spincounter(2), 0);
  GAMEsetup.exit(nullptr);
}

TEST_F(Screens, ADomeAlwaysShowsFair) {
  // Rain is set to its highest chance so that fair weather can come from the dome and not from a
  // lucky draw.
  ROSTER_teamrecords()[0].info.rainchance = 255;  // the dome's home team
  matchstadium = 7;
  STADIUMselect.enter(nullptr);
  EXPECT_EQ(FE_stadiumcount(), 40) << "every stadium is offered";
  // A row is a place in the offered list and not a stadium number, so stadium 5 is looked up
  // first; -1 stops the test before it is used as a row.
  int row = -1;
  for (int i = 0; i < FE_stadiumcount(); i++)
    if (FE_stadiumat(i) == 5) row = i;
  ASSERT_GE(row, 0);
  EXPECT_EQ(FE_forecast(row).weather, 0);
  char lines[7][32];
  // Takes the stadium number, while FE_forecast above takes the list row.
  FE_stadiumdescription(5, lines);
  EXPECT_STREQ(lines[0], "GLASSHOUSE DOME");
  EXPECT_STREQ(lines[3], "TURF");
  EXPECT_STREQ(lines[4], "DOME");
  EXPECT_STREQ(lines[6], "FAIR");
  FE_stadiumdescription(0, lines);
  EXPECT_STREQ(lines[0], "LAKESHORE PARK*");
  EXPECT_STREQ(lines[4], "OPEN");
  FE_stadiumdescription(30, lines);
  EXPECT_STREQ(lines[1], "STAR BOWL");
  // Compares the start of the line only, since rfind from position 0 can match nowhere else.
  EXPECT_EQ(std::string(lines[2]).rfind("OAHU, ", 0), 0u);
  STADIUMselect.exit(nullptr);
}

// Message 65 as the game handed it to the message layer of the pretended
// network game (all sends recorded there, taken here in one place).
std::vector<std::vector<std::uint8_t>> sent65() {
  // Taking the sends empties the record, so a call also clears it for the next check; messages of
  // other kinds are dropped. Empty messages are passed over before their first byte is read.
  std::vector<std::vector<std::uint8_t>> out;
  for (const netfake::Sent& s : netfake::takesends())
    if (!s.bytes.empty() && s.bytes[0] == TEAMMSG65) out.push_back(s.bytes);
  return out;
}

// Builds message 65 as a peer would send it: kind, subtype, a 16-bit word and a 32-bit identifier,
// both low byte first, four ratings 60 to 63, and the name from byte 12. At the usual 36 bytes the
// name has 24. The word carries a team or playbook number, with bit 0x8000 set for the home side.
std::vector<std::uint8_t> peer65(int subtype, int word, std::uint32_t id, const char* name, std::size_t length = 36) {
  std::vector<std::uint8_t> m(length, 0);
  // Keeps the fixed fields from being written past the end of a shorter message, which stays all
  // zero.
  if (length < 12) return m;
  m[0] = TEAMMSG65;
  m[1] = static_cast<std::uint8_t>(subtype);
  m[2] = static_cast<std::uint8_t>(word);
  m[3] = static_cast<std::uint8_t>(word >> 8);
  for (int i = 0; i < 4; i++) m[4 + i] = static_cast<std::uint8_t>(id >> (8 * i));
  for (int k = 0; k < 4; k++) m[8 + k] = static_cast<std::uint8_t>(60 + k);
  // A name that fills the field gets no closing zero, which the long-name check relies on; a null
  // name leaves the field zero.
  for (std::size_t i = 0; name && name[i] && 12 + i < length; i++) m[12 + i] = static_cast<std::uint8_t>(name[i]);
  return m;
}

TEST_F(Screens, EachMachineStepsOnlyItsOwnSideAndLearnsThePeers) {
  ASSERT_NE(netfake::pretendgame(1, true), nullptr);  // the host: the home side
  GAMEsetup.enter(nullptr);
  EXPECT_EQ(FE_setupvisibility(), 5);
  auto m = sent65();
  ASSERT_EQ(m.size(), 1u) << "its own side on entering";
  EXPECT_EQ(m[0][1], 1);
  // The shift binds before the OR, so this rebuilds the word from its low and high byte: 3 and
  // 0x80 give 0x8003, home team 3.
  EXPECT_EQ(m[0][2] | m[0][3] << 8, 0x8000 | 3);
  EXPECT_EQ(m[0][4], 1) << "the host's identifier";
  const std::string ownname(reinterpret_cast<const char*>(&m[0][12]));
  EXPECT_EQ(ownname, std::string(REC_text(ROSTER_teamrec(3)->info.shortname)));
  // The away side is the client's.
  MENU_selectitem(CTL_focused(), &FE_setupitems[SETUP_AWAY]);
  GAMEsetup.process(nullptr, nullptr, EV_RIGHT);
  EXPECT_EQ(gameteams[0], 19);
  EXPECT_TRUE(sent65().empty());
  MENU_selectitem(CTL_focused(), &FE_setupitems[SETUP_HOME]);
  GAMEsetup.process(nullptr, nullptr, EV_RIGHT);
  EXPECT_EQ(gameteams[1], 4);
  m = sent65();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0][2] | m[0][3] << 8, 0x8000 | 4);
  // The client's choice arrives; its name is read within its 24 bytes.
  const std::string longname(30, 'Q');
  EXPECT_TRUE(FE_netreceiveteam(peer65(1, 12, 2, longname.c_str(), 36).data(), 36));
  // The received team is checked after a process step, here and for the messages below.
  GAMEsetup.process(nullptr, nullptr, EV_NONE);
  EXPECT_EQ(gameteams[0], 12);
  EXPECT_EQ(FE_side(0).team, 12);
  // The second of the ratings 60, 61, 62 and 63 that peer65 fills in.
  EXPECT_EQ(FE_side(0).ratings[1], 61);
  EXPECT_EQ(std::string(FE_side(0).name), std::string(24, 'Q'));
  // A team number no table has stands for the default away team.
  EXPECT_TRUE(FE_netreceiveteam(peer65(1, 0x7FFF, 2, "X").data(), 36));
  GAMEsetup.process(nullptr, nullptr, EV_NONE);
  EXPECT_EQ(gameteams[0], 19);
  // The own identifier, an unknown subtype and a short message change
  // nothing.
  EXPECT_TRUE(FE_netreceiveteam(peer65(1, 40, 1, "SELF").data(), 36));
  EXPECT_TRUE(FE_netreceiveteam(peer65(5, 40, 2, "FIVE").data(), 36));
  EXPECT_FALSE(FE_netreceiveteam(peer65(1, 40, 2, "SHORT", 20).data(), 20));
  // The three messages above carry team 40 while the away team is 19, so one that was wrongly
  // accepted would show here.
  GAMEsetup.process(nullptr, nullptr, EV_NONE);
  EXPECT_EQ(gameteams[0], 19);
  // PLAY GAME on the host: ready, then wait for the client's start.
  EXPECT_EQ(FE_playgame(), 0);
  // Starting takes two halves. The host sends subtype 3 and waits in state 2 without pacing
  // records; the client's subtype 4 is answered with another 4, brings the state back to 0 and
  // creates the records.
  EXPECT_EQ(FE_setupstate(), 2);
  m = sent65();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0][1], 3);
  EXPECT_EQ(LOBBY_peerpacing(NETG_localplayer()), nullptr);
  EXPECT_TRUE(FE_netreceiveteam(peer65(4, 0, 2, "").data(), 36));
  m = sent65();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0][1], 4) << "the start is answered";
  EXPECT_EQ(FE_setupstate(), 0);
  // The match starts: every player gets its pacing record, so the host's
  // snapshot sender finds its client due.
  ASSERT_NE(LOBBY_peerpacing(NETG_localplayer()), nullptr);
  ASSERT_NE(LOBBY_peerpacing(netfake::peer()), nullptr);
  EXPECT_TRUE(NETG_playerflags(NETG_localplayer()) & LOBBYP_PACING);
  GAMEsetup.exit(nullptr);
}

// A playbook chosen for the own side is stored in that side's match team
// block and told to the peer (subtype 2); the peer's choices are taken
// only for the peer's own side and within the league's 30 playbooks.
TEST_F(Screens, PlaybookChoicesTravelWithMessage65AndAreChecked) {
  ASSERT_NE(netfake::pretendgame(1, true), nullptr);  // the host: the home side
  GAMEsetup.enter(nullptr);
  // Drops the message sent on entering, so the count further down covers the playbook message
  // alone.
  sent65();
  MENU_selectitem(CTL_focused(), &FE_setupitems[SETUP_HOME]);
  GAMEsetup.process(nullptr, nullptr, EV_SELECT);
  EXPECT_EQ(PBSEL_mode(), 1) << "PLAYBOOKselect for a set-up side";
  // The mode set by EV_SELECT has to survive this exit, because PLAYBOOKselect reads it on
  // entering; its own exit sets it back to 0.
  GAMEsetup.exit(nullptr);
  PLAYBOOKselect.enter(nullptr);
  EXPECT_EQ(PBSEL_startrow(), 3) << "the side's own team first";
  EXPECT_TRUE(PBSEL_choosesetup(1, 7));
  EXPECT_EQ(matchteams[0].playbookoverride, 7) << "the home side is block 0";
  auto m = sent65();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0][1], 2);
  EXPECT_EQ(m[0][2] | m[0][3] << 8, 0x8000 | 7);
  EXPECT_EQ(m[0][12], 0) << "no name: the side plays another team's playbook";
  // Playbooks 0 to 29 are accepted, so 30 is the first one refused, and the earlier pick of 7 must
  // stay.
  EXPECT_FALSE(PBSEL_choosesetup(1, 30)) << "GLOBAL is no league team's playbook";
  EXPECT_EQ(matchteams[0].playbookoverride, 7);
  PLAYBOOKselect.exit(nullptr);
  EXPECT_EQ(PBSEL_mode(), 0);

  GAMEsetup.enter(nullptr);
  EXPECT_EQ(std::string(FE_setupitems[SETUP_HOME].options->entries[0].label),
            std::string(REC_text(ROSTER_teamrec(7)->info.shortname)))
      << "the side shows its playbook's team";
  struct Case {
    int subtype, word;
    bool taken;
    int awaybook;  // block 1's pick afterwards
  } const cases[] = {
      {2, 12, true, 12},               // the client's away side
      {2, 29, true, 29},               // the last league team
      {2, 30, false, 29},              // past the league's playbooks
      {2, 0x7FFF, false, 29},          //
      {2, 0x8000 | 5, false, 29},      // the host's own side
      {1, 0x8000 | 5, false, 29},      // a team for the host's own side
  };
  // The order of the cases matters: the second one leaves 29 in block 1, and the refused ones
  // after it are checked against that value.
  for (const Case& c : cases) {
    EXPECT_EQ(FE_netreceiveteam(peer65(c.subtype, c.word, 2, "").data(), 36), c.taken) << c.subtype << " " << c.word;
    EXPECT_EQ(matchteams[1].playbookoverride, c.awaybook) << c.word;
    EXPECT_EQ(matchteams[0].playbookoverride, 7) << "the own side's pick stays";
    EXPECT_EQ(gameteams[1], 3) << "the own side's team stays";
  }
  GAMEsetup.exit(nullptr);
  // This fixture's TearDown does not reset the picks, so 7 and 29 are taken out of the blocks
  // here.
  for (MatchTeam& t : matchteams) t.playbookoverride = 0xFFFF;
  PBSEL_reset();
}

// Mirrors the host's test: a first argument of 0 makes this machine the client, with the away side
// and identifier 2.
TEST_F(Screens, TheClientStepsTheAwaySide) {
  ASSERT_NE(netfake::pretendgame(0, true), nullptr);
  GAMEsetup.enter(nullptr);
  EXPECT_EQ(FE_setupvisibility(), 3);
  auto m = sent65();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0][2] | m[0][3] << 8, 19) << "the away side, no side bit";
  EXPECT_EQ(m[0][4], 2) << "the client's identifier";
  MENU_selectitem(CTL_focused(), &FE_setupitems[SETUP_HOME]);
  GAMEsetup.process(nullptr, nullptr, EV_LEFT);
  EXPECT_EQ(gameteams[1], 3);
  MENU_selectitem(CTL_focused(), &FE_setupitems[SETUP_AWAY]);
  GAMEsetup.process(nullptr, nullptr, EV_LEFT);
  EXPECT_EQ(gameteams[0], 18);
  // Covers both steps at once: the one on the home side sends nothing and the one on the away side
  // sends a single message.
  EXPECT_EQ(sent65().size(), 1u);
  GAMEsetup.exit(nullptr);
}

}  // namespace
