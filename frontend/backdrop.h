// The front end's backdrop: the 640 x 480 picture behind every menu screen,
// eight tiles of 160 x 240 from the front end's picture bank with the logo
// (picture 3) over them, and three alternative animations (pictures
// 167-169) that now and then play once in place of the menu grid animation
// (FE_gridanim). The front end installs the two screen hooks; screens that
// play video or want quiet pause the alternatives.
//
// Settled choices:
// - The screen descriptors carry no backdrop number of their own, so every
//   screen names GFX_ANYBACKDROP: the first screen after GFX_gridclear
//   picks one of the nine tile sets (pictures 4 + 8 x set) and the
//   following screens keep it until the screen run ends.
// - Pictures of a layer draw oldest first in the builds that do not sort
//   pictures by depth, so the tiles and the logo are put at the old end of
//   the layer: the grid animation made before them stays in front.
// - The alternatives' process is one process that changes its routine and
//   period as it goes (420: wait for a chance, 2: wait for the grid
//   animation's last frame, 1: play the alternative); a missing object
//   ends it.
#pragma once

#include <cstdint>

struct DisplayLayer;
struct DisplayObject;
struct ScreenDesc;
struct ScreenManager;

inline constexpr int GFX_ANYBACKDROP = -1;
inline constexpr int GFX_GRIDTILES = 8;
inline constexpr int GFX_GRIDSETS = 9;
inline constexpr std::uint32_t GFX_GRIDFIRSTTILE = 4;  // set s uses pictures 4 + 8 s .. 11 + 8 s
inline constexpr std::uint32_t GFX_GRIDLOGO = 3;
inline constexpr std::uint32_t GFX_GRIDALTERNATIVE = 167;  // 167, 168, 169
inline constexpr int GFX_GRIDALTERNATIVES = 3;
inline constexpr std::uint16_t GFX_GRIDCHECKPERIOD = 420;
inline constexpr std::uint16_t GFX_GRIDPRIORITY = 10;
inline constexpr std::int32_t GFX_GRIDRATE = 240;

// Front-end start: forgets every backdrop object (their layers went with
// the last stay), set 0, running.
void GFX_gridclear();
// The tile set in use (0-8); the match loading screen matches its pictures
// to it.
int GFX_gridstate();
void GFX_gridpause();
void GFX_gridresume();

// The screen hooks: the enter hook builds what is missing in the front
// end's screen layer; the switch hook keeps the backdrop for a next screen
// with the same backdrop number, else retires the tiles and the logo, and
// the animations too when the run ends.
void GFX_gridenterarea(ScreenManager* manager, ScreenDesc* descriptor);
void GFX_gridswitch(ScreenManager* manager, ScreenDesc* from, ScreenDesc* to);

// What the hooks do, on a given layer and backdrop numbers.
void GFX_gridenter(DisplayLayer* layer, int backdrop);
void GFX_gridleave(DisplayLayer* layer, int backdrop, bool another, int nextbackdrop);

// For tests: the objects held (null when none).
DisplayObject* GFX_gridtile(int n);
DisplayObject* GFX_gridlogo();
DisplayObject* GFX_gridalternative(int n);
