// Stand-in: what the match's start (GAME_start) and end (GAME_end) call of
// parts not built yet: the stadium's field props and bench (also hidden,
// shown and faded by the replays), the draw colours of the match
// package.
// Each stand-in notes its call with SHELL_step so that the start-up and
// shutdown order shows in tests and in --log; none draws random numbers.
#pragma once

#include <cstdint>


struct DisplayLayer;
struct DisplayObject;

// The stadium scene's field props and bench.
void SIDE_createfieldprops(std::uint16_t pack);
void SIDE_createbench(DisplayLayer* layer);
void SIDE_hide();
void SIDE_show();
// The field-side props' fade, once a frame (twice in the replays' loops
// and the network client's view); counted, not noted, as it runs every
// frame. Tests read the count.
void SIDE_propfade();
unsigned SIDE_propfades();

// The draw colours of the match package from the four loaded fonts.
void prmSetDrawColour();
