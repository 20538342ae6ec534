/*
 * Turns match events into lists of announcer phrases. CUE_dispatch drops events that must stay
 * silent, clears the pending list and routes the rest by type to downcall, playerevent or
 * situation. Those add up phrase numbers from fixed bases, event values and CUE_pick's member
 * indexes, then speak through the `speech` table, at once or deferred. CUE_groupsinit has to run
 * first, since without the store nothing is dispatched. Some events also set cueskipnext, which
 * silences a later one.
 */
#include "core/gamemode.h"
#include "match/cue.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cstdlib>

#include "audio/speech.h"
#include "core/debug.h"
#include "core/playstate.h"
#include "core/random.h"
#include "core/seams/commentary_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/playbyplay.h"
#include "match/weather.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/lineup.h"
#include "sim/motion.h"
#include "sim/vocab.h"

// Set by the penalty kinds and by situations 14, 17 and 46; situations 28 and 29 use it up.
std::uint8_t cueskipnext = 0;
std::uint8_t cueonce = 0;
std::int32_t cuelastgain = 0;
std::int32_t cuelastyards = 0;
FieldPlayer* cuesubject = nullptr;

namespace {

// Members of each cue group, in group order, ended by -1.
constexpr std::array<std::int8_t, CUE_GROUPS + 1> groupsizes = {
    3, 3, 3, 3, 3, 4, 3, 3, 3, 2,  3, 5, 2, 3, 3, 3, 3, 4, 5, 3,  3, 3, 3, 3, 2, 4, 3, 3, 3, 6,
    4, 3, 5, 5, 5, 5, 3, 4, 5, 9,  4, 3, 2, 8, 4, 6, 6, 7, 6, 18, 6, 10, 2, 2, 6, 5, 6, 5, 6, 17,
    6, 6, 2, 4, 2, 6, 2, 2, 2, 3,  5, 5, 3, 2, 3, 6, 4, 5, 2, 2,  3, 5, 6, 5, 5, 3, 4, 3, 4, 3,
    3, 8, 7, 7, 2, 4, 7, 1, 4, 2,  2, 2, 2, 2, 4, 2, 2, 4, 2, 3,  5, 2, 2, 5, 3, 3, 3, 3, 4, 6,
    3, 4, 3, 3, 4, 3, 3, 4, 4, 3,  3, 3, 2, 2, 4, 2, 3, 11, 2, 18, -1};

// Adds size + 1 for each group up to the -1 end mark. The assertion below stops the build when a
// group size changes and CUE_STOREBYTES does not.
constexpr int storebytes() {
  int n = 0;
  for (int g = 0; groupsizes[g] != -1; g++) n += groupsizes[g] + 1;
  return n;
}
static_assert(storebytes() == CUE_STOREBYTES);

// Stat-card phrases that are never said.
constexpr std::array<std::uint16_t, 14> excluded = {1357, 1372, 1374, 1459, 1659, 1660, 1661,
                                                    1662, 1755, 1756, 1832, 1833, 1834, 0xFFFF};

// Teams whose touchdowns have no scoring call of their own.
bool noscoringcall(int id) {
  if (id >= 126) return true;
  switch (id) {
    case 94: case 95: case 98: case 99: case 100: case 101: case 102: case 103: case 104:
    case 110: case 112: case 117: case 119: case 120: case 124:
      return true;
    default:
      return false;
  }
}

std::array<std::uint8_t, CUE_STOREBYTES> storebytes_{};
std::uint8_t* store = nullptr;  // storebytes_ while the store exists

// The entries are matched to CueSpeech by position. Several share one signature, so a swapped pair
// would still compile.
const CueSpeech commentaryplayer = {SPEECH_listclear, SPEECH_listadd,  SPEECH_listend,     SPEECH_listplay,
                                    SPEECH_listdefer, SPEECH_queuenext, SPEECH_cleardeferred};
const CueSpeech* speech = &commentaryplayer;

// Draws 0 to 99, so `pct() < 30` holds in 30 cases of 100 and `pct() <= 74` in 75.
int pct() { return static_cast<int>(SYS_randrange(100)); }

// The pending list: clear, add, end, then play or defer.
void say(std::initializer_list<std::int32_t> phrases) {
  speech->listclear();
  for (std::int32_t p : phrases)
    if (p >= 0) speech->listadd(p);
  speech->listend();
  speech->listplay();
}
void later(std::int32_t delay, std::initializer_list<std::int32_t> phrases) {
  speech->listclear();
  for (std::int32_t p : phrases)
    if (p >= 0) speech->listadd(p);
  speech->listend();
  speech->listdefer(delay);
}
int g(int group) { return CUE_pick(group); }

// The subject's jersey phrase, or -1 (left out) when there is none to say.
std::int32_t jerseyphrase() {
  // Jersey 12 becomes phrase 41; the valid range is 29 to 128.
  const int j = FTXT_playerjersey(cuesubject);
  if (j < 0 || j > 99) {
    errorf("CUE_dispatch - jersey %d has no phrase, left out\n", j);
    return -1;
  }
  return 29 + j;
}

// A phrase number that data gave us: within the bank, else left out.
std::int32_t checked(std::int32_t phrase, const char* what) {
  if (phrase < 0 || phrase >= SPEECH_PHRASES) {
    errorf("CUE_dispatch - %s phrase %d is not in the commentary bank, left out\n", what, phrase);
    return -1;
  }
  return phrase;
}

// Picks from group a for a subject on offense and from group b otherwise, and a change of
// possession swaps the two. A defender after a change gives false != true, so group a. A null
// subject counts as not on offense. Only the chosen group is drawn from, so the other's flags stay
// as they are.
std::int32_t side(int a, int b) {
  const bool onoffense = cuesubject && cuesubject->team == offenseteam;
  if (onoffense != ((playflags & PF_POSSCHANGED) != 0)) return g(a) + 175;
  return g(b) + 26;
}

void downcall(int kind, std::int32_t togo) {
  std::int32_t s = -1;
  if (kind == 0) {
    if (togo == -1) s = 776;
    else if (togo == 5) s = 778;
    else if (togo == 10) s = 777;
    else if (togo == 15) s = 779;
    else if (togo == 20) s = 780;
    else s = 833;
  } else {
    // 2nd, 3rd and 4th down: their rows' bases.
    static constexpr int none[3] = {798, 815, 832};
    // Each table holds one value per down: second, third, fourth.
    static constexpr int zero[3] = {795, 812, 829};
    static constexpr int few[3] = {781, 800, 817};
    static constexpr int teen[3] = {834, 835, 836};
    static constexpr int fifteen[3] = {792, 800, 817};
    static constexpr int twenty[3] = {793, 799, 816};
    static constexpr int more[3] = {794, 811, 828};
    // The row number also serves as the cue group for zero to go: on second down r is 0, so group
    // 0 gives 795 to 797. Seven to go on second down is 781 + 7 = 788.
    const int r = kind - 1;
    // The order of the tests matters: 15, 20 and 21 or more are taken out before the `>= 11` test,
    // which leaves it 11 to 14 and 16 to 19.
    if (togo == -1) s = none[r];
    else if (togo == 0) s = g(r) + zero[r];
    else if (togo >= 1 && togo <= 10) s = few[r] + togo;
    else if (togo == 15) s = fifteen[r];
    else if (togo == 20) s = twenty[r];
    else if (togo >= 21) s = more[r];
    else if (togo >= 11) s = teen[r];
    else return;  // below -1: no call for it
  }
  say({s});
}

void penalty(int kind) {
  const std::int32_t n = jerseyphrase();
  // Set for every kind that gets here, including those without a case below, such as 2, which say
  // nothing themselves.
  cueskipnext = 1;
  switch (kind) {
    case 0: case 3:
      if (pct() < 30) say({255});
      else say({260, n, 261});
      // A second, separate draw: the deferred remark follows in 75 cases of 100, whichever call
      // was made.
      if (pct() <= 74) later(15, {g(5) + 1245});
      break;
    case 1: say({268, n}); break;
    case 4: say({253, n, side(6, 7)}); break;
    case 5: say({275, n, g(8) + 26}); later(15, {g(11) + 1252}); break;
    case 6: say({279, n, g(10) + 175}); later(15, {g(9) + 1249}); break;
    case 7:
      // In 91 cases of 100 the call comes straight away; otherwise an opening remark is said and
      // the call itself is deferred. Line-up of groups differs between the two, so each keeps its
      // own used flags.
      if (pct() <= 90) {
        say({226, n, side(15, 16)});
      } else {
        say({g(12) + 1230});
        later(15, {226, n, side(13, 14)});
      }
      // Drawn after either form of the call, and true in 49 cases of 100.
      if (pct() >= 51) later(15, {g(17) + 1232});
      break;
    case 8: say({220, n, side(21, 22)}); break;
    case 9: say({248, n, side(19, 20)}); break;
    case 10: say({231, n, g(23) + 175}); break;
    case 11: say({g(24) + 213}); break;
    case 12:
      if (pct() < 51) {
        say({239, n, g(27) + 26});
      } else {
        say({g(25) + 1241});
        later(15, {239, n, g(26) + 26});
      }
      break;
    case 13: say({217, n, g(28) + 26}); break;
    case 16: say({269, n}); break;
    case 18: say({260, n, side(3, 4)}); break;
    default: break;
  }
}

void playerevent(int kind, std::int32_t value, std::int32_t extra) {
  switch (kind) {
    case 17: say({281}); break;
    case 20: say({value == 0 ? extra + 16 : extra + 18}); break;
    case 22: {
      // The value indexes matchteams, so anything but 0 or 1 is turned away first.
      if (value < 0 || value > 1) return;
      const int offense = value == offenseteam ? 1 : 0;
      // Gives 287 to 290: the draw moves by 2 and the offense by 1. For the offense with one
      // timeout left and a draw of 1, the list is 291, 290, 283.
      const std::int32_t first = 287 + static_cast<int>(SYS_randrange(2)) * 2 + offense;
      const int left = matchteams[value].timeouts;
      // Only zero timeouts left costs a draw here; three or more give -1, which say leaves out.
      std::int32_t last = left == 1 ? 283 : left == 2 ? 284 : left == 0 ? 285 + static_cast<int>(SYS_randrange(2)) : -1;
      say({291, first, last});
      break;
    }
    default:
      // These are the same kinds for which CUE_dispatch sets cuesubject. The two conditions must
      // agree, or a penalty would be called without its player.
      if (kind <= 13 || kind == 16 || kind == 18) penalty(kind);
      break;
  }
}

// A pick of group a said, and with chance 1 in 2 (or always) a pick of
// group b to follow it; the draws in that order.
void sayfollow(int a, int abase, int b, int bbase, bool always = false) {
  speech->listclear();
  speech->listadd(g(a) + abase);
  speech->listend();
  // With `always` set the test stops early and no random number is drawn. The follow-up is queued
  // before the list is played.
  if (always || SYS_randrange(2)) speech->queuenext(g(b) + bbase);
  speech->listplay();
}

bool isexcluded(std::int32_t phrase) {
  for (std::uint16_t e : excluded) {
    if (e == 0xFFFF) break;
    if (e == phrase) return true;
  }
  return false;
}

void weatherremark(std::int32_t value) {
  // Nothing is drawn on this path, so the groups' flags do not advance.
  if (matchweather == 1 || matchnight) return;
  // Two remarks deferred 15 ticks each, picked in order.
  auto pair = [](int a, int abase, int b, int bbase) {
    later(15, {g(a) + abase});
    later(15, {g(b) + bbase});
  };
  switch (value) {
    case 0: pair(114, 615, 115, 1306); break;
    case 1: pair(116, 618, 117, 1309); break;
    case 2: pair(118, 624, 119, 1316); break;
    case 3:
      // Above 24 the choice is only 628 or 629, drawn directly without touching group 120.
      // Otherwise that group of three can also give 630.
      later(15, {temperature > 24 ? 628 + static_cast<int>(SYS_randrange(2)) : g(120) + 628});
      later(15, {g(121) + 1322});
      break;
    case 4: pair(122, 621, 123, 1312); break;
    case 5:
      if (SYS_randrange(2)) pair(126, 635, 127, 1329);
      else pair(124, 631, 125, 1326);
      break;
    default: break;
  }
}

void milestone(std::int32_t value, std::int32_t extra) {
  std::int32_t s = -1;
  switch (value) {
    case 0: s = extra < 200 ? g(131) + 837 : g(130) + 840; break;
    case 1: s = extra + 841; break;
    // Three bands: below 300 gives 847 or 848, 300 to 399 gives 849 or 850, and 400 or more gives
    // 851.
    case 2: s = extra >= 400 ? 851 : extra < 300 ? g(133) + 847 : g(132) + 849; break;
    case 3: s = extra + 848; break;
    case 4: s = extra + 851; break;
    // A value of 3 is dropped without a remark.
    case 5: if (extra == 3) return; s = extra + 855; break;
    case 6: s = extra + 858; break;
    default: return;
  }
  s = checked(s, "milestone");
  if (s >= 0) later(15, {s});
}

void situation(int kind, std::int32_t value, std::int32_t extra) {
  switch (kind) {
    case 2: {
      // Both are stored before the tests below, so the last gain is kept even when nothing is
      // said. The division cuts toward zero: 40 units are 2 yards, and -20 are -1.
      cuelastgain = value;
      cuelastyards = value / 16;
      if (!NETG_ishost(0) || (playflags & (PF_POSSCHANGED | PF_TIPPED)) || ROSTER_playhaskind0()) return;
      FieldPlayer* passer = PLYR_fromref(extra);
      // A remark needs the low six status bits clear and a pass length of at least 15.
      if ((PLYR_statusbyte(passer) & 0x3F) != 0 || tallypasslength < 15) return;
      if (throwquality > 27) sayfollow(36, 461, 37, 1117);
      else sayfollow(136, 464, 137, 1121);
      break;
    }
    case 7: say({g(46) + 424}); break;
    case 14:
      cueskipnext = 1;
      // Drops remarks deferred by earlier events, so that they do not come after this one.
      speech->cleardeferred();
      say({g(82) + 513});
      break;
    case 17: {
      cueskipnext = 1;
      if (!noscoringcall(value)) {
        // Team 10 gives phrase 302. A team without a call still sets the skip byte and can still
        // get the remark below.
        const std::int32_t s = checked(292 + value, "team");
        if (s >= 0) say({s});
      }
      const int off = matchteams[offenseteam & 1].score, def = matchteams[defenseteam & 1].score;
      // Needs the offense ahead and at least 21 points for the defense: 28 to 24 qualifies, 28 to
      // 14 does not.
      if (off > def && def >= 21) later(120, {g(84) + 1297});
      break;
    }
    case 18:
      speech->cleardeferred();
      if (value == 1) sayfollow(85, 421, 86, 1132);
      else sayfollow(87, 418, 88, 1132);
      break;
    case 20: later(15, {g(98) + 611}); break;
    case 21:
      if (value == 7 || (value == 5 && extra == 5) || extra < 4) return;
      // A level score uses group 89, except for value 6, which shares group 90 with the uneven
      // scores.
      if (matchteams[0].score == matchteams[1].score && value != 6) later(5, {g(89) + 591});
      else later(5, {g(90) + 588});
      break;
    case 22:
      switch (value) {
        case 0: case 6: case 7: case 8: say({g(91) + 1206}); break;
        case 1: case 3: say({g(92) + 1221}); break;
        case 5: say({g(93) + 1214}); break;
        // An explicit empty list, which keeps 11 away from the default remark.
        case 11: say({}); break;
        default: say({g(94) + 1228}); break;
      }
      break;
    case 23:
      say({186});
      later(15, {g(29) + 531});
      later(1, {g(30) + 1193});
      break;
    case 24:
      // Only values 10 and 1 have remarks, both split the same way by extra: 1 or 3, 2, and 4 or
      // 5. Other combinations say nothing.
      if (value == 10) {
        if (extra == 1 || extra == 3) say({g(99) + 545});
        else if (extra == 2) say({g(100) + 547});
        else if (extra == 4 || extra == 5) say({g(101) + 549});
      } else if (value == 1) {
        if (extra == 1 || extra == 3) say({g(111) + 579});
        else if (extra == 2) say({g(112) + 581});
        else if (extra == 4 || extra == 5) say({g(113) + 583});
      }
      break;
    case 26:
      if (value == 0) say({g(83) + 520});
      else say({});
      break;
    case 28: {
      // The byte is cleared as it is used, so it silences a single remark. This comes before any
      // draw, so no group advances.
      if (cueskipnext) {
        cueskipnext = 0;
        return;
      }
      FieldPlayer* carrier = PLYR_fromref(value);
      if (PLYR_statusbyte(carrier) & 0x3F) {
        // A missing carrier or model counts as not near and gets the remarks of the other branch.
        const bool near = carrier && carrier->model && std::abs(carrier->model->x - nextspotx) <= (80 << 16);
        if (near) sayfollow(54, 449, 55, 1107);
        else sayfollow(56, 455, 57, 1112);
      } else if (pct() < 45) {
        sayfollow(52, 511, 53, 1191);
      }
      break;
    }
    case 29:
      if (cueskipnext) {
        cueskipnext = 0;
        return;
      }
      // Only when both limits are met is the follow-up certain; the other branch leaves it to a
      // draw.
      if (value > 5 && extra >= 320) {
        sayfollow(48, 437, 49, 1079, true);
      } else {
        sayfollow(50, 443, 51, 1097);
      }
      break;
    case 31: say({g(60) + 467}); break;
    case 34: say({g(139) + 1163}); break;
    case 35: say({g(45) + 525}); break;
    case 36: say({g(63) + 596}); break;
    case 38:
      // Values 26 to 49 match neither branch: nothing is said and nothing is drawn.
      if (value >= 50) {
        g(77);  // the pick is made; the long-distance remark is not said
      } else if (value <= 25) {
        // Integer division makes the limit 588: 588 / 19 is 30, while 589 / 19 is 31.
        if (windstrength / 19 <= 30) say({g(81) + 1275});
        else if (pct() < 51) {
          say({g(79) + 606});
          if (pct() < 50) later(15, {g(80) + 1303});
        } else {
          say({1302});
          later(15, {g(78) + 609});
        }
      }
      break;
    case 39: say({g(66) + 1282}); break;
    case 40: say({g(67) + 1280}); break;
    case 41: say({value != 0 ? g(75) + 1291 : g(76) + 1287}); break;
    case 42: weatherremark(value); break;
    case 43:
      // Said once, until CUE_groupsinit or CUE_reset clears the byte.
      if (cueonce == 0) {
        later(15, {g(128) + 638});
        cueonce = 1;
      }
      break;
    case 44: {
      if (value == 0) return;
      const std::int32_t s = checked(1335 + value, "stat card");
      // A value of 22 gives 1357, which is in the excluded list, so that card stays silent.
      if (s >= 0 && !isexcluded(s)) say({s});
      break;
    }
    case 45: milestone(value, extra); break;
    case 46: {
      cueskipnext = 1;
      const bool overtime = period > 4;
      std::int32_t s;
      // Group 134 gives 541 to 544. Value 0 rules out 544 and overtime rules out 543, so 541 and
      // 542 are left at least and the loop can end. A rejected pick is still marked as used.
      do {
        s = g(134) + 541;
      } while ((value == 0 && s == 544) || (overtime && s == 543));
      later(5, {s});
      if (overtime) return;
      // After 543 the second remark is certain and no draw is made; after the others it comes one
      // time in two.
      if (s == 543 || SYS_randrange(2)) later(10, {g(135) + 1204});
      break;
    }
    case 47: {
      const std::int32_t s = checked(863 + value, "name");
      if (value != 0 && s >= 0) say({s});
      break;
    }
    default: break;
  }
}

}  // namespace

int CUE_groupsize(int group) { return group >= 0 && group < CUE_GROUPS ? groupsizes[group] : 0; }

// Group 2 starts at (3 + 1) + (3 + 1) = 8. A group number past the last one gives the size of the
// whole store.
int CUE_groupoffset(int group) {
  int n = 0;
  for (int g = 0; g < group && g < CUE_GROUPS; g++) n += groupsizes[g] + 1;
  return n;
}

void CUE_groupsinit() {
  // Zeroed rows name member 0 as the last pick, so the first pick from a group is never member 0.
  storebytes_.fill(0);
  store = storebytes_.data();
  cueonce = 0;
}

void CUE_groupsexit() {
  store = nullptr;
}

const std::uint8_t* CUE_store() { return store; }

// Draws a member that is neither the last pick nor flagged as used, then records it as both. A
// group of two therefore alternates: 1, 0, 1, 0 after a fresh start.
int CUE_pick(int group) {
  if (!store || group < 0 || group >= CUE_GROUPS) return 0;
  const int n = groupsizes[group];
  if (n <= 1) return 0;  // no other member to move on to
  std::uint8_t* row = store + CUE_groupoffset(group);
  std::uint8_t* flags = row + 1;
  // Counting from 1 clears the flags once n - 1 members are used, which always leaves the loop
  // below a member to find. With three members, picks 1 and 2 make the count 3, so the flags clear
  // and only 2, the last pick, is barred.
  int used = 1;
  for (int i = 0; i < n; i++) used += flags[i] ? 1 : 0;
  if (used >= n) std::fill_n(flags, n, std::uint8_t{0});
  int i;
  do {
    i = static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(n)));
  } while (flags[i] || i == row[0]);
  row[0] = static_cast<std::uint8_t>(i);
  flags[i] = 1;
  return i;
}

const CueSpeech* CUE_setspeech(const CueSpeech* s) {
  const CueSpeech* old = speech;
  speech = s ? s : &commentaryplayer;
  return old;
}

const CueSpeech& CUE_speech() { return *speech; }

void CUE_reset() {
  cueskipnext = 0;
  cueonce = 0;
  cuelastgain = 0;
  cuelastyards = 0;
  cuesubject = nullptr;
}

void CUE_dispatch(int type, int kind, std::int32_t value, std::int32_t extra) {
  // These three tests come before any draw or list call, so a silenced event leaves random
  // numbers, flags and the pending list alone.
  if (!store) return;  // no commentary bank: nothing can be said
  const NetPlayer* local = NETG_localplayer();
  if (local && !NETG_ishost(0) && (NETG_playerflags(local) & CUE_QUIETFLAG)) return;
  if (FE_inpractice()) return;
  switch (type) {
    case 0:
      speech->listclear();
      if (kind >= 0 && kind <= 3) downcall(kind, value);
      break;
    case 1:
      speech->listclear();
      // The list is already cleared here, but cuesubject keeps its earlier value for a kind out of
      // range.
      if (kind < 0 || kind > 24) return;
      // Penalty kinds name the fouling player; the others keep their value.
      cuesubject = (kind <= 13 || kind == 16 || kind == 18) ? PLYR_fromref(value) : nullptr;
      playerevent(kind, value, extra);
      break;
    case 2:
      speech->listclear();
      if (kind >= 0 && kind <= 47) situation(kind, value, extra);
      break;
    default: break;
  }
}

// The speech player tells the cues when the commentary bank opens and
// closes through its table (audio/speech.h), filled when this module starts.
namespace {
// The constant exists only for its initializer, which fills the table during static
// initialization.
[[maybe_unused]] const bool cue_speechfilled = [] {
  speechcueroutines = {CUE_groupsinit, CUE_groupsexit};
  return true;
}();
}  // namespace
