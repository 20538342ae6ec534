// The custom team editor's screen routines without a display: CUSTOMteam
// entered with saved teams shows the last file's team and its stadium lines
// from the front end's table, BACK without changes leaves and the exit
// ends the edit; the CHOOSEteam row texts; the uniform style outside the
// uniform screen.
#include "leaguescreens/ctscreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/pak.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "leaguescreens/rplay.h"
#include "tests/league/league_fixture.h"

namespace {

std::vector<CustomTeam> ctscrfiles;
int ctscropen() { return static_cast<int>(ctscrfiles.size()); }
bool ctscrload(int n, CustomImage out) {
  // Fills the caller's buffer and then the store slot from it, so the slot created in SetUp must
  // be valid by the time a screen loads a team.
  CTEAM_writeimage(ctscrfiles[static_cast<std::size_t>(n)], out);
  BRAM_writechunk("CTEM", out.data(), storeslots[STORE_CUSTOMTEAM]);
  return true;
}
void ctscrclose() {}
const CteamDevice kCtscrDevice = {ctscropen, ctscrload, ctscrclose};

// -1 means that no stadium was asked for, which the test without saved teams relies on.
int ctscrstadiumasked = -1;
// Keeps the id it was asked for and answers turf for 3 only, so the surface line also depends on
// the right id arriving.
void ctscrstadium(int id, std::string* name, std::string* capacity, bool* turf) {
  ctscrstadiumasked = id;
  *name = "TEST FIELD";
  *capacity = "SEATS A FEW";
  *turf = id == 3;
}
// Only the stadium lookup is supplied; the other entries stay null in these tests.
const CtShell kCtscrShell{nullptr, nullptr, ctscrstadium, nullptr, nullptr, nullptr};

CustomTeam ctscrteam(const char* name, int stadium) {
  CustomTeam t;
  CTEAM_defaultteam(t);
  // Without this the team could count as changed, and BACK is expected to leave with nothing to
  // confirm.
  t.flags = 0;
  REC_settext(t.team.info.shortname, name);
  t.team.info.stadium = static_cast<std::uint8_t>(stadium);
  for (int i = 0; i < 22; i++) {
    PlayerRecord p{};
    // Jersey numbers 1 to 22, all different; the names stay empty because no test here reads them.
    p.jersey = static_cast<std::uint8_t>(i + 1);
    RPLAY_addplayer(t, p);
  }
  return t;
}

class CustomTeamScreens : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", leaguetest::smallleague().image());
    ROSTER_loadnewest();
    storeslots[STORE_CUSTOMTEAM] = static_cast<std::uint16_t>(BRAM_create(&storelayout_customteam));
    CTEAM_startup();
    CTEAM_setdevice(&kCtscrDevice);
    // The shell is shared by the whole program, so the former one is kept and put back in
    // TearDown.
    previous_ = CT_setshell(&kCtscrShell);
    ctscrfiles.clear();
    ctscrstadiumasked = -1;
  }
  void TearDown() override {
    CT_setshell(previous_);
    CTEAM_shutdown();
    storeslots[STORE_CUSTOMTEAM] = STORE_NONE;
    ctscrfiles.clear();
    LeagueFilesTest::TearDown();
  }
  const CtShell* previous_ = nullptr;
};

TEST_F(CustomTeamScreens, TheEditorShowsTheLastFilesTeamAndItsStadium) {
  // Stadiums 1 and 3 differ so that the lookup shows which file was used: 3 can only come from the
  // last one.
  ctscrfiles = {ctscrteam("FIRSTS", 1), ctscrteam("LASTS", 3)};
  ScreenDesc* editor = CT_editorscreen();
  EXPECT_STREQ(editor->name, "CUSTOMteam");
  // The descriptor's routines are called directly, in the order enter, process, exit, with no
  // screen run begun.
  editor->enter(nullptr);
  ASSERT_NE(CTEAM_edited(), nullptr);
  const CteditTexts& t = CT_texts();
  EXPECT_EQ(t.name, "LASTS");
  EXPECT_EQ(ctscrstadiumasked, 3);
  EXPECT_EQ(t.stadium, "TEST FIELD");
  EXPECT_EQ(t.capacity, "SEATS A FEW");
  EXPECT_EQ(t.surface, "TURF");
  // Nothing changed: BACK leaves without a question, and the exit ends the edit.
  EXPECT_EQ(editor->process(nullptr, nullptr, EV_BACK), EV_NONE);
  editor->exit(nullptr);
  // The exit ends the edit but leaves both saved teams counted.
  EXPECT_EQ(CTEAM_edited(), nullptr);
  EXPECT_EQ(CTEAM_count(), 2);
}

TEST_F(CustomTeamScreens, WithoutSavedTeamsThereIsNothingToEdit) {
  CT_editorscreen()->enter(nullptr);
  EXPECT_EQ(CTEAM_edited(), nullptr);
  EXPECT_EQ(CT_texts().name, "");
  EXPECT_EQ(CT_texts().stadium, "");
  // With no team there is no stadium id, so the lookup is not called at all and its lines stay
  // empty.
  EXPECT_EQ(ctscrstadiumasked, -1);
  CT_editorscreen()->exit(nullptr);
}

TEST_F(CustomTeamScreens, ChooseRowsAndDescriptorNames) {
  EXPECT_EQ(CT_chooserow(0), "CUSTOM");
  // Row 0 is the custom team, which shifts the roster by one: row 1 shows team 0.
  EXPECT_EQ(CT_chooserow(1), std::string(REC_text(ROSTER_teamrec(0)->info.shortname)));
  EXPECT_EQ(CT_chooserow(-1), "");
  // Valid rows run from 0 to CTEDIT_CHOOSEROWS - 1; one step outside at either end gives an empty
  // text.
  EXPECT_EQ(CT_chooserow(CTEDIT_CHOOSEROWS), "");
  EXPECT_STREQ(CT_choosescreen()->name, "CHOOSEteam");
  EXPECT_STREQ(CT_reorderscreen()->name, "REORDERroster");
  EXPECT_STREQ(CT_uniformscreen()->name, "TEAMuniform");
  EXPECT_EQ(REDIT_uniformside(), 0) << "no uniform screen is running";
}

}  // namespace
