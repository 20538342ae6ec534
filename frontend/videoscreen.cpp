/*
 * Runs the video library screen: menus choose a list, the grid shows it, and a selected row plays
 * in a movie object. VLIB_open pushes the screen, vlibenter builds everything into the shared
 * state vlib, vlibprocess handles events by the control they come from, and vlibexit takes it all
 * down. Focus is the real mode switch: vlibplay gives it to an inert control, so keys steer the
 * video until vlibforget hands it back to the grid. The rules and lists come from videolib; this
 * code carries out the operations they return.
 */
#include "frontend/videoscreen.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "audio/aud.h"
#include "audio/cinema.h"
#include "audio/movietex.h"
#include "audio/sndoutput.h"
#include "core/files/io.h"
#include "core/gmem.h"
#include "core/input/ctrlconfig.h"
#include "frontend/fehelpers.h"
#include "frontend/videolib.h"
#include "league/records.h"
#include "league/roster.h"
#include "leaguescreens/recscrgrid.h"
#include "render/2d/prm.h"
#include "render/2d/presenthelp.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "ui/control.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/pointer.h"
#include "ui/popup.h"

namespace {

constexpr std::uint16_t kVlibGridItem = 6200;
constexpr std::uint16_t kVlibMenuItem = 6208;
constexpr std::uint16_t kVlibSecondItem = 6216;
constexpr std::uint16_t kVlibGridBar = 6224;
constexpr std::uint16_t kVlibMenuBar = 6232;
constexpr std::uint16_t kVlibSecondBar = 6240;
// The rows visible at once; longer lists, such as the 34 histories, scroll through them.
constexpr int kVlibRows = 10;
constexpr std::uint8_t kVlibWidths[1] = {24};
constexpr std::uint8_t kVlibFirstCells[1] = {1};

// One menu of a single row with its frame and cursor bar. After vlibbuildmenu, list points into
// options and layout into items of the same struct, so a built menu must stay where it is and not
// be copied or moved.
struct VlibMenu {
  Control* menu = nullptr;
  DisplayObject* frame = nullptr;
  DisplayObject* cursor = nullptr;
  MenuLayout layout{};
  std::array<ScreenItem, 1> items{};
  std::array<OptionEntry, 5> options{};
  OptionList list{};
  std::array<PrmText, 3> texts{};
};

// All that lives as long as one visit to the screen. The index of a video in videos is its grid
// row, so the list and the grid must change together, as they do in vlibrelist.
struct VlibScreen {
  std::vector<VideoEntry> videos;
  GridWidget grid{};
  std::array<PrmText, 1 + kVlibRows> gridtexts{};
  VlibMenu category;
  VlibMenu second;
  Control* video = nullptr;
  DisplayObject* movie = nullptr;
  VideoTransport transport;
  ControlConfig savedconfig{};
  bool configsaved = false;
  bool picturehidden = false;
  int lit = -1;  // the button the pointer is on (its image drawn in front)
  int leave = 0;
};

VlibScreen vlib;
// The category and second-menu choice last shown: the library opens where
// the user left it.
int vlibcategory = 0;
// An index into the second menu, meaningful only together with vlibcategory; it goes back to 0
// whenever the category changes.
int vlibchoice = 0;

DisplayLayer* vliblayer() { return SCR_manager() ? SCR_manager()->widgetlayer : nullptr; }

// A team beyond the roster gives an empty name, which VLIB_list replaces with a numbered title.
// The length is bounded by the array, so a name that fills it without a terminator is still read
// correctly.
std::string vlibteamname(int team) {
  if (team >= ROSTER_teamcount()) return {};
  TeamInfo info{};
  ROSTER_getteaminfo(team, &info);
  return std::string(info.shortname.data(), strnlen(info.shortname.data(), info.shortname.size()));
}

// A row past the end of the list is written as blank, which clears cells left over from a longer
// list.
void vlibcell(int row, void* cell, std::uintptr_t, int) {
  const auto u = static_cast<std::size_t>(row);
  RECSCR_putcell(cell, row >= 0 && u < vlib.videos.size() ? vlib.videos[u].title : std::string());
}
constexpr GridCellRoutine kVlibCells[1] = {vlibcell};

void vlibgridrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(vlib.grid.frame, cursor, RECSCR_ROWMARK + row);
}

// Both menus share this routine and are told apart by their cursor bar, so m.cursor has to be set
// before the callback is installed.
void vlibmenurow(MenuState*, ScreenItem*, int row, DisplayObject* bar) {
  VlibMenu& m = bar == vlib.second.cursor ? vlib.second : vlib.category;
  RECSCR_ontomarker(m.frame, bar, MENU_ROWLINE + row);
}

// The count must not exceed the five entries of options; the callers pass 5 categories or at most
// 4 choices. The name routine gets the category and the index, so one builder serves both menus.
void vlibbuildmenu(VlibMenu& m, std::uint16_t item, std::uint16_t bar, const char* label, int count, int current,
                   const char* (*name)(int, int), int category) {
  DisplayLayer* layer = vliblayer();
  if (!layer) return;
  for (int i = 0; i < count; i++)
    m.options[static_cast<std::size_t>(i)] = OptionEntry{name(category, i), nullptr};
  m.list = OptionList{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(current), m.options.data()};
  m.items[0] = ScreenItem{label, ITEMF_OPTIONS | ITEMF_SOUND, 0, &m.list, nullptr};
  m.texts.fill(0);
  // The first entry gives the number of texts that follow, here the label and the current option.
  m.texts[0] = 2;
  PrmCreate c{item, m.texts.data(), 0, 7};
  m.frame = OBJ_create(layer, 1, &c);
  PrmCreate b{bar, nullptr, 0, 6};
  m.cursor = OBJ_create(layer, 1, &b);
  m.layout = MenuLayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, m.frame, 0, 1, 2, 1, 1, m.items.data(), nullptr};
  m.menu = CTL_create(CTL_MENU, &m.layout);
  if (m.menu) {
    CTL_flags(m.menu, CTLF_NOTAB, 1);
    MENU_setcursorcallback(m.menu, vlibmenurow, m.cursor, 1);
  }
}

// Works on a menu that was never built or is already freed, as each pointer is tested. The control
// goes before the frame and bar it uses, and the final reset clears the pointers into the struct
// itself.
void vlibfreemenu(VlibMenu& m) {
  if (m.menu) CTL_destroy(m.menu);
  DisplayLayer* layer = vliblayer();
  for (DisplayObject** o : {&m.frame, &m.cursor}) {
    if (*o && layer) OBJ_destroy(layer, *o);
    *o = nullptr;
  }
  m = VlibMenu{};
}

const char* vlibcategoryname(int, int i) { return VLIB_categoryname(i); }

// The list of the current category and choice, shown in the grid; the grid
// takes the focus when it has videos.
void vlibrelist() {
  vlib.videos = VLIB_list(vlibcategory, vlibchoice, vlibteamname);
  if (GridState* g = WID_gridstate(&vlib.grid)) {
    // The grid keeps at least one row even for an empty list; vlibcell leaves that row blank and
    // the cursor is hidden below.
    GRID_setsize(g, std::max<int>(1, static_cast<int>(vlib.videos.size())), -1);
    GRID_setcursor(g, 0, 0);
    GRID_refresh(g);
  }
  if (vlib.grid.cursor) {
    if (vlib.videos.empty())
      OBJ_hide(vlib.grid.cursor);
    else
      OBJ_show(vlib.grid.cursor);
  }
  // With an empty list, as for the presents, the focus stays on the menu, so the user can pick
  // another category.
  if (!vlib.videos.empty() && vlib.grid.grid) CTL_setfocus(vlib.grid.grid);
}

void vlibsecondmenu() {
  vlibfreemenu(vlib.second);
  if (VLIB_secondcount(vlibcategory) == 0) return;
  // Keeps the remembered choice inside this category's menu: choice 3 in a menu of two becomes 1.
  vlibchoice = std::min(vlibchoice, VLIB_secondcount(vlibcategory) - 1);
  vlibbuildmenu(vlib.second, kVlibSecondItem, kVlibSecondBar, VLIB_secondtitle(vlibcategory), VLIB_secondcount(vlibcategory),
                vlibchoice, VLIB_secondname, vlibcategory);
}

MovieTexture* vlibmovie() { return DSVID_instance(vlib.movie); }

// Sets the mode and moves the picture together, so that transport.window matches what is on the
// screen.
void vlibplace(int window) {
  vlib.transport.window = window;
  const VideoRect r = VLIB_rect(window);
  if (MovieTexture* m = vlibmovie()) DSVID_placequads(m, r.width, r.height, r.x, r.y);
}

// The screen's picture object (the caption over the window): hidden while
// a video plays, so nothing of the screen's own shows through or over it.
void vlibshowpicture(bool show) {
  // Recorded even if the slot holds no object, since VLIB_state reports the picture from this
  // flag.
  vlib.picturehidden = !show;
  if (DisplayObject* o = SCR_slot(VLIB_PICTURESLOT)) {
    if (show)
      PIC_show(o);
    else
      PIC_hide(o);
  }
}

// The play button shows the image of the transport's state; the other one
// of the pair is hidden.
void vlibplayimages() {
  DisplayObject* play = SCR_slot(VLIB_PLAYSLOT);
  DisplayObject* playing = SCR_slot(VLIB_PLAYINGSLOT);
  if (play) vlib.transport.playimage ? PIC_show(play) : PIC_hide(play);
  if (playing) vlib.transport.playimage ? PIC_hide(playing) : PIC_show(playing);
}

// For button 6 the slot depends on playimage, so the image must be unlit before playimage changes
// and lit again afterwards. Otherwise the old image would keep the front depth.
void vliblight(int button, bool lit) {
  const int slot = VLIB_buttonslot(button, vlib.transport.playimage);
  if (DisplayObject* o = slot >= 0 ? SCR_slot(slot) : nullptr)
    PIC_setdepth(o, static_cast<std::uint16_t>(lit ? VLIB_BUTTONLIT : VLIB_BUTTONDEPTH));
  vlib.lit = lit ? button : -1;
}

// Puts the saved keys back at most once, so vlibexit can call it whether or not vlibforget has
// already done so.
void vlibrestoreconfig() {
  if (!vlib.configsaved) return;
  CTRL_setconfig(0, &vlib.savedconfig, 1);
  vlib.configsaved = false;
}

// The video is over (ended, or stopped and forgotten): the keys go back to
// the grid and the picture to its window.
void vlibforget() {
  vlibrestoreconfig();
  vlibshowpicture(true);
  if (MovieTexture* m = vlibmovie()) DSVID_setplaying(m, 0);
  CINEMA_setvideo(nullptr, nullptr, nullptr);
  const int lit = vlib.lit;
  // Comes before the transport is reset: with playimage false the lit image is in slot 41, but
  // after the reset the lookup would give slot 40.
  if (lit >= 0) vliblight(lit, false);
  vlib.transport = VideoTransport{};
  vlibplayimages();
  vlibplace(0);
  if (vlib.grid.grid) CTL_setfocus(vlib.grid.grid);
}

void vlibended() { vlibforget(); }

// Regaining the application's focus restarts the video paused: the play
// and pause images go back to their first state.
void vlibbuttons() {
  vlib.transport.playimage = true;
  vlibplayimages();
}

// A video stopped by a first BACK still counts, as it keeps both the focus and its instance flag;
// the buttons go dead only once it is forgotten.
bool vlibbuttonsactive() { return vlib.video && CTL_focused() == vlib.video && vlib.transport.instance; }

std::int32_t vlibbuttonenter(std::int32_t button, std::int32_t, void*) {
  if (!vlibbuttonsactive()) return 1;
  // The pointer may enter a button before the last one reports its leave. Going from 3 to 4
  // unlights 3 here, and the late leave of 3 then finds lit at 4 and changes nothing.
  if (vlib.lit >= 0 && vlib.lit != button) vliblight(vlib.lit, false);
  vliblight(button, true);
  return 0;
}

std::int32_t vlibbuttonleave(std::int32_t button, std::int32_t, void*) {
  // Leaving always puts the image back, even when the video went meanwhile.
  if (vlib.lit == button) vliblight(button, false);
  return 0;
}

std::int32_t vlibbuttonpress(std::int32_t button, std::int32_t, void*) {
  if (!vlibbuttonsactive()) return 1;
  const int lit = vlib.lit;
  if (lit >= 0) vliblight(lit, false);  // the play button's image may change under it
  const int window = vlib.transport.window;
  const int op = VLIB_button(&vlib.transport, button);
  if (button == 6) vlibplayimages();
  // Only button 7 can change the mode, and only from the window, so other clicks leave the
  // picture's place alone.
  if (vlib.transport.window != window) vlibplace(vlib.transport.window);
  if (lit >= 0) vliblight(lit, true);
  if (op != VLIB_NOOPERATION)
    if (MovieTexture* m = vlibmovie()) DSVID_operation(m, op);
  return 0;
}

// The grid frame's sub-prims 2-7 are the transport buttons: given after the
// grid's own routines, which would take them for scroll arrows.
void vlibattachbuttons() {
  PrmInstance* frame = prmInstance(vlib.grid.frame);
  if (!frame) return;
  const HotSpotRoutines set{nullptr, vlibbuttonenter, vlibbuttonleave, vlibbuttonpress, nullptr, nullptr, 0, nullptr};
  // Sub-prims the frame does not have are skipped, and so is a lookup that answers with the
  // frame's own record.
  for (int b = VLIB_FIRSTBUTTON; b <= VLIB_LASTBUTTON; b++)
    if (PrmRecord* r = prmSubPrimFind(frame, b); r && r != &frame->rec) PTR_attach(frame, b, &set);
}

void vlibresumesound() {
  if (SND_ispaused() == 1) SND_resumeoutput();
}

// The root of the disc the file layer reads from now.
std::string vlibdiscroot() {
  char* root = IO_discroot();
  std::string out = root ? root : "";
  if (root) GMEM_free(0, root);
  return out;
}

void vlibplay(int row) {
  // Asked before anything is touched: if the user refuses, the grid, the keys and the caption stay
  // as they were.
  if (!CINEMA_askdisc(CINEMA_VIDEODISC)) return;
  const auto u = static_cast<std::size_t>(row);
  MovieTexture* m = vlibmovie();
  if (row < 0 || u >= vlib.videos.size() || vlib.videos[u].file.empty() || !m) return;
  const std::string path = VLIB_path(vlibdiscroot(), vlibcategory, vlib.videos[u].file);
  CINEMA_setvideo(m, path.c_str(), vlibbuttons);
  vlibshowpicture(false);
  DSVID_playfile(path.c_str(), m);
  DSVID_operation(m, plat::MEDIA_PLAY);
  // A fresh transport has no last operation, so the first BACK stops this video even if the one
  // before it ended on a stop.
  vlib.transport = VideoTransport{};
  vlib.transport.instance = true;
  vlibplayimages();
  vlibplace(0);
  if (vlib.video) CTL_setfocus(vlib.video);
  // The copy is what vlibrestoreconfig puts back when the video is over or the screen closes;
  // without a configuration nothing is saved and nothing restored.
  if (const ControlConfig* c = CTRL_config(0, 1)) {
    vlib.savedconfig = *c;
    vlib.configsaved = true;
  }
}

void vlibenter(void*) {
  vlib = VlibScreen{};
  // The list is needed before the grid is built, as its length sets the grid's size.
  vlib.videos = VLIB_list(vlibcategory, vlibchoice, vlibteamname);
  DisplayLayer* layer = vliblayer();
  if (layer) {
    MovieRecord record{nullptr, VLIB_WINDOWX, VLIB_WINDOWY, VLIB_WINDOWW, VLIB_WINDOWH, vlibended};
    vlib.movie = OBJ_create(layer, DSVID_CLASS, &record);
  }
  SCR_newsprite(VLIB_PICTURESPRITE, VLIB_PICTURESLOT, 7);
  for (int i = 0; i < VLIB_BUTTONSLOTS; i++)
    SCR_newsprite(static_cast<std::uint32_t>(VLIB_BUTTONSPRITES[i]), VLIB_FIRSTBUTTONSLOT + i, VLIB_BUTTONDEPTH);
  vlibplayimages();
  vlib.gridtexts.fill(0);
  vlib.gridtexts[0] = kVlibRows;
  const RecscrGridLayout g{vlib.gridtexts.data(), kVlibGridItem, kVlibGridBar, kVlibRows,
                           static_cast<int>(vlib.videos.size()), 1, kVlibWidths, kVlibFirstCells, kVlibCells,
                           vlibgridrow, GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, &vlib.grid, false);
  if (vlib.grid.grid) CTL_flags(vlib.grid.grid, CTLF_NOTAB, 1);
  vlibattachbuttons();
  vlibbuildmenu(vlib.category, kVlibMenuItem, kVlibMenuBar, "CATEGORY", VLIB_CATEGORIES, vlibcategory, vlibcategoryname, 0);
  vlibsecondmenu();
  // This control draws nothing and exists to hold the focus during a video; vlibprocess knows the
  // video's keys by it.
  vlib.video = CTL_create(CTL_INERT, nullptr);
  if (vlib.video) CTL_flags(vlib.video, CTLF_NOTAB | CTLF_KEEPFOCUS, 1);
  if (vlib.category.menu) CTL_setfocus(vlib.category.menu);
  if (vlib.videos.empty() && vlib.grid.cursor) OBJ_hide(vlib.grid.cursor);
  // If the user gives up on the video disc, the data disc is asked for until it is back. The
  // screen is not popped here but by the countdown in vlibprocess, which starts at 1.
  if (!CINEMA_askdisc(CINEMA_VIDEODISC)) {
    while (!CINEMA_askdisc(IO_DISCLABEL)) {
    }
    vlib.leave = 1;
  }
}

void vlibvideokey(EventCode code) {
  const int window = vlib.transport.window;
  bool forgot = false;
  const int op = VLIB_key(&vlib.transport, code, &forgot);
  // vlibforget has already reset the transport and put the picture back in its window, so the
  // checks below are not needed.
  if (forgot) {
    GFX_selectsound();
    vlibforget();
    return;
  }
  if (vlib.transport.window != window) vlibplace(vlib.transport.window);
  if (op != VLIB_NOOPERATION)
    if (MovieTexture* m = vlibmovie()) DSVID_operation(m, op);
}

EventCode vlibprocess(void*, Control* from, EventCode code) {
  // Comes before the test for EV_NONE, as the countdown must also advance in frames without an
  // event. Until it ends, no input reaches the controls.
  if (vlib.leave) {
    if (VLIB_leavestep(&vlib.leave)) SCR_pop();
    return EV_NONE;
  }
  if (code == EV_NONE) return EV_NONE;
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    // Handled before looking at the sender; otherwise the video control would pass these codes to
    // VLIB_key, which answers an unknown code with normal speed.
    case EV_SHOWN: WID_gridevent(&vlib.grid, code); return EV_NONE;
    default: break;
  }
  if (from && from == vlib.video) {
    vlibvideokey(code);
    return EV_NONE;
  }
  if (from && from == vlib.grid.grid) {
    switch (code) {
      case EV_SELECT: vlibplay(RECSCR_gridrow(&vlib.grid)); break;
      case EV_BACK:
        // Goes back one level: to the second menu if it is open, else to the category menu.
        if (vlib.second.menu)
          CTL_setfocus(vlib.second.menu);
        else if (vlib.category.menu)
          CTL_setfocus(vlib.category.menu);
        vlibresumesound();
        GFX_selectsound();
        break;
      case EV_GRIDUP:
      case EV_GRIDDOWN: vlibresumesound(); break;
      default: break;
    }
    return EV_NONE;
  }
  if (from && from == vlib.second.menu) {
    if (code == EV_BACK) {
      // Only the menu goes; the grid keeps its list and vlibchoice its value. The second menu is
      // built again at the next change of category or visit to the screen.
      vlibfreemenu(vlib.second);
      if (vlib.category.menu) CTL_setfocus(vlib.category.menu);
    } else if (code == EV_OPTION && vlib.second.list.current != vlibchoice) {
      // Reached only on a real change, because vlibrelist moves the cursor to row 0 and the focus
      // to the grid.
      vlibchoice = vlib.second.list.current;
      vlibrelist();
    }
    return EV_NONE;
  }
  if (from && from == vlib.category.menu) {
    if (code == EV_BACK) {
      GFX_selectsound();
      // The screen closes only with the data disc back in; if the user refuses, it stays open.
      if (CINEMA_askdisc(IO_DISCLABEL)) SCR_pop();
    } else if (code == EV_OPTION && vlib.category.list.current != vlibcategory) {
      vlibcategory = vlib.category.list.current;
      // Must come before vlibsecondmenu, which opens the new menu at this choice, and before
      // vlibrelist, which lists by it.
      vlibchoice = 0;
      vlibsecondmenu();
      vlibrelist();
    }
  }
  return EV_NONE;
}

void vlibexit(void*) {
  // The cinema code lets go of the movie before the object is destroyed below.
  CINEMA_setvideo(nullptr, nullptr, nullptr);
  vlibrestoreconfig();
  SCR_freeslot(VLIB_PICTURESLOT);
  for (int i = 0; i < VLIB_BUTTONSLOTS; i++) SCR_freeslot(VLIB_FIRSTBUTTONSLOT + i);
  DisplayLayer* layer = vliblayer();
  if (vlib.movie && layer) OBJ_destroy(layer, vlib.movie);
  vlib.movie = nullptr;
  if (vlib.video) CTL_destroy(vlib.video);
  vlib.video = nullptr;
  vlibfreemenu(vlib.second);
  vlibfreemenu(vlib.category);
  WID_freegrid(&vlib.grid);
  vlibresumesound();
  // Starts the music again that VLIB_open stopped.
  FE_randommusic();
}

constexpr const char* kVlibHelp =
    "~H ~J = CHANGE CATEGORY.|ENTER = PLAY THE VIDEO.|LEFT/RIGHT = SEARCH.|TAB = PAUSE.|ESC = STOP.@~H ~J = CHANGE "
    "CATEGORY.|~1 = PLAY THE VIDEO.@~H ~J = CHANGE CATEGORY.|START = PLAY THE VIDEO.";

}  // namespace

ScreenDesc VIDEOlibrary{vlibenter, vlibprocess, vlibexit, kVlibHelp, "TOLVAR101", SCR_NOARGUMENT, SCR_ANYSLOT,
                        SCRF_OWNBACK, 0};

EventCode VLIB_open() {
  AUD_musicstop();
  if (CINEMA_askdisc(CINEMA_VIDEODISC)) {
    SCR_push(&VIDEOlibrary);
    return EV_NONE;
  }
  // No way out without the data disc: the question is repeated until it is answered with the disc.
  while (!CINEMA_askdisc(IO_DISCLABEL)) {
  }
  FE_randommusic();
  return EV_NONE;
}

VideoScreenState VLIB_state() {
  return {vlibcategory, vlibchoice, static_cast<int>(vlib.videos.size()), vlib.transport.instance,
          vlib.transport.window, !vlib.picturehidden, vlib.transport.playimage, vlib.lit};
}
