// Flight of field objects: limits, landing, ground friction, gravity, wind
// and the landing prediction, against values worked out here.
#include "sim/motion.h"

#include <cmath>

#include "render/views.h"
#include "tests/sim/sim_fixture.h"

namespace {

// Each test starts with one player's model at the origin, at rest, with a zeroed motion record,
// and then sets the flags and speeds it needs. Positions and speeds are 16.16 fixed point, so the
// expected values are worked out in raw integers, rounding included.
class Flight : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    o = P(0, 0)->model;
    // Assigned, not or-ed, so gravity and friction are off until a test turns them on.
    o->flags = DF_SHOWN;
    o->x = o->y = o->z = 0;
    OBJ_motion(o) = ObjMotion{};
  }
  ObjMotion& m() { return OBJ_motion(o); }
  DisplayObject* o = nullptr;
};

TEST_F(Flight, TheFieldLimitsKeepAFractionOnlyInside) {
  struct Case {
    const char* what;
    std::int32_t x, vx, n, expected;
  };
  // The limit is compared with the whole part, rounded down, so the two ends differ. At the top
  // 527.5 + 1 = 528.5 has whole part 528, which is the limit, and keeps its half. At the bottom
  // -527.5 - 1 = -528.5 has whole part -529, which is beyond it, and is set to -528.
  const Case cases[] = {
      {"ends on the limit's whole unit: keeps its fraction", UNITS(527) + 0x8000, UNITS(1), 1, UNITS(528) + 0x8000},
      {"beyond the limit: on it, no fraction", UNITS(527) + 0x8000, UNITS(2), 1, UNITS(528)},
      {"n ticks at once", UNITS(500), UNITS(10), 3, UNITS(528)},
      {"the low limit: a whole part of -529 is beyond it", UNITS(-527) - 0x8000, UNITS(-1), 1, UNITS(-528)},
      {"exactly on the low limit", UNITS(-527), UNITS(-1), 1, UNITS(-528)},
      {"inside", 0, 0x18000, 2, 0x30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    o->x = c.x;
    m().vx = c.vx;
    EXPECT_EQ(MOTION_flystep(o, c.n), c.vx != 0 ? 1 : 0);
    EXPECT_EQ(o->x, c.expected);
  }
  // y uses its own limits.
  o->y = UNITS(1020);
  m().vy = UNITS(10);
  MOTION_flystep(o, 1);
  EXPECT_EQ(o->y, UNITS(1024));
  // With wider limits the same speed carries y past the old stop: 1024 + 10 = 1034, still under
  // 1184.
  MOTION_setbounds(-752, 752, -1184, 1184);
  MOTION_flystep(o, 1);
  EXPECT_EQ(o->y, UNITS(1034));
}

TEST_F(Flight, LandingStopsUnlessTheObjectKeepsItsFall) {
  o->flags |= DF_GRAVITY;
  m().gravity = 0x2000;
  o->z = 0x8000;
  m().vz = -UNITS(1);
  MOTION_flystep(o, 1);
  EXPECT_EQ(o->z, 0);
  EXPECT_EQ(m().vz, 0);
  o->flags |= DF_KEEPLANDING;
  o->z = 0x8000;
  m().vz = -UNITS(1);
  MOTION_flystep(o, 1);
  // Gravity is added to the speed before the move, so the height uses the new speed: 0.5 - 1.125 =
  // -0.625, below the ground.
  EXPECT_EQ(m().vz, -UNITS(1) - 0x2000);
  EXPECT_EQ(o->z, 0x8000 - UNITS(1) - 0x2000);
  // Gravity only while off the ground, and only with its flag.
  o->z = 0;
  m().vz = 0;
  MOTION_gravity(o, 4);
  EXPECT_EQ(m().vz, 0);
  o->z = UNITS(3);
  MOTION_gravity(o, 4);
  EXPECT_EQ(m().vz, -4 * 0x2000);
  o->flags &= ~DF_GRAVITY;
  MOTION_gravity(o, 4);
  EXPECT_EQ(m().vz, -4 * 0x2000);
}

TEST_F(Flight, GroundFrictionByMassTicksAndFooting) {
  struct Case {
    const char* what;
    std::uint16_t mass;
    int n;
    // 16.16, where 0x10000 is 1.0. The shift by 17 rounds down, so at mass 500 b = -65536 >> 17 is
    // -1 and not 0, and even the heaviest object slows. On snow -68.125 becomes -69.
    std::int32_t factor;
    std::int32_t v, stop, expected;
  };
  // b = (n x k x factor) >> 17 with k = (mass / 2 - 250, at most -1) x 5 / 4;
  // v += (b x (v >> 2)) >> 8.
  const Case cases[] = {
      {"a new player (150): k -218, b -109", 150, 1, 0x10000, 65536, 0, 65536 - 6976},
      {"three ticks at once", 150, 3, 0x10000, 65536, 0, 65536 + ((-327 * 16384) >> 8)},
      {"mass 500 or more: k -1", 500, 1, 0x10000, 65536, 0, 65536 - 64},
      {"heavy and light alike at 498", 498, 1, 0x10000, 65536, 0, 65536 - 64},
      {"snow footing 0.625", 150, 1, 0xA000, 65536, 0, 65536 + ((-69 * 16384) >> 8)},
      {"negative speeds lose toward zero", 150, 1, 0x10000, -65536, 0, -65536 + 6976},
      {"below the stop speed: stopped", 150, 1, 0x10000, 0x1000, 0x1800, 0},
      {"a negative speed just inside the stop speed", 150, 1, 0x10000, -0x17FF, 0x1800, 0},
  };
  o->flags |= DF_FRICTION;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m().mass = c.mass;
    // The stop speed is compared by magnitude. A stop of 0 leaves the slowed speed as it is, so
    // those cases show the friction alone.
    m().stopspeed = c.stop;
    groundfriction = c.factor;
    m().vx = c.v;
    m().vy = 0;
    MOTION_drag(o, c.n);
    EXPECT_EQ(m().vx, c.expected);
    EXPECT_EQ(m().vy, 0) << "a still component stays still";
  }
  // No friction in the air or without the flag.
  groundfriction = 0x10000;
  m().vx = 65536;
  // One raw unit, 1/65536, is already off the ground.
  o->z = 1;
  MOTION_drag(o, 1);
  EXPECT_EQ(m().vx, 65536);
  o->z = 0;
  o->flags &= ~DF_FRICTION;
  MOTION_drag(o, 1);
  EXPECT_EQ(m().vx, 65536);
}

TEST_F(Flight, TheLandingSpotMatchesTheFlightsParabola) {
  struct Case {
    double z, vz, vx, vy, g;  // units, units a tick, units a tick squared
  };
  const Case cases[] = {{10, 1, 0.5, 0, 0.125}, {3, 0, -0.25, 2, 0.05078125}, {30, 2.5, 1, 1, 0.05078125}, {0.5, -0.2, 0, 3, 0.125}};
  for (const Case& c : cases) {
    o->z = static_cast<std::int32_t>(c.z * 65536);
    o->x = UNITS(5);
    o->y = UNITS(-20);
    m().vz = static_cast<std::int32_t>(c.vz * 65536);
    m().vx = static_cast<std::int32_t>(c.vx * 65536);
    m().vy = static_cast<std::int32_t>(c.vy * 65536);
    m().gravity = static_cast<std::int32_t>(c.g * 65536);
    Landing l;
    MOTION_landingspot(o, &l);
    // z + vz t - g t^2 / 2 = 0.
    const double t = (c.vz + std::sqrt(c.vz * c.vz + 2 * c.g * c.z)) / c.g;
    // The time is also 16.16, in ticks. First case: t = (1 + sqrt(1 + 2.5)) / 0.125, about 22.97,
    // so x lands near 5 + 0.5 x 22.97 = 16.48.
    EXPECT_NEAR(l.t / 65536.0, t, 0.05) << c.z;
    EXPECT_NEAR(l.x / 65536.0, 5 + c.vx * t, 0.1);
    EXPECT_NEAR(l.y / 65536.0, -20 + c.vy * t, 0.1);
  }
  // On the ground: here and now.
  o->z = 0;
  Landing l;
  MOTION_landingspot(o, &l);
  EXPECT_EQ(l.x, UNITS(5));
  EXPECT_EQ(l.y, UNITS(-20));
  EXPECT_EQ(l.t, 0);
  // No gravity: the time is the plain sum, never a division by zero.
  o->z = UNITS(1);
  m().gravity = 0;
  m().vz = 0;
  MOTION_landingspot(o, &l);
  EXPECT_EQ(l.t, 0);
  EXPECT_EQ(l.x, UNITS(5));
}

TEST_F(Flight, TheWindPushesOnlyWhatFlies) {
  windstrength = 256;
  // Direction 0 is +y and 1024 is +x, a quarter turn, so a full circle is 4096.
  winddirection = 1024;  // toward +x
  o->z = UNITS(2);
  MOTION_windpush(o, 1);
  EXPECT_EQ(m().vx, 255) << "256 adds about 1/256 unit a tick";
  EXPECT_EQ(m().vy, 0);
  MOTION_windpush(o, 4);
  // The full sine is 65535, just short of 1.0, so one tick gives (256 x 65535) >> 16 = 255. Four
  // ticks are multiplied in before the shift, giving 1023 and not 4 x 255 = 1020.
  EXPECT_EQ(m().vx, 255 + 1023);
  o->z = 0;
  MOTION_windpush(o, 1);
  EXPECT_EQ(m().vx, 255 + 1023);
  // A reversed main view blows the other way.
  View v{};
  VIEW_setreversed(&v);
  fieldview = &v;
  o->z = UNITS(2);
  m().vx = 0;
  MOTION_windpush(o, 1);
  EXPECT_LT(m().vx, -250);
  // The view is a local, so the global pointer must be cleared before it goes out of scope.
  fieldview = nullptr;
}

TEST_F(Flight, TheWindDriftOfAPass) {
  windstrength = 100;
  winddirection = 0;  // along +y
  landingspot = {UNITS(3), UNITS(50)};
  MOTION_winddrift(20);
  // d = (20 x 20 / 2) x 100 = 20000 raw along +y.
  EXPECT_EQ(landingspot.x, UNITS(3));
  // The factor 65535 takes off one raw unit: 19999, about 0.3 of a unit.
  EXPECT_EQ(landingspot.y, UNITS(50) + ((20000LL * 65535) >> 16));
}

TEST_F(Flight, TheWindVariesAroundItsBaseAndNeverDropsBelowTen) {
  EXPECT_EQ(MOTION_varywind(), 0) << "no base, no wind";
  for (std::uint16_t base : {1, 30, 200, 663}) {
    windbase = base;
    windstrength = base;
    // The swing is a third of the base but at least 66. Base 663 may reach 663 + 221 = 884; base 1
    // may reach 67, and its low side is held at 10.
    const int a = std::max(base / 3, 66);
    for (int i = 0; i < 2000; i++) {
      const int s = MOTION_varywind();
      ASSERT_GE(s, 10);
      ASSERT_LE(s, base + a);
      EXPECT_EQ(s, windstrength);
    }
  }
}

TEST_F(Flight, VelocitiesAddAndIntegrate) {
  const std::int32_t v[3] = {1, -2, 3};
  MOTION_addvelocity(o, v);
  // Adds v five times over to the speed already there: 1 + 5 x 1 = 6, -2 - 10 = -12, 3 + 15 = 18.
  MOTION_integrate(o, 5, v);
  EXPECT_EQ(m().vx, 6);
  EXPECT_EQ(m().vy, -12);
  EXPECT_EQ(m().vz, 18);
  // The step without gravity and friction.
  o->flags |= DF_GRAVITY | DF_FRICTION;
  m().gravity = 0x2000;
  m().vx = UNITS(1);
  m().vz = 0;
  o->z = UNITS(1);
  // Both flags are set and the object is in the air, yet only the position changes: two ticks at
  // one unit each.
  EXPECT_EQ(MOTION_flystep2(o, 2), 1);
  EXPECT_EQ(m().vx, UNITS(1));
  EXPECT_EQ(m().vz, 0);
  EXPECT_EQ(o->x, UNITS(2));
}

}  // namespace
