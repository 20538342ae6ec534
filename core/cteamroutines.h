// The custom-team list as the game shell sees it. The list belongs to the
// league model, which sits above this layer: it fills this table at
// start-up (CTEAM_install, league/cteam.h), and the shell calls through it
// at program start and end. Until a program installs the routines, every
// call does nothing.
#pragma once

struct CteamRoutines {
  void (*startup)();
  void (*shutdown)();
};

extern CteamRoutines cteamroutines;
