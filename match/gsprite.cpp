/*
 * Picks the direction of an animation sequence that suits a player's situation, and gets the
 * sprite banks for a match loaded. GSPR_load hands the two routine tables to the cache, so it
 * comes before any callback. A choice then runs from the key's table entry through GSPR_subject,
 * which turns the cache's argument into five values, to GSPR_choose, which copies the criteria
 * bytes out of the banks and passes them to the key's scorer. The scorer returns a list position
 * and writes the winner's four bytes into the player. GSPR_drawgame separately requests the banks
 * that depend on the coming play.
 */
#include "match/gsprite.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "core/debug.h"
#include "core/random.h"
#include "sim/seams/contact_seam.h"
#include "core/seams/matchscene_seam.h"
#include "match/replayplay.h"
#include "league/matchteam.h"
#include "match/playbook.h"
#include "render/3d/anim.h"
#include "render/3d/animcache.h"
#include "render/objects.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/lineup.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"

namespace {

// ---- Reading the list in place ---------------------------------------------

// The four criteria bytes of every alternative, each read from its bank.
struct Alternatives {
  // Stays 0 until the whole list has passed its checks, so a failed read leaves nothing to score.
  int count = 0;
  std::array<std::array<std::uint8_t, 4>, ANIM_WORKMAX> bytes{};
};

// False (with a diagnostic) when the list or one of its alternatives does
// not resolve inside a loaded bank.
bool readlist(const AnimWorkList* list, Alternatives* out) {
  out->count = 0;
  // No list counts as an empty one, not as a failure: the standard choice then answers 0 and the
  // facing choice -1.
  if (!list) return true;
  if (list->count > ANIM_WORKMAX) {
    errorf("GSPR_choose - a list of %u alternatives is longer than the work list\n", list->count);
    return false;
  }
  for (int i = 0; i < list->count; i++) {
    std::uint32_t slot = 0, direction = 0;
    const AnimBankSlot* s = nullptr;
    std::span<const std::uint8_t> bytes;
    // The tests depend on their order: the slot must be found before its matchcount can bound the
    // direction, and the bank must be ready before its bytes are measured.
    bool ok = ANIM_locate(static_cast<std::uint32_t>(i), &slot, &direction) && (s = ANIM_slot(slot)) != nullptr &&
              direction < s->matchcount && ANIM_readybank(slot, &bytes) != nullptr;
    std::uint64_t at = 0;
    if (ok) {
      // A direction list has a 4-byte head followed by 8-byte records, so direction 3 starts at
      // matchlist + 28 and its criteria at matchlist + 32. Adding in 64 bits keeps a large offset
      // from wrapping round and passing the size test.
      at = static_cast<std::uint64_t>(s->matchlist) + 4 + 8 * static_cast<std::uint64_t>(direction);
      ok = at + 8 <= bytes.size() && list->records[i] == bytes.data() + at;
    }
    if (!ok) {
      errorf("GSPR_choose - alternative %d lies outside the loaded banks\n", i);
      return false;
    }
    for (std::size_t j = 0; j < 4; j++) out->bytes[static_cast<std::size_t>(i)][j] = bytes[static_cast<std::size_t>(at) + 4 + j];
  }
  out->count = list->count;
  return true;
}

void copyto(FieldPlayer* p, const std::array<std::uint8_t, 4>& b) {
  if (!p) return;
  for (std::size_t j = 0; j < 4; j++) p->animbytes[j] = b[j];
}

bool chance(std::uint32_t percent) { return SYS_randrange(100) < percent; }

// ---- Situation of the player --------------------------------------------------

FieldPlayer* focusplayer() {
  if (FieldPlayer* r = RPLY_focusplayer()) return r;
  if (ballcarrier) return ballcarrier;
  return ballthrower;
}

// A null player is not the focus, even when focusplayer() finds nobody and returns null too.
std::int16_t isfocus(const FieldPlayer* p) { return p && p == focusplayer() ? 1 : 0; }

// The comparison is strict: a player level with the ball gets 0, as does one without a model or
// when there is no ball.
std::int16_t aheadofball(const FieldPlayer* p) {
  return p && p->model && ballobject && p->model->x > ballobject->x ? 1 : 0;
}

int fatigueof(const FieldPlayer* p) {
  // Team and slot are bounded before they index the seats, and the seat before it indexes the
  // states. Whatever fails a test reads as not tired.
  if (!p || down < 1 || down > 4 || p->team > 1 || p->slot >= FIELD_PLAYERS) return 0;
  const MatchTeam& t = matchteams[p->team];
  const std::uint16_t index = t.seat[p->slot];
  return index < ROSTER_SLOTS ? t.state[index].fatigue : 0;
}

// ---- The choices ------------------------------------------------------------------

// Scores every alternative; a tie with the best so far is won by `tie`
// (score + 1). The first alternative always becomes the best.
template <typename Score, typename Tie>
int pickbest(const Alternatives& a, Score score, Tie tie) {
  // Scores are 0 or more, so starting at -1 lets even a score of 0 win, and -1 comes back only for
  // an empty list.
  int best = -1, bestscore = -1;
  for (int i = 0; i < a.count; i++) {
    int s = score(a.bytes[static_cast<std::size_t>(i)]);
    // A won tie also raises the score to beat by one. With scores 4, 4, 4 and even chances, a
    // second that wins holds 5 and the third no longer ties; if it loses, the third draws against
    // 4. The odds are 1/4, 1/2, 1/4 in list order.
    if (best >= 0 && s == bestscore && tie(i, best)) s++;
    if (s > bestscore) {
      best = i;
      bestscore = s;
    }
  }
  return best;
}

int standard(const Alternatives& a, const ChoiceSubject& subject) {
  const int best = pickbest(
      a,
      [&](const std::array<std::uint8_t, 4>& b) {
        // Each equal value earns 2 and a -1 earns nothing for anyone. Values {1, -1, 3, -1} score
        // 4 against bytes {1, 0, 3, 7} and 2 against {1, 0, 2, 7}. The fifth value is not
        // compared.
        int s = 0;
        for (std::size_t j = 0; j < 4; j++)
          if (subject.values[j] != -1 && subject.values[j] == b[j]) s += 2;
        return s;
      },
      [](int, int) { return chance(50); });
  // An empty list answers position 0 and copies nothing.
  if (best < 0) return 0;
  copyto(subject.player, a.bytes[static_cast<std::size_t>(best)]);
  return best;
}

int kindandside(const Alternatives& a, const ChoiceSubject& subject) {
  const int best = pickbest(
      a,
      [&](const std::array<std::uint8_t, 4>& b) {
        // The kind outweighs the side: the right kind with the poorest side makes 10 + 2 = 12, the
        // wrong kind with the exact side only 8. A -1 here is no wildcard, since no byte equals
        // it.
        int s = b[0] == subject.values[0] ? 10 : 0;
        if (b[1] == subject.values[1]) s += 8;
        else s += b[1] == 0 ? 2 : b[1] == 2 ? 4 : 6;
        return s;
      },
      [](int, int) { return chance(50); });
  if (best < 0) return 0;
  copyto(subject.player, a.bytes[static_cast<std::size_t>(best)]);
  return best;
}

int fatigueweight(std::uint8_t b) {
  // Weights for breaking ties by the fourth byte. A byte above 3 weighs 0 and so cannot take a tie
  // from an earlier alternative.
  static constexpr int kWeights[4] = {50, 15, 30, 5};
  return b < 4 ? kWeights[b] : 0;
}

int fatigue(const Alternatives& a, const ChoiceSubject& subject) {
  const FieldPlayer* p = subject.player;
  const int f = fatigueof(p);
  const bool live = (playflags & PF_LIVE) != 0;
  const bool overridden = p && p->spare != 0;
  const int best = pickbest(
      a,
      [&](const std::array<std::uint8_t, 4>& b) {
        // The kind's 10 points exceed the 3 + 2 the other tests can give, so they only decide
        // between alternatives that agree on the kind.
        int s = b[0] == subject.values[0] ? 10 : 0;
        if (b[1] == 0 || (b[1] == 1 && live) || (b[1] == 2 && !live)) s += 3;
        // With the override set, only byte value 0 scores and the fatigue is ignored. Otherwise
        // the bands overlap: a fatigue of 1 fits only 0, 10 only 2, 25 both 1 and 2, and 40 fits
        // 1, 2 and 3, which leaves the weights to settle it.
        if (overridden) {
          if (b[2] == 0) s += 2;
        } else if ((b[2] == 0 && f < 2) || (b[2] == 1 && f >= 20) || (b[2] == 2 && f > 1) || (b[2] == 3 && f > 33)) {
          s += 2;
        }
        return s;
      },
      [&](int i, int best) {
        const int w = fatigueweight(a.bytes[static_cast<std::size_t>(i)][3]);
        const int wbest = fatigueweight(a.bytes[static_cast<std::size_t>(best)][3]);
        // The challenger wins in proportion to its weight: 50 against 15 draws from 65 and wins
        // below 50. Testing w first keeps a range of 0 out of the draw when both weights are 0.
        return w > 0 && static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(w + wbest))) < w;
      });
  if (best < 0) return 0;
  copyto(subject.player, a.bytes[static_cast<std::size_t>(best)]);
  return best;
}

// The order in which the facing sectors follow each other around a player.
constexpr std::uint8_t kFacingOrder[8] = {7, 6, 5, 4, 3, 2, 1, 0};

// Position of a sector in the order; 8 when it is not one.
int facingposition(int sector) {
  // The order runs backwards, so sector 3 sits at position 4. The 8 returned for a bad sector is
  // what the callers test for.
  for (int i = 0; i < 8; i++)
    if (kFacingOrder[i] == sector) return i;
  return 8;
}

int facing(const Alternatives& a, const ChoiceSubject& subject) {
  int v = subject.values[2], k = subject.values[3];
  const int want = facingposition(subject.values[4]);
  // The unset values of -1 end here too, before any random draw.
  if (want >= 8 || k < 0 || k > 3) return -1;
  // The nearest alternative of the kind (and side) around the wanted
  // sector; -1 when none is of the kind.
  auto nearest = [&](int kind, int side, bool byside) {
    int winner = -1, winnerd = 0;
    for (int i = 0; i < a.count; i++) {
      const auto& b = a.bytes[static_cast<std::size_t>(i)];
      if (b[1] != kind || (byside && b[0] != side)) continue;
      const int p = facingposition(b[2]);
      if (p >= 8) continue;
      // Distance the shorter way round the ring of eight, at most 4: positions 7 and 1 are 6 apart
      // one way and 2 the other, so d is 2.
      const int d = std::min((want - p + 8) % 8, (p - want + 8) % 8);
      if (winner < 0 || d < winnerd) {
        winner = i;
        winnerd = d;
      } else if (d == winnerd && chance(60)) {
        // The distance to beat stays as it is, so each later equal draws again. Of three equally
        // near, the last wins 60 times in 100, the second 24 and the first 16.
        winner = i;
      }
    }
    return winner;
  };
  int chosen = -1;
  // Kinds 0 and 3 ignore the side and have no substitute: without an alternative of that kind the
  // answer is -1.
  if (k == 0 || k == 3) {
    chosen = nearest(k, v, false);
  } else {
    if (k == 1) chosen = nearest(1, v, true);
    if (chosen < 0) {
      // Kind 1 falls back to kind 2 on the same side, and kind 2 to the sides 0, 3 and 1 in turn.
      // A wanted side of 2 gets no other side.
      k = 2;
      chosen = nearest(k, v, true);
      if (chosen < 0 && v != 2)
        for (int fallback : {0, 3, 1})
          if ((chosen = nearest(k, fallback, true)) >= 0) break;
    }
  }
  if (chosen >= 0) copyto(subject.player, a.bytes[static_cast<std::size_t>(chosen)]);
  return chosen;
}

// Takes the subject by value, so replacing value 0 for a key does not reach the caller's copy.
int choosein(int family, int key, const Alternatives& a, ChoiceSubject subject) {
  if (family != 0) return standard(a, subject);
  switch (key) {
    case 0:
      subject.values[0] = aheadofball(subject.player);
      return standard(a, subject);
    case 4:
      return facing(a, subject);
    case 25:
      // Turns the unset value into a real 0, so alternatives with a first byte of 0 gain 2 points.
      if (subject.values[0] == -1) subject.values[0] = 0;
      return standard(a, subject);
    case 27:
      return kindandside(a, subject);
    case 47:
      subject.values[0] = isfocus(subject.player);
      return standard(a, subject);
    case 54:
      subject.values[0] = isfocus(subject.player);
      return fatigue(a, subject);
    default:
      return standard(a, subject);
  }
}

// ---- The tables ----------------------------------------------------------------------

template <int Family, int Key>
int callback(const AnimWorkList* list, std::int32_t argument) {
  // The routine type carries only the list and the argument, so family and key are fixed at
  // compile time, one instance for each table entry.
  ChoiceSubject subject;
  if (!GSPR_subject(argument, &subject)) return list && list->count > 0 ? 0 : -1;
  return GSPR_choose(Family, Key, list, subject);
}

// Expands to one callback per key in ascending order, so the index in the table is the key.
template <int Family, std::size_t... Keys>
constexpr std::array<AnimChoiceRoutine, sizeof...(Keys)> table(std::index_sequence<Keys...>) {
  return {callback<Family, static_cast<int>(Keys)>...};
}

constexpr auto kFamily0 = table<0>(std::make_index_sequence<GSPR_KEYS0>());
constexpr auto kFamily1 = table<1>(std::make_index_sequence<GSPR_KEYS1>());

}  // namespace

const AnimFamily gsprfamilies[2] = {{GSPR_KEYS0, kFamily0.data()}, {GSPR_KEYS1, kFamily1.data()}};

bool GSPR_subject(std::int32_t argument, ChoiceSubject* out) {
  const AnimRequest* r = PLYR_choicesubject(argument);
  // On failure the caller's subject is left untouched.
  if (!r || !out) return false;
  *out = ChoiceSubject{};
  out->player = r->player;
  // The narrowing keeps the sign, so a low half of 0xFFFF becomes -1, the value the standard
  // choice skips.
  out->values[0] = static_cast<std::int16_t>(r->parameter & 0xFFFF);
  out->values[1] = r->mirror;
  for (std::size_t j = 0; j < 3; j++) out->values[2 + j] = r->words[j];
  return true;
}

int GSPR_choose(int family, int key, const AnimWorkList* list, const ChoiceSubject& subject) {
  Alternatives a;
  if (!readlist(list, &a)) return -1;
  return choosein(family, key, a, subject);
}

int GSPR_alternatives(const AnimWorkList* list, std::uint8_t (*out)[4], int capacity) {
  Alternatives a;
  if (!readlist(list, &a)) return -1;
  // The whole list has been checked by now, so a bad alternative beyond the capacity still gives
  // -1.
  const int n = std::min(a.count, capacity);
  for (int i = 0; i < n; i++)
    for (std::size_t j = 0; j < 4; j++) out[i][j] = a.bytes[static_cast<std::size_t>(i)][j];
  return n;
}

int GSPR_load(bool alternate) {
  static constexpr AnimSlotSpec kFixed[4] = {{15000, 9}, {15000, 8}, {15000, 8}, {4000, 0x36}};
  if (!ANIM_init(12, 4, kFixed, "sprites.dat", 780, gsprfamilies)) return 0;
  for (std::uint32_t e : {5u, 0u, 4u, 15u}) ANIM_loadbank(e);
  static constexpr std::uint32_t kPlain[3] = {8, 9, 16}, kAlternate[3] = {17, 18, 19};
  for (std::uint32_t e : alternate ? kAlternate : kPlain) ANIM_loadbank(e);
  for (std::uint32_t e : {20u, 21u, 22u}) ANIM_loadbank(e);
  return 1;
}

void GSPR_drawgame() {
  // With no cache up there is nothing to ask for (and nothing is drawn).
  if (!ANIM_active()) return;
  const int offense = offenseteam & 1, defense = offense ^ 1;
  const std::span<const std::uint8_t> formation = PBOOK_formation(0, lineup.row[0]);
  const bool placekick = formation.size() > 2 && (formation[2] & FORMATION_PLACEKICK);
  // Banks 6 and 7 both need the one slot that meets mask 1, so at most one of them is requested
  // and the place kick or punt comes first.
  if (ROSTER_teamhascommand(offense, CMD_PLACEKICK) || placekick || ROSTER_teamhascommand(defense, CMD_PUNT)) {
    ANIM_request(6, 1);
  } else if (ROSTER_teamhascommand(offense, CMD_KICKOFF) || (down == -1 && ROSTER_teamhascommand(defense, CMD_KICKOFF))) {
    ANIM_request(7, 1);
  }
  // One draw picks a pair, so the two banks of a pair are requested together.
  if (SYS_randrange(2) == 0) {
    ANIM_request(12, 8);
    ANIM_request(13, 8);
  } else {
    ANIM_request(14, 8);
    ANIM_request(11, 8);
  }
}
