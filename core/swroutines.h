// The software program's routines as the game shell sees them: they live
// above this layer, and the software build fills this table at start-up
// (SWV_install). Until it does, the shell opens the common views.
#pragma once

struct ViewConfig;

struct SwRoutines {
  void (*openview)(const ViewConfig* config);
};

extern SwRoutines swroutines;
