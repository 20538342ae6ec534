/*
 * Runs the root menu screen and the system settings screen opened from it. Entering the root
 * screen works out which league mode is in progress, builds the menu and loads its option lists.
 * Each process call then copies the lists into the match globals, reacts to the event code and
 * counts idle time towards a demo game. Starting a game runs the routine of the current GAME MODE
 * entry, which normally pushes the next screen. The style and quarter lists are shared between
 * exhibition and league modes, so FE_syncgamemode has to run whenever the mode changes, to save
 * one set of values and show the other.
 */
#include "frontend/mainmenu.h"
#include "gamemenus/ctrlconfigscreen.h"
#include "gamemenus/practicemenu.h"
#include "leaguescreens/fantseason.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/foffscreens.h"
#include "leaguescreens/rostscreens.h"
#include "leaguescreens/shcustom.h"
#include "leaguescreens/tournscreens.h"
#include "leaguescreens/fantscreens.h"
#include "leaguescreens/fruiscreens.h"
#include "render/2d/presenthelp.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/random.h"
#include "league/franchise.h"
#include "core/seams/simplay_seam.h"
#include "leaguescreens/weekmenu.h"
#include "league/statstore.h"
#include "core/gamemain.h"
#include "net/netgame.h"
#include "league/season.h"
#include "leaguescreens/fantplay.h"
#include "sim/control.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/credits.h"
#include "frontend/detail.h"
#include "frontend/femsg.h"
#include "frontend/filemgr.h"
#include "frontend/gameoptions.h"
#include "frontend/gamesetup.h"
#include "frontend/netscreens.h"
#include "frontend/pak.h"
#include "frontend/profscreens.h"
#include "frontend/settings.h"
#include "frontend/soundoptions.h"
#include "frontend/videoscreen.h"
#include "league/matchteam.h"
#include "leaguescreens/recscr.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "platform/window.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "ui/menu.h"
#include "ui/pointer.h"
#include "ui/popup.h"

std::uint8_t FE_stadiumchosen = 0;
std::uint8_t FE_frontofficefrommain = 0;

namespace {

// ---- state ----

int exquarter = 300;  // seconds
// With exquarter, this keeps the exhibition choices while the lists show a league mode's values.
// The starting 300 seconds agrees with FE_mainquarterlist's starting index: 300 / 60 - 1 = 4.
int exstyle = 0;
// The GAME MODE entry at the last FE_syncgamemode call. It tells whether the lists still hold
// exhibition values worth saving.
int previousmode = 0;
int idle = 0;
int demostarted = 0;
int closerequests = 0;

// "16 - " and a 40-character name; sized for any int so no compiler sees a
// cut in the formatting (the text is cut to kControllerCut anyway).
constexpr int kControllerText = 56;
// The prefix counts towards the cut: "1 - " leaves 23 characters of the device name, "16 - "
// leaves 22.
constexpr int kControllerCut = 27;
// The labels in controllerentries point into these rows, so the rows must outlive
// buildcontrollerlist.
char controllertexts[16][kControllerText];
int controllercount = 0;

FeMenu mainmenu{};
constexpr std::uint16_t FE_WAITPANEL = 808;
DisplayObject* version = nullptr;
// Remembered with the version text so that EV_LEAVE retires the object from the same layer that
// EV_ENTER put it on.
DisplayLayer* versionlayer = nullptr;

// ---- GAME MODE entries ----

EventCode pushscreen(ScreenDesc* d) {
  SCR_push(d);
  return EV_NONE;
}

// startgame clears FE_includecustom just before calling the entry routine, so the flag has to be
// set here, ahead of the push.
EventCode exhibition(EventCode) {
  if (NETG_localplayer() && NETG_ishost(1)) FE_netsendteam(0, 0);
  FE_includecustom = 1;
  return pushscreen(&GAMEsetup);
}

// Hides the continue entry by shortening the count; modes[7] itself stays in place. If that entry
// was current, index 7 is no longer below the count of 7 and the choice falls back to 0,
// EXHIBITION. Another choice, such as 3, is kept.
void dropleagueentry() {
  if (FE_modelist.count == 8) FE_modelist.count = 7;
  if (FE_modelist.current >= FE_modelist.count) FE_modelist.current = 0;
}

// This discards the league mode in progress, so both callers ask FE_confirmerase first and return
// without touching anything when it is refused.
void clearmodes() {
  FRAN_close();
  SEAS_clearmarkers();
  seasonrec.magic = 0;
}

EventCode season(EventCode) {
  if (!FE_confirmerase()) return EV_NONE;
  clearmodes();
  const int answer = FE_message("USE OFFICIAL ZGR ROSTERS?", nullptr, nullptr, "YES", "NO", 0);
  // A negative answer is neither button. clearmodes has already run, so there is no mode left to
  // continue and its entry is taken off the list before returning to the menu.
  if (answer < 0) {
    dropleagueentry();
    return EV_NONE;
  }
  if (answer == 0) {
    SEAS_keeprosters = 0;
  } else {
    SEAS_keeprosters = 1;
    // The existing roster chunks are copied to the season's slot before SEAS_newseason runs, as
    // this is the branch that keeps them.
    FE_copyrosterchunks(storeslots[STORE_SEASON]);
  }
  if (STAT_mode() != 3) STAT_detach();
  SEAS_newseason();
  FE_teamorderindex();
  return pushscreen(&WEEKscreen);
}

EventCode customseason(EventCode) {
  if (!FE_confirmerase()) return EV_NONE;
  SEAS_keeprosters = 0;
  clearmodes();
  if (STAT_mode() != 3) STAT_detach();
  return pushscreen(&CUSTOMseason);
}

EventCode franchise(EventCode) { return FRUI_newfranchise(); }
// TOURN_start handles its own screens, so nothing is pushed here. A zero result takes the continue
// entry off the list; fantasy treats FANT_startdraft the same way.
EventCode tournament(EventCode) {
  if (TOURN_start() == 0) dropleagueentry();
  return EV_NONE;
}

EventCode fantasy(EventCode) {
  if (FANT_startdraft() == 0) dropleagueentry();
  return EV_NONE;
}

EventCode practice(EventCode) { return PRAC_open(); }

// The modes are tested in the same order as in leaguename. Keep the two in step, or the label
// could name one mode while the entry opens another.
EventCode continuemode(EventCode) {
  if (leaguerec()) return FRUI_continue();
  if (FE_seasonactive()) {
    // A season loaded from a file, or left through the week screen's BACK
    // (which closes it), is opened again before its next PLAY on the roster
    // file it names; a season whose file cannot be found stays closed and
    // the user stays here.
    if (!SEAS_continue()) return EV_NONE;
    FE_teamorderindex();
    return pushscreen(&WEEKscreen);
  }
  if (FE_draftactive()) {
    FANT_useteams();
    return pushscreen(&FANTASYmain);
  }
  if (FE_tournamentactive()) {
    TOURN_continue();
    return EV_NONE;
  }
  return EV_NONE;
}

// The order must match the MainMode enum, whose values index this table. The last label is only a
// default: mainenter replaces it with the text from leaguename.
OptionEntry modes[8] = {
    {"EXHIBITION", exhibition}, {"SEASON", season},         {"CUST SEASON", customseason},
    {"FRANCHISE", franchise},   {"TOURNAMENT", tournament}, {"FANTASY DRAFT", fantasy},
    {"PRACTICE", practice},     {"CONT SEASON", continuemode},
};
// These have no routines. The index of the chosen entry is itself the value stored in gamestyle,
// so reordering them changes what is played.
OptionEntry styles[3] = {{"TRADITIONAL", nullptr}, {"ARCADE", nullptr}, {"ONE BUTTON", nullptr}};

// ---- the other items ----

EventCode startgame(ScreenItem*) {
  // Reached from the START GAME row and, with a null item, from EV_START. An option popup may
  // still be open in the second case and is closed before another screen comes up.
  if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
  FE_includecustom = 0;
  // An index at or past the count uses entry 0 instead of reading an entry that is currently
  // hidden.
  OptionEntry& e = FE_modelist.entries[FE_modelist.current < FE_modelist.count ? FE_modelist.current : 0];
  if (e.routine) e.routine(EV_SELECT);
  return EV_NONE;
}

OptionEntry profiles[2] = {{"NEW", PROF_newaction}, {"LOAD/SAVE/DELETE", PROF_openfiles}};
OptionList profilelist{2, 0, profiles};

// This and the three routines below only adapt the lobby calls to the signature an OptionEntry
// needs; the event code is ignored.
EventCode ipx(EventCode) {
  LOBBY_openipx();
  return EV_NONE;
}
EventCode tcp(EventCode) {
  LOBBY_opentcp();
  return EV_NONE;
}
EventCode serial(EventCode) {
  LOBBY_openserial();
  return EV_NONE;
}
EventCode modem(EventCode) {
  LOBBY_openmodem();
  return EV_NONE;
}
OptionEntry remotes[4] = {{"IPX", ipx}, {"TCP/IP", tcp}, {"SERIAL", serial}, {"MODEM", modem}};
OptionList remotelist{4, 0, remotes};

EventCode frontoffice(ScreenItem*) {
  // The season's rosters give way to those of the settings slot here. mainenter undoes this on
  // return: it detaches the settings slot and attaches the season slot again if a season,
  // tournament or draft is active.
  if (ROSTER_attachedslot() == storeslots[STORE_SEASON]) ROSTER_attachchunks(0, -1);
  ROSTER_attachchunks(1, storeslots[STORE_SETTINGS]);
  leagueteams.count = 30;
  // The team list becomes the identity, entry i holding team i, so all 30 teams are present in
  // plain order.
  for (int i = 0; i < 30; i++) leagueteams.teams[i] = static_cast<std::uint16_t>(i);
  FE_frontofficefrommain = 1;
  FOFF_openfrommain();
  return pushscreen(&FRONToffice);
}
EventCode rosteredit(ScreenItem*) {
  FE_frontofficefrommain = 1;
  return REDIT_frontoffice();
}
EventCode records(ScreenItem*) { return RECSCR_alltimerecords(RECSCR_FROMFRONTEND); }
EventCode saveload(ScreenItem*) { return FMGR_opengameinfo(); }
EventCode video(ScreenItem*) { return VLIB_open(); }
EventCode systemsettings(ScreenItem*) { return pushscreen(&SYSTEMoptions); }
EventCode credits(ScreenItem*) { return pushscreen(&CREDITSscreen); }

// ---- helpers ----

bool leagueentry() { return FE_modelist.count == 8 && FE_modelist.current == FE_CONTINUEENTRY; }

// The eighth GAME MODE entry of a league mode in progress.
const char* leaguename() {
  // The result is stored as a menu label, so it must be a string that stays valid, as these
  // literals do. Null means no mode is in progress and makes mainenter drop the entry.
  if (leaguerec()) return "CONT FRANCHSE";
  if (FE_seasonactive()) return "CONT SEASON";
  if (FE_draftactive()) return "CONT. FANTASY";
  if (FE_tournamentactive()) return "CONT TOURNEY";
  return nullptr;
}

void applyvalues(int quarter, int style, Control* menu, bool shown) {
  // Seconds become a list index: 300 gives 4 and 900 gives 14. Anything outside 0 to 14 becomes 4,
  // so 0 seconds (index -1) ends up as five minutes. quarterlength is then rebuilt from the index
  // and is therefore whole minutes: 330 gives index 4 and is stored as 300.
  int q = quarter / 60 - 1;
  if (q < 0 || q >= 15) q = 4;
  FE_mainquarterlist.current = static_cast<std::uint8_t>(q);
  FE_stylelist.current = static_cast<std::uint8_t>(style >= 0 && style < 3 ? style : 0);
  quarterlength = static_cast<std::uint16_t>(60 * (q + 1));
  gamestyle = FE_stylelist.current;
  // Without a menu, the lists and globals are still updated; only the row changes are skipped.
  if (!menu) return;
  MENU_showitem(menu, &FE_mainitems[MAIN_STYLE], shown ? 1 : 0);
  // Practice hides the quarter length row even while the exhibition values are showing, but keeps
  // the style row.
  MENU_showitem(menu, &FE_mainitems[MAIN_QUARTER], shown && FE_modelist.current != FE_PRACTICEENTRY ? 1 : 0);
  MENU_redrawitem(menu, &FE_mainitems[MAIN_STYLE]);
  MENU_redrawitem(menu, &FE_mainitems[MAIN_QUARTER]);
}

// The SYSTEMoptions controller list: a keyboard opens KEYBOARDconfigure
// for player 1 (the first keyboard entry) or player 2 (the second), any
// other device CONTROLLERconfig for its slot.
OptionEntry controllerentries[16];
OptionList controllerlist{0, 0, controllerentries};

// Advances the caller's keyboard count, so call it once per listed slot, in slot order. A third
// keyboard, or a slot past the openers table, gets a null routine: it is listed but opens nothing.
EventCode (*configurer(int slot, int* keyboards))(EventCode) {
  if (CTRL_devicekind(slot) == INPUT_KEYBOARD) return *keyboards < 2 ? CTLCFG_keyopeners[(*keyboards)++] : nullptr;
  return slot < CTLCFG_OPENERS ? CTLCFG_openers[slot] : nullptr;
}

// Mice are skipped without using up a number, while the routine is still chosen by slot. With a
// keyboard, a mouse and a joystick in slots 0 to 2, the joystick is shown as "2 - " but opens the
// configuration of slot 2.
void buildcontrollerlist() {
  controllercount = 0;
  int keyboards = 0;
  for (int slot = 0; slot < slotcount && slot < CTRL_SLOTS; slot++) {
    if (CTRL_devicekind(slot) == INPUT_MOUSE) continue;
    char name[41] = {};
    INPUT_name(controllerslots[slot].device, name, sizeof name);
    // Upper case is needed before the prefix tests below, which compare against capitals. The cast
    // to unsigned char matters because std::toupper is undefined for negative character values.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* shown = name;
    if (std::strncmp(name, "MICROSOFT SIDEWINDER FORCE", 26) == 0)
      shown = "MS FORCE FEEDBACK PRO";
    else if (std::strncmp(name, "MICROSOFT SIDEWINDER FREESTYLE", 30) == 0)
      shown = "MS FREESTYLE PRO";
    else if (std::strncmp(name, "MICROSOFT", 9) == 0)
      shown = name[9] == ' ' ? name + 10 : name + 9;
    char* text = controllertexts[controllercount];
    std::snprintf(text, kControllerText, "%d - %s", controllercount + 1, shown);
    // For a shorter text this writes beyond its terminator but still inside the row, and changes
    // nothing visible.
    text[kControllerCut] = 0;
    controllerentries[controllercount] = OptionEntry{text, configurer(slot, &keyboards)};
    controllercount++;
  }
  controllerlist.count = static_cast<std::uint8_t>(controllercount);
  controllerlist.current = 0;
}

// The quarter length and game style of the league mode in progress: the
// franchise's or season's record, else the fantasy league's, else the
// tournament's; unchanged without one.
void leaguevalues(int* quarter, int* style) {
  if (leaguerec() || FE_seasonactive()) {
    *quarter = seasonrec.quarterlength;
    *style = seasonrec.style;
  } else if (FE_draftactive()) {
    *quarter = fantasyrec.quarterlength;
    *style = fantasyrec.style;
  } else if (FE_tournamentactive()) {
    *quarter = tourneyrec.quarterlength;
    *style = tourneyrec.style;
  }
}

// ---- MAINmenu ----

PrmText maintexts[2 * FE_MAINITEMS + 1];
// The label texts start at 1 and the value texts follow at FE_MAINITEMS + 1, which is 15, matching
// the layout of maintexts.
MenuSpec mainspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FE_MAINITEMS + 1, FE_MAINITEMS, FE_MAINITEMS,
                  FE_mainitems, nullptr};

// The order matters: the continue entry is settled first because FE_syncgamemode tests the list's
// count, and the menu is built before the second sync because rows can be hidden only once they
// exist.
void mainenter(void*) {
  // 2.
  for (MatchTeam& t : matchteams) {
    t.playbookoverride = 0xFFFF;
    t.profileflags = 0;
  }
  // Leaving the play editor: no practice sub-mode of it is left standing.
  practicemode = 3;
  // 3.
  buildcontrollerlist();
  // 4.
  FE_rosternotice();
  // 5.
  if (const char* name = leaguename()) {
    modes[FE_CONTINUEENTRY].label = name;
    FE_modelist.count = 8;
    FE_modelist.current = FE_CONTINUEENTRY;
  } else {
    dropleagueentry();
  }
  // With init set, the lists are not saved as exhibition values; they may still hold a league
  // mode's numbers from the previous visit. No menu exists yet, so only values are set.
  FE_syncgamemode(FE_modelist.count == 8 ? 0 : 1, 1, nullptr);
  // 6.
  matchweather = WEATHER_FAIR;
  matchnight = 0;
  FE_frontofficefrommain = 0;
  FE_stadiumchosen = 0;
  // 7.
  if (storeslots[STORE_SETTINGS] != STORE_NONE && ROSTER_attachedslot() == storeslots[STORE_SETTINGS])
    ROSTER_attachchunks(0, -1);
  if ((FE_seasonactive() || FE_tournamentactive() || FE_draftactive()) && storeslots[STORE_SEASON] != STORE_NONE)
    ROSTER_attachchunks(1, storeslots[STORE_SEASON]);
  // 8.
  maintexts[0] = 2 * FE_MAINITEMS;
  // Element 0 holds the number of texts, 28 for 14 rows with a label and a value each; the texts
  // themselves start at 1.
  for (int i = 1; i <= 2 * FE_MAINITEMS; i++) maintexts[i] = 0;
  FE_buildmenu(&mainmenu, FE_MAINMENUITEM, maintexts, &mainspec);
  FE_syncgamemode(leagueentry() ? 0 : 1, 0, mainmenu.menu);
  idle = 0;
  demostarted = 0;
}

void startdemo() {
  // Two different teams are needed, so the home team is drawn again until it differs from the away
  // team.
  int away = static_cast<int>(SYS_randrange(29));
  int home = static_cast<int>(SYS_randrange(29));
  while (home == away) home = static_cast<int>(SYS_randrange(29));
  gameteams[0] = static_cast<std::uint16_t>(away);
  gameteams[1] = static_cast<std::uint16_t>(home);
  matchcontrollers[0] = 0xFF;
  FE_gamemode = FEMODE_DEMO;
  controllerteam[0] = controllerteam[1] = 0;
  const TeamRecord* r = ROSTER_teamrec(home);
  matchstadium = r ? r->info.stadium : 0;
  FE_pickweather(home, matchstadium);
  // The teams, mode, stadium and weather are all in place before this push.
  SCR_push(nullptr);
  demostarted = 1;
}

// Handles the event codes itself and returns EV_NONE in every case. The list indexes are copied to
// the match globals on each call, so a change in a row takes effect without a separate step: index
// 4 gives 300 seconds.
EventCode mainprocess(void*, Control*, EventCode code) {
  // 1. (the menu control takes the input itself)
  quarterlength = static_cast<std::uint16_t>(60 * (FE_mainquarterlist.current + 1));
  gamestyle = FE_stylelist.current;
  // The exhibition's QTR LENGTH is the settings block's quarter length (the
  // GAMEoptions item sets both), so a choice made here is kept in the
  // settings file too; a league mode's own quarter length is its own.
  if (!leagueentry()) usersettings.quarterseconds = quarterlength;
  // 2.
  switch (code) {
    case EV_ENTER:
      versionlayer = SCR_manager() ? SCR_manager()->widgetlayer : nullptr;
      version = FE_newtext(versionlayer, FE_VERSIONTEXT, FE_font(3), 560, 452, 4);
      break;
    case EV_LEAVE:
      // Clearing the pointer afterwards makes a repeated EV_LEAVE harmless.
      if (version) {
        OBJ_hide(version);
        FE_retire(versionlayer, version);
      }
      version = nullptr;
      break;
    case EV_SHOWN:
      // Cheap on later showings, since the probe returns at once when usersettings.widest is
      // already known.
      if (buildkind != BuildKind::Software) FE_mainmenuresolutions();
      break;
    case EV_BACK:
      closerequests++;
      // BACK only posts a close message to the window; the screen stays up and keeps processing
      // until that is handled.
      plat::window_post(plat::WMSG_CLOSE, 0, 0);
      break;
    case EV_OPTION:
      // Call 2 lets FE_syncgamemode find out from the list itself whether the continue entry is
      // now chosen.
      FE_syncgamemode(2, 0, mainmenu.menu);
      break;
    case EV_START:
      GFX_selectsound();
      startgame(nullptr);
      break;
    default:
      break;
  }
  // 3. The idle demo.
  const bool pointerbusy = (PTR_buttons() & 1) != 0;
  // A held button, an event, a pressed pointer button or focus on another control each reset the
  // count to zero. The last test keeps a null focus from matching a menu that was not built.
  if (CTRL_allbuttons() == 0 && code == EV_NONE && !pointerbusy && CTL_focused() == mainmenu.menu && mainmenu.menu) {
    idle += static_cast<int>(frameticks);
  } else {
    idle = 0;
  }
  // The count must exceed 1800 ticks; exactly 1800 still waits. It is reset before the demo starts
  // so that the next call does not start another.
  if (idle > FE_IDLETICKS) {
    idle = 0;
    startdemo();
  }
  return EV_NONE;
}

void mainexit(void*) { FE_freemenu(&mainmenu); }

// ---- SYSTEMoptions ----

ScreenItem systemitems[3] = {
    {"CONFIGURE CONTROLLER", ITEMF_OPTIONS | ITEMF_POPUP, 0, &controllerlist, nullptr},
    {"SOUND OPTIONS", 0, 0, nullptr, FE_soundoptions},
    {"DETAIL SETTINGS", 0, 0, nullptr, [](ScreenItem*) -> EventCode { return pushscreen(&DETAILsetting); }},
};
PrmText systemtexts[7];
MenuSpec systemspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, 4, 3, 3, systemitems, nullptr};
FeMenu systemmenu{};

// The controller list shown here is not rebuilt on entry. It holds the devices found when
// mainenter last ran.
void systementer(void*) {
  systemtexts[0] = 6;
  for (int i = 1; i <= 6; i++) systemtexts[i] = 0;
  FE_buildmenu(&systemmenu, FE_SYSTEMMENUITEM, systemtexts, &systemspec);
  MENU_setpopup(systemmenu.menu, 1200, 1200);
}

// EV_START only closes this screen, returning to the one below; it does not start a game.
EventCode systemprocess(void*, Control*, EventCode code) {
  if (code == EV_START) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

void systemexit(void*) { FE_freemenu(&systemmenu); }

constexpr const char* kMainHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.|SPACEBAR = START GAME.|ESC = RETURN TO "
    "LAUNCHER.";

}  // namespace

OptionList FE_modelist{7, 0, modes};
OptionList FE_stylelist{3, 0, styles};
// The entries are null until the first FE_syncgamemode call borrows the texts of FE_quarterlist.
OptionList FE_mainquarterlist{15, 4, nullptr};

// The order must match the MainItem enum, because applyvalues finds the style and quarter rows
// through it.
ScreenItem FE_mainitems[FE_MAINITEMS] = {
    {"START GAME", 0, 0, nullptr, startgame},
    {"GAME MODE", ITEMF_OPTIONS, 0, &FE_modelist, nullptr},
    {"GAME STYLE", ITEMF_OPTIONS, 0, &FE_stylelist, nullptr},
    {"QTR LENGTH", ITEMF_OPTIONS, 0, &FE_mainquarterlist, nullptr},
    {"PLAYBOOK PROFILE", ITEMF_OPTIONS | ITEMF_POPUP, 0, &profilelist, nullptr},
    {"GAME OPTIONS", 0, 0, nullptr, FE_gameoptions},
    {"FRONT OFFICE", 0, 0, nullptr, frontoffice},
    {"ROSTER EDIT", 0, 0, nullptr, rosteredit},
    {"ALL - TIME RECORDS", 0, 0, nullptr, records},
    {"REMOTE PLAY", ITEMF_OPTIONS | ITEMF_POPUP, 0, &remotelist, nullptr},
    {"SAVE / LOAD", 0, 0, nullptr, saveload},
    {"TOLVAR 101", 0, 0, nullptr, video},
    {"SYSTEM SETTINGS", 0, 0, nullptr, systemsettings},
    {"CREDITS", 0, 0, nullptr, credits},
};

// The SCRF_OWNBACK flag goes with mainprocess handling EV_BACK itself.
ScreenDesc MAINmenu{mainenter, mainprocess, mainexit, kMainHelp, "MAINmenu", SCR_NOARGUMENT, SCR_ANYSLOT,
                    SCRF_OWNBACK, 0};
ScreenDesc SYSTEMoptions{systementer, systemprocess, systemexit, nullptr, "SYSTEMoptions", SCR_NOARGUMENT,
                         SCR_ANYSLOT, 0, 0};

// Example: with seven minutes chosen, moving from EXHIBITION to the continue entry saves 420
// seconds, then shows the league record's values in hidden rows. Moving back skips the save,
// because previousmode is the continue entry, and the 420 seconds return.
void FE_syncgamemode(int call, int init, Control* menu) {
  if (!FE_mainquarterlist.entries) FE_mainquarterlist.entries = FE_quarterlist.entries;
  if (init) previousmode = FE_modelist.current;
  bool league = call == 0;
  // The count is checked too, since index 7 means a league mode only while the eighth entry is on
  // the list.
  if (call == 2) league = FE_modelist.current == FE_CONTINUEENTRY && FE_modelist.count == 8;
  if (!init && previousmode != FE_CONTINUEENTRY) {
    exquarter = 60 * (FE_mainquarterlist.current + 1);
    exstyle = FE_stylelist.current;
  }
  // A league mode in progress shows (hidden) its own values, which its
  // games play with; without one the exhibition values stand.
  int quarter = exquarter, style = exstyle;
  if (league) leaguevalues(&quarter, &style);
  applyvalues(quarter, style, menu, !league);
  // Updated last, because the save test above needs the entry that was current before this call.
  previousmode = FE_modelist.current;
}

void FE_mainmenuresolutions() {
  // A value of -1 means the width has not been determined; once it is set, the probe does not run
  // again.
  if (usersettings.widest != -1) return;
  std::uint8_t guid[16];
  SYS_displayguid(guid);
  // With a display GUID the modes can simply be queried, largest first. Without one, the code
  // below has to try switching to them, which disturbs the screen and so gets a notice.
  if (!SYS_isnullguid(guid)) {
    usersettings.widest = SYS_hasdisplaymode(1024, 768, 16) ? 1024 : SYS_hasdisplaymode(800, 600, 16) ? 800 : 640;
    return;
  }
  static PrmText lines[4];
  lines[0] = 3;
  lines[1] = reinterpret_cast<PrmText>("PLEASE WAIT....");
  lines[2] = reinterpret_cast<PrmText>("DETERMINING SUPPORTED");
  lines[3] = reinterpret_cast<PrmText>("SCREEN RESOLUTIONS.");
  ScreenManager* m = SCR_manager();
  DisplayLayer* layer = m ? m->widgetlayer : nullptr;
  DisplayObject* panel = nullptr;
  if (layer) {
    PrmCreate c{FE_WAITPANEL, lines, 0, 3};
    panel = OBJ_create(layer, 1, &c);
  }
  // Keeps the front end pumping while it waits, and gives up early when the program is quitting.
  const auto frames = [](std::uint32_t ticks) {
    const std::uint32_t start = gameclock;
    while (gameclock - start < ticks && appstatus.load() != APP_QUITTING) FE_pump();
  };
  frames(120);
  int widest = 640;
  if (SYS_setdisplaymode(1024, 768, 16))
    widest = 1024;
  else if (SYS_setdisplaymode(800, 600, 16))
    widest = 800;
  usersettings.widest = static_cast<std::int16_t>(widest);
  // The trial may have left the display in a larger mode, so 640 by 480 is set again before the
  // notice is taken down.
  SYS_setdisplaymode(640, 480, 16);
  frames(120);
  if (panel) FE_retire(layer, panel);
}

void FE_choosegamemode(int entry) {
  // Out-of-range entries are ignored, so 7 is accepted only while a league mode is on the list.
  // Only the index changes; the style and quarter lists wait for the next sync.
  if (entry >= 0 && entry < FE_modelist.count) FE_modelist.current = static_cast<std::uint8_t>(entry);
}

void FE_setexhibitionvalues(int quarterseconds, int style) {
  exquarter = quarterseconds;
  exstyle = style;
  // This sets the lists and match globals too, but with no menu given the rows are not redrawn.
  applyvalues(exquarter, exstyle, nullptr, true);
}
int FE_exhibitionquarter() { return exquarter; }
void FE_followquarter(int quarterseconds) {
  const int q = quarterseconds / 60 - 1;
  // A length without a list entry is ignored rather than replaced by a default: 900 seconds is
  // index 14 and accepted, 960 would be 15 and changes nothing.
  if (q < 0 || q >= 15) return;
  exquarter = quarterseconds;
  // While the continue entry is current, the list shows the league's length and is left alone; the
  // new exhibition length appears when the mode changes back.
  if (!leagueentry()) FE_mainquarterlist.current = static_cast<std::uint8_t>(q);
}
int FE_exhibitionstyle() { return exstyle; }
int FE_idlecount() { return idle; }
int FE_demostarted() { return demostarted; }
int FE_controllercount() { return controllercount; }
// An index outside the list gives an empty string, not null.
const char* FE_controllertext(int n) { return n >= 0 && n < controllercount ? controllertexts[n] : ""; }
int FE_closerequests() { return closerequests; }
