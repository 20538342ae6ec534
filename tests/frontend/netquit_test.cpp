// The lobby's QUIT pop-up: drawn only while the pointer is up and nothing
// hides it (hides nest), its zones highlight under the pointer, a click
// does nothing without a current screen; the toolkit reaches it and the
// link-broken state through its lobby table once the front end filled it.
#include <gtest/gtest.h>

#include "core/input/ctrl.h"
#include "frontend/lobby.h"
#include "frontend/netquit.h"
#include "tests/render/2d/prm_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "ui/control.h"
#include "ui/lobbyhooks.h"
#include "ui/pointer.h"

class NetQuit : public PrmTest {
 protected:
  void SetUp() override {
    PrmTest::SetUp();
    use(MKSCR_frontendpackage(), MKSCR_subprimpackage());
    CTL_init(20);
    PTR_init();
    PTR_pushmode(0, PTRM_MENU);
    panel_ = LOBBY_newquit();
    ASSERT_NE(panel_, nullptr);
  }
  void TearDown() override {
    LOBBY_removehooks();
    if (FE_quitpanel == panel_) FE_quitpanel = nullptr;
    LOBBY_freepanel(panel_);
    PTR_shutdown();
    CTL_shutdown();
    PrmTest::TearDown();
  }
  void pointer(bool visible) {
    PTR_setflags(visible ? PTRS_VISIBLE : 0, visible ? 0 : PTRS_VISIBLE);
    // What the pop-up's process does every frame.
    LOBBY_hidepanel(panel_);
    LOBBY_showpanel(panel_);
  }
  QuitPopup* panel_ = nullptr;
};

TEST_F(NetQuit, ShownOnlyWithThePointerAndNothingHidingIt) {
  EXPECT_FALSE(LOBBY_quitshown(panel_)) << "made hidden, with no zone highlighted";
  EXPECT_EQ(LOBBY_quithighlight(panel_), -1);
  pointer(false);
  EXPECT_FALSE(LOBBY_quitshown(panel_)) << "a keyboard user never sees the bar";
  pointer(true);
  EXPECT_TRUE(LOBBY_quitshown(panel_));
  LOBBY_hidepanel(panel_);  // a message box
  LOBBY_hidepanel(panel_);  // and a panel opened from it
  EXPECT_FALSE(LOBBY_quitshown(panel_));
  LOBBY_showpanel(panel_);
  EXPECT_FALSE(LOBBY_quitshown(panel_)) << "the outer panel is still up";
  LOBBY_showpanel(panel_);
  EXPECT_TRUE(LOBBY_quitshown(panel_));
  LOBBY_showpanel(panel_);  // one show too many changes nothing
  LOBBY_hidepanel(panel_);
  EXPECT_FALSE(LOBBY_quitshown(panel_));
  LOBBY_showpanel(panel_);
  EXPECT_TRUE(LOBBY_quitshown(panel_));
}

TEST_F(NetQuit, ZonesHighlightUnderThePointer) {
  pointer(true);
  PrmInstance* sheet = prmInstance(LOBBY_quitobject(panel_));
  ASSERT_NE(sheet, nullptr);
  for (int zone = 0; zone < LOBBY_QUITZONES; zone++) {
    HotSpotRoutines set{};
    ASSERT_TRUE(PTR_routinesof(sheet, LOBBY_QUITZONE + zone, &set)) << zone;
    ASSERT_NE(set.enter, nullptr);
    ASSERT_NE(set.leave, nullptr);
    set.enter(LOBBY_QUITZONE + zone, 0, set.user);
    EXPECT_EQ(LOBBY_quithighlight(panel_), zone);
    set.leave(LOBBY_QUITZONE + zone, 0, set.user);
    EXPECT_EQ(LOBBY_quithighlight(panel_), -1);
  }
  LOBBY_hidepanel(panel_);
  HotSpotRoutines set{};
  PTR_routinesof(sheet, LOBBY_QUITZONE, &set);
  EXPECT_EQ(set.press, nullptr) << "a hidden bar takes no clicks";
}

TEST_F(NetQuit, AClickWithoutAScreenDoesNothing) {
  const int before = CTL_queuecount();
  for (int zone = 0; zone < LOBBY_QUITZONES; zone++) LOBBY_quitclick(zone);
  EXPECT_EQ(CTL_queuecount(), before);
}

TEST_F(NetQuit, TheToolkitReachesThePopupThroughItsTable) {
  pointer(true);
  FE_quitpanel = panel_;
  UI_hidequitpanel();
  EXPECT_TRUE(LOBBY_quitshown(panel_)) << "no table yet: the toolkit's calls do nothing";
  EXPECT_FALSE(UI_linkbroken());
  LOBBY_installhooks();
  UI_hidequitpanel();
  EXPECT_FALSE(LOBBY_quitshown(panel_));
  UI_showquitpanel();
  EXPECT_TRUE(LOBBY_quitshown(panel_));
  EXPECT_FALSE(UI_linkbroken()) << "no network game, no broken link";
  LOBBY_removehooks();
  EXPECT_EQ(UI_lobbyhooks(), nullptr);
}
