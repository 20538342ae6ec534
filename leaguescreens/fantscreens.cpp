/*
 * Runs the three screens that set up a fantasy league: naming the participants, choosing their
 * teams and drafting the players. FANT_startdraft resets the fantasy record and pushes the name
 * screen; START there pushes team select, which pushes the draft board once everybody has a team.
 * The screens pass their results on through fantasyrec, and the board also relies on the drafted
 * flags that team select creates just before pushing it. On the board a pick goes straight into
 * the roster table, and the flags and player lists are brought up to date with it. Leaving the
 * board either hands the drafted league over through FANT_finishdraft or puts the ordinary teams
 * back.
 */
#include "leaguescreens/fantscreens.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/gamemain.h"
#include "core/random.h"
#include "league/franchise.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/fantplay.h"
#include "leaguescreens/port.h"
#include "leaguescreens/recscrgrid.h"
#include "leaguescreens/statlist.h"
#include "leaguescreens/statscrtext.h"
#include "leaguescreens/tournentry.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "sim/injury.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/popup.h"
#include "ui/widget.h"

namespace {

// The toolkit's menu layout, as the screens name it.
using FantMenuLayout = std::remove_pointer_t<decltype(OptionPopup::menudesc)>;

// Stands in while no shell is set, so fantshell is never null. Its hooks are null, which is why
// callers test a hook before calling it.
constexpr FantShell kFantNoShell{nullptr, nullptr, nullptr, nullptr};
const FantShell* fantshell = &kFantNoShell;

constexpr int kFantRows = 8;
constexpr int kFantOptionPanel = 1200;  // the front end's option pop-up panel

// The clamp keeps loops and row checks inside the record's per-participant arrays, even if the
// stored count is out of range.
int fantparticipants() { return std::clamp<int>(fantasyrec.count, 0, FANT_MAXPARTICIPANTS); }

// A participant out of range gives an empty string. The length search stops at the array's end, so
// a name that fills it without a terminating zero is still read correctly.
std::string fantname(int p) {
  if (p < 0 || p >= FANT_MAXPARTICIPANTS) return {};
  const auto& n = fantasyrec.names[static_cast<std::size_t>(p)];
  return std::string(n.data(), strnlen(n.data(), n.size()));
}


// Lays out the text cells of a three-column table and builds its grid. The caller owns the texts
// and firstcells arrays; they must hold 1 + columns * itemrows and `columns` entries.
void fantgridbuild(GridWidget* grid, PrmText* texts, std::uint8_t* firstcells, std::uint16_t item, int visible,
                   int total, int columns, const std::uint8_t* widths, const GridCellRoutine* cells,
                   GridRowRoutine row, bool focus) {
  // The item's cells run down its columns of `itemrows` rows, however
  // many of them the grid shows.
  const int itemrows = std::max(visible, item == FANTUI_LISTITEM ? 10 : kFantRows);
  // Entry 0 holds the number of cells, and the cells follow from entry 1. Three columns of 8 rows
  // give 24, with the columns starting at cells 1, 9 and 17; the draft list's 10 rows give 30,
  // with starts at 1, 11 and 21. A grid showing 4 rows still steps by 8.
  texts[0] = static_cast<PrmText>(columns * itemrows);
  for (int c = 0; c < columns; c++) firstcells[c] = static_cast<std::uint8_t>(1 + c * itemrows);
  const RecscrGridLayout g{texts, item, RECSCR_CURSORBAR, visible, total, columns, widths, firstcells, cells, row,
                           GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, grid, focus);
}

// ---- FANTASYname entry ---------------------------------------------------------------

struct FantNames {
  GridWidget grid{};
  // One count entry, then three columns of eight cells, as fantgridbuild numbers them.
  std::array<PrmText, 1 + 3 * kFantRows> texts{};
  std::array<std::uint8_t, 3> firstcells{};
  // Set once START has opened team select. BACK is ignored from then on, until fantnamesenter
  // resets the state.
  bool teamspushed = false;
  // The row whose name is being edited. Accept and cancel write to this row, not to wherever the
  // grid cursor is by then.
  int row = 0;
  // The name as it was before the edit opened, for cancel to put back.
  FantName saved{};
  LeagueNameEntry entry{};
};
FantNames fnames;
constexpr std::uint8_t kFantNameWidths[3] = {14, 14, 14};

// The column is a template argument so that each column has its own plain function for the grid's
// routine table. Rows past the last participant are drawn blank.
template <int Column>
void fantnamecell(int row, void* cell, std::uintptr_t, int) {
  if (row < 0 || row >= fantparticipants()) return RECSCR_putcell(cell, "");
  if (Column == 0) return RECSCR_putcell(cell, std::to_string(row + 1));
  if (Column == 1) return RECSCR_putcell(cell, fantname(row));
  RECSCR_putcell(cell, fantasyrec.human[static_cast<std::size_t>(row)] ? "HUMAN" : "CPU");
}
constexpr GridCellRoutine kFantNameCells[3] = {fantnamecell<0>, fantnamecell<1>, fantnamecell<2>};
void fantnamesrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(fnames.grid.frame, cursor, RECSCR_ROWMARK + row);
}

// The common end of accept and cancel: the redraw shows the name now in the record, and the focus
// goes back to the grid so that its keys work again.
void fantnamesdone() {
  fnames.entry.open = false;
  if (GridState* g = WID_gridstate(&fnames.grid)) GRID_refresh(g);
  if (fnames.grid.grid) CTL_setfocus(fnames.grid.grid);
}

// Accepts the edit by copying at most FANTUI_NAMELENGTH characters from the entry's buffer into
// the record.
EventCode fantnameok(Control*, int) {
  if (fnames.row >= 0 && fnames.row < fantparticipants()) {
    FantName& name = fantasyrec.names[static_cast<std::size_t>(fnames.row)];
    // Clearing first keeps the tail of a longer old name from showing: "BOB" over "PLAYER 1" would
    // otherwise read "BOBYER 1".
    name.fill(0);
    std::memcpy(name.data(), fnames.entry.buffer.data(), strnlen(fnames.entry.buffer.data(), FANTUI_NAMELENGTH));
  }
  fantnamesdone();
  return EV_NONE;
}
// The record itself was changed when the edit opened (a default name became a blank), so
// cancelling has to write the saved name back.
EventCode fantnamecancel(Control*, int) {
  if (fnames.row >= 0 && fnames.row < fantparticipants())
    fantasyrec.names[static_cast<std::size_t>(fnames.row)] = fnames.saved;
  fantnamesdone();
  return EV_NONE;
}
// Two of the entries lead to cancel, so both of those ways out restore the saved name.
PopupRoutine fantnameroutines[4] = {fantnameok, fantnamecancel, nullptr, fantnamecancel};

void fantnameopen() {
  fnames.row = RECSCR_gridrow(&fnames.grid);
  if (fnames.row < 0 || fnames.row >= fantparticipants()) return;
  FantName& name = fantasyrec.names[static_cast<std::size_t>(fnames.row)];
  // The copy must be taken before FANTUI_openname, which may replace the name in place.
  fnames.saved = name;
  const int cursor = FANTUI_openname(name, fnames.row);
  LEAGUEUI_openentry(fnames.entry, name.data(), FANTUI_NAMELENGTH, cursor, fantnameroutines);
}

// Resets the screen's whole state, including teamspushed, so BACK works again on a new visit.
void fantnamesenter(void*) {
  fnames = FantNames{};
  // Four participants get a four-row grid. Eight fill the eight rows, and sixteen have to scroll
  // through them.
  const int visible = fantparticipants() <= 4 ? 4 : kFantRows;
  fantgridbuild(&fnames.grid, fnames.texts.data(), fnames.firstcells.data(), FANTUI_NAMESITEM, visible,
                fantparticipants(), 3, kFantNameWidths, kFantNameCells, fantnamesrow, true);
}

// While the name entry is open, the toggles, SELECT, BACK and START are ignored here, so neither
// the record nor the screen changes under the editor.
EventCode fantnamesprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN: WID_gridevent(&fnames.grid, code); break;
    case EV_LEFT:
    case EV_RIGHT:
    case EV_GRIDLEFT:
    case EV_GRIDRIGHT: {
      if (fnames.entry.open) break;
      const int row = RECSCR_gridrow(&fnames.grid);
      if (row < 0 || row >= fantparticipants()) break;
      GFX_movesound();
      auto& human = fantasyrec.human[static_cast<std::size_t>(row)];
      // LEFT and RIGHT both flip the flag, as there are just two states. Any nonzero value counts
      // as human and becomes 0.
      human = human ? 0 : 1;
      if (GridState* g = WID_gridstate(&fnames.grid)) GRID_refresh(g);
      break;
    }
    case EV_SELECT:
      if (fnames.entry.open) break;
      GFX_selectsound();
      fantnameopen();
      break;
    case EV_BACK:
      if (fnames.entry.open || fnames.teamspushed) break;
      GFX_selectsound();
      SCR_pop();
      break;
    case EV_START:
      if (fnames.entry.open) break;
      GFX_selectsound();
      // Set before the push, so that a later BACK cannot pop a screen while team select is being
      // opened.
      fnames.teamspushed = true;
      SCR_push(&FANTASYteamselect);
      break;
    default: break;
  }
  return EV_NONE;
}

// Runs on leaving by BACK as well as by START. The shuffle rewrites fantasyrec itself, so a row
// number taken on this screen may name another participant afterwards.
void fantnamesexit(void*) {
  WID_freegrid(&fnames.grid);
  fnames.entry.open = false;
  FANTUI_shuffle(fantasyrec);
}

// ---- FANTASYteam select -----------------------------------------------------------------

struct FantTeams {
  GridWidget grid{};
  std::array<PrmText, 1 + 3 * kFantRows> texts{};
  std::array<std::uint8_t, 3> firstcells{};
  FantTeamSelect sel{};
  // The team ids behind the pop-up's lines, in the same order as `entries`; the pop-up's current
  // line is an index into this.
  std::vector<int> choices;
  // The storage that `list` points into, so it must not be changed while the pop-up is open.
  std::vector<OptionEntry> entries;
  OptionList list{};
  // True from opening the pop-up until its answer arrives. An EV_OPTION at another time is
  // ignored.
  bool picking = false;
};
FantTeams fteams;
constexpr std::uint8_t kFantTeamWidths[3] = {14, 14, 14};

// The draft board's state that team select sets up.
bool fantnewdraft = false;
// Filters the player lists and guards against drafting a player twice. It is created when the last
// participant has chosen a team, updated by fantdraftplayer, and cleared when the draft is
// finished or abandoned.
std::vector<std::uint8_t> fantdrafted;

template <int Column>
void fantteamcell(int row, void* cell, std::uintptr_t, int) {
  if (row < 0 || row >= fantparticipants()) return RECSCR_putcell(cell, "");
  if (Column == 0) return RECSCR_putcell(cell, std::to_string(row + 1));
  if (Column == 1) return RECSCR_putcell(cell, fantname(row));
  const std::uint16_t team = fantasyrec.teams[static_cast<std::size_t>(row)];
  RECSCR_putcell(cell, team == FANT_NOTEAM ? "----" : FANT_teamname(team));
}
constexpr GridCellRoutine kFantTeamCells[3] = {fantteamcell<0>, fantteamcell<1>, fantteamcell<2>};
void fantteamsrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(fteams.grid.frame, cursor, RECSCR_ROWMARK + row);
}

// Ties the grid cursor to the participant who is choosing, wherever the user has moved it. With 4
// participants and choosing at 4 or 5, the row is clamped to 3 and the cursor is hidden, as nobody
// is choosing any more.
void fantteamsshow() {
  if (GridState* g = WID_gridstate(&fteams.grid)) {
    GRID_setcursor(g, std::clamp(fteams.sel.choosing, 0, std::max(0, fantparticipants() - 1)), 0);
    GRID_refresh(g);
    if (fteams.grid.cursor && fteams.sel.choosing >= fantparticipants()) OBJ_hide(fteams.grid.cursor);
  }
}

void fantteamsenter(void*) {
  fteams = FantTeams{};
  FANTUI_enterteamselect(fantasyrec, fteams.sel);
  const int visible = fantparticipants() <= 4 ? 4 : kFantRows;
  fantgridbuild(&fteams.grid, fteams.texts.data(), fteams.firstcells.data(), FANTUI_TEAMSITEM, visible,
                fantparticipants(), 3, kFantTeamWidths, kFantTeamCells, fantteamsrow, true);
  fantteamsshow();
}

// `posted` tells a computer manager's move from real input. FANTUI_stepteam refuses a move from
// the wrong source, and then there is neither sound nor redraw.
void fantteamsstep(int direction, bool posted) {
  if (!FANTUI_stepteam(fantasyrec, fteams.sel, direction, posted)) return;
  GFX_movesound();
  fantteamsshow();
}

void fantteamsaccept() {
  // Once everybody has chosen, `choosing` no longer names a participant, so a further START must
  // not reach FANTUI_acceptteam.
  if (fteams.sel.choosing >= fantparticipants()) return;
  GFX_selectsound();
  FANTUI_acceptteam(fantasyrec, fteams.sel);
  fantteamsshow();
}

// Opens the list of teams for a human who is choosing; on a computer manager's turn it does
// nothing.
void fantteamspopup() {
  const int p = fteams.sel.choosing;
  if (p < 0 || p >= fantparticipants() || !fantasyrec.human[static_cast<std::size_t>(p)]) return;
  fteams.choices = FANTUI_popupteams(fantasyrec, p);
  fteams.entries.clear();
  for (int t : fteams.choices) fteams.entries.push_back(OptionEntry{FANT_teamname(t), nullptr});
  // Starts the pop-up on the team the participant already holds, or on the first line if that team
  // is not listed.
  const auto at = std::find(fteams.choices.begin(), fteams.choices.end(), fantasyrec.teams[static_cast<std::size_t>(p)]);
  const int current = at == fteams.choices.end() ? 0 : static_cast<int>(at - fteams.choices.begin());
  fteams.list = OptionList{static_cast<std::uint8_t>(fteams.entries.size()), static_cast<std::uint8_t>(current),
                           fteams.entries.data()};
  // The high half follows the participant's row in steps of 30: 190 for participant 0, 400 for
  // participant 7, and 190 again for participant 8, where the eight rows start over.
  const auto position = static_cast<std::uint32_t>(((190 + 30 * (p % kFantRows)) << 16) | 340);
  // If the pop-up could not be opened, `picking` stays false and no answer is awaited.
  fteams.picking = POPUP_openoptions(kFantOptionPanel, &fteams.list, position, fteams.grid.grid, 0) != nullptr;
}

// Handles the event first, then lets a computer manager act, then checks whether everybody has
// chosen. While a pop-up is open, SELECT, START, BACK and the computer's moves are held back.
EventCode fantteamsprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN: WID_gridevent(&fteams.grid, code); break;
    // The grid moves its own cursor on these events, so it is put back on the participant who is
    // choosing.
    case EV_GRIDUP:
    case EV_GRIDDOWN: fantteamsshow(); break;
    case EV_LEFT:
    case EV_GRIDLEFT: fantteamsstep(-1, false); break;
    case EV_RIGHT:
    case EV_GRIDRIGHT: fantteamsstep(1, false); break;
    case EV_OPTION:
      if (!fteams.picking) break;
      fteams.picking = false;
      // Both indexes are checked before the write. The choice replaces the team but does not end
      // the turn; START still has to accept it.
      if (fteams.list.current < fteams.choices.size() && fteams.sel.choosing < fantparticipants())
        fantasyrec.teams[static_cast<std::size_t>(fteams.sel.choosing)] =
            static_cast<std::uint16_t>(fteams.choices[fteams.list.current]);
      fantteamsshow();
      break;
    case EV_SELECT:
      if (POPUP_active()) break;
      GFX_selectsound();
      fantteamspopup();
      break;
    case EV_START:
      if (POPUP_active()) break;
      fantteamsaccept();
      break;
    case EV_BACK:
      if (POPUP_active()) break;
      GFX_selectsound();
      SCR_pop();
      // Returns at once, so that neither a computer move nor the push of the draft board can
      // follow the pop.
      return EV_NONE;
    default: break;
  }
  // The computer manager choosing acts after the frame's event.
  if (!POPUP_active()) switch (FANTUI_computerframe(fantasyrec, fteams.sel)) {
      case FANTUI_POSTSTART: fantteamsaccept(); break;
      case FANTUI_POSTLEFT: fantteamsstep(-1, true); break;
      case FANTUI_POSTRIGHT: fantteamsstep(1, true); break;
      default: break;
    }
  // `choosing` reaches the count when the last team is accepted. Moving it on to count + 1 makes
  // the push happen once: with 8 participants it goes from 8 to 9, and later events no longer
  // match.
  if (fteams.sel.choosing == fantparticipants()) {
    fteams.sel.choosing = fantparticipants() + 1;
    // The flags must exist before the board is entered, because fantdraftenter builds its lists
    // through them.
    fantdrafted = FANTUI_draftedflags(static_cast<int>(ROSTER_recordcount()));
    SCR_push(&FANTASYdraft);
  }
  return EV_NONE;
}

void fantteamsexit(void*) {
  // The pop-up was opened on this grid's control, so it is closed before the grid is freed.
  if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
  WID_freegrid(&fteams.grid);
  fteams.picking = false;
  // Makes the next entry to the board a new draft, with emptied rosters and a new order.
  // fantdraftenter clears it again.
  fantnewdraft = true;
}

// ---- FANTASYdraft -------------------------------------------------------------------------

constexpr const char* kFantColumnNames[18] = {"OVR", "STR", "AGI", "SPD", "ACC", "AWR", "CTH", "CAR", "THP",
                                              "THA", "KPW", "KAC", "BTK", "TAK", "IMP", "PBK", "RBK", "INJ"};
constexpr int kFantListRows = 10;

struct FantDraft {
  FantDraftOrder order{};
  // One list per position group, sorted by the overall rating. The computer managers pick from the
  // heads of these.
  std::array<StatList*, FANTUI_GROUPS> lists{};
  // The list on the screen, in the group and rating column the user has set. It is separate from
  // `lists`, so the user's sorting has no effect on the computer's choices.
  StatList* shown = nullptr;
  int group = 0, column = 0;
  // screenshown holds back computer picks until the board is visible. summary makes the step wait
  // for a key, while complete and abandoned stop it altogether.
  bool screenshown = false, cpufinish = false, summary = false, complete = false, abandoned = false;
  // The last player each participant took, for the round summary; 0 where a computer manager found
  // nobody.
  std::array<PlayerId, FANT_MAXPARTICIPANTS> lastpick{};
  // What STAT_buildplayermap returned; ROSTER_endplayermap needs it on leaving.
  int maps = 0;
  // Controls and texts.
  std::array<OptionEntry, FANTUI_GROUPS> positions{};
  std::array<OptionEntry, 18> columns{};
  // These lists, `items` and `menulayout` point to other fields of fdraft, so fdraft must not be
  // reset while the menu is in use.
  OptionList positionlist{}, columnlist{};
  std::array<ScreenItem, 2> items{};
  FantMenuLayout menulayout{};
  std::array<PrmText, 5> menutexts{};
  // The card of the player under the list cursor.
  PlayerId cardplayer = PID_EMPTY;
  bool portraits = false;
  ScrTextPage cardlines;
  FoffMenu menu{};
  GridWidget grid{};
  std::array<PrmText, 1 + 3 * kFantListRows> texts{};
  std::array<std::uint8_t, 3> firstcells{};
  ScrTextPage lines, summarylines;
};
FantDraft fdraft;
constexpr std::uint8_t kFantListWidths[3] = {22, 22, 22};

StatList* fantbuildlist(int group, int column) { return FANTUI_grouplist(group, column, fantdrafted); }

void fantfreelists() {
  for (StatList*& l : fdraft.lists) {
    STLIST_free(l);
    // Cleared so that a freed list is neither drawn nor freed a second time.
    l = nullptr;
  }
  STLIST_free(fdraft.shown);
  fdraft.shown = nullptr;
}

int fantshowncount() { return fdraft.shown ? fdraft.shown->count : 0; }

// Gives PID_EMPTY for any row without a player, so callers have one value to test. An empty list
// still has one grid row, and that row ends here.
PlayerId fantshownplayer(int row) {
  if (!fdraft.shown || row < 0 || row >= fdraft.shown->count) return PID_EMPTY;
  return static_cast<PlayerId>(fdraft.shown->items[static_cast<std::size_t>(row)]);
}

template <int Column>
void fantlistcell(int row, void* cell, std::uintptr_t, int) {
  const PlayerId id = fantshownplayer(row);
  const PlayerRecord* r = id == PID_EMPTY ? nullptr : ROSTER_getplayer(id);
  if (!r) return RECSCR_putcell(cell, "");
  if (Column == 0) return RECSCR_putcell(cell, std::string(REC_text(r->name)));
  if (Column == 1) return RECSCR_putcell(cell, REC_positionname(r->position & POS_CODEMASK));
  // Scales the rating so that 253 reads 100, rounding down: 200 gives 20000 / 253 = 79.
  const int value = fdraft.shown->values[static_cast<std::size_t>(row)];
  RECSCR_putcell(cell, std::to_string(value * 100 / 253));
}
constexpr GridCellRoutine kFantListCells[3] = {fantlistcell<0>, fantlistcell<1>, fantlistcell<2>};
void fantlistrow(DisplayObject* cursor, int row, std::uintptr_t) {
  RECSCR_ontomarker(fdraft.grid.frame, cursor, RECSCR_ROWMARK + row);
}

// The roster table row of a participant's fantasy team, -1 without one.
int fantrow(int participant) {
  // The result is an index into the roster table, not a team id; callers must check for -1 before
  // indexing with it.
  if (participant < 0 || participant >= fantparticipants()) return -1;
  return ROSTER_tablerow(fantasyrec.teams[static_cast<std::size_t>(participant)]);
}

// Returns a view of the live table, so later picks show through it. Without a table or a valid row
// it gives a fixed roster of free slots, which spares callers a null test.
std::span<const PlayerId, ROSTER_SLOTS> fantroster(int row) {
  static const std::array<PlayerId, ROSTER_SLOTS> none = [] {
    std::array<PlayerId, ROSTER_SLOTS> a{};
    a.fill(FANTUI_FREESLOT);
    return a;
  }();
  RosterTable* t = ROSTER_rosttable();
  if (!t || row < 0 || row >= LEAGUE_TEAMS) return none;
  return t->ids[static_cast<std::size_t>(row)];
}

// A list is built before the old one goes: building runs front-end frames,
// which may draw the old one meanwhile.
void fantreplacelist(StatList*& list, int group, int column) {
  StatList* built = fantbuildlist(group, column);
  STLIST_free(list);
  list = built;
}

// Rebuilds the shown list after a pick or a change of option. The cursor goes to the top because
// the old row may now be another player or past the end.
void fantrefreshlist() {
  fantreplacelist(fdraft.shown, fdraft.group, fdraft.column);
  if (GridState* g = WID_gridstate(&fdraft.grid)) {
    // The grid keeps at least one row; with an empty list that row is drawn blank.
    GRID_setsize(g, std::max(1, fantshowncount()), -1);
    GRID_setcursor(g, 0, 0);
    GRID_refresh(g);
  }
}

void fanttexts() {
  SCRTEXT_clear(fdraft.lines);
  const int p = FANTUI_onclock(fdraft.order);
  const bool human = !fdraft.cpufinish && fantasyrec.human[static_cast<std::size_t>(p)];
  SCRTEXT_add(fdraft.lines, "ROUND " + std::to_string(FANTUI_roundshown(fdraft.order.round)) + "/48", 440, 60);
  const int row = fantrow(p);
  // The free slots left in the shown group: 3 slots with 1 filled give 2. The number appears for a
  // human's turn, and "--" stands there otherwise.
  const int left = FANTUI_groupslots[static_cast<std::size_t>(fdraft.group)] - FANTUI_filled(fantroster(row), fdraft.group);
  SCRTEXT_add(fdraft.lines, (human ? std::to_string(left) : std::string("--")) + " LEFT TO DRAFT", 440, 84);
  if (human) SCRTEXT_add(fdraft.lines, fantname(p), 440, 108);
  SCRTEXT_show(fdraft.lines);
}

bool fantallfull() {
  for (int p = 0; p < fantparticipants(); p++)
    if (!FANTUI_rosterfull(fantroster(fantrow(p)))) return false;
  return true;
}

// Puts p into the first free slot of his group on the participant's roster.
bool fantdraftplayer(int participant, PlayerId p) {
  const PlayerRecord* r = ROSTER_getplayer(p);
  const int row = fantrow(participant);
  RosterTable* t = ROSTER_rosttable();
  // The checks come before any change, so a refused pick leaves the roster, the flags and the
  // lists as they were.
  if (!r || row < 0 || !t || FANTUI_drafted(fantdrafted, p)) return false;
  const int g = FANTUI_groupof(r->position);
  const int slot = g < 0 ? -1 : FANTUI_freeslot(fantroster(row), g);
  // Covers a position without a group as well as a full run of slots. The participant stays on the
  // clock and may choose again.
  if (slot < 0) {
    FOFF_message("CAN'T DRAFT ANY MORE", "PLAYERS FROM THIS", "POSITION.", "CANCEL");
    return false;
  }
  // The ids and positions arrays run in parallel, so a player's entry must go to the same row and
  // slot in both.
  t->ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(slot)] = p;
  t->positions[static_cast<std::size_t>(row)][static_cast<std::size_t>(slot)] = r->position;
  // Must come before the rebuilds: the lists leave out flagged players, so he would otherwise
  // still be listed and could be picked again.
  FANTUI_markdrafted(fantdrafted, p);
  // The other groups' lists do not contain him, so rebuilding this one is enough. The shown list
  // is a separate copy and needs its own refresh when it shows the same group.
  fantreplacelist(fdraft.lists[static_cast<std::size_t>(g)], g, 0);
  if (g == fdraft.group) fantrefreshlist();
  return true;
}

// Lists the round's picks in the order they were made. It relies on the order and round counter
// still being those of the finished round; FANTUI_endsummary moves them on later.
void fantshowsummary() {
  fdraft.summary = true;
  SCRTEXT_clear(fdraft.summarylines);
  // The counter starts at 0, so the first round reads "ROUND 1 SUMMARY".
  SCRTEXT_add(fdraft.summarylines, "ROUND " + std::to_string(fdraft.order.round + 1) + " SUMMARY", 60, 300);
  // Shows at most eight lines, 20 apart, from 324 down to 464.
  for (int i = 0; i < fdraft.order.count && i < 8; i++) {
    const int p = fdraft.order.order[static_cast<std::size_t>(i)];
    const PlayerId id = fdraft.lastpick[static_cast<std::size_t>(p)];
    // An id of 0 marks a turn on which nobody was taken; the line then shows the participant's
    // name alone.
    const PlayerRecord* r = id == PID_EMPTY || id == 0 ? nullptr : ROSTER_getplayer(id);
    std::string line = fantname(p) + "  ";
    if (r)
      line += std::string(REC_text(r->name)) + "  " + REC_positionname(r->position & POS_CODEMASK) + "  #" +
              std::to_string(r->jersey);
    SCRTEXT_add(fdraft.summarylines, line, 60, 324 + 20 * i);
  }
  SCRTEXT_show(fdraft.summarylines);
}

// Moves the clock on after a pick. Result 1 means a round has ended and its summary is due; the
// other results need nothing more here.
void fantnextpick() {
  const int r = FANTUI_nextpick(fdraft.order, fdraft.cpufinish);
  if (r == 1) fantshowsummary();
  // The record keeps the round in one byte, so the value is capped instead of wrapping round.
  fantasyrec.draftround = static_cast<std::uint8_t>(std::min(fdraft.order.round, 255));
  fanttexts();
}

void fantcomplete() {
  // Set before the hook runs, because fantdraftexit reads it to decide between finishing the draft
  // and dropping it.
  fdraft.complete = true;
  if (FANT_shell().draftdone) FANT_shell().draftdone();
}

// One computer pick for the participant on the clock; false when nothing
// was drafted with every minimum met (the draft is then over).
bool fantcomputerpick() {
  const int p = FANTUI_onclock(fdraft.order);
  std::array<int, FANTUI_GROUPS> best{};
  for (int g = 0; g < FANTUI_GROUPS; g++) {
    const StatList* l = fdraft.lists[static_cast<std::size_t>(g)];
    // The lists are sorted best first, so the head's value is the best on offer; an empty group
    // counts as 0.
    best[static_cast<std::size_t>(g)] = l && l->count > 0 ? l->values[0] : 0;
  }
  // A reference into the record: FANTUI_computergroup can set the flag, and it then holds for this
  // participant's later turns.
  auto& minimums = fantasyrec.minimums[static_cast<std::size_t>(p)];
  const int g = FANTUI_computergroup(fantroster(fantrow(p)), best, fantasyrec.draftstyle[static_cast<std::size_t>(p)],
                                     minimums);
  PlayerId chosen = 0;
  if (g >= 0) {
    const StatList* l = fdraft.lists[static_cast<std::size_t>(g)];
    const auto id = static_cast<PlayerId>(l->items[0]);
    if (fantdraftplayer(p, id)) chosen = id;
  }
  // Stored even when nobody was taken, so the summary does not repeat the pick of an earlier
  // round. It must precede fantnextpick, which may open that summary.
  fdraft.lastpick[static_cast<std::size_t>(p)] = chosen;
  // Finding no group ends the draft only once the minimums are met. Otherwise the turn just passes
  // to the next participant.
  const bool stuck = g < 0 && minimums;
  fantnextpick();
  return !stuck;
}

// The player card beside the list, refilled when the cursor reaches
// another player.
void fantcard() {
  const PlayerId id = fantshownplayer(RECSCR_gridrow(&fdraft.grid));
  // This is called at the end of board steps, so the texts and portrait are rebuilt only when the
  // player under the cursor has changed.
  if (id == fdraft.cardplayer) return;
  fdraft.cardplayer = id;
  SCRTEXT_clear(fdraft.cardlines);
  const PlayerRecord* r = id == PID_EMPTY ? nullptr : ROSTER_getplayer(id);
  if (!r) {
    if (fdraft.portraits) PORT_setslot(0, 0);
    return;
  }
  const int years = r->ratings[COL_YRS];
  SCRTEXT_add(fdraft.cardlines, std::string(REC_text(r->name)), 440, 222);
  SCRTEXT_add(fdraft.cardlines, REC_positionname(r->position & POS_CODEMASK), 440, 246);
  SCRTEXT_add(fdraft.cardlines, "#" + std::to_string(r->jersey), 560, 246);
  // The record stores the weight as an offset from WEIGHT_BASE.
  SCRTEXT_add(fdraft.cardlines, std::to_string(r->ratings[COL_WGT] + WEIGHT_BASE) + " LBS.", 440, 270);
  SCRTEXT_add(fdraft.cardlines, GFX_heighttext(r->ratings[COL_HGT]), 560, 270);
  // Zero years are shown as "--".
  SCRTEXT_add(fdraft.cardlines, "YRS. PRO: " + (years ? std::to_string(years) : std::string("--")), 440, 294);
  SCRTEXT_show(fdraft.cardlines);
  if (fdraft.portraits) PORT_setslot(r->portrait, 0);
}

// Builds the position and rating menu and the player grid. The shown list has to exist already, as
// its length sizes the grid.
void fantbuildcontrols() {
  for (int g = 0; g < FANTUI_GROUPS; g++) fdraft.positions[static_cast<std::size_t>(g)] = OptionEntry{REC_positionname(g), nullptr};
  for (int c = 0; c < 18; c++) fdraft.columns[static_cast<std::size_t>(c)] = OptionEntry{kFantColumnNames[c], nullptr};
  fdraft.positionlist = OptionList{FANTUI_GROUPS, 0, fdraft.positions.data()};
  fdraft.columnlist = OptionList{18, 0, fdraft.columns.data()};
  fdraft.items = {ScreenItem{"POSITION", ITEMF_OPTIONS, 0, &fdraft.positionlist, nullptr},
                  ScreenItem{"RATING", ITEMF_OPTIONS, 0, &fdraft.columnlist, nullptr}};
  fdraft.menulayout = FantMenuLayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, 3, 2, 2, fdraft.items.data(), nullptr};
  fdraft.menutexts.fill(0);
  // As with the grids, entry 0 counts the entries that follow it: 4 of the array's 5.
  fdraft.menutexts[0] = 4;
  if (const FoffShell* shell = FOFF_shell(); shell && shell->buildmenu)
    shell->buildmenu(&fdraft.menu, FANTUI_MENUITEM, fdraft.menutexts.data(), &fdraft.menulayout);
  fantgridbuild(&fdraft.grid, fdraft.texts.data(), fdraft.firstcells.data(), FANTUI_LISTITEM, kFantListRows,
                std::max(1, fantshowncount()), 3, kFantListWidths, kFantListCells, fantlistrow, false);
}

// Sets up the board for a new draft or for a return to one in progress. The player map and
// statistics mode 4 must be in place before the lists are built, and the lists before the controls
// and texts.
void fantdraftenter(void*) {
  const bool fresh = fantnewdraft;
  // The pick order is saved across the reset below, so coming back to a running draft keeps the
  // same participant on the clock.
  FantDraftOrder order = fdraft.order;
  SCRTEXT_clear(fdraft.lines);
  SCRTEXT_clear(fdraft.summarylines);
  SCRTEXT_clear(fdraft.cardlines);
  fdraft = FantDraft{};
  if (!fresh) fdraft.order = order;
  const int slot = SEAS_storeslot();
  if (!fresh) ROSTER_attachchunks(0, -1);
  if (STAT_mode() != 3) STAT_detach();
  FANT_allteams();
  fdraft.maps = STAT_buildplayermap();
  FANT_setorder();
  statmode = 4;
  if (fresh) {
    ROSTER_attachchunks(1, slot);
    if (RosterTable* t = ROSTER_rosttable()) {
      // Empties the participants' own rows and leaves the other teams' rows alone. Ids and
      // positions are cleared together because they are read as pairs.
      for (int p = 0; p < fantparticipants(); p++) {
        const int row = fantrow(p);
        if (row < 0) continue;
        t->ids[static_cast<std::size_t>(row)].fill(FANTUI_FREESLOT);
        t->positions[static_cast<std::size_t>(row)].fill(0);
      }
      t->freeagents.fill(FANTUI_FREESLOT);
    }
    for (int p = 0; p < fantparticipants(); p++) {
      const auto i = static_cast<std::size_t>(p);
      fantasyrec.minimums[i] = 0;
      fantasyrec.seeding[i] = static_cast<std::uint16_t>(p);
      // Computer managers draw one of three styles, which weight their choices. Humans get style
      // 0, which counts if they later let the CPU finish for them.
      fantasyrec.draftstyle[i] = fantasyrec.human[i] ? 0 : static_cast<std::uint8_t>(SYS_randrange(3));
    }
    ROSTER_attachchunks(0, slot);
    FANTUI_startorder(fdraft.order, fantparticipants());
    fantasyrec.draftround = 0;
    // From here on, entering the board again continues this draft instead of wiping it.
    fantnewdraft = false;
  }
  ROSTER_attachchunks(1, slot);
  // Builds the 23 group lists by overall rating, then the shown list, which starts on group 0 and
  // column 0.
  for (int g = 0; g < FANTUI_GROUPS; g++) fdraft.lists[static_cast<std::size_t>(g)] = fantbuildlist(g, 0);
  fdraft.shown = fantbuildlist(0, 0);
  fantbuildcontrols();
  fanttexts();
  PORT_open(1);
  PORT_place(0, 470, 318);
  // Must be set before fantcard, which sets a portrait only when the portraits are open.
  fdraft.portraits = true;
  fantcard();
  // With no human among the participants, the board starts in CPU-finish mode and drafts without
  // waiting for input or round summaries.
  fdraft.cpufinish = std::none_of(fantasyrec.human.begin(), fantasyrec.human.begin() + fantparticipants(),
                                  [](std::uint8_t h) { return h != 0; });
}

void fantendsummary() {
  GFX_selectsound();
  fdraft.summary = false;
  SCRTEXT_clear(fdraft.summarylines);
  // Up to here the order was that of the finished round. The counter may have moved, so the record
  // and the round text are updated after this call.
  FANTUI_endsummary(fdraft.order);
  fantasyrec.draftround = static_cast<std::uint8_t>(std::min(fdraft.order.round, 255));
  fanttexts();
}

void fantoptionchanged() {
  // The step calls this after each event it handles, so an unchanged menu must return early or the
  // list would be rebuilt and its cursor reset continually.
  if (fdraft.positionlist.current == fdraft.group && fdraft.columnlist.current == fdraft.column) return;
  fdraft.group = std::min<int>(fdraft.positionlist.current, FANTUI_GROUPS - 1);
  fdraft.column = std::min<int>(fdraft.columnlist.current, 17);
  fantrefreshlist();
  fanttexts();
}

// The board's work (a pick rebuilds lists, which runs front-end frames
// while it scans) must not start again from inside those frames.
bool fantdraftbusy = false;

EventCode fantdraftstep(EventCode code);

EventCode fantdraftprocess(void*, Control*, EventCode code) {
  // Events that arrive during the work are dropped, not kept for later.
  if (fantdraftbusy) return EV_NONE;
  fantdraftbusy = true;
  const EventCode r = fantdraftstep(code);
  fantdraftbusy = false;
  return r;
}

// One step of the board: the event, then any menu change, then at most one computer pick, then the
// test for the end. One pick per step lets the screen be redrawn between picks.
EventCode fantdraftstep(EventCode code) {
  if (fdraft.abandoned || fdraft.complete) return EV_NONE;
  MenuWidget w{fdraft.menu.menu, nullptr, fdraft.menu.frame, 0, fdraft.menu.cursor, 0, 0};
  // An open summary takes over the step: nothing is picked until SELECT, BACK or START closes it.
  if (fdraft.summary) {
    if (code == EV_SELECT || code == EV_BACK || code == EV_START) fantendsummary();
    return EV_NONE;
  }
  bool picked = false, stuck = false;
  switch (code) {
    case EV_SHOWN:
      fdraft.screenshown = true;
      [[fallthrough]];
    case EV_LEAVE:
    case EV_ENTER:
    case EV_TAB: WID_menugridevent(&w, &fdraft.grid, code); break;
    case EV_SELECT:
      // SELECT drafts only while the player list has the focus, not the menu, and never after the
      // CPU has taken over.
      if (fdraft.cpufinish || !fdraft.grid.grid || CTL_focused() != fdraft.grid.grid) break;
      GFX_selectsound();
      if (const int p = FANTUI_onclock(fdraft.order), id = fantshownplayer(RECSCR_gridrow(&fdraft.grid));
          id != PID_EMPTY && fantdraftplayer(p, static_cast<PlayerId>(id))) {
        // Recorded before fantnextpick, which may open the summary that reads it.
        fdraft.lastpick[static_cast<std::size_t>(p)] = static_cast<PlayerId>(id);
        fantnextpick();
        picked = true;
      }
      break;
    case EV_START:
      if (fdraft.cpufinish) break;
      // Answer 0 is the first button, YES. There is no way back: cpufinish stays set until the
      // board is entered again.
      if (FOFF_message("DO YOU WANT TO LET", "THE CPU FINISH?", nullptr, "YES", "NO", 1) == 0) {
        fdraft.cpufinish = true;
        CTL_setfocus(nullptr);
        fanttexts();
      }
      break;
    case EV_BACK:
      if (FOFF_message("WARNING.  THIS WILL", "ERASE THE CURRENT DRAFT", "SELECTIONS.", "CONTINUE", "CANCEL", 1) == 0) {
        // Stops later steps, which would otherwise pick with the cleared flags. With `complete`
        // still false, fantdraftexit restores the ordinary teams.
        fdraft.abandoned = true;
        fantdrafted.clear();
        ROSTER_attachchunks(0, -1);
        SCR_pop();
      }
      return EV_NONE;
    default: break;
  }
  fantoptionchanged();
  // Read again because a human's pick above has moved the clock. A computer manager who is next
  // therefore picks in this same step.
  const int p = FANTUI_onclock(fdraft.order);
  if (fdraft.screenshown && !fdraft.summary && (fdraft.cpufinish || !fantasyrec.human[static_cast<std::size_t>(p)])) {
    stuck = !fantcomputerpick();
    picked = true;
  }
  // Only a pick can end the draft, so the scan of the rosters is skipped on other steps. The draft
  // is over when the rosters are full or a computer manager is stuck.
  if (picked && (stuck || fantallfull())) fantcomplete();
  if (!fdraft.complete && !fdraft.abandoned) fantcard();
  return EV_NONE;
}

// Frees what fantdraftenter set up. The lists go before the player map they were read through, and
// the statistics mode and teams are settled last.
void fantdraftexit(void*) {
  if (const FoffShell* shell = FOFF_shell(); shell && shell->freemenu) shell->freemenu(&fdraft.menu);
  fdraft.menu = FoffMenu{};
  WID_freegrid(&fdraft.grid);
  SCRTEXT_clear(fdraft.lines);
  SCRTEXT_clear(fdraft.summarylines);
  SCRTEXT_clear(fdraft.cardlines);
  if (fdraft.portraits) PORT_close();
  fdraft.portraits = false;
  fdraft.cardplayer = PID_EMPTY;
  fantfreelists();
  ROSTER_endplayermap(fdraft.maps);
  if (fdraft.complete) {
    FANT_finishdraft();
  } else {
    // The draft was not completed: the mode set for the board goes back to 3 and no season is
    // created.
    statmode = 3;
    FANT_allteams();
  }
  ROSTER_setmapflag(1);
}

// Three sections divided by '@', for the keyboard, the pointer and the joypad, with '|' ending a
// line. The two help texts below have the same form.
constexpr const char* kFantNamesHelp =
    "~G ~I = CHANGE PLAYER.|~H ~J = CHANGE HUMAN OR CPU.|ENTER = EDIT NAME.|WHILE EDITING:|   ESC = CANCEL "
    "EDITING.|   ENTER = ACCEPT CHANGES.|ESC = ~9.|SPACEBAR = PROCEED.| |~2 OR ~3.@~4|   BUTTON = CHANGE HUMAN OR "
    "CPU.|   NAME = EDIT NAME.|   WHILE EDITING:|      ~7 CANCEL EDITING.|      ~8 ACCEPT CHANGES.|   ~7 ~9.|   ~8 "
    "PROCEED.|   ~6|~1 OR ~3.@~G ~I = CHANGE PLAYER.|~H ~J = CHANGE HUMAN OR CPU.|BUT2 = EDIT NAME.|WHILE "
    "EDITING:|   BUT3 = CANCEL EDITING.|   BUT2 = ACCEPT CHANGES.|BUT3 = ~9.|START = PROCEED.| |~1 OR ~2.";
constexpr const char* kFantTeamsHelp =
    "~H ~J = CHANGE TEAM.|SPACEBAR, ENTER = ACCEPT TEAM.|ESC = ~9.| |~2 OR ~3.@~4|   TEAM = SELECT TEAM.|   ~8 ACCEPT "
    "TEAM.|   ~7 ~9.|   ~6| |~1 OR ~3.@~H ~J = CHANGE TEAM.|START, BUT2 = ACCEPT TEAM.|BUT3 = ~9.| |~1 OR ~2.";
constexpr const char* kFantDraftHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|OTHERWISE:|   ~G ~I = SCROLL "
    "PLAYERS, ~H ~J = SCROLL ATTRIBUTES.|ENTER = SELECT PLAYER.|ESC = ~9.|SPACEBAR = LET CPU FINISH DRAFT.|~2 OR "
    "~3.@~4|   BUTTON = CHANGE OPTION|   ~13 PLAYERS.|   ~14 ATTRIBUTES.|   PLAYER = SELECT PLAYER.|   ~7 ~9.|   ~8 "
    "LET CPU FINISH DRAFT.|   ~6| |~1 OR ~3.@BUT1 = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = "
    "CHANGE OPTION.|OTHERWISE:|   ~G ~I = SCROLL PLAYERS, ~H ~J = SCROLL ATTRIBUTES.|BUT2 = SELECT PLAYER.|BUT3 = "
    "~9.|START = LET CPU FINISH DRAFT.|~1 OR ~2.";

}  // namespace

// Turns the drafted rosters into a running fantasy season. The board's exit calls it when the
// draft is complete.
void FANT_finishdraft() {
  fantdrafted.clear();
  ROSTER_attachchunks(0, -1);
  // Marks the record as holding a fantasy season.
  fantasyrec.magic = SEAS_FANTASYMAGIC;
  statmode = 3;
  // The same hand-over as a season loaded from a save: the league team
  // list, the rosters, statistics and injuries, and the viewed team as the
  // first human's fantasy team id.
  FANT_useteams();
  STAT_initblock();
  INJ_clearseasonlist();
  FANT_buildbracket();
}

// The three process routines handle EV_BACK themselves, since BACK may have to be refused or
// confirmed first.
ScreenDesc FANTASYnameentry{fantnamesenter, fantnamesprocess, fantnamesexit, kFantNamesHelp, "FANTASYname entry",
                            SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc FANTASYteamselect{fantteamsenter, fantteamsprocess, fantteamsexit, kFantTeamsHelp, "FANTASYteam select",
                             SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc FANTASYdraft{fantdraftenter, fantdraftprocess, fantdraftexit, kFantDraftHelp, "FANTASYdraft",
                        SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

// Returns the previous shell so that a caller can put it back. Just the pointer is kept, so the
// shell must live as long as it is set; null selects the empty one.
const FantShell* FANT_setshell(const FantShell* shell) {
  const FantShell* old = fantshell;
  fantshell = shell ? shell : &kFantNoShell;
  return old;
}
const FantShell& FANT_shell() { return *fantshell; }

// Returns -1 when the erase was not confirmed, 0 when the size question was backed out of, and 1
// once the name screen is pushed. Without a confirmerase hook the answer counts as no.
int FANT_startdraft() {
  if (!FANT_shell().confirmerase || !FANT_shell().confirmerase()) return -1;
  // The old record is already gone before the size is asked: backing out of that question leaves a
  // cleared record for 4 participants.
  FANTUI_newrecord(fantasyrec, 4, quarterlength, static_cast<std::uint8_t>(gamestyle));
  FRAN_close();
  SEAS_clearmarkers();
  const int answer = FANT_shell().question3 ? FANT_shell().question3("HOW MANY PLAYERS ARE", "IN THIS DRAFT?", "4", "8", "16")
                                            : -1;
  const int count = FANTUI_countofanswer(answer);
  if (count == 0) return 0;
  if (STAT_mode() != 3) STAT_detach();
  // Made again, now for the chosen number of participants; the first call assumed 4.
  FANTUI_newrecord(fantasyrec, count, quarterlength, static_cast<std::uint8_t>(gamestyle));
  SCR_push(&FANTASYnameentry);
  return 1;
}

// These return live state, so the contents change as the screens run and are reset when a screen
// is entered again.
const FantTeamSelect& FANTUI_teamselection() { return fteams.sel; }
const FantDraftOrder& FANTUI_draftorder() { return fdraft.order; }
// Stays true after the board has closed, until the board is next entered.
bool FANTUI_draftcomplete() { return fdraft.complete; }
