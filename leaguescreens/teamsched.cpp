// TEAMschedule. Drawn from the front-end package: the schedule grid (item
// 3808) with the options menus' cursor bar (936) on the cursor row.
#include "leaguescreens/teamsched.h"

#include <algorithm>
#include <cstdio>

#include "league/season.h"
#include "leaguescreens/recscrgrid.h"
#include "render/objects.h"
#include "ui/grid.h"

namespace {

// 8 rows x 10 columns = 80 cell texts. The record and name texts are numbered straight after them,
// so changing either dimension moves 81-87 as well.
constexpr int kSchedCells = TEAMSCHED_ROWS * TEAMSCHED_COLUMNS;
constexpr int kSchedRecordText = kSchedCells + 1;  // 81-86
// Every column gets the same room: the grid cut the first column's first
// cell to the room of a narrower column.
constexpr std::uint8_t kSchedWidths[TEAMSCHED_COLUMNS] = {16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

// All of the screen's state in one static object. `texts` keeps raw pointers into `recordtexts`,
// so the object must stay in place while the grid is in use; a copy would still point at the
// original's buffers.
struct SchedScreen {
  int team = 0;
  std::vector<SchedEntry> list;
  SchedRecords records{};
  std::array<std::array<char, 8>, 6> recordtexts{};  // own W L T, then the opponents'
  // Index 0 holds the number of texts, so that an index equals its text number: 1-80 cells, 81-86
  // records, 87 the team's name.
  std::array<PrmText, 1 + kSchedCells + 7> texts{};
  std::array<std::uint8_t, TEAMSCHED_COLUMNS> firstcells{};
  GridWidget grid{};
};

SchedScreen sched{};
// Kept outside SchedScreen because entering the screen resets that whole struct. schedexit and
// SEASUI_setrememberedteam write it, both reduced modulo SEAS_TEAMS.
int schedremembered = 0;

// For a bye entry both sides are the team itself, so this returns `team`; callers test `bye`
// first.
int schedopponent(const SchedEntry& e, int team) { return e.game.home == team ? e.game.away : e.game.home; }

// The column is a template argument, so each column gets its own plain function for the routine
// table. The text is made from `sched.list` when the cell is drawn, so a rebuilt list shows after
// a grid refresh without touching the cell texts.
template <int Column>
void schedcell(int row, void* cell, std::uintptr_t, int) {
  RECSCR_putcell(cell, SEASUI_schedcell(sched.list, sched.team, row, Column));
}
constexpr GridCellRoutine kSchedCellRoutines[TEAMSCHED_COLUMNS] = {
    schedcell<0>, schedcell<1>, schedcell<2>, schedcell<3>, schedcell<4>,
    schedcell<5>, schedcell<6>, schedcell<7>, schedcell<8>, schedcell<9>};

void schedrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(sched.grid.frame, cursor, RECSCR_ROWMARK + row);
}

// The list and the record texts of the viewed team; with `redraw` the
// record items of the picture are released so they draw anew.
void schedbuild(bool redraw) {
  // The list comes first, because the opponents' totals are summed from its final games.
  sched.list = SEASUI_schedulelist(sched.team);
  sched.records = SEASUI_schedulerecords(sched.team, sched.list);
  const int values[6] = {sched.records.wins,    sched.records.losses,    sched.records.ties,
                         sched.records.oppwins, sched.records.opplosses, sched.records.oppties};
  for (std::size_t i = 0; i < 6; i++) {
    std::snprintf(sched.recordtexts[i].data(), sched.recordtexts[i].size(), "%d", values[i]);
    // The text table stores the address, not the characters, so the digits must live in `sched`
    // and not in a local buffer.
    sched.texts[kSchedRecordText + i] = reinterpret_cast<PrmText>(sched.recordtexts[i].data());
  }
  const char* name = SEAS_orderteamname(sched.team);
  sched.texts[kSchedRecordText + 6] = reinterpret_cast<PrmText>(name ? name : "");
  // On entry the grid does not exist yet and nothing is released. On a team change the six record
  // texts and the name, 81-87, are released.
  if (redraw && sched.grid.frame)
    for (std::uint32_t n = kSchedRecordText; n <= kSchedRecordText + 6; n++) prmItemRelease(sched.grid.frame, n);
}

// Never fewer rows than the picture shows. Weeks 0-16 give at least 17 entries, so normally the
// list decides; SEASUI_schedcell blanks any row past it.
int schedrows() { return std::max(TEAMSCHED_ROWS, static_cast<int>(sched.list.size())); }

void schedenter(void*) {
  SEAS_resetunplayed();
  const int keep = schedremembered;
  // This wipes the texts, the list and the grid of the last visit, which is why the team is taken
  // from `schedremembered` and put back afterwards.
  sched = SchedScreen{};
  sched.team = keep;
  sched.texts[0] = kSchedCells + 7;
  // Must run before the layout below is filled in, since schedrows reads the new list's size.
  schedbuild(false);
  // Cells are numbered down the columns: column 0 starts at cell 1, column 1 at 9 and column 9 at
  // 1 + 9 x 8 = 73.
  for (int c = 0; c < TEAMSCHED_COLUMNS; c++)
    sched.firstcells[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(1 + c * TEAMSCHED_ROWS);
  const RecscrGridLayout g{sched.texts.data(), TEAMSCHED_ITEM, RECSCR_CURSORBAR, TEAMSCHED_ROWS, schedrows(),
                           TEAMSCHED_COLUMNS, kSchedWidths, sched.firstcells.data(), kSchedCellRoutines, schedrow,
                           GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, &sched.grid, true);
}

void schedstep(int direction) {
  // Going left adds SEAS_TEAMS - 1 instead of subtracting 1, so the remainder never turns
  // negative: from team 0, (0 + 29) % 30 = 29. Going right from 29 gives 30 % 30 = 0.
  sched.team = (direction < 0 ? sched.team + SEAS_TEAMS - 1 : sched.team + 1) % SEAS_TEAMS;
  schedbuild(true);
  // The new team's list can differ in length, so the size is set before the cursor returns to the
  // top and the cells are refreshed.
  if (GridState* g = WID_gridstate(&sched.grid)) {
    GRID_setsize(g, schedrows(), TEAMSCHED_COLUMNS);
    GRID_setcursor(g, 0, 0);
    GRID_refresh(g);
  }
}

EventCode schedprocess(void*, Control*, EventCode code) { return RECSCR_stepscreenevent(&sched.grid, code, schedstep); }

void schedexit(void*) {
  schedremembered = sched.team % SEAS_TEAMS;
  WID_freegrid(&sched.grid);
}

constexpr const char* kSchedHelp =
    "~G ~I = SCROLL GAMES.|~H ~J = CHANGE TEAMS.|SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   ~13 GAMES.|   ~12|   "
    "LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = SCROLL GAMES.|~H ~J = CHANGE TEAMS.|START, BUT2, BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

ScreenDesc TEAMschedule{schedenter, schedprocess, schedexit, kSchedHelp, "TEAMschedule", SCR_NOARGUMENT,
                        SCR_ANYSLOT, 0, 0};
ScreenDesc* SEASUI_schedulescreen() { return &TEAMschedule; }

int SEASUI_rememberedteam() { return schedremembered; }
// The second modulo brings negative input into range: -1 gives (-1 + 30) % 30 = 29, and 31 gives
// 1.
void SEASUI_setrememberedteam(int team) { schedremembered = ((team % SEAS_TEAMS) + SEAS_TEAMS) % SEAS_TEAMS; }
int SEASUI_scheduleteam() { return sched.team; }
const std::vector<SchedEntry>& SEASUI_scheduleshown() { return sched.list; }

// Goes through the weeks in order and, within each, every slot, so the entries come out sorted by
// week and then slot. Each game is copied, so a list already built does not follow later changes
// to the schedule.
std::vector<SchedEntry> SEASUI_schedulelist(int team) {
  std::vector<SchedEntry> list;
  for (int week = 0; week < SEAS_REGULARWEEKS; week++) {
    bool played = false;
    for (int slot = 0; slot < SEAS_SLOTS; slot++) {
      const ScheduleGame* g = SEAS_game(week, slot);
      if (!g || g->empty() || (g->home != team && g->away != team)) continue;
      list.push_back(SchedEntry{*g, week, slot, false});
      played = true;
    }
    if (!played) {
      SchedEntry bye{};
      // Both sides are set to the team so that the entry still carries a valid league position;
      // the slot of -1 is no schedule slot and must not be passed to SEAS_game or the date
      // functions.
      bye.game.home = bye.game.away = static_cast<std::uint8_t>(team);
      bye.game.flags = 9;
      bye.week = week;
      bye.slot = -1;
      bye.bye = true;
      list.push_back(bye);
    }
  }
  return list;
}

// Adds up the opponents' current standings, not their records on the day of the game. An opponent
// met twice counts twice: one at 5-2-0 met in two final games adds 10-4-0.
SchedRecords SEASUI_schedulerecords(int team, const std::vector<SchedEntry>& list) {
  SchedRecords r{};
  for (const SchedEntry& e : list) {
    if (e.bye || e.game.state() != 8) continue;
    if (const StandingsEntry* s = SEAS_standings(schedopponent(e, team))) {
      r.oppwins += s->wins;
      r.opplosses += s->losses;
      r.oppties += s->ties;
    }
  }
  // A team without a standings entry keeps the zeros set above.
  if (const StandingsEntry* s = SEAS_standings(team)) {
    r.wins = s->wins;
    r.losses = s->losses;
    r.ties = s->ties;
  }
  return r;
}

std::string SEASUI_schedcell(const std::vector<SchedEntry>& list, int team, int row, int column) {
  if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return {};
  const SchedEntry& e = list[static_cast<std::size_t>(row)];
  // Answered before the bye test, so a bye row is numbered too; it then reads "(BYE)" in column 1
  // and blank in the rest.
  if (column == 0) return std::to_string(row + 1);
  if (e.bye) return column == 1 ? "(BYE)" : "";
  const int opponent = schedopponent(e, team);
  const bool home = e.game.home == team;
  // Scores are turned to the viewed team's side. With the home side on 14 and the viewed visitors
  // on 21, own is 21 and theirs 14, so the row reads "W" and "21-14".
  const int own = home ? e.game.homescore : e.game.awayscore;
  const int theirs = home ? e.game.awayscore : e.game.homescore;
  switch (column) {
    case 1: return home ? "VS" : "AT";
    case 2: {
      const char* name = SEAS_orderteamname(opponent);
      return name ? name : "";
    }
    case 3:
    case 4:
    case 5: {
      const StandingsEntry* s = SEAS_standings(opponent);
      if (!s) return {};
      return std::to_string(column == 3 ? s->wins : column == 4 ? s->losses : s->ties);
    }
    case 6:
      // State 8 is a final game and state 0 an unplayed one. The week and slot passed on here are
      // real, as byes have already returned.
      if (e.game.state() == 8) return own > theirs ? "W" : own < theirs ? "L" : "T";
      if (e.game.state() == 0) return SEAS_gamedate(e.week, e.slot);
      return {};
    case 7:
      if (e.game.state() == 8) return std::to_string(own) + "-" + std::to_string(theirs);
      if (e.game.state() == 0) return SEAS_kickofftime(e.week, e.slot);
      return {};
    case 8:
    case 9: return "-";
    default: return {};
  }
}
