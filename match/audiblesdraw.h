// The audibles screen (SETaudibles) on the display: the panel (layout item
// 520 of the match's screen package) with its texts, the selection box
// (528) and the two slot boxes (536), the six thumbnails as pictures of the
// picture bank's thumbnail (entry 8), the eleven formation markers, the two
// sliders, and the pointer's hot spots. The screen's record (audscreen, audthumbs, the team's table)
// is the whole truth: this module reads it after every change and makes
// the display follow.
//
// Choices of this module:
// - The panel's local texts: 0 the formation caption, 1-3 the slots' key
//   labels, 4-6 the names of the audible slots, 7-9 the page plays' names,
//   10 the title, 11 the flip switch. A slot's name takes the colour row
//   of its kind mark (AUDS_slotkind).
// - Its sub-prims: 4-6 the audible slots (drop targets; a press moves the
//   slot cursor), 7-9 the page plays (a press picks the play up, a release
//   over a slot assigns it as select does in the slot mode), 10 the flip,
//   40 and 41 the list slider's track and knob, 42 and 43 the page
//   slider's.
// - The audible slots' thumbnails stand at (182 + 138 k, 177), the page
//   plays' at (182 + 138 k, 329), each 128 x 78 of the 128 x 80 bitmap.
//   The slot box frames the slot cursor's audible in the slot mode; the
//   page box frames the page cursor's play in the page and slot modes;
//   the selection box (404 x 143 at (182, 200)) is up while a group or a
//   set is being chosen.
// - The set-up team's two logos (the pictures of its two logo words,
//   league/matchteam.h's ROSTER_teamlogoentry) stand side by side at
//   (48, 72) and (112, 72), over the left column; they are this screen's
//   own pictures, made on entering and freed on leaving. Without the team
//   pictures ("igt.dat") the screen shows none.
// - Without a layer (no screen manager and none given) nothing is drawn.
#pragma once

#include <cstdint>

struct DisplayLayer;
struct DisplayObject;

inline constexpr std::uint16_t AUDS_PANELITEM = 520, AUDS_SELECTIONITEM = 528, AUDS_SLOTBOXITEM = 536;

// The layer to draw into from now on; null: the screen manager's widget
// layer when the screen is up.
void AUDS_drawon(DisplayLayer* layer);
// Makes the display follow the screen's record (closes it when the screen
// is not open).
void AUDS_drawsync();
// Frees every object made here.
void AUDS_drawclose();

// The objects (for tests): 0 the panel, 1 the selection box, 2 the slot
// box, 3 the page box, 4-9 the thumbnails (audthumbs' order), 10-20 the
// formation markers (bank pictures 70 offense, 69 defense), 21 and 22 the
// team's two logos; null when not made.
DisplayObject* AUDS_drawobject(int which);
