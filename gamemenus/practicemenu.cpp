/*
 * Runs the practice set-up menu, from remembering the match's state to applying the choices.
 * PRAC_open saves the game mode and team choices, overwrites them and pushes the screen; pracenter
 * loads practicesettings into the option lists, which hold the choices while the menu is up.
 * pracexit writes the lists back, then either restores the saved state after BACK or calls
 * PRAC_apply. PRAC_leave later restores the saved teams when practice itself ends.
 */
#include "gamemenus/practicemenu.h"

#include <cstdio>

#include "core/gamemode.h"
#include "core/shelllog.h"
#include "gamemenus/playbookselect.h"
#include "gamemenus/practice.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "render/2d/presenthelp.h"
#include "ui/menu.h"
#include "ui/widget.h"

namespace {

constexpr std::uint16_t kPracCursorItem = 936;
constexpr const char* kPracHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.|ESC = PREVIOUS SCREEN.|SPACEBAR = START "
    "PRACTICE.| |~2 OR ~3.@~4|   ~5|   ~7 ~9.|   ~8 START PRACTICE.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = "
    "CHANGE OPTION.|BUT2 = SELECT OPTION.|BUT3 = PREVIOUS SCREEN.|START = START PRACTICE.| |~1 OR ~2.";

// Row numbers into pracitems, so the two must keep the same order.
enum PracRow { PR_START, PR_TEAM, PR_PLAYBOOK, PR_PROFILE, PR_CONTROL, PR_DEFENSE, PR_PLAYINFO };

PracticeStart pracstart = nullptr;
std::uint16_t pracremembered[2] = {0, 0};
std::uint16_t pracmode = 0;  // the game mode before practice was chosen
// Set by BACK and read in pracexit; an exit without it counts as going ahead.
bool pracback = false;

char practeamnames[PRAC_TEAMS][22];
OptionEntry practeams[PRAC_TEAMS];
// One entry longer than the teams: the last, index 30, is GLOBAL.
OptionEntry pracbooks[PRAC_TEAMS + 1];
OptionEntry pracprofiles[1] = {{"NONE", nullptr}};
OptionEntry pracsides[4];
OptionEntry pracdefense[2];
OptionEntry pracplayinfo[2] = {{"ON", nullptr}, {"OFF", nullptr}};
OptionList practeamlist{PRAC_TEAMS, 0, practeams};
OptionList pracbooklist{PRAC_TEAMS + 1, 0, pracbooks};
OptionList pracprofilelist{1, 0, pracprofiles};
OptionList pracsidelist{4, 1, pracsides};
OptionList pracdefenselist{2, 0, pracdefense};
OptionList pracplayinfolist{2, 0, pracplayinfo};

EventCode pracstartaction(ScreenItem*);
EventCode pracoption(EventCode);

ScreenItem pracitems[PRAC_MENUITEMS] = {
    {"START PRACTICE", 0, ITEMF2_SKIP, nullptr, pracstartaction},
    {"TEAM", ITEMF_OPTIONS, ITEMF2_SKIP, &practeamlist, nullptr},
    {"PLAYBOOK", ITEMF_OPTIONS, ITEMF2_SKIP, &pracbooklist, nullptr},
    {"PROFILE", ITEMF_OPTIONS, ITEMF2_SKIP, &pracprofilelist, nullptr},
    {"CONTROL", ITEMF_OPTIONS | ITEMF_STEPRUNS, ITEMF2_SKIP, &pracsidelist, nullptr},
    {"DEFENSE", ITEMF_OPTIONS, ITEMF2_SKIP, &pracdefenselist, nullptr},
    {"PLAY INFO", ITEMF_OPTIONS, ITEMF2_SKIP, &pracplayinfolist, nullptr},
};
PrmText practexts[2 * PRAC_MENUITEMS + 1];
MenuWidgetSpec pracwidget{};
// The team last seen by pracprocess, which spots a change by comparing.
std::uint8_t praclastteam = 0;

Control* pracmenu() { return pracwidget.widget.menu; }

// The DEFENSE item shows only for the OFFENSE side; otherwise it is ON.
void pracdefenserule() {
  const int side = pracsidelist.current;
  // The value is forced even when no menu exists; only showing and redrawing need one.
  if (!PRAC_defenseitemshown(side)) pracdefenselist.current = 0;
  if (Control* m = pracmenu()) {
    MENU_showitem(m, &pracitems[PR_DEFENSE], PRAC_defenseitemshown(side) ? 1 : 0);
    MENU_redrawitem(m, &pracitems[PR_DEFENSE]);
  }
}

EventCode pracoption(EventCode) {
  pracdefenserule();
  return EV_NONE;
}

EventCode pracstartaction(ScreenItem*) {
  GFX_selectsound();
  SHELL_step("PRACTICEmenu START PRACTICE");
  // With no routine installed the action still sounds and logs, but starts nothing.
  return pracstart ? pracstart() : EV_NONE;
}

void pracbuildlists() {
  for (int t = 0; t < PRAC_TEAMS; t++) {
    const TeamRecord* r = ROSTER_teamrec(t);
    if (r && r->info.shortname[0])
      std::snprintf(practeamnames[t], sizeof practeamnames[t], "%.21s", r->info.shortname.data());
    else
      std::snprintf(practeamnames[t], sizeof practeamnames[t], "TEAM %d", t + 1);
    // Both lists point at the same name buffer, so a team and its playbook read alike.
    practeams[t] = OptionEntry{practeamnames[t], nullptr};
    pracbooks[t] = OptionEntry{practeamnames[t], nullptr};
  }
  pracbooks[PRAC_TEAMS] = OptionEntry{"GLOBAL", nullptr};
  static const char* const sides[4] = {"DEFENSE", "OFFENSE", "KICK RETURN", "KICK OFF"};
  for (int s = 0; s < 4; s++) pracsides[s] = OptionEntry{sides[s], pracoption};
  pracdefense[0] = OptionEntry{"ON", nullptr};
  pracdefense[1] = OptionEntry{"OFF", nullptr};
}

void pracenter(void*) {
  pracbuildlists();
  const PracticeSettings& p = practicesettings;
  // Saved values outside a list fall back to its first entry, except the side, which falls back to
  // OFFENSE. The playbook test uses <= so that GLOBAL (30) is kept.
  practeamlist.current = p.team < PRAC_TEAMS ? p.team : 0;
  pracbooklist.current = p.playbook <= PRAC_TEAMS ? p.playbook : 0;
  pracsidelist.current = p.side < 4 ? p.side : 1;
  pracdefenselist.current = p.defenseoff ? 1 : 0;
  pracplayinfolist.current = p.playinfo ? 0 : 1;
  // Matched to the loaded team, so the first event does not take it for a new one and overwrite
  // the saved playbook.
  praclastteam = practeamlist.current;
  // 14 text slots: seven labels and seven values.
  practexts[0] = static_cast<PrmText>(2 * PRAC_MENUITEMS);
  for (int i = 1; i <= 2 * PRAC_MENUITEMS; i++) practexts[i] = 0;
  pracwidget = MenuWidgetSpec{};
  pracwidget.menu = MenuSpec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, PRAC_MENUITEMS + 1, PRAC_MENUITEMS,
                             PRAC_MENUITEMS, pracitems, nullptr};
  pracwidget.text = practexts;
  pracwidget.frameid = PRAC_MENUITEM;
  pracwidget.cursorid = kPracCursorItem;
  WID_buildmenu(&pracwidget);
  // Runs after the build because it hides or shows an item of the finished menu.
  pracdefenserule();
  SHELL_step("PRACTICEmenu");
}

EventCode pracprocess(void*, Control*, EventCode code) {
  // A new TEAM (with no profile) takes its own playbook along.
  if (practeamlist.current != praclastteam) {
    praclastteam = practeamlist.current;
    pracbooklist.current = practeamlist.current;
    if (Control* m = pracmenu()) MENU_redrawitem(m, &pracitems[PR_PLAYBOOK]);
  }
  if (code == EV_START) return pracstartaction(nullptr);
  if (code == EV_BACK) pracback = true;
  return EV_NONE;
}

void pracexit(void*) {
  PracticeSettings& p = practicesettings;
  p.team = practeamlist.current;
  p.playbook = pracbooklist.current;
  p.side = pracsidelist.current;
  // p.side has to be written first, since the forced DEFENSE value depends on it.
  p.defenseoff = PRAC_defensesetting(p.side, pracdefenselist.current);
  // The list has ON first, so row 0 is stored as 1 and row 1 as 0.
  p.playinfo = pracplayinfolist.current == 0 ? 1 : 0;
  // The menu's choices were saved above in either case, so they are still there when practice is
  // opened again.
  if (pracback) {
    // BACK leaves practice: the match's team choices and the game mode
    // are what they were before.
    gameteams[0] = pracremembered[0];
    gameteams[1] = pracremembered[1];
    FE_gamemode = pracmode;
  } else {
    PRAC_apply();
  }
  // Cleared for the next visit, which would otherwise count as a BACK.
  pracback = false;
  WID_freemenu(&pracwidget.widget);
  pracwidget = MenuWidgetSpec{};
}

}  // namespace

ScreenDesc PRACTICEmenu{pracenter, pracprocess, pracexit, kPracHelp, "PRACTICEmenu", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};

void PRAC_install(PracticeStart start) { pracstart = start; }

EventCode PRAC_open() {
  practicesettings.side = PRAC_OFFENSE;
  // Mode and teams are saved before they are overwritten below.
  pracmode = FE_gamemode;
  pracback = false;
  FE_gamemode = FEMODE_PRACTICE;
  pracremembered[0] = gameteams[0];
  pracremembered[1] = gameteams[1];
  // 0xFFFF stands for no team until PRAC_apply sets one.
  gameteams[0] = gameteams[1] = 0xFFFF;
  SCR_push(&PRACTICEmenu);
  return EV_NONE;
}

// Restores only the teams; unlike BACK in the menu, it leaves FE_gamemode as it is.
void PRAC_leave() {
  gameteams[0] = pracremembered[0];
  gameteams[1] = pracremembered[1];
}

// Puts one team on both sides with one playbook, and sets exactly one of scrimmage and kicking. It
// reads the saved settings, so pracexit must have written them first.
void PRAC_apply() {
  PracticeSettings& p = practicesettings;
  matchstadium = PRAC_STADIUM;
  p.scrimmage = PRAC_scrimmageside(p.side) ? 1 : 0;
  p.kicking = p.scrimmage ? 0 : 1;
  gameteams[0] = gameteams[1] = p.team;
  for (MatchTeam& t : matchteams) t.playbookoverride = p.playbook;
  // The copies are what practice changes as it goes: CHANGE PLAYBOOK writes copyplaybook and
  // leaves the menu's own choice alone.
  p.copyside = p.side;
  p.copydefense = p.defenseoff;
  p.copyplaybook = p.playbook;
  PRACST_applychoices();
  // Has to run while the roster file's teams are still loaded, because the list in a match relies
  // on the kept names.
  PBSEL_keepnames();
}

// praclastteam is left out because pracenter sets it on each visit.
void PRAC_reset() {
  PRACST_reset();
  pracstart = nullptr;
  pracremembered[0] = pracremembered[1] = 0;
  pracmode = 0;
  pracback = false;
}
