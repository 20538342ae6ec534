// What the two windows of the play-call screen show: the panels of the set
// in force, the formation names, the lineup diagram of the highlighted
// formation with a label (position and jersey number) per player, the nine
// play names of the previous, current and next page, and the three
// play-art thumbnails of the current page. Every drawing step runs on its
// window's request bit only.
//
// Choices of this module:
// - The lineup places a side's eleven markers from the formation's
//   diagram art (per slot x pixels and y / 2), the same coordinates the
//   thumbnails are drawn from: across = x, depth = 2 * (y / 2).
// - A player's position code keeps its low 6 bits; only codes 0-24 have an
//   abbreviation, every other code shows "-".
// - Without the scratch bitmaps (the heap had no room at match start) the
//   labels and thumbnails are skipped, with one diagnostic per match;
//   markers, names and play calling work on.
// - A visible-play entry that is missing (an empty list) draws no
//   thumbnail and names no play; an entry naming a play or formation the
//   book lacks draws from empty art, which draws nothing.
#pragma once

#include <cstdint>

#include "match/pcallbar.h"

// Layout item of each panel (PANEL_* order), set by PCALL_createpanels.
extern std::uint16_t pcallpanelitem[PCALL_PANELS];
// The created-play record's byte that chooses practice set A or B (set
// by the play editor before a practice play call).
extern std::uint8_t pcallpracticeset;

// The item numbers of the eight panels for a practice kind (0 a match or
// ordinary practice), the created-play byte and the program (software
// rasterizer or not).
void PCALL_panelitems(int kind, int setbyte, bool software, std::uint16_t out[PCALL_PANELS]);

void PCALL_buildobjects();
void PCALL_createpanels();
void PCALL_refreshtexts();
void PCALL_lineup();
void PCALL_lineuplabels(int side);
int PCALL_findposition(int code, int team);
void PCALL_thumbrequests();
void PCALL_thumbnails(int side);

// The abbreviation of a position code (its low 6 bits; "-" past 24).
const char* PCALL_positionname(int code);
// Where the lineup puts slot k of a side's formation (both -1 without art).
void PCALL_lineupspot(int side, int k, int* x, int* y);
// The player (roster slot) label k of a side shows.
int PCALL_labelplayer(int side, int k);
