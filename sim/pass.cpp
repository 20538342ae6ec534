#include "core/gamemode.h"
#include "sim/penalty.h"
#include "sim/tracking.h"
#include "sim/officials.h"
#include "sim/pass.h"

#include <algorithm>
#include <cstdlib>

#include "audio/aud.h"
#include "core/gameclock.h"
#include "core/input/ctrlconfig.h"
#include "core/random.h"
#include "core/safediv.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/collision.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/motion.h"
#include "sim/overlay.h"
#include "sim/playai.h"
#include "sim/playerupdate.h"
#include "sim/playlog.h"
#include "sim/vocab.h"
#include "league/stattally.h"
#include "sim/lineup.h"
#include "sim/presentation.h"

namespace {

constexpr int kCommandPlayBall = CMD_PLAYBALL;
constexpr int kStatDrop = 17;

ObjMotion& motion() { return OBJ_motion(ballobject); }

// A kick that the kicking side touches after it changed hands is downed
// there: logged as dead without a player, stopped, and the play whistled.
void downkick(FieldPlayer* p, std::int32_t y) {
  curlogevent.kind = EVK_PUNTDEAD;
  curlogevent.player = -1;
  curlogevent.x = static_cast<std::int16_t>(p->model->x >> 16);
  curlogevent.y = static_cast<std::int16_t>(y);
  EVT_post();
  motion().vx = motion().vy = 0;
  endzoneflag = 70;
  FLOW_balldead(40, 210);
}

std::int32_t rr(std::uint32_t n) { return static_cast<std::int32_t>(SYS_randrange(n)); }

bool offense(const FieldPlayer* p) { return (p->flags & PL_OFFENSE) != 0; }

bool humanoffense() { return (playflags & PF_HUMANOFFENSE) != 0; }

int music(int team0, int team1) { return offenseteam == 0 ? team0 : team1; }

// Tumbling end over end at random rates.
void randomtumble() {
  spinmode = static_cast<std::uint16_t>((spinmode & ~(SPIN_SPIRAL | SPIN_TUMBLE | SPIN_ROLL)) | SPIN_TUMBLE);
  for (std::int16_t& s : ballspin) s = static_cast<std::int16_t>(rr(273) - 136);
}

std::int32_t popheading(const FieldPlayer* p) { return p ? p->heading + rr(568) - 284 : rr(4095); }

// Posts kind with the player and the spot (16.16) in whole units.
void postat(std::uint8_t kind, const FieldPlayer* p, std::int32_t x, std::int32_t y) {
  curlogevent.kind = kind;
  curlogevent.player = PLYR_ref(p);
  curlogevent.x = static_cast<std::int16_t>(x >> 16);
  curlogevent.y = static_cast<std::int16_t>(y >> 16);
  EVT_post();
}

void givecommand(FieldPlayer* p, const AiCommand& c, bool push) {
  if (push)
    AI_pushcommand(p, &c);
  else
    AI_setcommand(p, &c);
}

// The sides of the pair: which object is the ball.
bool split(DisplayObject* a, DisplayObject* b, DisplayObject** ball, DisplayObject** other) {
  const CollisionShape* sa = COLL_shape(a);
  if (sa && sa->kind == SHAPE_BALL) {
    *ball = a;
    *other = b;
  } else {
    *ball = b;
    *other = a;
  }
  return *ball == ballobject && *other;
}

// The aim of a pass: the receiver's spot led along his run, by less when
// he runs at the passer than when he runs away.
Vector leadaim(const FieldPlayer* receiver, Vector d, std::int32_t pace) {
  const ObjMotion& rm = OBJ_motion(receiver->model);
  const Vector rv{rm.vx, rm.vy};
  const std::int32_t dist = VEC_length(&d);
  const std::int32_t s = VEC_length(&rv);
  const std::int32_t h = VEC_angle(&rv);
  const std::int32_t k = (55 * (pace + 35)) / 63;
  const std::int32_t f = FIX_mul(SAFE_div((53 - pace) * (s >> 1), k), 0x14CCC);
  std::int32_t lead = FIX_mul(dist, f);
  std::int32_t a = (VEC_angle(&d) + 2048 - h) & 4095;
  a = std::min(a, 4095 - a);
  lead = FIX_mul(lead, (((a * 5 / 4) + 1024) << 16) / 4096);
  Vector l{};
  VEC_fromangle(h, &l, lead);
  return Vector{FIX_wrapadd(receiver->model->x, l.x), FIX_wrapadd(receiver->model->y, l.y)};
}

}  // namespace

// ---- Releasing the ball ------------------------------------------------------------

namespace {

// Steps 1 and 2 of every throw: the ball leaves the hand at release height;
// the wobble.
int release(FieldPlayer* passer) {
  BALL_setstate(BS_PASS);
  if (ballobject) ballobject->z = std::max(ballobject->z, 0x1B3333);
  PEN_resetinterference();
  return 3 * passer->impact + rr(255 - passer->throwaccuracy);
}

}  // namespace

void AI_passball(FieldPlayer* passer, int special) {
  if (!passer || !passer->model || !ballobject) return;
  const int wobble = release(passer);
  ObjMotion& m = motion();
  if (special == PASS_SPIKE) {
    m.vx = 0;
    m.vy = UNITS(1);
    m.vz = -104858;  // -1.6
    landingspot.x = passer->model->x;
    landingspot.y = FIX_wrapadd(passer->model->y, UNITS(32));
    passreceiver = nullptr;
    BALL_launch(204, wobble);
    return;
  }
  // Throw-away: out of bounds on the passer's side.
  m.vx = UNITS(4);
  m.vy = 0x2AAAB;  // 2.6667
  m.vz = UNITS(3);
  landingspot.x = UNITS(480);
  landingspot.y = FIX_wrapadd(passer->model->y, UNITS(320));
  if (passer->model->x < 0) {
    landingspot.x = -landingspot.x;
    m.vx = -m.vx;
  }
  passreceiver = nullptr;
  BALL_launch(204, wobble);
  PEN_checkgrounding(passer);
}

void AI_passball(FieldPlayer* passer, FieldPlayer* receiver) {
  if (!receiver) {
    AI_passball(passer, PASS_THROWAWAY);
    return;
  }
  if (!passer || !passer->model || !receiver->model || !ballobject) return;
  int wobble = release(passer);
  const AiCommand play{static_cast<std::uint8_t>(kCommandPlayBall), 0, 0, 0};
  AI_setcommand(receiver, &play);
  receiver->impact = 0;
  // Loft and pace.
  const std::int32_t loft = passer->scratch[0];
  passloft = static_cast<std::int16_t>(loft);
  std::int32_t pace = ((std::max(loft - 20, 0) << 5) / 13) + 15;
  Vector d{receiver->model->x - ballobject->x, receiver->model->y - ballobject->y};
  const std::int32_t dist = VEC_length(&d);
  if (dist > UNITS(240)) pace += (dist - UNITS(240)) >> 22;
  // Lead the receiver.
  const Vector aim = leadaim(receiver, d, pace);
  d = Vector{aim.x - ballobject->x, aim.y - ballobject->y};
  passreceiver = receiver;
  const std::int64_t dx4 = d.x >> 4, dy4 = d.y >> 4;
  std::int32_t yards = FIXED_sqrt(static_cast<std::int32_t>(std::min<std::int64_t>(((dx4 * dx4) >> 16) + ((dy4 * dy4) >> 16), INT32_MAX)));
  passwhistle = 0;
  if (yards >= UNITS(15)) {
    if (offenseteam == 0 && !FE_inpractice()) {
      AUD_playeffect(28, pres::GAUD_scalevolume(60), 16);
      passwhistle = 1;
    } else {
      AUD_musicjump(2);
    }
  }
  // Range.
  const std::int32_t range = UNITS(passer->throwpower / 16 + 45);
  if (yards > range) {
    const std::int32_t per = yards >> 8;
    d.x = FIX_mul(SAFE_div(d.x, per) << 8, range);
    d.y = FIX_mul(SAFE_div(d.y, per) << 8, range);
    wobble += 68;
    yards = range;
  }
  // Overthrow spread.
  const std::int32_t over = (yards >> 16) - passer->throwpower / 32;
  // The bias measures this pass alone: a throw within the passer's range
  // keeps none of an earlier long one's.
  interceptbias = 0;
  if (over > 0) {
    interceptbias = static_cast<std::int16_t>(over / 2 + flighttime);
    std::int32_t spread = 2 * over + (over * ((255 - (3 * passer->throwaccuracy) / 4) / 4)) / 8;
    if ((passer->position & 0x3F) == 0) {
      spread = spread * 72 / 100;
    } else {
      spread = spread * 92 / 100;
      interceptbias = static_cast<std::int16_t>(interceptbias + 40);
    }
    if (!humanoffense()) {
      if (skilllevel == 0)
        spread = spread * 5 / 6;
      else if (skilllevel == 1)
        spread = spread * 3 / 4;
      else
        spread = spread / 2;
    }
    d.y += UNITS(spread / 2 - rr(static_cast<std::uint32_t>(spread)));
    d.x += UNITS(spread / 2 - rr(static_cast<std::uint32_t>(spread)));
  }
  // Field limits of the aim.
  const std::int32_t ax = FIX_wrapadd(ballobject->x, d.x);
  const std::int32_t ay = FIX_wrapadd(ballobject->y, d.y);
  if (ax < UNITS(-408))
    d.x = UNITS(-(408 - rr(24))) - ballobject->x;
  else if (ax > UNITS(408))
    d.x = UNITS(408 - rr(24)) - ballobject->x;
  if (ay > UNITS(960)) d.y = UNITS(960 - rr(16)) - ballobject->y;
  // The flag tells the pass now in the air: a forward pass clears what an
  // earlier backward one (a screen) set, or it would land as a loose ball
  // and, out of the back of the end zone, be ruled a touchdown.
  if (d.y < 0) {
    playflags |= PF_BACKWARDPASS;
    lastcarrier = passreceiver;
  } else {
    playflags &= ~PF_BACKWARDPASS;
  }
  // Pressure.
  const std::int32_t hit = passer->impact;
  d.x += UNITS(rr(static_cast<std::uint32_t>(3 * hit)) - hit);
  d.y += UNITS(rr(static_cast<std::uint32_t>(3 * hit)) - hit);
  std::int32_t offset[2] = {d.x, d.y};
  UCTL_leadtarget(passer, offset);
  BALL_aimat(Vector{offset[0], offset[1]}, pace);
  passloft = static_cast<std::int16_t>(loft);
  int roll = 102 + receiver->throwpower;
  if (passer->handedness == 0) roll = -roll;
  BALL_launch(roll, wobble);
}

// ---- Contacts -----------------------------------------------------------------------

int BALL_catchdifficulty(const FieldPlayer* p) {
  const bool touched = (playflags & PF_TIPPED) != 0;
  int f;
  if (touched)
    f = gamestyle == STYLE_ARCADE ? 28 : 700;
  else
    f = p->model && p->model->z != 0 ? 25 : 22;
  if (balltarget) f = 6;
  if (!offense(p)) {
    if (ballstate == BS_PASS) {
      if (p->model->y <= FIX_wrapadd(scrimmagey, UNITS(32)))
        f = 5000;
      else if (touched)
        f = 800;
      else
        f = 450 - 2 * interceptbias + (humanoffense() ? 0 : 100);
    }
  } else {
    int n = 0;
    for (int slot = 0; slot < 11; slot++) {
      const FieldPlayer* d = PLYR_get(defenseteam, slot);
      if (d && d->model && FIX_octlength(d->model->x - p->model->x, d->model->y - p->model->y) <= UNITS(56)) n++;
    }
    f += n > 0 ? 5 * n : -4;
    if (CTRL_keepconfigs()) f -= 3;
    if (down == 4 && humanoffense() && linetogain - scrimmagey > UNITS(112)) f += 7;
  }
  if (matchweather == 1) f += 4;
  if (matchweather == 3) f += 2;
  return std::max(f, 6);
}

int BALL_touchplayer(DisplayObject* first, DisplayObject* second) {
  DisplayObject* ball = nullptr;
  DisplayObject* body = nullptr;
  if (!split(first, second, &ball, &body)) return 0;
  FieldPlayer* p = static_cast<FieldPlayer*>(body->owner);
  if (!p || ballcarrier || ballstate == BS_DEAD || ballstate == BS_PLACED) return 0;
  const std::uint8_t running = AI_running(p);
  if (running == CMD_LIEDOWN || running == CMD_PAIRLEAD || running == CMD_PAIRPARTNER) return 0;
  const std::int32_t dz = (ball->z - body->z) >> 16;
  if (dz > p->bodytop) return 0;
  ObjMotion& m = motion();
  switch (ballstate) {
    case BS_PUNT:
      BALL_touchpunt(p);
      return 0;
    case BS_KICKOFF:
      BALL_touchfreekick(p);
      return 0;
    case BS_LOOSE:
      BALL_touchloose(p);
      return 0;
    case BS_PLACEKICK:
      if (offense(p) || (playflags & PF_PASTLINE) || landingspot.x == LANDING_NONE) return 0;
      BALL_popblocked(p);
      playflags &= ~PF_KICKPLAY;
      if (down != 0) {
        ballstate = BS_LOOSE;
        PLYR_allcommand13();
      }
      curlogevent.kind = EVK_KICKBLOCKED;
      curlogevent.player = PLYR_ref(p);
      EVT_post();
      return 1;
    case BS_TOSS:
    case BS_SNAP:
      if (p != balltarget || (ballstate == BS_TOSS && m.vz > 0)) return 0;
      if (ballstate == BS_TOSS) pres::CAM_setfocuscode(5);
      BALL_give(p);
      AUD_playeffect(29, 127, 16);
      balltarget = nullptr;
      jarstate = BS_LOOSE;
      securityticks = 10;
      return 0;
    case BS_PASS:
      break;
    default:
      return 0;
  }
  // A pass.
  if (dz < p->bodybottom) return 0;
  if (offense(p) && (p->formpos >= 5 || (p->formpos == 0 && m.vz > 0))) return 0;
  if (ROSTER_playhaskind2()) return 0;
  if (m.vz > 0) {
    if (offense(p) || rr(100) < 80) return 0;
    if (!(playflags & PF_TIPPED)) {
      playflags |= PF_TIPPED;
      postat(EVK_DEFLECTED, p, body->x, body->y);
      BALL_deflect(p);
      BALL_alertnearby();
      return 1;
    }
  }
  const int f = BALL_catchdifficulty(p);
  if (flighttime <= 15 || !(playflags & PF_LIVE)) return 0;
  for (std::uint32_t tick = 0; tick < frameticks; tick++) {
    if (rr(static_cast<std::uint32_t>(f)) <= p->catching / 20 + 12) {
      jarstate = BS_PASS;
      BALL_possess(p);
      return 0;
    }
    if (!(playflags & PF_TIPPED)) {
      playflags |= PF_TIPPED;
      BALL_deflect(p);
      BALL_alertnearby();
      if (!offense(p)) {
        postat(EVK_DEFLECTED, p, body->x, body->y);
      } else {
        STAT_queueplayerstat(p, kStatDrop);
        AUD_musicjump(music(6, 2));
      }
      return 1;
    }
  }
  return 0;
}

int BALL_touchprop(DisplayObject* first, DisplayObject* second) {
  DisplayObject* ball = nullptr;
  DisplayObject* other = nullptr;
  if (!split(first, second, &ball, &other)) return 0;
  // A snap or a toss in the backfield passes through an official: the
  // referee walking back to his place after spotting the ball stands in the
  // shotgun snap's path, and a deflection there threw the ball loose before
  // anyone could take it.
  if (ballstate == BS_SNAP || ballstate == BS_TOSS) return 0;
  // Whole units: a person's height, not the raw fixed value.
  const std::int32_t z = ball->z >> 16;
  if (z > 8 && z < 37) {
    BALL_deflect(nullptr);
    return 1;
  }
  return 0;
}

int BALL_touchpost(DisplayObject* first, DisplayObject* second) {
  DisplayObject* ball = nullptr;
  DisplayObject* post = nullptr;
  if (!split(first, second, &ball, &post)) return 0;
  if (ballstate < BS_TOSS || ballstate > BS_PLACEKICK) return 0;
  AUD_playeffect(34, 127, 16);
  AUD_playeffect(34, 127, 16);
  ball->x = ballprevpos[0];
  const CollisionShape* ps = COLL_shape(post);
  const int postradius = ps ? ps->box1.radius : 0;
  if (ball->y < post->y)
    ball->y = post->y - UNITS(postradius + BALL_box().radius + 1);
  else
    ball->y = ballprevpos[1];
  ObjMotion& m = motion();
  m.vx /= 2;
  m.vy /= -2;
  BALL_launchkick();
  return 1;
}

// ---- Possession -----------------------------------------------------------------------

void BALL_possess(FieldPlayer* p) {
  if (!p || !ballobject) return;
  p->impact = 0;
  const int volume = (passloft & 0xFF) > 25 ? 127 : 112;
  if (offense(p)) {
    pres::CAM_setfocuscode(5);
    AUD_playeffect(29, volume, 16);
    securityticks = 20;
    playflags &= ~(PF_PASSPLAY | PF_KICKPLAY);
    pres::FTXT_closeeventbanner();
    BALL_give(p);
  } else {
    pres::CAM_setfocuscode(5);
    securityticks = 0;
    if (ballstate == BS_PASS) {
      Landing l{};
      MOTION_landingspot(p->model, &l);
      const CollisionShape* shape = COLL_shape(p->model);
      const std::int32_t c = UNITS((shape ? shape->box1.radius : 0) - 3);
      const std::int32_t px = std::abs(p->model->x), lx = std::abs(l.x);
      if (p->model->y + c > UNITS(960) || l.y + c > UNITS(960) || std::max(px, lx) + c >= UNITS(400)) {
        FLOW_incomplete();
        return;
      }
      AUD_playeffect(29, volume, 16);
      pres::FTXT_eventbanner(0, FTXT_BANNERTICKS);
      curlogevent.kind = EVK_INTERCEPTED;
      AUD_musicjump(music(5, 0));
      if (down != 0) pres::GAUD_chance(2, 50);
    } else {
      pres::FTXT_eventbanner(2, FTXT_BANNERTICKS);
      if (ballstate == BS_PUNT) {
        curlogevent.kind = EVK_KICKOFFFIELDED;
        playflags &= ~PF_KICKPLAY;
      } else {
        curlogevent.kind = EVK_RECOVERED;
      }
    }
    curlogevent.sub = p->team;
    pres::GAUD_stoploop();
    curlogevent.player = PLYR_ref(p);
    curlogevent.x = static_cast<std::int16_t>(ballobject->x >> 16);
    curlogevent.y = static_cast<std::int16_t>(ballobject->y >> 16);
    EVT_post();
    endzoneflag = 70;
    playflags &= ~PF_OWNENDZONE;
    if (down != 0) {
      FLOW_changepossession();
    } else {
      FLOW_balldead(40, 210);
    }
    BALL_give(p);
  }
  // His side, now on offense, runs with him or blocks for him.
  for (int slot = 0; slot < 11; slot++) {
    FieldPlayer* q = PLYR_get(p->team, slot);
    if (!q) continue;
    const AiCommand c{q == ballcarrier ? CMD_CARRIER : CMD_BLOCKCARRIER, 0, 0, 0};
    const bool push = (q->flags & PL_INACTIVE) || (q->model && (q->model->flags & DF_LOCKED)) || AI_running(q) == CMD_LANE;
    givecommand(q, c, push);
  }
  if (FE_inpractice() && defensehidden)
    FLOW_balldead(40, 210);
  else
    PLYR_defensepursue();
  landingspot.x = LANDING_NONE;
}

void BALL_touchloose(FieldPlayer* p) {
  if (ballobject->z > UNITS(10)) {
    BALL_popoff(p);
    return;
  }
  if (offense(p)) {
    if (offenseteam == 1) AUD_musicjump(2);
    jarstate = BS_LOOSE;
    BALL_possess(p);
    securityticks = 0;
    PLYR_postcatch();
    p->impact = 0;
    // Late in a half, on fourth down and on a try only the fumbler may
    // advance his own fumble.
    const bool rule = down == 0 || down == 4 || ((period == 2 || period >= 4) && clockseconds <= 120);
    if (rule && p != lastcarrier && !(playflags & PF_POSSCHANGED)) FLOW_balldead(40, 210);
    return;
  }
  const std::int32_t x = p->model->x, y = p->model->y;
  if (x <= UNITS(-400) || x >= UNITS(400) || y <= UNITS(-960) || y >= UNITS(960)) return;
  if (offenseteam == 0) AUD_musicjump(2);
  if (down == 0) {
    BALL_give(p);
    FLOW_balldead(40, 210);
    return;
  }
  jarstate = BS_LOOSE;
  BALL_possess(p);
  p->impact = 0;
}

void BALL_touchfreekick(FieldPlayer* p) {
  ObjMotion& m = motion();
  if (playflags & PF_POSSCHANGED) {
    if (offense(p)) {
      // The receiving side fields it; the landing spot as it was before the
      // catch decides whether a muff is possible.
      const bool aimed = landingspot.x != LANDING_NONE;
      pres::FTXT_stoptimer();
      jarstate = BS_LOOSE;
      BALL_possess(p);
      securityticks = 0;
      PLYR_postcatch();
      endzoneflag = 70;
      if (playflags & PF_FAIRCATCH) {
        postat(EVK_FAIRCATCH, p, ballobject->x, ballobject->y);
        FLOW_balldead(10, 210);
        PLYR_afterwhistle();
        if (offenseteam == 0) AUD_musicjump(13);
        return;
      }
      std::uint8_t c = static_cast<std::uint8_t>(p->catching / 2);
      if (matchweather == 1) c = static_cast<std::uint8_t>(c - 15);
      if (matchweather == 3) c = static_cast<std::uint8_t>(c - 10);
      if (!(p->position & 0xC0)) c = static_cast<std::uint8_t>(c / 4);
      c = std::max<std::uint8_t>(c, 5);
      if (rr(c) == 0 && aimed) {
        BALL_setstate(BS_LOOSE);
        ballobject->z = UNITS(16);
        BALL_popoff(p);
        BALL_makeloose();
        ballobject->x = FIX_wrapadd(ballobject->x, 16LL * m.vx);
        ballobject->y = FIX_wrapadd(ballobject->y, 16LL * m.vy);
        m.vx *= 2;
        m.vy *= 2;
      } else if (offenseteam == 0) {
        AUD_musicjump(14);
      }
      return;
    }
    // The kicking side downs it where it touched it.
    pres::FTXT_stoptimer();
    downkick(p, (playflags & PF_OWNENDZONE) ? -801 : p->model->y >> 16);
    return;
  }
  // Before it has travelled: only the receiving side can touch it, and may
  // muff it.
  if (offense(p)) return;
  if (rr(255) >= p->awareness + 100) return;
  ballstate = BS_LOOSE;
  playflags &= ~PF_KICKPLAY;
  postat(EVK_DEFLECTED, p, p->model->x, p->model->y);
  pres::FTXT_stoptimer();
  m.vz = (rr(24) + 32) << 9;
  randomtumble();
  // The heading is drawn before the speed: two draws as arguments of one
  // call would come in the order each compiler picks.
  const std::int32_t heading = p->heading + rr(568) - 284;
  BALL_setvelocity((rr(16) + 8) << 12, heading);
  landingspot.x = LANDING_NONE;
  PLYR_allcommand13();
}

void BALL_touchpunt(FieldPlayer* p) {
  if (p == AI_playkicker() || std::abs(p->model->x) >= UNITS(400)) return;
  AUD_musicjump(14);
  FLOW_startgameclock();
  jarstate = BS_LOOSE;
  playflags &= ~PF_PASTLINE;
  if (offense(p)) {
    BALL_possess(p);
    securityticks = 0;
    PLYR_postcatch();
    endzoneflag = 70;
    return;
  }
  if (scrimmagey == UNITS(480) && ballobject->y >= 0) return;
  // The punt changed hands as it was kicked, so a man of the kicking team
  // (now on defense) who touches it first downs it where he stands and the
  // receivers keep it there: taking it over would hand the kicking team its
  // own punt back, a first down far beyond where it snapped.
  if (playflags & PF_POSSCHANGED) {
    downkick(p, p->model->y >> 16);
    return;
  }
  BALL_possess(p);
  securityticks = 0;
  FLOW_balldead(40, 210);
}

// ---- Pops and deflections -----------------------------------------------------------------

void BALL_popblocked(FieldPlayer* p) {
  if (!ballobject) return;
  motion().vz = (rr(24) + 32) << 9;
  randomtumble();
  const std::int32_t heading = popheading(p);  // drawn before the speed, as above
  BALL_setvelocity((rr(16) + 8) << 12, heading);
  landingspot.x = LANDING_NONE;
}

void BALL_popoff(FieldPlayer* p) {
  if (!ballobject) return;
  const bool arcade = gamestyle == STYLE_ARCADE;
  motion().vz = (rr(48) - 48 + (arcade ? 16 : 0)) * 512;
  randomtumble();
  const std::int32_t heading = popheading(p);  // drawn before the speed, as above
  BALL_setvelocity((rr(arcade ? 12 : 5) + 16) << 12, heading);
  landingspot.x = LANDING_NONE;
}

void BALL_deflect(FieldPlayer* p) {
  if (!ballobject) return;
  lasttoucher = p;
  randomtumble();
  ObjMotion& m = motion();
  const Vector v{m.vx, m.vy};
  std::int32_t a = VEC_angle(&v);
  std::int32_t s = FIX_octlength(v.x, v.y);
  if (rr(100) < 50) {
    a = (a + rr(255) - 127) & 4095;
    m.vz = FIX_mul(m.vz, 0xF000 - static_cast<std::int32_t>(SYS_random() & 0xFFFF) / 4);
    if (m.vz < 0) {
      m.vz = -m.vz / 3;
    } else if (rr(100) < 30) {
      m.vz *= 2;
      s /= 2;
    }
  } else {
    a = (a + rr(2048) - 1024) & 4095;
  }
  if (p && p->model && (ballobject->z - p->model->z < UNITS(16) || rr(100) < 20)) {
    s /= 16;
    a = (a - 2047) & 4095;
    if (m.vz > 0) m.vz = -m.vz;
  }
  BALL_setvelocity(FIX_mul(s, 0x8000 - rr(0x4000)), a);
}

void BALL_fumble() {
  if (!ballobject) return;
  BALL_makeloose();
}

void BALL_alertnearby() {
  if (!ballobject) return;
  const AiCommand pursue{CMD_PURSUE, 0, 0, 0};
  auto near = [](const FieldPlayer* q) {
    return q && q->model && FIX_octlength(q->model->x - ballobject->x, q->model->y - ballobject->y) <= UNITS(80);
  };
  for (int slot = 1; slot <= 5; slot++) {
    FieldPlayer* q = PLYR_get(offenseteam, slot);
    if (near(q)) givecommand(q, pursue, (q->flags & PL_INACTIVE) != 0);
  }
  for (int slot = 0; slot <= 10; slot++) {
    FieldPlayer* q = PLYR_get(defenseteam, slot);
    if (near(q) && rr(310) > 255 - q->awareness) givecommand(q, pursue, (q->flags & PL_INACTIVE) != 0);
  }
}
