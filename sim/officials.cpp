/*
 * Runs the eight extra people on the field: officials in slots 0 to 3 and the chain crew in slots
 * 4 to 7. Each is a player record with a command queue, and the handlers registered at the end
 * turn each command into a small state machine kept in the scratch words. After a play one
 * official is sent to the dead ball, shows any pending signal, picks the ball up and then places
 * it for the next snap. A measurement sends him round that loop again to read the result. The
 * ball, the play flags, the measurement state and the chain positions are shared by all of these
 * steps.
 */
#include "core/gamemode.h"
#include "sim/officials.h"
#include "sim/injury.h"
#include "sim/injurycart.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "core/seams/fieldplayer_seam.h"
#include "core/seams/flow_seam.h"
#include "render/3d/playermodel.h"
#include "core/seams/officials_seam.h"
#include "core/input/padwords.h"
#include "sim/control.h"
#include "core/seams/simplay_seam.h"
#include "render/2d/sprite.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/collision.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/motion.h"
#include "sim/penalty.h"
#include "sim/playeranim.h"
#include "sim/running.h"
#include "sim/spots.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

std::int32_t officialsinplay = 0;
OfficialState officialstate[4];
// Pairs of x and y, the pair at 2k being the target of the chain person in slot 4 + k.
std::array<std::int32_t, 8> chainpositions{};
std::int32_t downmarkerx = 0, downmarkery = 0;
DisplayObject* downmarker = nullptr;
DisplayObject* flagobject = nullptr;
DisplayObject* chainobject = nullptr;
// One score for each eighth of a turn around the official last examined; the more negative, the
// more crowded. It is refilled for each official, so it holds nothing between calls.
std::array<std::int16_t, 8> crowdmap{};
std::uint8_t officialnumbers[4] = {};
std::uint8_t practicespotter = 0;
std::int32_t practicex = 0, practicey = 0;
DisplayObject* practicemarker = nullptr;
DisplayObject* pendingobject = nullptr;
std::uint8_t mainviewreversed = 0;
std::uint16_t officialspalette[32] = {};
std::uint16_t chainpalette[256] = {};
std::uint8_t paletteok = 0;

namespace {

constexpr std::uint8_t kHasFlag = 0x20;   // an official's `flags`: he holds a thrown flag
constexpr std::uint32_t kOfficialFlags = DF_FRICTION | DF_GRAVITY | 0x4 | DF_SHOWN;
constexpr std::int32_t kGravity = 0x2000;
constexpr std::int32_t kStopSpeed = 0x1800;

// Storage for the people: FLOW_initofficials builds them here in place, and extraplayers points
// into it.
FieldPlayer records[8];
// One counter for all the officials, not one each: it counts updates that find an official walking
// but still, and a moving person sets it back to zero.
int stopcounter = 0;

int ticks() { return static_cast<int>(frameticks); }
// A person without a model counts as ended, so no state waits for an animation that cannot play.
bool ended(const FieldPlayer* p) { return !p->model || !(p->model->flags & DF_BUSY); }
// Consumes the animation's mark: it is cleared as it is read, so each mark triggers its action
// once.
bool markshown(FieldPlayer* p) {
  if (!p->model || !(p->model->flags & DF_MARK1)) return false;
  p->model->flags &= ~DF_MARK1;
  return true;
}
// Zero is the result callers take as started; a missing model gives 3, so it reads as a failure.
int anim(FieldPlayer* p, int id) { return p->model ? PLYR_startanim(p, id, nullptr) : 3; }

std::int32_t octto(const FieldPlayer* p, std::int32_t x, std::int32_t y) {
  // Without a model the distance is the largest there is, so the person never counts as near.
  return p->model ? FIX_octlength(x - p->model->x, y - p->model->y) : INT32_MAX;
}

void stopmotion(DisplayObject* m) {
  ObjMotion& mo = OBJ_motion(m);
  mo.vx = mo.vy = 0;
}

void walkto(FieldPlayer* p, std::int32_t x, std::int32_t y) {
  // Starts the walk only when another animation is set, otherwise every step would begin it again.
  if (p->animid != OANIM_WALK) anim(p, OANIM_WALK);
  PLYR_run(p, FIX_headingto(p->model->x, p->model->y, x, y), 0);
}

void collide(FieldPlayer* p, bool on) {
  if (!p->model) return;
  if (on) p->model->flags |= DF_COLLIDES;
  else p->model->flags &= ~DF_COLLIDES;
}

void outofplay() {
  officialsinplay = 0;
  for (int k = 0; k < 4; k++)
    if (FieldPlayer* o = extraplayers[k]) {
      collide(o, false);
      o->speed = 128;
    }
}

// Strictly less, so a ball exactly on the line counts as a first down.
bool shortofline() { return ballobject && ballobject->y < linetogain; }

void give(FieldPlayer* p, std::uint8_t id) {
  const AiCommand c{id, 0, 0, 0};
  // An inactive person keeps his running command and gets this one behind it; otherwise it
  // replaces what he has.
  if (p->flags & PL_INACTIVE) AI_pushcommand(p, &c);
  else AI_setcommand(p, &c);
}

// Queue scan up to the first empty or command-61 entry.
bool holds(const FieldPlayer* o, std::uint8_t id, bool statebelow2) {
  for (const AiCommand& c : o->queue) {
    if (c.id == 0 || c.id == CMD_OFFICIALS) return false;
    // With statebelow2 the command counts only in its early states. For placing the ball that is
    // the walk to the spot (state 0); from state 3 on the official no longer counts as busy.
    if (c.id == id && (!statebelow2 || o->scratch[0] < 2)) return true;
  }
  return false;
}

void setflagvisible(bool on) {
  if (!flagobject) return;
  if (on) flagobject->flags |= DF_SHOWN;
  else flagobject->flags &= ~DF_SHOWN;
}

// ---- 61: position during a play -----------------------------------------------
int positionstart(FieldPlayer* p) {
  p->scratch[1] = 0;
  // Adding 100 makes the next positiontick choose a heading at once, whatever its place in the
  // cycle of four: 2 becomes 102, the choice is made, and the counter goes on at 103 % 4 = 3.
  if (p->slot < 4) officialstate[p->slot].counter = static_cast<std::uint8_t>(officialstate[p->slot].counter + 100);
  return 0;
}

// Chooses a new heading on one update in four and repeats the last one on the other three. A hard
// bump near the ball, or contact with a player under human control, puts the fall command in front
// instead.
int positiontick(FieldPlayer* p) {
  if (p->slot >= 4 || !p->model) return 0;
  OfficialState& s = officialstate[p->slot];
  const bool near = ballobject && octto(p, ballobject->x, ballobject->y) <= UNITS(160);
  if ((p->impact > 40 && near) || (p->partner && (p->partner->controller & CTL_HUMAN))) {
    const AiCommand c{CMD_OFFICIALS + 4, 0, 0, 0};
    AI_insertcommand(p, &c);
    return 0;
  }
  // A negative octant means standing, so nothing is repeated then. An octant is 512 steps of a
  // 4096-step turn.
  if (s.counter == 0 || s.counter > 99) FLOW_officialposition(p);
  else if (s.octant >= 0) PLYR_run(p, s.octant * 512, 0);
  s.counter = static_cast<std::uint8_t>((s.counter + 1) % 4);
  return 0;
}

// A carrier still holding the ball once the play is over gives it up (a
// scorer keeps it for his celebration, except in practice).
void takefromcarrier() {
  // Acts only once the play is no longer live. The queue scan ends at the first empty entry, so
  // commands beyond it are not seen.
  FieldPlayer* c = ballcarrier;
  if (!c || !ballobject || (playflags & PF_LIVE)) return;
  bool scorer = false;
  for (const AiCommand& q : c->queue) {
    if (q.id == 0) break;
    if (q.id == CMD_SCORER) scorer = true;
  }
  if (scorer && !FE_inpractice()) return;
  BALL_setstate(BS_DEAD);
  // The ball is left at half the body height with no speed, and spottick waits until it is down to
  // 8 units before going on.
  ballobject->z = UNITS(c->bodybottom) / 2;
  ObjMotion& mo = OBJ_motion(ballobject);
  mo.vx = mo.vy = mo.vz = 0;
  INJ_lookatinjured();
}

// ---- 62: spot the dead ball ------------------------------------------------------
int spotstart(FieldPlayer* p) {
  // Spotting begins by taking all four officials out of contacts, so that they no longer bump
  // players on the way.
  outofplay();
  anim(p, OANIM_WALK);
  p->scratch[0] = 0;
  p->scratch[1] = 0;
  p->scratch[2] = 0;
  p->scratch[3] = 0;
  return 0;
}

// State 0 walks to the ball and waits for it to be free, 2 lets the signal play out, 3 picks the
// ball up and 4 hands over to the placing command. Returning 0 keeps the command running, 1 ends
// it.
int spottick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (!m || !ballobject) return 1;
  switch (p->scratch[0]) {
    case 0: {
      const ObjMotion& bm = OBJ_motion(ballobject);
      // Read before the carrier gives up the ball below, so in the pass that takes it from him
      // this is still false and the pickup waits for a later one.
      const bool still = !ballcarrier && bm.vx == 0 && bm.vy == 0 && bm.vz == 0;
      // Practice skips the walk, the signal and the pickup animation: a resting ball goes straight
      // into his hands.
      if (FE_inpractice() && still) {
        BALL_hold(p);
        p->scratch[0] = 4;
        return 0;
      }
      // Moving measurement from 1 to 2 makes this happen once: the first chain person is sent to
      // the marker's x and the camera shot begins.
      if (measurement == 1 && ballobject->y == markery) {
        chainpositions[0] = markerx;
        pres::CAM_focusshot(12, p);
        measurement = 2;
      }
      if (octto(p, ballobject->x, ballobject->y) > UNITS(8)) {
        walkto(p, ballobject->x, ballobject->y);
        return 0;
      }
      // The whistle can blow while the play is still live, so the carrier
      // may still hold the ball when the official reaches him: he takes
      // it then, or he would wait for it forever.
      takefromcarrier();
      if (ballobject->z > UNITS(8)) return 0;
      stopmotion(m);
      // Nothing proceeds while the injury cart is still at work.
      if (!FLOW_injurycartidle()) return 0;
      // scratch[1] lets the space be cleared and the camera be called once, although this state
      // runs on every update.
      if (p->scratch[1] == 0) {
        p->scratch[1] = 1;
        if (pendingsignal) {
          FLOW_clearspace(ballobject->x, ballobject->y, 0, 0, 2, 2, 2, p);
          if (measurement == 0) pres::CAM_focusshot(11, p);
        }
      }
      if (ballholder || !still) return 0;
      for (int k = 0; k < 4; k++) {
        FieldPlayer* o = extraplayers[k];
        // The other officials whose flags are still out are sent to fetch them. One already doing
        // so is skipped, or he would get the command again on each pass.
        if (o && o != p && (o->flags & kHasFlag) && AI_running(o) != CMD_OFFICIALS + 3) {
          anim(o, OANIM_WALK);
          const AiCommand c{CMD_OFFICIALS + 3, 0, 0, 0};
          AI_insertcommand(o, &c);
        }
      }
      if (const int signal = pendingsignal) {
        // The count is raised after the test, so the shot and the cue come on the first pass only.
        if (measurement && p->scratch[2]++ == 0) {
          pres::CAM_focusshot(13, p);
          pres::CUE_dispatch(2, shortofline() ? 26 : 23, shortofline() ? 1 : 0);
        }
        p->scratch[3] += ticks();
        // Holds the signal back until 30 ticks have added up; at 2 ticks an update that is the
        // fifteenth pass.
        if (p->scratch[3] < 30) return 0;
        PLYR_setfacing(p, 0);
        // During a measurement the result decides the gesture, whatever signal was asked for.
        const int a = measurement ? (shortofline() ? OANIM_SHORT : OANIM_FIRSTDOWN) : signal;
        anim(p, a);
        p->scratch[0] = 2;
        // The request is withdrawn as soon as the gesture starts, so it is not shown a second
        // time.
        FLOW_requestsignal(0, 0);
        return 0;
      }
      // A measurement with no signal pending asks for the one that fits the result and stays in
      // state 0; the branch above shows it once it is pending.
      if (measurement) {
        if (shortofline()) FLOW_requestsignal(31, 5);
        else FLOW_requestsignal(30, 2);
        return 0;
      }
      p->scratch[0] = 3;
      anim(p, OANIM_PICKUP);
      return 0;
    }
    case 2:
      if (!ended(p)) return 0;
      p->scratch[0] = 3;
      anim(p, OANIM_PICKUP);
      // The measurement ends only after its gesture, because shortofline and the gesture chosen
      // from it depend on it. This official still holds the spotting command, so no second one is
      // sent.
      if (measurement) FLOW_endmeasurement();
      return 0;
    case 3:
      if (p->animid != OANIM_PICKUP) {
        anim(p, OANIM_PICKUP);
        return 0;
      }
      // The ball is taken at the animation's mark, or at its end if no mark comes, so the state
      // cannot hang.
      if (!markshown(p) && !ended(p)) return 0;
      BALL_hold(p);
      ballobject->z = 0;
      p->scratch[0] = 4;
      return 0;
    default:
      if (!ended(p)) return 0;
      // The same official carries on with the placing command, ball in hand.
      give(p, CMD_OFFICIALS + 2);
      anim(p, OANIM_WALK);
      return 1;
  }
}

// ---- 63: place the ball ------------------------------------------------------------
int placestart(FieldPlayer* p) {
  p->scratch[0] = 0;
  return 0;
}

// Where the ball goes down across the field. The spot marker (markerx)
// shows where the play ended, out to the sidelines, but the ball for the
// next snap lies between the hash marks, where the applied ruling puts the
// line of scrimmage (scrimmagex): setting it down at the marker would leave
// it off the scrimmage spot and never ready for the snap. A measurement
// still measures with the ball beside the chain at the marker.
std::int32_t placex() { return measurement ? markerx : std::clamp(markerx, UNITS(-44), UNITS(44)); }

void setball() {
  if (!ballobject) return;
  // Puts the ball at rest on its spot, clamped between the hash marks unless a measurement is on:
  // a marker at 300 units across gives 44, one at -20 stays.
  BALL_setstate(BS_PLACED);
  ballobject->x = placex();
  ballobject->y = markery;
  ballobject->z = 0;
  ObjMotion& mo = OBJ_motion(ballobject);
  mo.vx = mo.vy = mo.vz = 0;
  // Down -1, which FLOW_officialposition treats as a kick, gets its own ball angle.
  ballangles[1] = down == -1 ? 255 : 1023;
}

// State 0 walks to the spot, 3 puts the ball down and restarts the clocks, 4 waits for the
// animation and finishes.
int placetick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (!m) return 1;
  const std::int32_t tx = placex();
  // In a measurement he stops 20 units beyond the first chain position, while setball still puts
  // the ball on the marker.
  const std::int32_t ty = measurement ? chainpositions[1] + UNITS(20) : markery;
  if (p->scratch[0] == 0) {
    if (!FE_inpractice() && octto(p, tx, ty) > UNITS(8)) {
      walkto(p, tx, ty);
      return 0;
    }
    stopmotion(m);
    p->scratch[0] = 3;
    // Practice moves him to the spot without a walk. scratch[1] = 1 tells state 3 not to wait for
    // a set-down animation, which neither practice nor a safety kick plays.
    if (FE_inpractice()) {
      m->x = tx;
      m->y = ty;
      p->scratch[1] = 1;
    } else if ((playflags & PF_SAFETYKICK)) {
      anim(p, OANIM_STAND);
      p->scratch[1] = 1;
    } else {
      PLYR_setfacing(p, 0);
      anim(p, OANIM_SETDOWN);
      p->scratch[1] = 0;
    }
    return 0;
  }
  if (p->scratch[0] == 3) {
    if (!p->scratch[1] && !markshown(p) && !ended(p)) return 0;
    setball();
    p->scratch[0] = 4;
    // A normal placing starts the play clock; one for a measurement starts the game clock, except
    // when down is 0.
    if (!measurement) FLOW_startplayclock();
    else if (down != 0) FLOW_startgameclock();
    // An offence that is not human gets its delay from the play clock: 25 seconds left give 22.
    if (!(playflags & PF_HUMANOFFENSE)) playcalldelay = static_cast<std::int16_t>(playclock - 3);
    if (playflags & PF_GAMECLOCK) pres::CAM_setfocuscode(down == 0 ? 4 : (offenseteam == 0 ? 7 : 8));
    // The line to gain is 160 units on but no further than 800: a ball at 700 gives 800, not 860.
    if (FE_inpractice() && ballobject) linetogain = std::min(ballobject->y + UNITS(160), UNITS(800));
    FLOW_setchains();
    return 0;
  }
  if (!ended(p)) return 0;
  if (measurement) {
    const AiCommand c{CMD_OFFICIALS + 1, 0, 0, 0};
    // With the ball down beside the chain he goes back to spotting it, and that pass reads the
    // result and signals it.
    AI_pushcommand(p, &c);
    anim(p, OANIM_STAND);
    return 1;
  }
  anim(p, OANIM_WALK);
  return 1;
}

// ---- 64: pick up the flag ------------------------------------------------------------
int flagstart(FieldPlayer* p) {
  p->scratch[0] = 0;
  return 0;
}

// Walks to the flag, bends down and hides it at the animation's mark. With no model or no flag the
// command ends at once.
int flagtick(FieldPlayer* p) {
  if (!p->model || !flagobject) return 1;
  switch (p->scratch[0]) {
    case 0:
      if (octto(p, flagobject->x, flagobject->y) > UNITS(8)) {
        walkto(p, flagobject->x, flagobject->y);
        return 0;
      }
      stopmotion(p->model);
      anim(p, OANIM_PICKUP);
      p->scratch[0] = 3;
      return 0;
    case 3:
      if (!markshown(p) && !ended(p)) return 0;
      // Clearing the bit keeps spottick from sending him for the same flag again.
      p->flags &= static_cast<std::uint8_t>(~kHasFlag);
      setflagvisible(false);
      p->scratch[0] = 4;
      return 0;
    default:
      if (!ended(p)) return 0;
      anim(p, OANIM_STAND);
      return 1;
  }
}

// ---- 65: knocked down ------------------------------------------------------------------
int fallstart(FieldPlayer* p) {
  anim(p, OANIM_FALL);
  p->scratch[0] = 0;
  // Contacts go off while he is down; FLOW_showofficials turns them on again when it puts the
  // officials in play.
  collide(p, false);
  return 0;
}

int falltick(FieldPlayer* p) {
  switch (p->scratch[0]) {
    case 0:
      if (!ended(p)) return 0;
      // The bump strength now serves as the time on the ground. FLOW_updateextra takes 2 a tick as
      // well as the 1 taken below, so at one tick an update 40 lasts 14 updates and 20 lasts 7.
      p->impact = static_cast<std::int16_t>(std::clamp<int>(p->impact, 20, 40));
      p->scratch[0] = 1;
      return 0;
    case 1:
      p->impact = static_cast<std::int16_t>(std::max(0, p->impact - ticks()));
      if (p->impact > 0) return 0;
      anim(p, OANIM_GETUP);
      p->scratch[0] = 2;
      return 0;
    default:
      if (!ended(p)) return 0;
      anim(p, OANIM_WALK);
      return 1;
  }
}

// ---- 66: signal and wait (also: throw the flag) -------------------------------------------
int signalstart(FieldPlayer* p) {
  p->scratch[0] = 0;
  // The throw is recognised by its animation, so the caller has to start that before giving this
  // command; otherwise it is handled as a plain signal.
  if (p->animid == OANIM_FLAGTHROW) {
    p->scratch[0] = 1;
    if (flagobject) flagobject->z = UNITS(16);
  }
  return 0;
}

// State 0 waits out a plain signal. For a throw, state 1 waits for the mark at which the flag
// leaves the hand, and 2 flies it to the ground.
int signaltick(FieldPlayer* p) {
  if (p->scratch[0] == 0) {
    if (!ended(p)) return 0;
    anim(p, OANIM_STAND);
    pres::CAM_endfocusshot();
    return 1;
  }
  if (p->scratch[0] == 1 && markshown(p)) {
    p->scratch[0] = 2;
    p->flags |= kHasFlag;
    if (flagobject && p->model) {
      flagobject->x = p->model->x;
      flagobject->y = p->model->y;
      flagobject->z = UNITS(16);
      ObjMotion& mo = OBJ_motion(flagobject);
      // Half a unit a tick on each axis: from 16 units up, under the flag's gravity of 1/16, it
      // lands after 32 ticks, 16 units away in x and in y.
      mo.vx = 0x8000;
      mo.vy = -0x8000;
      mo.vz = 0x8000;
      setflagvisible(true);
    }
    if ((playflags & PF_LIVE) && !playover) pres::CUE_dispatch(2, 20);
  }
  if (p->scratch[0] == 2) {
    if (!flagobject) return 1;
    // The flag has no update routine of its own, so it moves only while this command runs. The
    // state set above falls through to here, giving it its first step in the same pass.
    MOTION_flystep(flagobject, ticks());
    if (flagobject->z <= 0) {
      flagobject->z = 0;
      anim(p, OANIM_STAND);
      return 1;
    }
  }
  return 0;
}

// ---- 67: chain crew ------------------------------------------------------------------------
void chainpose(FieldPlayer* p, int pose) {
  // The chain people are sprites, so the pose is simply recorded and no animation is started.
  p->animid = pose;
}

// Walks a chain person to his target and, while a measurement is on, also runs its time count and
// its early end.
int chaintick(FieldPlayer* p) {
  DisplayObject* m = p->model;
  if (!m || p->slot < 4) return 0;
  const int k = p->slot - 4;
  const std::int32_t tx = chainpositions[static_cast<std::size_t>(2 * k)];
  const std::int32_t ty = chainpositions[static_cast<std::size_t>(2 * k + 1)];
  const bool atspot = std::abs(tx - m->x) <= UNITS(8) && std::abs(ty - m->y) <= UNITS(8);
  if (!atspot) {
    chainpose(p, POSE_CHAINWALK);
    // Up to 2 units a tick on each axis, written straight to the position. The clamp prevents
    // overshooting, so the last step lands exactly on the target.
    const std::int32_t step = UNITS(2) * ticks();
    m->x += std::clamp(tx - m->x, -step, step);
    m->y += std::clamp(ty - m->y, -step, step);
  } else {
    stopmotion(m);
    // Within 8 units on both axes he is put exactly on the target, so no small offset remains.
    m->x = tx;
    m->y = ty;
    // Heading 1024 is toward +x and 3072 toward -x, so he faces the field from either side.
    PLYR_setfacing(p, m->x < -UNITS(400) ? 1024 : 3072);
    chainpose(p, POSE_CHAINSTAND);
    const FieldPlayer* c4 = extraplayers[4];
    // Once the first chain person stands beyond 400 units on either side, the chain object is
    // hidden and forgotten, so this runs once.
    if (p->slot == 4 && chainobject && c4 && c4->model &&
        (c4->model->x < -UNITS(400) || c4->model->x > UNITS(400))) {
      chainobject->flags &= ~DF_SHOWN;
      chainobject = nullptr;
    }
  }
  if (measurement) {
    // Each of the four chain people adds one per update, so from zero the count reaches 301 in the
    // 76th round. The cap keeps it within 16 bits.
    measurecount = static_cast<std::int16_t>(std::min(measurecount + 1, 30000));
    if (measurecount >= 301 && measurecount <= 1999) {
      for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
        const int c = matchcontrollers[i];
        if (c >= 16) continue;
        // Only an input that is down now and was not down before counts, and bits 2 to 13 are
        // ignored. Holding a button therefore does not end the measurement.
        if ((padinput[c] & ~padprevious[c]) & ~0x3FFCu) {
          FLOW_endmeasurement();
          // Leaves at once, because ending the measurement has already set new chain targets.
          return 0;
        }
      }
    }
    if (!atspot && extraplayers[4] && extraplayers[7] && extraplayers[4]->model && extraplayers[7]->model) {
      const DisplayObject* a = extraplayers[4]->model;
      const DisplayObject* b = extraplayers[7]->model;
      // While this person is still walking, players within 128 units of the midpoint between the
      // two chain ends are moved aside.
      FLOW_clearspace((a->x + b->x) / 2, (a->y + b->y) / 2, 0, 0, 8, 8, 8, nullptr);
    }
  }
  return 0;
}

// ---- 68, 69: practice ------------------------------------------------------------------------
int practicespotstart(FieldPlayer* p) {
  p->scratch[0] = 3;
  pendingobject = p->model;
  return 0;
}

// Fetches the ball in state 3; in state 2 it waits for the pickup to end and puts the ball on the
// practice marker, or on the saved spot if there is no marker.
int practicespottick(FieldPlayer* p) {
  if (!p->model || !ballobject) return 1;
  if (p->scratch[0] == 3) {
    if (octto(p, ballobject->x, ballobject->y) > UNITS(8)) {
      walkto(p, ballobject->x, ballobject->y);
      return 0;
    }
    stopmotion(p->model);
    BALL_hold(p);
    anim(p, OANIM_PICKUP);
    p->scratch[0] = 2;
    return 0;
  }
  if (!ended(p)) return 0;
  BALL_setstate(BS_PLACED);
  ballobject->x = practicemarker ? practicemarker->x : practicex;
  ballobject->y = practicemarker ? practicemarker->y : practicey;
  ballobject->z = 0;
  return 1;
}

int practicesetupstart(FieldPlayer* p) {
  p->scratch[0] = 1;
  // Takes the marker's place as the practice spot and hides it. The spot has to be stored before
  // FLOW_setchains, which reads practicey and scrimmagey.
  if (practicemarker) {
    practicex = practicemarker->x;
    practicey = practicemarker->y;
    practicemarker->flags &= ~DF_SHOWN;
  }
  markerx = practicex;
  markery = practicey;
  scrimmagey = practicey;
  FLOW_setchains();
  return 0;
}

int practicesetuptick(FieldPlayer* p) {
  switch (p->scratch[0]) {
    case 0:
      if (!ended(p)) return 0;
      anim(p, OANIM_SETDOWN);
      p->scratch[0] = 1;
      return 0;
    case 1:
      setball();
      p->scratch[0] = 2;
      return 0;
    default: {
      FLOW_startplayclock();
      const AiCommand c{CMD_OFFICIALS, 0, 0, 0};
      // Back to normal positioning once the ball is down, so he is free for the next play.
      AI_pushcommand(p, &c);
      FLOW_stopplay(40, 210);
      practicespotter = 0;
      return 1;
    }
  }
}

void scoreoctant(std::array<std::int32_t, 8>& a, int octant, std::int32_t v) {
  // The mask wraps the index round the circle, so 8 means 0 and -1 means 7.
  a[static_cast<std::size_t>(octant & 7)] += v;
}

}  // namespace

// Reads little-endian 16-bit colours. Both lengths are checked before anything is written, so a
// short entry leaves both tables untouched, with paletteok at 0.
int OFF_loadpalettes(std::span<const std::uint8_t> officials, std::span<const std::uint8_t> chain) {
  paletteok = 0;
  if (officials.size() < OFF_PALETTE16 || chain.size() < OFF_PALETTE256) {
    errorf("OFF_loadpalettes - palette entries of %zu and %zu bytes are too short, default colours kept\n",
           officials.size(), chain.size());
    return 0;
  }
  for (int i = 0; i < 32; i++)
    officialspalette[i] = static_cast<std::uint16_t>(officials[2 * i] | officials[2 * i + 1] << 8);
  for (int i = 0; i < 256; i++) chainpalette[i] = static_cast<std::uint16_t>(chain[2 * i] | chain[2 * i + 1] << 8);
  paletteok = 1;
  return 1;
}

int FLOW_initofficials(DisplayLayer* layer, const OfficialsDesc& desc) {
  // The old people must be destroyed before new ones are built in the same storage.
  OFF_free();
  if (!layer) {
    errorf("FLOW_initofficials - no layer for the officials\n");
    return 0;
  }
  // The result is not needed here: with short palettes the setup goes on in default colours.
  OFF_loadpalettes(desc.officialspalette, desc.chainpalette);
  int number = 0;
  for (int k = 0; k < 8; k++) {
    FieldPlayer* p = new (&records[k]) FieldPlayer{};
    extraplayers[k] = p;
    p->team = 2;
    p->slot = static_cast<std::uint8_t>(k);
    p->agility = 160;
    p->speed = 32;
    if (k < 4) {
      AnimModelCreate args{0, 0, 0, nullptr, 0};
      p->model = OBJ_create(layer, 7, &args);
      // Each number is at least one above the last, so the four differ. With draws below their
      // bounds the highest is 29 + 3 * 20 = 89, still two digits.
      number = k == 0 ? static_cast<int>(SYS_randrange(30)) : number + static_cast<int>(SYS_randrange(20)) + 1;
      officialnumbers[k] = static_cast<std::uint8_t>(number);
    } else {
      SpriteCreate args{};
      args.bank = desc.chainbank;
      args.pose = POSE_CHAINSTAND;
      p->model = OBJ_create(layer, 6, &args);
    }
    if (!p->model) {
      errorf("FLOW_initofficials - no model for extra person %d\n", k);
      // One missing model undoes the whole setup, so there is never a partial crew.
      OFF_free();
      return 0;
    }
    DisplayObject* m = p->model;
    m->flags = kOfficialFlags;
    m->x = m->y = m->z = 0;
    // FLOW_updateextra finds the record through this pointer, so the routine does nothing without
    // it.
    m->owner = p;
    ObjMotion& mo = OBJ_motion(m);
    mo = ObjMotion{};
    mo.mass = 150;
    mo.gravity = kGravity;
    mo.stopspeed = kStopSpeed;
    m->routine = FLOW_updateextra;
    if (k < 4) {
      UniformDress dress;
      dress.kind = k == 0 ? 2 : 3;
      dress.height = 72;  // officials are drawn at a man's usual size
      dress.jersey = officialnumbers[k];
      MDL_applyuniform(m, dress);
      COLL_addobject(m, SHAPE_OFFICIAL);
      COLL_setbox(m, PLYR_standardbox());
      const AiCommand c{CMD_OFFICIALS, 0, 0, 0};
      AI_setcommand(p, &c);
      anim(p, OANIM_STAND);
    } else {
      m->flags &= ~DF_COLLIDES;
      SPR_setscalex(m, -26214);
      SPR_setscaley(m, -26214);
      const AiCommand c{CMD_OFFICIALS + 6, 0, 0, 0};
      AI_setcommand(p, &c);
      chainpose(p, POSE_CHAINSTAND);
    }
    if (FE_inpractice()) m->flags &= ~DF_SHOWN;
  }
  SpriteCreate marker{};
  marker.bank = desc.markerbank;
  downmarker = OBJ_create(layer, 6, &marker);
  flagobject = OBJ_create(layer, 6, &marker);
  practicemarker = OBJ_create(layer, 6, &marker);
  for (DisplayObject* o : {downmarker, flagobject, practicemarker}) {
    // These three may be missing, unlike the people above; the code that uses them tests for null.
    if (!o) continue;
    // DF_SHOWN is left out, so they begin hidden.
    o->flags = DF_GRAVITY | DF_FRICTION;
    o->x = o->y = o->z = 0;
    ObjMotion& mo = OBJ_motion(o);
    mo = ObjMotion{};
    mo.mass = 50;
    mo.gravity = 0x1000;
    mo.stopspeed = 0;
    o->routine = nullptr;
  }
  FLOW_setchains();
  FLOW_requestsignal(0, 0);
  return 1;
}

// The objects stay in their layer (the display layer frees them when it
// shuts down; the collision list has no removal): they are detached,
// hidden and left out of contacts, so that nothing reaches the records.
void OFF_free() {
  auto detach = [](DisplayObject* o) {
    if (!o) return;
    o->routine = nullptr;
    o->owner = nullptr;
    o->flags &= ~(DF_SHOWN | DF_COLLIDES | DF_INLIST);
  };
  for (int k = 0; k < 8; k++) {
    FieldPlayer* p = extraplayers[k];
    if (!p) continue;
    // The holder must not go on pointing at a record that is about to be destroyed.
    if (ballholder == p) ballholder = nullptr;
    detach(p->model);
    // The records are static storage, so the destructor is called by hand and nothing is deleted.
    // The model is detached first, while the record can still be read.
    p->~FieldPlayer();
    extraplayers[k] = nullptr;
  }
  detach(downmarker);
  detach(flagobject);
  detach(practicemarker);
  downmarker = flagobject = chainobject = practicemarker = nullptr;
  pendingobject = nullptr;
}

bool OFF_practicespotfree() { return practicex == PRACTICE_SPOTFREE && practicey == PRACTICE_SPOTFREE; }

void OFF_reset() {
  OFF_free();
  officialsinplay = 0;
  for (OfficialState& s : officialstate) s = OfficialState{};
  chainpositions.fill(0);
  downmarkerx = downmarkery = 0;
  crowdmap.fill(0);
  for (std::uint8_t& n : officialnumbers) n = 0;
  practicespotter = 0;
  practicex = practicey = 0;
  mainviewreversed = 0;
  // The colour tables keep their old contents; only this flag says they are no longer valid.
  paletteok = 0;
  stopcounter = 0;
}

// The update of each extra person: the command step first, then motion, so a heading chosen now
// moves him in the same update.
void FLOW_updateextra(DisplayObject* m) {
  FieldPlayer* p = m ? static_cast<FieldPlayer*>(m->owner) : nullptr;
  if (!p) return;
  p->prevx = m->x;
  p->prevy = m->y;
  updatingplayer = p;
  AI_step(p);
  p->tickcontacts = 0;
  OBJ_motion(m).massbonus = 0;
  if (MOTION_flystep(m, ticks())) {
    stopcounter = 0;
    if (m->flags & DF_INLIST) COLL_update(m);
    if (p->slot < 4 && p->animid == OANIM_STAND) anim(p, OANIM_WALK);
  } else if (m->z == 0 && p->slot < 4 && p->animid == OANIM_WALK) {
    stopcounter++;
    // During play more than three still counts are needed before he stands, so a brief halt does
    // not flip the animation. Out of play he stands at once.
    if (stopcounter > 3 || officialsinplay == 0) {
      if (ballobject) PLYR_setfacing(p, FIX_headingto(m->x, m->y, ballobject->x, ballobject->y));
      anim(p, OANIM_STAND);
    }
  }
  m->flags |= DF_FRICTION;
  // Bumps fade by 2 a tick, so positiontick sees one above 40 only shortly after the contact.
  p->impact = static_cast<std::int16_t>(std::max(0, p->impact - 2 * ticks()));
  // Comes after the motion, so the ball follows the hand to the new position.
  if (ballholder == p) BALL_placeinhand(m);
  updatingplayer = nullptr;
}

void FLOW_setchains() {
  std::int32_t l = linetogain;
  if (FE_inpractice()) l = std::min(practicey + UNITS(160), UNITS(800));
  // The people in slots 4 and 7 hold the chain's ends, 160 units apart: a line at 400 puts them at
  // 400 and 240. Slot 5 mirrors the front end on the far side, and slot 6 marks the scrimmage
  // line.
  const std::int32_t xs[4] = {-UNITS(428), UNITS(428), -static_cast<std::int32_t>(414.4 * 65536), -UNITS(428)};
  const std::int32_t ys[4] = {l, l, scrimmagey, l - UNITS(160)};
  // A reversed main view swaps the sidelines; positions along the field stay the same. Only
  // targets are set here, and chaintick does the walking.
  const int sign = mainviewreversed ? -1 : 1;
  for (int k = 0; k < 4; k++) {
    chainpositions[static_cast<std::size_t>(2 * k)] = sign * xs[k];
    chainpositions[static_cast<std::size_t>(2 * k + 1)] = ys[k];
  }
  downmarkerx = sign * -static_cast<std::int32_t>(404.8 * 65536);
  downmarkery = l;
}

void FLOW_facechaincrew() {
  for (int k = 4; k < 8; k++) {
    FieldPlayer* p = extraplayers[k];
    if (!p || !p->model || p->animid != POSE_CHAINSTAND) continue;
    PLYR_setfacing(p, p->model->x < -UNITS(400) ? 1024 : 3072);
  }
}

void FLOW_placechaincrew() {
  for (int k = 4; k < 8; k++) {
    FieldPlayer* p = extraplayers[k];
    if (!p || !p->model) continue;
    // Puts the crew on their targets at once, without the walk.
    p->model->x = chainpositions[static_cast<std::size_t>(2 * (k - 4))];
    p->model->y = chainpositions[static_cast<std::size_t>(2 * (k - 4) + 1)];
  }
  if (downmarker) {
    downmarker->x = downmarkerx;
    downmarker->y = downmarkery;
  }
  FLOW_facechaincrew();
}

void FLOW_showofficials(int inplay) {
  if (!inplay) {
    outofplay();
    return;
  }
  officialsinplay = 1;
  for (int k = 0; k < 4; k++)
    if (FieldPlayer* o = extraplayers[k]) {
      collide(o, true);
      o->speed = -32;
    }
}

int FLOW_officialsbusy() {
  // A ball in anyone's hands also counts as busy, so no official is sent while a player or an
  // official holds it.
  if (ballholder || pres::CELEB_active()) return 1;
  for (int k = 0; k < 4; k++) {
    const FieldPlayer* o = extraplayers[k];
    if (!o) continue;
    if (holds(o, CMD_OFFICIALS + 1, false) || holds(o, CMD_OFFICIALS + 7, false) ||
        holds(o, CMD_OFFICIALS + 2, true) || holds(o, CMD_OFFICIALS + 8, true))
      return 1;
  }
  return 0;
}

void FLOW_sendofficial() {
  if (FLOW_officialsbusy() || !ballobject) return;
  takefromcarrier();
  FieldPlayer* best61 = nullptr;
  FieldPlayer* best = nullptr;
  std::int32_t d61 = 0, dall = 0;
  // With a penalty pending slot 0 is left out, since he is the one who makes the announcement.
  for (int k = PEN_pending() ? 1 : 0; k < 4; k++) {
    FieldPlayer* o = extraplayers[k];
    if (!o || !o->model) continue;
    const std::int32_t d = octto(o, ballobject->x, ballobject->y);
    if (!best || d < dall) {
      best = o;
      dall = d;
    }
    // The nearest official who is merely positioning himself is preferred; the nearest of all is
    // used only if none is.
    if (AI_running(o) == CMD_OFFICIALS && (!best61 || d < d61)) {
      best61 = o;
      d61 = d;
    }
  }
  const AiCommand c{static_cast<std::uint8_t>(FE_inpractice() && practicespotter ? CMD_OFFICIALS + 7 : CMD_OFFICIALS + 1),
                    0, 0, 0};
  if (best61) AI_insertcommand(best61, &c);
  else if (best) AI_insertcommand(best, &c);
}

void FLOW_clearspace(std::int32_t x, std::int32_t y, std::int32_t, int, int pushx, int pushy, int radius,
                     FieldPlayer* except) {
  for (int t = 0; t < 2; t++)
    for (int s = 0; s < 11; s++) {
      FieldPlayer* p = PLYR_get(t, s);
      if (!p || p == except || !p->model || AI_running(p) == CMD_GOTOTARGET) continue;
      const std::int32_t dx = p->model->x - x, dy = p->model->y - y;
      // The radius counts 16 units and the push 4: radius 8 reaches 128 units, and push 8 moves a
      // player 32 units on each axis, away from the point.
      if (FIX_octlength(dx, dy) >= UNITS(radius * 16)) continue;
      AiCommand c{};
      const std::int32_t tx = p->model->x + (dx < 0 ? -1 : 1) * UNITS(pushx * 4);
      const std::int32_t ty = p->model->y + (dy < 0 ? -1 : 1) * UNITS(pushy * 4);
      if (!AI_settargetspot(p, &c, tx, ty)) continue;
      // The measurement and the injury cart clear their space at every
      // frame. An inactive player keeps his running command, so the walk
      // waits behind it; one waiting walk is enough (it reads the spot just
      // set), where a push at every frame filled his queue within ten.
      if (p->flags & PL_INACTIVE) {
        if (p->queue[1].id != CMD_GOTOTARGET) AI_pushcommand(p, &c);
      } else {
        AI_insertcommand(p, &c);
      }
    }
}

void FLOW_officialcrowd(FieldPlayer* o) {
  crowdmap.fill(0);
  if (!o || !o->model) return;
  for (int t = 0; t < 2; t++)
    for (int s = 0; s < 11; s++) {
      const FieldPlayer* p = PLYR_get(t, s);
      if (!p || !p->model) continue;
      const ObjMotion& mo = OBJ_motion(p->model);
      // Looks two ticks ahead, so a runner counts where he is about to be.
      const std::int32_t px = p->model->x + 2 * mo.vx, py = p->model->y + 2 * mo.vy;
      const std::int32_t d = FIX_octlength(px - o->model->x, py - o->model->y) >> 16;
      if (d >= 160) continue;
      // Adding half an octant rounds to the nearest one: 300 gives 556 / 512 = 1, and 3900 wraps
      // to 60 and gives 0.
      const int oct = ((FIX_headingto(o->model->x, o->model->y, px, py) + 256) & 4095) / 512;
      auto add = [](int k, int v) {
        std::int16_t& c = crowdmap[static_cast<std::size_t>(k & 7)];
        c = static_cast<std::int16_t>(c + v);
      };
      // A player 32 units away scores -8 in his own octant, -6 in the two beside it and -4 in the
      // next two; at 100 units the first two scores are -4 and -2 and the outer octants are left
      // alone.
      add(oct, d / 16 - 10);
      if (d < 128) {
        add(oct + 1, d / 16 - 8);
        add(oct - 1, d / 16 - 8);
      }
      if (d < 96) {
        add(oct + 2, d / 16 - 6);
        add(oct - 2, d / 16 - 6);
      }
    }
}

// Gives the official a target box placed relative to the ball by his role, then picks one of eight
// headings by weighing the pull of the box against the crowd around him.
void FLOW_officialposition(FieldPlayer* o) {
  if (!o || !o->model || o->slot >= 4 || !ballobject) return;
  OfficialState& st = officialstate[o->slot];
  const std::int32_t bx = ballobject->x >> 16, by = ballobject->y >> 16;
  int role = o->slot;
  // After a change of possession the first two officials swap roles, so the boxes ahead of and
  // behind the ball change hands.
  if ((playflags & PF_POSSCHANGED) && role < 2) role ^= 1;
  const bool kick = down == -1;
  std::int32_t x0, x1, y0, y1;
  if (role == 0) {
    x0 = bx + (kick ? 320 : 192);
    x1 = bx + (kick ? 400 : 288);
    y0 = by - (kick ? 480 : 320);
    y1 = by - (kick ? 400 : 240);
    // Near the end of the field the box is pushed back inside the limit of -1024, so he is not
    // drawn out of it.
    if (y0 < -1024) {
      y0 = -1024;
      y1 = -992;
    }
  } else if (role == 1) {
    if (kick) {
      x0 = bx - 128;
      x1 = bx + 128;
      y0 = by + 320;
      y1 = by + 448;
    } else {
      x0 = bx - 128;
      x1 = bx - 64;
      if (x0 < -400) {
        x0 = -400;
        x1 = -368;
      }
      y0 = by + 192;
      y1 = by + 288;
      if (y1 > 1024) {
        y0 = 992;
        y1 = 1024;
      }
    }
  } else {
    // The two sideline officials take opposite sides, and a reversed main view swaps them.
    const bool first = (role == 2) != (mainviewreversed != 0);
    if (first) {
      x0 = 352;
      x1 = 416;
      y0 = by - 48;
    } else {
      x0 = -464;
      x1 = -384;
      y0 = by - 64;
    }
    y1 = by + 160;
  }
  const std::int32_t ox = o->model->x >> 16, oy = o->model->y >> 16;
  // Attraction toward the box's centre: octant 0 is +y, 2 is +x, 4 is -y,
  // 6 is -x.
  std::array<std::int32_t, 8> pull{};
  // One point for every 32 units to the centre. A box 320 units toward +x gives octant 2 a pull of
  // 10, octants 1 and 3 a pull of 5, and octant 6 a pull of -10.
  const std::int32_t ax = ((x0 + x1) / 2 - ox) / 32, ay = ((y0 + y1) / 2 - oy) / 32;
  scoreoctant(pull, 2, ax);
  scoreoctant(pull, 1, ax / 2);
  scoreoctant(pull, 3, ax / 2);
  scoreoctant(pull, 6, -ax);
  scoreoctant(pull, 5, -ax / 2);
  scoreoctant(pull, 7, -ax / 2);
  scoreoctant(pull, 0, ay);
  scoreoctant(pull, 1, ay / 2);
  scoreoctant(pull, 7, ay / 2);
  scoreoctant(pull, 4, -ay);
  scoreoctant(pull, 3, -ay / 2);
  scoreoctant(pull, 5, -ay / 2);
  FLOW_officialcrowd(o);
  const bool live = (playflags & PF_LIVE) != 0;
  // The lowest crowd score accepted; a live play tolerates less crowding than a dead one.
  int limit = live ? -5 : -20;
  int chosen = -1;
  const bool inbox = ox >= x0 && ox <= x1 && oy >= y0 && oy <= y1;
  auto bestpull = [&]() {
    // Takes the strongest pull among the octants that are open enough, and if there is none
    // relaxes the limit by 5 and tries again.
    for (int lim = limit; chosen < 0 && lim > -2000; lim -= 5)
      for (int k = 0; k < 8; k++)
        if (crowdmap[static_cast<std::size_t>(k)] >= lim &&
            (chosen < 0 || pull[static_cast<std::size_t>(k)] > pull[static_cast<std::size_t>(chosen)]))
          chosen = k;
  };
  if (live || inbox) {
    st.outside = 0;
  } else if (++st.outside > OFF_WALKBOUND) {
    // Outside a live play he gives up after OFF_WALKBOUND choices that leave him out of his box,
    // and stands. Holding the count just above the bound keeps him there until he is in the box or
    // play is live.
    st.outside = OFF_WALKBOUND + 1;
    o->scratch[1] = 0;
    st.octant = -100;
    if (o->animid != OANIM_STAND) anim(o, OANIM_STAND);
    return;
  }
  if (inbox) {
    o->scratch[1] = 1;
    // Drops the old heading, or positiontick would keep walking him out of the box between
    // choices.
    st.octant = -100;
    bool crowded = false;
    for (std::int16_t c : crowdmap) crowded = crowded || c < limit;
    if (!crowded) {
      if (o->animid != OANIM_STAND) anim(o, OANIM_STAND);
      return;
    }
    bestpull();
  } else {
    o->scratch[1] = 0;
    if (live) {
      int least = 0;
      for (int k = 1; k < 8; k++)
        if (crowdmap[static_cast<std::size_t>(k)] > crowdmap[static_cast<std::size_t>(least)]) least = k;
      if (crowdmap[static_cast<std::size_t>(least)] >= limit) chosen = least;
      else bestpull();
    } else {
      for (int k = 0; k < 8; k++) {
        // With the play dead, pull and crowd are simply added: a pull of 10 with a crowd score of
        // -8 loses to a free octant with a pull of 5.
        const std::int32_t v = crowdmap[static_cast<std::size_t>(k)] + pull[static_cast<std::size_t>(k)];
        if (chosen < 0 || v > crowdmap[static_cast<std::size_t>(chosen)] + pull[static_cast<std::size_t>(chosen)])
          chosen = k;
      }
    }
  }
  if (chosen < 0) return;
  PLYR_run(o, chosen * 512, 0);
  st.octant = static_cast<std::int8_t>(chosen);
}

void FLOW_penaltyflag(int signal) {
  if (FE_inpractice()) return;
  // A kind outside the table falls back to entry 0, so the lookup below stays in range.
  const int kind = penalty.record.kind < PEN_KINDS ? penalty.record.kind : 0;
  FLOW_requestsignal(signal, 1);
  FieldPlayer* o = extraplayers[PEN_kinds[kind].official];
  // If the official named for this penalty is busy, the nearest one who is free throws instead. If
  // none is free the signal is still requested, but no flag flies.
  if (!o || AI_running(o) != CMD_OFFICIALS) {
    o = nullptr;
    std::int32_t best = 0;
    for (int k = 0; k < 4; k++) {
      FieldPlayer* c = extraplayers[k];
      if (!c || AI_running(c) != CMD_OFFICIALS || !ballobject) continue;
      const std::int32_t d = octto(c, ballobject->x, ballobject->y);
      if (!o || d < best) {
        o = c;
        best = d;
      }
    }
  }
  if (!o) return;
  anim(o, OANIM_FLAGTHROW);
  const AiCommand c{CMD_OFFICIALS + 5, 0, 0, 0};
  AI_insertcommand(o, &c);
}

void FLOW_flagpickup(int animation) {
  for (int k = 0; k < 4; k++) {
    FieldPlayer* o = extraplayers[k];
    if (!o || AI_running(o) != CMD_OFFICIALS) continue;
    // An official whose animation does not start keeps his positioning command.
    if (anim(o, animation) == 0) {
      const AiCommand c{CMD_OFFICIALS + 5, 0, 0, 0};
      AI_insertcommand(o, &c);
    }
  }
}

int FLOW_announcepenalty() {
  FieldPlayer* r = extraplayers[0];
  // Only slot 0 announces, and only while a signal is pending. Clearing that request below keeps
  // spottick from showing it again.
  if (!pendingsignal || !r || !r->model) return 0;
  if (anim(r, OANIM_ANNOUNCE) != 0) return 0;
  pres::CAM_endfocusshot();
  FLOW_requestsignal(0, 0);
  stopmotion(r->model);
  // Turns him toward the middle of the field from whichever half he stands in.
  PLYR_setfacing(r, r->model->x < 0 ? 1024 : 3072);
  pres::CAM_focusshot(2, r);
  const AiCommand c{CMD_OFFICIALS + 5, 0, 0, 0};
  AI_insertcommand(r, &c);
  return 1;
}

void FLOW_endmeasurement() {
  // Both the gesture's end and a button press can come here; the test makes the second call do
  // nothing.
  if (!measurement) return;
  if (!ballholder) {
    BALL_setstate(BS_DEAD);
    FLOW_sendofficial();
  }
  for (int k = 0; k < 4; k++) {
    FieldPlayer* o = extraplayers[k];
    // An official already putting the ball down starts over, because with the measurement off
    // placex gives a spot between the hash marks.
    if (o && AI_running(o) == CMD_OFFICIALS + 2 && o->scratch[0] >= 3) o->scratch[0] = 0;
  }
  measurement = 0;
  FLOW_setchains();
  if (!(playflags & PF_LIVE)) pres::CAM_startflowhold(15);
  pres::CAM_endfocusshot();
  FLOW_applyruling();
  FLOW_requestsignal(0, 0);
}

void OFF_install() {
  // Each entry pairs a start handler with a step handler. Positioning also has its start handler
  // in the last place, and the chain crew need none, as their step reads only the shared targets.
  AI_setbehaviour(CMD_OFFICIALS, {positionstart, positiontick, AI_nothing, AI_done, positionstart});
  AI_setbehaviour(CMD_OFFICIALS + 1, {spotstart, spottick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_OFFICIALS + 2, {placestart, placetick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_OFFICIALS + 3, {flagstart, flagtick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_OFFICIALS + 4, {fallstart, falltick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_OFFICIALS + 5, {signalstart, signaltick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_OFFICIALS + 6, {AI_nothing, chaintick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_OFFICIALS + 7, {practicespotstart, practicespottick, AI_nothing, AI_done, AI_nothing});
  AI_setbehaviour(CMD_OFFICIALS + 8, {practicesetupstart, practicesetuptick, AI_nothing, AI_done, AI_nothing});
}
