// Stand-in: the screen framework.
#pragma once

struct ScreenDesc {
  int standin;
};

// The descriptor of the running screen, null when no screen manager runs.
ScreenDesc* SCR_current();
