#include "sim/align.h"

#include <algorithm>
#include <cstdlib>

#include "core/gameclock.h"
#include "core/random.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/playbook_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/coach.h"
#include "league/matchteam.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/lookat.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playscript.h"
#include "sim/running.h"
#include "sim/vocab.h"
#include "league/statstore.h"
#include "sim/lineup.h"

namespace {

constexpr std::uint8_t kOwn = 255;
constexpr std::int32_t kJog = 39321;

// Flip lists by front kind: pairs {a, b}, the slots in the low four bits,
// 255 as the second byte keeping the own spot; 255 first ends a list.
constexpr std::uint8_t kFlips[5][12] = {
    {255},
    {0, kOwn, 3, 2, 6, 5, 1, 9, 8, 10, 255},
    {9, kOwn, 8, 10, 3, 2, 0, 1, 6, 5, 255},
    {0, kOwn, 1, 9, 8, 10, 6, 5, 255},
    {1, 9, 8, 10, 255},
};

int ft() { return static_cast<int>(frameticks); }
std::int64_t wide(std::int32_t v) { return v; }

std::int32_t spotx(std::uint32_t w) { return static_cast<std::int32_t>(w << 20) >> 20; }
std::int32_t spoty(std::uint32_t w) { return static_cast<std::int32_t>(w << 8) >> 20; }

bool offensechosen() { return teamlinestate[offenseteam & 1] == 1; }

// The defense's current formation entry: info byte 2 holds the front kind
// (bits 0-2) and the inside shift (bit 5); the slots' spot words follow
// the 28 bytes of its head.
const std::uint8_t* defenseentry() {
  const auto f = PBOOK_teamformation(defenseteam, matchteams[defenseteam & 1].formationrow);
  return f.empty() ? nullptr : f.data();
}

int forminfo() {
  const std::uint8_t* e = defenseentry();
  return e ? e[2] : 0;
}

int frontkind() { return forminfo() & 7; }

// Alignment mode 0's spot: the playbook's formation entry of the defense
// (the line-up spot table, LINEUP_spotword, is mode 1's); the table only
// when the book has no entry for the row.
std::uint32_t formationspot(int slot) {
  const std::uint8_t* e = defenseentry();
  const std::uint8_t* s = e ? e + 28 : matchteams[defenseteam & 1].formationdata;
  if (!s || slot < 0 || slot > 10) return 0;
  const std::uint8_t* b = s + 4 * slot;
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 | static_cast<std::uint32_t>(b[2]) << 16 |
         static_cast<std::uint32_t>(b[3]) << 24;
}

void markqueued(FieldPlayer* p, std::uint8_t arg1) {
  for (AiCommand& c : p->queue) {
    if (c.id == 0) break;
    if (c.id == CMD_ALIGN) c.arg1 = arg1;
  }
}

bool still(const FieldPlayer* p) {
  const ObjMotion& m = OBJ_motion(p->model);
  return m.vx == 0 && m.vy == 0;
}

void stance(FieldPlayer* p) {
  const AiCommand c{CMD_SETANIM, 0, 7, 64};
  AI_insertcommand(p, &c);
}

// Walks toward an offset; 1 when he is in place.
int movestep(FieldPlayer* p, std::int32_t dx, std::int32_t dy, bool collide, bool receiverflag) {
  DisplayObject* m = p->model;
  ObjMotion& v = OBJ_motion(m);
  if (wide(m->y) + dy > UNITS(944)) dy = static_cast<std::int32_t>(UNITS(944) - wide(m->y));
  if ((v.vx < 0) != (dx < 0)) v.vx /= 2;
  if ((v.vy < 0) != (dy < 0)) v.vy /= 2;
  // In place within 2 units, or when the offset is shorter than one frame's
  // run at his speed: a man closing at full speed steps past a 2-unit circle
  // every frame and would turn round it forever instead of arriving.
  const std::int32_t stride = static_cast<std::int32_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(FIX_octlength(v.vx, v.vy)) * std::max(ft(), 1), UNITS(8)));
  if (FIX_octlength(dx, dy) < std::max<std::int32_t>(UNITS(2), stride)) {
    if (p->animid == 0 || p->animid == 1) return 1;
    m->x = FIX_wrapadd(m->x, dx);
    m->y = FIX_wrapadd(m->y, dy);
    v.vx = v.vy = 0;
    stance(p);
    return 1;
  }
  const Vector off{dx, dy};
  const int h = VEC_angle(&off);
  const AiCommand& c = p->queue[0];
  if (receiverflag && c.arg2 != 255 && c.arg1 != 2)
    PLYR_runturn(p, h, h, 65536);
  else
    PLYR_runturn(p, h, 2048, kJog);
  if (dy == 0) v.vy = 0;
  if (collide && m->y > scrimmagey) m->flags &= ~DF_COLLIDES;
  return 0;
}

int movetarget(FieldPlayer* p, std::int32_t x, std::int32_t y, bool collide, bool receiverflag) {
  return movestep(p, static_cast<std::int32_t>(wide(x) - p->model->x), static_cast<std::int32_t>(wide(y) - p->model->y),
                  collide, receiverflag);
}

// The inside shift of the two outside backs against an inside play.
bool insideflag(int c) {
  const int kind = COACH_calledplaykind();
  if (!(forminfo() & 0x20) || (kind != 3 && kind != 4) || (c != 4 && c != 7)) return false;
  std::int64_t least = INT64_MAX, most = INT64_MIN;
  for (int s = 1; s <= 5; s++) {
    const FieldPlayer* o = PLYR_get(offenseteam, s);
    if (!o || !o->model) continue;
    least = std::min<std::int64_t>(least, o->model->x);
    most = std::max<std::int64_t>(most, o->model->x);
  }
  if (least == INT64_MAX) return false;
  if (c == 4) return wide(scrimmagex) - least < UNITS(116);
  return most - scrimmagex < UNITS(116);
}

// Mode 2 before the creep is prepared: its delay and depth.
int preparecreep(FieldPlayer* p) {
  AiCommand& c = p->queue[0];
  c.arg2 = 1;
  const std::uint32_t total = playtimeperteam[offenseteam & 1];
  const std::int32_t plays = STAT_teamstat(offenseteam, 27);
  std::int32_t delay;
  if (total == 0 || plays <= 0)
    delay = static_cast<std::int32_t>(SYS_randrange(180)) + 120;
  else
    delay = static_cast<std::int32_t>(total / static_cast<std::uint32_t>(plays));
  delay -= static_cast<std::int32_t>(SYS_randrange(120));
  if ((p->position & 63) <= 16) delay = std::min(delay, 120);
  p->scratch[0] = delay;
  // The creep ends a yard off the line at the nearest: a lineman set back
  // short of his spot (see the header) would otherwise creep onto the line
  // and never be marked beyond it.
  const std::int32_t depth = static_cast<std::int32_t>((wide(p->model->y) - scrimmagey) >> 16);
  c.arg3 = static_cast<std::uint8_t>(std::max(depth / 16, 1));
  return 1;
}

int creep(FieldPlayer* p) {
  const AiCommand& c = p->queue[0];
  DisplayObject* m = p->model;
  if ((p->position & 63) <= 16) {
    if (AI_notinfront(p)) movetarget(p, m->x, FIX_wrapadd(scrimmagey, UNITS(static_cast<std::int8_t>(c.arg3) * 16)), false, false);
    return 0;  // a creeping defender never arrives
  }
  if (playai.flipped) {
    for (int s = 4; s <= 7; s++) AI_setcoveragemode(s, 1);
    return 0;
  }
  const std::int32_t x = m->x < scrimmagex ? scrimmagex - UNITS(128) : scrimmagex + UNITS(128);
  if (!AI_notinfront(p)) return 0;
  return movetarget(p, x, FIX_wrapadd(scrimmagey, UNITS(16)), false, true);
}

}  // namespace

int AI_flipslot(int slot, int kind, bool* negate) {
  *negate = false;
  if (kind < 1 || kind > 4) return slot;
  const std::uint8_t* e = kFlips[kind];
  for (int i = 0; i + 1 < 12 && e[i] != 255; i += 2) {
    const int a = e[i] & 15;
    if (slot == a) {
      *negate = true;
      return e[i + 1] == kOwn ? slot : e[i + 1] & 15;
    }
    if (e[i + 1] != kOwn && slot == (e[i + 1] & 15)) {
      *negate = true;
      return a;
    }
  }
  return slot;
}

int AI_notinfront(const FieldPlayer* p) {
  for (int s = 0; s < 11; s++) {
    const FieldPlayer* o = PLYR_get(p->team, s);
    if (!o || o == p || !o->model) continue;
    if (o->model->y < p->model->y && std::abs(wide(o->model->x) - p->model->x) < UNITS(16)) return 0;
  }
  return 1;
}

int AI_alignstep(FieldPlayer* p) {
  AiCommand& c = p->queue[0];
  DisplayObject* m = p->model;
  if (p->flags & PL_STEERED) {
    if (c.arg1 <= 2) {
      markqueued(p, 255);
      c.arg2 = 255;
    }
    return 1;
  }
  std::int32_t dx = 0;
  if (c.arg2 != 255 && offensechosen() && c.arg1 != 2) {
    const FieldPlayer* r = AI_receiver(c.arg2);
    if (r && r->model) dx = static_cast<std::int32_t>(wide(r->model->x) - m->x);
  }
  bool negate = false;
  const int spot = playai.flipped ? AI_flipslot(p->slot, frontkind(), &negate) : p->slot;
  switch (c.arg1) {
    case 0:
    case 1: {
      std::uint32_t word = 0;
      if (c.arg1 == 0) {
        word = formationspot(spot);
      } else {
        word = LINEUP_spotword(defenseteam, spot);
      }
      std::int32_t xo = spotx(word), yo = spoty(word);
      std::int32_t x;
      if (c.arg2 == 255) {
        if (negate) xo = -xo;
        if (c.arg1 == 0 && insideflag(spot)) {
          xo = spot == 7 ? 154 : -154;
          yo = 64;
        }
        x = FIX_wrapadd(scrimmagex, UNITS(xo));
      } else {
        x = FIX_wrapadd(m->x, dx);
      }
      const int in = movetarget(p, x, FIX_wrapadd(scrimmagey, UNITS(yo)), true, true);
      if (in) markqueued(p, 255);
      return in;
    }
    case 2:
      if (c.arg2 == 1 && offensechosen()) return creep(p);
      if (c.arg2 == 1) return 1;  // prepared; the creep waits for the offense's call
      return preparecreep(p);
    default:
      if (c.arg2 != 255) {
        const std::int32_t yo = spoty(LINEUP_spotword(defenseteam, spot));
        return movetarget(p, FIX_wrapadd(m->x, dx), FIX_wrapadd(scrimmagey, UNITS(yo)), true, true);
      }
      if (down != -1 && (!(playflags & PF_KICKPLAY) || down == 0) && !(p->flags & PL_BEYOND) && wide(m->y) > scrimmagey &&
          wide(m->y) - scrimmagey <= UNITS(10))
        return movetarget(p, m->x, FIX_wrapadd(scrimmagey, UNITS(16)), true, false);
      {
        const int sector = PLYR_getsector(p);
        if (sector < 3 || sector > 5) {
          ObjMotion& v = OBJ_motion(m);
          v.vx = v.vy = 0;
          stance(p);
        }
      }
      return 1;
  }
}

int ALIGN_start(FieldPlayer* p) {
  const AiCommand& c = p->queue[0];
  p->scratch[0] = c.arg1 == 11 ? static_cast<std::int32_t>(SYS_randrange(30)) : 4;
  if (c.arg1 == 2 && c.arg2 != 0) p->scratch[0] = static_cast<std::int32_t>(SYS_randrange(90)) + 45;
  return 0;
}

int ALIGN_tick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (!m) return 0;
  if (AI_whistlecheck(p)) return 1;
  m->flags |= DF_COLLIDES;
  if ((m->flags & DF_BUSY) && p->animid != 0 && p->animid != 1 && p->animid != 54) return 0;
  if (p->animid == 0 || p->animid == 1) {
    if (AI_alignstep(p) && AI_running(p) == CMD_ALIGN) {
      if (p->queue[0].arg1 <= 1) p->queue[0].arg1 = 255;
      if (ballobject && !OBJFX_target(p) && SYS_randrange(90) == 0)
        OBJFX_attach(p, ballobject, static_cast<std::int16_t>(SYS_randrange(120) + 90));
    }
    return 0;
  }
  if (down != -1) {
    p->scratch[0] -= ft();
    if (p->scratch[0] >= 0 && still(p)) return 0;
    p->scratch[0] = 2;
    const int in = AI_alignstep(p);
    if (!in || !still(p) || AI_running(p) != CMD_ALIGN) return 0;
    if (!(playflags & PF_KICKPLAY) && SYS_randrange(90) == 0) {
      const bool left = m->x < scrimmagex;
      AnimRequest req;
      req.player = p;
      req.parameter = left ? (SYS_randrange(2) ? 3 : 1) : (SYS_randrange(2) ? 2 : 0);
      PLYR_playanim(p, 8, &req);
      PLYR_setfacing(p, 2048);
    }
  }
  if (!still(p) || p->queue[0].arg1 == 2) return 0;
  const std::int64_t above = wide(m->y) - scrimmagey;
  if (std::abs(wide(m->x) - scrimmagex) < UNITS(128) && above >= 0 && above <= UNITS(30)) {
    PLYR_setfacing(p, 2048);
    PLYR_playanim(p, 0, nullptr);
  }
  return 0;
}

void ALIGN_install() { AI_setbehaviour(CMD_ALIGN, {ALIGN_start, ALIGN_tick, AI_nothing, AI_done, ALIGN_start}); }
