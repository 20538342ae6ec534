// The in-game menus as the match sees them. The menus (the pause episode,
// halftime, the post-game menu) sit above the match: they fill this table
// at start-up (IGM_install) and the match's frames and play calling call
// through it. Until a program installs the routines every call does
// nothing and no menu is ever active, so the test programs that run a
// match alone go straight on.
#pragma once

struct IgmRoutines {
  void (*checkpause)();                      // once per match frame
  void (*runpausemenu)(int kind, int player);  // one in-game menu episode of a kind (1-4)
  void (*runhalftime)();                     // the halftime episode, once per match
  int (*isactive)();                         // 1 while an episode runs
  void (*matchstart)();                      // forgets the halftime of the previous match
};

extern IgmRoutines igmroutines;
