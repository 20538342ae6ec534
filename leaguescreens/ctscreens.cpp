/*
 * Runs the custom team menu and the base team list, two screens that work on the one edited team
 * held behind CTEAM_edited. The menu's callbacks change the texts in cteditor, and ctleavefor
 * moves them into the team before another screen opens on top. Coming back runs cteditorenter
 * again, which lets CTEDIT_enter settle what the other screen did and then reloads the texts. The
 * subscreen mark tells cteditorexit whether the edit goes on or is over. Drawing and the outside
 * screens go through shell routines, and a missing one is skipped.
 */
#include "leaguescreens/ctscreens.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/gamemode.h"
#include "league/roster.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/rostscreens.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/popup.h"
#include "ui/widget.h"

namespace {

// Not owned and null until CT_setshell is called, so each use tests it first.
const CtShell* ctshell = nullptr;

constexpr int kCtPopupPanel = 1200;               // the front end's option pop-up panel
constexpr std::uint16_t kCtCursorItem = 936;      // the options menus' cursor bar
constexpr int kCtYes = 0, kCtNo = 1;

// Fits CteditAsk: the button's index comes back, with "YES" as 0.
int ctask(const char* line1, const char* line2) {
  return FOFF_message(line1, line2, nullptr, "YES", "NO", kCtNo);
}

// Lines of text a screen puts up and takes down with it.
struct CtLines {
  std::vector<DisplayObject*> objects;
  // The display objects are made from pointers to these strings. A fixed array keeps each string
  // in place while lines are added.
  std::array<std::string, 8> texts;
  int used = 0;
  void add(const std::string& text, int x, int y) {
    // A ninth line is dropped without notice.
    if (used >= static_cast<int>(texts.size())) return;
    std::string& t = texts[static_cast<std::size_t>(used++)];
    t = text;
    const FoffShell* shell = FOFF_shell();
    if (shell && shell->newtext) objects.push_back(shell->newtext(t.c_str(), x, y));
  }
  void clear() {
    // The objects go first; only then are the string slots free to be written again.
    const FoffShell* shell = FOFF_shell();
    for (DisplayObject* o : objects)
      if (o && shell && shell->freetext) shell->freetext(o);
    objects.clear();
    used = 0;
  }
};

void ctputcell(void* cell, const std::string& text) {
  const int width = GRID_cellwidth();
  if (width > 0) std::snprintf(static_cast<char*>(cell), static_cast<std::size_t>(width), "%s", text.c_str());
}

// List row under the cursor, counted from the top of the list and not of the window; 0 when there
// is no grid.
int ctgridrow(GridWidget& w) {
  GridState* g = WID_gridstate(&w);
  return g ? g->toprow + g->cursorrow : 0;
}

// ---- CUSTOMteam --------------------------------------------------------------------

struct CtEditor {
  // The working copy of the texts. The char arrays below are what the menu draws, so a change here
  // shows after ctcopy and a redraw.
  CteditTexts texts;
  // Set while another screen opens over the editor, so that cteditorexit does not end the edit.
  bool subscreen = false;
  std::array<char, CTEDIT_NAMEMAX + 1> name{};
  std::array<char, CTEDIT_CITYMAX + 1> city{};
  std::array<char, CTEDIT_ABBRMAX + 1> abbreviation{};
  FoffMenu menu{};
  CtLines lines;
  DisplayObject* sprites[2] = {};
  // The text being typed: its row and the panel's buffer.
  int typing = -1;
  // Shared by the three text rows and sized for the name. The city has the same limit of 12; a
  // larger limit for it would need a larger buffer.
  std::array<char, CTEDIT_NAMEMAX + 1> entry{};
  PanelLayout panel{};
};
CtEditor cteditor;

EventCode ctsaveload(ScreenItem*);
EventCode ctnewteam(ScreenItem*);
EventCode ctchooseuniform(ScreenItem*);
EventCode ctstadiumselect(ScreenItem*);
EventCode ctcustomize(EventCode code);
EventCode ctreorderroster(EventCode code);
EventCode cttypename(EventCode code);
EventCode cttypecity(EventCode code);
EventCode cttypeabbr(EventCode code);

OptionEntry ctrosterentries[2] = {{CTEDIT_rosteroptions[0], ctcustomize}, {CTEDIT_rosteroptions[1], ctreorderroster}};
OptionList ctrosterlist{2, 0, ctrosterentries};
// These entries point straight at the buffers in cteditor, so the buffers are rewritten in place
// and the entries never need to change.
OptionEntry ctnameentry[1] = {{cteditor.name.data(), cttypename}};
OptionEntry ctcityentry[1] = {{cteditor.city.data(), cttypecity}};
OptionEntry ctabbrentry[1] = {{cteditor.abbreviation.data(), cttypeabbr}};
OptionList ctnamelist{1, 0, ctnameentry};
OptionList ctcitylist{1, 0, ctcityentry};
OptionList ctabbrlist{1, 0, ctabbrentry};

// Must stay in CteditRow order: ctshowrows and cttypeok find an item by its row number.
ScreenItem cteditoritems[CTEDIT_ROWS] = {
    {CTEDIT_labels[CTEDIT_SAVELOAD], 0, 0, nullptr, ctsaveload},
    {CTEDIT_labels[CTEDIT_NEWTEAM], 0, 0, nullptr, ctnewteam},
    {CTEDIT_labels[CTEDIT_ROSTER], ITEMF_OPTIONS | ITEMF_STEPRUNS | ITEMF_POPUP, 0, &ctrosterlist, nullptr},
    {CTEDIT_labels[CTEDIT_NAME], ITEMF_OPTIONS, ITEMF2_NOARROWS, &ctnamelist, nullptr},
    {CTEDIT_labels[CTEDIT_CITY], ITEMF_OPTIONS, ITEMF2_NOARROWS, &ctcitylist, nullptr},
    {CTEDIT_labels[CTEDIT_ABBR], ITEMF_OPTIONS, ITEMF2_NOARROWS, &ctabbrlist, nullptr},
    {CTEDIT_labels[CTEDIT_UNIFORM], 0, 0, nullptr, ctchooseuniform},
    {CTEDIT_labels[CTEDIT_STADIUM], 0, 0, nullptr, ctstadiumselect},
};
MenuLayout cteditorlayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, CTEDIT_ROWS + 1, CTEDIT_ROWS,
                          CTEDIT_ROWS, cteditoritems, nullptr};
PrmText cteditortexts[2 * CTEDIT_ROWS + 1];

template <std::size_t N>
void ctcopy(std::array<char, N>& to, const std::string& from) {
  // Cuts at N - 1 characters and always ends the text, so a long city from the record cannot run
  // past the buffer.
  std::snprintf(to.data(), N, "%s", from.c_str());
}

// The six texts from the edited team (empty without one).
void ctrefreshtexts() {
  const CustomTeam* edited = CTEAM_edited();
  cteditor.texts = CTEDIT_texts(edited);
  if (edited && ctshell && ctshell->stadium) {
    std::string name, capacity;
    bool turf = false;
    // Looks up the stadium in the team's info, so a choice still pending must have been taken by
    // CTEDIT_enter before this runs.
    ctshell->stadium(edited->team.info.stadium, &name, &capacity, &turf);
    CTEDIT_stadiumlines(cteditor.texts, name.c_str(), capacity.c_str(), turf);
  }
  ctcopy(cteditor.name, cteditor.texts.name);
  ctcopy(cteditor.city, cteditor.texts.city);
  ctcopy(cteditor.abbreviation, cteditor.texts.abbreviation);
}

void ctshowstadium() {
  // Old lines are removed first, so repeated calls do not pile up, and none remain when there is
  // no edited team.
  cteditor.lines.clear();
  if (!CTEAM_edited()) return;
  cteditor.lines.add(cteditor.texts.stadium, 330, 404);
  cteditor.lines.add(cteditor.texts.capacity, 330, 426);
  cteditor.lines.add(cteditor.texts.surface, 330, 448);
}

void ctshowrows() {
  if (!cteditor.menu.menu) return;
  const bool edited = CTEAM_edited() != nullptr;
  for (int row = 0; row < CTEDIT_ROWS; row++)
    MENU_showitem(cteditor.menu.menu, &cteditoritems[row], CTEDIT_rowshown(row, edited) ? 1 : 0);
  // The text rows are redrawn because their buffers may have changed while the rows stayed
  // visible.
  for (int row : {CTEDIT_NAME, CTEDIT_CITY, CTEDIT_ABBR}) MENU_redrawitem(cteditor.menu.menu, &cteditoritems[row]);
}

// Before every sub-screen: the edit is not over, the typed texts go into
// the record, and the team counts as modified.
CustomTeam* ctleavefor(std::uint8_t flags) {
  CustomTeam* edited = CTEAM_edited();
  // Null tells the caller not to open its screen; nothing has been marked or stored.
  if (!edited) return nullptr;
  // Has to be set before SCR_push, or cteditorexit would free the team the next screen is to work
  // on.
  cteditor.subscreen = true;
  CTEDIT_store(*edited, cteditor.texts, matchstadium);
  edited->flags |= flags;
  return edited;
}

// The file screen works through the store, so the edited team is written there before it opens.
// CTEAM_REREAD makes CTEDIT_enter read the store back on return.
EventCode ctsaveload(ScreenItem*) {
  if (CustomTeam* edited = ctleavefor(CTEAM_MODIFIED | CTEAM_REREAD)) {
    CTEDIT_writestore(*edited);
  } else {
    // Loading works without an edited team too, and the editor must still be treated as covered
    // and not as left.
    cteditor.subscreen = true;
  }
  if (ctshell && ctshell->openfiles) ctshell->openfiles();
  return EV_NONE;
}

EventCode ctnewteam(ScreenItem*) {
  // Refused when the team holds unsaved changes and the answer is not "YES"; the menu then stays
  // untouched.
  if (!CTEDIT_newteam(ctask)) return EV_NONE;
  // Texts come first: the rows and the stadium lines are both drawn from them.
  ctrefreshtexts();
  ctshowrows();
  ctshowstadium();
  for (OptionList* l : {&ctnamelist, &ctcitylist, &ctabbrlist}) l->current = 0;
  return EV_NONE;
}

EventCode ctroster(ScreenDesc* screen) {
  // The pop-up of the two choices goes before the screen does.
  if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
  // The screen is tested before ctleavefor, which would otherwise mark the editor as covered with
  // nothing opened over it. ctstadiumselect orders its tests the same way.
  if (!screen || !ctleavefor(CTEAM_MODIFIED)) return EV_NONE;
  SCR_push(screen);
  return EV_NONE;
}

EventCode ctcustomize(EventCode) {
  REDIT_setteam(CTEAM_edited(), 0);
  return ctroster(REDIT_customrosterscreen());
}

EventCode ctreorderroster(EventCode) {
  // Handed over before the push, because ctrenter takes the team as it opens.
  REDIT_setreorderteam(CTEAM_edited());
  return ctroster(CT_reorderscreen());
}

EventCode ctchooseuniform(ScreenItem*) {
  if (ctleavefor(CTEAM_MODIFIED)) SCR_push(CT_choosescreen());
  return EV_NONE;
}

EventCode ctstadiumselect(ScreenItem*) {
  // CTEAM_STADIUMDUE makes CTEDIT_enter copy matchstadium into the team when the editor opens
  // again.
  if (ctshell && ctshell->stadiumscreen && ctleavefor(CTEAM_MODIFIED | CTEAM_STADIUMDUE))
    SCR_push(ctshell->stadiumscreen);
  return EV_NONE;
}

// The text-entry panel over a row.
EventCode cttypeok(Control*, int) {
  CustomTeam* edited = CTEAM_edited();
  if (edited && cteditor.typing >= 0) {
    const std::string typed(cteditor.entry.data());
    if (cteditor.typing == CTEDIT_NAME) cteditor.texts.name = typed;
    if (cteditor.typing == CTEDIT_CITY) cteditor.texts.city = typed;
    if (cteditor.typing == CTEDIT_ABBR) cteditor.texts.abbreviation = typed;
    ctcopy(cteditor.name, cteditor.texts.name);
    ctcopy(cteditor.city, cteditor.texts.city);
    ctcopy(cteditor.abbreviation, cteditor.texts.abbreviation);
    edited->flags |= CTEAM_MODIFIED;
    if (cteditor.menu.menu) MENU_redrawitem(cteditor.menu.menu, &cteditoritems[cteditor.typing]);
  }
  // No row is being typed any more, and the focus goes back from the panel to the menu.
  cteditor.typing = -1;
  if (cteditor.menu.menu) CTL_setfocus(cteditor.menu.menu);
  return EV_NONE;
}
// The texts were not changed while typing went on in the entry buffer, so dropping the row number
// is enough to keep the old one.
EventCode cttypecancel(Control*, int) {
  cteditor.typing = -1;
  if (cteditor.menu.menu) CTL_setfocus(cteditor.menu.menu);
  return EV_NONE;
}
PopupRoutine cttyperoutines[4] = {cttypeok, cttypecancel, nullptr, cttypecancel};

// Opens the entry panel for one row, filled with its present text. Nothing happens for events
// other than EV_SELECT or without an edited team.
EventCode cttype(int row, EventCode code, int length) {
  CustomTeam* edited = CTEAM_edited();
  if (!edited || code != EV_SELECT) return 0;
  cteditor.typing = row;
  const std::string& now = row == CTEDIT_NAME ? cteditor.texts.name : row == CTEDIT_CITY ? cteditor.texts.city
                                                                                         : cteditor.texts.abbreviation;
  cteditor.entry.fill(0);
  // The size counts the terminator: an abbreviation has length 3 and size 4, so "ABCD" would start
  // as "ABC".
  std::snprintf(cteditor.entry.data(), static_cast<std::size_t>(length) + 1, "%s", now.c_str());
  edited->flags |= CTEAM_MODIFIED;
  cteditor.panel = PanelLayout{};
  cteditor.panel.options = POPUP_KINDENTRY;
  cteditor.panel.entrysize = static_cast<std::uint8_t>(length);
  cteditor.panel.routines = cttyperoutines;
  // A PrmText can carry a string's address as well as a number. The strings used here are literals
  // or live in cteditor, so they outlast the panel.
  cteditor.panel.text[1] = reinterpret_cast<PrmText>(CTEDIT_labels[static_cast<std::size_t>(row)]);
  cteditor.panel.text[4] = reinterpret_cast<PrmText>(cteditor.entry.data());
  cteditor.panel.text[5] = reinterpret_cast<PrmText>("OK");
  cteditor.panel.text[6] = reinterpret_cast<PrmText>("CANCEL");
  CTL_create(CTL_POPUP, &cteditor.panel);
  return 0;
}
EventCode cttypename(EventCode code) { return cttype(CTEDIT_NAME, code, CTEDIT_NAMEMAX); }
EventCode cttypecity(EventCode code) { return cttype(CTEDIT_CITY, code, CTEDIT_CITYMAX); }
EventCode cttypeabbr(EventCode code) { return cttype(CTEDIT_ABBR, code, CTEDIT_ABBRMAX); }

// Runs on the first opening and again after each sub-screen. The team is settled first, then the
// texts are read from it, and then the menu is built over the filled buffers.
void cteditorenter(void*) {
  CTEDIT_enter(matchstadium);
  ctrefreshtexts();
  FOFF_buildmenu(&cteditor.menu, CT_MENUITEM, cteditortexts, &cteditorlayout);
  if (cteditor.menu.menu) MENU_setpopup(cteditor.menu.menu, kCtPopupPanel, kCtPopupPanel);
  if (ctshell && ctshell->sprite) {
    cteditor.sprites[0] = ctshell->sprite(CT_DECORATION1, 40, 60);
    cteditor.sprites[1] = ctshell->sprite(CT_DECORATION2, 500, 60);
  }
  ctshowrows();
  ctshowstadium();
  // Cleared last, so that from here on an exit ends the edit unless ctleavefor or ctsaveload marks
  // it again.
  cteditor.subscreen = false;
}

EventCode cteditorprocess(void*, Control*, EventCode code) {
  if (code != EV_BACK && code != EV_START) return EV_NONE;
  GFX_selectsound();
  // Popping with subscreen clear leads cteditorexit to CTEDIT_finish. If the question is not
  // answered "YES", the editor stays open with the team intact.
  if (CTEDIT_leave(cteditor.texts, matchstadium, ctask)) SCR_pop();
  return EV_NONE;
}

// Takes down what cteditorenter put up, whether the editor is covered or left. The option pop-up
// goes before the menu it belongs to.
void cteditorexit(void*) {
  if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
  cteditor.lines.clear();
  for (DisplayObject*& o : cteditor.sprites) {
    if (o && ctshell && ctshell->freesprite) ctshell->freesprite(o);
    o = nullptr;
  }
  FOFF_freemenu(&cteditor.menu);
  cteditor.typing = -1;
  // When a sub-screen is opening, the edited team must live on for it.
  if (!cteditor.subscreen) CTEDIT_finish();
}

// ---- CHOOSEteam ------------------------------------------------------------------

constexpr int kCtChooseVisible = 12;
constexpr std::uint8_t kCtChooseWidths[1] = {24};
constexpr std::uint8_t kCtChooseFirst[1] = {1};

struct CtChoose {
  GridWidget grid{};
  std::array<PrmText, 1 + kCtChooseVisible> texts{};
  CtLines lines;
};
CtChoose ctchoose;

void ctchoosecell(int row, void* cell, std::uintptr_t, int) { ctputcell(cell, CT_chooserow(row)); }
const GridCellRoutine ctchoosecells[1] = {ctchoosecell};

void ctchoosedescribe() {
  // Replaces the line beside the list with the name of the row now under the cursor.
  ctchoose.lines.clear();
  ctchoose.lines.add(CT_chooserow(ctgridrow(ctchoose.grid)), 380, 120);
}

void ctchooseenter(void*) {
  // In a franchise the list chooses a team and no more; its help says so.
  CT_choosescreen()->help = FOFF_franchise() ? CTEDIT_choosefranchisehelp : CTEDIT_choosehelp;
  ctchoose.texts.fill(0);
  // Slot 0 holds the number of cells; the cells follow from slot 1, where kCtChooseFirst points.
  ctchoose.texts[0] = kCtChooseVisible;
  CtGridLayout g{};
  g.text = ctchoose.texts.data();
  g.frameid = CT_CHOOSEITEM;
  g.cursorid = kCtCursorItem;
  g.visiblerows = kCtChooseVisible;
  g.totalrows = CTEDIT_CHOOSEROWS;
  g.visiblecolumns = 1;
  g.widths = kCtChooseWidths;
  g.firstcells = kCtChooseFirst;
  g.cellcallbacks = ctchoosecells;
  g.rowcallback = WID_gridrowcursor;
  g.highlight = 1;
  g.headingcell = GRID_NOHEADINGS;
  g.framelayout = 0xFF;
  WID_buildgrid(&g, &ctchoose.grid);
  if (ctchoose.grid.grid) CTL_setfocus(ctchoose.grid.grid);
  // Comes after the grid is built, since the row is read from it.
  ctchoosedescribe();
}

EventCode ctchooseprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_GRIDUP:
    case EV_GRIDDOWN:
      ctchoosedescribe();
      break;
    case EV_SELECT:
    case EV_START:
      GFX_selectsound();
      if (CustomTeam* edited = CTEAM_edited()) {
        // The base team is set before the uniform screen opens, so that screen starts from the
        // choice. With no edited team the press does nothing more than sound.
        CTEDIT_choose(*edited, ctgridrow(ctchoose.grid));
        REDIT_setuniformteam(edited);
        SCR_push(CT_uniformscreen());
      }
      break;
    case EV_BACK:
      GFX_selectsound();
      SCR_pop();
      break;
    default:
      break;
  }
  return EV_NONE;
}

// Frees this screen's own lines and grid and leaves the edited team alone, as the editor goes on
// with it.
void ctchooseexit(void*) {
  ctchoose.lines.clear();
  WID_freegrid(&ctchoose.grid);
}

}  // namespace

ScreenDesc CUSTOMteam{cteditorenter, cteditorprocess, cteditorexit, CTEDIT_help, "CUSTOMteam", SCR_NOARGUMENT,
                      SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc CHOOSEteam{ctchooseenter, ctchooseprocess, ctchooseexit, CTEDIT_choosehelp, "CHOOSEteam", SCR_NOARGUMENT,
                      SCR_ANYSLOT, SCRF_OWNBACK, 0};

// Returns the shell used before, so a caller can put it back. The new one is kept by pointer and
// must live as long as it is set.
const CtShell* CT_setshell(const CtShell* shell) {
  const CtShell* old = ctshell;
  ctshell = shell;
  return old;
}

const CtShell* CT_shell() { return ctshell; }

ScreenDesc* CT_editorscreen() { return &CUSTOMteam; }
ScreenDesc* CT_choosescreen() { return &CHOOSEteam; }

// A reference to the live working copy, so its contents change as the user types or the editor
// reloads.
const CteditTexts& CT_texts() { return cteditor.texts; }

std::string CT_chooserow(int row) {
  if (row == 0) return "CUSTOM";
  if (row < 0 || row >= CTEDIT_CHOOSEROWS) return "";
  // Row 0 is taken by "CUSTOM", so row 1 names team 0 and row 108 names team 107. A team without a
  // record gives an empty row.
  const TeamRecord* t = ROSTER_teamrec(row - 1);
  return t ? std::string(REC_text(t->info.shortname)) : "";
}
