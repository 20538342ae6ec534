// The grid control (control type 1): a scrolling table of text cells shown
// through a window of visible rows and columns, with a cursor cell,
// optional fixed leading columns, column headings, scroll arrows and scroll
// bars. The owner fills cells through per-column callbacks, so the grid
// holds only the text of the visible window. Every menu draws itself
// through an inner grid.
//
// Cells are the entries of the text object's local text table: cell c is
// table word c (entry c of the prm), so a column whose first cell is f
// shows window row j in cell f + j.
#pragma once

#include <cstdint>

#include "render/2d/prm.h"
#include "ui/control.h"
#include "ui/pointer.h"

struct DisplayObject;
struct Slider;

// Grid flags.
inline constexpr std::uint8_t GRIDF_ALTERNATE = 0x01;   // every cell in the alternate colour
inline constexpr std::uint8_t GRIDF_COLUMNLIGHT = 0x02; // highlight the cursor column
inline constexpr std::uint8_t GRIDF_ROWLIGHT = 0x04;    // highlight the cursor row
inline constexpr std::uint8_t GRIDF_MARGIN = 0x08;      // keep a one-row margin when scrolling
inline constexpr std::uint8_t GRIDF_ALWAYSSCROLL = 0x10; // scroll at every move; the cursor stays
inline constexpr std::uint8_t GRIDF_COLUMNSCROLL = 0x20; // left/right always scroll columns
inline constexpr std::uint8_t GRIDF_ONECALLBACK = 0x40; // one cell callback for all columns
inline constexpr std::uint8_t GRIDF_SOUND = 0x80;       // moves play the move sound
// Grid flags2.
inline constexpr std::uint8_t GRIDF2_FOCUSCODES = 0x01; // reacts to codes 11 and 12
inline constexpr std::uint8_t GRIDF2_LIGHTSHOWN = 0x02; // highlight only while the cursor object is shown
inline constexpr std::uint8_t GRIDF2_BARSKEEP = 0x04;   // scroll bars and arrows usable without the focus

inline constexpr std::uint8_t GRID_NOHEADINGS = 0xFF;
// A colour callback's result with this bit leaves the cell as it is.
inline constexpr std::uint32_t GRID_KEEPCOLOUR = 0x10000000u;

using GridRowRoutine = void (*)(DisplayObject* cursor, int cursorrow, std::uintptr_t argument);
// cell: the cell's text buffer (the column's width in bytes, terminating
// zero included; GRID_cellwidth), or for a value column (width 0) the
// address of its 32-bit value.
using GridCellRoutine = void (*)(int row, void* cell, std::uintptr_t argument, int offset);
using GridAllCellRoutine = void (*)(int row, int column, void* cell, std::uintptr_t argument);
using GridColourRoutine = std::uint32_t (*)(std::uintptr_t argument, int row, int column);

struct GridState {
  char* cellbuffer;
  GridRowRoutine rowcallback;
  std::uint16_t totalrows;
  std::uint16_t toprow;
  std::uint8_t visiblerows;
  std::uint8_t cursorrow;  // within the window
  const char* const* headings;  // by absolute column, or null
  GridRowRoutine columncallback;
  std::uint16_t totalcolumns;
  std::uint16_t firstscrolled;  // added to every visible column at or after the fixed ones
  std::uint8_t visiblecolumns;
  std::uint8_t cursorcolumn;    // within the window
  std::uint8_t fixedcolumns;
  const GridCellRoutine* cellcallbacks;  // by absolute column
  GridAllCellRoutine allcells;           // with GRIDF_ONECALLBACK
  const std::uint8_t* widths;      // per visible column; 0 = a value column
  const std::uint8_t* firstcells;  // per visible column
  std::uint8_t headingcell;        // GRID_NOHEADINGS = none
  DisplayObject* objects[4];       // the text object and the frame objects
  // Frame pieces that are sub-prims of the text object rather than objects
  // of their own: reference + 1 each, 0 = none. Marked changed with the
  // objects after every refill (GRID_markframe).
  std::uint8_t framesubprims[4];
  std::uint8_t flags;
  std::uint8_t flags2;
  std::uint8_t normal;
  std::uint8_t alternate;
  std::uint8_t highlight;
  GridColourRoutine colourcallback;
  PrmText* celltexts;              // shared with the text object
  std::int32_t* cellvalues;        // by cell index, for value columns
  std::uint16_t valuecount;        // entries of cellvalues
  DisplayObject* textobject;
  DisplayObject* cursorobject;
  std::uintptr_t argument;
  Control* control;
  Control* owner;                  // the menu whose inner grid this is, or null
  Slider* scrollbars[4];
  std::uint8_t* slotmap;           // which buffer slot each window row of a column holds
  std::uint32_t cellbytes;
};

void GRID_init(GridState* state, int visiblerows, int visiblecolumns, int totalrows);

// Class routines.
void GRID_create(Control* control, void* state);
void GRID_destroy(Control* control);
EventCode GRID_handler(Control* control, EventCode code);

void GRID_setcursor(GridState* state, int row, int column);
void GRID_getcursor(const GridState* state, int* viewrow, int* row, int* column);
void GRID_refresh(GridState* state);
void GRID_reload(GridState* state);
void GRID_setsize(GridState* state, int rows, int columns);
void GRID_redrawrow(GridState* state);
void GRID_redrawrowat(GridState* state, int row);
void GRID_colourrow(GridState* state, int row, std::uint8_t colour);
void GRID_setcolour(Control* control, std::uint8_t colour);
void GRID_paintcursorrow(GridState* state);
void GRID_linkscroll(Control* a, Control* b);
// The absolute column being drawn, and the width of its cells.
int GRID_drawcolumn();
int GRID_cellwidth();
// Marks the frame sub-prims changed: their records lose the built bit, so
// that whatever they show is made anew when the frame is next drawn.
void GRID_markframe(GridState* state);
// Whether the grid's cursor object counts as shown.
bool GRID_cursorshown(const GridState* state);

// A draggable grid cell: the pointer's grabbed-object record, then what the
// grid's drag routines keep. GRID_initdrag fills in the three routines.
struct GridDrag {
  GrabObject object;     // first: the record's address is the object's
  GridState* grid;       // the grid whose cells are measured and copied
  std::int32_t row;      // absolute row of the last GRID_pointerrow, -1 none
  std::int32_t grabrow;  // absolute row of the cell being dragged
  std::int32_t column;   // its absolute column (the cursor column)
  PrmText* copytext;     // the floating copy's text table and text
};

void GRID_initdrag(GridDrag* record, GridState* state);
// Installs on the grid's text object (its cell area) a routine that runs
// when a dragged object is dropped on a cell, the grabbed-object record
// and routine flags (PTRF_GRAB to drag the grid's cells with the record,
// PTRF_DROPTARGET to take drops of it); the grid's own press routines stay.
void GRID_settextcallback(Control* control, void* record, HotSpotRoutine routine, std::uint32_t flags);
// The grid's drag routines for a GridDrag record.
std::int32_t GRID_grabcell(std::int32_t subobject, std::int32_t element, void* record);
std::int32_t GRID_dragcell(std::int32_t subobject, std::int32_t element, void* record, PointerState* state);
std::int32_t GRID_dropcell(std::int32_t subobject, std::int32_t element, void* record);
// The absolute row under the pointer at (x, y) (screen position) inside
// the cell box of the record's grid (the text object's element whose
// columns hold x, else its first), clamped to the window and the row
// count; stored in the record. -1 without a box.
int GRID_pointerrow(int x, int y, GridDrag* record);
