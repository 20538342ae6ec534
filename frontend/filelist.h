// What the file manager and its roster-files twin share on screen: the
// action menu (items FMGR_MENUITEM of the screen package), the list of
// three columns under it (FMGR_LISTITEM, with its own cursor bar on the
// row markers) and the device panel's three lines, with the moves of the
// focus between menu and list.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/fehelpers.h"
#include "render/2d/prm.h"
#include "ui/grid.h"
#include "ui/widget.h"

struct SaveDevice;

inline constexpr int FLIST_COLUMNS = 3;

// The help text of both screens.
inline constexpr const char* FLIST_HELP =
    "WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|   ENTER = SELECT OPTION.|OTHERWISE:|   ~G ~I "
    "= SCROLL FILES.|   ENTER = SELECT FILE.|ESC = CANCEL OPERATION OR GO TO ~9.| |~2 OR ~3.@~4|   ~5|   ~13 "
    "FILES.|   ~7 ~9.|   ~6|~11|   FILE = SELECT FILE.| |~1 OR ~3.@WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = "
    "CHANGE OPTION.|   BUT2 = SELECT OPTION.|OTHERWISE:|   ~G ~I = SCROLL FILES.|   BUT2 = SELECT FILE.|BUT3 = "
    "CANCEL OPERATION OR GO TO ~9.| |~1 OR ~2.";

struct FileScreenParts {
  FeMenu menu{};
  GridWidget list{};
  DisplayObject* panel[3] = {};
  std::string paneltexts[3];
  // The menu's and the list's local texts (word 0 the count).
  PrmText menutexts[11] = {};
  PrmText listtexts[3 * 8 + 1] = {};
};

// Builds the list (rows at least 1, cells from the three routines) and the
// menu over `desc`; the focus is on the menu.
void FLIST_build(FileScreenParts* parts, MenuSpec* desc, int rows, const GridCellRoutine cells[FLIST_COLUMNS]);
void FLIST_free(FileScreenParts* parts);
// The panel: the device's name, its free space and the space needed.
void FLIST_panel(FileScreenParts* parts, const SaveDevice& device, const std::string& needed);
void FLIST_setrows(FileScreenParts* parts, int rows);
void FLIST_refreshlist(FileScreenParts* parts);
bool FLIST_listfocus(const FileScreenParts* parts);
void FLIST_tomenu(FileScreenParts* parts);
void FLIST_tolist(FileScreenParts* parts);
// The list's row under its cursor.
int FLIST_row(FileScreenParts* parts);
// Codes 13, 14 and 15 passed to the list.
void FLIST_screencode(FileScreenParts* parts, EventCode code);
// The idle polling of a file screen's device: while the countdown (one
// less each idle event, a signed byte that wraps) is not negative the
// device is polled, and true says its check changed (reopen and refresh);
// after that one of the two device numbers is checked per idle event.
struct FileScreenPoll {
  std::int8_t countdown = 12;
  int next = 0;
  std::uint8_t checks[2] = {};
};
bool FLIST_idlepoll(SaveDevice* device, FileScreenPoll* poll);

// Writes a cell's text into a grid cell buffer.
void FLIST_putcell(void* cell, const std::string& text);
