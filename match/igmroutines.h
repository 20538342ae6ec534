// The in-game menus as the match sees them. The menus (the pause episode,
// halftime, the post-game menu) sit above the match: they fill this table
// at start-up (IGM_install) and the match's frames and play calling call
// through it. Until a program installs the routines every call does
// nothing and no menu is ever active, so the test programs that run a
// match alone go straight on.
#pragma once

#include <cstdint>

struct IgmRoutines {
  void (*checkpause)();                      // once per match frame
  void (*runpausemenu)(int kind, int player);  // one in-game menu episode of a kind (1-4)
  void (*runhalftime)();                     // the halftime episode, once per match
  int (*isactive)();                         // 1 while an episode runs
  void (*matchstart)();                      // forgets the halftime of the previous match
};

extern IgmRoutines igmroutines;

// 1 while screens of the in-game menus run from the front end (the profile
// screens' SET AUDIBLES and SUBSTITUTIONS): there is no match, so the
// audibles screen offers every page and sends nothing to a peer. The
// front end sets it as it opens them; an in-game menu episode and the
// start of a match clear it.
extern std::uint8_t igmfrontend;
