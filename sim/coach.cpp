/*
 * Turns the match situation into a coach's decision: a byte-code script reads a vector of numbers,
 * and its answer becomes a play id, a code or a change to the clock state. COACH_askoffense and
 * COACH_askdefense drive the path through COACH_fillvector and COACH_runscript, then
 * COACH_pickfromgroup when the answer names a group. The steps share globals, coachvars going in
 * and coachanswer coming out, so each new ask overwrites the last one's values. The block, the
 * table lookup and coachinputs have to be set before an ask. The play history feeds the
 * recognition test, which shifts the defense's weights.
 */
#include "sim/coach.h"

#include <algorithm>
#include <cstdlib>

#include "core/debug.h"
#include "core/random.h"
#include "core/gamemain.h"
#include "sim/control.h"
#include "league/alltime.h"
#include "league/matchteam.h"
#include "sim/flow.h"
#include "sim/playscript.h"
#include "sim/vocab.h"

CoachInputs coachinputs;
std::int16_t coachvars[COACH_VARS];
std::int32_t coachanswer = 0;
std::uint8_t coachrecognised = 0;
std::uint8_t coachhurry = 0;
std::uint8_t coachvalue = 0;
std::uint16_t coachcaptains[2] = {0, 0};

namespace {

std::span<const std::uint8_t> block;
std::uint32_t scriptstart[COACH_SCRIPTS];
bool scriptok[COACH_SCRIPTS];
// Limits for the recognition draw at levels 0 to 2; COACH_setskilllevel replaces all three
// together.
int thresholds[3] = {15, 30, 45};
CoachTableLookup coachtables = nullptr;
// Newest play first; only the first historycount[t] entries of a team's row count.
std::uint16_t history[2][COACH_HISTORY];
int historycount[2];

// One run of a script. Every byte goes through at(); a read outside the
// script's range marks the run bad, and the run ends with result 3.
struct Run {
  std::size_t lo = 0, hi = 0;  // the script's bytes: [lo, hi)
  bool bad = false;
  const char* why = nullptr;

  bool inside(std::int64_t pos) const { return pos >= static_cast<std::int64_t>(lo) && pos < static_cast<std::int64_t>(hi); }
  // Keeps the first reason, so the message names the original cause even when endscript adds a
  // later one.
  void fail(const char* reason) {
    if (!bad) why = reason;
    bad = true;
  }
  // Returns 0 on a bad read instead of stopping, so callers can decode a whole instruction and
  // test `bad` once before acting on it.
  std::uint8_t at(std::int64_t pos) {
    if (!inside(pos)) {
      fail("read past the script");
      return 0;
    }
    return block[static_cast<std::size_t>(pos)];
  }
  std::int64_t word(std::int64_t pos) { return (at(pos) << 8) | at(pos + 1); }
  // An operand at pos: its value, and its length in `len`.
  std::int16_t operand(std::int64_t pos, int* len) {
    const std::uint8_t b = at(pos);
    if (b >= 0x80 && b <= 0xBF) {
      *len = 1;
      const int v = b & 0x3F;
      return v < COACH_VARS ? coachvars[v] : 0;
    }
    *len = 2;
    std::uint16_t v = static_cast<std::uint16_t>((b << 8) | at(pos + 1));
    // Sign extension from bit 13: bytes 0x3F 0xFF give 0x3FFF, then 0xFFFF, which is -1. Bytes
    // 0x1F 0xFF stay 8191.
    if (b & 0x20) v |= 0xC000;
    return static_cast<std::int16_t>(v);
  }
};

bool compare(std::int16_t a, std::uint8_t cmp, std::int16_t b) {
  switch (cmp) {
    case 0:
    case 1: return a == b;
    case 2: return a < b;
    case 3: return a > b;
    case 4: return a <= b;
    case 5: return a >= b;
    case 6: return a != b;
    default: return false;
  }
}

// A group of a coach table, checked: empty when missing or cut short.
std::span<const std::uint8_t> group(int side, int index) {
  if (!coachtables || index < 0) return {};
  const std::span<const std::uint8_t> g = coachtables(side, index);
  if (g.size() < 4) return {};
  const std::size_t count = g[0] | (g[1] << 8);
  // Three entries need 4 + 3 * 4 = 16 bytes; bytes beyond that are trimmed off below.
  if (4 + count * 4 > g.size()) return {};
  return g.first(4 + count * 4);
}
// The cap of 150 also protects the fixed arrays of 150 that the weights are written to, so the two
// must change together.
int groupcount(std::span<const std::uint8_t> g) { return g.empty() ? 0 : std::min(150, g[0] | (g[1] << 8)); }
// Does not check j; callers keep it below groupcount.
std::uint16_t groupplay(std::span<const std::uint8_t> g, int j) {
  const std::size_t o = 4 + static_cast<std::size_t>(j) * 4;
  return static_cast<std::uint16_t>(g[o] | (g[o + 1] << 8));
}

// Sets `len` on every path, because the caller needs it to find the entry's offset word even when
// the label does not match. Group labels compare the low 13 bits only, so selector 0x2005 matches
// play 0x0005; plain operands compare in full.
bool labelmatches(Run& r, std::int64_t pos, std::int16_t selector, int* len) {
  const std::uint8_t b = r.at(pos);
  const int top = b >> 6;
  if (top == 1 || top == 3) {
    *len = 1;
    const std::span<const std::uint8_t> g = group(top == 1 ? 0 : 1, b & 0x3F);
    const int n = groupcount(g);
    for (int j = 0; j < n; j++)
      if ((groupplay(g, j) & 0x1FFF) == (static_cast<std::uint16_t>(selector) & 0x1FFF)) return true;
    return false;
  }
  return r.operand(pos, len) == selector;
}

int endscript(Run& r, const char* reason) {
  r.fail(reason);
  messagef(0, 0, "COACH_runscript - %s, no answer\n", r.why);
  return CR_NONE;
}

// Drops the 16.16 fraction, then divides by 16 units a yard: 0x00A00000 is 160 units, or 10 yards.
int teamyards(std::int32_t units) { return (units >> 16) / 16; }

}  // namespace

int COACH_init(std::span<const std::uint8_t> b) {
  block = b;
  int good = 0;
  for (int i = 0; i < COACH_SCRIPTS; i++) {
    scriptok[i] = false;
    scriptstart[i] = 0;
    const std::size_t o = static_cast<std::size_t>(i) * 4;
    // A block too short for the whole offset table loses only the scripts whose offsets are cut
    // off.
    if (o + 4 > block.size()) continue;
    const std::uint32_t off = block[o] | (block[o + 1] << 8) | (block[o + 2] << 16) | (static_cast<std::uint32_t>(block[o + 3]) << 24);
    if (off >= block.size()) {
      messagef(0, 0, "COACH_init - script %d lies outside the block\n", i);
      continue;
    }
    scriptstart[i] = off;
    scriptok[i] = true;
    good++;
  }
  historycount[0] = historycount[1] = 0;
  coachvalue = 64;
  coachhurry = 0;
  return good;
}

void COACH_shutdown() {
  block = {};
  for (bool& ok : scriptok) ok = false;
  historycount[0] = historycount[1] = 0;
  std::fill(&history[0][0], &history[0][0] + 2 * COACH_HISTORY, 0);
  std::fill(coachvars, coachvars + COACH_VARS, 0);
  coachanswer = 0;
  coachrecognised = 0;
  coachhurry = 0;
  coachvalue = 0;
  coachcaptains[0] = coachcaptains[1] = 0;
  coachinputs = CoachInputs{};
  // The lookup is dropped too, and COACH_init does not restore it, so COACH_settables has to be
  // called again after a shutdown.
  coachtables = nullptr;
  COACH_setskilllevel(0);
}

void COACH_setskilllevel(int level) {
  static constexpr int kLevels[3][3] = {{15, 30, 45}, {30, 60, 90}, {40, 70, 90}};
  const int l = std::clamp(level, 0, 2);
  for (int i = 0; i < 3; i++) thresholds[i] = kLevels[l][i];
}

int COACH_threshold(int level) { return thresholds[std::clamp(level, 0, 2)]; }

void COACH_settables(CoachTableLookup lookup) { coachtables = lookup; }

// Check the result before using coachanswer: a play answer cut off after its first byte returns
// CR_NONE but leaves that byte in coachanswer.
int COACH_runscript(int script) {
  coachanswer = 0;
  if (script < 0 || script >= COACH_SCRIPTS || !scriptok[script]) {
    messagef(0, 0, "COACH_runscript - script %d is missing, no answer\n", script);
    return CR_NONE;
  }
  Run r;
  r.lo = scriptstart[script];
  r.hi = block.size();
  std::int64_t pc = r.lo;
  // Ends of the open cases; slot 0 is never used.
  std::int64_t ends[10];
  int depth = 0;
  // Jumps lead forward, except that a failed condition with offset 0 lands on itself; the step
  // limit ends such a loop.
  for (int steps = 0; steps < COACH_STEPLIMIT; steps++) {
    const std::uint8_t op = r.at(pc);
    // Also catches a bad read left by the previous instruction, such as a skipped entry head.
    if (r.bad) return endscript(r, "ran off the end of the block");
    const int low = op & 0x0F;
    switch (op >> 4) {
      case 0x0:
        if (depth == 0) return CR_NONE;
        // A body that closes early jumps over the remaining entries; one already at or past the
        // case's end just steps over this byte.
        if (pc < ends[depth]) pc = ends[depth];
        else pc++;
        depth--;
        break;
      case 0x1: {
        const std::int64_t target = pc + r.word(pc + 1);
        std::int64_t p = pc + 3;
        bool hold = true;
        // Stops at the first failure, leaving later comparisons unread. With a count of 0 the
        // condition holds and the offset goes unused.
        for (int i = 0; i < low && hold; i++) {
          int la = 0, lb = 0;
          const std::int16_t a = r.operand(p, &la);
          const std::uint8_t cmp = r.at(p + la);
          const std::int16_t b = r.operand(p + la + 1, &lb);
          p += la + 1 + lb;
          hold = compare(a, cmp, b);
        }
        if (r.bad) return endscript(r, "a condition is cut off");
        // The target is checked only when the jump is taken. On success p already stands just past
        // the last comparison.
        if (hold) pc = p;
        else if (!r.inside(target)) return endscript(r, "a condition jumps outside the script");
        else pc = target;
        break;
      }
      case 0x2: {
        int ls = 0;
        const std::int16_t selector = r.operand(pc + 1, &ls);
        const std::int64_t end = pc + 1 + r.word(pc + 1 + ls);
        const std::int64_t dflt = pc + 1 + r.word(pc + 3 + ls);
        if (r.bad) return endscript(r, "a case head is cut off");
        if (!r.inside(end)) return endscript(r, "a case ends outside the script");
        if (!r.inside(dflt)) return endscript(r, "a case default lies outside the script");
        // Tested before the push below, so ++depth never goes beyond slot 9.
        if (depth + 1 >= 10) return endscript(r, "cases nest too deep");
        // The head is the op byte, the selector and two offset words, so with a one-byte selector
        // the entries start at pc + 6.
        std::int64_t e = pc + 5 + ls;
        std::int64_t next = dflt;
        for (int i = 0; i < low; i++) {
          if ((r.at(e) >> 4) != 0x6) return endscript(r, "a case entry has no head");
          int ll = 0;
          const bool match = labelmatches(r, e + 1, selector, &ll);
          const std::int64_t step = r.word(e + 1 + ll);
          if (r.bad) return endscript(r, "a case entry is cut off");
          // The first matching entry wins; its body starts after the head byte, the label and the
          // two offset bytes.
          if (match) {
            next = e + 1 + ll + 2;
            break;
          }
          e += step;
          if (!r.inside(e)) return endscript(r, "a case entry lies outside the script");
        }
        if (!r.inside(next)) return endscript(r, "a case body lies outside the script");
        ends[++depth] = end;
        pc = next;
        break;
      }
      case 0x3:
        coachanswer = low;
        return CR_VALUE;
      case 0x4:
        coachanswer = r.at(pc + 1);
        if (r.bad) return endscript(r, "an answer is cut off");
        return CR_GROUP;
      case 0x5:
        coachanswer = r.at(pc + 1) | (r.at(pc + 2) << 8);
        if (r.bad) return endscript(r, "an answer is cut off");
        return CR_PLAY;
      case 0x6: {
        const std::uint8_t b = r.at(pc + 1);
        // Head byte, label and offset word: labels from 0x40 up take one byte, lower ones two.
        // This must agree with the lengths labelmatches reports.
        pc += b >= 0x40 ? 4 : 5;
        break;
      }
      default:
        pc++;
        break;
    }
  }
  return endscript(r, "no answer within the step limit");
}

void COACH_fillvector(int side, int kind) {
  const int off = offenseteam & 1, def = defenseteam & 1;
  // Clears everything first, so variables not set for this side and kind read 0 rather than values
  // from the previous ask.
  std::fill(coachvars, coachvars + COACH_VARS, 0);
  coachvars[0] = static_cast<std::int16_t>(matchteams[off].timeouts);
  coachvars[1] = static_cast<std::int16_t>(matchteams[def].timeouts);
  coachvars[2] = static_cast<std::int16_t>(matchteams[off].score - matchteams[def].score);
  // Scripts get a plain down even when `down` is 0 or negative; variables 16 and 17 keep those
  // cases apart.
  std::int16_t d = down;
  if (down < 0) d = 1;
  else if (down == 0) d = side == 0 ? 4 : 1;
  coachvars[3] = d;
  coachvars[4] = static_cast<std::int16_t>(teamyards(linetogain - scrimmagey));
  coachvars[5] = static_cast<std::int16_t>(50 - teamyards(scrimmagey));
  coachvars[6] = static_cast<std::int16_t>(period);
  const int ql = quarterlength;
  coachvars[7] = static_cast<std::int16_t>(clockseconds);
  coachvars[8] = static_cast<std::int16_t>(clockseconds + ((period == 1 || period == 3) ? ql : 0));
  // With 300 seconds left in period 1 and quarters of 900, variables 7, 8 and 9 are 300, 1200 and
  // 3000: the quarter, the half and the four periods.
  coachvars[9] = static_cast<std::int16_t>(clockseconds + (period >= 1 && period <= 3 ? (4 - period) * ql : 0));
  coachvars[10] = static_cast<std::int16_t>(SYS_randrange(100));
  coachvars[11] = static_cast<std::int16_t>(SYS_randrange(100));
  coachvars[12] = playclock;
  coachvars[13] = static_cast<std::int16_t>(scrimmagex >> 16);
  coachvars[15] = (playflags & PF_GAMECLOCK) ? 1 : 0;
  coachvars[16] = down < 0 ? 1 : 0;
  coachvars[17] = down == 0 ? 1 : 0;
  coachvars[18] = coachinputs.matchvalue;
  coachvars[19] = kind == 4 ? coachinputs.penaltykind : 0;
  // Variable 20 changes meaning with the side and kind, so a script has to be written for the
  // decision that runs it.
  if (side == 0) coachvars[20] = kind == 1 ? coachinputs.offensecurrent : (coachinputs.presnap ? coachinputs.defenseformkind : 0);
  else coachvars[20] = static_cast<std::int16_t>(coachinputs.offenseformkind & 15);
  coachvars[21] = matchteams[side == 0 ? off : def].info.number;
  coachvars[22] = coachinputs.offenseplay;
  coachvars[23] = static_cast<std::int16_t>(coachinputs.defenseplay & 0x1FFF);
  // Has to come after the general values, since it replaces variables 3 and 5 with those of the
  // declined ruling.
  if (kind == 4) {
    const std::int16_t* v = side == 0 ? coachinputs.penaltyvars : coachinputs.defensepenaltyvars;
    for (int i = 0; i < 4; i++) coachvars[24 + i] = v[i];
    coachvars[3] = coachinputs.declineddown;
    coachvars[5] = static_cast<std::int16_t>(50 - teamyards(coachinputs.declinedspoty));
  } else if (side == 1) {
    coachvars[26] = coachvars[3];
  }
}

int COACH_groupweights(int side, int index, bool recognised, int w[150]) {
  const std::span<const std::uint8_t> g = group(side, index);
  const int n = groupcount(g);
  if (n == 0) return 0;
  for (int j = 0; j < n; j++) w[j] = g[4 + static_cast<std::size_t>(j) * 4 + 2];
  // A first weight of 0 on the defense before the snap replaces all the stored weights with ones
  // computed from the tendency.
  if (side == 1 && w[0] == 0 && coachinputs.presnap) {
    const int which = ((static_cast<std::uint16_t>(coachinputs.offenseplay) >> 13) & 3) == 1 ? 1 : 0;
    const int t = coachinputs.tendency[defenseteam & 1][which];
    const int e = 100 / n;
    for (int j = 0; j < n; j++) {
      // With 4 entries e is 25. Tendency 0 gives weights 100, 75, 50, 25, and tendency 29 turns
      // them round to 25, 50, 75, 100. Larger tendencies can go negative, which
      // COACH_pickfromgroup clamps.
      const int h = t * (100 - j * e - (j + 1) * e) / 29;
      w[j] = (100 - j * e) - h;
    }
  }
  // Moves half of each second-half weight to its partner in the first half and hands back what
  // exceeds 90, keeping the sum. Weights 80, 40, 60, 20 become 90, 50, 50, 10. With an odd count
  // the last entry is left alone.
  if (recognised) {
    const int half = n / 2;
    for (int j = 0; j < half; j++) {
      const int give = w[j + half] / 2;
      w[j + half] -= give;
      w[j] += give;
      if (w[j] > 90) {
        w[j + half] += w[j] - 90;
        w[j] = 90;
      }
    }
  }
  return n;
}

int COACH_pickfromgroup(int side, int index) {
  const std::span<const std::uint8_t> g = group(side, index);
  // Leaves before the recognition test, so a missing group neither draws a random number nor
  // changes coachrecognised.
  if (groupcount(g) == 0) return -1;
  bool recognised = false;
  if (side == 1 && coachinputs.offenseplay >= 0) recognised = COACH_recognise(static_cast<std::uint16_t>(coachinputs.offenseplay)) != 0;
  int w[150];
  const int n = COACH_groupweights(side, index, recognised, w);
  std::uint8_t bytes[150];
  for (int j = 0; j < n; j++) bytes[j] = static_cast<std::uint8_t>(std::clamp(w[j], 0, 255));
  AI_setweights(n, bytes);
  const int pick = AI_pickweighted();
  if (pick < 0 || pick >= n) return -1;
  return groupplay(g, pick);
}

namespace {
// A small value answer (CR_VALUE) is no play here and gives -1, as does a run without an answer.
int playanswer(int side, int result) {
  if (result == CR_GROUP) return COACH_pickfromgroup(side, coachanswer);
  if (result == CR_PLAY) return coachanswer;
  return -1;
}
}  // namespace

int COACH_askoffense(int kind) {
  if (kind < 0 || kind > 4) return -1;
  if (kind == 4) COACH_findhumans();
  COACH_fillvector(0, kind);
  const int result = COACH_runscript(kind);
  switch (kind) {
    case 0: return playanswer(0, result);
    case 1: return coachinputs.offensecurrent;
    case 2: {
      const int a = playanswer(0, result);
      // Bit 15 marks a real pick, so play id 0 comes back as 0x8000 and stays distinct from 0, no
      // pick.
      return a < 0 ? 0 : (a | 0x8000);
    }
    case 3:
      if (result != CR_PLAY && result != CR_VALUE) return -1;
      switch (coachanswer) {
        case 252: playclock = 40; return -1;
        case 253: coachhurry = 1; return -1;
        case 254: playflags |= PF_QUICKSNAP; return -1;
        case 255: return -2;
        default: return -1;
      }
    default: break;
  }
  if (result != CR_PLAY && result != CR_VALUE) return -1;
  if (coachanswer == 254 || coachanswer == 255) return coachanswer;
  // Codes 252 and 253 count only when no human captains this side, and then become 254 and 255;
  // with a human captain the result is -1.
  if ((coachanswer == 252 || coachanswer == 253) && coachcaptains[0] == 0) return coachanswer + 2;
  return -1;
}

int COACH_askdefense(int kind) {
  if (kind < 0 || kind > 4) return -1;
  COACH_fillvector(1, kind);
  const int result = COACH_runscript(kind == 4 ? 4 : kind + 5);
  switch (kind) {
    case 0: return playanswer(1, result);
    case 1: return -1;
    case 2: {
      const int a = playanswer(1, result);
      return a < 0 ? 0 : (a | 0x8000);
    }
    case 3: return result == CR_PLAY ? -2 : -1;
    default: break;
  }
  if (result != CR_PLAY && result != CR_VALUE) return -1;
  if (coachanswer == 254 || coachanswer == 255) return coachanswer;
  // Reads the captains as COACH_findhumans last left them, so that has to run before this
  // decision.
  if ((coachanswer == 252 || coachanswer == 253) && coachcaptains[1] == 0) return coachanswer + 2;
  return -1;
}

void COACH_findhumans() {
  coachcaptains[0] = coachcaptains[1] = 0;
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const int c = matchcontrollers[i];
    // Skips entries that are no controller number without ending the list; only 0xFF ends it.
    if (c >= 16) continue;
    const int side = controllerteam[c] == offenseteam ? 0 : 1;
    if (!coachcaptains[side]) coachcaptains[side] = static_cast<std::uint16_t>(c + CTL_HUMAN);
  }
}

int COACH_calledplaykind() { return coachinputs.offenseformkind & 15; }

// Files the play under the team now defending, so call it before possession changes. Once the row
// is full the oldest play drops out.
void COACH_rememberplay(std::uint16_t play) {
  const int t = defenseteam & 1;
  for (int i = COACH_HISTORY - 1; i > 0; i--) history[t][i] = history[t][i - 1];
  history[t][0] = play;
  if (historycount[t] < COACH_HISTORY) historycount[t]++;
}

int COACH_historycount(int team, std::uint16_t play, int first, int end) {
  const int t = team & 1;
  int n = 0;
  // The range is [first, end), cut to the plays actually held, so a short history gives a smaller
  // count and no stale slot is read.
  for (int i = std::max(0, first); i < std::min(end, historycount[t]); i++)
    if (history[t][i] == play) n++;
  return n;
}

int COACH_historytake(int team) {
  const int t = team & 1;
  if (historycount[t] == 0) return -1;
  const int play = history[t][0];
  for (int i = 0; i < COACH_HISTORY - 1; i++) history[t][i] = history[t][i + 1];
  history[t][COACH_HISTORY - 1] = 0;
  historycount[t]--;
  return play;
}

int COACH_historysize(int team) { return historycount[team & 1]; }
// Slots past COACH_historysize can hold old plays, since COACH_init resets only the counts.
const std::uint16_t* COACH_historybase(int team) { return history[team & 1]; }

// Picks a level from how often the play occurs in the newest 8 and newest 16 calls, then draws
// against that level's threshold. Two calls, both older than the newest 8, give level 0; two
// recent ones give level 1; five in all give level 2. A play not found returns 0 without a draw.
int COACH_recognise(std::uint16_t play) {
  const int team = defenseteam & 1;
  const int d = COACH_historycount(team, play, 0, 8);
  coachrecognised = static_cast<std::uint8_t>(d);
  int e = d == 0 ? -1 : (d <= 2 ? 1 : 2);
  if (e <= 1) {
    const int f = d + COACH_historycount(team, play, 8, 16);
    if (f > 4) e = 2;
    else if (f >= 3) e = std::max(e, 1);
    else if (f >= 1 && e < 0) e = 0;
    if (e < 2 && f != 0) {
      if (f > 8) e = 2;
      else if (f >= 4) e = std::max(e, 1);
      else if (e < 0) e = 0;
    }
  }
  if (e < 0) return 0;
  return static_cast<int>(SYS_randrange(100)) < thresholds[e] ? 1 : 0;
}

// The all-time record check asks for the human sides through its table
// (league/alltime.h), filled when this module starts.
namespace {
// Only the initialiser's side effect matters: it installs the routine during static
// initialisation. Each call of that routine also refreshes coachcaptains.
[[maybe_unused]] const bool coach_alltimefilled = [] {
  alltimeroutines.findcaptains = [](std::uint16_t out[2]) {
    COACH_findhumans();
    out[0] = coachcaptains[0];
    out[1] = coachcaptains[1];
  };
  return true;
}();
}  // namespace
