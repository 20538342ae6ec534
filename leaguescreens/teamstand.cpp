// TEAMstandings. Drawn from the front-end package: the standings grid
// (item 3816, its title text 81) with the options menus' cursor bar (936).
#include "leaguescreens/teamstand.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "league/fantrecord.h"
#include "league/roster.h"
#include "league/season.h"
#include "leaguescreens/recscrgrid.h"
#include "render/objects.h"
#include "ui/grid.h"

namespace {

constexpr int kStandCells = TEAMSTAND_ROWS * TEAMSTAND_COLUMNS;
constexpr int kStandTitleText = kStandCells + 1;
// Every column gets the same room: the grid cut the first column's first
// cell to the room of a narrower column.
constexpr std::uint8_t kStandWidths[TEAMSTAND_COLUMNS] = {16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

// The position in this table is the season's list kind, so its order must match standseasonmember:
// 1 and 3-5 belong to conference 1, 2 and 6-8 to conference 0.
constexpr const char* kStandSeasonTitles[TEAMSTAND_SEASONGROUPS] = {
    "ZGR", "ATC", "NTC", "ATC EAST", "ATC CENTRAL", "ATC WEST", "NTC EAST", "NTC CENTRAL", "NTC WEST"};
// Indexed by the grouping on screen, not by the list kind; a league of eight uses just the first
// three.
constexpr const char* kStandFantasyTitles[7] = {"FANTASY LG.", "CONF. A", "CONF. B", "DIV. A1",
                                                "DIV. A2",     "DIV. B1", "DIV. B2"};

// `grouping` is the position LEFT and RIGHT move through. In a fantasy season SEASUI_standingskind
// turns it into the kind that selects the members. `list` holds league slots in a season and
// participant numbers in a fantasy season.
struct StandScreen {
  int grouping = 0;
  bool fantasy = false;
  int participants = 0;
  std::vector<int> list;
  std::array<PrmText, 1 + kStandCells + 1> texts{};
  std::array<std::uint8_t, TEAMSTAND_COLUMNS> firstcells{};
  GridWidget grid{};
};

StandScreen stand{};

// The conference (0, 1) and division (0-2) of a league slot.
int standconference(int slot) {
  const TeamRecord* r = ROSTER_teamrec(slot);
  // Without a record the default layout decides: slot 22 gives 22 / 15 = conference 1.
  return r ? r->info.conference : (slot % SEAS_TEAMS) / 15;
}
int standdivision(int slot) {
  const TeamRecord* r = ROSTER_teamrec(slot);
  // Slot 22 without a record gives (22 % 15) / 5 = 7 / 5 = division 1.
  return r ? r->info.division : (slot % 15) / 5;
}

// Kind 0 takes every slot, 1 and 2 a conference, 3-8 one division. Kind 7, for example, wants
// conference 0 and division 7 - 6 = 1. Any other kind has no members, so its list is empty.
bool standseasonmember(int kind, int slot) {
  if (kind == 0) return true;
  const int conference = standconference(slot);
  if (kind == 1) return conference == 1;
  if (kind == 2) return conference == 0;
  if (kind >= 3 && kind <= 5) return conference == 1 && standdivision(slot) == kind - 3;
  if (kind >= 6 && kind <= 8) return conference == 0 && standdivision(slot) == kind - 6;
  return false;
}

bool standfantasymember(int kind, int participant) {
  switch (kind) {
    case 0: return true;
    case 1: return participant < 8;
    case 2: return participant >= 8 && participant < 16;
    // Divisions are runs of four participants: participant 9 gives 9 / 4 = 2 and so belongs to
    // kind 5. The upper limit keeps larger kinds empty.
    default: return kind <= 6 && participant / 4 == kind - 3;
  }
}

// The winning percentage: (2 x wins + ties) x 500 / games as ".ddd", ".000"
// without games, "1.000" at the top.
std::string standpct(int wins, int losses, int ties) {
  const int games = wins + losses + ties;
  // Wins count double so that a tie is worth half a win in whole numbers. 10-5-1 gives (20 + 1) x
  // 500 / 16 = 656, shown as ".656"; the fraction is cut off, not rounded.
  const int p = std::max(0, games > 0 ? (2 * wins + ties) * 500 / games : 0);
  if (p >= 1000) return "1.000";
  // Here p lies in 0-999, so the text is a point and three digits and fits with its terminator.
  char text[8];
  std::snprintf(text, sizeof text, ".%03d", p);
  return text;
}

// One function per column, as the routine table passes no column of its own. The cells read
// `stand.list` when drawn, so standbuild only has to replace the list and refresh the grid.
template <int Column>
void standcell(int row, void* cell, std::uintptr_t, int) {
  RECSCR_putcell(cell, SEASUI_standcell(stand.list, row, Column, stand.fantasy));
}
constexpr GridCellRoutine kStandCellRoutines[TEAMSTAND_COLUMNS] = {
    standcell<0>, standcell<1>, standcell<2>, standcell<3>, standcell<4>,
    standcell<5>, standcell<6>, standcell<7>, standcell<8>, standcell<9>};

void standrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(stand.grid.frame, cursor, RECSCR_ROWMARK + row);
}

// A division of five still gets the picture's eight rows; SEASUI_standcell leaves the last three
// blank.
int standrows() { return std::max(TEAMSTAND_ROWS, static_cast<int>(stand.list.size())); }

void standbuild(bool redraw) {
  // The list goes by the kind and the title by the grouping, and the two can differ. With eight
  // participants, grouping 1 lists kind 3 (participants 0-3) under the title "CONF. A".
  stand.list = SEASUI_standingslist(stand.fantasy ? SEASUI_standingskind(stand.grouping, stand.participants)
                                                  : stand.grouping,
                                    stand.fantasy, stand.participants);
  stand.texts[kStandTitleText] = reinterpret_cast<PrmText>(SEASUI_standingstitle(stand.grouping, stand.fantasy));
  if (redraw && stand.grid.frame) prmItemRelease(stand.grid.frame, kStandTitleText);
  // On entry `redraw` is false, because standenter builds the grid only after this call. On a step
  // the size is set first, as a conference of 15 and a division of 5 need different row counts,
  // and then the cursor goes back to the top.
  if (GridState* g = redraw ? WID_gridstate(&stand.grid) : nullptr) {
    GRID_setsize(g, standrows(), TEAMSTAND_COLUMNS);
    GRID_setcursor(g, 0, 0);
    GRID_refresh(g);
  }
}

void standenter(void*) {
  SEAS_resetunplayed();
  // Unlike the schedule's team, the grouping is not kept between visits: each one starts with the
  // whole league.
  stand = StandScreen{};
  // Set before standbuild, which needs both the mode and the participant count to choose the
  // members.
  stand.fantasy = SEAS_infantasy() && !SEAS_inseason();
  stand.participants = stand.fantasy ? fantasyrec.count : 0;
  stand.texts[0] = kStandCells + 1;
  standbuild(false);
  // The first cell numbers run 1, 9, 17 and so on up to 73, one column of eight after another.
  for (int c = 0; c < TEAMSTAND_COLUMNS; c++)
    stand.firstcells[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(1 + c * TEAMSTAND_ROWS);
  const RecscrGridLayout g{stand.texts.data(), TEAMSTAND_ITEM, RECSCR_CURSORBAR, TEAMSTAND_ROWS, standrows(),
                           TEAMSTAND_COLUMNS, kStandWidths, stand.firstcells.data(), kStandCellRoutines, standrow,
                           GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, &stand.grid, true);
}

void standstep(int direction) {
  stand.grouping = SEASUI_standingstep(stand.grouping, direction, stand.fantasy, stand.participants);
  standbuild(true);
}

// A fantasy league of four has one grouping: LEFT and RIGHT do nothing.
EventCode standprocess(void*, Control*, EventCode code) {
  const bool steps = SEASUI_standinggroups(stand.fantasy, stand.participants) > 1;
  return RECSCR_stepscreenevent(&stand.grid, code, steps ? standstep : nullptr);
}

// The list is emptied after the grid is freed, since the grid's cell routines read from it. The
// grouping stays readable until the next entry resets it.
void standexit(void*) {
  WID_freegrid(&stand.grid);
  stand.list.clear();
}

constexpr const char* kStandHelp =
    "~G ~I = SCROLL TEAMS.|~H ~J = CHANGE BETWEEN ALL DIVISIONAL GROUPINGS.|SPACEBAR, ENTER, ESC = ~9.| |~2 OR "
    "~3.@~4|   ~13 TEAMS.|   LEFT/RIGHT DIVISION ARROWS = CHANGE DIVISIONS.|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I "
    "= SCROLL TEAMS.|~H ~J = CHANGE BETWEEN ALL DIVISIONAL GROUPINGS.|START, BUT2, BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

ScreenDesc TEAMstandings{standenter, standprocess, standexit, kStandHelp, "TEAMstandings", SCR_NOARGUMENT,
                         SCR_ANYSLOT, 0, 0};
ScreenDesc* SEASUI_standingsscreen() { return &TEAMstandings; }
int SEASUI_standinggrouping() { return stand.grouping; }
const std::vector<int>& SEASUI_standingsshown() { return stand.list; }

// The limits are thresholds, so a count in between takes the smaller set: 12 participants get 3
// groupings. The result is at least 1, which SEASUI_standingstep relies on when it divides by it.
int SEASUI_standinggroups(bool fantasy, int participants) {
  if (!fantasy) return TEAMSTAND_SEASONGROUPS;
  if (participants >= 16) return 7;
  if (participants >= 8) return 3;
  return 1;
}

int SEASUI_standingstep(int grouping, int direction, bool fantasy, int participants) {
  const int n = SEASUI_standinggroups(fantasy, participants);
  // Folds any input into 0 to n - 1 before stepping, so a grouping left from a larger set still
  // works: 8 with three groupings becomes 2, and RIGHT then wraps to 0. A direction of 0 returns
  // the folded value.
  const int g = ((grouping % n) + n) % n;
  if (direction < 0) return g == 0 ? n - 1 : g - 1;
  if (direction > 0) return g == n - 1 ? 0 : g + 1;
  return g;
}

// A grouping outside the table falls back to the title of the whole league.
const char* SEASUI_standingstitle(int grouping, bool fantasy) {
  if (fantasy) return grouping >= 0 && grouping < 7 ? kStandFantasyTitles[grouping] : kStandFantasyTitles[0];
  return grouping >= 0 && grouping < TEAMSTAND_SEASONGROUPS ? kStandSeasonTitles[grouping] : kStandSeasonTitles[0];
}

int SEASUI_standingskind(int grouping, int participants) {
  if (participants >= 16) return grouping >= 0 && grouping < 7 ? grouping : 0;
  // Eight participants: the two conferences are the two groups of four.
  constexpr int kEight[3] = {0, 3, 4};
  // Grouping 1 becomes kind 3 (participants 0-3) and grouping 2 kind 4 (participants 4-7). Kinds 1
  // and 2 would split at participant 8 and put all eight in the first.
  if (participants >= 8) return grouping >= 0 && grouping < 3 ? kEight[grouping] : 0;
  return 0;
}

// The counterpart of standseasonmember: conference 1, division 2 gives 5, and conference 0,
// division 2 gives 8. Any conference other than 1 is treated as 0, and the division is held to
// 0-2.
int SEASUI_franchisegrouping(int conference, int division) {
  const int d = std::clamp(division, 0, 2);
  return conference == 1 ? 3 + d : 6 + d;
}

// Collects the members in ascending slot order and then lets the league model sort them in place.
// At most 16 participants or SEAS_TEAMS slots are looked at, so `order` cannot overflow; a kind
// without members gives an empty vector.
std::vector<int> SEASUI_standingslist(int kind, bool fantasy, int participants) {
  const int count = fantasy ? std::clamp(participants, 0, 16) : SEAS_TEAMS;
  std::array<std::uint16_t, SEAS_TEAMS> order{};
  int n = 0;
  for (int i = 0; i < count; i++)
    if (fantasy ? standfantasymember(kind, i) : standseasonmember(kind, i)) order[static_cast<std::size_t>(n++)] = static_cast<std::uint16_t>(i);
  // Only the first n places are filled; the zeros behind them must stay out of the sort and the
  // result, or slot 0 would show up again.
  SEAS_sortteams(order.data(), n);
  return std::vector<int>(order.begin(), order.begin() + n);
}

std::string SEASUI_standcell(const std::vector<int>& list, int row, int column, bool fantasy) {
  if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return {};
  const int slot = list[static_cast<std::size_t>(row)];
  int wins = 0, losses = 0, ties = 0, pointsfor = 0, pointsagainst = 0;
  // A fantasy participant's record comes from the fantasy league, taken for its current week. The
  // points below come from the standings entry in both modes.
  if (fantasy) {
    wins = FANT_wins(slot, fantasyrec.week);
    losses = FANT_losses(slot, fantasyrec.week);
    ties = FANT_ties(slot, fantasyrec.week);
  }
  if (const StandingsEntry* s = SEAS_standings(slot)) {
    if (!fantasy) {
      wins = s->wins;
      losses = s->losses;
      ties = s->ties;
    }
    // Read as signed 16 bits, so a stored 0xFFFA shows as -6 and not 65530.
    pointsfor = static_cast<std::int16_t>(s->pointsfor);
    pointsagainst = static_cast<std::int16_t>(s->pointsagainst);
  }
  switch (column) {
    // The rank is simply the place in the sorted list, so teams with equal records still get
    // different numbers.
    case 0: return std::to_string(row + 1);
    case 1: {
      const char* name = fantasy ? FANT_participantname(slot) : SEAS_orderteamname(slot);
      return name ? name : "";
    }
    case 2: return std::to_string(wins);
    case 3:
    case 5: return "-";
    case 4: return std::to_string(losses);
    case 6: return std::to_string(ties);
    case 7: return std::to_string(pointsfor);
    case 8: return std::to_string(pointsagainst);
    case 9: return standpct(wins, losses, ties);
    default: return {};
  }
}
