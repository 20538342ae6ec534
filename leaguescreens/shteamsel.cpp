// TEAMselect over the league order and the season's user-team flags.
#include "leaguescreens/shteamsel.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/gamemode.h"
#include "league/franchise.h"
#include "league/season.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/fruiscreens.h"
#include "leaguescreens/recscrgrid.h"
#include "leaguescreens/seasonui.h"
#include "render/2d/presenthelp.h"
#include "render/2d/prm.h"
#include "ui/grid.h"
#include "ui/widget.h"

namespace {

// The cells are numbered down each column, not across: names take 1 to 10 and marks 11 to 20, so
// the cursor team's name follows as text 21.
constexpr int kTeamSelColumns = 2;
constexpr int kTeamSelCells = SHUI_TEAMSELROWS * kTeamSelColumns;
constexpr int kTeamSelNameText = kTeamSelCells + 1;
constexpr std::uint8_t kTeamSelWidths[kTeamSelColumns] = {24, 12};
constexpr std::uint8_t kTeamSelFirstCells[kTeamSelColumns] = {1, 1 + SHUI_TEAMSELROWS};

struct TeamSelScreen {
  int count = 0;
  int limit = SEAS_TEAMS;
  bool franchise = false;
  bool abandoned = false;
  std::array<PrmText, kTeamSelNameText + 1> texts{};
  GridWidget grid{};
};

// The grid built on entry is handed pointers into this object, so it has to be static and outlive
// the enter call.
TeamSelScreen teamsel{};

std::span<std::uint8_t, SEAS_TEAMS> teamselflags() { return std::span<std::uint8_t, SEAS_TEAMS>(seasonrec.userteam); }

// Counts bytes equal to exactly 1, the same test SHUI_teamselcell uses for its mark, so the count
// and the marked rows agree.
int teamselcounted() {
  return static_cast<int>(std::count(seasonrec.userteam.begin(), seasonrec.userteam.end(), std::uint8_t{1}));
}

void teamselcell(int row, void* cell, std::uintptr_t, int column) {
  RECSCR_putcell(cell, SHUI_teamselcell(row, column));
}
// The column is fixed at compile time and the routine's own last argument is ignored, which gives
// the grid a separate routine for each column.
template <int Column>
void teamselcellat(int row, void* cell, std::uintptr_t link, int) {
  teamselcell(row, cell, link, Column);
}
constexpr GridCellRoutine kTeamSelCellRoutines[kTeamSelColumns] = {teamselcellat<0>, teamselcellat<1>};

// The name of the team under the cursor stands where its logo and team
// picture would be.
void teamselshowname(int row, bool redraw) {
  const char* name = SEAS_orderteamname(std::clamp(row, 0, SEAS_TEAMS - 1));
  teamsel.texts[kTeamSelNameText] = reinterpret_cast<PrmText>(name ? name : "");
  if (redraw && teamsel.grid.frame) prmItemRelease(teamsel.grid.frame, kTeamSelNameText);
}

// The cursor row counts from the top of the visible window, while names go by league position: row
// 3 with toprow 5 is position 8.
void teamselrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(teamsel.grid.frame, cursor, RECSCR_ROWMARK + row);
  if (GridState* g = WID_gridstate(&teamsel.grid)) teamselshowname(row + g->toprow, true);
}

constexpr const char* kTeamSelSeasonHelp =
    "~G ~I = SCROLL TEAMS.|ENTER = SELECT TEAM(S).|WHEN TEAM(S) NOT SELECTED:|   SPACEBAR, ESC = ~9.|WHEN TEAM(S) "
    "SELECTED:|   SPACEBAR, ESC = ACCEPT SELECTION(S) AND GO TO ~9.| |~2 OR ~3.@~11|   TEAM = SELECT TEAM.|WHEN "
    "TEAM(S) NOT SELECTED:|   LEFT/~8 ~9.|WHEN TEAM(S) SELECTED:|   LEFT/~8 ACCEPT SELECTION(S), GO TO ~9.|~6| |~1 OR "
    "~3.@~G ~I = SCROLL TEAMS.|BUT2 = SELECT TEAM(S).|WHEN TEAM(S) NOT SELECTED:|   START, BUT3 = ~9.|WHEN TEAM(S) "
    "SELECTED:|   START, BUT3 = ACCEPT SELECTION(S) AND GO TO ~9.| |~1 OR ~2.";
constexpr const char* kTeamSelFranchiseHelp =
    "~G ~I = SCROLL TEAMS.|ENTER = SELECT TEAM.|AFTER TEAM SELECTED:|   SPACEBAR = ACCEPT SELECTION AND GO TO COACH "
    "NAME.|ESC = ~9.| |~2 OR ~3.@~11|   TEAM = SELECT TEAM.|AFTER TEAM SELECTED:|   ~8 ACCEPT SELECTION AND GO TO "
    "COACH NAME.|~7 ~9.|~6| |~1 OR ~3.@~G ~I = SCROLL TEAMS.|BUT2 = SELECT TEAM.|AFTER TEAM SELECTED:|   START = "
    "ACCEPT SELECTION AND GO TO COACH NAME.|BUT3 = ~9.| |~1 OR ~2.";

// The state is reset first, because the limit, count and texts of an earlier run would otherwise
// carry over. The texts must be filled before the grid is built on them, and the name is set
// without a redraw because the fresh grid has no frame yet.
void teamselenter(void*) {
  teamsel = TeamSelScreen{};
  teamsel.franchise = FOFF_franchise();
  teamsel.limit = SEASUI_selectlimit(teamsel.franchise, FE_inpractice());
  teamsel.count = teamselcounted();
  TEAMselect.help = teamsel.franchise ? kTeamSelFranchiseHelp : kTeamSelSeasonHelp;
  teamsel.texts[0] = kTeamSelNameText;
  teamselshowname(0, false);
  const RecscrGridLayout g{teamsel.texts.data(), SHUI_TEAMSELITEM, RECSCR_CURSORBAR, SHUI_TEAMSELROWS, SEAS_TEAMS,
                           kTeamSelColumns, kTeamSelWidths, kTeamSelFirstCells, kTeamSelCellRoutines, teamselrow,
                           GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, &teamsel.grid, true);
}

EventCode teamselprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_SELECT:
      // Sound and refresh follow just a real change of the flags, so a refused selection is
      // silent.
      if (SHUI_teamseltoggle(RECSCR_gridrow(&teamsel.grid))) {
        GFX_selectsound();
        if (GridState* g = WID_gridstate(&teamsel.grid)) GRID_refresh(g);
      }
      break;
    case EV_START:
      // A franchise goes on to the coach name with the first flagged team and pushes that screen
      // on top of this one. A season or practice run pops instead, whether or not a team is
      // flagged.
      if (teamsel.franchise) {
        const int first = SEASUI_firstflagged(teamselflags());
        if (first < 0) break;
        FRAN_setuserteam(first);
        GFX_selectsound();
        SCR_push(FRUI_coachnamescreen());
      } else {
        GFX_selectsound();
        SCR_pop();
      }
      break;
    case EV_BACK:
      GFX_selectsound();
      // Closing the franchise is put off to teamselexit; this flag is what tells that routine the
      // user backed out.
      if (teamsel.franchise) teamsel.abandoned = true;
      SCR_pop();
      break;
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN: WID_gridevent(&teamsel.grid, code); break;
    default: break;
  }
  return EV_NONE;
}

// The user's games are marked again on each way out, accepted or not, because the flags are
// changed directly in the season record. This comes before FRAN_close, so the marking runs while
// the franchise is still open.
void teamselexit(void*) {
  WID_freegrid(&teamsel.grid);
  SEAS_markusergames();
  if (teamsel.abandoned) FRAN_close();
  teamsel.abandoned = false;
}

}  // namespace

ScreenDesc TEAMselect{teamselenter, teamselprocess, teamselexit, kTeamSelSeasonHelp, "TEAMselect", SCR_NOARGUMENT,
                      SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc* SHUI_teamselectscreen() { return &TEAMselect; }

int SHUI_teamselcount() { return teamsel.count; }
int SHUI_teamsellimit() { return teamsel.limit; }

// Positions outside the league give an empty text, and so does a missing name, so callers get a
// usable string in each case.
const char* SHUI_teamselcell(int row, int column) {
  if (row < 0 || row >= SEAS_TEAMS) return "";
  if (column == 0) {
    const char* name = SEAS_orderteamname(row);
    return name ? name : "";
  }
  return seasonrec.userteam[static_cast<std::size_t>(row)] == 1 ? "SELECTED" : "";
}

// The count is taken afresh from the flags instead of being stepped by one, so it stays right
// however many flags a toggle changes.
bool SHUI_teamseltoggle(int position) {
  if (!SEASUI_toggleteam(teamselflags(), position, teamsel.limit)) return false;
  teamsel.count = teamselcounted();
  return true;
}
