/*
 * Turns an overlapping pair into new velocities and the game effects of the hit. Player contacts
 * go through COLL_exchange, which leaves its result in the shared exchangevelocities; the bounce
 * takes effect only when apply copies it into the two motions, so a path can alter or drop it
 * first. Official and prop contacts call bounce themselves and write the motions directly. The
 * return value matters to COLL_update: 1 puts an updated player or official back at his previous
 * position, 0 lets him keep the step he made.
 */
#include "sim/penalty.h"
#include "sim/tracking.h"
#include "sim/officials.h"
#include "sim/contact.h"

#include <algorithm>
#include <cstdlib>
#include <numbers>

#include "audio/aud.h"
#include "core/gameclock.h"
#include "core/input/ffb.h"
#include "core/random.h"
#include "core/safediv.h"
#include "core/seams/simplay_seam.h"
#include "sim/ball.h"
#include "sim/pass.h"
#include "league/matchteam.h"
#include "render/objmotion.h"
#include "render/views.h"
#include "sim/collision.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/playeranim.h"
#include "sim/tackle.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

std::int32_t exchangevelocities[6] = {};
// Set before the checks for locked pairs and team-mates, so it can name two players whose contact
// was then let through.
FieldPlayer* contactplayers[2] = {};

// Rows and columns follow the SHAPE_ values: player, ball, official, prop. A player meets a prop
// only with the prop as first, that is, while the player is the one being updated.
ContactRoutine collisionhandlers[4][4] = {
    {COLL_playercontact, BALL_touchplayer, COLL_officialcontact, nullptr},
    {BALL_touchplayer, nullptr, BALL_touchprop, nullptr},
    {COLL_officialcontact, BALL_touchprop, nullptr, nullptr},
    {COLL_propcontact, BALL_touchpost, nullptr, nullptr},
};

namespace {

// v over a length: (v / (len >> 8)) x 256, truncating.
std::int32_t overlen(std::int64_t v, std::int32_t len) { return static_cast<std::int32_t>((v / (len >> 8)) * 256); }

struct Bounce {
  std::int32_t first[2];   // the first object's new vx, vy
  std::int32_t second[2];  // the second's
  std::int32_t vn;         // closing speed
};

// The momentum exchange along n (first position less second) for u, the
// second object's velocity as the first sees it, with the first object's
// velocity v1, effective masses w1, w2 (16.16) and restitution e sixteenths.
bool bounce(Vector n, Vector u, Vector v1, std::int64_t w1, std::int64_t w2, int e, Bounce* out) {
  // n points from the second object to the first, so a positive product means that the second is
  // closing in.
  const std::int64_t dot = static_cast<std::int64_t>(FIX_mul(u.y, n.y)) + FIX_mul(u.x, n.x);
  if (dot < 0) return false;  // moving apart
  const std::int64_t sq = static_cast<std::int64_t>(FIX_mul(n.x, n.x)) + FIX_mul(n.y, n.y);
  // The floor of 0x800 keeps len >> 8 at 8 or more, so overlen never divides by zero, even when
  // both centres coincide.
  const std::int32_t len = std::max(0x800, FIXED_sqrt(static_cast<std::int32_t>(std::clamp<std::int64_t>(sq, 0, INT32_MAX))));
  const std::int32_t vn = overlen(dot, len);
  // The part of u across n; the second object keeps it unchanged, as the exchange works only along
  // n.
  const std::int32_t vt = overlen(static_cast<std::int64_t>(FIX_mul(u.x, n.y)) - FIX_mul(u.y, n.x), len);
  // Mass bonuses can push an effective mass to zero or below, hence the lower limit.
  w1 = std::max<std::int64_t>(w1, 1);
  w2 = std::max<std::int64_t>(w2, 1);
  const std::int64_t s = (w1 + w2) >> 8;
  const std::int64_t jraw = (static_cast<std::int64_t>(vn) * (w2 - ((w1 * e) >> 4))) >> 16;
  // j is the second object's speed along n after the hit, as the first saw it before. With equal
  // masses and e of 4 it is 0.375 vn, and k, the first object's, is 0.625 vn: together they keep
  // the momentum, and they differ by 4/16 of vn.
  const std::int32_t j = static_cast<std::int32_t>(
      static_cast<std::int64_t>(SAFE_div(static_cast<std::int32_t>(jraw), static_cast<std::int32_t>(std::min<std::int64_t>(s, INT32_MAX)))) * 256);
  const std::int32_t k = static_cast<std::int32_t>(j + ((static_cast<std::int64_t>(vn) * e) >> 4));
  out->vn = vn;
  // Adding v1 takes the results out of the first object's frame and back to field velocities.
  out->second[0] = FIX_wrapadd(v1.x, overlen(static_cast<std::int64_t>(FIX_mul(vt, n.y)) + FIX_mul(j, n.x), len));
  out->second[1] = FIX_wrapadd(v1.y, overlen(static_cast<std::int64_t>(FIX_mul(j, n.y)) - FIX_mul(vt, n.x), len));
  out->first[0] = FIX_wrapadd(v1.x, overlen(FIX_mul(k, n.x), len));
  out->first[1] = FIX_wrapadd(v1.y, overlen(FIX_mul(k, n.y), len));
  return true;
}

Vector between(const DisplayObject* from, const DisplayObject* to) {
  return {FIX_wrapadd(to->x, -static_cast<std::int64_t>(from->x)), FIX_wrapadd(to->y, -static_cast<std::int64_t>(from->y))};
}

// An object without a shape counts as a player.
std::uint16_t kindof(const DisplayObject* o) {
  const CollisionShape* s = COLL_shape(o);
  return s ? s->kind : SHAPE_PLAYER;
}

// The cast checks nothing, so the routines here test kindof before they read through the result.
FieldPlayer* ownerof(const DisplayObject* o) { return static_cast<FieldPlayer*>(o->owner); }

void apply(DisplayObject* first, DisplayObject* second) {
  ObjMotion& a = OBJ_motion(first);
  ObjMotion& b = OBJ_motion(second);
  a.vx = exchangevelocities[0];
  a.vy = exchangevelocities[1];
  a.vz = exchangevelocities[2];
  b.vx = exchangevelocities[3];
  b.vy = exchangevelocities[4];
  b.vz = exchangevelocities[5];
}

bool human(const FieldPlayer* p) { return p && (p->controller & CTL_HUMAN); }

// A pad jolt's direction: the main view's third angle plus the heading of
// the vector from the player to what he ran into, in radians.
float joltdirection(const DisplayObject* self, const DisplayObject* other) {
  std::uint16_t angles[3] = {0, 0, 0};
  if (fieldview) VIEW_getangles(fieldview, angles);
  const Vector v = between(self, other);
  // A full turn is 4096 steps, so a sum of 1024 gives a quarter turn, about 1.57 radians.
  const std::int32_t a = static_cast<std::int32_t>(angles[2]) + FIXED_atan2(v.x, v.y);
  return static_cast<float>(a) * 2.0f * std::numbers::pi_v<float> / 4096.0f;
}

void wham(FieldPlayer* p, const DisplayObject* self, const DisplayObject* other, float strength, bool smack) {
  // Computer players have no pad, and C2_FEEDBACK, set below, holds back further jolts for as long
  // as it stays set.
  if (!human(p) || (p->flags2 & C2_FEEDBACK)) return;
  const int pad = PLYR_paddevice(p->controller & CTL_SLOTMASK);
  const float dir = joltdirection(self, other);
  FFB_wham(pad, dir, strength);
  if (smack) FFB_smack(pad, dir, strength);
  p->flags2 |= C2_FEEDBACK;
}

bool inpair(const FieldPlayer* p) {
  const std::uint8_t c = AI_running(p);
  return c == CMD_PAIRLEAD || c == CMD_PAIRPARTNER;
}

bool falling(const FieldPlayer* p) {
  const std::uint8_t c = AI_running(p);
  return c == CMD_DIVE || c == CMD_LIEDOWN || c == CMD_HIT;
}

}  // namespace

// Only computes: neither motion is changed. When it returns 0, exchangevelocities still holds an
// older exchange and closing is not written.
int COLL_exchange(DisplayObject* first, DisplayObject* second, std::int32_t* closing) {
  const ObjMotion& a = OBJ_motion(first);
  const ObjMotion& b = OBJ_motion(second);
  const Vector n = between(second, first);
  const Vector u{FIX_wrapadd(b.vx, -static_cast<std::int64_t>(a.vx)), FIX_wrapadd(b.vy, -static_cast<std::int64_t>(a.vy))};
  // A bonus counts for its owner and against the other. Masses of 200 each with a bonus of 10 on
  // one side weigh 210 against 190, and the sum stays 400.
  const std::int64_t w2 = (static_cast<std::int64_t>(b.mass) + b.massbonus - a.massbonus) * 65536;
  const std::int64_t w1 = (static_cast<std::int64_t>(a.mass) + a.massbonus - b.massbonus) * 65536;
  Bounce r;
  if (!bounce(n, u, Vector{a.vx, a.vy}, w1, w2, 4, &r)) return 0;
  std::int32_t* ev = exchangevelocities;
  ev[0] = r.first[0];
  ev[1] = r.first[1];
  ev[2] = a.vz;
  ev[3] = r.second[0];
  ev[4] = r.second[1];
  ev[5] = b.vz;
  // The first object comes away up to a quarter faster in each direction.
  ev[0] = FIX_wrapadd(ev[0], FIX_mul(ev[0], static_cast<std::int32_t>(SYS_random() & 0x3FFF)));
  // Each direction draws its own random share, so the heading shifts a little along with the
  // speed.
  ev[1] = FIX_wrapadd(ev[1], FIX_mul(ev[1], static_cast<std::int32_t>(SYS_random() & 0x3FFF)));
  // A falling or hit body keeps less of it.
  const DisplayObject* objs[2] = {first, second};
  for (int i = 0; i < 2; i++) {
    const FieldPlayer* p = ownerof(objs[i]);
    if (kindof(objs[i]) != SHAPE_PLAYER || !p || (p->animid != 10 && p->animid != 26)) continue;
    // Entries 0 to 2 belong to the first object, 3 to 5 to the second.
    std::int32_t* v = ev + 3 * i;
    if (objs[i]->z != 0) {
      v[0] /= 2;
      v[1] /= 2;
    }
    // A body with a contact already recorded in tickcontacts is not thrown up again at full speed:
    // the first object loses its upward speed, the second half of it.
    if (v[2] > 0 && p->tickcontacts != 0) v[2] = i == 0 ? 0 : v[2] / 2;
  }
  if (closing) *closing = r.vn;
  return 1;
}

int COLL_playercontact(DisplayObject* first, DisplayObject* second) {
  std::int32_t vn = 0;
  if (!COLL_exchange(first, second, &vn)) return 0;
  if (kindof(first) != SHAPE_PLAYER || kindof(second) != SHAPE_PLAYER) {
    apply(first, second);
    return 1;
  }
  FieldPlayer* a = ownerof(first);
  FieldPlayer* b = ownerof(second);
  if (!a || !b) {
    apply(first, second);
    return 1;
  }
  const ObjMotion& ma = OBJ_motion(first);
  const ObjMotion& mb = OBJ_motion(second);
  // A closing speed of 65536 gives 15, and two masses of 200 add 12. The resulting 27 passes the
  // threshold of 17 below and jolts at 27/60 strength.
  int impact = std::max(10, vn / 4200);
  impact += (ma.mass + mb.mass) / 32;
  contactplayers[0] = a;
  contactplayers[1] = b;

  // Pad jolts, while a play runs.
  if ((playflags & PF_LIVE) && playover == 0) {
    // The raised value is kept after the jolts and also feeds the hit counts and sounds further
    // down.
    if ((a->flags2 & C2_TACKLED) || (b->flags2 & C2_TACKLED)) impact = 60;
    if (impact >= 17) {
      const float strength = static_cast<float>(std::min(impact, 60)) / 60.0f;
      wham(a, first, second, strength, (a->flags2 & C2_TACKLED) != 0);
      wham(b, second, first, strength, (b->flags2 & C2_TACKLED) != 0);
    }
  }

  // A third player running into a pair locked in a contact animation is
  // pushed away from it; the pair is not disturbed.
  if (inpair(a) || inpair(b)) {
    // Two paired players touching is part of their animation, so neither is moved back.
    if (inpair(a) && inpair(b)) return 0;
    FieldPlayer* p = inpair(a) ? a : b;
    FieldPlayer* q = p == a ? b : a;
    if (p == updatingplayer) return 0;
    DisplayObject* pm = p == a ? first : second;
    DisplayObject* qm = p == a ? second : first;
    std::int32_t speed = 0x474E;
    bool down = false;
    // On the ground the third player is pushed off at about 1.1 units, or in roughly one case in
    // ten at 2.2 units with a knock-down; in the air the push is only about 0.28.
    if (qm->z == 0) {
      if (SYS_randrange(100) < 10) {
        speed = 0x23A75;
        down = true;
      } else {
        speed = 0x11D3A;
      }
    }
    const Vector away = between(pm, qm);
    Vector v;
    VEC_fromangle(VEC_angle(&away), &v, speed);
    OBJ_motion(qm).vx = v.x;
    OBJ_motion(qm).vy = v.y;
    if (down) PLYR_knockdown(q);
    return 1;
  }

  if (a->team == b->team) {
    if ((playflags & PF_ATLINE) && a->team == offenseteam) return 0;  // offense team-mates pass through
    apply(first, second);
    return 1;
  }

  // From here on the roles go by side, but first and second must still be passed to apply, because
  // exchangevelocities is laid out in that order.
  FieldPlayer* o = a->team == offenseteam ? a : b;
  FieldPlayer* d = o == a ? b : a;
  DisplayObject* om = o == a ? first : second;
  DisplayObject* dm = o == a ? second : first;
  for (FieldPlayer* p : {o, d}) {
    // impact adds up over contacts, while tickcontacts keeps only the latest.
    p->impact = static_cast<std::int16_t>(p->impact + impact);
    p->tickcontacts = static_cast<std::int16_t>(impact);
  }
  o->partner = d;
  d->partner = o;

  if (o != ballcarrier) {
    pres::GAUD_hitsound(first, impact, 0, 0);
    if (o == passreceiver && gamestyle == STYLE_ARCADE && !falling(o) &&
        (AI_running(d) == CMD_DIVE || AI_running(d) == CMD_BURST)) {
      // A shove that succeeds replaces the bounce, so apply is skipped.
      if (SYS_randrange(120) <= 100 && PLYR_shove(o, d) != 0) return 0;
    }
    apply(first, second);
    return 1;
  }

  PLYR_carriercontact(o);
  // A carrier contact that tries no tackle still applies the bounce.
  int out = 1;
  bool tackled = false;
  // While contactcool is nonzero the defender gets no new tackle attempt, though the contact still
  // wears the carrier down.
  if (d->contactcool == 0) {
    d->contactcool = static_cast<std::uint8_t>(d->contactcool + 3);
    const std::uint8_t c = AI_running(o);
    if (c == CMD_DIVE) {
      // diving carrier: nothing more
    } else if (c == CMD_HIT || c == CMD_LIEDOWN) {
      pres::GAUD_hitsound(first, impact, 0, 1);
      d->contactcool = 3;
    } else {
      const int s = PLYR_tacklestrength(o, d, &out);
      // If the draw runs from 0 to 149, a strength of 60 succeeds on 0 to 100, about two times in
      // three, and 109 or more always succeeds.
      tackled = static_cast<int>(SYS_randrange(150)) <= s + 40;
    }
  }
  if (tackled) {
    pres::GAUD_hitsound(first, impact, 0, 1);
    // A result of 1 means the tackle takes over both players: no bounce, and no return to the
    // previous position.
    if (PLYR_tackle(o, d, out) == 1) return 0;
    apply(first, second);
    return 1;
  }
  // With 2 ticks and an impact of 27 the carrier loses 18. The limit at 0 comes before the
  // narrowing, which would otherwise wrap a negative value to a large one.
  o->breaktackle = static_cast<std::uint8_t>(std::max(0, o->breaktackle - static_cast<int>(frameticks) * impact / 3));
  if ((playflags & PF_PASTLINE) && om->y > dm->y) {
    exchangevelocities[1] /= 2;
    exchangevelocities[4] /= 2;
  }
  AUD_musicjump(2);
  carrierhits++;
  if (playflags & PF_LIVE) AUD_playeffect(22 + static_cast<int>(SYS_randrange(3)), 120, 16);
  // PLYR_tacklestrength can clear out, and then the velocities stay as they were.
  if (out != 0) apply(first, second);
  return 1;
}

int COLL_officialcontact(DisplayObject* first, DisplayObject* second) {
  const ObjMotion& a = OBJ_motion(first);
  const ObjMotion& b = OBJ_motion(second);
  const Vector n = between(second, first);
  const Vector u{FIX_wrapadd(b.vx, -static_cast<std::int64_t>(a.vx)), FIX_wrapadd(b.vy, -static_cast<std::int64_t>(a.vy))};
  Bounce r;
  if (!bounce(n, u, Vector{a.vx, a.vy}, static_cast<std::int64_t>(a.mass) * 65536, static_cast<std::int64_t>(b.mass) * 65536, 4, &r))
    return 0;
  const int impact = std::max(10, r.vn / 4800);
  DisplayObject* objs[2] = {first, second};
  for (int i = 0; i < 2; i++) {
    FieldPlayer* p = ownerof(objs[i]);
    // Only the official records the hit and his partner; the other object's counters are left
    // alone.
    if (kindof(objs[i]) != SHAPE_OFFICIAL || !p) continue;
    p->impact = static_cast<std::int16_t>(p->impact + impact);
    p->tickcontacts = static_cast<std::int16_t>(impact);
    p->partner = ownerof(objs[1 - i]);
  }
  DisplayObject* pm = kindof(first) == SHAPE_PLAYER ? first : second;
  if (kindof(pm) == SHAPE_PLAYER)
    wham(ownerof(pm), pm, pm == first ? second : first, static_cast<float>(std::min(impact, 50)) / 50.0f, false);
  OBJ_motion(first).vx = r.first[0];
  OBJ_motion(first).vy = r.first[1];
  OBJ_motion(second).vx = r.second[0];
  OBJ_motion(second).vy = r.second[1];
  return 1;
}

int COLL_propcontact(DisplayObject* first, DisplayObject* second) {
  const ObjMotion& a = OBJ_motion(first);
  const ObjMotion& b = OBJ_motion(second);
  Vector n = between(second, first);
  // A post of two boxes bounces off the one nearer the player.
  if (const CollisionShape* s = COLL_shape(first); s && (s->flags & SHAPE_BOX2)) {
    const std::int64_t d1 = std::abs(static_cast<std::int64_t>(first->x) + s->box1.xoff * 65536LL - second->x);
    const std::int64_t d2 = std::abs(static_cast<std::int64_t>(first->x) + s->box2.xoff * 65536LL - second->x);
    // Shifts n so that it starts from the chosen box instead of the middle between the two.
    n.x = FIX_wrapadd(n.x, static_cast<std::int64_t>(d2 < d1 ? s->box2.xoff : s->box1.xoff) * 65536);
  }
  const std::int64_t w2 = (static_cast<std::int64_t>(b.mass) + b.massbonus - a.massbonus) * 65536;
  const std::int64_t w1 = (static_cast<std::int64_t>(a.mass) + a.massbonus - b.massbonus) * 65536;
  Bounce r;
  // The post is taken as standing still, so the player's own velocity goes in. With 18 sixteenths
  // and a post far heavier than he is, he rebounds up to an eighth faster than he came.
  if (!bounce(n, Vector{b.vx, b.vy}, Vector{a.vx, a.vy}, w1, w2, 18, &r)) return 0;
  OBJ_motion(second).vx = r.second[0];
  OBJ_motion(second).vy = r.second[1];
  FieldPlayer* p = ownerof(second);
  if (kindof(second) == SHAPE_PLAYER && p) {
    const int strength = std::clamp(r.vn / 3800, 15, 80);
    wham(p, second, first, static_cast<float>(strength) / 80.0f, false);
    // Strength passes 15 from a closing speed of 60800, just under one whole unit; the ball
    // carrier stays on his feet.
    if (strength > 15 && p != ballcarrier) PLYR_knockdown(p);
  }
  return 1;
}
