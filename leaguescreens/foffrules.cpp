/*
 * Applies the front office rules to the team loaded in matchteams[0], with dialogs, menus and
 * money text going through a replaceable shell table. A team has to be loaded with FOFF_loadteam
 * before the payroll, depth chart, signing or releasing code runs, since these read that shared
 * copy. Depth chart changes are stored and the team loaded again, while signing and releasing go
 * through the roster calls and then reload. Player creation works on a FoffDraft instead:
 * position, then rating set-up, then point spending, then a finished record that is saved to the
 * free agents or the team. The checks run before anything is changed, and the first one that fails
 * shows its notice and ends the action.
 */
#include "leaguescreens/foffrules.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/debug.h"
#include "core/gamemode.h"
#include "core/random.h"
#include "core/safediv.h"
#include "core/save/storeslots.h"
#include "league/franchise.h"
#include "league/jersey.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"
#include "sim/injury.h"
#include "ui/menu.h"
#include "ui/screen.h"

std::uint16_t FOFF_team = 0;
std::uint8_t FOFF_rostermode = 0;

namespace {

// Only the pointer is kept, so the caller's table must stay alive for as long as it is set. Null
// is a normal state, and each use tests both the table and the routine it needs.
const FoffShell* foffshell = nullptr;

// ---- the key rating, salary and strength tables --------------------------

using KeyRow = std::array<FoffKeyEntry, FOFF_KEYSLOTS>;
// Each row lists five entries of rating column, highest value and placeholder flag. The highest
// value limits the rating, feeds the point pool and sets the width of the salary bands, so
// changing one number here moves all three.
constexpr KeyRow kFoffKeyQB{{{COL_AGI, 69, false}, {COL_SPD, 75, false}, {COL_AWR, 99, false}, {COL_THP, 99, false}, {COL_THA, 99, false}}};
constexpr KeyRow kFoffKeyHB{{{COL_AGI, 99, false}, {COL_SPD, 95, false}, {COL_CTH, 75, false}, {COL_CAR, 97, false}, {COL_BTK, 99, false}}};
constexpr KeyRow kFoffKeyFB{{{COL_AGI, 79, false}, {COL_SPD, 80, false}, {COL_CAR, 80, false}, {COL_BTK, 64, false}, {COL_RBK, 80, false}}};
constexpr KeyRow kFoffKeyWR{{{COL_AGI, 99, false}, {COL_SPD, 99, false}, {COL_AWR, 99, false}, {COL_CTH, 99, false}, {COL_CAR, 75, false}}};
constexpr KeyRow kFoffKeyTE{{{COL_AGI, 75, false}, {COL_SPD, 80, false}, {COL_AWR, 98, false}, {COL_CTH, 87, false}, {COL_RBK, 69, false}}};
constexpr KeyRow kFoffKeyOL{{{COL_AGI, 71, false}, {COL_SPD, 78, false}, {COL_AWR, 99, false}, {COL_PBK, 99, false}, {COL_RBK, 99, false}}};
// The fifth entry repeats COL_AGI as a placeholder, so these positions have four key ratings
// instead of five. The kicker and punter rows have two placeholders and so three key ratings.
constexpr KeyRow kFoffKeyDL{{{COL_AGI, 87, false}, {COL_SPD, 80, false}, {COL_AWR, 95, false}, {COL_TAK, 99, false}, {COL_AGI, 75, true}}};
constexpr KeyRow kFoffKeyLB{{{COL_AGI, 94, false}, {COL_SPD, 94, false}, {COL_AWR, 99, false}, {COL_CTH, 67, false}, {COL_TAK, 99, false}}};
constexpr KeyRow kFoffKeyCB{{{COL_AGI, 93, false}, {COL_SPD, 99, false}, {COL_AWR, 99, false}, {COL_CTH, 89, false}, {COL_TAK, 86, false}}};
constexpr KeyRow kFoffKeyS{{{COL_AGI, 87, false}, {COL_SPD, 92, false}, {COL_AWR, 97, false}, {COL_CTH, 71, false}, {COL_TAK, 98, false}}};
constexpr KeyRow kFoffKeyK{{{COL_AWR, 95, false}, {COL_KPW, 97, false}, {COL_KAC, 96, false}, {COL_KPW, 40, true}, {COL_KPW, 40, true}}};
constexpr KeyRow kFoffKeyP{{{COL_AWR, 95, false}, {COL_KPW, 99, false}, {COL_KAC, 98, false}, {COL_KPW, 40, true}, {COL_KPW, 40, true}}};

// Indexed by position code, so the order must match the codes. Codes 5 to 9 share one row, as do
// 10 to 12, 13 to 16, 17 and 18, and 19 and 20.
constexpr std::array<const KeyRow*, POS_OWNCOUNT> kFoffKeyRows{
    &kFoffKeyQB, &kFoffKeyHB, &kFoffKeyFB, &kFoffKeyWR, &kFoffKeyTE, &kFoffKeyOL, &kFoffKeyOL, &kFoffKeyOL,
    &kFoffKeyOL, &kFoffKeyOL, &kFoffKeyDL, &kFoffKeyDL, &kFoffKeyDL, &kFoffKeyLB, &kFoffKeyLB, &kFoffKeyLB,
    &kFoffKeyLB, &kFoffKeyCB, &kFoffKeyCB, &kFoffKeyS,  &kFoffKeyS,  &kFoffKeyK,  &kFoffKeyP};

using SalaryRow = std::array<std::uint8_t, 4>;
// Salary steps for bands 0 to 3 of one key rating. The dearest case is five key ratings at 16
// steps plus the base of 1, which makes 81 and fits the salary byte.
constexpr SalaryRow kFoffPayQB{1, 4, 6, 15}, kFoffPayHB{1, 6, 9, 16}, kFoffPayFB{1, 4, 11, 14},
    kFoffPayWR{1, 3, 9, 15}, kFoffPayTE{1, 2, 8, 12}, kFoffPayLine{1, 2, 8, 11}, kFoffPayLB{1, 3, 10, 11},
    kFoffPayCB{1, 3, 9, 11}, kFoffPayKick{1, 1, 4, 8};
// Indexed by position code like the key rows, but grouped differently: the two safety codes, 19
// and 20, are paid from the line row.
constexpr std::array<const SalaryRow*, POS_OWNCOUNT> kFoffPayRows{
    &kFoffPayQB,   &kFoffPayHB,   &kFoffPayFB,   &kFoffPayWR,   &kFoffPayTE,   &kFoffPayLine, &kFoffPayLine,
    &kFoffPayLine, &kFoffPayLine, &kFoffPayLine, &kFoffPayLine, &kFoffPayLine, &kFoffPayLine, &kFoffPayLB,
    &kFoffPayLB,   &kFoffPayLB,   &kFoffPayLB,   &kFoffPayCB,   &kFoffPayCB,   &kFoffPayLine, &kFoffPayLine,
    &kFoffPayKick, &kFoffPayKick};

// Strength and acceleration bounds {STR low, high, ACC low, high}.
using BodyRow = std::array<std::uint8_t, 4>;
constexpr BodyRow kFoffBodyQB{40, 64, 40, 64}, kFoffBodyHB{60, 84, 60, 89}, kFoffBodyFB{65, 89, 55, 74},
    kFoffBodyWR{40, 64, 60, 89}, kFoffBodyLine{80, 94, 30, 54}, kFoffBodyKick{30, 59, 30, 59};
// Indexed by position code. Tight ends take the line bounds, linebackers the fullback bounds, and
// cornerbacks and safeties the wide receiver bounds.
constexpr std::array<const BodyRow*, POS_OWNCOUNT> kFoffBodyRows{
    &kFoffBodyQB,   &kFoffBodyHB,   &kFoffBodyFB,   &kFoffBodyWR,   &kFoffBodyLine, &kFoffBodyLine,
    &kFoffBodyLine, &kFoffBodyLine, &kFoffBodyLine, &kFoffBodyLine, &kFoffBodyLine, &kFoffBodyLine,
    &kFoffBodyLine, &kFoffBodyFB,   &kFoffBodyFB,   &kFoffBodyFB,   &kFoffBodyFB,   &kFoffBodyWR,
    &kFoffBodyWR,   &kFoffBodyWR,   &kFoffBodyWR,   &kFoffBodyKick, &kFoffBodyKick};

struct PosMinimum {
  std::uint8_t minimum;
  const char* text;
};
// This table covers all POS_COUNT codes, including the two returner codes that have no key, salary
// or body row. The number and the wording sit side by side and have to be changed together.
constexpr std::array<PosMinimum, POS_COUNT> kFoffMinimums{{
    {2, "TWO QUARTERBACKS"},     {2, "TWO HALFBACKS"},       {1, "ONE FULLBACK"},       {4, "FOUR WIDE RECEIVERS"},
    {2, "TWO TIGHT ENDS"},       {1, "ONE LEFT TACKLE"},     {1, "ONE LEFT GUARD"},     {1, "ONE CENTER"},
    {1, "ONE RIGHT GUARD"},      {1, "ONE RIGHT TACKLE"},    {1, "ONE LEFT END"},       {1, "ONE RIGHT END"},
    {2, "TWO DEFENSIVE TACKLES"}, {1, "ONE LO LINEBACKER"},  {1, "ONE LI LINEBACKER"}, {1, "ONE RI LINEBACKER"},
    {1, "ONE RO LINEBACKER"},    {2, "TWO LEFT CORNERBACKS"}, {2, "TWO RIGHT CORNERBACKS"}, {1, "ONE FREE SAFETY"},
    {1, "ONE STRONG SAFETY"},    {1, "ONE KICKER"},          {1, "ONE PUNTER"},         {1, "ONE KICK RETURNER"},
    {1, "ONE PUNT RETURNER"},
}};

// Guards the tables sized by POS_OWNCOUNT. The returner codes 23 and 24 are valid for FOFF_code
// but fail here.
bool foffownposition(int position) { return position >= 0 && position < POS_OWNCOUNT; }

// Counts up to the first PID_EMPTY, so the ids must be packed without gaps: a player behind an
// empty slot would not be counted, paid or listed.
int foffteamsize() {
  int n = 0;
  while (n < ROSTER_SLOTS && matchteams[0].ids[static_cast<std::size_t>(n)] != PID_EMPTY) n++;
  return n;
}

bool foffinseason() { return FOFF_rostermode == 0; }

}  // namespace

// ---- shell ----------------------------------------------------------------------

const FoffShell* FOFF_setshell(const FoffShell* shell) {
  const FoffShell* old = foffshell;
  foffshell = shell;
  return old;
}

const FoffShell* FOFF_shell() { return foffshell; }

// The texts array needs room for 2 * count + 1 entries, because entry 0 holds the number of texts
// that follow. With 7 rows, entry 0 becomes 14 and entries 1 to 14 are cleared.
void FOFF_buildmenu(FoffMenu* out, std::uint16_t item, PrmText* texts, MenuLayout* layout) {
  texts[0] = static_cast<PrmText>(2 * layout->count);
  for (int i = 1; i <= 2 * layout->count; i++) texts[i] = 0;
  *out = FoffMenu{};
  const FoffShell* shell = FOFF_shell();
  if (shell && shell->buildmenu) shell->buildmenu(out, item, texts, layout);
}

void FOFF_freemenu(FoffMenu* menu) {
  const FoffShell* shell = FOFF_shell();
  // The release runs only for a menu that was built. The structure is emptied afterwards, so a
  // second call does nothing.
  if (menu->menu && shell && shell->freemenu) shell->freemenu(menu);
  *menu = FoffMenu{};
}

int FOFF_message(const char* line1, const char* line2, const char* line3, const char* button1, const char* button2,
                 int preselect) {
  if (foffshell && foffshell->message) return foffshell->message(line1, line2, line3, button1, button2, preselect);
  errorf("FOFF - %s %s %s\n", line1 ? line1 : "", line2 ? line2 : "", line3 ? line3 : "");
  // Callers go ahead only on 0, so -1 declines a question just as button 1 does. A notice with a
  // single button returns 0, as if it had been acknowledged.
  return button2 ? -1 : 0;
}

void FOFF_pump() {
  if (foffshell && foffshell->pump) foffshell->pump();
}

std::string FOFF_money(int steps) {
  char text[16] = {};
  // The shell takes 16 bits, so negative amounts become 0 and larger ones stop at 65535 instead of
  // wrapping round.
  const auto v = static_cast<std::uint16_t>(std::clamp(steps, 0, 0xFFFF));
  if (foffshell && foffshell->formatmoney) {
    foffshell->formatmoney(v, text);
    return text;
  }
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(v));
  return text;
}

// ---- common ---------------------------------------------------------------------

int FOFF_code(std::uint8_t positionbyte) {
  // The mask leaves 0 to 63, and everything from POS_COUNT up becomes -1. Callers must test for -1
  // before using the result as an index.
  const int code = positionbyte & POS_CODEMASK;
  return code < POS_COUNT ? code : -1;
}

bool FOFF_franchise() { return FRAN_activerec() != nullptr; }

// With the option off every payroll passes. With a cap of 1550, a payroll of 1550 passes and 1551
// is refused.
bool FOFF_overcap(int payrollafter, int cap, bool capon) { return capon && payrollafter > cap; }

bool FOFF_capon() { return FRAN_salarycapoption() != 0; }

int FOFF_cap() { return FOFF_franchise() ? FRAN_salarycap() : FOFF_CAP; }

// The ids are fetched before the records because the record load is given them. Whatever match
// team 0 held before is overwritten, so changes to it must be stored first.
void FOFF_loadteam(int team) {
  MatchTeam& m = matchteams[0];
  ROSTER_getteaminfo(team, &m.info);
  ROSTER_getteamplayers(team, m.ids.data());
  ROSTER_loadteamplayers(team, m.ids.data(), m.records.data());
}

int FOFF_payroll() {
  const MatchTeam& m = matchteams[0];
  if (FOFF_franchise()) return FRAN_payroll(m.info.number, m.ids.data(), m.records.data());
  int sum = 0;
  for (int s = 0; s < foffteamsize(); s++) sum += m.records[static_cast<std::size_t>(s)].ratings[COL_SAL];
  return sum;
}

void FOFF_storeteam() {
  if (ROSTER_rostmode())
    ROSTER_storeteamrost(0);
  else
    ROSTER_storeteam(0);
}

// ---- front office menu ------------------------------------------------------------

bool FOFF_itemshown(int item, int rostermode, int createdcount) {
  // The CUSTOM item exists only in roster mode, and CREATE disappears once every created slot is
  // taken. The remaining items are shown in both modes.
  if (item == FOFF_CUSTOM) return rostermode == 1;
  if (item == FOFF_CREATE) return createdcount < CREATED_SLOTS;
  return item >= 0 && item < FOFF_ITEMS;
}

int FOFF_startitem(int remembered, int createdcount) {
  // CREATE is hidden when the slots are full, so a cursor remembered there moves to TRADE instead
  // of starting on a row that is not offered.
  if (remembered == FOFF_CREATE && createdcount >= CREATED_SLOTS) return FOFF_TRADE;
  return remembered;
}

int FOFF_tradeallowed() {
  // Roster mode runs outside a season, so no deadline applies and the week is not looked at.
  if (FOFF_rostermode == 1) return 1;
  bool past = false;
  if (FOFF_franchise())
    past = seasonrec.week >= 6 && seasonrec.week <= 20;
  else
    past = ROSTER_tradedeadline() != 0;
  if (!past) return 1;
  FOFF_message("CANNOT TRADE PLAYERS AFTER THE", "TRADE DEADLINE.");
  return 0;
}

int FOFF_createallowed() {
  if (ROSTER_createdcount() < CREATED_SLOTS) return 1;
  if (FOFF_rostermode == 1)
    FOFF_message("MAX. NUMBER OF CREATED", "PLAYERS REACHED. DELETE", "PLAYERS TO CONTINUE.");
  else
    FOFF_message("MAX. NUMBER OF CREATED", "PLAYERS REACHED.");
  return 0;
}

void FOFF_leave() {
  if (FOFF_rostermode != 1) return;
  ROSTER_attachchunks(0, storeslots[STORE_SETTINGS]);
}

// ---- create player ----------------------------------------------------------------

const std::array<FoffKeyEntry, FOFF_KEYSLOTS>* FOFF_keyentries(int position) {
  return foffownposition(position) ? kFoffKeyRows[static_cast<std::size_t>(position)] : nullptr;
}

// The band is clamped to the four columns, so a band outside 0 to 3 takes the nearest end and
// cannot read past the row.
int FOFF_salarystep(int position, int band) {
  if (!foffownposition(position)) return 0;
  return (*kFoffPayRows[static_cast<std::size_t>(position)])[static_cast<std::size_t>(std::clamp(band, 0, 3))];
}

// The draft starts without ratings: ratingsready stays false and the pool is 0 until
// FOFF_setupratings has run.
void FOFF_draftinit(FoffDraft& draft) {
  draft = FoffDraft{};
  REC_settext(draft.name, "A");
  draft.jersey = static_cast<std::uint8_t>(ROSTER_stepjersey(POS_QB, 0, 1));
}

std::string FOFF_createtitle(int createdcount) {
  // The number shown is that of the next player, held at CREATED_SLOTS when the list is full. The
  // 128 is written out in the text, so a change of that constant needs the text changed too.
  return "CREATED PLAYER " + std::to_string(std::clamp(createdcount + 1, 1, CREATED_SLOTS)) + " OF 128";
}

// Any direction that is not negative steps up, including 0. Stepping down from the minimum or
// below gives the maximum, and stepping up from the maximum or above gives the minimum.
int FOFF_stepweight(int weight, int direction) {
  if (direction < 0) return weight < FOFF_MINWEIGHT + 1 ? FOFF_MAXWEIGHT : weight - 1;
  return weight > FOFF_MAXWEIGHT - 1 ? FOFF_MINWEIGHT : weight + 1;
}

std::vector<int> FOFF_jerseylist(int position, bool freeagent) {
  std::vector<int> out;
  const int count = ROSTER_jerseycount(position);
  if (count <= 0) return out;
  if (freeagent) {
    int n = ROSTER_stepjersey(position, 0, 1);
    // Three things end the walk: no number given, the list reaching the count for the position, or
    // the stepping coming round to the first number. The count keeps the loop finite even if the
    // first number never returns.
    while (n > 0 && static_cast<int>(out.size()) < count) {
      out.push_back(n);
      n = ROSTER_stepjersey(position, n, 1);
      if (n == out.front()) break;
    }
    return out;
  }
  const MatchTeam& m = matchteams[0];
  // The numbers worn on match team 0 are left out here, so the chosen team must already be loaded.
  // When none is free, the first result is not positive and the list stays empty.
  const int first = ROSTER_nextfreejersey(m.ids.data(), m.records.data(), position, 0);
  int n = first;
  while (n > 0 && static_cast<int>(out.size()) < count) {
    out.push_back(n);
    n = ROSTER_nextfreejersey(m.ids.data(), m.records.data(), position, n);
    if (n == first) break;
  }
  return out;
}

// The jersey list depends on draft.team, so the team has to be set before this call. A jersey of 0
// means that no number was available.
void FOFF_setposition(FoffDraft& draft, int position) {
  draft.position = static_cast<std::uint8_t>(position);
  const std::vector<int> list = FOFF_jerseylist(position, draft.team == FOFF_NOTEAM);
  draft.jersey = static_cast<std::uint8_t>(list.empty() ? 0 : list.front());
  draft.ratingsready = false;
}

// Sorts the columns into three groups by marking value[]: FOFF_DRAFTNORATING for body and contract
// columns, FOFF_KEYCOLUMN for key ratings, and 0 or more for ratings that are drawn. The marks
// must be set before the drawing loop, which skips negative values. Running this again throws away
// the points already spent.
void FOFF_setupratings(FoffDraft& draft) {
  draft.keycount = 0;
  draft.othercount = 0;
  draft.keyvalue.fill(0);
  draft.keymax.fill(0);
  draft.value.fill(0);
  draft.keyslot.fill(0);
  draft.others.fill(0);
  draft.keycolumn.fill(0);
  for (int c : {COL_WGT, COL_HGT, COL_HND, COL_LOOK, COL_SAL, COL_YRS}) draft.value[static_cast<std::size_t>(c)] = FOFF_DRAFTNORATING;
  const auto* keys = FOFF_keyentries(draft.position);
  int sum = 0;
  if (keys) {
    for (const FoffKeyEntry& e : *keys) {
      draft.value[e.column] = FOFF_KEYCOLUMN;
      if (draft.keycount < FOFF_KEYSLOTS) draft.keymax[draft.keycount] = e.maximum;
      // A placeholder marks its column but takes no slot and adds nothing to the pool. The maximum
      // written just above then lies beyond keycount, or is replaced by the next real entry.
      if (e.placeholder) continue;
      draft.keyslot[e.column] = draft.keycount;
      draft.keycolumn[draft.keycount] = e.column;
      // Every key rating starts at 40, and these points are taken out of the pool further down.
      draft.keyvalue[draft.keycount] = 40;
      draft.keycount++;
      sum += e.maximum;
    }
  }
  // The pool is about 85 percent of the summed maxima plus a random part. For a quarterback the
  // sum is 69 + 75 + 3 * 99 = 441 and the spread is 66, so the pool is 375 plus a draw with bound
  // 66. Five ratings at 40 use 200 of it.
  const int spread = sum * 15 / 100;
  draft.pool = static_cast<std::uint16_t>(sum - spread + static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(spread))));
  draft.left = static_cast<std::uint16_t>(std::max(0, draft.pool - 40 * draft.keycount));
  for (int c = 0; c < RATING_COLUMNS; c++) {
    std::int16_t& v = draft.value[static_cast<std::size_t>(c)];
    // Both marks are negative, so one test skips the key ratings and the columns without a rating.
    // The rest are listed in column order.
    if (v < 0) continue;
    v = static_cast<std::int16_t>(10 + SYS_randrange(30));
    draft.others[draft.othercount++] = static_cast<std::uint8_t>(c);
  }
  // Replaces the low value just drawn when COL_AWR is no key rating for the position, as with
  // halfbacks. The test keeps the key mark intact where it is one.
  if (draft.value[COL_AWR] >= 0) draft.value[COL_AWR] = static_cast<std::int16_t>(50 + SYS_randrange(30));
  draft.value[COL_INJ] = static_cast<std::int16_t>(50 + SYS_randrange(30));
  draft.value[COL_IMP] = static_cast<std::int16_t>(50 + SYS_randrange(30));
  if (foffownposition(draft.position)) {
    const BodyRow& b = *kFoffBodyRows[draft.position];
    // The draw is bounded by the distance between the two limits and added to the lower one: a
    // quarterback gets 40 plus a draw with bound 24.
    if (draft.value[COL_STR] >= 0) draft.value[COL_STR] = static_cast<std::int16_t>(b[0] + SYS_randrange(static_cast<std::uint32_t>(b[1] - b[0])));
    if (draft.value[COL_ACC] >= 0) draft.value[COL_ACC] = static_cast<std::int16_t>(b[2] + SYS_randrange(static_cast<std::uint32_t>(b[3] - b[2])));
  }
  draft.ratingsready = true;
}

namespace {

// After any change: the value cut to its maximum, the points left
// recounted, and a change that would overdraw the pool given back.
void foffsettle(FoffDraft& draft, int slot) {
  std::uint16_t& v = draft.keyvalue[static_cast<std::size_t>(slot)];
  v = std::min(v, draft.keymax[static_cast<std::size_t>(slot)]);
  int used = 0;
  for (int k = 0; k < draft.keycount; k++) used += draft.keyvalue[static_cast<std::size_t>(k)];
  const int left = draft.pool - used;
  if (left < 0) {
    // Only the slot just changed gives points back. With a pool of 375 and ratings 69, 75, 99, 40
    // and 40, setting the fourth to 99 uses 382, which is 7 too many, so it ends at 92 with
    // nothing left.
    v = static_cast<std::uint16_t>(std::max(0, v + left));
    draft.left = 0;
  } else {
    draft.left = static_cast<std::uint16_t>(left);
  }
}

}  // namespace

// Stepping down stops at 1, and stepping up needs both a point left and room below the maximum.
// The result compares the value after settling, so a step that was blocked returns false.
bool FOFF_steprating(FoffDraft& draft, int slot, int direction) {
  if (slot < 0 || slot >= draft.keycount) return false;
  std::uint16_t& v = draft.keyvalue[static_cast<std::size_t>(slot)];
  const std::uint16_t before = v;
  if (direction < 0) {
    if (v > 1) v--;
  } else if (draft.left > 0 && v < draft.keymax[static_cast<std::size_t>(slot)]) {
    v++;
  }
  foffsettle(draft, slot);
  return v != before;
}

bool FOFF_setrating(FoffDraft& draft, int slot, int value) {
  if (slot < 0 || slot >= draft.keycount) return false;
  std::uint16_t& v = draft.keyvalue[static_cast<std::size_t>(slot)];
  const std::uint16_t before = v;
  // This clamp covers only the general range of 1 to 99. The slot's own maximum and the pool are
  // applied by foffsettle, so the stored value can be lower than the one asked for.
  v = static_cast<std::uint16_t>(std::clamp(value, 1, 99));
  foffsettle(draft, slot);
  return v != before;
}

// Each key rating is paid by how many thirds of its maximum it reaches. A new quarterback has 40
// in every slot: 40 / 23, 40 / 25 and 40 / 33 all give band 1, worth 4 steps, so his salary is 1 +
// 5 * 4 = 21.
int FOFF_salary(const FoffDraft& draft) {
  int salary = 1;
  for (int k = 0; k < draft.keycount; k++) {
    const int third = draft.keymax[static_cast<std::size_t>(k)] / 3;
    // The division rounds down, so the top band can start below the maximum: with 95 a third is
    // 31, and 93 already reaches band 3.
    const int band = std::min(3, SAFE_div(draft.keyvalue[static_cast<std::size_t>(k)], third));
    salary += FOFF_salarystep(draft.position, band);
  }
  return salary;
}

PlayerRecord FOFF_buildplayer(FoffDraft& draft) {
  PlayerRecord r{};
  r.name = draft.name;
  // The last byte is forced to zero so that the name ends inside its array whatever the draft
  // holds.
  r.name[FOFF_NAMELENGTH] = 0;
  r.jersey = draft.jersey;
  r.position = draft.position;
  r.ratings[COL_WGT] = static_cast<std::uint8_t>(draft.weight - WEIGHT_BASE);
  r.ratings[COL_HGT] = draft.height;
  r.ratings[COL_HND] = draft.hand;
  r.ratings[COL_LOOK] = draft.skin;
  for (int c = COL_STR; c <= COL_INJ; c++) {
    const std::int16_t v = draft.value[static_cast<std::size_t>(c)];
    int shown = -1;
    // A drawn rating is stored in value[] itself, while a key rating has only its mark there and
    // is looked up through keyslot. Columns marked FOFF_DRAFTNORATING keep what the record already
    // has.
    if (v >= 0)
      shown = v;
    else if (v == FOFF_KEYCOLUMN && draft.keyslot[static_cast<std::size_t>(c)] < draft.keycount)
      shown = draft.keyvalue[draft.keyslot[static_cast<std::size_t>(c)]];
    // Scales the displayed rating to the byte range of the record: 40 becomes 10120 / 100 + 1 =
    // 102 and 99 becomes 251. The added 1 means that a displayed 0 is stored as 1.
    if (shown >= 0) r.ratings[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(shown * 253 / 100 + 1);
  }
  // The salary is worked out again from the key ratings and written to the draft too, so an older
  // value there is replaced.
  draft.salary = static_cast<std::uint8_t>(FOFF_salary(draft));
  r.ratings[COL_SAL] = draft.salary;
  return r;
}

// For a team player the size is read from match team 0, so the caller must have loaded the chosen
// team. A position without its own tables is refused with no notice.
int FOFF_continuecheck(const FoffDraft& draft) {
  if (!foffownposition(draft.position)) return 1;
  if (draft.team == FOFF_NOTEAM) {
    if (ROSTER_freeagentcount() > ROSTER_MAXFREEAGENTS - 1) {
      FOFF_message("THE FREE AGENT LIST IS", "FULL.  SELECT ANOTHER", "TEAM OR DELETE A PLAYER.");
      return 1;
    }
    return 0;
  }
  if (foffteamsize() > ROSTER_SLOTS - 1) {
    FOFF_message("SELECTED TEAM ROSTER IS", "FULL.  SELECT ANOTHER", "TEAM OR RELEASE A PLAYER.");
    return 1;
  }
  return 0;
}

// The player needs a created slot before he can join the free agent list, so a refusal by the list
// has to give that slot up again.
int FOFF_savefreeagent(const PlayerRecord& record) {
  const PlayerId id = ROSTER_freeagentcount() < ROSTER_MAXFREEAGENTS ? ROSTER_addcreated(record) : 0;
  if (id == 0 || !ROSTER_addfreeagent(id)) {
    if (id) ROSTER_freecreated(id);  // nothing is kept of a refused player
    FOFF_message("CANNOT ADD PLAYER,", "FREE AGENT LIST IS", "FULL.");
    return 0;
  }
  if (STAT_mode() == 1) {
    const int index = ROSTER_findfreeagent(id);
    StatBlock* block = STAT_block();
    if (block && index >= 0 && index < ROSTER_MAXFREEAGENTS) {
      // The statistics record belongs to the free agent index, not to the player. It is emptied
      // and given the kind for his position, so nothing counted there earlier is credited to him.
      PlayerStatRecord& rec = block->players[static_cast<std::size_t>(STATB_FIRSTCREATED + index)];
      rec = PlayerStatRecord{};
      STAT_setreckind(rec, record.position & POS_CODEMASK);
    }
  }
  return 1;
}

int FOFF_saveteamplayer(const PlayerRecord& record, int team) {
  const PlayerId id = foffteamsize() < ROSTER_SLOTS ? ROSTER_addcreated(record) : 0;
  if (id == 0) {
    FOFF_message("CANNOT ADD PLAYER.");
    return 0;
  }
  if (!ROSTER_addplayer(0, id, 0)) {
    // The created slot was taken before the team accepted the player, so it is released here;
    // otherwise it would stay used by a player on no list.
    ROSTER_freecreated(id);
    FOFF_message("CANNOT ADD PLAYER.");
    return 0;
  }
  FOFF_team = static_cast<std::uint16_t>(team);
  gameteams[1] = static_cast<std::uint16_t>(team);  // the game set-up's home team
  return 1;
}

// ---- delete player ----------------------------------------------------------------

std::vector<PlayerId> FOFF_createdlist() {
  std::vector<PlayerId> out;
  // The walk starts at 0 and ends when 0 comes back. The size test limits it to CREATED_SLOTS
  // entries.
  for (PlayerId id = ROSTER_nextcreated(0); id != 0 && out.size() < CREATED_SLOTS; id = ROSTER_nextcreated(id))
    out.push_back(id);
  return out;
}

void FOFF_clearawards(PlayerId id) {
  // Only weeks up to the current one are searched, at most 17: in week 3 these are entries 0 to 2.
  // The mvp field is looked at from week 20 on.
  const int weeks = std::min<int>(seasonrec.week, 17);
  for (int w = 0; w < weeks; w++) {
    if (seasonrec.offense.player[static_cast<std::size_t>(w)] == id) seasonrec.offense.player[static_cast<std::size_t>(w)] = PID_DELETED;
    if (seasonrec.defense.player[static_cast<std::size_t>(w)] == id) seasonrec.defense.player[static_cast<std::size_t>(w)] = PID_DELETED;
  }
  if (seasonrec.week >= 20 && seasonrec.mvp == id) seasonrec.mvp = PID_DELETED;
}

int FOFF_deleteplayer(PlayerId id) {
  if (!(id & PID_CREATED)) return 0;
  if (foffinseason() && INJ_getinfo(id, 1) != INJ_NONE) {
    FOFF_message("CANNOT DELETE AN INJURED PLAYER.");
    return 0;
  }
  // The team lookup is wrapped in a begin and end pair, and the value from the first call must be
  // handed to the second. A result of 255 means that the player is on no team.
  const int built = ROSTER_beginplayermap();
  const int team = STAT_playerteam(id);
  ROSTER_endplayermap(built);
  if (team != 255) {
    FOFF_message("CANNOT DELETE A", "SIGNED PLAYER. PLEASE", "RELEASE PLAYER FIRST.");
    return 0;
  }
  // The name is copied before the question is asked, which gives a terminated string for the
  // message that does not depend on the stored record.
  const std::string name(REC_text(ROSTER_getplayer(id)->name));
  if (FOFF_message("DELETE", name.c_str(), nullptr, "YES", "NO", 1) != 0) return 0;
  if (foffinseason()) FOFF_clearawards(id);
  // The player leaves the awards and the free agent list before his created slot is freed, so
  // these do not keep an id whose slot may be given to someone else.
  ROSTER_removefreeagent(id);
  ROSTER_freecreated(id);
  return 1;
}

// ---- depth chart --------------------------------------------------------------------

std::vector<int> FOFF_chartslots(int position) {
  std::vector<int> out;
  for (int s = 0; s < foffteamsize(); s++)
    if (FOFF_code(matchteams[0].records[static_cast<std::size_t>(s)].position) == position) out.push_back(s);
  return out;
}

std::vector<int> FOFF_otherslots(int position, int without) {
  std::vector<int> out;
  for (int s = 0; s < foffteamsize(); s++) {
    const int code = FOFF_code(matchteams[0].records[static_cast<std::size_t>(s)].position);
    // Every valid code other than the wanted position is accepted; nothing compares how close the
    // two positions are.
    if (code == position || s == without || code < 0) continue;
    out.push_back(s);
  }
  return out;
}

void FOFF_swapslots(int a, int b) {
  const int n = foffteamsize();
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
  MatchTeam& m = matchteams[0];
  const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  // The two players change places: each keeps his record, takes the other's
  // position byte and his season statistics travel with him.
  const bool hadmap = STAT_hasplayermap() != 0;
  const int built = ROSTER_beginplayermap();
  STAT_moveplayer(m.ids[ua], m.ids[ub], 1);
  ROSTER_endplayermap(built);
  // The position bytes change hands first and the whole records afterwards, so each slot keeps its
  // position while the players move. If slot 3 has code 0 and slot 9 code 5, they still do
  // afterwards, with the two players exchanged.
  std::swap(m.records[ua].position, m.records[ub].position);
  // Must run before the ids are swapped, while each id and its record still share a slot.
  ROSTER_setrostposition(m.info.number, m.ids[ua], m.records[ua].position);
  ROSTER_setrostposition(m.info.number, m.ids[ub], m.records[ub].position);
  std::swap(m.ids[ua], m.ids[ub]);
  std::swap(m.records[ua], m.records[ub]);
  FOFF_storeteam();
  if (hadmap) {  // the screen's map follows the players to their new slots
    STAT_freeplayermap();
    STAT_buildplayermap();
  }
  FOFF_team = m.info.number;
  FOFF_loadteam(FOFF_team);
}

void FOFF_moveslot(int slot, int position) {
  // Only an empty position can be filled this way; one that is held needs FOFF_swapslots. The
  // returner codes are refused as well.
  if (slot < 0 || slot >= foffteamsize() || !foffownposition(position) || !FOFF_chartslots(position).empty()) return;
  MatchTeam& m = matchteams[0];
  PlayerRecord& r = m.records[static_cast<std::size_t>(slot)];
  // Only the code bits are replaced. The upper bits of the byte belong to the player and are
  // carried over.
  r.position = static_cast<std::uint8_t>((r.position & ~POS_CODEMASK) | position);
  ROSTER_setrostposition(m.info.number, m.ids[static_cast<std::size_t>(slot)], r.position);
  FOFF_storeteam();
  FOFF_team = m.info.number;
  FOFF_loadteam(FOFF_team);
}

// ---- sign and release -------------------------------------------------------------

int FOFF_positionminimum(int code) {
  return code >= 0 && code < POS_COUNT ? kFoffMinimums[static_cast<std::size_t>(code)].minimum : 0;
}

const char* FOFF_positionminimumtext(int code) {
  return code >= 0 && code < POS_COUNT ? kFoffMinimums[static_cast<std::size_t>(code)].text : "";
}

// The order decides which notice is shown when several rules fail. The franchise branch returns
// early, so the position minimums and the limit of 40 apply only outside a franchise.
int FOFF_releaserefused(const FoffReleaseFacts& f) {
  if (f.inseason && f.playedthisweek) {
    FOFF_message("CANNOT TRADE OR RELEASE", "PLAYERS FROM TEAMS WHICH HAVE", "PLAYED IN THE CURRENT WEEK.");
    return 1;
  }
  if (f.inseason && f.injured) {
    FOFF_message("CANNOT RELEASE AN INJURED PLAYER.");
    return 1;
  }
  if (f.franchise) {
    if (f.teamsize <= FOFF_FRANMINPLAYERS) {
      FOFF_message("EACH TEAM MUST HAVE A MINIMUM OF 15", "PLAYERS", nullptr, "CONTINUE");
      return 1;
    }
    return 0;
  }
  if (f.position < 0 || f.position >= POS_COUNT) {
    FOFF_message("CANNOT RELEASE THIS PLAYER.");
    return 1;
  }
  // The count still includes the player being released, so being exactly at the minimum refuses:
  // with two quarterbacks neither can go, with three one can. The team size tests work the same
  // way.
  if (f.positioncount <= FOFF_positionminimum(f.position)) {
    FOFF_message("EACH TEAM MUST HAVE A MINIMUM OF", FOFF_positionminimumtext(f.position));
    return 1;
  }
  if (f.teamsize <= FOFF_MINPLAYERS) {
    FOFF_message("EACH TEAM MUST HAVE A MINIMUM OF 40", "PLAYERS");
    return 1;
  }
  return 0;
}

int FOFF_release(int slot) {
  MatchTeam& m = matchteams[0];
  const int n = foffteamsize();
  if (slot < 0 || slot >= n) return 0;
  const PlayerId id = m.ids[static_cast<std::size_t>(slot)];
  const PlayerRecord& r = m.records[static_cast<std::size_t>(slot)];
  FoffReleaseFacts f;
  f.inseason = foffinseason();
  f.playedthisweek = f.inseason && ROSTER_playedthisweek(m.info.number);
  f.injured = f.inseason && INJ_getinfo(id, 1) != INJ_NONE;
  f.franchise = FOFF_franchise();
  f.teamsize = n;
  f.position = FOFF_code(r.position);
  int counts[POS_COUNT] = {};
  ROSTER_countbyposition(0, counts);
  // A code of -1 must not index the counts. Outside a franchise such a player is refused by the
  // position test.
  f.positioncount = f.position >= 0 ? counts[f.position] : 0;
  if (FOFF_releaserefused(f)) return 0;
  const std::string question = std::string(REC_text(r.name)) + "?";
  if (FOFF_message("RELEASE", question.c_str(), nullptr, "YES", "NO", 1) != 0) return 0;
  // The player joins the free agents before he leaves the team. If the list is full he simply
  // stays where he is and nothing has to be undone.
  if (!ROSTER_addfreeagent(id)) {
    FOFF_message("FREE AGENT LIST IS FULL.", f.inseason ? "SIGN A PLAYER" : "SIGN OR DELETE A PLAYER",
                 "BEFORE RELEASING ONE.");
    return 0;
  }
  ROSTER_removeplayer(0, slot);
  FOFF_team = m.info.number;
  FOFF_loadteam(FOFF_team);
  return 1;
}

int FOFF_sign(int n) {
  const PlayerId id = ROSTER_freeagent(n);
  if (id == PID_EMPTY) return 0;
  const PlayerRecord* r = ROSTER_getplayer(id);
  // The payroll is that of match team 0, with the new player's salary byte added. At 1530 steps
  // and a cap of 1550, a salary of 20 is accepted and 21 is not.
  const int after = FOFF_payroll() + r->ratings[COL_SAL];
  if (FOFF_overcap(after, FOFF_cap(), FOFF_capon())) {
    FOFF_message("SALARY CAP EXCEEDED, CANNOT", "SIGN PLAYER.");
    return 0;
  }
  if (foffteamsize() >= ROSTER_SLOTS) {
    FOFF_message("THE MAXIMUM NUMBER OF PLAYERS FOR", "THIS TEAM HAS BEEN REACHED.");
    return 0;
  }
  // Both refusals come before the question, so the user is not asked about a signing that the cap
  // or the roster size rules out.
  if (FOFF_message(nullptr, "SIGN PLAYER?", nullptr, "YES", "NO", 1) != 0) return 0;
  if (!ROSTER_addplayer(0, id, 1)) return 0;
  FOFF_team = matchteams[0].info.number;
  FOFF_loadteam(FOFF_team);
  return 1;
}

int FOFF_arrowevent(void*, int event) {
  if (event != 6 && event != 7) return 1;
  // The event goes to whichever screen is current, not to the object passed in, and is dropped if
  // that screen has no process routine.
  ScreenDesc* d = SCR_current();
  if (d && d->process) d->process(SCR_workarea(), nullptr, static_cast<EventCode>(event == 6 ? 2 : 3));
  return 1;
}

void FOFF_reset() {
  FOFF_team = 0;
  FOFF_rostermode = 0;
  foffshell = nullptr;
}
