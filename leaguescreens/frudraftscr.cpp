/*
 * Runs the live draft board and the signing screen that follows it. Events reach frudsprocess,
 * which handles the user's keys and then, on most paths, calls frudstick to let the draft take one
 * step. When the draft is over, frudsfinish either replaces the board with the signing screen or,
 * if the user's team made no picks, ends the draft itself. The signing screen opens negotiations,
 * whose results come back through FRUI_picksigned, and frudpleave releases what is still unsigned
 * before it ends the draft. Both screens share frudsdraft, which survives their exits, while
 * frudswork and frudpwork hold cursors and menu state.
 */
#include "leaguescreens/frudraftscr.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "league/franchise.h"
#include "league/franchisedraft.h"
#include "league/season.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/foffscreens.h"
#include "leaguescreens/frucontract.h"
#include "leaguescreens/fruiscreens.h"
#include "leaguescreens/frunews.h"
#include "leaguescreens/statscrattr.h"
#include "leaguescreens/statscrtext.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"

namespace {

// Gives 255 when there is no league record, so a caller compares the result with LEAGUE_TEAMS
// before indexing by it.
int frudsuserteam() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::USERTEAM] : 255;
}

// The pumps run only when the notice goes up, before the caller starts its long work. The routine
// table and its busy entry may both be absent.
void frudsbusy(int show) {
  const FranchiseLifeRoutines* rt = FRAN_liferoutines();
  if (rt && rt->busy) rt->busy(show);
  if (show)
    for (int i = 0; i < 3; i++) FOFF_pump();
}

std::string frudsname(const PlayerRecord& p) { return std::string(REC_text(p.name)); }

// ---- ZGRdraft ------------------------------------------------------------------------

constexpr int kFrudsRows = 12;
constexpr int kFrudsPositions = 18;  // "ALL" and the 17 position groups
constexpr int kFrudsSorts = 17;      // "OVR" and the 16 column labels
// frudswork.sort indexes this table, so the order here is the order in which SORT cycles. A list
// shorter than kFrudsSorts would still compile and leave zero codes at its end.
constexpr std::uint16_t kFrudsSortCodes[kFrudsSorts] = {255, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18};
constexpr std::uint16_t kFrudsShownCodes[] = {255, 2, 3, 4, 5, 6, 7, 8, 9};
// Column positions: name, position group, the first rating.
// (A row is a few text objects: the layer holds a limited number.)
constexpr int kFrudsXName = 34, kFrudsXGroup = 180, kFrudsXRating = 240;
enum FrudsItem : int { FRUDS_ITEMPOSITION, FRUDS_ITEMSORT, FRUDS_ITEMROSTER, FRUDS_ITEMS };

// What outlives one showing of the board.
struct FrudsDraft {
  FruiDraftClock clock;
  bool advancetoend = false;
  bool told = false;  // the end box was shown
  // Empty until the signing screen is entered or FRUI_picksigned runs, and emptied again when the
  // draft ends, so that marks from one draft cannot carry over into the next.
  std::optional<FruiSignedPicks> signedpicks;
};
FrudsDraft frudsdraft;

// The state of one showing of the board. frudsenter starts it afresh and takes over only the menu
// options, and only if the board was left unfinished.
struct FrudsWork {
  std::vector<PlayerId> list;
  int position = 0, sort = 0;
  int cursor = 0;
  int focus = 0;  // 0 the grid, 1 the menu
  int item = FRUDS_ITEMPOSITION;
  // While set, frudstick does nothing and the user's pick is ignored. EV_SHOWN clears it, as does
  // the choice to advance to the end.
  bool busy = true;
  // Set on entry and cleared on exit only when the board is gone, so finding it set on a later
  // entry means the user is returning to the same draft.
  bool open = false;
  bool gone = false;  // the board has given its place to the next screen
  int mapflag = 0;
};
FrudsWork frudswork;
ScrTextPage frudspage;

const DraftState* frudsstate() { return FRAN_draftstate(); }

// Without a draft state every slot reads as team 0.
std::array<std::uint8_t, LEAGUE_TEAMS> frudsorder() {
  const DraftState* d = frudsstate();
  return d ? d->order : std::array<std::uint8_t, LEAGUE_TEAMS>{};
}

void frudsbuild() {
  frudswork.list.clear();
  const DraftState* d = frudsstate();
  if (!d || d->draftclass < 0) return;
  // FRAN_draftlist takes the drafted marks as a vector pointer, hence the copy from the array.
  std::vector<bool> drafted(d->drafted.begin(), d->drafted.end());
  // "ALL" is every position code; a group is chosen by the group filter.
  const int kind = frudswork.position == 0 ? 0 : 1;
  // Option 0 is ALL, so the groups are shifted by one: option 5 filters on group 4.
  const int filter = frudswork.position == 0 ? 255 : frudswork.position - 1;
  const RatedList l = FRAN_draftlist(d->draftclass + 1, &drafted, kFrudsSortCodes[frudswork.sort], filter, kind, false);
  for (const int id : l.items) frudswork.list.push_back(static_cast<PlayerId>(id));
  // The new list may be shorter than the old one. An empty list puts the cursor at 0, so code that
  // reads the cursor's prospect has to check for an empty list first.
  frudswork.cursor = std::clamp(frudswork.cursor, 0, std::max(0, static_cast<int>(frudswork.list.size()) - 1));
}

// The lists hold only ids; the record is generated again from the id each time it is needed.
PlayerRecord frudsprospect(PlayerId id) {
  PlayerRecord p{};
  genplayer(&p, id);
  return p;
}

// The rating cells of a prospect in 4-character columns; the labels without one.
std::string frudsratingrow(const PlayerRecord* p) {
  std::string row;
  for (const std::uint16_t c : kFrudsShownCodes) {
    char cell[16] = {};
    if (p)
      FOFF_attributetext(p, 0, cell, c);
    else
      std::snprintf(cell, sizeof cell, "%s", FOFF_attributelabel(c));
    char part[24];
    // Padding to four characters lines the ratings up with their labels. A longer cell is not cut
    // and would push the cells after it to the right.
    std::snprintf(part, sizeof part, "%-4s", cell);
    row += part;
  }
  return row;
}

void frudsshow() {
  SCRTEXT_clear(frudspage);
  // An idle clock is drawn as the first pick of round one without changing the stored clock. Once
  // the draft is over the team is 255, and the header leaves the name out.
  const int team = FRUI_draftteam(frudsdraft.clock.round == FRUI_DRAFTIDLE ? FruiDraftClock{0, 0} : frudsdraft.clock,
                                  frudsorder());
  std::string header = "ZGR DRAFT   ROUND " + FRUI_draftroundtext(frudsdraft.clock);
  if (team < LEAGUE_TEAMS) header += std::string("   ") + SEAS_teamname(team);
  SCRTEXT_add(frudspage, header, 40, 20, 0);
  const std::string items[FRUDS_ITEMS] = {
      std::string("POSITION  ") + (frudswork.position == 0 ? "ALL" : FRAN_posgroupname(frudswork.position - 1)),
      std::string("SORT  ") + FOFF_attributelabel(kFrudsSortCodes[frudswork.sort]),
      "VIEW ROSTER",
  };
  for (int i = 0; i < FRUDS_ITEMS; i++)
    SCRTEXT_add(frudspage, (frudswork.focus == 1 && i == frudswork.item ? "> " : "  ") + items[i], 30 + 200 * i, 50,
                0);
  const int count = static_cast<int>(frudswork.list.size());
  if (count == 0) {
    SCRTEXT_add(frudspage, "NO PLAYERS AVAILABLE.", 40, 110, 0);
    SCRTEXT_show(frudspage);
    return;
  }
  SCRTEXT_add(frudspage, frudsratingrow(nullptr), kFrudsXRating, 84, 0);
  // Keeps the cursor near the middle of the 12 rows. With 40 prospects, cursor 20 gives top 14 and
  // shows 14 to 25; cursor 38 would give 32 but is held at 28, so the last page stays full. With
  // 12 or fewer, top is 0.
  const int top = std::clamp(frudswork.cursor - kFrudsRows / 2, 0, std::max(0, count - kFrudsRows));
  for (int i = top; i < count && i < top + kFrudsRows; i++) {
    const PlayerRecord p = frudsprospect(frudswork.list[static_cast<std::size_t>(i)]);
    const int y = 110 + 22 * (i - top);
    if (frudswork.focus == 0 && i == frudswork.cursor) SCRTEXT_add(frudspage, ">", 16, y, 0);
    SCRTEXT_add(frudspage, frudsname(p), kFrudsXName, y, 0);
    SCRTEXT_add(frudspage, FRAN_posgroupname(FRAN_posgroup(REC_code(p))), kFrudsXGroup, y, 0);
    SCRTEXT_add(frudspage, frudsratingrow(&p), kFrudsXRating, y, 0);
  }
  // The cursor prospect's panel.
  const PlayerRecord p = frudsprospect(frudswork.list[static_cast<std::size_t>(frudswork.cursor)]);
  char panel[96];
  // Height is held in inches, so 74 prints as 6'2". Weight is held as pounds above 145, so 60
  // prints as 205 LBS.
  std::snprintf(panel, sizeof panel, "%d %s  %d'%d\"  %d LBS  %s", p.jersey, frudsname(p).c_str(),
                p.ratings[COL_HGT] / 12, p.ratings[COL_HGT] % 12, p.ratings[COL_WGT] + 145,
                FRAN_posgroupname(FRAN_posgroup(REC_code(p))));
  SCRTEXT_add(frudspage, panel, 40, 400, 0);
  SCRTEXT_show(frudspage);
}

// The draft is over: the signing of the picks, or the step ends.
void frudsfinish() {
  // From here on frudstick returns at once, and frudsexit will throw away the board's options.
  frudswork.gone = true;
  frudsbusy(1);
  FRAN_cpudraft();
  frudsbusy(0);
  // An idle clock is what makes frudsenter start the next draft at round 0, pick 0; a clock left
  // as over would end it at once.
  frudsdraft.clock = FruiDraftClock{};
  frudsdraft.advancetoend = false;
  frudsdraft.told = false;
  const DraftState* d = frudsstate();
  const int team = frudsuserteam();
  // The pick count is read after FRAN_cpudraft has run, and the team is checked first because it
  // is an index.
  if (d && team < LEAGUE_TEAMS && d->pickcount[static_cast<std::size_t>(team)] > 0) {
    // The draft is left open here: the signing screen still needs the team's picks, and frudpleave
    // ends the draft later.
    SCR_replace(FRUI_signpicksscreen());
    return;
  }
  FRAN_enddraft();
  frudsdraft.signedpicks.reset();
  FRAN_setstage(FRAN_NEWSEASON);
  FRUI_offseasonstep();
  FRUI_nextstep();
}

// The user's team is passed over only while advancing to the end. Otherwise the clock stops on its
// slot and the draft waits there.
void frudsadvance() {
  frudsdraft.clock = FRUI_draftadvance(frudsdraft.clock, frudsorder(), frudsdraft.advancetoend ? frudsuserteam() : -1);
}

// One tick of the draft machine, at the end of every event of the board.
void frudstick() {
  if (frudswork.gone) return;
  const auto order = frudsorder();
  const int user = frudsuserteam();
  switch (FRUI_drafttick(frudsdraft.clock, order, user, frudsdraft.advancetoend, frudswork.busy, frudsdraft.told)) {
    // Reached when the clock already stood on the user's slot as the advance was chosen; the steps
    // after that skip the team by themselves.
    case FRUI_DRAFTPASS:
      frudsadvance();
      frudsshow();
      break;
    case FRUI_DRAFTCPU: {
      frudswork.busy = true;
      // A negative result leaves the list as it was, but the clock moves on either way, so a
      // failed pick cannot stall the draft.
      if (FRAN_draftpick(frudsdraft.clock.round, FRUI_draftteam(frudsdraft.clock, order)) >= 0) {
        // The list is about to lose a player and its indices shift, so the cursor returns to the
        // top.
        frudswork.cursor = 0;
        frudsbuild();
      }
      frudsadvance();
      frudsshow();
      frudswork.busy = false;
      break;
    }
    case FRUI_DRAFTFINISH: frudsfinish(); break;
    case FRUI_DRAFTENDED:
      // Set before the box opens, so that a tick running meanwhile could not open a second one.
      // busy stays set afterwards, and the board then waits for the user to leave.
      frudsdraft.told = true;
      frudswork.busy = true;
      FOFF_message("THE ZGR DRAFT HAS ENDED.", nullptr, nullptr, "CONTINUE");
      frudsdraft.clock = FRUI_draftendclock(order, user);
      frudsshow();
      break;
    default: break;
  }
}

// The user's pick of the cursor prospect.
void frudspick() {
  const auto order = frudsorder();
  // Also guarantees a list that is not empty, which the cursor lookup below relies on.
  if (!FRUI_draftcanpick(frudsdraft.clock, order, frudsuserteam(), frudswork.list.empty())) return;
  const DraftState* d = frudsstate();
  const PlayerId id = frudswork.list[static_cast<std::size_t>(frudswork.cursor)];
  // FRAN_recordpick takes the index within the class, not the id.
  const int index = d ? FRUI_classindex(id, d->draftclass) : -1;
  if (index < 0) return;
  GFX_selectsound();
  const PlayerRecord p = frudsprospect(id);
  const std::string question =
      FRUI_draftquestion(frudsname(p).c_str(), REC_positionname(REC_code(p)), FRAN_NEWSWIDTH / 10);
  // Result 0 is the first button, YES. With any other result the user stays on the clock.
  if (FOFF_message(question.c_str(), nullptr, nullptr, "YES", "NO", 1) != 0) return;
  // The clock advances only after the pick was recorded; otherwise the turn stays with the user.
  if (FRAN_recordpick(frudsuserteam(), index, frudsdraft.clock.round) != 1) return;
  frudswork.cursor = 0;
  frudsbuild();
  frudsadvance();
  frudsshow();
}

void frudsenter(void*) {
  const FrudsWork before = frudswork;
  frudswork = FrudsWork{};
  if (before.open) {
    frudswork.position = before.position;
    frudswork.sort = before.sort;
    frudswork.item = before.item;
    frudswork.focus = before.focus;
  }
  frudswork.open = true;
  frudswork.mapflag = ROSTER_beginplayermap();
  // Only an idle clock is started. A running one is kept, so coming back from VIEW ROSTER resumes
  // at the same pick.
  if (frudsdraft.clock.round == FRUI_DRAFTIDLE) frudsdraft.clock = FruiDraftClock{0, 0};
  // Nothing is picked before the board is shown (EV_SHOWN).
  frudswork.busy = true;
  frudsbuild();
  frudsshow();
}

// Adding the option count before the remainder keeps it from going negative: position 0 with step
// -1 gives (0 - 1 + 18) % 18 = 17. VIEW ROSTER has no values to cycle and returns without a sound.
void frudsoption(int step) {
  if (frudswork.item == FRUDS_ITEMPOSITION)
    frudswork.position = (frudswork.position + step + kFrudsPositions) % kFrudsPositions;
  else if (frudswork.item == FRUDS_ITEMSORT)
    frudswork.sort = (frudswork.sort + step + kFrudsSorts) % kFrudsSorts;
  else
    return;
  GFX_movesound();
  frudswork.cursor = 0;
  frudsbuild();
}

void frudsleave() {
  if (frudsdraft.advancetoend) return;
  GFX_selectsound();
  // With the draft already over there is nothing to advance, so leaving closes it without a
  // question.
  if (FRUI_draftover(frudsdraft.clock)) {
    frudsfinish();
    return;
  }
  if (FOFF_message("ARE YOU SURE YOU WANT TO ADVANCE", "TO THE END OF THE ZGR DRAFT?", nullptr, "YES", "NO", 1) != 0)
    return;
  // This choice cannot be taken back from the board: frudsprocess ignores the other keys from now
  // on, and frudsfinish clears the flag when the draft is closed.
  frudsdraft.advancetoend = true;
  // Lets the tick at the end of this same event start the advance.
  frudswork.busy = false;
  frudswork.focus = 0;
}

EventCode frudsprocess(void*, Control*, EventCode code) {
  // False while advancing to the end: the keys then change nothing, but their events still reach
  // the tick below and drive the draft.
  const bool steady = !frudsdraft.advancetoend;
  const int count = static_cast<int>(frudswork.list.size());
  switch (code) {
    case EV_SHOWN:
      // A board whose end box was already shown stays busy; in the other cases this is where the
      // ticks begin.
      if (!FRUI_draftover(frudsdraft.clock) || !frudsdraft.told) frudswork.busy = false;
      break;
    case EV_TAB:
      if (!steady) break;
      frudswork.focus ^= 1;
      frudsshow();
      break;
    case EV_UP:
    case EV_DOWN:
    case EV_LEFT:
    case EV_RIGHT: {
      if (!steady) break;
      const int step = code == EV_UP || code == EV_LEFT ? -1 : 1;
      if (frudswork.focus == 1) {
        if (code == EV_UP || code == EV_DOWN) {
          const int item = std::clamp(frudswork.item + step, 0, FRUDS_ITEMS - 1);
          if (item != frudswork.item) GFX_movesound();
          frudswork.item = item;
        } else {
          frudsoption(step);
        }
      } else if (count > 0 && (code == EV_UP || code == EV_DOWN)) {
        const int row = std::clamp(frudswork.cursor + step, 0, count - 1);
        if (row != frudswork.cursor) GFX_movesound();
        frudswork.cursor = row;
      }
      frudsshow();
      break;
    }
    case EV_SELECT:
      if (!steady) break;
      if (frudswork.focus == 1) {
        if (frudswork.item == FRUDS_ITEMROSTER) {
          GFX_selectsound();
          SCR_push(FRUI_viewrosterscreen());
          // Returns before the tick, so no computer team picks as the roster screen takes over.
          return EV_NONE;
        }
      } else if (!frudswork.busy) {
        frudspick();
      }
      break;
    case EV_BACK:
    case EV_START:
      frudsleave();
      // frudsfinish has already handed over to the next screen, so the board must not act any
      // more.
      if (frudswork.gone) return EV_NONE;
      break;
    default: break;
  }
  // Codes without a case of their own get here too, so the computer teams go on picking while the
  // user presses nothing.
  frudstick();
  return EV_NONE;
}

void frudsexit(void*) {
  SCRTEXT_clear(frudspage);
  ROSTER_endplayermap(frudswork.mapflag);
  frudswork.mapflag = 0;
  // The next draft starts with the board's first options.
  if (frudswork.gone) frudswork = FrudsWork{};
}

constexpr const char* kFrudsHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|   ENTER = SELECT "
    "OPTION.|OTHERWISE:|   ~G ~I = SCROLL PLAYERS.|   ENTER = SELECT PLAYER.|SPACEBAR, ESC = SEASON END MENU.|~2 OR "
    "~3.@~4|   ~5 SELECT PLAYER.|   LEFT/~8 SEASON END MENU.|   ~6| |~1 OR ~3.@~G ~I = SCROLL PLAYERS.|BUT2 = SELECT "
    "PLAYER.|START, BUT3 = SEASON END MENU.| |~1 OR ~2.";

ScreenDesc ZGRdraft{frudsenter, frudsprocess, frudsexit, kFrudsHelp, "ZGRdraft", SCR_NOARGUMENT, SCR_ANYSLOT,
                    SCRF_OWNBACK, 0};

// ---- SIGNdraft picks --------------------------------------------------------------

enum FrudpItem : int { FRUDP_ITEMNEWS, FRUDP_ITEMROSTER, FRUDP_ITEMRELEASE, FRUDP_ITEMNEGOTIATE, FRUDP_ITEMS };
// Kept when the screen is left for a negotiation or the roster, so the user comes back to the same
// pick; frudpleave resets it.
struct FrudpWork {
  int cursor = 0;
  int focus = 0;  // 0 the grid, 1 the menu
  int item = FRUDP_ITEMNEWS;
  int mapflag = 0;
};
FrudpWork frudpwork;
ScrTextPage frudppage;

// A result above 0 also proves that the draft state exists and that the user's team is a valid
// index.
int frudppicks() {
  const DraftState* d = frudsstate();
  const int team = frudsuserteam();
  if (!d || team >= LEAGUE_TEAMS) return 0;
  return std::min<int>(d->pickcount[static_cast<std::size_t>(team)], FRAN_DRAFTROUNDS);
}

// Checks nothing itself: k must be below frudppicks().
PlayerId frudppick(int k) {
  return frudsstate()->picks[static_cast<std::size_t>(frudsuserteam())][static_cast<std::size_t>(k)];
}

// Without a set every pick counts as unsigned.
bool frudpsigned(int k) { return frudsdraft.signedpicks && (*frudsdraft.signedpicks)[static_cast<std::size_t>(k)]; }

bool frudpcanopen() { return frudppicks() > 0 && !frudpsigned(frudpwork.cursor); }

void frudpshow() {
  SCRTEXT_clear(frudppage);
  SCRTEXT_add(frudppage, "SIGN DRAFT PICKS", 220, 24, 0);
  const int n = frudppicks();
  if (n == 0) SCRTEXT_add(frudppage, "NO PLAYERS AVAILABLE.", 60, 80, 0);
  for (int k = 0; k < n; k++) {
    const PlayerRecord p = frudsprospect(frudppick(k));
    char line[96];
    // The number is the team's own count of picks, from 1, not the place in the whole draft.
    std::snprintf(line, sizeof line, "%s%-13s %-4s  PICK %d  %s", frudpwork.focus == 0 && k == frudpwork.cursor ? "> " : "  ",
                  frudsname(p).c_str(), FRAN_posgroupname(FRAN_posgroup(REC_code(p))), k + 1,
                  frudpsigned(k) ? "SIGNED" : "UNSIGNED");
    SCRTEXT_add(frudppage, line, 40, 80 + 24 * k, 0);
  }
  const char* items[FRUDP_ITEMS] = {"LEAGUE NEWS", "VIEW ROSTER", "RELEASE PLAYER", "NEGOTIATE CONTRACT"};
  // NEGOTIATE CONTRACT comes last in the enum, so showing only the first three items hides exactly
  // that one. A new item has to go before it.
  const int shown = frudpcanopen() ? FRUDP_ITEMS : FRUDP_ITEMNEGOTIATE;
  // Two items to a row: item 3 lands at x 340, y 406.
  for (int i = 0; i < shown; i++)
    SCRTEXT_add(frudppage, std::string(frudpwork.focus == 1 && i == frudpwork.item ? "> " : "  ") + items[i],
                40 + 300 * (i % 2), 380 + 26 * (i / 2), 0);
  SCRTEXT_show(frudppage);
}

void frudpopen() {
  if (!frudpcanopen()) return;
  GFX_selectsound();
  const PlayerId id = frudppick(frudpwork.cursor);
  // The subject has to be set before the push. The id goes along as the number, and
  // FRUI_picksigned finds the pick again by that id.
  FRUI_setnegotiation(FRUI_NEGDRAFT, frudsprospect(id), id, frudpwork.cursor);
  SCR_push(FRUI_negotiatescreen());
}

void frudpenter(void*) {
  frudpwork.mapflag = ROSTER_beginplayermap();
  // Created only if absent, because this also runs on the way back from a negotiation, when the
  // marks already made must stay.
  if (!frudsdraft.signedpicks) frudsdraft.signedpicks = FruiSignedPicks{};
  frudpwork.cursor = std::clamp(frudpwork.cursor, 0, std::max(0, frudppicks() - 1));
  // Once the pick under the cursor is signed the last item disappears, so the menu cursor may not
  // stay on it.
  if (!frudpcanopen() && frudpwork.item == FRUDP_ITEMNEGOTIATE) frudpwork.item = FRUDP_ITEMNEWS;
  frudpshow();
}

// Leaving: the unsigned picks go back to the class, the draft ends.
void frudpleave() {
  GFX_selectsound();
  DraftState* d = FRAN_draftstate();
  const int team = frudsuserteam();
  const FruiSignedPicks none{};
  // A reference into frudsdraft, not a copy, so it must not be used after the reset below.
  const FruiSignedPicks& set = frudsdraft.signedpicks ? *frudsdraft.signedpicks : none;
  // The question is asked only if a pick is still unsigned. Anything but CONTINUE, result 0, keeps
  // the screen and releases nobody.
  if (d && FRUI_unsignedpicks(*d, team, set) > 0 &&
      FOFF_message("THERE ARE STILL UNSIGNED DRAFT", "PICKS. RELEASE ALL REMAINING", "UNSIGNED PLAYERS?", "CONTINUE",
                   "CANCEL", 1) != 0)
    return;
  // Must come before FRAN_enddraft, while the unsigned picks can still be handed back to the
  // class.
  if (d) FRUI_releaseunsignedpicks(*d, team, set);
  FRAN_enddraft();
  frudsdraft.signedpicks.reset();
  frudpwork = FrudpWork{};
  FRAN_setstage(FRAN_NEWSEASON);
  FRUI_offseasonstep();
  FRUI_nextstep();
}

EventCode frudpprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_SHOWN:
      frudpwork.focus = 0;
      frudpshow();
      break;
    case EV_TAB:
      frudpwork.focus ^= 1;
      frudpwork.item = FRUDP_ITEMNEWS;
      frudpshow();
      break;
    case EV_UP:
    case EV_DOWN:
    case EV_LEFT:
    case EV_RIGHT: {
      // The menu has two columns, so up and down move by two items and left and right by one.
      const int step = code == EV_UP ? -2 : code == EV_DOWN ? 2 : code == EV_LEFT ? -1 : 1;
      if (frudpwork.focus == 1) {
        const int shown = frudpcanopen() ? FRUDP_ITEMS : FRUDP_ITEMNEGOTIATE;
        // The clamp stops at the last visible item: with three shown, DOWN from item 1 aims at 3
        // and lands on 2.
        const int item = std::clamp(frudpwork.item + step, 0, shown - 1);
        if (item != frudpwork.item) GFX_movesound();
        frudpwork.item = item;
      } else if (code == EV_UP || code == EV_DOWN) {
        // step / 2 turns the menu's two into one row. With no picks the upper bound is 0, not -1.
        const int row = std::clamp(frudpwork.cursor + step / 2, 0, std::max(0, frudppicks() - 1));
        if (row != frudpwork.cursor) GFX_movesound();
        frudpwork.cursor = row;
      }
      frudpshow();
      break;
    }
    case EV_SELECT:
      if (frudpwork.focus == 0) {
        frudpopen();
        break;
      }
      switch (frudpwork.item) {
        case FRUDP_ITEMNEWS:
          GFX_selectsound();
          FRUI_leaguenews(nullptr);
          break;
        case FRUDP_ITEMROSTER:
          GFX_selectsound();
          SCR_push(FRUI_viewrosterscreen());
          break;
        case FRUDP_ITEMRELEASE:
          GFX_selectsound();
          SCR_push(FOFF_releasescreen());
          break;
        // Only NEGOTIATE CONTRACT is left here, and frudpopen checks again that the pick can still
        // be opened.
        default: frudpopen(); break;
      }
      break;
    case EV_BACK:
    case EV_START: frudpleave(); break;
    default: break;
  }
  return EV_NONE;
}

void frudpexit(void*) {
  SCRTEXT_clear(frudppage);
  ROSTER_endplayermap(frudpwork.mapflag);
  frudpwork.mapflag = 0;
}

constexpr const char* kFrudpHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ENTER = SELECT OPTION.|OTHERWISE:|   ~G ~I = SCROLL "
    "DRAFT PICKS.|   ENTER = NEGOTIATE CONTRACT.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   ~5 NEGOTIATE CONTRACT.|   "
    "LEFT/~8 ~9.|   ~6| |~1 OR ~3.@~G ~I = SCROLL DRAFT PICKS.|BUT2 = NEGOTIATE CONTRACT.|START, BUT3 = ~9.| |~1 OR "
    "~2.";

ScreenDesc SIGNdraftpicks{frudpenter, frudpprocess, frudpexit, kFrudpHelp, "SIGNdraft picks", SCR_NOARGUMENT,
                          SCR_ANYSLOT, SCRF_OWNBACK, 0};

}  // namespace

ScreenDesc* FRUI_draftscreen() { return &ZGRdraft; }
ScreenDesc* FRUI_signpicksscreen() { return &SIGNdraftpicks; }

// Works before the signing screen was ever entered, as it creates the set itself. Passing false
// takes a mark off again, and without a draft the call does nothing.
void FRUI_picksigned(PlayerId id, bool signedpick) {
  const DraftState* d = FRAN_draftstate();
  if (!d) return;
  if (!frudsdraft.signedpicks) frudsdraft.signedpicks = FruiSignedPicks{};
  FRUI_setpicksigned(*d, frudsuserteam(), id, signedpick, *frudsdraft.signedpicks);
}

const FruiDraftClock& FRUI_draftclocknow() { return frudsdraft.clock; }
// Points at the live set, so the pointer is good only until the draft ends or the screens are
// reset.
const FruiSignedPicks* FRUI_signedpicksnow() { return frudsdraft.signedpicks ? &*frudsdraft.signedpicks : nullptr; }

// Resets only the state of the screens; the league's own draft state is not touched.
void FRUI_resetdraftscreens() {
  frudsdraft = FrudsDraft{};
  frudswork = FrudsWork{};
  frudpwork = FrudpWork{};
}
