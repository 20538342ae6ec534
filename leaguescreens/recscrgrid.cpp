/*
 * Shared plumbing for the list screens: builds a grid widget from a compact layout, fills its
 * cells, places objects on the frame's markers and handles common events. The screen manager's
 * widget layer must exist before RECSCR_buildgrid, which otherwise leaves the widget as it was.
 */
#include "leaguescreens/recscrgrid.h"

#include <cstdio>

#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/screen.h"

void RECSCR_putcell(void* cell, const std::string& text) {
  const int width = GRID_cellwidth();
  // Cuts the text to fit with its terminator: a width of 12 keeps 11 characters.
  if (cell && width > 0) std::snprintf(static_cast<char*>(cell), static_cast<std::size_t>(width), "%s", text.c_str());
}

void RECSCR_ontomarker(DisplayObject* frame, DisplayObject* object, int ref) {
  PrmInstance* p = frame ? prmInstance(frame) : nullptr;
  if (!p || !object) return;
  // Getting the frame's own record back means no marker was found, and the object stays where it
  // is.
  if (PrmRecord* r = prmSubPrimFind(p, ref); r && r != &p->rec) {
    object->x = static_cast<std::int16_t>(frame->x + r->x);
    object->y = static_cast<std::int16_t>(frame->y + r->y);
  }
}

// Row 0 also stands for no grid, so callers that care must check first.
int RECSCR_gridrow(GridWidget* grid) {
  GridState* g = grid ? WID_gridstate(grid) : nullptr;
  if (!g) return 0;
  int view = 0, row = 0, column = 0;
  GRID_getcursor(g, &view, &row, &column);
  return row;
}

void RECSCR_buildgrid(const RecscrGridLayout& layout, GridWidget* grid, bool focus) {
  if (!grid || !SCR_manager() || !SCR_manager()->widgetlayer) return;
  GridWidgetSpec g{};
  g.text = layout.texts;
  g.frameid = layout.item;
  g.cursorid = layout.cursor;
  g.visiblerows = static_cast<std::uint8_t>(layout.visiblerows);
  // An empty list still gets one row.
  g.totalrows = static_cast<std::uint16_t>(layout.totalrows < 1 ? 1 : layout.totalrows);
  g.visiblecolumns = static_cast<std::uint8_t>(layout.columns);
  g.widths = layout.widths;
  g.firstcells = layout.firstcells;
  g.cellcallbacks = layout.cells;
  g.rowcallback = layout.rowcallback;
  g.highlight = layout.highlight;
  g.flags = layout.flags;
  g.headingcell = GRID_NOHEADINGS;
  g.framelayout = 0xFF;
  WID_buildgrid(&g, grid);
  if (focus && grid->grid) CTL_setfocus(grid->grid);
}

EventCode RECSCR_stepscreenevent(GridWidget* grid, EventCode code, void (*step)(int direction)) {
  switch (code) {
    case EV_LEFT:
    case EV_RIGHT:
      // Without a step routine, left and right are ignored silently.
      if (!step) break;
      GFX_movesound();
      step(code == EV_LEFT ? -1 : 1);
      break;
    case EV_SELECT:
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN: WID_gridevent(grid, code); break;
    default: break;
  }
  return EV_NONE;
}
