#include "core/seams/frontend_seam.h"

#include "core/appstate.h"
#include "core/hardware.h"
#include "render/images/font.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "core/seams/net_seam.h"
#include "render/views.h"
#include "core/shelllog.h"
#include "platform/msgbox.h"

std::uint16_t FE_gamemode = 0;
std::uint16_t gameteams[2] = {0, 0};
std::uint16_t storeslots[7] = {0, 0, 0, 0, 0, 0, 0};

namespace {

const BramItem kSeason[] = {{"SEAS", 2944, 0, nullptr, nullptr, nullptr, 0}, {"STAT", 52368, 0, nullptr, nullptr, nullptr, 0},
                            {"ROST", 5208, 0, nullptr, nullptr, nullptr, 0}, {"CREA", 6912, 0, nullptr, nullptr, nullptr, 0},
                            {"SINJ", 484, 0, nullptr, nullptr, nullptr, 0},  {"SVGM", 23098, 0, nullptr, nullptr, nullptr, 0},
                            {"DATE", 4, 0, nullptr, nullptr, nullptr, 0},    {"RNAM", 32, 0, nullptr, nullptr, nullptr, 0}};
const BramItem kSettings[] = {{"AREC", 252, 0, nullptr, nullptr, nullptr, 0}, {"ROST", 5208, 0, nullptr, nullptr, nullptr, 0},
                              {"CREA", 6912, 0, nullptr, nullptr, nullptr, 0}, {"USET", 6740, 0, nullptr, nullptr, nullptr, 0},
                              {"CODE", 184, 0, nullptr, nullptr, nullptr, 0},  {"DATE", 4, 0, nullptr, nullptr, nullptr, 0},
                              {"ADDR", 1512, 0, nullptr, nullptr, nullptr, 0}, {"VERS", 6, 0, nullptr, nullptr, nullptr, 0}};
const BramItem kSavedGame[] = {{"SVGM", 23098, 0, nullptr, nullptr, nullptr, 0}, {"DATE", 4, 0, nullptr, nullptr, nullptr, 0}};
const BramItem kReplay[] = {{"IRSV", 117902, 0, nullptr, nullptr, nullptr, 0}, {"DATE", 4, 0, nullptr, nullptr, nullptr, 0}};
const BramItem kCustomTeam[] = {{"CTEM", 5255, 0, nullptr, nullptr, nullptr, 0}, {"DATE", 4, 0, nullptr, nullptr, nullptr, 0}};

template <std::size_t N>
constexpr BramLayout layout(const BramItem (&items)[N]) {
  return BramLayout{0, N, nullptr, nullptr, items};
}

}  // namespace

const BramLayout storelayout_season = layout(kSeason);
const BramLayout storelayout_settings = layout(kSettings);
const BramLayout storelayout_savedgame = layout(kSavedGame);
const BramLayout storelayout_replay = layout(kReplay);
const BramLayout storelayout_customteam = layout(kCustomTeam);

int LOAD_pause(int flag) { return flag; }
void LOAD_matchtexts() { SHELL_step("LOAD_matchtexts"); }

namespace {

// The stand-in's screen: one view over the whole screen whose layer shows
// a line of text in the front end's main font (entry 3 of its fonts).
struct FrontEndScreen {
  bool up = false;
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
};
FrontEndScreen fescreen;

constexpr char kFrontEndLine[] = "TOLVAR FOOTBALL";

void frontendup() {
  VIEW_init(&VIEW_defaultconfig);
  VIEW_setbackground(viewlist, 0, 0, 0);
  OBJ_init(&frontendconfig);
  fescreen.view = VIEW_create(4, 5);
  VIEW_setorigin(fescreen.view, 0, 0);
  VIEW_setsize(fescreen.view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
  fescreen.layer = OBJ_createlayer(0, 0, nullptr);
  VIEW_setlayer(fescreen.view, fescreen.layer);
  // Nothing else covers the screen: the deepest pass clears it to the root
  // view's black.
  PRIM_setpass(fescreen.view->table, 13, PASS_DEPTHWRITE | PASS_CLEARCOLOUR | PASS_CLEARDEPTH | PASS_ALWAYS, 4);
  FONT_open("fonts01.dat", 48);
  const int font = FONT_load(3);
  if (font >= 0) {
    FONT_setflags(font, FONT_STRICTBLANK);
    PictureSpec line{};
    line.flags = PIC_TEXT;
    line.text = kFrontEndLine;
    line.font = static_cast<std::int16_t>(font);
    line.depth = 2;
    line.x = static_cast<std::int16_t>((SYS_screenwidth() - FONT_textwidth(font, kFrontEndLine)) / 2);
    line.y = static_cast<std::int16_t>((SYS_screenheight() - FONT_height(font)) / 2);
    PIC_show(OBJ_create(fescreen.layer, 0, &line));
  }
  fescreen.up = true;
}

void frontenddown() {
  OBJ_shutdown();
  VIEW_destroy(fescreen.view);
  VIEW_shutdown();
  FONT_close();
  fescreen = FrontEndScreen{};
}

}  // namespace

void FE_main() {
  // Coming back to the front end is a request the front end answers.
  if (appstatus.load() == APP_TOFRONTEND) APP_setrunning();
  if (!fescreen.up) frontendup();
  VIEW_renderframe();
  if (appstatus.load() == APP_QUITTING) frontenddown();
}

void PROF_loadall() { SHELL_step("PROF_loadall"); }
void PAK_loadsettingsfile() { SHELL_step("PAK_loadsettingsfile"); }
void PAK_savesettingsfile() { SHELL_step("PAK_savesettingsfile"); }

void PAK_listdevices() {
  SHELL_step("PAK_listdevices");
  plat::MsgBox box;
  box.title = "QUIT THE GAME?";
  box.text = "QUIT THE GAME?";
  box.buttons = plat::MsgButtons::YesNo;
  if (plat::message_box(box) == plat::MsgAnswer::Yes) {
    APP_quit();
    return;
  }
  APP_setrunning();
  if (NetPlayer* me = NETG_localplayer()) NETG_popflags(me, 0x10000);
}

void LOBBY_netbegin() { SHELL_step("LOBBY_netbegin"); }
void LOBBY_netend() { SHELL_step("LOBBY_netend"); }
void LOBBY_pollmessages() {}
