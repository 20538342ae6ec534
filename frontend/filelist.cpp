#include "frontend/filelist.h"

#include <algorithm>
#include <cstdio>

#include "core/save/bramdisk.h"
#include "frontend/femain.h"
#include "frontend/filemgr.h"
#include "frontend/pak.h"
#include "render/objects.h"
#include "ui/menu.h"

namespace {

constexpr std::uint8_t kFlistWidths[FLIST_COLUMNS] = {28, 10, 12};
constexpr std::uint8_t kFlistFirstCells[FLIST_COLUMNS] = {1, 1 + FMGR_LISTROWS, 1 + 2 * FMGR_LISTROWS};

void flistcursor(FileScreenParts* parts, bool on) {
  DisplayObject* c = parts->list.cursor;
  if (!c) return;
  if (!on) {
    OBJ_hide(c);
    return;
  }
  OBJ_show(c);
  if (GridState* g = WID_gridstate(&parts->list)) WID_gridcursorat(&parts->list, c, g->cursorrow);
}

DisplayLayer* flistlayer() {
  ScreenManager* m = SCR_manager();
  return m ? m->widgetlayer : nullptr;
}

}  // namespace

void FLIST_build(FileScreenParts* parts, MenuSpec* desc, int rows, const GridCellRoutine cells[FLIST_COLUMNS]) {
  parts->menutexts[0] = 10;
  for (int i = 1; i <= 10; i++) parts->menutexts[i] = 0;
  parts->listtexts[0] = 3 * FMGR_LISTROWS;
  for (int i = 1; i <= 3 * FMGR_LISTROWS; i++) parts->listtexts[i] = 0;
  GridWidgetSpec g{};
  g.text = parts->listtexts;
  g.frameid = FMGR_LISTITEM;
  g.cursorid = FE_MENUCURSOR;
  g.visiblerows = FMGR_LISTROWS;
  g.totalrows = static_cast<std::uint16_t>(std::max(1, rows));
  g.visiblecolumns = FLIST_COLUMNS;
  g.widths = kFlistWidths;
  g.firstcells = kFlistFirstCells;
  g.cellcallbacks = cells;
  g.rowcallback = WID_gridrowcursor;
  g.highlight = 1;
  g.headingcell = GRID_NOHEADINGS;
  g.framelayout = 0xFF;
  WID_buildgrid(&g, &parts->list);
  FE_buildmenu(&parts->menu, FMGR_MENUITEM, parts->menutexts, desc);
  FLIST_tomenu(parts);
}

void FLIST_free(FileScreenParts* parts) {
  for (DisplayObject*& o : parts->panel) {
    if (o) FE_retire(flistlayer(), o);
    o = nullptr;
  }
  WID_freegrid(&parts->list);
  FE_freemenu(&parts->menu);
}

void FLIST_panel(FileScreenParts* parts, const SaveDevice& device, const std::string& needed) {
  char name[32] = {};
  PAK_devicename(device.number, name);
  parts->paneltexts[0] = name[0] ? name : "SAVE FOLDER";
  parts->paneltexts[1] = "FREE: " + FMGR_freetext(device.state, BRAM_freeblocks() * BRAM_BLOCKKB);
  parts->paneltexts[2] = "NEEDED: " + needed;
  DisplayLayer* layer = flistlayer();
  for (int i = 0; i < 3; i++) {
    if (parts->panel[i]) FE_retire(layer, parts->panel[i]);
    parts->panel[i] = FE_newtext(layer, parts->paneltexts[i].c_str(), FE_font(1), 400, 110 + 28 * i, 4);
  }
}

void FLIST_setrows(FileScreenParts* parts, int rows) {
  if (GridState* g = WID_gridstate(&parts->list)) {
    GRID_setsize(g, std::max(1, rows), FLIST_COLUMNS);
    GRID_refresh(g);
  }
}

void FLIST_refreshlist(FileScreenParts* parts) {
  if (GridState* g = WID_gridstate(&parts->list)) GRID_refresh(g);
}

bool FLIST_listfocus(const FileScreenParts* parts) { return parts->list.grid && CTL_focused() == parts->list.grid; }

void FLIST_tomenu(FileScreenParts* parts) {
  flistcursor(parts, false);
  if (parts->menu.menu) CTL_setfocus(parts->menu.menu);
  if (parts->menu.cursor) OBJ_show(parts->menu.cursor);
}

void FLIST_tolist(FileScreenParts* parts) {
  if (!parts->list.grid) return;
  CTL_setfocus(parts->list.grid);
  if (parts->menu.cursor) OBJ_hide(parts->menu.cursor);
  flistcursor(parts, true);
}

int FLIST_row(FileScreenParts* parts) {
  GridState* g = WID_gridstate(&parts->list);
  return g ? g->toprow + g->cursorrow : 0;
}

void FLIST_screencode(FileScreenParts* parts, EventCode code) {
  WID_gridevent(&parts->list, code);
  if (code == EV_SHOWN && !FLIST_listfocus(parts)) flistcursor(parts, false);
}

void FLIST_putcell(void* cell, const std::string& text) {
  const int width = GRID_cellwidth();
  if (width > 0) std::snprintf(static_cast<char*>(cell), static_cast<std::size_t>(width), "%s", text.c_str());
}

bool FLIST_idlepoll(SaveDevice* device, FileScreenPoll* poll) {
  constexpr std::uint16_t kPollCounter = 12;
  poll->countdown = FMGR_countdown(poll->countdown);
  if (poll->countdown >= 0) return PAK_poll(device) != 0;
  poll->checks[poll->next] = static_cast<std::uint8_t>(BRAM_checkdevice(poll->next));
  poll->next ^= 1;
  device->pollcounter = kPollCounter;
  return false;
}
