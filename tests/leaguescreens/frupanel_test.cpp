// The franchise boards' logo panels: the items the screens open are the
// ones the sample data makes, and the logo places follow what is set.
#include "leaguescreens/frupanel.h"

#include <gtest/gtest.h>

#include "tools/mkdata/formats/fruiitems.h"

namespace {

TEST(FruiPanel, TheScreensOpenTheItemsTheSampleDataMakes) {
  EXPECT_EQ(FRUI_DRAFTPANEL_ITEM, MKFRUI_DRAFTPANEL);
  EXPECT_EQ(FRUI_TRADEPANEL_ITEM, MKFRUI_TRADEPANEL);
  EXPECT_EQ(FRUI_PROPOSEDPANEL_ITEM, MKFRUI_PROPOSEDPANEL);
}

TEST(FruiPanel, LogoPlacesFollowTheTeamsAndClearOnClosing) {
  FRUI_openpanel(FRUI_PROPOSEDPANEL_ITEM);  // no screen runs: nothing is drawn
  FRUI_setpanellogo(0, 7);
  FRUI_setpanellogo(1, 110);  // a fantasy team has a logo too
  EXPECT_EQ(FRUI_panellogoteam(0), 7);
  EXPECT_EQ(FRUI_panellogoteam(1), 110);
  FRUI_setpanellogo(0, -3);
  EXPECT_EQ(FRUI_panellogoteam(0), 255);
  FRUI_setpanellogo(2, 4);  // no third place
  EXPECT_EQ(FRUI_panellogoteam(2), 255);
  FRUI_closepanel();
  EXPECT_EQ(FRUI_panellogoteam(1), 255);
}

}  // namespace
