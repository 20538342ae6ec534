/*
 * Supplies the franchise screens with labels, visibility tests, step order, owner messages, offer
 * bounds and coach rating text. Much of it maps a number to a text or to another number, and label
 * lookups answer an index out of range with an empty string, so callers can print the result
 * directly. The state kept here is the close flag; owner choices are handed to
 * FRAN_setcoachvalues. Period messages get their text from FRUI_fabox before they are shown.
 */
#include "leaguescreens/fruirules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/random.h"
#include "core/safediv.h"
#include "league/franchise.h"
#include "league/roster.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/statscrattr.h"

namespace {

// Held as 0 or 1 until set again or reset; reading it does not clear it.
int fruicloseflag = 0;

constexpr const char* kFruiYearLabels[FRUI_YEARITEMS] = {
    "PLAY WEEK",     "TEAM SCHEDULE", "TEAM STANDINGS", "STATISTICS",  "PLAYER AWARDS",
    "INJURY REPORT", "LEAGUE NEWS",   "COACH RATING",   "FRONT OFFICE",
};

constexpr const char* kFruiStepLabels[FRUI_STEPS] = {
    "RETIRE PLAYERS", "RE-SIGN PLAYERS", "PRE-SEASON TRADING", "FREEAGENT SIGNING", "ZGR DRAFT", "START NEW SEASON",
};

constexpr const char* kFruiOfficeLabels[FRUI_OFFITEMS] = {
    "TRADE PLAYER", "SIGN PLAYER", "RELEASE PLAYER", "VIEW ROSTER", "REORDER ROSTER",
};

constexpr const char* kFruiRatingLabels[FRUI_RATINGLINES] = {
    "SEASON RECORD",        "CAREER RECORD",      "CAREER WINNING PCT.", "POINTS SCORED PER GAME",
    "POINTS ALLOWED PER GAME", "PLAYOFF APPEARANCES", "CHAMPIONSHIPS",       "WINNING SEASONS",
    "BIGGEST MARGIN OF VICTORY", "BIGGEST MARGIN OF DEFEAT",
};

std::string fruirecordtext(int wins, int losses, int ties) {
  return std::to_string(wins) + "-" + std::to_string(losses) + "-" + std::to_string(ties);
}

}  // namespace

void FRUI_yeartitle(int seasons, char (&out)[FRUI_TITLEBYTES]) {
  // The clamp holds the year to two digits, so the text needs at most 17 characters and a
  // terminator: 14 completed seasons give year 15.
  const int year = std::clamp(seasons + 1, 1, 99);
  std::snprintf(out, sizeof out, "FRANCHISEyear  %d", year);
}

const char* FRUI_yearitemlabel(int item) { return item >= 0 && item < FRUI_YEARITEMS ? kFruiYearLabels[item] : ""; }

bool FRUI_yearitemshown(int item, int week) {
  if (item < 0 || item >= FRUI_YEARITEMS) return false;
  return item != FRUI_AWARDS || week > 0;
}

// A remembered PLAYER AWARDS falls back to PLAY WEEK at week 0, so the cursor does not open on a
// hidden item.
int FRUI_yearopenitem(int remembered, int week) {
  return FRUI_yearitemshown(remembered, week) ? remembered : FRUI_PLAYWEEK;
}

int FRUI_stepofstage(int stage) {
  switch (stage) {
    case FRAN_RETIRE: return FRUI_STEPRETIRE;
    case FRAN_RESIGN: return FRUI_STEPRESIGN;
    case FRAN_TRADING: return FRUI_STEPTRADE;
    case FRAN_FREEAGENCY: return FRUI_STEPFREEAGENT;
    case FRAN_DRAFT: return FRUI_STEPDRAFT;
    default: return FRUI_STEPNEWSEASON;
  }
}

const char* FRUI_steplabel(int step) { return step >= 0 && step < FRUI_STEPS ? kFruiStepLabels[step] : ""; }

// Relies on the stages following each other in step order from FRAN_RESIGN: step 0 gives stage 6,
// and the draft, step 4, gives 10.
int FRUI_stagenext(int step) {
  return step >= FRUI_STEPRETIRE && step < FRUI_STEPNEWSEASON ? FRAN_RESIGN + step : -1;
}

FruiEmptyBox FRUI_emptybox(int step) {
  switch (step) {
    case FRUI_STEPRETIRE: return {"NO PLAYERS IN THE FRANCHISE", "TEAM HAVE RETIRED."};
    case FRUI_STEPRESIGN: return {"NO CONTRACTS HAVE EXPIRED FOR ANY", "PLAYERS IN THE FRANCHISE TEAM."};
    case FRUI_STEPTRADE: return {"NO TRADES HAVE BEEN PROPOSED TO", "THE FRANCHISE TEAM."};
    default: return {};
  }
}

const char* FRUI_officeitemlabel(int item) {
  return item >= 0 && item < FRUI_OFFITEMS ? kFruiOfficeLabels[item] : "";
}
bool FRUI_officeitemshown(int item, bool fromseasonend) {
  if (item < 0 || item >= FRUI_OFFITEMS) return false;
  return item != FRUI_OFFSIGN || !fromseasonend;
}

int FRUI_ownercount(int group) {
  const char* const* list = FRUI_ownergroup(group);
  int n = 0;
  while (list && list[n]) n++;
  return n;
}

const char* FRUI_ownertext(int group, int index) {
  // The count is 0 for a group without a list, so the list is indexed only when it exists and
  // holds this entry.
  return index >= 0 && index < FRUI_ownercount(group) ? FRUI_ownergroup(group)[index] : "";
}

int FRUI_ownermessage(int group, int choice) {
  // Bit 7 asks for a draw, and the lower bits are then ignored. An empty group gives 0, which
  // reads back as an empty text. A choice without the bit is stored as given, and FRUI_ownertext
  // checks it on reading.
  if (choice & 0x80) {
    const int n = FRUI_ownercount(group);
    choice = n > 0 ? static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(n))) : 0;
  }
  FRAN_setcoachvalues(group, choice);
  return choice;
}

const char* FRUI_currentownertext() {
  const std::uint8_t* r = leaguerec();
  if (!r) return "";
  return FRUI_ownertext(FRANREC_u8(r, franrec::OWNERGROUP), FRANREC_u8(r, franrec::OWNERCHOICE));
}

void FRUI_setcoachbuffer(char (&buffer)[FRUI_COACHNAMEBYTES], const char* typed) {
  std::size_t n = 0;
  // Unprintable characters are skipped rather than ending the text, and n + 1 leaves room for the
  // terminator. A null input gives an empty name.
  for (const char* c = typed ? typed : ""; *c && n + 1 < FRUI_COACHNAMEBYTES; c++)
    if (static_cast<unsigned char>(*c) >= 0x20 && static_cast<unsigned char>(*c) < 0x7F) buffer[n++] = *c;
  buffer[n] = '\0';
}

const char* FRUI_ratinglabel(int line) { return line >= 0 && line < FRUI_RATINGLINES ? kFruiRatingLabels[line] : ""; }

// Works in 256ths so that integer division can round: 10 wins in 16 games at scale 25600 give
// 16000, plus 128 is 16128, and the result is 63 for 62.5 percent. Scale 256 gives a plain
// average.
int FRUI_ratingaverage(int value, int scale, int games) {
  if (games <= 0) return 0;
  return SAFE_div(SAFE_div(value * scale, games) + 128, 256);
}

std::array<std::string, FRUI_RATINGLINES> FRUI_ratinglines(const std::uint8_t* rec) {
  using namespace franrec;
  const auto u16 = [rec](std::size_t at) { return static_cast<int>(FRANREC_le16(rec, at)); };
  const auto u8 = [rec](std::size_t at) { return static_cast<int>(FRANREC_u8(rec, at)); };
  const int wins = u16(CAREERWINS), losses = u16(CAREERLOSSES), ties = u16(CAREERTIES);
  // Ties count as games and so lower the winning percentage. The points totals are also divided by
  // these career games, not by the season's.
  const int games = wins + losses + ties;
  std::array<std::string, FRUI_RATINGLINES> lines;
  lines[FRUI_LSEASON] = fruirecordtext(u16(WINS), u16(LOSSES), u16(TIES));
  lines[FRUI_LCAREER] = fruirecordtext(wins, losses, ties);
  lines[FRUI_LPERCENT] = std::to_string(FRUI_ratingaverage(wins, 25600, games)) + "%";
  lines[FRUI_LSCORED] = std::to_string(FRUI_ratingaverage(u16(POINTSFOR), 256, games));
  lines[FRUI_LALLOWED] = std::to_string(FRUI_ratingaverage(u16(POINTSAGAINST), 256, games));
  lines[FRUI_LBERTHS] = std::to_string(u8(BERTHS));
  lines[FRUI_LTITLES] = std::to_string(u8(TITLES));
  lines[FRUI_LWINSEASONS] = std::to_string(u8(WINSEASONS));
  lines[FRUI_LBIGWIN] = std::to_string(u8(BIGWIN));
  lines[FRUI_LBIGLOSS] = std::to_string(u8(BIGLOSS));
  return lines;
}

void FRUI_setcloseonexit(int flag) { fruicloseflag = flag ? 1 : 0; }
int FRUI_closeonexit() { return fruicloseflag; }

bool FRUI_franchiseends(int ownerstate, bool seasonover, int seasons) {
  return ownerstate < 2 || (seasonover && seasons >= franrec::CLASSES);
}

// Pass a null out to ask whether a kind has a box; when the answer is false, out is left
// unchanged.
bool FRUI_fabox(int kind, FruiFaBox* out) {
  FruiFaBox box;
  switch (kind) {
    case FRUI_FAADVANCE:
      // The final 1 preselects NO, so a hasty confirm does not skip the rest of the period.
      box = {"ARE YOU SURE YOU WANT TO ADVANCE", "TO THE END OF THE PRE-SEASON", "FREE AGENT SIGNING PERIOD?", "YES",
             "NO", 1};
      break;
    case FRUI_FAENDED: box.first = "THE PRE-SEASON FREE AGENT SIGNING"; box.second = "PERIOD HAS ENDED."; break;
    case FRUI_FANOMORE: box.first = "CANNOT MAKE ANY MORE"; box.second = "OFFERS TO FREE AGENTS."; break;
    case FRUI_FAREJECTED: box.first = "OFFER WAS REJECTED."; break;
    // The ~A and ~B marks are not filled in here: FRUI_faperiodmessage replaces the whole line
    // through FRUI_facannotsign.
    case FRUI_FANOCAP: box.first = "CANNOT SIGN ~A ~B!"; box.second = "NO MORE ROOM UNDER THE SALARY CAP."; break;
    case FRUI_FAROSTERFULL: box.first = "CANNOT SIGN ~A ~B!"; box.second = "NO MORE ROOM IN THE TEAM ROSTER."; break;
    default: return false;
  }
  if (out) *out = box;
  return true;
}

std::string FRUI_facannotsign(const char* name, const char* position, std::size_t limit) {
  std::string text = "CANNOT SIGN ";
  text += name ? name : "";
  text += " ";
  text += position ? position : "";
  text += "!";
  // The cut falls at the end, so an overlong line loses the exclamation mark and the position
  // before the name.
  if (text.size() > limit) text.resize(limit);
  return text;
}

int FRUI_faperiodmessage(int kind, PlayerId player) {
  FruiFaBox box;
  if (!FRUI_fabox(kind, &box)) return -1;
  std::string first = box.first;
  // The other kinds do not use player, so callers can pass PID_EMPTY for them.
  if (kind == FRUI_FANOCAP || kind == FRUI_FAROSTERFULL) {
    PlayerRecord p{};
    ROSTER_copyplayer(player, &p);
    // The record's name field is 13 bytes: read no further than its end.
    const std::string name(p.name.data(), strnlen(p.name.data(), p.name.size()));
    first = FRUI_facannotsign(name.c_str(), REC_positionname(p.position & POS_CODEMASK), 40);
  }
  return FOFF_message(first.c_str(), box.second, box.third, box.button1, box.button2, box.preselect);
}

int FRUI_maxoffer(int cap, int payroll, int minsalary) {
  // Room equal to the minimum salary still allows an offer. Cap 2000 with payroll 1000 leaves
  // 1000, which is cut to 870.
  const int room = cap - payroll;
  if (room < minsalary) return 0;
  return std::min(room, FRUI_MAXOFFER);
}

int FRUI_offerrule(int salary, int low, int high) {
  // Tested first, since any positive salary is above a high bound of 0 and could otherwise come
  // back as the low bound. With bounds 50 and 300, 301 gives 50 and 49 gives 300, so stepping past
  // one end lands on the other.
  if (high <= 0) return 0;
  if (salary < low) return high;
  if (salary > high) return low;
  return salary;
}

bool FRUI_stepboardoption(FruiBoardOptions& options, int item, int step, int positions, int sorts) {
  // Another item leaves the pointer null, and the check below returns before anything changes. The
  // doubled remainder handles steps to the left: 0 with step -1 and 17 choices gives -1, then 16.
  int* value = item == FRUI_BOARDPOSITION ? &options.position : item == FRUI_BOARDSORT ? &options.sort : nullptr;
  const int count = item == FRUI_BOARDPOSITION ? positions : sorts;
  if (!value || count <= 0) return false;
  // A value outside the count (a count changed under it) starts again within it.
  *value = ((*value + step) % count + count) % count;
  return true;
}

std::string FRUI_ratingcells(const PlayerRecord* records, int index, std::span<const std::uint16_t> codes) {
  std::string row;
  for (const std::uint16_t c : codes) {
    char cell[16] = {};
    // Labels and values share the same padding, so a header row lines up with the cells below it;
    // index is not used for labels.
    if (records)
      FOFF_attributetext(records, index, cell, c);
    else
      std::snprintf(cell, sizeof cell, "%s", FOFF_attributelabel(c));
    char part[24];
    std::snprintf(part, sizeof part, "%-4s", cell);
    row += part;
  }
  return row;
}

void FRUI_resetrules() { fruicloseflag = 0; }
