// The create-play panel on the display: the panel (layout item 584) and
// its caption (576) while the assignment panel is open, and the formation
// and play caption (608) while it is shown, as screen objects of the field
// layer. The panel's record (pcallcreate) and the caption's record
// (pcallplaycaptionrecord, match/createpanel.h) are the whole truth: this
// module reads them once a frame and makes the display follow.
//
// Choices of this module:
// - The caption's text list has 20 entries: 0 the position, 1 the jersey,
//   2 the name, 3 the variant number, 5 and 6 the two caption lines; the
//   play caption's two entries are the formation and the play.
// - The panel's items 1-8 are its sub-prims of those references; the ones
//   the record hides (5, 6, 7) are hidden sub-prims, which the pointer
//   passes over. Each of the eight is a hot spot: a press runs the panel's
//   click (PCALL_panelspot) with the item.
// - The objects exist only while their record says so; they are made
//   again when the record is opened again.
#pragma once

struct DisplayLayer;
struct DisplayObject;

// Draws into `layer` (the field layer) from now on.
void PCALL_paneldrawopen(DisplayLayer* layer);
// Makes the display follow the records; once a frame.
void PCALL_paneldrawsync();
// Frees every object made here.
void PCALL_paneldrawclose();

// The objects (for tests): 0 the panel, 1 its caption, 2 the play caption;
// null when not made.
DisplayObject* PCALL_paneldrawobject(int which);
