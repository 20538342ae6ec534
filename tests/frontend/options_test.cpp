// GAMEoptions and SOUNDoptions driven through their screen routines: the
// option lists follow the settings block, leaving GAMEoptions keeps its
// changes, a network game hides the franchise options, SOUNDoptions' volumes
// step within 0-127 and are kept or dropped, and the sound types follow the
// library's 3D ability.
#include <gtest/gtest.h>

#include "audio/aud.h"
#include "core/input/ctrlconfig.h"
#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "leaguescreens/recscrpen.h"
#include "core/gamemain.h"
#include "tests/support/matchoptions.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"
#include "frontend/gameoptions.h"
#include "frontend/settings.h"
#include "frontend/soundoptions.h"
#include "tests/support/sound_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"

namespace {

// Drives the two option screens by calling their enter, process and exit routines directly, with
// no screen manager. A test fills usersettings or fakes its surroundings, enters the screen, then
// edits the option lists or sends events to the focused menu, and checks the globals once exit has
// run. Settings, lists, audio levels and controller slots are globals shared by the whole test
// program, so the fixture resets them on both sides of each test.
class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    uitest::setupslots();
    CTL_init(20);
    FE_resetsettings();
    OPTIONS_reset();
  }
  void TearDown() override {
    CTL_shutdown();
    slotcount = 0;
    FE_resetsettings();
    OPTIONS_reset();
    // Undone here and not in the tests, because TearDown still runs when a failed ASSERT ends a
    // test early.
    netfake::endgame();
    FRANTEST_use(false);
    CTRL_setkeepconfigs(0);
    AUD_setmusiclevel(0);
    AUD_seteffectslevel(0);
    // The heap goes last, after the controls that were started on it.
    GMEM_shutdown();
  }
  HeapDesc heap_{};
};

TEST_F(Options, GameOptionsFollowTheBlockAndKeepTheirChangesOnLeaving) {
  usersettings.quarterseconds = 720;
  usersettings.skill = 2;
  usersettings.salarycap = 1;
  GAMEoptions.enter(nullptr);
  // Entry i stands for i + 1 minutes: 720 seconds are 12 minutes, hence index 11.
  EXPECT_EQ(FE_quarterlist.current, 11);
  EXPECT_STREQ(FE_quarterlist.entries[11].label, "12 MINUTES");
  EXPECT_STREQ(FE_quarterlist.entries[0].label, "1 MINUTE");
  EXPECT_EQ(FE_skilllist.current, 2);
  EXPECT_EQ(FE_gameoptionitems[GOPT_SALARYCAP].options->current, 1);
  Control* menu = CTL_focused();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(MENU_isitemshown(menu, &FE_gameoptionitems[GOPT_TRADEDEADLINE]), 1);
  // Choices made on the menu.
  FE_quarterlist.current = 2;
  FE_gameoptionitems[GOPT_INJURIES].options->current = 0;
  FE_gameoptionitems[GOPT_PASSMODE].options->current = 1;
  OptionList* keep = FE_gameoptionitems[GOPT_KEEPCONFIGS].options;
  keep->current = 1;
  // Assigning current only moves the choice, so the entry's routine is called by hand, as the menu
  // would on a change.
  keep->entries[1].routine(EV_RIGHT);
  EXPECT_EQ(CTRL_keepconfigs(), 1) << "at once";
  // Starts from the other origin, so the check below can only pass if the item's action changed
  // it.
  RECSCR_penaltylevels(RECSCR_FROMMATCH);
  EXPECT_EQ(FE_gameoptionitems[GOPT_PENALTIES].action(&FE_gameoptionitems[GOPT_PENALTIES]), EV_NONE);
  EXPECT_EQ(RECSCR_penaltyscreen().from, RECSCR_FROMFRONTEND) << "opened from the front end";
  GAMEoptions.exit(nullptr);
  // Index 2 is the 3 minute entry, 3 * 60 = 180.
  EXPECT_EQ(usersettings.quarterseconds, 180);
  EXPECT_EQ(usersettings.injuries, 0);
  EXPECT_EQ(usersettings.passmode, 1);
  EXPECT_EQ(usersettings.keepconfigs, 1);
  EXPECT_EQ(quarterlength, 180) << "applied on leaving";
  EXPECT_EQ(INJ_enabled(), 0);
  // The salary cap was not touched on the menu, so the 1 set before entering must survive the
  // exit.
  EXPECT_EQ(FRAN_salarycapoption(), 1);
}

TEST_F(Options, ANetworkGameHidesTheFranchiseOptions) {
  netfake::pretendgame(1);
  GAMEoptions.enter(nullptr);
  Control* menu = CTL_focused();
  EXPECT_EQ(MENU_isitemshown(menu, &FE_gameoptionitems[GOPT_TRADEDEADLINE]), 0);
  EXPECT_EQ(MENU_isitemshown(menu, &FE_gameoptionitems[GOPT_SALARYCAP]), 0);
  // An option with no tie to the franchise stays, so the menu as a whole is not hidden.
  EXPECT_EQ(MENU_isitemshown(menu, &FE_gameoptionitems[GOPT_SKILL]), 1);
  GAMEoptions.exit(nullptr);
}

TEST_F(Options, SoundVolumesStepAndAreKeptOrDropped) {
  // One below the top, so three steps up must go 127, 127, 127.
  usersettings.commentaryvolume = 126;
  usersettings.outputmode = 2;  // MONO
  SOUNDoptions.enter(nullptr);
  Control* menu = CTL_focused();
  ASSERT_NE(menu, nullptr);
  // The list's order differs from the stored mode numbers: mode 2 sits at index 1.
  EXPECT_EQ(FE_sounditems[FE_SOUNDTYPE].options->current, 1);
  EXPECT_STREQ(FE_sounditems[0].options->entries[0].label, "70");
  SOUNDoptions.process(nullptr, menu, EV_OPTIONUP);
  EXPECT_EQ(FE_soundvolume(0), 71);
  EXPECT_EQ(AUD_getmusiclevel(), 71) << "music is heard at once";
  EXPECT_STREQ(FE_sounditems[0].options->entries[0].label, "71");
  // Volume events act on the selected item, which was music until now.
  MENU_selectitem(menu, &FE_sounditems[2]);
  for (int i = 0; i < 3; i++) SOUNDoptions.process(nullptr, menu, EV_OPTIONUP);
  EXPECT_EQ(FE_soundvolume(2), 127) << "held at the top";
  EXPECT_EQ(SPEECH_volume(), 127) << "commentary is not applied before keeping";
  // BACK drops the changes.
  SOUNDoptions.process(nullptr, menu, EV_BACK);
  SOUNDoptions.exit(nullptr);
  // Music already played at 71, so dropping the change has to restore the level as well as leave
  // the settings alone.
  EXPECT_EQ(AUD_getmusiclevel(), 70);
  EXPECT_EQ(usersettings.musicvolume, 70);
  EXPECT_EQ(usersettings.commentaryvolume, 126);
  // SELECT keeps them, with the sound type.
  SOUNDoptions.enter(nullptr);
  menu = CTL_focused();
  // Selection is on music again after entering, so one step down gives 70 - 1 = 69.
  SOUNDoptions.process(nullptr, menu, EV_OPTIONDOWN);
  FE_sounditems[FE_SOUNDTYPE].options->current = 0;  // STEREO
  SOUNDoptions.process(nullptr, menu, EV_SELECT);
  SOUNDoptions.exit(nullptr);
  EXPECT_EQ(usersettings.musicvolume, 69);
  EXPECT_EQ(usersettings.outputmode, 1);
  EXPECT_EQ(SPEECH_volume(), 126);
  EXPECT_EQ(AUD_getoutputmode(), 1);
}

TEST_F(Options, SoundTypesFollowThe3DAbility) {
  // Pairs of list index and stored mode; index 4 is past the list and gives -1, so it has no way
  // back to check.
  const std::pair<int, int> map[] = {{0, 1}, {1, 2}, {2, 0}, {3, 3}, {4, -1}};
  for (const auto& [index, mode] : map) {
    EXPECT_EQ(FE_soundmodeof(index), mode);
    if (mode >= 0) {
      EXPECT_EQ(FE_soundindexof(mode), index);
    }
  }
  soundtest::usefakelib();
  soundtest::fakelib().caps = 0x3E0F;
  SOUNDoptions.enter(nullptr);
  EXPECT_EQ(FE_sounditems[FE_SOUNDTYPE].options->count, 3);
  SOUNDoptions.exit(nullptr);
  soundtest::closeall();
  soundtest::usefakelib();
  // The added bit is the only difference from the first run, so the fourth entry must come from
  // it.
  soundtest::fakelib().caps = 0x3E0F | 0x20000;
  SOUNDoptions.enter(nullptr);
  EXPECT_EQ(FE_sounditems[FE_SOUNDTYPE].options->count, 4);
  EXPECT_STREQ(FE_sounditems[FE_SOUNDTYPE].options->entries[3].label, "DSOUND 3D");
  SOUNDoptions.exit(nullptr);
  soundtest::closeall();
}

}  // namespace
