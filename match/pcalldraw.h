// The play-call screen on the display: the eight panels as screen objects
// (prms) of the in-game screen package, the shared text table, and the
// object table's pictures (the field-direction arrow, the flip indicator,
// lineup markers and labels, thumbnails) as picture objects that the
// panels' layout items place by slot number.
//
// The screen's state (match/playcall.h, match/pcallscreen.h,
// match/pcallbar.h, match/pcalllists.h) is the whole truth: this module only
// reads it, once per frame after PCALL_frame, and makes the display follow.
// It draws no random number and changes no state, so a headless run and a
// run in a window walk through the same play calls frame by frame.
//
// Choices of this module:
// - A layout item's text byte k shows text entry k and its picture byte k
//   object slot k (table words k + 1).
// - A panel's screen object is placed by how far the panel has slid from
//   its resting position; the pictures it places move with it (their own
//   position is added to the item's, so lineup markers and labels sit at
//   their lineup spot).
// - The panels' objects live while the screen is up; the pictures from
//   the match's picture bank live from PCALL_drawopen to PCALL_drawclose and
//   are made again only when a slot changes what it holds.
// - Labels take the screen's 16 label colours, thumbnails the holding
//   archive's palettes (entry 73: the defense's at byte 64, the offense's at
//   byte 32); a palette table too short for them leaves the picture's own
//   colours.
// - The pointer's hot spots are the panels' sub-prims numbered by the item
//   they stand for (arrows by their kind): while the screen is up they
//   carry the click routines of match/pcallpointer.h for the side the
//   pointer serves (both sides in practice), with that side in their
//   record; an item's number is its marker key. They are taken back before
//   their panel goes and whenever the served side changes.
// - The four sliders are the panels' tracks and knobs (list slider: track
//   40, knob 41 on the formation panels; page slider: 42 and 43 on the play
//   panels). Their knobs follow the screen's slider values and ranges each
//   frame; a drag or a press on the track sets the value as the screen's
//   slider routine does (PCALL_setslider). A disabled slider takes no
//   pointer.
// - The create-play panel and the play caption are drawn along
//   (match/createpaneldraw.h).
#pragma once

#include <cstdint>

struct DisplayLayer;

// Starts the drawing into `layer` (a layer a view draws) with the holding
// archive `holdingpack` (PACK_NONE for none): reads the play-call font
// (entry 69) and the thumbnail palettes (entry 73). The match's picture
// bank must be the current one.
void PCALL_drawopen(DisplayLayer* layer, std::uint16_t holdingpack);
// Makes the display follow the screen's state; once per frame.
void PCALL_drawsync();
// Frees every object made here and puts back the text and picture tables.
void PCALL_drawclose();
// 1 while the panels' objects exist (for tests).
bool PCALL_drawpanelsup();
