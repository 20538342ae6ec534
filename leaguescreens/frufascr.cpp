/*
 * Runs the free-agent board as one screen over file-level state. Entry rebuilds the working state,
 * the player list and the money figures; the process routine handles a key when the board is
 * steady, then ticks the clock, which can run a day, announce the period's end or close the step.
 * Drawing reads that state and the pool. The money must be refreshed before an offer is bounded,
 * since the bounds come from it. The clock lives apart from the working state so that it outlasts
 * a visit.
 */
#include "leaguescreens/frufascr.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "core/gameclock.h"
#include "league/franchise.h"
#include "league/franchisepool.h"
#include "league/season.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/frucontract.h"
#include "leaguescreens/fruirules.h"
#include "leaguescreens/fruiscreens.h"
#include "leaguescreens/frunews.h"
#include "leaguescreens/statscrattr.h"
#include "leaguescreens/statscrtext.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"

namespace {

constexpr int kFrufaRows = 11;
constexpr int kFrufaSorts = 17;  // "OVR" and the 16 column labels
// The sort option is an index into this list, not the code itself: option 14 selects code 16, as
// 15 is left out.
constexpr std::uint16_t kFrufaSortCodes[kFrufaSorts] = {255, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18};
constexpr std::uint16_t kFrufaShownCodes[] = {255, 2, 3, 4, 5, 6, 7, 8};
// Column positions: cursor and marker, name, offer, the first rating.
// (A row is a few text objects: the layer holds a limited number.)
constexpr int kFrufaXName = 30, kFrufaXOffer = 168, kFrufaXRating = 310;
enum FrufaFocus : int { FRUFA_GRID, FRUFA_MENU, FRUFA_OFFER };
enum FrufaItem : int { FRUFA_ITEMPOSITION, FRUFA_ITEMSORT, FRUFA_ITEMROSTER, FRUFA_ITEMADVANCE, FRUFA_ITEMS };
enum FrufaOfferItem : int { FRUFA_OFFERSALARY, FRUFA_OFFERYEARS, FRUFA_OFFERSUBMIT, FRUFA_OFFERITEMS };

FruiFaClock frufaclock;

struct FrufaWork {
  RatedList list;
  int position = 0, sort = 0;
  int cursor = 0;
  int focus = FRUFA_GRID;
  int item = FRUFA_ITEMPOSITION;
  int offeritem = FRUFA_OFFERSALARY;
  int cap = 0, committed = 0, high = 0;
  int offer = 0, years = 1;
  // busy keeps a tick from starting inside a running day, and fastforward makes every tick run a
  // day. ended means the period is over while the board stays up; finished means the step has
  // closed.
  bool busy = false, fastforward = false, ended = false, finished = false;
  // Tells a return to the board from a first entry; it stays set until the step finishes or the
  // state is reset.
  bool open = false;
  int blink = -1;  // the blink phase last drawn
  int mapflag = 0;
  FranFaMessage previous = nullptr;
};
FrufaWork frufawork;
ScrTextPage frufapage;

// Gives 255 when there is no franchise record, so callers compare the result with LEAGUE_TEAMS
// before using it as an index.
int frufauserteam() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::USERTEAM] : 255;
}

void frufabusy(int show) {
  const FranchiseLifeRoutines* rt = FRAN_liferoutines();
  if (rt && rt->busy) rt->busy(show);
}

void frufamessage(int code, PlayerId player) { FRUI_faperiodmessage(code, player); }

FreeAgentPool* frufapool() { return FRAN_freeagentpool(); }

// The pool index under the cursor, -1 for none.
int frufaindex() {
  const auto& items = frufawork.list.items;
  if (items.empty()) return -1;
  return items[static_cast<std::size_t>(std::clamp(frufawork.cursor, 0, static_cast<int>(items.size()) - 1))];
}

// Without a pool or a valid team the payroll counts as 0. Call this after anything that can change
// the payroll and before frufacursoroffer, which bounds the offer by high.
void frufamoney() {
  const FreeAgentPool* p = frufapool();
  const int team = frufauserteam();
  frufawork.cap = FRAN_salarycap();
  frufawork.committed = p && team < LEAGUE_TEAMS ? p->payroll[static_cast<std::size_t>(team)] : 0;
  frufawork.high = FRUI_fahigh(frufawork.cap, frufawork.committed, FRAN_minsalary());
}

// The offer of the cursor player: his asking salary within the bounds.
void frufacursoroffer() {
  const FreeAgentPool* p = frufapool();
  const int i = frufaindex();
  // An asking salary above the high bound comes out as the low one: asking 500 with bounds 100 and
  // 300 starts the offer at 100, not 300.
  if (p && i >= 0) frufawork.offer = FRUI_offerrule(p->asking[static_cast<std::size_t>(i)], FRAN_minsalary(), frufawork.high);
}

// List items are indices into the pool's records in display order, so a row number must go through
// the list before it reaches the pool. An empty pool leaves an empty list and the cursor at 0.
void frufabuild() {
  const FreeAgentPool* p = frufapool();
  frufawork.list = RatedList{};
  if (p && p->count > 0)
    frufawork.list = FRAN_ratinglist(
        std::span<const PlayerRecord>(p->records.data(), static_cast<std::size_t>(std::min<int>(p->count, ROSTER_MAXFREEAGENTS))),
        nullptr, kFrufaSortCodes[frufawork.sort], FRUI_viewpositioncode(frufawork.position), 0, false);
  frufawork.cursor = std::clamp(frufawork.cursor, 0, std::max(0, static_cast<int>(frufawork.list.items.size()) - 1));
}

// The rating cells of a row in 4-character columns; the labels without records.
std::string frufaratingrow(const PlayerRecord* records, int index) {
  std::string row;
  for (const std::uint16_t c : kFrufaShownCodes) {
    char cell[16] = {};
    if (records)
      FOFF_attributetext(records, index, cell, c);
    else
      std::snprintf(cell, sizeof cell, "%s", FOFF_attributelabel(c));
    char part[24];
    // Pads to four characters but does not cut, so a longer text shifts the cells after it.
    std::snprintf(part, sizeof part, "%-4s", cell);
    row += part;
  }
  return row;
}

// Must keep the same test as FRUI_famarker: frufatick redraws when this value changes, and a
// different threshold would leave a stale marker on the screen.
int frufablinkphase() { return gameclock % FRUI_FABLINK > FRUI_FABLINK / 2 ? 1 : 0; }

void frufashow() {
  SCRTEXT_clear(frufapage);
  frufawork.blink = frufablinkphase();
  const FreeAgentPool* p = frufapool();
  const int team = frufauserteam();
  SCRTEXT_add(frufapage, "FREE AGENT SIGNING", 200, 8, 0);
  char header[96];
  std::snprintf(header, sizeof header, "DAYS LEFT %d   CAP %s   COMMITTED %s", FRUI_fadaysleft(frufaclock.left),
                FOFF_money(frufawork.cap).c_str(), FOFF_money(frufawork.committed).c_str());
  SCRTEXT_add(frufapage, header, 110, 34, 0);
  const std::string items[FRUFA_ITEMS] = {
      std::string("POSITION ") + FRUI_viewpositionlabel(frufawork.position),
      std::string("SORT ") + FOFF_attributelabel(kFrufaSortCodes[frufawork.sort]),
      "VIEW ROSTER",
      "ADVANCE 1 DAY",
  };
  // The item's own number, 3, doubles as the count of items before it, so ADVANCE 1 DAY drops out
  // once the period has ended.
  const int shownitems = frufawork.ended ? FRUFA_ITEMADVANCE : FRUFA_ITEMS;
  for (int i = 0; i < shownitems; i++)
    SCRTEXT_add(frufapage, (frufawork.focus == FRUFA_MENU && i == frufawork.item ? ">" : " ") + items[i], 10 + 158 * i,
                62, 0);
  const int count = static_cast<int>(frufawork.list.items.size());
  if (!p || count == 0) {
    SCRTEXT_add(frufapage, "NO PLAYERS AVAILABLE.", 40, 110, 0);
  } else {
    SCRTEXT_add(frufapage, frufaratingrow(nullptr, 0), kFrufaXRating, 88, 0);
    // Keeps the cursor in the middle of the 11 rows except near the ends: with 30 players, cursor
    // 10 gives top 5, and cursor 29 gives 19 instead of 24. A list shorter than the window starts
    // at 0.
    const int top = std::clamp(frufawork.cursor - kFrufaRows / 2, 0, std::max(0, count - kFrufaRows));
    for (int r = top; r < count && r < top + kFrufaRows; r++) {
      const auto i = static_cast<std::size_t>(frufawork.list.items[static_cast<std::size_t>(r)]);
      const PlayerRecord& rec = p->records[i];
      const bool signedplayer = p->agreed[i];
      // A holder of LEAGUE_TEAMS or more means no offer yet, and the team name is then not looked
      // up.
      const int holder = p->bestteam[i];
      const bool marker = FRUI_famarker(p->useroffer[i], signedplayer, holder == team, gameclock);
      const std::string offertext =
          FRUI_faoffertext(signedplayer, holder < LEAGUE_TEAMS ? SEAS_teamname(holder) : "", holder < LEAGUE_TEAMS,
                           FOFF_money(p->bestsalary[i]), p->bestyears[i]);
      const int y = 112 + 22 * (r - top);
      const std::string lead =
          std::string(frufawork.focus == FRUFA_GRID && r == frufawork.cursor ? ">" : " ") + (marker ? "*" : " ");
      SCRTEXT_add(frufapage, lead, 6, y, 0);
      SCRTEXT_add(frufapage, std::string(REC_text(rec.name)), kFrufaXName, y, 0);
      SCRTEXT_add(frufapage, offertext.substr(0, 14), kFrufaXOffer, y, 0);
      SCRTEXT_add(frufapage, frufaratingrow(p->records.data(), static_cast<int>(i)), kFrufaXRating, y, 0);
    }
    const auto i = static_cast<std::size_t>(frufaindex());
    const PlayerRecord& rec = p->records[i];
    char panel[128];
    // Height is held in inches and weight as pounds above 145: 74 prints as 6'2" and 55 as 200
    // LBS.
    std::snprintf(panel, sizeof panel, "%d %s %d'%d\" %d LBS %s AGE %d ASKS %s", rec.jersey,
                  std::string(REC_text(rec.name)).c_str(), rec.ratings[COL_HGT] / 12, rec.ratings[COL_HGT] % 12,
                  rec.ratings[COL_WGT] + 145, REC_positionname(REC_code(rec)), rec.age,
                  FOFF_money(p->asking[i]).c_str());
    SCRTEXT_add(frufapage, panel, 20, 362, 0);
  }
  const std::string offers[FRUFA_OFFERITEMS] = {
      std::string("OFFER ") + (frufawork.high <= 0 ? std::string("0") : FOFF_money(frufawork.offer)),
      FRUI_yearslabel(frufawork.years),
      "SUBMIT OFFER",
  };
  for (int i = 0; i < FRUFA_OFFERITEMS; i++)
    SCRTEXT_add(frufapage, (frufawork.focus == FRUFA_OFFER && i == frufawork.offeritem ? ">" : " ") + offers[i],
                40 + 200 * i, 400, 0);
  SCRTEXT_show(frufapage);
}

// The step ends: the pending signings are carried out, stage 9.
void frufaclose() {
  FRAN_completesignings();
  frufaclock = FruiFaClock{};
  // Set before the calls that move on, so that a later tick or the exit sees a closed step and
  // does not close it twice.
  frufawork.finished = true;
  FRAN_setstage(FRAN_DRAFT);
  FRUI_offseasonstep();
  FRUI_nextstep();
}

// Runs at most one day per call, even in fast-forward, so the board is redrawn after each day.
void frufatick() {
  if (frufawork.busy || frufawork.finished) return;
  switch (FRUI_fatick(frufaclock, gameclock, frufawork.fastforward)) {
    case FRUI_FARUNDAY:
      frufawork.busy = true;
      // Taken off first, so the day's routine is given the time left after this day.
      frufaclock.left -= FRAN_DAYUNITS;
      FRAN_freeagencyday(frufaclock.left);
      // A day can change the payroll, so the high bound is worked out again and the current offer
      // lowered to it: 300 with a new bound of 250 becomes 250.
      frufamoney();
      frufawork.offer = FRUI_fadayoffer(frufawork.offer, frufawork.high);
      // Counts from the present clock, so time by which this day overran is not charged to the
      // next one.
      FRUI_fanextday(frufaclock, gameclock);
      frufawork.busy = false;
      frufashow();
      break;
    case FRUI_FAOVER:
      // The user has already confirmed leaving, so the step closes here without the end message.
      if (frufawork.fastforward) {
        frufabusy(0);
        frufaclose();
        break;
      }
      if (frufawork.ended) break;
      // Set before the message, so a later tick does not announce the end again.
      frufawork.ended = true;
      if (frufawork.focus == FRUFA_OFFER) frufawork.focus = FRUFA_GRID;
      // The cursor may stand on ADVANCE 1 DAY, which is no longer drawn.
      if (frufawork.focus == FRUFA_MENU) frufawork.item = FRUFA_ITEMPOSITION;
      frufashow();
      FRUI_faperiodmessage(FRUI_FAENDED, PID_EMPTY);
      break;
    default:
      // A waiting frame is redrawn when the marker's phase turns, not on each call.
      if (frufablinkphase() != frufawork.blink) frufashow();
      break;
  }
}

// Starts from a fresh state so that focus, flags and offer do not carry over from an earlier
// visit. Filter, sort, cursor and years are copied back when the board was left without finishing;
// frufabuild then clamps the cursor to the new list.
void frufaenter(void*) {
  const FrufaWork before = frufawork;
  frufawork = FrufaWork{};
  if (before.open) {
    frufawork.position = before.position;
    frufawork.sort = before.sort;
    frufawork.cursor = before.cursor;
    frufawork.years = before.years;
  }
  frufawork.open = true;
  FRUI_faenter(frufaclock, gameclock);
  // A board entered after the period ran out counts as already announced, so frufatick shows no
  // message.
  frufawork.ended = frufaclock.left <= 0;
  frufawork.mapflag = ROSTER_beginplayermap();
  frufawork.previous = FRAN_setfamessage(frufamessage);
  frufamoney();
  frufabuild();
  // Remains the offer when the list is empty, since frufacursoroffer then changes nothing.
  frufawork.offer = FRAN_minsalary();
  frufacursoroffer();
  frufashow();
}

// Adding the count before the remainder keeps a step left from 0 in range: sort 0 with step -1
// gives 16. Items without an option return before the sound and the rebuild.
void frufaoption(int step) {
  if (frufawork.item == FRUFA_ITEMPOSITION)
    frufawork.position = (frufawork.position + step + FRUI_VIEWPOSITIONS) % FRUI_VIEWPOSITIONS;
  else if (frufawork.item == FRUFA_ITEMSORT)
    frufawork.sort = (frufawork.sort + step + kFrufaSorts) % kFrufaSorts;
  else
    return;
  GFX_movesound();
  // The old row number means nothing in a newly filtered or sorted list.
  frufawork.cursor = 0;
  frufabuild();
  frufacursoroffer();
}

void frufaselect() {
  const FreeAgentPool* p = frufapool();
  const int i = frufaindex();
  if (!p || i < 0 || p->agreed[static_cast<std::size_t>(i)] || frufaclock.left <= 0) return;
  GFX_selectsound();
  const int team = frufauserteam();
  const int size = team < LEAGUE_TEAMS ? p->rostersize[static_cast<std::size_t>(team)] : ROSTER_SLOTS;
  if (!FRUI_facanoffer(frufawork.cap, FRAN_minsalary(), frufawork.committed, size)) {
    FRUI_faperiodmessage(FRUI_FANOMORE, PID_EMPTY);
    return;
  }
  frufawork.focus = FRUFA_OFFER;
  frufawork.offeritem = FRUFA_OFFERSALARY;
}

void frufasubmit() {
  const FreeAgentPool* p = frufapool();
  const int i = frufaindex();
  // Checked again because the clock keeps running while an offer is open, and a day's end may have
  // signed the player.
  if (!p || i < 0 || p->agreed[static_cast<std::size_t>(i)]) return;
  GFX_selectsound();
  // A result of 1 is a refusal: the focus stays on the offer so that salary or years can be
  // changed and submitted again.
  if (FRAN_evaloffer(i, frufauserteam(), frufawork.offer, frufawork.years) == 1) {
    FRUI_faperiodmessage(FRUI_FAREJECTED, PID_EMPTY);
    return;
  }
  frufawork.focus = FRUFA_GRID;
}

void frufaleave() {
  GFX_selectsound();
  if (frufawork.focus == FRUFA_OFFER) frufawork.focus = FRUFA_GRID;
  if (frufaclock.left > 0) {
    // 0 is the YES button; NO or backing out gives another value and the period goes on.
    if (FRUI_faperiodmessage(FRUI_FAADVANCE, PID_EMPTY) != 0) return;
    // Sets a flag and runs nothing here: the ticks that follow run the remaining days, and the one
    // after the last day closes the step.
    frufawork.fastforward = true;
    frufawork.focus = FRUFA_GRID;
    frufabusy(1);
    return;
  }
  frufaclose();
}

EventCode frufaprocess(void*, Control*, EventCode code) {
  // Keys are ignored while days are fast-forwarded, but the tick at the end still runs, so the
  // clock does not depend on input.
  const bool steady = !frufawork.fastforward && !frufawork.busy;
  const int count = static_cast<int>(frufawork.list.items.size());
  if (steady) switch (code) {
      case EV_TAB:
        frufawork.focus = frufawork.focus == FRUFA_GRID ? FRUFA_MENU : FRUFA_GRID;
        frufashow();
        break;
      case EV_UP:
      case EV_DOWN:
      case EV_LEFT:
      case EV_RIGHT: {
        const int step = code == EV_UP || code == EV_LEFT ? -1 : 1;
        const bool vertical = code == EV_UP || code == EV_DOWN;
        if (frufawork.focus == FRUFA_MENU) {
          const int shown = frufawork.ended ? FRUFA_ITEMADVANCE : FRUFA_ITEMS;
          if (vertical) {
            const int item = std::clamp(frufawork.item + step, 0, shown - 1);
            if (item != frufawork.item) GFX_movesound();
            frufawork.item = item;
          } else {
            frufaoption(step);
          }
        } else if (frufawork.focus == FRUFA_OFFER) {
          if (vertical) {
            const int item = std::clamp(frufawork.offeritem + step, 0, FRUFA_OFFERITEMS - 1);
            if (item != frufawork.offeritem) GFX_movesound();
            frufawork.offeritem = item;
          } else if (frufawork.offeritem == FRUFA_OFFERSALARY) {
            frufawork.offer = FRUI_stepoffer(frufawork.offer, step, FRAN_minsalary(), frufawork.high);
            GFX_movesound();
          } else if (frufawork.offeritem == FRUFA_OFFERYEARS) {
            frufawork.years = std::clamp(frufawork.years + step, 1, 7);
            GFX_movesound();
          }
        } else if (vertical && count > 0) {
          const int row = std::clamp(frufawork.cursor + step, 0, count - 1);
          if (row != frufawork.cursor) {
            GFX_movesound();
            frufawork.cursor = row;
            // Moving to another player replaces the offer with one based on his asking salary; the
            // chosen years stay.
            frufacursoroffer();
          }
        }
        frufashow();
        break;
      }
      case EV_SELECT:
        if (frufawork.focus == FRUFA_GRID) {
          frufaselect();
        } else if (frufawork.focus == FRUFA_OFFER) {
          if (frufawork.offeritem == FRUFA_OFFERSUBMIT) frufasubmit();
        } else if (frufawork.item == FRUFA_ITEMROSTER) {
          GFX_selectsound();
          // Signings are carried out first so that the roster view can include them. The early
          // return skips the redraw and the tick, as another screen has been pushed.
          FRAN_completesignings();
          SCR_push(FRUI_viewrosterscreen());
          return EV_NONE;
        } else if (frufawork.item == FRUFA_ITEMADVANCE && !frufawork.ended) {
          GFX_selectsound();
          // The tick below finds the day over and runs it in this same call.
          FRUI_faendday(frufaclock, gameclock);
        }
        frufashow();
        break;
      case EV_BACK:
      case EV_START:
        frufaleave();
        // The step has closed and the next one has been asked for, so the board must not draw
        // itself again.
        if (frufawork.finished) return EV_NONE;
        frufashow();
        break;
      default: break;
    }
  frufatick();
  return EV_NONE;
}

// Undoes what entry set up: the message callback and the player map. Unless the step finished, the
// working state is kept, which lets frufaenter restore the view when the user comes back.
void frufaexit(void*) {
  SCRTEXT_clear(frufapage);
  FRAN_setfamessage(frufawork.previous);
  frufawork.previous = nullptr;
  ROSTER_endplayermap(frufawork.mapflag);
  frufawork.mapflag = 0;
  if (frufawork.finished) {
    FRAN_endfreeagency();
    frufawork = FrufaWork{};
  }
}

constexpr const char* kFrufaHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|   ENTER = SELECT "
    "OPTION.|OTHERWISE:|   ~G ~I = SCROLL PLAYERS.|   ENTER = NEGOTIATE CONTRACT.|SPACEBAR, ESC = SEASON END MENU.| "
    "|~2 OR ~3.@~4|   ~5 NEGOTIATE CONTRACT.|   LEFT/~8 SEASON END MENU.|   ~6| |~1 OR ~3.@~G ~I = SCROLL "
    "PLAYERS.|BUT2 = NEGOTIATE CONTRACT.|START, BUT3 = SEASON END MENU.| |~1 OR ~2.";

ScreenDesc FREEAGENTsigning{frufaenter, frufaprocess, frufaexit, kFrufaHelp, "FREEAGENTsigning", SCR_NOARGUMENT,
                            SCR_ANYSLOT, SCRF_OWNBACK, 0};

}  // namespace

ScreenDesc* FRUI_freeagentscreen() { return &FREEAGENTsigning; }
const FruiFaClock& FRUI_faclocknow() { return frufaclock; }

// Clears the state without the work of frufaexit, so call it while the board is not entered.
void FRUI_resetfascreens() {
  frufaclock = FruiFaClock{};
  frufawork = FrufaWork{};
}
