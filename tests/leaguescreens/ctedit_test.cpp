// The custom team editor's rules with scripted answers: entering with saved
// teams, renaming and leaving, NEW TEAM, the base team choice, a stadium
// choice, and the league's chunks detached inside the editor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/pak.h"
#include "league/cteam.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "leaguescreens/ctedit.h"
#include "leaguescreens/rplay.h"
#include "tests/league/league_fixture.h"

namespace {

// Saved custom teams as the device holds them; loading one puts its image
// into the custom team store, as the save-device layer does.
std::vector<CustomTeam> cteditfiles;
// The result is the number of saved files, which the editor's tests then see as CTEAM_count.
int cteditopen() { return static_cast<int>(cteditfiles.size()); }
bool cteditload(int n, CustomImage out) {
  // The image goes to the caller's buffer first and from there into the store slot, so both hold
  // the same team. The slot must already have been created, as SetUp does.
  CTEAM_writeimage(cteditfiles[static_cast<std::size_t>(n)], out);
  BRAM_writechunk("CTEM", out.data(), storeslots[STORE_CUSTOMTEAM]);
  return true;
}
void cteditclose() {}
const CteamDevice kCteditDevice = {cteditopen, cteditload, cteditclose};

std::vector<int> cteditanswers;
int cteditasked = 0;
// Plays back the scripted answers in order: 0 is YES, 1 is NO, and an empty list gives -1, the
// same as escape. The two texts are checked at each call, and the counter lets a test show that no
// question came.
int cteditask(const char* l1, const char* l2) {
  EXPECT_STREQ(l1, "WARNING.  THE CUSTOM TEAM WAS MODIFIED.");
  EXPECT_STREQ(l2, "LOSE THE UNSAVED CHANGES?");
  cteditasked++;
  if (cteditanswers.empty()) return -1;
  const int a = cteditanswers.front();
  cteditanswers.erase(cteditanswers.begin());
  return a;
}

CustomTeam cteditsaved(const char* name, int players) {
  CustomTeam t;
  CTEAM_defaultteam(t);
  // Cleared so that the saved image carries no modified or re-read mark of its own.
  t.flags = 0;
  REC_settext(t.team.info.shortname, name);
  for (int i = 0; i < players; i++) {
    PlayerRecord p{};
    REC_settext(p.name, "P" + std::to_string(i));
    // Jerseys run from 1 and are distinct. Players fill the slots in order, so a team of 30 has
    // slot 30 as its first free one.
    p.jersey = static_cast<std::uint8_t>(i + 1);
    RPLAY_addplayer(t, p);
  }
  return t;
}

class CustomEditor : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", leaguetest::smallleague().image());
    ROSTER_loadnewest();
    // The slot has to exist before any load, because cteditload writes the chunk to the number
    // kept here.
    storeslots[STORE_CUSTOMTEAM] = static_cast<std::uint16_t>(BRAM_create(&storelayout_customteam));
    CTEAM_startup();
    CTEAM_setdevice(&kCteditDevice);
    // The files, answers and counter are globals shared by the tests; a leftover answer would be
    // taken by the next question.
    cteditfiles.clear();
    cteditanswers.clear();
    cteditasked = 0;
  }
  void TearDown() override {
    CTEAM_shutdown();
    storeslots[STORE_CUSTOMTEAM] = STORE_NONE;
    cteditfiles.clear();
    LeagueFilesTest::TearDown();
  }
};

TEST_F(CustomEditor, EnteringWithSavedTeamsEditsACopyOfTheLastFile) {
  // Different names and player counts tell the two files apart, so a team from the first file
  // could not pass the checks below.
  cteditfiles = {cteditsaved("FIRSTS", 22), cteditsaved("LASTS", 30)};
  CTEDIT_enter(0);
  ASSERT_EQ(CTEAM_count(), 2);
  CustomTeam* e = CTEAM_edited();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(REC_text(e->team.info.shortname), "LASTS");
  EXPECT_EQ(e->flags & (CTEAM_MODIFIED | CTEAM_REREAD), 0);
  EXPECT_EQ(RPLAY_freeslot(*e), 30);
  EXPECT_EQ(ROSTER_rostmode(), 0) << "the league's chunks are detached in the editor";
  // BACK leaves at once: nothing was changed.
  EXPECT_TRUE(CTEDIT_leave(CTEDIT_texts(e), static_cast<int>(e->look.stadium), cteditask));
  EXPECT_EQ(cteditasked, 0);
  CTEDIT_finish();
  // Finishing drops the edited copy only; the two saved teams are still counted.
  EXPECT_EQ(CTEAM_edited(), nullptr);
  EXPECT_EQ(ROSTER_rostmode(), 1) << "and attached again after the editor";
  EXPECT_EQ(CTEAM_count(), 2);
}

TEST_F(CustomEditor, ARenameAsksAndNoStaysWithTheNewName) {
  cteditfiles = {cteditsaved("LASTS", 22)};
  CTEDIT_enter(0);
  CustomTeam* e = CTEAM_edited();
  ASSERT_NE(e, nullptr);
  CteditTexts texts = CTEDIT_texts(e);
  texts.name = "RENAMED";
  e->flags |= CTEAM_MODIFIED;  // every edit marks the team
  cteditanswers = {1};
  // The typed name is stored before the question is asked, so it stays in the edited team even
  // though NO refuses to leave.
  EXPECT_FALSE(CTEDIT_leave(texts, 0, cteditask));
  EXPECT_EQ(cteditasked, 1);
  EXPECT_EQ(REC_text(e->team.info.shortname), "RENAMED");
  // Escape stays too; YES leaves.
  EXPECT_FALSE(CTEDIT_leave(texts, 0, cteditask));
  // The call above found the list empty and got -1, which also means staying. Only 0 lets the
  // editor be left.
  cteditanswers = {0};
  EXPECT_TRUE(CTEDIT_leave(texts, 0, cteditask));
  // Back from a sub-screen: still differs from the saved team, so stays modified.
  CTEDIT_enter(0);
  // No CTEDIT_finish came in between, so the edited team lives on across the second entry. Its
  // name is RENAMED while the file says LASTS, and that difference keeps the mark.
  EXPECT_TRUE(CTEAM_edited()->flags & CTEAM_MODIFIED);
}

TEST_F(CustomEditor, NewTeamGivesTheDefaultsAndEscapeKeepsAModifiedTeam) {
  CTEDIT_enter(0);
  EXPECT_EQ(CTEAM_edited(), nullptr) << "no saved team, no edited team";
  EXPECT_TRUE(CTEDIT_rowshown(CTEDIT_SAVELOAD, false));
  EXPECT_TRUE(CTEDIT_rowshown(CTEDIT_NEWTEAM, false));
  // Only the load and new team rows make sense without a team; the rows from the roster on stay
  // hidden until one exists.
  for (int r = CTEDIT_ROSTER; r < CTEDIT_ROWS; r++) EXPECT_FALSE(CTEDIT_rowshown(r, false)) << r;

  // No answer is scripted, so a question here would get escape and return false. With no edited
  // team there is nothing to lose and the defaults come at once.
  ASSERT_TRUE(CTEDIT_newteam(cteditask));
  CustomTeam* e = CTEAM_edited();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->flags, 0x05);
  EXPECT_EQ(e->look.baseteam, 106);
  const CteditTexts t = CTEDIT_texts(e);
  EXPECT_EQ(t.name, "BEAVERS");
  EXPECT_EQ(t.city, "QUELLMAR");
  EXPECT_EQ(t.abbreviation, "BVR");

  // A name unlike the default shows which way each call went: MINE remains after a refusal,
  // BEAVERS returns after YES.
  REC_settext(e->team.info.shortname, "MINE");
  EXPECT_FALSE(CTEDIT_newteam(cteditask)) << "escape";
  cteditanswers = {1};
  EXPECT_FALSE(CTEDIT_newteam(cteditask)) << "NO";
  EXPECT_EQ(REC_text(CTEAM_edited()->team.info.shortname), "MINE");
  cteditanswers = {0};
  EXPECT_TRUE(CTEDIT_newteam(cteditask)) << "YES";
  EXPECT_EQ(REC_text(CTEAM_edited()->team.info.shortname), "BEAVERS");
}

TEST_F(CustomEditor, ChoosingTheBaseTeam) {
  // Row 0 gives base 106 and leaves the flags as they were. The other rows give the row less one
  // and add 0x04: row 2 gives 1, and row 108 gives 107 with 0x01 turned into 0x05.
  const struct {
    int row;
    std::uint8_t flagsbefore;
    int base;
    std::uint8_t flagsafter;
  } cases[] = {
      {0, 0x00, 106, 0x00}, {0, 0x04, 106, 0x04}, {2, 0x00, 1, 0x04}, {108, 0x01, 107, 0x05},
  };
  for (const auto& c : cases) {
    CustomTeam t;
    CTEAM_defaultteam(t);
    t.flags = c.flagsbefore;
    // 50 is none of the expected bases, so every case needs a real write to pass.
    t.look.baseteam = 50;
    CTEDIT_choose(t, c.row);
    EXPECT_EQ(t.look.baseteam, c.base) << c.row;
    EXPECT_EQ(t.flags, c.flagsafter) << c.row;
  }
}

TEST_F(CustomEditor, AChosenStadiumIsTakenOnReturnAndShown) {
  cteditfiles = {cteditsaved("LASTS", 22)};
  CTEDIT_enter(0);
  CustomTeam* e = CTEAM_edited();
  ASSERT_NE(e, nullptr);
  // STADIUM SELECT: store step, flags 0x01 and 0x08.
  CTEDIT_store(*e, CTEDIT_texts(e), 0);
  e->flags |= CTEAM_MODIFIED | CTEAM_STADIUMDUE;
  // The argument is the stadium picked on the other screen. It is taken because CTEAM_STADIUMDUE
  // is set; entering uses up that flag but keeps the modified one.
  CTEDIT_enter(17);
  EXPECT_EQ(e->team.info.stadium, 17);
  EXPECT_FALSE(e->flags & CTEAM_STADIUMDUE);
  EXPECT_TRUE(e->flags & CTEAM_MODIFIED);
  CteditTexts t = CTEDIT_texts(e);
  CTEDIT_stadiumlines(t, "NORTH FIELD", "61,000", true);
  EXPECT_EQ(t.stadium, "NORTH FIELD");
  EXPECT_EQ(t.capacity, "61,000");
  EXPECT_EQ(t.surface, "TURF");
  CTEDIT_stadiumlines(t, "SOUTH PARK", "40,500", false);
  EXPECT_EQ(t.surface, "GRASS");
}

TEST_F(CustomEditor, TheStoreStepAndTheStoreRoundTrip) {
  CustomTeam t;
  CTEAM_defaultteam(t);
  CteditTexts texts;
  // Longer than its field on purpose. The short name keeps 12 characters, ending in the space
  // after LONG, and the abbreviation keeps 3, so HRBX becomes HRB.
  texts.name = "A VERY LONG NAME INDEED";
  texts.city = "HARBOUR";
  texts.abbreviation = "HRBX";
  CTEDIT_store(t, texts, 9);
  EXPECT_EQ(t.look.stadium, 9u);
  EXPECT_EQ(REC_text(t.team.info.shortname), "A VERY LONG ");
  // The one city text fills both the full name and the city.
  EXPECT_EQ(REC_text(t.team.info.fullname), "HARBOUR");
  EXPECT_EQ(REC_text(t.team.info.city), "HARBOUR");
  EXPECT_EQ(REC_text(t.team.info.abbreviation), "HRB");
  ASSERT_TRUE(CTEDIT_writestore(t));
  CustomTeam back;
  ASSERT_TRUE(CTEDIT_readstore(back));
  // Compares the whole team, so a field lost on the way through the store would show.
  EXPECT_EQ(back, t);
  // The edited team asked to be read back takes the store's team.
  CTEAM_newedited();
  // The new team has the default name, while the store still holds the one written above. Entering
  // must replace the former by the latter and then clear the flag, or each later entry would
  // overwrite the edits again.
  CTEAM_edited()->flags |= CTEAM_REREAD;
  CTEDIT_enter(0);
  EXPECT_EQ(REC_text(CTEAM_edited()->team.info.shortname), "A VERY LONG ");
  EXPECT_FALSE(CTEAM_edited()->flags & CTEAM_REREAD);
}

}  // namespace
