/*
 * Steps and forecasts the motion of field objects in 16.16 units. A flight step applies gravity,
 * then drag, then moves the object by the new velocity and clamps it to the shared field limits;
 * wind is a separate push. Gravity acts off the ground and drag on it, so a step changes the
 * velocity by one or the other. The landing forecast and the wind drift use closed formulas and
 * move no object.
 */
#include "sim/motion.h"

#include <algorithm>

#include "core/random.h"
#include "core/safediv.h"
#include "core/seams/simplay_seam.h"
#include "render/objmotion.h"
#include "render/views.h"
#include "sim/fieldgeom.h"
#include "sim/vocab.h"

std::int32_t groundfriction = 0x10000;
std::int32_t footing = 0x10000;

namespace {

std::int16_t bounds[4] = {-528, 528, -1024, 1024};

// A position moved by n ticks of a velocity; when its whole part leaves the
// limits it is put on the limit with no fraction.
std::int32_t integrate(std::int32_t p, std::int32_t v, int n, std::int16_t lo, std::int16_t hi) {
  // The shift rounds down, so -528.5 has whole part -529 and goes back to -528, while 528.5 counts
  // as 528 and stays.
  p = FIX_wrapadd(p, static_cast<std::int64_t>(n) * v);
  const std::int32_t whole = p >> 16;
  if (whole < lo) return UNITS(lo);
  if (whole > hi) return UNITS(hi);
  return p;
}

std::int32_t winddir() {
  // In a reversed view the direction turns by 2047, one step short of half a turn of 4096.
  return fieldview && VIEW_isreversed(fieldview) ? winddirection + 2047 : winddirection;
}

}  // namespace

void MOTION_setbounds(std::int16_t xmin, std::int16_t xmax, std::int16_t ymin, std::int16_t ymax) {
  bounds[0] = xmin;
  bounds[1] = xmax;
  bounds[2] = ymin;
  bounds[3] = ymax;
}

void MOTION_gravity(DisplayObject* o, int n) {
  if ((o->flags & DF_GRAVITY) && o->z != 0) {
    ObjMotion& m = OBJ_motion(o);
    m.vz = FIX_wrapadd(m.vz, -static_cast<std::int64_t>(n) * m.gravity);
  }
}

void MOTION_drag(DisplayObject* o, int n) {
  if (!(o->flags & DF_FRICTION) || o->z != 0) return;
  ObjMotion& m = OBJ_motion(o);
  // A heavier body has a smaller (less negative) drag; from 500 on it is
  // the least there is.
  std::int32_t k = m.mass / 2 - 250;
  if (k >= 0) k = -1;
  k = k * 5 / 4;
  // For mass 150, k is -175 and then -218; one tick at full friction gives b = -109, which takes
  // about 109/1024 of the speed, near a tenth.
  const std::int64_t b = (static_cast<std::int64_t>(n) * k * groundfriction) >> 17;
  for (std::int32_t* v : {&m.vx, &m.vy}) {
    if (*v == 0) continue;
    *v = FIX_wrapadd(*v, (b * (*v >> 2)) >> 8);
    // Snapping slow speeds to zero brings the body to rest, so that MOTION_flystep2 can report it
    // as still.
    if ((*v > 0 && *v < m.stopspeed) || (*v <= 0 && *v > -m.stopspeed)) *v = 0;
  }
}

int MOTION_flystep2(DisplayObject* o, int n) {
  ObjMotion& m = OBJ_motion(o);
  o->x = integrate(o->x, m.vx, n, bounds[0], bounds[1]);
  o->y = integrate(o->y, m.vy, n, bounds[2], bounds[3]);
  o->z = FIX_wrapadd(o->z, static_cast<std::int64_t>(n) * m.vz);
  if (o->z < 0) MOTION_stopvertical(o);
  return m.vx != 0 || m.vy != 0;
}

int MOTION_flystep(DisplayObject* o, int n) {
  MOTION_gravity(o, n);
  MOTION_drag(o, n);
  return MOTION_flystep2(o, n);
}

void MOTION_stopvertical(DisplayObject* o) {
  if (o->flags & DF_KEEPLANDING) return;
  OBJ_motion(o).vz = 0;
  o->z = 0;
}

void MOTION_windpush(DisplayObject* o, int n) {
  if (o->z <= 0) return;
  ObjMotion& m = OBJ_motion(o);
  const std::int64_t w = static_cast<std::int64_t>(n) * windstrength * 256;
  const std::int32_t dir = winddir();
  m.vx = FIX_wrapadd(m.vx, ((w * FIXED_sin(dir)) >> 16) >> 8);
  m.vy = FIX_wrapadd(m.vy, ((w * FIXED_cos(dir)) >> 16) >> 8);
}

void MOTION_winddrift(int n) {
  // Distance under a constant push: 60 ticks give 1800 times the strength.
  const std::int64_t d = static_cast<std::int64_t>(n) * n / 2 * windstrength;
  const std::int32_t dir = winddir();
  landingspot.x = FIX_wrapadd(landingspot.x, (d * FIXED_sin(dir)) >> 16);
  landingspot.y = FIX_wrapadd(landingspot.y, (d * FIXED_cos(dir)) >> 16);
}

int MOTION_varywind() {
  if (windbase == 0) return 0;
  const int base = windbase;
  // The swing is a third of the base but at least 66: base 300 allows 200 to 400, while base 50
  // would allow -16 to 116, so there the floor of 10 holds.
  const int a = std::max(base / 3, 66);
  int s = windstrength + a / 16 - static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(a / 8)));
  if (s < 10) s = 10;
  if (s > base + a) s = base + a - static_cast<int>(SYS_randrange(20));
  if (s < base - a) s = base - a + static_cast<int>(SYS_randrange(20));
  windstrength = static_cast<std::uint16_t>(s);
  return s;
}

void MOTION_addvelocity(DisplayObject* o, const std::int32_t v[3]) {
  ObjMotion& m = OBJ_motion(o);
  m.vx = FIX_wrapadd(m.vx, v[0]);
  m.vy = FIX_wrapadd(m.vy, v[1]);
  m.vz = FIX_wrapadd(m.vz, v[2]);
}

void MOTION_integrate(DisplayObject* o, int n, const std::int32_t v[3]) {
  ObjMotion& m = OBJ_motion(o);
  m.vx = FIX_wrapadd(m.vx, static_cast<std::int64_t>(n) * v[0]);
  m.vy = FIX_wrapadd(m.vy, static_cast<std::int64_t>(n) * v[1]);
  m.vz = FIX_wrapadd(m.vz, static_cast<std::int64_t>(n) * v[2]);
}

void MOTION_landingspot(const DisplayObject* o, Landing* out) {
  if (o->z == 0) {
    *out = {o->x, o->y, 0};
    return;
  }
  const ObjMotion& m = OBJ_motion(o);
  const std::int64_t under = static_cast<std::int64_t>(FIX_mul(m.vz, m.vz)) + 2 * static_cast<std::int64_t>(FIX_mul(m.gravity, o->z));
  // The speed at ground contact; the clamp keeps the root's input non-negative and within 32 bits.
  const std::int32_t d = FIXED_sqrt(static_cast<std::int32_t>(std::clamp<std::int64_t>(under, 0, INT32_MAX)));
  const std::int32_t rise = FIX_wrapadd(-d, -static_cast<std::int64_t>(m.vz));
  const std::int32_t fall = (-m.gravity) >> 8;
  // Dividing by gravity / 256 and multiplying by 256 keeps the time in 16.16: a fall from rest at
  // 16 units under gravity 0x2000 has rise -2.0, fall -32, quotient 4096 and time 16.0.
  const std::int32_t t = fall == 0 ? rise : static_cast<std::int32_t>(static_cast<std::uint32_t>(SAFE_div(rise, fall)) * 256u);
  *out = {FIX_wrapadd(o->x, FIX_mul(m.vx, t)), FIX_wrapadd(o->y, FIX_mul(m.vy, t)), t};
}

void MOTION_reset() {
  MOTION_setbounds(-528, 528, -1024, 1024);
  groundfriction = 0x10000;
  footing = 0x10000;
  winddirection = windstrength = windbase = 0;
}
