// The play-call screen's layout items of the match's screen package
// (holding.dat entry 60) and its pictures of the match's picture bank
// (ig.dat), for the sample-data builder. Like the other writers they use
// no game code.
//
// Items (ids of the in-game package), with the text entries (global texts)
// and object slots (picture-table placements) each shows:
//   352 header: stadium and team pictures 36, 37, 47, 48
//   392 situation bar: texts 1, 2, 11-16; pictures 34, 35, 38-45
//   408 / 424 defense formation: text 58, 5-7; markers 88-98, labels 112-122
//   400 / 416 offense formation: text 59; markers 63-73, labels 101-111
//   360 / 376 defense plays: texts 58, 5-7, 49-57, 83-85; thumbnails 60-62
//   368 / 384 offense plays: texts 59, 74-82, 86-88; thumbnails 84-86, flip 46
//   432 offense waiting: text 8 (the defense countdown digit)
//   440 defense waiting
//   472 / 488 practice headers of sets A and B
//   496 / 504 practice set A's defense panel (formation and plays)
//   480 / 512 practice set B's offense panel (formation and plays)
//   520 the audibles screen, 528 its selection box, 536 its slot box
//   576 / 584 the create-play caption and panel
// The second number of a pair is the software program's item. Markers
// and labels are placed at the layout's origin: the screen draws each at
// its own lineup spot.
//
// Pictures (ig.dat): 64 and 65 the flip indicator (16 x 16, 4 bits), 67
// the field-direction arrow (32 x 16, 8 bits), 69 the defense's lineup
// marker and the label picture and 70 the offense's marker (32 x 32, 4
// bits: a label frame is the 512-byte label bitmap). Picture 8, the
// 128 x 80 thumbnail, is the play art's (tools/mkdata/playart.cpp).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

// {id, item} of every play-call item, in id order.
std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_playcallitems();
const std::vector<ScreenItemInfo>& MKSCR_playcallitemnames();
// The hot spots' sub-prims of the second package, in index order from
// MKSCR_PLAYCALLSUBPRIMS: the boxes of items 1-18 (nothing drawn; marker
// key = the item number), the arrows up, down, left and right (marker 0)
// the create-play panel's plate, the two slider tracks (list: upright;
// page: across), the slider knob, and two undrawn spots with marker key 0
// (128 x 78 and 48 x 20) for the audibles screen's slots, page plays and
// flip button. The panels place them with the
// item's number (arrows: their kind) as the sub-prim reference:
//   formation panels: 12 the name, 0 and 1 the arrows, 18 back, the list
//     slider's track 40 and knob 41 (at the track's last end)
//   play panels: 1-9 the names (column k, row r: 3k + r + 1), 15-17 the
//     thumbnails, 14 back, arrows 24 and 25 (defense) or 28 and 29, the
//     page slider's track 42 and knob 43
//   situation bar: 10 and 13 the time-out marks; header: 11 flip
//   create-play panel 584: items 1-8 (arrows, mode tabs, player steps)
//   audibles screen 520: 4-6 the audible slots, 7-9 the page plays, 10
//     flip, list slider 40 and 41, page slider 42 and 43
std::vector<std::vector<std::uint8_t>> MKSCR_playcallsubprims();
const std::vector<ScreenItemInfo>& MKSCR_playcallsubprimnames();
// {ig.dat entry, picture record}.
std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> MKSCR_playcallpictures();
