// SCOUTINGreport. Drawn from the front-end package: in a season its menu
// (item 1776, VIEW and MATCHUP) with the options menus' cursor bar (936),
// and the grid (1792: away value, label, home value; row markers 21-28).
#include "leaguescreens/scoutscreen.h"

#include <algorithm>
#include <cstdio>

#include "league/cteam.h"
#include "gamemenus/teamload.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/statstore.h"
#include "leaguescreens/recscrgrid.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/grid.h"
#include "ui/menu.h"

namespace {

constexpr std::uint16_t kScoutMenu = 1776;
constexpr std::uint16_t kScoutGrid = 1792;
constexpr int kScoutSeasonMode = 1;
constexpr std::uint8_t kScoutWidths[3] = {16, 16, 16};
// Cell texts are numbered down the columns, not across: 1 to 8 away values, 9 to 16 labels, 17 to
// 24 home values.
constexpr std::uint8_t kScoutFirstCells[3] = {1, 1 + SCOUT_VISIBLEROWS, 1 + 2 * SCOUT_VISIBLEROWS};

// State of the one running screen. SCOUT_build and SCOUT_optionchanged accept any ScoutScreen and
// compare its address with this one, so only the running screen's widgets are ever updated.
ScoutScreen scout{};
// Team numbers chosen by SCOUT_setteams. Once loaded, the same teams are addressed as match team 0
// (home) and 1 (away), which is what the ratings and cells use.
int scouthome = 0, scoutaway = 1;

// The teams' logos go in node entries 34 (away) and 35 (home), where the
// grid item draws them. They belong to the front end: only the references
// are put and dropped here.
constexpr int kScoutAwayLogo = 34;
constexpr int kScoutHomeLogo = 35;

void scoutsetlogo(int entry, DisplayObject* logo) {
  PrmTable* t = SCR_slots();
  // Element 0 holds the number of entries, so entry n lies at n + 1: entry 34 needs a count of at
  // least 35. A shorter table is left alone.
  if (!t || static_cast<PrmTable>(entry) + 1 >= t[0] + 1) return;
  t[entry + 1] = reinterpret_cast<PrmTable>(logo);
  if (logo) OBJ_show(logo);
}

// Null without a screen manager; the callers then skip creating or destroying display objects.
DisplayLayer* scoutlayer() { return SCR_manager() ? SCR_manager()->widgetlayer : nullptr; }

// A match team's unit ratings from its depth chart; a missing starter
// counts 0.
std::array<int, SCOUT_UNITS> scoutratings(int team) {
  // The depth chart has to be built before the starter lookups below search it.
  ROSTER_builddepth(team);
  const MatchTeam& m = matchteams[team];
  const ScoutStarter starter = [&](int side, int row, int position, int order) {
    const int slot = ROSTER_findbypos(team, side, row, position, order);
    if (slot < 0 || slot >= ROSTER_SLOTS) return 0;
    return ROSTER_playerpercent(m.records[static_cast<std::size_t>(slot)]);
  };
  return SCOUT_unitratings(starter, m.info.defplaybook, ROSTER_specialrating(m.records.data()));
}

int scoutgroupstat(int team, int group, int statistic) {
  const MatchTeam& m = matchteams[team];
  std::array<std::uint8_t, ROSTER_SLOTS> positions{};
  // SCOUT_groupsum wants bare position bytes, so they are gathered from the records in slot order,
  // matching m.ids.
  for (std::size_t i = 0; i < positions.size(); i++) positions[i] = m.records[i].position;
  return SCOUT_groupsum(positions, m.ids, group, statistic,
                        [](std::uint16_t id, int s) { return STAT_seasonstat(id, s); });
}

void scoutcell(int row, int column, void* cell) {
  // The season statistics are read through the player map, built only
  // for as long as a cell is made.
  const bool built = STAT_buildplayermap() != 0;
  RECSCR_putcell(cell, SCOUT_cell(scout, row, column));
  // Only a map that this call reported as built is freed here.
  if (built) STAT_freeplayermap();
}
void scoutcell0(int row, void* cell, std::uintptr_t, int) { scoutcell(row, 0, cell); }
void scoutcell1(int row, void* cell, std::uintptr_t, int) { scoutcell(row, 1, cell); }
void scoutcell2(int row, void* cell, std::uintptr_t, int) { scoutcell(row, 2, cell); }
// One routine per column, in the same order as kScoutWidths and kScoutFirstCells.
constexpr GridCellRoutine kScoutCells[3] = {scoutcell0, scoutcell1, scoutcell2};

void scoutgridrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(scout.grid.frame, cursor, RECSCR_ROWMARK + row);
}
void scoutmenurow(MenuState*, ScreenItem*, int row, DisplayObject* bar) {
  RECSCR_ontomarker(scout.menuframe, bar, MENU_ROWLINE + row);
}

void scoutfit() {
  GridState* g = WID_gridstate(&scout.grid);
  // Before the grid exists there is nothing to flag, which lets SCOUT_build run ahead of the
  // widgets. Of the tables, only the 11 team statistics exceed the eight visible rows.
  if (!g || !scout.grid.grid) return;
  // Bit 0 of the grid control: every row fits the window.
  if (SCOUT_fits(scout.rows))
    CTL_flags(scout.grid.grid, 1, 1);
  else
    CTL_flags(scout.grid.grid, 1, 3);
}

void scoutsetrows() {
  // The count is stored before the refresh because SCOUT_cell checks its row against it; a stale
  // count would blank or admit the wrong rows.
  scout.rows = SCOUT_rowcount(scout.view, scout.view == SCV_POSITION ? scout.group : scout.matchup);
  if (GridState* g = WID_gridstate(&scout.grid)) {
    GRID_setsize(g, scout.rows, 3);
    GRID_refresh(g);
  }
  scoutfit();
}

void scoutenter(void*) { SCOUT_enter(); }
EventCode scoutprocess(void*, Control*, EventCode code) { return SCOUT_process(code); }
void scoutexit(void*) { SCOUT_exit(); }

// The season text adds the keys for moving the cursor and changing options, since the menu exists
// only in a season.
constexpr const char* kScoutSeasonHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   BUTTON = CHANGE "
    "OPTION.|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|START, BUT2, BUT3 = ~9.| "
    "|~1 OR ~2.";
constexpr const char* kScoutHelp =
    "SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@START, BUT2, BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

// The help text here is only a starting value; SCOUT_enter replaces it on each entry.
ScreenDesc SCOUTINGreport{scoutenter, scoutprocess, scoutexit, kScoutHelp, "SCOUTINGreport", SCR_NOARGUMENT,
                          SCR_ANYSLOT, SCRF_OWNBACK, 0};

// Call this before SCOUT_open, which checks these teams, and SCOUT_enter, which loads them. The
// pair stays in force until it is set again.
void SCOUT_setteams(int home, int away) {
  scouthome = home;
  scoutaway = away;
}

// If either side is a custom team that fails its usability check, the screen is not pushed. The
// answer is EV_NONE in both cases, so the caller cannot tell them apart.
EventCode SCOUT_open() {
  for (int team : {scoutaway, scouthome})
    if (CTEAM_iscustom(team) && !CTEAM_checkusable(team)) return EV_NONE;
  SCR_push(&SCOUTINGreport);
  return EV_NONE;
}

ScoutScreen& SCOUT_screen() { return scout; }

// With init, fills the ratings and option lists from the loaded match teams. Without it, finishes
// a change of view: w->view is already the new one while secondlist still holds the old one's
// choice, which is saved before the list is rewritten. Leaving POSITION on WR stores group 2, so
// coming back shows WR again.
void SCOUT_build(ScoutScreen* w, bool init) {
  if (!w) return;
  if (init) {
    // The ratings are worked out once and kept, so drawing a cell does not rebuild a depth chart.
    for (int t = 0; t < 2; t++) w->ratings[static_cast<std::size_t>(t)] = scoutratings(t);
    w->view = SCV_TEAM;
    w->matchup = SCM_RATINGS;
    w->group = 0;
    w->viewoptions = {OptionEntry{"TEAM", nullptr}, OptionEntry{"POSITION", nullptr}};
    w->matchupoptions = {OptionEntry{"RATINGS", nullptr}, OptionEntry{"STATS", nullptr}};
    for (int g = 0; g < SCOUT_GROUPS; g++)
      w->groupoptions[static_cast<std::size_t>(g)] = OptionEntry{SCOUT_groupnames[static_cast<std::size_t>(g)], nullptr};
    // The option lists point into w's own arrays, so a copied ScoutScreen would still refer to the
    // original's entries.
    w->viewlist = OptionList{2, 0, w->viewoptions.data()};
  } else if (w->view == SCV_TEAM) {
    w->group = w->secondlist.current;  // the list being left held the groups
  } else {
    w->matchup = w->secondlist.current;
  }
  // The second row's option list is rewritten in place for the view.
  if (w->view == SCV_TEAM) {
    // Outside a season the list is cut to one entry, RATINGS.
    w->secondlist = OptionList{static_cast<std::uint8_t>(w->season ? 2 : 1), static_cast<std::uint8_t>(w->matchup),
                               w->matchupoptions.data()};
  } else {
    w->secondlist = OptionList{SCOUT_GROUPS, static_cast<std::uint8_t>(w->group), w->groupoptions.data()};
  }
  w->rows = SCOUT_rowcount(w->view, w->view == SCV_POSITION ? w->group : w->matchup);
  // The second menu row is redrawn because its list changed underneath it. During SCOUT_enter
  // neither menu nor grid exists yet, so this amounts to setting the row count.
  if (w == &scout) {
    scoutsetrows();
    if (scout.menu) MENU_redrawitem(scout.menu, &scout.items[1]);
  }
}

// Row 0 is VIEW and row 1 is MATCHUP, whose options mean a group or a matchup depending on the
// current view.
void SCOUT_optionchanged(ScoutScreen* w, int row, int option) {
  if (!w) return;
  if (row == 1) {
    if (w->view == SCV_POSITION)
      w->group = static_cast<std::uint16_t>(std::clamp(option, 0, SCOUT_GROUPS - 1));
    else
      w->matchup = static_cast<std::uint16_t>(std::clamp(option, 0, w->season ? 1 : 0));
    // The list must carry the clamped choice, because SCOUT_build reads it back when the view
    // changes.
    w->secondlist.current = static_cast<std::uint8_t>(w->view == SCV_POSITION ? w->group : w->matchup);
    w->rows = SCOUT_rowcount(w->view, w->view == SCV_POSITION ? w->group : w->matchup);
    if (w == &scout) scoutsetrows();
  } else if (row == 0) {
    const auto view = static_cast<std::uint16_t>(option == SCV_POSITION ? SCV_POSITION : SCV_TEAM);
    // An unchanged view has to stop here: SCOUT_build would otherwise take the current matchup for
    // a group, or the group for a matchup.
    if (view == w->view) return;
    w->view = view;
    w->viewlist.current = static_cast<std::uint8_t>(view);
    SCOUT_build(w, false);
  }
}

std::string SCOUT_cell(const ScoutScreen& w, int row, int column) {
  if (row < 0 || row >= w.rows) return {};
  // Stays empty for the TEAM view with RATINGS; the code below takes an empty table to mean the
  // unit ratings.
  std::span<const ScoutRow> rows;
  if (w.view == SCV_POSITION) rows = SCOUT_grouprows(w.group);
  if (w.view == SCV_TEAM && w.matchup == SCM_STATS) rows = SCOUT_teamrows;
  const auto r = static_cast<std::size_t>(row);
  if (column == 1) {
    if (rows.empty()) return r < SCOUT_unitlabels.size() ? SCOUT_unitlabels[r] : "";
    return r < rows.size() ? rows[r].label : "";
  }
  if (column != 0 && column != 2) return {};
  const int team = column == 0 ? 1 : 0;  // away on the left, home on the right
  if (rows.empty())
    return r < SCOUT_UNITS ? std::to_string(static_cast<unsigned>(w.ratings[static_cast<std::size_t>(team)][r])) : "";
  if (r >= rows.size()) return {};
  // Group values are summed over the roster each time a cell is made; team statistics are read
  // directly.
  if (w.view == SCV_POSITION)
    return SCOUT_valuetext(rows[r], [&](int s) { return scoutgroupstat(team, w.group, s); });
  return SCOUT_valuetext(rows[r], [&](int s) { return STAT_teamstat(team, s); });
}

void SCOUT_enter() {
  // Wipes the previous visit's state. Its widgets must already have been released by SCOUT_exit,
  // since the pointers to them are lost here.
  scout = ScoutScreen{};
  // Loading comes before SCOUT_build, which rates the match teams, and the season flag must also
  // be set by then because it decides how many matchups are offered.
  PRE_loadmatchteams(scouthome, scoutaway);
  scout.season = STAT_mode() == kScoutSeasonMode;
  SCOUTINGreport.help = scout.season ? kScoutSeasonHelp : kScoutHelp;
  SCOUT_build(&scout, true);
  scoutsetlogo(kScoutAwayLogo, ROSTER_teamlogo(scoutaway));
  scoutsetlogo(kScoutHomeLogo, ROSTER_teamlogo(scouthome));
  DisplayLayer* layer = scoutlayer();
  // Without a layer the state stays filled in, but no menu or grid is made.
  if (!layer) return;
  if (scout.season) {
    scout.items[0] = ScreenItem{"VIEW", ITEMF_OPTIONS | ITEMF_SOUND, 0, &scout.viewlist, nullptr};
    scout.items[1] = ScreenItem{"MATCHUP", ITEMF_OPTIONS | ITEMF_SOUND, 0, &scout.secondlist, nullptr};
    // Element 0 is the number of texts: two rows of two columns.
    scout.menutexts[0] = 4;
    PrmCreate c{kScoutMenu, scout.menutexts.data(), 0, 7};
    scout.menuframe = OBJ_create(layer, 1, &c);
    PrmCreate b{RECSCR_CURSORBAR, nullptr, 0, 6};
    scout.menucursor = OBJ_create(layer, 1, &b);
    scout.menuspec = MenuSpec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, scout.menuframe, 0, 1, 3, 2, 2, scout.items.data(),
                              nullptr};
    scout.menu = CTL_create(CTL_MENU, &scout.menuspec);
    if (scout.menu) MENU_setcursorcallback(scout.menu, scoutmenurow, scout.menucursor, 1);
  }
  // The count of 24 cells takes element 0, which is why kScoutFirstCells starts at 1.
  scout.gridtexts[0] = 3 * SCOUT_VISIBLEROWS;
  // In a season the cursor bar belongs to the menu, so the grid is given none; otherwise the grid
  // gets the bar itself.
  const RecscrGridLayout g{scout.gridtexts.data(), kScoutGrid, static_cast<std::uint16_t>(scout.season ? 0 : RECSCR_CURSORBAR),
                         SCOUT_VISIBLEROWS, scout.rows, 3, kScoutWidths, kScoutFirstCells, kScoutCells,
                         scoutgridrow, 0, 0};
  RECSCR_buildgrid(g, &scout.grid, !scout.menu);
  // Repeated here because the call made through SCOUT_build came before the grid existed.
  scoutfit();
  if (scout.menu) CTL_setfocus(scout.menu);
}

EventCode SCOUT_process(EventCode code) {
  switch (code) {
    // Select, back and start all close the report, as it has nothing to confirm.
    case EV_SELECT:
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    case EV_OPTION:
      // An option event counts only while the menu has the focus. The chosen option is read from
      // the row's own list and passed on with the row number.
      if (scout.menu && CTL_focused() == scout.menu) {
        const int row = MENU_currentrow(scout.menu);
        const ScreenItem* item = MENU_currentitem(scout.menu);
        if (item && item->options) SCOUT_optionchanged(&scout, row, item->options->current);
      }
      break;
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN: WID_gridevent(&scout.grid, code); break;
    default: break;
  }
  return EV_NONE;
}

// Drops the logo references without destroying the logos, then frees the grid and the menu before
// the frame and cursor bar that the menu was set up with.
void SCOUT_exit() {
  scoutsetlogo(kScoutAwayLogo, nullptr);
  scoutsetlogo(kScoutHomeLogo, nullptr);
  WID_freegrid(&scout.grid);
  if (scout.menu) CTL_destroy(scout.menu);
  scout.menu = nullptr;
  DisplayLayer* layer = scoutlayer();
  // The pointers are cleared even when there is no layer, so a second call finds nothing left to
  // destroy.
  for (DisplayObject** o : {&scout.menuframe, &scout.menucursor}) {
    if (*o && layer) OBJ_destroy(layer, *o);
    *o = nullptr;
  }
}
