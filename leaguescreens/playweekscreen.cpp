/*
 * Runs the play-week screen on one shared state: entering rebuilds it from the season's current
 * week, events change it, and most handled events end in a full redraw of the text page. The rules
 * module decides what may be marked, shown or settled, while this code keeps the cursor, the focus
 * and the playbook choices. START either hands a marked game to the front end and passes its
 * playbooks to the match teams, or asks the rules module to simulate up to the shown week.
 */
#include "leaguescreens/playweekscreen.h"

#include <algorithm>
#include <string>

#include "league/franchise.h"
#include "league/matchteam.h"
#include "league/season.h"
#include "leaguescreens/playweek.h"
#include "leaguescreens/statscrtext.h"
#include "render/2d/presenthelp.h"

namespace {

struct PlayWeekScreenState {
  int shown = 0;
  int last = PLAYWEEK_LASTREGULAR;
  int row = 0;
  bool bookfocus = false;
  int side = 0;  // the playbook row's side: 0 team A (home), 1 team B
  // Set just before a marked game is handed to the front end. Events are ignored from then on,
  // until entering the screen resets the whole state.
  bool busy = false;
  // Indexed by game slot and then side, for the shown week only; the values are team numbers, not
  // league positions.
  PlayWeekBooks books{};
  ScrTextPage page;
};
PlayWeekScreenState PLAYWEEKSCR;

constexpr int kPwTop = 96;
constexpr int kPwRowHeight = 22;

// Rows serve directly as slot numbers, so the list relies on a week's games filling the slots from
// 0 without gaps.
int playweekrows() { return SEAS_weekgamecount(PLAYWEEKSCR.shown); }

std::string playweekcell(int row, int column) {
  // The callee ends the text before anything else and cuts it to this size, so the buffer needs no
  // initial value.
  char text[40];
  PLAYWEEK_gamecolumn(row, column, text, PLAYWEEKSCR.shown);
  return text;
}

const char* playweekteamname(int pos) {
  // League positions are named through the season's order; higher values, such as the all-star
  // sides, are named directly.
  return pos < SEAS_TEAMS ? SEAS_orderteamname(pos) : SEAS_teamname(pos);
}

void playweekdraw() {
  SCRTEXT_clear(PLAYWEEKSCR.page);
  char title[PLAYWEEK_TITLEBYTES];
  PLAYWEEK_title(PLAYWEEKSCR.shown, title);
  ScrTextPage& p = PLAYWEEKSCR.page;
  SCRTEXT_add(p, "<", 24, 24, 2);
  SCRTEXT_add(p, title, 60, 24, 2);
  SCRTEXT_add(p, ">", 600, 24, 2);
  const char* heading = PLAYWEEK_heading(PLAYWEEKSCR.shown);
  SCRTEXT_add(p, "VISITORS", 40, 66, 1);
  SCRTEXT_add(p, "W-L-T", 200, 66, 1);
  SCRTEXT_add(p, heading, 262, 66, 1);
  SCRTEXT_add(p, "HOME", 360, 66, 1);
  SCRTEXT_add(p, "W-L-T", 500, 66, 1);
  SCRTEXT_add(p, heading, 562, 66, 1);
  const int rows = playweekrows();
  for (int r = 0; r < rows; r++) {
    // Row 0 lies at 96 and row 14, the last that 15 slots allow, at 404, which leaves the playbook
    // line at 440 free.
    const int y = kPwTop + kPwRowHeight * r;
    std::string mark = PLAYWEEK_marked(PLAYWEEKSCR.shown, r) ? "*" : "";
    // A marked game under the cursor shows ">*". The arrow leaves the list while the playbook row
    // has the focus and appears on that row instead.
    if (r == PLAYWEEKSCR.row && !PLAYWEEKSCR.bookfocus) mark = ">" + mark;
    SCRTEXT_add(p, mark, 12, y);
    // Column 10 gives "-" but stays empty in the all-star week, so blank record cells do not end
    // up as a row of bare dashes.
    const std::string sep = playweekcell(r, 10);
    SCRTEXT_add(p, playweekcell(r, 0), 40, y);
    SCRTEXT_add(p, playweekcell(r, 1) + sep + playweekcell(r, 2) + sep + playweekcell(r, 3), 200, y);
    SCRTEXT_add(p, playweekcell(r, 4), 262, y);
    SCRTEXT_add(p, playweekcell(r, 5), 360, y);
    SCRTEXT_add(p, playweekcell(r, 6) + sep + playweekcell(r, 7) + sep + playweekcell(r, 8), 500, y);
    SCRTEXT_add(p, playweekcell(r, 9), 562, y);
  }
  // The playbook row of a marked game under the cursor.
  if (PLAYWEEK_marked(PLAYWEEKSCR.shown, PLAYWEEKSCR.row)) {
    const ScheduleGame* g = SEAS_game(PLAYWEEKSCR.shown, PLAYWEEKSCR.row);
    const int team = PLAYWEEKSCR.side == 0 ? g->home : g->away;
    // A playbook is known by the team it belongs to, so its number is turned into a league
    // position to find the name.
    const int book = PLAYWEEKSCR.books[static_cast<std::size_t>(PLAYWEEKSCR.row)][static_cast<std::size_t>(PLAYWEEKSCR.side)];
    std::string line = std::string(PLAYWEEKSCR.bookfocus ? "> " : "") + playweekteamname(team) + " PLAYBOOK: " +
                       SEAS_orderteamname(SEAS_teamorder(book));
    SCRTEXT_add(p, line, 40, 440, 1);
  }
  SCRTEXT_show(p);
}

// Row, focus and side all refer to games of the week shown before, so they go back to the start.
// Playbook choices are replaced by the defaults as well, so edits do not survive a change of week.
void playweeknewweek() {
  PLAYWEEKSCR.row = 0;
  PLAYWEEKSCR.bookfocus = false;
  PLAYWEEKSCR.side = 0;
  PLAYWEEK_defaultplaybooks(PLAYWEEKSCR.shown, PLAYWEEKSCR.books);
}

void playweekclearbooks() {
  // Done on entry and again when leaving through BACK or at the season's end, so a choice made for
  // one game does not carry over to another.
  for (MatchTeam& t : matchteams) t.playbookoverride = 0xFFFF;
}

void playweekenter(void*) {
  PLAYWEEKSCR = PlayWeekScreenState{};
  SEAS_resetunplayed();
  // The shown week must be set before the new-week reset, which loads the default playbooks for
  // it.
  PLAYWEEKSCR.shown = seasonrec.week;
  PLAYWEEKSCR.last = PLAYWEEK_lastweek(seasonrec.week);
  playweeknewweek();
  playweekclearbooks();
  playweekdraw();
}

// Only the page is cleared; the shown week, cursor and playbooks can still be read until the
// screen is entered again.
void playweekexit(void*) { SCRTEXT_clear(PLAYWEEKSCR.page); }

// After settling the shown week stays (its scores are there to see); the
// playoff weeks become reachable as the season gets to them.
void playweeksettled() {
  if (seasonrec.week >= SEAS_REGULARWEEKS) PLAYWEEKSCR.last = seasonrec.week;
  playweeknewweek();
}

EventCode playweekstart() {
  const PlayWeekRoutines& r = PLAYWEEK_routines();
  const int current = seasonrec.week;
  if (PLAYWEEKSCR.shown == current) {
    const PlayWeekScan scan = PLAYWEEK_scan(current);
    if (!scan.playable) return EV_NONE;
    if (scan.marked >= 0) {
      GFX_selectsound();
      PLAYWEEKSCR.busy = true;
      if (r.nextgame) r.nextgame(PLAYWEEKSCR.row);
      // The chosen playbooks of the game the front end plays: team A is
      // match team 0, team B match team 1.
      const int slot = SEAS_currentgame() >= 0 ? SEAS_currentgame() : scan.marked;
      for (int side = 0; side < 2; side++)
        matchteams[static_cast<std::size_t>(side)].playbookoverride =
            PLAYWEEKSCR.books[static_cast<std::size_t>(slot)][static_cast<std::size_t>(side)];
      return EV_NONE;
    }
  }
  if (PLAYWEEKSCR.shown < current) return EV_NONE;
  // Reached for the current week without marks and for later weeks. A refused question returns
  // false and leaves the cursor and playbook choices alone.
  if (PLAYWEEK_simulate(PLAYWEEKSCR.shown)) {
    playweeksettled();
    playweekdraw();
  }
  return EV_NONE;
}

EventCode playweekprocess(void*, Control*, EventCode code) {
  if (PLAYWEEKSCR.busy) return EV_NONE;
  const int rows = playweekrows();
  // Cases that break go on to the redraw at the bottom; those that return skip it, mostly because
  // another routine has taken over.
  switch (code) {
    case EV_SHOWN:
      PLAYWEEKSCR.bookfocus = false;
      break;
    case EV_UP:
    case EV_DOWN:
      if (PLAYWEEKSCR.bookfocus) {
        // With two sides, UP and DOWN do the same thing: 0 becomes 1 and 1 becomes 0.
        PLAYWEEKSCR.side ^= 1;
      } else if (rows > 0) {
        // Adding the row count keeps the remainder from going negative: with 14 rows, UP from row
        // 0 gives 13. The test for rows above keeps an empty week from dividing by zero.
        PLAYWEEKSCR.row = code == EV_UP ? (PLAYWEEKSCR.row + rows - 1) % rows : (PLAYWEEKSCR.row + 1) % rows;
        PLAYWEEKSCR.side = 0;
      }
      GFX_movesound();
      break;
    case EV_LEFT:
    case EV_RIGHT: {
      const int direction = code == EV_LEFT ? -1 : 1;
      GFX_movesound();
      if (PLAYWEEKSCR.bookfocus) {
        std::uint8_t& book = PLAYWEEKSCR.books[static_cast<std::size_t>(PLAYWEEKSCR.row)][static_cast<std::size_t>(PLAYWEEKSCR.side)];
        const int pos = SEAS_teamorder(book);
        // Steps through the playbooks in league order, not by team number: number to position, one
        // step, and back through the order. A position past the league counts as its last one, and
        // LEFT from position 0 wraps to the last team.
        book = seasonrec.order[static_cast<std::size_t>((std::min(pos, SEAS_TEAMS - 1) + SEAS_TEAMS + direction) %
                                                        SEAS_TEAMS)];
      } else {
        PLAYWEEKSCR.shown = PLAYWEEK_stepweek(PLAYWEEKSCR.shown, direction, PLAYWEEKSCR.last);
        playweeknewweek();
      }
      break;
    }
    case EV_TAB:
      if (PLAYWEEK_marked(PLAYWEEKSCR.shown, PLAYWEEKSCR.row)) PLAYWEEKSCR.bookfocus = !PLAYWEEKSCR.bookfocus;
      break;
    case EV_PAIRPREVIOUS: {
      if (PLAYWEEKSCR.bookfocus) break;
      const PlayWeekRoutines& r = PLAYWEEK_routines();
      if (PLAYWEEKSCR.shown == PLAYWEEK_ALLSTARWEEK) {
        // A plain notice with a single button, so the answer is ignored.
        if (r.ask) r.ask("STAR BOWL SCOUTING REPORT", "UNAVAILABLE.", nullptr, "OK", nullptr, 0);
        break;
      }
      const ScheduleGame* g = PLAYWEEKSCR.row < rows ? SEAS_game(PLAYWEEKSCR.shown, PLAYWEEKSCR.row) : nullptr;
      // Only games still to come can be scouted: a past week is refused even if one of its games
      // is unplayed.
      if (!g || g->empty() || g->state() != GS_UNPLAYED || PLAYWEEKSCR.shown < seasonrec.week) break;
      GFX_selectsound();
      // The routine takes team numbers, visitors first, so positions go through the order. Sides
      // outside the league have no entry there and are left out.
      if (r.scout && g->home < SEAS_TEAMS && g->away < SEAS_TEAMS)
        r.scout(seasonrec.order[g->away], seasonrec.order[g->home]);
      return EV_NONE;
    }
    case EV_SELECT:
      if (!PLAYWEEKSCR.bookfocus && PLAYWEEKSCR.row < rows) {
        PLAYWEEK_toggle(PLAYWEEKSCR.shown, PLAYWEEKSCR.row);
        if (!PLAYWEEK_marked(PLAYWEEKSCR.shown, PLAYWEEKSCR.row)) PLAYWEEKSCR.bookfocus = false;
      }
      break;
    case EV_BACK:
    case EV_START:
      // Once the season is over both keys do the same. Without a franchise the screen closes
      // whatever the answer about new schedules is.
      if (PLAYWEEK_seasonover()) {
        playweekclearbooks();
        // The franchise's off-season routine moves on by itself.
        if (PLAYWEEK_seasonend() && !leaguerec()) SCR_pop();
        return EV_NONE;
      }
      if (code == EV_BACK) {
        playweekclearbooks();
        GFX_selectsound();
        SCR_pop();
        return EV_NONE;
      }
      return playweekstart();
    default:
      return EV_NONE;
  }
  playweekdraw();
  return EV_NONE;
}

constexpr const char* kPlayWeekHelp =
    "~G ~I = SCROLL GAMES.|~H ~J = CHANGE WEEK.|LEFT SHIFT = SCOUTING REPORT.|ENTER = SELECT/UNSELECT GAME.|AFTER GAME "
    "IS SELECTED:|   TAB = CHANGE FOCUS.|   ~H ~J = CHANGE TEAM/PLAYBOOK.|SPACEBAR = PLAY SELECTED GAMES.|ESC = ~9.|~2 "
    "OR ~3.@~4|   ~13 GAMES.|   LEFT/RIGHT WEEK ARROWS = CHANGE WEEK.|   ~8 PLAY SELECTED GAMES.|   ~7 ~9.|   ~6|   "
    "BUTTON = CHANGE TEAM/PLAYBOOK (WHEN TEAM(S) SELECTED).|~11|   GAME = SELECT/UNSELECT GAME.|~1 OR ~3.@~G ~I = "
    "SCROLL GAMES.|~H ~J = CHANGE WEEK.|BUT5 = SCOUTING REPORT.|BUT2 = SELECT/UNSELECT GAME.|AFTER GAME IS "
    "SELECTED:|   BUT1 = CHANGE FOCUS.|   ~H ~J = CHANGE TEAM/PLAYBOOK.|START = PLAY SELECTED GAMES.|BUT3 = ~9.|~1 OR "
    "~2.";

}  // namespace

// BACK is handled by the process routine, which pops the screen itself after clearing the playbook
// choices.
ScreenDesc PLAYweek{playweekenter, playweekprocess, playweekexit, kPlayWeekHelp, "PLAYweek", SCR_NOARGUMENT,
                    SCR_ANYSLOT, SCRF_OWNBACK, 0};

ScreenDesc* PLAYWEEK_screen() { return &PLAYweek; }
int PLAYWEEK_shownweek() { return PLAYWEEKSCR.shown; }
int PLAYWEEK_cursorrow() { return PLAYWEEKSCR.row; }
bool PLAYWEEK_bookfocus() { return PLAYWEEKSCR.bookfocus; }
// Gives -1 for a slot or side out of range, a value no stored playbook can have because the
// entries are unsigned bytes.
int PLAYWEEK_book(int slot, int side) {
  return slot >= 0 && slot < SEAS_SLOTS && side >= 0 && side < 2
             ? PLAYWEEKSCR.books[static_cast<std::size_t>(slot)][static_cast<std::size_t>(side)]
             : -1;
}
