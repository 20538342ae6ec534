// The player statistics screen "PLAYERstats" and the team statistics
// screen "TEAMstats": a menu of rows (teams or grouping, category, sort
// column; TAB moves between the menu and the list), the sorted list with
// the columns that fit scrolled by LEFT and RIGHT, and the panel of the
// row under the cursor (a player's portrait and particulars; a team's
// conference and division). START and BACK return. The rules are
// statscr.h; the screens draw their rows as text lines.
#pragma once

#include "ui/screen.h"

extern ScreenDesc PLAYERstats;
extern ScreenDesc TEAMstats;
ScreenDesc* STATSCR_playerscreen();
ScreenDesc* STATSCR_teamscreen();

// The screens' state, for tests.
struct StatScrShown {
  bool menufocus = true;
  int menurow = 0;
  int teamoption = 0;  // PLAYERstats: the team row's option; TEAMstats: the grouping
  int category = 0;    // index into the category option (PLAYERstats)
  int sortcolumn = 0;
  int row = 0;
  int firstcolumn = 0;
  int count = 0;       // rows of the list
  bool teamlist = false;
  bool groupinghidden = false;
};
StatScrShown STATSCR_playershown();
StatScrShown STATSCR_teamshown();
// The text of a list cell as the screen shows it (column 0 the name).
void STATSCR_playercell(int row, int column, char* text, int size);
