/*
 * Runs a drafted fantasy season through three screens that share the global fantasy record.
 * FANTASYmain is the hub; its menu items push the week screen, the roster viewer and the screens
 * of other modules. The FANTUI_ functions hold the rules and read or change the record, while the
 * fsweek and fsroster handlers turn events into calls on them and then redraw a whole text page
 * from the result. Each screen keeps its cursor in one static struct that its enter handler
 * resets. Simulating a week or resetting the season moves fantasyrec.week, so code that runs
 * afterwards has to read it again.
 */
#include "leaguescreens/fantseason.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/gamemode.h"
#include "league/fantrecord.h"
#include "league/matchteam.h"
#include "league/qsim.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"
#include "leaguescreens/fantplay.h"
#include "leaguescreens/frutradescr.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/foffscreens.h"
#include "leaguescreens/playweek.h"
#include "leaguescreens/statscrtext.h"
#include "leaguescreens/weekmenu.h"
#include "render/2d/presenthelp.h"
#include "sim/injury.h"
#include "ui/menu.h"
#include "ui/popup.h"

namespace {

// The stored count is clamped because it bounds the indexing of the record's teams and seeding
// arrays below.
int fsseasoncount() { return std::clamp<int>(fantasyrec.count, 0, FANT_MAXPARTICIPANTS); }

// Null stands for no such game, and callers test for it. A negative week is turned away before the
// week's game count is asked for.
const ScheduleGame* fsseasongame(int week, int slot) {
  if (week < 0 || slot < 0 || slot >= FANT_gamesinweek(week)) return nullptr;
  return FANT_bracketgame(week, slot);
}

// Writable access is given for the current week only; the games of other weeks are reached through
// the const lookup.
ScheduleGame* fsseasoncurrent(int slot) {
  return const_cast<ScheduleGame*>(fsseasongame(fantasyrec.week, slot));
}

// A side is a participant number, not a team id; the record's teams array maps one to the other.
// Out of range gives an empty text, so the cell stays blank.
const char* fsseasonshortname(int participant) {
  if (participant < 0 || participant >= fsseasoncount()) return "";
  return FANT_shortteamname(fantasyrec.teams[static_cast<std::size_t>(participant)]);
}

}  // namespace

// ---- The week screen's rules ----------------------------------------------------

std::string FANTUI_weektitle(int week) {
  // The count of games alone is not enough: two games are the semi-finals only with 8 or more
  // participants, and four are the quarter finals only with 16. With 6 participants, two games in
  // week 1 give "ROUND 2".
  const int games = FANT_gamesinweek(week);
  const int count = fsseasoncount();
  if (games == 1) return "FINALS";
  if (games == 2 && count >= 8) return "SEMI-FINALS";
  if (games == 4 && count == 16) return "QUARTER FINALS";
  return "ROUND " + std::to_string(week + 1);
}

const char* FANTUI_scoreheading(int shown) {
  if (shown != fantasyrec.week || FANTUI_seasonover()) return "SCORE";
  return " ";
}

// Columns 0-4 are the visitors' name, wins, losses, ties and score, and 5-9 the same for the home
// side. Columns 10-13 are the dashes between the numbers of the two records, and 14 is the mark. A
// missing or empty game is blank in every column, dashes included.
std::string FANTUI_weekcell(int shown, int slot, int column) {
  const ScheduleGame* g = fsseasongame(shown, slot);
  if (!g || g->empty()) return "";
  const int side = column < 5 ? g->away : g->home;
  // Any state other than unplayed counts here, so a game that was started but is not final shows
  // its score too.
  const bool played = g->state() != GS_UNPLAYED;
  switch (column) {
    case 0:
    case 5: return fsseasonshortname(side);
    case 1:
    case 6: return std::to_string(FANT_wins(side, shown));
    case 2:
    case 7: return std::to_string(FANT_losses(side, shown));
    case 3:
    case 8: return std::to_string(FANT_ties(side, shown));
    case 4: return played ? std::to_string(g->awayscore) : "";
    case 9: return played ? std::to_string(g->homescore) : "";
    case 10:
    case 11:
    case 12:
    case 13: return "-";
    case 14: return shown == fantasyrec.week && !played && g->usergame ? "*" : "";
    default: return "";
  }
}

// Returns true only when the mark really changed, which the week screen uses to decide on the
// select sound. Earlier weeks and games already started or final are left alone.
bool FANTUI_togglegame(int shown, int slot) {
  if (shown != fantasyrec.week) return false;
  ScheduleGame* g = fsseasoncurrent(slot);
  if (!g || g->empty() || g->state() != GS_UNPLAYED) return false;
  g->usergame = g->usergame ? 0 : 1;
  return true;
}

// A marked game that was started but is not final adds to marked but never to firstmarked, since
// only an unplayed game can be started. So marked can be above 0 while firstmarked is still -1.
FantWeekCount FANTUI_countweek(int week) {
  FantWeekCount c;
  for (int s = 0; s < FANT_gamesinweek(week); s++) {
    const ScheduleGame* g = fsseasongame(week, s);
    if (!g || g->state() == GS_FINAL) continue;
    c.unfinished++;
    if (!g->usergame) continue;
    c.marked++;
    if (c.firstmarked < 0 && g->state() == GS_UNPLAYED) c.firstmarked = s;
  }
  return c;
}

// Run when the week screen is entered: a game left in the started state could be neither toggled
// nor picked as firstmarked.
void FANTUI_clearstarted() {
  for (int s = 0; s < FANT_gamesinweek(fantasyrec.week); s++)
    if (ScheduleGame* g = fsseasoncurrent(s); g && g->flags == 1) g->flags = 0;
}

void FANTUI_simulateweek() {
  const int week = fantasyrec.week;
  const int regular = FANT_weekcount();
  // A negative week count sets no limit, so every week then counts for the standings. Otherwise
  // with 5 regular weeks, weeks 0-4 count and week 5 does not.
  const bool standings = regular < 0 || week < regular;
  // The users' marks are not looked at here: every game that is not final is simulated, marked or
  // not.
  for (int s = 0; s < FANT_gamesinweek(week); s++) {
    ScheduleGame* g = fsseasoncurrent(s);
    if (!g || g->empty() || g->state() == GS_FINAL) continue;
    // The home side goes in first, so the even result bytes are home points and the odd ones away
    // points.
    const std::array<std::uint8_t, 2> pair{g->home, g->away};
    std::array<std::uint8_t, QSIM_RESULTBYTES> result{};
    // A refused game may leave the buffer partly written; clearing it makes the score 0-0.
    if (!QSIM_playgame(pair, result)) result.fill(0);
    int home = 0, away = 0;
    // Five pairs of points are summed. Pairs of 7-3, 0-7, 3-0, 0-0 and 0-0 give home 10, away 10.
    for (int p = 0; p < 5; p++) {
      home += result[static_cast<std::size_t>(2 * p)];
      away += result[static_cast<std::size_t>(2 * p + 1)];
    }
    FANT_scoregame(*g, home, away, standings);
  }
  // This ends the week, so it comes after the loop: fsseasoncurrent reads fantasyrec.week on each
  // pass and has to keep finding the same week.
  FANT_buildbracket();
}

bool FANTUI_seasonover() {
  const int week = fantasyrec.week;
  // The negative test comes first, so that a record without a current week can never match the
  // final week.
  if (week < 0 || week != FANT_finalweek()) return false;
  const ScheduleGame* g = fsseasongame(week, 0);
  return g && g->state() == GS_FINAL;
}

void FANTUI_resetseason() {
  // The week stays at -1 while the bracket is rebuilt and is set to 0 only afterwards. The seeding
  // has to be in place before the rebuild.
  fantasyrec.week = -1;
  for (int i = 0; i < fsseasoncount(); i++)
    fantasyrec.seeding[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  STAT_initblock();
  INJ_clearseasonlist();
  FANT_buildbracket();
  fantasyrec.week = 0;
}

// ---- The roster viewer's rules -----------------------------------------------------

int FANTUI_cycleteam(int viewed, int direction) {
  // The smaller of the two counts keeps the step inside both the participants and the filled part
  // of the team list.
  const int count = std::min<int>(fsseasoncount(), leagueteams.count);
  if (count <= 0) return viewed;
  // A team not in the list is treated as slot 0, so the next one is slot 1. With 8 teams, +1 from
  // slot 7 gives slot 0 and -1 from slot 0 gives slot 7.
  int s = STAT_leagueslot(viewed);
  if (s < 0 || s >= count) s = 0;
  const int next = direction < 0 ? (s == 0 ? count - 1 : s - 1) : (s + 1 == count ? 0 : s + 1);
  return leagueteams.teams[static_cast<std::size_t>(next)];
}

int FANTUI_viewedfantasyteam() {
  // The record's magic decides how FANT_viewedteam is read: in a season it is already a team id
  // and is returned as it is.
  if (fantasyrec.magic == SEAS_FANTASYMAGIC) return FANT_viewedteam;
  // During the draft the viewed team is the participant number.
  if (FANT_viewedteam < 0 || FANT_viewedteam >= fsseasoncount()) return -1;
  return fantasyrec.teams[static_cast<std::size_t>(FANT_viewedteam)];
}

std::vector<PlayerId> FANTUI_rosterids(int team) {
  if (team < 0) return {};
  std::array<PlayerId, ROSTER_SLOTS> ids;
  // Filled with the empty id first, so that a slot the roster call does not write is dropped below
  // instead of being read uninitialised.
  ids.fill(PID_EMPTY);
  ROSTER_getteamplayers(team, ids.data());
  std::vector<PlayerId> r;
  for (PlayerId id : ids)
    if (id != PID_EMPTY) r.push_back(id);
  return r;
}

namespace {

// ---- FANTASYmain menu ----------------------------------------------------------------

EventCode fsmainpush(ScreenDesc* d) {
  SCR_push(d);
  return EV_NONE;
}

// The reorder screen is told which team to work on before it is pushed; that is the team last
// shown in the roster viewer, as both use FANT_viewedteam.
EventCode fsmainreorder(ScreenItem*) {
  FOFF_openfromseason(FANT_viewedteam);
  return fsmainpush(FOFF_reorderscreen());
}

EventCode fsmaintrade(ScreenItem*) {
  if (!FOFF_tradeallowed()) return EV_NONE;
  return fsmainpush(&TRADEplayer);
}

OptionEntry fsmainstats[2] = {
    {"INDIVIDUAL STATS", SEASUI_individualstats},
    {"TEAM STATS", SEASUI_teamstats},
};
OptionList fsmainstatlist{2, 0, fsmainstats};

constexpr int kFsMainItems = 7;
ScreenItem fsmainitems[kFsMainItems] = {
    {"PLAY WEEK", 0, 0x02, nullptr, SEASUI_playweek},
    {"TEAM STANDINGS", 0, 0x02, nullptr, SEASUI_teamstandings},
    {"STATISTICS", ITEMF_OPTIONS | ITEMF_STEPRUNS | ITEMF_POPUP, 0x02, &fsmainstatlist, nullptr},
    {"INJURY REPORT", 0, 0x02, nullptr, SEASUI_injuryreport},
    {"VIEW ROSTER", 0, 0x02, nullptr, FANT_pushroster},
    {"REORDER ROSTER", 0, 0x02, nullptr, fsmainreorder},
    {"TRADE PLAYER", 0, 0x02, nullptr, fsmaintrade},
};
MenuLayout fsmainlayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS | MENUF_REMEMBER, 0, nullptr, 0, 1, kFsMainItems + 1,
                          kFsMainItems, kFsMainItems, fsmainitems, nullptr};
// Element 0 holds the number of entries and the rest are the entries, two per menu item: 14
// entries for 7 items, hence 15 elements.
PrmText fsmaintexts[2 * kFsMainItems + 1];
FoffMenu fsmainmenu{};
constexpr int kFsMainPopupPanel = 1200;  // the front end's option pop-up panel

void fsmainenter(void*) {
  fsmaintexts[0] = 2 * kFsMainItems;
  for (int i = 1; i <= 2 * kFsMainItems; i++) fsmaintexts[i] = 0;
  // Cleared before the build, so that without a front-end shell the menu pointer stays null and
  // the pop-up is skipped.
  fsmainmenu = FoffMenu{};
  if (const FoffShell* shell = FOFF_shell(); shell && shell->buildmenu)
    shell->buildmenu(&fsmainmenu, FANTUI_MAINITEM, fsmaintexts, &fsmainlayout);
  if (fsmainmenu.menu) MENU_setpopup(fsmainmenu.menu, kFsMainPopupPanel, kFsMainPopupPanel);
}

EventCode fsmainprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_BACK:
      // The fantasy state is reset before the pop, so the screen below comes back to a finished
      // reset.
      FANT_reset();
      gameteams[1] = 3;
      gameteams[0] = 19;
      GFX_selectsound();
      SCR_pop();
      break;
    case EV_START:
      GFX_selectsound();
      // START is a shortcut for the PLAY WEEK item, from any row of the menu.
      SEASUI_playweek(nullptr);
      break;
    default: break;
  }
  return EV_NONE;
}

void fsmainexit(void*) {
  // The menu is freed first and the handle cleared after it, so no freed pointer is left behind
  // for the next entry.
  if (const FoffShell* shell = FOFF_shell(); shell && shell->freemenu) shell->freemenu(&fsmainmenu);
  fsmainmenu = FoffMenu{};
}

// ---- The fantasy week screen -----------------------------------------------------------

struct FsWeekScreen {
  // The week being browsed, from 0 to fantasyrec.week; it is not the week being played unless the
  // two are equal.
  int shown = 0;
  int row = 0;
  // Set when a game is handed to the field. All events are ignored from then on, until entering
  // the screen again resets the struct.
  bool busy = false;
  ScrTextPage page;
};
FsWeekScreen fsweek;

constexpr int kFsWeekTop = 110;
constexpr int kFsWeekRowHeight = 24;

void fsweekdraw() {
  ScrTextPage& p = fsweek.page;
  SCRTEXT_clear(p);
  SCRTEXT_add(p, "<", 24, 24, 2);
  SCRTEXT_add(p, FANTUI_weektitle(fsweek.shown), 60, 24, 2);
  SCRTEXT_add(p, ">", 600, 24, 2);
  const char* heading = FANTUI_scoreheading(fsweek.shown);
  SCRTEXT_add(p, "VISITORS", 40, 80, 1);
  SCRTEXT_add(p, "W-L-T", 200, 80, 1);
  SCRTEXT_add(p, heading, 262, 80, 1);
  SCRTEXT_add(p, "HOME", 360, 80, 1);
  SCRTEXT_add(p, "W-L-T", 500, 80, 1);
  SCRTEXT_add(p, heading, 562, 80, 1);
  const int rows = FANT_gamesinweek(fsweek.shown);
  for (int r = 0; r < rows; r++) {
    const int y = kFsWeekTop + kFsWeekRowHeight * r;
    auto cell = [&](int c) { return FANTUI_weekcell(fsweek.shown, r, c); };
    // The cursor goes in front of the mark, so a marked game under the cursor shows ">*".
    std::string mark = cell(14);
    if (r == fsweek.row) mark = ">" + mark;
    SCRTEXT_add(p, mark, 12, y);
    SCRTEXT_add(p, cell(0), 40, y);
    // The record is joined from five cells, such as "3-1-0"; for an empty game all five are empty
    // and nothing is shown.
    SCRTEXT_add(p, cell(1) + cell(10) + cell(2) + cell(11) + cell(3), 200, y);
    SCRTEXT_add(p, cell(4), 262, y);
    SCRTEXT_add(p, cell(5), 360, y);
    SCRTEXT_add(p, cell(6) + cell(12) + cell(7) + cell(13) + cell(8), 500, y);
    SCRTEXT_add(p, cell(9), 562, y);
  }
  SCRTEXT_show(p);
}

void fsweekenter(void*) {
  fsweek = FsWeekScreen{};
  // A current week of -1 is shown as week 0.
  fsweek.shown = std::max<int>(fantasyrec.week, 0);
  FANTUI_clearstarted();
  fsweekdraw();
}

void fsweekexit(void*) { SCRTEXT_clear(fsweek.page); }

// Returns 0 for YES. Without an installed question routine the answer is 1, so nothing is
// simulated or reset unasked.
int fsweekask(const char* line) {
  const PlayWeekRoutines& r = PLAYWEEK_routines();
  return r.ask ? r.ask(line, nullptr, nullptr, "YES", "NO", 1) : 1;
}

// Runs n front-end frames, or none when no pump is installed.
void fsweekframes(int n) {
  const PlayWeekRoutines& r = PLAYWEEK_routines();
  for (int i = 0; i < n && r.pump; i++) r.pump();
}

// START or BACK: play the marked game, simulate the week, or offer the
// reset after the final.
void fsweekfinish(EventCode code) {
  const PlayWeekRoutines& r = PLAYWEEK_routines();
  const FantWeekCount c = FANTUI_countweek(fsweek.shown);
  // Only START in the current week plays or simulates; with BACK, or in an earlier week, control
  // falls through to the tests below.
  if (code == EV_START && c.unfinished > 0 && fsweek.shown == fantasyrec.week) {
    // One game is started per press, the marked unplayed one in the lowest slot.
    if (c.firstmarked >= 0) {
      GFX_selectsound();
      if (FANT_startgame(c.firstmarked) && r.nextgame) {
        // Set before the hand-over, so that events arriving during it are already dropped.
        fsweek.busy = true;
        r.nextgame(c.firstmarked);
      }
      return;
    }
    // Requiring no marks at all protects a marked game that was started but is not final:
    // firstmarked is -1 for it, yet the week must not be simulated over it.
    if (c.marked == 0 && fsweekask("SIMULATE ALL GAMES?") == 0) {
      if (r.busy) r.busy(1);
      // The simulation runs in one go without pumping frames, so the busy overlay gets its frames
      // beforehand.
      fsweekframes(3);
      FANTUI_simulateweek();
      if (r.busy) r.busy(0);
      fsweekframes(3);
      // The simulation has ended the week, so the screen follows the record to its new current
      // week, and the row starts over because that week can have fewer games.
      fsweek.shown = std::max<int>(fantasyrec.week, 0);
      fsweek.row = 0;
      fsweekdraw();
    }
    return;
  }
  // After the final both START and BACK bring up the question. Refusing it still leaves the screen
  // on BACK but stays on START.
  if (FANTUI_seasonover() && fsweek.shown == fantasyrec.week) {
    if (fsweekask("RESET FANTASY SEASON?") == 0) {
      FANTUI_resetseason();
      fsweek.shown = 0;
      fsweek.row = 0;
      fsweekdraw();
      SCR_pop();
      return;
    }
    if (code == EV_BACK) SCR_pop();
    return;
  }
  if (code == EV_BACK) {
    GFX_selectsound();
    SCR_pop();
  }
}

EventCode fsweekprocess(void*, Control*, EventCode code) {
  if (fsweek.busy) return EV_NONE;
  const int rows = FANT_gamesinweek(fsweek.shown);
  switch (code) {
    case EV_UP:
    case EV_DOWN:
      if (rows <= 0) break;
      GFX_movesound();
      // Adding rows before the modulo keeps the value from going negative: with 4 games, UP from
      // row 0 gives 3. The modulo needs the test for no rows above.
      fsweek.row = code == EV_UP ? (fsweek.row + rows - 1) % rows : (fsweek.row + 1) % rows;
      break;
    case EV_LEFT:
      if (fsweek.shown <= 0) return EV_NONE;
      GFX_movesound();
      fsweek.shown--;
      fsweek.row = 0;
      break;
    case EV_RIGHT:
      // Browsing stops at the current week; later weeks cannot be shown.
      if (fsweek.shown >= fantasyrec.week) return EV_NONE;
      GFX_movesound();
      fsweek.shown++;
      fsweek.row = 0;
      break;
    case EV_SELECT:
      if (FANTUI_togglegame(fsweek.shown, fsweek.row)) GFX_selectsound();
      break;
    case EV_BACK:
    case EV_START:
      fsweekfinish(code);
      return EV_NONE;
    default: return EV_NONE;
  }
  fsweekdraw();
  return EV_NONE;
}

// ---- The fantasy roster viewer ----------------------------------------------------------

constexpr const char* kFsRosterColumns[18] = {"OVR", "STR", "AGI", "SPD", "ACC", "AWR", "CTH", "CAR", "THP",
                                                "THA", "KPW", "KAC", "BTK", "TAK", "IMP", "PBK", "RBK", "INJ"};
constexpr int kFsRosterRows = 16;

// ids is a copy of the viewed team's filled slots, refreshed by fsrosterload; row and top index
// into it, and column indexes the rating names. maps remembers whether this screen's call opened
// the player maps.
struct FsRosterScreen {
  std::vector<PlayerId> ids;
  int row = 0, top = 0, column = 0;
  bool maps = false;
  ScrTextPage page;
};
FsRosterScreen fsroster;

int fsrostervalue(const PlayerRecord* r, int column) {
  // Column 0 asks for rating 255 and the others for their column plus 1, so "STR" asks for 2. The
  // result is scaled so that 253 becomes 100; a 200 shows as 79 after the integer division.
  return RATE_player(r, 0, column == 0 ? 255 : column + 1) * 100 / 253;
}

void fsrosterdraw() {
  ScrTextPage& p = fsroster.page;
  SCRTEXT_clear(p);
  const int team = FANTUI_viewedfantasyteam();
  SCRTEXT_add(p, FANT_teamname(team), 40, 24, 2);
  SCRTEXT_add(p, "PLAYER", 40, 70, 1);
  SCRTEXT_add(p, "POS", 250, 70, 1);
  SCRTEXT_add(p, std::string("< ") + kFsRosterColumns[fsroster.column] + " >", 310, 70, 1);
  const int n = static_cast<int>(fsroster.ids.size());
  for (int i = 0; i < kFsRosterRows && fsroster.top + i < n; i++) {
    const int row = fsroster.top + i;
    const PlayerRecord* r = ROSTER_getplayer(fsroster.ids[static_cast<std::size_t>(row)]);
    // A player without a record leaves his line blank; the lines below keep their places.
    if (!r) continue;
    const int y = 96 + 22 * i;
    SCRTEXT_add(p, row == fsroster.row ? ">" : "", 20, y);
    SCRTEXT_add(p, std::string(REC_text(r->name)), 40, y);
    SCRTEXT_add(p, REC_positionname(r->position & POS_CODEMASK), 250, y);
    SCRTEXT_add(p, std::to_string(fsrostervalue(r, fsroster.column)), 330, y);
  }
  // The card of the player under the cursor.
  if (fsroster.row < n)
    if (const PlayerRecord* r = ROSTER_getplayer(fsroster.ids[static_cast<std::size_t>(fsroster.row)])) {
      const int years = r->ratings[COL_YRS];
      SCRTEXT_add(p, std::string(REC_text(r->name)), 430, 100, 1);
      SCRTEXT_add(p, REC_positionname(r->position & POS_CODEMASK), 430, 124);
      SCRTEXT_add(p, "#" + std::to_string(r->jersey), 430, 148);
      // The stored weight is an offset, so the base is added back for display.
      SCRTEXT_add(p, std::to_string(r->ratings[COL_WGT] + WEIGHT_BASE) + " LBS.", 430, 172);
      SCRTEXT_add(p, GFX_heighttext(r->ratings[COL_HGT]), 430, 196);
      SCRTEXT_add(p, "YRS. PRO: " + (years ? std::to_string(years) : std::string("--")), 430, 220);
    }
  SCRTEXT_show(p);
}

// Also called after each cursor move, since the clamps do the scrolling. With 16 rows shown,
// moving to row 20 from top 0 raises top to 5, and wrapping back to row 0 brings it down to 0. An
// empty roster leaves both at 0.
void fsrosterload() {
  fsroster.ids = FANTUI_rosterids(FANTUI_viewedfantasyteam());
  const int n = static_cast<int>(fsroster.ids.size());
  fsroster.row = std::clamp(fsroster.row, 0, std::max(0, n - 1));
  fsroster.top = std::clamp(fsroster.top, std::max(0, fsroster.row - kFsRosterRows + 1), fsroster.row);
}

void fsrosterenter(void*) {
  SCRTEXT_clear(fsroster.page);
  fsroster = FsRosterScreen{};
  // The maps are begun before the first load and draw, which look players up. The result is kept
  // so that the exit handler can hand it back to ROSTER_endplayermap.
  fsroster.maps = ROSTER_beginplayermap() == 1;
  fsrosterload();
  fsrosterdraw();
}

EventCode fsrosterprocess(void*, Control*, EventCode code) {
  const int n = static_cast<int>(fsroster.ids.size());
  switch (code) {
    case EV_UP:
    case EV_DOWN:
      if (n <= 0) return EV_NONE;
      GFX_movesound();
      fsroster.row = code == EV_UP ? (fsroster.row + n - 1) % n : (fsroster.row + 1) % n;
      fsrosterload();
      break;
    case EV_LEFT:
    case EV_RIGHT:
      GFX_movesound();
      // Adding 17 modulo 18 is a step back by one: from column 0 LEFT gives 17. Both numbers
      // depend on the 18 names in the column table.
      fsroster.column = (fsroster.column + (code == EV_LEFT ? 17 : 1)) % 18;
      break;
    case EV_PAIRPREVIOUS:
    case EV_PAIRNEXT:
      GFX_movesound();
      // This changes the shared viewed team, so the choice outlives the screen. The cursor row is
      // kept and clamped if the new roster is shorter.
      FANT_viewedteam = FANTUI_cycleteam(FANT_viewedteam, code == EV_PAIRPREVIOUS ? -1 : 1);
      fsrosterload();
      break;
    case EV_SELECT:
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      return EV_NONE;
    default: return EV_NONE;
  }
  fsrosterdraw();
  return EV_NONE;
}

void fsrosterexit(void*) {
  SCRTEXT_clear(fsroster.page);
  ROSTER_endplayermap(fsroster.maps ? 1 : 0);
  fsroster.maps = false;
}

constexpr const char* kFsMainHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER = SELECT OPTION.|SPACEBAR = PLAY WEEK.| |~2 OR ~3.@~4|  "
    "~5|  ~7 ~10|  ~8 PLAY WEEK.| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT2 = SELECT "
    "OPTION.|START = PLAY WEEK.| |~1 OR ~2.";
constexpr const char* kFsWeekHelp =
    "~G ~I = SCROLL GAMES.|~H ~J = CHANGE WEEK.|ENTER = SELECT/UNSELECT GAME.|SPACEBAR = PLAY HIGHLIGHTED GAME, IF "
    "NO GAMES ARE HIGHLIGHTED, SIMULATE ALL GAMES.|ESC = ~9.| |~2 OR ~3.@~4|  ~13 GAMES.|   LEFT/RIGHT WEEK ARROWS "
    "= CHANGE WEEK.|   ~8 PLAY HIGHLIGHTED GAME, IF NO GAMES ARE HIGHLIGHTED, SIMULATE ALL GAMES.|   ~7 ~9.|   "
    "~6|~11|   GAME = SELECT/UNSELECT GAME.| |~1 OR ~3.@~G ~I = SCROLL GAMES.|~H ~J = CHANGE WEEK.|BUT2 = "
    "SELECT/UNSELECT GAME.|START = PLAY HIGHLIGHTED GAME, IF NO GAMES ARE HIGHLIGHTED, SIMULATE ALL GAMES.|BUT3 = "
    "~9.| |~1 OR ~2.";
constexpr const char* kFsRosterHelp =
    "~G ~I = SCROLL  PLAYERS.|~H ~J = SCROLL ATTRIBUTES.|LEFT/RIGHT SHIFT = CHANGE TEAMS.|SPACEBAR, ENTER, ESC = "
    "~9.| |~2 OR ~3.@~4|   ~13 PLAYERS.|   ~14 ATTRIBUTES.|   ~12|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = "
    "SCROLL  PLAYERS.|~H ~J = SCROLL ATTRIBUTES.|BUT5/BUT6 = CHANGE TEAMS.|START, BUT2, BUT3 = ~9.| |~1 OR ~2.";

}  // namespace

// The three screens carry SCRF_OWNBACK, and their process handlers pop the screen on EV_BACK
// themselves; a new path for BACK has to do the same.
ScreenDesc FANTASYmain{fsmainenter, fsmainprocess, fsmainexit, kFsMainHelp, "FANTASYmain menu",
                       SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc FANTASYplayweek{fsweekenter, fsweekprocess, fsweekexit, kFsWeekHelp, "PLAYweek", SCR_NOARGUMENT,
                           SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc FANTASYviewroster{fsrosterenter, fsrosterprocess, fsrosterexit, kFsRosterHelp, "VIEWroster",
                             SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

EventCode FANT_pushmainmenu(ScreenItem*) {
  SCR_push(&FANTASYmain);
  return EV_NONE;
}
// Has the signature of a menu item handler, as the hub's VIEW ROSTER row calls it directly; the
// item is not used.
EventCode FANT_pushroster(ScreenItem*) {
  SCR_push(&FANTASYviewroster);
  return EV_NONE;
}
