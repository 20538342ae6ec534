/*
 * Moves the game options between the settings block and a menu of option lists. Entering loads the
 * list indexes from the block, and leaving writes them back and applies them, so no way out
 * discards a change. The lists live at file scope and hold the choices in between; KEEP CONFIGS
 * also acts the moment it is chosen.
 */
#include "frontend/gameoptions.h"
#include "render/2d/presenthelp.h"

#include <cstdio>

#include "core/input/ctrlconfig.h"
#include "leaguescreens/recscr.h"
#include "net/netgame.h"
#include "frontend/mainmenu.h"
#include "frontend/optionmenu.h"
#include "frontend/settings.h"
#include "render/2d/prm.h"
#include "ui/menu.h"

namespace {

char quartertexts[15][12];
OptionEntry quarters[15];
// The labels are formatted during static initialization. Index m stands for m + 1 minutes, so 0
// gives "1 MINUTE" and 14 gives "15 MINUTES", which fits the 12 bytes with its terminator.
const bool quartersmade = [] {
  for (int m = 0; m < 15; m++) {
    std::snprintf(quartertexts[m], sizeof quartertexts[m], m ? "%d MINUTES" : "%d MINUTE", m + 1);
    quarters[m] = OptionEntry{quartertexts[m], nullptr};
  }
  return true;
}();
OptionEntry skills[3] = {{"PRO", nullptr}, {"ALL-PRO", nullptr}, {"TOLVAR", nullptr}};
OptionEntry passmodes[2] = {{"NORMAL", nullptr}, {"DIRECTIONAL", nullptr}};
OptionEntry offon[2] = {{"OFF", nullptr}, {"ON", nullptr}};

// Choosing keeps or drops the controller configurations at once.
EventCode keepconfigs(EventCode);
OptionEntry keepoffon[2] = {{"OFF", keepconfigs}, {"ON", keepconfigs}};

OptionList injurylist{2, 0, offon}, commentarylist{2, 0, offon}, fatiguelist{2, 0, offon}, passlist{2, 0, passmodes},
    tradelist{2, 0, offon}, locklist{2, 0, offon}, keeplist{2, 0, keepoffon}, caplist{2, 0, offon};

// Reads the list's index, so the list must already hold the new choice when this runs. The setting
// is written ahead of FE_menutooptions because the controller code is told at once.
EventCode keepconfigs(EventCode) {
  usersettings.keepconfigs = keeplist.current ? 1 : 0;
  CTRL_setkeepconfigs(usersettings.keepconfigs);
  return EV_NONE;
}

EventCode penaltylevels(ScreenItem*) { return RECSCR_penaltylevels(0); }

struct Screen {
  DisplayObject* frame;
  DisplayObject* cursor;
  Control* menu;
};
Screen screen{};
// Entry 0 holds the count, followed by a label and a value text for the 11 items: 23 entries.
PrmText texts[2 * FE_GAMEOPTIONITEMS + 1];
MenuSpec desc{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FE_GAMEOPTIONITEMS + 1, FE_GAMEOPTIONITEMS,
              FE_GAMEOPTIONITEMS, FE_gameoptionitems, nullptr};

// An index out of range becomes 0, not the nearest end: 3 in a list of three selects entry 0.
std::uint8_t clampindex(int v, int count) { return static_cast<std::uint8_t>(v < 0 || v >= count ? 0 : v); }

void enter(void*) {
  FE_optionstomenu();
  texts[0] = 2 * FE_GAMEOPTIONITEMS;
  for (int i = 1; i <= 2 * FE_GAMEOPTIONITEMS; i++) texts[i] = 0;
  screen.frame = FE_widgetprm(FE_GAMEOPTIONSMENU, texts, 7);
  screen.cursor = FE_widgetprm(FE_OPTIONSCURSOR, nullptr, 6);
  // The menu is created from desc, so the frame has to exist and be stored there first.
  desc.frame = screen.frame;
  screen.menu = CTL_create(CTL_MENU, &desc);
  MENU_setcursorcallback(screen.menu, FE_rowbar, screen.cursor, 1);
  // A network game keeps the franchise options out of reach.
  if (NETG_localplayer()) {
    MENU_showitem(screen.menu, &FE_gameoptionitems[GOPT_TRADEDEADLINE], 0);
    MENU_showitem(screen.menu, &FE_gameoptionitems[GOPT_SALARYCAP], 0);
  }
  CTL_setfocus(screen.menu);
}

EventCode process(void*, Control*, EventCode code) {
  if (code == EV_START) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

void leave(void*) {
  // Must come first: the next line reads the quarter length that this call stores.
  FE_menutooptions();
  FE_followquarter(usersettings.quarterseconds);
  CTL_destroy(screen.menu);
  FE_freewidgetprms(screen.cursor, screen.frame);
  screen = Screen{};
}

}  // namespace

OptionList FE_quarterlist{15, 4, quarters};
OptionList FE_skilllist{3, 1, skills};

// The order must follow GameOptionItem, since enter picks the items to hide by those indexes.
ScreenItem FE_gameoptionitems[FE_GAMEOPTIONITEMS] = {
    {"QTR LENGTH", ITEMF_OPTIONS, 0, &FE_quarterlist, nullptr},
    {"SKILL LEVEL", ITEMF_OPTIONS, 0, &FE_skilllist, nullptr},
    {"INJURIES", ITEMF_OPTIONS, 0, &injurylist, nullptr},
    {"COMMENTARY", ITEMF_OPTIONS, 0, &commentarylist, nullptr},
    {"FATIGUE", ITEMF_OPTIONS, 0, &fatiguelist, nullptr},
    {"PASS MODE", ITEMF_OPTIONS, 0, &passlist, nullptr},
    {"TRADE DEADLINE", ITEMF_OPTIONS, 0, &tradelist, nullptr},
    {"PLAYER LOCK", ITEMF_OPTIONS, 0, &locklist, nullptr},
    {"KEEP CONFIGS", ITEMF_OPTIONS | ITEMF_STEPRUNS, 0, &keeplist, nullptr},
    {"SALARY CAP", ITEMF_OPTIONS, 0, &caplist, nullptr},
    {"PENALTY LEVELS", 0, 0, nullptr, penaltylevels},
};

ScreenDesc GAMEoptions{enter, process, leave, nullptr, "GAMEoptions", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};

EventCode FE_gameoptions(ScreenItem*) {
  SCR_push(&GAMEoptions);
  return EV_SELECT;
}

void FE_optionstomenu() {
  (void)quartersmade;
  const UserSettings& s = usersettings;
  // 300 seconds give 300 / 60 - 1 = 4, the entry "5 MINUTES". Less than a minute gives -1 and 16
  // minutes give 15; both fall back to index 0.
  FE_quarterlist.current = clampindex(s.quarterseconds / 60 - 1, 15);
  FE_skilllist.current = clampindex(s.skill, 3);
  injurylist.current = clampindex(s.injuries, 2);
  commentarylist.current = clampindex(s.commentary, 2);
  fatiguelist.current = clampindex(s.fatigue, 2);
  passlist.current = clampindex(s.passmode, 2);
  tradelist.current = clampindex(s.tradedeadline, 2);
  locklist.current = clampindex(s.playerlock, 2);
  keeplist.current = clampindex(s.keepconfigs, 2);
  caplist.current = clampindex(s.salarycap, 2);
}

void FE_menutooptions() {
  UserSettings& s = usersettings;
  // Only whole minutes come back: 330 seconds load as index 4 and are stored as 300.
  s.quarterseconds = static_cast<std::uint16_t>(60 * (FE_quarterlist.current + 1));
  s.skill = FE_skilllist.current;
  s.injuries = injurylist.current;
  s.commentary = commentarylist.current;
  s.fatigue = fatiguelist.current;
  s.passmode = passlist.current;
  s.tradedeadline = tradelist.current;
  s.playerlock = locklist.current;
  s.keepconfigs = keeplist.current;
  s.salarycap = caplist.current;
  // Applied last, when the block holds the complete set of new values.
  FE_applyoptions();
}
