/*
 * Turns league model data into text pages and runs three screens: a scrolling news list, a roster
 * list that can be filtered and sorted, and a count of players by position class. The exported
 * helpers compute lines, labels and rows; each screen's enter function fills file-level state and
 * draws, process reacts to keys, and exit clears the page. The roster list and the breakdown both
 * load matchteams[0] on entry. The list works out the filter's adjustment just before it pushes
 * the breakdown, which drops it when the user leaves.
 */
#include "leaguescreens/frunews.h"

#include <algorithm>
#include <cstdio>

#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/matchteam.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/fruirules.h"
#include "leaguescreens/statscrattr.h"
#include "leaguescreens/statscrtext.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"

namespace {

std::optional<RosterSet55> frunewsfilter;

}  // namespace

// Walks the choice's items in order and stops at the first one the league model can't find, so a
// count that is too high just ends the list early. Team choices are one higher than team numbers:
// choice 1 reads team[0].
std::vector<FruiNewsLine> FRUI_newslines(const LeagueNews* news, int choice) {
  std::vector<FruiNewsLine> out;
  if (news && choice >= 0 && choice < FRUI_NEWSCHOICES) {
    const int count = choice == 0 ? news->total : news->team[static_cast<std::size_t>(choice - 1)];
    for (int n = 0; n < count; n++) {
      NewsItem item;
      const bool found = choice == 0 ? FRAN_newsitem(*news, n, &item) : FRAN_newsitemteam(*news, choice - 1, n, &item);
      if (!found) break;
      const Transaction* t = FRAN_transaction(item.team, item.entry);
      // Text is made on first use: an entry without lines is asked for its text, then looked up
      // again so that the code below reads the filled entry.
      if (t && t->lines.empty()) FRAN_newstext(item.team, item.entry);
      t = FRAN_transaction(item.team, item.entry);
      // Item lines count from 1. A line of 0 would become a huge index, fail the size test below
      // and give an empty string.
      const std::size_t k = static_cast<std::size_t>(item.line - 1);
      out.push_back({t && k < t->lines.size() ? t->lines[k] : std::string(), item.line == 1});
    }
  }
  // Null news, a choice out of range and a count of zero all end here, so callers get at least one
  // line.
  if (out.empty()) out.push_back({"NONE", false});
  return out;
}

void FRUI_setrosterfilter(const RosterSet55& set) { frunewsfilter = set; }
void FRUI_clearrosterfilter() { frunewsfilter.reset(); }
const std::optional<RosterSet55>& FRUI_rosterfilter() { return frunewsfilter; }

// Two filtered players of class 3 give -2 at index 3, ready to be added to the counts.
std::array<int, FRAN_CLASSES> FRUI_breakdownadjust(const RosterSet55& set, const PlayerId* ids,
                                                   const PlayerRecord* records) {
  std::array<int, FRAN_CLASSES> adjust{};
  for (int s = 0; s < ROSTER_SLOTS && ids[s] != PID_EMPTY; s++) {
    if (!set[static_cast<std::size_t>(s)]) continue;
    const int c = FRAN_posclass(REC_code(records[s]));
    if (c >= 0 && c < FRAN_CLASSES) adjust[static_cast<std::size_t>(c)]--;
  }
  return adjust;
}

const char* FRUI_classlabel(int c) {
  // The order must match the class numbers FRAN_posclass returns.
  static constexpr const char* kLabels[FRAN_CLASSES] = {"QB", "HB", "FB", "WR", "TE", "OL", "DL", "LB", "DB", "K", "P"};
  return c >= 0 && c < FRAN_CLASSES ? kLabels[c] : "";
}

// A null adjust leaves the counts as they are; a count of 4 with an adjustment of -1 shows 3.
std::array<FruiBreakdownRow, FRAN_CLASSES> FRUI_breakdownrows(const std::array<int, FRAN_CLASSES>& counts,
                                                              const std::array<int, FRAN_CLASSES>* adjust) {
  std::array<FruiBreakdownRow, FRAN_CLASSES> rows{};
  for (int c = 0; c < FRAN_CLASSES; c++) {
    const auto i = static_cast<std::size_t>(c);
    rows[i] = {FRUI_classlabel(c), counts[i] + (adjust ? (*adjust)[i] : 0), FRAN_posquota(c)};
  }
  return rows;
}

const char* FRUI_viewpositionlabel(int option) {
  if (option == 0) return "ALL";
  return option > 0 && option < FRUI_VIEWPOSITIONS ? REC_positionname(option - 1) : "";
}
int FRUI_viewpositioncode(int option) { return option > 0 && option < FRUI_VIEWPOSITIONS ? option - 1 : 255; }
// Sort codes start at 2, so option 1 gives 2 and option 17 gives 18, while position codes start at
// 0. In both functions option 0 and anything out of range give 255.
int FRUI_viewsortcode(int option) { return option > 0 && option < FRUI_VIEWSORTS ? option + 1 : 255; }

namespace {

// Without a league record the answer is 255, which is no real team; frubreakenter tests for that
// before it asks for a name.
int frunewsuserteam() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::USERTEAM] : 255;
}

// Leaves early on an empty list, because std::clamp needs an upper bound that is not below the
// lower one. A page step past the end stops on the last entry: cursor 15 of 20 plus 12 becomes 19.
// The sound plays when the cursor really moved.
void frunewsmove(int& cursor, int count, EventCode code, int page) {
  if (count <= 0) return;
  const int before = cursor;
  if (code == EV_UP || code == EV_GRIDUP) cursor--;
  if (code == EV_DOWN || code == EV_GRIDDOWN) cursor++;
  if (code == EV_PAGEUP) cursor -= page;
  if (code == EV_PAGEDOWN) cursor += page;
  cursor = std::clamp(cursor, 0, count - 1);
  if (cursor != before) GFX_movesound();
}

// ---- LEAGUEnews ------------------------------------------------------------------

constexpr int kFrunewsRows = 15;
// top is the index of the first line on the page. lines keeps the chosen news, so scrolling
// redraws without asking the league model again.
struct FrunewsWork {
  int choice = 0;
  int top = 0;
  int focus = 0;  // 0 the VIEW FOR item, 1 the lines
  int mapflag = 0;
  std::vector<FruiNewsLine> lines;
};
FrunewsWork frunewswork;
ScrTextPage frunewspage;

void frunewsshow() {
  SCRTEXT_clear(frunewspage);
  SCRTEXT_add(frunewspage, "LEAGUE NEWS", 240, 20, 0);
  const std::string view =
      std::string(frunewswork.focus == 0 ? "> " : "  ") + "VIEW FOR  " +
      (frunewswork.choice == 0 ? std::string("ZGR") : std::string(SEAS_teamname(frunewswork.choice - 1)));
  SCRTEXT_add(frunewspage, view, 40, 52, 0);
  const int count = static_cast<int>(frunewswork.lines.size());
  for (int i = frunewswork.top; i < count && i < frunewswork.top + kFrunewsRows; i++) {
    const FruiNewsLine& l = frunewswork.lines[static_cast<std::size_t>(i)];
    SCRTEXT_add(frunewspage, (l.first ? "* " : "  ") + l.text, 30, 90 + 24 * (i - frunewswork.top), 0);
  }
  SCRTEXT_show(frunewspage);
}

void frunewschoose(int choice) {
  // Adding the number of choices before the remainder makes both ends wrap: with 31 choices, -1
  // becomes 30 and 31 becomes 0.
  frunewswork.choice = (choice + FRUI_NEWSCHOICES) % FRUI_NEWSCHOICES;
  frunewswork.lines = FRUI_newslines(FRAN_news(), frunewswork.choice);
  frunewswork.top = 0;
}

// The work state is cleared first because the map flag is stored in it. News is prepared and built
// when there is none, before frunewschoose reads it.
void frunewsenter(void*) {
  frunewswork = FrunewsWork{};
  frunewswork.mapflag = ROSTER_beginplayermap();
  if (!FRAN_news()) {
    FRAN_newsprep();
    FRAN_buildnews();
  }
  frunewschoose(0);
  frunewsshow();
}

EventCode frunewsprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_TAB:
      frunewswork.focus ^= 1;
      frunewsshow();
      break;
    case EV_LEFT:
    case EV_RIGHT:
      if (frunewswork.focus != 0) break;
      GFX_movesound();
      frunewschoose(frunewswork.choice + (code == EV_LEFT ? -1 : 1));
      frunewsshow();
      break;
    case EV_UP:
    case EV_DOWN:
    case EV_PAGEUP:
    case EV_PAGEDOWN: {
      // Counts scroll positions, not lines: 40 lines allow tops 0 to 25, passed as a count of 26.
      // Fifteen lines or fewer leave one position, so the page stays put. Scrolling works with
      // either focus.
      const int most = std::max(0, static_cast<int>(frunewswork.lines.size()) - kFrunewsRows);
      frunewsmove(frunewswork.top, most + 1, code, kFrunewsRows);
      frunewsshow();
      break;
    }
    case EV_SELECT:
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

// Undoes frunewsenter: the cached lines and the league model's news go, then the player map is
// closed with its saved flag.
void frunewsexit(void*) {
  SCRTEXT_clear(frunewspage);
  frunewswork.lines.clear();
  FRAN_freenews();
  ROSTER_endplayermap(frunewswork.mapflag);
}

constexpr const char* kFrunewsHelp =
    "TAB = CHANGE FOCUS.|WHILE TEAM:|   ~H ~J = CHANGE BETWEEN TEAMS AND THE ZGR.|OTHERWISE:|   ~G ~I = SCROLL "
    "ARTICLES.|SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   ~5|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~H ~J = CHANGE "
    "BETWEEN TEAMS AND THE ZGR.|~G ~I = SCROLL ARTICLES.|START, BUT2, BUT3 = ~9.| |~1 OR ~2.";

// ---- VIEWroster ---------------------------------------------------------------------

constexpr int kFruviewRows = 12;
// The first two values are the board's own, so the item can go straight to FRUI_stepboardoption.
// The labels in fruviewshow rely on the same order.
enum FruviewItem : int { FRUVIEW_POSITION = FRUI_BOARDPOSITION, FRUVIEW_SORT = FRUI_BOARDSORT, FRUVIEW_BREAKDOWN, FRUVIEW_ITEMS };
struct FruviewWork {
  FruiBoardOptions options;
  int item = FRUVIEW_POSITION;
  int focus = 0;  // 0 the menu, 1 the list
  int cursor = 0;
  // Set by the leaving keys so that fruviewexit can tell a real exit from being covered by the
  // breakdown. open stays true in the second case, which tells fruviewenter to restore the
  // options.
  bool done = false;
  bool open = false;
  int mapflag = 0;
  RatedList list;
};
FruviewWork fruviewwork;
ScrTextPage fruviewpage;
std::optional<std::array<int, FRAN_CLASSES>> fruviewadjust;

void fruviewbuild() {
  const MatchTeam& m = matchteams[0];
  int size = 0;
  while (size < ROSTER_SLOTS && m.ids[static_cast<std::size_t>(size)] != PID_EMPTY) size++;
  std::vector<bool> excluded(static_cast<std::size_t>(size), false);
  if (frunewsfilter)
    for (int s = 0; s < size; s++) excluded[static_cast<std::size_t>(s)] = (*frunewsfilter)[static_cast<std::size_t>(s)];
  fruviewwork.list = FRAN_ratinglist(std::span<const PlayerRecord>(m.records.data(), static_cast<std::size_t>(size)),
                                     &excluded, FRUI_viewsortcode(fruviewwork.options.sort),
                                     FRUI_viewpositioncode(fruviewwork.options.position), 0, false);
  // A new list may be shorter, and the player panel indexes it with the cursor.
  fruviewwork.cursor = 0;
}

void fruviewshow() {
  SCRTEXT_clear(fruviewpage);
  const MatchTeam& m = matchteams[0];
  SCRTEXT_add(fruviewpage, "VIEW ROSTER", 240, 20, 0);
  const std::string items[FRUVIEW_ITEMS] = {
      std::string("POSITION  ") + FRUI_viewpositionlabel(fruviewwork.options.position),
      std::string("SORT  ") + FOFF_attributelabel(static_cast<std::uint16_t>(FRUI_viewsortcode(fruviewwork.options.sort))),
      "ROSTER BREAKDOWN",
  };
  for (int i = 0; i < FRUVIEW_ITEMS; i++)
    SCRTEXT_add(fruviewpage, (fruviewwork.focus == 0 && i == fruviewwork.item ? "> " : "  ") + items[i], 30 + 200 * i,
                50, 0);
  const int count = static_cast<int>(fruviewwork.list.items.size());
  if (count == 0) SCRTEXT_add(fruviewpage, "NO PLAYERS AVAILABLE.", 40, 110, 0);
  // Keeps the cursor near the middle: with 53 players, cursor 20 starts the window at 14, while
  // cursor 50 is held at 41 so the last page stays full.
  const int top = std::clamp(fruviewwork.cursor - kFruviewRows / 2, 0, std::max(0, count - kFruviewRows));
  const std::uint16_t codes[] = {255, 2, 3, 4, 5, 6, 7, 8, 9};
  // Seventeen blanks match the row prefix: two for the mark, thirteen for the name, two after it.
  const std::string heading = "                 " + FRUI_ratingcells(nullptr, 0, codes);
  if (count > 0) SCRTEXT_add(fruviewpage, heading, 20, 84, 0);
  for (int i = top; i < count && i < top + kFruviewRows; i++) {
    const int s = fruviewwork.list.items[static_cast<std::size_t>(i)];
    char line[128];
    std::snprintf(line, sizeof line, "%s%-13s  ", fruviewwork.focus == 1 && i == fruviewwork.cursor ? "> " : "  ",
                  std::string(REC_text(m.records[static_cast<std::size_t>(s)].name)).c_str());
    const std::string row = line + FRUI_ratingcells(m.records.data(), s, codes);
    SCRTEXT_add(fruviewpage, row, 20, 110 + 22 * (i - top), 0);
  }
  // The cursor player's panel.
  if (count > 0) {
    const PlayerRecord& p = m.records[static_cast<std::size_t>(fruviewwork.list.items[static_cast<std::size_t>(fruviewwork.cursor)])];
    char panel[96];
    // Height is held in inches, so 74 prints as 6'2"; weight is held less 145, so 80 prints as
    // 225.
    std::snprintf(panel, sizeof panel, "%d %s  %d'%d\"  %d LBS  %s  YR %d", p.jersey, std::string(REC_text(p.name)).c_str(),
                  p.ratings[COL_HGT] / 12, p.ratings[COL_HGT] % 12, p.ratings[COL_WGT] + 145,
                  REC_positionname(REC_code(p)), p.ratings[COL_YRS]);
    SCRTEXT_add(fruviewpage, panel, 40, 400, 0);
  }
  SCRTEXT_show(fruviewpage);
}

void fruviewenter(void*) {
  // Coming back from the breakdown keeps the chosen options.
  const FruviewWork before = fruviewwork;
  fruviewwork = FruviewWork{};
  if (before.open) {
    fruviewwork.options = before.options;
    fruviewwork.item = before.item;
  }
  fruviewwork.open = true;
  fruviewwork.mapflag = ROSTER_beginplayermap();
  // Loading must come before fruviewbuild, which reads matchteams[0].
  FRAN_loadworkteam(frunewsuserteam(), 0);
  fruviewbuild();
  fruviewshow();
}

EventCode fruviewprocess(void*, Control*, EventCode code);

void fruviewexit(void*) {
  SCRTEXT_clear(fruviewpage);
  ROSTER_endplayermap(fruviewwork.mapflag);
  fruviewwork.mapflag = 0;
  // Resetting the state also drops open, so the next entry starts with default options.
  if (fruviewwork.done) {
    frunewsfilter.reset();
    fruviewwork = FruviewWork{};
  }
}

constexpr const char* kFruviewHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|   ENTER = SELECT "
    "OPTION.|OTHERWISE:|   ~G ~I = SCROLL PLAYERS.|   ~H ~J = SCROLL ATTRIBUTES.|SPACEBAR, ESC = ~9.|~2 OR ~3.@~4|   "
    "~5|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT2 = SELECT OPTION.|START, "
    "BUT3 = ~9.| |~1 OR ~2.";

// ---- ROSTERbreakdown ------------------------------------------------------------

ScrTextPage frubreakpage;
bool frubreakdone = false;

void frubreakenter(void*) {
  frubreakdone = false;
  SCRTEXT_clear(frubreakpage);
  const int team = frunewsuserteam();
  FRAN_loadworkteam(team, 0);
  std::array<int, FRAN_CLASSES> counts{};
  for (int c = 0; c < FRAN_CLASSES; c++) counts[static_cast<std::size_t>(c)] = FRAN_countposgroup(matchteams[0], c);
  const auto rows = FRUI_breakdownrows(counts, fruviewadjust ? &*fruviewadjust : nullptr);
  SCRTEXT_add(frubreakpage, "ROSTER BREAKDOWN", 210, 20, 0);
  if (team < LEAGUE_TEAMS) SCRTEXT_add(frubreakpage, SEAS_teamname(team), 60, 56, 0);
  SCRTEXT_add(frubreakpage, "POSITION", 60, 90, 0);
  SCRTEXT_add(frubreakpage, "PLAYERS", 260, 90, 0);
  SCRTEXT_add(frubreakpage, "MINIMUM", 420, 90, 0);
  for (int c = 0; c < FRAN_CLASSES; c++) {
    const FruiBreakdownRow& r = rows[static_cast<std::size_t>(c)];
    const int y = 120 + 26 * c;
    SCRTEXT_add(frubreakpage, r.label, 60, y, 0);
    SCRTEXT_add(frubreakpage, std::to_string(r.count), 260, y, 0);
    SCRTEXT_add(frubreakpage, std::to_string(r.minimum), 420, y, 0);
  }
  SCRTEXT_show(frubreakpage);
}

EventCode frubreakprocess(void*, Control*, EventCode code) {
  if (code == EV_SELECT || code == EV_BACK || code == EV_START) {
    GFX_selectsound();
    // Must be set before the pop so that frubreakexit sees it and drops the adjustment.
    frubreakdone = true;
    SCR_pop();
  }
  return EV_NONE;
}

void frubreakexit(void*) {
  SCRTEXT_clear(frubreakpage);
  if (frubreakdone) fruviewadjust.reset();
}

constexpr const char* kFrubreakHelp =
    "SPACEBAR, ENTER, ESC = ~9.| |~2 OR ~3.@~4|   LEFT/~8 ~9.|   ~6| |~1 OR ~3.@START, BUT2, BUT3 = ~9.| |~1 OR ~2.";

ScreenDesc ROSTERbreakdown{frubreakenter, frubreakprocess, frubreakexit, kFrubreakHelp, "ROSTERbreakdown",
                           SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

EventCode fruviewprocess(void*, Control*, EventCode code) {
  const int count = static_cast<int>(fruviewwork.list.items.size());
  switch (code) {
    case EV_TAB:
      fruviewwork.focus ^= 1;
      fruviewshow();
      break;
    case EV_UP:
    case EV_DOWN:
    case EV_PAGEUP:
    case EV_PAGEDOWN:
      // Page keys act on the list alone; the menu moves one item at a time and stops at its ends
      // instead of wrapping.
      if (fruviewwork.focus == 1) {
        frunewsmove(fruviewwork.cursor, count, code, kFruviewRows);
      } else if (code == EV_UP || code == EV_DOWN) {
        const int item = std::clamp(fruviewwork.item + (code == EV_UP ? -1 : 1), 0, FRUVIEW_ITEMS - 1);
        if (item != fruviewwork.item) GFX_movesound();
        fruviewwork.item = item;
      }
      fruviewshow();
      break;
    case EV_LEFT:
    case EV_RIGHT: {
      if (fruviewwork.focus != 0) break;
      const int step = code == EV_LEFT ? -1 : 1;
      if (!FRUI_stepboardoption(fruviewwork.options, fruviewwork.item, step, FRUI_VIEWPOSITIONS, FRUI_VIEWSORTS))
        break;
      GFX_movesound();
      fruviewbuild();
      fruviewshow();
      break;
    }
    case EV_SELECT:
      if (fruviewwork.focus != 0 || fruviewwork.item != FRUVIEW_BREAKDOWN) break;
      GFX_selectsound();
      if (frunewsfilter) {
        const MatchTeam& m = matchteams[0];
        // Filter slots refer to the roster loaded into matchteams[0] on entry, so the adjustment
        // is computed here, before the breakdown loads the work team again.
        fruviewadjust = FRUI_breakdownadjust(*frunewsfilter, m.ids.data(), m.records.data());
      } else {
        fruviewadjust.reset();
      }
      SCR_push(&ROSTERbreakdown);
      break;
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      fruviewwork.done = true;
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

}  // namespace

ScreenDesc LEAGUEnews{frunewsenter, frunewsprocess, frunewsexit, kFrunewsHelp, "LEAGUEnews", SCR_NOARGUMENT,
                      SCR_ANYSLOT, 0, 0};
ScreenDesc FRANCHISEroster{fruviewenter, fruviewprocess, fruviewexit, kFruviewHelp, "VIEWroster", SCR_NOARGUMENT,
                      SCR_ANYSLOT, SCRF_OWNBACK, 0};

ScreenDesc* FRUI_breakdownscreen() { return &ROSTERbreakdown; }
ScreenDesc* FRUI_viewrosterscreen() { return &FRANCHISEroster; }

// Call this with the screens closed: it zeroes the map flags that their exit functions hand back.
void FRUI_resetnewsscreens() {
  frunewsfilter.reset();
  fruviewadjust.reset();
  fruviewwork = FruviewWork{};
  frunewswork = FrunewsWork{};
  frubreakdone = false;
}
