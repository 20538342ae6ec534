#include "sim/kickers.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "audio/aud.h"
#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "core/gamemain.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "render/views.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/kicking.h"
#include "sim/lookat.h"
#include "sim/motion.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/running.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "sim/presentation.h"

namespace {

constexpr int kAnimKickoff = 35;
constexpr int kAnimKick = 30;       // place kick and punt
constexpr int kAnimKickRefused = 45;
constexpr int kAnimHold = 25;
constexpr int kAnimStand = 54;
constexpr std::int32_t kAimLocked = -15;
constexpr std::int32_t kMeterLock = static_cast<std::int32_t>(0x80000000u);
constexpr std::uint32_t kClearedByKick = PF_PASSPLAY | PF_RUNPLAY | PF_SCRIPTEDRUNNER;
constexpr std::int32_t kArrived = 699049;  // 10.7 units
// The longest a kick animation may play without reaching its kick mark
// (game ticks): a sequence that loops without the mark kicks after it.
constexpr std::int32_t kKickMarkWait = 90;

// The command replaces the running one (the player's own behaviour hands
// itself over).
void command(FieldPlayer* p, AiCommand c) {
  AI_putcommand(p, &c);
  AI_dispatch(p);
}

bool safetykick() { return (playflags & PF_SAFETYKICK) != 0; }
bool human(const FieldPlayer* p) { return (p->flags & PL_STEERED) != 0; }
bool moving(const FieldPlayer* p) {
  const ObjMotion& m = OBJ_motion(p->model);
  return m.vx != 0 || m.vy != 0;
}

// The start shared by the three kickers.
void kickerstart(FieldPlayer* p, std::int32_t spot) {
  p->scratch[0] = spot;
  p->scratch[1] = p->scratch[2] = p->scratch[3] = 0;
  p->scratch[6] = 0;  // ticks the kick animation has played
  playai.kicker = p;
  if (playflags & PF_WINDSHOWN) p->flags |= PL_STEERED;
}

// The power meter while the approach runs: a human's press fixes it.
void meter(FieldPlayer* p, std::int32_t value) {
  if (p->scratch[3] < 0) return;
  if (human(p) && (p->flags & PL_BEYOND)) {
    p->scratch[3] = kMeterLock | (p->scratch[3] & 0x7FFF);
    return;
  }
  p->scratch[3] = value;
}

// The meter of the kick-off and the place kick from a, the distance left
// in whole units.
std::int32_t kickmeter(std::int32_t a16) { return a16 >= 12 ? 48 - (a16 - 12) : 48 - (12 - a16) * 4; }
// The punter's: a less a quarter of it.
std::int32_t puntmeter(std::int32_t a16) {
  const std::int32_t a = a16 - a16 / 4;
  return 48 - (a > 7 ? a - 8 : (8 - a) * 4);
}

// The approach along `direction` (1 toward +y, -1 toward -y) at `heading`;
// at the spot the kick animation starts. True once the animation runs.
bool approach(FieldPlayer* p, int direction, int heading, int animation, bool punter) {
  if (p->scratch[1] != 0) return true;
  const std::int32_t a = direction > 0 ? p->scratch[0] - p->model->y : p->model->y - p->scratch[0];
  if (a >= 0) {
    PLYR_run(p, heading, 0);
    const std::int32_t a16 = a >> 16;
    meter(p, punter ? puntmeter(a16) : kickmeter(a16));
    return false;
  }
  if (PLYR_playanim(p, animation, nullptr) == 3) {
    PLYR_playanim(p, kAnimKickRefused, nullptr);
    p->model->flags |= DF_MARK1;
  }
  // The kick holds the body until the ball is away.
  p->model->flags |= DF_LOCKED;
  p->scratch[1] = kAimLocked;
  return true;
}

// The kick mark of the running kick animation. An animation that stopped
// playing lets go of the body, and one that ended without its mark kicks
// at once, so a kicker is never left standing with the ball. A sequence
// that loops without the mark never ends: after kKickMarkWait ticks the
// kicker lets go and kicks (else the play stays live for good with the
// ball in his hands and the match never reaches its final whistle).
bool kickmark(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (m->flags & DF_MARK1) return true;
  p->scratch[6] += static_cast<std::int32_t>(frameticks);
  if ((m->flags & DF_BUSY) && p->scratch[6] < kKickMarkWait) return false;
  m->flags &= ~DF_LOCKED;
  return true;
}

void release(FieldPlayer* p) { p->model->flags &= ~DF_LOCKED; }

void kicksound() {
  AUD_playeffect(26, 102, 16);
  AUD_musicjump(10);
}

int power(const FieldPlayer* p) { return p->scratch[3] & 0x7FFF; }

// Aims the ball by the landing offset (whole units) with the hang value and
// lets the wind carry the landing spot over the flight.
void aim(std::int32_t side, std::int32_t along, int hang) {
  BALL_aimat(Vector{UNITS(side), UNITS(along)}, hang);
  MOTION_winddrift(flightleft);
}

void placeball(std::int32_t x, std::int32_t y, std::int32_t z) {
  if (!ballobject) return;
  ballobject->x = x;
  ballobject->y = y;
  ballobject->z = z;
}

void postkick(int behaviour, const FieldPlayer* p) {
  const std::int32_t x = ballobject ? ballobject->x : p->model->x;
  const std::int32_t y = ballobject ? ballobject->y : p->model->y;
  KICK_postkick(behaviour, p, x, y);
}

void mirror(int team, bool freekick) {
  KICK_mirrorlanes(team, KICK_playword(team), landingspot.x >> 16, freekick);
}

bool viewreversed() { return fieldview && VIEW_isreversed(fieldview); }

}  // namespace

std::uint16_t KICK_playword(int team) {
  const std::span<const std::uint8_t> d = AI_playdata(team);
  if (d.size() < 4) return 0;
  return static_cast<std::uint16_t>(d[2] | d[3] << 8);
}

// ---- 32: the kick-off kicker -------------------------------------------------------------

int KICK_kickoffstart(FieldPlayer* p) {
  const bool safety = safetykick();
  kickerstart(p, p->model->y + (safety ? -UNITS(48) : UNITS(48)));
  if (safety) {
    playflags |= PF_KICKING;
    p->agility = 0;
    p->speed = -40;
  } else {
    p->agility = 255;
    p->speed = 304;
  }
  return 0;
}

int KICK_kickofftick(FieldPlayer* p) {
  if (AI_whistlecheck(p)) return 1;
  if (ballcarrier != p) return 0;
  const bool safety = safetykick();
  if (!approach(p, safety ? -1 : 1, safety ? 2048 : 0, kAnimKickoff, false)) return 0;
  if (!kickmark(p)) return 0;
  release(p);
  playflags |= PF_PASTLINE;
  playflags &= ~kClearedByKick;
  OBJFX_attach(p, ballobject, 60);
  if (safety) {
    playflags &= ~PF_KICKING;
    BALL_setstate(BS_PUNT);
  } else {
    BALL_setstate(BS_KICKOFF);
    pres::FTXT_starttimer();
  }
  kicksound();
  KickResult k;
  if (human(p)) {
    k = KICK_humankickoff(p->scratch[2], power(p), p->kickpower, p->kickaccuracy);
    UCTL_stopwind();
  } else {
    k = KICK_cpukickoff(p->kickpower, p->kickaccuracy, scrimmagey >> 16, safety);
  }
  placeball(p->model->x, p->model->y + (safety ? -UNITS(16) : UNITS(16)), UNITS(24));
  aim(k.side, safety ? -k.distance : k.distance, KICK_kickoffhang(k.distance, p->kickpower));
  BALL_launch(k.side < 0 ? -204 : 204, 0);
  const int receivers = safety ? offenseteam : defenseteam;
  PLYR_sendfielder(receivers);
  postkick(CMD_KICKOFF, p);
  playflags |= PF_KICKMADE | PF_PASTLINE;
  mirror(receivers, true);
  if (!safety) {
    command(p, {CMD_PENALTYACT, 1, 20, 0});
    return 0;
  }
  return 1;
}

// ---- 33: the place kicker ----------------------------------------------------------------

int KICK_placestart(FieldPlayer* p) {
  kickerstart(p, p->model->y + UNITS(48));
  OBJFX_attach(p, ballobject, 360);
  return 0;
}

int KICK_placetick(FieldPlayer* p) {
  if (AI_whistlecheck(p)) return 1;
  if (p->impact != 0) return 1;
  FieldPlayer* holder = ballcarrier;
  if (holder && holder != p && holder->model && (moving(holder) || AI_running(holder) == CMD_PAIRPARTNER)) return 1;
  if (p->scratch[1] == 0) {
    if (!approach(p, 1, 512, kAnimKick, false)) return 0;
    FLOW_requestsignal(29, 11);
  }
  if (!holder || !kickmark(p)) return 0;
  release(p);
  playflags &= ~(PF_RUNPLAY | PF_SCRIPTEDRUNNER);
  kicksound();
  BALL_setstate(BS_PLACEKICK);
  if (ballobject) ballobject->z = UNITS(4);
  const std::int32_t bx = ballobject ? ballobject->x : p->model->x;
  const std::int32_t by = ballobject ? ballobject->y : p->model->y;
  KickResult k;
  std::int32_t along = 0;
  if (human(p)) {
    k = KICK_humanplacekick(p->scratch[2], power(p), p->kickpower, p->kickaccuracy);
    along = k.distance;
  } else {
    k = KICK_cpuplacekick(p->kickpower, p->kickaccuracy, bx >> 16, scrimmagey >> 16, winddirection, windstrength,
                          viewreversed());
    const KickResult a = KICK_placekickaim(k.side, 1040 - (by >> 16), k.distance);
    k.side = a.side;
    along = a.distance;
  }
  aim(k.side, along, k.distance / 64 + 8);
  BALL_launchkick();
  postkick(CMD_PLACEKICK, p);
  command(p, {CMD_PENALTYACT, 1, 20, 0});
  return 0;
}

// ---- 34: the holder ----------------------------------------------------------------------

int KICK_holderstart(FieldPlayer* p) {
  AnimRequest r;
  r.player = p;
  r.parameter = 1;
  PLYR_playanim(p, kAnimHold, &r);
  p->scratch[0] = 0;
  return 0;
}

int KICK_holdertick(FieldPlayer* p) {
  if (AI_whistlecheck(p)) return 1;
  const FieldPlayer* kicker = playai.kicker;
  if ((ballcarrier == p && (moving(p) || p->impact != 0)) || (kicker && kicker->impact != 0)) {
    PLYR_setanimrequest(p, kAnimStand);
    command(p, {CMD_CARRIER, 0, 0, 0});
    return 0;
  }
  if (ballstate == BS_PLACEKICK) {
    if (p->scratch[0] == 0) {
      AnimRequest r;
      r.player = p;
      r.parameter = 0;
      PLYR_playanim(p, kAnimHold, &r);
      p->scratch[0] = 1;
    }
    return 0;
  }
  if (ballstate == BS_PUNT) {
    AI_givecommand(p, CMD_PURSUE, 0);
    return 1;
  }
  return 0;
}

// ---- 35: the punter ------------------------------------------------------------------------

int KICK_puntstart(FieldPlayer* p) {
  kickerstart(p, p->model->y - UNITS(71));
  playflags |= PF_KICKING;
  p->agility = 180;
  p->speed = 255;
  OBJFX_attach(p, ballobject, 360);
  return 0;
}

int KICK_punttick(FieldPlayer* p) {
  if (AI_whistlecheck(p)) return 1;
  if (ballcarrier != p) return 0;
  if (!approach(p, -1, 2304, kAnimKick, true)) return 0;
  if (!kickmark(p)) return 0;
  release(p);
  kicksound();
  BALL_setstate(BS_PUNT);
  if (ballobject) ballobject->z = UNITS(1);
  STAT_puntkicked(p, static_cast<std::int32_t>(quarterlength) * period - clockseconds);
  playflags &= ~(PF_RUNPLAY | PF_SCRIPTEDRUNNER | PF_KICKING);
  // The punt changes possession as it leaves the foot. A punter whose team
  // snapped the ball on offense hands it over here: the receivers go on
  // offense and the field is mirrored, so the landing offset below (toward
  // -y) carries the ball downfield, the returner is the new offense's and a
  // punt dying in their end zone is their touchback. A set-up that already
  // put the kicking team on defense before the snap only marks the change.
  if (p->team == offenseteam && !(playflags & PF_POSSCHANGED)) FLOW_changepossession();
  else playflags |= PF_POSSCHANGED;
  playflags |= PF_PASTLINE;
  KickResult k;
  int hang = 25;
  if (human(p)) {
    k = KICK_humanpunt(p->scratch[2], power(p), p->kickpower);
    if (k.kind == 1) hang = 2;
    UCTL_stopwind();
  } else {
    k = KICK_cpupunt(p->queue[0].arg1, p->kickpower);
  }
  playflags |= PF_KICKMADE | PF_PASTLINE;
  aim(k.side, k.distance, hang);
  BALL_launchkick();
  postkick(CMD_PUNT, p);
  PLYR_sendfielder(offenseteam);
  playflags |= PF_PASTLINE;
  mirror(offenseteam, false);
  return 1;
}

// ---- 36: the lanes ----------------------------------------------------------------------------

int KICK_lanestart(FieldPlayer* p) {
  p->scratch[5] = -1;
  if (!(p->flags & PL_STEERED)) p->scratch[2] = 0;
  p->scratch[3] = static_cast<std::int32_t>(playflags & PF_POSSCHANGED);
  return 0;
}

int KICK_lanetick(FieldPlayer* p) {
  if (p->flags & PL_STEERED) return 0;
  if (AI_whistlecheck(p)) return 1;
  if (ballcarrier == p) {
    command(p, {CMD_CARRIER, 0, 0, 0});
    return 0;
  }
  const DisplayObject* m = p->model;
  if (ballstate == BS_PUNT && landingspot.x != LANDING_NONE &&
      std::abs(static_cast<std::int64_t>(landingspot.y) - scrimmagey) < UNITS(480))
    return 0;
  const bool changed = (playflags & PF_POSSCHANGED) != 0;
  if (p->team == defenseteam) {
    // A lane goes after the other side's carrier only: in a punt set-up the
    // kicking team is on defense while its own punter holds the ball.
    const bool theircarrier = ballcarrier && ballcarrier->team != p->team;
    if (theircarrier && (playflags & PF_PASTLINE)) {
      AI_givecommand(p, CMD_PURSUE, 0);
      return 1;
    }
    if ((theircarrier || ballstate == BS_PASS) && !(playflags & PF_KICKPLAY) &&
        static_cast<int>(SYS_randrange(140)) < p->awareness / 16) {
      const bool playball = ballstate == BS_PASS && (playflags & PF_PASTLINE);
      AI_givecommand(p, playball ? CMD_PLAYBALL : CMD_PURSUE, 0);
      return 1;
    }
  } else if (changed) {
    std::int32_t y = 0;
    bool have = false;
    if (ballcarrier && ballcarrier->model) {
      y = ballcarrier->model->y;
      have = true;
    } else if (landingspot.x != LANDING_NONE) {
      y = landingspot.y;
      have = true;
    }
    if (have && static_cast<std::int64_t>(m->y) - y < UNITS(80)) {
      AI_givecommand(p, CMD_BLOCKCARRIER, 0);
      return 1;
    }
  }
  if ((p->scratch[3] != 0) != changed) {
    p->scratch[0] = -p->scratch[0];
    p->scratch[1] = -p->scratch[1];
  }
  const AiCommand c = p->queue[0];
  switch (p->scratch[2]) {
    case 0:
      if (playai.kickstate != 0) {
        int direction = c.arg2 * 32;
        if (down != -1 && changed) direction += 2048;
        Vector v;
        VEC_fromangle(direction & 4095, &v, UNITS(c.arg1 * 4));
        p->scratch[0] = std::clamp<std::int64_t>(static_cast<std::int64_t>(m->x) + v.x, UNITS(-400), UNITS(400));
        p->scratch[1] = std::clamp<std::int64_t>(static_cast<std::int64_t>(m->y) + v.y, UNITS(-960), UNITS(912));
        p->scratch[2] = 1;
      }
      break;
    case 1:
      if (FIX_octlength(p->scratch[0] - m->x, p->scratch[1] - m->y) < kArrived) {
        p->scratch[5] = -1;
        p->scratch[2] = 2;
      } else {
        p->scratch[5] = FIX_headingto(m->x, m->y, p->scratch[0], p->scratch[1]);
      }
      break;
    case 2:
      if (c.arg3 != 10) {
        AI_givecommand(p, CMD_BLOCKCARRIER, 0);
        return 1;
      }
      p->scratch[2] = 4;
      break;
    default: {
      int heading = 0;
      if (ballcarrier && ballcarrier->model) {
        const std::int64_t below = static_cast<std::int64_t>(m->y) - ballcarrier->model->y;
        if (below > UNITS(112)) heading = below > UNITS(224) ? 2048 : -1;
      } else if (landingspot.x != LANDING_NONE && landingspot.y < m->y &&
                 static_cast<std::int64_t>(scrimmagey) - m->y > UNITS(640)) {
        heading = -1;
      }
      p->scratch[5] = heading;
      const FieldPlayer* last = PLYR_get(p->team ^ 1, playai.yorder[10]);
      if (last && last->model && static_cast<std::int64_t>(m->y) + UNITS(64) > last->model->y) {
        AI_givecommand(p, CMD_BLOCKCARRIER, 0);
        return 1;
      }
      break;
    }
  }
  if (p->scratch[5] >= 0) PLYR_run(p, p->scratch[5], 0);
  p->scratch[3] = static_cast<std::int32_t>(playflags & PF_POSSCHANGED);
  return 0;
}

void KICKERS_install() {
  AI_setroutines(CMD_KICKOFF, KICK_kickoffstart, KICK_kickofftick);
  AI_setroutines(CMD_PLACEKICK, KICK_placestart, KICK_placetick);
  AI_setroutines(CMD_HOLDER, KICK_holderstart, KICK_holdertick);
  AI_setroutines(CMD_PUNT, KICK_puntstart, KICK_punttick);
  AI_setroutines(CMD_LANE, KICK_lanestart, KICK_lanetick);
}
