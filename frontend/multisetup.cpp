/*
 * Lets a player set up a network game: style, quarter length, custom play options, time, weather
 * and stadium. Entering the screen builds the menu from two widgets, and each process call first
 * checks that another player is still there. Starting copies the list choices into the match
 * globals, sends them out and pushes the game set-up screen. Disconnecting asks first and then
 * posts a leave request.
 */
#include "frontend/multisetup.h"

#include "core/gamemain.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/gameoptions.h"
#include "frontend/gamesetup.h"
#include "frontend/lobby.h"
#include "frontend/optionmenu.h"
#include "frontend/settings.h"
#include "league/matchteam.h"
#include "net/netgame.h"
#include "render/2d/prm.h"
#include "ui/menu.h"

namespace {

OptionEntry styles[3] = {{"TRADITIONAL", nullptr}, {"ARCADE", nullptr}, {"ONE BUTTON", nullptr}};
OptionEntry noyes[2] = {{"NO", nullptr}, {"YES", nullptr}};
OptionEntry noyes2[2] = {{"NO", nullptr}, {"YES", nullptr}};
OptionEntry times[2] = {{"DAY", nullptr}, {"NIGHT", nullptr}};
// The index is stored directly as the match's weather, so the order of these texts is part of
// their meaning; the time, style and yes/no lists work the same way.
OptionEntry weathers[4] = {{"FAIR", nullptr}, {"RAIN", nullptr}, {"WIND", nullptr}, {"SNOW", nullptr}};

// The two custom flags keep their choices between visits. The quarter
// lengths are the game options' texts.
OptionList stylelist{3, 0, styles}, quarterlist{15, 4, nullptr}, booklist{2, 1, noyes}, playslist{2, 1, noyes2},
    timelist{2, 0, times}, weatherlist{4, 0, weathers};

EventCode stadium(ScreenItem*) {
  SCR_push(&STADIUMselect);
  return EV_SELECT;
}

EventCode disconnect(ScreenItem*) {
  FE_multidisconnect();
  return EV_NONE;
}

struct Screen {
  DisplayObject* frame;
  DisplayObject* cursor;
  Control* menu;
};
// Holds the widgets and menu between enter and leave, which resets it to null pointers.
Screen screen{};
PrmText texts[2 * FE_MULTIITEMS + 1];
MenuSpec desc{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FE_MULTIITEMS + 1, FE_MULTIITEMS, FE_MULTIITEMS,
              FE_multiitems, nullptr};

void enter(void*) {
  // The quarter texts belong to the game options and are borrowed on each entry, before the menu
  // that shows them is created.
  quarterlist.entries = FE_quarterlist.entries;
  texts[0] = 2 * FE_MULTIITEMS;
  for (int i = 1; i <= 2 * FE_MULTIITEMS; i++) texts[i] = 0;
  screen.frame = FE_widgetprm(FE_MULTISETUPMENU, texts, 7);
  screen.cursor = FE_widgetprm(FE_OPTIONSCURSOR, nullptr, 6);
  // The frame has to exist before CTL_create reads the description, and the menu before the cursor
  // bar can be tied to it.
  desc.frame = screen.frame;
  screen.menu = CTL_create(CTL_MENU, &desc);
  MENU_setcursorcallback(screen.menu, FE_rowbar, screen.cursor, 1);
  CTL_setfocus(screen.menu);
}

EventCode process(void*, Control*, EventCode code) {
  // Checked before the event code is looked at, on each call, so a departed opponent is noticed
  // without any input.
  FE_multicheckplayers();
  if (code == EV_START) FE_multistart(nullptr);
  else if (code == EV_BACK) FE_multidisconnect();
  return EV_NONE;
}

void leave(void*) {
  // The menu goes first, since it still refers to the cursor and frame freed on the next line.
  CTL_destroy(screen.menu);
  FE_freewidgetprms(screen.cursor, screen.frame);
  screen = Screen{};
}

}  // namespace

ScreenItem FE_multiitems[FE_MULTIITEMS] = {
    {"START GAME", 0, 0, nullptr, FE_multistart},
    {"GAME STYLE", ITEMF_OPTIONS, 0, &stylelist, nullptr},
    {"QTR LENGTH", ITEMF_OPTIONS, 0, &quarterlist, nullptr},
    {"CUSTOM PBOOK", ITEMF_OPTIONS, 0, &booklist, nullptr},
    {"CUSTOM PLAYS", ITEMF_OPTIONS, 0, &playslist, nullptr},
    {"TIME", ITEMF_OPTIONS, 0, &timelist, nullptr},
    {"WEATHER", ITEMF_OPTIONS, 0, &weatherlist, nullptr},
    {"STADIUM SELECT", 0, 0, nullptr, stadium},
    {"GAME OPTIONS", 0, 0, nullptr, FE_gameoptions},
    {"DISCONNECT", 0, 0, nullptr, disconnect},
};

// SCRF_OWNBACK goes with process handling EV_BACK itself, through the disconnect question.
ScreenDesc MULTIsetup{enter,
                      process,
                      leave,
                      "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.|SPACEBAR = START GAME.|"
                      "ESC = RETURN TO LAUNCHER.| |~2 OR ~3.@~4|  ~5|  LEFT NAVIGATOR/~6|  ~8 START GAME.| |~1 OR "
                      "~3.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT2 = SELECT OPTION.|START = START GAME.|BUT3 "
                      "= RETURN TO LAUNCHER.| |~1 OR ~2.",
                      "MULTIsetup",
                      SCR_NOARGUMENT,
                      SCR_ANYSLOT,
                      SCRF_OWNBACK,
                      0};

EventCode FE_multistart(ScreenItem*) {
  LOBBY_sendnotice(nullptr, 1);
  // Index 4 becomes 300 seconds. The value is stored in the user settings as well, so it outlasts
  // this screen as the normal quarter length.
  usersettings.quarterseconds = static_cast<std::uint16_t>(60 * (quarterlist.current + 1));
  quarterlength = usersettings.quarterseconds;
  gamestyle = stylelist.current;
  matchweather = weatherlist.current;
  matchnight = timelist.current;
  netcustombook = booklist.current;
  netcustomplays = playslist.current;
  // Sent only after all the choices above are stored, and before the team message and the next
  // screen.
  LOBBY_sendgamesetup();
  FE_netsendteam(0, 0);
  if (SCR_manager()) SCR_push(&GAMEsetup);
  return EV_SELECT;
}

int FE_multidisconnect() {
  // Only answer 0, the DISCONNECT button, leaves. Any other result returns 0 and the session goes
  // on; 1 tells the caller that leaving was posted.
  if (FE_message("ARE YOU SURE YOU WANT", "TO DISCONNECT?", nullptr, "DISCONNECT", "NO") != 0) return 0;
  LOBBY_sendnotice(nullptr, 1);
  NETG_postleave(0);
  return 1;
}

void FE_multicheckplayers() {
  // The local player test keeps this from posting a leave when there is no network player. Fewer
  // than two players means nobody is left to play against.
  if (NETG_localplayer() && NETG_countplayers() < 2) NETG_postleave(1);
}
