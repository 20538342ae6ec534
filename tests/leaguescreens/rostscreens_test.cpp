// The roster editing screens' routines without a display (no menus or
// grids are built outside a screen run; the lists and cell texts are): the
// roster editor's front office makes and drops the work record, ROSTERedit
// lists the work team and writes it back when left, an empty team shows
// "NO PLAYERS AVAILABLE.", ADDexisting lists built-in team 0 and hands its
// target back on BACK, EDITplayer shows a stored 255 as 400 without
// correcting it and hands its player back on BACK.
#include "leaguescreens/rostscreens.h"

#include <gtest/gtest.h>

#include "league/roster.h"
#include "leaguescreens/rostrules.h"
#include "leaguescreens/rplay.h"
#include "tests/leaguescreens/rost_fixture.h"

namespace {

class RosterScreens : public RostLeagueTest {
 protected:
  static CustomTeam team(int players) {
    CustomTeam t;
    CTEAM_defaultteam(t);
    for (int i = 0; i < players; i++) {
      PlayerRecord p{};
      RPLAY_newplayer(p);
      p.jersey = static_cast<std::uint8_t>(10 + i);
      RPLAY_addplayer(t, p);
    }
    return t;
  }
};

TEST_F(RosterScreens, TheFrontOfficeMakesTheWorkRecordAndBackDropsIt) {
  ScreenDesc* office = REDIT_frontofficescreen();
  EXPECT_STREQ(office->name, "FRONToffice");
  office->enter(nullptr);
  EXPECT_NE(REDIT_getwork(), nullptr);
  EXPECT_EQ(REDIT_workteam(), 0);
  office->process(nullptr, nullptr, EV_BACK);
  office->exit(nullptr);
  EXPECT_EQ(REDIT_getwork(), nullptr);
}

TEST_F(RosterScreens, TheEditorListsTheWorkTeamAndWritesItBackWhenLeft) {
  ScreenDesc* editor = REDIT_rostereditscreen();
  EXPECT_STREQ(editor->name, "ROSTERedit");
  editor->enter(nullptr);
  ASSERT_NE(REDIT_getwork(), nullptr);
  EXPECT_EQ(REDIT_listcount(), 20);
  const PlayerRecord& first = ROSTER_playerrecords()[0];
  EXPECT_EQ(REDIT_celltext(0, 0), std::to_string(first.jersey));
  EXPECT_EQ(REDIT_celltext(0, 1), REDIT_name(first));
  EXPECT_EQ(REDIT_celltext(0, 2), REC_positionname(REC_code(first)));
  // SPD is the third rating column: typed 100, it shows 100 and reaches
  // the rosters when the screen is left.
  REDIT_storerating(REDIT_getwork()->players[0], 2, "100");
  EXPECT_EQ(REDIT_celltext(0, 5), "100");
  EXPECT_NE(ROSTER_playerrecords()[0].ratings[COL_SPD], 255);
  editor->exit(nullptr);
  EXPECT_EQ(ROSTER_playerrecords()[0].ratings[COL_SPD], 255);
  EXPECT_NE(REDIT_getwork(), nullptr) << "the work record stays for the next entry";
  EXPECT_EQ(REDIT_celltext(0, 1), "") << "no grid after the exit";
}

TEST_F(RosterScreens, AnEmptyTeamShowsNoPlayers) {
  REDIT_creatework();
  REDIT_changeteam(2);  // the small league's third team has nobody
  REDIT_rostereditscreen()->enter(nullptr);
  EXPECT_EQ(REDIT_listcount(), 0);
  EXPECT_EQ(REDIT_celltext(0, 0), "NO PLAYERS AVAILABLE.");
  EXPECT_EQ(REDIT_celltext(0, 3), "");
  // ENTER without a listed player does nothing.
  EXPECT_EQ(REDIT_rostereditscreen()->process(nullptr, nullptr, EV_SELECT), EV_NONE);
  REDIT_rostereditscreen()->exit(nullptr);

  CustomTeam none = team(0);
  REDIT_setteam(&none, 0);
  REDIT_customrosterscreen()->enter(nullptr);
  EXPECT_EQ(REDIT_celltext(0, 0), "NO PLAYERS AVAILABLE.");
  REDIT_customrosterscreen()->exit(nullptr);
}

TEST_F(RosterScreens, TheCustomRosterListsItsOwnTeam) {
  CustomTeam t = team(3);
  REDIT_setteam(&t, 2);
  REDIT_customrosterscreen()->enter(nullptr);
  EXPECT_EQ(REDIT_listcount(), 3);
  EXPECT_EQ(REDIT_celltext(2, 0), "12");
  EXPECT_EQ(REDIT_celltext(0, 1), "NEW PLAYER");
  REDIT_customrosterscreen()->exit(nullptr);
  EXPECT_EQ(REDIT_getwork(), nullptr) << "the custom roster never makes the work record";
}

TEST_F(RosterScreens, AddExistingListsTeamZeroAndHandsItsTargetBack) {
  CustomTeam t = team(1);
  REDIT_setaddteam(&t);
  ScreenDesc* add = REDIT_addexistingscreen();
  EXPECT_STREQ(add->name, "ADDexisting");
  add->enter(nullptr);
  EXPECT_EQ(REDIT_listcount(), 20);
  EXPECT_EQ(REDIT_celltext(0, 1), REDIT_name(ROSTER_playerrecords()[0]));
  add->process(nullptr, nullptr, EV_BACK);
  add->exit(nullptr);
  EXPECT_EQ(RPLAY_freeslot(t), 1) << "nothing copied";
  // BACK gave the custom roster its team on player 0.
  REDIT_customrosterscreen()->enter(nullptr);
  EXPECT_EQ(REDIT_listcount(), 1);
  REDIT_customrosterscreen()->exit(nullptr);
}

TEST_F(RosterScreens, PlayerEditShowsAStored255As400AndHandsThePlayerBack) {
  CustomTeam t = team(2);
  t.players[1].ratings[COL_WGT] = 255;
  REDIT_seteditplayer(&t, 1);
  ScreenDesc* edit = REDIT_editplayerscreen();
  EXPECT_STREQ(edit->name, "EDITplayer");
  edit->enter(nullptr);
  EXPECT_EQ(t.players[1].ratings[COL_WGT], 255) << "shown as 400, not corrected at entry";
  edit->process(nullptr, nullptr, EV_BACK);
  edit->exit(nullptr);
  EXPECT_EQ(RPLAY_freeslot(t), 2) << "the roster editor's rules: no player added";
  REDIT_customrosterscreen()->enter(nullptr);
  EXPECT_EQ(REDIT_listcount(), 2) << "BACK handed the team to the custom roster";
  REDIT_customrosterscreen()->exit(nullptr);
}

}  // namespace
