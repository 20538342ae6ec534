// The video library screen "TOLVAR101" (rules in frontend/videolib.h).
//
// Drawn from the front-end package: the video grid (item 6200: ten rows of
// titles, cells local texts 1-10, row markers 21-30), the category menu
// (6208) and the second menu of categories 2 and 3 (6216), one row each,
// with cursor bars of their own (6224, 6232, 6240). The video plays in a
// movie-in-texture object over the screen's 320 x 240 window. The grid
// frame also places the screen's pictures from the node table: the
// caption over the window (slot 33) and the transport images (35-41) on
// its sub-prims 2-7, the buttons' hot spots; a button's image is drawn
// behind the frame's shade (depth 15) and in front of it (depth 2) while
// the pointer is on it.
//
// Settled here:
// - A video the user stops with BACK and forgets with a second BACK, or
//   one that ends by itself, gives the keys back to the grid at once: the
//   player stand-in calls no end routine for a stop, and a video control
//   left with the focus after its video is gone would swallow every key.
// - The screen keeps the menus' key configuration while a video plays:
//   LEFT and RIGHT search, SELECT plays, TAB pauses, BACK stops, and the
//   auto-repeating pair's first button (code 4) switches the whole screen.
// - The on-screen buttons answer the pointer only while a video is in
//   play (the video control has the focus and a video is remembered).
#pragma once

#include "ui/screen.h"

extern ScreenDesc VIDEOlibrary;

// The main menu's item: stops the music and asks for the video disc; with
// the disc the library opens, else the data disc is asked for until it is
// back and the music starts again.
EventCode VLIB_open();

// The screen's state, for tests: the category, the second menu's choice,
// the videos listed, whether a video is in play and its window mode,
// whether the screen's picture object shows, the play button's image (true:
// play) and the button the pointer lights (-1: none).
struct VideoScreenState {
  int category, choice, videos;
  bool playing;
  int window;
  bool picture, playimage;
  int lit;
};
VideoScreenState VLIB_state();
