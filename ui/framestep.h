// The frame step of the menus' loops: the team loading, the pre-game menus
// and the toolkit's modal message boxes wait a frame at a time with it.
#pragma once

// Polls the controllers with menu repeat and runs PRE_frame.
void PRE_runframe();
// Renders one frame of all views and runs the process list once.
void PRE_frame();
