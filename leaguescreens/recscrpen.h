// The penalty levels screen (PENALTYlevels): its work area and handlers.
// Its descriptor and opener are declared in leaguescreens/recscr.h.
//
// Settled choices:
// - Opened from the front end, the settings' 19 level bytes are loaded
//   into the penalty table on entry (each kept within 0-8) and the table
//   is written back into them on exit, accepted or not; opened from a
//   match the settings are not touched and only ACCEPT changes the table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "leaguescreens/recscr.h"
#include "render/2d/prm.h"

struct DisplayObject;

struct PenaltyScreen {
  int from = RECSCR_FROMFRONTEND;
  int row = 0;
  std::array<std::uint8_t, RECSCR_PENALTYROWS> levels{};
  std::array<std::string, RECSCR_PENALTYROWS> labels;
  std::array<PrmText, RECSCR_PENALTYROWS + 1> texts{};
  DisplayObject* panel = nullptr;
  DisplayObject* column = nullptr;
  DisplayObject* cursor = nullptr;
  std::array<DisplayObject*, RECSCR_PENALTYROWS> sliders{};
  // Team picture 16 in node entry 22, in place of the front end's common
  // sprite there until the screen is left.
  RecscrLent picture;
};

void RECSCR_penaltyenter();
EventCode RECSCR_penaltyprocess(EventCode code);
void RECSCR_penaltyexit();
// The pointer's hot spots: sub-primitives 41-52 the left arrows of rows
// 0-11, 61-72 the right arrows; a row label (row 0-11). Both answer 1.
int RECSCR_penaltyarrow(int subprimitive);
int RECSCR_penaltyrow(int row);
// The screen's state (tests).
const PenaltyScreen& RECSCR_penaltyscreen();
