// TEAMrankings. Drawn from the front-end package: the rankings grid (item
// 3824) with the options menus' cursor bar (936).
#include "leaguescreens/teamrank.h"

#include <algorithm>
#include <array>

#include "league/season.h"
#include "leaguescreens/recscrgrid.h"
#include "leaguescreens/seasonui.h"
#include "leaguescreens/statlist.h"
#include "leaguescreens/teamsched.h"
#include "render/objects.h"
#include "ui/grid.h"

namespace {

constexpr int kRankColumns = 3;
constexpr int kRankCells = TEAMRANK_ROWS * kRankColumns;
// Every column gets the same room: the grid cut the first column's first
// cell to the room of a narrower column.
constexpr std::uint8_t kRankWidths[kRankColumns] = {20, 20, 20};
// Cells are numbered from 1, column by column: row r of column c is text 1 + c * TEAMRANK_ROWS +
// r.
constexpr std::uint8_t kRankFirstCells[kRankColumns] = {1, 1 + TEAMRANK_ROWS, 1 + 2 * TEAMRANK_ROWS};

struct RankScreen {
  int team = 0;
  std::array<StatList*, SEASUI_RANKCATEGORIES> league{};
  std::array<StatList*, SEASUI_RANKCATEGORIES> division{};
  // Entry 0 holds the number of texts, the grid cells follow, and the last entry is the team name.
  std::array<PrmText, 1 + kRankCells + 1> texts{};
  GridWidget grid{};
};

RankScreen rank{};

// Serves both as the filter for building the division lists and as the test of whether two teams
// share a division.
std::uint32_t rankdivisionflags(int team) {
  return SEASUI_divisionflags(SEAS_conference(team), SEAS_division(team)) | STLF_TEAMS | STLF_TEAMSTAT;
}

// Clearing each pointer after the free lets the same array be freed again or refilled later.
void rankfree(std::array<StatList*, SEASUI_RANKCATEGORIES>& lists) {
  for (StatList*& l : lists) {
    STLIST_free(l);
    l = nullptr;
  }
}

void rankbuilddivision() {
  rankfree(rank.division);
  const std::uint32_t flags = rankdivisionflags(rank.team);
  for (int c = 0; c < SEASUI_RANKCATEGORIES; c++)
    rank.division[static_cast<std::size_t>(c)] =
        STLIST_build(flags, SEAS_TEAMS, SEASUI_rankcategories[static_cast<std::size_t>(c)].column, 0, 0);
}

void rankshowname(bool redraw) {
  const char* name = SEAS_orderteamname(rank.team);
  // The table keeps the pointer itself, so the name must stay in place while the grid shows it; a
  // missing name becomes an empty text.
  rank.texts[kRankCells + 1] = reinterpret_cast<PrmText>(name ? name : "");
  if (redraw && rank.grid.frame) prmItemRelease(rank.grid.frame, kRankCells + 1);
}

// Grid cell routines are plain functions, so the template makes one per column with the column
// number built in.
template <int Column>
void rankcell(int row, void* cell, std::uintptr_t, int) {
  RECSCR_putcell(cell, SEASUI_rankcell(row, Column));
}
constexpr GridCellRoutine kRankCellRoutines[kRankColumns] = {rankcell<0>, rankcell<1>, rankcell<2>};

void rankrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(rank.grid.frame, cursor, RECSCR_ROWMARK + row);
}

void rankenter(void*) {
  rank = RankScreen{};
  rank.team = SEASUI_rememberedteam();
  SEAS_resetunplayed();
  // The league lists do not depend on the team shown, so they are built once per visit; only the
  // division lists are rebuilt later.
  for (int c = 0; c < SEASUI_RANKCATEGORIES; c++)
    rank.league[static_cast<std::size_t>(c)] = STLIST_build(STLF_TEAMS | STLF_ALLTEAMS | STLF_TEAMSTAT, SEAS_TEAMS,
                                                             SEASUI_rankcategories[static_cast<std::size_t>(c)].column, 0, 0);
  rankbuilddivision();
  rank.texts[0] = kRankCells + 1;
  // No redraw is asked for yet, because the grid that would show the name is built below from
  // these texts.
  rankshowname(false);
  const RecscrGridLayout g{rank.texts.data(), TEAMRANK_ITEM, RECSCR_CURSORBAR, TEAMRANK_ROWS, SEASUI_RANKCATEGORIES,
                           kRankColumns, kRankWidths, kRankFirstCells, kRankCellRoutines, rankrow,
                           GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, &rank.grid, true);
}

void rankstep(int direction) {
  const int old = rank.team;
  rank.team = SEASUI_stepteam(rank.team, direction);
  // Within one division the same lists serve both teams and only the team looked up in them
  // changes. A rebuild is needed just when the step crosses into another division.
  if (rankdivisionflags(old) != rankdivisionflags(rank.team)) rankbuilddivision();
  rankshowname(true);
  // Ranks are worked out from the current team when a cell is filled, so the refresh must follow
  // the change of team and lists.
  if (GridState* g = WID_gridstate(&rank.grid)) GRID_refresh(g);
}

EventCode rankprocess(void*, Control*, EventCode code) { return RECSCR_stepscreenevent(&rank.grid, code, rankstep); }

void rankexit(void*) {
  rankfree(rank.league);
  rankfree(rank.division);
  WID_freegrid(&rank.grid);
  // Stores the team last stepped to, which the entry routine reads back as its starting team.
  SEASUI_setrememberedteam(rank.team);
}

constexpr const char* kRankHelp =
    "~G ~I = SCROLL CATEGORIES.|~H ~J = CHANGE TEAM.|SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   ~13 "
    "CATEGORIES.|   ~12|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = SCROLL CATEGORIES.|~H ~J = CHANGE TEAM.|START, "
    "BUT2, BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

ScreenDesc TEAMrankings{rankenter, rankprocess, rankexit, kRankHelp, "TEAMrankings", SCR_NOARGUMENT, SCR_ANYSLOT,
                        0, 0};
ScreenDesc* SEASUI_rankingsscreen() { return &TEAMrankings; }
int SEASUI_rankingsteam() { return rank.team; }

// Looks the current team up in the list built on entry. A category out of range gives 0, which the
// cell text turns into a blank.
int SEASUI_leaguerank(int category) {
  if (category < 0 || category >= SEASUI_RANKCATEGORIES) return 0;
  return SEASUI_rank(rank.league[static_cast<std::size_t>(category)], rank.team, seasonrec.week);
}
int SEASUI_divisionrank(int category) {
  if (category < 0 || category >= SEASUI_RANKCATEGORIES) return 0;
  return SEASUI_rank(rank.division[static_cast<std::size_t>(category)], rank.team, seasonrec.week);
}

std::string SEASUI_rankcell(int row, int column) {
  if (row < 0 || row >= SEASUI_RANKCATEGORIES) return {};
  if (column == 0) return SEASUI_rankcategories[static_cast<std::size_t>(row)].name;
  // Column 1 is the league rank; a column other than 0 and 1 gives the division rank.
  const int r = column == 1 ? SEASUI_leaguerank(row) : SEASUI_divisionrank(row);
  // A rank of 0 or less means there is none to show, so the cell stays blank.
  if (r <= 0) return {};
  char text[8];
  SEASUI_ranktext(r, text);
  return text;
}
