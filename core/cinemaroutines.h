// The cinema clips as the game shell sees them. The clips are played by
// the sound subsystem, which sits above this layer: it fills this table
// at start-up (CINEMA_install), and the shell calls through it. Until a
// program installs the routines, every call does nothing, so a program
// without movies (the test programs) starts straight into its own loop.
#pragma once

struct CinemaRoutines {
  void (*startup)();
  void (*playclips)(int a, int b, int c, int d);  // clip indices, -1 none
  void (*onfocus)(int active);                    // the application focus hook
};

extern CinemaRoutines cinemaroutines;
