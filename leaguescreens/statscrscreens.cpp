/*
 * Runs the two statistics screens as a menu above a sorted list, with one global state record per
 * screen. Entering resets the record, builds the player map, the options and the list, then draws.
 * A handled key other than START changes the shown state, rebuilds the list if an option changed,
 * and redraws the whole page through the shared grid routine. The screen owns its list: it is
 * freed before a rebuild and on exit. The team screen also keeps the cursor row's team in
 * gameteams[0] while open and puts the old value back on leaving.
 */
#include "leaguescreens/statscrscreens.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "core/gamemode.h"
#include "league/franchise.h"
#include "league/roster.h"
#include "league/season.h"
#include "league/statstore.h"
#include "leaguescreens/port.h"
#include "leaguescreens/statscr.h"
#include "leaguescreens/statscrtext.h"
#include "render/2d/presenthelp.h"

namespace {

constexpr int kStatScrVisibleRows = 12;
constexpr int kStatScrVisibleColumns = 4;
constexpr int kStatScrTop = 150;
constexpr int kStatScrRowHeight = 20;

// The rows of the window that keep the cursor row in sight.
int statscrtoprow(int row, int count) {
  // Past the first twelve rows the cursor row becomes the last visible one: row 15 of 40 gives top
  // 4 and shows rows 4 to 15, while row 5 gives 0.
  const int top = std::max(0, row - kStatScrVisibleRows + 1);
  // A list shorter than the window starts at 0, and a row past the end cannot push the window
  // beyond the last full page.
  return std::min(top, std::max(0, count - kStatScrVisibleRows));
}

std::string statscrmenuline(bool focus, int menurow, int row, const char* label, const std::string& value) {
  return std::string(focus && menurow == row ? "> " : "  ") + label + value;
}

// The column headings in view and the list rows around the cursor, shared by the
// player and team screens: column 0 is the row's name, the visible statistics
// columns follow from the first one scrolled to. cell(row, column, text) fills
// one cell's text.
template <class CellText>
void statscrgrid(ScrTextPage& p, const StatScrShown& s, std::span<const StatColumn> columns, CellText cell) {
  const int ncolumns = static_cast<int>(columns.size());
  for (int v = 0; v < kStatScrVisibleColumns; v++) {
    const int c = s.firstcolumn + v;
    // Scrolling to a sort column can bring one of the last columns to the left edge, so fewer than
    // four may remain.
    if (c >= ncolumns) break;
    const StatColumn& col = columns[static_cast<std::size_t>(c)];
    SCRTEXT_add(p, col.label ? col.label : "", 200 + 70 * v, 120, 0);
    SCRTEXT_add(p, STLIST_label2(col), 200 + 70 * v, 134, 0);
  }
  // An empty list still draws one row, because the cell routines put their "none" message in
  // column 0 of row 0.
  const int rows = std::max(1, s.count);
  const int top = statscrtoprow(s.row, rows);
  for (int r = top; r < std::min(top + kStatScrVisibleRows, rows); r++) {
    const int y = kStatScrTop + kStatScrRowHeight * (r - top);
    char text[40];
    cell(r, 0, std::span<char>(text));
    SCRTEXT_add(p, std::string(!s.menufocus && r == s.row ? "> " : "") + text, 20, y);
    for (int v = 0; v < kStatScrVisibleColumns; v++) {
      const int c = s.firstcolumn + v;
      if (c >= ncolumns) break;
      // Cell column 0 is the name, so the statistic at index c of the columns is cell column c +
      // 1.
      cell(r, c + 1, std::span<char>(text));
      SCRTEXT_add(p, text, 200 + 70 * v, y);
    }
  }
}

// ---- PLAYERstats -----------------------------------------------------------------

struct PlayerScreenState {
  StatScrShown shown;
  int mode = 1;
  StatScrOptions teams;
  StatScrOptions sorts;
  // Holds the list this screen owns; whoever replaces the pointer must free the old list first.
  PlayerStatsView view;
  // The row whose portrait was last set; -1 forces the next panel update to set it again.
  int panelrow = -1;
  ScrTextPage page;
};
PlayerScreenState PLAYERSCR;

// The shown category is a position in the option row; the list and column routines take the
// category code found through this table.
int playerscrcategory() { return STLIST_seasoncategories[static_cast<std::size_t>(PLAYERSCR.shown.category)]; }

void playerscrbuild() {
  STLIST_free(PLAYERSCR.view.list);
  const int category = playerscrcategory();
  PLAYERSCR.view.category = category;
  const int option = PLAYERSCR.shown.teamoption;
  // The option row holds the groupings first and the teams after them. With 9 groupings, option 8
  // is the last grouping, option 9 is team index 0 and option 38 is index 29.
  if (option < PLAYERSCR.teams.groupings) {
    PLAYERSCR.view.teamlist = false;
    PLAYERSCR.view.list = STATSCR_leaguelist(STATSCR_groupingflags(PLAYERSCR.mode, option), category, PLAYERSCR.shown.sortcolumn);
  } else {
    const int index = option - PLAYERSCR.teams.groupings;
    // The two team tables differ in length, hence the different limits of 30 and 29 on the index.
    const int team = PLAYERSCR.mode == 2 || PLAYERSCR.mode == 4 ? leagueteams.teams[static_cast<std::size_t>(std::min(index, 30))]
                                                    : seasonrec.order[static_cast<std::size_t>(std::min(index, 29))];
    PLAYERSCR.view.teamlist = true;
    PLAYERSCR.view.list = STATSCR_teamlist(team, category, PLAYERSCR.shown.sortcolumn);
  }
  PLAYERSCR.shown.teamlist = PLAYERSCR.view.teamlist;
  PLAYERSCR.shown.count = PLAYERSCR.view.list ? PLAYERSCR.view.list->count : 0;
  // The cursor keeps its place where it can: row 8 becomes 4 in a list of five, and 0 in an empty
  // one.
  PLAYERSCR.shown.row = std::min(PLAYERSCR.shown.row, std::max(0, PLAYERSCR.shown.count - 1));
  // The same row number may now stand for another player, so the remembered portrait row no longer
  // counts.
  PLAYERSCR.panelrow = -1;
}

void playerscrsortoptions() { STATSCR_sortoptions(STATSCR_columns(playerscrcategory()), PLAYERSCR.sorts); }

void playerscrdraw() {
  ScrTextPage& p = PLAYERSCR.page;
  SCRTEXT_clear(p);
  const StatScrShown& s = PLAYERSCR.shown;
  const auto columns = STATSCR_columns(playerscrcategory());
  // An option index without a label gives blank text, as when a category has no sort columns.
  auto label = [](const StatScrOptions& o, int i) -> std::string {
    return i >= 0 && i < static_cast<int>(o.labels.size()) ? o.labels[static_cast<std::size_t>(i)] : "";
  };
  SCRTEXT_add(p, "INDIVIDUAL STATS", 40, 20, 2);
  SCRTEXT_add(p, statscrmenuline(s.menufocus, s.menurow, 0, "TEAMS: ", label(PLAYERSCR.teams, s.teamoption)), 40, 60, 1);
  SCRTEXT_add(p, statscrmenuline(s.menufocus, s.menurow, 1, "CATEGORY: ", STATSCR_categorylabels[static_cast<std::size_t>(s.category)]), 40, 80, 1);
  SCRTEXT_add(p, statscrmenuline(s.menufocus, s.menurow, 2, "SORT: ", label(PLAYERSCR.sorts, s.sortcolumn)), 40, 100, 1);
  statscrgrid(p, s, columns, [](int r, int c, std::span<char> text) { SEASUI_playerstatscolumn(PLAYERSCR.view, r, c, text); });
  // The panel of the player under the cursor.
  const PlayerPanel panel = STATSCR_playerpanel(PLAYERSCR.view, s.row);
  SCRTEXT_add(p, panel.name, 500, 300, 1);
  // Without a player the "#", "HT:" and "WT:" captions would stand alone, so they are left out.
  if (!panel.name.empty()) {
    SCRTEXT_add(p, "#" + panel.jersey + " " + panel.position, 500, 320);
    SCRTEXT_add(p, "HT: " + panel.height, 500, 340);
    SCRTEXT_add(p, "WT: " + panel.weight, 500, 360);
    SCRTEXT_add(p, panel.team, 500, 380);
  }
  SCRTEXT_show(p);
}

// Sets the portrait only when the cursor row has changed since the last call, so scrolling columns
// or moving in the menu does not set it again.
void playerscrpanel() {
  if (PLAYERSCR.panelrow == PLAYERSCR.shown.row) return;
  PLAYERSCR.panelrow = PLAYERSCR.shown.row;
  // An empty list shows portrait 0 (no face).
  PORT_setslot(PLAYERSCR.shown.count > 0 ? STATSCR_playerpanel(PLAYERSCR.view, PLAYERSCR.shown.row).portrait : 0, 0);
}

void playerscrenter(void*) {
  // The old state is dropped without freeing its list, so this relies on the exit routine having
  // released it.
  PLAYERSCR = PlayerScreenState{};
  STAT_buildplayermap();
  PLAYERSCR.mode = STAT_mode();
  STATSCR_teamoptions(PLAYERSCR.mode, PLAYERSCR.teams);
  playerscrsortoptions();
  if (const std::uint8_t* f = FRAN_activerec()) {
    // A franchise opens on the user's own team. This needs the team options built first, since
    // their grouping count is the offset: with 9 groupings, order position 4 gives option 13.
    PLAYERSCR.shown.teamoption = PLAYERSCR.teams.groupings + std::min(SEAS_teamorder(f[franrec::USERTEAM]), SEAS_TEAMS - 1);
  }
  playerscrbuild();
  PORT_open(1);
  // No package item draws the portrait's node entry on this screen: the
  // face goes above the player panel.
  PORT_place(0, 500, 240);
  playerscrpanel();
  playerscrdraw();
}

void playerscrexit(void*) {
  SCRTEXT_clear(PLAYERSCR.page);
  PORT_close();
  STLIST_free(PLAYERSCR.view.list);
  // The state record outlives the screen and its cells can still be asked for, so the freed
  // pointer must not stay in it.
  PLAYERSCR.view.list = nullptr;
  STAT_freeplayermap();
}

// A change of the menu row's option.
void playerscroption(int direction) {
  StatScrShown& s = PLAYERSCR.shown;
  // Adding the count before the remainder keeps a step back from going negative: with 9 options, 0
  // steps left to 8 and 8 steps right to 0. A count of 0 gives 0 instead of dividing by zero.
  auto step = [&](int value, int count) { return count <= 0 ? 0 : (value + direction + count) % count; };
  switch (s.menurow) {
    case 0:
      s.teamoption = step(s.teamoption, static_cast<int>(PLAYERSCR.teams.labels.size()));
      s.row = 0;
      playerscrbuild();
      break;
    case 1:
      // A new category starts sorted by its first column.
      s.category = step(s.category, STATSCR_CATEGORIES);
      // The old index belongs to the previous category's columns and may lie past the end of the
      // new ones.
      s.sortcolumn = 0;
      s.firstcolumn = 0;
      s.row = 0;
      playerscrsortoptions();
      playerscrbuild();
      break;
    default: {
      s.sortcolumn = step(s.sortcolumn, static_cast<int>(PLAYERSCR.sorts.labels.size()));
      // The cursor stays on its row number, not on its player, when the order changes.
      playerscrbuild();
      // The list scrolls so that the sort column shows.
      if (s.sortcolumn < s.firstcolumn || s.sortcolumn >= s.firstcolumn + kStatScrVisibleColumns)
        s.firstcolumn = s.sortcolumn;
      break;
    }
  }
}

EventCode playerscrprocess(void*, Control*, EventCode code) {
  StatScrShown& s = PLAYERSCR.shown;
  const int ncolumns = static_cast<int>(STATSCR_columns(playerscrcategory()).size());
  switch (code) {
    case EV_TAB:
      s.menufocus = !s.menufocus;
      break;
    case EV_UP:
    case EV_DOWN: {
      const int d = code == EV_UP ? -1 : 1;
      // The three menu rows wrap around, so up from row 0 goes to row 2; the list cursor stops at
      // both ends instead.
      if (s.menufocus)
        s.menurow = (s.menurow + d + 3) % 3;
      else if (s.count > 0)
        s.row = std::clamp(s.row + d, 0, s.count - 1);
      GFX_movesound();
      break;
    }
    case EV_LEFT:
    case EV_RIGHT: {
      const int d = code == EV_LEFT ? -1 : 1;
      if (s.menufocus)
        playerscroption(d);
      else
        s.firstcolumn = std::clamp(s.firstcolumn + d, 0, std::max(0, ncolumns - kStatScrVisibleColumns));
      GFX_movesound();
      break;
    }
    case EV_START:
      GFX_selectsound();
      // Leaving returns before the panel update and redraw below, so no new text objects are made
      // for a screen that is going away.
      SCR_pop();
      return EV_NONE;
    default:
      return EV_NONE;
  }
  playerscrpanel();
  playerscrdraw();
  return EV_NONE;
}

// ---- TEAMstats -------------------------------------------------------------------

struct TeamScreenState {
  StatScrShown shown;
  int mode = 1;
  StatList* list = nullptr;
  StatScrOptions sorts;
  // The value of gameteams[0] on entry, kept because moving the cursor overwrites it.
  std::uint16_t remembered = 0;
  ScrTextPage page;
};
TeamScreenState TEAMSCR;

void teamscrbuild() {
  STLIST_free(TEAMSCR.list);
  TEAMSCR.list = STATSCR_teamstatlist(TEAMSCR.mode, TEAMSCR.shown.teamoption, TEAMSCR.shown.sortcolumn);
  TEAMSCR.shown.count = TEAMSCR.list ? TEAMSCR.list->count : 0;
  // Unlike the player screen, each rebuild sends the cursor back to the top.
  TEAMSCR.shown.row = 0;
}

void teamscrdraw() {
  ScrTextPage& p = TEAMSCR.page;
  SCRTEXT_clear(p);
  const StatScrShown& t = TEAMSCR.shown;
  SCRTEXT_add(p, "TEAM STATS", 40, 20, 2);
  if (!t.groupinghidden)
    SCRTEXT_add(p, statscrmenuline(t.menufocus, t.menurow, 0, "GROUP: ", STATSCR_groupinglabel(TEAMSCR.mode, t.teamoption)), 40, 60, 1);
  // Read without a range check: the sort column must stay within 0 to 29, which the wrapping step
  // in the event routine ensures, and the labels must have been filled on entry.
  SCRTEXT_add(p, statscrmenuline(t.menufocus, t.menurow, 1, "SORT: ", TEAMSCR.sorts.labels[static_cast<std::size_t>(t.sortcolumn)]), 40, 80, 1);
  statscrgrid(p, t, std::span<const StatColumn>(STATSCR_teamcolumns.data(), STATSCR_TEAMCOLUMNS),
              [](int r, int c, std::span<char> text) { SEASUI_teamstatscolumn(TEAMSCR.list, r, c, text); });
  if (t.count > 0) {
    // List items are league slots. The row is a valid index here because it is reset with each
    // rebuild and clamped to the count on each move.
    const TeamPanel panel = STATSCR_teampanel(TEAMSCR.mode, TEAMSCR.list->items[static_cast<std::size_t>(t.row)]);
    SCRTEXT_add(p, panel.conference, 500, 340, 1);
    SCRTEXT_add(p, panel.division, 500, 360, 1);
  }
  SCRTEXT_show(p);
}

void teamscrpanel() {
  // The front end's away team follows the row under the cursor.
  if (TEAMSCR.shown.count > 0)
    gameteams[0] = static_cast<std::uint16_t>(STAT_slotteam(TEAMSCR.list->items[static_cast<std::size_t>(TEAMSCR.shown.row)]));
}

void teamscrenter(void*) {
  TEAMSCR = TeamScreenState{};
  // Must come before the first panel update, which already replaces this value.
  TEAMSCR.remembered = gameteams[0];
  STAT_buildplayermap();
  TEAMSCR.mode = STAT_mode();
  STATSCR_sortoptions(std::span<const StatColumn>(STATSCR_teamcolumns.data(), STATSCR_TEAMCOLUMNS), TEAMSCR.sorts);
  if (const std::uint8_t* f = FRAN_activerec()) {
    const TeamRecord* r = ROSTER_teamrec(f[franrec::USERTEAM]);
    // Opens on the user's division: conference 1, division 2 gives grouping 5. Without a franchise
    // or a team record it stays at grouping 0.
    if (r) TEAMSCR.shown.teamoption = STATSCR_divisiongrouping(r->info.conference, r->info.division);
  }
  // In a tournament or a fantasy season there is one grouping: its row is
  // hidden and the sort row is current.
  TEAMSCR.shown.groupinghidden = STATSCR_groupingcount(TEAMSCR.mode) == 1;
  // The menu cursor must not start on row 0 when that row is not drawn.
  TEAMSCR.shown.menurow = TEAMSCR.shown.groupinghidden ? 1 : 0;
  teamscrbuild();
  teamscrpanel();
  teamscrdraw();
}

void teamscrexit(void*) {
  gameteams[0] = TEAMSCR.remembered;
  SCRTEXT_clear(TEAMSCR.page);
  STLIST_free(TEAMSCR.list);
  TEAMSCR.list = nullptr;
  STAT_freeplayermap();
}

EventCode teamscrprocess(void*, Control*, EventCode code) {
  StatScrShown& s = TEAMSCR.shown;
  switch (code) {
    case EV_TAB:
      s.menufocus = !s.menufocus;
      break;
    case EV_UP:
    case EV_DOWN: {
      const int d = code == EV_UP ? -1 : 1;
      if (s.menufocus) {
        // Flips between rows 0 and 1; with the grouping hidden the cursor stays on the sort row.
        if (!s.groupinghidden) s.menurow ^= 1;
      } else if (s.count > 0) {
        s.row = std::clamp(s.row + d, 0, s.count - 1);
      }
      GFX_movesound();
      break;
    }
    case EV_LEFT:
    case EV_RIGHT: {
      const int d = code == EV_LEFT ? -1 : 1;
      if (!s.menufocus) {
        // With 30 columns and four in view, the first column goes no further than 26.
        s.firstcolumn = std::clamp(s.firstcolumn + d, 0, STATSCR_TEAMCOLUMNS - kStatScrVisibleColumns);
      } else if (s.menurow == 0) {
        const int n = STATSCR_groupingcount(TEAMSCR.mode);
        // Wraps both ways: with 9 groupings, left from 0 gives (0 - 1 + 9) % 9 = 8.
        s.teamoption = (s.teamoption + d + n) % n;
        teamscrbuild();
      } else {
        s.sortcolumn = (s.sortcolumn + d + STATSCR_TEAMCOLUMNS) % STATSCR_TEAMCOLUMNS;
        teamscrbuild();
        // Brings the sort column into view but keeps four columns filled: sorting by column 28
        // scrolls to 26, which shows 26 to 29.
        if (s.sortcolumn < s.firstcolumn || s.sortcolumn >= s.firstcolumn + kStatScrVisibleColumns)
          s.firstcolumn = std::min(s.sortcolumn, STATSCR_TEAMCOLUMNS - kStatScrVisibleColumns);
      }
      GFX_movesound();
      break;
    }
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      return EV_NONE;
    default:
      return EV_NONE;
  }
  teamscrpanel();
  teamscrdraw();
  return EV_NONE;
}

constexpr const char* kPlayerStatsHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|OTHERWISE:|   ~G ~I = SCROLL "
    "PLAYERS.|   ~H ~J = SCROLL STATISTICS.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   BUTTON = CHANGE OPTION.|   ~13 "
    "PLAYERS.|   ~14 STATISTICS.|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@BUT1 = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE "
    "CURSOR.|   ~H ~J = CHANGE OPTION.|OTHERWISE:|   ~G ~I = SCROLL PLAYERS.|   ~H ~J = SCROLL STATISTICS.|START, "
    "BUT3 = ~9.| |~1 OR ~2.";
constexpr const char* kTeamStatsHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|OTHERWISE:|   ~G ~I = SCROLL "
    "TEAMS.|   ~H ~J = SCROLL STATISTICS.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   BUTTON = CHANGE OPTION.|   ~13 "
    "TEAMS.|   ~14 STATISTICS.|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@BUT1 = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE "
    "CURSOR.|   ~H ~J = CHANGE OPTION.|OTHERWISE:|   ~G ~I = SCROLL TEAMS.|   ~H ~J = SCROLL STATISTICS.|START, "
    "BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

ScreenDesc PLAYERstats{playerscrenter, playerscrprocess, playerscrexit, kPlayerStatsHelp, "PLAYERstats",
                       SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
ScreenDesc TEAMstats{teamscrenter, teamscrprocess, teamscrexit, kTeamStatsHelp, "TEAMstats", SCR_NOARGUMENT,
                     SCR_ANYSLOT, 0, 0};

ScreenDesc* STATSCR_playerscreen() { return &PLAYERstats; }
ScreenDesc* STATSCR_teamscreen() { return &TEAMstats; }
StatScrShown STATSCR_playershown() { return PLAYERSCR.shown; }
StatScrShown STATSCR_teamshown() { return TEAMSCR.shown; }
void STATSCR_playercell(int row, int column, char* text, int size) {
  // A negative size would turn into a huge span length in the cast below, so it is refused here.
  if (!text || size <= 0) return;
  SEASUI_playerstatscolumn(PLAYERSCR.view, row, column, std::span<char>(text, static_cast<std::size_t>(size)));
}
