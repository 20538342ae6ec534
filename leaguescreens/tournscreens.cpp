/*
 * Takes a tournament from its creation to its bracket. TOURN_start and TOURN_continue prepare the
 * record, the statistics and the team lists, then push a screen; the names screen replaces itself
 * with the team choice and that one with the menu, once the user has confirmed, and the menu opens
 * a tree chosen by the participant count. The handlers and grid callbacks reach their screen's
 * state through file-level objects (tnames, tteams, tournmenu, ttree), which the enter handlers
 * reset, so those objects must be filled before a grid or sprite is built from them. Names, teams
 * and games come from the shared tourneyrec, and TOURN_resumeflags keeps how far the set-up has
 * got.
 */
#include "leaguescreens/tournscreens.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/gameclock.h"
#include "core/gamemain.h"
#include "league/franchise.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"
#include "league/tournrecord.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/recscrgrid.h"
#include "leaguescreens/tournentry.h"
#include "leaguescreens/tournplay.h"
#include "leaguescreens/weekmenu.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/popup.h"
#include "ui/widget.h"

namespace {

// The toolkit's menu layout, as the screens name it.
using TournMenuLayout = std::remove_pointer_t<decltype(OptionPopup::menudesc)>;

// Stands in while no table has been handed in, so tournshell can be dereferenced untested. Its
// routines are null, which is why a caller may still have to test the one it wants.
constexpr TournShell kTournNoShell{nullptr, nullptr, nullptr, nullptr};
const TournShell* tournshell = &kTournNoShell;

// Rows on the screen, not participants: with 16 participants a grid gets 8 rows and a total of 16.
// The text arrays and the first cell of each column are worked out from it.
constexpr int kTournRows = 8;
constexpr int kTournOptionPanel = 1200;  // the front end's option pop-up panel

// A participant count other than 16 reads as 8, so the row checks below have a sensible bound
// whatever the record holds.
int tourncount() { return tourneyrec.clubs == 16 ? 16 : 8; }

// The length is bounded by the field, so a name without a terminator is still read inside its
// array. An entry out of range gives an empty string.
std::string tournname(int entry) {
  if (entry < 0 || entry >= TOURN_MAXENTRIES) return {};
  const auto& n = tourneyrec.entries[static_cast<std::size_t>(entry)].name;
  return std::string(n.data(), strnlen(n.data(), n.size()));
}

// The BACK of the set-up screens and the menu: the statistics left alone
// in a franchise's mode, the rosters written back and released.
void tournrelease() {
  if (STAT_mode() != 3) STAT_detach();
  ROSTER_attachchunks(0, -1);
}

// The rosters of the tournament's teams into the save store's table.
void tournattachrosters() {
  const int slot = SEAS_storeslot();
  if (slot < 0) return;
  // The player map is built before the attach and freed after it, and freed here only when the
  // build returned nonzero.
  const int built = STAT_buildplayermap();
  ROSTER_attachrost(slot, 2);
  if (built) STAT_freeplayermap();
}

// "ARE ALL XXXXS" with the kind written over the XXXX.
int tournconfirm(const char* kind) {
  // Only the four X are replaced and the S stays: "NAME" gives "ARE ALL NAMES", "TEAM" gives "ARE
  // ALL TEAMS". YES is the first button and answers 0, the value both callers test for; every
  // other answer counts as a no.
  std::string line = "ARE ALL XXXXS";
  line.replace(line.find("XXXX"), 4, kind);
  return FOFF_message(line.c_str(), "ENTERED CORRECTLY?", nullptr, "YES", "NO", 1);
}

void tournputrowcursor(GridWidget& grid, DisplayObject* cursor, int row) {
  RECSCR_ontomarker(grid.frame, cursor, RECSCR_ROWMARK + row);
}

// ---- TOURNEYnames -------------------------------------------------------------------

struct TournNames {
  GridWidget grid{};
  // Element 0 holds the number of texts that follow, here 16; the cells come after it column by
  // column, not row by row.
  std::array<PrmText, 1 + 2 * kTournRows> texts{};
  std::array<std::uint8_t, 2> firstcells{};
  // The row under edit, fixed when the entry panel opens. OK and CANCEL write to this row and do
  // not ask the grid again.
  int row = 0;
  // The name as it stood before the edit, for CANCEL to put back.
  TournName saved{};
  LeagueNameEntry entry{};
};
TournNames tnames;
constexpr std::uint8_t kTournNameWidths[2] = {4, 12};

// The column is a template argument so that each column has a plain function to put in the grid's
// table. Rows past the participant count are written as blanks, not left with old text.
template <int Column>
void tournnamecell(int row, void* cell, std::uintptr_t, int) {
  if (row < 0 || row >= tourncount()) return RECSCR_putcell(cell, "");
  RECSCR_putcell(cell, Column == 0 ? std::to_string(row + 1) : tournname(row));
}
constexpr GridCellRoutine kTournNameCells[2] = {tournnamecell<0>, tournnamecell<1>};
void tournnamesrow(DisplayObject* cursor, int row, std::uintptr_t) { tournputrowcursor(tnames.grid, cursor, row); }

// Both ways out of the entry panel end here. The open mark is dropped so that the screen takes
// events again, the grid is redrawn because the record's name may have changed, and the focus
// returns to the grid.
void tournnamesdone() {
  tnames.entry.open = false;
  if (GridState* g = WID_gridstate(&tnames.grid)) GRID_refresh(g);
  if (tnames.grid.grid) CTL_setfocus(tnames.grid.grid);
}

EventCode tournnameok(Control*, int) {
  if (tnames.row >= 0 && tnames.row < tourncount()) {
    TournName& name = tourneyrec.entries[static_cast<std::size_t>(tnames.row)].name;
    // Clearing the whole field first keeps the tail of a longer old name out: "TOM" typed over
    // "ROBERT" would otherwise read "TOMERT". The zeros left behind the copy also end the name, so
    // the field has to be longer than TOURNUI_NAMELENGTH.
    name.fill(0);
    const std::size_t n = strnlen(tnames.entry.buffer.data(), TOURNUI_NAMELENGTH);
    std::memcpy(name.data(), tnames.entry.buffer.data(), n);
  }
  tournnamesdone();
  return EV_NONE;
}
EventCode tournnamecancel(Control*, int) {
  if (tnames.row >= 0 && tnames.row < tourncount())
    tourneyrec.entries[static_cast<std::size_t>(tnames.row)].name = tnames.saved;
  tournnamesdone();
  return EV_NONE;
}
// Slots 1 and 3 share the cancelling routine, so CANCEL and BACK both restore the saved name.
PopupRoutine tournnameroutines[4] = {tournnameok, tournnamecancel, nullptr, tournnamecancel};

void tournnameopen() {
  tnames.row = RECSCR_gridrow(&tnames.grid);
  if (tnames.row < 0 || tnames.row >= tourncount()) return;
  TournName& name = tourneyrec.entries[static_cast<std::size_t>(tnames.row)].name;
  // The copy has to come before TOURNUI_openname, which edits the record's name in place: a
  // default "A" is a single blank afterwards, and CANCEL would put that blank back.
  tnames.saved = name;
  const int cursor = TOURNUI_openname(name);
  LEAGUEUI_openentry(tnames.entry, name.data(), TOURNUI_NAMELENGTH, cursor, tournnameroutines);
}

void tournnamesenter(void*) {
  tnames = TournNames{};
  tnames.texts[0] = 2 * kTournRows;
  // The first cell of each column in texts: 1 + 0 * 8 = 1 for the numbers and 1 + 1 * 8 = 9 for
  // the names. Cell 0 is the count.
  for (int c = 0; c < 2; c++) tnames.firstcells[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(1 + c * kTournRows);
  const RecscrGridLayout g{tnames.texts.data(), TOURNUI_NAMESITEM, RECSCR_CURSORBAR, kTournRows, tourncount(), 2,
                           kTournNameWidths, tnames.firstcells.data(), kTournNameCells, tournnamesrow,
                           GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, &tnames.grid, true);
}

EventCode tournnamesprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN: WID_gridevent(&tnames.grid, code); break;
    case EV_SELECT:
      // Select, back and start are ignored while the entry panel is open; otherwise the screen
      // could be left, or a second edit begun, in the middle of a name.
      if (tnames.entry.open) break;
      GFX_selectsound();
      tournnameopen();
      break;
    case EV_BACK:
      if (tnames.entry.open) break;
      GFX_selectsound();
      tournrelease();
      SCR_pop();
      break;
    case EV_START:
      if (tnames.entry.open) break;
      GFX_selectsound();
      if (tournconfirm("NAME") == 0) {
        // Marks the names as confirmed before the screen changes, so a tournament continued later
        // does not start again from this step. A no clears the mark and stays here.
        TOURN_resumeflags[0] = 1;
        SCR_replace(&TOURNEYteams);
      } else {
        TOURN_resumeflags[0] = 0;
      }
      break;
    default: break;
  }
  return EV_NONE;
}

void tournnamesexit(void*) {
  WID_freegrid(&tnames.grid);
  tnames.entry.open = false;
}

// ---- TOURNEYteams -------------------------------------------------------------------

struct TournTeams {
  GridWidget grid{};
  std::array<PrmText, 1 + 3 * kTournRows> texts{};
  std::array<std::uint8_t, 3> firstcells{};
  TournSelection sel{};
  // Team ids in the order of the pop-up's lines. entries is filled in step with it, so the index
  // in list.current picks the same team in both.
  std::vector<int> choices;
  // The option list holds a pointer into this vector, so it lives with the screen and must not be
  // changed while the pop-up is open.
  std::vector<OptionEntry> entries;
  OptionList list{};
  // True only while a pop-up opened by this screen awaits its answer; an EV_OPTION arriving at
  // another time is dropped.
  bool picking = false;
};
TournTeams tteams;
constexpr std::uint8_t kTournTeamWidths[3] = {4, 12, 20};

std::string tournteamtext(int row) {
  if (row < 0 || row >= tteams.sel.count) return {};
  const auto r = static_cast<std::size_t>(row);
  // Participants who have neither accepted nor are choosing already have a default team in
  // sel.teams. The dashes keep it from looking like a choice.
  if (!tteams.sel.chosen[r] && tteams.sel.choosing != row) return "----";
  const char* n = SEAS_teamname(tteams.sel.teams[r]);
  return n ? n : "";
}

template <int Column>
void tournteamcell(int row, void* cell, std::uintptr_t, int) {
  if (row < 0 || row >= tteams.sel.count) return RECSCR_putcell(cell, "");
  if (Column == 0) return RECSCR_putcell(cell, std::to_string(row + 1));
  RECSCR_putcell(cell, Column == 1 ? tournname(row) : tournteamtext(row));
}
constexpr GridCellRoutine kTournTeamCells[3] = {tournteamcell<0>, tournteamcell<1>, tournteamcell<2>};
void tournteamsrow(DisplayObject* cursor, int row, std::uintptr_t) { tournputrowcursor(tteams.grid, cursor, row); }

// The grid's cursor on the choosing participant's row, the rows redrawn.
void tournteamsshow() {
  if (GridState* g = WID_gridstate(&tteams.grid)) {
    GRID_setcursor(g, tteams.sel.choosing, 0);
    GRID_refresh(g);
  }
}

void tournteamsenter(void*) {
  tteams = TournTeams{};
  // The selection is filled before the grid is built, because its count becomes the grid's row
  // count and the cell routines read it.
  TOURNUI_enterteams(tteams.sel, tourncount(), tournteams, TOURN_shell().nextteam);
  tteams.texts[0] = 3 * kTournRows;
  for (int c = 0; c < 3; c++) tteams.firstcells[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(1 + c * kTournRows);
  const RecscrGridLayout g{tteams.texts.data(), TOURNUI_TEAMSITEM, RECSCR_CURSORBAR, kTournRows, tteams.sel.count, 3,
                           kTournTeamWidths, tteams.firstcells.data(), kTournTeamCells, tournteamsrow,
                           GRIDF_ROWLIGHT | GRIDF_SOUND, 1};
  RECSCR_buildgrid(g, &tteams.grid, true);
  // Has to follow the build: without a grid state tournteamsshow does nothing.
  tournteamsshow();
}

void tournteamsstep(int direction) {
  GFX_movesound();
  const TournTeamStep step = direction < 0 ? TOURN_shell().prevteam : TOURN_shell().nextteam;
  auto& team = tteams.sel.teams[tteams.sel.choosing];
  // Teams held by participants who have accepted are passed over. If the step routine goes from 3
  // to 4 and 4 is held, the walk goes on to 5; when no free team is found the present one stays.
  team = static_cast<std::uint16_t>(TOURNUI_freestep(tteams.sel, team, step));
  tournteamsshow();
}

void tournteamspopup() {
  tteams.choices = TOURNUI_popupteams(tteams.sel, TOURN_shell().nextteam);
  if (tteams.choices.empty()) return;
  auto& team = tteams.sel.teams[tteams.sel.choosing];
  const auto at = std::find(tteams.choices.begin(), tteams.choices.end(), team);
  // The line the pop-up starts on, with 0 when the present team is not offered. It must be found
  // before the next line, which overwrites the same team through the reference: with choices 0, 2,
  // 5 and team 5, current is 2 and the team then becomes 0.
  const int current = at == tteams.choices.end() ? 0 : static_cast<int>(at - tteams.choices.begin());
  team = static_cast<std::uint16_t>(tteams.choices.front());
  tteams.entries.clear();
  for (int t : tteams.choices) {
    const char* n = SEAS_teamname(t);
    tteams.entries.push_back(OptionEntry{n ? n : "", nullptr});
  }
  // The option list keeps its count in eight bits, so a longer list is cut at 255 instead of
  // wrapping round.
  const int count = std::min<int>(static_cast<int>(tteams.entries.size()), 255);
  tteams.list = OptionList{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(current), tteams.entries.data()};
  const int row = tteams.sel.choosing % kTournRows;
  // The upper 16 bits follow the row and the lower 16 stay at 340. Choosing index 10 gives row 2,
  // so the upper half is 190 + 30 * 2 = 250.
  const auto position = static_cast<std::uint32_t>(((190 + 30 * row) << 16) | 340);
  // When no pop-up could be opened, picking stays false and no answer is awaited.
  tteams.picking = POPUP_openoptions(kTournOptionPanel, &tteams.list, position, tteams.grid.grid, 0) != nullptr;
  tournteamsshow();
}

void tournteamsaccept() {
  // A result of 0 or more is the next participant to choose, so only the cursor moves on. Once
  // everybody has accepted it is -1 and the lines below finish the choice.
  if (TOURNUI_accept(tteams.sel, TOURN_shell().nextteam) >= 0) {
    tournteamsshow();
    return;
  }
  // The lists are written before the question, since a no restores the choices from tournteams,
  // which must hold the new teams by then.
  TOURN_setlists(tteams.sel.teams.data());
  tournteamsshow();
  if (tournconfirm("TEAM") == 0) {
    TOURN_resumeflags[1] = 1;
    tournattachrosters();
    TOURN_setlists(tteams.sel.teams.data());
    SCR_replace(&TOURNAMENTmenu);
    STAT_initblock();
    return;
  }
  // After a no everybody has to accept again, but the teams just picked stay as the starting
  // choices.
  TOURNUI_reject(tteams.sel, tournteams);
  tournteamsshow();
}

EventCode tournteamsprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN: WID_gridevent(&tteams.grid, code); break;
    case EV_GRIDUP:
    // The row belongs to the choosing participant, not to the user: when the grid moves its cursor
    // up or down, this puts it back.
    case EV_GRIDDOWN: tournteamsshow(); break;
    case EV_LEFT:
    case EV_GRIDLEFT: tournteamsstep(-1); break;
    case EV_RIGHT:
    case EV_GRIDRIGHT: tournteamsstep(1); break;
    case EV_OPTION:
      if (!tteams.picking) break;
      tteams.picking = false;
      // The answer's index is checked against the choices before it is used; one out of range
      // leaves the team unchanged.
      if (tteams.list.current < tteams.choices.size())
        tteams.sel.teams[tteams.sel.choosing] = static_cast<std::uint16_t>(tteams.choices[tteams.list.current]);
      tournteamsshow();
      break;
    case EV_SELECT:
      // While a pop-up is up, select, start and back are left to it; otherwise one key press could
      // both pick a line and accept the team.
      if (POPUP_active()) break;
      GFX_selectsound();
      tournteamspopup();
      break;
    case EV_START:
      if (POPUP_active()) break;
      GFX_selectsound();
      tournteamsaccept();
      break;
    case EV_BACK:
      if (POPUP_active()) break;
      GFX_selectsound();
      tournrelease();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

void tournteamsexit(void*) {
  // The pop-up goes before the grid, because it was opened on the grid's control.
  if (OptionPopup* p = POPUP_active()) POPUP_closeoptions(p);
  WID_freegrid(&tteams.grid);
  tteams.picking = false;
}

// ---- TOURNAMENTmenu ---------------------------------------------------------------

EventCode tournopentree(ScreenItem*) {
  SCR_push(tourneyrec.clubs == 16 ? &TOURNEYtree16 : &TOURNEYtree8);
  return EV_NONE;
}

constexpr int kTournMenuRows = 3;
ScreenItem tournmenuitems[kTournMenuRows] = {
    {"TOURNAMENT TREE", 0, 0x02, nullptr, tournopentree},
    {"TEAM STATS", 0, 0x02, nullptr, SEASUI_teamstatsitem},
    {"INDIVIDUAL STATS", 0, 0x02, nullptr, SEASUI_statsitem},
};
TournMenuLayout tournmenulayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS | MENUF_REMEMBER, 0, nullptr, 0, 1, kTournMenuRows + 1,
                       kTournMenuRows, kTournMenuRows, tournmenuitems, nullptr};
PrmText tournmenutexts[2 * kTournMenuRows + 1];
FoffMenu tournmenu{};
// The menu row the user backed out on, counted from 0. It outlives the screen, and TOURN_start
// sets it back to the first row.
int tournremembered = 0;

// The tournament team list and the league team list from the entries.
void tournlistsfromentries() {
  std::array<std::uint16_t, TOURN_MAXENTRIES> teams{};
  // All entries are copied, also those past the participant count in an eight-player tournament,
  // since the list is handed over as a bare pointer with no length.
  for (int i = 0; i < TOURN_MAXENTRIES; i++) teams[static_cast<std::size_t>(i)] = tourneyrec.entries[static_cast<std::size_t>(i)].team;
  TOURN_setlists(teams.data());
}

void tournmenuenter(void*) {
  tournlistsfromentries();
  // The selected item is set before the menu is built from this layout. The clamp keeps the
  // pointer inside the three items.
  tournmenulayout.selected = &tournmenuitems[std::clamp(tournremembered, 0, kTournMenuRows - 1)];
  tournmenutexts[0] = 2 * kTournMenuRows;
  for (int i = 1; i <= 2 * kTournMenuRows; i++) tournmenutexts[i] = 0;
  tournmenu = FoffMenu{};
  // The menu depends on the front end's shell. Without a build routine tournmenu stays empty,
  // which is why the BACK handler tests its menu before use.
  if (const FoffShell* shell = FOFF_shell(); shell && shell->buildmenu)
    shell->buildmenu(&tournmenu, TOURNUI_MENUITEM, tournmenutexts, &tournmenulayout);
}

EventCode tournmenuprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_START:
      GFX_selectsound();
      tournopentree(nullptr);
      break;
    case EV_BACK:
      if (tournmenu.menu)
        if (const ScreenItem* item = MENU_currentitem(tournmenu.menu)) tournremembered = static_cast<int>(item - tournmenuitems);
      tournrelease();
      // The screen is not popped here, unlike in the other screens, whose descriptors carry
      // SCRF_OWNBACK.
      break;
    default: break;
  }
  return EV_NONE;
}

void tournmenuexit(void*) {
  if (const FoffShell* shell = FOFF_shell(); shell && shell->freemenu) shell->freemenu(&tournmenu);
  tournmenu = FoffMenu{};
}

// ---- TOURNEYtree ----------------------------------------------------------------------

struct TournTree {
  DisplayObject* frame = nullptr;
  // After the count in element 0 each game has four texts: visitors' name, home name, visitors'
  // score, home score. Game 3 uses 13 to 16.
  std::array<PrmText, 1 + 4 * TOURN_GAMES> texts{};
  // Owns the characters the entries of texts point to. Changing a string here can move its buffer,
  // so its pointer in texts must be set again afterwards.
  std::array<std::array<std::string, 4>, TOURN_GAMES> strings;
  int shown = 0;
  int cursor = 0;
  int timer = 0;
  bool lit = true;
};
TournTree ttree;
const char* const kTournBlank = "";

// Shows or blanks the two names of a game for the blinking highlight; the scores are not touched.
// The strings are kept, so showing the names again only needs the pointers back.
void tourntreetexts(int game, bool names) {
  if (game < 0 || game >= TOURN_GAMES) return;
  const auto g = static_cast<std::size_t>(game);
  for (int k = 0; k < 2; k++) {
    const char* text = names ? ttree.strings[g][static_cast<std::size_t>(k)].c_str() : kTournBlank;
    ttree.texts[1 + 4 * g + static_cast<std::size_t>(k)] = reinterpret_cast<PrmText>(text);
    if (ttree.frame) prmItemRelease(ttree.frame, static_cast<std::uint32_t>(1 + 4 * game + k));
  }
}

void tourntreefill() {
  // The blanks go in first because the fill also covers element 0, which the next line then turns
  // into the count.
  ttree.texts.fill(reinterpret_cast<PrmText>(kTournBlank));
  ttree.texts[0] = 4 * TOURN_GAMES;
  for (int game = 0; game < ttree.shown; game++) {
    const TourneyGame* g = TOURN_game(game);
    auto& s = ttree.strings[static_cast<std::size_t>(game)];
    s = {};
    if (!g) continue;
    // A participant number at or above the participant count names nobody, so that side of the
    // game stays blank.
    if (g->visitors < tourneyrec.clubs) s[0] = tournname(g->visitors);
    if (g->home < tourneyrec.clubs) s[1] = tournname(g->home);
    // State 8 is a finished game: only then are scores shown, and tourntreeplay refuses to play it
    // again.
    if (g->state == 8) {
      s[2] = std::to_string(g->visitorscore);
      s[3] = std::to_string(g->homescore);
    }
    // The pointers are taken after all four strings have their final text, since an assignment may
    // replace a string's buffer.
    for (std::size_t k = 0; k < 4; k++)
      ttree.texts[1 + 4 * static_cast<std::size_t>(game) + k] = reinterpret_cast<PrmText>(s[k].c_str());
  }
}

void tourntreeplace() {
  if (ttree.frame) ttree.frame->x = static_cast<std::int16_t>(WID_originx() + TOURNUI_treescroll(tourneyrec.clubs, ttree.cursor));
}

void tourntreeenter(void*) {
  ttree = TournTree{};
  ttree.shown = std::clamp(TOURN_shown(), 0, TOURN_GAMES);
  ttree.cursor = tourneyrec.current;
  tourntreefill();
  const std::uint16_t item = tourneyrec.clubs == 16 ? TOURNUI_TREE16ITEM : TOURNUI_TREE8ITEM;
  // The sprite takes the texts array, so the fill comes first. Without a widget layer the frame
  // stays null, and the functions that use it test for that.
  if (SCR_manager() && SCR_manager()->widgetlayer) ttree.frame = WID_newsprite(ttree.texts.data(), item, WID_FRAMEDEPTH);
  tourntreeplace();
}

void tourntreemove(TournMove move) {
  const int to = TOURNUI_move(tourneyrec.clubs, ttree.cursor, move, TOURN_roundfirst(), TOURN_roundlast());
  if (to == ttree.cursor) return;
  // The game being left may be in the dark half of its blink; without this its names would stay
  // blank.
  tourntreetexts(ttree.cursor, true);
  ttree.cursor = to;
  // The new game starts lit with a fresh timer, so it does not go dark right after the move.
  ttree.lit = true;
  ttree.timer = 0;
  tourntreeplace();
  GFX_movesound();
}

void tourntreeplay() {
  const TourneyGame* g = TOURN_game(ttree.cursor);
  if (!g || g->state == 8) return;
  GFX_selectsound();
  // The front end's play action runs only when the game could be set up, and only when the shell
  // supplies one.
  if (!TOURN_playgame(ttree.cursor)) return;
  if (TOURN_shell().playgame) TOURN_shell().playgame();
}

EventCode tourntreeprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_UP: tourntreemove(TOURNUI_UP); break;
    case EV_DOWN: tourntreemove(TOURNUI_DOWN); break;
    case EV_LEFT: tourntreemove(TOURNUI_LEFT); break;
    case EV_RIGHT: tourntreemove(TOURNUI_RIGHT); break;
    case EV_SELECT:
    case EV_START: tourntreeplay(); break;
    case EV_BACK:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  // The blink advances with every call, whatever the event code, by the ticks of the frame. It
  // also runs after the pop on BACK, where the null test in tourntreetexts covers a frame already
  // freed.
  if (TOURNUI_blink(ttree.timer, static_cast<int>(frameticks))) {
    ttree.lit = !ttree.lit;
    tourntreetexts(ttree.cursor, ttree.lit);
  }
  return EV_NONE;
}

void tourntreeexit(void*) {
  if (ttree.frame) WID_freesprite(ttree.frame);
  ttree.frame = nullptr;
}

constexpr const char* kTournNamesHelp =
    "~G ~I = MOVE CURSOR.|ENTER ON ANY NAME = EDIT NAME.|WHILE EDITING:|   ESC = CANCEL EDITING.|   ENTER = ACCEPT "
    "CHANGES.|ESC = ~9.|SPACEBAR = PROCEED.| |~2 OR ~3.@~4|   ~13 NAMES.|   ANY NAME = EDIT NAME.|   WHILE EDITING:|"
    "      ~7 CANCEL EDITING.|   ~7 ~9.|   ~8 PROCEED.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 (ON ANY NAME) = "
    "EDIT NAME.|WHILE EDITING:|   BUT3 = CANCEL EDITING.|   BUT2 = ACCEPT CHANGES.|BUT3 = ~9.|START = PROCEED.| |~1 OR "
    "~2.";
constexpr const char* kTournTeamsHelp =
    "~H ~J = CHANGE TEAM.|SPACEBAR = ACCEPT TEAM.|ESC = ~9.| |~2 OR ~3.@~4|   TEAM = SELECT TEAM.|   ~7 ~9.|   ~6| "
    "|~1 OR ~3.@~H ~J = CHANGE TEAM.|START = ACCEPT TEAM.|BUT3 = ~9.| |~1 OR ~2.";
constexpr const char* kTournMenuHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|ESC = ~9.|SPACEBAR = TOURNAMENT TREE.| |~2 OR ~3.@~4|   ~5|   ~7 "
    "~9.|   ~8 TOURNAMENT TREE.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|BUT3 = ~9.|START = "
    "TOURNAMENT TREE.| |~1 OR ~2.";
constexpr const char* kTournTreeHelp =
    "~H ~J, ~G ~I = SELECT GAME.|SPACEBAR, ENTER = PLAY SELECTED.|ESC = ~9.| |~2 OR ~3.@~4|   ~8 PLAY SELECTED.|   "
    "~7 ~9.|   ~6|MOVE MOUSE TO GAME = SELECT GAME.| |~1 OR ~3.@~H ~J, ~G ~I = SELECT GAME.|START, BUT2 = PLAY "
    "SELECTED.|BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

ScreenDesc TOURNEYnames{tournnamesenter, tournnamesprocess, tournnamesexit, kTournNamesHelp, "TOURNEYnames",
                        SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc TOURNEYteams{tournteamsenter, tournteamsprocess, tournteamsexit, kTournTeamsHelp, "TOURNEYteams",
                        SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc TOURNAMENTmenu{tournmenuenter, tournmenuprocess, tournmenuexit, kTournMenuHelp, "TOURNAMENTmenu",
                          SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
ScreenDesc TOURNEYtree8{tourntreeenter, tourntreeprocess, tourntreeexit, kTournTreeHelp, "TOURNEYtree",
                        SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc TOURNEYtree16{tourntreeenter, tourntreeprocess, tourntreeexit, kTournTreeHelp, "TOURNEYtree",
                         SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

// Only the pointer is kept, so the table must outlive its use here. The returned pointer can be
// handed back later to restore the former table, even when that was the empty one.
const TournShell* TOURN_setshell(const TournShell* shell) {
  const TournShell* old = tournshell;
  tournshell = shell ? shell : &kTournNoShell;
  return old;
}
const TournShell& TOURN_shell() { return *tournshell; }

int TOURN_start() {
  // A missing erase routine counts as a refusal. Up to here nothing has been changed, so -1 leaves
  // the league modes as they were.
  if (!TOURN_shell().confirmerase || !TOURN_shell().confirmerase()) return -1;
  FRAN_close();
  SEAS_clearmarkers();
  tourneyrec.quarterlength = quarterlength;
  tourneyrec.style = static_cast<std::uint8_t>(gamestyle);
  // Asked after the franchise has been closed and the markers cleared: backing out returns 0, but
  // those steps are not undone.
  const int count = TOURNUI_countofanswer(FOFF_message("HOW MANY PLAYERS ARE", "IN THIS TOURNAMENT?", nullptr, "8", "16", 0));
  if (count == 0) return 0;
  if (STAT_mode() != 3) STAT_detach();
  STAT_attach(2);
  tourneyrec.clubs = static_cast<std::uint8_t>(count);
  TOURN_init();
  STAT_initblock();
  if (!SEAS_keeprosters) tournattachrosters();
  TOURNUI_defaultnames(tourneyrec);
  // Entry i starts with team i, 0 to 15 for sixteen entries. The team screen takes this list as
  // its defaults.
  for (int i = 0; i < TOURN_MAXENTRIES; i++) tournteams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  TOURN_resumeflags[0] = TOURN_resumeflags[1] = 0;
  tournremembered = 0;
  SCR_push(&TOURNEYnames);
  return 1;
}

void TOURN_continue() {
  const int slot = SEAS_storeslot();
  if (slot >= 0) ROSTER_matchdate(slot, 0);
  // The lists are rebuilt before a screen is pushed, because the team choice reads its defaults
  // from tournteams.
  tournlistsfromentries();
  if (STAT_mode() != 3) STAT_detach();
  STAT_attach(2);
  switch (TOURNUI_stage(TOURN_resumeflags)) {
    case TOURNUI_NAMES: SCR_push(&TOURNEYnames); break;
    case TOURNUI_TEAMS: SCR_push(&TOURNEYteams); break;
    case TOURNUI_MENU: SCR_push(&TOURNAMENTmenu); break;
  }
}

// Only the wide tree moves. With a shift of 256 a left-half game gives 0, a right-half game -256,
// and the final, which is the last game, -128.
int TOURNUI_treescroll(int clubs, int game) {
  if (clubs != 16) return 0;
  if (game == TOURN_GAMES - 1) return -TOURNUI_TREE16SHIFT / 2;
  return TOURNUI_lefthalf(clubs, game) ? 0 : -TOURNUI_TREE16SHIFT;
}

// A reference to the live state, not a copy: it changes as the user chooses and is reset when the
// team screen is entered again.
const TournSelection& TOURNUI_selection() { return tteams.sel; }
int TOURNUI_treecursor() { return ttree.cursor; }
bool TOURNUI_treelit() { return ttree.lit; }
