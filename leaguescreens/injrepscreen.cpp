// INJURYreport. Drawn from the front-end package: the report (item 1808:
// the grid's cells its local texts 1-16, row markers 21-24; jersey, name
// and team texts 17-19; the portrait of node entry 34) with the options
// menus' cursor bar (936).
#include "leaguescreens/injrepscreen.h"

#include <algorithm>
#include <cstdio>

#include "league/matchteam.h"
#include "league/roster.h"
#include "league/season.h"
#include "leaguescreens/injrep.h"
#include "leaguescreens/port.h"
#include "leaguescreens/recscrgrid.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "sim/injury.h"
#include "ui/grid.h"

namespace {

constexpr std::uint16_t kInjList = 1808;
constexpr std::uint8_t kInjWidths[4] = {16, 24, 6, 14};
// The cells run down the columns, four rows each: row 3 of the column starting at 9 is text 12.
constexpr std::uint8_t kInjFirstCells[4] = {1, 5, 9, 13};

InjuryScreen inj{};
// Kept apart from inj because RECSCR_injuryenter resets that whole struct and then copies this in.
int injfrom = RECSCR_FROMFRONTEND;
int injremembered = 0;  // the league slot of the last visit

// The match team the injuries are read from.
int injblock(const InjuryScreen& w) { return w.from == RECSCR_FROMMATCH ? (w.team & 1) : 0; }

// Returns null when neither the player id nor the body part of slot n answers. The work team is
// searched first, and the full roster is tried only outside a match.
const PlayerRecord* injplayer(const InjuryScreen& w, int n) {
  const int id = INJ_collect(injblock(w), n, 3);
  if (id == INJ_NONE && INJ_collect(injblock(w), n, 0) == INJ_NONE) return nullptr;
  if (PlayerRecord* p = ROSTER_findplayer(injblock(w), static_cast<PlayerId>(id))) return p;
  return w.from == RECSCR_FROMMATCH ? nullptr : ROSTER_getplayer(static_cast<PlayerId>(id));
}

// The name may fill all 13 characters without a terminator, so the end is searched for inside the
// array.
std::string injtext(const std::array<char, 13>& name) {
  return std::string(name.data(), std::find(name.begin(), name.end(), '\0'));
}

// The grid's cell routines are told the row but are bound here to a fixed column, one routine for
// each entry of kInjCells.
void injcell0(int row, void* cell, std::uintptr_t, int) { RECSCR_putcell(cell, RECSCR_injurycell(inj, row, 0)); }
void injcell1(int row, void* cell, std::uintptr_t, int) { RECSCR_putcell(cell, RECSCR_injurycell(inj, row, 1)); }
void injcell2(int row, void* cell, std::uintptr_t, int) { RECSCR_putcell(cell, RECSCR_injurycell(inj, row, 2)); }
void injcell3(int row, void* cell, std::uintptr_t, int) { RECSCR_putcell(cell, RECSCR_injurycell(inj, row, 3)); }
constexpr GridCellRoutine kInjCells[4] = {injcell0, injcell1, injcell2, injcell3};

void injrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(inj.grid.frame, cursor, RECSCR_ROWMARK + row);
}

void injshowpanel() {
  // The texts are bare pointers into the panel strings. Any change to a string can move its
  // characters, so this must run after each RECSCR_injurypanel call.
  inj.texts[17] = reinterpret_cast<PrmText>(inj.panel[0].c_str());
  inj.texts[18] = reinterpret_cast<PrmText>(inj.panel[1].c_str());
  inj.texts[19] = reinterpret_cast<PrmText>(inj.panel[2].c_str());
  // Releases the three panel items in a frame that already exists; without a frame there is
  // nothing to release.
  if (inj.grid.frame)
    for (std::uint32_t n = 17; n <= 19; n++) prmItemRelease(inj.grid.frame, n);
  PORT_setslot(inj.portrait, 0);
}

void injrefresh() {
  // The team has to be loaded before the grid refreshes, since the cell routines read the new
  // team's injuries.
  const int rows = RECSCR_injuryteam(&inj);
  if (GridState* g = WID_gridstate(&inj.grid)) {
    GRID_setsize(g, rows, 4);
    GRID_setcursor(g, 0, 0);
    GRID_refresh(g);
  }
  // The grid cursor was just put on row 0, so the panel goes back to the same row.
  RECSCR_injurypanel(&inj, 0);
  injshowpanel();
}

void injenter(void*) { RECSCR_injuryenter(); }
EventCode injprocess(void*, Control*, EventCode code) { return RECSCR_injuryprocess(code); }
void injexit(void*) { RECSCR_injuryexit(); }

constexpr const char* kInjHelp =
    "~G ~I = SCROLL INJURIES.|~H ~J = CHANGE TEAM.|SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   ~13 INJURIES.|   "
    "~12|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = SCROLL INJURIES.|~H ~J = CHANGE TEAM.|START, BUT2, BUT3 = ~9.| "
    "|~1 OR ~2.";

}  // namespace

ScreenDesc INJURYreport{injenter, injprocess, injexit, kInjHelp, "INJURYreport", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};

EventCode RECSCR_injuryreport(int from) {
  // Must be set before the push, as the enter routine reads it.
  injfrom = from == RECSCR_FROMMATCH ? RECSCR_FROMMATCH : RECSCR_FROMFRONTEND;
  SCR_push(&INJURYreport);
  return EV_NONE;
}

InjuryScreen& RECSCR_injuryscreen() { return inj; }

int RECSCR_injuryteam(InjuryScreen* w) {
  if (!w) return 1;
  if (w->from != RECSCR_FROMMATCH) {
    const int count = std::max<int>(leagueteams.count, 1);
    // Direction 0 only brings the remembered slot into range, in case the league now has fewer
    // teams than at the last visit.
    w->slot = INJREP_stepslot(w->slot, 0, count);
    w->team = leagueteams.count ? leagueteams.teams[static_cast<std::size_t>(w->slot)] : 0;
    // Outside a match this overwrites matchteams[0], which injblock then names as the team to
    // read.
    MatchTeam& m = matchteams[0];
    ROSTER_getteaminfo(w->team, &m.info);
    ROSTER_getteamplayers(w->team, m.ids.data());
    ROSTER_loadteamplayers(w->team, m.ids.data(), m.records.data());
  }
  w->injured = INJREP_injuredcount(injblock(*w), INJ_collect);
  const auto& name = matchteams[injblock(*w)].info.shortname;
  w->panel[2] = std::string(name.data(), std::find(name.begin(), name.end(), '\0'));
  return INJREP_rowcount(w->injured);
}

std::string RECSCR_injurycell(const InjuryScreen& w, int row, int column) {
  // With no injuries the grid still has one row, and its first cell carries the message.
  if (w.injured == 0) return row == 0 && column == 0 ? "NO INJURIES." : "";
  if (row < 0 || row >= w.injured) return {};
  const int t = injblock(w);
  switch (column) {
    case 0: {
      const PlayerRecord* p = injplayer(w, row);
      return p ? injtext(p->name) : "";
    }
    case 1: {
      const int kind = INJ_collect(t, row, 2);
      return INJREP_injurytext(static_cast<std::uint8_t>(INJ_collect(t, row, 4)), INJ_collect(t, row, 5),
                               INJ_collect(t, row, 0), INJ_kindname(kind));
    }
    case 2: {
      const PlayerRecord* p = injplayer(w, row);
      return p ? INJREP_positiontext(p->position) : "";
    }
    case 3: return INJREP_durationtext(static_cast<std::uint8_t>(INJ_collect(t, row, 4)));
    default: return {};
  }
}

void RECSCR_injurypanel(InjuryScreen* w, int row) {
  if (!w) return;
  w->row = row;
  // Cleared before the range check, so a row without a player shows no leftovers from the previous
  // one.
  w->panel[0].clear();
  w->panel[1].clear();
  w->portrait = 0;
  if (row < 0 || row >= w->injured) return;
  if (const PlayerRecord* p = injplayer(*w, row)) {
    w->panel[0] = "#" + std::to_string(p->jersey);
    w->panel[1] = injtext(p->name);
    w->portrait = p->portrait;
  }
}

void RECSCR_injuryenter() {
  // The reset wipes the origin and the slot too, so both are restored from the variables that
  // outlive a visit.
  inj = InjuryScreen{};
  inj.from = injfrom;
  inj.slot = injremembered;
  PORT_open(1);
  const int rows = RECSCR_injuryteam(&inj);
  // Texts 1 to 16 are the grid's cells and 17 to 19 the panel, so 19 is the last one in use.
  inj.texts[0] = 19;
  const RecscrGridLayout g{inj.texts.data(), kInjList, RECSCR_CURSORBAR, INJREP_ROWS, rows, 4, kInjWidths,
                         kInjFirstCells, kInjCells, injrow, GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, &inj.grid, true);
  RECSCR_injurypanel(&inj, 0);
  injshowpanel();
}

EventCode RECSCR_injuryprocess(EventCode code) {
  switch (code) {
    case EV_LEFT:
    case EV_RIGHT:
      GFX_movesound();
      // In a match there are two teams, so LEFT and RIGHT both flip between 0 and 1; the league
      // path steps through the slots and wraps.
      if (inj.from == RECSCR_FROMMATCH)
        inj.team ^= 1;
      else
        inj.slot = INJREP_stepslot(inj.slot, code == EV_LEFT ? -1 : 1, std::max<int>(leagueteams.count, 1));
      injrefresh();
      break;
    case EV_GRIDUP:
    case EV_GRIDDOWN:
      // The panel follows the grid's own cursor, which is read back here instead of being counted
      // separately.
      RECSCR_injurypanel(&inj, RECSCR_gridrow(&inj.grid));
      injshowpanel();
      break;
    case EV_SELECT:
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN: WID_gridevent(&inj.grid, code); break;
    default: break;
  }
  return EV_NONE;
}

void RECSCR_injuryexit() {
  // The slot has no meaning in a match, so a visit from there leaves the remembered team alone.
  if (inj.from != RECSCR_FROMMATCH) injremembered = inj.slot;
  WID_freegrid(&inj.grid);
  // Pairs with the PORT_open made on entry.
  PORT_close();
}
