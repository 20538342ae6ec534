/*
 * Keeps the depth charts of the two match teams: rows of eleven slot codes (a position and an
 * order), each paired with the roster slot that fills it. ROSTER_builddepth clears a chart, takes
 * the codes from the playbook or the built-in rows, picks players through DEPTH_bestforslot, then
 * numbers the players within their positions. Substitutions, swaps and the per-formation refresh
 * edit the finished rows in place. The charts live in matchteams and the per-team mode and flags
 * in depthstate, so codes must be in place before slots are filled. Charts, single rows and
 * substitutions also travel as network messages, checked before they are applied.
 */
#include "league/depth.h"

#include <array>
#include <vector>

#include "core/debug.h"
#include "core/seams/fieldplayer_seam.h"
#include "core/seams/playbook_seam.h"
#include "core/playstate.h"
#include "league/roster.h"
#include "net/netgame.h"

// Hooks into the rest of the game. Each one may be null and is tested before it is called.
DepthRoutines depthroutines{};

namespace {

// With no canplay routine installed, every player counts as able to play.
bool depthcanplay(int team, int slot) { return !depthroutines.canplay || depthroutines.canplay(team, slot); }

// Packs a slot code: position in the low five bits, order in the top three, so c(3, 1) is 35.
// Readers take it apart with & 0x1F and >> 5.
constexpr std::uint8_t c(int position, int order = 0) { return static_cast<std::uint8_t>(order << 5 | position); }

// Slot codes used when no playbook is loaded. The order is how many players to pass over:
// c(POS_WR, 2) asks for the third receiver on the roster.
constexpr std::uint8_t kOffRows[DEPTH_DEFAULTOFFROWS][FIELD_PLAYERS] = {
    {c(POS_QB), c(POS_HB), c(POS_FB), c(POS_WR), c(POS_WR, 1), c(POS_TE), c(POS_LT), c(POS_LG), c(POS_C), c(POS_RG),
     c(POS_RT)},
    {c(POS_QB), c(POS_HB), c(POS_FB), c(POS_WR), c(POS_WR, 1), c(POS_WR, 2), c(POS_LT), c(POS_LG), c(POS_C),
     c(POS_RG), c(POS_RT)},
    {c(POS_QB), c(POS_HB, 2), c(POS_WR), c(POS_WR, 1), c(POS_WR, 2), c(POS_WR, 3), c(POS_LT), c(POS_LG), c(POS_C),
     c(POS_RG), c(POS_RT)},
    {c(POS_QB), c(POS_HB), c(POS_FB), c(POS_WR), c(POS_TE), c(POS_TE, 1), c(POS_LT), c(POS_LG), c(POS_C), c(POS_RG),
     c(POS_RT)},
    {c(POS_QB), c(POS_HB, 1), c(POS_FB), c(POS_WR, 2), c(POS_WR, 3), c(POS_TE), c(POS_LT), c(POS_LG), c(POS_C),
     c(POS_RG), c(POS_RT)},
    {c(POS_P), c(POS_WR, 4), c(POS_WR, 5), c(POS_FB, 1), c(POS_TE, 1), c(POS_TE, 2), c(POS_LT), c(POS_LG), c(POS_C),
     c(POS_RG), c(POS_RT)},
    {c(POS_QB, 1), c(POS_K), c(POS_WR, 4), c(POS_WR, 5), c(POS_TE, 2), c(POS_FB, 1), c(POS_LT), c(POS_LG), c(POS_C),
     c(POS_RG), c(POS_RT)},
    {c(POS_KR), c(POS_KR, 1), c(POS_LOLB, 1), c(POS_ROLB, 1), c(POS_TE, 1), c(POS_FB, 1), c(POS_TE, 2), c(POS_RILB),
     c(POS_LG, 1), c(POS_C, 1), c(POS_LILB, 1)},
};

// The defensive counterpart. The last two rows mix in offensive positions, so a row's side does
// not limit which position codes it may hold.
constexpr std::uint8_t kDefRows[DEPTH_DEFAULTDEFROWS][FIELD_PLAYERS] = {
    {c(POS_RE), c(POS_DT), c(POS_DT, 1), c(POS_LE), c(POS_ROLB), c(POS_LILB), c(POS_LOLB), c(POS_RCB), c(POS_FS),
     c(POS_SS), c(POS_LCB)},
    {c(POS_RE), c(POS_DT), c(POS_LE), c(POS_ROLB), c(POS_RILB), c(POS_LILB), c(POS_LOLB), c(POS_RCB), c(POS_FS),
     c(POS_SS), c(POS_LCB)},
    {c(POS_RE), c(POS_DT), c(POS_DT, 1), c(POS_LE), c(POS_LILB), c(POS_LOLB), c(POS_RCB), c(POS_RCB, 1), c(POS_FS),
     c(POS_SS), c(POS_LCB)},
    {c(POS_RE), c(POS_DT), c(POS_DT, 1), c(POS_LE), c(POS_ROLB), c(POS_RCB), c(POS_RCB, 1), c(POS_FS), c(POS_SS),
     c(POS_SS, 1), c(POS_LCB)},
    {c(POS_LILB, 1), c(POS_DT, 1), c(POS_FB, 1), c(POS_FS, 1), c(POS_RCB, 1), c(POS_PR), c(POS_SS), c(POS_LCB, 1),
     c(POS_LE), c(POS_DT), c(POS_RE)},
    {c(POS_K), c(POS_LCB, 1), c(POS_WR, 5), c(POS_LOLB, 1), c(POS_FS, 1), c(POS_LILB, 1), c(POS_FB, 1), c(POS_SS, 1),
     c(POS_ROLB, 1), c(POS_WR, 4), c(POS_RCB, 1)},
};

// Substitute lists by own position 0-24.
const std::vector<std::uint8_t> kSubs[POS_COUNT] = {
    {POS_QB, POS_HB},
    {POS_FB},
    {POS_TE},
    {POS_TE, POS_HB, POS_FB, POS_RCB, POS_LCB},
    {POS_FB},
    {POS_RT, POS_LG, POS_RG, POS_C},
    {POS_RG, POS_LT, POS_RT, POS_C},
    {POS_RG, POS_LG, POS_RT, POS_LT},
    {POS_LG, POS_RT, POS_LT, POS_C},
    {POS_LT, POS_RG, POS_LG, POS_C},
    {POS_RE, POS_DT, POS_ROLB, POS_LILB, POS_RILB, POS_LOLB},
    {POS_LE, POS_DT, POS_ROLB, POS_LILB, POS_RILB, POS_LOLB},
    {POS_RE, POS_LE, POS_ROLB, POS_LILB, POS_RILB, POS_LOLB},
    {POS_ROLB, POS_LILB, POS_RILB},
    {POS_RILB, POS_LOLB, POS_ROLB},
    {POS_LILB, POS_ROLB, POS_LOLB},
    {POS_LILB, POS_RILB, POS_LOLB},
    {POS_RCB, POS_FS, POS_SS, POS_WR},
    {POS_LCB, POS_FS, POS_SS, POS_WR},
    {POS_SS, POS_LCB, POS_RCB, POS_WR},
    {POS_FS, POS_RCB, POS_LCB, POS_WR},
    {POS_P},
    {POS_K},
    {POS_WR},
    {POS_WR},
};

struct TeamDepth {
  // 1 lets ROSTER_sendformation refresh the current row; at any other value that routine leaves
  // the row alone.
  std::uint8_t mode = 1;
  // Nonzero asks the next build from a playbook to apply the personnel. That build clears it; a
  // build from the default rows leaves it pending.
  std::uint8_t personnel = 0;
  // The roster slot that ROSTER_substitute last brought in.
  int lastsub = 0;
};
TeamDepth depthstate[2];

bool validteam(int team) { return team == 0 || team == 1; }
bool validslot(int s) { return s >= 0 && s < ROSTER_SLOTS; }
int rowsof(int side) { return side == DEPTH_OFFENSE ? DEPTH_OFFROWS : DEPTH_DEFROWS; }

// An out-of-range slot, such as an unset one, gives -1 instead of reading past the records.
int codeof(int team, int slot) {
  return validslot(slot) ? REC_code(matchteams[team].records[static_cast<std::size_t>(slot)]) : -1;
}

// Whether the player at a slot fills a slot code: the returner codes by
// the returner bits, the others by his position. Empty slots hold nobody.
bool matches(int team, int slot, int code) {
  if (matchteams[team].ids[static_cast<std::size_t>(slot)] == PID_EMPTY) return false;
  // Uses the raw byte because the returner bits lie outside POS_CODEMASK. A returner therefore
  // still matches his ordinary position too.
  const std::uint8_t pos = matchteams[team].records[static_cast<std::size_t>(slot)].position;
  if (code == POS_KR) return pos & POSBIT_KICKRETURN;
  if (code == POS_PR) return pos & POSBIT_PUNTRETURN;
  return (pos & POS_CODEMASK) == code;
}

bool inrow(const DepthChartRow& row, int slot) {
  for (std::uint8_t s : row.slots)
    if (s == slot) return true;
  return false;
}

// A player is free when the roster slot is filled, the row does not hold him yet and he can play.
// The row test keeps one man from filling two places in a formation.
bool freefor(int team, const DepthChartRow& row, int slot, bool fatigue) {
  const MatchTeam& t = matchteams[team];
  if (t.ids[static_cast<std::size_t>(slot)] == PID_EMPTY || inrow(row, slot) || !depthcanplay(team, slot)) return false;
  // Fatigue counts only while a match runs and the caller asks for it: 24 passes, 25 does not.
  return !fatigue || !matchrunning || t.state[static_cast<std::size_t>(slot)].fatigue < 25;
}

int keyvalue(int team, int slot, int code) {
  return matchteams[team].records[static_cast<std::size_t>(slot)].ratings[static_cast<std::size_t>(DEPTH_keycolumn(code))];
}

// The best free player by the slot position's key column, or -1.
int bykey(int team, const DepthChartRow& row, int code, bool fatigue) {
  // Stays -1 until someone is free. The later comparison is strict, so on equal ratings the lowest
  // roster slot wins.
  int best = -1;
  for (int s = 0; s < ROSTER_SLOTS; s++)
    if (freefor(team, row, s, fatigue) && (best < 0 || keyvalue(team, s, code) > keyvalue(team, best, code))) best = s;
  return best;
}

// Fills the row in two passes, the returner code first and then whatever is still unset. Since
// DEPTH_bestforslot passes over players already in the row, this gives the returner places first
// choice. The slots must have been cleared beforehand, or the second pass leaves the old players
// standing.
void fillrow(int team, int side, int r, int returnercode) {
  DepthChartRow* row = DEPTH_row(team, side, r);
  for (int pass = 0; pass < 2; pass++)
    for (int i = 0; i < FIELD_PLAYERS; i++) {
      const int code = row->codes[static_cast<std::size_t>(i)] & 0x1F;
      if (pass == 0 ? code != returnercode : row->slots[static_cast<std::size_t>(i)] != SLOT_UNSET) continue;
      // A result of 0xFFFF, nobody found, is cut to 0xFF here.
      row->slots[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ROSTER_bestforslot(team, side, r, i));
    }
}

// Numbers the players of each position from 0 in roster order, then moves those who cannot play to
// the end. With three players numbered 0, 1, 2 and the first unable to play, the other two become
// 0 and 1 and he becomes 2.
void ordering(int team) {
  MatchTeam& t = matchteams[team];
  int counts[64] = {};
  for (int s = 0; s < ROSTER_SLOTS; s++) {
    if (t.ids[static_cast<std::size_t>(s)] == PID_EMPTY) continue;
    const int code = codeof(team, s);
    t.order[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(counts[code]++);
  }
  for (int s = 0; s < ROSTER_SLOTS; s++) {
    if (t.ids[static_cast<std::size_t>(s)] == PID_EMPTY || depthcanplay(team, s)) continue;
    const int code = codeof(team, s);
    const int mine = t.order[static_cast<std::size_t>(s)];
    // Everyone behind him moves up one before he takes the last number, so the numbers within a
    // position stay unique and without gaps.
    for (int o = 0; o < ROSTER_SLOTS; o++)
      if (o != s && t.ids[static_cast<std::size_t>(o)] != PID_EMPTY && codeof(team, o) == code &&
          t.order[static_cast<std::size_t>(o)] > mine)
        t.order[static_cast<std::size_t>(o)]--;
    t.order[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(counts[code] - 1);
  }
}

// Checks a row from a message before it is stored, because its codes and slots later index tables
// and rosters. The order bits need no check: three bits cannot leave 0-7.
bool rowvalid(const std::uint8_t* codes, const std::uint8_t* slots) {
  for (int i = 0; i < FIELD_PLAYERS; i++)
    if ((codes[i] & 0x1F) >= POS_COUNT || (slots[i] != SLOT_UNSET && slots[i] >= ROSTER_SLOTS)) return false;
  return true;
}

// A row is 22 bytes in a message: eleven codes, then eleven roster slots. writerow must keep the
// same layout.
void readrow(DepthChartRow& row, const std::uint8_t* p) {
  for (int i = 0; i < FIELD_PLAYERS; i++) {
    row.codes[static_cast<std::size_t>(i)] = p[i];
    row.slots[static_cast<std::size_t>(i)] = p[FIELD_PLAYERS + i];
  }
}

void writerow(const DepthChartRow& row, std::uint8_t* p) {
  for (int i = 0; i < FIELD_PLAYERS; i++) {
    p[i] = row.codes[static_cast<std::size_t>(i)];
    p[FIELD_PLAYERS + i] = row.slots[static_cast<std::size_t>(i)];
  }
}

// Logs the reason and returns false, so a refusal can be written as a single return statement.
bool drop(const char* why) {
  errorf("ROSTER_recvdepth - DROPPED: %s\n", why);
  return false;
}

}  // namespace

// The bounds are the chart's capacity, not offrows or defrows, so a row beyond those in use is
// still returned. A bad team, side or row gives null.
DepthChartRow* DEPTH_row(int team, int side, int row) {
  if (!validteam(team) || row < 0) return nullptr;
  if (side == DEPTH_OFFENSE) return row < DEPTH_OFFROWS ? &matchteams[team].offdepth[static_cast<std::size_t>(row)] : nullptr;
  if (side == DEPTH_DEFENSE) return row < DEPTH_DEFROWS ? &matchteams[team].defdepth[static_cast<std::size_t>(row)] : nullptr;
  return nullptr;
}

const std::uint8_t* DEPTH_defaultrow(int side, int row) {
  if (side == DEPTH_OFFENSE && row >= 0 && row < DEPTH_DEFAULTOFFROWS) return kOffRows[row];
  if (side == DEPTH_DEFENSE && row >= 0 && row < DEPTH_DEFAULTDEFROWS) return kDefRows[row];
  return nullptr;
}

// The order of a list matters: searches try its positions from first to last. An unknown position
// gives an empty list.
std::span<const std::uint8_t> DEPTH_sublist(int position) {
  if (position < 0 || position >= POS_COUNT) return {};
  return kSubs[position];
}

bool DEPTH_insublist(int own, int code) {
  for (std::uint8_t s : DEPTH_sublist(own))
    if (s == code) return true;
  return false;
}

// The rating column by which players are compared when no one of a suitable position is left.
int DEPTH_keycolumn(int position) {
  switch (position) {
    case POS_QB: return COL_THA;
    case POS_HB:
    case POS_FB: return COL_CAR;
    case POS_WR: return COL_CTH;
    case POS_TE: return COL_RBK;
    case POS_LT:
    case POS_RT: return COL_PBK;
    case POS_LG:
    case POS_C:
    case POS_RG: return COL_RBK;
    case POS_LCB:
    case POS_RCB: return COL_SPD;
    case POS_FS:
    case POS_SS: return COL_AWR;
    case POS_K: return COL_KAC;
    case POS_P: return COL_KPW;
    case POS_KR:
    case POS_PR: return COL_SPD;
    // Relies on the codes from POS_LE to POS_ROLB being consecutive; they compare by tackling, and
    // unknown codes by speed.
    default: return position >= POS_LE && position <= POS_ROLB ? COL_TAK : COL_SPD;
  }
}

// Empties the slots and the order numbers but keeps the slot codes.
void ROSTER_cleardepth(int team) {
  if (!validteam(team)) return;
  MatchTeam& t = matchteams[team];
  for (DepthChartRow& r : t.offdepth) r.slots.fill(SLOT_UNSET);
  for (DepthChartRow& r : t.defdepth) r.slots.fill(SLOT_UNSET);
  t.order.fill(0);
}

void ROSTER_builddepth(int team) {
  if (!validteam(team)) return;
  MatchTeam& t = matchteams[team];
  // Needed before filling, since fillrow's second pass touches only unset slots.
  ROSTER_cleardepth(team);
  if (PBOOK_isloaded()) {
    ROSTER_loadoffense(team);
    ROSTER_loaddefense(team);
    for (int side = 0; side < 2; side++) {
      // A playbook may have more formations than the chart has rows; the surplus is left out, and
      // a negative count becomes 0.
      const int rows = std::min(PBOOK_formationcount(side), rowsof(side));
      (side == DEPTH_OFFENSE ? t.offrows : t.defrows) = static_cast<std::uint8_t>(std::max(rows, 0));
      for (int r = 0; r < rows; r++) {
        const std::uint8_t* pairs = PBOOK_formationlabel(side, r);
        DepthChartRow* row = DEPTH_row(team, side, r);
        // The label holds a position and order pair for each slot: the pair 3, 1 becomes 1 << 5 |
        // 3 = 35. Without a label the row gets code 0 throughout.
        for (int i = 0; i < FIELD_PLAYERS; i++)
          row->codes[static_cast<std::size_t>(i)] =
              pairs ? static_cast<std::uint8_t>(pairs[2 * i + 1] << 5 | (pairs[2 * i] & 0x1F)) : 0;
      }
    }
    if (depthstate[team].personnel) {
      PBOOK_applypersonnel(team, DEPTH_OFFENSE);
      PBOOK_applypersonnel(team, DEPTH_DEFENSE);
      // Cleared once served, so later builds do not apply the personnel again.
      depthstate[team].personnel = 0;
    }
  } else {
    t.offrows = DEPTH_DEFAULTOFFROWS;
    t.defrows = DEPTH_DEFAULTDEFROWS;
    for (int r = 0; r < DEPTH_DEFAULTOFFROWS; r++)
      std::copy(kOffRows[r], kOffRows[r] + FIELD_PLAYERS, t.offdepth[static_cast<std::size_t>(r)].codes.begin());
    for (int r = 0; r < DEPTH_DEFAULTDEFROWS; r++)
      std::copy(kDefRows[r], kDefRows[r] + FIELD_PLAYERS, t.defdepth[static_cast<std::size_t>(r)].codes.begin());
  }
  // Rows beyond the counts in use stay unset. Kick returners are placed first on offense, punt
  // returners on defense.
  for (int r = 0; r < t.offrows; r++) fillrow(team, DEPTH_OFFENSE, r, POS_KR);
  for (int r = 0; r < t.defrows; r++) fillrow(team, DEPTH_DEFENSE, r, POS_PR);
  ordering(team);
}

// Searches in five phases and reports the one that succeeded: 1 the slot's own position, 2 its
// substitute positions, 3 anyone by key rating, 4 and 5 the own position and anyone again with
// fatigue ignored. Returns 0xFFFF, with phase 0, for bad arguments or when nobody is free.
std::uint16_t DEPTH_bestforslot(int team, int side, int r, int slot, int* phase) {
  if (phase) *phase = 0;
  const DepthChartRow* row = DEPTH_row(team, side, r);
  if (!row || slot < 0 || slot >= FIELD_PLAYERS) return 0xFFFF;
  const int code = row->codes[static_cast<std::size_t>(slot)] & 0x1F;
  int order = row->codes[static_cast<std::size_t>(slot)] >> 5;
  // Five bits can hold codes past the last position; these have no substitute list or players.
  if (code >= POS_COUNT) return 0xFFFF;
  const auto found = [&](int s, int p) {
    if (phase) *phase = p;
    return static_cast<std::uint16_t>(s);
  };
  // Counts matching players across the phases and is not reset. With order 2 and one player at the
  // position, the first substitute brings it to 2 and is passed over; the second brings it to 3
  // and may be taken. Matching players who are not free are counted as well.
  int n = 0;
  for (int s = 0; s < ROSTER_SLOTS; s++)
    if (matches(team, s, code) && ++n > order && freefor(team, *row, s, true)) return found(s, 1);
  const std::span<const std::uint8_t> subs = DEPTH_sublist(code);
  for (std::size_t k = 0; k < subs.size(); k++) {
    // The first loop has already counted these players; counting them twice would use up the order
    // too early.
    if (k == 0 && subs[0] == code && order != 0) continue;
    if (code == POS_KR || code == POS_PR) order = 4;
    for (int s = 0; s < ROSTER_SLOTS; s++)
      if (matches(team, s, subs[k]) && ++n > order && freefor(team, *row, s, true)) return found(s, 2);
  }
  // Failure here means no one at all passes with the fatigue test, which is why the remaining
  // phases drop it.
  if (const int s = bykey(team, *row, code, true); s >= 0) return found(s, 3);
  for (int s = 0; s < ROSTER_SLOTS; s++)
    if (matches(team, s, code) && ++n > order && freefor(team, *row, s, false)) return found(s, 4);
  if (const int s = bykey(team, *row, code, false); s >= 0) return found(s, 5);
  return 0xFFFF;
}

std::uint16_t ROSTER_bestforslot(int team, int side, int row, int slot) {
  return DEPTH_bestforslot(team, side, row, slot, nullptr);
}

int ROSTER_slotposition(int team, int side, int row, int slot) { return ROSTER_slotcode(team, side, row, slot); }

int ROSTER_slotorder(int team, int side, int row, int slot) {
  const DepthChartRow* r = DEPTH_row(team, side, row);
  return r && slot >= 0 && slot < FIELD_PLAYERS ? r->codes[static_cast<std::size_t>(slot)] >> 5 : 0;
}

// Bad arguments give 0, which is also a valid position code, so callers must pass a valid row and
// slot to rely on the answer.
std::uint8_t ROSTER_slotcode(int team, int side, int row, int slot) {
  const DepthChartRow* r = DEPTH_row(team, side, row);
  return r && slot >= 0 && slot < FIELD_PLAYERS ? r->codes[static_cast<std::size_t>(slot)] & 0x1F : 0;
}

int ROSTER_depthslot(int team, int side, int row, int slot) {
  const DepthChartRow* r = DEPTH_row(team, side, row);
  return r && slot >= 0 && slot < FIELD_PLAYERS ? r->slots[static_cast<std::size_t>(slot)] : SLOT_UNSET;
}

// Ignores values that are neither a roster slot nor SLOT_UNSET, so the chart never takes an index
// outside the roster from here.
void ROSTER_setdepthslot(int team, int value, int side, int row, int slot) {
  DepthChartRow* r = DEPTH_row(team, side, row);
  if (r && slot >= 0 && slot < FIELD_PLAYERS && (validslot(value) || value == SLOT_UNSET))
    r->slots[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(value);
}

// Returns the place in the row, 0-10, or -1. Passing SLOT_UNSET finds the first empty place.
int ROSTER_findinrow(int team, int rosterslot, int side, int row) {
  const DepthChartRow* r = DEPTH_row(team, side, row);
  if (!r) return -1;
  for (int i = 0; i < FIELD_PLAYERS; i++)
    if (r->slots[static_cast<std::size_t>(i)] == rosterslot) return i;
  return -1;
}

// Returns a roster slot, not a place in the row. The first code that matches both position and
// order decides: if it is unfilled the answer is -1.
int ROSTER_findbypos(int team, int side, int row, int position, int order) {
  const DepthChartRow* r = DEPTH_row(team, side, row);
  if (!r) return -1;
  for (int i = 0; i < FIELD_PLAYERS; i++) {
    const std::uint8_t code = r->codes[static_cast<std::size_t>(i)];
    if ((code & 0x1F) == position && code >> 5 == order) {
      const int s = r->slots[static_cast<std::size_t>(i)];
      return s == SLOT_UNSET ? -1 : s;
    }
  }
  return -1;
}

// n counts from 0 and ignores the order bits: with two receivers in the row, n = 1 gives the
// second. It goes down only on a matching position.
int ROSTER_nthbypos(int team, int side, int row, int position, int n) {
  const DepthChartRow* r = DEPTH_row(team, side, row);
  if (!r) return -1;
  for (int i = 0; i < FIELD_PLAYERS; i++)
    if ((r->codes[static_cast<std::size_t>(i)] & 0x1F) == position && n-- == 0) {
      const int s = r->slots[static_cast<std::size_t>(i)];
      return s == SLOT_UNSET ? -1 : s;
    }
  return -1;
}

// Writes two bytes to out, or 255 twice when there is no art or the slot is out of range. The top
// two bits of the second art byte are masked off.
void ROSTER_formationslot(int side, int formation, int slot, std::uint8_t* out) {
  if (!out) return;
  const auto artbytes = PBOOK_formationart(side, formation);
  const std::uint8_t* art = artbytes.empty() ? nullptr : artbytes.data();
  if (!art || slot < 0 || slot >= FIELD_PLAYERS) {
    out[0] = out[1] = 255;
    return;
  }
  out[0] = art[2 * slot];
  out[1] = art[2 * slot + 1] & 0x3F;
}

void ROSTER_setdepthmodes() {
  for (TeamDepth& d : depthstate) d.mode = 1;
}
int ROSTER_depthmode(int team) { return validteam(team) ? depthstate[team].mode : 1; }
// Sets the mode without rebuilding the chart; ROSTER_changedepthmode does both.
void ROSTER_setdepthmode(int mode, int team) {
  if (validteam(team)) depthstate[team].mode = static_cast<std::uint8_t>(mode);
}

// Does nothing when the mode is already set. Mode 1 just rebuilds the chart; any other mode
// rebuilds it and then, if bit 0 of profileflags is set, lays the stored substitutions over it.
void ROSTER_changedepthmode(int mode, int team) {
  if (!validteam(team) || depthstate[team].mode == mode) return;
  depthstate[team].mode = static_cast<std::uint8_t>(mode);
  if (mode == 1) {
    ROSTER_builddepth(team);
    return;
  }
  // Manual: built as outside a match, fatigue ignored.
  const std::uint16_t running = matchrunning;
  // freefor reads matchrunning, so clearing it turns the fatigue test off for this build.
  matchrunning = 0;
  ROSTER_builddepth(team);
  // Must be restored before the test below, which depends on whether a match is really running.
  matchrunning = running;
  MatchTeam& t = matchteams[team];
  if (!(t.profileflags & 1)) return;
  if (!matchrunning) {
    if (depthroutines.unpacksubs) depthroutines.unpacksubs(team);
    depthstate[team].mode = 0;
    return;
  }
  // During a match, a side with a custom play keeps the players of its current formation row: they
  // are saved before the substitutions are applied and put back afterwards.
  std::array<std::uint8_t, FIELD_PLAYERS> kept[2];
  bool custom[2] = {};
  for (int side = 0; side < 2; side++) {
    custom[side] = PBOOK_iscustom(side);
    if (const DepthChartRow* r = DEPTH_row(team, side, t.formationrow); custom[side] && r) kept[side] = r->slots;
  }
  if (depthroutines.applysubs) depthroutines.applysubs(team, t.profileslot);
  for (int side = 0; side < 2; side++)
    if (DepthChartRow* r = DEPTH_row(team, side, t.formationrow); custom[side] && r) r->slots = kept[side];
}

void ROSTER_markdepthdirty(int team, int flag) {
  if (validteam(team)) depthstate[team].personnel = static_cast<std::uint8_t>(flag);
}

// Refreshes the team's current formation row, on offense or defense according to who has the ball,
// with better players where there are any. Works in mode 1 alone.
void ROSTER_sendformation(int team) {
  if (!validteam(team) || depthstate[team].mode != 1) return;
  const int side = team == offenseteam ? DEPTH_OFFENSE : DEPTH_DEFENSE;
  const int r = matchteams[team].formationrow;
  DepthChartRow* row = DEPTH_row(team, side, r);
  if (!row) return;
  // The row goes out as it stands now; the changes made below are not in this message.
  if (NETG_ishost(1)) ROSTER_sendrow(team, r, side);
  for (int i = 0; i < FIELD_PLAYERS; i++) {
    const int code = row->codes[static_cast<std::size_t>(i)] & 0x1F;
    // Returners keep their places.
    if (code == POS_KR || code == POS_PR) continue;
    const std::uint16_t best = ROSTER_bestforslot(team, side, r, i);
    if (best == 0xFFFF) continue;
    const int cur = row->slots[static_cast<std::size_t>(i)];
    bool take;
    if (!validslot(cur)) {
      take = true;  // an empty slot takes whoever is best
    } else if (codeof(team, best) == codeof(team, cur)) {
      // best is never someone already in the row. Between players of the same position the lower
      // roster slot wins: with 12 in place, 9 takes over at once, but 15 only when 12's fatigue is
      // above 40.
      take = best < cur || matchteams[team].state[static_cast<std::size_t>(cur)].fatigue > 40;
    } else {
      take = codeof(team, best) == code;
    }
    if (take) row->slots[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(best);
  }
}

// Finds a replacement in three steps: the same position, the substitute positions in list order,
// then the best key rating. Fatigue is not considered. Returns 0 when nobody qualifies.
int ROSTER_findsub(int team, int position, PlayerId id) {
  if (!validteam(team)) return 0;
  const MatchTeam& t = matchteams[team];
  const int out = ROSTER_findinlist(t.ids.data(), id);
  // Positions after POS_RT count as defense here, kickers and punters included.
  const int side = position > POS_RT ? DEPTH_DEFENSE : DEPTH_OFFENSE;
  const DepthChartRow* fixed = DEPTH_row(team, side, PBOOK_fixedplay(side, 1));
  // Rules out the outgoing player, empty slots, players who cannot play and those used in the
  // fixed play's row.
  const auto ok = [&](int s) {
    return s != out && t.ids[static_cast<std::size_t>(s)] != PID_EMPTY && depthcanplay(team, s) &&
           !(fixed && inrow(*fixed, s));
  };
  // Starts behind the outgoing player: with players of the position at 10, 12 and 14 and 12 going
  // out, 14 is tried here and 10 is not.
  for (int s = out == 0xFFFF ? 0 : out + 1; s < ROSTER_SLOTS; s++)
    if (codeof(team, s) == position && ok(s)) return s;
  for (std::uint8_t sub : DEPTH_sublist(position))
    for (int s = 0; s < ROSTER_SLOTS; s++)
      if (codeof(team, s) == sub && ok(s)) return s;
  int best = -1;
  const int column = DEPTH_keycolumn(position);
  for (int s = 0; s < ROSTER_SLOTS; s++)
    if (ok(s) && (best < 0 || t.records[static_cast<std::size_t>(s)].ratings[static_cast<std::size_t>(column)] >
                                   t.records[static_cast<std::size_t>(best)].ratings[static_cast<std::size_t>(column)]))
      best = s;
  return best < 0 ? 0 : best;
}

// Replaces a player in all rows of both sides. If he can still play, the two men trade places; if
// not, the replacement's old place is filled anew.
void ROSTER_substitute(int team, int slot) {
  if (!validteam(team) || !validslot(slot)) return;
  // Sent before the chart changes. Only the outgoing slot travels, and the receiver runs this same
  // routine to find the replacement, so both ends need matching rosters and charts to agree.
  if (NETG_ishost(1)) ROSTER_sendsub(team, slot);
  MatchTeam& t = matchteams[team];
  const int repl = ROSTER_findsub(team, codeof(team, slot), t.ids[static_cast<std::size_t>(slot)]);
  const bool outplays = depthcanplay(team, slot);
  for (int side = 0; side < 2; side++)
    for (int r = 0; r < rowsof(side); r++) {
      DepthChartRow* row = DEPTH_row(team, side, r);
      int where = -1;
      for (int i = 0; i < FIELD_PLAYERS; i++) {
        std::uint8_t& s = row->slots[static_cast<std::size_t>(i)];
        if (s == slot) {
          s = static_cast<std::uint8_t>(repl);
        } else if (s == repl) {
          // With 12 going out for 30, a row holding both ends with 30 in 12's place, and 12 in
          // 30's place if he can play, otherwise unset.
          s = outplays ? static_cast<std::uint8_t>(slot) : SLOT_UNSET;
          where = i;
        }
      }
      // Waits until the whole row has been scanned, so the search sees the replacement in his new
      // place and cannot pick him twice.
      if (where >= 0 && !outplays)
        row->slots[static_cast<std::size_t>(where)] = static_cast<std::uint8_t>(ROSTER_bestforslot(team, side, r, where));
    }
  // Order numbers run within one position, so they are exchanged only when both men share it.
  if (codeof(team, slot) == codeof(team, repl))
    std::swap(t.order[static_cast<std::size_t>(slot)], t.order[static_cast<std::size_t>(repl)]);
  depthstate[team].lastsub = repl;
}

int ROSTER_lastsub(int team) { return validteam(team) ? depthstate[team].lastsub : 0; }

namespace {
// Exchanges two players in all rows of one side and leaves the order numbers alone. The else
// matters: without it, an entry just changed would be changed straight back.
void swapin(int team, int side, int newslot, int oldslot) {
  if (!validteam(team) || !validslot(newslot) || !validslot(oldslot)) return;
  for (int r = 0; r < rowsof(side); r++)
    for (std::uint8_t& s : DEPTH_row(team, side, r)->slots) {
      if (s == oldslot)
        s = static_cast<std::uint8_t>(newslot);
      else if (s == newslot)
        s = static_cast<std::uint8_t>(oldslot);
    }
}
}  // namespace

void ROSTER_swapoffense(int team, int newslot, int oldslot) { swapin(team, DEPTH_OFFENSE, newslot, oldslot); }
void ROSTER_swapdefense(int team, int newslot, int oldslot) { swapin(team, DEPTH_DEFENSE, newslot, oldslot); }

// Sends the whole chart: four header bytes (message, kind 0, team, mode), the offense rows, the
// defense rows, then the order bytes. ROSTER_recvdepth reads this same layout.
void ROSTER_senddepth(int team) {
  if (!validteam(team) || !NETG_localplayer()) return;
  const MatchTeam& t = matchteams[team];
  std::vector<std::uint8_t> m(DEPTH_CHARTMSGBYTES);
  m[0] = DEPTH_MSG;
  m[1] = 0;
  m[2] = static_cast<std::uint8_t>(team);
  m[3] = depthstate[team].mode;
  std::size_t at = 4;
  for (const DepthChartRow& r : t.offdepth) writerow(r, &m[at]), at += 22;
  for (const DepthChartRow& r : t.defdepth) writerow(r, &m[at]), at += 22;
  std::copy(t.order.begin(), t.order.end(), m.begin() + static_cast<std::ptrdiff_t>(at));
  // The host broadcasts the chart; any other player sends it to the one he is connected to.
  if (NETG_ishost(1))
    NETG_broadcast(m.data(), DEPTH_CHARTMSGBYTES, 2);
  else
    NETG_sendto(NETG_connectedplayer(), m.data(), DEPTH_CHARTMSGBYTES);
}

void ROSTER_sendsub(int team, int slot) {
  const std::uint8_t m[DEPTH_SUBMSGBYTES] = {DEPTH_MSG, 1, static_cast<std::uint8_t>(team), static_cast<std::uint8_t>(slot)};
  NETG_broadcast(m, sizeof m, 2);
}

// Five header bytes, then the 22-byte row. A row that does not exist sends nothing.
void ROSTER_sendrow(int team, int row, int side) {
  const DepthChartRow* r = DEPTH_row(team, side, row);
  if (!r) return;
  std::uint8_t m[DEPTH_ROWMSGBYTES] = {DEPTH_MSG, 2, static_cast<std::uint8_t>(team), static_cast<std::uint8_t>(side),
                                       static_cast<std::uint8_t>(row)};
  writerow(*r, &m[5]);
  NETG_broadcast(m, sizeof m, 2);
}

// Applies one message and returns true, or logs why it was refused and returns false. The first
// check covers just the kind and team bytes; each kind then tests its exact length before reading
// further.
bool ROSTER_recvdepth(const std::uint8_t* m, std::uint32_t length) {
  if (!m || length < 3 || m[0] != DEPTH_MSG) return drop("not a depth-chart message");
  const int kind = m[1];
  const int team = m[2];
  if (!validteam(team)) return drop("team out of range");
  // Substitutions and rows come from the host only; a whole chart from
  // either side.
  if (kind != 0 && (!NETG_localplayer() || NETG_ishost(1))) return drop("not sent by the host");
  switch (kind) {
    // Everything is checked before the first write, so a refused chart leaves the old one whole.
    case 0: {
      if (length != DEPTH_CHARTMSGBYTES) return drop("wrong length of a chart");
      if (m[3] > 1) return drop("mode out of range");
      const std::uint8_t* rows = m + 4;
      for (int r = 0; r < DEPTH_OFFROWS + DEPTH_DEFROWS; r++)
        if (!rowvalid(rows + 22 * r, rows + 22 * r + FIELD_PLAYERS)) return drop("a row out of range");
      const std::uint8_t* order = rows + 22 * (DEPTH_OFFROWS + DEPTH_DEFROWS);
      for (int s = 0; s < ROSTER_SLOTS; s++)
        if (order[s] >= ROSTER_SLOTS) return drop("an order byte out of range");
      MatchTeam& t = matchteams[team];
      depthstate[team].mode = m[3];
      for (int r = 0; r < DEPTH_OFFROWS; r++) readrow(t.offdepth[static_cast<std::size_t>(r)], rows + 22 * r);
      // Defense rows follow all the offense rows, so row 0 starts 22 * DEPTH_OFFROWS bytes in.
      for (int r = 0; r < DEPTH_DEFROWS; r++)
        readrow(t.defdepth[static_cast<std::size_t>(r)], rows + 22 * (DEPTH_OFFROWS + r));
      std::copy(order, order + ROSTER_SLOTS, t.order.begin());
      return true;
    }
    case 1:
      if (length != DEPTH_SUBMSGBYTES) return drop("wrong length of a substitution");
      if (!validslot(m[3])) return drop("roster slot out of range");
      // Does not echo back to the network: the host was turned away above, and ROSTER_substitute
      // broadcasts only on the host.
      ROSTER_substitute(team, m[3]);
      return true;
    case 2: {
      if (length != DEPTH_ROWMSGBYTES) return drop("wrong length of a row");
      // The row bounds are tested by DEPTH_row, whose null result refuses the message.
      DepthChartRow* row = m[3] <= 1 ? DEPTH_row(team, m[3], m[4]) : nullptr;
      if (!row) return drop("side or row out of range");
      if (!rowvalid(m + 5, m + 5 + FIELD_PLAYERS)) return drop("a slot out of range");
      readrow(*row, m + 5);
      return true;
    }
    default:
      return drop("unknown kind");
  }
}

// Puts both teams back to mode 1 with no pending personnel and last substitute 0; the charts
// themselves are not touched.
void DEPTH_reset() {
  for (TeamDepth& d : depthstate) d = TeamDepth{};
}
