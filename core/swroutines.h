// The software program's routines as the game shell and the views see
// them: they live above this layer, and the software build fills this
// table at start-up (SWV_install). Until it does, the shell opens the
// common views and a frame draws without the locked draw surface.
#pragma once

#include <cstdint>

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
  // The display depth of the match (8, with its palette) and of the front
  // end (16): the match start and end set it.
  int (*matchdepth)(int depth);
  // Shows one movie picture of width x height (the movie decoder's form)
  // through the video window and presents the frame.
  void (*movieframe)(const std::uint8_t* picture, int width, int height);
  // The display mode: a switch (1 done, 0 failed), whether the display
  // offers a mode, and the switch's second half carried out on the window
  // thread (SWV_setmode, SWV_hasdisplaymode, SWV_modeonwindow). Until the
  // software build installs them, no mode is offered and a switch fails.
  int (*setmode)(int width, int height, int depth);
  int (*hasdisplaymode)(int width, int height, int depth);
  void (*modeonwindow)();
};

extern SwRoutines swroutines;
