/*
 * Moves the match camera by mode: a table pairs every mode number with an enter, an update and an
 * ends routine plus a projection value, and CAM_runenter, CAM_runupdate and CAM_runends dispatch
 * through it. The shot-based updates set the smoothing shifts, look up a distance, height and
 * pitch by mode and focus code, bend these to the state of play, then hand over a target position
 * and target angles. Script and tripod modes write the camera's position and angles themselves.
 * The helmet view keeps its eye point in file-level state between updates, and CAM_modesshutdown
 * clears that together with the hooked routines.
 */
#include "match/cameramodes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/debug.h"
#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/seams/camera_seam.h"
#include "core/seams/simplay_seam.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"

namespace {

// Positions are 16.16 fixed point, so units(16) is 1048576. The way back through whole() shifts
// and therefore rounds down: a raw -1 gives -1, not 0.
constexpr std::int32_t units(std::int32_t u) { return u * 65536; }
std::int32_t whole(std::int64_t v) { return static_cast<std::int32_t>(v >> 16); }

// The ten shot tables, in the order of the modes 0, 1, 2, 3, 4, 6, 7, 8, 9, 14.
constexpr CameraShot kShots[10][16] = {
    {{206, 84, 1260}, {254, 84, 1400}, {206, 84, 1260}, {240, 132, 1320}, {272, 132, 1250}, {166, 76, 1260},
     {120, 76, 1280}, {288, 65, 1120}, {224, 75, 1200}, {224, 102, 1216}, {128, 143, 1450}, {128, 143, 1450},
     {176, 51, 1104}, {128, 143, 1450}, {192, 130, 1300}, {206, 84, 1260}},
    {{248, 110, 1266}, {354, 110, 1266}, {256, 110, 1166}, {256, 120, 1166}, {304, 110, 1166}, {192, 100, 1166},
     {160, 100, 1166}, {304, 110, 1160}, {304, 110, 1160}, {248, 110, 1266}, {128, 143, 1450}, {128, 143, 1450},
     {304, 156, 1250}, {128, 143, 1450}, {192, 130, 1300}, {248, 110, 1266}},
    {{288, 75, 1120}, {288, 75, 1120}, {288, 75, 1120}, {544, 207, 1200}, {480, 94, 1120}, {192, 75, 1120},
     {192, 75, 1120}, {336, 75, 1120}, {480, 94, 1120}, {192, 140, 1120}, {128, 143, 1450}, {128, 80, 1200},
     {304, 156, 1250}, {128, 143, 1450}, {192, 130, 1300}, {288, 75, 1120}},
    {{124, 64, 1208}, {254, 64, 1208}, {124, 64, 1230}, {240, 132, 1250}, {160, 64, 1220}, {104, 50, 1220},
     {80, 50, 1220}, {224, 64, 1208}, {208, 64, 1208}, {176, 64, 1240}, {128, 143, 1250}, {128, 143, 1250},
     {240, 156, 1200}, {128, 143, 1250}, {192, 130, 1300}, {124, 64, 1208}},
    {{176, 112, 1376}, {208, 112, 1376}, {176, 112, 1376}, {192, 136, 1320}, {272, 140, 1250}, {96, 96, 1376},
     {96, 96, 1376}, {272, 140, 1160}, {272, 140, 1160}, {192, 110, 1400}, {128, 143, 1450}, {128, 143, 1450},
     {304, 156, 1250}, {128, 143, 1450}, {192, 130, 1300}, {176, 112, 1376}},
    {{432, 174, 1248}, {432, 174, 1248}, {432, 174, 1248}, {432, 174, 1248}, {432, 174, 1248}, {368, 174, 1248},
     {368, 174, 1248}, {432, 174, 1248}, {432, 174, 1248}, {432, 174, 1248}, {128, 143, 1450}, {128, 143, 1450},
     {304, 156, 1250}, {128, 143, 1450}, {192, 130, 1300}, {432, 174, 1248}},
    {{224, 190, 1430}, {224, 190, 1430}, {320, 190, 1430}, {384, 190, 1390}, {448, 190, 1360}, {224, 190, 1430},
     {192, 190, 1430}, {448, 190, 1360}, {448, 190, 1360}, {224, 190, 1430}, {128, 143, 1450}, {128, 143, 1450},
     {304, 156, 1250}, {128, 143, 1450}, {192, 130, 1300}, {224, 190, 1430}},
    {{160, 408, 1792}, {160, 408, 1792}, {160, 408, 1792}, {208, 417, 1552}, {160, 408, 1792}, {96, 319, 1792},
     {96, 290, 1792}, {160, 408, 1792}, {160, 408, 1792}, {160, 408, 1792}, {128, 143, 1450}, {128, 143, 1450},
     {304, 156, 1250}, {128, 143, 1450}, {192, 130, 1300}, {160, 408, 1792}},
    {{272, 110, 1266}, {272, 110, 1266}, {256, 110, 1166}, {256, 120, 1166}, {304, 110, 1160}, {192, 100, 1166},
     {192, 100, 1166}, {304, 110, 1160}, {304, 110, 1160}, {272, 110, 1266}, {128, 143, 1450}, {128, 143, 1450},
     {304, 156, 1250}, {128, 143, 1450}, {192, 130, 1300}, {272, 110, 1266}},
    {{192, 143, 1430}, {192, 143, 1430}, {192, 143, 1400}, {224, 200, 1320}, {304, 156, 1250}, {152, 143, 1400},
     {152, 143, 1400}, {304, 156, 1160}, {304, 156, 1250}, {192, 143, 1430}, {128, 143, 1450}, {128, 143, 1450},
     {304, 156, 1250}, {128, 143, 1450}, {192, 130, 1300}, {192, 143, 1430}},
};

// Modes 5 and 10 to 13 have no shot table, so indices run on without gaps while mode numbers do
// not: mode 6 uses table 5 and mode 14 uses table 9. A new case here must match the row order of
// kShots.
int shottable(int mode) {
  switch (mode) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 9: return 8;
    case 14: return 9;
    default: return -1;
  }
}

// The helmet camera's state between frames.
std::int32_t eyepoint[3] = {};
// Carried from one helmet update to the next in raw 16.16 steps, so the eye gathers speed instead
// of restarting from rest.
std::int32_t eyespeed[3] = {};
// Focus code of the previous helmet update, kept to notice the moment a manual look (code 9) ends.
int helmetlastcode = 0;
CameraRoutine2 hooked[3] = {};  // modes 11, 15, 16

// One pair of shifts serves the three position axes, while the angles get their own per axis in
// the order pitch, roll, yaw.
void setshifts(GameCamera* c, int plimit, int ppull, const int alimit[3], const int apull[3]) {
  for (int i = 0; i < 3; i++) {
    c->limitshift[i] = static_cast<std::uint16_t>(plimit);
    c->pullshift[i] = static_cast<std::uint16_t>(ppull);
    c->anglelimit[i] = static_cast<std::uint16_t>(alimit[i]);
    c->anglepull[i] = static_cast<std::uint16_t>(apull[i]);
  }
}

// Clears only the position shifts; the angle shifts keep what setshifts gave them, so callers must
// run that first.
void instant(GameCamera* c) {
  for (int i = 0; i < 3; i++) c->limitshift[i] = c->pullshift[i] = 0;
}

// The limit shift falls as AI_assignmode() rises and stops at zero: 2 gives 5, and 7 or more gives
// 0.
void minimumspeed(GameCamera* c) {
  c->flags2 |= CAMF2_MINSPEED;
  const int limit = std::max(0, 7 - AI_assignmode());
  for (int i = 0; i < 3; i++) {
    c->pullshift[i] = 3;
    c->limitshift[i] = static_cast<std::uint16_t>(limit);
  }
}

// Callers add up in 64 bits; the narrowing to 32 bits happens here, in one place.
void settarget(GameCamera* c, std::int64_t x, std::int64_t y, std::int64_t z) {
  const std::int32_t p[3] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)};
  CAM_settarget(c, p);
}

// Keeps 16 bits rather than the 12 of a full turn (4096), so a yaw of -10 is stored as 65526 and
// not as 4086.
void setangles(GameCamera* c, int pitch, int roll, int yaw) {
  const std::uint16_t a[3] = {static_cast<std::uint16_t>(pitch & 0xFFFF), static_cast<std::uint16_t>(roll & 0xFFFF),
                              static_cast<std::uint16_t>(yaw & 0xFFFF)};
  CAM_settargetangles(c, a);
}

// Uses only the y and z offsets from the camera to its focus, ignoring x, and returns no pitch
// below 1024. The caller must have made sure there is a focus.
int lookatpitch(const GameCamera* c) {
  const std::int32_t p = FIXED_atan2(c->focus->z - c->pos[2], c->focus->y - c->pos[1]);
  return std::max<std::int32_t>(p, 1024);
}

bool live() { return playflags & PF_LIVE; }
bool pastline() { return playflags & PF_PASTLINE; }
bool aimpoint() { return landingspot.x != LANDING_NONE; }
bool networkgame() { return NETG_ishost(1) || !NETG_ishost(0); }

// ---- The behind-the-play family: modes 0, 1, 3, 4, 8, 9 ------------------------------------

void updatefamily(GameCamera* c) {
  const int m = c->mode;
  static constexpr int kA444[3] = {4, 4, 4};
  static constexpr int kP553[3] = {5, 5, 3};
  static constexpr int kP555[3] = {5, 5, 5};
  // Defaults are written afresh on every update, so an override made for one focus code further
  // down does not linger once the code changes.
  setshifts(c, 4, 7, kA444, m == 8 || m == 9 ? kP555 : kP553);
  c->flags2 &= static_cast<std::uint8_t>(~CAMF2_MINSPEED);
  if (!c->focus) return;
  const bool rev = CAM_reversed(c);
  int yaw = rev ? 2047 : 0;
  // A focus code outside 0 to 15 has no shot; the update then stops and leaves the previous target
  // standing.
  const CameraShot* row = CAM_shot(m, c->focuscode);
  if (!row) return;
  std::int64_t distance = units(row->distance), height = units(row->height);
  int pitch = row->pitch;
  // For a pass aimed less than 112 units past the scrimmage line, the yaw turns one step per whole
  // unit the ball is off the camera in x: 20 units adds 20.
  if (m <= 4 && !playercamera && ballstate == BS_PASS && aimpoint() && ballobject &&
      static_cast<std::int64_t>(landingspot.y) - scrimmagey < units(112))
    yaw += whole(static_cast<std::int64_t>(ballobject->x) - c->pos[0]);
  // On a pass aimed more than 160 units downfield, the pitch drops one step per unit the ball is
  // ahead of the camera in y, but not below 1552. From 1792, a lead of 100 gives 1692 and a lead
  // of 300 stops at 1552.
  if (m == 8 && !playercamera && ballstate == BS_PASS && aimpoint() && ballobject &&
      static_cast<std::int64_t>(landingspot.y) - scrimmagey > units(160)) {
    c->anglepull[0] = 3;
    pitch = std::max(1552, pitch - whole(static_cast<std::int64_t>(ballobject->y) - c->pos[1]));
  }
  // A ball above the eye raises the eye and moves it back by two thirds of the excess. With a
  // height of 84 and the ball at 114, both height and distance grow by 20.
  if ((m == 0 || m == 3 || m == 4) && ballstate == BS_PASS && ballobject && ballobject->z > height) {
    const std::int64_t e = (ballobject->z - height) * 2 / 3;
    height += e;
    distance += e;
  }
  const bool closeish = m == 0 || m == 3;
  switch (c->focuscode) {
    case 2:
      if (live() && m == 0) distance += units(16);
      if (live() && m == 3) distance += units(8), height += units(8);
      if (live() && m == 8) distance -= units(80);
      break;
    case 3:
      if (m == 1 || m == 9) c->pullshift[0] = 6, c->limitshift[0] = 3;
      if (m == 3)
        for (int i = 0; i < 3; i++) c->limitshift[i] = 4, c->pullshift[i] = 6;
      if (m == 4) {
        c->limitshift[0] = 3, c->limitshift[1] = 3, c->limitshift[2] = 4;
        c->pullshift[0] = 5, c->pullshift[1] = 5, c->pullshift[2] = 7;
      }
      break;
    // In modes 0 and 3 this replaces the table shot with a fixed close one until PF_PASTLINE is
    // set, then keeps the table's distance and height but tilts towards the focus.
    case 4:
      if (closeish) {
        if (!pastline()) distance = units(80), height = units(33), pitch = 1104;
        else pitch = lookatpitch(c);
      } else if (m == 1 || m == 9 || live()) {
        instant(c);
      }
      break;
    case 5:
    case 6:
      if (closeish) {
        // Codes 5 and 6 swap as the carrier breaks away or is caught again. Distance, height and
        // pitch were already read for the old code, so the new code's shot comes with the next
        // update.
        const bool away = CAM_carrierbreakaway(c);
        if (c->focuscode == 5 && away && (pastline() || down == -1)) CAM_setfocuscode(6);
        else if (c->focuscode == 6 && !away) CAM_setfocuscode(5);
      } else {
        c->pullshift[1] = 6;
      }
      break;
    case 7:
    case 8:
      if (m == 1 || (m == 9 && c->focuscode == 8)) {
        instant(c);
      } else if (m == 4 || (m == 8 && c->focuscode == 8)) {
        if (live()) instant(c);
      } else if (m == 0 && c->focuscode == 7) {
        // Once past the line the shot climbs 64 units, closes in by 96 and tilts at the focus,
        // with its own position shifts in place of the defaults.
        if (pastline()) {
          pitch = lookatpitch(c);
          height += units(64);
          distance -= units(96);
          for (int i = 0; i < 3; i++) c->limitshift[i] = 5, c->pullshift[i] = 4;
        }
      } else if (m == 0) {
        if (live()) pitch += 70, height += units(30);
        if (live() && !pastline()) distance -= units(64);
      } else if (m == 3) {
        if (live() && !pastline()) distance -= units(64);
        if (pastline()) pitch = lookatpitch(c);
      }
      break;
    case 9:
      if (m == 0 || m == 3 || m == 4) distance += distance / 4;
      // Must run before modeword[2] is read below, since it moves that offset for this update.
      // Mode 3 may swing 352 steps either way, the others 238.
      CAM_manualyaw(c, m == 3 ? 352 : 238, 17);
      yaw += c->modeword[2];
      break;
    case 14: yaw = rev ? 2447 : 400; break;
    case 15:
      // The flag this raises is cleared near the top of the function, so it holds only while code
      // 15 is being updated.
      if (m <= 4) minimumspeed(c);
      if (m == 0) {
        const int limit = std::max(0, 7 - AI_assignmode());
        for (int i = 0; i < 3; i++) c->anglepull[i] = 3, c->anglelimit[i] = static_cast<std::uint16_t>(limit);
      }
      break;
    default: break;
  }
  if (!c->focus) return;  // a focus-code change above may have left none
  const DisplayObject* f = c->focus;
  // The record keeps how far the eye stands off: the orbit turn at a
  // change of ends circles the focus at this distance.
  c->distance = static_cast<std::int32_t>(std::clamp<std::int64_t>(distance, INT32_MIN, INT32_MAX));
  // The reversed yaw 2447 is 400 plus 2047, about half a turn, which flips the vector. Adding it
  // instead of subtracting cancels the flip, so the eye stands on the same side of the focus in
  // both directions of play.
  if (c->focuscode == 14) {
    Vector o{};
    VEC_fromangle(yaw, &o, static_cast<std::int32_t>(distance));
    if (!rev) settarget(c, static_cast<std::int64_t>(f->x) - o.x, static_cast<std::int64_t>(f->y) - o.y - distance / 8, height);
    else settarget(c, static_cast<std::int64_t>(f->x) + o.x, static_cast<std::int64_t>(f->y) + o.y - distance / 8, height);
  } else {
    // The eye stands at a lower y than the focus whichever way play runs; reversal changes only
    // the yaw.
    settarget(c, f->x, static_cast<std::int64_t>(f->y) - distance, height);
  }
  setangles(c, pitch, 0, yaw);
}

// ---- Sideline, diagonals, menu scene, fixed high -----------------------------------------------

bool fieldreversed() { return fieldview && VIEW_isreversed(fieldview); }

// Places the eye beside the focus, along the yaw at the shot's distance, and shifts it a little in
// y. The yaw depends on whether the field view is reversed, but the side of the focus depends on
// CAM_reversed for this camera; the two are separate tests.
void updatesideline(GameCamera* c) {
  static constexpr int kA[3] = {4, 4, 4}, kP[3] = {5, 5, 5};
  setshifts(c, 4, 8, kA, kP);
  if (!c->focus) return;
  int yaw = fieldreversed() ? 1024 : 3072;
  // Share of the distance added to y: a distance of 440 shifts the eye by 40 units with 11, or by
  // 55 with the 8 used for focus code 3.
  int divisor = 11;
  const CameraShot* row = CAM_shot(2, c->focuscode);
  if (!row) return;
  std::int64_t distance = units(row->distance), height = units(row->height);
  int pitch = row->pitch;
  bool introshot = false;
  switch (c->focuscode) {
    case 0:
      // The intro shot comes closer, lower and with a smaller pitch, and it also skips the y shift
      // applied further down.
      if (CAM_playinputs().introshot) {
        introshot = true;
        distance -= units(112), height -= units(16), pitch -= 25;
      }
      break;
    case 3: divisor = 8; break;
    case 7:
      if (pastline()) pitch = 1000;
      break;
    case 9:
      // Runs before modeword[0] is tested because it may change it: 0 and 1 are the two held
      // zooms, and a release sets 2, which leaves the distance as it is.
      CAM_manualzoom(c);
      if (c->modeword[0] == 1) distance += units(192);
      else if (c->modeword[0] == 0) distance -= units(16);
      break;
    case 11: yaw = fieldreversed() ? 1024 : 3072; break;
    case 14: yaw = CAM_reversed(c) ? 2447 : 400; break;
    default: break;
  }
  // Ending the manual zoom calls CAM_setfocuscode, so the focus is tested again before it is used.
  if (!c->focus) return;
  Vector o{};
  VEC_fromangle(yaw, &o, static_cast<std::int32_t>(distance));
  const std::int64_t s = CAM_reversed(c) ? 1 : -1;
  std::int64_t x = c->focus->x + s * o.x, y = c->focus->y + s * o.y;
  if (!introshot) y += distance / divisor;
  settarget(c, x, y, height);
  // The sideline's yaw goes to the target unmasked.
  const std::uint16_t a[3] = {static_cast<std::uint16_t>(pitch & 4095), 0, static_cast<std::uint16_t>(yaw)};
  // Only a real difference is written and raises the two flags; a steady shot leaves them
  // untouched.
  if (!std::equal(a, a + 3, c->targetangles)) {
    std::copy(a, a + 3, c->targetangles);
    c->flags |= CAMF_CHANGED | CAMF_MOVING;
  }
}

// Shared by the two diagonal modes 6 and 7 and the menu scene, mode 14. The yaw comes from
// modeparam, which must be set beforehand; only focus code 14 replaces it.
void angled(GameCamera* c, bool menu) {
  static constexpr int kA[3] = {4, 4, 4}, kP[3] = {5, 5, 5};
  setshifts(c, 4, 8, kA, kP);
  if (!c->focus) return;
  const int m = c->mode;
  int yaw = c->modeparam;
  const CameraShot* row = CAM_shot(m, c->focuscode);
  if (!row) return;
  std::int64_t distance = units(row->distance), height = units(row->height);
  int pitch = row->pitch;
  int zoom = -1;
  if (menu && c->focuscode == 2) {
    // A scene height of 0 counts as 512. A height of 300 gives an eye at 300 units standing 40
    // off, while 0 or 512 gives 512 units and 80 off.
    const std::int32_t h = CAM_playinputs().sceneheight;
    distance = units(80);
    pitch = 1900;
    height = units(h ? h : 512);
    if (h && h < 512) distance = units(40);
  } else if (!menu && c->focuscode == 9) {
    CAM_manualzoom(c);
    // Read after CAM_manualzoom, so a button let go in this update already counts as no zoom. It
    // stays -1 outside focus code 9, which matches neither y shift below.
    zoom = c->modeword[0];
    if (m == 6 && zoom == 1) distance += units(256);
    if (m == 6 && zoom == 0) distance -= units(192);
    if (m == 7 && zoom == 0) distance += units(192);
  } else if (c->focuscode == 14) {
    // Mode 7 follows the reversal of the field view, the other modes that of this camera.
    const bool rev = m == 7 ? fieldreversed() : CAM_reversed(c);
    yaw = rev ? 2447 : 400;
  }
  if (!c->focus) return;
  Vector o{};
  VEC_fromangle(yaw, &o, static_cast<std::int32_t>(distance));
  const bool rev = CAM_reversed(c);
  const std::int64_t s = rev ? 1 : -1;
  std::int64_t x = c->focus->x + s * o.x, y = c->focus->y + s * o.y + distance / 8;
  // The zoom also slides the eye along y, with the sign turned over when the camera is reversed,
  // so the slide keeps its sense relative to play.
  if (zoom == 0) y += rev ? units(128) : -units(128);
  if (zoom == 1) y += rev ? -units(96) : units(96);
  settarget(c, x, y, height);
  setangles(c, pitch, 0, yaw);
}

void updatediagonal(GameCamera* c) { angled(c, false); }
void updatemenu(GameCamera* c) { angled(c, true); }

// Uses no shot table: x stays on the centre, the height stays at 200 units, and only y follows the
// focus.
void updatefixed(GameCamera* c) {
  static constexpr int kA[3] = {2, 3, 3}, kP[3] = {3, 4, 4};
  setshifts(c, 3, 5, kA, kP);
  if (!c->focus) return;
  settarget(c, 0, c->focus->y, units(200));
  setangles(c, 1080, 0, CAM_reversed(c) ? 2047 : 0);
}

// ---- Helmet ------------------------------------------------------------------------------------

void updatehelmet(GameCamera* c) {
  // The manual look aims the target at the camera's own position and does not move the eye point,
  // so leaving it puts the target back on the eye.
  if (c->focuscode != helmetlastcode && helmetlastcode == 9) std::copy(eyepoint, eyepoint + 3, c->target);
  helmetlastcode = c->focuscode;
  FieldPlayer* subject = nullptr;
  // The first controlled player found is the one to ride with; the ball carrier serves only when
  // there is none.
  for (FieldPlayer* p : controlledplayers)
    if (p) {
      subject = p;
      break;
    }
  if (!subject) subject = ballcarrier;
  // With nobody to ride with, or while the match is starting, the focus falls back to the last
  // ridden model or else the ball. Clearing the subject sends the code to the wide shot below.
  if (!subject || !subject->model || CAM_playinputs().matchstarting) {
    c->focus = helmetsubject ? helmetsubject : ballobject;
    subject = nullptr;
  } else {
    c->focus = subject->model;
    // Riding with the carrier turns the ball's collisions off, and they come back on only when
    // nobody carries it. If someone other than the subject has the ball, the setting is left
    // alone.
    if (subject == ballcarrier) BALL_setcollidable(0);
    else if (!ballcarrier) BALL_setcollidable(1);
  }
  static constexpr int kA[3] = {4, 4, 5}, kP[3] = {5, 5, 6};
  setshifts(c, 4, 7, kA, kP);
  const bool model = c->focus && c->focus->classid == 7 && subject;
  int yaw = model ? PLYR_getfacing(subject) : 0;
  if (CAM_reversed(c)) yaw += 2047;
  c->flags2 &= static_cast<std::uint8_t>(~CAMF2_EYE);
  if (!model) {
    // Without a player to ride with, the wide shot.
    const std::int16_t mode = c->mode;
    // Mode 5 has no shots, so updatefamily would return without a target. The mode is lent as 9
    // for the call and must be put back, because dispatch depends on it.
    c->mode = 9;
    updatefamily(c);
    c->mode = mode;
    return;
  }
  // The previously ridden model is shown again before helmetsubject is overwritten, as nothing
  // else here remembers it. The new one is hidden so that its own body does not fill the view.
  if (helmetsubject && helmetsubject != c->focus) helmetsubject->flags |= OBJF_VISIBLE;
  c->focus->flags &= ~static_cast<std::uint32_t>(OBJF_VISIBLE);
  helmetsubject = c->focus;
  for (int i = 0; i < 3; i++) c->limitshift[i] = 2, c->pullshift[i] = 3;
  if (c->focuscode == 9) {
    c->anglelimit[2] = 2, c->anglepull[2] = 3;
    CAM_settarget(c, c->pos);
    CAM_manualyaw(c, 1672, 17);
    const int base = CAM_reversed(c) ? 2047 : 0;
    // State 2 means the buttons were released, and the yaw then gets a smaller pull shift than the
    // 3 set just above.
    if (c->modeword[0] == 2) c->anglelimit[2] = 2, c->anglepull[2] = 2;
    setangles(c, c->angles[0], c->angles[1], base + c->modeword[2]);
    return;
  }
  c->flags2 |= CAMF2_EYE;
  c->modeword[1] = 0;
  std::int32_t part[3] = {};
  std::uint16_t partangles[3] = {};
  MDL_partworld(c->focus, 17, part, partangles);
  // Raises the eye 3.2 units above the model part's own position.
  part[2] += units(3) + units(1) / 5;
  c->modeword[0] = static_cast<std::int32_t>((static_cast<std::int64_t>(units(16)) * FIXED_cos(partangles[1])) >> 16);
  // Each axis chases the part like a damped spring: speed gains an eighth of the gap but may not
  // exceed a quarter of it plus one. From rest with a gap of 800 the eye moves 100; the gap is
  // then 700, so speed would be 187 and is cut to 176.
  for (int i = 0; i < 3; i++) {
    const std::int64_t delta = static_cast<std::int64_t>(part[i]) - eyepoint[i];
    std::int64_t s = eyespeed[i] + (delta >> 3);
    const std::int64_t limit = (std::llabs(delta) >> 2) + 1;
    s = std::clamp(s, -limit, limit);
    const std::int64_t next = eyepoint[i] + s;
    // Opposite signs before and after the step give a negative exclusive-or, meaning the eye would
    // pass the part. It then lands exactly on it and stops, so it cannot swing back and forth.
    if (delta == 0 || ((part[i] - next) ^ delta) <= 0) {
      eyepoint[i] = part[i];
      eyespeed[i] = 0;
    } else {
      eyepoint[i] = static_cast<std::int32_t>(next);
      eyespeed[i] = static_cast<std::int32_t>(s);
    }
  }
  // Keeps the eye at least 16 units up, even when the ridden player is lying on the ground.
  eyepoint[2] = std::max(eyepoint[2], units(16));
  CAM_settarget(c, eyepoint);
  setangles(c, 1024, 0, yaw);
}

// ---- Enter, ends and the table ----------------------------------------------------------------

void none(GameCamera*) {}

// The enter and ends routines are called without a null test, so a mode that needs neither must
// name none. Only update may be null.
struct ModeRow {
  CameraRoutine2 enter;
  CameraRoutine2 update;
  CameraRoutine2 ends;
  std::uint16_t projection;
};

// Indexed by mode number, so the order of the rows matters. Modes 11, 15 and 16 have a null update
// because theirs comes from CAM_setmodeupdate; mode 12 uses one routine both to enter and to
// update.
const ModeRow kModes[CAM_MODES] = {
    {CAM_boundsnear, updatefamily, CAM_endsorbit, 600},
    {CAM_boundswide, updatefamily, CAM_endsorbit, 600},
    {CAM_boundswide, updatesideline, CAM_endsmirror, 600},
    {CAM_boundsnear, updatefamily, CAM_endsorbit, 570},
    {CAM_boundsnear, updatefamily, CAM_endsorbit, 568},
    {CAM_boundsnear, updatehelmet, CAM_endseye, 360},
    {CAM_boundswide, updatediagonal, CAM_endsmirror, 600},
    {CAM_boundswide, updatediagonal, CAM_endsmirror, 600},
    {CAM_boundsnear, updatefamily, CAM_endsorbit, 600},
    {CAM_boundsnear, updatefamily, CAM_endsorbit, 1200},
    {none, CAM_updatescript, none, 600},
    {CAM_boundsfull, nullptr, none, 600},
    {CAM_updatetripod, CAM_updatetripod, none, 600},
    {CAM_boundsfull, updatefixed, none, 600},
    {CAM_boundswide, updatemenu, CAM_endsmirror, 600},
    {none, nullptr, none, 600},
    {none, nullptr, none, 600},
};

// Gives null for a null camera or a mode outside the table, which makes the dispatchers do
// nothing.
const ModeRow* rowof(const GameCamera* c) { return c && c->mode >= 0 && c->mode < CAM_MODES ? &kModes[c->mode] : nullptr; }

// Bounds are stored as low x, high x, low y, high y; x is symmetric about the centre, y need not
// be.
void setbounds(GameCamera* c, int x, int ylow, int yhigh) {
  c->bounds[0] = units(-x);
  c->bounds[1] = units(x);
  c->bounds[2] = units(ylow);
  c->bounds[3] = units(yhigh);
}

// Builds the value byte by byte, lowest first, so neither alignment nor the machine's byte order
// matters. The caller must have checked that four bytes are there.
std::int32_t read32(std::span<const std::uint8_t> s, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(s[at]) | static_cast<std::uint32_t>(s[at + 1]) << 8 |
                                   static_cast<std::uint32_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(s[at + 3]) << 24);
}
std::uint16_t read16(std::span<const std::uint8_t> s, std::size_t at) {
  return static_cast<std::uint16_t>(s[at] | s[at + 1] << 8);
}

// The script clock lives in speed[0], and a negative clock is what stops the loop in
// CAM_updatescript.
void endscript(GameCamera* c) {
  c->speed[0] = -1;
  c->flags2 |= CAMF2_SCRIPTEND;
}

}  // namespace

std::uint16_t CAM_modeprojection(int mode) { return mode >= 0 && mode < CAM_MODES ? kModes[mode].projection : 600; }

const CameraShot* CAM_shot(int mode, int code) {
  const int t = shottable(mode);
  if (t < 0 || code < 0 || code > 15) return nullptr;
  return &kShots[t][code];
}

void CAM_runenter(GameCamera* camera) {
  if (const ModeRow* r = rowof(camera)) r->enter(camera);
}

// The hooked routines stand in for the table's update in modes 11, 15 and 16. With no hook set,
// the update does nothing.
void CAM_runupdate(GameCamera* camera) {
  const ModeRow* r = rowof(camera);
  if (!r) return;
  CameraRoutine2 u = r->update;
  if (camera->mode == 11) u = hooked[0];
  if (camera->mode == 15) u = hooked[1];
  if (camera->mode == 16) u = hooked[2];
  if (u) u(camera);
}

void CAM_runends(GameCamera* camera) {
  if (const ModeRow* r = rowof(camera)) r->ends(camera);
}

// Modes other than 11, 15 and 16 are ignored silently; passing null unhooks a routine.
void CAM_setmodeupdate(int mode, CameraRoutine2 routine) {
  if (mode == 11) hooked[0] = routine;
  else if (mode == 15) hooked[1] = routine;
  else if (mode == 16) hooked[2] = routine;
}

void CAM_boundsnear(GameCamera* c) { setbounds(c, 448, -1184, 864); }
void CAM_boundswide(GameCamera* c) { setbounds(c, 656, -1264, 1264); }
void CAM_boundsfull(GameCamera* c) { setbounds(c, 688, -1424, 1424); }

// Halts the camera and runs the mode's update at once, because the turn speed needs the new target
// yaw and the orbit needs the new distance. The yaw speed is 1/32 of the gap: from 0 to 2047 gives
// 63 per step. Computing it before the update would use the old target.
void CAM_endsorbit(GameCamera* c) {
  for (int i = 0; i < 3; i++) c->speed[i] = c->anglespeed[i] = 0;
  c->flags |= CAMF_CHANGED | CAMF_ORBIT;
  CAM_runupdate(c);
  c->anglespeed[2] = static_cast<std::int16_t>((static_cast<int>(c->targetangles[2]) - static_cast<int>(c->angles[2])) >> 5);
}

// Negating x and y of position, target and speed turns the camera half a turn about the field's
// centre. Height is left out, and since the target and speed turn too, the motion carries on
// unbroken.
void CAM_endsmirror(GameCamera* c) {
  for (int i = 0; i < 2; i++) {
    c->pos[i] = -c->pos[i];
    c->target[i] = -c->target[i];
    c->speed[i] = -c->speed[i];
  }
}

// The helmet view takes its target from the file's own eye point, so that is what has to be
// turned, not the camera.
void CAM_endseye(GameCamera*) {
  for (int i = 0; i < 2; i++) {
    eyepoint[i] = -eyepoint[i];
    eyespeed[i] = -eyespeed[i];
  }
}

bool CAM_carrierbreakaway(const GameCamera* c) {
  const FieldPlayer* carrier = ballcarrier;
  if (!carrier || !carrier->model) return false;
  const CameraPlayInputs& in = CAM_playinputs();
  const std::int64_t cx = carrier->model->x, cy = carrier->model->y;
  // A carrier from the defending team, as after a turnover, does not count as a breakaway unless
  // the designated branch for fewer than two controllers decides by x alone.
  const bool ownside = carrier->team != defenseteam;
  if (UCTL_countcontrollers() < 2) {
    // With fewer than two controllers, distance decides: more than 128 units past the scrimmage
    // line, or 32 when presetmode is 3. In a designated situation it is 160 units or more from the
    // centre in x instead.
    const std::int64_t threshold = units(c->presetmode == 3 ? 32 : 128);
    if (in.designated) return cx <= units(-160) || cx >= units(160);
    return pastline() && ownside && cy - scrimmagey > threshold;
  }
  if (!pastline() || in.designated || !ownside) return false;
  for (int slot = 0; slot < 11; slot++) {
    const FieldPlayer* d = PLYR_get(defenseteam, slot);
    if (!d || !d->model) continue;
    // Only defenders trailing in y count: one 100 units behind blocks the breakaway, one 128
    // behind or ahead of the carrier does not. Sideways distance plays no part.
    if (d->model->y < cy && cy - d->model->y < units(128)) return false;
  }
  return true;
}

namespace {

// The shared state machine of the manual shots; `step` moves the word
// that the state drives (the offset or the network percentage).
void manualstate(GameCamera* c, std::int32_t* value, int limit, int step, bool zoom) {
  CameraPlayInputs& in = CAM_playinputs();
  // modeword[1] names the controller slot. A slot outside 0 to 7 reads as no buttons held, so the
  // shot ends itself.
  const int slot = c->modeword[1];
  const std::uint8_t held = slot >= 0 && slot < 8 ? in.camerabuttons[slot] : 0;
  std::int32_t& state = c->modeword[0];
  // State 0 drives the value down while bit 1 is held, state 1 drives it up while bit 2 is held,
  // and letting go moves to state 2.
  if (state == 0) {
    if (held & 1) *value = std::max(-limit, *value - step);
    else state = 2;
  } else if (state == 1) {
    if (held & 2) *value = std::min(limit, *value + step);
    else state = 2;
  }
  // Tested separately rather than as another else, so the return to zero starts in the same call
  // as the release.
  if (state == 2) {
    if (!zoom && *value != 0) {
      // Steps back towards zero without crossing it: 30 with a step of 17 becomes 13, and the next
      // step would give -4, so it becomes 0. Until then the function returns early, keeping the
      // icons and the focus code; a zoom has nothing to unwind and ends at once.
      const std::int32_t v = *value > 0 ? *value - step : *value + step;
      *value = (v > 0) == (*value > 0) && v != 0 ? v : 0;
      if (*value != 0) return;
    }
    *value = 0;
    if (playflags & PF_ICONS) UCTL_hideicons();
    CAM_setfocuscode(0);
  }
}

}  // namespace

// In a network game the angle is derived from a percentage in modeword[3], which only the side
// where NETG_ishost(1) holds moves here; a limit of 238 at 50 percent gives 119. Otherwise the
// buttons move the angle directly.
void CAM_manualyaw(GameCamera* c, int limit, int rate) {
  if (networkgame()) {
    if (NETG_ishost(1)) CAM_netmanual(c);
    // CAM_netmanual may just have ended the manual shot, so the focus code is tested again.
    if (c->focuscode == 9) c->modeword[2] = limit * c->modeword[3] / 100;
    return;
  }
  if (!(playflags & PF_ICONS)) UCTL_showicons();
  manualstate(c, &c->modeword[2], limit, rate * static_cast<int>(frameticks), false);
}

// Moves 5 percent per tick, so the full swing from 0 to 100 takes 20 ticks whatever the frame
// rate.
void CAM_netmanual(GameCamera* c) { manualstate(c, &c->modeword[3], 100, 5 * static_cast<int>(frameticks), false); }

// Only the state in modeword[0] matters to a zoom; the value is a throwaway that stays 0 with a
// limit and step of 0.
void CAM_manualzoom(GameCamera* c) {
  std::int32_t unused = 0;
  if (!(playflags & PF_ICONS)) UCTL_showicons();
  manualstate(c, &unused, 0, 0, true);
}

// The head holds three 32-bit coordinates at bytes 0, 4 and 8 and three 16-bit angles at 16, 18
// and 20. A script shorter than its head is refused with 0 before the camera is touched.
int CAM_startscript(GameCamera* c, std::span<const std::uint8_t> script) {
  if (script.size() < CAM_SCRIPTHEAD) {
    errorf("CAM_startscript - a camera script of %zu bytes is shorter than its head, refused\n", script.size());
    return 0;
  }
  const std::int32_t p[3] = {read32(script, 0), read32(script, 4), read32(script, 8)};
  const std::uint16_t a[3] = {read16(script, 16), read16(script, 18), read16(script, 20)};
  CAM_setposition(c, p);
  CAM_setangles(c, a);
  if (c->view) {
    VIEW_setposition(c->view, c->pos);
    VIEW_setangles(c->view, c->angles);
  }
  // A script borrows these fields: speed[0] is its clock in ticks, speed[1] the time base added to
  // step times, and distance the index of the next step.
  c->speed[0] = c->speed[1] = 0;
  c->distance = 0;
  c->script = script;
  c->flags |= CAMF_FROZEN;
  // A leftover hold would make CAM_updatescript return at once, and a leftover end flag would
  // report this script as finished already.
  c->flags2 &= static_cast<std::uint8_t>(~(CAMF2_HOLD | CAMF2_SCRIPTEND));
  return 1;
}

void CAM_endscript(GameCamera* c) {
  c->script = {};
  endscript(c);
}

void CAM_updatescript(GameCamera* c) {
  c->flags |= CAMF_FROZEN;
  if (c->flags2 & CAMF2_HOLD) return;
  // Whole division drops an incomplete step at the tail, so the reads below stay inside the
  // script.
  const std::size_t steps = c->script.size() < CAM_SCRIPTHEAD ? 0 : (c->script.size() - CAM_SCRIPTHEAD) / CAM_SCRIPTSTEP;
  const int ticks = static_cast<int>(frameticks);
  // Runs one tick at a time, so a slow frame plays the steps of the ticks it covers in order
  // instead of skipping any.
  for (int t = 0; t < ticks && c->speed[0] >= 0; t++) {
    bool moved = false;
    while (true) {
      if (c->distance < 0 || static_cast<std::size_t>(c->distance) >= steps) {
        endscript(c);
        break;
      }
      const std::size_t at = CAM_SCRIPTHEAD + static_cast<std::size_t>(c->distance) * CAM_SCRIPTSTEP;
      const int frame = c->script[at];
      // A step fires only when its frame byte plus the base equals the clock, so steps must be in
      // time order. One with frame 5 reached at clock 10 waits for the next block of 256, until
      // tick 261, and holds up those behind it.
      if (static_cast<std::int64_t>(frame) + c->speed[1] != c->speed[0]) break;
      const int op = c->script[at + 1];
      const std::int32_t value = static_cast<std::int16_t>(read16(c->script, at + 2));
      c->distance++;
      // Scripts are data: the eye and the time base wrap round in 32 bits
      // rather than overflow, however many steps push them.
      if (op <= 2) {
        // The value counts 1/256 units, so 256 moves the eye one whole unit. The target follows
        // the position, which leaves no gap to glide over.
        c->pos[op] = static_cast<std::int32_t>(static_cast<std::uint32_t>(c->pos[op]) + static_cast<std::uint32_t>(value * 256));
        c->target[op] = c->pos[op];
        moved = true;
      } else if (op <= 5) {
        c->angles[op - 3] = c->targetangles[op - 3] = static_cast<std::uint16_t>(value & 4095);
        moved = true;
      } else if (op == 6) {
        // Pushes the time base on by whole blocks of 256 ticks: a value of 1 delays the steps that
        // follow by 256.
        c->speed[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(c->speed[1]) + static_cast<std::uint32_t>(value * 256));
      } else if (op == 7) {
        endscript(c);
        break;
      }
    }
    // Refreshes the view once per tick after that tick's steps have run. It comes before the end
    // test so that moves made in the closing tick still show.
    if (moved && c->view) {
      VIEW_setposition(c->view, c->pos);
      VIEW_setangles(c->view, c->angles);
    }
    if (c->speed[0] < 0) break;
    c->speed[0]++;
    // Frame bytes reach only 255, so the base moves up a block when the clock does: at clock 256
    // it goes from 0 to 256, and a frame of 5 then means tick 261.
    if ((c->speed[0] & ~255) > c->speed[1]) c->speed[1] += 256;
  }
}

// Serves as both enter and update for mode 12: CAMF_TRIPODINIT tells the first call, which places
// the camera and aims it directly, from later ones, which slide it along one axis and ease the
// angles.
void CAM_updatetripod(GameCamera* c) {
  if (c->flags2 & CAMF2_HOLD) {
    // While held, target and target angles are set to where the camera already is, so there is
    // nothing to move towards.
    std::copy(c->pos, c->pos + 3, c->target);
    for (int i = 0; i < 3; i++) {
      c->angles[i] &= 4095;
      c->targetangles[i] = c->angles[i];
      c->limitshift[i] = c->pullshift[i] = c->anglelimit[i] = c->anglepull[i] = 32;
    }
    return;
  }
  if (!c->focus) return;
  auto aim = [&](int* pitch, int* yaw) {
    const std::int64_t dx = static_cast<std::int64_t>(c->focus->x) - c->pos[0];
    const std::int64_t dy = static_cast<std::int64_t>(c->focus->y) - c->pos[1];
    const Vector flat{static_cast<std::int32_t>(std::clamp<std::int64_t>(dx, INT32_MIN, INT32_MAX)),
                      static_cast<std::int32_t>(std::clamp<std::int64_t>(dy, INT32_MIN, INT32_MAX))};
    *yaw = VEC_angle(&flat);
    // The horizontal distance is scaled up by 65536 to match the 16.16 height difference,
    // otherwise the pitch would be badly off.
    const Vector up{CAM_hypot(flat.x, flat.y) * 65536,
                    static_cast<std::int32_t>(static_cast<std::int64_t>(c->focus->z) - c->pos[2])};
    *pitch = VEC_angle(&up);
    if (c->flags2 & CAMF2_MINPITCH) *pitch = std::max(*pitch, static_cast<int>(c->modeword[3] & 0xFFFF));
  };
  int pitch = 0, yaw = 0;
  if (!(c->flags & CAMF_TRIPODINIT)) {
    // The first aim is not smoothed, since savedangles holds nothing useful yet; the end of the
    // function fills it for the next call.
    for (int i = 0; i < 3; i++) c->limitshift[i] = c->pullshift[i] = c->anglelimit[i] = c->anglepull[i] = 0;
    setbounds(c, 688, -1424, 1424);
    c->flags |= CAMF_TRIPODINIT;
    CAM_setposition(c, c->tripod);
    aim(&pitch, &yaw);
  } else {
    const int axis = c->flags & CAMF_TRIPODX ? 0 : 1;
    const std::int32_t* f = axis == 0 ? &c->focus->x : &c->focus->y;
    std::int64_t move = static_cast<std::int64_t>(*f) - c->pos[axis];
    // Within modeword[0] of the tripod's place the camera follows the focus exactly along its
    // axis; farther out it covers only a fraction of the gap per update.
    if (std::llabs(static_cast<std::int64_t>(c->pos[axis]) - c->tripod[axis]) > c->modeword[0]) {
      std::int32_t divisor = c->modeword[1];
      if (divisor < 1) {
        errorf("CAM_updatetripod - slide divisor %d counts as 1\n", static_cast<int>(divisor));
        divisor = 1;
      }
      // Dividing and multiplying by 256 keeps the step a multiple of 256, rounded towards zero: a
      // gap of 10000 with divisor 4 moves 2304, not 2500.
      move = move / (static_cast<std::int64_t>(divisor) * 256) * 256;
    }
    c->pos[axis] = c->target[axis] = static_cast<std::int32_t>(c->pos[axis] + move);
    // With this flag the camera slides but keeps its present angles.
    if (c->flags & CAMF_TRIPODAIM) return;
    aim(&pitch, &yaw);
    std::int32_t divisor = c->modeword[2];
    if (divisor < 1) {
      errorf("CAM_updatetripod - angle divisor %d counts as 1\n", static_cast<int>(divisor));
      divisor = 1;
    }
    // Takes the short way round the 4096-step circle. From 4000 to 100 the new angle counts as
    // 4196, so a divisor of 2 gives 4098, which the mask below turns into 2; without this the
    // camera would swing almost a full turn back.
    auto smooth = [&](int now, int saved) {
      if (now - saved >= 2048) now -= 4096;
      else if (saved - now >= 2048) now += 4096;
      return saved + (now - saved) / divisor;
    };
    pitch = smooth(pitch, c->savedangles[0]);
    yaw = smooth(yaw, c->savedangles[2]);
  }
  const std::uint16_t a[3] = {static_cast<std::uint16_t>(pitch & 4095), 0, static_cast<std::uint16_t>(yaw & 4095)};
  CAM_setangles(c, a);
  c->modeparam = static_cast<std::int16_t>(a[2]);
  // Saves the eased angles, not the raw aim, so the next update continues from what was shown.
  std::copy(a, a + 3, c->savedangles);
}

// Hands out the live array, not a copy, so its contents change with the helmet updates and at
// shutdown.
const std::int32_t* CAM_eyepoint() { return eyepoint; }

// Also drops the hooks, so modes 11, 15 and 16 have no update until CAM_setmodeupdate is called
// again.
void CAM_modesshutdown() {
  std::fill(eyepoint, eyepoint + 3, 0);
  std::fill(eyespeed, eyespeed + 3, 0);
  helmetlastcode = 0;
  hooked[0] = hooked[1] = hooked[2] = nullptr;
}
