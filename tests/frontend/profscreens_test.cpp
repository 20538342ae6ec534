// The profile screens' rules: the menu items shown, the list's rows and
// texts per operation and step, the playbook item's entries, the name
// entry, what accepting a changed team or playbook asks and keeps, the
// editing environment on a real team, and saving over a file, which never
// loses the old file.
#include "frontend/profscreens.h"

#include <gtest/gtest.h>

#include <cstring>

#include "league/matchteam.h"
#include "platform/files.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

// The items are compared as one bit mask, so an extra item fails a case just as an absent one
// does. With check 0, held profiles bring SAVE, REMOVE and EDIT, and files bring LOAD and DELETE.
// A check of 2 takes the file operations away: held 2 and files 3 leave just REMOVE and EDIT.
TEST(ProfileScreenRules, MenuItemsFollowHeldProfilesFilesAndTheDevice) {
  constexpr unsigned S = 1u << PROFOP_SAVE, L = 1u << PROFOP_LOAD, D = 1u << PROFOP_DELETE, R = 1u << PROFOP_REMOVE,
                     E = 1u << PROFOP_EDIT;
  // Four held profiles and one file still show LOAD, because a load can go over a held profile:
  // the list test below has that step offer the four held names.
  const struct {
    int held, files, check;
    unsigned shown;
  } cases[] = {
      {0, 0, 0, 0},         {1, 0, 0, S | R | E},         {0, 2, 0, L | D}, {2, 3, 0, S | L | D | R | E},
      {2, 3, 2, R | E},     {0, 3, 4, 0},                 {4, 1, 0, S | L | D | R | E},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PROFS_items(c.held, c.files, c.check), c.shown) << c.held << " " << c.files << " " << c.check;
}

// The rows are collected through PROFS_rowcount and PROFS_rowtext and compared as one list, so
// number, order and text are checked together. A step that picks a target starts with NEW FILE or
// NEW PROFILE, but with four profiles held the NEW PROFILE row is gone.
TEST(ProfileScreenRules, ListRowsPerOperationAndStep) {
  const std::vector<std::string> files = {"ANNA", "BOB"};
  const std::vector<std::string> held = {"CARL", "DORA"};
  const std::vector<bool> unsaved = {false, true};
  const struct {
    int op, step, mode;
    bool withfiles, withheld;
    int heldcount;  // 4: four held
    std::vector<std::string> rows;
  } cases[] = {
      {PROFOP_SAVE, 0, PROFS_HELDLIST, true, true, 2, {"CARL", "DORA (NS)"}},
      {PROFOP_SAVE, 1, PROFS_FILELIST, true, true, 2, {"NEW FILE", "ANNA", "BOB"}},
      {PROFOP_SAVE, 1, PROFS_FILELIST, false, true, 2, {"NEW FILE"}},
      {PROFOP_LOAD, 0, PROFS_FILELIST, true, true, 2, {"ANNA", "BOB"}},
      {PROFOP_LOAD, 0, PROFS_FILELIST, false, false, 0, {"NO FILES SAVED"}},
      {PROFOP_LOAD, 1, PROFS_HELDLIST, true, true, 2, {"NEW PROFILE", "CARL", "DORA (NS)"}},
      {PROFOP_LOAD, 1, PROFS_HELDLIST, true, false, 0, {"NEW PROFILE"}},
      {PROFOP_LOAD, 1, PROFS_HELDLIST, true, true, 4, {"A", "B", "C", "D"}},
      {PROFOP_REMOVE, 0, PROFS_HELDLIST, true, false, 0, {"NO PROFILES LOADED"}},
      {PROFOP_DELETE, 0, PROFS_FILELIST, true, true, 2, {"ANNA", "BOB"}},
  };
  for (const auto& c : cases) {
    ProfsList l;
    l.op = c.op;
    l.step = c.step;
    l.listmode = c.mode;
    if (c.withfiles) l.files = files;
    // A heldcount of 4 wins over withheld and brings its own four names.
    if (c.heldcount == 4) {
      l.profiles = {"A", "B", "C", "D"};
      // The flags run parallel to the profiles, one per name; {false, true} above is what turns
      // DORA into "DORA (NS)" and leaves CARL plain.
      l.unsaved.assign(4, false);
    } else if (c.withheld) {
      l.profiles = held;
      l.unsaved = unsaved;
    }
    std::vector<std::string> rows;
    for (int r = 0; r < PROFS_rowcount(l); r++) rows.push_back(PROFS_rowtext(l, r));
    EXPECT_EQ(rows, c.rows) << "op " << c.op << " step " << c.step << " mode " << c.mode;
    // Where the extra row exists, entries lag rows by one: row 1 is entry 0. A row number used
    // directly as an index would pick BOB when ANNA was meant. Lists with nothing but the extra
    // row have no row 1 to map.
    if (PROFS_extrarow(l) && PROFS_rowcount(l) > 1) {
      EXPECT_EQ(PROFS_rowentry(l, 0), PROFS_NEWROW);
      EXPECT_EQ(PROFS_rowentry(l, 1), 0);
    }
  }
  // A default-made list has no entries, so both its one text row and a row far past the end must
  // map to -1.
  ProfsList empty;
  EXPECT_EQ(PROFS_rowentry(empty, 0), -1) << "the empty list's row names nothing";
  EXPECT_EQ(PROFS_rowentry(empty, 5), -1);
  ProfsList many;
  many.listmode = PROFS_FILELIST;
  // 2000 names are more than the list shows; the row count stops at PROFS_MAXFILES.
  many.files.assign(2000, "X");
  EXPECT_EQ(PROFS_rowcount(many), PROFS_MAXFILES);
}

// Playbook 30 is listed first and the others move down by one, so book 0 is entry 1 and book 29 is
// entry 30. PROFS_entrybook must stay the exact inverse of PROFS_bookentry, or the item would show
// one book and store another.
TEST(ProfileScreenRules, PlaybookEntriesNamesAndWhatAcceptAsks) {
  EXPECT_EQ(PROFS_bookentry(30), 0);
  EXPECT_EQ(PROFS_bookentry(0), 1);
  EXPECT_EQ(PROFS_bookentry(29), 30);
  EXPECT_EQ(PROFS_entrybook(0), 30);
  EXPECT_EQ(PROFS_entrybook(1), 0);
  EXPECT_EQ(PROFS_entrybook(30), 29);
  // Letters become capitals, the slash and dots are dropped, and the result stops at nine
  // characters. Dropped characters do not count towards the nine: "joe 12/..xyz" already fills
  // them.
  EXPECT_EQ(PROFS_namefilter("joe 12/..xyzABCDEF"), "JOE 12XYZ");
  EXPECT_EQ(PROFS_namefilter(""), "");
  // The placeholder name starts the entry as one blank, while a name of the user's own is kept for
  // editing.
  EXPECT_EQ(PROFS_namestart("USER NAME"), " ");
  EXPECT_EQ(PROFS_namestart("ANNA"), "ANNA");
  // The creating flag decides before the numbers are compared; after that, team and playbook are
  // compared separately, and a change of both has a kind of its own.
  const struct {
    bool creating;
    int oldteam, oldbook, team, book, kind;
  } cases[] = {
      {true, 0, 0, 3, 5, PROFACC_CREATE},   {false, 3, 5, 3, 5, PROFACC_SAME},
      {false, 3, 5, 4, 5, PROFACC_TEAM},    {false, 3, 5, 3, 30, PROFACC_PLAYBOOK},
      {false, 3, 5, 4, 4, PROFACC_TEAMPLAYBOOK},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PROFS_acceptkind(c.creating, c.oldteam, c.oldbook, c.team, c.book), c.kind);
}

class ProfileScreens : public FrontTest {
 protected:
  // These two are globals that outlive a test, so they are cleared on both sides of it.
  void SetUp() override {
    FrontTest::SetUp();
    PROF_envflags = 0;
    PROF_edited = 0;
  }
  // The prepared teams are released while the base fixture still stands, and injected file faults
  // are removed so that they cannot reach the next test.
  void TearDown() override {
    PROF_freeteams();
    PROF_envflags = 0;
    PROF_edited = 0;
    plat::set_file_faults({});
    FrontTest::TearDown();
  }
  // A new profile with a play named in each group's first slot.
  void makeprofile(int team, int book) {
    // The roster must be open before a profile is created. A failed ASSERT in here leaves just
    // this helper, not the test that called it.
    openroster();
    ASSERT_EQ(PROFS_applyedit(team, book, 0), PROFACC_CREATE);
    PROF_setname("ANNA");
    // Six bytes copy "SWEEP" with its terminating zero to offset 4; that name is enough for
    // PROF_playempty to report the slot as used.
    CustomPlayRecord play{};
    std::memcpy(play.data() + 4, "SWEEP", 6);
    PROF_setplay(0, 0, play);
    PROF_setplay(1, 0, play);
    PROF_prepareteams(1);
  }
};

// Each PROFS_applyedit call goes through the message box, and its result tells what was accepted,
// with -1 for a cancelled change. The two warnings preselect different buttons, so an unanswered
// box accepts the team but refuses the playbook.
TEST_F(ProfileScreens, ATeamChangeKeepsThePlaysAPlaybookChangeEmptiesThem) {
  makeprofile(3, 5);
  EXPECT_EQ(PROF_envflags, PROFENV_PREPARED);
  EXPECT_EQ(matchteams[0].info.number, 3);
  EXPECT_EQ(matchteams[1].info.number, 3);
  EXPECT_TRUE(matchteams[0].profileflags & 1);
  EXPECT_EQ(PROF_playempty(0, 0), 0);

  // The team alone: CONTINUE is preselected; the plays stay.
  EXPECT_EQ(PROFS_applyedit(7, 5, 0), PROFACC_TEAM);
  EXPECT_EQ(PROF_team(), 7);
  EXPECT_EQ(matchteams[0].info.number, 7) << "the environment is rebuilt on the new team";
  EXPECT_EQ(PROF_playempty(0, 0), 0);
  EXPECT_EQ(PROF_playempty(1, 0), 0);

  // The playbook: CANCEL is preselected and changes nothing.
  EXPECT_EQ(PROFS_applyedit(7, 30, 0), -1);
  // The refused change must leave both the playbook number and the plays as they were.
  EXPECT_EQ(PROF_playbook(), 5);
  EXPECT_EQ(PROF_playempty(0, 0), 0);
  // Answer 0 presses the first button, CONTINUE, in place of the preselected CANCEL.
  answer({0});
  EXPECT_EQ(PROFS_applyedit(7, 30, 0), PROFACC_PLAYBOOK);
  EXPECT_EQ(PROF_playbook(), 30);
  for (int g = 0; g < 2; g++)
    for (int s = 0; s < PROF_PLAYS; s++) EXPECT_EQ(PROF_playempty(g, s), 1) << g << " " << s;
  // Three boxes for three edits: the cancelled playbook change asked too, which is why its text
  // appears twice.
  EXPECT_EQ(takeboxes(), (std::vector<std::string>{
                             "SELECTING A NEW TEAM WILL CAUSE / YOUR SUBSTIUTIONS TO BE RESET. / ARE YOU SURE YOU WANT "
                             "TO CONTINUE? [CONTINUE|CANCEL]",
                             "SELECTING A NEW PLAYBOOK / WILL CAUSE YOUR PROFILE TO BE RESET. / ARE YOU SURE YOU WANT "
                             "TO CONTINUE? [CONTINUE|CANCEL]",
                             "SELECTING A NEW PLAYBOOK / WILL CAUSE YOUR PROFILE TO BE RESET. / ARE YOU SURE YOU WANT "
                             "TO CONTINUE? [CONTINUE|CANCEL]"}));
  // Releasing the teams takes back both marks of the environment: the flags and bit 0 of the
  // team's profileflags.
  PROF_freeteams();
  EXPECT_EQ(PROF_envflags, 0);
  EXPECT_FALSE(matchteams[0].profileflags & 1);
}

TEST_F(ProfileScreens, EnteringTheEditingMenuMarksTheProfileUnsaved) {
  makeprofile(2, 30);
  SaveDevice d = opened(true);
  ASSERT_EQ(PROF_save(&d, 0, 0), PAK_DONE);
  EXPECT_EQ(PROF_isunsaved(0), 0);
  PROF_freeteams();
  // Nothing is edited here; preparing the teams again is alone what turns the saved profile back
  // into an unsaved one.
  PROF_prepareteams(1);
  EXPECT_EQ(PROF_isunsaved(0), 1) << "leaving the menu must ask";
  PAK_close(&d);
}

TEST_F(ProfileScreens, FourHeldOfferOnlyRemoveOrCancel) {
  openroster();
  // New profiles take the slots in rising order from 0.
  for (int i = 0; i < PROF_SLOTS; i++) ASSERT_EQ(PROF_new(), i);
  // Unanswered, the box takes its preselected button, so no event follows and the four profiles
  // stay.
  EXPECT_EQ(PROF_newaction(), EV_NONE);
  EXPECT_EQ(takeboxes(), (std::vector<std::string>{"THE MAXIMUM NUMBER OF PLAYBOOK PROFILES / ARE IN MEMORY.  YOU "
                                                   "MUST REMOVE ONE / BEFORE CREATING A NEW PROFILE. [REMOVE "
                                                   "PROFILE|CANCEL]"}));
  EXPECT_EQ(PROF_count(), PROF_SLOTS);
  EXPECT_EQ(PROF_hascurrent(), 0);
  EXPECT_EQ(PROFS_applyedit(1, 1, 0), -1) << "no fifth profile";
}

TEST_F(ProfileScreens, SavingOverAFileWritesTheNewOneFirst) {
  makeprofile(1, 1);
  SaveDevice d = opened(true);
  ASSERT_EQ(PROF_save(&d, 0, 0), PAK_DONE);
  ASSERT_EQ(savefiles(), std::vector<std::string>{"ANNA.PRO0"});
  const Bytes before = get("save/ANNA.PRO0");
  // The new name gives the replacement another file name, so the listing shows which of the two
  // files survived.
  PROF_setname("BERT");
  PAK_close(&d);
  PAK_reopen(&d);

  // A write that fails leaves the old file whole and listed.
  plat::FileFaults f;
  // The failure is placed at the rename, where the new file would take its final name. The old
  // file must still be there at that point.
  f.fail_rename = true;
  plat::set_file_faults(f);
  EXPECT_EQ(PROFS_saveover(&d, 0, 0), PAK_FAILED);
  plat::set_file_faults({});
  EXPECT_EQ(savefiles(), std::vector<std::string>{"ANNA.PRO0"});
  EXPECT_EQ(get("save/ANNA.PRO0"), before);

  // A write that works replaces it.
  EXPECT_EQ(PROFS_saveover(&d, 0, 0), PAK_DONE);
  // After success the old name is gone: saving over a file removes it even though the new file has
  // a different name.
  EXPECT_EQ(savefiles(), std::vector<std::string>{"BERT.PRO0"});
  EXPECT_EQ(PROF_isunsaved(0), 0);
  PAK_close(&d);
}

}  // namespace
