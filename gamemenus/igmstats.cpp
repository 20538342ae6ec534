/*
 * Draws and drives the table of individual player statistics for one team and category. The
 * figures come from the routines in igmstatroutines, and a missing routine leaves its part empty.
 * Changing an option rebuilds the player list through IGM_statsbuild, which also brings the sort
 * column and cursor back into range; drawing then reads the finished view, from igmstatslines
 * through IGM_statsrows to IGM_statscell. The view lives in igmstats, which is reset on entry.
 */
#include "gamemenus/igmstats.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "gamemenus/pause.h"
#include "gamemenus/pausedraw.h"
#include "league/matchteam.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"

// An entry's index is the category number passed to the statistic routines.
const char* const IGM_statcategories[IGM_STATCATEGORIES] = {"PASSING", "RUSHING",  "RECEIVING", "DEFENSIVE",
                                                            "KICKING", "PUNTING", "KICK RTN.", "PUNT RTN."};

// Starts with no routines set, which is why each one is tested before it is called.
IgmStatRoutines igmstatroutines{};

// A count of 0 stands for an unknown category or no routine, and leads to an empty player list.
// Other counts are held to 14 at most.
int IGM_statscolumns(int category) {
  if (!igmstatroutines.columns || category < 0 || category >= IGM_STATCATEGORIES) return 0;
  return std::clamp(igmstatroutines.columns(category), 0, 14);
}

void IGM_statsbuild(IgmStatsView& view) {
  view.players.clear();
  const int columns = IGM_statscolumns(view.category);
  // The sort column is brought into range before it is passed to the players routine; with 6
  // columns a sort of 9 becomes 5.
  view.sort = columns > 0 ? std::clamp(view.sort, 0, columns - 1) : 0;
  // Slots outside the roster are dropped here because igmstatsname uses a slot as an index without
  // checking it.
  if (igmstatroutines.players && columns > 0)
    for (int slot : igmstatroutines.players(view.team & 1, view.category, view.sort))
      if (slot >= 0 && slot < ROSTER_SLOTS) view.players.push_back(slot);
  // Keeps the cursor on a player when the list shrinks: row 9 of a list now 4 long becomes 3. For
  // an empty list the upper bound is raised from -1 to 0.
  view.row = std::clamp(view.row, 0, std::max<int>(static_cast<int>(view.players.size()) - 1, 0));
}

namespace {

std::string igmstatsname(int team, int slot) {
  const PlayerRecord& r = matchteams[team & 1].records[static_cast<std::size_t>(slot)];
  return std::string(r.name.data(), strnlen(r.name.data(), r.name.size()));
}

}  // namespace

// Column 0 is the name, so statistic columns are one higher than the routine's: column 3 asks for
// value 2. An empty list puts its message in the first cell.
std::string IGM_statscell(const IgmStatsView& view, int row, int column) {
  if (view.players.empty()) return row == 0 && column == 0 ? "NO PLAYERS WITH THIS STAT." : "";
  if (row < 0 || row >= static_cast<int>(view.players.size())) return {};
  const int slot = view.players[static_cast<std::size_t>(row)];
  if (column == 0) return igmstatsname(view.team, slot);
  if (column < 1 || column > IGM_statscolumns(view.category) || !igmstatroutines.value) return {};
  return igmstatroutines.value(view.team & 1, view.category, column - 1, slot);
}

std::string IGM_statsheading(int category, int column) {
  if (!igmstatroutines.heading) return {};
  // The heading comes in two parts. Padding at the end of the first is cut so that one space joins
  // them: "PASS  " and "YDS" give "PASS YDS". The second part may be null or empty, the first must
  // be a string.
  std::string h = igmstatroutines.heading(category, column, 0);
  while (!h.empty() && h.back() == ' ') h.pop_back();
  const char* second = igmstatroutines.heading(category, column, 1);
  if (second && *second) h += (h.empty() ? "" : " ") + std::string(second);
  return h;
}

std::vector<std::string> IGM_statsrows(const IgmStatsView& view) {
  std::vector<std::string> rows;
  const int columns = IGM_statscolumns(view.category);
  // The columns drawn are a window starting at view.first, cut off at the category's last column.
  const int last = std::min(view.first + IGM_STATSHOWN, columns);
  std::string head = "  PLAYER";
  for (int c = view.first; c < last; c++) head += " " + IGM_statsheading(view.category, c);
  rows.push_back(head);
  // At least one row is made, so the message for an empty list has a place.
  const int count = std::max<int>(static_cast<int>(view.players.size()), 1);
  for (int r = 0; r < count; r++) {
    // The list's cursor is marked just while the list has the focus; otherwise the option rows
    // carry the mark.
    std::string line = !view.menufocus && r == view.row ? "> " : "  ";
    line += IGM_statscell(view, r, 0);
    if (!view.players.empty())
      for (int c = view.first; c < last; c++) line += " " + IGM_statscell(view, r, c + 1);
    rows.push_back(line);
  }
  return rows;
}

// ---- The screen ------------------------------------------------------------------------------

namespace {

// The option menu is the screen's own three rows (team, category, sort
// column), so that TAB, which a menu control would keep, reaches the
// screen and moves the focus between the options and the list.
enum IgmStatsItem { IGMSTAT_TEAM, IGMSTAT_CATEGORY, IGMSTAT_SORT, IGMSTAT_ITEMS };

struct IgmStatsScreen {
  IgmStatsView view;
  // Kept apart from the list's row, so each cursor holds its place while TAB moves the focus.
  int menurow = 0;
  std::array<std::string, 2> teamnames;
};
IgmStatsScreen igmstats;

std::string igmstatssortname() {
  return IGM_statsheading(igmstats.view.category, igmstats.view.sort);
}

std::vector<std::string> igmstatslines() {
  IgmStatsView& v = igmstats.view;
  std::vector<std::string> lines{IGM_statcategories[v.category],
                                 igmstats.teamnames[static_cast<std::size_t>(v.team & 1)], igmstatssortname()};
  // The option rows appear just while they have the focus; the title, team and sort lines above
  // are there in both states.
  if (v.menufocus) {
    const std::string options[IGMSTAT_ITEMS] = {"TEAM " + igmstats.teamnames[static_cast<std::size_t>(v.team & 1)],
                                                std::string("CATEGORY ") + IGM_statcategories[v.category],
                                                "SORT BY " + igmstatssortname()};
    for (int i = 0; i < IGMSTAT_ITEMS; i++) lines.push_back((i == igmstats.menurow ? "> " : "  ") + options[i]);
  }
  const std::vector<std::string> rows = IGM_statsrows(v);
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

void igmstatsenter(void*) {
  igmstats = IgmStatsScreen{};
  IgmStatsView& v = igmstats.view;
  v.team = igmstate.pausingteam & 1;
  for (int t = 0; t < 2; t++) {
    const auto& name = matchteams[static_cast<std::size_t>(t)].info.shortname;
    igmstats.teamnames[static_cast<std::size_t>(t)] = std::string(name.data(), strnlen(name.data(), name.size()));
  }
  // The list must be built before the first draw, since the reset view holds no players.
  IGM_statsbuild(v);
  v.menufocus = true;
  IGM_drawsource(igmstatslines);
}

// An option of the menu row stepped by d (wrapping), and the list rebuilt.
void igmstatsoption(int d) {
  IgmStatsView& v = igmstats.view;
  switch (igmstats.menurow) {
    // With two teams a step either way reaches the other one, so d isn't needed.
    case IGMSTAT_TEAM: v.team = (v.team + 1) & 1; break;
    case IGMSTAT_CATEGORY:
      // Adding the count keeps the sum from going negative: stepping left from 0 gives (0 - 1 + 8)
      // % 8 = 7. Sort and scroll restart because another category has other columns.
      v.category = (v.category + d + IGM_STATCATEGORIES) % IGM_STATCATEGORIES;
      v.sort = 0;
      v.first = 0;
      break;
    default: {
      // Raised to at least 1 so the remainder below never divides by 0.
      const int columns = std::max(IGM_statscolumns(v.category), 1);
      v.sort = (v.sort + d + columns) % columns;
      break;
    }
  }
  // The rebuilt list may hold other players or another order, so the cursor returns to the top.
  v.row = 0;
  GFX_movesound();
  IGM_statsbuild(v);
}

EventCode igmstatsprocess(void*, Control*, EventCode code) {
  IgmStatsView& v = igmstats.view;
  const int rows = static_cast<int>(v.players.size());
  const int columns = IGM_statscolumns(v.category);
  switch (code) {
    case EV_TAB:
      v.menufocus = !v.menufocus;
      GFX_selectsound();
      break;
    case EV_UP:
    case EV_DOWN: {
      // The option cursor wraps around, while the list cursor stops at both ends and doesn't move
      // in an empty list.
      const int d = code == EV_UP ? -1 : 1;
      if (v.menufocus)
        igmstats.menurow = (igmstats.menurow + d + IGMSTAT_ITEMS) % IGMSTAT_ITEMS;
      else if (rows > 0)
        v.row = std::clamp(v.row + d, 0, rows - 1);
      GFX_movesound();
      break;
    }
    case EV_LEFT:
    case EV_RIGHT: {
      // With the focus on the list the columns scroll by one. If all of them fit, the limit is 0
      // and the window stays put.
      const int d = code == EV_LEFT ? -1 : 1;
      if (v.menufocus)
        igmstatsoption(d);
      else
        v.first = std::clamp(v.first + d, 0, std::max(columns - IGM_STATSHOWN, 0));
      break;
    }
    case EV_START:
    case EV_BACK:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

void igmstatsexit(void*) {
  // Stops the drawing before the list it reads is emptied.
  IGM_drawsource(nullptr);
  igmstats.view.players.clear();
}

}  // namespace

ScreenDesc STATSscreen{igmstatsenter,
                       igmstatsprocess,
                       igmstatsexit,
                       "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|OTHERWISE:|"
                       "   ~G ~I = SCROLL PLAYERS.|   ~H ~J = SCROLL STATISTICS.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|"
                       "   BUTTON = CHANGE OPTION.|   ~13 PLAYERS.|   ~14 STATISTICS.|   LEFT/~8 ~9.|   ~6| |~1 OR "
                       "~3.@BUT1 = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|"
                       "OTHERWISE:|   ~G ~I = SCROLL PLAYERS.|   ~H ~J = SCROLL STATISTICS.|START, BUT3 = ~9.| |~1 "
                       "OR ~2.",
                       "STATS",
                       SCR_NOARGUMENT,
                       SCR_ANYSLOT,
                       SCRF_OWNBACK,
                       0};
