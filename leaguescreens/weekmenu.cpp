/*
 * Runs the season week menu and supplies the actions that push the other league screens. Entering
 * refreshes the league team list and the title from the season record, picks the opening item,
 * builds the menu and then hides the items not shown for that week. Leaving records the item the
 * cursor was on, and the next entry proposes it again. The menu spec, the items, the title buffer
 * and the remembered index are file-wide state, so there is one week menu at a time.
 */
#include "leaguescreens/weekmenu.h"

#include <cstdio>

#include "leaguescreens/shplayoff.h"
#include "leaguescreens/shteamsel.h"
#include "league/fantrecord.h"
#include "league/season.h"
#include "leaguescreens/fantseason.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/foffscreens.h"
#include "leaguescreens/awdscreen.h"
#include "leaguescreens/injrepscreen.h"
#include "leaguescreens/playweekscreen.h"
#include "leaguescreens/recscr.h"
#include "leaguescreens/seasonui.h"
#include "leaguescreens/statscrscreens.h"
#include "leaguescreens/statscrtext.h"
#include "leaguescreens/teamrank.h"
#include "leaguescreens/teamsched.h"
#include "leaguescreens/teamstand.h"
#include "render/2d/presenthelp.h"
#include "ui/menu.h"

namespace {

constexpr int kWeekPopupPanel = 1200;  // the front end's option pop-up panel
char weekname[SEASUI_TITLEBYTES] = "WEEK !";
int weekremembered = -1;

EventCode weekpush(ScreenDesc* d) {
  SCR_push(d);
  return EV_NONE;
}

OptionEntry weekstatoptions[3] = {
    {"INDIVIDUAL STATS", SEASUI_individualstats},
    {"TEAM STATS", SEASUI_teamstats},
    {"TEAM RANKINGS", SEASUI_teamrankings},
};
OptionList weekstatlist{3, 0, weekstatoptions};

// The place in this table is the item number given to SEASUI_openitem and SEASUI_itemshown and
// kept in weekremembered, so reordering the rows affects all three. STATISTICS has no action of
// its own because its option list carries the routines.
ScreenItem weekitems[SMI_COUNT] = {
    {"TEAM SELECT", 0, 0x02, nullptr, SEASUI_teamselect},
    {"PLAY WEEK", 0, 0x02, nullptr, SEASUI_playweek},
    {"TEAM SCHEDULE", 0, 0x02, nullptr, SEASUI_teamschedule},
    {"TEAM STANDINGS", 0, 0x02, nullptr, SEASUI_teamstandings},
    {"STATISTICS", ITEMF_OPTIONS | ITEMF_STEPRUNS | ITEMF_POPUP, 0x02, &weekstatlist, nullptr},
    {"PLAYER AWARDS", 0, 0x02, nullptr, SEASUI_playerawards},
    {"INJURY REPORT", 0, 0x02, nullptr, SEASUI_injuryreport},
    {"FRONT OFFICE", 0, 0x02, nullptr, SEASUI_frontoffice},
};
MenuSpec weekspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS | MENUF_REMEMBER, 0, nullptr, 0, 1, SMI_COUNT + 1, SMI_COUNT,
                  SMI_COUNT, weekitems, nullptr};
// Element 0 holds how many texts follow, here 2 * 8 = 16, which is why there is one more element
// than texts.
PrmText weektexts[2 * SMI_COUNT + 1];
FoffMenu weekmenu{};
ScrTextPage weektitlepage;

void weekenter(void*) {
  SEASUI_copyleaguelist();
  SEASUI_weektitle(seasonrec.week, weekname);
  // With nothing remembered (-1) item 0 is proposed, and SEASUI_openitem settles the item from the
  // proposal and the season's state. The result goes into the spec before buildmenu receives it.
  const int open = SEASUI_openitem(weekremembered < 0 ? 0 : weekremembered, seasonrec.week, seasonrec.custom);
  weekspec.selected = &weekitems[open];
  weektexts[0] = 2 * SMI_COUNT;
  for (int i = 1; i <= 2 * SMI_COUNT; i++) weektexts[i] = 0;
  // Starting from an empty record keeps menu null when no shell or builder is set, and the pop-up
  // and hiding steps are then skipped.
  weekmenu = FoffMenu{};
  if (const FoffShell* shell = FOFF_shell(); shell && shell->buildmenu)
    shell->buildmenu(&weekmenu, WEEKMENU_ITEM, weektexts, &weekspec);
  // STATISTICS opens its three choices in the option pop-up panel.
  if (weekmenu.menu) MENU_setpopup(weekmenu.menu, kWeekPopupPanel, kWeekPopupPanel);
  if (weekmenu.menu)
    for (int i = 0; i < SMI_COUNT; i++)
      if (!SEASUI_itemshown(i, seasonrec.week, seasonrec.custom)) MENU_showitem(weekmenu.menu, &weekitems[i], 0);
  SCRTEXT_clear(weektitlepage);
  SCRTEXT_add(weektitlepage, SEASUI_titletext(weekname), 250, 24, 0);
  SCRTEXT_show(weektitlepage);
}

EventCode weekprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_BACK:
      GFX_selectsound();
      // The screen carries SCRF_OWNBACK and handles the back event itself: the season is closed
      // first, then the screen is popped.
      SEAS_close();
      SCR_pop();
      break;
    case EV_START:
      GFX_selectsound();
      SEASUI_playweek(nullptr);
      break;
    default: break;
  }
  return EV_NONE;
}

void weekexit(void*) {
  // The current item must be read before the shell frees the menu. Its number comes from pointer
  // distance, so the item has to be one of weekitems; with no current item the old number stays.
  if (weekmenu.menu)
    if (const ScreenItem* item = MENU_currentitem(weekmenu.menu)) weekremembered = static_cast<int>(item - weekitems);
  if (const FoffShell* shell = FOFF_shell(); shell && shell->freemenu) shell->freemenu(&weekmenu);
  weekmenu = FoffMenu{};
  SCRTEXT_clear(weektitlepage);
}

constexpr const char* kWeekHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR = PLAY WEEK.|ESC = ~9.| |~2 OR ~3.@~4|   ~5|   ~8 PLAY "
    "WEEK.|   ~7 ~9.| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|START = PLAY WEEK.|BUT3 = ~9.| |~1 OR "
    "~2.";

}  // namespace

ScreenDesc WEEKscreen{weekenter, weekprocess, weekexit, kWeekHelp, weekname, SCR_NOARGUMENT, SCR_ANYSLOT,
                      SCRF_OWNBACK, 0};
ScreenDesc* SEASUI_weekscreen() { return &WEEKscreen; }

void SEASUI_copyleaguelist() {
  leagueteams.count = SEAS_TEAMS;
  for (int i = 0; i < SEAS_TEAMS; i++) leagueteams.teams[static_cast<std::size_t>(i)] = seasonrec.order[static_cast<std::size_t>(i)];
}

EventCode SEASUI_playweek(ScreenItem*) {
  // The fantasy record's magic number alone decides which play-week screen opens. The item
  // argument is unused, which lets weekprocess pass null for the START button.
  return weekpush(fantasyrec.magic == SEAS_FANTASYMAGIC ? &FANTASYplayweek : PLAYWEEK_screen());
}
EventCode SEASUI_teamschedule(ScreenItem*) { return weekpush(SEASUI_schedulescreen()); }
EventCode SEASUI_teamstandings(ScreenItem*) { return weekpush(SEASUI_standingsscreen()); }
EventCode SEASUI_teamselect(ScreenItem*) { return weekpush(&TEAMselect); }
EventCode SEASUI_frontoffice(ScreenItem*) {
  FOFF_openfromseason(seasonrec.order[0]);
  return weekpush(FOFF_menuscreen());
}
EventCode SEASUI_injuryreport(ScreenItem*) { return RECSCR_injuryreport(RECSCR_FROMFRONTEND); }
EventCode SEASUI_playerawards(ScreenItem*) { return RECSCR_playerawards(); }
EventCode SEASUI_playofftree(ScreenItem*) { return weekpush(&PLAYOFFtree); }

EventCode SEASUI_individualstats(EventCode) { return weekpush(STATSCR_playerscreen()); }
EventCode SEASUI_teamstats(EventCode) { return weekpush(STATSCR_teamscreen()); }
EventCode SEASUI_teamrankings(EventCode) { return weekpush(SEASUI_rankingsscreen()); }
EventCode SEASUI_statsitem(ScreenItem*) { return SEASUI_individualstats(EV_NONE); }
EventCode SEASUI_teamstatsitem(ScreenItem*) { return SEASUI_teamstats(EV_NONE); }
EventCode SEASUI_rankingsitem(ScreenItem*) { return SEASUI_teamrankings(EV_NONE); }

std::string SEASUI_titletext(const char* title) {
  std::string text = title ? title : "";
  for (char& c : text)
    for (int d = 0; d < 10; d++)
      if (c == SEASUI_DIGITCODES[d]) c = static_cast<char>('0' + d);
  return text;
}

const char* SEASUI_weekname() { return weekname; }
int SEASUI_rememberedweekitem() { return weekremembered; }
// Also puts the STATISTICS choice back to its first entry and drops the selected pointer, which
// weekenter sets again before it builds a menu.
void SEASUI_resetweekmenu() {
  weekremembered = -1;
  std::snprintf(weekname, sizeof weekname, "WEEK !");
  weekstatlist.current = 0;
  weekspec.selected = nullptr;
}
