// Stand-in: the screen framework and the UI toolkit.
#pragma once

struct ScreenDesc {
  int standin;
};

// The descriptor of the running screen, null when no screen manager runs.
ScreenDesc* SCR_current();

void MENU_setstyle(int bits);
