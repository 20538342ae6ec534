/*
 * Runs the front office menu, ROSTERedit, CUSTOMroster, ADDexisting and EDITplayer as enter,
 * process and exit routines driven by event codes. The three list screens share one player grid,
 * rscgrid: rsclist fills its rows, rscbuildgrid shows them, and the exit routine frees it. A
 * screen's team and player are handed over through REDIT_setteam, REDIT_setaddteam or
 * REDIT_seteditplayer before the screen is pushed; its enter routine reads them and its exit
 * routine clears them. The roster editor works instead on the work record of rostrules.h, which is
 * written back when ROSTERedit exits. Edits go straight into the CustomTeam records, so backing
 * out of a screen undoes nothing.
 */
#include "leaguescreens/rostscreens.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "leaguescreens/ctscreens.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/foffscreens.h"
#include "leaguescreens/frutradescr.h"
#include "leaguescreens/rostrules.h"
#include "leaguescreens/rplay.h"
#include "leaguescreens/statlist.h"
#include "leaguescreens/statscrattr.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/control.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/popup.h"
#include "ui/widget.h"

namespace {

constexpr std::uint16_t kRscCursorItem = 936;  // the options menus' cursor bar
constexpr int kRscFixed = 3;                   // number, name, position
constexpr int kRscColumns = kRscFixed + REDIT_RATINGCOLUMNS;
constexpr int kRscTeams = 94;                  // the roster editor's TEAM options
constexpr int kRscYes = 0, kRscNo = 1;
// Column 0 and 1 are wide enough for "NO PLAYERS AVAILABLE.", which runs
// over the empty cells beside it.
constexpr std::uint8_t kRscWidths[REDIT_GRIDCOLUMNS] = {24, 24, 6, 5, 5, 5, 5, 5};

// Handler behind SAVE/LOAD, set by REDIT_setfileshell; while it is null that menu row does
// nothing.
EventCode (*rscfiles)() = nullptr;

// True just for answer 0, the YES button; whatever else the message returns counts as a refusal.
bool rscask(const std::string& line) { return FOFF_message(line.c_str(), nullptr, nullptr, "YES", "NO", kRscNo) == kRscYes; }

// ---- the player grid ----------------------------------------------------------------
// ROSTERedit, CUSTOMroster and ADDexisting show one team's players through
// it: the rows are indexes into the team's 55 records.

struct RscGrid {
  GridWidget widget{};
  // Entry 0 holds the number of texts, then come the visible cells column by column, then one
  // heading per column. The size fits REDIT_ADDROWS visible rows, so a screen that shows more rows
  // than that would write past the end.
  std::array<PrmText, 1 + REDIT_GRIDCOLUMNS * (REDIT_ADDROWS + 1)> texts{};
  // Index into texts of each column's top cell. It is one byte, so the cells of the last column
  // have to start below 256.
  std::array<std::uint8_t, REDIT_GRIDCOLUMNS> firstcells{};
  // Not owned: it points at the open team's players or at rscadd.source, and must be dropped
  // before those go away.
  const PlayerRecord* records = nullptr;
  // Maps a list row to a record index. With a position filter the two differ, so a row must never
  // be used directly as a player number.
  std::vector<int> rows;
};
RscGrid rscgrid;
std::array<const char*, kRscColumns> rscheadings{};

// Text of one cell, worked out afresh on each call from the record, so a changed record needs just
// a grid refresh. A row outside the list gives an empty text, except that the first cell of an
// empty list carries the message. Columns 0-2 are number, name and position; column 3 is rating 0
// and column 19 is rating 16.
std::string rsccelltext(int row, int column) {
  const RscGrid& g = rscgrid;
  if (!g.records || row < 0 || row >= static_cast<int>(g.rows.size()))
    return row == 0 && column == 0 && g.records ? "NO PLAYERS AVAILABLE." : "";
  const PlayerRecord& p = g.records[g.rows[static_cast<std::size_t>(row)]];
  if (column == 0) return std::to_string(p.jersey);
  if (column == 1) return std::string(REC_text(p.name));
  if (column == 2) return REC_positionname(REC_code(p));
  if (column >= kRscColumns) return "";
  std::array<char, 16> text{};
  FOFF_attributetext(&p, 0, text, static_cast<std::uint16_t>(REDIT_ratingcolumn(column - kRscFixed)));
  return text.data();
}

// The routine takes its column from the template argument, so the grid needs one instance per
// column.
template <int Column>
void rsccell(int row, void* cell, std::uintptr_t, int) {
  // The cell buffer is as wide as the grid reports; longer text is cut to fit, and nothing is
  // written when no width is known.
  const int width = GRID_cellwidth();
  if (width > 0)
    std::snprintf(static_cast<char*>(cell), static_cast<std::size_t>(width), "%s", rsccelltext(row, Column).c_str());
}
// Expands the sequence 0 to 19 into twenty routines, so entry c of kRscCells writes column c.
template <std::size_t... Columns>
constexpr std::array<GridCellRoutine, kRscColumns> rsccellsof(std::index_sequence<Columns...>) {
  return {rsccell<static_cast<int>(Columns)>...};
}
constexpr std::array<GridCellRoutine, kRscColumns> kRscCells = rsccellsof(std::make_index_sequence<kRscColumns>{});

// Rebuilds the rows for one team and one filter option. The old rows are cleared first, so null
// records, a count of 0 or a failed list all leave an empty grid. The list from RPLAY_playerlist
// is copied into rows and freed here. The grid itself is not touched: call rsccursor or
// rscbuildgrid afterwards so that its size follows.
void rsclist(const PlayerRecord* records, int count, int filter) {
  rscgrid.records = records;
  rscgrid.rows.clear();
  if (!records || count <= 0) return;
  StatList* l = RPLAY_playerlist(std::span<const PlayerRecord>(records, static_cast<std::size_t>(count)), {},
                                 REDIT_filterposition(filter));
  if (!l) return;
  for (int i = 0; i < l->count && i < static_cast<int>(l->items.size()); i++)
    rscgrid.rows.push_back(l->items[static_cast<std::size_t>(i)]);
  STLIST_free(l);
}

// Row in the whole list, not on the screen: with the list scrolled by 10 and the cursor on the
// fourth visible row this is 10 + 3 = 13.
int rscrow() {
  GridState* s = WID_gridstate(&rscgrid.widget);
  return s ? s->toprow + s->cursorrow : 0;
}

// The record index under the cursor, -1 for none.
int rscplayer() {
  // On an empty list the cursor stands on row 0, the message row, which is not below the size 0,
  // so the result is -1 and callers do nothing.
  const int row = rscrow();
  return row >= 0 && row < static_cast<int>(rscgrid.rows.size()) ? rscgrid.rows[static_cast<std::size_t>(row)] : -1;
}

// The rating (0-16) of the cursor's column.
int rscattribute() {
  GridState* s = WID_gridstate(&rscgrid.widget);
  if (!s) return 0;
  // A cursor on a fixed column counts as the first rating. Otherwise the sideways scroll is added:
  // cursor column 5 with 4 columns scrolled off is column 9, which is rating 6.
  const int column = s->cursorcolumn < kRscFixed ? kRscFixed : s->cursorcolumn + s->firstscrolled;
  return std::clamp(column - kRscFixed, 0, REDIT_RATINGCOLUMNS - 1);
}

// Fits the grid to the current rows and places the cursor. The size is at least 1 so that the
// message row exists, and it is set before the cursor moves. A row past the end goes to the last
// one: row 9 after a list shrinks to 9 players becomes row 8. Without a grid nothing happens.
void rsccursor(int row) {
  if (GridState* s = WID_gridstate(&rscgrid.widget)) {
    const int n = static_cast<int>(rscgrid.rows.size());
    GRID_setsize(s, std::max(1, n), -1);
    GRID_setcursor(s, std::clamp(row, 0, std::max(0, n - 1)), s->cursorcolumn);
    GRID_refresh(s);
  }
}

// Lays out the texts and builds the grid for a menu item's frame. rsclist must have run before,
// because the total row count comes from rows. With 8 columns and 10 visible rows there are 80
// cells: entry 0 becomes 88, column 2 starts at entry 21 and the headings start at entry 81.
void rscbuildgrid(std::uint16_t item, int visible, int row) {
  RscGrid& g = rscgrid;
  for (int c = 0; c < kRscColumns; c++)
    rscheadings[static_cast<std::size_t>(c)] =
        c < kRscFixed ? "" : FOFF_attributelabel(static_cast<std::uint16_t>(REDIT_ratingcolumn(c - kRscFixed)));
  const int cells = REDIT_GRIDCOLUMNS * visible;
  g.texts.fill(0);
  g.texts[0] = static_cast<PrmText>(cells + REDIT_GRIDCOLUMNS);
  for (int c = 0; c < REDIT_GRIDCOLUMNS; c++) g.firstcells[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(1 + c * visible);
  // The headings of the player columns stay; the grid writes the ratings'.
  static constexpr const char* kFixedHeadings[kRscFixed] = {"NO.", "NAME", "POS"};
  // The text table keeps pointers as integers, so the headings are static strings that outlive the
  // grid.
  for (int c = 0; c < kRscFixed; c++)
    g.texts[static_cast<std::size_t>(1 + cells + c)] = reinterpret_cast<PrmText>(kFixedHeadings[c]);
  CtGridLayout l{};
  l.text = g.texts.data();
  l.frameid = item;
  l.cursorid = kRscCursorItem;
  l.visiblerows = static_cast<std::uint8_t>(visible);
  // An empty list still counts as one row, which holds the message.
  l.totalrows = static_cast<std::uint16_t>(std::max<int>(1, static_cast<int>(g.rows.size())));
  l.visiblecolumns = kRscFixed;
  l.scrollswitch = 1;
  l.totalcolumns = kRscColumns;
  l.scrollvisible = REDIT_GRIDCOLUMNS;
  l.cursorcolumn = kRscFixed;
  l.widths = kRscWidths;
  l.firstcells = g.firstcells.data();
  l.cellcallbacks = kRscCells.data();
  l.rowcallback = WID_gridrowcursor;
  l.highlight = 1;
  l.flags = GRIDF_COLUMNLIGHT;
  l.headingcell = static_cast<std::uint8_t>(1 + cells);
  l.headings = rscheadings.data();
  l.framelayout = 0xFF;
  WID_buildgrid(&l, &g.widget);
  // The cursor can be placed only now, since rsccursor needs the state of a built grid.
  rsccursor(row);
}

// Resets the shared grid for the next screen. The record pointer and rows go too, so that cell
// texts asked for later come back empty instead of reading a team that may be gone.
void rscfreegrid() {
  WID_freegrid(&rscgrid.widget);
  rscgrid.widget = GridWidget{};
  rscgrid.records = nullptr;
  rscgrid.rows.clear();
}

// The null test comes first: with no grid and nothing focused, comparing the two pointers alone
// would report a match.
bool rscongrid() { return rscgrid.widget.grid && CTL_focused() == rscgrid.widget.grid; }

// Fills the caller's entries and points the list at them, with ALL chosen. The entries must live
// as long as the menu that shows the list.
void rscfilteroptions(std::array<OptionEntry, REDIT_FILTERS>& entries, OptionList& list) {
  for (int n = 0; n < REDIT_FILTERS; n++) entries[static_cast<std::size_t>(n)] = OptionEntry{REDIT_filtertext(n), nullptr};
  list = OptionList{REDIT_FILTERS, 0, entries.data()};
}

// ---- the roster editor's front office ------------------------------------------------

EventCode rscfofftrade(ScreenItem*) {
  if (!FOFF_tradeallowed()) return EV_NONE;
  SCR_push(&TRADEplayer);
  REDIT_freework();
  return EV_NONE;
}
// As with a trade, the copy held from before the reorder is dropped so that it cannot be written
// back over the new order.
EventCode rscfoffreorder(ScreenItem*) {
  SCR_push(FOFF_reorderscreen());
  REDIT_freework();
  return EV_NONE;
}
// Unlike the other rows this one keeps the work record, so the editor opens on the team and player
// it last held.
EventCode rscfoffedit(ScreenItem*) {
  SCR_push(REDIT_rostereditscreen());
  return EV_NONE;
}
// The file handler may replace the open rosters, so the work record taken from them is freed once
// it returns.
EventCode rscfofffiles(ScreenItem*) {
  if (!rscfiles) return EV_NONE;
  rscfiles();
  REDIT_freework();
  return EV_NONE;
}

constexpr int kRscFoffRows = 4;
ScreenItem rscfoffitems[kRscFoffRows] = {
    {"TRADE PLAYER", 0, 0, nullptr, rscfofftrade},
    {"REORDER ROSTER", 0, 0, nullptr, rscfoffreorder},
    {"ROSTER EDIT", 0, 0, nullptr, rscfoffedit},
    {"SAVE/LOAD", 0, 0, nullptr, rscfofffiles},
};
MenuLayout rscfofflayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS | MENUF_REMEMBER, 0, nullptr, 0, 1, kRscFoffRows + 1,
                         kRscFoffRows, kRscFoffRows, rscfoffitems, nullptr};
PrmText rscfofftexts[2 * kRscFoffRows + 1];
FoffMenu rscfoffmenu{};

// Makes sure a work record exists; one that is already there keeps its team.
void rscfoffenter(void*) {
  FOFF_buildmenu(&rscfoffmenu, REDIT_FOFFITEM, rscfofftexts, &rscfofflayout);
  REDIT_creatework();
}

// EV_START pops the screen here, while EV_BACK just frees the work record. This screen's
// descriptor lacks SCRF_OWNBACK, which the four screens that pop themselves on both codes carry.
EventCode rscfoffprocess(void*, Control*, EventCode code) {
  if (code == EV_START) {
    GFX_selectsound();
    SCR_pop();
    REDIT_freework();
  } else if (code == EV_BACK) {
    REDIT_freework();
  }
  return EV_NONE;
}

void rscfoffexit(void*) { FOFF_freemenu(&rscfoffmenu); }

// The text has three parts divided by @: the first names keyboard keys and the last names numbered
// buttons.
constexpr const char* kRscFoffHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   ~5|   ~6|   ~7 ~9.| |~1 OR "
    "~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|BUT3 = ~9.| |~1 OR ~2.";

// ---- ROSTERedit and CUSTOMroster ------------------------------------------------------

constexpr int kRscModeEditor = 0, kRscModeCustom = 1;

// State of whichever of ROSTERedit and CUSTOMroster is open; mode tells them apart. The team is
// not owned, and count is its number of players before any filter.
struct RscRoster {
  int mode = kRscModeEditor;
  CustomTeam* team = nullptr;
  int count = 0;
  int filter = 0;
  int map = 0;
  FoffMenu menu{};
  // The rating being typed: its record and rating column, the panel's text.
  bool typing = false;
  // Set when the rating panel ends, and used up by rscrosterprocess to give the grid its focus
  // back.
  bool refocus = false;
  // Taken when the panel opens, so the value goes to the player and rating chosen then, wherever
  // the cursor is afterwards.
  int typedplayer = -1, typedrating = 0;
  // The panel holds pointers to entry, label and panel, so they live here and not in the function
  // that opens it.
  std::array<char, 8> entry{};
  std::string label;
  PanelLayout panel{};
};
RscRoster rscroster;
CustomTeam* rscrosterteam = nullptr;  // CUSTOMroster's input
// 255 stands for no player and, being beyond the 55 slots, makes the enter routine start at the
// first row.
int rscrosterplayer = 255;

std::array<OptionEntry, REDIT_FILTERS> rscrosterfilters{};
OptionList rscrosterfilterlist{REDIT_FILTERS, 0, rscrosterfilters.data()};
// These strings own the text that rscteamentries points at; changing one while the menu is up
// would leave an entry with a stale pointer.
std::array<std::string, kRscTeams> rscteamlabels;
std::array<OptionEntry, kRscTeams> rscteamentries{};
OptionList rscteamlist{1, 0, rscteamentries.data()};

EventCode rscrosteredit(ScreenItem*);
EventCode rscrosteradd(ScreenItem*);
EventCode rscrostercreate(ScreenItem*);
EventCode rscrosterdelete(ScreenItem*);

// The order has to match rsceditoritems, since rscrosterprocess compares the menu's current row
// with these values. The filter is row 0 here and in RscCustomRow, and the shared code relies on
// that.
enum RscEditorRow { RSE_FILTER, RSE_TEAM, RSE_EDIT, RSE_ROWS };
ScreenItem rsceditoritems[RSE_ROWS] = {
    {"POSITION", ITEMF_OPTIONS | ITEMF_SOUND, 0, &rscrosterfilterlist, nullptr},
    {"TEAM", ITEMF_OPTIONS | ITEMF_SOUND, 0, &rscteamlist, nullptr},
    {"EDIT PLAYER", 0, 0, nullptr, rscrosteredit},
};
MenuLayout rsceditorlayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, RSE_ROWS + 1, RSE_ROWS, RSE_ROWS,
                           rsceditoritems, nullptr};
PrmText rsceditortexts[2 * RSE_ROWS + 1];

enum RscCustomRow { RSC_FILTER, RSC_ADD, RSC_EDIT, RSC_CREATE, RSC_DELETE, RSC_ROWS };
ScreenItem rsccustomitems[RSC_ROWS] = {
    {"POSITION", ITEMF_OPTIONS | ITEMF_SOUND, 0, &rscrosterfilterlist, nullptr},
    {"ADD EXISTING PLAYER", 0, 0, nullptr, rscrosteradd},
    {"EDIT PLAYER", 0, 0, nullptr, rscrosteredit},
    {"CREATE PLAYER", 0, 0, nullptr, rscrostercreate},
    {"DELETE PLAYER", 0, 0, nullptr, rscrosterdelete},
};
MenuLayout rsccustomlayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, RSC_ROWS + 1, RSC_ROWS, RSC_ROWS,
                           rsccustomitems, nullptr};
PrmText rsccustomtexts[2 * RSC_ROWS + 1];

const PlayerRecord* rscrosterrecords() { return rscroster.team ? rscroster.team->players.data() : nullptr; }

// Shows or hides the menu rows that depend on the number of players, so it must run after each
// change of count or rows. EDIT PLAYER follows the whole team: with a filter that matches nobody
// it stays visible, and rscrosteredit then returns without opening a screen.
void rscrostershow() {
  RscRoster& r = rscroster;
  if (!r.menu.menu) return;
  if (r.mode == kRscModeEditor) {
    MENU_showitem(r.menu.menu, &rsceditoritems[RSE_EDIT], r.count > 0 ? 1 : 0);
    return;
  }
  const RostMenuShown shown = REDIT_customrostershown(r.count, static_cast<int>(rscgrid.rows.size()));
  MENU_showitem(r.menu.menu, &rsccustomitems[RSC_EDIT], shown.edit ? 1 : 0);
  MENU_showitem(r.menu.menu, &rsccustomitems[RSC_CREATE], shown.create ? 1 : 0);
  MENU_showitem(r.menu.menu, &rsccustomitems[RSC_DELETE], shown.remove ? 1 : 0);
}

// The list rebuilt for the filter, the cursor on `row`.
void rscrosterrelist(int row) {
  RscRoster& r = rscroster;
  // List first, then cursor, then menu rows: the cursor is limited by the new list, and DELETE
  // PLAYER depends on its length.
  rsclist(rscrosterrecords(), r.count, r.filter);
  rsccursor(row);
  rscrostershow();
}

// Opens either screen: team and count first, then the list, then the menu and the grid that show
// them. The two differ in where the team comes from: the editor takes the work record, the custom
// screen takes what REDIT_setteam left. A missing team gives an empty grid.
void rscrosterenter(int mode) {
  RscRoster& r = rscroster;
  r.mode = mode;
  r.filter = 0;
  r.typing = false;
  r.refocus = false;
  r.typedplayer = -1;
  // Paired with ROSTER_endplayermap in rscrosterexit, which needs the value kept here.
  r.map = ROSTER_beginplayermap();
  int start = 0;
  if (mode == kRscModeEditor) {
    REDIT_creatework();
    r.team = REDIT_getwork();
    start = REDIT_workplayer();
  } else {
    r.team = rscrosterteam;
    start = rscrosterplayer;
  }
  r.count = r.team ? RPLAY_freeslot(*r.team) : 0;
  rsclist(rscrosterrecords(), r.count, 0);
  // A start of 255, or one past the list, begins at the first row.
  if (start < 0 || start >= static_cast<int>(rscgrid.rows.size())) start = 0;
  rscfilteroptions(rscrosterfilters, rscrosterfilterlist);
  if (mode == kRscModeEditor) {
    // Kept within 1-94: the upper end protects the label arrays, and the lower end keeps teams - 1
    // from going below 0 in the clamp further down.
    const int teams = std::clamp<int>(ROSTER_teamcount(), 1, kRscTeams);
    for (int t = 0; t < teams; t++) {
      const TeamRecord* rec = ROSTER_teamrec(t);
      // A team without a record is listed by its number, so option t remains team t.
      rscteamlabels[static_cast<std::size_t>(t)] = rec ? std::string(REC_text(rec->info.abbreviation)) : std::to_string(t);
      rscteamentries[static_cast<std::size_t>(t)] = OptionEntry{rscteamlabels[static_cast<std::size_t>(t)].c_str(), nullptr};
    }
    rscteamlist = OptionList{static_cast<std::uint8_t>(teams), static_cast<std::uint8_t>(std::clamp(REDIT_workteam(), 0, teams - 1)),
                             rscteamentries.data()};
    FOFF_buildmenu(&r.menu, REDIT_EDITMENUITEM, rsceditortexts, &rsceditorlayout);
  } else {
    FOFF_buildmenu(&r.menu, REDIT_CUSTOMITEM, rsccustomtexts, &rsccustomlayout);
  }
  rscbuildgrid(REDIT_GRIDITEM, REDIT_GRIDROWS, start);
  rscrostershow();
  if (r.menu.menu) CTL_setfocus(r.menu.menu);
}
void rsceditorenter(void*) { rscrosterenter(kRscModeEditor); }
void rsccustomenter(void*) { rscrosterenter(kRscModeCustom); }

// Hands the player under the cursor to EDITplayer. In the editor the place is also noted in the
// work record, because rscrosterenter reads its start row from there.
EventCode rscrosteredit(ScreenItem*) {
  RscRoster& r = rscroster;
  const int player = rscplayer();
  if (!r.team || player < 0) return EV_NONE;
  if (r.mode == kRscModeEditor) REDIT_setworkplayer(static_cast<std::uint8_t>(player));
  REDIT_seteditplayer(r.team, player);
  SCR_push(REDIT_editplayerscreen());
  return EV_NONE;
}

EventCode rscrosteradd(ScreenItem*) {
  if (!rscroster.team) return EV_NONE;
  REDIT_setaddteam(rscroster.team);
  SCR_push(REDIT_addexistingscreen());
  return EV_NONE;
}

// The new record is already in the team when the edit screen opens, and leaving that screen does
// not take it out. A full team makes RPLAY_addplayer return a negative slot, and nothing changes.
EventCode rscrostercreate(ScreenItem*) {
  RscRoster& r = rscroster;
  if (!r.team || r.mode != kRscModeCustom) return EV_NONE;
  PlayerRecord p{};
  RPLAY_newplayer(p);
  const int at = RPLAY_addplayer(*r.team, p);
  if (at < 0) return EV_NONE;
  r.count = RPLAY_freeslot(*r.team);
  rscrostershow();
  REDIT_seteditplayer(r.team, at);
  SCR_push(REDIT_editplayerscreen());
  return EV_NONE;
}

EventCode rscrosterdelete(ScreenItem*) {
  RscRoster& r = rscroster;
  const int player = rscplayer();
  if (!r.team || r.mode != kRscModeCustom || player < 0) return EV_NONE;
  GFX_selectsound();
  if (!rscask("DELETE " + REDIT_name(r.team->players[static_cast<std::size_t>(player)]) + "?")) return EV_NONE;
  RPLAY_removeplayer(*r.team, player);
  r.count = RPLAY_freeslot(*r.team);
  // The rows still hold indexes from before the removal, so the list is rebuilt at once. The
  // cursor keeps its row, or moves up one if the last row went.
  rscrosterrelist(rscrow());
  return EV_NONE;
}

// The typed rating.
EventCode rsctypeok(Control*, int) {
  RscRoster& r = rscroster;
  if (r.typing && r.team && r.typedplayer >= 0 && r.typedplayer < ROSTER_SLOTS)
    REDIT_storerating(r.team->players[static_cast<std::size_t>(r.typedplayer)], r.typedrating, r.entry.data());
  r.typing = false;
  r.refocus = true;
  r.entry.fill(0);
  if (GridState* s = WID_gridstate(&rscgrid.widget)) GRID_refresh(s);
  return EV_NONE;
}
// Leaves the record as it was; the focus still has to go back to the grid.
EventCode rsctypecancel(Control*, int) {
  rscroster.typing = false;
  rscroster.refocus = true;
  rscroster.entry.fill(0);
  return EV_NONE;
}
PopupRoutine rsctyperoutines[4] = {rsctypeok, rsctypecancel, nullptr, rsctypecancel};

// Opens the entry panel for the player and rating under the cursor, prefilled with the rating as
// shown and not the raw byte. It does nothing on an empty list.
void rscstarttyping() {
  RscRoster& r = rscroster;
  const int player = rscplayer();
  if (!r.team || player < 0) return;
  r.typedplayer = player;
  r.typedrating = rscattribute();
  const int column = REDIT_ratingcolumn(r.typedrating);
  const PlayerRecord& p = r.team->players[static_cast<std::size_t>(player)];
  r.entry.fill(0);
  std::snprintf(r.entry.data(), r.entry.size(), "%d", REDIT_shownrating(p.ratings[static_cast<std::size_t>(column)]));
  r.label = REDIT_name(p) + "  " + FOFF_attributelabel(static_cast<std::uint16_t>(column));
  r.panel = PanelLayout{};
  r.panel.options = POPUP_KINDENTRY;
  // Three characters are enough for 100, and the 8-byte entry leaves room for the terminator.
  r.panel.entrysize = 3;
  r.panel.entryvalue = static_cast<std::uint16_t>(std::strlen(r.entry.data()));
  r.panel.routines = rsctyperoutines;
  r.panel.text[1] = reinterpret_cast<PrmText>("ENTER A RATING (0-100)");
  r.panel.text[2] = reinterpret_cast<PrmText>(r.label.c_str());
  r.panel.text[4] = reinterpret_cast<PrmText>(r.entry.data());
  r.panel.text[5] = reinterpret_cast<PrmText>("OK");
  r.panel.text[6] = reinterpret_cast<PrmText>("CANCEL");
  // Set before the panel exists, so rscrosterprocess ignores events from the start.
  r.typing = true;
  CTL_create(CTL_POPUP, &r.panel);
}

EventCode rscrosterprocess(void*, Control*, EventCode code) {
  RscRoster& r = rscroster;
  // The panel gives the focus to the first control when it closes: the
  // grid takes it back at the next event.
  if (!r.typing && r.refocus && !POPUP_active()) {
    r.refocus = false;
    if (rscgrid.widget.grid) CTL_setfocus(rscgrid.widget.grid);
  }
  if (r.typing) return EV_NONE;  // the panel has the keys
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN:
      WID_gridevent(&rscgrid.widget, code);
      // When the screen appears the menu gets the focus, unless the grid already has it.
      if (code == EV_SHOWN && r.menu.menu && !rscongrid()) CTL_setfocus(r.menu.menu);
      break;
    case EV_SELECT:
      // The test for rows keeps the panel from opening on the message row.
      if (rscongrid() && !rscgrid.rows.empty()) {
        GFX_selectsound();
        rscstarttyping();
      }
      break;
    case EV_OPTION: {
      if (!r.menu.menu) break;
      const int row = MENU_currentrow(r.menu.menu);
      if (row == 0) {
        r.filter = MENU_optionindex(r.mode == kRscModeEditor ? &rsceditoritems[RSE_FILTER] : &rsccustomitems[RSC_FILTER]);
        rscrosterrelist(0);
      } else if (r.mode == kRscModeEditor && row == RSE_TEAM) {
        // REDIT_changeteam stores the old team before it loads the new one, so edits survive the
        // switch. Team pointer and count are read again afterwards; the position filter stays and
        // is applied to the new team.
        REDIT_changeteam(MENU_optionindex(&rsceditoritems[RSE_TEAM]));
        REDIT_setworkplayer(0);
        r.team = REDIT_getwork();
        r.count = r.team ? RPLAY_freeslot(*r.team) : 0;
        rscrosterrelist(0);
      }
      break;
    }
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default:
      break;
  }
  return EV_NONE;
}

// Closes an open panel first, since it uses the buffers in rscroster, and writes the editor's team
// back before the pointer to it is dropped.
void rscrosterexit(void*) {
  RscRoster& r = rscroster;
  if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
  if (r.mode == kRscModeEditor) REDIT_writeback();
  FOFF_freemenu(&r.menu);
  rscfreegrid();
  ROSTER_endplayermap(r.map);
  r.map = 0;
  r.typing = false;
  r.team = nullptr;
  // The input is cleared here, so ADDexisting and EDITplayer call REDIT_setteam again before they
  // pop, or CUSTOMroster would open without a team.
  if (r.mode == kRscModeCustom) {
    rscrosterteam = nullptr;
    rscrosterplayer = 255;
  }
}

constexpr const char* kRscRosterHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|   ENTER = SELECT OPTION.|"
    "OTHERWISE:|   ~G ~I = SCROLL PLAYERS, ~H ~J = SCROLL ATTRIBUTES.|   ENTER (ON ATTRIBUTE) = EDIT ATTRIBUTE.|"
    "SPACEBAR, ESC = ~9.@TAB = CHANGE FOCUS.|~4|   ~13 PLAYERS.|~11|   ATTRIBUTE = EDIT ATTRIBUTE.|~7 ~9.@TAB = CHANGE "
    "FOCUS.|~G ~I = SCROLL PLAYERS.|~H ~J = SCROLL ATTRIBUTES.|BUT2 = EDIT ATTRIBUTE.|BUT1, BUT3 = ~9.";

// ---- ADDexisting ------------------------------------------------------------------------

constexpr int kRscSourceMax = 255;

// The target is the custom team being filled and is not owned. The source is a private copy of the
// chosen team's records, so browsing it leaves that team alone.
struct RscAdd {
  CustomTeam* target = nullptr;
  std::array<PlayerRecord, ROSTER_SLOTS> source{};
  int sourcecount = 0, targetcount = 0, filter = 0;
  int map = 0;
  FoffMenu menu{};
};
RscAdd rscadd;
CustomTeam* rscaddinput = nullptr;

std::array<std::string, kRscSourceMax> rscsourcelabels;
std::array<OptionEntry, kRscSourceMax> rscsourceentries{};
OptionList rscsourcelist{1, 0, rscsourceentries.data()};
std::array<OptionEntry, REDIT_FILTERS> rscaddfilters{};
OptionList rscaddfilterlist{REDIT_FILTERS, 0, rscaddfilters.data()};

EventCode rsccopyplayer(ScreenItem*);
EventCode rsccopyroster(ScreenItem*);

enum RscAddRow { RSA_TEAM, RSA_FILTER, RSA_COPYPLAYER, RSA_COPYROSTER, RSA_ROWS };
ScreenItem rscadditems[RSA_ROWS] = {
    {"TEAM", ITEMF_OPTIONS | ITEMF_SOUND, 0, &rscsourcelist, nullptr},
    {"POSITION", ITEMF_OPTIONS | ITEMF_SOUND, 0, &rscaddfilterlist, nullptr},
    {"COPY PLAYER", 0, 0, nullptr, rsccopyplayer},
    {"COPY ROSTER", 0, 0, nullptr, rsccopyroster},
};
MenuLayout rscaddlayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, RSA_ROWS + 1, RSA_ROWS, RSA_ROWS,
                        rscadditems, nullptr};
PrmText rscaddtexts[2 * RSA_ROWS + 1];

// COPY PLAYER disappears at 55 players; COPY ROSTER stays because it replaces the roster and needs
// no free slot.
void rscaddshow() {
  if (rscadd.menu.menu)
    MENU_showitem(rscadd.menu.menu, &rscadditems[RSA_COPYPLAYER], rscadd.targetcount < ROSTER_SLOTS ? 1 : 0);
}

void rscaddrelist() {
  rsclist(rscadd.source.data(), rscadd.sourcecount, rscadd.filter);
  rsccursor(0);
}

// Builds the TEAM options: 0-108 are the built-in teams and 109 onwards the custom ones. A team
// without a name is shown by its place in the list, so option 109 would read TEAM 110.
void rscsourceoptions() {
  const int customs = CTEAM_count();
  const int count = REDIT_sourcecount(customs);
  for (int n = 0; n < count; n++) {
    const int team = REDIT_sourceteam(n);
    std::string label;
    if (n < REDIT_BUILTINSOURCES) {
      const char* name = SEAS_teamname(team);
      label = name ? name : "";
    } else {
      label = CTEAM_title(team);
    }
    if (label.empty()) label = "TEAM " + std::to_string(n + 1);
    rscsourcelabels[static_cast<std::size_t>(n)] = label;
    // The pointer is taken from the stored string, not from the local label, which is gone after
    // this pass of the loop.
    rscsourceentries[static_cast<std::size_t>(n)] = OptionEntry{rscsourcelabels[static_cast<std::size_t>(n)].c_str(), nullptr};
  }
  rscsourcelist = OptionList{static_cast<std::uint8_t>(count), 0, rscsourceentries.data()};
}

void rscaddenter(void*) {
  RscAdd& a = rscadd;
  a.target = rscaddinput;
  a.map = ROSTER_beginplayermap();
  // No target counts as a full team, which hides COPY PLAYER and stops the grid from adding
  // anyone.
  a.targetcount = a.target ? RPLAY_freeslot(*a.target) : ROSTER_SLOTS;
  a.filter = 0;
  // Source option 0 matches the list's initial choice set by rscsourceoptions, so the grid and the
  // TEAM row agree from the start.
  a.sourcecount = REDIT_loadsource(0, a.source);
  rsclist(a.source.data(), a.sourcecount, 0);
  rscsourceoptions();
  rscfilteroptions(rscaddfilters, rscaddfilterlist);
  FOFF_buildmenu(&a.menu, REDIT_ADDMENUITEM, rscaddtexts, &rscaddlayout);
  rscbuildgrid(REDIT_ADDGRIDITEM, REDIT_ADDROWS, 0);
  rscaddshow();
  if (a.menu.menu) CTL_setfocus(a.menu.menu);
}

// Used by the menu row and, with a null item, by a selection in the grid. It adds the player under
// the cursor after a question; if no slot is found the target count stays as it was.
EventCode rsccopyplayer(ScreenItem*) {
  RscAdd& a = rscadd;
  const int player = rscplayer();
  if (!a.target || player < 0 || a.targetcount >= ROSTER_SLOTS) return EV_NONE;
  const PlayerRecord p = a.source[static_cast<std::size_t>(player)];
  if (!rscask("COPY " + REDIT_name(p) + "?")) return EV_NONE;
  if (RPLAY_addplayer(*a.target, p) >= 0) a.targetcount = RPLAY_freeslot(*a.target);
  rscaddshow();
  return EV_NONE;
}

// Copies the whole loaded source team, whatever the position filter shows, because it uses
// sourcecount and not the grid's rows. Any answer other than 0, CONTINUE, leaves the target alone.
EventCode rsccopyroster(ScreenItem*) {
  RscAdd& a = rscadd;
  if (!a.target) return EV_NONE;
  if (FOFF_message("WARNING! COPYING THE ROSTER WILL", "OVERWRITE THE CURRENT CUSTOM ROSTER.", nullptr, "CONTINUE",
                   "CANCEL", 1) != 0)
    return EV_NONE;
  if (RPLAY_copyroster(*a.target, std::span<const PlayerRecord>(a.source.data(), static_cast<std::size_t>(a.sourcecount))))
    a.targetcount = RPLAY_freeslot(*a.target);
  rscaddshow();
  return EV_NONE;
}

EventCode rscaddprocess(void*, Control*, EventCode code) {
  RscAdd& a = rscadd;
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN:
      WID_gridevent(&rscgrid.widget, code);
      if (code == EV_SHOWN && a.menu.menu && !rscongrid()) CTL_setfocus(a.menu.menu);
      break;
    case EV_SELECT:
      if (rscongrid() && !rscgrid.rows.empty() && a.targetcount < ROSTER_SLOTS) rsccopyplayer(nullptr);
      break;
    case EV_OPTION: {
      if (!a.menu.menu) break;
      const int row = MENU_currentrow(a.menu.menu);
      if (row == RSA_TEAM) {
        // A new source replaces the loaded records, and the chosen filter is kept for it.
        a.sourcecount = REDIT_loadsource(MENU_optionindex(&rscadditems[RSA_TEAM]), a.source);
        rscaddrelist();
      } else if (row == RSA_FILTER) {
        a.filter = MENU_optionindex(&rscadditems[RSA_FILTER]);
        rscaddrelist();
      }
      break;
    }
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      // Gives the team back to CUSTOMroster, whose exit routine cleared its input, and starts it
      // at the first row.
      REDIT_setteam(a.target, 0);
      SCR_pop();
      break;
    default:
      break;
  }
  return EV_NONE;
}

void rscaddexit(void*) {
  RscAdd& a = rscadd;
  if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
  FOFF_freemenu(&a.menu);
  rscfreegrid();
  ROSTER_endplayermap(a.map);
  a.map = 0;
  a.target = nullptr;
  rscaddinput = nullptr;
}

constexpr const char* kRscAddHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|   ENTER = SELECT OPTION.|"
    "OTHERWISE:|   ~G ~I = SCROLL PLAYERS, ~H ~J = SCROLL ATTRIBUTES.|   ENTER = ADD PLAYER.|SPACEBAR, ESC = ~9.@TAB = "
    "CHANGE FOCUS.|~4|   ~13 PLAYERS.|~11|   PLAYER = ADD PLAYER.|~7 ~9.@TAB = CHANGE FOCUS.|~G ~I = SCROLL PLAYERS.|"
    "~H ~J = SCROLL ATTRIBUTES.|BUT2 = ADD PLAYER.|BUT1, BUT3 = ~9.";

// ---- EDITplayer ------------------------------------------------------------------------

constexpr int kRscHeights = FOFF_MAXHEIGHT - FOFF_MINHEIGHT + 1;

// State of EDITplayer: the team is not owned, index is the player shown and count the number of
// players. The panel types into entry, so the record's name changes only on OK, while before keeps
// the old name for REDIT_renamed.
struct RscEdit {
  CustomTeam* team = nullptr;
  int index = 0;
  int count = 0;
  FoffMenu menu{};
  bool naming = false;
  std::array<char, FOFF_NAMELENGTH + 1> before{};
  std::array<char, FOFF_NAMELENGTH + 1> entry{};
  PanelLayout panel{};
};
RscEdit rscedit;
CustomTeam* rsceditinput = nullptr;
int rsceditindex = 255;

std::array<std::string, ROSTER_SLOTS> rscplayerlabels;
std::array<OptionEntry, ROSTER_SLOTS> rscplayerentries{};
OptionList rscplayerlist{1, 0, rscplayerentries.data()};
// A fixed buffer: rscnameentry keeps pointing at it, so a new name just overwrites the characters.
std::array<char, FOFF_NAMELENGTH + 1> rscnamelabel{};
EventCode rscnametype(EventCode code);
std::array<OptionEntry, 1> rscnameentry{{{rscnamelabel.data(), rscnametype}}};
OptionList rscnamelist{1, 0, rscnameentry.data()};
std::array<OptionEntry, POS_OWNCOUNT> rscpositionentries{};
OptionList rscpositionlist{POS_OWNCOUNT, 0, rscpositionentries.data()};
std::array<std::string, 100> rscjerseylabels;
std::array<OptionEntry, 100> rscjerseyentries{};
OptionList rscjerseylist{100, 0, rscjerseyentries.data()};
std::array<OptionEntry, 2> rschandentries{{{"LEFT", nullptr}, {"RIGHT", nullptr}}};
OptionList rschandlist{2, 0, rschandentries.data()};
std::array<OptionEntry, 2> rscskinentries{{{"LIGHT", nullptr}, {"DARK", nullptr}}};
OptionList rscskinlist{2, 0, rscskinentries.data()};
std::array<std::string, kRscHeights> rscheightlabels;
std::array<OptionEntry, kRscHeights> rscheightentries{};
OptionList rscheightlist{kRscHeights, 0, rscheightentries.data()};
// Weight has one option whose text is rewritten, as REDIT_stepweight changes the value one step at
// a time and no list of weights is needed.
std::string rscweightlabel;
std::array<OptionEntry, 1> rscweightentry{};
OptionList rscweightlist{1, 0, rscweightentry.data()};

EventCode rsccreateplayer(ScreenItem*);

// The order is shared by rscedititems and the values table in rscshowplayer. REP_CREATE must
// remain the last row: the menu without it uses the same items and simply stops at 8 rows.
enum RscEditRow { REP_PLAYER, REP_NAME, REP_POSITION, REP_JERSEY, REP_HAND, REP_SKIN, REP_HEIGHT, REP_WEIGHT,
                  REP_CREATE, REP_ROWS };
constexpr std::uint8_t kRscOption = ITEMF_OPTIONS | ITEMF_SOUND;
ScreenItem rscedititems[REP_ROWS] = {
    {"PLAYER", kRscOption, 0, &rscplayerlist, nullptr},
    {"NAME", ITEMF_OPTIONS, ITEMF2_NOARROWS, &rscnamelist, nullptr},
    {"POSITION", kRscOption, 0, &rscpositionlist, nullptr},
    {"NUMBER", kRscOption, 0, &rscjerseylist, nullptr},
    {"HAND", kRscOption, 0, &rschandlist, nullptr},
    {"SKIN", kRscOption, 0, &rscskinlist, nullptr},
    {"HEIGHT", kRscOption, 0, &rscheightlist, nullptr},
    {"WEIGHT", ITEMF_OPTIONS, ITEMF2_STEPS, &rscweightlist, nullptr},
    {"CREATE PLAYER", 0, 0, nullptr, rsccreateplayer},
};
MenuLayout rsceditlayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, REP_ROWS + 1, REP_ROWS, REP_ROWS,
                         rscedititems, nullptr};
// The roster editor never adds players: its menu has no CREATE PLAYER row.
MenuLayout rsceditnocreate{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, REP_CREATE + 1, REP_CREATE, REP_CREATE,
                           rscedititems, nullptr};
PrmText rscedittexts[2 * REP_ROWS + 1];

// The live record, not a copy, so what callers write is in the team at once. Null without a team
// or when the index is not below count, which covers an empty team.
PlayerRecord* rsceditplayer() {
  RscEdit& e = rscedit;
  if (!e.team || e.index < 0 || e.index >= e.count) return nullptr;
  return &e.team->players[static_cast<std::size_t>(e.index)];
}

// The entry is set again each time because the string may move its text when assigned. Before the
// menu is built nothing is redrawn.
void rscweighttext(int pounds) {
  rscweightlabel = std::to_string(pounds) + " LBS";
  rscweightentry[0] = OptionEntry{rscweightlabel.c_str(), nullptr};
  if (rscedit.menu.menu) MENU_redrawitem(rscedit.menu.menu, &rscedititems[REP_WEIGHT]);
}

// Rebuilds the PLAYER options and the NAME text from the records; needed after each change of
// name, player or count. An empty team gets one blank option, so the list has at least one entry
// and the clamp of the index remains valid.
void rscnameoptions() {
  RscEdit& e = rscedit;
  const int n = std::clamp(e.count, 1, ROSTER_SLOTS);
  for (int i = 0; i < n; i++) {
    const auto u = static_cast<std::size_t>(i);
    rscplayerlabels[u] = e.team && i < e.count ? REDIT_name(e.team->players[u]) : "";
    rscplayerentries[u] = OptionEntry{rscplayerlabels[u].c_str(), nullptr};
  }
  rscplayerlist = OptionList{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(std::clamp(e.index, 0, n - 1)),
                             rscplayerentries.data()};
  rscnamelabel.fill(0);
  if (const PlayerRecord* p = rsceditplayer()) std::snprintf(rscnamelabel.data(), rscnamelabel.size(), "%s", REDIT_name(*p).c_str());
  rscnamelist.current = 0;
}

// Shows player i; `fix` corrects a weight out of range (not at entry,
// where a stored 255 shows as 400).
void rscshowplayer(int i, bool fix) {
  RscEdit& e = rscedit;
  e.index = i;
  rscnameoptions();
  PlayerRecord* p = rsceditplayer();
  if (!p) return;
  // Option numbers in row order, forced into each list's range. An odd stored value is thus shown
  // as the nearest option, while the record keeps it until the user changes that row. A stored
  // height of FOFF_MINHEIGHT + 3 is option 3.
  const int values[REP_ROWS] = {
      e.index, 0, REC_code(*p), std::min<int>(p->jersey, 99), std::min<int>(p->ratings[COL_HND], 1),
      std::min<int>(p->ratings[COL_LOOK], 1), std::clamp<int>(p->ratings[COL_HGT] - FOFF_MINHEIGHT, 0, kRscHeights - 1), 0, 0};
  // The lists are set directly as well, because rsceditenter calls this before its menu exists.
  rscpositionlist.current = static_cast<std::uint8_t>(std::min(values[REP_POSITION], POS_OWNCOUNT - 1));
  rscjerseylist.current = static_cast<std::uint8_t>(values[REP_JERSEY]);
  rschandlist.current = static_cast<std::uint8_t>(values[REP_HAND]);
  rscskinlist.current = static_cast<std::uint8_t>(values[REP_SKIN]);
  rscheightlist.current = static_cast<std::uint8_t>(values[REP_HEIGHT]);
  if (e.menu.menu) {
    for (int row : {REP_PLAYER, REP_NAME, REP_POSITION, REP_JERSEY, REP_HAND, REP_SKIN, REP_HEIGHT}) {
      MENU_setoption(e.menu.menu, row, values[row]);
      MENU_redrawitem(e.menu.menu, &rscedititems[row]);
    }
  }
  rscweighttext(fix ? REDIT_fixweight(*p) : REDIT_shownweight(*p));
}

// Common end of the name panel for OK and cancel. The PLAYER row lists the names too, so its
// options are rebuilt, and the menu takes the focus back.
void rscnameended() {
  RscEdit& e = rscedit;
  e.naming = false;
  rscnameoptions();
  if (e.menu.menu) {
    MENU_setoption(e.menu.menu, REP_PLAYER, e.index);
    MENU_redrawitem(e.menu.menu, &rscedititems[REP_PLAYER]);
    MENU_redrawitem(e.menu.menu, &rscedititems[REP_NAME]);
    CTL_setfocus(e.menu.menu);
  }
}

EventCode rscnameok(Control*, int) {
  RscEdit& e = rscedit;
  PlayerRecord* p = rsceditplayer();
  // An empty name keeps the old one: a player is never left without a name.
  if (p && e.naming && e.entry[0]) {
    REC_settext(p->name, std::string_view(e.entry.data()));
    // Called after the new name is stored, since it compares the record's name with the old one.
    REDIT_renamed(*p, e.before.data());
  }
  rscnameended();
  return EV_NONE;
}
EventCode rscnamecancel(Control*, int) {
  rscnameended();
  return EV_NONE;
}
PopupRoutine rscnameroutines[4] = {rscnameok, rscnamecancel, nullptr, rscnamecancel};

// Runs as the NAME option's routine and opens the panel when the row is selected; other codes are
// ignored.
EventCode rscnametype(EventCode code) {
  RscEdit& e = rscedit;
  const PlayerRecord* p = rsceditplayer();
  if (!p || code != EV_SELECT) return EV_NONE;
  e.before = p->name;
  // Forces an end to the text, as the strlen below relies on a terminator.
  e.before[FOFF_NAMELENGTH] = 0;
  e.entry = e.before;
  e.naming = true;
  e.panel = PanelLayout{};
  e.panel.options = POPUP_KINDENTRY;
  e.panel.entrysize = FOFF_NAMELENGTH;
  e.panel.entryvalue = static_cast<std::uint16_t>(std::strlen(e.entry.data()));
  e.panel.routines = rscnameroutines;
  e.panel.text[1] = reinterpret_cast<PrmText>("PLEASE ENTER A NAME");
  e.panel.text[4] = reinterpret_cast<PrmText>(e.entry.data());
  e.panel.text[5] = reinterpret_cast<PrmText>("OK");
  e.panel.text[6] = reinterpret_cast<PrmText>("CANCEL");
  CTL_create(CTL_POPUP, &e.panel);
  return EV_NONE;
}

// Skipped while a work record exists, because the menu built then has no CREATE PLAYER row. The
// test must stay the same as the one that picks the menu in rsceditenter.
void rsceditshowcreate() {
  if (rscedit.menu.menu && !REDIT_getwork())
    MENU_showitem(rscedit.menu.menu, &rscedititems[REP_CREATE], REDIT_createshown(rscedit.count) ? 1 : 0);
}

EventCode rsccreateplayer(ScreenItem*) {
  RscEdit& e = rscedit;
  if (!e.team || !REDIT_createshown(e.count)) return EV_NONE;
  PlayerRecord p{};
  RPLAY_newplayer(p);
  const int at = RPLAY_addplayer(*e.team, p);
  if (at < 0) return EV_NONE;
  // The count is raised before the player is shown; with the old count rsceditplayer would reject
  // the new index and the rows would not change.
  e.count = RPLAY_freeslot(*e.team);
  rscshowplayer(at, true);
  if (e.menu.menu) MENU_selectitem(e.menu.menu, &rscedititems[REP_NAME]);
  rsceditshowcreate();
  return EV_NONE;
}

// Fills the fixed option tables, sets the lists for the first player, then builds the menu on
// them. The work record's presence decides between the menus with and without CREATE PLAYER.
void rsceditenter(void*) {
  RscEdit& e = rscedit;
  e.team = rsceditinput;
  e.count = e.team ? RPLAY_freeslot(*e.team) : 0;
  e.naming = false;
  // An index of 255, or one past the last player, opens on the first player.
  const int start = rsceditindex < e.count ? rsceditindex : 0;
  for (int p = 0; p < POS_OWNCOUNT; p++) rscpositionentries[static_cast<std::size_t>(p)] = OptionEntry{REC_positionname(p), nullptr};
  for (int n = 0; n < 100; n++) {
    rscjerseylabels[static_cast<std::size_t>(n)] = std::to_string(n);
    rscjerseyentries[static_cast<std::size_t>(n)] = OptionEntry{rscjerseylabels[static_cast<std::size_t>(n)].c_str(), nullptr};
  }
  for (int h = 0; h < kRscHeights; h++) {
    rscheightlabels[static_cast<std::size_t>(h)] = GFX_heighttext(FOFF_MINHEIGHT + h);
    rscheightentries[static_cast<std::size_t>(h)] = OptionEntry{rscheightlabels[static_cast<std::size_t>(h)].c_str(), nullptr};
  }
  rscshowplayer(start, false);
  if (REDIT_getwork())
    FOFF_buildmenu(&e.menu, REDIT_EDITORPLAYERITEM, rscedittexts, &rsceditnocreate);
  else
    FOFF_buildmenu(&e.menu, REDIT_PLAYERITEM, rscedittexts, &rsceditlayout);
  rsceditshowcreate();
  if (e.menu.menu) {
    MENU_selectitem(e.menu.menu, &rscedititems[REP_NAME]);
    CTL_setfocus(e.menu.menu);
  }
}

EventCode rsceditprocess(void*, Control*, EventCode code) {
  RscEdit& e = rscedit;
  // While a name is typed the panel has the keys; handling EV_BACK here would leave the screen
  // under it.
  if (e.naming) return EV_NONE;
  if (code == EV_BACK || code == EV_START) {
    GFX_selectsound();
    // Passes the team and the player last shown back, so CUSTOMroster reopens there. The roster
    // editor takes its place from the work record instead, which the next line sets.
    REDIT_setteam(e.team, e.index);
    if (e.team && e.team == REDIT_getwork()) REDIT_setworkplayer(static_cast<std::uint8_t>(e.index));
    SCR_pop();
    return EV_NONE;
  }
  if (!e.menu.menu) return EV_NONE;
  PlayerRecord* p = rsceditplayer();
  const int row = MENU_currentrow(e.menu.menu);
  switch (code) {
    case EV_OPTION: {
      if (!p) break;
      const int index = MENU_optionindex(&rscedititems[row]);
      switch (row) {
        case REP_PLAYER:
          rscshowplayer(index, true);
          break;
        case REP_POSITION:
          // Replaces the whole position byte, flags included, so the change is made only when the
          // user picks a position and not when a player is shown.
          REDIT_setposition(*p, index);
          break;
        case REP_JERSEY:
          p->jersey = static_cast<std::uint8_t>(std::clamp(index, 0, 99));
          break;
        case REP_HAND:
          p->ratings[COL_HND] = static_cast<std::uint8_t>(index);
          break;
        case REP_SKIN:
          p->ratings[COL_LOOK] = static_cast<std::uint8_t>(index);
          break;
        case REP_HEIGHT:
          // The reverse of the step in rscshowplayer: option 3 is stored as FOFF_MINHEIGHT + 3.
          p->ratings[COL_HGT] = static_cast<std::uint8_t>(FOFF_MINHEIGHT + index);
          break;
        default:
          break;
      }
      break;
    }
    case EV_OPTIONDOWN:
    case EV_OPTIONUP:
      // Weight is the one row that reacts to the step codes: down takes one step off and up adds
      // one, and the text shows what was stored.
      if (p && row == REP_WEIGHT) {
        GFX_movesound();
        rscweighttext(REDIT_stepweight(*p, code == EV_OPTIONDOWN ? -1 : 1));
      }
      break;
    default:
      break;
  }
  return EV_NONE;
}

// Nothing is saved here, because each edit has already gone into the team's record. The input is
// cleared, so the next opening needs REDIT_seteditplayer first.
void rsceditexit(void*) {
  RscEdit& e = rscedit;
  if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
  FOFF_freemenu(&e.menu);
  e.team = nullptr;
  e.naming = false;
  rsceditinput = nullptr;
  rsceditindex = 255;
}

constexpr const char* kRscEditHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER (ON NAME) = EDIT NAME.|WHILE EDITING:|   ENTER/ESC = ACCEPT "
    "CHANGES.|OTHERWISE:|   ENTER = SELECT OPTION.|   ESC = ~9.@~4|   ~5|   ~6|~11|   NAME = EDIT NAME.|   ~7 ~9.@~G ~I "
    "= MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT2 ON NAME = EDIT NAME.|BUT3 = ~9.";

ScreenDesc RSCfrontoffice{rscfoffenter, rscfoffprocess, rscfoffexit, kRscFoffHelp, "FRONToffice", SCR_NOARGUMENT,
                          SCR_ANYSLOT, 0, 0};
ScreenDesc ROSTERedit{rsceditorenter, rscrosterprocess, rscrosterexit, kRscRosterHelp, "ROSTERedit", SCR_NOARGUMENT,
                      SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc CUSTOMroster{rsccustomenter, rscrosterprocess, rscrosterexit, kRscRosterHelp, "CUSTOMroster",
                        SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc ADDexisting{rscaddenter, rscaddprocess, rscaddexit, kRscAddHelp, "ADDexisting", SCR_NOARGUMENT,
                       SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc EDITplayer{rsceditenter, rsceditprocess, rsceditexit, kRscEditHelp, "EDITplayer", SCR_NOARGUMENT,
                      SCR_ANYSLOT, SCRF_OWNBACK, 0};

}  // namespace

// Entry from the main menu. It prepares the rosters and team list before the front office opens
// and the screen is pushed.
EventCode REDIT_frontoffice() {
  // The rosters of a season or of the settings go back to their store: the
  // editor works on the roster file's own team records.
  if (ROSTER_rostmode() == 1) ROSTER_attachchunks(0, -1);
  // Entry i is team i, for teams 0 to 29.
  leagueteams.count = 30;
  for (int i = 0; i < 30; i++) leagueteams.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  FOFF_openfrommain();
  SCR_push(&RSCfrontoffice);
  return EV_NONE;
}

void REDIT_setfileshell(EventCode (*openfiles)()) { rscfiles = openfiles; }

ScreenDesc* REDIT_frontofficescreen() { return &RSCfrontoffice; }
ScreenDesc* REDIT_rostereditscreen() { return &ROSTERedit; }
ScreenDesc* REDIT_customrosterscreen() { return &CUSTOMroster; }
ScreenDesc* REDIT_addexistingscreen() { return &ADDexisting; }
ScreenDesc* REDIT_editplayerscreen() { return &EDITplayer; }

// Sets what CUSTOMroster opens with; call it before the screen is shown. The team must outlive the
// screen, which keeps just the pointer.
void REDIT_setteam(CustomTeam* team, int index) {
  rscrosterteam = team;
  rscrosterplayer = index;
}
// Sets the team ADDexisting copies into; it has to be set again for each opening, as the exit
// routine clears it.
void REDIT_setaddteam(CustomTeam* team) { rscaddinput = team; }
// Sets the team and record index for EDITplayer, which likewise forgets both when it exits.
void REDIT_seteditplayer(CustomTeam* team, int index) {
  rsceditinput = team;
  rsceditindex = index;
}

// Reads the shared grid, so it answers for whichever list screen is open and gives an empty text
// once that screen has exited.
std::string REDIT_celltext(int row, int column) { return rsccelltext(row, column); }
// Counts players after the filter; it is 0 while the grid shows its message row.
int REDIT_listcount() { return static_cast<int>(rscgrid.rows.size()); }
