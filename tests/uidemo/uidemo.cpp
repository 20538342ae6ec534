// A test program of the UI toolkit (not one of the shipped programs): two
// screens run by the screen manager through the game's own start-up. The
// first holds a menu with option items, a disabled item that up and down
// skip, an item whose options open as a pop-up list, a volume slider on a
// row of its own, and items that open the second screen or end the program
// (after a message box asks); the second a scrolling roster grid and a
// text entry for a name, TAB going between them, SPACE asking in a pop-up
// panel whether to release the player under the cursor, and BACK
// returning to the menu. Both carry help texts for keys, mouse and pads,
// shown in the help pop-up while the help button (F1) is held. It is
// driven by the keyboard and the mouse in a window (--window) or by an
// input script headless, and writes what the screens report to the run
// log (--log).
//
// Below QUIT the menu has GAME OPTIONS and SOUND OPTIONS, which open the
// game's own option screens, and a close request of the window asks the
// game's quit confirmation.
//
// The screens' artwork is a screen package made here in memory (with the
// message-box panels, backings and button cursor of the sample front-end
// package, which the message box and the pop-up panel use, and its quit
// panel and option-screen menus), and the text is
// drawn with a font made here, so that the program needs nothing of the
// sample data but what start-up reads and the pointer's cursor pictures
// (and, when the folder has it, the sound bank archive, whose front-end
// sounds the menu plays).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "audio/aud.h"
#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "render/images/picobject.h"
#include "core/shelllog.h"
#include "core/shellmain.h"
#include "frontend/gameoptions.h"
#include "frontend/soundoptions.h"
#include "core/files/io.h"
#include "platform/files.h"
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
#include "ui/msgbox.h"
#include "ui/pointer.h"
#include "ui/popup.h"
#include "ui/screen.h"
#include "ui/slider.h"

namespace {

// Package items; item 8 is the help pop-up's panel. The message box and the
// pop-up panel take items 760-888 from the sample front-end package.
constexpr std::uint16_t kMenuFrame = 0, kHelpPanel = HELP_ITEM, kRosterFrame = 16, kField = 24, kCaret = 32,
                        kRowBar = 40, kMenuCursor = 48, kOptionPanel = 56;
constexpr std::uint16_t kFirstBoxItem = 760, kLastBoxItem = FE_OPTIONSCURSOR;

// Items of the second package: those of the sample one, then the row hot
// spot (nothing drawn, a marker box the pointer finds) and the slider's
// track.
constexpr std::uint8_t kKnobSub = 6, kRowSub = 14, kTrackSub = 15;

constexpr ScreenRgb kPanelTop{20, 44, 110}, kPanelBottom{6, 14, 48}, kEdge{120, 160, 240}, kGold{200, 150, 30},
    kFieldBack{4, 8, 24}, kBar{110, 80, 10}, kTrack{70, 80, 120}, kGlass{255, 190, 40};

// Layout of the 640 x 480 screen.
constexpr int kMenuRows = 7, kMenuX = 160, kMenuY = 150, kMenuStep = 32;
constexpr int kBarX = kMenuX - 16, kBarW = 360, kBarH = 30;  // the cursor bar and a row's hot spot
constexpr int kSliderX = 350, kTrackW = 150, kKnobW = 12;
constexpr int kRosterRows = 6, kRosterY = 170, kRosterStep = 28;
constexpr int kFieldX = 150, kFieldY = 412;
constexpr int kOptionRows = 4, kOptionY = 200;

// The menu's rows; the last two (the game's own option screens) lie below
// QUIT, past the seven rows the frame shows.
enum MenuRowIndex { ROW_TEAM, ROW_QUARTER, ROW_LOCKED, ROW_ROSTER, ROW_DIFFICULTY, ROW_SOUND, ROW_QUIT,
                    ROW_GAMEOPTIONS, ROW_SOUNDOPTIONS, ROW_COUNT };
static_assert(ROW_QUIT + 1 == kMenuRows);

struct Demo {
  std::vector<std::uint8_t> package;
  std::vector<std::uint8_t> subprims;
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

// The items of a package made by the package writer, in entry order.
std::vector<std::vector<std::uint8_t>> itemsof(const std::vector<std::uint8_t>& package) {
  auto rd32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(package[at] | package[at + 1] << 8 | package[at + 2] << 16 |
                                      static_cast<std::uint32_t>(package[at + 3]) << 24);
  };
  std::vector<std::vector<std::uint8_t>> items;
  if (package.size() < 8) return items;
  const std::size_t count = rd32(0) / 8;
  for (std::size_t n = 0; n < count && 8 * n + 8 <= package.size(); n++) {
    const std::size_t at = rd32(8 * n), size = rd32(8 * n + 4);
    if (at > package.size() || size > package.size() - at) break;
    items.emplace_back(package.begin() + static_cast<std::ptrdiff_t>(at),
                       package.begin() + static_cast<std::ptrdiff_t>(at + size));
  }
  return items;
}

// ---- Help ----------------------------------------------------------------------

// The screens' help texts: keys, then mouse, then pads.
const char* const kMenuHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.| |~2 OR ~3."
    "@~4|   ~5|   QUIT = END THE DEMO.| |~1 OR ~3."
    "@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT2 = SELECT OPTION.| |~1 OR ~2.";
const char* const kRosterHelp =
    "~G ~I = MOVE CURSOR.|TAB = NEXT FIELD.|ENTER = SELECT PLAYER.|SPACE = RELEASE PLAYER.|ESC = ~9.| |~2 OR ~3."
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
  {  // The menu: a title, labels in cells 1-7 and options in cells 8-14, a
     // hot spot on each row (sub-objects 21-27) and the sound row's slider:
     // its track is the first end, the knob starts at the last.
    ScreenList l;
    l.text(1, 0, -1, 320, 108, "TOLVAR UI DEMO");
    for (int i = 0; i < kMenuRows; i++) {
      const int y = kMenuY + kMenuStep * i;
      l.tabletext(0, 0, -1, kMenuX, y, false, static_cast<std::uint8_t>(i));
      l.tabletext(0, 0, -1, kSliderX, y, false, static_cast<std::uint8_t>(kMenuRows + i));
      l.subprim(kRowSub, static_cast<std::uint8_t>(MENU_ROWLINE + i), kBarX, y - 24);
    }
    const int sy = kMenuY + kMenuStep * ROW_SOUND;
    l.subprim(kKnobSub, static_cast<std::uint8_t>(MENU_SLIDERKNOB + ROW_SOUND), kSliderX + kTrackW - kKnobW, sy - 19);
    l.subprim(kTrackSub, static_cast<std::uint8_t>(MENU_SLIDEREND + ROW_SOUND), kSliderX, sy - 12);
    panel(l, 110, 76, 530, 370);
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
  {  // The cursor bar, placed on a row by the menu's cursor routine and by
     // the option pop-up on its rows; see-through, so that the sound row's
     // slider shows under it.
    ScreenList l;
    l.rect(5, 0, 0, kBarW, kBarH, kGlass);
    items.push_back(MKSCR_item(l.bytes()));
  }
  {  // The option pop-up: rows of options (cells 1-4) on hot spots 21-24
     // over a panel of its own, moved by the pop-up so that the current
     // option lies on the menu row that opened it. The panel's own marker
     // takes presses beside the rows (they close it).
    ScreenList l;
    for (int i = 0; i < kOptionRows; i++) {
      const int y = kOptionY + kMenuStep * i;
      l.tabletext(1, 0, -1, kBarX + kBarW / 2, y + 22, false, static_cast<std::uint8_t>(i));
      l.subprim(kRowSub, static_cast<std::uint8_t>(POPUP_FIRSTBUTTON + i), kBarX, y);
    }
    const int bottom = kOptionY + kMenuStep * kOptionRows + 4;
    panel(l, kBarX - 8, kOptionY - 8, kBarX + kBarW + 8, bottom);
    items.push_back(MKSCR_item(
        l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(kBarX - 8), static_cast<std::int16_t>(kOptionY - 8),
                                 static_cast<std::int16_t>(kBarX + kBarW + 8), static_cast<std::int16_t>(bottom)}}));
  }
  // Up to the message-box items, nothing; those from the sample package.
  const std::vector<std::vector<std::uint8_t>> front = itemsof(MKSCR_frontendpackage());
  while (items.size() * 8 < kFirstBoxItem) items.push_back(MKSCR_item(ScreenList().bytes()));
  for (std::size_t n = kFirstBoxItem / 8; n <= kLastBoxItem / 8 && n < front.size(); n++) items.push_back(front[n]);
  return MKSCR_package(items);
}

// The second package: the sample one's pictures (the message box's button
// plates and the slider knob among them) and two of this program's.
std::vector<std::uint8_t> makesubprims() {
  std::vector<std::vector<std::uint8_t>> items = itemsof(MKSCR_subprimpackage());
  items.resize(kRowSub);
  {
    ScreenList l;
    l.nothing(13);
    items.push_back(MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, kBarW, kBarH}}));
  }
  {
    ScreenList l;
    l.rect(0, 0, 0, kTrackW, 6, kTrack);
    items.push_back(MKSCR_item(l.bytes(), {ScreenMarker{1, 0, -6, kTrackW, 12}}));
  }
  return MKSCR_package(items);
}

// A font whose colour row 1 is yellow (the highlight) and row 3 grey
// (disabled rows). Each row is a ramp to its colour, so that the letters'
// half-lit corners stay dim in every row.
std::vector<std::uint8_t> makefont() {
  FontStyle style;
  style.scale = 2;
  style.rowinks[0] = 0x7FE0;  // red and green: yellow
  style.rowinks[2] = 0x3DEF;
  return MKIMG_font(style);
}

// ---- The menu screen ---------------------------------------------------------

ScreenDesc rosterscreen{};

EventCode toroster(ScreenItem*) {
  note("ROSTER");
  SCR_push(&rosterscreen);
  return EV_NONE;
}

// QUIT asks first; YES ends the program.
EventCode quit(ScreenItem*) {
  note("QUIT");
  MessageBox box;
  MSGBOX_clear(&box);
  box.lines[0] = "QUIT THE TEST?";
  box.buttons[0] = "YES";
  box.buttons[1] = "NO";
  const int answer = MSGBOX_show(&box);
  note(answer == 0 ? "quit YES" : answer == 1 ? "quit NO" : "quit BACK");
  if (answer == 0) SCR_push(nullptr);
  return EV_NONE;
}

OptionEntry teams[4] = {{"BEARS", nullptr}, {"HAWKS", nullptr}, {"LIONS", nullptr}, {"WOLVES", nullptr}};
OptionEntry quarters[3] = {{"5 MIN", nullptr}, {"10 MIN", nullptr}, {"15 MIN", nullptr}};
OptionEntry levels[4] = {{"EASY", nullptr}, {"NORMAL", nullptr}, {"HARD", nullptr}, {"PRO", nullptr}};
OptionList teamlist{4, 0, teams};
OptionList quarterlist{3, 0, quarters};
OptionList levellist{4, 1, levels};
EventCode togameoptions(ScreenItem* item) {
  note("GAME OPTIONS");
  return FE_gameoptions(item);
}
EventCode tosoundoptions(ScreenItem* item) {
  note("SOUND OPTIONS");
  return FE_soundoptions(item);
}

ScreenItem menuitems[ROW_COUNT] = {
    {"TEAM", ITEMF_OPTIONS, 0, &teamlist, nullptr},
    {"QUARTER", ITEMF_OPTIONS, 0, &quarterlist, nullptr},
    {"LOCKED", 0, ITEMF2_SKIP, nullptr, nullptr},
    {"ROSTER", 0, 0, nullptr, toroster},
    {"DIFFICULTY", ITEMF_OPTIONS, 0, &levellist, nullptr},
    {"SOUND", 0, 0, nullptr, nullptr},
    {"QUIT", 0, 0, nullptr, quit},
    {"GAME OPTIONS", 0, 0, nullptr, togameoptions},
    {"SOUND OPTIONS", 0, 0, nullptr, tosoundoptions},
};
PrmText menutexts[2 * kMenuRows + 1];
MenuSpec menudesc{MENUF_TWOCOLUMNS | MENUF_SOUNDS | MENUF_REMEMBER, 0, nullptr, 0, 1, kMenuRows + 1, kMenuRows,
                  ROW_COUNT, menuitems, nullptr};

// The sound volume, 0-10, kept between visits of the menu.
constexpr std::int16_t kVolumeMax = 10;
std::int16_t volume = 7;

struct MenuScreen {
  DisplayObject* frame;
  DisplayObject* cursor;
  Control* menu;
  Slider* sound;
} menuscreenstate{};

void menucursor(MenuState*, ScreenItem*, int row, DisplayObject* cursor) {
  if (!cursor) return;
  cursor->x = kBarX;
  cursor->y = static_cast<std::int16_t>(kMenuY - 24 + kMenuStep * row);
}

void soundchanged(Slider*, void*) { note("SOUND " + std::to_string(volume)); }

void menuenter(void*) {
  note("enter DEMOmenu");
  MenuScreen& s = menuscreenstate;
  menutexts[0] = 2 * kMenuRows;
  for (int i = 1; i <= 2 * kMenuRows; i++) menutexts[i] = 0;
  s.frame = newprm(kMenuFrame, menutexts, 7);
  s.cursor = newprm(kMenuCursor, nullptr, 6);
  menudesc.frame = s.frame;
  s.menu = CTL_create(CTL_MENU, &menudesc);
  MENU_setcursorcallback(s.menu, menucursor, s.cursor, 1);
  MENU_showitem(s.menu, &menuitems[ROW_LOCKED], 0);
  // Select on an option item lists its options in a pop-up.
  MENU_setpopup(s.menu, 0, kOptionPanel);
  SliderSpec sound{};
  sound.value = &volume;
  sound.minimum = 0;
  sound.maximum = kVolumeMax;
  sound.change = soundchanged;
  s.sound = MENU_attachslider(s.menu, ROW_SOUND, &sound);
  if (!s.sound) note("no slider");
  CTL_setfocus(s.menu);
}

// Left and right on the sound row step the volume.
void stepvolume(int step) {
  const int v = std::clamp(volume + step, 0, static_cast<int>(kVolumeMax));
  if (v == volume) return;
  volume = static_cast<std::int16_t>(v);
  MENU_updateslider(menuscreenstate.sound);
  soundchanged(menuscreenstate.sound, nullptr);
}

EventCode menuprocess(void*, Control*, EventCode code) {
  ScreenItem* item = MENU_currentitem(menuscreenstate.menu);
  // The option may have been chosen in the pop-up; the control given with
  // the code is then the pop-up's list, gone by now, so the menu's own
  // current item is the one asked.
  if (code == EV_OPTION) {
    if (OptionEntry* o = MENU_currentoption(item)) note(std::string(item->label) + " " + o->label);
  } else if ((code == EV_LEFT || code == EV_RIGHT) && item == &menuitems[ROW_SOUND]) {
    stepvolume(code == EV_LEFT ? -1 : 1);
  } else if (code == EV_GRIDUP || code == EV_GRIDDOWN || code == EV_NONE) {
    // Moves of the cursor, or nothing.
  } else {
    note("menu code " + std::to_string(code));
  }
  return EV_NONE;
}

void menuexit(void*) {
  MenuScreen& s = menuscreenstate;
  MENU_freeslider(s.sound);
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
  Control* release;  // the pop-up panel while it is up
  int releaserow;
} rosterstate{};

// The release question: a pop-up panel with three buttons (and BACK).
void answered(const char* answer) {
  RosterScreen& s = rosterstate;
  note(std::string("release ") + players[s.releaserow].name + " " + answer);
  s.release = nullptr;
}
EventCode releaseyes(Control*, int) {
  answered("YES");
  return EV_NONE;
}
EventCode releaseno(Control*, int) {
  answered("NO");
  return EV_NONE;
}
EventCode releasecancel(Control*, int) {
  answered("CANCEL");
  return EV_NONE;
}
EventCode releaseback(Control*, int) {
  answered("BACK");
  return EV_NONE;
}
const PopupRoutine releaseroutines[4] = {releaseyes, releaseno, releasecancel, releaseback};
PopupSpec releasedesc;

void askrelease() {
  RosterScreen& s = rosterstate;
  if (s.release) return;
  GRID_getcursor(&s.grid, nullptr, &s.releaserow, nullptr);
  if (s.releaserow < 0 || s.releaserow >= kPlayers) return;
  releasedesc = PopupSpec{};
  releasedesc.options = POPUP_KINDBUTTONS;
  releasedesc.buttons = 3;
  releasedesc.routines = releaseroutines;
  releasedesc.text[1] = reinterpret_cast<PrmText>("RELEASE PLAYER?");
  releasedesc.text[2] = reinterpret_cast<PrmText>(players[s.releaserow].name);
  releasedesc.text[4] = reinterpret_cast<PrmText>("YES");
  releasedesc.text[5] = reinterpret_cast<PrmText>("NO");
  releasedesc.text[6] = reinterpret_cast<PrmText>("CANCEL");
  releasedesc.cursor = 1;
  note(std::string("ask release ") + players[s.releaserow].name);
  s.release = CTL_create(CTL_POPUP, &releasedesc);
}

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

  TextEntry desc{};
  desc.prm = s.field;
  desc.cursor = s.caret;
  desc.entry = 0;
  desc.edit = newname;
  desc.editsize = sizeof newname;
  desc.maxlength = 12;
  desc.font = static_cast<std::uint8_t>(demo.fontslot);
  desc.left = kFieldX;
  s.edit = CTL_create(CTL_EDIT, &desc);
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
  } else if (code == EV_START && !s.release) {
    askrelease();
  } else if (code == EV_TAB || code == EV_BACK || code == EV_ENTER || code == EV_SHOWN || code == EV_LEAVE) {
    note("roster code " + std::to_string(code));
  }
  return EV_NONE;
}

void rosterexit(void*) {
  RosterScreen& s = rosterstate;
  if (s.release) CTL_destroy(s.release);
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
  demo.subprims = makesubprims();
  prmUsePackage(true, demo.subprims);
  // The pointer, as the front end starts it: it shows on the first
  // movement or press of the mouse.
  PTR_init();
  PTR_pushmode(0, PTRM_MENU);
  PTR_setflags(PTRS_DORMANT, PTRS_VISIBLE);
  // The front end's sounds, when the program folder has them: the menu's
  // moves and selections are heard.
  if (plat::file_exists(std::string(IO_datafolder()) + "snddata.dat")) {
    AUD_openbank("snddata.dat", 204);
    AUD_loadsoundset(1);
  }
}

void close() {
  AUD_closebank();
  PTR_shutdown();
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
