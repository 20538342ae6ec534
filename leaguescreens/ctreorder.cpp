// The custom team's REORDERroster screen over the reorder model
// (leaguescreens/reorder.h).
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "leaguescreens/ctscreens.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/reorder.h"
#include "leaguescreens/statscrattr.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/popup.h"
#include "ui/widget.h"

namespace {

constexpr std::uint16_t kCtrCursorItem = 936;
// Eight of the 20 columns are on screen at once. Columns 0 to 2 are jersey, name and position; the
// other 17 are attributes.
constexpr int kCtrRows = 12, kCtrColumns = 20, kCtrVisible = 8, kCtrFixed = 3;
constexpr std::uint8_t kCtrWidths[kCtrVisible] = {4, 22, 5, 5, 5, 5, 5, 5};

// The team to reorder, not owned. It must be set before the screen is pushed, since ctrenter reads
// it, and ctrexit clears it, so every visit needs it set anew.
CustomTeam* ctrinput = nullptr;

// Lives for the whole program because the grid and the menu are built from pointers into it.
struct CtReorder {
  ReorderState state;
  GridWidget grid{};
  std::array<PrmText, 1 + kCtrVisible * kCtrRows> texts{};
  std::array<std::uint8_t, kCtrVisible> firstcells{};
  FoffMenu menu{};
};
CtReorder ctreorder;

// Entry 0 is "ALL", so position p sits at p + 1 and the list is one longer than the position
// count.
std::array<OptionEntry, POS_OWNCOUNT + 1> ctrfilterentries{};
OptionList ctrfilterlist{POS_OWNCOUNT + 1, 0, ctrfilterentries.data()};
ScreenItem ctrfilteritems[1] = {{"POSITION", ITEMF_OPTIONS | ITEMF_SOUND, 0, &ctrfilterlist, nullptr}};
MenuLayout ctrfilterlayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, 2, 1, 1, ctrfilteritems, nullptr};
PrmText ctrfiltertexts[3];

std::string ctrcelltext(int row, int column) {
  const ReorderState& s = ctreorder.state;
  // With no rows to show, the first cell carries the message and the other cells stay empty.
  if (row < 0 || row >= static_cast<int>(s.rows.size()) || !s.team)
    return row == 0 && column == 0 ? "NO PLAYERS AVAILABLE." : "";
  // s.rows holds indexes into the team's players, so a filter or a move changes the rows and this
  // lookup follows.
  const PlayerRecord& p = s.team->players[static_cast<std::size_t>(s.rows[static_cast<std::size_t>(row)])];
  if (column == 0) return std::to_string(p.jersey);
  if (column == 1) return std::string(REC_text(p.name));
  if (column == 2) return REC_positionname(REC_code(p));
  std::array<char, 16> text{};
  // Attribute columns start at attribute 2: column 3 asks for 2 and the last column, 19, asks for
  // 18.
  FOFF_attributetext(&p, 0, text, static_cast<std::uint16_t>(column - kCtrFixed + 2));
  return text.data();
}

// A cell routine is not told its column in a way used here, so the template makes one routine per
// column. The text is cut to the grid's cell width, terminator included.
template <int Column>
void ctrcell(int row, void* cell, std::uintptr_t, int) {
  const int width = GRID_cellwidth();
  if (width > 0)
    std::snprintf(static_cast<char*>(cell), static_cast<std::size_t>(width), "%s", ctrcelltext(row, Column).c_str());
}
template <std::size_t... Columns>
constexpr std::array<GridCellRoutine, kCtrColumns> ctrcellsof(std::index_sequence<Columns...>) {
  return {ctrcell<static_cast<int>(Columns)>...};
}
constexpr std::array<GridCellRoutine, kCtrColumns> kCtrCells = ctrcellsof(std::make_index_sequence<kCtrColumns>{});

// The list row under the cursor: with row 5 at the top and the cursor on the fourth visible row, 5
// + 3 = 8. Without a grid it is 0.
int ctrcursor() {
  GridState* g = WID_gridstate(&ctreorder.grid);
  return g ? g->toprow + g->cursorrow : 0;
}

void ctrrefresh() {
  if (GridState* g = WID_gridstate(&ctreorder.grid)) {
    // At least one row is kept, so an empty filter result still has a line for its message.
    GRID_setsize(g, std::max<int>(1, static_cast<int>(ctreorder.state.rows.size())), -1);
    GRID_refresh(g);
  }
}

// Keeps the focus on the grid while a player is held; ctrprocess refuses TAB for the same time.
void ctrhold(bool on) {
  if (ctreorder.grid.grid) CTL_flags(ctreorder.grid.grid, CTLF_KEEPFOCUS, on ? 1 : 3);
}

void ctrenter(void*) {
  // Must come first, as the grid's row count below is taken from the state's rows.
  REORDER_begin(ctreorder.state, ctrinput, 0);
  ctrfilterentries[0] = OptionEntry{"ALL", nullptr};
  for (int p = 0; p < POS_OWNCOUNT; p++)
    ctrfilterentries[static_cast<std::size_t>(p) + 1] = OptionEntry{REC_positionname(p), nullptr};
  // The list outlives the screen and would otherwise still show the filter of the last visit.
  ctrfilterlist.current = 0;
  ctreorder.texts.fill(0);
  ctreorder.texts[0] = kCtrVisible * kCtrRows;
  // Slot 0 of the texts holds the count, 96, so cells start at 1. Each column owns 12 in a row:
  // the first cells are 1, 13, 25 and so on to 85, whose column ends at 96.
  for (int c = 0; c < kCtrVisible; c++) ctreorder.firstcells[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(1 + c * kCtrRows);
  CtGridLayout g{};
  g.text = ctreorder.texts.data();
  g.frameid = CT_LISTITEM;
  g.cursorid = kCtrCursorItem;
  g.visiblerows = kCtrRows;
  g.totalrows = static_cast<std::uint16_t>(std::max<int>(1, static_cast<int>(ctreorder.state.rows.size())));
  g.visiblecolumns = kCtrFixed;
  g.scrollswitch = 1;
  g.totalcolumns = kCtrColumns;
  g.scrollvisible = kCtrVisible;
  g.widths = kCtrWidths;
  g.firstcells = ctreorder.firstcells.data();
  g.cellcallbacks = kCtrCells.data();
  g.rowcallback = WID_gridrowcursor;
  g.highlight = 1;
  g.headingcell = GRID_NOHEADINGS;
  g.framelayout = 0xFF;
  WID_buildgrid(&g, &ctreorder.grid);
  ctreorder.menu = FoffMenu{};
  ctrfiltertexts[0] = 2;
  ctrfiltertexts[1] = ctrfiltertexts[2] = 0;
  if (const FoffShell* shell = FOFF_shell(); shell && shell->buildmenu)
    shell->buildmenu(&ctreorder.menu, CT_FILTERITEM, ctrfiltertexts, &ctrfilterlayout);
  if (ctreorder.grid.grid) CTL_setfocus(ctreorder.grid.grid);
}

// Events first act on the reorder model; then the grid's cursor row is passed on to it. Paths that
// pop the screen return at once and skip that last step.
EventCode ctrprocess(void*, Control*, EventCode code) {
  ReorderState& s = ctreorder.state;
  const bool ongrid = ctreorder.grid.grid && CTL_focused() == ctreorder.grid.grid;
  switch (code) {
    case EV_SELECT:
      if (!ongrid) break;
      GFX_selectsound();
      REORDER_enter(s, ctrcursor());
      // One press either picks up or drops, so the focus follows what the model says afterwards.
      ctrhold(s.holding);
      break;
    case EV_TAB:
      if (s.holding) break;
      GFX_selectsound();
      if (ctreorder.menu.menu) CTL_setfocus(ongrid ? ctreorder.menu.menu : ctreorder.grid.grid);
      break;
    case EV_OPTION:
      // The cursor goes to the top before the rows change, because its old row may lie past the
      // end of a shorter list.
      if (GridState* g = WID_gridstate(&ctreorder.grid)) GRID_setcursor(g, 0, g->cursorcolumn);
      REORDER_setfilter(s, MENU_optionindex(&ctrfilteritems[0]));
      ctrrefresh();
      break;
    case EV_BACK: {
      GFX_selectsound();
      // A negative row means there was nothing to take back and the screen closes; otherwise it is
      // the row the cursor returns to.
      const int row = REORDER_back(s);
      if (row < 0) {
        SCR_pop();
        return EV_NONE;
      }
      ctrhold(false);
      if (GridState* g = WID_gridstate(&ctreorder.grid)) GRID_setcursor(g, row, g->cursorcolumn);
      ctrrefresh();
      break;
    }
    case EV_START:
      GFX_selectsound();
      // False means the model had no use for START, and the screen closes.
      if (!REORDER_start(s)) {
        SCR_pop();
        return EV_NONE;
      }
      ctrhold(false);
      break;
    default:
      break;
  }
  const int row = ctrcursor();
  // The bound keeps the message row of an empty list from reaching the model: row 0 is not below
  // size 0.
  if (row != s.current && row < static_cast<int>(s.rows.size())) {
    // Read before the move. With a player held, moving the cursor can change the order of the
    // rows, so the grid has to be drawn again.
    const bool moved = s.holding;
    REORDER_cursor(s, row);
    if (moved) ctrrefresh();
  }
  return EV_NONE;
}

// Menu and grid are released before the state that the cell routines read is emptied.
void ctrexit(void*) {
  if (const FoffShell* shell = FOFF_shell(); ctreorder.menu.menu && shell && shell->freemenu)
    shell->freemenu(&ctreorder.menu);
  ctreorder.menu = FoffMenu{};
  WID_freegrid(&ctreorder.grid);
  ctreorder.state = ReorderState{};
  ctrinput = nullptr;
}

constexpr const char* kCtrHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~H ~J = CHANGE OPTION.|OTHERWISE:|   ~G ~I = SCROLL PLAYERS.|   ~H ~J = "
    "SCROLL ATTRIBUTES.|SPACEBAR, ESC = ~9."
    "@TAB = CHANGE FOCUS.|~4|   ~13 PLAYERS.|CLICK A PLAYER = PICK UP OR DROP PLAYER.|~7 ~9."
    "@TAB = CHANGE FOCUS.|~G ~I = SCROLL PLAYERS.|~H ~J = SCROLL ATTRIBUTES.|BUT2 = PICK UP OR DROP PLAYER.|BUT1, "
    "BUT3 = ~9.";

ScreenDesc CTREORDERroster{ctrenter, ctrprocess, ctrexit, kCtrHelp, "REORDERroster", SCR_NOARGUMENT, SCR_ANYSLOT,
                           SCRF_OWNBACK, 0};

}  // namespace

void REDIT_setreorderteam(CustomTeam* team) { ctrinput = team; }
ScreenDesc* CT_reorderscreen() { return &CTREORDERroster; }
