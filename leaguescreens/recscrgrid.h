// What the records and report screens' grids share: a grid of text cells
// built over a package item whose row markers are sub-objects 21 + row,
// with the options menus' cursor bar on the cursor row.
#pragma once

#include <cstdint>
#include <string>

#include "ui/grid.h"
#include "ui/widget.h"

inline constexpr std::uint16_t RECSCR_CURSORBAR = 936;
inline constexpr int RECSCR_ROWMARK = 21;

// Writes a cell's text within the drawn column's width.
void RECSCR_putcell(void* cell, const std::string& text);
// Puts an object on the sub-object `ref` of a frame object.
void RECSCR_ontomarker(DisplayObject* frame, DisplayObject* object, int ref);
// The grid's cursor row (absolute); 0 without a grid.
int RECSCR_gridrow(GridWidget* grid);

struct RecscrGridLayout {
  PrmText* texts;
  std::uint16_t item;
  std::uint16_t cursor;  // 0: none
  int visiblerows;
  int totalrows;
  int columns;
  const std::uint8_t* widths;
  const std::uint8_t* firstcells;
  const GridCellRoutine* cells;
  GridRowRoutine rowcallback;
  std::uint8_t flags;
  std::uint8_t highlight;  // the cursor row's colour (0: the normal one)
};
// Builds the grid (nothing without a screen run) and gives it the focus
// unless `focus` is false.
void RECSCR_buildgrid(const RecscrGridLayout& layout, GridWidget* grid, bool focus);

// The events of a list screen whose LEFT and RIGHT step what it shows:
// LEFT and RIGHT play the move sound and call `step` with -1 or +1 (with
// no step they do nothing), SELECT and START play the select sound and
// return, the screen's showing and leaving go to the grid. 28.
EventCode RECSCR_stepscreenevent(GridWidget* grid, EventCode code, void (*step)(int direction));
