/*
 * Reads and changes the season record for one week at a time: it formats the cells of the game
 * list, tallies team records, marks games for the field and settles weeks. Questions, the busy
 * overlay and other front-end work go through one replaceable table of routines, whose entries may
 * be null. Simulating runs from the scan and the question to the settling and then the end check.
 * Settling works on the season's current week and counts on the advance step to move it on, so a
 * range of weeks is settled by repeating the same call.
 */
#include "leaguescreens/playweek.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/systask.h"
#include "league/franchise.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/season.h"
#include "render/2d/presenthelp.h"

namespace {

// Stands in while nothing is installed, so callers test single entries for null and need no test
// of the table pointer.
const PlayWeekRoutines playweeknone{};
const PlayWeekRoutines* playweekroutines = &playweeknone;

bool playweekvalid(int week) { return week >= 0 && week < SEAS_WEEKS; }

// An index out of range gives null, the same answer callers must handle for an absent game, so
// they can pass loop or cursor values without checking them first.
const ScheduleGame* playweekgame(int week, int slot) {
  return playweekvalid(week) && slot >= 0 && slot < SEAS_SLOTS ? SEAS_game(week, slot) : nullptr;
}

// The result is a button index: 0 is "YES", so callers go on only when they get 0. With no
// question routine installed the answer is 1 and nothing is settled.
int playweekask(const char* first, const char* second, const char* third) {
  const PlayWeekRoutines& r = PLAYWEEK_routines();
  // The second button ("NO") is preselected: settling cannot be undone.
  return r.ask ? r.ask(first, second, third, "YES", "NO", 1) : 1;
}

void playweekbusy() {
  const PlayWeekRoutines& r = PLAYWEEK_routines();
  if (r.busy) r.busy(1);
  // The front end gets four frames between raising the overlay and the long job that the caller
  // starts next.
  for (int i = 0; i < 4; i++)
    if (r.pump) r.pump();
}

void playweekunbusy() {
  if (PLAYWEEK_routines().busy) PLAYWEEK_routines().busy(0);
}

// The franchise team's league position, -1 without a franchise.
int playweekfranchiseteam() {
  const std::uint8_t* f = leaguerec();
  if (!f) return -1;
  // The record holds a team, while games hold league positions, so it is converted here before it
  // can be compared with a game's sides.
  const int pos = SEAS_teamorder(f[franrec::USERTEAM]);
  return pos < SEAS_TEAMS ? pos : -1;
}

// Scores come in from the counted team's point of view; the caller swaps them for an away game.
void playweekcount(PlayWeekRecord& r, int mine, int theirs) {
  if (mine > theirs)
    r.wins++;
  else if (mine < theirs)
    r.losses++;
  else
    r.ties++;
}

}  // namespace

const PlayWeekRoutines* PLAYWEEK_setroutines(const PlayWeekRoutines* routines) {
  // The built-in table is reported as null, so handing the result back later restores the same
  // situation. The pointer itself is kept, so an installed table must outlive its use.
  const PlayWeekRoutines* old = playweekroutines == &playweeknone ? nullptr : playweekroutines;
  playweekroutines = routines ? routines : &playweeknone;
  return old;
}

const PlayWeekRoutines& PLAYWEEK_routines() { return *playweekroutines; }

// In week 3 this gives 16, so coming regular weeks can be browsed; in week 18 it gives 18, so
// later playoff rounds stay out of reach.
int PLAYWEEK_lastweek(int current) { return current >= SEAS_REGULARWEEKS ? current : PLAYWEEK_LASTREGULAR; }

int PLAYWEEK_stepweek(int shown, int direction, int last) {
  if (last < 0) return 0;
  // A week beyond the last is pulled back into range: with 20 shown and 16 as the last, LEFT gives
  // 16 and RIGHT gives 0.
  if (direction < 0) return shown <= 0 ? last : std::min(shown - 1, last);
  return shown >= last ? 0 : std::max(shown + 1, 0);
}

const char* PLAYWEEK_heading(int shown) {
  const ScheduleGame* last = playweekgame(shown, 0);
  const bool final = last && last->state() == GS_FINAL;
  // Earlier weeks are known by their number alone. A season's closing week may have no later week
  // to make it a past one, so the state of its first game decides instead.
  if (shown < seasonrec.week || (shown == PLAYWEEK_ALLSTARWEEK && final) ||
      (shown == 20 && final && seasonrec.custom == 1))
    return "SCORE";
  return "TIME/DATE";
}

void PLAYWEEK_title(int shown, std::span<char> title) {
  if (title.empty()) return;
  static constexpr const char* rounds[] = {"WILDCARD PLAYOFFS", "DIVISION PLAYOFFS", "CONF. PLAYOFFS", "TITLE BOWL",
                                           "STAR BOWL"};
  // Week 17 takes the first round name and week 21 the fifth. Other weeks are stored from zero but
  // printed from one, so week 0 reads "WEEK 1".
  if (shown >= SEAS_REGULARWEEKS && shown <= PLAYWEEK_ALLSTARWEEK)
    std::snprintf(title.data(), title.size(), "%s", rounds[shown - SEAS_REGULARWEEKS]);
  else
    std::snprintf(title.data(), title.size(), "WEEK %d", shown + 1);
}

PlayWeekRecord PLAYWEEK_counted(int team, int week) {
  PlayWeekRecord r;
  // The given week is left out, so the tally is the record a team brings into it: week 3 counts
  // weeks 0 to 2, and week 0 gives all zeros. The cap keeps playoff games out.
  const int end = std::min(week, SEAS_REGULARWEEKS);
  for (int w = 0; w < end; w++)
    for (int s = 0; s < SEAS_SLOTS; s++) {
      const ScheduleGame* g = playweekgame(w, s);
      if (!g || g->empty() || g->state() == GS_UNPLAYED) continue;
      if (g->home == team) playweekcount(r, g->homescore, g->awayscore);
      else if (g->away == team) playweekcount(r, g->awayscore, g->homescore);
    }
  return r;
}

int PLAYWEEK_wins(int team, int week) { return PLAYWEEK_counted(team, week).wins; }
int PLAYWEEK_losses(int team, int week) { return PLAYWEEK_counted(team, week).losses; }
int PLAYWEEK_ties(int team, int week) { return PLAYWEEK_counted(team, week).ties; }

PlayWeekRecord PLAYWEEK_record(int team, int shown) {
  const int current = seasonrec.week;
  // With week 5 current, week 8 shows the standings while week 3 counts the games of weeks 0 to 2.
  // In week 0 the counted record is used even for later weeks.
  if (shown > current && current >= 1 && current <= PLAYWEEK_LASTREGULAR && team >= 0 && team < SEAS_TEAMS) {
    const StandingsEntry& e = seasonrec.standings[static_cast<std::size_t>(team)];
    return {e.wins, e.losses, e.ties};
  }
  return PLAYWEEK_counted(team, shown);
}

void PLAYWEEK_gamecolumn(int row, int column, std::span<char> text, int shown) {
  if (text.empty()) return;
  // Ends the text at once, so each early return below leaves a valid empty cell.
  text[0] = 0;
  const ScheduleGame* g = playweekgame(shown, row);
  if (!g || g->empty() || column < 0 || column >= PLAYWEEK_COLUMNS) return;
  auto put = [&](const std::string& s) { std::snprintf(text.data(), text.size(), "%s", s.c_str()); };
  // Columns 0-4 are team B's (the visitors), 5-9 team A's (the hosts).
  const bool visitors = column < 5;
  const int team = visitors ? g->away : g->home;
  // Both sides share one set of parts: column 7 is the hosts' part 2, their losses. Columns from
  // 10 up are all the separator.
  const int part = column < 10 ? column % 5 : 5;
  switch (part) {
    case 0:
      put(SEAS_orderteamname(team));
      return;
    case 1:
    case 2:
    case 3: {
      // Sides that are not league positions have no record, so these cells stay blank.
      if (team >= SEAS_TEAMS) return;
      const PlayWeekRecord r = PLAYWEEK_record(team, shown);
      put(std::to_string(part == 1 ? r.wins : part == 2 ? r.losses : r.ties));
      return;
    }
    case 4:
      if (g->state() != GS_UNPLAYED)
        put(std::to_string(visitors ? g->awayscore : g->homescore));
      else
        put(visitors ? SEAS_gamedate(shown, row) : SEAS_kickofftime(shown, row));
      return;
    default:
      if (shown != PLAYWEEK_ALLSTARWEEK) put("-");
      return;
  }
}

bool PLAYWEEK_marked(int week, int slot) {
  const ScheduleGame* g = playweekgame(week, slot);
  // The flag alone is not enough: it may still be set on a game that has left the unplayed state.
  return g && !g->empty() && g->state() == GS_UNPLAYED && g->usergame == 1;
}

bool PLAYWEEK_toggle(int shown, int slot) {
  ScheduleGame* g = playweekvalid(shown) && slot >= 0 && slot < SEAS_SLOTS ? SEAS_game(shown, slot) : nullptr;
  if (!g || g->empty() || g->state() == GS_FINAL) return false;
  const int franchise = playweekfranchiseteam();
  // A franchise whose team has no league position can mark nothing outside the all-star week.
  // Without a franchise the whole test is skipped.
  if (leaguerec() && seasonrec.week != PLAYWEEK_ALLSTARWEEK && (franchise < 0 || (g->home != franchise && g->away != franchise)))
    return false;
  GFX_selectsound();
  g->usergame = g->usergame ? 0 : 1;
  return true;
}

void PLAYWEEK_defaultplaybooks(int week, PlayWeekBooks& books) {
  for (int s = 0; s < SEAS_SLOTS; s++) {
    const ScheduleGame* g = playweekgame(week, s);
    for (int side = 0; side < 2; side++) {
      // Slots without a game get 0 on both sides, so nothing from a previously shown week survives
      // in the array.
      std::uint8_t book = 0;
      if (g && !g->empty()) {
        const int pos = side == 0 ? g->home : g->away;
        // League positions go through the season's order to become team numbers; higher values are
        // looked up in the roster as they are.
        const int team = pos < SEAS_TEAMS ? seasonrec.order[static_cast<std::size_t>(pos)] : pos;
        if (const TeamRecord* r = ROSTER_teamrec(team)) book = r->info.offplaybook;
      }
      books[static_cast<std::size_t>(s)][static_cast<std::size_t>(side)] = book;
    }
  }
}

bool PLAYWEEK_seasonover() {
  const ScheduleGame* g = playweekgame(seasonrec.custom == 1 ? 20 : PLAYWEEK_ALLSTARWEEK, 0);
  return g && g->state() == GS_FINAL;
}

PlayWeekScan PLAYWEEK_scan(int week) {
  PlayWeekScan scan;
  for (int s = 0; s < SEAS_SLOTS; s++) {
    const ScheduleGame* g = playweekgame(week, s);
    if (!g || g->empty() || g->state() != GS_UNPLAYED) continue;
    scan.playable = true;
    // The lowest marked slot wins. With slot 0 final, slot 1 unplayed and slot 2 marked, the scan
    // gives playable and 2.
    if (g->usergame == 1 && scan.marked < 0) scan.marked = s;
  }
  return scan;
}

void PLAYWEEK_settleweek() {
  const int week = seasonrec.week;
  ScheduleGame* allstar = week == PLAYWEEK_ALLSTARWEEK ? SEAS_game(PLAYWEEK_ALLSTARWEEK, 0) : nullptr;
  if (allstar) {
    // The all-star squads play as the title game's two teams.
    const ScheduleGame* title = SEAS_game(20, 0);
    allstar->home = title->home;
    allstar->away = title->away;
  }
  // The borrowed teams must be in place before this call, since preparing, simulating and
  // finishing all run on the schedule entry as it stands.
  SEAS_prepareweek(nullptr, -1);
  for (int i = 0; i < PLAYWEEK_SETTLEPASSES; i++) SEAS_simweek();
  SEAS_finishweek();
  SEAS_advanceweek();
  // The pointer was taken before the week advanced, so it still tells that the all-star sides have
  // to be put back.
  if (allstar) {
    allstar->home = SEAS_ALLSTARHOME;
    allstar->away = SEAS_ALLSTARAWAY;
  }
}

bool PLAYWEEK_endcheck() {
  const std::uint8_t* f = leaguerec();
  if (!f) return false;
  const ScheduleGame* allstar = SEAS_game(PLAYWEEK_ALLSTARWEEK, 0);
  const bool over = seasonrec.week >= PLAYWEEK_ALLSTARWEEK && allstar && allstar->state() == GS_FINAL &&
                    SEAS_completedseasons() >= 14;
  if (FRAN_userstatelow() != 1 && !over) return false;
  // The overlay comes down before the coach rating takes over, so a caller that gets true need not
  // lower it.
  playweekunbusy();
  if (PLAYWEEK_routines().coachrating) PLAYWEEK_routines().coachrating();
  return true;
}

bool PLAYWEEK_simulate(int shown) {
  const int current = seasonrec.week;
  if (shown < current || !playweekvalid(shown)) return false;
  if (shown == current) {
    const PlayWeekScan scan = PLAYWEEK_scan(current);
    // A marked game blocks the settling of the current week; it has to be played or unmarked
    // first.
    if (!scan.playable || scan.marked >= 0) return false;
    if (playweekask("SIMULATE ALL GAMES?", nullptr, nullptr) != 0) return false;
    playweekbusy();
    PLAYWEEK_settleweek();
    playweekunbusy();
    PLAYWEEK_endcheck();
    return true;
  }
  GFX_selectsound();
  if (playweekask("SIMULATE ALL GAMES THROUGH", "SELECTED WEEK INCLUDING", "HIGHLIGHTED GAMES?") != 0) return false;
  playweekbusy();
  // From week 5 to a shown week 8 this settles 5, 6, 7 and 8 and stops when the season reaches 9.
  // It ends only because settling advances the week, hence the check at the bottom.
  while (seasonrec.week <= shown) {
    const int week = seasonrec.week;
    // Marked games of the weeks in between are simulated too.
    for (int s = 0; s < SEAS_SLOTS; s++) {
      ScheduleGame* g = SEAS_game(week, s);
      if (g && !g->empty() && g->state() == GS_UNPLAYED) g->usergame = 0;
    }
    PLAYWEEK_settleweek();
    runsystemtasks(0);
    if (PLAYWEEK_endcheck()) return true;
    if (seasonrec.week == week) break;  // the season's last week: nothing follows
  }
  playweekunbusy();
  return true;
}

bool PLAYWEEK_seasonend() {
  if (!PLAYWEEK_seasonover()) return false;
  const PlayWeekRoutines& r = PLAYWEEK_routines();
  GFX_selectsound();
  if (leaguerec()) {
    FRAN_setstage(4);
    if (r.offseason) r.offseason();
    return true;
  }
  // "NO" keeps the schedule but still returns true, because the result tells that the season was
  // over, not what was answered.
  if (playweekask("RESTART THE SEASON", "WITH NEW SCHEDULES?", nullptr) == 0) SEAS_generateschedule();
  return true;
}
