// The software program's routines as the game shell and the views see
// them: they live above this layer, and the software build fills this
// table at start-up (SWV_install). Until it does, the shell opens the
// common views and a frame draws without the locked draw surface.
#pragma once

struct ViewConfig;

struct SwRoutines {
  void (*openview)(const ViewConfig* config);
  void (*beginframe)();  // clears and locks the draw surface (SWV_beginframe)
  void (*endframe)();    // draws the overlay and unlocks it (SWV_endframe)
  // Starts the texture pages: kind 1 for 16-bit pages (the front end),
  // anything else 8-bit ones. 1 ok, 0 failed.
  int (*starttextures)(int kind);
  // Gives the texture pages up (display shutdown).
  void (*closetextures)();
};

extern SwRoutines swroutines;
