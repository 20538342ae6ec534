#include "sim/paircontact.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "render/3d/playermodel.h"
#include "render/3d/anim.h"
#include "render/3d/animbank.h"
#include "render/3d/animcache.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/collision.h"
#include "sim/fatigue.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/hits.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"

ContactSequence contactsequences[CONTACT_MAXSEQUENCES];
std::uint8_t contactcount = 0;

namespace {

constexpr std::uint8_t kPairRunning = 0x01;  // animbytes[0]: the pair's sequence started
// How long a leader waits for his half to start (his model locked by
// another sequence, or the start refused) before the pair is given up.
constexpr int kStartWait = 60;
constexpr int kFrame = 16;                   // one pose step of a sequence, in its time units
constexpr std::int32_t kFarthest = UNITS(512);  // the farthest ball point a sequence may start at

// Ticks the pair lingers at its end, by the sequence's kind: the leader's
// and the partner's.
std::int16_t leadcountdown[2] = {60, 0};
std::int16_t partnercountdown[2] = {60, 0};

struct Probe {
  DisplayObject object{};
  PlayerModel instance{};
};
std::unique_ptr<Probe> probe;

int ticks() { return static_cast<int>(frameticks); }

// The opponent in the slot a command names, or null.
FieldPlayer* opponent(const FieldPlayer* p, int slot) { return slot < 11 ? PLYR_get(1 - (p->team & 1), slot) : nullptr; }

// The sequence index (in its bank) and the kind of a slot's sequence n of
// a key, after checking the slot holds a bank with that key and sequence.
bool locatesequence(std::uint32_t slot, std::uint16_t key, std::uint32_t n, std::uint32_t* index, std::uint8_t* kind) {
  if (slot >= static_cast<std::uint32_t>(ANIM_slotcount())) return false;
  std::span<const std::uint8_t> bytes;
  const AnimBankInfo* info = ANIM_readybank(slot, &bytes);
  if (!info) return false;
  const std::int32_t k = ANIMB_findkey(bytes, *info, key);
  if (k < 0) return false;
  const std::uint32_t list = ANIMB_directionlist(bytes, *info, static_cast<std::uint32_t>(k));
  if (n >= ANIMB_u32(bytes, list)) return false;
  const std::uint32_t s = ANIMB_u16(bytes, list + 4 + 8 * n);
  if (s >= info->seqcount || info->seqwords[s] == 0) return false;
  if (index) *index = s;
  if (kind) *kind = static_cast<std::uint8_t>((static_cast<std::uint16_t>(ANIMB_seqword(bytes, *info, s, 0)) >> 8) & 0xFF);
  return true;
}

const ContactSequence* entry(int index) {
  return index >= 0 && index < contactcount ? &contactsequences[index] : nullptr;
}

bool validentry(const ContactSequence* e) {
  return e && locatesequence(e->slot, CONTACT_LEADANIM, static_cast<std::uint32_t>(e->sequence), nullptr, nullptr);
}

// Starts sequence n of a key in a bank slot on the player: 0 started, 1
// the model is locked, 3 refused.
int startpaired(FieldPlayer* p, std::uint16_t key, const ContactSequence& e) {
  DisplayObject* m = p->model;
  if (!m) return 3;
  if (m->flags & DF_LOCKED) return 1;
  if (!locatesequence(e.slot, key, static_cast<std::uint32_t>(e.sequence), nullptr, nullptr)) return 3;
  m->flags &= ~DF_MARKS;
  if (!ANIM_startsequence(m, e.slot, key, static_cast<std::uint32_t>(e.sequence))) return 3;
  p->animid = key;
  return 0;
}

int circular(int a, int b) { return std::abs(FIX_turn(a, b)); }

void rumble(FieldPlayer* p) {
  if (!(p->controller & CTL_HUMAN)) return;
  const int u = std::min<int>(p->impact, 100);
  PLYR_padrumble(p, u / 2 + 60, u / 10 + 6);
}

void stop(FieldPlayer* p) {
  ObjMotion& m = OBJ_motion(p->model);
  m.vx = m.vy = m.vz = 0;
}

// The first steps of both starts: the partner, the out-of-play flag, state
// 0, the rumble and the wear. False (the command completes at once) when
// the command names no opponent or no valid table entry.
bool beginpair(FieldPlayer* p, const char* who) {
  FieldPlayer* q = opponent(p, p->queue[0].arg1);
  const ContactSequence* e = entry(p->queue[0].arg2);
  if (!p->model || !q || !q->model || !validentry(e)) {
    errorf("%s - player %d/%d: no pair with slot %d, sequence %d\n", who, p->team, p->slot, p->queue[0].arg1,
           p->queue[0].arg2);
    return false;
  }
  p->partner = q;
  p->flags |= PL_INACTIVE;
  p->scratch[0] = 0;
  p->animbytes[0] = static_cast<std::uint8_t>(p->animbytes[0] & ~kPairRunning);
  rumble(p);
  PLYR_applyweather(p);
  PLYR_addfatigue(p);
  return true;
}

// The end of a pair: lying box by the facing sector (all three boxes are
// the lying one), command 6 behind the running one.
int endpair(FieldPlayer* p, std::uint8_t arg) {
  p->scratch[1] -= ticks();
  if (p->scratch[1] >= 0) return 0;
  COLL_setbox(p->model, HIT_lyingbox());
  const AiCommand lie{CMD_LIEDOWN, arg, 0, 0};
  AI_appendcommand(p, &lie);
  p->animbytes[0] = static_cast<std::uint8_t>(p->animbytes[0] & ~kPairRunning);
  return 1;
}

int countdown(const std::int16_t table[2], std::uint8_t kind) { return table[kind < 2 ? kind : 1]; }

// ---- 52: the leading player ----------------------------------------------------

int leadstart(FieldPlayer* p) {
  if (!beginpair(p, "leadstart")) return 1;
  FieldPlayer* q = p->partner;
  const ContactSequence& e = contactsequences[p->queue[0].arg2];
  stop(p);
  stop(q);
  DisplayObject* m = p->model;
  const DisplayObject* n = q->model;
  // Bisect the way to the partner with the way the sequence wants him.
  const int toward = FIX_headingto(m->x, m->y, n->x, n->y);
  const int wanted = (PLYR_getfacing(p) + e.angle) & 4095;
  const int dir = (toward + FIX_turn(toward, wanted) / 2) & 4095;
  Vector back;
  VEC_fromangle(dir, &back, e.distance + e.distance / 8);
  m->x = FIX_wrapadd(n->x, -static_cast<std::int64_t>(back.x));
  m->y = FIX_wrapadd(n->y, -static_cast<std::int64_t>(back.y));
  PLYR_setfacing(p, dir - e.angle);
  PLYR_setfacing(q, dir + e.angle2 - e.angle);
  for (int i = 2; i < 6; i++) p->scratch[i] = 0;  // the alignment's turns and steps
  p->scratch[1] = kStartWait;
  return 0;
}

int leadtick(FieldPlayer* p) {
  FieldPlayer* q = p->partner;
  const ContactSequence* e = entry(p->queue[0].arg2);
  if (!q || !e) return 1;
  switch (p->scratch[0]) {
    case 0:
      if (AI_running(q) != CMD_PAIRPARTNER || startpaired(p, CONTACT_LEADANIM, *e) != 0) {
        // A pair that cannot start is given up after a while: the leader
        // is back in play and his partner goes down without him.
        p->scratch[1] -= ticks();
        if (p->scratch[1] >= 0) return 0;
        p->flags &= ~PL_INACTIVE;
        return 1;
      }
      p->scratch[0] = 1;
      p->animbytes[0] |= kPairRunning;
      p->scratch[6] = 0;  // alignment frames done
      if (startpaired(q, CONTACT_PARTNERANIM, *e) == 0) {
        q->scratch[0] = 1;
        q->animbytes[0] |= kPairRunning;
      }
      return 0;
    case 1:
      if (p->model->flags & DF_BUSY) return 0;
      p->scratch[0] = 2;
      p->scratch[1] = countdown(leadcountdown, e->kind);
      return 0;
    default:
      return endpair(p, static_cast<std::uint8_t>(q->slot));
  }
}

// ---- 53: the partner ---------------------------------------------------------------

int partnerstart(FieldPlayer* p) { return beginpair(p, "partnerstart") ? 0 : 1; }

int partnertick(FieldPlayer* p) {
  FieldPlayer* q = p->partner;
  const ContactSequence* e = entry(p->queue[0].arg2);
  if (!q || !e) return 1;
  switch (p->scratch[0]) {
    case 0:
      // A leader who no longer leads him (interrupted, or already done
      // with his own half while the partner's model stayed locked) will
      // never start the partner's half: the partner goes down as the
      // pair would have left him, instead of waiting without end.
      if (AI_running(q) != CMD_PAIRLEAD || q->partner != p || q->scratch[0] >= 2) {
        // Without his half of the pair no animation rules him down, yet
        // the tackle that paired them stands: a ball carrier left standing
        // here would hold a live ball that nobody whistles dead.
        if (p == ballcarrier && (p->flags2 & C2_TACKLED)) p->model->flags |= DF_RULEDDOWN;
        p->scratch[0] = 2;
        p->scratch[1] = countdown(partnercountdown, e->kind);
        return 0;
      }
      if (q->scratch[0] != 1) return 0;
      if (startpaired(p, CONTACT_PARTNERANIM, *e) != 0) return 0;
      p->scratch[0] = 1;
      p->animbytes[0] |= kPairRunning;
      return 0;
    case 1:
      if (p->model->flags & DF_BUSY) return 0;
      p->scratch[0] = 2;
      p->scratch[1] = countdown(partnercountdown, e->kind);
      return 0;
    default:
      return endpair(p, 0);
  }
}

int pairinterruptible(FieldPlayer* p) {
  p->animbytes[0] = static_cast<std::uint8_t>(p->animbytes[0] & ~kPairRunning);
  p->flags &= ~PL_INACTIVE;
  return 1;
}

// Reads the probe's ball point: its distance and angle from the figure.
bool ballpoint(std::int32_t* distance, std::int16_t* angle) {
  std::int32_t at[3] = {0, 0, 0};
  ANIM_setblend(&probe->object, 4096);
  if (!MDL_partoffset(&probe->object, -2, at, nullptr)) return false;
  const Vector v{at[0], at[1]};
  if (distance) *distance = VEC_length(&v);
  *angle = static_cast<std::int16_t>(VEC_angle(&v));
  return true;
}

}  // namespace

void GFX_animinit() {
  probe = std::make_unique<Probe>();
  probe->object.classid = 7;
  probe->object.instance = &probe->instance;
  probe->object.flags = 7;
  ANIM_resetinstance(&probe->object);
  contactcount = 0;
  leadcountdown[0] = partnercountdown[0] = 60;
  leadcountdown[1] = partnercountdown[1] = 0;
}

void GFX_animexit() {
  if (probe && ANIM_active()) ANIM_releaseinstance(&probe->object);
  probe.reset();
  contactcount = 0;
}

void GFX_loadanimseqs() {
  contactcount = 0;
  if (!probe || !ANIM_active()) return;
  DisplayObject* o = &probe->object;
  const AnimWorkList* list = ANIM_countsequences(o, CONTACT_LEADANIM);
  const int n = std::min<int>(list->count, CONTACT_MAXSEQUENCES);
  // Where each one lies, before the measuring starts sequences.
  std::uint32_t slots[CONTACT_MAXSEQUENCES], numbers[CONTACT_MAXSEQUENCES];
  bool found[CONTACT_MAXSEQUENCES] = {};
  for (int i = 0; i < n; i++) found[i] = ANIM_locate(static_cast<std::uint32_t>(i), &slots[i], &numbers[i]) == 1;
  for (int i = 0; i < n; i++) {
    ContactSequence e;
    std::uint32_t index = 0;
    if (!found[i] || !locatesequence(slots[i], CONTACT_LEADANIM, numbers[i], &index, &e.kind)) continue;
    ANIM_setfacing(o, 0);
    if (!ANIM_startsequence(o, slots[i], CONTACT_LEADANIM, numbers[i])) continue;
    // A ball point off the figure's reach (a broken pose) is no contact.
    if (!ballpoint(&e.distance, &e.angle) || e.distance <= 0 || e.distance > kFarthest) continue;
    ANIM_advance(o, kFrame);
    if (!ballpoint(nullptr, &e.angle2)) continue;
    e.key = index;
    e.slot = static_cast<std::uint8_t>(slots[i]);
    e.sequence = static_cast<std::int16_t>(numbers[i]);
    e.distancetol = e.distance / 2;
    contactsequences[contactcount++] = e;
  }
}

int GFX_contactangle(FieldPlayer* player, FieldPlayer* other) {
  if (!player || !other || !player->model || !other->model || contactcount == 0) return -1;
  const Vector d{FIX_wrapadd(player->model->x, -static_cast<std::int64_t>(other->model->x)),
                 FIX_wrapadd(player->model->y, -static_cast<std::int64_t>(other->model->y))};
  const std::int32_t length = VEC_length(&d);
  const int facing = PLYR_getfacing(other);
  const int a1 = (VEC_angle(&d) - facing) & 4095;
  const int a2 = (PLYR_getfacing(player) - facing) & 4095;
  int weights[CONTACT_MAXSEQUENCES] = {};
  int total = 0;
  for (int i = 0; i < contactcount; i++) {
    const ContactSequence& e = contactsequences[i];
    if (std::abs(static_cast<std::int64_t>(length) - e.distance) >= e.distancetol) continue;
    if (circular(e.angle, a1) >= e.angletol1 || circular(e.angle2, a2) >= e.angletol2) continue;
    weights[i] = e.slot < ANIM_fixedcount() ? 20 : 15;
    total += weights[i];
  }
  if (total == 0) return -1;
  int r = static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(total)));
  for (int i = 0; i < contactcount; i++) {
    if (r < weights[i]) return i;
    r -= weights[i];
  }
  return -1;
}

int GFX_contactanim(FieldPlayer* player, FieldPlayer* other, int index) {
  if (!player || !other || !player->model || !other->model || player->team == other->team) return 0;
  if (!validentry(entry(index))) return 0;
  const std::uint8_t pc = AI_running(player), oc = AI_running(other);
  if (pc == CMD_DIVE || pc == CMD_LIEDOWN || pc == CMD_HIT) return 0;
  if (oc == CMD_LIEDOWN || oc == CMD_HIT) return 0;
  if (oc == CMD_DIVE) {
    const ObjMotion& m = OBJ_motion(other->model);
    const Vector v{m.vx, m.vy};
    if (VEC_length(&v) <= 0) return 0;
  }
  AI_clearcommands(player);
  AI_clearcommands(other);
  const AiCommand lead{CMD_PAIRLEAD, player->slot, static_cast<std::uint8_t>(index), 0};
  const AiCommand follow{CMD_PAIRPARTNER, other->slot, static_cast<std::uint8_t>(index), 0};
  AI_setcommand(other, &lead);
  AI_setcommand(player, &follow);
  return 1;
}

void PAIR_install() {
  AI_setbehaviour(CMD_PAIRLEAD, {leadstart, leadtick, AI_nothing, pairinterruptible, AI_nothing});
  AI_setbehaviour(CMD_PAIRPARTNER, {partnerstart, partnertick, AI_nothing, pairinterruptible, AI_nothing});
}
