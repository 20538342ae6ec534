// Stand-in: the front end's sub-mode word. The front end's main task, loading screen and helpers
// are real (frontend/femain.h, frontend/loadscreen.h, frontend/fehelpers.h)
// and are included here for the callers of the old stand-in.
#pragma once

#include <cstdint>


struct DisplayObject;

// The front end's sub-mode word, set with the next-mode selector.
extern std::uint16_t FE_submode;
