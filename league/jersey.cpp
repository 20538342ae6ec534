/*
 * Decides which jersey numbers a position may wear, searches for the next allowed or unworn one,
 * and converts between positions and player-type codes. Every question about allowed numbers ends
 * in one table of ranges, so a changed range reaches the checks, the counts and both searches
 * together. Nothing is stored between calls: the caller passes the players whose numbers count as
 * taken. The type-code half instead depends on the numeric order of the POS_ constants.
 */
#include "league/jersey.h"

namespace {

struct Range {
  int low, high;
};
// `n` says how many entries of `r` are in use. Loops must stop there, or the {0, 0} filler would
// make number 0 allowed.
struct Ranges {
  Range r[2];
  int n;
};

Ranges rangesof(int position) {
  switch (position) {
    case POS_QB:
    case POS_K:
    case POS_P:
      return {{{1, 19}, {0, 0}}, 1};
    case POS_HB:
    case POS_FB:
    case POS_LCB:
    case POS_RCB:
    case POS_FS:
    case POS_SS:
      return {{{20, 49}, {0, 0}}, 1};
    case POS_WR:
    case POS_TE:
      return {{{80, 89}, {10, 19}}, 2};
    case POS_LT:
    case POS_LG:
    case POS_RG:
    case POS_RT:
      return {{{60, 79}, {0, 0}}, 1};
    case POS_C:
      return {{{60, 79}, {50, 59}}, 2};
    case POS_LE:
    case POS_RE:
    case POS_DT:
      return {{{90, 99}, {60, 79}}, 2};
    case POS_LOLB:
    case POS_LILB:
    case POS_RILB:
    case POS_ROLB:
      return {{{50, 59}, {90, 99}}, 2};
    default:
      return {{{0, 0}, {0, 0}}, 0};
  }
}

// The two lists run in parallel, so a record's jersey counts only when the id at the same index is
// filled.
bool worn(const PlayerId* ids, const PlayerRecord* records, int number) {
  if (!ids || !records) return false;
  for (int i = 0; i < ROSTER_SLOTS; i++)
    if (ids[i] != PID_EMPTY && records[i].jersey == number) return true;
  return false;
}

int up(int n) { return n >= 99 ? 1 : n + 1; }
int down(int n) { return n <= 1 ? 99 : n - 1; }

// Both directions of the free-number search; `step` is up or down.
int freejersey(const PlayerId* ids, const PlayerRecord* records, int position, int current, int (*step)(int)) {
  // Numbers outside 1-99 (an unused slot's 255) start the walk at its end.
  const int start = step(current < 1 || current > 99 ? (step == up ? 99 : 1) : current);
  // This pass covers all 99 numbers and reaches `current` last. A quarterback at 19 searching
  // upward passes 20 to 99 and tries 1 next.
  int c = start;
  do {
    if (ROSTER_jerseyallowed(position, c) && !worn(ids, records, c)) return c;
    c = step(c);
  } while (c != start);
  // Reached when the position has no free number of its own; the position's ranges no longer
  // matter here.
  for (c = step(start); c != start; c = step(c))
    if (!worn(ids, records, c)) return c;
  return 0;
}

}  // namespace

int ROSTER_jerseyallowed(int position, int number) {
  // Every range starts at 1 or higher, so the returned low bound also works as a true value.
  const Ranges rs = rangesof(position);
  for (int i = 0; i < rs.n; i++)
    if (number >= rs.r[i].low && number <= rs.r[i].high) return rs.r[i].low;
  return 0;
}

int ROSTER_jerseycount(int position) {
  const Ranges rs = rangesof(position);
  int n = 0;
  for (int i = 0; i < rs.n; i++) n += rs.r[i].high - rs.r[i].low + 1;
  return n;
}

int ROSTER_stepjersey(int position, int start, int step) {
  if (step == 0) return ROSTER_jerseyallowed(position, start) ? start : 0;
  int n = start;
  // 99 steps visit every number of 1-99 that the step can reach.
  for (int i = 0; i < 99; i++) {
    // Example: a receiver at 89 with step 1 passes 90 to 99, wraps to 1 and stops at 10.
    n += step;
    while (n > 99) n -= 99;
    while (n < 1) n += 99;
    if (ROSTER_jerseyallowed(position, n)) return n;
  }
  return 0;
}

int ROSTER_nextfreejersey(const PlayerId* ids, const PlayerRecord* records, int position, int current) {
  return freejersey(ids, records, position, current, up);
}

int ROSTER_prevfreejersey(const PlayerId* ids, const PlayerRecord* records, int position, int current) {
  return freejersey(ids, records, position, current, down);
}

int ROSTER_typebase(int position) {
  if (position < 0 || position >= POS_OWNCOUNT) return -1;
  // Needs QB, HB, FB, WR and TE to be codes 0 to 4 in that order. The tests below likewise need
  // each group's codes to be contiguous.
  if (position <= POS_TE) return position * 10;
  if (position <= POS_RT) return 50;
  if (position <= POS_DT) return 60;
  if (position <= POS_ROLB) return 70;
  if (position <= POS_SS) return 80;
  return position == POS_K ? 90 : 100;
}

int ROSTER_typecount(int base) {
  constexpr int kCounts[11] = {3, 3, 3, 3, 1, 1, 3, 1, 1, 1, 1};
  if (base < 0) return 0;
  const int group = base / 10;
  // Bases past the table, such as 110, report one type.
  return group < 11 ? kCounts[group] : 1;
}

int ROSTER_codeindex(int code) { return code < 0 ? -1 : code % 10; }

int ROSTER_codematches(int code, int position) {
  if (code < 0) return 1;
  // Codes of 100 and above all fall into group 10, so 110 still matches the punter through the
  // default case.
  const int group = code >= 100 ? 10 : code / 10;
  switch (group) {
    case 0: return position == POS_QB;
    case 1: return position == POS_HB;
    case 2: return position == POS_FB;
    case 3: return position == POS_WR;
    case 4: return position == POS_TE;
    case 5: return position >= POS_LT && position <= POS_RT;
    case 6: return position >= POS_LE && position <= POS_DT;
    case 7: return position >= POS_LOLB && position <= POS_ROLB;
    case 8: return position >= POS_LCB && position <= POS_SS;
    case 9: return position == POS_K;
    default: return position == POS_P;
  }
}
