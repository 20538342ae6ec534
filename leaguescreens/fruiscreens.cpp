/*
 * Runs the menus and screens of a franchise, from choosing a team and naming the coach, through
 * the weekly year menu, to the off-season. Each screen is a descriptor whose enter routine builds
 * a menu or text page in file-level state, whose process routine answers events, and whose exit
 * routine frees what enter built. The off-season is driven by the stage in the league record:
 * FRUI_offseasonstep turns it into the label and routine of SEASONend's last item. Running that
 * item either shows an empty box and moves the stage on, or replaces SEASONend with the step's own
 * screen. A finished step must store its new stage before the item is refreshed, because the
 * refresh reads the stage back from the record.
 */
#include "leaguescreens/fruiscreens.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "league/franchise.h"
#include "league/franchisedraft.h"
#include "league/franchiselife.h"
#include "league/franchisepool.h"
#include "league/roster.h"
#include "league/season.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/foffscreens.h"
#include "leaguescreens/frucontract.h"
#include "leaguescreens/frudraftscr.h"
#include "leaguescreens/frufascr.h"
#include "leaguescreens/fruirules.h"
#include "leaguescreens/frunews.h"
#include "leaguescreens/frutradescr.h"
#include "leaguescreens/playweekscreen.h"
#include "leaguescreens/statscrtext.h"
#include "leaguescreens/weekmenu.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/popup.h"

namespace {

// The toolkit's menu and pop-up descriptions, named after what they hold.
using FruiMenuLayout = std::remove_pointer_t<decltype(MenuState::desc)>;
using FruiPanelLayout = std::remove_pointer_t<decltype(PopupState::desc)>;

constexpr int kFruiPopupPanel = 1200;  // the front end's option pop-up panel

EventCode fruipush(ScreenDesc* d) {
  SCR_push(d);
  return EV_NONE;
}

// Gives 255 when there is no league record. That value fails the LEAGUE_TEAMS range test in
// fruiofficeenter and has bit 0x80 set, so FRUI_newfranchise treats it as no team chosen.
int fruiuserteam() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::USERTEAM] : 255;
}

// The busy routine is optional, so both the table and its entry are tested. Showing also runs
// FOFF_pump three times before control returns to the caller, whose long work would otherwise
// start at once; hiding does not pump.
void fruibusy(int show) {
  const FranchiseLifeRoutines* rt = FRAN_liferoutines();
  if (rt && rt->busy) rt->busy(show);
  if (show)
    for (int i = 0; i < 3; i++) FOFF_pump();
}

// The texts array needs 2 * count + 1 entries: entry 0 holds the number that follow, and the rest
// start at zero. For the nine-row year menu that is 18 in entry 0 and entries 1 to 18 cleared, 19
// in all. The menu is emptied before the shell is asked to fill it, so without a shell routine
// menu.menu stays null, which is what the callers test for.
void fruibuildmenu(FoffMenu& menu, std::uint16_t item, PrmText* texts, int count, FruiMenuLayout& layout) {
  texts[0] = static_cast<PrmText>(2 * count);
  for (int i = 1; i <= 2 * count; i++) texts[i] = 0;
  menu = FoffMenu{};
  if (const FoffShell* shell = FOFF_shell(); shell && shell->buildmenu) shell->buildmenu(&menu, item, texts, &layout);
}

// The state is emptied even when there was nothing to free, so a second call finds no menu and
// does not reach the shell.
void fruifreemenu(FoffMenu& menu) {
  if (const FoffShell* shell = FOFF_shell(); shell && shell->freemenu && menu.menu) shell->freemenu(&menu);
  menu = FoffMenu{};
}

// ---- FRANCHISEyear ----------------------------------------------------------------

char fruiyearname[FRUI_TITLEBYTES] = "FRANCHISEyear  1";
// Index of the row the cursor was on when the year menu was last left, or -1 before that.
// fruiyearexit writes it and fruiyearenter hands it to FRUI_yearopenitem.
int fruiyearremembered = -1;

EventCode fruiindividual(EventCode code) { return SEASUI_individualstats(code); }
EventCode fruiteamstats(EventCode code) { return SEASUI_teamstats(code); }
EventCode fruirankings(EventCode code) { return SEASUI_teamrankings(code); }
OptionEntry fruistatoptions[3] = {
    {"INDIVIDUAL STATS", fruiindividual},
    {"TEAM STATS", fruiteamstats},
    {"TEAM RANKINGS", fruirankings},
};
// The year menu and SEASONend share the three entries but have a list each, so the option chosen
// on one does not move the other's.
OptionList fruiyearstats{3, 0, fruistatoptions};
OptionList fruiendstats{3, 0, fruistatoptions};

// FRUI_yearitemshown and FRUI_yearopenitem know these rows by index, so reordering them here means
// changing those rules too.
ScreenItem fruiyearitems[FRUI_YEARITEMS] = {
    {"PLAY WEEK", 0, 0x02, nullptr, FRUI_playweek},
    {"TEAM SCHEDULE", 0, 0x02, nullptr, SEASUI_teamschedule},
    {"TEAM STANDINGS", 0, 0x02, nullptr, SEASUI_teamstandings},
    {"STATISTICS", ITEMF_OPTIONS | ITEMF_STEPRUNS | ITEMF_POPUP, 0x02, &fruiyearstats, nullptr},
    {"PLAYER AWARDS", 0, 0x02, nullptr, SEASUI_playerawards},
    {"INJURY REPORT", 0, 0x02, nullptr, SEASUI_injuryreport},
    {"LEAGUE NEWS", 0, 0x02, nullptr, FRUI_leaguenews},
    {"COACH RATING", 0, 0x02, nullptr, FRUI_coachrating},
    {"FRONT OFFICE", 0, 0x02, nullptr, FRUI_frontoffice},
};
FruiMenuLayout fruiyearlayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS | MENUF_REMEMBER, 0, nullptr, 0, 1, FRUI_YEARITEMS + 1,
                        FRUI_YEARITEMS, FRUI_YEARITEMS, fruiyearitems, nullptr};
PrmText fruiyeartexts[2 * FRUI_YEARITEMS + 1];
FoffMenu fruiyearmenu{};
ScrTextPage fruiyeartitle;

// Runs on every entry, so the title, the opening row and the hidden rows follow the current week
// and season count. The title is written into fruiyearname, the same buffer the screen descriptor
// uses as its name.
void fruiyearenter(void*) {
  SEASUI_copyleaguelist();
  const std::uint8_t* r = leaguerec();
  FRUI_yeartitle(r ? r[franrec::SEASONS] : 0, fruiyearname);
  const int open = FRUI_yearopenitem(fruiyearremembered, seasonrec.week);
  // The opening row goes into the layout before the build, because the layout is what the shell
  // builds the menu from.
  fruiyearlayout.selected = &fruiyearitems[open];
  fruibuildmenu(fruiyearmenu, FRUI_YEARMENU_ITEM, fruiyeartexts, FRUI_YEARITEMS, fruiyearlayout);
  if (fruiyearmenu.menu) {
    MENU_setpopup(fruiyearmenu.menu, kFruiPopupPanel, kFruiPopupPanel);
    // Rows are hidden one by one after the build, since MENU_showitem works on the finished menu.
    // The table keeps its full length, so the indexes stay the same whatever is hidden.
    for (int i = 0; i < FRUI_YEARITEMS; i++)
      if (!FRUI_yearitemshown(i, seasonrec.week)) MENU_showitem(fruiyearmenu.menu, &fruiyearitems[i], 0);
  }
  SCRTEXT_clear(fruiyeartitle);
  SCRTEXT_add(fruiyeartitle, fruiyearname, 220, 24, 0);
  SCRTEXT_show(fruiyeartitle);
}

// The descriptor sets SCRF_OWNBACK, so BACK is dealt with here: the franchise is suspended before
// the screen is popped. START plays the week whichever row the cursor is on.
EventCode fruiyearprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_BACK:
      GFX_selectsound();
      FRAN_suspend();
      SCR_pop();
      break;
    case EV_START:
      GFX_selectsound();
      FRUI_playweek(nullptr);
      break;
    default: break;
  }
  return EV_NONE;
}

// The current row must be read before fruifreemenu, which drops the menu it is asked from.
// Subtracting the table's start turns the item pointer into an index: a pointer to the STATISTICS
// row gives 3.
void fruiyearexit(void*) {
  if (fruiyearmenu.menu)
    if (const ScreenItem* item = MENU_currentitem(fruiyearmenu.menu))
      fruiyearremembered = static_cast<int>(item - fruiyearitems);
  fruifreemenu(fruiyearmenu);
  SCRTEXT_clear(fruiyeartitle);
}

constexpr const char* kFruiYearHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|ESC = MAIN MENU.|SPACEBAR = PLAY WEEK.| |~2 OR ~3.@~4|   ~5|   ~7 "
    "MAIN MENU.|   ~8 PLAY WEEK.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|BUT3 = MAIN "
    "MENU.|START = PLAY WEEK.| |~1 OR ~2.";

// ---- SEASONend --------------------------------------------------------------------

const char* fruisteplabel = nullptr;
// Set together with fruisteplabel by FRUI_offseasonstep. While it is null, fruistepaction does
// nothing and returns EV_NONE.
EventCode (*fruisteproutine)(ScreenItem*) = nullptr;

EventCode fruistepaction(ScreenItem*);
// The last row is the off-season step. Its label is filled in at run time through index
// kFruiEndItems - 1, which is 6, so it has to stay last and the constant has to match the table's
// length.
ScreenItem fruienditems[7] = {
    {"TEAM SCHEDULE", 0, 0x02, nullptr, SEASUI_teamschedule},
    {"TEAM STANDINGS", 0, 0x02, nullptr, SEASUI_teamstandings},
    {"STATISTICS", ITEMF_OPTIONS | ITEMF_STEPRUNS | ITEMF_POPUP, 0x02, &fruiendstats, nullptr},
    {"LEAGUE NEWS", 0, 0x02, nullptr, FRUI_leaguenews},
    {"COACH RATING", 0, 0x02, nullptr, FRUI_coachrating},
    {"FRONT OFFICE", 0, 0x02, nullptr, FRUI_frontoffice},
    {nullptr, 0, 0x02, nullptr, fruistepaction},
};
constexpr int kFruiEndItems = 7;
FruiMenuLayout fruiendlayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, kFruiEndItems + 1, kFruiEndItems,
                       kFruiEndItems, fruienditems, nullptr};
PrmText fruiendtexts[2 * kFruiEndItems + 1];
FoffMenu fruiendmenu{};
ScrTextPage fruiendtitle;

// The indirection lets the table hold one fixed routine while the step behind it changes with the
// stage.
EventCode fruistepaction(ScreenItem* item) { return fruisteproutine ? fruisteproutine(item) : EV_NONE; }

// If no step has been worked out yet, FRUI_offseasonstep is called first, so the last row has a
// label before the menu is built. The cursor opens on that row rather than at the top.
void fruiendenter(void*) {
  SEASUI_copyleaguelist();
  if (!fruisteplabel) FRUI_offseasonstep();
  fruienditems[kFruiEndItems - 1].label = fruisteplabel;
  fruiendlayout.selected = &fruienditems[kFruiEndItems - 1];
  fruibuildmenu(fruiendmenu, FRUI_ENDMENU_ITEM, fruiendtexts, kFruiEndItems, fruiendlayout);
  if (fruiendmenu.menu) MENU_setpopup(fruiendmenu.menu, kFruiPopupPanel, kFruiPopupPanel);
  SCRTEXT_clear(fruiendtitle);
  SCRTEXT_add(fruiendtitle, "SEASON END", 250, 24, 0);
  SCRTEXT_show(fruiendtitle);
}

// START runs the step from any row. It passes no item, which the step routines accept because they
// ignore their argument.
EventCode fruiendprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_BACK:
      GFX_selectsound();
      FRAN_suspend();
      SCR_pop();
      break;
    case EV_START:
      GFX_selectsound();
      fruistepaction(nullptr);
      break;
    default: break;
  }
  return EV_NONE;
}

void fruiendexit(void*) {
  fruifreemenu(fruiendmenu);
  SCRTEXT_clear(fruiendtitle);
}

constexpr const char* kFruiEndHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|ESC = ~9.|SPACEBAR = SELECT LAST MENU OPTION.| |~2 OR ~3.@~4|   "
    "~5|   ~7 ~9.|   ~8 SELECT LAST MENU OPTION.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT "
    "OPTION.|BUT3 = ~9.|START = SELECT LAST MENU OPTION.| |~1 OR ~2.";

ScreenDesc SEASONend{fruiendenter, fruiendprocess, fruiendexit, kFruiEndHelp, "SEASONend", SCR_NOARGUMENT,
                     SCR_ANYSLOT, SCRF_OWNBACK, 0};

// ---- RETIREDplayers ------------------------------------------------------------------

// What the retirements screen holds while it is shown.
enum FruiRetiredItem : int { FRUI_RETNEWS, FRUI_RETROSTER, FRUI_RETITEMS };
// State of the retirements screen. The retiring set is indexed by roster slot, matching
// FRAN_teamview. fruistepenter leaves focus and item alone, so the cursor is unchanged on return
// from the news or the roster.
struct FruiStepWork {
  RosterSet55 retiring{};
  bool done = false;
  int focus = 0;  // 0 the list, 1 the menu
  int item = FRUI_RETNEWS;
};
FruiStepWork fruistepwork;
ScrTextPage fruisteppage;

// The order matters: FRUI_offseasonstep picks the next label and routine from the stage, so the
// new stage must be set first.
void fruistepdone(int step) {
  FRAN_setstage(FRUI_stagenext(step));
  FRUI_offseasonstep();
}

// The record's name field may fill its array without a terminator, so its length is bounded by
// strnlen before it is copied. The fixed widths line up the fields of successive rows: counting
// from 0, the name starts at character 4, the position at 18 and AGE at 24, as long as no field
// overruns its width. snprintf cuts the line at 63 characters.
std::string fruiplayerline(PlayerId id, const PlayerRecord& p) {
  char line[64];
  const std::string name(p.name.data(), strnlen(p.name.data(), p.name.size()));
  std::snprintf(line, sizeof line, "%-3d %-13s %-5s AGE %2d YR %d", p.jersey, name.c_str(),
                REC_positionname(p.position & POS_CODEMASK), FRAN_age(id, p), p.ratings[COL_YRS]);
  return line;
}

// Rebuilds the whole page after each change of focus or cursor. A roster slot is listed when its
// flag in the retiring set is on; an empty result gives one line saying so.
void fruisteplines() {
  SCRTEXT_clear(fruisteppage);
  const int team = fruiuserteam();
  std::vector<std::string> lines;
  const FranTeamView view = FRAN_teamview(team);
  for (int s = 0; s < view.size && s < ROSTER_SLOTS; s++)
    if (fruistepwork.retiring[static_cast<std::size_t>(s)])
      lines.push_back(fruiplayerline(view.ids[static_cast<std::size_t>(s)], view.recs[static_cast<std::size_t>(s)]));
  if (lines.empty()) lines.push_back("NO PLAYERS AVAILABLE.");
  SCRTEXT_add(fruisteppage, FRUI_steplabel(FRUI_STEPRETIRE), 60, 60, 0);
  // At most 14 rows are drawn: the last lies at 100 + 22 * 13 = 386, which stays above the menu
  // row at 430.
  for (std::size_t i = 0; i < lines.size() && i < 14; i++)
    SCRTEXT_add(fruisteppage, lines[i], 60, 100 + 22 * static_cast<int>(i), 0);
  const char* items[FRUI_RETITEMS] = {"LEAGUE NEWS", "VIEW ROSTER"};
  for (int i = 0; i < FRUI_RETITEMS; i++)
    SCRTEXT_add(fruisteppage, std::string(fruistepwork.focus == 1 && i == fruistepwork.item ? "> " : "  ") + items[i],
                60 + 240 * i, 430, 0);
  SCRTEXT_show(fruisteppage);
}

void fruistepenter(void*) {
  fruistepwork.done = false;
  fruisteplines();
}

// Only the events that finish the step leave the switch by break; the others return from inside
// it. Focus flips between 0 and 1, and the cursor and SELECT work only while the menu has it.
EventCode fruistepprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_TAB:
      fruistepwork.focus ^= 1;
      fruisteplines();
      return EV_NONE;
    case EV_LEFT:
    case EV_RIGHT: {
      if (fruistepwork.focus != 1) return EV_NONE;
      // The cursor stops at either end instead of wrapping, and the sound plays only if it really
      // moved.
      const int item = std::clamp(fruistepwork.item + (code == EV_LEFT ? -1 : 1), 0, FRUI_RETITEMS - 1);
      if (item != fruistepwork.item) GFX_movesound();
      fruistepwork.item = item;
      fruisteplines();
      return EV_NONE;
    }
    case EV_SELECT:
      if (fruistepwork.focus != 1) return EV_NONE;
      GFX_selectsound();
      if (fruistepwork.item == FRUI_RETNEWS) {
        FRUI_leaguenews(nullptr);
      } else {
        // The roster as it will be without the players who retire.
        FRUI_setrosterfilter(fruistepwork.retiring);
        SCR_push(FRUI_viewrosterscreen());
      }
      return EV_NONE;
    // BACK and START both fall through to the code below the switch, so there is no way to leave
    // this screen with the step undone.
    case EV_BACK:
    case EV_START: break;
    default: return EV_NONE;
  }
  GFX_selectsound();
  // The retirements are carried out only now, when the screen is left. The stage moves on after
  // them, and FRUI_nextstep then puts SEASONend back in place of this screen.
  FRAN_retireplayers(fruiuserteam(), fruistepwork.retiring);
  fruistepwork.done = true;
  fruistepdone(FRUI_STEPRETIRE);
  FRUI_nextstep();
  return EV_NONE;
}

void fruistepexit(void*) { SCRTEXT_clear(fruisteppage); }

constexpr const char* kFruiStepHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ENTER = SELECT OPTION.|OTHERWISE:|   ~G ~I = SCROLL "
    "PLAYERS.|SPACEBAR, ESC = SEASON END MENU.| |~2 OR ~3.@~4|   LEFT/~8 SEASON END MENU.|   ~6| |~1 OR ~3.@START, "
    "BUT3 = SEASON END MENU.| |~1 OR ~2.";

ScreenDesc RETIREDplayers{fruistepenter, fruistepprocess, fruistepexit, kFruiStepHelp, "RETIREDplayers",
                          FRUI_STEPRETIRE, SCR_ANYSLOT, SCRF_OWNBACK, 0};

// An empty step shows its box and moves the stage on without leaving SEASONend.
void fruiemptystep(int step) {
  const FruiEmptyBox box = FRUI_emptybox(step);
  FOFF_message(box.first, box.second, nullptr, "CONTINUE");
  // When SEASONend is the current screen, its last row is redrawn in place with the next step's
  // label.
  fruistepdone(step);
}

// Other teams' retirements are settled first, then the user's list is drawn up. That list is only
// a proposal here: RETIREDplayers applies it when it is left. With nobody retiring the step ends
// at once.
EventCode fruiretirestep(ScreenItem*) {
  fruibusy(1);
  FRAN_cpuretire();
  bool any = false;
  const RosterSet55 set = FRAN_retirelist(fruiuserteam(), &any);
  fruibusy(0);
  if (!any) {
    fruiemptystep(FRUI_STEPRETIRE);
    return EV_NONE;
  }
  // The set is stored before the screen change because fruistepenter draws from it.
  fruistepwork.retiring = set;
  SCR_replace(&RETIREDplayers);
  return EV_NONE;
}

// The injury list is cleared and the computer teams' re-signings are done before the user's list
// is made. A null list and one with no expiring contracts both count as an empty step. An empty
// list is released here; otherwise the list is handed to the re-signing screen and this routine
// does not free it.
EventCode fruiresignstep(ScreenItem*) {
  fruibusy(1);
  const SeasonRoutines& sr = SEAS_routines();
  if (sr.clearinjurylist) sr.clearinjurylist();
  FRAN_cpuresign();
  ResignList* list = FRAN_resignlist(fruiuserteam());
  fruibusy(0);
  if (!list || list->expiringcount == 0) {
    FRAN_freeresignlist(list);
    fruiemptystep(FRUI_STEPRESIGN);
    return EV_NONE;
  }
  SCR_replace(FRUI_resignscreen(list));
  return EV_NONE;
}

// Proposals are made and processed first; only a final proposal to the user's team opens a screen.
// The empty case is written out instead of calling fruiemptystep because FRAN_endtrades has to run
// between the message and the change of stage.
EventCode fruitradestep(ScreenItem*) {
  fruibusy(1);
  FRAN_proposetrades();
  FRAN_tradestep();
  fruibusy(0);
  if (FRAN_isproposed(fruiuserteam(), TRADE_FINAL) == 1) {
    SCR_replace(FRUI_proposedtradesscreen());
    return EV_NONE;
  }
  const FruiEmptyBox box = FRUI_emptybox(FRUI_STEPTRADE);
  FOFF_message(box.first, box.second, nullptr, "CONTINUE");
  FRAN_endtrades();
  fruistepdone(FRUI_STEPTRADE);
  return EV_NONE;
}

// There is no empty case: the board opens whatever the pool holds. The computer teams' needs are
// worked out before the pool is built, and the stage is not moved on here.
EventCode fruifreeagentstep(ScreenItem*) {
  fruibusy(1);
  FRAN_cpufaneeds();
  FRAN_buildfreeagents();
  fruibusy(0);
  SCR_replace(FRUI_freeagentscreen());
  return EV_NONE;
}

// Works like the free-agent step: needs first, then the draft is started, then its screen replaces
// SEASONend with the stage still unchanged.
EventCode fruidraftstep(ScreenItem*) {
  fruibusy(1);
  FRAN_cpudraftneeds();
  FRAN_startdraft();
  fruibusy(0);
  SCR_replace(FRUI_draftscreen());
  return EV_NONE;
}

// Hands everything to FRAN_newseason, with no screen change or stage change of its own.
EventCode fruinewseasonstep(ScreenItem*) {
  FRAN_newseason();
  return EV_NONE;
}

// Indexed by the step number FRUI_stepofstage returns, so the order has to follow the FRUI_STEP
// constants. A step left without an entry would be null, and its menu item would do nothing.
constexpr EventCode (*kFruiStepRoutines[FRUI_STEPS])(ScreenItem*) = {
    fruiretirestep, fruiresignstep, fruitradestep, fruifreeagentstep, fruidraftstep, fruinewseasonstep,
};

// ---- franchise FRONToffice --------------------------------------------------------

bool fruiofficefromend = false;
EventCode fruitrade(ScreenItem*) { return fruipush(&TRADEplayer); }
EventCode fruisign(ScreenItem*) { return fruipush(FOFF_signscreen()); }
EventCode fruirelease(ScreenItem*) { return fruipush(FOFF_releasescreen()); }
EventCode fruiviewroster(ScreenItem*) { return fruipush(FRUI_viewrosterscreen()); }
EventCode fruireorder(ScreenItem*) { return fruipush(FOFF_reorderscreen()); }
// The order is known to FRUI_officeitemshown by index, as with the year menu's rows.
ScreenItem fruiofficeitems[FRUI_OFFITEMS] = {
    {"TRADE PLAYER", 0, 0x02, nullptr, fruitrade},     {"SIGN PLAYER", 0, 0x02, nullptr, fruisign},
    {"RELEASE PLAYER", 0, 0x02, nullptr, fruirelease}, {"VIEW ROSTER", 0, 0x02, nullptr, fruiviewroster},
    {"REORDER ROSTER", 0, 0x02, nullptr, fruireorder},
};
FruiMenuLayout fruiofficelayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FRUI_OFFITEMS + 1, FRUI_OFFITEMS,
                          FRUI_OFFITEMS, fruiofficeitems, nullptr};
PrmText fruiofficetexts[2 * FRUI_OFFITEMS + 1];
FoffMenu fruiofficemenu{};

// A user team outside the league's range, such as the 255 of a missing record, opens the office on
// team 0. Which rows are hidden depends on fruiofficefromend, so that flag must be set before this
// screen is entered.
void fruiofficeenter(void*) {
  FOFF_openfromseason(fruiuserteam() < LEAGUE_TEAMS ? fruiuserteam() : 0);
  fruiofficelayout.selected = &fruiofficeitems[0];
  fruibuildmenu(fruiofficemenu, FRUI_OFFICEMENU_ITEM, fruiofficetexts, FRUI_OFFITEMS, fruiofficelayout);
  if (fruiofficemenu.menu)
    for (int i = 0; i < FRUI_OFFITEMS; i++)
      if (!FRUI_officeitemshown(i, fruiofficefromend)) MENU_showitem(fruiofficemenu.menu, &fruiofficeitems[i], 0);
}
// Only START is handled; the descriptor does not set SCRF_OWNBACK, so BACK is left to the screen
// package.
EventCode fruiofficeprocess(void*, Control*, EventCode code) {
  if (code == EV_START) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}
void fruiofficeexit(void*) { fruifreemenu(fruiofficemenu); }

constexpr const char* kFruiOfficeHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   ~5|   LEFT/~8 ~9.|   ~6| |~1 "
    "OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|START, BUT3 = ~9.| |~1 OR ~2.";
ScreenDesc FRANCHISEoffice{fruiofficeenter, fruiofficeprocess, fruiofficeexit, kFruiOfficeHelp, "FRONToffice",
                           SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};

// ---- team selection -------------------------------------------------------------

std::array<std::string, LEAGUE_TEAMS> fruiteamlabels;
// Each entry points at the characters of the matching string in fruiteamlabels. Assigning a label
// may move its characters, so fruipickenter refreshes the entry right after the label.
std::array<OptionEntry, LEAGUE_TEAMS> fruiteamentries{};
OptionList fruiteamlist{LEAGUE_TEAMS, 0, fruiteamentries.data()};
// The entries are filled in team order, so the list's current index is the team number itself. The
// team is stored before the coach name screen opens.
EventCode fruichooseteam(ScreenItem*) {
  FRAN_setuserteam(fruiteamlist.current);
  return fruipush(FRUI_coachnamescreen());
}
ScreenItem fruipickitems[2] = {
    {"TEAM", ITEMF_OPTIONS, 0x04, &fruiteamlist, nullptr},
    {"SELECT TEAM", 0, 0x02, nullptr, fruichooseteam},
};
FruiMenuLayout fruipicklayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, 3, 2, 2, fruipickitems, nullptr};
PrmText fruipicktexts[5];
FoffMenu fruipickmenu{};

void fruipickenter(void*) {
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    fruiteamlabels[static_cast<std::size_t>(t)] = SEAS_teamname(t);
    fruiteamentries[static_cast<std::size_t>(t)] = OptionEntry{fruiteamlabels[static_cast<std::size_t>(t)].c_str(), nullptr};
  }
  fruipicklayout.selected = &fruipickitems[0];
  fruibuildmenu(fruipickmenu, FRUI_PICKMENU_ITEM, fruipicktexts, 2, fruipicklayout);
}
EventCode fruipickprocess(void*, Control*, EventCode code) {
  if (code == EV_START) {
    GFX_selectsound();
    fruichooseteam(nullptr);
  }
  return EV_NONE;
}
void fruipickexit(void*) { fruifreemenu(fruipickmenu); }
constexpr const char* kFruiPickHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE TEAM.|ENTER, SPACEBAR = SELECT TEAM.|ESC = ~9.| |~2 OR ~3.@~4|   ~5|   ~7 "
    "~9.| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE TEAM.|BUT2, START = SELECT TEAM.|BUT3 = ~9.| |~1 OR ~2.";
ScreenDesc FRANCHISEteam{fruipickenter, fruipickprocess, fruipickexit, kFruiPickHelp, "TEAMselect", SCR_NOARGUMENT,
                         SCR_ANYSLOT, 0, 0};

// ---- COACHname ------------------------------------------------------------------

char fruicoachbuffer[FRUI_COACHNAMEBYTES] = "COACH";
// Working copy for the pop-up. Typing changes only this, so CANCEL needs no undo: fruicoachbuffer
// is untouched until fruinameok runs.
std::array<char, FRUI_COACHNAMEBYTES> fruicoachedit{};
FruiPanelLayout fruicoachpanel{};
EventCode fruinamedone(EventCode);
// The option's text is the name buffer itself, so redrawing the item is enough to show a newly
// accepted name.
OptionEntry fruinameentry[1] = {{fruicoachbuffer, fruinamedone}};
OptionList fruinamelist{1, 0, fruinameentry};
ScreenItem fruinameitems[1] = {{"COACH NAME", ITEMF_OPTIONS, 0x04, &fruinamelist, nullptr}};
FruiMenuLayout fruinamelayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, 2, 1, 1, fruinameitems, nullptr};
PrmText fruinametexts[3];
FoffMenu fruinamemenu{};

// The accepted text goes through FRUI_setcoachbuffer, then the item is redrawn and the focus
// handed back to the menu.
EventCode fruinameok(Control*, int) {
  FRUI_setcoachbuffer(fruicoachbuffer, fruicoachedit.data());
  if (fruinamemenu.menu) {
    MENU_redrawitem(fruinamemenu.menu, &fruinameitems[0]);
    CTL_setfocus(fruinamemenu.menu);
  }
  return EV_NONE;
}
EventCode fruinamecancel(Control*, int) {
  if (fruinamemenu.menu) CTL_setfocus(fruinamemenu.menu);
  return EV_NONE;
}
// The first two routines stand in the same order as the OK and CANCEL texts that fruinamedone
// sets; the fourth slot cancels as well.
PopupRoutine fruinameroutines[4] = {fruinameok, fruinamecancel, nullptr, fruinamecancel};

// Option events other than SELECT are ignored. SELECT starts the edit from the present name, so
// the pop-up opens with it already filled in.
EventCode fruinamedone(EventCode code) {
  if (code != EV_SELECT) return EV_NONE;
  GFX_selectsound();
  // Both arrays are FRUI_COACHNAMEBYTES long, so the copy takes the terminator along.
  std::memcpy(fruicoachedit.data(), fruicoachbuffer, sizeof fruicoachbuffer);
  fruicoachpanel = FruiPanelLayout{};
  fruicoachpanel.options = POPUP_KINDENTRY;
  // One less than the buffer's size, which leaves room for the terminating zero.
  fruicoachpanel.entrysize = FRUI_COACHNAMEBYTES - 1;
  fruicoachpanel.routines = fruinameroutines;
  // The text slots are PrmText values, so string addresses are stored by a cast. The strings must
  // outlive the pop-up, which literals and the file-level edit buffer do.
  fruicoachpanel.text[1] = reinterpret_cast<PrmText>("ENTER THE COACH'S NAME");
  fruicoachpanel.text[4] = reinterpret_cast<PrmText>(fruicoachedit.data());
  fruicoachpanel.text[5] = reinterpret_cast<PrmText>("OK");
  fruicoachpanel.text[6] = reinterpret_cast<PrmText>("CANCEL");
  CTL_create(CTL_POPUP, &fruicoachpanel);
  return EV_NONE;
}

// The name goes back to FRUI_COACHSTART on every entry, so one typed on an earlier visit is not
// offered again.
void fruinameenter(void*) {
  std::snprintf(fruicoachbuffer, sizeof fruicoachbuffer, "%s", FRUI_COACHSTART);
  fruinamelayout.selected = &fruinameitems[0];
  fruibuildmenu(fruinamemenu, FRUI_NAMEMENU_ITEM, fruinametexts, 1, fruinamelayout);
}
EventCode fruinameprocess(void*, Control*, EventCode code) {
  if (code == EV_START) {
    GFX_selectsound();
    // The team selection is dropped from the return stack: BACK on the
    // year menu goes to the screen that opened the selection.
    SCR_stackdrop();
    SCR_replace(&FRANCHISEyear);
  }
  return EV_NONE;
}
// The name is stored on every exit, whether the user proceeds or goes back, so the default is
// stored if nothing was edited.
void fruinameexit(void*) {
  fruifreemenu(fruinamemenu);
  FRAN_setcoachname(fruicoachbuffer);
}
constexpr const char* kFruiNameHelp =
    "ENTER = EDIT COACH NAME.|WHILE EDITING:|   ESC = CANCEL EDITING.|   ENTER = ACCEPT CHANGES.|ESC = "
    "~9.|SPACEBAR =  PROCEED.| |~2 OR ~3.@~4|   ~5 EDIT COACH NAME.|   ~7 ~9.|   ~8 PROCEED.| |~1 OR ~3.@BUT2 = EDIT "
    "COACH NAME.|WHILE EDITING:|   ~G ~I = CHANGE LETTER.|   ~H ~J = MOVE CURSOR.|BUT3 = ~9.|START = PROCEED.| |~1 OR "
    "~2.";
ScreenDesc COACHname{fruinameenter, fruinameprocess, fruinameexit, kFruiNameHelp, "COACHname", SCR_NOARGUMENT,
                     SCR_ANYSLOT, 0, 0};

// ---- COACHrating ----------------------------------------------------------------

ScrTextPage fruiratingpage;

// Without a league record the coach's name is left out. The name field need not end in a zero, so
// its length is limited to COACHNAME_BYTES.
void fruiratingenter(void*) {
  SCRTEXT_clear(fruiratingpage);
  const std::uint8_t* r = leaguerec();
  SCRTEXT_add(fruiratingpage, "COACH RATING", 250, 24, 0);
  if (r) {
    const char* name = reinterpret_cast<const char*>(r + franrec::COACHNAME);
    SCRTEXT_add(fruiratingpage, std::string(name, strnlen(name, franrec::COACHNAME_BYTES)), 60, 70, 0);
  }
  // The owner's message in lines of at most 40 characters, the first three.
  const std::string message = FRUI_currentownertext();
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  // Words are added greedily, counting the joining space. With 35 characters on the line, a
  // four-letter word makes 40 and fits, while a five-letter word makes 41 and starts a new line. A
  // single word longer than 40 is not split and gets a line to itself.
  while (at < message.size()) {
    std::size_t end = message.find(' ', at);
    if (end == std::string::npos) end = message.size();
    const std::string word = message.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > 40) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // After the last word this steps past the end of the message, which ends the loop.
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  // Three lines end at 110 + 48 = 158, above the first rating row at 205; further text is dropped.
  for (std::size_t i = 0; i < lines.size() && i < 3; i++)
    SCRTEXT_add(fruiratingpage, lines[i], 60, 110 + 24 * static_cast<int>(i), 0);
  const auto values = FRUI_ratinglines(r);
  for (int i = 0; i < FRUI_RATINGLINES; i++) {
    const int y = 205 + 26 * i;
    SCRTEXT_add(fruiratingpage, FRUI_ratinglabel(i), 60, y, 0);
    SCRTEXT_add(fruiratingpage, values[static_cast<std::size_t>(i)], 480, y, 0);
  }
  SCRTEXT_show(fruiratingpage);
}
EventCode fruiratingprocess(void*, Control*, EventCode code) {
  if (code == EV_SELECT || code == EV_BACK || code == EV_START) {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}
// The close request works once: the flag is reset after the franchise is closed, so a later visit
// to this screen leaves the franchise open.
void fruiratingexit(void*) {
  SCRTEXT_clear(fruiratingpage);
  if (FRUI_closeonexit()) {
    FRAN_close();
    FRUI_setcloseonexit(0);
  }
}
constexpr const char* kFruiRatingHelp =
    "SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@START, BUT2, BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

// Defined outside the unnamed namespace because the header declares it extern. Its name is the
// fruiyearname buffer, so it changes whenever the title is rewritten.
ScreenDesc FRANCHISEyear{fruiyearenter, fruiyearprocess, fruiyearexit, kFruiYearHelp, fruiyearname, SCR_NOARGUMENT,
                         SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc COACHrating{fruiratingenter, fruiratingprocess, fruiratingexit, kFruiRatingHelp, "COACHrating",
                       SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

ScreenDesc* FRUI_yearscreen() { return &FRANCHISEyear; }
// SEASONend has internal linkage, so code elsewhere reaches it through this pointer; the same
// holds for the other descriptors kept in the unnamed namespace.
ScreenDesc* FRUI_seasonendscreen() { return &SEASONend; }
ScreenDesc* FRUI_coachratingscreen() { return &COACHrating; }
ScreenDesc* FRUI_coachnamescreen() { return &COACHname; }
ScreenDesc* FRUI_teamselectscreen() { return &FRANCHISEteam; }
ScreenDesc* FRUI_frontofficescreen() { return &FRANCHISEoffice; }
ScreenDesc* FRUI_stepscreen() { return &RETIREDplayers; }
const char* FRUI_yearname() { return fruiyearname; }

// Any result but 1 from FRAN_new leaves the current screen up. Bit 0x80 in the team number means
// no team is chosen yet: 255 leads to the team selection, while 5 goes straight to the year menu.
EventCode FRUI_newfranchise() {
  if (FRAN_new() != 1) return EV_NONE;
  if (fruiuserteam() & 0x80) return fruipush(&FRANCHISEteam);
  return fruipush(&FRANCHISEyear);
}

// Asks first, and only the answer 0, the OK button, goes on. A loaded franchise whose checked game
// is final resumes in the off-season; otherwise, or if there is no such game, it resumes at the
// year menu.
EventCode FRUI_continue() {
  if (FOFF_message("CONTINUING THE FRANCHISE WILL OVERWRITE", "THE CURRENT ROSTER.  CONTINUE ANYWAY?", nullptr, "OK",
                   "CANCEL", 1) != 0)
    return EV_NONE;
  // Only the low byte of the result counts, and zero there means failure, which suspends the
  // franchise and stays on the current screen.
  if ((openfranchise(1) & 0xFF) == 0) {
    FRAN_suspend();
    return EV_NONE;
  }
  const ScheduleGame* last = SEAS_game(21, 0);
  if (last && last->state() == GS_FINAL) return FRUI_seasonend();
  return fruipush(&FRANCHISEyear);
}

namespace {
// The year advances only from the season-over stage, so the calls made between later off-season
// steps merely refresh the item. FRAN_nextyear comes first so that the step is chosen from the
// stage it leaves behind.
void fruiadvanceyear() {
  const std::uint8_t* r = leaguerec();
  if (r && r[franrec::STAGE] == FRAN_SEASONOVER) FRAN_nextyear();
  FRUI_offseasonstep();
}
}  // namespace

EventCode FRUI_seasonend() {
  fruiadvanceyear();
  return fruipush(&SEASONend);
}

// Step screens took SEASONend's place by SCR_replace, so it comes back the same way and the return
// stack does not grow with each step.
EventCode FRUI_nextstep() {
  fruiadvanceyear();
  SCR_replace(&SEASONend);
  return EV_NONE;
}

// With no league record the step is that of FRAN_NEWSEASON. The label is written to the table each
// time, but the redraw needs SEASONend current with its menu built; on any other screen the new
// label appears when SEASONend is next entered.
void FRUI_offseasonstep() {
  const std::uint8_t* r = leaguerec();
  const int step = FRUI_stepofstage(r ? r[franrec::STAGE] : static_cast<int>(FRAN_NEWSEASON));
  fruisteplabel = FRUI_steplabel(step);
  fruisteproutine = kFruiStepRoutines[step];
  fruienditems[kFruiEndItems - 1].label = fruisteplabel;
  if (SCR_current() == &SEASONend && fruiendmenu.menu) MENU_redrawitem(fruiendmenu.menu, &fruienditems[kFruiEndItems - 1]);
}

const char* FRUI_steplabelnow() { return fruisteplabel ? fruisteplabel : ""; }

EventCode FRUI_runstep() { return fruistepaction(nullptr); }

// The week screen opens only if FRAN_checkroster returns 1; otherwise the current screen stays.
// The item is not used, which lets START on the year menu pass null.
EventCode FRUI_playweek(ScreenItem*) {
  if (FRAN_checkroster() == 1) return fruipush(PLAYWEEK_screen());
  return EV_NONE;
}

// The origin is noted before the push, while SCR_current still names the calling menu; afterwards
// it could no longer tell the two menus apart.
EventCode FRUI_frontoffice(ScreenItem*) {
  fruiofficefromend = SCR_current() == &SEASONend;
  return fruipush(&FRANCHISEoffice);
}

EventCode FRUI_coachrating(ScreenItem*) { return fruipush(&COACHrating); }

// The news is prepared and built in that order before the screen is pushed, with the busy display
// covering the wait.
EventCode FRUI_leaguenews(ScreenItem*) {
  fruibusy(1);
  FRAN_newsprep();
  FRAN_buildnews();
  fruibusy(0);
  return fruipush(&LEAGUEnews);
}

void FRUI_toyearscreen() { SCR_replace(&FRANCHISEyear); }

// Clears the remembered cursor, the step and the retirement state together. A null step label
// makes the next entry to SEASONend work the step out again from the league record.
void FRUI_resetscreens() {
  FRUI_resettradescreens();
  FRUI_resetcontractscreens();
  FRUI_resetnewsscreens();
  FRUI_resetdraftscreens();
  FRUI_resetfascreens();
  fruiyearremembered = -1;
  fruisteplabel = nullptr;
  fruisteproutine = nullptr;
  fruienditems[kFruiEndItems - 1].label = nullptr;
  fruiofficefromend = false;
  fruistepwork = FruiStepWork{};
  std::snprintf(fruiyearname, sizeof fruiyearname, "FRANCHISEyear  1");
  std::snprintf(fruicoachbuffer, sizeof fruicoachbuffer, "%s", FRUI_COACHSTART);
}
