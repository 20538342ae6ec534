// A test program of the UI toolkit (not one of the shipped programs): two
// screens run by the screen manager through the game's own start-up. The
// first holds a menu with option items, a disabled item that up and down
// skip, and items that open the second screen or end the program; the
// second a scrolling roster grid and a text entry for a name, TAB going
// between them and BACK returning to the menu. Both carry help texts for
// keys, mouse and pads, shown in the help pop-up while the help button
// (F1) is held. It is driven by the keyboard in a window (--window) or by
// an input script headless, and writes what the screens report to the run
// log (--log).
//
// The screens' artwork is a screen package made here in memory, and the
// text is drawn with a font made here, so that the program needs nothing
// of the sample data but what start-up reads.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "render/images/picobject.h"
#include "core/shelllog.h"
#include "core/shellmain.h"
#include "render/2d/prm.h"
#include "render/images/font.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"
#include "tools/mkdata/formats/imagewriters.h"
#include "tools/mkdata/formats/screenwriters.h"
#include "ui/control.h"
#include "ui/edit.h"
#include "ui/grid.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

// Package items; item 8 is the help pop-up's panel.
constexpr std::uint16_t kMenuFrame = 0, kHelpPanel = HELP_ITEM, kRosterFrame = 16, kField = 24, kCaret = 32,
                        kRowBar = 40, kMenuCursor = 48;

constexpr ScreenRgb kPanelTop{20, 44, 110}, kPanelBottom{6, 14, 48}, kEdge{120, 160, 240}, kGold{200, 150, 30},
    kFieldBack{4, 8, 24}, kBar{110, 80, 10};

// Layout of the 640 x 480 screen.
constexpr int kMenuRows = 5, kMenuX = 160, kMenuY = 176, kMenuStep = 34;
constexpr int kRosterRows = 6, kRosterY = 170, kRosterStep = 28;
constexpr int kFieldX = 150, kFieldY = 412;

struct Demo {
  std::vector<std::uint8_t> package;
  std::vector<std::uint8_t> font;
  std::int16_t fontslot = -1;
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
};
Demo demo;

void note(const std::string& what) { SHELL_logline("uidemo " + what); }

DisplayObject* newprm(std::uint16_t item, PrmText* text, std::uint16_t depth) {
  PrmCreate c{item, text, 0, depth};
  return OBJ_create(demo.layer, 1, &c);
}

void panel(ScreenList& l, int x0, int y0, int x1, int y1) {
  l.rect(6, x0, y0, x1, y1, kPanelTop, kPanelBottom);
  l.rect(0, x0 - 2, y0 - 2, x1 + 2, y1 + 2, kEdge);
}

// ---- Help ----------------------------------------------------------------------

// The screens' help texts: keys, then mouse, then pads.
const char* const kMenuHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.| |~2 OR ~3."
    "@~4|   ~5|   QUIT = END THE DEMO.| |~1 OR ~3."
    "@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT2 = SELECT OPTION.| |~1 OR ~2.";
const char* const kRosterHelp =
    "~G ~I = MOVE CURSOR.|TAB = NEXT FIELD.|ENTER = SELECT PLAYER.|ESC = ~9.| |~2 OR ~3."
    "@~4|   ~13 PLAYERS.|   NAME = EDIT THE NAME.| |~1 OR ~3."
    "@~G ~I = MOVE CURSOR.|BUT1 = NEXT FIELD.|BUT2 = SELECT PLAYER.|BUT3 = ~9.| |~1 OR ~2.";

// The help pop-up's panel: a caption and the eleven lines of its local
// text table, over the menu panel's look.
constexpr int kHelpX = 50, kHelpY = 84, kHelpW = 540, kHelpLineStep = 22;

std::vector<std::uint8_t> helppanel() {
  ScreenList l;
  l.text(1, 0, 1, 320, kHelpY + 26, "HELP");
  for (int i = 0; i < SCR_HELPLINES; i++)
    l.tabletext(0, 0, -1, kHelpX + 20, kHelpY + 58 + kHelpLineStep * i, false, static_cast<std::uint8_t>(i));
  const int bottom = kHelpY + 58 + kHelpLineStep * SCR_HELPLINES;
  l.rect(0, kHelpX + 10, kHelpY + 34, kHelpX + kHelpW - 10, kHelpY + 36, kGold);
  panel(l, kHelpX, kHelpY, kHelpX + kHelpW, bottom);
  return MKSCR_item(l.bytes());
}

std::vector<std::uint8_t> makepackage() {
  std::vector<std::vector<std::uint8_t>> items;
  {  // The menu: a title, labels in cells 1-5 and options in cells 6-10.
    ScreenList l;
    l.text(1, 0, -1, 320, 128, "TOLVAR UI DEMO");
    for (int i = 0; i < kMenuRows; i++) {
      const int y = kMenuY + kMenuStep * i;
      l.tabletext(0, 0, -1, kMenuX, y, false, static_cast<std::uint8_t>(i));
      l.tabletext(0, 0, -1, 350, y, false, static_cast<std::uint8_t>(kMenuRows + i));
    }
    panel(l, 120, 90, 520, 360);
    items.push_back(MKSCR_item(l.bytes()));
  }
  static_assert(kHelpPanel == 8 * 1, "the help panel is the package's second item");
  items.push_back(helppanel());
  {  // The roster: headings and three columns of six rows (cells 1-18).
    ScreenList l;
    l.text(1, 0, -1, 320, 100, "ROSTER");
    l.text(0, 0, -1, 140, 136, "NAME");
    l.text(0, 0, -1, 380, 136, "POS");
    l.text(0, 0, -1, 460, 136, "NO");
    for (int j = 0; j < kRosterRows; j++) {
      const int y = kRosterY + kRosterStep * j;
      l.tabletext(0, 0, -1, 140, y, false, static_cast<std::uint8_t>(j));
      l.tabletext(0, 0, -1, 380, y, false, static_cast<std::uint8_t>(kRosterRows + j));
      l.tabletext(0, 0, -1, 460, y, false, static_cast<std::uint8_t>(2 * kRosterRows + j));
    }
    panel(l, 120, 70, 520, 350);
    items.push_back(MKSCR_item(l.bytes()));
  }
  {  // The name field: a label and the edited text (cell 1).
    ScreenList l;
    l.text(0, 0, -1, kFieldX - 10, kFieldY - 30, "NEW NAME");
    l.tabletext(0, 0, -1, kFieldX, kFieldY, false, 0);
    l.rect(0, kFieldX - 8, kFieldY - 22, 500, kFieldY + 6, kFieldBack);
    l.rect(0, kFieldX - 10, kFieldY - 24, 502, kFieldY + 8, kEdge);
    items.push_back(MKSCR_item(l.bytes()));
  }
  {  // The caret under the field's cursor, placed by the text entry.
    ScreenList l;
    l.rect(0, 0, kFieldY + 1, 12, kFieldY + 4, kGold);
    items.push_back(MKSCR_item(l.bytes()));
  }
  {  // The roster's row bar.
    ScreenList l;
    l.rect(0, 130, kRosterY - 22, 510, kRosterY + 5, kBar);
    items.push_back(MKSCR_item(l.bytes()));
  }
  {  // The menu's cursor bar, placed on a row by the cursor routine.
    ScreenList l;
    l.rect(0, kMenuX - 16, kMenuY - 24, 504, kMenuY + 6, kBar);
    items.push_back(MKSCR_item(l.bytes()));
  }
  return MKSCR_package(items);
}

// A font whose colour row 1 is yellow (the highlight) and row 3 grey
// (disabled rows).
std::vector<std::uint8_t> makefont() {
  FontStyle style;
  style.scale = 2;
  std::vector<std::uint8_t> f = MKIMG_font(style);
  auto setrow = [&](int row, std::uint16_t colour) {
    for (int i = 16 * row + 1; i < 16 * row + 16; i++) {
      f[224 + 2 * i] = static_cast<std::uint8_t>(colour);
      f[225 + 2 * i] = static_cast<std::uint8_t>(colour >> 8);
    }
  };
  setrow(1, 0x03FF);  // red and green: yellow
  setrow(3, 0x3DEF);
  return f;
}

// ---- The menu screen ---------------------------------------------------------

ScreenDesc rosterscreen{};

EventCode toroster(ScreenItem*) {
  note("ROSTER");
  SCR_push(&rosterscreen);
  return EV_NONE;
}

EventCode quit(ScreenItem*) {
  note("QUIT");
  SCR_push(nullptr);
  return EV_NONE;
}

OptionEntry teams[4] = {{"BEARS", nullptr}, {"HAWKS", nullptr}, {"LIONS", nullptr}, {"WOLVES", nullptr}};
OptionEntry quarters[3] = {{"5 MIN", nullptr}, {"10 MIN", nullptr}, {"15 MIN", nullptr}};
OptionList teamlist{4, 0, teams};
OptionList quarterlist{3, 0, quarters};
ScreenItem menuitems[kMenuRows] = {
    {"TEAM", ITEMF_OPTIONS, 0, &teamlist, nullptr},  {"QUARTER", ITEMF_OPTIONS, 0, &quarterlist, nullptr},
    {"LOCKED", 0, ITEMF2_SKIP, nullptr, nullptr},    {"ROSTER", 0, 0, nullptr, toroster},
    {"QUIT", 0, 0, nullptr, quit},
};
PrmText menutexts[2 * kMenuRows + 1];
MenuSpec menuspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS | MENUF_REMEMBER, 0, nullptr, 0, 1, kMenuRows + 1, kMenuRows,
                  kMenuRows, menuitems, nullptr};

struct MenuScreen {
  DisplayObject* frame;
  DisplayObject* cursor;
  Control* menu;
} menuscreenstate{};

void menucursor(MenuState*, ScreenItem*, int row, DisplayObject* cursor) {
  if (cursor) cursor->y = kMenuStep * row;
}

void menuenter(void*) {
  note("enter DEMOmenu");
  MenuScreen& s = menuscreenstate;
  menutexts[0] = 2 * kMenuRows;
  for (int i = 1; i <= 2 * kMenuRows; i++) menutexts[i] = 0;
  s.frame = newprm(kMenuFrame, menutexts, 7);
  s.cursor = newprm(kMenuCursor, nullptr, 6);
  menuspec.frame = s.frame;
  s.menu = CTL_create(CTL_MENU, &menuspec);
  MENU_setcursorcallback(s.menu, menucursor, s.cursor, 1);
  MENU_showitem(s.menu, &menuitems[2], 0);
  CTL_setfocus(s.menu);
}

EventCode menuprocess(void*, Control* value, EventCode code) {
  if (code == EV_OPTION) {
    ScreenItem* item = MENU_currentitem(value);
    if (OptionEntry* o = MENU_currentoption(item)) note(std::string(item->label) + " " + o->label);
  } else if (code == EV_GRIDUP || code == EV_GRIDDOWN || code == EV_NONE) {
    // Moves of the cursor, or nothing.
  } else {
    note("menu code " + std::to_string(code));
  }
  return EV_NONE;
}

void menuexit(void*) {
  MenuScreen& s = menuscreenstate;
  CTL_destroy(s.menu);
  OBJ_destroy(demo.layer, s.cursor);
  OBJ_destroy(demo.layer, s.frame);
  s = MenuScreen{};
  note("exit DEMOmenu");
}

ScreenDesc menuscreen{menuenter,
                      menuprocess,
                      menuexit,
                      kMenuHelp,
                      "DEMOmenu",
                      SCR_NOARGUMENT,
                      SCR_ANYSLOT,
                      0,
                      0};

// ---- The roster screen -------------------------------------------------------

struct Player {
  const char* name;
  const char* position;
  int number;
};
const Player players[] = {
    {"ADAMS", "QB", 7},  {"BAKER", "RB", 22}, {"CLARK", "WR", 81}, {"DAVIS", "WR", 88}, {"EVANS", "TE", 85},
    {"FOSTER", "LT", 71}, {"GRANT", "C", 60}, {"HAYES", "RT", 77}, {"IRWIN", "LB", 54}, {"JONES", "CB", 24},
    {"KELLY", "S", 31},  {"LEWIS", "K", 3},
};
constexpr int kPlayers = sizeof players / sizeof players[0];

void namecell(int row, void* cell, std::uintptr_t, int) {
  std::snprintf(static_cast<char*>(cell), static_cast<std::size_t>(GRID_cellwidth()), "%s", players[row].name);
}
void positioncell(int row, void* cell, std::uintptr_t, int) {
  std::snprintf(static_cast<char*>(cell), static_cast<std::size_t>(GRID_cellwidth()), "%s", players[row].position);
}
void numbercell(int row, void* cell, std::uintptr_t, int) {
  std::snprintf(static_cast<char*>(cell), static_cast<std::size_t>(GRID_cellwidth()), "%d", players[row].number);
}

void rowbar(DisplayObject* cursor, int row, std::uintptr_t) {
  if (cursor) cursor->y = kRosterStep * row;
}

const GridCellRoutine rostercells[3] = {namecell, positioncell, numbercell};
const std::uint8_t rosterwidths[3] = {16, 4, 4};
const std::uint8_t rosterfirst[3] = {1, kRosterRows + 1, 2 * kRosterRows + 1};
PrmText rostertexts[3 * kRosterRows + 1];
PrmText fieldtexts[2];
char newname[16] = "ROOKIE";

struct RosterScreen {
  DisplayObject* frame;
  DisplayObject* bar;
  DisplayObject* field;
  DisplayObject* caret;
  GridState grid;
  Control* gridcontrol;
  Control* edit;
} rosterstate{};

void rosterenter(void*) {
  note("enter DEMOroster");
  RosterScreen& s = rosterstate;
  rostertexts[0] = 3 * kRosterRows;
  for (int i = 1; i <= 3 * kRosterRows; i++) rostertexts[i] = 0;
  fieldtexts[0] = 1;
  fieldtexts[1] = 0;
  s.frame = newprm(kRosterFrame, rostertexts, 7);
  s.bar = newprm(kRowBar, nullptr, 6);
  s.field = newprm(kField, fieldtexts, 7);
  s.caret = newprm(kCaret, nullptr, 6);

  GridState& g = s.grid;
  g = GridState{};
  GRID_init(&g, kRosterRows, 3, kPlayers);
  g.widths = rosterwidths;
  g.firstcells = rosterfirst;
  g.cellcallbacks = rostercells;
  g.celltexts = rostertexts;
  g.textobject = s.frame;
  g.cursorobject = s.bar;
  g.rowcallback = rowbar;
  g.flags = GRIDF_ROWLIGHT | GRIDF_SOUND;
  g.flags2 = GRIDF2_FOCUSCODES | GRIDF2_LIGHTSHOWN;
  g.normal = 0;
  g.alternate = 0;
  g.highlight = 1;
  s.gridcontrol = CTL_create(CTL_GRID, &g);

  TextEntry spec{};
  spec.prm = s.field;
  spec.cursor = s.caret;
  spec.entry = 0;
  spec.edit = newname;
  spec.editsize = sizeof newname;
  spec.maxlength = 12;
  spec.font = static_cast<std::uint8_t>(demo.fontslot);
  spec.left = kFieldX;
  s.edit = CTL_create(CTL_EDIT, &spec);
  // The caret shows only while the field has the focus.
  OBJ_hide(s.caret);
  CTL_setfocus(s.gridcontrol);
}

EventCode rosterprocess(void*, Control* value, EventCode code) {
  RosterScreen& s = rosterstate;
  if (code == EV_SELECT && value == s.gridcontrol) {
    int row = 0;
    GRID_getcursor(&s.grid, nullptr, &row, nullptr);
    note(std::string("player ") + players[row].name);
  } else if (code == EV_SELECT && value == s.edit) {
    note(std::string("name ") + newname);
  } else if (code == EV_TAB || code == EV_BACK || code == EV_ENTER || code == EV_SHOWN || code == EV_LEAVE) {
    note("roster code " + std::to_string(code));
  }
  return EV_NONE;
}

void rosterexit(void*) {
  RosterScreen& s = rosterstate;
  CTL_destroy(s.edit);
  CTL_destroy(s.gridcontrol);
  OBJ_destroy(demo.layer, s.caret);
  OBJ_destroy(demo.layer, s.field);
  OBJ_destroy(demo.layer, s.bar);
  OBJ_destroy(demo.layer, s.frame);
  s = RosterScreen{};
  note("exit DEMOroster");
}

// ---- The program ---------------------------------------------------------------

void open() {
  VIEW_init(&VIEW_defaultconfig);
  VIEW_setbackground(viewlist, 0, 0, 40);
  demo.view = VIEW_create(4, 5);
  if (demo.view) {
    VIEW_setorigin(demo.view, 0, 0);
    VIEW_setsize(demo.view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
    PRIM_setpass(demo.view->table, 13, PASS_DEPTHWRITE | PASS_CLEARCOLOUR | PASS_CLEARDEPTH, 4);
  }
  prmInstallClasses(&frontendconfig);
  OBJ_init(&frontendconfig);
  prmResetAll();
  demo.layer = OBJ_createlayer(0, 0, nullptr);
  if (demo.view) VIEW_setlayer(demo.view, demo.layer);
  demo.font = makefont();
  demo.fontslot = static_cast<std::int16_t>(FONT_loaddata(demo.font, 0));
  prmSetFonts(demo.fontslot, demo.fontslot, demo.fontslot, demo.fontslot);
  demo.package = makepackage();
  prmUsePackage(false, demo.package);
}

void close() {
  OBJ_shutdown();
  prmUnloadPackages();
  prmResetAll();
  FONT_freeall();
  if (demo.view) VIEW_destroy(demo.view);
  VIEW_shutdown();
  demo = Demo{};
}

// The state routine in place of the front end: one screen run.
void demomain() {
  open();
  if (SCR_begin(demo.view, demo.layer, &menuscreen, 0, 2048, 20)) SCR_run();
  close();
  note("end");
  appmode.current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  rosterscreen = ScreenDesc{rosterenter, rosterprocess, rosterexit, kRosterHelp, "DEMOroster",
                            SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  buildkind = BuildKind::Direct3D;
  gamefrontend = demomain;
  return SHELL_main(argc, argv);
}
