/*
 * Runs the roster screens: a menu leads to signing, releasing, reordering, creating and deleting
 * players. A screen is an enter, a process and an exit routine bound together in a ScreenDesc.
 * Enter fills file-level state and builds menus or grids over it, process turns event codes into
 * roster calls and refills that state, and exit frees what enter built. Grid text comes from cell
 * routines that read the state by row and column. Team lists are read from matchteams[0], so
 * FOFF_loadteam has to run before they are filled. One heap draft carries a new player across the
 * two creation screens.
 */
#include "leaguescreens/foffscreens.h"
#include "leaguescreens/statscrattr.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"
#include "leaguescreens/ctscreens.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/frucontract.h"
#include "leaguescreens/frutradescr.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/popup.h"
#include "ui/widget.h"

namespace {

constexpr std::uint16_t kFoffCursorItem = 936;  // the options menus' cursor bar
constexpr int kFoffAttributes = 18;             // rating columns WGT .. RBK

// ---- shared pieces -------------------------------------------------------------

void foffbuildmenu(FoffMenu* out, std::uint16_t item, PrmText* texts, MenuSpec* menuitems) {
  // Two places per item, with their number kept in texts[0], so a caller's array needs 2 * count +
  // 1 entries. The one-item position menu, for example, passes an array of three.
  const auto count = static_cast<PrmText>(2 * menuitems->count);
  texts[0] = count;
  for (PrmText i = 1; i <= count; i++) texts[i] = 0;
  *out = FoffMenu{};
  // Without a shell, or without its buildmenu routine, *out stays empty. The screens therefore
  // test the menu handle before they use it.
  const FoffShell* shell = FOFF_shell();
  if (shell && shell->buildmenu) shell->buildmenu(out, item, texts, menuitems);
}

// The handles are reset after the free, so later tests of the menu pointer fail instead of
// reaching a freed menu.
void fofffreemenu(FoffMenu* menu) {
  const FoffShell* shell = FOFF_shell();
  if (shell && shell->freemenu) shell->freemenu(menu);
  *menu = FoffMenu{};
}

// Lines of text the screens put up and take down with them.
struct FoffLines {
  // Display objects made by the shell. They are owned here and given back in clear().
  std::vector<DisplayObject*> objects;
  // Backing strings for the objects, which were handed c_str() pointers into this vector.
  std::vector<std::string> texts;
  // Call clear() once before the first add(): it reserves room for 16 strings. A seventeenth line
  // could make the vector grow and move the strings, and the pointers already given to the shell
  // would dangle.
  void add(const std::string& text, int x, int y) {
    const FoffShell* shell = FOFF_shell();
    texts.push_back(text);
    if (shell && shell->newtext) objects.push_back(shell->newtext(texts.back().c_str(), x, y));
  }
  void clear() {
    const FoffShell* shell = FOFF_shell();
    // The objects go first, while the strings they were given still exist.
    for (DisplayObject* o : objects)
      if (o && shell && shell->freetext) shell->freetext(o);
    objects.clear();
    texts.clear();
    texts.reserve(16);  // the texts stay where the pictures read them
  }
};

// Packs a menu's handles in the form the WID_ event routines take, so that a menu can share focus
// handling with grids. It is made anew for each event and owns nothing.
MenuWidget foffmenuwidget(const FoffMenu& m) { return MenuWidget{m.menu, nullptr, m.frame, 0, m.cursor, 0, 0}; }

// Cuts the text to the grid's cell width, terminator included: with a width of 5, "12345" is
// stored as "1234" and a zero. A width of zero or less leaves the cell untouched.
void foffputcell(void* cell, const std::string& text) {
  const int width = GRID_cellwidth();
  if (width > 0) std::snprintf(static_cast<char*>(cell), static_cast<std::size_t>(width), "%s", text.c_str());
}

// An attribute of a player record as a list shows it.
std::string foffattributetext(const PlayerRecord& record, int code) {
  // Zero-filled, so the result is an empty string if nothing is written.
  std::array<char, 16> text{};
  FOFF_attributetext(&record, 0, text, static_cast<std::uint16_t>(code));
  return text.data();
}

// The attribute code of list column `n` after the fixed ones.
int foffattributecode(int n) {
  if (FOFF_franchise()) return n == 0 ? 255 : n - 1;
  return n;
}
// Gives 19 columns in a franchise and 18 otherwise, in step with foffattributecode.
int foffattributecount() { return kFoffAttributes + (FOFF_franchise() ? 1 : 0); }

// A cell routine per column: each knows its own column, so no cell depends
// on which column the grid last drew.
using FoffCellText = std::string (*)(int row, int column);
// Has to cover the widest list: the delete list has 4 fixed columns and up to 19 attributes, so
// 23.
constexpr int kFoffMaxColumns = 24;
// The column is a template argument because a grid routine is a plain function pointer and cannot
// carry a value of its own.
template <FoffCellText Text, int Column>
void foffcell(int row, void* cell, std::uintptr_t, int) {
  foffputcell(cell, Text(row, Column));
}
// Expands the index sequence into one foffcell instance per column, so entry 5 of the array is the
// routine that asks Text for column 5.
template <FoffCellText Text, std::size_t... Columns>
constexpr std::array<GridCellRoutine, kFoffMaxColumns> foffcellsof(std::index_sequence<Columns...>) {
  return {foffcell<Text, static_cast<int>(Columns)>...};
}
// One ready-made table per text function. The text function has to accept all 24 column numbers
// and return "" for those its list does not have.
template <FoffCellText Text>
constexpr std::array<GridCellRoutine, kFoffMaxColumns> kFoffCells = foffcellsof<Text>(std::make_index_sequence<kFoffMaxColumns>{});

// A list of the screen package: `fixed` leading columns, then attribute
// columns scrolled through `visible - fixed` places.
struct FoffList {
  // The arrays below sit beside the widget because the grid spec is given pointers into them. A
  // FoffList should therefore stay in place while its grid exists.
  GridWidget widget{};
  // One count and 84 cell places, enough for the largest list of 7 visible columns by 12 rows.
  std::array<PrmText, 1 + 7 * 12> texts{};
  std::array<std::uint8_t, 7> widths{};
  std::array<std::uint8_t, 7> firstcells{};
  // A copy of the routine table, giving the spec a pointer that lasts as long as the list.
  std::array<GridCellRoutine, kFoffMaxColumns> cells{};
};

// Lays out the text places column by column and builds the grid. The caller fills its data first,
// passes at most 7 visible columns, and keeps visible * rows within 84.
void fofflistbuild(FoffList& l, std::uint16_t item, int rows, int fixed, int visible, int total, int count,
                   const std::uint8_t* widths, const std::array<GridCellRoutine, kFoffMaxColumns>& routines) {
  l.texts.fill(0);
  l.texts[0] = static_cast<PrmText>(visible * rows);
  for (int c = 0; c < visible; c++) {
    l.widths[static_cast<std::size_t>(c)] = widths[c];
    // Place 0 holds the count, so cells start at 1. With 12 rows, column 0 starts at 1, column 1
    // at 13 and column 6 at 73, which still fits a byte.
    l.firstcells[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(1 + c * rows);
  }
  l.cells = routines;
  GridWidgetSpec g{};
  g.text = l.texts.data();
  g.frameid = item;
  g.cursorid = kFoffCursorItem;
  g.visiblerows = static_cast<std::uint8_t>(rows);
  // An empty list still gets one row, where the text routines can show their "no players" line.
  g.totalrows = static_cast<std::uint16_t>(std::max(1, count));
  g.visiblecolumns = static_cast<std::uint8_t>(fixed);
  // Scrolling is switched on only when there are columns beyond the fixed ones. The ratings grid
  // passes total equal to fixed and stays still.
  if (total > fixed) {
    g.scrollswitch = 1;
    g.totalcolumns = static_cast<std::uint16_t>(total);
    g.scrollvisible = static_cast<std::uint8_t>(visible);
  }
  g.widths = l.widths.data();
  g.firstcells = l.firstcells.data();
  g.cellcallbacks = l.cells.data();
  g.rowcallback = WID_gridrowcursor;
  g.highlight = 1;
  g.headingcell = GRID_NOHEADINGS;
  g.framelayout = 0xFF;
  WID_buildgrid(&g, &l.widget);
}

// Turns the window position into a list index: top row 5 with the cursor on row 3 gives 8. Without
// a grid it gives 0, and an empty list also reports a row, so callers check the result against
// their own count.
int fofflistrow(FoffList& l) {
  GridState* g = WID_gridstate(&l.widget);
  return g ? g->toprow + g->cursorrow : 0;
}

// Fits the grid to a new count after the data behind it has changed. Call it after the refill,
// because the refresh draws from the new data.
void fofflistsize(FoffList& l, int count) {
  if (GridState* g = WID_gridstate(&l.widget)) {
    // Read before the resize and held inside the new list. If the last of 10 players goes while
    // the cursor is on row 9, it lands on row 8; with no players left it is row 0.
    const int row = std::min(fofflistrow(l), std::max(0, count - 1));
    GRID_setsize(g, std::max(1, count), -1);
    GRID_setcursor(g, row, g->cursorcolumn);
    GRID_refresh(g);
    // An empty list shows its message row without a cursor bar, since nothing there can be picked.
    if (l.widget.cursor) {
      if (count > 0)
        OBJ_show(l.widget.cursor);
      else
        OBJ_hide(l.widget.cursor);
    }
  }
}

// The grid test matters: without it, a missing grid would compare equal to a null focus.
bool fofffocused(const FoffList& l) { return l.widget.grid && CTL_focused() == l.widget.grid; }

std::string foffteamname(int team) {
  // A std::string must not be built from a null pointer, so an unknown team becomes an empty name.
  const char* n = SEAS_teamname(team);
  return n ? n : "";
}

// ---- FRONToffice -----------------------------------------------------------------

EventCode fofftrade(ScreenItem*) {
  if (FOFF_tradeallowed()) SCR_push(&TRADEplayer);
  return EV_NONE;
}
// The screens are reached through accessor functions here because their descriptors are defined
// only at the end of the namespace.
EventCode foffsign(ScreenItem*) {
  SCR_push(FOFF_signscreen());
  return EV_NONE;
}
EventCode foffrelease(ScreenItem*) {
  SCR_push(FOFF_releasescreen());
  return EV_NONE;
}
EventCode foffreorder(ScreenItem*) {
  SCR_push(FOFF_reorderscreen());
  return EV_NONE;
}
EventCode foffcreate(ScreenItem*) {
  if (FOFF_createallowed()) SCR_push(FOFF_createscreen());
  return EV_NONE;
}
EventCode foffdelete(ScreenItem*) {
  SCR_push(FOFF_deletescreen());
  return EV_NONE;
}
EventCode foffcustom(ScreenItem*) {
  SCR_push(&CUSTOMteam);
  return EV_NONE;
}

// The position in this array is the item number passed to FOFF_itemshown and FOFF_startitem, so
// the order cannot change without changing those too.
ScreenItem foffmenuitems[FOFF_ITEMS] = {
    {"TRADE PLAYER", 0, 0, nullptr, fofftrade},     {"SIGN PLAYER", 0, 0, nullptr, foffsign},
    {"RELEASE PLAYER", 0, 0, nullptr, foffrelease}, {"REORDER ROSTER", 0, 0, nullptr, foffreorder},
    {"CREATE PLAYER", 0, 0, nullptr, foffcreate},   {"DELETE PLAYER", 0, 0, nullptr, foffdelete},
    {"CUSTOM TEAMS", 0, 0, nullptr, foffcustom},
};
// Lives as long as the program, so its selected pointer carries the last choice from one visit to
// the next.
MenuSpec foffmenuspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS | MENUF_REMEMBER, 0, nullptr, 0, 1, FOFF_ITEMS + 1, FOFF_ITEMS,
                      FOFF_ITEMS, foffmenuitems, nullptr};
PrmText foffmenutexts[2 * FOFF_ITEMS + 1];
FoffMenu foffmenu{};

// Sets the starting item before the build, which reads the spec, and hides items after it, since
// MENU_showitem needs a built menu.
void foffmenuenter(void*) {
  const int created = ROSTER_createdcount();
  if (foffmenuspec.selected) {
    // Pointer distance from the array's start gives the item number. FOFF_startitem may replace
    // it, taking the number of created players into account.
    const int remembered = static_cast<int>(foffmenuspec.selected - foffmenuitems);
    foffmenuspec.selected = &foffmenuitems[FOFF_startitem(remembered, created)];
  }
  foffbuildmenu(&foffmenu, FOFF_MENUITEM, foffmenutexts, &foffmenuspec);
  if (!foffmenu.menu) return;
  for (int i = 0; i < FOFF_ITEMS; i++)
    if (!FOFF_itemshown(i, FOFF_rostermode, created)) MENU_showitem(foffmenu.menu, &foffmenuitems[i], 0);
}

// Both ways out call FOFF_leave. EV_START also pops the screen; EV_BACK does not, because this
// descriptor lacks SCRF_OWNBACK, the flag carried by the screens that handle going back
// themselves.
EventCode foffmenuprocess(void*, Control*, EventCode code) {
  if (code == EV_START) {
    GFX_selectsound();
    FOFF_leave();
    SCR_pop();
  } else if (code == EV_BACK) {
    FOFF_leave();
  }
  return EV_NONE;
}

void foffmenuexit(void*) { fofffreemenu(&foffmenu); }

// Two '@' marks split this and the other help strings into three parts. The first names keyboard
// keys and the last names BUT buttons, so a change to the controls needs both edited.
constexpr const char* kFoffMenuHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   ~5|   ~6|   ~7 ~9.| |~1 OR "
    "~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|BUT3 = ~9.| |~1 OR ~2.";

// ---- CREATEplayer: the first screen ------------------------------------------------

FoffDraft* foffdraft = nullptr;

// These numbers index foffcreateitems and are compared with MENU_currentrow, so they must follow
// the order of the items.
enum FoffCreateRow { FCR_TEAM, FCR_NAME, FCR_POSITION, FCR_JERSEY, FCR_HAND, FCR_SKIN, FCR_HEIGHT, FCR_WEIGHT,
                     FCR_CONTINUE, FCR_ROWS };

// Entry 0 is the free agent choice, and team t sits at t + 1. The strings are kept because the
// option entries point into them.
std::array<std::string, LEAGUE_TEAMS + 1> foffteamlabels;
std::array<OptionEntry, LEAGUE_TEAMS + 1> foffteamentries{};
std::array<OptionEntry, POS_OWNCOUNT> foffpositionentries{};
std::array<std::string, 100> foffjerseylabels;
std::array<OptionEntry, 100> foffjerseyentries{};
// The jersey numbers behind the option entries, in the same order, used to turn an option index
// back into a number.
std::vector<int> foffjerseys;
std::array<OptionEntry, 2> foffhandentries{{{"LEFT", nullptr}, {"RIGHT", nullptr}}};
std::array<OptionEntry, 2> foffskinentries{{{"LIGHT", nullptr}, {"DARK", nullptr}}};
std::array<std::string, FOFF_MAXHEIGHT - FOFF_MINHEIGHT + 1> foffheightlabels;
std::array<OptionEntry, FOFF_MAXHEIGHT - FOFF_MINHEIGHT + 1> foffheightentries{};
std::string foffweightlabel;
// Weight has one entry whose label is rewritten at each step, instead of an entry for every
// possible weight.
std::array<OptionEntry, 1> foffweightentry{};
// Shown by the NAME row. The entry points at this array, so copying a new name into it is enough
// before a redraw.
std::array<char, FOFF_NAMELENGTH + 1> foffnamelabel{};
std::array<OptionEntry, 1> foffnameentry{};

OptionList foffteamlist{LEAGUE_TEAMS + 1, 0, foffteamentries.data()};
OptionList foffnamelist{1, 0, foffnameentry.data()};
OptionList foffpositionlist{POS_OWNCOUNT, 0, foffpositionentries.data()};
// The count here is only a start value; foffjerseyoptions sets it whenever position or team
// changes.
OptionList foffjerseylist{1, 0, foffjerseyentries.data()};
OptionList foffhandlist{2, 1, foffhandentries.data()};
OptionList foffskinlist{2, 1, foffskinentries.data()};
OptionList foffheightlist{FOFF_MAXHEIGHT - FOFF_MINHEIGHT + 1, 0, foffheightentries.data()};
OptionList foffweightlist{1, 0, foffweightentry.data()};

EventCode foffcreatecontinue(ScreenItem*);
EventCode foffcreatename(EventCode code);

constexpr std::uint8_t kFoffOption = ITEMF_OPTIONS | ITEMF_SOUND;
ScreenItem foffcreateitems[FCR_ROWS] = {
    {"TEAM", kFoffOption, 0, &foffteamlist, nullptr},
    {"NAME", ITEMF_OPTIONS, ITEMF2_NOARROWS, &foffnamelist, nullptr},
    {"POSITION", kFoffOption, 0, &foffpositionlist, nullptr},
    {"NUMBER", kFoffOption, 0, &foffjerseylist, nullptr},
    {"HAND", kFoffOption, 0, &foffhandlist, nullptr},
    {"SKIN", kFoffOption, 0, &foffskinlist, nullptr},
    {"HEIGHT", kFoffOption, 0, &foffheightlist, nullptr},
    {"WEIGHT", ITEMF_OPTIONS, ITEMF2_STEPS, &foffweightlist, nullptr},
    {"CONTINUE", 0, 0, nullptr, foffcreatecontinue},
};
MenuSpec foffcreatespec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FCR_ROWS + 1, FCR_ROWS, FCR_ROWS,
                        foffcreateitems, nullptr};
PrmText foffcreatetexts[2 * FCR_ROWS + 1];
FoffMenu foffcreatemenu{};
FoffLines foffcreatelines;

// The name panel: the typed name replaces the draft's on OK.
std::array<char, FOFF_NAMELENGTH + 1> foffnamebuffer{};
PopupSpec foffnamepanel{};
// An empty entry leaves the old name in place. Focus goes back to the menu in either case.
EventCode foffnameok(Control*, int) {
  if (foffdraft && foffnamebuffer[0]) {
    REC_settext(foffdraft->name, std::string_view(foffnamebuffer.data()));
    foffnamelabel = foffdraft->name;
    if (foffcreatemenu.menu) MENU_redrawitem(foffcreatemenu.menu, &foffcreateitems[FCR_NAME]);
  }
  if (foffcreatemenu.menu) CTL_setfocus(foffcreatemenu.menu);
  return EV_NONE;
}
EventCode foffnamecancel(Control*, int) {
  if (foffcreatemenu.menu) CTL_setfocus(foffcreatemenu.menu);
  return EV_NONE;
}
// The cancel routine fills two slots, and neither of them touches the draft.
PopupRoutine foffnameroutines[4] = {foffnameok, foffnamecancel, nullptr, foffnamecancel};

// Runs as the NAME entry's routine and acts only on EV_SELECT. The panel edits a copy of the name,
// so cancelling needs no undo.
EventCode foffcreatename(EventCode code) {
  if (!foffdraft || code != EV_SELECT) return EV_NONE;
  foffnamebuffer = foffdraft->name;
  // The array has one element more than the name length, and zeroing it guarantees that the text
  // handed to the panel ends.
  foffnamebuffer[FOFF_NAMELENGTH] = 0;
  foffnamepanel = PopupSpec{};
  foffnamepanel.options = POPUP_KINDENTRY;
  foffnamepanel.entrysize = FOFF_NAMELENGTH;
  foffnamepanel.routines = foffnameroutines;
  foffnamepanel.text[1] = reinterpret_cast<PrmText>("PLEASE ENTER A NAME");
  // The panel is given the address of the file-level buffer, which is where foffnameok later reads
  // the typed text.
  foffnamepanel.text[4] = reinterpret_cast<PrmText>(foffnamebuffer.data());
  foffnamepanel.text[5] = reinterpret_cast<PrmText>("OK");
  foffnamepanel.text[6] = reinterpret_cast<PrmText>("CANCEL");
  CTL_create(CTL_POPUP, &foffnamepanel);
  return EV_NONE;
}

// Rebuilds the number choices for the draft's position and team and makes the draft agree with
// them. For a draft on a team, that team must already be loaded.
void foffjerseyoptions() {
  foffjerseys = FOFF_jerseylist(foffdraft->position, foffdraft->team == FOFF_NOTEAM);
  // Keeps the list from being empty, so that foffjerseys[at] below is valid.
  if (foffjerseys.empty()) foffjerseys.push_back(foffdraft->jersey);
  const std::size_t n = std::min<std::size_t>(foffjerseys.size(), foffjerseyentries.size());
  for (std::size_t i = 0; i < n; i++) {
    foffjerseylabels[i] = std::to_string(foffjerseys[i]);
    foffjerseyentries[i] = OptionEntry{foffjerseylabels[i].c_str(), nullptr};
  }
  foffjerseylist.count = static_cast<std::uint8_t>(n);
  // The present number is kept if it is still offered; otherwise the first one is taken. A draft
  // with 12 and a list of 50, 51, 52 ends up with 50.
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; i++)
    if (foffjerseys[i] == foffdraft->jersey) at = i;
  foffjerseylist.current = static_cast<std::uint8_t>(at);
  foffdraft->jersey = static_cast<std::uint8_t>(foffjerseys[at]);
}

// Copies the whole draft into the option lists. It runs on every entry and before the menu is
// built, so coming back from the ratings screen shows the earlier choices.
void foffcreateoptions() {
  FoffDraft& d = *foffdraft;
  foffteamlabels[0] = "FREE AGENT";
  foffteamentries[0] = OptionEntry{foffteamlabels[0].c_str(), nullptr};
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    foffteamlabels[static_cast<std::size_t>(t) + 1] = foffteamname(t);
    // The pointer is taken after the label has been assigned, since an assignment can move a
    // string's characters.
    foffteamentries[static_cast<std::size_t>(t) + 1] = OptionEntry{foffteamlabels[static_cast<std::size_t>(t) + 1].c_str(), nullptr};
  }
  foffteamlist.current = static_cast<std::uint8_t>(d.team == FOFF_NOTEAM ? 0 : d.team + 1);
  foffnamelabel = d.name;
  foffnameentry[0] = OptionEntry{foffnamelabel.data(), foffcreatename};
  for (int p = 0; p < POS_OWNCOUNT; p++) foffpositionentries[static_cast<std::size_t>(p)] = OptionEntry{REC_positionname(p), nullptr};
  foffpositionlist.current = d.position;
  foffjerseyoptions();
  foffhandlist.current = d.hand;
  foffskinlist.current = d.skin;
  for (std::size_t i = 0; i < foffheightlabels.size(); i++) {
    foffheightlabels[i] = GFX_heighttext(FOFF_MINHEIGHT + static_cast<int>(i));
    foffheightentries[i] = OptionEntry{foffheightlabels[i].c_str(), nullptr};
  }
  // Option 0 stands for FOFF_MINHEIGHT, and foffcreateoption adds the same offset back when a
  // choice is read.
  foffheightlist.current = static_cast<std::uint8_t>(d.height - FOFF_MINHEIGHT);
  foffweightlabel = std::to_string(d.weight) + " LBS";
  foffweightentry[0] = OptionEntry{foffweightlabel.c_str(), nullptr};
}

// The null pointer is what tells the creation routines that no draft exists, so it is set together
// with the delete.
void foffenddraft() {
  delete foffdraft;
  foffdraft = nullptr;
}

EventCode foffcreatecontinue(ScreenItem*) {
  GFX_selectsound();
  // Only a result of 0 from FOFF_continuecheck opens the ratings screen. The draft stays allocated
  // for that screen to work on.
  if (foffdraft && FOFF_continuecheck(*foffdraft) == 0) SCR_push(FOFF_ratingsscreen());
  return EV_NONE;
}

void foffcreateenter(void*) {
  // A draft that already exists means the player came back from the ratings screen, and it is
  // kept.
  if (!foffdraft) {
    foffdraft = new FoffDraft;
    FOFF_draftinit(*foffdraft);
  }
  foffcreateoptions();
  foffbuildmenu(&foffcreatemenu, FOFF_CREATEITEM, foffcreatetexts, &foffcreatespec);
  foffcreatelines.clear();
  foffcreatelines.add(FOFF_createtitle(ROSTER_createdcount()), 200, 440);
}

// Copies the option just changed into the draft. NAME, WEIGHT and CONTINUE fall to the default
// because they are handled elsewhere.
void foffcreateoption(int row) {
  FoffDraft& d = *foffdraft;
  ScreenItem* item = &foffcreateitems[row];
  const int index = MENU_optionindex(item);
  switch (row) {
    case FCR_TEAM:
      d.team = static_cast<std::uint8_t>(index == 0 ? FOFF_NOTEAM : index - 1);
      // FOFF_jerseylist is told the position and whether this is a free agent, but not which team,
      // so the chosen team is loaded before the numbers are rebuilt.
      if (d.team != FOFF_NOTEAM) FOFF_loadteam(d.team);
      foffjerseyoptions();
      // The rebuild may have changed the selected number, so the NUMBER row is set to match.
      MENU_setoption(foffcreatemenu.menu, FCR_JERSEY, foffjerseylist.current);
      break;
    case FCR_POSITION:
      FOFF_setposition(d, index);
      foffjerseyoptions();
      // A new position can bring a different set of numbers, so this row follows here too.
      MENU_setoption(foffcreatemenu.menu, FCR_JERSEY, foffjerseylist.current);
      break;
    case FCR_JERSEY:
      if (index >= 0 && index < static_cast<int>(foffjerseys.size())) d.jersey = static_cast<std::uint8_t>(foffjerseys[static_cast<std::size_t>(index)]);
      break;
    case FCR_HAND:
      d.hand = static_cast<std::uint8_t>(index);
      break;
    case FCR_SKIN:
      d.skin = static_cast<std::uint8_t>(index);
      break;
    case FCR_HEIGHT:
      d.height = static_cast<std::uint8_t>(FOFF_MINHEIGHT + index);
      break;
    default:
      break;
  }
}

EventCode foffcreateprocess(void*, Control*, EventCode code) {
  if (!foffdraft || !foffcreatemenu.menu) return EV_NONE;
  const int row = MENU_currentrow(foffcreatemenu.menu);
  switch (code) {
    case EV_OPTION:
      foffcreateoption(row);
      break;
    case EV_OPTIONDOWN:
    case EV_OPTIONUP:
      if (row == FCR_WEIGHT) {
        // Direction is -1 or +1, and FOFF_stepweight decides the resulting weight.
        foffdraft->weight = static_cast<std::uint16_t>(FOFF_stepweight(foffdraft->weight, code == EV_OPTIONDOWN ? -1 : 1));
        foffweightlabel = std::to_string(foffdraft->weight) + " LBS";
        // The label is set again because the new string may keep its characters at another
        // address.
        foffweightentry[0].label = foffweightlabel.c_str();
        // WEIGHT has no ITEMF_SOUND flag, unlike the other option rows that step, so the sound is
        // played here.
        GFX_movesound();
        MENU_redrawitem(foffcreatemenu.menu, &foffcreateitems[FCR_WEIGHT]);
      }
      break;
    case EV_START:
      foffcreatecontinue(nullptr);
      break;
    case EV_BACK:
      GFX_selectsound();
      // A result of 0 is the first button, CONTINUE, which drops the draft. Any other answer stays
      // on the screen with the draft intact.
      if (FOFF_message("CURRENT PLAYER WILL", "BE LOST.", nullptr, "CONTINUE", "CANCEL", 1) == 0) {
        foffenddraft();
        SCR_pop();
      }
      break;
    default:
      break;
  }
  return EV_NONE;
}

// Frees only what is on display. The draft is left alone, since the ratings screen may be about to
// use it.
void foffcreateexit(void*) {
  foffcreatelines.clear();
  fofffreemenu(&foffcreatemenu);
}

constexpr const char* kFoffCreateHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ESC = ~9.|ENTER ON NAME = EDIT NAME.|SPACEBAR = CONTINUE.@~4|   ~5|"
    "   ~6|   ~7 ~9.|~11|   NAME = EDIT NAME.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT3 = ~9.|BUT2 ON NAME = "
    "EDIT NAME.|BUT1 = CONTINUE.";

// ---- CREATEplayer: the ratings screen -------------------------------------------------

std::array<std::string, FOFF_KEYSLOTS> foffratinglabels;
// Rating values are shown like the weight: every row has a list with a single entry, and the label
// of that entry is rewritten after a step.
std::array<std::string, FOFF_KEYSLOTS> foffratingvalues;
std::array<std::array<OptionEntry, 1>, FOFF_KEYSLOTS> foffratingentries{};
std::array<OptionList, FOFF_KEYSLOTS> foffratinglists{};
ScreenItem foffratingitems[FOFF_KEYSLOTS] = {};
MenuSpec foffratingspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FOFF_KEYSLOTS + 1, FOFF_KEYSLOTS,
                        FOFF_KEYSLOTS, foffratingitems, nullptr};
PrmText foffratingtexts[2 * FOFF_KEYSLOTS + 1];
FoffMenu foffratingmenu{};
FoffList foffotherlist;
FoffLines foffratinglines;
// The team's payroll as read on entry, without the new player; the cap test adds the draft's
// salary to it.
int foffratingpayroll = 0;

// Shows a blank for a slot the draft does not use or for a value of 0. The caller redraws the row
// afterwards.
void foffratingvalue(int k) {
  const int v = foffdraft->keyvalue[static_cast<std::size_t>(k)];
  foffratingvalues[static_cast<std::size_t>(k)] = k < foffdraft->keycount && v > 0 ? std::to_string(v) : " ";
  foffratingentries[static_cast<std::size_t>(k)][0].label = foffratingvalues[static_cast<std::size_t>(k)].c_str();
}

void foffratinglinesdraw() {
  const FoffDraft& d = *foffdraft;
  foffratinglines.clear();
  foffratinglines.add(std::string(REC_text(d.name)) + "  " + REC_positionname(d.position) + "  #" + std::to_string(d.jersey), 100, 20);
  foffratinglines.add("POINTS LEFT: " + std::to_string(d.left), 420, 20);
}

// Packs two attributes into a grid row, as label, value, label, value. Row 1, column 2 gives n = 2
// * 1 + 1 = 3, the label of the fourth attribute, and column 3 gives its value. With an odd count
// the last pair is blank.
std::string foffothertext(int row, int column) {
  const FoffDraft* d = foffdraft;
  const int n = 2 * row + column / 2;
  if (!d || n >= d->othercount) return "";
  const int c = d->others[static_cast<std::size_t>(n)];
  return column % 2 == 0 ? FOFF_attributelabel(c) : std::to_string(d->value[static_cast<std::size_t>(c)]);
}
// Takes the first creation screen out of the stack before popping the ratings screen, so the user
// lands on whatever was below both instead of back in an ended draft.
void foffendcreation() {
  foffenddraft();
  SCR_stackremove(FOFF_createscreen());
  SCR_pop();
}

void foffratingenter(void*) {
  if (!foffdraft) return;
  FoffDraft& d = *foffdraft;
  // Skipped once the ratings are ready, so points already spent survive a trip back to the first
  // screen.
  if (!d.ratingsready) FOFF_setupratings(d);
  // A free agent counts against no team, so no payroll is needed.
  foffratingpayroll = d.team == FOFF_NOTEAM ? 0 : FOFF_payroll();
  // All slots are filled, even unused ones, because the menu spec has a fixed number of items. The
  // unused rows are hidden once the menu is built.
  for (int k = 0; k < FOFF_KEYSLOTS; k++) {
    const auto uk = static_cast<std::size_t>(k);
    foffratinglabels[uk] = k < d.keycount ? FOFF_attributelabel(d.keycolumn[uk]) : "N/A";
    foffratingentries[uk][0] = OptionEntry{" ", nullptr};
    foffratinglists[uk] = OptionList{1, 0, foffratingentries[uk].data()};
    foffratingitems[k] = ScreenItem{foffratinglabels[uk].c_str(), ITEMF_OPTIONS, ITEMF2_STEPS, &foffratinglists[uk], nullptr};
    foffratingvalue(k);
  }
  foffbuildmenu(&foffratingmenu, FOFF_RATINGSITEM, foffratingtexts, &foffratingspec);
  if (foffratingmenu.menu)
    for (int k = d.keycount; k < FOFF_KEYSLOTS; k++) MENU_showitem(foffratingmenu.menu, &foffratingitems[k], 0);
  static constexpr std::uint8_t kWidths[4] = {5, 5, 5, 5};
  // Rounds up to whole rows: 7 attributes need 4 rows, the last one half filled.
  fofflistbuild(foffotherlist, FOFF_OTHERSITEM, 4, 4, 4, 4, (d.othercount + 1) / 2, kWidths, kFoffCells<foffothertext>);
  // Nothing can be picked in this grid, so its cursor bar is hidden.
  if (foffotherlist.widget.cursor) OBJ_hide(foffotherlist.widget.cursor);
  // The grid is built after the menu, so focus is set explicitly to where editing starts.
  if (foffratingmenu.menu) CTL_setfocus(foffratingmenu.menu);
  foffratinglinesdraw();
}

void foffratingstart() {
  FoffDraft& d = *foffdraft;
  GFX_selectsound();
  const PlayerRecord record = FOFF_buildplayer(d);
  const bool freeagent = d.team == FOFF_NOTEAM;
  // The cap is tested only for a player joining a team. When it is exceeded, the message is shown
  // and the draft stays open for changes.
  if (!freeagent && FOFF_overcap(foffratingpayroll + d.salary, FOFF_cap(), FOFF_capon())) {
    FOFF_message("SALARY CAP EXCEEDED, CANNOT", "SIGN PLAYER.");
    return;
  }
  const std::string name(REC_text(d.name));
  const std::string question = "CREATE " + name + " AT AN ANNUAL SALARY OF " + FOFF_money(d.salary) + "?";
  // Three lines of at most 30 characters, broken at blanks.
  std::array<std::string, 3> lines;
  std::size_t line = 0;
  for (std::size_t at = 0; at < question.size() && line < 3;) {
    std::size_t end = std::min(question.size(), at + 30);
    if (end < question.size()) {
      // Looks back from index at + 30, one past a full line. With a name of ten characters, the
      // blank after ANNUAL is at index 30, so line one is exactly 30 characters and line two
      // starts at 31 with SALARY. A word with no blank before it is cut at 30.
      const std::size_t blank = question.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;
    }
    lines[line++] = question.substr(at, end - at);
    at = end;
    while (at < question.size() && question[at] == ' ') at++;
  }
  const bool yes = FOFF_message(lines[0].c_str(), lines[1].c_str(), lines[2].c_str(), "SAVE AND EXIT", "CANCEL", 1) == 0;
  if (freeagent) {
    if (!yes) return;
    FOFF_savefreeagent(record);
  } else if (yes) {
    FOFF_saveteamplayer(record, d.team);
  }
  foffendcreation();
}

EventCode foffratingprocess(void*, Control*, EventCode code) {
  if (!foffdraft) return EV_NONE;
  MenuWidget w = foffmenuwidget(foffratingmenu);
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN:
    case EV_TAB:
      WID_menugridevent(&w, &foffotherlist.widget, code);
      break;
    case EV_OPTIONDOWN:
    case EV_OPTIONUP:
      // The same event codes can arrive while the grid has the focus; a rating changes only when
      // the menu holds it.
      if (foffratingmenu.menu && CTL_focused() == foffratingmenu.menu) {
        const int k = MENU_currentrow(foffratingmenu.menu);
        // FOFF_steprating reports whether the step was accepted. A refused step makes no sound and
        // no redraw, and an accepted one also rewrites the points-left line.
        if (FOFF_steprating(*foffdraft, k, code == EV_OPTIONDOWN ? -1 : 1)) {
          GFX_movesound();
          foffratingvalue(k);
          MENU_redrawitem(foffratingmenu.menu, &foffratingitems[k]);
          foffratinglinesdraw();
        }
      }
      break;
    case EV_START:
      foffratingstart();
      break;
    case EV_BACK:
      GFX_selectsound();
      // Returns to the first creation screen with the draft still in place.
      SCR_pop();
      break;
    default:
      break;
  }
  return EV_NONE;
}

// The draft is not released here, because leaving this screen can also mean going back to the
// first one.
void foffratingexit(void*) {
  foffratinglines.clear();
  WID_freegrid(&foffotherlist.widget);
  fofffreemenu(&foffratingmenu);
}

constexpr const char* kFoffRatingHelp =
    "TAB = CHANGE FOCUS.|WHILE RATINGS:|   ~G ~I = MOVE CURSOR.|   ~H ~J = EDIT RATING.|OTHERWISE:|   ~H ~J = "
    "SCROLL RATINGS.|SPACEBAR = SAVE PLAYER.|ESC = ~9.@~4|   ~5|~12|   RATING = EDIT RATING.|   ~7 ~9.@TAB = CHANGE "
    "FOCUS.|WHILE RATINGS:|   ~G ~I = MOVE CURSOR.|   ~H ~J = EDIT RATING.|BUT1 = SAVE PLAYER.|BUT3 = ~9.";

// ---- the player lists (delete, sign, release) ------------------------------------------

constexpr std::uint8_t kFoffListWidths[7] = {4, 22, 5, 6, 5, 5, 5};
// 12 rows by 7 places use up all 84 cells of a FoffList, so neither number can grow unless that
// array does.
constexpr int kFoffListRows = 12, kFoffListFixed = 3, kFoffListVisible = 7;

// One row of a list: a player record and, for the delete list, its team.
std::string fofflistcell(const PlayerRecord& r, int column, int fixed, const std::string& teamtext) {
  if (column == 0) return std::to_string(r.jersey);
  if (column == 1) return std::string(REC_text(r.name));
  // The mask leaves only the position code, dropping the other bits stored with it.
  if (column == 2) return REC_positionname(r.position & POS_CODEMASK);
  if (fixed == 4 && column == 3) return teamtext;
  const int n = column - fixed;
  if (n < 0 || n >= foffattributecount()) return "";
  return foffattributetext(r, foffattributecode(n));
}

// DELETEplayer.
FoffList foffdeletelist;
// Ids and records run in parallel: index i is the same player in both, and it is also the grid
// row.
std::vector<PlayerId> foffdeleteids;
std::vector<PlayerRecord> foffdeleterecords;
// The value from ROSTER_beginplayermap, kept to be handed back to ROSTER_endplayermap on exit.
int foffdeletemap = 0;

void foffdeletefill() {
  foffdeleteids = FOFF_createdlist();
  foffdeleterecords.assign(foffdeleteids.size(), PlayerRecord{});
  for (std::size_t i = 0; i < foffdeleteids.size(); i++) ROSTER_copyplayer(foffdeleteids[i], &foffdeleterecords[i]);
}

// With no created players the grid still asks for its single row, and column 1 of that row carries
// the message.
std::string foffdeletetext(int row, int column) {
  if (row < 0 || row >= static_cast<int>(foffdeleteids.size())) return row == 0 && column == 1 ? "NO CREATED PLAYERS" : "";
  std::string team = "(FA)";
  // A team number of 255 means no team and keeps "(FA)", as does a missing team record.
  const int t = STAT_playerteam(foffdeleteids[static_cast<std::size_t>(row)]);
  if (t != 255)
    if (const TeamRecord* rec = ROSTER_teamrec(t)) team = std::string(REC_text(rec->info.abbreviation));
  return fofflistcell(foffdeleterecords[static_cast<std::size_t>(row)], column, 4, team);
}

void foffdeleteenter(void*) {
  // Opened before the list is filled and drawn, and closed in foffdeleteexit after the grid is
  // gone.
  foffdeletemap = ROSTER_beginplayermap();
  foffdeletefill();
  fofflistbuild(foffdeletelist, FOFF_LISTITEM, kFoffListRows, 4, kFoffListVisible, 4 + foffattributecount(),
                static_cast<int>(foffdeleteids.size()), kFoffListWidths, kFoffCells<foffdeletetext>);
}

EventCode foffdeleteprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN:
      WID_gridevent(&foffdeletelist.widget, code);
      // Resizing to the same count also shows or hides the cursor bar, which matters when the list
      // is empty.
      if (code == EV_ENTER) fofflistsize(foffdeletelist, static_cast<int>(foffdeleteids.size()));
      break;
    case EV_SELECT: {
      GFX_selectsound();
      const int row = fofflistrow(foffdeletelist);
      // Needed for the empty list, where the cursor row is 0 but there is no id 0 to delete.
      if (row < 0 || row >= static_cast<int>(foffdeleteids.size())) break;
      if (FOFF_deleteplayer(foffdeleteids[static_cast<std::size_t>(row)])) {
        // The player map is rebuilt before the refill, so that the rows drawn next look up teams
        // in the new map.
        STAT_freeplayermap();
        STAT_buildplayermap();
        foffdeletefill();
        FOFF_pump();
        fofflistsize(foffdeletelist, static_cast<int>(foffdeleteids.size()));
      }
      break;
    }
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default:
      break;
  }
  return EV_NONE;
}

void foffdeleteexit(void*) {
  // The grid goes before the vectors its cell routines read.
  WID_freegrid(&foffdeletelist.widget);
  ROSTER_endplayermap(foffdeletemap);
  foffdeleteids.clear();
  foffdeleterecords.clear();
}

constexpr const char* kFoffDeleteHelp =
    "~G ~I = SCROLL CREATED PLAYERS.|~H ~J = SCROLL ATTRIBUTES.|ENTER = DELETE CREATED PLAYER.|SPACEBAR, ESC = ~9.@"
    "~4|   ~13 CREATED PLAYERS.|~11|   PLAYER = DELETE CREATED PLAYER.|   ~7 ~9.@~G ~I = SCROLL CREATED PLAYERS.|~H ~J = "
    "SCROLL ATTRIBUTES.|BUT2 = DELETE CREATED PLAYER.|BUT1, BUT3 = ~9.";

// SIGNplayer and RELEASEplayer.
struct FoffMove {
  // Selects the source list, the sign of the salary change and the action on select. Both screens
  // share this one state, so only one of them can be active at a time.
  int mode = 0;  // 0 sign, 1 release
  FoffList list;
  std::vector<PlayerId> ids;
  std::vector<PlayerRecord> records;
  int payroll = 0;
  // Replaced by FOFF_cap() on each entry.
  int cap = FOFF_CAP;
  int map = 0;
  // Compared with the cursor row after events, so the panel is redrawn only when the row has
  // changed. The value -1 matches no row.
  int panelrow = -1;  // the row the panel shows
  FoffLines panel;
};
FoffMove foffmove;

// Row n must stay free agent n when signing, or roster slot n of the loaded team when releasing,
// because FOFF_sign and FOFF_release are given the bare row. Sorting or filtering here would act
// on the wrong player.
void foffmovefill() {
  foffmove.ids.clear();
  foffmove.records.clear();
  if (foffmove.mode == 0) {
    for (int n = 0; n < ROSTER_freeagentcount() && n < ROSTER_MAXFREEAGENTS; n++) {
      foffmove.ids.push_back(ROSTER_freeagent(n));
      foffmove.records.emplace_back();
      ROSTER_copyplayer(foffmove.ids.back(), &foffmove.records.back());
    }
  } else {
    for (int s = 0; s < ROSTER_teamsize(0); s++) {
      foffmove.ids.push_back(matchteams[0].ids[static_cast<std::size_t>(s)]);
      foffmove.records.push_back(matchteams[0].records[static_cast<std::size_t>(s)]);
    }
  }
  // Refreshed with the list, since a signing or a release changes both.
  foffmove.payroll = FOFF_payroll();
}

// Shows what the payroll would become with the player under the cursor. At a payroll of 30000 and
// a salary of 500, signing shows 30500 and releasing 29500.
void foffmovepanel() {
  const int row = fofflistrow(foffmove.list);
  // False for an empty list, which then shows dashes and a salary of 0.
  const bool any = row >= 0 && row < static_cast<int>(foffmove.records.size());
  const int salary = any ? foffmove.records[static_cast<std::size_t>(row)].ratings[COL_SAL] : 0;
  const int after = foffmove.mode == 0 ? foffmove.payroll + salary : foffmove.payroll - salary;
  const bool capon = FOFF_capon();
  foffmove.panelrow = row;
  FoffLines& p = foffmove.panel;
  p.clear();
  p.add(foffteamname(matchteams[0].info.number), 40, 362);
  p.add("PAYROLL: " + FOFF_money(foffmove.payroll), 40, 390);
  // The test uses the true sum; only the displayed figure is held at 0 or above.
  p.add("AFTER: " + (FOFF_overcap(after, foffmove.cap, capon) ? std::string("OVER") : FOFF_money(std::max(0, after))), 40, 418);
  p.add("CAP: " + (capon ? FOFF_money(foffmove.cap) : std::string("OFF")), 40, 446);
  p.add(any ? std::string(REC_text(foffmove.records[static_cast<std::size_t>(row)].name)) : std::string("----"), 340, 390);
  p.add("SALARY: " + (any ? FOFF_money(salary) : std::string("----")), 340, 418);
}

std::string foffmovetext(int row, int column) {
  if (row < 0 || row >= static_cast<int>(foffmove.records.size())) return row == 0 && column == 1 ? "NO PLAYERS AVAILABLE." : "";
  return fofflistcell(foffmove.records[static_cast<std::size_t>(row)], column, kFoffListFixed, "");
}

// The order matters: the fill reads the loaded team, the resize needs the new count, and the panel
// needs the corrected cursor row.
void foffmoveshow(int team) {
  FOFF_loadteam(team);
  foffmovefill();
  fofflistsize(foffmove.list, static_cast<int>(foffmove.ids.size()));
  foffmovepanel();
}

void foffmoveenter(int mode) {
  // Set first, because the fill and the panel both branch on it.
  foffmove.mode = mode;
  foffmove.cap = FOFF_cap();
  foffmove.map = ROSTER_beginplayermap();
  foffmove.panel.clear();
  FOFF_loadteam(FOFF_team);
  foffmovefill();
  fofflistbuild(foffmove.list, FOFF_LISTITEM, kFoffListRows, kFoffListFixed, kFoffListVisible,
                kFoffListFixed + foffattributecount(), static_cast<int>(foffmove.ids.size()), kFoffListWidths,
                kFoffCells<foffmovetext>);
  // Comes last, since it asks the finished grid for its cursor row.
  foffmovepanel();
}
void foffsignenter(void*) { foffmoveenter(0); }
void foffreleaseenter(void*) { foffmoveenter(1); }

// Only changes FOFF_team; the caller loads the team and refreshes its lists.
void foffstepteam(int direction) {
  const FoffShell* shell = FOFF_shell();
  const int now = matchteams[0].info.number;
  // Going back adds LEAGUE_TEAMS - 1 instead of subtracting 1, which keeps the remainder from
  // being negative: team 0 steps back to the last team. A shell routine for that direction, if
  // present, overrides this.
  int next = (now + (direction < 0 ? LEAGUE_TEAMS - 1 : 1)) % LEAGUE_TEAMS;
  if (shell && (direction < 0 ? shell->prevteam : shell->nextteam))
    next = direction < 0 ? shell->prevteam(now) : shell->nextteam(now);
  // An out-of-range answer leaves the team as it was, without a sound.
  if (next < 0 || next >= LEAGUE_TEAMS) return;
  GFX_movesound();
  FOFF_team = static_cast<std::uint16_t>(next);
}

EventCode foffmoveprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEAVE:
    case EV_SHOWN:
      WID_gridevent(&foffmove.list.widget, code);
      break;
    case EV_ENTER:
      WID_gridevent(&foffmove.list.widget, code);
      fofflistsize(foffmove.list, static_cast<int>(foffmove.ids.size()));
      break;
    case EV_PAIRPREVIOUS:
    case EV_PAIRNEXT:
      // A franchise stays with its own team.
      if (FOFF_franchise()) break;
      foffstepteam(code == EV_PAIRPREVIOUS ? -1 : 1);
      foffmoveshow(FOFF_team);
      break;
    case EV_SELECT: {
      GFX_selectsound();
      const int row = fofflistrow(foffmove.list);
      if (row < 0 || row >= static_cast<int>(foffmove.ids.size())) break;
      // Nothing is signed at this point: the record and its row are handed to the negotiation
      // screen.
      if (foffmove.mode == 0 && FOFF_franchise()) {
        // A franchise signs through the contract negotiation.
        FRUI_setnegotiation(FRUI_NEGFREEAGENT, foffmove.records[static_cast<std::size_t>(row)], row, 0);
        SCR_push(&NEGOTIATEcontract);
        break;
      }
      const int done = foffmove.mode == 0 ? FOFF_sign(row) : FOFF_release(row);
      // Zero means no move was made, so the list stays as it is. Otherwise the player map is
      // rebuilt and the team reloaded before the rows are drawn again.
      if (done) {
        STAT_freeplayermap();
        STAT_buildplayermap();
        FOFF_pump();
        foffmoveshow(FOFF_team);
      }
      break;
    }
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      // Returns at once, skipping the panel refresh below, because this screen has just been
      // popped.
      return EV_NONE;
    default:
      break;
  }
  // Any move of the cursor (keys, pages, the pointer) refreshes the panel.
  if (foffmove.list.widget.grid && fofflistrow(foffmove.list) != foffmove.panelrow) foffmovepanel();
  return EV_NONE;
}

void foffmoveexit(void*) {
  foffmove.panel.clear();
  WID_freegrid(&foffmove.list.widget);
  ROSTER_endplayermap(foffmove.map);
  foffmove.ids.clear();
  foffmove.records.clear();
}

constexpr const char* kFoffMoveHelp =
    "~G ~I = SCROLL PLAYERS.|~H ~J = SCROLL ATTRIBUTES.|ENTER = SELECT PLAYER.|LEFT/RIGHT SHIFT = CHANGE TEAMS.|"
    "SPACEBAR, ESC = ~9.@~4|   ~13 PLAYERS.|~11|   PLAYER = SELECT PLAYER.|   ~7 ~9.@~G ~I = SCROLL PLAYERS.|~H ~J = "
    "SCROLL ATTRIBUTES.|BUT2 = SELECT PLAYER.|BUT5/BUT6 = CHANGE TEAMS.|BUT1, BUT3 = ~9.";

// ---- REORDERroster ---------------------------------------------------------------------

constexpr std::uint8_t kFoffChartWidths[6] = {5, 22, 5, 5, 5, 5};
// Both lists on this screen use the same columns and differ only in rows, 4 above and 6 below.
constexpr int kFoffChartFixed = 2, kFoffChartVisible = 6;

struct FoffChart {
  std::uint8_t focus = 255;
  int position = 0;
  // True once a chart player has been picked and a partner is awaited; chosen then holds his
  // roster slot, and otherwise it is -1.
  bool firstchoice = false;
  int chosen = -1;
  // Roster slot numbers, not players: each one indexes matchteams[0].records, so the lists must be
  // rebuilt after a swap or a team change.
  std::vector<int> chart, other;
  FoffList upper, lower;
  FoffMenu menu{};
  int map = 0;
  FoffLines lines;
};
FoffChart foffchart;

std::array<OptionEntry, POS_OWNCOUNT> foffchartentries{};
OptionList foffchartlist{POS_OWNCOUNT, 0, foffchartentries.data()};
ScreenItem foffchartitems[1] = {{"POSITION", ITEMF_OPTIONS | ITEMF_SOUND, 0, &foffchartlist, nullptr}};
MenuSpec foffchartspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, 2, 1, 1, foffchartitems, nullptr};
PrmText foffcharttexts[3];

// Goes from row to slot to record. The first column is the depth number, row + 1, in the chart and
// the player's own position in the lower list.
std::string foffchartcell(const std::vector<int>& slots, int row, int column, bool depth) {
  if (row < 0 || row >= static_cast<int>(slots.size())) return row == 0 && column == 1 ? "NO PLAYERS AVAILABLE." : "";
  const PlayerRecord& r = matchteams[0].records[static_cast<std::size_t>(slots[static_cast<std::size_t>(row)])];
  if (column == 0) return depth ? std::to_string(row + 1) : REC_positionname(r.position & POS_CODEMASK);
  if (column == 1) return std::string(REC_text(r.name));
  const int n = column - kFoffChartFixed;
  return n < foffattributecount() ? foffattributetext(r, foffattributecode(n)) : "";
}
std::string foffuppertext(int row, int column) { return foffchartcell(foffchart.chart, row, column, true); }
std::string fofflowertext(int row, int column) { return foffchartcell(foffchart.other, row, column, false); }

// Pass false when the grids are not built yet or when the upper one should not be redrawn. The
// vectors are refilled either way.
void foffchartlists(bool refresh) {
  foffchart.chart = FOFF_chartslots(foffchart.position);
  // A pending first choice is passed on so that the lower list can take it into account; -1 means
  // there is none.
  foffchart.other = FOFF_otherslots(foffchart.position, foffchart.firstchoice ? foffchart.chosen : -1);
  if (refresh) {
    fofflistsize(foffchart.upper, static_cast<int>(foffchart.chart.size()));
    fofflistsize(foffchart.lower, static_cast<int>(foffchart.other.size()));
  }
}

void foffchartheader() {
  foffchart.lines.clear();
  foffchart.lines.add(foffteamname(matchteams[0].info.number), 420, 20);
}

void foffchartfocus(int focus) {
  foffchart.focus = static_cast<std::uint8_t>(focus);
  FoffList& l = focus == 0 ? foffchart.upper : foffchart.lower;
  if (l.widget.grid) CTL_setfocus(l.widget.grid);
}

// Puts both lists back at their first row but keeps the column, so the attributes in view do not
// jump.
void foffchartcursors() {
  for (FoffList* l : {&foffchart.upper, &foffchart.lower})
    if (GridState* g = WID_gridstate(&l->widget)) {
      GRID_setcursor(g, 0, g->cursorcolumn);
      GRID_refresh(g);
    }
}

// Drops the pending choice, rebuilds the lists without it and returns to the chart.
void foffchartcancel() {
  foffchart.firstchoice = false;
  foffchart.chosen = -1;
  foffchartlists(true);
  foffchartfocus(0);
}

// A swap takes two selects: the first marks a chart player and moves to the lower list, the second
// names his partner there. A position with no players needs only the second step.
void foffchartselect() {
  const int upper = fofflistrow(foffchart.upper), lower = fofflistrow(foffchart.lower);
  // True when the chart has at least one player, not when every place is taken.
  const bool chartfull = !foffchart.chart.empty();
  if (fofffocused(foffchart.lower)) {
    if (chartfull && !foffchart.firstchoice) return;
    if (foffchart.other.empty()) {
      FOFF_message("THERE ARE NO ADDITIONAL", "PLAYERS TO SWAP.");
    } else if (lower < static_cast<int>(foffchart.other.size())) {
      const int b = foffchart.other[static_cast<std::size_t>(lower)];
      if (chartfull) {
        const int a = foffchart.firstchoice ? foffchart.chosen : foffchart.chart[static_cast<std::size_t>(std::min<int>(upper, static_cast<int>(foffchart.chart.size()) - 1))];
        FOFF_swapslots(a, b);
      } else {
        // With nobody at this position there is no one to swap with, so the picked player is moved
        // into it.
        FOFF_moveslot(b, foffchart.position);
      }
    }
    // Whatever the outcome, the choice is cleared and both lists are rebuilt, since the slot
    // numbers may now hold other players.
    foffchart.firstchoice = false;
    foffchart.chosen = -1;
    foffchartlists(true);
    foffchartfocus(0);
  } else if (!fofffocused(foffchart.upper)) {
    foffchartfocus(0);  // select on the position row goes down to the chart
  } else {
    if (foffchart.other.size() < 2 && chartfull) return;
    if (chartfull && upper < static_cast<int>(foffchart.chart.size())) {
      foffchart.firstchoice = true;
      foffchart.chosen = foffchart.chart[static_cast<std::size_t>(upper)];
      if (GridState* g = WID_gridstate(&foffchart.upper.widget)) GRID_colourrow(g, upper, 2);
      // The upper list is not resized or refreshed here, which would redraw it just after its row
      // was coloured. Only the lower one is updated, with its cursor at the top.
      foffchartlists(false);
      fofflistsize(foffchart.lower, static_cast<int>(foffchart.other.size()));
      if (GridState* g = WID_gridstate(&foffchart.lower.widget)) {
        GRID_setcursor(g, 0, g->cursorcolumn);
        GRID_refresh(g);
      }
    }
    foffchartfocus(1);
  }
  FOFF_pump();
}

void foffreorderenter(void*) {
  foffchart.map = ROSTER_beginplayermap();
  foffchart.focus = 255;
  foffchart.position = 0;
  foffchart.firstchoice = false;
  foffchart.chosen = -1;
  // Comes before foffchartlists, which works on the loaded team.
  FOFF_loadteam(FOFF_team);
  for (int p = 0; p < POS_OWNCOUNT; p++) foffchartentries[static_cast<std::size_t>(p)] = OptionEntry{REC_positionname(p), nullptr};
  foffchartlist.current = 0;
  foffchartlists(false);
  const int total = kFoffChartFixed + foffattributecount();
  fofflistbuild(foffchart.lower, FOFF_FITSITEM, 6, kFoffChartFixed, kFoffChartVisible, total,
                static_cast<int>(foffchart.other.size()), kFoffChartWidths, kFoffCells<fofflowertext>);
  fofflistbuild(foffchart.upper, FOFF_CHARTITEM, 4, kFoffChartFixed, kFoffChartVisible, total,
                static_cast<int>(foffchart.chart.size()), kFoffChartWidths, kFoffCells<foffuppertext>);
  // Ties the column scrolling of the two grids together so that the same attributes line up. Both
  // were built with the same total of columns.
  if (foffchart.upper.widget.grid && foffchart.lower.widget.grid)
    GRID_linkscroll(foffchart.upper.widget.grid, foffchart.lower.widget.grid);
  foffbuildmenu(&foffchart.menu, FOFF_POSITIONITEM, foffcharttexts, &foffchartspec);
  foffchartfocus(0);
  foffchartheader();
}

EventCode foffreorderprocess(void*, Control*, EventCode code) {
  MenuWidget w = foffmenuwidget(foffchart.menu);
  switch (code) {
    case EV_LEAVE:
    case EV_SHOWN:
    case EV_TAB:
      WID_tripleevent(&w, &foffchart.upper.widget, &foffchart.lower.widget, code);
      if (code == EV_TAB)
        foffchart.focus = fofffocused(foffchart.upper) ? 0 : fofffocused(foffchart.lower) ? 1 : 255;
      break;
    case EV_OPTION:
      GFX_movesound();
      // The option order was filled from position codes 0 upwards, so the index is the position. A
      // pending choice belongs to the old position and is dropped.
      foffchart.position = MENU_optionindex(&foffchartitems[0]);
      foffchart.firstchoice = false;
      foffchart.chosen = -1;
      foffchartlists(true);
      foffchartcursors();
      break;
    case EV_ENTER:
      WID_tripleevent(&w, &foffchart.upper.widget, &foffchart.lower.widget, code);
      foffchartlists(true);
      break;
    case EV_PAIRPREVIOUS:
    case EV_PAIRNEXT:
      if (FOFF_franchise() || fofffocused(foffchart.lower)) break;
      foffstepteam(code == EV_PAIRPREVIOUS ? -1 : 1);
      // foffstepteam has only changed the number; the roster must be loaded before the lists are
      // rebuilt from it.
      FOFF_loadteam(FOFF_team);
      foffchartlists(true);
      foffchartcursors();
      foffchartheader();
      break;
    case EV_SELECT:
      GFX_selectsound();
      foffchartselect();
      break;
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      // Leaving works in two stages: with a partner still to be picked, the first press only
      // cancels the choice.
      if (fofffocused(foffchart.lower) && foffchart.firstchoice)
        foffchartcancel();
      else
        SCR_pop();
      break;
    default:
      break;
  }
  return EV_NONE;
}

void foffreorderexit(void*) {
  foffchart.lines.clear();
  fofffreemenu(&foffchart.menu);
  WID_freegrid(&foffchart.upper.widget);
  WID_freegrid(&foffchart.lower.widget);
  ROSTER_endplayermap(foffchart.map);
  foffchart.chart.clear();
  foffchart.other.clear();
}

constexpr const char* kFoffReorderHelp =
    "TAB = CHANGE FOCUS.|SPACEBAR, ESC = CANCEL SELECTION OR GO TO ~9.|WHILE DEPTH CHART:|   ~H ~J = CHANGE "
    "POSITION.|   LEFT/RIGHT SHIFT = CHANGE TEAMS.|OTHERWISE:|   ~G ~I = SCROLL PLAYERS.|   ENTER = SELECT PLAYER.@~4|"
    "   ~13 PLAYERS.|~11|   PLAYER = SELECT PLAYER.|   ~7 ~9.@TAB = CHANGE FOCUS.|BUT1, BUT3 = CANCEL SELECTION OR GO "
    "TO ~9.|BUT5/BUT6 = CHANGE TEAMS.|BUT2 = SELECT PLAYER.";

ScreenDesc CREATEplayer{foffcreateenter, foffcreateprocess, foffcreateexit, kFoffCreateHelp, "CREATEplayer",
                        SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
// Carries the same name string as the first creation screen, though it is a separate descriptor
// with its own routines.
ScreenDesc CREATEratings{foffratingenter, foffratingprocess, foffratingexit, kFoffRatingHelp, "CREATEplayer",
                         SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
// Without SCRF_OWNBACK, and foffdeleteprocess does not handle EV_BACK itself.
ScreenDesc DELETEplayer{foffdeleteenter, foffdeleteprocess, foffdeleteexit, kFoffDeleteHelp, "DELETEplayer",
                        SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
// Signing and releasing differ only in their enter routines, which set the mode; process, exit and
// help are shared.
ScreenDesc SIGNplayer{foffsignenter, foffmoveprocess, foffmoveexit, kFoffMoveHelp, "SIGNplayer", SCR_NOARGUMENT,
                      SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc RELEASEplayer{foffreleaseenter, foffmoveprocess, foffmoveexit, kFoffMoveHelp, "RELEASEplayer",
                         SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc REORDERroster{foffreorderenter, foffreorderprocess, foffreorderexit, kFoffReorderHelp, "REORDERroster",
                         SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

}  // namespace

ScreenDesc FRONToffice{foffmenuenter, foffmenuprocess, foffmenuexit, kFoffMenuHelp, "FRONToffice", SCR_NOARGUMENT,
                       SCR_ANYSLOT, 0, 0};

// The accessors give other code a way to the descriptors that are local to the unnamed namespace.
ScreenDesc* FOFF_menuscreen() { return &FRONToffice; }
ScreenDesc* FOFF_createscreen() { return &CREATEplayer; }
ScreenDesc* FOFF_ratingsscreen() { return &CREATEratings; }
ScreenDesc* FOFF_deletescreen() { return &DELETEplayer; }
ScreenDesc* FOFF_reorderscreen() { return &REORDERroster; }
ScreenDesc* FOFF_signscreen() { return &SIGNplayer; }
ScreenDesc* FOFF_releasescreen() { return &RELEASEplayer; }

// Only prepares the state and pushes no screen. The mode set here decides, through FOFF_itemshown,
// which menu items appear.
void FOFF_openfrommain() {
  FOFF_rostermode = 1;
  FOFF_team = 0;
}

// The season route keeps the caller's team and clears the roster mode. The number is stored as
// given, so it should be a valid team index.
void FOFF_openfromseason(int team) {
  FOFF_rostermode = 0;
  FOFF_team = static_cast<std::uint16_t>(team);
}
