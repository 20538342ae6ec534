/*
 * Lets the user's franchise team negotiate contracts and work through its list of expiring ones. A
 * caller stores the subject with FRUI_setnegotiation and then pushes NEGOTIATEcontract, whose
 * enter handler turns it into money limits and a first offer; submitting tests the offer, applies
 * it and books a transaction. RESIGNplayers works on a ResignList held here from FRUI_resignscreen
 * until the list is applied, replaced or reset, and opens negotiations for its slots. Both screens
 * read players through match team 0, which must be reloaded with the user's team before its ids or
 * records are used.
 */
#include "leaguescreens/frucontract.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "league/franchise.h"
#include "league/franchisedraft.h"
#include "league/franchisepool.h"
#include "league/matchteam.h"
#include "league/rosttable.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/fruirules.h"
#include "leaguescreens/fruiscreens.h"
#include "leaguescreens/frudraftscr.h"
#include "leaguescreens/frunews.h"
#include "leaguescreens/statscrattr.h"
#include "leaguescreens/statscrtext.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"

namespace {

FruiNegotiation frucsubject;

}  // namespace

void FRUI_setnegotiation(int mode, const PlayerRecord& record, int number, int pick) {
  // The range test relies on the modes from FRUI_NEGRESIGN to FRUI_NEGDRAFT being consecutive; a
  // value outside them is stored as FRUI_NEGNONE.
  frucsubject.mode = mode >= FRUI_NEGRESIGN && mode <= FRUI_NEGDRAFT ? mode : FRUI_NEGNONE;
  // The record is copied, so the negotiation keeps its player when match team 0 is loaded again.
  frucsubject.record = record;
  frucsubject.number = number;
  frucsubject.pick = pick;
}

void FRUI_clearnegotiation() { frucsubject = FruiNegotiation{}; }

// The reference is to the shared subject itself, so a later set or clear changes what the caller
// sees.
const FruiNegotiation& FRUI_negotiation() { return frucsubject; }

// A re-signing reads the salary from the contract word, a free agent from the bits of his word
// above the low six: 650 / 64 gives 10. Draftees and unknown modes have no current salary and give
// 0.
int FRUI_currentsalary(int mode, std::uint32_t contract, std::uint16_t faword) {
  if (mode == FRUI_NEGRESIGN) return FRAN_wordsalary(contract);
  if (mode == FRUI_NEGFREEAGENT) return faword / 64;
  return 0;
}

int FRUI_offerlow(int mode, int minsalary, int rookie) { return mode == FRUI_NEGDRAFT ? rookie : minsalary; }

// The step is added first and the sum then goes through FRUI_offerrule, so a stepped offer obeys
// the same limits as the opening one.
int FRUI_stepoffer(int offer, int step, int low, int high) { return FRUI_offerrule(offer + step, low, high); }

// Room exactly equal to the rookie salary is enough: with cap 100, payroll 95 and rookie 5 the
// test is 5 < 5, which is false. A payroll above the cap makes the difference negative and so
// reports no room.
bool FRUI_noroom(int cap, int payroll, int rookie) { return cap - payroll < rookie; }

const char* FRUI_yearslabel(int years) {
  static constexpr const char* kLabels[7] = {"1 YEAR",  "2 YEARS", "3 YEARS", "4 YEARS",
                                             "5 YEARS", "6 YEARS", "7 YEARS"};
  // Years outside 1 to 7 give an empty string, not null, so the result can be appended to a
  // std::string as frucshow does.
  return years >= 1 && years <= 7 ? kLabels[years - 1] : "";
}

int FRUI_offeroutcome(int refused, int signedresult) {
  // Only bit 0 of the answer means a refusal; an answer of 2 goes on to the signing result. After
  // an accepted offer, a signing result other than 1 is reported as a full team.
  if (refused & 1) return FRUI_OFFERREFUSED;
  return signedresult == 1 ? FRUI_OFFERSIGNED : FRUI_OFFERFULL;
}

// Starts the list with nobody re-signed and each expiring player marked for release. From here on
// an expiring slot is in exactly one of resign and release, and FRUI_setresigned keeps it so.
// Calling this on a list in use discards its re-sign marks.
void FRUI_takeresign(ResignList& list) {
  list.resign.fill(false);
  list.resigncount = 0;
  list.release = list.expiring;
  list.releasecount = static_cast<int>(std::count(list.release.begin(), list.release.end(), true));
}

void FRUI_setresigned(ResignList& list, int slot, bool resigned) {
  // Slots out of range or without an expiring contract are ignored, so they can't enter either
  // set.
  if (slot < 0 || slot >= ROSTER_SLOTS || !list.expiring[static_cast<std::size_t>(slot)]) return;
  list.resign[static_cast<std::size_t>(slot)] = resigned;
  list.release[static_cast<std::size_t>(slot)] = !resigned;
  // Both counts are taken again from the flags instead of being adjusted, so setting the same slot
  // twice doesn't count it twice.
  list.resigncount = static_cast<int>(std::count(list.resign.begin(), list.resign.end(), true));
  list.releasecount = static_cast<int>(std::count(list.release.begin(), list.release.end(), true));
}

int FRUI_unsignedcount(const ResignList& list) {
  int n = 0;
  for (int s = 0; s < ROSTER_SLOTS; s++)
    if (list.expiring[static_cast<std::size_t>(s)] && list.release[static_cast<std::size_t>(s)]) n++;
  return n;
}

namespace {

int frucuserteam() {
  const std::uint8_t* r = leaguerec();
  // With no league record the team is 255; frucenter tests the number against LEAGUE_TEAMS before
  // it looks up a contract.
  return r ? r[franrec::USERTEAM] : 255;
}

std::string frucname(const PlayerRecord& p) { return std::string(REC_text(p.name)); }

// ---- NEGOTIATEcontract ------------------------------------------------------------

enum FrucRow : int { FRUC_ROWSALARY, FRUC_ROWYEARS, FRUC_ROWSUBMIT, FRUC_ROWS };

// State of one visit to the negotiation screen, rebuilt by frucenter. low and high bound the
// offer, years stays within 1 to 7, and mapflag holds the result of ROSTER_beginplayermap until
// frucexit hands it to ROSTER_endplayermap.
struct FrucWork {
  int cap = 0, payroll = 0, high = 0, low = 0;
  int current = 0, asking = 0, offer = 0, years = 1;
  int row = FRUC_ROWSALARY;
  int mapflag = 0;
};
FrucWork frucwork;
ScrTextPage frucpage;
// Owned here once passed to FRUI_resignscreen, and released through frucfreeresign. Null means
// that no re-signing is in progress.
ResignList* frucresign = nullptr;

// Besides returning the payroll, this loads the user's team into match team 0. frucsubmit calls it
// for that effect alone.
int frucpayroll() {
  const int team = frucuserteam();
  FRAN_loadworkteam(team, 0);
  const MatchTeam& m = matchteams[0];
  return FRAN_payroll(team, m.ids.data(), m.records.data());
}

// Rebuilds the whole page from the subject and frucwork, so each handler that changes a value
// calls it again.
void frucshow() {
  SCRTEXT_clear(frucpage);
  const FruiNegotiation& n = frucsubject;
  const PlayerRecord& p = n.record;
  SCRTEXT_add(frucpage, "NEGOTIATE CONTRACT", 200, 20, 0);
  SCRTEXT_add(frucpage, frucname(p), 60, 56, 0);
  const int code = REC_code(p);
  // A draft prospect is shown by position group, other players by their exact position.
  SCRTEXT_add(frucpage, n.mode == FRUI_NEGDRAFT ? FRAN_posgroupname(FRAN_posgroup(code)) : REC_positionname(code), 300,
              56, 0);
  // Only a re-signing shows a salary here. A free agent's is still kept in frucwork.current,
  // because the asking salary and his answer are worked out from it.
  const std::string current = n.mode == FRUI_NEGRESIGN ? FOFF_money(frucwork.current) : std::string("N/A");
  const std::pair<const char*, std::string> info[] = {
      {"CURRENT SALARY", current},
      {"PAYROLL", FOFF_money(frucwork.payroll)},
      {"SALARY CAP", FOFF_money(frucwork.cap)},
      {"ASKING SALARY", FOFF_money(frucwork.asking)},
      {"AGE", std::to_string(p.age)},
  };
  int y = 90;
  for (const auto& [label, value] : info) {
    SCRTEXT_add(frucpage, label, 60, y, 0);
    SCRTEXT_add(frucpage, value, 300, y, 0);
    y += 24;
  }
  // The attribute row of the player.
  const std::uint16_t codes[] = {255, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  std::string labels, cells;
  // Labels and values are padded alike to four characters so that each value falls under its
  // label. The 18 columns are flushed after index 8 and at the end, making two blocks of nine. The
  // info rows leave y at 90 + 5 * 24 = 210, so the blocks start at 220 and 270, above the menu at
  // 360.
  for (std::size_t i = 0; i < std::size(codes); i++) {
    char cell[16] = {};
    FOFF_attributetext(&p, 0, cell, codes[i]);
    char part[16];
    std::snprintf(part, sizeof part, "%-4s", FOFF_attributelabel(codes[i]));
    labels += part;
    std::snprintf(part, sizeof part, "%-4s", cell);
    cells += part;
    if (i == 8 || i + 1 == std::size(codes)) {
      SCRTEXT_add(frucpage, labels, 40, y + 10, 0);
      SCRTEXT_add(frucpage, cells, 40, y + 32, 0);
      labels.clear();
      cells.clear();
      y += 50;
    }
  }
  // When the highest offer is zero or less the salary row shows a plain 0, whatever value offer
  // holds.
  const std::string rows[FRUC_ROWS] = {
      std::string("SALARY  ") + (frucwork.high <= 0 ? std::string("0") : FOFF_money(frucwork.offer)),
      std::string("YEARS  ") + FRUI_yearslabel(frucwork.years),
      "SUBMIT OFFER",
  };
  for (int i = 0; i < FRUC_ROWS; i++)
    SCRTEXT_add(frucpage, (i == frucwork.row ? "> " : "  ") + rows[i], 60, 360 + 26 * i, 0);
  SCRTEXT_show(frucpage);
}

void frucenter(void*) {
  frucwork = FrucWork{};
  frucwork.mapflag = ROSTER_beginplayermap();
  const FruiNegotiation& n = frucsubject;
  const int team = frucuserteam();
  // Also fills match team 0, as a side effect of working out the payroll.
  frucwork.payroll = frucpayroll();
  std::uint32_t contract = 0;
  std::uint16_t faword = 0;
  // The subject's number is a roster slot or a free agent index depending on the mode, so each
  // lookup checks the mode first. A lookup that is skipped leaves its word at 0, which gives a
  // current salary of 0.
  if (n.mode == FRUI_NEGRESIGN && team < LEAGUE_TEAMS) contract = FRAN_contract(team, n.number);
  if (n.mode == FRUI_NEGFREEAGENT && n.number >= 0 && n.number < ROSTER_MAXFREEAGENTS) faword = FRAN_faword(n.number);
  frucwork.current = FRUI_currentsalary(n.mode, contract, faword);
  // A re-signing uses the asking salary already stored in the list. For a draftee the last
  // argument is the pick, for the other modes the current salary, or -1 when no mode is set; this
  // is why current is computed before it.
  if (n.mode == FRUI_NEGRESIGN && frucresign && n.number >= 0 && n.number < ROSTER_SLOTS)
    frucwork.asking = frucresign->ask[static_cast<std::size_t>(n.number)];
  else if (n.mode == FRUI_NEGDRAFT)
    frucwork.asking = FRAN_askingsalary(n.record, n.mode, n.pick);
  else
    frucwork.asking = FRAN_askingsalary(n.record, n.mode, n.mode == FRUI_NEGNONE ? -1 : frucwork.current);
  frucwork.cap = FRAN_salarycap();
  frucwork.high = FRUI_maxoffer(frucwork.cap, frucwork.payroll, FRAN_minsalary());
  frucwork.low = FRUI_offerlow(n.mode, FRAN_minsalary(), FRAN_rookiesalary());
  // The first offer is the asking salary put through the offer rule, so low and high must be set
  // by now.
  frucwork.offer = FRUI_offerrule(frucwork.asking, frucwork.low, frucwork.high);
  frucwork.years = 1;
  frucshow();
}

// The player id of the subject.
PlayerId frucplayer() {
  // The number means something different in each mode: a slot of match team 0 for a re-signing, an
  // index for a free agent, and the player id itself for a draftee. The first case needs the
  // user's team loaded, which frucsubmit does just before.
  const FruiNegotiation& n = frucsubject;
  if (n.mode == FRUI_NEGRESIGN && n.number >= 0 && n.number < ROSTER_SLOTS)
    return matchteams[0].ids[static_cast<std::size_t>(n.number)];
  if (n.mode == FRUI_NEGFREEAGENT) return ROSTER_freeagent(n.number);
  if (n.mode == FRUI_NEGDRAFT) return static_cast<PlayerId>(n.number);
  return PID_EMPTY;
}

void frucbook(int type, PlayerId id) {
  Transaction t;
  t.type = static_cast<std::uint8_t>(type);
  t.player = id;
  FRAN_addtransaction(frucuserteam(), t);
}

void frucsubmit() {
  const FruiNegotiation& n = frucsubject;
  const int team = frucuserteam();
  frucpayroll();  // the franchise team reloaded into match team 0
  const PlayerId id = frucplayer();
  const int offer = frucwork.offer, years = frucwork.years;
  // These defaults stand for a refusal, so a subject without a mode ends in the rejected message
  // and changes nothing.
  int refused = 1, signedresult = 0;
  switch (n.mode) {
    case FRUI_NEGRESIGN:
      // Without a list refused stays 1, which also keeps the block below from dereferencing the
      // null pointer.
      if (frucresign) refused = FRAN_negotiate(*frucresign, n.number, offer, years);
      if (!(refused & 1)) {
        FRAN_applycontract(*frucresign, n.number, offer, years);
        // Moves the slot from release to resign, so the list shows SIGNED and the leaving check no
        // longer counts him.
        FRUI_setresigned(*frucresign, n.number, true);
        frucbook(FRT_RESIGNED, id);
        signedresult = 1;
      }
      break;
    case FRUI_NEGFREEAGENT:
      refused = FRAN_offerresponse(n.record, frucwork.current, offer, years);
      if (!(refused & 1)) {
        // An accepted offer can still fail to sign. Then no transaction is booked and the message
        // about the full team follows.
        signedresult = FRAN_signfreeagent(team, 0, id, offer, years);
        if (signedresult == 1) frucbook(FRT_SIGNED, id);
      }
      break;
    case FRUI_NEGDRAFT:
      refused = FRAN_acceptoffer(n.record, offer, years, n.pick);
      if (!(refused & 1)) {
        signedresult = FRAN_signdraftee(team, 0, id, offer, years);
        // The pick's result is reported for each accepted offer, signed or not, but not after a
        // refusal.
        FRUI_picksigned(id, signedresult == 1);
        if (signedresult == 1) frucbook(FRT_SIGNED, id);
      }
      break;
    default: break;
  }
  switch (FRUI_offeroutcome(refused, signedresult)) {
    case FRUI_OFFERREFUSED: FOFF_message("OFFER WAS REJECTED.", nullptr, nullptr, "CONTINUE"); break;
    case FRUI_OFFERSIGNED:
      FOFF_message("OFFER ACCEPTED.", nullptr, nullptr, "CONTINUE");
      // Only a signing closes the screen; after a refusal or a full team the user can change the
      // offer or leave. The pop comes last because frucexit resets the subject that n refers to.
      SCR_pop();
      break;
    default:
      FOFF_message("THE MAXIMUM NUMBER OF PLAYERS FOR", "THIS TEAM HAS BEEN REACHED.", nullptr, "CONTINUE");
      break;
  }
}

EventCode frucprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_SHOWN:
      // Uses the cap and payroll that frucenter stored, so it depends on the enter handler having
      // run. The message only informs: the screen stays open.
      if (FRUI_noroom(frucwork.cap, frucwork.payroll, FRAN_rookiesalary())) {
        FOFF_message("NOT ENOUGH ROOM UNDER", "CAP TO SIGN PLAYERS.");
        CTL_ageevents();
      }
      break;
    case EV_UP:
    case EV_DOWN: {
      // The cursor stops at the first and last row instead of wrapping round, and the sound plays
      // only when it moves.
      const int row = std::clamp(frucwork.row + (code == EV_UP ? -1 : 1), 0, FRUC_ROWS - 1);
      if (row != frucwork.row) GFX_movesound();
      frucwork.row = row;
      frucshow();
      break;
    }
    case EV_LEFT:
    case EV_RIGHT: {
      const int step = code == EV_LEFT ? -1 : 1;
      // On the submit row the break leaves the switch, so left and right there neither play a
      // sound nor redraw.
      if (frucwork.row == FRUC_ROWSALARY)
        frucwork.offer = FRUI_stepoffer(frucwork.offer, step, frucwork.low, frucwork.high);
      else if (frucwork.row == FRUC_ROWYEARS)
        frucwork.years = std::clamp(frucwork.years + step, 1, 7);
      else
        break;
      GFX_movesound();
      frucshow();
      break;
    }
    case EV_SELECT:
      if (frucwork.row != FRUC_ROWSUBMIT) break;
      GFX_selectsound();
      frucsubmit();
      // A signing has popped this screen, and drawing its page then would put it over the screen
      // that is now current.
      if (SCR_current() == &NEGOTIATEcontract) frucshow();
      break;
    case EV_START:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

// Clears the subject too, so FRUI_setnegotiation must be called before each push of the screen.
void frucexit(void*) {
  SCRTEXT_clear(frucpage);
  ROSTER_endplayermap(frucwork.mapflag);
  FRUI_clearnegotiation();
}

constexpr const char* kFrucHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|   ENTER = SELECT "
    "OPTION.|OTHERWISE:|   ~H ~J = SCROLL ATTRIBUTES.|SPACEBAR, ESC = ~9.| |~2 OR ~3.@~4|   ~5|   LEFT/~8 ~9.|   ~6| "
    "|~1 OR ~3.@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|BUT2 = SELECT OPTION.|START, BUT3 = ~9.| |~1 OR ~2.";

// ---- RE-SIGNplayers ------------------------------------------------------------

enum FrucResignItem : int { FRUC_ITEMNEWS, FRUC_ITEMROSTER, FRUC_ITEMNEGOTIATE, FRUC_ITEMS };
// cursor is an index into slots, not a roster slot: with slots 4, 9 and 30, cursor 1 means roster
// slot 9.
struct FrucResignWork {
  std::vector<int> slots;  // the listed players' roster slots
  int cursor = 0;
  int focus = 0;  // 0 the list, 1 the menu
  int item = FRUC_ITEMNEWS;
  int mapflag = 0;
};
FrucResignWork frucresignwork;
ScrTextPage frucresignpage;

// The cursor's player is listed and not re-signed yet.
bool frucresigncanopen() {
  // The empty test must come first, since the cursor is 0 even when there is no slot to index.
  if (!frucresign || frucresignwork.slots.empty()) return false;
  const int s = frucresignwork.slots[static_cast<std::size_t>(frucresignwork.cursor)];
  return !frucresign->resign[static_cast<std::size_t>(s)];
}

void frucresignopen() {
  if (!frucresigncanopen()) return;
  const int s = frucresignwork.slots[static_cast<std::size_t>(frucresignwork.cursor)];
  GFX_selectsound();
  // Match team 0 is shared, so the user's team is loaded again before the record is taken from it.
  // The subject must be set before the push, because frucenter reads it.
  FRAN_loadworkteam(frucuserteam(), 0);
  FRUI_setnegotiation(FRUI_NEGRESIGN, matchteams[0].records[static_cast<std::size_t>(s)], s, 0);
  SCR_push(&NEGOTIATEcontract);
}

void frucresignmenu() {
  switch (frucresignwork.item) {
    case FRUC_ITEMNEWS:
      GFX_selectsound();
      FRUI_leaguenews(nullptr);
      break;
    case FRUC_ITEMROSTER:
      GFX_selectsound();
      // The roster as it will be if the unsigned players leave.
      if (frucresign) FRUI_setrosterfilter(frucresign->release);
      SCR_push(FRUI_viewrosterscreen());
      break;
    // The negotiate item makes the same checks and plays the same sound as selecting the player in
    // the list.
    default: frucresignopen(); break;
  }
}

void frucresignshow() {
  SCRTEXT_clear(frucresignpage);
  SCRTEXT_add(frucresignpage, "RE-SIGN PLAYERS", 220, 24, 0);
  const int team = frucuserteam();
  FRAN_loadworkteam(team, 0);
  const MatchTeam& m = matchteams[0];
  if (frucresignwork.slots.empty()) SCRTEXT_add(frucresignpage, "NO PLAYERS AVAILABLE.", 60, 70, 0);
  // At most 16 rows are drawn.
  for (std::size_t i = 0; i < frucresignwork.slots.size() && i < 16; i++) {
    const int s = frucresignwork.slots[i];
    const PlayerRecord& p = m.records[static_cast<std::size_t>(s)];
    char line[128];
    std::snprintf(line, sizeof line, "%s%-3d %-13s %-4s YR %-2d %-8s %s",
                  static_cast<int>(i) == frucresignwork.cursor ? "> " : "  ", p.jersey, frucname(p).c_str(),
                  REC_positionname(REC_code(p)), p.ratings[COL_YRS],
                  FOFF_money(FRAN_wordsalary(FRAN_contract(team, s))).c_str(),
                  frucresign && frucresign->resign[static_cast<std::size_t>(s)] ? "SIGNED" : "UNSIGNED");
    SCRTEXT_add(frucresignpage, line, 40, 70 + 22 * static_cast<int>(i), 0);
  }
  const char* items[FRUC_ITEMS] = {"LEAGUE NEWS", "VIEW ROSTER", "NEGOTIATE CONTRACT"};
  // Negotiating is the last item, so a smaller count is enough to hide it: 3 items for a player
  // who can be opened, 2 for one already re-signed or an empty list.
  const int shown = frucresigncanopen() ? FRUC_ITEMS : FRUC_ITEMNEGOTIATE;
  for (int i = 0; i < shown; i++)
    SCRTEXT_add(frucresignpage, std::string(frucresignwork.focus == 1 && i == frucresignwork.item ? "> " : "  ") + items[i],
                40 + 190 * i, 440, 0);
  SCRTEXT_show(frucresignpage);
}

void frucresignenter(void*) {
  // Coming back from a screen it opened keeps the cursor.
  const FrucResignWork before = frucresignwork;
  frucresignwork = FrucResignWork{};
  frucresignwork.focus = before.focus;
  frucresignwork.item = before.item;
  frucresignwork.mapflag = ROSTER_beginplayermap();
  if (frucresign)
    for (int s = 0; s < ROSTER_SLOTS; s++)
      if (frucresign->expiring[static_cast<std::size_t>(s)]) frucresignwork.slots.push_back(s);
  // The old cursor is valid only for the same slots. Signing a player doesn't change expiring, so
  // returning from a negotiation finds an equal list; after FRUI_resignscreen the saved state is
  // empty and the cursor starts at 0.
  if (before.slots == frucresignwork.slots) frucresignwork.cursor = before.cursor;
  frucresignshow();
}

// The pointer is set to null after the release, so calling this again does nothing.
void frucfreeresign() {
  if (frucresign) FRAN_freeresignlist(frucresign);
  frucresign = nullptr;
}

EventCode frucresignprocess(void*, Control*, EventCode code) {
  const int count = static_cast<int>(frucresignwork.slots.size());
  switch (code) {
    case EV_TAB:
      frucresignwork.focus ^= 1;
      frucresignwork.item = FRUC_ITEMNEWS;
      frucresignshow();
      break;
    case EV_UP:
    case EV_DOWN:
    case EV_LEFT:
    case EV_RIGHT: {
      const int step = code == EV_UP || code == EV_LEFT ? -1 : 1;
      if (frucresignwork.focus == 1) {
        // The menu lies across the page and moves only with left and right; the list below moves
        // only with up and down.
        if (code == EV_UP || code == EV_DOWN) break;
        const int shown = frucresigncanopen() ? FRUC_ITEMS : FRUC_ITEMNEGOTIATE;
        // The limit follows the cursor's player, so the hidden negotiate item can't be reached.
        const int item = std::clamp(frucresignwork.item + step, 0, shown - 1);
        if (item != frucresignwork.item) GFX_movesound();
        frucresignwork.item = item;
      } else {
        if (count == 0 || code == EV_LEFT || code == EV_RIGHT) break;
        const int row = std::clamp(frucresignwork.cursor + step, 0, count - 1);
        if (row != frucresignwork.cursor) GFX_movesound();
        frucresignwork.cursor = row;
      }
      frucresignshow();
      break;
    }
    case EV_SELECT:
      if (frucresignwork.focus == 1)
        frucresignmenu();
      else
        frucresignopen();
      break;
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      // The question is asked only while unsigned players remain, and an answer other than 0 keeps
      // the screen open.
      if (frucresign && FRUI_unsignedcount(*frucresign) > 0 &&
          FOFF_message("THERE ARE STILL UNSIGNED PLAYERS.", "RELEASE ALL REMAINING UNSIGNED", "PLAYERS?", "CONTINUE",
                       "CANCEL", 1) != 0)
        break;
      // The list must be applied before it is freed. Only then does the stage move on to trading
      // and the offseason advance, so nothing above this point commits the user to leaving.
      if (frucresign) FRAN_resignplayers(*frucresign);
      frucfreeresign();
      FRAN_setstage(FRAN_TRADING);
      FRUI_offseasonstep();
      FRUI_nextstep();
      break;
    default: break;
  }
  return EV_NONE;
}

// The list isn't freed here, because a negotiation opened from this screen still reads and marks
// it.
void frucresignexit(void*) {
  SCRTEXT_clear(frucresignpage);
  ROSTER_endplayermap(frucresignwork.mapflag);
}

constexpr const char* kFrucResignHelp =
    "TAB = CHANGE FOCUS.|WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ENTER = SELECT OPTION.|OTHERWISE:|   ~G ~I = SCROLL "
    "CONTRACTS.|   ENTER = NEGOTIATE CONTRACT.|SPACEBAR, ESC = SEASON END MENU.| |~2 OR ~3.@~4|   ~5 NEGOTIATE "
    "CONTRACT.|   LEFT/~8 SEASON END MENU.|   ~6| |~1 OR ~3.@~G ~I = SCROLL CONTRACTS.|BUT2 = NEGOTIATE "
    "CONTRACT.|START, BUT3 = SEASON END MENU.| |~1 OR ~2.";

// Going back is handled in frucresignprocess, where the user may cancel it; SCRF_OWNBACK goes with
// that.
ScreenDesc RESIGNplayers{frucresignenter, frucresignprocess, frucresignexit, kFrucResignHelp, "RE-SIGNplayers",
                         SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

}  // namespace

ScreenDesc NEGOTIATEcontract{frucenter, frucprocess, frucexit, kFrucHelp, "NEGOTIATEcontract", SCR_NOARGUMENT,
                             SCR_ANYSLOT, 0, 0};

ScreenDesc* FRUI_negotiatescreen() { return &NEGOTIATEcontract; }

// Takes over the list and returns the screen for the caller to push. A different list held before
// is freed, while passing the same pointer again keeps it alive but resets its marks. Null drops
// the held list and leaves the screen with no players.
ScreenDesc* FRUI_resignscreen(ResignList* list) {
  frucresignwork = FrucResignWork{};
  if (list != frucresign) {
    frucfreeresign();
    frucresign = list;
  }
  if (frucresign) FRUI_takeresign(*frucresign);
  return &RESIGNplayers;
}

// The list still belongs to this code: the pointer is null when there is none and goes stale once
// the list is freed.
ResignList* FRUI_resignrecord() { return frucresign; }

// Frees the held list and empties the state of both screens, so nothing carries over to a later
// franchise.
void FRUI_resetcontractscreens() {
  frucfreeresign();
  frucwork = FrucWork{};
  frucresignwork = FrucResignWork{};
  FRUI_clearnegotiation();
}
